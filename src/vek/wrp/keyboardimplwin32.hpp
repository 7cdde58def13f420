#pragma once

#ifdef _WIN32

#include "vek/wrp/keyboard.hpp"

namespace vek::wrp::_impl {

// Windows reports AltGr as Right Alt plus Left Control; this class drops the Left Control.
class KeyboardImplWin32 : public Keyboard
{
public:
    void adjust(KeyStates& states) override;
};

}  // namespace vek::wrp::_impl

#endif
