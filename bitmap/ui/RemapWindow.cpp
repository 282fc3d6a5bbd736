/*
 * Builds a stay-on-top tool window whose buttons each call a public std::function, so the owner
 * wires the actions by assigning onFix, onClean, onRemap, onOutline and onPickList. The colours
 * live in public fields. The owner sets RemapFromColor and RemapToColor and then calls
 * UpdateColors, which repaints the swatches and labels, derives OutlineColor and enables or
 * disables Remap.
 */
#include "bitmap/ui/RemapWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "bitmap/BitmapColor.h"

namespace nodra {

namespace {

// Red is the low byte, green the next and blue the third, so 0x0000FF reads "R: 255  G: 0  B: 0"
// and the default RemapToColor 16777215 reads 255 for each.
QString RgbLabel(int32_t c) {
    return QString::asprintf("R: %d  G: %d  B: %d", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The colour value is converted with RgbFromColorValue and shown as the label's stylesheet
// background in #rrggbb form.
void Paint(QLabel* swatch, int32_t c) {
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                              .arg(QColor::fromRgb(RgbFromColorValue(c)).name()));
}

}  // namespace

// A tool window of the bitmap editor, kept over it by the window manager like the material
// list and the script window.
RemapWindow::RemapWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("RemapForm"));
    setWindowTitle(QStringLiteral("Tools"));
    // The lambda keeps a pointer to the std::function member, not a copy, so an action assigned
    // after construction still runs; an empty one makes the click do nothing.
    auto button = [this](const QString& text, const char* name, std::function<void()>* slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [slot] {
            if (*slot) (*slot)();
        });
        return b;
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button(QStringLiteral("Fix broken lines"), "btnFix", &onFix));
    layout->addWidget(button(QStringLiteral("Clean"), "btnClean", &onClean));

    auto* remapBox = new QGroupBox(QStringLiteral("Remap color to new color:"), this);
    auto* g = new QGridLayout(remapBox);
    panelFrom_ = new QLabel(remapBox);
    panelTo_ = new QLabel(remapBox);
    for (QLabel* p : {panelFrom_, panelTo_}) p->setFixedSize(40, 24);
    labelFrom_ = new QLabel(remapBox);
    labelTo_ = new QLabel(remapBox);
    g->addWidget(new QLabel(QStringLiteral("Remap"), remapBox), 0, 0);
    g->addWidget(panelFrom_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Left-click"), remapBox), 0, 2);
    g->addWidget(labelFrom_, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("To -->"), remapBox), 2, 0);
    g->addWidget(panelTo_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Right-click"), remapBox), 2, 2);
    g->addWidget(labelTo_, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("or pick in list:"), remapBox), 4, 0, 1, 2);
    g->addWidget(button(QStringLiteral("..."), "btnPickList", &onPickList), 4, 2);
    remap_ = button(QStringLiteral("&Remap"), "btnRemap", &onRemap);
    g->addWidget(remap_, 5, 0, 1, 3);
    layout->addWidget(remapBox);

    auto* outlineBox = new QGroupBox(QStringLiteral("Remap outline color to nearest color:"), this);
    auto* o = new QGridLayout(outlineBox);
    auto* radio = new QGroupBox(QStringLiteral("Outline color:"), outlineBox);
    auto* r = new QVBoxLayout(radio);
    black_ = new QRadioButton(QStringLiteral("Black"), radio);
    dropper_ = new QRadioButton(QStringLiteral("Pick from dropper tool"), radio);
    black_->setChecked(true);
    r->addWidget(black_);
    r->addWidget(dropper_);
    // Both radios share a parent and exclude each other, so choosing the dropper unchecks Black
    // and fires toggled too.
    connect(black_, &QRadioButton::toggled, this, &RemapWindow::UpdateColors);
    panelFrom3_ = new QLabel(outlineBox);
    panelFrom3_->setFixedSize(40, 24);
    labelFrom3_ = new QLabel(outlineBox);
    o->addWidget(radio, 0, 0, 2, 1);
    o->addWidget(panelFrom3_, 0, 1);
    o->addWidget(labelFrom3_, 1, 1);
    o->addWidget(button(QStringLiteral("&Remap"), "btnRemapOutline", &onOutline), 2, 0, 1, 2);
    layout->addWidget(outlineBox);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close);
    // Shows the default colours before the owner sets any.
    UpdateColors();
}

void RemapWindow::UpdateColors() {
    // With Black chosen the outline colour is 0; otherwise it follows RemapFromColor, changing
    // only when UpdateColors runs again.
    OutlineColor = black_->isChecked() ? 0 : RemapFromColor;
    Paint(panelFrom_, RemapFromColor);
    Paint(panelTo_, RemapToColor);
    Paint(panelFrom3_, OutlineColor);
    labelFrom_->setText(RgbLabel(RemapFromColor));
    labelTo_->setText(RgbLabel(RemapToColor));
    labelFrom3_->setText(RgbLabel(OutlineColor));
    // Remapping a colour to itself is refused, e.g. when both fields hold 0.
    remap_->setEnabled(RemapFromColor != RemapToColor);
}

}  // namespace nodra
