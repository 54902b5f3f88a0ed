// The object the viewer holds, reached only through IKelvad: every member's answer for a slot,
// variable, dimension, attribute or step out of range; a regular grid opened and read through
// it; and datasets in two slots answering each for itself.
#include "kelvadlib/IKelvad.h"
#include "runtime/Date.h"
#include "runtime/Text.h"
#include "tests/support/NcBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Results of every type as comparable texts.
std::string show(const std::string& s) {
    // Quotes mark a text result, so a member answering text can never compare equal to another
    // type's text such as L0.
    return "\"" + s + "\"";
}
// The type's letter before the value. Joined to a named string: "L" + CStr(v) makes GCC 12 warn
// of an overlapping copy that cannot happen.
std::string tagged(const char* tag, const std::string& value) {
    return tag + value;
}
// Each number type gets its own letter, so a member answering the right number in the wrong type
// still fails: a Long 0 shows as L0 and a float 0 shows as S0.
std::string show(Long v) {
    return tagged("L", CStr(v));
}
std::string show(float v) {
    return tagged("S", CStr(v));
}
std::string show(double v) {
    return tagged("D", CStr(v));
}
// Dated's fallback, false, appears as False, so a member answering true fails.
std::string show(bool v) {
    return v ? "True" : "False";
}
// A Date is compared through its serial, so the default-constructed Date fallback matches only a
// Date with the same serial.
std::string show(Date d) {
    return "Date" + CStr(d.serial);
}
// The reading members fall back to an empty Variant. Any other answer, such as a count, gets V
// before its text and so never equals Empty.
std::string show(const Variant& v) {
    return v.IsEmpty() ? "Empty" : tagged("V", v.toString());
}

// An array the caller passes in, holding 1 To 2 with a mark in element 1.
template <class T> VArray<T> marked() {
    // Element 1 carries the mark 42, and element 2 keeps the value the array was built with.
    // touched expects that value to compare equal to 0.
    VArray<T> a(1, 2);
    a(1) = static_cast<T>(42);
    return a;
}
template <class T> std::string touched(const VArray<T>& a) {
    // Yields no suffix only when the rank, both bounds and both elements are still as marked left
    // them. Any resize, rebound or write adds a suffix, which makes the row's text differ from its
    // fallback and names the cause.
    const bool same = a.Rank() == 1 && a.LBound() == 1 && a.UBound() == 2 &&
                      a(1) == static_cast<T>(42) && a(2) == static_cast<T>(0);
    return same ? "" : " (array touched)";
}
VArray<Long> longs(std::initializer_list<Long> values) {
    // Builds a 1-based array in list order, the shape the start, count, stride and index arguments
    // take. For example, longs({2, 1, 1}) gives a(1)=2, a(2)=1 and a(3)=1.
    VArray<Long> a(1, static_cast<Long>(values.size()));
    Long i = 1;
    for (Long v : values)
        a(i++) = v;
    return a;
}

// A regular grid: time (unlimited) x lat x lon, a short temperature with scale, offset and
// fill, and a title. Variables 1 time, 2 lat, 3 lon, 4 temp; dimensions 0 time, 1 lat, 2 lon.
struct GridSpec {
    // The defaults give 3 steps of 4 latitudes by 5 longitudes. Tests replace single fields to
    // make other axes.
    std::string timeUnits = "days since 2000-01-01";
    std::vector<double> times = {0, 1, 2};
    std::vector<float> lats = {-30, -10, 10, 30};
    std::vector<float> lons = {0, 10, 20, 30, 40};
};
// Builds the file through NcBuilder and hands back whatever write returns. The tests open that
// string and compare it with FName.
std::string writeGrid(const std::string& path, const GridSpec& g = {}) {
    NcBuilder nc(path);
    const std::size_t nt = g.times.size(), nj = g.lats.size(), ni = g.lons.size();
    // Time is the unlimited dimension, which UnLimDId and dimeUnLimited are later checked against.
    nc.unlimitedDim("time", nt);
    nc.dim("lat", nj);
    nc.dim("lon", ni);
    // The order of the var calls fixes the variable numbers 1 to 4. The order of the dim calls
    // fixes the dimension ids 0 to 2.
    nc.var("time", NC_DOUBLE, {"time"}).att("units", g.timeUnits).values(g.times);
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values(g.lats);
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values(g.lons);
    // Each raw value encodes its zero-based place as 100*t + 10*j + i, so a read shows where it
    // came from. For example, t=1, j=2, i=4 sits at 1*4*5 + 2*5 + 4 = 34 and would be 124, but the
    // guard below puts -999 there. The guard also keeps that index inside smaller grids.
    std::vector<short> temp;
    for (std::size_t t = 0; t < nt; ++t)
        for (std::size_t j = 0; j < nj; ++j)
            for (std::size_t i = 0; i < ni; ++i)
                temp.push_back(static_cast<short>(100 * t + 10 * j + i));
    // One fill value inside the strided window read below.
    if (nt > 1 && nj > 2 && ni > 4) temp[1 * nj * ni + 2 * ni + 4] = -999;
    // The attributes are numbered 1 to 5 in this order, so scale_factor is attribute 3. The values
    // the tests expect after reading are raw*0.5 + 10, with -999 treated as fill.
    nc.var("temp", NC_SHORT, {"time", "lat", "lon"})
        .att("units", "degC")
        .att("long_name", "sea temperature")
        .att("scale_factor", 0.5)
        .att("add_offset", 10.0)
        .att("_FillValue", NC_SHORT, -999)
        .values(temp);
    // This is the only global attribute, so nGatts is 1, and any number past 1 is out of range.
    nc.globalAtt("title", "Test grid");
    return nc.write();
}

std::unique_ptr<IKelvad> newKelvad() {
    // The unique_ptr deletes the object with plain delete when it goes out of scope at the end of
    // each test.
    return std::unique_ptr<IKelvad>(CreateKelvad());
}

// One member called with a slot number; its result as text.
struct SlotRow {
    const char* member;
    // Calls the member with every argument valid for the grid's slot 1 except the slot number n,
    // so only the slot can make the call fail.
    std::function<std::string(IKelvad&, Long)> call;
    // The expected text for an out-of-range slot, built with show from a constant of the member's
    // own result type.
    std::string fallback;
};

// #m turns the member name into the row's label and error-text name. GET passes only the slot.
// GET1 passes 1 before it, and GET2 passes 1 and 1 before it, so the number and attribute
// arguments stay valid for the grid.
#define GET(m, d)                                                                                  \
    SlotRow {                                                                                      \
#m, [](IKelvad & k, Long n) { return show(k.m(n)); }, show(d)                              \
    }
#define GET1(m, d)                                                                                 \
    SlotRow {                                                                                      \
#m, [](IKelvad & k, Long n) { return show(k.m(1, n)); }, show(d)                           \
    }
#define GET2(m, d)                                                                                 \
    SlotRow {                                                                                      \
#m, [](IKelvad & k, Long n) { return show(k.m(1, 1, n)); }, show(d)                        \
    }

// Named constants fix the type that show sees, so each fallback gets the letter of the result type
// the member is expected to answer.
const std::string kNone;
// kMinus1 is the failure answer of the filling and id members. kZero is the answer of the counting
// and id members.
const Long kZero = 0, kMinus1 = -1;
const float kSingle0 = 0;
const double kDouble0 = 0;
const Date kDate0{};
const Variant kEmpty{};

// Every member that takes a slot number.
std::vector<SlotRow> slotRows() {
    // Each row names a member whose last parameter is the slot number. The rows with hand-written
    // lambdas also check that no output argument was written.
    return {
        {"GetAttVbyVarNumbyAttname",
         [](IKelvad& k, Long n) { return show(k.GetAttVbyVarNumbyAttname(1, "units", n)); },
         show(kNone)},
        {"TimePt",
         [](IKelvad& k, Long n) {
             // The outputs start at 7, 8, 9 and 10 so that any write by a failing call shows up as
             // " (touched)".
             Long nt1 = 7, nt2 = 8;
             float tw1 = 9, tw2 = 10;
             // The date argument is only there to reach the slot check. It is not decoded here.
             const Long r = k.TimePt(Variant(Date(36526.5)), nt1, nt2, tw1, tw2, n);
             return show(r) + (nt1 == 7 && nt2 == 8 && tw1 == 9 && tw2 == 10 ? "" : " (touched)");
         },
         show(kMinus1)},
        GET(FName, kNone),
        GET(westEnd, kSingle0),
        GET(eastEnd, kSingle0),
        GET(GridType, kZero),
        GET(UnLimDId, kZero),
        GET(nGatts, kZero),
        GET(Var1st, kZero),
        GET(DataType, kZero),
        GET(northEnd, kSingle0),
        GET(southEnd, kSingle0),
        GET(nTime, kZero),
        GET(nNodes, kZero),
        GET(nElements, kZero),
        GET(nCells, kZero),
        GET(nLon, kZero),
        GET(nLat, kZero),
        GET(nXysize, kZero),
        GET(nSide, kZero),
        GET(iMax, kZero),
        GET(jMax, kZero),
        GET(kMax, kZero),
        GET1(dimeName, kNone),
        GET1(dimeSize, kZero),
        GET1(dimeUnLimited, kZero),
        GET1(dimeType, kZero),
        GET(nDimes, kZero),
        GET(TimedId, kZero),
        GET(TimevId, kZero),
        GET(LeveldId, kZero),
        GET(LevelvId, kZero),
        GET(LondId, kZero),
        GET(lonvId, kZero),
        GET(LatdId, kZero),
        GET(latvId, kZero),
        GET(nodedId, kZero),
        GET(elemdId, kZero),
        GET(nCelldId, kZero),
        GET(iCelldId, kZero),
        GET(jCelldId, kZero),
        GET(kCelldId, kZero),
        GET(nVars, kZero),
        GET(nVarsCoord, kZero),
        GET(nVarsRecord, kZero),
        GET(nVarsFixed, kZero),
        GET1(variName, kNone),
        GET1(variType, kZero),
        GET1(variKind, kZero),
        GET2(variAttName, kNone),
        GET2(variAttValue, kNone),
        GET2(variAttType, kNone),
        GET1(variNarray, kZero),
        GET1(variNattri, kZero),
        GET1(variByteSize, kDouble0),
        GET1(variByteUnit, kZero),
        GET1(variUnit, kNone),
        GET1(variLongName, kNone),
        GET1(variScale, kNone),
        GET1(variMisnVal, kNone),
        GET1(variOffset, kNone),
        GET2(variArrayDimName, kNone),
        GET2(variArrayDimID, kZero),
        {"FillLonLatRad",
         [](IKelvad& k, Long n) {
             // Marked arrays are passed in so a call that resizes or fills them on a bad slot
             // shows up through touched.
             auto lon = marked<float>(), lat = marked<float>();
             return show(k.FillLonLatRad(lon, lat, n)) + touched(lon) + touched(lat);
         },
         show(kMinus1)},
        {"FillLonLatDeg",
         [](IKelvad& k, Long n) {
             auto lon = marked<float>(), lat = marked<float>();
             return show(k.FillLonLatDeg(lon, lat, n)) + touched(lon) + touched(lat);
         },
         show(kMinus1)},
        {"GetLonLatRad",
         [](IKelvad& k, Long n) {
             auto lon = marked<float>(), lat = marked<float>();
             // These are two-entry start, end and stride arrays of ones with a count of 1. They
             // are valid for the grid, so only the slot can be at fault.
             const auto s = longs({1, 1}), e = longs({1, 1}), st = longs({1, 1});
             return show(k.GetLonLatRad(lon, lat, s, e, st, 1, n)) + touched(lon) + touched(lat);
         },
         show(kMinus1)},
        {"GetLonLatDeg",
         [](IKelvad& k, Long n) {
             auto lon = marked<float>(), lat = marked<float>();
             const auto s = longs({1, 1}), e = longs({1, 1}), st = longs({1, 1});
             return show(k.GetLonLatDeg(lon, lat, s, e, st, 1, n)) + touched(lon) + touched(lat);
         },
         show(kMinus1)},
        {"FillTime",
         [](IKelvad& k, Long n) {
             auto t = marked<double>();
             return show(k.FillTime(t, n)) + touched(t);
         },
         show(kMinus1)},
        {"FillOrvTime",
         [](IKelvad& k, Long n) {
             // The third argument is a reference date. It is left as written because only the slot
             // check matters in this row.
             auto t = marked<Long>();
             return show(k.FillOrvTime(t, n, Date(36526))) + touched(t);
         },
         show(kMinus1)},
        {"FillvCoord",
         [](IKelvad& k, Long n) {
             auto z = marked<double>();
             return show(k.FillvCoord(z, n)) + touched(z);
         },
         show(kMinus1)},
        GET(StartTime, kNone),
        GET(StartTimeMin, kZero),
        GET(EpochDate, kDate0),
        GET(startDate, kDate0),
        GET(endDate, kDate0),
        GET(endTime, kNone),
        GET(endTimeMin, kZero),
        GET(TimePick, kZero),
        GET(timeUnit, kNone),
        GET(LevelPick, kZero),
        GET1(gAttName, kNone),
        GET1(gAttValue, kNone),
        GET1(gAttType, kZero),
        GET(lonlatOrder, kZero),
        GET1(variLonLatOrder, kZero),
        GET(dLon, kSingle0),
        GET(dLat, kSingle0),
        {"GetVarsAny",
         [](IKelvad& k, Long n) {
             auto v = marked<float>();
             const auto s = longs({1}), c = longs({1}), st = longs({1});
             // The arguments are: variable 1, the no-value marker, the output, start, count,
             // stride, an element count of 1, and then the slot.
             return show(k.GetVarsAny(1, -1e35f, v, s, c, st, 1, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVaraAny",
         [](IKelvad& k, Long n) {
             auto v = marked<float>();
             const auto s = longs({1}), c = longs({1});
             return show(k.GetVaraAny(1, -1e35f, v, s, c, 1, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarSShort",
         [](IKelvad& k, Long n) {
             // Short reads go into Integer arrays, so the marked array uses that type.
             auto v = marked<Integer>();
             const auto s = longs({1}), c = longs({1}), st = longs({1});
             return show(k.GetVarSShort(1, s, c, st, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarSLong",
         [](IKelvad& k, Long n) {
             auto v = marked<Long>();
             const auto s = longs({1}), c = longs({1}), st = longs({1});
             return show(k.GetVarSLong(1, s, c, st, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarSFloat",
         [](IKelvad& k, Long n) {
             auto v = marked<float>();
             const auto s = longs({1}), c = longs({1}), st = longs({1});
             return show(k.GetVarSFloat(1, s, c, st, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarSDouble",
         [](IKelvad& k, Long n) {
             auto v = marked<double>();
             const auto s = longs({1}), c = longs({1}), st = longs({1});
             return show(k.GetVarSDouble(1, s, c, st, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"DatePicked", [](IKelvad& k, Long n) { return show(k.DatePicked(1, n)); }, show(kNone)},
        {"ClosestTstep", [](IKelvad& k, Long n) { return show(k.ClosestTstep(Date(36526), n)); },
         show(kZero)},
        {"TstepByMin", [](IKelvad& k, Long n) { return show(k.TstepByMin(1000, n)); }, show(kZero)},
        {"indexOfDID", [](IKelvad& k, Long n) { return show(k.indexOfDID(1, 0, n)); }, show(kZero)},
        {"CloseNC",
         [](IKelvad& k, Long n) {
             // CloseNC returns nothing, so the row answers a fixed word, and only the error text
             // can tell a bad slot apart.
             k.CloseNC(n);
             return std::string("done");
         },
         "done"},
        GET(pickUVVariables, kEmpty),
        GET(waterUvId, kMinus1),
        GET(waterVvId, kMinus1),
        GET(windUvId, kMinus1),
        GET(windVvId, kMinus1),
        GET(waterTempvId, kMinus1),
        {"SetVector", [](IKelvad& k, Long n) { return show(k.SetVector(5, n)); }, show(kEmpty)},
        GET(Vector, kMinus1),
        GET(dTimeSec, kMinus1),
        GET1(vMax, kSingle0),
        GET1(vMin, kSingle0),
        {"FillNodeMesh",
         [](IKelvad& k, Long n) {
             // Three marked arrays, each of which must come back untouched.
             auto a = marked<Long>(), b = marked<Long>(), c = marked<Long>();
             return show(k.FillNodeMesh(a, b, c, n)) + touched(a) + touched(b) + touched(c);
         },
         show(kMinus1)},
        {"variNum", [](IKelvad& k, Long n) { return show(k.variNum("temp", n)); }, show(kZero)},
        {"gAttValbyName", [](IKelvad& k, Long n) { return show(k.gAttValbyName("title", n)); },
         show(kNone)},
        GET1(DofTime, kZero),
        GET1(DofLevel, kZero),
        {"GLonOffSet", [](IKelvad& k, Long n) { return show(k.GLonOffSet(-180, 180, n)); },
         show(kSingle0)},
        GET(Dated, false),
        {"GetVarAny",
         [](IKelvad& k, Long n) {
             auto v = marked<float>();
             return show(k.GetVarAny(1, -1e35f, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarDouble",
         [](IKelvad& k, Long n) {
             auto v = marked<double>();
             return show(k.GetVarDouble(1, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarFloat",
         [](IKelvad& k, Long n) {
             auto v = marked<float>();
             return show(k.GetVarFloat(1, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarLong",
         [](IKelvad& k, Long n) {
             auto v = marked<Long>();
             return show(k.GetVarLong(1, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVarShort",
         [](IKelvad& k, Long n) {
             auto v = marked<Integer>();
             return show(k.GetVarShort(1, v, n)) + touched(v);
         },
         show(kEmpty)},
        {"GetVar1Any",
         [](IKelvad& k, Long n) {
             // The scalar output starts at 42, so a write on failure adds " (touched)".
             double v = 42;
             const auto i = longs({1});
             return show(k.GetVar1Any(1, v, i, n)) + (v == 42 ? "" : " (touched)");
         },
         show(kEmpty)},
        GET(LLbyNodeOrEleement, kZero),
        GET(MovingdId, kMinus1),
        {"FillLonLatAt",
         [](IKelvad& k, Long n) {
             // The position argument 1 and the flag false are held fixed so that only the slot
             // varies.
             auto lon = marked<float>(), lat = marked<float>();
             return show(k.FillLonLatAt(lon, lat, 1, false, n)) + touched(lon) + touched(lat);
         },
         show(kMinus1)},
    };
}

// Each test gets its own TempDir, which holds the netCDF files the test writes.
class KelvadComponentTest : public ::testing::Test {
protected:
    TempDir dir;
};

} // namespace

TEST_F(KelvadComponentTest, EveryMemberAnswersItsDefaultForASlotOutOfRange) {
    // The existing count adds up to 1 + 2 + 30 + 1 + 1 + 1 + 1 = 37 members without a slot, so 162
    // - 37 = 125 rows are expected.
    const std::vector<SlotRow> rows = slotRows();
    // With the members that take no slot (ErrorMessage, CloseAfterRead get and let, the 15
    // alias pairs, StrType, Initialize, StartEndDate, GetHeadOnly), these are all 162.
    ASSERT_EQ(rows.size(), 162u - 37u);

    // The grid file is written once and opened again in each opened case.
    const std::string grid = writeGrid(dir.file("grid.nc"));
    // Slot 1 holds the dataset in every opened case, so every nNc tried here lies outside the
    // usable slots.
    struct Case {
        bool opened; // one dataset in slot 1, and a header in the scratch slot 0
        Long nNc;
    };
    // The cases try slots 1 and 0 with nothing open, then 0, 2, -1 and the lowest 32-bit value
    // with a dataset open. The lowest value is written as -2147483647 - 1 because 2147483648 alone
    // does not fit an int.
    for (const Case c : {Case{false, 1}, Case{false, 0}, Case{true, 0}, Case{true, 2},
                         Case{true, -1}, Case{true, -2147483647 - 1}}) {
        // A fresh object for each case keeps one case's slots and error text out of the next.
        auto k = newKelvad();
        if (c.opened) {
            // Initialize answers the slot it filled, which must be 1. GetHeadOnly is then expected
            // to answer 1 for the header it reads.
            ASSERT_EQ(k->Initialize(grid), 1);
            ASSERT_EQ(k->GetHeadOnly(grid), 1);
        }
        for (const SlotRow& row : rows) {
            std::string got;
            // If the call throws, got stays empty, so the comparison below fails too and names the
            // member.
            EXPECT_NO_THROW(got = row.call(*k, c.nNc)) << row.member;
            EXPECT_EQ(got, row.fallback) << row.member << " nNc=" << c.nNc;
            // Each failing call replaces the error text, so the text always names the member that
            // was just called. Str is used to render the slot number.
            EXPECT_EQ(k->ErrorMessage(),
                      std::string("[") + row.member + "] nNc out of range:" + Str(c.nNc))
                << row.member << " nNc=" << c.nNc;
        }
        if (c.opened) {
            // Nothing of that reached slot 1.
            EXPECT_EQ(k->Vector(1), 0);
            EXPECT_EQ(k->GridType(1), kGridRegular);
        }
    }
}

// The asserts below fix the grid's counts, so each number tried afterwards is exactly one past an
// end or below 1.
TEST_F(KelvadComponentTest, NumbersOutOfRangeWithinASlotAnswerTheDefaultWithAText) {
    auto k = newKelvad();
    ASSERT_EQ(k->Initialize(writeGrid(dir.file("grid.nc"))), 1);
    ASSERT_EQ(k->nVars(), 4);
    ASSERT_EQ(k->nDimes(), 3);
    ASSERT_EQ(k->nGatts(), 1);
    ASSERT_EQ(k->variNattri(4), 5);
    ASSERT_EQ(k->variNarray(4), 3);
    ASSERT_EQ(k->nTime(), 3);

    // Three-entry arrays match temp's rank of 3. Two-entry arrays are one short. c3 also serves as
    // a stride of ones.
    const auto s3 = longs({1, 1, 1}), c3 = longs({1, 1, 1});
    const auto s2 = longs({1, 1}), c2 = longs({1, 1});
    // This array has three entries but rank 2. The read members reject it with the same text as a
    // start that is too short.
    VArray<Long> grid2(1, 3, 1, 1); // three entries, but two-dimensional
    struct Row {
        const char* what;
        std::function<std::string(IKelvad&)> call;
        std::string fallback;
        std::string text;
    };
    // Each row gives a call, the fallback it must answer, and the exact error text it must leave.
    // In the expected texts, numbers from 0 up carry a leading space and -1 does not.
    const Row rows[] = {
        {"dimeName 0", [](IKelvad& nc) { return show(nc.dimeName(0)); }, show(kNone),
         "[dimeName] dimension number out of range: 0"},
        {"dimeSize nDimes+1", [](IKelvad& nc) { return show(nc.dimeSize(4)); }, show(kZero),
         "[dimeSize] dimension number out of range: 4"},
        {"variName 0", [](IKelvad& nc) { return show(nc.variName(0)); }, show(kNone),
         "[variName] variable number out of range: 0"},
        {"variScale nVars+1", [](IKelvad& nc) { return show(nc.variScale(5)); }, show(kNone),
         "[variScale] variable number out of range: 5"},
        {"variKind -1", [](IKelvad& nc) { return show(nc.variKind(-1)); }, show(kZero),
         "[variKind] variable number out of range:-1"},
        {"variAttName 0", [](IKelvad& nc) { return show(nc.variAttName(4, 0)); }, show(kNone),
         "[variAttName] attribute number out of range: 0"},
        {"variAttValue nattri+1", [](IKelvad& nc) { return show(nc.variAttValue(4, 6)); },
         show(kNone), "[variAttValue] attribute number out of range: 6"},
        {"variAttType past the record's 20",
         [](IKelvad& nc) { return show(nc.variAttType(4, 21)); }, show(kNone),
         "[variAttType] attribute number out of range: 21"},
        {"variAttName of variable 0", [](IKelvad& nc) { return show(nc.variAttName(0, 1)); },
         show(kNone), "[variAttName] variable number out of range: 0"},
        // The record has five places, but only narray of them are dimensions.
        {"variArrayDimID narray+1", [](IKelvad& nc) { return show(nc.variArrayDimID(4, 4)); },
         show(kZero), "[variArrayDimID] dimension number out of range: 4"},
        {"variArrayDimName 0", [](IKelvad& nc) { return show(nc.variArrayDimName(4, 0)); },
         show(kNone), "[variArrayDimName] dimension number out of range: 0"},
        {"gAttName 0", [](IKelvad& nc) { return show(nc.gAttName(0)); }, show(kNone),
         "[gAttName] attribute number out of range: 0"},
        {"gAttType nGatts+1", [](IKelvad& nc) { return show(nc.gAttType(2)); }, show(kZero),
         "[gAttType] attribute number out of range: 2"},
        {"GetAttVbyVarNumbyAttname nVars+1",
         [](IKelvad& nc) { return show(nc.GetAttVbyVarNumbyAttname(5, "units")); }, show(kNone),
         "[GetAttVbyVarNumbyAttname] variable number out of range: 5"},
        {"DofTime nVars+1", [](IKelvad& nc) { return show(nc.DofTime(5)); }, show(kZero),
         "[DofTime] variable number out of range: 5"},
        {"DofLevel 0", [](IKelvad& nc) { return show(nc.DofLevel(0)); }, show(kZero),
         "[DofLevel] variable number out of range: 0"},
        {"indexOfDID nVars+1", [](IKelvad& nc) { return show(nc.indexOfDID(5, 0)); }, show(kZero),
         "[indexOfDID] variable number out of range: 5"},
        {"GetVarsAny nvar 0",
         [&](IKelvad& nc) {
             auto v = marked<float>();
             // Variable 0 is out of range for reads, even though GetAttVbyVarNumbyAttname treats 0
             // as the global attributes.
             return show(nc.GetVarsAny(0, -1e35f, v, s3, c3, c3, 1)) + touched(v);
         },
         show(kEmpty), "[GetVarsAny] variable number out of range: 0"},
        {"GetVarSFloat nvar nVars+1",
         [&](IKelvad& nc) {
             auto v = marked<float>();
             return show(nc.GetVarSFloat(5, s3, c3, c3, v)) + touched(v);
         },
         show(kEmpty), "[GetVarSFloat] variable number out of range: 5"},
        {"GetVarShort nvar nVars+1",
         [](IKelvad& nc) {
             auto v = marked<Integer>();
             return show(nc.GetVarShort(5, v)) + touched(v);
         },
         show(kEmpty), "[GetVarShort] variable number out of range: 5"},
        {"GetVarsAny start shorter than the rank",
         [&](IKelvad& nc) {
             auto v = marked<float>();
             // The start has two entries against rank 3. The text reports the rank, 3, and the
             // output array stays as marked.
             return show(nc.GetVarsAny(4, -1e35f, v, s2, c3, c3, 1)) + touched(v);
         },
         show(kEmpty), "[GetVarsAny] startp shorter than the rank of the variable: 3"},
        {"GetVaraAny count shorter than the rank",
         [&](IKelvad& nc) {
             auto v = marked<float>();
             return show(nc.GetVaraAny(4, -1e35f, v, s3, c2, 1)) + touched(v);
         },
         show(kEmpty), "[GetVaraAny] countp shorter than the rank of the variable: 3"},
        {"GetVarSDouble stride shorter than the rank",
         [&](IKelvad& nc) {
             auto v = marked<double>();
             return show(nc.GetVarSDouble(4, s3, c3, c2, v)) + touched(v);
         },
         show(kEmpty), "[GetVarSDouble] stride shorter than the rank of the variable: 3"},
        {"GetVarSShort start of two dimensions",
         [&](IKelvad& nc) {
             auto v = marked<Integer>();
             return show(nc.GetVarSShort(4, grid2, c3, c3, v)) + touched(v);
         },
         show(kEmpty), "[GetVarSShort] startp shorter than the rank of the variable: 3"},
        {"GetVar1Any index shorter than the rank",
         [&](IKelvad& nc) {
             double v = 42;
             return show(nc.GetVar1Any(4, v, s2)) + (v == 42 ? "" : " (touched)");
         },
         show(kEmpty), "[GetVar1Any] indexp shorter than the rank of the variable: 3"},
        {"GetVar1Any without index array",
         [&](IKelvad& nc) {
             double v = 42;
             // An index array built with no bounds fails the same way as one that is too short.
             return show(nc.GetVar1Any(4, v, VArray<Long>())) + (v == 42 ? "" : " (touched)");
         },
         show(kEmpty), "[GetVar1Any] indexp shorter than the rank of the variable: 3"},
    };
    // Each row runs against the same opened object. The error text each row leaves is checked
    // before the next row replaces it.
    for (const Row& row : rows) {
        std::string got;
        EXPECT_NO_THROW(got = row.call(*k)) << row.what;
        EXPECT_EQ(got, row.fallback) << row.what;
        EXPECT_EQ(k->ErrorMessage(), row.text) << row.what;
    }
}

TEST_F(KelvadComponentTest, ATimeStepOutOfRangeAnswersTheDefaultAndLeavesErrorMessageAlone) {
    auto k = newKelvad();
    ASSERT_EQ(k->Initialize(writeGrid(dir.file("grid.nc"))), 1);
    ASSERT_EQ(k->nTime(), 3);
    ASSERT_NE(k->DatePicked(3), "");
    // A failure's text, which the label requests below must not replace.
    ASSERT_EQ(k->variName(9), "");
    // The failure text is captured so the loop can show that a step out of range leaves it as it
    // was.
    const std::string failure = k->ErrorMessage();
    ASSERT_EQ(failure, "[variName] variable number out of range: 9");
    // The steps tried are below 1, negative, one past nTime and the largest 32-bit value. Each
    // answers an empty label without setting any error text.
    for (const Long nt : {0, -1, 4, 2147483647}) {
        EXPECT_EQ(k->DatePicked(nt), "") << nt;
        EXPECT_EQ(k->ErrorMessage(), failure) << nt;
    }
    // A slot out of range is still reported.
    EXPECT_EQ(k->DatePicked(1, 2), "");
    // A bad slot is checked before the step, and unlike a bad step it does replace the error text.
    EXPECT_EQ(k->ErrorMessage(), "[DatePicked] nNc out of range: 2");
}

TEST_F(KelvadComponentTest, MembersWithoutASlot) {
    auto k = newKelvad();
    EXPECT_EQ(k->ErrorMessage(), "");
    EXPECT_EQ(k->StrType(4), "int ");
    EXPECT_EQ(k->StrType(0), "NAT ");
    EXPECT_EQ(k->StrType(7), "???");
    EXPECT_EQ(k->StrType(-1), "???");

    // The flag starts at 0, and a let with 2 is read back unchanged.
    EXPECT_EQ(k->CloseAfterRead(), 0);
    k->CloseAfterRead(2);
    EXPECT_EQ(k->CloseAfterRead(), 2);

    // A let merges into the list: present words (in any case) are not repeated, new ones are
    // appended upper-cased, and the list never loses a word.
    const std::string lon = k->lonaKa();
    // "LON" is already in the list, matched regardless of case, so the list stays as it was.
    k->lonaKa("LON");
    EXPECT_EQ(k->lonaKa(), lon);
    // The two new words are appended upper-cased, each after a single space, in the order given.
    k->lonaKa("x_lon nav_lon");
    EXPECT_EQ(k->lonaKa(), lon + " X_LON NAV_LON");
    // An empty let adds nothing and removes nothing.
    k->lonaKa("");
    EXPECT_EQ(k->lonaKa(), lon + " X_LON NAV_LON");

    // Each list has its own pair of members.
    using Get = std::string (IKelvad::*)();
    using Let = void (IKelvad::*)(const std::string&);
    // Get and Let pick the right overload of each same-named member. With lonaKa, these make the
    // 15 alias pairs counted in the slot test.
    const struct {
        Get get;
        Let let;
    } pairs[] = {
        {&IKelvad::tempaKa, &IKelvad::tempaKa},       {&IKelvad::waterUaKa, &IKelvad::waterUaKa},
        {&IKelvad::waterVaKa, &IKelvad::waterVaKa},   {&IKelvad::windUaKa, &IKelvad::windUaKa},
        {&IKelvad::windVaKa, &IKelvad::windVaKa},     {&IKelvad::lataKa, &IKelvad::lataKa},
        {&IKelvad::ixaKa, &IKelvad::ixaKa},           {&IKelvad::jyaKa, &IKelvad::jyaKa},
        {&IKelvad::timeaKa, &IKelvad::timeaKa},       {&IKelvad::levelaKa, &IKelvad::levelaKa},
        {&IKelvad::cellaKa, &IKelvad::cellaKa},       {&IKelvad::nodeaKa, &IKelvad::nodeaKa},
        {&IKelvad::elementaKa, &IKelvad::elementaKa}, {&IKelvad::faceaKa, &IKelvad::faceaKa},
    };
    for (const auto& p : pairs) {
        // Every list starts with at least one word.
        const std::string before = ((*k).*p.get)();
        EXPECT_FALSE(before.empty());
        ((*k).*p.let)("zz_new,yy_new");
        EXPECT_EQ(((*k).*p.get)(), before + " ZZ_NEW YY_NEW");
    }
    // Fourteen lets to other lists left this one as it was, so each list is kept on its own.
    EXPECT_EQ(k->lonaKa(), lon + " X_LON NAV_LON"); // untouched by the others
    // None of that is a failure.
    EXPECT_EQ(k->ErrorMessage(), "");

    // The set-up members report instead of raising.
    std::string first = "x", last = "y";
    // An empty name is reported through the error text and the answer -1, not by throwing.
    EXPECT_EQ(k->Initialize(""), -1);
    EXPECT_EQ(k->ErrorMessage(), "Given file name is Empty");
    // Only the start of the text is checked, so the rest of the message can carry the path or the
    // library's reason.
    EXPECT_EQ(k->GetHeadOnly(dir.file("missing.nc")), -1);
    EXPECT_NE(k->ErrorMessage().find("Unable to open "), std::string::npos);
    // Both outputs started as "x" and "y", so these checks show that a failed call clears them.
    EXPECT_EQ(k->StartEndDate(dir.file("missing.nc"), first, last), -1);
    EXPECT_EQ(first, "");
    EXPECT_EQ(last, "");
    // None of the failed set-up calls opened slot 1, so it still answers 0.
    EXPECT_EQ(k->nTime(), 0); // still no slot
}

TEST_F(KelvadComponentTest, OpensARegularGridAndReadsItThroughTheInterface) {
    const std::string path = writeGrid(dir.file("grid.nc"));
    auto k = newKelvad();
    ASSERT_EQ(k->Initialize(path), 1) << k->ErrorMessage();

    // Header fields; a call without a slot number reaches slot 1.
    EXPECT_EQ(k->FName(), path);
    // A call without a slot gives the same answer as slot 1, the path written above.
    EXPECT_EQ(k->FName(1), path);
    EXPECT_EQ(k->nDimes(), 3);
    // Dimension numbers passed to dime* members count from 1, so 1 is time and 3 is lon with size
    // 5.
    EXPECT_EQ(k->dimeName(1), "time");
    EXPECT_EQ(k->dimeSize(3), 5);
    EXPECT_EQ(k->dimeUnLimited(1), 1);
    EXPECT_EQ(k->dimeUnLimited(2), 0);
    EXPECT_EQ(k->dimeType(2), 0);
    EXPECT_EQ(k->UnLimDId(), 0);
    EXPECT_EQ(k->DataType(), 0);
    EXPECT_EQ(k->nVars(), 4);
    EXPECT_EQ(k->variName(4), "temp");
    EXPECT_EQ(k->variNum("TEMP"), 4);
    EXPECT_EQ(k->variNum("none"), 0);
    EXPECT_EQ(k->variType(4), NC_SHORT);
    EXPECT_EQ(k->variNarray(4), 3);
    EXPECT_EQ(k->variArrayDimName(4, 2), "lat");
    // Dimension ids count from 0, so temp's third dimension, lon, is id 2.
    EXPECT_EQ(k->variArrayDimID(4, 3), 2);
    EXPECT_EQ(k->variUnit(4), "degC");
    EXPECT_EQ(k->variLongName(4), "sea temperature");
    // The scale and offset come back as texts of their values: 0.5, 10 and -999.
    EXPECT_EQ(k->variScale(4), "0.5");
    EXPECT_EQ(k->variOffset(4), "10");
    EXPECT_EQ(k->variMisnVal(4), "-999");
    // A variable with no scale attribute answers "1".
    EXPECT_EQ(k->variScale(2), "1"); // no scale attribute
    EXPECT_EQ(k->variByteUnit(4), 2);
    // A short takes 2 bytes, so 2 * (3 * 4 * 5) = 120 bytes for all 60 values.
    EXPECT_EQ(k->variByteSize(4), 2.0 * 3 * 4 * 5);
    EXPECT_EQ(k->variAttName(4, 3), "scale_factor");
    // scale_factor was written from a double, and its type comes back as the text of its netCDF
    // type number.
    EXPECT_EQ(k->variAttType(4, 3), "6");
    EXPECT_EQ(k->GetAttVbyVarNumbyAttname(4, "UNITS"), "degC");
    // Variable number 0 reaches the global attributes, and attribute names match regardless of
    // case.
    EXPECT_EQ(k->GetAttVbyVarNumbyAttname(0, "Title"), "Test grid");
    EXPECT_EQ(k->gAttValbyName("TITLE"), "Test grid");
    EXPECT_EQ(k->nGatts(), 1);
    EXPECT_EQ(k->gAttName(1), "title");
    EXPECT_EQ(k->gAttValue(1), "Test grid");
    EXPECT_EQ(k->gAttType(1), NC_CHAR);

    // Recognition and classification.
    EXPECT_EQ(k->GridType(), kGridRegular);
    // Lon and lat are counted from their own variables. Their variable ids (3 and 2) and dimension
    // ids (2 and 1) follow the writing order.
    EXPECT_EQ(k->nLon(), 5);
    EXPECT_EQ(k->nLat(), 4);
    EXPECT_EQ(k->lonvId(), 3);
    EXPECT_EQ(k->latvId(), 2);
    EXPECT_EQ(k->LondId(), 2);
    EXPECT_EQ(k->LatdId(), 1);
    EXPECT_EQ(k->TimedId(), 0);
    EXPECT_EQ(k->TimevId(), 1);
    EXPECT_EQ(k->TimePick(), 1);
    EXPECT_EQ(k->LevelPick(), -1);
    EXPECT_EQ(k->kMax(), 0);
    // The first variable that is not a coordinate is temp, number 4. The file has 3 coordinate
    // variables and 1 record variable.
    EXPECT_EQ(k->Var1st(), 4);
    EXPECT_EQ(k->variKind(1), 1);
    EXPECT_EQ(k->variKind(4), 3);
    EXPECT_EQ(k->nVarsCoord(), 3);
    EXPECT_EQ(k->nVarsRecord(), 1);
    EXPECT_EQ(k->lonlatOrder(), 2);
    EXPECT_EQ(k->variLonLatOrder(4), 2);
    EXPECT_EQ(k->DofTime(4), 1);
    EXPECT_EQ(k->DofLevel(4), 0);
    // Dimension id 2 is the third of temp's dimensions. Id -1 is none of them, which answers 0.
    EXPECT_EQ(k->indexOfDID(4, 2), 3);
    EXPECT_EQ(k->indexOfDID(4, -1), 0);
    EXPECT_EQ(k->LLbyNodeOrEleement(), 0);
    EXPECT_EQ(k->Vector(), 0);
    EXPECT_EQ(k->waterUvId(), -1);

    // Extents.
    EXPECT_EQ(k->westEnd(), 0.0f);
    // The extents are the first and last coordinate values. The spacing is 10 in longitude and 20
    // in latitude, from -30, -10, 10 and 30.
    EXPECT_EQ(k->eastEnd(), 40.0f);
    EXPECT_EQ(k->southEnd(), -30.0f);
    EXPECT_EQ(k->northEnd(), 30.0f);
    EXPECT_EQ(k->dLon(), 10.0f);
    EXPECT_EQ(k->dLat(), 20.0f);
    EXPECT_EQ(k->GLonOffSet(0, 40), 0.0f);
    VArray<float> lon, lat;
    // The arrays were passed in empty, and the call sizes them to 1..5 and 1..4 before filling
    // them.
    ASSERT_EQ(k->FillLonLatDeg(lon, lat), 1);
    ASSERT_EQ(lon.UBound(), 5);
    EXPECT_EQ(lon(5), 40.0f);
    EXPECT_EQ(lat(1), -30.0f);

    // Time axis and labels.
    EXPECT_EQ(k->nTime(), 3);
    // The unit word and the epoch come from "days since 2000-01-01". The three values 0, 1 and 2
    // become the labels for the first to the third of January 2000.
    EXPECT_EQ(k->timeUnit(), "days");
    EXPECT_TRUE(k->Dated());
    EXPECT_EQ(k->EpochDate(), DateSerial(2000, 1, 1));
    EXPECT_EQ(k->StartTime(), "2000-01-01");
    EXPECT_EQ(k->endTime(), "2000-01-03");
    EXPECT_EQ(k->startDate(), DateSerial(2000, 1, 1));
    EXPECT_EQ(k->endDate(), DateSerial(2000, 1, 3));
    // The axis spans two days, which is 2 * 1440 minutes, and the steps are 86400 seconds apart.
    EXPECT_EQ(k->endTimeMin() - k->StartTimeMin(), 2 * 1440);
    EXPECT_EQ(k->dTimeSec(), 86400);
    EXPECT_EQ(k->DatePicked(2), "2000-01-02");
    // Six hours past the second of January lies 0.3 day from step 2 and 0.7 day from step 3, so
    // the closest step is 2.
    EXPECT_EQ(k->ClosestTstep(Date(DateSerial(2000, 1, 2).serial + 0.3)), 2);
    EXPECT_EQ(k->TstepByMin(k->StartTimeMin() + 1500), 2);
    Long nt1 = 0, nt2 = 0;
    float tw1 = 0, tw2 = 0;
    // Six hours into the day between step 2 and step 3 is 0.25 of the way, so the weights are 0.75
    // on step 2 and 0.25 on step 3.
    EXPECT_EQ(k->TimePt(Variant(Date(DateSerial(2000, 1, 2).serial + 0.25)), nt1, nt2, tw1, tw2),
              1);
    EXPECT_EQ(nt1, 2);
    EXPECT_EQ(nt2, 3);
    EXPECT_FLOAT_EQ(tw1, 0.75f);
    EXPECT_FLOAT_EQ(tw2, 0.25f);
    VArray<double> times;
    // FillTime gives the raw axis values 0, 1 and 2, not dates.
    ASSERT_EQ(k->FillTime(times), 1);
    EXPECT_EQ(times(3), 2.0);

    // A strided read: step 2, latitudes 1 and 3, longitudes 1, 3 and 5; one fill value.
    VArray<float> v;
    // The read starts at step 2, takes 2 latitudes at stride 2 (zero-based j 0 and 2) and 3
    // longitudes at stride 2 (i 0, 2 and 4).
    const auto startp = longs({2, 1, 1}), countp = longs({1, 2, 3}), stride = longs({1, 2, 2});
    const float noVal = -1e35f;
    // The raw values are 100, 102, 104, 120 and 122, followed by the fill at 124. Each becomes
    // raw*0.5 + 10, giving 60, 61, 62, 70 and 71. The fill place gets noVal, and the answer is 5,
    // the number of values that are not fill.
    const Variant n = k->GetVarsAny(4, noVal, v, startp, countp, stride, 6);
    EXPECT_EQ(CLng(n), 5) << k->ErrorMessage();
    ASSERT_EQ(v.UBound(), 6);
    const float expected[] = {60, 61, 62, 70, 71, noVal};
    for (Long i = 1; i <= 6; ++i)
        EXPECT_EQ(v(i), expected[i - 1]) << i;
    EXPECT_EQ(k->vMax(4), 71.0f);
    EXPECT_EQ(k->vMin(4), 60.0f);
    // Only variable 4 was read, so the longitude variable's maximum stays 0.
    EXPECT_EQ(k->vMax(3), 0.0f); // the range belongs to the variable read
    // The same slice raw, in its own type.
    VArray<Integer> raw(1, 6);
    // The raw read leaves the fill as -999 and answers 1, not a count.
    EXPECT_EQ(CLng(k->GetVarSShort(4, startp, countp, stride, raw)), 1);
    EXPECT_EQ(raw(6), -999);
    double one = 0;
    // Index {3, 4, 5} is t=2, j=3, i=4, giving raw 234 and scaled 234*0.5 + 10 = 127.
    EXPECT_EQ(CLng(k->GetVar1Any(4, one, longs({3, 4, 5}))), 1);
    EXPECT_EQ(one, (200 + 30 + 4) * 0.5 + 10);

    // The vector choice can be set and looked for again.
    k->SetVector(5);
    EXPECT_EQ(k->Vector(), 5);
    // The search answers 1, clears the choice of 5, and records temp as the temperature because no
    // u/v pair is found.
    EXPECT_EQ(CLng(k->pickUVVariables()), 1); // the temperature, but no pair
    EXPECT_EQ(k->Vector(), 0);
    EXPECT_EQ(k->waterTempvId(), 4);

    // A closed slot keeps answering and reopens for a read.
    k->CloseNC();
    // After CloseNC the header is still held, so counts answer as before, and a read reopens the
    // file to produce the same 5 values.
    EXPECT_EQ(k->nVars(), 4);
    EXPECT_EQ(CLng(k->GetVarsAny(4, noVal, v, startp, countp, stride, 6)), 5);
}

TEST_F(KelvadComponentTest, EachSlotKeepsItsOwnCoordinatesAndTimeAxis) {
    GridSpec a;
    GridSpec b;
    b.timeUnits = "hours since 2010-06-01 00:00:00";
    b.times = {0, 6};
    b.lats = {50, 55, 60};
    b.lons = {100, 105, 110, 115, 120, 125};
    auto k = newKelvad();
    ASSERT_EQ(k->Initialize(writeGrid(dir.file("a.nc"), a)), 1);
    // Initialize answers the slot it filled, so the second file goes into slot 2.
    ASSERT_EQ(k->Initialize(writeGrid(dir.file("b.nc"), b)), 2);

    // Slot 1 answers for its own dataset after slot 2 was set up.
    EXPECT_EQ(k->DatePicked(2, 1), "2000-01-02");
    // Slot 2's axis is in hours, so its label carries the time of day. Step 2 is 6 hours past the
    // start.
    EXPECT_EQ(k->DatePicked(2, 2), "2010-06-01 06:00:00");
    EXPECT_EQ(k->ClosestTstep(DateSerial(2000, 1, 3), 1), 3);
    // 0.2 day is 4.8 hours, which is nearer 6 hours than 0, so step 2 is closest.
    EXPECT_EQ(k->ClosestTstep(Date(DateSerial(2010, 6, 1).serial + 0.2), 2), 2);
    VArray<double> t;
    ASSERT_EQ(k->FillTime(t, 1), 1);
    ASSERT_EQ(t.UBound(), 3);
    EXPECT_EQ(t(2), 1.0);
    VArray<Long> orv;
    // The answer is the number of steps filled. Each entry is a time in minutes, starting at
    // StartTimeMin, with steps one day (1440 minutes) apart.
    ASSERT_EQ(k->FillOrvTime(orv, 1), 3);
    EXPECT_EQ(orv(1), k->StartTimeMin(1));
    EXPECT_EQ(orv(3) - orv(1), 2 * 1440);
    VArray<float> lon, lat;
    ASSERT_EQ(k->FillLonLatDeg(lon, lat, 1), 1);
    ASSERT_EQ(lon.UBound(), 5);
    EXPECT_EQ(lon(2), 10.0f);
    EXPECT_EQ(lat(4), 30.0f);
    // The second call resizes the same arrays from 5 longitudes to slot 2's 6.
    ASSERT_EQ(k->FillLonLatDeg(lon, lat, 2), 1);
    ASSERT_EQ(lon.UBound(), 6);
    EXPECT_EQ(lon(2), 105.0f);
    EXPECT_EQ(k->eastEnd(1), 40.0f);
    EXPECT_EQ(k->eastEnd(2), 125.0f);
}

TEST_F(KelvadComponentTest, OpensAnXarrayClimatologyWithInt64TimesInANoleapYearZero) {
    // As xarray writes a monthly climatology: netCDF-4, int64 days since year 0, noleap.
    NcBuilder nc(dir.file("clim.nc"), NcFormat::Netcdf4);
    nc.dim("time", 12);
    nc.dim("lat", 2);
    nc.dim("lon", 3);
    // The time variable is int64 in a netCDF-4 file, counting days from year 0 on a noleap
    // calendar.
    nc.var("time", NC_INT64, {"time"})
        .att("units", "days since 0000-01-01 00:00:00")
        .att("calendar", "noleap")
        .values(std::vector<double>{15, 45, 74, 105, 135, 166, 196, 227, 258, 288, 319, 349});
    nc.var("lat", NC_FLOAT, {"lat"}).att("units", "degrees_north").values({-10.0f, 10.0f});
    nc.var("lon", NC_FLOAT, {"lon"}).att("units", "degrees_east").values({0.0f, 10.0f, 20.0f});
    // 72 values, which is 12 * 2 * 3, all set to 20.
    nc.var("sst", NC_FLOAT, {"time", "lat", "lon"})
        .att("units", "degC")
        .values(std::vector<double>(72, 20.0));
    const std::string path = nc.write();

    auto k = newKelvad();
    ASSERT_EQ(k->Initialize(path), 1) << k->ErrorMessage();
    // ncdump -t: "0000-01-16", "0000-02-15", "0000-03-16", ... "0000-12-16".
    EXPECT_EQ(k->StartTime(), "0000-01-16");
    // Day 15 is 16 January. With no leap day, day 45 is 15 February and day 74 is 16 March.
    EXPECT_EQ(k->endTime(), "0000-12-16");
    EXPECT_EQ(k->DatePicked(2), "0000-02-15");
    EXPECT_EQ(k->DatePicked(3), "0000-03-16");
    EXPECT_TRUE(k->Dated());
    // The span is taken from the first and last values alone: 349 - 15 days, in minutes.
    EXPECT_EQ(k->endTimeMin() - k->StartTimeMin(), (349 - 15) * 1440);
    VArray<Long> orv;
    // All 12 steps are filled, and each must come later than the one before.
    ASSERT_EQ(k->FillOrvTime(orv), 12);
    for (Long i = 2; i <= 12; ++i)
        EXPECT_GT(orv(i), orv(i - 1)) << i;
    // One hour past step 3 is found as step 3.
    EXPECT_EQ(k->TstepByMin(orv(3) + 60), 3);

    // The first and last date of the file, from its first and last value alone.
    std::string first, last;
    // StartEndDate answers 1 and gives the same labels as StartTime and endTime above.
    EXPECT_EQ(k->StartEndDate(path, first, last), 1);
    EXPECT_EQ(first, "0000-01-16");
    EXPECT_EQ(last, "0000-12-16");
}

TEST_F(KelvadComponentTest, AMonthlyAxisLongerThanAYearAnswersThroughTheInterface) {
    // Sixteen months from no base date: a monthly axis without dates, run on past its first
    // year.
    GridSpec g;
    // A unit with no "since" and no base date. The 16 values 0 to 15 give labels counted from 0,
    // so step 16 reads "Month 15".
    g.timeUnits = "months";
    g.times.clear();
    for (int i = 0; i < 16; ++i)
        g.times.push_back(i);
    auto k = newKelvad();
    ASSERT_EQ(k->Initialize(writeGrid(dir.file("monthly.nc"), g)), 1) << k->ErrorMessage();
    EXPECT_EQ(k->nTime(), 16);
    EXPECT_EQ(k->DatePicked(16), "Month 15");

    Long nt1 = 0, nt2 = 0;
    float tw1 = 0, tw2 = 0;
    // The expected steps put step 12 on 1 December and step 13 on 1 January. 20 December is 19 of
    // 31 days past step 12, so step 12 gets 12/31 of the weight.
    EXPECT_EQ(k->TimePt(Variant(DateSerial(2003, 12, 20)), nt1, nt2, tw1, tw2), 1)
        << k->ErrorMessage();
    EXPECT_EQ(nt1, 12);
    EXPECT_EQ(nt2, 13);
    EXPECT_FLOAT_EQ(tw1, 12.0f / 31);
    // 20 December is 12 days from step 13 and 19 from step 12. 10 February is 9 days from step 2
    // and 19 from step 3.
    EXPECT_EQ(k->ClosestTstep(DateSerial(2003, 12, 20)), 13);
    EXPECT_EQ(k->ClosestTstep(DateSerial(2003, 2, 10)), 2);

    VArray<Long> orv;
    // With a reference date in 2003, steps 1 to 12 fall on 2003's months. Step 13 moves on to
    // January 2004, and step 16 to April 2004.
    ASSERT_EQ(k->FillOrvTime(orv, 1, DateSerial(2003, 6, 15)), 16);
    // Turns the first of a month into minutes: the day serial times 1440.
    const auto minutes = [](int y, int m) {
        return static_cast<Long>(DateSerial(y, m, 1).serial) * 1440;
    };
    EXPECT_EQ(orv(13), minutes(2004, 1));
    EXPECT_EQ(orv(16), minutes(2004, 4));
}
