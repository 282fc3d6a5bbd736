/*
 * Turns tool choices, mouse presses and menu commands into changes of the pre-processor drawing
 * held in DrawingState, and keeps the status and material-panel texts the window shows. Each
 * change takes the Drawing's undo backup, then goes through Edited. Edited names the drawing file
 * after the data file when none is named, then marks the Problem changed. The listener registered
 * in the constructor then renews the Update caption and calls notify, which runs the optional
 * `changed` callback. While locked, material objects, boundary cut points and vertex points cannot
 * be found, selected or gripped.
 */
#include "preproc/DrawingEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"
#include "preproc/TempLines.h"

namespace nodra {

namespace {

// Falls back to the English text, or to an empty string when no fallback is given, if the language
// table has nothing for the index.
std::string T(int index, const char* fallback = "") {
    const std::string t = LangMenuText(index);
    return t.empty() ? std::string(fallback) : t;
}

// Rounds to the nearest multiple of ten: 1234 gives 1230 and 1236 gives 1240. Under the default
// rounding mode a half goes to the even tenth, so 125 gives 120.
int32_t NearestTen(double v) { return static_cast<int32_t>(std::nearbyint(v / 10.0)) * 10; }

}  // namespace

DrawingEditor::DrawingEditor(Problem& P, DrawingState& S, Materials& M) : P_(P), S_(S), M_(M) {
    UpdateCaptionText = UpdateCaption(P.PreprocUpdated);
    // An edit made anywhere (here, in the material editor, in the bitmap windows) may put
    // the Update out of date: the caption follows it.
    changeListener_ = AddProblemChangeListener([this](Problem& p, ProblemPart) {
        // Changes to any other Problem are ignored.
        if (&p != &P_) return;
        Updatemade(P_.PreprocUpdated);
        notify();
    });
}

DrawingEditor::~DrawingEditor() { RemoveProblemChangeListener(changeListener_); }

Drawing& DrawingEditor::drawing() { return S_.drawing; }

void DrawingEditor::FormCreateDefaults() {
    P_.ScaleFactor = 10;
    P_.MeshCellsX = P_.MeshCellsY = P_.MeshCellsMax = 50;
    P_.LongBoundaries = true;
    S_.FreshDrawing = true;
    S_.unit = LengthUnit::m;
}

void DrawingEditor::notify() {
    // The callback is optional; with none set, changes go unannounced.
    if (changed) changed();
}

void DrawingEditor::ShowStatus(int index, const char* english) {
    MatLab = T(index, english);
    // Keeping the table index and English lets RetranslateStatus re-read the text after a language
    // switch. Entry 0 marks a text that is not from the table.
    statusEntry_ = index;
    statusEnglish_ = english;
}

void DrawingEditor::RetranslateStatus() {
    // Texts set with entry 0, such as material names and the polygon and picture prompts, are left
    // as they are.
    if (statusEntry_ > 0) MatLab = T(statusEntry_, statusEnglish_);
}

void DrawingEditor::setTool(PreprocTool t) {
    // A shape begun with the tool in use is given up: the next tool starts afresh.
    if (abandonShape) abandonShape();
    // Zoom and MultiSelect are passing tools, so lastTool_ keeps the drawing tool in use before
    // them.
    if (t != PreprocTool::Zoom && t != PreprocTool::MultiSelect) lastTool_ = t;
    tool_ = t;
    ShapeInProgress = false;
    // The material-panel lines belong to a selected object and are cleared with each tool change.
    MyLambX.clear();
    MyLambY.clear();
    MyCap.clear();
    MatLabRed = false;
    switch (t) {
    case PreprocTool::Select: ShowStatus(147, "Select object"); break;
    case PreprocTool::Rectangle: ShowStatus(148, "Draw material rectangle"); break;
    case PreprocTool::Polygon:
        MatLab = "Draw material polygon";
        statusEntry_ = 0;
        break;
    case PreprocTool::Expansion: ShowStatus(90, "Expansion point"); break;
    case PreprocTool::Zoom: ShowStatus(77, "Zoom rect."); break;
    // The picture goes where the next click puts it.
    case PreprocTool::Picture:
        MatLab = "Import picture (bmp, emf, wmf, ico)";
        statusEntry_ = 0;
        break;
    default: break;
    }
}

// Snapping follows SnapToGrid, while MouseMoved always rounds to ten.
int32_t DrawingEditor::Snap(int32_t v) const { return SnapToGrid ? NearestTen(v) : v; }

void DrawingEditor::MouseMoved(int32_t x, int32_t y) {
    MouseX = NearestTen(x);
    MouseY = NearestTen(y);
}

// ---- Creation -----------------------------------------------------------------------------

void DrawingEditor::Edited(bool conversionStale) {
    // A drawing travels with the data file from now on.
    if (!S_.drawing.empty() && (P_.QdpFileName.empty() || UpperCase(P_.QdpFileName) == "NONE"))
        P_.QdpFileName = std::filesystem::path(UpperCase(P_.CurrentFileName)).filename().replace_extension(".QDP").string();
    // The listener above sets the caption and repaints.
    MarkProblemChanged(P_, ProblemPart::Drawing, conversionStale);
}

ObjectRef DrawingEditor::create(int layerNo, DrawObject o) {
    // Create takes the undo backup before adding.
    const ObjectRef r = S_.drawing.Create(layerNo, std::move(o));
    Edited();
    return r;
}

std::optional<ObjectRef> DrawingEditor::AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    x1 = Snap(x1);
    y1 = Snap(y1);
    x2 = Snap(x2);
    y2 = Snap(y2);
    // Checked after snapping. With snapping on, a drag from x 1002 to 1004 ends at 1000 both times
    // and creates nothing: no undo step, no change mark.
    if (x1 == x2 || y1 == y2) return std::nullopt;
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    o.X = std::min(x1, x2);
    o.Y = std::min(y1, y2);
    o.X2 = std::max(x1, x2);
    o.Y2 = std::max(y1, y2);
    // Rectangles take PickedIndex while polygons take CurrentMaterialIndex.
    TakeMaterial(o, M_.DataList, M_.PickedIndex);
    return create(kLayerMaterials, std::move(o));
}

std::optional<ObjectRef> DrawingEditor::AddPolygon(const std::vector<DrawPoint>& points) {
    // Needs three points. After snapping, a zero-width or zero-height bounding box is also
    // refused, but a sloping line of points passes.
    if (points.size() < 3) return std::nullopt;
    DrawObject o;
    o.cls = DrawClass::TPolyObj;
    for (const DrawPoint& p : points) o.Points.push_back({Snap(p.x), Snap(p.y)});
    const DrawBox b = BoundingBox(o);
    if (b.minX == b.maxX || b.minY == b.maxY) return std::nullopt;
    TakeMaterial(o, M_.DataList, M_.CurrentMaterialIndex);
    return create(kLayerMaterials, std::move(o));
}

ObjectRef DrawingEditor::SetReferencePoint(int32_t x, int32_t y) {
    // One reference point: a new one takes the place of the old.
    S_.drawing.BackupForUndo();
    auto& objs = S_.drawing.layer(kLayerReference).Objects;
    // Every "X" label on the reference layer goes, so at most one remains after this call.
    std::erase_if(objs, [](const DrawObject& o) { return o.cls == DrawClass::Label && o.Text == "X"; });
    DrawObject o;
    o.cls = DrawClass::Label;
    o.X = Snap(x);
    o.Y = Snap(y);
    // Filled, not copied from a literal: GCC 12 sees a copy into the new object's string as
    // overlapping when this is inlined (-Wrestrict), a false warning.
    o.Text.assign(1, 'X');
    // The editor's reference position is kept apart from the object and is read by the length
    // panel.
    S_.RefX = o.X;
    S_.RefY = o.Y;
    objs.push_back(o);
    Edited();
    return {kLayerReference, static_cast<int>(objs.size()) - 1};
}

ObjectRef DrawingEditor::AddBCPoint(int32_t x, int32_t y) {
    DrawObject o;
    o.cls = DrawClass::TBCPointObj;
    o.X = Snap(x);
    o.Y = Snap(y);
    o.Text = "\xC2\xA4";  // ¤
    return create(kLayerBCPoints, std::move(o));
}

ObjectRef DrawingEditor::AddExpansionPoint(int32_t x, int32_t y) {
    DrawObject o;
    o.cls = DrawClass::TexpObj;
    o.X = Snap(x);
    o.Y = Snap(y);
    // The expansion point's label text is "X", like the reference point's, but its class keeps it
    // apart from the reference-point search.
    o.Text = std::string("X");
    return create(kLayerTempLines, std::move(o));
}

ObjectRef DrawingEditor::AddDimension(bool horizontal, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawObject o;
    o.cls = horizontal ? DrawClass::TMyDimHObj : DrawClass::TMyDimVObj;
    o.X = Snap(x1);
    o.Y = Snap(y1);
    o.X2 = Snap(x2);
    o.Y2 = Snap(y2);
    // A dimension only measures: the conversion does not read it.
    const ObjectRef r = S_.drawing.Create(kLayerDimensions, std::move(o));
    // false: the conversion is not marked out of date.
    Edited(false);
    return r;
}

ObjectRef DrawingEditor::AddTempLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The number is taken before the new line is added, so it is not counted.
    const int32_t tag = NextTempLineNumber(S_.drawing);
    x1 = Snap(x1);
    y1 = Snap(y1);
    x2 = Snap(x2);
    y2 = Snap(y2);
    // Orthogonal: the longer of the two directions wins.
    if (std::llabs(static_cast<int64_t>(x2) - x1) >= std::llabs(static_cast<int64_t>(y2) - y1))
        y2 = y1;
    else
        x2 = x1;
    // One backup before all four objects are pushed, so a single undo removes the line, its label
    // and both circles.
    S_.drawing.BackupForUndo();
    DrawObject line;
    line.cls = DrawClass::TTempLineObj;
    line.X = x1;
    line.Y = y1;
    line.X2 = x2;
    line.Y2 = y2;
    line.MyTag = tag;
    auto& lines = S_.drawing.layer(kLayerTempLines).Objects;
    lines.push_back(line);
    const ObjectRef r{kLayerTempLines, static_cast<int>(lines.size()) - 1};
    DrawObject label;
    label.cls = DrawClass::Label;
    label.X = x2;
    label.Y = y2;
    // The label sits at the line's second end and reads "T" plus the number, for example "T3".
    label.Text = "T" + std::to_string(tag);
    lines.push_back(label);
    for (const DrawPoint p : {DrawPoint{x1, y1}, DrawPoint{x2, y2}}) {
        DrawObject circle;
        circle.cls = DrawClass::Circle;
        // Each end circle is 30 units across, centred on its end; ScaleObject keeps this size when
        // it rescales.
        circle.X = p.x - 15;
        circle.Y = p.y - 15;
        circle.X2 = p.x + 15;
        circle.Y2 = p.y + 15;
        S_.drawing.layer(kLayerTempCircles).Objects.push_back(circle);
    }
    // A temperature line is mapped onto the mesh lines as they are: the conversion does not
    // read it.
    Edited(false);
    if (tempLineTouched) tempLineTouched(tag, TempLineEvent::Drawn);
    return r;
}

ObjectRef DrawingEditor::AddPicture(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t> bytes) {
    DrawObject o;
    o.cls = DrawClass::TPicObj;
    o.X = x;
    o.Y = y;
    // Neither the position nor the size is snapped or checked here.
    o.X2 = x + width;
    o.Y2 = y + height;
    o.Picture = std::move(bytes);
    const ObjectRef r = S_.drawing.Create(kLayerImages, std::move(o));
    // The picture tool is used once, then the editor returns to Select.
    setTool(PreprocTool::Select);
    // A picture is shown under the drawing and never converted.
    Edited(false);
    return r;
}

// ---- A shape being drawn ------------------------------------------------------------------

void DrawingEditor::TrackShape(const std::vector<DrawPoint>& placed, int32_t x, int32_t y) {
    ShapeInProgress = true;
    // The polygon flag follows the current tool, and Lengths reads it.
    ShapeIsPolygon = tool_ == PreprocTool::Polygon;
    ShapePoints.clear();
    // The stored points are snapped copies, so the lengths shown match what AddRectangle or
    // AddPolygon would create.
    for (const DrawPoint p : placed) ShapePoints.push_back({Snap(p.x), Snap(p.y)});
    MouseMoved(x, y);
}

void DrawingEditor::EndShape() {
    ShapeInProgress = false;
    ShapePoints.clear();
}

// ---- Grips --------------------------------------------------------------------------------

std::optional<DrawingEditor::Grip> DrawingEditor::GripAt(int32_t x, int32_t y, int32_t tolerance) const {
    const DrawLayer& layer = S_.drawing.layer(kLayerMaterials);
    // Grips exist only on the materials layer, only while it is shown, and never while locked.
    if (!layer.Visible || locked_) return std::nullopt;
    // The topmost object first, as a click finds it.
    for (int k = static_cast<int>(layer.Objects.size()) - 1; k >= 0; --k) {
        const DrawObject& o = layer.Objects[static_cast<std::size_t>(k)];
        int index = -1;
        // A rectangle offers its grips only when selected, while a polygon's vertices are offered
        // whether selected or not.
        if (o.cls == DrawClass::TPipeObj && o.Selected)
            index = RectGripAt(o, x, y, tolerance);
        else if (o.cls == DrawClass::TPolyObj)
            index = PolygonVertexAt(o, x, y, tolerance);
        // The vertex flag tells DraggedGrip whether index is a vertex position or a rectangle grip
        // number.
        if (index >= 0) return Grip{{kLayerMaterials, k}, index, o.cls == DrawClass::TPolyObj};
    }
    return std::nullopt;
}

void DrawingEditor::GripPressed(const Grip& g) {
    DrawObject& o = S_.drawing.object(g.ref);
    // An object already selected keeps the whole selection, so grabbing one object of a group
    // leaves the group selected.
    if (!o.Selected) {
        S_.drawing.SelectAll(false);
        o.Selected = true;
    }
    statusFor(o);
    notify();
}

DrawObject DrawingEditor::DraggedGrip(const Grip& g, int32_t x, int32_t y) const {
    DrawObject o = S_.drawing.object(g.ref);
    x = Snap(x);
    y = Snap(y);
    // Returns a preview copy and changes nothing in the drawing.
    if (g.vertex) {
        // An index outside Points leaves the copy unchanged.
        if (g.index >= 0 && g.index < static_cast<int>(o.Points.size())) o.Points[static_cast<std::size_t>(g.index)] = {x, y};
    } else {
        // A refused drag, one that would lose the width or height, leaves the copy as it was.
        DragRectGrip(o, g.index, x, y);
    }
    return o;
}

bool DrawingEditor::DragGrip(const Grip& g, int32_t x, int32_t y) {
    const DrawObject before = S_.drawing.object(g.ref);
    DrawObject after = DraggedGrip(g, x, y);
    // An unchanged result, such as a press without a move, returns early. It takes no undo step
    // and does not mark the drawing changed.
    if (after.SameStoredData(before)) return false;
    S_.drawing.BackupForUndo();
    S_.drawing.object(g.ref) = std::move(after);
    Edited();
    return true;
}

// ---- Selection ----------------------------------------------------------------------------

bool DrawingEditor::findable(const DrawObject& o) const {
    // Unlocked, every object can be found.
    if (!locked_) return true;
    return o.cls != DrawClass::TPipeObj && o.cls != DrawClass::TPolyObj && o.cls != DrawClass::TBCPointObj &&
           o.cls != DrawClass::Point;
}

void DrawingEditor::ShowPanelMat(const std::string& name) {
    const int index = M_.DataList.IndexOf(name);
    if (index >= 0) {
        const TRec& r = M_.DataList.at(index);
        PanelName = r.MatName;
        PanelColor = r.MyColor;
        PanelLx = r.LxName;
        PanelLy = r.LyName;
        PanelC = r.CapName;
        // The conductivity values are shown only when the material has a non-blank lx name.
        PanelValuesShown = !Trim(r.LxName).empty();
    } else {
        // A name the list lacks is shown in quotes with " Not ok!" in place of each value.
        PanelName = "UNVALID: \"" + name + "\"";
        PanelColor = 0;
        PanelLx = PanelLy = PanelC = " Not ok!";
        PanelValuesShown = true;
    }
    MyLambX = "lx=" + PanelLx;
    MyLambY = "ly=" + PanelLy;
    MyCap = "C=" + PanelC;
    MatLab = PanelName;
    statusEntry_ = 0;
    MatLabRed = false;
}

void DrawingEditor::statusFor(const DrawObject& o) {
    switch (o.cls) {
    case DrawClass::TPipeObj:
    case DrawClass::TPolyObj:
        // Material objects return early, so the panel lines just set are kept.
        ShowPanelMat(o.MyMaterial);
        // By name: the object's index may be older than the list.
        if (const int index = M_.DataList.IndexOf(o.MyMaterial); selectPickItem && index >= 0) selectPickItem(index);
        return;
    case DrawClass::TTempLineObj:
    case DrawClass::Circle: ShowStatus(88, "Lines for temperature curve"); break;
    case DrawClass::Label:
        // Only the reference point's "X" label moves the editor's reference; other labels leave
        // the status text as it was.
        if (o.Text == "X") {
            ShowStatus(79, "Reference point");
            S_.RefX = o.X;
            S_.RefY = o.Y;
        }
        break;
    case DrawClass::TexpObj: ShowStatus(90, "Expansion point"); break;
    case DrawClass::TMyDimHObj: ShowStatus(85, "Horisontal dimension line"); break;
    case DrawClass::TMyDimVObj: ShowStatus(86, "Vertical dimension line"); break;
    case DrawClass::TBCPointObj: ShowStatus(89, "Open boundary line segment"); break;
    default: break;
    }
    MatLabRed = false;
    MyLambX.clear();
    MyLambY.clear();
    MyCap.clear();
}

std::optional<ObjectRef> DrawingEditor::ClickAt(int32_t x, int32_t y, bool shift, int32_t tolerance) {
    Drawing& d = S_.drawing;
    std::optional<ObjectRef> hit;
    // Searched like Drawing::HitTest, from the top layer and last object down, but skipping
    // objects that the lock hides.
    for (int l = kNumLayers; l >= 1 && !hit; --l) {
        const DrawLayer& layer = d.layer(l);
        if (!layer.Visible) continue;
        for (int k = static_cast<int>(layer.Objects.size()) - 1; k >= 0; --k) {
            const DrawObject& o = layer.Objects[static_cast<std::size_t>(k)];
            if (findable(o) && HitsObject(o, x, y, tolerance)) {
                hit = ObjectRef{l, k};
                break;
            }
        }
    }
    if (!hit) {
        // An empty click without shift clears the selection; with shift it leaves the selection as
        // it is.
        if (!shift) d.SelectAll(false);
        notify();
        return hit;
    }
    DrawObject& o = d.object(*hit);
    if (shift)
        o.Selected = !o.Selected;
    else if (!o.Selected) {
        d.SelectAll(false);
        o.Selected = true;
    }
    statusFor(o);
    notify();
    if (const int32_t tag = TempLineNumberOf(d, o); tag > 0 && tempLineTouched)
        tempLineTouched(tag, TempLineEvent::Clicked);
    return hit;
}

void DrawingEditor::MousePressed() {
    if (locked_) {
        ShowStatus(146, "Pre-processor is locked, press Lock to unlock");
        MatLabRed = true;
    } else {
        MatLab.clear();
        statusEntry_ = 0;
        MatLabRed = false;
    }
}

std::optional<ObjectRef> DrawingEditor::ClickWithoutShape(int32_t x, int32_t y, bool shift, int32_t tolerance) {
    EndShape();
    setTool(PreprocTool::Select);
    return ClickAt(x, y, shift, tolerance);
}

void DrawingEditor::ToolUsed(PreprocTool used) {
    switch (used) {
    case PreprocTool::Reference:
    case PreprocTool::DimH:
    case PreprocTool::DimV:
    case PreprocTool::BCPoint:
    case PreprocTool::Expansion:
    case PreprocTool::Picture:
        // These tools are used once and then return to Select, unless the tool has changed since
        // or a shape is still being drawn.
        if (tool_ == used && !ShapeInProgress) setTool(PreprocTool::Select);
        break;
    default:
        break;
    }
}

bool DrawingEditor::DoubleClickAt(int32_t x, int32_t y, int32_t tolerance, bool& expansion) {
    expansion = false;
    // Double-click first acts as a plain click, so the object under the mouse becomes the only
    // selected one.
    const auto hit = ClickAt(x, y, false, tolerance);
    if (!hit) return false;
    DrawObject& o = S_.drawing.object(*hit);
    // Returns true only for rectangles and polygons, after showing their material panel.
    if (HasMaterial(o)) {
        ShowPanelMat(o.MyMaterial);
        notify();
        return true;
    }
    if (const int32_t tag = TempLineNumberOf(S_.drawing, o); tag > 0 && tempLineTouched) {
        tempLineTouched(tag, TempLineEvent::DoubleClicked);
        return false;
    }
    if (o.cls == DrawClass::TexpObj) {
        // To the front of its layer, so the next click finds it first.
        auto& objs = S_.drawing.layer(hit->layer).Objects;
        // std::rotate moves the point to the last position of its layer. The search runs from the
        // end, so the point is found first. The indices of the objects after it drop by one.
        std::rotate(objs.begin() + hit->index, objs.begin() + hit->index + 1, objs.end());
        expansion = true;
        notify();
    }
    return false;
}

void DrawingEditor::SelectInside(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The press and release corners may come in any order.
    const DrawBox box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!S_.drawing.layer(l).Visible) continue;
        for (DrawObject& o : S_.drawing.layer(l).Objects) {
            const DrawBox b = BoundingBox(o);
            // Adds to the selection without clearing it. An object counts only when its whole
            // bounding box lies inside, edges included.
            if (findable(o) && box.contains(b.minX, b.minY) && box.contains(b.maxX, b.maxY)) o.Selected = true;
        }
    }
    notify();
}

void DrawingEditor::SelectAll() {
    setTool(PreprocTool::Select);
    S_.drawing.SelectAll(false);
    for (int l = 1; l <= kNumLayers; ++l) {
        if (!S_.drawing.layer(l).Visible) continue;
        for (DrawObject& o : S_.drawing.layer(l).Objects) o.Selected = findable(o);
    }
    notify();
}

void DrawingEditor::Unselect() {
    S_.drawing.SelectAll(false);
    notify();
}

bool DrawingEditor::HasSelection() const {
    for (int l = 1; l <= kNumLayers; ++l)
        for (const DrawObject& o : S_.drawing.layer(l).Objects)
            if (o.Selected) return true;
    return false;
}

bool DrawingEditor::SelectAllOfSameKind(std::string& message) {
    Drawing& d = S_.drawing;
    // −2 means no object seen yet, as −1 is the index of a name the list lacks.
    int index = -2;
    bool same = true;
    for (const DrawObject& o : d.layer(kLayerMaterials).Objects) {
        if (!o.Selected || !HasMaterial(o)) continue;
        const int k = M_.DataList.IndexOf(o.MyMaterial);
        // All selected material objects must share one index. If every one is unlisted, the shared
        // −1 selects every unlisted object.
        if (index == -2)
            index = k;
        else if (k != index)
            same = false;
    }
    if (index == -2 || !same) {
        message = "Select an object and pick this option again to select all of the same kind.";
        return false;
    }
    // The kind is judged on the materials layer but applied on every layer, hidden ones included.
    for (int l = 1; l <= kNumLayers; ++l)
        for (DrawObject& o : d.layer(l).Objects)
            if (HasMaterial(o) && M_.DataList.IndexOf(o.MyMaterial) == index) o.Selected = true;
    notify();
    return true;
}

// ---- Changes ------------------------------------------------------------------------------

void DrawingEditor::MoveSelection(int32_t dx, int32_t dy) {
    // A zero move or an empty selection does nothing, so no undo step is spent.
    if (!HasSelection() || (dx == 0 && dy == 0)) return;
    S_.drawing.MoveSelected(dx, dy);
    EndMove();
}

void DrawingEditor::EndMove() {
    // A moved reference point counts as clicked: it is the reference from now on.
    const std::vector<ObjectRef> sel = S_.drawing.Selection();
    // The lowest-layer selected object counts. Selection lists layers in order, so only a
    // selection with nothing on layers 1 and 2 starts on the reference layer.
    if (!sel.empty() && sel.front().layer == kLayerReference) statusFor(S_.drawing.object(sel.front()));
    Edited();
    // A moved temperature line (with its label or circles) is mapped again at once; it
    // changes nothing the Update made.
    if (tempLineTouched && sel.size() >= 2 &&
        (sel.front().layer == kLayerTempLines || sel.front().layer == kLayerTempCircles)) {
        for (const ObjectRef r : sel) {
            const DrawObject& o = S_.drawing.object(r);
            if (o.cls != DrawClass::TTempLineObj) continue;
            // A true answer from the callback marks the Update as still made.
            if (tempLineTouched(o.MyTag, TempLineEvent::Moved)) Updatemade(true);
            break;
        }
    }
}

void DrawingEditor::DeleteSelection() {
    if (!HasSelection()) return;
    // SelectTempLineGroups runs first, so its changes to the selection are part of what is
    // deleted.
    SelectTempLineGroups(S_.drawing);
    S_.drawing.DeleteSelected();
    Edited();
}

bool DrawingEditor::Undo() {
    if (!S_.drawing.Undo()) return false;
    // Undo also runs Edited, which may name the drawing file and marks the problem changed.
    Edited();
    return true;
}

void DrawingEditor::BringToFront() {
    if (!HasSelection()) return;
    S_.drawing.BackupForUndo();
    for (int l = 1; l <= kNumLayers; ++l) {
        auto& objs = S_.drawing.layer(l).Objects;
        // The stable partition keeps order within each group: unselected objects first, then the
        // selected ones at the end, drawn on top.
        std::stable_partition(objs.begin(), objs.end(), [](const DrawObject& o) { return !o.Selected; });
    }
    Edited();
}

void DrawingEditor::SendToBack() {
    if (!HasSelection()) return;
    S_.drawing.BackupForUndo();
    for (int l = 1; l <= kNumLayers; ++l) {
        auto& objs = S_.drawing.layer(l).Objects;
        // The reverse partition puts the selected objects first, drawn underneath, each group
        // keeping its order.
        std::stable_partition(objs.begin(), objs.end(), [](const DrawObject& o) { return o.Selected; });
    }
    Edited();
}

void DrawingEditor::ApplyMaterial(const std::string& name, int index,
                                  const std::function<bool(const std::string&)>& ask) {
    int n = 0;
    int first = -2;
    bool differ = false;
    for (const DrawObject& o : S_.drawing.layer(kLayerMaterials).Objects) {
        if (!o.Selected || !HasMaterial(o)) continue;
        ++n;
        const int k = M_.DataList.IndexOf(o.MyMaterial);
        if (first == -2)
            first = k;
        else if (k != first)
            differ = true;
    }
    // Asks only when more than one object is selected and their current materials differ. With no
    // ask function, it goes ahead.
    if (n > 1 && differ) {
        const std::string text = T(468) + "\r\n" + "=> \"" + name + "\" " + "\r\n" + T(469) + ": " + std::to_string(n);
        if (ask && !ask(text)) return;
    }
    if (n == 0) return;
    S_.drawing.BackupForUndo();
    for (DrawObject& o : S_.drawing.layer(kLayerMaterials).Objects) {
        if (!o.Selected || !HasMaterial(o)) continue;
        // BITMAP is never given to a polygon; selected polygons keep their material.
        if (o.cls == DrawClass::TPolyObj && UpperCase(name) == "BITMAP") continue;
        o.MyMaterial = name;
        // The index is stored as given, not looked up from the name.
        o.MyIndex = index;
    }
    Edited();
}

std::string DrawingEditor::CopyHelp() {
    return T(861) + "\r\n" + T(862) + "\r\n" + T(863);
}

std::string DrawingEditor::DoPastenow(bool mouseInside) {
    if (!mouseInside) return {};
    if (!HasSelection()) return CopyHelp();
    Drawing& d = S_.drawing;
    // Any zero-width or zero-height rectangle on the materials layer blocks pasting, selected or
    // not.
    for (const DrawObject& o : d.layer(kLayerMaterials).Objects)
        if (o.cls == DrawClass::TPipeObj && (std::llabs(static_cast<int64_t>(o.X2) - o.X) < 1 || std::llabs(static_cast<int64_t>(o.Y2) - o.Y) < 1))
            return "Found bad rectangle with zero height/width";
    d.BackupForUndo();
    // PasteBaseCount holds the number of material objects before the copies are added.
    PasteBaseCount = 0;
    bool polygon = false;
    for (const DrawObject& o : d.layer(kLayerMaterials).Objects) {
        if (HasMaterial(o)) ++PasteBaseCount;
        if (o.Selected && o.cls == DrawClass::TPolyObj) polygon = true;
    }
    std::vector<std::pair<int, DrawObject>> copies;
    // With a polygon selected, every selected object of every layer is copied at the fixed
    // kPasteShift offset.
    if (polygon) {
        for (int l = 1; l <= kNumLayers; ++l)
            for (const DrawObject& o : d.layer(l).Objects) {
                if (!o.Selected) continue;
                DrawObject c = o;
                ShiftObject(c, kPasteShiftX, kPasteShiftY);
                copies.emplace_back(l, std::move(c));
            }
    } else {
        int64_t x0 = INT64_MAX, y0 = INT64_MAX;
        for (const DrawObject& o : d.layer(kLayerMaterials).Objects) {
            if (!o.Selected) continue;
            const DrawBox b = BoundingBox(o);
            x0 = std::min<int64_t>(x0, b.minX);
            y0 = std::min<int64_t>(y0, b.minY);
        }
        if (x0 == INT64_MAX) return CopyHelp();
        // Otherwise only selected rectangles are copied, moved so that their joint top-left
        // corner, rounded to ten, lands on the mouse. Example: corner (1234, 500) and mouse (2000,
        // 1000) give dx = 2000 − 1230 = 770 and dy = 500.
        const int32_t dx = MouseX - NearestTen(static_cast<double>(x0));
        const int32_t dy = MouseY - NearestTen(static_cast<double>(y0));
        for (const DrawObject& o : d.layer(kLayerMaterials).Objects) {
            if (!o.Selected || o.cls != DrawClass::TPipeObj) continue;
            // A fresh object carries over only the corners and the material; other fields take
            // their defaults.
            DrawObject c;
            c.cls = DrawClass::TPipeObj;
            c.X = o.X + dx;
            c.Y = o.Y + dy;
            c.X2 = o.X2 + dx;
            c.Y2 = o.Y2 + dy;
            c.MyMaterial = o.MyMaterial;
            c.MyIndex = o.MyIndex;
            copies.emplace_back(kLayerMaterials, std::move(c));
        }
    }
    // The copies end up selected and the originals not, so a following move drags the pasted
    // objects.
    d.SelectAll(false);
    for (auto& [l, c] : copies) {
        c.Selected = true;
        d.layer(l).Objects.push_back(std::move(c));
    }
    Edited();
    return {};
}

bool DrawingEditor::SelectionExtent(int32_t box[4]) const {
    bool any = false;
    for (const DrawObject& o : S_.drawing.layer(kLayerMaterials).Objects) {
        if (!o.Selected || !HasMaterial(o)) continue;
        const DrawBox b = BoundingBox(o);
        // The first box seeds all four entries; box is written only when true is returned.
        if (!any) {
            box[0] = b.minX;
            box[1] = b.minY;
            box[2] = b.maxX;
            box[3] = b.maxY;
            any = true;
        }
        box[0] = std::min(box[0], b.minX);
        box[1] = std::min(box[1], b.minY);
        box[2] = std::max(box[2], b.maxX);
        box[3] = std::max(box[3], b.maxY);
    }
    return any;
}

LengthTexts DrawingEditor::Lengths() const {
    LengthView v;
    v.scaleFactor = P_.ScaleFactor;
    v.unitFactor = LengthUnitFactor(S_.unit);
    v.RefX = S_.RefX;
    v.RefY = S_.RefY;
    // While a shape is being drawn, its lengths are shown; otherwise those of the selection's
    // extent, or none.
    if (ShapeInProgress)
        return ShapeLengths(v, ShapePoints.data(), static_cast<int>(ShapePoints.size()), MouseX, MouseY, ShapeIsPolygon);
    int32_t box[4];
    return SetLengths(v, MouseX, MouseY, SelectionExtent(box) ? box : nullptr);
}

std::string DrawingEditor::ApplyLength(int what, double x1, double x2, double dx, double y1, double y2, double dy,
                                       bool lower, const std::function<bool(const std::string&)>& ask, bool& changed) {
    changed = false;
    if (const std::string why = CheckLengthFields(x1, x2, dx, y1, y2, dy); !why.empty()) return why;
    // what 1 … 3 edits x (left side, right side, width) and 4 … 6 edits y (bottom side, top side,
    // height).
    const bool inY = what > 3;
    const double Ldx = inY ? dy : dx, Lx2 = inY ? y2 : x2, Lx1 = inY ? y1 : x1;
    // Rectangles, temperature lines and pictures: the objects with two corners.
    auto twoCorners = [](const DrawObject& o) {
        // Only objects with two corners are edited; polygons, labels and circles stay as they are.
        return o.cls == DrawClass::TPipeObj || o.cls == DrawClass::TTempLineObj || o.cls == DrawClass::TPicObj;
    };
    int n = 0;
    for (int l = 1; l <= kNumLayers; ++l)
        for (const DrawObject& o : S_.drawing.layer(l).Objects) n += o.Selected && twoCorners(o) ? 1 : 0;
    if (n == 0) return {};
    static const char* kWhat[7] = {"", "left side", "right side", "width", "bottom side", "top side", "height"};
    // With several objects it asks first; without an ask function it goes ahead.
    if (n > 1 && ask &&
        !ask(std::string("Apply same ") + kWhat[std::clamp(what, 1, 6)] + " to all " + std::to_string(n) + " marked objects?"))
        return {};
    S_.drawing.BackupForUndo();
    LengthView v;
    v.scaleFactor = P_.ScaleFactor;
    v.unitFactor = LengthUnitFactor(S_.unit);
    v.RefX = S_.RefX;
    v.RefY = S_.RefY;
    for (int l = 1; l <= kNumLayers; ++l)
        for (DrawObject& o : S_.drawing.layer(l).Objects)
            if (o.Selected && twoCorners(o)) ApplyLengthToRect(o.X, o.Y, o.X2, o.Y2, what, Ldx, Lx2, Lx1, lower, v);
    changed = true;
    Edited();
    return {};
}

void DrawingEditor::ScaleFactorChanged(double value) {
    // A value outside kMinScaleFactor … kMaxScaleFactor is ignored, but the drawing is still
    // marked changed.
    if (value >= kMinScaleFactor && value <= kMaxScaleFactor) P_.ScaleFactor = value;
    MarkProblemChanged(P_, ProblemPart::Drawing, true);
}

bool DrawingEditor::UnitChanged(LengthUnit u) {
    // Among m, cm and mm only the numbers shown change; the imperial units read the same
    // drawing as inches, feet or yards, so the body meshed grows or shrinks.
    const bool resized = MetresPerDrawingUnit(P_.ScaleFactor, u) != MetresPerDrawingUnit(P_.ScaleFactor, S_.unit);
    S_.unit = u;
    if (resized) MarkProblemChanged(P_, ProblemPart::Drawing, true);
    return resized;
}

void DrawingEditor::CenterDrawing() {
    Drawing& d = S_.drawing;
    bool any = false;
    int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The centre is taken from the materials-layer rectangles and polygons only, hidden or not.
    for (const DrawObject& o : d.layer(kLayerMaterials).Objects) {
        if (!HasMaterial(o)) continue;
        const DrawBox b = BoundingBox(o);
        if (!any) {
            minX = b.minX;
            maxX = b.maxX;
            minY = b.minY;
            maxY = b.maxY;
            any = true;
        }
        minX = std::min<int64_t>(minX, b.minX);
        maxX = std::max<int64_t>(maxX, b.maxX);
        minY = std::min<int64_t>(minY, b.minY);
        maxY = std::max<int64_t>(maxY, b.maxY);
    }
    if (!any) return;
    // Example: material extent 100 … 300 in x gives midpoint 200, so the shifted layers move by
    // −200.
    const int32_t mx = NearestTen(static_cast<double>((minX + maxX) / 2));
    const int32_t my = NearestTen(static_cast<double>((minY + maxY) / 2));
    if (mx == 0 && my == 0) return;
    for (int l = 1; l <= kNumLayers; ++l) {
        // Every other layer moves, temperature lines, their circles and reference points included.
        if (l == kLayerImages || l == kLayerDimensions) continue;  // pictures and dimensions stay
        for (DrawObject& o : d.layer(l).Objects) ShiftObject(o, -mx, -my);
    }
    // The reference and the shift totals move by the same amount, keeping lengths shown against
    // the reference unchanged.
    S_.RefX -= mx;
    S_.RefY -= my;
    S_.ShiftX -= mx;
    S_.ShiftY -= my;
    notify();
}

void DrawingEditor::setLocked(bool down) {
    locked_ = down;
    if (down) {
        setTool(PreprocTool::Select);
        for (int l = 1; l <= kNumLayers; ++l)
            for (DrawObject& o : S_.drawing.layer(l).Objects)
                if (!findable(o)) o.Selected = false;
        ShowStatus(146, "Pre-processor is locked, press Lock to unlock");
        MatLabRed = true;
    } else {
        ShowStatus(145, "Pre-processor is un-locked");
        MatLabRed = false;
    }
    notify();
}

// ---- Update -------------------------------------------------------------------------------

void DrawingEditor::Updatemade(bool made) {
    P_.PreprocUpdated = made;
    // Clearing the Update also clears the walk note, so the caption reads plain.
    if (!made) WalkChangedAtUpdate = false;
    UpdateCaptionText = UpdateCaption(made, WalkChangedAtUpdate);
}

bool DrawingEditor::UpdateCommand(DrawingConversion& conv) {
    if (P_.Solving) {
        InfoBox(P_, T(476) + ".");
        return false;
    }
    if (S_.drawing.empty()) {
        InfoBox(P_, T(262));
        return false;
    }
    // With CEN active, a locked editor is unlocked without asking, and PreprocValid is not
    // updated.
    if (conv.settings.CENActive && locked_) {
        setLocked(false);
        const bool ok = conv.MyValidate(P_, S_, M_.DataList, true, true);
        Updatemade(P_.PreprocUpdated);
        notify();
        return ok;
    }
    if (locked_) {
        // Otherwise the user is asked to unlock; any answer but Yes cancels.
        if (Ask(P_, T(477), Buttons::YesNo, Answer::No) != Answer::Yes) return false;
        setLocked(false);
    }
    PreprocValid = conv.MyValidate(P_, S_, M_.DataList, true, true);
    // The walk note is kept only from a successful Update.
    if (PreprocValid) WalkChangedAtUpdate = conv.WalkChanged;
    Updatemade(P_.PreprocUpdated);
    notify();
    return PreprocValid;
}

bool DrawingEditor::ValidateCommand(DrawingConversion& conv) {
    if (P_.Solving) {
        InfoBox(P_, "Validation can not be made during calculation.");
        return false;
    }
    // Runs the conversion's validation with its first flag false, and leaves PreprocValid and the
    // caption as they were.
    const bool ok = conv.MyValidate(P_, S_, M_.DataList, false, true);
    notify();
    return ok;
}

}  // namespace nodra
