// The package loader on arbitrary archive files, with the loaders the game registers (fonts,
// textures, maps): the archive's directory, meta.xml with its required packages and dependency
// order, and every member handed to its loader. Textures need a GL context, so this target needs
// an X display (fuzz/run.sh starts Xvfb when there is none).
//
// The input is the package "input.dat" in a scratch working directory that also holds two
// packages a meta.xml may require: "base.dat" (a map and a picture, no meta.xml) and "loop.dat"
// (which requires "input.dat" back). Loading must leave every file as it was and create none.
#include "fuzzsupport.hpp"

#include "vek/common/crc32.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/common/textutils.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/System/Err.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::map<std::string, std::string>;

std::string u32le(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
    return bytes;
}

// A well-formed archive holding the members back to back.
std::string packed(const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string directory;
    std::string data;
    for (const auto& [name, bytes] : members) {
        directory += name + '\0' + u32le(static_cast<std::uint32_t>(data.size())) +
                     u32le(static_cast<std::uint32_t>(bytes.size())) +
                     u32le(vek::cmn::crc32(bytes.data(), bytes.size()));
        data += bytes;
    }
    return "VEKArchive" + u32le(static_cast<std::uint32_t>(members.size())) + std::string(2, '\0') +
           directory + data;
}

const char* const kBaseMap =
    "<VEK24HZELMOMap width='3' height='1'><types><def id='S' passable='1' start='1'/>"
    "<def id='E' passable='1' end='1'/><def id='.' passable='1'/></types>"
    "<map>\nS.E\n</map></VEK24HZELMOMap>";

// A 1 x 1 PNG picture.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                              0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                              0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                              0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                              0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                              0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

Files listFiles(const std::filesystem::path& directory)
{
    Files files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(directory)) {
        files[item.path().string()] =
            item.is_regular_file() ? zelmo::fuzz::readFile(item.path().string()) : "";
    }
    return files;
}

// Everything that lives for the whole run: the scratch directory, made the working directory, a
// quiet logger and the GL context.
struct Setup
{
    Setup()
    {
        zelmo::fuzz::check(chdir(scratch.path().c_str()) == 0, "cannot enter the scratch directory");
        // SFML reports every picture and font that does not load; here that is most inputs.
        sf::err().rdbuf(nullptr);
        settings->setConsoleEcho(false);
        settings->setFileLogging(false);
        logger.get();
        const std::string base =
            packed({{"zelmo/base.xml", kBaseMap},
                    {"zelmo/base.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng)}});
        const std::string loop =
            packed({{"meta.xml", "<VEK><PackageMeta><extern package='input.dat'/></PackageMeta></VEK>"}});
        zelmo::fuzz::writeBytes("base.dat", reinterpret_cast<const std::uint8_t*>(base.data()), base.size());
        zelmo::fuzz::writeBytes("loop.dat", reinterpret_cast<const std::uint8_t*>(loop.data()), loop.size());
    }

    zelmo::fuzz::ScratchDir scratch;
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::Logger>::Ptr logger;
    // Any GL resource keeps SFML's shared context, and the display, open between inputs.
    sf::Texture keepGl;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelmo::fuzz::check;
    static Setup setup;
    zelmo::fuzz::writeBytes("input.dat", data, size);
    const Files before = listFiles(setup.scratch.path());

    {
        // A fresh manager for every input: what one package cached must not decide the next.
        vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr resources(vek::core::acquire);
        resources->registerExtension<sf::Font>("TTF", {});
        resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
        resources->registerExtension<zelmo::cmn::Map>("XML", {});
        resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
        resources->loadPackage("input.dat");
        // The game's first request after loading its package.
        resources->get<zelmo::cmn::Map>("zelmo/zelmo_map.xml");
    }

    check(listFiles(setup.scratch.path()) == before, "loading a package changed or created files");
    return 0;
}
