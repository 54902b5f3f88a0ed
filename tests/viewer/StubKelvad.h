/*
 * Gives a do-nothing implementation of the IKelvad interface. Each override that returns a value
 * uses `return {}`, which value-initialises the return type: 0 for Long and double, 0.0f for
 * float, false for bool, an empty std::string, and the default Date or Variant. The void setters
 * drop their argument. The class holds no fields, so no state is shared and calls can come in any
 * order. A test derives from it, overrides only the members its case reads, and inherits the rest.
 * Most members take nNc with a default of 1, and the stub ignores it as it ignores every other
 * parameter.
 */
#pragma once
// A dataset object that answers every IKelvad member with its empty value (0, "", Empty,
// false): tests derive from it and answer only the members their case needs.
#include "kelvadlib/IKelvad.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Getters and setters are not linked. After tempaKa("x"), tempaKa() still returns "". A derived
// stub that needs a value to round-trip must override both halves and keep its own field.
class StubKelvad : public IKelvad {
public:
    // Returns "" for any varNum and attname, whether or not a variable with that number exists.
    std::string GetAttVbyVarNumbyAttname(Long varNum, const std::string& attname,
                                         Long nNc = 1) override {
        return {};
    }
    // Returns 0 and never writes nt1, nt2, tw1 or tw2. A caller that reads them afterwards sees
    // exactly the values it passed in.
    Long TimePt(const Variant& showDate, Long& nt1, Long& nt2, float& tw1, float& tw2,
                Long nNc = 1) override {
        return {};
    }
    std::string ErrorMessage() override { return {}; }
    std::string FName(Long nNc = 1) override { return {}; }
    // Through southEnd, all four bounds come back as 0.0f, so west equals east and north equals
    // south. That is a zero-sized extent.
    float westEnd(Long nNc = 1) override { return {}; }
    float eastEnd(Long nNc = 1) override { return {}; }
    Long GridType(Long nNc = 1) override { return {}; }
    Long UnLimDId(Long nNc = 1) override { return {}; }
    Long nGatts(Long nNc = 1) override { return {}; }
    Long Var1st(Long nNc = 1) override { return {}; }
    Long DataType(Long nNc = 1) override { return {}; }
    float northEnd(Long nNc = 1) override { return {}; }
    float southEnd(Long nNc = 1) override { return {}; }
    // Each size and count below returns 0. A caller looping `for (i = 0; i < nTime(); ++i)`
    // therefore runs no iterations.
    Long nTime(Long nNc = 1) override { return {}; }
    Long nNodes(Long nNc = 1) override { return {}; }
    Long nElements(Long nNc = 1) override { return {}; }
    Long nCells(Long nNc = 1) override { return {}; }
    Long nLon(Long nNc = 1) override { return {}; }
    Long nLat(Long nNc = 1) override { return {}; }
    Long nXysize(Long nNc = 1) override { return {}; }
    Long nSide(Long nNc = 1) override { return {}; }
    Long iMax(Long nNc = 1) override { return {}; }
    Long jMax(Long nNc = 1) override { return {}; }
    Long kMax(Long nNc = 1) override { return {}; }
    // No range check on nd. Any index, including negative or far past nDimes(), returns "" or 0.
    std::string dimeName(Long nd, Long nNc = 1) override { return {}; }
    Long dimeSize(Long nd, Long nNc = 1) override { return {}; }
    Long dimeUnLimited(Long nd, Long nNc = 1) override { return {}; }
    Long dimeType(Long nd, Long nNc = 1) override { return {}; }
    Long nDimes(Long nNc = 1) override { return {}; }
    // The id getters return 0, not a "no such dimension/variable" marker. A caller comparing an id
    // against a negative sentinel will treat 0 as a real id.
    Long TimedId(Long nNc = 1) override { return {}; }
    Long TimevId(Long nNc = 1) override { return {}; }
    Long LeveldId(Long nNc = 1) override { return {}; }
    Long LevelvId(Long nNc = 1) override { return {}; }
    Long LondId(Long nNc = 1) override { return {}; }
    Long lonvId(Long nNc = 1) override { return {}; }
    Long LatdId(Long nNc = 1) override { return {}; }
    Long latvId(Long nNc = 1) override { return {}; }
    Long nodedId(Long nNc = 1) override { return {}; }
    Long elemdId(Long nNc = 1) override { return {}; }
    Long nCelldId(Long nNc = 1) override { return {}; }
    Long iCelldId(Long nNc = 1) override { return {}; }
    Long jCelldId(Long nNc = 1) override { return {}; }
    Long kCelldId(Long nNc = 1) override { return {}; }
    Long nVars(Long nNc = 1) override { return {}; }
    Long nVarsCoord(Long nNc = 1) override { return {}; }
    Long nVarsRecord(Long nNc = 1) override { return {}; }
    Long nVarsFixed(Long nNc = 1) override { return {}; }
    // Per-variable queries ignore nv and return "" or 0 for any variable number.
    std::string variName(Long nv, Long nNc = 1) override { return {}; }
    Long variType(Long nv, Long nNc = 1) override { return {}; }
    Long variKind(Long nv, Long nNc = 1) override { return {}; }
    std::string variAttName(Long nv, Long nA, Long nNc = 1) override { return {}; }
    std::string variAttValue(Long nv, Long nA, Long nNc = 1) override { return {}; }
    std::string variAttType(Long nv, Long nA, Long nNc = 1) override { return {}; }
    Long variNarray(Long nv, Long nNc = 1) override { return {}; }
    Long variNattri(Long nv, Long nNc = 1) override { return {}; }
    double variByteSize(Long nv, Long nNc = 1) override { return {}; }
    Long variByteUnit(Long nv, Long nNc = 1) override { return {}; }
    std::string variUnit(Long nv, Long nNc = 1) override { return {}; }
    std::string variLongName(Long nv, Long nNc = 1) override { return {}; }
    std::string variScale(Long nv, Long nNc = 1) override { return {}; }
    std::string variMisnVal(Long nv, Long nNc = 1) override { return {}; }
    std::string variOffset(Long nv, Long nNc = 1) override { return {}; }
    std::string variArrayDimName(Long nv, Long nd, Long nNc = 1) override { return {}; }
    Long variArrayDimID(Long nv, Long nd, Long nNc = 1) override { return {}; }
    // Returns 0 and leaves lon and lat exactly as passed. Their size and contents are unchanged.
    Long FillLonLatRad(VArray<float>& lon, VArray<float>& lat, Long nNc = 1) override { return {}; }
    Long FillLonLatDeg(VArray<float>& lon, VArray<float>& lat, Long nNc = 1) override { return {}; }
    // startp, endp, stride and tcount are ignored. lonOut and latOut are not resized or filled,
    // and the result is 0.
    Long GetLonLatRad(VArray<float>& lonOut, VArray<float>& latOut, const VArray<Long>& startp,
                      const VArray<Long>& endp, const VArray<Long>& stride, Long tcount,
                      Long nNc = 1) override {
        return {};
    }
    Long GetLonLatDeg(VArray<float>& lonOut, VArray<float>& latOut, const VArray<Long>& startp,
                      const VArray<Long>& endp, const VArray<Long>& stride, Long tcount,
                      Long nNc = 1) override {
        return {};
    }
    // Neither fill writes Time. FillOrvTime also ignores sDate, whether it holds a date or
    // std::nullopt.
    Long FillTime(VArray<double>& Time, Long nNc = 1) override { return {}; }
    Long FillOrvTime(VArray<Long>& Time, Long nNc = 1,
                     std::optional<Date> sDate = std::nullopt) override {
        return {};
    }
    Long FillvCoord(VArray<double>& vCorrd, Long nNc = 1) override { return {}; }
    std::string StartTime(Long nNc = 1) override { return {}; }
    Long StartTimeMin(Long nNc = 1) override { return {}; }
    // These return a value-initialised Date, whatever that type defines as its default. Tests that
    // compare dates must override them.
    Date EpochDate(Long nNc = 1) override { return {}; }
    Date startDate(Long nNc = 1) override { return {}; }
    Date endDate(Long nNc = 1) override { return {}; }
    std::string endTime(Long nNc = 1) override { return {}; }
    Long endTimeMin(Long nNc = 1) override { return {}; }
    Long TimePick(Long nNc = 1) override { return {}; }
    std::string timeUnit(Long nNc = 1) override { return {}; }
    Long LevelPick(Long nNc = 1) override { return {}; }
    std::string gAttName(Long nA, Long nNc = 1) override { return {}; }
    std::string gAttValue(Long nA, Long nNc = 1) override { return {}; }
    Long gAttType(Long nA, Long nNc = 1) override { return {}; }
    Long lonlatOrder(Long nNc = 1) override { return {}; }
    Long variLonLatOrder(Long nv, Long nNc = 1) override { return {}; }
    std::string StrType(Long ntype) override { return {}; }
    float dLon(Long nNc = 1) override { return {}; }
    float dLat(Long nNc = 1) override { return {}; }
    // The data reads below return a default Variant. scalarV and the out arrays (outShort,
    // outLong, outFloat, outDouble) are left untouched whatever start, count or stride is asked
    // for.
    Variant GetVarsAny(Long nvar, float noVal, VArray<float>& scalarV, const VArray<Long>& startp,
                       const VArray<Long>& countp, const VArray<Long>& stride, Long tcount,
                       Long nNc = 1) override {
        return {};
    }
    Variant GetVaraAny(Long nvar, float noVal, VArray<float>& scalarV, const VArray<Long>& startp,
                       const VArray<Long>& countp, Long tcount, Long nNc = 1) override {
        return {};
    }
    Variant GetVarSShort(Long nvar, const VArray<Long>& startp, const VArray<Long>& countp,
                         const VArray<Long>& stride, VArray<Integer>& outShort,
                         Long nNc = 1) override {
        return {};
    }
    Variant GetVarSLong(Long nvar, const VArray<Long>& startp, const VArray<Long>& countp,
                        const VArray<Long>& stride, VArray<Long>& outLong, Long nNc = 1) override {
        return {};
    }
    Variant GetVarSFloat(Long nvar, const VArray<Long>& startp, const VArray<Long>& countp,
                         const VArray<Long>& stride, VArray<float>& outFloat,
                         Long nNc = 1) override {
        return {};
    }
    Variant GetVarSDouble(Long nvar, const VArray<Long>& startp, const VArray<Long>& countp,
                          const VArray<Long>& stride, VArray<double>& outDouble,
                          Long nNc = 1) override {
        return {};
    }
    // Returns "" for any step nt. ClosestTstep and TstepByMin below likewise return step 0 for any
    // date.
    std::string DatePicked(Long nt, Long nNc = 1) override { return {}; }
    Long ClosestTstep(Date showDate, Long nNc = 1) override { return {}; }
    Long TstepByMin(Long showDate, Long nNc = 1) override { return {}; }
    Long indexOfDID(Long nv, Long did, Long nNc = 1) override { return {}; }
    // The getter returns 0 even after CloseAfterRead(value) has been called, because the setter
    // stores nothing.
    Long CloseAfterRead() override { return {}; }
    void CloseAfterRead(Long value) override {}
    void CloseNC(Long nNc = 1) override {}
    // pickUVVariables returns a default Variant, so no u/v pair is reported.
    Variant pickUVVariables(Long nNc = 1) override { return {}; }
    // Each aKa getter returns "" and its setter discards the string. Every pair from tempaKa to
    // elementaKa, and faceaKa below, behaves the same way.
    std::string tempaKa() override { return {}; }
    void tempaKa(const std::string& value) override {}
    std::string waterUaKa() override { return {}; }
    void waterUaKa(const std::string& value) override {}
    std::string waterVaKa() override { return {}; }
    void waterVaKa(const std::string& value) override {}
    std::string windUaKa() override { return {}; }
    void windUaKa(const std::string& value) override {}
    std::string windVaKa() override { return {}; }
    void windVaKa(const std::string& value) override {}
    std::string lonaKa() override { return {}; }
    void lonaKa(const std::string& value) override {}
    std::string lataKa() override { return {}; }
    void lataKa(const std::string& value) override {}
    std::string ixaKa() override { return {}; }
    void ixaKa(const std::string& value) override {}
    std::string jyaKa() override { return {}; }
    void jyaKa(const std::string& value) override {}
    std::string timeaKa() override { return {}; }
    void timeaKa(const std::string& value) override {}
    std::string levelaKa() override { return {}; }
    void levelaKa(const std::string& value) override {}
    std::string cellaKa() override { return {}; }
    void cellaKa(const std::string& value) override {}
    std::string nodeaKa() override { return {}; }
    void nodeaKa(const std::string& value) override {}
    std::string elementaKa() override { return {}; }
    void elementaKa(const std::string& value) override {}
    // The water, wind and temperature variable ids all return 0.
    Long waterUvId(Long nNc = 1) override { return {}; }
    Long waterVvId(Long nNc = 1) override { return {}; }
    Long windUvId(Long nNc = 1) override { return {}; }
    Long windVvId(Long nNc = 1) override { return {}; }
    Long waterTempvId(Long nNc = 1) override { return {}; }
    // vNewValue is discarded. Vector() stays 0 afterwards.
    Variant SetVector(Long vNewValue, Long nNc = 1) override { return {}; }
    Long Vector(Long nNc = 1) override { return {}; }
    Long dTimeSec(Long nNc = 1) override { return {}; }
    float vMax(Long nv, Long nNc = 1) override { return {}; }
    float vMin(Long nv, Long nNc = 1) override { return {}; }
    // node1, node2 and node3 are not filled, and the result is 0.
    Long FillNodeMesh(VArray<Long>& node1, VArray<Long>& node2, VArray<Long>& node3,
                      Long nNc = 1) override {
        return {};
    }
    Long variNum(const std::string& varName, Long nNc = 1) override { return {}; }
    // No file is opened or read. sNcFileName is ignored and 0 is returned, as with GetHeadOnly
    // below.
    Long Initialize(const std::string& sNcFileName) override { return {}; }
    // StartTime and endTime are not assigned. The caller's strings keep their prior contents.
    Long StartEndDate(const std::string& sNcFileName, std::string& StartTime,
                      std::string& endTime) override {
        return {};
    }
    Long GetHeadOnly(const std::string& sNcFileName) override { return {}; }
    std::string gAttValbyName(const std::string& varName, Long nNc = 1) override { return {}; }
    // Both return 0 for any nv, whether or not the variable has a time or level dimension.
    Long DofTime(Long nv, Long nNc = 1) override { return {}; }
    Long DofLevel(Long nv, Long nNc = 1) override { return {}; }
    // Returns 0.0f whatever WestLon and EastLon are.
    float GLonOffSet(float WestLon, float EastLon, Long nNc = 1) override { return {}; }
    // Dated reports false, so callers that branch on it take their undated path.
    bool Dated(Long nNc = 1) override { return {}; }
    Variant GetVarAny(Long nvar, float noVal, VArray<float>& scalarV, Long nNc = 1) override {
        return {};
    }
    Variant GetVarDouble(Long nvar, VArray<double>& outDouble, Long nNc = 1) override { return {}; }
    Variant GetVarFloat(Long nvar, VArray<float>& outFloat, Long nNc = 1) override { return {}; }
    Variant GetVarLong(Long nvar, VArray<Long>& outLong, Long nNc = 1) override { return {}; }
    Variant GetVarShort(Long nvar, VArray<Integer>& outShort, Long nNc = 1) override { return {}; }
    // scalarV is not written. The caller keeps its prior value for any indexp.
    Variant GetVar1Any(Long nvar, double& scalarV, const VArray<Long>& indexp,
                       Long nNc = 1) override {
        return {};
    }
    // Returns 0 for every nNc.
    Long LLbyNodeOrEleement(Long nNc = 1) override { return {}; }
    std::string faceaKa() override { return {}; }
    void faceaKa(const std::string& value) override {}
    // Returns -1 rather than the 0 that `return {}` would give. A derived stub that needs 0 here
    // must override it.
    Long MovingdId(Long nNc = 1) override { return -1; }
    std::string OpenNote(Long nNc = 1) override { return {}; }
    // FileEpochDate is the default Date and FillFileTime returns 0 without writing Time.
    Date FileEpochDate(Long nNc = 1) override { return {}; }
    Long FillFileTime(VArray<double>& Time, Long nNc = 1) override { return {}; }
    // Returns false explicitly, the same value `return {}` would give for bool.
    bool FileEpochKnown(Long nNc = 1) override { return false; }
    // Returns -1 and leaves Time unchanged, so no time conversion happens.
    Long ToFileTime(VArray<double>& Time, Long nNc = 1) override { return -1; }
    // Returns -1 for any index and either rad setting. lon and lat are not written.
    Long FillLonLatAt(VArray<float>& lon, VArray<float>& lat, Long index, bool rad,
                      Long nNc = 1) override {
        return -1;
    }
};

#pragma GCC diagnostic pop
