#include "tyxsection/SectionDrawing.h"
#include "common/Contour.h"
#include "common/SectionGeometry.h"
#include "common/TextFit.h"
#include "common/Ui.h"
#include "gui/ContourPicture.h"
#include "gui/Picture.h"
#include "runtime/Convert.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "tyxsection/ColorKey.h"
#include "tyxsection/TyxPlot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Long kBlack = 0;

// What one drawing draws, taken from the state when it starts.
struct SectionView : DrawingBasis {
    SectionCells section;
    VArray<float> lonGrid, latGrid;
    Long nCells = 0;
    ModColorState colour;
    Long showLegend = 0;
    Long contourFlag = 0, contourColor = 0, contourWidth = 1;
    // The valid values (code 1) and the cells without one (code 0).
    VArray<float> cellValue;
    VArray<Integer> cellCode;
};

SectionView viewOf(TyxModel& m) {
    TyxMainState& main = m.main;
    SectionView v;
    static_cast<DrawingBasis&>(v) = DrawingBasisOf(main);
    const DrawAbleItemRec& item = main.items.DrawAbleItem(main.SectDataItem);
    v.section = main.section;
    v.lonGrid = main.geo.LonGrid;
    v.latGrid = main.geo.LatGrid;
    v.nCells = main.SectData.UBound(1);
    v.showLegend = main.ShowLegend;
    if (m.contour.ContourWidth < 1) m.contour.ContourWidth = 1;
    v.contourFlag = m.contour.ContourFlag;
    v.contourColor = m.contour.ContourColor;
    v.contourWidth = m.contour.ContourWidth;
    // The ramp spans the item's display range.
    m.colour.RampRange = item.high - item.low;
    m.colour.RampLow = item.low;
    v.colour = m.colour;
    v.cellValue.ReDim(1, v.nCells, 1, v.nv);
    v.cellCode.ReDim(1, v.nCells, 1, v.nv);
    for (Long i = 1; i <= v.nCells; ++i)
        for (Long k = 1; k <= v.nv; ++k) {
            const float value = main.SectData(i, k);
            if (value > kNoVal) {
                v.cellValue(i, k) = value;
                v.cellCode(i, k) = 1;
            }
        }
    return v;
}

// A number as its Str form without the leading blank: "0", ".5", "-2".
std::string plainNumber(float x) {
    return LTrim(Str(x));
}

// The text of a longitude (E/W) or latitude (N/S): whole degrees without decimals.
std::string degreesText(double value, bool longitude) {
    const double a = std::fabs(value);
    const std::string number =
        std::fabs(value - Fix(value)) < 0.0001 ? Format(a, "#0") : Format(a, "#0.00");
    if (longitude) return number + (value >= 0 ? "E" : "W");
    return number + (value >= 0 ? "N" : "S");
}

// The right edge of the room that texts below the plot have between heights top and bottom: the
// legend's left edge half a blank off where the legend draws at those heights, else the
// picture's.
float roomRight(Picture& pic, const LegendLayout& legend, float top, float bottom) {
    const float W = pic.ScaleWidth();
    const float left = LegendLeftWithin(legend, top, bottom, W);
    return left < W ? left - pic.TextWidth(" ") / 2 : W;
}

// Prints text at (x, y) in the picture's font at size points; the picture keeps its size.
void PrintAtSize(Picture& pic, float x, float y, const std::string& text, float size) {
    SizedFont sized(pic, size);
    PrintAt(pic, x, y, text);
}

// What width a text takes at a font size on pic.
SizedTextWidth widthOn(const Picture& pic) {
    return [&pic](const std::string& text, float size) { return pic.TextWidthAt(text, size); };
}

// The ticks below the plot: where each stands, and its label centred on it (the first of a
// distance axis by its number alone).
struct AxisTicks {
    std::vector<float> X;
    std::vector<AxisLabel> labels;
    std::vector<std::string> texts;
    void add(float x, std::string text, float centredWidth, float width) {
        X.push_back(x);
        labels.push_back({x - centredWidth / 2, width});
        texts.push_back(std::move(text));
    }
};

// The title of a longitude or latitude axis: its full form, or shorter ones where it has no
// room, the last the row's or column's own coordinate alone.
std::vector<std::string> axisTitleForms(bool alongLat, const std::string& along) {
    if (alongLat)
        return {"Longitude (deg) Along Constant Latitude= " + along,
                "Longitude Along Latitude= " + along, "Latitude= " + along, along};
    return {"Latitude (deg) Along Constant Longitude= " + along,
            "Latitude Along Longitude= " + along, "Longitude= " + along, along};
}

// The ticks of a longitude (kind 1) or latitude (kind 2) axis, as many as their labels have
// room for, at X from x0 over width. A row runs over the longitudes of its cells along the path,
// on across the seam and round the earth as far as it was drawn. Each tick is labelled by its
// longitude in the grid's labelling turn (on a grid of 20.5..379.5, 360 reads 0E, 370 10E and
// 400 40E; on one from -180, 180 reads 180W).
AxisTicks DegreeTicks(Picture& pic, const SectionView& v, float x0, float width) {
    const SectionCells& s = v.section;
    const bool alongLat = s.SectionKind == 1;
    const SectCellRec first = s.SectCell(1), last = s.SectCell(s.nSectCell);
    const double a = alongLat ? LonAlongPath(v.lonGrid, first) : v.latGrid(first.j);
    const double b = alongLat ? LonAlongPath(v.lonGrid, last) : v.latGrid(last.j);
    auto shown = [&](double t) { return alongLat ? LonInLabelTurn(v.lonGrid, t) : t; };
    Long fit = CLng(width / pic.TextWidth(" 100.25E "));
    if (fit < 1) fit = 1;
    AxisTicks ticks;
    if (!(b > a)) return ticks;
    // Whole degrees while the labels that fit allow them, else a fraction of a degree.
    double step = Int((b - a) / fit);
    double start = Int(a);
    if (step == 0) {
        step = FractionalTickStep((b - a) / fit);
        start = Int(a / step) * step;
    }
    const double scale = width / (b - a);
    for (Long q = 0; static_cast<Long>(ticks.X.size()) < kMaxTicks && q <= kMaxTicks + 1; ++q) {
        const double t = start + q * step;
        if (t > b) break;
        if (t < a) continue;
        std::string label = degreesText(shown(t), alongLat);
        const float w = pic.TextWidth(label);
        ticks.add(static_cast<float>((t - a) * scale + x0), std::move(label), w, w);
    }
    return ticks;
}

// The ticks of a distance axis of length km at X from x0 over width, the first with " km".
AxisTicks DistanceTicks(Picture& pic, float x0, float width, double length) {
    const float step = DistanceTickStep(
        static_cast<float>(length), width,
        [&](const std::string& text) { return pic.TextWidth(text); }, plainNumber);
    const bool scaled = length > 0 && std::isfinite(length);
    AxisTicks ticks;
    for (Long n = 0; n < kMaxTicks; ++n) {
        const float d = static_cast<float>(n) * step;
        if (d > length || (n > 0 && !(step > 0))) break;
        const float X = scaled ? static_cast<float>(d * (width / length) + x0) : x0;
        std::string text = plainNumber(d);
        const float numberWidth = pic.TextWidth(text);
        if (n == 0) text += " km";
        const float textWidth = n == 0 ? pic.TextWidth(text) : numberWidth;
        ticks.add(X, std::move(text), numberWidth, textWidth);
    }
    return ticks;
}

// The title below a longitude or latitude axis, its top at y, centred on the plot (x0, width)
// where it has room beside the legend; else moved in, in a smaller font or a shorter form.
void DrawAxisTitle(Picture& pic, const SectionView& v, float x0, float width, float y,
                   const LegendLayout& legend) {
    const SectionCells& s = v.section;
    const bool alongLat = s.SectionKind == 1;
    // The row's latitude or the column's longitude, in the grid's labelling turn: that of the
    // first cell.
    const SectCellRec first = s.SectCell(1);
    const double along =
        alongLat ? v.latGrid(first.j) : LonInLabelTurn(v.lonGrid, v.lonGrid(first.i));
    const float right = roomRight(pic, legend, y, y + pic.TextHeight("A"));
    const FittedText title = FitText(axisTitleForms(alongLat, degreesText(along, !alongLat)), right,
                                     pic.FontSize(), widthOn(pic));
    const float left = KeptWithin(x0 + width / 2 - title.width / 2, title.width, 0, right);
    PrintAtSize(pic, left, y, title.text, title.size);
}

// The axis below the plot: distance in km for a general path, longitude or latitude for a
// section along a row or a column. (x0, y0) is the plot's lower left corner and width its width.
void DrawSectionXAxis(Picture& pic, const SectionView& v, float x0, float y0, float width,
                      double length, const LegendLayout& legend) {
    const SectionCells& s = v.section;
    if (s.SectionKind < 0 || s.SectionKind > 2) return;
    pic.setFontBold(true);
    const float line = pic.TextHeight("A");
    const float yl = y0 + line / 2;
    // The labels kept within the picture and clear of the legend.
    AxisTicks ticks =
        s.SectionKind == 0 ? DistanceTicks(pic, x0, width, length) : DegreeTicks(pic, v, x0, width);
    for (float X : ticks.X)
        pic.Line(X, y0, X, yl);
    PrintAxisLabels(pic, std::move(ticks.labels), ticks.texts, yl,
                    roomRight(pic, legend, yl, yl + line));
    if (s.SectionKind > 0) DrawAxisTitle(pic, v, x0, width, yl + 1.5f * line, legend);
    pic.setFontBold(false);
}

// A tick of the depth axis: its depth and its label.
struct DepthTick {
    float depth = 0;
    std::string label;
};

// The next smaller tick step after step among 1, 2 and 5 times a power of ten.
float SmallerStep(float step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-6));
    const double mantissa = step / power;
    return static_cast<float>(mantissa > 4.5 ? 2 * power : mantissa > 1.5 ? power : power / 2);
}

// The ticks of a depth axis from depth top down to maxDepth: the multiples of the step within
// it, the first labelled with the levels' unit. Where the step would mark fewer than three of
// them (a sigma axis from 0 to 1, pressure in Pa) the next smaller steps are taken until three
// fit.
std::vector<DepthTick> DepthTicks(float top, float maxDepth, const std::string& units) {
    const auto firstOf = [&](float step) { return step > 0 ? std::ceil(top / step) * step : top; };
    float step = NiceStep(maxDepth - top);
    for (int smaller = 0;
         smaller < 6 && step > 0 && std::isfinite(step) && firstOf(step) + 2 * step > maxDepth;
         ++smaller)
        step = SmallerStep(step);
    const float first = firstOf(step);
    std::vector<DepthTick> ticks;
    for (Long n = 0; n < kMaxTicks; ++n) {
        const float d = first + static_cast<float>(n) * step;
        if (d > maxDepth || (n > 0 && !(step > 0))) break;
        std::string label = plainNumber(d);
        if (n == 0 && !units.empty()) label += " " + units;
        ticks.push_back({d, std::move(label)});
    }
    return ticks;
}

// The room a depth axis on the left takes beside the plot: its widest label (bold, as drawn)
// and its tick, with a blank to spare.
float DepthAxisRoom(Picture& pic, const std::vector<DepthTick>& ticks) {
    pic.setFontBold(true);
    float widest = 0;
    for (const DepthTick& t : ticks)
        widest = std::max(widest, pic.TextWidth(t.label));
    const float room = widest + pic.TextWidth("0") / 2 + pic.TextWidth(" ");
    pic.setFontBold(false);
    return room;
}

// The depth axis from the plot's upper left corner (x0, y0) down, scale picture units per
// depth unit, the plot's top at depth top; its labels go outside the plot, on the left when it
// lies in the left half.
void DrawSectionDepthAxis(Picture& pic, float x0, float y0, float scale, float top,
                          const std::vector<DepthTick>& ticks) {
    const float side = pic.ScaleWidth() / 2 > x0 ? -1.0f : 1.0f;
    pic.setFontBold(true);
    const float xt = x0 + side * pic.TextWidth("0") / 2;
    for (const DepthTick& tick : ticks) {
        const float Y = (tick.depth - top) * scale + y0;
        pic.Line(x0, Y, xt, Y);
        PrintAt(pic, xt + side * pic.TextWidth(tick.label), Y - pic.TextHeight("A") / 2,
                tick.label);
    }
    pic.setFontBold(false);
}

// The depth at the top of the plot: the surface, or the highest level when one lies above it;
// the highest level for an axis that spans its levels alone.
float PlotTop(const SectionView& v) {
    if (v.nv < 1) return 0.0f;
    const float first = static_cast<float>(v.vCoord(1));
    return v.levelsOwnRange ? first : std::min(0.0f, first);
}

// The lower edge of level k's band: the next level, and below the last one as far again as
// the layer above it (down from the top for a single level), so that the deepest level that
// holds values is seen too.
float BandBottom(const SectionView& v, Long k, float top) {
    if (k < v.nv) return static_cast<float>(v.vCoord(k + 1));
    const float last = static_cast<float>(v.vCoord(v.nv));
    const float above = v.nv >= 2 ? static_cast<float>(v.vCoord(v.nv - 1)) : top;
    return last + (last - above);
}

// The legend in the strip right of the plot, from the plot's top down to the bottom margin;
// none when the drawing shows none.
LegendLayout LegendOf(Picture& pic, const SectionView& v, const PlotMargins& margins) {
    if (v.showLegend != 1) return {};
    const float x = pic.ScaleWidth() - 2 * margins.MarginRight, y = margins.MarginTop;
    const float w = 2 * margins.MarginRight;
    const float h = pic.ScaleHeight() - margins.MarginTop - margins.MarginBottom;
    if (v.colour.UseColorKeyFlag < 0) return KeyLegendLayout(pic, v.colour.ColorKey, x, y, w, h);
    return RampLegendLayout(pic, v.colour, x, y, w, h);
}

// What DrawSectionPanel made.
enum class Panel { Plotted, NoDepth, NoRoom };

// The plot of the section in picSection: its frame of margins, the transform, the cells and
// both axes. No plot for levels without a span (NoDepth), nor in a picture too small to hold
// one inside its margins (NoRoom); nothing but the margins is then set, and nobody is told.
Panel DrawSectionPanel(Picture& pic, const SectionView& v, PlotMargins& margins, PlotTransform& t,
                       LegendLayout& legend) {
    ui().DoEvents();
    const float line = pic.TextHeight("A");
    margins.MarginTop = 3 * line;
    margins.MarginBottom = (v.section.SectionKind > 0 ? 3 : 2) * line;
    margins.MarginRight = pic.TextWidth(" -2000 ");
    legend = LegendOf(pic, v, margins);
    // A section whose levels span no depth has no plot: the frame round it is drawn alone.
    const float top = PlotTop(v);
    const float bottom = v.nv >= 1 ? BandBottom(v, v.nv, top) : v.maxDepth;
    if (!(bottom > top) || !std::isfinite(bottom - top)) {
        margins.MarginLeft = pic.TextWidth("  -2000 ");
        return Panel::NoDepth;
    }
    // The depth labels end at the plot's left edge: the margin holds the widest of them.
    const std::vector<DepthTick> ticks = DepthTicks(top, bottom, v.levelUnits);
    margins.MarginLeft = std::max(pic.TextWidth("  -2000 "), DepthAxisRoom(pic, ticks));

    const Long ph = CLng(pic.ScaleHeight() - margins.MarginTop - margins.MarginBottom);
    const Long pw = CLng(pic.ScaleWidth() - margins.MarginLeft - margins.MarginRight);
    // A picture smaller than its margins has no room for the plot.
    if (pw <= CLng(margins.MarginLeft) || ph <= CLng(margins.MarginBottom)) return Panel::NoRoom;
    t.PicHeight = margins.MarginTop + static_cast<float>(ph);
    const PlotWindow window{0, static_cast<double>(v.nCells), -static_cast<double>(bottom),
                            -static_cast<double>(top)};
    if (Cartesian(t, window, pw, ph, CLng(margins.MarginLeft), CLng(margins.MarginBottom)) < 0)
        return Panel::NoDepth;

    // The value of level k colours the band down to level k + 1 (the last level's band as
    // thick as the layer above it); the levels run top down.
    for (Long k = 1; k <= v.nv; ++k)
        for (Long i = 1; i <= v.nCells; ++i) {
            if (v.cellCode(i, k) == 0) continue;
            float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
            xy_scale(t, static_cast<float>(i - 1), static_cast<float>(-v.vCoord(k)), X1, Y1);
            xy_scale(t, static_cast<float>(i), -BandBottom(v, k, top), X2, Y2);
            pic.Line(X1, Y1, X2, Y2, CellColor(v.colour, v.cellValue(i, k)), LineFlag::BF);
        }

    float xl = 0, yt = 0, xr = 0, yb = 0;
    xy_scale(t, static_cast<float>(window.xmin), static_cast<float>(window.ymax), xl, yt);
    xy_scale(t, static_cast<float>(window.xmax), static_cast<float>(window.ymin), xr, yb);
    DrawSectionXAxis(pic, v, xl, yb, xr - xl, v.section.SectLength, legend);
    DrawSectionDepthAxis(pic, xl, yt, (yb - yt) / (bottom - top), top, ticks);
    return Panel::Plotted;
}

} // namespace

DrawingBasis DrawingBasisOf(const TyxMainState& main) {
    DrawingBasis v;
    v.vCoord = main.geo.vCoord;
    v.nv = main.SectData.UBound(2);
    v.maxDepth = main.MaxDepth;
    v.levelUnits = main.geo.levelUnits;
    v.levelsOwnRange = main.geo.levelsOwnRange;
    const DrawAbleItemRec& item = main.items.DrawAbleItem(main.SectDataItem);
    v.high = item.high;
    v.low = item.low;
    v.step = item.step;
    for (Long n = 1; n <= 4 && n <= main.nTitles; ++n)
        v.titles[n] = main.Titles(n);
    v.showDateTime = main.ShowDateTime;
    return v;
}

void PrintAt(Picture& pic, float x, float y, const std::string& text) {
    pic.setCurrentX(x);
    pic.setCurrentY(y);
    pic.Print(text);
}

namespace {

// The first header line: the date from the left on date, the dataset at the right of sect a
// blank short of its edge, a blank apart. Where both do not fit whole, the dataset goes without
// "Data Set: " and then the date without "Date/Time: ", each in a smaller font as well.
void DrawDateAndDataSet(Picture& date, Picture& sect, const std::string (&titles)[5]) {
    const float W = sect.ScaleWidth();
    const float lead = date.TextWidth("A");
    const float blank = sect.TextWidth(" ");
    const std::vector<std::string> dateForms = {"Date/Time: " + titles[2], titles[2]};
    const std::vector<std::string> dataForms = {"Data Set: " + titles[1], titles[1]};
    FittedText when, data;
    for (std::size_t first = 0; first < dateForms.size(); ++first) {
        when = FitText({dateForms.begin() + static_cast<std::ptrdiff_t>(first), dateForms.end()},
                       W - lead - blank, date.FontSize(), widthOn(date));
        const float room = W - blank - (lead + when.width + blank);
        data = FitText(dataForms, room, sect.FontSize(), widthOn(sect));
        if (data.text == dataForms[0] || data.text == dataForms[1]) break;
    }
    PrintAtSize(date, lead, date.TextHeight("A") / 2, when.text, when.size);
    if (!data.text.empty())
        PrintAtSize(sect, W - sect.TextWidthAt(" " + data.text, data.size),
                    sect.TextHeight("A") / 2, data.text, data.size);
}

// A text centred on sect's width with its top at y, a blank off either edge at the least.
void PrintCentred(Picture& sect, float y, const std::string& text) {
    const float W = sect.ScaleWidth();
    const FittedText t =
        FitText({text}, W - 2 * sect.TextWidth(" "), sect.FontSize(), widthOn(sect));
    PrintAtSize(sect, W / 2 - t.width / 2, y, t.text, t.size);
}

} // namespace

void DrawHeaderLines(Picture& date, Picture& sect, const std::string (&titles)[5],
                     bool wholeFontSize) {
    date.Cls();
    date.setFontBold(true);
    DrawDateAndDataSet(date, sect, titles);
    const float line = sect.TextHeight("A");
    PrintCentred(sect, line / 2 + line, titles[3]);

    const float size = wholeFontSize ? static_cast<float>(CLng(sect.FontSize())) : sect.FontSize();
    sect.setFontSize(size * 1.5f);
    sect.setFontUnderline(true);
    PrintCentred(sect, sect.ScaleHeight() - 1.5f * sect.TextHeight("A"), titles[4]);
    sect.setFontSize(size);
    sect.setFontItalic(false);
    sect.setFontUnderline(false);
    if (!wholeFontSize) sect.setFontBold(false);
}

void DrawVSection(TyxModel& m, TyxPictures& p) {
    TyxMainState& main = m.main;
    if (!main.SectData.IsAllocated()) return;
    const Long dataset = main.DatasetNumber;
    SectionView v = viewOf(m);
    main.ShowXAxis = 1;
    main.ShowDepthAxis = 1;

    // A drawing starts in black, whatever the one before left.
    p.picSection.setForeColor(kBlack);
    p.picDateTime.setForeColor(kBlack);
    p.picSection.Cls();
    if (v.showDateTime != 0)
        DrawHeaderLines(p.picDateTime, p.picSection, v.titles, false);
    else
        p.picDateTime.Cls();

    Hourglass hourglass;
    PlotMargins margins;
    PlotTransform t;
    LegendLayout legend;
    const Panel panel = DrawSectionPanel(p.picSection, v, margins, t, legend);
    const bool plotted = panel == Panel::Plotted;

    // A picture too small for the plot has no room for its legend either.
    if (panel != Panel::NoRoom) DrawLegend(p.picSection, legend);

    p.picContours.Cls();
    if (v.contourFlag > 0 && plotted) {
        Picture& c = p.picContours;
        c.setDrawWidth(v.contourWidth);
        c.setFontBold(true);
        ContourPicture canvas(c);
        const ContourField field{
            v.cellValue, v.cellCode, v.vCoord, 0,   0, 1, 1 / static_cast<double>(v.maxDepth),
            1,           v.nCells,   1,        v.nv};
        float step = v.step;
        ContourGrid(canvas, t, field, step, v.high, v.low, v.contourColor,
                    [](Long, float) { ui().DoEvents(); });
        c.setDrawWidth(1);
        c.setFontBold(false);
        // The step the tracer chose stays with the item, unless another dataset came in
        // meanwhile.
        if (main.DatasetNumber == dataset && main.SectDataItem >= 1 &&
            main.SectDataItem <= main.items.NumDrawAbleItems)
            main.items.DrawAbleItem(main.SectDataItem).step = step;
    }

    Picture& view = p.Picture1;
    view.Cls();
    for (const Picture* layer : {&p.picDateTime, &p.picSection, &p.picContours})
        BitBlt(view, 0, 0, view.width(), view.height(), *layer, 0, 0, kSrcAnd);
    view.Refresh();
}
