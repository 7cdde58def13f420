#pragma once

#include "vek/gui/ctextview.hpp"
#include "vek/gui/outlinedbox.hpp"

// The sidebar's info box: a text view as tall as its text, so the whole text shows without
// scrolling, on a dark background with a white edge.
class CustomTextView : public vek::gui::CTextView
{
public:
    CustomTextView() = default;

    int getTypeId() const override;
    // Fits the height to the laid-out text (plus the text box's spare 6 units), then draws.
    void draw(vek::gui::DrawContext& context) override;
    void drawBackground(vek::gui::DrawContext& context) override;

    static int classTypeId();

private:
    // Kept between frames: the background is rebuilt only when the box changes, and drawn in one
    // call.
    vek::gui::OutlinedBox m_box;
};
