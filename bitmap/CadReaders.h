#pragma once
// Readers of the drawing formats the CAD viewer opens: DXF (through dxflib), HPGL, STL
// (ASCII and binary, seen from above) and SVG. Each reads the whole file's bytes and gives
// a document or a message; none trusts a count or a number of the file.

#include <QByteArray>
#include <QString>
#include <string>

#include "bitmap/CadDocument.h"

namespace nodra {

struct CadReadResult {
    bool ok = false;
    std::string error;  // for the user when not ok
    CadDocument doc;
};

// Entities a drawing may hold (block insertions included); more is refused.
inline constexpr size_t kMaxCadEntities = 2000000;
// Block insertions nest at most this deep.
inline constexpr int kMaxBlockDepth = 8;

CadReadResult ReadDxf(const QByteArray& bytes);
// HPGL subset IN, SP, PU, PD, PA, PR, CI, LT; plotter units (0.025 mm) become millimetres.
// One layer per pen ("Pen 1", ...).
CadReadResult ReadHpgl(const QByteArray& bytes);
// Every facet projected onto the x-y plane and filled, in the file's units.
CadReadResult ReadStl(const QByteArray& bytes);
CadReadResult ReadSvg(const QByteArray& bytes);

// The formats by extension (upper case, no dot): DXF, PLT, HGL, HPGL, STL, SVG.
bool IsCadExtension(const QString& suffix);
// Reads a file of one of those formats; the error names the file when it cannot be read.
CadReadResult ReadCadFile(const QString& fileName);

}  // namespace nodra
