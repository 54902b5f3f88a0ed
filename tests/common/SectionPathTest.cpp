#include "common/SectionPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

VArray<float> axis(std::initializer_list<float> values) {
    VArray<float> a(1, static_cast<Long>(values.size()));
    Long k = 0;
    for (float v : values)
        a(++k) = v;
    return a;
}

// n longitudes from first, spacing apart.
VArray<float> longitudes(float first, float spacing, Long n) {
    VArray<float> a(1, n);
    for (Long i = 1; i <= n; ++i)
        a(i) = first + spacing * static_cast<float>(i - 1);
    return a;
}

// A grid round the earth from longitude first, spacing apart in longitude and in latitude.
struct RoundGrid {
    float spacing;
    VArray<float> lon, lat;
    RoundGrid(float first, float step, std::initializer_list<float> lats)
        : spacing(step), lon(longitudes(first, step, static_cast<Long>(360 / step))),
          lat(axis(lats)) {}
    SectionGrid grid() const {
        return SectionGrid{lon, lat, lon.UBound(), lat.UBound(), spacing, spacing};
    }
};

// Longitudes 0 to 9 and latitudes 0 to 4, one degree apart.
struct Grid {
    VArray<float> lon = axis({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    VArray<float> lat = axis({0, 1, 2, 3, 4});
    SectionGrid grid() const { return SectionGrid{lon, lat, lon.UBound(), lat.UBound(), 1, 1}; }
};

VArray<SectPointRec> path(std::initializer_list<SectPointRec> points) {
    VArray<SectPointRec> p;
    if (points.size() == 0) return p;
    p.ReDim(1, static_cast<Long>(points.size()));
    Long k = 0;
    for (const SectPointRec& q : points)
        p(++k) = q;
    return p;
}

std::vector<std::pair<Long, Long>> cellsOf(const SectionCells& s) {
    std::vector<std::pair<Long, Long>> cells;
    for (Long m = 1; m <= s.nSectCell; ++m)
        cells.emplace_back(s.SectCell(m).i, s.SectCell(m).j);
    return cells;
}

using Cells = std::vector<std::pair<Long, Long>>;

// The cells first to last of the second row of latitudes.
Cells row(Long first, Long last) {
    Cells cells;
    for (Long i = first; i <= last; ++i)
        cells.emplace_back(i, 2);
    return cells;
}

Cells operator+(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(MakeTyxSection, ADiagonalPathTakesEachCellItCrossesOnce) {
    const Grid g;
    const VArray<SectPointRec> p = path({{0.2f, 0.2f}, {4.2f, 2.2f}});
    SectionCells s;
    std::string message;
    ASSERT_EQ(MakeTyxSection(p, 2, g.grid(), s, message), 1) << message;
    // Thirteen samples, three per degree of longitude and the end point, each in the cell
    // whose centre is nearest; repeats of the cell before dropped. The last is the cell of
    // the last vertex.
    EXPECT_EQ(cellsOf(s), (Cells{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {5, 3}}));
    EXPECT_EQ(s.SectionKind, 0);
    ASSERT_EQ(s.nSectVertex, 2);
    EXPECT_EQ(s.VertexCell(1), 1);
    EXPECT_EQ(s.VertexCell(2), 7);
    EXPECT_EQ(s.VertexIJ(2).i, 5);
    EXPECT_EQ(s.VertexIJ(2).j, 3);
    EXPECT_FLOAT_EQ(s.VertexLL(2).lon, 4);
    EXPECT_FLOAT_EQ(s.VertexLL(2).lat, 2);
    EXPECT_EQ(s.VertexLabel(2), "4.00E/2.00N");
    // A position of 0 takes W and S.
    EXPECT_EQ(s.VertexLabel(1), ".00W/.00S");
    EXPECT_GT(s.SectLength, 0);
}

TEST(MakeTyxSection, OneRowOrColumnRunsWestToEastOrSouthToNorth) {
    const Grid g;
    std::string message;
    struct Case {
        const char* what;
        VArray<SectPointRec> points;
        Long kind;
        Cells cells;
        Long vertexCell1, vertexCell2;
        std::string label1;
    };
    const Case cases[] = {
        {"east to west along a row", path({{4.2f, 1.2f}, {0.2f, 1.2f}}), 1,
         Cells{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 5, 1, "4.00E/1.00N"},
        {"west to east", path({{0.2f, 1.2f}, {4.2f, 1.2f}}), 1,
         Cells{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 1, 5, ".00W/1.00N"},
        {"north to south along a column", path({{2.2f, 3.2f}, {2.2f, 0.2f}}), 2,
         Cells{{3, 1}, {3, 2}, {3, 3}, {3, 4}}, 4, 1, "2.00E/3.00N"},
        {"three points along a row", path({{0.2f, 1.2f}, {2.2f, 1.2f}, {4.2f, 1.2f}}), 0,
         Cells{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 1, 3, ".00W/1.00N"},
    };
    for (const Case& c : cases) {
        SectionCells s;
        ASSERT_EQ(MakeTyxSection(c.points, c.points.UBound(), g.grid(), s, message), 1)
            << c.what << ": " << message;
        EXPECT_EQ(s.SectionKind, c.kind) << c.what;
        EXPECT_EQ(cellsOf(s), c.cells) << c.what;
        // The vertices keep the path's order, each with its own cell.
        EXPECT_EQ(s.VertexCell(1), c.vertexCell1) << c.what;
        EXPECT_EQ(s.VertexCell(2), c.vertexCell2) << c.what;
        EXPECT_EQ(s.VertexLabel(1), c.label1) << c.what;
    }
}

TEST(MakeTyxSection, TheLengthRunsThroughTheCentresOfTheCells) {
    // Cells one degree wide whose centres (the grid points) lie on the equator.
    const VArray<float> lon = axis({0, 1, 2, 3});
    const VArray<float> lat = axis({0, 1, 2});
    const SectionGrid grid{lon, lat, 4, 3, 1, 1};
    SectionCells s;
    std::string message;
    ASSERT_EQ(MakeTyxSection(path({{0.2f, 0.2f}, {1.2f, 0.3f}}), 2, grid, s, message), 1);
    EXPECT_EQ(cellsOf(s), (Cells{{1, 1}, {2, 1}}));
    EXPECT_NEAR(s.SectLength, 111.11099809630643, 1e-6);
}

TEST(MakeTyxSection, PointsOutsideTheGridAndSegmentsWithinOneCell) {
    const Grid g;
    std::string message;
    SectionCells s;
    // West of the grid by more than a cell nothing is taken; the walk goes on inside.
    ASSERT_EQ(MakeTyxSection(path({{-3.2f, 1.2f}, {3.2f, 1.2f}}), 2, g.grid(), s, message), 1);
    EXPECT_EQ(cellsOf(s), (Cells{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));

    // A first segment within one cell adds none: vertex 1 has no position, vertex 2 no cell.
    ASSERT_EQ(
        MakeTyxSection(path({{0.2f, 0.2f}, {0.3f, 0.3f}, {3.2f, 0.3f}}), 3, g.grid(), s, message),
        1);
    EXPECT_EQ(cellsOf(s), (Cells{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(s.VertexCell(1), 1);
    EXPECT_EQ(s.VertexLabel(1), "");
    EXPECT_EQ(s.VertexCell(2), 0);
    EXPECT_EQ(s.VertexCell(3), 4);
}

TEST(MakeTyxSection, RefusesShortPathsAndGridsItCannotWalk) {
    const Grid g;
    const char tooShort[] = "[MakeTyxSection] Section distance is too short, or input error";
    const char notRegular[] = "[Set_cell_Section] ncf.dlon <= 0 Or ncf.dlat <= 0";
    SectionCells held;
    std::string message;
    ASSERT_EQ(MakeTyxSection(path({{0.5f, 0.5f}, {3.5f, 0.5f}}), 2, g.grid(), held, message), 1);

    const VArray<float> southward = axis({4, 3, 2, 1, 0});
    const VArray<float> uneven = axis({0, 2, 1, 3, 4, 5, 6, 7, 8, 9});
    const VArray<float> cellGrid(1, 2, 1, 2);
    struct Case {
        const char* what;
        VArray<SectPointRec> points;
        SectionGrid grid;
        const char* message;
    };
    const Case cases[] = {
        {"no point", path({}), g.grid(), tooShort},
        {"one point", path({{1, 1}}), g.grid(), tooShort},
        {"within one cell", path({{0.2f, 0.2f}, {0.6f, 0.4f}}), g.grid(), tooShort},
        {"outside the grid", path({{20, 20}, {30, 20}}), g.grid(), tooShort},
        {"latitudes from north to south", path({{0, 0}, {3, 3}}),
         SectionGrid{g.lon, southward, 10, 5, 1, -1}, notRegular},
        {"a longitude axis that turns back", path({{0, 0}, {3, 3}}),
         SectionGrid{uneven, g.lat, 10, 5, 1, 1}, notRegular},
        {"a grid of cells", path({{0, 0}, {3, 3}}), SectionGrid{cellGrid, cellGrid, 0, 0, 0, 0},
         notRegular},
    };
    for (const Case& c : cases) {
        SectionCells s = held;
        message.clear();
        EXPECT_EQ(MakeTyxSection(c.points, c.points.IsAllocated() ? c.points.UBound() : 0, c.grid,
                                 s, message),
                  -1)
            << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        // The section before stays whole.
        EXPECT_EQ(cellsOf(s), cellsOf(held)) << c.what;
    }
}

// Longitudes 0 to 350 by 10 close round the earth: a segment runs the way it was drawn, across
// the seam where it was drawn across it and over more than half the earth where it was drawn
// so, and a path in -180..180 is placed on the grid (and the reverse on a grid of -180..170).
// Longitudes 0 to 340 do not close: no way round.
TEST(MakeTyxSection, AGridRoundTheEarth) {
    const VArray<float> east = longitudes(0, 10, 36), west = longitudes(-180, 10, 36),
                        open = longitudes(0, 10, 35);
    const VArray<float> lat = axis({-10, 0, 10});
    std::string message;
    struct Case {
        const char* what;
        const VArray<float>& lon;
        Long nlon;
        VArray<SectPointRec> points;
        Cells cells;
        Long kind;
        double lengthDegrees;
    };
    const Case cases[] = {
        {"east across the seam", east, 36, path({{341, 1}, {369, 1}}),
         Cells{{35, 2}, {36, 2}, {1, 2}, {2, 2}}, 1, 30},
        {"west across the seam, shown west to east", east, 36, path({{9, 1}, {-19, 1}}),
         Cells{{35, 2}, {36, 2}, {1, 2}, {2, 2}}, 1, 30},
        {"east over more than half the earth", east, 36, path({{21, 1}, {339, 1}}), row(3, 35), 1,
         320},
        {"west over more than half the earth, shown west to east", east, 36,
         path({{339, 1}, {21, 1}}), row(3, 35), 1, 320},
        {"east over more than half the earth, across the seam", east, 36,
         path({{301, 1}, {589, 1}}), row(31, 36) + row(1, 24), 1, 290},
        {"-180..180 on 0..360", east, 36, path({{-19, 1}, {-1, 1}, {9, 1}}),
         Cells{{35, 2}, {36, 2}, {1, 2}, {2, 2}}, 0, 30},
        {"0..360 on -180..180", west, 36, path({{171, 1}, {199, 1}}),
         Cells{{36, 2}, {1, 2}, {2, 2}, {3, 2}}, 1, 30},
        {"a grid short of the whole way round", open, 35, path({{338, 1}, {21, 1}}), Cells{{35, 2}},
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectionCells s;
        const SectionGrid grid{c.lon, lat, c.nlon, 3, 10, 10};
        ASSERT_EQ(MakeTyxSection(c.points, c.points.UBound(), grid, s, message), 1) << message;
        if (c.lengthDegrees == 0) {
            // No seam to cross: the path runs through the grid from 340E to 20E, shown west
            // to east.
            const Cells cells = cellsOf(s);
            EXPECT_EQ(cells.front(), (std::pair<Long, Long>{3, 2}));
            EXPECT_EQ(cells.back(), c.cells.front());
            EXPECT_EQ(cells.size(), 33u);
            continue;
        }
        EXPECT_EQ(cellsOf(s), c.cells);
        EXPECT_EQ(s.SectionKind, c.kind);
        EXPECT_NEAR(s.SectLength, c.lengthDegrees * 111.11099809630643, 1e-3);
    }
}

// A global grid of 20.5E..379.5E by one degree, as the Levitus climatology has it: a section
// drawn at the equator from 5.75E east to 234.28E on a map that shows 0..360 crosses Africa, the
// Indian Ocean and Indonesia, from the cell of 365.5 (5.5E) to that of 234.5, not the other way
// round the earth.
TEST(MakeTyxSection, ASectionDrawnEastFromBeforeTheGridsFirstLongitude) {
    const RoundGrid levitus(20.5f, 1, {-1.5f, -0.5f, 0.5f, 1.5f});
    const SectionGrid grid = levitus.grid();
    SectionCells s;
    std::string message;
    ASSERT_EQ(MakeTyxSection(path({{5.75f, 0}, {234.28f, 0}}), 2, grid, s, message), 1) << message;
    ASSERT_EQ(s.nSectCell, 230);
    for (Long m = 1; m <= s.nSectCell; ++m) {
        const Long i = m <= 15 ? 345 + m : m - 15;
        ASSERT_EQ(s.SectCell(m).i, i) << m;
        ASSERT_EQ(s.SectCell(m).j, 3) << m;
    }
    EXPECT_EQ(s.SectionKind, 1);
    EXPECT_EQ(s.VertexLabel(1), "365.50E/.50N");
    EXPECT_EQ(s.VertexLabel(2), "234.50E/.50N");
    EXPECT_NEAR(s.SectLength, 229 * 111.11099809630643 * std::cos(0.5 * 0.017453292222222222),
                1e-3);
}

// A segment's difference of longitude is the drawn one in Single, carried into the walk as it
// is: where one end is drawn in -180..180 on a grid of 0..360, placing it on the grid must not
// round the difference to a whole half of a spacing and so change the number of steps.
TEST(MakeTyxSection, TheDrawnDifferenceOfLongitudeSetsTheSteps) {
    const RoundGrid round(0, 10, {-10, 0, 10});
    const SectionGrid grid = round.grid();
    std::string message;
    struct Case {
        const char* what;
        VArray<SectPointRec> points;
        Cells cells;
    };
    const Case cases[] = {
        // 14.99999 degrees either way, a step of a spacing: samples 5 degrees apart pass the
        // corner of the cells of 340E/0 and 350E/10N by. Placed at 341 and 356 the ends would
        // be 1.5 spacings apart, taking two steps and both cells.
        {"1.5 spacings less a hair", path({{-19, -7}, {-4.00001f, 7.99999f}}),
         Cells{{35, 1}, {36, 2}, {1, 3}}},
        // Half a spacing and a hair: one step, from 340E into 350E. Placed at 342.5 and 347.5
        // the ends would be half a spacing apart, taking no step.
        {"0.5 spacings and a hair", path({{-17.5f, 1}, {-12.49999f, 1}}), Cells{{35, 2}, {36, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectionCells s;
        ASSERT_EQ(MakeTyxSection(c.points, 2, grid, s, message), 1) << message;
        EXPECT_EQ(cellsOf(s), c.cells);
    }
}

// A global grid of 20.5E..379.5E by one degree on a map that spans more than a turn: a line
// drawn over a whole turn or more keeps the cells under it, on round the earth into the columns
// it started in. Each cell keeps its longitude along the path, a degree on from the one before,
// and a row so drawn is along its latitude. A path of several segments runs on from turn to turn
// as drawn.
TEST(MakeTyxSection, APathOverAWholeTurnOrMore) {
    const RoundGrid levitus(20.5f, 1, {-1.5f, -0.5f, 0.5f, 1.5f});
    const SectionGrid grid = levitus.grid();
    std::string message;
    struct Case {
        const char* what;
        VArray<SectPointRec> points;
        Long kind;
        Long cells;
        double firstLon, lastLon; // of the first and the last cell, along the path
    };
    const Case cases[] = {
        {"one turn east, 20E to 380E", path({{20, 0.2f}, {380, 0.2f}}), 1, 361, 20.5, 380.5},
        {"385 degrees east, 5E to 390E", path({{5, 0.2f}, {390, 0.2f}}), 1, 386, 365.5, 750.5},
        {"385 degrees west, 390E to 5E, shown west to east", path({{390, 0.2f}, {5, 0.2f}}), 1, 386,
         -354.5, 30.5},
        {"on across the seam in a second segment", path({{300, 0.2f}, {400, 0.2f}, {410, 0.2f}}), 0,
         111, 300.5, 410.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectionCells s;
        ASSERT_EQ(MakeTyxSection(c.points, c.points.UBound(), grid, s, message), 1) << message;
        EXPECT_EQ(s.SectionKind, c.kind);
        ASSERT_EQ(s.nSectCell, c.cells);
        EXPECT_DOUBLE_EQ(LonAlongPath(levitus.lon, s.SectCell(1)), c.firstLon);
        EXPECT_DOUBLE_EQ(LonAlongPath(levitus.lon, s.SectCell(s.nSectCell)), c.lastLon);
        for (Long m = 2; m <= s.nSectCell; ++m) {
            const SectCellRec a = s.SectCell(m - 1), b = s.SectCell(m);
            ASSERT_EQ(b.j, 3) << m;
            ASSERT_DOUBLE_EQ(LonAlongPath(levitus.lon, b) - LonAlongPath(levitus.lon, a), 1) << m;
        }
    }
}

TEST(MakeTyxSection, VertexLabels) {
    EXPECT_EQ(VertexLabelOf(10.5f, -45.25f), "10.50E/45.25S");
    EXPECT_EQ(VertexLabelOf(0.5f, 0.25f), ".50E/.25N");
    EXPECT_EQ(VertexLabelOf(-120, 0), "120.00W/.00S");
}

// A longitude is labelled within one turn per grid: [0, 360) on a grid from 0 or east of it,
// [-180, 180) on one from west of 0, whole turns away from where the path ran; a tick summed
// from fractional steps to a rounding short of the turn's east end reads as its west end.
TEST(LonInLabelTurn, OneTurnPerGrid) {
    const VArray<float> fromZero = longitudes(0, 2.5f, 144);
    const VArray<float> levitus = longitudes(20.5f, 1, 360);
    const VArray<float> from180W = longitudes(-180, 2.5f, 144);
    const VArray<float> from20W = longitudes(-20, 10, 36);
    struct Case {
        const VArray<float>& grid;
        double lon, labelled;
    };
    const Case cases[] = {
        {fromZero, 0, 0},
        {fromZero, 360, 0},
        {fromZero, -0.5, 359.5},
        {fromZero, 90, 90},
        {levitus, 365.5, 5.5},
        {levitus, 720, 0},
        {levitus, 200.5, 200.5},
        {levitus, 379.5, 19.5},
        {from180W, -180, -180},
        {from180W, 180, -180},
        {from180W, -90, -90},
        {from180W, 190, -170},
        {from20W, 200, -160},
        {from20W, -20, -20},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LonInLabelTurn(c.grid, c.lon), c.labelled, 1e-9) << c.lon;
    // A rounding short of the east end (as 359.99999999999994 from steps of 0.1) is exactly the
    // west end: it reads 0E (or 180W), not 360.00E (or 180.00E).
    EXPECT_EQ(LonInLabelTurn(fromZero, 360 - 1e-13), 0.0);
    EXPECT_EQ(LonInLabelTurn(from180W, 180 - 1e-13), -180.0);
}
