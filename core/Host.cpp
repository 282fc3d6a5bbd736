/*
 * Keeps track of which host the program talks to and supplies the parts of the hosts that are not
 * in the header. Until a host is installed, a quiet fallback host shows nothing and answers every
 * question with its default. host() returns the installed host when one is set and the fallback
 * otherwise.
 */
#include "core/Host.h"

#include <chrono>
#include <ctime>

namespace nodra {

namespace {

std::string formatNow(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

// Before the program installs its host: nothing is shown or kept.
class QuietHost : public Host {
public:
    void info(const std::string&) override {}
    Answer ask(const std::string&, Buttons, Answer defaultAnswer) override { return defaultAnswer; }
    void log(const std::string&) override {}
    void showLog() override {}
    void message(const std::string&) override {}
    void status(const std::string&) override {}
    void batchLog(const std::string&) override {}
    void pumpEvents() override {}
    double monotonicSeconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::string timeText() override { return formatNow("%H:%M:%S"); }
    std::string dateText() override { return formatNow("%Y-%m-%d"); }
    void beep() override {}
};

Host& defaultHost() {
    // A function-local static is created on first use, so host() works even before any host is
    // installed.
    static QuietHost quiet;
    return quiet;
}

// Not owned. Setting it to nullptr makes host() fall back to the quiet host.
Host* current = nullptr;

}  // namespace

Host& host() { return current ? *current : defaultHost(); }

void setHost(Host* h) { current = h; }

void Host::warning(const std::string& text) { captionedInfo("Warning", text); }

void ScriptedHost::warning(const std::string& text) {
    // Each warning is recorded under infos as well, so a test that counts infos also sees
    // warnings.
    infos.push_back(text);
    warnings.push_back(text);
}

Answer ScriptedHost::ask(const std::string& text, Buttons, Answer defaultAnswer) {
    questions.push_back(text);
    // Scripted answers are used up in order. Once none are left, each question gets its default
    // answer.
    if (answers.empty()) return defaultAnswer;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

double ScriptedHost::monotonicSeconds() {
    // With fixedClock set, the clock value set by the test is returned, so timings repeat exactly
    // from run to run.
    if (fixedClock) return clock;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string ScriptedHost::timeText() { return formatNow("%H:%M:%S"); }
std::string ScriptedHost::dateText() { return formatNow("%Y-%m-%d"); }

}  // namespace nodra
