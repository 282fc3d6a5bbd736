/*
 * Lists the material files of the data folder, writes the choice file that names the default one,
 * and opens the chosen file. ListMaterialFiles gives the sorted rows. DefaultMtlChoiceLines turns
 * them into the lines of the choice file, which SaveDefMatName writes. OpenDefaultMaterialFile and
 * OpenChosenQuestion serve the step after a choice. The texts come from the language table, with
 * English fallbacks.
 */
#include "shell/DefaultMaterialChoice.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "preproc/MaterialFile.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

std::string Text(int index, const char* fallback) {
    // An empty language text falls back to the given English.
    const std::string t = LangMenuText(index);
    return t.empty() ? fallback : t;
}

std::string WithSlash(const std::string& folder) {
    // An empty folder stays empty, so the path is the bare file name, taken from the working
    // folder.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::vector<MaterialFileRow> ListMaterialFiles(const std::string& dataDir) {
    std::vector<MaterialFileRow> rows;
    std::error_code ec;
    // Any filesystem error ends the listing with the rows found so far. A folder that cannot be
    // opened gives an empty list and no message.
    for (fs::directory_iterator it(dataDir.empty() ? fs::path(".") : fs::path(dataDir), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string file = it->path().filename().string();
        // The extension is compared in lower case, so X.MTL and x.mtl both count.
        if (LowerCase(it->path().extension().string()) != ".mtl") continue;
        MaterialFileRow row;
        row.name = UpperCase(file);
        row.sizeKb = RoundEven(static_cast<double>(it->file_size(ec)) / 1024.0);
        row.modified = QFileInfo(QString::fromStdString(it->path().string()))
                           .lastModified()
                           .date()
                           .toString(QStringLiteral("yyyy-MM-dd"))
                           .toStdString();
        if (row.name.find("DIN") != std::string::npos) row.note = "In German";
        rows.push_back(std::move(row));
    }
    // Sorted by the upper-cased names, in byte order.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return rows;
}

std::vector<std::string> DefaultMtlChoiceLines(const std::string& selected, const std::vector<MaterialFileRow>& rows) {
    std::vector<std::string> lines{selected, ""};
    for (const MaterialFileRow& r : rows) lines.push_back(r.name);
    lines.push_back("");
    lines.push_back(Text(749, "The material file on the first row will be used as the initial one when NODRA starts."));
    return lines;
}

bool SaveDefMatName(Problem& P, Materials& M, const std::string& dataDir, const std::string& selected,
                    const std::vector<MaterialFileRow>& rows) {
    std::string error;
    const std::string path = WithSlash(dataDir) + kDefaultMtlChoiceFile;
    // On failure the default name in M is left unchanged.
    if (!WriteTextLinesAtomic(path, DefaultMtlChoiceLines(selected, rows), error, NameOrigin::Own, TextSymbols::Kept)) {
        // The system's reason follows: the folder may be missing or the disk full, not only
        // closed to writing.
        InfoBox(P, Text(747, "Could not write") + " " + kDefaultMtlChoiceFile + ". " +
                       Text(748, "Check that the data folder may be written to.") + " (" + error + ")");
        return false;
    }
    M.DefaultMtlName = selected;
    return true;
}

bool OpenDefaultMaterialFile(Problem& P, Materials& M, const std::string& dataDir, const std::string& name) {
    // Set before the lookup, so the name stays the default even when the file is missing.
    M.DefaultMtlName = name;
    // The name is looked up in the folder without regard to letter case.
    const std::string path = FindFileNoCase(dataDir, name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        InfoBox(P, Text(693, "Could not find") + " " + WithSlash(dataDir) + name + ".");
        return false;
    }
    return ReadMaterialFile(P, M, path, false, dataDir);
}

std::string OpenChosenQuestion(const std::string& selected) {
    return Text(750, "The default material file is now") + " " + selected + ". " +
           Text(751, "Do you want to open it now?");
}

}  // namespace nodra
