#include "shell/BatchJob.h"

#include <QSettings>
#include <QString>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "bitmap/PictureWithoutEditor.h"
#include "core/FileLock.h"
#include "core/Format.h"
#include "core/OpenFile.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunClock.h"
#include "core/RunLimits.h"
#include "core/StepTable.h"
#include "core/TextFile.h"
#include "input/DatFile.h"
#include "input/OptionRules.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "results/AutoMesh.h"
#include "results/BoundaryFlows.h"
#include "results/Recorder.h"
#include "shell/AutoMeshRun.h"
#include "shell/CalcDriver.h"
#include "shell/FileCommands.h"
#include "shell/Folders.h"
#include "shell/ProgramSettings.h"
#include "shell/RecentFiles.h"
#include "shell/TemperatureField.h"
#include "shell/ZipBackup.h"

namespace fs = std::filesystem;

namespace nodra {

namespace {

std::string TrimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Seconds left-aligned in ten characters, as the batch window lists stop times.
std::string StopTimeText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%-10.10g", seconds);
    return std::string(text) + " <=> " + SecToTimeStr(seconds);
}

bool RegularFileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A name from the command line: an absolute one as it stands, a relative one in `folder`.
std::string Resolve(const std::string& name, const std::string& folder) {
    fs::path p(name);
    if (p.is_relative()) p = fs::path(folder) / p;
    return p.lexically_normal().string();
}

// The file that `path` names would be one of `protectedPath`: the same file, or a name for
// it (links, "..", a symlinked folder).
bool SameFile(const std::string& path, const std::string& protectedPath) {
    std::error_code ec;
    if (fs::equivalent(path, protectedPath, ec) && !ec) return true;
    ec.clear();
    const fs::path a = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(protectedPath, ec);
    return !ec && a == b;
}

// `path` names `file`, or the same name in another letter case in the same folder: the program
// finds its own files in any letter case, so a file written under such a name would be taken
// for the one it names.
bool SameFileAnyCase(const std::string& path, const std::string& file) {
    if (SameFile(path, file)) return true;
    std::error_code ec, ec2;
    const fs::path a = fs::absolute(path, ec), b = fs::absolute(file, ec2);
    if (ec || ec2 || UpperCase(a.filename().string()) != UpperCase(b.filename().string())) return false;
    const fs::path folderA = fs::weakly_canonical(a.parent_path(), ec);
    const fs::path folderB = fs::weakly_canonical(b.parent_path(), ec2);
    return !ec && !ec2 && folderA == folderB;
}

// The file of the job that a "y" field would overwrite: the data or pause file, or the log
// (found in any letter case, as FlushBatchLog finds it). Empty when there is none.
std::string FileOfTheJobAt(const BatchSettings& s, const std::string& path) {
    if (SameFile(path, s.dataPath)) return UpperCase(s.name);
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(path).parent_path(), ec);
    std::error_code ec2;
    const fs::path logFolder = fs::weakly_canonical(s.dataFolder, ec2);
    if (!ec && !ec2 && folder == logFolder && UpperCase(fs::path(path).filename().string()) == UpperCase(kBatchLogFile))
        return kBatchLogFile;
    if (SameFile(path, FindFileNoCase(s.dataFolder, kBatchLogFile))) return kBatchLogFile;
    return {};
}

// The pre-processor drawing beside the job's data file: its name with ".QDP", as the folder spells it.
std::string DrawingBeside(const BatchSettings& s) {
    return FindFileNoCase(s.dataFolder,
                          fs::path(UpperCase(fs::path(s.name).filename().string())).replace_extension(".QDP").string());
}

// The file the data file made part of the job that a "y" field at `path` would replace: the
// drawing beside the data file, a step file, the material files (the one the data file names,
// the one the material list was read from, the data folder's default), the picture and every
// other file a backup would pack, the record of "r" and the start field of "x". Empty when
// there is none. Names are those the reader took them by, so the comparison is made on the
// files themselves, and in any letter case.
std::string FileReadByTheJobAt(const Problem& P, const BatchSettings& s, const std::string& path,
                               const std::string& recPath) {
    const std::string folder = s.dataFolder;
    const auto named = [](const std::string& name) { return !name.empty() && UpperCase(name) != "NONE"; };
    const auto within = [](const std::string& dir, const std::string& name) {
        const fs::path p(name);
        return p.is_absolute() || dir.empty() ? name : (fs::path(dir) / p).string();
    };
    std::vector<std::string> files;
    files.push_back(DrawingBeside(s));
    if (named(P.QdpFileName)) files.push_back(FindFileNoCase(folder, P.QdpFileName));
    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        const std::string& step = P.TimeFuncs[static_cast<std::size_t>(k)].stepfile;
        if (named(step)) files.push_back(within(folder, step));
    }
    if (named(P.MtlFileName)) {
        files.push_back(within(TheFolders().DataDir, P.MtlFileName));
        files.push_back(within(folder, P.MtlFileName));
    }
    // The material list the drawing takes its materials from, and the data folder's default
    // material file that a drawing job reads at its start (a data file may name none).
    files.push_back(TheMaterials().ReadFrom);
    files.push_back(FindFileNoCase(TheFolders().DataDir, TheMaterials().DefaultMtlName));
    if (named(P.PicFileName)) files.push_back(within(folder, P.PicFileName));
    for (const std::string& f : BackupFiles(P, TheFolders().DataDir)) files.push_back(f);
    if (!recPath.empty()) files.push_back(recPath);
    // The start field too: overwritten, the job could not be made again.
    if (!s.tijInPath.empty()) files.push_back(s.tijInPath);
    for (const std::string& f : files)
        if (!f.empty() && SameFileAnyCase(path, f)) return fs::path(f).filename().string();
    return {};
}

// A reason as the middle of a sentence: without its full stop.
std::string WithoutFullStop(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// Why a run that did not start could not: a step file that a function in use needs and
// that cannot be read (": the step file NAME of function n cannot be read: why"), steps that
// are not valid (": the steps of function n are not valid: NAME, line L: reason"), or nothing.
std::string MissingStepFile(Problem& P, const BatchSettings& s) {
    for (int n = 1; n <= kNumTimeFuncs; ++n) {
        const TimeFuncRec& f = P.TimeFuncs[static_cast<std::size_t>(n)];
        if (!f.used || (f.kind != 2 && f.kind != 3)) continue;
        if (!f.stepfile.empty()) {
            const fs::path name(f.stepfile);
            const std::string path = name.is_absolute() ? f.stepfile : (fs::path(s.dataFolder) / name).string();
            const StepTable& table = P.StepTables[static_cast<std::size_t>(n)];
            if (table.lines.empty()) {
                // What the reader found (a pipe, a file too large, a line too long), or what is
                // there now. A file that was read and is empty is left to the validation below,
                // which says that no step was given.
                const std::string why = !table.unread.empty() ? table.unread : NotARegularFile(path);
                if (!why.empty())
                    return ": the step file " + f.stepfile + " of function " + std::to_string(n) +
                           " cannot be read: " + WithoutFullStop(why);
            }
        }
        if (!ValidateSteps(P, n))
            return ": the steps of function " + std::to_string(n) + " are not valid: " + StepTableFault(P, n);
    }
    return {};
}

// The host of the program while a job runs: everything goes on to it, and what the job
// reports is kept, so that a job that fails can say why where a person looks, not only in
// its log.
class JobHost final : public Host {
public:
    explicit JobHost(Host& inner) : inner_(inner) {}
    void info(const std::string& text) override { inner_.info(text); }
    void warning(const std::string& text) override { inner_.warning(text); }
    Answer ask(const std::string& text, Buttons buttons, Answer defaultAnswer) override {
        return inner_.ask(text, buttons, defaultAnswer);
    }
    void log(const std::string& line) override {
        lastLog_ = line;
        inner_.log(line);
    }
    void showLog() override { inner_.showLog(); }
    void message(const std::string& line) override { inner_.message(line); }
    void status(const std::string& text) override { inner_.status(text); }
    void batchNotice(const std::string& line) override {
        lastLog_.clear();
        inner_.batchNotice(line);
    }
    void batchLog(const std::string& line) override {
        // A message reported in batch mode goes to the info log and then, as it stands, to
        // the batch log (ReportMessage); the log's other lines are the job's account.
        if (!lastLog_.empty() && line == lastLog_) {
            reported.push_back(line);
            reasons.push_back(line);
        }
        lastLog_.clear();
        inner_.batchLog(line);
    }
    void pumpEvents() override { inner_.pumpEvents(); }
    double monotonicSeconds() override { return inner_.monotonicSeconds(); }
    std::string timeText() override { return inner_.timeText(); }
    std::string dateText() override { return inner_.dateText(); }
    void beep() override { inner_.beep(); }

    std::vector<std::string> reported;  // the messages reported
    std::vector<std::string> reasons;   // those and the job's failure lines, in order

private:
    Host& inner_;
    std::string lastLog_;
};

// The job now running (one at a time: the program has one problem).
JobHost* runningJob = nullptr;

// "Cancel batch job" answered Yes while the run went on: the program is in interactive use
// from then on, so the run ends as any run the person started would, and nothing of it is
// the job's failure. The log tells why it has no end of the job.
void JobCancelled() { host().batchLog("    Batch job cancelled during the run: NODRA stays open."); }

// A failure of a job: in the log for the record, and on standard error for whoever started
// it, as a script sees nothing else (and the log itself may be what failed).
void JobFailure(const std::string& line) {
    host().batchLog("    " + line);
    StandardErrorLine(line);
    if (runningJob) runningJob->reasons.push_back(line);
}

// Saves the job's record. Jobs started together may record into the same file: each, in its
// turn, adds what it recorded since `mark` at the end of the file as it is then, so no job's
// rows are lost, and none is read back: the file can grow as long as the disk allows. The
// recorder holds the file afterwards only when it had read all of it (`loaded`) and nothing
// came in between; otherwise it no longer names the file, so that a save from its window
// cannot put its text over rows it never held.
bool SaveRecordInTurn(Recorder& rec, const std::string& path, std::size_t mark, const std::string& nameLine,
                      const std::optional<RecordFileMark>& loaded, double waitSeconds, std::string& error) {
    FileLock turn(path);
    if (!turn.acquire(waitSeconds, error)) return false;
    // A job before that ended while adding its rows left part of them at the end: they go
    // before this job's rows follow, so the file holds whole runs only.
    RecordFileRepair repair;
    if (!RepairRecordFile(turn, path, repair, error)) return false;
    if (!repair.said.empty()) host().batchLog("    " + repair.said);
    const std::span<const std::string> lines(rec.lines());
    const auto block = lines.subspan(std::min(mark, lines.size()));
    RecordFileMark found;
    if (!AppendToRecordFile(path, block, nameLine, found, error, &turn)) return false;
    rec.RecFileName = loaded && *loaded == found ? path : std::string();
    // The text is now the file's, rows of this job and all: a later save of the window sees
    // only what comes after them as a change.
    rec.readMark = rec.RecFileName.empty() ? RecordFileMark{} : MarkOfRecordFile(path);
    rec.modified = false;
    return true;
}

// Writes the batch-log lines of a run's end through the solve window's indentation.
void FlushStringsToBatLog(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) host().batchLog("     " + line);
}

// The boundary flows of the finished run go to the log, unless "noshowflows" was given; the
// recorder takes its rows at the refreshes. Without windows, the run window's progress goes
// to `progress` now and then: a long run would otherwise say nothing until it ends.
class BatchFlowsObserver : public RunObserver {
public:
    BatchFlowsObserver(bool show, Recorder& recorder, std::function<void(const std::string&)> progress)
        : show_(show), recorder_(recorder), progress_(std::move(progress)) {}
    void refresh(Problem& P, const SolveDisplay& display) override {
        RecorderRefresh(recorder_, P, display);
        if (!progress_) return;
        const double now = host().monotonicSeconds();
        if (display.runStart) {
            meter_.start(now);
            return;
        }
        const std::string line = meter_.refresh(display, P.TransientRun, P.RunStopFlag, now);
        if (!line.empty()) progress_(line);
    }
    void batchFlows(Problem& P) override {
        if (show_) FlushStringsToBatLog(BatchFlowLines(P));
    }

private:
    bool show_;
    Recorder& recorder_;
    std::function<void(const std::string&)> progress_;
    BatchProgress meter_;
};

// The driver's windows when there are none: the loop runs here with the flows observer.
class HeadlessFrontEnd : public DriverFrontEnd {
public:
    explicit HeadlessFrontEnd(RunObserver& observer) : observer_(observer) {}
    RunEnd runSolveWindow(Problem& P, RunClock& clock) override {
        RunController run(P, &observer_);
        run.start();
        while (run.pass(clock)) {
        }
        run.finish();
        return run.end();
    }

private:
    RunObserver& observer_;
};

// The automatic mesh of "aut" and "l2d" in place of the one steady run: each level is a
// steady run of the driver. False when the job ends here; `result` then says how.
bool RunAutoMeshJob(Problem& P, const BatchSettings& s, CalculationDriver& driver, BatchJobResult& result) {
    AutoMesh& am = TheAutoMesh();
    const bool empty = am.hooks.drawingEmpty ? am.hooks.drawingEmpty() : TheDrawing().drawing.empty();
    if (empty) {
        // Nothing to refine: the job would otherwise end at once and pass for solved. A
        // drawing that is there but was not taken is a broken file, not a missing one.
        const std::string drawing = DrawingBeside(s);
        std::error_code ec;
        if (!drawing.empty() && fs::exists(drawing, ec) && !RegularFileExists(drawing)) {
            // A folder or a pipe by the drawing's name: the job names what it found there.
            JobFailure("Batch job not started: the automatic mesh (" + std::string(s.BatchL2D ? "l2d" : "aut") +
                       ") needs the pre-processor drawing " + fs::path(drawing).filename().string() +
                       ", which cannot be read: " + NotARegularFile(drawing));
            result.status = kBatchFailed;
            return false;
        }
        if (RegularFileExists(drawing) && UpperCase(P.QdpFileName) == "NONE") {
            JobFailure("Batch job not started: the automatic mesh (" + std::string(s.BatchL2D ? "l2d" : "aut") +
                       ") needs the pre-processor drawing " + fs::path(drawing).filename().string() +
                       ", which cannot be read.");
            result.status = kBatchFailed;
            return false;
        }
        JobFailure("Batch job not started: the automatic mesh (" + std::string(s.BatchL2D ? "l2d" : "aut") +
                   ") needs a pre-processor drawing, and " + UpperCase(fs::path(s.name).filename().string()) + " has none.");
        result.status = kBatchRefused;
        return false;
    }
    // The program's hooks (windows) come back whatever ends the job.
    struct Restore {
        AutoMesh& am;
        AutoMesh::Hooks hooks;
        bool l2d;
        Problem& problem;
        ~Restore() {
            am.hooks = hooks;
            am.setProblem(problem);
            am.BatchAutoMesh = false;
            am.CalculateL2D = l2d;
        }
    } restore{am, am.hooks, am.CalculateL2D, am.problem()};
    am.setProblem(P);
    am.hooks.activeChanged = [&driver, previous = restore.hooks.activeChanged](bool on) {
        driver.CENActive = on;
        if (previous) previous(on);
    };
    am.hooks.solve = [&driver] { return RunAutoMeshLevel(driver); };
    am.hooks.batchFlowLines = [&P] { return BatchFlowLines(P); };
    am.BatchAutoMesh = true;
    if (s.BatchL2D) am.CalculateL2D = true;
    am.CENStartCells = 0;  // a job starts from the start mesh
    if (am.hooks.showWindow) am.hooks.showWindow();
    const std::size_t before = am.lines.size();
    const bool done = am.AnalyzeBtnClick();
    result.end = driver.LastRunEnd;
    if (done) return true;
    if (!P.BatchMode) {
        // Cancelled meanwhile: the person took the refinement over, and how it ended is theirs.
        JobCancelled();
        result.status = kBatchOk;
        return false;
    }

    // What the refinement wrote goes to the log, then why the job failed.
    std::string why;
    for (std::size_t k = before; k < am.lines.size(); ++k) {
        host().batchLog("     " + am.lines[k]);
        if (!Trim(am.lines[k]).empty()) why = Trim(am.lines[k]);
    }
    JobFailure("Batch job failed: the automatic mesh did not finish" + (why.empty() ? std::string(".") : ": " + why));
    if (!s.tijOutPath.empty()) host().batchLog("    The temperature field was not written to " + s.BatchTijOutFile + ".");
    result.status = kBatchFailed;
    if (result.end == RunEnd::Finished) result.end = RunEnd::Stopped;
    return false;
}

// A job without windows reads the drawing, the material file and the picture named by its
// data file as the pre-processor and the bitmap editor do; the program's windows set these
// hooks themselves.
void InstallDrawingHooks(Problem& P) {
    DatFileHooks& h = datFileHooks();
    if (h.openDrawing) return;
    const auto dataDir = [] { return TheFolders().DataDir; };
    LoadStartMaterials(P, TheMaterials(), dataDir(), TheFolders().DefaultSavePath, TheFolders().ProgramDirs);
    h.loadMaterialFile = [dataDir](Problem& problem, const std::string& path) {
        return ReadMaterialFile(problem, TheMaterials(), path, false, dataDir());
    };
    h.openDrawing = [dataDir](Problem& problem, const std::string& path) {
        return OpenThis(problem, TheDrawing(), TheMaterials(), path, dataDir());
    };
    h.newDrawing = [](Problem&) { Mynew(TheDrawing()); };
    // The picture a BITMAP rectangle maps, with its material list, as the bitmap editor would.
    InstallPictureHooksWithoutEditor(P);
}

}  // namespace

bool IsBatchCommandLine(const std::vector<std::string>& args) { return args.size() >= 2; }

BatchSettings ParseBatchArguments(const std::vector<std::string>& args, const BatchParseContext& context) {
    BatchSettings s;
    const auto exists = [&](const std::string& path) {
        return context.fileExists ? context.fileExists(path) : RegularFileExists(path);
    };

    const size_t n = std::min(args.size(), static_cast<size_t>(kMaxBatchArguments));
    s.arguments.assign(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(n));
    // Option words are matched in any letter case; file names keep the case they were
    // typed in, because the file system may tell the cases apart.
    std::vector<std::string> words(n);
    for (size_t k = 0; k < n; ++k) {
        words[k] = LowerCase(s.arguments[k]);
        if (!words[k].empty()) s.commandLine += " " + words[k];
    }
    s.commandLine = TrimEnd(s.commandLine);
    if (n == 0) return s;

    s.name = s.arguments[0];
    if (fs::path(s.name).filename().string().find('.') == std::string::npos) s.name += ".DAT";
    const std::string ext = UpperExtension(s.name);
    if (ext != ".DAT" && ext != ".PSE") {
        s.start = BatchStart::WrongExtension;
        s.error = "Wrong parameters for batch simulation. File extension should be .DAT or .PSE for " + s.name;
        return s;
    }
    s.dataPath = Resolve(s.name, context.startFolder.empty() ? CurrentFolder() : context.startFolder);
    if (!exists(s.dataPath)) {
        s.start = BatchStart::FileNotFound;
        // A folder, a pipe or a device under the name is said as what it is.
        const std::string why = NotARegularFileThere(s.dataPath);
        s.error = why.empty() ? "Could not find " + s.name : why;
        return s;
    }
    s.pause = ext == ".PSE";
    s.dataFolder = WithSlash(fs::path(s.dataPath).parent_path().string());
    if (n == 1) {
        s.start = BatchStart::OpenFile;
        return s;
    }

    s.BatchMode = true;
    s.list.push_back("Input file: " + UpperCase(s.name));
    s.kind = BatchJobKind::SteadyState;

    // The first argument is the file name, never an option. Every later argument that is a
    // keyword takes the argument after it as its value, even when that is a keyword too.
    const auto value = [&](size_t k) { return k + 1 < n ? s.arguments[k + 1] : std::string(); };

    // First pass: what decides the job before the file is read.
    std::string unreachableStop;
    for (size_t k = 1; k < n; ++k) {
        const std::string& option = words[k];
        const std::string v = value(k);
        if (option == "t") {
            // A time is no file name: its unit letters are read in any case.
            const std::string time = k + 1 < n ? words[k + 1] : std::string();
            const double seconds = TimeStrToSec(time);
            // Zero, a negative or an unreadable time would leave the file's stop time in
            // force, so it is said here rather than shown as a stop time.
            const bool good = ValidTimeStr(time) && std::isfinite(seconds) && seconds > 0;
            s.BatchStopTime = good ? seconds : 0;
            if (good && !ValidCurrentTime(seconds)) {
                // No run reaches it: the steps stop moving the time long before.
                unreachableStop = option + " Wrong parameter: stop time " + ValueText(seconds) + " s " +
                                  kStopTimeRange + ".";
                s.BatchStopTime = 0;
            } else if (good && seconds < kMinSimTime) {
                // Below what the transient options window and the data file take: the problem
                // would keep a stop time that its own file could not be read back with.
                unreachableStop = option + " Wrong parameter: stop time " + ValueText(seconds) +
                                  " s must be at least " + BoundText(kMinSimTime) + " s.";
                s.BatchStopTime = 0;
            }
            if (good)
                s.list.push_back(option + " - Transient analysis. Stop time=" + StopTimeText(seconds));
            else
                s.list.push_back(option + " - Transient analysis. Stop time not good!!! Using input data..." +
                                 StopTimeText(context.currentSimTime));
            s.kind = BatchJobKind::Transient;
        } else if (option == "s") {
            s.list.push_back(option + " - Steady state analysis.");
            s.kind = BatchJobKind::SteadyState;
        } else if (option == "x") {
            s.BatchTijInFile = v;
            // Checked where it is read: a relative name is taken in the data file's folder.
            const std::string path = v.empty() ? std::string() : Resolve(v, s.dataFolder);
            if (!path.empty() && exists(path)) {
                s.tijInPath = path;
                s.tijInMissing.clear();
                s.list.push_back(option + " - Input temperature field file: " + v);
            } else {
                s.list.push_back(option + " - BAD! Input temperature field file not found: " + v);
                s.BatchTijInFile.clear();
                s.tijInPath.clear();
                // The job asked for a start field it cannot have: it fails rather than answer
                // another question from the default start field.
                s.tijInMissing = v.empty() ? std::string("(no name)") : v;
                s.tijInRefusal = path.empty() ? std::string() : NotARegularFileThere(path);
            }
        } else if (option == "y") {
            s.BatchTijOutFile = v;
            s.tijOutPath = v.empty() ? std::string() : Resolve(v, s.dataFolder);
            s.list.push_back(option + " - Output temperature field will be written to file: " + v);
        }
    }

    // Second pass: settings that must win over those of the data file (applied after it
    // was read). A refused option ends the pass, and the job does not start.
    const auto refuse = [&](const std::string& line) {
        s.list.push_back(line);
        s.error = line;
        s.start = BatchStart::Refused;
    };
    if (!unreachableStop.empty()) {
        refuse(unreachableStop);
        return s;
    }
    // The field written at the end must not take the place of the job's own files.
    if (!s.tijOutPath.empty()) {
        const std::string clash = FileOfTheJobAt(s, s.tijOutPath);
        if (!clash.empty()) {
            refuse("y - Refused: the output temperature field " + s.BatchTijOutFile + " would overwrite " + clash + ".");
            return s;
        }
        // Said before the run rather than after it: a save never replaces a pipe or a device.
        if (const std::string why = NotAFileToReplace(s.tijOutPath); !why.empty()) {
            refuse("y - Refused: " + why);
            return s;
        }
    }
    for (size_t k = 1; k < n; ++k) {
        const std::string& option = words[k];
        const std::string v = value(k);
        double number = 0;
        if (option == "aut") {
            s.BatchAutoMesh = true;
            s.list.push_back(option + " - automatic mesh");
        } else if (option == "l2d") {
            s.BatchAutoMesh = true;
            s.BatchL2D = true;
            s.list.push_back(option + " - automatic mesh with L2D");
        } else if (option == "r") {
            const std::string named = v.empty() ? fs::path(s.name).filename().string() : v;
            s.BatchRecFile = UpperCase(fs::path(named).filename().replace_extension(".REC").string());
            s.list.push_back(option + " - Record output file: " + s.BatchRecFile);
        } else if (option == "cen") {
            s.ShowThermalBridges = true;
            s.list.push_back(option + " - Show thermal bridges");
        } else if (option == "min") {
            s.BatchMinimize = true;
            s.list.push_back(option + " - minimize application");
        } else if (option == "nowait") {
            s.BatchNoWait = true;
            s.list.push_back(option + " - do not wait 10 seconds");
        } else if (option == "noshowflows") {
            s.BatchShowFlows = false;
            s.list.push_back(option + " - flows will not be written to logfile");
        } else if (option == "noopt") {
            s.NoOptimize = true;
            s.list.push_back(option + " - no optimization of relaxation coeff");
        } else if (option == "optstep") {
            // The loop adjusts the relaxation factor every OptStep iterations: a step below
            // one would never come round (and divide by zero).
            if (!ParseDouble(v, number) || number < 1 || number > static_cast<double>(INT32_MAX)) {
                refuse(option + " Wrong parameter: optstep.");
                return s;
            }
            s.OptStepGiven = true;
            s.OptStep = static_cast<int32_t>(RoundEven(number));
            s.list.push_back(option + " - opt step: " + std::to_string(s.OptStep));
        } else if (option == "optdelta") {
            if (!ParseDouble(v, number) || std::fabs(number) > FLT_MAX) {
                refuse(option + " Wrong parameter: optdelta.");
                return s;
            }
            s.OptDeltaGiven = true;
            s.OptDelta = static_cast<float>(number);
            s.list.push_back(option + " - opt delta: " + FormatReal(5, true, s.OptDelta));
        } else if (option == "w") {
            s.BatchMode = true;
            if (!ParseDouble(v, number) || std::fabs(number) > FLT_MAX) {
                refuse(option + " Wrong parameter: relaxation coeff.");
                return s;
            }
            if (!ValidOmega(number)) {
                refuse(option + " Wrong parameter: relaxation coeff. " + v + " " + kOmegaRange + ".");
                return s;
            }
            s.OmegaGiven = true;
            s.Omega = static_cast<float>(number);
            s.list.push_back(option + " - Relaxation coeff:" + FormatReal(5, true, s.Omega));
            s.kind = BatchJobKind::SteadyState;
        }
    }

    s.list.push_back(std::string("Log file: ") + kBatchLogFile);
    s.start = BatchStart::Job;
    return s;
}

bool BatchCountsDown(const BatchSettings& s, const BatchJobResult& result, bool nowaitDefault) {
    return s.start == BatchStart::Job && result.status == kBatchOk && !s.BatchNoWait && !nowaitDefault;
}

std::string BatchCountdownText(int seconds) {
    return "Simulation finished. " + std::to_string(seconds) + " seconds to shutdown - cancel batch job to interrupt!";
}

std::string BatchProgressLine(const SolveDisplay& d, bool transient) {
    std::string line = d.caption + ": " + Trim(d.iterCaption) + " " + d.L_iter;
    if (transient)
        line += ", " + d.L_stopcrit + d.LabelPercent;
    else
        line += ", " + d.L_strstopcrit + (d.L_stopcrit.empty() ? std::string() : " " + d.L_stopcrit);
    line += "; " + Trim(d.errorsCaption) + " " + d.L_Crit;
    if (d.meter2Visible) line += ", T: " + d.L_RelDiff;
    return line;
}

void BatchProgress::start(double now) {
    lastShown_ = now;
    shown_ = false;
}

std::string BatchProgress::refresh(const SolveDisplay& d, bool transient, bool last, double now) {
    if (!(now - lastShown_ >= interval_) && !(last && shown_)) return {};
    lastShown_ = now;
    shown_ = true;
    return BatchProgressLine(d, transient);
}

std::vector<std::string> BatchLogHeader(const BatchSettings& s) {
    return {"", std::string(68, '-'), UpperCase(s.commandLine)};
}

namespace {

// Appends `lines` to the log of `folder` as one block. An existing log is appended to whatever
// the letter case of its name. Outside text in the lines (a file's content, a name) is written
// without its control characters: whoever reads the log with cat or tail gets no escape
// sequences from it.
bool AppendToBatchLog(const std::string& folder, const std::vector<std::string>& lines, std::string* error) {
    std::vector<std::string> shown;
    shown.reserve(lines.size());
    for (const std::string& line : lines) shown.push_back(ShownText(line));
    return AppendTextLines(FindFileNoCase(folder.empty() ? CurrentFolder() : folder, kBatchLogFile), shown, error,
                           NameOrigin::Own);
}

// The lines of the job now running, kept until it ends and then added to the log as one
// block: jobs started together in one folder would otherwise put their lines between each
// other's, and a reader would take one job's figures for another's. A job killed before its
// end adds nothing.
struct HeldBatchLog {
    bool holding = false;
    std::string folder;
    std::vector<std::string> lines;
};
HeldBatchLog& heldBatchLog() {
    static HeldBatchLog held;
    return held;
}

// Said once per folder; the lines that were meant for the log follow on standard error.
void LogLinesToStandardError(const std::string& folder, const std::string& why, const std::vector<std::string>& lines) {
    static std::string warnedFolder;
    const std::string where = folder.empty() ? CurrentFolder() : folder;
    if (warnedFolder != where) {
        warnedFolder = where;
        StandardErrorLine(why + " The lines of the batch log follow here.");
    }
    for (const std::string& line : lines) StandardErrorLine(line);
}

void HoldBatchLog() {
    HeldBatchLog& held = heldBatchLog();
    held.holding = true;
    held.lines.clear();
}

void WriteHeldBatchLog() {
    HeldBatchLog& held = heldBatchLog();
    held.holding = false;
    if (held.lines.empty()) return;
    std::string why;
    if (!AppendToBatchLog(held.folder, held.lines, &why)) LogLinesToStandardError(held.folder, why, held.lines);
    held.lines.clear();
}

}  // namespace

bool FlushBatchLog(const std::string& folder, const std::string& line, std::string* error) {
    return AppendToBatchLog(folder, {line}, error);
}

bool FlushBatchLogOrStandardError(const std::string& folder, const std::string& line) {
    if (HeldBatchLog& held = heldBatchLog(); held.holding) {
        held.folder = folder;
        held.lines.push_back(line);
        return true;
    }
    std::string why;
    if (FlushBatchLog(folder, line, &why)) return true;
    LogLinesToStandardError(folder, why, {line});
    return false;
}

void BatchHost::info(const std::string& text) {
    ScriptedHost::info(text);
    if (echo_) StandardErrorLine(text);
}

void BatchHost::warning(const std::string& text) {
    ScriptedHost::warning(text);
    if (echo_) StandardErrorLine(text);
}

void BatchHost::batchLog(const std::string& line) {
    ScriptedHost::batchLog(line);
    FlushBatchLogOrStandardError(folder_, line);
}

void BatchHost::batchNotice(const std::string& line) {
    ScriptedHost::batchLog(line);
    // On standard error as the box it stands for; once only when the log is there already.
    if (FlushBatchLogOrStandardError(folder_, line) && echo_) StandardErrorLine(line);
}

namespace {

BatchJobResult RunBatchJobAs(JobHost& job, Problem& P, RunClock& clock, const BatchSettings& s,
                             const BatchJobHooks& hooks);

}  // namespace

BatchJobResult RunBatchJob(Problem& P, RunClock& clock, const BatchSettings& s, const BatchJobHooks& hooks) {
    if (s.start != BatchStart::Job && s.start != BatchStart::Refused) return {};
    Host& programHost = host();
    JobHost job(programHost);
    setHost(&job);
    runningJob = &job;
    HoldBatchLog();
    struct Restore {
        Host& programHost;
        ~Restore() {
            WriteHeldBatchLog();
            runningJob = nullptr;
            setHost(&programHost);
        }
    } restore{programHost};
    BatchJobResult result = RunBatchJobAs(job, P, clock, s, hooks);
    if (result.status != kBatchOk) result.reasons = job.reasons;
    return result;
}

namespace {

BatchJobResult RunBatchJobAs(JobHost& job, Problem& P, RunClock& clock, const BatchSettings& s,
                             const BatchJobHooks& hooks) {
    BatchJobResult result;

    P.BatchMode = true;
    // The log lies in the data file's folder, which also becomes the current folder when
    // the file is opened.
    EnterFolder(s.dataFolder);
    // The header comes first: what the reader and the "x" field have to say belongs to this job.
    for (const std::string& line : BatchLogHeader(s)) host().batchLog(line);
    if (s.BatchAutoMesh && s.start == BatchStart::Job) InstallDrawingHooks(P);

    // The file is opened between the two passes over the options: the field of "x" is read
    // with it, and the settings of the second pass override the file's own, also those given
    // before an option that refuses the job. A refused job so leaves its file open.
    FileFrontEnd noWindows;
    FileCommands files(P, noWindows);
    std::string unreadable;  // the reader says why itself
    const bool readable = CanReadFile(s.dataPath, unreadable);
    P.DatReadError = false;
    const std::size_t reportedBeforeOpen = job.reported.size();
    files.OpenInputFile(s.dataPath, s.pause);
    if (hooks.addRecentFile) hooks.addRecentFile(s.dataPath);
    const bool opened = readable && !P.DatReadError;

    // Why the "x" field was not taken ("" when it was, or none was asked for).
    std::string fieldRefused;
    if (opened) {
        if (!s.tijInPath.empty()) {
            if (!RegularFileExists(s.tijInPath)) {
                fieldRefused = "it cannot be found";
                ReportMessage(P, "Could not find " + s.tijInPath);
            } else {
                // The reader's own reason (the file's size, what the name is, the line and
                // value refused) goes with the failure, where whoever started the job reads it.
                std::string why;
                switch (ReadTemperatureField(P, s.tijInPath, &why)) {
                case TijRead::Loaded: break;
                case TijRead::CannotOpen: fieldRefused = "it cannot be read"; break;
                case TijRead::BadCounts: fieldRefused = "its cell counts are not whole numbers from 1 to 1000"; break;
                case TijRead::ForeignCounts: fieldRefused = "its cell counts are not those of the model"; break;
                case TijRead::BadValues:
                    fieldRefused = "a value is not a finite number, or there are fewer values than cells";
                    break;
                }
                if (!fieldRefused.empty() && !why.empty()) fieldRefused += ": " + WithoutFullStop(why);
            }
        }
        if (s.ShowThermalBridges) P.Opt.CalculatethermalbridgesISO1021111 = true;
        if (s.NoOptimize) P.Opt.Optimizew1 = false;
        if (s.OptStepGiven) P.Opt.OptStep = s.OptStep;
        if (s.OptDeltaGiven) P.Opt.OptDelta = s.OptDelta;
        if (s.OmegaGiven) P.Omega = s.Omega;
    }
    Recorder& recorder = hooks.recorder ? *hooks.recorder : TheRecorder();
    const std::string recPath = s.BatchRecFile.empty() ? std::string() : FindFileNoCase(s.dataFolder, s.BatchRecFile);
    // The lines the record held before this job recorded into it, and the file they are,
    // when the recorder holds all of it.
    std::size_t recMark = 0;
    std::optional<RecordFileMark> recLoaded;
    // A record file that is a pipe, a device, a folder or a link is refused before the run: its
    // rows could never be added to it (they never go through a link into another file). So is
    // one whose lock file cannot serve (a pipe, a link, a file of two names): the rows are
    // added only in their turn.
    std::string recRefusal = recPath.empty() ? std::string() : NotAFileToReplace(recPath);
    if (recRefusal.empty() && !recPath.empty()) recRefusal = RowsRefusedAt(recPath);
    if (recRefusal.empty() && !recPath.empty()) recRefusal = FileLock::Refusal(recPath);
    if (opened && !recPath.empty() && recRefusal.empty()) {
        // A job asked for a record records, whatever the data file's "Record enabled" says.
        P.Opt.RecordEnabled = true;
        std::string error;
        const RecordFileMark before = MarkOfRecordFile(recPath);
        if (!RegularFileExists(recPath)) {
            if (!before.exists) recLoaded = before;
        } else if (!Recorder::FitsEditor(recPath, error)) {
            // Not a failure: the job's rows still go to the end of the file.
            host().batchLog("    The record file " + s.BatchRecFile +
                            " is larger than the recorder's editor holds; this job adds its rows to it without "
                            "showing the earlier ones.");
        } else if (!recorder.LoadFromFile(recPath, error)) {
            ReportMessage(P, error);
        } else if (MarkOfRecordFile(recPath) == before) {
            // Without the rows a job left when it ended while adding them: this job cuts them off.
            recLoaded = before;
            recLoaded->size = recorder.loadedBytes;
        }
        recMark = recorder.lines().size();
    }

    if (s.start == BatchStart::Refused) {
        // Logged only: whoever started the job reads it as the last line of the batch window's
        // list (on standard error without windows), and a display shows it in its box.
        host().batchLog(s.error);
        job.reasons.push_back(s.error);
        result.status = kBatchRefused;
        return result;
    }

    if (!opened) {
        // Whatever problem the reader left behind is not the one asked for, so nothing is
        // solved and no flows are logged. What the reader reported on the way (a material
        // that cannot be used) is why; whoever started the job reads it here.
        for (std::size_t k = reportedBeforeOpen; k < job.reported.size(); ++k) StandardErrorLine(job.reported[k]);
        if (!P.DatReadReason.empty()) JobFailure(P.DatReadReason);
        JobFailure("Batch job not started: the file " + UpperCase(s.name) + " could not be read.");
        result.status = kBatchFailed;
        return result;
    }

    if (!recRefusal.empty()) {
        JobFailure("r - Refused: " + recRefusal);
        result.status = kBatchRefused;
        return result;
    }

    if (!P.DatOutFault.empty()) {
        // The output file the data file asks for would be missing, though the job ended well.
        JobFailure("Batch job not started: the data file asks for the output file " + P.OutFileName + ", but " +
                   WithoutFullStop(P.DatOutFault) + ".");
        result.status = kBatchFailed;
        return result;
    }

    if (!P.DatSnowFault.empty()) {
        // Run without its snow, the job would answer another question than the file asks.
        JobFailure("Batch job not started: the data file asks for snow, but " + P.DatSnowFault + ".");
        result.status = kBatchFailed;
        return result;
    }

    if (!s.tijInMissing.empty()) {
        // Started from the default field instead, the job would answer another question.
        JobFailure("Batch job not started: the temperature field " + s.tijInMissing + " was refused: " +
                   (s.tijInRefusal.empty() ? std::string("it is not a file that can be found and read.")
                                           : s.tijInRefusal));
        result.status = kBatchFailed;
        return result;
    }

    // Found only now that the data file has named them: the files the job reads and writes.
    if (!s.tijOutPath.empty()) {
        const std::string clash = FileReadByTheJobAt(P, s, s.tijOutPath, recPath);
        if (!clash.empty()) {
            JobFailure("y - Refused: the output temperature field " + s.BatchTijOutFile + " would overwrite " + clash +
                       ", a file of this job.");
            result.status = kBatchRefused;
            return result;
        }
    }

    if (!fieldRefused.empty()) {
        // Started from the default field instead, the job would answer another question.
        JobFailure("Batch job not started: the temperature field " + s.BatchTijInFile + " was refused: " +
                   fieldRefused + ".");
        result.status = kBatchFailed;
        return result;
    }

    // Only a job without windows shows its progress as text; the windows show their own.
    std::function<void(const std::string&)> progress;
    if (!hooks.frontEnd)
        progress = hooks.progress ? hooks.progress : [](const std::string& line) { StandardErrorLine(line); };
    BatchFlowsObserver flows(s.BatchShowFlows, recorder, progress);
    HeadlessFrontEnd headless(flows);
    DriverFrontEnd& frontEnd = hooks.frontEnd ? *hooks.frontEnd : headless;
    CalculationDriver driver(P, frontEnd, clock);
    const std::size_t reportedBeforeRun = job.reported.size();
    driver.BatchStopTime = s.BatchStopTime;
    if (s.kind == BatchJobKind::Transient) {
        driver.StartTransientcalculation1Click();
        result.end = driver.LastRunEnd;
    } else if (s.BatchAutoMesh) {
        if (!RunAutoMeshJob(P, s, driver, result)) return result;
    } else {
        driver.Startsteadystatecalculation1Click();
        result.end = driver.LastRunEnd;
    }

    // The rows of a run that ended early are still what was recorded.
    if (!recPath.empty() && result.end != RunEnd::Running) {
        std::string error;
        result.recordWritten = SaveRecordInTurn(recorder, recPath, recMark, Recorder::FileNameLine(P.CurrentFileName),
                                                recLoaded, hooks.recordWaitSeconds, error);
        if (result.recordWritten)
            host().batchLog("    Record written to " + s.BatchRecFile + ".");
        else
            JobFailure("Batch job failed: the record could not be written to " + s.BatchRecFile + ": " + error);
    }

    if (!P.BatchMode && result.end != RunEnd::Finished) {
        JobCancelled();
        result.status = kBatchOk;
        return result;
    }
    switch (result.end) {
    case RunEnd::Finished:
        break;
    case RunEnd::Running:
        // Why the run refused to start is in the log; whoever started the job reads it here.
        for (std::size_t k = reportedBeforeRun; k < job.reported.size(); ++k) StandardErrorLine(job.reported[k]);
        JobFailure("Batch job failed: the calculation did not start" + MissingStepFile(P, s) + ".");
        break;
    case RunEnd::Stopped:
        JobFailure("Batch job failed: the calculation was stopped before it finished.");
        break;
    case RunEnd::Diverged:
        JobFailure("Batch job failed: the calculation diverged.");
        break;
    case RunEnd::NotConverged:
        JobFailure("Batch job failed: the calculation did not converge after " + std::to_string(clock.RunIterations) +
                   " iterations. Last errors: flow " + FormatReal(6, true, 100.0 * P.QError) + "%, temperature " +
                   FormatReal(6, true, 100.0 * P.MaxTempChange) + "%.");
        break;
    }
    if (result.end != RunEnd::Finished) {
        // A field that is no result must not pass for one in the next job.
        if (!s.tijOutPath.empty())
            host().batchLog("    The temperature field was not written to " + s.BatchTijOutFile + ".");
        result.status = kBatchFailed;
        return result;
    }

    result.status = !recPath.empty() && !result.recordWritten ? kBatchFailed : kBatchOk;
    if (!s.tijOutPath.empty()) {
        // The reason goes with the failure: on standard error a script sees nothing else (a
        // full disk, a file-size limit).
        std::string error;
        result.fieldWritten = WriteTemperatureField(P, s.tijOutPath, error);
        if (!result.fieldWritten) {
            JobFailure("Batch job failed: the temperature field could not be written to " + s.BatchTijOutFile + ". " +
                       error);
            result.status = kBatchFailed;
        }
    }
    return result;
}

}  // namespace

int RunBatchFromCommandLine(const std::vector<std::string>& args, bool nowaitDefault) {
    Problem& P = TheProblem();
    if (!IsBatchCommandLine(args)) {
        StandardErrorLine("A batch job needs a data or pause file followed by options.");
        return kBatchRefused;
    }
    BatchParseContext context;
    context.startFolder = CommandLineFolder();
    context.currentSimTime = P.SimTime;
    const BatchSettings s = ParseBatchArguments(args, context);
    if (s.start != BatchStart::Job && s.start != BatchStart::Refused) {
        StandardErrorLine(s.error);
        return kBatchRefused;
    }

    BatchHost batchHost(s.dataFolder, true);
    ScopedHost scope(batchHost);
    // What the batch window would list goes to standard error, with the progress and the
    // failures, so that standard output stays free for whoever pipes the job.
    for (const std::string& line : s.list) StandardErrorLine(line);

    BatchJobHooks hooks;
    hooks.addRecentFile = [](const std::string& path) {
        const std::unique_ptr<QSettings> settings = OpenProgramSettings();
        RecentFileList recent;
        recent.CreateFileList(*settings);
        recent.AddFile(path, settings.get());
    };
    const BatchJobResult result = RunBatchJob(P, TheRunClock(), s, hooks);
    // The refusal, an information box for whoever started the job, is the last line of the
    // list above; the job itself only logs it.

    // A job that failed or was refused ends at once with its status after its reason: nothing
    // finished, so nothing counts down. A job that ran to its end counts down as the batch
    // window would, without a window to cancel it from.
    if (BatchCountsDown(s, result, nowaitDefault)) {
        for (int left = kBatchCountdownSeconds; left > 0;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            --left;
            StandardErrorLine(BatchCountdownText(left));
        }
    }
    return result.status;
}

void ShowCommandLineRefusal(Problem& P, const std::string& reason) {
    StandardErrorLine(reason);
    InfoBox(P, reason);
}

void ShowToPersonDuringJob(Problem& P, const std::string& text) {
    if (P.BatchMode) {
        host().batchLog(text);
        StandardErrorLine(text);
    }
    host().info(text);
}

}  // namespace nodra
