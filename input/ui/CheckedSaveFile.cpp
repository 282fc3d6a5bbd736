#include "input/ui/CheckedSaveFile.h"

#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/TextFile.h"

namespace nodra {

namespace {

// Qt keeps no error of its own for a write the disk took only part of, and the text of a
// failed flush is often empty: the system's reason is still at hand right after the call.
QString Reason(const QSaveFile& file, int err) {
    if (err != 0) return QString::fromLocal8Bit(std::strerror(err));
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty()) return file.errorString();
    return QStringLiteral("only part of the file could be written");
}

}  // namespace

bool CheckedSaveFile::open(OpenMode mode) {
    const std::string why = NotAFileToReplace(QFile::encodeName(fileName()).toStdString());
    if (!why.empty()) {
        why_ = QString::fromStdString(why);
        return false;
    }
    if (QSaveFile::open(mode)) return true;
    // A folder that is not there: Qt's "No such file or directory" would seem to speak of
    // the file.
    const std::string folder = FolderFault(QFile::encodeName(fileName()).toStdString());
    if (!folder.empty()) why_ = QString::fromStdString(folder);
    return false;
}

qint64 CheckedSaveFile::writeData(const char* data, qint64 len) {
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, len);
    if (written != len && !shortWrite_) {
        shortWrite_ = true;
        why_ = Reason(*this, errno);
    }
    return written;
}

bool CheckedSaveFile::commitWhole() {
    if (!isOpen()) {
        why_ = QStringLiteral("the file is not open");
        return false;
    }
    bool ok = !shortWrite_;
    if (ok) {
        errno = 0;
        if (!flush()) {
            ok = false;
            why_ = Reason(*this, errno);
        }
    }
    // On the disk before the rename, so that neither a full disk found late nor a crash
    // leaves a cut file under the target's name.
    if (ok && handle() >= 0) {
        errno = 0;
        if (::fsync(handle()) != 0 && errno != EINVAL) {
            ok = false;
            why_ = Reason(*this, errno);
        }
    }
    // Looked at again: a long save leaves time for a pipe or a folder to take the name, which
    // the rename would put the file in place of.
    if (ok) {
        if (const std::string why = NotAFileToReplace(QFile::encodeName(fileName()).toStdString()); !why.empty()) {
            ok = false;
            why_ = QString::fromStdString(why);
        }
    }
    if (!ok) {
        cancelWriting();
        commit();  // removes the temporary file; the target stays as it was
        return false;
    }
    // A writer that gave up (cancelWriting) leaves its reason here; commit() clears it.
    const QString pending = error() != QFileDevice::NoError ? errorString() : QString();
    if (!commit()) {
        why_ = !pending.isEmpty() ? pending : errorString();
        return false;
    }
    why_.clear();
    return true;
}

QString CheckedSaveFile::whyNot() const {
    if (!why_.isEmpty()) return why_;
    return error() != QFileDevice::NoError ? errorString() : QStringLiteral("the file was not written");
}

}  // namespace nodra
