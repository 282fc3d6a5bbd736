#pragma once
// The one way the windows save a file through Qt: a QSaveFile that the new file replaces the
// older one through only when every byte reached the disk.
//
// QSaveFile alone does not see every failed write. Its commit() renames the temporary file
// over the target without checking the flush of the last bytes still in its write buffer
// (up to 16 KiB), and a write that the disk takes only part of (a full disk, a file-size
// limit) returns a short count without an error, which the image and PDF writers do not
// look at either. Either way a cut file would be reported as saved and replace the older
// one. This class counts every write that did not take all its bytes, and commitWhole()
// writes out the buffer, checks it and syncs the file before it lets the rename happen.

#include <QSaveFile>
#include <QString>

namespace nodra {

class CheckedSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

    // Refuses a target that is there and is no regular file (a pipe, a device, a folder, a
    // link to one), which QSaveFile would replace by the new file; whyNot() then gives the
    // model's refusal (core/TextFile.h), and the name stays what it is.
    bool open(OpenMode mode) override;

    // Writes out what is still buffered, syncs it to the disk and renames the file over the
    // target, only when every byte given to the file got there. Otherwise the temporary file
    // is removed, the target stays as it was, and whyNot() says what went wrong. Takes the
    // place of commit(), which a saver never calls.
    bool commitWhole();
    // Why the last commitWhole() (or a write) failed, as a person reads it.
    QString whyNot() const;

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    bool shortWrite_ = false;
    QString why_;
};

}  // namespace nodra
