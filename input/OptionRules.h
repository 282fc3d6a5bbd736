#pragma once
// The rules of the option windows, kept apart from the windows so tests and batch jobs share
// them: steady-state stop criteria and relaxation, transient times, the cold spell, the
// numerical mesh for drawings and the project notes.

#include <array>
#include <string>
#include <vector>

#include "core/RunLimits.h"
#include "input/InputRanges.h"

namespace nodra {

struct Problem;

// ---- Steady-state options ------------------------------------------------------------------

enum class StopCriterion { Flow, Temp, Iter };

struct SteadyOptionValues {
    StopCriterion criterion = StopCriterion::Flow;
    double flowErrPercent = 0.01;
    double tempErrPercent = 0.01;
    int maxIter = 100000;
    double omega = 1.95;
};

// The error limits in percent: above 0 and at most 100, as a data file carries them. A limit
// below what the run's error reaches is never met, and the run ends at its iteration limit,
// saying that it did not converge.
inline constexpr double kMaxErrPercent = 100;
// A limit the person types is at least this; a smaller one from a data file stays as it is.
inline constexpr double kMinTypedErrPercent = 0.0009;
// MaxIter, as the window takes it: with the iteration criterion a run of no iteration would
// end at once without a flow, and report that as a solution.
inline constexpr int kMinIter = 1, kMaxIter = 100000000;
// ω: kMinOmega to kMaxOmega, the range a run and a batch job take (core/RunLimits.h).

SteadyOptionValues SteadyOptionsOf(const Problem& P);
// Stores the values into the stop flags, the error limits (fractions), MaxIter and Omega.
void ApplySteadyOptions(Problem& P, const SteadyOptionValues& v);
// The temperature criterion cannot follow the flows of modification areas: with areas, the
// refusal text (else empty). The window then takes the flow criterion.
std::string TempCriterionRefusal(const Problem& P);
// ω after one step of the spinner, kept within 1.0 .. 2.0.
double StepOmega(double omega, bool up);

// ---- Transient options ---------------------------------------------------------------------

// s. The top is the one a run can reach (core/RunLimits.h), so a time the window takes is one
// the data file reads back.
inline constexpr double kMinSimTime = 0.0001;
inline constexpr InputRange kSimTimeRange{kMinSimTime, kMaxCurrentTimeSeconds};
// CurTime reduced into one year of 365 days.
double YearTimeOf(double curTime);
void ApplyTransientOptions(Problem& P, double simTime, double curTime);

// ---- Frame-cavity options ------------------------------------------------------------------

inline constexpr double kMaxCavityTemp = 1e6;  // °C, Tmin and Tmax of method 3, either sign
inline constexpr double kMinCavityEmiss = 0.01, kMaxCavityEmiss = 0.99;
inline constexpr int kMaxCavityIter = 10000;  // iterations between cavity updates, from 1

// ---- Cold spell ----------------------------------------------------------------------------

inline constexpr double kMaxColdSpellTemp = 9999.99;  // °C, either sign
inline constexpr int kMaxTDepInterval = 32767;       // iterations between conductance updates, from 1

// The first fault of a cold-spell period (message text), or empty when it is good.
std::string ColdSpellFault(double start, double stop);

// ---- Numerical mesh for drawings -----------------------------------------------------------

inline constexpr int kMaxMeshCells = 1000;
// The expansion a drawing's conversion gives its segments: the segment tables' range.
inline constexpr double kMinMeshExp = kSegExpansionRange.lo, kMaxMeshExp = kSegExpansionRange.hi;

struct MeshSettings {
    int cellsX = 50, cellsY = 50, cellsMax = 50;
    int useMesh = 0, expGroup = 0;
    float expX = 1.1f, expY = 1.1f;  // as the problem holds them, so a change is a change there
    bool operator==(const MeshSettings&) const = default;
};

MeshSettings MeshSettingsOf(const Problem& P);
// Which count field a mesh check failed on.
enum class MeshField { None, CellsX, CellsY, CellsMax };
struct MeshFault {
    MeshField field = MeshField::None;
    std::string message;
};
MeshFault CheckMeshSettings(const MeshSettings& s);
// Stores the settings (the input counts as edited). True when they differ from `accepted`,
// which then takes them: the drawing's conversion is out of date.
bool AcceptMeshSettings(Problem& P, const MeshSettings& s, MeshSettings& accepted);

// ---- Project notes -------------------------------------------------------------------------

inline constexpr std::size_t kMaxNoteChars = 65;
// The non-empty notes, in order, one per line.
std::vector<std::string> NoteLines(const Problem& P);
// Note k takes line k (ProjectNote); lines after the fifth are dropped, missing lines give
// empty notes.
void StoreNoteLines(Problem& P, const std::vector<std::string>& lines);
// A note as it is kept: its first 65 characters, in whatever script they are written.
std::string ProjectNote(const std::string& text);
// A note line of a data file. Earlier builds wrote a blank after each comma before a digit,
// one character beyond the 65 the line holds: a line longer only by such blanks gets the
// note back as it was typed. Any other line is kept as ProjectNote keeps it.
std::string ProjectNoteFromFile(const std::string& line);

}  // namespace nodra
