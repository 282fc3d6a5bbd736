#pragma once
// The picture a data file names, mapped to materials by a job that runs without windows: the
// picture and the material list beside it (the .bml) are read as the bitmap editor reads them
// when the data file opens, and the pre-processor's Update gets the grid of material indices
// the editor would hand it, so a drawing with a BITMAP rectangle meshes the same with or
// without a display.

#include <QImage>
#include <string>
#include <vector>

#include "bitmap/BitmapMaterials.h"

namespace nodra {

struct Problem;
class MaterialList;

struct PictureWithoutEditor {
    QImage picture;                         // 24-bit, as the editor holds it; null when none
    std::vector<BitmapMaterialRow> rows;    // the bitmap material list
};

// Reads `path` and the .bml beside it into `held` (a picture that cannot be read leaves the
// one before, says why and gives false). A picture beyond 2000 × 2000 pixels is held and said,
// as the editor does; its list and grid stay empty.
bool OpenPictureWithoutEditor(Problem& P, const MaterialList& list, const std::string& path,
                              PictureWithoutEditor& held);

// The data file's picture line opens the picture into one held for the program's run, and the
// conversion reads it through the bitmap hooks; the Trim button is the problem's option.
// Installed by a job without windows; the bitmap editor installs its own hooks.
void InstallPictureHooksWithoutEditor(Problem& P);

}  // namespace nodra
