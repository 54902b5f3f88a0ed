#include "viewer/export/NcWriter.h"

#include "common/ClassicHeader.h"
#include "common/NetCDF.h"

#include <utility>

namespace {

constexpr std::size_t kBufferSize = 4 << 20;
// The largest block of a file with records that is not held whole. Its records go out in the
// order of the file, but the record count goes into the header at the close, which reads back
// and writes again the first block; and records of a few megabytes land across two blocks time
// and again, a put that does reading and writing both whole.
constexpr std::size_t kRecordBuffer = 1 << 20;
// A new file with records not held whole goes out in blocks of at most this part of its size,
// so that the first block, written again at the close, adds little to what is written.
constexpr std::uint64_t kBlocksAtLeast = 16;
// The largest existing file held whole while it is written to.
constexpr std::uint64_t kWholeFileBuffer = std::uint64_t{32} << 20;

// Whether a file of size bytes once written (0: not known) is held whole, when largest is the
// largest held whole. A classic file is written back a buffer block at a time, from the block's
// start, and a write that lands in a block beyond the two the buffer holds writes back the first
// one whole (a small file's header and every value it had). A file held in one block is written
// once, at the close; the block is the file's size, and the buffer holds two blocks, room for a
// size given short.
bool holdsWhole(std::uint64_t size, std::uint64_t largest) {
    return size > 0 && size <= largest;
}

// The blocks of a new file with records, of size bytes once written (0: not known), that is
// not held whole: the largest power of two up to kRecordBuffer that the file holds
// kBlocksAtLeast times over.
std::size_t recordBlocksFor(std::uint64_t size) {
    std::size_t block = kRecordBuffer;
    while (size > 0 && block > 1 && block * kBlocksAtLeast > size)
        block /= 2;
    return block;
}

} // namespace

NcFailure::NcFailure(int status, const std::string& call, std::string target)
    : NcFailure(status, call, std::move(target), NcErrorText(status)) {}

NcFailure::NcFailure(int status, const std::string& call, std::string target, std::string text)
    : std::runtime_error(call + ": " + text), status_(status), call_(call),
      target_(std::move(target)), text_(std::move(text)) {}

NcFailure NcFailure::withTarget(std::string target) const {
    return NcFailure(status_, call_, std::move(target), text_);
}

std::string NcFailure::Text() const {
    // netCDF-C passes a failed system call's errno on as a positive status.
    if (status_ <= 0 || target_.empty()) return text_;
    return text_ + "\r\n\r\nfile   : " + target_;
}

void NcCheck(int status, const std::string& call) {
    if (status != NC_NOERR) throw NcFailure(status, call);
}

// ---- NcSource ------------------------------------------------------------------------------

NcSource::NcSource(const std::string& path) : path_(path) {
    NcCheck(NcOpenChecked(path, NC_NOWRITE, &id_), "nc_open " + path);
}

NcSource::~NcSource() {
    if (id_ >= 0) nc_close(id_);
}

int NcSource::attCount(int var) const {
    int n = 0;
    if (var == NC_GLOBAL)
        NcCheck(nc_inq_natts(id_, &n), "nc_inq_natts");
    else
        NcCheck(nc_inq_varnatts(id_, var, &n), "nc_inq_varnatts");
    return n;
}

std::string NcSource::attName(int var, int a) const {
    std::string name;
    NcCheck(NcAttName(id_, var, a, name), "nc_inq_attname");
    return name;
}

// ---- NcOut ---------------------------------------------------------------------------------

NcOut NcOut::Create(const std::string& path, std::uint64_t size, std::uint64_t recordBytes) {
    int id = -1;
    // The library's own buffer is a few kilobytes: a block of values goes out in far fewer
    // calls through a larger one. A file without records goes out in the order of the file.
    // The library sets both blocks of a new file's buffer to zeros as it creates it, in memory
    // mapped afresh for every file and faulted in page by page: a file with records is held
    // whole only where that takes no more than the buffer of one that goes out block by block.
    std::size_t buffer = kBufferSize;
    bool whole = false;
    if (recordBytes > 0) {
        whole = holdsWhole(size, kRecordBuffer);
        buffer = whole ? static_cast<std::size_t>(size) : recordBlocksFor(size);
    }
    NcCheck(nc__create(path.c_str(), NC_CLOBBER, 0, &buffer, &id), "nc_create " + path);
    NcOut out(id, path, buffer, whole);
    out.defining_ = true;
    return out;
}

NcOut NcOut::OpenForWrite(const std::string& path, std::uint64_t size) {
    int id = -1;
    const bool whole = holdsWhole(size, kWholeFileBuffer);
    // A size is known for records appended.
    std::size_t buffer = whole      ? static_cast<std::size_t>(size)
                         : size > 0 ? kRecordBuffer
                                    : kBufferSize;
    // The check before the open reads the header: where the variables lie comes with it.
    ClassicLayout layout;
    NcCheck(NcOpenChecked(path, NC_WRITE, &id, &layout, &buffer), "nc_open " + path);
    NcOut out(id, path, buffer, whole);
    out.laid_ = layout.version != 0 ? Laid::Read : Laid::None;
    out.layout_ = std::move(layout);
    return out;
}

NcOut::NcOut(NcOut&& other) noexcept
    : id_(std::exchange(other.id_, -1)), holdsWhole_(other.holdsWhole_), block_(other.block_),
      path_(std::move(other.path_)), defining_(other.defining_), laid_(other.laid_),
      layout_(std::move(other.layout_)) {}

NcOut::~NcOut() {
    if (id_ >= 0) nc_close(id_);
}

std::string NcOut::nameOf(int var) const {
    if (var == NC_GLOBAL) return "(global)";
    std::string name;
    if (NcVarName(id_, var, name) != NC_NOERR) return "variable " + std::to_string(var);
    return name;
}

int NcOut::DefDim(const std::string& name, std::size_t len) {
    int dim = -1;
    NcCheck(nc_def_dim(id_, name.c_str(), len, &dim), "nc_def_dim " + name);
    return dim;
}

int NcOut::DefVar(const std::string& name, nc_type type, const std::vector<int>& dims) {
    int var = -1;
    NcCheck(nc_def_var(id_, name.c_str(), type, static_cast<int>(dims.size()), dims.data(), &var),
            "nc_def_var " + name);
    return var;
}

void NcOut::PutAttText(int var, const std::string& name, const std::string& text) {
    NcCheck(nc_put_att_text(id_, var, name.c_str(), text.size(), text.data()),
            "nc_put_att_text " + nameOf(var) + ":" + name);
}

void NcOut::PutAttDouble(int var, const std::string& name, nc_type type,
                         const std::vector<double>& values) {
    NcCheck(nc_put_att_double(id_, var, name.c_str(), type, values.size(), values.data()),
            "nc_put_att_double " + nameOf(var) + ":" + name);
}

void NcOut::CopyAtt(int src, int srcVar, const std::string& name, int var) {
    NcCheck(nc_copy_att(src, srcVar, name.c_str(), id_, var),
            "nc_copy_att " + nameOf(var) + ":" + name);
}

void NcOut::NoFill() {
    int before = 0;
    NcCheck(nc_set_fill(id_, NC_NOFILL, &before), "nc_set_fill");
}

void NcOut::Redef() {
    NcCheck(nc_redef(id_), "nc_redef");
    defining_ = true;
    laid_ = Laid::Unread;
}

const ClassicLayout* NcOut::Layout() {
    if (defining_) return nullptr;
    if (laid_ == Laid::Unread) {
        int format = 0;
        NcCheck(nc_inq_format(id_, &format), "nc_inq_format");
        const bool classic = format == NC_FORMAT_CLASSIC || format == NC_FORMAT_64BIT_OFFSET ||
                             format == NC_FORMAT_CDF5;
        // The header on disk is the one the end of the definitions wrote and sent out: the
        // values written since change where none of them lie. No sync for it, which would
        // have the library drop the blocks it holds and read them back for the writes to come.
        laid_ = classic && ClassicHeaderLayout(path_, layout_) ? Laid::Read : Laid::None;
    }
    return laid_ == Laid::Read ? &layout_ : nullptr;
}

void NcOut::EndDef() {
    NcCheck(nc_enddef(id_), "nc_enddef");
    defining_ = false;
}

void NcOut::checkPut(int status, const char* call, int var) const {
    // Named only when it fails: a file's records are put one at a time.
    if (status != NC_NOERR) NcCheck(status, std::string(call) + " " + nameOf(var));
}

void NcOut::PutVara(int var, const std::vector<std::size_t>& start,
                    const std::vector<std::size_t>& count, const short* values) {
    checkPut(nc_put_vara_short(id_, var, start.data(), count.data(), values), "nc_put_vara_short",
             var);
}

void NcOut::PutVara(int var, const std::vector<std::size_t>& start,
                    const std::vector<std::size_t>& count, const int* values) {
    checkPut(nc_put_vara_int(id_, var, start.data(), count.data(), values), "nc_put_vara_int", var);
}

void NcOut::PutVara(int var, const std::vector<std::size_t>& start,
                    const std::vector<std::size_t>& count, const float* values) {
    checkPut(nc_put_vara_float(id_, var, start.data(), count.data(), values), "nc_put_vara_float",
             var);
}

void NcOut::PutVara(int var, const std::vector<std::size_t>& start,
                    const std::vector<std::size_t>& count, const double* values) {
    checkPut(nc_put_vara_double(id_, var, start.data(), count.data(), values), "nc_put_vara_double",
             var);
}

void NcOut::Close() {
    const int id = std::exchange(id_, -1);
    NcCheck(nc_close(id), "nc_close");
}
