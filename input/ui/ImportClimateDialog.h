#pragma once
// The format dialog of the climate import: one of the seven formats, TRNSYS at start.

#include <QDialog>

class QButtonGroup;

namespace nodra {

class ImportClimateDialog : public QDialog {
    Q_OBJECT

public:
    explicit ImportClimateDialog(QWidget* parent = nullptr);
    // The chosen format's index (ClimateFormat).
    int format() const;
    void setFormat(int index);

private:
    QButtonGroup* ClimGroup = nullptr;
};

}  // namespace nodra
