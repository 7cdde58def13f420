#include "vek/common/logchannel.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/optionparser.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sferrorlog.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/common/sfstring.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/translator.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/gui/guidefaults.hpp"
#include "vek/wrp/display.hpp"
#include "vek/wrp/displayprobe.hpp"
#include "vek/wrp/parentconsole.hpp"
#include "vek/wrp/playerfolder.hpp"
#include "zelmo/game/gameform.hpp"
#include "zelmo/game/gamesounds.hpp"
#include "zelmo/game/languagesetup.hpp"
#include "zelmo/game/mapoptions.hpp"
#include "zelmo/game/screenlayout.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>

#if defined(_WIN32)
#define ZELMO_EXPORT __declspec(dllexport)
#else
#define ZELMO_EXPORT __attribute__((visibility("default")))
#endif

// Read by the drivers of systems with two graphics adapters: run on the high-performance one.
extern "C" {
ZELMO_EXPORT std::int32_t NvOptimusEnablement = 1;
ZELMO_EXPORT std::int32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

// The class of the window on X, as the desktop entry names it (its instance is the program's
// file name, zelmo).
const wchar_t* const kWindowClass = L"Zelmo";
const char* const kPackage = "zelmo.dat";
const char* const kFontPath = "zelmo/Font-Face-B.ttf";
const char* const kIconPath = "zelmo/zelmo_icon.png";
// Written beside zelmo.exe by the Windows setup program; such a copy keeps the player's files in
// %LOCALAPPDATA%\Zelmo.
const char* const kInstalledMarker = "zelmo-installed.txt";
const wchar_t* const kPlayerFolderName = L"Zelmo";
constexpr unsigned kTextSize = 14;

const char* const kHelpText =
    "usage: zelmo [--mute] [--lang CODE] [--map ID] [--help] [--version]\n"
    "       zelmo --list-maps\n"
    "\n"
    "Zelmo, a tower-defence game. It reads the data package zelmo.dat in the current directory\n"
    "and writes one log file per run under logs/ there; the installed zelmo command runs it in\n"
    "${XDG_STATE_HOME:-~/.local/state}/zelmo. On Windows, a copy installed by the setup program\n"
    "reads zelmo.dat beside zelmo.exe and writes its logs and profile in %LOCALAPPDATA%\\Zelmo.\n"
    "\n"
    "Sound: every button clicks, and the game sounds its shots, kills, waves, lives lost and its\n"
    "end. M or the speaker button under the info box mutes and unmutes it.\n"
    "\n"
    "Language: Polish, or one the game has a catalog for (English), chosen as GNU gettext chooses\n"
    "from LANGUAGE and the locale (LC_ALL, LC_MESSAGES, LANG); the C locale gives Polish.\n"
    "\n"
    "Maps: the game offers its own maps and every *.xml map file in the folder maps/ of the\n"
    "current directory (the installed command links it to ${XDG_DATA_HOME:-~/.local/share}/zelmo/maps).\n"
    "Check a map of your own with zelmo-sim --check FILE.\n"
    "\n"
    "  --mute         start muted\n"
    "  --lang CODE    show the game in this language for this run (pl, en, en_GB alike)\n"
    "  --list-maps    print every map, one a line: id, name, WxH, route N (tiles), best N (best\n"
    "                 wave), separated by tabs, or id, name, unplayable: REASON; then exit\n"
    "  --map ID       play the first game on the map with this id of --list-maps, or on the map\n"
    "                 file at this path (its record is not kept); exits 2 when there is no such\n"
    "                 map, 1 when it cannot be played\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

// One line on standard error and in the log. The console echo of the log is switched off for
// it: the program ends right after, and the logger drops the echo of lines still queued then.
void reportFatal(const std::wstring& message)
{
    // One write, so that the logging thread's echo of earlier lines cannot split it.
    std::cerr << ("zelmo: " + vek::cmn::toUtf8(message) + "\n") << std::flush;
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr(vek::core::acquire)->setConsoleEcho(false);
    vek::cmn::LogChannel(L"Zelmo").error(message);
}

// The game itself, from the GUI root to the end of the frame loop; the screen and the root are
// gone when this returns.
void runGame(sf::RenderWindow& window, GameSounds& sounds, const MapOptions& maps)
{
    vek::gui::CEngineGUI gui(&window);
    GameForm::Seams seams;
    seams.map = maps.map();
    seams.profilePath = maps.keepsRecord() ? zelmo::cmn::Profile::kFileName : "";
    GameForm screen(&gui, seams);
    screen.setSounds(&sounds);
    gui.addForm("GAME", &screen);
    gui.run("GAME");
}

// --list-maps, answered like --help before anything starts; and --map, whose map must exist
// before a window opens. True when the program goes on; status is its exit status otherwise.
bool answerMapOptions(const vek::cmn::OptionParser& options, const std::string& package, MapOptions& maps,
                      int& status)
{
    if (options.has("list-maps")) {
        if (options.has("map")) {
            status = options.usageError("--list-maps takes no --map");
            return false;
        }
        MapOptions::listMaps(package, zelmo::cmn::Profile::kFileName, std::cout);
        status = 0;
        return false;
    }
    std::string message;
    if (options.has("map") && (status = maps.find(options.value("map"), message)) != 0) {
        std::cerr << ("zelmo: " + message + "\n") << std::flush;
        return false;
    }
    return true;
}

// Reads the map --map chose, now that the package is loaded; false, said, when it cannot be
// played.
bool readChosenMap(const vek::cmn::OptionParser& options, const std::string& package, MapOptions& maps)
{
    if (!options.has("map")) {
        return true;
    }
    std::string message;
    if (maps.read(package, message) != 0) {
        reportFatal(vek::cmn::toWide(message));
        return false;
    }
    vek::cmn::LogChannel(L"Zelmo").info(maps.logLine());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    vek::wrp::useParentConsole();
    // Answered before anything starts: no window, no log file.
    vek::cmn::OptionParser options("zelmo", ZELMO_VERSION, kHelpText,
                                   {{"mute", false}, {"lang", true}, {"list-maps", false}, {"map", true}});
    if (!options.parse(argc, argv)) {
        return options.exitStatus();
    }
    if (!options.operands().empty()) {
        return options.usageError("unexpected argument '" + options.operands()[0] + "'");
    }
    vek::cmn::LanguageChoice language;
    int languageStatus = 0;
    if (!languagesetup::choose(options, language, languageStatus)) {
        return languageStatus;
    }

    // Before the log opens: an installed copy writes it into the player's folder.
    const vek::wrp::PlayerFolder folder =
        vek::wrp::choosePlayerFolder(kInstalledMarker, kPlayerFolderName, kPackage);
    if (!folder.error.empty()) {
        std::cerr << ("zelmo: " + folder.error + "\n") << std::flush;
        return 1;
    }
    MapOptions maps;
    int mapStatus = 0;
    if (!answerMapOptions(options, folder.dataPath, maps, mapStatus)) {
        return mapStatus;
    }

    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Taken first and dropped last: the logging thread runs for the whole program. Destroyed in
    // reverse order: the window, then the resources, then the logger.
    vek::core::WeakSingleton<vek::cmn::Logger>::Ptr logger(vek::core::acquire);
    // SFML's complaints go to the log, beside the lines they explain.
    vek::cmn::SfErrorLog sfmlErrors;
    // The package's pictures already need the display. The probe's connection is held until the
    // window exists: when the package gives nothing that opens SFML's connection before the
    // window, it is the only client, and a server that resets when its last client leaves would
    // reset just as SFML opens the window's connection.
    vek::wrp::DisplayProbe display;
    if (!display.problem().empty()) {
        reportFatal(vek::cmn::toWide(display.problem()));
        return 1;
    }
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr resources(vek::core::acquire);
    resources->registerExtension<sf::Font>("TTF", {});
    resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
    resources->registerExtension<zelmo::cmn::Map>("XML", {});
    resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
    resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
    resources->loadPackage(folder.dataPath);
    // A map --map chose that cannot be played is a command-line error: said before anything else.
    if (!readChosenMap(options, folder.dataPath, maps)) {
        return MapOptions::kUnplayable;
    }
    languagesetup::apply(language, *resources);

    // SFML names the X class after the title the window is made with, and shows the window at
    // once; the class may only be given before the window is shown. So the window is made with
    // its class as its title, and gets its title after.
    sf::RenderWindow window(
        sf::VideoMode(screenlayout::kWidth, screenlayout::kHeight, screenlayout::kBitsPerPixel),
        vek::cmn::toSfString(kWindowClass), sf::Style::Default, sf::ContextSettings());
    display.release();
    vek::wrp::setWindowTitle(window, vek::cmn::toSfString(vek::cmn::tr(L"Zelmo - gra zespołu Zelmo Team")));
    // The picture of the desktop icon, from the package; a game without it still runs.
    const vek::core::CheckedPtr<sf::Texture> icon = resources->get<sf::Texture>(kIconPath);
    if (icon) {
        const sf::Image pixels = icon->copyToImage();
        window.setIcon(pixels.getSize().x, pixels.getSize().y, pixels.getPixelsPtr());
    }

    // Without its font the game can show nothing. The font may be missing or damaged, in the
    // package or as a loose file, so the message names both places without guessing which.
    const vek::core::CheckedPtr<sf::Font> font = resources->get<sf::Font>(kFontPath);
    if (!font) {
        reportFatal(
            vek::cmn::trf(L"Nie można wczytać czcionki „%1$ls” ani z pakietu „%2$ls”, ani z katalogu gry.",
                          vek::cmn::toWide(kFontPath), vek::cmn::toWide(folder.dataPath)));
        return 1;
    }
    vek::gui::GuiDefaults::font() = *font;
    vek::gui::GuiDefaults::characterSize() = kTextSize;
    vek::gui::GuiDefaults::color() = sf::Color(0, 0, 0, 255);

    GameSounds sounds;
    sounds.load();
    sounds.setMuted(options.has("mute"));

    int status = 0;
    try {
        runGame(window, sounds, maps);
    } catch (const std::exception& error) {
        reportFatal(vek::cmn::trf(L"Nieoczekiwany błąd: %1$ls", vek::cmn::toWide(error.what())));
        status = 1;
    }
    // The default font reads the resource's bytes; let it go before the resources do.
    vek::gui::GuiDefaults::font() = sf::Font();
    return status;
}
