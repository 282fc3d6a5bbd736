/*
 * Builds the one-line text of a boundary-condition type: a constant flow, a constant temperature
 * with its resistance, or a time function (sine, stepwise constant or stepwise linear). Any type
 * or function number outside its table gives an empty string.
 */
#include "results/BCTypeStr.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Problem.h"

namespace nodra {

namespace {

std::string Number(double x) { return FormatReal(5, true, x); }

std::string WithoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

std::string GetBCTypeStr(const Problem& P, int n) {
    // Type 0 is never described, and neither is any number the problem's table does not hold.
    if (n < 1 || n > kMaxBCTypes || n >= static_cast<int>(P.BCTypes.size())) return "";
    const BCTypeRec& t = P.BCTypes[static_cast<size_t>(n)];
    const bool flux = t.isflux != 0;
    const std::string resistance = Number(t.r);
    if (t.isconst != 0) {
        if (flux) return "q=" + Number(t.value);
        return "T=" + Number(t.value) + " R=" + resistance;
    }

    if (t.funcno < 1 || t.funcno > kNumTimeFuncs || t.funcno >= static_cast<int>(P.TimeFuncs.size())) return "";
    const TimeFuncRec& f = P.TimeFuncs[static_cast<size_t>(t.funcno)];
    // Only temperature types show the resistance, so flux texts get no tail.
    const std::string tempTail = flux ? "" : ", R=" + resistance;
    switch (f.kind) {
    case 1:
        // Times are written without blanks, e.g. inside "sin(2PI((t-t0)/tp)".
        return std::string(flux ? "q=" : "T=") + Number(f.f1) + "+" + Number(f.f2) + "*" + "sin(2PI((t-" +
               WithoutBlanks(SecToTimeStr(f.t0)) + ")/" + WithoutBlanks(SecToTimeStr(f.tp)) + ")" + tempTail;
    case 2: return flux ? "Stepwise const flow" : "Stepwise const temp" + tempTail;
    case 3: return flux ? "Stepwise linear flow" : "Stepwise linear temp" + tempTail;
    default: return "";
    }
}

}  // namespace nodra
