#pragma once
// The editing commands of the pre-processor on the drawing: what its tools create, selection,
// moving, copy and paste, z-order, the material applied to a selection, the lock, the fit of
// the drawing round the origin, and the Update with its caption. The window binds mouse,
// keys and menus to these; tests call them directly.
//
// Every edit passes Edited, which marks the problem changed (core/ProblemEdits.h) and, for an
// edit the conversion reads, sets the Update caption to "<CLICK TO UPDATE>"; a successful
// Update sets "<Update OK>".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "preproc/Drawing.h"
#include "preproc/Lengths.h"

namespace nodra {

struct Problem;
struct DrawingState;
struct Materials;
class DrawingConversion;

enum class PreprocTool {
    Select,       // MarkMove1
    Rectangle,    // cdLines1
    Polygon,      // cdPolygons1
    Reference,    // reflabel
    DimH,         // DimLines1
    DimV,         // DimLines2
    TempLine,     // LineDependsTemp1
    BCPoint,      // BCPointLabel
    Expansion,    // expLabel
    Picture,      // cdPointsPic
    Zoom,         // Zoom1
    MultiSelect,  // MultiSelect1
};

// The snapping grid: every 10 drawing units.
inline constexpr int32_t kGridStep = 10;
// The offset of a pasted selection that holds a polygon.
inline constexpr int32_t kPasteShiftX = 80, kPasteShiftY = 60;

class DrawingEditor {
public:
    DrawingEditor(Problem& P, DrawingState& S, Materials& M);
    ~DrawingEditor();
    DrawingEditor(const DrawingEditor&) = delete;
    DrawingEditor& operator=(const DrawingEditor&) = delete;

    // FormCreate's settings of the problem: scale factor 10, 50 cells, long boundaries.
    void FormCreateDefaults();

    // ---- State ----
    PreprocTool tool() const { return tool_; }
    // Activates a tool and sets the status text it shows.
    void setTool(PreprocTool t);
    PreprocTool lastTool() const { return lastTool_; }
    bool SnapToGrid = true;
    int32_t MouseX = 0, MouseY = 0;  // the last mouse position, on the 10-unit grid
    bool ShapeInProgress = false;
    int32_t PasteBaseCount = 0;
    bool Locked() const { return locked_; }
    // The status line of the bottom panel (MatLab) and whether it shows in red.
    std::string MatLab;
    bool MatLabRed = false;
    // The status line from the message table: entry `index` (`english` while the entry is
    // empty). Another language renews it (RetranslateStatus), as it does every caption.
    void ShowStatus(int index, const char* english);
    void RetranslateStatus();
    std::string MyLambX, MyLambY, MyCap;  // "lx=…", "ly=…", "C=…"
    // The material of the panel and of the "Material properties" window: the title, the
    // colour, and the three values (shown only for a listed material with a conductivity).
    std::string PanelName;
    int32_t PanelColor = 0;
    std::string PanelLx, PanelLy, PanelC;
    bool PanelValuesShown = false;
    // The Update menu item's caption.
    std::string UpdateCaptionText;

    // A coordinate on the snapping grid when snapping is on.
    int32_t Snap(int32_t v) const;
    // Records the mouse position (rounded to the nearest multiple of 10).
    void MouseMoved(int32_t x, int32_t y);

    // ---- Creation (each an undoable step; returns where the object went) ----
    // A rectangle takes the pick list's selected entry (PickedIndex), a polygon the pen's
    // material (CurrentMaterialIndex).
    std::optional<ObjectRef> AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    std::optional<ObjectRef> AddPolygon(const std::vector<DrawPoint>& points);
    ObjectRef SetReferencePoint(int32_t x, int32_t y);
    ObjectRef AddBCPoint(int32_t x, int32_t y);
    ObjectRef AddExpansionPoint(int32_t x, int32_t y);
    ObjectRef AddDimension(bool horizontal, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A temperature line gets the number after the largest in the drawing ("T1", "T2", …).
    ObjectRef AddTempLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    ObjectRef AddPicture(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t> bytes);

    // ---- A shape being drawn ----
    // The rectangle, line or polygon tool has put down `placed` (the press, or the polygon's
    // vertices) and the mouse is at (x, y): the length readouts follow it.
    void TrackShape(const std::vector<DrawPoint>& placed, int32_t x, int32_t y);
    // The shape was made or given up.
    void EndShape();

    // ---- Grips ----
    // A grip of a selected rectangle (`vertex` false: grip 0 … 7, see RectGripAt) or a corner
    // of a polygon (`vertex` true: the vertex index); with Lock down there are none.
    struct Grip {
        ObjectRef ref;
        int index = -1;
        bool vertex = false;
    };
    std::optional<Grip> GripAt(int32_t x, int32_t y, int32_t tolerance) const;
    // A press on a grip: its object becomes the selection (unless it is part of it) and its
    // material is shown, as a click on it does.
    void GripPressed(const Grip& g);
    // Drags the grip to (x, y) (on the grid when snapping is on): one undoable step, like a
    // move. False when nothing changed (a rectangle cannot lose its width or height).
    bool DragGrip(const Grip& g, int32_t x, int32_t y);
    // The object as it would be after DragGrip (for the outline while dragging).
    DrawObject DraggedGrip(const Grip& g, int32_t x, int32_t y) const;

    // ---- Selection ----
    // A click at (x, y): selects the object there (shift adds or removes it), shows what it
    // is; nothing under the mouse clears the selection. Returns the object hit. With Lock down
    // rectangles, polygons and cut points cannot be found.
    std::optional<ObjectRef> ClickAt(int32_t x, int32_t y, bool shift, int32_t tolerance);
    // Any press in the drawing box: with Lock down the status line says so in red, otherwise
    // it is cleared for what the press does.
    void MousePressed();
    // A press and release in one place with a tool that draws from the press (rectangle,
    // temperature line, dimension line) drew nothing: the select tool becomes active and takes
    // the click, so the object there is selected.
    std::optional<ObjectRef> ClickWithoutShape(int32_t x, int32_t y, bool shift, int32_t tolerance);
    // The mouse was released after the active tool `used` made what it makes: a tool that puts
    // down one object (reference point, dimension line, boundary cut point, expansion point,
    // picture) hands over to the select tool; the rectangle, temperature-line and polygon tools
    // stay for the next shape; the zoom and multi-select rectangles go back on their own.
    void ToolUsed(PreprocTool used);
    // The objects wholly inside a rectangle are selected (MultiSelect).
    void SelectInside(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SelectAll();
    void Unselect();
    // "Select all of same kind": false with the help text in `message` when nothing suitable
    // is selected.
    bool SelectAllOfSameKind(std::string& message);
    bool HasSelection() const;

    // ---- Changes ----
    void MoveSelection(int32_t dx, int32_t dy);
    // The end of a move (the mouse released after dragging the selection).
    void EndMove();
    void DeleteSelection();
    bool Undo();
    void BringToFront();
    void SendToBack();
    // CallThis: the picked material for the selected rectangles and polygons. `ask` answers
    // the question for a selection of different materials (false stops).
    void ApplyMaterial(const std::string& name, int index, const std::function<bool(const std::string&)>& ask);
    // Ctrl+V / Ins: `mouseInside` tells whether the cursor is inside the drawing box. Returns
    // a message to show (the help or the refusal), empty when pasted or ignored.
    std::string DoPastenow(bool mouseInside);
    // The copy-and-paste help.
    static std::string CopyHelp();

    // ---- Lengths ----
    // The shape being drawn: the points put down and the mouse.
    std::vector<DrawPoint> ShapePoints;
    bool ShapeIsPolygon = false;
    // The extent of the selected rectangles and polygons (false when none is selected).
    bool SelectionExtent(int32_t box[4]) const;
    // The length panel's six fields for the selection, in the display unit.
    LengthTexts Lengths() const;
    // A typed coordinate (ApplyLength): `what` 1 left, 2 right, 3 width, 4 bottom, 5 top,
    // 6 height, with the six fields as typed and the "lower" button. Returns the message of a
    // refused entry (empty when applied or nothing selected); `ask` confirms a change of
    // several objects. True in `changed` when objects moved.
    std::string ApplyLength(int what, double x1, double x2, double dx, double y1, double y2, double dy, bool lower,
                            const std::function<bool(const std::string&)>& ask, bool& changed);
    // The scale factor changed (the "Scale factor" command).
    void ScaleFactorChanged(double value);
    // The display unit becomes `u`. True when that changed the size of the model (to or from
    // an imperial unit): the problem is then changed and the solver data out of date.
    bool UnitChanged(LengthUnit u);

    // Moves the drawing so that the middle of its rectangles and polygons lies at the origin
    // (MyFitWindow without the view).
    void CenterDrawing();
    // Lock down or up (LockClick).
    void setLocked(bool down);

    // ---- Update ----
    // Updatemade: PreprocUpdated and the caption.
    void Updatemade(bool made);
    // Any edit of the drawing: the problem is changed, and with `conversionStale` (everything
    // but dimensions, temperature lines and pictures, which the conversion does not read) the
    // Update is out of date.
    void Edited(bool conversionStale = true);
    // The Update command (export1Click): refusals while solving or with an empty drawing,
    // the lock question, then the conversion with export. True when the input is valid.
    bool UpdateCommand(DrawingConversion& conv);
    // "Validate input".
    bool ValidateCommand(DrawingConversion& conv);
    bool PreprocValid = false;
    // The last Update kept the types over a changed boundary walk (the caption says so until
    // the next edit or Update).
    bool WalkChangedAtUpdate = false;

    // The material shown on the panels (showPanelmat).
    void ShowPanelMat(const std::string& name);
    // A double click: a rectangle or polygon there is selected and its material shown (true
    // then: the window shows its "Material properties"); an expansion point comes to the
    // front (true in `expansion`).
    bool DoubleClickAt(int32_t x, int32_t y, int32_t tolerance, bool& expansion);
    // The material of the first selected rectangle or polygon is shown; the pick list follows
    // through this hook.
    std::function<void(int index)> selectPickItem;
    // Called whenever the drawing changed (the window repaints).
    std::function<void()> changed;
    // Called when a tool is chosen: the view gives up a shape begun with the tool before.
    std::function<void()> abandonShape;
    // A temperature line was drawn, or a line or one of its end circles was clicked, double
    // clicked or moved: the curve window maps line `tag`. True when the line could be mapped
    // (mesh lines exist).
    enum class TempLineEvent { Drawn, Clicked, DoubleClicked, Moved };
    std::function<bool(int32_t tag, TempLineEvent e)> tempLineTouched;

    Problem& problem() { return P_; }
    DrawingState& state() { return S_; }
    Drawing& drawing();

private:
    void notify();
    ObjectRef create(int layerNo, DrawObject o);
    bool findable(const DrawObject& o) const;
    void statusFor(const DrawObject& o);

    Problem& P_;
    DrawingState& S_;
    Materials& M_;
    PreprocTool tool_ = PreprocTool::Rectangle;
    PreprocTool lastTool_ = PreprocTool::Rectangle;
    bool locked_ = false;
    int changeListener_ = 0;
    // The message-table entry the status line shows (0: another text, a material's name).
    int statusEntry_ = 0;
    const char* statusEnglish_ = "";
};

}  // namespace nodra
