// Appending to a subset file: new variables cut as the file records its cuts (picks of the
// second file included), further time steps stated in the file's own time units (read back
// with netCDF-C and by the dataset library to the source's dates) and counted in the file's cut
// of its records where it has one, and every refusal and a read failing half way leaving the
// file byte for byte as it was.
#include "tests/viewer/export/ExportFixture.h"

#include "tests/support/LongNames.h"
#include "tests/support/VArrayItems.h"

#include "viewer/export/AppendNc.h"
#include "viewer/export/CreateNc.h"
#include "viewer/export/SubsetWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Values = std::vector<double>;

// A file of the grid fixture's dimensions (time 5, depth 3, lat 6, lon 8) holding temp, in the
// variants the refusals need; with recorded, the global attributes of a subset taken whole.
struct GridVariant {
    bool fixedTime = false;
    std::string timeVar = "time";
    std::string latName = "lat";
    nc_type tempType = NC_SHORT;
    bool recorded = false;
};
std::string VariantFile(const std::string& path, const GridVariant& g) {
    NcBuilder nc(path);
    if (g.fixedTime)
        nc.dim("time", 5);
    else
        nc.unlimitedDim("time", 5);
    nc.dim("depth", 3);
    nc.dim(g.latName, 6);
    nc.dim("lon", 8);
    nc.var(g.timeVar, NC_DOUBLE, {"time"})
        .att("units", "hours since 1990-01-01 06:00:00")
        .values({0.0, 6.0, 12.0, 18.0, 24.0});
    nc.var(g.latName, NC_FLOAT, {g.latName})
        .att("units", "degrees_north")
        .values({10.0, 11.0, 12.0, 13.0, 14.0, 15.0});
    nc.var("lon", NC_FLOAT, {"lon"})
        .att("units", "degrees_east")
        .values({100.0, 101.0, 102.0, 103.0, 104.0, 105.0, 106.0, 107.0});
    nc.var("temp", g.tempType, {"time", "depth", g.latName, "lon"})
        .values(std::vector<double>(5 * 3 * 6 * 8, 1.0));
    if (g.recorded) {
        nc.globalAtt("time", " 5 1 5 1");
        nc.globalAtt("depth", " 3 1 3 1");
        nc.globalAtt(g.latName, " 6 1 6 1");
        nc.globalAtt("lon", " 8 1 8 1");
    }
    return nc.write();
}

// Stations over time in days, at the times given: three stations, temp and u.
std::string StationsAt(const std::string& path, const Values& days) {
    return TimedSource(path, SourcePlaces::Stations, "days since 2005-07-01 00:00:00", days, false);
}

// A climatology packed as ncpdq -P all_new packs one: short SST and AIRT over 12 months of a
// year-0 axis, 3 latitudes and 4 longitudes, with a float _FillValue and missing_value of -1e34
// (which no short holds) and float scale_factor and add_offset; a missing value is stored as 0,
// as ncpdq stores it.
std::string NcoPackedClimatology(const std::string& path) {
    NcBuilder nc(path);
    nc.noFill();
    nc.unlimitedDim("TIME", 12);
    nc.dim("COADSY", 3);
    nc.dim("COADSX", 4);
    nc.var("COADSX", NC_DOUBLE, {"COADSX"}).att("units", "degrees_east").values({21, 23, 25, 27});
    nc.var("COADSY", NC_DOUBLE, {"COADSY"}).att("units", "degrees_north").values({-20, -18, -16});
    Values hours;
    for (int m = 0; m < 12; ++m)
        hours.push_back(366 + 730.485 * m);
    nc.var("TIME", NC_DOUBLE, {"TIME"})
        .att("units", "hour since 0000-01-01 00:00:00")
        .att("time_origin", "1-JAN-0000 00:00:00")
        .values(hours);
    for (const char* name : {"SST", "AIRT"}) {
        Values packed;
        for (int k = 0; k < 12 * 12; ++k)
            packed.push_back(k % 5 == 0 ? 0 : -30000 + 397 * k + (name[0] == 'A' ? 11 : 0));
        nc.var(name, NC_SHORT, {"TIME", "COADSY", "COADSX"})
            .att("missing_value", -1e34f)
            .att("_FillValue", -1e34f)
            .att("units", "Deg C")
            .att("add_offset", 15.27523f)
            .att("scale_factor", -0.000545542f)
            .values(packed);
    }
    return nc.write();
}

class AppendNcTest : public ExportFixture {
protected:
    std::string target;

    void SetUp() override {
        ExportFixture::SetUp();
        target = dir.file("subset.nc");
    }

    // Loads a grid fixture with the time units given, saved under name.
    std::string loadGrid(const std::string& name,
                         const std::string& units = "hours since 1990-01-01 06:00:00",
                         const std::string& second = "") {
        ReleaseKelvad();
        const std::string path = ExportGridFixture(dir.file(name), "", units);
        load(path, second);
        return path;
    }

    SubsetDescription describe() {
        SubsetDescription sd;
        EXPECT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        return sd;
    }

    // The picks over the grid's time steps first to last in the window the appends keep: depths
    // 1 and 3, latitudes 2 and 5 and every other longitude.
    void targetWindow(const Strings& picks, Long first, Long last) {
        pick(picks);
        row(1, first, last, 1);
        row(2, 1, 3, 2);
        row(3, 2, 5, 3);
        row(4, 1, 8, 2);
    }

    // The subset file the appends start from: the picks over time steps 1 and 2 in that window.
    void makeTarget(const std::string& units = "hours since 1990-01-01 06:00:00",
                    const Strings& picks = {"temp"}) {
        loadGrid("made.nc", units);
        targetWindow(picks, 1, 2);
        ASSERT_EQ(CreateNc(target, describe()), 1);
        ui.boxes.clear();
    }

    Long append() {
        SubsetDescription sd = describe();
        return AppendNc(target, sd);
    }

    // The picks appended to the target: true where they were, without a message; where refused
    // is given, false once they were refused with it and the file was left as it was (before).
    bool appendedUnless(const std::string& refused, const std::string& before) {
        const Long done = append();
        if (!refused.empty()) {
            EXPECT_EQ(done, -1);
            EXPECT_EQ(messages(), Strings{refused});
            EXPECT_TRUE(readFile(target) == before) << "the file changed";
            return false;
        }
        EXPECT_EQ(done, 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        return done == 1;
    }

    // The source's step appended once more: refused as a repeat, the file as it was.
    void expectRepeatRefused(const Strings& picks, Long step) {
        const std::string before = readFile(target);
        ui.boxes.clear();
        pick(picks);
        wholeRows();
        row(1, step, step, 1);
        EXPECT_EQ(append(), -1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].find("holds the time step"), std::string::npos) << messages()[0];
        EXPECT_EQ(readFile(target), before);
    }

    // Stations at the times given (StationsAt), loaded as a cell list, and the subset file of
    // temp over its first steps, every station: the source's path.
    std::string makeStationsTarget(const Values& days, Long steps) {
        const std::string source = StationsAt(dir.file("buoys.nc"), days);
        ReleaseKelvad();
        load(source);
        EXPECT_EQ(Data.clsNC->GridType(1), kGridCells);
        pick({"temp"});
        row(1, 1, steps, 1);
        row(2, 1, 3, 1);
        EXPECT_EQ(CreateNc(target, describe()), 1) << testing::PrintToString(messages());
        return source;
    }
};

TEST_F(AppendNcTest, NewVariablesTakeTheCutTheFileRecords) {
    makeTarget();
    const Values tempBefore = NcRead(target).values("temp");
    ReleaseKelvad();
    const std::string second = SecondFile(dir.file("second.nc"));
    load(dir.file("made.nc"), second);
    pick({"sal", "2:u"});
    wholeRows(); // the rows are not what the file takes
    SubsetDescription sd = describe();
    ASSERT_EQ(AppendNc(target, sd), 1);
    EXPECT_EQ(messages(), Strings{});
    EXPECT_EQ(folderNames(dir.path()),
              (Strings{"Pelorin.ini", "made.nc", "second.nc", "subset.nc"}));

    NcRead r(target);
    EXPECT_EQ(r.dims(), (Strings{"time*=2", "depth=2", "lat=2", "lon=4"}));
    EXPECT_EQ(r.vars(), (Strings{"time(6:time)", "depth(6:depth)", "lat(6:lat)", "lon(5:lon)",
                                 "temp(3:time,depth,lat,lon)", "sal(5:time,depth,lat,lon)",
                                 "u(6:time,depth,lat,lon)"}));
    EXPECT_EQ(r.values("temp"), tempBefore);
    const std::vector<std::size_t> start = {0, 0, 1, 0}, count = {2, 2, 2, 4};
    const std::vector<std::ptrdiff_t> stride = {1, 2, 3, 2};
    EXPECT_TRUE(SameValues(r.values("sal"),
                           NcRead(dir.file("made.nc")).values("sal", start, count, stride)));
    EXPECT_EQ(r.values("u"), NcRead(second).values("u", start, count, stride));
    // Their attributes as their own files have them.
    EXPECT_EQ(r.attText("u", "units"), "m/s");
    EXPECT_EQ(r.attType("u", "valid_max"), NC_DOUBLE);
    EXPECT_EQ(r.attValues("u", "valid_max"), Values{60});
    EXPECT_TRUE(std::isnan(r.attValues("sal", "_FillValue").at(0)));
    // The file's record of its cuts stands; the description holds the cut written.
    EXPECT_EQ(r.attText("", "lat"), " 6 2 2 3");
    EXPECT_EQ((std::vector<Long>{sd.startSub(3), sd.countSub(3), sd.strideSub(3)}),
              (std::vector<Long>{2, 2, 3}));
    EXPECT_EQ((std::vector<Long>{sd.startSub(2), sd.countSub(2), sd.strideSub(2)}),
              (std::vector<Long>{1, 2, 2}));
}

// Steps appended after the file's last record, their times in the file's own units whatever
// the source's unit and base date, the steps read at the subset's own positions.
TEST_F(AppendNcTest, TimeStepsAreStatedInTheFilesTimeUnits) {
    struct Case {
        const char* targetUnits;
        const char* sourceUnits;
        Long first, last, step;
        Values appended;
    };
    const Case cases[] = {
        // The same units: the values as they are.
        {"hours since 1990-01-01 06:00:00",
         "hours since 1990-01-01 06:00:00",
         3,
         5,
         1,
         {12, 18, 24}},
        // A base date 30 days later.
        {"hours since 1990-01-01 06:00:00",
         "hours since 1990-01-31 06:00:00",
         1,
         5,
         2,
         {720, 732, 744}},
        // Hours into a file in days.
        {"days since 1990-01-01", "hours since 1990-02-01 00:00:00", 1, 5, 2, {31, 31.5, 32}},
        // Days into a file in hours from 06:00.
        {"hours since 1990-01-01 06:00:00", "days since 1990-01-31", 2, 3, 1, {858, 1002}},
        // The same base date otherwise written.
        {"days since 1990-01-01", "days since 1990-01-01 00:00:00", 3, 4, 1, {12, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.targetUnits) + " <- " + c.sourceUnits);
        std::filesystem::remove(target);
        makeTarget(c.targetUnits);
        const std::string units = NcRead(target).attText("time", "units");
        const Values before = NcRead(target).values("temp");
        const std::string source = loadGrid("next.nc", c.sourceUnits);
        pick({"temp"});
        wholeRows();
        row(1, c.first, c.last, c.step);
        ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});

        const std::size_t n = c.appended.size();
        NcRead r(target);
        EXPECT_EQ(r.dims().front(), "time*=" + std::to_string(2 + n));
        Values times = {0, 6};
        times.insert(times.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(r.values("time"), times);
        EXPECT_EQ(r.attText("time", "units"), units);
        // The records there stay; the new ones hold the source's steps in the file's cut.
        EXPECT_EQ(r.values("temp", {0, 0, 0, 0}, {2, 2, 2, 4}, {1, 1, 1, 1}), before);
        EXPECT_EQ(r.values("temp", {2, 0, 0, 0}, {n, 2, 2, 4}, {1, 1, 1, 1}),
                  NcRead(source).values("temp", {std::size_t(c.first - 1), 0, 1, 0}, {n, 2, 2, 4},
                                        {static_cast<std::ptrdiff_t>(c.step), 2, 3, 2}));
        // The dataset library reads the source's dates back from the file.
        std::unique_ptr<IKelvad> back(CreateKelvad());
        ASSERT_EQ(back->Initialize(target), 1) << back->ErrorMessage();
        for (Long i = 1; i <= static_cast<Long>(n); ++i)
            EXPECT_EQ(back->DatePicked(2 + i, 1),
                      Data.clsNC->DatePicked(c.first + (i - 1) * c.step, 1))
                << i;
        ReleaseKelvad();
    }
}

// Steps appended one after another, then a new variable: the file's record of its time cut
// counts every record, a step already in the file is refused by name with nothing written, and
// the new variable holds the source's values for every record, each from the step of the
// record's own time (the records need not follow the source's order).
TEST_F(AppendNcTest, AVariableAppendedAfterStepsHoldsEveryRecord) {
    makeTarget(); // steps 1 and 2
    EXPECT_EQ(NcRead(target).attText("", "time"), " 5 1 2 1");
    const std::string source = dir.file("made.nc");
    for (const Long step : {5, 3}) {
        pick({"temp"});
        wholeRows();
        row(1, step, step == 3 ? 4 : 5, 1);
        ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    }
    NcRead r(target);
    EXPECT_EQ(r.dims().front(), "time*=5");
    EXPECT_EQ(r.values("time"), (Values{0, 6, 24, 12, 18}));
    EXPECT_EQ(r.attText("", "time"), " 5 1 5 1");

    // A step the file holds already: refused, naming it; the file stays as it was.
    const std::string before = readFile(target);
    pick({"temp"});
    wholeRows();
    row(1, 4, 5, 1);
    EXPECT_EQ(append(), -1);
    EXPECT_EQ(messages(),
              Strings{"[AppendNc] The target file holds the time step " +
                      Data.clsNC->DatePicked(4, 1) +
                      " already:\r\n\r\nstep 4 of the source: time = 18 hours since "
                      "1990-01-01T06:00:00 (record 5 of the file)\r\n\r\nNothing was appended."});
    EXPECT_EQ(readFile(target), before);
    ui.boxes.clear();

    // A new variable: every record holds values, those of its own time's step.
    pick({"sal"});
    wholeRows();
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    NcRead after(target);
    const Values sal = after.values("sal");
    ASSERT_EQ(sal.size(), 5u * 2 * 2 * 4);
    const std::size_t order[5] = {0, 1, 4, 2, 3}; // the source step of each record, from 0
    for (std::size_t rec = 0; rec < 5; ++rec) {
        SCOPED_TRACE(rec);
        const Values want =
            NcRead(source).values("sal", {order[rec], 0, 1, 0}, {1, 2, 2, 4}, {1, 2, 3, 2});
        const Values got(sal.begin() + static_cast<std::ptrdiff_t>(rec * 16),
                         sal.begin() + static_cast<std::ptrdiff_t>(rec * 16 + 16));
        EXPECT_TRUE(SameValues(got, want));
    }
    // Read back with netCDF-C as a whole: no record is left to the fill value.
    int fills = 0;
    for (double v : sal)
        fills += v == NC_FILL_FLOAT;
    EXPECT_EQ(fills, 0);
}

// An hourly source of 1000 steps on the grid (temp and u), whose cut of its time dimension
// takes four digits in a file's header.
std::string ThousandHours(const std::string& path) {
    Values hours(1000);
    for (std::size_t i = 0; i < hours.size(); ++i)
        hours[i] = static_cast<double>(i);
    return TimedSource(path, SourcePlaces::Grid, "hours since 2005-07-01", hours, false);
}

// The file at path in the format nccopy -k names, in place.
void ConvertTo(const std::string& path, const std::string& format) {
    const std::string before = path + ".before";
    fs::rename(path, before);
    const CommandOutput copy =
        RunCommand("nccopy -k '" + format + "' '" + before + "' '" + path + "'");
    ASSERT_TRUE(copy.ok) << copy.text;
    fs::remove(before);
}

// The classic file at path with room bytes left free after its header, as a writer that leaves
// room for the header to grow makes one.
void LeaveHeaderRoom(const std::string& path, std::size_t room) {
    int id = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &id), NC_NOERR);
    ASSERT_EQ(nc_redef(id), NC_NOERR);
    EXPECT_EQ(nc__enddef(id, room, 4, 0, 4), NC_NOERR);
    ASSERT_EQ(nc_close(id), NC_NOERR);
}

// The file of ThousandHours' temp before its first step: its time dimension without records,
// the cut of every dimension recorded.
void NoStepsYet(const std::string& path) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", 0);
    nc.dim("lat", 2);
    nc.dim("lon", 3);
    nc.var("time", NC_DOUBLE, {"time"}).att("units", "hours since 2005-07-01");
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({30.0, 31.0});
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({-40.0, -39.0, -38.0});
    nc.var("temp", NC_FLOAT, {"time", "lat", "lon"});
    nc.globalAtt("origin1", "the source");
    nc.globalAtt("time", " 1000 1 0 1");
    nc.globalAtt("lat", " 2 1 2 1");
    nc.globalAtt("lon", " 3 1 3 1");
    nc.write();
}

// The cut the file records of its time dimension counts its records after steps are appended,
// whether its text keeps its length, grows within the four bytes its header pads it to, or
// grows past them and the header with it (which moves every value after the header), in each
// format a file can have, with room after the header or none, and whether the file is held
// whole while the steps go in or goes out block by block (a file without records): the records
// the file had stay and the new ones hold the source's steps.
TEST_F(AppendNcTest, TheRecordCutCountsTheRecordsWhateverItsTextsLength) {
    const std::string source = ThousandHours(dir.file("hours.nc"));
    struct Case {
        const char* name;
        Long saved, last;   // steps 1 to saved in the file, saved + 1 to last appended
        std::string format; // nccopy -k of the file before the append; "" as the program saves
        std::size_t room;   // header bytes left free
        const char *before, *after;
    };
    const Case cases[] = {
        {"the same length", 100, 101, "", 0, " 1000 1 100 1", " 1000 1 101 1"},
        {"longer within its padding", 999, 1000, "", 0, " 1000 1 999 1", " 1000 1 1000 1"},
        {"past its padding", 99, 100, "", 0, " 1000 1 99 1", " 1000 1 100 1"},
        {"past its padding by many steps", 9, 1000, "", 0, " 1000 1 9 1", " 1000 1 1000 1"},
        {"past its padding, in room the header has", 99, 100, "", 8, " 1000 1 99 1",
         " 1000 1 100 1"},
        {"past its padding, 64-bit offsets", 99, 100, "64-bit offset", 0, " 1000 1 99 1",
         " 1000 1 100 1"},
        {"past its padding, CDF-5", 99, 100, "cdf5", 0, " 1000 1 99 1", " 1000 1 100 1"},
        {"past its padding, netCDF-4", 99, 100, "netCDF-4", 0, " 1000 1 99 1", " 1000 1 100 1"},
        {"past its padding, no records yet", 0, 100, "", 0, " 1000 1 0 1", " 1000 1 100 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        loadSource(source);
        if (c.saved > 0)
            ASSERT_EQ(createSteps(target, {"temp"}, 1, c.saved), 1)
                << testing::PrintToString(messages());
        else
            NoStepsYet(target);
        if (!c.format.empty()) ConvertTo(target, c.format);
        if (c.room > 0) LeaveHeaderRoom(target, c.room);
        ASSERT_EQ(NcRead(target).attText("", "time"), c.before);
        ASSERT_EQ(appendSteps(target, {"temp"}, c.saved + 1, c.last), 1)
            << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});

        const NcRead r(target), from(source);
        const std::size_t n = static_cast<std::size_t>(c.last);
        EXPECT_EQ(r.attText("", "time"), c.after);
        EXPECT_EQ(r.attText("", "lat"), " 2 1 2 1");
        EXPECT_EQ(r.values("time"), from.values("time", {0}, {n}, {1}));
        EXPECT_EQ(r.values("temp"), from.values("temp", {0, 0, 0}, {n, 2, 3}, {1, 1, 1}));
        EXPECT_EQ(r.values("lon"), from.values("lon"));
    }
}

// Steps appended to a file that records no cut of its time dimension (as a file made by another
// tool has none): they go after its records, and the file gets no cut, since the steps its
// first records came from are not known; a variable added later takes each record from the step
// of its time.
TEST_F(AppendNcTest, AFileWithoutACutOfItsRecordsGetsNone) {
    Values hours(20);
    for (std::size_t i = 0; i < hours.size(); ++i)
        hours[i] = static_cast<double>(i);
    const std::string source =
        TimedSource(dir.file("hours.nc"), SourcePlaces::Grid, "hours since 2005-07-01", hours);
    loadSource(source);
    ASSERT_EQ(createSteps(target, {"temp"}, 1, 10), 1) << testing::PrintToString(messages());
    {
        int id = -1;
        ASSERT_EQ(nc_open(target.c_str(), NC_WRITE, &id), NC_NOERR);
        ASSERT_EQ(nc_redef(id), NC_NOERR);
        ASSERT_EQ(nc_del_att(id, NC_GLOBAL, "time"), NC_NOERR);
        ASSERT_EQ(nc_close(id), NC_NOERR);
    }
    ASSERT_EQ(appendSteps(target, {"temp"}, 11, 20), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(target, {"u"}, 1, 20), 1) << testing::PrintToString(messages());
    EXPECT_EQ(messages(), Strings{});

    const NcRead r(target), from(source);
    EXPECT_EQ(r.attText("", "time"), "(none)");
    EXPECT_EQ(r.attText("", "lat"), " 2 1 2 1");
    EXPECT_EQ(r.values("time"), hours);
    EXPECT_EQ(r.values("temp"), from.values("temp"));
    EXPECT_EQ(r.values("u"), from.values("u"));
}

// The file's records given the times held: its time variable written over the records as they
// stand.
void HoldTimes(const std::string& path, const Values& held) {
    int id = -1, time = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &id), NC_NOERR);
    ASSERT_EQ(nc_inq_varid(id, "time", &time), NC_NOERR);
    const std::size_t start = 0, count = held.size();
    EXPECT_EQ(nc_put_vara_double(id, time, &start, &count, held.data()), NC_NOERR);
    ASSERT_EQ(nc_close(id), NC_NOERR);
}

// Steps 3 to 8 of a six-hourly source (12 to 42 hours, step 7 missing) appended to a file whose
// records hold the times given, in any order: the first of the steps, in the source's order,
// that the file holds is refused, named with the first record that holds it, and nothing is
// written; a time a few units in the last place off a step is that step; a missing time, in the
// file or in the source, is no step the other holds.
TEST_F(AppendNcTest, AStepTheFileHoldsIsRefusedWithTheFirstRecordHoldingIt) {
    const double fill = -999;
    const std::string source =
        TimedSource(dir.file("source.nc"), SourcePlaces::Grid, "hours since 2005-07-01",
                    {0, 6, 12, 18, 24, 30, fill, 42});
    struct Case {
        const char* name;
        Values held;
        Long step = 0, record = 0; // the step refused and the record named; 0: appended
    };
    const double nearly24 = std::nextafter(std::nextafter(24.0, 99.0), 99.0);
    const Case cases[] = {
        {"the first of the steps", {0, 6, 12}, 3, 3},
        {"one in the middle", {0, 6, 30}, 6, 3},
        {"the last", {42, 0, 6}, 8, 1},
        {"an ulp or two off", {0, 6, nearly24}, 5, 3},
        {"after a missing record, held twice", {fill, 6, 18, 18}, 4, 3},
        {"the first in the source's order, not the file's", {42, 30, 18, 6, 0}, 4, 3},
        {"the source's missing step against the file's", {0, 6, fill}, 0, 0},
        {"none of them, unsorted", {6, 0, 36}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        loadSource(source);
        ASSERT_EQ(createSteps(target, {"temp"}, 1, 2), 1) << testing::PrintToString(messages());
        HoldTimes(target, c.held);
        const std::string before = readFile(target);
        ui.boxes.clear();
        const Long done = appendSteps(target, {"temp"}, 3, 8);
        if (c.step == 0) {
            EXPECT_EQ(done, 1) << testing::PrintToString(messages());
            Values want = c.held;
            want.insert(want.end(), {12, 18, 24, 30, fill, 42});
            EXPECT_EQ(NcRead(target).values("time"), want);
            continue;
        }
        EXPECT_EQ(done, -1);
        const double stated = 6.0 * static_cast<double>(c.step - 1);
        EXPECT_EQ(messages(),
                  Strings{"[AppendNc] The target file holds the time step " +
                          Data.clsNC->DatePicked(c.step, 1) + " already:\r\n\r\nstep" +
                          Str(c.step) + " of the source: time =" + Str(stated) + " " +
                          NcRead(target).attText("time", "units") + " (record" + Str(c.record) +
                          " of the file)\r\n\r\nNothing was appended."});
        EXPECT_EQ(readFile(target), before);
    }
}

// A new variable appended onto a file's records holds in each record the source's step of the
// record's own time. Of a time the source holds several times, the records of that time take its
// steps one to one in their order, those the file's cut holds where it records a strided one (and
// after steps appended since); a time the source holds once is taken by every record of it;
// records in any order, and records whose time is missing, keep their steps.
TEST_F(AppendNcTest, ANewVariableTakesTheStepOfEachRecordsTime) {
    const double fill = -999;
    struct Case {
        const char* name;
        Values times;                  // the source's, in days
        std::array<Long, 3> saved;     // the steps saved: first, last, step
        std::array<Long, 2> more;      // steps appended since, first and last (none: 0)
        Values held;                   // the times the file's records are given instead (if any)
        std::vector<std::size_t> want; // the source step of each record (1-based)
    };
    const Values ten(10, 0.5);
    const Case cases[] = {
        {"two records of one time", {0.5, 0.5}, {1, 2, 1}, {}, {}, {1, 2}},
        {"three records of one time", {0.5, 0.5, 0.5}, {1, 3, 1}, {}, {}, {1, 2, 3}},
        {"ten records of one time", ten, {1, 10, 1}, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a strided cut of steps of one time", ten, {1, 10, 3}, {}, {}, {1, 4, 7, 10}},
        {"a strided cut from the second step", ten, {2, 10, 4}, {}, {}, {2, 6, 10}},
        {"a strided cut with steps appended since",
         {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1, 2},
         {1, 6, 2},
         {7, 8},
         {},
         {1, 3, 5, 7, 8}},
        {"records of one time among others",
         {0.5, 1, 0.5, 1, 0.5},
         {1, 5, 1},
         {},
         {},
         {1, 2, 3, 4, 5}},
        {"steps of one time in unsorted steps",
         {1, 0.5, 0.5, 0, 0.5},
         {1, 5, 1},
         {},
         {},
         {1, 2, 3, 4, 5}},
        {"a record without a time among records of one time",
         {0.5, 0.5, fill, 0.5},
         {1, 4, 1},
         {},
         {},
         {1, 2, 3, 4}},
        {"a time held twice among others", {0, 1, 2, 3}, {1, 4, 1}, {}, {0, 1, 1, 3}, {1, 2, 2, 4}},
        {"unsorted records", {0, 1, 2, 3}, {1, 4, 1}, {}, {3, 1, 0, 2}, {4, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        const std::string source = TimedSource(dir.file("source.nc"), SourcePlaces::Grid,
                                               "days since 2005-07-01", c.times);
        loadSource(source);
        pick({"temp"});
        wholeRows();
        row(1, c.saved[0], c.saved[1], c.saved[2]);
        ASSERT_EQ(CreateNc(target, describe()), 1) << testing::PrintToString(messages());
        if (c.more[0] > 0) {
            ASSERT_EQ(appendSteps(target, {"temp"}, c.more[0], c.more[1]), 1)
                << testing::PrintToString(messages());
        }
        if (!c.held.empty()) HoldTimes(target, c.held);
        pick({"u"});
        wholeRows();
        ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});

        const NcRead r(target), from(source);
        ASSERT_EQ(r.dims().front(), "time*=" + std::to_string(c.want.size()));
        for (std::size_t k = 0; k < c.want.size(); ++k)
            EXPECT_EQ(r.values("u", {k, 0, 0}, {1, 2, 3}, {1, 1, 1}),
                      from.values("u", {c.want[k] - 1, 0, 0}, {1, 2, 3}, {1, 1, 1}))
                << "record " << k + 1;
    }
}

// More records of one time than the source has steps of it (of those the file's cut holds):
// refused, naming the time, the records and the steps, and the file is left as it was.
TEST_F(AppendNcTest, MoreRecordsOfOneTimeThanItsStepsAreRefused) {
    struct Case {
        const char* name;
        Long savedSteps, step; // the steps of one time saved, every step-th of them
        Long sourceSteps;      // the steps of that time in the source appended from
        const char* records;
        const char* steps;
    };
    const Case cases[] = {
        {"three records, two steps", 3, 1, 2, "records 1-3", "steps 1-2"},
        {"a strided cut beyond the source's steps", 10, 3, 8, "records 1-4", "steps 1, 4, 7"},
        {"a strided cut holding one of the source's steps", 10, 3, 3, "records 1-4", "step 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        const std::string units = "days since 2005-07-01";
        const auto oneTime = [](Long n) { return Values(static_cast<std::size_t>(n), 0.5); };
        loadSource(
            TimedSource(dir.file("made.nc"), SourcePlaces::Grid, units, oneTime(c.savedSteps)));
        pick({"temp"});
        wholeRows();
        row(1, 1, c.savedSteps, c.step);
        ASSERT_EQ(CreateNc(target, describe()), 1) << testing::PrintToString(messages());
        loadSource(
            TimedSource(dir.file("next.nc"), SourcePlaces::Grid, units, oneTime(c.sourceSteps)));
        const std::string before = readFile(target);
        pick({"u"});
        wholeRows();
        EXPECT_EQ(append(), -1);
        EXPECT_EQ(messages(),
                  Strings{"[AppendNc] The target file has more records of one time than the "
                          "source has steps of it:\r\n\r\ntime =" +
                          Str(0.5) + " " + NcRead(target).attText("time", "units") + "\r\n" +
                          c.records + " of the target file\r\n" + c.steps +
                          " of the source\r\n\r\nNothing was appended."});
        EXPECT_TRUE(readFile(target) == before) << "the file changed";
        EXPECT_EQ(folderNames(dir.path()),
                  (Strings{"Pelorin.ini", "made.nc", "next.nc", "subset.nc"}));
    }
}

// A new variable appended onto a file that another tool made of some steps of a time the source
// holds ten times (as a netCDF4-python script writes them, with no record of its cut): its
// records take the steps of that time that the time row holds, all of them where they are as
// many as the records whatever the row, and a time the source holds once whatever the row. A
// row that holds more or fewer steps of the time than the file has records of it is refused with
// the file as it was. A file the save made takes the cut it records whatever the row.
TEST_F(AppendNcTest, ANewVariableOnAFileWithoutACutTakesTheStepsOfTheTimeRow) {
    struct Case {
        const char* name;
        std::vector<Long> taken;  // the steps of temp the file holds; by the save where saved
        std::array<Long, 3> row;  // the time row of the append: first, last, step
        const char* refused = ""; // "more" or "fewer" steps in the row; "": appended
        const char* steps = "";   // the row's steps, as the refusal names them
        const char* format = "NETCDF4";
        bool saved = false;
        bool onceMore = false; // the source's eleventh step is a day later
    };
    const Case cases[] = {
        {"the row typed to the records' steps", {2, 3, 4}, {2, 4, 1}},
        {"a strided row", {2, 5, 8}, {2, 8, 3}},
        {"from a later step, classic", {8, 9, 10}, {8, 10, 1}, "", "", "NETCDF3_CLASSIC"},
        {"as many records as the time's steps", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1, 1}},
        {"a time held once among them", {2, 3, 4, 11}, {2, 4, 1}, "", "", "NETCDF4", false, true},
        {"the row typed 1..10 for three records", {2, 3, 4}, {1, 10, 1}, "more", " 1-10"},
        {"one step too many", {2, 3, 4}, {2, 5, 1}, "more", " 2-5"},
        {"one step too few", {2, 3, 4}, {2, 3, 1}, "fewer", " 2-3"},
        {"a file the save made", {2, 3, 4}, {1, 10, 1}, "", "", "", true},
    };
    const std::string units = "days since 2005-07-01";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        Values times(10, 0.5);
        if (c.onceMore) times.push_back(1.5);
        const std::string source =
            TimedSource(dir.file("source.nc"), SourcePlaces::Grid, units, times);
        loadSource(source);
        if (c.saved) {
            ASSERT_EQ(createSteps(target, {"temp"}, c.taken.front(), c.taken.back()), 1)
                << testing::PrintToString(messages());
        } else {
            std::string command = "/usr/bin/python3 '" PELORIN_FOREIGN_STEPS "' '" + source +
                                  "' '" + target + "' temp " + c.format;
            for (const Long step : c.taken)
                command += " " + std::to_string(step);
            const CommandOutput made = RunCommand(command);
            ASSERT_TRUE(made.ok) << made.text;
        }
        const std::string before = readFile(target);
        pick({"u"});
        wholeRows();
        row(1, c.row[0], c.row[1], c.row[2]);
        const Long done = append();
        if (*c.refused != '\0') {
            EXPECT_EQ(done, -1);
            EXPECT_EQ(messages(),
                      Strings{std::string("[AppendNc] The target file records no cut of its time "
                                          "dimension time, and the time row holds ") +
                              c.refused +
                              " steps of one time than the file has records of it:\r\n\r\ntime "
                              "=" +
                              Str(0.5) + " " + units +
                              "\r\nrecords 1-3 of the target file\r\nsteps" + c.steps +
                              " of the time row\r\n\r\nNothing was appended."});
            EXPECT_TRUE(readFile(target) == before) << "the file changed";
            continue;
        }
        ASSERT_EQ(done, 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        // Each record of u beside the step of temp it holds.
        const NcRead r(target), from(source);
        ASSERT_EQ(r.dims().front(), "time*=" + std::to_string(c.taken.size()));
        for (std::size_t k = 0; k < c.taken.size(); ++k) {
            const std::size_t step = static_cast<std::size_t>(c.taken[k] - 1);
            for (const char* name : {"temp", "u"})
                EXPECT_EQ(r.values(name, {k, 0, 0}, {1, 2, 3}, {1, 1, 1}),
                          from.values(name, {step, 0, 0}, {1, 2, 3}, {1, 1, 1}))
                    << name << " of record " << k + 1;
        }
    }
}

// Ten steps of a and b over 4 latitudes and 5 longitudes, at the days given.
std::string CutGridSource(const std::string& path, const Values& days) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", days.size());
    nc.dim("lat", 4);
    nc.dim("lon", 5);
    nc.var("time", NC_DOUBLE, {"time"}).att("units", "days since 2005-07-01").values(days);
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({30, 31, 32, 33});
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({-40, -39, -38, -37, -36});
    Values a, b;
    for (std::size_t i = 0; i < days.size() * 20; ++i) {
        a.push_back(static_cast<double>(i));
        b.push_back(1000 + static_cast<double>(i));
    }
    nc.var("a", NC_FLOAT, {"time", "lat", "lon"}).values(a);
    nc.var("b", NC_FLOAT, {"time", "lat", "lon"}).values(b);
    return nc.write();
}

// Ten steps of a and b on a boundary-fitted grid of 6 rows (y) by 8 columns (x) at the days
// given, placed by lon(y, x) = -40 + i + j / 4 and lat(y, x) = 30 + j + i / 4 (i, j from 0),
// which a and b name as their coordinates; no variable of y or x. Named nav_lon and nav_lat
// without units, the positions are the coordinates a and b name and nothing else: the dataset
// library does not place the grid.
std::string BoundaryFittedSource(const std::string& path, const Values& days, bool placed) {
    const std::string lonName = placed ? "lon" : "nav_lon", latName = placed ? "lat" : "nav_lat";
    NcBuilder nc(path);
    nc.unlimitedDim("time", days.size());
    nc.dim("y", 6);
    nc.dim("x", 8);
    nc.var("time", NC_DOUBLE, {"time"}).att("units", "days since 2005-07-01").values(days);
    Values lon, lat;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) {
            lon.push_back(-40 + i + j / 4.0);
            lat.push_back(30 + j + i / 4.0);
        }
    auto& lonVar = nc.var(lonName, NC_FLOAT, {"y", "x"});
    auto& latVar = nc.var(latName, NC_FLOAT, {"y", "x"});
    if (placed) {
        lonVar.att("units", "degrees_east");
        latVar.att("units", "degrees_north");
    }
    lonVar.values(lon);
    latVar.values(lat);
    Values a, b;
    for (std::size_t k = 0; k < days.size() * 48; ++k) {
        a.push_back(static_cast<double>(k));
        b.push_back(1000 + static_cast<double>(k));
    }
    const std::string coordinates = lonName + " " + latName;
    nc.var("a", NC_FLOAT, {"time", "y", "x"}).att("coordinates", coordinates).values(a);
    nc.var("b", NC_FLOAT, {"time", "y", "x"}).att("coordinates", coordinates).values(b);
    return nc.write();
}

// A file that another tool cut records no cut of any dimension (or one of count and step 0,
// which records none): a new variable, or further steps, take the row typed of each dimension
// the file holds cut, where it holds as many places as the file has (records without a time to
// match them by). A dimension the file holds whole is taken whole whatever is typed. Every
// coordinate the file shares with the source over such dimensions, cut or whole (a dimension's
// own variable, the positions of a boundary-fitted grid, a latitude packed into shorts), holds
// the source's values at the places taken, as a reader sees them: latitudes reversed, longitudes
// rolled and a row typed one place off are refused. Any other row is refused, naming it, and the
// file is left as it was.
TEST_F(AppendNcTest, AFileOfAnotherToolTakesTheRowsTypedOfTheDimensionsItHoldsCut) {
    using Window = std::array<Long, 3>; // first, count, step (from 1)
    struct Case {
        const char* name;
        Strings options;         // foreign_steps.py's, beside the steps taken
        std::vector<Long> taken; // the steps of a the file holds
        // The rows typed (first, last, step): all of each unless given.
        Window time = {1, 10, 1}, lat = {1, 4, 1}, lon = {1, 5, 1};
        std::vector<Long> steps = {}; // the source step of each record after the append
        Window lats = {1, 4, 1}, lons = {1, 5, 1}; // the source's places the file holds
        const char* refused = "";                  // the message; "": appended
        const char* pickName = "b";
        const char* format = "NETCDF4";
        bool oneTime = false; // every step of the source at one time
        // The source: CutGridSource's over lat and lon, or BoundaryFittedSource's over y and x,
        // placed by the library or not.
        enum class Source { Grid, Placed, Unplaced } source = Source::Grid;
    };
    const Strings noTime = {"--drop", "time"};
    const Strings cutGrid = {"--cut", "lat=2,3", "--cut", "lon=1,3,5"};
    const std::vector<Long> allSteps = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::string rows = "[AppendNc] The target file records no cut of its time dimension "
                             "time, and the time row holds ";
    const std::string more = rows + "more steps than the file has records:\r\n\r\n";
    const std::string fewer = rows + "fewer steps than the file has records:\r\n\r\n";
    const std::string none = "\r\n\r\nNothing was appended.";
    const std::string latRow = "[AppendNc] The dimension lat of the source does not fit the "
                               "target file, which records no cut of it:\r\n\r\nlength in the "
                               "source 4\r\nplaces 2-4 of the row of lat\r\nlength in the file 2" +
                               none;
    const std::string latValues = "[AppendNc] The target file records no cut of its dimension "
                                  "lat, and its lat differs from the source's at the places of "
                                  "the row of lat:\r\n\r\nplace 1 of the row of lat: lat = 30 in "
                                  "the source\r\nplace 1 of the target file: lat = 31" +
                                  none;
    // A coordinate of the file that differs from the source's where the append would write.
    const auto differs = [&](const std::string& dims, const std::string& name,
                             const std::string& ofRows, const std::string& inSource,
                             const std::string& inFile) {
        return "[AppendNc] The target file records no cut of its dimension" + dims + ", and its " +
               name + " differs from the source's at the places of the row" + ofRows + ":\r\n\r\n" +
               inSource + " in the source\r\n" + inFile + none;
    };
    const std::string latReversed =
        differs(" lat", "lat", " of lat", "place 1 of the row of lat: lat = 30",
                "place 1 of the target file: lat = 33");
    const std::string lonRolled =
        differs(" lon", "lon", " of lon", "place 1 of the row of lon: lon =-40",
                "place 1 of the target file: lon =-36");
    // A boundary-fitted cut typed one row or one column off: its first place, the source's
    // (row, column) given, where the file's longitude lon holds that of (3, 2), -38.5.
    const auto cellOff = [&](const std::string& lon, const std::string& y, const std::string& x,
                             const std::string& value) {
        return differs("s y, x", lon, "s of y, x",
                       "place " + y + " of the row of y, place " + x + " of the row of x: " + lon +
                           " =" + value,
                       "place 1 of y, place 1 of x of the target file: " + lon + " =-38.5");
    };
    const std::string fittedReversed =
        "[AppendNc] The target file records no cut of its dimension x, and its lon differs from "
        "the source's at the places of the row of x and of the cut the file records of y:\r\n\r\n"
        "place 1 of the source's y, place 1 of the row of x: lon =-40 in the source\r\nplace 1 of "
        "y, place 1 of x of the target file: lon =-38.75\r\ncut of y recorded in the file (length "
        "in the source, first place, count, step): 6 1 6 1" +
        none;
    const Strings reversed = {"--cut", "lat=4,3,2,1"};
    const Strings packedLat = {"--cut", "lat=2,3", "--cut", "lon=1,3,5", "--pack", "lat=0.01"};
    // NCO's pack_byte and pack_short store the least latitude as the type's default fill, with no
    // _FillValue: a reader sees it as a number.
    const auto ncoPacked = [](const std::string& type) {
        return Strings{"--cut", "lat=2,3", "--cut", "lon=1,3,5", "--nco-pack", "lat=" + type};
    };
    const std::string recordTexts[] = {
        more + "records 1-3 of the target file\r\nsteps 2-5 of the time row" + none,
        fewer + "records 1-3 of the target file\r\nsteps 2-3 of the time row" + none,
        more + "record 1 of the target file\r\nsteps 4-5 of the time row" + none,
        fewer + "records 1-3 of the target file\r\nstep 5 of the time row" + none,
        more + "records 1-3 of the target file\r\nsteps 1-10 of the time row" + none,
    };
    std::vector<Case> cases = {
        // Records without a time.
        {.name = "the row typed",
         .options = noTime,
         .taken = {2, 3, 4},
         .time = {2, 4, 1},
         .steps = {2, 3, 4}},
        {.name = "a strided row",
         .options = noTime,
         .taken = {2, 5, 8},
         .time = {2, 8, 3},
         .steps = {2, 5, 8}},
        {.name = "from a later step, classic, without coordinates",
         .options = {"--drop", "time", "--drop", "lat", "--drop", "lon"},
         .taken = {8, 9, 10},
         .time = {8, 10, 1},
         .steps = {8, 9, 10},
         .format = "NETCDF3_CLASSIC"},
        {.name = "one step too many",
         .options = noTime,
         .taken = {2, 3, 4},
         .time = {2, 5, 1},
         .refused = recordTexts[0].c_str()},
        {.name = "one step too few",
         .options = noTime,
         .taken = {2, 3, 4},
         .time = {2, 3, 1},
         .refused = recordTexts[1].c_str()},
        {.name = "one record, two steps",
         .options = noTime,
         .taken = {5},
         .time = {4, 5, 1},
         .refused = recordTexts[2].c_str()},
        {.name = "three records, one step",
         .options = noTime,
         .taken = {2, 3, 4},
         .time = {5, 5, 1},
         .refused = recordTexts[3].c_str()},
        {.name = "the whole row for three records",
         .options = noTime,
         .taken = {2, 3, 4},
         .time = {1, 10, 1},
         .refused = recordTexts[4].c_str()},
        {.name = "every record, whatever the row",
         .options = noTime,
         .taken = allSteps,
         .time = {2, 4, 1},
         .steps = allSteps},
        // A cut of count and step 0 records none.
        {.name = "0 0 0 0 on the records of one time",
         .options = {"--attribute", "time= 0 0 0 0"},
         .taken = {2, 3, 4},
         .time = {2, 4, 1},
         .steps = {2, 3, 4},
         .oneTime = true},
        {.name = "0 0 0 0 on a latitude held whole",
         .options = {"--attribute", "lat= 0 0 0 0"},
         .taken = {2, 3, 4},
         .lat = {2, 3, 1},
         .steps = {2, 3, 4}},
        {.name = "0 0 0 0 on a latitude held cut",
         .options = {"--attribute", "lat= 0 0 0 0", "--cut", "lat=2,3"},
         .taken = {2, 3, 4},
         .lat = {2, 3, 1},
         .steps = {2, 3, 4},
         .lats = {2, 2, 1}},
        // Grids cut by another tool.
        {.name = "a cut grid typed one place longer",
         .options = cutGrid,
         .taken = allSteps,
         .lat = {2, 4, 1},
         .lon = {1, 5, 2},
         .refused = latRow.c_str()},
        {.name = "a cut grid without coordinate variables",
         .options = {"--cut", "lat=2,3", "--cut", "lon=1,3,5", "--drop", "time", "--drop", "lat",
                     "--drop", "lon"},
         .taken = allSteps,
         .lat = {2, 3, 1},
         .lon = {1, 5, 2},
         .steps = allSteps,
         .lats = {2, 2, 1},
         .lons = {1, 3, 2}},
        // Files of the source's lengths in another order.
        {.name = "latitudes reversed",
         .options = reversed,
         .taken = allSteps,
         .refused = latReversed.c_str()},
        {.name = "steps onto latitudes reversed",
         .options = reversed,
         .taken = {1, 2, 3, 4, 5},
         .time = {6, 10, 1},
         .refused = latReversed.c_str(),
         .pickName = "a"},
        {.name = "longitudes rolled",
         .options = {"--cut", "lon=5,1,2,3,4"},
         .taken = allSteps,
         .refused = lonRolled.c_str()},
        // The places of y come from the record, x is held whole without one.
        {.name = "a boundary-fitted grid's rows reversed, recorded in their order",
         .options = {"--cut", "y=6,5,4,3,2,1", "--copy", "lon", "--copy", "lat", "--attribute",
                     "y= 6 1 6 1"},
         .taken = allSteps,
         .lat = {1, 6, 1},
         .lon = {1, 8, 1},
         .refused = fittedReversed.c_str(),
         .source = Case::Source::Placed},
    };
    // Grids another tool cut, each typed right and typed off, for a new variable (b) and for
    // further steps (a's 6..10 onto its 1..5): latitudes and longitudes cut by netCDF4-python, the
    // latitude also packed into shorts (compared as a reader unpacks it), and a boundary-fitted
    // grid that ncks -d y,2,4 -d x,1,5 cut (NCO counts from 0, the rows from 1), placed by
    // lon(y, x) and lat(y, x), or by nav_lon and nav_lat that only a's and b's coordinates
    // attribute names.
    struct Typed {
        const char* how;
        Window y, x;         // the rows typed of the second and third dimensions
        std::string refused; // "": appended
    };
    struct CutGrid {
        const char* what;
        Strings options;
        Case::Source source;
        Window ys, xs; // the source's places the file holds
        std::vector<Typed> typings;
    };
    // The boundary-fitted cut, placed by the positions lon and lat.
    const auto fitted = [&](const char* what, Case::Source source, const std::string& lon,
                            const std::string& lat) {
        return CutGrid{
            what,
            {"--cut", "y=3,4,5", "--cut", "x=2,3,4,5,6", "--copy", lon, "--copy", lat},
            source,
            {3, 3, 1},
            {2, 5, 1},
            {{"typed right", {3, 5, 1}, {2, 6, 1}, ""},
             {"typed one row off", {2, 4, 1}, {2, 6, 1}, cellOff(lon, "2", "2", "-38.75")},
             {"typed one column off", {3, 5, 1}, {3, 7, 1}, cellOff(lon, "3", "3", "-37.5")}}};
    };
    const std::vector<Typed> latOff = {{"typed right", {2, 3, 1}, {1, 5, 2}, ""},
                                       {"typed one place off", {1, 2, 1}, {1, 5, 2}, latValues}};
    // The short's default fill without a _FillValue marks a missing value for ncdump: the
    // refusal says so of the file's place, while the same number matches where typed right.
    std::string latMissing = latValues;
    latMissing.replace(latMissing.find("lat = 31"), 8, "lat = missing");
    const std::vector<Typed> latOffMissing = {
        latOff[0], {"typed one place off", {1, 2, 1}, {1, 5, 2}, latMissing}};
    // Latitudes 2 and 3 and every other longitude of the grid, as another tool cut them.
    const auto latCut = [](const char* what, const Strings& options,
                           const std::vector<Typed>& typings) {
        return CutGrid{what, options, Case::Source::Grid, {2, 2, 1}, {1, 3, 2}, typings};
    };
    const CutGrid grids[] = {
        latCut("a cut grid", cutGrid, latOff),
        latCut("a packed latitude", packedLat, latOff),
        latCut("a latitude packed into bytes by NCO", ncoPacked("byte"), latOff),
        latCut("a latitude packed into shorts by NCO", ncoPacked("short"), latOffMissing),
        fitted("a boundary-fitted cut", Case::Source::Placed, "lon", "lat"),
        fitted("a boundary-fitted cut placed by its coordinates attribute", Case::Source::Unplaced,
               "nav_lon", "nav_lat"),
    };
    std::list<std::string> names;
    for (const CutGrid& g : grids)
        for (const bool steps : {false, true})
            for (const Typed& t : g.typings) {
                names.push_back(std::string(steps ? "steps" : "b") + " onto " + g.what + " " +
                                t.how);
                Case c{.name = names.back().c_str(),
                       .options = g.options,
                       .taken = allSteps,
                       .lat = t.y,
                       .lon = t.x,
                       .steps = allSteps,
                       .lats = g.ys,
                       .lons = g.xs,
                       .source = g.source};
                if (steps) {
                    c.taken = {1, 2, 3, 4, 5};
                    c.time = {6, 10, 1};
                    c.pickName = "a";
                }
                if (!t.refused.empty()) c.refused = t.refused.c_str();
                cases.push_back(std::move(c));
            }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        const Values days = c.oneTime ? Values(10, 0.5) : Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        const bool boundaryFitted = c.source != Case::Source::Grid;
        const std::string source = boundaryFitted
                                       ? BoundaryFittedSource(dir.file("source.nc"), days,
                                                              c.source == Case::Source::Placed)
                                       : CutGridSource(dir.file("source.nc"), days);
        loadSource(source);
        // Positions that only the coordinates attribute names: the library does not place them.
        if (c.source == Case::Source::Unplaced) {
            EXPECT_EQ(Data.clsNC->GridType(1), kGridNone);
        }
        std::string command = "/usr/bin/python3 '" PELORIN_FOREIGN_STEPS "' ";
        // The options, each word quoted apart: an attribute's value holds blanks.
        for (const std::string& word : c.options)
            command += "'" + word + "' ";
        command += "'" + source + "' '" + target + "' a " + c.format;
        for (const Long step : c.taken)
            command += " " + std::to_string(step);
        const CommandOutput made = RunCommand(command);
        ASSERT_TRUE(made.ok) << made.text;
        const std::string before = readFile(target);
        pick({c.pickName});
        row(1, c.time[0], c.time[1], c.time[2]);
        row(2, c.lat[0], c.lat[1], c.lat[2]);
        row(3, c.lon[0], c.lon[1], c.lon[2]);
        if (!appendedUnless(c.refused, before)) continue;
        // Every value of a and b against the source's step and place it holds.
        const NcRead r(target), from(source);
        const std::string y = boundaryFitted ? "y" : "lat", x = boundaryFitted ? "x" : "lon";
        ASSERT_EQ(r.dims(), (Strings{"time*=" + std::to_string(c.steps.size()),
                                     y + "=" + std::to_string(c.lats[1]),
                                     x + "=" + std::to_string(c.lons[1])}));
        const auto at = [](Long first) { return static_cast<std::size_t>(first - 1); };
        const std::vector<std::size_t> count = {1, at(c.lats[1] + 1), at(c.lons[1] + 1)};
        for (std::size_t k = 0; k < c.steps.size(); ++k)
            for (const char* name : {"a", "b"}) {
                if (std::string(name) == "b" && std::string(c.pickName) == "a") continue;
                EXPECT_EQ(r.values(name, {k, 0, 0}, count, {1, 1, 1}),
                          from.values(name, {at(c.steps[k]), at(c.lats[0]), at(c.lons[0])}, count,
                                      {1, c.lats[2], c.lons[2]}))
                    << name << " of record " << k + 1;
            }
    }
}

// Positions of a boundary-fitted grid large enough that they are held by runs of values, each
// side packed or not: lon(y, x) and lat(y, x) over 30 x 40 cells, the first of them at
// (-40, 30), each step 0.0137 in lon and 0.0291 in lat across a row and up a column, some of
// them halfway between two steps of a thousandth where ties are kept, none of them otherwise.
// Stored as shorts where a packing (scale, offset from that corner) is given, each the nearest
// step; nudged (a count of steps at one place, in lat) where a nudge is given.
struct PositionPacking {
    double scale = 0, offset = 0; // 0: doubles
    bool single = false;          // the attributes as floats
};
struct Nudge {
    std::size_t at = 0;
    double steps = 0;
};
void FittedPositions(NcBuilder& nc, const PositionPacking& p, bool ties, const Nudge& nudge = {}) {
    Values lon, lat;
    const double apart = ties ? 0 : 0.00001234;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i) {
            lon.push_back(-40 + 0.0137 * i + 0.002 * j + apart);
            lat.push_back(30 + 0.0291 * j + 0.001 * i + apart);
        }
    for (Values* v : {&lon, &lat}) {
        auto& var =
            nc.var(v == &lon ? "lon" : "lat", p.scale == 0 ? NC_DOUBLE : NC_SHORT, {"y", "x"});
        var.att("units", v == &lon ? "degrees_east" : "degrees_north");
        if (p.scale != 0) {
            // The offset from the grid's corner, so that each short reaches.
            const double offset = (v == &lon ? -40 : 30) + p.offset;
            for (double& x : *v)
                x = std::nearbyint((x - offset) / p.scale);
            if (p.single)
                var.att("scale_factor", static_cast<float>(p.scale))
                    .att("add_offset", static_cast<float>(offset));
            else
                var.att("scale_factor", p.scale).att("add_offset", offset);
        }
        if (v == &lat) (*v)[nudge.at] += nudge.steps * (p.scale == 0 ? 0.0291 : 1);
        var.values(*v);
    }
}

// Every value of those positions is held against the source's, in whichever precision and
// packing the two sides have, and read from a classic file's bytes or through netCDF-C for a
// netCDF-4 one: a position nudged anywhere in a run (its second value, deep inside, its last) by
// a step of the file's packing is refused with its place, while every packed position, which
// lies within half a step of the source's (a tie packed either way among them), is taken; b
// appended then holds the source's values.
TEST_F(AppendNcTest, PackedPositionsAreHeldValueByValueInLongRuns) {
    const Values days = {0, 1};
    // Packed alike but for the offset, the two sides unpack to the same steps.
    const PositionPacking doubles{}, shorts{0.001, 0}, otherShorts{0.001, 15},
        singleShorts{0.001, 0, true};
    struct Case {
        const char* name;
        PositionPacking source, file;
        Nudge nudge;
        std::string place; // "": appended, else the place refused, as the source's rows give it
        bool ties = false;
    };
    const std::vector<Case> cases = {
        {"doubles on both sides", doubles, doubles, {}, ""},
        {"the file packed, ties among its values", doubles, shorts, {}, "", true},
        {"both packed apart", otherShorts, shorts, {}, ""},
        {"the source packed", shorts, doubles, {}, ""},
        {"the file packed in single precision, ties among its values",
         doubles,
         singleShorts,
         {},
         "",
         true},
        {"doubles, one nudged deep inside",
         doubles,
         doubles,
         {777, 1},
         "20 of the row of y, place 18"},
        {"the file packed, its second nudged",
         doubles,
         shorts,
         {1, 1},
         "1 of the row of y, place 2"},
        {"the file packed, one nudged deep inside",
         doubles,
         shorts,
         {1000, -1},
         "26 of the row of y, place 1"},
        {"the file packed, its last nudged",
         doubles,
         shorts,
         {1199, 1},
         "30 of the row of y, place 40"},
        {"both packed apart, one nudged",
         otherShorts,
         shorts,
         {513, 1},
         "13 of the row of y, place 34"},
        {"the file packed in single precision, one nudged",
         doubles,
         singleShorts,
         {640, 1},
         "17 of the row of y, place 1"},
    };
    for (const char* format : {"classic", "netCDF-4"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + format);
            ReleaseKelvad();
            NcBuilder src(dir.file("fitted.nc"));
            src.unlimitedDim("time", 2);
            src.dim("y", 30);
            src.dim("x", 40);
            src.var("time", NC_DOUBLE, {"time"}).att("units", "days since 2005-07-01").values(days);
            FittedPositions(src, c.source, c.ties);
            Values a, b;
            for (std::size_t k = 0; k < 2 * 1200; ++k) {
                a.push_back(static_cast<double>(k));
                b.push_back(5000 + static_cast<double>(k));
            }
            src.var("a", NC_FLOAT, {"time", "y", "x"}).att("coordinates", "lon lat").values(a);
            src.var("b", NC_FLOAT, {"time", "y", "x"}).att("coordinates", "lon lat").values(b);
            const std::string source = src.write();
            fs::remove(target);
            NcBuilder made(target, std::string(format) == "classic" ? NcFormat::Classic
                                                                    : NcFormat::Netcdf4);
            made.unlimitedDim("time", 2);
            made.dim("y", 30);
            made.dim("x", 40);
            made.var("time", NC_DOUBLE, {"time"})
                .att("units", "days since 2005-07-01")
                .values(days);
            FittedPositions(made, c.file, c.ties, c.nudge);
            made.var("a", NC_FLOAT, {"time", "y", "x"}).att("coordinates", "lon lat").values(a);
            made.write();
            loadSource(source);
            ASSERT_EQ(Data.clsNC->GridType(1), kGridBfg);
            const std::string before = readFile(target);
            pick({"b"});
            wholeRows();
            if (c.place.empty()) {
                ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
                EXPECT_EQ(NcRead(target).values("b"), b);
                continue;
            }
            EXPECT_EQ(append(), -1);
            ASSERT_EQ(messages().size(), 1u);
            const std::string m = messages()[0];
            EXPECT_EQ(m.rfind("[AppendNc] The target file records no cut of its dimensions y, x, "
                              "and its lat differs from the source's at the places of the rows "
                              "of y, x:\r\n\r\nplace " +
                                  c.place + " of the row of x: lat =",
                              0),
                      0u)
                << m;
            EXPECT_EQ(readFile(target), before) << "the file changed";
        }
    }
}

// The program's own save that another tool reordered keeps every global attribute, the records
// of its cuts among them: latitudes reversed (ncpdq -a -lat, cdo invertlat), longitudes rolled
// (ncks --msa), a cut reversed, a record deleted or set wrong. A new variable (b) and further
// steps (a's 6..10 onto its 1..5) are refused with the place that differs and the record the
// places came from, and the file is left byte for byte as it was; the save kept in its order
// takes both, every value where the source has it.
TEST_F(AppendNcTest, AnOwnSaveReorderedByAnotherToolIsHeldByItsCoordinates) {
    using Window = std::array<Long, 3>; // first, last, step (from 1)
    struct Case {
        const char* name;
        Strings reorder; // reorder_file.py's options
        Window lat = {1, 4, 1}, lon = {1, 5, 1};
        std::string refused = ""; // "": appended
    };
    const std::string none = "\r\n\r\nNothing was appended.";
    const auto recordedOnly = [&](const std::string& name, const std::string& inSource,
                                  const std::string& inFile, const std::string& record) {
        return "[AppendNc] The target file's " + name +
               " differs from the source's at the places of the cut the file records of " + name +
               ":\r\n\r\n" + inSource + " in the source\r\n" + inFile + "\r\ncut of " + name +
               " recorded in the file (length in the source, first place, count, step):" + record +
               none;
    };
    const std::string latReversed =
        recordedOnly("lat", "place 1 of the source's lat: lat = 30",
                     "place 1 of the target file: lat = 33", " 4 1 4 1");
    const std::vector<Case> cases = {
        {.name = "kept in its order", .reorder = {}},
        {.name = "latitudes reversed",
         .reorder = {"--order", "lat=4,3,2,1"},
         .refused = latReversed},
        {.name = "longitudes rolled",
         .reorder = {"--order", "lon=5,1,2,3,4"},
         .refused = recordedOnly("lon", "place 1 of the source's lon: lon =-40",
                                 "place 1 of the target file: lon =-36", " 5 1 5 1")},
        {.name = "latitudes reversed, the record of lon deleted",
         .reorder = {"--order", "lat=4,3,2,1", "--delete-attribute", "lon"},
         .refused = latReversed},
        {.name = "a cut of lat reversed",
         .reorder = {"--order", "lat=2,1"},
         .lat = {2, 3, 1},
         .refused = recordedOnly("lat", "place 2 of the source's lat: lat = 31",
                                 "place 1 of the target file: lat = 32", " 4 2 2 1")},
        {.name = "a cut of lat recorded one place off",
         .reorder = {"--attribute", "lat= 4 1 2 1"},
         .lat = {2, 3, 1},
         .refused = recordedOnly("lat", "place 1 of the source's lat: lat = 30",
                                 "place 1 of the target file: lat = 31", " 4 1 2 1")},
    };
    const Values days = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string saved = dir.file("saved.nc");
    for (const Case& c : cases)
        for (const bool steps : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (steps ? ", steps appended" : ", b appended"));
            const std::string source = CutGridSource(dir.file("source.nc"), days);
            loadSource(source);
            // a saved as the program saves it, then written again by the other tool.
            fs::remove(saved);
            fs::remove(target);
            pick({"a"});
            row(1, 1, steps ? 5 : 10, 1);
            row(2, c.lat[0], c.lat[1], c.lat[2]);
            row(3, c.lon[0], c.lon[1], c.lon[2]);
            ASSERT_EQ(CreateNc(saved, describe()), 1) << testing::PrintToString(messages());
            ui.boxes.clear();
            std::string command =
                "/usr/bin/python3 '" PELORIN_REORDER_FILE "' '" + saved + "' '" + target + "'";
            for (const std::string& word : c.reorder)
                command += " '" + word + "'";
            const CommandOutput made = RunCommand(command);
            ASSERT_TRUE(made.ok) << made.text;
            const std::string before = readFile(target);
            // The rows as the save had them.
            pick({steps ? "a" : "b"});
            row(1, steps ? 6 : 1, 10, 1);
            if (!appendedUnless(c.refused, before)) continue;
            const NcRead r(target), from(source);
            const std::vector<std::size_t> count = {10, 4, 5};
            EXPECT_EQ(r.values("a", {0, 0, 0}, count, {1, 1, 1}), from.values("a"));
            if (!steps) {
                EXPECT_EQ(r.values("b", {0, 0, 0}, count, {1, 1, 1}), from.values("b"));
            }
        }
}

// A cell list's times are whole numbers in the file where they are whole: in the source's unit,
// else in a finer unit from the same origin; else doubles in the source's unit, never rounded.
TEST(CellTimeLayoutTest, WholeUnitsOrAFinerOne) {
    struct Case {
        const char* unit;
        Values times;
        nc_type type;
        double factor;
        const char* word;
    };
    const Case cases[] = {
        {"days", {0, 1, 2}, NC_INT, 1, ""},
        {"days", {0, 0.25, 0.5, 0.75}, NC_INT, 24, "hours"},
        {"days", {0, 1.0 / 1440, 2.0 / 1440}, NC_INT, 1440, "minutes"},
        {"hours", {0, 0.5}, NC_INT, 60, "minutes"},
        {"days", {0, 10.0 / 86400, 20.0 / 86400}, NC_INT, 86400, "seconds"},
        {"days", {0, 1.5 / 86400}, NC_DOUBLE, 1, ""},        // between whole seconds
        {"days", {0, 0.0001, 0.0002}, NC_DOUBLE, 1, ""},     // 8.64 s apart
        {"days", {0, 1, 2 + 0.5 / 86400}, NC_DOUBLE, 1, ""}, // one step between seconds
        {"seconds", {0, 0.5}, NC_DOUBLE, 1, ""},             // nothing finer
        {"days", {0, 1e-7, 2e-7}, NC_DOUBLE, 1, ""},         // rounded, the steps would meet
        {"months", {0, 0.5}, NC_DOUBLE, 1, ""},              // no fixed length
        {"days", {0, 3e9}, NC_DOUBLE, 1, ""},                // beyond a Long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + testing::PrintToString(c.times));
        const CellTimeLayout l = ChooseCellTimeLayout(c.unit, c.times.data(), c.times.size());
        EXPECT_EQ(l.type, c.type);
        EXPECT_EQ(l.factor, c.factor);
        EXPECT_EQ(l.unitWord, c.word);
    }
}

// Six-hourly stations counted in days: the subset file counts hours from the same origin, a
// variable appended later takes each record from the step of its own time, a step appended is
// stated in hours and a repeated step is refused. netCDF-C and the dataset library read the
// source's dates back.
TEST_F(AppendNcTest, CellListTimesBetweenWholeDaysKeepTheirSteps) {
    const std::string source = makeStationsTarget({0.0, 0.25, 0.5, 0.75, 1.0}, 4);
    ASSERT_FALSE(HasFailure());
    {
        NcRead r(target);
        EXPECT_EQ(r.vars().front(), "time(4:time)");
        EXPECT_EQ(r.attText("time", "units"), "hours since 2005-07-01");
        EXPECT_EQ(r.values("time"), (Values{0, 6, 12, 18}));
    }

    // A new variable: record k holds step k, not the step of a time rounded to whole days.
    pick({"u"});
    wholeRows();
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    EXPECT_EQ(NcRead(target).values("u"), NcRead(source).values("u", {0, 0}, {4, 3}, {1, 1}));

    // The fifth step appended in hours; the third once more refused, the file as it was.
    pick({"temp", "u"});
    wholeRows();
    row(1, 5, 5, 1);
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    EXPECT_EQ(NcRead(target).values("time"), (Values{0, 6, 12, 18, 24}));
    expectRepeatRefused({"temp", "u"}, 3);

    expectSourceDates(target, 5);
}

// A cell list's first step saved and then given the next two: the times read back with
// netCDF-C as the source has them, whole seconds as whole numbers, steps between whole seconds
// as the source's doubles (never rounded to a second, nor held in whole days from the first
// step alone, which the next steps' append would then refuse), and the dataset library dates
// every record as the source's step.
TEST_F(AppendNcTest, CellListTimesBetweenWholeSecondsAreKeptAndAppendedTo) {
    struct Case {
        const char* what;
        double step; // days
        const char* type;
        const char* units;
        double perDay; // the file's values are the source's times times this
    };
    const Case cases[] = {
        {"whole seconds", 10.0 / 86400, "time(4:time)", "seconds since 2005-07-01", 86400},
        {"8.64 s", 0.0001, "time(6:time)", "days since 2005-07-01", 1},
        {"1.5 s", 1.5 / 86400, "time(6:time)", "days since 2005-07-01", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseKelvad();
        ui.boxes.clear();
        fs::remove(target);
        const Values days{0, c.step, 2 * c.step, 3 * c.step};
        const std::string source = makeStationsTarget(days, 1);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(NcRead(target).vars().front(), c.type);
        EXPECT_EQ(NcRead(target).attText("time", "units"), c.units);

        pick({"temp"});
        wholeRows();
        row(1, 2, 3, 1);
        ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
        Values want;
        for (std::size_t k = 0; k < 3; ++k)
            want.push_back(c.perDay == 1 ? days[k] : std::nearbyint(days[k] * c.perDay));
        EXPECT_EQ(NcRead(target).values("time"), want);
        EXPECT_EQ(NcRead(target).values("temp", {1, 0}, {2, 3}, {1, 1}),
                  NcRead(source).values("temp", {1, 0}, {2, 3}, {1, 1}));
        expectSourceDates(target, 3);
    }
}

// A cell list whose times are whole days holds them as whole numbers: a step of another source
// between whole days is refused by its name and nothing is written (not rounded onto another
// day, which a later step would then meet as a repeat); a whole day is appended after it.
TEST_F(AppendNcTest, AStepBetweenTheWholeTimesOfTheFileIsRefused) {
    makeStationsTarget({0, 1, 2, 3}, 3);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(NcRead(target).vars().front(), "time(4:time)"); // whole numbers (NC_INT)
    ASSERT_EQ(NcRead(target).values("time"), (Values{0, 1, 2}));
    ASSERT_EQ(NcRead(target).attText("time", "units"), "days since 2005-07-01");
    const std::string source = StationsAt(dir.file("later.nc"), {0, 1, 2, 2.5, 3, 1.5});
    ReleaseKelvad();
    load(source);

    const std::string before = readFile(target);
    for (const Long step : {4, 6}) {
        SCOPED_TRACE(step);
        ui.boxes.clear();
        pick({"temp"});
        wholeRows();
        row(1, step, step, 1);
        EXPECT_EQ(append(), -1);
        ASSERT_EQ(messages().size(), 1u);
        const std::string stated = step == 4 ? " 2.5" : " 1.5";
        EXPECT_EQ(messages()[0],
                  "[AppendNc] The time step " + Data.clsNC->DatePicked(step, 1) +
                      " is no whole number in the time units of the target file, whose time "
                      "holds whole numbers only:\r\n\r\nstep" +
                      Str(step) + " of the source: time =" + stated +
                      " days since 2005-07-01\r\n\r\nNothing was appended.");
        EXPECT_EQ(readFile(target), before);
    }

    ui.boxes.clear();
    pick({"temp"});
    wholeRows();
    row(1, 5, 5, 1);
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    EXPECT_EQ(NcRead(target).values("time"), (Values{0, 1, 2, 3}));
    EXPECT_EQ(NcRead(target).values("temp", {3, 0}, {1, 3}, {1, 1}),
              NcRead(source).values("temp", {4, 0}, {1, 3}, {1, 1}));
}

// Steps closer together than a millionth of the file's unit (twentieths of a second counted
// in days) are still told apart: a further step is appended, not refused as a repeat, and a
// variable appended later takes each record from the step of its own time.
TEST_F(AppendNcTest, TimesAreMatchedRelativeToTheirStep) {
    const double tick = 0.05 / 86400;
    const std::string source = makeStationsTarget({0, tick, 2 * tick, 3 * tick, 4 * tick}, 3);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(NcRead(target).vars().front(), "time(6:time)"); // doubles
    ASSERT_EQ(NcRead(target).attText("time", "units"), "days since 2005-07-01");

    pick({"temp"});
    wholeRows();
    row(1, 4, 4, 1);
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    EXPECT_EQ(NcRead(target).values("time"), (Values{0, tick, 2 * tick, 3 * tick}));

    // The third step again is a repeat all the same.
    expectRepeatRefused({"temp"}, 3);

    ui.boxes.clear();
    pick({"u"});
    wholeRows();
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    EXPECT_EQ(NcRead(target).values("u"), NcRead(source).values("u", {0, 0}, {4, 3}, {1, 1}));
}

// A netCDF-4 target whose variable or dimension names run past NC_MAX_NAME (written through
// HDF5, as netCDF-C itself will not): the header is read into bounded names, never into a
// buffer the name overruns. A name is read as its first NC_MAX_NAME characters (netCDF-C keeps
// no more of a variable's, and cannot tell a longer dimension name from one of that length
// after the first open): the append of a variable goes on; the dimension no longer matches the
// source's by name, and the target is refused as it was.
TEST_F(AppendNcTest, ATargetWithNamesPastTheLimitIsReadSafely) {
    const std::string longName(300, 'n');
    for (const bool dimension : {false, true}) {
        SCOPED_TRACE(dimension ? "dimension" : "variable");
        fs::remove(target);
        makeTarget();
        const std::string classic = dir.file("classic.nc");
        fs::rename(target, classic);
        ASSERT_EQ(std::system(("nccopy -k nc4 '" + classic + "' '" + target + "'").c_str()), 0);
        fs::remove(classic);
        // The coordinate variable lon is also the dimension's own object.
        ASSERT_TRUE(RenameToLongName(target, dimension ? "lon" : "temp", longName));
        const std::string before = readFile(target);
        pick({"sal"});
        if (!dimension) {
            EXPECT_EQ(append(), 1);
            EXPECT_EQ(messages(), Strings{});
            EXPECT_EQ(NcRead(target).values("sal").size(), 2u * 2 * 2 * 4);
        } else {
            EXPECT_EQ(append(), -1);
            EXPECT_EQ(messages(),
                      Strings{"Names of dimension do not match:\r\n\r\nOriginal source: "
                              "(time, depth, lat, lon, )\r\nTo be appended: "
                              "(time, depth, lat, " +
                              longName.substr(0, NC_MAX_NAME) + ", )"});
            EXPECT_TRUE(readFile(target) == before) << "the target changed";
        }
        ui.boxes.clear();
    }
}

// The packed climatology's first six months created, the next six appended: the file keeps the
// source's attributes (the float fill on a short) and reads back as the source, stored values and
// the dataset library's scaled values with their marks alike; a variable added over the records
// is appended to it too. Where the file holds both and SST alone takes the next steps, AIRT's
// new records hold the fill netCDF gives a short whose _FillValue it cannot use; in a file of
// fills of their own type (temp's short, sal's NaN), each its own.
TEST_F(AppendNcTest, AnNcoPackedSourceIsCreatedThenAppended) {
    const std::string source = NcoPackedClimatology(dir.file("coads.nc"));
    loadSource(source);
    ASSERT_EQ(createSteps(target, {"SST"}, 1, 6), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(target, {"SST"}, 7, 12), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(target, {"AIRT"}, 1, 12), 1) << testing::PrintToString(messages());
    EXPECT_EQ(messages(), Strings{});

    const NcRead back(target), from(source);
    for (const char* name : {"SST", "AIRT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(back.values(name), from.values(name));
        EXPECT_EQ(back.attType(name, "_FillValue"), NC_FLOAT);
        EXPECT_EQ(back.attValues(name, "_FillValue"), from.attValues(name, "_FillValue"));
        EXPECT_EQ(back.attValues(name, "scale_factor"), from.attValues(name, "scale_factor"));
    }
    EXPECT_EQ(back.values("TIME"), from.values("TIME"));
    std::unique_ptr<IKelvad> a(CreateKelvad()), b(CreateKelvad());
    ASSERT_EQ(a->Initialize(source), 1) << a->ErrorMessage();
    ASSERT_EQ(b->Initialize(target), 1) << b->ErrorMessage();
    for (const char* name : {"SST", "AIRT"}) {
        VArray<float> va, vb;
        a->GetVarAny(a->variNum(name, 1), -1e35f, va, 1);
        b->GetVarAny(b->variNum(name, 1), -1e35f, vb, 1);
        EXPECT_EQ(items(vb), items(va)) << name;
    }

    std::filesystem::remove(target);
    ASSERT_EQ(createSteps(target, {"SST", "AIRT"}, 1, 6), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(target, {"SST"}, 7, 12), 1) << testing::PrintToString(messages());
    const NcRead both(target);
    EXPECT_EQ(both.values("SST"), from.values("SST"));
    const Values airt = both.values("AIRT"), airtFrom = from.values("AIRT");
    ASSERT_EQ(airt.size(), airtFrom.size());
    EXPECT_EQ(Values(airt.begin(), airt.begin() + 72),
              Values(airtFrom.begin(), airtFrom.begin() + 72));
    EXPECT_EQ(Values(airt.begin() + 72, airt.end()), Values(72, NC_FILL_SHORT));

    std::filesystem::remove(target);
    makeTarget("hours since 1990-01-01 06:00:00", {"temp", "sal"});
    targetWindow({"temp"}, 3, 4);
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());
    const NcRead grid(target);
    const Values temp = grid.values("temp"), sal = grid.values("sal");
    ASSERT_EQ(sal.size(), 64u);
    EXPECT_EQ(std::count_if(sal.begin() + 32, sal.end(), [](double v) { return std::isnan(v); }),
              32);
    EXPECT_EQ(std::count(temp.begin() + 32, temp.end(), -32767.0), 0);
}

// A netCDF-4 file holds record variables of the types netCDF-4 has, which the append does not
// write: their new records hold the fill netCDF gives each (its own, or its type's default).
TEST_F(AppendNcTest, OtherRecordVariablesOfEveryTypeTakeTheirFill) {
    makeTarget();
    const std::string classic = dir.file("classic.nc");
    std::filesystem::rename(target, classic);
    ASSERT_EQ(std::system(("nccopy -k netCDF-4 '" + classic + "' '" + target + "'").c_str()), 0);
    {
        int id = -1, time = -1;
        ASSERT_EQ(nc_open(target.c_str(), NC_WRITE, &id), NC_NOERR);
        ASSERT_EQ(nc_inq_dimid(id, "time", &time), NC_NOERR);
        int var = -1;
        for (const nc_type type : {NC_INT64, NC_UBYTE, NC_STRING, NC_SHORT})
            ASSERT_EQ(nc_def_var(id, ("v" + std::to_string(type)).c_str(), type, 1, &time, &var),
                      NC_NOERR);
        const short own = -1;
        ASSERT_EQ(nc_put_att_short(id, var, "_FillValue", NC_SHORT, 1, &own), NC_NOERR);
        ASSERT_EQ(nc_close(id), NC_NOERR);
    }
    targetWindow({"temp"}, 3, 4);
    ASSERT_EQ(append(), 1) << testing::PrintToString(messages());

    const NcRead back(target);
    ASSERT_EQ(back.dims().front(), "time*=4");
    const std::vector<std::size_t> start{2}, count{2};
    EXPECT_EQ(back.values("v10", start, count), Values(2, static_cast<double>(NC_FILL_INT64)));
    EXPECT_EQ(back.values("v7", start, count), Values(2, NC_FILL_UBYTE));
    EXPECT_EQ(back.values("v3", start, count), Values(2, -1));
    char* labels[2] = {};
    ASSERT_EQ(nc_get_vara_string(back.id(), back.var("v12"), start.data(), count.data(), labels),
              NC_NOERR);
    EXPECT_EQ(std::string(labels[0]) + "|" + labels[1], std::string(NC_FILL_STRING) + "|");
    nc_free_string(2, labels);
}

// Every refusal comes before anything is written: the file stays byte for byte, nothing is left
// beside it.
TEST_F(AppendNcTest, RefusalsLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<Strings()> messages;
    };
    std::uintmax_t whole = 0; // the length of a save before it was cut short
    auto fits = [](const std::string& dim, const std::string& lengths) {
        return "[AppendNc] The dimension " + dim +
               " of the source does not fit the target file:\r\n\r\n" + lengths;
    };
    const std::vector<Case> cases = {
        {"one pick there and one not",
         [&] {
             makeTarget();
             pick({"temp", "sal"});
         },
         [] {
             return Strings{"Target file already have some variables and some not:\r\n\r\n"
                            "Must be picked all new different variables\r\n"
                            "or all exact same variables (time-step appending) \r\n"};
         }},
        {"another number of dimensions",
         [&] {
             makeTarget();
             ReleaseKelvad();
             NcBuilder nc(dir.file("three.nc"));
             nc.unlimitedDim("time", 2);
             nc.dim("lat", 2);
             nc.dim("lon", 2);
             nc.var("time", NC_DOUBLE, {"time"})
                 .att("units", "hours since 1990-01-01")
                 .values({0.0, 1.0});
             nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({1.0, 2.0});
             nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({1.0, 2.0});
             nc.var("temp", NC_SHORT, {"time", "lat", "lon"}).values(Values(8, 1.0));
             load(nc.write());
             pick({"temp"});
         },
         [] {
             return Strings{"Numbers of dimension do not match:\r\n\r\nOriginal source has 3\r\n"
                            "Target file has 4"};
         }},
        {"dimensions otherwise named",
         [&] {
             makeTarget();
             ReleaseKelvad();
             GridVariant g;
             g.latName = "latitude";
             load(VariantFile(dir.file("next.nc"), g));
             pick({"temp"});
         },
         [] {
             return Strings{"Names of dimension do not match:\r\n\r\n"
                            "Original source: (time, depth, latitude, lon, )\r\n"
                            "To be appended: (time, depth, lat, lon, )"};
         }},
        {"a fixed dimension recorded from another length",
         [&] {
             makeTarget();
             // The file says its latitudes were cut from 7.
             int id = -1;
             ASSERT_EQ(nc_open(target.c_str(), NC_WRITE, &id), NC_NOERR);
             nc_redef(id);
             nc_put_att_text(id, NC_GLOBAL, "lat", 8, " 7 2 2 3");
             ASSERT_EQ(nc_close(id), NC_NOERR);
             pick({"sal"});
         },
         [&] {
             return Strings{fits("lat", "length in the source 6\r\ncut recorded in the file 7 2 "
                                        "2 3\r\nlength in the file 2")};
         }},
        {"a source of other lengths",
         [&] {
             makeTarget();
             ReleaseKelvad();
             load(RegularFixture(dir.file("next.nc")));
             pick({"temp"});
         },
         [&] {
             return Strings{fits("depth", "length in the source 2\r\ncut recorded in the file "
                                          "3 1 2 2\r\nlength in the file 2")};
         }},
        {"steps of another type",
         [&] {
             makeTarget();
             ReleaseKelvad();
             GridVariant g;
             g.tempType = NC_FLOAT;
             load(VariantFile(dir.file("next.nc"), g));
             pick({"temp"});
         },
         [] {
             return Strings{"[AppendNc] Variable temp of the target file has other dimensions or "
                            "another type than the source's."};
         }},
        {"steps for a file without an unlimited dimension",
         [&] {
             GridVariant g;
             g.fixedTime = true;
             g.recorded = true;
             VariantFile(target, g);
             loadGrid("made.nc");
             pick({"temp"});
         },
         [&] {
             return Strings{"[AppendNc] The target file has no unlimited dimension to take "
                            "further time steps:\r\n\r\nfile   : " +
                            target};
         }},
        {"steps for a file without a time variable",
         [&] {
             GridVariant g;
             g.timeVar = "t";
             g.recorded = true;
             VariantFile(target, g);
             loadGrid("made.nc");
             pick({"temp"});
         },
         [&] {
             return Strings{"[AppendNc] The target file has no time variable over its record "
                            "dimension time:\r\n\r\nfile   : " +
                            target};
         }},
        {"times without dates",
         [&] {
             makeTarget();
             loadGrid("next.nc", "months since model start");
             pick({"temp"});
         },
         [] {
             return Strings{"[AppendNc] The times of the source cannot be stated in the time "
                            "units of the target file:\r\n\r\nsource: months since model start"
                            "\r\ntarget: hours since 1990-01-01T06:00:00"};
         }},
        {"no netCDF file",
         [&] {
             writeFile("subset.nc", "the old file");
             loadGrid("made.nc");
             pick({"temp"});
         },
         [] {
             return Strings{"[AppendNc] clsNC.Initialize&(tobeAppeded$) failed\r\n\r\n" +
                            std::string(nc_strerror(NC_ENOTNC))};
         }},
        {"a save cut short",
         [&] {
             // A copy broken off, or a disk that filled: the last 100 bytes are missing.
             makeTarget();
             whole = std::filesystem::file_size(target);
             std::filesystem::resize_file(target, whole - 100);
             pick({"sal"});
         },
         [&] {
             return Strings{"[AppendNc] clsNC.Initialize&(tobeAppeded$) failed\r\n\r\n" + target +
                            ": the file is truncated: " + std::to_string(whole - 100) + " of " +
                            std::to_string(whole) + " bytes"};
         }},
        {"two picks of one name",
         [&] {
             makeTarget();
             ReleaseKelvad();
             load(dir.file("made.nc"), SecondFile(dir.file("second.nc")));
             pick({"temp", "2:temp"});
         },
         [] {
             return Strings{
                 "[AppendNc] Two variables of the subset are named temp:\r\n\r\nPlease reseclect"};
         }},
        {"a dimension of the second file without its match",
         [&] {
             makeTarget();
             ReleaseKelvad();
             load(dir.file("made.nc"), SecondFile(dir.file("second.nc"), 9));
             pick({"sal", "2:u"});
         },
         [] {
             return Strings{"Variable u of the second file cannot be saved with the main dataset:"
                            "\r\n\r\nits dimension lon (9 values) has no dimension of that name "
                            "and length in the main dataset."};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseKelvad();
        for (const char* name : {"subset.nc", "next.nc", "second.nc", "three.nc"})
            std::filesystem::remove(dir.file(name));
        c.prepare();
        wholeRows();
        SubsetDescription sd = describe();
        const SubsetDescription kept = sd;
        ui.boxes.clear();
        const std::string before = readFile(target);
        const Strings names = folderNames(dir.path());
        EXPECT_EQ(AppendNc(target, sd), -1);
        EXPECT_EQ(messages(), c.messages());
        EXPECT_TRUE(readFile(target) == before) << "the file changed";
        EXPECT_EQ(folderNames(dir.path()), names);
        EXPECT_EQ(sd.startSub.size(), kept.startSub.size());
        for (Long d = 1; d <= sd.rank(); ++d)
            EXPECT_EQ(sd.startSub(d), kept.startSub(d)) << d;
    }

    // The open dataset itself is never the file appended to.
    ui.boxes.clear();
    makeTarget();
    const std::string made = dir.file("made.nc");
    const std::string before = readFile(made);
    SubsetDescription sd = describe();
    EXPECT_EQ(AppendNc(dir.file("./made.nc"), sd), -1);
    EXPECT_EQ(messages(),
              Strings{"[AppendNc] This file is one of the open datasets; choose another "
                      "name:\r\n\r\nfile   : " +
                      dir.file("./made.nc")});
    EXPECT_TRUE(readFile(made) == before);
}

// A read failing after the first pick's steps were written: the file is the one before the
// append, byte for byte, and nothing is left beside it; also where the file's header had grown
// before the steps went in.
TEST_F(AppendNcTest, AReadFailingHalfWayLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        // The target made, and the picks' steps to append described.
        std::function<SubsetDescription()> prepare;
        // The source changed under the dataset object: the first pick is read as before, the
        // second no longer is.
        std::function<void()> change;
    };
    const std::string hours = dir.file("hours.nc");
    const std::vector<Case> cases = {
        {"steps 3 to 5 onto 1 and 2",
         [&] {
             makeTarget("hours since 1990-01-01 06:00:00", {"temp", "sal"});
             loadGrid("next.nc");
             pick({"temp", "sal"});
             wholeRows();
             row(1, 3, 5, 1);
             return describe();
         },
         [&] { GridWithoutSal(dir.file("next.nc")); }},
        {"steps 100 to 1000 onto 1 to 99, the cut's text outgrowing its bytes",
         [&] {
             loadSource(ThousandHours(hours));
             EXPECT_EQ(createSteps(target, {"temp", "u"}, 1, 99), 1);
             return describeSteps({"temp", "u"}, 100, 1000);
         },
         [&] {
             NcBuilder nc(hours);
             nc.unlimitedDim("time", 1000);
             nc.dim("lat", 2);
             nc.dim("lon", 3);
             nc.var("time", NC_DOUBLE, {"time"}).att("units", "hours since 2005-07-01");
             nc.var("lat", NC_FLOAT, {"lat"}).values({30.0, 31.0});
             nc.var("lon", NC_FLOAT, {"lon"}).values({-40.0, -39.0, -38.0});
             nc.var("temp", NC_FLOAT, {"time", "lat", "lon"});
             nc.var("u", NC_FLOAT, {"lat"}).values({1.0, 2.0});
             nc.write();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        SubsetDescription sd = c.prepare();
        ASSERT_FALSE(HasFailure());
        Data.clsNC->CloseNC(1);
        c.change();
        ui.boxes.clear();
        const std::string before = readFile(target);
        const Strings names = folderNames(dir.path());
        EXPECT_EQ(AppendNc(target, sd), -1);
        ASSERT_EQ(messages().size(), 2u) << testing::PrintToString(messages());
        EXPECT_EQ(messages()[0], Data.clsNC->ErrorMessage());
        EXPECT_EQ(messages()[1], "Error(0):\r\n\r\n\"\"");
        EXPECT_EQ(ui.boxes[1].title, "AppendNc");
        EXPECT_TRUE(readFile(target) == before) << "the file changed";
        EXPECT_EQ(folderNames(dir.path()), names);
    }
}

} // namespace
