/*
 * Brackets a stretch of code with X11Input's ask and forget, so the scope itself stores nothing.
 */
#include "vek/wrp/inputsamplescope.hpp"

#ifdef __linux__
#include "vek/wrp/x11input.hpp"
#endif

namespace vek::wrp {

#ifdef __linux__

InputSampleScope::InputSampleScope(const sf::Window* window)
{
    // A null window gives handle 0, the same as one without a native window.
    const sf::WindowHandle handle = window ? window->getSystemHandle() : 0;
    _impl::X11Input::instance().ask(static_cast<std::uint32_t>(handle));
}

InputSampleScope::~InputSampleScope()
{
    _impl::X11Input::instance().forget();
}

#else

InputSampleScope::InputSampleScope(const sf::Window*) {}

InputSampleScope::~InputSampleScope() = default;

#endif

}  // namespace vek::wrp
