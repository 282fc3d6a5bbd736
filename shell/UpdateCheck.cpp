/*
 * Checks for and downloads program updates by speaking HTTP/1.1 over a Qt TCP or TLS socket, and
 * turns what the server sends into report lines and a saved file. ParseUpdateServer turns the
 * setting into a base address and UpdateUrl adds paths to it. EvaluateVersionFile reads the
 * version file's second line as the version and its third as the file to download, and keeps the
 * rest as notes. SaveUpdateFile moves a finished download into the chosen folder. UpdateClient
 * runs one request at a time: start sets the limits and the total timer, ask connects and sends
 * the GET, take passes bytes to takeHead and then takeBody, keep enforces the byte limit, and end
 * tears down and calls the done callback once.
 */
#include "shell/UpdateCheck.h"

#include <sys/stat.h>

#include <QIODevice>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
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

// Each CR, LF or CR LF ends a line, and an empty line between two breaks is kept. Example:
// "a\r\nb\n\nc" gives "a", "b", "", "c", while "a\n" gives only "a".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF is one break: skipping its LF keeps it from ending a second, empty line.
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        } else {
            line += c;
        }
    }
    // Text after the last break is a line too, but a final break adds no empty last line.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Case-insensitive suffix test done by upper-casing both sides; the size check keeps substr within
// the string.
bool EndsWithNoCase(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && UpperCase(s.substr(s.size() - end.size())) == UpperCase(end);
}

}  // namespace

// On success ok is set and base and host are filled; otherwise error carries the reason and ok
// stays false. A setting that is empty after trimming gives kNoUpdateServer.
UpdateServer ParseUpdateServer(const std::string& setting) {
    UpdateServer s;
    std::string text = Trim(setting);
    if (text.empty()) {
        s.error = kNoUpdateServer;
        return s;
    }
    // With no scheme, a setting such as "host/updates" would parse with no host; the prefix makes
    // "host" the host and HTTPS the default.
    if (text.find("://") == std::string::npos) text = "https://" + text;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only http or https with a host passes, and with no query, fragment or user info; the message
    // quotes the setting as typed, not the prefixed text.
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

// Trailing slashes of the base path are removed before path is appended. Example: base path
// "/up//" and path "/v.txt" give "/up/v.txt".
QUrl UpdateUrl(const UpdateServer& server, const std::string& path) {
    QUrl url = server.base;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url.setPath(base + QString::fromStdString(path));
    return url;
}

// Returns the first rule the name breaks, as a phrase to follow "it", or an empty string when the
// name may be saved. The byte checks come first, then UTF-8, each character, and last the archive
// extension.
std::string UpdateFileNameProblem(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.size() > 200) return "it is longer than 200 bytes";
    if (name.front() == '.') return "it begins with a dot";
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Decoding turns invalid bytes into replacement characters, so the re-encoded bytes differ
    // from the original ones.
    if (text.toUtf8() != QByteArray::fromStdString(name)) return "it is not valid UTF-8 text";
    // toUcs4 gives one value per code point, so a character beyond the 16-bit range is checked
    // whole and not as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (c == '/' || c == '\\' || c == ':') return "it names a folder or a drive";
        // A name is shown to the person and saved as shown: what cannot be seen, or looks like
        // another character (a soft hyphen, a no-break space), would make the saved file
        // differ from the one they were told about.
        const QChar::Category kind = QChar::category(c);
        // The plain space is the only separator let through; other spaces, line and paragraph
        // separators, controls, format characters, surrogates, private-use and unassigned code
        // points are refused.
        const bool printable = c == ' ' || !(kind == QChar::Other_Control || kind == QChar::Other_Format ||
                                             kind == QChar::Other_Surrogate || kind == QChar::Other_PrivateUse ||
                                             kind == QChar::Other_NotAssigned || kind == QChar::Separator_Space ||
                                             kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph);
        if (!printable) {
            char code[16];
            // %04X pads to at least four hex digits. Example: a soft hyphen gives "U+00AD", and a
            // larger code point prints more digits.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("it holds the character ") + code + ", which is not printable";
        }
    }
    // Matching ignores case, and something must come before the extension. Example: "Nodra.TGZ"
    // passes, and "x.tar" falls through to the refusal.
    for (const char* ext : {".zip", ".tar.gz", ".tgz", ".tar.xz", ".deb"})
        if (EndsWithNoCase(name, ext) && name.size() > std::string(ext).size()) return std::string();
    return "it is not the name of an archive (.zip, .tar.gz, .tgz, .tar.xz, .deb)";
}

bool AcceptableUpdateFileName(const std::string& name) { return UpdateFileNameProblem(name).empty(); }

// The first line is not interpreted here. When the second line is no number, numeric stays false
// and the report is the received lines unchanged.
VersionCheck EvaluateVersionFile(const std::string& text) {
    VersionCheck v;
    // The raw lines are the report until a verdict replaces it, so a file that gives none is shown
    // as it came.
    std::vector<std::string> lines = SplitLines(text);
    v.report = lines;
    double number = 0;
    if (lines.size() < 2 || !ParseDouble(lines[1], number)) return v;  // no verdict; the text stays
    // The version is compared in single precision: 1e40 would become infinity there, and is no
    // more a version than "inf" is.
    if (!std::isfinite(number) || !std::isfinite(static_cast<float>(number))) return v;
    v.numeric = true;
    v.version = static_cast<float>(number);
    // A missing third line leaves the name empty, which UpdateFileNameProblem refuses as "it is
    // empty".
    v.updateFile = lines.size() > 2 ? Trim(lines[2]) : std::string();
    v.fileAcceptable = AcceptableUpdateFileName(v.updateFile);
    // Notes start at the fourth line; the min keeps the start within range, so a file of two or
    // three lines has no notes.
    std::vector<std::string> notes(lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, lines.size())),
                                   lines.end());
    // Compared in single precision: 9.0101 becomes 9.0101004 and counts as newer.
    v.newer = static_cast<double>(v.version) > 9.0101;
    std::vector<std::string> head;
    // When there is no newer version, only the notes from the first line containing '#' on are
    // kept, and none if no line contains '#'. Example: {"a", "# b", "c"} becomes {"# b", "c"}.
    if (!v.newer) {
        std::size_t first = 0;
        while (first < notes.size() && notes[first].find('#') == std::string::npos) ++first;
        notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(first));
        head = {"", std::string(" - Current version: ") + kCurrentVersionText, " - You have the most recent version", ""};
    } else {
        head = {"", " - Newer version exists", std::string(" - Your version: ") + kCurrentVersionText,
                " - Available version: " + FormatReal(5, true, v.version), " - File to download: " + v.updateFile};
        // A newer version is still reported when its file name is refused; the reason is added,
        // and fileAcceptable stays false for the caller to check.
        if (!v.fileAcceptable)
            head.push_back(" - The server names no file that can be downloaded: " + UpdateFileNameProblem(v.updateFile) +
                           ".");
    }
    // The verdict lines replace the raw text, and the kept notes follow them.
    v.report = head;
    v.report.insert(v.report.end(), notes.begin(), notes.end());
    return v;
}

// Each report builder starts with an empty string, which sets its lines apart from what the report
// held before.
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

std::vector<std::string> KeptReport(const std::string& file, const std::string& folder) {
    return {"", " - Not saved: " + file + " in " + folder + " was kept as it was."};
}

// Moves the received file to folder/name and returns the new path. Failures return an empty path
// with error set; a "No" to the replace question returns an empty path with error empty, so the
// caller can tell a refusal from a failure.
std::string SaveUpdateFile(Problem& P, const std::string& received, const std::string& name,
                           const std::string& folder, std::string& error) {
    error.clear();
    std::error_code ec;
    const auto size = fs::file_size(received, ec);
    // A size that cannot be read, or one below 101 bytes, is reported as kWrongVersionFile before
    // the name is looked at.
    if (ec || size < 101) {
        error = kWrongVersionFile;
        return std::string();
    }
    if (const std::string why = UpdateFileNameProblem(name); !why.empty()) {
        error = "Refused to save a file named \"" + name + "\": " + why + ".";
        return std::string();
    }
    const std::string path = (fs::path(folder) / name).string();
    // NotAFileToReplace gives a reason when the target may not be replaced; that reason is passed
    // on unchanged.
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
    // The rename happens only after the mode change succeeded; a target the person agreed to
    // replace is replaced by it.
    if (!ec) fs::rename(received, path, ec);
    if (ec) {
        error = "Cannot save " + path + ": " + ec.message();
        return std::string();
    }
    return path;
}

namespace {

QString HostOf(const QUrl& url) { return url.host(); }

// Rounds up to whole KiB. Example: 1 byte gives "1 KiB" and 1025 bytes give "2 KiB".
QString KiB(qint64 bytes) { return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KiB"); }

// Example: 1500 ms gives "1.5 s".
QString Seconds(int ms) { return QString::number(ms / 1000.0) + QStringLiteral(" s"); }

}  // namespace

// Both timers fire once. silence_ is restarted by every piece of data and by each new connection,
// while total_ covers the whole request with all its redirects. Either one ends the request as a
// timeout, with a message that depends on whether anything arrived yet.
UpdateClient::UpdateClient(QObject* parent) : QObject(parent) {
    silence_.setSingleShot(true);
    total_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, [this] {
        if (!busy_) return;
        end(UpdateReply::Outcome::Failed,
            answered_ ? HostOf(url_) + QStringLiteral(" stopped answering: nothing came for ") +
                            Seconds(limits_.silenceMs) + QLatin1Char('.')
                      : HostOf(url_) + QStringLiteral(" did not answer within ") + Seconds(limits_.silenceMs) +
                            QLatin1Char('.'),
            QNetworkReply::TimeoutError);
    });
    connect(&total_, &QTimer::timeout, this, [this] {
        if (!busy_) return;
        end(UpdateReply::Outcome::Failed,
            answered_ ? HostOf(url_) + QStringLiteral(" did not send its whole answer within ") + Seconds(totalMs_) +
                            QLatin1Char('.')
                      : HostOf(url_) + QStringLiteral(" did not answer within ") + Seconds(totalMs_) +
                            QLatin1Char('.'),
            QNetworkReply::TimeoutError);
    });
}

UpdateClient::~UpdateClient() {
    // Nobody is left to hear how the request ended.
    done_ = nullptr;
    // The socket is aborted and deleted later with no callback called; it is also a child of this
    // object.
    dropSocket();
}

// A version check keeps the body in memory (no sink), limited to versionBytes and checkMs, with no
// progress callback.
void UpdateClient::get(const QUrl& url, Done done, Redirected redirected) {
    start(url, nullptr, limits_.versionBytes, limits_.checkMs, std::move(done), std::move(redirected), {});
}

// A download writes the body to sink as it arrives, limited to downloadBytes and downloadMs.
void UpdateClient::download(const QUrl& url, QIODevice* sink, Done done, Redirected redirected, Progress progress) {
    start(url, sink, limits_.downloadBytes, limits_.downloadMs, std::move(done), std::move(redirected),
          std::move(progress));
}

void UpdateClient::start(const QUrl& url, QIODevice* sink, qint64 maxBytes, int totalMs, Done done,
                         Redirected redirected, Progress progress) {
    // Only one request runs at a time: a call while one is running is ignored, and its done
    // callback is never called.
    if (busy_) return;
    busy_ = true;
    sink_ = sink;
    maxBytes_ = maxBytes;
    totalMs_ = totalMs;
    redirects_ = 0;
    done_ = std::move(done);
    redirected_ = std::move(redirected);
    progress_ = std::move(progress);
    // The total timer starts here and not in ask, so redirects spend the same time budget.
    total_.start(totalMs);
    ask(url);
}

// Opens one connection for url and clears all parsing state first, so a redirect starts from an
// empty head and body.
void UpdateClient::ask(const QUrl& url) {
    dropSocket();
    url_ = url;
    head_.clear();
    headDone_ = false;
    status_ = 0;
    reason_.clear();
    length_ = -1;
    chunked_ = false;
    chunkPart_ = ChunkPart::Size;
    chunkLine_.clear();
    chunkLeft_ = 0;
    body_.clear();
    received_ = 0;
    answered_ = false;
    silence_.start(limits_.silenceMs);

    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (tls && !QSslSocket::supportsSsl()) {
        // Later, as any other failure comes: whoever asked has not finished asking yet.
        QTimer::singleShot(0, this, [this, url] {
            if (busy_ && url_ == url)
                end(UpdateReply::Outcome::Failed, QStringLiteral("This system offers no TLS for HTTPS."),
                    QNetworkReply::SslHandshakeFailedError);
        });
        return;
    }
    // The socket is a child of this object and is released only through dropSocket.
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    // Read a piece at a time: what the server sends waits in the system until it is taken.
    socket->setReadBufferSize(64 * 1024);
    // Builds the request from url_ at send time. Asking for identity encoding and Connection:
    // close leaves three ways for the body to end: Content-Length, chunks or the connection
    // closing.
    const auto sendRequest = [this, socket] {
        QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty()) target = "/";
        if (url_.hasQuery()) target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
        // An IPv6 address contains ':', so it is bracketed, as in "[::1]".
        if (host.contains(':')) host = '[' + host + ']';
        const int defaultPort = socket->inherits("QSslSocket") ? 443 : 80;
        // The port is written only when it differs from the scheme's default. Example: https on
        // 8443 gives "host:8443", while 443 gives just "host".
        if (url_.port(defaultPort) != defaultPort) host += ':' + QByteArray::number(url_.port());
        socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: NODRA/" + kCurrentVersionText +
                      "\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
    };
    connect(socket, &QTcpSocket::readyRead, this, &UpdateClient::take);
    connect(socket, &QTcpSocket::disconnected, this, &UpdateClient::closedByServer);
    connect(socket, &QTcpSocket::errorOccurred, this, &UpdateClient::socketFailed);
    // For HTTPS the request waits for the encrypted signal, so nothing is sent before the
    // handshake has finished.
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QSslSocket::encrypted, this, sendRequest);
        ssl->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)));
    } else {
        connect(socket, &QTcpSocket::connected, this, sendRequest);
        socket->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    }
}

// Runs on readyRead: takeHead until the head is whole, then takeBody one piece at a time. Either
// returning false means the request ended or moved to a new socket, so the loop stops.
void UpdateClient::take() {
    // Each pass takes what the socket holds (at most its read buffer): the server cannot keep
    // this loop going, whatever it sends.
    while (busy_ && socket_ && socket_->bytesAvailable() > 0) {
        if (!answered_) answered_ = true;
        // Any byte counts as an answer and restarts the silence timer.
        silence_.start(limits_.silenceMs);
        if (!headDone_) {
            if (!takeHead()) return;
            continue;
        }
        // The stack piece matches the socket's 64 KiB read buffer.
        char piece[64 * 1024];
        const qint64 n = socket_->read(piece, sizeof piece);
        if (n <= 0) break;
        if (!takeBody(piece, n)) return;
    }
}

// Returns true while more head is needed or when the body follows; false when the request ended,
// was redirected or must stop.
bool UpdateClient::takeHead() {
    // Byte by byte up to the blank line: what follows it is the body's, and stays in the socket.
    char c = 0;
    while (socket_->getChar(&c)) {
        head_ += c;
        if (head_.size() > kMaxHeadBytes) {
            stop(HostOf(url_) + QStringLiteral(" sent header lines without end (more than ") + KiB(kMaxHeadBytes) +
                 QStringLiteral(")."));
            return false;
        }
        // The head ends at an empty line, in CR LF form or with a bare LF.
        if (c != '\n' || !(head_.endsWith("\n\r\n") || head_.endsWith("\n\n"))) continue;
        // The head is whole.
        const QList<QByteArray> lines = head_.split('\n');
        const QList<QByteArray> status = lines.front().trimmed().split(' ');
        bool ok = false;
        // Example: "HTTP/1.1 200 OK" gives status 200; any first word not starting with "HTTP/1."
        // gives 0 and fails.
        status_ = status.size() >= 2 && status[0].startsWith("HTTP/1.") ? status[1].toInt(&ok) : 0;
        if (!ok || status_ < 100 || status_ > 999) {
            end(UpdateReply::Outcome::Failed, HostOf(url_) + QStringLiteral(" did not answer in HTTP."),
                QNetworkReply::ProtocolFailure);
            return false;
        }
        // The reason text follows the version, the code and two spaces. Example: "HTTP/1.1 404 Not
        // Found" gives mid(8 + 3 + 2) = "Not Found".
        reason_ = QString::fromLatin1(lines.front().trimmed().mid(status[0].size() + status[1].size() + 2));
        if (status_ < 200) {
            // An interim answer ("100 Continue"): the real one follows.
            head_.clear();
            continue;
        }
        QByteArray location;
        for (qsizetype k = 1; k < lines.size(); ++k) {
            const QByteArray line = lines[k].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower(), value = line.mid(colon + 1).trimmed();
            // The first Content-Length counts, and later ones are ignored; a negative value or no
            // number ends the request.
            if (name == "content-length" && length_ < 0) {
                bool number = false;
                length_ = value.toLongLong(&number);
                if (!number || length_ < 0) {
                    end(UpdateReply::Outcome::Failed,
                        HostOf(url_) + QStringLiteral(" announced a length that is no number: ") +
                            QString::fromLatin1(value) + QLatin1Char('.'),
                        QNetworkReply::ProtocolFailure);
                    return false;
                }
            } else if (name == "transfer-encoding") {
                chunked_ = value.toLower().endsWith("chunked");
            } else if (name == "location") {
                location = value;
            }
        }
        // Chunked transfer overrides any announced length.
        if (chunked_) length_ = -1;
        head_.clear();
        // The buffer is released; after this head_ only gathers trailer lines.
        head_.squeeze();
        headDone_ = true;

        if ((status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308) &&
            !location.isEmpty()) {
            // Location is resolved against the current address, so "/new" keeps the scheme and
            // host.
            const QUrl next = url_.resolved(QUrl::fromEncoded(location));
            const QString scheme = next.scheme().toLower();
            // redirects_ is reset only in start, so the limit counts the whole chain.
            if (++redirects_ > kMaxRedirects) {
                end(UpdateReply::Outcome::Failed,
                    HostOf(url_) + QStringLiteral(" sent more than ") + QString::number(kMaxRedirects) +
                        QStringLiteral(" redirects."),
                    QNetworkReply::TooManyRedirectsError);
                return false;
            }
            // The target must be http or https and have a host; from https, only https is
            // followed.
            if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || next.host().isEmpty() ||
                (url_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                 scheme != QLatin1String("https"))) {
                end(UpdateReply::Outcome::Failed,
                    HostOf(url_) + QStringLiteral(" redirects to an address that is not asked: ") +
                        next.toString() + QLatin1Char('.'),
                    QNetworkReply::InsecureRedirectError);
                return false;
            }
            // Another server is asked now; it has said nothing yet.
            if (redirected_) redirected_(next);
            // The redirected callback may cancel the request, so a new connection is opened only
            // while it is still running. false tells take that its socket is gone.
            if (busy_) ask(next);
            return false;
        }
        if (status_ >= 300) {
            int code = QNetworkReply::UnknownContentError;
            switch (status_) {
            case 401: code = QNetworkReply::AuthenticationRequiredError; break;
            case 403: code = QNetworkReply::ContentAccessDenied; break;
            case 404: code = QNetworkReply::ContentNotFoundError; break;
            case 405: code = QNetworkReply::ContentOperationNotPermittedError; break;
            case 409: code = QNetworkReply::ContentConflictError; break;
            case 410: code = QNetworkReply::ContentGoneError; break;
            case 500: code = QNetworkReply::InternalServerError; break;
            case 501: code = QNetworkReply::OperationNotImplementedError; break;
            case 503: code = QNetworkReply::ServiceUnavailableError; break;
            default:
                // Unlisted 5xx codes become UnknownServerError; any other status from 300 up keeps
                // UnknownContentError.
                if (status_ >= 500) code = QNetworkReply::UnknownServerError;
                break;
            }
            end(UpdateReply::Outcome::Failed,
                QStringLiteral("Error transferring ") + url_.toString() + QStringLiteral(" - server replied: ") +
                    (reason_.isEmpty() ? QString::number(status_) : reason_),
                code);
            return false;
        }
        // A server that announces more than the request may take is refused before it sends it.
        if (length_ > maxBytes_) {
            stop(HostOf(url_) + QStringLiteral(" offers ") + KiB(length_) + QStringLiteral(", more than the ") +
                 KiB(maxBytes_) + QStringLiteral(" this request may take."));
            return false;
        }
        // The first progress call gives 0 and the announced length, or -1 when it is unknown.
        if (progress_) progress_(0, length_);
        // An empty body is complete as soon as the head is.
        if (length_ == 0) {
            end(UpdateReply::Outcome::Ok, QString());
            return false;
        }
        return true;
    }
    return true;
}

// Checks the limit before any byte is stored, so neither the sink nor body_ ever holds more than
// maxBytes_.
bool UpdateClient::keep(const char* data, qint64 n) {
    if (received_ + n > maxBytes_) {
        stop(HostOf(url_) + QStringLiteral(" sent more than the ") + KiB(maxBytes_) +
             QStringLiteral(" this request may take."));
        return false;
    }
    if (sink_) {
        // A short write counts as a failure of the sink.
        if (sink_->write(data, n) != n) {
            stop(QStringLiteral("Cannot write the received data: ") + sink_->errorString());
            return false;
        }
    } else {
        body_.append(data, n);
    }
    received_ += n;
    if (progress_) progress_(received_, length_);
    return true;
}

bool UpdateClient::takeBody(const char* data, qint64 n) {
    if (!chunked_) {
        if (length_ >= 0 && received_ + n > length_) n = length_ - received_;  // nothing past the end
        if (!keep(data, n)) return false;
        // With no length, the body goes on until the server closes the connection
        // (closedByServer).
        if (length_ >= 0 && received_ == length_) {
            end(UpdateReply::Outcome::Ok, QString());
            return false;
        }
        return true;
    }
    // Chunked: a size line in hexadecimal, that many bytes and a line end, again; a size of 0
    // ends the body, after trailing header lines and a blank line.
    for (qint64 k = 0; k < n;) {
        switch (chunkPart_) {
        case ChunkPart::Size:
        case ChunkPart::Trailer: {
            const char c = data[k++];
            chunkLine_ += c;
            // Each chunk line is limited to 1024 bytes; trailer lines gather in head_, so their
            // total is held to kMaxHeadBytes like a head.
            if (chunkLine_.size() > 1024 || (chunkPart_ == ChunkPart::Trailer && head_.size() > kMaxHeadBytes)) {
                end(UpdateReply::Outcome::Failed, HostOf(url_) + QStringLiteral(" sent a chunk line without end."),
                    QNetworkReply::ProtocolFailure);
                return false;
            }
            if (c != '\n') break;
            const QByteArray line = chunkLine_.trimmed();
            chunkLine_.clear();
            if (chunkPart_ == ChunkPart::Trailer) {
                head_ += line;
                if (line.isEmpty()) {
                    chunkPart_ = ChunkPart::Done;
                    end(UpdateReply::Outcome::Ok, QString());
                    return false;
                }
                break;
            }
            bool ok = false;
            // Anything after ';' is ignored. Example: "1a;x=y" gives 26 bytes.
            chunkLeft_ = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
            if (!ok || chunkLeft_ < 0) {
                end(UpdateReply::Outcome::Failed, HostOf(url_) + QStringLiteral(" sent a chunk size that is no number."),
                    QNetworkReply::ProtocolFailure);
                return false;
            }
            // A size of 0 is the last chunk: trailer lines follow, and an empty one ends the body.
            chunkPart_ = chunkLeft_ == 0 ? ChunkPart::Trailer : ChunkPart::Data;
            break;
        }
        case ChunkPart::Data: {
            const qint64 take = std::min(chunkLeft_, n - k);
            if (!keep(data + k, take)) return false;
            k += take;
            chunkLeft_ -= take;
            if (chunkLeft_ == 0) chunkPart_ = ChunkPart::DataEnd;
            break;
        }
        case ChunkPart::DataEnd:
            // Bytes after a chunk's data are skipped up to the LF, which covers CR LF.
            if (data[k++] == '\n') chunkPart_ = ChunkPart::Size;
            break;
        case ChunkPart::Done: return false;
        }
    }
    return true;
}

// Bytes still in the socket are read first, so an answer whose end came with the close is not
// lost.
void UpdateClient::closedByServer() {
    if (!busy_ || !socket_) return;
    take();  // what came before the end
    if (!busy_) return;
    if (!headDone_) {
        end(UpdateReply::Outcome::Failed,
            answered_ ? HostOf(url_) + QStringLiteral(" closed the connection before its answer was whole.")
                      : HostOf(url_) + QStringLiteral(" closed the connection without answering."),
            QNetworkReply::RemoteHostClosedError);
    } else if (chunked_ || length_ >= 0) {
        end(UpdateReply::Outcome::Failed,
            chunked_ ? HostOf(url_) + QStringLiteral(" ended its answer after ") + QString::number(received_) +
                           QStringLiteral(" bytes, before its last chunk.")
                     : HostOf(url_) + QStringLiteral(" announced ") + QString::number(length_) +
                           QStringLiteral(" bytes and sent ") + QString::number(received_) + QLatin1Char('.'),
            QNetworkReply::RemoteHostClosedError);
    } else {
        // Without a length, the end of the connection is the end of the answer.
        end(UpdateReply::Outcome::Ok, QString());
    }
}

// Maps socket errors to QNetworkReply codes; unlisted ones become UnknownNetworkError, with the
// socket's own text as the message.
void UpdateClient::socketFailed() {
    if (!busy_ || !socket_) return;
    const QAbstractSocket::SocketError error = socket_->error();
    // A server that closes the connection after its answer, as asked: its end is read there.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    int code = QNetworkReply::UnknownNetworkError;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: code = QNetworkReply::ConnectionRefusedError; break;
    case QAbstractSocket::HostNotFoundError: code = QNetworkReply::HostNotFoundError; break;
    case QAbstractSocket::SocketTimeoutError: code = QNetworkReply::TimeoutError; break;
    case QAbstractSocket::SslHandshakeFailedError: code = QNetworkReply::SslHandshakeFailedError; break;
    case QAbstractSocket::ProxyConnectionRefusedError: code = QNetworkReply::ProxyConnectionRefusedError; break;
    case QAbstractSocket::ProxyNotFoundError: code = QNetworkReply::ProxyNotFoundError; break;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        code = QNetworkReply::ProxyAuthenticationRequiredError;
        break;
    default: break;
    }
    end(UpdateReply::Outcome::Failed, socket_->errorString(), code);
}

void UpdateClient::cancel() {
    if (!busy_) return;
    end(UpdateReply::Outcome::Canceled, QStringLiteral("Canceled."));
}

// disconnect(this) comes before abort, so aborting calls none of this object's slots.
void UpdateClient::dropSocket() {
    if (!socket_) return;
    // Closed at once, whatever it was doing; nothing more is read from it.
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    // deleteLater and not delete, because this may run inside one of the socket's own signals.
    socket->deleteLater();
}

// The busy_ guard makes end run once per request, whichever path came first.
void UpdateClient::end(UpdateReply::Outcome outcome, const QString& error, int code) {
    if (!busy_) return;
    silence_.stop();
    total_.stop();
    dropSocket();
    UpdateReply r;
    r.outcome = outcome;
    r.url = url_;
    r.bytes = received_;
    r.code = code;
    r.error = error;
    // The body is handed over only on success; failures and cancels carry just the byte count.
    if (outcome == UpdateReply::Outcome::Ok) r.body = std::move(body_);
    // Nothing of what came is kept.
    body_ = QByteArray();
    head_ = QByteArray();
    chunkLine_ = QByteArray();
    busy_ = false;
    sink_ = nullptr;
    // The callbacks are moved out and every member is cleared before done runs, so done may start
    // a new request on this client.
    Done done = std::move(done_);
    done_ = nullptr;
    redirected_ = nullptr;
    progress_ = nullptr;
    if (done) done(r);
}

}  // namespace nodra
