#pragma once
// Number entry fields of the option windows: a line edit whose text must read as a number
// within its range before the window accepts it.

#include <QLineEdit>
#include <QString>
#include <cmath>
#include <string>

#include "core/Format.h"
#include "input/FunctionChart.h"

namespace nodra {

struct EntryRange {
    double lo, hi;
    bool integer = false;
    bool aboveLo = false;  // lo itself lies outside: "above 0"
};

// The field's value when it reads as a number within the range.
inline bool ReadEntry(const QLineEdit* e, const EntryRange& r, double& v) {
    const std::string t = Trim(e->text().toStdString());
    if (!ParseDouble(t, v) || !std::isfinite(v)) return false;
    if (r.integer && v != std::floor(v)) return false;
    return (r.aboveLo ? v > r.lo : v >= r.lo) && v <= r.hi;
}

// The message of a field that does not read as a number in its range.
inline std::string EntryRangeText(const EntryRange& r) {
    if (r.aboveLo) return "Enter a number above " + FieldNumber(r.lo) + " and at most " + FieldNumber(r.hi);
    return "Enter a number from " + FieldNumber(r.lo) + " to " + FieldNumber(r.hi);
}

inline void SetEntry(QLineEdit* e, double v) { e->setText(QString::fromStdString(FieldNumber(v))); }
inline void SetEntryInt(QLineEdit* e, long long v) { e->setText(QString::number(v)); }

}  // namespace nodra
