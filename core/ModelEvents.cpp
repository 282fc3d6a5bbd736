/*
 * Keeps one list of model listeners for the whole run, each under a token from a counter that
 * starts at 1; both announcements clear the problem's ModelBuilt flag, then call every listener
 * registered at that moment, in registration order.
 */
#include "core/ModelEvents.h"

#include <utility>
#include <vector>

#include "core/Problem.h"

namespace nodra {

namespace {

struct Entry {
    int token;
    ModelListener listener;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

void Tell(Problem& P, ModelEvent event) {
    P.ModelBuilt = false;
    // A listener may register or remove listeners: walk a copy.
    const std::vector<Entry> now = Listeners();
    for (const Entry& e : now) e.listener(P, event);
}

}  // namespace

int AddModelListener(ModelListener listener) {
    static int next = 0;
    Listeners().push_back({++next, std::move(listener)});
    return next;
}

// An unknown or already removed token leaves the list unchanged.
void RemoveModelListener(int token) {
    auto& list = Listeners();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->token == token) {
            list.erase(it);
            return;
        }
}

void AnnounceModelChanged(Problem& P) { Tell(P, ModelEvent::Changed); }
void AnnounceProblemReplaced(Problem& P) { Tell(P, ModelEvent::Replaced); }

}  // namespace nodra
