#pragma once
// The colour-to-material mapping of the bitmap editor: the bitmap material list (which colour
// of the picture stands for which material), the rules that add rows to it, the scan of a
// picture's colours, and ScanPic, which turns the picture into the material index of every
// pixel for the pre-processor.
//
// Rows keep the material's name; its index in the material list is looked up by name
// whenever it is used, so a list that changed since the row was made cannot send a pixel to
// the wrong material.

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "preproc/MaterialList.h"

namespace nodra {

struct BitmapCells;

// Pictures are mapped and cleaned up to this size.
inline constexpr int kMaxBitmapSide = 2000;
// The reserved colour of the scale marking (R 235, G 13, B 213): never mapped.
inline constexpr int32_t kMyScaleColor = 13962731;
// Rows the mapping takes.
inline constexpr int kMaxBitmapRows = 1000;

struct BitmapMaterialRow {
    bool use = true;     // the check box: the row takes part in the mapping
    int32_t color = 0;   // R + 256·G + 65536·B
    std::string name;    // the material's name
    int index = -1;      // the material's index when the row was made (shown only)
};

// "R G B" of a colour ("%d %d %d").
std::string RgbText(int32_t color);
// Names that are never mapped: containing "MOD:", "INITIAL TEMPERATURE AREA",
// "HEAT SOURCE (TRESK)" or "EMPTY BOX (TRESK)", or equal to "BITMAP" (letter case ignored).
bool IsReservedBitmapName(const std::string& name);

// True when the picture is at most 2000 × 2000 pixels.
bool BitmapSizeOk(int width, int height);
// "Max size for bitmap is 2000x2000! This image is WxH."
std::string BitmapSizeMessage(int width, int height);

class BitmapMaterialList {
public:
    std::vector<BitmapMaterialRow> rows;

    // Enters material `index` of `list` (the pen's material) unless a row has its name
    // already (exact comparison) or the name is reserved; true when a row was added. An index
    // outside the list adds nothing.
    bool AddMaterial(const MaterialList& list, int index);
    bool HasName(const std::string& name) const;
    // The first checked row of a colour, or −1.
    int FirstUsedRowOfColor(int32_t color) const;
};

// The material list index of a row's material now (by name), −1 when the list lacks it.
int CurrentIndex(const MaterialList& list, const BitmapMaterialRow& row);

struct ScanResult {
    std::vector<BitmapMaterialRow> rows;
    int colorsInImage = 0;       // distinct non-white colours (up to 100 000 counted)
    int colorsMatching = 0;      // colours that got a row for their first material
    std::vector<std::string> memo;  // the three result lines
};

// "Scan": lists, for every distinct non-white colour of the picture, the materials of that
// colour (reserved names left out, no name twice): the first in material-list order checked,
// further ones unchecked, unless the first 100 rows of `previous` knew the same name and
// colour, whose check state is kept.
ScanResult ScanColors(const QImage& picture, const MaterialList& list, const std::vector<BitmapMaterialRow>& previous);

// The material index of every pixel: 2002 × 2002 entries, x outer, −1 for none, with the box
// of the pixels mapped to a material.
struct BitmapMaterialGrid {
    static constexpr int kSide = 2002;
    std::vector<int32_t> cells = std::vector<int32_t>(static_cast<size_t>(kSide) * kSide, -1);
    int32_t BitmapMinX = 1000000, BitmapMinY = 1000000, BitmapMaxX = -1000000, BitmapMaxY = -1000000;

    int32_t at(int x, int y) const { return cells[static_cast<size_t>(x) * kSide + static_cast<size_t>(y)]; }
    int32_t& at(int x, int y) { return cells[static_cast<size_t>(x) * kSide + static_cast<size_t>(y)]; }
    // −1 over x = 0..width, y = 0..height (one column and row beyond the picture).
    void ClearMaterialGrid(int width, int height);
};

// The grid the pre-processor's conversion reads.
BitmapMaterialGrid& TheBitmapMaterialGrid();
// The grid as the conversion reads it, for a picture of width × height pixels.
BitmapCells ConversionCells(const BitmapMaterialGrid& grid, int width, int height);

enum class ScanPicStatus { Ok, TooLarge, TooManyRows, NoMatch };
struct ScanPicResult {
    ScanPicStatus status = ScanPicStatus::Ok;
    std::string message;  // for the user when not Ok
};

// Maps every pixel to the first checked row of its colour (white and the scale colour never
// map); a row's material is looked up by name. Ok when at least one pixel matched a row.
ScanPicResult ScanPic(const QImage& picture, const std::vector<BitmapMaterialRow>& rows, const MaterialList& list,
                      BitmapMaterialGrid& grid);

}  // namespace nodra

namespace nodra {

// The material text of the status bar: "[NAME]  Lx=.. Ly=.. C=.." for a frame cavity, else
// "[NAME] (can also be drawn using white color)".
std::string MaterialStatusText(const TRec& rec);
// The status text of the pixel under the mouse (x, y) with the distances from the press
// point, in metres when the scale is known (pixels per metre > 0).
std::string PixelStatusText(int x, int y, int dx, int dy, double pixPerMetre, int32_t color,
                            const std::string& materialText);
// The picture file a data file names: the path itself when it exists, else its file name
// (after the last "/" or "\") in the data file's folder; "" when neither exists.
std::string ResolvePicturePath(const std::string& named, const std::string& dataFolder);

}  // namespace nodra
