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
