#pragma once
// The update check: asks the update server which version of the program is current, reports
// it with the release notes the server sends, and downloads the named update file on
// request. The server's base address is a setting; without one nothing is asked.
//
// What arrives from the server is not trusted: the update file's name must be a plain file
// name of a known archive kind, it is saved into the user's download folder only after the
// user agrees to replace a file of that name, and it is never run or unpacked.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace nodra {

struct Problem;

inline constexpr double kCurrentVersion = 9.01;
inline constexpr const char* kCurrentVersionText = "9.01";
inline constexpr const char* kVersionFilePath = "/UpdateInfo/NODRA/9/nodra.txt";
inline constexpr const char* kUpdateFolderPath = "/UpdateInfo/NODRA/9/";
// The setting that holds the server's base address ("https://host" or "http://host:port").
inline constexpr const char* kUpdateServerSetting = "UpdateServer";
inline constexpr const char* kNoUpdateServer = " - No update server is configured.";
inline constexpr const char* kWrongVersionFile = "Wrong version file received.";

// The server of a base address: HTTPS unless the address names http:// itself; anything
// else, or an empty address, is refused with a reason.
struct UpdateServer {
    bool ok = false;
    QUrl base;
    std::string host;
    std::string error;
};
UpdateServer ParseUpdateServer(const std::string& setting);
QUrl UpdateUrl(const UpdateServer& server, const std::string& path);

// Whether a name from the server may be saved: a plain file name (no folder parts, no
// leading dot, no control characters) with the extension of an archive.
bool AcceptableUpdateFileName(const std::string& name);

// The verdict on a version file and the report that shows it.
struct VersionCheck {
    bool numeric = false;  // line 2 is a number
    bool newer = false;
    float version = 0;  // rounded to single precision, as compared
    std::string updateFile;
    bool fileAcceptable = false;
    std::vector<std::string> report;
};
VersionCheck EvaluateVersionFile(const std::string& text);

// The report lines around the two requests.
std::vector<std::string> ConnectingReport(const std::string& host);
std::vector<std::string> DownloadingReport(const std::string& host, const std::string& file);
std::vector<std::string> DownloadedReport(const std::string& file, const std::string& folder);

// Saves a received update file as `folder`/`name`: refused when fewer than 101 bytes came
// (kWrongVersionFile) or the name is not acceptable; asks before replacing a file (No keeps
// it). Written through a temporary file. The saved path, or empty with `error` set (empty
// error: the user kept the old file).
std::string SaveUpdateFile(Problem& P, const QByteArray& data, const std::string& name, const std::string& folder,
                           std::string& error);

// One GET request at a time; `done` gets the body, or an error code and text.
class UpdateClient : public QObject {
public:
    explicit UpdateClient(QObject* parent = nullptr);
    ~UpdateClient() override;
    using Done = std::function<void(bool ok, const QByteArray& body, int code, const QString& error)>;
    void get(const QUrl& url, Done done);
    bool busy() const { return busy_; }

private:
    QNetworkAccessManager* manager_;
    bool busy_ = false;
};

}  // namespace nodra
