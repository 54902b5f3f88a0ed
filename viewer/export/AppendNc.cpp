#include "viewer/export/AppendNc.h"

#include "common/Calendar.h"
#include "common/ClassicHeader.h"
#include "common/NetCDF.h"
#include "common/Strings.h"
#include "common/Ui.h"
#include "common/Units.h"
#include "kelvadlib/IKelvad.h"
#include "platform/RegularFile.h"
#include "runtime/Convert.h"
#include "runtime/RuntimeError.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/export/AppendTarget.h"
#include "viewer/export/AttributeCopier.h"
#include "viewer/export/CoordinateCheck.h"
#include "viewer/export/NamedVariables.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/RecordWriter.h"
#include "viewer/export/SafeOutput.h"
#include "viewer/export/StepTimes.h"
#include "viewer/export/SubsetDescription.h"
#include "viewer/export/SubsetWriter.h"
#include "viewer/export/TimeTolerance.h"
#include "viewer/map/SharedState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kWho = "AppendNc";

[[noreturn]] void refuse(const std::string& text) {
    ui().MsgBox(text, kOkOnly, kProgramTitle);
    throw Refused();
}

// Numbers in ascending order as a refusal lists them: runs of consecutive numbers by their
// first and last (" 1-10, 15, 17-18").
std::string NumberRanges(const std::vector<Long>& numbers) {
    std::string out;
    for (std::size_t k = 0; k < numbers.size();) {
        std::size_t end = k + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
            ++end;
        if (k > 0) out += ',';
        out += Str(numbers[k]);
        if (end - k > 1) out.append(1, '-').append(CStr(numbers[end - 1]));
        k = end;
    }
    return out;
}

// Numbers after their noun, as a refusal names them: "record 3", "records 1-3, 7".
std::string Numbered(const std::string& noun, const std::vector<Long>& numbers) {
    return noun + (numbers.size() == 1 ? "" : "s") + NumberRanges(numbers);
}

// The places of a row (start, count, step) after their noun: "step 5", "steps 2-4",
// "steps 2, 5, 8", and a long strided row by its ends and step, "steps 1-199 by 2".
std::string RowPlaces(const std::string& noun, Long start, Long count, Long step) {
    if (count < 1) return "no " + noun + "s";
    if (count == 1) return noun + Str(start);
    const std::string ends = noun + "s" + Str(start) + "-" + CStr(start + (count - 1) * step);
    if (step == 1) return ends;
    if (count > 8) return ends + " by" + Str(step);
    std::vector<Long> places;
    for (Long k = 0; k < count; ++k)
        places.push_back(start + k * step);
    return Numbered(noun, places);
}

bool realWorld(Calendar c) {
    return c == Calendar::Standard || c == Calendar::ProlepticGregorian || c == Calendar::Julian;
}

class Appender {
    // A formula term over the records: the source's variable, cut start/count/stride, for the
    // file's variable target.
    struct Term {
        int target = -1;
        Long source = 0;
        VArray<Long> start, count, stride;
    };

public:
    Appender(IKelvad& nc, SubsetDescription& sd, std::string path)
        : nc_(nc), sd_(sd), path_(std::move(path)) {}

    // Every check, before any copy is made. The file is open read-only for them, closed again
    // before anything is written.
    void prepare() {
        try {
            file_ = std::make_unique<NcSource>(path_);
            h_ = ReadTargetHeader(file_->id());
        } catch (const NcFailure& f) {
            refuse(std::string("[AppendNc] clsNC.Initialize&(tobeAppeded$) failed") + kCrLf +
                   kCrLf + f.Text());
        }
        checkDimensions();
        NameSet names(kWho);
        CheckPicks(nc_, sd_, kWho, names);
        Long present = 0;
        const std::vector<PickItem>& picks = sd_.picks;
        targetIds_.assign(picks.size(), -1);
        for (std::size_t i = 0; i < picks.size(); ++i) {
            targetIds_[i] = h_.varNamed(nc_.variName(picks[i].varNumber, picks[i].datasetIndex));
            if (targetIds_[i] >= 0) ++present;
        }
        if (present != 0 && present != static_cast<Long>(picks.size()))
            refuse(std::string("Target file already have some variables and some not:") + kCrLf +
                   kCrLf + "Must be picked all new different variables" + kCrLf +
                   "or all exact same variables (time-step appending) " + kCrLf);
        steps_ = present > 0;
        takeWindows();
        if (const std::string why = CoordinateRefusal(nc_, sd_, h_, *file_); !why.empty())
            refuse(why);
        if (steps_) prepareSteps();
        file_.reset();
    }

    void write(const std::string& temp) {
        const std::string cut = recordCut();
        const std::uint64_t growth = headerGrowth(temp, cut);
        NcOut out = NcOut::OpenForWrite(temp, sizeAfter(temp, growth));
        // Every value the append adds is written below, netCDF's own fill is not wanted: it
        // cannot fill a variable whose _FillValue has another type than the variable's (as
        // ncpdq's packing gives a short a float fill), and refuses the whole write then.
        out.NoFill();
        // A header that outgrows the room before the values moves every value after it: the cut
        // goes in before the records are written, so that only those the file had move, and
        // before the record writer asks where the records lie.
        if (growth > 0) putRecordCut(out, cut);
        if (!steps_) defineNewVariables(out);
        // What goes over the records is written record after record, every variable's share of
        // a record in the file's order.
        RecordWriter records(out, steps_ ? static_cast<std::size_t>(recordsBefore_) : 0,
                             recordRuns());
        if (steps_) {
            records.Values(timeVar_, std::span<const double>(times_), 1, {});
            if (boundsVar_ >= 0 && !bounds_.empty())
                records.Values(boundsVar_, std::span<const double>(bounds_), boundsVertices_, {});
            for (const Term& t : terms_)
                records.Cut(nc_, t.source, 1, t.start, t.count, t.stride, t.target,
                            std::vector<std::size_t>(t.count.size(), 0), kWho);
            fillOtherRecords(out, records, static_cast<std::size_t>(recordsBefore_), times_.size());
        }
        // Where the picks' values go: after the file's records, for steps.
        std::vector<std::size_t> outStart(static_cast<std::size_t>(sd_.rank()), 0);
        if (steps_)
            outStart[static_cast<std::size_t>(recordPos_ - 1)] = std::size_t(recordsBefore_);
        for (std::size_t i = 0; i < sd_.picks.size(); ++i) {
            const PickItem& p = sd_.picks[i];
            const int id = targetIds_[i];
            if (recordPos_ > 0 && OverRecords(out, id)) {
                records.Cut(nc_, p.varNumber, p.datasetIndex, sd_.startSub, sd_.countSub,
                            sd_.strideSub, id, outStart, kWho);
                continue;
            }
            if (runs_.empty()) {
                CopyCut(nc_, p.varNumber, p.datasetIndex, sd_.startSub, sd_.countSub, sd_.strideSub,
                        out, id, outStart, kWho);
                continue;
            }
            // A netCDF-4 file's records that lie along another dimension than the first: each
            // run of records from the source steps of their times.
            VArray<Long> start = sd_.startSub, count = sd_.countSub, stride = sd_.strideSub;
            std::vector<std::size_t> at = outStart;
            for (const RecordRun& r : runs_) {
                start(recordPos_) = r.source;
                count(recordPos_) = r.length;
                stride(recordPos_) = r.step;
                at[static_cast<std::size_t>(recordPos_ - 1)] = r.record;
                CopyCut(nc_, p.varNumber, p.datasetIndex, start, count, stride, out, id, at, kWho);
            }
        }
        records.Write();
        // Else the header last: its change writes back the block it lies in, which holds all of
        // a small file, the records just written with it.
        if (growth == 0 && !cut.empty()) putRecordCut(out, cut);
        out.Close();
    }

private:
    // The file's size once its time steps are appended, each new record as large as those it has
    // on average (its fixed variables counted in, which can only make it larger), and its header
    // growth bytes longer; 0 where the append adds variables or the file has no records to go
    // by.
    std::uint64_t sizeAfter(const std::string& temp, std::uint64_t growth) const {
        if (!steps_ || recordsBefore_ < 1) return 0;
        const double now = static_cast<double>(FileStamp::at(temp).size);
        return static_cast<std::uint64_t>(
                   now / static_cast<double>(recordsBefore_) *
                   static_cast<double>(recordsBefore_ + Long(times_.size()))) +
               growth;
    }

    // The bytes by which the classic header of the file at temp, with cut as the record
    // dimension's cut, outgrows the room before its first values: how far netCDF moves them all.
    // 0 where it fits (a text within the padding to four bytes that the old one had, or a header
    // written with room to spare), and for a netCDF-4 file, whose values do not follow its
    // header.
    std::uint64_t headerGrowth(const std::string& temp, const std::string& cut) const {
        if (cut.empty()) return 0;
        const auto padded = [](std::uint64_t n) { return (n + 3) / 4 * 4; };
        const std::uint64_t stored =
            padded(h_.dims[static_cast<std::size_t>(h_.recordDim)].recorded.stored);
        ClassicLayout layout;
        if (padded(cut.size()) <= stored || !ClassicHeaderLayout(temp, layout) ||
            layout.vars.empty())
            return 0;
        const std::uint64_t header = layout.headerBytes - stored + padded(cut.size());
        std::uint64_t first = layout.vars.front().begin;
        for (const ClassicVar& v : layout.vars)
            first = std::min(first, v.begin);
        return header > first ? header - first : 0;
    }

    // The file holds the main dataset's dimensions, by number and by name, in their order.
    void checkDimensions() {
        const Long n1 = nc_.nDimes(1);
        const Long nt = static_cast<Long>(h_.dims.size());
        if (n1 != nt)
            refuse(std::string("Numbers of dimension do not match:") + kCrLf + kCrLf +
                   "Original source has" + Str(n1) + kCrLf + "Target file has" + Str(nt));
        for (Long d = 1; d <= nt; ++d) {
            if (nc_.dimeName(d, 1) == h_.dims[static_cast<std::size_t>(d - 1)].name) continue;
            std::string source, target;
            for (Long k = 1; k <= nt; ++k) {
                source += nc_.dimeName(k, 1) + ", ";
                target += h_.dims[static_cast<std::size_t>(k - 1)].name + ", ";
            }
            refuse(std::string("Names of dimension do not match:") + kCrLf + kCrLf +
                   "Original source: (" + source + ")" + kCrLf + "To be appended: (" + target +
                   ")");
        }
    }

    // The cut of each dimension of the picks: the one the file records; where it records none
    // (a file another tool made), the whole dimension where the file holds all of it, else the
    // row typed of it (typedWindow). For time steps the record dimension keeps the subset's
    // own. A cut the source no longer holds, or that does not give the file's length, is
    // refused.
    void takeWindows() {
        for (Long d = 1; d <= sd_.rank(); ++d) {
            const Long g = sd_.dimIds(d);
            const TargetDim& t = h_.dims[static_cast<std::size_t>(g)];
            if (g == h_.recordDim) recordPos_ = d;
            if (steps_ && g == h_.recordDim) continue;
            // New variables over the time records take the records the file has now, each
            // from the source's step of the same time.
            if (g == h_.recordDim && g == nc_.TimedId(1) && recordsByTime()) continue;
            const Long length = nc_.dimeSize(g + 1, 1);
            const bool unlimited = g == h_.recordDim;
            const Recorded& r = t.recorded;
            Long start = 1, count = t.length, step = 1;
            bool fits = t.length == length;
            if (!r.present && !fits) {
                typedWindow(d, length);
                continue;
            }
            if (r.present) {
                start = r.start;
                step = r.step;
                // The records the file has, however many appends it has had since its cut
                // was recorded.
                count = unlimited ? t.length : r.count;
                fits = unlimited || (r.length == length && count == t.length);
            }
            fits = fits && start >= 1 && step >= 1 && count >= 1 &&
                   start + int64_t{count - 1} * step <= length;
            if (!fits)
                refuse("[AppendNc] The dimension " + t.name +
                       " of the source does not fit the target file:" + kCrLf + kCrLf +
                       "length in the source" + Str(length) + kCrLf + "cut recorded in the file" +
                       Str(r.length) + Str(r.start) + Str(r.count) + Str(r.step) + kCrLf +
                       "length in the file" + Str(t.length));
            sd_.startSub(d) = start;
            sd_.countSub(d) = count;
            sd_.strideSub(d) = step;
            sd_.endSub(d) = start + (count - 1) * step;
        }
    }

    // Dimension d of the picks, which the file holds cut without a record of its cut: the
    // subset keeps the row typed of it, where that holds as many places as the file has (the
    // coordinates over it are held against the source's afterwards, CoordinateRefusal). Else
    // refused: the append cannot tell where the file's places lie in the source.
    void typedWindow(Long d, Long length) {
        const Long g = sd_.dimIds(d);
        const TargetDim& t = h_.dims[static_cast<std::size_t>(g)];
        const Long start = sd_.startSub(d), count = sd_.countSub(d), step = sd_.strideSub(d);
        const bool records = g == h_.recordDim;
        const bool time = g == nc_.TimedId(1);
        const std::string noun = time ? "step" : "place";
        const std::string row = time ? "time row" : "row of " + t.name;
        const std::string places = RowPlaces(noun, start, count, step) + " of the " + row;
        if (count != t.length && records)
            refuse("[AppendNc] The target file records no cut of its " +
                   std::string(time ? "time" : "record") + " dimension " + t.name + ", and the " +
                   row + " holds " + (count > t.length ? "more " : "fewer ") + noun +
                   "s than the file has records:" + kCrLf + kCrLf +
                   RowPlaces("record", 1, t.length, 1) + " of the target file" + kCrLf + places +
                   kCrLf + kCrLf + "Nothing was appended.");
        if (count != t.length)
            refuse("[AppendNc] The dimension " + t.name +
                   " of the source does not fit the target file, which records no cut of it:" +
                   kCrLf + kCrLf + "length in the source" + Str(length) + kCrLf + places + kCrLf +
                   "length in the file" + Str(t.length) + kCrLf + kCrLf + "Nothing was appended.");
    }

    void prepareSteps() {
        if (h_.recordDim < 0)
            refuse(std::string("[AppendNc] The target file has no unlimited dimension to take "
                               "further time steps:") +
                   kCrLf + kCrLf + "file   : " + path_);
        const TargetDim& record = h_.dims[static_cast<std::size_t>(h_.recordDim)];
        recordsBefore_ = record.length;
        const std::string first = nc_.variName(sd_.picks[0].varNumber, sd_.picks[0].datasetIndex);
        if (recordPos_ == 0 || nc_.TimedId(1) != h_.recordDim)
            refuse("[AppendNc] Time steps are appended along the time axis " + record.name +
                   " of the target file; " + first + " does not lie over it.");
        // Each pick as the file has it: the same dimensions and type.
        const std::vector<int> dims(sd_.dimIds.data(), sd_.dimIds.data() + sd_.rank());
        for (std::size_t i = 0; i < sd_.picks.size(); ++i) {
            const PickItem& p = sd_.picks[i];
            const TargetVar& t = h_.vars[static_cast<std::size_t>(targetIds_[i])];
            if (t.dims != dims || t.type != nc_.variType(p.varNumber, p.datasetIndex))
                refuse("[AppendNc] Variable " + t.name +
                       " of the target file has other dimensions or another type than the "
                       "source's.");
        }
        findTimeVariable(record.name);
        stateTimes();
        findTerms();
    }

    // The formula terms that the file's variables name and that lie over its records, each
    // with the source's variable of its name over the same dimensions and of the same type: the
    // steps appended take their values, cut along the other dimensions as the file has them.
    void findTerms() {
        terms_.clear();
        for (const TargetVar& named : h_.vars) {
            for (const std::string& name : FormulaTermNames(named.formulaTerms)) {
                const int target = h_.varNamed(name);
                const bool listed = std::any_of(terms_.begin(), terms_.end(),
                                                [&](const Term& t) { return t.target == target; });
                if (target < 0 || listed || target == timeVar_ || target == boundsVar_ ||
                    std::find(targetIds_.begin(), targetIds_.end(), target) != targetIds_.end())
                    continue;
                Term term;
                if (termCut(h_.vars[static_cast<std::size_t>(target)], term)) {
                    term.target = target;
                    terms_.push_back(std::move(term));
                }
            }
        }
    }

    // The source's variable of t's name and its cut for the steps appended: false when t does
    // not lie over the records, or the source has no such variable over the same dimensions,
    // or the file's length of one of them is no cut of the source's.
    bool termCut(const TargetVar& t, Term& term) const {
        const Long v = nc_.variNum(t.name, 1);
        const Long rank = static_cast<Long>(t.dims.size());
        if (t.dims.empty() || t.dims.front() != h_.recordDim || v < 1 ||
            nc_.variNarray(v, 1) != rank || nc_.variType(v, 1) != t.type)
            return false;
        term.source = v;
        // The subset's cut where the picks lie over a dimension, else the whole of it, or the
        // cut the file records of it.
        WindowOf(nc_, sd_, v, 1, term.start, term.count, term.stride);
        for (Long k = 1; k <= rank; ++k) {
            const int g = t.dims[static_cast<std::size_t>(k - 1)];
            if (nc_.variArrayDimID(v, k, 1) != g) return false;
            if (g == h_.recordDim) continue;
            const TargetDim& dim = h_.dims[static_cast<std::size_t>(g)];
            if (!sd_.liesOver(g) && dim.recorded.present) {
                term.start(k) = dim.recorded.start;
                term.count(k) = dim.length;
                term.stride(k) = dim.recorded.step;
            }
            if (term.count(k) != dim.length || term.start(k) < 1 || term.stride(k) < 1 ||
                term.start(k) + int64_t{term.count(k) - 1} * term.stride(k) >
                    nc_.dimeSize(g + 1, 1))
                return false;
        }
        return true;
    }

    // The source steps of the records written: the steps appended, or the file's records of
    // new variables, each from its own time or as the file records its cut.
    std::vector<RecordRun> recordRuns() const {
        if (!steps_ && !runs_.empty()) return runs_;
        if (recordPos_ < 1) return {};
        const Long d = recordPos_;
        return {{0, sd_.startSub(d), sd_.countSub(d), sd_.strideSub(d)}};
    }

    // The coordinate variable of the record dimension, else the first one-dimensional variable
    // over it whose name begins with "TIME".
    void findTimeVariable(const std::string& recordName, bool required = true) {
        auto overRecord = [&](const TargetVar& v) {
            return v.dims.size() == 1 && v.dims[0] == h_.recordDim;
        };
        for (std::size_t v = 0; v < h_.vars.size() && timeVar_ < 0; ++v)
            if (h_.vars[v].name == recordName && overRecord(h_.vars[v])) timeVar_ = int(v);
        for (std::size_t v = 0; v < h_.vars.size() && timeVar_ < 0; ++v)
            if (UCase(Left(h_.vars[v].name, 4)) == "TIME" && overRecord(h_.vars[v]))
                timeVar_ = int(v);
        if (timeVar_ < 0 && required)
            refuse("[AppendNc] The target file has no time variable over its record dimension " +
                   recordName + ":" + kCrLf + kCrLf + "file   : " + path_);
    }

    // The subset's times in the file's time units, each refused when the file has that time
    // already (a step is appended once), or when the file holds whole numbers and the time is
    // none (it would be written as another step's). A step the source marks as missing is
    // written as the file's fill; one whose stored time is no time is refused.
    void stateTimes() {
        double offset = 0, scale = 1;
        std::string why;
        if (!timeConversion(offset, scale, why)) refuse(why);
        const Long n = sd_.countSub(recordPos_);
        if (sd_.nTimeSub != n) throw RuntimeError(err::InvalidCall);
        // The record dimension is the source's time axis (prepareSteps): its cut gives the steps.
        const std::span<const double> source(sd_.timeSub.data(), std::size_t(n));
        const StepTimes steps(nc_, TimePositions(nc_, sd_), source);
        steps.refuseNoTime(kWho, "Nothing was appended.");
        const std::vector<double> held = timesOf(targetTimes());
        const TargetVar& tv = h_.vars[static_cast<std::size_t>(timeVar_)];
        // A step's time in the file's units, and as the file holds it.
        const auto stated = [&](std::size_t k) { return offset + source[k] * scale; };
        const auto asHeld = [&](std::size_t k) { return inFile(stated(k)); };
        // The file's times and the source's each sorted once, where they do not ascend already,
        // for the tolerances and the look-up alike. The steps keep their order in the file's
        // units and as the file holds them: the conversion and the rounding keep the order.
        const TimeIndex heldAt(held), stepsAt(source);
        const auto heldTime = [&](std::size_t k) { return heldAt.time(k); };
        const double tolerance =
            StepToleranceOf(heldAt.size(), heldTime, stepsAt.size(),
                            [&](std::size_t k) { return asHeld(stepsAt.position(k)); });
        const bool whole = wholeTimes();
        const double wholeTolerance =
            whole ? WholeToleranceFor(
                        StepToleranceOf(heldAt.size(), heldTime, stepsAt.size(),
                                        [&](std::size_t k) { return stated(stepsAt.position(k)); }))
                  : 0;
        // The first step, in the source's order, whose time the file holds: the steps looked up
        // in the order of their times, each search going on from the one before.
        std::size_t repeat = TimeIndex::npos, from = 0;
        for (std::size_t j = 0; j < stepsAt.size(); ++j) {
            const std::size_t k = stepsAt.position(j);
            if (k < repeat && !steps.missing(k) &&
                heldAt.first(asHeld(k), tolerance, from) != TimeIndex::npos)
                repeat = k;
        }
        times_.clear();
        times_.reserve(static_cast<std::size_t>(n));
        for (Long i = 1; i <= n; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            if (steps.missing(k)) {
                times_.push_back(tv.fill);
                continue;
            }
            const Long position = steps.position(k);
            // The step as a refusal names it.
            const auto step = [&] {
                return "step" + Str(position) + " of the source: " + tv.name + " =";
            };
            const double exact = stated(k);
            const double t = inFile(exact);
            if (whole && !WholeTime(exact, wholeTolerance))
                refuse("[AppendNc] The time step " + nc_.DatePicked(position, 1) +
                       " is no whole number in the time units of the target file, whose " +
                       tv.name + " holds whole numbers only:" + kCrLf + kCrLf + step() +
                       TimeValueText(exact) + " " + tv.units + kCrLf + kCrLf +
                       "Nothing was appended.");
            if (k == repeat)
                refuse("[AppendNc] The target file holds the time step " +
                       nc_.DatePicked(position, 1) + " already:" + kCrLf + kCrLf + step() +
                       TimeValueText(t) + " " + tv.units + " (record" +
                       Str(static_cast<Long>(heldAt.first(t, tolerance) + 1)) + " of the file)" +
                       kCrLf + kCrLf + "Nothing was appended.");
            times_.push_back(t);
        }
        stateBounds(offset, scale);
    }

    // The bounds of the steps appended, where the file's time variable names bounds over its
    // records (and as many per step as the source's): stated as the times are, a bound the
    // source does not give as the fill of the file's bounds.
    void stateBounds(double offset, double scale) {
        bounds_.clear();
        boundsVar_ = -1;
        const std::string named = targetBoundsName();
        if (named.empty()) return;
        const int var = h_.varNamed(named);
        if (var < 0) return;
        const TargetVar& b = h_.vars[static_cast<std::size_t>(var)];
        const NcSource main(nc_.FName(1));
        const TimeBounds source(nc_, main);
        if (!source.present() || b.dims.size() != 2 || b.dims[0] != h_.recordDim ||
            h_.dims[static_cast<std::size_t>(b.dims[1])].length !=
                static_cast<Long>(source.vertices()))
            return;
        const Long d = recordPos_;
        std::vector<double> values =
            source.steps(sd_.startSub(d), sd_.countSub(d), sd_.strideSub(d));
        for (double& v : values)
            v = std::isnan(v) ? b.fill : StoredAs(b.type, offset + v * scale);
        bounds_ = std::move(values);
        boundsVar_ = var;
        boundsVertices_ = source.vertices();
    }

    // The name the file's time variable gives its bounds (bounds, else climatology).
    std::string targetBoundsName() const {
        const TargetVar& t = h_.vars[static_cast<std::size_t>(timeVar_)];
        return !t.bounds.empty() ? t.bounds : t.climatology;
    }

    // The file's time variable holds whole numbers.
    bool wholeTimes() const {
        const nc_type type = h_.vars[static_cast<std::size_t>(timeVar_)].type;
        return type != NC_FLOAT && type != NC_DOUBLE;
    }

    // A time as the file holds it: rounded where its time variable holds whole numbers, as the
    // file was made (a cell list's times in its whole unit), and to single precision where it
    // holds those, so that records and repeats are matched on the values the file has.
    double inFile(double t) const {
        return StoredAs(h_.vars[static_cast<std::size_t>(timeVar_)].type, t);
    }

    // The values of the file's time variable as stored; the records whose values are missing
    // marks in heldMissing_.
    std::vector<double> targetTimes() {
        const NcSource& src = *file_;
        const std::size_t n = static_cast<std::size_t>(h_.dims[std::size_t(h_.recordDim)].length);
        std::vector<double> held(n);
        if (n > 0) NcCheck(nc_get_var_double(src.id(), timeVar_, held.data()), "nc_get_var_double");
        heldMissing_.assign(n, false);
        if (n == 0) return held;
        const MaskedValues marks(src.id(), timeVar_);
        for (std::size_t r = 0; r < n; ++r)
            heldMissing_[r] = marks.masked(held[r]);
        return held;
    }

    // The file's times with NaN for its missing records, which match no time.
    std::vector<double> timesOf(std::vector<double> held) const {
        for (std::size_t r = 0; r < held.size(); ++r)
            if (heldMissing_[r]) held[r] = std::numeric_limits<double>::quiet_NaN();
        return held;
    }

    // The file's records over time, each found among the source's steps by its time: runs of
    // records whose source steps are evenly spaced. False when the file has no time variable
    // over them (the recorded cut is taken then); a record whose time the source lacks is
    // refused, and so are more records of one time than the source has steps of it.
    bool recordsByTime() {
        const TargetDim& record = h_.dims[static_cast<std::size_t>(h_.recordDim)];
        findTimeVariable(record.name, false);
        if (timeVar_ < 0) return false;
        double offset = 0, scale = 1;
        std::string why;
        if (!timeConversion(offset, scale, why)) {
            timeVar_ = -1;
            return false;
        }
        const std::vector<double> held = targetTimes();
        const Long nTime = nc_.nTime(1);
        // The source's times as the file holds them, in place of those the library gives.
        VArray<double> written = WrittenTimes(nc_);
        for (Long p = 1; p <= nTime; ++p)
            written(p) = inFile(offset + written(p) * scale);
        const std::span<const double> stated(written.data(),
                                             static_cast<std::size_t>(std::max<Long>(nTime, 0)));
        // The source's times and the file's each sorted once, where they do not ascend already,
        // for the tolerance and the look-up alike; the file's missing records hold no time.
        const std::vector<double> heldTimes = timesOf(held);
        const TimeIndex steps(stated), records(heldTimes);
        const double tolerance = StepToleranceOf(
            records.size(), [&](std::size_t k) { return records.time(k); }, steps.size(),
            [&](std::size_t k) { return steps.time(k); });
        // The time row as the subset has it, before it takes the steps of the records.
        const Long d = recordPos_;
        const Row row{sd_.startSub(d), sd_.countSub(d), std::max<Long>(sd_.strideSub(d), 1)};
        SourceSteps source{steps, records, tolerance, row, {}};
        // The source's steps without a time, in their order.
        std::vector<Long> untimed;
        for (std::size_t p = 0; p < stated.size(); ++p)
            if (std::isnan(stated[p])) untimed.push_back(static_cast<Long>(p + 1));
        runs_.clear();
        for (std::size_t r = 0; r < held.size(); ++r) {
            const Long found = heldMissing_[r] ? missingStep(stated, untimed, record.recorded)
                                               : timedStep(source, heldTimes, r, record.recorded);
            if (found == 0)
                refuse("[AppendNc] The source has no time step for record" +
                       Str(static_cast<Long>(r + 1)) + " of the target file:" + kCrLf + kCrLf +
                       fileTime(held[r]) + kCrLf + kCrLf + "Nothing was appended.");
            if (!runs_.empty()) {
                RecordRun& last = runs_.back();
                const Long next = last.source + last.length * last.step;
                if (last.length == 1 && found > last.source) {
                    last.step = found - last.source;
                    ++last.length;
                    continue;
                }
                if (found == next) {
                    ++last.length;
                    continue;
                }
            }
            runs_.push_back({r, found, 1, 1});
        }
        sd_.startSub(d) = runs_.empty() ? 1 : runs_.front().source;
        sd_.countSub(d) = static_cast<Long>(held.size());
        sd_.strideSub(d) = runs_.size() == 1 ? runs_.front().step : 1;
        sd_.endSub(d) =
            runs_.empty() ? 0 : runs_.back().source + (runs_.back().length - 1) * runs_.back().step;
        return true;
    }

    // The source's steps as the file's records are matched to them: their times as the file
    // holds them, sorted once, the tolerance of a match, and for each time that several steps
    // hold (by the first of them, from 0) the steps its records take one after another. With
    // them the file's records' times, sorted once too, and the time row of the subset: the steps
    // the records of such a time take where the file records no cut of them.
    struct SharedTime {
        std::vector<Long> steps;
        std::size_t taken = 0;
    };
    // Steps start, start + step, ... count of them (step 1 or more).
    struct Row {
        Long start = 1, count = 0, step = 1;
        bool holds(Long s) const {
            return s >= start && (s - start) % step == 0 && (s - start) / step < count;
        }
    };
    struct SourceSteps {
        const TimeIndex& index;
        const TimeIndex& records;
        double tolerance = 0;
        Row row;
        std::unordered_map<std::size_t, SharedTime> shared;
    };

    // The source step that the file's record r takes, the one of its time; 0 when the source
    // has none. Several records of a time that the source holds once all take that step; of a
    // time it holds several times, the k-th record takes the k-th step, of the steps the file's
    // cut holds where it holds some, and a record beyond them is refused. A file that records no
    // cut (one another tool made) cannot tell which of them its records came from: they take
    // them all where they are as many, else those the time row holds, which are to be as many.
    // Most records follow the steps: the step where the records so far lead is looked at first,
    // then the sorted times. held: the file's times, no number where a record's is missing.
    Long timedStep(SourceSteps& source, const std::vector<double>& held, std::size_t r,
                   const Recorded& cut) {
        const double t = held[r];
        const std::span<const double> times = source.index.times();
        const Long n = static_cast<Long>(times.size());
        const auto matches = [&](Long p) {
            return p >= 1 && p <= n &&
                   SameTime(times[static_cast<std::size_t>(p - 1)], t, source.tolerance);
        };
        // In ascending times the steps of one time lie side by side: the step led to is its
        // time's only one when neither neighbour matches.
        const Long led = lead(cut).next;
        if (source.index.ascending() && matches(led) && !matches(led - 1) && !matches(led + 1))
            return led;
        const TimeIndex::Found found = source.index.find(t, source.tolerance);
        if (found.count < 2) return found.count == 0 ? 0 : static_cast<Long>(found.first + 1);
        SharedTime& shared = source.shared[found.first];
        if (shared.steps.empty()) {
            const bool cutHolds = cut.present && cut.start >= 1 && cut.step >= 1;
            // The cut holds its steps on, however many records appends have added since.
            const Row cutRow{cut.start, std::numeric_limits<Long>::max(), cut.step};
            std::vector<Long> all, inRow;
            for (const std::size_t p : source.index.positions(t, source.tolerance)) {
                const Long step = static_cast<Long>(p + 1);
                all.push_back(step);
                if (cutHolds && cutRow.holds(step)) shared.steps.push_back(step);
                if (source.row.holds(step)) inRow.push_back(step);
            }
            const std::size_t records = source.records.find(t, source.tolerance).count;
            if (!cut.present && all.size() > records) {
                if (inRow.size() != records) refuseRowOfTime(source, t, records, inRow);
                shared.steps = std::move(inRow);
            }
            // With all of them as many as the records, with a cut that holds none of them (not
            // the cut the records of that time came by), or with too few, the records take them
            // all.
            if (shared.steps.empty()) shared.steps = std::move(all);
        }
        if (shared.taken < shared.steps.size()) return shared.steps[shared.taken++];
        refuse("[AppendNc] The target file has more records of one time than the source has "
               "steps of it:" +
               std::string(kCrLf) + kCrLf + recordsOfTime(source, t) + kCrLf +
               Numbered("step", shared.steps) + " of the source" + kCrLf + kCrLf +
               "Nothing was appended.");
    }

    // A time of the file as a refusal names it: the time variable, the value, its units.
    std::string fileTime(double t) const {
        const TargetVar& tv = h_.vars[static_cast<std::size_t>(timeVar_)];
        return tv.name + " =" + TimeValueText(t) + " " + tv.units;
    }

    // The file's time t and its records (from 1), as the refusals of the records name them.
    std::string recordsOfTime(const SourceSteps& source, double t) const {
        std::vector<Long> records;
        for (const std::size_t q : source.records.positions(t, source.tolerance))
            records.push_back(static_cast<Long>(q + 1));
        return fileTime(t) + kCrLf + Numbered("record", records) + " of the target file";
    }

    // A file without a cut of its records whose records of time t (as many as records) are
    // other than the steps of that time the time row holds (inRow): more or fewer.
    [[noreturn]] void refuseRowOfTime(const SourceSteps& source, double t, std::size_t records,
                                      const std::vector<Long>& inRow) const {
        refuse("[AppendNc] The target file records no cut of its time dimension " +
               h_.dims[static_cast<std::size_t>(h_.recordDim)].name + ", and the time row holds " +
               (inRow.size() > records ? "more" : "fewer") +
               " steps of one time than the file has records of it:" + kCrLf + kCrLf +
               recordsOfTime(source, t) + kCrLf +
               (inRow.empty() ? std::string("no steps") : Numbered("step", inRow)) +
               " of the time row" + kCrLf + kCrLf + "Nothing was appended.");
    }

    // Where the records matched so far lead: the last one's step (0 before the first record),
    // and the step after it, as far on as the run of the records (or the cut the file records)
    // steps; for the first record, the first step of the cut.
    struct Lead {
        Long last = 0, next = 1;
    };
    Lead lead(const Recorded& recorded) const {
        Lead l;
        Long step = recorded.present && recorded.step >= 1 ? recorded.step : 1;
        if (!runs_.empty()) {
            const RecordRun& run = runs_.back();
            l.last = run.source + (run.length - 1) * run.step;
            if (run.length > 1) step = run.step;
        }
        l.next = l.last > 0 ? l.last + step : (recorded.present ? recorded.start : 1);
        return l;
    }

    // The source step of a record whose time is missing: a step without a time (untimed, in
    // their order), the one the runs so far (or the cut the file records) lead to, else the
    // next one after the last record's; 0 when none.
    Long missingStep(std::span<const double> stated, const std::vector<Long>& untimed,
                     const Recorded& recorded) const {
        const Long nTime = static_cast<Long>(stated.size());
        auto isUntimed = [&](Long p) {
            return p >= 1 && p <= nTime && std::isnan(stated[static_cast<std::size_t>(p - 1)]);
        };
        const Lead l = lead(recorded);
        if (isUntimed(l.next)) return l.next;
        const auto next = std::lower_bound(untimed.begin(), untimed.end(), l.last + 1);
        return next == untimed.end() ? 0 : *next;
    }

    // The new records of the record variables the append does not write hold their fill, as
    // netCDF fills them: the fill it gives the variable, or where it gives none (a classic
    // file's _FillValue of another type than the variable's, as ncpdq's packing gives a short a
    // float fill) the default fill of the type. With the other records, but a string's, which a
    // netCDF-4 file holds apart from them.
    void fillOtherRecords(NcOut& out, RecordWriter& records, std::size_t from, std::size_t n) {
        const int id = out.id();
        for (std::size_t v = 0; v < h_.vars.size(); ++v) {
            const TargetVar& t = h_.vars[v];
            const int var = static_cast<int>(v);
            const bool written =
                var == timeVar_ || (var == boundsVar_ && !bounds_.empty()) ||
                std::find(targetIds_.begin(), targetIds_.end(), var) != targetIds_.end() ||
                std::any_of(terms_.begin(), terms_.end(),
                            [&](const Term& term) { return term.target == var; });
            if (written || t.dims.empty() || t.dims[0] != h_.recordDim) continue;
            std::size_t values = 1;
            for (std::size_t d = 1; d < t.dims.size(); ++d)
                values *= static_cast<std::size_t>(h_.dims[std::size_t(t.dims[d])].length);
            std::size_t size = 0;
            NcCheck(nc_inq_type(id, t.type, nullptr, &size), "nc_inq_type");
            // netCDF reads a _FillValue of another type as if it had the variable's.
            nc_type fillType = NC_NAT;
            std::size_t fillLength = 0;
            const bool otherType =
                nc_inq_att(id, var, "_FillValue", &fillType, &fillLength) == NC_NOERR &&
                (fillType != t.type || fillLength != 1);
            std::vector<unsigned char> one(size); // zeros: a char's default fill
            const bool given =
                !otherType && nc_inq_var_fill(id, var, nullptr, one.data()) == NC_NOERR;
            if (!given && t.type != NC_CHAR) {
                records.Same(var, std::vector<double>(values, NcTypeFill(t.type)), n);
                continue;
            }
            std::vector<unsigned char> record(values * size);
            for (std::size_t k = 0; k < values; ++k)
                std::copy(one.begin(), one.end(), record.begin() + std::ptrdiff_t(k * size));
            if (t.type != NC_STRING) {
                records.Same(var, std::move(record), n);
                continue;
            }
            std::vector<std::size_t> start(t.dims.size(), 0), count(t.dims.size(), 1);
            for (std::size_t d = 1; d < t.dims.size(); ++d)
                count[d] = static_cast<std::size_t>(h_.dims[std::size_t(t.dims[d])].length);
            int status = NC_NOERR;
            for (std::size_t r = from; r < from + n && status == NC_NOERR; ++r) {
                start[0] = r;
                status = nc_put_vara(id, var, start.data(), count.data(), record.data());
            }
            // A string's fill is a copy of its own.
            if (given) nc_free_string(1, reinterpret_cast<char**>(one.data()));
            NcCheck(status, "nc_put_vara " + t.name);
        }
    }

    // The record dimension's cut after a time-step append, counting the records the file has
    // then; empty for new variables, and where the file records no cut of it (a file made by
    // another tool): its first records may have come from any steps of the source, which the
    // append cannot know, and the subset's own start would give a cut of more steps after it
    // than the source has.
    std::string recordCut() const {
        if (!steps_) return {};
        const Recorded& r = h_.dims[static_cast<std::size_t>(h_.recordDim)].recorded;
        if (!r.present) return {};
        const Long count = recordsBefore_ + static_cast<Long>(times_.size());
        return Str(nc_.dimeSize(h_.recordDim + 1, 1)) + Str(r.start) + Str(count) + Str(r.step);
    }

    // cut written over the file's cut of its record dimension.
    void putRecordCut(NcOut& out, const std::string& cut) {
        out.Redef();
        out.PutAttText(NC_GLOBAL, h_.dims[static_cast<std::size_t>(h_.recordDim)].name, cut);
        out.EndDef();
    }

    // From the source's time values to the file's: the distance between the two base dates and
    // the scale from the source's unit to the file's. False, with the reason, when the source's
    // times cannot be stated in the file's units.
    bool timeConversion(double& offset, double& scale, std::string& why) {
        const TargetVar& t = h_.vars[static_cast<std::size_t>(timeVar_)];
        const Long tv = nc_.TimevId(1);
        std::string sourceUnits = SubsetTimeUnits(nc_);
        const bool sourceDated = !sourceUnits.empty();
        if (!sourceDated) sourceUnits = nc_.GetAttVbyVarNumbyAttname(tv, "units", 1);
        const Calendar sourceCal = CalendarOf(nc_.GetAttVbyVarNumbyAttname(tv, "calendar", 1));
        const Calendar targetCal = CalendarOf(t.calendar);

        offset = 0;
        scale = 1;
        if (Trim(sourceUnits) != Trim(t.units) || sourceCal != targetCal) {
            const double perDaySource = UnitsPerDay(nc_.timeUnit(1));
            const double perDayTarget = UnitsPerDay(TimeUnitWordOfUnits(t.units));
            Date targetEpoch;
            const bool targetDated = UCase(GetToken(t.units, 2)) == "SINCE" &&
                                     SinceDate(targetCal, t.units, targetEpoch);
            const bool comparable =
                sourceCal == targetCal || (realWorld(sourceCal) && realWorld(targetCal));
            if (!sourceDated || !targetDated || !comparable || perDaySource == 0 ||
                perDayTarget == 0) {
                why = std::string("[AppendNc] The times of the source cannot be stated in the "
                                  "time units of the target file:") +
                      kCrLf + kCrLf + "source: " + sourceUnits + kCrLf + "target: " + t.units;
                return false;
            }
            offset = (nc_.FileEpochDate(1).serial - targetEpoch.serial) * perDayTarget;
            scale = perDayTarget / perDaySource;
        }
        return true;
    }

    // The new variables, and the grid mappings and scalar coordinates they name that the file
    // does not hold yet, whole; what else they name and the file does not hold goes from their
    // attributes.
    void defineNewVariables(NcOut& out) {
        std::unique_ptr<NcSource> sources[3];
        const std::vector<int> dims(sd_.dimIds.data(), sd_.dimIds.data() + sd_.rank());
        // A cell measure may lie in another file that the file lists as such.
        FileNames names;
        names.external = ExternalVariables(out.id());
        for (const TargetVar& v : h_.vars)
            names.held.insert(v.name);
        out.Redef();
        for (std::size_t i = 0; i < sd_.picks.size(); ++i) {
            const PickItem& p = sd_.picks[i];
            auto& src = sources[p.datasetIndex];
            if (!src) src = std::make_unique<NcSource>(nc_.FName(p.datasetIndex));
            names.held.insert(nc_.variName(p.varNumber, p.datasetIndex));
            targetIds_[i] =
                out.DefVar(nc_.variName(p.varNumber, p.datasetIndex),
                           static_cast<nc_type>(nc_.variType(p.varNumber, p.datasetIndex)), dims);
        }
        // The grid mappings and scalar coordinates they name, over the file's dimensions,
        // which are the main dataset's.
        std::vector<std::pair<const NcSource*, int>> named;
        for (const PickItem& p : sd_.picks)
            named.emplace_back(sources[p.datasetIndex].get(), static_cast<int>(p.varNumber - 1));
        std::vector<WholeVariable> taken =
            TakenWhole(std::move(named), names, sources[1].get(), dims);
        AttCopyRules rules;
        rules.names = &names;
        for (std::size_t i = 0; i < sd_.picks.size(); ++i) {
            const PickItem& p = sd_.picks[i];
            CopyAttributes(*sources[p.datasetIndex], static_cast<int>(p.varNumber - 1), out,
                           targetIds_[i], nc_.variName(p.varNumber, p.datasetIndex), rules);
        }
        for (WholeVariable& w : taken)
            DefineWhole(out, w, names);
        out.EndDef();
        for (const WholeVariable& w : taken)
            CopyWhole(out, w);
    }

    IKelvad& nc_;
    SubsetDescription& sd_;
    std::string path_;
    std::unique_ptr<NcSource> file_; // the file, open while it is checked
    TargetHeader h_;
    std::vector<int> targetIds_; // per pick, its variable id in the file
    bool steps_ = false;
    Long recordPos_ = 0;     // time steps: the position of the record dimension among the pick's
    Long recordsBefore_ = 0; // time steps: the records the file had
    int timeVar_ = -1;
    std::vector<double> times_;
    // The bounds of the steps appended, step after step, and the file's variable of them (-1
    // when none is written).
    std::vector<double> bounds_;
    int boundsVar_ = -1;
    std::size_t boundsVertices_ = 0;
    std::vector<bool> heldMissing_; // per record of the file, whether its time is missing
    // New variables over the records: runs of records (from 0) read from evenly spaced source
    // steps (1-based); empty when the cut is taken as recorded.
    std::vector<RecordRun> runs_;
    // Time steps: the formula terms over the records that the steps appended take from the
    // source.
    std::vector<Term> terms_;
};

} // namespace

Long AppendNc(SaveTarget target, SubsetDescription& sd) {
    if (Data.clsNC == nullptr || sd.picks.empty()) return -1;
    IKelvad& nc = *Data.clsNC;
    if (!target.Claim(kWho)) return -1;
    // The cuts change only with an append that is made.
    SubsetDescription work = sd;
    const Long result = RunSubsetWriter(nc, work, kWho, ReportForm::Error, [&]() -> Long {
        Appender append(nc, work, target.Path());
        append.prepare();
        return WriteWhole(
            target, kWho, [&](const std::string& temp) { append.write(temp); }, true);
    });
    if (result == 1) sd = work;
    return result;
}
