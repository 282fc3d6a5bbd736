#include "shell/ui/UpdateWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/LangMenuText.h"
#include "core/Report.h"
#include "core/TextFile.h"

namespace nodra {

UpdateWindow::UpdateWindow(Problem& P, QWidget* parent)
    : QDialog(parent),
      P_(P),
      client_(new UpdateClient(this)),
      settings_(new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QUIMBO"),
                              QStringLiteral("NODRA"), this)) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Updates"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFormLayout;
    EditServer = new QLineEdit(this);
    EditServer->setObjectName(QStringLiteral("EditServer"));
    EditServer->setPlaceholderText(QStringLiteral("https://..."));
    EditServer->setText(settings_->value(QString::fromLatin1(kUpdateServerSetting)).toString());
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
    row->addWidget(BtnCheck);
    row->addWidget(BtnDownLoad);
    row->addStretch();
    layout->addLayout(row);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BtnCheck, &QPushButton::clicked, this, &UpdateWindow::CheckForUpdate);
    connect(BtnDownLoad, &QPushButton::clicked, this, &UpdateWindow::DownLoad);
    resize(520, 400);
}

UpdateWindow::~UpdateWindow() {
    if (QApplication::overrideCursor() && client_->busy()) QApplication::restoreOverrideCursor();
}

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

void UpdateWindow::done() {
    Memo1->show();
    QApplication::restoreOverrideCursor();
    BtnCheck->setEnabled(true);
    emit finished();
}

void UpdateWindow::CheckForUpdate() {
    if (client_->busy()) return;
    const UpdateServer s = server();
    Memo1->clear();
    if (!s.ok) {
        setReport({"", s.error});
        emit finished();
        return;
    }
    BtnCheck->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setReport(ConnectingReport(s.host));
    client_->get(UpdateUrl(s, kVersionFilePath), [this](bool ok, const QByteArray& body, int, const QString& error) {
        if (!ok) {
            Memo1->clear();
            InfoBox(P_, error.toStdString());
            done();
            return;
        }
        // The received text replaces the report while it is sorted.
        Memo1->hide();
        const VersionCheck v = EvaluateVersionFile(Cp1252ToUtf8(body.toStdString()));
        setReport(v.report);
        if (v.numeric) {
            updateFile_ = v.updateFile;
            if (v.newer && v.fileAcceptable) {
                BtnDownLoad->show();
                if (!isVisible()) show();
                raise();
            }
        }
        done();
    });
}

void UpdateWindow::DownLoad() {
    if (client_->busy()) return;
    const UpdateServer s = server();
    if (!s.ok || !AcceptableUpdateFileName(updateFile_)) return;
    setReport(DownloadingReport(s.host, updateFile_));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QUrl url = UpdateUrl(s, kUpdateFolderPath + updateFile_);
    const std::string file = updateFile_;
    client_->get(url, [this, url, file](bool ok, const QByteArray& body, int code, const QString& error) {
        if (!ok) {
            InfoBox(P_, "Cannot download current version.\nError: " + std::to_string(code) + " " +
                            url.toString().toStdString() + " " + error.toStdString());
            done();
            return;
        }
        std::string problem;
        const std::string folder = downloadFolder();
        const std::string saved = SaveUpdateFile(P_, body, file, folder, problem);
        if (saved.empty()) {
            if (!problem.empty()) InfoBox(P_, problem);
            done();
            return;
        }
        setReport(DownloadedReport(file, folder));
        done();
    });
}

}  // namespace nodra
