#pragma once

namespace vek::core {

// π, written out because <cmath>'s M_PI is an extension that not every C library declares
// (MinGW's does only on request). kPiF is the same value rounded to float.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr float kPiF = static_cast<float>(kPi);

}  // namespace vek::core
