/*
 * Builds a dialog that holds a 24-bit copy of the target editor's picture in Source, four sliders
 * running from -100 to 100, and a small preview editor. Each slider refreshes its value label.
 * Preview and OK both run ApplyAdjustments on a fresh copy of Source, so adjustments never pile up
 * from one preview to the next. Reset zeroes the bars and shows Source again. OK sets the result
 * on the target editor, and Cancel leaves the target untouched.
 */
#include "bitmap/ui/ImageAdjustForm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "bitmap/ImageAlgorithms.h"
#include "bitmap/ImageDocument.h"
#include "bitmap/ui/ImageEditor.h"
#include "bitmap/ui/StandardDrawer.h"
#include "core/LangMenuText.h"

namespace nodra {

static QString Text(int i) { return QString::fromStdString(LangMenuText(i)); }

ImageAdjustForm::ImageAdjustForm(ImageEditor& target, QWidget* parent) : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("frmImageAdjust"));
    setWindowTitle(Text(429));
    // Source is taken once, here; every preview and the final result start from it, so the
    // editor's floating pixels must already be settled (see ImageAdjustDialog).
    Source = To24Bit(target.Picture()).copy();

    cntImageEditor = new ImageEditor(this);
    cntImageEditor->setObjectName(QStringLiteral("cntImageEditor"));
    cntImageEditor->setMinimumSize(240, 180);
    drawer_ = new StandardDrawer(this);
    cntImageEditor->AddDrawer(drawer_);
    cntImageEditor->SetTool(0);

    auto* grid = new QGridLayout;
    const QString names[4] = {Text(418), Text(419), Text(420), QStringLiteral("Gamma")};
    const char* objectNames[4] = {"tbBrightness", "tbContrast", "tbSaturation", "tbGamma"};
    for (int i = 0; i < 4; ++i) {
        bars_[i] = new QSlider(Qt::Horizontal, this);
        bars_[i]->setObjectName(QString::fromLatin1(objectNames[i]));
        bars_[i]->setRange(-100, 100);
        bars_[i]->setPageStep(10);
        bars_[i]->setValue(0);
        labels_[i] = new QLabel(this);
        labels_[i]->setMinimumWidth(40);
        grid->addWidget(new QLabel(names[i], this), i, 0);
        grid->addWidget(bars_[i], i, 1);
        grid->addWidget(labels_[i], i, 2);
        // Shows the starting value before any slider signal fires.
        updateLabel(i);
        connect(bars_[i], &QSlider::valueChanged, this, [this, i] { updateLabel(i); });
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* preview = buttons->addButton(Text(421), QDialogButtonBox::ActionRole);
    preview->setObjectName(QStringLiteral("btnPreview"));
    QPushButton* reset = buttons->addButton(Text(422), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("btnReset"));
    QPushButton* ok = buttons->addButton(Text(303), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(Text(304), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(preview, &QPushButton::clicked, this, &ImageAdjustForm::Preview);
    connect(reset, &QPushButton::clicked, this, &ImageAdjustForm::Reset);
    connect(buttons, &QDialogButtonBox::accepted, this, &ImageAdjustForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cntImageEditor, 1);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    resize(420, 460);
    cntImageEditor->SetImage(Source);
}

void ImageAdjustForm::updateLabel(int i) {
    const int v = bars_[i]->value();
    // The gamma bar (index 3) shows GammaOfValue of its value with two decimals; the other bars
    // show the raw slider value.
    labels_[i]->setText(i == 3 ? QString::asprintf("%2.2f", GammaOfValue(v)) : QString::number(v));
}

QImage ImageAdjustForm::adjusted() const {
    // Copying keeps Source unchanged, so each call applies the current bar values to the original
    // picture rather than to an earlier result.
    QImage img = Source.copy();
    ApplyAdjustments(img, bars_[0]->value(), bars_[1]->value(), bars_[2]->value(), bars_[3]->value());
    return img;
}

void ImageAdjustForm::Preview() { cntImageEditor->SetImage(adjusted()); }

void ImageAdjustForm::Reset() {
    // Each setValue fires valueChanged, which refreshes that bar's label; the preview returns to
    // Source without recomputing anything.
    for (int i = 0; i < 4; ++i) bars_[i]->setValue(0);
    cntImageEditor->SetImage(Source);
}

void ImageAdjustForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fitting waits until the dialog is shown, because only then does the preview viewport have
    // its laid-out size.
    cntImageEditor->FitToClient();
}

void ImageAdjustForm::accept() {
    // With a null Source the target is left as it is, and the dialog still closes as accepted.
    if (!Source.isNull()) target_.SetImage(adjusted());
    QDialog::accept();
}

bool ImageAdjustDialog(ImageEditor& editor, QWidget* parent) {
    if (!editor.hasPicture()) return false;
    // The adjusted picture replaces the one shown: floating pixels land on it first, or the
    // copy taken here would lack them.
    editor.SettleChanges();
    ImageAdjustForm form(editor, parent);
    // The form lives on the stack, so its widgets and Source are released when the modal exec
    // returns.
    return form.exec() == QDialog::Accepted;
}

}  // namespace nodra
