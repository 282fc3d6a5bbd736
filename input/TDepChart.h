#pragma once
// The curves of a temperature-dependent material as the chart window draws them: heat
// capacity and enthalpy over temperature, temperature over enthalpy, or conductivity over
// temperature. Capacities in MJ/(m³·K), enthalpies in MJ/m³.

#include <string>
#include <vector>

#include "input/FunctionChart.h"

namespace nodra {

struct TDepMatRec;

enum class TDepCurve { CE = 0, TE = 1, Lambda = 2 };

struct TDepChart {
    std::string title;
    std::string series1Name, series2Name;  // series 2 empty: not drawn
    std::string xTitle, yTitle, y2Title;
    std::vector<ChartPoint> series1, series2;
    bool legend = false;
};

TDepChart TDepChartOf(const TDepMatRec& m, TDepCurve curve);

}  // namespace nodra
