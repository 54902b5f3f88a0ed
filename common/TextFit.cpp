#include "common/TextFit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// The font sizes a text may take, its own first.
std::vector<float> sizesFrom(float size) {
    std::vector<float> sizes{size};
    const float smallest = size * kSmallestTextShare;
    for (float s = size - kTextSizeStep; s >= smallest - 1e-4f && s > 0; s -= kTextSizeStep)
        sizes.push_back(s);
    return sizes;
}

// The first n characters of text cut short: without the blanks they end in (a cut word ends
// where the text before it ends), with "..." after them.
std::string cutAt(const std::string& text, std::size_t n) {
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n) + "...";
}

// The longest start of text, shorter than the text, that with "..." after it is at most room
// wide at size: "..." alone when no letter fits with it. A longer start is never the narrower
// (no letter's advance is negative), so the lengths are halved, not tried one by one.
FittedText cutShort(const std::string& text, float room, float size,
                    const SizedTextWidth& widthAt) {
    FittedText fitted{"", size, 0};
    std::size_t lo = 0, hi = text.empty() ? 1 : text.size(); // the longest that fits is below hi
    while (lo < hi) {
        const std::size_t n = lo + (hi - lo) / 2;
        std::string cut = cutAt(text, n);
        const float w = widthAt(cut, size);
        if (w <= room) {
            fitted = {std::move(cut), size, w};
            lo = n + 1;
        } else {
            hi = n;
        }
    }
    return fitted;
}

} // namespace

FittedText FitText(const std::vector<std::string>& forms, float room, float size,
                   const SizedTextWidth& widthAt) {
    if (forms.empty()) return {"", size, 0};
    const std::vector<float> sizes = sizesFrom(size);
    for (const std::string& form : forms)
        for (float s : sizes) {
            const float w = widthAt(form, s);
            if (w <= room) return {form, s, w};
        }
    if (!(room > 0)) return {"", size, 0};
    return cutShort(forms.back(), room, sizes.back(), widthAt);
}

float FittingSize(float size, const std::function<bool(float)>& fits) {
    const std::vector<float> sizes = sizesFrom(size);
    for (float s : sizes)
        if (fits(s)) return s;
    return sizes.back();
}

float KeptWithin(float left, float width, float lo, float hi) {
    if (width >= hi - lo) return lo;
    return std::clamp(left, lo, hi - width);
}

void KeepLabelsWithin(std::vector<AxisLabel>& labels, std::vector<bool>& shown, float lo, float hi,
                      float gap) {
    shown.assign(labels.size(), false);
    std::vector<std::size_t> drawn; // in axis order
    for (std::size_t n = 0; n < labels.size(); ++n) {
        AxisLabel& label = labels[n];
        if (label.width > hi - lo) continue;
        label.left = KeptWithin(label.left, label.width, lo, hi);
        const auto clear = [&] {
            if (drawn.empty()) return true;
            const AxisLabel& before = labels[drawn.back()];
            return label.left >= before.left + before.width + gap;
        };
        // The last label gives the axis its end: the ones before it give way, but the first.
        if (n + 1 == labels.size())
            while (drawn.size() > 1 && !clear())
                drawn.pop_back();
        if (!clear()) continue;
        drawn.push_back(n);
    }
    for (std::size_t n : drawn)
        shown[n] = true;
}
