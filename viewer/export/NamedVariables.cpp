#include "viewer/export/NamedVariables.h"

#include "common/NetCDF.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/RuntimeError.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/StepTimes.h"

#include <netcdf.h>

#include <cmath>
#include <limits>

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && blank(text[i]))
            ++i;
        const std::size_t from = i;
        while (i < text.size() && !blank(text[i]))
            ++i;
        if (i > from) out.emplace_back(text, from, i - from);
    }
    return out;
}

bool labelled(const std::string& word) {
    return word.size() > 1 && word.back() == ':';
}

// "key: name" pairs (cell_measures): the names, and the texts rebuilt of the pairs kept.
std::string keepPairs(const std::vector<std::string>& w,
                      const std::function<std::string(const std::string&)>& writtenAs) {
    std::string out;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (!labelled(w[i]) || labelled(w[i + 1])) continue;
        const std::string held = writtenAs(w[i + 1]);
        if (!held.empty()) out += (out.empty() ? "" : " ") + w[i] + " " + held;
        ++i;
    }
    return out;
}

// The extended grid mapping, "crs: x y crs2: lat lon": a mapping is kept while the file holds
// it and one of its coordinates.
std::string keepMappings(const std::vector<std::string>& w,
                         const std::function<std::string(const std::string&)>& writtenAs) {
    std::string out;
    for (std::size_t i = 0; i < w.size();) {
        const std::string mapping = w[i].substr(0, w[i].size() - 1);
        std::string coords;
        std::size_t k = i + 1;
        for (; k < w.size() && !labelled(w[k]); ++k) {
            const std::string held = writtenAs(w[k]);
            if (!held.empty()) coords += " " + held;
        }
        const std::string held = writtenAs(mapping);
        if (!held.empty() && !coords.empty()) out += (out.empty() ? "" : " ") + held + ":" + coords;
        i = k;
    }
    return out;
}

} // namespace

bool NamesVariables(const std::string& name) {
    for (const char* n : {"bounds", "climatology", "grid_mapping", "coordinates",
                          "ancillary_variables", "cell_measures"})
        if (name == n) return true;
    return false;
}

std::vector<NamedVariable> NamedWhole(int ncid, int var) {
    std::vector<NamedVariable> out;
    const std::vector<std::string> mapping = words(TextAttribute(ncid, var, "grid_mapping"));
    const bool extended = !mapping.empty() && labelled(mapping.front());
    for (const std::string& w : mapping)
        if (!extended || labelled(w))
            out.push_back({extended ? w.substr(0, w.size() - 1) : w, true});
    for (const std::string& w : words(TextAttribute(ncid, var, "coordinates")))
        out.push_back({w, false});
    return out;
}

std::string KeepNamesHeld(const std::string& name, const std::string& text,
                          const std::function<std::string(const std::string&)>& writtenAs) {
    const std::vector<std::string> w = words(text);
    if (name == "cell_measures") return keepPairs(w, writtenAs);
    if (name == "grid_mapping" && !w.empty() && labelled(w.front()))
        return keepMappings(w, writtenAs);
    std::string out;
    for (const std::string& word : w) {
        const std::string held = writtenAs(word);
        if (!held.empty()) out += (out.empty() ? "" : " ") + held;
    }
    return out;
}

std::string TextAttribute(int ncid, int var, const std::string& name) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    if (nc_inq_att(ncid, var, name.c_str(), &type, &len) != NC_NOERR) return {};
    if (type == NC_CHAR) {
        std::string s(len, '\0');
        if (nc_get_att_text(ncid, var, name.c_str(), s.data()) != NC_NOERR) return {};
        return s.substr(0, s.find('\0'));
    }
    if (type != NC_STRING || len != 1) return {};
    char* value = nullptr;
    if (nc_get_att_string(ncid, var, name.c_str(), &value) != NC_NOERR) return {};
    std::string s = value ? value : "";
    nc_free_string(1, &value);
    return s;
}

namespace {

// The number of values of variable var of ncid.
std::size_t valueCount(int ncid, int var) {
    int nd = 0;
    int dims[NC_MAX_VAR_DIMS] = {};
    NcCheck(nc_inq_var(ncid, var, nullptr, nullptr, &nd, dims, nullptr), "nc_inq_var");
    std::size_t n = 1;
    for (int k = 0; k < nd; ++k) {
        std::size_t len = 0;
        NcCheck(nc_inq_dimlen(ncid, dims[k], &len), "nc_inq_dimlen");
        n *= len;
    }
    return n;
}

} // namespace

nc_type WholeType(int ncid, int var, nc_type type) {
    switch (type) {
    case NC_BYTE:
    case NC_CHAR:
    case NC_SHORT:
    case NC_INT:
    case NC_FLOAT:
    case NC_DOUBLE:
        return type;
    case NC_UBYTE:
        return NC_SHORT;
    case NC_USHORT:
        return NC_INT;
    case NC_UINT:
    case NC_INT64:
    case NC_UINT64: {
        std::vector<double> values(valueCount(ncid, var));
        if (!values.empty() && nc_get_var_double(ncid, var, values.data()) != NC_NOERR)
            return NC_NAT;
        // A value never written (the type's fill) is held as the int's.
        for (const double v : values)
            if ((!(std::fabs(v) <= 2147483647.0) || v != std::floor(v)) && v != NcTypeFill(type))
                return NC_DOUBLE;
        return NC_INT;
    }
    default:
        return NC_NAT;
    }
}

void CopyWhole(const NcSource& source, int src, NcOut& out, int var) {
    const int id = source.id();
    const std::size_t n = valueCount(id, src);
    if (n == 0) return;
    nc_type type = NC_NAT;
    NcCheck(nc_inq_vartype(id, src, &type), "nc_inq_vartype");
    if (type == NC_CHAR) {
        std::string text(n, '\0');
        NcCheck(nc_get_var_text(id, src, text.data()), "nc_get_var_text");
        NcCheck(nc_put_var_text(out.id(), var, text.data()), "nc_put_var_text");
        return;
    }
    std::vector<double> values(n);
    NcCheck(nc_get_var_double(id, src, values.data()), "nc_get_var_double");
    nc_type held = NC_NAT;
    NcCheck(nc_inq_vartype(out.id(), var, &held), "nc_inq_vartype");
    if (held == NC_INT && type != NC_INT)
        for (double& v : values)
            if (v == NcTypeFill(type)) v = NC_FILL_INT;
    NcCheck(nc_put_var_double(out.id(), var, values.data()), "nc_put_var_double");
}

TimeBounds::TimeBounds(IKelvad& nc, const NcSource& main) : nc_(nc), main_(main) {
    const Long tv = nc.TimevId(1);
    const Long timeD = nc.TimedId(1);
    if (tv < 1 || timeD < 0 || nc.nTime(1) < 1) return;
    const int id = main.id();
    for (const char* att : {"bounds", "climatology"}) {
        const std::string named = TextAttribute(id, static_cast<int>(tv - 1), att);
        int var = -1, nd = 0;
        int dims[NC_MAX_VAR_DIMS] = {};
        nc_type type = NC_NAT;
        if (named.empty() || nc_inq_varid(id, named.c_str(), &var) != NC_NOERR ||
            nc_inq_var(id, var, nullptr, &type, &nd, dims, nullptr) != NC_NOERR)
            continue;
        std::size_t vertices = 0;
        const bool numeric = type != NC_CHAR && type != NC_STRING && type <= NC_UINT64;
        if (!numeric || nd != 2 || dims[0] != timeD ||
            nc_inq_dimlen(id, dims[1], &vertices) != NC_NOERR || vertices < 1)
            continue;
        attribute_ = att;
        name_ = named;
        var_ = var;
        vertices_ = vertices;
        return;
    }
}

std::vector<double> TimeBounds::steps(Long first, Long count, Long stride) const {
    if (var_ < 0 || count < 1) return {};
    const std::size_t n = static_cast<std::size_t>(count) * vertices_;
    std::vector<double> values(n);
    const std::size_t start[2] = {static_cast<std::size_t>(first - 1), 0};
    const std::size_t counts[2] = {static_cast<std::size_t>(count), vertices_};
    const std::ptrdiff_t strides[2] = {stride, 1};
    NcCheck(nc_get_vars_double(main_.id(), var_, start, counts, strides, values.data()),
            "nc_get_vars_double " + name_);
    const MaskedValues marks(main_.id(), var_);
    VArray<double> counted(1, static_cast<Long>(n));
    for (std::size_t k = 0; k < n; ++k)
        counted.data()[k] = marks.masked(values[k]) || !std::isfinite(values[k])
                                ? std::numeric_limits<double>::quiet_NaN()
                                : values[k];
    // In the units the dataset library counts the axis in, from the base date it counts from.
    if (nc_.ToFileTime(counted, 1) != 1) throw RuntimeError(err::InvalidCall, nc_.ErrorMessage());
    for (std::size_t k = 0; k < n; ++k)
        values[k] = counted.data()[k];
    return values;
}
