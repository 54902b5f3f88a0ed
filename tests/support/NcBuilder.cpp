/*
 * Turns the NcBuilder description into a netCDF file, and turns CDL text into one through ncgen.
 * write() opens the file through the Creation guard and defines every dimension, variable and
 * attribute in declaration order, so the indices kept by addDim and var() match netCDF's own ids.
 * It then leaves define mode and writes each variable's values in a single call, or stretches a
 * record variable without values with its fill value. std::visit picks a putAtt or putVals
 * overload by the Data alternative held. Every failure throws through fail(), and Creation's
 * destructor then aborts the dataset and deletes the file.
 */
#include "tests/support/NcBuilder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Passed to posix_spawnp so that ncgen inherits this process's environment.
extern char** environ;

namespace {

// Every error of the description, of netCDF or of ncgen ends up here as one std::runtime_error.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("NcBuilder: " + what);
}

// One overload per stored type, so that std::visit picks netCDF's call of the given type.
using Sizes = std::vector<std::size_t>;

// The nc_type is ignored: nc_put_att_text always stores NC_CHAR, and the length counts bytes with
// no terminating NUL.
int putAtt(int nc, int v, const char* n, nc_type, const std::string& x) {
    return nc_put_att_text(nc, v, n, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type, const std::vector<std::string>& x) {
    // The pointers refer into x, which outlives the netCDF call.
    std::vector<const char*> p;
    for (const auto& s : x)
        p.push_back(s.c_str());
    return nc_put_att_string(nc, v, n, p.size(), p.data());
}
// The stored type t may differ from the C++ type; netCDF converts each value and reports one out
// of range.
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<signed char>& x) {
    return nc_put_att_schar(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<unsigned char>& x) {
    return nc_put_att_uchar(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<short>& x) {
    return nc_put_att_short(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<unsigned short>& x) {
    return nc_put_att_ushort(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<int>& x) {
    return nc_put_att_int(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<unsigned>& x) {
    return nc_put_att_uint(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<long long>& x) {
    return nc_put_att_longlong(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<unsigned long long>& x) {
    return nc_put_att_ulonglong(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<float>& x) {
    return nc_put_att_float(nc, v, n, t, x.size(), x.data());
}
int putAtt(int nc, int v, const char* n, nc_type t, const std::vector<double>& x) {
    return nc_put_att_double(nc, v, n, t, x.size(), x.data());
}

int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::string& x) {
    return nc_put_vara_text(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<std::string>& x) {
    std::vector<const char*> p;
    for (const auto& e : x)
        p.push_back(e.c_str());
    return nc_put_vara_string(nc, v, s.data(), c.data(), p.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<signed char>& x) {
    return nc_put_vara_schar(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<unsigned char>& x) {
    return nc_put_vara_uchar(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<short>& x) {
    return nc_put_vara_short(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<unsigned short>& x) {
    return nc_put_vara_ushort(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<int>& x) {
    return nc_put_vara_int(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<unsigned>& x) {
    return nc_put_vara_uint(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<long long>& x) {
    return nc_put_vara_longlong(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c,
            const std::vector<unsigned long long>& x) {
    return nc_put_vara_ulonglong(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<float>& x) {
    return nc_put_vara_float(nc, v, s.data(), c.data(), x.data());
}
int putVals(int nc, int v, const Sizes& s, const Sizes& c, const std::vector<double>& x) {
    return nc_put_vara_double(nc, v, s.data(), c.data(), x.data());
}

// The dataset being created; closed on every path, and the file removed unless complete.
class Creation {
public:
    // open_ is set only after nc_create succeeds, so a failed create never aborts or deletes
    // anything.
    Creation(const std::string& path, int mode) : path_(path) {
        check(nc_create(path.c_str(), mode, &id_), "cannot create " + path);
        open_ = true;
    }
    ~Creation() {
        if (open_) {
            // Runs while an exception thrown by check() unwinds: the half-written dataset is
            // discarded and its file deleted.
            nc_abort(id_);
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    int id() const { return id_; }
    void check(int status, const std::string& what) {
        if (status != NC_NOERR) fail(what + ": " + nc_strerror(status));
    }
    void close() {
        // Cleared first so the destructor never aborts a handle that nc_close has already
        // released; a failed close deletes the file here instead.
        open_ = false;
        int status = nc_close(id_);
        if (status != NC_NOERR) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
            fail("cannot close " + path_ + ": " + nc_strerror(status));
        }
    }

private:
    std::string path_;
    int id_ = -1;
    bool open_ = false;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

NcBuilder::Var& NcBuilder::Var::setData(ncb::Data data, std::size_t count) {
    // For text(), count is always size_ after padding; for values() and strings(), it is the
    // caller's element count, e.g. 11 values for a 3 x 4 variable fails.
    if (count != size_)
        fail("variable " + name_ + " holds " + std::to_string(size_) + " values, given " +
             std::to_string(count));
    data_ = std::move(data);
    // write() uses this flag to choose between writing these values and filling the records.
    hasData_ = true;
    return *this;
}

NcBuilder::Var& NcBuilder::Var::text(const std::string& bytes) {
    if (bytes.size() > size_)
        fail("variable " + name_ + " holds " + std::to_string(size_) + " characters, given " +
             std::to_string(bytes.size()));
    std::string padded = bytes;
    // E.g. a variable of 8 characters given "OSLO" stores those 4 bytes and then 4 NULs.
    padded.resize(size_, '\0');
    return setData(std::move(padded), size_);
}

NcBuilder::Var& NcBuilder::Var::strings(const std::vector<std::string>& v) {
    return setData(v, v.size());
}

NcBuilder::NcBuilder(std::string path, NcFormat format) : path_(std::move(path)), format_(format) {}

// The returned index is the netCDF dimension id, because write() defines the dimensions in this
// same order.
int NcBuilder::addDim(const std::string& name, std::size_t size, bool unlimited) {
    dims_.push_back(Dim{name, size, unlimited});
    return static_cast<int>(dims_.size()) - 1;
}

int NcBuilder::dim(const std::string& name, std::size_t size) {
    // NC_UNLIMITED is 0 in netcdf.h, so dim(name, 0) makes an unlimited dimension with no records.
    return addDim(name, size, size == NC_UNLIMITED);
}

int NcBuilder::unlimitedDim(const std::string& name, std::size_t records) {
    return addDim(name, records, true);
}

NcBuilder::Var& NcBuilder::var(const std::string& name, nc_type type,
                               const std::vector<std::string>& dims) {
    std::vector<int> ids;
    std::size_t size = 1;
    for (const auto& d : dims) {
        int id = -1;
        for (std::size_t i = 0; i < dims_.size(); ++i)
            if (dims_[i].name == d) id = static_cast<int>(i);
        if (id < 0) fail("variable " + name + ": no dimension named " + d);
        ids.push_back(id);
        // E.g. time of 3 records and lat of 4 give 12 values; a scalar, with no dimensions, keeps
        // size 1.
        size *= dims_[id].size;
    }
    // Held through unique_ptr so that growing vars_ never moves a Var a caller still refers to.
    vars_.emplace_back(new Var(name, type, std::move(ids), size, static_cast<int>(vars_.size())));
    return *vars_.back();
}

const std::string& NcBuilder::write() {
    int mode = NC_CLOBBER;
    // Classic gets no format flag, only NC_CLOBBER, which replaces an existing file.
    if (format_ == NcFormat::Offset64) mode |= NC_64BIT_OFFSET;
    if (format_ == NcFormat::Cdf5) mode |= NC_64BIT_DATA;
    if (format_ == NcFormat::Netcdf4) mode |= NC_NETCDF4;
    Creation nc(path_, mode);
    if (!fill_) {
        int before = 0;
        // Must come before nc_enddef; the previous mode returned in before is not needed.
        nc.check(nc_set_fill(nc.id(), NC_NOFILL, &before), "no fill");
    }

    // The owner prefix makes messages read "attribute temp:units", or ":title" for a global.
    auto putAtts = [&](int varid, const auto& atts, const std::string& owner) {
        for (const ncb::Att& a : atts) {
            int status = std::visit(
                [&](const auto& x) { return putAtt(nc.id(), varid, a.name.c_str(), a.type, x); },
                a.data);
            nc.check(status, "attribute " + owner + a.name);
        }
    };

    for (const Dim& d : dims_) {
        int id;
        // The record count of an unlimited dimension is not given to netCDF here; it only sets the
        // counts of the writes below.
        nc.check(nc_def_dim(nc.id(), d.name.c_str(), d.unlimited ? NC_UNLIMITED : d.size, &id),
                 "dimension " + d.name);
    }
    for (const auto& p : vars_) {
        const Var& v = *p;
        int id;
        // v.dims_ holds indices into dims_, which are the netCDF dimension ids defined just above.
        nc.check(nc_def_var(nc.id(), v.name_.c_str(), v.type_, static_cast<int>(v.dims_.size()),
                            v.dims_.data(), &id),
                 "variable " + v.name_);
        putAtts(id, v.atts(), v.name_ + ":");
    }
    putAtts(NC_GLOBAL, globals_.atts(), ":");
    nc.check(nc_enddef(nc.id()), "end of definitions");

    for (const auto& p : vars_) {
        const Var& v = *p;
        // start is all zeros and count the full extent of each dimension, so one call writes the
        // whole variable, records included; last indexes its final element.
        Sizes start(v.dims_.size(), 0), count, last;
        bool empty = false;
        for (int d : v.dims_) {
            count.push_back(dims_[d].size);
            empty = empty || dims_[d].size == 0;
            last.push_back(dims_[d].size == 0 ? 0 : dims_[d].size - 1);
        }
        if (v.hasData_) {
            // A dimension of length 0 leaves nothing to write.
            if (empty) continue;
            int status = std::visit(
                [&](const auto& x) { return putVals(nc.id(), v.id_, start, count, x); }, v.data_);
            nc.check(status, "values of " + v.name_);
            continue;
        }
        // A record variable without values: its fill value in the last element stretches it
        // over all the records, as if every record had been written.
        bool record = false;
        for (int d : v.dims_)
            record = record || dims_[d].unlimited;
        // Fixed-size variables without values are left to netCDF's fill, or left unfilled after
        // noFill().
        if (!record || empty) continue;
        int status;
        if (v.type_ == NC_STRING) {
            const char* blank = "";
            // The empty string is the last element; every record before it then reads as unset.
            status = nc_put_var1_string(nc.id(), v.id_, last.data(), &blank);
        } else {
            // Eight bytes, aligned to 8, hold one value of the widest fixed-size type, double or a
            // 64-bit integer.
            alignas(8) unsigned char fill[8] = {};
            // nc_inq_var_fill returns the variable's fill value as raw bytes of its type, and
            // nc_put_var1 writes them unconverted; e.g. tas(time, site) with 3 records is written
            // at {2, 2}.
            status = nc_inq_var_fill(nc.id(), v.id_, nullptr, fill);
            if (status == NC_NOERR) status = nc_put_var1(nc.id(), v.id_, last.data(), fill);
        }
        nc.check(status, "records of " + v.name_);
    }
    // Only a successful close clears the guard, so an exception before this point leaves no file
    // behind.
    nc.close();
    return path_;
}

void writeCdl(const std::string& cdl, const std::string& path, NcFormat format) {
    const std::string cdlPath = path + ".cdl";
    const std::string logPath = path + ".ncgen.log";
    // Deletes the temporary CDL and log files on every path out of this function, exceptions
    // included.
    struct Cleanup {
        std::string a, b;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove(a, ec);
            std::filesystem::remove(b, ec);
        }
    } cleanup{cdlPath, logPath};
    {
        std::ofstream out(cdlPath, std::ios::binary);
        out << cdl;
        // flush() returns the stream, so a failed write or flush shows as its failed state.
        if (!out.flush()) fail("cannot write " + cdlPath);
    }
    // The names ncgen's -k option accepts for the four formats.
    const char* kind = format == NcFormat::Classic    ? "classic"
                       : format == NcFormat::Offset64 ? "64-bit offset"
                       : format == NcFormat::Cdf5     ? "cdf5"
                                                      : "nc4";
    std::vector<std::string> args{"ncgen", "-k", kind, "-o", path, cdlPath};
    std::vector<char*> argv;
    // args keeps the strings alive while argv points into them.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // ncgen's standard output goes to the log, and the dup2 sends standard error to the same file,
    // so the message below holds both.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    // posix_spawnp searches PATH and returns an error number directly rather than setting errno.
    int err = posix_spawnp(&pid, "ncgen", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err == ENOENT) fail("ncgen is not on the PATH (it comes with netcdf-bin)");
    if (err != 0) fail(std::string("cannot run ncgen: ") + std::strerror(err));
    int status = 0;
    // A wait interrupted by a signal is retried; any other error throws.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) fail(std::string("waiting for ncgen: ") + std::strerror(errno));
    // A nonzero exit or a death by signal both count as failure, and any partial output file is
    // deleted before the log text is reported.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        fail("ncgen failed for " + path + ": " + readAll(logPath));
    }
}
