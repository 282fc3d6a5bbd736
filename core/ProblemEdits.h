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

// Records an edit: DataSaved cleared, and with `conversionStale` PreprocUpdated cleared too
// and InputRevision raised (the section drawn is no longer the one solved, so figures of a
// field solved before say so); then every listener is told.
void MarkProblemChanged(Problem& P, ProblemPart part, bool conversionStale);
// An edit of the input tables themselves (each edit in an input window, the pre-processor's
// Update, the L2D procedure's change of the types): DataSaved cleared and InputRevision
// raised. Nothing the pre-processor shows changed, so no listener is told. (Opening a window,
// which clears DataSaved by itself, changes nothing yet.)
void MarkProblemChanged(Problem& P);
// The input is as the data file on disk holds it (just read or saved): DataSaved is set and
// SavedRevision takes the revision in force.
void MarkProblemSaved(Problem& P);

using ProblemChangeListener = std::function<void(Problem&, ProblemPart)>;
// Returns a token for RemoveProblemChangeListener.
int AddProblemChangeListener(ProblemChangeListener listener);
void RemoveProblemChangeListener(int token);

}  // namespace nodra
