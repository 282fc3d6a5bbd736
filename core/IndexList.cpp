#include "core/IndexList.h"

#include "core/Format.h"
#include "core/Problem.h"

namespace nodra {

// The walk below is the one the stored lists ("1-3 5 7-9" in data files and recorder files)
// have always been read with, quirks included: a blank at the very front of the remaining
// text counts as no blank, so two blanks in a row end the list; "0 4" keeps only 4; a
// descending range such as "3-1" gives nothing; a number outside 1..10000 is skipped.
bool ParseIndexList(std::vector<int32_t>& values, const std::string& text, int& count) {
    values.clear();
    count = 0;
    bool lastWasNumber = true;  // nothing read: nothing bad read either

    auto append = [&values](int32_t v) {
        if (static_cast<int>(values.size()) < kMaxIndexListValue) values.push_back(v);
    };

    std::string rest = text;
    // Trim as the program trims (blanks and control characters), then end with one blank so
    // every number is followed by one.
    size_t first = 0, last = rest.size();
    while (first < last && static_cast<unsigned char>(rest[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(rest[last - 1]) <= ' ') --last;
    rest = rest.substr(first, last - first) + " ";

    while (!rest.empty()) {
        size_t blank = rest.find(' ');
        if (blank == 0) blank = std::string::npos;
        const size_t dash = rest.find('-');

        if (blank == std::string::npos && dash == std::string::npos) {
            rest.clear();
        } else if (dash == std::string::npos || (blank != std::string::npos && blank < dash)) {
            int e = 0;
            lastWasNumber = ParseInt(rest.substr(0, blank), e);
            rest.erase(0, blank + 1);
            if (lastWasNumber && e >= 1 && e <= kMaxIndexListValue) append(e);
        } else {
            int j = 0;
            lastWasNumber = ParseInt(rest.substr(0, dash), j);
            rest.erase(0, dash + 1);
            if (lastWasNumber && j >= 1) {
                const size_t next = rest.find(' ');
                int e = 0;
                lastWasNumber = ParseInt(rest.substr(0, next), e);
                rest.erase(0, next == std::string::npos ? rest.size() : next + 1);
                if (lastWasNumber && j <= e && e <= kMaxIndexListValue)
                    for (int v = j; v <= e; ++v) append(v);
            }
        }
        count = static_cast<int>(values.size());
    }
    return lastWasNumber;
}

}  // namespace nodra
