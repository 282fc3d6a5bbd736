#pragma once
// The CAD viewer: opens a DXF, HPGL, STL or SVG drawing (or an ordinary picture), shows it
// with zoom, layouts, layers, colour and line-weight choices and an entity list, and on
// "Export to bitmap" draws the visible part of the view into a bitmap whose longer side has
// the chosen number of pixels, which becomes the bitmap editor's picture.

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "bitmap/CadDocument.h"
#include "bitmap/CadRender.h"

class QAction;
class QCheckBox;
class QSettings;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace nodra {

class BitmapEditorWindow;

// The drawing navigator: the drawing or picture over a white sheet, zoomed by a rectangle
// dragged with the mouse, or (with the clip on) marking the part to export.
class CadCanvas : public QWidget {
    Q_OBJECT

public:
    explicit CadCanvas(QWidget* parent = nullptr);

    void setDocument(CadDocument* doc, const QImage* raster);
    bool showsSomething() const;
    CadRenderOptions options;
    bool rectangleZooming = true;
    bool clipOn = false;
    // The marked export area in control pixels (empty: none).
    QRect clipRect;

    // World rectangle of the whole control; y upward. A raster picture lies at (0, −h, w, h).
    QRectF visibleWorld() const;
    QTransform toDevice() const;
    QRectF pictureWorld() const;
    void fitToSize();
    void setScale(double pixelsPerUnit);
    void zoomBy(double factor);
    bool canGoBack() const { return !history_.empty(); }
    void previousView();
    void setView(const QRectF& world);

signals:
    void mouseMovedTo(QPointF world);
    void scaleChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    CadDocument* doc_ = nullptr;
    const QImage* raster_ = nullptr;
    QPointF centre_;
    double scale_ = 1;  // pixels per drawing unit
    std::vector<std::pair<QPointF, double>> history_;
    QPoint pressAt_, dragTo_;
    bool dragging_ = false;
};

class CadViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    CadViewerWindow(BitmapEditorWindow* bitmap, QWidget* parent = nullptr);
    ~CadViewerWindow() override;

    // Opens a drawing or picture; false with a message when it cannot be read.
    bool OpenDrawing(const QString& fileName);
    void ClearViewer();
    // "Export to bitmap".
    void ExportToBitmap();
    void ShowLayers();

    CadCanvas* navigator() const { return canvas_; }
    CadDocument* document() const { return img_.get(); }
    QSpinBox* sizeField() const { return size_; }
    QCheckBox* bitmapClip() const { return clip_; }
    QComboBox* layouts() const { return layouts_; }
    QAction* action(const char* objectName) const;
    QString FFileName;

    // Seams for tests: the file to open (empty: Cancel) and the colour chosen for a layer.
    std::function<QString()> chooseOpenName;
    std::function<QColor(QColor)> chooseColor;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateControls();
    void fillStructure();
    void printDrawing();

    QPointer<BitmapEditorWindow> bitmap_;
    std::unique_ptr<CadDocument> img_;
    QImage raster_;
    CadCanvas* canvas_;
    QTabWidget* pages_;
    QTreeWidget* tree_;
    QPlainTextEdit* source_;
    QComboBox* layouts_;
    QCheckBox* clip_;
    QPushButton* export_;
    QSpinBox* size_;
    QLabel* sizeLabel_;
    QProgressBar* progress_;
    QLabel *fileLabel_, *timeLabel_, *coordLabel_, *sizePanel_;
    bool exportEnabled_ = false;
    // SHX font settings, kept in the user's settings; text is drawn with a Qt font.
    bool useShx_ = true;
    QString shxSearchPaths_, shxDefaultPath_, shxDefaultFont_ = QStringLiteral("simplex.shx");
};

// Where the viewer reads its font settings from: the program hands it its checked settings
// (shell/ProgramSettings.h); without them the viewer keeps its defaults.
std::function<std::unique_ptr<QSettings>()>& CadViewerSettings();

}  // namespace nodra
