#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace eng {

// Where the block of lines sits in the rectangle, and how each line is aligned.
// clang-format off
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// clang-format on
// Wrap: lines break at spaces to fit the width (a word longer than the width breaks
// anywhere). Overflow: lines break only at '\n' and may run past the sides.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate: lines that do not fit the height entirely are not drawn. Overflow: they are.
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text label: UTF-8, '\n' breaks lines. The renderer lays the glyphs out with its font
// inside the rectangle (rectTransform().GetScreenCorners, scaled by the canvas like
// everything else: fontSize is in canvas units). With best fit, the renderer picks the
// largest size from resizeTextMinSize to resizeTextMaxSize at which the text fits.
// Not a raycast target unless asked, so labels on buttons let taps through to the button.
// A new setting that changes how a text looks also goes into PictureFingerprint, or a
// change of it alone would not be drawn.
class Text final : public Graphic {
public:
    Text() {
        color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
        raycastTarget_ = false;
    }

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    // Line height as a multiple of the font's own.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v) { bestFit_ = v; }
    int resizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int size) { bestFitMin_ = size < 1 ? 1 : size; }
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int size) { bestFitMax_ = size < 1 ? 1 : size; }

    // The anchor as fractions of the rectangle: (0, 1) upper left … (1, 0) lower right.
    static Vector2 AnchorFraction(TextAnchor a);

    // Empty: glyphs come from the renderer's font.
    void PopulateMesh(UiMesh& mesh) const override;

private:
    std::string text_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
};

}  // namespace eng
