#pragma once
// How the texts of a drawing keep to the room they have: a text takes a smaller font or a
// shorter form where its full form does not fit, and the labels along an axis are kept within
// their stretch and apart. Widths come from the caller, so that nothing here needs a picture.
#include <functional>
#include <string>
#include <vector>

// The width of a text at a font size (points), in the drawing's units.
using SizedTextWidth = std::function<float(const std::string& text, float size)>;

// A text as it fits: the form taken, its font size and its width. An empty text when not even
// the shortest cut fits.
struct FittedText {
    std::string text;
    float size = 0;
    float width = 0;
};

// No text is made smaller than this share of its own size.
constexpr float kSmallestTextShare = 0.8f;
// The font sizes tried below a text's own: a pixel less at a time (at 96 dots an inch).
constexpr float kTextSizeStep = 0.75f;

// The first of forms (the full text first, shorter ones after) that is at most room wide: each
// at size, then a pixel smaller at a time down to kSmallestTextShare of size; past the last
// form, that form at the smallest size cut short with "...". The full form at size when it
// fits, whatever else.
FittedText FitText(const std::vector<std::string>& forms, float room, float size,
                   const SizedTextWidth& widthAt);

// The largest font size from size down to kSmallestTextShare of it at which fits(size) holds;
// the smallest when none does. The size returned is the last that fits is called with.
float FittingSize(float size, const std::function<bool(float)>& fits);

// The left edge of a text width wide that would start at left, moved as little as it takes to
// lie within lo to hi; lo when it is wider than that.
float KeptWithin(float left, float width, float lo, float hi);

// A label along a horizontal axis: where it would start and its width.
struct AxisLabel {
    float left = 0;
    float width = 0;
};

// Which labels of an axis are drawn and where they start, in axis order: each moved within lo
// to hi where it would cross either; one that would then come closer than gap to the label
// drawn before it, or that is wider than the stretch, is left out (false in shown). The last
// label, which gives the axis its end, stays where labels before it can give way for it (all
// but the first).
void KeepLabelsWithin(std::vector<AxisLabel>& labels, std::vector<bool>& shown, float lo, float hi,
                      float gap);
