#pragma once
// The curves of the loaded temperature-dependent materials: C(T) and E(T), T(E), or λ(T) of
// the material chosen in the list. The chart can be copied, saved as SVG, PDF or PNG, and
// printed; "Edit chart" changes its titles, ranges and lines, and the choices hold while
// another material or curve is drawn.

#include <QDialog>
#include <QRgb>
#include <functional>
#include <string>

#include "input/ChartChoices.h"
#include "input/ui/ChartEditDialog.h"

class QAction;
class QButtonGroup;
class QChartView;
class QComboBox;
class QLineSeries;
class QValueAxis;

namespace nodra {

struct Problem;

class TDepGraphWindow : public QDialog, public ChartEditTarget {
    Q_OBJECT

public:
    explicit TDepGraphWindow(Problem& P, QWidget* parent = nullptr);

    void FormShow();
    void DrawCurves();
    // The picture dialog (tests replace it): false when cancelled.
    using FileChooser = std::function<bool(QString& name)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void saveChart();

    QButtonGroup* curveKind() const { return RG1; }
    QComboBox* materials() const { return CB1; }
    QChartView* chartView() const { return view_; }
    QLineSeries* series(int k) const { return k == 1 ? s1_ : s2_; }

    // "Edit chart": the bottom, left and right axes; the curves drawn, each keyed by its name
    // ("C(T)", "E(T)", …), so a curve hidden or recoloured stays so whatever material is shown.
    ChartForm chartForm() const override;
    const ChartChoices& chartChoices() const override { return choices_; }
    void setChartChoices(const ChartChoices& choices) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Puts the person's chart choices over what DrawCurves drew.
    void applyChoices();

    Problem& P_;
    QButtonGroup* RG1 = nullptr;
    QComboBox* CB1 = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries *s1_ = nullptr, *s2_ = nullptr;
    QValueAxis *axisX_ = nullptr, *axisY_ = nullptr, *axisY2_ = nullptr;
    QAction *legendAction_ = nullptr, *bluePanel_ = nullptr;
    FileChooser chooser_;
    ChartChoices choices_;
    // What the program itself draws, under the person's choices: the title, the axes' titles
    // and data ranges (bottom, left, right), the curves' names (the second empty when it is
    // not drawn) and their looks.
    std::string programTitle_;
    std::string programAxisTitle_[3];
    ChartRange data_[3];
    std::string curveName_[2];
    QRgb programColour_[2] = {};
    int programWidth_[2] = {};
};

}  // namespace nodra
