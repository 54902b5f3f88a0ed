#pragma once
// Files of points that move, in the shapes real files have them, as CDL for writeCdl.
//
// kDriftersCdl: two drifting buoys over three steps as xarray writes them, positions over
// (time, buoy) with no unlimited dimension. Buoy 2 reports sst but no position at step 2; every
// later position lies outside the first step's box (lon -30 .. -18, lat 34 .. 43 in all).
//
// kTrajectoryCdl: a CF trajectory file in the orthogonal form, positions and times over
// trajectory x obs; the second observation of trajectory 2 has a value but no position.
//
// kGliderCdl: a single trajectory as the glider data centres write it, every variable over
// time (lon(time), lat(time)); the third observation has values but no position.
//
// kRaggedDriftersCdl: a contiguous ragged array of two drifters as the large drifter archives
// write it, positions over obs and the count of each drifter's observations in
// rowSize(trajectory); the last observation of drifter 2 has a value but no position.
//
// kStationSeriesCdl: a CF time series over a station dimension called site, lon(site),
// lat(site) and values over (time, site); station 3 reports nothing at step 2.

// clang-format off
inline const char* const kDriftersCdl =
    R"cdl(netcdf drifters {
dimensions:
  time = 3 ; buoy = 2 ;
variables:
  double time(time) ;
    time:units = "hours since 2023-03-01 00:00:00" ; time:calendar = "proleptic_gregorian" ;
  int buoy(buoy) ;
  float lon(time, buoy) ;
    lon:units = "degrees_east" ; lon:_FillValue = NaNf ;
  float lat(time, buoy) ;
    lat:units = "degrees_north" ; lat:_FillValue = NaNf ;
  float sst(time, buoy) ;
    sst:units = "degC" ; sst:_FillValue = NaNf ; sst:coordinates = "lat lon" ;
  float u(time, buoy) ;
    u:units = "m/s" ; u:coordinates = "lat lon" ;
  float v(time, buoy) ;
    v:units = "m/s" ; v:coordinates = "lat lon" ;
data:
  time = 0, 6, 12 ;
  buoy = 101, 102 ;
  lon = -30, -20, -29, _, -27, -18 ;
  lat = 40, 35, 41, _, 43, 34 ;
  sst = 15, 18, 15.5, 18.2, 15.2, 18.4 ;
  u = 1, 0, 1, 0.5, 0, 1 ;
  v = 0, 1, 0, 0.5, 1, 0 ;
})cdl";

inline const char* const kTrajectoryCdl =
    R"cdl(netcdf trajectory {
dimensions:
  trajectory = 2 ; obs = 3 ;
variables:
  int trajectory(trajectory) ;
    trajectory:cf_role = "trajectory_id" ;
  double time(trajectory, obs) ;
    time:standard_name = "time" ; time:units = "seconds since 2019-06-01 00:00:00" ;
  float lat(trajectory, obs) ;
    lat:standard_name = "latitude" ; lat:units = "degrees_north" ; lat:_FillValue = -999.f ;
  float lon(trajectory, obs) ;
    lon:standard_name = "longitude" ; lon:units = "degrees_east" ; lon:_FillValue = -999.f ;
  float temp(trajectory, obs) ;
    temp:units = "degC" ; temp:_FillValue = -999.f ; temp:coordinates = "time lat lon" ;

// global attributes:
  :featureType = "trajectory" ;
  :Conventions = "CF-1.8" ;
data:
  trajectory = 1, 2 ;
  time = 0, 3600, 7200, 0, 3600, 7200 ;
  lat = 10, 11, 12, -40, _, -42 ;
  lon = -150, -149, -148, 160, _, 162 ;
  temp = 25, 25.5, 26, 12, 13, 11 ;
})cdl";
inline const char* const kGliderCdl =
    R"cdl(netcdf glider {
dimensions:
  time = 4 ; traj_strlen = 13 ;
variables:
  char trajectory(traj_strlen) ;
    trajectory:cf_role = "trajectory_id" ; trajectory:long_name = "Trajectory/Deployment Name" ;
  double time(time) ;
    time:standard_name = "time" ; time:units = "seconds since 1970-01-01T00:00:00Z" ;
    time:calendar = "gregorian" ; time:axis = "T" ; time:_FillValue = -999. ;
  double lat(time) ;
    lat:standard_name = "latitude" ; lat:units = "degrees_north" ; lat:axis = "Y" ;
    lat:_FillValue = -999. ;
  double lon(time) ;
    lon:standard_name = "longitude" ; lon:units = "degrees_east" ; lon:axis = "X" ;
    lon:_FillValue = -999. ;
  float depth(time) ;
    depth:standard_name = "depth" ; depth:units = "m" ; depth:positive = "down" ;
    depth:axis = "Z" ; depth:_FillValue = -999.f ;
  float temperature(time) ;
    temperature:standard_name = "sea_water_temperature" ; temperature:units = "Celsius" ;
    temperature:_FillValue = -999.f ; temperature:coordinates = "time depth lat lon" ;
  float salinity(time) ;
    salinity:units = "1" ; salinity:_FillValue = -999.f ;
    salinity:coordinates = "time depth lat lon" ;

// global attributes:
  :featureType = "trajectory" ;
  :Conventions = "CF-1.6, Unidata Dataset Discovery v1.0" ;
data:
  trajectory = "ru29-20231101" ;
  time = 1698796800, 1698797400, 1698798000, 1698798600 ;
  lat = 38.5, 38.52, _, 38.56 ;
  lon = -73.2, -73.18, _, -73.14 ;
  depth = 5, 25, 45, 65 ;
  temperature = 17.2, 16.8, 14.1, 12.5 ;
  salinity = 32.1, 32.4, 33, 33.6 ;
})cdl";

inline const char* const kRaggedDriftersCdl =
    R"cdl(netcdf gdp_ragged {
dimensions:
  trajectory = 2 ; obs = 5 ;
variables:
  int ID(trajectory) ;
    ID:cf_role = "trajectory_id" ; ID:long_name = "Global Drifter Program Buoy ID" ;
  int rowSize(trajectory) ;
    rowSize:sample_dimension = "obs" ;
    rowSize:long_name = "Number of observations per trajectory" ;
  double time(obs) ;
    time:standard_name = "time" ; time:units = "seconds since 1970-01-01 00:00:00" ;
  float lon(obs) ;
    lon:standard_name = "longitude" ; lon:units = "degrees_east" ; lon:_FillValue = NaNf ;
  float lat(obs) ;
    lat:standard_name = "latitude" ; lat:units = "degrees_north" ; lat:_FillValue = NaNf ;
  float sst(obs) ;
    sst:units = "Kelvin" ; sst:_FillValue = NaNf ; sst:coordinates = "time lon lat" ;
  float ve(obs) ;
    ve:units = "m/s" ; ve:coordinates = "time lon lat" ;

// global attributes:
  :featureType = "trajectory" ;
  :Conventions = "CF-1.6" ;
data:
  ID = 101509, 300234 ;
  rowSize = 3, 2 ;
  time = 1577836800, 1577840400, 1577844000, 1577833200, 1577836800 ;
  lon = -45.5, -45.4, -45.3, 150.2, _ ;
  lat = 30.1, 30.2, 30.3, -20.5, _ ;
  sst = 293.1, 293.2, 293.4, 300.5, 300.6 ;
  ve = 0.1, 0.2, 0.1, -0.3, -0.2 ;
})cdl";

inline const char* const kStationSeriesCdl =
    R"cdl(netcdf sites {
dimensions:
  site = 3 ; time = UNLIMITED ; name_strlen = 8 ;
variables:
  char station_name(site, name_strlen) ;
    station_name:cf_role = "timeseries_id" ; station_name:long_name = "station name" ;
  float lon(site) ;
    lon:standard_name = "longitude" ; lon:units = "degrees_east" ;
  float lat(site) ;
    lat:standard_name = "latitude" ; lat:units = "degrees_north" ;
  float alt(site) ;
    alt:standard_name = "height" ; alt:units = "m" ; alt:positive = "up" ; alt:axis = "Z" ;
  double time(time) ;
    time:standard_name = "time" ; time:units = "days since 1970-01-01" ;
    time:calendar = "standard" ;
  float tas(time, site) ;
    tas:standard_name = "air_temperature" ; tas:units = "K" ; tas:_FillValue = -999.f ;
    tas:coordinates = "time lat lon alt station_name" ;

// global attributes:
  :featureType = "timeSeries" ;
  :Conventions = "CF-1.7" ;
data:
  station_name = "OSLO", "BERGEN", "TROMSO" ;
  lon = 10.72, 5.33, 18.93 ;
  lat = 59.94, 60.38, 69.65 ;
  alt = 94, 12, 100 ;
  time = 19358, 19358.5, 19359 ;
  tas = 271.2, 276.5, 265.1, 272.8, 277.1, _, 270.4, 275.9, 263.8 ;
})cdl";
// clang-format on
