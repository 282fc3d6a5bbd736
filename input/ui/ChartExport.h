#pragma once
// A chart saved as a picture file: SVG, PDF or PNG by the file's extension.

#include <QString>
#include <functional>

class QWidget;

namespace nodra {

// Draws `view` into `path`. False with a reason when the file cannot be written or its type is
// none of the three; the old file of that name is then left as it was.
bool SaveChartPicture(QWidget* view, const QString& path, QString& error);

// The save dialog of a chart, or `chooser` when set (tests); `fileDialogOpen` is set while it
// is open. A name without extension gets ".svg". False when nothing was chosen.
bool ChooseChartFile(QWidget* parent, const std::function<bool(QString& path)>& chooser, bool& fileDialogOpen,
                     QString& path);

// Puts the chart on the clipboard as a picture and as SVG, for programs that take either.
// `text`, when given, goes with them (the values behind the chart).
void CopyChartToClipboard(QWidget* view, const QString& text = QString());

}  // namespace nodra
