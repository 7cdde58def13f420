#pragma once

// Where the game screen puts things, in GUI pixels, which equal the window pixels of the
// 1280 x 768 area (a resized window stretches it).
namespace screenlayout {

inline constexpr unsigned kWidth = 1280;
inline constexpr unsigned kHeight = 768;
inline constexpr unsigned kBitsPerPixel = 32;

// The map fills the left part above the status row; the sidebar takes the rest of the width
// from top to bottom.
inline constexpr float kMapWidth = 1056;
inline constexpr float kMapHeight = 720;
inline constexpr float kSidebarLeft = kMapWidth;
inline constexpr float kSidebarWidth = static_cast<float>(kWidth) - kSidebarLeft;

// The status row under the map: lives, cash and wave number, each at its own x.
inline constexpr float kStatusRowY = 728;
inline constexpr float kLivesX = 10;
inline constexpr float kCashX = 450;
inline constexpr float kLevelX = 900;

}  // namespace screenlayout
