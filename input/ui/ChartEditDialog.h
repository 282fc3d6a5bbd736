#pragma once
// "Edit chart": the chart-properties dialog of the curve window, the recorder chart, the 3-D
// graph and the chart of the temperature-dependent materials. It shows the chart's title, its
// axes (title, automatic or fixed range) and its series (shown, colour, line width) as the
// chart draws them now; "Apply" and "OK" hand the choices to the window, which keeps them
// while it lives and puts them over every refresh. "Restore Defaults" gives the chart back its
// own texts, ranges and looks.

#include <QDialog>
#include <functional>
#include <vector>

#include "input/ChartChoices.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace nodra {

// A window whose chart the dialog edits.
class ChartEditTarget {
public:
    virtual ~ChartEditTarget() = default;
    // What the chart shows now and what the program alone would show.
    virtual ChartForm chartForm() const = 0;
    virtual const ChartChoices& chartChoices() const = 0;
    // Keeps the choices and draws the chart with them.
    virtual void setChartChoices(const ChartChoices& choices) = 0;
};

class ChartEditDialog : public QDialog {
    Q_OBJECT

public:
    ChartEditDialog(ChartEditTarget& target, QWidget* parent);

    // Replaces the colour dialog (tests): gets the shown colour, false when cancelled.
    std::function<bool(QColor& colour)> colourChooser;

    // Takes the dialog's values: false (with the reason in an information box) when they
    // cannot be applied.
    bool apply();
    // The chart's own texts, ranges and looks again.
    void restoreDefaults();

private:
    void fill();
    ChartForm read() const;
    void showColour(std::size_t k);

    ChartEditTarget& target_;
    ChartForm form_;  // as last filled: the program's values and the rows' keys
    QPlainTextEdit* title_ = nullptr;
    struct AxisRow {
        QLineEdit* title;
        QCheckBox* automatic;
        QLineEdit *min, *max;
    };
    struct SeriesRow {
        QCheckBox* shown;
        QPushButton* colour;
        QSpinBox* width;
    };
    std::vector<AxisRow> axes_;
    std::vector<SeriesRow> series_;
    std::vector<uint32_t> colours_;  // the rows' colours as chosen in the dialog
    QWidget* seriesBox_ = nullptr;   // made again by each fill: the chart's series may change
};

// Opens the dialog for `target` over `window` (modal to it).
void EditChart(ChartEditTarget& target, QWidget* window);

}  // namespace nodra
