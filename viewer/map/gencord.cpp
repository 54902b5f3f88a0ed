/*
 * Converts between view units and picture positions with one scale on both axes and the map
 * centred in the picture. Cartesian view units are degrees, taken as they are; Mercator view units
 * are radians, projected relative to the view's south-west corner. SetMapScale derives the
 * transform into the shared View from the extent and the picture size, and records a copy in gSet.
 * The forward conversions and pix_to_ll read View or a given ViewState; PictureLonEdges and
 * PictureLatEdges answer only while View still matches gSet. Also finds the longitude copies of a
 * box that meet the view, and keeps the view's extent, zoom stack, pans and section path.
 */
#include "viewer/map/gencord.h"

#include "common/MinMax.h"
#include "common/Ui.h"
#include "gui/Picture.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// Each coordinate handed to the Mercator conversions is refused beyond this magnitude, by radToXy
// and by lonToPicX and latToPicY alike.
constexpr double kMaxRadians = 32767;

Integer radToXy(double xlng, double ylat, double lng0, double lat0, double latc, double& x,
                double& y, bool quiet) {
    if (std::fabs(xlng) > kMaxRadians) {
        if (!quiet)
            ui().MsgBox("[rad_to_xy] out of range xlng= " + Str(xlng), kOkOnly, kProgramTitle);
        return -1;
    }
    if (std::fabs(ylat) > kMaxRadians) {
        if (!quiet)
            ui().MsgBox("[rad_to_xy] out of range ylat= " + Str(ylat), kOkOnly, kProgramTitle);
        return -1;
    }
    // Both axes are multiplied by the cosine of the centre latitude, so one picture scale serves
    // both. With lng0 = 0 and latc = 0, xlng = 0.5 gives x = 0.5.
    const double c = std::cos(latc);
    x = (xlng - lng0) * c;
    y = (MercatorY(ylat) - MercatorY(lat0)) * c;
    return 0;
}

// Map units (degrees, or Mercator units relative to the reference corner) to picture units.
float pictureX(const ViewState& t, double u) {
    return static_cast<float>((u - t.MapX0) * t.MapScale + t.MapXOff);
}
float pictureY(const ViewState& t, double v) {
    // Map v grows upward, so the picture y is measured down from MapPicHeight: a height of 400 and
    // py = 8 give y = 392.
    const double py = (v - t.MapY0) * t.MapScale + t.MapYOff;
    return static_cast<float>(t.MapPicHeight - py);
}

Long toPicture(const ViewState& t, float lon, float lat, float& x, float& y, bool quiet) {
    double u = lon;
    double v = lat;
    if (t.Projection == 1) {
        // When not quiet, a refusal brings two messages, the one from radToXy and this one.
        if (radToXy(lon, lat, t.MapLng0, t.MapLat0, t.MapLatC, u, v, quiet) == -1) {
            if (!quiet) ui().MsgBox("[rad_to_xy] rad_to_xy returned -1", kOkOnly, kProgramTitle);
            return -1;
        }
    }
    x = pictureX(t, u);
    y = pictureY(t, v);
    return 0;
}

} // namespace

double MercatorY(double lat) {
    // MercatorY(0) = log(tan(kQuarterTurn)), about 0. The clamp keeps tan positive and finite; a
    // non-positive t gives 0.
    lat = std::clamp(lat, -kMercatorLatLimit, kMercatorLatLimit);
    const double t = std::tan(lat / 2 + kQuarterTurn);
    return t > 0 ? std::log(t) : 0;
}

Integer rad_to_xy(double xlng, double ylat, double lng0, double lat0, double latc, double& x,
                  double& y) {
    return radToXy(xlng, ylat, lng0, lat0, latc, x, y, false);
}

Long xy_to_rad(double x, double y, double lng0, double lat0, double latc, double& lng,
               double& lat) {
    // When c is not zero this inverts radToXy. With y = 0 and lat0 = 0, atan(exp(0)) minus the
    // quarter turn gives lat = 0.
    const double c = std::cos(latc);
    // A view centred on a pole has no east-west scale; keep the reference corner.
    if (c == 0) {
        lng = lng0;
        lat = lat0;
        return 0;
    }
    lng = x / c + lng0;
    lat = 2 * (std::atan(std::exp(y / c + MercatorY(lat0))) - kQuarterTurn);
    return 0;
}

namespace {

// The view, the projection and the picture width that the transform was last set for, and the
// transform itself: the picture's longitudes are known only while that transform is in force.
struct TransformSet {
    // set stays false until SetMapScale succeeds, and again after a shared-state reset.
    bool set = false;
    ViewRec view;
    Long projection = 0;
    Long width = 0, height = 0;
    double x0 = 0, xOff = 0, y0 = 0, yOff = 0, scale = 0, lng0 = 0, lat0 = 0, latC = 0;
};
TransformSet gSet;
// A fresh start has set no transform.
[[maybe_unused]] const bool kResetRegistered = RegisterSharedStateReset([] { gSet = {}; });

} // namespace

Long SetMapScale(Long width, Long height) {
    // A view less than 1e-10 tall has no extent. Only a picture with neither side positive is
    // refused here.
    if (View.ViewExtent.North - View.ViewExtent.South < 1e-10) return -1;
    if (width <= 0 && height <= 0) return -1;
    View.MapPicHeight = static_cast<float>(height);
    double right = 0;
    double top = 0;
    // Mercator: the origin is the view's south-west corner and latc its middle latitude. right and
    // top receive the projected north-east corner.
    if (View.Projection == 1) {
        View.MapLng0 = View.ViewExtent.West;
        View.MapLatC = (View.ViewExtent.South + View.ViewExtent.North) / 2;
        if (rad_to_xy(View.ViewExtent.East, View.ViewExtent.North, View.MapLng0,
                      View.ViewExtent.South, View.MapLatC, right, top) == -1)
            return -1;
        View.MapX0 = 0;
        View.MapY0 = 0;
    } else {
        View.MapX0 = View.ViewExtent.West;
        View.MapY0 = View.ViewExtent.South;
        right = View.ViewExtent.East;
        top = View.ViewExtent.North;
    }
    View.MapLat0 = View.ViewExtent.South;
    const double dx = right - View.MapX0;
    const double dy = top - View.MapY0;
    // A 2 % margin gives each axis's scale; the smaller one wins and the map is then centred. With
    // width 500, height 400, dx 10 and dy 5, sx = 48 and sy = 76.8, so the scale is 48, xOff =
    // (500 - 480) / 2 = 10 and yOff = (400 - 240) / 2 = 80.
    View.MapXOff = 0.02 * width;
    View.MapYOff = 0.02 * height;
    if (dx < 1e-9 || dy < 1e-9) return -1;
    const double sx = (width - 2 * View.MapXOff) / dx;
    const double sy = (height - 2 * View.MapYOff) / dy;
    View.MapScale = MinD(sx, sy);
    View.MapXOff = (width - View.MapScale * dx) / 2;
    View.MapYOff = (height - View.MapScale * dy) / 2;
    // Everything that transformInForce compares is recorded, together with the width, which View
    // does not hold.
    gSet = {true,         View.ViewExtent, View.Projection, width,        height,
            View.MapX0,   View.MapXOff,    View.MapY0,      View.MapYOff, View.MapScale,
            View.MapLng0, View.MapLat0,    View.MapLatC};
    return 0;
}

namespace {

// Whether the transform in force is the one last set for the current view.
bool transformInForce() {
    // MapPicHeight is compared with the recorded height, and MapScale must be positive. The width
    // has no counterpart in View.
    return gSet.set && gSet.view == View.ViewExtent && gSet.projection == View.Projection &&
           gSet.x0 == View.MapX0 && gSet.xOff == View.MapXOff && gSet.y0 == View.MapY0 &&
           gSet.yOff == View.MapYOff && gSet.scale == View.MapScale && gSet.lng0 == View.MapLng0 &&
           gSet.lat0 == View.MapLat0 && gSet.latC == View.MapLatC &&
           gSet.height == View.MapPicHeight && View.MapScale > 0;
}

} // namespace

bool PictureLonEdges(double& west, double& east) {
    if (!transformInForce()) return false;
    double lat = 0;
    // Both edges are read on the top row, at x = 0 and at the recorded width.
    pix_to_ll(0, 0, west, lat);
    pix_to_ll(static_cast<float>(gSet.width), 0, east, lat);
    return west <= east;
}

bool PictureLatEdges(double& south, double& north) {
    if (!transformInForce()) return false;
    double lon = 0;
    // The bottom edge is at the recorded height and the top edge at 0.
    pix_to_ll(0, static_cast<float>(gSet.height), lon, south);
    pix_to_ll(0, 0, lon, north);
    return south <= north;
}

Long SetPictureScale(Picture& pic, Long& width, Long& height) {
    width = CLng(pic.ScaleWidth());
    height = CLng(pic.ScaleHeight());
    if (SetMapScale(width, height) == 0) return 0;
    // The message is placed at a quarter of the width and half the height.
    pic.setCurrentX(static_cast<float>(width) / 4);
    pic.setCurrentY(static_cast<float>(height) / 2);
    pic.Print("(no geographical extent)");
    return -1;
}

Integer InitMapScale(Picture& pic) {
    // The picture's height holds even when the view has no extent.
    View.MapPicHeight = static_cast<float>(CLng(pic.ScaleHeight()));
    Long w = 0, h = 0;
    // This gives 1 or -1, where SetPictureScale gives 0 or -1.
    return SetPictureScale(pic, w, h) == 0 ? 1 : -1;
}

Long ll2_to_xy2(float lon, float lat, float& x, float& y) {
    return toPicture(View, lon, lat, x, y, false);
}

Long ll2_to_xy2Quiet(float lon, float lat, float& x, float& y) {
    return toPicture(View, lon, lat, x, y, true);
}

Long ll2_to_xy2Quiet(const ViewState& t, float lon, float lat, float& x, float& y) {
    return toPicture(t, lon, lat, x, y, true);
}

Long lonToPicX(float lon, float& x) {
    return lonToPicX(View, lon, x);
}

Long lonToPicX(const ViewState& t, float lon, float& x) {
    // The x half of toPicture, with the same refusal beyond kMaxRadians.
    double u = lon;
    if (t.Projection == 1) {
        if (std::fabs(u) > kMaxRadians) return -1;
        u = (u - t.MapLng0) * std::cos(t.MapLatC);
    }
    x = pictureX(t, u);
    return 0;
}

Long latToPicY(float lat, float& y) {
    return latToPicY(View, lat, y);
}

Long latToPicY(const ViewState& t, float lat, float& y) {
    double v = lat;
    if (t.Projection == 1) {
        if (std::fabs(v) > kMaxRadians) return -1;
        v = (MercatorY(v) - MercatorY(t.MapLat0)) * std::cos(t.MapLatC);
    }
    y = pictureY(t, v);
    return 0;
}

Long pix_to_ll(float px, float py, double& lon, double& lat) {
    return pix_to_ll(View, px, py, lon, lat);
}

Long pix_to_ll(const ViewState& t, float px, float py, double& lon, double& lat) {
    // Undoes pictureY: yUp is the distance from the picture's bottom.
    const double yUp = static_cast<double>(t.MapPicHeight) - py;
    // A picture of zero width has no scale: every position is the view's origin.
    const double u = t.MapScale != 0 ? (px - t.MapXOff) / t.MapScale + t.MapX0 : t.MapX0;
    const double v = t.MapScale != 0 ? (yUp - t.MapYOff) / t.MapScale + t.MapY0 : t.MapY0;
    if (t.Projection == 1) {
        xy_to_rad(u, v, t.MapLng0, t.MapLat0, t.MapLatC, lon, lat);
    } else {
        lon = u;
        lat = v;
    }
    return 0;
}

ViewRec PictureExtent(const ViewState& t, double width, double height) {
    ViewRec r = t.ViewExtent;
    // With no positive scale, width or height (NaN included), t's view is returned as it is.
    if (!(t.MapScale > 0) || !(width > 0) || !(height > 0)) return r;
    double west = 0, east = 0, south = 0, north = 0;
    // The bottom-left and top-right corners are converted. min and max keep the result from ever
    // being smaller than t's view.
    pix_to_ll(t, 0, static_cast<float>(height), west, south);
    pix_to_ll(t, static_cast<float>(width), 0, east, north);
    r.West = std::min(r.West, west);
    r.East = std::max(r.East, east);
    r.South = std::min(r.South, south);
    r.North = std::max(r.North, north);
    return r;
}

Long BoxInView(const ViewRec& view, const ViewRec& box, double unitFactor, float& lonShift) {
    lonShift = 0;
    // Latitudes that miss give -1 with lonShift 0.
    if (box.South > view.North || box.North < view.South) return -1;
    double shift = 0;
    // A box that misses in longitude is tried one turn east, then one turn west. With p = 360, box
    // 190 .. 200 and view -180 .. 180, +p misses and -p gives -170 .. -160, so the shift is -360.
    if (!(box.West <= view.East && box.East >= view.West)) {
        const double p = unitFactor * kFullTurn;
        if (box.West + p <= view.East && box.East + p >= view.West) {
            shift = p;
        } else if (box.West - p > view.East || box.East - p < view.West) {
            return -1;
        } else {
            shift = -p;
        }
    }
    lonShift = static_cast<float>(shift);
    // The inside test uses the shift rounded to a Single, as it will be applied.
    const double s = lonShift;
    if (view.South <= box.South && box.North <= view.North && view.West <= box.West + s &&
        box.East + s <= view.East)
        return 1;
    return 0;
}

std::vector<float> LonShiftsInView(const ViewRec& view, const ViewRec& box, double period) {
    std::vector<LonCopy> copies;
    LonCopiesInView(view, box, period, copies);
    std::vector<float> out;
    out.reserve(copies.size());
    for (const LonCopy& c : copies)
        out.push_back(c.shift);
    return out;
}

void LonCopiesInView(const ViewRec& view, const ViewRec& box, double period,
                     std::vector<LonCopy>& out) {
    out.clear();
    if (box.South > view.North || box.North < view.South) return;
    // latCut is set on every copy when the box reaches past the view's south or north.
    const bool latCut = box.South < view.South || box.North > view.North;
    auto add = [&](float shift) {
        // The test again with the shift as it is applied, a Single.
        if (!(box.West + shift <= view.East && box.East + shift >= view.West)) return;
        out.push_back(
            LonCopy{shift, box.West + shift<view.West, box.East + shift> view.East, latCut});
    };
    // A period that is zero, negative or NaN tries only the unshifted box.
    if (!(period > 0)) {
        add(0);
        return;
    }
    // The copies k with box.West + k p <= view.East and box.East + k p >= view.West.
    const double first = std::ceil((view.West - box.East) / period);
    const double last = std::floor((view.East - box.West) / period);
    if (!(first <= last)) return;
    const double bound = static_cast<double>(kMaxLonCopies);
    // k is held within plus or minus kMaxLonCopies.
    for (double k = std::max(first, -bound); k <= std::min(last, bound); ++k)
        add(static_cast<float>(k * period));
}

void SetMapView(const ViewRec& extent) {
    View.ViewExtent = extent;
}

void StartMapView(const ViewRec& extent, const ViewRec& home) {
    View.ViewExtent = extent;
    View.ZoomIndex = 0;
    // The stack is cut back to record 0 alone.
    View.ZoomStack.ReDim(0, 0);
    View.ZoomStack(0) = home;
}

void ZoomTo(const ViewRec& extent) {
    View.ViewExtent = extent;
    PushZoom();
}

void SetProjection(Long projection) {
    View.Projection = projection;
    // Any projection other than 0 gets the period in radians.
    View.LonPeriod = projection == 0 ? 360.0f : 6.283185f;
}

void SetMouseMode(Long mode) {
    View.MouseState = mode;
}

void StartSectionPath() {
    View.MouseState = kMouseSectionPath;
    View.SectionPathCount = 0;
}

void AddSectionPathVertex(float lon, float lat) {
    View.SectionPathCount = AddL(View.SectionPathCount, 1);
    // ReDimPreserve keeps the earlier vertices.
    View.SectionPath.ReDimPreserve(1, View.SectionPathCount);
    View.SectionPath(View.SectionPathCount) = PathVertex{lon, lat};
}

void PushZoom() {
    // A negative index, left by zooming out past record 0, starts again at record 0. Records above
    // the new index are dropped.
    View.ZoomIndex = MaxL(AddL(View.ZoomIndex, 1), 0);
    View.ZoomStack.ReDimPreserve(0, View.ZoomIndex);
    View.ZoomStack(View.ZoomIndex) = View.ViewExtent;
}

ViewRec PanByArrowKey(Long keyCode) {
    // The size is taken before the move, so both edges shift by the same amount: with west 0 and
    // east 30, code 37 gives -10 .. 20.
    const float w = static_cast<float>(View.ViewExtent.East - View.ViewExtent.West);
    const float h = static_cast<float>(View.ViewExtent.North - View.ViewExtent.South);
    switch (keyCode) {
    case 37:
        View.ViewExtent.West -= w / 3;
        View.ViewExtent.East -= w / 3;
        break;
    case 39:
        View.ViewExtent.West += w / 3;
        View.ViewExtent.East += w / 3;
        break;
    case 38:
        View.ViewExtent.North += h / 3;
        View.ViewExtent.South += h / 3;
        break;
    case 40:
        View.ViewExtent.North -= h / 3;
        View.ViewExtent.South -= h / 3;
        break;
    default:
        break;
    }
    // The panned view replaces the record in force. No record changes while the index is negative.
    if (View.ZoomIndex >= 0) View.ZoomStack(View.ZoomIndex) = View.ViewExtent;
    return View.ViewExtent;
}

ViewRec ZoomOut() {
    // Above 0 the stack shrinks to the new index, and that record is returned. At 0 the home
    // record is returned.
    View.ZoomIndex = SubL(View.ZoomIndex, 1);
    if (View.ZoomIndex > 0) {
        View.ZoomStack.ReDimPreserve(0, View.ZoomIndex);
        return View.ZoomStack(View.ZoomIndex);
    }
    if (View.ZoomIndex == 0) return View.ZoomStack(0);
    // Past record 0 the index keeps falling, and record 0 itself is widened in place, so each
    // further call widens it again.
    ViewRec& r = View.ZoomStack(0);
    const float w = static_cast<float>(r.East - r.West);
    const float h = static_cast<float>(r.North - r.South);
    // 10 % of the size is added on each side: west 0 and east 10 become -1 .. 11.
    r.North = r.North + 0.1 * h;
    r.South = r.South - 0.1 * h;
    r.West = r.West - 0.1 * w;
    r.East = r.East + 0.1 * w;
    if (View.Projection == 1) {
        r.North = MinS(static_cast<float>(r.North), 1.39f);
        r.South = MaxS(static_cast<float>(r.South), -1.22f);
        // Half a turn each way from Greenwich, but never less than the dataset: a grid kept
        // from 0 to 360 degrees must still show whole.
        const float westLimit = MinS(-3.14f, static_cast<float>(Data.DataExtent.West));
        const float eastLimit = MaxS(3.14f, static_cast<float>(Data.DataExtent.East));
        r.West = MaxS(static_cast<float>(r.West), westLimit);
        r.East = MinS(static_cast<float>(r.East), eastLimit);
    }
    return r;
}
