// Coordinate recognition of the control's reader: longitude and latitude by name, units and
// coordinate variables, time, the vertical coordinate, and grids of cells.
#include "TyxFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Expected outcome of ocxPickCoordVariables for one case. An empty name means the role is expected
// to stay unset. The result codes come from the cases: 1 when recognised, -1 without a longitude,
// -2 without a latitude, and -3 for two-dimensional positions that have no cell dimensions.
struct Roles {
    Long result;
    const char* lonVar; // "" when none is expected
    bool lonDim;        // whether the longitude has a dimension of its own
    const char* timeVar;
    const char* levelVar;
    // Names of the dimensions expected in iCell_dId and jCell_dId, or "" when that id should stay
    // negative.
    const char* iCellDim;
    const char* jCellDim;
};

// Variable ids count from 1, and 0 or below means no variable. Mapping that case to "" lets every
// case compare plain strings.
std::string varName(const OcxNcf& ncf, Long vId) {
    return vId > 0 ? ncf.vari(vId).name : "";
}
// Dimension ids count from 0 while the dime table is indexed from 1, hence dId + 1. A negative id
// means no dimension and gives "".
std::string dimName(const OcxNcf& ncf, Long dId) {
    return dId >= 0 ? ncf.dime(dId + 1).name : "";
}

} // namespace

// Each case writes its own small file from CDL, reads its header and runs the recognition once. It
// then checks each role that was picked or left unset.
TEST(ocxPickCoordVariables, FindsTheRolesByNamesAndUnits) {
    struct Case {
        const char* what;
        // Only the dimensions and variables: they are wrapped into "netcdf r { ... }" before the
        // file is written.
        const char* variables; // CDL of dimensions and variables
        Roles roles;
    };
    // The cases cover longitude and latitude by name or by units, two-dimensional and cell grids,
    // the choice of the time variable and the choice of the vertical coordinate. They end with the
    // two refusals, -1 and -2.
    const Case cases[] = {
        {"CF coordinate variables",
         R"(dimensions: time = 2 ; depth = 3 ; lat = 2 ; lon = 2 ;
            variables: double time(time) ; float depth(depth) ;
            float lat(lat) ; lat:units = "degrees_north" ;
            float lon(lon) ; lon:units = "degrees_east" ;
            float temp(time, depth, lat, lon) ;)",
         {1, "lon", true, "time", "depth", "", ""}},
        {"longitude in degree_east, by its name",
         R"(dimensions: longitude = 2 ; latitude = 2 ;
            variables: float longitude(longitude) ; longitude:units = "degree_east" ;
            float latitude(latitude) ; latitude:units = "degree_north" ;)",
         {1, "longitude", true, "", "", "", ""}},
        {"any name in degrees_east",
         R"(dimensions: x = 2 ; y = 2 ;
            variables: float x(x) ; x:units = "degrees_east" ;
            float y(y) ; y:units = "degrees_north" ;)",
         {1, "x", true, "", "", "", ""}},
        {"degrees_E is only a DEGREE unit",
         R"(dimensions: lon = 2 ; lat = 2 ;
            variables: float lon(lon) ; lon:units = "degrees_E" ;
            float lat(lat) ; lat:units = "degrees_N" ;)",
         {1, "lon", true, "", "", "", ""}},
        {"two-dimensional positions without cell dimensions",
         R"(dimensions: ny = 2 ; nx = 2 ;
            variables: float lon2d(ny, nx) ; lon2d:units = "degrees_east" ;
            float lat2d(ny, nx) ; lat2d:units = "degrees_north" ;)",
         {-3, "lon2d", false, "", "", "", ""}},
        {"a curvilinear grid whose i dimension begins with X",
         R"(dimensions: eta_rho = 2 ; xi_rho = 2 ;
            variables: float lon_rho(eta_rho, xi_rho) ; lon_rho:units = "degree_east" ;
            float lat_rho(eta_rho, xi_rho) ; lat_rho:units = "degree_north" ;)",
         {1, "lon_rho", false, "", "", "xi_rho", ""}},
        {"X, Y and Z win over ICEL, JCEL and KCEL",
         R"(dimensions: icel = 2 ; jcel = 2 ; xpos = 2 ;
            variables: float lonc(jcel, icel) ; lonc:units = "degrees_east" ;
            float latc(jcel, icel) ; latc:units = "degrees_north" ;)",
         {1, "lonc", false, "", "", "xpos", "jcel"}},
        {"time with two dimensions is not the time",
         R"(dimensions: time = 2 ; nv = 2 ; lon = 2 ; lat = 2 ;
            variables: double time(time, nv) ; double times(time) ;
            float lon(lon) ; lon:units = "degrees_east" ;
            float lat(lat) ; lat:units = "degrees_north" ;)",
         {1, "lon", true, "times", "", "", ""}},
        {"the first vertical variable in file order",
         R"(dimensions: zc = 2 ; depth = 2 ; lon = 2 ; lat = 2 ;
            variables: float zc(zc) ; float depth(depth) ;
            float lon(lon) ; lon:units = "degrees_east" ;
            float lat(lat) ; lat:units = "degrees_north" ;)",
         {1, "lon", true, "", "zc", "", ""}},
        // A coordinate variable that says it is vertical is the level where no name says so.
        {"CMIP plev in Pa",
         R"(dimensions: time = UNLIMITED ; plev = 8 ; lat = 2 ; lon = 2 ; bnds = 2 ;
            variables: double time(time) ; time:units = "days since 1850-01-01" ;
            time:calendar = "noleap" ; time:axis = "T" ; double time_bnds(time, bnds) ;
            double plev(plev) ; plev:units = "Pa" ; plev:axis = "Z" ;
            plev:positive = "down" ; plev:standard_name = "air_pressure" ;
            double lat(lat) ; lat:units = "degrees_north" ; lat:axis = "Y" ;
            double lat_bnds(lat, bnds) ;
            double lon(lon) ; lon:units = "degrees_east" ; lon:axis = "X" ;
            double lon_bnds(lon, bnds) ;
            float ta(time, plev, lat, lon) ; ta:units = "K" ;)",
         {1, "lon", true, "time", "plev", "", ""}},
        {"pressure by its units alone",
         R"(dimensions: pres = 3 ; lat = 2 ; lon = 2 ;
            variables: float lon(lon) ; lon:units = "degrees_east" ;
            float lat(lat) ; lat:units = "degrees_north" ;
            float pres(pres) ; pres:units = "hPa" ;)",
         {1, "lon", true, "", "pres", "", ""}},
        {"an ocean model's lev in m, positive down",
         R"(dimensions: lev = 3 ; lat = 2 ; lon = 2 ;
            variables: float lon(lon) ; lon:units = "degrees_east" ;
            float lat(lat) ; lat:units = "degrees_north" ;
            double lev(lev) ; lev:units = "m" ; lev:POSITIVE = "down" ;)",
         {1, "lon", true, "", "lev", "", ""}},
        {"a height with axis Z",
         R"(dimensions: height = 3 ; lat = 2 ; lon = 2 ;
            variables: float lon(lon) ; lon:units = "degrees_east" ;
            float lat(lat) ; lat:units = "degrees_north" ;
            float height(height) ; height:units = "m" ; height:axis = " z " ;)",
         {1, "lon", true, "", "height", "", ""}},
        {"a name of the list wins over an earlier variable that says it is vertical",
         R"(dimensions: plev = 2 ; depth = 2 ; lon = 2 ; lat = 2 ;
            variables: float plev(plev) ; plev:units = "Pa" ; plev:axis = "Z" ;
            float depth(depth) ;
            float lon(lon) ; lon:units = "degrees_east" ;
            float lat(lat) ; lat:units = "degrees_north" ;)",
         {1, "lon", true, "", "depth", "", ""}},
        {"no level from a pressure that is no coordinate variable, a scalar height or other axes",
         R"(dimensions: time = 2 ; lon = 2 ; lat = 2 ; station = 2 ;
            variables: double time(time) ; time:axis = "Z" ;
            float lon(lon) ; lon:units = "degrees_east" ; lon:positive = "east" ;
            float lat(lat) ; lat:units = "degrees_north" ;
            float ps(time) ; ps:units = "Pa" ;
            float p(station) ; p:units = "Pa" ; p:axis = "Z" ;
            double height ; height:units = "m" ; height:axis = "Z" ; height:positive = "up" ;
            float ax(lat) ; ax:axis = "Z" ;)",
         {1, "lon", true, "time", "", "", ""}},
        {"no longitude",
         R"(dimensions: lat = 2 ;
            variables: float lat(lat) ; lat:units = "degrees_north" ;)",
         {-1, "", false, "", "", "", ""}},
        {"no latitude",
         R"(dimensions: lon = 2 ;
            variables: float lon(lon) ; lon:units = "degrees_east" ;)",
         {-2, "lon", true, "", "", "", ""}},
    };
    // n gives every case a distinct file name inside the temporary directory, so no case reads a
    // file left by another.
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        // Labels any failure below with the case's description, because all cases run in one loop.
        SCOPED_TRACE(c.what);
        const std::string path = cdlFile(dir, numbered("r", ++n, ".nc"),
                                         std::string("netcdf r {\n") + c.variables + "\n}\n");
        std::string message;
        // headerOf fills message on trouble, but only the roles are checked here.
        OcxNcf ncf = headerOf(path, message);
        EXPECT_EQ(ocxPickCoordVariables(ncf), c.roles.result);
        // The longitude is checked even when recognition fails: in the "no latitude" case it is
        // still picked and left set.
        EXPECT_EQ(varName(ncf, ncf.lon_vId), c.roles.lonVar);
        // After a failed recognition the other roles are not defined, so the checks stop here.
        if (c.roles.result < 0) continue;
        // lon_dId is set only when the longitude has a dimension of its own, as lon(lon) does. A
        // lon2d(ny, nx) leaves it negative.
        EXPECT_EQ(ncf.lon_dId >= 0, c.roles.lonDim);
        EXPECT_EQ(varName(ncf, ncf.time_vId), c.roles.timeVar);
        // TimePick is 1 exactly when a time variable was picked and -1 otherwise. LevelPick below
        // follows the same rule for the vertical coordinate.
        EXPECT_EQ(ncf.TimePick, *c.roles.timeVar ? 1 : -1);
        EXPECT_EQ(varName(ncf, ncf.level_vId), c.roles.levelVar);
        EXPECT_EQ(ncf.LevelPick, *c.roles.levelVar ? 1 : -1);
        EXPECT_EQ(dimName(ncf, ncf.iCell_dId), c.roles.iCellDim);
        EXPECT_EQ(dimName(ncf, ncf.jCell_dId), c.roles.jCellDim);
        // lonlatOrder is -1 for a longitude on its own axis and 0 for positions held in two
        // dimensions.
        EXPECT_EQ(ncf.lonlatOrder, c.roles.lonDim ? -1 : 0);
    }
}

// Variables are numbered from 1 in file order: lat 1, lon 2, a 3, b 4, c 5. The test checks what
// GetGridDimOrder returns for each.
TEST(GetGridDimOrder, TellsTheOrderOfTheLastTwoDimensions) {
    TempDir dir;
    const std::string path = cdlFile(dir, "order.nc", R"(netcdf order {
dimensions: time = 1 ; depth = 2 ; lat = 2 ; lon = 2 ;
variables:
  float lat(lat) ; lat:units = "degrees_north" ;
  float lon(lon) ; lon:units = "degrees_east" ;
  float a(time, depth, lat, lon) ;
  float b(time, depth, lon, lat) ;
  float c(lat, depth) ;
}
)");
    std::string message;
    OcxNcf ncf = headerOf(path, message);
    // The order is judged against the recognised longitude and latitude dimensions, so recognition
    // must succeed first.
    ASSERT_EQ(ocxPickCoordVariables(ncf), 1);
    // a(time, depth, lat, lon) ends in lat then lon and gives 2. b ends in lon then lat and gives
    // 1.
    EXPECT_EQ(GetGridDimOrder(ncf, 3), 2);
    EXPECT_EQ(GetGridDimOrder(ncf, 4), 1);
    // c(lat, depth) does not end in the two grid dimensions, so it gives -1.
    EXPECT_EQ(GetGridDimOrder(ncf, 5), -1);
    EXPECT_EQ(GetGridDimOrder(ncf, 1), -1); // lat alone
}
