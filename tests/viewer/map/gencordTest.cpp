/*
 * Tests the map coordinate code. SetMapScale and InitMapScale fix one scale and two offsets from
 * the view extent and the picture size, and ll2_to_xy2 and pix_to_ll convert between map and
 * picture coordinates with them, in the plain and the Mercator projection. BoxInView,
 * LonShiftsInView and LonCopiesInView decide where a box meets a view once it is shifted by whole
 * turns of longitude. The zoom tests drive View.ZoomStack through PushZoom, ZoomOut and
 * PanByArrowKey, with View.ZoomIndex as the record in force. The conversions read the shared View
 * state, so each test sets the extent and projection it needs before calling them.
 */
#include "viewer/map/gencord.h"

#include "tests/viewer/ViewerFixture.h"

#include "gui/Picture.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedUi.h"
#include "viewer/map/SharedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Adds nothing to ViewerFixture and only names the suite.
class GencordTest : public ViewerFixture {};

// Checks each edge on its own within tol, so a failure names the edge that is off.
void expectView(const ViewRec& v, double w, double e, double s, double n, double tol = 1e-9) {
    EXPECT_NEAR(v.West, w, tol);
    EXPECT_NEAR(v.East, e, tol);
    EXPECT_NEAR(v.South, s, tol);
    EXPECT_NEAR(v.North, n, tol);
}

// The worked example: one scale on both axes set by the tighter axis, the other centred.
TEST_F(GencordTest, CartesianThousandByFiveHundred) {
    View.ViewExtent = {0, 100, 0, 100};
    // Worked example: a 100 by 100 view in a 1000 by 500 picture. Height is the tighter axis, so
    // the scale is 500 × 0.96 / 100 = 4.8 units per degree and the map takes 480 by 480 units.
    ASSERT_EQ(SetMapScale(1000, 500), 0);
    EXPECT_DOUBLE_EQ(View.MapScale, 4.8);
    // The offsets centre those 480 units: (1000 − 480) / 2 = 260 across and (500 − 480) / 2 = 10
    // down.
    EXPECT_DOUBLE_EQ(View.MapXOff, 260);
    EXPECT_DOUBLE_EQ(View.MapYOff, 10);
    float x = -1, y = -1;
    // Picture y grows downwards, so the south-west corner lands at y 500 − 10 = 490 and the
    // north-east corner at y 10.
    ASSERT_EQ(ll2_to_xy2(0, 0, x, y), 0);
    EXPECT_FLOAT_EQ(x, 260);
    EXPECT_FLOAT_EQ(y, 490);
    ASSERT_EQ(ll2_to_xy2(100, 100, x, y), 0);
    EXPECT_FLOAT_EQ(x, 740);
    EXPECT_FLOAT_EQ(y, 10);
    double lon = 0, lat = 0;
    // The picture centre 500, 250 maps back to the view centre 50, 50.
    EXPECT_EQ(pix_to_ll(500, 250, lon, lat), 0);
    EXPECT_NEAR(lon, 50, 1e-9);
    EXPECT_NEAR(lat, 50, 1e-9);
    // A successful scale opens no message box.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GencordTest, SetMapScaleRefusals) {
    View.ViewExtent = {0, 100, 5, 5}; // no north-south extent
    EXPECT_EQ(SetMapScale(1000, 500), -1);
    View.ViewExtent = {0, 100, 0, 100};
    // Refused when neither picture size is positive.
    EXPECT_EQ(SetMapScale(0, 0), -1);
    EXPECT_EQ(SetMapScale(-3, 0), -1);
    View.ViewExtent = {20, 20, 0, 100}; // no east-west extent
    EXPECT_EQ(SetMapScale(1000, 500), -1);
    // One positive size is enough: a zero-width picture maps everything to its left edge.
    View.ViewExtent = {0, 100, 0, 100};
    ASSERT_EQ(SetMapScale(0, 500), 0);
    // The tighter axis is now the zero width, so the scale is 0. Every longitude lands on x 0, and
    // y sits at half the height, 250.
    EXPECT_EQ(View.MapScale, 0);
    float x = -1, y = -1;
    ll2_to_xy2(37, 81, x, y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 250);
    double lon = -1, lat = -1;
    // Even with a zero scale the inverse returns 0 and gives finite values.
    EXPECT_EQ(pix_to_ll(10, 10, lon, lat), 0);
    EXPECT_TRUE(std::isfinite(lon) && std::isfinite(lat));
}

TEST_F(GencordTest, InitMapScalePrintsNoticeWithoutExtent) {
    // The Qt test application is created before the Picture. The recording picture keeps each draw
    // call as a record.
    testApp();
    Picture pic(401, 300);
    pic.setRecording(true);
    View.ViewExtent = {0, 10, 3, 3};
    // With no north-south extent, InitMapScale returns -1 and prints one notice a quarter of the
    // way across and halfway down: 401 / 4 and 300 / 2.
    EXPECT_EQ(InitMapScale(pic), -1);
    ASSERT_EQ(pic.records().size(), 1u);
    const DrawRecord& r = pic.records()[0];
    EXPECT_EQ(r.kind, DrawKind::Print);
    EXPECT_EQ(r.text, "(no geographical extent)");
    EXPECT_FLOAT_EQ(r.at[0], 401.0f / 4);
    EXPECT_FLOAT_EQ(r.at[1], 150);

    pic.clearRecords();
    View.ViewExtent = {0, 10, 0, 10};
    // With an extent it returns 1 and draws nothing. Height 300 is the tighter side of the 10 by
    // 10 view, so the scale is 300 × 0.96 / 10 = 28.8.
    EXPECT_EQ(InitMapScale(pic), 1);
    EXPECT_TRUE(pic.records().empty());
    EXPECT_FLOAT_EQ(View.MapPicHeight, 300);
    EXPECT_DOUBLE_EQ(View.MapScale, 300 * 0.96 / 10);
}

TEST_F(GencordTest, RoundTripBothProjections) {
    struct Case {
        Long projection;
        ViewRec view;
        float points[4][2];
    };
    // The projection 0 row uses an extent sized in degrees and the projection 1 row one sized in
    // radians. Each row lists two corners and two inner points.
    const Case cases[] = {
        {0, {-30, 50, -60, 10}, {{-30, -60}, {50, 10}, {12.5f, -20.25f}, {-7, 3}}},
        {1, {-0.5, 0.8, -0.3, 1.2}, {{-0.5f, -0.3f}, {0.8f, 1.2f}, {0.1f, 0.45f}, {-0.2f, 1.0f}}},
    };
    for (const Case& c : cases) {
        View.Projection = c.projection;
        View.ViewExtent = c.view;
        // Every point must land inside the 800 by 600 picture and come back through pix_to_ll.
        ASSERT_EQ(SetMapScale(800, 600), 0);
        for (const auto& p : c.points) {
            float x = 0, y = 0;
            ASSERT_EQ(ll2_to_xy2(p[0], p[1], x, y), 0);
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 800);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 600);
            double lon = 0, lat = 0;
            pix_to_ll(x, y, lon, lat);
            // The tolerance is 1e-3 on the degree-sized extent and 1e-5 on the radian-sized one.
            const double tol = c.projection == 1 ? 1e-5 : 1e-3;
            EXPECT_NEAR(lon, p[0], tol) << "projection " << c.projection;
            EXPECT_NEAR(lat, p[1], tol) << "projection " << c.projection;
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// Points at or beyond the poles stay on their own side of the equator.
TEST_F(GencordTest, MercatorLatitudesHeldNearPoles) {
    // Latitudes are held at 89.9 degrees. A pole therefore gives the same ordinate as that limit,
    // beyond ±7 and keeping its sign.
    const double limit = 89.9 * kDegToRad;
    EXPECT_DOUBLE_EQ(MercatorY(-M_PI / 2), MercatorY(-limit));
    EXPECT_DOUBLE_EQ(MercatorY(M_PI / 2), MercatorY(limit));
    EXPECT_LT(MercatorY(-M_PI / 2), -7);
    EXPECT_GT(MercatorY(M_PI / 2), 7);
    // The ordinate is ln(tan(φ/2 + c)), with c written to eight digits as 0.78539815. At φ 0 it is
    // ln(tan c), close to 0.
    EXPECT_NEAR(MercatorY(0.5), std::log(std::tan(0.25 + 0.78539815)), 1e-15);
    EXPECT_NEAR(MercatorY(0), std::log(std::tan(0.78539815)), 1e-15);

    View.Projection = 1;
    View.ViewExtent = {-1, 1, -1.5, 1.5};
    // A 500-square picture over a Mercator view of ±1 in longitude and ±1.5 in latitude.
    ASSERT_EQ(SetMapScale(500, 500), 0);
    float x = 0, yPole = 0, yEdge = 0, yEquator = 0;
    ll2_to_xy2(0, static_cast<float>(-M_PI / 2), x, yPole);
    ll2_to_xy2(0, -1.5f, x, yEdge);
    ll2_to_xy2(0, 0, x, yEquator);
    EXPECT_GT(yPole, yEdge); // further south, not back on the equator
    // Picture y grows southwards, so the southern edge at -1.5 lies below the equator.
    EXPECT_GT(yEdge, yEquator);
}

TEST_F(GencordTest, MercatorOutOfRangeIsReported) {
    View.Projection = 1;
    View.ViewExtent = {-1, 1, -1, 1};
    ASSERT_EQ(SetMapScale(500, 500), 0);
    float x = 7, y = 8;
    // A longitude of 40000 is refused. The call returns -1, leaves the outputs as they were, and
    // opens two boxes: the value out of range and the -1 passed up.
    EXPECT_EQ(ll2_to_xy2(40000, 0, x, y), -1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "[rad_to_xy] out of range xlng=  40000");
    EXPECT_EQ(ui.boxes[1].text, "[rad_to_xy] rad_to_xy returned -1");
    // A latitude out of range gives the same pair of boxes, now naming ylat, as boxes 2 and 3.
    EXPECT_EQ(ll2_to_xy2(0, -40000, x, y), -1);
    ASSERT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.boxes[2].text, "[rad_to_xy] out of range ylat= -40000");
    // The quiet form refuses the same point without a word.
    EXPECT_EQ(ll2_to_xy2Quiet(40000, 0, x, y), -1);
    EXPECT_EQ(ui.boxes.size(), 4u);
    // A view whose north-east corner is out of range cannot be set.
    View.ViewExtent = {-1, 40000, -1, 1};
    EXPECT_EQ(SetMapScale(500, 500), -1);
}

TEST_F(GencordTest, BoxInViewCases) {
    // deg turns radians into degrees, so a turn of 6.2831852 × deg is 360 in the degree rows. unit
    // tells BoxInView how large one radian is in the extent's units.
    const double deg = 1 / kDegToRad;
    struct Case {
        const char* what;
        ViewRec view, box;
        double unit;
        Long result;
        double shift;
    };
    // Result 1 means wholly inside, edges included; 0 means partly inside; -1 means not met
    // unshifted, one turn west or one turn east. shift receives the turn that was used, and 0 on a
    // miss.
    const Case cases[] = {
        {"inside", {0, 40, 0, 40}, {10, 20, 10, 20}, deg, 1, 0},
        {"edges count as inside", {0, 40, 0, 40}, {0, 40, 0, 40}, deg, 1, 0},
        {"partly", {0, 40, 0, 40}, {30, 50, 10, 20}, deg, 0, 0},
        {"north of view", {0, 40, 0, 40}, {10, 20, 41, 50}, deg, -1, 0},
        {"south of view", {0, 40, 0, 40}, {10, 20, -10, -1}, deg, -1, 0},
        {"east at every shift", {0, 40, 0, 40}, {100, 110, 10, 20}, deg, -1, 0},
        {"beyond date line, minus a turn",
         {-180, -150, -10, 10},
         {170, 190, -5, 5},
         deg,
         0,
         -6.2831852 * deg},
        {"plus a turn, wholly inside",
         {170, 200, -10, 10},
         {-180, -170, -5, 5},
         deg,
         1,
         6.2831852 * deg},
        {"unshifted wins over a shift", {-200, 200, -10, 10}, {150, 170, -5, 5}, deg, 1, 0},
        {"radians", {3.0, 3.5, -1, 1}, {-3.2, -3.0, 0, 0.5}, 1, 1, 6.2831852},
        {"radians, partly", {3.0, 3.5, -1, 1}, {-3.3, -3.0, 0, 0.5}, 1, 0, 6.2831852},
    };
    // Worked row: with the view at -180..-150, the box 170..190 moved a turn west becomes
    // -190..-170, which crosses the view's west edge. The result is 0 with shift -360. In the
    // -200..200 row both the unshifted box and the shifted one meet the view, and shift 0 is kept.
    for (const Case& c : cases) {
        // shift starts at 99 so each row proves BoxInView writes it, even on a miss.
        float shift = 99;
        EXPECT_EQ(BoxInView(c.view, c.box, c.unit, shift), c.result) << c.what;
        EXPECT_NEAR(shift, c.shift, 1e-4) << c.what;
    }
}

// Every copy of a box that a view wider than a turn reaches, west to east.
TEST_F(GencordTest, LonShiftsInViewGivesEveryCopy) {
    // A turn in degrees: 360.
    const double turn = 6.2831852 / kDegToRad;
    struct Case {
        const char* what;
        ViewRec view, box;
        double period;
        std::vector<float> shifts;
    };
    const float t = static_cast<float>(turn);
    const float r = 6.2831852f;
    // Worked row: the view -5..404 holds the box 10..20 unshifted and again as 370..380, giving
    // shifts 0 and 360. The box -170..-160 meets only as 190..200. The box -30..-5 touches -5
    // unshifted, so touching counts as meeting.
    const Case cases[] = {
        {"first view of a grid from 21 to 379 E: twice", {-5, 404, -60, 60}, {10, 20, 0, 5}, turn,
         {0, t}},
        {"west of the date line: once, a turn east", {-5, 404, -60, 60}, {-170, -160, 0, 5}, turn,
         {t}},
        {"an edge on each copy", {-5, 404, -60, 60}, {-30, -5, 0, 5}, turn, {0, t}},
        {"misses in latitude", {-5, 404, -60, 60}, {10, 20, 61, 65}, turn, {}},
        {"inside, once", {0, 40, 0, 40}, {10, 20, 10, 20}, turn, {0}},
        {"at no shift", {0, 40, 0, 40}, {100, 110, 10, 20}, turn, {}},
        {"a turn west", {-180, -150, -10, 10}, {170, 190, -5, 5}, turn, {-t}},
        {"three copies", {-400, 400, -10, 10}, {-10, 10, -5, 5}, turn, {-t, 0, t}},
        {"radians, past two turns", {-1, 8, -1, 1}, {0.2, 0.3, 0, 0.1}, 6.2831852, {0, r}},
        {"no period: the box as it is", {0, 40, 0, 40}, {10, 20, 10, 20}, 0, {0}},
    };
    for (const Case& c : cases) {
        // Shifts come back west to east as multiples of period. With period 0 the unshifted box
        // alone is given when it meets.
        const std::vector<float> got = LonShiftsInView(c.view, c.box, c.period);
        ASSERT_EQ(got.size(), c.shifts.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.shifts[i], 1e-3) << c.what;
    }
    // A view stretched past all sense stops at kMaxLonCopies on each side.
    const std::vector<float> many = LonShiftsInView({-1e6, 1e6, -10, 10}, {0, 1, 0, 1}, turn);
    // Each side stops at kMaxLonCopies turns, giving 2 × kMaxLonCopies + 1 shifts; the first is
    // kMaxLonCopies turns west.
    ASSERT_EQ(many.size(), static_cast<std::size_t>(2 * kMaxLonCopies + 1));
    EXPECT_NEAR(many.front(), -kMaxLonCopies * turn, 1e-2);
}

// Each copy says whether the box lies wholly inside the view there, edges counting as inside.
TEST_F(GencordTest, LonCopiesSayWhereTheBoxLiesWhole) {
    const double turn = 6.2831852 / kDegToRad;
    const float t = static_cast<float>(turn);
    struct Case {
        const char* what;
        ViewRec view, box;
        double period;
        std::vector<std::pair<float, bool>> copies; // shift, whole
    };
    const Case cases[] = {
        {"whole unshifted, part a turn east",
         {-5, 404, -60, 60},
         {10, 110, 0, 10},
         turn,
         {{0, true}, {t, false}}},
        {"past the north edge: part in both",
         {-5, 404, -60, 60},
         {10, 110, 50, 70},
         turn,
         {{0, false}, {t, false}}},
        {"on the view's edges", {0, 40, 0, 40}, {0, 40, 0, 40}, turn, {{0, true}}},
        {"whole a turn west", {-180, -150, -10, 10}, {190, 200, -5, 5}, turn, {{-t, true}}},
        {"across the view's west edge a turn west",
         {-180, -150, -10, 10},
         {170, 190, -5, 5},
         turn,
         {{-t, false}}},
        {"the world over a view a little narrower",
         {-179, 179, -90, 90},
         {-180, 180, -80, 80},
         turn,
         {{0, false}}},
        {"the world past both edges",
         {-200, 200, -90, 90},
         {-180, 180, -80, 80},
         turn,
         {{-t, false}, {0, true}, {t, false}}},
        {"no period", {0, 40, 0, 40}, {10, 50, 10, 20}, 0, {{0, false}}},
    };
    std::vector<LonCopy> got{{99}}; // emptied first
    for (const Case& c : cases) {
        // whole() tells whether a copy lies wholly in the view. The box 10..110 fits unshifted in
        // -5..404, but a turn east, as 370..470, it passes 404.
        LonCopiesInView(c.view, c.box, c.period, got);
        ASSERT_EQ(got.size(), c.copies.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].shift, c.copies[i].first, 1e-3) << c.what;
            EXPECT_EQ(got[i].whole(), c.copies[i].second) << c.what << " copy " << i;
        }
    }
    // A box inside the copied one meets the view in a copy exactly when LonShiftsInView gives
    // that copy for it, though only the edges that cut the copy are looked at.
    const ViewRec view{-5, 404, -60, 60};
    // Unshifted, the box -60..110 has its west edge beyond -5 and its north edge at 70, beyond 60,
    // so westCut and latCut are set. Its copy at 300..470 passes 404 on the east.
    LonCopiesInView(view, {-60, 110, 0, 70}, turn, got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].westCut && got[0].latCut && !got[0].eastCut);
    EXPECT_TRUE(got[1].eastCut && got[1].latCut && !got[1].westCut);
    const ViewRec inner[] = {{-60, -50, 0, 5}, {10, 20, 0, 5},  {100, 110, 0, 10},
                             {40, 50, 62, 70}, {40, 50, 0, 62}, {-10, -5, 0, 5}};
    // For every inner box, meets must agree with the list of shifts LonShiftsInView gives for that
    // box at each copy.
    for (const ViewRec& box : inner) {
        const std::vector<float> shifts = LonShiftsInView(view, box, turn);
        for (const LonCopy& c : got) {
            const bool given = std::find(shifts.begin(), shifts.end(), c.shift) != shifts.end();
            EXPECT_EQ(c.meets(view, box), given) << box.West << " E at shift " << c.shift;
        }
    }
}

// What a picture shows: the view widened to the picture's edges, in either projection.
TEST_F(GencordTest, PictureExtentReachesThePicturesEdges) {
    View.ViewExtent = {0, 100, 0, 100};
    ASSERT_EQ(SetMapScale(1000, 500), 0);
    // 260 picture units of margin left and right at 4.8 per degree.
    expectView(PictureExtent(View, 1000, 500), -260 / 4.8, 100 + 260 / 4.8, -10 / 4.8,
               100 + 10 / 4.8, 1e-4);
    // With MapScale 0 the view comes back unwidened.
    ViewState none = View;
    none.MapScale = 0;
    expectView(PictureExtent(none, 1000, 500), 0, 100, 0, 100);

    // In Mercator the shown extent is read back from the picture corners through pix_to_ll: the
    // bottom-left corner gives West and the top-right corner gives East.
    SetProjection(1);
    View.ViewExtent = {0, 1, -0.5, 0.5};
    ASSERT_EQ(SetMapScale(800, 200), 0);
    const ViewRec shown = PictureExtent(View, 800, 200);
    double lon = 0, lat = 0;
    pix_to_ll(0, 200, lon, lat);
    EXPECT_NEAR(shown.West, lon, 1e-9);
    // South never comes out north of the view's own south edge, -0.5.
    EXPECT_NEAR(shown.South, std::min(lat, -0.5), 1e-9);
    pix_to_ll(800, 0, lon, lat);
    EXPECT_NEAR(shown.East, lon, 1e-9);
    EXPECT_LT(shown.West, 0);
    EXPECT_GT(shown.East, 1);
}

TEST_F(GencordTest, ZoomStackPushBackAndWiden) {
    // A stack of one record, index 0, whose record {0, 100, 0, 50} is the widest view.
    View.ZoomStack.ReDim(0, 0);
    View.ZoomStack(0) = {0, 100, 0, 50};
    View.ZoomIndex = 0;

    View.ViewExtent = {10, 20, 10, 20};
    // Each PushZoom appends the current view and moves the index up, so two pushes give both index
    // and upper bound 2.
    PushZoom();
    View.ViewExtent = {12, 14, 12, 14};
    PushZoom();
    EXPECT_EQ(View.ZoomIndex, 2);
    EXPECT_EQ(View.ZoomStack.UBound(), 2);

    // ZoomOut drops the top record and returns the one below it, shrinking the stack.
    expectView(ZoomOut(), 10, 20, 10, 20);
    EXPECT_EQ(View.ZoomIndex, 1);
    EXPECT_EQ(View.ZoomStack.UBound(), 1);
    expectView(ZoomOut(), 0, 100, 0, 50);
    EXPECT_EQ(View.ZoomIndex, 0);

    // Past the first record: record 0 widens by 10 % on every side, compounding.
    expectView(ZoomOut(), -10, 110, -5, 55);
    // Worked: a width of 100 and height of 50 widen by 10 and 5 on each side. The index goes below
    // 0.
    EXPECT_EQ(View.ZoomIndex, -1);
    // The second step widens the widened record: width 120 and height 60 give 12 and 6 on each
    // side. Record 0 itself is rewritten.
    expectView(ZoomOut(), -22, 122, -11, 61);
    EXPECT_EQ(View.ZoomIndex, -2);
    expectView(View.ZoomStack(0), -22, 122, -11, 61);

    // A pan below record 0 leaves the stack alone; the next push brings the index back to 0.
    View.ViewExtent = {1, 2, 3, 4};
    PanByArrowKey(37);
    expectView(View.ZoomStack(0), -22, 122, -11, 61);
    View.ViewExtent = {5, 6, 7, 8};
    PushZoom();
    EXPECT_EQ(View.ZoomIndex, 0);
    EXPECT_EQ(View.ZoomStack.UBound(), 0);
    expectView(View.ZoomStack(0), 5, 6, 7, 8);
}

TEST_F(GencordTest, ZoomOutMercatorClamps) {
    View.Projection = 1;
    View.ZoomStack.ReDim(0, 0);
    // Each ZoomOut widens this record but holds it at ±3.14 in longitude and -1.22..1.39 in
    // latitude, compared as floats.
    View.ZoomStack(0) = {-3, 3, -1.2, 1.35};
    View.ZoomIndex = 0;
    for (int i = 0; i < 3; ++i) {
        const ViewRec r = ZoomOut();
        EXPECT_LE(r.North, static_cast<double>(1.39f));
        EXPECT_GE(r.South, static_cast<double>(-1.22f));
        EXPECT_GE(r.West, static_cast<double>(-3.14f));
        EXPECT_LE(r.East, static_cast<double>(3.14f));
    }
    // The held limits are written back into record 0 exactly.
    expectView(View.ZoomStack(0), -3.14f, 3.14f, -1.22f, 1.39f, 0);
}

TEST_F(GencordTest, ZoomOutMercatorKeepsAGridFrom0To360Whole) {
    // The longitude clamp gives way to the dataset's own extent, so a grid kept from 0 to 359
    // degrees shows whole; westwards the half turn still holds, and so do the latitudes.
    View.Projection = 1;
    Data.DataExtent = {0, 359 * kDegToRad, -80 * kDegToRad, 80 * kDegToRad};
    View.ZoomStack.ReDim(0, 0);
    View.ZoomStack(0) = Data.DataExtent;
    View.ZoomIndex = 0;
    // One step already crosses 0 westwards, while East stays at the grid's 359 degrees in radians.
    ViewRec r = ZoomOut();
    EXPECT_LT(r.West, 0);
    EXPECT_NEAR(r.East, static_cast<float>(Data.DataExtent.East), 1e-6);
    // After twenty more steps the view sits at its limits: West -3.14, East the grid's own edge,
    // latitudes -1.22..1.39.
    for (int i = 0; i < 20; ++i)
        r = ZoomOut();
    expectView(r, -3.14f, static_cast<float>(Data.DataExtent.East), -1.22f, 1.39f, 1e-6);

    // A grid of -150 .. 150 is held at the half turn each way, one of -180 .. 180 at its own
    // edges.
    Data.DataExtent = {-150 * kDegToRad, 150 * kDegToRad, -80 * kDegToRad, 80 * kDegToRad};
    View.ZoomStack(0) = Data.DataExtent;
    View.ZoomIndex = 0;
    // -150..150 lies inside ±3.14, so the fixed limits hold on both sides.
    expectView(ZoomOut(), -3.14f, 3.14f, -1.22f, 1.39f, 1e-6);
    Data.DataExtent = {-180 * kDegToRad, 180 * kDegToRad, -80 * kDegToRad, 80 * kDegToRad};
    View.ZoomStack(0) = Data.DataExtent;
    View.ZoomIndex = 0;
    // The edges ±180 degrees lie just beyond ±3.14, so the grid's own edges hold, compared as
    // floats.
    const float pi = static_cast<float>(180 * kDegToRad);
    expectView(ZoomOut(), -pi, pi, -1.22f, 1.39f, 1e-6);
}

TEST_F(GencordTest, ArrowKeysMoveTheViewAndTheRecordInForce) {
    // Three records with index 2 in force. A pan must write record 2, and record 1 must stay zero.
    View.ZoomStack.ReDim(0, 2);
    View.ZoomIndex = 2;
    struct Case {
        Long key;
        ViewRec after;
    };
    // From the view 10..40 by 0..60: 37 and 39 move it a third of its width, 10, west and east; 38
    // and 40 move it a third of its height, 20, north and south; 13 leaves it in place.
    const Case cases[] = {
        {37, {0, 30, 0, 60}},    {39, {20, 50, 0, 60}}, {38, {10, 40, 20, 80}},
        {40, {10, 40, -20, 40}}, {13, {10, 40, 0, 60}},
    };
    for (const Case& c : cases) {
        View.ViewExtent = {10, 40, 0, 60};
        const ViewRec r = PanByArrowKey(c.key);
        expectView(r, c.after.West, c.after.East, c.after.South, c.after.North, 1e-5);
        expectView(View.ViewExtent, c.after.West, c.after.East, c.after.South, c.after.North, 1e-5);
        expectView(View.ZoomStack(2), c.after.West, c.after.East, c.after.South, c.after.North,
                   1e-5);
    }
    expectView(View.ZoomStack(1), 0, 0, 0, 0);
}

} // namespace
