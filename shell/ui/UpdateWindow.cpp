#include "shell/ui/UpdateWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "core/LangMenuText.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "shell/ProgramSettings.h"

namespace nodra {

UpdateWindow::UpdateWindow(Problem& P, QWidget* parent)
    : QDialog(parent),
      P_(P),
      client_(new UpdateClient(this)),
      settings_(OpenProgramSettings(this).release()) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Updates"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFormLayout;
    EditServer = new QLineEdit(this);
    EditServer->setObjectName(QStringLiteral("EditServer"));
    EditServer->setPlaceholderText(QStringLiteral("https://..."));
    EditServer->setText(settings_->value(QString::fromLatin1(kUpdateServerSetting)).toString());
    // A file is offered by the server that answered: another address offers nothing until it is
    // asked in turn.
    connect(EditServer, &QLineEdit::textEdited, this, [this] {
        if (client_->busy()) return;
        updateFile_.clear();
        BtnDownLoad->hide();
    });
    connect(EditServer, &QLineEdit::editingFinished, this, [this] {
        settings_->setValue(QString::fromLatin1(kUpdateServerSetting), EditServer->text().trimmed());
    });
    panel->addRow(QStringLiteral("Update server:"), EditServer);
    LinkLabel = new QLabel(QStringLiteral("Update info on web site"), this);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    LinkLabel->setOpenExternalLinks(true);
    LinkLabel->setTextFormat(Qt::RichText);
    panel->addRow(LinkLabel);
    layout->addLayout(panel);

    auto* row = new QHBoxLayout;
    BtnCheck = new QPushButton(QStringLiteral("Check for updates"), this);
    BtnCheck->setObjectName(QStringLiteral("BtnCheck"));
    BtnDownLoad = new QPushButton(QStringLiteral("Download"), this);
    BtnDownLoad->setObjectName(QStringLiteral("BtnDownLoad"));
    BtnDownLoad->hide();
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->hide();
    row->addWidget(BtnCheck);
    row->addWidget(BtnDownLoad);
    row->addWidget(BtnCancel);
    row->addStretch();
    layout->addLayout(row);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BtnCheck, &QPushButton::clicked, this, &UpdateWindow::CheckForUpdate);
    connect(BtnDownLoad, &QPushButton::clicked, this, &UpdateWindow::DownLoad);
    connect(BtnCancel, &QPushButton::clicked, this, &UpdateWindow::CancelRequest);
    resize(520, 400);
}

UpdateWindow::~UpdateWindow() {
    if (QApplication::overrideCursor() && client_->busy()) QApplication::restoreOverrideCursor();
}

void UpdateWindow::hideEvent(QHideEvent* event) {
    // Closed (not minimized): nobody waits for the answer any more.
    if (!event->spontaneous()) CancelRequest();
    QDialog::hideEvent(event);
}

void UpdateWindow::CancelRequest() { client_->cancel(); }

void UpdateWindow::applyCaptions() {
    setWindowTitle(QString::fromStdString(LangMenuText(68)));
    BtnCheck->setText(QString::fromStdString(LangMenuText(68)));
    BtnDownLoad->setText(QString::fromStdString(LangMenuText(752)));
}

QString UpdateWindow::report() const { return Memo1->toPlainText(); }

bool UpdateWindow::downloadOffered() const { return !BtnDownLoad->isHidden(); }

std::string UpdateWindow::downloadFolder() const {
    if (!downloadFolder_.empty()) return downloadFolder_;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
}

UpdateServer UpdateWindow::server() const {
    settings_->setValue(QString::fromLatin1(kUpdateServerSetting), EditServer->text().trimmed());
    return ParseUpdateServer(EditServer->text().toStdString());
}

void UpdateWindow::setReport(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
}

void UpdateWindow::requestStarted() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnCheck->setEnabled(false);
    BtnDownLoad->setEnabled(false);
    BtnCancel->show();
}

void UpdateWindow::requestEnded() {
    Memo1->show();
    QApplication::restoreOverrideCursor();
    BtnCheck->setEnabled(true);
    BtnDownLoad->setEnabled(true);
    BtnDownLoad->setVisible(!updateFile_.empty());
    BtnCancel->hide();
    ProgressBar->hide();
    emit finished();
}

void UpdateWindow::CheckForUpdate() {
    if (client_->busy()) return;
    const UpdateServer s = server();
    Memo1->clear();
    // Until the answer comes, nothing is offered: a file named by an earlier answer is not
    // the one this answer may name.
    updateFile_.clear();
    offeredBy_ = UpdateServer();
    BtnDownLoad->hide();
    if (!s.ok) {
        setReport({"", s.error});
        emit finished();
        return;
    }
    requestStarted();
    setReport(ConnectingReport(s.host));
    client_->get(
        UpdateUrl(s, kVersionFilePath),
        [this, s](const UpdateReply& reply) {
            if (reply.outcome == UpdateReply::Outcome::Canceled) {
                setReport({"", " - Canceled."});
                requestEnded();
                return;
            }
            if (reply.outcome != UpdateReply::Outcome::Ok) {
                Memo1->clear();
                requestEnded();
                InfoBox(P_, reply.error.toStdString());
                return;
            }
            // The received text replaces the report while it is sorted.
            Memo1->hide();
            const VersionCheck v = EvaluateVersionFile(Cp1252ToUtf8(reply.body.toStdString()));
            setReport(v.report);
            if (v.numeric && v.newer && v.fileAcceptable) {
                updateFile_ = v.updateFile;
                offeredBy_ = s;
                if (!isVisible()) show();
                raise();
            }
            requestEnded();
        },
        [this](const QUrl& next) { setReport(ConnectingReport(next.host().toStdString())); });
}

void UpdateWindow::DownLoad() {
    if (client_->busy()) return;
    // From the server whose answer offered the file, whatever the field says now.
    const UpdateServer s = offeredBy_;
    if (!s.ok || !AcceptableUpdateFileName(updateFile_)) return;
    const std::string file = updateFile_;
    const std::string folder = downloadFolder();
    // Written as it arrives into a file beside the target, which it replaces only when whole.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    received_ = std::make_unique<QTemporaryFile>(QString::fromStdString(folder) + QStringLiteral("/.nodra-XXXXXX.part"));
    // Asking for its name gives the file one at once (it may otherwise stay nameless until the
    // end): a download under way shows in the folder as the ".part" file it is.
    if (!received_->open() || received_->fileName().isEmpty()) {
        InfoBox(P_, "Cannot write into the folder " + folder + ": " + received_->errorString().toStdString());
        received_.reset();
        return;
    }
    setReport(DownloadingReport(s.host, file));
    requestStarted();
    ProgressBar->setRange(0, 0);
    ProgressBar->show();
    const QUrl url = UpdateUrl(s, kUpdateFolderPath + file);
    client_->download(
        url, received_.get(),
        [this, file, folder](const UpdateReply& reply) {
            std::string problem;
            std::string saved;
            if (reply.outcome == UpdateReply::Outcome::Canceled) {
                setReport({"", " - Canceled."});
            } else if (reply.outcome != UpdateReply::Outcome::Ok) {
                problem = "Cannot download current version.\nError: " + std::to_string(reply.code) + " " +
                          reply.url.toString().toStdString() + " " + reply.error.toStdString();
            } else if (!received_->flush() || received_->size() != reply.bytes) {
                problem = "Cannot write the downloaded file in " + folder + ": " +
                          received_->errorString().toStdString();
            } else {
                received_->close();
                saved = SaveUpdateFile(P_, received_->fileName().toStdString(), file, folder, problem);
            }
            // Whatever was not put in place goes with the temporary file.
            received_.reset();
            // The report says what became of the download; "Please wait..." of a download that
            // ended does not stay, nor does any word of one that failed (its box says why).
            if (!saved.empty())
                setReport(DownloadedReport(file, folder));
            else if (reply.outcome == UpdateReply::Outcome::Ok && problem.empty())
                setReport(KeptReport(file, folder));
            else if (reply.outcome != UpdateReply::Outcome::Canceled)
                Memo1->clear();
            requestEnded();
            if (!problem.empty()) InfoBox(P_, problem);
        },
        [this, file](const QUrl& next) { setReport(DownloadingReport(next.host().toStdString(), file)); },
        [this](qint64 received, qint64 total) {
            // In KiB, so that any size fits the bar's range.
            if (total > 0) ProgressBar->setRange(0, static_cast<int>(std::min<qint64>(total / 1024, INT_MAX)));
            ProgressBar->setValue(static_cast<int>(std::min<qint64>(received / 1024, ProgressBar->maximum())));
        });
}

}  // namespace nodra
