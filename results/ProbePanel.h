#pragma once
// The probe panel of the post-processor: the values of the model at the mouse position, as
// the texts of its labels.

#include <string>

namespace nodra {

struct Problem;

struct ProbeTexts {
    std::string x, y;            // " x=… m"
    std::string T, absQ, qx, qy; // "T=…", "Abs q=… W/m²", …
    std::string cell;            // "i=… j=…"
    std::string lambdaX, lambdaY;
    std::string capacity, enthalpy;  // transient runs only
    std::string tdep;            // temperature-dependent material of the cell
    std::string node;            // "T[i,j]=… °C"
    std::string Ux, Uy;          // local U-values of the row and the column
    bool inside = false;
};

// Local U-value of the run of inside cells in row j (or column i) through cell (i, j):
// 1 / Σ d/K over the faces of the run including its two boundary faces, faces of no
// conductance skipped. 0 when the cell is outside or the sum is not positive. W/(m²·K).
double LocalUx(const Problem& P, int i, int j);
double LocalUy(const Problem& P, int i, int j);

// The panel's texts for the model point (x, y) in metres.
ProbeTexts ProbeAt(const Problem& P, float x, float y);

}  // namespace nodra
