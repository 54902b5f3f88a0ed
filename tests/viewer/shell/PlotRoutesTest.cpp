// The plot dispatcher's routes: the drawing each route runs matches the renderer it names, for
// every grid type, pick count and mode.
#include "kelvadlib/IKelvad.h"
#include "viewer/map/MeshOutlines.h"
#include "viewer/scalar/DrawBfgdScalar.h"
#include "viewer/scalar/DrawCellScalar.h"
#include "viewer/scalar/DrawFEScalar.h"
#include "viewer/scalar/DrawFVScalar.h"
#include "viewer/scalar/DrawGmtScalar.h"
#include "viewer/scalar/DrawGridScalarTimed.h"
#include "viewer/shell/PlotPicked.h"
#include "viewer/vector/DrawBfgdVector.h"
#include "viewer/vector/DrawBfgdVectorTimed.h"
#include "viewer/vector/DrawCellVector.h"
#include "viewer/vector/DrawFEVector.h"
#include "viewer/vector/DrawGmtVector.h"
#include "viewer/vector/DrawGridScalarVectorTimed.h"
#include "viewer/vector/DrawGridVectorTimed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each combination of grid type, mode and pick count is passed to ChoosePlotRoute, and the route
// it returns is checked against the table below by its renderer.
TEST(PlotRoutesTest, EveryRouteRunsTheDrawingOfItsRenderer) {
    using Route = PlotRenderer;
    using Draw = void (*)(Picture&);
    using Loop = Long (*)(Picture&);
    // The drawing each renderer stands for; the ones drawn with a pick number (the regular
    // grid's one map, the triple) cannot be named and need only be there.
    struct Drawing {
        Route renderer;
        // The untimed drawing for this renderer. It is null for the renderers whose drawing cannot
        // be named, and for the timed renderers.
        Draw draw;
        // The timed drawing for this renderer. No row sets both this and draw, so a set loop marks
        // a timed renderer.
        Loop loop;
    };
    const std::vector<Drawing> drawings = {
        {Route::CellScalar, DrawCellScalar, nullptr},
        {Route::GridScalar, nullptr, nullptr},
        {Route::BfgdScalar, DrawBfgdScalar, nullptr},
        {Route::FEScalar, DrawFEScalar, nullptr},
        {Route::GMTScalar, DrawGMTScalar, nullptr},
        {Route::FvScalar, DrawFvScalar, nullptr},
        {Route::CellVector, DrawCellVector, nullptr},
        {Route::GridVector, nullptr, nullptr},
        {Route::BfgdVector, DrawBfgdVector, nullptr},
        {Route::FEVector, DrawFEVector, nullptr},
        {Route::GMTVector, DrawGMTVector, nullptr},
        {Route::TriplePair, nullptr, nullptr},
        {Route::CellScalarTimed, nullptr, DrawCellScalarTimed},
        {Route::GridScalarTimed, nullptr, DrawGridScalarTimed},
        {Route::BfgdScalarTimed, nullptr, DrawBfgdScalarTimed},
        {Route::FEScalarTimed, nullptr, DrawFEScalarTimed},
        {Route::FVScalarTimed, nullptr, DrawFVScalarTimed},
        {Route::CellVectorTimed, nullptr, DrawCellVectorTimed},
        {Route::GridVectorTimed, nullptr, DrawGridVectorTimed},
        {Route::BfgdVectorTimed, nullptr, DrawBfgdVectorTimed},
        {Route::FEVectorTimed, nullptr, DrawFEVectorTimed},
        {Route::GridTripleTimed, nullptr, DrawGridTripleTimed},
    };
    // Grid numbers run from -1 up to one past kGridFvMesh, so values at both ends of that span are
    // routed and checked as well.
    for (Long grid = -1; grid <= kGridFvMesh + 1; ++grid) {
        // Only mode 3 is expected to give timed routes; mode 1 must give untimed ones.
        for (Long mode : {1, 3}) {
            for (Long picks = 0; picks <= 4; ++picks) {
                // The last argument stays 1 for every call, so it is not one of the things this
                // test varies.
                const PlotRoute route = ChoosePlotRoute(mode, grid, picks, 1);
                // The label tags each failure with its inputs: for example "3 2 4" means mode 3,
                // grid 2 and four picks.
                const std::string at =
                    std::to_string(mode) + " " + std::to_string(grid) + " " + std::to_string(picks);
                // The outlines come with the flags, FE's alone and FV's with its bounds.
                EXPECT_EQ(route.outline == DrawFeMesh, route.feMesh) << at;
                // Together with the check above, this means an FV-only route has an outline that
                // is not DrawFeMesh. A route with neither flag set has no outline at all.
                EXPECT_EQ(route.outline != nullptr, route.feMesh || route.fvMesh) << at;
                // No drawing at all, or a message in place of one.
                EXPECT_EQ(route.apartText != nullptr, route.renderer == Route::TripleApart) << at;
                // These two renderers carry no function pointer, so the table lookup is skipped
                // for them.
                if (route.renderer == Route::None || route.renderer == Route::TripleApart) {
                    EXPECT_EQ(route.draw, nullptr) << at;
                    EXPECT_EQ(route.loop, nullptr) << at;
                    continue;
                }
                // This stays false if the renderer has no row in the table. An enum value added
                // without a row therefore fails the check after the loop.
                bool known = false;
                for (const Drawing& d : drawings) {
                    if (d.renderer != route.renderer) continue;
                    known = true;
                    const bool timed = d.loop != nullptr;
                    // Timed rows must match mode 3 exactly, in both directions.
                    EXPECT_EQ(timed, mode == 3) << at;
                    if (timed) {
                        EXPECT_EQ(route.loop, d.loop) << at;
                        EXPECT_EQ(route.draw, nullptr) << at;
                    } else {
                        EXPECT_NE(route.draw, nullptr) << at;
                        // GridScalar, GridVector and TriplePair have a null draw in the table. For
                        // them only the presence of some drawing is checked.
                        if (d.draw != nullptr) {
                            EXPECT_EQ(route.draw, d.draw) << at;
                        }
                        EXPECT_EQ(route.loop, nullptr) << at;
                    }
                }
                EXPECT_TRUE(known) << at;
            }
        }
    }
}

} // namespace
