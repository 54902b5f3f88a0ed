// The unit words that the library, the section control and the writers share, and the factors
// between the time units, which must give what each reader computed with its own table.
#include "common/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

TEST(Units, WordsOfPressureAndOfOtherQuantities) {
    // Every pressure word that a level axis of real files carries, in the atmosphere and in
    // the sea; letter case and blanks around aside.
    for (const char* p : {"Pa", "hPa", "kPa", "mbar", "mb", "millibar", "millibars", "bar", "dbar",
                          "decibar", "decibars", "atm", " HPA ", "MILLIBARS"}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(PressureUnitText(p));
        EXPECT_TRUE(OtherQuantityUnitWord(p));
    }
    for (const char* p : {"", "m", "Pascal", "hPa m-1", "degrees_north", "1"})
        EXPECT_FALSE(PressureUnitText(p)) << p;

    // Kelvin in the forms files write it, beside Celsius and lengths: no time.
    for (const char* q : {"K", "kelvin", "degK", "deg_K", "degree_K", "degrees_K", "DEGK", "degC",
                          "deg_C", "degrees_Celsius", "degF", "m", "metres", "psu", "radians"})
        EXPECT_TRUE(OtherQuantityUnitWord(q)) << q;
    for (const char* q : {"", "hours", "days", "seconds", "1", "level"})
        EXPECT_FALSE(OtherQuantityUnitWord(q)) << q;

    for (const char* r : {"radians", "RAD", " radian ", "radians_east", "Radian_North"})
        EXPECT_TRUE(RadianUnitText(r)) << r;
    for (const char* r : {"", "degrees", "radians since 2000", "rads"})
        EXPECT_FALSE(RadianUnitText(r)) << r;
    EXPECT_EQ(kDegreesPerRadian, 180 / std::numbers::pi);
}

TEST(Units, TimeUnitsByTheirFirstLetters) {
    struct Case {
        const char* word;
        TimeUnit unit;
    };
    const Case cases[] = {
        {"days", TimeUnit::Day},           {"Day", TimeUnit::Day},
        {"HOURS", TimeUnit::Hour},         {"hour", TimeUnit::Hour},
        {"minutes", TimeUnit::Minute},     {"min", TimeUnit::Minute},
        {"seconds", TimeUnit::Second},     {"sec", TimeUnit::Second},
        {"milliseconds", TimeUnit::Millisecond}, {"Millisecond", TimeUnit::Millisecond},
        {"microseconds", TimeUnit::Microsecond}, {"MICROSEC", TimeUnit::Microsecond},
        {"microsecs", TimeUnit::Microsecond},    {"micrometres", TimeUnit::None},
        {"weeks", TimeUnit::Week},         {"months", TimeUnit::Month},
        {"Month", TimeUnit::Month},        {"years", TimeUnit::Year},
        {"seasons", TimeUnit::Season},     {"SEASON", TimeUnit::Season},
        {"mon", TimeUnit::Month},          {"", TimeUnit::None},
        {"hrs", TimeUnit::None},           {"d", TimeUnit::None},
        {"millibar", TimeUnit::None},      {"ms", TimeUnit::None},
        {"furlongs", TimeUnit::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeUnitOf(c.word), c.unit) << c.word;
}

TEST(Units, AbbreviationsAreTimeUnitsOnlyBeforeSince) {
    // The abbreviations CF's time readers take before "since" are written out; alone they stay
    // as they are, and so do the words those readers refuse.
    struct Case {
        const char* units;
        const char* word;
        TimeUnit unit;
    };
    const Case cases[] = {
        {"hr since 2005-07-01", "hours", TimeUnit::Hour},
        {"hrs since 2005-07-01", "hours", TimeUnit::Hour},
        {"HRS SINCE 2005-07-01", "hours", TimeUnit::Hour},
        {"h since 2005-07-01", "hours", TimeUnit::Hour},
        {"s since 1970-01-01", "seconds", TimeUnit::Second},
        {"d since 2005-07-01", "days", TimeUnit::Day},
        {"ms since 2020-01-01", "milliseconds", TimeUnit::Millisecond},
        {"msec since 2020-01-01", "milliseconds", TimeUnit::Millisecond},
        {"msecs since 2020-01-01", "milliseconds", TimeUnit::Millisecond},
        // Whole words and those of three letters keep their own spelling.
        {"sec since 2005-07-01", "sec", TimeUnit::Second},
        {"Hours since 2005-07-01", "Hours", TimeUnit::Hour},
        {"microseconds since 2020-01-01", "microseconds", TimeUnit::Microsecond},
        {"microseconds", "microseconds", TimeUnit::Microsecond},
        // Alone, or before anything but "since".
        {"hrs", "hrs", TimeUnit::None},
        {"h", "h", TimeUnit::None},
        {"s", "s", TimeUnit::None},
        {"ms", "ms", TimeUnit::None},
        {"d", "d", TimeUnit::None},
        {"d as %Y%m%d", "d", TimeUnit::None},
        {"s-1", "s-1", TimeUnit::None},
        // Refused by CF's time readers before "since" too.
        {"us since 2020-01-01", "us", TimeUnit::None},
        {"usec since 2020-01-01", "usec", TimeUnit::None},
        {"m since 2020-01-01", "m", TimeUnit::None},
        {"yr since 2020-01-01", "yr", TimeUnit::None},
        {"", "", TimeUnit::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(TimeUnitWordOfUnits(c.units), c.word);
        EXPECT_EQ(TimeUnitOf(TimeUnitWordOfUnits(c.units)), c.unit);
    }
}

TEST(Units, FactorsOfTheFixedLengthTimeUnits) {
    EXPECT_EQ(TimeUnitsPerDay(TimeUnit::Day), 1);
    EXPECT_EQ(TimeUnitsPerDay(TimeUnit::Hour), 24);
    EXPECT_EQ(TimeUnitsPerDay(TimeUnit::Minute), 1440);
    EXPECT_EQ(TimeUnitsPerDay(TimeUnit::Second), 86400);
    EXPECT_EQ(TimeUnitsPerDay(TimeUnit::Millisecond), 86400000);
    EXPECT_EQ(TimeUnitsPerDay(TimeUnit::Microsecond), 86400000000.0);
    EXPECT_STREQ(TimeUnitWord(TimeUnit::Microsecond), "microseconds");
    for (const TimeUnit u : {TimeUnit::None, TimeUnit::Week, TimeUnit::Month, TimeUnit::Year,
                             TimeUnit::Season}) {
        EXPECT_EQ(TimeUnitsPerDay(u), 0);
        EXPECT_EQ(TimeValueDays(u, 5), 0);
        EXPECT_STREQ(TimeUnitWord(u), "");
    }
    EXPECT_STREQ(TimeUnitWord(TimeUnit::Hour), "hours");
    EXPECT_STREQ(TimeUnitWord(TimeUnit::Second), "seconds");

    // The days of a value are divided down as the axes always divided them, to the last bit
    // (a second of 1990-01-01 00:00:01 stays on its second).
    for (const double v : {0.0, 1.0, 7.25, 1e6 + 1.0 / 3, -36.5, 3.0e9}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(TimeValueDays(TimeUnit::Day, v), v);
        EXPECT_EQ(TimeValueDays(TimeUnit::Hour, v), v / 24);
        EXPECT_EQ(TimeValueDays(TimeUnit::Minute, v), v / 24 / 60);
        EXPECT_EQ(TimeValueDays(TimeUnit::Second, v), v / 24 / 60 / 60);
    }
    EXPECT_EQ(TimeValueDays(TimeUnit::Millisecond, 86400000), 1);
    EXPECT_DOUBLE_EQ(TimeValueDays(TimeUnit::Millisecond, 1500), 1.5 / 86400);
    EXPECT_EQ(TimeValueDays(TimeUnit::Microsecond, 86400e6), 1);
    EXPECT_DOUBLE_EQ(TimeValueDays(TimeUnit::Microsecond, 90e6), 90.0 / 86400);

    // Minutes per unit from the table, as the writers had them.
    EXPECT_EQ(1440 / TimeUnitsPerDay(TimeUnit::Second), 1.0 / 60);
    EXPECT_EQ(1440 / TimeUnitsPerDay(TimeUnit::Hour), 60);
    EXPECT_EQ(static_cast<float>(1440 / TimeUnitsPerDay(TimeUnit::Second)), 1.0f / 60.0f);
}
