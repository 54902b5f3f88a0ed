#include "viewer/export/RecastTime.h"

#include "common/Calendar.h"
#include "common/TimeMod.h"
#include "common/Ui.h"
#include "common/Units.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/Convert.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/export/StepTimes.h"
#include "viewer/export/SubsetWindow.h"
#include "viewer/export/TimeTolerance.h"
#include "viewer/map/SharedState.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kCrLf = "\r\n";

void message(const std::string& text) {
    ui().MsgBox(text, kOkOnly, kProgramTitle);
}

// A refusal: its message is shown and the axis holds nothing to write.
struct Refused {
    std::string text;
};

Integer fieldOf(int64_t v) {
    if (v < -32768 || v > 32767) throw RuntimeError(err::Overflow);
    return static_cast<Integer>(v);
}

// Minutes since 2000-01-01 00:00 of a date and time, on the program's day numbering.
Long minutesSince2000(int64_t year, int month, int day, int hour, int minute) {
    Integer y = fieldOf(year), m = fieldOf(month), d = fieldOf(day), h = fieldOf(hour),
            n = fieldOf(minute);
    Integer y0 = 2000, m0 = 1, d0 = 1, h0 = 0, n0 = 0;
    const Long base = DateTextToNum(y0, m0, d0, h0, n0);
    return SubL(DateTextToNum(y, m, d, h, n), base);
}

// The first nt of first..last with entry nt <= bound < the next entry that has a minute; 0
// when none. Steps without a time (kNoMinute) are passed over.
Long bracket(const VArray<Long>& m, Long first, Long last, Long bound) {
    for (Long nt = first; nt <= last; ++nt) {
        if (m(nt) == kNoMinute || m(nt) > bound) continue;
        Long next = nt + 1;
        while (next < m.UBound() && m(next) == kNoMinute)
            ++next;
        if (m(next) != kNoMinute && bound < m(next)) return nt;
    }
    return 0;
}

// Seasonal and monthly axes: consecutive starts from January of the window's year. Without a
// window the axis runs from January 2000, and all of it is the window.
Integer seasonsOrMonths(bool seasons, Long nTime, const SubsetWindowState& win, RecastAxis& axis) {
    const char* what = seasons ? "season" : "month";
    const Long n = MulL(2, nTime);
    axis.RecastMinutes.ReDim(1, n);
    const Integer year = SeasonalAxisYear(win);
    for (Long i = 1; i <= n; ++i) {
        Long y = 0, m = 0;
        SeasonalStepStart(seasons, year, i, y, m);
        axis.RecastMinutes(i) = minutesSince2000(y, static_cast<int>(m), 1, 0, 0);
    }
    axis.carried = true;
    if (!win.Dated) {
        axis.nt_start = 1;
        axis.nt_end = nTime;
        return 1;
    }
    const std::string label = std::string("[recasttime:case '") + what + "'] ";
    axis.nt_start = bracket(axis.RecastMinutes, 1, nTime, win.SubsetStartMin);
    if (axis.nt_start == 0) {
        message(label + "nt_start& = 0");
        return -1;
    }
    axis.nt_end = bracket(axis.RecastMinutes, 1, n - 1, win.SubsetEndMin);
    if (axis.nt_end == 0) {
        message(label + "nt_end& = 0");
        return -1;
    }
    return 1;
}

// The refusal of step i, elapsed minutes after the first, which falls between whole minutes.
std::string betweenMinutes(const TimeAxisSource& src, Calendar cal, Long i, double elapsed) {
    return std::string("[recasttime] The time axis cannot be written in minutes since "
                       "2000-01-01:") +
           kCrLf + kCrLf + "its step" + Str(i) + " (" +
           CalendarDateText(cal, Date(src.start.serial + elapsed / 1440)) +
           ", time =" + TimeValueText(src.time(i)) + " " + src.unit +
           ") falls between two whole minutes.";
}

// Where step i, elapsed minutes after the first, falls in its own calendar must be the same
// moment in the file's count from 2000-01-01 (start minutes since then): refused otherwise.
void checkCalendarDate(const TimeAxisSource& src, Calendar cal, double start, Long i,
                       double elapsed) {
    const Date at(src.start.serial + elapsed / 1440);
    const CalendarTime c = CalendarTimeOf(cal, at);
    const double own = minutesSince2000(c.year, c.month, c.day, c.hour, c.minute) + c.second / 60.0;
    if (!IsCalendarDate(Calendar::ProlepticGregorian, c.year, c.month, c.day) ||
        std::fabs(own - (start + elapsed)) > 1.0 / 60)
        throw Refused{"[recasttime] The time axis cannot be written in minutes since "
                      "2000-01-01:" +
                      std::string(kCrLf) + kCrLf + "its " + src.calendar +
                      " calendar has dates that a count from its first step would not keep (step" +
                      Str(i) + ", " + CalendarDateText(cal, at) + ")."};
}

// The first step (1-based) that has a time; 0 when none has.
Long firstTimed(const VArray<double>& time) {
    for (Long i = 1; i <= static_cast<Long>(time.size()); ++i)
        if (!std::isnan(time(i))) return i;
    return 0;
}

// Days, hours, minutes and seconds: each value converted from the date of the first step that
// has a time (the axis's start). A step without a time has no minute: it keeps kNoMinute.
Integer converted(const TimeAxisSource& src, double minutesPerUnit, const SubsetWindowState& win,
                  RecastAxis& axis) {
    const Long nTime = static_cast<Long>(src.time.size());
    const Calendar cal = CalendarOf(src.calendar);
    const CalendarTime s = CalendarTimeOf(cal, src.start);
    const Long startRel = minutesSince2000(s.year, s.month, s.day, s.hour, s.minute);
    axis.RecastMinutes.ReDim(1, nTime);
    const Long first = firstTimed(src.time);
    const double t1 = first > 0 ? src.time(first) : 0;
    std::vector<double> exact;
    for (Long i = 1; i <= nTime; ++i)
        exact.push_back(startRel + s.second / 60.0 + (src.time(i) - t1) * minutesPerUnit);
    // A single's times are whole to its own precision: the minute nearest the stored value is
    // the time its writer meant (the first step's, from which the start date comes, too).
    double tolerance = WholeTolerance(exact);
    if (src.single) {
        std::vector<double> raw(src.time.data(), src.time.data() + nTime);
        tolerance = std::max(tolerance, SinglePrecision(raw) * std::fabs(minutesPerUnit));
    }
    for (Long i = 1; i <= nTime; ++i) {
        axis.RecastMinutes(i) = kNoMinute;
        if (std::isnan(src.time(i))) continue;
        const double elapsed = (src.time(i) - t1) * minutesPerUnit;
        // The file holds whole minutes: a step between two is refused, never rounded. (Minutes
        // beyond a Long overflow here, and are refused as such.)
        const double minutes = exact[static_cast<std::size_t>(i - 1)];
        const Long nearest = CLng(minutes);
        if (!WholeTime(minutes, tolerance)) throw Refused{betweenMinutes(src, cal, i, elapsed)};
        axis.RecastMinutes(i) = nearest;
        checkCalendarDate(src, cal, startRel + s.second / 60.0, i, elapsed);
    }
    axis.carried = true;
    axis.nt_start = bracket(axis.RecastMinutes, 1, nTime - 1, win.SubsetStartMin);
    if (axis.nt_start == 0) return -1;
    axis.nt_end = bracket(axis.RecastMinutes, 1, nTime - 1, win.SubsetEndMin);
    if (axis.nt_end == 0) axis.nt_end = nTime;
    return 1;
}

} // namespace

Integer SeasonalAxisYear(const SubsetWindowState& win) {
    return win.Dated ? win.SubsetStartYear : Integer{2000};
}

void SeasonalStepStart(bool seasons, Integer year, Long p, Long& stepYear, Long& stepMonth) {
    const int64_t months = (int64_t{p} - 1) * (seasons ? 3 : 1);
    stepYear = static_cast<Long>(year + months / 12);
    stepMonth = static_cast<Long>(months % 12 + 1);
}

Integer RecastTimes(const TimeAxisSource& src, const SubsetWindowState& win, RecastAxis& axis) {
    axis = RecastAxis();
    const Long nTime = src.time.IsAllocated() ? static_cast<Long>(src.time.size()) : 0;
    const TimeUnit unit = TimeUnitOf(src.unit);
    try {
        if (nTime < 1) throw Refused{"[recasttime] The dataset has no time steps to write."};
        if (unit == TimeUnit::Season || unit == TimeUnit::Month)
            return seasonsOrMonths(unit == TimeUnit::Season, nTime, win, axis);
        if (const double perDay = TimeUnitsPerDay(unit); perDay > 0)
            return converted(src, 1440 / perDay, win, axis);
        throw Refused{std::string("Unexpected time unit:") + kCrLf + kCrLf + src.unit};
    } catch (const Refused& r) {
        message(r.text);
    } catch (const RuntimeError& e) {
        if (e.number() != err::Overflow) throw;
        message(std::string("[recasttime] The time axis cannot be written in minutes since "
                            "2000-01-01:") +
                kCrLf + kCrLf + "its times lie beyond the minutes a Long holds.");
    }
    axis = RecastAxis();
    return -1;
}

Integer recasttime(RecastAxis& axis) {
    if (Data.clsNC == nullptr) throw RuntimeError(err::ObjectNotSet);
    IKelvad& nc = *Data.clsNC;
    TimeAxisSource src;
    src.unit = nc.timeUnit(1);
    src.calendar = nc.GetAttVbyVarNumbyAttname(nc.TimevId(1), "calendar", 1);
    src.single = nc.variType(nc.TimevId(1)) == NC_FLOAT;
    src.time = WrittenTimes(nc);
    // The start in the file's own count: the real date of an axis that the dataset library shows
    // 2000 years early, whose start date is the one shown.
    const Long first = firstTimed(src.time);
    if (nc.Dated(1) && first > 0)
        src.start =
            Date(nc.FileEpochDate(1).serial + TimeValueDays(TimeUnitOf(src.unit), src.time(first)));
    return RecastTimes(src, SubsetWin, axis);
}
