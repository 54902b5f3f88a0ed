#pragma once
// The attributes by which a variable names other variables of its file: its bounds (bounds,
// climatology), its grid mapping (grid_mapping, "crs" or "crs: x y crs2: lat lon"), its
// auxiliary coordinates (coordinates), its ancillary variables (ancillary_variables) and its cell
// measures (cell_measures, "area: areacella volume: volcello"). A file the writers save names
// only variables it holds: a name the file does not hold goes, and the attribute with it when
// no name is left. The variables a saved variable takes along (its bounds, cut as it is cut; its
// grid mapping and its scalar coordinates, whole) are found by NamedByAttribute.
#include "runtime/Types.h"
#include "runtime/VArray.h"

#include <netcdf.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class IKelvad;
class NcOut;
class NcSource;

// Whether attribute name is one that names variables.
bool NamesVariables(const std::string& name);

// The variables that variable var of ncid names by grid_mapping (of "crs: x y" the mapping
// alone) and by coordinates: those that a saved variable takes along whole, where they can be.
struct NamedVariable {
    std::string name;
    bool mapping = false; // named by grid_mapping
};
std::vector<NamedVariable> NamedWhole(int ncid, int var);

// The text of attribute name with each name as writtenAs gives it (the name the file holds the
// variable under, "" when it holds none) and those without one left out; "" when none is left.
std::string KeepNamesHeld(const std::string& name, const std::string& text,
                          const std::function<std::string(const std::string&)>& writtenAs);

// The text of a text attribute of variable var of ncid (NC_CHAR, or a single NC_STRING);
// "" when there is none.
std::string TextAttribute(int ncid, int var, const std::string& name);

// The type a classic file holds a variable of type `type` (id var of ncid) in when it is copied
// whole: its own, a wider one for netCDF-4's unsigned types, an int for 64-bit integers that fit
// one (a grid mapping's 0), else a double; NC_NAT for strings and other types a classic file
// cannot hold.
nc_type WholeType(int ncid, int var, nc_type type);
// Variable src of source, whole, into variable var of out (defined over the same lengths).
void CopyWhole(const NcSource& source, int src, NcOut& out, int var);

// The bounds of the main dataset's time steps, from the variable its time variable names by
// bounds (or climatology) when that lies over the time dimension and one more: as the writers
// write the times of the steps (the file's own count, WrittenTimes), NaN where the stored bound
// is masked or names no time.
class TimeBounds {
public:
    // main: the main dataset's file, opened read-only.
    TimeBounds(IKelvad& nc, const NcSource& main);

    bool present() const { return var_ >= 0; }
    // The attribute of the time variable that names them ("bounds" or "climatology").
    const std::string& attribute() const { return attribute_; }
    // The variable's name and id in the main dataset, and its number of bounds per step.
    const std::string& name() const { return name_; }
    int var() const { return var_; }
    std::size_t vertices() const { return vertices_; }

    // The bounds of count steps from step first (1-based) at step stride, step after step.
    std::vector<double> steps(Long first, Long count, Long stride) const;

private:
    IKelvad& nc_;
    const NcSource& main_;
    std::string attribute_, name_;
    int var_ = -1;
    std::size_t vertices_ = 0;
};
