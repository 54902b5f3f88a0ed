#include "viewer/map/DrawCost.h"

#include "tests/viewer/ViewerFixture.h"

#include "gui/Picture.h"
#include "platform/Kovra.h"
#include "platform/RegularFile.h"
#include "runtime/Color.h"
#include "runtime/Convert.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"
#include "viewer/map/SharedState.h"
#include "viewer/map/gencord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A segment of a test file, its points in degrees.
struct Seg {
    Seg() = default;
    Seg(std::vector<std::pair<double, double>> p) : points(std::move(p)) {}
    std::vector<std::pair<double, double>> points;
    std::optional<Long> rawCount;      // count field as written (default: the point count)
    std::optional<ViewRec> boxDegrees; // box as written (default: the points' box)
    std::optional<ViewRec> boxRadians; // box in radians as written (overrides the above)
    std::optional<std::pair<float, float>> rawPoint; // a first point in radians as written
};

struct BdmFile {
    std::vector<Seg> segs;
    std::optional<Long> rawMax;    // header's largest count (default: the largest point count)
    std::optional<ViewRec> rawBox; // header's box in radians as written (default: the points')
};

float rad(double degrees) {
    return static_cast<float>(degrees * kDegToRad);
}

// Writes the file with Kovra's writer.
void writeBdm(const std::string& path, const BdmFile& f) {
    Long h = 0;
    ASSERT_EQ(FOpenAll(path, kOpenWrite, 0, h), 0);
    float w = 1e9f, e = -1e9f, s = 1e9f, n = -1e9f;
    Long maxCount = 0;
    for (const Seg& seg : f.segs) {
        for (auto [x, y] : seg.points) {
            w = std::min(w, rad(x));
            e = std::max(e, rad(x));
            s = std::min(s, rad(y));
            n = std::max(n, rad(y));
        }
        maxCount = std::max(maxCount, static_cast<Long>(seg.points.size()));
    }
    const Long zero = 0;
    if (f.rawBox) {
        w = static_cast<float>(f.rawBox->West);
        e = static_cast<float>(f.rawBox->East);
        s = static_cast<float>(f.rawBox->South);
        n = static_cast<float>(f.rawBox->North);
    }
    for (float v : {w, e, s, n})
        FPutT(h, v, 4);
    FPutT(h, f.rawMax.value_or(maxCount), 4);
    FPutT(h, zero, 4);
    for (const Seg& seg : f.segs) {
        float sw = 1e9f, se = -1e9f, ss = 1e9f, sn = -1e9f;
        for (auto [x, y] : seg.points) {
            sw = std::min(sw, rad(x));
            se = std::max(se, rad(x));
            ss = std::min(ss, rad(y));
            sn = std::max(sn, rad(y));
        }
        if (seg.boxDegrees) {
            sw = rad(seg.boxDegrees->West);
            se = rad(seg.boxDegrees->East);
            ss = rad(seg.boxDegrees->South);
            sn = rad(seg.boxDegrees->North);
        }
        if (seg.boxRadians) {
            sw = static_cast<float>(seg.boxRadians->West);
            se = static_cast<float>(seg.boxRadians->East);
            ss = static_cast<float>(seg.boxRadians->South);
            sn = static_cast<float>(seg.boxRadians->North);
        }
        FPutT(h, seg.rawCount.value_or(static_cast<Long>(seg.points.size())), 4);
        FPutT(h, zero, 4);
        for (float v : {sw, se, ss, sn})
            FPutT(h, v, 4);
        bool first = true;
        for (auto [x, y] : seg.points) {
            float px = rad(x), py = rad(y);
            if (first && seg.rawPoint) {
                px = seg.rawPoint->first;
                py = seg.rawPoint->second;
            }
            first = false;
            FPutT(h, px, 4);
            FPutT(h, py, 4);
        }
    }
    FClose(h);
}

void truncateFile(const std::string& path, std::uintmax_t drop) {
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - drop);
}

// Where the drawing puts a file point (degrees) in Cartesian mode, shifted by shift degrees.
PointApi expectedPixel(double lonDeg, double latDeg, double shiftDeg = 0) {
    const double u = 1 / kDegToRad;
    const float lonShift = static_cast<float>(shiftDeg);
    const float x = static_cast<float>(rad(lonDeg) * u + lonShift);
    const float y = static_cast<float>(rad(latDeg) * u);
    float px = 0, py = 0;
    EXPECT_EQ(ll2_to_xy2(x, y, px, py), 0);
    return PointApi{CLng(px), CLng(py)};
}

std::vector<const DrawRecord*> polylines(const Picture& pic) {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& r : pic.records())
        if (r.kind == DrawKind::Polyline) out.push_back(&r);
    return out;
}

void expectPoints(const DrawRecord& r, const std::vector<PointApi>& pts) {
    ASSERT_EQ(r.px.size(), 2 * pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(r.px[2 * i], pts[i].x) << "point " << i;
        EXPECT_EQ(r.px[2 * i + 1], pts[i].y) << "point " << i;
    }
}

class DrawCostTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        Coast.CoastColor = QBColor(7);
        Coast.CoastFile = dir.file("coast.bdm");
        pic_.setRecording(true);
        pic_.setForeColor(0x123456);
    }
    // Cartesian view in degrees with the transform set for the picture.
    void view(double w, double e, double s, double n) {
        View.ViewExtent = {w, e, s, n};
        ASSERT_EQ(SetMapScale(pic_.width(), pic_.height()), 0);
    }
    void draw() {
        pic_.clearRecords();
        DrawCoast(pic_);
        EXPECT_EQ(pic_.ForeColor(), 0x123456);
    }
    // The polylines of the last drawing: as many as expected, each with its points.
    void expectLines(const std::vector<std::vector<PointApi>>& expected) {
        auto lines = polylines(pic_);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expectPoints(*lines[i], expected[i]);
    }
    // Draws twice, the pass that reads the file and then one from memory, each giving the
    // expected lines; also looks further at the lines of each pass.
    using LinesCheck = std::function<void(const std::vector<const DrawRecord*>&)>;
    void expectLinesReadAndHeld(const std::vector<std::vector<PointApi>>& expected,
                                const LinesCheck& also = {}) {
        for (const char* pass : {"the pass that reads", "from memory"}) {
            SCOPED_TRACE(pass);
            draw();
            expectLines(expected);
            if (HasFatalFailure()) return;
            if (also) also(polylines(pic_));
        }
    }

    // Three segments: wholly inside the view 0..40, partly inside, outside.
    static BdmFile threeSegments() {
        BdmFile f;
        f.segs.push_back({{{10, 10}, {20, 15}, {15, 20}}});
        f.segs.push_back({{{30, 30}, {50, 35}}});
        f.segs.push_back({{{100, 10}, {110, 12}, {105, 20}, {100, 10}}});
        return f;
    }

    Picture pic_{400, 400};
};

TEST_F(DrawCostTest, DrawsSegmentsInViewAndHoldsTheFile) {
    writeBdm(Coast.CoastFile, threeSegments());
    view(0, 40, 0, 40);
    draw();
    EXPECT_TRUE(ui.boxes.empty());
    auto lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 2u);
    expectPoints(*lines[0], {expectedPixel(10, 10), expectedPixel(20, 15), expectedPixel(15, 20)});
    expectPoints(*lines[1], {expectedPixel(30, 30), expectedPixel(50, 35)});
    EXPECT_EQ(lines[0]->color, QBColor(7));
    EXPECT_EQ(pic_.pixel(expectedPixel(10, 10).x, expectedPixel(10, 10).y), QBColor(7));

    // Every segment is held, the skipped one too, with its box and points as the file has them.
    EXPECT_EQ(Coast.CoastCacheFile, Coast.CoastFile);
    ASSERT_EQ(Coast.CoastSegDir.size(), 4u);
    EXPECT_EQ(Coast.CoastSegDir[0].PointCount, 4);
    EXPECT_EQ(Coast.CoastSegDir[0].West, rad(10));
    EXPECT_EQ(Coast.CoastSegDir[0].East, rad(110));
    EXPECT_EQ(Coast.CoastSegDir[1].PointCount, 3);
    EXPECT_EQ(Coast.CoastSegDir[1].First, 0u);
    EXPECT_EQ(Coast.CoastSegDir[2].First, 3u);
    EXPECT_EQ(Coast.CoastSegDir[3].PointCount, 4);
    EXPECT_EQ(Coast.CoastSegDir[3].First, 5u);
    EXPECT_EQ(Coast.CoastSegDir[3].West, rad(100));
    EXPECT_EQ(Coast.CoastSegDir[3].North, rad(20));
    ASSERT_EQ(Coast.CoastPoints.size(), 2u * 9);
    EXPECT_EQ(Coast.CoastPoints[2 * 5], rad(100));
    EXPECT_EQ(Coast.CoastPoints[2 * 5 + 1], rad(10));
}

// The file is read once: later drawings in other views and in the other projection touch no
// file (it may be gone), until another coastline file is named or the held one is let go.
TEST_F(DrawCostTest, TheFileIsReadOnceUntilAnotherIsChosen) {
    writeBdm(Coast.CoastFile, threeSegments());
    view(0, 40, 0, 40);
    draw();
    const std::vector<DrawRecord> first = pic_.records();
    std::filesystem::remove(Coast.CoastFile);

    for (int pass = 0; pass < 3; ++pass) {
        draw();
        ASSERT_EQ(pic_.records().size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(pic_.records()[i].px, first[i].px);
    }
    // A view that reaches the third segment; then a view that misses the file.
    view(0, 120, 0, 40);
    draw();
    auto lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 3u);
    expectPoints(*lines[2], {expectedPixel(100, 10), expectedPixel(110, 12), expectedPixel(105, 20),
                             expectedPixel(100, 10)});
    view(-80, -40, -40, -10);
    draw();
    EXPECT_TRUE(polylines(pic_).empty());
    // The other projection: boxes and points are taken in radians from what is held.
    View.Projection = 1;
    View.ViewExtent = {0, 40 * kDegToRad, 0, 40 * kDegToRad};
    ASSERT_EQ(SetMapScale(400, 400), 0);
    draw();
    lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 2u);
    float px = 0, py = 0;
    ASSERT_EQ(ll2_to_xy2(rad(20), rad(15), px, py), 0);
    EXPECT_EQ(lines[0]->px[2], CLng(px));
    EXPECT_EQ(lines[0]->px[3], CLng(py));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Coast.CoastCacheFile, Coast.CoastFile);

    // Another file is read at its first drawing, and then held in its turn.
    View.Projection = 0;
    view(0, 120, 0, 40);
    const std::string other = dir.file("other.bdm");
    BdmFile one;
    one.segs.push_back({{{60, 5}, {70, 8}}});
    writeBdm(other, one);
    Coast.CoastFile = other;
    draw();
    lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 1u);
    expectPoints(*lines[0], {expectedPixel(60, 5), expectedPixel(70, 8)});
    EXPECT_EQ(Coast.CoastCacheFile, other);
    std::filesystem::remove(other);
    draw();
    EXPECT_EQ(polylines(pic_).size(), 1u);
    EXPECT_TRUE(ui.boxes.empty());

    // Let go (another coastline style): the next drawing reads the file, here gone.
    ForgetCoastline();
    draw();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "[DrawCoast] The coastline file " + other + " cannot be read: File not found.");
    EXPECT_TRUE(polylines(pic_).empty());
    EXPECT_TRUE(Coast.CoastCacheFile.empty());
}

// A file whose box misses the view is read and held all the same, and drawn once a view
// reaches it.
TEST_F(DrawCostTest, FileOutsideTheViewIsHeldForLaterViews) {
    writeBdm(Coast.CoastFile, threeSegments());
    view(-80, -40, -40, -10);
    draw();
    EXPECT_TRUE(polylines(pic_).empty());
    EXPECT_EQ(Coast.CoastCacheFile, Coast.CoastFile);
    EXPECT_TRUE(ui.boxes.empty());

    std::filesystem::remove(Coast.CoastFile);
    view(0, 40, 0, 40);
    draw();
    EXPECT_EQ(polylines(pic_).size(), 2u);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DrawCostTest, WholeFileInViewDrawsEverySegmentIncludingSinglePoints) {
    BdmFile f = threeSegments();
    f.segs.push_back({{{60, 5}}});
    writeBdm(Coast.CoastFile, f);
    view(0, 120, 0, 40);
    draw();
    auto lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 4u);
    expectPoints(*lines[3], {expectedPixel(60, 5)});
    EXPECT_EQ(Coast.CoastSegDir.size(), 5u);
}

// A view across the date line: segments east of it (negative longitudes) are drawn one turn
// to the right.
TEST_F(DrawCostTest, DateLineShiftsSegmentsByOneTurn) {
    BdmFile f;
    f.segs.push_back({{{150, 0}, {170, 10}}});
    f.segs.push_back({{{-170, 0}, {-150, 10}}});
    f.segs.push_back({{{-20, 0}, {0, 10}}}); // out of view at every shift
    writeBdm(Coast.CoastFile, f);
    view(100, 260, -20, 20);
    const double turn = 6.2831852 / kDegToRad;
    expectLinesReadAndHeld({{expectedPixel(150, 0), expectedPixel(170, 10)},
                            {expectedPixel(-170, 0, turn), expectedPixel(-150, 10, turn)}},
                           [](const std::vector<const DrawRecord*>& lines) {
                               EXPECT_GT(lines[1]->px[0], lines[0]->px[2]);
                           });
    EXPECT_TRUE(ui.boxes.empty());
}

// A picture that shows a longitude twice shows its coast twice: the first view of a grid from
// 21 to 379 E reaches past a turn, and every segment is drawn in each copy it reaches, as the
// data are. The transform is the one handed over (a drawing's own), not the shared one.
TEST_F(DrawCostTest, EveryCopyOfALongitudeGetsItsCoast) {
    BdmFile f;
    f.segs.push_back({{{10, 0}, {20, 10}}});     // east of Greenwich: both copies
    f.segs.push_back({{{-170, 0}, {-160, 10}}}); // beyond the date line: a turn east only
    f.segs.push_back({{{170, -5}, {179, 5}}});   // once, unshifted
    writeBdm(Coast.CoastFile, f);
    view(-5, 404, -60, 60);
    const double turn = 6.2831852 / kDegToRad;
    expectLinesReadAndHeld(
        {{expectedPixel(10, 0), expectedPixel(20, 10)},
         {expectedPixel(10, 0, turn), expectedPixel(20, 10, turn)},
         {expectedPixel(-170, 0, turn), expectedPixel(-160, 10, turn)},
         {expectedPixel(170, -5), expectedPixel(179, 5)}},
        [&](const std::vector<const DrawRecord*>&) {
            for (const PointApi p : {expectedPixel(15, 5), expectedPixel(15, 5, turn)})
                EXPECT_EQ(pic_.pixel(p.x, p.y), QBColor(7));
        });
    EXPECT_TRUE(ui.boxes.empty());

    // The picture's margin counts: a segment just west of the view, inside the picture.
    BdmFile margin;
    margin.segs.push_back({{{-10, 0}, {-8, 5}}});
    writeBdm(Coast.CoastFile, margin);
    ForgetCoastline();
    draw();
    EXPECT_EQ(polylines(pic_).size(), 2u) << "at -10 E and at 350 E";

    // Mercator, zoomed out past two turns: the drawing's own transform places the copies; the
    // shared one, set for another view, is not read.
    writeBdm(Coast.CoastFile, f);
    ForgetCoastline();
    SetProjection(1);
    View.ViewExtent = {-4, 8, -0.6, 0.6};
    ASSERT_EQ(SetMapScale(pic_.width(), pic_.height()), 0);
    const ViewState drawn = View;
    View.ViewExtent = {0, 0.1, 0, 0.1};
    ASSERT_EQ(SetMapScale(pic_.width(), pic_.height()), 0);
    pic_.clearRecords();
    DrawCoast(pic_, drawn);
    auto lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 6u); // each segment in two of the copies
    auto at = [&](double lonDeg, double latDeg, double turns) {
        float px = 0, py = 0;
        const float x = static_cast<float>(rad(lonDeg) + static_cast<float>(turns * 6.2831852));
        EXPECT_EQ(ll2_to_xy2Quiet(drawn, x, rad(latDeg), px, py), 0);
        return PointApi{CLng(px), CLng(py)};
    };
    expectPoints(*lines[0], {at(10, 0, 0), at(20, 10, 0)});
    expectPoints(*lines[1], {at(10, 0, 1), at(20, 10, 1)});
    expectPoints(*lines[2], {at(-170, 0, 0), at(-160, 10, 0)});
    expectPoints(*lines[3], {at(-170, 0, 1), at(-160, 10, 1)});
    expectPoints(*lines[4], {at(170, -5, -1), at(179, 5, -1)});
    expectPoints(*lines[5], {at(170, -5, 0), at(179, 5, 0)});
    EXPECT_TRUE(ui.boxes.empty());
}

// A copy that holds the whole file draws every segment in it; a copy that holds part of it
// draws only the segments that meet the picture there.
TEST_F(DrawCostTest, ACopyHoldingPartOfTheFileDrawsOnlyItsSegmentsInView) {
    BdmFile f;
    f.segs.push_back({{{10, 0}, {20, 10}}});   // in both copies
    f.segs.push_back({{{100, 0}, {110, 10}}}); // a turn east it lies past the picture
    writeBdm(Coast.CoastFile, f);
    view(-5, 404, -60, 60);
    const double turn = 6.2831852 / kDegToRad;
    std::vector<std::vector<PointApi>> expected = {
        {expectedPixel(10, 0), expectedPixel(20, 10)},
        {expectedPixel(10, 0, turn), expectedPixel(20, 10, turn)},
        {expectedPixel(100, 0), expectedPixel(110, 10)}};
    expectLinesReadAndHeld(expected);
    // With a segment west of the picture the file lies wholly in neither copy: each segment is
    // tested in each, and the western one is drawn a turn east only.
    f.segs.push_back({{{-60, 0}, {-50, 5}}});
    writeBdm(Coast.CoastFile, f);
    ForgetCoastline();
    draw();
    expected.push_back({expectedPixel(-60, 0, turn), expectedPixel(-50, 5, turn)});
    expectLines(expected);
    EXPECT_TRUE(ui.boxes.empty());
}

// Points the Mercator transform refuses are left out, with one message for the whole drawing.
TEST_F(DrawCostTest, RefusedPointsAreSkippedWithOneMessage) {
    BdmFile f;
    Seg a{{{5, 5}, {10, 10}, {15, 5}}};
    a.rawPoint = std::make_pair(40000.0f, 0.1f);
    a.boxDegrees = ViewRec{5, 15, 5, 10};
    Seg b = a;
    b.points = {{20, 20}, {25, 25}};
    b.boxDegrees = ViewRec{20, 25, 20, 25};
    f.segs = {a, b};
    writeBdm(Coast.CoastFile, f);
    View.Projection = 1;
    View.ViewExtent = {0, 40 * kDegToRad, 0, 40 * kDegToRad};
    ASSERT_EQ(SetMapScale(400, 400), 0);
    draw();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "[DrawCoast] ll2_to_xy2 returned -1");
    auto lines = polylines(pic_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->px.size(), 4u); // two of three points
    EXPECT_EQ(lines[1]->px.size(), 2u); // one of two
    EXPECT_EQ(Coast.CoastCacheFile, Coast.CoastFile);
}

// A damaged file, the bytes of what is wrong with it and the text that names it.
struct DamagedCase {
    const char* what;
    BdmFile file;
    std::uintmax_t truncate;
    std::string text; // after "[DrawCoast] The coastline file <path> "
};

// Damaged variants of three segments that start at bytes 24, 72 and 112.
std::vector<DamagedCase> damagedCases(const BdmFile& three) {
    auto with = [&](auto change) {
        BdmFile f = three;
        change(f);
        return f;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"count 0", with([](BdmFile& f) { f.segs[1].rawCount = 0; }), 0,
         "is damaged: segment 2 (at byte 72) gives 0 points, where its header allows 1 to 4."},
        {"negative count", with([](BdmFile& f) { f.segs[0].rawCount = -5; }), 0,
         "is damaged: segment 1 (at byte 24) gives -5 points, where its header allows 1 to 4."},
        {"negative count of a skipped segment", with([](BdmFile& f) { f.segs[2].rawCount = -3; }),
         0, "is damaged: segment 3 (at byte 112) gives -3 points, where its header allows 1 to 4."},
        {"more points than the header allows", with([](BdmFile& f) { f.segs[0].rawCount = 5; }), 0,
         "is damaged: segment 1 (at byte 24) gives 5 points, where its header allows 1 to 4."},
        {"count whose low 16 bits are too large",
         with([](BdmFile& f) { f.segs[0].rawCount = 65536 + 200; }), 0,
         "is damaged: segment 1 (at byte 24) gives 200 points, where its header allows 1 to 4."},
        {"header maximum 0", with([](BdmFile& f) { f.rawMax = 0; }), 0,
         "is damaged: its header gives 0 as the most points of a segment, where 1 to 32767 "
         "belong."},
        {"header maximum negative", with([](BdmFile& f) { f.rawMax = 0xFFFF; }), 0,
         "is damaged: its header gives -1 as the most points of a segment, where 1 to 32767 "
         "belong."},
        {"header claiming more points than the file holds", with([](BdmFile& f) {
             f.segs[2].rawCount = 30000;
             f.rawMax = 30000;
         }),
         0,
         "is cut short: segment 3 (at byte 112) gives 30000 points, 240000 bytes, and 32 are "
         "left."},
        {"points of a skipped segment run past the end", three, 8,
         "is cut short: segment 3 (at byte 112) gives 4 points, 32 bytes, and 24 are left."},
        {"points of a drawn segment run past the end",
         with([](BdmFile& f) { std::swap(f.segs[0], f.segs[2]); }), 8,
         "is cut short: segment 3 (at byte 120) gives 3 points, 24 bytes, and 16 are left."},
        {"short segment header", with([](BdmFile& f) {
             f.segs.push_back({{{1, 1}}});
         }),
         8 + 12, "is cut short: segment 4 (at byte 168) has 12 of the 24 bytes of its header."},
        {"short file header", BdmFile{}, 8,
         "is cut short: it holds 16 bytes, less than its 24-byte header."},
        {"point that is not a number",
         with([&](BdmFile& f) { f.segs[1].rawPoint = std::make_pair(nan, 0.1f); }), 0,
         "is damaged: point 1 of segment 2 (at byte 72) is not a finite number."},
        {"point that is infinite",
         with([&](BdmFile& f) { f.segs[0].rawPoint = std::make_pair(0.1f, inf); }), 0,
         "is damaged: point 1 of segment 1 (at byte 24) is not a finite number."},
        // A box no view meets would drop its segment, or the whole file, without a word.
        {"segment box not a number", with([&](BdmFile& f) {
             f.segs[1].boxRadians = ViewRec{0.5, nan, 0.5, 0.6};
         }),
         0, "is damaged: the box of segment 2 (at byte 72) is not a finite number."},
        {"box of a skipped segment infinite", with([&](BdmFile& f) {
             f.segs[2].boxRadians = ViewRec{1.7, 1.9, -inf, 0.3};
         }),
         0, "is damaged: the box of segment 3 (at byte 112) is not a finite number."},
        {"header box not a number", with([&](BdmFile& f) {
             f.rawBox = ViewRec{nan, 2, 0, 1};
         }),
         0, "is damaged: the box of its header (at byte 0) is not a finite number."},
        {"header box of a file within the view not a number", with([&](BdmFile& f) {
             f.rawBox = ViewRec{0.1, 0.2, 0.1, nan};
         }),
         0, "is damaged: the box of its header (at byte 0) is not a finite number."},
    };
}

// A damaged file is named with what is wrong with it, and nothing of it is drawn, not even the
// segments before the fault; no crash, nothing held. The user is told once: later drawings of
// the same file, unchanged, draw no coastline and say nothing.
TEST_F(DrawCostTest, DamagedFilesSayWhatIsWrong) {
    const BdmFile three = threeSegments();
    view(0, 40, 0, 40);
    for (const DamagedCase& c : damagedCases(three)) {
        SCOPED_TRACE(c.what);
        writeBdm(Coast.CoastFile, c.file);
        if (c.truncate) truncateFile(Coast.CoastFile, c.truncate);
        ui.boxes.clear();
        draw();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text,
                  "[DrawCoast] The coastline file " + Coast.CoastFile + " " + c.text);
        EXPECT_EQ(ui.boxes[0].style, kOkOnly);
        EXPECT_TRUE(polylines(pic_).empty());
        EXPECT_TRUE(Coast.CoastCacheFile.empty());
        EXPECT_TRUE(Coast.CoastSegDir.empty());
        EXPECT_TRUE(Coast.CoastPoints.empty());
        draw();
        EXPECT_EQ(ui.boxes.size(), 1u) << "said once";
        EXPECT_TRUE(polylines(pic_).empty());
    }
    // The file was closed every time: it can be replaced, and the replacement is read.
    writeBdm(Coast.CoastFile, three);
    ui.boxes.clear();
    draw();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(polylines(pic_).size(), 2u);
}

// What cannot be read as a coastline file at all is named with what is wrong with it, at once:
// nothing waits on a FIFO without a writer or reads a device without end, and a file beyond
// the bound of a file read whole is refused before it is read. Said once for each.
TEST_F(DrawCostTest, FilesThatCannotBeReadAreNamedOnceAndNeverWaitedOn) {
    const std::string fifo = dir.file("fifo.bdm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.file("s.bdm");
    const int sock = BindSocketAt(socketPath);
    ASSERT_GE(sock, 0);
    std::filesystem::create_directory(dir.path() / "folder.bdm");
    std::filesystem::create_symlink(kEndlessDevice, dir.path() / "zero.bdm");
    const std::string locked = dir.file("locked.bdm");
    writeBdm(locked, threeSegments());
    ::chmod(locked.c_str(), 0);
    // A sparse file just past the bound, a header at its start.
    const std::string huge = dir.file("huge.bdm");
    writeBdm(huge, threeSegments());
    const auto hugeSize = static_cast<std::uintmax_t>(kWholeReadLimit) + 1;
    std::filesystem::resize_file(huge, hugeSize);

    struct Case {
        std::string file;
        std::string problem;
        bool needsNonRoot = false;
    };
    const std::string stream = "not a file but a FIFO, socket or device";
    const Case cases[] = {
        {fifo, stream},
        {socketPath, stream},
        {dir.file("zero.bdm"), stream},
        {dir.file("folder.bdm"), "a folder, not a file"},
        {dir.file("missing.bdm"), "File not found"},
        {dir.file("nofolder/x.bdm"), "Path not found"},
        {locked, "Permission denied", true},
        {huge, std::to_string(hugeSize) + " bytes, larger than 256 MB, too large to read"},
    };
    view(0, 40, 0, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.needsNonRoot && ::geteuid() == 0) continue; // root reads every file
        SetCoastlineFile(c.file);
        ui.boxes.clear();
        for (int pass = 0; pass < 3; ++pass)
            ReturnsWithin(std::chrono::seconds(5), "DrawCoast", [&] { draw(); });
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "[DrawCoast] The coastline file " + c.file +
                                        " cannot be read: " + c.problem + ".");
        EXPECT_EQ(ui.boxes[0].style, kOkOnly);
        EXPECT_TRUE(polylines(pic_).empty());
        EXPECT_TRUE(Coast.CoastCacheFile.empty());
    }
    ::close(sock);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A file found unusable is told again, and read again, once it has changed on disk or the
// settings name another file; until then the maps go without a coastline and without a word,
// whatever else lets go of what is held.
TEST_F(DrawCostTest, AnUnusableFileIsToldAgainOnceItChangesOrAnotherIsNamed) {
    const std::string first = Coast.CoastFile;
    const std::string other = dir.file("other.bdm");
    writeBdm(first, threeSegments());
    truncateFile(first, 8);
    writeBdm(other, threeSegments());
    truncateFile(other, 4);
    view(0, 40, 0, 40);
    auto boxesAfterDrawing = [&] {
        ui.boxes.clear();
        draw();
        return ui.boxes.size();
    };
    EXPECT_EQ(boxesAfterDrawing(), 1u);
    EXPECT_EQ(boxesAfterDrawing(), 0u);
    ForgetCoastline(); // another style
    EXPECT_EQ(boxesAfterDrawing(), 0u);

    truncateFile(first, 4); // cut shorter: its size changed
    EXPECT_EQ(boxesAfterDrawing(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("and 20 are left."), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(boxesAfterDrawing(), 0u);

    SetCoastlineFile(other);
    EXPECT_EQ(boxesAfterDrawing(), 1u);
    EXPECT_EQ(ui.boxes[0].text.find("[DrawCoast] The coastline file " + other + " "), 0u);
    EXPECT_EQ(boxesAfterDrawing(), 0u);
    SetCoastlineFile(first); // named again, unchanged: told again
    EXPECT_EQ(boxesAfterDrawing(), 1u);

    // The same size, written anew: another file at the path.
    std::filesystem::remove(first);
    EXPECT_EQ(boxesAfterDrawing(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "[DrawCoast] The coastline file " + first + " cannot be read: File not found.");
    EXPECT_EQ(boxesAfterDrawing(), 0u);
    writeBdm(first, threeSegments());
    EXPECT_EQ(boxesAfterDrawing(), 0u);
    EXPECT_EQ(polylines(pic_).size(), 2u);
    EXPECT_EQ(Coast.CoastCacheFile, first);

    // A change of mode is a change too: a file made readable again is read again.
    SetCoastlineFile(dir.file("folder.bdm"));
    std::filesystem::create_directory(dir.path() / "folder.bdm");
    EXPECT_EQ(boxesAfterDrawing(), 1u);
    ::chmod(dir.file("folder.bdm").c_str(), 0500);
    EXPECT_EQ(boxesAfterDrawing(), 1u);
}

} // namespace
