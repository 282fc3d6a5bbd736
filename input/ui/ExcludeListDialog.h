#pragma once
// The list of boundary segments left out of the sloped-boundary correction, with the count
// of the segments it names.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace nodra {

struct Problem;

class ExcludeListDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExcludeListDialog(Problem& P, QWidget* parent = nullptr);
    // Loads the field from SlopeExcludeList, runs modally and stores the field back.
    void run();

    QLineEdit* L_Boundstring = nullptr;
    QLabel* Num = nullptr;

private:
    void showCount();
    Problem& P_;
};

}  // namespace nodra
