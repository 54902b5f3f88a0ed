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
    double least = 0;
    for (std::size_t k = 1; k < times.size(); ++k) {
        const double d = times[k] - times[k - 1];
        if (d > roundingOf(times[k], times[k - 1]) && (least == 0 || d < least)) least = d;
    }
    return 1e-6 * least;
}

bool SameTime(double a, double b, double tolerance) {
    // A time that is no number or infinite is no step: its rounding would take in every time.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(a - b) <= std::max(tolerance, roundingOf(a, b));
}

double WholeTolerance(const std::vector<double>& times) {
    const double step = StepTolerance(times);
    return step > 0 ? std::min(1e-6, step) : 1e-6;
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

TimeIndex::TimeIndex(const std::vector<double>& times) : length_(times.size()) {
    sorted_.reserve(times.size());
    for (std::size_t k = 0; k < times.size(); ++k)
        if (std::isfinite(times[k])) sorted_.emplace_back(times[k], k);
    std::sort(sorted_.begin(), sorted_.end());
}

template <class F> void TimeIndex::each(double t, double tolerance, F&& f) const {
    if (!std::isfinite(t)) return;
    // Every time SameTime can take for t lies within reach: the tolerance, or the rounding of
    // a pair (4 epsilon of the larger, a hair above |t| for a time that near it), with room for
    // the rounding of the bounds themselves.
    const double reach = tolerance + 8 * std::numeric_limits<double>::epsilon() * std::fabs(t);
    auto k =
        std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(t - reach, std::size_t{0}));
    while (k != sorted_.end() && k->first <= t + reach) {
        // The positions of one time, in their order: a series that holds a time many times is
        // looked at once for it.
        const auto end = std::upper_bound(k, sorted_.end(), std::make_pair(k->first, npos));
        if (SameTime(k->first, t, tolerance)) f(k, end);
        k = end;
    }
}

std::size_t TimeIndex::first(double t, double tolerance) const {
    std::size_t found = npos;
    each(t, tolerance, [&](Entry begin, Entry) { found = std::min(found, begin->second); });
    return found;
}

std::size_t TimeIndex::firstFrom(double t, double tolerance, std::size_t from) const {
    std::size_t found = npos, distance = npos;
    each(t, tolerance, [&](Entry begin, Entry end) {
        // The first position from on, else the first of all, which comes after going round.
        const Entry on = std::lower_bound(begin, end, std::make_pair(begin->first, from));
        const std::size_t k = on != end ? on->second : begin->second;
        const std::size_t d = k >= from ? k - from : k + length_ - from;
        if (d < distance) {
            distance = d;
            found = k;
        }
    });
    return found;
}
