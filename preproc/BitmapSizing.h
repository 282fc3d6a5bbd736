#pragma once
// BITMAP rectangles sized from the picture's scale, the drawing resolution chosen for a
// drawing of bitmaps alone, and the BITMAP_UNDERLAY rectangle that closes the gaps of a
// bitmap while it is edited.
//
// A BITMAP rectangle receives the whole matched area of the bitmap editor's picture (the box
// BitmapMinX … BitmapMaxX, BitmapMinY … BitmapMaxY of the pixels mapped to materials). At
// L_ScalePixPerm pixels per metre that area is (BitmapMaxX − BitmapMinX + 1)/L_ScalePixPerm
// metres wide; the rectangle keeps its lower-left corner and takes that size.
//
// Names are compared in upper case; only the shown layers take part.

#include <cstdint>
#include <functional>

#include "preproc/BitmapExtent.h"
#include "preproc/Drawing.h"
#include "preproc/Lengths.h"

namespace nodra {

struct Problem;
class MaterialList;

int CountBitmaps(const Drawing& d);
int CountBitmapUnderlays(const Drawing& d);
// Rectangles of any other name, and every polygon.
int CountOtherThanBitmapsAndUnderlays(const Drawing& d);

// The drawing resolution for a picture whose larger side is `largerSideM` metres: the
// smallest power of ten from 0.0001 to 100 that keeps it within 10000 drawing units;
// `current` beyond 1000 m.
double ScaleFactorForBitmap(double largerSideM, double current);
// Chooses P.ScaleFactor from the whole picture's size; a change is reported in the message
// window. True when the factor changed.
bool ChangeScalefactorFromBitmap(Problem& P, int imageWidth, int imageHeight);

// Sizes every BITMAP rectangle to the matched area and widens `extent` by its new corners.
// Returns the number of BITMAP rectangles met (without a positive scale they keep their size).
int AdjustBITMAP(Drawing& d, const BitmapScan& scan, double pixPerM, double scaleFactor, LengthUnit unit,
                 BitmapExtentBox& extent);
// Widens `extent` by the corners of every BITMAP rectangle as it stands.
void GetBITMAPSize(const Drawing& d, BitmapExtentBox& extent);
// Every BITMAP_UNDERLAY rectangle spans `extent` and goes to the back of its layer.
void AdjustBITMAP_UNDERLAY(Drawing& d, const BitmapExtentBox& extent);
// A BITMAP_UNDERLAY rectangle over `extent` at the back of the materials layer (an undoable
// step).
ObjectRef AddBitmapUnderLay(Drawing& d, const BitmapExtentBox& extent, const MaterialList& list);

// The sizing at an Update of a drawing with scanned BITMAP rectangles: with "Adjust bitmap
// size in pre-processor" checked the resolution is chosen when nothing but bitmaps and
// underlays is drawn, the BITMAP rectangles are sized and the underlays follow them. True
// when any rectangle was sized (the view is then fitted).
bool SizeBitmapsAtUpdate(Problem& P, Drawing& d, LengthUnit unit, const BitmapScan& scan, BitmapExtentBox& extent);

// Called after an Update sized BITMAP rectangles (the pre-processor fits its view).
std::function<void()>& BitmapsSizedHook();

}  // namespace nodra
