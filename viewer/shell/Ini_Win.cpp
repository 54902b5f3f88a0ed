/*
 * Stores and restores window geometry and the zoom extent as text keys of the settings file
 * through GetString and PutString. readKey treats an empty key as missing, so a lookup stops at
 * the first absent value. The map window's values go through the four globals, so GetWinPos fills
 * them and PutWinPos writes them back. The main window's record is converted between pixels and
 * twips here.
 */
#include "viewer/shell/Ini_Win.h"

#include "common/Strings.h"
#include "gui/Twips.h"
#include "runtime/Text.h"
#include "viewer/map/SharedState.h"
#include "viewer/map/gencord.h"
#include "viewer/shell/FormFaces.h"

#include <QWidget>

#include <algorithm>

float PicTop = 0, PicLeft = 0, PicWidth = 0, PicHeight = 0;

namespace {

constexpr const char* kPosition = "position";

// Bound for top and left in twips; GetMainWinPos accepts widths and heights up to 16 times it
// (480000).
constexpr double kMaxPos = 30000;

// The value of key, or false when it is empty.
bool readKey(const std::string& file, const char* key, double& value) {
    const std::string text = GetString(key, kPosition, file);
    if (text.empty()) return false;
    value = Val(text);
    return true;
}

} // namespace

Long GetWinPos(const std::string& file, Integer selector) {
    if (selector != 2) return 0;
    double v = 0;
    // Only top is checked at both ends; left has only an upper bound, and height and width are
    // taken unchecked.
    if (!readKey(file, "Pic top", v) || v < 0 || v > kMaxPos) return 0;
    PicTop = static_cast<float>(v);
    if (!readKey(file, "Pic left", v) || v > kMaxPos) return 0;
    PicLeft = static_cast<float>(v);
    if (!readKey(file, "Pic height", v)) return 0;
    PicHeight = static_cast<float>(v);
    if (!readKey(file, "Pic width", v)) return 0;
    PicWidth = static_cast<float>(v);
    return 1;
}

void PutWinPos(const std::string& file) {
    PutString("Pic top", kPosition, file, CStr(PicTop));
    PutString("Pic left", kPosition, file, CStr(PicLeft));
    PutString("Pic width", kPosition, file, CStr(PicWidth));
    PutString("Pic height", kPosition, file, CStr(PicHeight));
    PutMainWinPos(file);
}

void PutMainWinPos(const std::string& file) {
    double top = 0, left = 0, width = 0, height = 0;
    // loadedMainForm does not create the form, so a missing window writes the zero record.
    if (const MainFormFace* m = loadedMainForm(); m && m->Window) {
        top = twipsFromPixels(m->Window->y());
        left = twipsFromPixels(m->Window->x());
        width = twipsFromPixels(m->Window->width());
        height = twipsFromPixels(m->Window->height());
    }
    PutString("mai top", kPosition, file, CStr(static_cast<float>(top)));
    PutString("mai left", kPosition, file, CStr(static_cast<float>(left)));
    PutString("mai width", kPosition, file, CStr(static_cast<float>(width)));
    PutString("mai height", kPosition, file, CStr(static_cast<float>(height)));
}

std::optional<QRect> GetMainWinPos(const std::string& file) {
    double top = 0, left = 0, width = 0, height = 0;
    if (!readKey(file, "mai top", top) || !readKey(file, "mai left", left) ||
        !readKey(file, "mai width", width) || !readKey(file, "mai height", height))
        return std::nullopt;
    // Left may lie down to -30000, for a window placed left of the screen origin.
    if (top < 0 || top > kMaxPos || left > kMaxPos || left < -kMaxPos) return std::nullopt;
    // Written as !(x > 0) so that a value that compares false with everything is refused as well.
    if (!(width > 0) || !(height > 0) || width > kMaxPos * 16 || height > kMaxPos * 16)
        return std::nullopt;
    return QRect(wholePixelsFromTwips(left), wholePixelsFromTwips(top),
                 wholePixelsFromTwips(width), wholePixelsFromTwips(height));
}

void PutZoomExtent(const std::string& file) {
    if (!View.ZoomStack.IsAllocated()) return;
    // An index outside the stack takes the nearest record: index 7 on a stack 0..4 writes record
    // 4.
    const Long index = std::clamp(View.ZoomIndex, View.ZoomStack.LBound(), View.ZoomStack.UBound());
    const ViewRec& r = View.ZoomStack(index);
    PutString("top", "zoom", file, CStr(r.North));
    PutString("bottom", "zoom", file, CStr(r.South));
    PutString("left", "zoom", file, CStr(r.West));
    PutString("right", "zoom", file, CStr(r.East));
}
