#include "kelvadlib/Kelvad.h"

#include "common/ClassicHeader.h"
#include "common/NcHttp.h"
#include "common/NetCDF.h"
#include "kelvadlib/DapBatch.h"
#include "runtime/Text.h"

#include <cmath>
#include <netcdf.h>

namespace {

// A failed call counts as unanswered once it has run for the shorter of the two HTTP time-outs
// (half a second is allowed for the clock); none when neither is set.
double noAnswerAfter(const NcHttpTimeouts& t) {
    Long shortest = 0;
    for (const Long s : {t.connect, t.total})
        if (s > 0 && (shortest == 0 || s < shortest)) shortest = s;
    return shortest > 0 ? shortest - 0.5 : 0;
}

// The refusal of a DDS that holds more of what than netCDF-C opens in reasonable time.
std::string tooMuchForNetcdf(const char* verb, std::size_t n, const char* what, std::size_t bytes,
                             std::size_t bound) {
    return std::string("The server's DDS ") + verb + " " + std::to_string(n) + " " + what +
           " in " + std::to_string(bytes) + " bytes: more than the " + std::to_string(bound) +
           " that netCDF can open in reasonable time";
}

} // namespace

Kelvad::Kelvad() {
    nNcMax = 0;
    NoAnswerAfter = noAnswerAfter(PrepareNcHttpTimeouts());
    CallStallLimit = NcCallStallLimit(PrepareNcHttpTimeouts());
    SetAliasDefaults();
    LoadNCAlias();
}

Kelvad::~Kelvad() {
    DoEraseArray();
}

bool Kelvad::VarInRange(Long nNc, Long nvar) const {
    return SlotInRange(nNc) && nvar >= 1 && nvar <= ncf(nNc).nVars;
}

int Kelvad::OpenDataset(const std::string& name, int& id, ClassicLayout& layout) {
    id = -1;
    layout = ClassicLayout{};
    OpenRefused = false;
    const std::string url = DapDatasetUrl(name);
    if (!url.empty()) {
        std::string why;
        std::string refused;
        DdsDeclarationCount dds;
        switch (DapFetchDds(url, why, CallStallLimit, dds)) {
        case DapGet::TooLong:
            refused = "The server's DDS is longer than the " +
                      CStr(static_cast<Long>(kDapMostDdsBytes)) +
                      " bytes that the DDS of a dataset can take";
            break;
        case DapGet::NoEnd:
            refused = "The server's DDS did not end within " +
                      CStr(PrepareNcHttpTimeouts().total) + " seconds";
            break;
        case DapGet::Cut:
            refused = "The server's DDS is cut short";
            break;
        case DapGet::TooMany:
            // netCDF-C would take hours over it, and could not be stopped.
            refused = tooMuchForNetcdf("holds", dds.declarations(), "declarations", dds.bytes(),
                                       kDapMostDdsDeclarations);
            break;
        case DapGet::TooManyDimensions:
            refused = tooMuchForNetcdf("declares", dds.dimensions(), "dimensions", dds.bytes(),
                                       kDapMostDdsDimensions);
            break;
        case DapGet::NoAnswer:
            // netCDF-C would wait as long again. The caller's time says that the server did
            // not answer (NoteNoAnswer).
            NoteNcFileRefusal("The server did not answer (" + why + ")");
            return kNcFileRefused;
        case DapGet::Ok:
        case DapGet::Failed:
            // A server that gives no DDS to this request is left to netCDF-C, whose text
            // says why.
            break;
        }
        if (!refused.empty()) {
            OpenRefused = true;
            NoteNcFileRefusal(refused);
            return kNcFileRefused;
        }
    }
    return NcOpenChecked(name, NC_NOWRITE, &id, &layout);
}

int Kelvad::ReopenSlot(Long nH) {
    NcfRec& r = ncf(nH);
    if (r.ncid >= 0) return NC_NOERR;
    int id = -1;
    ClassicLayout layout;
    const int status = OpenDataset(r.FName, id, layout);
    if (status == NC_NOERR) {
        r.ncid = id;
        r.classic = std::move(layout);
    }
    return status;
}

void Kelvad::CloseSlot(Long nH) {
    NcfRec& r = ncf(nH);
    if (r.ncid >= 0) nc_close(r.ncid);
    r.ncid = -1;
}

void Kelvad::CloseIfAfterRead(Long nH) {
    if (CloseAfterRead == 1) CloseSlot(nH);
}

bool Kelvad::NoteNoAnswer(const std::string& tag, const std::string& name,
                          std::chrono::steady_clock::time_point start) {
    if (OpenRefused) {
        OpenRefused = false;
        return true;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (NoAnswerAfter <= 0 || seconds < NoAnswerAfter || !IsNcUrl(name)) return false;
    SetNoAnswer(tag, name, seconds);
    return true;
}

void Kelvad::SetNoAnswer(const std::string& tag, const std::string& name, double seconds) {
    ErrorMessage = tag + "The server did not answer within " +
                   CStr(static_cast<Long>(std::floor(seconds))) + " seconds: " + name;
}
