/*
 * Turns a picture into material cells for the conversion. ScanColors goes through the picture's
 * distinct non-white colours and proposes one row for each list material of that colour that has a
 * usable name, keeping check states from the previous rows. ScanPic then writes, for each pixel
 * whose colour a checked row carries, that row's current list index into the shared grid, and
 * tracks the box around the pixels with a valid index. ConversionCells passes that grid and box
 * on. Size limits and name checks (reserved names, duplicates) guard both scans; the remaining
 * functions build status-bar texts and find picture files.
 */
#include "bitmap/BitmapMaterials.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "bitmap/BitmapColor.h"
#include "bitmap/ImageDocument.h"
#include "core/LangMenuText.h"
#include "preproc/Conversion.h"

namespace nodra {

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The scan remembers the check states of this many rows of the old list.
constexpr size_t kRememberedRows = 100;
constexpr int kMaxColorTable = 100000;

}  // namespace

std::string RgbText(int32_t color) {
    return std::to_string(color & 0xFF) + " " + std::to_string((color >> 8) & 0xFF) + " " +
           std::to_string((color >> 16) & 0xFF);
}

// The match ignores case. The first four names match anywhere inside the name, while "BITMAP"
// matches only the whole name.
bool IsReservedBitmapName(const std::string& name) {
    const std::string u = Upper(name);
    return u.find("MOD:") != std::string::npos || u.find("INITIAL TEMPERATURE AREA") != std::string::npos ||
           u.find("HEAT SOURCE (TRESK)") != std::string::npos || u.find("EMPTY BOX (TRESK)") != std::string::npos ||
           u == "BITMAP";
}

bool BitmapSizeOk(int width, int height) { return width <= kMaxBitmapSide && height <= kMaxBitmapSide; }

std::string BitmapSizeMessage(int width, int height) {
    return LangMenuText(397) + " " + std::to_string(kMaxBitmapSide) + "x" + std::to_string(kMaxBitmapSide) + "! " +
           LangMenuText(398) + " " + std::to_string(width) + "x" + std::to_string(height) + ".";
}

bool BitmapMaterialList::HasName(const std::string& name) const {
    return std::any_of(rows.begin(), rows.end(), [&](const BitmapMaterialRow& r) { return r.name == name; });
}

// Rejects an index outside the list, a name already present and a reserved name. An accepted row
// starts checked and keeps the list index it had when added.
bool BitmapMaterialList::AddMaterial(const MaterialList& list, int index) {
    if (index < 0 || index >= list.count()) return false;
    const TRec& rec = list.at(index);
    if (HasName(rec.MatName) || IsReservedBitmapName(rec.MatName)) return false;
    rows.push_back({true, rec.MyColor, rec.MatName, index});
    return true;
}

int BitmapMaterialList::FirstUsedRowOfColor(int32_t color) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].use && rows[i].color == color) return static_cast<int>(i);
    return -1;
}

int CurrentIndex(const MaterialList& list, const BitmapMaterialRow& row) { return list.IndexOf(row.name); }

ScanResult ScanColors(const QImage& picture, const MaterialList& list, const std::vector<BitmapMaterialRow>& previous) {
    ScanResult out;
    const QImage img = To24Bit(picture);
    const size_t remembered = std::min(previous.size(), kRememberedRows);
    // Only the first kRememberedRows old rows are consulted, and names are compared on their first
    // kMatNameMax characters, so truncated names still match. The first old row with the same name
    // and colour decides the state.
    auto rememberedState = [&](const std::string& name, int32_t color, bool otherwise) {
        for (size_t i = 0; i < remembered; ++i)
            if (previous[i].name.substr(0, kMatNameMax) == name.substr(0, kMatNameMax) && previous[i].color == color)
                return previous[i].use;
        return otherwise;
    };
    auto hasName = [&](const std::string& name) {
        return std::any_of(out.rows.begin(), out.rows.end(), [&](const BitmapMaterialRow& r) { return r.name == name; });
    };
    std::unordered_set<int32_t> seen;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const int32_t c = ColorValueFromRgb(img.pixel(x, y));
            if (c == kColorWhite || seen.count(c)) continue;
            // A full table still examines the colour; it only stops counting new ones.
            if (static_cast<int>(seen.size()) < kMaxColorTable) seen.insert(c);
            bool first = true;
            for (int k = 0; k < list.count(); ++k) {
                const TRec& rec = list.at(k);
                if (rec.MyColor != c || IsReservedBitmapName(rec.MatName)) continue;
                if (!hasName(rec.MatName)) {
                    // colorsMatching counts a colour once, and only when its first matching
                    // material adds a row.
                    if (first) ++out.colorsMatching;
                    // With no remembered state, only the first material of a colour starts
                    // checked; later materials of the same colour start unchecked.
                    out.rows.push_back({rememberedState(rec.MatName, c, first), c, rec.MatName, k});
                }
                first = false;
            }
        }
    out.colorsInImage = static_cast<int>(seen.size());
    out.memo = {LangMenuText(411) + ": " + std::to_string(out.colorsInImage),
                LangMenuText(412) + ": " + std::to_string(out.colorsMatching),
                LangMenuText(413) + ": " + std::to_string(out.rows.size())};
    return out;
}

void BitmapMaterialGrid::ClearMaterialGrid(int width, int height) {
    // The bounds are inclusive and are clamped to kSide - 1, so a 10 × 5 picture clears columns
    // 0..10 and rows 0..5.
    const int w = std::clamp(width, 0, kSide - 1), h = std::clamp(height, 0, kSide - 1);
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y) at(x, y) = -1;
}

BitmapMaterialGrid& TheBitmapMaterialGrid() {
    static BitmapMaterialGrid grid;
    return grid;
}

BitmapCells ConversionCells(const BitmapMaterialGrid& grid, int width, int height) {
    return BitmapCells{grid.cells.data(), BitmapMaterialGrid::kSide, grid.BitmapMinX, grid.BitmapMinY,
                       grid.BitmapMaxX, grid.BitmapMaxY, width, height};
}

ScanPicResult ScanPic(const QImage& picture, const std::vector<BitmapMaterialRow>& rows, const MaterialList& list,
                      BitmapMaterialGrid& grid) {
    // A null picture counts as 0 × 0. It passes the size check and then ends as NoMatch.
    const int w = picture.isNull() ? 0 : picture.width(), h = picture.isNull() ? 0 : picture.height();
    if (!BitmapSizeOk(w, h)) return {ScanPicStatus::TooLarge, BitmapSizeMessage(w, h)};
    const int n = static_cast<int>(rows.size());
    if (n > kMaxBitmapRows)
        return {ScanPicStatus::TooManyRows, "Too many bitmap materials. Max is " + std::to_string(kMaxBitmapRows) +
                                                ". You have " + std::to_string(n) + "."};
    bool matched = false;
    if (n > 0) {
        grid.ClearMaterialGrid(w, h);
        // The box starts inverted so that the first valid pixel sets all four sides. If no pixel
        // has an index of 0 or more, it stays inverted (min > max).
        grid.BitmapMinX = grid.BitmapMinY = 1000000;
        grid.BitmapMaxX = grid.BitmapMaxY = -1000000;
        // The rows' colours and current indexes, looked up once.
        std::vector<int32_t> colors, indexes;
        for (const BitmapMaterialRow& r : rows) {
            if (!r.use) continue;
            colors.push_back(r.color);
            // The index comes from the row's name in the current list, not from the index stored
            // when the row was made.
            indexes.push_back(CurrentIndex(list, r));
        }
        const QImage img = To24Bit(picture);
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const int32_t c = ColorValueFromRgb(line[x]);
                if (c == kColorWhite || c == kMyScaleColor) continue;
                // Checked rows are searched in order, so when two rows share a colour the first
                // one wins.
                const auto it = std::find(colors.begin(), colors.end(), c);
                if (it == colors.end()) continue;
                const int32_t index = indexes[static_cast<size_t>(it - colors.begin())];
                // A negative index is still written and still counts as a match, but it does not
                // widen the box.
                grid.at(x, y) = index;
                matched = true;
                if (index >= 0) {
                    grid.BitmapMinX = std::min(grid.BitmapMinX, x);
                    grid.BitmapMaxX = std::max(grid.BitmapMaxX, x);
                    grid.BitmapMinY = std::min(grid.BitmapMinY, y);
                    grid.BitmapMaxY = std::max(grid.BitmapMaxY, y);
                }
            }
        }
    }
    // Reached when there are no rows, or when no pixel's colour belongs to a checked row.
    if (!matched) return {ScanPicStatus::NoMatch, LangMenuText(409)};
    return {};
}

}  // namespace nodra

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace nodra {

std::string MaterialStatusText(const TRec& rec) {
    std::string u = rec.MatName;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name is compared without regard to case. Only a frame cavity shows its Lx, Ly and C;
    // every other material gets a fixed text.
    if (u == "FRAME CAVITY")
        return "[" + rec.MatName + "]  Lx=" + rec.LxName + " Ly=" + rec.LyName + " C=" + rec.CapName;
    return "[" + rec.MatName + "] (" + LangMenuText(396) + ")";
}

std::string PixelStatusText(int x, int y, int dx, int dy, double pixPerMetre, int32_t color,
                            const std::string& materialText) {
    // A scale of 0 or less gives 0 m instead of dividing by it. With dx = 300 and 1000 pixels per
    // metre, mx = 0.3 m.
    const double mx = pixPerMetre > 0 ? dx / pixPerMetre : 0, my = pixPerMetre > 0 ? dy / pixPerMetre : 0;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "X:%d  Y:%d     dx:%dp ->%6.6g m     dy:%dp ->%6.6g m     D:%6.6g m     R:%d  G:%d  B:%d    ", x, y,
                  dx, mx, dy, my, std::sqrt(mx * mx + my * my), color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buf + materialText;
}

std::string ResolvePicturePath(const std::string& named, const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload does not throw, so a filesystem error simply counts as not found.
    if (!named.empty() && fs::is_regular_file(named, ec)) return named;
    const size_t cut = named.find_last_of("/\\");
    // The last part after either separator is tried in the data folder: for "C:\pics\wall.bmp"
    // that is dataFolder/wall.bmp.
    const std::string base = cut == std::string::npos ? named : named.substr(cut + 1);
    if (base.empty()) return {};
    const fs::path inFolder = fs::path(dataFolder) / base;
    if (fs::is_regular_file(inFolder, ec)) return inFolder.string();
    // An empty result means neither the given path nor the data folder holds the file.
    return {};
}

}  // namespace nodra
