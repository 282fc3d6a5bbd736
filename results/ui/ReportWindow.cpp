/*
 * Paints the report built from the problem onto any paged device or image, and runs the preview,
 * PDF saving and the options dialog. build() gathers the field picture, the sections, their page
 * layout and the geometry into members. printTo, renderPage and the preview's paint handler then
 * pass those same members to PaintReportPage page by page, so content must be built before
 * painting. PaintGeometry draws the problem's shapes into a block's frame. Every position comes
 * from ReportLayout in millimetres and is scaled to device dots only while painting.
 */
#include "results/ui/ReportWindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Problem.h"
#include "core/Report.h"
#include "input/ui/CheckedPrintFile.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "results/ui/PdfFile.h"

namespace nodra {

namespace {

// The low byte is red, the next green and the third blue; the top byte is ignored. So 0x0000FF
// gives pure red and 0xFF0000 pure blue.
QColor ColourOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Families starting with "Courier" also get a monospace hint and fixed pitch, so a substituted
// font still has equal-width characters. All other families get a sans-serif hint.
QFont Font(const char* family, double points, bool bold = false) {
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    if (QString::fromUtf8(family).startsWith(QLatin1String("Courier"))) {
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    } else {
        f.setStyleHint(QFont::SansSerif);
    }
    return f;
}

// The geometry scaled into its frame, aspect kept; the input tables' rectangles are clipped
// to the model's outline.
void PaintGeometry(QPainter& p, const GeometryPicture& g, const QRectF& frame) {
    if (g.empty()) return;
    // FitInFrame gives the scale and offset, and map sends model coordinates into the frame from
    // the geometry's minimum corner.
    const FitRect fit = FitInFrame(g.maxX - g.minX, g.maxY - g.minY, frame.x(), frame.y(), frame.width(), frame.height());
    const auto map = [&](double x, double y) {
        return QPointF(fit.x + (x - g.minX) * fit.scale, fit.y + (y - g.minY) * fit.scale);
    };
    const auto polygon = [&](const GeometryPrim& prim) {
        QPolygonF poly;
        for (std::size_t k = 0; k < prim.xs.size(); ++k) poly << map(prim.xs[k], prim.ys[k]);
        return poly;
    };
    p.save();
    p.setClipRect(frame);
    QPainterPath outline;
    // Clipping applies only to geometry not taken from the drawing whose first primitive is a
    // polygon. That first polygon becomes the outline, and every later polygon is clipped to it.
    const bool clip = !g.fromDrawing && !g.prims.empty() && g.prims.front().kind == GeometryPrim::Polygon;
    if (clip) outline.addPolygon(polygon(g.prims.front()));
    // The line width is at least one dot and grows with the frame: a 1600-dot-wide frame gets
    // 2-dot lines, and polylines are half as thick again.
    const double pen = std::max(1.0, frame.width() / 800);
    for (std::size_t k = 0; k < g.prims.size(); ++k) {
        const GeometryPrim& prim = g.prims[k];
        switch (prim.kind) {
        case GeometryPrim::Polygon: {
            p.save();
            // IntersectClip combines the outline with the frame clip set above, so a shape stays
            // inside both. The outline itself (k == 0) is drawn unclipped, and restore drops the
            // path before the next primitive.
            if (clip && k > 0) p.setClipPath(outline, Qt::IntersectClip);
            p.setPen(QPen(Qt::black, pen));
            p.setBrush(ColourOf(prim.fill));
            p.drawPolygon(polygon(prim));
            p.restore();
            break;
        }
        case GeometryPrim::Polyline:
            p.setPen(QPen(ColourOf(prim.pen), pen * 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(polygon(prim));
            break;
        case GeometryPrim::Text:
            p.setPen(ColourOf(prim.pen));
            // Text is drawn at its first point only, so a Text primitive needs at least one
            // coordinate.
            p.drawText(map(prim.xs[0], prim.ys[0]), QString::fromStdString(prim.text));
            break;
        }
    }
    p.restore();
}

}  // namespace

void PaintReportPage(QPainter& p, double dpi, const ReportContent& c, const std::vector<ReportPage>& pages, int index,
                     const GeometryPicture& geometry, const QImage& picture, const ReportLayout& L) {
    // An index outside the page list paints nothing.
    if (index < 0 || index >= static_cast<int>(pages.size())) return;
    // At 300 dpi, k is about 11.81, so a 210 mm width becomes about 2480 dots.
    const double k = dpi / 25.4;  // device dots per millimetre
    const auto mm = [k](double v) { return v * k; };
    const double left = L.marginLeft, width = L.contentW();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, std::max(1.0, mm(0.25))));
    // The frame around the page and the header band with the title.
    p.drawRect(QRectF(mm(left), mm(L.marginTop), mm(width), mm(L.pageH - L.marginTop - L.marginBottom)));
    const QRectF header(mm(left), mm(L.marginTop), mm(width), mm(L.headerH - 2));
    p.drawRect(header);
    p.setFont(Font("Arial", 12, true));
    p.drawText(header.adjusted(mm(2), 0, -mm(2), 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(c.title));

    const QFont labelFont = Font("Arial", 9, true), memoFont = Font("Courier New", 9);
    for (const PlacedBlock& b : pages[static_cast<std::size_t>(index)].blocks) {
        if (!b.label.empty()) {
            // A label longer than its column breaks onto a second line.
            p.setFont(labelFont);
            // The label box is two lines tall and memoX - 2 mm wide. Without TextDontClip,
            // anything past two wrapped lines is cut off at the box.
            p.drawText(QRectF(mm(left + 1.5), mm(b.y + 0.4), mm(L.memoX - 2), mm(2 * L.lineH)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(b.label));
        }
        // A block's frame lies right of the label column and is inset half a millimetre at top and
        // bottom. Only geometry and picture blocks draw it.
        const QRectF frame(mm(left + L.memoX), mm(b.y + 0.5), mm(width - L.memoX - 2), mm(b.h - 1));
        switch (b.kind) {
        case ReportBlockKind::Text: {
            p.setFont(memoFont);
            // Text lines start at the block's top and sit lineH apart. TextDontClip lets a long
            // line run past the column instead of being cut.
            double y = b.y;
            for (const std::string& line : b.lines) {
                p.drawText(QRectF(mm(left + L.memoX), mm(y), mm(width - L.memoX - 1), mm(L.lineH)),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, QString::fromStdString(line));
                y += L.lineH;
            }
            break;
        }
        case ReportBlockKind::Geometry:
            p.drawRect(frame);
            PaintGeometry(p, geometry, frame.adjusted(mm(1), mm(1), -mm(1), -mm(1)));
            break;
        case ReportBlockKind::Picture:
            p.drawRect(frame);
            if (!picture.isNull()) {
                const QRectF inner = frame.adjusted(mm(1), mm(1), -mm(1), -mm(1));
                // The picture is scaled into the inner frame with its aspect kept.
                const FitRect fit = FitInFrame(picture.width(), picture.height(), inner.x(), inner.y(), inner.width(),
                                               inner.height());
                p.drawImage(QRectF(fit.x, fit.y, fit.w, fit.h), picture);
            }
            break;
        }
    }

    // The footer: when the report was made, the program, and the page number on the right.
    p.setFont(Font("Arial", 8));
    const QRectF footer(mm(left + 1.5), mm(L.pageH - L.marginBottom - L.footerH), mm(width - 3), mm(L.footerH));
    // The time is read when each page is painted, so every print or preview repaint stamps the
    // current time.
    const QDateTime now = QDateTime::currentDateTime();
    p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Report generated  ") + now.toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral("  ") + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("   NODRA 9.01"));
    p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages.size()));
    p.restore();
}

ReportWindow::ReportWindow(Problem& P, QWidget* parent) : QWidget(parent, Qt::Window), P_(P) {
    setObjectName(QStringLiteral("QRForm"));
    setWindowTitle(QStringLiteral("Report"));
    hide();
}

void ReportWindow::build() {
    // The picture callback runs only when it is set and the option is on; otherwise fieldPicture_
    // becomes a null image.
    fieldPicture_ = picture_ && options_.fieldPicture ? picture_() : QImage();
    // The options are copied, so the person's choice stays on for a later build that does have a
    // picture.
    ReportOptions o = options_;
    // Without a picture of the field its section would be an empty frame.
    if (fieldPicture_.isNull()) o.fieldPicture = false;
    content_ = MakeReportContent(P_, o);
    pages_ = LayoutReport(content_, layout_);
    // The geometry is made whatever the options say, because the Geometry blocks paint from it.
    geometry_ = MakeGeometry(P_, TheDrawing().drawing, TheMaterials().DataList);
}

bool ReportWindow::printTo(QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) return false;
    // The page's own origin: the device's margins are the report's business.
    const double dpi = device.logicalDpiX();
    const QPageLayout pl = device.pageLayout();
    const QRectF paint = pl.paintRectPixels(static_cast<int>(dpi));
    p.translate(-paint.x(), -paint.y());
    for (int k = 0; k < pageCount(); ++k) {
        // New pages are started only between pages; calling newPage before the first page would
        // leave a blank page.
        if (k > 0) device.newPage();
        PaintReportPage(p, dpi, content_, pages_, k, geometry_, fieldPicture_, layout_);
    }
    // The result of end() is returned, so a device that fails to finish reports false.
    return p.end();
}

void ReportWindow::preview() {
    // The preview rebuilds first, so option changes made since the last build appear.
    build();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, parentWidget());
    dialog.setWindowTitle(QStringLiteral("Report preview"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pr) { PrintChecked(*pr, [&] { return printTo(*pr); }); });
    // Both lookups search the dialog's own child widgets. When one is not found, the preview still
    // opens, just without fitting or the Save button.
    if (auto* w = dialog.findChild<QPrintPreviewWidget*>()) w->fitInView();
    // The preview saves what it shows, as PDF unless the person names another file.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save = bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"));
        save->setObjectName(QStringLiteral("ReportSavePdf"));
        connect(save, &QAction::triggered, &dialog, [this, &dialog] { saveFromPreview(&dialog); });
    }
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

bool ReportWindow::savePdf(const QString& path, QString& error) {
    build();
    return WritePdfFile(
        path,
        [this](QPdfWriter& pdf) {
            pdf.setPageSize(QPageSize(QPageSize::A4));
            // Zero margins at 300 dpi leave printTo no offset to undo, and a 210 mm page is about
            // 2480 dots wide.
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(300);
            pdf.setTitle(QString::fromStdString(content_.title));
            return printTo(pdf);
        },
        error);
}

void ReportWindow::saveFromPreview(QWidget* dialog) {
    QString path;
    if (chooser_) {
        // An empty name from the chooser counts as a cancel, like a dismissed dialog.
        path = chooser_();
    } else {
        QFileDialog files(dialog, QStringLiteral("Save report"), QString(), QStringLiteral("PDF (*.pdf)"));
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.setDefaultSuffix(QStringLiteral("pdf"));
        if (files.exec() == QDialog::Accepted && !files.selectedFiles().isEmpty()) path = files.selectedFiles().front();
    }
    if (path.isEmpty()) return;
    QString error;
    // savePdf rebuilds the report, so the file holds the current options rather than an older
    // preview state.
    if (!savePdf(path, error)) InfoBox(P_, error.toStdString());
}

QImage ReportWindow::renderPage(int index, double dpi) {
    // The report is built only when no pages exist yet. Changes after that need an explicit
    // build() before they show in later pictures.
    if (pages_.empty()) build();
    const double k = dpi / 25.4;
    // For a 210 mm page at 96 dpi, k is about 3.78, so the image is 793 dots wide. Dots per metre
    // are k times 1000, about 3779.
    QImage image(static_cast<int>(layout_.pageW * k), static_cast<int>(layout_.pageH * k), QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(k * 1000));
    image.setDotsPerMeterY(static_cast<int>(k * 1000));
    // RGB32 images start with undefined pixels, so the page is filled white before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    PaintReportPage(p, dpi, content_, pages_, index, geometry_, fieldPicture_, layout_);
    return image;
}

void ReportWindow::showOptions() {
    QDialog d(parentWidget());
    d.setObjectName(QStringLiteral("ReportOptionsForm"));
    d.setWindowTitle(QStringLiteral("Report options"));
    auto* form = new QFormLayout(&d);
    auto* title = new QLineEdit(QString::fromStdString(options_.title), &d);
    title->setObjectName(QStringLiteral("Title"));
    form->addRow(QStringLiteral("Title:"), title);
    struct Item {
        const char* text;
        bool* field;
    };
    // Each item pairs a checkbox label with a pointer into options_. The pointed-to values change
    // only after OK.
    const Item items[] = {{"Project info", &options_.projectInfo},
                          {"Boundary flows", &options_.boundaryFlows},
                          {"Internal flows", &options_.internalFlows},
                          {"Calculation", &options_.calculation},
                          {"Boundary conditions", &options_.boundaryConditions},
                          {"Geometry (drawing)", &options_.geometry},
                          {"Materials", &options_.materials},
                          {"Geometry (picture of the field)", &options_.fieldPicture}};
    std::vector<std::pair<QCheckBox*, bool*>> boxes;
    for (const Item& it : items) {
        auto* box = new QCheckBox(QString::fromUtf8(it.text), &d);
        box->setChecked(*it.field);
        form->addRow(box);
        boxes.emplace_back(box, it.field);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Cancel leaves options_, the title included, as it was.
    if (d.exec() != QDialog::Accepted) return;
    options_.title = title->text().toStdString();
    for (const auto& [box, field] : boxes) *field = box->isChecked();
}

}  // namespace nodra
