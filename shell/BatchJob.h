#pragma once
// Command line and batch jobs. A start with one argument opens that data or pause file; a
// start with a file name followed by options runs one calculation unattended: the file is
// opened, the options are applied, a steady-state or transient run is made, every step is
// written to "BatchLog.txt" in the data file's folder, and the field may be written to a
// temperature-field file at the end.
//
// The work is split in two: ParseBatchArguments turns the arguments into BatchSettings
// without touching the problem (it only asks whether files exist), and RunBatchJob opens the
// file and runs the job through the calculation driver. RunBatchFromCommandLine puts both
// together for a start without windows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/FileLock.h"
#include "core/Host.h"
#include "core/RunLoop.h"

namespace nodra {

struct Problem;
struct RunClock;
class DriverFrontEnd;
class Recorder;

// Arguments beyond this count are ignored.
inline constexpr int kMaxBatchArguments = 255;
inline constexpr const char* kBatchLogFile = "BatchLog.txt";
// Seconds between the end of a job and the end of the program, unless "nowait" is given.
inline constexpr int kBatchCountdownSeconds = 10;

enum class BatchJobKind { SteadyState, Transient };

// What the command line asks for.
enum class BatchStart {
    Nothing,         // no arguments
    OpenFile,        // one argument: open the file interactively
    WrongExtension,  // neither ".DAT" nor ".PSE": `error` holds the information text
    FileNotFound,    // `error` holds the information text
    Job,             // a batch job that may start
    Refused,         // a batch job refused by an option: `error` says why, nothing starts
};

struct BatchSettings {
    // The batch settings of the program, as a start resets them.
    bool BatchMode = false;
    bool BatchMinimize = false;   // "min"
    bool BatchNoWait = false;     // "nowait"
    bool BatchAutoMesh = false;   // "aut", "l2d": the automatic mesh refinement
    bool BatchShowFlows = true;   // cleared by "noshowflows"
    bool BatchL2D = false;        // "l2d": with "Calculate L2D" checked
    double BatchStopTime = 0;     // s, "t"; 0 when not given or not valid
    std::string BatchTijInFile;   // "x" as typed; cleared when the file does not exist
    std::string BatchTijOutFile;  // "y" as typed
    std::string BatchRecFile;     // "r": upper-cased name without folder, extension ".REC"
    int32_t BatchCountdown = 0;   // s left before a finished job ends the program

    // Options applied after the data file was read, so they win over the file's settings.
    bool OptStepGiven = false;
    int32_t OptStep = 5;          // iterations between relaxation-factor adjustments
    bool OptDeltaGiven = false;
    float OptDelta = 0.001f;      // step of the relaxation factor
    bool OmegaGiven = false;
    float Omega = 1.95f;          // "w": the over-relaxation factor
    bool NoOptimize = false;      // "noopt": "Optimize during calculation" off
    bool ShowThermalBridges = false;  // "cen": "Calculate thermal bridges (EN ISO 10211-2)" on

    BatchStart start = BatchStart::Nothing;
    BatchJobKind kind = BatchJobKind::SteadyState;
    std::vector<std::string> arguments;  // as typed, at most kMaxBatchArguments
    // Every non-empty argument, lower-cased, each after one blank: " wall.dat t 1d".
    std::string commandLine;
    std::string name;        // the first argument, ".DAT" appended when its name has no point
    std::string dataPath;    // the data or pause file, absolute
    std::string dataFolder;  // its folder, with "/"
    bool pause = false;      // a pause file (".PSE")
    // The temperature-field files with relative names taken in the data file's folder.
    std::string tijInPath, tijOutPath;
    // The "x" field as typed when it named no file (a missing name, a folder, a device): the
    // job then fails instead of starting from the default field.
    std::string tijInMissing;
    std::string tijInRefusal;  // why the "x" name was refused when it is there: a folder, a pipe, …
    // The lines of the batch window's list, one per recognised option.
    std::vector<std::string> list;
    // The refusal: the information text of WrongExtension and FileNotFound, the list line of
    // a refused option for Refused.
    std::string error;
};

// What the parser needs to know about its surroundings.
struct BatchParseContext {
    std::string startFolder;  // relative data-file names are taken here (with "/")
    double currentSimTime = 0;  // s, shown when "t" has no valid time
    // Whether a file exists; the default asks the file system.
    std::function<bool(const std::string& path)> fileExists;
};

// Parses the command-line arguments (without the program's own name).
BatchSettings ParseBatchArguments(const std::vector<std::string>& args, const BatchParseContext& context);

// True when the arguments ask for a batch job (a file name followed by options) rather than
// for opening one file.
bool IsBatchCommandLine(const std::vector<std::string>& args);

// The three lines that mark the start of a job in the log: an empty line, 68 "-", and the
// upper-cased joined command line.
std::vector<std::string> BatchLogHeader(const BatchSettings& s);

// The batch window's text while a finished job counts down to the end of the program.
std::string BatchCountdownText(int seconds);

// Seconds between two progress lines of a job without windows.
inline constexpr double kBatchProgressSeconds = 5;

// The run window's progress as one line, in the window's own texts: the caption, the
// iteration count, the simulated time with its share of the stop time (transient) or the
// stop criterion (steady), and the errors.
std::string BatchProgressLine(const SolveDisplay& d, bool transient);

// When a job without windows shows the run window's progress: at a display refresh, at most
// once every `interval` seconds, the first a whole interval after the run started; the last
// refresh of a run that showed any progress is shown too, so the line ends at the final state.
class BatchProgress {
public:
    explicit BatchProgress(double interval = kBatchProgressSeconds) : interval_(interval) {}
    // A run starts at `now` (s, monotonic).
    void start(double now);
    // The line for a refresh at `now`, or empty when none is due. `last`: the run stopped.
    std::string refresh(const SolveDisplay& d, bool transient, bool last, double now);

private:
    double interval_;
    double lastShown_ = 0;
    bool shown_ = false;
};

// Appends one line to "BatchLog.txt" in `folder` (created when missing); false when it cannot
// be written. A log that cannot be written must not stop the calculation.
bool FlushBatchLog(const std::string& folder, const std::string& line, std::string* error = nullptr);
// FlushBatchLog for the hosts of batch jobs: when the log cannot be written, standard error
// says so once and gets the line instead, so the job's account is never lost. False then.
bool FlushBatchLogOrStandardError(const std::string& folder, const std::string& line);

// The host of a job without windows: batch-log lines go to "BatchLog.txt" in the data file's
// folder, questions take their default answer, and everything is recorded as by
// ScriptedHost. Information boxes, and what a box would have said in batch mode (a file
// refused, and why), are also written to standard error when `echo` is set.
class BatchHost : public ScriptedHost {
public:
    explicit BatchHost(std::string folder, bool echo = false) : folder_(std::move(folder)), echo_(echo) {}
    void setFolder(const std::string& folder) { folder_ = folder; }
    void info(const std::string& text) override;
    void warning(const std::string& text) override;
    void batchLog(const std::string& line) override;
    void batchNotice(const std::string& line) override;

private:
    std::string folder_;
    bool echo_;
};

// Hooks of a job into parts of the program that are not always there.
struct BatchJobHooks {
    // The recent-files list (the opened file is entered). Default: nothing.
    std::function<void(const std::string& path)> addRecentFile;
    // The windows of the calculation driver. Default: none (the run goes without a window).
    DriverFrontEnd* frontEnd = nullptr;
    // The recorder that "r" loads, records into (without windows) and saves. Default: the
    // program's recorder.
    Recorder* recorder = nullptr;
    // Where a job without windows shows the run window's progress. Default: standard error.
    std::function<void(const std::string& line)> progress;
    // Seconds the job waits for its turn on a record file that other jobs write too.
    double recordWaitSeconds = kFileTurnWaitSeconds;
};

// Exit statuses of a job.
inline constexpr int kBatchOk = 0;
inline constexpr int kBatchFailed = 1;   // the file could not be read, or the run failed
inline constexpr int kBatchRefused = 2;  // the command line was refused; nothing ran

struct BatchJobResult {
    int status = kBatchRefused;
    RunEnd end = RunEnd::Running;  // Running: the run did not start
    bool fieldWritten = false;     // the "y" file was written
    bool recordWritten = false;    // the "r" file was written
    // Why a job that did not end well failed, in the order it was found: the messages the
    // program reported meanwhile (a refused run says why) and the job's own failure lines.
    std::vector<std::string> reasons;
};

// Runs a parsed job: enters the data file's folder, opens the file, reads the "x" field,
// applies the options, writes the log header and starts the run through the calculation
// driver; afterwards writes the "y" field and, with "r", the recorder file beside the data
// file (an existing one the recorder's editor can hold is loaded into it first; the run's
// rows are added at the end of the file, which is not read again: jobs that record into one
// file take turns, each adding its rows to the file as it is then). A refused job opens its
// file and applies the options listed before the refusal, then logs the refusal and runs
// nothing. Settings that do not ask for a job (BatchStart other than Job and Refused) do
// nothing. Sets P.BatchMode.
BatchJobResult RunBatchJob(Problem& P, RunClock& clock, const BatchSettings& settings,
                           const BatchJobHooks& hooks = {});

// Whether a job without windows counts down before the program ends: only a job that ran to
// its end, without "nowait" or `nowaitDefault`. A failed or refused job ends at once.
bool BatchCountsDown(const BatchSettings& s, const BatchJobResult& result, bool nowaitDefault);

// The start of the program with two or more arguments, without any window: parses them
// (relative names from the process's current folder), runs the job on the program's problem
// with a BatchHost, prints the batch window's list to standard output and refusals to
// standard error, counts down after a job that ran to its end (BatchCountsDown), and
// returns the exit status.
int RunBatchFromCommandLine(const std::vector<std::string>& args, bool nowaitDefault);

// A command line refused on a display (a data file that is not there or not ".DAT" or
// ".PSE", a refused option): the reason goes to standard error at once, for the script or
// terminal that started the program, and then into an information box for the person at the
// screen. Standard error does not wait for the box to be closed.
void ShowCommandLineRefusal(Problem& P, const std::string& reason);

// A box for the person who did something at the display, shown also while a batch job runs
// (whose boxes otherwise go to its log only: nobody may be there). In a job the text goes to
// the log and to standard error as well, for whoever started it, before the box waits.
void ShowToPersonDuringJob(Problem& P, const std::string& text);

}  // namespace nodra
