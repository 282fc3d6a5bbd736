// What a 1000 × 1000 batch job spends outside the solver: the model built and prepared for a
// steady run from its tables (grids allocated and first touched), and the text of the
// temperature-field file, against the same text made line by line with the library's fixed
// notation as the file was written before.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunPreparation.h"
#include "core/TextFile.h"
#include "fixtures/SolverFixtures.h"
#include "shell/FixedText.h"
#include "shell/TemperatureField.h"

using namespace nodra;

namespace {

// A wall of 1000 × 1000 cells: 600 of concrete, 400 of insulation.
std::unique_ptr<Problem> BigWall() {
    return testing::MakeWall({{0.2, 1.7f, 2.0f, 600}, {0.1, 0.037f, 0.03f, 400}}, 1.0, 1000, 0.0, 0.04f, 20.0, 0.13f);
}

// Temperatures between 0 and 20 °C that use all six decimals.
void FillField(Problem& P) {
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) P.CellTemp(i, j) = 20.0 * i / P.NumCellsX + 1e-4 * j / 7.0;
}

void PrepareBigModel(benchmark::State& state) {
    ScriptedHost host;
    ScopedHost scoped(host);
    for (auto _ : state) {
        auto P = BigWall();
        P->TransientRun = false;
        ValidateFunctions(*P);
        PrepareCalculation(*P);
        benchmark::DoNotOptimize(P->CellTemp.data());
    }
}

void FieldFileText(benchmark::State& state) {
    ScriptedHost host;
    ScopedHost scoped(host);
    auto P = BigWall();
    FillField(*P);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = TemperatureFieldText(*P);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// The earlier way: one string per row from FixedText, the lines then joined (each through
// the code-page conversion) with CR LF.
void FieldFileTextByLines(benchmark::State& state) {
    ScriptedHost host;
    ScopedHost scoped(host);
    auto P = BigWall();
    FillField(*P);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> lines{std::to_string(P->NumCellsX), std::to_string(P->NumCellsY)};
        for (int j = 1; j <= P->NumCellsY; ++j) {
            std::string row;
            row.reserve(static_cast<std::size_t>(P->NumCellsX) * 14);
            for (int i = 1; i <= P->NumCellsX; ++i) {
                if (P->CellCode(i, j) == 0) {
                    row += " 000 ";
                    continue;
                }
                row += ' ';
                row += FixedText(P->CellTemp(i, j), 6, 6);
                row += ' ';
            }
            lines.push_back(std::move(row));
        }
        lines.emplace_back();
        std::string text;
        for (const std::string& line : lines) {
            text += Utf8ToCp1252(line);
            text += "\r\n";
        }
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

}  // namespace

BENCHMARK(PrepareBigModel)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldFileText)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldFileTextByLines)->Unit(benchmark::kMillisecond);
