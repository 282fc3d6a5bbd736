#pragma once
// The report: the sections of results/ReportData.h laid out on A4 pages and painted by one
// routine for the preview, the printer, PDF files and pictures of a page.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "results/ReportData.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace nodra {

struct Problem;

// Paints page `index` of `pages` onto a device `dpi` dots per inch whose top left corner is
// the page's top left corner.
void PaintReportPage(QPainter& p, double dpi, const ReportContent& c, const std::vector<ReportPage>& pages,
                     int index, const GeometryPicture& geometry, const QImage& picture, const ReportLayout& L);

class ReportWindow : public QWidget {
    Q_OBJECT

public:
    explicit ReportWindow(Problem& P, QWidget* parent = nullptr);

    ReportOptions& options() { return options_; }
    const ReportLayout& layout() const { return layout_; }
    // The post-processor's picture for the last section (none when not set).
    void setFieldPicture(std::function<QImage()> picture) { picture_ = std::move(picture); }

    // Collects the sections from the problem and lays them out.
    void build();
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<ReportPage>& pages() const { return pages_; }
    const GeometryPicture& geometry() const { return geometry_; }

    // The modal preview, maximised and zoomed to fit ("Report preview").
    void preview();
    // "Report options": the title and the sections the report holds.
    void showOptions();
    // Prints every page on `device` (a printer or a PDF writer set to A4); false when the
    // painter could not begin or end.
    bool printTo(QPagedPaintDevice& device);
    // Writes the report as a PDF file (temporary file, renamed when whole). False with a
    // reason, the old file kept.
    bool savePdf(const QString& path, QString& error);
    // The preview's Save button asks for a name through this (a file dialog when unset).
    using FileChooser = std::function<QString()>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Page `index` as a picture of `dpi` dots per inch.
    QImage renderPage(int index, double dpi);

private:
    Problem& P_;
    ReportOptions options_;
    ReportLayout layout_;
    ReportContent content_;
    std::vector<ReportPage> pages_;
    GeometryPicture geometry_;
    QImage fieldPicture_;
    std::function<QImage()> picture_;
    FileChooser chooser_;

    // Asks for a PDF name and writes the report there; a failure is said in a box.
    void saveFromPreview(QWidget* dialog);
};

}  // namespace nodra
