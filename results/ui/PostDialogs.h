#pragma once
// The post-processor's option windows: colour scale ("Scale properties"), material colouring
// ("Solid"), isotherms ("Isotherms"), print options ("Print options") and the modeless
// heat-flow arrow window ("Heat flow arrays"). They bind their controls to the rules of
// results/PostOptions.h and to the post-processor's state.

#include <QDialog>
#include <functional>

#include "results/PostOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace nodra {

struct Problem;
struct PostState;

class ScaleDialog : public QDialog {
    Q_OBJECT
public:
    ScaleDialog(Problem& P, PostState& S, QWidget* parent = nullptr);
    // Fills the fields from the state (before showing).
    void load();
    // The accepted fields (after exec() returned Accepted).
    const ScaleFields& fields() const { return fields_; }
    void done(int result) override;

private:
    Problem& P_;
    PostState& S_;
    ScaleFields fields_;
    QLineEdit *min_, *max_;
    QSpinBox *bands_, *light_, *satur_, *colors_;
    QCheckBox *show_, *gray_, *invert_;
};

class SolidDialog : public QDialog {
    Q_OBJECT
public:
    SolidDialog(PostState& S, QWidget* parent = nullptr);
    void load();
    void done(int result) override;

private:
    PostState& S_;
    QRadioButton* modes_[4];
    QCheckBox* show_;
};

class IsoDialog : public QDialog {
    Q_OBJECT
public:
    IsoDialog(Problem& P, PostState& S, QWidget* parent = nullptr);
    void load();
    void done(int result) override;

private:
    void rangeCurrentTemp();
    Problem& P_;
    PostState& S_;
    QLineEdit *min_, *max_, *step_;
    QSpinBox *config_, *pixStep_;
    QCheckBox *automatic_, *showPix_, *labels_, *onBackground_, *opposite_;
    QPushButton* current_;
};

class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PrintOptionsDialog(Problem& P, QWidget* parent = nullptr);
    // `arrowsShown`: the arrow pen list is offered only while "Qarr" is down.
    void load(bool arrowsShown);
    void done(int result) override;
    std::function<void()> printerSetup;

private:
    Problem& P_;
    QComboBox *pen_, *arrows_;
    QLabel* arrowsLabel_;
};

class ArrowDialog : public QDialog {
    Q_OBJECT
public:
    ArrowDialog(PostState& S, QWidget* parent = nullptr);
    void load();
    // The normalising flux of the last drawing in the label.
    void showQNorm();
    // Any change: repaint the post-processor; `legend` when the colouring changed.
    std::function<void(bool legend)> changed;

private:
    PostState& S_;
    QScrollBar *length_, *density_, *head_, *offsetX_, *offsetY_;
    QCheckBox *fill_, *normalize_, *cross_;
    QRadioButton* colors_[3];
    QLabel* qlabel_;
};

}  // namespace nodra
