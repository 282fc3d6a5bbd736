#pragma once
// Drawing scripts: a text of one-letter commands that draw figures, lines, pixels and fills
// into the bitmap editor's picture, each in the colour of a material named on its line.
//
//   E x1 y1 x2 y2 [name]   ellipse          R x1 y1 x2 y2 [name]   rectangle
//   A/P x1 y1 x2 y2 x3 y3 x4 y4 [name]      arc / pie from the ray through (x3, y3) to the
//                                           ray through (x4, y4), counter-clockwise
//   L/M/N x y x y [x y ...] [name]          polyline / polygon / cubic Bézier (1 + 3k points)
//   X x y   pixel      Y x y   fill up to black     Z x y   fill up to the material's colour
//   ! ...   comment (also after the numbers of a line)
//
// Coordinates are picture pixels, x right and y down, rounded halves to even. A figure with
// corners (x1, y1), (x2, y2) covers pixels x1 … x2 − 1 and y1 … y2 − 1. A figure may reach
// past the picture: it is drawn cut off at the edges, and the ray points of arcs and pies only
// give directions. A number that no 32-bit pixel coordinate holds refuses its line, named in
// the run's result, so that a mistyped number never wraps into a wrong figure.

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "preproc/MaterialList.h"

namespace nodra {

inline constexpr int kMaxScriptPoints = 1000;

// Takes the next blank-separated token off `line` (which keeps what follows it) and converts
// it: true with `value` set when it is a decimal number, false (value unchanged) otherwise.
bool ReadScriptNumber(float& value, std::string& line);

struct ScriptEnvironment {
    const MaterialList* list = nullptr;
    // A found material becomes the current one and enters the bitmap material list.
    std::function<void(int index)> addMaterial;
    std::function<void(const std::string&)> log;      // the info log
    std::function<void(const std::string&)> message;  // a plain message box
};

struct ScriptRunResult {
    bool stoppedAtMaxPoints = false;
    int drawnLines = 0;
    // Lines refused for a number beyond the range of pixel coordinates, one text each.
    std::vector<std::string> refused;
    // The colour the last drawing line set (R + 256·G + 65536·B).
    int32_t currentMaterialColor = 0;
};

// The text of a script file's bytes, read as the program's other text files: Windows-1252,
// or UTF-8 where it is written so. The material names on its lines are then the names of the
// material list ("Wärme" of a Windows-1252 script is the list's "Wärme", not bytes).
std::string DrawingScriptText(const std::string& bytes);
// Runs the script over `picture` (24-bit); `text` as DrawingScriptText gives it.
ScriptRunResult RunDrawingScript(const std::string& text, QImage& picture, const ScriptEnvironment& env);

// Fills from (x, y) over the 4-connected pixels that are not `border`, in `fill`. Nothing
// when the start pixel has the border colour or lies outside.
void BorderFill(QImage& picture, int x, int y, QRgb border, QRgb fill);

}  // namespace nodra
