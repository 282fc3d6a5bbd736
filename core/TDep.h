#pragma once
// Temperature-dependent materials (names beginning "TDEP_"): the built-in structural steel
// (kind −1), materials with a freezing interval and latent heat (kind 1) and tabulated
// materials (kind 2). Per kind: the enthalpy of a temperature, the temperature of an
// enthalpy, and the conductivity and heat capacity at a temperature. Also the list file
// "TDep_List.txt", the run check, the enthalpy start values, the property updates of a run
// and the snow file "Snow.txt".
//
// Units: temperatures °C, enthalpies J/m³ (volumetric), capacities J/(m³·K), conductivities
// W/(m·K).

#include <string>

namespace nodra {

struct Problem;
struct TDepMatRec;

inline constexpr int kTDepSteel = -1;
inline constexpr int kTDepFreezing = 1;
inline constexpr int kTDepTable = 2;

// Structural steel, EN 1993-1-2 (specific heat times 7850 kg/m³); enthalpy zero at 20 °C.
double SteelEnthalpy(double T);
double SteelTempFromEnthalpy(double H);
float SteelHeatCapacity(double T);
float SteelConductivity(double T);

// Freezing material: latent heat `latent` released linearly over [tf, 0]; enthalpy zero at
// 0 °C unfrozen.
double FreezeEnthalpy(const TDepMatRec& m, double T);
double FreezeTempFromEnthalpy(const TDepMatRec& m, double H);
void FreezeProperties(const TDepMatRec& m, double T, float& lambda, float& c);

// Tabulated material: capacity linear between rows (enthalpy quadratic, zero at the first
// row), conductivity linear between rows; constant beyond the ends.
double TableEnthalpy(const TDepMatRec& m, double T);
double TableTempFromEnthalpy(const TDepMatRec& m, double H);
double TableConductivity(const TDepMatRec& m, double T);
double TableHeatCapacity(const TDepMatRec& m, double T);

// By the material's kind. MaterialEnthalpy gives 0 and MaterialProperties false for a kind
// without curves.
double MaterialEnthalpy(const TDepMatRec& m, double T);
bool MaterialProperties(const TDepMatRec& m, double T, float& lambda, float& c);

// The temperature of a cell of TDepMats entry `mat` holding `enthalpy` (J/m³); `current` is
// returned for an entry that is not loaded or has no enthalpy relation. Called per cell and
// step: no allocation, no logging.
double TempFromEnthalpy(const Problem& P, int mat, double enthalpy, double current);

// Fills the enthalpy and slope columns of a capacity table from its temperatures and
// capacities, and the graph ranges from the tables (or from tf for a freezing material).
void CompleteTDepRecord(TDepMatRec& m);
// Whether a record can be used without dividing by zero or leaving its tables: tf below 0,
// positive capacities, 1..100 rows with strictly increasing temperatures, finite values.
// Otherwise false with the reason.
bool ValidTDepRecord(const TDepMatRec& m, std::string& reason);

// The enthalpy of every code-21 cell from its temperature; 0 elsewhere.
void InitEnthalpies(Problem& P);
// Conductivity and inverse capacity per metre (1/(C·Δx·Δy)) of every code-21 cell at its
// current temperature, and the extremes seen per material. The caller recomputes the
// conductances and the stable time step afterwards.
void UpdateTDepProperties(Problem& P);
// Whether the run loop's periodic update of the temperature-dependent properties is due in
// this pass: cells of such materials exist, and either the first pass of a run asks for it
// (ForceScreenUpdate) or IterCount is a multiple of O_TDepInterval while the capacity or
// the conductivity (either one) depends on temperature.
bool TDepUpdateDue(const Problem& P);

// Reads "TDep_List.txt" from `folder`: entry 1 is always "TDEP_STEEL"; the file adds up to
// 19 more. A material whose data cannot be used is refused with a message naming it. When
// the file is missing and `reportMissing` is set, "Cannot find file: TDep_List.txt" is
// shown. True when the file was read.
bool LoadTDepAreas(Problem& P, const std::string& folder, bool reportMissing);

// The run check of the temperature-dependency settings: sets TDepCellsPresent, TDepActive,
// TDepLambdaActive and TDepWarning; false when the run cannot go on.
bool CheckTDepMaterials(Problem& P, bool interactive);

// Reads "Snow.txt" from `folder` into SnowLambda and SnowDepths; on failure reports it,
// unchecks CBSnow1 and keeps the previous values. `why` (when given) receives the reason in
// one line, for a job that cannot show the box.
bool LoadSnowFile(Problem& P, const std::string& folder, std::string* why = nullptr);

}  // namespace nodra
