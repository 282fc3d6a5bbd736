/*
 * Builds a small always-on-top tool window that shows one material's name, its two thermal
 * conductivities and its volumetric heat capacity, and fills it from a DrawingEditor's material
 * panel. The window does not keep the material: showMaterial copies the editor's name and three
 * value strings again on each call. When the editor reports that no values are shown, only the
 * captions and values are hidden; the title and the units stay.
 */
#include "preproc/ui/MaterialPropertiesWindow.h"

#include <QGridLayout>
#include <QLabel>

#include "preproc/DrawingEditor.h"

namespace nodra {

MaterialPropertiesWindow::MaterialPropertiesWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("PipeEditor"));
    setWindowTitle(QStringLiteral("Material properties"));
    auto* g = new QGridLayout(this);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    g->addWidget(title_, 0, 0, 1, 3);
    // Row 0 holds the title across all three columns. Rows 1 to 3 each hold a caption, its value
    // and its unit, in that order.
    const char* captions[3] = {"Thermal conductivity (x):", "Thermal conductivity (y):", "Volumetric heat capacity:"};
    const char* units[3] = {"W/(m\u00B7K)", "W/(m\u00B7K)", "MJ/(m\u00B3\u00B7K)"};
    for (int k = 0; k < 3; ++k) {
        captions_[k] = new QLabel(QString::fromLatin1(captions[k]), this);
        values_[k] = new QLabel(this);
        units_[k] = new QLabel(QString::fromUtf8(units[k]), this);
        g->addWidget(captions_[k], k + 1, 0);
        g->addWidget(values_[k], k + 1, 1);
        g->addWidget(units_[k], k + 1, 2);
    }
}

// The three value texts are taken in the order x, y, capacity, so texts[k] lines up with the
// captions and units built in the constructor.
void MaterialPropertiesWindow::showMaterial(const DrawingEditor& editor) {
    title_->setText(QString::fromStdString(editor.PanelName));
    const std::string* texts[3] = {&editor.PanelLx, &editor.PanelLy, &editor.PanelC};
    for (int k = 0; k < 3; ++k) {
        values_[k]->setText(QString::fromStdString(*texts[k]));
        captions_[k]->setVisible(editor.PanelValuesShown);
        values_[k]->setVisible(editor.PanelValuesShown);
    }
}

}  // namespace nodra
