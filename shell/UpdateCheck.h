#pragma once
// The update check: asks the update server which version of the program is current, reports
// it with the release notes the server sends, and downloads the named update file on
// request. The server's base address is a setting; without one nothing is asked.
//
// What arrives from the server is not trusted: every request is bounded in size and time and
// can be cancelled; the update file's name must be a plain, printable file name of a known
// archive kind; the file is written beside its target as it arrives and put in place only
// when whole and after the user agrees to replace a file of that name; it is never run or
// unpacked.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>
#include <functional>
#include <string>
#include <vector>

class QIODevice;
class QTcpSocket;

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

// Why a name from the server (UTF-8) may not be saved, or empty when it may: a plain file
// name (no folder parts, no leading dot) of printable characters only (no control characters,
// no soft hyphen, no-break or other unusual space, no invisible format character), with the
// extension of an archive.
std::string UpdateFileNameProblem(const std::string& name);
bool AcceptableUpdateFileName(const std::string& name);

// The verdict on a version file and the report that shows it.
struct VersionCheck {
    bool numeric = false;  // line 2 is a number that single precision holds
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
// A download that arrived whole and was not put in place: the person kept the file of its name.
std::vector<std::string> KeptReport(const std::string& file, const std::string& folder);

// Puts a whole received update file, written to `received` in the same folder, in place as
// `folder`/`name`: refused when fewer than 101 bytes came (kWrongVersionFile) or the name is
// not acceptable; asks before replacing a file (No keeps it). The received file is renamed
// over the target, never copied. The saved path, or empty with `error` set (empty error: the
// user kept the old file); whatever is not saved leaves `received` to its owner.
std::string SaveUpdateFile(Problem& P, const std::string& received, const std::string& name,
                           const std::string& folder, std::string& error);

// What a request may take. A version file holds a few lines of notes; an update file is an
// archive of the program.
struct UpdateLimits {
    qint64 versionBytes = 64 * 1024;
    qint64 downloadBytes = qint64(512) * 1024 * 1024;
    int silenceMs = 30000;                 // no byte for this long: the server does not answer
    int checkMs = 60000;                   // the whole version request
    int downloadMs = 30 * 60 * 1000;       // the whole download
};

// How a request ended.
struct UpdateReply {
    enum class Outcome { Ok, Failed, Canceled };
    Outcome outcome = Outcome::Failed;
    QByteArray body;   // a version request's answer
    qint64 bytes = 0;  // the bytes received (a download: the bytes written to its file)
    int code = 0;      // the network error code, 0 for a refusal of our own
    QString error;     // why it failed, in words
    QUrl url;          // the address last asked, after any redirect
};

// One GET request at a time, bounded in size and time and cancellable. A redirect is
// followed (never from HTTPS to plain HTTP) and reported, so the report can name the host
// that was actually asked.
//
// The request is made over a socket of this client's own, in the thread of the caller, and
// its answer is read here with every part bounded: the header lines (kMaxHeadBytes), the body
// (the request's limit) and the time. A request that ends for any reason, given up on or
// cancelled, closes its connection at once and keeps nothing of what came: no reader
// elsewhere goes on reading a server that never ends its header, and the next request starts
// on a connection of its own.
inline constexpr qint64 kMaxHeadBytes = 64 * 1024;
inline constexpr int kMaxRedirects = 10;

class UpdateClient : public QObject {
public:
    explicit UpdateClient(QObject* parent = nullptr);
    ~UpdateClient() override;
    using Done = std::function<void(const UpdateReply& reply)>;
    using Redirected = std::function<void(const QUrl& url)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    void setLimits(const UpdateLimits& limits) { limits_ = limits; }
    const UpdateLimits& limits() const { return limits_; }
    // A version file, into memory: refused at once when it says, or turns out, to be larger
    // than `versionBytes`.
    void get(const QUrl& url, Done done, Redirected redirected = {});
    // An update file, written to `sink` as it arrives (nothing is kept in memory), at most
    // `downloadBytes`; `progress` sees the bytes so far and the announced total (−1: unknown).
    void download(const QUrl& url, QIODevice* sink, Done done, Redirected redirected = {}, Progress progress = {});
    // Ends the request under way; its `done` hears Canceled.
    void cancel();
    bool busy() const { return busy_; }

private:
    void start(const QUrl& url, QIODevice* sink, qint64 maxBytes, int totalMs, Done done, Redirected redirected,
               Progress progress);
    // Connects to the server of `url` and asks it for `url`.
    void ask(const QUrl& url);
    void take();
    // The header lines of the answer, as far as they came; false when the request has ended.
    bool takeHead();
    // Bytes of the body as they came (decoded when chunked); false when the request has ended.
    bool takeBody(const char* data, qint64 n);
    bool keep(const char* data, qint64 n);
    void closedByServer();
    void socketFailed();
    // Ends the request: the connection is closed, what came of it is dropped, `done` hears how.
    void end(UpdateReply::Outcome outcome, const QString& error, int code = 0);
    void stop(const QString& why) { end(UpdateReply::Outcome::Failed, why); }
    void dropSocket();

    UpdateLimits limits_;
    QTcpSocket* socket_ = nullptr;  // a QSslSocket for HTTPS
    QUrl url_;                      // asked now
    int redirects_ = 0;
    bool busy_ = false;
    QIODevice* sink_ = nullptr;
    qint64 maxBytes_ = 0;
    int totalMs_ = 0;
    // The answer: its head until it is whole, then its status and how its body is framed.
    QByteArray head_;
    bool headDone_ = false;
    int status_ = 0;
    QString reason_;
    qint64 length_ = -1;  // announced, −1: not announced
    bool chunked_ = false;
    // A chunked body: the size line being read, the bytes left of the chunk, where it stands.
    enum class ChunkPart { Size, Data, DataEnd, Trailer, Done };
    ChunkPart chunkPart_ = ChunkPart::Size;
    QByteArray chunkLine_;
    qint64 chunkLeft_ = 0;
    QByteArray body_;
    qint64 received_ = 0;
    bool answered_ = false;  // the server has sent anything at all
    Done done_;
    Redirected redirected_;
    Progress progress_;
    QTimer silence_, total_;
};

}  // namespace nodra
