// dapserve: a small DAP2 (OPeNDAP) server for the tests, on 127.0.0.1 only.
//
//   dapserve <folder> [port]
//
// Serves the netCDF files under <folder>: for http://127.0.0.1:PORT/<file>.nc the DAP2 client
// of netCDF-C asks for <file>.nc.dds, <file>.nc.das and <file>.nc.dods?<constraint>; the
// constraint may project variables and take strided hyperslabs (var[start:stride:stop]).
// Paths outside the folder (".." components, absolute paths, links leading out) are 404.
//
// Without a port, or with port 0, the system picks a free one. Either way the first line on
// stdout is "PORT <n>", written once the server listens, so a caller can start it and read
// the port before it connects:
//
//   dapserve /tmp/data 0       ->  PORT 40613
//   nc_open("http://127.0.0.1:40613/a.nc", NC_NOWRITE, &ncid)
//
// The client fetches small variables whole at their first read; "<file>.nc#noprefetch" as the
// URL makes it ask for each hyperslab instead.
//
// What a client sees besides the file's own header: the global attribute
// "DODS_EXTRA.Unlimited_Dimension" when the file has an unlimited dimension (netCDF-C rebuilds
// the unlimited dimension from it), "DODS.strlen" and "DODS.dimName" on text variables (their
// string dimension), "_Unsigned" "true" on unsigned variables (the client keeps to the classic
// types). 64-bit integer variables and variables with an empty dimension (an unlimited one
// without records) have no DAP2 form and are left out.
//
// With DAPSERVE_LOG set to a file name, every request is appended to that file as one line,
// "<method> <path>" and "?<constraint>" when there is one, before it is answered: tests count
// the requests a client makes with it.
//
// It serves until it is killed (SIGTERM) or, when its stdin is a pipe, until that pipe is
// closed: a caller that dies does not leave it running. tests/support/DapServer.h does all of
// this for the tests.
//
// For tests of clients that meet a server gone quiet, lines on that pipe steer it: "stall"
// makes it take every new connection and never answer (it holds them open, at most
// kMaxHeld); "stall data" does so for the data requests (.dods) alone, so that a dataset
// still opens; "stall body" answers data requests with their DDS and then sends nothing more;
// "drop data <seconds>" holds data requests that long and then closes them unanswered;
// "flood data" answers data requests with their DDS and then zeros, as fast as the client
// takes them, up to the 2 GiB its Content-Length declares ("flood data undeclared": the same
// without a length); "answer" closes the held connections and serves again. A stall ends by
// itself after kMaxStallSeconds, so that a client that waits for ever is not kept waiting for
// ever. "bad dds" makes the next data answer declare its first dimension as 20 digits.
// "stall das" holds the DAS requests alone. "flood dds" answers DDS requests with a DDS that
// never ends, as fast as the client takes it ("flood dds slowly": a declaration every tenth
// of a second). "cut data" cuts data answers in their values, keeping the length they
// declare ("cut data short": declaring the length of what is sent).
//
// For clients that meet a dataset of very many declarations, "declare <n> [<shape>] [<bytes>]"
// makes it answer every DDS request with a DDS of n declarations, blanks added up to bytes in
// all, and every DAS request with an empty DAS, whatever the file named, until "answer". The
// shape: "arrays" (the default; float time x lat x lon arrays), "grids" (n / 2 such arrays as
// grids with their three maps), "structure" (one structure of n - 1 float members), "own" (n
// y x x arrays, each with two dimensions of its own) or "owngrids" (n / 2 such arrays as grids
// with their two maps).
//
// One request at a time, one request per connection (HTTP/1.0 style, "Connection: close").
// The netCDF->DAP2 mapping is in NcDap.cpp; libdap's server library builds the responses
// (constraint evaluation, DDS/DAS text, XDR serialisation).
#include "NcDap.h"

#include <libdap/BaseTypeFactory.h>
#include <libdap/ConstraintEvaluator.h>
#include <libdap/DODSFilter.h>
#include <libdap/Error.h>
#include <libdap/InternalErr.h>
#include <libdap/escaping.h>
#include <netcdf.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::size_t kMaxRequestHead = 64 * 1024;
const int kClientTimeoutSeconds = 10;
const std::size_t kMaxHeld = 64;
const int kMaxStallSeconds = 60;

std::FILE* requestLog = nullptr; // DAPSERVE_LOG, when set

struct NcFile {
    int id = -1;
    ~NcFile() {
        if (id >= 0) nc_close(id);
    }
};

struct Request {
    std::string method;
    std::string path;  // decoded, without the query
    std::string query; // decoded
};

const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Internal Server Error";
    }
}

// A DAP2 error object as the body, with its own status line.
std::string errorResponse(int status, const std::string& message) {
    std::ostringstream body;
    libdap::Error(status == 404 ? no_such_file : unknown_error, message).print(body);
    const std::string text = body.str();
    std::ostringstream out;
    out << "HTTP/1.0 " << status << " " << reasonOf(status) << "\r\n"
        << "Content-Type: text/plain\r\n"
        << "Content-Description: dods_error\r\n"
        << "Content-Length: " << text.size() << "\r\n"
        << "Connection: close\r\n\r\n"
        << text;
    return out.str();
}

// libdap writes the status line and headers itself but leaves the end of the body to the
// closing of the connection; the length is added so that clients need not rely on that.
std::string withLength(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    if (end == std::string::npos) return response;
    const std::size_t bodySize = response.size() - (end + 4);
    return response.substr(0, end + 2) + "Content-Length: " + std::to_string(bodySize) +
           "\r\nConnection: close\r\n" + response.substr(end + 2);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The file that `rel` names inside `root` (a resolved folder), or "" when it is not a regular
// file there.
std::string resolveInside(const std::string& root, const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || rel.find('\0') != std::string::npos) return "";
    std::size_t begin = 0;
    while (begin <= rel.size()) {
        std::size_t end = rel.find('/', begin);
        if (end == std::string::npos) end = rel.size();
        if (rel.compare(begin, end - begin, "..") == 0 && end - begin == 2) return "";
        begin = end + 1;
    }
    char resolved[PATH_MAX];
    if (!realpath((root + "/" + rel).c_str(), resolved)) return "";
    const std::string path = resolved;
    if (path.compare(0, root.size() + 1, root + "/") != 0) return "";
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

std::string respond(const std::string& root, const Request& request) {
    if (request.method != "GET" && request.method != "HEAD")
        return errorResponse(405, "Only GET is served.");
    enum { Das, Dds, Data } kind;
    std::string rel = request.path;
    if (endsWith(rel, ".das"))
        kind = Das;
    else if (endsWith(rel, ".dds"))
        kind = Dds;
    else if (endsWith(rel, ".dods"))
        kind = Data;
    else
        return errorResponse(404, "Only the .das, .dds and .dods responses are served.");
    rel.erase(rel.rfind('.'));
    if (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
    const std::string file = resolveInside(root, rel);
    if (file.empty()) return errorResponse(404, "No such file: " + rel);

    NcFile nc;
    const int status = nc_open(file.c_str(), NC_NOWRITE, &nc.id);
    if (status != NC_NOERR) {
        nc.id = -1;
        return errorResponse(404, "Not a netCDF file: " + rel + ": " + nc_strerror(status));
    }
    const std::size_t slash = rel.rfind('/');
    const std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
    try {
        libdap::DODSFilter filter;
        filter.set_dataset_name(file);
        filter.set_ce(request.query);
        std::ostringstream out;
        if (kind == Das) {
            libdap::DAS das;
            buildDas(nc.id, das);
            filter.send_das(out, das);
        } else {
            libdap::BaseTypeFactory factory;
            libdap::DDS dds(&factory, name);
            buildDds(nc.id, dds);
            libdap::ConstraintEvaluator eval;
            if (kind == Dds)
                filter.send_dds(out, dds, eval, true);
            else
                filter.send_data(dds, eval, out);
        }
        std::string response = withLength(out.str());
        if (request.method == "HEAD") response.erase(response.find("\r\n\r\n") + 4);
        return response;
    } catch (libdap::InternalErr& e) {
        return errorResponse(500, e.get_error_message());
    } catch (libdap::Error& e) {
        return errorResponse(400, e.get_error_message());
    } catch (std::exception& e) {
        return errorResponse(500, e.what());
    }
}

// Reads the request line and headers; false when the client sent no complete request.
bool readRequest(int fd, Request& request) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.find("\n\n") == std::string::npos) {
        if (head.size() > kMaxRequestHead) return false;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string line = head.substr(0, head.find_first_of("\r\n"));
    const std::size_t sp1 = line.find(' ');
    if (sp1 == std::string::npos) return false;
    const std::size_t sp2 = line.find(' ', sp1 + 1);
    request.method = line.substr(0, sp1);
    std::string target =
        line.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
    // The absolute form, as sent to proxies.
    if (target.compare(0, 7, "http://") == 0) {
        const std::size_t slash = target.find('/', 7);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    const std::size_t q = target.find('?');
    request.path = libdap::www2id(target.substr(0, q));
    request.query = q == std::string::npos ? "" : libdap::www2id(target.substr(q + 1));
    return true;
}

void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Which requests a stalled server leaves unanswered, or how it misanswers them.
enum class Stall {
    None,
    All,
    Data,
    Body,
    Drop,
    Flood,
    FloodUndeclared,
    Das,          // DAS requests held, never answered
    DdsFlood,     // a DDS without end, as fast as the client takes it
    DdsTrickle,   // a DDS without end, a declaration every tenth of a second
    CutData,      // data answers cut in their values, their declared length kept
    CutDataShort, // the same, their declared length that of what is sent
};

// A made-up dataset of many declarations ("declare"), n 0 when none is in force.
struct Declared {
    std::size_t n = 0;
    std::string shape;
    std::size_t bytes = 0;
};

std::string declaredDds(const Declared& d) {
    std::string dds = "Dataset {\n";
    char line[320];
    if (d.shape == "structure") {
        dds += "    Structure {\n";
        for (std::size_t i = 1; i < d.n; ++i) {
            std::snprintf(line, sizeof line, "        Float32 m%07zu;\n", i);
            dds += line;
        }
        dds += "    } s;\n";
    }
    for (std::size_t made = 0; made < d.n && d.shape != "structure"; ++made) {
        // A grid is two declarations, itself and its array.
        if (d.shape == "own") {
            std::snprintf(line, sizeof line,
                          "    Float32 v%07zu[y%07zu = 100][x%07zu = 100];\n", made, made, made);
        } else if (d.shape == "owngrids" && d.n - made >= 2) {
            std::snprintf(line, sizeof line,
                          "    Grid {\n      Array:\n        Float32 v%07zu[y%07zu = 100][x%07zu "
                          "= 100];\n      Maps:\n        Float32 y%07zu[y%07zu = 100];\n"
                          "        Float32 x%07zu[x%07zu = 100];\n    } v%07zu;\n",
                          made, made, made, made, made, made, made, made);
            ++made;
        } else if (d.shape == "grids" && d.n - made >= 2) {
            std::snprintf(line, sizeof line,
                          "    Grid {\n      Array:\n        Float32 v%07zu[time = 10][lat = "
                          "100][lon = 100];\n      Maps:\n        Float64 time[time = 10];\n"
                          "        Float32 lat[lat = 100];\n        Float32 lon[lon = 100];\n"
                          "    } v%07zu;\n",
                          made, made);
            ++made;
        } else {
            std::snprintf(line, sizeof line,
                          "    Float32 v%07zu[time = 10][lat = 100][lon = 100];\n", made);
        }
        dds += line;
    }
    const std::string end = "\n} many;\n";
    if (dds.size() + end.size() < d.bytes) dds.append(d.bytes - dds.size() - end.size(), ' ');
    return dds + end;
}

// The answer to a request while "declare" is in force.
std::string declaredResponse(const Declared& d, const Request& request) {
    std::string body, description;
    if (endsWith(request.path, ".dds")) {
        body = declaredDds(d);
        description = "dods_dds";
    } else if (endsWith(request.path, ".das")) {
        body = "Attributes {\n}\n";
        description = "dods_das";
    } else {
        return errorResponse(404, "Only the DDS and the DAS of the declared dataset are served.");
    }
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Description: " +
           description + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

const unsigned long long kFloodBytes = 1ull << 31;

// The status line, the headers and the DDS of a data answer, then zeros up to kFloodBytes or
// until the client goes.
void flood(int fd, const std::string& answer, bool declared) {
    const std::size_t head = answer.find("\r\n\r\n");
    const std::size_t data = answer.find("\nData:\n");
    if (head == std::string::npos || data == std::string::npos) {
        sendAll(fd, answer);
        return;
    }
    std::string lead = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Description: dods_data\r\n";
    if (declared) lead += "Content-Length: " + std::to_string(kFloodBytes) + "\r\n";
    lead += "Connection: close\r\n\r\n";
    const std::string dds = answer.substr(head + 4, data + 7 - (head + 4));
    sendAll(fd, lead + dds);
    const std::string zeros(1 << 16, '\0');
    for (unsigned long long sent = dds.size(); sent < kFloodBytes; sent += zeros.size()) {
        const ssize_t n = send(fd, zeros.data(), zeros.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
}

// A DDS that never ends: its head, then declarations until the client goes (or kFloodBytes),
// without a declared length; slowly: one every tenth of a second.
void endlessDds(int fd, bool slowly) {
    sendAll(fd, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n"
                "Content-Description: dods_dds\r\nConnection: close\r\n\r\nDataset {\n");
    std::string batch;
    for (int i = 0; i < (slowly ? 1 : 1000); ++i)
        batch += "    Float32 v[d = 1];\n";
    for (unsigned long long sent = 0; sent < kFloodBytes; sent += batch.size()) {
        const ssize_t n = send(fd, batch.data(), batch.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (slowly) usleep(100000);
    }
}

// The answer with its values cut after half of them: with the length it declared (a transfer
// that ends short of it), or with the length of what is left (a whole transfer of an answer
// whose values end early).
std::string cutInValues(const std::string& answer, bool declared) {
    const std::size_t head = answer.find("\r\n\r\n");
    const std::size_t data = answer.find("\nData:\n");
    const std::size_t length = answer.find("Content-Length: ");
    if (head == std::string::npos || data == std::string::npos || length == std::string::npos)
        return answer;
    const std::size_t values = data + 7;
    const std::size_t cut = values + (answer.size() - values) / 2;
    if (declared) return answer.substr(0, cut);
    const std::size_t lengthEnd = answer.find("\r\n", length);
    return answer.substr(0, length + 16) + std::to_string(cut - (head + 4)) +
           answer.substr(lengthEnd, cut - lengthEnd);
}

// The answer with the first dimension of its DDS declared as a number of 20 digits.
std::string withHugeDimension(const std::string& answer) {
    const std::size_t eq = answer.find(" = ");
    const std::size_t close = eq == std::string::npos ? eq : answer.find(']', eq);
    const std::size_t length = answer.find("Content-Length: ");
    if (close == std::string::npos || length == std::string::npos) return answer;
    const std::string digits = "99999999999999999999";
    const std::size_t lengthEnd = answer.find("\r\n", length);
    const long long body = std::atoll(answer.c_str() + length + 16) +
                           static_cast<long long>(digits.size()) -
                           static_cast<long long>(close - (eq + 3));
    return answer.substr(0, length + 16) + std::to_string(body) +
           answer.substr(lengthEnd, eq + 3 - lengthEnd) + digits + answer.substr(close);
}

// Serves one connection; false when the request is one that the stall leaves unanswered, the
// connection then still open for the caller to hold. badDds: the data answer is to be spoilt
// (and is then no longer). declared: the made-up dataset served, when its n is above 0.
bool serveClient(int fd, const std::string& root, Stall stall, bool& badDds,
                 const Declared& declared) {
    timeval timeout{};
    timeout.tv_sec = kClientTimeoutSeconds;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    Request request;
    if (readRequest(fd, request)) {
        if (requestLog != nullptr) {
            std::fprintf(requestLog, "%s %s%s%s\n", request.method.c_str(), request.path.c_str(),
                         request.query.empty() ? "" : "?", request.query.c_str());
            std::fflush(requestLog);
        }
        const bool data = endsWith(request.path, ".dods");
        if ((stall == Stall::Data || stall == Stall::Drop) && data) return false;
        if (stall == Stall::Das && endsWith(request.path, ".das")) return false;
        if ((stall == Stall::DdsFlood || stall == Stall::DdsTrickle) &&
            endsWith(request.path, ".dds")) {
            endlessDds(fd, stall == Stall::DdsTrickle);
            close(fd);
            return true;
        }
        if ((stall == Stall::CutData || stall == Stall::CutDataShort) && data) {
            sendAll(fd, cutInValues(respond(root, request), stall == Stall::CutData));
            close(fd);
            return true;
        }
        if ((stall == Stall::Flood || stall == Stall::FloodUndeclared) && data) {
            flood(fd, respond(root, request), stall == Stall::Flood);
            close(fd);
            return true;
        }
        if (stall == Stall::Body && data) {
            // The whole DDS of the answer, then nothing of its values.
            const std::string answer = respond(root, request);
            const std::size_t at = answer.find("\nData:\n");
            sendAll(fd, answer.substr(0, at == std::string::npos ? answer.size() / 2 : at + 7));
            return false;
        }
        if (declared.n > 0) {
            sendAll(fd, declaredResponse(declared, request));
        } else if (badDds && data) {
            badDds = false;
            sendAll(fd, withHugeDimension(respond(root, request)));
        } else {
            sendAll(fd, respond(root, request));
        }
    } else {
        sendAll(fd, errorResponse(400, "Bad request."));
    }
    // Closing with unread input would reset the connection and could cost the client the
    // response: end our side, then wait for the client to close.
    shutdown(fd, SHUT_WR);
    timeout.tv_sec = 1;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char drain[4096];
    while (recv(fd, drain, sizeof drain, 0) > 0) {}
    close(fd);
    return true;
}

// The caller's end of our stdin going away tells us to stop; only a pipe or socket is
// watched (a terminal or /dev/null is not a caller).
bool stdinIsWatched() {
    struct stat st;
    return fstat(0, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

int usage() {
    std::fprintf(stderr, "usage: dapserve <folder> [port]\n");
    return 2;
}

using Clock = std::chrono::steady_clock;

// What the commands on stdin have set, and the connections held while stalling.
struct Steering {
    Stall stall = Stall::None;
    Clock::time_point stallEnds;
    int dropSeconds = 0;
    bool badDds = false;
    Declared declared;
    // Connections taken while stalling, never answered; closed at their time when dropped.
    struct Held {
        int fd;
        Clock::time_point closeAt;
    };
    std::vector<Held> held;

    void release() {
        for (const Held& h : held)
            close(h.fd);
        held.clear();
    }
    void stallFor(Stall s) {
        stall = s;
        stallEnds = Clock::now() + std::chrono::seconds(kMaxStallSeconds);
    }
    // "declare <n> [<shape>] [<bytes>]"
    void declare(const std::string& command) {
        std::istringstream words(command.substr(8));
        declared = Declared{};
        words >> declared.n;
        std::string word;
        while (words >> word) {
            if (std::isdigit(static_cast<unsigned char>(word[0])))
                declared.bytes = std::strtoull(word.c_str(), nullptr, 10);
            else
                declared.shape = word;
        }
    }
    void obey(const std::string& command) {
        if (command == "stall" || command == "stall data" || command == "stall body") {
            stallFor(command == "stall"        ? Stall::All
                     : command == "stall data" ? Stall::Data
                                               : Stall::Body);
        } else if (command.compare(0, 10, "drop data ") == 0) {
            stallFor(Stall::Drop);
            dropSeconds = std::max(0, std::min(kMaxStallSeconds, std::atoi(command.c_str() + 10)));
        } else if (command == "flood data" || command == "flood data undeclared") {
            stallFor(command == "flood data" ? Stall::Flood : Stall::FloodUndeclared);
        } else if (command == "stall das" || command == "flood dds" ||
                   command == "flood dds slowly" || command == "cut data" ||
                   command == "cut data short") {
            stallFor(command == "stall das"        ? Stall::Das
                     : command == "flood dds"      ? Stall::DdsFlood
                     : command == "cut data"       ? Stall::CutData
                     : command == "cut data short" ? Stall::CutDataShort
                                                   : Stall::DdsTrickle);
        } else if (command == "bad dds") {
            badDds = true;
        } else if (command.compare(0, 8, "declare ") == 0) {
            declare(command);
        } else if (command == "answer") {
            stall = Stall::None;
            declared = Declared{};
            release();
        }
    }
    // How long poll may wait: until the stall or a held connection ends.
    int wait() const {
        if (stall == Stall::None) return -1;
        Clock::time_point next = stallEnds;
        for (const Held& h : held)
            next = std::min(next, h.closeAt);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    }
    // Ends a stall past its time and closes the dropped connections whose time has come.
    void expire() {
        if (stall != Stall::None && Clock::now() >= stallEnds) {
            stall = Stall::None;
            release();
        }
        for (std::size_t i = 0; i < held.size();) {
            if (Clock::now() >= held[i].closeAt) {
                close(held[i].fd);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // Serves the client, or holds it when the stall leaves it unanswered.
    void take(int client, const std::string& root) {
        if (stall != Stall::All && serveClient(client, root, stall, badDds, declared)) return;
        if (held.size() >= kMaxHeld) {
            close(held.front().fd);
            held.erase(held.begin());
        }
        held.push_back({client, stall == Stall::Drop
                                    ? Clock::now() + std::chrono::seconds(dropSeconds)
                                    : Clock::time_point::max()});
    }
};

// The listening socket on 127.0.0.1:port (0: a free port), its port written on stdout; -1 when
// it cannot be had.
int listenOn(long port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        std::perror("dapserve: socket");
        return -1;
    }
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 16) != 0) {
        std::perror("dapserve: bind");
        close(listener);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("PORT %d\n", ntohs(addr.sin_port));
    std::fflush(stdout);
    return listener;
}

// Serves root until stdin, when watched, closes. 0, or 1 when poll fails.
int serve(int listener, const std::string& root) {
    const bool watchStdin = stdinIsWatched();
    std::string commands;
    Steering steering;
    int result = 0;
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, watchStdin ? 2 : 1, steering.wait()) < 0) {
            if (errno == EINTR) continue;
            std::perror("dapserve: poll");
            result = 1;
            break;
        }
        steering.expire();
        // Commands first: one written before a client connects holds for that client.
        if (watchStdin && fds[1].revents != 0) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
            if (n > 0) commands.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = commands.find('\n')) != std::string::npos;) {
                steering.obey(commands.substr(0, end));
                commands.erase(0, end + 1);
            }
        }
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) steering.take(client, root);
        }
    }
    steering.release();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return usage();
    char resolved[PATH_MAX];
    struct stat st;
    if (!realpath(argv[1], resolved) || stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "dapserve: not a folder: %s\n", argv[1]);
        return 2;
    }
    const std::string root = resolved;
    long port = 0;
    if (argc == 3) {
        char* end = nullptr;
        errno = 0;
        port = std::strtol(argv[2], &end, 10);
        if (errno != 0 || end == argv[2] || *end != '\0' || port < 0 || port > 65535)
            return usage();
    }
    std::signal(SIGPIPE, SIG_IGN);
    const char* log = std::getenv("DAPSERVE_LOG");
    if (log != nullptr && *log != '\0') {
        requestLog = std::fopen(log, "a");
        if (requestLog == nullptr) {
            std::perror("dapserve: DAPSERVE_LOG");
            return 1;
        }
    }
    const int listener = listenOn(port);
    if (listener < 0) return 1;
    const int result = serve(listener, root);
    close(listener);
    return result;
}
