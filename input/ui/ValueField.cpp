/*
 * A QLineEdit whose validator lets only a sign and digits through, plus a point and exponent for
 * reals. valid adds the range check and the integer check. number reads the text, and rangeMessage
 * words the range for a label.
 */
#include "input/ui/ValueField.h"

#include <QRegularExpressionValidator>
#include <cmath>

#include "core/Format.h"

namespace nodra {

ValueField::ValueField(const QString& name, double lo_, double hi_, bool integer, QWidget* parent)
    : QLineEdit(parent), lo(lo_), hi(hi_), integer_(integer) {
    setObjectName(name);
    // When lo is not negative, only a plus sign is accepted.
    const QString sign = lo < 0 ? QStringLiteral("[-+]?") : QStringLiteral("\\+?");
    // Integers take up to nine digits. Reals take digits, an optional point and an optional
    // exponent of up to three digits. Partial entries such as "1e" pass while being typed.
    const QString body = integer ? QStringLiteral("[0-9]{0,9}") : QStringLiteral("[0-9]*\\.?[0-9]*([eE][-+]?[0-9]{0,3})?");
    setValidator(new QRegularExpressionValidator(QRegularExpression(sign + body), this));
    setAlignment(Qt::AlignRight);
}

// Reals keep 7 significant digits, so 3.14159265 is shown as "3.141593". Integers keep 10.
void ValueField::setNumber(double value) { setText(QString::number(value, 'g', integer_ ? 10 : 7)); }

double ValueField::number() const {
    double v = 0;
    // A text that does not parse yields 0.
    ParseDouble(text().toStdString(), v);
    return v;
}

bool ValueField::valid() const {
    double v = 0;
    if (!ParseDouble(text().toStdString(), v) || !std::isfinite(v)) return false;
    // An integer field rejects any fraction, so 2.5 is invalid.
    if (integer_ && v != std::floor(v)) return false;
    return v >= lo && v <= hi;
}

std::string ValueField::rangeMessage(const QString& label) const {
    return label.simplified().toStdString() + ": the value must be between " +
           QString::number(lo, 'g', 6).toStdString() + " and " + QString::number(hi, 'g', 6).toStdString() + ".";
}

}  // namespace nodra
