#pragma once
// The formats the bitmap editor saves a picture in, by the extension of the file's name. Only
// lossless ones: a colour stands for a material, and JPEG would blend the colours at every
// edge into colours no material has.

#include <QByteArray>
#include <QString>

namespace nodra {

// "BMP" for a name ending in .bmp, "PNG" for .png (in any case); empty for any other name,
// which a picture is not written under.
QByteArray PictureSaveFormat(const QString& fileName);
// The name with ".bmp" in place of its own extension (added when it has none).
QString WithBmpExtension(const QString& fileName);

}  // namespace nodra
