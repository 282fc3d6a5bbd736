#pragma once
// The one place every edit of the problem passes, whatever window made it: an object of the
// drawing created, changed or deleted, a drawing setting, the material list, the bitmap
// editor's colour-to-material list, the picture's scale. After it the problem is no longer
// the one last opened or saved, so Exit, New and Open ask before it is lost.
//
// An edit that reaches the input tables only through the pre-processor's Update (a changed
// rectangle, a changed value of a material the drawing uses) also puts that Update out of
// date: a run asks for it first, and the Update command's caption says so.
//
// Listeners (the pre-processor's caption) hear of every edit after the flags are set. A
// listener registered by a window is removed when the window goes.

#include <cstdint>
#include <functional>

namespace nodra {

struct Problem;

// What an edit touched.
enum class ProblemPart : uint8_t {
    Drawing,        // the pre-processor's drawing and its settings
    Materials,      // the material list and the material file the data file names
    BitmapMapping,  // the bitmap editor's list of colours and their materials
    BitmapScale,    // the picture's pixels per metre, the marking's length and their use
};

// Records an edit: DataSaved cleared, and with `conversionStale` PreprocUpdated cleared too;
// then every listener is told.
void MarkProblemChanged(Problem& P, ProblemPart part, bool conversionStale);

using ProblemChangeListener = std::function<void(Problem&, ProblemPart)>;
// Returns a token for RemoveProblemChangeListener.
int AddProblemChangeListener(ProblemChangeListener listener);
void RemoveProblemChangeListener(int token);

}  // namespace nodra
