#pragma once

#include <SFML/Graphics/Color.hpp>

// The grey raised look that buttons and frames share: a face, a white light edge, a dark outer
// edge and a shadow line inside it.
namespace vek::gui::palette {

inline const sf::Color kFace(204, 204, 204, 255);
inline const sf::Color kEdgeDark(51, 51, 51, 255);
inline const sf::Color kShadow(85, 85, 85, 255);

}  // namespace vek::gui::palette
