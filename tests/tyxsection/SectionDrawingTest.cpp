// The drawings on the control's state: the section's contour lines, the colours of cells and
// legends, and the frames of sections that cannot be plotted; the profiles' curves, colours
// and axes.
#include "tyxsection/SectionDrawing.h"
#include "TyxFixture.h"
#include "common/SectionGeometry.h"
#include "gui/Picture.h"
#include "runtime/Color.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedUi.h"
#include "tyxsection/ColorKey.h"
#include "tyxsection/ProfileDrawing.h"
#include "tyxsection/TyxMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The control's four pictures, recording.
struct Pictures {
    Picture view{640, 480}, date{640, 480}, sect{640, 480}, cont{640, 480};
    Pictures() {
        testApp();
        for (Picture* p : {&view, &date, &sect, &cont})
            p->setRecording(true);
    }
    TyxPictures refs() { return TyxPictures{view, date, sect, cont}; }
    void clear() {
        for (Picture* p : {&view, &date, &sect, &cont})
            p->clearRecords();
    }
};

std::vector<DrawRecord> kindOf(const Picture& p, DrawKind kind) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : p.records())
        if (r.kind == kind) out.push_back(r);
    return out;
}

// A model with the dataset at path open and a section from one point (lon, lat) to another.
void openSection(TyxModel& m, const std::string& path, std::pair<float, float> from,
                 std::pair<float, float> to) {
    ASSERT_EQ(OpenDataset(m, path), 1) << m.ErrorMessage;
    NewSection(m);
    AddSection(m, from.first, from.second);
    AddSection(m, to.first, to.second);
    ASSERT_EQ(EndSection(m), 1) << m.ErrorMessage;
}

// A model with the grid file open and a section along latitude -10.
void openRow(TyxModel& m, const TempDir& dir) {
    openSection(m, writeGridFile(dir, "grid.nc"), {123, -9}, {102, -9});
}

} // namespace

TEST(DrawVSection, ContourLinesInTheirColourAndWidth) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    openRow(m, dir);
    m.contour.ContourFlag = 1;
    m.contour.ContourColor = 0x0000FF;
    m.contour.ContourWidth = 0; // raised to 1
    Pictures p;
    TyxPictures refs = p.refs();
    ASSERT_TRUE(DrawCurrent(m, refs).IsEmpty()) << m.ErrorMessage;
    EXPECT_EQ(m.contour.ContourWidth, 1);

    // Values 0 to 302 along the row; the item's step of 60 gives levels 60 to 300.
    EXPECT_FLOAT_EQ(m.main.items.DrawAbleItem(1).step, 60);
    const std::vector<DrawRecord> lines = kindOf(p.cont, DrawKind::Line);
    ASSERT_FALSE(lines.empty());
    for (const DrawRecord& l : lines) {
        EXPECT_EQ(l.color, 0x0000FF);
        EXPECT_EQ(l.drawWidth, 1);
    }
    // Events run once before the plot and once after each line.
    EXPECT_GE(ui.doEventsCount, 2);
    EXPECT_EQ(p.cont.ForeColor(), 0);
    EXPECT_EQ(p.cont.DrawWidth(), 1);
    EXPECT_FALSE(p.cont.FontBold());

    // Contour pixels reach the visible picture through the AND of the layers: over the cells
    // (every level's band is coloured) each shows the red part of the cell beneath it.
    int red = 0;
    for (int y = 0; y < p.view.height(); ++y)
        for (int x = 0; x < p.view.width(); ++x) {
            if (p.cont.pixel(x, y) != 0x0000FF) continue;
            ++red;
            EXPECT_EQ(p.view.pixel(x, y), p.sect.pixel(x, y) & p.date.pixel(x, y) & 0x0000FF)
                << x << " " << y;
        }
    EXPECT_GT(red, 0);

    // Without contours the layer is only cleared.
    m.contour.ContourFlag = 0;
    p.clear();
    DrawHeld(m, refs);
    ASSERT_EQ(p.cont.records().size(), 1u);
    EXPECT_EQ(p.cont.records()[0].kind, DrawKind::Cls);
}

TEST(DrawVSection, EachDrawingStartsInBlack) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    openRow(m, dir);
    Pictures p;
    p.sect.setForeColor(QBColor(11));
    TyxPictures refs = p.refs();
    ASSERT_TRUE(DrawCurrent(m, refs).IsEmpty()) << m.ErrorMessage;
    const std::vector<DrawRecord> axes = kindOf(p.sect, DrawKind::Line);
    ASSERT_FALSE(axes.empty());
    for (const DrawRecord& l : axes)
        EXPECT_EQ(l.color, 0);
}

TEST(DrawVSection, LevelsWithoutDepthDrawTheFrameOnly) {
    TempDir dir;
    InstalledScriptedUi ui;
    const std::string path = cdlFile(dir, "flat.nc", R"(netcdf flat {
dimensions: time = 1 ; depth = 2 ; lat = 2 ; lon = 3 ;
variables:
  double time(time) ; time:units = "days since 2000-01-01" ;
  float depth(depth) ;
  float lat(lat) ; lat:units = "degrees_north" ;
  float lon(lon) ; lon:units = "degrees_east" ;
  float temp(time, depth, lat, lon) ;
data:
  time = 0 ; depth = 0, 0 ; lat = 0, 1 ; lon = 0, 1, 2 ;
  temp = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 ;
}
)");
    TyxModel m;
    openSection(m, path, {0.2f, 0.5f}, {2.8f, 0.5f});
    m.contour.ContourFlag = 1;
    Pictures p;
    TyxPictures refs = p.refs();
    ASSERT_TRUE(DrawCurrent(m, refs).IsEmpty()) << m.ErrorMessage;
    // Header and legend, no cells, no axes, no contours, and no box about the scale.
    EXPECT_EQ(kindOf(p.sect, DrawKind::FilledBox).size(), 50u);
    EXPECT_TRUE(kindOf(p.sect, DrawKind::Line).empty());
    EXPECT_TRUE(kindOf(p.cont, DrawKind::Line).empty());
    EXPECT_EQ(kindOf(p.view, DrawKind::BitBlt).size(), 3u);
    EXPECT_TRUE(ui.boxes.empty());
}

namespace {

// The curves of a profile drawing: its lines of width 2, in drawing order.
std::vector<DrawRecord> curveLines(const Picture& p) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : kindOf(p, DrawKind::Line))
        if (r.drawWidth == 2) out.push_back(r);
    return out;
}

std::vector<std::string> textsOf(const Picture& p) {
    std::vector<std::string> out;
    for (const DrawRecord& r : kindOf(p, DrawKind::Print))
        out.push_back(r.text);
    return out;
}

} // namespace

TEST(DrawProfiles, OneGraphCyclesThroughTheColoursThatShowOnWhite) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    ASSERT_EQ(OpenDataset(m, writeGridFile(dir, "grid.nc")), 1) << m.ErrorMessage;
    // Eight points zigzagging over the grid, each in a cell of its own.
    NewSection(m);
    for (const auto& [lon, lat] : std::initializer_list<std::pair<float, float>>{
             {102, -9}, {112, -9}, {122, -9}, {122, -4}, {112, -4}, {102, -4}, {102, 1}, {112, 1}})
        AddSection(m, lon, lat);
    ASSERT_EQ(EndSection(m), 1) << m.ErrorMessage;
    m.main.ViewStyle = 1;
    m.main.SingleGraph = 1;
    Pictures p;
    p.sect.setForeColor(QBColor(12));
    TyxPictures refs = p.refs();
    ASSERT_TRUE(DrawCurrent(m, refs).IsEmpty()) << m.ErrorMessage;

    // One panel; each point's label and its curve of three lines in the same colour.
    EXPECT_EQ(kindOf(p.sect, DrawKind::Box).size(), 1u);
    const std::vector<DrawRecord> curves = curveLines(p.sect);
    ASSERT_EQ(curves.size(), 8u * 3u);
    const std::vector<Long> colours = {9, 10, 11, 12, 13, 14, 9, 10};
    std::vector<DrawRecord> labels;
    for (const DrawRecord& r : kindOf(p.sect, DrawKind::Print))
        if (r.text.find('/') != std::string::npos) labels.push_back(r);
    ASSERT_EQ(labels.size(), 8u);
    for (std::size_t q = 0; q < 8; ++q) {
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(curves[q * 3 + n].color, QBColor(colours[q])) << q;
        EXPECT_EQ(labels[q].color, QBColor(colours[q])) << q;
        if (q > 0) {
            EXPECT_GT(labels[q].at[1], labels[q - 1].at[1]);
        }
    }
    // The frame and the axes in black, and the picture left in black for the next drawing.
    EXPECT_EQ(kindOf(p.sect, DrawKind::Box)[0].color, 0);
    EXPECT_EQ(p.sect.ForeColor(), 0);
    EXPECT_EQ(p.sect.DrawWidth(), 1);
    EXPECT_FALSE(p.date.FontBold());
    // The visible picture: the date layer and the profile layer combined.
    EXPECT_EQ(kindOf(p.view, DrawKind::BitBlt).size(), 2u);
}

TEST(DrawProfiles, APointWithoutACellOnTheSectionIsLeftOut) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    ASSERT_EQ(OpenDataset(m, writeGridFile(dir, "grid.nc")), 1) << m.ErrorMessage;
    NewSection(m);
    AddSection(m, 102, -9);
    AddSection(m, 123, -9);
    AddSection(m, 123, -4);
    ASSERT_EQ(EndSection(m), 1) << m.ErrorMessage;
    m.main.section.VertexCell(2) = 0;
    m.main.ViewStyle = 1;
    Pictures p;
    TyxPictures refs = p.refs();
    ASSERT_TRUE(DrawCurrent(m, refs).IsEmpty()) << m.ErrorMessage;
    // Two panels, for the first and the last point.
    EXPECT_EQ(kindOf(p.sect, DrawKind::Box).size(), 2u);
    const std::vector<std::string> texts = textsOf(p.sect);
    auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has("100.00E/10.00S"));
    EXPECT_FALSE(has("120.00E/10.00S"));
    EXPECT_TRUE(has("120.00E/5.00S"));
    EXPECT_EQ(curveLines(p.sect).size(), 2u * 3u);

    // In one graph as well: two curves, two labels.
    m.main.SingleGraph = 1;
    p.clear();
    DrawHeld(m, refs);
    EXPECT_EQ(curveLines(p.sect).size(), 2u * 3u);
    EXPECT_EQ(kindOf(p.sect, DrawKind::Box).size(), 1u);
}

TEST(DrawProfileAxes, TicksAndLabelsOfBothAxes) {
    testApp();
    struct Case {
        float high, low, step, maxDepth;
        std::vector<std::string> values; // trimmed labels below the panel
        std::vector<std::string> depths; // trimmed labels right of it
    };
    const std::vector<Case> cases = {
        {20,
         10,
         2,
         750,
         {"10", "12", "14", "16", "18", "20"},
         {"0", "100", "200", "300", "400", "500", "600", "700"}},
        {1.5f, 0.5f, 0.5f, 60, {".5", "1", "1.5"}, {"0", "10", "20", "30", "40", "50", "60"}},
        // No value ticks without a step or a range; no depth ticks without a depth span.
        {20, 10, 0, 60, {}, {"0", "10", "20", "30", "40", "50", "60"}},
        {10, 10, 2, 60, {}, {"0", "10", "20", "30", "40", "50", "60"}},
        {20, 10, 5, 0, {"10", "15", "20"}, {}},
    };
    for (const Case& c : cases) {
        Picture pic(640, 480);
        pic.setRecording(true);
        const float px = 100, py = 50, w = 400, h = 300;
        DrawProfileAxes(pic, px, w, py, h, c.high, c.low, c.step, -1, 0, -c.maxDepth,
                        NiceStep(c.maxDepth), 1);
        const std::vector<DrawRecord> frame = kindOf(pic, DrawKind::Box);
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_EQ(frame[0].at, (std::vector<double>{px, py, px + w, py + h}));
        std::vector<std::string> values, depths;
        for (const DrawRecord& r : kindOf(pic, DrawKind::Print)) {
            const std::string t = r.text.substr(r.text.find_first_not_of(' '));
            if (r.at[0] >= px + w)
                depths.push_back(t);
            else
                values.push_back(t);
        }
        EXPECT_EQ(values, c.values) << c.high << " " << c.low << " " << c.step;
        EXPECT_EQ(depths, c.depths) << c.maxDepth;
        // Two short ticks into the panel for every label.
        EXPECT_EQ(kindOf(pic, DrawKind::Line).size(), 2 * (c.values.size() + c.depths.size()));
    }
}

namespace {

struct Rect {
    double x1, y1, x2, y2;
    std::string what;
};

bool overlap(const Rect& a, const Rect& b) {
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// A dataset on a global grid with a long title, and a section along latitude 15.89 across it
// (drawn at latitude drawnLat).
void openLongRow(TyxModel& m, const TempDir& dir, float drawnLat = 15.89f) {
    std::string lons, temps;
    for (int i = 0; i < 36; ++i) lons += (i ? ", " : "") + std::to_string(10 * i);
    for (int n = 0; n < 3 * 3 * 36; ++n) temps += (n ? ", " : "") + std::to_string(n % 31);
    const std::string path = cdlFile(dir, "regular_global.nc", R"(netcdf g {
dimensions: time = 1 ; depth = 3 ; lat = 3 ; lon = 36 ;
variables:
  double time(time) ; time:units = "days since 2001-01-15" ;
  float depth(depth) ; depth:units = "m" ; depth:positive = "down" ;
  float lat(lat) ; lat:units = "degrees_north" ;
  float lon(lon) ; lon:units = "degrees_east" ;
  float temp(time, depth, lat, lon) ; temp:long_name = "sea water temperature" ;
    temp:units = "degC" ;
:title = "Sample: monthly climatology on a regular 5-degree global grid" ;
data:
  time = 0 ; depth = 0, 100, 900 ; lat = 10.89, 15.89, 20.89 ;
  lon = )" + lons + R"( ;
  temp = )" + temps + R"( ;
}
)");
    openSection(m, path, {12, drawnLat}, {338, drawnLat});
    m.main.ShowLegend = 1;
    m.main.ShowDateTime = 1;
}

// What a drawing on pictures w by h shows: the rectangles of its texts (both layers), of the
// legend's boxes and of the plot (the cells), and the axis title.
struct Layout {
    std::vector<Rect> texts, boxes;
    Rect plot{1e9, 1e9, -1e9, -1e9, "plot"};
    std::string axisTitle;
    double axisTitleX = 0;
};

Layout drawAt(TyxModel& m, int w, int h, Long legendBoxes) {
    testApp();
    Picture view{w, h}, date{w, h}, sect{w, h}, cont{w, h};
    for (Picture* p : {&view, &date, &sect, &cont})
        p->setRecording(true);
    TyxPictures refs{view, date, sect, cont};
    EXPECT_TRUE(DrawCurrent(m, refs).IsEmpty()) << m.ErrorMessage;
    Layout out;
    for (const Picture* p : {&date, &sect})
        for (const DrawRecord& r : kindOf(*p, DrawKind::Print)) {
            if (r.text.empty()) continue;
            out.texts.push_back(
                {r.at[0], r.at[1], r.at[0] + r.textWidth, r.at[1] + r.textHeight, r.text});
            if (r.text.find("15.89N") != std::string::npos) {
                out.axisTitle = r.text;
                out.axisTitleX = r.at[0];
            }
        }
    const std::vector<DrawRecord> filled = kindOf(sect, DrawKind::FilledBox);
    const std::size_t cells = filled.size() - static_cast<std::size_t>(legendBoxes);
    for (std::size_t n = 0; n < filled.size(); ++n) {
        const std::vector<double>& a = filled[n].at;
        const Rect r{std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]),
                     std::max(a[1], a[3]), "box"};
        if (n >= cells) {
            out.boxes.push_back(r);
            continue;
        }
        out.plot = {std::min(out.plot.x1, r.x1), std::min(out.plot.y1, r.y1),
                    std::max(out.plot.x2, r.x2), std::max(out.plot.y2, r.y2), "plot"};
    }
    return out;
}

} // namespace

// However narrow the host, the section's texts, the legend and the plot keep apart and stay in
// the picture: the axis title under the plot takes a smaller font or a shorter form rather than
// run under the legend.
TEST(DrawVSection, TextsLegendAndPlotKeepApartAtEveryWidth) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    openLongRow(m, dir);
    struct Case {
        int w, h;
    };
    const Case sizes[] = {{300, 240}, {360, 270}, {420, 300}, {480, 360}, {640, 480}};
    for (const bool key : {false, true}) {
        NewColorKey(m);
        if (key)
            for (int d = 0; d < 11; ++d)
                AddColorKey(m, 3.0f * d, 3.0f * d + 3, 0x101010 * (d + 1));
        SetUseColorKey(m, key);
        for (const Case& c : sizes) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (key ? " key" : " ramp"));
            const Layout l = drawAt(m, c.w, c.h, key ? 11 : 50);
            ASSERT_FALSE(l.axisTitle.empty());
            std::vector<Rect> all = l.texts;
            all.insert(all.end(), l.boxes.begin(), l.boxes.end());
            all.push_back(l.plot);
            for (std::size_t i = 0; i < all.size(); ++i) {
                const Rect& a = all[i];
                EXPECT_TRUE(a.x1 >= 0 && a.y1 >= 0 && a.x2 <= c.w && a.y2 <= c.h) << a.what;
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    if (a.what == "box" && all[j].what == "box") continue;
                    EXPECT_FALSE(overlap(a, all[j])) << a.what << " | " << all[j].what;
                }
            }
        }
    }
}

// Where the full texts fit, they are drawn whole in the picture's own font, the axis title
// centred on the plot.
TEST(DrawVSection, AWideHostKeepsTheFullTexts) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    openLongRow(m, dir);
    const Layout l = drawAt(m, 640, 480, 50);
    const std::string full = "Longitude (deg) Along Constant Latitude= 15.89N";
    EXPECT_EQ(l.axisTitle, full);
    Picture pic(640, 480);
    pic.setFontBold(true);
    EXPECT_NEAR(l.axisTitleX, (l.plot.x1 + l.plot.x2) / 2 - pic.TextWidth(full) / 2, 0.5);
    std::vector<std::string> texts;
    for (const Rect& r : l.texts)
        texts.push_back(r.what);
    for (const char* t : {"Data Set: regular_global.nc",
                          "Sample: monthly climatology on a regular 5-degree global grid",
                          "sea water temperature [degC]", "0 m", "10E"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(texts[0].rfind("Date/Time: 2001", 0), 0u) << texts[0];
}

// A row is titled by the latitude of its cells, not by where it was drawn: drawn at 13.9N it
// takes the cells of 15.89N.
TEST(DrawVSection, ARowIsTitledByItsCellsLatitude) {
    TempDir dir;
    InstalledScriptedUi ui;
    TyxModel m;
    openLongRow(m, dir, 13.9f);
    const Layout l = drawAt(m, 640, 480, 50);
    EXPECT_EQ(l.axisTitle, "Longitude (deg) Along Constant Latitude= 15.89N");
    for (const Rect& r : l.texts)
        EXPECT_EQ(r.what.find("13.9"), std::string::npos) << r.what;
}

// A row's longitude ticks and a column's title read in the grid's one labelling turn: [0, 360)
// on a grid whose first longitude lies at or east of 0, [-180, 180) on one from west of 0. A
// tick on the grid's own first longitude, or a turn past it, reads as that longitude; a column
// of a grid that runs past 360 is titled by its longitude within the turn.
TEST(DrawVSection, LongitudeLabelsReadInTheGridsTurn) {
    TempDir dir;
    InstalledScriptedUi ui;
    const std::string fromZero = globalFile(dir, "from0E.nc", 0, 2.5);
    const std::string levitus = globalFile(dir, "levitus.nc", 20.5, 1);
    const std::string from180W = globalFile(dir, "from180W.nc", -180, 2.5);
    const std::string byDegree = globalFile(dir, "byDegree.nc", 0.5, 1);
    const std::string row = "Longitude (deg) Along Constant Latitude= 5S";
    const std::string column = "Latitude (deg) Along Constant Longitude= ";
    struct Case {
        const char* what;
        const std::string& file;
        std::pair<float, float> from, to;
        std::vector<std::string> ticks;
        std::string title;
    };
    const Case cases[] = {
        {"0E to 90E on the grid from 0E",
         fromZero,
         {0, -5},
         {90, -5},
         {"0E", "10E", "20E", "30E", "40E", "50E", "60E", "70E", "80E", "90E"},
         row},
        {"352.5E to 392.5E across levitus's seam",
         levitus,
         {352.5f, -5},
         {392.5f, -5},
         {"356E", "0E", "4E", "8E", "12E", "16E", "20E", "24E", "28E", "32E"},
         row},
        {"180W to 90W on the grid from 180W",
         from180W,
         {-180, -5},
         {-90, -5},
         {"180W", "170W", "160W", "150W", "140W", "130W", "120W", "110W", "100W", "90W"},
         row},
        {"a column at 5.5E on levitus", levitus, {5.5f, -10}, {5.5f, 0}, {}, column + "5.50E"},
        // Read right before as well.
        {"10E to 100E on the grid from 0E",
         fromZero,
         {10, -5},
         {100, -5},
         {"10E", "20E", "30E", "40E", "50E", "60E", "70E", "80E", "90E", "100E"},
         row},
        {"170W to 90W on the grid from 180W",
         from180W,
         {-170, -5},
         {-90, -5},
         {"170W", "162W", "154W", "146W", "138W", "130W", "122W", "114W", "106W", "98W", "90W"},
         row},
        {"a column at 200.5E on levitus",
         levitus,
         {200.5f, -10},
         {200.5f, 0},
         {},
         column + "200.50E"},
        {"a column at 180W on the grid from 180W",
         from180W,
         {-180, -10},
         {-180, 0},
         {},
         column + "180W"},
        {"10.5E to 40.5E by whole degrees, the first tick (10) short of the row",
         byDegree,
         {10.5f, -5},
         {40.5f, -5},
         {"13E", "16E", "19E", "22E", "25E", "28E", "31E", "34E", "37E", "40E"},
         row},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TyxModel m;
        openSection(m, c.file, c.from, c.to);
        m.main.ShowLegend = 1;
        const Layout l = drawAt(m, 640, 480, 50);
        std::vector<std::string> ticks, titles;
        for (const Rect& r : l.texts) {
            const std::string& t = r.what;
            if (t.rfind("Longitude (deg)", 0) == 0 || t.rfind("Latitude (deg)", 0) == 0)
                titles.push_back(t);
            else if (t.size() > 1 && (t.back() == 'E' || t.back() == 'W') &&
                     t.find(' ') == std::string::npos)
                ticks.push_back(t);
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(titles, std::vector<std::string>{c.title});
    }
}
