#pragma once
// Air cavities of window frames, treated per EN ISO 10077-2 as solids of an equivalent
// thermal conductivity. FindFrameCavities and CavityLambdaIteration (declared in
// core/CellModel.h) are called by CalcCond; this header holds the rest.

#include <cstdint>
#include <string>

namespace nodra {

struct Problem;

// A cell of a frame-cavity material that has no cavity number (yet, or beyond the limit).
inline constexpr uint16_t kCavityUnnumbered = 50000;
// The lowest equivalent conductivity a cavity is given, W/(m·K): still air.
inline constexpr float kMinCavityLambda = 0.025f;

// The equivalent conductivity of one unventilated cavity and the surface coefficients it
// comes from.
struct CavityLambda {
    float lambda = 0;  // W/(m·K)
    float ha = 0;      // convective coefficient, W/(m²·K)
    float hr = 0;      // radiative coefficient, W/(m²·K)
};

// EN ISO 10077-2, unventilated cavity: λ = s·(ha + hr), with s the cavity's dimension in the
// main heat-flow direction and p the one across it (m), tmax and tmin its cell temperatures
// (°C; used by the iterative method only). `area` (m²) is carried for the caller's log.
CavityLambda CavityEquivLambda(const Problem& P, float tmax, float tmin, double area, double s, double p);

// The item index (0 to 3) of the chosen frame-cavity method; the option holds the method
// number 1 to 4.
int FrameMethodIndex(const Problem& P);
// The caption of the chosen method ("4 Calculate temperatures iteratively in each cavity").
std::string FrameMethodText(const Problem& P);

// True for the material names that mark frame-cavity cells ("FRAME CAVITY" and
// "CAVITY (ISO-CEN)", in any letter case, surrounding blanks ignored).
bool IsFrameCavityMaterial(const std::string& name);

// Shrinks the bounding box b × d of a cavity of area `area` (m², m) to a rectangle of the
// same aspect ratio and the same area within 0.2 % (never larger). False, with b and d
// unchanged, when the area exceeds the box by more than 0.1 %.
bool EquivalentRectangle(double area, double& b, double& d);

}  // namespace nodra
