// Times netCDF-C's open of DAP2 datasets whose DDS holds many declarations, served by the DAP
// test server (tools/dapserve on 127.0.0.1, "declare"), beside the open's own fetch of the same
// DDS with its declarations counted (DapFetchDds), and that fetch beside a plain fetch of the
// DDS: what the bounds on declarations and on distinct dimensions (kDapMostDdsDeclarations,
// kDapMostDdsDimensions) are set from, and what the count costs. Each netCDF-C open runs in a
// child that is stopped after the limit, since nothing stops it otherwise. Run it on two cores:
// taskset -c 6,7 dds_open_bench.
// Usage: dds_open_bench [limit seconds] [shape:declarations[:bytes] ...]
#include "common/NcHttp.h"
#include "kelvadlib/DapBatch.h"
#include "tests/support/DapServer.h"
#include "tests/support/TempDir.h"

#include <netcdf.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Case {
    std::string shape;
    std::size_t declarations = 0;
    std::size_t bytes = 0;
};

// "shape:declarations[:bytes]"
Case parsed(const std::string& text) {
    Case c;
    const auto a = text.find(':');
    const auto b = a == std::string::npos ? a : text.find(':', a + 1);
    c.shape = text.substr(0, a);
    c.declarations = a == std::string::npos ? 0 : std::strtoull(text.c_str() + a + 1, nullptr, 10);
    c.bytes = b == std::string::npos ? 0 : std::strtoull(text.c_str() + b + 1, nullptr, 10);
    return c;
}

// Seconds of netCDF-C's nc_open of url in a child; a negative number when the child ran past
// limit seconds (and was stopped) or the open failed.
double netcdfOpen(const std::string& url, double limit) {
    const Clock::time_point t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        int ncid = -1;
        _exit(nc_open(url.c_str(), NC_NOWRITE, &ncid) == NC_NOERR ? 0 : 1);
    }
    if (child < 0) return -1;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (secondsSince(t0) > limit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -limit;
        }
        usleep(20000);
    }
    const double seconds = secondsSince(t0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Best of three: seconds of the open's fetch with its count, and of a plain fetch of the DDS.
void fetches(const std::string& url, double& counted, double& plain, DdsDeclarationCount& count) {
    counted = plain = 1e300;
    for (int r = 0; r < 3; ++r) {
        std::string why, body;
        Clock::time_point t0 = Clock::now();
        DapFetchDds(url, why, 30, count);
        counted = std::min(counted, secondsSince(t0));
        t0 = Clock::now();
        DapHttpGet(url + ".dds", body, why, kDapMostDdsBytes, 30);
        plain = std::min(plain, secondsSince(t0));
    }
}

} // namespace

int main(int argc, char** argv) {
    const double limit = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 300;
    std::vector<Case> cases;
    for (int i = 2; i < argc; ++i)
        cases.push_back(parsed(argv[i]));
    if (cases.empty()) {
        for (const char* c : {"arrays:10000", "arrays:20000", "arrays:28000", "arrays:32000",
                              "arrays:34000", "arrays:40000", "grids:20000", "grids:32000",
                              "structure:32000", "own:1600", "own:2500", "own:3000",
                              "owngrids:4000", "owngrids:5000", "owngrids:6000",
                              "arrays:1000:66000000", "own:1200000"})
            cases.push_back(parsed(c));
    }
    // Our time-outs, as the program has them, for netCDF-C's requests and ours.
    PrepareNcHttpTimeouts();
    TempDir dir;
    DapServer server(DAPSERVE_PATH, dir.path().string());
    const std::string url = server.url("many.nc");
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int ncores = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    std::printf("netCDF-C's open of a DDS of many declarations, on %d cores; the bounds are %zu "
                "declarations, %zu dimensions\n",
                ncores, kDapMostDdsDeclarations, kDapMostDdsDimensions);
    std::printf("%-10s %8s %8s %10s %9s %10s %10s %9s %9s %9s\n", "shape", "declared", "dims",
                "bytes", "netCDF s", "s/(N/1e4)^2", "s/(D/1e3)^3", "count s", "fetch s",
                "count/fetch");
    for (const Case& c : cases) {
        server.declare(c.declarations, c.shape, c.bytes);
        double counted = 0, plain = 0;
        DdsDeclarationCount count;
        fetches(url, counted, plain, count);
        const double open = netcdfOpen(url, limit);
        const double n = static_cast<double>(count.declarations()) / 1e4;
        const double d = static_cast<double>(count.dimensions()) / 1e3;
        char openText[32];
        if (open >= 0)
            std::snprintf(openText, sizeof openText, "%9.1f", open);
        else if (open < -1)
            std::snprintf(openText, sizeof openText, ">%8.0f", -open);
        else
            std::snprintf(openText, sizeof openText, "%9s", "failed");
        std::printf("%-10s %8zu %8zu %10zu %s %10.3f %10.3f %9.3f %9.3f %9.2f\n", c.shape.c_str(),
                    count.declarations(), count.dimensions(), count.bytes(), openText,
                    open > 0 ? open / (n * n) : 0.0, open > 0 ? open / (d * d * d) : 0.0, counted,
                    plain, counted / plain);
        std::fflush(stdout);
    }
    server.answer();
    return 0;
}
