#include "shell/ui/NodraApplication.h"

#include <exception>
#include <new>

#include "core/Report.h"
#include "input/ui/OutsideText.h"

namespace nodra {

NodraApplication::NodraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool NodraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Every label and tool tip of the program, whoever made it, shows outside text as written.
        if (ShowOutsideTextAsWritten(receiver, event)) return true;
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc& e) {
        handle(e.what(), true);
    } catch (const std::exception& e) {
        handle(e.what(), false);
    } catch (...) {
        handle("Unknown error", false);
    }
    return false;
}

void NodraApplication::handle(const std::string& message, bool outOfMemory) {
    // The handler shows a box, whose own events come through here again: an exception
    // thrown while one is being reported is written to stderr instead of looping.
    if (handling_ || !handler_) {
        StandardErrorLine("nodra: " + message);
        return;
    }
    handling_ = true;
    try {
        handler_(message, outOfMemory);
    } catch (...) {
        StandardErrorLine("nodra: " + message);
    }
    handling_ = false;
}

}  // namespace nodra
