#pragma once
// The temperature-field file *.Tij: the cell counts, then one line per row of cells (y from
// bottom to top) with the temperature of every cell left to right, " 000 " for a cell outside
// the model. It carries a field from one session or batch job to the next run on the same
// mesh.

#include <string>
#include <vector>

#include "core/TextFile.h"

namespace nodra {

struct Problem;

// The file's bytes: NumCellsX, NumCellsY, the rows and an empty line, each line ended by
// CR LF; every temperature with six decimals. Empty when there is no cell model.
std::string TemperatureFieldText(const Problem& P);

// Writes the field of the current model to `path` (temporary file, then renamed). False with
// a reason when there is no cell model, an inside cell holds no finite temperature (a diverged
// run) or the file cannot be written; the file on disk is then left as it was. `origin`: the
// person's own choice of name, or the field beside the data file named after it.
bool WriteTemperatureField(const Problem& P, const std::string& path, std::string& error,
                           NameOrigin origin = NameOrigin::Chosen);
// The same for the menu command, the close question and the batch job: a failure is reported
// to the user.
bool SaveTemperatureField(Problem& P, const std::string& path);

enum class TijRead {
    Loaded,         // the field was taken; the next run continues from it
    CannotOpen,     // the file cannot be read
    BadCounts,      // a count is not a whole number from 1 to 1000
    ForeignCounts,  // the counts are not those of the current model
    BadValues,      // a malformed number, or fewer numbers than cells
};

// The face and boundary flows of the field now held, from the model of the input tables (not
// while a run owns the model or the input is in error).
void FlowsOfHeldField(Problem& P);

// Reads a temperature-field file into CellTemp (inside cells only, each value rounded to
// single precision), sets FieldValid and computes its flows (FlowsOfHeldField); ModelBuilt is
// cleared so the result windows prepare the model again. A file that is refused is reported to the user and leaves the field,
// FieldValid and the model as they were; `why`, when given, then receives the reason alone
// (what the file is, its size, the line and value that were refused), for a batch job that
// fails for it.
TijRead ReadTemperatureField(Problem& P, const std::string& path, std::string* why = nullptr);

}  // namespace nodra
