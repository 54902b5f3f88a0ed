#pragma once
// The attributes by which a variable names other variables of its file: its bounds (bounds,
// climatology), its grid mapping (grid_mapping, "crs" or "crs: x y crs2: lat lon"), its
// auxiliary coordinates (coordinates), its ancillary variables (ancillary_variables), its cell
// measures (cell_measures, "area: areacella volume: volcello") and the terms of a parametric
// vertical axis (formula_terms, "a: hyam b: hybm p0: P0 ps: PS"). A file the writers save names
// only variables it holds: a name the file does not hold goes, and the attribute with it when
// no name is left; a cell measure may also be a variable of another file that the file's
// external_variables lists. The formula terms go together or not at all: without one of them the
// levels cannot be computed. A saved variable takes along its bounds and formula terms (cut as
// the save cuts their dimensions, by the writer) and its grid mapping and scalar coordinates
// (whole, TakenWhole). An axis as Ferret writes it names the variable of its cells' edges by
// edges, which goes, as any name does, where the file does not hold that variable.
#include "runtime/Types.h"
#include "runtime/VArray.h"

#include <netcdf.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

class IKelvad;
class NcOut;
class NcSource;

// The names of the variables a file being written holds, and those its global attribute
// external_variables lists as held in other files.
struct FileNames {
    std::set<std::string> held;
    std::set<std::string> external;
    bool holds(const std::string& name) const { return held.count(name) != 0; }
};

// Whether attribute name is one that names variables.
bool NamesVariables(const std::string& name);

// The text of attribute name with only the names the file holds (of cell_measures, also those
// it lists as external); "" when none is left. formula_terms is kept whole while the file holds
// every term, else "".
std::string KeepNamesHeld(const std::string& name, const std::string& text, const FileNames& names);

// The variables a formula_terms text names, in its order, each once.
std::vector<std::string> FormulaTermNames(const std::string& text);

// The blank-separated words of an attribute's text, as a coordinates attribute lists its names.
std::vector<std::string> AttributeWords(const std::string& text);

// The names the global attribute external_variables of ncid lists.
std::set<std::string> ExternalVariables(int ncid);

// The text of a text attribute of variable var of ncid (NC_CHAR, or a single NC_STRING);
// "" when there is none.
std::string TextAttribute(int ncid, int var, const std::string& name);

// A variable a saved file takes along whole: a grid mapping or a scalar coordinate.
struct WholeVariable {
    const NcSource* source = nullptr;
    int src = -1; // id in the source
    std::string name;
    nc_type type = NC_NAT; // in the file: the source's, or one a classic file holds
    int out = -1;          // id in the file, once defined
};

// The grid mappings (of "crs: x y" the mapping alone) and scalar coordinates that the variables
// `named` (a source and a variable id each) name, and those they name in turn, that the file
// does not hold yet; each is added to names.held. A mapping that lies over dimensions is taken from
// main alone, whose dimension ids the file keeps, and only when none of them is in cut (the
// dimensions the save cuts). A string, or a type no classic file can hold the values of, is
// left out.
std::vector<WholeVariable> TakenWhole(std::vector<std::pair<const NcSource*, int>> named,
                                      FileNames& names, const NcSource* main,
                                      const std::vector<int>& cut);
// Defines w in out (in define mode) over its own dimension ids, with its attributes naming
// only what the file holds.
void DefineWhole(NcOut& out, WholeVariable& w, const FileNames& names);
// The values of w, whole, into the file (in data mode).
void CopyWhole(NcOut& out, const WholeVariable& w);

// The bounds of the main dataset's time steps, from the variable its time variable names by
// bounds (or climatology) when that lies over the time dimension and one more: as the writers
// write the times of the steps (the file's own count, WrittenTimes), NaN where the stored bound
// is masked or names no time.
class TimeBounds {
public:
    // main: the main dataset's file, opened read-only.
    TimeBounds(IKelvad& nc, const NcSource& main);

    bool present() const { return var_ >= 0; }
    // The variable's id in the main dataset, and its number of bounds per step.
    int var() const { return var_; }
    std::size_t vertices() const { return vertices_; }

    // The bounds of count steps from step first (1-based) at step stride, step after step.
    std::vector<double> steps(Long first, Long count, Long stride) const;

private:
    IKelvad& nc_;
    const NcSource& main_;
    std::string name_;
    int var_ = -1;
    std::size_t vertices_ = 0;
};
