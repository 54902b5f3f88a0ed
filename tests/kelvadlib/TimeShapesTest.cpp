// Files whose time axes real writers make (CDO's monthly axes, xarray's milliseconds, model
// output counted from a start that names no date, text times, a temperature coordinate
// named T): each opens as its grid, its steps dated as ncdump -t and CDO date them, or
// numbered without a date where the file gives none.
#include "RecognitionFixture.h"
#include "kelvadlib/IKelvad.h"

#include <memory>
#include <ostream>

namespace {

// A regular grid of 4 x 3 points with two depth levels over the time axis given by the
// declaration and data that replace @TIME@ and @TIMES@.
// clang-format off
const char* const kModelGridCdl =
    R"cdl(netcdf model {
dimensions:
  time = UNLIMITED ; lev = 2 ; lat = 3 ; lon = 4 ;
variables:
  @TIME@
  float lev(lev) ;
    lev:units = "m" ; lev:positive = "down" ;
  float lat(lat) ;
    lat:units = "degrees_north" ;
  float lon(lon) ;
    lon:units = "degrees_east" ;
  float temp(time, lev, lat, lon) ;
    temp:units = "degC" ;
data:
  time = @TIMES@ ;
  lev = 5, 10 ;
  lat = 10, 11, 12 ;
  lon = 100, 101, 102, 103 ;
})cdl";

// cdo -settaxis,2000-01-16,12:00:00,1mon: a monthly axis counted in calendar months.
const char* const kCdoMonthlyCdl =
    R"cdl(netcdf cdo_monthly {
dimensions:
  time = UNLIMITED ; bnds = 2 ; lon = 4 ; lat = 3 ;
variables:
  double time(time) ;
    time:standard_name = "time" ; time:units = "months since 2000-1-16 12:00:00" ;
    time:calendar = "@CALENDAR@" ; time:axis = "T" ;
  double lon(lon) ;
    lon:standard_name = "longitude" ; lon:long_name = "longitude" ;
    lon:units = "degrees_east" ; lon:axis = "X" ;
  double lat(lat) ;
    lat:standard_name = "latitude" ; lat:long_name = "latitude" ;
    lat:units = "degrees_north" ; lat:axis = "Y" ;
  float tas(time, lat, lon) ;
    tas:standard_name = "air_temperature" ; tas:units = "K" ;

// global attributes:
  :CDI = "Climate Data Interface version 2.0.5 (https://mpimet.mpg.de/cdi)" ;
  :Conventions = "CF-1.6" ;
  :history = "cdo -settaxis,2000-01-16,12:00:00,1mon in.nc out.nc" ;
  :CDO = "Climate Data Operators version 2.0.5 (https://mpimet.mpg.de/cdo)" ;
data:
  time = 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 ;
  lon = 100, 101, 102, 103 ;
  lat = 10, 11, 12 ;
})cdl";

// A census by temperature class whose coordinate variable T counts kelvin.
const char* const kKelvinClassesCdl =
    R"cdl(netcdf census {
dimensions:
  T = 3 ; time = UNLIMITED ; lat = 3 ; lon = 4 ;
variables:
  float T(T) ;
    T:long_name = "temperature class" ; T:units = "@KELVIN@" ;
  double time(time) ;
    time:units = "days since 2000-01-01 00:00:00" ;
  float lat(lat) ;
    lat:units = "degrees_north" ;
  float lon(lon) ;
    lon:units = "degrees_east" ;
  float area(time, T, lat, lon) ;
    area:units = "km2" ;
data:
  T = 270, 280, 290 ;
  time = 15.5, 45 ;
  lat = 10, 11, 12 ;
  lon = 100, 101, 102, 103 ;
})cdl";

// The same census of a single time: T alone, in kelvin.
const char* const kKelvinOnlyCdl =
    R"cdl(netcdf census {
dimensions:
  T = 3 ; lat = 3 ; lon = 4 ;
variables:
  float T(T) ;
    T:units = "deg_K" ;
  float lat(lat) ;
    lat:units = "degrees_north" ;
  float lon(lon) ;
    lon:units = "degrees_east" ;
  float area(T, lat, lon) ;
data:
  T = 270, 280, 290 ;
  lat = 10, 11, 12 ;
  lon = 100, 101, 102, 103 ;
})cdl";
// clang-format on

std::string replaced(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string modelGrid(const std::string& timeDeclaration, const std::string& times) {
    return replaced(replaced(kModelGridCdl, "@TIME@", timeDeclaration), "@TIMES@", times);
}

struct TimeShape {
    std::string name;
    std::string cdl;
    NcFormat format;
    const char* time; // the variable taken for the time axis, "" for none
    Long nTime, kMax;
    bool dated;
    // The labels of the first, second and last step ("" each for an axis without dates).
    const char* first;
    const char* second;
    const char* last;
};

std::ostream& operator<<(std::ostream& os, const TimeShape& s) {
    return os << s.name;
}

const TimeShape kTimeShapes[] = {
    // Model output counted from a start that names no date, or from a date that is none:
    // the steps are kept, numbered, without dates.
    {"HoursSinceModelStart",
     modelGrid(R"(float time(time) ; time:units = "hours since model start" ;)", "0, 6, 12"),
     NcFormat::Classic, "time", 3, 2, false, "", "", ""},
    {"SecondsSinceInitialization",
     modelGrid(R"(double time(time) ; time:units = "seconds since initialization" ;)",
               "0, 3600, 7200"),
     NcFormat::Classic, "time", 3, 2, false, "", "", ""},
    {"NoSuchMonth",
     modelGrid(R"(double time(time) ; time:units = "days since 2000-13-45" ;)", "0, 1, 2"),
     NcFormat::Classic, "time", 3, 2, false, "", "", ""},
    {"BareHours", modelGrid(R"(int time(time) ; time:units = "hours" ;)", "1, 2, 3"),
     NcFormat::Classic, "time", 3, 2, false, "", "", ""},
    {"BareDaysWithAnOriginThatIsNoDate",
     modelGrid(R"(double time(time) ; time:units = "days" ; time:time_origin = "20040315" ;)",
               "1, 2, 3"),
     NcFormat::Classic, "time", 3, 2, false, "", "", ""},
    // Months counted from no date stay numbered months.
    {"MonthsSinceModelStart",
     modelGrid(R"(double time(time) ; time:units = "months since model start" ;)", "0, 1, 2"),
     NcFormat::Classic, "time", 3, 2, false, "Month 0", "Month 1", "Month 2"},
    // Times written as text: the grid opens, its steps without dates.
    {"StringTime",
     modelGrid(R"(string time(time) ; time:long_name = "time" ;)",
               R"("2020-01-01T00:00:00", "2020-01-01T06:00:00", "2020-01-01T12:00:00")"),
     NcFormat::Netcdf4, "time", 3, 2, false, "", "", ""},
    // A char time is no time axis (it has two dimensions): the grid opens without one.
    {"CharTime",
     replaced(modelGrid(R"(char time(time, strlen) ;)",
                        R"("2020-01-01T00", "2020-01-01T06", "2020-01-01T12")"),
              "lev = 2 ;", "lev = 2 ; strlen = 13 ;"),
     NcFormat::Classic, "", 0, 2, false, "", "", ""},
    // CDO's monthly axes: calendar months from the base date, in both real-world calendars.
    {"CdoMonthlyProlepticGregorian", replaced(kCdoMonthlyCdl, "@CALENDAR@", "proleptic_gregorian"),
     NcFormat::Classic, "time", 14, 0, true, "2000-01-16 12:00:00", "2000-02-16 12:00:00",
     "2001-02-16 12:00:00"},
    {"CdoMonthlyStandard", replaced(kCdoMonthlyCdl, "@CALENDAR@", "standard"), NcFormat::Classic,
     "time", 14, 0, true, "2000-01-16 12:00:00", "2000-02-16 12:00:00", "2001-02-16 12:00:00"},
    // Yearly: twelve calendar months a year.
    {"YearsSince",
     modelGrid(R"(double time(time) ; time:units = "years since 2000-07-01 12:00:00" ; time:calendar = "standard" ;)",
               "0, 1, 4.5"),
     NcFormat::Classic, "time", 3, 2, true, "2000-07-01 12:00:00", "2001-07-01 12:00:00",
     "2005-01-01 12:00:00"},
    // xarray's sub-second steps: int64 milliseconds.
    {"XarrayMilliseconds",
     modelGrid(R"(int64 time(time) ; time:units = "milliseconds since 2020-01-01 00:00:00" ; time:calendar = "proleptic_gregorian" ;)",
               "0, 1000, 61000"),
     NcFormat::Netcdf4, "time", 3, 2, true, "2020-01-01", "2020-01-01 00:00:01",
     "2020-01-01 00:01:01"},
    // A coordinate T in kelvin is a temperature, not the time axis.
    {"KelvinClassesDegK", replaced(kKelvinClassesCdl, "@KELVIN@", "degK"), NcFormat::Classic, "time",
     2, 0, true, "2000-01-16 12:00:00", "2000-02-15", "2000-02-15"},
    {"KelvinClassesDeg_K", replaced(kKelvinClassesCdl, "@KELVIN@", "deg_K"), NcFormat::Classic,
     "time", 2, 0, true, "2000-01-16 12:00:00", "2000-02-15", "2000-02-15"},
    {"KelvinClassesAlone", kKelvinOnlyCdl, NcFormat::Classic, "", 0, 0, false, "", "", ""},
};

class TimeShapes : public ::testing::TestWithParam<TimeShape> {
protected:
    TempDir dir;
    RecognitionFolder in{dir.path()}; // no alias file
    std::unique_ptr<IKelvad> k{CreateKelvad()};
};

} // namespace

TEST_P(TimeShapes, OpenAsTheirGridWithTheirStepsDatedOrNumbered) {
    const TimeShape& s = GetParam();
    const std::string path = dir.file(s.name + ".nc");
    writeCdl(s.cdl, path, s.format);
    ASSERT_EQ(k->Initialize(path), 1) << k->ErrorMessage();
    EXPECT_EQ(k->GridType(), kGridRegular);
    EXPECT_EQ(k->nLon(), 4);
    EXPECT_EQ(k->nLat(), 3);
    EXPECT_EQ(k->kMax(), s.kMax);
    EXPECT_EQ(k->TimevId() >= 1 ? k->variName(k->TimevId()) : "", s.time);
    EXPECT_EQ(k->nTime(), s.nTime);
    EXPECT_EQ(k->Dated(), s.dated);
    if (s.nTime == 0) return;
    EXPECT_EQ(k->DatePicked(1), s.first);
    EXPECT_EQ(k->DatePicked(2), s.second);
    EXPECT_EQ(k->DatePicked(s.nTime), s.last);
    // The main window's range, and the one shown before a load.
    const bool numbered = std::string(s.first).rfind("Month", 0) == 0;
    EXPECT_EQ(k->StartTime(), s.dated || numbered ? s.first : "");
    EXPECT_EQ(k->endTime(), s.dated || numbered ? s.last : "");
    std::string start = "before", end = "before";
    EXPECT_EQ(k->StartEndDate(path, start, end), s.dated || numbered ? 1 : -1);
    EXPECT_EQ(start, s.dated || numbered ? s.first : "");
    EXPECT_EQ(end, s.dated || numbered ? s.last : "");
    // Every step of a dated axis finds its own step again; an axis without dates has no
    // minutes to give.
    VArray<Long> minutes;
    EXPECT_EQ(k->FillOrvTime(minutes) > 0, s.dated);
    if (!s.dated) return;
    for (Long i = 1; i <= s.nTime; ++i) {
        // (Steps within one minute share it.)
        if ((i > 1 && minutes(i) == minutes(i - 1)) || (i < s.nTime && minutes(i) == minutes(i + 1)))
            continue;
        EXPECT_EQ(k->TstepByMin(minutes(i)), i) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TimeShapes, ::testing::ValuesIn(kTimeShapes),
                         [](const auto& p) { return p.param.name; });
