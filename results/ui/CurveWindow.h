#pragma once
// The curve window ("Temperature/heat flow curve along line"): temperature or heat-flux
// density over the distance along a pre-processor temperature line Tn, the manual line T0 or
// the whole boundary walk. The values come from results/CurveAlongLine.h; this window puts
// them in a Qt Charts line series and exports the chart as SVG, PDF or PNG.

#include <QMainWindow>
#include <functional>
#include <optional>

#include "input/ChartChoices.h"
#include "input/ui/ChartEditDialog.h"
#include "results/CurveAlongLine.h"

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QSpinBox;
class QToolButton;
class QValueAxis;

namespace nodra {

struct Problem;

class CurveWindow : public QMainWindow, public ChartEditTarget {
    Q_OBJECT

public:
    explicit CurveWindow(Problem& P, QWidget* parent = nullptr);
    // The line label and the chart's titles join entries with numbers: rebuilt in a new language.
    void applyCaptions();

    // The pre-processor's temperature line n mapped to the model; nullopt with `found` set
    // when line n exists but cannot be mapped, without it when there is no line n.
    std::function<std::optional<CurveLine>(int32_t n, bool& found)> findLine;
    // Replaces the picture dialog (tests).
    std::function<bool(QString& path)> chooser;

    // Stores a line's ends and makes it the current line.
    void MyDraw(const CurveLine& line);
    // The manual line T0 from the four fields.
    void MyDrawLineZero();
    // Lays out the bottom panel for the current line.
    void SetVisible();
    // Recomputes and redraws the current line (the boundary profile for a negative number).
    void MyUpdate();
    // The profile along all boundaries.
    void Boundaries1Click();
    // The manual end points and the step count from the options (after a data file was read).
    void loadFields();
    // Asks for line n: a pre-processor line (n ≥ 1), the manual line (0) or the boundaries (−1).
    void GetTempLine(int32_t n);

    CurveMode mode() const { return mode_; }
    void setMode(CurveMode m);
    const CurveResult& result() const { return result_; }
    const CurveLine& line() const { return line_; }
    QChart* chart() const { return chart_; }
    QLineSeries* series() const { return Series1; }
    QString titleText() const;
    QLabel* lineLabel() const { return LineLabel; }
    QLabel* coordinateLabel() const { return x1_; }
    QSpinBox* lineSpin() const { return UpDown1; }
    QSpinBox* stepSpin() const { return UpDown2; }
    QCheckBox* noInterpolationBox() const { return CBNoInt; }

    // "Edit chart": the bottom and left axes, the one series (key "1").
    ChartForm chartForm() const override;
    const ChartChoices& chartChoices() const override { return choices_; }
    void setChartChoices(const ChartChoices& choices) override;

    // Writes the chart as a picture; the kind follows the extension (.svg, .pdf, .png).
    bool savePicture(const QString& path, QString& error);
    // The chart as a picture and the values as text on the clipboard.
    void copyToClipboard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildPanel();
    void updateBackground();
    // Whether the four manual fields hold coordinates; if not, the first that does not is
    // named in a message and gets the focus.
    bool manualFieldsHoldCoordinates();
    void showResult();
    void clearChart();
    // Puts the person's chart choices over what the program drew.
    void applyChoices();
    void saveClick();
    void printPreview();

    Problem& P_;
    CurveLine line_;
    CurveResult result_;
    CurveMode mode_ = CurveMode::T;
    bool preprocCoordinates_ = false;
    bool bluePanel_ = true;
    bool filling_ = false;

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries* Series1 = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QLabel* LineLabel = nullptr;
    int labelledLine_ = 0;  // the line number LineLabel shows; 0 when cleared
    QLabel* x1_ = nullptr;
    QLabel* l1 = nullptr;
    QLabel* l2 = nullptr;
    QLabel* l3 = nullptr;
    QLabel* l4 = nullptr;
    QLineEdit* vx1 = nullptr;
    QLineEdit* vy1 = nullptr;
    QLineEdit* vx2 = nullptr;
    QLineEdit* vy2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QSpinBox* UpDown2 = nullptr;
    QLabel* LabelN = nullptr;
    QCheckBox* CBNoInt = nullptr;
    QAction* modeActions_[4] = {};
    ChartChoices choices_;
    // What the program itself draws, under the person's choices.
    std::string programTitle_;  // lines joined by line ends
    std::string programYTitle_;
    ChartRange dataX_, dataY_;
};

}  // namespace nodra
