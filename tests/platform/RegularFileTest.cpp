// Opening a user-named file for reading: regular files only, refused at once otherwise, and a
// whole-file read bounded by the file's size and refused beyond the bound; the files written
// unasked, which never follow a link.
#include "platform/RegularFile.h"
#include "platform/AtomicFile.h"
#include "runtime/RuntimeError.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, OnlyARegularFileIsOpenedAndAnythingElseRefusedAtOnce) {
    TempDir dir;
    const std::string file = dir.file("settings.ini");
    std::ofstream(file, std::ios::binary) << "[a]\r\nb=1\r\n";
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A socket on the file's name.
    const std::string socketPath = dir.file("s.ini");
    const int sock = BindSocketAt(socketPath);
    ASSERT_GE(sock, 0);
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink(kEndlessDevice, dir.path() / "zero.ini");

    struct Case {
        std::string path;
        int error;
        bool stream;
    };
    const Case cases[] = {
        {file, 0, false},
        {fifo, err::PathFileAccess, true},
        {kEndlessDevice, err::PathFileAccess, true},
        {dir.file("zero.ini"), err::PathFileAccess, true}, // a link to a device
        {socketPath, err::PathFileAccess, true},
        {dir.file("sub"), err::PathFileAccess, false},
        {dir.file("missing.ini"), err::FileNotFound, false},
        {dir.file("nofolder/x.ini"), err::PathNotFound, false},
        {file + "/x.ini", err::PathNotFound, false}, // a file where a folder should be
        {"", err::FileNotFound, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string content = "old";
        struct stat st {};
        EXPECT_EQ(ReturnsWithin(std::chrono::seconds(1), "ReadRegularFile",
                                [&] { return ReadRegularFile(c.path, content, st); }),
                  c.error);
        EXPECT_EQ(IsStreamFile(st), c.stream);
        EXPECT_EQ(content, c.error == 0 ? "[a]\r\nb=1\r\n" : "");
        int fd = 99;
        const int e = ReturnsWithin(std::chrono::seconds(1), "OpenRegularFile",
                                    [&] { return OpenRegularFile(c.path, fd, st); });
        EXPECT_EQ(e, c.error);
        EXPECT_EQ(fd >= 0, e == 0);
        if (fd >= 0) ::close(fd);
        if (c.stream) {
            EXPECT_EQ(RegularFileRefusal(c.path, e, st),
                      c.path + ": not a file but a FIFO, socket or device");
        }
    }
    ::close(sock);
    EXPECT_EQ(RegularFileRefusal(dir.file("sub"), err::PathFileAccess, {}),
              dir.file("sub") + ": Path/File access error");
    struct stat folder {};
    ASSERT_EQ(::stat(dir.file("sub").c_str(), &folder), 0);
    EXPECT_EQ(RegularFileRefusal(dir.file("sub"), err::PathFileAccess, folder),
              dir.file("sub") + ": a folder, not a file");
}

// A save target may be missing (it is made) or a regular file; a FIFO or a device in its place
// is no file to put a new one over.
TEST(RegularFile, ASaveTargetIsMissingOrARegularFile) {
    TempDir dir;
    const std::string fifo = dir.file("out.nc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(kEndlessDevice, dir.path() / "zero.nc");
    std::ofstream(dir.file("old.nc")) << "old";
    EXPECT_EQ(AtomicFile::CheckTarget(dir.file("new.nc")), 0);
    EXPECT_EQ(AtomicFile::CheckTarget(dir.file("old.nc")), 0);
    EXPECT_EQ(AtomicFile::CheckTarget(fifo), err::PathFileAccess);
    EXPECT_EQ(AtomicFile::CheckTarget(dir.file("zero.nc")), err::PathFileAccess);
    AtomicFile out;
    EXPECT_EQ(out.Open(fifo), err::PathFileAccess);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A huge file where a side file is read whole (a sparse one costs no disk) is refused before
// anything is read, with a message naming it; one of tens of MB is read.
TEST(RegularFile, AFileBeyondTheBoundIsRefusedNamingIt) {
    TempDir dir;
    const std::string huge = dir.file("huge.ini");
    std::ofstream(huge, std::ios::binary) << "[a]\r\nb=1\r\n";
    fs::resize_file(huge, std::uintmax_t{3} << 30);
    std::string content = "old";
    struct stat st {};
    EXPECT_EQ(ReadRegularFile(huge, content, st), kFileTooLarge);
    EXPECT_EQ(content, "");
    EXPECT_EQ(RegularFileRefusal(huge, kFileTooLarge, st),
              huge + ": 3221225472 bytes, larger than 256 MB, too large to read");

    const std::string large = dir.file("large.ini");
    std::ofstream(large, std::ios::binary) << "[a]\r\nb=1\r\n";
    fs::resize_file(large, std::uintmax_t{40} << 20);
    EXPECT_EQ(ReadRegularFile(large, content, st), 0);
    EXPECT_EQ(content.size(), std::size_t{40} << 20);
    EXPECT_EQ(content.compare(0, 10, "[a]\r\nb=1\r\n"), 0);
}

// The positional read goes on after short reads to the count asked for, and stops at the end.
TEST(RegularFile, APositionalReadTakesAllThereIsUpToTheCount) {
    TempDir dir;
    const std::string file = dir.file("bytes");
    std::ofstream(file, std::ios::binary) << "0123456789";
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[16] = {};
    EXPECT_EQ(ReadFileAt(fd, 3, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(ReadFileAt(fd, 7, buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(ReadFileAt(fd, 20, buf, 8), 0);
    ::close(fd);
    EXPECT_EQ(ReadFileAt(-1, 0, buf, 8), -1);
}

// A file written unasked (a cache, a colour key) never writes through a link it did not make,
// planted in a shared folder, a tar or a checkout: the link's target keeps its bytes (a
// dangling link's is not made), the link stays as it is and the write is refused with a
// message that says why. A FIFO or a folder at the name is refused at once; a regular file is
// replaced whole with its mode kept, a missing one made.
TEST(RegularFile, AFileWrittenUnaskedNeverFollowsALink) {
    TempDir dir;
    TempDir elsewhere;
    const std::string profile = elsewhere.file("profile");
    std::ofstream(profile, std::ios::binary) << "user's own";
    fs::create_symlink(profile, dir.path() / "fv.bnd");
    const std::string dangling = elsewhere.file("made-by-link");
    fs::create_symlink(dangling, dir.path() / "fv.KEW");
    ASSERT_EQ(::mkfifo(dir.file("fifo.bnd").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.bnd");
    const std::string old = dir.file("old.bnd");
    std::ofstream(old, std::ios::binary) << "old cache";
    ::chmod(old.c_str(), 0640);

    struct Case {
        std::string name;
        int error;
        std::string why;
    };
    const Case cases[] = {
        {"fv.bnd", err::PathFileAccess, "a symbolic link, which is not written through"},
        {"fv.KEW", err::PathFileAccess, "a symbolic link, which is not written through"},
        {"fifo.bnd", err::PathFileAccess, "not a file but a FIFO, socket or device"},
        {"folder.bnd", err::PathFileAccess, "a folder, not a file"},
        {"old.bnd", 0, ""},
        {"new.bnd", 0, ""},
        {"nofolder/x.bnd", err::PathNotFound, "Path not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const int e = ReturnsWithin(std::chrono::seconds(1), "WriteUnaskedFile", [&] {
            return WriteUnaskedFile(dir.file(c.name), "12 =nNodes\r\n", &why);
        });
        EXPECT_EQ(e, c.error);
        EXPECT_EQ(why, c.why);
        if (e == 0) {
            std::string content;
            EXPECT_EQ(ReadRegularFile(dir.file(c.name), content), 0);
            EXPECT_EQ(content, "12 =nNodes\r\n");
        }
    }
    std::string content;
    EXPECT_EQ(ReadRegularFile(profile, content), 0);
    EXPECT_EQ(content, "user's own");
    EXPECT_EQ(fs::read_symlink(dir.path() / "fv.bnd"), profile);
    EXPECT_FALSE(fs::exists(dangling));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "fv.KEW"));
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo.bnd")));
    EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing else is left in the folders: no temporary, nothing beside the links' targets.
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++names;
    EXPECT_EQ(names, 6u);
    names = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(elsewhere.path()))
        ++names;
    EXPECT_EQ(names, 1u);
}

// A save the user asks for follows the link to the file it names, as before; its refusal of a
// FIFO in the target's place says what is there.
TEST(RegularFile, ASaveTargetThatIsAStreamIsNamedAsOne) {
    TempDir dir;
    const std::string fifo = dir.file("out.nc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteTargetProblem(fifo, err::PathFileAccess),
              "not a file but a FIFO, socket or device");
    EXPECT_EQ(WriteTargetProblem(dir.path().string(), err::PathFileAccess),
              "Path/File access error");
    std::ofstream(dir.file("real.nc")) << "old";
    fs::create_symlink(dir.file("real.nc"), dir.path() / "link.nc");
    AtomicFile out;
    ASSERT_EQ(out.Open(dir.file("link.nc")), 0);
    ASSERT_EQ(out.WriteAt(0, "new", 3), 0);
    ASSERT_EQ(out.Commit(), 0);
    std::string content;
    EXPECT_EQ(ReadRegularFile(dir.file("real.nc"), content), 0);
    EXPECT_EQ(content, "new");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.nc"));
}

} // namespace
