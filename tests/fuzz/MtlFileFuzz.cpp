// Fuzz target of the material-file reader: any bytes must give a list or the broken-file
// report with the list untouched, never a crash or a read out of range; a file that reads
// must write back to records that read the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Problem.h"
#include "preproc/MaterialFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nodra-mtlfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nodra::ScriptedHost host;
    nodra::ScopedHost scope(host);
    static const auto problem = std::make_unique<nodra::Problem>();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<nodra::TRec> records;
    std::vector<std::string> bad;
    std::string reason;
    if (nodra::DecodeMaterialFile(bytes, records, bad, reason)) {
        // What was read writes back to records that read the same, none of them broken.
        std::string again;
        for (const auto& r : records) again += nodra::EncodeTRec(r);
        std::vector<nodra::TRec> back;
        if (!nodra::DecodeMaterialFile(again, back, bad, reason) || back != records || !bad.empty()) std::abort();
    }

    const fs::path path = Folder() / "FUZZ.MTL";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    nodra::Materials M;
    M.DataList.Add(nodra::TRec{"Kept"});
    const auto before = M.DataList.entries();
    const bool ok = nodra::ReadMaterialFile(*problem, M, path.string(), size % 2 == 0, Folder().string());
    if (!ok && M.DataList.entries() != before) std::abort();
    if (ok && M.DataList.IndexOf("TDEP_STEEL") < 0) std::abort();
    return 0;
}
