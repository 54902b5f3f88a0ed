// The grid kinds: the entry each grid type gets (an unknown one that of no grid).
#include "viewer/map/GridKinds.h"
#include "kelvadlib/IKelvad.h"
#include "viewer/map/ReadWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using P = MapProbe;
using V = MapPreview;
using M = MapMesh;
using Pt = MapPoints;

// Each row pairs a grid type with the entry MapKindOf must return for it: its index, read window,
// and point, mesh, probe and preview kinds.
TEST(GridKindsTest, EachGridTypeHasItsEntryAndAnUnknownOneThatOfNoGrid) {
    struct Case {
        Long grid, index;
        ReadWindowSetup window;
        Pt points;
        M mesh;
        P probe;
        V preview;
    };
    // The last two rows, one past kGridFvMesh and -1, expect the same entry as kGridNone, index 0,
    // so any value outside the known types falls back to the no-grid entry.
    const std::vector<Case> cases = {
        {kGridNone, 0, WholeVariableWindow, Pt::None, M::None, P::None, V::None},
        {kGridCells, 1, PointListWindow, Pt::Cells, M::None, P::Cell, V::CellList},
        {kGridRegular, 2, RegularGridWindow, Pt::None, M::None, P::GridPoint, V::AxisBoxes},
        {kGridBfg, 3, BoundaryFittedWindow, Pt::None, M::None, P::BoundaryFittedNode,
         V::BoundaryFitted},
        {kGridFeMesh, 4, PointListWindow, Pt::Nodes, M::FiniteElement, P::None, V::MeshPoints},
        {kGridGmt, 5, GmtWindow, Pt::None, M::None, P::None, V::AxisBoxes},
        {kGridFvMesh, 6, PointListWindow, Pt::NodesOrElements, M::FiniteVolume, P::None,
         V::MeshPoints},
        {kGridFvMesh + 1, 0, WholeVariableWindow, Pt::None, M::None, P::None, V::None},
        {-1, 0, WholeVariableWindow, Pt::None, M::None, P::None, V::None},
    };
    for (const Case& c : cases) {
        const MapGridKind& k = MapKindOf(c.grid);
        // The grid value is streamed into every failure so the row that broke can be told apart.
        EXPECT_EQ(k.index, c.index) << c.grid;
        EXPECT_EQ(k.readWindow, c.window) << c.grid;
        EXPECT_EQ(k.points, c.points) << c.grid;
        EXPECT_EQ(k.mesh, c.mesh) << c.grid;
        EXPECT_EQ(k.probe, c.probe) << c.grid;
        EXPECT_EQ(k.preview, c.preview) << c.grid;
        // Every row, the fallback ones included, must carry a fitsGrid function.
        EXPECT_NE(k.fitsGrid, nullptr) << c.grid;
    }
}

} // namespace
