#include "vek/wrp/display.hpp"
#include "vek/wrp/displayprobe.hpp"

#ifdef __linux__

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Sets DISPLAY for one scope (null: unset) and puts the previous value back.
class DisplayVariable
{
public:
    explicit DisplayVariable(const char* value)
    {
        const char* previous = std::getenv("DISPLAY");
        m_had = previous != nullptr;
        m_previous = m_had ? previous : "";
        if (value) {
            setenv("DISPLAY", value, 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    ~DisplayVariable()
    {
        if (m_had) {
            setenv("DISPLAY", m_previous.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

private:
    bool m_had = false;
    std::string m_previous;
};

}  // namespace

TEST(Display, NamesTheDisplayThatCannotBeOpenedAndHowToGetOne)
{
    // A display number no server listens on: no socket of that number exists.
    struct stat info;
    ASSERT_NE(stat("/tmp/.X11-unix/X4711", &info), 0);
    const std::string remedy = "; run it in a desktop session, or under xvfb-run";
    const struct
    {
        const char* display;
        std::string problem;
    } cases[] = {
        {nullptr, "cannot open the X display (DISPLAY is not set)" + remedy},
        {"", "cannot open the X display (DISPLAY is not set)" + remedy},
        {":4711", "cannot open the X display \":4711\" named by DISPLAY" + remedy},
        {"not a display name", "cannot open the X display \"not a display name\" named by DISPLAY" + remedy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "(unset)");
        DisplayVariable display(c.display);
        EXPECT_EQ(vek::wrp::displayProblem(), c.problem);
        const vek::wrp::DisplayProbe probe;
        EXPECT_EQ(probe.problem(), c.problem);
        EXPECT_FALSE(probe.isHeld());
    }
}

TEST(Display, TheTestDisplayCanBeOpened)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the suite runs under a display";
    EXPECT_EQ(vek::wrp::displayProblem(), "");
    // The probe's connection stays until let go (the end-to-end test on a resetting server shows
    // what that is for).
    vek::wrp::DisplayProbe probe;
    EXPECT_EQ(probe.problem(), "");
    EXPECT_TRUE(probe.isHeld());
    probe.release();
    EXPECT_FALSE(probe.isHeld());
}

#endif
