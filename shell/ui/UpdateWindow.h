#pragma once
// "Updates": asks the update server of the setting for the current version, shows the verdict
// and the release notes, and downloads the named update file into the download folder. The
// rules and texts are shell/UpdateCheck.h's; this window binds them to its controls.

#include <QDialog>
#include <memory>
#include <string>

#include "shell/UpdateCheck.h"

class QHideEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSettings;
class QTemporaryFile;

namespace nodra {

struct Problem;

class UpdateWindow : public QDialog {
    Q_OBJECT

public:
    explicit UpdateWindow(Problem& P, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // "Check for updates", "Download" and "Cancel" (which ends the request under way; so
    // does closing the window).
    void CheckForUpdate();
    void DownLoad();
    void CancelRequest();
    QString report() const;
    bool downloadOffered() const;
    bool busy() const { return client_->busy(); }
    // Where downloads go (the user's download folder unless a test says otherwise).
    void setDownloadFolder(const std::string& folder) { downloadFolder_ = folder; }
    std::string downloadFolder() const;
    // Sizes and times a request may take (tests make them short).
    void setLimits(const UpdateLimits& limits) { client_->setLimits(limits); }
    void applyCaptions();

signals:
    // A check or a download has ended (its report is in place).
    void finished();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void setReport(const std::vector<std::string>& lines);
    void requestStarted();
    void requestEnded();
    UpdateServer server() const;

    Problem& P_;
    UpdateClient* client_;
    QSettings* settings_;
    QLineEdit* EditServer = nullptr;
    QPushButton *BtnCheck = nullptr, *BtnDownLoad = nullptr, *BtnCancel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LinkLabel = nullptr;
    // The file the last answer offers, and the server that gave that answer; empty when it offers
    // none that can be downloaded.
    std::string updateFile_;
    UpdateServer offeredBy_;
    std::string downloadFolder_;
    // The download under way, written here as it arrives.
    std::unique_ptr<QTemporaryFile> received_;
};

}  // namespace nodra
