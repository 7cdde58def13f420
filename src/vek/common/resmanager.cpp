/*
 * Handles the parts of the resource cache that do not depend on the resource type: finding the
 * loader for an extension, starting a package load, and settling texture options. Options
 * registered for an extension pass through optionsFor, where package metadata may override them,
 * and applyTextureOptions then puts them on the loaded texture.
 */
#include "vek/common/resmanager.hpp"

#include "vek/common/packageloader.hpp"

#include <tinyxml.h>

#include <cstdio>

namespace vek::cmn {

namespace {

bool isPowerOfTwo(unsigned value)
{
    // Clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would also give 0, so
    // it is ruled out first.
    return value != 0 && (value & (value - 1)) == 0;
}

// A texture option attribute holding a whole 32-bit integer; anything else leaves the option.
void readOption(const TiXmlElement& element, const char* name, bool& option)
{
    const char* text = element.Attribute(name);
    std::int32_t value = 0;
    if (text != nullptr && tryParseInt(toWide(text), value)) {
        option = value != 0;
    }
}

}  // namespace

ResManager::ResManager() : m_log(L"ResManager") {}

ResManager::~ResManager()
{
    m_log.info(L"Resource Manager destroyed!");
    // Resources still held through shared pointers outlive this, since those pointers share the
    // payload.
    m_loaders.clear();
    m_resources.clear();
}

ResManager::ITagWrapper* ResManager::findLoader(const std::string& extension)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Keys are upper-cased here as in registerExtension. The map keeps ownership, so registering
    // the extension again destroys the wrapper returned earlier.
    const auto found = m_loaders.find(upperAscii(extension));
    return found == m_loaders.end() ? nullptr : found->second.get();
}

void ResManager::loadPackage(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!PackageLoader(*this, m_log).loadTopLevel(path)) {
        m_log.error(L"Failed to load package \"" + toWide(path) + L"\".");
    }
}

TextureOptions ResManager::optionsFor(const TextureOptions& registered, const TiXmlElement* resElement)
{
    TextureOptions options = registered;
    if (resElement != nullptr) {
        readOption(*resElement, "mipmaps", options.mipmaps);
        readOption(*resElement, "smooth", options.smooth);
        readOption(*resElement, "repeat", options.repeat);
    }
    return options;
}

void ResManager::applyTextureOptions(sf::Texture& texture, const TextureOptions& options)
{
    texture.setSmooth(options.smooth);
    texture.setRepeated(options.repeat);
    // The mipmaps option is carried for the package format; no texture here is drawn scaled
    // down, so none is generated.
    const sf::Vector2u size = texture.getSize();
    // One power-of-two side is enough to stay silent: 64x100 passes, 100x100 is logged. Repeating
    // stays on either way.
    if (options.repeat && !isPowerOfTwo(size.x) && !isPowerOfTwo(size.y)) {
        m_log.logger().log(
            L"Warning: Loaded texture has repeating enabled and none of its dimensions is power of two.");
    }
}

}  // namespace vek::cmn
