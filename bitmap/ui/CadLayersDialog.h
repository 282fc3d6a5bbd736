#pragma once
// The layers of the shown CAD drawing: each can be switched on or off, frozen or thawed,
// given another colour and switched for plotting, with the effect shown at once; "Apply"
// keeps the changes and "Cancel" (or Esc) puts every layer back.

#include <QColor>
#include <QDialog>
#include <functional>
#include <vector>

#include "bitmap/CadDocument.h"

class QTableWidget;

namespace nodra {

class CadLayersDialog : public QDialog {
    Q_OBJECT

public:
    enum Column { ColName = 0, ColOn, ColFreeze, ColColor, ColPlot };
    CadLayersDialog(CadDocument& image, QWidget* navigator, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    // Clicks a row's column as the mouse does.
    void clickCell(int row, int column);
    std::function<QColor(QColor)> chooseColor;

    void done(int result) override;

private:
    void refreshRow(int row);

    CadDocument& image_;
    QWidget* navigator_;
    QTableWidget* list_;
    std::vector<CadLayer> saved_;
};

// Does nothing and returns false without an image; otherwise shows the dialog modally and
// returns true when it was closed with "Apply".
bool ShowLayersDialog(CadDocument* image, QWidget* navigator, QWidget* parent,
                      const std::function<QColor(QColor)>& chooseColor = {});

}  // namespace nodra
