/*
 * Builds the model for a run in a fixed order: mesh, properties, geometry, conductances,
 * capacities, stable time step, then the starting field. It also checks that every time function
 * in use has a valid step table and sets each one at its first step. It checks modification areas
 * against the boundary and one another on a scratch copy of the cell codes, and asks about steady
 * runs with no temperature boundary. PrepareCalculation stops at the first failing step with
 * InputError set.
 */
#include "core/RunPreparation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CellModel.h"
#include "core/Flows.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RecorderLists.h"
#include "core/RunCheckWindows.h"
#include "core/Report.h"
#include "core/SolvedField.h"
#include "core/StepTable.h"
#include "core/TDep.h"
#include "core/TimeFunctions.h"

namespace nodra {

void PrepareCalculation(Problem& P) {
    if (P.InputError) return;
    host().log("Preparing boundaries...");
    if (!MakeMesh(P)) {
        P.InputError = true;
        return;
    }
    // Set right after the mesh and before the property checks, so it stays true even when a later
    // step sets InputError.
    P.ModelPrepared = true;
    if (P.TransientRun)
        for (int k = 1; k <= kNumTimeFuncs; ++k) P.TimeFuncs[k].stepindex = 1;

    host().log("Preparing thermal properties...");
    // Both flags are cleared before the property pass, so the InitEnthalpies calls below see
    // TDepCellsPresent as this preparation leaves it, not as an earlier run left it.
    P.TDepCellsPresent = false;
    P.HasTDepMaterial = false;
    CalcThermProp(P);
    if (P.InputError) return;
    if (!CheckTDepMaterials(P, false)) {
        P.InputError = true;
        return;
    }

    MakeCellSizes(P);
    host().log("Preparing geometry...");
    CalcBoundLengths(P);
    MakeCellCentres(P);
    CalcModAreaSizes(P);
    if (P.InputError) return;

    host().log("Preparing conductances...");
    // The boundary lengths were just recomputed with slope 1: the slope factors (and the
    // frame cavities) are found again by this conductance pass.
    P.CondValid = false;
    CalcCond(P);
    host().log("Preparing capacities...");
    CellCapacitiesPerArea(P);
    host().log("Preparing stable time step...");
    CalcTimeConstants(P);
    // The sweep data is marked out of date because CalcTimeConstants, whose weights it is built
    // from, just ran again.
    P.Sweep.valid = false;

    std::string line = "  Stable time step:" + FormatReal(5, true, P.StableTimeStep) + " s";
    // A step above 60 s is also written as a time string after its seconds; 60 s or less is
    // written in seconds only.
    if (P.StableTimeStep > 60) line += " <=> " + SecToTimeStr(P.StableTimeStep);
    host().log(line);
    host().log("  Determined at cell (" + std::to_string(P.CritCellI) + "," + std::to_string(P.CritCellJ) +
               ") (dx,dy)=(" + FormatReal(5, true, P.CellDX[static_cast<std::size_t>(P.CritCellI)]) + "," +
               FormatReal(5, true, P.CellDY[static_cast<std::size_t>(P.CritCellJ)]) + ")");
    host().log("Number of cells: " + std::to_string(P.NumActiveCells) + " (Nx=" + std::to_string(P.NumCellsX) +
               ", Ny=" + std::to_string(P.NumCellsY) + ")");

    if (P.FieldValid) {
        CalcNodeFlows(P);
        UpdateBoundaries(P);
        // A field read from a file carries no enthalpies: they follow from its temperatures.
        if (P.TDepCellsPresent) InitEnthalpies(P);
    } else {
        // Without a valid field the run starts over. The solved-field record, the pass count and
        // the flow and heat of every boundary slot up to kMaxBounds (not only the NumBounds in
        // use) are cleared. Then the default temperature, the initial-temperature areas and the
        // modification-area temperatures are laid down in that order.
        ForgetSolvedField(P);
        P.IterCount = 0;
        for (int k = 1; k <= kMaxBounds; ++k) {
            P.bound[static_cast<std::size_t>(k)].q = 0;
            P.bound[static_cast<std::size_t>(k)].heat = 0;
        }
        SetDefaultInitTemp(P);
        SetInitTempAreas(P);
        SetModAreaTemps(P);
        if (P.TDepCellsPresent) InitEnthalpies(P);
    }
    // Fluid holes start from their start temperature once per run, not at every
    // conductance update during it.
    PrepareFluidHoles(P);
}

void ValidateFunctions(Problem& P) {
    P.TimeDepBC = false;
    for (int k = 1; k <= kNumTimeFuncs; ++k) P.TimeFuncs[k].used = 0;
    // A number outside 1..kNumTimeFuncs is ignored entirely. Any number inside makes the
    // conditions time-dependent, but only kinds 1 to 3 mark the function as used.
    auto markUsed = [&](int funcno) {
        if (funcno < 1 || funcno > kNumTimeFuncs) return;
        TimeFuncRec& f = P.TimeFuncs[funcno];
        if (f.kind >= 1 && f.kind <= 3) f.used = 1;
        P.TimeDepBC = true;
    };
    for (int k = 1; k <= P.NumBounds; ++k) {
        const BCTypeRec& t = P.BCTypes[P.bound[k].bctype];
        if (t.isconst == 0) markUsed(t.funcno);
    }
    for (int k = 1; k <= P.NumModAreas; ++k) {
        const int type = P.ModAreas[k].modtype;
        if (type >= 1 && type <= kMaxModTypes && P.ModTypes[type].isconst == 0) markUsed(P.ModTypes[type].funcno);
    }
    for (int n = 1; n <= kNumTimeFuncs; ++n) {
        TimeFuncRec& f = P.TimeFuncs[n];
        // Only used functions of kinds 2 and 3 have step tables checked and positioned here.
        if (!f.used || (f.kind != 2 && f.kind != 3)) continue;
        if (!ValidateSteps(P, n)) {
            P.InputError = true;
            if (runCheckWindows().steps) runCheckWindows().steps(P, n);
            ReportMessage(P, "Invalid steps for function " + std::to_string(n) + ". " + StepTableFault(P, n));
            // The first faulty table ends the call, so the functions after it keep their old
            // positions and InputError blocks the run.
            return;
        }
        f.value = 0;
        f.firstmarked = f.lastmarked = 0;
        f.stepindex = 1;
        InitStep(P, n);
        // The first step becomes the current point and the time origin. With two or more steps the
        // second is read as the next point; a one-step table uses its only point as both, so
        // timenext equals timenow.
        GetStep(P, n, f.timenow, f.valuenow);
        f.firsttime = f.timenow;
        f.timenext = f.timenow;
        f.valuenext = f.valuenow;
        if (f.nsteps >= 2) GetStep(P, n, f.timenext, f.valuenext);
        UpdateTimeFunction(P, n);
    }
}

bool ValidateModAreas(Problem& P, const std::function<void()>& showRecorder) {
    // A copy of the cell codes: 2 marks a boundary cell, 3 a cell taken by an earlier area
    // (or touching its side).
    Grid<uint8_t> codes = P.CellCode;
    for (int k = 1; k <= P.NumBounds; ++k) {
        const BoundRec& b = P.bound[k];
        // Each boundary's cells are walked from its first cell. dir 0 steps i up, 1 steps i down,
        // 3 steps j up and 2 steps j down; any other dir stays on the first cell.
        const int di = b.dir == 0 ? 1 : b.dir == 1 ? -1 : 0;
        const int dj = b.dir == 3 ? 1 : b.dir == 2 ? -1 : 0;
        for (int m = 0; m < b.ncells; ++m) {
            const int i = b.firsticell + m * di, j = b.firstjcell + m * dj;
            if (i >= 0 && i <= P.NumCellsX + 1 && j >= 0 && j <= P.NumCellsY + 1) codes(i, j) = 2;
        }
    }
    const std::string head = "Areas for internal modifications are not OK.";
    for (int k = 1; k <= P.NumModAreas; ++k) {
        const ModAreaRec& a = P.ModAreas[k];
        const std::string n = std::to_string(k);
        if (a.modtype > P.NumModTypes || a.modtype < 1) {
            ReportMessage(P, head + " Area " + n + " has an unvalid typenumber. Give new type.");
            return false;
        }
        // Corners must be ordered and strictly inside the mesh points: with 10 points in x, i1 = 1
        // and i2 = 9 pass, while i2 = 10 or i1 = i2 fail.
        if (!(1 <= a.i1 && a.i1 < a.i2 && a.i2 < P.NumMeshPointsX && 1 <= a.j1 && a.j1 < a.j2 &&
              a.j2 < P.NumMeshPointsY)) {
            ReportMessage(P, head + " Area " + n + " is unvalid. Give new coordinates.");
            return false;
        }
        const CellBlock cells = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        const int ia = cells.ia, ib = cells.ib, ja = cells.ja, jb = cells.jb;
        bool overlap = false, contact = false;
        // Code 0 or 3 anywhere in the block counts as overlap, code 2 as contact. When both occur,
        // the overlap is reported.
        for (int i = ia; i <= ib; ++i)
            for (int j = ja; j <= jb; ++j) {
                const uint8_t c = codes(i, j);
                if (c == 0 || c == 3) overlap = true;
                if (c == 2) contact = true;
            }
        // The block and a one-cell band along its four sides (corners excepted) are marked 3. A
        // later area that touches this one then reads as overlapping, which is the one-cell gap
        // the message asks for.
        for (int i = ia; i <= ib; ++i)
            for (int j = ja; j <= jb; ++j) codes(i, j) = 3;
        for (int i = ia; i <= ib; ++i) {
            codes(i, ja - 1) = 3;
            codes(i, jb + 1) = 3;
        }
        for (int j = ja; j <= jb; ++j) {
            codes(ia - 1, j) = 3;
            codes(ib + 1, j) = 3;
        }
        if (overlap) {
            ReportMessage(P, head + "  Area " + n + " overlaps earlier defined areas. Give new coordinates. " +
                                 "  There must be at least one cell between two areas.");
            return false;
        }
        if (contact) {
            ReportMessage(P, head + "  Area " + n + " is adjacent to a boundary. Give new coordinates.");
            return false;
        }
    }

    // The recorder's lists follow the boundaries and areas the model has now. A column
    // whose list names none of them would record 0 W/m all run long: before a run the
    // person is told so, beside the recorder's table. The run may still go on.
    if (P.Opt.RecordEnabled) {
        const int columns = std::clamp(P.NumRecColumns, 0, kMaxRecColumns);
        // Columns run up to the smaller of the clamped count and the last index of RecColumns, so
        // a short column table is not read past its end.
        for (int c = 1; c <= columns && c < static_cast<int>(P.RecColumns.size()); ++c) {
            const int kind = P.RecColumns[static_cast<std::size_t>(c)].colkind;
            std::string what;
            if (kind == 1 && ParseRecBounds(P, c) == 0) what = "boundaries";
            if (kind == 4 && ParseRecModAreas(P, c) == 0) what = "internal modifications";
            if (what.empty() || !P.Preparing) continue;
            if (showRecorder) showRecorder();
            InfoBox(P, "There is no valid " + what + " in the record list for column " + std::to_string(c) + " !");
        }
    }
    return true;
}

bool CheckTempDependentBC(Problem& P) {
    // The first boundary whose type has isflux 0 settles the answer as false without asking.
    for (int k = 1; k <= P.NumBounds; ++k)
        if (P.BCTypes[P.bound[k].bctype].isflux == 0) return false;
    // Yes is the default; only Cancel returns true, so any other answer lets the steady run go on.
    return Ask(P, "No BC depends on temperature. This may cause wrong steady-state solution. Continue?",
               Buttons::YesCancel, Answer::Yes) == Answer::Cancel;
}

}  // namespace nodra
