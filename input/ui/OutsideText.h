#pragma once
// Text from outside the program (file names, material and layer names, lines of a file,
// language entries, server replies) is shown as written. Labels are made plain by the
// application object as they are polished; chart texts, which Qt Charts always draws as HTML,
// and tool tips, which Qt takes for HTML when they look like it, go through these functions.

#include <QString>

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QEvent;
class QObject;
class QWidget;

namespace nodra {

// Chart, axis and series titles: the plain text is escaped for the chart and kept beside it,
// so that ChartTextPlain and a change of language find it again.
void SetChartTitle(QChart* chart, const QString& plain);
void SetAxisTitle(QAbstractAxis* axis, const QString& plain);
void SetSeriesName(QAbstractSeries* series, const QString& plain);
// The plain text behind a chart text as it is shown (the shown text itself when it was set
// some other way).
QString ChartTextPlain(const QObject* o, const QString& shown);

// A tool tip that shows `plain` as written; the plain text is kept beside it, as for charts.
void SetPlainToolTip(QWidget* w, const QString& plain);

// The application object's part: a label left to guess its format is made plain when it is
// polished, a tool tip that Qt would take for HTML, and that was not escaped on purpose, is
// shown escaped, and a window title goes to the window manager as set. True when the event was
// handled here.
bool ShowOutsideTextAsWritten(QObject* receiver, QEvent* event);

}  // namespace nodra
