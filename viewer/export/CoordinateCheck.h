#pragma once
// Every append (a new variable or further time steps, onto any file, the program's own saves
// included) first holds the coordinates the file shares with the source against the source's:
// each numeric variable the two hold by one name over the same dimensions, all of them dimensions
// the picks lie over, none of them the records or the time axis (whose values the times rules
// match). That is each dimension's own variable, the positions of a boundary-fitted grid, and
// the variables the picks' coordinates attributes name. Each is read at the places the append
// takes of its dimensions: the row typed, the whole dimension, or the cut the file records.
// A file another tool reordered (latitudes reversed, longitudes rolled) or cut elsewhere than
// its record or the typed row says is refused so, whether or not it records its cuts.
#include <string>

class IKelvad;
class NcSource;
struct SubsetDescription;
struct TargetHeader;

// The refusal's text where a shared coordinate of the file (open as file, its header h) differs
// from the source's at the places sd takes; empty where every one holds. Two values match where
// a reader sees the same number (unpacked, within half a packing step and the rounding of the
// unpacking, in the file's type where neither side is packed), or where both sides count the
// place as missing. The file's coordinates are read whole: straight from the bytes of a classic
// file, through file's netCDF-C handle otherwise. The source's are read through the dataset nc
// has open (its own attributes from the source's file only where packing or a difference needs
// them). Throws ReadFailure or NcFailure.
std::string CoordinateRefusal(IKelvad& nc, const SubsetDescription& sd, const TargetHeader& h,
                              const NcSource& file);
