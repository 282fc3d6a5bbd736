#pragma once
// The host: everything the core and the readers need from their surroundings. The GUI
// implements it with dialogs and windows; batch mode and tests implement it with scripted
// answers, so nothing here ever blocks without a user in front of it.

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace nodra {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel };

class Host {
public:
    virtual ~Host() = default;
    // An information box with an OK button.
    virtual void info(const std::string& text) = 0;
    // The same box under a caption of its own instead of the usual one; a host without boxes
    // takes it as plain information.
    virtual void captionedInfo(const std::string& caption, const std::string& text) {
        (void)caption;
        info(text);
    }
    // A warning box: something the person must change before the work can go on. A host
    // without boxes takes it as information under the caption "Warning".
    virtual void warning(const std::string& text);
    // A question; `defaultAnswer` is what a batch job or an unattended run takes.
    virtual Answer ask(const std::string& text, Buttons buttons, Answer defaultAnswer) = 0;
    // A line in the info log window.
    virtual void log(const std::string& line) = 0;
    // Puts the info log window on the screen, for a report whose lines went there.
    virtual void showLog() = 0;
    // A line in the message window.
    virtual void message(const std::string& line) = 0;
    // The main window's status bar.
    virtual void status(const std::string& text) = 0;
    // A line appended to the batch log.
    virtual void batchLog(const std::string& line) = 0;
    // What a box would have said (a file refused, and why) in a batch job: a line in the batch
    // log, and wherever else the job's host shows such things to whoever started it.
    virtual void batchNotice(const std::string& line) { batchLog(line); }
    // Lets pending window events run (the run loop calls it between passes).
    virtual void pumpEvents() = 0;
    // Seconds on a monotonic clock.
    virtual double monotonicSeconds() = 0;
    // Local wall-clock date and time texts for log lines ("hh:mm:ss", "yyyy-mm-dd").
    virtual std::string timeText() = 0;
    virtual std::string dateText() = 0;
    // The system's default sound.
    virtual void beep() = 0;
};

// The host in use; a quiet scripted host until the program installs its own.
Host& host();
// Installs a host (not owned); nullptr restores the default one.
void setHost(Host* h);

// A host that answers from a script and records everything: for batch jobs, tests and the
// default before any window exists.
class ScriptedHost : public Host {
public:
    std::vector<std::string> infos, logs, messages, statuses, batch, questions;
    // The boxes given a caption of their own, as (caption, text); their texts are in infos too.
    std::vector<std::pair<std::string, std::string>> captionedInfos;
    // The warning boxes; their texts are in infos too.
    std::vector<std::string> warnings;
    std::deque<Answer> answers;  // taken in order; when empty the default answer is given
    double clock = 0;            // seconds returned by monotonicSeconds when fixedClock is set
    bool fixedClock = false;
    int pumps = 0, beeps = 0, logShows = 0;

    void info(const std::string& text) override { infos.push_back(text); }
    void captionedInfo(const std::string& caption, const std::string& text) override {
        infos.push_back(text);
        captionedInfos.emplace_back(caption, text);
    }
    void warning(const std::string& text) override;
    Answer ask(const std::string& text, Buttons, Answer defaultAnswer) override;
    void log(const std::string& line) override { logs.push_back(line); }
    void showLog() override { ++logShows; }
    void message(const std::string& line) override { messages.push_back(line); }
    void status(const std::string& text) override { statuses.push_back(text); }
    void batchLog(const std::string& line) override { batch.push_back(line); }
    void pumpEvents() override { ++pumps; }
    double monotonicSeconds() override;
    std::string timeText() override;
    std::string dateText() override;
    void beep() override { ++beeps; }
};

// Installs a scripted host for the lifetime of the object (tests).
class ScopedHost {
public:
    explicit ScopedHost(Host& h) { setHost(&h); }
    ~ScopedHost() { setHost(nullptr); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;
};

}  // namespace nodra
