/*
 * Two side panels draw legends from layouts computed elsewhere. TempLegendPanel paints colour
 * bands and their labels under a title button, with four range buttons at the bottom.
 * MatLegendPanel paints a title and material rows with swatches, above two width buttons. Each
 * panel keeps a copy of the layout given to setLayoutData and paints and hit-tests from its pixel
 * positions. Mouse presses and buttons become signals (band index, label click, scale button
 * index, width step) instead of being acted on here.
 */
#include "results/ui/PostLegends.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nodra {

namespace {

QColor ToColor(uint32_t c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QPushButton* SmallButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    // Focus is refused so the small buttons do not take keyboard focus when clicked, and every
    // legend button gets one fixed size.
    b->setFixedSize(kLegendButtonWidth, kLegendButtonHeight);
    return b;
}

}  // namespace

TempLegendPanel::TempLegendPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TempScalePanel"));
    setAccessibleName(QStringLiteral("T/q legend"));
    setMinimumWidth(90);
    title_ = new QPushButton(this);
    title_->setObjectName(QStringLiteral("ScaleTitleButton"));
    title_->setFocusPolicy(Qt::NoFocus);
    title_->setToolTip(QStringLiteral("Pick current range"));
    // The title height follows the font; changeEvent sets it again when the font changes.
    title_->setFixedHeight(titleHeight());
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(title_);
    v->addStretch(1);
    auto* row = new QHBoxLayout;
    const char* names[4] = {"ScaleWiden", "ScaleNarrow", "ScaleUp", "ScaleDown"};
    const char* texts[4] = {"<>", "><", "+", "-"};
    const char* tips[4] = {"Widen the range", "Narrow the range", "Shift the range up", "Shift the range down"};
    for (int k = 0; k < 4; ++k) {
        QPushButton* b = SmallButton(QString::fromLatin1(texts[k]), QString::fromLatin1(names[k]), this);
        b->setToolTip(QString::fromLatin1(tips[k]));
        // k is the button index, in the order of the tips: 0 widen, 1 narrow, 2 shift up, 3 shift
        // down.
        connect(b, &QPushButton::clicked, this, [this, k] { emit scaleButton(k); });
        row->addWidget(b);
    }
    v->addLayout(row);
}

void TempLegendPanel::setLayoutData(const TempLegendLayout& layout) {
    layout_ = layout;
    title_->setText(QString::fromStdString(layout.title));
    update();
}

int TempLegendPanel::titleHeight() const { return fontMetrics().height() + 10; }

void TempLegendPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) title_->setFixedHeight(titleHeight());
}

// Returns the 1-based band under p, or 0 when there is none. Only the swatch column, x from 2 up
// to but not including 22, counts. For example, with a band at top 40 and height 12, the point
// (10, 45) gives 1 and the point (30, 45) gives 0.
int TempLegendPanel::bandAt(const QPoint& p) const {
    for (std::size_t k = 0; k < layout_.bands.size(); ++k) {
        const LegendRow& b = layout_.bands[k];
        if (p.y() >= b.top && p.y() < b.top + b.height && p.x() >= 2 && p.x() < 22) return static_cast<int>(k) + 1;
    }
    return 0;
}

void TempLegendPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = fontMetrics().height();
    for (std::size_t k = 0; k < layout_.bands.size(); ++k) {
        const LegendRow& b = layout_.bands[k];
        // BandShown is 1-based, like bandAt. With no colour settings attached, every band is drawn
        // filled.
        const bool shown = !colors_ || colors_->AllBandsShown || colors_->BandShown[k + 1];
        const QRect r(2, b.top, 20, b.height);
        if (shown) {
            p.fillRect(r, ToColor(b.color));
        } else {
            // A hidden band: raised, with an "x".
            p.fillRect(r, palette().button());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("x"));
        }
        p.drawText(QRect(kLegendLabelLeft, b.labelTop, LegendLabelWidth(width()), h), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(b.label));
    }
}

void TempLegendPanel::mousePressEvent(QMouseEvent* e) {
    const int band = bandAt(e->position().toPoint());
    if (band > 0) {
        emit bandPressed(band, e->button() == Qt::LeftButton);
        return;
    }
    // A left click at x 25 or more that misses every band counts as a label click.
    if (e->position().x() >= 25 && e->button() == Qt::LeftButton) emit labelClicked();
}

void TempLegendPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (bandAt(e->position().toPoint()) > 0) emit bandReleased();
}

MatLegendPanel::MatLegendPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MatScalePanel"));
    setAccessibleName(QStringLiteral("Material legend"));
    setMinimumWidth(90);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addStretch(1);
    auto* row = new QHBoxLayout;
    QPushButton* wider = SmallButton(QStringLiteral("<"), QStringLiteral("MatWider"), this);
    QPushButton* narrower = SmallButton(QStringLiteral(">"), QStringLiteral("MatNarrower"), this);
    // The panel does not resize itself; each button only asks its owner for a step of +10 or -10.
    connect(wider, &QPushButton::clicked, this, [this] { emit widthStep(10); });
    connect(narrower, &QPushButton::clicked, this, [this] { emit widthStep(-10); });
    row->addWidget(wider);
    row->addWidget(narrower);
    row->addStretch(1);
    v->addLayout(row);
}

int MatLegendPanel::labelHeight() const { return fontMetrics().height(); }

void MatLegendPanel::setLayoutData(const MatLegendLayout& layout) {
    layout_ = layout;
    update();
}

void MatLegendPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = fontMetrics().height();
    const TextMeasure m = measure();
    p.drawText(QRect(2, 4, width() - 4, h), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(ElideLabel(layout_.title, width() - 2 - kLegendLabelRightMargin, m)));
    for (const LegendRow& row : layout_.items) {
        const QRect r(2, row.top, 20, row.height);
        p.fillRect(r, ToColor(row.color));
        if (row.number > 0) {
            const QColor c = ToColor(row.color);
            // The row number is drawn white on dark swatches (lightness below 128) and black on
            // light ones. The pen then goes back to the window text colour for the label.
            p.setPen(c.lightness() < 128 ? Qt::white : Qt::black);
            p.drawText(r, Qt::AlignCenter, QString::number(row.number));
            p.setPen(palette().color(QPalette::WindowText));
        }
        // One line a row: a name wider than the column ends in "…" (the tool tip has it whole).
        p.drawText(QRect(kLegendLabelLeft, row.labelTop, LegendLabelWidth(width()), h), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(ElideLabel(row.label, LegendLabelWidth(width()), m)));
    }
}

bool MatLegendPanel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = toolTipAt(help->pos());
        // Returning true stops QWidget from showing its own tool tip, and an empty text hides any
        // tip still on screen.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            // A name is outside text: shown as written, never read as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this);
        return true;
    }
    return QWidget::event(e);
}

QString MatLegendPanel::toolTipAt(const QPoint& p) const {
    const int h = fontMetrics().height();
    // The title band, y from 4 to 4+h, is the same place paintEvent draws the title.
    if (p.y() >= 4 && p.y() < 4 + h) return QString::fromStdString(layout_.title);
    for (const LegendRow& row : layout_.items) {
        // The row's swatch or its label's line, whichever reaches further.
        const int top = std::min(row.top, row.labelTop), bottom = std::max(row.top + row.height, row.labelTop + h);
        if (p.y() >= top && p.y() < bottom && !row.label.empty())
            return QString::fromStdString(row.label).trimmed();
    }
    return {};
}

TextMeasure MatLegendPanel::measure() const {
    TextMeasure m;
    // The width the painted text takes in the panel's own font: its advance, or its ink where
    // that reaches further (the last letter of an italic face leans past its advance).
    const QFontMetricsF fm(font(), this);
    // Rounding up keeps an elided label from ending past the width it was fitted to by even a
    // fraction of a pixel.
    m.width = [fm](const std::string& text) {
        const QString s = QString::fromStdString(text);
        return static_cast<int>(std::ceil(std::max(fm.horizontalAdvance(s), fm.boundingRect(s).right())));
    };
    m.height = fontMetrics().height();
    return m;
}

void MatLegendPanel::mousePressEvent(QMouseEvent* e) {
    // This panel reports only label clicks; unlike the temperature legend, it has no band hit
    // test.
    if (e->position().x() >= 25 && e->button() == Qt::LeftButton) emit labelClicked();
}

}  // namespace nodra
