#pragma once
// A number field of the input dialogs: "." as decimal point, a range, and a check that names
// the field when its entry is out of range.

#include <QLineEdit>
#include <string>

namespace nodra {

class ValueField : public QLineEdit {
    Q_OBJECT

public:
    ValueField(const QString& name, double lo, double hi, bool integer, QWidget* parent = nullptr);
    void setNumber(double value);
    double number() const;
    bool valid() const;
    // "<label>: the value must be between <lo> and <hi>."
    std::string rangeMessage(const QString& label) const;
    double lo, hi;

private:
    bool integer_;
};

}  // namespace nodra
