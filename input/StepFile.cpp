/*
 * Moves step tables between disk and the StepTable editor state, and builds the names and captions
 * of their windows. Loading replaces the lines and clears the modified flag; a save clears it only
 * after the file is written.
 */
#include "input/StepFile.h"

#include <filesystem>
#include <vector>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/StepTable.h"
#include "core/TextFile.h"

namespace nodra {

namespace fs = std::filesystem;

bool LoadFunctionFile(const std::string& path, StepTable& table, std::string& error) {
    std::vector<std::string> lines;
    // The table is touched only after the read succeeds, so a failed load leaves it as it was.
    if (!ReadFunctionFileLines(path, lines, error)) return false;
    table.lines = std::move(lines);
    table.unread.clear();
    table.modified = false;
    table.status = " " + LangMenuText(351);
    return true;
}

bool SaveFunctionFile(const std::string& path, StepTable& table, std::string& error) {
    if (const std::string why = StepTableTooLarge(table.lines); !why.empty()) {
        error = path + " is not written: " + why;
        return false;
    }
    // As every text file a person writes in: Windows-1252 when each line fits it, else UTF-8
    // after a byte-order mark, so a comment in Cyrillic stays as typed.
    const std::string bytes = TextFileBytes(table.lines, TextSymbols::Kept);
    // The byte limit is checked after encoding, because UTF-8 may need more bytes than
    // Windows-1252 for the same lines.
    if (bytes.size() > kFunctionFileKind.maxBytes) {
        error = path + " is not written: its " + std::to_string(bytes.size()) + " bytes are more than a " +
                kFunctionFileKind.name + " can hold (" + std::to_string(kFunctionFileKind.maxBytes / kMiB) + " MiB).";
        return false;
    }
    if (!WriteFileAtomic(path, bytes, error)) return false;
    table.modified = false;
    return true;
}

std::string DefaultFunctionFileName(const Problem& P) { return DefaultFunctionFileNameFor(P.CurrentFileName); }

std::string DefaultFunctionFileNameFor(const std::string& dataFile) {
    const fs::path name = fs::path(dataFile).filename();
    // Only the last extension goes: "dir/wall.v2.dat" gives "WALL.V2.FUN".
    return UpperCase(name.stem().string()) + ".FUN";
}

std::string FunctionFileNameOrDefault(const Problem& P, int n) {
    const std::string& name = P.TimeFuncs[n].stepfile;
    return name.empty() ? DefaultFunctionFileName(P) : name;
}

std::string StepWindowCaption(const Problem& P, int n) {
    const std::string file = UpperCase(fs::path(FunctionFileNameOrDefault(P, n)).filename().string());
    // Function n takes message 23 + n, so function 1 uses message 24. A stored step file name is
    // also shown without its folder and in upper case.
    return LangMenuText(23 + n) + " - " + file + "     ";
}

std::string StepLine(const std::string& time, const std::string& value) { return time + "\t" + value; }

}  // namespace nodra
