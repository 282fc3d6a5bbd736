/*
 * Counts, sizes and reorders the rectangles named BITMAP and BITMAP_UNDERLAY on the shown layers,
 * and picks a drawing resolution from the picture's size. SizeBitmapsAtUpdate drives the Update
 * path. It resets the shared extent box, optionally rescales the problem, then sizes every BITMAP
 * rectangle while widening that box, and finally stretches each underlay over the box. The extent
 * therefore has to be filled by AdjustBITMAP or GetBITMAPSize before AdjustBITMAP_UNDERLAY or
 * AddBitmapUnderLay read it.
 */
#include "preproc/BitmapSizing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "preproc/MaterialList.h"
#include "preproc/TempLines.h"

namespace nodra {

namespace {

std::string Upper(std::string s) {
    // Each byte passes through unsigned char, because std::toupper given a negative char value is
    // undefined.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsRect(const DrawObject& o) { return o.cls == DrawClass::TPipeObj; }
bool IsBitmap(const DrawObject& o) { return IsRect(o) && Upper(o.MyMaterial) == "BITMAP"; }
bool IsUnderlay(const DrawObject& o) { return IsRect(o) && Upper(o.MyMaterial) == "BITMAP_UNDERLAY"; }

template <class Pred>
int CountShown(const Drawing& d, Pred pred) {
    int n = 0;
    // Layers are numbered from 1 to kNumLayers inclusive, and a hidden layer adds nothing to any
    // count.
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!d.layer(l).Visible) continue;
        for (const DrawObject& o : d.layer(l).Objects) n += pred(o) ? 1 : 0;
    }
    return n;
}

int32_t ToUnits(double metres, double F) {
    // Drawing units are metres × 10000 / F, rounded. For example, 0.5 m with F = 10 gives 500
    // units; results beyond the int32 range stop at ±2147483647.
    const double v = std::round(metres * 10000.0 / F);
    return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Corner sums are formed in 64 bits and clamped, so a far-out X plus a large width cannot wrap
// around.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -2147483647, 2147483647)); }

}  // namespace

void BitmapExtentBox::widen(int32_t x, int32_t y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

int CountBitmaps(const Drawing& d) { return CountShown(d, IsBitmap); }
int CountBitmapUnderlays(const Drawing& d) { return CountShown(d, IsUnderlay); }
int CountOtherThanBitmapsAndUnderlays(const Drawing& d) {
    return CountShown(d, [](const DrawObject& o) {
        return o.cls == DrawClass::TPolyObj || (IsRect(o) && !IsBitmap(o) && !IsUnderlay(o));
    });
}

// The first limit at or above S picks the factor. For example, S = 0.5 m passes 0.001, 0.01 and
// 0.1 and stops at 1, giving 0.1; S above 1000 keeps `current`.
double ScaleFactorForBitmap(double S, double current) {
    // One drawing unit is ScaleFactor/10000 m: the picture's larger side stays within
    // 10000 units, the 10-unit grid at most a thousandth of it.
    constexpr double limits[] = {0.001, 0.01, 0.1, 1, 10, 100, 1000};
    constexpr double factors[] = {0.0001, 0.001, 0.01, 0.1, 1, 10, 100};
    for (int k = 0; k < 7; ++k)
        if (S <= limits[k]) return factors[k];
    return current;
}

bool ChangeScalefactorFromBitmap(Problem& P, int imageWidth, int imageHeight) {
    const double pix = P.Opt.L_ScalePixPerm;
    // A non-positive or NaN scale fails this test, and the factor is left alone.
    if (!(pix > 0)) return false;
    // For example, an 800 × 600 picture at 1000 pixels per metre is 0.8 m on its larger side,
    // which gives a factor of 0.1.
    const double S = std::max(imageWidth / pix, imageHeight / pix);
    const double before = P.ScaleFactor;
    P.ScaleFactor = ScaleFactorForBitmap(S, before);
    // The comparison is exact, so an unchanged factor gives no message and returns false.
    if (P.ScaleFactor == before) return false;
    host().message(LangMenuText(110) + " => " + FormatValue(P.ScaleFactor, true));
    return true;
}

int AdjustBITMAP(Drawing& d, const BitmapScan& scan, double pixPerM, double scaleFactor, LengthUnit unit,
                 BitmapExtentBox& extent) {
    int n = 0;
    const double F = TempLineLengthFactor(scaleFactor, unit);
    // The span counts both end pixels. For example, BitmapMinX 10 to BitmapMaxX 109 is 100 pixels,
    // or 0.1 m at 1000 pixels per metre.
    const double w = (static_cast<double>(scan.BitmapMaxX) - scan.BitmapMinX + 1) / pixPerM;
    const double h = (static_cast<double>(scan.BitmapMaxY) - scan.BitmapMinY + 1) / pixPerM;
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!d.layer(l).Visible) continue;
        for (DrawObject& o : d.layer(l).Objects) {
            if (!IsBitmap(o)) continue;
            ++n;
            // Without a positive scale or length factor, the rectangle keeps its corners but is
            // still counted and still widens the extent.
            if (pixPerM > 0 && F > 0) {
                // X and Y2 stay: a rectangle drawn from its upper-left corner keeps its
                // lower-left corner.
                o.X2 = Clamp32(static_cast<int64_t>(o.X) + ToUnits(w, F));
                o.Y = Clamp32(static_cast<int64_t>(o.Y2) - ToUnits(h, F));
            }
            // The extent takes the corners after resizing, so the underlays later span the new
            // sizes.
            extent.widen(o.X, o.Y);
            extent.widen(o.X2, o.Y2);
        }
    }
    return n;
}

void GetBITMAPSize(const Drawing& d, BitmapExtentBox& extent) {
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!d.layer(l).Visible) continue;
        for (const DrawObject& o : d.layer(l).Objects) {
            if (!IsBitmap(o)) continue;
            extent.widen(o.X, o.Y);
            extent.widen(o.X2, o.Y2);
        }
    }
}

void AdjustBITMAP_UNDERLAY(Drawing& d, const BitmapExtentBox& e) {
    // An empty box leaves every underlay and the object order untouched.
    if (e.empty()) return;
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!d.layer(l).Visible) continue;
        auto& objs = d.layer(l).Objects;
        for (DrawObject& o : objs) {
            if (!IsUnderlay(o)) continue;
            o.X = e.minX, o.Y = e.minY, o.X2 = e.maxX, o.Y2 = e.maxY;
        }
        // To the back, keeping the order of the rest.
        std::stable_partition(objs.begin(), objs.end(), IsUnderlay);
    }
}

ObjectRef AddBitmapUnderLay(Drawing& d, const BitmapExtentBox& e, const MaterialList& list) {
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    if (!e.empty()) o.X = e.minX, o.Y = e.minY, o.X2 = e.maxX, o.Y2 = e.maxY;
    o.MyMaterial = "BITMAP_UNDERLAY";
    o.MyIndex = list.IndexOf(o.MyMaterial);
    // The new object is appended by Create; rotating it to index 0 moves every other object in the
    // layer back by one, so the returned reference points at the front.
    const ObjectRef r = d.Create(kLayerMaterials, std::move(o));
    auto& objs = d.layer(kLayerMaterials).Objects;
    std::rotate(objs.begin(), objs.begin() + r.index, objs.begin() + r.index + 1);
    return ObjectRef{kLayerMaterials, 0};
}

bool SizeBitmapsAtUpdate(Problem& P, Drawing& d, LengthUnit unit, const BitmapScan& scan, BitmapExtentBox& extent) {
    // The extent is reset first, so a false return leaves it empty rather than holding a stale
    // box.
    extent = BitmapExtentBox{};
    if (!P.Opt.CBUseScale || CountBitmaps(d) == 0) return false;
    // The resolution is re-chosen only when nothing but bitmaps and underlays is shown; the new
    // P.ScaleFactor is what AdjustBITMAP reads next.
    if (CountOtherThanBitmapsAndUnderlays(d) == 0) ChangeScalefactorFromBitmap(P, scan.imageWidth, scan.imageHeight);
    const int n = AdjustBITMAP(d, scan, P.Opt.L_ScalePixPerm, P.ScaleFactor, unit, extent);
    // Underlays are touched only when at least one BITMAP rectangle was met, because otherwise the
    // extent is still empty.
    if (n > 0) AdjustBITMAP_UNDERLAY(d, extent);
    return n > 0;
}

std::function<void()>& BitmapsSizedHook() {
    // A function-local static that is empty until someone assigns it, so callers test it before
    // calling.
    static std::function<void()> hook;
    return hook;
}

}  // namespace nodra
