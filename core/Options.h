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
    // Main window, Input > "Always reset mesh": the boundary window rebuilds the input mesh
    // whenever the description of the boundaries changes.
    bool Alwaysresetmesh1 = false;
    // Main window, "Calculate thermal bridges (EN ISO 10211-2)": the boundary-flow text
    // carries the thermal-bridge evaluation (the batch option "cen" checks it).
    bool CalculatethermalbridgesISO1021111 = false;

    // Controls of other windows whose state the data file carries.
    bool RestoreAfterCalc = true;    // main window, "Notify when solved"
    bool Scientificformat1 = true;   // recorder, "Scientific format"
    // Automatic mesh refinement: item indices of "Max diff" ("2% ", "1% CEN", "0.1%",
    // "0.01%", "All levels") and "Mesh factor" ("1.5", "2", "2.5"), and what they select.
    int32_t CENComboBox1 = 2;
    int32_t CENComboBox2 = 1;
    float CENTolerance = 0.001f;     // fraction
    float CENMeshFactor = 2.0f;
    // Numerical mesh for drawings: 0 max N cells for the longer side, 1 Nx and Ny.
    int32_t UseMesh = 0;
    // Expansion of the cells towards a point: 0 automatic increasing, 1 automatic decreasing,
    // 2 MeshExpX and MeshExpY as typed.
    int32_t ExpGroup = 0;
    // Curve window: the manual line T0 (m) and the number of sample intervals.
    float vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
    int32_t Steps = 50;
    // Pre-processor: item index of the polygon step ("100", "50", "20", "10", "5", "2",
    // "1") and the polygon "Trim" box.
    int32_t CB_PolyStep = 4;
    bool CBTrimPoints = true;
    // Bitmap editor: the "Trim" button (down = true).
    bool CBTrimBmp = false;
    // Bitmap scale: pixels per metre, the length of the marking (m), the measured extent
    // (0 width, 1 height, 2 diagonal) and "Adjust bitmap size in pre-processor".
    double L_ScalePixPerm = 1000;
    double L_scale = 0.1;
    int32_t RGBMScale = 2;
    bool CBUseScale = true;
};

}  // namespace nodra
