// libFuzzer target: the CAD drawing readers (DXF, HPGL, STL) on arbitrary bytes; the first
// byte chooses the reader. A reader must refuse what it cannot read, never crash, and a
// document it accepts must give extents and curve points and draw into a small bitmap. (SVG is read by QtSvg and
// is left to Qt's own fuzzing.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bitmap/CadReaders.h"
#include "bitmap/CadRender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    nodra::CadReadResult r;
    switch (data[0] % 3) {
    case 0: r = nodra::ReadDxf(bytes); break;
    case 1: r = nodra::ReadHpgl(bytes); break;
    default: r = nodra::ReadStl(bytes); break;
    }
    if (!r.ok) return 0;
    for (std::size_t k = 0; k < r.doc.layers.size(); ++k) r.doc.layers[k].visible = k % 2 == 0;
    r.doc.recomputeExtents();
    for (const nodra::CadEntity& e : r.doc.entities) {
        // An entity's own text lies within the file.
        if (e.sourceBegin > e.sourceEnd || e.sourceEnd > static_cast<std::size_t>(bytes.size())) std::abort();
        if (e.kind == nodra::CadKind::Arc || e.kind == nodra::CadKind::Ellipse || e.kind == nodra::CadKind::Circle)
            (void)nodra::CurvePoints(e, 5.0);
    }
    // Drawn small as the export draws it (text needs a window system's fonts: left out).
    std::erase_if(r.doc.entities, [](const nodra::CadEntity& e) { return e.kind == nodra::CadKind::Text; });
    r.doc.recomputeExtents();
    const QImage img = nodra::RenderCadToImage(r.doc, r.doc.extents(), QSize(64, 48), {});
    (void)img;
    return 0;
}
