// The writers' own opens of existing files: a file cut short is refused with its path and sizes
// before netCDF-C reads it, both for copying attributes from it and for appending to it. Where a
// file being written has its values, as its header says once the definitions are out: for a new
// file, an opened one and one whose definitions change.
#include "viewer/export/NcWriter.h"
#include "common/ClassicHeader.h"
#include "tests/support/NcBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

TEST(NcWriter, FileCutShortIsRefusedWithItsPathAndSizes) {
    TempDir dir;
    NcBuilder nc(dir.file("subset.nc"));
    nc.unlimitedDim("time", 2);
    nc.var("time", NC_DOUBLE, {"time"}).values({0.0, 1.0});
    const std::string path = nc.write();
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 4);
    const std::string reason = path + ": the file is truncated: " + std::to_string(size - 4) +
                               " of " + std::to_string(size) + " bytes";

    const std::function<void()> opens[] = {[&] { NcSource source(path); },
                                           [&] { NcOut::OpenForWrite(path); }};
    for (const auto& open : opens) {
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const NcFailure& f) {
            EXPECT_EQ(f.status(), kNcFileRefused);
            EXPECT_EQ(std::string(f.what()), "nc_open " + path + ": " + reason);
        }
    }
}

namespace {

// Where the variables of a layout begin, and the bytes of a record; empty for none.
std::vector<std::uint64_t> Where(const ClassicLayout* layout) {
    std::vector<std::uint64_t> at;
    if (layout == nullptr) return at;
    for (const ClassicVar& v : layout->vars)
        at.push_back(v.begin);
    at.push_back(layout->recordBytes);
    return at;
}

std::vector<std::uint64_t> WhereOnDisk(const std::string& path) {
    ClassicLayout layout;
    return ClassicHeaderLayout(path, layout) ? Where(&layout) : std::vector<std::uint64_t>{};
}

} // namespace

TEST(NcWriter, LayoutIsWhereTheValuesLieOnceTheDefinitionsEnd) {
    TempDir dir;
    NcBuilder nc(dir.file("records.nc"));
    nc.unlimitedDim("time", 3);
    nc.dim("lat", 2);
    nc.var("lat", NC_FLOAT, {"lat"}).values({10.0, 20.0});
    nc.var("time", NC_DOUBLE, {"time"}).values({0.0, 1.0, 2.0});
    nc.var("sst", NC_FLOAT, {"time", "lat"}).values({1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    const std::string path = nc.write();
    const std::vector<std::uint64_t> opened = WhereOnDisk(path);
    ASSERT_EQ(opened.size(), 4U);

    // An opened file's, then none while it is defined again (asked or not), then the one the new
    // definitions give, the same once values are written.
    std::vector<std::uint64_t> atOpen, defining, defined, written;
    {
        NcOut out = NcOut::OpenForWrite(path);
        atOpen = Where(out.Layout());
        out.NoFill();
        out.Redef();
        const int airt = out.DefVar("airt", NC_DOUBLE, {0, 1});
        defining = Where(out.Layout());
        out.EndDef();
        defined = Where(out.Layout());
        const std::vector<double> values(6, 7.5);
        out.PutVara(airt, {0, 0}, {3, 2}, values.data());
        written = Where(out.Layout());
        out.Close();
    }
    EXPECT_EQ(atOpen, opened);
    EXPECT_TRUE(defining.empty());
    const std::vector<std::uint64_t> closed = WhereOnDisk(path);
    ASSERT_EQ(closed.size(), 5U);
    EXPECT_EQ(defined, closed);
    EXPECT_EQ(written, closed);

    // A new file's: none before its definitions end, and asking then does not keep it from
    // the one they give.
    std::vector<std::uint64_t> created, ended;
    const std::string made = dir.file("made.nc");
    {
        NcOut out = NcOut::Create(made, std::uint64_t{8} << 20, 8);
        const int time = out.DefDim("time", NC_UNLIMITED);
        out.DefVar("a", NC_DOUBLE, {time});
        out.DefVar("b", NC_INT, {time});
        created = Where(out.Layout());
        out.NoFill();
        out.EndDef();
        ended = Where(out.Layout());
        const std::vector<double> values(4, 1.0);
        out.PutVara(0, {0}, {4}, values.data());
        out.PutVara(1, {0}, {4}, values.data());
        out.Close();
    }
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(ended, WhereOnDisk(made));
    EXPECT_EQ(ended.size(), 3U);
}
