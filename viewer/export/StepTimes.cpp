/*
 * Reads how a netCDF variable marks values as absent (fill, missing_value, valid range) and how it
 * is packed, and sorts out the time steps of an export. StepTimes looks only at steps whose time
 * is not a finite number. For each, it reads the stored value from the source and records whether
 * that value is marked missing or is a time no file can hold. refuseNoTime then stops the export
 * at the first step of the second kind. WrittenTimes fills the library's times and converts stored
 * values where they are NaN, and TimePositions lists the 1-based source steps that a subset takes.
 */
#include "viewer/export/StepTimes.h"

#include "common/NetCDF.h"
#include "common/Strings.h"
#include "common/Ui.h"
#include "common/Units.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/SubsetDescription.h"
#include "viewer/export/SubsetWriter.h"
#include "viewer/map/SharedState.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kCrLf = "\r\n";

// Empty when the attribute is absent, text, of length zero or unreadable, so every caller treats
// each of these as no attribute.
std::vector<double> numberAtt(int ncid, int var, const char* name) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    if (nc_inq_att(ncid, var, name, &type, &len) != NC_NOERR || type == NC_CHAR ||
        type == NC_STRING || len == 0)
        return {};
    std::vector<double> values(len);
    if (nc_get_att_double(ncid, var, name, values.data()) != NC_NOERR) return {};
    return values;
}

nc_type typeOf(int ncid, int var) {
    nc_type type = NC_NAT;
    NcCheck(nc_inq_vartype(ncid, var, &type), "nc_inq_vartype");
    return type;
}

// a and b as one value of the type: floats compared as floats, NaN equal to NaN.
bool sameIn(nc_type type, double a, double b) {
    // NaN matches only NaN, so a NaN fill marks NaN values, while a number never matches a NaN
    // fill.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // Comparing as floats lets a double attribute match a float value: 0.1 and 0.1f differ as
    // doubles but are equal once both are rounded to float.
    if (type == NC_FLOAT) return static_cast<float>(a) == static_cast<float>(b);
    return a == b;
}

// The stored value of step p (1-based) of variable var over the time dimension first; NaN when
// it cannot be read as a number.
double storedAt(int ncid, int var, Long p) {
    int nd = 0;
    if (nc_inq_varndims(ncid, var, &nd) != NC_NOERR || nd < 1)
        return std::numeric_limits<double>::quiet_NaN();
    // All starts 0 and counts 1 read one value at step p: the first along every other dimension.
    std::vector<std::size_t> start(static_cast<std::size_t>(nd), 0), count(start.size(), 1);
    start[0] = static_cast<std::size_t>(p - 1);
    double v = std::numeric_limits<double>::quiet_NaN();
    if (nc_get_vara_double(ncid, var, start.data(), count.data(), &v) != NC_NOERR)
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

} // namespace

// _FillValue first, then missing_value, else the type's default fill; only the first element of a
// longer attribute counts.
double FillOf(int ncid, int var) {
    if (const std::vector<double> fill = numberAtt(ncid, var, "_FillValue"); !fill.empty())
        return fill[0];
    if (const std::vector<double> missing = numberAtt(ncid, var, "missing_value"); !missing.empty())
        return missing[0];
    return NcTypeFill(typeOf(ncid, var));
}

MaskedValues::MaskedValues(int ncid, int var) : type_(typeOf(ncid, var)) {
    const std::vector<double> fill = numberAtt(ncid, var, "_FillValue");
    // Bytes without a _FillValue mark nothing: readers take every byte for a number (ncdump
    // assumes no default fill for them), as NCO's packing into bytes stores its least value as
    // the default fill.
    byteWithoutFill_ = fill.empty() && type_ == NC_BYTE;
    fill_ = fill.empty() ? NcTypeFill(type_) : fill[0];
    missing_ = numberAtt(ncid, var, "missing_value");
    // valid_range sets both bounds, and valid_min or valid_max, read after it, override either
    // one.
    if (const std::vector<double> range = numberAtt(ncid, var, "valid_range"); range.size() >= 2) {
        lo_ = range[0];
        hi_ = range[1];
    }
    if (const std::vector<double> v = numberAtt(ncid, var, "valid_min"); !v.empty()) lo_ = v[0];
    if (const std::vector<double> v = numberAtt(ncid, var, "valid_max"); !v.empty()) hi_ = v[0];
}

bool MaskedValues::masked(double stored) const {
    if (!byteWithoutFill_ && sameIn(type_, stored, fill_)) return true;
    for (const double m : missing_)
        if (sameIn(type_, stored, m)) return true;
    // Values that are NaN or infinite and were not matched above escape the range test: an
    // infinity beyond valid_max stays unmasked.
    if (!std::isfinite(stored)) return false;
    return stored < lo_ || stored > hi_;
}

Packing PackingOf(int ncid, int var) {
    Packing p;
    const std::vector<double> scale = numberAtt(ncid, var, "scale_factor");
    const std::vector<double> offset = numberAtt(ncid, var, "add_offset");
    // Packed when either attribute exists. The type tested is that of scale_factor when present,
    // else that of add_offset, and single holds only when that attribute is float.
    p.packed = !scale.empty() || !offset.empty();
    if (!scale.empty()) p.scale = scale[0];
    if (!offset.empty()) p.offset = offset[0];
    nc_type type = NC_NAT;
    if (p.packed &&
        nc_inq_atttype(ncid, var, scale.empty() ? "add_offset" : "scale_factor", &type) == NC_NOERR)
        p.single = type == NC_FLOAT;
    return p;
}

std::string TimeValueText(double t) {
    // The leading spaces keep the gap after the " =" of refuseNoTime's message, which "-Inf" fills
    // with its sign.
    if (std::isnan(t)) return " NaN";
    if (std::isinf(t)) return t < 0 ? "-Inf" : " Inf";
    return Str(t);
}

StepTimes::StepTimes(IKelvad& nc, std::vector<Long> positions, std::span<const double> times)
    : positions_(std::move(positions)) {
    // Positions beyond the times given keep the Timed kind.
    const std::size_t n = std::min(positions_.size(), times.size());
    // A time that is a number is written as it is, whatever year it names: it needs no date.
    const auto timed = [&](std::size_t i) { return std::isfinite(times[i]); };
    std::size_t i = 0;
    while (i < n && timed(i))
        ++i;
    // When every time is finite, kinds_ stays empty and no source file is opened. missingPositions
    // then returns nothing, and refuseNoTime passes.
    if (i == n) return;
    kinds_.assign(positions_.size(), StepTime::Timed);
    stored_.assign(positions_.size(), std::numeric_limits<double>::quiet_NaN());
    const Long tv = nc.TimevId(1);
    const NcSource main(nc.FName(1));
    // The library's variable numbers are 1-based, netCDF's ids 0-based.
    const int var = static_cast<int>(tv - 1);
    name_ = nc.variName(tv, 1);
    units_ = nc.GetAttVbyVarNumbyAttname(tv, "units", 1);
    const MaskedValues marks(main.id(), var);
    for (; i < n; ++i) {
        if (timed(i)) continue;
        stored_[i] = storedAt(main.id(), var, positions_[i]);
        // Missing only when the time is NaN and the stored value is masked. An infinite time, or a
        // NaN time over an unmasked stored value, is NoTime and is refused later.
        const bool missing = std::isnan(times[i]) && marks.masked(stored_[i]);
        kinds_[i] = missing ? StepTime::Missing : StepTime::NoTime;
        anyMissing_ = anyMissing_ || missing;
    }
}

std::vector<Long> StepTimes::missingPositions() const {
    std::vector<Long> out;
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i] == StepTime::Missing) out.push_back(positions_[i]);
    return out;
}

// Shows one message, for the first NoTime step only, and throws Refused; with no such step it
// returns quietly.
void StepTimes::refuseNoTime(const std::string& who, const std::string& nothingDone) const {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] != StepTime::NoTime) continue;
        ui().MsgBox("[" + who + "] The time step" + Str(positions_[i]) +
                        " of the source has no time that a file can hold:" + kCrLf + kCrLf + name_ +
                        " =" + TimeValueText(stored_[i]) + " " + units_ + kCrLf + kCrLf +
                        nothingDone,
                    kOkOnly, kProgramTitle);
        throw Refused();
    }
}

VArray<double> WrittenTimes(IKelvad& nc) {
    VArray<double> t;
    if (nc.nTime(1) < 1) return t;
    if (nc.FillFileTime(t, 1) < 0) throw RuntimeError(err::InvalidCall, nc.ErrorMessage());
    const Long n = static_cast<Long>(t.size());
    const double* held = t.data();
    // untimed is the 1-based position of the first NaN: for t = {0, 1, NaN} it is 3. With no NaN
    // it is n + 1, and t returns unchanged.
    const Long untimed = static_cast<Long>(
        std::find_if(held, held + n, [](double v) { return std::isnan(v); }) - held + 1);
    if (untimed > n) return t;
    // The stored values are the file's, in its units: taken where the library's unit is a fixed
    // multiple of those (not months, nor dates written out as numbers).
    const Long tv = nc.TimevId(1);
    const std::string units = nc.GetAttVbyVarNumbyAttname(tv, "units", 1);
    const double perDayFile = UnitsPerDay(TimeUnitWordOfUnits(units));
    const double perDayHeld = UnitsPerDay(nc.timeUnit(1));
    // Only units whose second word is "since" are converted, with both rates positive; !(x > 0)
    // also turns away a NaN rate.
    if (UCase(GetToken(units, 2)) != "SINCE" || !(perDayFile > 0) || !(perDayHeld > 0)) return t;
    const NcSource main(nc.FName(1));
    const int var = static_cast<int>(tv - 1);
    const MaskedValues marks(main.id(), var);
    for (Long i = untimed; i <= n; ++i) {
        if (!std::isnan(t(i))) continue;
        const double stored = storedAt(main.id(), var, i);
        // The stored value becomes days, then the library's unit: with perDayFile 24 and
        // perDayHeld 1, a stored 48 becomes 2. Masked or non-finite stored values leave the time
        // NaN.
        if (std::isfinite(stored) && !marks.masked(stored)) t(i) = stored / perDayFile * perDayHeld;
    }
    return t;
}

std::vector<Long> TimePositions(IKelvad& nc, const SubsetDescription& sd) {
    std::vector<Long> out;
    const Long timeD = nc.TimedId(1);
    for (Long d = 1; d <= sd.rank(); ++d) {
        // A negative timeD means there is no time dimension, so no subset dimension can match it.
        if (sd.dimIds(d) != timeD || timeD < 0) continue;
        const Long start = sd.startSub(d), count = sd.countSub(d), stride = sd.strideSub(d);
        out.reserve(static_cast<std::size_t>(std::max<Long>(count, 0)));
        // From start 3, count 4 and stride 2 come positions 3, 5, 7 and 9; a count of 0 or less
        // gives none.
        for (Long k = 0; k < count; ++k)
            out.push_back(start + k * stride);
        return out;
    }
    // A subset with no time dimension takes steps 1 to nTimeSub.
    for (Long p = 1; p <= sd.nTimeSub; ++p)
        out.push_back(p);
    return out;
}
