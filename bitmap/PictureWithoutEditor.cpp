/*
 * Lets a run without windows open a data file's picture and map it to materials. ReadPicture reads
 * the bytes through the checked reader and decodes them by content. OpenPictureWithoutEditor
 * stores the 24-bit picture and the .bml rows in the one process-wide held picture. The installed
 * hooks then answer the data file's picture line and the conversion's questions (row count, scan,
 * cells, trim) from that held picture and the shared material grid.
 */
#include "bitmap/PictureWithoutEditor.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <filesystem>

#include "bitmap/BmlFile.h"
#include "bitmap/ImageDocument.h"
#include "core/FileLimits.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/DatFile.h"
#include "preproc/Conversion.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// The picture in the file: its bytes through the checked reader, then whatever format they hold.
QImage ReadPicture(const std::string& path, std::string& why) {
    std::string bytes;
    if (!ReadFileBytes(path, kPictureFileKind, bytes, why)) return {};
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Orientation metadata is not applied, so the pixels stay as stored in the file.
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    // The reason for failure comes from the image reader when the bytes did not decode.
    if (image.isNull()) why = reader.errorString().toStdString();
    return image;
}

PictureWithoutEditor& HeldPicture() {
    // A function-local static: one held picture for the whole run, created on first use.
    static PictureWithoutEditor held;
    return held;
}

}  // namespace

bool OpenPictureWithoutEditor(Problem& P, const MaterialList& list, const std::string& path,
                              PictureWithoutEditor& held) {
    std::string why;
    const QImage image = ReadPicture(path, why);
    if (image.isNull()) {
        InfoBox(P, LangMenuText(401) + "! " + std::filesystem::path(path).filename().string() + ": " + why);
        return false;
    }
    // The held picture is replaced only after a successful read, and its rows are cleared before
    // any .bml is read.
    held.picture = To24Bit(image);
    held.rows.clear();
    BitmapMaterialGrid& grid = TheBitmapMaterialGrid();
    // The grid is sized to the picture only when the size is allowed. Otherwise the size message
    // is shown.
    if (BitmapSizeOk(held.picture.width(), held.picture.height()))
        grid.ClearMaterialGrid(held.picture.width(), held.picture.height());
    else
        InfoBox(P, BitmapSizeMessage(held.picture.width(), held.picture.height()));
    const std::string bml = BmlNameFor(path);
    // Having no .bml beside the picture still counts as success.
    if (!std::filesystem::exists(bml)) return true;
    const BmlReadResult r = ReadBmlFile(bml, list);
    held.rows = r.rows;
    ReportBmlRead(P, r);
    return true;
}

void InstallPictureHooksWithoutEditor(Problem& P) {
    datFileHooks().openPicture = [](Problem& problem, const std::string& path) {
        // The problem the hook is called with receives the messages, and the materials are taken
        // from the global material list.
        return OpenPictureWithoutEditor(problem, TheMaterials().DataList, path, HeldPicture());
    };
    BitmapHooks& bh = bitmapHooks();
    bh.listRows = [] { return static_cast<int>(HeldPicture().rows.size()); };
    // P is captured by reference, so the Problem must outlive these hooks. A failed scan shows its
    // message and gives false.
    bh.scanPic = [&P] {
        const PictureWithoutEditor& held = HeldPicture();
        const ScanPicResult r = ScanPic(held.picture, held.rows, TheMaterials().DataList, TheBitmapMaterialGrid());
        if (r.status != ScanPicStatus::Ok) InfoBox(P, r.message);
        return r.status == ScanPicStatus::Ok;
    };
    bh.cells = [] {
        const QImage& picture = HeldPicture().picture;
        return ConversionCells(TheBitmapMaterialGrid(), picture.width(), picture.height());
    };
    // The trim setting is read from the problem's option each time the hook is asked.
    bh.trimDown = [&P] { return P.Opt.CBTrimBmp; };
}

}  // namespace nodra
