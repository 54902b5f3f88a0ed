#pragma once
// Files of meshes, in the shapes real files have them, as CDL for writeCdl.
//
// kDflowCdl: a D-Flow FM map file, a quadrangle and two triangles in a face table of four
// columns, padded with its _FillValue -999 and counted from 1, and the edges between them. Six
// nodes at lon 4 .. 4.2, lat 52 .. 52.1; the quadrangle (nodes 1, 2, 5, 4) has its face
// position at the centre of its corners, (4.05, 52.05). Two steps, 0 and 600 s after
// 2001-01-01, of a water level on the faces: 1, 2, 3 then 4, 5, 6.

// clang-format off
inline const char* const kDflowCdl =
    R"cdl(netcdf FlowFM_map {
dimensions:
  mesh2d_nNodes = 6 ; mesh2d_nEdges = 8 ; Two = 2 ; mesh2d_nFaces = 3 ;
  mesh2d_nMax_face_nodes = 4 ; time = UNLIMITED ;
variables:
  int mesh2d ;
    mesh2d:cf_role = "mesh_topology" ; mesh2d:long_name = "Topology data of 2D mesh" ;
    mesh2d:topology_dimension = 2 ; mesh2d:node_coordinates = "mesh2d_node_x mesh2d_node_y" ;
    mesh2d:node_dimension = "mesh2d_nNodes" ;
    mesh2d:max_face_nodes_dimension = "mesh2d_nMax_face_nodes" ;
    mesh2d:edge_node_connectivity = "mesh2d_edge_nodes" ; mesh2d:edge_dimension = "mesh2d_nEdges" ;
    mesh2d:face_node_connectivity = "mesh2d_face_nodes" ; mesh2d:face_dimension = "mesh2d_nFaces" ;
    mesh2d:face_coordinates = "mesh2d_face_x mesh2d_face_y" ;
  double mesh2d_node_x(mesh2d_nNodes) ;
    mesh2d_node_x:units = "degrees_east" ; mesh2d_node_x:standard_name = "longitude" ;
    mesh2d_node_x:mesh = "mesh2d" ; mesh2d_node_x:location = "node" ;
  double mesh2d_node_y(mesh2d_nNodes) ;
    mesh2d_node_y:units = "degrees_north" ; mesh2d_node_y:standard_name = "latitude" ;
    mesh2d_node_y:mesh = "mesh2d" ; mesh2d_node_y:location = "node" ;
  int mesh2d_edge_nodes(mesh2d_nEdges, Two) ;
    mesh2d_edge_nodes:cf_role = "edge_node_connectivity" ; mesh2d_edge_nodes:start_index = 1 ;
  int mesh2d_face_nodes(mesh2d_nFaces, mesh2d_nMax_face_nodes) ;
    mesh2d_face_nodes:cf_role = "face_node_connectivity" ; mesh2d_face_nodes:mesh = "mesh2d" ;
    mesh2d_face_nodes:location = "face" ;
    mesh2d_face_nodes:long_name = "Mapping from every face to its corner nodes (counterclockwise)" ;
    mesh2d_face_nodes:start_index = 1 ; mesh2d_face_nodes:_FillValue = -999 ;
  double mesh2d_face_x(mesh2d_nFaces) ;
    mesh2d_face_x:units = "degrees_east" ; mesh2d_face_x:standard_name = "longitude" ;
  double mesh2d_face_y(mesh2d_nFaces) ;
    mesh2d_face_y:units = "degrees_north" ; mesh2d_face_y:standard_name = "latitude" ;
  double time(time) ;
    time:units = "seconds since 2001-01-01 00:00:00" ; time:standard_name = "time" ;
  double mesh2d_s1(time, mesh2d_nFaces) ;
    mesh2d_s1:mesh = "mesh2d" ; mesh2d_s1:location = "face" ;
    mesh2d_s1:standard_name = "sea_surface_height" ; mesh2d_s1:units = "m" ;
data:
  mesh2d_node_x = 4, 4.1, 4.2, 4, 4.1, 4.2 ;
  mesh2d_node_y = 52, 52, 52, 52.1, 52.1, 52.1 ;
  mesh2d_edge_nodes = 1, 2, 2, 3, 4, 5, 5, 6, 1, 4, 2, 5, 3, 6, 2, 5 ;
  mesh2d_face_nodes = 1, 2, 5, 4, 2, 3, 5, -999, 3, 6, 5, -999 ;
  mesh2d_face_x = 4.05, 4.1667, 4.1667 ;
  mesh2d_face_y = 52.05, 52.033, 52.067 ;
  time = 0, 600 ;
  mesh2d_s1 = 1, 2, 3, 4, 5, 6 ;
}
)cdl";

// kUgridPolygonsCdl: a UGRID mesh of mixed faces, as the conventions' own example names it:
// five columns counted from 0, a pentagon (nodes 1, 2, 6, 9, 5 counted from 1), a quadrangle
// (2, 3, 7, 6) and a triangle (3, 4, 8), the unused columns holding the _FillValue -999. Nine
// nodes at lon 5 .. 5.3, lat 53 .. 53.18; face coordinates that are not the faces' centres.
// Two steps, 0 and 3600 s after 2021-06-01, of a water level on the faces: 1, 2, 3 then 4, 5, 6.
inline const char* const kUgridPolygonsCdl =
    R"cdl(netcdf polygons {
dimensions:
  nMesh2_node = 9 ; nMesh2_face = 3 ; nMaxMesh2_face_nodes = 5 ; time = UNLIMITED ;
variables:
  int Mesh2 ;
    Mesh2:cf_role = "mesh_topology" ; Mesh2:long_name = "Topology data of 2D unstructured mesh" ;
    Mesh2:topology_dimension = 2 ; Mesh2:node_coordinates = "Mesh2_node_x Mesh2_node_y" ;
    Mesh2:face_node_connectivity = "Mesh2_face_nodes" ; Mesh2:face_dimension = "nMesh2_face" ;
    Mesh2:face_coordinates = "Mesh2_face_x Mesh2_face_y" ;
  int Mesh2_face_nodes(nMesh2_face, nMaxMesh2_face_nodes) ;
    Mesh2_face_nodes:cf_role = "face_node_connectivity" ;
    Mesh2_face_nodes:long_name = "Maps every face to its corner nodes (counterclockwise)" ;
    Mesh2_face_nodes:start_index = 0 ; Mesh2_face_nodes:_FillValue = -999 ;
  double Mesh2_node_x(nMesh2_node) ;
    Mesh2_node_x:standard_name = "longitude" ; Mesh2_node_x:units = "degrees_east" ;
  double Mesh2_node_y(nMesh2_node) ;
    Mesh2_node_y:standard_name = "latitude" ; Mesh2_node_y:units = "degrees_north" ;
  double Mesh2_face_x(nMesh2_face) ;
    Mesh2_face_x:standard_name = "longitude" ; Mesh2_face_x:units = "degrees_east" ;
  double Mesh2_face_y(nMesh2_face) ;
    Mesh2_face_y:standard_name = "latitude" ; Mesh2_face_y:units = "degrees_north" ;
  double time(time) ;
    time:standard_name = "time" ; time:units = "seconds since 2021-06-01 00:00:00" ;
  float Mesh2_depth(nMesh2_node) ;
    Mesh2_depth:mesh = "Mesh2" ; Mesh2_depth:location = "node" ; Mesh2_depth:units = "m" ;
  float Mesh2_s1(time, nMesh2_face) ;
    Mesh2_s1:mesh = "Mesh2" ; Mesh2_s1:location = "face" ; Mesh2_s1:units = "m" ;
data:
  Mesh2_face_nodes = 0, 1, 5, 8, 4, 1, 2, 6, 5, _, 2, 3, 7, _, _ ;
  Mesh2_node_x = 5, 5.1, 5.2, 5.3, 5, 5.1, 5.2, 5.3, 5.05 ;
  Mesh2_node_y = 53, 53, 53, 53, 53.1, 53.1, 53.1, 53.1, 53.18 ;
  Mesh2_face_x = 5.05, 5.15, 5.27 ;
  Mesh2_face_y = 53.07, 53.05, 53.03 ;
  time = 0, 3600 ;
  Mesh2_s1 = 1, 2, 3, 4, 5, 6 ;
}
)cdl";

// kSchismWithoutFaceXyCdl: SCHISM output without the optional face coordinates, a quadrangle
// (nodes 1, 2, 5, 4) and two triangles padded with -1 in four columns counted from 1. Six
// nodes at lon -76 .. -75.8, lat 37 .. 37.1. Two steps of a face flag, 0 0 1 then 1 0 0, and
// of a node elevation.
inline const char* const kSchismWithoutFaceXyCdl =
    R"cdl(netcdf out2d_2 {
dimensions:
  nSCHISM_hgrid_node = 6 ; nSCHISM_hgrid_face = 3 ; nMaxSCHISM_hgrid_face_nodes = 4 ;
  time = UNLIMITED ;
variables:
  double time(time) ;
    time:long_name = "Time" ; time:units = "seconds since 2018-09-01 00:00:00" ;
    time:standard_name = "time" ;
  int SCHISM_hgrid ;
    SCHISM_hgrid:topology_dimension = 2 ; SCHISM_hgrid:cf_role = "mesh_topology" ;
    SCHISM_hgrid:node_coordinates = "SCHISM_hgrid_node_x SCHISM_hgrid_node_y" ;
    SCHISM_hgrid:face_node_connectivity = "SCHISM_hgrid_face_nodes" ;
  int SCHISM_hgrid_face_nodes(nSCHISM_hgrid_face, nMaxSCHISM_hgrid_face_nodes) ;
    SCHISM_hgrid_face_nodes:cf_role = "face_node_connectivity" ;
    SCHISM_hgrid_face_nodes:start_index = 1 ; SCHISM_hgrid_face_nodes:_FillValue = -1 ;
  double SCHISM_hgrid_node_x(nSCHISM_hgrid_node) ;
    SCHISM_hgrid_node_x:standard_name = "longitude" ; SCHISM_hgrid_node_x:units = "degrees_east" ;
  double SCHISM_hgrid_node_y(nSCHISM_hgrid_node) ;
    SCHISM_hgrid_node_y:standard_name = "latitude" ; SCHISM_hgrid_node_y:units = "degrees_north" ;
  float elevation(time, nSCHISM_hgrid_node) ;
    elevation:mesh = "SCHISM_hgrid" ; elevation:location = "node" ; elevation:units = "m" ;
  int dryFlagElement(time, nSCHISM_hgrid_face) ;
    dryFlagElement:mesh = "SCHISM_hgrid" ; dryFlagElement:location = "elem" ;
data:
  time = 3600, 7200 ;
  SCHISM_hgrid_face_nodes = 1, 2, 5, 4, 2, 3, 5, -1, 3, 6, 5, -1 ;
  SCHISM_hgrid_node_x = -76, -75.9, -75.8, -76, -75.9, -75.8 ;
  SCHISM_hgrid_node_y = 37, 37, 37, 37.1, 37.1, 37.1 ;
  elevation = 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2 ;
  dryFlagElement = 0, 0, 1, 1, 0, 0 ;
}
)cdl";

// kMpasCdl: MPAS output, its positions in radians with no standard_name, its steps dated only
// in the text of xtime. Four cells at 250 .. 253 degrees east, 40 .. 43 north, one degree
// apart; theta over (Time, nCells, nVertLevels), two steps of 290 + 2 (cell - 1) + level - 1, and
// a wind eastward (1, 0) at level 1 and northward (0, 1) at level 2.
inline const char* const kMpasCdl =
    R"cdl(netcdf mpas {
dimensions:
  Time = UNLIMITED ; StrLen = 64 ; nCells = 4 ; nEdges = 5 ; nVertices = 2 ; maxEdges = 6 ;
  vertexDegree = 3 ; nVertLevels = 2 ;
variables:
  char xtime(Time, StrLen) ;
    xtime:units = "unitless" ; xtime:long_name = "model time, with format YYYY-MM-DD_hh:mm:ss" ;
  double latCell(nCells) ;
    latCell:units = "radians" ; latCell:long_name = "Latitude of cell centers" ;
  double lonCell(nCells) ;
    lonCell:units = "radians" ; lonCell:long_name = "Longitude of cell centers" ;
  double xCell(nCells) ;
    xCell:units = "m" ; xCell:long_name = "Cartesian x-coordinate of cells" ;
  double latEdge(nEdges) ;
    latEdge:units = "radians" ; latEdge:long_name = "Latitude of edge midpoints" ;
  double lonEdge(nEdges) ;
    lonEdge:units = "radians" ; lonEdge:long_name = "Longitude of edge midpoints" ;
  double latVertex(nVertices) ;
    latVertex:units = "radians" ; latVertex:long_name = "Latitude of vertices" ;
  double lonVertex(nVertices) ;
    lonVertex:units = "radians" ; lonVertex:long_name = "Longitude of vertices" ;
  int nEdgesOnCell(nCells) ;
    nEdgesOnCell:units = "-" ;
  int cellsOnVertex(nVertices, vertexDegree) ;
    cellsOnVertex:units = "-" ;
  double areaCell(nCells) ;
    areaCell:units = "m^2" ;
  float theta(Time, nCells, nVertLevels) ;
    theta:units = "K" ; theta:long_name = "Potential temperature" ;
  float uReconstructZonal(Time, nCells, nVertLevels) ;
    uReconstructZonal:units = "m s^{-1}" ;
    uReconstructZonal:long_name = "Zonal component of reconstructed horizontal velocity at cell centers" ;
  float uReconstructMeridional(Time, nCells, nVertLevels) ;
    uReconstructMeridional:units = "m s^{-1}" ;
    uReconstructMeridional:long_name = "Meridional component of reconstructed horizontal velocity at cell centers" ;
data:
  theta = 290, 291, 292, 293, 294, 295, 296, 297, 290, 291, 292, 293, 294, 295, 296, 297 ;
  uReconstructZonal = 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 ;
  uReconstructMeridional = 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 ;
  latCell = 0.6981317, 0.7155850, 0.7330383, 0.7504916 ;
  lonCell = 4.3633231, 4.3807764, 4.3982297, 4.4156830 ;
  latEdge = 0.1, 0.2, 0.3, 0.4, 0.5 ;
  lonEdge = 0.1, 0.2, 0.3, 0.4, 0.5 ;
  latVertex = -1, -1.1 ;
  lonVertex = 6, 6.1 ;
})cdl";

// kMpasVerticesCdl: MPAS output on the vertices alone (the vorticity of a history stream): the
// cells' dimension is there, their positions are not. Four vertices at the places of the cells
// of kMpasCdl; vorticity over (Time, nVertices, nVertLevels), one step.
inline const char* const kMpasVerticesCdl =
    R"cdl(netcdf mpas_vertices {
dimensions:
  Time = UNLIMITED ; StrLen = 64 ; nCells = 3 ; nVertices = 4 ; vertexDegree = 3 ;
  nVertLevels = 2 ;
variables:
  char xtime(Time, StrLen) ;
    xtime:units = "unitless" ; xtime:long_name = "model time, with format YYYY-MM-DD_hh:mm:ss" ;
  double latVertex(nVertices) ;
    latVertex:units = "radians" ; latVertex:long_name = "Latitude of vertices" ;
  double lonVertex(nVertices) ;
    lonVertex:units = "radians" ; lonVertex:long_name = "Longitude of vertices" ;
  int cellsOnVertex(nVertices, vertexDegree) ;
    cellsOnVertex:units = "-" ;
  double areaCell(nCells) ;
    areaCell:units = "m^2" ;
  float vorticity(Time, nVertices, nVertLevels) ;
    vorticity:units = "s^-1" ; vorticity:long_name = "Relative vorticity at vertices" ;
data:
  xtime = "2020-01-01_00:00:00" ;
  latVertex = 0.6981317, 0.7155850, 0.7330383, 0.7504916 ;
  lonVertex = 4.3633231, 4.3807764, 4.3982297, 4.4156830 ;
  vorticity = 1e-5, 2e-5, 3e-5, 4e-5, 5e-5, 6e-5, 7e-5, 8e-5 ;
})cdl";
// clang-format on
