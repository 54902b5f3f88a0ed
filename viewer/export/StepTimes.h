#pragma once
// The one rule by which the writers put the times of the main dataset's steps into a file.
//
// A step that the dataset library gives a time (a number: finite) is written with that time,
// whatever year it names. A step it gives none (NaN, or an infinite time) is one of two kinds,
// told apart by its stored time:
// - missing: the stored time is a mark that netCDF readers mask (the time variable's
//   _FillValue, or the default fill of its type without one; its missing_value; a value outside
//   valid_min, valid_max or valid_range). The file holds it as its own fill (FillOf), so that it
//   reads as missing wherever the source does;
// - no time: the stored time is not a number, or infinite. No file holds it: a writer refuses
//   it by its step number and stored value before anything is written.
//
// The times are the file's own count (WrittenTimes, from the base date FileEpochDate): an axis
// that the dataset library shows 2000 years early is written with the source's own dates.
#include "runtime/Types.h"
#include "runtime/VArray.h"

#include <netcdf.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <vector>

class IKelvad;

enum class StepTime { Timed, Missing, NoTime };

class StepTimes {
public:
    // The steps at positions (1-based, of the main dataset's time axis) whose times, as the
    // writers hold them (WrittenTimes), are times (NaN: none). The stored times of the steps
    // without a time are read from the main dataset's file.
    StepTimes(IKelvad& nc, std::vector<Long> positions, std::span<const double> times);

    bool missing(std::size_t i) const { return anyMissing_ && kinds_[i] == StepTime::Missing; }
    // The position of step i on the main dataset's time axis.
    Long position(std::size_t i) const { return positions_[i]; }
    // Whether a step is missing.
    bool anyMissing() const { return anyMissing_; }
    // The positions of the missing steps.
    std::vector<Long> missingPositions() const;

    // Refuses the first step without a time a file holds: its message, naming the writer who,
    // the step, the source's time variable with the stored value and units, and what was not
    // done ("Nothing was written."); then Refused. Nothing when every step is timed or missing.
    void refuseNoTime(const std::string& who, const std::string& nothingDone) const;

private:
    std::vector<Long> positions_;
    // Per step; empty while every step is timed.
    std::vector<StepTime> kinds_;
    std::vector<double> stored_;
    bool anyMissing_ = false;
    std::string name_, units_;
};

// The value that marks a missing value of variable var of the open netCDF file ncid: its
// _FillValue, else its first missing_value, else the default fill of its type.
double FillOf(int ncid, int var);

// The stored values of variable var of ncid that netCDF readers mask: its fill (FillOf's
// _FillValue, or the type's default without one, but for bytes), a missing_value, or a value
// outside its valid limits. Compared in the variable's own type; a NaN fill marks NaN. The
// attributes are read once, for every value asked of.
class MaskedValues {
public:
    MaskedValues(int ncid, int var);
    bool masked(double stored) const;

private:
    int type_;
    bool byteWithoutFill_ = false;
    double fill_ = 0;
    std::vector<double> missing_;
    double lo_ = -std::numeric_limits<double>::infinity();
    double hi_ = std::numeric_limits<double>::infinity();
};

// A value as a variable of that type stores it: rounded to a whole number for the integer types,
// to single precision for floats.
inline double StoredAs(nc_type type, double v) {
    if (type != NC_FLOAT && type != NC_DOUBLE) return std::nearbyint(v);
    return type == NC_FLOAT ? static_cast<double>(static_cast<float>(v)) : v;
}

// How variable var of the open netCDF file ncid is packed: readers see a stored value as
// stored * scale_factor + add_offset, in the type of those attributes (single precision where
// they are floats). Not packed without either attribute.
struct Packing {
    bool packed = false;
    bool single = false;
    double scale = 1, offset = 0;
    double unpacked(double stored) const {
        return single ? unpackedIn<true>(stored) : unpackedIn<false>(stored);
    }
    // unpacked where the precision is known beforehand (Single: single's value), for loops over
    // many values.
    template <bool Single> double unpackedIn(double stored) const {
        if constexpr (!Single) return stored * scale + offset;
        return static_cast<float>(static_cast<float>(stored) * static_cast<float>(scale) +
                                  static_cast<float>(offset));
    }
    // Half the step between two neighbouring unpacked values: what packing may move a value by.
    double halfStep() const { return packed ? std::fabs(scale) / 2 : 0; }
    bool operator==(const Packing&) const = default;
};
Packing PackingOf(int ncid, int var);

// A time value as the writers' messages show it: its Str form, and " NaN", " Inf" or "-Inf" for
// one that is no number.
std::string TimeValueText(double t);

// The main dataset's times as the writers write them, 1 To nTime, in the dataset library's unit
// of the axis from FileEpochDate: the file's own count (FillFileTime). A step that the library
// leaves without a time while its stored value is a finite number that readers do not mask (one
// beyond 99 % of the default fill, which the library takes for a fill) takes that stored value,
// where the library holds the axis in the file's unit or a fixed multiple of it. NaN for the
// other steps without a time (StepTimes tells the missing ones from those without a time a file
// holds). Empty for an axis without steps; RuntimeError with the library's reason when its
// values cannot be had.
VArray<double> WrittenTimes(IKelvad& nc);

// The positions on the main dataset's time axis (1-based) of the description's time steps:
// the first pick's cut of the time dimension, or the whole axis when it has none.
struct SubsetDescription;
std::vector<Long> TimePositions(IKelvad& nc, const SubsetDescription& sd);
