#pragma once
// The curves of the loaded temperature-dependent materials: C(T) and E(T), T(E), or λ(T) of
// the material chosen in the list. The chart can be copied, saved as SVG, PDF or PNG, and
// printed.

#include <QDialog>
#include <functional>

class QAction;
class QButtonGroup;
class QChartView;
class QComboBox;
class QLineSeries;
class QValueAxis;

namespace nodra {

struct Problem;

class TDepGraphWindow : public QDialog {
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    Problem& P_;
    QButtonGroup* RG1 = nullptr;
    QComboBox* CB1 = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries *s1_ = nullptr, *s2_ = nullptr;
    QValueAxis *axisX_ = nullptr, *axisY_ = nullptr, *axisY2_ = nullptr;
    QAction *legendAction_ = nullptr, *bluePanel_ = nullptr;
    FileChooser chooser_;
};

}  // namespace nodra
