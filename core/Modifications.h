#pragma once
// Internal modifications during a run: holes, given temperatures and heat sources.

namespace nodra {

struct Problem;

// Temperatures of the holes with air (E) and, in steady runs, with fluid (F): the
// conductance-weighted mean of the cells around the hole. Every pass of both kinds of run.
void UpdateAirHoleTemps(Problem& P);
// Temperatures of the holes with fluid (F) in a transient step: one well-mixed node with
// heat capacity, integrated explicitly with the cells' step.
void UpdateFluidHoleTemps(Problem& P);
// Given temperatures, holes and heat sources after a transient step in plain form.
void ApplyModifications(Problem& P);
// The same after a step in enthalpy form: the heat sources entered that step through
// SourceHeat (FillSourceHeat), so only temperatures are set here.
void ApplyModificationsEnthalpy(Problem& P);

// The heat (J per metre of depth) that the heat source of modification area k puts in over
// the time step just taken (CurTime already advanced); 0 for an area that is no source.
double SourceHeatOfStep(const Problem& P, int k);
// SourceHeat of every cell for the enthalpy form of the step: the heat of every source
// (A, B, and H, I inside their ellipse) shared out by cell area; sources on one cell add up.
// Allocates SourceHeat when it is not.
void FillSourceHeat(Problem& P);

}  // namespace nodra
