#pragma once
// Announcements between the parts of the program that do not know each other: an input
// window, the pre-processor or the file commands change the model, and the result windows
// prepare it again; the problem is replaced by a new or opened one, and every window shows
// it afresh. Listeners are registered by the windows at start and live as long as the program.

#include <functional>

namespace nodra {

struct Problem;

enum class ModelEvent {
    Changed,   // the input tables changed: the cell model is no longer the one shown
    Replaced,  // a new problem, or one read from a file
};

using ModelListener = std::function<void(Problem&, ModelEvent)>;

// Returns a token for RemoveModelListener.
int AddModelListener(ModelListener listener);
void RemoveModelListener(int token);

// An edit changed the problem's input: DataSaved is cleared, so Exit, New and Open ask before
// it is lost, and InputRevision is raised, so that every figure of a field solved before says
// the field is no longer the problem's. Each edit in an input window, the pre-processor's
// Update and the L2D procedure's changes of the types come through here. (Opening a window,
// which clears DataSaved by itself, changes nothing yet.)
void MarkProblemChanged(Problem& P);
// The input is as the data file on disk holds it (just read or saved): DataSaved is set and
// SavedRevision takes the revision in force.
void MarkProblemSaved(Problem& P);

// Clears ModelBuilt and tells every listener. Input windows call it after an accepted edit.
void AnnounceModelChanged(Problem& P);
// Tells every listener that the whole problem was replaced (ModelBuilt cleared as well).
void AnnounceProblemReplaced(Problem& P);

}  // namespace nodra
