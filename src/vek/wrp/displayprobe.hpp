#pragma once

#include <string>

namespace vek::wrp {

// Asks whether this process can open a window, and on X holds the connection it asked through
// until let go. An X server that resets when its last client leaves (Xvfb without -noreset, as
// xvfb-run starts it) would reset between this connection closing and SFML opening its own when
// nothing else holds one, and SFML ends the process when its open fails; so the connection is
// held until the window exists, which holds SFML's. Elsewhere it only answers.
class DisplayProbe
{
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Empty when a window can be opened (always on Windows); otherwise one sentence that names
    // the X display tried, or says that DISPLAY is not set, and how to get a display.
    const std::string& problem() const { return m_problem; }
    // Whether the connection is still held.
    bool isHeld() const { return m_connection != nullptr; }
    // Closes the connection; call once something else holds one (a window).
    void release();

private:
    std::string m_problem;
    void* m_connection = nullptr;
};

}  // namespace vek::wrp
