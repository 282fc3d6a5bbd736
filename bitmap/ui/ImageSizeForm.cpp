/*
 * Builds the modal size dialog with width and height spin boxes, two check boxes and a 3×3 grid of
 * exclusive alignment buttons, with `flags` deciding which of these are enabled or shown. While
 * "Save proportions" is checked, editing one side recomputes the other from the opening size OldW,
 * OldH. FLockW and FLockH stop the two valueChanged handlers from answering each other's setValue.
 * ImageSizeDialog runs the form and writes values back only on OK.
 */
#include "bitmap/ui/ImageSizeForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "bitmap/ImageSizeRules.h"
#include "core/LangMenuText.h"

namespace nodra {

static QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }

ImageSizeForm::ImageSizeForm(int width, int height, int flags, bool smoothing, QWidget* parent)
    : QDialog(parent), OldW(width), OldH(height) {
    setWindowTitle(Text(423));
    setObjectName(QStringLiteral("frmImageSize"));

    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    width_ = new QSpinBox(fields);
    height_ = new QSpinBox(fields);
    for (QSpinBox* b : {width_, height_}) {
        b->setRange(kMinImageSide, kMaxImageSide);
        b->setSingleStep(100);
        b->setAccelerated(false);
    }
    width_->setObjectName(QStringLiteral("edtWidth"));
    height_->setObjectName(QStringLiteral("edtHeight"));
    // A size outside the range opens clamped, so a width of 0 shows as kMinImageSide.
    width_->setValue(std::clamp(width, kMinImageSide, kMaxImageSide));
    height_->setValue(std::clamp(height, kMinImageSide, kMaxImageSide));
    grid->addWidget(new QLabel(Text(425), fields), 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(new QLabel(Text(426), fields), 1, 0);
    grid->addWidget(height_, 1, 1);
    proportions_ = new QCheckBox(Text(427), fields);
    proportions_->setObjectName(QStringLiteral("chbSaveProportions"));
    // Without kSizeProportions the box is both disabled and unchecked, so widthChanged and
    // heightChanged return at once and the sides stay independent.
    proportions_->setEnabled(flags & kSizeProportions);
    proportions_->setChecked(flags & kSizeProportions);
    smoothing_ = new QCheckBox(Text(428), fields);
    smoothing_->setObjectName(QStringLiteral("chbSmoothing"));
    smoothing_->setEnabled(flags & kSizeSmoothing);
    // Checked only when the flag allows smoothing and the caller passed true, so smoothing() is
    // false whenever kSizeSmoothing is absent.
    smoothing_->setChecked((flags & kSizeSmoothing) && smoothing);
    grid->addWidget(proportions_, 2, 0, 1, 2);
    grid->addWidget(smoothing_, 3, 0, 1, 2);

    alignPanel_ = new QGroupBox(Text(424), this);
    auto* alignGrid = new QGridLayout(alignPanel_);
    align_ = new QButtonGroup(this);
    align_->setExclusive(true);
    static const char* arrows[9] = {"\u2196", "\u2191", "\u2197", "\u2190", "\u25A0", "\u2192", "\u2199", "\u2193", "\u2198"};
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 3; ++h) {
            auto* b = new QToolButton(alignPanel_);
            b->setCheckable(true);
            b->setText(QString::fromUtf8(arrows[v * 3 + h]));
            // Row goes in bits 2–3 and column in bits 0–1. The centre button (v 1, h 1) gets 5,
            // top right gets 2 and bottom left gets 8; tags 3 and 7 are never used.
            const int tag = (v << 2) | h;
            b->setObjectName(QStringLiteral("btnAlign%1").arg(tag));
            align_->addButton(b, tag);
            alignGrid->addWidget(b, v, h);
        }
    // Tag 5 is the centre button, the default alignment.
    align_->button(5)->setChecked(true);
    // The grid is hidden, not removed, so the alignment accessors still read its checked button.
    alignPanel_->setVisible(flags & kSizeAlignment);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Text(303), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(Text(304), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(fields);
    top->addWidget(alignPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog takes the layout's size, so hiding the alignment panel shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(width_, &QSpinBox::valueChanged, this, &ImageSizeForm::widthChanged);
    connect(height_, &QSpinBox::valueChanged, this, &ImageSizeForm::heightChanged);
}

// Setting FLockH makes heightChanged ignore the valueChanged raised by the setValue below, and
// FLockW ends the echo the other way. The new height comes from OldW, OldH (the size the dialog
// opened with) rather than from the values now shown.
void ImageSizeForm::widthChanged(int w) {
    if (FLockW || !proportions_->isChecked()) return;
    FLockH = true;
    height_->setValue(ProportionalHeight(w, OldW, OldH, height_->value()));
    FLockH = false;
}

void ImageSizeForm::heightChanged(int h) {
    if (FLockH || !proportions_->isChecked()) return;
    FLockW = true;
    width_->setValue(ProportionalWidth(h, OldW, OldH, width_->value()));
    FLockW = false;
}

int ImageSizeForm::chosenWidth() const { return width_->value(); }
int ImageSizeForm::chosenHeight() const { return height_->value(); }
// checkedId is -1 when no button is checked; std::max turns that into tag 0, the top-left button.
int ImageSizeForm::horizontalAlignment() const { return HorizontalAlignmentOfTag(std::max(align_->checkedId(), 0)); }
int ImageSizeForm::verticalAlignment() const { return VerticalAlignmentOfTag(std::max(align_->checkedId(), 0)); }
bool ImageSizeForm::smoothing() const { return smoothing_->isChecked(); }

// hAlign comes before flags and vAlign after smoothing. On Cancel none of the references is
// touched.
bool ImageSizeDialog(int& width, int& height, int& hAlign, int flags, bool& smoothing, int& vAlign, QWidget* parent) {
    ImageSizeForm form(width, height, flags, smoothing, parent);
    if (form.exec() != QDialog::Accepted) return false;
    width = form.chosenWidth();
    height = form.chosenHeight();
    hAlign = form.horizontalAlignment();
    vAlign = form.verticalAlignment();
    smoothing = form.smoothing();
    return true;
}

}  // namespace nodra
