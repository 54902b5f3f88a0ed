// The record writer: cuts of a source, values held and repeated records written into a file's
// records from a given record on, each record from the source step its run gives, whichever way
// it writes them: a variable at a time over a group (a file held whole, or records within a
// block of a file that goes out block by block), variable after variable (a record across two
// blocks). A file too large to be held whole, of records smaller than a block or larger, a small
// file of large records and files of large records on either side of what is held whole are
// each written once: every block goes out once, but the first, which the record count sends out
// again at the close of a file not held whole. New variables written into the records of a file
// opened for writing have it read once, as it opens.
#include "tests/viewer/export/ExportFixture.h"

#include "viewer/export/NcWriter.h"
#include "viewer/export/RecordWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

class RecordWriterTest : public ExportFixture {};

// The bytes this process has handed to write calls (which: "wchar") or had from read calls
// ("rchar") so far (/proc/self/io); -1 where that cannot be read.
double IoBytes(const char* which) {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (f == nullptr) return -1;
    char key[64] = {};
    unsigned long long value = 0;
    double bytes = -1;
    while (std::fscanf(f, " %63[^:]: %llu", key, &value) == 2)
        if (std::strcmp(key, which) == 0) bytes = static_cast<double>(value);
    std::fclose(f);
    return bytes;
}

// temp(time, lat, lon) of the source holds t * 10000 + y * 100 + x, salt (a short) that % 30000.
double TempOf(std::size_t t, std::size_t y, std::size_t x) {
    return static_cast<double>(t * 10000 + y * 100 + x);
}

TEST_F(RecordWriterTest, EveryRecordTakesItsRunsStepWhicheverWayItIsWritten) {
    struct Case {
        const char* name;
        std::size_t lats, lons;
        // What the file is created with: its size and the bytes of a record (0: not known).
        std::uint64_t size, recordBytes;
        bool whole; // the file is held whole
    };
    const Case cases[] = {
        {"record after record", 40, 40, 0, 0, false},
        {"a variable at a time, the file held whole", 40, 40, 1 << 20, 100, true},
        {"a variable at a time, small records", 3, 4, 0, 0, false},
    };
    constexpr std::size_t kSteps = 8;
    // Records 0-2 of those written from steps 1, 3 and 5, records 3-4 from steps 2 and 3.
    const std::vector<RecordRun> runs = {{0, 1, 3, 2}, {3, 2, 2, 1}};
    const std::vector<std::size_t> steps = {0, 2, 4, 1, 2}; // 0-based source steps by record
    constexpr std::size_t kFirst = 1;                       // the first record written
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NcBuilder nc(dir.file("source.nc"));
        nc.unlimitedDim("time", kSteps);
        nc.dim("lat", c.lats);
        nc.dim("lon", c.lons);
        std::vector<double> time, temp, salt;
        for (std::size_t t = 0; t < kSteps; ++t) {
            time.push_back(static_cast<double>(t));
            for (std::size_t y = 0; y < c.lats; ++y)
                for (std::size_t x = 0; x < c.lons; ++x) {
                    temp.push_back(TempOf(t, y, x));
                    salt.push_back(std::fmod(TempOf(t, y, x), 30000));
                }
        }
        nc.var("time", NC_DOUBLE, {"time"}).att("units", "days since 2000-01-01").values(time);
        nc.var("lat", NC_FLOAT, {"lat"}).values(std::vector<double>(c.lats, 1.0));
        nc.var("lon", NC_FLOAT, {"lon"}).values(std::vector<double>(c.lons, 1.0));
        nc.var("temp", NC_FLOAT, {"time", "lat", "lon"}).values(temp);
        nc.var("salt", NC_SHORT, {"time", "lat", "lon"}).values(salt);
        load(nc.write());
        IKelvad& k = *Data.clsNC;

        const std::string path = dir.file("records.nc");
        const std::size_t records = kFirst + runs.back().record + runs.back().length;
        {
            NcOut out = NcOut::Create(path, c.size, c.recordBytes);
            EXPECT_EQ(out.HoldsWhole(), c.whole);
            const int recordDim = out.DefDim("time", NC_UNLIMITED);
            const int lat = out.DefDim("lat", c.lats);
            const int lon = out.DefDim("lon", c.lons);
            const int nv = out.DefDim("nv", 2);
            const int t = out.DefVar("t", NC_DOUBLE, {recordDim});
            const int tempOut = out.DefVar("temp", NC_FLOAT, {recordDim, lat, lon});
            const int bounds = out.DefVar("bounds", NC_DOUBLE, {recordDim, nv});
            const int saltOut = out.DefVar("salt", NC_SHORT, {recordDim, lat, lon});
            const int flag = out.DefVar("flag", NC_BYTE, {recordDim, lat});
            const int weight = out.DefVar("weight", NC_DOUBLE, {recordDim, lat});
            out.NoFill();
            out.EndDef();
            // The record before those written holds what was there.
            const std::vector<double> zeros(c.lats * c.lons, 0.0);
            for (const int v : {tempOut, saltOut})
                out.PutVara(v, {0, 0, 0}, {1, c.lats, c.lons}, zeros.data());
            out.PutVara(t, {0}, {1}, zeros.data());
            out.PutVara(bounds, {0, 0}, {1, 2}, zeros.data());
            out.PutVara(flag, {0, 0}, {1, c.lats}, zeros.data());
            out.PutVara(weight, {0, 0}, {1, c.lats}, zeros.data());

            RecordWriter writer(out, kFirst, runs);
            VArray<Long> start(1, 3), count(1, 3), stride(1, 3);
            start(1) = 1, start(2) = 1, start(3) = 1;
            count(1) = 1, count(2) = static_cast<Long>(c.lats),
            count(3) = static_cast<Long>(c.lons);
            stride(1) = 1, stride(2) = 1, stride(3) = 1;
            const std::vector<std::size_t> at(3, 0);
            writer.Cut(k, k.variNum("temp", 1), 1, start, count, stride, tempOut, at, "test");
            writer.Cut(k, k.variNum("salt", 1), 1, start, count, stride, saltOut, at, "test");
            std::vector<double> times, edges;
            for (const std::size_t s : steps) {
                times.push_back(static_cast<double>(s) + 0.5);
                edges.insert(edges.end(), {static_cast<double>(s), static_cast<double>(s + 1)});
            }
            writer.Values(t, times, 1);
            writer.Values(bounds, edges, 2);
            writer.Same(flag, std::vector<unsigned char>(c.lats, 7), steps.size());
            writer.Same(weight, std::vector<double>(c.lats, 0.25), steps.size());
            writer.Write();
            out.Close();
        }

        const NcRead r(path);
        std::size_t length = 0;
        nc_inq_dimlen(r.id(), 0, &length);
        ASSERT_EQ(length, records);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            const std::size_t rec = kFirst + i, s = steps[i];
            EXPECT_EQ(r.values("t", {rec}, {1}, {1}), (std::vector<double>{double(s) + 0.5}));
            EXPECT_EQ(r.values("bounds", {rec, 0}, {1, 2}, {1, 1}),
                      (std::vector<double>{double(s), double(s + 1)}));
            std::vector<double> wantTemp, wantSalt;
            for (std::size_t y = 0; y < c.lats; ++y)
                for (std::size_t x = 0; x < c.lons; ++x) {
                    wantTemp.push_back(TempOf(s, y, x));
                    wantSalt.push_back(std::fmod(TempOf(s, y, x), 30000));
                }
            EXPECT_TRUE(r.values("temp", {rec, 0, 0}, {1, c.lats, c.lons}, {1, 1, 1}) == wantTemp);
            EXPECT_TRUE(r.values("salt", {rec, 0, 0}, {1, c.lats, c.lons}, {1, 1, 1}) == wantSalt);
            EXPECT_EQ(r.values("flag", {rec, 0}, {1, c.lats}, {1, 1}),
                      std::vector<double>(c.lats, 7.0));
            EXPECT_EQ(r.values("weight", {rec, 0}, {1, c.lats}, {1, 1}),
                      std::vector<double>(c.lats, 0.25));
        }
        // The record before them is left as it was.
        EXPECT_EQ(r.values("t", {0}, {1}, {1}), std::vector<double>{0.0});
        EXPECT_TRUE(r.values("temp", {0, 0, 0}, {1, c.lats, c.lons}, {1, 1, 1}) ==
                    std::vector<double>(c.lats * c.lons, 0.0));
        ReleaseKelvad();
    }
}

} // namespace

namespace {

TEST_F(RecordWriterTest, EveryBlockGoesOutOnceWhateverTheSizeOfTheRecords) {
    struct Case {
        const char* name;
        std::size_t steps, lats, lons;
        std::uint64_t size; // the file's size as the writer gives it
        bool whole;
    };
    const Case cases[] = {
        // Records of 64 bytes (the shorts padded), many across two blocks, in a file claimed
        // too large to hold.
        {"small records, a file not held whole", 100000, 3, 3, std::uint64_t{64} << 20, false},
        // Records of 1.2 MB, each across two blocks or three.
        {"large records, a file not held whole", 6, 512, 600, std::uint64_t{64} << 20, false},
        // 66 steps of a 2.5-degree grid, records of 42 kB, in a file of 2.8 MB: blocks of a
        // small part of it.
        {"large records in a small file", 66, 73, 144, std::uint64_t{3} << 20, false},
        // Records of 240 kB in a file just small enough to be held whole, and in one just too
        // large, whose small blocks each record runs across four or five of.
        {"large records, a file just held whole", 4, 200, 200, 1000000, true},
        {"large records, a file just too large to be held whole", 6, 200, 200, 1500000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NcBuilder nc(dir.file("source.nc"));
        nc.unlimitedDim("time", c.steps);
        nc.dim("lat", c.lats);
        nc.dim("lon", c.lons);
        std::vector<double> time, temp, salt;
        for (std::size_t t = 0; t < c.steps; ++t) {
            time.push_back(static_cast<double>(t) / 24);
            for (std::size_t k = 0; k < c.lats * c.lons; ++k) {
                temp.push_back(static_cast<double>((t * 7919 + k * 31) % 100003) / 8);
                salt.push_back(static_cast<double>((t * 7919 + k * 31) % 30011));
            }
        }
        nc.var("time", NC_DOUBLE, {"time"}).att("units", "days since 2000-01-01").values(time);
        nc.var("temp", NC_FLOAT, {"time", "lat", "lon"}).values(temp);
        nc.var("salt", NC_SHORT, {"time", "lat", "lon"}).values(salt);
        load(nc.write());
        IKelvad& k = *Data.clsNC;

        // The first half of the records from the odd steps, the second from the steps on from
        // the second.
        const std::size_t half = c.steps / 2;
        const std::vector<RecordRun> runs = {{0, 1, Long(half), 2}, {half, 2, Long(half), 1}};
        std::vector<std::size_t> steps; // 0-based source step by record
        for (std::size_t i = 0; i < half; ++i)
            steps.push_back(2 * i);
        for (std::size_t i = 0; i < half; ++i)
            steps.push_back(1 + i);
        const std::string path = dir.file("records.nc");
        const double before = IoBytes("wchar");
        std::size_t block = 0;
        {
            const std::uint64_t recordBytes = 8 + 6 * c.lats * c.lons;
            NcOut out = NcOut::Create(path, c.size, recordBytes);
            EXPECT_EQ(out.HoldsWhole(), c.whole);
            block = out.BlockBytes();
            const int recordDim = out.DefDim("time", NC_UNLIMITED);
            const int lat = out.DefDim("lat", c.lats);
            const int lon = out.DefDim("lon", c.lons);
            const int t = out.DefVar("time", NC_DOUBLE, {recordDim});
            const int tempOut = out.DefVar("temp", NC_FLOAT, {recordDim, lat, lon});
            const int saltOut = out.DefVar("salt", NC_SHORT, {recordDim, lat, lon});
            out.NoFill();
            out.EndDef();
            RecordWriter writer(out, 0, runs);
            VArray<Long> start(1, 3), count(1, 3), stride(1, 3);
            start(1) = 1, start(2) = 1, start(3) = 1;
            count(1) = 1, count(2) = Long(c.lats), count(3) = Long(c.lons);
            stride(1) = 1, stride(2) = 1, stride(3) = 1;
            for (const auto& [name, var] : {std::pair{"temp", tempOut}, {"salt", saltOut}})
                writer.Cut(k, k.variNum(name, 1), 1, start, count, stride, var, {0, 0, 0}, "test");
            std::vector<double> times;
            for (const std::size_t s : steps)
                times.push_back(time[s]);
            writer.Values(t, times, 1);
            writer.Write();
            out.Close();
        }
        const double written = IoBytes("wchar") - before;
        const double fileBytes = static_cast<double>(std::filesystem::file_size(path));

        const NcRead r(path);
        const std::vector<double> times = r.values("time"), got = r.values("temp"),
                                  gotSalt = r.values("salt");
        ASSERT_EQ(times.size(), steps.size());
        const std::size_t place = c.lats * c.lons;
        const auto same = [&](const std::vector<double>& a, const std::vector<double>& b,
                              std::size_t i) {
            return std::equal(a.begin() + std::ptrdiff_t(i * place),
                              a.begin() + std::ptrdiff_t((i + 1) * place),
                              b.begin() + std::ptrdiff_t(steps[i] * place),
                              [](double x, double y) { return x == double(float(y)); });
        };
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (times[i] != time[steps[i]] || !same(got, temp, i) || !same(gotSalt, salt, i)) {
                ADD_FAILURE() << "record " << i << " is not step " << steps[i] << "'s";
                break;
            }
        }
        // Beyond the first block, a few kilobytes: what else the process writes meanwhile.
        if (before >= 0) {
            EXPECT_LE(written, fileBytes + (c.whole ? 0.0 : double(block)) + 16384)
                << "of a file of " << fileBytes << " bytes, in blocks of " << block;
        }
        ReleaseKelvad();
    }
}

// New variables written into every record of a file opened for writing, as the append of a
// variable makes them: the end of their definitions moves every record, through the library's
// buffer, to make room, and the writer then fills them in. The file is read once, as it opens:
// neither the writer nor the layout it asks of several variables has the library read back
// what it holds, and one variable, whose records go out in the file's order, asks none.
TEST_F(RecordWriterTest, NewVariablesFillTheRecordsOfAFileReadOnce) {
    struct New {
        const char* name;
        nc_type type;
        double offset, step; // the values of record t at place k: offset + t + k * step
    };
    struct Case {
        const char* name;
        std::vector<New> vars;
        int headerReads; // the looks at the header: before the open, and for the layout
    };
    const Case cases[] = {
        {"one variable", {{"airt", NC_FLOAT, 0.5, 0.25}}, 1},
        {"two variables", {{"airt", NC_FLOAT, 0.5, 0.25}, {"salt", NC_SHORT, 1000, 1}}, 2},
    };
    // The most a look at a header reads of a file.
    constexpr double kHeaderRead = 64 * 1024;
    // Some 2 MB of records of 2 x 3 floats and a time.
    constexpr std::size_t kRecords = 60000, kPlaces = 6;
    const auto value = [](double offset, double step, std::size_t t, std::size_t k) {
        return offset + static_cast<double>(t % 20000) + static_cast<double>(k) * step;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("records.nc");
        {
            NcBuilder nc(path);
            nc.unlimitedDim("time", kRecords);
            nc.dim("lat", 2);
            nc.dim("lon", 3);
            std::vector<double> time, sst;
            for (std::size_t t = 0; t < kRecords; ++t) {
                time.push_back(static_cast<double>(t));
                for (std::size_t k = 0; k < kPlaces; ++k)
                    sst.push_back(value(-0.25, 0.25, t, k));
            }
            nc.var("time", NC_DOUBLE, {"time"}).values(time);
            nc.var("sst", NC_FLOAT, {"time", "lat", "lon"}).values(sst);
            nc.write();
        }
        const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
        const double read = IoBytes("rchar");
        {
            NcOut out = NcOut::OpenForWrite(path);
            out.NoFill();
            out.Redef();
            std::vector<int> ids;
            for (const New& v : c.vars)
                ids.push_back(out.DefVar(v.name, v.type, {0, 1, 2}));
            out.EndDef();
            RecordWriter writer(out, 0, {});
            for (std::size_t i = 0; i < c.vars.size(); ++i) {
                std::vector<double> values;
                for (std::size_t t = 0; t < kRecords; ++t)
                    for (std::size_t k = 0; k < kPlaces; ++k)
                        values.push_back(value(c.vars[i].offset, c.vars[i].step, t, k));
                writer.Values(ids[i], std::move(values), kPlaces);
            }
            writer.Write();
            out.Close();
        }
        // Beyond the file, its header's looks and a few kilobytes: what the library and the
        // process read meanwhile.
        if (read >= 0) {
            EXPECT_LE(IoBytes("rchar") - read, fileBytes + c.headerReads * kHeaderRead + 16384)
                << "of a file of " << fileBytes << " bytes";
        }
        const NcRead r(path);
        // Every value as given: each of them is one the variable's type holds.
        const auto wanted = [&](double offset, double step) {
            std::vector<double> v;
            for (std::size_t t = 0; t < kRecords; ++t)
                for (std::size_t k = 0; k < kPlaces; ++k)
                    v.push_back(value(offset, step, t, k));
            return v;
        };
        EXPECT_TRUE(r.values("sst") == wanted(-0.25, 0.25)) << "the records moved";
        for (const New& v : c.vars)
            EXPECT_TRUE(r.values(v.name) == wanted(v.offset, v.step)) << v.name;
    }
}

// A file without records has none to place: making the writer leaves the library's buffer as it
// is, where asking the header where records lie would send out what the buffer holds and have
// the library read it back for the writes that follow.
TEST_F(RecordWriterTest, AFileWithoutRecordsIsWrittenOnceAndNotReadBack) {
    const std::string path = dir.file("plain.nc");
    constexpr std::size_t kValues = std::size_t{1} << 18;
    const std::vector<float> values(kValues, 1.5f);
    const double wrote = IoBytes("wchar"), read = IoBytes("rchar");
    {
        NcOut out = NcOut::Create(path);
        const int n = out.DefDim("n", kValues);
        const int a = out.DefVar("a", NC_FLOAT, {n});
        const int b = out.DefVar("b", NC_FLOAT, {n});
        out.NoFill();
        out.EndDef();
        out.PutVara(a, {0}, {kValues}, values.data());
        RecordWriter writer(out, 0, {});
        out.PutVara(b, {0}, {kValues}, values.data());
        writer.Write();
        out.Close();
    }
    // Beyond the file, a few kilobytes: what the process writes and reads meanwhile.
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    if (wrote >= 0) {
        EXPECT_LE(IoBytes("wchar") - wrote, fileBytes + 16384);
        EXPECT_LE(IoBytes("rchar") - read, 16384.0);
    }
    EXPECT_TRUE(NcRead(path).values("b") == std::vector<double>(kValues, 1.5));
}

} // namespace
