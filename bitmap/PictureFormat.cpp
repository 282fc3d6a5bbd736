/*
 * Picks the writer format from the file's last extension, and turns any name into a .bmp name.
 */
#include "bitmap/PictureFormat.h"

#include <QFileInfo>

namespace nodra {

QByteArray PictureSaveFormat(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("BMP")) return QByteArrayLiteral("BMP");
    if (ext == QLatin1String("PNG")) return QByteArrayLiteral("PNG");
    return {};
}

QString WithBmpExtension(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Only the last extension goes: "wall.v2.jpg" becomes "wall.v2.bmp".
    QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    // For "photo." the suffix is empty, so the trailing dot is chopped and the result is
    // "photo.bmp". "report" becomes "report.bmp".
    if (base.endsWith(QLatin1Char('.'))) base.chop(1);
    return base + QStringLiteral(".bmp");
}

}  // namespace nodra
