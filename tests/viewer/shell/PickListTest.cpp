// The pick list: which variables each grid type lists, the entry numbers of both datasets and
// their decoding, the preselected vector pair, and the description of the entry at the cursor.
#include "tests/viewer/OrderWinFixture.h"

#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "tests/support/MeshFiles.h"
#include "tests/support/MovingPoints.h"
#include "tests/support/NcBuilder.h"
#include "viewer/map/ReadWindow.h"
#include "viewer/shell/PickList.h"

namespace {

using Strings = std::vector<std::string>;

// Adds nothing to OrderWinFixture, so every test here runs with that fixture's setup and teardown.
class PickListTest : public OrderWinFixture {};

TEST_F(PickListTest, ListsTheDrawableVariablesOfEachSample) {
    struct Case {
        const char* file;
        Long gridType;
        Strings entries;
        std::vector<Long> selected;
    };
    // Each entry is the variable's number, right-aligned in two characters, then its name; gaps in
    // the numbers are variables left out of the list. The selection holds zero-based list
    // positions: on the regular sample {1, 2} are u and v, the preselected vector pair, while the
    // GMT grid's lone entry is selected at position 0.
    const std::vector<Case> cases = {
        {"regular_global.nc", kGridRegular, {" 5: temp", " 6: u", " 7: v"}, {1, 2}},
        {"bfg_coastal.nc", kGridBfg, {" 4: h", " 5: zeta", " 6: u", " 7: v"}, {2, 3}},
        {"fe_mesh.nc", kGridFeMesh, {" 5: h", " 6: zeta", " 7: u", " 8: v"}, {2, 3}},
        {"fv_mesh.nc",
         kGridFvMesh,
         {" 6: code", " 7: zeta", " 8: temp", " 9: u", "10: v", "11: lon", "12: lat"},
         {3, 4}},
        {"gmt_grid.nc", kGridGmt, {" 6: z"}, {0}},
        {"stations.nc", kGridCells, {" 4: temp", " 5: u", " 6: v"}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        load(sample(c.file));
        // Dataset index 1 is the main dataset; the second file, when loaded, is index 2.
        EXPECT_EQ(Data.clsNC->GridType(1), c.gridType);
        const OrderVarList list = MakeOrderVarList();
        EXPECT_EQ(list.entries, c.entries);
        EXPECT_EQ(list.selected, c.selected);
        // The window shows the same list and selection.
        if (OrderFrmLoaded()) UnloadOrderFrm();
        // Unloading first means these checks see the window as it is just after loading, not as
        // the previous sample left it.
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(selection(), c.selected);
        // Loading puts the cursor on the first entry whatever is selected.
        EXPECT_EQ(order().ListIndex(), 0);
        // Unloads the window so the next sample starts without one.
        UnloadOrderFrm();
    }
}

TEST_F(PickListTest, WaterPairIdsComeFromTheDataset) {
    // The -7 sentinel shows which ids MakeOrderVarList writes: it sets the water pair from the
    // dataset and leaves the wind pair alone.
    Data.water_U_vId = Data.water_V_vId = Data.wind_U_vId = Data.wind_V_vId = -7;
    load(sample("regular_global.nc"));
    MakeOrderVarList();
    // These match the entries " 6: u" and " 7: v" of this sample.
    EXPECT_EQ(Data.water_U_vId, 6);
    EXPECT_EQ(Data.water_V_vId, 7);
    // No wind pair: its ids keep their values.
    EXPECT_EQ(Data.wind_U_vId, -7);
    EXPECT_EQ(Data.wind_V_vId, -7);
}

TEST_F(PickListTest, LeavesOutCoordinatesAndMisplacedHorizontalDimensions) {
    load(RegularFixture(dir.file("grid.nc")));
    const OrderVarList list = MakeOrderVarList();
    // Numbers 7 to 9 are missing from the list: the coordinates and the variable with misplaced
    // horizontal dimensions are left out.
    EXPECT_EQ(list.entries, (Strings{" 5: temp", " 6: mask", "10: swapped"}));
    // No vector pair: nothing preselected among several entries.
    EXPECT_TRUE(list.selected.empty());
}

// Variables that others name as their coordinates place or date the values: a trajectory's
// time(trajectory, obs), a drifter archive's time(obs), a glider's depth(time) and a UGRID
// mesh's face centres are not offered, though they lie over the grid's points.
TEST_F(PickListTest, LeavesOutWhatOtherVariablesNameAsTheirCoordinates) {
    struct Case {
        const char* file;
        const char* cdl;
        Strings entries;
    };
    const Case cases[] = {
        {"trajectory.nc", kTrajectoryCdl, {" 5: temp"}},
        {"ragged.nc", kRaggedDriftersCdl, {" 6: sst", " 7: ve"}},
        {"glider.nc", kGliderCdl, {" 6: temperature", " 7: salinity"}},
        {"dflow.nc", kDflowCdl, {" 9: mesh2d_s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        // Each CDL text is written out as a NetCDF-4 file and then loaded like any other dataset.
        writeCdl(c.cdl, path, NcFormat::Netcdf4);
        load(path);
        EXPECT_EQ(MakeOrderVarList().entries, c.entries);
    }
}

TEST_F(PickListTest, EntryNumbersAndTheirDecoding) {
    // Numbers below 10 are padded to two characters; 123 is wider than the field and is printed in
    // full, not cut.
    const std::vector<std::pair<Long, std::string>> entryCases = {
        {3, " 3: temp"}, {9, " 9: temp"}, {10, "10: temp"}, {123, "123: temp"}};
    for (const auto& [n, text] : entryCases)
        EXPECT_EQ(OrderListEntry(n, "temp"), text);

    // Only the digits before the first colon count, so "12: a:b" gives 12. Text without a colon
    // still yields its number, as with "  7". Text with no leading number gives 0, including an
    // empty string.
    const std::vector<std::pair<std::string, double>> numberCases = {
        {" 3: temp", 3}, {"12: a:b", 12}, {"  7", 7}, {"temp", 0}, {"", 0}, {": x", 0}};
    for (const auto& [text, n] : numberCases)
        EXPECT_EQ(ListNumberOf(text), n) << text;
}

TEST_F(PickListTest, TransferSizeInThousands) {
    // Sizes below a million bytes are shown in thousands with two decimals, for example 12500
    // gives 12.50K and 999990 gives 999.99K. From a million up they are shown in millions with one
    // decimal, so 1000000 gives 1.0M.
    const std::vector<std::pair<double, std::string>> cases = {
        {8000000, "8.0M"}, {800, "0.80K"},    {996000, "996.00K"},
        {1000000, "1.0M"}, {12500, "12.50K"}, {999990, "999.99K"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(TransferSizeText(bytes), text) << bytes;
}

// The description joined as the window shows it, one line per line.
std::string Shown(const std::string& text) {
    // The detail text ends its lines with "\r\r\n", but the text box reads back plain "\n", so
    // comparisons convert first.
    return Replace(text, "\r\r\n", "\n");
}

// The five boxes of one dimension row: the name, then start, end, stride and count. These match
// the "1 to  3 step  1 :  3" shown in the description.
std::vector<std::string> Row(Long row) {
    const auto r = static_cast<std::size_t>(row);
    OrderFrm& f = OrderFrmForm();
    return {programText(f.Text4[r]->text()), programText(f.Text5[r]->text()),
            programText(f.Text6[r]->text()), programText(f.Text7[r]->text()),
            programText(f.Text3[r]->text())};
}

TEST_F(PickListTest, DescribesTheEntryAtTheCursor) {
    load(RegularFixture(dir.file("grid.nc")));
    // Step 2 and level 1 go into the step and level boxes, but the description still spans a
    // single step and level, hence "1 to  1".
    Data.CurTimeStep = 2;
    Data.CurLevel = 1;
    OrderFrm& f = order(); // loading puts the cursor on the first entry
    ASSERT_EQ(f.ListIndex(), 0);
    // 1 x 1 x 3 x 4 four-byte values: 48 bytes.
    EXPECT_EQ(OrderDetailText, "5: temp (time, depth, lat, lon) 0.05K\r\r\n"
                               "   sea water temperature\r\r\n"
                               "time: 1 to  1 step  1 :  1\r\r\n"
                               "depth: 1 to  1 step  1 :  1\r\r\n"
                               "lat: 1 to  3 step  1 :  3\r\r\n"
                               "lon: 1 to  4 step  1 :  4\r\r\n"
                               "Unit: degC\r\r\n"
                               "Scale: 1\r\r\n"
                               "Offset: 0\r\r\n"
                               "Missing: 0\r\r\n");
    EXPECT_EQ(programText(f.Text1->toPlainText()), Shown(OrderDetailText));
    // The count of values to transfer is 1 x 1 x 3 x 4, which is 12. Those 48 bytes are shown as
    // 0.05K.
    EXPECT_EQ(Win.tcount, 12);
    // Text9 shows the available range of steps and levels, Text10 the current step and level.
    EXPECT_EQ(text(f.Text9[0]), "1 to  3");
    EXPECT_EQ(text(f.Text9[1]), "1 to  2");
    EXPECT_EQ(text(f.Text10[0]), "2");
    EXPECT_EQ(text(f.Text10[1]), "1");
    EXPECT_EQ(Row(0), (Strings{"time", " 1", " 1", " 1", " 1"}));
    EXPECT_EQ(Row(2), (Strings{"lat", " 1", " 3", " 1", " 3"}));
    EXPECT_EQ(Row(3), (Strings{"lon", " 1", " 4", " 1", " 4"}));
    EXPECT_EQ(text(f.Text8), "0.05K");
    EXPECT_TRUE(messages().empty());

    // The step box is rewritten from CurTimeStep on every click, discarding what was typed.
    f.Text10[0]->setText("3");
    // The click re-reads CurTimeStep, which is still 2.
    f.List1_Click();
    EXPECT_EQ(text(f.Text10[0]), "2");
}

// The step and level boxes show what Draw takes from them: the first step before any was
// chosen (a dataset just loaded), the last for one beyond the axis.
TEST_F(PickListTest, TheStepAndLevelBoxesShowWhatDrawTakes) {
    load(RegularFixture(dir.file("grid.nc"))); // 3 steps, 2 levels
    OrderFrm& f = order();
    EXPECT_EQ(text(f.Text10[0]), "1");
    EXPECT_EQ(text(f.Text10[1]), "1");
    struct Case {
        Long step, level;
        const char* stepShown;
        const char* levelShown;
    };
    // Zero and negative values are shown as 1. Values past the end are clamped to the last step or
    // level, so a step of 9 shows 3 and a level of 5 shows 2.
    for (const Case& c : {Case{0, 0, "1", "1"}, Case{2, 2, "2", "2"}, Case{9, 5, "3", "2"},
                          Case{-4, -1, "1", "1"}}) {
        SCOPED_TRACE(c.step);
        Data.CurTimeStep = c.step;
        Data.CurLevel = c.level;
        f.List1_Click();
        EXPECT_EQ(text(f.Text10[0]), c.stepShown);
        EXPECT_EQ(text(f.Text10[1]), c.levelShown);
        // TakeStepAndLevel reads the boxes back into Data, so Draw uses exactly what was shown.
        TakeStepAndLevel();
        EXPECT_EQ(CStr(Data.CurTimeStep), c.stepShown);
        EXPECT_EQ(CStr(Data.CurLevel), c.levelShown);
    }
}

TEST_F(PickListTest, ADeselectingClickLeavesTheRowsOfThePicks) {
    load(RegularFixture(dir.file("grid.nc")));
    OrderFrm& f = order();
    // Selects temp and mask, at positions 0 and 1.
    select({0, 1});
    f.setListIndex(2); // "10: swapped", not selected
    // The first 39 characters cover the header line and the blank long-name line of swapped.
    EXPECT_EQ(Shown(OrderDetailText).substr(0, 39), "10: swapped (time, lon, lat) 0.05K\n   \n");
    EXPECT_EQ(Row(0)[0], "time");
    EXPECT_EQ(Row(2)[0], "lat"); // temp's rows, not swapped's (time, lon, lat)
    EXPECT_EQ(Row(3)[0], "lon");

    // Nothing selected: the rows follow the cursor.
    select({});
    f.setListIndex(2);
    EXPECT_EQ(Row(1)[0], "lon");
    EXPECT_EQ(Row(2)[0], "lat");
    EXPECT_EQ(Row(3), (Strings{"", "", "", "", ""}));
    // The manual strides are never rewritten.
    f.Text11[3]->setText("7");
    f.setListIndex(0);
    EXPECT_EQ(text(f.Text11[3]), "7");
}

TEST_F(PickListTest, AFifthDimensionHasNoRowAndTakesItsDefaultStride) {
    NcBuilder nc(dir.file("five.nc"));
    nc.dim("time", 2);
    nc.dim("member", 3);
    nc.dim("depth", 2);
    nc.dim("lat", 3);
    nc.dim("lon", 4);
    nc.var("time", NC_DOUBLE, {"time"})
        .att("units", "hours since 2001-02-03 00:00:00")
        .values({0.0, 6.0});
    nc.var("depth", NC_FLOAT, {"depth"}).att("units", "m").att("positive", "down").values({0, 10});
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({10, 11, 12});
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({120, 121, 122, 123});
    // The five dimensions give 2 x 3 x 2 x 3 x 4 = 144 values. There are only four rows, so lat
    // takes the last row and lon has none.
    nc.var("t5", NC_FLOAT, {"time", "member", "depth", "lat", "lon"})
        .values(std::vector<double>(144, 1.0));
    load(nc.write());
    OrderFrm& f = order();
    ASSERT_EQ(entries(), (Strings{" 5: t5"}));
    // A stride typed in the last row belongs to the fourth dimension only.
    f.Text11[3]->setText("2");
    f.setListIndex(0);
    EXPECT_TRUE(messages().empty());
    const std::string shown = Shown(OrderDetailText);
    // A stride of 2 over lat's 3 points keeps 2 of them. Lon, with no row, keeps stride 1 and all
    // 4 points.
    EXPECT_NE(shown.find("lat: 1 to  3 step  2 :  2\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("lon: 1 to  4 step  1 :  4  (no row: default stride)\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(Row(0)[0], "time");
    EXPECT_EQ(Row(1)[0], "member");
    EXPECT_EQ(Row(3), (Strings{"lat", " 1", " 3", " 2", " 2"}));
}

TEST_F(PickListTest, TheSecondFileIsNumberedAfterTheMainDataset) {
    // The main dataset has 10 variables, so the second file's variables are numbered from 11: lon
    // becomes 11 and vv becomes 12.
    const std::string main = RegularFixture(dir.file("grid.nc")); // 10 variables
    NcBuilder nc(dir.file("grid_v.nc"));
    nc.dim("time", 3);
    nc.dim("depth", 2);
    nc.dim("lat", 3);
    nc.dim("lon", 4);
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({120, 121, 122, 123});
    nc.var("vv", NC_DOUBLE, {"time", "depth", "lat", "lon"})
        .att("long_name", "northward velocity")
        .att("units", "m/s")
        .values(std::vector<double>(72, 0.5));
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({10, 11, 12});
    nc.var("time", NC_DOUBLE, {"time"})
        .att("units", "hours since 2001-02-03 00:00:00")
        .values({0.0, 6.0, 12.0});
    nc.var("depth", NC_FLOAT, {"depth"}).att("units", "m").att("positive", "down").values({0, 10});
    load(main, nc.write());
    ASSERT_EQ(Data.clsNC->nVars(2), 5);
    // Of the second file's five variables only vv is listed; its coordinate variables are left
    // out.
    EXPECT_EQ(entries(), (Strings{" 5: temp", " 6: mask", "10: swapped", "12: vv"}));

    // Pick 12 decodes to variable 2 of dataset 2, with 4 dimensions. Pick 6 decodes to mask,
    // variable 6 of dataset 1, with 2 dimensions.
    const PickItem item = DecodePick(12);
    EXPECT_EQ(item.varNumber, 2);
    EXPECT_EQ(item.narray, 4);
    EXPECT_EQ(item.datasetIndex, 2);
    const PickItem first = DecodePick(6);
    EXPECT_EQ(first.varNumber, 6);
    EXPECT_EQ(first.narray, 2);
    EXPECT_EQ(first.datasetIndex, 1);

    // Its description comes from its own dataset: name, long name, unit, eight-byte values.
    order().setListIndex(3);
    const std::string shown = Shown(OrderDetailText);
    EXPECT_EQ(shown.substr(0, shown.find("time:")),
              "12: vv (time, depth, lat, lon) 0.10K\n   northward velocity\n");
    EXPECT_NE(shown.find("Unit: m/s\n"), std::string::npos) << shown;
    EXPECT_TRUE(messages().empty());
}

TEST_F(PickListTest, ADatasetWithoutTimeOrLevelsShowsNone) {
    load(sample("gmt_grid.nc"));
    OrderFrm& f = order();
    // With no time axis and no levels, the range boxes show "(none)" and the current-value boxes
    // show "n/a".
    EXPECT_EQ(text(f.Text9[0]), "(none)");
    EXPECT_EQ(text(f.Text10[0]), "n/a");
    EXPECT_EQ(text(f.Text9[1]), "(none)");
    EXPECT_EQ(text(f.Text10[1]), "n/a");
}

TEST_F(PickListTest, AFailureInsideTheDescriptionIsShownWithItsTag) {
    load(RegularFixture(dir.file("grid.nc")));
    OrderFrm& f = order();
    // The entry's number does not fit in a Long, so decoding it inside the description fails.
    f.List1->addItem("99999999999: huge");
    // Moving the cursor to the added last entry builds its description. The failure is reported as
    // a message tagged with the routine's name.
    f.setListIndex(f.ListCount() - 1);
    EXPECT_EQ(messages(), (Strings{"[ShowOrderDetail] Overflow"}));
}

} // namespace
