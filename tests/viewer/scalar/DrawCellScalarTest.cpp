// The cell-list scalar maps, one step and animated: a small station file read through the
// dataset library, drawn into a recording picture (boxes, texts, legend, "Scales" write-back,
// messages, a few pixels), and a fake dataset for the failures and the cells without a
// position.
#include "viewer/scalar/DrawCellScalar.h"
#include "gui/PictureWidget.h"
#include "kelvadlib/IKelvad.h"
#include "tests/support/MeshFiles.h"
#include "tests/support/MovingPoints.h"
#include "tests/support/NcBuilder.h"
#include "tests/viewer/ScalarFixture.h"
#include "viewer/map/BusyGuard.h"
#include "viewer/map/GridKinds.h"
#include "viewer/shell/FormColor.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Five stations along a diagonal, four daily records; temp(t, k) = 10 t + k + 0.5 with station 3
// missing on day 2; depth has no time dimension.
class CellFileTest : public ScalarFixture {
protected:
    // The dataset object lives as long as the fixture, since Data.clsNC is used through it after
    // SetUp opens the file.
    std::unique_ptr<IKelvad> kelvad{CreateKelvad()};
    // Variable numbers of temp and depth in slot 1, looked up once the file is open.
    Long nvTemp = 0, nvDepth = 0;

    void SetUp() override {
        ScalarFixture::SetUp();
        NcBuilder nc(dir.file("stations.nc"));
        nc.unlimitedDim("time", 4);
        nc.dim("station", 5);
        nc.var("time", NC_DOUBLE, {"time"})
            .att("units", "days since 2005-07-01 00:00:00")
            .values({0.0, 1.0, 2.0, 3.0});
        nc.var("lon", NC_FLOAT, {"station"})
            .att("units", "degrees_east")
            .values({120.0, 121.0, 122.0, 123.0, 124.0});
        nc.var("lat", NC_FLOAT, {"station"})
            .att("units", "degrees_north")
            .values({10.0, 11.0, 12.0, 13.0, 14.0});
        std::vector<double> temp;
        // Worked values: day t, station k holds 10 t + k + 0.5. Day 1 runs 11.5..15.5, day 2 is
        // 21.5, 22.5, fill, 24.5, 25.5, and day 4 runs 41.5..45.5.
        for (int t = 1; t <= 4; ++t)
            for (int k = 1; k <= 5; ++k)
                temp.push_back(t == 2 && k == 3 ? -999.0 : 10.0 * t + k + 0.5);
        nc.var("temp", NC_FLOAT, {"time", "station"})
            .att("units", "degC")
            .att("_FillValue", NC_FLOAT, -999.0f)
            .values(temp);
        nc.var("depth", NC_FLOAT, {"station"}).values({5.0, 6.0, 7.0, 8.0, 9.0});
        nc.write();

        // The cell kind is forced, and five cells must come back for the five stations.
        ASSERT_NO_FATAL_FAILURE(openThroughLibrary(*kelvad, dir.file("stations.nc"), kGridCells));
        ASSERT_EQ(Data.clsNC->nCells(1), 5);
        nvTemp = Data.clsNC->variNum("temp", 1);
        nvDepth = Data.clsNC->variNum("depth", 1);
        // temp is the default pick, and the legend picture records from here on.
        pick(nvTemp);
        recordLegend();
    }

    // Fails the test unless CalculateGridScalar returns 1, then clears the records so only the
    // drawing under test is logged.
    bool prepare() {
        if (CalculateGridScalar(Data.Picks(1).varNumber, 1) != 1) return false;
        pic.clearRecords();
        return true;
    }
    // The box of station k.
    std::vector<double> boxAt(Long k) const { return BoxAround(Data.lonV(k), Data.latV(k)); }
    // Colour of the picture pixel at station k's position; -1 where that position falls outside
    // the picture.
    Long pixelAt(Long k) const { return pixelAtPoint(Data.lonV(k), Data.latV(k)); }
};

TEST_F(CellFileTest, DrawsEveryCellWithLegendBeforeTheFooterAndStoresTheRange) {
    Scale.ColorCode = 10; // another scheme in force: the cells must not be coloured with it
    Scale.col_opt = 3;
    Data.CurTimeStep = 2;
    view(120, 121.5, 10, 11.5); // two stations in the view; all are read and drawn
    ASSERT_TRUE(prepare());
    size_t legendAtPump = 99, printsAtPump = 99;
    // The pump hook captures how far the drawing had got when events were pumped.
    ui.onDoEvents = [&] {
        legendAtPump = legend().records().size();
        printsAtPump = texts().size();
    };
    DrawCellScalar(pic);

    const std::string date = Data.clsNC->DatePicked(2, 1);
    ASSERT_FALSE(date.empty());
    const auto prints = recordsOf(DrawKind::Print);
    ASSERT_EQ(prints.size(), 4u);
    EXPECT_EQ(prints[0].text, "temp");
    // The title goes at 1, 1. The date is right-aligned at the top edge with a margin of a tenth
    // of its width: width − 1.1 × text width.
    EXPECT_EQ(prints[0].at, (std::vector<double>{1, 1}));
    EXPECT_EQ(prints[1].text, date);
    EXPECT_NEAR(prints[1].at[0], pic.ScaleWidth() - 1.1 * pic.TextWidth(date), 1e-3);
    EXPECT_EQ(prints[1].at[1], 0);
    // Scale and range both read 25.5 to 21.5, day 2's extremes with station 3's fill left out.
    EXPECT_EQ(prints[2].text, "temp /Scale/  25.5 to  21.5");
    EXPECT_EQ(prints[2].at, (std::vector<double>{1, 1}));
    EXPECT_EQ(prints[3].text, "temp /Range/  25.5 to  21.5");
    // The range line sits on the bottom edge: 300 minus its text height.
    EXPECT_NEAR(prints[3].at[1], 300 - pic.TextHeight(prints[3].text), 1e-3);

    // Scheme 30/0 before the first colour; no time bar; one box per valid cell in list order.
    EXPECT_EQ(Scale.ColorCode, 30);
    EXPECT_EQ(Scale.col_opt, 0);
    const auto boxes = dataBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(recordsOf(DrawKind::FilledBox).size(), 4u);
    // Station 3 is missing on day 2, so four boxes are drawn, for stations 1, 2, 4 and 5, each
    // coloured by 20 + k + 0.5.
    const Long drawn[] = {1, 2, 4, 5};
    for (size_t n = 0; n < 4; ++n) {
        const Long k = drawn[n];
        const float v = 20.5f + static_cast<float>(k);
        EXPECT_EQ(boxes[n].color, ValueToColor(v)) << k;
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(boxes[n].at[c], boxAt(k)[c], 1e-3) << k;
    }
    EXPECT_EQ(pixelAt(2), ValueToColor(22.5f));
    EXPECT_EQ(pixelAt(5), -1) << "drawn outside the picture: no mark";

    // The whole list at the pinned step, not the view's window; the module count untouched.
    EXPECT_EQ(arr(Win.startp), (std::vector<Long>{2, 1}));
    EXPECT_EQ(arr(Win.countp), (std::vector<Long>{1, 5}));
    EXPECT_EQ(arr(Win.stride), (std::vector<Long>{1, 1}));
    // scalarV holds all five values.
    EXPECT_EQ(Win.scalarV.UBound(), 5);

    // Events once, then the legend, then the footer.
    EXPECT_EQ(ui.doEventsCount, 1);
    // At the pump the legend was still empty and only the title and date had been printed.
    EXPECT_EQ(legendAtPump, 0u);
    EXPECT_EQ(printsAtPump, 2u);
    EXPECT_FALSE(legend().records().empty());

    // The stored entry is max minus min, then max and min: 25.5 − 21.5 = 4.
    EXPECT_EQ(scales("temp"), "4   25.5   21.5");
    // The hourglass shows during the drawing and is reset after it, and the busy flag ends
    // cleared.
    EXPECT_EQ(ui.pointerChanges, (std::vector<int>{kPointerHourglass, kPointerDefault}));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(IsBusy());
}

TEST_F(CellFileTest, BoxesTakeTheDrawModeAnEarlierDrawLeft) {
    // A draw mode and fill style set beforehand are used for the boxes and are still in force
    // after the call.
    pic.setDrawMode(kDrawMaskPen);
    pic.setFillStyle(kFillSolid);
    view(119, 125, 9, 15);
    Data.CurTimeStep = 2;
    ASSERT_TRUE(prepare());
    DrawCellScalar(pic);
    const auto boxes = dataBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].drawMode, kDrawMaskPen);
    for (const Long k : {1, 2, 4, 5})
        EXPECT_EQ(pixelAt(k), ValueToColor(20.5f + static_cast<float>(k))) << k;
    // White where the missing cell would be, since no box is drawn there.
    EXPECT_EQ(pixelAt(3), 0xFFFFFF) << "the missing cell leaves no mark";
    EXPECT_EQ(pic.DrawMode(), kDrawMaskPen);
    EXPECT_EQ(pic.FillStyle(), kFillSolid);
}

TEST_F(CellFileTest, PixelFillMatchesTheBoxesOfTheLog) {
    pic.setDrawMode(kDrawMaskPen);
    view(119, 125, 9, 15);
    Data.CurTimeStep = 2;
    PutString("temp", "Scales", Opt.IniFile, "0  30  0");
    // The pixels filled must match the boxes the draw log records; the drawing runs inside the
    // helper.
    expectSamePictureWithoutLog([&] {
        ASSERT_TRUE(prepare());
        DrawCellScalar(pic);
    });
}

TEST_F(CellFileTest, StoredRangeEntries) {
    struct Case {
        const char* entry;
        float max, min;
        const char* scaleLine;
        const char* after;
    };
    // Step 1: values 11.5 .. 15.5.
    for (const Case c : {
             // A usable entry becomes the scale as written, even reversed, and is written back
             // unchanged. The range line still gives the data's 15.5 to 11.5.
             Case{"10  20  10", 20, 10, "temp /Scale/  20 to  10", "10  20  10"},
             Case{"10  10  20", 20, 10, "temp /Scale/  10 to  20", "10  10  20"},
             // Not usable: the automatic range starts from the two words and covers the data.
             Case{"0  13  13", 15.5f, 11.5f, "temp /Scale/  15.5 to  11.5", "4   15.5   11.5"},
             Case{"0  30  30", 30, 11.5f, "temp /Scale/  30 to  11.5", "18.5   30   11.5"},
             Case{"7", 15.5f, 0, "temp /Scale/  15.5 to  0", "15.5   15.5   0"},
         }) {
        // Worked from the rows: 30 30 stretched over 11.5..15.5 keeps max 30 and drops min to
        // 11.5, stored as 18.5, 30, 11.5. The single word 7 ends with max 15.5 and min 0, stored
        // as 15.5, 15.5, 0.
        PutString("temp", "Scales", Opt.IniFile, c.entry);
        ASSERT_TRUE(prepare());
        DrawCellScalar(pic);
        EXPECT_EQ(Scale.ScaleMax, c.max) << c.entry;
        EXPECT_EQ(Scale.ScaleMin, c.min) << c.entry;
        EXPECT_EQ(texts().at(2), c.scaleLine) << c.entry;
        EXPECT_EQ(texts().at(3), "temp /Range/  15.5 to  11.5") << c.entry;
        EXPECT_EQ(scales("temp"), c.after) << c.entry;
    }
}

TEST_F(CellFileTest, AVariableWithoutTimeIsDrawnButNotAnimated) {
    // depth has no time dimension. CurTimeStep 3 plays no part, the window has one start index,
    // and all five stations are drawn: 9 − 5 = 4.
    pick(nvDepth);
    Data.CurTimeStep = 3;
    ASSERT_TRUE(prepare());
    DrawCellScalar(pic);
    EXPECT_EQ(dataBoxes().size(), 5u);
    EXPECT_EQ(arr(Win.startp), (std::vector<Long>{1}));
    EXPECT_EQ(scales("depth"), "4   9   5");

    pic.clearRecords();
    ui.pointerChanges.clear();
    defaultOrderBoxes().step = "1";
    // With no time to step through, the animated form returns -1 and draws and clears nothing. The
    // step box and the pointer stay as they were.
    EXPECT_EQ(DrawCellScalarTimed(pic), -1);
    EXPECT_TRUE(dataBoxes().empty());
    EXPECT_TRUE(recordsOf(DrawKind::Cls).empty());
    EXPECT_EQ(defaultOrderBoxes().step, "1");
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
    EXPECT_EQ(ui.pointerChanges.back(), kPointerDefault);
}

TEST_F(CellFileTest, ARuntimeErrorEndsWithItsDescription) {
    ASSERT_TRUE(prepare());
    Data.lonV.ReDim(1, 2); // fewer positions than cells
    Data.latV.ReDim(1, 2);
    DrawCellScalar(pic);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The one-step form reports the runtime description under the program title with OK only. The
    // pointer and busy flag are reset, and no range is stored.
    EXPECT_EQ(ui.boxes[0].text, "[DrawCellScalar] Subscript out of range");
    EXPECT_EQ(ui.boxes[0].title, kProgramTitle);
    EXPECT_EQ(ui.boxes[0].style, kOkOnly);
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(scales("temp"), "");

    ui.boxes.clear();
    Data.CurTimeStep = 1;
    defaultOrderBoxes().step = "1";
    EXPECT_EQ(DrawCellScalarTimed(pic), -1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The animated form reports the same fault as Error(9) with its description quoted, titled
    // with the routine's name.
    EXPECT_EQ(ui.boxes[0].text, "Error(9):\r\n\r\n\"Subscript out of range\"");
    EXPECT_EQ(ui.boxes[0].title, "[DrawCellScalar]");
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
    EXPECT_FALSE(IsBusy());
}

TEST_F(CellFileTest, NoExtentPrintsOnlyTheNotice) {
    // West equals East, so there is no extent: only the notice is printed. The animated form
    // returns -1 before changing the pointer.
    view(1, 1, 10, 10);
    DrawCellScalar(pic);
    ASSERT_EQ(pic.records().size(), 1u);
    EXPECT_EQ(pic.records()[0].text, "(no geographical extent)");
    EXPECT_EQ(DrawCellScalarTimed(pic), -1);
    EXPECT_TRUE(ui.pointerChanges.empty());
}

// ---- The animation ----------------------------------------------------------------------------

TEST_F(CellFileTest, AnimatesTheStepsAfterTheStepBoxWideningTheRange) {
    // With the step box at 1, steps 2, 3 and 4 are drawn with one pump and one clear each. The
    // result is the last step.
    defaultOrderBoxes().step = "1";
    ASSERT_TRUE(prepare());
    int busyInPump = 0;
    std::vector<float> scaleMaxInPump;
    ui.onDoEvents = [&] {
        busyInPump += IsBusy() ? 1 : 0;
        scaleMaxInPump.push_back(Scale.ScaleMax);
    };
    EXPECT_EQ(DrawCellScalarTimed(pic), 4);

    // The step box is rewritten with the last step drawn, in the form " 4".
    EXPECT_EQ(defaultOrderBoxes().step, " 4");
    EXPECT_EQ(ui.doEventsCount, 3);
    EXPECT_EQ(busyInPump, 3);
    EXPECT_EQ(recordsOf(DrawKind::Cls).size(), 3u);
    EXPECT_EQ(arr(Win.startp), (std::vector<Long>{4, 1}));
    // Each step coloured with the range of the steps drawn so far.
    EXPECT_EQ(scaleMaxInPump, (std::vector<float>{25.5f, 35.5f, 45.5f}));
    const auto t = texts();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "temp /Scale/  45.5 to  21.5");
    EXPECT_EQ(t.back(), "temp /Range/  45.5 to  21.5");
    // 45.5 − 21.5 = 24. The minimum stays at day 2's 21.5, since day 1 is never drawn.
    EXPECT_EQ(scales("temp"), "24   45.5   21.5");
    // Only the last step's boxes, date and bar are on the picture with the footer.
    EXPECT_EQ(std::count(t.begin(), t.end(), Data.clsNC->DatePicked(4, 1)), 1);
    const auto& all = pic.records();
    // lastCls finds the final clear. The data boxes after it, time bar left out, are day 4's five
    // stations, the last coloured by 40 + 5 + 0.5 = 45.5.
    size_t lastCls = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == DrawKind::Cls) lastCls = i;
    std::vector<DrawRecord> lastStep;
    for (size_t i = lastCls; i < all.size(); ++i)
        if (all[i].kind == DrawKind::FilledBox && !isTimeBar(all[i])) lastStep.push_back(all[i]);
    ASSERT_EQ(lastStep.size(), 5u);
    EXPECT_EQ(lastStep.back().color, ValueToColor(45.5f));
    EXPECT_EQ(legend().records().size(), 0u) << "the dispatcher draws the legend after";
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
    EXPECT_FALSE(IsBusy());
}

TEST_F(CellFileTest, StartStepFromTheBox) {
    struct Case {
        const char* box;
        Long result;
        Long reads; // steps drawn
    };
    // From the table: a box of 2 or 2.5 draws steps 3 and 4, and 3 draws only step 4. Empty,
    // non-numeric, 0, 4 and 9 all draw steps 2 to 4. Every row returns 4.
    for (const Case c : {Case{"", 4, 3}, Case{"x", 4, 3}, Case{"0", 4, 3}, Case{"2", 4, 2},
                         Case{"2.5", 4, 2}, Case{"3", 4, 1}, Case{"4", 4, 3}, Case{"9", 4, 3}}) {
        defaultOrderBoxes().step = c.box;
        ASSERT_TRUE(prepare());
        // The pump count is reset for each row so it counts the steps drawn.
        ui.doEventsCount = 0;
        EXPECT_EQ(DrawCellScalarTimed(pic), c.result) << c.box;
        EXPECT_EQ(ui.doEventsCount, c.reads) << c.box;
    }
}

TEST_F(CellFileTest, EscAtAStepStopsAfterThatStep) {
    defaultOrderBoxes().step = "1";
    ASSERT_TRUE(prepare());
    ui.onDoEvents = [&] {
        // The hook fires at step 3's pump, when the box already shows " 3", so step 3 is finished
        // before the run stops.
        if (defaultOrderBoxes().step == " 3") Anim.CancelFlag = -1;
    };
    EXPECT_EQ(DrawCellScalarTimed(pic), 3);
    EXPECT_EQ(ui.doEventsCount, 2);
    // The flag is cleared and the caption records the cancel. The footer and stored range cover
    // steps 2 and 3: 35.5 − 21.5 = 14.
    EXPECT_EQ(Anim.CancelFlag, 0);
    EXPECT_EQ(LastMapCaption(), "Drawing Coastline: Canceled");
    EXPECT_EQ(texts().back(), "temp /Range/  35.5 to  21.5");
    EXPECT_EQ(scales("temp"), "14   35.5   21.5");
}

TEST_F(CellFileTest, AnEscReleasedWhileIdleDoesNotStopTheAnimation) {
    defaultOrderBoxes().step = "1";
    ASSERT_TRUE(prepare());
    // A cancel flag already set before the call does not stop the run: all three steps are drawn
    // and no caption is set.
    Anim.CancelFlag = -1;
    EXPECT_EQ(DrawCellScalarTimed(pic), 4);
    EXPECT_EQ(ui.doEventsCount, 3);
    EXPECT_EQ(LastMapCaption(), "");
}

TEST_F(CellFileTest, ASingleStepFileDrawsNothingAndStoresNothing) {
    // Nothing drawn, result 1, the footer over the title, the starting range not written back.
    NcBuilder nc(dir.file("one.nc"));
    nc.unlimitedDim("time", 1);
    nc.dim("station", 2);
    nc.var("time", NC_DOUBLE, {"time"}).att("units", "days since 2005-07-01").values({0.0});
    nc.var("lon", NC_FLOAT, {"station"}).att("units", "degrees_east").values({120.0, 121.0});
    nc.var("lat", NC_FLOAT, {"station"}).att("units", "degrees_north").values({10.0, 11.0});
    nc.var("salt", NC_FLOAT, {"time", "station"}).values({30.0, 31.0});
    nc.write();
    // A second dataset object takes Data.clsNC's place for this test.
    std::unique_ptr<IKelvad> one{CreateKelvad()};
    Data.clsNC = one.get();
    ASSERT_EQ(Data.clsNC->Initialize(dir.file("one.nc")), 1) << Data.clsNC->ErrorMessage();
    ASSERT_GE(Data.clsNC->FillLonLatDeg(Data.lonV, Data.latV, 1), 0);
    pick(Data.clsNC->variNum("salt", 1));
    ASSERT_TRUE(prepare());
    // With a single step there is nothing to animate, and the printed range is the starting value
    // ±1E+10.
    EXPECT_EQ(DrawCellScalarTimed(pic), 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"salt", "salt /Scale/ -1E+10 to  1E+10",
                                                 "salt /Range/ -1E+10 to  1E+10"}));
    EXPECT_EQ(scales("salt"), "");
    // one frees its object at the end of the test, so Data.clsNC must not keep pointing at it.
    Data.clsNC = nullptr;
}

// ---- Moving cells -------------------------------------------------------------------------------

// The drifters and the CF trajectory of MovingPoints.h, read through the dataset library.
class MovingCellsTest : public ScalarFixture {
protected:
    // Replaced through kelvad.reset where a test opens several files.
    std::unique_ptr<IKelvad> kelvad{CreateKelvad()};

    // Opens through the library with the cell kind forced, then records the legend.
    void open(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(openThroughLibrary(*kelvad, path, kGridCells));
        recordLegend();
    }
    void openDrifters() {
        const std::string path = dir.file("drifters.nc");
        writeCdl(kDriftersCdl, path);
        open(path);
        pick(Data.clsNC->variNum("sst", 1));
    }
    struct Point {
        float lon, lat, value;
    };
    // Compares the data boxes in order: the colour of each value and the box around its position.
    void expectBoxes(const std::vector<Point>& points) {
        const auto boxes = dataBoxes();
        ASSERT_EQ(boxes.size(), points.size());
        for (size_t n = 0; n < points.size(); ++n) {
            EXPECT_EQ(boxes[n].color, ValueToColor(points[n].value)) << n;
            const auto want = BoxAround(points[n].lon, points[n].lat);
            for (size_t c = 0; c < 4; ++c)
                EXPECT_NEAR(boxes[n].at[c], want[c], 1e-3) << n;
        }
    }
    // The pick drawn at one step on the one-step map: a box at each of points, and no message.
    void expectStep(Long step, const std::vector<Point>& points) {
        Data.CurTimeStep = step;
        ASSERT_EQ(CalculateGridScalar(Data.Picks(1).varNumber, 1), 1);
        pic.clearRecords();
        DrawCellScalar(pic);
        expectBoxes(points);
        EXPECT_TRUE(ui.boxes.empty());
    }
};

TEST_F(MovingCellsTest, EachStepIsDrawnAtThatStepsPositions) {
    openDrifters();
    // The data extent covers every step's positions: -30..-18 east and 34..43 north.
    EXPECT_EQ(Data.DataExtent.West, -30);
    EXPECT_EQ(Data.DataExtent.East, -18);
    EXPECT_EQ(Data.DataExtent.South, 34);
    EXPECT_EQ(Data.DataExtent.North, 43);
    PutString("sst", "Scales", Opt.IniFile, "0  20  14");
    struct Case {
        Long step;
        std::vector<Point> points;
    };
    for (const Case& c : {Case{1, {{-30, 40, 15}, {-20, 35, 18}}},
                          Case{2, {{-29, 41, 15.5f}}}, // buoy 2 has no position: no box at all
                          Case{3, {{-27, 43, 15.2f}, {-18, 34, 18.4f}}}}) {
        SCOPED_TRACE(c.step);
        expectStep(c.step, c.points);
    }

    // Animated from step 2: the last frame is step 3's, at step 3's positions.
    Data.CurTimeStep = 1;
    ASSERT_EQ(CalculateGridScalar(Data.Picks(1).varNumber, 1), 1);
    defaultOrderBoxes().step = "2";
    pic.clearRecords();
    // Start box 2 draws only step 3 and returns 3. Its last box is buoy 2 at step 3's position,
    // -18, 34.
    EXPECT_EQ(DrawCellScalarTimed(pic), 3);
    const auto all = dataBoxes();
    ASSERT_GE(all.size(), 2u);
    const auto want = BoxAround(-18, 34);
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(all.back().at[c], want[c], 1e-3);
}

TEST_F(MovingCellsTest, EveryTrajectoryIsDrawnAtItsOwnPositions) {
    const std::string path = dir.file("trajectory.nc");
    writeCdl(kTrajectoryCdl, path);
    open(path);
    pick(Data.clsNC->variNum("temp", 1));
    PutString("temp", "Scales", Opt.IniFile, "0  30  10");
    ASSERT_EQ(CalculateGridScalar(Data.Picks(1).varNumber, 1), 1);
    pic.clearRecords();
    DrawCellScalar(pic);
    // The observation without a position has a value but no place: no box at 0, 0 or -999.
    expectBoxes(
        {{-150, 10, 25}, {-149, 11, 25.5f}, {-148, 12, 26}, {160, -40, 12}, {162, -42, 11}});
    EXPECT_TRUE(ui.boxes.empty());
}

// A glider's track and a drifter archive's ragged array: every observation at the position the
// file gives it, in file order; one without a position has a value but no box. A time series
// over site: each step's values at the stations' places.
TEST_F(MovingCellsTest, SingleAndRaggedTrajectoriesDrawEveryObservation) {
    struct Case {
        const char* file;
        const char* cdl;
        const char* var;
        const char* scales;
        Long step;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"glider.nc",
         kGliderCdl,
         "temperature",
         "0  20  10",
         1,
         {{-73.2f, 38.5f, 17.2f}, {-73.18f, 38.52f, 16.8f}, {-73.14f, 38.56f, 12.5f}}},
        {"ragged.nc",
         kRaggedDriftersCdl,
         "sst",
         "0  301  293",
         1,
         {{-45.5f, 30.1f, 293.1f},
          {-45.4f, 30.2f, 293.2f},
          {-45.3f, 30.3f, 293.4f},
          {150.2f, -20.5f, 300.5f}}},
        {"sites.nc",
         kStationSeriesCdl,
         "tas",
         "0  280  260",
         2,
         {{10.72f, 59.94f, 272.8f}, {5.33f, 60.38f, 277.1f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        writeCdl(c.cdl, path, NcFormat::Netcdf4);
        kelvad.reset(CreateKelvad()); // each file in slot 1 of a dataset object of its own
        open(path);
        EXPECT_EQ(Data.clsNC->MovingdId(1), -1);
        pick(Data.clsNC->variNum(c.var, 1));
        PutString(c.var, "Scales", Opt.IniFile, c.scales);
        // The station series is checked at step 2 and the trajectories at step 1.
        expectStep(c.step, c.points);
    }
}

// ---- Levels after the cells ---------------------------------------------------------------------

// MPAS fields carry their level last, theta(Time, nCells, nVertLevels): offered with the other
// fields of the cells and drawn at the level picked, one box a cell, on cells as on vertices.
TEST_F(MovingCellsTest, MpasFieldsAreDrawnAtTheLevelPicked) {
    const struct {
        const char* cdl;
        const char* field;
        Long level;
        std::vector<float> values;
    } cases[] = {{kMpasCdl, "theta", 2, {291, 293, 295, 297}},
                 {kMpasVerticesCdl, "vorticity", 1, {1e-5f, 3e-5f, 5e-5f, 7e-5f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        kelvad.reset(CreateKelvad());
        const std::string path = dir.file(std::string(c.field) + ".nc");
        writeCdl(c.cdl, path, NcFormat::Netcdf4);
        open(path);
        const Long nv = Data.clsNC->variNum(c.field, 1);
        // The cell kind accepts fields whose level comes last.
        EXPECT_TRUE(MapKindOf(kGridCells).fitsGrid(*Data.clsNC, nv, 1));
        pick(nv);
        PutString(c.field, "Scales", Opt.IniFile, "0  300  0");
        Data.CurTimeStep = 1;
        Data.CurLevel = c.level;
        ASSERT_EQ(CalculateGridScalar(nv, 1), 1);
        // The window covers one step, four cells and one level.
        EXPECT_EQ(arr(Win.countp), (std::vector<Long>{1, 4, 1}));
        pic.clearRecords();
        DrawCellScalar(pic);
        EXPECT_TRUE(ui.boxes.empty());
        // The level picked goes in the last start index.
        EXPECT_EQ(arr(Win.startp), (std::vector<Long>{1, 1, c.level}));
        EXPECT_EQ(arr(Win.countp), (std::vector<Long>{1, 4, 1}));
        const auto boxes = dataBoxes();
        ASSERT_EQ(boxes.size(), 4u);
        for (Long k = 1; k <= 4; ++k) {
            // Cell k sits at 249 + k east and 39 + k north.
            EXPECT_NEAR(Data.lonV(k), 249.0 + k, 1e-3) << k;
            EXPECT_NEAR(Data.latV(k), 39.0 + k, 1e-3) << k;
            EXPECT_EQ(boxes[k - 1].at, BoxAround(Data.lonV(k), Data.latV(k))) << k;
            EXPECT_EQ(boxes[k - 1].color, ValueToColor(c.values[k - 1])) << k;
        }
    }
}

// ---- Failures on a fake dataset -----------------------------------------------------------------

constexpr Long kTime = 0, kCell = 1;

class CellFakeTest : public ScalarFixture {
protected:
    void SetUp() override {
        ScalarFixture::SetUp();
        // Three cells and three steps, with time as dimension kTime. temp is variable 1 of slot 1,
        // over time and cell.
        fake.grid = kGridCells;
        fake.cells = 3;
        fake.steps = 3;
        fake.timeDid = kTime;
        fake.dimLen = {{kTime, 3}, {kCell, 3}};
        fake.addVar(1, 1, "temp", {kTime, kCell});
        // Each value is nv × 100 + step × 10 + the last index, with step 0 when there is no time
        // index. temp at step 2 gives 121, 122, 123.
        fake.value = [](Long, Long nv, const std::vector<Long>& ix) {
            const Long t = ix.size() > 1 ? ix[0] : 0;
            return static_cast<float>(nv * 100 + t * 10 + ix.back());
        };
        // Cell k sits at k, k, and the view matches the data's extent of 1..3.
        Data.lonV.ReDim(1, 3);
        Data.latV.ReDim(1, 3);
        for (Long k = 1; k <= 3; ++k) {
            Data.lonV(k) = static_cast<float>(k);
            Data.latV(k) = static_cast<float>(k);
        }
        Data.DataExtent = {1, 3, 1, 3};
        View.ViewExtent = Data.DataExtent;
        pick(1);
        Data.CurTimeStep = 2;
        // Step 2 is prepared, and the records are cleared so only the drawing is logged.
        ASSERT_EQ(CalculateGridScalar(1), 1);
        pic.clearRecords();
    }
};

TEST_F(CellFakeTest, ReadFailureShowsTheListWindowAndStops) {
    // The first read fails.
    fake.failRead = 1;
    DrawCellScalar(pic);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "[DrawCellScalar] NetCDF Error");
    EXPECT_EQ(ui.boxes[0].style, kCritical);
    // The message lists start and count for each dimension: step 2 with count 1, then cells from 1
    // with count 3.
    EXPECT_EQ(ui.boxes[0].text, "[do_get_vars_any] NetCDF Error: Index exceeds dimension bound"
                                "\r\n\r\ni,j=  0  0\r\n"
                                "startp, count=  2  1\r\n"
                                "startp, count=  1  3\r\n");
    // Drawing stops after the title and date: no footer, no pump, no legend and no stored range,
    // though the pointer still resets.
    EXPECT_EQ(texts(), (std::vector<std::string>{"temp", "2004-03-2"})) << "no footer";
    EXPECT_EQ(ui.doEventsCount, 0) << "no legend";
    EXPECT_EQ(scales("temp"), "");
    EXPECT_EQ(ui.pointerChanges, (std::vector<int>{kPointerHourglass, kPointerDefault}));

    // The animation: the same box, at the second step drawn, and -1.
    ui.boxes.clear();
    fake.reads.clear();
    // The first read, step 2, goes through and the second, step 3, fails, so the message shows a
    // start of 3.
    fake.failRead = 2;
    defaultOrderBoxes().step = "1";
    EXPECT_EQ(DrawCellScalarTimed(pic), -1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "[DrawCellScalar] NetCDF Error");
    EXPECT_NE(ui.boxes[0].text.find("startp, count=  3  1\r\n"), std::string::npos);
    EXPECT_EQ(scales("temp"), "");
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
}

TEST_F(CellFakeTest, NoValidValueDrawsTheLegendAndFooterButStoresNothing) {
    // Every value is missing: no boxes are drawn, yet the legend pump and the footer with the
    // starting ±1E+10 range still come.
    fake.value = [](Long, Long, const std::vector<Long>&) { return NoVal; };
    DrawCellScalar(pic);
    EXPECT_TRUE(recordsOf(DrawKind::FilledBox).empty());
    EXPECT_EQ(ui.doEventsCount, 1);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"temp", "2004-03-2", "temp /Scale/ -1E+10 to  1E+10",
                                        "temp /Range/ -1E+10 to  1E+10"}));
    EXPECT_EQ(scales("temp"), "");

    defaultOrderBoxes().step = "1";
    // Animated, the run still ends at step 3 and stores nothing.
    EXPECT_EQ(DrawCellScalarTimed(pic), 3);
    EXPECT_EQ(scales("temp"), "");
}

TEST_F(CellFakeTest, APickFromTheSecondFileUsesItsOwnDataset) {
    // Slot 2's variable 1 has no time dimension and a name of its own.
    fake.addVar(2, 1, "vcell", {kCell});
    // Variable 1 of slot 2.
    pick(1, 2);
    DrawCellScalar(pic);
    ASSERT_EQ(fake.reads.size(), 1u);
    // One read on slot 2, one index from 1 over three cells. Values 100 + k give 101..103, stored
    // as 2, 103, 101, and temp's entry stays empty.
    EXPECT_EQ(fake.reads[0].slot, 2);
    EXPECT_EQ(fake.reads[0].start, (std::vector<Long>{1}));
    EXPECT_EQ(fake.reads[0].cnt, (std::vector<Long>{3}));
    EXPECT_EQ(texts().front(), "vcell");
    EXPECT_EQ(scales("vcell"), "2   103   101");
    EXPECT_EQ(scales("temp"), "");
}

TEST_F(CellFakeTest, CellsWithoutAPositionAreSkippedQuietly) {
    // Cells 2 and 3 at coordinates that mark no position: NaN as xarray writes, fill values, or
    // in Mercator mode a longitude beyond any turn.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Long projection;
        float lon2, lat3;
    };
    // The rows: degrees with NaN; degrees with 1e20 and -999; Mercator with 70000 in both;
    // Mercator with NaN and a large fill.
    for (const Case c : {Case{0, nan, nan}, Case{0, 1e20f, -999}, Case{1, 70000, 70000},
                         Case{1, nan, 9.96921e36f}}) {
        SCOPED_TRACE(std::to_string(c.projection) + " " + std::to_string(c.lon2));
        UseProjection(c.projection);
        // Cells sit at k in degrees, or k × 0.5 in Mercator, so cell 1 lies inside each row's
        // view.
        for (Long k = 1; k <= 3; ++k)
            Data.lonV(k) = Data.latV(k) = static_cast<float>(c.projection == 0 ? k : k * 0.5);
        Data.lonV(2) = c.lon2;
        Data.latV(3) = c.lat3;
        if (c.projection == 0)
            view(0.5, 3.5, 0.5, 3.5);
        else
            view(0.25, 1.75, 0.25, 1.25);
        ui.boxes.clear();
        pic.clearRecords();
        DrawCellScalar(pic);
        // Only cell 1 is drawn, though cells 2 and 3 each keep one usable coordinate.
        EXPECT_EQ(recordsOf(DrawKind::FilledBox).size(), 1u);
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
        ASSERT_EQ(texts().size(), 4u) << "the drawing goes on to its footer";
        EXPECT_EQ(texts().back(), "temp /Range/  123 to  121") << "their values still count";
    }
}

} // namespace
