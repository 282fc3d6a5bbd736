#pragma once
// The application object. No exception may cross the Qt event loop: every event is
// delivered inside a catch, and what is caught goes to the one application-wide handler
// (the main window's AppException), which ends a running calculation and reports it. It also
// makes every label and tool tip show text from outside as written (input/ui/OutsideText.h).

#include <QApplication>
#include <functional>
#include <string>

namespace nodra {

class NodraApplication : public QApplication {
    Q_OBJECT

public:
    NodraApplication(int& argc, char** argv);

    // The handler of exceptions thrown by event handlers: the message and whether the
    // exception was a failed allocation.
    using ExceptionHandler = std::function<void(const std::string& message, bool outOfMemory)>;
    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void handle(const std::string& message, bool outOfMemory);

    ExceptionHandler handler_;
    bool handling_ = false;
};

}  // namespace nodra
