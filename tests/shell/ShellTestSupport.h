#pragma once
// Helpers of the shell tests: a temporary folder, the current folder kept across a test, and
// a front end of the calculation driver that records what the driver asks of the windows.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/CalcDriver.h"

#include "fixtures/TempFolder.h"

namespace nodra::testing {

namespace fs = std::filesystem;

// Opening a file changes the process's current folder; every test leaves it as it found it.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() : saved_(fs::current_path()) {}
    ~KeepCurrentFolder() {
        std::error_code ec;
        fs::current_path(saved_, ec);
    }

private:
    fs::path saved_;
};

inline void Touch(const std::string& path, const std::string& bytes = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Records the driver's requests; its answers are set per test.
class RecordingFrontEnd : public DriverFrontEnd {
public:
    std::vector<std::string> calls;
    bool windowVisible = false;
    bool windowClosesOnRequest = true;
    int underlays = 0;
    bool emptyDrawing = true;
    bool updateValid = true;
    bool throwInRun = false;
    bool recorder = false;
    int locks = 0, unlocks = 0;
    bool solvingDuringRun = false;
    std::vector<std::string> warningLines;

    bool runWindowVisible() override { return windowVisible; }
    void raiseRunWindow() override { calls.push_back("raise"); }
    void closeFinishedRunWindow() override {
        calls.push_back("close");
        if (windowClosesOnRequest) windowVisible = false;
    }
    void hideRunWindow() override { calls.push_back("hide"); }
    RunEnd runSolveWindow(Problem& P, RunClock& clock) override {
        calls.push_back("run");
        solvingDuringRun = locks > unlocks;
        if (throwInRun) throw std::runtime_error("Disk read error");
        return DriverFrontEnd::runSolveWindow(P, clock);
    }
    void lockInputForms() override {
        ++locks;
        calls.push_back("lock");
    }
    void unlockInputForms() override {
        ++unlocks;
        calls.push_back("unlock");
    }
    void showPreprocWarning(bool show, const std::vector<std::string>& lines) override {
        if (show) warningLines = lines;
    }
    void showUpdateIntervalWindow() override { calls.push_back("updateWindow"); }
    void showTDepWindow() override { calls.push_back("tdepWindow"); }
    bool recorderEnabled(const Problem&) override { return recorder; }
    void clearRecorder() override { calls.push_back("clearRecorder"); }
    void showRecorderWindow() override { calls.push_back("recorderWindow"); }
    int countBitmapUnderlays() override { return underlays; }
    void deleteBitmapUnderlays() override {
        calls.push_back("deleteUnderlays");
        underlays = 0;
    }
    bool drawingEmpty() override { return emptyDrawing; }
    bool runPreprocUpdate() override {
        calls.push_back("preprocUpdate");
        return updateValid;
    }
    void clearInfoLog() override { calls.push_back("clearInfoLog"); }

    bool called(const std::string& name) const {
        for (const auto& c : calls)
            if (c == name) return true;
        return false;
    }
};

}  // namespace nodra::testing
