/*
 * Plot geometry: checks a plot window, maps data points to screen pixels with y turned downward,
 * finds the contour segment end nearest a point, cuts a triangle at a contour level, picks tick
 * steps and measures ground distance. xy_scale feeds SegDistance, which NearestSegment ranks by,
 * and NiceStep, NiceStep2 and DistanceTickStep share one step ladder.
 */
#include "common/SectionGeometry.h"
#include "common/MinMax.h"
#include "common/Ui.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

bool PlotWindowUsable(const PlotWindow& w, Long pwidth, Long pheight) {
    // Written as negated comparisons so that a NaN span fails too; either axis spanning under
    // 1e-10 is refused.
    if (!(std::fabs(w.ymax - w.ymin) >= 1e-10) || !(std::fabs(w.xmax - w.xmin) >= 1e-10)) {
        std::string text("[Cartesian] scale parameters out of range");
        text.append("xy4:x=").append(Str(w.xmin)).append(Str(w.xmax));
        text.append("xy4:y=").append(Str(w.ymin)).append(Str(w.ymax));
        ui().MsgBox(text, kOkOnly, "");
        return false;
    }
    // Refused only when both sizes are zero or less; one positive size passes.
    if (pwidth <= 0 && pheight <= 0) {
        std::string text("[Cartesian] screen size out of range");
        text.append("pwidth, phight = ").append(Str(pwidth)).append(Str(pheight));
        ui().MsgBox(text, kOkOnly, "");
        return false;
    }
    return true;
}

// Screen Y counts down from the top: with PicHeight 400, a point scaled to 100 up lands at Y 300.
void xy_scale(const PlotTransform& t, float x, float y, float& X, float& Y) {
    X = static_cast<float>((x - t.OrgX) * t.ScaleX + t.OffX);
    const float up = static_cast<float>((y - t.OrgY) * t.ScaleY + t.OffY);
    Y = static_cast<float>(static_cast<double>(t.PicHeight) - up);
}

// The squared pixel distance, with no root taken, since callers only compare distances.
float SegDistance(const PlotTransform& t, float x1, float y1, float x2, float y2) {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    xy_scale(t, x1, y1, X1, Y1);
    xy_scale(t, x2, y2, X2, Y2);
    const double dx = static_cast<double>(X1) - X2;
    const double dy = static_cast<double>(Y1) - Y2;
    return static_cast<float>(dx * dx + dy * dy);
}

// p runs from 1, so state and segs are read at p-1; segments below minState and the current one
// are skipped. If nothing is nearer than 1e20, idx and endNo keep the values they came with; when
// both ends are equally near, end 2 is chosen.
void NearestSegment(const PlotTransform& t, float x, float y, Long cur,
                    const std::vector<Integer>& state, const std::vector<ContourSegment>& segs,
                    Long n, Long& idx, Integer& endNo, float& dist, Integer minState) {
    dist = 1e20f;
    for (Long p = 1; p <= n; ++p) {
        const auto at = static_cast<std::size_t>(p - 1);
        if (state[at] < minState || p == cur) continue;
        const ContourSegment& s = segs[at];
        const float d1 = SegDistance(t, x, y, static_cast<float>(s.x1), static_cast<float>(s.y1));
        const float d2 = SegDistance(t, x, y, static_cast<float>(s.x2), static_cast<float>(s.y2));
        if (MinS(d1, d2) < dist) {
            idx = p;
            if (d1 < d2) {
                dist = d1;
                endNo = 1;
            } else {
                dist = d2;
                endNo = 2;
            }
        }
    }
}

namespace {

constexpr float kNoCrossing = -999.9f;

struct Crossing {
    float x = kNoCrossing;
    float y = 0;
    // Any crossing whose x is below -900 also reads as no crossing.
    bool valid() const { return x >= -900; }
};

Crossing edgeCrossing(float xp, float yp, float vp, float xq, float yq, float vq, float level) {
    Crossing c;
    // The level must lie above the lower vertex value and at or below the higher one, so vp equal
    // to vq never passes and never divides by zero.
    if (MinS(vp, vq) < level && level <= MaxS(vp, vq)) {
        c.x = xp + (level - vp) * (xq - xp) / (vq - vp);
        c.y = yp + (level - vp) * (yq - yp) / (vq - vp);
    }
    return c;
}

} // namespace

void TriangleLevelSegment(float xa, float xb, float xc, float ya, float yb, float yc, float va,
                          float vb, float vc, float level, float& x1, float& y1, float& x2,
                          float& y2) {
    const Crossing ab = edgeCrossing(xa, ya, va, xb, yb, vb, level);
    const Crossing bc = edgeCrossing(xb, yb, vb, xc, yc, vc, level);
    const Crossing ca = edgeCrossing(xc, yc, vc, xa, ya, va, level);
    // Joins the two edges that cross: bc to ca by default, ca to ab when bc has none, ab to bc
    // when only ca has none; with fewer than two crossings an end keeps the -999.9 mark.
    const Crossing* from = &bc;
    const Crossing* to = &ca;
    if (ab.valid() && !bc.valid()) {
        from = &ca;
        to = &ab;
    } else if (ab.valid() && bc.valid() && !ca.valid()) {
        from = &ab;
        to = &bc;
    }
    x1 = from->x;
    y1 = from->y;
    x2 = to->x;
    y2 = to->y;
}

namespace {

// The ladder the two tick steps share; decadeAbove chooses the rule beyond it.
float tickStep(float x, int decadeAbove) {
    const float a = std::fabs(x);
    if (a == 0) return 0;
    if (a >= 1 && a < 5) return 1;
    if (a >= 5 && a < 10) return 2;
    if (a >= 10 && a < 20) return 5;
    if (a >= 20 && a < 100) return 10;
    if (a >= 100 && a < 500) return 20;
    if (a >= 500 && a < 1000) return 100;
    if (a >= 1000 && a < 10000) return 500;
    // Beyond the ladder: 12345 lies in decade 4, giving 20000 with decadeAbove 1 and 2000 with 0;
    // 0.3 gives 0.2 and 0.02.
    const double decade = std::floor(std::log(static_cast<double>(a)) / std::log(10.0));
    const auto step = static_cast<float>(std::pow(10.0, decade + decadeAbove) / 5);
    // The smallest spans would round their step to 0 in Single precision.
    return step > 0 ? step : std::numeric_limits<float>::denorm_min();
}

} // namespace

float NiceStep(float x) {
    return tickStep(x, 1);
}

float NiceStep2(float x) {
    return tickStep(x, 0);
}

// The smallest of 1, 2 or 5 times a power of ten that reaches x: 3.2 gives 5, 0.07 gives 0.1; 0
// for zero, negative, NaN or infinite x.
double FractionalTickStep(double x) {
    if (!(x > 0) || !std::isfinite(x)) return 0;
    double step = std::pow(10.0, std::floor(std::log10(x)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= x) return step * factor;
    return step * 10;
}

// Coarsens the step while one step takes fewer pixels than the widest label ("0 km" or the last
// tick's label) plus two blanks, stopping at 40 rounds or once the step reaches length.
float DistanceTickStep(float length, float width,
                       const std::function<float(const std::string&)>& textWidth,
                       const std::function<std::string(float)>& label) {
    float step = NiceStep2(length);
    if (!(length > 0) || !std::isfinite(length) || !(width > 0)) return step;
    const float perUnit = width / length;
    const float blanks = textWidth("  ");
    const float first = textWidth("0 km") + blanks;
    auto room = [&](float by) {
        return std::max(first, textWidth(label(by * std::floor(length / by))) + blanks);
    };
    // Half again as much, rounded up to 1, 2 or 5 times a power of ten: the next coarser step.
    for (int k = 0; k < 40 && step > 0 && step < length && step * perUnit < room(step); ++k)
        step = static_cast<float>(FractionalTickStep(1.5 * step));
    return step;
}

// A flat-earth estimate: the longitude difference is shortened by the cosine of the mean latitude,
// then combined with the latitude difference by Pythagoras, in the radius's unit.
double GeoDistance(double lon1, double lat1, double lon2, double lat2) {
    // The program's degree, 3.1415926 / 180, and its earth radius.
    constexpr double k = 0.017453292222222222;
    constexpr double r = 6366191.357;
    const double middle = (lat1 + lat2) / 2 * k;
    const double dx = (lon2 - lon1) * r * std::cos(middle) * k;
    const double dy = (lat2 - lat1) * r * k;
    return std::sqrt(dx * dx + dy * dy);
}
