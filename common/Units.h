#pragma once
// Unit words: what a units attribute says (an angle in radians, a pressure, a quantity that is
// not time, a time unit) and the factors between the time units. The dataset library, the
// section control and the writers read units through these alone.
#include <string>

// Units of an angle in radians ("radians", "rad", "radians_east", ...), letter case and
// surrounding blanks aside.
bool RadianUnitText(const std::string& units);
// Degrees in one radian: positions stored in radians are read in degrees with it.
inline constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// Units of pressure: "Pa", "hPa", "kPa", "mbar", "mb", "millibar(s)", "bar", "dbar",
// "decibar(s)", "atm", letter case and surrounding blanks aside.
bool PressureUnitText(const std::string& units);

// A unit word of a quantity that is not time: temperature (in kelvin "K", "degK", "deg_K",
// ..., in Celsius or Fahrenheit), length, pressure, salinity, mass, density, angle, percent,
// energy, speed. Letter case aside; the word alone ("m s-1" is judged by "m").
bool OtherQuantityUnitWord(const std::string& word);

// The unit of a time axis, from the first word of its units: by its first three letters
// upper-cased ("hours", "HOUR", "Hou" are hours; "hrs" is none), "milliseconds" and
// "microseconds" by their whole word from "millisec" and "microsec" on (so that "millibar"
// stays no time unit).
enum class TimeUnit {
    None,
    Microsecond,
    Millisecond,
    Second,
    Minute,
    Hour,
    Day,
    Week,
    Month,
    Year,
    Season
};
TimeUnit TimeUnitOf(const std::string& word);
// The unit word of a units text as the time axes hold it: its first word, where "since"
// follows it an abbreviation that CF's time readers take there written out in full ("hrs since
// 2005-07-01" gives "hours"; "h", "hr", "hrs", "s", "d", "ms", "msec", "msecs"). Without
// "since" an abbreviation stays as it is, which TimeUnitOf takes for no time unit ("s" or "d"
// alone says nothing of time).
std::string TimeUnitWordOfUnits(const std::string& units);
// Units of the fixed-length time units in one day: 86400000000 microseconds, 86400000
// milliseconds, 86400 seconds, 1440 minutes, 24 hours, 1 day; 0 for the others (weeks count as
// days where they are read).
double TimeUnitsPerDay(TimeUnit unit);
// The days of v such units, divided down unit by unit as the axes have always been counted
// (hours v / 24, minutes v / 24 / 60, seconds v / 24 / 60 / 60); 0 for a unit of no fixed length.
double TimeValueDays(TimeUnit unit, double v);
// The plural word of a fixed-length unit as the writers write it ("hours"); "" for the others.
const char* TimeUnitWord(TimeUnit unit);
