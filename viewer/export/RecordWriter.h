#pragma once
// The record variables of a file being written, in groups of records. A classic file lays its
// record variables out by record: each record holds the values of every record variable at one
// step, in the order of their definition. Written a variable at a time over all its records, each
// block of the file's buffer would be written once per variable and read back in between. Here
// the records go in groups: each variable's share of a group is read first, one strided read of
// a bounded number of values. A file held whole takes the group a variable at a time, and so
// does a single variable, whose share of a group lies in the file's order. A file that goes out
// block by block takes several variables' share in the file's order: the records that lie in one
// block a variable at a time, a record across two blocks variable after variable, so that the
// writes never come back to a block written out and every block is written once.
#include "runtime/Types.h"
#include "runtime/VArray.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class IKelvad;
class NcOut;

// Records taken from evenly spaced steps of a source: length records from record (0-based,
// counted from the first record written) on, from source step source (1-based) at step.
struct RecordRun {
    std::size_t record = 0;
    Long source = 1, length = 0, step = 1;
};

// Whether variable var of out lies over its records (its first dimension is the unlimited one).
bool OverRecords(const NcOut& out, int var);

class RecordWriter {
public:
    // Writes into out from record first of the file on; the cuts take their records from the
    // source steps of runs.
    RecordWriter(NcOut& out, std::size_t first, std::vector<RecordRun> runs);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Variable var of the file takes the cut start/count/stride (1-based, of the source) of
    // variable v of the slot, whose first dimension goes along the records (its entries are
    // the runs'); outStart: where the cut lies along the other dimensions of var. A type the
    // file cannot take gets its message (naming who) and no values, as CopyCut gives them.
    void Cut(IKelvad& nc, Long v, Long slot, const VArray<Long>& start, const VArray<Long>& count,
             const VArray<Long>& stride, int var, const std::vector<std::size_t>& outStart,
             const std::string& who);
    // Variable var takes values, perRecord of them in each record from the first written on;
    // netCDF converts them to its type.
    void Values(int var, std::vector<double> values, std::size_t perRecord);
    // The same from values the caller holds until Write, each group of them put through held
    // (from, count, into) first: values as the file holds them, made a group at a time.
    using Held = std::function<void(const double* from, std::size_t count, double* into)>;
    void Values(int var, std::span<const double> values, std::size_t perRecord, Held held);
    // Variable var takes the same bytes (one record of its values, in its own type) in each of
    // records records; or the same values, which netCDF converts to its type.
    void Same(int var, std::vector<unsigned char> record, std::size_t records);
    void Same(int var, std::vector<double> record, std::size_t records);

    // Writes every variable given, record after record. Throws NcFailure or ReadFailure.
    void Write();

    struct Part;

private:
    void same(int var, std::vector<unsigned char> bytes, std::vector<double> values,
              std::size_t records);
    // Where the records lie, for a file that goes out block by block and takes more than one
    // variable over them.
    void placeRecords();
    // Records [r, r + n) loaded into the file.
    void put(std::size_t r, std::size_t n);

    NcOut& out_;
    std::size_t first_;
    std::vector<RecordRun> runs_;
    std::size_t cutRecords_ = 0; // the records the runs give
    std::vector<std::unique_ptr<Part>> parts_;
    // Where a file that goes out block by block has its first record and how long a record is
    // (0: the file is held whole, one variable goes over the records, or the layout is not
    // known), and its blocks.
    std::uint64_t firstRecordAt_ = 0, recordBytes_ = 0, block_ = 0;
};
