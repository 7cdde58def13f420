/*
 * Hooks the AltGr correction into every Keyboard update and press.
 */
#ifdef _WIN32

#include "vek/wrp/keyboardimplwin32.hpp"

namespace vek::wrp::_impl {

void KeyboardImplWin32::adjust(KeyStates& states)
{
    dropAltGrControl(states);
}

}  // namespace vek::wrp::_impl

#endif
