/*
 * Keeps the program's single material pick list and fills it from the list file. Each non-empty
 * line is split into a name and its values: the values go to PickProps by the line's position, and
 * the line's text goes to `items`. The first line also becomes the default material. Lookups by
 * name search `names` and `items` alike and append what they do not find. Since `items` and
 * `names` always grow together, an index means the same entry in both and in PickProps.
 * ChoosePickEntry copies an entry back into a ThermProps row.
 */
#include "input/MaterialPickList.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/Format.h"
#include "core/Host.h"
#include "core/TextFile.h"
#include "core/Problem.h"

namespace nodra {

namespace {

// Lines of the list beyond this are not read.
constexpr int kMaxPickLines = kMaxPickProps + 1;

}  // namespace

MaterialPickList& ThePickList() {
    static MaterialPickList list;
    return list;
}

bool ParsePickLine(const std::string& line, PickPropRec& values, std::string& name) {
    const std::string text = Trim(line);
    std::vector<std::string> words;
    std::vector<std::size_t> starts;
    // Splits on runs of spaces and control characters and keeps each word's offset in `text`, so
    // the name can later be cut out with its inner spacing intact.
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
        words.push_back(text.substr(start, i - start));
        starts.push_back(start);
    }
    const int n = static_cast<int>(words.size());
    double v[3] = {0, 0, 0};
    // Numbers from the right, at most three, while at least one word stays for the name.
    int numbers = 0;
    // v[0] is the rightmost number. "Brick 1.6 0.8" stops after two numbers because only "Brick"
    // is left, giving C 1.6 and λ 0.8. "Mix 2 3 4 5" takes 5, 4 and 3 and keeps the name "Mix 2".
    while (numbers < 3 && n - numbers - 1 >= 1 &&
           ParseDouble(words[static_cast<std::size_t>(n - numbers - 1)], v[numbers]))
        ++numbers;
    // With one number or none, the whole line is the name.
    if (numbers < 2) {
        name = text;
        return false;
    }
    name = Trim(text.substr(0, starts[static_cast<std::size_t>(n - numbers)]));
    if (numbers == 2) {
        values.c = static_cast<float>(v[1]);
        values.lx = values.ly = static_cast<float>(v[0]);
    } else {
        // Three numbers are C, λx and λy from left to right, so the rightmost number is λy.
        values.c = static_cast<float>(v[2]);
        values.lx = static_cast<float>(v[1]);
        values.ly = static_cast<float>(v[0]);
    }
    return true;
}

std::string PickItemText(const std::string& line) { return Trim(Utf8Prefix(line, 40)); }

void LoadMaterialList(Problem& P, MaterialPickList& list, const std::string& path) {
    list.items.clear();
    list.names.clear();
    // Every pick slot starts at 1, so a line without numbers, or a slot that no line fills,
    // carries 1 for all three values.
    for (PickPropRec& p : P.PickProps) p.lx = p.ly = p.c = 1.0f;
    std::string bytes, error;
    bool whole = true;
    // Only the head of a long list is read: the entries beyond the list's count are not used.
    if (!ReadFileHead(path, kPickListKind, bytes, whole, error)) {
        // The entry's text tells a missing file from one that cannot be read, and only the latter
        // has a reason to log. The list then holds just that entry, without the closing "-".
        std::error_code ec;
        const bool there = std::filesystem::exists(path, ec);
        list.items.push_back(there ? kPickListUnreadable : kPickListMissing);
        list.names.push_back(list.items.back());
        if (there) host().log(error);
        return;
    }
    // A line cut at the end of the head is not an entry.
    if (!whole) bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
    // Read as every text file of the program: Windows-1252, or UTF-8 where it is written so.
    // Taken as raw bytes, a "Wärme" of a Windows-1252 list would be no text at all, shown as
    // "W�rme" and never the name a data file gives.
    const TextLines lines = SplitTextFile(bytes);
    int i = 0;
    // `i` counts only non-empty lines, so it is both the entry's pick index and its PickProps
    // slot. Blank lines take no index.
    for (std::size_t k = 0; i < kMaxPickLines && k < lines.size(); ++k) {
        const std::string line(lines[k]);
        if (Trim(line).empty()) continue;
        std::string name;
        PickPropRec& values = P.PickProps[static_cast<std::size_t>(i)];
        // The result is ignored: a line that does not parse still becomes an entry, named by its
        // whole text, with the values of 1 set above.
        ParsePickLine(line, values, name);
        list.items.push_back(PickItemText(line));
        list.names.push_back(name);
        // The first entry is the default material. Its name is the item text (the line's first 40
        // characters), not the bare name.
        if (i == 0) {
            ThermPropRec& def = P.ThermProps[1];
            def.lx = values.lx;
            def.ly = values.ly;
            def.c = values.c;
            def.name = list.items.back();
            def.pickindex = 0;
            P.DefaultMatLx = def.lx;
            P.DefaultMatLy = def.ly;
            P.DefaultMatC = def.c;
        }
        ++i;
    }
    // "-" follows the file's entries, so its index equals their count. Names added later go after
    // it.
    list.items.push_back("-");
    list.names.push_back("-");
}

int PickIndexOf(MaterialPickList& list, const std::string& name) {
    std::string wanted = Trim(name);
    if (wanted.empty()) wanted = "none";
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (list.names[i] == wanted || list.items[i] == wanted) return static_cast<int>(i);
    list.items.push_back(wanted);
    list.names.push_back(wanted);
    return static_cast<int>(list.items.size()) - 1;
}

int AddMaterialName(Problem& P, MaterialPickList& list, const std::string& name, int k) {
    std::string wanted = Trim(name);
    if (wanted.empty()) wanted = "none";
    ThermPropRec& m = P.ThermProps[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (list.names[i] == wanted || list.items[i] == wanted) {
            // An entry already in the list only sets the pick index: the row's name and the pick
            // values stay as they were.
            m.pickindex = static_cast<int>(i);
            return m.pickindex;
        }
    list.items.push_back(wanted);
    list.names.push_back(wanted);
    m.pickindex = static_cast<int>(list.items.size()) - 1;
    // An appended entry stores row k's values in the PickProps slot of its index, when that slot
    // exists, so picking it again through ChoosePickEntry gives them back.
    if (m.pickindex < static_cast<int>(P.PickProps.size())) {
        PickPropRec& p = P.PickProps[static_cast<std::size_t>(m.pickindex)];
        p.lx = m.lx;
        p.ly = m.ly;
        p.c = m.c;
    }
    m.name = wanted;
    return m.pickindex;
}

int AddMaterialName(Problem& P, const std::string& name, int k) { return AddMaterialName(P, ThePickList(), name, k); }

void ChoosePickEntry(Problem& P, const MaterialPickList& list, int propno, int index) {
    if (index < 0 || index >= static_cast<int>(list.items.size())) return;
    ThermPropRec& m = P.ThermProps[static_cast<std::size_t>(propno)];
    m.pickindex = index;
    m.name = list.items[static_cast<std::size_t>(index)];
    // Entries beyond PickProps change only the name and keep the row's values.
    if (index < static_cast<int>(P.PickProps.size())) {
        const PickPropRec& p = P.PickProps[static_cast<std::size_t>(index)];
        m.lx = p.lx;
        m.ly = p.ly;
        m.c = p.c;
    }
    // Row 1 is the default material, mirrored in the Default* fields.
    if (propno == 1) {
        P.DefaultMatLx = m.lx;
        P.DefaultMatLy = m.ly;
        P.DefaultMatC = m.c;
    }
}

}  // namespace nodra
