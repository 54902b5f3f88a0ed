#pragma once
// Benchmark fields of familiar shapes, written with netCDF-C: coordinate variables for every
// dimension and one field, written one outer step at a time.
#include <netcdf.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline bool check(int status, const char* what) {
    if (status == NC_NOERR) return true;
    std::fprintf(stderr, "%s: %s\n", what, nc_strerror(status));
    return false;
}

// A dimension "station" makes a cell list: longitudes and latitudes over it, no coordinate
// variable of its own.
struct Shape {
    const char* name;
    const char* variable;
    nc_type type;
    std::vector<std::pair<const char*, std::size_t>> dims; // slowest first; lat, lon last
    nc_type coordType;
    double spacing;  // degrees between grid points or stations
    double stepDays; // days between time steps
};

// len values from first on, step apart.
inline std::vector<double> evenly(std::size_t len, double first, double step) {
    std::vector<double> values(len);
    for (std::size_t i = 0; i < len; ++i)
        values[i] = first + static_cast<double>(i) * step;
    return values;
}

// A source of the shape: coordinate variables for every dimension and the field. The time
// axis counts days on the standard calendar.
inline bool writeSource(const std::string& path, const Shape& s) {
    int ncid = -1;
    if (!check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create"))
        return false;
    std::vector<int> dims;
    std::vector<std::pair<int, std::vector<double>>> coords; // variable, values
    auto coordinate = [&](const char* name, int dim, nc_type type, const std::string& units,
                          std::vector<double> values) {
        int v = -1;
        nc_def_var(ncid, name, type, 1, &dim, &v);
        nc_put_att_text(ncid, v, "units", units.size(), units.c_str());
        coords.emplace_back(v, std::move(values));
        return v;
    };
    const double firstLat = -90 + 0.5 * s.spacing;
    for (const auto& [name, len] : s.dims) {
        const std::string dim = name;
        int d = -1;
        nc_def_dim(ncid, name, dim == "time" ? NC_UNLIMITED : len, &d);
        dims.push_back(d);
        if (dim == "time") {
            const int v =
                coordinate(name, d, NC_DOUBLE, "days since 2000-1-1", evenly(len, 0, s.stepDays));
            nc_put_att_text(ncid, v, "calendar", 8, "standard");
        } else if (dim == "station") {
            coordinate("lon", d, s.coordType, "degrees_east", evenly(len, -180, s.spacing));
            coordinate("lat", d, s.coordType, "degrees_north", evenly(len, firstLat, s.spacing));
        } else if (dim == "lat") {
            coordinate(name, d, s.coordType, "degrees_north", evenly(len, firstLat, s.spacing));
        } else if (dim == "lon") {
            coordinate(name, d, s.coordType, "degrees_east", evenly(len, -180, s.spacing));
        } else {
            coordinate(name, d, s.coordType, "m", evenly(len, 0, 10));
        }
    }
    int field = -1;
    nc_def_var(ncid, s.variable, s.type, static_cast<int>(dims.size()), dims.data(), &field);
    if (!check(nc_enddef(ncid), "enddef")) return false;
    for (const auto& [v, values] : coords) {
        const std::size_t start = 0, count = values.size();
        nc_put_vara_double(ncid, v, &start, &count, values.data());
    }
    // One outer step at a time.
    const std::size_t n = s.dims.size();
    std::size_t plane = 1;
    for (std::size_t k = 2; k < n; ++k)
        plane *= s.dims[k].second;
    plane *= s.dims[1].second;
    std::vector<float> values(plane);
    for (std::size_t outer = 0; outer < s.dims[0].second; ++outer) {
        for (std::size_t i = 0; i < plane; ++i)
            values[i] = static_cast<float>((i * 7 + outer * 13) % 4000) - 2000;
        std::vector<std::size_t> start(n, 0), count(n);
        for (std::size_t k = 0; k < n; ++k)
            count[k] = s.dims[k].second;
        start[0] = outer;
        count[0] = 1;
        if (!check(nc_put_vara_float(ncid, field, start.data(), count.data(), values.data()),
                   "put"))
            return false;
    }
    return check(nc_close(ncid), "close");
}

// An etopo5-shaped relief: heights as shorts on a 5-minute grid, with double coordinates.
inline const Shape kEtopo5{"etopo5",  "elev",   NC_SHORT, {{"lat", 2160}, {"lon", 4320}},
                           NC_DOUBLE, 1.0 / 12, 0};

} // namespace bench
