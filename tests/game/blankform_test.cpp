/*
 * Checks that a BlankForm fills the window with its grey, leaves an unrelated event unhandled and
 * ends the GUI loop when asked to close.
 */
#include "support/pixels.hpp"
#include "zelmo/game/blankform.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>

TEST(BlankForm, ClearsToTheBackgroundAndEndsTheLoopOnClose)
{
    sf::RenderWindow window(sf::VideoMode(64, 48), "blank");
    vek::gui::CEngineGUI gui(&window);
    BlankForm form(&gui);

    form.render(window);
    EXPECT_EQ(zelmo::test::snapshot(window).getPixel(32, 24), sf::Color(119, 119, 119));

    sf::Event other;
    other.type = sf::Event::LostFocus;
    EXPECT_FALSE(form.onEvent(other));

    // Answering the close request from inside a frame ends the loop after that frame.
    int frames = 0;
    // Sends itself a close event at the end of each frame, so a count of 1 shows that run() began
    // no second frame.
    struct Closing : BlankForm
    {
        using BlankForm::BlankForm;
        void onFrameEnd() override
        {
            ++*frames;
            sf::Event closed;
            closed.type = sf::Event::Closed;
            EXPECT_TRUE(onEvent(closed));
        }
        int* frames = nullptr;
    } closing(&gui);
    // Must be set before run(), as onFrameEnd() writes through it.
    closing.frames = &frames;
    gui.run(&closing);
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(window.isOpen()) << "the window is the owner's to close";
}
