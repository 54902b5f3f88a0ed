/*
 * Filters the attributes by which a variable names other variables so that a written file names
 * only variables it holds, and gathers the grid mappings and scalar coordinates a save copies
 * whole. The attribute texts are read with TextAttribute, split by AttributeWords, and for keyed
 * attributes split further into key and name pairs. TakenWhole must run first, because it adds
 * each variable it takes to names.held. DefineWhole then defines each one while the file is in
 * define mode, and CopyWhole writes its values in data mode. TimeBounds reads the time bounds of
 * the main dataset and converts them through the dataset library.
 */
#include "viewer/export/NamedVariables.h"

#include "common/NetCDF.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/RuntimeError.h"
#include "viewer/export/AttributeCopier.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/StepTimes.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Blanks are the space and the characters tab through carriage return; runs of them collapse, so "
// lat  lon\n" gives {"lat", "lon"}. An empty or all-blank text gives no words.
std::vector<std::string> AttributeWords(const std::string& text) {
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

namespace {

// A lone ":" is not a key; it must have at least one character before the colon.
bool labelled(const std::string& word) {
    return word.size() > 1 && word.back() == ':';
}

// The "key: name" pairs of a text (cell_measures, formula_terms), a colon ending its key also
// where no blank follows it ("a:hyam").
std::vector<std::pair<std::string, std::string>> pairs(const std::string& text) {
    // Each word is split after every colon, with the colon kept on the key: "a:hyam" gives "a:"
    // and "hyam", and "a:b:c" gives "a:", "b:" and "c".
    std::vector<std::string> w;
    for (const std::string& word : AttributeWords(text)) {
        std::size_t from = 0;
        for (std::size_t colon = word.find(':'); colon != std::string::npos;
             colon = word.find(':', from)) {
            w.push_back(word.substr(from, colon + 1 - from));
            from = colon + 1;
        }
        if (from < word.size()) w.push_back(word.substr(from));
    }
    std::vector<std::pair<std::string, std::string>> out;
    // A key is paired only with a following word that is not itself a key. A key followed by
    // another key, and a name with no key before it, are both dropped.
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (!labelled(w[i]) || labelled(w[i + 1])) continue;
        out.emplace_back(w[i], w[i + 1]);
        // Skips the name just paired so that it cannot start the next pair.
        ++i;
    }
    return out;
}

// Cell measures, rebuilt of the pairs whose variable the file holds or lists as external.
std::string keepMeasures(const std::string& text, const FileNames& names) {
    std::string out;
    for (const auto& [key, name] : pairs(text))
        if (names.holds(name) || names.external.count(name) != 0)
            out += (out.empty() ? "" : " ") + key + " " + name;
    return out;
}

// Formula terms, whole while the file holds every term, else none.
std::string keepTerms(const std::string& text, const FileNames& names) {
    const std::vector<std::string> terms = FormulaTermNames(text);
    // No terms at all gives "", so the attribute is dropped.
    if (terms.empty()) return {};
    for (const std::string& name : terms)
        if (!names.holds(name)) return {};
    return text;
}

// The extended grid mapping, "crs: x y crs2: lat lon": a mapping is kept while the file holds
// it and one of its coordinates.
std::string keepMappings(const std::vector<std::string>& w, const std::set<std::string>& held) {
    std::string out;
    // Each group begins at a labelled word, since the caller checked the front word and i jumps to
    // the next label. Its following words are kept only where held, so "crs: x y crs2: lat lon"
    // with crs, x and lat held gives "crs: x".
    for (std::size_t i = 0; i < w.size();) {
        std::string coords;
        std::size_t k = i + 1;
        for (; k < w.size() && !labelled(w[k]); ++k)
            if (held.count(w[k]) != 0) coords += " " + w[k];
        if (held.count(w[i].substr(0, w[i].size() - 1)) != 0 && !coords.empty())
            out += (out.empty() ? "" : " ") + w[i] + coords;
        i = k;
    }
    return out;
}

} // namespace

bool NamesVariables(const std::string& name) {
    // Matches are exact and case-sensitive.
    for (const char* n : {"bounds", "climatology", "edges", "grid_mapping", "coordinates",
                          "ancillary_variables", "cell_measures", "formula_terms"})
        if (name == n) return true;
    return false;
}

std::string KeepNamesHeld(const std::string& name, const std::string& text,
                          const FileNames& names) {
    if (name == "cell_measures") return keepMeasures(text, names);
    if (name == "formula_terms") return keepTerms(text, names);
    // A plain grid_mapping such as "crs" and every other listed attribute fall through to the word
    // filter, which keeps held names in their order.
    const std::vector<std::string> w = AttributeWords(text);
    if (name == "grid_mapping" && !w.empty() && labelled(w.front()))
        return keepMappings(w, names.held);
    std::string out;
    for (const std::string& word : w)
        if (names.holds(word)) out += (out.empty() ? "" : " ") + word;
    return out;
}

std::vector<std::string> FormulaTermNames(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& pair : pairs(text))
        if (std::find(out.begin(), out.end(), pair.second) == out.end()) out.push_back(pair.second);
    return out;
}

std::set<std::string> ExternalVariables(int ncid) {
    const std::vector<std::string> w =
        AttributeWords(TextAttribute(ncid, NC_GLOBAL, "external_variables"));
    return {w.begin(), w.end()};
}

// Every failure here returns "" rather than throwing, so a missing attribute reads as empty.
// NC_CHAR text is cut at its first NUL, and only a single NC_STRING value is read.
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
    // The library allocated the string, and this releases it.
    nc_free_string(1, &value);
    return s;
}

namespace {

// The number of values of variable var of ncid.
std::size_t valueCount(int ncid, int var) {
    int nd = 0;
    int dims[NC_MAX_VAR_DIMS] = {};
    NcCheck(nc_inq_var(ncid, var, nullptr, nullptr, &nd, dims, nullptr), "nc_inq_var");
    // A scalar gives 1. Any dimension of length zero, such as a record dimension with no records,
    // gives 0.
    std::size_t n = 1;
    for (int k = 0; k < nd; ++k) {
        std::size_t len = 0;
        NcCheck(nc_inq_dimlen(ncid, dims[k], &len), "nc_inq_dimlen");
        n *= len;
    }
    return n;
}

// The variables that variable var of ncid names by grid_mapping (of "crs: x y" the mapping
// alone) and by coordinates, and whether by grid_mapping.
std::vector<std::pair<std::string, bool>> namedWhole(int ncid, int var) {
    std::vector<std::pair<std::string, bool>> out;
    const std::vector<std::string> mapping =
        AttributeWords(TextAttribute(ncid, var, "grid_mapping"));
    // In the extended form only the keys, without their colons, are returned, so "crs: x y" yields
    // ("crs", true). Plain words are returned as they stand.
    const bool extended = !mapping.empty() && labelled(mapping.front());
    for (const std::string& w : mapping)
        if (!extended || labelled(w))
            out.push_back({extended ? w.substr(0, w.size() - 1) : w, true});
    for (const std::string& w : AttributeWords(TextAttribute(ncid, var, "coordinates")))
        out.push_back({w, false});
    return out;
}

// The type a classic file holds a variable of type `type` (id var of ncid) in when it is copied
// whole: its own, a wider one for netCDF-4's unsigned types, an int for 64-bit integers that fit
// one (a grid mapping's 0), else a double; NC_NAT for strings and other types a classic file
// cannot hold.
nc_type wholeType(int ncid, int var, nc_type type) {
    switch (type) {
    case NC_BYTE:
    case NC_CHAR:
    case NC_SHORT:
    case NC_INT:
    case NC_FLOAT:
    case NC_DOUBLE:
        return type;
    // Every ubyte value fits a short and every ushort value fits an int, so these widen without
    // reading the values.
    case NC_UBYTE:
        return NC_SHORT;
    case NC_USHORT:
        return NC_INT;
    case NC_UINT:
    case NC_INT64:
    case NC_UINT64: {
        // The values are checked one by one. A NaN fails the range test and gives a double, and an
        // empty variable gives NC_INT. For example, an int64 holding 0 gives NC_INT, while one
        // holding 3e9 gives NC_DOUBLE.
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

} // namespace

std::vector<WholeVariable> TakenWhole(std::vector<std::pair<const NcSource*, int>> named,
                                      FileNames& names, const NcSource* main,
                                      const std::vector<int>& cut) {
    std::vector<WholeVariable> out;
    // An index is used because named grows inside the loop. Each variable taken is appended so
    // that its own grid_mapping and coordinates are followed in turn. Inserting it into held first
    // stops a name from being taken twice and ends cycles.
    for (std::size_t i = 0; i < named.size(); ++i) {
        const NcSource* source = named[i].first;
        const int id = source->id();
        for (const auto& [name, mapping] : namedWhole(id, named[i].second)) {
            int c = -1, nd = 0;
            int dims[NC_MAX_VAR_DIMS] = {};
            nc_type type = NC_NAT;
            if (names.holds(name) || nc_inq_varid(id, name.c_str(), &c) != NC_NOERR ||
                nc_inq_var(id, c, nullptr, &type, &nd, dims, nullptr) != NC_NOERR)
                continue;
            // Scalars are always whole. A variable over dimensions is whole only if it is a
            // mapping from main with no dimension in cut, so a coordinate over dimensions is never
            // taken here.
            bool whole = nd == 0 || (mapping && source == main);
            for (int k = 0; k < nd && whole; ++k)
                whole = std::find(cut.begin(), cut.end(), dims[k]) == cut.end();
            type = whole ? wholeType(id, c, type) : NC_NAT;
            if (type == NC_NAT) continue;
            names.held.insert(name);
            out.push_back({source, c, name, type});
            named.emplace_back(source, c);
        }
    }
    return out;
}

void DefineWhole(NcOut& out, WholeVariable& w, const FileNames& names) {
    int nd = 0;
    int dims[NC_MAX_VAR_DIMS] = {};
    NcCheck(nc_inq_var(w.source->id(), w.src, nullptr, nullptr, &nd, dims, nullptr),
            "nc_inq_var " + w.name);
    // The source's dimension ids are used as they are in out.
    w.out = out.DefVar(w.name, w.type, std::vector<int>(dims, dims + nd));
    AttCopyRules rules;
    rules.retype = w.type;
    rules.names = &names;
    CopyAttributes(*w.source, w.src, out, w.out, w.name, rules);
}

void CopyWhole(NcOut& out, const WholeVariable& w) {
    const int id = w.source->id();
    const int src = w.src, var = w.out;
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
    // When the type was changed to int, the source type's fill becomes the int fill, so values
    // that were never written stay marked. This matches the fill exemption in wholeType.
    if (w.type == NC_INT && type != NC_INT)
        for (double& v : values)
            if (v == NcTypeFill(type)) v = NC_FILL_INT;
    NcCheck(nc_put_var_double(out.id(), var, values.data()), "nc_put_var_double");
}

TimeBounds::TimeBounds(IKelvad& nc, const NcSource& main) : nc_(nc), main_(main) {
    const Long tv = nc.TimevId(1);
    const Long timeD = nc.TimedId(1);
    // tv is 1-based, so tv - 1 is the netCDF variable id. Without a time variable, a time
    // dimension or any step, var_ stays -1 and present() is false.
    if (tv < 1 || timeD < 0 || nc.nTime(1) < 1) return;
    const int id = main.id();
    // bounds is tried before climatology, and the first that qualifies is used.
    for (const char* att : {"bounds", "climatology"}) {
        const std::string named = TextAttribute(id, static_cast<int>(tv - 1), att);
        int var = -1, nd = 0;
        int dims[NC_MAX_VAR_DIMS] = {};
        nc_type type = NC_NAT;
        if (named.empty() || nc_inq_varid(id, named.c_str(), &var) != NC_NOERR ||
            nc_inq_var(id, var, nullptr, &type, &nd, dims, nullptr) != NC_NOERR)
            continue;
        std::size_t vertices = 0;
        // It must be numeric, over time and one more dimension, in that order, with at least one
        // vertex.
        if (!NcNumericType(type) || nd != 2 || dims[0] != timeD ||
            nc_inq_dimlen(id, dims[1], &vertices) != NC_NOERR || vertices < 1)
            continue;
        name_ = named;
        var_ = var;
        vertices_ = vertices;
        return;
    }
}

std::vector<double> TimeBounds::steps(Long first, Long count, Long stride) const {
    // For example, first=3, count=2, stride=2 and vertices=2 read steps 3 and 5, giving four
    // values, step after step.
    if (var_ < 0 || count < 1) return {};
    const std::size_t n = static_cast<std::size_t>(count) * vertices_;
    VArray<double> values(1, static_cast<Long>(n));
    const std::size_t start[2] = {static_cast<std::size_t>(first - 1), 0};
    const std::size_t counts[2] = {static_cast<std::size_t>(count), vertices_};
    const std::ptrdiff_t strides[2] = {stride, 1};
    NcCheck(nc_get_vars_double(main_.id(), var_, start, counts, strides, values.data()),
            "nc_get_vars_double " + name_);
    const MaskedValues marks(main_.id(), var_);
    for (double& v : values)
        if (marks.masked(v) || !std::isfinite(v)) v = std::numeric_limits<double>::quiet_NaN();
    // In the units the dataset library counts the axis in, from the base date it counts from.
    if (nc_.ToFileTime(values, 1) != 1) throw RuntimeError(err::InvalidCall, nc_.ErrorMessage());
    return std::vector<double>(values.begin(), values.end());
}
