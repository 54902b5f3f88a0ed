/*
 * Draws a vertical section into one picture and its colour key into another. DrawVsectSection
 * copies step 1 of the section cube into a point-by-level grid, marking each value above kNoVal
 * with code 1. DrawVsectFrame then sets the transform through xycordCartesian, fills the coloured
 * bands and draws the two axes. Contours and colour bands both need that transform, so the
 * contours run only after the frame returns 0. Both drawings read their options from the shared
 * Vsect state, and depths come from Data.vCoordV.
 */
#include "viewer/section/VsectSection.h"

#include "common/Contour.h"
#include "common/MinMax.h"
#include "common/TextFit.h"
#include "common/Ui.h"
#include "gui/ContourPicture.h"
#include "gui/Picture.h"
#include "runtime/Color.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "viewer/map/ColorSchemes.h"
#include "viewer/map/SharedState.h"
#include "viewer/section/ModVsect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A cube value counts as present only when it is strictly greater than this.
constexpr float kNoVal = -1e35f;
// The key holds this many cells, placed from one cell width to 32 widths across a bar cut into 33
// widths, which leaves a cell of margin at each side.
constexpr Long kBarSteps = 31;

// Bold text for the axes while it lives.
class BoldFont {
public:
    // Sets bold for its lifetime, then turns bold off rather than restoring what was there before.
    explicit BoldFont(Picture& pic) : pic_(pic) { pic_.setFontBold(true); }
    ~BoldFont() { pic_.setFontBold(false); }
    BoldFont(const BoldFont&) = delete;
    BoldFont& operator=(const BoldFont&) = delete;

private:
    Picture& pic_;
};

// The ticks of an axis from 0 to end every step: their values, none for a step that is not a
// positive number.
template <class Tick> void eachTick(float step, float end, Tick tick) {
    // The negated test also rejects NaN. Example: step 250 and end 1000 give ticks 0, 250, 500,
    // 750 and 1000, numbered 0 to 4, and kMaxTicks caps the count.
    if (!(step > 0) || !std::isfinite(step)) return;
    float d = -step;
    for (Long n = 0; n < kMaxTicks && d < end; ++n) {
        d += step;
        if (d > end) break;
        tick(n, d);
    }
}

// A line width the picture takes.
int lineWidth(Long thickness) {
    // A thickness of zero or less draws 1 wide, and the upper bound keeps the value inside int.
    return static_cast<int>(std::clamp<Long>(thickness, 1, 32767));
}

} // namespace

// Leaves a 2% margin of the width at each side and 5% of the height. Example: width 1000, height
// 400, x from 0 to 10 and y from -500 to 0 give ScaleX 96, OffX 20, ScaleY 0.72 and OffY 20. An
// unusable window returns -1 and leaves t untouched.
Long xycordCartesian(PlotTransform& t, const PlotWindow& w, Long width, Long height) {
    if (!PlotWindowUsable(w, width, height)) return -1;
    const double dx = w.xmax - w.xmin;
    const double dy = w.ymax - w.ymin;
    const double xoff = width * 0.02;
    const double yoff = height * 0.05;
    t.OrgX = w.xmin;
    t.OrgY = w.ymin;
    t.ScaleX = (width - 2 * xoff) / dx;
    t.ScaleY = (height - 2 * yoff) / dy;
    t.OffX = (width - t.ScaleX * dx) / 2;
    t.OffY = (height - t.ScaleY * dy) / 2;
    t.PicHeight = static_cast<float>(height);
    return 0;
}

void VsectColor(float f, Long& color) {
    // With ColorReverse 1, a fraction of 0.2 is coloured as 0.8.
    const float fraction = Vsect.ColorReverse == 1 ? 1 - f : f;
    SchemeColor(Vsect.ColorCode, Vsect.col_opt, fraction, color);
}

void DrawVsectSection(Picture& pic, Picture& bar, const BarTextSink& barText) {
    const VsectCube& cube = Vsect.VsectValues;
    const Long nPoints = Vsect.nVsectPoints;
    const Long kMax = cube.levels();
    // A cube whose sizes disagree, or depths that do not cover levels 1 to kMax, draws nothing at
    // all.
    if (nPoints < 1 || cube.points() != nPoints || kMax < 1 || cube.steps() < 1) return;
    if (!Data.vCoordV.IsAllocated() || Data.vCoordV.LBound() > 1 || Data.vCoordV.UBound() < kMax)
        return;
    VsectVarRec& rec = Vsect.VsectVars(Vsect.CurVsectVar);

    VArray<float> grid(1, nPoints, 1, kMax);
    VArray<Integer> codes(1, nPoints, 1, kMax);
    float colourMax = -9999999;
    for (Long p = 1; p <= nPoints; ++p)
        for (Long k = 1; k <= kMax; ++k) {
            const float v = cube(p, k, 1);
            if (v > kNoVal) {
                grid(p, k) = v;
                codes(p, k) = 1;
                colourMax = MaxS(colourMax, v);
            }
        }

    Hourglass busy;
    // The key takes its top from the variable's high value, and it is skipped unless that value is
    // positive.
    Vsect.ColorBarMax = rec.high;
    PlotTransform t;
    // With x0 0 and dx 1, each point spans one unit, which matches the window's x range of 0 to
    // nVsectPoints.
    const Long frame = DrawVsectFrame(pic, t, grid, codes, colourMax, nPoints, kMax, 0, 0, 1,
                                      static_cast<float>(Vsect.VsectLengthKm));
    pic.Refresh();

    // Contours need the section's scale: none when the picture could not be scaled.
    if (Vsect.ifDrawContour > 0 && frame == 0) {
        pic.setDrawWidth(lineWidth(Vsect.ConLinThk));
        pic.setFontBold(true);
        ContourPicture canvas(pic);
        const ContourField field{grid,    codes, Data.vCoordV, 0, 0, 1, 1.0 / Vsect.VsectBottom, 1,
                                 nPoints, 1,     kMax};
        ContourGrid(canvas, t, field, rec.step, rec.high, rec.low, Vsect.ConLinCol);
        // Puts the pen width and bold back for later drawing.
        pic.setDrawWidth(1);
        pic.setFontBold(false);
    }
    DrawVsectColorBar(bar, barText);
}

Long DrawVsectFrame(Picture& pic, PlotTransform& t, const VArray<float>& grid,
                    const VArray<Integer>& codes, float colourMax, Long nPoints, Long nLevels,
                    float x0, float y0, float dx, float lengthKm) {
    // Lets pending events run before the picture's size is read.
    ui().DoEvents();
    const Long height = CLng(pic.ScaleHeight() - kVsectStripHeight);
    Long width = CLng(pic.ScaleWidth());
    // When the distance axis is on, the width is cut by the width of the text "-2000".
    if (Vsect.ifDrawHorizontalAxis == 1) width = CLng(width - pic.TextWidth("-2000"));
    const PlotWindow window{0, static_cast<double>(Vsect.nVsectPoints), -Vsect.VsectBottom, 0};
    if (xycordCartesian(t, window, width, height) != 0) return -1;
    const VArray<double>& vCoord = Data.vCoordV;

    // The value of level k colours the band down to level k + 1.
    if (colourMax != 0) {
        Long color = 0;
        for (Long k = 1; k <= nLevels - 1; ++k)
            for (Long p = 1; p <= nPoints; ++p) {
                if (codes(p, k) == 0) continue;
                const float left = static_cast<float>(p - 1) * dx + x0;
                float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
                xy_scale(t, left, static_cast<float>(-vCoord(k)), X1, Y1);
                xy_scale(t, left + dx, static_cast<float>(-vCoord(k + 1)), X2, Y2);
                VsectColor(MinS(grid(p, k) / colourMax, 1), color);
                pic.Line(X1, Y1, X2, Y2, color, LineFlag::BF);
            }
    }

    const float right = static_cast<float>(nPoints) * dx + x0;
    float Ax = 0, Ay = 0, Bx = 0, By = 0;
    xy_scale(t, x0, static_cast<float>(-vCoord(1)), Ax, Ay);
    xy_scale(t, right, static_cast<float>(-vCoord(nLevels)), Bx, By);
    // W and H span the whole section in picture units. Example: W 960 over 480 km gives 2 units
    // per km on the distance axis.
    const auto W = static_cast<float>(CLng(Bx - Ax));
    const auto H = static_cast<float>(CLng(By - Ay));
    float Cx = 0, Cy = 0;
    xy_scale(t, right, y0, Cx, Cy);
    // The depth scale divides by the deepest level, so a depth of 0 drops the axis.
    const bool depthAxis = Vsect.ifDrawVerticalAxis == 1 && vCoord(nLevels) != 0;
    // The distance labels end a blank short of the depth labels, whose last one lies beside
    // them.
    float labelsEnd = pic.ScaleWidth();
    if (depthAxis) {
        BoldFont bold(pic);
        labelsEnd = VsectDepthLabelsLeft(pic, Cx) - pic.TextWidth(" ");
    }
    if (Vsect.ifDrawHorizontalAxis == 1 && lengthKm != 0)
        DrawVsectDistanceAxis(pic, Ax, By, W / lengthKm, lengthKm, 0, labelsEnd);
    if (depthAxis)
        DrawVsectDepthAxis(pic, Cx, Cy, H / static_cast<float>(vCoord(nLevels)), Vsect.VsectBottom,
                           0);
    return 0;
}

// Depth labels start half a "0" width plus a third of a "1" width right of the axis.
float VsectDepthLabelsLeft(const Picture& pic, float X) {
    return X + pic.TextWidth("0") / 2 + pic.TextWidth("1") / 3;
}

void DrawVsectDepthAxis(Picture& pic, float X, float Y, float scale, float maxDepth, float start) {
    BoldFont bold(pic);
    const float xt = X + pic.TextWidth("0") / 2;
    eachTick(NiceStep(maxDepth), maxDepth, [&](Long n, float d) {
        const float y = (d - start) * scale + Y;
        pic.Line(X, y, xt, y);
        pic.setCurrentX(VsectDepthLabelsLeft(pic, X));
        // Raises the text by a third of a line so it sits about level with the tick.
        pic.setCurrentY(y - pic.TextHeight("A") / 3);
        std::string label = CStr(d);
        if (n == 0) label.append(" m");
        pic.Print(label);
    });
}

void DrawVsectDistanceAxis(Picture& pic, float X, float Y, float scale, float length, float start,
                           float right) {
    BoldFont bold(pic);
    const float yt = Y + pic.TextHeight("A") / 2;
    const float step = DistanceTickStep(
        length, length * scale, [&](const std::string& text) { return pic.TextWidth(text); },
        [](float d) { return CStr(d); });
    std::vector<std::string> texts;
    std::vector<AxisLabel> labels;
    eachTick(step, length, [&](Long n, float d) {
        const float x = (d - start) * scale + X;
        pic.Line(x, Y, x, yt);
        const std::string value = CStr(d);
        const float valueWidth = pic.TextWidth(value);
        texts.push_back(n == 0 ? value + " km" : value);
        // Each number is centred on its tick. The first label's width also includes " km", so
        // PrintAxisLabels sees its full extent up to the right bound.
        labels.push_back({x - valueWidth / 2, n == 0 ? pic.TextWidth(texts.back()) : valueWidth});
    });
    PrintAxisLabels(pic, std::move(labels), texts, yt, right);
}

void DrawVsectColorBar(Picture& bar, const BarTextSink& barText) {
    // A max that is not positive, NaN included, leaves the bar exactly as it was.
    if (!(Vsect.ColorBarMax > 0)) return;
    const auto W = static_cast<float>(CLng(bar.ScaleWidth()));
    const auto H = static_cast<float>(CLng(bar.ScaleHeight()));
    bar.setForeColor(QBColor(0));
    bar.Cls();
    if (barText) barText(Str(Vsect.ColorBarMax));
    const float cellW = W / 33;
    // Schemes whose code ends in 0 fill solid. Otherwise cells up to 0.8 are hollow outlines,
    // cells above 0.8 get upward hatching, and cells above 0.9 are cross-hatched.
    const bool solid = Vsect.ColorCode % 10 == 0;
    Long color = 0;
    for (Long i = 1; i <= kBarSteps; ++i) {
        const float x1 = cellW * static_cast<float>(i);
        const float x2 = x1 + cellW;
        const float f = static_cast<float>(i) / kBarSteps;
        VsectColor(f, color);
        if (solid) {
            bar.setFillStyle(kFillSolid);
            bar.Line(x1, H / 2, x2, H, color, LineFlag::BF);
        } else if (f <= 0.8f) {
            bar.setFillStyle(kFillTransparent);
            bar.Line(x1, H / 2, x2, H, color, LineFlag::BF);
        } else {
            bar.setFillColor(color);
            if (f > 0.9f) {
                bar.setFillStyle(kFillDownwardDiagonal);
                bar.Line(x1, H / 2, x2, H, color, LineFlag::B);
            }
            bar.setFillStyle(kFillUpwardDiagonal);
            bar.Line(x1, H / 2, x2, H, color, LineFlag::B);
        }

        const float value = Vsect.ColorBarMax * f;
        std::string label;
        // The last cell shows its value as a whole number followed by ">". Cells 1, 4, 7 and so on
        // up to 28 carry a label, with one decimal when the value is below 1.
        if (i == kBarSteps)
            label = Format(value, "###0.").append(">");
        else if (i % 3 == 1)
            label = Format(value, value >= 1 ? "###0." : "###0.0");
        if (label.empty()) continue;
        // Labels start half a cell left of their cell.
        bar.setCurrentX(x1 - cellW / 2);
        bar.setCurrentY(0);
        bar.Print(label);
    }
}
