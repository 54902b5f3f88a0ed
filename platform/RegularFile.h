#pragma once
// Reading a file the user named. A FIFO, socket or device in a file's place would hold an open
// until something writes to it, or give bytes without end (/dev/zero): the open never waits,
// anything but a regular file is refused at once, and a whole-file read takes no more than the
// size the file had when it was opened. Every reader of a user-named file opens it here.
// Paths are native (see NativePath).
//
// A file read whole (settings, colour keys, boundary caches, rc files) is bounded in size: one
// larger than kWholeReadLimit is refused before anything is read, so that a huge or sparse file
// in its place costs no memory.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The largest file read whole: far above any settings file, colour key or cache in use.
constexpr std::int64_t kWholeReadLimit = std::int64_t{256} << 20;
// The run-time error of a file refused for its size: 7, "Out of memory", which its read would be.
constexpr int kFileTooLarge = 7;

// True for a FIFO, socket or character or block device.
bool IsStreamFile(const struct stat& st);

// What a file is and how it stands: another file at the path (device and inode), another kind
// or mode, another size or modification time is a change. Nothing at the path has the zero
// stamp, as does the zeroed stat that a refusal leaves for a missing file.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    off_t size = 0;
    struct timespec mtime {};

    static FileStamp of(const struct stat& st);
    // What path (native) names now, links followed.
    static FileStamp at(const std::string& path);
    bool operator==(const FileStamp& o) const;
};

// Opens path for reading. 0 and an open descriptor when path is a regular file; else fd = -1
// and the run-time error number: 53 file not found, 76 path not found, 70 permission denied,
// 75 access error (a folder, a FIFO, a socket or a device). st holds what path is whenever it
// exists (zeroed otherwise), so that a caller can tell a stream from a folder.
int OpenRegularFile(const std::string& path, int& fd, struct stat& st);

// The whole regular file at path into content, cut at the size it had when opened. 0 or the
// error number of OpenRegularFile (57 for a read the device failed, 7 for a file larger than
// kWholeReadLimit). st as OpenRegularFile.
int ReadRegularFile(const std::string& path, std::string& content, struct stat& st);
int ReadRegularFile(const std::string& path, std::string& content);

// The run-time error number of a failed open for reading of path (errno error): a missing file
// is 53 in a folder that exists, 76 otherwise.
int OpenErrorOfErrno(int error, const std::string& path);

// Reads up to bytes bytes at byte pos of the open file fd into data, going on after an
// interrupted or short read until all are read or the file ends. The count read (less than
// bytes at the file's end), or -1 when the device failed (errno set).
std::int64_t ReadFileAt(int fd, std::int64_t pos, void* data, std::size_t bytes);

// What is wrong with a file refused with error, st as the refusal left it: "not a file but a
// FIFO, socket or device" for a stream, "a symbolic link, ..." for a link not written through,
// "a folder, not a file" for a folder, the size and the limit for a file too large to read
// whole, else the error's text.
std::string RegularFileProblem(int error, const struct stat& st);
// The message of a refusal: the path, ": " and what is wrong.
std::string RegularFileRefusal(const std::string& path, int error, const struct stat& st);

// What is wrong with the target of a write that the user asked for, refused with error: "not a
// file but a FIFO, socket or device" when path names one (links followed, as such a write
// follows them), else the error's text.
std::string WriteTargetProblem(const std::string& path, int error);
