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

// Clears ModelBuilt and tells every listener. Input windows call it after an accepted edit.
void AnnounceModelChanged(Problem& P);
// Tells every listener that the whole problem was replaced (ModelBuilt cleared as well).
void AnnounceProblemReplaced(Problem& P);

}  // namespace nodra
