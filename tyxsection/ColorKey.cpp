#include "tyxsection/ColorKey.h"
#include "common/MinMax.h"
#include "common/TextFit.h"
#include "gui/Picture.h"
#include "runtime/Color.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

#include <cmath>

namespace {

// One channel of a ramp band: (1 - t) * 245 rounded, halves to even. The band ends can come
// out a hair below 0, which rounds to 0.
Long bandChannel(double t) {
    const double v = (1.0 - t) * 245.0;
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : CLng(v);
}

// A key legend bound: whole numbers without decimals, others with one.
std::string legendBound(float v) {
    const float fraction = v - Int(v);
    return Format(v, fraction < 0.001f ? "#0" : "#0.0");
}

// Keeps what a legend changes of the picture's drawing state and puts it back.
class KeptPen {
public:
    explicit KeptPen(Picture& pic)
        : pic_(pic), fore_(pic.ForeColor()), fill_(pic.FillStyle()), size_(pic.FontSize()) {}
    ~KeptPen() {
        pic_.setForeColor(fore_);
        pic_.setFillStyle(fill_);
        pic_.setFontSize(size_);
    }
    KeptPen(const KeptPen&) = delete;
    KeptPen& operator=(const KeptPen&) = delete;

private:
    Picture& pic_;
    Long fore_;
    int fill_;
    float size_;
};

// The labels' font size: the picture's, or a smaller one where the widest label would run past
// right or a label be taller than the spacing between two of them; their height at it.
void fitLabels(const Picture& pic, LegendLayout& legend, float right, float spacing) {
    // FittingSize tries the size it settles on last, so the height kept is the one at that size.
    legend.labelSize = FittingSize(pic.FontSize(), [&](float size) {
        legend.labelHeight = pic.TextHeightAt("1", size);
        bool fits = legend.labelHeight <= spacing;
        for (const LegendLabel& l : legend.labels)
            fits = fits && l.x + pic.TextWidthAt(l.text, size) <= right;
        return fits;
    });
}

} // namespace

Long GetKeyColor(const ColorKeyRec& key, float v) {
    Long lowest = 0, highest = 0;
    for (Long i = 1; i <= key.count; ++i) {
        if (key.low(i) <= v && v < key.high(i)) return key.color(i);
        if (lowest == 0 || key.low(i) < key.low(lowest)) lowest = i;
        if (highest == 0 || key.high(i) > key.high(highest)) highest = i;
    }
    if (lowest == 0 || std::isnan(v)) return kKeyWhite;
    // Outside the key's span the nearer end's colour holds.
    if (v < key.low(lowest)) return key.color(lowest);
    if (v >= key.high(highest)) return key.color(highest);
    return kKeyWhite;
}

Long ocxColorRampThirds(float f) {
    // NaN takes the white of the ends as well.
    if (!(f > 0) || f > 1) return kKeyWhite;
    if (f < 1e-07f) return kKeyWhite;
    // The divisors and offsets are the rounded constants the ramp has always used.
    if (f <= 0.33333334f) {
        const Long rb = bandChannel(f / 0.33333333);
        return RGB(rb, 245, rb);
    }
    if (f <= 0.6666667f) {
        const Long rg = bandChannel((f - 0.33333333) / 0.333333);
        return RGB(rg, rg, 245);
    }
    const Long gb = bandChannel((f - 0.66666666) / 0.333333);
    return RGB(245, gb, gb);
}

Long GetRampColor(float f) {
    return ocxColorRampThirds(f);
}

float RampFraction(const ModColorState& colour, float v) {
    const float f = (v - colour.RampLow) / colour.RampRange;
    // A ramp without span (or with an infinite one) has no fraction to give.
    if (!std::isfinite(f)) return kRampFirstFraction;
    return MaxS(MinS(f, 1.0f), kRampStart);
}

Long RampColorOfValue(const ModColorState& colour, float v) {
    return GetRampColor(RampFraction(colour, v));
}

Long CellColor(const ModColorState& colour, float v) {
    if (colour.UseColorKeyFlag < 0) return GetKeyColor(colour.ColorKey, v);
    return RampColorOfValue(colour, v);
}

LegendLayout RampLegendLayout(Picture& pic, const ModColorState& colour, float x, float y, float w,
                              float h) {
    LegendLayout legend;
    const float boxW = w / 4;
    const float boxH = h / 54;
    const float df = 1.0f / 50.0f;
    const float xL = x + boxW / 2;
    const float xR = xL + boxW;
    for (Long k = 1; k <= 50; ++k) {
        const float yTop = boxH * static_cast<float>(51 - k) + y;
        const float f = df * static_cast<float>(k);
        legend.boxes.push_back({xL, yTop, xR, yTop + boxH, GetRampColor(f)});
        if (k % 5 == 0) {
            const float value = colour.RampRange * f + colour.RampLow;
            legend.labels.push_back({xR + boxW / 2, yTop - boxH / 2, Format(value, "#0.00")});
        }
    }
    fitLabels(pic, legend, x + w, 5 * boxH);
    return legend;
}

LegendLayout KeyLegendLayout(Picture& pic, const ColorKeyRec& key, float x, float y, float w,
                             float h) {
    LegendLayout legend;
    if (key.count < 1) return legend;
    const auto n = static_cast<float>(key.count);
    const float boxW = w / 4;
    // As many boxes as the key has, a quarter of a box apart, within the rectangle.
    const float boxH = MinS(MinS(h / (n + 4), pic.TextHeight("1")), h / (1.25f * n));
    const float gap = boxH / 4;
    const float xR = x + boxW;
    float top = y - (boxH + gap);
    for (Long i = key.count; i >= 1; --i) {
        top = top + boxH + gap;
        legend.boxes.push_back({x, top, xR, top + boxH, key.color(i)});
        legend.labels.push_back({xR + boxW / 2, top + gap / 2,
                                 legendBound(key.low(i)) + " - " + legendBound(key.high(i))});
    }
    fitLabels(pic, legend, x + w, boxH + gap);
    return legend;
}

void DrawLegend(Picture& pic, const LegendLayout& legend) {
    if (legend.boxes.empty() && legend.labels.empty()) return;
    KeptPen kept(pic);
    pic.setForeColor(0);
    pic.setFillStyle(kFillSolid);
    for (const LegendBox& b : legend.boxes)
        pic.Line(b.x1, b.y1, b.x2, b.y2, b.colour, LineFlag::BF);
    pic.setFontSize(legend.labelSize);
    for (const LegendLabel& l : legend.labels) {
        pic.setCurrentX(l.x);
        pic.setCurrentY(l.y);
        pic.Print(l.text);
    }
}

float LegendLeftWithin(const LegendLayout& legend, float top, float bottom, float otherwise) {
    float left = otherwise;
    for (const LegendBox& b : legend.boxes)
        if (b.y1 < bottom && b.y2 > top) left = MinS(left, MinS(b.x1, b.x2));
    for (const LegendLabel& l : legend.labels)
        if (l.y < bottom && l.y + legend.labelHeight > top) left = MinS(left, l.x);
    return left;
}

void NewColorKey(TyxModel& m) {
    ColorKeyRec& key = m.colour.ColorKey;
    key.count = 0;
    key.color.Erase();
    key.low.Erase();
    key.high.Erase();
}

void AddColorKey(TyxModel& m, float low, float high, Long color) {
    ColorKeyRec& key = m.colour.ColorKey;
    if (key.count < 0) NewColorKey(m);
    const Long n = AddL(key.count, 1);
    key.color.ReDimPreserve(1, n);
    key.low.ReDimPreserve(1, n);
    key.high.ReDimPreserve(1, n);
    key.color(n) = color;
    key.low(n) = low;
    key.high(n) = high;
    key.count = n;
}

void SetUseColorKey(TyxModel& m, bool on) {
    m.colour.UseColorKeyFlag = on && m.colour.ColorKey.count >= 1 ? -1 : 0;
}
