// The times of a series looked up by a sorted index give what a pass over the series gives:
// the first position whose time is one step with the time asked for, or the first from a
// position on, going round, over series with repeats (one time held fifty times), steps without
// a time, times a few units in the last place apart and times far from any.
#include "viewer/export/TimeTolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kNone = TimeIndex::npos;

std::size_t firstByPass(const std::vector<double>& times, double t, double tolerance,
                        std::size_t from) {
    for (std::size_t k = 0; k < times.size(); ++k) {
        const std::size_t p = (from + k) % times.size();
        if (SameTime(times[p], t, tolerance)) return p;
    }
    return kNone;
}

TEST(TimeIndexTest, FindsWhatAPassOverTheSeriesFinds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 random(20261213);
    for (const double base : {0.0, 1.0, 3600.0, 1.7e9, -4.2e5}) {
        SCOPED_TRACE(base);
        // Hourly steps from base, shuffled, with repeats, steps without a time and times an ulp
        // or two off a step.
        std::vector<double> times;
        for (int k = 0; k < 300; ++k)
            times.push_back(base + (k % 200) / 24.0);
        times.insert(times.end(), 50, base + 3);
        times.push_back(nan);
        times.push_back(inf);
        times.push_back(std::nextafter(base + 1, inf));
        times.push_back(std::nextafter(std::nextafter(base + 2, -inf), -inf));
        std::shuffle(times.begin(), times.end(), random);
        const double tolerance = StepTolerance(times);
        const TimeIndex index(times);
        std::vector<double> asked = {nan, inf, -inf, base - 1, base + 1000};
        for (int k = 0; k < 250; ++k) {
            const double t = base + k / 24.0;
            asked.insert(asked.end(), {t, std::nextafter(t, inf), std::nextafter(t, -inf),
                                       t + tolerance / 2, t + 2 * tolerance});
        }
        for (const double t : asked) {
            SCOPED_TRACE(t);
            EXPECT_EQ(index.first(t, tolerance), firstByPass(times, t, tolerance, 0));
            for (const std::size_t from : {std::size_t{0}, std::size_t{17}, times.size() - 1})
                EXPECT_EQ(index.firstFrom(t, tolerance, from),
                          firstByPass(times, t, tolerance, from));
        }
    }
    // Nothing to find in an empty series or one without times.
    EXPECT_EQ(TimeIndex({}).first(0, 0), kNone);
    EXPECT_EQ(TimeIndex({nan, nan}).firstFrom(0, 1, 1), kNone);
}

} // namespace
