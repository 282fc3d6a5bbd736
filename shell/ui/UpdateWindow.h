#pragma once
// "Updates": asks the update server of the setting for the current version, shows the verdict
// and the release notes, and downloads the named update file into the download folder. The
// rules and texts are shell/UpdateCheck.h's; this window binds them to its controls.

#include <QDialog>
#include <string>

#include "shell/UpdateCheck.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSettings;

namespace nodra {

struct Problem;

class UpdateWindow : public QDialog {
    Q_OBJECT

public:
    explicit UpdateWindow(Problem& P, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // "Check for updates" and "Download".
    void CheckForUpdate();
    void DownLoad();
    QString report() const;
    bool downloadOffered() const;
    bool busy() const { return client_->busy(); }
    // Where downloads go (the user's download folder unless a test says otherwise).
    void setDownloadFolder(const std::string& folder) { downloadFolder_ = folder; }
    std::string downloadFolder() const;
    void applyCaptions();

signals:
    // A check or a download has ended (its report is in place).
    void finished();

private:
    void setReport(const std::vector<std::string>& lines);
    void done();
    UpdateServer server() const;

    Problem& P_;
    UpdateClient* client_;
    QSettings* settings_;
    QLineEdit* EditServer = nullptr;
    QPushButton *BtnCheck = nullptr, *BtnDownLoad = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LinkLabel = nullptr;
    std::string updateFile_;
    std::string downloadFolder_;
};

}  // namespace nodra
