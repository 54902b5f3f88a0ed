#include "viewer/export/SubsetWriter.h"

#include "common/NetCDF.h"
#include "common/Ui.h"
#include "common/Units.h"
#include "kelvadlib/IKelvad.h"
#include "platform/Component.h"
#include "platform/RegularFile.h"
#include "runtime/Convert.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/export/AttributeCopier.h"
#include "viewer/export/CutReads.h"
#include "viewer/export/ExportKinds.h"
#include "viewer/export/NamedVariables.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/SafeOutput.h"
#include "viewer/export/StepTimes.h"
#include "viewer/export/SubsetDescription.h"
#include "viewer/export/TimeText.h"
#include "viewer/export/TimeTolerance.h"
#include "viewer/map/SharedState.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kCrLf = "\r\n";

void plainMessage(const std::string& text) {
    ui().MsgBox(text, kOkOnly, kProgramTitle);
}

void readOk(const Variant& result) {
    if (result.IsEmpty() || result.toLong() != 1) throw ReadFailure();
}

// The first n values into the one-dimensional var: with the other records, when it lies over
// the file's records.
template <class T>
void putAlong(NcOut& out, RecordWriter& records, int var, const VArray<T>& values, Long n) {
    if (n < 1) return;
    if (OverRecords(out, var))
        records.Values(var, std::vector<double>(values.data(), values.data() + n), 1);
    else
        out.PutVara(var, {0}, {static_cast<std::size_t>(n)}, values.data());
}

// The whole of a variable's block in the new file: its length along each dimension.
void wholeBlock(const NcOut& out, int var, std::vector<std::size_t>& start,
                std::vector<std::size_t>& count) {
    int nd = 0;
    NcCheck(nc_inq_varndims(out.id(), var, &nd), "nc_inq_varndims");
    std::vector<int> dims(static_cast<std::size_t>(nd));
    NcCheck(nc_inq_vardimid(out.id(), var, dims.data()), "nc_inq_vardimid");
    start.assign(dims.size(), 0);
    count.clear();
    for (int d : dims) {
        std::size_t len = 0;
        NcCheck(nc_inq_dimlen(out.id(), d, &len), "nc_inq_dimlen");
        count.push_back(len);
    }
}

// A type of numbers a classic file holds (byte .. double, not char).
bool classicNumbers(Long type) {
    return type >= NC_BYTE && type <= NC_DOUBLE && type != NC_CHAR;
}

// A boundary-fitted grid's index dimensions under the names its subsets give them.
std::string boundaryFittedName(const std::string& name) {
    if (name == "gridi") return "xpos";
    if (name == "gridj") return "ypos";
    return name;
}

} // namespace

std::string UnexpectedTypeText(const std::string& who, const std::string& name, Long type) {
    return "[" + who + "] Unexpected Type of 2-d constant Variable:" + kCrLf + kCrLf +
           "Variable Name = " + name + kCrLf + "Tyep Number = " + Str(type);
}

void NameSet::take(const std::string& name) {
    if (names_.insert(name).second) return;
    plainMessage("[" + who_ + "] Two variables of the subset are named " + name + ":" + kCrLf +
                 kCrLf + "Please reseclect");
    throw Refused();
}

void CheckPicks(IKelvad& nc, const SubsetDescription& sd, const std::string& who, NameSet& names) {
    if (sd.rank() < 1) throw RuntimeError(err::Subscript);
    if (sd.picks.empty() || !PicksShareDimensions(sd.picks)) throw Refused();
    std::vector<Long> first;
    std::string why;
    PickDimsInMain(sd.picks.front(), first, why);
    const std::vector<Long> described(sd.dimIds.data(), sd.dimIds.data() + sd.rank());
    // A description made for other picks is not written with these.
    if (first != described) throw RuntimeError(err::InvalidCall);
    for (const PickItem& p : sd.picks) {
        if (p.datasetIndex < 1 || p.datasetIndex > 2) throw RuntimeError(err::Subscript);
        const Long type = nc.variType(p.varNumber, p.datasetIndex);
        if (type < NC_BYTE || type > NC_DOUBLE) {
            plainMessage(UnexpectedTypeText(who, nc.variName(p.varNumber, p.datasetIndex), type));
            throw Refused();
        }
        names.take(nc.variName(p.varNumber, p.datasetIndex));
    }
}

std::string SubsetTimeUnits(IKelvad& nc) {
    // An axis without a base date keeps its own text; the zero date is a base date like any.
    if (!nc.FileEpochKnown(1)) return {};
    const Date epoch = nc.FileEpochDate(1);
    const std::string calendar = nc.GetAttVbyVarNumbyAttname(nc.TimevId(1), "calendar", 1);
    return nc.timeUnit(1) + " since " + SinceDateText(epoch, calendar);
}

double UnitsPerDay(const std::string& unitWord) {
    return TimeUnitsPerDay(TimeUnitOf(unitWord));
}

CellTimeLayout ChooseCellTimeLayout(const std::string& unitWord, const double* times,
                                    std::size_t n) {
    // A step without a time has none to be held: the file holds it as its fill.
    std::vector<double> own(times, times + n);
    std::erase_if(own, [](double t) { return !std::isfinite(t); });
    if (AllWholeTimes(own)) return {NC_INT, 1, ""};
    const double perDay = UnitsPerDay(unitWord);
    if (perDay <= 0) return {};
    for (const TimeUnit finer : {TimeUnit::Hour, TimeUnit::Minute, TimeUnit::Second}) {
        const double finerPerDay = TimeUnitsPerDay(finer);
        if (finerPerDay <= perDay) continue;
        const double factor = finerPerDay / perDay;
        std::vector<double> scaled(own);
        for (double& t : scaled)
            t *= factor;
        if (AllWholeTimes(scaled)) return {NC_INT, factor, TimeUnitWord(finer)};
    }
    // Between whole seconds: the source's own values, none of them rounded.
    return {};
}

void WindowOf(IKelvad& nc, const SubsetDescription& sd, Long v, Long slot, VArray<Long>& start,
              VArray<Long>& count, VArray<Long>& stride) {
    const Long r = nc.variNarray(v, slot);
    if (r < 1) throw RuntimeError(err::Subscript);
    start.ReDim(1, r);
    count.ReDim(1, r);
    stride.ReDim(1, r);
    for (Long k = 1; k <= r; ++k) {
        const Long g = nc.variArrayDimID(v, k, slot);
        start(k) = 1;
        count(k) = nc.dimeSize(g + 1, slot);
        stride(k) = 1;
        for (Long d = 1; d <= sd.rank(); ++d) {
            if (sd.dimIds(d) != g) continue;
            start(k) = sd.startSub(d);
            count(k) = sd.countSub(d);
            stride(k) = sd.strideSub(d);
            break;
        }
    }
}

void CopyCut(IKelvad& nc, Long v, Long slot, const VArray<Long>& start, const VArray<Long>& count,
             const VArray<Long>& stride, NcOut& out, int var,
             const std::vector<std::size_t>& outStart, const std::string& who) {
    int64_t total = 1;
    for (std::size_t d = 0; d < count.size(); ++d)
        total *= std::max(count.data()[d], Long{0});
    if (total < 1 || count.size() != outStart.size()) return;
    const bool known = WithCutReader(nc, v, slot, [&](auto type, auto read) {
        VArray<typename decltype(type)::type> values;
        CopySlabs(out, var, outStart, start, count, stride, read, values);
    });
    // Text is kept out of the values; the variable stays with its attributes.
    if (!known) plainMessage(UnexpectedTypeText(who, nc.variName(v, slot), nc.variType(v, slot)));
}

// ---- SubsetWriter ----------------------------------------------------------------------------

SubsetWriter::SubsetWriter(IKelvad& nc, const SubsetDescription& sd, Flavour flavour)
    : nc_(nc), sd_(sd), flavour_(std::move(flavour)) {}

SubsetWriter::~SubsetWriter() = default;

void SubsetWriter::message(const std::string& text) const {
    plainMessage(text);
}

void SubsetWriter::check() {
    NameSet names(flavour_.who);
    bool timed = false;
    for (const Written& w : coordinates()) {
        names.take(nc_.variName(w.var, 1));
        timed = timed || w.role == Role::Time;
    }
    CheckPicks(nc_, sd_, flavour_.who, names);
    if (!timed) return;
    const std::span<const double> times(sd_.timeSub.data(),
                                        static_cast<std::size_t>(std::max<Long>(sd_.nTimeSub, 0)));
    steps_ = std::make_unique<StepTimes>(nc_, TimePositions(nc_, sd_), times);
    steps_->refuseNoTime(flavour_.who, "Nothing was written.");
}

void SubsetWriter::write(const std::string& path) {
    boundValues_.clear();
    sources_[1] = std::make_unique<NcSource>(nc_.FName(1));
    timeBounds_ = std::make_unique<TimeBounds>(nc_, *sources_[1]);
    times_ = nc_.nCelldId(1) >= 0 ? cellTimes() : CellTimeLayout{};
    for (const PickItem& p : sd_.picks) {
        const Long slot = p.datasetIndex;
        if (!sources_[slot]) sources_[slot] = std::make_unique<NcSource>(nc_.FName(slot));
    }
    std::vector<Written> coords = coordinates();
    takeAlong(coords);
    std::uint64_t recordBytes = 0;
    const std::uint64_t size = sizeOf(coords, recordBytes);
    NcOut out = NcOut::Create(path, size, recordBytes);
    // Every value of every variable is written below.
    out.NoFill();
    defineDimensions(out);
    defineCoordinates(out, coords);
    const std::vector<int> picks = definePicks(out);
    defineTakenAlong(out);
    PutSubsetGlobals(out, *sources_[1], nc_, sd_);
    out.EndDef();
    // The variables beside the records first, in the file's order; those over the records are
    // gathered and go record after record at the end.
    RecordWriter records(out, 0, recordRuns(out));
    for (const Written& w : coords)
        writeCoordinate(out, records, w);
    const std::vector<std::size_t> origin(static_cast<std::size_t>(sd_.rank()), 0);
    for (std::size_t i = 0; i < sd_.picks.size(); ++i) {
        const PickItem& p = sd_.picks[i];
        writeCut(out, records, p.varNumber, p.datasetIndex, sd_.startSub, sd_.countSub,
                 sd_.strideSub, picks[i], origin);
    }
    for (const Along& b : along_)
        writeAlong(out, records, b);
    for (const WholeVariable& w : whole_)
        CopyWhole(out, w);
    records.Write();
    out.Close();
}

std::vector<RecordRun> SubsetWriter::recordRuns(const NcOut& out) const {
    int record = -1;
    NcCheck(nc_inq_unlimdim(out.id(), &record), "nc_inq_unlimdim");
    if (record < 0) return {};
    // The subset's cut of the record dimension, else the whole of it.
    for (Long d = 1; d <= sd_.rank(); ++d)
        if (sd_.dimIds(d) == record)
            return {{0, sd_.startSub(d), sd_.countSub(d), sd_.strideSub(d)}};
    return {{0, 1, nc_.dimeSize(record + 1, 1), 1}};
}

void SubsetWriter::writeCut(NcOut& out, RecordWriter& records, Long v, Long slot,
                            const VArray<Long>& start, const VArray<Long>& count,
                            const VArray<Long>& stride, int var,
                            const std::vector<std::size_t>& outStart) const {
    if (OverRecords(out, var))
        records.Cut(nc_, v, slot, start, count, stride, var, outStart, flavour_.who);
    else
        CopyCut(nc_, v, slot, start, count, stride, out, var, outStart, flavour_.who);
}

// The coordinate variables the file takes, in dataset order: the one-dimensional coordinate
// variables of the five axes and of every other dimension of the picks, the longitudes and
// latitudes of a cell list or a boundary-fitted grid, a GMT grid's description over "side".
std::vector<SubsetWriter::Written> SubsetWriter::coordinates() const {
    std::vector<Written> list;
    const Long lonD = nc_.LondId(1), latD = nc_.LatdId(1), timeD = nc_.TimedId(1);
    const Long levelD = nc_.LeveldId(1), cellD = nc_.nCelldId(1);
    const Long nVars = nc_.nVars(1);
    auto ofPicks = [&](Long g) {
        for (Long d = 1; d <= sd_.rank(); ++d)
            if (sd_.dimIds(d) == g) return true;
        return false;
    };
    for (Long v = 1; v <= nVars; ++v) {
        if (nc_.variKind(v, 1) != 1 || nc_.variNarray(v, 1) != 1) continue;
        const Long g = nc_.variArrayDimID(v, 1, 1);
        if (g < 0) continue;
        if (g == lonD)
            list.push_back({-1, v, Role::Lon});
        else if (g == latD)
            list.push_back({-1, v, Role::Lat});
        else if (g == timeD)
            list.push_back({-1, v, Role::Time});
        else if (g == levelD)
            list.push_back({-1, v, Role::Level});
        else if (g == cellD)
            // A coordinate variable that measures its cells (units of its own: a glider's
            // time(time)) keeps its values; one that only names them gets their numbers.
            list.push_back({-1, v, nc_.variUnit(v, 1).empty() ? Role::Cell : Role::Described});
        else if (ofPicks(g) && classicNumbers(nc_.variType(v, 1)))
            // Any other dimension of the picks: a projected grid's x and y, say.
            list.push_back({-1, v, Role::Axis});
    }
    auto taken = [&](Long v) {
        for (const Written& w : list)
            if (w.var == v) return true;
        return false;
    };
    if (cellD >= 0 || flavour_.boundaryFitted) {
        for (Long v = 1; v <= nVars; ++v) {
            if (taken(v)) continue;
            if (v == nc_.lonvId(1))
                list.push_back({-1, v, Role::Lon});
            else if (v == nc_.latvId(1))
                list.push_back({-1, v, Role::Lat});
        }
    }
    if (ExportKindOf(nc_.GridType(1)).gmtLayout) {
        for (Long v = 1; v <= nVars; ++v)
            if (!taken(v) && UCase(nc_.variArrayDimName(v, 1, 1)) == "SIDE")
                list.push_back({-1, v, Role::Described});
    }
    return list;
}

std::size_t SubsetWriter::lengthOf(Long g) const {
    // The file holds the cut of every dimension of the picks, so each value keeps the
    // coordinates of its own place.
    for (Long d = 1; d <= sd_.rank(); ++d)
        if (sd_.dimIds(d) == g) return static_cast<std::size_t>(std::max<Long>(sd_.countSub(d), 0));
    return static_cast<std::size_t>(std::max<Long>(sd_.SubsetDims(g + 1).dimeSize, 0));
}

bool SubsetWriter::unlimited(Long g) const {
    return sd_.SubsetDims(g + 1).dimeUnLimited != 0 || g == nc_.TimedId(1);
}

void SubsetWriter::defineDimensions(NcOut& out) {
    for (Long n = 1; n <= static_cast<Long>(sd_.SubsetDims.size()); ++n) {
        const DimRecord& rec = sd_.SubsetDims(n);
        const bool unlimited = this->unlimited(n - 1);
        std::string name = rec.dimeName;
        if (flavour_.boundaryFitted && !unlimited) name = boundaryFittedName(name);
        const int id = out.DefDim(name, unlimited ? NC_UNLIMITED : lengthOf(n - 1));
        if (id != n - 1) message("[" + flavour_.who + "] new_dId <> n - 1");
    }
}

std::uint64_t SubsetWriter::sizeOf(const std::vector<Written>& coords,
                                   std::uint64_t& recordBytes) const {
    // Every type the file holds is a classic one.
    const auto bytes = [](nc_type type) {
        return static_cast<std::uint64_t>(std::max<Long>(NcTypeSize(type), 1));
    };
    std::uint64_t size = 0, record = 0;
    // Over dimensions of the main dataset, at their lengths in the file.
    const auto add = [&](const std::vector<int>& dims, nc_type type) {
        std::uint64_t n = bytes(type), one = n;
        for (std::size_t k = 0; k < dims.size(); ++k) {
            n *= lengthOf(dims[k]);
            if (k > 0) one *= lengthOf(dims[k]);
        }
        size += n;
        if (!dims.empty() && unlimited(dims.front())) record += one;
    };
    for (const Written& w : coords)
        add(dimsOf(w.var, 1), typeOf(w.role, static_cast<nc_type>(nc_.variType(w.var, 1))));
    for (const PickItem& p : sd_.picks)
        add(std::vector<int>(sd_.dimIds.data(), sd_.dimIds.data() + sd_.rank()),
            static_cast<nc_type>(nc_.variType(p.varNumber, p.datasetIndex)));
    for (const Along& b : along_) {
        int nd = 0;
        int dims[NC_MAX_VAR_DIMS] = {};
        NcCheck(nc_inq_var(sources_[1]->id(), b.src, nullptr, nullptr, &nd, dims, nullptr),
                "nc_inq_var " + b.name);
        add(std::vector<int>(dims, dims + nd), b.type);
    }
    // Whole, at their lengths in their own sources.
    for (const WholeVariable& w : whole_) {
        int nd = 0;
        int dims[NC_MAX_VAR_DIMS] = {};
        NcCheck(nc_inq_var(w.source->id(), w.src, nullptr, nullptr, &nd, dims, nullptr),
                "nc_inq_var " + w.name);
        std::uint64_t n = bytes(w.type);
        for (int k = 0; k < nd; ++k) {
            std::size_t len = 0;
            NcCheck(nc_inq_dimlen(w.source->id(), dims[k], &len), "nc_inq_dimlen");
            n *= len;
        }
        size += n;
    }
    recordBytes = record;
    // The header, with room to spare.
    return size + size / 64 + (std::uint64_t{256} << 10);
}

CellTimeLayout SubsetWriter::cellTimes() const {
    // Chosen on every step of the source (the cut's among them), so that any step of it
    // appended later is held as these are; on the cut's alone where the axis is not at hand.
    const VArray<double> axis = WrittenTimes(nc_);
    const double* times = nullptr;
    std::size_t n = 0;
    if (axis.size() > 0) {
        times = axis.data();
        n = axis.size();
    } else if (sd_.nTimeSub > 0) {
        times = &sd_.timeSub(1);
        n = static_cast<std::size_t>(sd_.nTimeSub);
    }
    // The bounds of the steps are held in the same unit.
    std::vector<double> all;
    if (axis.size() > 0 && timeBounds_->present()) {
        all.assign(times, times + n);
        const std::vector<double> b = timeBounds_->steps(1, static_cast<Long>(axis.size()), 1);
        all.insert(all.end(), b.begin(), b.end());
        times = all.data();
        n = all.size();
    }
    CellTimeLayout layout = ChooseCellTimeLayout(nc_.timeUnit(1), times, n);
    // A finer unit needs a base date to be stated with.
    if (!layout.unitWord.empty() && SubsetTimeUnits(nc_).empty()) layout = {};
    return layout;
}

nc_type SubsetWriter::typeOf(Role role, nc_type own) const {
    switch (role) {
    case Role::Lon:
    case Role::Lat:
        // Written as the source holds them: a double stays a double.
        return own;
    case Role::Time:
        // A cell list counts its time in whole units where its times allow it.
        return times_.type;
    case Role::Level:
        return NC_DOUBLE;
    case Role::Cell:
        return NC_INT;
    default:
        return own;
    }
}

std::vector<int> SubsetWriter::dimsOf(Long v, Long slot) const {
    std::vector<int> dims;
    for (Long d = 1; d <= nc_.variNarray(v, slot); ++d)
        dims.push_back(static_cast<int>(nc_.variArrayDimID(v, d, slot)));
    return dims;
}

std::string SubsetWriter::timeUnitsText() const {
    const std::string units = SubsetTimeUnits(nc_);
    // The same origin, counted in the finer unit.
    if (times_.unitWord.empty()) return units;
    return times_.unitWord + " " + Mid(units, InStr(units, " ") + 1);
}

AttCopyRules SubsetWriter::rulesOf(const Written& w) const {
    const nc_type own = static_cast<nc_type>(nc_.variType(w.var, 1));
    AttCopyRules rules;
    rules.retype = typeOf(w.role, own);
    if (w.role == Role::Time) rules.unitsText = timeUnitsText();
    // Levels are written from the library's cache, which holds them unpacked. Positions are
    // copied as stored, so they keep the attributes that unpack them.
    const bool fromCaches = w.role == Role::Level;
    rules.unpacked =
        fromCaches && (Val(nc_.variScale(w.var, 1)) != 1 || Val(nc_.variOffset(w.var, 1)) != 0 ||
                       !nc_.GetAttVbyVarNumbyAttname(w.var, "_Unsigned", 1).empty());
    rules.names = &names_;
    return rules;
}

void SubsetWriter::defineCoordinates(NcOut& out, std::vector<Written>& list) {
    bool lon = false, lat = false;
    for (Written& w : list) {
        const std::string name = nc_.variName(w.var, 1);
        const AttCopyRules rules = rulesOf(w);
        w.out = out.DefVar(name, rules.retype, dimsOf(w.var, 1));
        CopyAttributes(*sources_[1], static_cast<int>(w.var - 1), out, w.out, name, rules);
        lon = lon || w.var == nc_.lonvId(1);
        lat = lat || w.var == nc_.latvId(1);
    }
    if ((nc_.nCelldId(1) >= 0 || flavour_.boundaryFitted) && (!lon || !lat))
        message("[" + flavour_.who + "] multi-cell grid: new_lon_vId& < 0 Or new_lat_vId& < 0");
}

void SubsetWriter::takeAlong(const std::vector<Written>& coords) {
    names_ = {};
    along_.clear();
    const int main = sources_[1]->id();
    // A cell measure may be a variable of another file that the file lists as such: the file
    // takes the main dataset's global attributes.
    names_.external = ExternalVariables(main);
    for (const Written& w : coords)
        names_.held.insert(nc_.variName(w.var, 1));
    for (const PickItem& p : sd_.picks)
        names_.held.insert(nc_.variName(p.varNumber, p.datasetIndex));

    // The bounds of the coordinates whose values are the source's (a cell list's numbers are
    // not), when they lie over the coordinate's dimensions and one more.
    for (const Written& w : coords) {
        if (w.role == Role::Cell) continue;
        for (const char* att : {"bounds", "climatology"}) {
            const std::string name = TextAttribute(main, static_cast<int>(w.var - 1), att);
            int b = -1, nd = 0;
            int dims[NC_MAX_VAR_DIMS] = {};
            nc_type type = NC_NAT;
            if (name.empty() || names_.holds(name) ||
                nc_inq_varid(main, name.c_str(), &b) != NC_NOERR ||
                nc_inq_var(main, b, nullptr, &type, &nd, dims, nullptr) != NC_NOERR)
                continue;
            const bool time = w.role == Role::Time;
            if (time) {
                if (timeBounds_->var() != b) continue;
                type = times_.type;
            } else {
                const std::vector<int> own = dimsOf(w.var, 1);
                if (nd != static_cast<int>(own.size()) + 1 ||
                    !std::equal(own.begin(), own.end(), dims) || !classicNumbers(type))
                    continue;
            }
            along_.push_back({b, name, type, time});
            names_.held.insert(name);
        }
    }

    std::vector<int> written;
    for (const Written& w : coords)
        written.push_back(static_cast<int>(w.var - 1));
    for (const PickItem& p : sd_.picks)
        if (p.datasetIndex == 1) written.push_back(static_cast<int>(p.varNumber - 1));
    std::vector<WholeVariable> constants = takeTerms(written);

    // The grid mappings and scalar coordinates that the variables written name.
    std::vector<std::pair<const NcSource*, int>> named;
    for (const Written& w : coords)
        named.emplace_back(sources_[1].get(), static_cast<int>(w.var - 1));
    for (const PickItem& p : sd_.picks)
        named.emplace_back(sources_[p.datasetIndex].get(), static_cast<int>(p.varNumber - 1));
    for (const Along& b : along_)
        named.emplace_back(sources_[1].get(), b.src);
    const std::vector<int> cut(sd_.dimIds.data(), sd_.dimIds.data() + sd_.rank());
    for (const WholeVariable& w : constants)
        named.emplace_back(w.source, w.src);
    whole_ = TakenWhole(std::move(named), names_, sources_[1].get(), cut);
    whole_.insert(whole_.begin(), constants.begin(), constants.end());
}

std::vector<WholeVariable> SubsetWriter::takeTerms(const std::vector<int>& written) {
    const int main = sources_[1]->id();
    std::vector<WholeVariable> scalars;
    for (const int v : written) {
        std::vector<Along> terms;
        bool all = true;
        for (const std::string& name : FormulaTermNames(TextAttribute(main, v, "formula_terms"))) {
            int t = -1;
            nc_type type = NC_NAT;
            const bool taken = std::any_of(terms.begin(), terms.end(),
                                           [&](const Along& a) { return a.name == name; });
            if (names_.holds(name) || taken) continue;
            // Any of the main dataset's dimensions, which the file has, cut or whole.
            all = nc_inq_varid(main, name.c_str(), &t) == NC_NOERR &&
                  nc_inq_vartype(main, t, &type) == NC_NOERR && classicNumbers(type);
            if (!all) break;
            terms.push_back({t, name, type, false});
        }
        if (!all) continue;
        for (const Along& term : terms) {
            names_.held.insert(term.name);
            int nd = 0;
            NcCheck(nc_inq_varndims(main, term.src, &nd), "nc_inq_varndims " + term.name);
            // A constant (a reference depth or pressure) goes whole.
            if (nd == 0)
                scalars.push_back({sources_[1].get(), term.src, term.name, term.type});
            else
                along_.push_back(term);
        }
    }
    return scalars;
}

void SubsetWriter::defineTakenAlong(NcOut& out) {
    for (Along& b : along_) {
        int nd = 0;
        int dims[NC_MAX_VAR_DIMS] = {};
        NcCheck(nc_inq_var(sources_[1]->id(), b.src, nullptr, nullptr, &nd, dims, nullptr),
                "nc_inq_var " + b.name);
        b.out = out.DefVar(b.name, b.type, std::vector<int>(dims, dims + nd));
        AttCopyRules rules;
        // The bounds of the time axis are stated in its units.
        if (b.time) rules.unitsText = timeUnitsText();
        rules.retype = b.type;
        rules.names = &names_;
        CopyAttributes(*sources_[1], b.src, out, b.out, b.name, rules);
    }
    for (WholeVariable& w : whole_)
        DefineWhole(out, w, names_);
}

void SubsetWriter::writeAlong(NcOut& out, RecordWriter& records, const Along& b) {
    VArray<Long> start, count, stride;
    WindowOf(nc_, sd_, b.src + 1, 1, start, count, stride);
    if (!b.time) {
        writeCut(out, records, b.src + 1, 1, start, count, stride, b.out,
                 std::vector<std::size_t>(count.size(), 0));
        return;
    }
    // The steps saved, as the times are written; held until the records are.
    const std::vector<double>& values =
        boundValues_.emplace_back(timeBounds_->steps(start(1), count(1), stride(1)));
    if (values.empty()) return;
    putTimes(out, records, b.out, {static_cast<std::size_t>(count(1)), timeBounds_->vertices()},
             values.data());
}

void SubsetWriter::putTimes(NcOut& out, RecordWriter& records, int var,
                            const std::vector<std::size_t>& count, const double* times) const {
    std::size_t n = 1;
    for (const std::size_t c : count)
        n *= c;
    if (n == 0) return;
    const double fill = FillOf(out.id(), var);
    const bool whole = times_.type == NC_INT;
    const double factor = times_.factor;
    const auto held = [fill, whole, factor](const double* from, std::size_t k, double* into) {
        for (std::size_t i = 0; i < k; ++i) {
            const double t = from[i];
            into[i] = std::isnan(t) ? fill : whole ? static_cast<double>(CLng(t * factor)) : t;
        }
    };
    // Over the records, made as the file holds them a group at a time.
    if (OverRecords(out, var)) {
        records.Values(var, std::span<const double>(times, n), n / count.front(), held);
        return;
    }
    std::vector<double> values(n);
    held(times, n, values.data());
    out.PutVara(var, std::vector<std::size_t>(count.size(), 0), count, values.data());
}

std::vector<int> SubsetWriter::definePicks(NcOut& out) {
    std::vector<int> ids;
    std::vector<int> dims;
    for (Long d = 1; d <= sd_.rank(); ++d)
        dims.push_back(static_cast<int>(sd_.dimIds(d)));
    for (const PickItem& p : sd_.picks) {
        ids.push_back(out.DefVar(nc_.variName(p.varNumber, p.datasetIndex),
                                 static_cast<nc_type>(nc_.variType(p.varNumber, p.datasetIndex)),
                                 dims));
    }
    AttCopyRules rules;
    rules.names = &names_;
    for (std::size_t i = 0; i < sd_.picks.size(); ++i) {
        const PickItem& p = sd_.picks[i];
        CopyAttributes(*sources_[p.datasetIndex], static_cast<int>(p.varNumber - 1), out, ids[i],
                       nc_.variName(p.varNumber, p.datasetIndex), rules);
    }
    return ids;
}

void SubsetWriter::writeCoordinate(NcOut& out, RecordWriter& records, const Written& w) {
    // Positions are the source's values of the places kept, read from the file in its own
    // type: not the viewer's arrays, which may be moved across the date line or held in
    // radians. A boundary-fitted grid's cell numbers go over the same cut.
    if (w.role == Role::Lon || w.role == Role::Lat || w.role == Role::Axis ||
        (flavour_.boundaryFitted && w.role == Role::Cell)) {
        VArray<Long> start, count, stride;
        WindowOf(nc_, sd_, w.var, 1, start, count, stride);
        std::vector<std::size_t> first, whole;
        wholeBlock(out, w.out, first, whole);
        for (std::size_t d = 0; d < whole.size() && d < count.size(); ++d)
            if (whole[d] != static_cast<std::size_t>(count.data()[d]) && whole[d] != 0)
                throw RuntimeError(err::Subscript);
        writeCut(out, records, w.var, 1, start, count, stride, w.out, first);
        return;
    }
    switch (w.role) {
    case Role::Lon:
    case Role::Lat:
    case Role::Axis:
        break;
    case Role::Time:
        // A missing step (no time, and not refused) is written as the file's fill.
        if (sd_.nTimeSub >= 1)
            putTimes(out, records, w.out, {static_cast<std::size_t>(sd_.nTimeSub)},
                     sd_.timeSub.data());
        break;
    case Role::Level:
        putAlong(out, records, w.out, sd_.levelSub, sd_.nLevelSub);
        break;
    case Role::Cell: {
        const Long n = nc_.nCells(1);
        VArray<Long> numbers;
        if (n < 1) break;
        numbers.ReDim(1, n);
        for (Long k = 1; k <= n; ++k)
            numbers(k) = k;
        putAlong(out, records, w.out, numbers, n);
        break;
    }
    case Role::Described: {
        // Taken whole, as the source has it.
        const Long length = nc_.dimeSize(nc_.variArrayDimID(w.var, 1, 1) + 1, 1);
        VArray<Long> start(1, 1), count(1, 1), stride(1, 1);
        start(1) = 1;
        count(1) = length;
        stride(1) = 1;
        VArray<double> values(1, length);
        readOk(nc_.GetVarSDouble(w.var, start, count, stride, values, 1));
        putAlong(out, records, w.out, values, length);
        break;
    }
    }
}

// ---- The file in place ------------------------------------------------------------------------

namespace {

// The target's bytes into the temporary, as many as the target held when opened: 0 or the
// error number.
int copyInto(SafeOutput& out) {
    int fd = -1;
    struct stat st {};
    if (const int e = OpenRegularFile(NativePath(out.Target()), fd, st)) return e;
    std::vector<char> buffer(1 << 20);
    const std::int64_t size = st.st_size;
    std::int64_t pos = 0;
    int e = 0;
    while (e == 0 && pos < size) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(size - pos, std::int64_t(buffer.size())));
        const std::int64_t got = ReadFileAt(fd, pos, buffer.data(), want);
        if (got <= 0) {
            e = got < 0 ? err::DeviceIO : err::InputPastEnd; // failed, or shrunk under us
            break;
        }
        e = out.File().WriteAt(pos, buffer.data(), static_cast<std::size_t>(got));
        pos += got;
    }
    ::close(fd);
    return e;
}

} // namespace

Long WriteWhole(const SaveTarget& target, const std::string& who,
                const std::function<void(const std::string&)>& body, bool fromCopy) {
    SafeOutput out;
    int e = out.Open(target);
    if (e == 0 && fromCopy) e = copyInto(out);
    if (e != 0) {
        out.Abandon();
        plainMessage(SafeOutput::FailureText(who, target.Path(), e));
        return -1;
    }
    try {
        body(out.TempPath());
    } catch (const NcFailure& f) {
        // The temporary's name means nothing to the user: the failure is the target's.
        throw f.withTarget(target.Path());
    }
    if (const int e2 = out.Commit()) {
        plainMessage(SafeOutput::FailureText(who, target.Path(), e2));
        return -1;
    }
    return 1;
}

void PutSubsetGlobals(NcOut& out, const NcSource& main, IKelvad& nc, const SubsetDescription& sd) {
    CopyAttributes(main, NC_GLOBAL, out, NC_GLOBAL, "");
    out.PutAttText(NC_GLOBAL, "origin1", nc.FName(1));
    if (nc.nVars(2) > 0) out.PutAttText(NC_GLOBAL, "origin2", nc.FName(2));
    for (Long d = 1; d <= sd.rank(); ++d) {
        const Long g = sd.dimIds(d);
        out.PutAttText(NC_GLOBAL, nc.dimeName(g + 1, 1),
                       Str(nc.dimeSize(g + 1, 1)) + Str(sd.startSub(d)) + Str(sd.countSub(d)) +
                           Str(sd.strideSub(d)));
    }
}

// ---- The way out -----------------------------------------------------------------------------

void ClosePickDatasets(IKelvad& nc, const SubsetDescription& sd) {
    if (sd.picks.empty()) return;
    const Long first = sd.picks[0].datasetIndex;
    nc.CloseNC(first);
    if (sd.picks.size() > 1 && sd.picks[1].datasetIndex > first)
        nc.CloseNC(sd.picks[1].datasetIndex);
}

Long RunSubsetWriter(IKelvad& nc, const SubsetDescription& sd, const std::string& who,
                     ReportForm form, const std::function<Long()>& body) {
    auto report = [&](int number, const std::string& text) {
        const std::string head = form == ReportForm::Error
                                     ? "Error(" + CStr(Long{number}) + "):"
                                     : "Error message (number " + CStr(Long{number}) + ")is:";
        ui().MsgBox(head + kCrLf + kCrLf + "\"" + text + "\"", kOkOnly, who);
    };
    Long result = -1;
    try {
        result = body();
    } catch (const Refused&) {
    } catch (const NcFailure& f) {
        ui().MsgBox(f.Text(), kOkOnly + kCritical, "NetCDF Error");
    } catch (const ReadFailure&) {
        plainMessage(nc.ErrorMessage());
        report(0, "");
    } catch (const RuntimeError& e) {
        report(e.number(), e.description());
    } catch (const std::exception& e) {
        report(0, e.what());
    }
    ClosePickDatasets(nc, sd);
    return result;
}

Long WriteSubsetFile(SaveTarget target, const SubsetDescription& sd,
                     const SubsetWriter::Flavour& flavour, const std::function<void()>& warn) {
    if (Data.clsNC == nullptr || sd.picks.empty()) return -1;
    IKelvad& nc = *Data.clsNC;
    if (!target.Claim(flavour.who)) return -1;
    return RunSubsetWriter(nc, sd, flavour.who, ReportForm::ErrorMessage, [&]() -> Long {
        SubsetWriter writer(nc, sd, flavour);
        writer.check();
        if (warn) warn();
        return WriteWhole(target, flavour.who,
                          [&](const std::string& temp) { writer.write(temp); });
    });
}
