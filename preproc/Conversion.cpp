/*
 * Converts the shown drawing into the mesh model of a Problem. MyValidate cleans and counts the
 * objects and sizes any bitmaps; fillPoints then turns plain rectangles, polygons and bitmaps into
 * ConvRects, each adding its two corners to ConvX/ConvY, and cut and expansion points are appended
 * after all of them. CollectLines builds the mesh lines from every distinct coordinate, MapRects
 * gives each rectangle its line indexes, and TraceBoundary walks the outer outline of the
 * rectangles into TraceCorners. On export, ExportGeometry writes cells, materials and areas into a
 * staging copy of the Problem, which replaces the live one only when every step succeeded. The
 * single conversion object is kept in TheConversion, and the bitmap editor's data arrives through
 * the bitmapHooks callbacks, each of which may be unset.
 */
#include "preproc/Conversion.h"

#include "preproc/BitmapSizing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "core/RunPreparation.h"
#include "input/BoundaryCheck.h"
#include "input/MaterialPickList.h"
#include "preproc/Drawing.h"
#include "preproc/DrawingFile.h"
#include "preproc/Lengths.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// An empty language text falls back to the given literal, so messages never lose their wording.
std::string T(int index, const char* fallback = "") {
    const std::string t = LangMenuText(index);
    return t.empty() ? std::string(fallback) : t;
}

// Halves go to the even neighbour (the rounding of the conversion's rules).
double RoundHalfEven(double v) { return std::nearbyint(v); }
// Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEvenI(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool IsRect(const DrawObject& o) { return o.cls == DrawClass::TPipeObj; }
// A name shorter than the prefix compares unequal instead of throwing, because the position 0 is
// always within the string.
bool IsModName(const std::string& name) { return name.compare(0, 4, "MOD:") == 0; }
bool IsInitName(const std::string& name) { return name.compare(0, 24, "Initial temperature area") == 0; }
bool IsBitmapName(const std::string& name) { return UpperCase(name) == "BITMAP"; }
bool IsUnderlayName(const std::string& name) { return UpperCase(name) == "BITMAP_UNDERLAY"; }

// The largest polygon grid plus one border cell on each side, so neighbour tests at the edges stay
// in range.
constexpr int kPolySide = kMaxPolyIntervals + 2;
// convertBitmap accepts matched areas up to kBitmapSide − 2 pixels per side, keeping a border ring
// of cells around them.
constexpr int kBitmapSide = 2002;

}  // namespace

BitmapHooks& bitmapHooks() {
    // Each member stays empty until the bitmap editor sets it; every use here tests a hook before
    // calling it.
    static BitmapHooks hooks;
    return hooks;
}

// Swapping exchanges the grid storage without copying, so calling this twice restores both sides.
void CellGrids::swapWith(Problem& P) {
    std::swap(CellCode, P.CellCode);
    std::swap(CellBoxNo, P.CellBoxNo);
    std::swap(CellCavityNo, P.CellCavityNo);
    std::swap(CellTemp, P.CellTemp);
    std::swap(CellEnthalpy, P.CellEnthalpy);
    std::swap(CellLambdaX, P.CellLambdaX);
    std::swap(CellLambdaY, P.CellLambdaY);
    std::swap(CellInvCap, P.CellInvCap);
    std::swap(CondX, P.CondX);
    std::swap(CondY, P.CondY);
    std::swap(FlowX, P.FlowX);
    std::swap(FlowY, P.FlowY);
    std::swap(SourceHeat, P.SourceHeat);
    std::swap(CellTDepNo, P.CellTDepNo);
}

// Reads none of this object's own grids; it copies every grid of `from` into `to`.
void CellGrids::assignFrom(const Problem& from, Problem& to) {
    to.CellCode = from.CellCode;
    to.CellBoxNo = from.CellBoxNo;
    to.CellCavityNo = from.CellCavityNo;
    to.CellTemp = from.CellTemp;
    to.CellEnthalpy = from.CellEnthalpy;
    to.CellLambdaX = from.CellLambdaX;
    to.CellLambdaY = from.CellLambdaY;
    to.CellInvCap = from.CellInvCap;
    to.CondX = from.CondX;
    to.CondY = from.CondY;
    to.FlowX = from.FlowX;
    to.FlowY = from.FlowY;
    to.SourceHeat = from.SourceHeat;
    to.CellTDepNo = from.CellTDepNo;
}

DrawingConversion& TheConversion() {
    static DrawingConversion conversion;
    return conversion;
}

std::string UpdateCaption(bool made) {
    std::string caption = "<";
    caption += T(made ? 118 : 119);
    caption += '>';
    return caption;
}

std::string UpdateCaption(bool made, bool walkChanged) {
    // The boundary-condition hint is added only when a model was made.
    if (made && walkChanged) {
        std::string caption = "<";
        caption += T(118);
        caption += " - check BC:s>";
        return caption;
    }
    return UpdateCaption(made);
}

bool SameWalk(const Problem& a, const Problem& b) {
    // Two walks match when every segment runs in the same direction. Lengths are ignored:
    // (0,0)→(5,0) matches (0,0)→(9,0), since both have signs (+1, 0). Two walks without segments
    // match.
    const int n = a.NumBounds;
    if (n != b.NumBounds) return false;
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    // Segment k runs from corner k − 1 to corner k (the last back to corner 0).
    for (int k = 1; k <= n; ++k) {
        const std::size_t from = static_cast<std::size_t>(k - 1), to = static_cast<std::size_t>(k % n);
        if (sign(a.BoundPtI[to] - a.BoundPtI[from]) != sign(b.BoundPtI[to] - b.BoundPtI[from]) ||
            sign(a.BoundPtJ[to] - a.BoundPtJ[from]) != sign(b.BoundPtJ[to] - b.BoundPtJ[from]))
            return false;
    }
    return true;
}

std::string WalkChangedText(int before, int now) {
    return "Update: the boundary walk changed (" + std::to_string(before) + " segments before, " + std::to_string(now) +
           " now); the boundary-condition types were kept by segment number.";
}

DrawingConversion::DrawingConversion() {
    // Reserving the limits up front keeps push_back from reallocating during a conversion.
    ConvRects.reserve(kMaxConvRects);
    ConvX.reserve(kMaxConvPoints);
    ConvY.reserve(kMaxConvPoints);
    LinesX.reserve(kMaxLines + 1);
    LinesY.reserve(kMaxLines + 1);
    // TraceCorners is indexed from 1, hence the extra entry; every slot starts as {9, 9}.
    TraceCorners.assign(kMaxTraceCorners + 1, MeshPoint{9, 9});
}

// WalkChanged and BitmapExtent survive this reset; MyValidate handles them itself.
void DrawingConversion::clear() {
    ConvRects.clear();
    ConvX.clear();
    ConvY.clear();
    LinesX.clear();
    LinesY.clear();
    BCPointList.clear();
    RectCount = PolyCount = BitmapRectCount = ModAreaCount = InitAreaCount = 0;
    BCPointCount = ExpPointCount = ConvPointCount = 0;
    TraceCount = 0;
    ConvError = BoundaryStuck = false;
    plainEmpty_ = true;
    ExpLx.clear();
    ExpLy.clear();
}

void DrawingConversion::addPoint(double x, double y) {
    ConvX.push_back(x);
    ConvY.push_back(y);
    // ConvPointCount always mirrors the vector size, and the k-th rectangle's corners sit at
    // indexes 2k and 2k + 1.
    ConvPointCount = static_cast<int32_t>(ConvX.size());
}

// ---- MyValidate ---------------------------------------------------------------------------

bool DrawingConversion::MyValidate(Problem& P, DrawingState& S, const MaterialList& list, bool doExport, bool doMsg) {
    Drawing& d = S.drawing;
    clear();
    // A validation-only pass keeps the last Update's walk flag.
    if (doExport) WalkChanged = false;
    LinesShiftX = S.ShiftX;
    LinesShiftY = S.ShiftY;
    BoundaryComplete = false;
    unit_ = S.unit;

    // Rectangles without width or height disappear silently.
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!d.layer(l).Visible) continue;
        std::erase_if(d.layer(l).Objects, [](const DrawObject& o) {
            // The differences are taken in 64 bits, so corners at opposite ends of the int32 range
            // cannot overflow.
            return IsRect(o) && (std::llabs(static_cast<int64_t>(o.X2) - o.X) < 1 ||
                                 std::llabs(static_cast<int64_t>(o.Y2) - o.Y) < 1);
        });
    }

    // Unknown materials stop the pass before any counting; only the removal of flat rectangles has
    // happened by then.
    if (const int n = ValidateMaterials(d, list); n > 0) {
        std::string text = n == 1 ? T(464) + "." : std::to_string(n) + " " + T(465) + ".";
        text += "\r\n" + T(466) + "." + "\r\n" + T(478);
        InfoBox(P, text);
        return false;
    }

    // Counting.
    int rects = 0, mods = 0, inits = 0, bitmaps = 0;
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!d.layer(l).Visible) continue;
        for (DrawObject& o : d.layer(l).Objects) {
            if (o.cls == DrawClass::TPolyObj) {
                ++PolyCount;
                // Polygons and rectangles both refresh MyIndex from the current material list, so
                // a reordered list is followed.
                o.MyIndex = list.IndexOf(o.MyMaterial);
            }
            if (!IsRect(o)) continue;
            o.MyIndex = list.IndexOf(o.MyMaterial);
            // While checking before a run, underlays are neither counted nor converted.
            if (settings.CheckingBeforeRun && IsUnderlayName(o.MyMaterial)) continue;
            ++rects;
            if (IsModName(o.MyMaterial)) ++mods;
            if (IsInitName(o.MyMaterial)) ++inits;
            if (IsBitmapName(o.MyMaterial)) ++bitmaps;
        }
    }
    // −1 marks a drawing without rectangles; convertPolygon and convertBitmap raise a negative
    // count to 0 before adding.
    RectCount = rects == 0 ? -1 : rects;
    ModAreaCount = mods;
    InitAreaCount = inits;

    // The common exit for every later stage. It reports the count limits, and then either only
    // confirms (validation) or builds and installs the model (export).
    auto finish = [&]() {
        // The rectangle count, then the outcome.
        if (!ConvError) {
            // Reaching kMaxConvRects is an error, while more than 18000 only warns, and only on
            // export.
            if (RectCount >= kMaxConvRects) {
                WarningBox(P, T(452) + " (" + "20000" + ")! " + T(442) + " " + std::to_string(RectCount) + ". " + T(441) + ".");
                ConvError = true;
            } else if (RectCount > 18000 && doExport) {
                InfoBox(P, T(453) + " (" + "20000" + ")! " + T(442) + " " + std::to_string(RectCount) + ".");
            } else if (RectCount <= 0 && PolyCount <= 0) {
                InfoBox(P, T(454) + ".");
                ConvError = true;
            }
        }
        if (ConvError || BoundaryStuck) return false;
        if (!doExport) {
            if (doMsg)
                InfoBox(P, T(455) + "." + "\r\n" + T(456) + ": " + std::to_string(RectCount) + " (" + T(256) + ": " +
                               "20000" + ")." + "\r\n" + T(457) + ": " + std::to_string(TraceCount) + " (" + T(256) +
                               ": " + "10000" + ").");
            return true;
        }
        // The model is written into a copy; the problem takes it only when all of it succeeded.
        // The copy's cell grids reuse the storage of the grids the last Update replaced, so a
        // conversion of the same size allocates nothing for them.
        CellGrids hold;
        // P's grids are parked in `hold` while P is copied, so the copy does not duplicate them,
        // and then they are swapped back.
        hold.swapWith(P);
        auto staging = std::make_unique<Problem>(P);
        hold.swapWith(P);
        // The staging copy takes the grid storage left over from the last Update, and then
        // receives P's grid contents in it.
        spare_.swapWith(*staging);
        spare_.assignFrom(P, *staging);
        // Every model write goes to the staging copy; a failure leaves P exactly as it was.
        const bool exported = ExportGeometry(*staging, list);
        // Types the Update does not guess stay with the segment numbers: when the walk is
        // another one, they now lie on other faces.
        WalkChanged = exported && !settings.GuessBCsAtUpdate && !SameWalk(P, *staging);
        if (WalkChanged) {
            host().message(WalkChangedText(P.NumBounds, staging->NumBounds));
            host().message("  Check the boundary conditions of every segment.");
        }
        // On success the whole problem is exchanged, so staging now holds the old model and its
        // grids.
        if (exported) std::swap(P, *staging);
        // Whatever storage staging holds goes back to spare_ for the next Update: the old model's
        // grids on success, its own on failure.
        spare_.swapWith(*staging);
        if (!exported) return false;
        // The drawing's fresh flag is handed on once and then cleared, so only the first
        // successful Update after loading switches the colours.
        SwitchToNameColours = S.FreshDrawing;
        S.FreshDrawing = false;
        P.PreprocUpdated = true;
        MarkProblemChanged(P);
        P.ModelBuilt = false;
        AnnounceModelChanged(P);
        return true;
    };

    // With nothing to convert, finish reports the empty drawing and fails.
    if (RectCount < 1 && PolyCount < 1) return finish();

    // Modification areas, then initial-temperature areas, to the front of their layer, so
    // they follow every material rectangle in the object order.
    auto toFront = [&](auto pred) {
        for (int l = 1; l <= kNumLayers; ++l) {
            if (!d.layer(l).Visible) continue;
            std::stable_partition(d.layer(l).Objects.begin(), d.layer(l).Objects.end(),
                                  [&](const DrawObject& o) { return !(IsRect(o) && pred(o.MyMaterial)); });
        }
    };
    if (ModAreaCount > 0) toFront(IsModName);
    if (InitAreaCount > 0) toFront(IsInitName);
    // The count is clipped here; the error for too many initial-temperature areas comes after the
    // walk.
    P.NumInitAreas = std::min(InitAreaCount, kMaxInitAreas);

    // Over the limit or empty: finish reports it and fails.
    if (RectCount > kMaxConvRects || (RectCount < 1 && PolyCount <= 0)) return finish();

    // Clears the corners left over from the last walk.
    std::fill(TraceCorners.begin(), TraceCorners.end(), MeshPoint{9, 9});

    // Bitmaps.
    BitmapRectCount = bitmaps;
    if (BitmapRectCount > 0) {
        const BitmapHooks& bh = bitmapHooks();
        // BITMAP rectangles need the editor's material rows and a successful scan. Without them
        // they are skipped in fillPoints, and only the missing rows are reported.
        if (!bh.listRows || bh.listRows() <= 0) {
            InfoBox(P, T(438));
            BitmapRectCount = 0;
        } else if (!bh.scanPic || !bh.scanPic()) {
            BitmapRectCount = 0;
        }
    }
    // The picture's scale sizes the BITMAP rectangles before they are converted.
    if (BitmapRectCount > 0) {
        const BitmapHooks& bh = bitmapHooks();
        // An unset cells hook gives a default BitmapCells.
        const BitmapCells c = bh.cells ? bh.cells() : BitmapCells{};
        const BitmapScan scan{c.BitmapMinX, c.BitmapMinY, c.BitmapMaxX, c.BitmapMaxY, c.imageWidth, c.imageHeight};
        // The sized hook runs only when rectangles were actually resized and a hook is set.
        if (SizeBitmapsAtUpdate(P, d, S.unit, scan, BitmapExtent) && BitmapsSizedHook()) BitmapsSizedHook()();
    }

    // From here RectCount counts converted rectangles (polygon strips and bitmap runs included),
    // not drawn objects.
    RectCount = 0;
    fillPoints(P, S, list);
    // Objects were present but none yielded a rectangle, for example polygons with fewer than
    // three points.
    if (!ConvError && RectCount < 1) {
        InfoBox(P, T(384) + ".");
        ConvError = true;
    }
    if (ConvError) return false;

    // Boundary cut points (hidden layers too), then the expansion points inside the plain
    // rectangles. The point table has room for two corners of every rectangle and 12 more.
    for (int l = 1; l <= kNumLayers; ++l)
        for (const DrawObject& o : d.layer(l).Objects) {
            if (o.cls != DrawClass::TBCPointObj) continue;
            // Checked before adding, so the point table never grows past kMaxConvPoints.
            if (ConvPointCount >= kMaxConvPoints) {
                InfoBox(P, "Too many boundary cut points (" + std::to_string(BCPointCount + 1) + ").");
                ConvError = true;
                return false;
            }
            addPoint(o.X, o.Y);
            ++BCPointCount;
        }
    int lastExp = -1;
    for (int l = 1; l <= kNumLayers; ++l)
        for (const DrawObject& o : d.layer(l).Objects) {
            if (o.cls != DrawClass::TexpObj) continue;
            // An expansion point counts only inside the box of the directly converted rectangles;
            // without any such rectangle, none counts.
            if (plainEmpty_ || o.X < plainMinX_ || o.X > plainMaxX_ || o.Y < plainMinY_ || o.Y > plainMaxY_) continue;
            if (ConvPointCount >= kMaxConvPoints) {
                InfoBox(P, "Too many expansion points (" + std::to_string(ExpPointCount + 1) + ").");
                ConvError = true;
                return false;
            }
            addPoint(o.X, o.Y);
            ++ExpPointCount;
            // Only the last accepted expansion point sets ExpPointI/ExpPointJ.
            lastExp = ConvPointCount - 1;
        }

    // Lines are collected after every point is added, so cut and expansion points also become mesh
    // lines.
    CollectLines();
    // Checked before anything is laid out on the lines.
    if (NumLinesX() > kMaxLines || NumLinesY() > kMaxLines) {
        // The message shows the line count minus one, i.e. the number of intervals.
        const bool inX = NumLinesX() > kMaxLines;
        WarningBox(P, T(inX ? 439 : 440) + " (" + "1000" + ")! " + T(442) + " " +
                       std::to_string((inX ? NumLinesX() : NumLinesY()) - 1) + ". " + T(441) + ".");
        ConvError = true;
        return finish();
    }
    MapRects();
    BCPointList.clear();
    for (int k = 0; k < BCPointCount; ++k) {
        // Cut points follow the two corners of every rectangle in the point table.
        const int p = 2 * RectCount + k;
        const auto ix = std::lower_bound(LinesX.begin(), LinesX.end(), ConvX[static_cast<std::size_t>(p)]);
        const auto iy = std::lower_bound(LinesY.begin(), LinesY.end(), ConvY[static_cast<std::size_t>(p)]);
        // lower_bound finds the exact coordinate, since every point became a line. j counts down
        // from the largest y: with lines Y {0, 100, 250}, y = 250 gives index 2 and j = 0.
        BCPointList.push_back({static_cast<int32_t>(ix - LinesX.begin()),
                               NumLinesY() - 1 - static_cast<int32_t>(iy - LinesY.begin())});
    }
    if (lastExp >= 0) {
        const auto ix = std::lower_bound(LinesX.begin(), LinesX.end(), ConvX[static_cast<std::size_t>(lastExp)]);
        const auto iy = std::lower_bound(LinesY.begin(), LinesY.end(), ConvY[static_cast<std::size_t>(lastExp)]);
        ExpPointI = static_cast<int32_t>(ix - LinesX.begin());
        ExpPointJ = NumLinesY() - 1 - static_cast<int32_t>(iy - LinesY.begin());
    }
    // The cut and expansion points keep their mesh-line indexes.
    for (int l = 1; l <= kNumLayers; ++l)
        for (DrawObject& o : d.layer(l).Objects) {
            if (o.cls != DrawClass::TBCPointObj && o.cls != DrawClass::TexpObj) continue;
            // An exact search, so an object whose coordinate is not a mesh line gets −1.
            const auto ix = std::find(LinesX.begin(), LinesX.end(), static_cast<double>(o.X));
            const auto iy = std::find(LinesY.begin(), LinesY.end(), static_cast<double>(o.Y));
            o.XPoint = ix == LinesX.end() ? -1 : static_cast<int32_t>(ix - LinesX.begin());
            o.YPoint = iy == LinesY.end() ? -1 : NumLinesY() - 1 - static_cast<int32_t>(iy - LinesY.begin());
        }

    // The walk needs BCPointList, because cut points force corners in long boundaries.
    TraceBoundary(P, P.LongBoundaries, PolyCount > 0);
    if (ConvError) return finish();

    if (ModAreaCount > kMaxModAreas) {
        WarningBox(P, T(444) + " (" + "100" + "). " + T(442) + " " + std::to_string(ModAreaCount) + ". " + T(441) + ".");
        ConvError = true;
        return finish();
    }
    if (InitAreaCount > kMaxInitAreas) {
        WarningBox(P, T(445) + " (" + "10" + "). " + T(442) + " " + std::to_string(InitAreaCount) + ". " + T(441) + ".");
        // Only the first kMaxInitAreas areas would be usable, so the count is clipped as the
        // Update fails.
        P.NumInitAreas = kMaxInitAreas;
        ConvError = true;
        return finish();
    }
    // Incomplete means the walk did not reach all four outermost mesh lines.
    if (!BoundaryComplete) {
        bool underlay = false;
        // Only the materials layer is searched, which is where AddBitmapUnderLay puts its
        // rectangle.
        for (const DrawObject& o : d.layer(kLayerMaterials).Objects)
            if (IsRect(o) && IsUnderlayName(o.MyMaterial)) underlay = true;
        if (PolyCount > 0 && !P.Opt.CBTrimPoints)
            WarningBox(P, T(446) + ". " + T(447) + ".");
        else if (BitmapRectCount > 0 && underlay)
            WarningBox(P, T(446) + ". ");
        else if (BitmapRectCount > 0) {
            const bool trim = bitmapHooks().trimDown && bitmapHooks().trimDown();
            const std::string text = trim ? T(446) + "." + "\r\n\r\n" + T(864)
                                          : T(446) + ". " + T(448) + "." + "\r\n\r\n" + T(864);
            // Yes: an underlay over the BITMAP rectangles closes the gaps, and the Update runs
            // again with it.
            if (Ask(P, text, Buttons::YesCancel, Answer::Cancel) == Answer::Yes) {
                // The extent is rebuilt from the BITMAP rectangles as they now stand.
                BitmapExtent = BitmapExtentBox{};
                GetBITMAPSize(d, BitmapExtent);
                AddBitmapUnderLay(d, BitmapExtent, list);
                if (BitmapsSizedHook()) BitmapsSizedHook()();
                return MyValidate(P, S, list, doExport, doMsg);
            }
        } else
            WarningBox(P, T(446) + ".");
        ConvError = true;
        return finish();
    }
    if (BoundaryStuck) {
        InfoBox(P, T(449) + ". " + T(446) + ". " + T(448) + ".");
    } else if (TraceCount > 9500 && doExport) {
        WarningBox(P, T(451) + " (" + "10000" + ")! " + T(442) + " " + std::to_string(TraceCount) + ".");
    }
    return finish();
}

// ---- Objects to rectangles ----------------------------------------------------------------

bool DrawingConversion::fillPoints(Problem& P, DrawingState& S, const MaterialList& list) {
    (void)list;
    Drawing& d = S.drawing;
    // Both loops stop as soon as any conversion sets ConvError.
    for (int l = 1; l <= kNumLayers && !ConvError; ++l) {
        if (!d.layer(l).Visible) continue;
        for (const DrawObject& o : d.layer(l).Objects) {
            if (ConvError) break;
            if (o.cls == DrawClass::TPolyObj) {
                convertPolygon(P, o);
                continue;
            }
            if (!IsRect(o)) continue;
            if (settings.CheckingBeforeRun && IsUnderlayName(o.MyMaterial)) continue;
            if (IsBitmapName(o.MyMaterial)) {
                // BITMAP rectangles are converted only when the scan succeeded; otherwise they add
                // nothing.
                if (BitmapRectCount > 0) convertBitmap(P, o);
                continue;
            }
            if (RectCount >= kMaxConvRects) {
                ++RectCount;  // counted, so the limit is reported
                continue;
            }
            // Corners are normalised, so a rectangle drawn in any direction gives min then max.
            const int32_t minX = std::min(o.X, o.X2), maxX = std::max(o.X, o.X2);
            const int32_t minY = std::min(o.Y, o.Y2), maxY = std::max(o.Y, o.Y2);
            addPoint(minX, minY);
            addPoint(maxX, maxY);
            ConvRect r;
            r.mat = o.MyIndex;
            if (IsModName(o.MyMaterial)) {
                r.kind = ConvKind::ModArea;
                // The letter is the sixth character, e.g. "MOD: B" gives 'B'; shorter names get 0.
                r.modLetter = o.MyMaterial.size() > 5 ? o.MyMaterial[5] : 0;
            } else if (IsInitName(o.MyMaterial)) {
                r.kind = ConvKind::InitArea;
            }
            ConvRects.push_back(r);
            ++RectCount;
            // The union of directly converted rectangles bounds where expansion points are
            // accepted.
            if (plainEmpty_) {
                plainMinX_ = minX;
                plainMaxX_ = maxX;
                plainMinY_ = minY;
                plainMaxY_ = maxY;
                plainEmpty_ = false;
            } else {
                plainMinX_ = std::min(plainMinX_, minX);
                plainMaxX_ = std::max(plainMaxX_, maxX);
                plainMinY_ = std::min(plainMinY_, minY);
                plainMaxY_ = std::max(plainMaxY_, maxY);
            }
        }
    }
    return !ConvError;
}

void DrawingConversion::convertPolygon(Problem& P, const DrawObject& o) {
    // Fewer than three points enclose nothing and add no rectangle.
    if (o.Points.size() < 3) return;
    if (RectCount < 0) RectCount = 0;
    DrawBox b = BoundingBox(o);
    // The box is snapped to multiples of 10. For example, 1234 → 123.4 → 1230, and 1235 → 123.5 →
    // 1240 (the even neighbour).
    const double minX = RoundHalfEven(b.minX / 10.0) * 10, minY = RoundHalfEven(b.minY / 10.0) * 10;
    const double maxX = RoundHalfEven(b.maxX / 10.0) * 10, maxY = RoundHalfEven(b.maxY / 10.0) * 10;
    // The step index is clamped to the seven entries of kPolySteps.
    const int item = std::clamp(P.Opt.CB_PolyStep, 0, 6);
    const double s = kPolySteps[item];
    const int64_t nx64 = static_cast<int64_t>(RoundHalfEven((maxX - minX) / s));
    const int64_t ny64 = static_cast<int64_t>(RoundHalfEven((maxY - minY) / s));
    // The larger side's count is tested against the limit and reported, e.g. width 20000 at step
    // 10 gives 2000 intervals.
    const int64_t intervals = std::max(nx64, ny64);
    PolyIntervals = static_cast<int32_t>(std::min<int64_t>(intervals, std::numeric_limits<int32_t>::max()));
    if (intervals > kMaxPolyIntervals) {
        WarningBox(P, T(474) + ". " + T(256) + ": " + "1000" + ". " + T(442) + ": " + std::to_string(intervals) + ". " +
                       T(473) + ".");
        ConvError = true;
        return;
    }
    const int nx = static_cast<int>(nx64), ny = static_cast<int>(ny64);
    // A polygon flatter than one step yields no cells.
    if (nx < 1 || ny < 1) return;
    // The grid is allocated once at its largest size. With stride ny + 2, only the first (nx +
    // 2)(ny + 2) entries are used.
    if (polyGrid_.empty()) polyGrid_.assign(static_cast<std::size_t>(kPolySide) * kPolySide, 0);
    const int stride = ny + 2;
    auto G = [&](int i, int j) -> int32_t& { return polyGrid_[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j)]; };
    // The used part is cleared, including the border ring, so neighbour tests at the edges read 0.
    for (int i = 0; i <= nx + 1; ++i)
        for (int j = 0; j <= ny + 1; ++j) G(i, j) = 0;
    for (int i = 1; i <= nx + 1; ++i) {
        // Cell i is sampled at its centre: with minX = 0 and s = 10, cell 1 is tested at 5 and
        // cell 2 at 15.
        const int32_t cx = RoundEvenI(minX + s / 2 + (i - 1) * s);
        for (int j = 1; j <= ny + 1; ++j) {
            const int32_t cy = RoundEvenI(minY + s / 2 + (j - 1) * s);
            if (PointInPolygon(o.Points, cx, cy)) G(i, j) = 1;
        }
    }

    if (P.Opt.CBTrimPoints) {
        // Keep only the cells joined to the first cell whose four neighbours are all inside:
        // slivers one cell wide along the edges would give a boundary that cannot be walked.
        bool seeded = false;
        // Marks: 0 is outside, 1 is inside, and 2 is joined. The seed is the first cell, row by
        // row, with all four neighbours inside; it and its neighbours become 2.
        for (int j = 1; j <= ny && !seeded; ++j)
            for (int i = 1; i <= nx && !seeded; ++i)
                if (G(i, j) != 0 && G(i - 1, j) != 0 && G(i + 1, j) != 0 && G(i, j - 1) != 0 && G(i, j + 1) != 0) {
                    G(i, j) = G(i - 1, j) = G(i + 1, j) = G(i, j - 1) = G(i, j + 1) = 2;
                    seeded = true;
                }
        if (seeded) {
            // Four sweeps in different directions, run twice, spread mark 2 to adjacent inside
            // cells.
            for (int pass = 0; pass < 2; ++pass) {
                for (int j = 1; j <= ny; ++j)
                    for (int i = 1; i <= nx; ++i)
                        if (G(i, j) == 1 && (G(i - 1, j) == 2 || G(i, j - 1) == 2)) G(i, j) = 2;
                for (int j = ny; j >= 1; --j)
                    for (int i = 1; i <= nx; ++i)
                        if (G(i, j) == 1 && (G(i - 1, j) == 2 || G(i, j + 1) == 2)) G(i, j) = 2;
                for (int j = ny; j >= 1; --j)
                    for (int i = nx; i >= 1; --i)
                        if (G(i, j) == 1 && (G(i + 1, j) == 2 || G(i, j + 1) == 2)) G(i, j) = 2;
                for (int j = 1; j <= ny; ++j)
                    for (int i = nx; i >= 1; --i)
                        if (G(i, j) == 1 && (G(i, j - 1) == 2 || G(i + 1, j) == 2)) G(i, j) = 2;
            }
            // Inside cells not reached are dropped. Without a seed, every inside cell is kept.
            for (int i = 0; i <= nx + 1; ++i)
                for (int j = 0; j <= ny + 1; ++j)
                    if (G(i, j) == 1) G(i, j) = 0;
        }
    }

    // Each row's runs of inside cells become one rectangle, and a run's cells are marked −1. For
    // example, cells 2..5 of row j span x from minX + s to minX + 5s and y from minY + (j − 1)s to
    // minY + js.
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            if (G(i, j) <= 0) continue;
            // The first rectangle over the limit is counted for the report, and the rest of the
            // polygon is skipped.
            if (RectCount >= kMaxConvRects) {
                ++RectCount;
                return;
            }
            int e = i;
            while (e + 1 <= nx && G(e + 1, j) > 0) ++e;
            for (int k = i; k <= e; ++k) G(k, j) = -1;
            ConvRect r;
            r.mat = o.MyIndex;
            ConvRects.push_back(r);
            ++RectCount;
            addPoint(minX + (i - 1) * s, minY + (j - 1) * s);
            addPoint(minX + e * s, minY + j * s);
        }
}

void DrawingConversion::convertBitmap(Problem& P, const DrawObject& o) {
    (void)P;
    const BitmapHooks& bh = bitmapHooks();
    // Without cell data there is nothing to convert.
    if (!bh.cells) return;
    const BitmapCells src = bh.cells();
    if (!src.cells) return;
    const int w = src.BitmapMaxX - src.BitmapMinX + 1, h = src.BitmapMaxY - src.BitmapMinY + 1;
    // An empty area or one beyond the grid is skipped silently.
    if (w <= 0 || h <= 0 || w > kBitmapSide - 2 || h > kBitmapSide - 2) return;
    if (RectCount < 0) RectCount = 0;
    // The grid is allocated once; −1 means no material.
    if (bitmapGrid_.empty()) bitmapGrid_.assign(static_cast<std::size_t>(kBitmapSide) * kBitmapSide, -1);
    auto G = [&](int c, int r) -> int32_t& {
        return bitmapGrid_[static_cast<std::size_t>(c) * kBitmapSide + static_cast<std::size_t>(r)];
    };
    // The clearing covers the larger of the picture and the area plus one, so the border ring and
    // cells left by an earlier picture read −1.
    const int cols = std::min(std::max(src.imageWidth, w) + 1, kBitmapSide - 1);
    const int rows = std::min(std::max(src.imageHeight, h) + 1, kBitmapSide - 1);
    for (int c = 0; c <= cols; ++c)
        for (int r = 0; r <= rows; ++r) G(c, r) = -1;
    auto pixel = [&](int x, int y) -> int32_t {
        if (x < 0 || y < 0 || x >= src.stride || y >= src.stride) return -1;
        return src.at(x, y);
    };
    // The matched area is copied into grid cells 1..w × 1..h, leaving the ring at column or row 0
    // and w + 1 or h + 1 empty.
    for (int c = 1; c <= w; ++c)
        for (int r = 1; r <= h; ++r) {
            const int32_t m = pixel(src.BitmapMinX + c - 1, src.BitmapMinY + r - 1);
            if (m >= 0) G(c, r) = m;
        }
    int cmin = 1, cmax = w, rmin = 1, rmax = h;
    if (bh.trimDown && bh.trimDown()) {
        // Every material grows by one cell where the picture has none, so that materials
        // touching only at corners join into one area.
        for (int c = 1; c <= w; ++c)
            for (int r = 1; r <= h; ++r) {
                const int x = src.BitmapMinX + c - 1, y = src.BitmapMinY + r - 1;
                const int32_t m = pixel(x, y);
                if (m < 0) continue;
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr) {
                        if (dc == 0 && dr == 0) continue;
                        if (pixel(x + dc, y + dr) >= 0) continue;
                        int32_t& cell = G(c + dc, r + dr);
                        // Growth only fills empty cells, and the first material to reach a cell
                        // keeps it.
                        if (cell == -1) cell = m;
                    }
            }
        cmin = w + 1;
        cmax = 0;
        rmin = h + 1;
        rmax = 0;
        // The box is re-measured over the ring too, since growth can reach column 0 or w + 1. For
        // example, a material at c = 1 gives cmin = 0.
        for (int c = 0; c <= w + 1; ++c)
            for (int r = 0; r <= h + 1; ++r)
                if (G(c, r) >= 0) {
                    cmin = std::min(cmin, c);
                    cmax = std::max(cmax, c);
                    rmin = std::min(rmin, r);
                    rmax = std::max(rmax, r);
                }
        if (cmax < cmin) return;
    }
    const DrawBox box = BoundingBox(o);
    // Each grid column gets an equal share of the drawn rectangle. For example, a width of 1000
    // over columns 1..100 gives dx = 10 units.
    const double dx = static_cast<double>(box.maxX - box.minX) / (cmax - cmin + 1);
    const double dy = static_cast<double>(box.maxY - box.minY) / (rmax - rmin + 1);
    for (int r = rmin; r <= rmax; ++r)
        for (int c = cmin; c <= cmax; ++c) {
            const int32_t m = G(c, r);
            if (m < 0) continue;
            if (RectCount >= kMaxConvRects) {
                ++RectCount;
                return;
            }
            int e = c;
            while (e + 1 <= cmax && G(e + 1, r) == m) ++e;
            for (int k = c; k <= e; ++k) G(k, r) = -1;
            ConvRect rect;
            rect.mat = m;
            ConvRects.push_back(rect);
            ++RectCount;
            // Row rmin starts at box.minY, and column cmin at box.minX.
            addPoint(box.minX + (c - cmin) * dx, box.minY + (r - rmin) * dy);
            addPoint(box.minX + (e - cmin + 1) * dx, box.minY + (r - rmin + 1) * dy);
        }
}

// ---- Mesh lines ---------------------------------------------------------------------------

void DrawingConversion::CollectLines() {
    // Every distinct coordinate, ascending, compared exactly.
    auto collect = [this](const std::vector<double>& v, std::vector<double>& lines) {
        // Only the first ConvPointCount entries are used, which is every point added.
        lines.assign(v.begin(), v.begin() + ConvPointCount);
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    };
    collect(ConvX, LinesX);
    collect(ConvY, LinesY);
}

void DrawingConversion::MapRects() {
    const int ny = NumLinesY();
    auto indexOf = [](const std::vector<double>& lines, double v) {
        return static_cast<int32_t>(std::lower_bound(lines.begin(), lines.end(), v) - lines.begin());
    };
    // The spans start inverted, so the first rectangle sets them.
    RectSpanX[0] = RectSpanY[0] = 10000;
    RectSpanX[1] = RectSpanY[1] = 0;
    for (int k = 0; k < static_cast<int>(ConvRects.size()); ++k) {
        ConvRect& r = ConvRects[static_cast<std::size_t>(k)];
        // Rectangle k reads points 2k and 2k + 1, so ConvRects must stay in the order its corners
        // were added.
        const double ax = ConvX[2 * static_cast<std::size_t>(k)], bx = ConvX[2 * static_cast<std::size_t>(k) + 1];
        const double ay = ConvY[2 * static_cast<std::size_t>(k)], by = ConvY[2 * static_cast<std::size_t>(k) + 1];
        r.x1 = std::min(ax, bx);
        r.x2 = std::max(ax, bx);
        // y1 is the larger y, so j1 = ny − 1 − index is the smaller j.
        r.y1 = std::max(ay, by);
        r.y2 = std::min(ay, by);
        r.i1 = indexOf(LinesX, r.x1);
        r.i2 = indexOf(LinesX, r.x2);
        r.j1 = ny - 1 - indexOf(LinesY, r.y1);
        r.j2 = ny - 1 - indexOf(LinesY, r.y2);
        // The spans give the range of mesh lines the rectangles cover, and Expand works within it.
        RectSpanX[0] = std::min(RectSpanX[0], r.i1);
        RectSpanX[1] = std::max(RectSpanX[1], r.i2);
        RectSpanY[0] = std::min(RectSpanY[0], r.j1);
        RectSpanY[1] = std::max(RectSpanY[1], r.j2);
    }
}

// ---- Boundary walk ------------------------------------------------------------------------

bool DrawingConversion::onOutline(int i, int j) const {
    const int nx = NumLinesX(), ny = NumLinesY();
    if (i < 0 || j < 0 || i >= nx || j >= ny) return false;
    // Nodes are stored column by column (i × ny + j). A node already visited in this walk's
    // generation is no longer open.
    const std::size_t n = static_cast<std::size_t>(i) * ny + static_cast<std::size_t>(j);
    return border_[n] != 0 && visited_[n] != generation_;
}

bool DrawingConversion::admissible(int i, int j, int ni, int nj) const {
    if (!onOutline(ni, nj)) return false;
    const int nx = NumLinesX(), ny = NumLinesY();
    if (nj == j) {
        // Steps along the outermost lines are always allowed once the target node is open.
        if (i == 0 || ni == 0 || i == nx - 1 || ni == nx - 1) return true;
        // The midpoint of the step lies on or inside a rectangle when one covers the line
        // cell above or below it.
        const int ci = std::min(i, ni);
        const int cells = ny - 1;
        auto covered = [&](int cj) { return cj >= 0 && cj < cells && cover_[static_cast<std::size_t>(ci) * ny + static_cast<std::size_t>(cj)] > 0; };
        return covered(j) || covered(j - 1);
    }
    // For vertical steps the same rule applies with the roles of i and j exchanged, testing the
    // cells to the left and right.
    if (j == 0 || nj == 0 || j == ny - 1 || nj == ny - 1) return true;
    const int cj = std::min(j, nj);
    const int cells = nx - 1;
    auto covered = [&](int ci) { return ci >= 0 && ci < cells && cover_[static_cast<std::size_t>(ci) * ny + static_cast<std::size_t>(cj)] > 0; };
    return covered(i) || covered(i - 1);
}

void DrawingConversion::TraceBoundary(Problem& P, bool longBoundaries, bool hasPolygons) {
    const int nx = NumLinesX(), ny = NumLinesY();
    BoundaryStuck = false;
    BoundaryComplete = false;
    TraceCount = 0;
    // With no rectangle, or fewer than two lines in a direction, there is no outline, so the walk
    // is stuck.
    if (ConvRects.empty() || nx < 2 || ny < 2) {
        BoundaryStuck = true;
        return;
    }
    // Nodes on a rectangle's border, and the rectangles over every line cell (summed from
    // a difference table, so a rectangle costs its corners, not its area).
    const std::size_t nodes = static_cast<std::size_t>(nx) * ny;
    border_.assign(nodes, 0);
    cover_.assign(nodes, 0);
    // visited_ only grows. Raising generation_ makes all old marks stale without clearing them.
    if (visited_.size() < nodes) visited_.assign(nodes, 0);
    ++generation_;
    auto at = [ny](int i, int j) { return static_cast<std::size_t>(i) * ny + static_cast<std::size_t>(j); };
    for (const ConvRect& r : ConvRects) {
        for (int i = r.i1; i <= r.i2; ++i) {
            border_[at(i, r.j1)] = 1;
            border_[at(i, r.j2)] = 1;
        }
        for (int j = r.j1; j <= r.j2; ++j) {
            border_[at(r.i1, j)] = 1;
            border_[at(r.i2, j)] = 1;
        }
        // Difference corners: after summing, each cell (i, j) with i1 ≤ i < i2 and j1 ≤ j < j2
        // holds one more. For example, i 1..3 and j 0..2 covers cells (1,0), (2,0), (1,1) and
        // (2,1).
        cover_[at(r.i1, r.j1)] += 1;
        cover_[at(r.i2, r.j1)] -= 1;
        cover_[at(r.i1, r.j2)] -= 1;
        cover_[at(r.i2, r.j2)] += 1;
    }
    // The prefix sum runs in place, because every entry it reads on the left or below has already
    // been summed.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            int32_t v = cover_[at(i, j)];
            if (i > 0) v += cover_[at(i - 1, j)];
            if (j > 0) v += cover_[at(i, j - 1)];
            if (i > 0 && j > 0) v -= cover_[at(i - 1, j - 1)];
            cover_[at(i, j)] = v;
        }

    // The start: the lowest, then leftmost, lower-left corner of a rectangle.
    MeshPoint start = {ConvRects[0].i1, ConvRects[0].j1};
    for (const ConvRect& r : ConvRects)
        if (r.j1 < start.j || (r.j1 == start.j && r.i1 < start.i)) start = {r.i1, r.j1};
    TraceCount = 1;
    TraceCorners[1] = start;
    int walkDir = 1, lastDir = 1;
    // Direction 1 is +i, 2 is +j, 3 is −i and 4 is −j; index 0 is unused.
    const int di[5] = {0, 1, 0, -1, 0}, dj[5] = {0, 0, 1, 0, -1};
    auto isCut = [this](MeshPoint p) { return std::find(BCPointList.begin(), BCPointList.end(), p) != BCPointList.end(); };
    auto record = [&](MeshPoint p) {
        // The count grows even past capacity, so the overflow can be reported. Only stored corners
        // are marked visited, and the start is never marked, so the walk can return to it.
        ++TraceCount;
        if (TraceCount <= kMaxTraceCorners) {
            TraceCorners[static_cast<std::size_t>(TraceCount)] = p;
            visited_[at(p.i, p.j)] = generation_;
        }
    };
    auto tooMany = [&](bool withHint) {
        ConvError = BoundaryStuck = true;
        InfoBox(P, T(450) + " (" + "10000" + ")! " + T(442) + " " + std::to_string(TraceCount) + ". " + T(441) + "." +
                       (withHint ? " " + T(111) + "." : std::string()));
    };
    MeshPoint cur = start;
    bool lastLeftWasCut = false;
    // Every directed step along a line at most once in a walk that does not close.
    const int64_t maxSteps = 4 * static_cast<int64_t>(nodes) + 8;
    int64_t steps = 0;
    bool closed = false;
    while (!closed && !BoundaryStuck && TraceCount <= kMaxTraceCorners) {
        // For walkDir 1 the tries are 4, then 1, then 2: one turn, then straight, then the other
        // turn. The walk never reverses.
        const int tries[3] = {(walkDir + 2) % 4 + 1, walkDir, walkDir % 4 + 1};
        int dir = 0;
        for (int t : tries)
            if (admissible(cur.i, cur.j, cur.i + di[t], cur.j + dj[t])) {
                dir = t;
                break;
            }
        // No open step, or the step budget is spent, leaves the walk stuck.
        if (dir == 0 || ++steps > maxSteps) {
            BoundaryStuck = true;
            break;
        }
        const MeshPoint left = cur;
        cur = {cur.i + di[dir], cur.j + dj[dir]};
        walkDir = dir;
        const bool atStart = cur == start;
        // Short boundaries record every node passed.
        if (!longBoundaries) {
            record(cur);
            if (TraceCount > kMaxTraceCorners) {
                tooMany(true);
                break;
            }
        } else {
            lastLeftWasCut = isCut(left);
            // Long boundaries record the node just left only where the direction changes, at a cut
            // point, or when the start is reached. The first step from the start is skipped, since
            // the start is already corner 1.
            if (dir != lastDir || atStart || lastLeftWasCut) {
                if (!(left == start && TraceCount == 1)) record(left);
                lastDir = dir;
            }
            if (atStart) record(start);
            if (TraceCount > kMaxTraceCorners) {
                tooMany(false);
                break;
            }
        }
        // The walk closes once more than four corners are stored and the last one is the start
        // again.
        closed = TraceCount > 4 && TraceCorners[static_cast<std::size_t>(std::min(TraceCount, kMaxTraceCorners))] == start;
    }
    if (ConvError) return;
    if (TraceCount > kMaxBounds) {
        ConvError = BoundaryStuck = true;
        InfoBox(P, T(450) + " (" + "10000" + ")! " + T(442) + " " + std::to_string(TraceCount) + ". " + T(441) +
                       (hasPolygons ? ". " + T(473) + "." : std::string(".")));
        return;
    }
    if (BoundaryStuck) return;
    // The closing copy of the start is dropped.
    TraceCount -= 1;
    // When the last two corners share the start's i, the last one lies on the straight run into
    // the start and is dropped.
    if (longBoundaries && TraceCount >= 2 && TraceCorners[static_cast<std::size_t>(TraceCount)].i == start.i &&
        TraceCorners[static_cast<std::size_t>(TraceCount - 1)].i == start.i)
        TraceCount -= 1;
    if (longBoundaries && lastLeftWasCut) TraceCount += 1;
    bool left = false, right = false, bottom = false, top = false;
    for (int c = 1; c <= TraceCount; ++c) {
        const MeshPoint p = TraceCorners[static_cast<std::size_t>(c)];
        left |= p.i == 0;
        right |= p.i == nx - 1;
        bottom |= p.j == 0;
        top |= p.j == ny - 1;
    }
    // The outline is complete only when it touches the first and last line in both directions.
    BoundaryComplete = left && right && bottom && top;
}

// ---- Cells and expansion ------------------------------------------------------------------

double DrawingConversion::AutoExpFactor(Problem& P, int dir, int n) {
    double q = dir == 1 ? P.MeshExpX : P.MeshExpY;
    if (P.Opt.ExpGroup == 0 || P.Opt.ExpGroup == 1) {
        // The factor is exp(4.5/n), capped at 2. For example, n = 10 gives about 1.57, and n = 3
        // gives 2. Group 1 uses its inverse.
        q = std::min(std::exp(4.5 / std::max(n, 1)), 2.0);
        if (P.Opt.ExpGroup == 1) q = 1 / q;
        (dir == 1 ? ExpLx : ExpLy) = FormatValue(q, true);
    }
    return q;
}

void DrawingConversion::DistributeCells(Problem& P, int dir, int a, int b, int n, double q) {
    std::vector<double>& len = dir == 1 ? P.SegLenX : P.SegLenY;
    std::vector<int32_t>& cells = dir == 1 ? P.SegCellsX : P.SegCellsY;
    std::vector<double>& exp = dir == 1 ? P.SegExpX : P.SegExpY;
    const int m = b - a;
    if (m < 1) return;
    // A single segment takes all n cells.
    if (m == 1) {
        cells[static_cast<std::size_t>(a + 1)] = n;
        exp[static_cast<std::size_t>(a + 1)] = q;
        return;
    }
    float L = 0;
    for (int k = a + 1; k <= b; ++k) L += static_cast<float>(len[static_cast<std::size_t>(k)]);
    if (q == 1) {
        // Cells are proportional to length, truncated, with at least one each. For example, n = 10
        // over lengths 1 and 3 gives 2 and 7, so truncation can lose cells.
        for (int k = a + 1; k <= b; ++k)
            cells[static_cast<std::size_t>(k)] =
                std::max(1, static_cast<int>(std::trunc(n * len[static_cast<std::size_t>(k)] / L)));
    } else {
        // The cells of a geometric series of n cells with ratio q over the whole group that
        // fall within each segment.
        const double Q = std::pow(q, n);
        float A = 0;
        for (int k = a + 1; k <= b; ++k) {
            const float prev = A;
            A += static_cast<float>(len[static_cast<std::size_t>(k)]);
            // With the series position x_k = L(q^k − 1)/(Q − 1), the cells between prev and A are
            // log((QA + L − A)/(Q·prev + L − prev))/log q.
            const double v = std::log((Q * A + (L - A)) / (Q * prev + (L - prev))) / std::log(q);
            cells[static_cast<std::size_t>(k)] = std::max(1, static_cast<int>(std::trunc(v)));
        }
    }
    for (int k = a + 1; k <= b; ++k) exp[static_cast<std::size_t>(k)] = q;
}

bool DrawingConversion::Expand(Problem& P, int dir, int n) {
    if (n < 1) n = 1;
    double q = AutoExpFactor(P, dir, n);
    // This applies only once x has expanded. The difference between the first-cell fraction of the
    // width and ratio × that of the height is bisected over y in [1.01, 2], and only when its sign
    // differs at the ends.
    if (dir == 2 && (P.Opt.ExpGroup == 0 || P.Opt.ExpGroup == 1) && ExpFactorX != 1) {
        // The y factor that makes the smallest y cell as large as the smallest x cell.
        const double X = ExpFactorX, nxc = ExpCellsX, ratio = static_cast<double>(DrawHeight) / DrawWidth;
        auto G = [&](double y) { return (1 - X) / (1 - std::pow(X, nxc)) - ratio * (1 - y) / (1 - std::pow(y, n)); };
        double lo = 1.01, hi = 2.0, glo = G(lo), ghi = G(hi);
        if ((glo <= 0) != (ghi <= 0)) {
            for (int it = 0; it < 20; ++it) {
                const double mid = (lo + hi) / 2, gm = G(mid);
                if ((gm <= 0) == (glo <= 0)) {
                    lo = mid;
                    glo = gm;
                } else {
                    hi = mid;
                    ghi = gm;
                }
                // The search stops after 20 halvings or when the half-interval drops below 0.01. A
                // result outside (1, 2] keeps the automatic factor.
                if ((hi - lo) / 2 < 0.01) break;
            }
            const double y = glo <= 0 ? lo : hi;
            if (y > 1 && y <= 2) {
                q = y;
                ExpLy = FormatValue(q, true);
            }
        }
    }
    (dir == 1 ? ExpFactorX : ExpFactorY) = static_cast<float>(q);
    (dir == 1 ? ExpCellsX : ExpCellsY) = static_cast<float>(n);
    double Q = 1;
    if (q != 1) {
        // Q = qⁿ is the ratio of the largest to the smallest cell. For example, q = 2 exceeds 500
        // at n = 9 (512) and is refused; for q < 1, Q never grows.
        for (int k = 0; k < n; ++k) {
            Q *= q;
            if (Q > 500) {
                InfoBox(P, "Expansive mesh coefficient (" + FormatValue(q, false) +
                               ") leads to too small cells. Please reduce the value.");
                return false;
            }
        }
    }
    // Lines of this direction in model order (y upward).
    const int nl = dir == 1 ? NumLinesX() : NumLinesY();
    auto line = [&](int k) {
        // Lines in ascending model order: y is negated and reversed, so k matches the mesh index
        // j.
        return dir == 1 ? LinesX[static_cast<std::size_t>(k)] : -LinesY[static_cast<std::size_t>(nl - 1 - k)];
    };
    const int a = dir == 1 ? RectSpanX[0] : RectSpanY[0];
    const int b = dir == 1 ? RectSpanX[1] : RectSpanY[1];
    // The expansion point is clamped into the rectangles' span.
    const int e = std::clamp(dir == 1 ? ExpPointI : ExpPointJ, a, b);
    const double W = dir == 1 ? DrawWidth : DrawHeight;
    auto count = [&](double h) {
        if (h == W || h == 0) return 0;
        // This inverts the series sum: the cells of an n-cell series with ratio q over W that fall
        // within the first h.
        if (q != 1) return static_cast<int>(std::trunc(std::log((W + h * Q - h) / W) / std::log(q)));
        return static_cast<int>(std::trunc(n * h / W));
    };
    // f and g are the cells left and right of the expansion point; a point at one end gives that
    // side all n.
    const int f = e == b ? n : count(line(e) - line(a));
    const int g = e == a ? n : count(line(b) - line(e));
    const int s = f + g == 0 ? 1 : f + g;
    // Shares of n are rounded half to even, with at least one each. For example, f = 3, g = 1 and
    // n = 8 give 6 and 2.
    const int hl = std::max(1, RoundEvenI(static_cast<double>(n) * f / s));
    const int hr = std::max(1, RoundEvenI(static_cast<double>(n) * g / s));
    // The left side uses 1/q and the right side q, so the smallest cells sit at the expansion
    // point and grow away from it.
    if (a < e) DistributeCells(P, dir, a, e, std::min(n, hl), 1 / q);
    if (e < b) DistributeCells(P, dir, e, b, std::min(n, hr), q);
    return true;
}

// ---- Export -------------------------------------------------------------------------------

bool DrawingConversion::ExportGeometry(Problem& P, const MaterialList& list) {
    const int nlx = NumLinesX(), nly = NumLinesY();
    // The drawing's width and height are the spans of the mesh lines.
    DrawWidth = static_cast<float>(LinesX.back() - LinesX.front());
    DrawHeight = static_cast<float>(LinesY.back() - LinesY.front());
    P.NumMeshPointsX = nlx - 1;
    P.NumMeshPointsY = nly - 1;

    int cellsX = P.MeshCellsX, cellsY = P.MeshCellsY;
    // The larger side gets MeshCellsMax cells and the other side a proportional share. For
    // example, MeshCellsMax 200, width 1000 and height 500 give 200 and 100.
    if (P.Opt.UseMesh == 0) {
        const double M = std::max({0.0, static_cast<double>(DrawWidth), static_cast<double>(DrawHeight)});
        cellsX = std::min(P.MeshCellsMax, RoundEvenI(P.MeshCellsMax * DrawWidth / M));
        cellsY = std::min(P.MeshCellsMax, RoundEvenI(P.MeshCellsMax * DrawHeight / M));
    }

    P.NumBounds = TraceCount;
    // Corners go from the 1-based TraceCorners into the 0-based boundary arrays.
    for (int c = 1; c <= TraceCount; ++c) {
        P.BoundPtI[static_cast<std::size_t>(c - 1)] = TraceCorners[static_cast<std::size_t>(c)].i;
        P.BoundPtJ[static_cast<std::size_t>(c - 1)] = TraceCorners[static_cast<std::size_t>(c)].j;
    }
    int row = 0;
    CheckBounds(P, row, true);

    const float F = static_cast<float>(MetresPerDrawingUnit(P.ScaleFactor, unit_) * 10000.0);
    auto segments = [&](int dir, int N, int& cenCells) -> bool {
        const int nl = dir == 1 ? nlx : nly;
        const float W = dir == 1 ? DrawWidth : DrawHeight;
        auto line = [&](int k) {
            return dir == 1 ? LinesX[static_cast<std::size_t>(k)] : -LinesY[static_cast<std::size_t>(nl - 1 - k)];
        };
        std::vector<double>& len = dir == 1 ? P.SegLenX : P.SegLenY;
        std::vector<int32_t>& cells = dir == 1 ? P.SegCellsX : P.SegCellsY;
        std::vector<double>& exp = dir == 1 ? P.SegExpX : P.SegExpY;
        if (settings.CENActive && P.Opt.UseMesh == 0) {
            // Refining starts from the cell total already in this direction's segments, i.e. the
            // copied model's.
            if (settings.CENRefining) {
                N = 0;
                for (int k = 1; k <= nl - 1; ++k) N += cells[static_cast<std::size_t>(k)];
            }
            if (N < cenCells * P.Opt.CENMeshFactor) N = RoundEvenI(cenCells * P.Opt.CENMeshFactor);
            N = std::min(N, kMaxCells);
            // The raised count is written back to the settings for the next Update.
            cenCells = N;
        }
        long sum = 0;
        for (int k = 1; k <= nl - 1; ++k) sum += std::max(1, RoundEvenI((line(k) - line(k - 1)) * N / W));
        // A first estimate beyond kMaxCells lowers N by sum − 990 before the cells are set.
        if (sum > kMaxCells) N -= static_cast<int>(sum - 990);
        for (int k = 1; k <= nl - 1; ++k) {
            const double d = line(k) - line(k - 1);
            // Lengths are in metres, since F / 10000 is metres per drawing unit.
            len[static_cast<std::size_t>(k)] = static_cast<float>(d * F / 10000);
            // For example, N = 100 with W = 1000 gives a segment of 250 units 25 cells.
            cells[static_cast<std::size_t>(k)] = std::max(1, RoundEvenI(d * N / W));
            exp[static_cast<std::size_t>(k)] = 1.0;
        }
        if (ExpPointCount > 0) {
            const int span = dir == 1 ? RectSpanX[1] - RectSpanX[0] : RectSpanY[1] - RectSpanY[0];
            // Expansion reworks only the segments within the rectangles' span, and its cell budget
            // leaves out one per segment outside it.
            if (!Expand(P, dir, N - (nl - 1 - span))) {
                ConvError = true;
                return false;
            }
        }
        return true;
    };
    P.MeshCellIndexX[0] = 0;
    P.MeshCellIndexY[0] = 0;
    if (!segments(1, cellsX, settings.CENCellsX) || !segments(2, cellsY, settings.CENCellsY)) {
        P.PreprocUpdated = false;
        return false;
    }

    if (!MakeMesh(P)) {
        ConvError = true;
        return false;
    }
    // Property entry 1 is the frame cavity with unit values, so material rectangle k uses entry k
    // + 1.
    P.DefaultMatLx = P.DefaultMatLy = P.DefaultMatC = 1.0f;
    P.ThermProps[1].lx = P.ThermProps[1].ly = P.ThermProps[1].c = 1.0f;
    AddMaterialName(P, "FRAME CAVITY", 1);
    P.ThermProps[1].name = "FRAME CAVITY";

    // Material rectangles, each painted over the cells it covers; later ones win.
    int nrects = 0;
    // Cells are cleared to 0 and then painted rectangle by rectangle, so the last rectangle over a
    // cell sets its box number.
    P.CellBoxNo.fill(0);
    for (const ConvRect& r : ConvRects) {
        if (r.kind != ConvKind::Material) continue;
        const int k = ++nrects;
        MeshRect& mr = P.ThermRects[static_cast<std::size_t>(k)];
        mr.i1 = r.i1;
        mr.j1 = r.j1;
        mr.i2 = r.i2;
        mr.j2 = r.j2;
        mr.propno = k + 1;
        // Mesh line i1 ends at cell MeshCellIndexX[i1], so the rectangle's cells run from the next
        // cell through the cell at line i2.
        const int ia = P.MeshCellIndexX[static_cast<std::size_t>(r.i1)] + 1, ib = P.MeshCellIndexX[static_cast<std::size_t>(r.i2)];
        const int ja = P.MeshCellIndexY[static_cast<std::size_t>(r.j1)] + 1, jb = P.MeshCellIndexY[static_cast<std::size_t>(r.j2)];
        for (int i = ia; i <= ib; ++i)
            for (int j = ja; j <= jb; ++j) P.CellBoxNo(i, j) = static_cast<uint16_t>(k + 1);
        ThermPropRec& prop = P.ThermProps[static_cast<std::size_t>(k + 1)];
        // An index outside the list refuses the Update.
        if (r.mat < 0 || r.mat >= list.count()) {
            InfoBox(P, "Export - Did not find material!");
            ConvError = true;
            return false;
        }
        const TRec& rec = list.at(r.mat);
        double lx = 0, ly = 0, c = 0;
        // A value that is not a number refuses the Update: the rectangle would otherwise keep
        // whatever the previous model had in this entry.
        const struct {
            const std::string& text;
            double& value;
            int message;
        } values[3] = {{rec.LxName, lx, 470}, {rec.LyName, ly, 471}, {rec.CapName, c, 472}};
        for (const auto& v : values)
            if (!MaterialValue(v.text, v.value)) {
                InfoBox(P, T(v.message) + ": \"" + rec.MatName + "\" (" + v.text + ").");
                ConvError = true;
                return false;
            }
        prop.lx = static_cast<float>(lx);
        prop.ly = static_cast<float>(ly);
        prop.c = static_cast<float>(c);
        std::string name = Trim(rec.MatName);
        if (name.empty()) name = "none";
        AddMaterialName(P, name, k + 1);
        prop.name = name;
    }
    P.NumThermRects = nrects;
    CalcThermProp(P);
    if (P.InputError) {
        ConvError = true;
        return false;
    }

    int nmods = 0;
    for (const ConvRect& r : ConvRects) {
        if (r.kind != ConvKind::ModArea || nmods >= kMaxModAreas) continue;
        ModAreaRec area;
        area.i1 = r.i1;
        area.j1 = r.j1;
        area.i2 = r.i2;
        area.j2 = r.j2;
        area.modtype = 1;
        // Mod type 1 is the default, and the last type whose letter matches wins. Areas beyond
        // kMaxModAreas are dropped.
        for (int t = 1; t <= kMaxModTypes; ++t)
            if (P.ModTypes[static_cast<std::size_t>(t)].letter == r.modLetter) area.modtype = t;
        P.ModAreas[static_cast<std::size_t>(++nmods)] = area;
    }
    P.NumModAreas = nmods;
    // With any mod area, every mod type is made available.
    if (nmods > 0) P.NumModTypes = kMaxModTypes;
    if (!ValidateModAreas(P)) {
        ConvError = true;
        return false;
    }
    BCTypeFlags(P);

    int ninit = 0;
    for (const ConvRect& r : ConvRects) {
        if (r.kind != ConvKind::InitArea || ninit >= kMaxInitAreas) continue;
        MeshRect& area = P.InitAreas[static_cast<std::size_t>(++ninit)];
        area.i1 = r.i1;
        area.j1 = r.j1;
        area.i2 = r.i2;
        area.j2 = r.j2;
    }
    P.NumInitAreas = ninit;
    if (ninit > 0) {
        SetDefaultInitTemp(P);
        SetInitTempAreas(P);
    }

    // Boundary lengths, cell sizes and cell centres follow from the new mesh, and the later
    // calculations are marked to be redone.
    CalcBoundLengths(P);
    MakeCellSizes(P);
    MakeCellCentres(P);
    P.RadAreasDirty = true;
    P.CondValid = false;
    P.CavityQuestionsDue = false;
    if (settings.GuessBCsAtUpdate) GuessBCs(P);
    return true;
}

void DrawingConversion::GuessBCs(Problem& P) const {
    const int nb = P.NumBounds;
    // jmax is the largest j on the boundary.
    int jmax = 0;
    for (int c = 0; c < nb; ++c) jmax = std::max(jmax, P.BoundPtJ[static_cast<std::size_t>(c)]);
    P.bound[1].bctype = 1;
    bool found = false;
    for (int k = 2; k <= nb; ++k) {
        const int i0 = P.BoundPtI[static_cast<std::size_t>(k - 1)], j0 = P.BoundPtJ[static_cast<std::size_t>(k - 1)];
        const int i1 = P.BoundPtI[static_cast<std::size_t>(k % nb)];
        const int j1 = P.BoundPtJ[static_cast<std::size_t>(k % nb)];
        // Segment k runs from corner k − 1 to corner k mod nb. Segment 1 and the first segment
        // running along jmax toward smaller i get type 1; segments before that one get 2, and
        // those after it get 3.
        if (!found && j0 == jmax && j1 == jmax && i1 < i0) {
            found = true;
            P.bound[static_cast<std::size_t>(k)].bctype = 1;
            continue;
        }
        P.bound[static_cast<std::size_t>(k)].bctype = found ? 3 : 2;
    }
}

}  // namespace nodra
