#include "vek/common/logger.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "zelmo/game/blankform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <locale>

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

const char* const kWindowTitle = "Zelmo - gra zespolu Zelmo Team";

}  // namespace

int main(int, char**)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Taken first and dropped last: the logging thread runs for the whole program.
    vek::core::WeakSingleton<vek::cmn::Logger>::Ptr logger(vek::core::acquire);

    // Destroyed in reverse order: the screen, the GUI root, the window, then the logger.
    sf::RenderWindow window(sf::VideoMode(1280, 768, 32), sf::String(kWindowTitle, std::locale()),
                            sf::Style::Default, sf::ContextSettings());
    vek::gui::CEngineGUI gui(&window);
    BlankForm screen(&gui);
    gui.addForm("GAME", &screen);

    gui.run("GAME");
    return 0;
}
