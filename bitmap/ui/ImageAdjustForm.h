#pragma once
// The image adjust dialog: brightness, contrast, saturation and gamma of the editor's
// picture, previewed in a small editor of its own; OK hands the adjusted picture to the
// editor as one change.

#include <QDialog>
#include <QImage>

class QLabel;
class QSlider;

namespace nodra {

class ImageEditor;
class StandardDrawer;

class ImageAdjustForm : public QDialog {
    Q_OBJECT

public:
    explicit ImageAdjustForm(ImageEditor& target, QWidget* parent = nullptr);

    QSlider* brightnessBar() const { return bars_[0]; }
    QSlider* contrastBar() const { return bars_[1]; }
    QSlider* saturationBar() const { return bars_[2]; }
    QSlider* gammaBar() const { return bars_[3]; }
    QLabel* valueLabel(int i) const { return labels_[i]; }
    ImageEditor* previewEditor() const { return cntImageEditor; }
    // The picture with the bars' adjustments applied.
    QImage adjusted() const;

    void Preview();
    void Reset();

protected:
    void accept() override;
    void showEvent(QShowEvent* event) override;

private:
    void updateLabel(int i);

    ImageEditor& target_;
    QImage Source;
    ImageEditor* cntImageEditor;
    StandardDrawer* drawer_;
    QSlider* bars_[4];
    QLabel* labels_[4];
};

// Modal; true when OK replaced the editor's picture.
bool ImageAdjustDialog(ImageEditor& editor, QWidget* parent = nullptr);

}  // namespace nodra
