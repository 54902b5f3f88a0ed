// Loading: every sample grid type end to end (extents, widened view, zoom record 0, arrays,
// boxes, buttons), the mesh and level variants, Mercator clamps and degenerate spans, a failed
// entry with the removal question answered both ways, the second file, the time-range query,
// the busy guard, the alias lists passed to each object, and one load by OPeNDAP URL.
#include "tests/viewer/ViewerDatasetFixture.h"

#include "common/Strings.h"
#include "gui/PictureWidget.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"
#include "tests/support/DapServer.h"
#include "tests/support/EnvScope.h"
#include "viewer/map/BusyGuard.h"
#include "viewer/map/FvBounds.h"
#include "viewer/map/gencord.h"
#include "viewer/shell/CdlDump.h"
#include "viewer/shell/MainForm.h"
#include "viewer/shell/PicForm.h"
#include "viewer/shell/Summaries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Directory of the sample datasets, fixed at build time; each test joins a file name onto it with
// "/".
const std::string kSamples = PELORIN_SAMPLES_DIR;

// Reads a whole text box as std::string so the tests can compare it with std::string values.
std::string boxText(const QPlainTextEdit* box) {
    return box->toPlainText().toStdString();
}

// Drops every carriage return from a summary, so "a\r\nb" becomes "a\nb"; the tests expect a box
// to show its summary in that form.
std::string shown(const std::string& summary) {
    return Replace(summary, "\r", "");
}

// Each test works on the main form of the dataset fixture through `form`, and drives loads through
// `load`.
class MainOPaPTest : public ViewerDatasetFixture {
protected:
    void SetUp() override {
        ViewerDatasetFixture::SetUp();
        form = &mainForm();
        ui.boxes.clear(); // the empty remembered list's notice
        // The widget and its picture are both sized 300 x 200 so the preview has an area to draw
        // in; recording keeps each draw call so tests can count its records.
        form->Picture1->resize(300, 200);
        form->Picture1->picture().resize(300, 200);
        form->Picture1->picture().setRecording(true);
    }

    // The load reads its entry from Opt.URL(0), so the entry is stored there first; `useSecond`
    // passes straight through and is 1 only where a second file is wanted.
    void load(const std::string& entry, Long useSecond = 0) {
        Opt.URL(0) = entry;
        LoadFile(useSecond);
    }
    // True only when all four buttons match: Command1 against `cdl`, both Command2 entries against
    // `plot`, and Command4 against `alias`.
    bool buttons(bool cdl, bool plot, bool alias) const {
        return form->Command1->isEnabled() == cdl && form->Command2[0]->isEnabled() == plot &&
               form->Command2[1]->isEnabled() == plot && form->Command4->isEnabled() == alias;
    }
    // Joins the text of every box shown, one per line; the tests print it when they expected no
    // boxes or a set count.
    std::string texts() const {
        std::string all;
        for (const auto& b : ui.boxes)
            all += b.text + "\n";
        return all;
    }
    // A regular grid over the given axes, with levels when nz > 1 and nt records.
    std::string grid(const std::string& name, std::vector<double> lon, std::vector<double> lat,
                     int nz = 1, int nt = 2) {
        // Times are k * 6 hours, so nt = 3 gives 0, 6, 12; depths are 5 * (k + 1), so nz = 5 ends
        // at 25; every temp value is 1.0, and their count is the product of the dimension sizes in
        // the order time, [depth], lat, lon.
        NcBuilder nc(dir.file(name));
        nc.unlimitedDim("time", nt);
        if (nz > 1) nc.dim("depth", nz);
        nc.dim("lat", lat.size());
        nc.dim("lon", lon.size());
        std::vector<double> t;
        for (int k = 0; k < nt; ++k)
            t.push_back(k * 6.0);
        nc.var("time", NC_DOUBLE, {"time"})
            .att("units", "hours since 2001-02-03 00:00:00")
            .values(t);
        if (nz > 1) {
            std::vector<double> z;
            for (int k = 0; k < nz; ++k)
                z.push_back(5.0 * (k + 1));
            nc.var("depth", NC_FLOAT, {"depth"}).att("units", "m").values(z);
        }
        nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values(lat);
        nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values(lon);
        std::vector<std::string> dims{"time"};
        if (nz > 1) dims.push_back("depth");
        dims.push_back("lat");
        dims.push_back("lon");
        nc.var("temp", NC_FLOAT, dims)
            .values(std::vector<double>(nt * nz * lat.size() * lon.size(), 1.0));
        // Returns the path of the written file, which the tests pass straight to `load`.
        return nc.write();
    }

    // Set in SetUp from the fixture's main form before any test body runs.
    MainForm* form = nullptr;
};

// A sample file and the grid type the test expects GridType(1) to report for it.
struct SampleCase {
    const char* file;
    Long gridType;
};

TEST_F(MainOPaPTest, EverySampleGridType) {
    const SampleCase cases[] = {{"stations.nc", kGridCells},  {"regular_global.nc", kGridRegular},
                                {"bfg_coastal.nc", kGridBfg}, {"fe_mesh.nc", kGridFeMesh},
                                {"gmt_grid.nc", kGridGmt},    {"fv_mesh.nc", kGridFvMesh}};
    // Each case starts from a clean record of boxes, pointer changes and draws. Text3, PickCount
    // and CurTimeStep are given values that are not empty or zero, so the checks below show that
    // the load resets them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui.boxes.clear();
        ui.pointerChanges.clear();
        form->Picture1->picture().clearRecords();
        form->Text3->setText("second");
        Data.PickCount = 3;
        Data.CurTimeStep = 4;

        load(kSamples + "/" + c.file);
        ASSERT_NE(Data.clsNC, nullptr);
        EXPECT_EQ(Data.nNcMain, 1);
        EXPECT_EQ(Data.clsNC->GridType(1), c.gridType);
        EXPECT_EQ(ui.boxes.size(), 0u) << texts();

        // The extent of the dataset, the first view widened by a twentieth on every side, and
        // the bare extent as zoom record 0.
        const double W = Data.clsNC->westEnd(), E = Data.clsNC->eastEnd();
        const double S = Data.clsNC->southEnd(), N = Data.clsNC->northEnd();
        EXPECT_EQ(Data.DataExtent.West, W);
        EXPECT_EQ(Data.DataExtent.East, E);
        EXPECT_EQ(Data.DataExtent.South, S);
        EXPECT_EQ(Data.DataExtent.North, N);
        ASSERT_GT(N - S, 0);
        // Example: W = 0 and E = 360 give a view from -18 to 378; the same twentieth of the span
        // widens south and north.
        EXPECT_DOUBLE_EQ(View.ViewExtent.West, W - (E - W) / 20);
        EXPECT_DOUBLE_EQ(View.ViewExtent.East, E + (E - W) / 20);
        EXPECT_DOUBLE_EQ(View.ViewExtent.South, S - (N - S) / 20);
        EXPECT_DOUBLE_EQ(View.ViewExtent.North, N + (N - S) / 20);
        EXPECT_EQ(View.ZoomIndex, 0);
        // Bounds of 0 and 0 mean the zoom stack holds exactly one record, the bare extent.
        ASSERT_EQ(View.ZoomStack.LBound(), 0);
        ASSERT_EQ(View.ZoomStack.UBound(), 0);
        EXPECT_EQ(View.ZoomStack(0).West, W);
        EXPECT_EQ(View.ZoomStack(0).North, N);

        // The coordinates in degrees, one per point of the layout.
        Long points = 0;
        // The expected count of coordinates for each layout: cells count one per cell, a regular
        // grid one per longitude, a BFG grid i times j, and a mesh counts nodes or elements as
        // LLbyNodeOrEleement picks. For GMT the count is taken from lonV itself, so only the "more
        // than one" check applies there.
        switch (c.gridType) {
        case kGridCells:
            points = Data.clsNC->nCells();
            break;
        case kGridRegular:
            points = Data.clsNC->nLon();
            break;
        case kGridBfg:
            points = Data.clsNC->iMax() * Data.clsNC->jMax();
            break;
        case kGridFeMesh:
        case kGridFvMesh:
            points = Data.clsNC->LLbyNodeOrEleement() == 1 ? Data.clsNC->nNodes()
                                                           : Data.clsNC->nElements();
            break;
        default:
            points = static_cast<Long>(Data.lonV.size());
            break;
        }
        EXPECT_GT(points, 1);
        EXPECT_EQ(static_cast<Long>(Data.lonV.size()), points);
        // A regular grid keeps latitudes as a separate axis of nLat values; a GMT grid's latitudes
        // are not checked; every other layout pairs one latitude with each longitude.
        if (c.gridType == kGridRegular) {
            EXPECT_EQ(static_cast<Long>(Data.latV.size()), Data.clsNC->nLat());
        } else if (c.gridType != kGridGmt) {
            EXPECT_EQ(Data.latV.size(), Data.lonV.size());
        }
        // Every longitude lies within the data extent.
        for (float x : Data.lonV) {
            EXPECT_GE(x, W);
            EXPECT_LE(x, E);
        }

        // Time and levels.
        const Long nTime = Data.clsNC->nTime();
        // timeV is indexed from 1 to nTime and rises from first to last. Text2 begins with the
        // start time followed by "  to  "; with no time axis it stays empty.
        if (nTime > 0) {
            ASSERT_EQ(Data.timeV.LBound(), 1);
            EXPECT_EQ(Data.timeV.UBound(), nTime);
            EXPECT_LT(Data.timeV(1), Data.timeV(nTime));
            EXPECT_EQ(form->Text2->text().toStdString().find(Data.clsNC->StartTime() + "  to  "),
                      0u);
        } else {
            EXPECT_EQ(form->Text2->text().toStdString(), "");
        }
        // With more than one level, vCoordV holds one value per level and the current level is 1;
        // otherwise CurLevel is 0.
        if (Data.clsNC->kMax() > 1) {
            EXPECT_EQ(Data.vCoordV.UBound(), Data.clsNC->kMax());
            EXPECT_EQ(Data.CurLevel, 1);
        } else {
            EXPECT_EQ(Data.CurLevel, 0);
        }
        // Both were set to 4 and 3 before the load.
        EXPECT_EQ(Data.CurTimeStep, 0);
        EXPECT_EQ(Data.PickCount, 0);

        // The boxes, the buttons, the preview, the pointer.
        EXPECT_EQ(boxText(form->Text1[0]), shown(DimensionsSummary(1)));
        EXPECT_EQ(boxText(form->Text1[3]), shown(RecordVariablesSummary(1)));
        EXPECT_EQ(boxText(form->Text1[4]), "");
        EXPECT_EQ(form->Text3->text().toStdString(), "");
        EXPECT_TRUE(buttons(true, true, true));
        EXPECT_TRUE(DatasetReady());
        // The preview has drawn at least one filled box.
        const auto& records = form->Picture1->picture().records();
        EXPECT_GT(std::count_if(records.begin(), records.end(),
                                [](const DrawRecord& r) { return r.kind == DrawKind::FilledBox; }),
                  0);
        // The pointer turned to the hourglass first and back to the default last, and the busy
        // state is released.
        ASSERT_FALSE(ui.pointerChanges.empty());
        EXPECT_EQ(ui.pointerChanges.front(), kPointerHourglass);
        EXPECT_EQ(ui.pointerChanges.back(), kPointerDefault);
        EXPECT_FALSE(IsBusy());
    }
}

TEST_F(MainOPaPTest, MeshArraysFollowTheMeshOption) {
    // Mesh display off: nothing of the mesh is read; a finite-volume load resets nodeLonV.
    Data.node1.ReDim(1, 1);
    Data.nodeLatV.ReDim(1, 7);
    load(kSamples + "/fe_mesh.nc");
    EXPECT_EQ(Data.node1.UBound(), 1);
    load(kSamples + "/fv_mesh.nc");
    EXPECT_EQ(Data.nodeLonV.LBound(), 0);
    EXPECT_EQ(Data.nodeLonV.UBound(), 1);
    EXPECT_EQ(Data.nodeLatV.UBound(), 7);
    EXPECT_TRUE(ui.boxes.empty()) << texts();

    // Mesh display on: the connectivity of every element; on the finite-volume sample also
    // the node positions and the boundary lines from the node codes.
    Opt.OptShowMesh = 1;
    load(kSamples + "/fe_mesh.nc");
    EXPECT_EQ(Data.node1.UBound(), Data.clsNC->nElements());
    // The node numbers in the connectivity are 1-based and never exceed the node count.
    EXPECT_GE(Data.node3(1), 1);
    EXPECT_LE(Data.node3(1), Data.clsNC->nNodes());
    EXPECT_TRUE(ui.boxes.empty()) << texts();

    // A copy: the boundary cache is written beside the dataset.
    const std::string fv = dir.file("fv_mesh.nc");
    fs::copy_file(kSamples + "/fv_mesh.nc", fv);
    load(fv);
    EXPECT_TRUE(ui.boxes.empty()) << texts();
    EXPECT_EQ(Data.node2.UBound(), Data.clsNC->nElements());
    EXPECT_GE(Data.node2(1), 1);
    EXPECT_LE(Data.node2(1), Data.clsNC->nNodes());
    // The finite-volume load replaces the 0..1 nodeLonV left earlier with 1..nNodes positions
    // inside the data extent.
    ASSERT_EQ(Data.nodeLonV.LBound(), 1);
    EXPECT_EQ(Data.nodeLonV.UBound(), Data.clsNC->nNodes());
    EXPECT_EQ(Data.nodeLatV.UBound(), Data.clsNC->nNodes());
    EXPECT_GE(Data.nodeLonV(1), Data.clsNC->westEnd());
    EXPECT_LE(Data.nodeLonV(1), Data.clsNC->eastEnd());
    // At least one land and one sea boundary line were built from the node codes.
    EXPECT_GT(Data.nfvlands, 0);
    EXPECT_GT(Data.nfvseas, 0);
    // The cache takes the dataset's name with the .bnd extension, in the temporary directory that
    // holds the copy.
    EXPECT_TRUE(fs::exists(dir.file("fv_mesh.bnd")));
    EXPECT_TRUE(buttons(true, true, true));
}

// A mesh whose connectivity cannot be read, loaded after a good mesh with the mesh display on:
// the load goes on with the reason shown, and nothing of the earlier mesh is left to draw.
TEST_F(MainOPaPTest, AMeshThatCannotBeFilledLeavesNoEarlierTriangles) {
    // A good mesh sample, the dimension on which the broken file puts its coordinates, and the
    // grid type both files must report.
    struct Case {
        const char* good;
        const char* coordsOn; // dimension of the broken file's coordinates
        Long gridType;
    };
    Opt.OptShowMesh = 1;
    // The same check runs once after a finite-element mesh and once after a finite-volume mesh.
    for (const Case c :
         {Case{"fe_mesh.nc", "node", kGridFeMesh}, Case{"fv_mesh.nc", "nele", kGridFvMesh}}) {
        SCOPED_TRACE(c.good);
        const std::string good = dir.file(c.good);
        // Copies the good sample into the temporary directory only if it is not there already.
        if (!fs::exists(good)) fs::copy_file(kSamples + "/" + c.good, good);
        ui.boxes.clear();
        load(good);
        ASSERT_TRUE(ui.boxes.empty()) << texts();
        // The good load must fill the mesh arrays, so the unallocated checks below show that the
        // failed fill cleared them.
        ASSERT_GT(Data.node1.UBound(), 0);
        if (c.gridType == kGridFvMesh) {
            ASSERT_GT(Data.nfvlands, 0);
        }

        // Four elements, a table of five rows.
        const std::string name = std::string("broken_") + c.good;
        NcBuilder nc(dir.file(name));
        nc.dim("node", 6);
        nc.dim("nele", 4);
        nc.dim("nface", 3);
        nc.dim("dimensions", 2);
        nc.dim("rows", 5);
        // Coordinates on "node" give 6 points and on "nele" 4; latitudes alternate between 50 and
        // 50.1.
        const std::size_t n = std::string(c.coordsOn) == "node" ? 6 : 4;
        std::vector<double> lon, lat;
        for (std::size_t i = 0; i < n; ++i) {
            lon.push_back(10 + 0.2 * i);
            lat.push_back(50 + 0.1 * (i % 2));
        }
        nc.var("lon", NC_FLOAT, {c.coordsOn}).att("units", "degrees_east").values(lon);
        nc.var("lat", NC_FLOAT, {c.coordsOn}).att("units", "degrees_north").values(lat);
        // nv is rows x nface = 5 x 3, which is 15 values all equal to 1, while the file declares 4
        // elements; that size mismatch is what the quoted message reports.
        nc.var("nv", NC_INT, {"rows", "nface"}).values(std::vector<int>(15, 1));
        ui.boxes.clear();
        load(nc.write());

        // The broken file is still recognised as the same kind of mesh.
        EXPECT_EQ(Data.clsNC->GridType(), c.gridType);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text,
                  "[doFill_NodeMesh] Node connection variable nv is 5 x 3, not 4 elements x 3 "
                  "nodes");
        EXPECT_TRUE(buttons(true, true, true)); // the load itself succeeded
        // None of the earlier mesh's connectivity survives for drawing.
        EXPECT_FALSE(Data.node1.IsAllocated());
        EXPECT_FALSE(Data.node2.IsAllocated());
        EXPECT_FALSE(Data.node3.IsAllocated());
        if (c.gridType == kGridFvMesh) {
            EXPECT_FALSE(Data.nodeLonV.IsAllocated());
            EXPECT_FALSE(Data.nodeLatV.IsAllocated());
            EXPECT_EQ(Data.nfvlands, 0);
            EXPECT_EQ(Data.nfvseas, 0);
        }
    }
}

// Projection 1 is the Mercator case, and LonPeriod is set to about 2π. The extent is in radians:
// 85° is about 1.4835 and -80° about -1.3963. Widening by a twentieth of the 165° span (about
// 0.144) gives 1.6275 and -1.5403, both past ±1.5, so the view is clamped to ±1.5 while zoom
// record 0 keeps the bare extent.
TEST_F(MainOPaPTest, MercatorClampsTheViewButNotZoomRecord0) {
    View.Projection = 1;
    View.LonPeriod = 6.283185f;
    load(grid("polar.nc", {0.0, 10.0, 20.0}, {-80.0, 0.0, 85.0}));
    ASSERT_TRUE(ui.boxes.empty()) << texts();
    EXPECT_DOUBLE_EQ(Data.DataExtent.South, -80.0f * kDegToRad);
    EXPECT_DOUBLE_EQ(Data.DataExtent.North, 85.0f * kDegToRad);
    EXPECT_EQ(View.ViewExtent.South, -1.5f);
    EXPECT_EQ(View.ViewExtent.North, 1.5f);
    EXPECT_EQ(View.ZoomStack(0).North, Data.DataExtent.North);
    // Coordinates in radians.
    EXPECT_FLOAT_EQ(Data.lonV(3), static_cast<float>(20.0 * kDegToRad));
    EXPECT_FLOAT_EQ(Data.latV(1), static_cast<float>(-80.0 * kDegToRad));
}

// With one latitude of 30, the view spans 0.25 on each side (29.75 to 30.25). The longitude span
// of 10 still widens by a twentieth, giving a west edge of 10 - 0.5 = 9.5.
TEST_F(MainOPaPTest, ZeroLatitudeSpanGetsAQuarterDegree) {
    load(grid("row.nc", {10.0, 20.0}, {30.0}));
    EXPECT_DOUBLE_EQ(View.ViewExtent.South, 29.75);
    EXPECT_DOUBLE_EQ(View.ViewExtent.North, 30.25);
    EXPECT_DOUBLE_EQ(View.ViewExtent.West, 9.5);

    // Under Mercator the same quarter degree is added in radians: 0.25 * π / 180 is about
    // 0.0043633, computed in float.
    View.Projection = 1;
    load(grid("row2.nc", {10.0, 20.0}, {30.0}));
    EXPECT_EQ(View.ViewExtent.North, static_cast<float>(30.0f * kDegToRad + 0.0043633230555555555));
}

// Five levels and one time step: vCoordV(5) is 5 * 5 = 25, and Text2 shows the start time alone
// without "  to  ".
TEST_F(MainOPaPTest, LevelsAndTimeStepsSetTheirArraysOnlyWhenPresent) {
    load(grid("levels.nc", {1.0, 2.0}, {1.0, 2.0}, 5, 1));
    EXPECT_EQ(Data.CurLevel, 1);
    ASSERT_EQ(Data.vCoordV.UBound(), 5);
    EXPECT_EQ(Data.vCoordV(5), 25);
    // One step: its time alone.
    EXPECT_EQ(form->Text2->text().toStdString(), Data.clsNC->StartTime());
    EXPECT_FALSE(Data.clsNC->StartTime().empty());

    // One level: vCoordV keeps what it held.
    load(grid("flat.nc", {1.0, 2.0}, {1.0, 2.0}, 1, 3));
    EXPECT_EQ(Data.CurLevel, 0);
    EXPECT_EQ(Data.vCoordV.UBound(), 5);
    // Three steps, so the stored times are 0, 6 and 12, and timeV(2) is the second of them.
    EXPECT_EQ(Data.timeV.UBound(), 3);
    EXPECT_EQ(Data.timeV(2), 6);
    EXPECT_EQ(form->Text2->text().toStdString(),
              Data.clsNC->StartTime() + "  to  " + Data.clsNC->endTime());
}

TEST_F(MainOPaPTest, FailedEntryOffersRemovalFromTheList) {
    const std::string good = kSamples + "/stations.nc";
    const std::string missing = dir.file("missing.nc");
    // Runs once answering yes to the removal question and once answering no.
    for (const int answer : {kYes, kNo}) {
        SCOPED_TRACE(answer);
        // The list is rewritten on each pass because a yes answer empties entry 2.
        PutString("URLfile 1", "URL List", Opt.IniFile, good);
        PutString("URLfile 2", "URL List", Opt.IniFile, missing);
        load(good);
        // A snapshot of the good dataset's dimensions box, coordinate count and view, compared
        // after the failed load.
        const std::string dims = boxText(form->Text1[0]);
        const auto lonSize = Data.lonV.size();
        const ViewRec view = View.ViewExtent;
        ui.boxes.clear();
        ui.pointerChanges.clear();
        Data.PickCount = 2;

        // Answers are used in order: kOk for the error box, then the answer to the removal
        // question.
        ui.msgBoxAnswers = {kOk, answer};
        // Set so the test can see that the failed load clears the second-file name.
        form->Text3->setText("b_v.nc");
        load(missing);

        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[0].text, Data.clsNC->ErrorMessage());
        EXPECT_NE(ui.boxes[0].text.find("missing.nc"), std::string::npos);
        EXPECT_EQ(ui.boxes[1].text,
                  "Do you want to take this file off the list?\r\n\r\nfile   : " + missing);
        EXPECT_EQ(ui.boxes[1].style, kYesNo);
        // A yes answer empties entry 2 and a no answer keeps it; entry 1 is untouched either way.
        EXPECT_EQ(GetString("URLfile 2", "URL List", Opt.IniFile), answer == kYes ? "" : missing);
        EXPECT_EQ(GetString("URLfile 1", "URL List", Opt.IniFile), good);

        // No main dataset is left open, and the plot buttons are disabled.
        EXPECT_LT(Data.nNcMain, 1);
        EXPECT_FALSE(DatasetReady());
        EXPECT_TRUE(buttons(true, false, true)); // "Alias Tool" keeps its state
        // The previous dimensions stay; the other boxes, the time and the second name go.
        EXPECT_EQ(boxText(form->Text1[0]), dims);
        EXPECT_EQ(boxText(form->Text1[1]), "");
        EXPECT_EQ(boxText(form->Text1[3]), "");
        EXPECT_EQ(form->Text2->text().toStdString(), "");
        EXPECT_EQ(form->Text3->text().toStdString(), "");
        // The arrays, the view and the picks of the previous dataset survive.
        EXPECT_EQ(Data.lonV.size(), lonSize);
        EXPECT_EQ(View.ViewExtent.West, view.West);
        EXPECT_EQ(Data.PickCount, 2);
        EXPECT_EQ(ui.pointerChanges.back(), kPointerDefault);
        EXPECT_FALSE(IsBusy());
    }
}

TEST_F(MainOPaPTest, SecondFileAddsItsRecordVariablesUntilTheNextLoad) {
    // Two small fixtures; the second is named both in Data.SecondFile and in Text3, and
    // `useSecond` = 1 asks for it.
    const std::string main = WriteSmallFixture(dir.file("b_u.nc"));
    const std::string second = WriteSmallFixture(dir.file("b_v.nc"));
    Data.SecondFile = second;
    form->Text3->setText(QString::fromStdString(second));
    load(main, 1);
    // The second file is opened as dataset 2, and its extra variables, among them sst, fill
    // Text1[4].
    EXPECT_EQ(Data.nNcSecond, 2);
    EXPECT_EQ(boxText(form->Text1[4]), shown(ExtraVariablesSummary(2)));
    EXPECT_NE(boxText(form->Text1[4]).find("sst("), std::string::npos);
    EXPECT_EQ(form->Text3->text().toStdString(), second);
    EXPECT_TRUE(ui.boxes.empty()) << texts();

    // The next load without a second file clears both boxes.
    load(kSamples + "/stations.nc", 0);
    EXPECT_EQ(boxText(form->Text1[4]), "");
    EXPECT_EQ(form->Text3->text().toStdString(), "");

    // A second file that cannot be opened: its reason, and dataset 1 alone.
    Data.SecondFile = dir.file("gone_v.nc");
    // The missing second file gives one box naming it; dataset 1 still loads with all buttons on.
    load(main, 1);
    EXPECT_LT(Data.nNcSecond, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("gone_v.nc"), std::string::npos);
    EXPECT_EQ(boxText(form->Text1[4]), "");
    EXPECT_TRUE(buttons(true, true, true));
}

TEST_F(MainOPaPTest, TimeRangeLeavesNoDatasetBehind) {
    // ShowTimeRange takes its entry from the combo text, not from the dataset already open.
    load(kSamples + "/regular_global.nc");
    form->setComboText(kSamples + "/stations.nc");
    ui.pointerChanges.clear();
    ShowTimeRange();

    // The combo entry is stored as the current URL. The object is released, every button is
    // disabled, every Text1 box is empty, and only the range in Text2 remains.
    EXPECT_EQ(Opt.URL(0), kSamples + "/stations.nc");
    EXPECT_EQ(Data.clsNC, nullptr);
    EXPECT_EQ(Data.nNcMain, 0);
    EXPECT_FALSE(DatasetReady());
    EXPECT_TRUE(buttons(false, false, false));
    const std::string range = form->Text2->text().toStdString();
    EXPECT_NE(range.find("  to  "), std::string::npos);
    for (auto* box : form->Text1)
        EXPECT_EQ(boxText(box), "");
    // The query shows the hourglass while it runs and restores the default pointer.
    EXPECT_EQ(ui.pointerChanges.front(), kPointerHourglass);
    EXPECT_EQ(ui.pointerChanges.back(), kPointerDefault);

    // A following load opens the entry anew.
    LoadFile(0);
    ASSERT_NE(Data.clsNC, nullptr);
    EXPECT_EQ(Data.clsNC->GridType(1), kGridCells);
    // Loading the same entry shows the same range text the query showed.
    EXPECT_EQ(form->Text2->text().toStdString(), range);

    // An entry without a time axis leaves the range empty.
    form->setComboText(dir.file("missing.nc"));
    ShowTimeRange();
    // A missing file gives an empty range and no box.
    EXPECT_EQ(form->Text2->text().toStdString(), "");
    EXPECT_TRUE(ui.boxes.empty()) << texts();
}

// The Ui's event pump runs what a click handled during a load would do.
TEST_F(MainOPaPTest, ClicksDuringALoadFindItBusyAndCannotStartAnother) {
    // Counts the pumps, checks that every pump saw both busy flags set, and records which dataset
    // object each pump saw.
    int pumps = 0;
    bool allBusy = true;
    IKelvad* during = nullptr;
    // Called at every event pump of the load. The nested LoadFile and ShowTimeRange must return
    // without replacing the object, and Make_CDL returns -1 while busy.
    ui.onDoEvents = [&] {
        ++pumps;
        allBusy = allBusy && IsBusy() && LoadRunning();
        during = Data.clsNC;
        // A second load, a time-range query and a header dump are refused: the object stays.
        LoadFile(0);
        ShowTimeRange();
        EXPECT_EQ(Make_CDL(), -1);
        EXPECT_EQ(Data.clsNC, during);
    };
    load(kSamples + "/regular_global.nc");
    EXPECT_GE(pumps, 5); // four summaries and the preview
    EXPECT_TRUE(allBusy);
    // The object left after the load is the one every pump saw, and both busy flags are cleared.
    EXPECT_EQ(Data.clsNC, during);
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(LoadRunning());
    EXPECT_EQ(Data.clsNC->GridType(1), kGridRegular);
    EXPECT_TRUE(buttons(true, true, true));
}

TEST_F(MainOPaPTest, AnErrorInTheMiddleOfALoadReleasesGuardAndPointer) {
    // Each pump throws, so the error is raised partway through the load.
    ui.onDoEvents = [] { throw RuntimeError(err::Overflow); };
    try {
        load(kSamples + "/regular_global.nc");
        ADD_FAILURE() << "the error did not reach the event procedure";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::Overflow);
    }
    // Even after the error escaped the load, the busy guard and the load flag are cleared and the
    // pointer is back to default.
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(LoadRunning());
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
    // The next load runs.
    ui.onDoEvents = nullptr;
    load(kSamples + "/stations.nc");
    EXPECT_EQ(Data.clsNC->GridType(1), kGridCells);
}

TEST_F(MainOPaPTest, AliasListsOfTheSettingsReachEachNewObject) {
    // Appends an alias section to the settings file, with CRLF line ends; each key lists another
    // name the file may use for it.
    std::ofstream(Opt.IniFile, std::ios::app) << "[variable alias]\r\n"
                                                 "lon=xlong\r\n"
                                                 "lat=ylat\r\n"
                                                 "water_u=cur_e\r\n"
                                                 "water_v=cur_n\r\n"
                                                 "temperature=seatemp\r\n";
    // Only the aliased names appear. The expected ids 3, 4 and 5 below are the positions of
    // seatemp, cur_e and cur_n in the order the variables are defined, counting ylat as 1.
    NcBuilder nc(dir.file("aliased.nc"));
    nc.dim("ylat", 2);
    nc.dim("xlong", 3);
    nc.var("ylat", NC_FLOAT, {"ylat"}).values({1.0, 2.0});
    nc.var("xlong", NC_FLOAT, {"xlong"}).values({1.0, 2.0, 3.0});
    nc.var("seatemp", NC_FLOAT, {"ylat", "xlong"}).values(std::vector<double>(6, 1.0));
    nc.var("cur_e", NC_FLOAT, {"ylat", "xlong"}).values(std::vector<double>(6, 1.0));
    nc.var("cur_n", NC_FLOAT, {"ylat", "xlong"}).values(std::vector<double>(6, 1.0));
    nc.write();

    load(dir.file("aliased.nc"));
    ASSERT_EQ(Data.nNcMain, 1) << texts();
    EXPECT_EQ(Data.clsNC->GridType(1), kGridRegular);
    // The temperature alias list given to the object holds the alias in upper case.
    EXPECT_NE(Data.clsNC->tempaKa().find("SEATEMP"), std::string::npos);
    EXPECT_EQ(Data.clsNC->waterTempvId(1), 3);
    EXPECT_EQ(Data.clsNC->waterUvId(1), 4);
    EXPECT_EQ(Data.clsNC->waterVvId(1), 5);

    // Without the settings keys the same file opens with no coordinates recognised.
    fs::remove(Opt.IniFile);
    ui.boxes.clear();
    load(dir.file("aliased.nc"));
    // With no settings file, no longitude variable is found (id -1) and no grid type is
    // recognised.
    EXPECT_EQ(Data.clsNC->lonvId(1), -1);
    EXPECT_EQ(Data.clsNC->GridType(1), kGridNone);
    EXPECT_EQ(Data.clsNC->tempaKa().find("SEATEMP"), std::string::npos);
    // The coordinate fill gives its reason; with no extent the preview draws nothing.
    ASSERT_EQ(ui.boxes.size(), 1u) << texts();
    EXPECT_EQ(ui.boxes[0].text, Data.clsNC->ErrorMessage());
}

// netCDF-4 groups: with variables at the root too, the load shows the root and then says, in
// a box as its other notes, which groups it does not read; with variables in groups alone the
// load fails, naming them.
TEST_F(MainOPaPTest, GroupsThatAreNotReadAreNamedToTheUser) {
    // A group fragment in CDL, reused by both files: one dimension and one variable under
    // /forecast.
    const std::string group = "group: forecast {\n  dimensions:\n    time = 2 ;\n"
                              "  variables:\n    float t2m(time) ;\n  }\n";
    const std::string mixed = dir.file("mixed.nc");
    // The root has lat, lon and orog of its own, so the load shows the root and notes the unread
    // group.
    writeCdl("netcdf mixed {\ndimensions:\n  lat = 2 ; lon = 3 ;\nvariables:\n"
             "  float lat(lat) ;\n    lat:units = \"degrees_north\" ;\n"
             "  float lon(lon) ;\n    lon:units = \"degrees_east\" ;\n  float orog(lat, lon) ;\n"
             "data:\n  lat = 50, 51 ;\n  lon = 10, 11, 12 ;\n" +
                 group + "}\n",
             mixed, NcFormat::Netcdf4);
    load(mixed);
    ASSERT_EQ(Data.nNcMain, 1) << texts();
    EXPECT_EQ(Data.clsNC->GridType(1), kGridRegular);
    EXPECT_TRUE(buttons(true, true, true));
    ASSERT_EQ(ui.boxes.size(), 1u) << texts();
    // The single box is the object's open note for dataset 1, shown with OK only.
    EXPECT_EQ(ui.boxes[0].text, Data.clsNC->OpenNote(1));
    EXPECT_NE(ui.boxes[0].text.find("(/forecast)"), std::string::npos) << texts();
    EXPECT_EQ(ui.boxes[0].style, kOkOnly);

    const std::string grouped = dir.file("grouped.nc");
    writeCdl("netcdf grouped {\n" + group + "}\n", grouped, NcFormat::Netcdf4);
    ui.boxes.clear();
    // kOk closes the failure box and kNo declines the removal question, so there are two boxes in
    // all.
    ui.msgBoxAnswers = {kOk, kNo};
    load(grouped);
    EXPECT_LT(Data.nNcMain, 1);
    ASSERT_EQ(ui.boxes.size(), 2u) << texts();
    EXPECT_NE(ui.boxes[0].text.find("groups (/forecast)"), std::string::npos) << texts();
    // The failure names the groups rather than giving the generic not-a-netCDF text.
    EXPECT_EQ(ui.boxes[0].text.find("Possibly not NC file"), std::string::npos) << texts();
}

TEST_F(MainOPaPTest, EmptyEntryClosesTheOpenFilesAndKeepsEverythingElse) {
    load(kSamples + "/stations.nc");
    IKelvad* before = Data.clsNC;
    const std::string dims = boxText(form->Text1[0]);
    // An empty entry: LoadFile keeps the same object, the boxes and the buttons.
    Opt.URL(0) = "";
    LoadFile(0);
    EXPECT_EQ(Data.clsNC, before);
    EXPECT_EQ(boxText(form->Text1[0]), dims);
    EXPECT_TRUE(buttons(true, true, true));
    // Its reads open the file again by name.
    VArray<float> lon, lat;
    // The kept object can still read coordinates, returning 1.
    EXPECT_EQ(Data.clsNC->FillLonLatDeg(lon, lat, 1), 1);
}

TEST_F(MainOPaPTest, AnOpenMapWindowClosesWithTheDatasetItShowed) {
    load(kSamples + "/stations.nc");
    // The map window is shown, and picks are set, before the next load.
    PicFormForm().show();
    Data.PickCount = 2;
    load(kSamples + "/regular_global.nc");
    // The new load resets the picks and leaves the map window closed or hidden.
    EXPECT_EQ(Data.PickCount, 0);
    EXPECT_FALSE(PicFormLoaded() && PicFormForm().isVisible());
    // Unloads the window if it is still loaded, so it does not carry into later tests.
    if (PicFormLoaded()) UnloadPicForm();
}

TEST_F(MainOPaPTest, CoastlineIsDrawnOverThePreviewWhenKnown) {
    // A coastline is asked for, but from a file that does not exist.
    Coast.CoastFlag = 1;
    Coast.CoastFile = dir.file("missing.bdm");
    load(kSamples + "/regular_global.nc");
    // The drawing ran after the transform was set: its failure to open the file shows.
    ASSERT_EQ(ui.boxes.size(), 1u);
    // rfind with position 0 matches only at the start, so the one box must begin with
    // "[DrawCoast]".
    EXPECT_EQ(ui.boxes[0].text.rfind("[DrawCoast]", 0), 0u);
}

TEST_F(MainOPaPTest, OpendapUrlLoadsEndToEnd) {
    // A local DAP server that serves the samples directory; the load goes through its URL.
    DapServer server(DAPSERVE_PATH, kSamples);
    const std::string url = server.url("regular_global.nc");
    load(url);
    ASSERT_EQ(Data.nNcMain, 1) << texts();
    EXPECT_TRUE(ui.boxes.empty()) << texts();
    EXPECT_EQ(Data.clsNC->GridType(1), kGridRegular);
    EXPECT_EQ(static_cast<Long>(Data.lonV.size()), Data.clsNC->nLon());
    EXPECT_EQ(Data.timeV.UBound(), Data.clsNC->nTime());
    EXPECT_EQ(Data.vCoordV.UBound(), Data.clsNC->kMax());
    // The record-variables box lists temp with its four dimensions in file order.
    EXPECT_NE(boxText(form->Text1[3]).find("temp(time, depth, lat, lon)"), std::string::npos);
    EXPECT_TRUE(buttons(true, true, true));
}

TEST_F(MainOPaPTest, AUrlWhoseServerSendsNoAttributesLoadsAndSaysSo) {
    // Short time-outs of our own, when this is the process's first dataset object (ctest
    // runs each test alone); else the wait is the usual one.
    const std::string rc = dir.file("short.ncrc");
    // A settings file for the netCDF library with 5-second HTTP and connect time-outs.
    std::ofstream(rc) << "HTTP.TIMEOUT=5\nHTTP.CONNECTTIMEOUT=5\n";
    // Points NCRCENV_RC at that file and passes nullptr for NCRCENV_IGNORE, for the scope of the
    // test.
    EnvScope env{{"NCRCENV_RC", rc.c_str()}, {"NCRCENV_IGNORE", nullptr}};
    DapServer server(DAPSERVE_PATH, kSamples);
    // The server withholds the attributes; the load still opens dataset 1, and its open note says
    // the attributes were not sent.
    server.stallDas();
    const std::string url = server.url("regular_global.nc");
    load(url);
    ASSERT_EQ(Data.nNcMain, 1) << texts();
    EXPECT_TRUE(buttons(true, true, true));
    ASSERT_EQ(ui.boxes.size(), 1u) << texts();
    EXPECT_EQ(ui.boxes[0].text, Data.clsNC->OpenNote(1));
    EXPECT_NE(ui.boxes[0].text.find("did not send the attributes"), std::string::npos)
        << ui.boxes[0].text;
}

} // namespace
