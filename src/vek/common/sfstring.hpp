#pragma once

#include <SFML/System/String.hpp>

#include <string>

namespace vek::cmn {

// A wide (UTF-16) string as SFML text, surrogate pairs joined.
sf::String toSfString(const std::wstring& utf16);

}  // namespace vek::cmn
