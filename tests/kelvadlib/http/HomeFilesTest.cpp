// The files netCDF-C reads of its own at its first call (the rc files, .aws/config and
// .aws/credentials): a FIFO or an endless device in their place must not hold the first open.
// Each case runs in a child process of its own, forked before any netCDF call, with a home
// and a current folder of its own, under a one-second watchdog.
#include "kelvadlib/IKelvad.h"
#include "tests/support/EnvScope.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What a folder holds in a place netCDF-C reads.
enum class Planted { Fifo, EndlessDevice, Text };

struct Plant {
    const char* where; // under the home folder ("~/...") or the current one ("./...")
    Planted what;
    const char* text = "";
};

class HomeFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        samples_ = new TempDir();
        const std::string command =
            std::string(MAKE_SAMPLES_PATH) + " '" + samples_->path().string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete samples_;
        samples_ = nullptr;
    }

    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // In a child: the files planted, the first open of a local sample made under the
    // watchdog, then check (which reports what is wrong, or "") run. The child's exit code
    // is 0 when all went well, 1 with the reason on stderr otherwise, 3 from the watchdog.
    static void runInChild(const std::vector<Plant>& plants, bool noCacheFolder,
                           const std::function<std::string()>& check) {
        TempDir home, work;
        const fs::path old = fs::current_path();
        fs::current_path(work.path());
        for (const Plant& p : plants) {
            const std::string where = p.where;
            const fs::path path = (where[0] == '~' ? home.path() : work.path()) / where.substr(2);
            fs::create_directories(path.parent_path());
            switch (p.what) {
            case Planted::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
                break;
            case Planted::EndlessDevice:
                fs::create_symlink(kEndlessDevice, path);
                break;
            case Planted::Text:
                std::ofstream(path) << p.text;
                break;
            }
        }
        // A cache folder under a regular file cannot be made.
        const std::string blocked = home.file("blocked");
        std::ofstream(blocked) << "";
        const std::string cache = noCacheFolder ? blocked + "/cache" : home.file(".cache");
        EnvScope env{{"HOME", home.path().c_str()},   {"XDG_CACHE_HOME", cache.c_str()},
                     {"NCRCENV_RC", nullptr},         {"NCRCENV_HOME", nullptr},
                     {"NCRCENV_IGNORE", nullptr},     {"NC_TEST_AWS_DIR", nullptr}};
        const std::string sample = samples_->file("regular_global.nc");
        const auto child = [&] {
            const Long opened = ReturnsWithin(std::chrono::seconds(1), "the first open", [&] {
                std::unique_ptr<IKelvad> k(CreateKelvad());
                return k->Initialize(sample);
            });
            const std::string wrong = opened == 1 ? check() : "the open failed";
            if (!wrong.empty()) std::fprintf(stderr, "%s\n", wrong.c_str());
            std::fflush(stderr);
            std::_Exit(wrong.empty() ? 0 : 1);
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
        fs::current_path(old);
    }

    inline static TempDir* samples_ = nullptr;
};

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The rc file netCDF-C is given is a regular file that carries text.
std::string rcCarries(const std::string& text) {
    const std::string rc = env("NCRCENV_RC");
    struct stat st {};
    if (rc.empty() || ::stat(rc.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "no rc file of our own: \"" + rc + "\"";
    std::ifstream in(rc);
    std::ostringstream s;
    s << in.rdbuf();
    if (s.str().find(text) == std::string::npos) return "the rc file lacks " + text + ":\n" + s.str();
    return {};
}

} // namespace

TEST_F(HomeFiles, EveryFileNetcdfWouldReadAFifoOrEndless) {
    ::testing::FLAGS_gtest_death_test_style = "fast";
    runInChild({{"~/.ncrc", Planted::Fifo},
                {"~/.daprc", Planted::EndlessDevice},
                {"~/.dodsrc", Planted::Fifo},
                {"./.ncrc", Planted::EndlessDevice},
                {"./.daprc", Planted::Fifo},
                {"./.dodsrc", Planted::Fifo},
                {"~/.aws/config", Planted::Fifo},
                {"~/.aws/credentials", Planted::EndlessDevice}},
               false, [] {
                   // Our time-outs, and no AWS file at all.
                   std::string wrong = rcCarries("HTTP.TIMEOUT=20\n");
                   if (wrong.empty() && env("NC_TEST_AWS_DIR") != "/dev/null")
                       wrong = "AWS files from " + env("NC_TEST_AWS_DIR");
                   return wrong;
               });
}

TEST_F(HomeFiles, TheUsersRcSetsBothTimeOutsBesideAFifo) {
    // Before, our rc file was left out where the user's set both time-outs, and netCDF-C
    // read theirs, the FIFO among them. The regular AWS file is kept, the FIFO left out.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    runInChild({{"~/.ncrc", Planted::Text, "HTTP.TIMEOUT=30\nHTTP.CONNECTTIMEOUT=5\n"},
                {"~/.daprc", Planted::Fifo},
                {"~/.aws/config", Planted::Fifo},
                {"~/.aws/credentials", Planted::Text, "[default]\naws_region = eu-west-1\n"}},
               false, [] {
                   std::string wrong = rcCarries("HTTP.TIMEOUT=30\nHTTP.CONNECTTIMEOUT=5\n");
                   const fs::path aws = fs::path(env("NC_TEST_AWS_DIR")) / ".aws";
                   if (wrong.empty() && (readText(aws / "credentials").find("eu-west-1") ==
                                             std::string::npos ||
                                         fs::exists(aws / "config")))
                       wrong = "the AWS files kept are not those that are regular: " +
                               aws.string();
                   return wrong;
               });
}

TEST_F(HomeFiles, NoCacheFolderCanBeMade) {
    // Before, netCDF-C then read the user's files itself.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    runInChild({{"~/.ncrc", Planted::Fifo},
                {"./.dodsrc", Planted::Text, "HTTP.USERAGENT=someone\n"},
                {"~/.aws/credentials", Planted::Fifo}},
               true, [] {
                   std::string wrong = rcCarries("HTTP.USERAGENT=someone\n");
                   if (wrong.empty() && env("NC_TEST_AWS_DIR") != "/dev/null")
                       wrong = "AWS files from " + env("NC_TEST_AWS_DIR");
                   return wrong;
               });
}
