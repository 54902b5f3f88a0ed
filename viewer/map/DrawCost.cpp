#include "viewer/map/DrawCost.h"

#include "common/Ui.h"
#include "gui/Picture.h"
#include "platform/Kovra.h"
#include "runtime/Convert.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "viewer/map/SharedState.h"
#include "viewer/map/gencord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kSegmentHeaderBytes = 24;
constexpr std::size_t kPointBytes = 8;

// What one reading of the file gave: the file's entry and the segments before the first
// fault, with their points, and what is wrong with the file there, naming it ("" when the whole
// file was read).
struct CoastRead {
    std::vector<CoastSegEntry> dir;
    std::vector<float> points;
    std::string damage;
};

template <class T> T valueAt(const std::vector<char>& bytes, std::size_t pos) {
    T v{};
    std::memcpy(&v, bytes.data() + pos, sizeof v);
    return v;
}

// A count field: its low 16 bits as a signed number.
Long countOf(Long raw) {
    return static_cast<Integer>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(raw)));
}

// A box as the file holds it: west, east, south, north.
CoastSegEntry boxAt(const std::vector<char>& bytes, std::size_t pos) {
    CoastSegEntry e;
    e.West = valueAt<float>(bytes, pos);
    e.East = valueAt<float>(bytes, pos + 4);
    e.South = valueAt<float>(bytes, pos + 8);
    e.North = valueAt<float>(bytes, pos + 12);
    return e;
}

// Where segment k starts, as the messages name it.
std::string segmentAt(std::size_t k, std::size_t pos) {
    return "segment " + std::to_string(k) + " (at byte " + std::to_string(pos) + ")";
}

// The index (from 1) of the first of n Singles that is not a finite number, 0 when all are.
std::size_t firstNotFinite(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return i + 1;
    return 0;
}

// The whole of the open file. A file past what a Long counts cannot be a coastline: damage names
// it so.
std::vector<char> wholeFile(Long handle, const std::string& file, std::string& damage) {
    Long size = 0;
    try {
        size = FLof(handle);
    } catch (const RuntimeError& e) {
        if (e.number() != err::Overflow) throw;
        damage = "The coastline file " + file + " is too large: it holds more than " +
                 CStr(std::numeric_limits<Long>::max()) + " bytes.";
        return {};
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    FGetBytes(handle, bytes.data(), bytes.size());
    return bytes;
}

// Reads the open file in one transfer and splits it into its segments. The reading stops at
// the first fault: a header or segment cut short, a point count out of range (below 1, above
// the file's largest) or a point that is not a finite number; r.damage then says which.
CoastRead readCoast(Long handle, const std::string& file) {
    CoastRead r;
    const std::vector<char> bytes = wholeFile(handle, file, r.damage);
    const std::size_t size = bytes.size();
    const std::string cut = "The coastline file " + file + " is cut short: ";
    const std::string damaged = "The coastline file " + file + " is damaged: ";
    if (!r.damage.empty()) return r;
    if (size < kHeaderBytes) {
        r.damage = cut + "it holds " + std::to_string(size) + " bytes, less than its " +
                   std::to_string(kHeaderBytes) + "-byte header.";
        return r;
    }
    CoastSegEntry head = boxAt(bytes, 0);
    head.PointCount = countOf(valueAt<Long>(bytes, 16));
    r.dir.push_back(head);
    if (head.PointCount < 1) {
        r.damage = damaged + "its header gives " + CStr(head.PointCount) +
                   " as the most points of a segment, where 1 to 32767 belong.";
        return r;
    }
    r.points.reserve((size - kHeaderBytes) / kPointBytes * 2);
    for (std::size_t pos = kHeaderBytes, k = 1; pos < size; ++k) {
        const std::size_t start = pos;
        auto where = [&] { return segmentAt(k, start); };
        if (size - pos < kSegmentHeaderBytes) {
            r.damage = cut + where() + " has " + std::to_string(size - pos) + " of the " +
                       std::to_string(kSegmentHeaderBytes) + " bytes of its header.";
            break;
        }
        CoastSegEntry seg = boxAt(bytes, pos + 8);
        seg.PointCount = countOf(valueAt<Long>(bytes, pos));
        if (seg.PointCount < 1 || seg.PointCount > head.PointCount) {
            r.damage = damaged + where() + " gives " + CStr(seg.PointCount) +
                       " points, where its header allows 1 to " + CStr(head.PointCount) + ".";
            break;
        }
        pos += kSegmentHeaderBytes;
        const std::size_t n = kPointBytes * static_cast<std::size_t>(seg.PointCount);
        if (size - pos < n) {
            r.damage = cut + where() + " gives " + CStr(seg.PointCount) + " points, " +
                       std::to_string(n) + " bytes, and " + std::to_string(size - pos) +
                       " are left.";
            break;
        }
        const std::size_t at = r.points.size();
        r.points.resize(at + n / sizeof(float));
        std::memcpy(r.points.data() + at, bytes.data() + pos, n);
        if (const std::size_t bad = firstNotFinite(r.points.data() + at, n / sizeof(float))) {
            r.points.resize(at);
            r.damage = damaged + "point " + std::to_string((bad + 1) / 2) + " of " + where() +
                       " is not a finite number.";
            break;
        }
        seg.First = at / 2;
        pos += n;
        r.dir.push_back(seg);
    }
    return r;
}

// A box in view units (u: view units per radian).
ViewRec viewBox(const CoastSegEntry& e, double u) {
    return ViewRec{e.West * u, e.East * u, e.South * u, e.North * u};
}

// Converts count points from p (file units, x and y pairs), shifted by lonShift, through the
// transform t into out; the number converted. Points the transform refuses are left out and
// noted in refused.
Long toPicturePoints(const ViewState& t, const float* p, Long count, double u, float lonShift,
                     PointApi* out, bool& refused) {
    Long used = 0;
    bool anyRefused = false;
    for (Long i = 0; i < count; ++i, p += 2) {
        const float y = static_cast<float>(p[1] * u);
        const float x = static_cast<float>(p[0] * u + lonShift);
        float px = 0;
        float py = 0;
        if (ll2_to_xy2Quiet(t, x, y, px, py) == -1) {
            anyRefused = true;
            continue;
        }
        out[used] = PointApi{CLng(px), CLng(py)};
        ++used;
    }
    if (anyRefused) refused = true;
    return used;
}

// Draws the segments of dir (entry 0 the file) that meet what the picture shows through the
// transform t, each in every copy a whole number of turns away that the picture reaches (a view
// wider than a turn shows a longitude twice, and the data are drawn in each copy). The copies
// are those of the file's box, found once; in a copy that holds the whole file every segment is
// drawn untested, and in a copy that holds part of it a segment's box is tested only against
// the edges that cut the file.
void drawSegments(Picture& pic, const ViewState& t, const std::vector<CoastSegEntry>& dir,
                  const std::vector<float>& points, double u, bool& convertFailed) {
    if (dir.size() < 2) return;
    const ViewRec shown = PictureExtent(t, pic.ScaleWidth(), pic.ScaleHeight());
    std::vector<LonCopy> copies;
    LonCopiesInView(shown, viewBox(dir[0], u), u * kFullTurn, copies);
    if (copies.empty()) return;
    const bool allWhole =
        std::all_of(copies.begin(), copies.end(), [](const LonCopy& c) { return c.whole(); });
    std::vector<PointApi> gdi(static_cast<std::size_t>(dir[0].PointCount));
    for (std::size_t k = 1; k < dir.size(); ++k) {
        const CoastSegEntry& seg = dir[k];
        const float* p = points.data() + 2 * seg.First;
        const ViewRec box = allWhole ? ViewRec{} : viewBox(seg, u);
        for (const LonCopy& c : copies) {
            if (!c.meets(shown, box)) continue;
            const Long used =
                toPicturePoints(t, p, seg.PointCount, u, c.shift, gdi.data(), convertFailed);
            if (used > 0) Polyline(pic, gdi.data(), used);
        }
    }
}

// Opens and reads file into read; false when it cannot be opened. A read that fails on the way
// (the device, or a file that shrank under us) is damage naming the file.
bool readCoastFile(const std::string& file, CoastRead& read) {
    Long handle = 0;
    FOpenAll(file, kOpenRead, 0, handle);
    if (handle <= 0) return false;
    try {
        read = readCoast(handle, file);
    } catch (const RuntimeError& e) {
        read = CoastRead{};
        read.damage = "The coastline file " + file + " cannot be read: " + e.description() + ".";
    } catch (...) {
        FClose(handle);
        throw;
    }
    FClose(handle);
    return true;
}

bool coastlineHeld() {
    return !Coast.CoastCacheFile.empty() && Coast.CoastCacheFile == Coast.CoastFile;
}

} // namespace

void ForgetCoastline() {
    Coast.CoastCacheFile.clear();
    Coast.CoastSegDir = {};
    Coast.CoastPoints = {};
}

void SetCoastlineFile(const std::string& file) {
    Coast.CoastFile = file;
    Coast.CoastFlag = 1;
}

void SetCoastlineColour(Long color) {
    Coast.CoastColor = color;
}

void SetCoastlineStyle(Long style) {
    if (Coast.OptCoastLine != style) ForgetCoastline();
    Coast.OptCoastLine = style;
}

void DrawCoast(Picture& pic) {
    DrawCoast(pic, View);
}

void DrawCoast(Picture& pic, const ViewState& t) {
    const Long keptColor = pic.ForeColor();
    pic.setForeColor(Coast.CoastColor);
    const double u = t.Projection == 1 ? 1.0 : 1.0 / kDegToRad;
    bool convertFailed = false;
    bool failed = false;
    try {
        if (coastlineHeld()) {
            drawSegments(pic, t, Coast.CoastSegDir, Coast.CoastPoints, u, convertFailed);
        } else {
            ForgetCoastline();
            CoastRead read;
            if (!readCoastFile(Coast.CoastFile, read)) {
                ui().MsgBox("[DrawCoast]", kOkOnly, kProgramTitle);
                pic.setForeColor(keptColor);
                return;
            }
            // What lies before a fault is drawn, as far as the file could be read.
            drawSegments(pic, t, read.dir, read.points, u, convertFailed);
            if (read.damage.empty()) {
                Coast.CoastSegDir = std::move(read.dir);
                Coast.CoastPoints = std::move(read.points);
                Coast.CoastCacheFile = Coast.CoastFile;
            } else {
                failed = true;
                ui().MsgBox("[DrawCoast] " + read.damage, kOkOnly, kProgramTitle);
            }
        }
    } catch (const RuntimeError& e) {
        failed = true;
        ui().MsgBox("[DrawCoast]" + e.description() + kProgramTitle, kOkOnly, kProgramTitle);
    } catch (const std::exception&) {
        failed = true;
        ui().MsgBox("[DrawCoast]" + ErrorText(7) + kProgramTitle, kOkOnly, kProgramTitle);
    }
    // A drawing that failed keeps nothing: the next one reads the file again.
    if (failed) ForgetCoastline();
    pic.Refresh();
    if (convertFailed) ui().MsgBox("[DrawCoast] ll2_to_xy2 returned -1", kOkOnly, kProgramTitle);
    pic.setForeColor(keptColor);
}
