/*
 * Turns the material list into the pick list's item texts and caption, and runs its database mode:
 * when the first name begins with "_", the index file named after it is read from the data folder,
 * and its lines are sorted in the material order with duplicates removed. Index lines and list
 * entries are matched through a four-character group key, by FindTopMatch one way and
 * GroupFirstMaterial the other. The searches and the checks of a pick or of leaving the list work
 * on list indices. The last reported index fault is kept across fillings.
 */
#include "preproc/PickList.h"

#include <algorithm>
#include <filesystem>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "preproc/MaterialFile.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

std::string Text(int index, const char* fallback) {
    const std::string t = LangMenuText(index);
    // An empty translation falls back to the given English text.
    return t.empty() ? fallback : t;
}

bool LessName(const std::string& a, const std::string& b) { return CompareMaterialNames(a, b) < 0; }

// The pick list is filled again whenever the material list changes (the file is opened, the
// material editor closes, …): a fault of the index file is said once, not at every filling,
// until the index reads well again or the fault is another.
bool FirstReport(const std::string& fault) {
    static std::string reported;
    if (fault == reported) return false;
    reported = fault;
    return true;
}

}  // namespace

std::string PickListItemText(const TRec& rec, bool showData) {
    if (!showData) return rec.MatName;
    std::string s;
    // With equal conductivities one "L=" is shown ("Brick    L=0.8 C=1.6"); with differing ones
    // "Brick    Lx=0.8, Ly=0.5 C=1.6".
    const bool differ = rec.LxName != rec.LyName;
    if (!rec.LxName.empty()) s = (differ ? "Lx=" : "L=") + rec.LxName;
    if (differ) s += ", Ly=" + rec.LyName;
    if (!rec.CapName.empty()) s += " C=" + rec.CapName;
    return s.empty() ? rec.MatName : rec.MatName + "    " + s;
}

std::string PickListCaption(const std::string& listFile, int count) {
    const std::string name = listFile.empty() ? "NONE" : UpperCase(fs::path(listFile).filename().string());
    return Text(738, "Material file:") + " " + name + "   " + TotalNumberText(count);
}

std::string GroupKey(const std::string& text) {
    std::string key = text.substr(0, std::min<std::size_t>(4, text.size()));
    // A fourth byte from 'A' upward is blanked: "_01Concrete" gives "_01 ", while "_012x" keeps
    // "_012". A text shorter than four bytes is kept whole.
    if (key.size() == 4 && key[3] >= 'A') key[3] = ' ';
    return key;
}

PickListFill FillPickList(Problem& P, const MaterialList& list, const std::string& listFile, bool showData,
                          const std::string& dataDir) {
    PickListFill f;
    f.items.reserve(static_cast<std::size_t>(list.count()));
    for (const TRec& r : list.entries()) f.items.push_back(PickListItemText(r, showData));
    f.caption = PickListCaption(listFile, list.count());
    f.selected = list.empty() ? -1 : 0;
    // Entry 0 of a database list carries the database's own name, from which the index file name
    // is made.
    f.DatabaseMode = !list.empty() && !list.at(0).MatName.empty() && list.at(0).MatName[0] == '_';
    if (!f.DatabaseMode) return f;

    f.MatDatabaseName = list.at(0).MatName;
    f.MatDatabaseFile = f.MatDatabaseName + ".txt";
    const std::string path = FindFileNoCase(dataDir, f.MatDatabaseFile);
    std::error_code ec;
    // Only an index that is not there at all turns database mode off; one that is there but
    // cannot be read (a folder of that name, a file too large) is said to be unreadable.
    if (!fs::exists(path, ec)) {
        f.DatabaseMode = false;
        const std::string folder = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
        const std::string t = LangMenuText(460);
        const std::string text = t.empty() ? "Database index file " + folder + f.MatDatabaseFile + " not found."
                                           : t + ": " + folder + f.MatDatabaseFile;
        if (FirstReport(text)) InfoBox(P, text);
        f.MatDatabaseFile.clear();
        return f;
    }
    TextLines lines;
    std::string error;
    if (!ReadTextFile(path, kMaterialFileKind, lines, error)) {
        const std::string text = Text(352, "Error reading file") + ": " + f.MatDatabaseFile + " (" + error + ")";
        if (FirstReport(text)) {
            host().log(error);
            InfoBox(P, text);
        }
        // On a read fault database mode stays on, with an empty index list.
        return f;
    }
    // A good read forgets the remembered fault, so the same fault is reported again if it returns.
    FirstReport({});
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!lines[k].empty()) f.List2.emplace_back(lines[k]);
    // The stable sort keeps file order among names equal under CompareMaterialNames, so unique
    // keeps the first of them in the file, e.g. "Steel" before a later "STEEL".
    std::stable_sort(f.List2.begin(), f.List2.end(), LessName);
    f.List2.erase(std::unique(f.List2.begin(), f.List2.end(),
                              [](const std::string& a, const std::string& b) { return CompareMaterialNames(a, b) == 0; }),
                  f.List2.end());
    // Entry 1 is preselected because entry 0, the database name, cannot be picked.
    if (list.count() > 1) f.selected = 1;
    f.indexSelected = FindTopMatch(list, f.List2, f.selected);
    return f;
}

int FindTopMatch(const MaterialList& list, const std::vector<std::string>& List2, int item) {
    if (List2.empty() || item < 0 || item >= list.count()) return -1;
    const std::string key = GroupKey(list.at(item).MatName);
    const auto it = std::lower_bound(List2.begin(), List2.end(), key, LessName);
    // The first index line not before the entry's group key, or the last line when the key sorts
    // after all. With lines "_01 Concrete" and "_02 Steel", "_02Steel" keys as "_02 ", a shorter
    // prefix of "_02 Steel", giving 1.
    return std::min(static_cast<int>(it - List2.begin()), static_cast<int>(List2.size()) - 1);
}

int GroupFirstMaterial(const MaterialList& list, const std::string& indexLine) {
    int at = 0;
    // When the key is absent, Find leaves the position where it would stand, the group's first
    // material; the result is clamped to the last entry, which gives −1 on an empty list.
    list.Find(GroupKey(indexLine), at);
    return std::min(at, list.count() - 1);
}

int SearchMaterials(const MaterialList& list, const std::string& text, int from) {
    // An empty text or one starting with a blank finds nothing; otherwise a case-insensitive
    // substring search from `from`, a negative start counting as 0.
    if (text.empty() || text[0] == ' ') return -1;
    const std::string wanted = UpperCase(text);
    for (int k = std::max(from, 0); k < list.count(); ++k)
        if (UpperCase(list.at(k).MatName).find(wanted) != std::string::npos) return k;
    return -1;
}

int SearchNext(const MaterialList& list, const std::string& text, int searchPos) {
    // Starts after the last hit and wraps: with 5 entries and searchPos 4 it starts at 0. A miss
    // retries from 0, so a match before searchPos, or searchPos itself, is still found.
    int from = searchPos + 1;
    if (from >= list.count()) from = 0;
    const int hit = SearchMaterials(list, text, from);
    return hit >= 0 ? hit : SearchMaterials(list, text, 0);
}

PickOutcome PickMaterial(const MaterialList& list, int index, bool databaseMode) {
    PickOutcome o;
    if (index < 0 || index >= list.count()) {
        o.ignored = true;
        return o;
    }
    const std::string& name = list.at(index).MatName;
    if (IsUnusedTreskMaterial(name)) {
        o.ignored = true;
        o.caption = "MATERIAL NOT IN USE !";
        return o;
    }
    if (databaseMode && index == 0) {
        o.ignored = true;
        return o;
    }
    const std::string upper = UpperCase(name);
    // Names that only rectangles may carry are kept from the bitmap. "BITMAP" must match whole, so
    // "BITMAP_UNDERLAY" passes; the Tresk names are caught here in any letter case, unlike the
    // exact check above.
    const bool notForBitmap = upper.find("MOD:") != std::string::npos ||
                              upper.find("INITIAL TEMPERATURE AREA") != std::string::npos ||
                              upper.find("HEAT SOURCE (TRESK)") != std::string::npos ||
                              upper.find("EMPTY BOX (TRESK)") != std::string::npos || upper == "BITMAP";
    o.toBitmap = !notForBitmap;
    if (notForBitmap) o.bitmapStatus = "\"" + name + "\" cannot be used in bitmap...";
    return o;
}

int SelectionOnLeave(const MaterialList& list, int selected, bool databaseMode, std::string& message) {
    message.clear();
    // The fallback selection is the first real material, which in database mode with more than one
    // entry is 1.
    const int first = databaseMode && list.count() > 1 ? 1 : 0;
    if (selected < 0 || selected >= list.count()) return first;
    const std::string& name = list.at(selected).MatName;
    if (IsUnusedTreskMaterial(name)) {
        message = "The material name \"" + name + "\" is currently not used by NODRA. Please pick another.";
        return first;
    }
    if (databaseMode && selected == 0) return first;
    return selected;
}

PickListHooks& pickListHooks() {
    static PickListHooks hooks;
    return hooks;
}

}  // namespace nodra
