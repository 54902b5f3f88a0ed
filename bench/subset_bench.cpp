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
// Usage: subset_bench [folder] [repeats] [etopo5|levitus|monthly|hourly|stations: only that one]
#include "bench/BenchFields.h"
#include "bench/BenchSupport.h"

#include "kelvadlib/IKelvad.h"
#include "runtime/Text.h"
#include "viewer/export/CreateNc.h"
#include "viewer/export/ExportHost.h"
#include "viewer/export/SubsetDescription.h"

#include <netcdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::check;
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

double peakMb() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

void run(const std::string& folder, int repeats, const Shape& s) {
    const std::string source = folder + "/subset_bench_source.nc";
    const std::string saved = folder + "/subset_bench_saved.nc";
    const std::string copied = folder + "/subset_bench_copied.nc";
    std::printf("== %s-shaped: %s", s.name, s.variable);
    for (const auto& [name, len] : s.dims)
        std::printf(" %s=%zu", name, len);
    std::printf("\n");
    // The files go, and the dataset object with them, however the run ends.
    struct Cleared {
        std::vector<std::string> files;
        ~Cleared() {
            Data.clsNC = nullptr;
            for (const std::string& f : files)
                std::filesystem::remove(f);
        }
    } cleared{{source, saved, copied}};
    if (!writeSource(source, s)) return;

    std::unique_ptr<IKelvad> nc(CreateKelvad());
    if (!bench::load(*nc, source)) return;
    const Long rank = static_cast<Long>(s.dims.size());
    bench::pick(nc->variNum(s.variable, 1), rank);
    for (Long d = 1; d <= rank; ++d)
        defaultExportHost().rows[static_cast<std::size_t>(d - 1)] = {
            Str(Long{1}), Str(static_cast<Long>(s.dims[static_cast<std::size_t>(d - 1)].second)),
            Str(Long{1}), ""};
    SubsetDescription sd;
    if (SubSetNcDomain(sd) != 1) return;
    const double bytes = static_cast<double>(sd.valueCount()) * (s.type == NC_SHORT ? 2 : 4);

    const double before = peakMb();
    Long written = 1;
    const double ms =
        bench::bestMs(repeats, [&] { written = std::min(written, CreateNc(saved, sd)); });
    const double grown = peakMb() - before;
    if (written != 1) {
        std::printf("%-34s failed\n", "subset save, whole field");
        return;
    }
    std::printf("%-34s %9.2f ms  %7.1f MB/s\n", "subset save, whole field", ms,
                bytes / 1e6 / (ms / 1000));
    if (sd.nTimeSub > 0)
        std::printf("%-34s %9.2f us (%ld steps)\n", "subset save per time step",
                    ms * 1000 / static_cast<double>(sd.nTimeSub), static_cast<long>(sd.nTimeSub));
    std::printf("%-34s %9.1f MB (the field: %.1f MB)\n", "peak memory grown by the save", grown,
                bytes / 1e6);
    const double readRefMs =
        readMs(source, s.variable, static_cast<std::size_t>(sd.valueCount()), repeats);
    std::printf("%-34s %9.2f ms\n", "nc_get_var_float, the same field", readRefMs);
    std::printf("%-34s %9.2f\n", "save / nc_get_var_float", ms / readRefMs);
    if (haveNccopy()) {
        const std::string command =
            "nccopy -k classic -v " + variableList(source) + " '" + source + "' '" + copied + "'";
        const double copyMs = bench::bestMs(repeats, [&] {
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "nccopy failed\n");
        });
        std::printf("%-34s %9.2f ms\n", "nccopy, the same window", copyMs);
        std::printf("%-34s %9.2f (at most 1.5)\n", "save / nccopy", ms / copyMs);
    } else {
        std::printf("%-34s not available\n", "nccopy, the same window");
    }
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
    return 0;
}
