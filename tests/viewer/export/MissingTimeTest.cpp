// The times of the subset files where the source has steps without one: a step the source marks
// as missing is written as the file's fill, created and appended, so that python-netCDF4 and
// cftime decode the file as they decode the source (that step masked); a step whose stored time
// is no time (NaN or infinite) is refused by name before anything is written;
// and steps a millisecond apart at 1.7e9 seconds are written and appended without being taken
// for one another.
#include "tests/viewer/export/ExportFixture.h"

#include <cstdio>
#include <limits>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

using Kind = SourcePlaces;

const char* KindName(Kind k) {
    return k == Kind::Grid ? "grid" : "cell list";
}

class MissingTimeTest : public ExportFixture {
protected:
    std::string target;

    void SetUp() override {
        ExportFixture::SetUp();
        target = dir.file("subset.nc");
    }

    Long create(Long first, Long last) { return createSteps(target, {"temp"}, first, last); }
    Long append(const Strings& picks, Long first, Long last) {
        return appendSteps(target, picks, first, last);
    }
};

// Steps 3 and 5 filled: the first three steps created, the next three appended, then u added
// over the records. The file holds the fill at those records and keeps its _FillValue; python
// decodes every record as it decodes the source's step, the filled ones masked, and the dataset
// library dates them alike.
TEST_F(MissingTimeTest, AFilledStepIsWrittenAsTheFillAndDecodesAsTheSources) {
    const Values times{0, 6, -999, 18, -999, 30};
    for (const Kind kind : {Kind::Grid, Kind::Stations}) {
        SCOPED_TRACE(KindName(kind));
        std::filesystem::remove(target);
        const std::string source =
            TimedSource(dir.file("source.nc"), kind, "hours since 2005-07-01", times);
        loadSource(source);
        EXPECT_EQ(Data.clsNC->GridType(1), kind == Kind::Grid ? 2 : kGridCells);
        const Strings sourceDates = DecodedTimes(source);
        ASSERT_EQ(sourceDates.size(), 6u) << testing::PrintToString(sourceDates);
        ASSERT_EQ(sourceDates[2], "--");
        ASSERT_EQ(sourceDates[4], "--");

        ASSERT_EQ(create(1, 3), 1) << testing::PrintToString(messages());
        EXPECT_EQ(DecodedTimes(target), Strings(sourceDates.begin(), sourceDates.begin() + 3));
        ASSERT_EQ(append({"temp"}, 4, 6), 1) << testing::PrintToString(messages());
        EXPECT_EQ(DecodedTimes(target), sourceDates);
        EXPECT_EQ(messages(), Strings{});

        NcRead r(target);
        const Values written = r.values("time");
        ASSERT_EQ(written.size(), 6u);
        EXPECT_EQ(r.attValues("time", "_FillValue"), Values{-999});
        EXPECT_EQ(written[2], -999);
        EXPECT_EQ(written[4], -999);
        EXPECT_EQ(r.values("temp"), NcRead(source).values("temp"));

        // A variable added over the records takes each from its own step, the filled included.
        ASSERT_EQ(append({"u"}, 1, 6), 1) << testing::PrintToString(messages());
        EXPECT_EQ(NcRead(target).values("u"), NcRead(source).values("u"));

        expectSourceDates(target, 6);
    }
}

// A stored time that is no time is refused by its step and value, by the create and by the
// append alike, before anything is written: no file is made, the target stays as it was. A
// subset that leaves the step out is written.
TEST_F(MissingTimeTest, AStepWithoutATimeAFileHoldsIsRefusedByName) {
    struct Case {
        double stored;
        const char* text;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::infinity(), " Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::numeric_limits<double>::quiet_NaN(), " NaN"},
    };
    auto refusal = [](const char* who, const char* text, const char* nothing) {
        return std::string("[") + who +
               "] The time step 3 of the source has no time that a file can hold:\r\n\r\n"
               "time =" +
               text + " days since 2005-07-01\r\n\r\n" + nothing;
    };
    for (const Kind kind : {Kind::Grid, Kind::Stations})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + c.text);
            std::filesystem::remove(target);
            const std::string source = TimedSource(dir.file("source.nc"), kind,
                                                   "days since 2005-07-01", {0, 1, c.stored, 3});
            loadSource(source);
            EXPECT_EQ(create(1, 4), -1);
            EXPECT_EQ(messages(), Strings{refusal("CreateNc", c.text, "Nothing was written.")});
            EXPECT_FALSE(std::filesystem::exists(target));

            ui.boxes.clear();
            ASSERT_EQ(create(1, 2), 1) << testing::PrintToString(messages());
            const std::string before = readFile(target);
            EXPECT_EQ(append({"temp"}, 3, 4), -1);
            EXPECT_EQ(messages(), Strings{refusal("AppendNc", c.text, "Nothing was appended.")});
            EXPECT_EQ(readFile(target), before);

            ui.boxes.clear();
            ASSERT_EQ(append({"temp"}, 4, 4), 1) << testing::PrintToString(messages());
            EXPECT_EQ(NcRead(target).values("time").size(), 3u);
        }
}

// Steps a millisecond apart at about 1.7e9 seconds since 1970: the first two created, the third
// appended (not taken for one the file holds), each exactly as the source holds it; the same
// step again is refused as held.
TEST_F(MissingTimeTest, MillisecondStepsAtPresentDaySecondsAreAppended) {
    const double t0 = 1.7e9;
    const Values times{t0, t0 + 0.001, t0 + 0.002, t0 + 0.003};
    for (const Kind kind : {Kind::Grid, Kind::Stations}) {
        SCOPED_TRACE(KindName(kind));
        std::filesystem::remove(target);
        const std::string source =
            TimedSource(dir.file("source.nc"), kind, "seconds since 1970-01-01", times, false);
        loadSource(source);
        VArray<double> held;
        ASSERT_GE(Data.clsNC->FillTime(held, 1), 0);
        ASSERT_EQ(create(1, 2), 1) << testing::PrintToString(messages());
        ASSERT_EQ(append({"temp"}, 3, 3), 1) << testing::PrintToString(messages());
        EXPECT_EQ(NcRead(target).values("time"), (Values{held(1), held(2), held(3)}));
        const Strings sourceDates = DecodedTimes(source);
        ASSERT_EQ(sourceDates.size(), 4u) << testing::PrintToString(sourceDates);
        EXPECT_EQ(DecodedTimes(target), Strings(sourceDates.begin(), sourceDates.begin() + 3));

        ui.boxes.clear();
        const std::string before = readFile(target);
        EXPECT_EQ(append({"temp"}, 2, 2), -1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].find("holds the time step"), std::string::npos) << messages()[0];
        EXPECT_EQ(readFile(target), before);
    }
}

} // namespace
