#pragma once
// The image size dialog of New, Resize and Resample: width and height from 1 to 9999, the
// alignment grid, "Save proportions" and "Smoothing".

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QSpinBox;
class QWidget;

namespace nodra {

// Flags of ImageSizeDialog.
inline constexpr int kSizeAlignment = 1;    // show and enable the alignment grid
inline constexpr int kSizeProportions = 2;  // enable (and check) "Save proportions"
inline constexpr int kSizeSmoothing = 4;    // enable "Smoothing"

class ImageSizeForm : public QDialog {
    Q_OBJECT

public:
    ImageSizeForm(int width, int height, int flags, bool smoothing, QWidget* parent = nullptr);

    int chosenWidth() const;
    int chosenHeight() const;
    int horizontalAlignment() const;
    int verticalAlignment() const;
    bool smoothing() const;

    QSpinBox* widthBox() const { return width_; }
    QSpinBox* heightBox() const { return height_; }
    QCheckBox* proportionsBox() const { return proportions_; }
    QCheckBox* smoothingBox() const { return smoothing_; }
    QButtonGroup* alignmentButtons() const { return align_; }

private:
    void widthChanged(int w);
    void heightChanged(int h);

    int OldW, OldH;
    bool FLockW = false, FLockH = false;
    QSpinBox* width_;
    QSpinBox* height_;
    QCheckBox* proportions_;
    QCheckBox* smoothing_;
    QButtonGroup* align_;
    QWidget* alignPanel_;
};

// Modal; true on OK, with the size, the alignments and smoothing written back.
bool ImageSizeDialog(int& width, int& height, int& hAlign, int flags, bool& smoothing, int& vAlign,
                     QWidget* parent = nullptr);

}  // namespace nodra
