// The times of long model runs in the subset files: a step in any year (after 3000, which the
// viewer shows 2000 years early; past 9999, which it cannot date) is written as the source
// holds it, so that python-netCDF4 with cftime and ncdump -t read the file's dates as the
// source's own, in every calendar; the append states its steps on those same dates, so that the
// next step is appended and one the file holds is refused. The cell layout takes the same dates.
#include "tests/viewer/export/ExportFixture.h"

#include "viewer/export/CreateOrvNc.h"

#include <cmath>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<double>;
using Kind = SourcePlaces;

// Days of a year of the calendar, on the mean.
double YearDays(const std::string& calendar) {
    if (calendar == "julian") return 365.25;
    if (calendar == "noleap" || calendar == "365_day") return 365;
    if (calendar == "all_leap") return 366;
    if (calendar == "360_day") return 360;
    return 365.2425;
}

// An axis of four daily steps.
struct Axis {
    std::string calendar, units;
    Values times;
    nc_type type = NC_DOUBLE;
    std::string name() const {
        return calendar + ", " + units + ", from" + Str(times.front()) + " to" + Str(times.back());
    }
};

// Four days from about the 26 February of year, in days since 2001-02-26.
Axis InYear(const std::string& calendar, int year) {
    const double first = std::floor(YearDays(calendar) * (year - 2001));
    return {calendar, "days since 2001-02-26", {first, first + 1, first + 2, first + 3}};
}

class LongRunTimesTest : public ExportFixture {
protected:
    // The source of the axis, its first three steps created, the fourth appended (the file as it
    // was after the create kept beside it), the fourth again refused as held, and u added over
    // the records. Returns the source, the created file and the appended one.
    Strings saveAndAppend(const Axis& axis, Kind kind, const std::string& name) {
        const std::string source = TimedSource(dir.file(name + "-source.nc"), kind, axis.units,
                                               axis.times, false, axis.calendar, axis.type);
        const std::string target = dir.file(name + ".nc");
        const std::string created = dir.file(name + "-created.nc");
        loadSource(source);
        EXPECT_EQ(createSteps(target, {"temp"}, 1, 3), 1) << testing::PrintToString(messages());
        std::filesystem::copy_file(target, created);
        EXPECT_EQ(appendSteps(target, {"temp"}, 4, 4), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});

        ui.boxes.clear();
        const std::string before = readFile(target);
        EXPECT_EQ(appendSteps(target, {"temp"}, 4, 4), -1);
        EXPECT_EQ(messages().size(), 1u);
        if (!messages().empty()) {
            EXPECT_NE(messages()[0].find("holds the time step"), std::string::npos)
                << messages()[0];
        }
        EXPECT_EQ(readFile(target), before);

        ui.boxes.clear();
        EXPECT_EQ(appendSteps(target, {"u"}, 1, 4), 1) << testing::PrintToString(messages());
        NcRead back(target);
        EXPECT_EQ(back.values("time"), axis.times);
        EXPECT_EQ(back.values("u"), NcRead(source).values("u"));
        EXPECT_EQ(back.values("temp"), NcRead(source).values("temp"));
        return {source, created, target};
    }

    // The created file reads as the source's first three steps and the appended one as all four,
    // in cftime (decoded) and in ncdump -t.
    static void expectSourceDates(const std::vector<Strings>& files) {
        std::vector<std::string> paths;
        for (const Strings& f : files)
            paths.insert(paths.end(), f.begin(), f.end());
        const std::vector<Strings> decoded = DecodedTimesOf(paths);
        for (std::size_t k = 0; k < files.size(); ++k) {
            const Strings& source = decoded[3 * k];
            SCOPED_TRACE(files[k][0]);
            ASSERT_EQ(source.size(), 4u) << testing::PrintToString(source);
            EXPECT_EQ(decoded[3 * k + 1], Strings(source.begin(), source.begin() + 3));
            EXPECT_EQ(decoded[3 * k + 2], source);
            const Strings dumped = NcdumpTimes(files[k][0]);
            EXPECT_EQ(NcdumpTimes(files[k][1]), Strings(dumped.begin(), dumped.begin() + 3));
            EXPECT_EQ(NcdumpTimes(files[k][2]), dumped);
        }
    }
};

// Years 2500, 4001, 9001, 9998 and 12001 in each calendar, over a grid; the viewer's dates of
// the axis stay as it shows them (2000 years early after 3000).
TEST_F(LongRunTimesTest, EveryYearIsSavedAndAppendedWithTheSourcesDates) {
    const Strings calendars{
        "standard", "proleptic_gregorian", "julian", "noleap", "365_day", "all_leap", "360_day"};
    std::vector<Strings> files;
    for (const std::string& calendar : calendars)
        for (const int year : {2500, 4001, 9001, 9998, 12001}) {
            const Axis axis = InYear(calendar, year);
            SCOPED_TRACE(axis.name());
            files.push_back(saveAndAppend(axis, Kind::Grid, calendar + Str(year)));
            if (year == 4001) {
                const std::string shown = Data.clsNC->StartTime(1);
                EXPECT_EQ(shown.substr(0, 6), " 2001-") << shown;
            }
        }
    expectSourceDates(files);
}

// The axes whose dates the viewer cannot show: a last step past 9999 (the others in 2001), an
// axis from the program's day zero (1899-12-30) and from the day after, in year 11899 and 4001,
// float days beyond 1000000 (which the viewer shows a second later), and a stored time beyond
// any year a calendar counts (1e300 days, written as it stands).
TEST_F(LongRunTimesTest, AxesBeyondTheShownDatesAreSavedAsTheyStand) {
    const double y11899 = std::floor(365.2425 * 10000);
    const double y4001 = std::floor(365.2425 * 2102);
    const std::vector<Axis> axes{
        {"standard", "days since 2001-02-26", {0, 1, 2, 3650000}},
        {"standard", "days since 1899-12-30", {y11899, y11899 + 1, y11899 + 2, y11899 + 3}},
        {"standard", "days since 1899-12-31", {y11899, y11899 + 1, y11899 + 2, y11899 + 3}},
        {"standard", "days since 1899-12-30", {y4001, y4001 + 1, y4001 + 2, y4001 + 3}},
        {"proleptic_gregorian", "days since 1899-12-31", {y4001, y4001 + 1, y4001 + 2, y4001 + 3}},
        {"noleap", "days since 0001-01-01", {1460000, 1460001, 1460002, 1460003}, NC_FLOAT},
        {"standard", "days since 1001-01-01", {1100000, 1100001, 1100002, 1100003}, NC_FLOAT},
    };
    std::vector<Strings> files;
    for (std::size_t k = 0; k < axes.size(); ++k) {
        SCOPED_TRACE(axes[k].name());
        files.push_back(saveAndAppend(axes[k], Kind::Grid, "axis" + Str(Long(k))));
    }
    expectSourceDates(files);

    const Axis far{"standard", "days since 2001-02-26", {0, 1, 2, 1e300}};
    const Strings written = saveAndAppend(far, Kind::Grid, "far");
    EXPECT_EQ(NcRead(written[2]).attText("time", "units"), "days since 2001-02-26");
}

// A cell list holds its times as whole days and takes its far years the same way.
TEST_F(LongRunTimesTest, ACellListTakesTheSourcesDates) {
    std::vector<Strings> files;
    for (const Axis& axis : {InYear("standard", 4001), InYear("noleap", 9001),
                             InYear("365_day", 12001), InYear("360_day", 4001)}) {
        SCOPED_TRACE(axis.name());
        files.push_back(saveAndAppend(axis, Kind::Stations, "cells-" + axis.calendar));
        const NcRead back(files.back()[2]);
        EXPECT_EQ(back.attType("time", "units"), NC_CHAR);
        EXPECT_EQ(back.vars().front(), "time(4:time)"); // whole days, as an int
    }
    expectSourceDates(files);
}

// The cell layout counts minutes since 2000-01-01 from the source's own dates: year 4001 is
// written in its year, not 2000 years early.
TEST_F(LongRunTimesTest, TheCellLayoutTakesTheSourcesDates) {
    for (const int year : {2500, 4001}) {
        const Axis axis = InYear("standard", year);
        SCOPED_TRACE(axis.name());
        const std::string source = TimedSource(dir.file("orv-source.nc"), Kind::Grid, axis.units,
                                               axis.times, false, axis.calendar);
        loadSource(source);
        const std::string target = dir.file("orv" + Str(Long(year)) + ".nc");
        const SubsetDescription sd = describeSteps({"temp"}, 1, 4);
        ASSERT_EQ(CreateOrvNc(target, sd, OrvItems{-1, -1, -1, -1, Data.clsNC->variNum("temp", 1)}),
                  1)
            << testing::PrintToString(messages());
        const std::vector<Strings> decoded = DecodedTimesOf({source, target});
        EXPECT_EQ(decoded[1], decoded[0]);
    }
}

} // namespace
