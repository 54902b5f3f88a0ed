#pragma once
// The map window's geometry and zoom in the settings file: section "position" (its top, left,
// width and height in twips) and section "zoom" (the zoom record in force).
#include "runtime/Types.h"

#include <QRect>

#include <optional>
#include <string>

// The map window's geometry in twips, as last read or about to be written.
extern float PicTop, PicLeft, PicWidth, PicHeight;

// Reads "Pic top", "Pic left", "Pic height", "Pic width" of section "position" into the four
// values above, stopping at the first that is empty or refused (top outside 0..30000, left
// above 30000). 1 when all four were taken, else 0. selector 2 is the map window, the only
// window it serves; other selectors give 0.
Long GetWinPos(const std::string& file, Integer selector);
// Writes the four values as "Pic top", "Pic left", "Pic width", "Pic height", then the main
// window's record (PutMainWinPos).
void PutWinPos(const std::string& file);
// Writes the place of the main window (frame top-left, inside size, in twips) as "mai top",
// "mai left", "mai width", "mai height"; zeros, which are no place, while none is loaded.
void PutMainWinPos(const std::string& file);
// The main window's place stored by the "mai" keys (frame top-left, inside size, in pixels):
// none unless all four hold numbers, top and left within the range the map window's keys take
// and a width and height above 0 (older settings hold a record of zeros, which is no place).
std::optional<QRect> GetMainWinPos(const std::string& file);
// Writes the zoom record in force (record ZoomIndex, or 0 when ZoomIndex <= 0) to section
// "zoom": "top" north, "bottom" south, "left" west, "right" east. Nothing when there is no
// zoom record (no dataset loaded).
void PutZoomExtent(const std::string& file);
