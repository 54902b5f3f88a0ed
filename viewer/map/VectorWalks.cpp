/*
 * Draws one arrow for each point that has a map position, from the u and v values in the read
 * window. Point lists are walked by WalkListArrows, one value per listed point, and
 * boundary-fitted grids by WalkBfgdArrows, one value per node i, j. The Draw...Step functions read
 * one pair through ReadPair and then walk it. AnimateListSteps repeats such a step through
 * TimeLoop and closes the frame with the footer. For boundary-fitted grids, BfgdNodesOf fixes how
 * the coordinate arrays are indexed, BfgdNodeMarks marks the nodes and the grid's edges, and
 * WalkBfgdArrows turns speed and direction into components, tracks the largest squared speed and
 * can add into PeriodSums.
 */
#include "viewer/map/VectorWalks.h"

#include "common/MinMax.h"
#include "common/Strings.h"
#include "common/Ui.h"
#include "gui/Picture.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/Color.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/map/DrawCost.h"
#include "viewer/map/GridKinds.h"
#include "viewer/map/MapGeometry.h"
#include "viewer/map/MapPositions.h"
#include "viewer/map/RenderStages.h"
#include "viewer/map/SharedState.h"
#include "viewer/map/VectorStages.h"
#include "viewer/map/Vectors.h"

#include <cmath>

namespace {

// The half circles that mark the grid's edges: from and to in radians, counter-clockwise.
constexpr double kHalfTurn = 3.1415926;
// BfgdNodeMarks draws its edge arcs from the first angle to the second: i == 1 from the quarter to
// the three-quarter turn, i == iMax the other way round, and j == 1 and j == jMax the two halves
// split at the half turn.
constexpr double kQuarterTurn = 3.1415926 / 2;
constexpr double kThreeQuarterTurn = 9.4247778 / 2;
constexpr double kEdgeRadius = 10;
constexpr double kWindowRadius = 2;

// True only when a is allocated and k lies within its bounds, so a read a(k) stays inside the
// array. An unallocated array holds no index.
bool holds(const VArray<float>& a, Long k) {
    return a.IsAllocated() && k >= a.LBound() && k <= a.UBound();
}

// The same test for a two-dimensional array. An array of any other rank holds nothing, so at()
// reads no node from it.
bool holds2(const VArray<float>& a, Long p, Long q) {
    return a.IsAllocated() && a.Rank() == 2 && p >= a.LBound(1) && p <= a.UBound(1) &&
           q >= a.LBound(2) && q <= a.UBound(2);
}

// A point's place in the picture, for the device calls; false when it has none.
bool devicePoint(RenderContext& rc, float lon, float lat, Long& px, Long& py) {
    // A position that is not known is refused before any conversion is tried.
    if (!PositionKnown(lon, lat)) return false;
    float x = 0, y = 0;
    if (!MapPoint(rc, lon, lat, x, y)) return false;
    px = rc.pic.toPixel(x);
    py = rc.pic.toPixel(y);
    return true;
}

bool isDirection(const std::string& unit) {
    // The test uses only the first three letters, upper-cased, so "deg", "Degrees" and "(degrees)"
    // all count. A unit shorter than three letters is compared as it is.
    const std::string head = UCase(unit.substr(0, 3));
    return head == "(DE" || head == "DEG";
}

} // namespace

// ---- Point lists -------------------------------------------------------------------------------

void WalkListArrows(RenderContext& rc, VectorFrame& vf, const VArray<float>& lon,
                    const VArray<float>& lat, MissingPoint missing) {
    const Long nd = vf.nd;
    ReadWindowState& w = rc.win;
    // With no dimension or no values read, nothing is drawn.
    if (nd < 1 || !w.uV.IsAllocated() || !w.vV.IsAllocated()) return;
    // The points' dimension: the last, or the one before the levels.
    const Long p = PointDimPosition(*rc.coords.clsNC, vf.u, vf.uSlot);
    // n never runs past the window's count along the point dimension, nor past either value
    // array's upper bound.
    const Long count = MinL(w.countp(p), MinL(w.uV.UBound(), w.vV.UBound()));
    const Long first = w.startp(p), step = w.stride(p);
    for (Long n = 1; n <= count; ++n) {
        // The index is computed in 64 bits: with first 5 and step 3, n = 4 gives 5 + 3 * 3 = 14.
        // An index outside 1 .. 2147483647 ends the walk.
        const int64_t index = first + int64_t{n - 1} * step;
        if (index < 1 || index > 2147483647) break;
        const Long k = static_cast<Long>(index);
        // walkJ follows every listed point, including those skipped below.
        if (vf.listIndexShown) vf.walkJ = k;
        // Values of points that the position arrays do not hold have no place on the map.
        if (!holds(lon, k) || !holds(lat, k)) continue;
        float& u = w.uV(n);
        float& v = w.vV(n);
        // Values at or below NoVal are missing. With MissingPoint::Mark they leave one pixel at
        // the point, if it has a picture position; no arrow is drawn.
        if (u <= NoVal || v <= NoVal) {
            Long px = 0, py = 0;
            if (missing == MissingPoint::Mark && devicePoint(rc, lon(k), lat(k), px, py))
                SetPixelV(rc.pic, px, py, QBColor(12));
            continue;
        }
        PairArrow(rc, vf, u, v, lon(k), lat(k));
    }
}

bool DrawListArrowsStep(RenderContext& rc, VectorFrame& vf, const VArray<float>* lon,
                        const VArray<float>* lat, MissingPoint missing) {
    // A failed read is shown and gives false, which ends a TimeLoop with -1. A read with nothing
    // to draw, or a call without positions, still gives true.
    const PairRead r = ReadPair(rc, vf);
    if (r.failed()) {
        ShowPairReadFailure(rc, vf);
        return false;
    }
    if (r.drawable() && lon && lat) WalkListArrows(rc, vf, *lon, *lat, missing);
    return true;
}

void FinishPairFrame(RenderContext& rc, const VectorFrame& vf) {
    // The coastline is drawn over the arrows, and events are let in before the footer and
    // EndRender close the frame.
    if (Coast.CoastFlag == 1) DrawCoast(rc.pic, rc.view);
    ui().DoEvents();
    VectorFooter(rc, vf);
    EndRender(rc);
}

bool DrawCellArrowsStep(RenderContext& rc, VectorFrame& vf, MissingPoint missing) {
    // With no moving-rows dimension (pos 0) there is a single pass over the dataset's own
    // positions.
    const MovingRows rows = MovingRowsOf(rc);
    if (rows.pos == 0)
        return DrawListArrowsStep(rc, vf, &rc.coords.lonV, &rc.coords.latV, missing);
    const Long kept = rc.win.startp(rows.pos);
    VArray<float> lon, lat;
    bool ok = true;
    for (Long i = 0; ok && i < rows.count; ++i) {
        const Long row = rows.first + i;
        // Each row is read by moving the window's start along the rows' dimension. Along the time
        // dimension the start is left alone.
        if (rows.pos != rc.timePos) rc.win.startp(rows.pos) = row;
        const bool placed = RowPositions(rc, row, lon, lat);
        // The loop stops at the first failed step. Rows whose positions cannot be read are still
        // read, but nothing is drawn for them.
        ok = DrawListArrowsStep(rc, vf, placed ? &lon : nullptr, placed ? &lat : nullptr, missing);
    }
    // The window's start is put back, so later reads see the window as it was.
    rc.win.startp(rows.pos) = kept;
    return ok;
}

Long AnimateListSteps(RenderContext& rc, VectorFrame& vf, const ListStep& step, Long timeStride) {
    // The level is pinned to Data.CurLevel before the loop. A failed step gives -1 with no footer;
    // otherwise the footer closes the frame and the last step drawn is returned.
    FindTimeAndLevel(rc);
    PinLevel(rc, Data.CurLevel);
    TimeLoopOptions options;
    options.timeStride = timeStride;
    const Long last = TimeLoop(
        rc, [&](RenderContext& r, Long) { return step(r); }, options);
    if (last < 0) return -1;
    VectorFooter(rc, vf);
    EndRender(rc);
    return last;
}

Long AnimateListArrows(RenderContext& rc, VectorFrame& vf, const VArray<float>* lon,
                       const VArray<float>* lat, Long timeStride) {
    // Missing points are skipped while animating: no marks are left between steps.
    return AnimateListSteps(
        rc, vf,
        [&](RenderContext& r) { return DrawListArrowsStep(r, vf, lon, lat, MissingPoint::Skip); },
        timeStride);
}

// ---- Boundary-fitted grid ---------------------------------------------------------------------

bool BfgdNodes::at(Long i, Long j, float& lon, float& lat) const {
    // With coordsJFirst the indices swap: node (i, j) is read from lonV(j, i) and latV(j, i).
    const Long p = coordsJFirst ? j : i;
    const Long q = coordsJFirst ? i : j;
    const VArray<float>& lonV = coords->lonV;
    const VArray<float>& latV = coords->latV;
    if (!holds2(lonV, p, q) || !holds2(latV, p, q)) return false;
    lon = lonV(p, q);
    lat = latV(p, q);
    // False also when either array lacks the index, leaving lon and lat unchanged.
    return PositionKnown(lon, lat);
}

BfgdNodes BfgdNodesOf(const RenderContext& rc, const VectorFrame& vf) {
    BfgdNodes g;
    g.win = &rc.win;
    g.coords = &rc.coords;
    // As the read window took it: u's own order, else the dataset's.
    Long order = vf.order;
    // Only 1 and 2 count as u's own order. Anything else falls back to the dataset's order for the
    // main file.
    if (order != 1 && order != 2) order = Data.clsNC->lonlatOrder(Data.nNcMain);
    if (order == 4) order = 1; // "gridi" first: the same layout as order 1
    // An order other than 1, 2 or 4 leaves the grid invalid.
    g.valid = order == 1 || order == 2;
    g.aIsI = order == 1;
    g.iMax = Data.clsNC->iMax(Data.nNcMain);
    g.jMax = Data.clsNC->jMax(Data.nNcMain);
    g.coordsJFirst = BfgdCoordsJFirst(BfgdCoordsOrder(Data.nNcMain), g.iMax, g.jMax);
    return g;
}

void BfgdNodeMarks(RenderContext& rc, const BfgdNodes& g) {
    Picture& pic = rc.pic;
    // Every node with a picture position gets one pixel. Nodes on an edge also get a half circle
    // on the side given by the edge; a corner node gets two.
    for (Long i = 1; i <= g.iMax; ++i) {
        for (Long j = 1; j <= g.jMax; ++j) {
            float lon = 0, lat = 0, x = 0, y = 0;
            if (!g.at(i, j, lon, lat) || !MapPoint(rc, lon, lat, x, y)) continue;
            SetPixelV(pic, pic.toPixel(x), pic.toPixel(y), QBColor(0));
            if (i == 1) pic.Circle(x, y, kEdgeRadius, QBColor(12), kQuarterTurn, kThreeQuarterTurn);
            if (i == g.iMax)
                pic.Circle(x, y, kEdgeRadius, QBColor(10), kThreeQuarterTurn, kQuarterTurn);
            if (j == 1) pic.Circle(x, y, kEdgeRadius, QBColor(9), kHalfTurn, 0.0);
            if (j == g.jMax) pic.Circle(x, y, kEdgeRadius, QBColor(11), 0.0, kHalfTurn);
        }
    }
    // The limit 2147483647 bounds nothing here. Each node inside the read window gets a small
    // circle.
    ForEachWindowNode(g, rc.nd, 2147483647, [&](Long, Long i, Long j) {
        float lon = 0, lat = 0, x = 0, y = 0;
        if (g.at(i, j, lon, lat) && MapPoint(rc, lon, lat, x, y))
            pic.Circle(x, y, kWindowRadius, QBColor(9));
    });
}

PairKind BfgdPairLegend(VectorFrame& vf) {
    PairLegend(vf, kKindZeroMagnitude);
    // Any kind other than 0 is drawn as components with PairLegend's settings.
    if (vf.kind != 0) return PairKind::Components;
    PairKind kind = PairKind::Components;
    // Speeds and directions come from two files; items of one file are always components.
    if (vf.uSlot != vf.vSlot) {
        if (isDirection(vf.uUnit)) kind = PairKind::DirectionSpeed;
        if (isDirection(vf.vUnit)) kind = PairKind::SpeedDirection;
    }
    // The speed's unit is v's when u holds the direction, else u's.
    const std::string& speedUnit = kind == PairKind::DirectionSpeed ? vf.vUnit : vf.uUnit;
    // For kind 0 the factor is 1, so speeds are drawn in their own units against
    // kKindZeroMagnitude.
    vf.refMagnitude = kKindZeroMagnitude;
    vf.unitFactor = 1;
    vf.label = CStr(kKindZeroMagnitude) + " " + Trim(speedUnit);
    return kind;
}

// alpha is 90 minus d degrees, so u = -s sin d and v = -s cos d. With s = 2 and d = 90, alpha is
// 0, which gives u = -2 and v = 0.
void SpeedDirectionToUV(float s, float d, float& u, float& v) {
    const double alpha = (90 - d) * kDegToRad;
    u = static_cast<float>(-s * std::cos(alpha));
    v = static_cast<float>(-s * std::sin(alpha));
}

void PeriodSums::Start(Long n) {
    // Each array gets at least one element: n <= 0 still sizes them 1 .. 1.
    u.ReDim(1, MaxL(1, n));
    v.ReDim(1, MaxL(1, n));
    count.ReDim(1, MaxL(1, n));
}

void WalkBfgdArrows(RenderContext& rc, VectorFrame& vf, const BfgdNodes& g, PairKind kind,
                    float& speed2Max, PeriodSums* sums) {
    ReadWindowState& w = rc.win;
    if (!w.uV.IsAllocated() || !w.vV.IsAllocated()) return;
    Long limit = MinL(w.uV.UBound(), w.vV.UBound());
    // With sums, k also stays within the sums' arrays.
    if (sums) limit = MinL(limit, sums->count.UBound());
    // The arrows of pairs turned into components are drawn as they come out.
    VectorFrame asIs = vf;
    // vf keeps its own factor, which the steps below multiply in.
    asIs.unitFactor = 1;
    ForEachWindowNode(g, vf.nd, limit, [&](Long k, Long i, Long j) {
        // walkI and walkJ follow every node, missing ones included.
        vf.walkI = i;
        vf.walkJ = j;
        float& a = w.uV(k);
        float& b = w.vV(k);
        if (a <= NoVal || b <= NoVal) return;
        float lon = 0, lat = 0;
        const bool placed = g.at(i, j, lon, lat);
        float u = 0, v = 0;
        if (kind == PairKind::Components) {
            // Components are scaled in place: the scaled values are written back into the read
            // window.
            a *= vf.unitFactor;
            b *= vf.unitFactor;
            u = a;
            v = b;
        } else if (kind == PairKind::DirectionSpeed) {
            // DirectionSpeed: a is the direction and b the speed. The else branch is the reverse.
            SpeedDirectionToUV(b * vf.unitFactor, a, u, v);
        } else {
            SpeedDirectionToUV(a * vf.unitFactor, b, u, v);
        }
        // The squared speed is kept; SpeedRangeLine takes its square root.
        const float s2 = u * u + v * v;
        speed2Max = MaxS(speed2Max, s2);
        // Only nodes with non-zero speed are added, so count(k) holds the steps in which node k
        // moved.
        if (sums && s2 > 0) {
            sums->u(k) += u;
            sums->v(k) += v;
            sums->count(k) += 1;
        }
        // A node without a position still counts toward speed2Max and the sums.
        if (placed) PairArrow(rc, asIs, u, v, lon, lat);
    });
}

void SpeedRangeLine(RenderContext& rc, float speed2Max) {
    // The line is printed at the picture's left edge, with its text ending at the bottom.
    const std::string line = "/Speed Range/ 0 to " + Str(std::sqrt(speed2Max));
    rc.pic.setCurrentX(1);
    rc.pic.setCurrentY(static_cast<float>(rc.height) - rc.pic.TextHeight(line));
    rc.pic.Print(line);
}
