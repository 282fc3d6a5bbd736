#pragma once
// The recorder: up to 25 chosen quantities sampled while a calculation runs, written as rows
// of text (the simulated time or the iteration number, then one value per column). The text
// is what the recorder window's editor holds; the window mirrors it, batch jobs and tests use
// it directly. Tabs are expanded to blanks as they are inserted (stops at columns 1, 9, 17,
// ...), so the values of a row line up under the heading's unit texts.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/RecorderLists.h"
#include "core/TextFile.h"
#include "core/RunLoop.h"

namespace nodra {

class FileLock;
struct Problem;

inline constexpr int kRecTabSize = 8;
// Editors holding this many lines ask before the chart reads them all.
inline constexpr int kRecLongText = 10000;

// The texts of the kind list of the column table (colkind 0..5).
const std::vector<std::string>& RecColumnKindTexts();
// The heading's unit text of a column kind.
std::string RecUnitText(int colkind);

// The flow (W/m) leaving the listed modification areas through their checked sides.
float ModAreaFlowSum(const Problem& P, int column);
// The flow (W/m, positive in +x and +y) through the column's horizontal or vertical mesh
// line; 0 for a slanted line or one outside the mesh.
float LineFlow(const Problem& P, int column);

// One field of a row: a time string ("1h", "2d3h") or a plain number with "." as decimal
// separator. The field is taken off the front of `rest`; false when it is not valid.
bool TakeNumber(std::string& rest, double& value, bool asTime);

struct RecValidation {
    bool ok = false;
    int steps = 0;
    int errorLine = 0;      // 1-based line of the first error, 0 when none
    std::string status;     // the status line text
};

// Which file stands at a path and how long it is. A record file only ever grows at its end,
// so two equal marks taken at different times say that nothing was added to it, and nothing
// put in its place, in between.
struct RecordFileMark {
    bool exists = false;
    std::uintmax_t device = 0, inode = 0, size = 0;
    bool operator==(const RecordFileMark&) const = default;
};
RecordFileMark MarkOfRecordFile(const std::string& path);

class Recorder {
public:
    Recorder();

    // The editor's text, one entry per line; never empty (an empty editor has one line).
    const std::vector<std::string>& lines() const { return lines_; }
    void setText(const std::string& text);
    void setLines(std::vector<std::string> lines);
    std::string text() const;  // lines joined by "\n"
    bool empty() const { return lines_.size() == 1 && lines_[0].empty(); }
    void clear();

    // "&Record with time string": transient times from 1000 s on as time strings.
    bool recordWithTimeString = true;
    // Set by every change of the text; cleared by a save or a load.
    bool modified = false;
    // `TempOkLabel`: empty, or the column whose point had no value.
    std::string TempOkLabel;
    // `RecFileName`: the recorder file in use, empty until one is named.
    std::string RecFileName;
    // The bytes of that file the last load took, and why it left out the rest (the rows of
    // a job that is adding them or ended while adding them); empty when it took all.
    std::uintmax_t loadedBytes = 0;
    std::string loadNote;
    // RecFileName as it stood when the text was read from it or saved to it, its size the
    // bytes the text holds of it; nothing (exists false) when the text came from no file.
    RecordFileMark readMark;
    // The line cursor of the row reader (1-based).
    int RecLineNo = 1;

    // The chart while it is shown: `chartVisible` says whether it is; `MyUpdate` gets the chart
    // column's value with its time (CurTime, or IterCount in a steady run) at every row;
    // `ShowGraphic` reloads it after a heading.
    std::function<bool()> chartVisible;
    std::function<void(float value, double time)> MyUpdate;
    std::function<void()> ShowGraphic;
    // Told whenever the text changed (the window shows the new lines).
    std::function<void()> changed;

    // The heading of a run (only while "Record enabled" is checked).
    void InsertZero(Problem& P);
    // One row (only while "Record enabled" is checked); nothing when the run's last row has
    // the same time or iteration.
    void InsertThis(Problem& P);

    // The next line that is not empty, blank or a comment ("%" or ";" first), from RecLineNo
    // on; empty when the text ends first.
    std::string NextDataLine();
    // Reads the next data row for the chart: its time and the value of column `column`.
    // False with `message` set when a field is missing or not a number.
    bool GetValue(int column, double& time, double& value, std::string& message);
    // "&Validate".
    RecValidation ValidateSteps();

    // The *.rec file: CR LF lines, Windows-1252, or UTF-8 with its byte-order mark when a
    // line holds a character that code page lacks. False with a reason. A file larger than
    // the editor holds (FitsEditor) is not loaded, and the text stays as it was.
    bool SaveToFile(const std::string& path, std::string& error, NameOrigin origin = NameOrigin::Chosen);
    bool LoadFromFile(const std::string& path, std::string& error);
    // Whether the file at `path` is small enough for the editor: at most
    // kRecorderFileKind.maxBytes bytes and kMaxRecorderFileLines lines. Otherwise false, with
    // `why` saying plainly that the editor does not open it and how large it is. Counts the
    // lines without holding the file; a file that cannot be looked at counts as fitting (its
    // load then says what is wrong with it).
    static bool FitsEditor(const std::string& path, std::string& why);

    // The line that names the data file above the first heading of an editor.
    static std::string FileNameLine(const std::string& currentFileName);

    // The caption of the recorder window: "Record - " + the upper-cased file name.
    static std::string CaptionFor(const std::string& path);

private:
    void insert(const std::string& text);  // at the end, tabs expanded
    void newLine() { lines_.emplace_back(); }
    void notify();

    std::vector<std::string> lines_;
    std::string row_;  // scratch of InsertThis, kept to avoid allocating per row
    // The time (or iteration) of the run's last row: the run loop refreshes once more when
    // it stops, and a second row of the same time would fail the recorder's own validation.
    double lastRowTime_ = 0;
    bool rowWritten_ = false;
};


// Adds the lines of a run (`block`: what the recorder's text gained since the job started,
// its first line the one InsertZero started) at the end of the record file at `path`, as
// recording into that file would have made them: the first line becomes the file-name line
// `nameLine` when the file holds a single line (or none), a blank line otherwise. The file
// is extended in place and only its first line is read, so a record file can grow as long as
// the disk allows; its bytes stay as they are. A write that fails takes the file back to its
// old length. A missing or empty file is written whole (through a temporary file). `found`
// is the file as the call found it. False with a reason.
//
// With `turn` (the lock of the file, held by the caller), what is under way is noted in the
// lock file, on disk, before the first byte is written, and the note is cleared once all of
// it is: the length the rows are added from with the bytes before it and a sum of each piece
// of the rows (a piece ends where a page of the file ends), with sums of the piece's start at
// each point inside it where a write of the rows ends (few: where a part of the rows made
// ready at a time ends), or the name of the temporary file a file written whole goes
// through. Each write ends at the end of a piece or at such a point. A job that
// ends in between (killed, out of time on a cluster node, a power cut) leaves the note for
// the next job, which mends the file by it (RepairRecordFile) before it adds its own rows.
bool AppendToRecordFile(const std::string& path, std::span<const std::string> block, const std::string& nameLine,
                        RecordFileMark& found, std::string& error, FileLock* turn = nullptr);
// Why AppendToRecordFile refuses `path` before it writes anything: empty when a regular file
// of its own is there, or nothing; else what is there (a link, a folder, a pipe, a device),
// which is left as it is.
std::string RowsRefusedAt(const std::string& path);

// What RepairRecordFile did: the bytes of the part of a run it cut off the end of the file
// (0 when there was none) and the length the file has then; the bytes of a temporary file it
// removed; and what it did in a sentence for the job's log (empty when there was nothing).
struct RecordFileRepair {
    std::uintmax_t cutBytes = 0;
    std::uintmax_t keptBytes = 0;
    std::uintmax_t removedBytes = 0;
    std::string said;
};
// Run by a job that has just taken `turn`, the lock of the record file at `path`, to mend what
// the job before left when it ended while writing the file: the part of its rows is cut off
// when the file still holds exactly the bytes the note names before them, and all after them
// is whole pieces of the rows as noted, maybe followed by the start of the next piece up to a
// point where a write of them ended, as noted; the temporary file of a file written whole is
// removed. A file that holds other bytes there (put back from a backup, cut or added to by
// hand), or that the note cannot check to its end (a note of an earlier build), is left as
// it is, and `said` tells why. The note is cleared. False
// with a reason when the file cannot be cut back (the note then stays for the next job), or
// the lock file holds text that is no note of the program's (it is left as it is).
bool RepairRecordFile(FileLock& turn, const std::string& path, RecordFileRepair& repair, std::string& error);

// Seconds the recorder window waits for a job to end its turn on a record file before it says
// why it cannot save: jobs hold the turn only while they add their rows.
inline constexpr double kRecordWindowWaitSeconds = 10;

// Saves the recorder's text to the record file at `path` in its turn, as jobs add their rows
// in theirs: waits up to `waitSeconds` for the file's lock, mends what a job that stopped
// while adding its rows left (RepairRecordFile; what it did is in `repaired`), and replaces a
// file that changed since the text was read from it or saved to it (rows a job added since, a
// file put in its place) only when the person says so to the question (Yes, No; No keeps the
// file). A name other than the text's own file (Save As) was asked about by its dialog.
// `origin`: whether the person chose the name. False with `error` set when the save failed,
// and with `error` empty when the person kept the file.
bool SaveRecordFileInTurn(Problem& P, Recorder& rec, const std::string& path, NameOrigin origin, double waitSeconds,
                          std::string& repaired, std::string& error);

// The program's recorder.
Recorder& TheRecorder();

// Records through the run loop's refreshes: the heading and the first row when a run starts,
// a row at every refresh after that.
void RecorderRefresh(Recorder& rec, Problem& P, const SolveDisplay& display);

}  // namespace nodra
