#pragma once
// Lists of indices such as "1-3 5 7-9" (boundaries, excluded boundaries, recorder columns).

#include <cstdint>
#include <string>
#include <vector>

namespace nodra {

// Parses `text` into `values` (cleared first, at most 10000 values of 1..10000); `count`
// receives their number. True when the last number read was a number (and for a list with
// no number at all, such as an empty one).
bool ParseIndexList(std::vector<int32_t>& values, const std::string& text, int& count);

}  // namespace nodra
