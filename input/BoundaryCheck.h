#pragma once
// Validation of the boundary walk: a closed walk along input-mesh lines, counter-clockwise
// with the body on its left, that never touches itself and reaches all four sides of the
// input mesh.

#include <cstdint>
#include <functional>
#include <string>

namespace nodra {

struct Problem;

// Checks the walk of corners 0 .. NumBounds − 1. Returns 1 when it is invalid, else 0, and
// stores the same in BoundaryError. `row` receives the row of the boundary table where the
// fault lies (0 when none). With `showMessages` a fault is reported through ReportMessage.
// In every case the handler set by SetWalkStateHandler learns whether the walk is valid
// (the main window enables or disables the menu items that need a valid walk).
uint8_t CheckBounds(Problem& P, int& row, bool showMessages);
// The same with messages, the row discarded.
uint8_t CheckBounds(Problem& P);

// The message of the last fault found by CheckBounds (empty when the walk was valid).
const std::string& LastBoundsMessage();

// Called by every CheckBounds with true for a valid walk; nullptr for none.
void SetWalkStateHandler(std::function<void(bool valid)> handler);

}  // namespace nodra
