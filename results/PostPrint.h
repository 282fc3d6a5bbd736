#pragma once
// The post-processor's view on a page: every layer through the print window of the view
// geometry, and the legend of the current mode at the right edge of the page. The same
// routine serves the printer, the print preview and PDF files.

#include <QPainter>
#include <QRect>
#include <string>
#include <vector>

namespace nodra {

struct Problem;
struct PostState;
class FieldRenderer;

struct PageOutcome {
    std::vector<std::string> legendTexts;  // the title and the labels of the legend drawn
    QRect legendBox;                       // where the legend stands on the page
    std::vector<QRect> isoLabels;          // where the isotherm labels stand on the page
};

// Paints the page (device pixels of the painter's device, `page` its printable rectangle).
// The view goes back to the screen's pixel area afterwards.
PageOutcome PaintPage(Problem& P, PostState& S, FieldRenderer& renderer, QPainter& painter, const QRect& page);

}  // namespace nodra
