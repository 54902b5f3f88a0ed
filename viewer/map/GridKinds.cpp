/*
 * Maps each dataset grid type to a fixed table entry that names its read-window setup, point
 * placement, mesh, probe, preview and grid-fit test. It also answers which dimension of a variable
 * runs over the points, and where its values lie. MapKindOf is the only way into the table and
 * falls back to entry 0. fitsCells and pointListWindow both find the point dimension through
 * PointDimPosition. PointsOfValues reads positions from the shared Data arrays, and for
 * finite-volume node variables first asks EnsureFvNodePositions for them.
 */
#include "viewer/map/GridKinds.h"

#include "kelvadlib/IKelvad.h"
#include "runtime/Strings.h"
#include "viewer/map/FvPositions.h"
#include "viewer/map/ReadWindow.h"
#include "viewer/map/SharedState.h"

#include <array>

namespace {

// The id of dimension k of variable n; none (-2) before the first.
Long dimId(IKelvad& nc, Long n, Long k, Long slot) {
    return k >= 1 ? nc.variArrayDimID(n, k, slot) : Long{-2};
}

bool either(Long id, Long a, Long b) {
    return id == a || id == b;
}

// The last two dimensions are the pair a/b in either order.
bool lastTwoArePair(IKelvad& nc, Long n, Long slot, Long a, Long b) {
    const Long r = nc.variNarray(n, slot);
    if (r < 2) return false;
    // Each of the last two positions must match one of the pair, so (time, lat, lon) and (time,
    // lon, lat) both fit.
    return either(dimId(nc, n, r - 1, slot), a, b) && either(dimId(nc, n, r, slot), b, a);
}

bool fitsAnything(IKelvad&, Long, Long) {
    return true;
}

bool fitsCells(IKelvad& nc, Long n, Long slot) {
    const Long r = nc.variNarray(n, slot);
    // The point dimension need not be last: theta(Time, nCells, nVertLevels) has r = 3,
    // PointDimPosition gives 2, and that dimension is compared with nCelldId.
    return r >= 1 && dimId(nc, n, PointDimPosition(nc, n, slot), slot) == nc.nCelldId(slot);
}

bool fitsLonLat(IKelvad& nc, Long n, Long slot) {
    return lastTwoArePair(nc, n, slot, nc.LondId(slot), nc.LatdId(slot));
}

bool fitsIJ(IKelvad& nc, Long n, Long slot) {
    return lastTwoArePair(nc, n, slot, nc.iCelldId(slot), nc.jCelldId(slot));
}

bool fitsMesh(IKelvad& nc, Long n, Long slot) {
    const Long r = nc.variNarray(n, slot);
    return r >= 1 && either(dimId(nc, n, r, slot), nc.nodedId(slot), nc.elemdId(slot));
}

bool fitsXySize(IKelvad& nc, Long n, Long slot) {
    const Long r = nc.variNarray(n, slot);
    // Matched by dimension name, case-insensitively, not by a dimension id.
    return r >= 1 && UCase(nc.variArrayDimName(n, r, slot)) == "XYSIZE";
}

Long movingCells(IKelvad& nc, Long slot) {
    return nc.MovingdId(slot);
}

// Indexed by grid type; entry 0 stands for no grid and for every type not listed.
const std::array<MapGridKind, kMapGridKindCount> kKinds = {{
    {kGridNone, WholeVariableWindow, MapPoints::None, MapMesh::None, MapProbe::None,
     MapPreview::None, fitsAnything},
    {kGridCells, PointListWindow, MapPoints::Cells, MapMesh::None, MapProbe::Cell,
     MapPreview::CellList, fitsCells, movingCells},
    {kGridRegular, RegularGridWindow, MapPoints::None, MapMesh::None, MapProbe::GridPoint,
     MapPreview::AxisBoxes, fitsLonLat},
    {kGridBfg, BoundaryFittedWindow, MapPoints::None, MapMesh::None, MapProbe::BoundaryFittedNode,
     MapPreview::BoundaryFitted, fitsIJ},
    {kGridFeMesh, PointListWindow, MapPoints::Nodes, MapMesh::FiniteElement, MapProbe::None,
     MapPreview::MeshPoints, fitsMesh},
    {kGridGmt, GmtWindow, MapPoints::None, MapMesh::None, MapProbe::None, MapPreview::AxisBoxes,
     fitsXySize},
    {kGridFvMesh, PointListWindow, MapPoints::NodesOrElements, MapMesh::FiniteVolume,
     MapProbe::None, MapPreview::MeshPoints, fitsMesh},
}};

} // namespace

const MapGridKind& MapKindOf(Long gridType) {
    // A negative or unknown grid type gets entry 0, whose WholeVariableWindow sets up a read of
    // the whole variable.
    if (gridType < 0 || gridType >= kMapGridKindCount) return kKinds[0];
    return kKinds[static_cast<std::size_t>(gridType)];
}

Long MovingDimension(const MapGridKind& kind, IKelvad& nc, Long slot) {
    // Only the cell-list entry sets movesAlong, so every other kind answers -1.
    return kind.movesAlong != nullptr ? kind.movesAlong(nc, slot) : Long{-1};
}

Long PointDimPosition(IKelvad& nc, Long n, Long slot) {
    const Long r = nc.variNarray(n, slot);
    if (r < 2) return r;
    const Long last = dimId(nc, n, r, slot), before = dimId(nc, n, r - 1, slot);
    // Keeps the last position unless the last dimension is the level dimension and differs from
    // the one before it.
    if (last < 0 || last == before || last != nc.LeveldId(slot)) return r;
    // (Time, nCells, nVertLevels) gives 2; (Time, lat, nVertLevels) gives 3, since lat is neither
    // a cell, node nor element dimension.
    const bool points = before >= 0 && (before == nc.nCelldId(slot) || before == nc.nodedId(slot) ||
                                        before == nc.elemdId(slot));
    return points ? r - 1 : r;
}

ValuePoints PointsOfValues(const MapGridKind& kind, IKelvad& nc, Long nvar, Long slot) {
    // Cell and node counts come from slot 1, whatever slot the variable lives in.
    switch (kind.points) {
    case MapPoints::Cells:
        return {&Data.lonV, &Data.latV, nc.nCells(1)};
    case MapPoints::Nodes:
        return {&Data.lonV, &Data.latV, nc.nNodes(1), true};
    case MapPoints::NodesOrElements:
        break;
    default:
        return {};
    }
    // The loader fetches element positions for every finite-volume mesh, node positions only
    // for the mesh outline: a node variable needs them now, and cannot be placed without them.
    switch (FvLocationOf(nvar, slot)) {
    case FvLocation::Elements:
        return {&Data.lonV, &Data.latV, nc.nElements(1)};
    case FvLocation::Nodes: {
        const Long n = nc.nNodes(1);
        // If node positions cannot be had, null arrays tell pointListWindow there is nothing to
        // draw.
        if (!EnsureFvNodePositions()) return {};
        return {&Data.nodeLonV, &Data.nodeLatV, n, true};
    }
    default:
        return {};
    }
}
