#pragma once
// Run options that change material or boundary data during a calculation: temperature-
// dependent materials and the interval of their conductance updates, the snow layer of the
// season ("Snow.txt"), and a cold spell that overrides function 1 for a period of the year.

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nodra {

struct Problem;
class TDepGraphWindow;

class TDepWindow : public QDialog {
    Q_OBJECT

public:
    explicit TDepWindow(Problem& P, QWidget* parent = nullptr);

    // The folder of "Snow.txt" and "TDep_List.txt" (default: the data file's folder).
    void setDataDir(std::function<std::string()> dataDir) { dataDir_ = std::move(dataDir); }

    void FormShow();
    // Shows the options of a problem just read or made new; a chart shown follows its list.
    void reload();
    // Checks the cold-spell period; with `quiet` false each fault is reported.
    bool ValidateColdSpell();
    bool LoadSnowFile();
    void ReloadbtnClick();
    // The snow labels and the warning from the run's last update.
    void showRunState();
    void setLocked(bool locked);

    QCheckBox* check(const char* objectName) const;
    QLineEdit* field(const char* objectName) const;
    QSpinBox* interval() const { return O_TDepInterval; }
    QPushButton* button(const char* objectName) const;
    QLabel* label(const char* objectName) const;
    TDepGraphWindow* graphWindow() const { return graph_; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::string dataDir() const;
    void clearSnowLabels();

    Problem& P_;
    QCheckBox *CBTempDep = nullptr, *CBSnow1 = nullptr, *CBUseColdSpell = nullptr;
    QSpinBox* O_TDepInterval = nullptr;
    QLineEdit *StartCSTimeStr = nullptr, *StopCSTimeStr = nullptr, *L_CSTemp = nullptr;
    QLabel *LabelThick = nullptr, *LabelR = nullptr, *LabelWarning = nullptr;
    QPushButton *BtnReloadSnow = nullptr, *Reloadbtn = nullptr, *Button4 = nullptr, *close_ = nullptr;
    TDepGraphWindow* graph_ = nullptr;
    std::function<std::string()> dataDir_;
    bool checking_ = false;
};

}  // namespace nodra
