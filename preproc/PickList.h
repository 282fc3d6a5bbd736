#pragma once
// The material pick list: what its window shows and decides. Item n of the list is entry n
// of the material list, so an item's index is the material's index (MaterialList.h).
//
// Database mode: when the first material's name begins with "_", the list is a large
// database and "<first name>.txt" in the data folder is its index of groups, one line per
// group. A group's key is the first four characters of a text with a fourth letter blanked
// ("101A Concrete" and "101  Concretes" share the key "101 "); the same rule serves the
// list and the index.

#include <functional>
#include <string>
#include <vector>

#include "preproc/MaterialList.h"

namespace nodra {

struct Problem;

// The item text: the name and, with `showData`, four blanks and "L=1.7 C=2.1" (or
// "Lx=1.7, Ly=1.5 C=2.1" when the two conductivities differ).
std::string PickListItemText(const TRec& rec, bool showData);
// "Material file: NAME   Total number: n", NAME the list's file (MaterialListFile) without
// folder in capitals, "NONE" for a list made without a file.
std::string PickListCaption(const std::string& listFile, int count);

// The group key of a text (database mode).
std::string GroupKey(const std::string& text);

struct PickListFill {
    std::vector<std::string> items;   // one per material
    std::string caption;
    int selected = 0;                 // the item (= material) selected after filling
    bool DatabaseMode = false;
    std::string MatDatabaseName;
    std::string MatDatabaseFile;      // "" outside database mode
    std::vector<std::string> List2;   // the index lines, sorted, no duplicates
    int indexSelected = -1;           // the index line of the selected material
};

// Fills the pick list from the material list, whose file `listFile` the caption names (the
// index file read from `dataDir` in database mode; a missing or unreadable one is reported).
PickListFill FillPickList(Problem& P, const MaterialList& list, const std::string& listFile, bool showData,
                          const std::string& dataDir);

// The index line of the group of material `item` in `List2`: the position found, or where
// the key would stand (clamped to the lines).
int FindTopMatch(const MaterialList& list, const std::vector<std::string>& List2, int item);
// The first material of the group of an index line: its position, or where the key would
// stand.
int GroupFirstMaterial(const MaterialList& list, const std::string& indexLine);

// The first material at or after `from` whose name contains `text` (letter case ignored);
// −1 when the text is empty, begins with a blank or is found nowhere.
int SearchMaterials(const MaterialList& list, const std::string& text, int from);
// "->": the next hit after `searchPos`, wrapping to the top; −1 when there is none.
int SearchNext(const MaterialList& list, const std::string& text, int searchPos);

// What picking item `index` does.
struct PickOutcome {
    bool ignored = false;       // a material of the sibling product or the database name
    std::string caption;        // the window's caption when ignored
    bool toBitmap = false;      // the bitmap editor's pen takes the material
    std::string bitmapStatus;   // otherwise the bitmap editor's status text
};
PickOutcome PickMaterial(const MaterialList& list, int index, bool databaseMode);

// The selection when the pick list loses the focus, given the selected item (−1 none); a
// message for the user in `message` when the selection was refused.
int SelectionOnLeave(const MaterialList& list, int selected, bool databaseMode, std::string& message);

// Where a picked material goes. The pre-processor and the bitmap editor fill these; an
// empty hook does nothing.
struct PickListHooks {
    // Which editor window is in front: 0 neither, 1 the pre-processor, 2 the bitmap editor.
    std::function<int()> frontEditor;
    // The pre-processor applies the material to its selected objects (CallThis).
    std::function<void(const std::string& name, int index)> applyToDrawing;
    // The material panels show the material (showPanelmat).
    std::function<void(const std::string& name, int index)> showPanelmat;
    // The bitmap editor's pen takes material `index` (MySetThisColor).
    std::function<void(int index)> setBitmapMaterial;
    // The bitmap editor's status bar.
    std::function<void(const std::string& text)> bitmapStatus;
};
PickListHooks& pickListHooks();

}  // namespace nodra
