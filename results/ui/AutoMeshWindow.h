#pragma once
// The automatic-mesh window ("Automatic mesh and L2D") and the Guess window. The refinement,
// its messages and its lines are model code (results/AutoMesh.h); the window binds the two
// buttons, the two drop-down lists and the menu items to it and mirrors its lines.

#include <QDialog>
#include <QMainWindow>
#include <functional>
#include <memory>

class QPrinter;

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace nodra {

class AutoMesh;

class AutoMeshWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AutoMeshWindow(AutoMesh& model, QWidget* parent = nullptr);
    ~AutoMeshWindow() override;

    // The lists show the problem's settings (after a data file was read).
    void loadSettings();
    // Shows the boundary-condition window with its "Get L2D flows" button.
    std::function<void()> showL2DFlows;

    QToolButton* startButton() const { return AnalyzeBtn; }
    QToolButton* resetButton() const { return ResetBtn; }
    QComboBox* toleranceList() const { return ComboBox1; }
    QComboBox* factorList() const { return ComboBox2; }
    QAction* calculateL2D() const { return CalculateL3D1; }
    QPlainTextEdit* memo() const { return Memo1; }
    // The printer of "Print setup..." and "Print text to current printer".
    QPrinter& printer() const { return *printer_; }

private:
    void syncLines();

    AutoMesh& m_;
    QToolButton *AnalyzeBtn = nullptr, *ResetBtn = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QAction* CalculateL3D1 = nullptr;
    std::size_t shown_ = 0;
    std::unique_ptr<QPrinter> printer_;
};

class GuessWindow : public QDialog {
    Q_OBJECT

public:
    explicit GuessWindow(QWidget* parent = nullptr);
    void GuessClick();

    QLineEdit *v1 = nullptr, *v2 = nullptr, *v3 = nullptr, *N1 = nullptr, *N2 = nullptr, *N3 = nullptr;
    QLabel *G1 = nullptr, *G2 = nullptr, *G3 = nullptr;
};

}  // namespace nodra
