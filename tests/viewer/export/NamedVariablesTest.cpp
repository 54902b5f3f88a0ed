// What the variables of a saved file name, the file holds: the bounds of every coordinate
// written (cut as the coordinate is, in the units of the saved time axis, a time-step append
// adding the bounds of its steps), the grid mapping variable, a scalar coordinate; names of
// variables the file does not hold are dropped. A projected grid without longitudes and
// latitudes keeps its x and y, and steps are appended across time units and base dates.
#include "tests/viewer/export/ExportFixture.h"

#include "viewer/export/AppendNc.h"
#include "viewer/export/CreateNc.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

// The records of a per-record list (decoded dates, one line per record) that a cut keeps.
Strings RecordsOf(const Strings& all, const DimCut& c) {
    Strings out;
    for (std::size_t k = 0; k < c.count; ++k) {
        const std::size_t at = c.start + k * static_cast<std::size_t>(c.stride);
        out.push_back(at < all.size() ? all[at] : "(beyond the list)");
    }
    return out;
}

// Days from 1 January of year 0 of the proleptic Gregorian calendar (the standard calendar's
// days after 1582).
long DaysOfDate(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

constexpr int kNoleapMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::size_t kCmipMonths = 14, kCmipLats = 5, kCmipLons = 8;

// A monthly surface field as CMIP writes one: tas(time, lat, lon) at a height of 2 m given by the
// scalar coordinate height, over 14 months counted in days since 1850-01-01 in the noleap
// calendar (mid-month), each month's first day and the next month's first day its time_bnds,
// latitudes and longitudes with their cells' edges as lat_bnds and lon_bnds. tas names the
// height as its coordinate and areacella, which the file does not hold, as its cell measure.
// external, when given, is the global external_variables that says which variables lie in
// another file, as CMIP6 writes it: "areacella" for an atmosphere field, "areacella sftlf" for
// a field over land.
std::string CmipMonthlySource(const std::string& path, const std::string& external = "") {
    NcBuilder nc(path);
    nc.unlimitedDim("time", kCmipMonths);
    nc.dim("lat", kCmipLats);
    nc.dim("lon", kCmipLons);
    nc.dim("bnds", 2);
    Values time, timeBnds, lat, latBnds, lon, lonBnds, tas;
    double start = 0;
    for (std::size_t m = 0; m < kCmipMonths; ++m) {
        const double end = start + kNoleapMonthDays[m % 12];
        time.push_back((start + end) / 2);
        timeBnds.insert(timeBnds.end(), {start, end});
        start = end;
    }
    for (std::size_t y = 0; y < kCmipLats; ++y) {
        lat.push_back(-60.0 + 30.0 * static_cast<double>(y));
        latBnds.insert(latBnds.end(), {lat.back() - 15, lat.back() + 15});
    }
    for (std::size_t x = 0; x < kCmipLons; ++x) {
        lon.push_back(45.0 * static_cast<double>(x));
        lonBnds.insert(lonBnds.end(), {lon.back() - 22.5, lon.back() + 22.5});
    }
    for (std::size_t t = 0; t < kCmipMonths; ++t)
        for (std::size_t y = 0; y < kCmipLats; ++y)
            for (std::size_t x = 0; x < kCmipLons; ++x)
                tas.push_back(250.0 + static_cast<double>(t) +
                              0.125 * static_cast<double>(y * 8 + x));
    nc.var("time", NC_DOUBLE, {"time"})
        .att("bounds", "time_bnds")
        .att("units", "days since 1850-01-01")
        .att("calendar", "noleap")
        .att("axis", "T")
        .att("standard_name", "time")
        .values(time);
    nc.var("time_bnds", NC_DOUBLE, {"time", "bnds"}).values(timeBnds);
    nc.var("lat", NC_DOUBLE, {"lat"})
        .att("bounds", "lat_bnds")
        .att("units", "degrees_north")
        .att("axis", "Y")
        .att("standard_name", "latitude")
        .values(lat);
    nc.var("lat_bnds", NC_DOUBLE, {"lat", "bnds"}).values(latBnds);
    nc.var("lon", NC_DOUBLE, {"lon"})
        .att("bounds", "lon_bnds")
        .att("units", "degrees_east")
        .att("axis", "X")
        .att("standard_name", "longitude")
        .values(lon);
    nc.var("lon_bnds", NC_DOUBLE, {"lon", "bnds"}).values(lonBnds);
    nc.var("height", NC_DOUBLE)
        .att("units", "m")
        .att("axis", "Z")
        .att("positive", "up")
        .att("long_name", "height")
        .att("standard_name", "height")
        .values({2.0});
    nc.var("tas", NC_FLOAT, {"time", "lat", "lon"})
        .att("standard_name", "air_temperature")
        .att("long_name", "Near-Surface Air Temperature")
        .att("units", "K")
        .att("cell_methods", "area: time: mean")
        .att("cell_measures", "area: areacella")
        .att("coordinates", "height")
        .att("_FillValue", 1e20f)
        .values(tas);
    nc.globalAtt("Conventions", "CF-1.7 CMIP-6.2");
    if (!external.empty()) nc.globalAtt("external_variables", external);
    nc.globalAtt("frequency", "mon");
    return nc.write();
}

// A monthly climatology of 1961-1990: sst(time, lat, lon) over 12 months counted in days since
// 1961-01-01 (mid-month of 1961, standard calendar), the time naming climatology_bounds(time,
// nv), which hold each month's first day of 1961 and the first day after it of 1990.
std::string ClimatologySource(const std::string& path) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", 12);
    nc.dim("nv", 2);
    nc.dim("lat", 3);
    nc.dim("lon", 4);
    const long base = DaysOfDate(1961, 1, 1);
    Values time, bounds, sst;
    for (long m = 1; m <= 12; ++m) {
        time.push_back(static_cast<double>(DaysOfDate(1961, m, 16) - base));
        bounds.push_back(static_cast<double>(DaysOfDate(1961, m, 1) - base));
        bounds.push_back(static_cast<double>(
            (m == 12 ? DaysOfDate(1991, 1, 1) : DaysOfDate(1990, m + 1, 1)) - base));
    }
    for (int k = 0; k < 12 * 12; ++k)
        sst.push_back(10 + 0.25 * k);
    nc.var("time", NC_DOUBLE, {"time"})
        .att("units", "days since 1961-01-01")
        .att("calendar", "standard")
        .att("climatology", "climatology_bounds")
        .values(time);
    nc.var("climatology_bounds", NC_DOUBLE, {"time", "nv"})
        .att("long_name", "climatological months")
        .values(bounds);
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({40.0, 41.0, 42.0});
    nc.var("lon", NC_FLOAT, {"lon"})
        .att("units", "degrees_east")
        .values({-70.0, -69.0, -68.0, -67.0});
    nc.var("sst", NC_FLOAT, {"time", "lat", "lon"})
        .att("units", "degC")
        .att("cell_methods", "time: mean within years time: mean over years")
        .values(sst);
    return nc.write();
}

// A projected grid without longitudes and latitudes: temp(time, y, x) under the grid mapping
// crs (a scalar int holding the projection's parameters), x and y in metres or kilometres.
struct ProjectedCase {
    const char* mapping;
    NcFormat format;
    bool unlimitedTime;
    const char* unit; // "m" or "km"
};
std::string ProjectedSource(const std::string& path, const ProjectedCase& c) {
    NcBuilder nc(path, c.format);
    if (c.unlimitedTime)
        nc.unlimitedDim("time", 3);
    else
        nc.dim("time", 3);
    nc.dim("y", 4);
    nc.dim("x", 5);
    const double scale = std::string(c.unit) == "km" ? 1 : 1000;
    Values x, y, temp;
    for (int i = 0; i < 5; ++i)
        x.push_back((-6 + 3 * i) * scale);
    for (int j = 0; j < 4; ++j)
        y.push_back((100 + 2.5 * j) * scale);
    for (int k = 0; k < 3 * 4 * 5; ++k)
        temp.push_back(270 + 0.5 * k);
    nc.var("time", NC_DOUBLE, {"time"})
        .att("units", "hours since 2022-02-02 00:00:00")
        .att("standard_name", "time")
        .values({0.0, 6.0, 12.0});
    nc.var("y", NC_DOUBLE, {"y"})
        .att("units", c.unit)
        .att("standard_name", "projection_y_coordinate")
        .att("long_name", "y coordinate of projection")
        .values(y);
    nc.var("x", NC_DOUBLE, {"x"})
        .att("units", c.unit)
        .att("standard_name", "projection_x_coordinate")
        .att("long_name", "x coordinate of projection")
        .values(x);
    auto& crs = nc.var("crs", NC_INT);
    crs.att("grid_mapping_name", c.mapping);
    const std::string mapping = c.mapping;
    if (mapping == "lambert_conformal_conic") {
        crs.att("standard_parallel", {25.0, 25.0})
            .att("longitude_of_central_meridian", 265.0)
            .att("latitude_of_projection_origin", 25.0)
            .att("earth_radius", 6371229.0);
    } else if (mapping == "polar_stereographic") {
        crs.att("straight_vertical_longitude_from_pole", -45.0)
            .att("latitude_of_projection_origin", 90.0)
            .att("standard_parallel", 70.0)
            .att("false_easting", 0.0)
            .att("false_northing", 0.0);
    } else {
        crs.att("scale_factor_at_central_meridian", 0.9996)
            .att("longitude_of_central_meridian", 9.0)
            .att("latitude_of_projection_origin", 0.0)
            .att("false_easting", 500000.0)
            .att("false_northing", 0.0);
    }
    crs.values({0});
    nc.var("temp", NC_FLOAT, {"time", "y", "x"})
        .att("units", "K")
        .att("grid_mapping", "crs")
        .values(temp);
    return nc.write();
}

// Four daily steps of temp, u and temp_qc over a regular grid of 2 latitudes and 3 longitudes or
// a cell list of 3 stations. temp names the grid mapping crs (latitude_longitude), the scalar
// coordinate depth (and a station's lat and lon), its quality flags temp_qc as an ancillary
// variable and cell_area as its cell measure; u names none.
std::string LabelledSource(const std::string& path, SourcePlaces kind) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", 4);
    Strings places;
    std::size_t n = 0;
    if (kind == SourcePlaces::Grid) {
        nc.dim("lat", 2);
        nc.dim("lon", 3);
        nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({30.0, 31.0});
        nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({-40.0, -39.0, -38.0});
        places = {"lat", "lon"};
        n = 6;
    } else {
        nc.dim("station", 3);
        nc.var("lon", NC_FLOAT, {"station"}).att("units", "degrees_east").values({-40, -39, -38});
        nc.var("lat", NC_FLOAT, {"station"}).att("units", "degrees_north").values({30, 31, 32});
        places = {"station"};
        n = 3;
    }
    nc.var("time", NC_DOUBLE, {"time"})
        .att("units", "days since 2005-07-01 00:00:00")
        .values({0.0, 1.0, 2.0, 3.0});
    nc.var("crs", NC_INT)
        .att("grid_mapping_name", "latitude_longitude")
        .att("longitude_of_prime_meridian", 0.0)
        .att("semi_major_axis", 6378137.0)
        .att("inverse_flattening", 298.257223563)
        .values({0});
    nc.var("depth", NC_FLOAT)
        .att("units", "m")
        .att("positive", "down")
        .att("axis", "Z")
        .values({5.0});
    nc.var("cell_area", NC_FLOAT, places).att("units", "m2").values(Values(n, 1e6));
    Strings dims = {"time"};
    dims.insert(dims.end(), places.begin(), places.end());
    Values temp, u, qc;
    for (std::size_t i = 0; i < 4 * n; ++i) {
        temp.push_back(10 + static_cast<double>(i));
        u.push_back(-0.5 * static_cast<double>(i));
        qc.push_back(static_cast<double>(i % 2));
    }
    nc.var("temp", NC_FLOAT, dims)
        .att("units", "degC")
        .att("grid_mapping", "crs")
        .att("coordinates", kind == SourcePlaces::Grid ? "depth" : "depth lat lon")
        .att("ancillary_variables", "temp_qc")
        .att("cell_measures", "area: cell_area")
        .values(temp);
    nc.var("temp_qc", NC_BYTE, dims)
        .att("flag_values", NC_BYTE, {0, 1})
        .att("flag_meanings", "good bad")
        .values(qc);
    nc.var("u", NC_FLOAT, dims).att("units", "m/s").values(u);
    return nc.write();
}

class NamedVariablesTest : public ExportFixture {
protected:
    std::string out;

    void SetUp() override {
        ExportFixture::SetUp();
        out = dir.file("out.nc");
    }

    // Describes the picks with the rows as typed and writes out.
    Long save() {
        SubsetDescription sd;
        EXPECT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        return CreateNc(out, sd);
    }

    // The CMIP file at path holds the source's time bounds for the time cut, its latitude and
    // longitude bounds for theirs, the height coordinate, and tas's names of the variables it
    // holds, or that it says lie in another file as the source does (external_variables).
    static void expectCmipFile(const std::string& path, const std::string& source,
                               const DimCut& time, const DimCut& lat, const DimCut& lon) {
        NcRead r(path), src(source);
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(HoldsVar(r, "time_bnds(6:time,bnds)")) << testing::PrintToString(r.vars());
        EXPECT_TRUE(HoldsVar(r, "lat_bnds(6:lat,bnds)")) << testing::PrintToString(r.vars());
        EXPECT_TRUE(HoldsVar(r, "lon_bnds(6:lon,bnds)")) << testing::PrintToString(r.vars());
        for (const char* name : {"time", "lat", "lon"})
            EXPECT_EQ(r.attText(name, "bounds"), std::string(name) + "_bnds") << name;

        // The time bounds date each saved month as the source does.
        EXPECT_EQ(DecodedTimeBounds(path), RecordsOf(DecodedTimeBounds(source), time));
        EXPECT_EQ(DecodedTimes(path), RecordsOf(DecodedTimes(source), time));
        EXPECT_EQ(r.values("lat_bnds"),
                  src.values("lat_bnds", {lat.start, 0}, {lat.count, 2}, {lat.stride, 1}));
        EXPECT_EQ(r.values("lon_bnds"),
                  src.values("lon_bnds", {lon.start, 0}, {lon.count, 2}, {lon.stride, 1}));

        // The scalar height named as tas's coordinate, whole with its attributes.
        EXPECT_TRUE(HoldsVar(r, "height(6:)")) << testing::PrintToString(r.vars());
        EXPECT_EQ(r.values("height"), Values{2});
        EXPECT_EQ(AttributesOf(r, "height"), AttributesOf(src, "height"));
        EXPECT_EQ(r.attText("tas", "coordinates"), "height");
        EXPECT_EQ(r.attText("tas", "cell_methods"), "area: time: mean");
        const std::string external = src.attText("", "external_variables");
        EXPECT_EQ(r.attText("", "external_variables"), external);
        EXPECT_EQ(r.attText("tas", "cell_measures"),
                  external == "(none)" ? "(none)" : "area: areacella");
        EXPECT_EQ(r.values("tas"), src.values("tas", {time.start, lat.start, lon.start},
                                              {time.count, lat.count, lon.count},
                                              {time.stride, lat.stride, lon.stride}));
        EXPECT_EQ(NamedVariablesMissing(path), Strings{});
    }

    // The climatology file at path holds the source's climatology bounds for the time cut.
    static void expectClimatologyFile(const std::string& path, const std::string& source,
                                      const DimCut& time) {
        NcRead r(path), src(source);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.attText("time", "climatology"), "climatology_bounds");
        EXPECT_TRUE(HoldsVar(r, "climatology_bounds(6:time,nv)"))
            << testing::PrintToString(r.vars());
        EXPECT_EQ(AttributesOf(r, "climatology_bounds"), AttributesOf(src, "climatology_bounds"));
        EXPECT_EQ(DecodedTimeBounds(path), RecordsOf(DecodedTimeBounds(source), time));
        EXPECT_EQ(DecodedTimes(path), RecordsOf(DecodedTimes(source), time));
        EXPECT_EQ(r.attText("sst", "cell_methods"),
                  "time: mean within years time: mean over years");
        EXPECT_EQ(NamedVariablesMissing(path), Strings{});
    }
};

// The CMIP field saved whole and cut with a stride along every dimension: the bounds of the
// time, latitudes and longitudes saved go with them, the height is held, and the cell measure
// naming a variable the source itself lacks is dropped.
TEST_F(NamedVariablesTest, CmipBoundsAndHeightGoWithTheCut) {
    const std::string source = CmipMonthlySource(dir.file("tas_Amon.nc"));
    load(source);
    struct Case {
        const char* name;
        Long time[3], lat[3], lon[3];
    };
    const Case cases[] = {
        {"whole", {1, 14, 1}, {1, 5, 1}, {1, 8, 1}},
        {"strided", {2, 13, 3}, {1, 5, 2}, {2, 8, 3}},
        {"one step, one row", {7, 7, 1}, {4, 4, 1}, {3, 7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(out);
        ui.boxes.clear();
        pick({"tas"});
        row(1, c.time[0], c.time[1], c.time[2]);
        row(2, c.lat[0], c.lat[1], c.lat[2]);
        row(3, c.lon[0], c.lon[1], c.lon[2]);
        ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        expectCmipFile(out, source, RowCut(c.time[0], c.time[1], c.time[2]),
                       RowCut(c.lat[0], c.lat[1], c.lat[2]), RowCut(c.lon[0], c.lon[1], c.lon[2]));
    }
}

// The first six months saved over a strided window, the next eight appended: the appended
// records hold their own months' bounds (not the fill), the latitude and longitude bounds stay
// those of the window.
TEST_F(NamedVariablesTest, CmipStepsAppendedBringTheirTimeBounds) {
    const std::string source = CmipMonthlySource(dir.file("tas_Amon.nc"));
    load(source);
    pick({"tas"});
    row(1, 1, 6, 1);
    row(2, 1, 5, 2);
    row(3, 2, 8, 3);
    ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(out, {"tas"}, 7, 14), 1) << testing::PrintToString(messages());
    EXPECT_EQ(messages(), Strings{});
    EXPECT_EQ(NcRead(out).dims().front(), "time*=14");
    expectCmipFile(out, source, RowCut(1, 14, 1), RowCut(1, 5, 2), RowCut(2, 8, 3));
}

// A CMIP6 field whose cell measure lies in another file, as external_variables says (the areas
// of an atmosphere field; those and the land fraction for a field over land): saved whole or
// cut, and with steps appended, tas still names areacella, which the file does not hold, and the
// file says where it lies.
TEST_F(NamedVariablesTest, CmipExternalCellMeasureIsKept) {
    for (const char* external : {"areacella", "areacella sftlf"}) {
        SCOPED_TRACE(external);
        ReleaseKelvad();
        const std::string source = CmipMonthlySource(dir.file("tas_Amon.nc"), external);
        load(source);
        for (const Long step : {1, 3}) {
            SCOPED_TRACE(step);
            std::filesystem::remove(out);
            ui.boxes.clear();
            pick({"tas"});
            row(1, 1, 14, step);
            row(2, 1, 5, step);
            row(3, 1, 8, step);
            ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
            expectCmipFile(out, source, RowCut(1, 14, step), RowCut(1, 5, step),
                           RowCut(1, 8, step));
        }

        std::filesystem::remove(out);
        ASSERT_EQ(createSteps(out, {"tas"}, 1, 6), 1) << testing::PrintToString(messages());
        ASSERT_EQ(appendSteps(out, {"tas"}, 7, 14), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        expectCmipFile(out, source, RowCut(1, 14, 1), RowCut(1, 5, 1), RowCut(1, 8, 1));
    }
}

// A climatology's bounds, named by the time's climatology attribute, go with the months saved,
// whole or cut with a stride, and with the months appended.
TEST_F(NamedVariablesTest, ClimatologyBoundsGoWithTheMonths) {
    const std::string source = ClimatologySource(dir.file("sst_clim.nc"));
    load(source);
    struct TimeRow {
        Long first, last, step;
    };
    for (const TimeRow& t : {TimeRow{1, 12, 1}, TimeRow{2, 12, 4}}) {
        SCOPED_TRACE(t.step);
        std::filesystem::remove(out);
        pick({"sst"});
        wholeRows();
        row(1, t.first, t.last, t.step);
        ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
        expectClimatologyFile(out, source, RowCut(t.first, t.last, t.step));
    }

    std::filesystem::remove(out);
    ASSERT_EQ(createSteps(out, {"sst"}, 1, 5), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(out, {"sst"}, 6, 12), 1) << testing::PrintToString(messages());
    EXPECT_EQ(messages(), Strings{});
    expectClimatologyFile(out, source, RowCut(1, 12, 1));
}

// A projected grid of every kind of source (netCDF-4 or classic, fixed or unlimited time, x and y
// in metres or kilometres): saved whole and cut with a stride, the file holds x and y over the
// cut with their attributes and the grid mapping variable whole; a step appended keeps them.
TEST_F(NamedVariablesTest, AProjectedGridKeepsItsXYAndGridMapping) {
    const ProjectedCase cases[] = {
        {"lambert_conformal_conic", NcFormat::Netcdf4, false, "m"},
        {"lambert_conformal_conic", NcFormat::Classic, true, "km"},
        {"polar_stereographic", NcFormat::Classic, false, "m"},
        {"polar_stereographic", NcFormat::Netcdf4, true, "km"},
        {"transverse_mercator", NcFormat::Netcdf4, true, "m"},
        {"transverse_mercator", NcFormat::Classic, false, "km"},
    };
    const Strings noPositions{"[CreateNc] clsNC.ncelldId & < 0 And clsNC.londId  < 0 And "
                              "clsNC.latdId  < 0"};
    for (const ProjectedCase& c : cases) {
        SCOPED_TRACE(std::string(c.mapping) +
                     (c.format == NcFormat::Netcdf4 ? " netCDF-4" : " classic") +
                     (c.unlimitedTime ? " unlimited " : " fixed ") + c.unit);
        ReleaseKelvad();
        const std::string source = ProjectedSource(dir.file("projected.nc"), c);
        load(source);
        ASSERT_EQ(Data.clsNC->GridType(1), kGridNone);
        const NcRead src(source);
        struct Window {
            Long time[3], y[3], x[3];
        };
        for (const Window& w :
             {Window{{1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, Window{{1, 3, 2}, {1, 4, 3}, {2, 5, 2}}}) {
            SCOPED_TRACE(w.x[2] == 1 ? "whole" : "strided");
            std::filesystem::remove(out);
            ui.boxes.clear();
            pick({"temp"});
            row(1, w.time[0], w.time[1], w.time[2]);
            row(2, w.y[0], w.y[1], w.y[2]);
            row(3, w.x[0], w.x[1], w.x[2]);
            ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
            EXPECT_EQ(messages(), noPositions);
            const DimCut t = RowCut(w.time[0], w.time[1], w.time[2]),
                         y = RowCut(w.y[0], w.y[1], w.y[2]), x = RowCut(w.x[0], w.x[1], w.x[2]);
            NcRead r(out);
            ASSERT_TRUE(r.ok());
            EXPECT_TRUE(HoldsVar(r, "x(6:x)")) << testing::PrintToString(r.vars());
            EXPECT_TRUE(HoldsVar(r, "y(6:y)")) << testing::PrintToString(r.vars());
            EXPECT_EQ(r.values("x"), src.values("x", {x.start}, {x.count}, {x.stride}));
            EXPECT_EQ(r.values("y"), src.values("y", {y.start}, {y.count}, {y.stride}));
            EXPECT_EQ(AttributesOf(r, "x"), AttributesOf(src, "x"));
            EXPECT_EQ(AttributesOf(r, "y"), AttributesOf(src, "y"));
            EXPECT_TRUE(HoldsVar(r, "crs(4:)")) << testing::PrintToString(r.vars());
            EXPECT_EQ(AttributesOf(r, "crs"), AttributesOf(src, "crs"));
            EXPECT_EQ(r.values("crs"), src.values("crs"));
            EXPECT_EQ(r.attText("temp", "grid_mapping"), "crs");
            EXPECT_EQ(r.values("temp"),
                      src.values("temp", {t.start, y.start, x.start}, {t.count, y.count, x.count},
                                 {t.stride, y.stride, x.stride}));
            EXPECT_EQ(NamedVariablesMissing(out), Strings{});
        }

        // The first step saved whole, the next two appended.
        std::filesystem::remove(out);
        ui.boxes.clear();
        ASSERT_EQ(createSteps(out, {"temp"}, 1, 1), 1) << testing::PrintToString(messages());
        ui.boxes.clear();
        ASSERT_EQ(appendSteps(out, {"temp"}, 2, 3), 1) << testing::PrintToString(messages());
        NcRead r(out);
        EXPECT_EQ(r.values("temp"), src.values("temp"));
        EXPECT_EQ(r.values("x"), src.values("x"));
        EXPECT_EQ(r.values("y"), src.values("y"));
        EXPECT_EQ(AttributesOf(r, "crs"), AttributesOf(src, "crs"));
        EXPECT_EQ(NamedVariablesMissing(out), Strings{});
    }
}

// A variable naming a grid mapping, a scalar coordinate, quality flags and a cell measure, saved
// from a regular grid and from a cell list: the file holds the grid mapping and the scalar
// coordinate whole with their attributes, and names the flags and the cell measure only when
// it holds them too.
TEST_F(NamedVariablesTest, TheGridMappingAndScalarCoordinateAreHeldOtherNamesDropped) {
    for (const SourcePlaces kind : {SourcePlaces::Grid, SourcePlaces::Stations}) {
        const bool grid = kind == SourcePlaces::Grid;
        SCOPED_TRACE(grid ? "grid" : "stations");
        ReleaseKelvad();
        const std::string source = LabelledSource(dir.file("labelled.nc"), kind);
        load(source);
        ASSERT_EQ(Data.clsNC->GridType(1), grid ? kGridRegular : kGridCells);
        const NcRead src(source);
        const std::string coordinates = grid ? "depth" : "depth lat lon";

        std::filesystem::remove(out);
        ASSERT_EQ(createSteps(out, {"temp"}, 1, 4), 1) << testing::PrintToString(messages());
        {
            NcRead r(out);
            EXPECT_TRUE(HoldsVar(r, "crs(4:)")) << testing::PrintToString(r.vars());
            EXPECT_EQ(AttributesOf(r, "crs"), AttributesOf(src, "crs"));
            EXPECT_TRUE(HoldsVar(r, "depth(5:)")) << testing::PrintToString(r.vars());
            EXPECT_EQ(r.values("depth"), Values{5});
            EXPECT_EQ(AttributesOf(r, "depth"), AttributesOf(src, "depth"));
            EXPECT_EQ(r.attText("temp", "grid_mapping"), "crs");
            EXPECT_EQ(r.attText("temp", "coordinates"), coordinates);
            EXPECT_EQ(r.attText("temp", "ancillary_variables"), "(none)");
            EXPECT_EQ(r.attText("temp", "cell_measures"), "(none)");
            EXPECT_EQ(NamedVariablesMissing(out), Strings{});
        }

        // With the flags picked too, temp names them still.
        std::filesystem::remove(out);
        ASSERT_EQ(createSteps(out, {"temp", "temp_qc"}, 1, 4), 1)
            << testing::PrintToString(messages());
        EXPECT_EQ(NcRead(out).attText("temp", "ancillary_variables"), "temp_qc");
        EXPECT_EQ(NamedVariablesMissing(out), Strings{});
    }
}

// Appended to a file of u, which names nothing: temp as a new variable brings its grid mapping
// and scalar coordinate, and further steps of both keep them.
TEST_F(NamedVariablesTest, AnAppendedVariableBringsItsGridMapping) {
    for (const SourcePlaces kind : {SourcePlaces::Grid, SourcePlaces::Stations}) {
        SCOPED_TRACE(kind == SourcePlaces::Grid ? "grid" : "stations");
        ReleaseKelvad();
        const std::string source = LabelledSource(dir.file("labelled.nc"), kind);
        load(source);
        const NcRead src(source);
        std::filesystem::remove(out);
        ASSERT_EQ(createSteps(out, {"u"}, 1, 2), 1) << testing::PrintToString(messages());
        ASSERT_EQ(appendSteps(out, {"temp"}, 1, 2), 1) << testing::PrintToString(messages());
        {
            NcRead r(out);
            EXPECT_EQ(AttributesOf(r, "crs"), AttributesOf(src, "crs"));
            EXPECT_EQ(r.values("depth"), Values{5});
            EXPECT_EQ(r.attText("temp", "grid_mapping"), "crs");
            EXPECT_EQ(NamedVariablesMissing(out), Strings{});
        }
        ASSERT_EQ(appendSteps(out, {"u", "temp"}, 3, 4), 1) << testing::PrintToString(messages());
        EXPECT_EQ(messages(), Strings{});
        NcRead r(out);
        EXPECT_EQ(r.values("temp"), src.values("temp"));
        EXPECT_EQ(AttributesOf(r, "crs"), AttributesOf(src, "crs"));
        EXPECT_EQ(NamedVariablesMissing(out), Strings{});
    }
}

// Names the source itself cannot honour: time's bounds time_bnds lie over (bnds, time), not
// over the time first; lat names bounds lat_edges that the file lacks; temp names the
// coordinate reftime and the ancillary variable temp_err, neither held, and its grid mapping in
// the form "crs: lat lon". lon's bounds lon_bnds are as they should be.
std::string UnmatchedNamesSource(const std::string& path) {
    NcBuilder nc(path);
    nc.dim("time", 3);
    nc.dim("lat", 2);
    nc.dim("lon", 3);
    nc.dim("bnds", 2);
    nc.var("time", NC_DOUBLE, {"time"})
        .att("units", "days since 2000-01-01")
        .att("bounds", "time_bnds")
        .values({0.5, 1.5, 2.5});
    nc.var("time_bnds", NC_DOUBLE, {"bnds", "time"}).values({0.0, 1.0, 2.0, 1.0, 2.0, 3.0});
    nc.var("lat", NC_FLOAT, {"lat"})
        .att("units", "degrees_north")
        .att("bounds", "lat_edges")
        .values({30.0, 31.0});
    nc.var("lon", NC_FLOAT, {"lon"})
        .att("units", "degrees_east")
        .att("bounds", "lon_bnds")
        .values({-40.0, -39.0, -38.0});
    nc.var("lon_bnds", NC_FLOAT, {"lon", "bnds"})
        .values({-40.5, -39.5, -39.5, -38.5, -38.5, -37.5});
    nc.var("crs", NC_INT).att("grid_mapping_name", "latitude_longitude").values({0});
    Values temp;
    for (int k = 0; k < 18; ++k)
        temp.push_back(k);
    nc.var("temp", NC_FLOAT, {"time", "lat", "lon"})
        .att("grid_mapping", "crs: lat lon")
        .att("coordinates", "lat lon reftime")
        .att("ancillary_variables", "temp_err")
        .values(temp);
    return nc.write();
}

// Bounds that cannot be cut with their coordinate are not named, nor are variables the source
// does not hold; what can be held is kept.
TEST_F(NamedVariablesTest, NamesTheSourceCannotHonourAreDropped) {
    const std::string source = UnmatchedNamesSource(dir.file("unmatched.nc"));
    load(source);
    pick({"temp"});
    wholeRows();
    row(3, 1, 3, 2);
    ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
    NcRead r(out);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.attText("time", "bounds"), "(none)");
    EXPECT_EQ(r.attText("lat", "bounds"), "(none)");
    EXPECT_EQ(r.attText("lon", "bounds"), "lon_bnds");
    EXPECT_EQ(r.values("lon_bnds"), NcRead(source).values("lon_bnds", {0, 0}, {2, 2}, {2, 1}));
    EXPECT_EQ(r.attText("temp", "coordinates"), "lat lon");
    EXPECT_EQ(r.attText("temp", "ancillary_variables"), "(none)");
    EXPECT_EQ(NamedVariablesMissing(out), Strings{});
}

// A climatology as Ferret writes one: TEMP and SALT(ZAXLEVITR, YAXLEVITR, XAXLEVITR) over 3
// uneven depths, 4 latitudes and 6 longitudes; the depth axis names its cells' edges,
// ZAXLEVITRedges, a variable over a dimension of its own one longer, which names " " as its own
// edges.
std::string FerretLevelsSource(const std::string& path) {
    NcBuilder nc(path);
    nc.dim("XAXLEVITR", 6);
    nc.dim("YAXLEVITR", 4);
    nc.dim("ZAXLEVITR", 3);
    nc.dim("ZAXLEVITRedges", 4);
    nc.var("XAXLEVITR", NC_DOUBLE, {"XAXLEVITR"})
        .att("units", "degrees_east")
        .att("modulo", " ")
        .att("point_spacing", "even")
        .values({20.5, 21.5, 22.5, 23.5, 24.5, 25.5});
    nc.var("YAXLEVITR", NC_DOUBLE, {"YAXLEVITR"})
        .att("units", "degrees_north")
        .att("point_spacing", "even")
        .values({-10.5, -9.5, -8.5, -7.5});
    nc.var("ZAXLEVITR", NC_DOUBLE, {"ZAXLEVITR"})
        .att("units", "METERS")
        .att("positive", "down")
        .att("point_spacing", "uneven")
        .att("edges", "ZAXLEVITRedges")
        .values({0, 10, 20});
    nc.var("ZAXLEVITRedges", NC_DOUBLE, {"ZAXLEVITRedges"})
        .att("edges", " ")
        .values({0, 5, 15, 25});
    for (const char* name : {"TEMP", "SALT"}) {
        Values v;
        for (int k = 0; k < 3 * 4 * 6; ++k)
            v.push_back(name[0] == 'T' ? 20 - 0.25 * k : 35 + 0.01 * k);
        nc.var(name, NC_FLOAT, {"ZAXLEVITR", "YAXLEVITR", "XAXLEVITR"})
            .att("missing_value", -1e10f)
            .att("_FillValue", -1e10f)
            .att("units", name[0] == 'T' ? "DEG C" : "PPT")
            .values(v);
    }
    return nc.write();
}

// The depth axis of a Ferret climatology saved without its edges variable names no edges, whole
// or cut, and with a variable appended; its other attributes go over as they stand.
TEST_F(NamedVariablesTest, AnAxisNamesNoEdgesTheFileDoesNotHold) {
    const std::string source = FerretLevelsSource(dir.file("levitus.cdf"));
    load(source);
    for (const Long step : {1, 2}) {
        SCOPED_TRACE(step);
        std::filesystem::remove(out);
        pick({"TEMP"});
        wholeRows();
        row(1, 1, 3, step);
        ASSERT_EQ(save(), 1) << testing::PrintToString(messages());
        pick({"SALT"});
        wholeRows();
        SubsetDescription sd;
        ASSERT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        ASSERT_EQ(AppendNc(out, sd), 1) << testing::PrintToString(messages());
        NcRead r(out);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(HoldsVar(r, "ZAXLEVITRedges(6:ZAXLEVITRedges)"));
        EXPECT_EQ(r.attText("ZAXLEVITR", "edges"), "(none)");
        EXPECT_EQ(r.attText("ZAXLEVITR", "units"), "METERS");
        EXPECT_EQ(r.attText("ZAXLEVITR", "positive"), "down");
        EXPECT_EQ(r.attText("ZAXLEVITR", "point_spacing"), "uneven");
        EXPECT_EQ(r.values("ZAXLEVITR"),
                  NcRead(source).values("ZAXLEVITR", {0}, {step == 1 ? 3u : 2u}, {step}));
        EXPECT_EQ(NamedVariablesMissing(out), Strings{});
    }
}

// temp over steps at the times given (in the units and calendar given) on a grid of 2 latitudes
// and 3 longitudes (or at 6 stations), each step's time_bnds half a width either side of its
// time.
std::string BoundedStepsSource(const std::string& path, const std::string& units,
                               const std::string& calendar, const Values& times, double half,
                               SourcePlaces kind = SourcePlaces::Grid) {
    NcBuilder nc(path);
    nc.unlimitedDim("time", times.size());
    if (kind == SourcePlaces::Stations) nc.dim("station", 6);
    nc.dim("lat", 2);
    nc.dim("lon", 3);
    nc.dim("bnds", 2);
    Values bounds, temp;
    for (double t : times)
        bounds.insert(bounds.end(), {t - half, t + half});
    for (std::size_t i = 0; i < 6 * times.size(); ++i)
        temp.push_back(10 + static_cast<double>(i));
    auto& time = nc.var("time", NC_DOUBLE, {"time"});
    time.att("units", units).att("bounds", "time_bnds");
    if (!calendar.empty()) time.att("calendar", calendar);
    time.values(times);
    nc.var("time_bnds", NC_DOUBLE, {"time", "bnds"}).values(bounds);
    if (kind == SourcePlaces::Stations) {
        nc.var("lat", NC_FLOAT, {"station"})
            .att("units", "degrees_north")
            .values({30, 31, 32, 33, 34, 35});
        nc.var("lon", NC_FLOAT, {"station"})
            .att("units", "degrees_east")
            .values({-40, -39, -38, -37, -36, -35});
        nc.var("temp", NC_FLOAT, {"time", "station"}).values(temp);
        return nc.write();
    }
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({30.0, 31.0});
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({-40.0, -39.0, -38.0});
    nc.var("temp", NC_FLOAT, {"time", "lat", "lon"}).values(temp);
    return nc.write();
}

// Time units the saved axis states otherwise than the source (a finer unit than seconds held in
// seconds, a base date with a time zone, an abbreviated unit, a base date of year 1 in a model
// calendar): the bounds of the steps saved, and of steps appended, date as the source's do.
TEST_F(NamedVariablesTest, TimeBoundsDateAsTheSourcesInTheSavedUnits) {
    struct Case {
        const char* units;
        const char* calendar;
        Values times;
        double half;
    };
    const Case cases[] = {
        {"microseconds since 2020-01-01", "", {0, 1.5e6, 3e6, 4.5e6}, 0.75e6},
        {"days since 2000-01-01 00:00:00 +05:00", "", {0, 1, 2, 3}, 0.5},
        {"hrs since 1990-01-01 06:00:00", "", {0, 6, 12, 18}, 3},
        {"days since 0001-01-01", "noleap", {730000, 730001, 730002, 730003}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.calendar);
        ui.boxes.clear();
        const std::string source =
            BoundedStepsSource(dir.file("steps.nc"), c.units, c.calendar, c.times, c.half);
        loadSource(source);
        const std::string cut = dir.file("cut.nc");
        pick({"temp"});
        wholeRows();
        row(1, 2, 4, 2);
        SubsetDescription sd;
        ASSERT_EQ(SubSetNcDomain(sd), 1) << testing::PrintToString(messages());
        ASSERT_EQ(CreateNc(cut, sd), 1) << testing::PrintToString(messages());
        std::filesystem::remove(out);
        ASSERT_EQ(createSteps(out, {"temp"}, 1, 2), 1) << testing::PrintToString(messages());
        ASSERT_EQ(appendSteps(out, {"temp"}, 3, 4), 1) << testing::PrintToString(messages());

        const auto bounds = DecodedTimesOf({source, cut, out}, true);
        ASSERT_EQ(bounds[0].size(), 4u) << testing::PrintToString(bounds[0]);
        EXPECT_EQ(bounds[1], RecordsOf(bounds[0], RowCut(2, 4, 2)));
        EXPECT_EQ(bounds[2], bounds[0]);
        const auto times = DecodedTimesOf({source, cut});
        EXPECT_EQ(times[1], RecordsOf(times[0], RowCut(2, 4, 2)));
        EXPECT_EQ(NamedVariablesMissing(cut), Strings{});
        EXPECT_EQ(NamedVariablesMissing(out), Strings{});
    }
}

// A cell list holds its times as whole numbers of the first unit in which every time and every
// bound is whole: hourly steps whose bounds lie on the half hours are saved in minutes, and their
// bounds date as the source's, saved and appended.
TEST_F(NamedVariablesTest, AStationsTimeBoundsChooseTheUnitOfItsTimes) {
    const std::string source =
        BoundedStepsSource(dir.file("stations.nc"), "hours since 2010-05-01 00:00:00", "",
                           {0, 1, 2, 3}, 0.5, SourcePlaces::Stations);
    loadSource(source);
    ASSERT_EQ(Data.clsNC->GridType(1), kGridCells);
    ASSERT_EQ(createSteps(out, {"temp"}, 1, 2), 1) << testing::PrintToString(messages());
    ASSERT_EQ(appendSteps(out, {"temp"}, 3, 4), 1) << testing::PrintToString(messages());
    const NcRead r(out);
    EXPECT_EQ(r.attText("time", "units"), "minutes since 2010-05-01");
    EXPECT_TRUE(HoldsVar(r, "time_bnds(4:time,bnds)")) << testing::PrintToString(r.vars());
    EXPECT_EQ(r.values("time_bnds"), (Values{-30, 30, 30, 90, 90, 150, 150, 210}));
    const auto bounds = DecodedTimesOf({source, out}, true);
    EXPECT_EQ(bounds[1], bounds[0]);
}

// Six six-hourly steps from 1990-01-01, the same dates in the units given.
struct NvUnits {
    const char* units;
    const char* calendar;
    double first, step; // the first step's time and the steps' spacing in those units
};
constexpr NvUnits kDaysSince0001{"days since 0001-01-01", "standard", 726469, 0.25};
constexpr NvUnits kHoursSince1899{"hours since 1899-12-30 00:00:00", "", 788976, 6};
constexpr NvUnits kDaysSince1900{"days since 1900-01-01", "", 32872, 0.25};
constexpr NvUnits kHoursSince1900{"hours since 1900-01-01 00:00:00", "standard", 788928, 6};

std::string SixHourlySource(const std::string& path, const NvUnits& u) {
    Values times;
    for (int k = 0; k < 6; ++k)
        times.push_back(u.first + u.step * k);
    return BoundedStepsSource(path, u.units, u.calendar, times, u.step / 2);
}

// Steps 1 to 3 saved from a source in the target's units, steps 4 to 6 appended from one of the
// same dates in other units and base dates: the whole axis reads back, with cftime, ncdump and
// the dataset library, as the six dates of the sources, and so do its bounds.
TEST_F(NamedVariablesTest, StepsAreAppendedAcrossUnitsAndBaseDates) {
    const std::pair<NvUnits, NvUnits> cases[] = {
        {kDaysSince0001, kHoursSince1899}, {kHoursSince1899, kDaysSince0001},
        {kDaysSince1900, kHoursSince1899}, {kHoursSince1899, kDaysSince1900},
        {kDaysSince0001, kHoursSince1900}, {kHoursSince1900, kDaysSince0001},
    };
    for (const auto& [to, from] : cases) {
        SCOPED_TRACE(std::string(to.units) + " <- " + from.units);
        ui.boxes.clear();
        std::filesystem::remove(out);
        const std::string first = SixHourlySource(dir.file("first.nc"), to);
        const std::string next = SixHourlySource(dir.file("next.nc"), from);

        loadSource(first);
        ASSERT_EQ(createSteps(out, {"temp"}, 1, 3), 1) << testing::PrintToString(messages());
        loadSource(next);
        const Long appended = appendSteps(out, {"temp"}, 4, 6);
        EXPECT_EQ(appended, 1) << testing::PrintToString(messages());
        if (appended != 1) continue;
        EXPECT_EQ(messages(), Strings{});
        // The two sources date their steps alike; the file as they do.
        const auto times = DecodedTimesOf({first, next, out});
        const auto bounds = DecodedTimesOf({first, next, out}, true);
        ASSERT_EQ(times[0].front(), "1990-01-01T00:00:00");
        ASSERT_EQ(times[0], times[1]);
        ASSERT_EQ(bounds[0], bounds[1]);
        EXPECT_EQ(times[2], times[0]);
        EXPECT_EQ(bounds[2], bounds[0]);
        EXPECT_EQ(NcdumpTimes(out), NcdumpTimes(first));
        EXPECT_EQ(NcRead(out).values("temp"), NcRead(next).values("temp"));
        expectSourceDates(out, 6);
    }
}

} // namespace
