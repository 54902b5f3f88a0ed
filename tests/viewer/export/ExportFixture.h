#pragma once
// What the subset tests share: datasets loaded by the loader, the picks set by name, the
// order window's subset rows typed into the default export host, and the written files read
// back with netCDF-C itself.
#include "tests/viewer/OrderWinFixture.h"

#include "runtime/Text.h"
#include "viewer/export/AppendNc.h"
#include "viewer/export/CreateNc.h"
#include "viewer/export/ExportHost.h"
#include "viewer/export/SubsetDescription.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// grid.nc: 5 six-hourly steps from 1990-01-01 06:00, 3 depths, 6 latitudes (stored as Double,
// with a Double fill value), 8 longitudes; temp (short, scaled, with a fill value, a valid range
// and a byte attribute) holds t * 1000 + z * 100 + y * 10 + x (0-based indices); sal (float,
// NaN fill) holds the same over 100 with NaN at every seventh value; mask(lat, lon) is an int.
// Global attributes of text, byte, double (two values) and int.
inline double GridValue(int t, int z, int y, int x) {
    return t * 1000 + z * 100 + y * 10 + x;
}

// The time axis's calendar, units and base-date attribute (time_origin) can be given.
inline std::string ExportGridFixture(const std::string& path, const std::string& calendar = "",
                                     const std::string& units = "hours since 1990-01-01 06:00:00",
                                     const std::string& origin = "") {
    NcBuilder nc(path);
    nc.unlimitedDim("time", 5);
    nc.dim("depth", 3);
    nc.dim("lat", 6);
    nc.dim("lon", 8);
    auto& time = nc.var("time", NC_DOUBLE, {"time"});
    time.att("units_per_step", NC_SHORT, 6); // a number, whatever its name: not the units text
    time.att("units", units);
    if (!calendar.empty()) time.att("calendar", calendar);
    if (!origin.empty()) time.att("time_origin", origin);
    time.values({0.0, 6.0, 12.0, 18.0, 24.0});
    nc.var("depth", NC_FLOAT, {"depth"})
        .att("units", "m")
        .att("positive", "down")
        .values({0.0, 10.0, 20.0});
    nc.var("lat", NC_DOUBLE, {"lat"})
        .att("units", "degrees_north")
        .att("_FillValue", 9.96921e36)
        .values({10.0, 11.0, 12.0, 13.0, 14.0, 15.0});
    nc.var("lon", NC_FLOAT, {"lon"})
        .att("units", "degrees_east")
        .values({100.0, 101.0, 102.0, 103.0, 104.0, 105.0, 106.0, 107.0});
    std::vector<double> temp, sal;
    for (int t = 0; t < 5; ++t)
        for (int z = 0; z < 3; ++z)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x) {
                    temp.push_back(GridValue(t, z, y, x));
                    sal.push_back(sal.size() % 7 == 3 ? std::nan("") : GridValue(t, z, y, x) / 100);
                }
    nc.var("temp", NC_SHORT, {"time", "depth", "lat", "lon"})
        .att("long_name", "sea water temperature")
        .att("scale_factor", 0.01f)
        .att("add_offset", 20.0)
        .att("_FillValue", NC_SHORT, -32767)
        .att("valid_range", NC_SHORT, {-2000, 5000})
        .att("flag", NC_BYTE, {1, -2})
        .values(temp);
    nc.var("sal", NC_FLOAT, {"time", "depth", "lat", "lon"})
        .att("units", "psu")
        .att("_FillValue", std::nanf(""))
        .values(sal);
    nc.var("mask", NC_INT, {"lat", "lon"}).values(std::vector<double>(48, 1.0));
    nc.globalAtt("title", "export grid");
    nc.globalAtt("version", NC_BYTE, 3);
    nc.globalAtt("weights", {0.5, 0.25});
    nc.globalAtt("count", 7);
    return nc.write();
}

// The grid fixture rewritten under the dataset object that has it open: temp and the coordinates
// read as before, while sal, now over the depths alone, fails any read of the window asked of the
// old sal.
inline void GridWithoutSal(const std::string& path) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", 5);
    nc.dim("depth", 3);
    nc.dim("lat", 6);
    nc.dim("lon", 8);
    nc.var("time", NC_DOUBLE, {"time"}).values({0.0, 6.0, 12.0, 18.0, 24.0});
    nc.var("depth", NC_FLOAT, {"depth"}).values({0.0, 10.0, 20.0});
    nc.var("lat", NC_DOUBLE, {"lat"}).values({10.0, 11.0, 12.0, 13.0, 14.0, 15.0});
    nc.var("lon", NC_FLOAT, {"lon"})
        .values({100.0, 101.0, 102.0, 103.0, 104.0, 105.0, 106.0, 107.0});
    nc.var("temp", NC_SHORT, {"time", "depth", "lat", "lon"}).values(std::vector<double>(720, 1.0));
    nc.var("sal", NC_FLOAT, {"depth"}).values(std::vector<double>(3, 1.0));
    nc.write();
}

// The second file: u (Double, with a valid_max) and temp over the grid fixture's dimensions,
// declared in another order there; lonLength other than 8 gives it a longitude the main
// dataset lacks.
inline std::string SecondFile(const std::string& path, std::size_t lonLength = 8) {
    NcBuilder nc(path);
    nc.dim("lon", lonLength);
    nc.dim("lat", 6);
    nc.dim("depth", 3);
    nc.unlimitedDim("time", 5);
    const std::size_t n = 5 * 3 * 6 * lonLength;
    std::vector<double> u(n);
    for (std::size_t i = 0; i < n; ++i)
        u[i] = static_cast<double>(i) / 4;
    nc.var("u", NC_DOUBLE, {"time", "depth", "lat", "lon"})
        .att("units", "m/s")
        .att("valid_max", 60.0)
        .values(u);
    nc.var("temp", NC_FLOAT, {"time", "depth", "lat", "lon"}).values(std::vector<double>(n, 1));
    return nc.write();
}

// The places a timed source (TimedSource) lies over.
enum class SourcePlaces { Grid, Stations };

// A source over the times given (in units and the calendar, of the type given, with _FillValue
// -999 on time when filled): a regular grid of 2 latitudes and 3 longitudes, or a cell list of 3
// stations; temp and u over the time and the places.
inline std::string TimedSource(const std::string& path, SourcePlaces kind, const std::string& units,
                               const std::vector<double>& times, bool filled = true,
                               const std::string& calendar = "", nc_type timeType = NC_DOUBLE) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", times.size());
    auto& time = nc.var("time", timeType, {"time"});
    time.att("units", units);
    if (!calendar.empty()) time.att("calendar", calendar);
    if (filled) time.att("_FillValue", -999.0);
    time.values(times);
    std::vector<std::string> places;
    std::size_t n = 3;
    if (kind == SourcePlaces::Grid) {
        nc.dim("lat", 2);
        nc.dim("lon", 3);
        nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({30.0, 31.0});
        nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({-40.0, -39.0, -38.0});
        places = {"time", "lat", "lon"};
        n = 6;
    } else {
        nc.dim("station", 3);
        nc.var("lon", NC_FLOAT, {"station"}).att("units", "degrees_east").values({-40, -39, -38});
        nc.var("lat", NC_FLOAT, {"station"}).att("units", "degrees_north").values({30, 31, 32});
        places = {"time", "station"};
    }
    std::vector<double> temp, u;
    for (std::size_t i = 0; i < n * times.size(); ++i) {
        temp.push_back(10 + static_cast<double>(i));
        u.push_back(-0.5 * static_cast<double>(i));
    }
    nc.var("temp", NC_FLOAT, places).values(temp);
    nc.var("u", NC_FLOAT, places).values(u);
    return nc.write();
}

// A netCDF file read back through the library itself.
class NcRead {
public:
    explicit NcRead(const std::string& path) { ok_ = nc_open(path.c_str(), NC_NOWRITE, &id_) == 0; }
    ~NcRead() {
        if (ok_) nc_close(id_);
    }
    NcRead(const NcRead&) = delete;
    NcRead& operator=(const NcRead&) = delete;

    bool ok() const { return ok_; }
    int id() const { return id_; }
    int format() const {
        int f = -1;
        nc_inq_format(id_, &f);
        return f;
    }

    // Dimension names in id order, and lengths ("time*" for the unlimited one).
    std::vector<std::string> dims() const {
        int n = 0, unlimited = -1;
        nc_inq_ndims(id_, &n);
        nc_inq_unlimdim(id_, &unlimited);
        std::vector<std::string> out;
        for (int d = 0; d < n; ++d) {
            char name[NC_MAX_NAME + 1] = {};
            std::size_t len = 0;
            nc_inq_dim(id_, d, name, &len);
            out.push_back(std::string(name) + (d == unlimited ? "*" : "") + "=" +
                          std::to_string(len));
        }
        return out;
    }
    // "name(type:dim,dim)" for every variable in id order.
    std::vector<std::string> vars() const {
        int n = 0;
        nc_inq_nvars(id_, &n);
        std::vector<std::string> out;
        for (int v = 0; v < n; ++v) {
            char name[NC_MAX_NAME + 1] = {};
            nc_type type = NC_NAT;
            nc_inq_var(id_, v, name, &type, nullptr, nullptr, nullptr);
            std::string s = std::string(name) + "(" + std::to_string(type) + ":";
            const std::vector<std::string> dims = dimsOf(name);
            for (std::size_t d = 0; d < dims.size(); ++d)
                s += (d ? "," : "") + dims[d];
            out.push_back(s + ")");
        }
        return out;
    }
    int var(const std::string& name) const {
        int v = -2;
        if (nc_inq_varid(id_, name.c_str(), &v) != NC_NOERR) return -2;
        return v;
    }
    // The names of a variable's dimensions, slowest first; empty for a scalar or a variable the
    // file does not hold.
    std::vector<std::string> dimsOf(const std::string& name) const {
        const int v = var(name);
        int nd = 0;
        if (v < 0 || nc_inq_varndims(id_, v, &nd) != NC_NOERR) return {};
        std::vector<int> ids(static_cast<std::size_t>(nd));
        nc_inq_vardimid(id_, v, ids.data());
        std::vector<std::string> out;
        for (int d : ids) {
            char dn[NC_MAX_NAME + 1] = {};
            nc_inq_dimname(id_, d, dn);
            out.emplace_back(dn);
        }
        return out;
    }
    // Attribute names of a variable ("" for the global ones) in order.
    std::vector<std::string> attNames(const std::string& owner) const {
        const int v = owner.empty() ? NC_GLOBAL : var(owner);
        int n = 0;
        if (v == NC_GLOBAL)
            nc_inq_natts(id_, &n);
        else
            nc_inq_varnatts(id_, v, &n);
        std::vector<std::string> out;
        for (int a = 0; a < n; ++a) {
            char name[NC_MAX_NAME + 1] = {};
            nc_inq_attname(id_, v, a, name);
            out.push_back(name);
        }
        return out;
    }
    nc_type attType(const std::string& owner, const std::string& name) const {
        nc_type t = NC_NAT;
        nc_inq_atttype(id_, owner.empty() ? NC_GLOBAL : var(owner), name.c_str(), &t);
        return t;
    }
    std::string attText(const std::string& owner, const std::string& name) const {
        const int v = owner.empty() ? NC_GLOBAL : var(owner);
        std::size_t len = 0;
        if (nc_inq_attlen(id_, v, name.c_str(), &len) != NC_NOERR) return "(none)";
        std::string s(len, '\0');
        nc_get_att_text(id_, v, name.c_str(), s.data());
        return s;
    }
    std::vector<double> attValues(const std::string& owner, const std::string& name) const {
        const int v = owner.empty() ? NC_GLOBAL : var(owner);
        std::size_t len = 0;
        if (nc_inq_attlen(id_, v, name.c_str(), &len) != NC_NOERR) return {};
        std::vector<double> out(len);
        nc_get_att_double(id_, v, name.c_str(), out.data());
        return out;
    }
    // The whole variable, or a strided part of it (0-based starts), as Doubles.
    std::vector<double> values(const std::string& name, std::vector<std::size_t> start = {},
                               std::vector<std::size_t> count = {},
                               std::vector<std::ptrdiff_t> stride = {}) const {
        const int v = var(name);
        int nd = 0;
        nc_inq_varndims(id_, v, &nd);
        int dims[NC_MAX_VAR_DIMS] = {};
        nc_inq_vardimid(id_, v, dims);
        if (start.empty()) {
            start.assign(static_cast<std::size_t>(nd), 0);
            for (int d = 0; d < nd; ++d) {
                std::size_t len = 0;
                nc_inq_dimlen(id_, dims[d], &len);
                count.push_back(len);
            }
            stride.assign(static_cast<std::size_t>(nd), 1);
        }
        std::size_t n = 1;
        for (std::size_t c : count)
            n *= c;
        std::vector<double> out(n);
        if (n > 0)
            nc_get_vars_double(id_, v, start.data(), count.data(), stride.data(), out.data());
        return out;
    }

private:
    int id_ = -1;
    bool ok_ = false;
};

// One dimension's cut, 0-based as netCDF-C reads it.
struct DimCut {
    std::size_t start = 0, count = 0;
    std::ptrdiff_t stride = 1;
};
// The cut of a subset row (1-based first and last, step).
inline DimCut RowCut(Long first, Long last, Long step) {
    return {static_cast<std::size_t>(first - 1),
            static_cast<std::size_t>((last - first) / step + 1), static_cast<std::ptrdiff_t>(step)};
}
// The values of a variable of the file over the cuts of its dimensions, in their order.
inline std::vector<double> CutValues(const NcRead& r, const std::string& name,
                                     const std::vector<DimCut>& cuts) {
    std::vector<std::size_t> start, count;
    std::vector<std::ptrdiff_t> stride;
    for (const DimCut& c : cuts) {
        start.push_back(c.start);
        count.push_back(c.count);
        stride.push_back(c.stride);
    }
    return r.values(name, start, count, stride); // no cuts: the whole variable
}

// A variable's attributes in their order as "name(type)=value".
inline std::vector<std::string> AttributesOf(const NcRead& r, const std::string& var) {
    std::vector<std::string> out;
    for (const std::string& a : r.attNames(var)) {
        const nc_type t = r.attType(var, a);
        out.push_back(
            a + "(" + std::to_string(t) + ")=" +
            (t == NC_CHAR ? r.attText(var, a) : testing::PrintToString(r.attValues(var, a))));
    }
    return out;
}

// Whether the file holds a variable as NcRead::vars describes it ("name(type:dim,dim)").
inline bool HoldsVar(const NcRead& r, const std::string& described) {
    const std::vector<std::string> vars = r.vars();
    return std::find(vars.begin(), vars.end(), described) != vars.end();
}

// Doubles compared as equal when both are NaN.
inline bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

// Runs check in a child process whose files cannot grow beyond limit bytes: true when the child
// ended normally and check returned true there.
template <class Check> bool InChildWithFileLimit(rlim_t limit, Check&& check) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// What a shell command prints, its errors with it, and whether it ended well.
struct CommandOutput {
    std::string text;
    bool ok = false;
};
inline CommandOutput RunCommand(const std::string& command) {
    CommandOutput out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return {"error: popen", false};
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr)
        out.text += buffer;
    out.ok = ::pclose(p) == 0;
    return out;
}

// The dates of the time axes of files as python-netCDF4 and cftime decode them (decode_times.py),
// one list per file, in one run of the reader: per record its date in ISO form, "--" when masked;
// a single "error: ..." when the reader cannot decode the axis.
// With bounds, the dates of the variable the time variable names as its bounds (or climatology),
// decoded in the time variable's units and calendar: per record its dates separated by blanks.
inline std::vector<std::vector<std::string>> DecodedTimesOf(const std::vector<std::string>& paths,
                                                            bool bounds = false) {
    std::string command = "/usr/bin/python3 '" PELORIN_DECODE_TIMES "'";
    if (bounds) command += " --bounds";
    for (const std::string& path : paths)
        command += " '" + path + "'";
    const CommandOutput run = RunCommand(command);
    std::vector<std::vector<std::string>> out;
    std::size_t from = 0;
    while (from < run.text.size()) {
        std::size_t end = run.text.find('\n', from);
        if (end == std::string::npos) end = run.text.size();
        std::string line = run.text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("== ", 0) == 0)
            out.emplace_back();
        else if (out.empty())
            out.push_back({line}); // the reader's own failure before any file
        else
            out.back().push_back(line);
    }
    if (!run.ok) out.push_back({"error: python3 failed"});
    out.resize(paths.size(), {"error: no answer"});
    return out;
}
inline std::vector<std::string> DecodedTimes(const std::string& path) {
    return DecodedTimesOf({path}).front();
}
inline std::vector<std::string> DecodedTimeBounds(const std::string& path) {
    return DecodedTimesOf({path}, true).front();
}

// The dates of a file's time variable as ncdump -t prints them: the texts between "time =" and
// ";" of its data, one per record.
inline std::vector<std::string> NcdumpTimes(const std::string& path) {
    const std::string text = RunCommand("ncdump -t -v time '" + path + "'").text;
    const std::size_t data = text.find("data:");
    const std::size_t at = text.find(" time =", data == std::string::npos ? 0 : data);
    if (data == std::string::npos || at == std::string::npos) return {"error: " + text};
    const std::size_t end = text.find(';', at);
    std::vector<std::string> out;
    std::string item;
    for (char c : text.substr(at + 7, end - at - 7)) {
        if (c == ',') {
            out.push_back(item);
            item.clear();
        } else if (c != ' ' && c != '\n' && c != '\t' && c != '"') {
            item += c;
        }
    }
    out.push_back(item);
    return out;
}

// The text of attribute name of variable v (NC_CHAR, or an NC_STRING attribute's strings joined by
// blanks); false when the variable has no such attribute.
inline bool AttributeText(int id, int v, const char* name, std::string& text) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    if (nc_inq_att(id, v, name, &type, &len) != NC_NOERR) return false;
    text.clear();
    if (type == NC_CHAR) {
        text.assign(len, '\0');
        nc_get_att_text(id, v, name, text.data());
    } else if (type == NC_STRING) {
        std::vector<char*> strings(len);
        nc_get_att_string(id, v, name, strings.data());
        for (char* s : strings)
            text += std::string(text.empty() ? "" : " ") + (s ? s : "");
        nc_free_string(len, strings.data());
    } else {
        text = "(not text)";
    }
    return true;
}

// The blank-separated words of a text, a colon closing a word of its own ("crs:lat" is "crs:"
// and "lat").
inline std::vector<std::string> AttributeWords(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
            if (c == ':') {
                out.push_back(word);
                word.clear();
            }
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// What a netCDF file's variables name that the file does not hold, one text per fault naming the
// file, the variable and the attribute: bounds and climatology (one variable, over the
// coordinate's dimensions and one more), grid_mapping (a mapping variable, or the form
// "crs: x y crs2: lat lon" of mapping variables and the coordinates each maps), coordinates and
// ancillary_variables (variables separated by blanks), cell_measures ("area: cell_area" pairs,
// whose names after the colons are variables, or lie in another file when the global
// external_variables lists them), formula_terms ("a: hyam b: hybm" pairs, the names after the
// colons variables, "a:hyam" read as "a: hyam"). Empty when every name is held.
inline std::vector<std::string> NamedVariablesMissing(const std::string& path) {
    int id = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return {path + ": cannot be opened"};
    const auto varId = [&](const std::string& name) {
        int v = -1;
        return nc_inq_varid(id, name.c_str(), &v) == NC_NOERR ? v : -1;
    };
    // Names are read into room for far more than NC_MAX_NAME: a netCDF-4 file written through
    // HDF5 may hold longer ones, which netCDF-C copies whole.
    std::vector<char> room(1 << 16);
    const auto nameOf = [&](int v, bool dimension) {
        std::fill(room.begin(), room.end(), '\0');
        if (dimension)
            nc_inq_dimname(id, v, room.data());
        else
            nc_inq_varname(id, v, room.data());
        return std::string(room.data());
    };
    const auto dimsOf = [&](int v) {
        int nd = 0;
        nc_inq_varndims(id, v, &nd);
        std::vector<int> dims(static_cast<std::size_t>(nd));
        nc_inq_vardimid(id, v, dims.data());
        std::vector<std::string> out;
        for (int d : dims)
            out.push_back(nameOf(d, true));
        return out;
    };
    const auto joined = [](const std::vector<std::string>& names) {
        std::string s;
        for (const std::string& n : names)
            s += (s.empty() ? "" : ",") + n;
        return "(" + s + ")";
    };
    std::vector<std::string> faults;
    // The variables the file says lie in other files (blank-separated names).
    std::vector<std::string> external;
    if (std::string text; AttributeText(id, NC_GLOBAL, "external_variables", text))
        external = AttributeWords(text);
    const auto isExternal = [&](const std::string& name) {
        return std::find(external.begin(), external.end(), name) != external.end();
    };
    int nvars = 0;
    nc_inq_nvars(id, &nvars);
    for (int v = 0; v < nvars; ++v) {
        const std::string where = path + ": " + nameOf(v, false) + ":";
        const auto missing = [&](const std::string& att, const std::string& name) {
            faults.push_back(where + att + " names " + name + ", which the file does not hold");
        };
        std::string text;
        for (const char* att : {"bounds", "climatology"}) {
            if (!AttributeText(id, v, att, text)) continue;
            const std::vector<std::string> words = AttributeWords(text);
            const std::string name = words.size() == 1 ? words[0] : "\"" + text + "\"";
            const int b = varId(name);
            if (b < 0) {
                missing(att, name);
                continue;
            }
            std::vector<std::string> want = dimsOf(v), got = dimsOf(b);
            if (got.size() != want.size() + 1 || !std::equal(want.begin(), want.end(), got.begin()))
                faults.push_back(where + att + " names " + name + " over " + joined(got) +
                                 ", not over " + joined(want) + " and one more dimension");
        }
        for (const char* att : {"edges", "grid_mapping", "coordinates", "ancillary_variables"}) {
            if (!AttributeText(id, v, att, text)) continue;
            for (std::string word : AttributeWords(text)) {
                if (word.back() == ':') word.pop_back();
                if (!word.empty() && varId(word) < 0) missing(att, word);
            }
        }
        if (AttributeText(id, v, "cell_measures", text))
            for (const std::string& word : AttributeWords(text))
                if (word.back() != ':' && varId(word) < 0 && !isExternal(word))
                    missing("cell_measures", word);
        if (AttributeText(id, v, "formula_terms", text))
            for (const std::string& word : AttributeWords(text))
                if (word.back() != ':' && varId(word) < 0) missing("formula_terms", word);
    }
    nc_close(id);
    return faults;
}

// Whether the file at path is a netCDF file the program wrote: a classic or netCDF-4 file
// carrying the global attribute "origin1" of every subset and cell-layout file.
inline bool WrittenByTheProgram(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    if (!in.read(magic, 4)) return false;
    const std::string head(magic, 4);
    if (head.rfind("CDF", 0) != 0 && head != "\x89HDF") return false;
    int id = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return false;
    const bool written = nc_inq_att(id, NC_GLOBAL, "origin1", nullptr, nullptr) == NC_NOERR;
    nc_close(id);
    return written;
}

class ExportFixture : public OrderWinFixture {
protected:
    // After the viewer's own tear-down, and before the temporary folder goes: every netCDF file
    // the test had the program write, wherever in the folder, names only variables it holds.
    void TearDown() override {
        OrderWinFixture::TearDown();
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator
                 it(dir.path(), std::filesystem::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || !WrittenByTheProgram(it->path())) continue;
            for (const std::string& fault : NamedVariablesMissing(it->path().string()))
                ADD_FAILURE() << fault;
        }
    }

    // The picks by name: "temp" from the main dataset, "2:temp" from the second file.
    static void pick(const std::vector<std::string>& names) {
        Data.PickCount = static_cast<Long>(names.size());
        Data.Picks.ReDim(1, Data.PickCount);
        for (Long i = 1; i <= Data.PickCount; ++i) {
            std::string name = names[static_cast<std::size_t>(i - 1)];
            Long slot = 1;
            if (name.rfind("2:", 0) == 0) {
                slot = 2;
                name = name.substr(2);
            }
            PickItem& p = Data.Picks(i);
            p.datasetIndex = slot;
            p.varNumber = Data.clsNC->variNum(name, slot);
            p.narray = Data.clsNC->variNarray(p.varNumber, slot);
        }
    }
    // Row d of the subset rows (1-based), as typed.
    static void row(Long d, const std::string& start, const std::string& end,
                    const std::string& step) {
        defaultExportHost().rows[static_cast<std::size_t>(d - 1)] = {start, end, step, ""};
    }
    static void row(Long d, Long start, Long end, Long step) {
        row(d, Str(start), Str(end), Str(step));
    }
    // Every row of the first pick over its whole dimension.
    static void wholeRows() {
        const PickItem& p = Data.Picks(1);
        for (Long d = 1; d <= p.narray && d <= 4; ++d) {
            const Long id = Data.clsNC->variArrayDimID(p.varNumber, d, p.datasetIndex);
            row(d, 1, Data.clsNC->dimeSize(id + 1, p.datasetIndex), 1);
        }
    }
    // The dataset library reads the file at path back with the main dataset's dates: record k
    // as step k, for the first n.
    static void expectSourceDates(const std::string& path, Long n) {
        std::unique_ptr<IKelvad> back(CreateKelvad());
        ASSERT_EQ(back->Initialize(path), 1) << back->ErrorMessage();
        for (Long k = 1; k <= n; ++k)
            EXPECT_EQ(back->DatePicked(k, 1), Data.clsNC->DatePicked(k, 1)) << k;
    }
    static std::string fileBytes(const std::string& path) { return readFile(path); }
    // The source loaded anew, as the user loads another file.
    void loadSource(const std::string& path) {
        ReleaseKelvad();
        ui.boxes.clear();
        load(path);
    }
    // The picks over the source's steps first to last (time the first dimension), every place.
    SubsetDescription describeSteps(const std::vector<std::string>& picks, Long first, Long last) {
        pick(picks);
        wholeRows();
        row(1, first, last, 1);
        SubsetDescription sd;
        EXPECT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        return sd;
    }
    // Those steps of the picks saved as the file at path, or appended to it.
    Long createSteps(const std::string& path, const std::vector<std::string>& picks, Long first,
                     Long last) {
        return CreateNc(path, describeSteps(picks, first, last));
    }
    Long appendSteps(const std::string& path, const std::vector<std::string>& picks, Long first,
                     Long last) {
        SubsetDescription sd = describeSteps(picks, first, last);
        return AppendNc(path, sd);
    }
    // The names in a folder, sorted; the settings' lock file, which stays once made, left out.
    static std::vector<std::string> folderNames(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() != ".lock") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};
