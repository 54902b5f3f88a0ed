#include "viewer/export/TimeTolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Two times apart by no more than the rounding of their arithmetic: a few units in the last
// place of the larger, the doubles' own precision there (about 1.5e-6 at 1.7e9 seconds, where
// steps of a millisecond are still told apart).
double roundingOf(double a, double b) {
    return 4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
}

constexpr double kLongMax = 2147483647.0;

} // namespace

double StepTolerance(std::vector<double> times) {
    // A step without a time (NaN) or with none a file holds is no time to be told apart.
    std::erase_if(times, [](double t) { return !std::isfinite(t); });
    std::sort(times.begin(), times.end());
    LeastStep least;
    for (const double t : times)
        least.add(t);
    return least.tolerance();
}

void LeastStep::add(double t) {
    if (!std::isfinite(t)) return;
    if (any_) {
        const double d = t - last_;
        if (d > roundingOf(t, last_) && (least_ == 0 || d < least_)) least_ = d;
    }
    last_ = t;
    any_ = true;
}

bool SameTime(double a, double b, double tolerance) {
    // A time that is no number or infinite is no step: its rounding would take in every time.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(a - b) <= std::max(tolerance, roundingOf(a, b));
}

double WholeTolerance(const std::vector<double>& times) {
    return WholeToleranceFor(StepTolerance(times));
}

double WholeToleranceFor(double stepTolerance) {
    return stepTolerance > 0 ? std::min(1e-6, stepTolerance) : 1e-6;
}

bool WholeTime(double t, double tolerance) {
    const double whole = std::nearbyint(t);
    return std::isfinite(t) && std::fabs(whole) <= kLongMax && SameTime(t, whole, tolerance);
}

double SinglePrecision(const std::vector<double>& times) {
    double largest = 0;
    for (const double t : times)
        if (std::isfinite(t)) largest = std::max(largest, std::fabs(t));
    const float f = static_cast<float>(largest);
    return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity()) - f);
}

bool AllWholeTimes(const std::vector<double>& times) {
    const double tolerance = WholeTolerance(times);
    return std::all_of(times.begin(), times.end(),
                       [&](double t) { return WholeTime(t, tolerance); });
}

TimeIndex::TimeIndex(std::span<const double> times) : times_(times) {
    // Most series ascend already: one look tells, and they need no order of their own.
    std::size_t k = 0;
    while (k < times.size() && std::isfinite(times[k]) && (k == 0 || times[k - 1] <= times[k]))
        ++k;
    if (k == times.size()) {
        size_ = k;
        return;
    }
    ascending_ = false;
    // The finite times in their positions' order, sorted where they do not ascend (those of one
    // time stay in their order).
    bool sorted = true;
    for (k = 0; k < times.size(); ++k) {
        if (!std::isfinite(times[k])) continue;
        sorted = sorted && (order_.empty() || times[order_.back()] <= times[k]);
        order_.push_back(k);
    }
    if (!sorted)
        std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            return times[a] < times[b] || (times[a] == times[b] && a < b);
        });
    size_ = order_.size();
}

template <class P> std::size_t TimeIndex::ahead(std::size_t from, P&& before) const {
    // Every entry below lo is before, and the one at hi (where it is not the end) is not: the
    // first that is not lies from lo to hi.
    std::size_t lo = from, hi = from, step = 1;
    while (hi < size_ && before(hi)) {
        lo = hi + 1;
        hi = std::min(size_, lo + step);
        step *= 2;
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

template <class F>
void TimeIndex::each(double t, double tolerance, std::size_t& from, F&& f) const {
    if (!std::isfinite(t)) return;
    // Every time SameTime can take for t lies within reach: the tolerance, or the rounding of
    // a pair (4 epsilon of the larger, a hair above |t| for a time that near it), with room for
    // the rounding of the bounds themselves.
    const double reach = tolerance + 8 * std::numeric_limits<double>::epsilon() * std::fabs(t);
    const double low = t - reach;
    const auto below = [&](std::size_t k) { return time(k) < low; };
    // Searched for among all where the one asked before lies above it.
    if (from > size_ || (from > 0 && !below(from - 1))) from = 0;
    std::size_t k = ahead(from, below);
    from = k;
    while (k < size_ && time(k) <= t + reach) {
        // The positions of one time, in their order: a series that holds a time many times is
        // looked at once for it.
        const double held = time(k);
        const std::size_t end = ahead(k + 1, [&](std::size_t e) { return time(e) == held; });
        if (SameTime(held, t, tolerance)) f(k, end);
        k = end;
    }
}

std::size_t TimeIndex::first(double t, double tolerance) const {
    std::size_t from = 0;
    return first(t, tolerance, from);
}

std::size_t TimeIndex::first(double t, double tolerance, std::size_t& from) const {
    std::size_t found = npos;
    each(t, tolerance, from,
         [&](std::size_t begin, std::size_t) { found = std::min(found, position(begin)); });
    return found;
}

TimeIndex::Found TimeIndex::find(double t, double tolerance) const {
    Found found;
    std::size_t from = 0;
    each(t, tolerance, from, [&](std::size_t begin, std::size_t end) {
        found.first = std::min(found.first, position(begin));
        found.count += end - begin;
    });
    return found;
}

std::vector<std::size_t> TimeIndex::positions(double t, double tolerance) const {
    std::vector<std::size_t> out;
    std::size_t from = 0, times = 0;
    each(t, tolerance, from, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k)
            out.push_back(position(k));
        ++times;
    });
    // Times a few units in the last place apart are one time: their positions merged.
    if (times > 1) std::sort(out.begin(), out.end());
    return out;
}
