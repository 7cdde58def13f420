#pragma once

#include "vek/core/noncopyable.hpp"

#include <SFML/Window/Window.hpp>

namespace vek::wrp {

// While it lives, the keys held (Keyboard's update) and the pointer over the window
// (samplePointer) are one question to the window system, asked when it is made: a frame that
// reads both waits on the X server once instead of twice, and the two answers are of the same
// moment. Reads after it ask the system again. With no window, or one without a native window,
// only the keys are asked for. Where reading the system costs no round trip (Windows), it does
// nothing.
class InputSampleScope : public core::NonCopyable
{
public:
    explicit InputSampleScope(const sf::Window* window);
    ~InputSampleScope();
};

}  // namespace vek::wrp
