#include "results/ui/Graph3DWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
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

namespace nodra {

namespace {

// The view of the graph: turned 29° to the left and looking 19° down on it.
constexpr float kCameraRotation = -29.0f, kCameraElevation = 19.0f, kCameraZoom = 90.0f;

}  // namespace

Graph3DWindow::Graph3DWindow(Problem& P, ColorState* scales, QWidget* parent)
    : QMainWindow(parent), P_(P), scales_(scales) {
    setObjectName(QStringLiteral("Graph3DForm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    graph_ = new Q3DSurface;
    graph_->setObjectName(QStringLiteral("Chart1"));
    QWidget* container = QWidget::createWindowContainer(graph_, this);
    container->setMinimumSize(200, 150);
    setCentralWidget(container);
    Series1 = new QSurface3DSeries;
    graph_->addSeries(Series1);
    graph_->axisX()->setLabelFormat(QString());
    graph_->axisZ()->setLabelFormat(QString());
    graph_->axisX()->setTitleVisible(true);
    graph_->axisY()->setTitleVisible(true);
    graph_->axisZ()->setTitleVisible(true);
    // Colours by value: red for the lowest, blue for the highest.
    QLinearGradient g;
    g.setColorAt(0.0, Qt::red);
    g.setColorAt(0.5, Qt::yellow);
    g.setColorAt(1.0, Qt::blue);
    Series1->setBaseGradient(g);
    Series1->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    Series1->setFlatShadingEnabled(false);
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
        const bool ok = chooser ? chooser(path)
                                : !(path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"), QString(),
                                                                        QStringLiteral("PNG pictures (*.png);;PDF files (*.pdf)")))
                                       .isEmpty();
        P_.FileDialogOpen = false;
        if (!ok) return;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
        QString error;
        if (!savePicture(path, error)) host().info(error.toStdString());
    });
    file->addAction(QStringLiteral("&Print preview..."), this, [this] {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer, this);
        const QImage image = picture();
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [image](QPrinter* pr) {
            QPainter p(pr);
            const QRect page = p.viewport();
            const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(page.topLeft(), size), image);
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
    // The surface's own editor is not part of Qt Data Visualization; the items above are its
    // settings.
    opt->addAction(QStringLiteral("Edit chart"))->setEnabled(false);
    QAction* blue = opt->addAction(QStringLiteral("Blue panel"));
    blue->setCheckable(true);
    blue->setChecked(options_.bluePanel);
    connect(blue, &QAction::toggled, this, [this](bool on) {
        options_.bluePanel = on;
        applyLook();
    });
}

void Graph3DWindow::applyLook() {
    Series1->setDrawMode(options_.wireFrame ? QSurface3DSeries::DrawWireframe : QSurface3DSeries::DrawSurfaceAndWireframe);
    if (!options_.wireFrame) Series1->setDrawMode(QSurface3DSeries::DrawSurface);
    Q3DTheme* theme = graph_->activeTheme();
    theme->setBackgroundEnabled(true);
    theme->setWindowColor(options_.bluePanel ? QColor(170, 190, 235) : Qt::white);
    theme->setBackgroundColor(options_.bluePanel ? QColor(225, 232, 250) : Qt::white);
    theme->setLabelBackgroundEnabled(false);
}

void Graph3DWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    MyUpdate();
}

void Graph3DWindow::MyUpdate() {
    const bool busy = !P_.Solving;
    if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
    data_ = MakeSurface(P_, options_, scales_);
    setWindowTitle(QString::fromStdString(data_.caption));
    graph_->axisX()->setTitle(QString::fromStdString(data_.xTitle));
    graph_->axisZ()->setTitle(QString::fromStdString(data_.yTitle));
    graph_->axisY()->setTitle(QString::fromStdString(data_.valueTitle));
    graph_->axisY()->setRange(data_.axisMin, data_.axisMax);
    graph_->axisX()->setRange(0, std::max(data_.nx, 1));
    graph_->axisZ()->setRange(0, std::max(data_.ny, 1));

    // Rows along y, items along x; a point outside the model is a hole in the surface.
    auto* rows = new QSurfaceDataArray;
    rows->reserve(data_.ny + 1);
    for (int b = 0; b <= data_.ny && data_.nx > 0; ++b) {
        auto* row = new QSurfaceDataRow(data_.nx + 1);
        for (int a = 0; a <= data_.nx; ++a) {
            const bool ok = data_.valid[static_cast<size_t>(a)][static_cast<size_t>(b)];
            const float v = ok ? data_.value[static_cast<size_t>(a)][static_cast<size_t>(b)]
                               : std::numeric_limits<float>::quiet_NaN();
            (*row)[a].setPosition(QVector3D(static_cast<float>(a), v, static_cast<float>(b)));
        }
        rows->append(row);
    }
    Series1->dataProxy()->resetArray(rows);
    if (busy) QApplication::restoreOverrideCursor();
}

QImage Graph3DWindow::picture() {
    const QSize size = centralWidget()->size().isEmpty() ? QSize(640, 480) : centralWidget()->size();
    return graph_->renderToImage(4, size);
}

bool Graph3DWindow::savePicture(const QString& path, QString& error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    const QString temp = path + QStringLiteral(".part");
    const QImage image = picture();
    bool ok = false;
    if (ext == QLatin1String("png")) {
        ok = image.save(temp, "PNG");
    } else if (ext == QLatin1String("pdf")) {
        QPdfWriter pdf(temp);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter p;
        ok = p.begin(&pdf);
        if (ok) {
            const QRect page = p.viewport();
            p.drawImage(QRect(page.topLeft(), image.size().scaled(page.size(), Qt::KeepAspectRatio)), image);
            ok = p.end();
        }
    } else {
        error = QStringLiteral("Unknown picture type: ") + path;
        return false;
    }
    if (ok && !image.isNull()) {
        QFile::remove(path);
        ok = QFile::rename(temp, path);
    } else {
        ok = false;
    }
    if (!ok) {
        QFile::remove(temp);
        error = QStringLiteral("Could not write ") + path;
    }
    return ok;
}

}  // namespace nodra
