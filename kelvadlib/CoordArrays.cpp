// The coordinate caches of a slot handed out as the caller's arrays, and the corner table of
// a mesh read from its connectivity variable.
#include "common/NetCDF.h"
#include "kelvadlib/GridKinds.h"
#include "kelvadlib/Kelvad.h"
#include "kelvadlib/Utils.h"
#include "runtime/Convert.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"

#include <netcdf.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The program's degree-to-radian factor, 3.1415926 / 180 (not the exact pi / 180).
constexpr double kDegToRad = 0.017453292222222222;

float toRad(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * kDegToRad);
}

// The handler text of the fills: "[tag] Error(number n)is:" CR LF and the quoted description.
std::string fillErrorText(const std::string& procedure, const RuntimeError& e) {
    return "[" + procedure + "] Error(number " + CStr(static_cast<Long>(e.number())) +
           ")is:\r\n\"" + e.description() + "\"";
}

Variant result(Integer value) {
    return Variant(value);
}

// The cache times the factor, over 1 To n.
void scaledCopy(const VArray<float>& cache, Long n, VArray<float>& out) {
    out.ReDim(1, n);
    for (Long i = 1; i <= n; ++i)
        out(i) = toRad(cache(i));
}

// Degrees: copies with the caches' own bounds. Radians: nLon and nLat positions scaled.
bool copyPositions(const NcfRec& r, Long nLon, Long nLat, VArray<float>& outLon,
                   VArray<float>& outLat, bool rad) {
    if (!rad) {
        outLon = r.lonArr;
        outLat = r.latArr;
        return true;
    }
    scaledCopy(r.lonArr, nLon, outLon);
    scaledCopy(r.latArr, nLat, outLat);
    return true;
}

} // namespace

// Cell lists, regular and GMT grids and finite-element meshes: the caches as they are, or
// times the factor over 1 To the count of positions along each.
bool FillCellPositions(Kelvad&, NcfRec& r, VArray<float>& outLon, VArray<float>& outLat,
                       bool rad) {
    return copyPositions(r, r.nCells, r.nCells, outLon, outLat, rad);
}

bool FillAxes(Kelvad&, NcfRec& r, VArray<float>& outLon, VArray<float>& outLat, bool rad) {
    return copyPositions(r, r.nLon, r.nLat, outLon, outLat, rad);
}

bool FillFeMeshNodes(Kelvad&, NcfRec& r, VArray<float>& outLon, VArray<float>& outLat,
                     bool rad) {
    return copyPositions(r, r.nNodes, r.nNodes, outLon, outLat, rad);
}

// Boundary-fitted grids: the flat caches laid out as the caller's two-dimensional arrays, in
// the order lonlatOrder asks for.
bool FillBoundaryFitted(Kelvad&, NcfRec& r, VArray<float>& outLon, VArray<float>& outLat,
                        bool rad) {
    auto value = [rad](float x) { return rad ? toRad(x) : x; };
    // The caches in their own order, rows x cols: i first (iMax x jMax) or j first
    // (jMax x iMax). Either way the flat cache runs row by row, as the arrays lay out.
    auto laidOut = [&](Long rows, Long cols) {
        outLon.ReDim(1, rows, 1, cols);
        outLat.ReDim(1, rows, 1, cols);
        Long k = 0;
        for (Long a = 1; a <= rows; ++a)
            for (Long b = 1; b <= cols; ++b) {
                k = AddL(k, 1);
                outLat(a, b) = value(r.latArr(k));
                outLon(a, b) = value(r.lonArr(k));
            }
    };
    auto iFirst = [&] { laidOut(r.iMax, r.jMax); };
    auto jFirst = [&] { laidOut(r.jMax, r.iMax); };
    switch (r.lonlatOrder) {
    case 1:
        iFirst();
        // Such files are read in the other order by the next fill.
        if (r.dime(1).name == "gridi") r.lonlatOrder = 4;
        break;
    case 2:
        jFirst();
        break;
    case 3: {
        // Variables of both orders share one pair of coordinate variables: the arrays keep
        // the layout of the longitude variable itself, and their bounds tell it.
        const Long coordOrder = r.lon_vId >= 1 ? r.vari(r.lon_vId).lonlatOrder : -1;
        if (coordOrder == 1)
            iFirst();
        else if (coordOrder == 2)
            jFirst();
        break;
    }
    case 4: {
        // Into the arrays the order-1 fill dimensioned.
        Long k = 0;
        for (Long j = 1; j <= r.jMax; ++j)
            for (Long i = 1; i <= r.iMax; ++i) {
                k = AddL(k, 1);
                outLat(i, j) = value(r.latArr(k));
                outLon(i, j) = value(r.lonArr(k));
            }
        r.lonlatOrder = 1;
        break;
    }
    default:
        break;
    }
    return true;
}

namespace {

// The centre of each element's corners, from its triangles: the first gives three corners, the
// second half of a split quadrangle adds its last one.
void elementCentres(const NcfRec& r, VArray<float>& outLon, VArray<float>& outLat, bool rad) {
    const std::size_t n = static_cast<std::size_t>(std::max<Long>(r.nElements, 0));
    std::vector<double> sumLon(n, 0.0), sumLat(n, 0.0);
    std::vector<int> corners(n, 0);
    for (Long t = 1; t <= r.nodeElemArr.UBound(); ++t) {
        const Long e = r.nodeElemArr(t);
        if (e < 1 || e > r.nElements) throw RuntimeError(err::Subscript);
        const std::size_t i = static_cast<std::size_t>(e - 1);
        if (corners[i] == 0) {
            const Long a = r.node1Arr(t), b = r.node2Arr(t), c = r.node3Arr(t);
            sumLon[i] = double{r.lonArr(a)} + double{r.lonArr(b)} + double{r.lonArr(c)};
            sumLat[i] = double{r.latArr(a)} + double{r.latArr(b)} + double{r.latArr(c)};
            corners[i] = 3;
        } else {
            sumLon[i] += double{r.lonArr(r.node3Arr(t))};
            sumLat[i] += double{r.latArr(r.node3Arr(t))};
            ++corners[i];
        }
    }
    outLon.ReDim(1, r.nElements);
    outLat.ReDim(1, r.nElements);
    for (Long e = 1; e <= r.nElements; ++e) {
        const std::size_t i = static_cast<std::size_t>(e - 1);
        // An element without a triangle has no centre: the table was never read.
        if (corners[i] == 0) throw RuntimeError(err::Subscript);
        outLon(e) = static_cast<float>(sumLon[i] / corners[i]);
        outLat(e) = static_cast<float>(sumLat[i] / corners[i]);
        if (rad) {
            outLon(e) = toRad(outLon(e));
            outLat(e) = toRad(outLat(e));
        }
    }
}

} // namespace

// Finite-volume meshes: node coordinates on request (outLon(1) < 0), else one position per
// element. False with ErrorMessage set when the request cannot be met.
bool FillFiniteVolume(Kelvad& kv, NcfRec& r, VArray<float>& outLon, VArray<float>& outLat,
                      bool rad) {
    // An array never dimensioned asks for nothing.
    if (!outLon.IsAllocated()) outLon.ReDim(0, 1);
    const bool nodeRequest = outLon(1) < 0;
    const bool onNodes = r.vari(r.lon_vId).arrayDimId(1) == r.node_dId;
    if (onNodes && nodeRequest) {
        outLon = r.lonArr;
        outLat = r.latArr;
        if (rad) {
            for (Long i = 1; i <= outLon.UBound(); ++i) {
                outLon(i) = toRad(outLon(i));
                outLat(i) = toRad(outLat(i));
            }
        }
    } else if (onNodes) {
        elementCentres(r, outLon, outLat, rad);
    } else if (nodeRequest) {
        kv.ErrorMessage = "This file does not have node coordinates";
        return false;
    } else {
        return copyPositions(r, r.nElements, r.nElements, outLon, outLat, rad);
    }
    return true;
}

namespace {

Variant fillLonLat(Kelvad& kv, Long nH, VArray<float>& outLon, VArray<float>& outLat, bool rad) {
    const std::string procedure = rad ? "doFill_LonLatRad" : "doFill_LonLatDeg";
    try {
        NcfRec& r = kv.ncf(nH);
        const GridKind* kind = GridKindOf(r.GridType);
        if (kind == nullptr) {
            kv.ErrorMessage = "unknown file type";
            return result(-1);
        }
        if (!kind->fillLonLat(kv, r, outLon, outLat, rad)) return result(-1);
        return result(1);
    } catch (const RuntimeError& e) {
        kv.ErrorMessage = fillErrorText(procedure, e);
        return result(-1);
    }
}

} // namespace

Variant Kelvad::doFill_LonLatRad(Long nH, VArray<float>& outLon, VArray<float>& outLat) {
    return fillLonLat(*this, nH, outLon, outLat, true);
}

Variant Kelvad::doFill_LonLatDeg(Long nH, VArray<float>& outLon, VArray<float>& outLat) {
    return fillLonLat(*this, nH, outLon, outLat, false);
}

// Row `index` of a moving cell list's positions, 1 To nCells; a report without a position
// keeps the fill, which no caller takes for a place (scaled, it is still far off the globe).
bool FillMovingCells(Kelvad& kv, NcfRec& r, Long index, VArray<float>& outLon,
                     VArray<float>& outLat, bool rad) {
    if (r.moving_dId < 0 || !r.lonMoving.IsAllocated()) {
        kv.ErrorMessage = "the cells of this file do not move";
        return false;
    }
    const Long rows = r.nCells > 0 ? r.lonMoving.size() / r.nCells : 0;
    if (index < 1 || index > rows) {
        kv.ErrorMessage = "index " + CStr(index) + " out of 1 To " + CStr(rows);
        return false;
    }
    outLon.ReDim(1, r.nCells);
    outLat.ReDim(1, r.nCells);
    const Long first = (index - 1) * r.nCells;
    for (Long c = 1; c <= r.nCells; ++c) {
        const float x = r.lonMoving(first + c), y = r.latMoving(first + c);
        outLon(c) = rad ? toRad(x) : x;
        outLat(c) = rad ? toRad(y) : y;
    }
    return true;
}

// The positions of a moving cell list at one index of the dimension it moves along, as its
// kind gives them; a kind whose points stay has no such rows.
Long Kelvad::doFill_LonLatAt(Long nH, Long index, VArray<float>& outLon, VArray<float>& outLat,
                             bool rad) {
    const std::string tag = rad ? "[FillLonLatAtRad] " : "[FillLonLatAtDeg] ";
    NcfRec& r = ncf(nH);
    const GridKind* kind = GridKindOf(r.GridType);
    if (kind == nullptr || kind->fillLonLatAt == nullptr) {
        ErrorMessage = tag + "the cells of this file do not move";
        return -1;
    }
    if (kind->fillLonLatAt(*this, r, index, outLon, outLat, rad)) return 1;
    ErrorMessage = tag + ErrorMessage;
    return -1;
}

Long NodeTableVar(const NcfRec& r) {
    if (r.faceNodes_vId > 0) return r.faceNodes_vId;
    Long found = 0;
    for (Long n = 1; n <= r.nVars; ++n) {
        const VariRec& v = r.vari(n);
        if (v.kind != 2) continue;
        bool overFaces = false;
        for (Long k = 1; k <= v.narray; ++k)
            if (v.arrayDimId(k) == r.face_dId) overFaces = true;
        if (!overFaces) continue;
        if (v.narray > 2) return -1;
        found = n;
    }
    return found;
}

namespace {

// The shape of a corner table, before anything is read: elements by corners, or corners by
// elements (each corner a row of its own, as FVCOM writes "nv"); a single element may come
// without its element dimension.
struct CornerShape {
    bool fits = false;
    bool cornersFirst = false;
};
CornerShape cornerShape(const NcfRec& r, const VariRec& v) {
    const auto sizeOf = [&](Long k) { return r.dime(v.arrayDimId(k) + 1).size; };
    CornerShape s;
    if (v.narray == 2) {
        if (v.arrayDimId(2) == r.face_dId && sizeOf(1) == r.nElements && sizeOf(2) == r.nSide) {
            s.fits = true;
        } else if (v.arrayDimId(1) == r.face_dId && sizeOf(1) == r.nSide &&
                   sizeOf(2) == r.nElements) {
            s.fits = true;
            s.cornersFirst = true;
        }
    } else {
        s.fits = r.nElements == 1 && sizeOf(1) == r.nSide;
    }
    return s;
}

// The message of a table whose shape does not fit.
std::string shapeMismatch(const NcfRec& r, const VariRec& v) {
    const auto sizeOf = [&](Long k) { return r.dime(v.arrayDimId(k) + 1).size; };
    std::string shape = CStr(sizeOf(1));
    if (v.narray == 2) shape += " x " + CStr(sizeOf(2));
    return "Node connection variable " + v.name + " is " + shape + ", not " +
           CStr(r.nElements) + " elements x " + CStr(r.nSide) + " nodes";
}

// The number of the first node: the variable's start_index says it; without one, a table that
// never uses 0 and stays within the node count is counted from 1. The node count is that of
// the file's own numbering, every node of a column counted. numbers holds the values that name
// nodes (no padding).
double firstNodeNumber(const NcfRec& r, const std::string& startIndex,
                       const std::vector<int>& numbers) {
    if (!Trim(startIndex).empty()) return Val(startIndex);
    if (numbers.empty()) return 0;
    const int64_t levels = int64_t{r.FV_layers} + 1;
    const int64_t numbered = int64_t{r.nNodes} * levels;
    const bool usesZero = std::find(numbers.begin(), numbers.end(), 0) != numbers.end();
    const int64_t largest = *std::max_element(numbers.begin(), numbers.end());
    // Columns numbered from 0 name only their first levels, whether or not the first column is
    // used.
    const bool columnStarts =
        levels > 1 &&
        std::all_of(numbers.begin(), numbers.end(), [levels](int n) { return n % levels == 0; });
    // A mesh whose last node is unused is counted from 1 too.
    return !usesZero && !columnStarts && largest <= numbered ? 1 : 0;
}

// How the rows of a corner table are read. A row of a UGRID face table is a polygon, its
// corners in order and the unused columns at its end padded; a table of four corners (SCHISM,
// D-Flow FM) holds triangles and quadrangles the same way. Any other table holds triangles:
// three corners, of which a six-node finite-element triangle gives its first three.
struct FaceRows {
    std::size_t used = 3; // the columns read
    bool hasFill = false;
    int fill = 0;
    // From the fourth column on a row may end early: the padding is the variable's _FillValue,
    // or any value below the first node number (-1, as some writers pad).
    bool padded() const { return used > 3; }
    bool mayPad(std::size_t column) const { return padded() && column >= 3; }
    // Padding whatever the first node number (which is not known before the padding is left
    // out of its guess).
    bool sure(int value) const { return (hasFill && value == fill) || value < 0; }
};

FaceRows faceRows(const NcfRec& r, const std::string& fill) {
    FaceRows rows;
    const bool polygons = r.faceNodes_vId > 0 || r.nSide == 4;
    rows.used = polygons ? static_cast<std::size_t>(r.nSide) : std::size_t{3};
    rows.hasFill = !Trim(fill).empty();
    if (rows.hasFill) rows.fill = static_cast<int>(Val(fill));
    return rows;
}

// The values of the table that name nodes: the table without its padding.
template <class ColumnOf>
std::vector<int> nodeNumbers(const std::vector<int>& buf, const FaceRows& rows, ColumnOf columnOf) {
    std::vector<int> out;
    out.reserve(buf.size());
    for (std::size_t k = 0; k < buf.size(); ++k)
        if (!(rows.mayPad(columnOf(k)) && rows.sure(buf[k]))) out.push_back(buf[k]);
    return out;
}

// The corners of one row in order, up to its padding: from the fourth column on, padding or a
// number below the first node number ends the row, and a corner that repeats an earlier one
// (a row padded with its own corners) adds nothing. value(i) is the row's i-th number and
// node(i) the node it names. False, with bad set to it, for a node outside 1 .. nNodes.
template <class Value, class Node>
bool faceCorners(const FaceRows& rows, double base, Long nNodes, Value value, Node node,
                 std::vector<Long>& face, Long& bad) {
    face.clear();
    for (std::size_t i = 0; i < rows.used; ++i) {
        const int v = value(i);
        if (rows.mayPad(i) && (rows.sure(v) || v < base)) break;
        const Long c = node(i);
        if (c < 1 || c > nNodes) {
            bad = c;
            return false;
        }
        if (i < 3 || std::find(face.begin(), face.end(), c) == face.end()) face.push_back(c);
    }
    return true;
}

// The triangles of one face whose corners are in order: a fan from its first corner, k
// corners giving k - 2 triangles (a quadrangle split along its diagonal from the first corner,
// the second half adding the fourth corner last).
void fanTriangles(const std::vector<Long>& face, Long element, std::vector<Long>& corners,
                  std::vector<Long>& from) {
    for (std::size_t i = 1; i + 1 < face.size(); ++i) {
        corners.insert(corners.end(), {face[0], face[i], face[i + 1]});
        from.push_back(element);
    }
}

// The whole table in one read: over OPeNDAP every read is a request of its own. The netCDF
// status; the dataset closed when the read failed.
int readCornerTable(Kelvad& kv, Long nNc, Long found, std::vector<int>& buf) {
    NcfRec& r = kv.ncf(nNc);
    const VariRec& v = r.vari(found);
    const Long total = MulL(r.nSide, r.nElements);
    if (total < 1) throw RuntimeError(err::Subscript);
    buf.assign(static_cast<std::size_t>(total), 0);
    int status = kv.ReopenSlot(nNc);
    if (status == NC_NOERR) {
        std::size_t start[2] = {0, 0}, cnt[2] = {1, 1};
        for (Long k = 1; k <= v.narray; ++k)
            cnt[k - 1] = static_cast<std::size_t>(r.dime(v.arrayDimId(k) + 1).size);
        status = GetVara(r.held, r.ncid, static_cast<int>(found - 1), start, cnt, buf.data());
    }
    if (status != NC_NOERR) kv.CloseSlot(nNc);
    return status;
}

// Where the table read whole holds corner c of element n, and the column of its k-th value:
// element by element, or corner by corner where the table's shape puts the corners first.
struct CornerIndex {
    bool cornersFirst = false;
    std::size_t nSide = 0, nElements = 0, size = 0;
    std::size_t at(Long n, std::size_t c) const {
        const std::size_t e = static_cast<std::size_t>(n - 1);
        const std::size_t k = cornersFirst ? c * nElements + e : e * nSide + c;
        if (k >= size) throw RuntimeError(err::Subscript);
        return k;
    }
    std::size_t column(std::size_t k) const { return cornersFirst ? k / nElements : k % nSide; }
};

// The triangles of a mesh, three corners each in a row, and the element each comes from.
struct MeshTriangles {
    std::vector<Long> corners, from;
};

// Every element's row of the table split into triangles. False, with the reason in error, for
// an element that names a node outside 1 .. nNodes.
bool splitElements(const NcfRec& r, const std::vector<int>& buf, const CornerIndex& index,
                   const FaceRows& rows, double base, MeshTriangles& mesh, std::string& error) {
    // With layers the file numbers every node of a column, and the division folds such a
    // number onto its horizontal node.
    const double perColumn = r.FV_layers + 1.0;
    auto node = [&](std::size_t k) { return AddL(CLng(Fix(Div(buf[k] - base, perColumn))), 1); };
    std::vector<Long> face;
    mesh.corners.reserve(3 * index.nElements);
    mesh.from.reserve(index.nElements);
    for (Long n = 1; n <= r.nElements; ++n) {
        Long bad = 0;
        if (!faceCorners(
                rows, base, r.nNodes, [&](std::size_t i) { return buf[index.at(n, i)]; },
                [&](std::size_t i) { return node(index.at(n, i)); }, face, bad)) {
            error = "Node number " + CStr(bad) + " of element " + CStr(n) + " is outside 1 to " +
                    CStr(r.nNodes);
            return false;
        }
        fanTriangles(face, n, mesh.corners, mesh.from);
    }
    return true;
}

// The triangles into the caller's arrays (1 To their count), and each one's element where
// asked for.
void handTriangles(const MeshTriangles& mesh, VArray<Long>& node1, VArray<Long>& node2,
                   VArray<Long>& node3, VArray<Long>* element) {
    const Long triangles = static_cast<Long>(mesh.from.size());
    VArray<Long> n1(1, triangles), n2(1, triangles), n3(1, triangles), src(1, triangles);
    for (Long t = 1; t <= triangles; ++t) {
        const std::size_t k = 3 * static_cast<std::size_t>(t - 1);
        n1(t) = mesh.corners[k];
        n2(t) = mesh.corners[k + 1];
        n3(t) = mesh.corners[k + 2];
        src(t) = mesh.from[static_cast<std::size_t>(t - 1)];
    }
    node1 = std::move(n1);
    node2 = std::move(n2);
    node3 = std::move(n3);
    if (element != nullptr) *element = std::move(src);
}

} // namespace

Long Kelvad::doFill_NodeMesh(Long nNc, VArray<Long>& node1, VArray<Long>& node2,
                             VArray<Long>& node3, VArray<Long>* element) {
    const std::string tag = "[doFill_NodeMesh] ";
    // A failed fill leaves no corner table, so that no caller goes on drawing the triangles of
    // the dataset it filled before.
    const auto fail = [&](const std::string& text) {
        ErrorMessage = text;
        node1.Erase();
        node2.Erase();
        node3.Erase();
        if (element != nullptr) element->Erase();
        return Long{-1};
    };
    try {
        NcfRec& r = ncf(nNc);
        // A triangle needs three corners.
        if (r.face_dId < 0 || r.nSide < 3) return fail(tag + "Node connection dimension not set: ");
        const Long found = NodeTableVar(r);
        if (found < 0) return fail(tag + "ncf(nNc).vari(n).narray > 2 ");
        if (found == 0) return fail(tag + "Node connection varable not found: ");
        const VariRec& v = r.vari(found);
        const CornerShape shape = cornerShape(r, v);
        if (!shape.fits) return fail(tag + shapeMismatch(r, v));

        std::vector<int> buf;
        const int status = readCornerTable(*this, nNc, found, buf);
        if (status != NC_NOERR) return fail(tag + "NetCDF Error: " + NcErrorText(status));

        const CornerIndex index{shape.cornersFirst, static_cast<std::size_t>(r.nSide),
                                static_cast<std::size_t>(r.nElements), buf.size()};
        const FaceRows rows = faceRows(r, GetAttVbyVarNumbyAttname(found, "_FillValue", nNc));
        const auto columnOf = [&](std::size_t k) { return index.column(k); };
        const std::string startIndex = GetAttVbyVarNumbyAttname(found, "start_index", nNc);
        const double base =
            rows.padded() ? firstNodeNumber(r, startIndex, nodeNumbers(buf, rows, columnOf))
                          : firstNodeNumber(r, startIndex, buf);

        MeshTriangles mesh;
        std::string outside;
        if (!splitElements(r, buf, index, rows, base, mesh, outside)) return fail(tag + outside);
        handTriangles(mesh, node1, node2, node3, element);
        return 1;
    } catch (const RuntimeError& e) {
        return fail(fillErrorText("doFill_NodeMesh", e));
    }
}

Long Kelvad::doFill_vCoord(Long nH, VArray<double>& outvCoord) {
    try {
        const NcfRec& r = ncf(nH);
        outvCoord.ReDim(1, r.kMax);
        for (Long k = 1; k <= r.kMax; ++k)
            outvCoord(k) = r.vCoordArr(k);
        return 1;
    } catch (const RuntimeError& e) {
        ErrorMessage = ErrorFrame("", e);
        return -1;
    }
}
