#include "core/OutFile.h"

#include <filesystem>
#include <vector>

#include "core/Problem.h"
#include "core/TextFile.h"

namespace nodra {

bool WriteOutHeader(Problem& P, const std::string& folder, std::string& error) {
    const std::string name = P.OutFileName.empty() ? "NODRA.OUT" : P.OutFileName;
    const std::string path = (std::filesystem::path(folder) / name).string();
    const std::string stars(66, '*');
    std::string title = "* NODRAversion.dll - Output file of NODRA, 2-D heat transfer";
    title.resize(65, ' ');
    title += '*';
    const std::vector<std::string> lines{stars, title, stars, ""};
    // Named by the data file, never by the person who opens it: not written through a link.
    return WriteTextLinesAtomic(path, lines, error, NameOrigin::Own);
}

}  // namespace nodra
