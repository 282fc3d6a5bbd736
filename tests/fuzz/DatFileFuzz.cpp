// Fuzz target of the data-file and pause-file readers: any bytes, read as a data file and as
// a pause file, must give a good problem or the bad-file report, never a crash, a read out
// of range or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/Host.h"
#include "core/Problem.h"
#include "input/DatFile.h"
#include "input/PauseFile.h"

namespace {

namespace fs = std::filesystem;

// One folder per fuzzing process; the files a reader creates beside the data file (the
// output file) are removed after every input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nodra-datfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void WriteInput(const fs::path& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void ClearFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
}

// One problem for the whole run (building one costs more than reading most inputs). The
// settings that a read does not reset are put back before every input, so an input does
// the same whatever came before it.
nodra::Problem& Fresh() {
    static const auto pristine = std::make_unique<nodra::Problem>();
    static const auto problem = std::make_unique<nodra::Problem>();
    nodra::Problem& P = *problem;
    P.Opt = pristine->Opt;
    P.MeshCellsX = pristine->MeshCellsX;
    P.MeshCellsY = pristine->MeshCellsY;
    P.MeshCellsMax = pristine->MeshCellsMax;
    P.ScaleFactor = pristine->ScaleFactor;
    P.LongBoundaries = pristine->LongBoundaries;
    P.TempLineNo = pristine->TempLineNo;
    P.IterCount = pristine->IterCount;
    P.ColdSpellStart = pristine->ColdSpellStart;
    P.ColdSpellStop = pristine->ColdSpellStop;
    P.TransientRun = pristine->TransientRun;
    P.CurrentFileName = pristine->CurrentFileName;
    for (int k = 1; k <= nodra::kMaxRecColumns; ++k) {
        auto& col = P.RecColumns[k];
        col.boundlist.clear();
        col.arealist.clear();
        col.px = col.py = 0;
        col.li1 = col.li2 = col.lj1 = col.lj2 = 0;
    }
    return P;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nodra::ScriptedHost host;  // every question takes its default answer
    nodra::ScopedHost scope(host);

    const fs::path dat = Folder() / "FUZZ.DAT";
    WriteInput(dat, data, size);
    nodra::ReadDatFile(Fresh(), dat.string());

    const fs::path pse = Folder() / "FUZZ.PSE";
    WriteInput(pse, data, size);
    nodra::ReadPseFile(Fresh(), pse.string());

    ClearFolder();
    return 0;
}
