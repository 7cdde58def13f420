#pragma once

#include "vek/gui/drawcontext.hpp"

namespace vek::gui {

// Clips drawing to a GUI rectangle for the life of the scope. Scopes do not nest: the end of
// any scope switches clipping off entirely.
class ScissorScope
{
public:
    ScissorScope(DrawContext& context, float x, float y, float width, float height);
    ~ScissorScope();

    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;
};

}  // namespace vek::gui
