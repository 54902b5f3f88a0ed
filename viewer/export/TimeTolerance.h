#pragma once
// The one rule by which the writers tell the steps of a time axis apart and hold times as
// whole numbers. Two times are one step when they lie within a millionth of the least distance
// between two distinct times of the axis. A time variable that holds whole numbers takes a time
// only when it lies that near a whole number, and within a millionth of the unit: a time
// between whole numbers is never rounded onto one, and no two steps ever meet.
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

// A millionth of the least distance between two distinct times (apart by more than the
// rounding of their arithmetic, a few units in the last place of the doubles) among the finite
// times of times; 0 when there are no two.
double StepTolerance(std::vector<double> times);

// StepTolerance of times given one after another in ascending order, without a copy or a sort:
// a time that is no number or infinite is passed over.
class LeastStep {
public:
    void add(double t);
    double tolerance() const { return 1e-6 * least_; }

private:
    double last_ = 0, least_ = 0;
    bool any_ = false;
};

// StepTolerance of the times of two series together, each given in ascending order: a(i) for i
// below na and b(j) for j below nb (a time that is no number or infinite passed over where it
// comes). The two are merged as they come, so that series sorted once, or ascending already,
// need no copy and no sort of their own.
template <class A, class B> double StepToleranceOf(std::size_t na, A&& a, std::size_t nb, B&& b) {
    const auto next = [](auto& f, std::size_t& k, std::size_t n, double& t) {
        for (; k < n; ++k)
            if (t = f(k); std::isfinite(t)) return true;
        return false;
    };
    LeastStep least;
    std::size_t i = 0, j = 0;
    double x = 0, y = 0;
    bool moreA = next(a, i, na, x), moreB = next(b, j, nb, y);
    while (moreA || moreB) {
        if (moreA && (!moreB || x <= y)) {
            least.add(x);
            moreA = next(a, ++i, na, x);
        } else {
            least.add(y);
            moreB = next(b, ++j, nb, y);
        }
    }
    return least.tolerance();
}

// a and b within tolerance, or within the rounding of their arithmetic, of each other; never
// where one is no number or infinite.
bool SameTime(double a, double b, double tolerance);

// How near a whole number a time of times must lie to be held as it: a millionth of the unit,
// or StepTolerance(times) where that is less.
double WholeTolerance(const std::vector<double>& times);
// The same from the StepTolerance of the times.
double WholeToleranceFor(double stepTolerance);

// Whether t is a whole number within tolerance (SameTime), one that a Long holds.
bool WholeTime(double t, double tolerance);

// The distance between two neighbouring singles at the largest magnitude among times: how far a
// time held as a single may lie from the one its writer meant.
double SinglePrecision(const std::vector<double>& times);

// Every time of times such a whole number (none of them rounded): false when one is not.
bool AllWholeTimes(const std::vector<double>& times);

// The finite times of a series in ascending order with their positions (from 0), so that the
// positions whose time is one step with a given time (SameTime) are found by a binary search
// and a look at the few times beside it, not by a pass over the series; a time held many times
// is searched among its positions. A series whose times ascend already, as most do, is taken as
// it stands; any other is sorted once, by its positions. The index refers to the times: they
// are to outlive it, unchanged.
class TimeIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit TimeIndex(std::span<const double> times);

    // The finite times in ascending order, those of one time at their positions in their order:
    // how many, and the k-th's position and time.
    std::size_t size() const { return size_; }
    // The times indexed, in their positions' order.
    std::span<const double> times() const { return times_; }
    std::size_t position(std::size_t k) const { return ascending_ ? k : order_[k]; }
    double time(std::size_t k) const { return times_[position(k)]; }
    // Every time is finite and none comes after a larger one: the k-th in order is at position k.
    bool ascending() const { return ascending_; }

    // The first position whose time is t within tolerance; npos when none.
    std::size_t first(double t, double tolerance) const;
    // The same for times asked in ascending order: the search goes on from where the one before
    // ended (from, in the order of the times, which it moves on), not through all the times
    // again. A time below the one asked before is searched for among all.
    std::size_t first(double t, double tolerance, std::size_t& from) const;

    // The positions whose time is t within tolerance: how many, and the first of them (npos
    // when none).
    struct Found {
        std::size_t first = npos, count = 0;
    };
    Found find(double t, double tolerance) const;
    // Those positions, in their order.
    std::vector<std::size_t> positions(double t, double tolerance) const;

private:
    // Calls f(begin, end) for the entries of each time that is t within tolerance: the
    // positions of that time, in their order. The search begins at from, where it leaves the
    // first entry within reach of t.
    template <class F> void each(double t, double tolerance, std::size_t& from, F&& f) const;
    // The first entry from from on for which before(k) is false (true for the entries ahead of
    // it, false from it on): the entries just ahead are looked at first, then ever farther ones,
    // then those between the last two looked at.
    template <class P> std::size_t ahead(std::size_t from, P&& before) const;

    std::span<const double> times_;
    std::vector<std::size_t> order_; // the positions of the finite times in order, unless ascending
    std::size_t size_ = 0;
    bool ascending_ = true;
};
