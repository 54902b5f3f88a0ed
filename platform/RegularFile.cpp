/*
 * Opens and reads files by path without ever blocking on what sits there, and puts refusals into
 * words. OpenRegularFile checks the path with stat before opening it, opens it non-blocking, then
 * checks the open descriptor with fstat. ReadRegularFile builds on that: it refuses a size over
 * kWholeReadLimit and reads, through ReadFileAt, no more than the size seen at open. FileStamp
 * records a file's identity, kind, size and modification time so that callers can tell whether it
 * changed. RegularFileProblem turns an error number and the stat a refusal left into text, which
 * RegularFileRefusal and WriteTargetProblem wrap.
 */
#include "platform/RegularFile.h"
#include "platform/Component.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

bool IsStreamFile(const struct stat& st) {
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) ||
           S_ISBLK(st.st_mode);
}

FileStamp FileStamp::of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_mode, st.st_size, st.st_mtim};
}

FileStamp FileStamp::at(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return of(st);
}

bool FileStamp::operator==(const FileStamp& o) const {
    // Nanoseconds count too, so a rewrite of the same size within one second still shows as a
    // change where the file system keeps sub-second times.
    return dev == o.dev && ino == o.ino && mode == o.mode && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
}

int OpenErrorOfErrno(int error, const std::string& path) {
    switch (error) {
    // A missing file is told apart by its folder: for "a/b/c.ini", a missing or non-folder "a/b"
    // gives PathNotFound and an existing one gives FileNotFound. An empty folder part gives
    // FileNotFound.
    case ENOENT: {
        const std::string folder = PathFolder(path);
        struct stat st {};
        if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return err::PathNotFound;
        return err::FileNotFound;
    }
    case ENOTDIR:
        return err::PathNotFound;
    case EACCES:
    case EPERM:
        return err::PermissionDenied;
    default:
        return err::PathFileAccess;
    }
}

int OpenRegularFile(const std::string& path, int& fd, struct stat& st) {
    fd = -1;
    st = {};
    if (path.empty()) return err::FileNotFound;
    // What is no file is refused before anything opens it: opening a device may already act.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return err::PathFileAccess;
    // Non-blocking, so that a FIFO put in the file's place meanwhile cannot hold the open.
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A failed stat above refuses nothing, so the open's own errno chooses the error.
    if (opened < 0) return OpenErrorOfErrno(errno, path);
    // Checked again on the open descriptor, because something else may have been put at the path
    // between the stat and the open.
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return err::PathFileAccess;
    }
    fd = opened;
    return 0;
}

int ReadRegularFile(const std::string& path, std::string& content, struct stat& st) {
    content.clear();
    int fd = -1;
    if (const int e = OpenRegularFile(path, fd, st)) return e;
    // The size comes from fstat of the open file, so the refusal comes before any buffer is
    // allocated.
    if (st.st_size > kWholeReadLimit) {
        ::close(fd);
        return kFileTooLarge;
    }
    std::string read(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), '\0');
    const std::int64_t n = ReadFileAt(fd, 0, read.data(), read.size());
    ::close(fd);
    if (n < 0) return err::DeviceIO;
    read.resize(static_cast<std::size_t>(n)); // shrunk while read
    content = std::move(read);
    return 0;
}

std::int64_t ReadFileAt(int fd, std::int64_t pos, void* data, std::size_t bytes) {
    char* p = static_cast<char*>(data);
    std::size_t at = 0;
    while (at < bytes) {
        const ssize_t n =
            ::pread(fd, p + at, bytes - at, static_cast<off_t>(pos) + static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // A zero read is the end of the file. A file that shrank after its size was taken gives
        // the shorter count, and ReadRegularFile resizes to it.
        if (n == 0) break;
        at += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(at);
}

int ReadRegularFile(const std::string& path, std::string& content) {
    struct stat st {};
    return ReadRegularFile(path, content, st);
}

std::string RegularFileProblem(int error, const struct stat& st) {
    if (IsStreamFile(st)) return "not a file but a FIFO, socket or device";
    if (S_ISLNK(st.st_mode)) return "a symbolic link, which is not written through";
    if (S_ISDIR(st.st_mode)) return "a folder, not a file";
    if (error == kFileTooLarge && st.st_size > kWholeReadLimit)
        return std::to_string(st.st_size) + " bytes, larger than " +
               std::to_string(kWholeReadLimit >> 20) + " MB, too large to read";
    return ErrorText(error);
}

std::string RegularFileRefusal(const std::string& path, int error, const struct stat& st) {
    return path + ": " + RegularFileProblem(error, st);
}

std::string WriteTargetProblem(const std::string& path, int error) {
    struct stat st {};
    // Only a stream is described from its stat. Otherwise st is zeroed, so RegularFileProblem
    // matches no kind and falls through to the error's text.
    if (::stat(NativePath(path).c_str(), &st) != 0 || !IsStreamFile(st)) st = {};
    return RegularFileProblem(error, st);
}
