#pragma once
// Helpers of the input tests: a temporary folder, whole-file reads and writes, the examples.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/TempFolder.h"

namespace nodra::testing {

namespace fs = std::filesystem;

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string Example(const std::string& name) { return std::string(NODRA_EXAMPLES_DIR) + "/" + name; }
inline std::string TestData(const std::string& name) { return std::string(NODRA_TEST_DATA_DIR) + "/" + name; }

// Replaces the one occurrence of `from` in `text`; aborts the test run when it is not there
// exactly once, so a mutation never silently misses.
inline std::string ReplaceOnce(const std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) std::abort();
    return text.substr(0, at) + to + text.substr(at + from.size());
}

}  // namespace nodra::testing
