#include "core/LangMenuText.h"

#include <array>

namespace nodra {

namespace {

struct DefaultText {
    int index;
    const char* text;
};

// English defaults, sorted by index. Entries not listed are empty until a language file
// gives them a text. An entry never holds a line break: a language file gives one entry
// per line.
constexpr DefaultText kDefaults[] = {
    {0, "File"},
    {1, "New"},
    {2, "Open..."},
    {3, "Save"},
    {4, "Save As..."},
    {5, "Project notes"},
    {6, "Exit"},
    {7, "Input"},  // main menu
    {8, "Load temperature field"},
    {9, "Save temperature field"},
    {10, "Pre-processor"},
    {11, "Text input (old style)"},  // main menu, Input submenu
    {12, "Input mesh"},
    {13, "Description of boundaries"},
    {14, "Mesh in x-dir"},
    {15, "Mesh in y-dir"},
    {16, "Thermal properties"},
    {17, "Always reset mesh"},
    {19, "Boundary conditions"},
    {20, "Modifications - Types"},
    {21, "Modifications - Areas"},
    {22, "Initial temperatures"},
    {23, "Functions"},
    {24, "Function 1"},  // menu item and step-table caption
    {25, "Function 2"},
    {26, "Function 3"},
    {27, "Resistances"},
    {28, "Insert mesh point"},
    {29, "Frame cavity options (EN ISO 10077-2)"},
    {30, "Temperature dependecy, snow, cold spell"},  // spelling as in the window caption
    {31, "Automatic mesh and L2D"},
    {32, "Start steady-state calculation"},
    {33, "Options for steady-state calculation"},
    {34, "Start transient calculation"},
    {35, "Options for transient calculation"},
    {36, "Update interval"},
    {37, "Reset calculation and temperatures"},
    {38, "Reset calculation"},
    {39, "Reset temperatures"},
    {40, "Notify when solved"},
    {41, "Beep when solved"},
    {42, "Post-processor"},  // main menu
    {43, "Boundary flows"},
    {44, "Calculate thermal bridges (EN ISO 10211-2)"},
    {46, "Areas with radiation"},
    {47, "Temperature at point"},
    {48, "Temperature along line/boundaries"},
    {49, "Recorder"},
    {50, "Movie recorder/player"},  // hidden menu item
    {51, "AVI-player"},  // hidden menu item
    {52, "Report preview"},
    {53, "Copy to clipboard"},  // hidden menu item
    {54, "Export to PDF"},  // hidden menu item
    {55, "Report options"},
    {56, "Info log"},  // window caption gets " (F12)" appended
    {57, "Temp to file (MATLAB)"},
    {58, "Conductances and cap. to file"},
    {59, "Guess heat flow/temperature"},
    {60, "Options"},  // main menu
    {61, "Language"},  // a translation gets "/Language" appended
    {62, "Load desktop file \"NODRA.DES\" at start-up"},
    {63, "Load desktop file (DSK)"},
    {64, "Save desktop file (DSK)"},
    {65, "Restore windows"},  // hidden menu item
    {66, "Info"},  // main menu
    {67, "About"},
    {68, "Check for updates"},  // also the update window's caption
    {69, "System info"},
    {71, "Output"},  // main menu
    {72, "Select"},  // pre-processor tool hint
    {76, "Fit in window"},
    {77, "Zoom rect."},
    {79, "Reference point"},
    {85, "Horisontal dimension line"},
    {86, "Vertical dimension line"},
    {87, "Go back to last zoom"},
    {88, "Lines for temperature curve"},
    {89, "Open boundary line segment"},
    {97, "Print"},
    {102, "Paste"},
    {105, "Layers"},
    {107, "Materials"},
    {110, "Scale factor"},  // message-window line when the drawing scale changes
    {111, "Use long boundary segments"},
    {118, "Update OK"},  // pre-processor Update caption, shown in <>
    {119, "CLICK TO UPDATE"},  // pre-processor Update caption, shown in <>
    {128, "Close"},
    {129, "Use (max N) cells for max (Lx, Ly) and apply density in all directions"},  // numerical-mesh window
    {145, "Pre-processor is un-locked"},
    {146, "Pre-processor is locked, press Lock to unlock"},
    {147, "Select object"},  // pre-processor status
    {148, "Draw material rectangle"},  // pre-processor status
    {149, "Number of  X mesh points:"},  // input-mesh window
    {153, "Bound"},  // boundary-flow table heading
    {156, "Description of boundaries looks good."},
    {158, "Length"},  // boundary-flow table heading
    {163, "Number of areas"},  // thermal-properties window
    {168, "Default"},  // first row of the type, rectangle and initial-temperature tables
    {169, "Number of types"},  // boundary-condition window
    // Labels and captions of the one- and three-value dialogs of the modification types,
    // in the order in which the kinds A to K first use them.
    {178, "Heat flow"},  // modification kinds A and H
    {179, "Constant heat source"},  // dialog caption, kind A
    {180, "Temperature"},  // modification kinds C and J
    {181, "Area with given temperature"},  // dialog caption, kind C
    {182, "Surface resistance"},  // modification kind E
    {183, "Hole with air"},  // dialog caption, kind E
    {184, "Hole with fluid with heat capacity"},  // dialog caption, kind F
    {185, "Surface heat transfer"},  // modification kind F
    {186, "Fluid heat capacity"},  // modification kind F
    {187, "Fluid start temperature"},  // modification kind F
    {188, "Constant heat source in pipe"},  // dialog caption, kind H
    {189, "Constant temperature in pipe"},  // dialog caption, kind J
    {190, "Gas heat capacity "},  // radiation-and-ventilation dialog
    {191, "Ventilation rate"},
    {193, "Emissivity at lower side"},
    {194, "Emissivity at right side"},
    {195, "Emissivity at upper side"},
    {196, "Emissivity at left  side"},
    {197, "Conv. coeff. lower side"},
    {198, "Conv. coeff. right side"},
    {199, "Conv. coeff. upper side"},
    {200, "Conv. coeff. left side"},
    {201, "Reference temperature"},
    {202, "Hole with air - radiation and ventilation"},
    {227, "Method for calculating equivalent thermal conductivity (EN ISO 10077-2)"},
    {239, "Editor"},  // automatic-mesh window menu
    {246, "Reset"},  // automatic-mesh button; the reset window's caption is this + " F8"
    {249, "Mesh factor"},
    {251, "Start number for number of cells"},
    {252, "Level"},  // automatic-mesh refinement level
    {253, "Iteration"},
    {254, "Guessed"},
    {255, "Solving"},
    {256, "Max"},  // automatic-mesh report and geometry summary
    {257, "Total"},
    {258, "Criteria OK but forcing another level"},
    {259, "Finished!"},
    {260, "Max diff. between solutions"},
    {261, "Stop calculation before resetting!"},
    {262, "Pre-processor input is not valid"},
    {263, "Thermal coupling matrix L2D"},
    {264, "estimated better values"},
    {265, "Heat flow q[n] through boundaries with BC[n]"},
    {266, "Example. Assume the following temperatures:"},
    {267, "The heat flows becomes using L2D(*):"},
    {268, "Heat flows using:     L2D     L2D(*)"},
    {269, "CALCULATION OF L2D FOR BC"},
    {270, "Thermal coupling coefficients"},
    {271, "for BC number"},
    {272, "symmetry"},
    {273, "Calculate L2D is checked. The default boundary condition (BC[1]) must be adiabatic (q=0)!"},
    {274, "Mesh will be initialised. Do you also want to clear the text?"},
    {275, "Maximum number of BC:s is"},
    {276, "L2D has not been calculated!"},
    {277, "Steady-state calculation"},  // run window caption
    {278, "Stop calculation"},  // run window button
    {279, "Calculation finished"},  // run window caption
    {281, "Do you want to stop batch job?"},
    {283, "Error"},  // also the caption of error boxes
    {284, "Difference"},  // run window, transient error group
    {285, "Iterations and simulation time"},
    {286, "in"},  // boundary-flow table: sum of flows in
    {294, "Transient calculation"},  // run window caption
    {295, "Last simulation was transient. Do you want to start steady-state now?"},
    {296, "Last simulation was steady-state.  Do you want to start transient now?"},
    // Standard message boxes. Error boxes take their caption from 283, not 298.
    {297, "Warning"},  // standard message boxes: caption
    {298, "Error"},  // unused by the boxes, which take 283
    {299, "Information"},  // standard message boxes: caption
    {300, "Confirm"},  // standard message boxes: caption
    {301, "&Yes"},
    {302, "&No"},
    {303, "OK"},
    {304, "Cancel"},
    {305, "Help"},  // standard message boxes: button
    {306, "No help available"},
    {307, "Help"},  // standard message boxes: help caption
    {308, "&Abort"},
    {309, "&Retry"},
    {310, "&Ignore"},
    {311, "&All"},
    {312, "N&o to All"},
    {313, "Yes to &All"},
    {314, "Relaxation"},  // steady-state options
    {315, "Solve"},  // main menu
    {319, "Apply"},
    {321, "Heat flow for each BC type:"},
    {322, "Time"},
    {323, "BC"},  // boundary-condition type heading
    {324, "Acc. flows"},
    {325, "Function type"},
    {326, "Time"},  // step window status: the time of the step in force
    {338, "Time should be positive"},
    {339, "Time should be greater than previous step time"},
    {340, "First step"},
    {341, "Value"},
    {342, "Last step"},
    {343, "Value is zero at t=0"},
    {344, "Current step"},
    {345, "time and value expected"},
    {346, "At least one step must be given"},
    {347, "Validation OK"},
    {348, "Number of steps"},
    {349, "Save current data"},
    {350, "Do you wish to save the changes of the step list for function"},  // followed by the function number
    {351, "Not validated"},
    {352, "Error reading file"},
    {354, "Bitmap editor"},
    {355, "Undo"},  // bitmap editor, followed by the undo step's name
    {356, "Redo"},  // bitmap editor, followed by the redo step's name
    {363, "Selection"},  // bitmap tool and undo step names
    {365, "Eraser"},
    {366, "Pencil"},
    {368, "Brush"},
    {370, "Spray"},
    {371, "Fill"},
    {372, "Rectangle"},
    {373, "Rounded rectangle"},
    {374, "Ellipse"},
    {375, "Zoom in"},
    {377, "Zoom out"},
    {384, "No rectangles have been generated"},
    {394, "No materials identified. Please scan in bitmap material window."},
    {396, "can also be drawn using white color"},  // bitmap editor status, after a material name
    {397, "Max size for bitmap is"},
    {398, "This image is"},
    {399, "Clipboard does not contain a pure image"},
    {400, "Clipboard does not contain an image"},
    {401, "Could not create bitmap"},
    {402, "Image was modified. Save it?"},
    {403, "Material not found in material list"},
    {404, "Bitmap bml-file maps to non-existing materials"},
    {405, "Please open correct mtl-file or add missing material, then open bmp file again"},
    {406, "File does not exist"},
    {407, "Please open a bmp or jpg-file"},
    {409, "No materials could be identified! Please assign materials in bitmap editor (try to scan the materials), or delete bitmap rectangle in pre-processor."},
    {410, "Scanning bitmap"},
    {411, "Number of colors in image"},
    {412, "Number of colors matching materials"},
    {413, "Number of matching materials"},
    {416, "Text"},  // bitmap tool and undo step name
    {417, "Polyline"},  // bitmap tool and undo step name
    {418, "Brightness"},
    {419, "Contrast"},
    {420, "Saturation"},
    {421, "Preview"},
    {422, "Reset"},  // image adjust dialog
    {423, "Image size"},
    {424, "Alignment"},
    {425, "Width"},
    {426, "Height"},
    {427, "Save proportions"},
    {428, "Smoothing"},
    {429, "Image Adjust"},
    {430, "Image change"},  // undo step name
    {432, "Frame cav. Iterations"},
    {433, "Simulation stop time"},
    {438, "No materials identified in bitmap editor! Please draw geometry in bitmap editor, or delete bitmap rectangle in pre-processor."},
    {439, "The maximum number of cells in the x-direction has been exceeded"},
    {440, "The maximum number of cells in the y-direction has been exceeded"},
    {441, "Please reduce it"},
    {442, "Current value is"},
    {444, "The maximum number of internal modification areas has been exceeded"},
    {445, "The maximum number of areas with initial temperatures has been exceeded"},
    {446, "The area must be continuos"},
    {447, "If you are using polygons, try to check the \"Trim\"-box"},
    {448, "If you are using bitmaps, try to check the \"Trim\"-box"},
    {449, "The boundaries are not correct"},
    {450, "The maximum number of boundary segments has been exceeded"},
    {451, "The maximum number of boundary segments is soon reached"},
    {452, "The maximum number of rectangles has been exceeded"},
    {453, "The maximum number of rectangles is soon reached"},
    {454, "No rectangles have been drawn"},
    {455, "Given geometry is ok"},
    {456, "Number of rectangles"},
    {457, "Number of boundary segments"},
    {458, "Are you sure you want to clear the pre-processor?"},
    {460, "Database index file not found"},
    {461, "max 5 rows"},  // project-notes caption suffix
    {462, "Line T"},  // followed by the line number
    {463, "not in use"},
    {464, "One object (marked with black) has an invalid material name"},
    {465, "objects (marked with black) have invalid material names"},  // after the count
    {466, "Make sure that the material list contains the material names before loading the QDP file"},
    {467, "Please pick a material for the black rectangle now or add the material in the material editor (click a black rectangle to see its name)"},
    {468, "Apply same material for all marked (currently different) materials?"},
    {469, "Found"},  // number of marked objects
    {470, "Invalid value for lambda_x"},
    {471, "Invalid value for lambda_y"},
    {472, "Invalid value for heat capacity"},
    {473, "Try to increase polygon grid step"},
    {474, "Too many numerical cells required by polygons"},
    {476, "Updating can not be made during calculation"},
    {477, "Pre-processor is locked. Do you want to un-lock it and update the geometry?"},
    {478, "Please load the correct material file (open the MTL file in the material editor), or pick a material for the black rectangles."},
    {488, "Temperature dependent options for materials"},
    {502, "Temperature dependent material is used but not yet defined"},
    {503, "Please reload file that defines the material"},
    {504, "No temperature dependent material is used"},
    {505, "Please uncheck: Use temperature dependency"},
    {506, "Constant capacity (no enthalpy calculation)"},
    {507, "Lambda is constant"},
    {508, "Both C and Lambda are constant"},
    {509, "Cannot find file"},
    {510, "File read"},
    {517, "Temperature field T(x,y)"},  // 3-D graph
    {521, "Current directory"},
    {540, "TEMPERATURE ALONG LINE T"},  // chart title, followed by the line number
    {541, "HEAT FLOW PERPENDICULAR TO LINE T"},  // chart title, followed by the line number
    {542, "Min"},  // curve and surface-temperature reports
    {543, "Max"},  // curve and surface-temperature reports
    {544, "Average"},
    {545, "Net heat flow through whole line"},
    {546, "vertical line"},
    {547, "horizontal line"},
    {551, "Profile for all boundaries"},
    {552, "Total number of steps"},
    {553, "TEMPERATURE ALONG BOUNDARIES"},
    {554, "HEAT FLOW PERPENDICULAR INTO BOUNDARIES"},
    {555, "Total length"},
    {556, "Number of steps used per boundary segment"},
    {557, "Post-processor"},  // post-processor window caption
    {564, "Polygons"},  // post-processor caption after the polygon count
    {565, "Updating"},
    {567, "Small win"},  // post-processor button
    {570, "Window:"},  // post-processor caption while moving or sizing
    {623, "Normal window"},  // post-processor button
    {624, "THERMAL BRIDGES ACCORDING TO EN ISO 10211"},
    {625, "Heat flows are zero"},
    {626, "There must be three BC types defined for automatic recognition:"},
    {627, "One adiabatic, and two with temperatures"},
    {628, "Unable to find limiting adiabatic boundaries"},
    {629, "Unexpected error for bound"},
    {630, "A BC type with a non-zero heat flow is used"},
    {631, "There must be three different BC types used:"},
    {632, "with two different temperatures and one adiabatic"},
    {633, "Thermal coupling coefficient"},
    {634, "Cannot understand geometry"},
    {635, "There must be adiabatic boundaries separating"},
    {636, "exterior and interior boundaries"},
    {637, "Exterior/interior boundaries must be opposite"},
    {638, "Cut-off plane must be either vertical or horizontal"},
    {639, "Warning! Results are from transient simulation and may change!"},
    {640, "WARNING! RESULTS BELOW MAY NOT BE OK!"},
    {641, "Calculated U-values at cut-off planes should be same"},
    {642, "They differ by"},
    {643, "Optimizing numerical scheme"},  // run window, message window line
    {644, "Max error between exact and calculated U-values"},
    {645, "at cut-off planes is"},
    {646, "Make sure that cut-off planes are not too close central element"},
    {647, "The distance between cut-off plane and central element should"},
    {648, "normally be at least 1 m according to EN ISO 10211"},
    {649, "However, the max error between exact and calculated U-values"},
    {650, "at cut-off planes is zero (or close to zero) and results may be OK"},
    {651, "Corner found with both horizontal and vertical cut-off planes"},
    {652, "Internal and external lengths are not the same"},
    {653, "gives thermal transmittance coefficient"},
    {654, "Psi is negative"},
    {655, "Average U-value"},
    {656, "Thermal transmittance coefficient"},
    {657, "Average U-value for section"},
    {658, "Horizontal cut-off planes found"},
    {659, "Vertical cut-off planes found"},
    {660, "U-values at cut-off planes"},
    {661, "exact   calculated  error(%)"},
    {662, "lower boundary"},
    {663, "right boundary"},
    {664, "left boundary"},
    {665, "upper boundary"},
    {666, "Extreme temperatures and temperature factor f_Rsi"},
    {667, "Indoor"},
    {668, "Outdoor"},
    {669, "Indoor boundaries"},
    {670, "Outdoor boundaries"},
    {671, "The content in the pre-processor has changed"},
    {672, "Update before starting simulation"},
    {673, "Do you want to open the temperature file?"},
    {677, "Tips to create and solve a problem"},
    {678, "Draw boxes/polygons using materials from the list"},
    {679, "Press <Click to update>"},
    {680, "Press F6 and give boundary conditions for the"},
    {681, "boundary numbers as shown in the post-processor"},
    {682, "Press F9 to start steady-state simulation"},
    {683, "Press <T> to view temperatures in the post-processor"},
    {684, "Press F11 to view heat flows"},
    {686, "Temperature dependent material exists but option for temperature dependency is not checked. Do you want to continue using constant properties?"},
    {687, "Error in input data"},
    {688, "Do you want to hide toolbars in the post-processor window?"},
    {689, "Error - boundaries no good"},
    {690, "Boundaries are OK"},
    {691, "Are you sure you want to start from scratch?"},
    {692, "Reset calculation?"},
    {693, "Could not find"},  // followed by a file name
    {694, "Do you want to REWRITE the temperature file with current temperatures?"},
    {695, "Simulation is currently made using previous data"},
    {696, "Stop calculation before quitting"},
    {697, "Do you wish to save current data"},
    {698, "Do you wish to save"},  // followed by the file names
    {700, "Reset temperatures to initial ones?"},
    {701, "Use <CLICK TO UPDATE> in the pre-processor to update the solver data before starting a simulation"},
    {702, "Material editor"},
    {704, "Pixels"},  // post-processor caption after the pixel count
    {720, "disabled during simulation"},  // pre-processor caption suffix
    {721, "Number:"},  // material editor
    {722, "Total number:"},  // material editor and pick list
    {730, "Do you want to save to file"},
    {731, "If you do not save to file, the changes in the material list will be applied in the current session of NODRA, but lost when the program is terminated."},
    {732, "Error reading material file"},
    {738, "Material file:"},  // pick-list caption
    {743, "Default material fil (*.mtl)"},  // menu item and window caption
    {744, "Current default material file:"},
    {745, "Set selected material file to default one"},
    {746, "Open selected material file"},
    {749, "The material file on the first row will be used as the initial one when NODRA starts."},
    {752, "Download"},  // update window button
    {754, "Message window"},
    {764, "Do you want to have white background?"},
    {765, "Iterative calculation of temperatures is chosen for frame cavities."},
    {766, "Update is made at the following iteration interval:"},
    {767, "You might want to decrease this. A value of 1 is best but will require more time."},
    {768, "The simulation time update interval:"},
    {769, "is less than the stable time-step:"},
    {770, "The time-step will be fitted to the simulation time interval which will slow down the transient calculation."},
    {771, "Do you want to continue?"},
    {772, "Heat flows for internal modifications"},
    {773, "Area, lower,  right,  upper, left side, total"},  // internal-flows table heading
    {774, "No modifications defined"},
    {776, "All areas: sum of positive flows"},
    {777, "All areas: net flow"},
    {782, "Details for area:"},
    {783, "No radiation matrix allocated"},
    {784, "Number of areas with radiation:"},
    {785, "Record enabled"},
    {808, "Point (x,y) is outside for column:"},
    {815, "Seconds"},  // recorder chart time unit
    {816, "Minutes"},
    {817, "Hours"},
    {818, "Days"},
    {819, "Months"},
    {820, "Years"},
    {821, "Do you want to clear the record list?"},
    {822, "Do you wish to save the record list?"},
    {823, "time and value(s) expected"},
    {824, "Error: At least one step must be given"},
    {825, "Validation OK. Number of steps:"},
    {827, "Are you sure you want to clear the list?"},
    {843, "Select a row first!"},
    {844, "Use"},  // bitmap material list column
    {845, "Color"},  // bitmap material list column
    {846, "Index"},  // bitmap material list column
    {848, "Scheme"},  // followed by " #" and the sweep scheme number
    {849, "Fastest scheme"},  // after the first timing of the four schemes
    {850, "Fastest scheme of the first timing"},  // after the second, before the choice
    {851, "Using best scheme"},
    {852, "Checking schemes again"},
    {853, "Analysis started"},
    {854, "and stopped"},
    {855, "Iterated cells per second"},
    {856, "Start time must be positive"},  // cold spell
    {857, "Stop time must be positive"},  // cold spell
    {858, "Start time must be less than one year"},
    {859, "Stop time must be less than one year"},
    {860, "Stop time must be greater than start time"},
    {861, "To copy and paste objects do as follows:"},
    {862, "Select the objects and press \"Ctrl-V\" or \"Ins\" to copy them at the cursor position."},
    {863, "Several objects may be selected by Shift-Click."},
    {864, "A tip is to use a BITMAP underlay during editing. Do you want to create this now?"},
    {865, "There is a BITMAP underlay rectangle in the pre-processor that has to be removed before a calculation starts. Do you want to remove this now?"},
    {866, "A BITMAP rectangle will now be created in the pre-processor."},
    {870, "The BITMAP underlay is disabled during simulation and the area is not continuos!"},
    {874, "Cad import"},
    {878, "Image"},  // CAD import page
    {879, "Structure"},  // CAD import page
    {880, "Bitmap clip"},
    {881, "Export to bitmap"},
    {882, "Name"},  // CAD layers column
    {883, "On"},  // CAD layers column
    {884, "Freeze"},  // CAD layers column
    {885, "Color"},  // CAD layers column
    {886, "Plot"},  // CAD layers column
    {887, "Show colors"},
    {888, "Show black&white"},
    {889, "Show line weight"},
    {890, "Hide line weight"},
    {894, "Do you want to restore NODRA (if minimized) when the calculation is finished?"},
    {896, "Files saved to zip-file:"},
    {897, "Save to zip-file (for backup and email)"},
    {898, "Please save to DAT file first."},
    {899, "Simulation will take a little longer using this criterion."},
};

constexpr bool DefaultsSortedAndInRange() {
    int previous = -1;
    for (const DefaultText& d : kDefaults) {
        if (d.index <= previous || d.index > kLangMenuTextLastDefault) return false;
        previous = d.index;
    }
    return true;
}
static_assert(DefaultsSortedAndInRange(),
              "default texts must be sorted by index, once each, within 0..kLangMenuTextLastDefault");

using Table = std::array<std::string, kLangMenuTextSize>;

void FillDefaults(Table& table) {
    for (std::string& entry : table) entry.clear();
    for (const DefaultText& d : kDefaults) table[static_cast<std::size_t>(d.index)] = d.text;
}

// Built on first use, so that windows created during static initialisation still see
// the defaults. The strings live for the whole run: references handed out stay valid
// and show the current language.
Table& TheTable() {
    static Table table = [] {
        Table t;
        FillDefaults(t);
        return t;
    }();
    return table;
}

bool InRange(int index) { return index >= kLangMenuTextFirst && index <= kLangMenuTextLast; }

}  // namespace

const std::string& LangMenuText(int index) {
    static const std::string empty;
    if (!InRange(index)) return empty;
    return TheTable()[static_cast<std::size_t>(index)];
}

void SetLangMenuText(int index, const std::string& text) {
    if (!InRange(index)) return;
    TheTable()[static_cast<std::size_t>(index)] = text;
}

void ResetLangMenuText() { FillDefaults(TheTable()); }

}  // namespace nodra
