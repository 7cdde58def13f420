/*
 * Opens the X display named by DISPLAY and keeps either the connection or the reason there is
 * none. Off Linux both stay empty.
 */
#include "vek/wrp/displayprobe.hpp"

#if defined(__linux__)
#include "vek/wrp/displayimplx11.hpp"

#include <cstdlib>
#endif

namespace vek::wrp {

DisplayProbe::DisplayProbe()
{
#if defined(__linux__)
    const std::string remedy = "; run it in a desktop session, or under xvfb-run";
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (name == nullptr || *name == '\0') {
        m_problem = "cannot open the X display (DISPLAY is not set)" + remedy;
        return;
    }
    m_connection = _impl::openX11Display(name);
    if (m_connection == nullptr) {
        m_problem = "cannot open the X display \"" + std::string(name) + "\" named by DISPLAY" + remedy;
    }
#endif
}

DisplayProbe::~DisplayProbe()
{
    release();
}

void DisplayProbe::release()
{
#if defined(__linux__)
    if (m_connection != nullptr) {
        _impl::closeX11Display(m_connection);
    }
#endif
    // Null makes a second release harmless, such as the destructor's after an explicit one.
    m_connection = nullptr;
}

}  // namespace vek::wrp
