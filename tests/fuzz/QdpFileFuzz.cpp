// Fuzz target of the drawing-file reader: any bytes must give a drawing, a refusal or a
// broken-file reason, never a crash, a read out of range or an allocation the file does not
// pay for; a drawing that reads must write back to the same bytes' meaning.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "preproc/DrawingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nodra::Drawing d;
    nodra::DrawingFileInfo info;
    std::string reason;
    if (nodra::DecodeDrawingFile(bytes, d, info, reason) != nodra::DrawingRead::Ok) {
        if (reason.empty()) std::abort();
        return 0;
    }
    // What was read writes back to bytes that read to the same drawing and write the same.
    const std::string again = nodra::EncodeDrawingFile(d, info);
    nodra::Drawing back;
    nodra::DrawingFileInfo info2;
    if (nodra::DecodeDrawingFile(again, back, info2, reason) != nodra::DrawingRead::Ok) std::abort();
    if (nodra::EncodeDrawingFile(back, info2) != again) std::abort();
    for (int l = 1; l <= nodra::kNumLayers; ++l) {
        const auto& a = d.layer(l).Objects;
        const auto& b = back.layer(l).Objects;
        if (a.size() != b.size()) std::abort();
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!a[k].SameStoredData(b[k])) std::abort();
        for (const auto& o : a) (void)nodra::BoundingBox(o);
    }
    (void)d.HitTest(0, 0, 3);
    return 0;
}
