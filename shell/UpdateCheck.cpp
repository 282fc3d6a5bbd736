#include "shell/UpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

bool AcceptableUpdateFileName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    for (const char* ext : {".zip", ".tar.gz", ".tgz", ".tar.xz", ".deb"})
        if (EndsWithNoCase(name, ext) && name.size() > std::string(ext).size()) return true;
    return false;
}

VersionCheck EvaluateVersionFile(const std::string& text) {
    VersionCheck v;
    std::vector<std::string> lines = SplitLines(text);
    v.report = lines;
    double number = 0;
    if (lines.size() < 2 || !ParseDouble(lines[1], number)) return v;  // no verdict; the text stays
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
        if (!v.fileAcceptable) head.push_back(" - The server names no file that can be downloaded.");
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

std::string SaveUpdateFile(Problem& P, const QByteArray& data, const std::string& name, const std::string& folder,
                           std::string& error) {
    error.clear();
    if (data.size() < 101) {
        error = kWrongVersionFile;
        return std::string();
    }
    if (!AcceptableUpdateFileName(name)) {
        error = "Refused to save a file named \"" + name + "\".";
        return std::string();
    }
    const std::string path = (fs::path(folder) / name).string();
    std::error_code ec;
    if (fs::exists(path, ec) &&
        Ask(P, "The file " + path + " exists already. Replace it?", Buttons::YesNo, Answer::No) != Answer::Yes)
        return std::string();
    fs::create_directories(folder, ec);
    if (!WriteFileAtomic(path, data.toStdString(), error)) return std::string();
    return path;
}

UpdateClient::UpdateClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

UpdateClient::~UpdateClient() = default;

void UpdateClient::get(const QUrl& url, Done done) {
    busy_ = true;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    // A redirect may not leave HTTPS for plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        busy_ = false;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(false, QByteArray(), static_cast<int>(reply->error()), reply->errorString());
            return;
        }
        done(true, reply->readAll(), 0, QString());
    });
}

}  // namespace nodra
