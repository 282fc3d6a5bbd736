#pragma once
// The "Bitmap scale" dialog: the picture's pixels per metre, measured from a scale marking
// drawn in the bitmap editor or typed, and whether the pre-processor sizes BITMAP rectangles
// from it at each Update. Its values are plain fields of the problem's options, which the data
// file carries.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nodra {

struct Problem;
class BitmapEditorWindow;

class ScaleCadWindow : public QDialog {
    Q_OBJECT

public:
    ScaleCadWindow(Problem& P, BitmapEditorWindow& editor, QWidget* parent = nullptr);

    // Shows the options' values in the controls.
    void loadValues();
    // "Calculate scale factor": measures the marking and shows the result lines.
    void calculate();

    QLineEdit* pixPerMetreField() const { return L_ScalePixPerm; }
    QLineEdit* lengthField() const { return L_scale; }
    QPlainTextEdit* memo() const { return Memo1; }
    QCheckBox* useScaleBox() const { return CBUseScale; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // The scale and the marking's length as the options hold them: a changed value is an edit
    // of the problem.
    void setPixPerMetre(double v);
    void setLength(double v);
    // A scale of zero or below, or none at all, becomes 1 pixel per metre with a message.
    void checkScale();
    // Takes the marking's length from its field into the options; a length that is not above
    // zero (or none) is refused with a message and the focus goes back to the field.
    bool checkLength();
    // Closing is allowed only with a valid value in every field; the first bad one gets the focus.
    bool canClose();

    Problem& P_;
    BitmapEditorWindow& editor_;
    QLineEdit* L_ScalePixPerm = nullptr;
    QLineEdit* L_scale = nullptr;
    QButtonGroup* RGBMScale = nullptr;
    QPushButton* BtnDraw = nullptr;
    QPushButton* BtnErase = nullptr;
    QPushButton* BtnUpdate = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CBUseScale = nullptr;
    // While a refusal's box is up, the fields' own checks on leaving stay quiet.
    bool refusing_ = false;
};

}  // namespace nodra
