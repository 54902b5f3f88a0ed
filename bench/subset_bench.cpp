// Times the subset save against nccopy of the same window, and against nc_get_var_float of the
// same field, on fields of familiar shapes: an etopo5-shaped relief (2160 x 4320 shorts at 5
// minutes, with double coordinates), a levitus-shaped climatology (12 months x 24 depths x 180 x
// 360 floats), and long time series of a few places: 132 months and 100,000 hours on a 4 x 5
// grid, and 100,000 hours at 20 stations (a cell list, whose time layout is chosen on its whole
// axis). The window is the whole field with its coordinates, which nccopy can copy too. The save
// reads and writes slab by slab, so it is to take at most 1.5 times nccopy's time, and the memory
// it takes beyond what the program held before is bounded by the slab, not by the field. A
// timed field's save is also given per time step: the writers hold every step of the axis to
// the rule of the times a file can hold. Without nccopy on the PATH its figures say "not
// available" (Debian's netcdf-bin has it).
//
// The append case times a time-step append as a user makes one: a source of 132 months on a 145 x
// 145 grid over an unlimited time axis, its first 66 steps saved (untimed) and the other 66
// appended to that file, from the append's call to its return (the file saved before is restored
// between runs). It is run for a field of shorts packed as ncpdq packs them (float scale_factor,
// add_offset and a _FillValue no short holds) and for a field of plain floats, beside nccopy of
// the appended file and nc_get_var_float of the appended field. The bytes the append hands to
// write calls are given beside the file's size (from /proc/self/io where there is one): its copy
// of the file and the new records come to the file's size, anything beyond is netCDF writing back
// what the file held already.
//
// The cmip case saves a field laid out as CMIP writes its monthly ones: tas(time, lat, lon) of
// 1,980 months (1850-2014) on a 96 x 192 grid, floats with a _FillValue of 1e20, over the
// unlimited time axis (days since 1850-01-01 on the noleap calendar) with time_bnds, lat_bnds
// and lon_bnds over "bnds" and the scalar "height" its coordinates attribute names; some 146 MB,
// stored uncompressed like the other sources. Its save is timed whole beside nccopy of the file
// and nc_get_var_float of the field. Every save case also gives the bytes the save handed to
// write calls beside the saved file's size, and the bytes it had from read calls (the source's
// and any of the new file read back) beside the source's size, from /proc/self/io where there
// is one, and nccopy's written bytes beside its file's: a save that writes a part of its file
// more than once, or reads it back, shows there above 1.
//
// Two saves test how a file goes out: longhourly, 1.5 million hours of 2 x 3 floats (small
// records in a 48 MB file, larger than what a save holds whole), and reanalysis, 66 steps of 73 x
// 144 floats (large records in a 2.8 MB file). The appendlong case appends the second half of an
// hourly series of 2 x 3 floats onto its first, 8,000 onto 8,000 and 32,000 onto 32,000 steps,
// each beside the save of all its steps whole; the ratio of the two appends' times tells whether
// an append's cost grows with its steps alone. The appendgrow case appends steps 1,000-1,500,000
// of such a series onto its steps 1-999, where the cut the file records of its time dimension
// grows longer than the room its text had in the header. Every append case gives the save of
// all its steps beside it, the bytes it wrote and read and the memory it took. The memory a
// save takes is its peak resident size over what the process held before it (the peak set
// back first, where Linux allows).
// The largerecords case saves 62 and 63 records of 512 KiB, files either side of 32 MiB, and
// gives the time of a record in the one over that in the other.
//
// Two appends are given with their bytes and memory beside a save: appendnewvar appends a
// second variable onto the 100,000 hourly records of a file of the first (each record found
// among the source's steps by its time), beside the save of the first, with the bytes the append
// writes and those it reads, each against the appended file's size. It reads the file to copy
// it, the copy as netCDF opens it and the source's values; anything beyond is netCDF reading
// back what it held of the copy, which on a disk costs the append its time (the bytes are those
// of the read calls, the same for a folder in memory). appendyear appends a year of one-minute
// steps of 2 x 3 floats onto another, 525,600 onto 525,600, beside the save of both years
// whole, which the checks of its steps are to keep within about 1.5 times. appendfitted appends
// a new variable onto another tool's cut of a boundary-fitted grid (500 x 800 cells of 1,000 x
// 1,000, positions as doubles, then packed into shorts), which records no cut: the append holds
// the file's positions against the source's, and its time is given beside the save of the cut.
// Usage: subset_bench [folder] [repeats]
//        [etopo5|levitus|monthly|hourly|stations|cmip|longhourly|reanalysis|append|appendlong|
//         appendgrow|largerecords|appendnewvar|appendyear|appendfitted: only that one]
#include "bench/BenchFields.h"
#include "bench/BenchSupport.h"

#include "kelvadlib/IKelvad.h"
#include "runtime/Text.h"
#include "viewer/export/AppendNc.h"
#include "viewer/export/CreateNc.h"
#include "viewer/export/ExportHost.h"
#include "viewer/export/SubsetDescription.h"

#include <malloc.h>
#include <netcdf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::check;
using bench::evenly;
using bench::Shape;
using bench::writeSource;

bool haveNccopy() {
    return std::system("command -v nccopy >/dev/null 2>&1") == 0;
}

// The time of nc_get_var_float reading the field of path whole into a new buffer, from the
// file's open to its close, as the save reads it.
double readMs(const std::string& path, const char* name, std::size_t n, int repeats) {
    return bench::bestMs(repeats, [&] {
        int id = -1, v = -1;
        if (!check(nc_open(path.c_str(), NC_NOWRITE, &id), "open")) return;
        std::vector<float> values(n);
        if (nc_inq_varid(id, name, &v) == NC_NOERR)
            check(nc_get_var_float(id, v, values.data()), "read");
        nc_close(id);
    });
}

// The source's variables, comma-separated: nccopy's list of the whole window.
std::string variableList(const std::string& path) {
    int id = -1, n = 0;
    std::string list;
    if (!check(nc_open(path.c_str(), NC_NOWRITE, &id), "open")) return list;
    nc_inq_nvars(id, &n);
    for (int v = 0; v < n; ++v) {
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_varname(id, v, name);
        list.append(list.empty() ? "" : ",").append(name);
    }
    nc_close(id);
    return list;
}

// The files of a run go, and the dataset object with them, however the run ends.
struct Cleared {
    std::vector<std::string> files;
    ~Cleared() {
        Data.clsNC = nullptr;
        for (const std::string& f : files)
            std::filesystem::remove(f);
    }
};

// The order window's rows over s's dimensions whole, but the first from first to last.
void setRows(const Shape& s, std::size_t first, std::size_t last) {
    for (std::size_t d = 0; d < s.dims.size(); ++d) {
        const bool outer = d == 0;
        defaultExportHost().rows[d] = {Str(static_cast<Long>(outer ? first : 1)),
                                       Str(static_cast<Long>(outer ? last : s.dims[d].second)),
                                       Str(Long{1}), ""};
    }
}

// The bytes this process has handed to write calls (wchar), has had from read calls (rchar) and
// has dirtied for storage (write_bytes) so far, from /proc/self/io; -1 where it cannot be read.
struct IoCounts {
    double handed = -1, read = -1, stored = -1;
};

IoCounts ioCounts() {
    IoCounts c;
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (f == nullptr) return c;
    char key[64] = {};
    unsigned long long value = 0;
    while (std::fscanf(f, " %63[^:]: %llu", key, &value) == 2) {
        if (std::strcmp(key, "wchar") == 0) c.handed = static_cast<double>(value);
        if (std::strcmp(key, "rchar") == 0) c.read = static_cast<double>(value);
        if (std::strcmp(key, "write_bytes") == 0) c.stored = static_cast<double>(value);
    }
    std::fclose(f);
    return c;
}

// A run's time and the bytes it moved; over several runs, the least of each.
struct Measured {
    double ms = 1e30;
    IoCounts io{1e30, 1e30, 1e30};
    void keep(const Measured& m) {
        ms = std::min(ms, m.ms);
        io.handed = std::min(io.handed, m.io.handed);
        io.read = std::min(io.read, m.io.read);
        io.stored = std::min(io.stored, m.io.stored);
    }
};

// One run of f: its time and the bytes it moved (-1 each where /proc/self/io cannot be read).
template <class F> Measured measure(F&& f) {
    const IoCounts before = ioCounts();
    const auto t0 = bench::Clock::now();
    f();
    Measured m;
    m.ms = std::chrono::duration<double, std::milli>(bench::Clock::now() - t0).count();
    const IoCounts after = ioCounts();
    auto moved = [](double from, double to) { return from < 0 || to < 0 ? -1 : to - from; };
    m.io = {moved(before.handed, after.handed), moved(before.read, after.read),
            moved(before.stored, after.stored)};
    return m;
}

double peakMb() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

// A figure of /proc/self/status in MB (VmRSS, VmHWM); -1 where it cannot be read.
double statusMb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    double mb = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            mb = std::strtod(line + n + 1, nullptr) / 1024;
    std::fclose(f);
    return mb;
}

// The memory a piece of work takes beyond what the process held when it began: its peak
// resident size over the resident size before, the heap's free pages given back first. The
// peak is set back to the resident size at the start (Linux's clear_refs), so that an earlier
// and larger peak hides nothing; where it cannot be, the growth of the process's peak is given,
// which such an earlier peak hides.
class MemoryGrowth {
public:
    MemoryGrowth() {
        // What the heap holds free goes back first: pages freed earlier would take what the
        // work allocates without the resident size growing.
        malloc_trim(0);
        std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
        own_ = f != nullptr && std::fputs("5", f) >= 0;
        if (f != nullptr) own_ = std::fclose(f) == 0 && own_;
        before_ = own_ ? statusMb("VmRSS") : peakMb();
        own_ = own_ && before_ >= 0;
        if (!own_) before_ = peakMb();
    }
    double grown() const { return (own_ ? statusMb("VmHWM") : peakMb()) - before_; }

private:
    bool own_ = false;
    double before_ = 0;
};

using SourceWriter = bool (*)(const std::string& path, const Shape& s);

// The save of s's field whole, timed beside nccopy and nc_get_var_float; returns the save's best
// time (0 when it failed).
double run(const std::string& folder, int repeats, const Shape& s,
           SourceWriter write = writeSource) {
    const std::string source = folder + "/subset_bench_source.nc";
    const std::string saved = folder + "/subset_bench_saved.nc";
    const std::string copied = folder + "/subset_bench_copied.nc";
    std::printf("== %s-shaped: %s", s.name, s.variable);
    for (const auto& [name, len] : s.dims)
        std::printf(" %s=%zu", name, len);
    std::printf("\n");
    const Cleared cleared{{source, saved, copied}};
    if (!write(source, s)) return 0;

    std::unique_ptr<IKelvad> nc(CreateKelvad());
    if (!bench::load(*nc, source)) return 0;
    const Long rank = static_cast<Long>(s.dims.size());
    bench::pick(nc->variNum(s.variable, 1), rank);
    setRows(s, 1, s.dims[0].second);
    SubsetDescription sd;
    if (SubSetNcDomain(sd) != 1) return 0;
    const double bytes = static_cast<double>(sd.valueCount()) * (s.type == NC_SHORT ? 2 : 4);

    const MemoryGrowth memory;
    Long written = 1;
    Measured save;
    for (int r = 0; r < repeats; ++r)
        save.keep(measure([&] { written = std::min(written, CreateNc(saved, sd)); }));
    const double grown = memory.grown();
    if (written != 1) {
        std::printf("%-34s failed\n", "subset save, whole field");
        return 0;
    }
    const double ms = save.ms;
    std::printf("%-34s %9.2f ms  %7.1f MB/s\n", "subset save, whole field", ms,
                bytes / 1e6 / (ms / 1000));
    if (sd.nTimeSub > 0)
        std::printf("%-34s %9.2f us (%ld steps)\n", "subset save per time step",
                    ms * 1000 / static_cast<double>(sd.nTimeSub), static_cast<long>(sd.nTimeSub));
    std::printf("%-34s %9.1f MB (the field: %.1f MB)\n", "peak memory grown by the save", grown,
                bytes / 1e6);
    const double fileMb = static_cast<double>(std::filesystem::file_size(saved)) / 1e6;
    const double sourceMb = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    if (save.io.handed >= 0) {
        std::printf("%-34s %9.2f MB (dirtied for storage: %.2f MB)\n", "written by the save",
                    save.io.handed / 1e6, save.io.stored / 1e6);
        std::printf("%-34s %9.2f MB\n", "the saved file", fileMb);
        std::printf("%-34s %9.2f\n", "written / file", save.io.handed / 1e6 / fileMb);
        std::printf("%-34s %9.2f MB (the source: %.2f MB)\n", "read by the save",
                    save.io.read / 1e6, sourceMb);
        std::printf("%-34s %9.2f\n", "read / source", save.io.read / 1e6 / sourceMb);
    } else {
        std::printf("%-34s not available (the file: %.2f MB)\n", "written by the save", fileMb);
    }
    const double readRefMs =
        readMs(source, s.variable, static_cast<std::size_t>(sd.valueCount()), repeats);
    std::printf("%-34s %9.2f ms\n", "nc_get_var_float, the same field", readRefMs);
    std::printf("%-34s %9.2f\n", "save / nc_get_var_float", ms / readRefMs);
    if (haveNccopy()) {
        const std::string command =
            "nccopy -k classic -v " + variableList(source) + " '" + source + "' '" + copied + "'";
        // nccopy's bytes are this process's once it has waited for nccopy: a child's count
        // joins its parent's when it is reaped.
        Measured copy;
        for (int r = 0; r < repeats; ++r)
            copy.keep(measure([&] {
                if (std::system(command.c_str()) != 0) std::fprintf(stderr, "nccopy failed\n");
            }));
        std::printf("%-34s %9.2f ms\n", "nccopy, the same window", copy.ms);
        std::printf("%-34s %9.2f (at most 1.5)\n", "save / nccopy", ms / copy.ms);
        if (copy.io.handed >= 0) {
            const double copyMb = static_cast<double>(std::filesystem::file_size(copied)) / 1e6;
            std::printf("%-34s %9.2f MB (its file: %.2f MB; read: %.2f MB)\n", "written by nccopy",
                        copy.io.handed / 1e6, copyMb, copy.io.read / 1e6);
            std::printf("%-34s %9.2f\n", "nccopy's written / file", copy.io.handed / 1e6 / copyMb);
        }
    } else {
        std::printf("%-34s not available\n", "nccopy, the same window");
    }
    return ms;
}

// The append's source: s's grid and time axis (time, lat, lon) with two fields over them, "sst"
// as shorts packed as ncpdq packs them (float scale_factor and add_offset, and a float
// _FillValue and missing_value of -1e34, which no short holds) and "airt" as plain floats.
bool writeAppendSource(const std::string& path, const Shape& s) {
    int ncid = -1;
    if (!check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create"))
        return false;
    nc_set_fill(ncid, NC_NOFILL, nullptr);
    const std::size_t steps = s.dims[0].second, lats = s.dims[1].second, lons = s.dims[2].second;
    int dims[3] = {-1, -1, -1}, coords[3] = {-1, -1, -1};
    nc_def_dim(ncid, "time", NC_UNLIMITED, &dims[0]);
    nc_def_dim(ncid, "lat", lats, &dims[1]);
    nc_def_dim(ncid, "lon", lons, &dims[2]);
    const char* units[3] = {"days since 2000-1-1", "degrees_north", "degrees_east"};
    const char* names[3] = {"time", "lat", "lon"};
    for (int d = 0; d < 3; ++d) {
        nc_def_var(ncid, names[d], d == 0 ? NC_DOUBLE : s.coordType, 1, &dims[d], &coords[d]);
        nc_put_att_text(ncid, coords[d], "units", std::strlen(units[d]), units[d]);
    }
    nc_put_att_text(ncid, coords[0], "calendar", 8, "standard");
    int sst = -1, airt = -1;
    nc_def_var(ncid, "sst", NC_SHORT, 3, dims, &sst);
    nc_def_var(ncid, "airt", NC_FLOAT, 3, dims, &airt);
    const float scale = 0.001f, offset = 15.0f, packedFill = -1e34f, floatFill = 1e20f;
    nc_put_att_float(ncid, sst, "scale_factor", NC_FLOAT, 1, &scale);
    nc_put_att_float(ncid, sst, "add_offset", NC_FLOAT, 1, &offset);
    nc_put_att_float(ncid, sst, "_FillValue", NC_FLOAT, 1, &packedFill);
    nc_put_att_float(ncid, sst, "missing_value", NC_FLOAT, 1, &packedFill);
    nc_put_att_float(ncid, airt, "_FillValue", NC_FLOAT, 1, &floatFill);
    for (const int v : {sst, airt})
        nc_put_att_text(ncid, v, "units", 5, "deg C");
    if (!check(nc_enddef(ncid), "enddef")) return false;
    const std::vector<double> axes[3] = {evenly(steps, 0, s.stepDays),
                                         evenly(lats, -90 + 0.5 * s.spacing, s.spacing),
                                         evenly(lons, -180, s.spacing)};
    for (int d = 0; d < 3; ++d) {
        const std::size_t start = 0, count = axes[d].size();
        nc_put_vara_double(ncid, coords[d], &start, &count, axes[d].data());
    }
    const std::size_t plane = lats * lons;
    std::vector<short> packed(plane);
    std::vector<float> plain(plane);
    for (std::size_t t = 0; t < steps; ++t) {
        for (std::size_t i = 0; i < plane; ++i) {
            packed[i] = static_cast<short>(static_cast<long>((i * 7 + t * 13) % 60000) - 30000);
            plain[i] = static_cast<float>((i * 7 + t * 13) % 4000) / 100 - 20;
        }
        const std::size_t start[3] = {t, 0, 0}, count[3] = {1, lats, lons};
        if (!check(nc_put_vara_short(ncid, sst, start, count, packed.data()), "put") ||
            !check(nc_put_vara_float(ncid, airt, start, count, plain.data()), "put"))
            return false;
    }
    return check(nc_close(ncid), "close");
}

// A source laid out as CMIP writes a monthly field of s's shape (time, lat, lon): dimensions
// time (unlimited), lat, lon and bnds; double time with its bounds in days since 1850-01-01 on
// the noleap calendar, mid-month times between the months' first days; double lat and lon with
// their bounds, cells of s.spacing degrees; the scalar height of 2 m that the field's coordinates
// attribute names; and the field as floats in K with a _FillValue and missing_value of 1e20, one
// month at a time. Stored uncompressed, like the other sources.
bool writeCmipSource(const std::string& path, const Shape& s) {
    int ncid = -1;
    if (!check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create"))
        return false;
    nc_set_fill(ncid, NC_NOFILL, nullptr);
    const std::size_t steps = s.dims[0].second, lats = s.dims[1].second, lons = s.dims[2].second;
    auto text = [&](int v, const char* name, const std::string& value) {
        nc_put_att_text(ncid, v, name, value.size(), value.c_str());
    };
    int time = -1, lat = -1, lon = -1, bnds = -1;
    nc_def_dim(ncid, "time", NC_UNLIMITED, &time);
    nc_def_dim(ncid, "lat", lats, &lat);
    nc_def_dim(ncid, "lon", lons, &lon);
    nc_def_dim(ncid, "bnds", 2, &bnds);
    struct Axis {
        const char *name, *bounds, *units, *axis, *longName, *standardName;
        int dim, var = -1, boundsVar = -1;
    };
    Axis axes[3] = {{"time", "time_bnds", "days since 1850-01-01", "T", "time", "time", time},
                    {"lat", "lat_bnds", "degrees_north", "Y", "Latitude", "latitude", lat},
                    {"lon", "lon_bnds", "degrees_east", "X", "Longitude", "longitude", lon}};
    for (Axis& a : axes) {
        const int pair[2] = {a.dim, bnds};
        nc_def_var(ncid, a.name, NC_DOUBLE, 1, &a.dim, &a.var);
        nc_def_var(ncid, a.bounds, NC_DOUBLE, 2, pair, &a.boundsVar);
        text(a.var, "bounds", a.bounds);
        text(a.var, "units", a.units);
        if (a.dim == time) text(a.var, "calendar", "noleap");
        text(a.var, "axis", a.axis);
        text(a.var, "long_name", a.longName);
        text(a.var, "standard_name", a.standardName);
    }
    int height = -1, tas = -1;
    nc_def_var(ncid, "height", NC_DOUBLE, 0, nullptr, &height);
    text(height, "units", "m");
    text(height, "axis", "Z");
    text(height, "positive", "up");
    text(height, "long_name", "height");
    text(height, "standard_name", "height");
    const int fieldDims[3] = {time, lat, lon};
    nc_def_var(ncid, s.variable, NC_FLOAT, 3, fieldDims, &tas);
    text(tas, "standard_name", "air_temperature");
    text(tas, "long_name", "Near-Surface Air Temperature");
    text(tas, "units", "K");
    text(tas, "cell_methods", "area: time: mean");
    text(tas, "cell_measures", "area: areacella");
    text(tas, "coordinates", "height");
    const float fill = 1e20f;
    nc_put_att_float(ncid, tas, "_FillValue", NC_FLOAT, 1, &fill);
    nc_put_att_float(ncid, tas, "missing_value", NC_FLOAT, 1, &fill);
    text(NC_GLOBAL, "Conventions", "CF-1.7 CMIP-6.2");
    text(NC_GLOBAL, "activity_id", "CMIP");
    text(NC_GLOBAL, "experiment_id", "historical");
    text(NC_GLOBAL, "external_variables", "areacella");
    text(NC_GLOBAL, "frequency", "mon");
    text(NC_GLOBAL, "grid_label", "gn");
    text(NC_GLOBAL, "nominal_resolution", "250 km");
    text(NC_GLOBAL, "realm", "atmos");
    text(NC_GLOBAL, "table_id", "Amon");
    text(NC_GLOBAL, "variable_id", s.variable);
    if (!check(nc_enddef(ncid), "enddef")) return false;

    // The months of the noleap calendar: their first days, their bounds and their middles.
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<double> times(steps), timeBounds(2 * steps);
    double first = 0;
    for (std::size_t t = 0; t < steps; ++t) {
        const double last = first + kMonthDays[t % 12];
        times[t] = (first + last) / 2;
        timeBounds[2 * t] = first;
        timeBounds[2 * t + 1] = last;
        first = last;
    }
    auto cells = [&](std::size_t n, double from, std::vector<double>& bounds) {
        std::vector<double> middles(n);
        bounds.resize(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            bounds[2 * i] = from + static_cast<double>(i) * s.spacing;
            bounds[2 * i + 1] = bounds[2 * i] + s.spacing;
            middles[i] = bounds[2 * i] + s.spacing / 2;
        }
        return middles;
    };
    std::vector<double> latBounds, lonBounds;
    const std::vector<double> latMiddles = cells(lats, -90, latBounds);
    const std::vector<double> lonMiddles = cells(lons, 0, lonBounds);
    const std::vector<double>* values[3][2] = {
        {&times, &timeBounds}, {&latMiddles, &latBounds}, {&lonMiddles, &lonBounds}};
    for (int a = 0; a < 3; ++a) {
        const std::size_t start[2] = {0, 0}, count[2] = {values[a][0]->size(), 2};
        if (!check(nc_put_vara_double(ncid, axes[a].var, start, count, values[a][0]->data()),
                   "put") ||
            !check(nc_put_vara_double(ncid, axes[a].boundsVar, start, count, values[a][1]->data()),
                   "put"))
            return false;
    }
    const double twoMetres = 2;
    nc_put_var_double(ncid, height, &twoMetres);

    // Warm at the equator, cold at the poles, a season that turns each year and some noise.
    const std::size_t plane = lats * lons;
    std::vector<float> field(plane);
    for (std::size_t t = 0; t < steps; ++t) {
        const float season = static_cast<float>(static_cast<int>(t % 12) - 6) * 1.5f;
        for (std::size_t j = 0; j < lats; ++j) {
            const float base = 300 - 0.6f * static_cast<float>(std::abs(latMiddles[j]));
            for (std::size_t i = 0; i < lons; ++i)
                field[j * lons + i] = base + (latMiddles[j] < 0 ? -season : season) +
                                      static_cast<float>((i * 7 + j * 3 + t * 13) % 100) / 50;
        }
        const std::size_t start[3] = {t, 0, 0}, count[3] = {1, lats, lons};
        if (!check(nc_put_vara_float(ncid, tas, start, count, field.data()), "put")) return false;
    }
    return check(nc_close(ncid), "close");
}

// The length of the time dimension of the file at path (0 when it cannot be read).
std::size_t timeLength(const std::string& path) {
    int id = -1, dim = -1;
    std::size_t len = 0;
    if (nc_open(path.c_str(), NC_NOWRITE, &id) != NC_NOERR) return 0;
    if (nc_inq_dimid(id, "time", &dim) == NC_NOERR) nc_inq_dimlen(id, dim, &len);
    nc_close(id);
    return len;
}

// Steps 1 to first of s's time steps of variable saved, the others appended to that file; the
// append's best time (0 when it failed).
double runAppend(const std::string& folder, int repeats, const Shape& s, const char* variable,
                 const char* kind, std::size_t first) {
    const std::string source = folder + "/subset_bench_append_source.nc";
    const std::string made = folder + "/subset_bench_append_made.nc";
    const std::string saved = folder + "/subset_bench_saved.nc";
    const std::string copied = folder + "/subset_bench_copied.nc";
    const std::string whole = folder + "/subset_bench_whole.nc";
    const std::size_t steps = s.dims[0].second;
    std::printf("== append-shaped: %s (%s)", variable, kind);
    for (const auto& [name, len] : s.dims)
        std::printf(" %s=%zu", name, len);
    std::printf(", steps %zu-%zu appended to 1-%zu\n", first + 1, steps, first);
    const Cleared cleared{{source, made, saved, copied, whole}};
    if (!writeAppendSource(source, s)) return 0;

    std::unique_ptr<IKelvad> nc(CreateKelvad());
    if (!bench::load(*nc, source)) return 0;
    bench::pick(nc->variNum(variable, 1), static_cast<Long>(s.dims.size()));
    SubsetDescription before, more, all;
    setRows(s, 1, first);
    if (SubSetNcDomain(before) != 1 || CreateNc(made, before) != 1) {
        std::printf("%-34s failed\n", "subset save, the first steps");
        return 0;
    }
    setRows(s, first + 1, steps);
    if (SubSetNcDomain(more) != 1) return 0;
    setRows(s, 1, steps);
    if (SubSetNcDomain(all) != 1) return 0;

    // The file saved before is put back (untimed) before each run: an append changes it.
    Measured append;
    const MemoryGrowth memory;
    for (int r = 0; r < repeats; ++r) {
        std::filesystem::copy_file(made, saved, std::filesystem::copy_options::overwrite_existing);
        SubsetDescription sd = more;
        Long appended = 0;
        const Measured once = measure([&] { appended = AppendNc(saved, sd); });
        if (appended != 1 || timeLength(saved) != steps) {
            std::printf("%-34s failed\n", "time-step append");
            return 0;
        }
        append.keep(once);
    }
    const double grown = memory.grown();
    // What the append is held against: the save of every step whole, in one file.
    Measured created;
    Long made1 = 1;
    for (int r = 0; r < repeats; ++r)
        created.keep(measure([&] { made1 = std::min(made1, CreateNc(whole, all)); }));
    const double ms = append.ms;
    const IoCounts& written = append.io;
    const double fileMb = static_cast<double>(std::filesystem::file_size(saved)) / 1e6;
    const double sourceMb = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    std::printf("%-34s %9.2f ms (%zu steps)\n", "time-step append", ms, steps - first);
    if (written.handed >= 0) {
        std::printf("%-34s %9.2f MB (the file: %.2f MB; dirtied for storage: %.2f MB)\n",
                    "written by the append", written.handed / 1e6, fileMb, written.stored / 1e6);
        std::printf("%-34s %9.2f\n", "written / file", written.handed / 1e6 / fileMb);
        // Its reads: the source's steps and times, and whatever of the file it reads back.
        std::printf("%-34s %9.2f MB (the source: %.2f MB)\n", "read by the append",
                    written.read / 1e6, sourceMb);
    } else {
        std::printf("%-34s not available (the file: %.2f MB)\n", "written by the append", fileMb);
    }
    std::printf("%-34s %9.1f MB (the file: %.1f MB)\n", "peak memory grown by the append", grown,
                fileMb);
    if (made1 == 1) {
        std::printf("%-34s %9.2f ms (%zu steps)\n", "subset save of every step", created.ms, steps);
        std::printf("%-34s %9.2f\n", "append / save of every step", ms / created.ms);
    } else {
        std::printf("%-34s failed\n", "subset save of every step");
    }
    const std::size_t values = steps * s.dims[1].second * s.dims[2].second;
    const double readRefMs = readMs(saved, variable, values, repeats);
    std::printf("%-34s %9.2f ms\n", "nc_get_var_float, appended field", readRefMs);
    std::printf("%-34s %9.2f\n", "append / nc_get_var_float", ms / readRefMs);
    if (haveNccopy()) {
        const std::string command = "nccopy -k classic '" + saved + "' '" + copied + "'";
        const double copyMs = bench::bestMs(repeats, [&] {
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "nccopy failed\n");
        });
        std::printf("%-34s %9.2f ms\n", "nccopy, the appended file", copyMs);
        std::printf("%-34s %9.2f\n", "append / nccopy", ms / copyMs);
    } else {
        std::printf("%-34s not available\n", "nccopy, the appended file");
    }
    return ms;
}

// Steps 1,000-1,500,000 of a long hourly series of 2 x 3 floats (as longhourly) appended onto
// its steps 1-999: the cut the file records of its time dimension, " 1500000 1 999 1", grows to
// " 1500000 1 1500000 1", past the bytes its text had in the header. The header grows with it,
// and what comes after it moves: the append is to write its file once, not its records twice.
void runAppendGrow(const std::string& folder, int repeats) {
    const Shape grow{"appendgrow", "airt", NC_FLOAT, {{"time", 1500000}, {"lat", 2}, {"lon", 3}},
                     NC_FLOAT,     1.0,    1.0 / 24};
    runAppend(folder, repeats, grow, "airt", "floats", 999);
}

// Large records in files of about 33 MB: 62 and 63 records of a 256 x 512 float grid, 512 KiB
// each. With the room a save leaves for its header the first file is within 32 MiB and the
// second beyond it; a record is to take no longer in the one than in the other, however the
// size of a file sets netCDF's buffer.
void runLargeRecords(const std::string& folder, int repeats) {
    Shape s{"largerecords", "temp", NC_FLOAT, {{"time", 62}, {"lat", 256}, {"lon", 512}},
            NC_FLOAT,       0.5,    1.0 / 4};
    const double shorter = run(folder, repeats, s);
    s.dims[0].second = 63;
    const double longer = run(folder, repeats, s);
    if (shorter > 0 && longer > 0)
        std::printf("%-34s %9.2f (62 records / 63)\n", "save per record",
                    shorter / 62 / (longer / 63));
}

// repeats runs of f, each after prepare: the least of each figure, and the memory the first run
// took beyond what the program held before it; false, with a line saying so, where a run did
// not give 1.
struct Runs {
    Measured best;
    double memoryMb = -1;
};
template <class P, class F>
bool repeated(int repeats, const char* what, P&& prepare, F&& f, Runs& runs) {
    for (int r = 0; r < repeats; ++r) {
        prepare();
        Long done = 0;
        const MemoryGrowth memory;
        const Measured once = measure([&] { done = f(); });
        if (r == 0) runs.memoryMb = memory.grown();
        if (done != 1) {
            std::printf("%-34s failed\n", what);
            return false;
        }
        runs.best.keep(once);
    }
    return true;
}

// One append beside the save it is held against, each as a user makes it: the file made
// before is restored before each run of the append (an append changes it). Their best times, the
// bytes each hands to write calls beside its file's size, the bytes the append has from read
// calls beside the same, and the memory each takes beyond what the program held before (its
// first run).
void appendBesideSave(const std::string& folder, int repeats, const char* what,
                      const std::string& made, const SubsetDescription& appended,
                      const SubsetDescription& whole, const char* wholeWhat) {
    const std::string target = folder + "/subset_bench_appended.nc";
    const std::string saved = folder + "/subset_bench_whole.nc";
    const Cleared cleared{{target, saved}};
    SubsetDescription sd;
    Runs append, save;
    const auto restore = [&] {
        std::filesystem::copy_file(made, target, std::filesystem::copy_options::overwrite_existing);
        sd = appended;
    };
    const auto appendOnce = [&] { return AppendNc(target, sd); };
    const auto saveOnce = [&] { return CreateNc(saved, whole); };
    const auto nothing = [] {};
    if (!repeated(repeats, what, restore, appendOnce, append) ||
        !repeated(repeats, wholeWhat, nothing, saveOnce, save))
        return;
    const auto mb = [](const std::string& path) {
        return static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    };
    std::printf("%-34s %9.2f ms\n", what, append.best.ms);
    std::printf("%-34s %9.2f ms\n", wholeWhat, save.best.ms);
    std::printf("%-34s %9.2f\n", "append / save", append.best.ms / save.best.ms);
    if (append.best.io.handed >= 0) {
        const double fileMb = mb(target);
        std::printf("%-34s %9.2f MB (the file: %.2f MB)\n", "written by the append",
                    append.best.io.handed / 1e6, fileMb);
        std::printf("%-34s %9.2f\n", "written / file", append.best.io.handed / 1e6 / fileMb);
        // The file read to copy it and as the copy opens, and the source's values; beyond them,
        // what netCDF reads back of the copy.
        std::printf("%-34s %9.2f MB (the file: %.2f MB)\n", "read by the append",
                    append.best.io.read / 1e6, fileMb);
        std::printf("%-34s %9.2f\n", "read / file", append.best.io.read / 1e6 / fileMb);
        std::printf("%-34s %9.2f MB (its file: %.2f MB)\n", "written by the save",
                    save.best.io.handed / 1e6, mb(saved));
    }
    std::printf("%-34s %9.1f MB\n", "peak memory grown by the append", append.memoryMb);
    std::printf("%-34s %9.1f MB\n", "peak memory grown by the save", save.memoryMb);
}

// A new variable appended onto the records of a long hourly series: airt appended to the file
// of sst over all of s's steps, each record matched to the source's step of its time, beside the
// save of sst alone.
void runAppendNewVariable(const std::string& folder, int repeats, const Shape& s) {
    const std::string source = folder + "/subset_bench_newvar_source.nc";
    const std::string made = folder + "/subset_bench_newvar_made.nc";
    std::printf("== appendnewvar: airt appended as a new variable onto sst,");
    for (const auto& [name, len] : s.dims)
        std::printf(" %s=%zu", name, len);
    std::printf("\n");
    const Cleared cleared{{source, made}};
    if (!writeAppendSource(source, s)) return;
    std::unique_ptr<IKelvad> nc(CreateKelvad());
    if (!bench::load(*nc, source)) return;
    const Long rank = static_cast<Long>(s.dims.size());
    setRows(s, 1, s.dims[0].second);
    SubsetDescription first, second;
    bench::pick(nc->variNum("sst", 1), rank);
    if (SubSetNcDomain(first) != 1 || CreateNc(made, first) != 1) {
        std::printf("%-34s failed\n", "subset save of sst");
        return;
    }
    bench::pick(nc->variNum("airt", 1), rank);
    if (SubSetNcDomain(second) != 1) return;
    appendBesideSave(folder, repeats, "new-variable append", made, second, first,
                     "subset save of sst");
}

// The positions of a boundary-fitted grid of ny x nx cells: lon(y, x) and lat(y, x) in degrees,
// skewed so that neither is one axis's alone.
double fittedLon(std::size_t j, std::size_t i) {
    return -180 + 0.36 * static_cast<double>(i) + 0.01 * static_cast<double>(j);
}
double fittedLat(std::size_t j, std::size_t i) {
    return -80 + 0.16 * static_cast<double>(j) + 0.01 * static_cast<double>(i);
}

// A boundary-fitted grid's file: steps records over time, lon(y, x) and lat(y, x) as doubles
// (packed into shorts where packed) over the cells rows x cols, from the grid's row y0 and
// column x0 on, and a (with b where both) as floats naming them as their coordinates. Without
// global attributes: no record of a cut.
bool writeFitted(const std::string& path, std::size_t steps, std::size_t y0, std::size_t rows,
                 std::size_t x0, std::size_t cols, bool both, bool packed) {
    int ncid = -1;
    if (!check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create"))
        return false;
    nc_set_fill(ncid, NC_NOFILL, nullptr);
    int dims[3] = {-1, -1, -1}, time = -1, lon = -1, lat = -1;
    nc_def_dim(ncid, "time", NC_UNLIMITED, &dims[0]);
    nc_def_dim(ncid, "y", rows, &dims[1]);
    nc_def_dim(ncid, "x", cols, &dims[2]);
    nc_def_var(ncid, "time", NC_DOUBLE, 1, &dims[0], &time);
    nc_put_att_text(ncid, time, "units", 19, "days since 2000-1-1");
    nc_def_var(ncid, "lon", packed ? NC_SHORT : NC_DOUBLE, 2, &dims[1], &lon);
    nc_def_var(ncid, "lat", packed ? NC_SHORT : NC_DOUBLE, 2, &dims[1], &lat);
    nc_put_att_text(ncid, lon, "units", 12, "degrees_east");
    nc_put_att_text(ncid, lat, "units", 13, "degrees_north");
    std::vector<double> positions[2];
    for (int p = 0; p < 2; ++p)
        for (std::size_t j = y0; j < y0 + rows; ++j)
            for (std::size_t i = x0; i < x0 + cols; ++i)
                positions[p].push_back(p == 0 ? fittedLon(j, i) : fittedLat(j, i));
    double scale[2] = {1, 1}, offset[2] = {0, 0};
    if (packed)
        for (int p = 0; p < 2; ++p) {
            const auto [low, high] = std::minmax_element(positions[p].begin(), positions[p].end());
            scale[p] = (*high - *low) / 65534;
            offset[p] = (*high + *low) / 2;
            const int var = p == 0 ? lon : lat;
            nc_put_att_double(ncid, var, "scale_factor", NC_DOUBLE, 1, &scale[p]);
            nc_put_att_double(ncid, var, "add_offset", NC_DOUBLE, 1, &offset[p]);
        }
    int fields[2] = {-1, -1};
    for (int f = 0; f < (both ? 2 : 1); ++f) {
        nc_def_var(ncid, f == 0 ? "a" : "b", NC_FLOAT, 3, dims, &fields[f]);
        nc_put_att_text(ncid, fields[f], "coordinates", 7, "lon lat");
    }
    if (!check(nc_enddef(ncid), "enddef")) return false;
    const std::vector<double> days = evenly(steps, 0, 1);
    const std::size_t zero = 0;
    nc_put_vara_double(ncid, time, &zero, &steps, days.data());
    for (int p = 0; p < 2; ++p) {
        // Packed, each position as its nearest step from the offset.
        if (packed)
            for (double& v : positions[p])
                v = std::nearbyint((v - offset[p]) / scale[p]);
        if (!check(nc_put_var_double(ncid, p == 0 ? lon : lat, positions[p].data()),
                   "put positions"))
            return false;
    }
    std::vector<float> plane(rows * cols);
    for (std::size_t t = 0; t < steps; ++t)
        for (int f = 0; f < (both ? 2 : 1); ++f) {
            for (std::size_t k = 0; k < plane.size(); ++k)
                plane[k] = static_cast<float>(t * 1000 + k % 977 + f * 0.5);
            const std::size_t start[3] = {t, 0, 0}, count[3] = {1, rows, cols};
            if (!check(nc_put_vara_float(ncid, fields[f], start, count, plane.data()), "put"))
                return false;
        }
    return check(nc_close(ncid), "close");
}

// A new variable appended onto a boundary-fitted cut that another tool made: b onto the file of
// a's rows 251-750 and columns 101-900 of a 1,000 x 1,000 grid over 4 steps, its positions as
// doubles or packed into shorts, recording no cut, so that the append holds the file's positions
// against the source's at the rows typed; beside the save of a's cut.
void runAppendFitted(const std::string& folder, int repeats, bool packed) {
    const std::string source = folder + "/subset_bench_fitted_source.nc";
    const std::string made = folder + "/subset_bench_fitted_made.nc";
    const std::size_t steps = 4, n = 1000, y0 = 250, rows = 500, x0 = 100, cols = 800;
    std::printf("== appendfitted: b appended onto another tool's cut of %zu x %zu of a %zu x %zu "
                "boundary-fitted grid, %zu steps, positions %s\n",
                rows, cols, n, n, steps, packed ? "packed into shorts" : "as doubles");
    const Cleared cleared{{source, made}};
    if (!writeFitted(source, steps, 0, n, 0, n, true, false) ||
        !writeFitted(made, steps, y0, rows, x0, cols, false, packed))
        return;
    std::unique_ptr<IKelvad> nc(CreateKelvad());
    if (!bench::load(*nc, source)) return;
    const std::pair<std::size_t, std::size_t> window[3] = {
        {1, steps}, {y0 + 1, y0 + rows}, {x0 + 1, x0 + cols}};
    for (std::size_t d = 0; d < 3; ++d)
        defaultExportHost().rows[d] = {Str(static_cast<Long>(window[d].first)),
                                       Str(static_cast<Long>(window[d].second)), Str(Long{1}), ""};
    SubsetDescription first, second;
    bench::pick(nc->variNum("a", 1), 3);
    if (SubSetNcDomain(first) != 1) return;
    bench::pick(nc->variNum("b", 1), 3);
    if (SubSetNcDomain(second) != 1) return;
    appendBesideSave(folder, repeats, "new-variable append", made, second, first,
                     "subset save of a's cut");
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string only = argc > 3 ? argv[3] : "";
    const Shape levitus{
        "levitus", "t_an", NC_FLOAT, {{"time", 12}, {"depth", 24}, {"lat", 180}, {"lon", 360}},
        NC_FLOAT,  1.0,    30};
    const Shape monthly{"monthly", "temp", NC_FLOAT, {{"time", 132}, {"lat", 4}, {"lon", 5}},
                        NC_FLOAT,  1.0,    30};
    const Shape hourly{"hourly", "temp", NC_FLOAT, {{"time", 100000}, {"lat", 4}, {"lon", 5}},
                       NC_FLOAT, 1.0,    1.0 / 24};
    const Shape stations{"stations", "temp", NC_FLOAT, {{"time", 100000}, {"station", 20}},
                         NC_FLOAT,   1.0,    1.0 / 24};
    for (const Shape* s : {&bench::kEtopo5, &levitus, &monthly, &hourly, &stations})
        if (only.empty() || only == s->name) run(folder, repeats, *s);
    // 1,980 months of 96 x 192 floats, about 146 MB, on 1.875-degree cells.
    const Shape cmip{"cmip",    "tas", NC_FLOAT,  {{"time", 1980}, {"lat", 96}, {"lon", 192}},
                     NC_DOUBLE, 1.875, 365.0 / 12};
    if (only.empty() || only == cmip.name) run(folder, repeats, cmip, writeCmipSource);
    // A long hourly series of a few places, small records in a file larger than what a save
    // holds whole: 1.5 million hours (some 171 years) of 2 x 3 floats, about 48 MB.
    const Shape longHourly{
        "longhourly", "temp", NC_FLOAT, {{"time", 1500000}, {"lat", 2}, {"lon", 3}},
        NC_FLOAT,     1.0,    1.0 / 24};
    if (only.empty() || only == longHourly.name) run(folder, repeats, longHourly);
    // Large records in a small file: 66 steps of a 2.5-degree reanalysis grid of 73 x 144
    // floats, about 2.8 MB.
    const Shape reanalysis{"reanalysis", "air", NC_FLOAT, {{"time", 66}, {"lat", 73}, {"lon", 144}},
                           NC_FLOAT,     2.5,   1.0 / 4};
    if (only.empty() || only == reanalysis.name) run(folder, repeats, reanalysis);
    // A few MB of shorts, the file outgrowing netCDF's first buffer block as the steps come.
    const Shape append{"append", "sst", NC_SHORT, {{"time", 132}, {"lat", 145}, {"lon", 145}},
                       NC_FLOAT, 1.25,  30};
    if (only.empty() || only == append.name) {
        const std::size_t half = append.dims[0].second / 2;
        runAppend(folder, repeats, append, "sst", "packed shorts", half);
        runAppend(folder, repeats, append, "airt", "floats", half);
    }
    // Half of a long hourly series of 2 x 3 floats appended onto its first half, at two
    // lengths: the append is to cost about what writing its records does, so four times the
    // steps are to take about four times as long.
    if (only.empty() || only == "appendlong") {
        const Shape shortRun{
            "appendlong", "airt", NC_FLOAT, {{"time", 16000}, {"lat", 2}, {"lon", 3}},
            NC_FLOAT,     1.0,    1.0 / 24};
        Shape longRun = shortRun;
        longRun.dims[0].second = 64000;
        const double shortMs = runAppend(folder, repeats, shortRun, "airt", "floats", 8000);
        const double longMs = runAppend(folder, repeats, longRun, "airt", "floats", 32000);
        if (shortMs > 0 && longMs > 0)
            std::printf("%-34s %9.2f (4 x the steps)\n", "append, 32,000 / 8,000 steps",
                        longMs / shortMs);
    }
    if (only.empty() || only == "appendgrow") runAppendGrow(folder, repeats);
    if (only.empty() || only == "largerecords") runLargeRecords(folder, repeats);
    // A new variable appended onto 100,000 hourly records of 2 x 3 floats, each record found
    // among the source's steps by its time.
    if (only.empty() || only == "appendnewvar") {
        const Shape newVariable{
            "appendnewvar", "airt", NC_FLOAT, {{"time", 100000}, {"lat", 2}, {"lon", 3}},
            NC_FLOAT,       1.0,    1.0 / 24};
        runAppendNewVariable(folder, repeats, newVariable);
    }
    // A year of one-minute steps of 2 x 3 floats appended onto another: the checks of the
    // steps against the file's records are to cost no more than a part of writing them.
    if (only.empty() || only == "appendyear") {
        const Shape years{
            "appendyear", "airt", NC_FLOAT,  {{"time", 1051200}, {"lat", 2}, {"lon", 3}},
            NC_FLOAT,     1.0,    1.0 / 1440};
        runAppend(folder, repeats, years, "airt", "floats", 525600);
    }
    // A new variable appended onto another tool's cut of a boundary-fitted grid, whose
    // positions the append holds against the source's.
    if (only.empty() || only == "appendfitted") {
        runAppendFitted(folder, repeats, false);
        runAppendFitted(folder, repeats, true);
    }
    return 0;
}
