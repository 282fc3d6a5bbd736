#include "input/ui/ChartExport.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include "input/ui/CheckedSaveFile.h"

namespace nodra {

namespace {

QSize ChartSize(const QWidget* view) { return view->size().isEmpty() ? QSize(640, 420) : view->size(); }

}  // namespace

bool SaveChartPicture(QWidget* view, const QString& path, QString& error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("svg") && ext != QLatin1String("pdf") && ext != QLatin1String("png")) {
        error = QStringLiteral("Unknown picture type: ") + path;
        return false;
    }
    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.whyNot();
        return false;
    }
    const QSize size = ChartSize(view);
    if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter(&svg);
        view->render(&painter);
    } else if (ext == QLatin1String("pdf")) {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(72);
        QPainter painter(&pdf);
        view->render(&painter);
    } else {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->render(&painter);
        painter.end();
        if (!image.save(&file, "PNG")) {
            error = QStringLiteral("The picture could not be written");
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commitWhole()) {
        error = file.whyNot();
        return false;
    }
    return true;
}

bool ChooseChartFile(QWidget* parent, const std::function<bool(QString& path)>& chooser, bool& fileDialogOpen,
                     QString& path) {
    path.clear();
    fileDialogOpen = true;
    const bool chosen = chooser ? chooser(path)
                                : !(path = QFileDialog::getSaveFileName(
                                        parent, QStringLiteral("Save chart"), QString(),
                                        QStringLiteral("SVG pictures (*.svg);;PDF files (*.pdf);;PNG pictures (*.png)")))
                                       .isEmpty();
    fileDialogOpen = false;
    if (!chosen) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".svg");
    return true;
}

void CopyChartToClipboard(QWidget* view, const QString& text) {
    auto* mime = new QMimeData;
    mime->setImageData(view->grab().toImage());
    QByteArray svgBytes;
    QBuffer buffer(&svgBytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(ChartSize(view));
    QPainter p(&svg);
    view->render(&p);
    p.end();
    mime->setData(QStringLiteral("image/svg+xml"), svgBytes);
    if (!text.isEmpty()) mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace nodra
