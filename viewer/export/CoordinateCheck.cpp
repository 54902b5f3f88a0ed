#include "viewer/export/CoordinateCheck.h"

#include "common/ClassicHeader.h"
#include "common/NetCDF.h"
#include "common/Strings.h"
#include "common/WideLoops.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/Convert.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/export/AppendTarget.h"
#include "viewer/export/NamedVariables.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/StepTimes.h"
#include "viewer/export/SubsetDescription.h"
#include "viewer/export/SubsetWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kCrLf = "\r\n";

// A coordinate that the file and the source both hold: the file's variable, the source's (from
// 1), the source's places the append takes of each of its dimensions (WindowOf), and how many
// values they are (the file's whole variable).
struct SharedCoordinate {
    int target = -1;
    Long source = 0;
    VArray<Long> start, count, stride;
    std::size_t values = 1;
};

// The coordinates to hold against the source (the file's header h): each dimension's own
// variable, the positions of the grid that the picks' coordinates attributes name, and the
// library's longitude and latitude, where the file holds them too.
std::vector<SharedCoordinate> sharedCoordinates(IKelvad& nc, const SubsetDescription& sd,
                                                const TargetHeader& h) {
    std::vector<std::string> names;
    for (Long d = 1; d <= sd.rank(); ++d)
        names.push_back(h.dims[static_cast<std::size_t>(sd.dimIds(d))].name);
    for (const PickItem& p : sd.picks)
        for (const std::string& w : AttributeWords(
                 nc.GetAttVbyVarNumbyAttname(p.varNumber, "coordinates", p.datasetIndex)))
            names.push_back(w);
    for (const Long v : {nc.lonvId(1), nc.latvId(1)})
        if (v >= 1) names.push_back(nc.variName(v, 1));
    std::vector<SharedCoordinate> out;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        if (!seen.insert(name).second) continue;
        SharedCoordinate c;
        c.target = h.varNamed(name);
        c.source = nc.variNum(name, 1);
        if (c.target < 0 || c.source < 1) continue;
        const TargetVar& t = h.vars[static_cast<std::size_t>(c.target)];
        if (t.dims.empty() || nc.variNarray(c.source, 1) != Long(t.dims.size()) ||
            !NcNumericType(t.type) || !NcNumericType(nc.variType(c.source, 1)))
            continue;
        WindowOf(nc, sd, c.source, 1, c.start, c.count, c.stride);
        bool taken = true;
        for (std::size_t k = 0; k < t.dims.size() && taken; ++k) {
            const int g = t.dims[k];
            const TargetDim& dim = h.dims[static_cast<std::size_t>(g)];
            taken = nc.variArrayDimID(c.source, Long(k + 1), 1) == g && g != h.recordDim &&
                    g != nc.TimedId(1) && sd.liesOver(g) && c.count(Long(k + 1)) == dim.length;
            c.values *= static_cast<std::size_t>(dim.length);
        }
        if (taken) out.push_back(std::move(c));
    }
    return out;
}

// Whether variable var of ncid holds unsigned bytes or shorts (_Unsigned "true"), which the
// dataset library reads as the unsigned values of their bits.
bool unsignedInts(int ncid, int var, nc_type type) {
    return (type == NC_BYTE || type == NC_SHORT) &&
           UCase(Trim(TextAttribute(ncid, var, "_Unsigned"))) == "TRUE";
}

// How the two sides hold one coordinate: the file's type and each side's packing.
struct Holding {
    nc_type type = NC_NAT;
    Packing file, source;
    bool packed() const { return file.packed || source.packed; }
};

// The first place from k on (before n) where the source's stored value (from) and the file's
// (held) are not the same number by same's test; n where there is none. Every value of every
// coordinate passes through here, so runs of values are first taken whole: as bytes where equal
// bits tell the same number (bitsTell), else by runClose, same's test less its exceptions over a
// whole run, without exits. Only a run that fails both is taken value by value.
template <class RunClose, class Same>
std::size_t firstOther(const double* from, const double* held, std::size_t k, std::size_t n,
                       bool bitsTell, RunClose runClose, Same same) {
    constexpr std::size_t kRun = 512;
    while (k < n) {
        const std::size_t end = std::min(n, k + kRun);
        if ((bitsTell && std::memcmp(from + k, held + k, (end - k) * sizeof(double)) == 0) ||
            runClose(from + k, held + k, end - k)) {
            k = end;
            continue;
        }
        while (k < end && same(from[k], held[k]))
            ++k;
        if (k < end) return k;
    }
    return n;
}

// Whether close holds for each of the m values of s and f, taken in a loop without exits, which
// the compiler turns into vector instructions. Counted in doubles: the form of the loop that is
// vectorized.
template <class Close> bool allClose(const double* s, const double* f, std::size_t m, Close close) {
    double apart = 0;
    for (std::size_t i = 0; i < m; ++i)
        apart += close(s[i], f[i]) ? 0.0 : 1.0;
    return apart == 0;
}

// Two doubles, worked on at once, and a mask of them (all bits set where a test holds).
using DoublePair = double __attribute__((vector_size(16)));
using PairMask = long long __attribute__((vector_size(16)));

// Whether each of the m values of s (the source's, unpacked where SourcePacked) lies within
// within of f's (the file's, unpacked), both unpacked in double precision as Packing::unpackedIn
// unpacks them; false where either is NaN. Packed coordinates are the slowest to hold against
// each other, so this loop is written on pairs of doubles: one instruction takes two values, and
// the test of each pair is gathered into a mask rather than a count kept in order. Built wide too.
template <bool SourcePacked>
WIDE_LOOP bool allWithin(const double* s, const double* f, std::size_t m, const Packing& source,
                         const Packing& file, double within) {
    const DoublePair sourceScale = {source.scale, source.scale},
                     sourceOffset = {source.offset, source.offset},
                     fileScale = {file.scale, file.scale}, fileOffset = {file.offset, file.offset},
                     limit = {within, within};
    constexpr long long kMagnitude = std::numeric_limits<long long>::max();
    const PairMask magnitude = {kMagnitude, kMagnitude};
    PairMask inside = ~PairMask{};
    std::size_t i = 0;
#pragma GCC unroll 8
    for (; i + 2 <= m; i += 2) {
        DoublePair a, b;
        std::memcpy(&a, s + i, sizeof a);
        std::memcpy(&b, f + i, sizeof b);
        if constexpr (SourcePacked) a = a * sourceScale + sourceOffset;
        const DoublePair apart = a - (b * fileScale + fileOffset);
        inside &= std::bit_cast<DoublePair>(std::bit_cast<PairMask>(apart) & magnitude) <= limit;
    }
    bool all = (inside[0] & inside[1]) != 0;
    for (; i < m && all; ++i) {
        const double a = SourcePacked ? source.unpackedIn<false>(s[i]) : s[i];
        all = std::fabs(a - file.unpackedIn<false>(f[i])) <= within;
    }
    return all;
}

// The first place from k on (before n) where the source's stored value (from) and the file's
// (held) are not the same number as a reader sees them: unpacked within half a packing step (and
// the rounding of the unpacking) where either side is packed, else the source's as the file's
// type stores it; two NaNs are the same.
// n where there is none. Equal bits tell the same number where neither side is packed (the
// file's values being its type's) or both are packed alike.
std::size_t nextDifference(const double* from, const double* held, std::size_t k, std::size_t n,
                           const Holding& how) {
    const bool bitsTell = !how.packed() || how.file == how.source;
    const auto scan = [&](auto runClose, auto same) {
        return firstOther(from, held, k, n, bitsTell, runClose, same);
    };
    // close over whole runs, in the loop the compiler vectorizes.
    const auto runOf = [](auto close) {
        return [close](const double* s, const double* f, std::size_t m) {
            return allClose(s, f, m, close);
        };
    };
    // Value by value, two NaNs are the same too.
    const auto scanBy = [&](auto close) {
        return scan(runOf(close), [&](double s, double f) {
            return close(s, f) || (std::isnan(s) && std::isnan(f));
        });
    };
    if (how.packed()) {
        const double within = std::max(how.file.halfStep(), how.source.halfStep());
        const Packing file = how.file, source = how.source;
        // Value by value, the unpacking's own rounding is allowed for beside half a step: a value
        // that lies half a step from two stored ones is packed into either, and the reader's
        // multiply and add may then take it a rounding past the half step. A rounding of single
        // precision where either side unpacks in it; two NaNs unpack to NaNs, and are the same.
        const double rounding = file.single || (source.packed && source.single) ? 0x1p-22 : 0x1p-50;
        const auto same = [=](double s, double f) {
            const double a = source.unpacked(s), b = file.unpacked(f);
            return std::fabs(a - b) <= within + rounding * std::max(std::fabs(a), std::fabs(b)) ||
                   (std::isnan(a) && std::isnan(b));
        };
        // Over whole runs, within half a step alone (which implies same's test), each side's
        // precision taken as a constant of the loop, a source that is not packed read as it is
        // stored (its packing unpacks it unchanged).
        const auto in = [&](auto fileSingle, auto sourceSingle) {
            const auto close = [=](double s, double f) {
                return std::fabs(source.unpackedIn<decltype(sourceSingle)::value>(s) -
                                 file.unpackedIn<decltype(fileSingle)::value>(f)) <= within;
            };
            return scan(runOf(close), same);
        };
        // Both sides in double precision, the common case of packed coordinates (their
        // attributes typed as the doubles they pack), by pairs.
        const auto inDoubles = [&](auto sourcePacked) {
            constexpr bool kSourcePacked = decltype(sourcePacked)::value;
            return scan(
                [&](const double* s, const double* f, std::size_t m) {
                    return allWithin<kSourcePacked>(s, f, m, source, file, within);
                },
                same);
        };
        if (!file.single && !source.packed) return inDoubles(std::false_type{});
        if (!file.single && !source.single) return inDoubles(std::true_type{});
        const auto withFile = [&](auto fileSingle) {
            return source.packed && source.single ? in(fileSingle, std::true_type{})
                                                  : in(fileSingle, std::false_type{});
        };
        return file.single ? withFile(std::true_type{}) : withFile(std::false_type{});
    }
    // The type given as a constant in each loop: StoredAs's choice is made once, here.
    const auto as = [&](auto type) {
        return scanBy([](double s, double f) { return StoredAs(decltype(type)::value, s) == f; });
    };
    switch (how.type) {
    case NC_DOUBLE:
        return as(std::integral_constant<nc_type, NC_DOUBLE>{});
    case NC_FLOAT:
        return as(std::integral_constant<nc_type, NC_FLOAT>{});
    default:
        return as(std::integral_constant<nc_type, NC_INT>{});
    }
}

// A value as one side's message gives it: its number, or "missing" where that side counts it
// missing.
struct Shown {
    double value = 0;
    bool missing = false;
    std::string text() const { return missing ? std::string(" missing") : TimeValueText(value); }
};

// The refusal of coordinate c, whose file value at its k-th place (from 0, in the file's order)
// differs from the source's: the place by its index in each dimension, in the source (in the row
// typed of a dimension the file records no cut of, else as the file records its cut, whose
// record is given) and in the file.
std::string refusal(const TargetHeader& h, const SharedCoordinate& c, std::size_t k,
                    const Shown& want, const Shown& have) {
    const TargetVar& t = h.vars[static_cast<std::size_t>(c.target)];
    const std::size_t rank = t.dims.size();
    std::vector<Long> place(rank);
    for (std::size_t r = rank; r-- > 0;) {
        const std::size_t count = static_cast<std::size_t>(c.count(Long(r + 1)));
        place[r] = static_cast<Long>(k % count);
        k /= count;
    }
    std::string unrecorded, recorded, inSource, inFile, records;
    Long nUnrecorded = 0, nRecorded = 0;
    for (std::size_t r = 0; r < rank; ++r) {
        const Long d = Long(r + 1);
        const TargetDim& dim = h.dims[static_cast<std::size_t>(t.dims[r])];
        const std::string sep = r == 0 ? "" : ", ";
        const Long at = c.start(d) + place[r] * c.stride(d);
        if (dim.recorded.present) {
            recorded += (nRecorded++ == 0 ? "" : ", ") + dim.name;
            inSource += sep + "place" + Str(at) + " of the source's " + dim.name;
            const Recorded& cut = dim.recorded;
            records += std::string(kCrLf) + "cut of " + dim.name +
                       " recorded in the file (length in the source, first place, count, "
                       "step):" +
                       Str(cut.length) + Str(cut.start) + Str(cut.count) + Str(cut.step);
        } else {
            unrecorded += (nUnrecorded++ == 0 ? "" : ", ") + dim.name;
            inSource += sep + "place" + Str(at) + " of the row of " + dim.name;
        }
        inFile += sep + "place" + Str(place[r] + 1) + (rank > 1 ? " of " + dim.name : "");
    }
    const auto plural = [](Long n) { return std::string(n > 1 ? "s" : ""); };
    // Where the places came from: the rows typed of the dimensions the file records no cut of,
    // and the cuts it records of the others.
    std::string head = nUnrecorded == 0 ? "The target file's " + t.name
                                        : "The target file records no cut of its dimension" +
                                              plural(nUnrecorded) + " " + unrecorded +
                                              ", and its " + t.name;
    head += " differs from the source's at the places of ";
    if (nUnrecorded > 0) head += "the row" + plural(nUnrecorded) + " of " + unrecorded;
    if (nUnrecorded > 0 && nRecorded > 0) head += " and of ";
    if (nRecorded > 0) head += "the cut" + plural(nRecorded) + " the file records of " + recorded;
    return "[AppendNc] " + head + ":" + kCrLf + kCrLf + inSource + ": " + t.name + " =" +
           want.text() + " in the source" + kCrLf + inFile + " of the target file: " + t.name +
           " =" + have.text() + records + kCrLf + kCrLf + "Nothing was appended.";
}

} // namespace

std::string CoordinateRefusal(IKelvad& nc, const SubsetDescription& sd, const TargetHeader& h,
                              const NcSource& file) {
    const int fileId = file.id();
    const std::vector<SharedCoordinate> shared = sharedCoordinates(nc, sd, h);
    // The source's file, opened only for the attributes of a packed coordinate or of one whose
    // values differ.
    std::unique_ptr<NcSource> main;
    const auto mainId = [&] {
        if (!main) main = std::make_unique<NcSource>(nc.FName(1));
        return main->id();
    };
    // One buffer for each side, as large as the largest coordinate: every value is read into
    // them before any is looked at.
    std::size_t most = 0;
    for (const SharedCoordinate& c : shared)
        most = std::max(most, c.values);
    if (most == 0) return {};
    VArray<double> source, held;
    source.ReDimForOverwrite(1, static_cast<Long>(most));
    held.ReDimForOverwrite(1, static_cast<Long>(most));
    // A classic file's coordinates straight from its bytes, at a fraction of netCDF-C's cost per
    // value: on a large grid they are most of what the check reads.
    const ClassicFixedValues raw(file.path());
    for (const SharedCoordinate& c : shared) {
        const TargetVar& t = h.vars[static_cast<std::size_t>(c.target)];
        const std::size_t n = c.values;
        if (n == 0) continue;
        double* have = held.data();
        if (!raw.read(c.target, t.type, n, have))
            NcCheck(nc_get_var_double(fileId, c.target, have), "nc_get_var_double " + t.name);
        // Unsigned bytes and shorts as the unsigned values of their bits, as the dataset library
        // reads the source's.
        if (unsignedInts(fileId, c.target, t.type)) {
            const double turn = t.type == NC_BYTE ? 256 : 65536;
            for (std::size_t k = 0; k < n; ++k)
                if (have[k] < 0) have[k] += turn;
        }
        const Variant got = nc.GetVarSDouble(c.source, c.start, c.count, c.stride, source, 1);
        if (got.IsEmpty() || got.toLong() != 1) throw ReadFailure();
        const int sourceVar = static_cast<int>(c.source - 1);
        const bool sourcePacked =
            !nc.GetAttVbyVarNumbyAttname(c.source, "scale_factor", 1).empty() ||
            !nc.GetAttVbyVarNumbyAttname(c.source, "add_offset", 1).empty();
        Holding how;
        how.type = t.type;
        how.file = PackingOf(fileId, c.target);
        if (sourcePacked) how.source = PackingOf(mainId(), sourceVar);
        std::optional<MaskedValues> fileMarks, sourceMarks;
        const double* from = source.data();
        for (std::size_t k = nextDifference(from, have, 0, n, how); k < n;
             k = nextDifference(from, have, k + 1, n, how)) {
            // Values that differ match where both sides count them missing, whatever their marks.
            if (!fileMarks) {
                fileMarks.emplace(fileId, c.target);
                sourceMarks.emplace(mainId(), sourceVar);
            }
            const bool fileMissing = fileMarks->masked(have[k]);
            const bool sourceMissing = sourceMarks->masked(from[k]);
            if (fileMissing && sourceMissing) continue;
            const auto shown = [&](const Packing& p, double stored, bool missing) {
                return Shown{how.packed() ? p.unpacked(stored) : stored, missing};
            };
            return refusal(h, c, k, shown(how.source, from[k], sourceMissing),
                           shown(how.file, have[k], fileMissing));
        }
    }
    return {};
}
