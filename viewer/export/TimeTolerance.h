#pragma once
// The one rule by which the writers tell the steps of a time axis apart and hold times as
// whole numbers. Two times are one step when they lie within a millionth of the least distance
// between two distinct times of the axis. A time variable that holds whole numbers takes a time
// only when it lies that near a whole number, and within a millionth of the unit: a time
// between whole numbers is never rounded onto one, and no two steps ever meet.
#include <cstddef>
#include <utility>
#include <vector>

// A millionth of the least distance between two distinct times (apart by more than the
// rounding of their arithmetic, a few units in the last place of the doubles) among the finite
// times of times; 0 when there are no two.
double StepTolerance(std::vector<double> times);

// a and b within tolerance, or within the rounding of their arithmetic, of each other; never
// where one is no number or infinite.
bool SameTime(double a, double b, double tolerance);

// How near a whole number a time of times must lie to be held as it: a millionth of the unit,
// or StepTolerance(times) where that is less.
double WholeTolerance(const std::vector<double>& times);

// Whether t is a whole number within tolerance (SameTime), one that a Long holds.
bool WholeTime(double t, double tolerance);

// The distance between two neighbouring singles at the largest magnitude among times: how far a
// time held as a single may lie from the one its writer meant.
double SinglePrecision(const std::vector<double>& times);

// Every time of times such a whole number (none of them rounded): false when one is not.
bool AllWholeTimes(const std::vector<double>& times);

// The finite times of a series sorted once with their positions (from 0), so that the
// positions whose time is one step with a given time (SameTime) are found by a binary search
// and a look at the few times beside it, not by a pass over the series; a time held many times
// is searched among its positions.
class TimeIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit TimeIndex(const std::vector<double>& times);

    // The first position whose time is t within tolerance; npos when none.
    std::size_t first(double t, double tolerance) const;
    // The position whose time is t within tolerance that comes first from position from on,
    // going round past the last to the first; npos when none.
    std::size_t firstFrom(double t, double tolerance, std::size_t from) const;

private:
    using Entry = std::vector<std::pair<double, std::size_t>>::const_iterator;
    // Calls f(begin, end) for the entries of each time that is t within tolerance: the
    // positions of that time, in their order.
    template <class F> void each(double t, double tolerance, F&& f) const;

    std::vector<std::pair<double, std::size_t>> sorted_;
    std::size_t length_ = 0;
};
