#pragma once
// What an append needs of the header of the file it appends to: its dimensions, each with the
// cut of the source it records (a subset file's global attribute of the dimension's name:
// the source's length, the first index, the count and the step), and its variables.
#include "runtime/Types.h"

#include <netcdf.h>

#include <cstddef>
#include <string>
#include <vector>

// The cut a subset file records for one of its dimensions.
struct Recorded {
    bool present = false; // the file records a cut of the dimension
    Long length = 0, start = 0, count = 0, step = 0;
    std::size_t stored = 0; // the characters of its text in the file's header
};

struct TargetDim {
    std::string name;
    Long length = 0;
    Recorded recorded;
};

struct TargetVar {
    std::string name;
    nc_type type = NC_NAT;
    std::vector<int> dims;
    std::string units, calendar;
    std::string bounds, climatology; // the variables its attributes name as its bounds
    std::string formulaTerms;
    double fill = 0; // the value that marks a missing value (FillOf)
};

struct TargetHeader {
    std::vector<TargetDim> dims;
    std::vector<TargetVar> vars;
    int recordDim = -1; // the unlimited dimension, -1 when there is none

    // The variable of that name (its id); -1 when the file has none.
    int varNamed(const std::string& name) const;
};

// The header of the open file ncid. Throws NcFailure.
TargetHeader ReadTargetHeader(int ncid);
