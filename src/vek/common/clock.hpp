#pragma once

#include <cstdint>
#include <functional>

namespace vek::cmn {

// A time source in whole units from a fixed point: microseconds for the monotonic clocks of
// the tick timer and the GUI, seconds since the epoch for the archive. Tests replace it.
using Clock = std::function<std::int64_t()>;

// The steady clock in microseconds.
std::int64_t monotonicMicros();

}  // namespace vek::cmn
