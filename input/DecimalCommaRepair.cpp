/*
 * Finds decimal commas near the top of a data file, asks the user whether to repair them, and on
 * yes keeps a backup and rewrites the file with points. The byte overload does the check on the
 * given top lines and rewrites the whole text. The line overload copies at most
 * kDecimalCommaCheckLines lines of `raw`, calls the byte overload, and splits `raw` again only
 * when the text changed. BackupName picks the backup's name, and CommasToPoints spares the lines
 * that IsFileNameLine marks.
 */
#include "input/DecimalCommaRepair.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Format.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"
#include "input/DatCursor.h"
#include "input/DatFileFormat.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

// A name beside `path` that no file has yet, for the copy kept before a repair.
std::string BackupName(const std::string& path) {
    // Tries "path.bak", then "path.bak2" up to "path.bak999"; with .bak and .bak2 taken it returns
    // "path.bak3". When all are taken it returns empty, which the repair treats as a failure.
    for (int k = 1; k < 1000; ++k) {
        const std::string name = path + (k == 1 ? ".bak" : ".bak" + std::to_string(k));
        // Whatever stands there counts as taken, a link to nothing as well.
        std::error_code ec;
        // symlink_status does not follow a link, so a dangling link is not not_found; any other
        // error gives file_type::none, so that name is passed by as well.
        if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) return name;
    }
    return {};
}

// Only a comma directly followed by a digit counts: "1,5" does, while "a, b" and a trailing comma
// do not. Stopping at size-1 keeps s[p + 1] in range, and an empty string gives false.
bool HasDecimalComma(const std::string& s) {
    for (std::size_t p = 0; p + 1 < s.size(); ++p)
        if (s[p] == ',' && std::isdigit(static_cast<unsigned char>(s[p + 1]))) return true;
    return false;
}

// Every comma of `bytes` turned into a point, but on the lines that carry file names: a name
// such as "steps,1.fun" must still name its file after the repair.
std::string CommasToPoints(const std::string& bytes) {
    std::string out = bytes;
    std::size_t start = 0;
    // `index` counts lines from 0, as RepairDecimalCommas does when it passes top[k] and k. A
    // trailing '\n' ends the loop without visiting an empty last line.
    for (std::size_t index = 0; start < out.size(); ++index) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string_view line(out.data() + start, end - start);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The '\r' is dropped only from the view used to classify the line; the replacement still
        // runs from start to end, and it leaves '\r' alone.
        if (!datfile::IsFileNameLine(line, index))
            std::replace(out.begin() + static_cast<std::ptrdiff_t>(start),
                         out.begin() + static_cast<std::ptrdiff_t>(end), ',', '.');
        start = end + 1;
    }
    return out;
}

}  // namespace

bool RepairDecimalCommas(Problem& P, const std::string& path, std::string& bytes,
                         const std::vector<std::string>& top, std::string& reason, std::size_t* line) {
    const std::size_t limit = std::min(kDecimalCommaCheckLines, top.size());
    // `bad` equal to `limit` means none found; the loop stops at the first line that has one.
    std::size_t bad = limit;
    for (std::size_t k = 0; k < limit && bad == limit; ++k)
        if (!datfile::IsFileNameLine(top[k], k) && !datfile::IsNoteLine(k) && HasDecimalComma(top[k])) bad = k;
    // The number counts from 1, so a comma on top[0] gives 1.
    if (line) *line = bad == limit ? 0 : bad + 1;
    if (bad == limit) return true;

    const std::string q = "\"";
    // The line is shown as it stands when it is valid UTF-8, otherwise converted from CP-1252.
    const std::string text =
        "This file (" + P.CurrentFileName + ") has wrong decimal separator. It should be " + q +
        "." + q + " and not " + q + "," + q + ". The first row this happened reads:" + "\r\n\r\n" +
        "       " + q + (IsUtf8Text(top[bad]) ? top[bad] : Cp1252ToUtf8(top[bad])) + q + "\r\n\r\n" +
        "It could be that regional settings are changed by another program or by the user during "
        "NODRA is running. When the file is saved later on the decimal character could have been "
        "changed. \r\n" +
        "Other types of files, such as climate files may also be affected.\r\n\r\n" +
        "This could be fixed by opening the dat file in an editor (such as Notepad or Word) and "
        "change all " + q + "," + q + " to " + q + "." + q + ". before reading it in NODRA.\r\n\r\n" +
        "Alternatively let NODRA do this by answering yes.\r\n\r\nDo you want to fix this?";
    // No is the default, and any answer but Yes leaves the file untouched.
    if (Ask(P, text, Buttons::YesNo, Answer::No) != Answer::Yes) {
        reason = "decimal commas, not repaired";
        return false;
    }
    // The original stays beside the repaired file as a backup; the repaired text replaces the
    // file in one rename.
    std::string repaired = CommasToPoints(bytes), error;
    const std::string backup = BackupName(path);
    // The backup is written first, and the file is replaced only when that worked. When no backup
    // name is free, `error` stays empty in the message.
    if (backup.empty() || !WriteFileAtomic(backup, bytes, error, NameOrigin::Own) || !WriteFileAtomic(path, repaired, error)) {
        InfoBox(P, "The decimal commas could not be repaired. " + error);
        reason = "decimal commas, repair failed";
        return false;
    }
    host().log("Decimal commas in " + path + " replaced by points; the original is kept as " + backup + ".");
    // `bytes` changes only after both writes succeeded, so the caller parses what is now on disk.
    bytes = std::move(repaired);
    return true;
}

bool RepairDecimalCommas(Problem& P, const std::string& path, const std::string& bytes,
                         std::vector<std::string>& raw, std::string& reason) {
    std::string text = bytes;
    // The first lines are copied because the byte overload takes the top lines apart from the text
    // it may rewrite.
    const std::vector<std::string> top(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(kDecimalCommaCheckLines, raw.size())));
    if (!RepairDecimalCommas(P, path, text, top, reason)) return false;
    // The text differs from `bytes` only after a repair, and only then is `raw` split again.
    if (text != bytes) raw = SplitFileLines(text);
    return true;
}

}  // namespace nodra
