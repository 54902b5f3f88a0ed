/*
 * Reads the header of an open netCDF file into a TargetHeader, dimensions first, then variables.
 * For each dimension it takes the name and length, plus the cut recorded in the global attribute
 * that bears the dimension's name. For each variable it takes the type, the dimension ids and the
 * text attributes an append consults. Both vectors are filled in id order from 0, so an index into
 * them is the netCDF id.
 */
#include "viewer/export/AppendTarget.h"

#include "common/NetCDF.h"
#include "common/Strings.h"
#include "runtime/Convert.h"
#include "viewer/export/NamedVariables.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/StepTimes.h"

// Linear search over the variables. The first match's index is its netCDF variable id, because
// ReadTargetHeader pushes the variables in id order.
int TargetHeader::varNamed(const std::string& name) const {
    for (std::size_t v = 0; v < vars.size(); ++v)
        if (vars[v].name == name) return static_cast<int>(v);
    return -1;
}

TargetHeader ReadTargetHeader(int id) {
    TargetHeader h;
    int nd = 0, nv = 0;
    NcCheck(nc_inq(id, &nd, &nv, nullptr, &h.recordDim), "nc_inq");
    for (int d = 0; d < nd; ++d) {
        std::size_t len = 0;
        TargetDim t;
        NcCheck(NcDimName(id, d, t.name, len), "nc_inq_dim");
        t.length = static_cast<Long>(len);
        // The cut is the text's first four words: length, first index, count, step. For example,
        // "180 10 20 2" records a length of 180, a start of 10, a count of 20 and a step of 2.
        const std::string cut = TextAttribute(id, NC_GLOBAL, t.name);
        if (!cut.empty()) {
            // The attribute's length in characters is kept beside its parsed numbers.
            NcCheck(nc_inq_attlen(id, NC_GLOBAL, t.name.c_str(), &t.recorded.stored),
                    "nc_inq_attlen");
            t.recorded.length = CLng(GetWord(cut, 1));
            t.recorded.start = CLng(GetWord(cut, 2));
            t.recorded.count = CLng(GetWord(cut, 3));
            t.recorded.step = CLng(GetWord(cut, 4));
            // A count and a step of 0 (a missing number reads as 0) record no cut.
            t.recorded.present = t.recorded.count != 0 || t.recorded.step != 0;
        }
        h.dims.push_back(t);
    }
    for (int v = 0; v < nv; ++v) {
        int n = 0;
        // Sized for the largest rank netCDF allows; only the first n ids are kept.
        int dims[NC_MAX_VAR_DIMS] = {};
        TargetVar t;
        NcCheck(NcVarName(id, v, t.name), "nc_inq_var");
        NcCheck(nc_inq_var(id, v, nullptr, &t.type, &n, dims, nullptr), "nc_inq_var");
        t.dims.assign(dims, dims + n);
        t.units = TextAttribute(id, v, "units");
        t.calendar = TextAttribute(id, v, "calendar");
        t.bounds = TextAttribute(id, v, "bounds");
        t.climatology = TextAttribute(id, v, "climatology");
        t.formulaTerms = TextAttribute(id, v, "formula_terms");
        t.fill = FillOf(id, v);
        h.vars.push_back(t);
    }
    return h;
}
