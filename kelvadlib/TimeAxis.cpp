#include "common/Calendar.h"
#include "common/NetCDF.h"
#include "common/Strings.h"
#include "kelvadlib/Kelvad.h"
#include "kelvadlib/NCUtils.h"
#include "kelvadlib/Utils.h"
#include "kelvadlib/ValueMarks.h"
#include "runtime/Convert.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

FileCounter::FileCounter(const NcfRec& r, const VariRec& tv)
    : kind_(r.fileCount), divisor_(r.fileCountDivisor), calendar_(r.fileCalendar),
      epoch_(r.fileTimeArr.IsAllocated() ? r.fileEpoch : r.EpochDate),
      days_(TimeUnitWordOfUnits(tv.unit), r.fileCalendar, epoch_) {
    if (kind_ == NcfRec::FileCount::WrittenDates) AbsoluteTimeUnits(tv.unit, format_);
}

double FileCounter::operator()(double stored) const {
    switch (kind_) {
    case NcfRec::FileCount::Same:
        return stored;
    case NcfRec::FileCount::Divided:
        return stored / divisor_;
    case NcfRec::FileCount::CalendarDays:
        return days_.days(stored);
    case NcfRec::FileCount::WrittenDates: {
        Date d;
        if (!std::isfinite(stored) || !AbsoluteTimeDate(calendar_, format_, stored, d))
            return std::numeric_limits<double>::quiet_NaN();
        return d.serial - epoch_.serial;
    }
    }
    return stored;
}

namespace {

constexpr const char* kCrLf = "\r\n";

// The date of the first four words read as year, month, day and hour. Words whose numbers
// do not fit an Integer cannot form a date.
bool rebuiltDate(Calendar cal, const std::string& text, Date& out) {
    Integer parts[4] = {0, 0, 0, 0};
    for (Long i = 0; i < 4; ++i) {
        double v = 0;
        try {
            v = Val(GetToken(text, i + 1));
        } catch (const RuntimeError&) {
            return false;
        }
        if (!(v > -32768.5 && v < 32767.5)) return false;
        parts[i] = CInt(v);
    }
    return ParseCalendarDate(cal, BuiltDateText(parts[0], parts[1], parts[2], parts[3], 0), out);
}

// The base date from an attribute value. The whole value is tried first (it may be a date as
// it stands, "15-MAR-2004 06:00:00" among them); only then the part from its first "20" on
// (at most 19 characters), that part rebuilt from its first four numbers, and last the whole
// value rebuilt from its first four numbers.
bool attributeDate(Calendar cal, const std::string& value, Date& out) {
    if (ReadDateText(cal, value, out)) return true;
    const Long at = InStr(value, "20");
    if (at > 0) {
        const std::string cut = Mid(value, at, 19);
        if (ReadDateText(cal, cut, out) || rebuiltDate(cal, cut, out)) return true;
    }
    return rebuiltDate(cal, value, out);
}

// Single values are hyperslabs of one, so that values held for the slot serve them too.
template <class T> int getVar1(const DapSlabs& held, int id, int v, const size_t* i, T* p) {
    const std::vector<size_t> ones(kMaxVarDims, 1);
    return GetVara(held, id, v, i, ones.data(), p);
}

// Reads the time values into out: the first and the last only into 1 To 2 (scratch slot),
// or the first nTime values into 1 To nTime along the time dimension, never more than out holds.
template <class T>
int readTimes(const DapSlabs& held, int ncid, int varid, Long nTime, bool firstAndLast,
              VArray<double>& out) {
    int ndims = 0;
    int status = nc_inq_varndims(ncid, varid, &ndims);
    if (status != NC_NOERR) return status;
    std::vector<size_t> start(static_cast<std::size_t>(ndims) + 1, 0);
    if (firstAndLast) {
        T value{};
        status = getVar1(held, ncid, varid, start.data(), &value);
        if (status != NC_NOERR) return status;
        out(1) = static_cast<double>(value);
        if (nTime > 1) {
            if (ndims > 0) start[0] = static_cast<size_t>(nTime - 1);
            status = getVar1(held, ncid, varid, start.data(), &value);
            if (status != NC_NOERR) return status;
            out(out.UBound()) = static_cast<double>(value);
        }
        return NC_NOERR;
    }
    std::vector<size_t> count(static_cast<std::size_t>(ndims) + 1, 1);
    count[0] = static_cast<size_t>(nTime);
    if constexpr (std::is_same_v<T, double>) {
        return GetVara(held, ncid, varid, start.data(), count.data(), out.data());
    } else {
        VArray<T> buffer(1, nTime);
        status = GetVara(held, ncid, varid, start.data(), count.data(), buffer.data());
        if (status != NC_NOERR) return status;
        for (Long i = 1; i <= nTime; ++i)
            out(i) = static_cast<double>(buffer(i));
        return NC_NOERR;
    }
}

// The time values into r.timeArr as the variable's type reads them: the netCDF status, or
// nothing for a type a time axis cannot have.
std::optional<int> readTimeValues(NcfRec& r, const VariRec& tv, bool scratch) {
    const int varid = r.time_vId - 1;
    switch (tv.type) {
    case NC_SHORT:
        return readTimes<short>(r.held, r.ncid, varid, r.nTime, scratch, r.timeArr);
    case NC_INT:
        return readTimes<int>(r.held, r.ncid, varid, r.nTime, scratch, r.timeArr);
    case NC_FLOAT:
        return readTimes<float>(r.held, r.ncid, varid, r.nTime, scratch, r.timeArr);
    case NC_DOUBLE:
    // The netCDF-4 integers (xarray writes int64 times) are read as doubles.
    case NC_INT64:
    case NC_UINT64:
    case NC_UINT:
    case NC_USHORT:
    case NC_UBYTE:
        return readTimes<double>(r.held, r.ncid, varid, r.nTime, scratch, r.timeArr);
    default:
        return std::nullopt;
    }
}

// The base date from "since" in the units (or, for "since BASE_DATE", the global BASE_DATE
// and BASE_TIME); true when the units text gave it.
bool unitsEpoch(Kelvad& kv, Long nH, const VariRec& tv, Calendar cal, Date& base) {
    if (SinceDate(cal, tv.unit, base)) return true;
    if (UCase(GetToken(tv.unit, 3)) != "BASE_DATE") return false;
    const std::string b = kv.GetAttVal(nH, "", "BASE_DATE");
    const std::string t = kv.GetAttVal(nH, "", "BASE_TIME");
    const std::string text =
        BuiltDateText(CInt(Val(Mid(b, 1, 4))), CInt(Val(Mid(b, 5, 2))), CInt(Val(Mid(b, 7, 2))),
                      CInt(Val(Mid(t, 1, 2))), CInt(Val(Mid(t, 3, 2))));
    return ParseCalendarDate(cal, text, base);
}

// Without "since": the first origin attribute of the variable, else a global one.
std::string originAttribute(Kelvad& kv, Long nH, const VariRec& tv) {
    for (const std::string& owner : {tv.name, std::string()}) {
        for (const char* att : {"time_origin", "base_date", "model_integration_date"}) {
            std::string value = kv.GetAttVal(nH, owner, att);
            if (!value.empty()) return value;
        }
    }
    return {};
}

// Where the base date of an axis came from.
enum class EpochFrom { Nowhere, Units, Attribute };

// r.EpochDate from the units or an origin attribute (left the zero date when neither gives
// one, as when "since" is followed by no readable date).
EpochFrom setEpoch(Kelvad& kv, Long nH, NcfRec& r, const VariRec& tv, Calendar cal) {
    Date base;
    if (UCase(GetToken(tv.unit, 2)) == "SINCE") {
        if (!unitsEpoch(kv, nH, tv, cal, base)) return EpochFrom::Nowhere;
        r.EpochDate = base;
        return EpochFrom::Units;
    }
    const std::string value = originAttribute(kv, nH, tv);
    if (value.empty() || !attributeDate(cal, value, base)) return EpochFrom::Nowhere;
    r.EpochDate = base;
    return EpochFrom::Attribute;
}

// Times written as text (a string or char time variable) have no values to count: the steps
// are numbered 1 to n (the scratch slot holds the first and the last).
void numberTextSteps(NcfRec& r) {
    VArray<double>& t = r.timeArr;
    for (Long i = 1; i <= t.UBound(); ++i)
        t(i) = static_cast<double>(i);
    t(t.UBound()) = static_cast<double>(r.nTime);
    r.EpochDate = Date();
    r.timeUnit = "";
}

// Times written as their dates ("day as %Y%m%d.%f"): held as days since the first step's
// midnight, which becomes the epoch, as every reader of the axis knows days. False for units
// that are no such format.
bool takeAbsoluteDates(NcfRec& r, const VariRec& tv, Calendar cal) {
    Date epoch;
    if (!AbsoluteTimesToDays(cal, tv.unit, r.timeArr.data(), r.timeArr.size(), epoch)) return false;
    r.EpochDate = epoch;
    r.timeUnit = "days";
    return true;
}

// A step that holds the fill value (a record not yet written) or another mark of no value is
// left without a time (NaN); the other steps keep theirs.
void blankUnmarkedSteps(const VariRec& tv, VArray<double>& t) {
    const ValueMarks marks(tv, HeldType(tv), false);
    for (Long i = 1; i <= t.UBound(); ++i) {
        t(i) = StoredValue(tv, t(i));
        if (!marks.valid(t(i))) t(i) = std::numeric_limits<double>::quiet_NaN();
    }
}

// The steps of the time cache that the start and end are taken from: the first and the last
// that have a time (1 and last when every step has one), and their step numbers in the axis
// (the scratch slot holds steps 1 and n).
struct AxisEnds {
    Long first = 1, last = 1, firstStep = 1, lastStep = 1;
};
AxisEnds axisEnds(const NcfRec& r) {
    const VArray<double>& t = r.timeArr;
    AxisEnds e;
    e.last = t.UBound(); // n, or 2 in the scratch slot
    while (e.first < e.last && std::isnan(t(e.first)))
        ++e.first;
    while (e.last > e.first && std::isnan(t(e.last)))
        --e.last;
    e.firstStep = e.first;
    e.lastStep = e.last == t.UBound() ? r.nTime : e.last;
    return e;
}

// dTimeSec: the mean step from the first to the last step that has a time, in seconds; left
// as it was for an axis of one such step.
void setStepSeconds(NcfRec& r, const AxisEnds& e, double secondsPerUnit) {
    const VArray<double>& t = r.timeArr;
    if (e.lastStep > e.firstStep && !std::isnan(t(e.first)) && !std::isnan(t(e.last)))
        r.dTimeSec = CLng((t(e.last) - t(e.first)) / (e.lastStep - e.firstStep) * secondsPerUnit);
}

// The file's own count of the axis, kept before what is shown of it departs from it (once: the
// first departure keeps the file's values).
void keepFileCount(NcfRec& r) {
    if (r.fileTimeArr.IsAllocated()) return;
    r.fileEpoch = r.EpochDate;
    r.fileTimeArr = r.timeArr;
}

// StartTime, endTime and dTimeSec by the unit. False for a unit that is none of them.
bool setStartEndTexts(NcfRec& r, const VariRec& tv, TimeUnit unit, bool converted, Calendar cal,
                      const AxisEnds& e) {
    VArray<double>& t = r.timeArr;
    // An axis without a single time gets no texts, and so no dates.
    auto dateTextOf = [&](double serial) {
        return std::isnan(serial) ? std::string() : CalendarDateText(cal, Date(serial));
    };
    if (unit == TimeUnit::Season || unit == TimeUnit::Month) {
        const bool seasons = unit == TimeUnit::Season;
        const std::string word = seasons ? "Season " : "Month ";
        auto numberText = [&](double x) { return std::isnan(x) ? "" : word + CStr(x); };
        r.StartTime = numberText(t(e.first));
        r.endTime = numberText(t(e.last));
        r.dTimeSec = seasons ? 10368000 : 2592000;
    } else if (TimeUnitsPerDay(unit) > 0) {
        // Float days this large lose their last second; the nudge keeps the texts on it. What
        // is written of the axis keeps the file's own values.
        if (unit == TimeUnit::Day && tv.type == NC_FLOAT && !converted && t(e.first) > 1000000) {
            keepFileCount(r);
            for (Long i = 1; i <= t.UBound(); ++i)
                t(i) = t(i) + 1.1574E-05;
        }
        r.StartTime = dateTextOf(r.EpochDate.serial + TimeValueDays(unit, t(e.first)));
        r.endTime = dateTextOf(r.EpochDate.serial + TimeValueDays(unit, t(e.last)));
        setStepSeconds(r, e, 86400 / TimeUnitsPerDay(unit));
    } else {
        return false;
    }
    return true;
}

// Years beyond 3000 are shown 2000 years earlier, the axis counted from its first step.
void shiftFarYears(NcfRec& r, Calendar& cal, Long first) {
    auto builtText = [](const CalendarTime& ct) {
        return BuiltDateText(static_cast<Integer>(ct.year - 2000), static_cast<Integer>(ct.month),
                             static_cast<Integer>(ct.day), static_cast<Integer>(ct.hour),
                             static_cast<Integer>(ct.minute));
    };
    Date firstDate;
    if (!ParseCalendarDate(cal, r.StartTime, firstDate) ||
        CalendarTimeOf(cal, firstDate).year <= 3000)
        return;
    const CalendarTime start = CalendarTimeOf(cal, firstDate);
    const CalendarTime end = CalendarTimeOf(cal, CalendarCDate(cal, r.endTime));
    // 2000 years are whole 400-year cycles of the Gregorian rules that such years follow; the
    // standard calendar would turn the earlier years Julian.
    if (cal == Calendar::Standard) cal = r.calendar = Calendar::ProlepticGregorian;
    r.StartTime = builtText(start);
    r.endTime = builtText(end);
    // What is written of the axis keeps the file's own dates.
    keepFileCount(r);
    r.EpochDate = CalendarCDate(cal, r.StartTime);
    VArray<double>& t = r.timeArr;
    for (Long i = 1; i <= t.UBound(); ++i)
        if (i != first) t(i) = t(i) - t(first);
    t(first) = 0;
}

// The start and end dates and minutes from their texts; Dated when the start is a date.
void setStartEndDates(NcfRec& r, Calendar cal) {
    Date d;
    if (ParseCalendarDate(cal, r.StartTime, d)) {
        r.startDate = d;
        r.StartTimeMin = DateToOrvMin(d);
        r.Dated = 1;
    } else {
        r.startDate = Date();
        r.Dated = 0;
    }
    if (ParseCalendarDate(cal, r.endTime, d)) {
        r.endDate = d;
        r.endTimeMin = DateToOrvMin(d);
    } else {
        r.endDate = Date();
    }
}

// Times that cannot be dated: the caller keeps the axis without dates.
Variant undatedAxis(NcfRec& r, const VariRec& tv, std::string& error) {
    r.StartTime = r.endTime = "";
    r.startDate = r.endDate = Date();
    r.Dated = 0;
    error = std::string(Kelvad::kUndatedTime) + kCrLf + tv.unit;
    return Variant(Kelvad::kTimeUndated);
}

// The values held in units that every reader of the axis (the labels, the lookups, the
// subsets) knows. Units that CF readers count in days are held in days, the epoch staying the
// file's, and so are times written as their dates; converted says so. False for times written
// "<unit> as <format>" in a format that is not read: they cannot be dated. r.fileCount records
// the rule, which FileCounter applies to any value stored in the file's units.
bool holdInKnownUnits(NcfRec& r, const VariRec& tv, Calendar cal, bool sinceDated,
                      bool& converted) {
    r.fileCalendar = cal;
    r.fileCount = NcfRec::FileCount::Same;
    r.fileCountDivisor = 1;
    converted = sinceDated && CalendarUnitDays(r.timeUnit, cal, r.EpochDate).counts();
    if (takeAbsoluteDates(r, tv, cal)) {
        converted = true;
        r.fileCount = NcfRec::FileCount::WrittenDates;
        return true;
    }
    if (UCase(GetToken(tv.unit, 2)) == "AS") return false;
    if (converted) {
        r.fileCount = NcfRec::FileCount::CalendarDays;
    } else if (const double perDay = TimeUnitsPerDay(TimeUnitOf(r.timeUnit));
               perDay > TimeUnitsPerDay(TimeUnit::Second)) {
        // Milliseconds and microseconds (xarray writes them for steps shorter than a second)
        // are held as seconds, which every reader of the axis knows.
        r.fileCount = NcfRec::FileCount::Divided;
        r.fileCountDivisor = perDay / TimeUnitsPerDay(TimeUnit::Second);
    } else {
        return true;
    }
    const FileCounter count(r, tv);
    for (Long i = 1; i <= r.timeArr.UBound(); ++i)
        r.timeArr(i) = count(r.timeArr(i));
    r.timeUnit = converted ? "days" : TimeUnitWord(TimeUnit::Second);
    return true;
}

// The axis of the values read into r.timeArr: unit word, calendar and base date, the values in
// known units, then the start, end and step. 1; kTimeUndated with the reason in ErrorMessage.
Variant dateAxis(Kelvad& kv, Long nH, NcfRec& r, const VariRec& tv) {
    r.EpochDate = Date();
    r.timeUnit = TimeUnitWordOfUnits(tv.unit);
    r.calendar = CalendarOf(kv.GetAttVal(nH, tv.name, "calendar"));
    Calendar cal = r.calendar;
    const EpochFrom epoch = setEpoch(kv, nH, r, tv, cal);
    blankUnmarkedSteps(tv, r.timeArr);

    bool converted = false;
    if (!holdInKnownUnits(r, tv, cal, epoch == EpochFrom::Units, converted))
        return undatedAxis(r, tv, kv.ErrorMessage);
    // The values count from a base date when one was read, or when they write their own dates
    // (the first step's midnight): never from the zero date of the day numbers.
    r.fileEpochKnown =
        epoch != EpochFrom::Nowhere || r.fileCount == NcfRec::FileCount::WrittenDates;
    const TimeUnit unit = TimeUnitOf(r.timeUnit);
    const AxisEnds ends = axisEnds(r);
    // Days, hours, minutes or seconds since a base date that could not be read (or from no
    // base date at all) would be dated from the zero date: the steps are numbered instead,
    // their step length kept.
    if (const double perDay = TimeUnitsPerDay(unit);
        !converted && epoch == EpochFrom::Nowhere && perDay > 0) {
        try {
            setStepSeconds(r, ends, 86400 / perDay);
        } catch (const RuntimeError&) {
            // A step beyond what a Long counts in seconds: none kept.
        }
        return undatedAxis(r, tv, kv.ErrorMessage);
    }
    try {
        if (!setStartEndTexts(r, tv, unit, converted, cal, ends)) {
            kv.ErrorMessage = std::string("Time has no unit:") + kCrLf + tv.unit;
            return Variant(Kelvad::kTimeUndated);
        }
        shiftFarYears(r, cal, ends.first);
        setStartEndDates(r, cal);
    } catch (const RuntimeError& e) {
        // Times whose dates lie beyond the calendar's years: the axis has steps, no dates.
        DebugOut(ErrorFrame("[SetTimeExtent] ", e));
        return undatedAxis(r, tv, kv.ErrorMessage);
    }
    kv.CloseIfAfterRead(nH);
    return Variant(Integer{1});
}

} // namespace

Variant Kelvad::SetTimeExtent(Long nH) {
    const Integer failed = -1;
    try {
        NcfRec& r = ncf(nH);
        if (r.nTime <= 0) {
            ErrorMessage = "[SetTimeExtent2] Time size is 0";
            DebugOut(ErrorMessage);
            return Variant(failed);
        }
        // The scratch slot (a start and end date) reads the first and last values only, and
        // holds no more than those: a declared length is no reason to allocate.
        const bool scratch = nH == 0;
        r.timeArr.ReDim(1, scratch ? std::min<Long>(r.nTime, 2) : r.nTime);
        r.fileEpoch = Date();
        r.fileTimeArr.Erase();
        r.fileEpochKnown = false;
        r.fileCount = NcfRec::FileCount::Same;

        auto netcdfFailure = [&](int status) {
            ErrorMessage = "[SetTimeExtent] NetCDF Error: " + NcErrorText(status);
            if (r.ncid >= 0) nc_close(r.ncid);
            r.ncid = -1;
            DebugOut(ErrorMessage);
            return Variant(failed);
        };

        const int opened = ReopenSlot(nH);
        if (opened != NC_NOERR) return netcdfFailure(opened);
        const VariRec& tv = r.vari(r.time_vId);
        if (tv.type == NC_STRING || tv.type == NC_CHAR) {
            numberTextSteps(r);
            return undatedAxis(r, tv, ErrorMessage);
        }
        const std::optional<int> status = readTimeValues(r, tv, scratch);
        if (!status) {
            ErrorMessage = std::string("Variable-Type of time coodrinate not expected:") + kCrLf +
                           "Variable Name = " + tv.name + "\n" + "Tyep Number = " + Str(tv.type);
            DebugOut(ErrorMessage);
            return Variant(failed);
        }
        if (*status != NC_NOERR) return netcdfFailure(*status);
        return dateAxis(*this, nH, r, tv);
    } catch (const RuntimeError& e) {
        ErrorMessage = ErrorFrame("[SetTimeExtent] ", e);
        DebugOut(ErrorMessage);
        return Variant(failed);
    }
}
