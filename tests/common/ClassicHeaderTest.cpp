// The classic header walk: hand-made headers with one fault each, files that netCDF-C writes
// in each classic version, files cut short before and after they are opened; and the fixed
// variables' values read straight from the bytes.
#include "common/ClassicHeader.h"
#include "common/NetCDF.h"
#include "tests/support/NcBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A small classic file written byte by byte: dimensions t (record) and x, a global text
// attribute, a fixed short variable a(x) with a text attribute, and a record float r(t, x).
// Each field can be set to a fault.
struct Shape {
    // The byte after "CDF" and the Writer's field widths: 1 writes 4-byte sizes and offsets, 2
    // keeps 4-byte sizes with 8-byte offsets, and 5 makes both 8 bytes.
    int version = 1;
    // Matches the two records of r that build always writes. A larger count, such as 1000, claims
    // records past the end of the bytes.
    uint64_t numrecs = 2;
    // The tag written before the dimension list. Setting it to 0x0B makes the walk report "tag
    // 11".
    uint32_t dimTag = 0x0A;
    // Only the count is declared: build always writes the two dimensions t and x, so a larger
    // count sends the walk past them into the attribute list.
    uint64_t dimCount = 2;
    std::string xName = "x";
    // 0 makes x a second record dimension. A huge length makes the fixed variable a need more
    // bytes than the file has.
    uint64_t xLen = 3;
    uint32_t attType = NC_CHAR;
    // The declared value count of a:units, while build always writes the same two characters "ab".
    uint64_t attCount = 2;
    std::string attName = "units";
    std::string aName = "a";
    // The declared rank of a. build writes at most 2000 dimension ids, so a huge rank leaves the
    // ids short while a rank of 1025 is written in full.
    uint64_t aRank = 1;
    // The id written for each of a's dimensions: 1 is x and 0 is the record dimension t, in the
    // order build declares them.
    uint64_t aDim = 1;
    uint32_t aType = NC_SHORT;
    // Dimension ids of r, record dimension t first, which the walk requires.
    std::vector<uint64_t> rDims = {0, 1};
    // Any other value is written as a's begin offset as it stands; 8 points inside the header.
    int64_t aBegin = -1; // -1: just past the header
};

// Appends big-endian fields. The version given decides how wide the size and offset fields are.
class Writer {
public:
    explicit Writer(int version) : v_(version) {}
    // Most significant byte first: 0x0A becomes 00 00 00 0A.
    void u32(uint64_t x) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<unsigned char>(x >> s));
    }
    void u64(uint64_t x) {
        for (int s = 56; s >= 0; s -= 8)
            b.push_back(static_cast<unsigned char>(x >> s));
    }
    void size(uint64_t x) { v_ == 5 ? u64(x) : u32(x); }
    void offset(uint64_t x) { v_ == 1 ? u32(x) : u64(x); }
    // Pads with zero bytes to a multiple of four, counted over the whole buffer: "units" (5 bytes)
    // takes 8.
    void text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        while (b.size() % 4 != 0)
            b.push_back(0);
    }
    // A name is its length as a size field and then its padded text: "x" takes 4 + 4 bytes in
    // versions 1 and 2, and 8 + 4 in version 5.
    void name(const std::string& s) {
        size(s.size());
        text(s);
    }
    Bytes b;

private:
    int v_;
};

Bytes build(const Shape& s) {
    // Writes the whole header from s, with a's and r's begin offsets given by the caller.
    auto header = [&s](uint64_t aBegin, uint64_t rBegin) {
        Writer w(s.version);
        w.text(std::string("CDF") + static_cast<char>(s.version));
        w.size(s.numrecs);
        w.u32(s.dimTag);
        w.size(s.dimCount);
        w.name("t");
        w.size(0);
        w.name(s.xName);
        w.size(s.xLen);
        w.u32(0x0C); // global attributes
        w.size(1);
        w.name("title");
        w.u32(NC_CHAR);
        w.size(2);
        w.text("ab");
        w.u32(0x0B);
        w.size(2);
        w.name(s.aName);
        w.size(s.aRank);
        // The cap keeps a huge declared rank from writing billions of ids.
        for (uint64_t i = 0; i < std::min<uint64_t>(s.aRank, 2000); ++i)
            w.size(s.aDim);
        w.u32(0x0C);
        w.size(1);
        w.name(s.attName);
        w.u32(s.attType);
        w.size(s.attCount);
        w.text("ab");
        w.u32(s.aType);
        w.size(8);
        w.offset(aBegin);
        w.name("r");
        w.size(s.rDims.size());
        for (uint64_t d : s.rDims)
            w.size(d);
        w.u32(0);
        w.size(0);
        w.u32(NC_FLOAT);
        w.size(12);
        w.offset(rBegin);
        return w.b;
    };
    // The header is built once with zero offsets only to learn its length. The second build has
    // the same length because an offset's width depends only on the version. In version 1 this is
    // 180 bytes.
    const uint64_t h = header(0, 0).size();
    const uint64_t aBegin = s.aBegin >= 0 ? static_cast<uint64_t>(s.aBegin) : h;
    // r's values follow a's 8 bytes: in version 1, r begins at 188 and the file is 212 bytes long.
    Bytes b = header(aBegin, h + 8);
    // a = 1, 2, 3 (padded to 8 bytes); r = 0.5 .. 3.0 in two records of three floats.
    Writer data(s.version);
    // Three big-endian shorts and one zero short of padding fill a's 8 bytes.
    for (uint32_t v : {0x00010002u, 0x00030000u})
        data.u32(v);
    for (float f : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
        uint32_t bits = 0;
        // The float's bits are copied rather than cast, then written big-endian like any other
        // 32-bit field.
        std::memcpy(&bits, &f, 4);
        data.u32(bits);
    }
    b.insert(b.end(), data.b.begin(), data.b.end());
    return b;
}

void writeFile(const std::string& path, const Bytes& b) {
    // Truncates, so a later write to the same path replaces the file rather than overlaying it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

ClassicHeaderStatus walk(const Bytes& b, std::string& why, ClassicLayout* layout = nullptr) {
    // The buffer's size is passed both as the bytes at hand and as the file's size, so the whole
    // file is in memory.
    return CheckClassicHeader(b.data(), b.size(), b.size(), why, layout);
}

const int kVersions[] = {1, 2, 5};

TEST(ClassicHeader, HandMadeFileIsReadTheSameByTheWalkAndByNetcdf) {
    TempDir dir;
    for (int version : kVersions) {
        SCOPED_TRACE(version);
        Shape s;
        s.version = version;
        const Bytes b = build(s);
        std::string why;
        ClassicLayout layout;
        ASSERT_EQ(walk(b, why, &layout), ClassicHeaderStatus::Valid) << why;
        EXPECT_EQ(layout.version, version);
        EXPECT_EQ(layout.numrecs, 2u);
        EXPECT_EQ(layout.recordBytes, 12u);
        // The last record of r ends exactly at the end of the bytes, so nothing is needed past
        // them.
        EXPECT_EQ(layout.neededBytes, b.size());
        ASSERT_EQ(layout.vars.size(), 2u);
        EXPECT_TRUE(layout.vars[1].record);
        // r begins after the header and a's 8 bytes of values.
        EXPECT_EQ(layout.vars[1].begin, layout.headerBytes + 8);
        EXPECT_EQ(layout.firstRecordAt, layout.vars[1].begin);

        // netCDF-C finds the values where the walk says they are.
        const std::string path = dir.file("hand" + std::to_string(version) + ".nc");
        writeFile(path, b);
        int id = -1;
        // Opened with the layout just walked, so the check reuses it.
        ASSERT_EQ(NcOpenChecked(path, NC_NOWRITE, &id, &layout), NC_NOERR);
        short a[3] = {};
        float r[6] = {};
        EXPECT_EQ(nc_get_var_short(id, 0, a), NC_NOERR);
        EXPECT_EQ(nc_get_var_float(id, 1, r), NC_NOERR);
        nc_close(id);
        EXPECT_EQ(std::vector<short>(a, a + 3), (std::vector<short>{1, 2, 3}));
        EXPECT_EQ(r[5], 3.0f);
        const std::size_t start[2] = {1, 2}, count[2] = {1, 1};
        // Record 1, x 2 is the last float. In version 1 it starts at 188 + 12 + 2 × 4 = 208 and
        // ends at 212, the file's size.
        EXPECT_EQ(ClassicReadEnd(layout, 1, start, count, nullptr), b.size());
    }
}

TEST(ClassicHeader, RefusesEachFaultWithItsReason) {
    // One byte over NC_MAX_NAME; the expected texts give its length as 257.
    const std::string longName(NC_MAX_NAME + 1, 'n');
    struct Case {
        const char* label;
        std::function<void(Shape&)> fault;
        std::string why;
    };
    // Every fault is tried in every version, so each reason must hold whether sizes are 4 or 8
    // bytes wide.
    const std::vector<Case> cases = {
        {"long dimension name", [&](Shape& s) { s.xName = longName; },
         "dimension name is 257 bytes long"},
        {"long attribute name", [&](Shape& s) { s.attName = longName; },
         "attribute name is 257 bytes long"},
        {"long variable name", [&](Shape& s) { s.aName = longName; },
         "variable name is 257 bytes long"},
        {"huge dimension count", [](Shape& s) { s.dimCount = 0x7FFFFFFF; },
         "2147483647 dimensions declared"},
        {"huge attribute length", [](Shape& s) { s.attCount = 0x7FFFFFFF; },
         "declares 2147483647 values"},
        {"huge rank", [](Shape& s) { s.aRank = 0x7FFFFFFF; },
         "2147483647 dimensions of a variable"},
        {"rank beyond the library's", [](Shape& s) { s.aRank = NC_MAX_VAR_DIMS + 1; },
         "1025 dimensions (at most 1024)"},
        {"huge dimension", [](Shape& s) { s.xLen = 0x7FFFFFFF; }, "the file is truncated:"},
        {"records beyond the file", [](Shape& s) { s.numrecs = 1000; }, "the file is truncated:"},
        {"negative record count",
         [](Shape& s) { s.numrecs = s.version == 5 ? uint64_t{1} << 63 : 0x80000000; },
         "negative record count"},
        {"unknown dimension id", [](Shape& s) { s.aDim = 7; }, "names dimension id 7 of 2"},
        {"record dimension not first",
         [](Shape& s) {
             // The record dimension t comes second, after x.
             s.rDims = {1, 0};
         },
         "record dimension after its first"},
        {"second record dimension", [](Shape& s) { s.xLen = 0; }, "second record dimension, x"},
        {"unknown variable type", [](Shape& s) { s.aType = 12; }, "variable a has type 12"},
        {"unknown attribute type", [](Shape& s) { s.attType = 0; }, "attribute a:units has type 0"},
        {"wrong list tag", [](Shape& s) { s.dimTag = 0x0B; }, "the list of dimensions has tag 11"},
        {"values inside the header", [](Shape& s) { s.aBegin = 8; },
         "values of variable a begin inside the header"},
    };
    for (int version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + ", version " + std::to_string(version));
            Shape s;
            s.version = version;
            c.fault(s);
            std::string why;
            // Only a part of the reason that is the same in every version is matched.
            EXPECT_EQ(walk(build(s), why), ClassicHeaderStatus::Invalid);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }

    // The unsigned and 64-bit types belong to the 64-bit data version only.
    Shape s;
    // The default version is 1, in which the 64-bit unsigned type is refused. The same shape
    // passes once it is version 5.
    s.aType = NC_UINT64;
    std::string why;
    EXPECT_EQ(walk(build(s), why), ClassicHeaderStatus::Invalid);
    s.version = 5;
    // why still holds the first refusal's text and is printed only if this walk fails too.
    EXPECT_EQ(walk(build(s), why), ClassicHeaderStatus::Valid) << why;
}

TEST(ClassicHeader, EveryShortenedFileIsRefusedWithItsSizes) {
    for (int version : kVersions) {
        // Each length from 0 up to one short of the whole is tried, so every possible cut point in
        // every field is walked.
        const Bytes whole = build(Shape{.version = version});
        std::string wholeWhy;
        ClassicLayout layout;
        ASSERT_EQ(walk(whole, wholeWhy, &layout), ClassicHeaderStatus::Valid);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            std::string why;
            const ClassicHeaderStatus got = walk(part, why);
            // Fewer than four bytes cannot show the "CDF" magic and its version byte, so they are
            // not taken for a classic file at all.
            if (n < 4) {
                EXPECT_EQ(got, ClassicHeaderStatus::NotClassic);
                continue;
            }
            // Cut in the header, a count or the header itself runs past the end; cut in the
            // values, the sizes are given.
            ASSERT_EQ(got, ClassicHeaderStatus::Invalid) << version << " " << n;
            // Only cuts at or past the header's end get the exact size message. A cut inside the
            // header fails on whichever field it broke, with that field's reason.
            if (n >= layout.headerBytes) {
                EXPECT_EQ(why, "the file is truncated: " + std::to_string(n) + " of " +
                                   std::to_string(whole.size()) + " bytes");
            }
        }
    }

    // Thirteen bytes that start a dimension list.
    const Bytes thirteen = {'C', 'D', 'F', 1, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x7F};
    std::string why;
    // The dimension count has one of its four bytes, so the walk must refuse it rather than read
    // past the end.
    EXPECT_EQ(walk(thirteen, why), ClassicHeaderStatus::Invalid);
}

TEST(ClassicHeader, FileRefusedAtOpenNamesTheFile) {
    TempDir dir;
    const std::string path = dir.file("long.nc");
    Shape s;
    // A 300-byte name is refused before netCDF-C opens the file, and the error's text names the
    // file.
    s.aName = std::string(300, 'v');
    writeFile(path, build(s));
    int id = -1;
    EXPECT_EQ(NcOpenChecked(path, NC_NOWRITE, &id), kNcFileRefused);
    EXPECT_EQ(NcErrorText(kNcFileRefused),
              path + ": malformed netCDF header: a variable name is 300 bytes long (at most 256)");

    std::string message;
    // A file that is not there is passed, so the library gives its own error.
    EXPECT_TRUE(CheckClassicFile(dir.file("missing.nc"), message)) << "left to the library";
    writeFile(path, {'C', 'D'});
    // Two bytes are fewer than the four the magic takes; such a file is passed in the same way.
    EXPECT_TRUE(CheckClassicFile(path, message));
}

// Files as netCDF-C writes them: every attribute type, records, an open record dimension, and
// names of the longest length.
TEST(ClassicHeader, FilesOfEachVersionPassWithTheirLayout) {
    TempDir dir;
    // Names exactly NC_MAX_NAME long must pass, one byte under the fault above.
    const std::string longest(NC_MAX_NAME, 'q');
    for (NcFormat format : {NcFormat::Classic, NcFormat::Offset64, NcFormat::Cdf5}) {
        SCOPED_TRACE(static_cast<int>(format));
        std::string name = "f";
        name.append(std::to_string(static_cast<int>(format))).append(".nc");
        const std::string path = dir.file(name);
        NcBuilder nc(path, format);
        // A record dimension that already holds three records.
        nc.unlimitedDim("time", 3);
        nc.dim("x", 5);
        nc.dim(longest, 2);
        nc.var("time", NC_DOUBLE, {"time"}).values({0.0, 1.0, 2.0});
        nc.var("b", NC_BYTE, {"time", "x"}).values(std::vector<int>(15, 1));
        nc.var("s", NC_SHORT, {"time", "x"}).values(std::vector<int>(15, 2)).att(longest, 1);
        nc.var("fixed", NC_CHAR, {"x"}).text("abcde");
        nc.var("d", NC_DOUBLE, {longest, "x"}).values(std::vector<double>(10, 4.0));
        auto& v = nc.var("atts", NC_INT);
        v.values({9});
        v.att("b", NC_BYTE, {1, 2, 3}).att("c", "text").att("s", NC_SHORT, {1, 2, 3});
        v.att("i", NC_INT, 4).att("f", 1.5f).att("d", 2.5);
        // Unsigned and 64-bit attribute types are written only where version 5 allows them.
        if (format == NcFormat::Cdf5) {
            v.att("ub", NC_UBYTE, {1, 2, 3}).att("us", NC_USHORT, 7).att("ui", NC_UINT, 8);
            v.att("i8", NC_INT64, 9).att("u8", NC_UINT64, 10);
        }
        nc.write();

        std::string message;
        ClassicLayout layout;
        ASSERT_TRUE(CheckClassicFile(path, message, &layout)) << message;
        EXPECT_EQ(layout.version, format == NcFormat::Classic    ? 1
                                  : format == NcFormat::Offset64 ? 2
                                                                 : 5);
        EXPECT_EQ(layout.numrecs, 3u);
        // b holds 5 one-byte values per record, padded to 8. s holds 5 shorts (10 bytes), padded
        // to 12. time's one double takes 8 with no padding.
        EXPECT_EQ(layout.recordBytes, 8u + 8 + 12);            // time, b padded, s padded
        EXPECT_EQ(layout.firstRecordAt, layout.vars[0].begin); // time's, after every fixed one
        EXPECT_LE(layout.neededBytes, std::filesystem::file_size(path));
        // The six variables written above, each read whole, all pass against the walked layout.
        for (int var = 0; var < 6; ++var)
            EXPECT_EQ(CheckClassicRead(&layout, path, var), NC_NOERR);

        // Only the header is read: a file cut anywhere in its values is refused at open.
        std::filesystem::resize_file(path, layout.neededBytes - 1);
        EXPECT_FALSE(CheckClassicFile(path, message, &layout));
        // A refused file leaves the layout reset, with version 0.
        EXPECT_EQ(layout.version, 0);
    }

    // A record dimension without records, and one record variable of 2-byte values, whose
    // records are not padded.
    const std::string path = dir.file("open.nc");
    NcBuilder open(path);
    // An unlimited dimension given no records, so numrecs is 0.
    open.dim("time", NC_UNLIMITED);
    open.dim("x", 3);
    open.var("s", NC_SHORT, {"time", "x"});
    open.write();
    std::string message;
    ClassicLayout layout;
    ASSERT_TRUE(CheckClassicFile(path, message, &layout)) << message;
    EXPECT_EQ(layout.numrecs, 0u);
    // Three shorts make 6 bytes per record. With a single record variable they are not rounded up
    // to 8.
    EXPECT_EQ(layout.recordBytes, 6u);

    NcBuilder one(path);
    one.unlimitedDim("time", 3);
    one.dim("x", 3);
    one.var("s", NC_SHORT, {"time", "x"}).values(std::vector<int>(9, 5));
    one.write();
    ASSERT_TRUE(CheckClassicFile(path, message, &layout)) << message;
    // Three records of 6 bytes each.
    EXPECT_EQ(layout.neededBytes, layout.vars[0].begin + 18);
    // netCDF-C ends the file exactly where the last record ends.
    EXPECT_EQ(layout.neededBytes, std::filesystem::file_size(path));

    // netCDF-4 is left to the library.
    NcBuilder hdf(dir.file("h.nc"), NcFormat::Netcdf4);
    hdf.dim("x", 2);
    hdf.var("v", NC_INT, {"x"}).values({1, 2});
    // write returns the file's path, and a netCDF-4 file passes without its layout being filled.
    ASSERT_TRUE(CheckClassicFile(hdf.write(), message, &layout));
    EXPECT_EQ(layout.version, 0);
}

TEST(ClassicHeader, LongHeaderIsReadInPieces) {
    TempDir dir;
    const std::string path = dir.file("long-header.nc");
    NcBuilder nc(path);
    nc.dim("x", 2);
    // A 200000-character attribute makes the header far longer than the first piece given below.
    nc.globalAtt("history", std::string(200000, 'h'));
    nc.var("v", NC_INT, {"x"}).values({1, 2});
    nc.write();

    std::ifstream in(path, std::ios::binary);
    const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    uint64_t needMore = 0;
    // Only the first 70000 bytes are given, with the real file size, so the walk asks for more.
    EXPECT_EQ(CheckClassicHeader(b.data(), 70000, b.size(), why, nullptr, &needMore),
              ClassicHeaderStatus::NeedMore);
    // The walk asks for more than it was given, so a caller reading in pieces must read further.
    EXPECT_GT(needMore, 70000u);

    ClassicLayout layout;
    ASSERT_TRUE(CheckClassicFile(path, why, &layout)) << why;
    EXPECT_GT(layout.headerBytes, 200000u);
    EXPECT_EQ(layout.vars.size(), 1u);
}

TEST(ClassicHeader, ReadsOfAFileCutAfterItsHeaderWasWalked) {
    TempDir dir;
    const std::string path = dir.file("cut.nc");
    const Bytes b = build(Shape{});
    writeFile(path, b);
    std::string message;
    ClassicLayout layout;
    ASSERT_TRUE(CheckClassicFile(path, message, &layout));

    std::filesystem::resize_file(path, b.size() - 4); // the last float of record 2
    // Starts and counts are (record, x). Variable 1 is r and variable 0 is the fixed a.
    const std::size_t first[2] = {0, 0}, three[2] = {1, 3}, last[2] = {1, 2}, one[2] = {1, 1};
    const std::ptrdiff_t every2[2] = {1, 2};
    EXPECT_EQ(CheckClassicRead(&layout, path, 1, first, three, nullptr), NC_NOERR);
    EXPECT_EQ(CheckClassicRead(&layout, path, 0, first, three, nullptr), NC_NOERR);
    // Record 1, x 2 spans bytes 208 to 212 in version 1, but the file now ends at 208.
    EXPECT_EQ(CheckClassicRead(&layout, path, 1, last, one, nullptr), kNcFileRefused);
    EXPECT_EQ(NcErrorText(kNcFileRefused),
              path + ": the file is truncated: " + std::to_string(b.size() - 4) + " of " +
                  std::to_string(b.size()) + " bytes");
    // Two records, x 0 and 2: the last value taken is the last of the file.
    const std::size_t two[2] = {2, 2};
    // A stride of 2 over x takes x 0 and 2 in records 0 and 1, so the last value read ends at byte
    // 212.
    EXPECT_EQ(CheckClassicRead(&layout, path, 1, first, two, every2), kNcFileRefused);
    const std::size_t twoFirst[2] = {2, 1};
    // x 0 of record 1 spans bytes 200 to 204, inside the 208 that remain.
    EXPECT_EQ(CheckClassicRead(&layout, path, 1, first, twoFirst, every2), NC_NOERR);
    EXPECT_EQ(CheckClassicRead(&layout, path, 1), kNcFileRefused);
    // Past the records or a dimension: the library's own refusal.
    const std::size_t third[2] = {2, 0}, past[2] = {0, 3};
    // Record 2 is past the two records and x 3 is past x's length of 3, so these reads pass and
    // are left for netCDF-C to refuse.
    EXPECT_EQ(CheckClassicRead(&layout, path, 1, third, one, nullptr), NC_NOERR);
    EXPECT_EQ(CheckClassicRead(&layout, path, 1, past, one, nullptr), NC_NOERR);
    // Without a layout nothing is checked.
    EXPECT_EQ(CheckClassicRead(nullptr, path, 1), NC_NOERR);
}

// Whole fixed variables read straight from a classic file's bytes give what nc_get_var_double
// gives, for every type of each version, across the reader's blocks; anything else is left to
// netCDF-C.
TEST(ClassicHeader, FixedValuesReadFromTheBytesAsNetcdfReadsThem) {
    TempDir dir;
    // Values that take every byte of their type: signs, extremes, a fraction, NaN, infinities.
    const std::vector<double> doubles = {0.0,
                                         -0.0,
                                         1.5,
                                         -2.25e300,
                                         4.9e-324,
                                         1e20,
                                         -1e20,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity()};
    const std::vector<float> floats = {
        0.0f, -1.5f, 3.4e38f, -1e-45f, 9.96921e36f, std::numeric_limits<float>::quiet_NaN()};
    const std::vector<int> bytes = {-128, -127, -1, 0, 1, 127};
    const std::vector<int> shorts = {-32768, -32767, -258, 0, 258, 32767};
    // 16909060 is 0x01020304, so every byte differs and a wrong byte order gives another value.
    const std::vector<int> ints = {std::numeric_limits<int>::min(), -16909060, 0, 16909060,
                                   std::numeric_limits<int>::max()};
    // More values than one block holds, as the positions of a large grid.
    std::vector<double> many(300'003);
    for (std::size_t k = 0; k < many.size(); ++k)
        many[k] = -180 + 0.0012 * static_cast<double>(k);
    for (NcFormat format : {NcFormat::Classic, NcFormat::Offset64, NcFormat::Cdf5}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string path = dir.file("v" + std::to_string(static_cast<int>(format)) + ".nc");
        NcBuilder nc(path, format);
        nc.unlimitedDim("time", 2);
        nc.dim("nd", doubles.size());
        nc.dim("nf", floats.size());
        nc.dim("n6", 6);
        nc.dim("ni", ints.size());
        nc.dim("y", 3);
        nc.dim("x", many.size() / 3);
        nc.var("d", NC_DOUBLE, {"nd"}).values(doubles);
        nc.var("f", NC_FLOAT, {"nf"}).values(floats);
        nc.var("b", NC_BYTE, {"n6"}).values(bytes);
        nc.var("s", NC_SHORT, {"n6"}).values(shorts);
        nc.var("i", NC_INT, {"ni"}).values(ints);
        nc.var("lon", NC_DOUBLE, {"y", "x"}).values(many);
        nc.var("r", NC_DOUBLE, {"time", "n6"}).values(std::vector<double>(12, 1.0));
        nc.var("c", NC_CHAR, {"n6"}).text("abcdef");
        nc.var("one", NC_INT).values({7});
        if (format == NcFormat::Cdf5) {
            nc.var("ub", NC_UBYTE, {"n6"}).values(std::vector<int>{0, 1, 127, 128, 254, 255});
            nc.var("us", NC_USHORT, {"n6"})
                .values(std::vector<int>{0, 1, 258, 32768, 65534, 65535});
            nc.var("ui", NC_UINT, {"n6"})
                .values(
                    std::vector<unsigned>{0, 1, 16909060, 2147483648u, 4294967294u, 4294967295u});
            nc.var("i8", NC_INT64, {"n6"})
                .values(std::vector<long long>{std::numeric_limits<long long>::min(), -1, 0, 1,
                                               9007199254740993LL,
                                               std::numeric_limits<long long>::max()});
            nc.var("u8", NC_UINT64, {"n6"})
                .values(std::vector<unsigned long long>{
                    0, 1, 9007199254740993ULL, std::numeric_limits<unsigned long long>::max(), 2,
                    3});
        }
        nc.write();

        // Reads whole fixed variables straight from the file's bytes, compared below with what
        // netCDF-C gives for the same variable.
        const ClassicFixedValues raw(path);
        ASSERT_TRUE(raw.open());
        int ncid = -1;
        ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
        int nvars = 0;
        nc_inq_nvars(ncid, &nvars);
        for (int var = 0; var < nvars; ++var) {
            char name[NC_MAX_NAME + 1] = {};
            nc_type type = NC_NAT;
            int rank = 0, dims[NC_MAX_VAR_DIMS] = {};
            nc_inq_var(ncid, var, name, &type, &rank, dims, nullptr);
            SCOPED_TRACE(name);
            std::size_t n = 1;
            for (int r = 0; r < rank; ++r) {
                std::size_t length = 0;
                nc_inq_dimlen(ncid, dims[r], &length);
                n *= length;
            }
            // got and want start with different fillers, so any value either read leaves unwritten
            // fails the comparison.
            std::vector<double> got(n, -7), want(n, -8);
            const bool read = raw.read(var, type, n, got.data());
            // A record variable and text are netCDF-C's to read.
            const bool leftToNetcdf = std::string(name) == "r" || type == NC_CHAR;
            EXPECT_EQ(read, !leftToNetcdf);
            if (!read) continue;
            ASSERT_EQ(nc_get_var_double(ncid, var, want.data()), NC_NOERR);
            // Compared bit by bit, so NaN matches NaN and -0.0 is told apart from 0.0, which ==
            // would not do.
            EXPECT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(double)), 0);
            // A caller that expects another type or count is sent to netCDF-C too.
            EXPECT_FALSE(raw.read(var, type == NC_DOUBLE ? NC_FLOAT : NC_DOUBLE, n, got.data()));
            EXPECT_FALSE(raw.read(var, type, n + 1, got.data()));
        }
        // A variable id one past the last is not read.
        EXPECT_FALSE(raw.read(nvars, NC_INT, 1, many.data()));
        nc_close(ncid);
    }

    // A netCDF-4 file, a file cut inside its values, and no file at all are not read.
    NcBuilder hdf(dir.file("h.nc"), NcFormat::Netcdf4);
    hdf.dim("x", 2);
    hdf.var("v", NC_INT, {"x"}).values({1, 2});
    EXPECT_FALSE(ClassicFixedValues(hdf.write()).open());
    // The loop's file for the format whose value is 0, cut 4 bytes short of its last value.
    const std::string cut = dir.file("v0.nc");
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 4);
    EXPECT_FALSE(ClassicFixedValues(cut).open());
    // A path with nothing at it.
    EXPECT_FALSE(ClassicFixedValues(dir.file("none.nc")).open());
}

} // namespace
