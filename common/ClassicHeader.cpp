/*
 * Checks a classic netCDF header against the file's bytes before netCDF-C opens the file, and
 * keeps the data layout the header declares for later reads. A Walk cursor moves through the
 * buffered header and checks each field against both the file's size and the bytes at hand. It
 * ends the walk by throwing a Stop: Invalid with a reason, or NeedMore with the byte count it
 * reached. walkHeader reads the record count, dimensions, global attributes and variables in the
 * format's order, then derives record sizes and the file size the values need. walkFile reads the
 * file in growing pieces until the walk stops asking for more, and CheckClassicRead compares a
 * stored layout with the file's size at read time.
 */
#include "common/ClassicHeader.h"

#include "common/NcHttp.h"
#include "common/NetCDF.h"
#include "common/WideLoops.h"
#include "platform/RegularFile.h"

#include <netcdf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// The result of satAdd and satMul on overflow. neededBytes treats an end equal to it as one no
// file can hold, and setRecords starts its minimum over record offsets from it.
constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();
// The first read of a file: most headers are a few kilobytes.
constexpr std::size_t kFirstRead = 64 * 1024;

// List tags. listHead accepts a list whose tag is the expected one, or tag 0 with no elements for
// an absent list.
constexpr uint32_t kTagDimension = 0x0A;
constexpr uint32_t kTagVariable = 0x0B;
constexpr uint32_t kTagAttribute = 0x0C;

// Saturating arithmetic: an overflow gives kSaturated instead of wrapping, so a huge declared size
// compares as larger than any file rather than as a small number.
uint64_t satAdd(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? kSaturated : r;
}
// For example, satMul(1 << 40, 1 << 40) overflows 64 bits and gives kSaturated.
uint64_t satMul(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? kSaturated : r;
}

// Bytes of one value of a type the version allows; 0 for any other.
uint64_t typeBytes(uint32_t type, int version) {
    // Types up to NC_DOUBLE take their size from NcTypeSize in every version. The unsigned and
    // 64-bit types have a size only in CDF-5, so a CDF-1 or CDF-2 header naming them is refused by
    // the callers' zero check.
    if (type <= NC_DOUBLE) return static_cast<uint64_t>(NcTypeSize(static_cast<Long>(type)));
    if (version != 5) return 0;
    switch (type) {
    case NC_UBYTE:
        return 1;
    case NC_USHORT:
        return 2;
    case NC_UINT:
        return 4;
    case NC_INT64:
    case NC_UINT64:
        return 8;
    default:
        return 0;
    }
}

// Rounds up to a multiple of 4, as names, attribute values and record slots are padded: 5 gives 8,
// and 8 stays 8. It wraps for n within 3 of the maximum, which setRecords keeps v.bytes below.
uint64_t padded(uint64_t n) {
    return (n + 3) & ~uint64_t{3};
}

// Ends the walk.
struct Stop {
    // Invalid, or NeedMore when the walk ran past the buffered bytes; walkFile reads more only for
    // NeedMore.
    ClassicHeaderStatus status;
    std::string why;
    // Set for NeedMore only: the byte count the walk needed, pos + n of the failing need().
    uint64_t needMore = 0;
};

Stop malformed(const std::string& what) {
    return Stop{ClassicHeaderStatus::Invalid, "malformed netCDF header: " + what};
}

// A cursor over the header that starts after the 4 magic bytes; avail_ is how many bytes are
// buffered and size_ is the file's size. Counts and lengths are 8 bytes wide in CDF-5 and 4
// otherwise. Offsets are 4 bytes in CDF-1 and 8 in CDF-2 and CDF-5.
class Walk {
public:
    Walk(const unsigned char* bytes, std::size_t avail, uint64_t fileSize, int version)
        : p_(bytes), avail_(avail), size_(fileSize), version_(version),
          sizeBytes_(version == 5 ? 8 : 4), offsetBytes_(version == 1 ? 4 : 8) {}

    uint64_t pos() const { return pos_; }
    // Bytes of the file after the cursor. need() runs before every advance, so pos_ never passes
    // size_ and this never wraps.
    uint64_t left() const { return size_ - pos_; }
    int sizeBytes() const { return sizeBytes_; }
    int offsetBytes() const { return offsetBytes_; }

    // The file's end is checked before the buffer's end. A field that runs past the end of the
    // file is Invalid at once, where asking for more bytes would only bring a short read.
    void need(uint64_t n) {
        if (n > left())
            throw Stop{ClassicHeaderStatus::Invalid, "the file is truncated: its " +
                                                         std::to_string(size_) +
                                                         " bytes end inside the header"};
        // The field lies within the file but beyond the buffer: NeedMore, carrying pos_ + n so the
        // caller knows how far to read.
        if (pos_ + n > avail_) throw Stop{ClassicHeaderStatus::NeedMore, {}, pos_ + n};
    }
    void skip(uint64_t n) {
        need(n);
        pos_ += n;
    }
    // Reads width bytes as one big-endian unsigned number and advances past them.
    uint64_t unsignedOf(int width) {
        need(static_cast<uint64_t>(width));
        uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | p_[pos_ + static_cast<uint64_t>(i)];
        pos_ += static_cast<uint64_t>(width);
        return v;
    }
    uint32_t u32() { return static_cast<uint32_t>(unsignedOf(4)); }
    // A signed field that must not be negative: counts, lengths, ids.
    uint64_t nonNeg(const char* what) {
        return checkedSign(unsignedOf(sizeBytes_), sizeBytes_, what);
    }
    uint64_t offset(const char* what) {
        return checkedSign(unsignedOf(offsetBytes_), offsetBytes_, what);
    }

    // A count of elements that take at least minBytes each, checked against the bytes left.
    uint64_t count(const char* what, uint64_t minBytes) {
        const uint64_t n = nonNeg(what);
        if (n > left() / minBytes)
            throw malformed(std::to_string(n) + " " + what + " declared in a file of " +
                            std::to_string(size_) + " bytes");
        return n;
    }

    // A name's bytes are padded to 4, so a 5-byte name takes 8. The length limit keeps names
    // within netCDF-C's NC_MAX_NAME buffers.
    std::string name(const char* what) {
        const uint64_t n = nonNeg("name length");
        if (n > NC_MAX_NAME)
            throw malformed(std::string("a ") + what + " name is " + std::to_string(n) +
                            " bytes long (at most " + std::to_string(NC_MAX_NAME) + ")");
        need(padded(n));
        std::string s(reinterpret_cast<const char*>(p_ + pos_), static_cast<std::size_t>(n));
        pos_ += padded(n);
        return s;
    }

    // A list's tag and element count; 0 for an absent list.
    uint64_t listHead(uint32_t tag, const char* what, uint64_t minBytes) {
        const uint32_t t = u32();
        if (t == 0) {
            if (nonNeg(what) != 0)
                throw malformed(std::string("an absent list of ") + what + " with elements");
            return 0;
        }
        if (t != tag)
            throw malformed(std::string("the list of ") + what + " has tag " + std::to_string(t));
        return count(what, minBytes);
    }

    // 2 * sizeBytes + 4 is the least an attribute takes: its name length field, 4-byte type and
    // value count, with an empty name. owner prefixes the messages: "var:" for a variable's
    // attributes, empty for the global ones.
    void attributes(const std::string& owner) {
        const uint64_t n =
            listHead(kTagAttribute, "attributes", 2 * static_cast<uint64_t>(sizeBytes_) + 4);
        for (uint64_t i = 0; i < n; ++i) {
            const std::string att = name("attribute");
            const uint32_t type = u32();
            const uint64_t size = typeBytes(type, version_);
            if (size == 0)
                throw malformed("attribute " + owner + att + " has type " + std::to_string(type));
            const uint64_t values = nonNeg("attribute length");
            // Dividing before multiplying keeps values * size from overflowing and keeps the skip
            // within the file.
            if (values > left() / size)
                throw malformed("attribute " + owner + att + " declares " + std::to_string(values) +
                                " values in a file of " + std::to_string(size_) + " bytes");
            skip(padded(values * size));
        }
    }

private:
    // Tests the top bit of a width-byte field.
    uint64_t checkedSign(uint64_t v, int width, const char* what) {
        if (v >> (width * 8 - 1)) throw malformed(std::string("a negative ") + what);
        return v;
    }

    const unsigned char* p_;
    uint64_t avail_;
    uint64_t size_;
    // Starts after the magic and version bytes, which CheckClassicHeader has already checked.
    uint64_t pos_ = 4;
    int version_;
    int sizeBytes_;
    int offsetBytes_;
};

// The dimension list: each dimension's length (0 for the record dimension) and the index of
// the record dimension, -1 when there is none.
struct Dimensions {
    std::vector<uint64_t> length;
    int64_t record = -1;
};
// Each dimension takes at least two sizeBytes fields, its name length and its length. A length of
// 0 marks the record dimension, and a second one is refused, so record holds that one index or -1.
Dimensions readDimensions(Walk& w) {
    const uint64_t sz = static_cast<uint64_t>(w.sizeBytes());
    Dimensions d;
    const uint64_t ndims = w.listHead(kTagDimension, "dimensions", 2 * sz);
    d.length.reserve(static_cast<std::size_t>(ndims));
    for (uint64_t i = 0; i < ndims; ++i) {
        const std::string dim = w.name("dimension");
        const uint64_t len = w.nonNeg("dimension length");
        if (len == 0) {
            if (d.record >= 0) throw malformed("a second record dimension, " + dim);
            d.record = static_cast<int64_t>(i);
        }
        d.length.push_back(len);
    }
    return d;
}

// One entry of the variable list, named var: its shape over the dimensions, attributes, type,
// and where its values begin.
ClassicVar readVariable(Walk& w, const Dimensions& dims, int version, const std::string& var) {
    const uint64_t sz = static_cast<uint64_t>(w.sizeBytes());
    const uint64_t ndims = dims.length.size();
    ClassicVar v;
    const uint64_t rank = w.count("dimensions of a variable", sz);
    if (rank > NC_MAX_VAR_DIMS)
        throw malformed("variable " + var + " has " + std::to_string(rank) +
                        " dimensions (at most " + std::to_string(NC_MAX_VAR_DIMS) + ")");
    v.shape.reserve(static_cast<std::size_t>(rank));
    for (uint64_t j = 0; j < rank; ++j) {
        const uint64_t id = w.nonNeg("dimension id");
        if (id >= ndims)
            throw malformed("variable " + var + " names dimension id " + std::to_string(id) +
                            " of " + std::to_string(ndims));
        if (static_cast<int64_t>(id) == dims.record) {
            if (j != 0)
                throw malformed("variable " + var + " has the record dimension after its first");
            v.record = true;
        }
        v.shape.push_back(dims.length[static_cast<std::size_t>(id)]);
    }
    w.attributes(var + ":");
    const uint32_t type = w.u32();
    v.type = static_cast<int>(type);
    v.valueBytes = typeBytes(type, version);
    if (v.valueBytes == 0) throw malformed("variable " + var + " has type " + std::to_string(type));
    w.unsignedOf(w.sizeBytes()); // vsize: recomputed from the shape, which it cannot hold for
                                 // large variables
    v.begin = w.offset("variable offset");
    // bytes multiplies valueBytes by the non-record lengths, saturating. A float of shape [record,
    // 10, 20] gets 4 * 10 * 20 = 800 bytes per record.
    v.bytes = v.valueBytes;
    for (std::size_t j = v.record ? 1 : 0; j < v.shape.size(); ++j)
        v.bytes = satMul(v.bytes, v.shape[j]);
    return v;
}

// The bytes of one record and the record count. One record holds each record variable's
// values padded to 4 bytes, unpadded when there is only one record variable; a stream still
// being written has the records that fit in the file.
void setRecords(ClassicLayout& layout, bool isStreaming, uint64_t rawRecs, uint64_t fileSize) {
    uint64_t recVars = 0, firstRecord = kSaturated;
    for (const ClassicVar& v : layout.vars) {
        if (!v.record) continue;
        ++recVars;
        // min(v.bytes, kSaturated - 3) keeps padded() from wrapping a saturated size to 0, so the
        // sum saturates instead.
        layout.recordBytes = satAdd(layout.recordBytes, padded(std::min(v.bytes, kSaturated - 3)));
        firstRecord = std::min(firstRecord, v.begin);
    }
    if (recVars == 1)
        for (const ClassicVar& v : layout.vars)
            if (v.record) layout.recordBytes = v.bytes;
    layout.firstRecordAt = recVars > 0 ? firstRecord : 0;
    if (isStreaming)
        layout.numrecs = recVars > 0 && layout.recordBytes > 0 && fileSize > firstRecord
                             ? (fileSize - firstRecord) / layout.recordBytes
                             : 0;
    else
        layout.numrecs = rawRecs;
}

// The file size the values need: each variable's values after the header and within what a
// file can hold.
uint64_t neededBytes(const ClassicLayout& layout, const std::vector<std::string>& names) {
    uint64_t needed = layout.headerBytes;
    for (std::size_t i = 0; i < layout.vars.size(); ++i) {
        const ClassicVar& v = layout.vars[i];
        if (v.begin < layout.headerBytes)
            throw malformed("the values of variable " + names[i] + " begin inside the header");
        uint64_t end = 0;
        if (!v.record)
            end = satAdd(v.begin, v.bytes);
        else if (layout.numrecs > 0)
            end = satAdd(satAdd(v.begin, satMul(layout.numrecs - 1, layout.recordBytes)), v.bytes);
        if (end == kSaturated)
            throw malformed("variable " + names[i] + " declares more values than a file can hold");
        needed = std::max(needed, end);
    }
    return needed;
}

// Either fills out and returns Valid, or throws a Stop that CheckClassicHeader catches.
ClassicHeaderStatus walkHeader(const unsigned char* bytes, std::size_t avail, uint64_t fileSize,
                               int version, ClassicLayout& out) {
    Walk w(bytes, avail, fileSize, version);
    ClassicLayout layout;
    layout.version = version;

    // Records: a count, or all ones while a stream is still being written.
    const uint64_t rawRecs = w.unsignedOf(w.sizeBytes());
    // The streaming marker is all ones in the record count's width: 0xFFFFFFFF for 4-byte counts
    // and all 64 bits for CDF-5.
    const uint64_t streaming = w.sizeBytes() == 8 ? kSaturated : 0xFFFFFFFFu;
    const bool isStreaming = rawRecs == streaming;
    if (!isStreaming && (rawRecs >> (w.sizeBytes() * 8 - 1)))
        throw malformed("a negative record count");

    const Dimensions dims = readDimensions(w);
    w.attributes("");

    const uint64_t sz = static_cast<uint64_t>(w.sizeBytes());
    // The least a variable entry takes, with an empty name and no dimensions or attributes. That
    // is name length, rank, attribute tag and count (4 + sz), type (4), vsize and offset: 4 * sz +
    // 8 + offsetBytes.
    const uint64_t minVar = 4 * sz + 8 + static_cast<uint64_t>(w.offsetBytes());
    const uint64_t nvars = w.listHead(kTagVariable, "variables", minVar);
    layout.vars.reserve(static_cast<std::size_t>(nvars));
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(nvars));
    for (uint64_t i = 0; i < nvars; ++i) {
        std::string var = w.name("variable");
        layout.vars.push_back(readVariable(w, dims, version, var));
        names.push_back(std::move(var));
    }
    // The header ends where the variable list ends, and neededBytes requires every variable's
    // values to begin at or after that point.
    layout.headerBytes = w.pos();
    setRecords(layout, isStreaming, rawRecs, fileSize);

    const uint64_t needed = neededBytes(layout, names);
    layout.neededBytes = needed;
    // Values past the file's end make the header Invalid even when the header's own bytes are
    // whole.
    if (needed > fileSize)
        throw Stop{ClassicHeaderStatus::Invalid,
                   "the file is truncated: " + std::to_string(fileSize) + " of " +
                       std::to_string(needed) + " bytes"};
    out = std::move(layout);
    return ClassicHeaderStatus::Valid;
}

// Builds "path: why", records it with NoteNcFileRefusal, and returns false so a caller can return
// the result directly.
bool refuse(const std::string& path, const std::string& why, std::string& message) {
    message = path + ": " + why;
    NoteNcFileRefusal(message);
    return false;
}

// Reads [from, to) of the file at fd into buf; the count read (short at the file's end).
std::size_t readRange(int fd, std::vector<unsigned char>& buf, std::size_t from, std::size_t to) {
    buf.resize(to);
    const std::int64_t n =
        ReadFileAt(fd, static_cast<std::int64_t>(from), buf.data() + from, to - from);
    const std::size_t at = from + static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    buf.resize(at);
    return at;
}

} // namespace

ClassicHeaderStatus CheckClassicHeader(const unsigned char* bytes, std::size_t avail,
                                       uint64_t fileSize, std::string& why, ClassicLayout* layout,
                                       uint64_t* needMore) {
    // Clamping avail to fileSize means the walk never uses bytes beyond the file.
    avail = static_cast<std::size_t>(std::min<uint64_t>(avail, fileSize));
    // Anything shorter than 4 bytes, without "CDF", or with a version byte other than 1, 2 or 5 is
    // left to netCDF-C.
    if (avail < 4 || bytes[0] != 'C' || bytes[1] != 'D' || bytes[2] != 'F')
        return ClassicHeaderStatus::NotClassic;
    const int version = bytes[3];
    if (version != 1 && version != 2 && version != 5) return ClassicHeaderStatus::NotClassic;
    try {
        ClassicLayout walked;
        walkHeader(bytes, avail, fileSize, version, walked);
        // layout is written only for a Valid header; why and needMore come from the Stop.
        if (layout != nullptr) *layout = std::move(walked);
        return ClassicHeaderStatus::Valid;
    } catch (const Stop& s) {
        why = s.why;
        if (needMore != nullptr) *needMore = s.needMore;
        return s.status;
    }
}

namespace {

// Closes a file descriptor when it goes.
struct Closer {
    // Closes fd on every return path of the function that holds it.
    int fd;
    ~Closer() { close(fd); }
};

// Walks the header of the open file fd of size bytes, reading only as much of it as the header
// takes. The values are held to the file's size, or for a file whose values are still to come
// (valuesToCome) not at all: the header alone must be whole.
ClassicHeaderStatus walkFile(int fd, uint64_t size, bool valuesToCome, std::string& why,
                             ClassicLayout& layout) {
    std::vector<unsigned char> buf;
    const std::size_t first = static_cast<std::size_t>(std::min<uint64_t>(size, kFirstRead));
    std::size_t avail = readRange(fd, buf, 0, first);
    if (avail < first) size = avail; // shrunk while read
    for (;;) {
        uint64_t needed = 0;
        const ClassicHeaderStatus status = CheckClassicHeader(
            buf.data(), avail, valuesToCome ? kSaturated : size, why, &layout, &needed);
        if (status != ClassicHeaderStatus::NeedMore) return status;
        // Grow by doubling, so that the walks together stay linear in the header's size.
        const uint64_t next =
            std::min<uint64_t>(size, std::max<uint64_t>(needed, 2 * uint64_t{avail}));
        // For example, avail 65536 with needed 70000 asks for 131072 bytes, or the file's size if
        // that is smaller.
        const std::size_t want = static_cast<std::size_t>(next);
        const std::size_t got = readRange(fd, buf, avail, want);
        if (got < want) size = got;
        // With kSaturated as the size the walk can never meet the file's end itself. A read that
        // adds no bytes therefore ends as Invalid, where the loop would otherwise ask again for
        // ever.
        if (valuesToCome && got <= avail) {
            why = "the file ends inside its header";
            return ClassicHeaderStatus::Invalid;
        }
        avail = got;
    }
}

} // namespace

bool CheckClassicFile(const std::string& path, std::string& message, ClassicLayout* layout) {
    // layout is cleared first, so it holds a layout only after a valid classic header was walked.
    if (layout != nullptr) *layout = ClassicLayout{};
    // A FIFO or a device would hold an open for reading until a writer comes, or read for
    // ever: what is no file is refused before anything opens it.
    struct stat st {};
    int fd = -1;
    if (const int e = OpenRegularFile(path, fd, st)) {
        // Other open errors are left to netCDF-C, which reports them when it opens the path
        // itself.
        if (!IsStreamFile(st)) return true; // missing, a folder, unreadable: netCDF-C says so
        message = RegularFileRefusal(path, e, st);
        NoteNcFileRefusal(message);
        return false;
    }
    const Closer closer{fd};
    std::string why;
    ClassicLayout walked;
    switch (walkFile(fd, static_cast<uint64_t>(st.st_size), false, why, walked)) {
    case ClassicHeaderStatus::Valid:
        if (layout != nullptr) *layout = std::move(walked);
        return true;
    case ClassicHeaderStatus::Invalid:
        return refuse(path, why, message);
    // walkFile never returns NeedMore, so this covers NotClassic.
    default: // not classic: left to netCDF-C
        return true;
    }
}

// Unlike CheckClassicFile, any failure, including a file that is not classic, gives false. The
// walk assumes the values are still to come, so only the header must be present.
bool ClassicHeaderLayout(const std::string& path, ClassicLayout& layout) {
    layout = ClassicLayout{};
    struct stat st {};
    int fd = -1;
    if (OpenRegularFile(path, fd, st) != 0) return false;
    const Closer closer{fd};
    std::string why;
    ClassicLayout walked;
    if (walkFile(fd, static_cast<uint64_t>(st.st_size), true, why, walked) !=
        ClassicHeaderStatus::Valid)
        return false;
    layout = std::move(walked);
    return true;
}

int NcOpenChecked(const std::string& path, int mode, int* ncid, ClassicLayout* layout,
                  std::size_t* bufrsize) {
    if (layout != nullptr) *layout = ClassicLayout{};
    // URLs go to the library unchecked with layout cleared; a local refusal returns kNcFileRefused
    // before netCDF-C sees the file.
    if (!IsNcUrl(path)) {
        std::string message;
        if (!CheckClassicFile(path, message, layout)) return kNcFileRefused;
    }
    if (bufrsize != nullptr) return nc__open(path.c_str(), mode, bufrsize, ncid);
    return nc_open(path.c_str(), mode, ncid);
}

// Each dimension's last index is start + (count - 1) * stride. The record dimension gives the
// record, and the others combine row-major into the flat index of the last value, whose end is the
// read's end. A fixed float at begin 100 with shape [3, 4], start {2, 3} and count {1, 1} gives
// index 2 * 4 + 3 = 11 and end 100 + 12 * 4 = 148.
uint64_t ClassicReadEnd(const ClassicLayout& layout, int varid, const std::size_t* start,
                        const std::size_t* count, const std::ptrdiff_t* stride) {
    if (varid < 0 || static_cast<std::size_t>(varid) >= layout.vars.size()) return 0;
    const ClassicVar& v = layout.vars[static_cast<std::size_t>(varid)];
    uint64_t record = 0, index = 0;
    for (std::size_t i = 0; i < v.shape.size(); ++i) {
        if (count[i] == 0) return 0;
        const uint64_t step = stride != nullptr ? static_cast<uint64_t>(stride[i]) : 1;
        const uint64_t last = satAdd(start[i], satMul(count[i] - 1, step));
        if (i == 0 && v.record) {
            // Windows past the declared records or a dimension's length return 0 and are left to
            // netCDF-C to refuse.
            if (last >= layout.numrecs) return 0;
            record = last;
            continue;
        }
        if (last >= v.shape[i]) return 0;
        index = satAdd(satMul(index, v.shape[i]), last);
    }
    const uint64_t within = satMul(satAdd(index, 1), v.valueBytes);
    return satAdd(satAdd(v.begin, satMul(record, layout.recordBytes)), within);
}

int CheckClassicRead(const ClassicLayout* layout, const std::string& path, int varid,
                     const std::size_t* start, const std::size_t* count,
                     const std::ptrdiff_t* stride) {
    // Version 0 is the cleared layout of a file that was not walked, so nothing is checked. The
    // size is taken by stat at each call, so a file cut short after it was opened is caught here.
    if (layout == nullptr || layout->version == 0) return NC_NOERR;
    const uint64_t end = ClassicReadEnd(*layout, varid, start, count, stride);
    if (end == 0) return NC_NOERR;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return NC_NOERR;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size >= end) return NC_NOERR;
    std::string message;
    refuse(path,
           "the file is truncated: " + std::to_string(size) + " of " + std::to_string(end) +
               " bytes",
           message);
    return kNcFileRefused;
}

int CheckClassicRead(const ClassicLayout* layout, const std::string& path, int varid) {
    if (layout == nullptr || varid < 0 || static_cast<std::size_t>(varid) >= layout->vars.size())
        return NC_NOERR;
    const ClassicVar& v = layout->vars[static_cast<std::size_t>(varid)];
    // The whole variable starts at 0 in every dimension. Its count is the declared record count
    // for the record dimension and the length for the others. With no records that count is 0, so
    // ClassicReadEnd returns 0 and the read passes.
    std::vector<std::size_t> start(v.shape.size(), 0), count(v.shape.size());
    for (std::size_t i = 0; i < v.shape.size(); ++i)
        count[i] = static_cast<std::size_t>(i == 0 && v.record ? layout->numrecs : v.shape[i]);
    return CheckClassicRead(layout, path, varid, start.data(), count.data(), nullptr);
}

// ---- ClassicFixedValues ------------------------------------------------------------------------

namespace {

// Maps a byte width to the unsigned type of that width, so bigEndian can swap a value of any
// stored type as an integer.
template <std::size_t N> struct UnsignedOfSize;
template <> struct UnsignedOfSize<1> { using type = std::uint8_t; };
template <> struct UnsignedOfSize<2> { using type = std::uint16_t; };
template <> struct UnsignedOfSize<4> { using type = std::uint32_t; };
template <> struct UnsignedOfSize<8> { using type = std::uint64_t; };

// The value of type Stored whose big-endian bytes (the classic format's order) begin at p.
template <class Stored> Stored bigEndian(const unsigned char* p) {
    using U = typename UnsignedOfSize<sizeof(Stored)>::type;
    U u;
    // memcpy reads the bytes without alignment demands. The swap runs only on little-endian hosts,
    // and bit_cast then gives the bits back as Stored, so a float keeps its stored bit pattern.
    std::memcpy(&u, p, sizeof u);
    if constexpr (sizeof(U) > 1 && std::endian::native == std::endian::little) {
        if constexpr (sizeof(U) == 2)
            u = __builtin_bswap16(u);
        else if constexpr (sizeof(U) == 4)
            u = __builtin_bswap32(u);
        else
            u = __builtin_bswap64(u);
    }
    return std::bit_cast<Stored>(u);
}

// n values of type Stored from their bytes at in, as doubles into out. Unrolled: a swap per value
// is all the work, and the loop's own count would be as much again; built wide, where AVX2's byte
// shuffles swap several values at once.
template <class Stored> WIDE_LOOP void decode(const unsigned char* in, std::size_t n, double* out) {
#pragma GCC unroll 4
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(bigEndian<Stored>(in + i * sizeof(Stored)));
}

using Decoder = void (*)(const unsigned char*, std::size_t, double*);

// The decoder of the classic format's type type; null for text.
Decoder decoderOf(int type) {
    // These are the numeric types typeBytes accepts. NC_CHAR and any other type get no decoder, so
    // read() refuses them.
    switch (type) {
    case NC_BYTE:
        return decode<std::int8_t>;
    case NC_UBYTE:
        return decode<std::uint8_t>;
    case NC_SHORT:
        return decode<std::int16_t>;
    case NC_USHORT:
        return decode<std::uint16_t>;
    case NC_INT:
        return decode<std::int32_t>;
    case NC_UINT:
        return decode<std::uint32_t>;
    case NC_FLOAT:
        return decode<float>;
    case NC_DOUBLE:
        return decode<double>;
    case NC_INT64:
        return decode<std::int64_t>;
    case NC_UINT64:
        return decode<std::uint64_t>;
    default:
        return nullptr;
    }
}

} // namespace

// Each failure leaves fd_ at -1, which open() and read() test, and closes the descriptor; on
// success it stays open until the destructor. The walk holds the values to the file's size, so
// every fixed variable lay within the file when it was opened.
ClassicFixedValues::ClassicFixedValues(const std::string& path) {
    if (IsNcUrl(path)) return;
    struct stat st {};
    int fd = -1;
    if (OpenRegularFile(path, fd, st) != 0) return;
    std::string why;
    if (walkFile(fd, static_cast<uint64_t>(st.st_size), false, why, layout_) !=
        ClassicHeaderStatus::Valid) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

ClassicFixedValues::~ClassicFixedValues() {
    if (fd_ >= 0) ::close(fd_);
}

bool ClassicFixedValues::read(int varid, int type, std::size_t n, double* out) const {
    if (fd_ < 0 || varid < 0 || static_cast<std::size_t>(varid) >= layout_.vars.size())
        return false;
    const ClassicVar& v = layout_.vars[static_cast<std::size_t>(varid)];
    const Decoder decoder = decoderOf(type);
    // Only a fixed variable is read, of exactly the type asked for. It must hold exactly n values
    // whose bytes fit within the span the header declares.
    if (v.record || v.type != type || decoder == nullptr || v.valueBytes == 0) return false;
    uint64_t values = 1;
    for (const uint64_t length : v.shape)
        values = satMul(values, length);
    if (values != n || satMul(values, v.valueBytes) > v.bytes) return false;
    // A block at a time, a whole number of values each.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    // Each block holds perBlock whole values: 131072 doubles or 262144 floats. The buffer is one
    // block, or smaller when the variable is. For example, 300000 doubles are read as 131072,
    // 131072 and 37856.
    const std::size_t size = static_cast<std::size_t>(v.valueBytes);
    const std::size_t perBlock = kBlock / size;
    // Not cleared first: every byte decoded is read.
    const auto block =
        std::make_unique_for_overwrite<unsigned char[]>(std::min(n, perBlock) * size);
    for (std::size_t k = 0; k < n; k += perBlock) {
        const std::size_t m = std::min(perBlock, n - k);
        const std::size_t bytes = m * size;
        // A short or failed read returns false with out partly written, and the caller then asks
        // netCDF-C.
        if (ReadFileAt(fd_, static_cast<std::int64_t>(v.begin + k * size), block.get(), bytes) !=
            static_cast<std::int64_t>(bytes))
            return false;
        decoder(block.get(), m, out + k);
    }
    return true;
}
