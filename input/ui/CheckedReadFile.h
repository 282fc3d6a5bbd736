#pragma once
// The one way the windows read a file through Qt (an image reader, a text, a drawing): a QFile
// that is handed the file the core opened (core/OpenFile.h) instead of opening the name
// itself. Qt opens any name it is given, and waits: a named pipe under the name would hold the
// window for ever, and a device would be read without end.

#include <QFile>
#include <QImage>
#include <QString>

namespace nodra {

class CheckedReadFile : public QFile {
public:
    using QFile::QFile;

    // Opens the file to read only when it is a regular file (or a link to one); otherwise, and
    // when the system refuses it, false with whyNot() saying why in the model's words ("NAME is
    // not a regular file (a named pipe).", "NAME cannot be opened: Permission denied.").
    // Reading is all it opens for.
    bool open(OpenMode mode) override;
    QString whyNot() const { return why_; }

private:
    QString why_;
};

// The picture in `fileName`, read through a CheckedReadFile; a null image with `why` set when
// the file is refused or gives no picture ("NAME could not be read as a picture: REASON.").
// `autoTransform` turns the picture as its EXIF orientation says.
QImage ReadPictureFile(const QString& fileName, QString& why, bool autoTransform = false);

}  // namespace nodra
