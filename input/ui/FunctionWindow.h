#pragma once
// Time function n: a sine given by four numbers, or a step-wise constant or linear function
// that follows the step table of the same number. The chart shows the function.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QChartView;
class QLineSeries;
class QValueAxis;

namespace nodra {

struct Problem;

class FunctionWindow : public QDialog {
    Q_OBJECT

public:
    FunctionWindow(Problem& P, int n, QWidget* parent = nullptr);

    int function() const { return n_; }
    void FormShow();
    // The function's kind and letter from the radio group; enables the controls of the kind.
    void g1Click();
    // OK: checks the time strings, then closes.
    void BitBtn1Click();
    // Stores the four fields; true when the window may close.
    bool FormCloseQuery();
    // Redraws the chart from the fields or the validated steps.
    void drawChart();
    // While a run goes on the kind cannot be changed.
    void setLocked(bool locked);

    QLineEdit* field(const char* objectName) const;
    QRadioButton* kindButton(int index) const;
    QPushButton* okButton() const { return BitBtn1; }
    QPushButton* stepsButton() const { return Button2; }
    QChartView* chartView() const { return chartView_; }
    QLineSeries* series() const { return series_; }

signals:
    // "=>": the window has closed; the step table of the function is to be shown.
    void stepsRequested(int n);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void numberEdited(QLineEdit* number, QLineEdit* timeText);
    void timeTextEdited(QLineEdit* number, QLineEdit* timeText);

    Problem& P_;
    const int n_;
    QButtonGroup* g1 = nullptr;
    QGroupBox* g1Box = nullptr;
    QGroupBox* g2 = nullptr;
    QLineEdit *L_f1 = nullptr, *l_f2 = nullptr, *l_t0 = nullptr, *l_tp = nullptr;
    QLineEdit *l_t0Str = nullptr, *l_tpstr = nullptr;
    QPushButton *BitBtn1 = nullptr, *Button2 = nullptr;
    QChartView* chartView_ = nullptr;
    QLineSeries* series_ = nullptr;
    QValueAxis *axisX_ = nullptr, *axisY_ = nullptr;
    bool loading_ = false;
    bool closingChecked_ = false;
};

}  // namespace nodra
