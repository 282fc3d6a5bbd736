#pragma once
// The two legend panels at the right edge of the post-processor: they paint the layouts the
// model computes (results/Legend.h) and turn presses on a band into the band filter.

#include <QWidget>

#include "results/Legend.h"

class QPushButton;

namespace nodra {

// The small buttons under the legends ("<>", "><", "+", "-", "<", ">").
constexpr int kLegendButtonWidth = 24, kLegendButtonHeight = 20;

class TempLegendPanel : public QWidget {
    Q_OBJECT
public:
    explicit TempLegendPanel(QWidget* parent = nullptr);
    void setLayoutData(const TempLegendLayout& layout);
    const TempLegendLayout& layoutData() const { return layout_; }
    QPushButton* titleButton() const { return title_; }
    // The title button's height: a line of the legend font and 10 pixels, so that the band
    // spacing the layout derives from it (the height less 10) keeps the values apart.
    int titleHeight() const;
    // The row of scale buttons at the panel's foot.
    int buttonRowHeight() const { return kLegendButtonHeight; }
    // Band 1 .. numBands under a point of the panel, 0 for none.
    int bandAt(const QPoint& p) const;
    void setFilterState(const ColorState* colors) { colors_ = colors; }

signals:
    void bandPressed(int band, bool leftButton);
    void bandReleased();
    void labelClicked();
    // The four scale buttons: 0 widen, 1 narrow, 2 up, 3 down.
    void scaleButton(int which);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    TempLegendLayout layout_;
    const ColorState* colors_ = nullptr;
    QPushButton* title_ = nullptr;
};

class MatLegendPanel : public QWidget {
    Q_OBJECT
public:
    explicit MatLegendPanel(QWidget* parent = nullptr);
    void setLayoutData(const MatLegendLayout& layout);
    const MatLegendLayout& layoutData() const { return layout_; }
    int labelHeight() const;
    // Text sizes of the panel's font (the legend font).
    TextMeasure measure() const;
    // The whole text of the row (or the title) under a point of the panel, which its tool tip
    // shows; empty where there is none.
    QString toolTipAt(const QPoint& p) const;

signals:
    void labelClicked();
    void widthStep(int pixels);  // "<" widens by 10, ">" narrows by 10

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

private:
    MatLegendLayout layout_;
};

}  // namespace nodra
