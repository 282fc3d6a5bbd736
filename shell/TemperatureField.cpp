#include "shell/TemperatureField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

#include "core/CellModel.h"
#include "core/Flows.h"
#include "core/Format.h"
#include "core/LargeBlock.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/SolvedField.h"
#include "core/TextFile.h"
#include "shell/FixedText.h"

namespace nodra {

namespace {

// The grids hold the model that NumCellsX × NumCellsY names.
bool HasCellModel(const Problem& P) {
    return P.NumCellsX >= 1 && P.NumCellsX <= kMaxCells && P.NumCellsY >= 1 && P.NumCellsY <= kMaxCells &&
           P.CellTemp.nx() == P.NumCellsX && P.CellTemp.ny() == P.NumCellsY &&
           P.CellCode.nx() == P.NumCellsX && P.CellCode.ny() == P.NumCellsY;
}

bool ValidCount(const std::string& line, int& n) {
    return ParseInt(line, n) && n >= 1 && n <= kMaxCells;
}

// Whitespace-separated numbers of the rows; rows are told apart by nothing but the counts.
// `why` says which value is not a temperature, or how many the file holds.
bool ReadValues(const TextLines& lines, size_t firstLine, size_t wanted, std::vector<double>& values,
                std::string& why) {
    why.clear();
    values.clear();
    values.reserve(wanted);
    for (size_t l = firstLine; l < lines.size() && values.size() < wanted; ++l) {
        const std::string_view s = lines[l];
        size_t pos = 0;
        while (values.size() < wanted) {
            while (pos < s.size() && static_cast<unsigned char>(s[pos]) <= ' ') ++pos;
            if (pos >= s.size()) break;
            size_t end = pos;
            while (end < s.size() && static_cast<unsigned char>(s[end]) > ' ') ++end;
            double v = 0;
            // A temperature is kept as a single: a value beyond its range, or not a number at
            // all ("nan" parses), is no temperature.
            if (!ParseDouble(std::string(s.substr(pos, end - pos)), v) || !(std::fabs(v) <= std::numeric_limits<float>::max())) {
                // Quoted in part: a binary file's "word" may be the whole file.
                why = "line " + std::to_string(l + 1) + ": \"" + Utf8Prefix(std::string(s.substr(pos, end - pos)), 40) +
                      "\" is not a temperature";
                return false;
            }
            values.push_back(v);
            pos = end;
        }
    }
    if (values.size() == wanted) return true;
    why = "it ends after " + std::to_string(values.size()) + " of its " + std::to_string(wanted) + " temperatures";
    return false;
}

}  // namespace

namespace {

// The file's bytes in a buffer of large blocks (first touched in a few page faults); the
// buffer is longer than the text. Returns the length of the text.
using FieldBuffer = std::vector<char, LargeBlockAllocator<char>>;

std::size_t FormatTemperatureField(const Problem& P, FieldBuffer& text) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    // A cell takes " -ddd.dddddd " at most for the temperatures of a model; the buffer grows
    // when a value needs more.
    constexpr std::size_t kCellChars = 16;
    text.resize(32 + static_cast<std::size_t>(ny) * (static_cast<std::size_t>(nx) * kCellChars + 2));
    std::size_t used = 0;
    auto room = [&](std::size_t wanted) {
        if (text.size() - used < wanted) text.resize(std::max(text.size() * 2, used + wanted));
    };
    auto appendLine = [&](const std::string& line) {
        room(line.size() + 2);
        std::memcpy(text.data() + used, line.data(), line.size());
        used += line.size();
        text[used++] = '\r';
        text[used++] = '\n';
    };
    appendLine(std::to_string(nx));
    appendLine(std::to_string(ny));
    for (int j = 1; j <= ny; ++j) {
        for (int i = 1; i <= nx; ++i) {
            room(kFixedTextRoom + 2);
            char* out = text.data() + used;
            if (P.CellCode(i, j) == 0) {
                std::memcpy(out, " 000 ", 5);
                out += 5;
            } else {
                *out++ = ' ';
                out = WriteFixedText(out, P.CellTemp(i, j), 6, 6);
                *out++ = ' ';
            }
            used = static_cast<std::size_t>(out - text.data());
        }
        appendLine({});
    }
    appendLine({});
    return used;
}

}  // namespace

std::string TemperatureFieldText(const Problem& P) {
    if (!HasCellModel(P)) return {};
    FieldBuffer text;
    const std::size_t length = FormatTemperatureField(P, text);
    return std::string(text.data(), length);
}

bool WriteTemperatureField(const Problem& P, const std::string& path, std::string& error, NameOrigin origin) {
    if (!HasCellModel(P)) {
        error = "There is no cell model whose temperatures could be written to " + path + ".";
        return false;
    }
    // A diverged run leaves infinities or NaN in the field: their text is no number the reader
    // takes, so such a file would be refused when loaded and would replace a good one.
    for (int j = 1; j <= P.NumCellsY; ++j)
        for (int i = 1; i <= P.NumCellsX; ++i)
            if (P.CellCode(i, j) != 0 && !std::isfinite(P.CellTemp(i, j))) {
                error = FieldNotANumberRefusal(path);
                return false;
            }
    FieldBuffer text;
    const std::size_t length = FormatTemperatureField(P, text);
    return WriteFileAtomic(path, std::string_view(text.data(), length), error, origin);
}

bool SaveTemperatureField(Problem& P, const std::string& path) {
    // Read back, a field file passes for a result of the problem it is loaded into.
    if (!MayExportField(P)) return false;
    std::string error;
    if (WriteTemperatureField(P, path, error)) return true;
    ReportMessage(P, error);
    return false;
}

void FlowsOfHeldField(Problem& P) {
    if (P.Solving || P.InputError || !HasCellModel(P)) return;
    // The conductances are those of the input tables as they are now; the field stays.
    RebuildModel(P);
    if (P.InputError) return;
    CalcNodeFlows(P);
    UpdateBoundaries(P);
    CalcFlowBalance(P);
}

TijRead ReadTemperatureField(Problem& P, const std::string& path, std::string* why) {
    TextLines lines;
    std::string error;
    if (!ReadTextFile(path, kTemperatureFieldKind, lines, error)) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            // There, but a folder, a pipe, too large or unreadable: the reason says which, and
            // none of them is a fault of the disk.
            InfoBox(P, "The temperature field was not loaded: " + error);
            if (why) *why = error;
        } else {
            ShowRunError(P, 2, " - File " + path);
            if (why) *why = path + " cannot be found.";
        }
        return TijRead::CannotOpen;
    }
    const auto refused = [&](const std::string& reason) {
        if (why) *why = "it is not good: " + reason + ".";
        return "The temperature field in " + path + " is not good: " + reason + ". The field was not loaded.";
    };
    int nx = 0, ny = 0;
    for (int k = 0; k < 2; ++k) {
        const char* what = k == 0 ? "the number of cells in x" : "the number of cells in y";
        if (lines.size() <= static_cast<size_t>(k)) {
            InfoBox(P, refused(std::string("it ends before ") + what));
            return TijRead::BadCounts;
        }
        if (!ValidCount(std::string(lines[k]), k == 0 ? nx : ny)) {
            InfoBox(P, refused("line " + std::to_string(k + 1) + ": " + what + " \"" + Utf8Prefix(std::string(lines[k]), 40) +
                               "\" (must be a whole number from 1 to " + std::to_string(kMaxCells) + ")"));
            return TijRead::BadCounts;
        }
    }
    // A field only means something on the mesh it was computed on; taking foreign counts
    // would leave the cell grids, conductances and boundary cells of another model.
    if (!HasCellModel(P) || nx != P.NumCellsX || ny != P.NumCellsY) {
        const std::string counts = "it has " + std::to_string(nx) + " x " + std::to_string(ny) + " cells, the model has " +
                                   std::to_string(P.NumCellsX) + " x " + std::to_string(P.NumCellsY) + ".";
        if (why) *why = counts;
        InfoBox(P, "The temperature field in " + path + " has " + std::to_string(nx) + " x " + std::to_string(ny) +
                       " cells, the model has " + std::to_string(P.NumCellsX) + " x " + std::to_string(P.NumCellsY) +
                       ". The field was not loaded.");
        return TijRead::ForeignCounts;
    }
    // Every value is read before any is taken, so a bad file leaves the field whole.
    std::vector<double> values;
    std::string fault;
    if (!ReadValues(lines, 2, static_cast<size_t>(nx) * static_cast<size_t>(ny), values, fault)) {
        ReportMessage(P, refused(fault));
        return TijRead::BadValues;
    }
    size_t n = 0;
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i, ++n)
            if (P.CellCode(i, j) != 0) P.CellTemp(i, j) = static_cast<float>(values[n]);
    // The report, the isotherms and the colour scale take the extremes of the field shown.
    FindMinMaxTemp(P);
    P.FieldValid = true;
    FieldFromFile(P);
    P.ModelBuilt = false;
    FlowsOfHeldField(P);
    return TijRead::Loaded;
}

}  // namespace nodra
