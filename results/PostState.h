#pragma once
// The post-processor's state apart from its widgets: the view, the colours, the items and
// buttons that decide what a redraw paints, and the command codes that keys, items and
// buttons send (one code per redraw). The window binds its controls to these fields.

#include <cstdint>
#include <string>

#include "results/FieldColors.h"
#include "results/HeatFlowArrows.h"
#include "results/Isotherms.h"
#include "results/PostView.h"

namespace nodra {

struct Problem;

enum class DrawMethod { Fastest, PixelByPixel, CellByCell };

// Check items of the menus and the toggle buttons, with their start values.
struct PostSettings {
    FieldMode mode = FieldMode::Mat;  // "Mat", "T", "Q"
    bool Iso = false, Qarr = false, MeshDown = false, ToolsVisible = false, SmallWin = false;
    bool LowerToolbarVisible = true;
    // Options menu.
    bool Boxes = false;                  // "Boxes  &P"
    bool OutlineMaterials = true;
    bool InternalModAreas = true;        // "Internal modifications areas"
    bool InternalModLabels = true;
    bool FrameCavities = true;
    bool FrameCavitiesCond = false;      // "Frame cavities thermal cond."
    bool ResistanceLines = true;
    bool MarkStableCell = false;         // "Mark cell that gives stable timestep"
    bool InputMeshCoordinates = false;
    bool InputMeshCoordinatesOnAxes = false;
    bool ShowRotationCentre = false;     // "Show rotation center &T"
    bool WhiteBackground = true;         // "White background  &4"
    bool Axes = false;
    bool PreviewPrint = false;           // "Preview print..."
    bool RadiationSurfaceNumbers = true;
    int SegmentLengths = 0;  // 0 none, 1 "Lengths [m]", 2 "[mm]", 3 "Absolut lengths [m]", 4 "[mm]", 5 "Number of cells"
    // Bounds menu.
    bool OutlineBoundaries = true;
    bool BoundaryNumbers = true;         // mirrors "BC num"
    bool BCTypesValues = false;          // "BC types values &G"
    bool BCTypes = false;                // "BC types &J"
    bool Temperatures = false;
    bool HeatFlowsWm = false, HeatFlowsWm2 = false, BoundaryLengths = false;
    // T+Q and Settings menus.
    bool ShowTQInCavities = false;
    bool ShowSimulationTime = false;
    bool UpdateOnSolve = true;           // "Update figure on solve"
    bool DirectBufferDraw = true;
    DrawMethod method = DrawMethod::PixelByPixel;
    bool ThickPen = false;
    // Colours, R + 256·G + 65536·B.
    uint32_t BackColor = Rgb(255, 255, 255), AxisColor = 0, LabelColor = Rgb(255, 0, 0), MeshColor = 0,
             IntModColor = Rgb(255, 0, 255);
    int BackIndex = 15, MeshIndex = 14, AxisIndex = 14;

    // Any boundary option of the "Bounds" menu.
    bool anyBoundOption() const {
        return OutlineBoundaries || BoundaryNumbers || BCTypesValues || BCTypes || Temperatures || HeatFlowsWm ||
               HeatFlowsWm2 || BoundaryLengths;
    }
};

// Command codes: the key codes that send them.
namespace cmd {
inline constexpr int Redraw = 27, Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int Zero = '0', One = '1', Two = '2', Front = '3', White = '4', Maximize = '5';
inline constexpr int Background = 'B', Font = 'C', Rotate90 = 'E', BCValues = 'G', Mesh = 'H', InputMesh = 'I',
                     BCTypes = 'J', MeshColor = 'K', ModAreas = 'L', Boxes = 'P', RotateQ = 'Q', Restore = 'R',
                     Centre = 'T', MeshV = 'V', RotateW = 'W', AxisColor = 'X', Zoom = 'Z';
}  // namespace cmd

struct PostState {
    ViewGeometry view;
    ColorState colors;
    PostSettings s;
    int PostCommand = cmd::Redraw;
    int LastCommand = 0;
    int PostShiftState = 0;  // 1: Shift held, or a wheel turn towards the user
    bool PostViewFitted = false;
    int RequestedBands = kMaxBands;
    bool ShowTempScale = true, ShowMatScale = true;
    // The isotherm levels (their range kept apart from the core's TMin/TMax) and the arrows.
    IsoSettings iso;
    ArrowSettings arrows;
    std::string CaptionBase;
};

// What applying a command asks of the window besides painting.
struct CommandResult {
    bool paint = true;           // false: a code outside the table, or an ignored repeat
    bool zoomLimit = false;      // show "Zoom limit reached!"
    bool fontDialog = false;     // "C": the font dialog
    bool viewReset = false;      // the view was reset: scroll bars back to 0
    bool frontView = false;      // "3": the rotate scroll bar is disabled
};

// Applies one command to the state (the view operations and item toggles of the command
// table). Commands "0" to "3" and "H" are ignored when they repeat the last command or
// before the first redraw.
CommandResult ApplyPostCommand(PostState& S, const Problem& P, int code);

// Mouse drags: the left button zooms by this factor for a move of dy pixels down in a client
// area `height` pixels high (dragging down enlarges); the right button moves the view.
double DragZoomFactor(int dy, int height);
void DragMove(PostState& S, int dx, int dy, int width, int height);
// The zoom scroll bar: the factor of a change of `difference` positions.
double ScrollZoomFactor(int difference);

// A new view of the model: extents, reset, fit.
void NewView(PostState& S, const Problem& P);
// The view and drawing state back to the start (command "R" and friends).
void ResetViewState(PostState& S);
// "Initialize settings": colours, options and ranges back to their start values.
void InitializeSettings(PostState& S, Problem& P);

// " NAME.DAT   Nx=… Ny=…": the upper-cased file name without its folder and the cell counts.
std::string FileCaptionBase(const Problem& P);
// The window caption after a redraw. `held`: the left mouse button is held (a move or a
// size of the window), with the window's size then.
std::string PostCaption(const Problem& P, const PostState& S, bool held, int width, int height);

}  // namespace nodra
