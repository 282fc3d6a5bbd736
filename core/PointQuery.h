#pragma once
// The field at any point of the model (metres from the lower left corner of the grid).

#include <cstdint>

namespace nodra {

struct Problem;

struct PointValue {
    float T = 0, qx = 0, qy = 0;
    uint8_t status = 0;  // 0 no value, 1 inside, 2 inside at the edge of the field
};

void FindCell(const Problem& P, int& i, int& j, float x, float y);
void AdvanceCell(const Problem& P, int& i, int& j, float x, float y);
PointValue TempAtPoint(const Problem& P, int i, int j, float x, float y);
PointValue TempAtPointAvg(const Problem& P, float x, float y, int& i, int& j);

}  // namespace nodra
