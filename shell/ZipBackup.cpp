#include "shell/ZipBackup.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/OpenFile.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/DatFileFormat.h"
#include "shell/FileCommands.h"
#include "shell/Folders.h"

namespace nodra {

namespace fs = std::filesystem;
using datfile::IsNone;

namespace {

std::string Folder(const std::string& file) {
    std::error_code ec;
    const fs::path abs = fs::absolute(fs::path(file), ec);
    return (ec ? fs::path(file) : abs).parent_path().string();
}

// A file the problem names: relative names lie in `folder`; found in any letter case.
std::string Resolve(const std::string& name, const std::string& folder) {
    if (IsNone(name)) return std::string();
    const fs::path p(name);
    if (p.is_absolute()) return FindFileNoCase(p.parent_path().string(), p.filename().string());
    const fs::path full = fs::path(folder) / p;
    return FindFileNoCase(full.parent_path().string(), full.filename().string());
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string Two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The entry's date in the archive: the file's own modification time.
zip_fileinfo EntryInfo(const std::string& path) {
    zip_fileinfo info{};
    info.external_fa = 0100644u << 16;  // a regular file, readable by all, writable by its owner
    QDateTime when = QFileInfo(QString::fromStdString(path)).lastModified();
    if (!when.isValid()) when = QDateTime::currentDateTime();
    const QDate d = when.date();
    const QTime tm = when.time();
    info.tmz_date.tm_year = static_cast<uInt>(d.year());
    info.tmz_date.tm_mon = static_cast<uInt>(d.month() - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(d.day());
    info.tmz_date.tm_hour = static_cast<uInt>(tm.hour());
    info.tmz_date.tm_min = static_cast<uInt>(tm.minute());
    info.tmz_date.tm_sec = static_cast<uInt>(tm.second());
    return info;
}

// ": " and the system's reason, when the failed call left one.
std::string Because(int err) { return err ? ": " + std::generic_category().message(err) : std::string(); }

bool AddEntry(zipFile zip, const std::string& entry, const std::string& path, std::string& error) {
    // A read would wait on a pipe and never end on a device: refused with the reason.
    FileToRead in;
    if (!in.open(path, error)) return false;
    const zip_fileinfo info = EntryInfo(path);
    // Names are stored as UTF-8 and say so (general-purpose flag bit 11). Without the flag, or
    // in an entry marked as made on MS-DOS, unpacking tools read the name in the old DOS code
    // page and "wärme.DAT" comes back garbled; so the entries are marked as made on Unix
    // (version 6.3 of the format, the one that defines the flag), with the file mode to match.
    constexpr uLong kUtf8NameFlag = 1u << 11;
    constexpr uLong kMadeByUnix = (3u << 8) | 63u;
    if (zipOpenNewFileInZip4_64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                0, kMadeByUnix, kUtf8NameFlag, 1) != ZIP_OK) {
        error = "Could not add " + entry + " to the zip-file";
        return false;
    }
    char buffer[65536];
    bool ok = true;
    std::string readError;
    int writeErrno = 0;  // why the archive refused the bytes (a full disk, a file-size limit)
    for (long long n; ok && (n = in.read(buffer, sizeof buffer, readError)) != 0;) {
        if (n < 0) {
            ok = false;
            break;
        }
        errno = 0;
        if (zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(n)) != ZIP_OK) {
            ok = false;
            writeErrno = errno;
        }
    }
    errno = 0;
    if (zipCloseFileInZip(zip) != ZIP_OK && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (!ok) error = readError.empty() ? "Could not write " + entry + " to the zip-file" + Because(writeErrno) : readError;
    return ok;
}

// Hands the zip writer the temporary file opened beforehand (OpenOwnFileToWrite) instead of
// letting it open the name itself, which would follow a link put there.
struct OwnFileOpener {
    int fd = -1;
    static voidpf ZCALLBACK Open(voidpf opaque, const void* /*name*/, int /*mode*/) {
        auto* self = static_cast<OwnFileOpener*>(opaque);
        if (self->fd < 0) return nullptr;
        std::FILE* f = ::fdopen(self->fd, "wb");
        if (f) self->fd = -1;  // the stream owns it now
        return f;
    }
};

}  // namespace

ZipBackupHooks& zipBackupHooks() {
    static ZipBackupHooks hooks;
    return hooks;
}

std::vector<std::string> BackupFiles(const Problem& P, const std::string& dataDir) {
    const std::string folder = Folder(P.CurrentFileName);
    std::vector<std::string> files;
    const auto add = [&files](const std::string& path) {
        if (!Exists(path)) return false;
        files.push_back(fs::absolute(path).lexically_normal().string());
        return true;
    };
    add(fs::absolute(P.CurrentFileName).string());
    add(Resolve(P.QdpFileName, folder));
    const ZipBackupHooks& hooks = zipBackupHooks();
    const std::string picture = hooks.picture ? hooks.picture() : P.PicFileName;
    if (add(Resolve(picture, folder)) && hooks.bitmapMaterialList) add(Resolve(hooks.bitmapMaterialList(), folder));
    for (int k = 1; k <= kNumTimeFuncs; ++k) add(Resolve(P.TimeFuncs[static_cast<std::size_t>(k)].stepfile, folder));
    // A material file named without folder may also be the program's own in the data folder.
    std::string material = Resolve(P.MtlFileName, folder);
    if (!Exists(material) && !IsNone(P.MtlFileName)) material = Resolve(P.MtlFileName, dataDir);
    add(material);
    if (hooks.materialDatabase) {
        const std::string db = hooks.materialDatabase();
        if (!db.empty()) add(Resolve(db, dataDir));
    }
    if (P.Opt.CBTempDep) add(FindFileNoCase(dataDir, "TDep_List.txt"));
    if (P.Opt.CBSnow1) add(FindFileNoCase(dataDir, "Snow.txt"));
    // One file named twice (a drawing that is also the picture's list, say) is packed once.
    std::vector<std::string> unique;
    for (const std::string& f : files)
        if (std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(f);
    return unique;
}

std::string BackupArchiveName(const std::string& dataFile, const QDateTime& now, const std::string& folder) {
    std::string name = fs::path(dataFile).filename().string();
    name = UpperCase(name.substr(0, name.find('.')));
    const QDate d = now.date();
    const QTime t = now.time();
    const std::string day = name + "_" + std::to_string(d.year()) + "-" + Two(d.month()) + "-" + Two(d.day());
    const auto taken = [&folder](const std::string& n) {
        // Whatever stands there counts, a link to nothing as well.
        std::error_code ec;
        return fs::exists(fs::symlink_status(fs::path(folder) / n, ec));
    };
    std::string candidate = day + ".zip";
    if (!taken(candidate)) return candidate;
    const std::string minute = day + "-" + std::to_string(t.hour()) + "h-" + std::to_string(t.minute()) + "m";
    candidate = minute + ".zip";
    if (!taken(candidate)) return candidate;
    const std::string second = minute + "-" + std::to_string(t.second()) + "s";
    candidate = second + ".zip";
    for (int k = 2; taken(candidate); ++k) candidate = second + "-" + std::to_string(k) + ".zip";
    return candidate;
}

std::string ZipEntryName(const std::string& fileName) {
    // Unpacking tools on Windows take "/" and "\" alike as separators, and a file here may be
    // called "..\..\x.fun": only the last real component of the name stays, so that nothing
    // unpacks outside the folder unpacked into.
    std::string last;
    std::size_t start = 0;
    while (start <= fileName.size()) {
        std::size_t end = fileName.find_first_of("/\\", start);
        if (end == std::string::npos) end = fileName.size();
        const std::string part = fileName.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") last = part;
        start = end + 1;
    }
    // "C:x.fun" is x.fun on drive C; any other colon names a stream of the file on Windows.
    if (last.size() >= 2 && std::isalpha(static_cast<unsigned char>(last[0])) && last[1] == ':') last.erase(0, 2);
    std::replace(last.begin(), last.end(), ':', '_');
    if (last.empty() || last == "." || last == "..") last = "file";
    return last;
}

std::vector<std::string> BackupEntryNames(const std::vector<std::string>& files) {
    std::set<std::string> used{UpperCase(kZipListFile)};
    std::vector<std::string> names;
    for (const std::string& f : files) {
        std::string name = ZipEntryName(fs::path(f).filename().string());
        const fs::path p(name);
        const std::string stem = p.stem().string(), ext = p.extension().string();
        for (int k = 2; used.count(UpperCase(name)); ++k) name = stem + "_" + std::to_string(k) + ext;
        used.insert(UpperCase(name));
        names.push_back(name);
    }
    return names;
}

BackupResult WriteBackup(const std::vector<std::string>& files, const std::string& archiveName,
                         const std::string& folder) {
    BackupResult result;
    result.archive = archiveName;
    const std::vector<std::string> entries = BackupEntryNames(files);
    const std::string dashes(25, '-');

    // Every name here is the program's own: none is written through a link (a folder unpacked
    // from an archive may carry one by any of these names), and all are looked at before the
    // first of them is written.
    const std::string listPath = (fs::path(folder) / kZipListFile).string();
    const std::string target = (fs::path(folder) / archiveName).string();
    const std::string temporary = target + ".part";
    for (const std::string& name : {listPath, target}) {
        if (std::string why = NotAFileToReplace(name, NameOrigin::Own); !why.empty()) {
            result.error = std::move(why);
            return result;
        }
    }
    // The archive is packed in place in its temporary file, which is opened here, as itself
    // only, and handed to the zip writer.
    OwnFileOpener opener;
    opener.fd = OpenOwnFileToWrite(temporary, result.error);
    if (opener.fd < 0) return result;
    const auto dropTemporary = [&] {
        if (opener.fd >= 0) ::close(opener.fd);
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };

    // The list: an empty first line, then the full path of every packed file, in archive
    // order, so that whoever unpacks it knows where each came from.
    std::vector<std::string> list{""};
    list.insert(list.end(), files.begin(), files.end());
    std::string error;
    if (!WriteTextLinesAtomic(listPath, list, error, NameOrigin::Own)) {
        dropTemporary();
        result.error = error;
        return result;
    }

    zlib_filefunc64_def io{};
    fill_fopen64_filefunc(&io);
    io.zopen64_file = &OwnFileOpener::Open;
    io.opaque = &opener;
    zipFile zip = zipOpen2_64(temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip) {
        dropTemporary();
        result.error = "Could not create " + target;
        return result;
    }
    result.report.push_back(dashes);
    bool ok = true;
    for (std::size_t k = 0; ok && k < files.size(); ++k) {
        ok = AddEntry(zip, entries[k], files[k], result.error);
        if (ok) result.report.push_back("-" + entries[k]);
    }
    if (ok) ok = AddEntry(zip, kZipListFile, listPath, result.error);
    errno = 0;
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        ok = false;
        result.error = "Could not complete " + target + Because(errno);
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temporary, target, ec);
        if (ec) {
            ok = false;
            result.error = "Could not write " + target + ": " + ec.message();
        }
    }
    if (!ok) {
        fs::remove(temporary, ec);
        result.report.clear();
        return result;
    }
    result.report.push_back("-" + std::string(kZipListFile) + " (list of above files)");
    result.report.push_back(dashes);
    result.ok = true;
    return result;
}

std::vector<std::string> FilesOutside(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    std::vector<fs::path> roots;
    for (const std::string& f : folders) {
        if (f.empty()) continue;
        std::error_code ec;
        const fs::path root = fs::weakly_canonical(fs::absolute(f), ec);
        if (!ec) roots.push_back(root);
    }
    std::vector<std::string> outside;
    for (const std::string& file : files) {
        std::error_code ec;
        // Links and ".." are followed: what counts is where the file really lies.
        const fs::path real = fs::weakly_canonical(fs::absolute(file), ec);
        const bool inside = !ec && std::any_of(roots.begin(), roots.end(), [&real](const fs::path& root) {
            const fs::path rel = real.lexically_relative(root);
            return !rel.empty() && *rel.begin() != "..";
        });
        if (!inside) outside.push_back(file);
    }
    return outside;
}

std::string SaveToZipFile(Problem& P, const std::string& dataDir, const std::function<bool()>& closeQuery,
                          const QDateTime& now) {
    if (P.CurrentFileName.empty() || P.CurrentFileName == "UNTITLED.DAT") {
        InfoBox(P, LangMenuText(898));
        return std::string();
    }
    // What is packed is what is on disk: the close question offers to save the problem, to
    // rewrite the temperature field and to save the recorder and the bitmap editor's picture;
    // an answer that would keep the program open stops the backup.
    if (closeQuery && !closeQuery()) return std::string();
    const std::string folder = Folder(P.CurrentFileName);
    std::vector<std::string> files = BackupFiles(P, dataDir);
    // A data file may name any file on the machine; one that lies beyond the problem's
    // folders goes into an archive meant for sending away only when the person says so.
    const std::vector<std::string> outside = FilesOutside(files, {folder, dataDir});
    if (!outside.empty()) {
        std::string text = "These files named by " + UpperFileName(P.CurrentFileName) +
                           " lie outside its folder and the data folder:";
        for (const std::string& f : outside) text += "\n" + f;
        text += "\n\nPack them into the zip-file too?";
        if (Ask(P, text, Buttons::YesNo, Answer::No) != Answer::Yes)
            std::erase_if(files, [&outside](const std::string& f) {
                return std::find(outside.begin(), outside.end(), f) != outside.end();
            });
    }
    const std::string archive = BackupArchiveName(P.CurrentFileName, now, folder);
    const BackupResult r = WriteBackup(files, archive, folder);
    if (!r.ok) {
        InfoBox(P, r.error);
        return std::string();
    }
    std::string text = LangMenuText(896);
    for (const std::string& line : r.report) text += "\n" + line;
    text += "\n\n=>" + r.archive + "\n(" + WithSlash(folder) + ")";
    InfoBox(P, text);
    return (fs::path(folder) / r.archive).string();
}

}  // namespace nodra
