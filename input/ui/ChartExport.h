#pragma once
// A chart saved as a picture file: SVG, PDF or PNG by the file's extension.

#include <QString>

class QWidget;

namespace nodra {

// Draws `view` into `path`. False with a reason when the file cannot be written; the old file
// of that name is then left as it was.
bool SaveChartPicture(QWidget* view, const QString& path, QString& error);

}  // namespace nodra
