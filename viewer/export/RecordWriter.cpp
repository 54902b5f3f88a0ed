#include "viewer/export/RecordWriter.h"

#include "common/Ui.h"
#include "kelvadlib/IKelvad.h"
#include "runtime/RuntimeError.h"
#include "viewer/export/CutReads.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/SubsetWriter.h"
#include "viewer/map/SharedState.h"

#include <netcdf.h>

#include <algorithm>
#include <cstdint>
#include <utility>

// One variable's share of the records: read a group at a time (load), written a record at a
// time (put) or a run of records at a time (putRun), into record `at` of the file on.
struct RecordWriter::Part {
    int var = -1;
    std::size_t records = 0;    // the records it takes, from the first written on
    std::int64_t perRecord = 0; // values of one record read from a source; 0 when held here
    virtual ~Part() = default;
    // Records [from, from + n) of the source steps source, source + step, ...
    virtual void load(std::size_t /*from*/, std::size_t /*n*/, Long /*source*/, Long /*step*/) {}
    // Record r (counted from the first written) into record at of the file.
    virtual void put(NcOut& out, std::size_t at, std::size_t r) = 0;
    // Records r to r + n - 1 into records at on.
    virtual void putRun(NcOut& out, std::size_t at, std::size_t r, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k)
            put(out, at + k, r + k);
    }
};

namespace {

// The lengths of variable var of the file along its dimensions after the first (the records).
std::vector<std::size_t> recordShape(const NcOut& out, int var) {
    int nd = 0;
    NcCheck(nc_inq_varndims(out.id(), var, &nd), "nc_inq_varndims");
    std::vector<int> dims(static_cast<std::size_t>(nd));
    NcCheck(nc_inq_vardimid(out.id(), var, dims.data()), "nc_inq_vardimid");
    std::vector<std::size_t> shape;
    for (std::size_t d = 1; d < dims.size(); ++d) {
        std::size_t len = 0;
        NcCheck(nc_inq_dimlen(out.id(), dims[d], &len), "nc_inq_dimlen");
        shape.push_back(len);
    }
    return shape;
}

// The start and count of one record of a variable in the file: the record, then where its
// values lie along the other dimensions (outStart's entries after the first) and their lengths.
struct RecordBlock {
    std::vector<std::size_t> start, count;
    RecordBlock(const std::vector<std::size_t>& outStart, const std::vector<std::size_t>& shape)
        : start(1, 0), count(1, 1) {
        for (std::size_t d = 0; d < shape.size(); ++d) {
            start.push_back(d + 1 < outStart.size() ? outStart[d + 1] : 0);
            count.push_back(shape[d]);
        }
    }
    RecordBlock& at(std::size_t record, std::size_t records = 1) {
        start.front() = record;
        count.front() = records;
        return *this;
    }
};

// A cut of a source variable, read in its own type T through read.
template <class T, class Read> class CutPart : public RecordWriter::Part {
public:
    // shape: the lengths of the cut along its dimensions after the records.
    CutPart(const VArray<Long>& start, const VArray<Long>& count, const VArray<Long>& stride,
            const std::vector<std::size_t>& outStart, const std::vector<std::size_t>& shape,
            Read read)
        : start_(start), count_(count), stride_(stride), outStart_(outStart),
          read_(std::move(read)), block_(outStart, shape) {
        perRecord = 1;
        for (const std::size_t c : shape)
            perRecord *= static_cast<std::int64_t>(c);
        outStart_.resize(count.size(), 0);
    }

    void load(std::size_t from, std::size_t n, Long source, Long step) override {
        first_ = from;
        firstSource_ = source;
        sourceStep_ = step;
        if (large() || perRecord < 1) return;
        VArray<Long> s = start_, c = count_, st = stride_;
        s.data()[0] = source;
        c.data()[0] = static_cast<Long>(n);
        st.data()[0] = step;
        const std::int64_t needed = static_cast<std::int64_t>(n) * perRecord;
        if (static_cast<std::int64_t>(values_.size()) < needed)
            values_.ReDim(1, static_cast<Long>(needed));
        const Variant got = read_(s, c, st, values_);
        if (got.IsEmpty() || got.toLong() != 1) throw ReadFailure();
    }

    void put(NcOut& out, std::size_t at, std::size_t r) override {
        if (large()) {
            VArray<Long> s = start_, c = count_;
            s.data()[0] = firstSource_ + static_cast<Long>(r - first_) * sourceStep_;
            c.data()[0] = 1;
            outStart_.front() = at;
            CopySlabs(out, var, outStart_, s, c, stride_, read_, values_);
            return;
        }
        putRun(out, at, r, 1);
    }

    void putRun(NcOut& out, std::size_t at, std::size_t r, std::size_t n) override {
        if (perRecord < 1) return;
        if (large()) {
            Part::putRun(out, at, r, n);
            return;
        }
        block_.at(at, n);
        out.PutVara(var, block_.start, block_.count,
                    values_.data() + static_cast<std::ptrdiff_t>(r - first_) * perRecord);
    }

private:
    // A record larger than a slab is read and written slab by slab as it is put.
    bool large() const { return perRecord > kCutSlabValues; }

    VArray<Long> start_, count_, stride_;
    std::vector<std::size_t> outStart_;
    Read read_;
    RecordBlock block_;
    VArray<T> values_;
    std::size_t first_ = 0;
    Long firstSource_ = 1, sourceStep_ = 1;
};

// Values held here or by the caller, the same number in every record; those of a run made as
// the file holds them (held) as it is put, where they are not already.
struct ValuesPart : RecordWriter::Part {
    std::vector<double> own;
    std::span<const double> values;
    std::size_t each = 1;
    RecordWriter::Held held;
    std::vector<double> run;
    RecordBlock block;
    explicit ValuesPart(const std::vector<std::size_t>& shape) : block({}, shape) {}
    void put(NcOut& out, std::size_t at, std::size_t r) override { putRun(out, at, r, 1); }
    void putRun(NcOut& out, std::size_t at, std::size_t r, std::size_t n) override {
        block.at(at, n);
        const double* from = values.data() + r * each;
        if (held) {
            run.resize(n * each);
            held(from, run.size(), run.data());
            from = run.data();
        }
        out.PutVara(var, block.start, block.count, from);
    }
};

// One record of bytes in the variable's type, or of values netCDF converts, put in every record.
struct SamePart : RecordWriter::Part {
    std::vector<unsigned char> record;
    std::vector<double> values;
    RecordBlock block;
    explicit SamePart(const std::vector<std::size_t>& shape) : block({}, shape) {}
    void put(NcOut& out, std::size_t at, std::size_t) override {
        block.at(at);
        if (record.empty())
            out.PutVara(var, block.start, block.count, values.data());
        else
            NcCheck(
                nc_put_vara(out.id(), var, block.start.data(), block.count.data(), record.data()),
                "nc_put_vara");
    }
};

} // namespace

bool OverRecords(const NcOut& out, int var) {
    int record = -1, nd = 0;
    NcCheck(nc_inq_unlimdim(out.id(), &record), "nc_inq_unlimdim");
    NcCheck(nc_inq_varndims(out.id(), var, &nd), "nc_inq_varndims");
    if (record < 0 || nd < 1) return false;
    std::vector<int> dims(static_cast<std::size_t>(nd));
    NcCheck(nc_inq_vardimid(out.id(), var, dims.data()), "nc_inq_vardimid");
    return dims.front() == record;
}

RecordWriter::RecordWriter(NcOut& out, std::size_t first, std::vector<RecordRun> runs)
    : out_(out), first_(first), runs_(std::move(runs)) {
    std::sort(runs_.begin(), runs_.end(),
              [](const RecordRun& a, const RecordRun& b) { return a.record < b.record; });
    for (const RecordRun& r : runs_)
        cutRecords_ =
            std::max(cutRecords_, r.record + static_cast<std::size_t>(std::max<Long>(r.length, 0)));
}

RecordWriter::~RecordWriter() = default;

void RecordWriter::Cut(IKelvad& nc, Long v, Long slot, const VArray<Long>& start,
                       const VArray<Long>& count, const VArray<Long>& stride, int var,
                       const std::vector<std::size_t>& outStart, const std::string& who) {
    if (cutRecords_ == 0 || count.size() < 1) return;
    // A record of the cut: its counts after the records'.
    std::vector<std::size_t> shape;
    for (std::size_t d = 1; d < count.size(); ++d)
        shape.push_back(static_cast<std::size_t>(std::max<Long>(count.data()[d], 0)));
    const bool known = WithCutReader(nc, v, slot, [&](auto type, auto read) {
        using T = typename decltype(type)::type;
        auto part = std::make_unique<CutPart<T, decltype(read)>>(start, count, stride, outStart,
                                                                 shape, read);
        part->var = var;
        part->records = cutRecords_;
        parts_.push_back(std::move(part));
    });
    // Text is kept out of the values; the variable stays with its attributes.
    if (!known)
        ui().MsgBox(UnexpectedTypeText(who, nc.variName(v, slot), nc.variType(v, slot)), kOkOnly,
                    kProgramTitle);
}

void RecordWriter::Values(int var, std::vector<double> values, std::size_t perRecord) {
    if (perRecord < 1 || values.size() < perRecord) return;
    Values(var, std::span<const double>(values), perRecord, {});
    // A vector's values stay where they are when it moves.
    static_cast<ValuesPart&>(*parts_.back()).own = std::move(values);
}

void RecordWriter::Values(int var, std::span<const double> values, std::size_t perRecord,
                          Held held) {
    if (perRecord < 1 || values.size() < perRecord) return;
    const std::vector<std::size_t> shape = recordShape(out_, var);
    auto part = std::make_unique<ValuesPart>(shape);
    part->var = var;
    part->records = values.size() / perRecord;
    part->each = perRecord;
    part->values = values;
    part->held = std::move(held);
    parts_.push_back(std::move(part));
}

void RecordWriter::Same(int var, std::vector<unsigned char> record, std::size_t records) {
    same(var, std::move(record), {}, records);
}

void RecordWriter::Same(int var, std::vector<double> record, std::size_t records) {
    same(var, {}, std::move(record), records);
}

void RecordWriter::same(int var, std::vector<unsigned char> bytes, std::vector<double> values,
                        std::size_t records) {
    if (records < 1) return;
    const std::vector<std::size_t> shape = recordShape(out_, var);
    auto part = std::make_unique<SamePart>(shape);
    part->var = var;
    part->records = records;
    part->record = std::move(bytes);
    part->values = std::move(values);
    parts_.push_back(std::move(part));
}

void RecordWriter::placeRecords() {
    // A file held whole goes out at the close whatever the order of the writes, and one
    // variable's records go out in the file's order however they lie in its blocks. The header
    // is read for the layout, by another descriptor, where it can change the order.
    if (out_.HoldsWhole() || out_.BlockBytes() == 0 || parts_.size() < 2) return;
    const ClassicLayout* layout = out_.Layout();
    if (layout == nullptr || layout->firstRecordAt == 0) return;
    firstRecordAt_ = layout->firstRecordAt;
    recordBytes_ = layout->recordBytes;
    block_ = out_.BlockBytes();
}

void RecordWriter::Write() {
    // In the order the file lays a record out.
    std::stable_sort(parts_.begin(), parts_.end(),
                     [](const auto& a, const auto& b) { return a->var < b->var; });
    placeRecords();
    std::size_t records = 0;
    std::int64_t widest = 1;
    for (const auto& p : parts_) {
        records = std::max(records, p->records);
        widest = std::max(widest, p->perRecord);
    }
    // As many records in a group as the widest read of a slab holds, and at least one.
    const std::size_t group =
        static_cast<std::size_t>(std::max<std::int64_t>(1, kCutSlabValues / widest));
    // The runs in the order of their records, followed as the groups go on.
    auto next = runs_.begin();
    for (std::size_t r = 0; r < records;) {
        // The run of source steps the group lies in; a group lies in one run.
        const auto runEnd = [](const RecordRun& run) {
            return run.record + static_cast<std::size_t>(std::max<Long>(run.length, 0));
        };
        while (next != runs_.end() && runEnd(*next) <= r)
            ++next;
        const RecordRun* run = nullptr;
        std::size_t end = records;
        if (next != runs_.end()) {
            if (next->record <= r) run = &*next;
            end = std::min(end, run != nullptr ? runEnd(*next) : next->record);
        }
        const std::size_t n = std::min(group, end - r);
        for (const auto& p : parts_) {
            if (p->perRecord < 1 || r >= p->records) continue;
            if (run == nullptr) throw RuntimeError(err::InvalidCall);
            p->load(r, std::min(n, p->records - r),
                    run->source + static_cast<Long>(r - run->record) * run->step, run->step);
        }
        put(r, n);
        r += n;
    }
}

void RecordWriter::put(std::size_t r, std::size_t n) {
    for (std::size_t k = r; k < r + n;) {
        // The records from k on that go a variable at a time: those that lie in one block.
        std::size_t m = r + n - k;
        if (recordBytes_ > 0) {
            const std::uint64_t at = firstRecordAt_ + (first_ + k) * recordBytes_;
            const std::uint64_t blockEnd = (at / block_ + 1) * block_;
            const std::uint64_t within = (blockEnd - at) / recordBytes_;
            if (within == 0) {
                // A record across two blocks goes variable after variable, in the file's order.
                for (const auto& p : parts_)
                    if (k < p->records) p->put(out_, first_ + k, k);
                ++k;
                continue;
            }
            m = static_cast<std::size_t>(std::min<std::uint64_t>(m, within));
        }
        for (const auto& p : parts_)
            if (k < p->records) p->putRun(out_, first_ + k, k, std::min(m, p->records - k));
        k += m;
    }
}
