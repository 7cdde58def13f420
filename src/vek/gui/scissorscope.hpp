#pragma once

#include "vek/gui/drawcontext.hpp"

namespace vek::gui {

// Clips drawing to a GUI rectangle for the life of the scope. Scopes do not nest: the end of
// any scope switches clipping off entirely. Of the texts waiting in the context's text layer,
// those within reach of the rectangle are drawn as the scope begins, and those drawn inside it as
// it ends, so that each is clipped as it was when it was drawn.
class ScissorScope
{
public:
    ScissorScope(DrawContext& context, float x, float y, float width, float height);
    ~ScissorScope();

    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;

private:
    DrawContext& m_context;
};

}  // namespace vek::gui
