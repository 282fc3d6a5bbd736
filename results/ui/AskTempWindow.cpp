/*
 * Shows the values the model gives at a point the user types in model coordinates. The x and y
 * fields feed ShowPointValues, which reads both, asks nodra::ShowPointValues for the texts and
 * writes them into the five labels. The labels are filled again on every edit of either field and
 * on every repaint, so they follow changes to the problem without a signal of their own. labelText
 * looks a label up by the object name given to it here.
 */
#include "results/ui/AskTempWindow.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/Format.h"
#include "results/PointValues.h"

namespace nodra {

AskTempWindow::AskTempWindow(Problem& P, QWidget* parent) : QWidget(parent, Qt::Window), P_(P) {
    setObjectName(QStringLiteral("AskTempForm"));
    setWindowTitle(QStringLiteral("Temp at point"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Coordinates: "), this), 0, 0);
    // Model coordinates in metres: not negative, four digits before and after the point.
    const auto field = [&](const char* name) {
        auto* f = new QLineEdit(QStringLiteral("0"), this);
        f->setObjectName(QString::fromUtf8(name));
        // The C locale makes the point the decimal separator whatever the system locale, so "1.25"
        // is accepted everywhere.
        auto* v = new QDoubleValidator(0.0, 9999.9999, 4, f);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        f->setValidator(v);
        // Every keystroke in either field refreshes all five labels at once.
        connect(f, &QLineEdit::textChanged, this, [this] { ShowPointValues(); });
        return f;
    };
    x = field("x");
    y = field("y");
    grid->addWidget(new QLabel(QStringLiteral("x"), this), 0, 1);
    grid->addWidget(x, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("y"), this), 0, 3);
    grid->addWidget(y, 0, 4);
    const auto label = [&](const char* name, int row) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromUtf8(name));
        // Each label spans all five grid columns, so long value texts are not squeezed into the
        // first column.
        grid->addWidget(l, row, 0, 1, 5);
        return l;
    };
    labelT = label("labelT", 1);
    LabelQ = label("LabelQ", 2);
    labelqx = label("labelqx", 3);
    labelqy = label("labelqy", 4);
    Labeli = label("Labeli", 5);
    // A first fill, so the labels hold values before the user edits a field or the window is
    // painted.
    ShowPointValues();
}

void AskTempWindow::ShowPointValues() {
    double px = 0, py = 0;
    ParseDouble(x->text().toStdString(), px);
    ParseDouble(y->text().toStdString(), py);
    // The model takes the coordinates as float, so the parsed doubles are narrowed here.
    const PointTexts t = nodra::ShowPointValues(P_, static_cast<float>(px), static_cast<float>(py));
    labelT->setText(QString::fromStdString(t.T));
    LabelQ->setText(QString::fromStdString(t.absQ));
    labelqx->setText(QString::fromStdString(t.qx));
    labelqy->setText(QString::fromStdString(t.qy));
    Labeli->setText(QString::fromStdString(t.cell));
}

// The names are those set in the constructor, for example "labelT" or "Labeli"; an unknown name
// gives an empty QString.
QString AskTempWindow::labelText(const char* name) const {
    const auto* l = findChild<QLabel*>(QString::fromUtf8(name));
    return l ? l->text() : QString();
}

void AskTempWindow::paintEvent(QPaintEvent* event) {
    // Every repaint refills the labels, so they show the current state of the problem even when
    // neither field changed.
    ShowPointValues();
    QWidget::paintEvent(event);
}

}  // namespace nodra
