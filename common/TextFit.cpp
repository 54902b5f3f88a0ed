#include "common/TextFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The font sizes a text may take, its own first.
std::vector<float> sizesFrom(float size) {
    std::vector<float> sizes{size};
    const float smallest = size * kSmallestTextShare;
    for (float s = size - kTextSizeStep; s >= smallest - 1e-4f && s > 0; s -= kTextSizeStep)
        sizes.push_back(s);
    return sizes;
}

// The longest start of text that, with "..." after it, is at most room wide at size.
FittedText cutShort(const std::string& text, float room, float size,
                    const SizedTextWidth& widthAt) {
    std::string start = text;
    while (!start.empty()) {
        start.pop_back();
        // A cut word ends where the text before it ends, without the blank.
        while (!start.empty() && start.back() == ' ')
            start.pop_back();
        const std::string cut = start + "...";
        const float w = widthAt(cut, size);
        if (w <= room) return {cut, size, w};
    }
    const float dots = widthAt("...", size);
    if (dots <= room) return {"...", size, dots};
    return {"", size, 0};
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
