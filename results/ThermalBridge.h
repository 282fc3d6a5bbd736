#pragma once
// Thermal-bridge evaluation after EN ISO 10211 from the current temperature field: the
// thermal coupling coefficient L2D, the linear thermal transmittance psi, the U-values at the
// two cut-off planes against their exact one-dimensional values, and the lowest inner surface
// temperature as the temperature factor f_Rsi.
//
// The detail is recognised from the boundary walk: exactly three boundary-condition types,
// one adiabatic and two temperatures; a run of adiabatic segments between an inner and an
// outer temperature boundary is a cut-off plane.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nodra {

struct Problem;

// The lowest and highest surface temperature (°C) found along a chain of segments, and the
// point (m) where each was found. The start values mean "nothing found".
struct SurfaceExtremes {
    float SurfTMin = 1e10f, SurfTMinX = 1e10f, SurfTMinY = 1e10f;
    float SurfTMax = -1e10f, SurfTMaxX = -1e10f, SurfTMaxY = -1e10f;
};

// One cut-off plane: a run of adiabatic segments first .. last, between the temperature
// segments before and after.
struct CutOffPlane {
    int first = 0, last = 0, before = 0, after = 0;
    uint8_t side = 0;   // walk direction of its segments: 0 lower, 1 upper, 2 left, 3 right
    double T = 0;       // °C, the temperature of the type of segment `after`
    double position = 0;  // m: y of a horizontal plane, x of a vertical one
    double from = 0, to = 0;  // m: extent along the plane (x of a horizontal, y of a vertical)
    // U-values, W/(m²·K): from the face flows at the plane's start and end, and the exact
    // one-dimensional value from the conductances in series along the plane.
    double uStart = 0, uEnd = 0, uExact = 0;
    double U = 0;             // (uStart + uEnd)/2
    double errorPercent = 0;  // 100·|1 − uExact/U|
    double lengthA = 0, lengthB = 0;  // m, at a corner (see ThermalBridge)
    bool horizontal() const { return side <= 1; }
};

// How far the evaluation got; every value but Done names the line that stopped it.
enum class BridgeStop {
    Off,            // the menu item is unchecked: no evaluation
    ZeroFlows,      // no heat enters the model
    NotThreeTypes,  // NumBCTypes is not 3
    FluxNotZero,    // a flux type with a non-zero flux is used
    TaTbAgain,      // the temperatures alternate twice around the walk
    MissingTypes,   // no adiabatic segment, or fewer than two temperatures
    TooFewCutOffs,  // fewer than two adiabatic runs between different temperature types
    NotOpposite,    // the boundaries beside a cut-off plane do not face each other
    NotStraight,    // a cut-off plane turns
    SameSide,       // both planes on the same side of the model
    ZeroFlow,       // no heat crosses the cut-off planes
    OtherTypes,     // the field was solved with other boundary conditions than those in force
    OtherInput,     // the field was solved before another change of the problem's input
    Diverged,       // the field is that of a run that diverged
    Done,
};

// psi of a corner for one pair of lengths: the internal or the external dimensions.
struct CornerPsi {
    bool internal = false;
    double l1 = 0, l2 = 0;  // m, belonging to cut-off 1 and 2
    double psi = 0;         // W/(m·K)
    double uAverage = 0;    // W/(m²·K)
};

struct ThermalBridge {
    BridgeStop stop = BridgeStop::Off;
    double Ta = 0, Tb = 0;  // °C, the first and the second temperature met along the walk
    float Ra = 0, Rb = 0;   // m²·K/W, their surface resistances
    double deltaT = 0;      // K
    double L2D = 0;         // W/(m·K), thermal coupling coefficient q_in/ΔT
    std::array<CutOffPlane, 2> cut;
    bool corner = false;    // one horizontal and one vertical plane; else parallel planes
    double L = 0;           // m, parallel planes: the distance between them
    double U1D = 0;         // W/(m²·K), parallel planes: the mean exact U-value
    double psi = 0;         // W/(m·K), parallel planes
    std::array<CornerPsi, 2> cornerPsi;  // corner: the block of lengths A, then B
    double e12 = 0, emax = 0;  // percent
    double fRsi = 0;        // temperature factor of the lowest indoor surface temperature
    SurfaceExtremes indoor, outdoor;
    std::vector<int> indoorBounds, outdoorBounds;  // segment numbers in walk order
};

// Appends the evaluation to `lines` (nothing while P.Opt.CalculatethermalbridgesISO1021111 is
// off) and returns its figures. `QInSum` is the heat entering the model (W/m, the sum of the
// positive segment flows). Lowers P.MinFRsi to the f_Rsi found.
ThermalBridge Getpsi(Problem& P, double QInSum, std::vector<std::string>& lines);

// The surface temperatures along the segments that follow `after` up to the one before
// `before` (2·ncells + 1 points per segment on its boundary line).
SurfaceExtremes GetTempFac(const Problem& P, int after, int before);

}  // namespace nodra
