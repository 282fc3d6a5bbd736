#pragma once
// The boundary heat-flow window: a stay-on-top window whose only control is a read-only
// text area showing, line for line, the flow tables and the thermal-bridge evaluation that
// Myshowsets (results/BoundaryFlows.h) computes from the problem state. Nothing is computed
// here; the window only shows, copies and saves those lines.

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPoint;

namespace nodra {

struct Problem;

class BoundaryFlowWindow : public QWidget {
    Q_OBJECT

public:
    explicit BoundaryFlowWindow(QWidget* parent = nullptr);

    // The problem whose field the window shows; Myshowsets and showing the window use it.
    void setProblem(Problem& P);
    // Binds P and rebuilds the text from it. The run loop's observer calls it at every
    // display refresh while the window is visible; the shell after resetting temperatures.
    void refresh(Problem& P);

    // The lines shown, exactly as the model produced them (UTF-8).
    const std::vector<std::string>& lines() const { return lines_; }
    // The text area's text.
    QString text() const;

    // Puts the whole text on the clipboard.
    void copyToClipboard();
    // Saves the shown lines as a text file (replacing the file only once the whole text is
    // written). False after reporting why.
    bool saveAsText(const std::string& path);
    // Asks for a file name, then saves.
    void saveAsTextClick();

    // The main window's "Calculate thermal bridges" item: the evaluation needs more lines
    // than the window's first height shows, so it is shown again at least 450 pixels high.
    void showForBridges();

public slots:
    // Rebuilds the text from the bound problem (nothing before a problem is bound).
    void Myshowsets();

signals:
    // The user closed the window: P.Opt.CheckBoxShowsets is cleared, and the solve window's
    // " Bound flows" box must follow.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showLines(std::vector<std::string> lines);
    void memoMenu(const QPoint& pos);

    Problem* P_ = nullptr;
    std::vector<std::string> lines_;
    QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace nodra
