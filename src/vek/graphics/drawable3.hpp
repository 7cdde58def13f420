#pragma once

namespace vek::gui {
class DrawContext;
}

namespace vek::gfx {

// Something that draws itself through a draw context (and so through its GUI transform).
class Drawable3
{
public:
    virtual ~Drawable3() = default;
    virtual void draw(vek::gui::DrawContext& context) const = 0;
};

}  // namespace vek::gfx
