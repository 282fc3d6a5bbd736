#include "results/ui/PdfFile.h"

#include <QPdfWriter>

#include "input/ui/CheckedSaveFile.h"

namespace nodra {

bool WritePdfFile(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString& error) {
    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.whyNot();
        return false;
    }
    bool painted = false;
    {
        // The writer puts the file's last part out when its painter ends; it leaves the
        // device open, so what happened to the writes can still be seen.
        QPdfWriter pdf(&file);
        painted = paint(pdf);
    }
    if (!painted) {
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": the pages were not painted");
        file.cancelWriting();
        return false;
    }
    if (!file.commitWhole()) {
        error = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.whyNot();
        return false;
    }
    return true;
}

}  // namespace nodra
