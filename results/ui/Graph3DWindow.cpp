/*
 * Samples the field through MakeSurface, turns the samples into a Qt Data Visualization surface
 * and lets the person change what is plotted, its look and its axes. Each menu option writes into
 * options_ and then calls either MyUpdate, which resamples, or applyLook, which only restyles.
 * MyUpdate rebuilds the data array and then calls applyChoices, so the person's chart choices
 * always sit on top of the latest data. picture renders the graph off screen, adding the chosen
 * title above it; copying, print preview and saving all start from that image.
 */
#include "results/ui/Graph3DWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>
#include <cmath>
#include <limits>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/ui/CheckedPrintFile.h"
#include "input/ui/CheckedSaveFile.h"

namespace nodra {

namespace {

// The view of the graph: turned 29° to the left and looking 19° down on it.
constexpr float kCameraRotation = -29.0f, kCameraElevation = 19.0f, kCameraZoom = 90.0f;
// The point size of the graph's labels and axis titles.
constexpr double kLabelPointSize = 40;

// Key under which the surface's series choices are stored and looked up, and the series name in
// "Edit chart" when the data has no caption.
const char* const kSeriesKey = "Series1";

}  // namespace

Graph3DWindow::Graph3DWindow(Problem& P, ColorState* scales, QWidget* parent)
    : QMainWindow(parent), P_(P), scales_(scales) {
    setObjectName(QStringLiteral("Graph3DForm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Q3DSurface is a window, not a widget, so it enters the layout through createWindowContainer
    // below.
    graph_ = new Q3DSurface;
    graph_->setObjectName(QStringLiteral("Chart1"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The graph has no title of its own: a chosen title stands above it.
    title_ = new QLabel(central);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("ChartTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    // Stays hidden until applyChoices is given a non-empty title.
    title_->setVisible(false);
    layout->addWidget(title_);
    QWidget* container = QWidget::createWindowContainer(graph_, central);
    container->setMinimumSize(200, 150);
    // Stretch 1 gives the graph all the height the title label does not need.
    layout->addWidget(container, 1);
    setCentralWidget(central);
    Series1 = new QSurface3DSeries;
    graph_->addSeries(Series1);
    graph_->axisX()->setLabelFormat(QString());
    graph_->axisZ()->setLabelFormat(QString());
    for (QValue3DAxis* axis : {graph_->axisX(), graph_->axisY(), graph_->axisZ()}) {
        axis->setTitleVisible(true);
        // Titles and labels turn towards the viewer: lying flat along the depth axis, they
        // are seen edge-on.
        axis->setLabelAutoRotation(90);
        axis->setTitleFixed(false);
    }
    // Colours by value: red for the lowest, blue for the highest.
    QLinearGradient g;
    g.setColorAt(0.0, Qt::red);
    g.setColorAt(0.5, Qt::yellow);
    g.setColorAt(1.0, Qt::blue);
    Series1->setBaseGradient(g);
    Series1->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    Series1->setFlatShadingEnabled(false);
    // The same position "Undo zoom" restores.
    graph_->scene()->activeCamera()->setCameraPosition(kCameraRotation, kCameraElevation, kCameraZoom);
    buildMenus();
    applyLook();
    resize(640, 480);
}

Graph3DWindow::~Graph3DWindow() = default;

void Graph3DWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Copy to clipboard..."), this,
                    [this] { QApplication::clipboard()->setImage(picture()); });
    file->addAction(QStringLiteral("Save to *.EMF..."), this, [this] {
        QString path;
        P_.FileDialogOpen = true;
        // A set chooser replaces the dialog; an empty path from the dialog means it was cancelled.
        // FileDialogOpen is true only while the dialog is open.
        const bool ok = chooser ? chooser(path)
                                : !(path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"), QString(),
                                                                        QStringLiteral("PNG pictures (*.png);;PDF files (*.pdf)")))
                                       .isEmpty();
        P_.FileDialogOpen = false;
        if (!ok) return;
        // A name without an extension becomes PNG, e.g. "graph" becomes "graph.png"; any other
        // extension is checked by savePicture, and its error is shown through host().info.
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
        QString error;
        if (!savePicture(path, error)) host().info(error.toStdString());
    });
    file->addAction(QStringLiteral("&Print preview..."), this, [this] {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer, this);
        // The picture is taken once, before the preview opens, and the lambda holds its own copy,
        // so every repaint of the preview shows the graph as it was at that moment.
        const QImage image = picture();
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [image](QPrinter* pr) {
            PrintChecked(*pr, [&] {
                QPainter p;
                if (!p.begin(pr)) return false;
                const QRect page = p.viewport();
                // Fits the image in the page and keeps its shape: a 640×480 image on a 1000×1000
                // page is drawn 1000×750 at the top left.
                const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
                p.drawImage(QRect(page.topLeft(), size), image);
                return p.end();
            });
        });
        preview.exec();
    });
    file->addAction(QStringLiteral("P&rint Setup..."), this, [this] {
        QPrinter printer;
        P_.FileDialogOpen = true;
        QPageSetupDialog(&printer, this).exec();
        P_.FileDialogOpen = false;
    });
    file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });

    QMenu* opt = menuBar()->addMenu(QStringLiteral("Options"));
    // Adds exclusive checkable actions followed by a separator; item number `checked` (from 0)
    // starts checked. Object names are the texts without spaces, e.g. "Plot heat flows" becomes
    // "Plotheatflows".
    const auto group = [&](std::initializer_list<std::pair<const char*, std::function<void()>>> items, int checked) {
        auto* g = new QActionGroup(this);
        int k = 0;
        for (const auto& [text, act] : items) {
            QAction* a = opt->addAction(QString::fromUtf8(text));
            a->setObjectName(QString::fromUtf8(text).remove(QLatin1Char(' ')));
            a->setCheckable(true);
            a->setChecked(k++ == checked);
            g->addAction(a);
            connect(a, &QAction::triggered, this, act);
        }
        opt->addSeparator();
    };
    group({{"Plot temperatures", [this] { options_.heatFlows = false; MyUpdate(); }},
           {"Plot heat flows", [this] { options_.heatFlows = true; MyUpdate(); }}},
          0);
    group({{"Wire frame", [this] { options_.wireFrame = true; applyLook(); }},
           {"Solid", [this] { options_.wireFrame = false; applyLook(); }}},
          1);
    group({{"Automatic scale range", [this] { options_.definedRange = false; MyUpdate(); }},
           {"Use defined scale range", [this] { options_.definedRange = true; MyUpdate(); }}},
          0);
    opt->addAction(QStringLiteral("Undo zoom"), this, [this] {
        graph_->scene()->activeCamera()->setCameraPosition(kCameraRotation, kCameraElevation, kCameraZoom);
    });
    opt->addSeparator();
    // Returns a handler that holds its own copy of the matrix size, so each menu item keeps the
    // value it was made with.
    const auto matrix = [this](SurfaceMatrix m) {
        return [this, m] {
            options_.matrix = m;
            MyUpdate();
        };
    };
    group({{"Automatic matrix", matrix(SurfaceMatrix::Automatic)},
           {"Use 10 by 10 matrix", matrix(SurfaceMatrix::M10)},
           {"Use 30 by 30 matrix", matrix(SurfaceMatrix::M30)},
           {"Use 50 by 50 matrix", matrix(SurfaceMatrix::M50)},
           {"Use 100 by 100 matrix", matrix(SurfaceMatrix::M100)}},
          0);
    QAction* edit = opt->addAction(QStringLiteral("Edit chart"), this, [this] { EditChart(*this, this); });
    edit->setObjectName(QStringLiteral("EditChart"));
    QAction* blue = opt->addAction(QStringLiteral("Blue panel"));
    blue->setCheckable(true);
    blue->setChecked(options_.bluePanel);
    // Connected after setChecked, so setting the starting state does not call applyLook a second
    // time.
    connect(blue, &QAction::toggled, this, [this](bool on) {
        options_.bluePanel = on;
        applyLook();
    });
}

void Graph3DWindow::applyLook() {
    // With wire frame on, only the wire frame is drawn; with it off, the next line leaves the
    // surface drawn without its wire frame.
    Series1->setDrawMode(options_.wireFrame ? QSurface3DSeries::DrawWireframe : QSurface3DSeries::DrawSurfaceAndWireframe);
    if (!options_.wireFrame) Series1->setDrawMode(QSurface3DSeries::DrawSurface);
    Q3DTheme* theme = graph_->activeTheme();
    theme->setBackgroundEnabled(true);
    theme->setWindowColor(options_.bluePanel ? QColor(170, 190, 235) : Qt::white);
    theme->setBackgroundColor(options_.bluePanel ? QColor(225, 232, 250) : Qt::white);
    theme->setLabelBackgroundEnabled(false);
    // The graph draws its labels and axis titles in its own space, at a size that follows the
    // font's point size: the theme's own size makes the titles a few pixels high.
    QFont f = theme->font();
    f.setPointSizeF(kLabelPointSize);
    theme->setFont(f);
}

void Graph3DWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Resamples on each show, so the graph follows any change made while the window was hidden.
    MyUpdate();
}

void Graph3DWindow::MyUpdate() {
    // The cursor is replaced only when P_.Solving is false; the flag is read once, so the restore
    // at the end matches the override even if Solving changes in between.
    const bool busy = !P_.Solving;
    if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
    data_ = MakeSurface(P_, options_, scales_);
    setWindowTitle(QString::fromStdString(data_.caption));

    // Rows along y, items along x; a point outside the model is a hole in the surface.
    auto* rows = new QSurfaceDataArray;
    // The grid has (nx+1)×(ny+1) points: nx = 10 and ny = 5 give 6 rows of 11 points, while nx = 0
    // gives no rows at all.
    rows->reserve(data_.ny + 1);
    for (int b = 0; b <= data_.ny && data_.nx > 0; ++b) {
        auto* row = new QSurfaceDataRow(data_.nx + 1);
        for (int a = 0; a <= data_.nx; ++a) {
            // valid and value are indexed x first, then y, the reverse of the row order built
            // here.
            const bool ok = data_.valid[static_cast<size_t>(a)][static_cast<size_t>(b)];
            const float v = ok ? data_.value[static_cast<size_t>(a)][static_cast<size_t>(b)]
                               : std::numeric_limits<float>::quiet_NaN();
            (*row)[a].setPosition(QVector3D(static_cast<float>(a), v, static_cast<float>(b)));
        }
        rows->append(row);
    }
    // The proxy takes ownership of the new array and frees the old one. applyChoices follows
    // because axis titles and ranges come from the new data.
    Series1->dataProxy()->resetArray(rows);
    applyChoices();
    if (busy) QApplication::restoreOverrideCursor();
}

namespace {

// The program's axes: bottom (x index), left (value), depth (y index).
struct SurfaceAxis {
    const char* label;
    std::string title;
    ChartRange range;
};

// Order is bottom, left, depth, which matches the axes array in applyChoices and the index k
// passed to AxisChoice. The index axes span at least 0 to 1, so nx = 0 still gives a range that is
// not empty.
std::vector<SurfaceAxis> SurfaceAxes(const SurfaceData& d) {
    return {{"Bottom axis", d.xTitle, {0, static_cast<double>(std::max(d.nx, 1))}},
            {"Left axis", d.valueTitle, {d.axisMin, d.axisMax}},
            {"Depth axis", d.yTitle, {0, static_cast<double>(std::max(d.ny, 1))}}};
}

}  // namespace

void Graph3DWindow::applyChoices() {
    // The program draws no title of its own, so the label shows only a chosen one.
    const QString title = QString::fromStdString(TextShown(choices_.title, std::string()));
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    QValue3DAxis* axes[] = {graph_->axisX(), graph_->axisY(), graph_->axisZ()};
    const std::vector<SurfaceAxis> program = SurfaceAxes(data_);
    for (std::size_t k = 0; k < program.size(); ++k) {
        const ChartAxisChoice& c = AxisChoice(choices_, k);
        axes[k]->setTitle(QString::fromStdString(TextShown(c.title, program[k].title)));
        // RangeShown chooses between the person's range and the program's range.
        const ChartRange r = RangeShown(c, program[k].range);
        axes[k]->setRange(static_cast<float>(r.min), static_cast<float>(r.max));
    }
    const ChartSeriesChoice& s = SeriesChoice(choices_, kSeriesKey);
    Series1->setVisible(s.visible);
    if (s.colour) {
        // The chosen colour is combined with an opaque alpha byte, so 0x3366CC becomes 0xFF3366CC.
        // A uniform style replaces the gradient, and the gradient returns when the choice is
        // cleared.
        Series1->setBaseColor(QColor::fromRgb(static_cast<QRgb>(*s.colour | 0xFF000000u)));
        Series1->setColorStyle(Q3DTheme::ColorStyleUniform);
    } else {
        Series1->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    }
}

ChartForm Graph3DWindow::chartForm() const {
    ChartForm f;
    f.title = TextShown(choices_.title, std::string());
    // A surface has no lines, so the dialog hides line widths. kChartColourByValue is reported as
    // the program colour, and as the shown colour when none is chosen.
    f.lineWidths = false;
    const std::vector<SurfaceAxis> program = SurfaceAxes(data_);
    for (std::size_t k = 0; k < program.size(); ++k)
        f.axes.push_back(AxisForm(choices_, k, program[k].label, program[k].title, program[k].range));
    const ChartSeriesChoice& c = SeriesChoice(choices_, kSeriesKey);
    ChartSeriesForm s;
    s.key = kSeriesKey;
    s.name = data_.caption.empty() ? kSeriesKey : data_.caption;
    s.visible = c.visible;
    s.programColour = kChartColourByValue;
    s.colour = c.colour.value_or(kChartColourByValue);
    f.series.push_back(s);
    return f;
}

void Graph3DWindow::setChartChoices(const ChartChoices& choices) {
    choices_ = choices;
    applyChoices();
}

QImage Graph3DWindow::picture() {
    // Falls back to 640×480 while the central widget has no size yet, e.g. before the window is
    // first shown.
    const QSize size = centralWidget()->size().isEmpty() ? QSize(640, 480) : centralWidget()->size();
    // The first argument is the number of multisample anti-aliasing samples.
    if (title_->text().isEmpty()) return graph_->renderToImage(4, size);
    // A chosen title goes into the picture above the graph, as the window shows it.
    const int titleHeight = title_->isVisible() ? title_->height() : title_->sizeHint().height();
    const QImage graph = graph_->renderToImage(4, QSize(size.width(), std::max(1, size.height() - titleHeight)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter p(&image);
    p.setFont(title_->font());
    p.drawText(QRect(0, 0, size.width(), titleHeight), Qt::AlignCenter | Qt::TextWordWrap, title_->text());
    p.drawImage(0, titleHeight, graph);
    return image;
}

bool Graph3DWindow::savePicture(const QString& path, QString& error) {
    // The extension is compared in lower case, so "chart.PNG" is accepted.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("png") && ext != QLatin1String("pdf")) {
        error = QStringLiteral("Unknown picture type: ") + path;
        return false;
    }
    const QImage image = picture();
    CheckedSaveFile file(path);
    // Nothing is written when the picture is null or the file cannot be opened.
    bool ok = !image.isNull() && file.open(QIODevice::WriteOnly);
    if (ok && ext == QLatin1String("png")) {
        ok = image.save(&file, "PNG");
    } else if (ok) {
        QPdfWriter pdf(&file);
        // The PDF page is set to landscape, and the image is scaled to fit it as in the print
        // preview.
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter p;
        ok = p.begin(&pdf);
        if (ok) {
            const QRect page = p.viewport();
            p.drawImage(QRect(page.topLeft(), image.size().scaled(page.size(), Qt::KeepAspectRatio)), image);
            ok = p.end();
        }
    }
    if (ok) {
        ok = file.commitWhole();
        if (!ok) error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.whyNot();
    } else {
        // The system's reason when the file could not be opened; else the picture was not made.
        const QString why = file.isOpen() ? QStringLiteral("the picture could not be made") : file.errorString();
        file.cancelWriting();
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") +
                (file.isOpen() ? why : file.whyNot());
    }
    return ok;
}

}  // namespace nodra
