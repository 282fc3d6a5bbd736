#pragma once
// One level of the automatic mesh refinement as a steady run of the calculation driver, and
// why it did not start or did not finish.

#include "results/AutoMesh.h"

namespace nodra {

class CalculationDriver;

LevelRun RunAutoMeshLevel(CalculationDriver& driver);

}  // namespace nodra
