#pragma once
// Options that the option windows hold in their controls. The windows edit these fields,
// the data-file reader sets them, and the calculation core reads them. Field names are the
// names of the controls that show them; values are the controls' start values.

#include <cstdint>

namespace nodra {

struct Options {
    // Steady-state options window.
    bool Optimizew1 = true;      // "Optimize during calculation": relaxation-factor tuning
    bool OptimizeScheme = true;  // "Optimize numerical scheme": timed choice of sweep order
    bool CBUseInt = false;       // "UseInt": read from files but never acted on

    // Boundary-condition window.
    bool CBImproveAppSloped = true;  // "Do correction for sloped boundaries"

    // Temperature dependency, snow and cold spell.
    bool CBTempDep = false;      // "Use temperature dependency"
    int32_t O_TDepInterval = 100;
    bool CBSnow1 = false;
    bool CBUseColdSpell = false;
    float L_CSTemp = -15;        // cold-spell temperature, °C

    // Frame-cavity options (EN ISO 10077-2).
    int32_t FrameOption = 4;     // method 1..4
    float ForceIsotempMin = 0, ForceIsotempMax = 20;
    int32_t DirHeatFlows = 0;    // 0 automatic, 1 x, 2 y
    int32_t isocavchangeiter = 100;
    bool CBWritetolog = true;
    float IsoEmiss = 0.9f;

    // Update interval: 0 iterations, 1 elapsed seconds, 2 simulated time.
    int32_t Updateindex = 1;

    // Solve window.
    bool CheckBoxTurbo = true;
    bool CheckBoxShowsets = false;

    // Relaxation tuning constants (batch options "optstep" and "optdelta").
    int32_t OptStep = 5;
    float OptDelta = 0.001f;

    // Main window and recorder.
    bool BeepWhenSolved = false;
    bool RecordEnabled = false;
};

}  // namespace nodra
