#pragma once
// The netCDF calls of the file writers, each with its status tested. A call that fails throws
// NcFailure with the library's status, so that every writer has one netCDF failure exit and
// no status goes unread, the close's included. NcSource opens a dataset read-only beside the
// viewer's dataset object, for what must be copied exactly (attributes with their types).
#include "common/ClassicHeader.h"

#include <netcdf.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class NcFailure : public std::runtime_error {
public:
    NcFailure(int status, const std::string& call, std::string target = {});
    // The same failure, for the file target.
    NcFailure withTarget(std::string target) const;
    int status() const noexcept { return status_; }
    // The call that failed ("nc_def_var temp").
    const std::string& call() const noexcept { return call_; }
    // The file the failing write was for, when known.
    const std::string& target() const noexcept { return target_; }
    // The library's message; a failure of the system under the library (a full disk, a file
    // too large) names the target too, since the message alone does not say which disk.
    std::string Text() const;

private:
    NcFailure(int status, const std::string& call, std::string target, std::string text);

    int status_;
    std::string call_;
    std::string target_;
    // The status's text when the failure was made: a refused file's reason is noted per thread
    // and would give way to the next refusal's.
    std::string text_;
};

// Throws NcFailure(status, call) unless status is NC_NOERR.
void NcCheck(int status, const std::string& call);

// A dataset opened read-only; closed when the object goes.
class NcSource {
public:
    explicit NcSource(const std::string& path);
    ~NcSource();
    NcSource(const NcSource&) = delete;
    NcSource& operator=(const NcSource&) = delete;

    int id() const { return id_; }
    const std::string& path() const { return path_; }
    // Number of attributes of variable var (NC_GLOBAL for the dataset's own).
    int attCount(int var) const;
    // Name of attribute a (from 0) of variable var.
    std::string attName(int var, int a) const;

private:
    int id_ = -1;
    std::string path_;
};

// A netCDF file being written. Every member tests its call's status. An object that goes
// without Close closes its file without looking at the status: the writer is on its failure
// exit and throws the file away.
class NcOut {
public:
    // A new classic-format file at path, replacing what is there. size: the file's size once
    // written, and recordBytes: the bytes of one of its records, when known (0 when not). A
    // file with records is held whole while it is written up to 1 MiB, and goes out block by
    // block beyond.
    static NcOut Create(const std::string& path, std::uint64_t size = 0,
                        std::uint64_t recordBytes = 0);
    // An existing file opened for writing, in data mode. size: the file's size once written,
    // when known (0 when not); a file that small is held whole while it is written.
    static NcOut OpenForWrite(const std::string& path, std::uint64_t size = 0);

    NcOut(NcOut&& other) noexcept;
    NcOut& operator=(NcOut&&) = delete;
    NcOut(const NcOut&) = delete;
    ~NcOut();

    int id() const { return id_; }
    // Whether the whole file is held in the library's buffer while it is written, and goes out
    // once at the close whatever the order of the writes.
    bool HoldsWhole() const { return holdsWhole_; }
    // The bytes of a block of the library's buffer. A file not held whole goes out a block at a
    // time: the buffer holds the block written to and, after a write across two blocks, the one
    // before it; a write further on writes back what it holds, and a block come back to after
    // that is read back and written again.
    std::size_t BlockBytes() const { return block_; }
    // Where the variables of a classic file lie, as its header says; null for a file of another
    // format, and in define mode. An opened file's comes with the check before the open; after
    // the definitions end, it is read from the header they sent out to the file, by another
    // descriptor. Asking leaves the library's buffer as it is, before the values or after some.
    const ClassicLayout* Layout();

    // A dimension; NC_UNLIMITED as len makes the unlimited one. Returns its id.
    int DefDim(const std::string& name, std::size_t len);
    // A variable over the dimension ids, slowest first. Returns its id.
    int DefVar(const std::string& name, nc_type type, const std::vector<int>& dims);
    void PutAttText(int var, const std::string& name, const std::string& text);
    // Numeric values converted by netCDF to type.
    void PutAttDouble(int var, const std::string& name, nc_type type,
                      const std::vector<double>& values);
    // Attribute name of variable srcVar of src, as it stands (type and values), onto var.
    void CopyAtt(int src, int srcVar, const std::string& name, int var);
    // No prefill of the variables with their fill values: for a writer that writes every value
    // (the library would otherwise write the whole file twice).
    void NoFill();
    void Redef();
    void EndDef();

    // Blocks of values: start and count per dimension of the variable (0-based starts).
    void PutVara(int var, const std::vector<std::size_t>& start,
                 const std::vector<std::size_t>& count, const short* values);
    void PutVara(int var, const std::vector<std::size_t>& start,
                 const std::vector<std::size_t>& count, const int* values);
    void PutVara(int var, const std::vector<std::size_t>& start,
                 const std::vector<std::size_t>& count, const float* values);
    void PutVara(int var, const std::vector<std::size_t>& start,
                 const std::vector<std::size_t>& count, const double* values);

    // Closes the file; its status is the last word on whether the file is whole.
    void Close();

private:
    NcOut(int id, std::string path, std::size_t block, bool holdsWhole)
        : id_(id), holdsWhole_(holdsWhole), block_(block), path_(std::move(path)) {}
    std::string nameOf(int var) const;
    // NcCheck of a put's status, the call naming var.
    void checkPut(int status, const char* call, int var) const;
    int id_ = -1;
    bool holdsWhole_ = false;
    std::size_t block_ = 0;
    std::string path_;
    bool defining_ = false; // in define mode, where the header on disk is not yet the file's
    enum class Laid { Unread, Read, None } laid_ = Laid::Unread;
    ClassicLayout layout_;
};
