// Fuzz target of the bitmap material list reader: any lines must give rows of materials the
// list holds, never a crash or a read out of range; rows that read must write lines that read
// back to the same rows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap/BmlFile.h"
#include "preproc/MaterialList.h"

namespace {

const nodra::MaterialList& List() {
    static const nodra::MaterialList list = [] {
        nodra::MaterialList l;
        for (const char* name : {"Brick", "Concrete", "Insulation", "MOD: A", "1", "255"}) {
            nodra::TRec r;
            r.MatName = name;
            l.Add(r);
        }
        return l;
    }();
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    const nodra::BmlReadResult r = nodra::ReadBmlLines(lines, List());
    for (const nodra::BitmapMaterialRow& row : r.rows)
        if (row.index < 0 || row.index >= List().count() || List().at(row.index).MatName != row.name) std::abort();
    const nodra::BmlReadResult again = nodra::ReadBmlLines(nodra::BmlLines(r.rows), List());
    if (nodra::BmlLines(again.rows) != nodra::BmlLines(r.rows) || again.missing()) std::abort();
    return 0;
}
