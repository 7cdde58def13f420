#pragma once

#include "vek/common/clock.hpp"
#include "vek/common/framepacer.hpp"
#include "vek/core/checkedptr.hpp"
#include "vek/gui/mousestate.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <string>

// What tests and measuring tools replace in the game screen; the defaults are the game's.
struct ScreenSeams
{
    // The mouse's buttons, clock and cursor (screen pixels) and the conversion to client
    // pixels; empty members mean the system's. The cursor is read at every frame begin.
    vek::gui::MouseState::Sources mouse;
    // Without the update thread the owner drives the game by calling onTick itself.
    bool updateThread = true;
    // Frames are paced to the display's refresh rate (the window never has vertical sync
    // switched on). Without pacing every frame sleeps 1 ms, so that a benchmark times what
    // a frame costs rather than how long it waits.
    bool paceFrames = true;
    // The paced frames' clock (microseconds) and sleep; empty members mean the system's.
    vek::cmn::Clock paceClock;
    vek::cmn::FramePacer::Sleep paceSleep;
    // The map new games are played on; empty means the package's.
    vek::core::CheckedPtr<zelmo::cmn::Map> map;
    // The player's record file; empty keeps the record for this run only.
    std::string profilePath;
};
