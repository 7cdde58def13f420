/*
 * Cuts the steady clock's reading down to whole microseconds, so 1999 ns gives 1.
 */
#include "vek/common/clock.hpp"

#include <chrono>

namespace vek::cmn {

std::int64_t monotonicMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vek::cmn
