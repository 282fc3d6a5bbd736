#include "shell/UpdateCheck.h"

#include <sys/stat.h>

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Report.h"
#include "core/TextFile.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool EndsWithNoCase(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && UpperCase(s.substr(s.size() - end.size())) == UpperCase(end);
}

}  // namespace

UpdateServer ParseUpdateServer(const std::string& setting) {
    UpdateServer s;
    std::string text = Trim(setting);
    if (text.empty()) {
        s.error = kNoUpdateServer;
        return s;
    }
    if (text.find("://") == std::string::npos) text = "https://" + text;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        !url.query().isEmpty() || !url.fragment().isEmpty() || !url.userInfo().isEmpty()) {
        s.error = " - Not a usable update server address: " + setting;
        return s;
    }
    s.ok = true;
    s.base = url;
    s.host = url.host().toStdString();
    return s;
}

QUrl UpdateUrl(const UpdateServer& server, const std::string& path) {
    QUrl url = server.base;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url.setPath(base + QString::fromStdString(path));
    return url;
}

std::string UpdateFileNameProblem(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.size() > 200) return "it is longer than 200 bytes";
    if (name.front() == '.') return "it begins with a dot";
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.toUtf8() != QByteArray::fromStdString(name)) return "it is not valid UTF-8 text";
    for (const char32_t c : text.toUcs4()) {
        if (c == '/' || c == '\\' || c == ':') return "it names a folder or a drive";
        // A name is shown to the person and saved as shown: what cannot be seen, or looks like
        // another character (a soft hyphen, a no-break space), would make the saved file
        // differ from the one they were told about.
        const QChar::Category kind = QChar::category(c);
        const bool printable = c == ' ' || !(kind == QChar::Other_Control || kind == QChar::Other_Format ||
                                             kind == QChar::Other_Surrogate || kind == QChar::Other_PrivateUse ||
                                             kind == QChar::Other_NotAssigned || kind == QChar::Separator_Space ||
                                             kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph);
        if (!printable) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("it holds the character ") + code + ", which is not printable";
        }
    }
    for (const char* ext : {".zip", ".tar.gz", ".tgz", ".tar.xz", ".deb"})
        if (EndsWithNoCase(name, ext) && name.size() > std::string(ext).size()) return std::string();
    return "it is not the name of an archive (.zip, .tar.gz, .tgz, .tar.xz, .deb)";
}

bool AcceptableUpdateFileName(const std::string& name) { return UpdateFileNameProblem(name).empty(); }

VersionCheck EvaluateVersionFile(const std::string& text) {
    VersionCheck v;
    std::vector<std::string> lines = SplitLines(text);
    v.report = lines;
    double number = 0;
    if (lines.size() < 2 || !ParseDouble(lines[1], number)) return v;  // no verdict; the text stays
    // The version is compared in single precision: 1e40 would become infinity there, and is no
    // more a version than "inf" is.
    if (!std::isfinite(number) || !std::isfinite(static_cast<float>(number))) return v;
    v.numeric = true;
    v.version = static_cast<float>(number);
    v.updateFile = lines.size() > 2 ? Trim(lines[2]) : std::string();
    v.fileAcceptable = AcceptableUpdateFileName(v.updateFile);
    std::vector<std::string> notes(lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, lines.size())),
                                   lines.end());
    // Compared in single precision: 9.0101 becomes 9.0101004 and counts as newer.
    v.newer = static_cast<double>(v.version) > 9.0101;
    std::vector<std::string> head;
    if (!v.newer) {
        std::size_t first = 0;
        while (first < notes.size() && notes[first].find('#') == std::string::npos) ++first;
        notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(first));
        head = {"", std::string(" - Current version: ") + kCurrentVersionText, " - You have the most recent version", ""};
    } else {
        head = {"", " - Newer version exists", std::string(" - Your version: ") + kCurrentVersionText,
                " - Available version: " + FormatReal(5, true, v.version), " - File to download: " + v.updateFile};
        if (!v.fileAcceptable)
            head.push_back(" - The server names no file that can be downloaded: " + UpdateFileNameProblem(v.updateFile) +
                           ".");
    }
    v.report = head;
    v.report.insert(v.report.end(), notes.begin(), notes.end());
    return v;
}

std::vector<std::string> ConnectingReport(const std::string& host) { return {"", " - Connecting to " + host + "..."}; }

std::vector<std::string> DownloadingReport(const std::string& host, const std::string& file) {
    return {"", " - Connecting to " + host, " - Downloading file " + file, " - Please wait..."};
}

std::vector<std::string> DownloadedReport(const std::string& file, const std::string& folder) {
    return {"",
            " - File downloaded: " + file,
            " - To directory: " + folder,
            "",
            " - Quit NODRA and extract the new files.",
            " - Replace the old files with the new ones."};
}

std::string SaveUpdateFile(Problem& P, const std::string& received, const std::string& name,
                           const std::string& folder, std::string& error) {
    error.clear();
    std::error_code ec;
    const auto size = fs::file_size(received, ec);
    if (ec || size < 101) {
        error = kWrongVersionFile;
        return std::string();
    }
    if (const std::string why = UpdateFileNameProblem(name); !why.empty()) {
        error = "Refused to save a file named \"" + name + "\": " + why + ".";
        return std::string();
    }
    const std::string path = (fs::path(folder) / name).string();
    if (const std::string why = NotAFileToReplace(path); !why.empty()) {
        error = why;
        return std::string();
    }
    if (fs::exists(path, ec) &&
        Ask(P, "The file " + path + " exists already. Replace it?", Buttons::YesNo, Answer::No) != Answer::Yes)
        return std::string();
    // The received file was made private while it arrived; the update is a file of the person's
    // like any other they make, with the mode their umask gives a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    fs::permissions(received, static_cast<fs::perms>(0666 & ~mask), fs::perm_options::replace, ec);
    if (!ec) fs::rename(received, path, ec);
    if (ec) {
        error = "Cannot save " + path + ": " + ec.message();
        return std::string();
    }
    return path;
}

namespace {

QString HostOf(const QUrl& url) { return url.host(); }

QString KiB(qint64 bytes) { return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KiB"); }

QString Seconds(int ms) { return QString::number(ms / 1000.0) + QStringLiteral(" s"); }

}  // namespace

UpdateClient::UpdateClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    silence_.setSingleShot(true);
    total_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, [this] {
        if (!reply_) return;
        stop(answered_ ? HostOf(reply_->url()) + QStringLiteral(" stopped answering: nothing came for ") +
                             Seconds(limits_.silenceMs) + QLatin1Char('.')
                       : HostOf(reply_->url()) + QStringLiteral(" did not answer within ") + Seconds(limits_.silenceMs) +
                             QLatin1Char('.'));
    });
    connect(&total_, &QTimer::timeout, this, [this] {
        if (!reply_) return;
        stop(answered_ ? HostOf(reply_->url()) + QStringLiteral(" did not send its whole answer within ") +
                             Seconds(totalMs_) + QLatin1Char('.')
                       : HostOf(reply_->url()) + QStringLiteral(" did not answer within ") + Seconds(totalMs_) +
                             QLatin1Char('.'));
    });
}

UpdateClient::~UpdateClient() {
    // Nobody is left to hear how the request ended.
    done_ = nullptr;
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

bool UpdateClient::busy() const { return !reply_.isNull(); }

void UpdateClient::get(const QUrl& url, Done done, Redirected redirected) {
    start(url, nullptr, limits_.versionBytes, limits_.checkMs, std::move(done), std::move(redirected), {});
}

void UpdateClient::download(const QUrl& url, QIODevice* sink, Done done, Redirected redirected, Progress progress) {
    start(url, sink, limits_.downloadBytes, limits_.downloadMs, std::move(done), std::move(redirected),
          std::move(progress));
}

void UpdateClient::start(const QUrl& url, QIODevice* sink, qint64 maxBytes, int totalMs, Done done,
                         Redirected redirected, Progress progress) {
    if (reply_) return;
    sink_ = sink;
    maxBytes_ = maxBytes;
    totalMs_ = totalMs;
    body_.clear();
    received_ = 0;
    answered_ = false;
    canceled_ = false;
    stopped_.clear();
    done_ = std::move(done);
    redirected_ = std::move(redirected);
    progress_ = std::move(progress);

    QNetworkRequest request(url);
    // A redirect may not leave HTTPS for plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        answered_ = true;
        silence_.start(limits_.silenceMs);
        // A server that announces more than the request may take is refused before it sends it.
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > maxBytes_)
            stop(HostOf(reply->url()) + QStringLiteral(" offers ") + KiB(length) + QStringLiteral(", more than the ") +
                 KiB(maxBytes_) + QStringLiteral(" this request may take."));
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateClient::take);
    connect(reply, &QNetworkReply::redirected, this, [this](const QUrl& next) {
        // Another server is asked now; it has said nothing yet.
        answered_ = false;
        if (redirected_) redirected_(next);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (progress_ && reply_) progress_(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateClient::finish);
    silence_.start(limits_.silenceMs);
    total_.start(totalMs);
}

void UpdateClient::take() {
    if (!reply_ || !stopped_.isEmpty()) return;
    answered_ = true;
    silence_.start(limits_.silenceMs);
    // Read in pieces so that nothing larger than a piece is held, whatever the server sends.
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = reply_->read(piece, sizeof piece);
        if (n <= 0) break;
        if (received_ + n > maxBytes_) {
            stop(HostOf(reply_->url()) + QStringLiteral(" sent more than the ") + KiB(maxBytes_) +
                 QStringLiteral(" this request may take."));
            return;
        }
        if (sink_) {
            if (sink_->write(piece, n) != n) {
                stop(QStringLiteral("Cannot write the received data: ") + sink_->errorString());
                return;
            }
        } else {
            body_.append(piece, n);
        }
        received_ += n;
    }
}

void UpdateClient::stop(const QString& why) {
    if (!reply_ || !stopped_.isEmpty()) return;
    stopped_ = why;
    reply_->abort();
}

void UpdateClient::cancel() {
    if (!reply_) return;
    canceled_ = true;
    stop(QStringLiteral("Canceled."));
}

void UpdateClient::finish() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    if (stopped_.isEmpty() && reply->error() == QNetworkReply::NoError) {
        take();  // the last piece may come with the end
        if (reply_ != reply) return;
    }
    silence_.stop();
    total_.stop();
    UpdateReply r;
    r.url = reply->url();
    r.bytes = received_;
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (canceled_) {
        r.outcome = UpdateReply::Outcome::Canceled;
        r.error = stopped_;
    } else if (!stopped_.isEmpty()) {
        r.error = stopped_;
    } else if (reply->error() != QNetworkReply::NoError) {
        r.code = static_cast<int>(reply->error());
        r.error = reply->errorString();
    } else if (known && length != received_) {
        r.error = HostOf(r.url) + QStringLiteral(" announced ") + QString::number(length) +
                  QStringLiteral(" bytes and sent ") + QString::number(received_) + QLatin1Char('.');
    } else {
        r.outcome = UpdateReply::Outcome::Ok;
        r.body = std::move(body_);
    }
    body_.clear();
    sink_ = nullptr;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    Done done = std::move(done_);
    done_ = nullptr;
    redirected_ = nullptr;
    progress_ = nullptr;
    if (done) done(r);
}

}  // namespace nodra
