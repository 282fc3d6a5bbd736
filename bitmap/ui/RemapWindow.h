#pragma once
// The "Tools" window of the bitmap editor: fix broken lines, clean, remap one colour to
// another and remap the outline colour to the nearest colour.

#include <QRgb>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace nodra {

class RemapWindow : public QWidget {
    Q_OBJECT

public:
    explicit RemapWindow(QWidget* parent = nullptr);

    int32_t RemapFromColor = 0;
    int32_t RemapToColor = 16777215;
    int32_t OutlineColor = 0;

    // Shows the colours and sets the outline colour from the radio choice.
    void UpdateColors();

    std::function<void()> onFix, onClean, onRemap, onOutline, onPickList;
    QPushButton* remapButton() const { return remap_; }

private:
    QLabel* panelFrom_;
    QLabel* panelTo_;
    QLabel* panelFrom3_;
    QLabel* labelFrom_;
    QLabel* labelTo_;
    QLabel* labelFrom3_;
    QRadioButton* black_;
    QRadioButton* dropper_;
    QPushButton* remap_;
};

}  // namespace nodra
