/*
 * Copies a source variable's attributes one at a time onto an output variable, and chooses a route
 * for each. Packing attributes are dropped when the output is unpacked. Types outside the classic
 * range, and strings holding more than one value, are skipped with a message. Attributes that name
 * variables are filtered, units text is replaced, and a _FillValue is rewritten in the retyped
 * type. Everything else is copied unchanged.
 */
#include "viewer/export/AttributeCopier.h"

#include "common/Ui.h"
#include "runtime/Strings.h"
#include "runtime/Text.h"
#include "viewer/export/NamedVariables.h"
#include "viewer/export/NcWriter.h"
#include "viewer/map/SharedState.h"

#include <vector>

namespace {

constexpr const char* kCrLf = "\r\n";

// The classic types are the consecutive nc_type values from NC_BYTE to NC_DOUBLE. NC_CHAR lies
// inside that range, so text attributes pass.
bool classicType(nc_type t) {
    return t >= NC_BYTE && t <= NC_DOUBLE;
}

// The message only reports the skip; the copy goes on with the next attribute.
void leftOut(int outVar, const std::string& varName, const std::string& attName, nc_type type) {
    std::string text = std::string("Variable-Type of Attribute not expected:") + kCrLf + kCrLf;
    text += outVar == NC_GLOBAL ? std::string("Global attributes: ") + kCrLf
                                : "Variable Name = " + varName + kCrLf;
    text += "Attribute Name = " + attName + kCrLf + "Tyep Number = " + Str(Long{type});
    ui().MsgBox(text, kOkOnly, kProgramTitle);
}

// The one value of an NC_STRING attribute; false when it holds another number of values.
bool singleString(int src, int var, const std::string& name, std::size_t len, std::string& out) {
    // The length is checked before reading, because nc_get_att_string fills one pointer per value
    // and only one is provided here.
    if (len != 1) return false;
    char* value = nullptr;
    NcCheck(nc_get_att_string(src, var, name.c_str(), &value), "nc_get_att_string " + name);
    out = value ? value : "";
    // The library allocates the string it returns, so it is freed here after being copied into
    // out.
    nc_free_string(1, &value);
    return true;
}

// The attributes that describe values as stored: scale and offset, and the marks and limits
// given in the stored numbers.
bool packingAttribute(const std::string& name) {
    for (const char* packed : {"scale_factor", "add_offset", "_Unsigned", "_FillValue",
                               "missing_value", "valid_range", "valid_min", "valid_max"})
        if (name == packed) return true;
    return false;
}

} // namespace

void CopyAttributes(const NcSource& src, int srcVar, NcOut& out, int outVar,
                    const std::string& varName, const AttCopyRules& rules) {
    const int n = src.attCount(srcVar);
    for (int a = 0; a < n; ++a) {
        const std::string name = src.attName(srcVar, a);
        // This test comes before nc_inq_att, so packing attributes of any type are dropped without
        // a message.
        if (rules.unpacked && packingAttribute(name)) continue;
        nc_type type = NC_NAT;
        std::size_t len = 0;
        NcCheck(nc_inq_att(src.id(), srcVar, name.c_str(), &type, &len), "nc_inq_att " + name);

        std::string text;
        bool isText = type == NC_CHAR;
        if (type == NC_STRING) {
            if (!singleString(src.id(), srcVar, name, len, text)) {
                leftOut(outVar, varName, name, type);
                continue;
            }
            isText = true;
        } else if (!classicType(type)) {
            leftOut(outVar, varName, name, type);
            continue;
        }

        // The variable-naming rule is tested before the units rule. A text attribute that names
        // variables is written only when KeepNamesHeld leaves something; an empty result drops it.
        if (isText && rules.names != nullptr && NamesVariables(name)) {
            const std::string kept = KeepNamesHeld(
                name, type == NC_STRING ? text : TextAttribute(src.id(), srcVar, name),
                *rules.names);
            if (!kept.empty()) out.PutAttText(outVar, name, kept);
        } else if (isText && !rules.unitsText.empty() && UCase(Left(name, 4)) == "UNIT") {
            out.PutAttText(outVar, name, rules.unitsText);
        } else if (type == NC_STRING) {
            out.PutAttText(outVar, name, text);
        } else if (name == "_FillValue" && rules.retype != NC_NAT && rules.retype != type) {
            std::vector<double> values(len);
            NcCheck(nc_get_att_double(src.id(), srcVar, name.c_str(), values.data()),
                    "nc_get_att_double " + name);
            out.PutAttDouble(outVar, name, rules.retype, values);
        } else {
            out.CopyAtt(src.id(), srcVar, name, outVar);
        }
    }
}
