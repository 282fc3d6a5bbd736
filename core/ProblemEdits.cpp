/*
 * Keeps a process-wide listener list keyed by increasing tokens. The three-argument
 * MarkProblemChanged clears DataSaved, and when the conversion is stale also clears PreprocUpdated
 * and raises InputRevision, before calling each listener; the one-argument form notifies no one.
 */
#include "core/ProblemEdits.h"

#include <utility>
#include <vector>

#include "core/Problem.h"

namespace nodra {

namespace {

struct Entry {
    int token;
    ProblemChangeListener listener;
};

std::vector<Entry>& Listeners() {
    // Built on first use, so listeners added during static initialisation still find it.
    static std::vector<Entry> listeners;
    return listeners;
}

}  // namespace

void MarkProblemChanged(Problem& P, ProblemPart part, bool conversionStale) {
    P.DataSaved = false;
    if (conversionStale) {
        P.PreprocUpdated = false;
        ++P.InputRevision;
    }
    // A listener may register or remove listeners: walk a copy.
    const std::vector<Entry> now = Listeners();
    for (const Entry& e : now) e.listener(P, part);
}

void MarkProblemChanged(Problem& P) {
    P.DataSaved = false;
    ++P.InputRevision;
}

void MarkProblemSaved(Problem& P) {
    P.DataSaved = true;
    P.SavedRevision = P.InputRevision;
}

int AddProblemChangeListener(ProblemChangeListener listener) {
    // Tokens start at 1 and are never reused, so a token already removed matches nothing later.
    static int next = 0;
    Listeners().push_back({++next, std::move(listener)});
    return next;
}

void RemoveProblemChangeListener(int token) {
    std::erase_if(Listeners(), [token](const Entry& e) { return e.token == token; });
}

}  // namespace nodra
