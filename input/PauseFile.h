#pragma once
// The pause file *.PSE: a complete data file followed by the state of a calculation (its
// kind, the simulated time of a transient run, the temperature of every inside cell and the
// heat accumulated through every boundary segment), so a run can be continued later.
//
// Temperatures, the time and the heats are written in the shortest form that reads back as
// the same double, so a continued run starts from exactly the saved state.

#include <string>

namespace nodra {

struct Problem;
enum class SaveFault;

// The kind text of a transient state; any other text marks a steady state.
inline constexpr const char* kPauseTransientKind = "Time-dependent calculation";
inline constexpr const char* kPauseSteadyKind = "Steady-state calculation";

// Reads the pause file at `path`: the data part as ReadDatFile does (with IterCount), then
// the state. True when the file was good; the caller then sets FieldValid. A bad file gives
// "Error in file", then the reset to a new problem and the report of a bad data file.
bool ReadPseFile(Problem& P, const std::string& path);

// Writes the problem and the calculation state (temporary file, then renamed over `path`).
// False with a reason in `error` and its kind in `fault` (DatFile.h).
bool WritePseFile(const Problem& P, const std::string& path, std::string& error, SaveFault* fault = nullptr);

// The name a pause file is saved under: the extension becomes ".PSE".
std::string PseFileNameFor(const std::string& name);

}  // namespace nodra
