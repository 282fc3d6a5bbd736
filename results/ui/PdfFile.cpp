#include "results/ui/PdfFile.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace nodra {

namespace {

// The temporary file, keeping count of writes that did not take all their bytes. Qt's PDF
// writer writes through a data stream that stops writing after the first short write
// without an error on the file, so a full disk would otherwise pass unseen.
class CheckedSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    bool shortWrite() const { return shortWrite_; }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 written = QSaveFile::writeData(data, len);
        if (written != len) shortWrite_ = true;
        return written;
    }

private:
    bool shortWrite_ = false;
};

}  // namespace

bool WritePdfFile(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString& error) {
    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    bool painted = false;
    {
        // The writer puts the file's last part out when its painter ends; it leaves the
        // device open, so what happened to the writes can still be seen.
        QPdfWriter pdf(&file);
        painted = paint(pdf);
    }
    if (!painted || file.shortWrite() || file.error() != QFileDevice::NoError) {
        QString why = QStringLiteral("the pages were not painted");
        if (painted)
            why = file.error() != QFileDevice::NoError ? file.errorString()
                                                       : QStringLiteral("the disk took only part of the file");
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + why;
        file.cancelWriting();
        return false;
    }
    // Renamed over the target only when every buffered byte reached the disk as well.
    if (!file.commit()) {
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace nodra
