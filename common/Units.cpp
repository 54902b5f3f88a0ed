/*
 * Recognises what a units text says by trimming and upper-casing it and comparing it with fixed
 * word lists, and maps time unit words to a TimeUnit and back. The fixed-length time units share
 * the kFixedUnits table, from which both the per-day counts and the written plural words are read.
 * TimeUnitWordOfUnits writes abbreviations before "since" out in full, giving words whose first
 * three letters TimeUnitOf can read.
 */
#include "common/Units.h"

#include "common/Strings.h"
#include "runtime/Strings.h"

#include <iterator>

namespace {

// Exact comparison with each of the n entries, so the lists hold upper-case words and the caller
// trims and upper-cases first.
bool oneOf(const std::string& upper, const char* const* words, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (upper == words[i]) return true;
    return false;
}

// The fixed-length time units, finest first, with how many make a day.
struct FixedUnit {
    TimeUnit unit;
    double perDay;
    const char* word;
};
// The units missing here (Week, Month, Year, Season) make fixedUnit return null, which
// TimeUnitsPerDay turns into 0 and TimeUnitWord into "".
constexpr FixedUnit kFixedUnits[] = {{TimeUnit::Microsecond, 86400e6, "microseconds"},
                                     {TimeUnit::Millisecond, 86400000, "milliseconds"},
                                     {TimeUnit::Second, 86400, "seconds"},
                                     {TimeUnit::Minute, 1440, "minutes"},
                                     {TimeUnit::Hour, 24, "hours"},
                                     {TimeUnit::Day, 1, "days"}};

const FixedUnit* fixedUnit(TimeUnit unit) {
    for (const FixedUnit& f : kFixedUnits)
        if (f.unit == unit) return &f;
    return nullptr;
}

} // namespace

bool RadianUnitText(const std::string& units) {
    static const char* const kWords[] = {
        "RADIANS", "RADIAN", "RAD", "RADIANS_EAST", "RADIANS_NORTH", "RADIAN_EAST", "RADIAN_NORTH"};
    // " Radians " matches after trimming and upper-casing, but any suffix not listed, such as
    // "RADIANS_WEST", does not.
    return oneOf(UCase(Trim(units)), kWords, std::size(kWords));
}

bool PressureUnitText(const std::string& units) {
    static const char* const kWords[] = {"PA",       "HPA",       "KPA", "MBAR",    "MB",
                                         "MILLIBAR", "MILLIBARS", "BAR", "DBAR",    "DECIBAR",
                                         "DECIBARS", "ATM"};
    return oneOf(UCase(Trim(units)), kWords, std::size(kWords));
}

bool OtherQuantityUnitWord(const std::string& word) {
    if (PressureUnitText(word)) return true;
    static const std::string kWords =
        "K kelvin degK deg_K degree_K degrees_K degreeK degreesK "
        "degC deg_C degree_C degrees_C Celsius degree_Celsius degrees_Celsius degF deg_F "
        "Fahrenheit m meter meters metre metres km cm mm ft feet psu PSS PSS-78 ppt g/kg g kg "
        "kg/m3 degree degrees radian radians percent % W J m/s";
    for (const std::string_view w : ListTokens(kWords))
        if (SameWord(w, word)) return true;
    return false;
}

TimeUnit TimeUnitOf(const std::string& word) {
    const std::string upper = UCase(word);
    // A starts-with test on the whole prefix, so "milliseconds" gives Millisecond while "msec"
    // falls through to the key "MSE" and gives None.
    if (upper.rfind("MILLISEC", 0) == 0) return TimeUnit::Millisecond;
    if (upper.rfind("MICROSEC", 0) == 0) return TimeUnit::Microsecond;
    // A word shorter than three letters is kept whole, so "hr" gives "HR" and matches no key,
    // while "Hours" gives "HOU" and then Hour.
    const std::string key = upper.substr(0, 3);
    struct Key {
        const char* key;
        TimeUnit unit;
    };
    static constexpr Key kKeys[] = {{"SEC", TimeUnit::Second}, {"MIN", TimeUnit::Minute},
                                    {"HOU", TimeUnit::Hour},   {"DAY", TimeUnit::Day},
                                    {"WEE", TimeUnit::Week},   {"MON", TimeUnit::Month},
                                    {"YEA", TimeUnit::Year},   {"SEA", TimeUnit::Season}};
    for (const Key& k : kKeys)
        if (key == k.key) return k.unit;
    return TimeUnit::None;
}

std::string TimeUnitWordOfUnits(const std::string& units) {
    const std::string word = GetToken(units, 1);
    // Abbreviations are written out only when the second word is "since", so "hrs since 2000"
    // gives "hours" and "hrs" alone comes back unchanged.
    if (UCase(GetToken(units, 2)) != "SINCE") return word;
    struct Abbreviation {
        const char* word;
        TimeUnit unit;
    };
    static constexpr Abbreviation kAbbreviations[] = {
        {"H", TimeUnit::Hour},   {"HR", TimeUnit::Hour},           {"HRS", TimeUnit::Hour},
        {"S", TimeUnit::Second}, {"D", TimeUnit::Day},             {"MS", TimeUnit::Millisecond},
        {"MSEC", TimeUnit::Millisecond}, {"MSECS", TimeUnit::Millisecond}};
    const std::string upper = UCase(word);
    // Matched upper-cased, so "ms" and "MS" both give "milliseconds"; a word with no match is
    // returned in its own letter case.
    for (const Abbreviation& a : kAbbreviations)
        if (upper == a.word) return TimeUnitWord(a.unit);
    return word;
}

double TimeUnitsPerDay(TimeUnit unit) {
    const FixedUnit* f = fixedUnit(unit);
    return f ? f->perDay : 0;
}

double TimeValueDays(TimeUnit unit, double v) {
    // Each unit divides in steps of 24, 60, 60 and 1000 rather than by one per-day factor, so the
    // rounding follows that chain: 90 minutes gives 90 / 24 / 60 = 0.0625.
    switch (unit) {
    case TimeUnit::Day:
        return v;
    case TimeUnit::Hour:
        return v / 24;
    case TimeUnit::Minute:
        return v / 24 / 60;
    case TimeUnit::Second:
        return v / 24 / 60 / 60;
    case TimeUnit::Millisecond:
        return v / 24 / 60 / 60 / 1000;
    case TimeUnit::Microsecond:
        return v / 24 / 60 / 60 / 1000000;
    default:
        return 0;
    }
}

const char* TimeUnitWord(TimeUnit unit) {
    const FixedUnit* f = fixedUnit(unit);
    return f ? f->word : "";
}
