#include "viewer/map/DrawCost.h"

#include "common/Ui.h"
#include "gui/Picture.h"
#include "platform/Component.h"
#include "platform/RegularFile.h"
#include "runtime/Convert.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "viewer/map/SharedState.h"
#include "viewer/map/gencord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kSegmentHeaderBytes = 24;
constexpr std::size_t kPointBytes = 8;

// What one reading of the file gave: the file's entry and its segments with their points, or
// what is wrong with the file, naming the place ("" when the whole file was read).
struct CoastRead {
    std::vector<CoastSegEntry> dir;
    std::vector<float> points;
    std::string damage;
};

template <class T> T valueAt(std::string_view bytes, std::size_t pos) {
    T v{};
    std::memcpy(&v, bytes.data() + pos, sizeof v);
    return v;
}

// A count field: its low 16 bits as a signed number.
Long countOf(Long raw) {
    return static_cast<Integer>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(raw)));
}

// The index (from 1) of the first of n Singles that is not a finite number, 0 when all are.
std::size_t firstNotFinite(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return i + 1;
    return 0;
}

// A box as the file holds it at pos: west, east, south, north. False when one of them is no
// finite number (a box no view can meet, which would drop what it holds without a word).
bool boxAt(std::string_view bytes, std::size_t pos, CoastSegEntry& e) {
    float box[4];
    std::memcpy(box, bytes.data() + pos, sizeof box);
    e.West = box[0];
    e.East = box[1];
    e.South = box[2];
    e.North = box[3];
    return firstNotFinite(box, 4) == 0;
}

// Where segment k starts, as the messages name it.
std::string segmentAt(std::size_t k, std::size_t pos) {
    return "segment " + std::to_string(k) + " (at byte " + std::to_string(pos) + ")";
}

// The file's header: its entry, or what is wrong with it.
std::string readHeader(std::string_view bytes, CoastSegEntry& head) {
    if (bytes.size() < kHeaderBytes)
        return "is cut short: it holds " + std::to_string(bytes.size()) + " bytes, less than its " +
               std::to_string(kHeaderBytes) + "-byte header.";
    const bool finite = boxAt(bytes, 0, head);
    head.PointCount = countOf(valueAt<Long>(bytes, 16));
    if (!finite) return "is damaged: the box of its header (at byte 0) is not a finite number.";
    if (head.PointCount < 1)
        return "is damaged: its header gives " + CStr(head.PointCount) +
               " as the most points of a segment, where 1 to 32767 belong.";
    return {};
}

// Segment k at pos: its entry and points appended to r, pos moved past it; or what is wrong.
std::string readSegment(std::string_view bytes, std::size_t k, std::size_t& pos, CoastRead& r) {
    const std::size_t size = bytes.size();
    const std::size_t start = pos;
    auto where = [&] { return segmentAt(k, start); };
    if (size - pos < kSegmentHeaderBytes)
        return "is cut short: " + where() + " has " + std::to_string(size - pos) + " of the " +
               std::to_string(kSegmentHeaderBytes) + " bytes of its header.";
    CoastSegEntry seg;
    const bool finite = boxAt(bytes, pos + 8, seg);
    seg.PointCount = countOf(valueAt<Long>(bytes, pos));
    const Long most = r.dir[0].PointCount;
    if (seg.PointCount < 1 || seg.PointCount > most)
        return "is damaged: " + where() + " gives " + CStr(seg.PointCount) +
               " points, where its header allows 1 to " + CStr(most) + ".";
    if (!finite) return "is damaged: the box of " + where() + " is not a finite number.";
    pos += kSegmentHeaderBytes;
    const std::size_t n = kPointBytes * static_cast<std::size_t>(seg.PointCount);
    if (size - pos < n)
        return "is cut short: " + where() + " gives " + CStr(seg.PointCount) + " points, " +
               std::to_string(n) + " bytes, and " + std::to_string(size - pos) + " are left.";
    const std::size_t at = r.points.size();
    r.points.resize(at + n / sizeof(float));
    std::memcpy(r.points.data() + at, bytes.data() + pos, n);
    if (const std::size_t bad = firstNotFinite(r.points.data() + at, n / sizeof(float)))
        return "is damaged: point " + std::to_string((bad + 1) / 2) + " of " + where() +
               " is not a finite number.";
    seg.First = at / 2;
    pos += n;
    r.dir.push_back(seg);
    return {};
}

// Splits the bytes of a coastline file into its segments. The reading stops at the first fault:
// a header or segment cut short, a point count out of range (below 1, above the file's largest),
// or a box or point that is not a finite number; r.damage then says which, and what was read
// before it is not kept: a damaged file is not drawn at all.
CoastRead readCoast(std::string_view bytes) {
    CoastRead r;
    CoastSegEntry head;
    r.damage = readHeader(bytes, head);
    if (!r.damage.empty()) return r;
    r.dir.push_back(head);
    r.points.reserve((bytes.size() - kHeaderBytes) / kPointBytes * 2);
    for (std::size_t pos = kHeaderBytes, k = 1; pos < bytes.size() && r.damage.empty(); ++k)
        r.damage = readSegment(bytes, k, pos, r);
    if (!r.damage.empty()) r = CoastRead{{}, {}, std::move(r.damage)};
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

// True when CoastFile could not be used before and is as it was then: the user has been told.
bool refusedBefore() {
    return Coast.CoastRefused && Coast.CoastRefused->file == Coast.CoastFile &&
           FileStamp::at(NativePath(Coast.CoastFile)) == Coast.CoastRefused->stamp;
}

// Reads CoastFile whole and holds what it gives. When it cannot be read or is damaged nothing
// is held: the user is told once, naming the file and what is wrong with it, and the drawings
// go on without a coastline until another file is named or this one changes. A file that is no
// regular file (a FIFO, a folder, a device) is refused before it is opened, never waited on;
// one too large to read whole is refused before it is read, naming its size.
bool holdCoastline() {
    ForgetCoastline();
    if (refusedBefore()) return false;
    const std::string& file = Coast.CoastFile;
    std::string bytes;
    struct stat st {};
    const int e = ReadRegularFile(NativePath(file), bytes, st);
    CoastRead read;
    if (e != 0)
        read.damage = "cannot be read: " + RegularFileProblem(e, st) + ".";
    else
        read = readCoast(bytes);
    Coast.CoastRefused.reset();
    if (!read.damage.empty()) {
        Coast.CoastRefused = CoastState::Refusal{file, FileStamp::of(st)};
        ui().MsgBox("[DrawCoast] The coastline file " + file + " " + read.damage, kOkOnly,
                    kProgramTitle);
        return false;
    }
    Coast.CoastSegDir = std::move(read.dir);
    Coast.CoastPoints = std::move(read.points);
    Coast.CoastCacheFile = file;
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
    try {
        if (coastlineHeld() || holdCoastline())
            drawSegments(pic, t, Coast.CoastSegDir, Coast.CoastPoints, u, convertFailed);
    } catch (const RuntimeError& e) {
        ForgetCoastline();
        ui().MsgBox("[DrawCoast]" + e.description() + kProgramTitle, kOkOnly, kProgramTitle);
    } catch (const std::exception&) {
        ForgetCoastline();
        ui().MsgBox("[DrawCoast]" + ErrorText(7) + kProgramTitle, kOkOnly, kProgramTitle);
    }
    pic.Refresh();
    if (convertFailed) ui().MsgBox("[DrawCoast] ll2_to_xy2 returned -1", kOkOnly, kProgramTitle);
    pic.setForeColor(keptColor);
}
