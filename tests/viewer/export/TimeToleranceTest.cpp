// The times of a series looked up by a sorted index give what a pass over the series gives:
// the first position whose time is one step with the time asked for, how many and which
// positions hold it, over series with repeats (one time held fifty times), steps without a
// time, times a few units in the last place apart and times far from any, whether the series
// ascends already or is sorted; times asked in ascending order are found as well by searches
// that go on from one another. The tolerance of two series walked in the order of their indexes
// is the one of the two together, bit for bit.
#include "viewer/export/TimeTolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kNone = TimeIndex::npos;
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

std::vector<std::size_t> positionsByPass(const std::vector<double>& times, double t,
                                         double tolerance) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < times.size(); ++k)
        if (SameTime(times[k], t, tolerance)) out.push_back(k);
    return out;
}

// Hourly steps from base with repeats, steps without a time and times an ulp or two off a step;
// shuffled, or only the finite ones in ascending order (a series the index takes as it stands).
std::vector<double> Series(double base, bool ascending, std::mt19937& random) {
    std::vector<double> times;
    for (int k = 0; k < 300; ++k)
        times.push_back(base + (k % 200) / 24.0);
    times.insert(times.end(), 50, base + 3);
    times.push_back(std::nextafter(base + 1, inf));
    times.push_back(std::nextafter(std::nextafter(base + 2, -inf), -inf));
    if (ascending) {
        std::sort(times.begin(), times.end());
        return times;
    }
    times.push_back(nan);
    times.push_back(inf);
    std::shuffle(times.begin(), times.end(), random);
    return times;
}

TEST(TimeIndexTest, FindsWhatAPassOverTheSeriesFinds) {
    std::mt19937 random(20261213);
    for (const double base : {0.0, 1.0, 3600.0, 1.7e9, -4.2e5}) {
        for (const bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message() << base << (ascending ? " ascending" : " shuffled"));
            const std::vector<double> times = Series(base, ascending, random);
            const double tolerance = StepTolerance(times);
            const TimeIndex index(times);
            EXPECT_EQ(index.ascending(), ascending);
            std::vector<double> asked = {base - 1, base + 1000};
            for (int k = 0; k < 250; ++k) {
                const double t = base + k / 24.0;
                asked.insert(asked.end(), {t, std::nextafter(t, inf), std::nextafter(t, -inf),
                                           t + tolerance / 2, t + 2 * tolerance});
            }
            std::sort(asked.begin(), asked.end());
            std::size_t from = 0;
            for (const double t : asked) {
                SCOPED_TRACE(t);
                const std::vector<std::size_t> want = positionsByPass(times, t, tolerance);
                const std::size_t first = want.empty() ? kNone : want.front();
                EXPECT_EQ(index.first(t, tolerance), first);
                // Asked in ascending order, each search going on from the one before.
                EXPECT_EQ(index.first(t, tolerance, from), first);
                const TimeIndex::Found found = index.find(t, tolerance);
                EXPECT_EQ(found.first, first);
                EXPECT_EQ(found.count, want.size());
                EXPECT_EQ(index.positions(t, tolerance), want);
            }
            // A time below the one asked before is searched for among all.
            EXPECT_EQ(index.first(base, tolerance, from),
                      positionsByPass(times, base, tolerance)[0]);
            for (const double t : {nan, inf, -inf})
                EXPECT_EQ(index.first(t, tolerance), kNone);
        }
    }
    // Nothing to find in an empty series or one without times.
    const std::vector<double> none, untimed = {nan, nan};
    EXPECT_EQ(TimeIndex(none).first(0, 0), kNone);
    EXPECT_EQ(TimeIndex(untimed).find(0, 1).count, 0u);
}

// The tolerance of two series each walked in its index's order, one of them through a map that
// keeps the order (rounding to single precision, to whole numbers), is StepTolerance of the two
// together: the same least distance, found among the same neighbours.
TEST(TimeIndexTest, TwoIndexedSeriesGiveTheToleranceOfTheirUnion) {
    std::mt19937 random(20261214);
    const auto toFloat = [](double t) { return static_cast<double>(static_cast<float>(t)); };
    const auto toWhole = [](double t) { return std::nearbyint(t); };
    const auto same = [](double t) { return t; };
    for (const double base : {0.0, 3600.0, 1.7e9, -4.2e5}) {
        for (const bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message() << base << (ascending ? " ascending" : " shuffled"));
            const std::vector<double> held = Series(base, ascending, random);
            // Steps after the series and among it, two of them a millionth of the unit apart.
            std::vector<double> steps = Series(base + 5, ascending, random);
            steps.push_back(base + 4.5 / 24);
            steps.push_back(base + 4.5 / 24 + 1e-6);
            steps.push_back(1e39); // beyond a single: infinite as one
            if (ascending) std::sort(steps.begin(), steps.end());
            const TimeIndex heldAt(held), stepsAt(steps);
            for (const auto& map :
                 {std::function<double(double)>(same), std::function<double(double)>(toFloat),
                  std::function<double(double)>(toWhole)}) {
                std::vector<double> both;
                for (const double t : held)
                    both.push_back(map(t));
                for (const double t : steps)
                    both.push_back(map(t));
                const double walked = StepToleranceOf(
                    heldAt.size(), [&](std::size_t k) { return map(heldAt.time(k)); },
                    stepsAt.size(), [&](std::size_t k) { return map(stepsAt.time(k)); });
                EXPECT_EQ(walked, StepTolerance(both));
            }
        }
    }
}

} // namespace
