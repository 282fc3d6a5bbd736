/*
 * Reads files through a descriptor from the core's OpenFileToRead, handed to QFile, so Qt never
 * opens the name itself. open() records a reason on each failure and clears it on success.
 * ReadPictureFile passes on either that reason or the image reader's error through `why`.
 */
#include "input/ui/CheckedReadFile.h"

#include <unistd.h>

#include <QFileInfo>
#include <QImageReader>
#include <string>

#include "core/OpenFile.h"

namespace nodra {

bool CheckedReadFile::open(OpenMode mode) {
    // Any mode that could write is refused before the file is touched, and the reason names the
    // file.
    if (mode & (QIODevice::WriteOnly | QIODevice::Append | QIODevice::Truncate)) {
        why_ = fileName() + QStringLiteral(" is opened to read only.");
        return false;
    }
    std::string error;
    const int fd = OpenFileToRead(QFile::encodeName(fileName()).toStdString(), error);
    if (fd < 0) {
        why_ = QString::fromStdString(error);
        return false;
    }
    // The file closes the descriptor when it closes.
    if (!QFile::open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // The descriptor was closed by hand just above because QFile did not take it;
        // errorString() holds Qt's reason.
        why_ = fileName() + QStringLiteral(" cannot be opened: ") + errorString() + QStringLiteral(".");
        return false;
    }
    // Cleared so a later successful open does not keep an earlier failure's reason.
    why_.clear();
    return true;
}

QImage ReadPictureFile(const QString& fileName, QString& why, bool autoTransform) {
    CheckedReadFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.whyNot();
        return QImage();
    }
    QImageReader reader(&file);
    reader.setAutoTransform(autoTransform);
    QImage image = reader.read();
    // A null image means the reader failed. The message names only the file's base name, not its
    // whole path.
    if (image.isNull())
        why = QFileInfo(fileName).fileName() + QStringLiteral(" could not be read as a picture: ") + reader.errorString() +
              QStringLiteral(".");
    else
        why.clear();
    return image;
}

}  // namespace nodra
