#pragma once

#include "figure.hpp"

namespace assetgen {

// The four enemy creatures in walking frame 0..3, facing up (-y) in their own frame with their
// centre at the origin; drawFigure turns them to the other facings.
Figure beetle(int frame);
Figure slime(int frame);
Figure wolf(int frame);
Figure golem(int frame);

}  // namespace assetgen
