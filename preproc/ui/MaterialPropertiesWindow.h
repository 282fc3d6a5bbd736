#pragma once
// "Material properties": the material of the clicked rectangle or polygon with its
// conductivities and heat capacity, or the name the material list lacks.

#include <QWidget>

class QLabel;

namespace nodra {

class DrawingEditor;

class MaterialPropertiesWindow : public QWidget {
    Q_OBJECT

public:
    explicit MaterialPropertiesWindow(QWidget* parent = nullptr);
    // Shows what the editor's material panel holds.
    void showMaterial(const DrawingEditor& editor);
    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel(int k) const { return values_[k]; }

private:
    QLabel* title_ = nullptr;
    QLabel* captions_[3] = {};
    QLabel* values_[3] = {};
    QLabel* units_[3] = {};
};

}  // namespace nodra
