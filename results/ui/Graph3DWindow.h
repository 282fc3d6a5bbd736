#pragma once
// The 3-D graph: the temperature field or the magnitude of the heat-flux density as a surface
// over the model's bounding rectangle (results/SurfaceGraph.h samples it), drawn with Qt Data
// Visualization. It needs OpenGL: the window is made only when it is first shown.

#include <QMainWindow>
#include <functional>

#include "input/ChartChoices.h"
#include "input/ui/ChartEditDialog.h"
#include "results/SurfaceGraph.h"

class Q3DSurface;
class QSurface3DSeries;
class QAction;
class QLabel;

namespace nodra {

struct Problem;
struct ColorState;

class Graph3DWindow : public QMainWindow, public ChartEditTarget {
    Q_OBJECT

public:
    // `scales`: the post-processor's colour scales for "Use defined scale range" (may be null).
    Graph3DWindow(Problem& P, ColorState* scales, QWidget* parent = nullptr);
    ~Graph3DWindow() override;

    // Rebuilds the surface from the field.
    void MyUpdate();
    SurfaceOptions& options() { return options_; }
    const SurfaceData& surface() const { return data_; }
    Q3DSurface* graph() const { return graph_; }
    // "Edit chart": the bottom (x), left (value) and depth (y) axes and the surface (key
    // "Series1"), coloured by value unless a colour is chosen. The title stands above the graph.
    ChartForm chartForm() const override;
    const ChartChoices& chartChoices() const override { return choices_; }
    void setChartChoices(const ChartChoices& choices) override;
    QLabel* titleLabel() const { return title_; }

    // The drawn picture (as the screen shows it).
    QImage picture();
    // Writes the picture as PNG or (in a page) PDF by the extension; false with a reason.
    bool savePicture(const QString& path, QString& error);
    std::function<bool(QString& path)> chooser;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void applyLook();
    void applyChoices();

    Problem& P_;
    ColorState* scales_;
    SurfaceOptions options_;
    SurfaceData data_;
    Q3DSurface* graph_ = nullptr;
    QSurface3DSeries* Series1 = nullptr;
    QLabel* title_ = nullptr;
    ChartChoices choices_;
};

}  // namespace nodra
