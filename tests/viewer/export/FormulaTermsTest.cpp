// A saved vertical axis takes along the variables its formula_terms name, each cut as the save
// cuts its dimensions, and keeps the attribute: the s-coordinate of a ROMS history file saved
// from its curvilinear grid, the hybrid sigma-pressure levels of a CAM history file saved from
// its regular grid, whole, cut with a stride, and with steps appended. A term the source lacks
// takes the attribute away. Where they are installed, xarray reads the saved ROMS file and cdo
// the saved CAM file.
#include "tests/viewer/export/ExportFixture.h"

#include "viewer/export/AppendNc.h"
#include "viewer/export/CreateNc.h"
#include "viewer/export/SaveBFLocal.h"

#include <array>
#include <filesystem>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

constexpr std::size_t kRomsSteps = 6, kRomsLevels = 5, kRomsEta = 6, kRomsXi = 7;

// A ROMS history file: a curvilinear grid of 6 x 7 rho points (lon_rho and lat_rho over eta_rho
// and xi_rho, the grid turned a little), 5 s-levels at rho points and 6 at w points, 6
// three-hourly steps of ocean_time. s_rho and s_w give their depths by ROMS's terms: the
// stretching curves Cs_r (Cs_w), the free surface zeta, the bathymetry h and the critical depth
// hc. temp(ocean_time, s_rho, eta_rho, xi_rho) holds t * 1000 + k * 100 + j * 10 + i, zeta
// (t * 100 + j * 10 + i) / 64 and h 50 + j * 10 + i (0-based indices). Without zeta the file is
// as a run not asked to write the free surface leaves it: s_rho names zeta all the same.
std::string RomsHistory(const std::string& path, bool withZeta) {
    NcBuilder nc(path);
    nc.dim("xi_rho", kRomsXi);
    nc.dim("eta_rho", kRomsEta);
    nc.dim("s_rho", kRomsLevels);
    nc.dim("s_w", kRomsLevels + 1);
    nc.unlimitedDim("ocean_time", kRomsSteps);
    Values sRho, csR, sW, csW, h, lon, lat, time, zeta, temp;
    for (std::size_t k = 0; k < kRomsLevels; ++k) {
        sRho.push_back(-1 + (static_cast<double>(k) + 0.5) / kRomsLevels);
        csR.push_back(-(sRho.back() * sRho.back()));
    }
    for (std::size_t k = 0; k <= kRomsLevels; ++k) {
        sW.push_back(-1 + static_cast<double>(k) / kRomsLevels);
        csW.push_back(-(sW.back() * sW.back()));
    }
    for (std::size_t j = 0; j < kRomsEta; ++j)
        for (std::size_t i = 0; i < kRomsXi; ++i) {
            const double x = static_cast<double>(i), y = static_cast<double>(j);
            h.push_back(50 + 10 * y + x);
            lon.push_back(-74 + 0.05 * x - 0.02 * y);
            lat.push_back(38 + 0.04 * y + 0.015 * x);
        }
    for (std::size_t t = 0; t < kRomsSteps; ++t) {
        time.push_back(10800.0 * static_cast<double>(t));
        for (std::size_t j = 0; j < kRomsEta; ++j)
            for (std::size_t i = 0; i < kRomsXi; ++i)
                zeta.push_back(static_cast<double>(t * 100 + j * 10 + i) / 64);
        for (std::size_t k = 0; k < kRomsLevels; ++k)
            for (std::size_t j = 0; j < kRomsEta; ++j)
                for (std::size_t i = 0; i < kRomsXi; ++i)
                    temp.push_back(static_cast<double>(t * 1000 + k * 100 + j * 10 + i));
    }
    nc.var("Vtransform", NC_INT)
        .att("long_name", "vertical terrain-following transformation equation")
        .values({2});
    nc.var("hc", NC_DOUBLE)
        .att("long_name", "S-coordinate parameter, critical depth")
        .att("units", "meter")
        .values({10.0});
    const auto sCoordinate = [&nc](const std::string& name, const std::string& points,
                                   const std::string& curves, const Values& values) {
        nc.var(name, NC_DOUBLE, {name})
            .att("long_name", "S-coordinate at " + points + "-points")
            .att("valid_min", -1.0)
            .att("valid_max", 0.0)
            .att("positive", "up")
            .att("standard_name", "ocean_s_coordinate_g2")
            .att("formula_terms",
                 "s: " + name + " C: " + curves + " eta: zeta depth: h depth_c: hc")
            .att("field", name + ", scalar")
            .values(values);
    };
    sCoordinate("s_rho", "RHO", "Cs_r", sRho);
    sCoordinate("s_w", "W", "Cs_w", sW);
    nc.var("Cs_r", NC_DOUBLE, {"s_rho"})
        .att("long_name", "S-coordinate stretching curves at RHO-points")
        .att("valid_min", -1.0)
        .att("valid_max", 0.0)
        .att("field", "Cs_r, scalar")
        .values(csR);
    nc.var("Cs_w", NC_DOUBLE, {"s_w"})
        .att("long_name", "S-coordinate stretching curves at W-points")
        .att("valid_min", -1.0)
        .att("valid_max", 0.0)
        .att("field", "Cs_w, scalar")
        .values(csW);
    nc.var("h", NC_DOUBLE, {"eta_rho", "xi_rho"})
        .att("long_name", "bathymetry at RHO-points")
        .att("units", "meter")
        .att("coordinates", "lon_rho lat_rho")
        .att("field", "bath, scalar")
        .values(h);
    nc.var("lon_rho", NC_DOUBLE, {"eta_rho", "xi_rho"})
        .att("long_name", "longitude of RHO-points")
        .att("units", "degree_east")
        .att("standard_name", "longitude")
        .att("field", "lon_rho, scalar")
        .values(lon);
    nc.var("lat_rho", NC_DOUBLE, {"eta_rho", "xi_rho"})
        .att("long_name", "latitude of RHO-points")
        .att("units", "degree_north")
        .att("standard_name", "latitude")
        .att("field", "lat_rho, scalar")
        .values(lat);
    nc.var("ocean_time", NC_DOUBLE, {"ocean_time"})
        .att("long_name", "time since initialization")
        .att("units", "seconds since 2001-01-01 00:00:00")
        .att("calendar", "proleptic_gregorian")
        .att("field", "time, scalar, series")
        .values(time);
    if (withZeta)
        nc.var("zeta", NC_FLOAT, {"ocean_time", "eta_rho", "xi_rho"})
            .att("long_name", "free-surface")
            .att("units", "meter")
            .att("time", "ocean_time")
            .att("coordinates", "lon_rho lat_rho ocean_time")
            .att("field", "free-surface, scalar, series")
            .att("_FillValue", 1e37f)
            .values(zeta);
    nc.var("temp", NC_FLOAT, {"ocean_time", "s_rho", "eta_rho", "xi_rho"})
        .att("long_name", "potential temperature")
        .att("units", "Celsius")
        .att("time", "ocean_time")
        .att("coordinates", "lon_rho lat_rho s_rho ocean_time")
        .att("field", "temperature, scalar, series")
        .att("_FillValue", 1e37f)
        .values(temp);
    nc.globalAtt("type", "ROMS/TOMS history file");
    nc.globalAtt("Conventions", "CF-1.4, SGRID-0.3");
    nc.globalAtt("title", "shelf run");
    return nc.write();
}

constexpr std::size_t kCamSteps = 6, kCamLevels = 6, kCamLats = 6, kCamLons = 8;

// A CAM history file: T(time, lev, lat, lon) over 6 six-hourly steps (days since 1979-01-01 in
// the noleap calendar), 6 hybrid sigma-pressure levels and a regular grid of 6 latitudes and 8
// longitudes. lev (and ilev, the interfaces) give their pressure by the terms the model writes:
// the coefficients hyam and hybm (hyai and hybi), the reference pressure P0 and the surface
// pressure PS(time, lat, lon). PS holds 101325 - 50 * t - 100 * j - 10 * i, T
// 220 + 10 * k + t / 2 + j / 8 + i / 64 (0-based indices). Without PS the file is as an
// extraction of T alone leaves it: lev names PS all the same.
std::string CamHistory(const std::string& path, bool withPs) {
    NcBuilder nc(path);
    nc.dim("lat", kCamLats);
    nc.dim("lon", kCamLons);
    nc.dim("lev", kCamLevels);
    nc.dim("ilev", kCamLevels + 1);
    nc.unlimitedDim("time", kCamSteps);
    const Values hyai = {0.00364, 0.05, 0.1, 0.08, 0.04, 0.01, 0.0},
                 hybi = {0.0, 0.05, 0.2, 0.42, 0.66, 0.89, 1.0};
    Values hyam, hybm, lev, ilev, lat, lon, time, ps, t;
    for (std::size_t k = 0; k <= kCamLevels; ++k)
        ilev.push_back(1000 * (hyai[k] + hybi[k]));
    for (std::size_t k = 0; k < kCamLevels; ++k) {
        hyam.push_back((hyai[k] + hyai[k + 1]) / 2);
        hybm.push_back((hybi[k] + hybi[k + 1]) / 2);
        lev.push_back(1000 * (hyam.back() + hybm.back()));
    }
    for (std::size_t j = 0; j < kCamLats; ++j)
        lat.push_back(-75 + 30.0 * static_cast<double>(j));
    for (std::size_t i = 0; i < kCamLons; ++i)
        lon.push_back(45.0 * static_cast<double>(i));
    for (std::size_t s = 0; s < kCamSteps; ++s) {
        time.push_back(365 + 0.25 * static_cast<double>(s));
        for (std::size_t j = 0; j < kCamLats; ++j)
            for (std::size_t i = 0; i < kCamLons; ++i)
                ps.push_back(101325.0 - static_cast<double>(50 * s + 100 * j + 10 * i));
        for (std::size_t k = 0; k < kCamLevels; ++k)
            for (std::size_t j = 0; j < kCamLats; ++j)
                for (std::size_t i = 0; i < kCamLons; ++i)
                    t.push_back(220.0 + static_cast<double>(10 * k) + static_cast<double>(s) / 2 +
                                static_cast<double>(j) / 8 + static_cast<double>(i) / 64);
    }
    nc.var("P0", NC_DOUBLE).att("long_name", "reference pressure").att("units", "Pa").values({1e5});
    nc.var("lat", NC_DOUBLE, {"lat"})
        .att("long_name", "latitude")
        .att("units", "degrees_north")
        .values(lat);
    nc.var("lon", NC_DOUBLE, {"lon"})
        .att("long_name", "longitude")
        .att("units", "degrees_east")
        .values(lon);
    const auto hybrid = [&nc](const std::string& name, const std::string& where,
                              const std::string& a, const std::string& b, const Values& values) {
        nc.var(name, NC_DOUBLE, {name})
            .att("long_name", "hybrid level at " + where + " (1000*(A+B))")
            .att("units", "hPa")
            .att("positive", "down")
            .att("standard_name", "atmosphere_hybrid_sigma_pressure_coordinate")
            .att("formula_terms", "a: " + a + " b: " + b + " p0: P0 ps: PS")
            .values(values);
    };
    hybrid("lev", "midpoints", "hyam", "hybm", lev);
    hybrid("ilev", "interfaces", "hyai", "hybi", ilev);
    nc.var("hyam", NC_DOUBLE, {"lev"})
        .att("long_name", "hybrid A coefficient at layer midpoints")
        .values(hyam);
    nc.var("hybm", NC_DOUBLE, {"lev"})
        .att("long_name", "hybrid B coefficient at layer midpoints")
        .values(hybm);
    nc.var("hyai", NC_DOUBLE, {"ilev"})
        .att("long_name", "hybrid A coefficient at layer interfaces")
        .values(hyai);
    nc.var("hybi", NC_DOUBLE, {"ilev"})
        .att("long_name", "hybrid B coefficient at layer interfaces")
        .values(hybi);
    nc.var("time", NC_DOUBLE, {"time"})
        .att("long_name", "time")
        .att("units", "days since 1979-01-01 00:00:00")
        .att("calendar", "noleap")
        .values(time);
    if (withPs)
        nc.var("PS", NC_FLOAT, {"time", "lat", "lon"})
            .att("units", "Pa")
            .att("long_name", "Surface pressure")
            .att("cell_methods", "time: mean")
            .values(ps);
    nc.var("T", NC_FLOAT, {"time", "lev", "lat", "lon"})
        .att("mdims", 1)
        .att("units", "K")
        .att("long_name", "Temperature")
        .att("cell_methods", "time: mean")
        .values(t);
    nc.globalAtt("Conventions", "CF-1.0");
    nc.globalAtt("source", "CAM");
    nc.globalAtt("case", "f.e21.FHIST.f09_f09");
    return nc.write();
}

// A subset row: first, last and step (1-based).
struct FtRow {
    Long first, last, step;
};
// The rows of a pick over (time, level, y, x).
struct FtWindow {
    const char* name;
    std::array<FtRow, 4> rows;
};
// A formula term and the dimensions of the pick, (time, level, y, x), that it lies over.
struct FtTerm {
    const char* name;
    std::array<bool, 4> over;
};

// A kind of model file, its vertical axis and the terms that axis names.
struct FtFamily {
    const char* name;
    std::string (*build)(const std::string& path, bool withAllTerms);
    const char* pick;
    const char* axis;
    Long gridType;
    std::vector<FtTerm> terms;
    // The term over the steps and rows (the free surface, the surface pressure): one a real file
    // may lack, and one a user may pick.
    const char* surface;
    std::vector<FtWindow> windows;
};

const FtFamily kRoms{"ROMS",
                     RomsHistory,
                     "temp",
                     "s_rho",
                     kGridBfg,
                     {{"Cs_r", {false, true, false, false}},
                      {"zeta", {true, false, true, true}},
                      {"h", {false, false, true, true}},
                      {"hc", {false, false, false, false}}},
                     "zeta",
                     {{"whole", {{{1, 6, 1}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}}}},
                      {"strided", {{{2, 5, 1}, {2, 4, 1}, {1, 6, 2}, {2, 7, 2}}}},
                      {"one step, one level", {{{4, 4, 1}, {3, 3, 1}, {2, 6, 4}, {1, 7, 3}}}}}};
const FtFamily kCam{"CAM",
                    CamHistory,
                    "T",
                    "lev",
                    kGridRegular,
                    {{"hyam", {false, true, false, false}},
                     {"hybm", {false, true, false, false}},
                     {"P0", {false, false, false, false}},
                     {"PS", {true, false, true, true}}},
                    "PS",
                    {{"whole", {{{1, 6, 1}, {1, 6, 1}, {1, 6, 1}, {1, 8, 1}}}},
                     {"strided", {{{2, 5, 1}, {2, 4, 1}, {1, 6, 2}, {2, 8, 3}}}},
                     {"one step, one level", {{{4, 4, 1}, {3, 3, 1}, {2, 6, 4}, {1, 8, 3}}}}}};

std::vector<DimCut> CutsOf(const FtWindow& w) {
    std::vector<DimCut> out;
    for (const FtRow& r : w.rows)
        out.push_back(RowCut(r.first, r.last, r.step));
    return out;
}

class FormulaTermsTest : public ExportFixture {
protected:
    std::string out;

    void SetUp() override {
        ExportFixture::SetUp();
        out = dir.file("out.nc");
    }

    // The family's file written with all its terms (or without the one it may lack) and loaded,
    // recognised as its grid with the vertical axis as the level.
    std::string loadFamily(const FtFamily& f, bool withAllTerms = true) {
        ReleaseKelvad();
        ui.boxes.clear();
        const std::string source = f.build(dir.file(std::string(f.name) + ".nc"), withAllTerms);
        load(source);
        EXPECT_EQ(Data.clsNC->GridType(1), f.gridType);
        EXPECT_EQ(Data.clsNC->LevelvId(1), Data.clsNC->variNum(f.axis, 1));
        return source;
    }

    // The family's pick over the window, or its surface term over the window's steps and rows,
    // saved by the writer of its grid.
    Long save(const FtFamily& f, const FtWindow& w, bool surface = false) {
        pick({surface ? f.surface : f.pick});
        Long d = 1;
        for (std::size_t k = 0; k < w.rows.size(); ++k)
            if (!surface || k != 1) row(d++, w.rows[k].first, w.rows[k].last, w.rows[k].step);
        SubsetDescription sd;
        EXPECT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        return f.gridType == kGridBfg ? SaveBFLocal(out, sd) : CreateNc(out, sd);
    }

    // The file at path holds the pick and its vertical axis over the window, the axis's
    // formula_terms as the source has them, and each term over the pick's dimensions it lies
    // over, cut as the pick is, with the source's values and names.
    static void expectTerms(const std::string& path, const std::string& source, const FtFamily& f,
                            const FtWindow& w) {
        NcRead r(path), src(source);
        ASSERT_TRUE(r.ok());
        const std::vector<DimCut> cuts = CutsOf(w);
        const Strings dims = r.dimsOf(f.pick);
        ASSERT_EQ(dims.size(), 4u) << testing::PrintToString(r.vars());
        EXPECT_EQ(r.values(f.pick), CutValues(src, f.pick, cuts));
        EXPECT_EQ(r.values(f.axis), CutValues(src, f.axis, {cuts[1]}));
        EXPECT_EQ(r.attText(f.axis, "formula_terms"), src.attText(f.axis, "formula_terms"));
        for (const FtTerm& t : f.terms) {
            SCOPED_TRACE(t.name);
            ASSERT_GE(r.var(t.name), 0) << testing::PrintToString(r.vars());
            Strings own;
            std::vector<DimCut> ownCuts;
            for (std::size_t d = 0; d < 4; ++d)
                if (t.over[d]) {
                    own.push_back(dims[d]);
                    ownCuts.push_back(cuts[d]);
                }
            EXPECT_EQ(r.dimsOf(t.name), own);
            EXPECT_EQ(r.values(t.name), CutValues(src, t.name, ownCuts));
            EXPECT_EQ(r.attText(t.name, "long_name"), src.attText(t.name, "long_name"));
            EXPECT_EQ(r.attText(t.name, "units"), src.attText(t.name, "units"));
        }
        EXPECT_EQ(NamedVariablesMissing(path), Strings{});
    }
};

// Saved whole, cut with a stride along every dimension, and down to one step and one level: the
// terms hold the source's values for the levels, rows and steps saved.
TEST_F(FormulaTermsTest, TheTermsGoWithTheCut) {
    for (const FtFamily* f : {&kRoms, &kCam}) {
        SCOPED_TRACE(f->name);
        const std::string source = loadFamily(*f);
        for (const FtWindow& w : f->windows) {
            SCOPED_TRACE(w.name);
            std::filesystem::remove(out);
            ui.boxes.clear();
            ASSERT_EQ(save(*f, w), 1) << testing::PrintToString(messages());
            EXPECT_EQ(messages(), Strings{});
            expectTerms(out, source, *f, w);
        }
    }
}

// Steps 2 and 3 saved over a strided window, 4 and 5 appended: the appended records of the
// terms over the steps (zeta, PS) hold their own steps' values, not the fill, and the terms over
// the levels and rows stay those of the window.
TEST_F(FormulaTermsTest, AppendedStepsBringTheirTerms) {
    for (const FtFamily* f : {&kRoms, &kCam}) {
        SCOPED_TRACE(f->name);
        const std::string source = loadFamily(*f);
        FtWindow w = f->windows[1];
        w.rows[0] = {2, 3, 1};
        std::filesystem::remove(out);
        ASSERT_EQ(save(*f, w), 1) << testing::PrintToString(messages());
        ASSERT_EQ(appendSteps(out, {f->pick}, 4, 5), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        w.rows[0] = {2, 5, 1};
        expectTerms(out, source, *f, w);
    }
}

// The surface term picked itself over steps 2 to 5 and a strided window of rows: the vertical
// axis, saved whole, names it, and the file holds it once, as the pick, beside the other terms;
// a step appended to it, then the field over the levels appended as a new variable, keep every
// term as the window and the steps cut it.
TEST_F(FormulaTermsTest, APickedTermIsSavedOnceAsThePick) {
    for (const FtFamily* f : {&kRoms, &kCam}) {
        SCOPED_TRACE(f->name);
        const std::string source = loadFamily(*f);
        FtWindow w = f->windows[1];
        w.rows[1] = f->windows[0].rows[1];
        std::filesystem::remove(out);
        ASSERT_EQ(save(*f, w, true), 1) << testing::PrintToString(messages());
        ASSERT_EQ(appendSteps(out, {f->surface}, 6, 6), 1) << testing::PrintToString(messages());
        pick({f->pick});
        wholeRows();
        SubsetDescription sd;
        ASSERT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        ASSERT_EQ(AppendNc(out, sd), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        w.rows[0] = {2, 6, 1};
        expectTerms(out, source, *f, w);
    }
}

// A source whose vertical axis names a term the file lacks (a ROMS run that wrote no free
// surface, T taken out of a CAM file without PS): the saved axis names no terms, the file nothing
// it lacks, and the pick and the axis are saved as ever.
TEST_F(FormulaTermsTest, ATermTheSourceLacksDropsTheAttribute) {
    for (const FtFamily* f : {&kRoms, &kCam}) {
        SCOPED_TRACE(f->name);
        const std::string source = loadFamily(*f, false);
        ASSERT_LT(NcRead(source).var(f->surface), 0);
        const FtWindow& w = f->windows[1];
        std::filesystem::remove(out);
        ASSERT_EQ(save(*f, w), 1) << testing::PrintToString(messages());
        NcRead r(out), src(source);
        const std::vector<DimCut> cuts = CutsOf(w);
        EXPECT_EQ(r.values(f->pick), CutValues(src, f->pick, cuts));
        EXPECT_EQ(r.values(f->axis), CutValues(src, f->axis, {cuts[1]}));
        EXPECT_EQ(r.attText(f->axis, "formula_terms"), "(none)");
        EXPECT_EQ(NamedVariablesMissing(out), Strings{});
    }
}

// The strided ROMS save as a user's scripts read it: xarray, decoding every CF name into
// coordinates with its warnings taken as errors, finds the terms as coordinates. Left out where
// python3-xarray is not installed.
TEST_F(FormulaTermsTest, XarrayDecodesTheRomsTermsAsCoordinates) {
    if (!RunCommand("/usr/bin/python3 -c 'import xarray, netCDF4'").ok)
        GTEST_SKIP() << "python3-xarray is not installed";
    loadFamily(kRoms);
    ASSERT_EQ(save(kRoms, kRoms.windows[1]), 1) << testing::PrintToString(messages());
    // Warnings are errors only once the readers are imported: a numpy built apart from
    // netCDF4's warns of it at the import.
    const CommandOutput run =
        RunCommand("/usr/bin/python3 -c 'import sys, warnings, xarray, netCDF4\n"
                   "warnings.simplefilter(\"error\")\n"
                   "ds = xarray.open_dataset(sys.argv[1], decode_coords=\"all\")\n"
                   "print(\" \".join(sorted(ds.coords)))' '" +
                   out + "'");
    ASSERT_TRUE(run.ok) << run.text;
    const Strings coords = AttributeWords(run.text);
    for (const char* name : {"s_rho", "Cs_r", "zeta", "h", "hc"})
        EXPECT_NE(std::find(coords.begin(), coords.end(), name), coords.end())
            << name << " in " << run.text;
}

// The strided CAM save read by cdo, which builds hybrid levels from the terms: it finds them
// without a warning. Left out where cdo is not installed.
TEST_F(FormulaTermsTest, CdoReadsTheCamLevelsAsHybrid) {
    if (!RunCommand("cdo -V").ok) GTEST_SKIP() << "cdo is not installed";
    loadFamily(kCam);
    ASSERT_EQ(save(kCam, kCam.windows[1]), 1) << testing::PrintToString(messages());
    const CommandOutput run = RunCommand("cdo -s sinfo '" + out + "'");
    EXPECT_TRUE(run.ok) << run.text;
    EXPECT_EQ(run.text.find("Warning"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("hybrid"), std::string::npos) << run.text;
}

} // namespace
