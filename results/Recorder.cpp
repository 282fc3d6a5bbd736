#include "results/Recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "core/CellModel.h"
#include "core/FileLock.h"
#include "core/FileLimits.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/OpenFile.h"
#include "core/PointQuery.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace nodra {

namespace {

constexpr double kRecLimit = 1e20;
constexpr double kRecMinTimeStep = 1e-5;  // s between two recorded times

// Characters of a UTF-8 text (continuation bytes do not count).
int Utf8Length(const std::string& s) {
    int n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool IsCommentOrBlank(const std::string& line) {
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') continue;
        return c == '%' || c == ';';
    }
    return true;
}

const RecColumnRec* Column(const Problem& P, int column) {
    if (column < 1 || column > kMaxRecColumns || column >= static_cast<int>(P.RecColumns.size())) return nullptr;
    return &P.RecColumns[static_cast<std::size_t>(column)];
}

}  // namespace

const std::vector<std::string>& RecColumnKindTexts() {
    static const std::vector<std::string> texts = {
        "q, sum of all boundary flows [W/m]",
        "q, sum of boundaries i1, i2,.. [W/m]",
        "T, point (x,y)",
        "q, point (x,y)  [W/m2]",
        "q, sum of int. mod. areas i1, i2,.. [W/m]",
        "q, through line  [W/m]",
    };
    return texts;
}

std::string RecUnitText(int colkind) {
    if (colkind == 2) return "T [\u00BAC]";
    if (colkind == 3) return "q [W/m\u00B2]";
    return "q [W/m]";
}

float ModAreaFlowSum(const Problem& P, int column) {
    const RecColumnRec* c = Column(P, column);
    if (!c) return 0;
    float sum = 0;
    const int n = std::clamp(c->nareas, 0, kMaxModAreas);
    for (int k = 1; k <= n; ++k) {
        const int a = c->areas[static_cast<std::size_t>(k)];
        if (a < 1 || a > P.NumModAreas) continue;
        const ModAreaRec& area = P.ModAreas[static_cast<std::size_t>(a)];
        const CellBlock b = CellsOfRect(P, area.i1, area.j1, area.i2, area.j2);
        if (b.empty()) continue;
        // Sides stored upper, lower, left, right; flows leaving the area count positive.
        if (c->sides[1])
            for (int i = b.ia; i <= b.ib; ++i)
                if (P.CellCode(i, b.ja) != 0) sum -= P.FlowY(i, b.ja - 1);
        if (c->sides[3])
            for (int j = b.ja; j <= b.jb; ++j)
                if (P.CellCode(b.ib, j) != 0) sum += P.FlowX(b.ib, j);
        if (c->sides[0])
            for (int i = b.ia; i <= b.ib; ++i)
                if (P.CellCode(i, b.jb) != 0) sum += P.FlowY(i, b.jb);
        if (c->sides[2])
            for (int j = b.ja; j <= b.jb; ++j)
                if (P.CellCode(b.ia, j) != 0) sum -= P.FlowX(b.ia - 1, j);
    }
    return sum;
}

float LineFlow(const Problem& P, int column) {
    const RecColumnRec* c = Column(P, column);
    if (!c) return 0;
    const int nmx = P.NumMeshPointsX, nmy = P.NumMeshPointsY;
    // A line kept from a larger mesh no longer lies in this one.
    const auto inX = [&](int i) { return i >= 0 && i <= nmx; };
    const auto inY = [&](int j) { return j >= 0 && j <= nmy; };
    if (!inX(c->li1) || !inX(c->li2) || !inY(c->lj1) || !inY(c->lj2)) return 0;
    float sum = 0;
    if (c->li1 == c->li2) {
        const int L = P.MeshCellIndexX[static_cast<std::size_t>(c->li1)];
        if (L < 0 || L > P.NumCellsX) return 0;
        const int ja = P.MeshCellIndexY[static_cast<std::size_t>(std::min(c->lj1, c->lj2))] + 1;
        const int jb = std::min(P.MeshCellIndexY[static_cast<std::size_t>(std::max(c->lj1, c->lj2))], P.NumCellsY);
        for (int j = std::max(ja, 1); j <= jb; ++j)
            if (P.CellCode(L, j) != 0 || P.CellCode(L + 1, j) != 0) sum += P.FlowX(L, j);
    } else if (c->lj1 == c->lj2) {
        const int J = P.MeshCellIndexY[static_cast<std::size_t>(c->lj1)];
        if (J < 0 || J > P.NumCellsY) return 0;
        const int ia = P.MeshCellIndexX[static_cast<std::size_t>(std::min(c->li1, c->li2))] + 1;
        const int ib = std::min(P.MeshCellIndexX[static_cast<std::size_t>(std::max(c->li1, c->li2))], P.NumCellsX);
        for (int i = std::max(ia, 1); i <= ib; ++i)
            if (P.CellCode(i, J) != 0 || P.CellCode(i, J + 1) != 0) sum += P.FlowY(i, J);
    }
    return sum;
}

bool TakeNumber(std::string& rest, double& value, bool asTime) {
    std::string t = Trim(rest);
    const size_t tab = t.find('\t');
    if (tab != std::string::npos) t[tab] = ' ';
    const size_t blank = t.find(' ');
    const std::string part = blank == std::string::npos ? t : t.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : t.substr(blank + 1);
    if (part.empty()) return false;
    if (asTime && ValidTimeStr(part)) {
        value = TimeStrToSec(part);
        return std::isfinite(value);
    }
    return ParseDouble(part, value) && std::isfinite(value);
}

Recorder::Recorder() : lines_(1) { row_.reserve(512); }

void Recorder::notify() {
    modified = true;
    if (changed) changed();
}

void Recorder::setText(const std::string& text) {
    lines_.clear();
    // Counted first, so that the list is allocated once: a text of many short lines would
    // otherwise be copied as the list grows.
    lines_.reserve(static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                          [](char c) { return c == '\n' || c == '\r'; })) + 1);
    size_t start = 0;
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == '\n' || text[k] == '\r') {
            lines_.push_back(text.substr(start, k - start));
            if (k + 1 < text.size() && text[k] == '\r' && text[k + 1] == '\n') ++k;
            start = k + 1;
        }
    }
    if (lines_.empty()) lines_.emplace_back();
    notify();
}

void Recorder::setLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    if (lines_.empty()) lines_.emplace_back();
    notify();
}

std::string Recorder::text() const {
    std::string s;
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (k) s += '\n';
        s += lines_[k];
    }
    return s;
}

void Recorder::clear() {
    lines_.assign(1, std::string());
    RecLineNo = 1;
    rowWritten_ = false;
    notify();
}

void Recorder::insert(const std::string& text) {
    std::string& line = lines_.back();
    int col = Utf8Length(line);
    for (const char c : text) {
        if (c == '\t') {
            // Blanks up to the next tab stop (columns 1, 9, 17, ... counted from 1).
            const int fill = kRecTabSize - col % kRecTabSize;
            line.append(static_cast<size_t>(fill), ' ');
            col += fill;
        } else {
            line += c;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++col;
        }
    }
}

void Recorder::InsertZero(Problem& P) {
    if (!P.Opt.RecordEnabled) return;
    host().pumpEvents();
    newLine();
    if (lines_.size() < 3)
        insert(FileNameLine(P.CurrentFileName));
    newLine();
    insert(P.TransientRun ? "% t" : "% Iter");
    insert("\t\t");
    const int n = std::clamp(P.NumRecColumns, 1, kMaxRecColumns);
    for (int c = 1; c <= n; ++c) {
        insert(RecUnitText(P.RecColumns[static_cast<std::size_t>(c)].colkind));
        if (P.Opt.Scientificformat1) insert("      ");
        insert("\t");
    }
    newLine();
    rowWritten_ = false;
    notify();
    if (ShowGraphic && chartVisible && chartVisible()) ShowGraphic();
}

void Recorder::InsertThis(Problem& P) {
    if (!P.Opt.RecordEnabled) return;
    const double time = P.TransientRun ? P.CurTime : static_cast<double>(P.IterCount);
    if (rowWritten_ && time == lastRowTime_) return;
    rowWritten_ = true;
    lastRowTime_ = time;
    row_.clear();
    if (!P.TransientRun)
        row_ = std::to_string(P.IterCount);
    else if (P.CurTime >= 1000 && recordWithTimeString)
        row_ = SecToTimeStr(P.CurTime);
    else
        row_ = FormatReal(7, true, P.CurTime);
    if (Utf8Length(row_) < kRecTabSize) row_ += '\t';
    TempOkLabel.clear();
    int firstOutside = 0;
    const bool chart = MyUpdate && chartVisible && chartVisible();
    const int n = std::clamp(P.NumRecColumns, 1, kMaxRecColumns);
    for (int c = 1; c <= n; ++c) {
        const RecColumnRec& col = P.RecColumns[static_cast<std::size_t>(c)];
        float v = 0;
        switch (col.colkind) {
        case 0: v = static_cast<float>(P.QSumBounds); break;
        case 1: {
            const int nb = std::clamp(col.nbounds, 0, static_cast<int>(col.bounds.size()) - 1);
            for (int k = 1; k <= nb; ++k) {
                const int b = col.bounds[static_cast<std::size_t>(k)];
                if (b >= 1 && b <= P.NumBounds) v += static_cast<float>(P.bound[static_cast<std::size_t>(b)].q);
            }
            break;
        }
        case 2:
        case 3: {
            int i = 1, j = 1;
            const PointValue pv = TempAtPointAvg(P, col.px, col.py, i, j);
            if (pv.status == 0) {
                if (firstOutside == 0) firstOutside = c;
            } else {
                v = col.colkind == 2 ? pv.T : std::sqrt(pv.qx * pv.qx + pv.qy * pv.qy);
            }
            break;
        }
        case 4: v = ModAreaFlowSum(P, c); break;
        case 5: v = LineFlow(P, c); break;
        default: break;
        }
        row_ += '\t';
        if (P.Opt.Scientificformat1) {
            char text[48];
            std::snprintf(text, sizeof text, "%10.8g", static_cast<double>(v));
            row_ += text;
        } else {
            row_ += FormatReal(7, true, v);
        }
        if (chart && c == P.RecChartColumn) MyUpdate(v, time);
    }
    insert(row_);
    newLine();
    if (firstOutside) TempOkLabel = LangMenuText(808) + " " + std::to_string(firstOutside) + "!";
    notify();
}

std::string Recorder::NextDataLine() {
    const int n = static_cast<int>(lines_.size());
    if (RecLineNo < 1) RecLineNo = 1;
    while (RecLineNo <= n) {
        const std::string& line = lines_[static_cast<std::size_t>(RecLineNo - 1)];
        ++RecLineNo;
        if (!IsCommentOrBlank(line)) return line;
    }
    return std::string();
}

bool Recorder::GetValue(int column, double& time, double& value, std::string& message) {
    std::string rest = NextDataLine();
    bool ok = TakeNumber(rest, time, true);
    for (int c = 1; ok && c <= std::max(column, 1); ++c) ok = TakeNumber(rest, value, false);
    if (!ok) message = LangMenuText(823);
    return ok;
}

RecValidation Recorder::ValidateSteps() {
    RecValidation r;
    RecLineNo = 1;
    int errors = 0;
    double previous = -kRecLimit;
    const auto mess = [&](const std::string& text) {
        ++errors;
        if (r.errorLine) return;  // only the first message is shown
        r.errorLine = RecLineNo - 1;
        r.status = " " + LangMenuText(283) + ": " + text;
    };
    while (true) {
        // A data line is never blank, so an empty one means the text has ended.
        std::string rest = NextDataLine();
        if (rest.empty()) break;
        double time = 0, value = 0;
        if (!TakeNumber(rest, time, true) || !TakeNumber(rest, value, false)) {
            mess(LangMenuText(823));
            break;
        }
        ++r.steps;
        if (!(time >= previous + kRecMinTimeStep && time <= kRecLimit)) {
            mess(LangMenuText(time >= 0 ? 339 : 338));
            continue;
        }
        if (!(value >= -kRecLimit && value <= kRecLimit)) {
            mess(LangMenuText(823));
            continue;
        }
        previous = time;
    }
    if (errors == 0) {
        if (r.steps > 0) {
            r.ok = true;
            r.status = " " + LangMenuText(825) + " " + std::to_string(r.steps);
        } else {
            r.status = " " + LangMenuText(824);
        }
    }
    return r;
}

bool Recorder::SaveToFile(const std::string& path, std::string& error, NameOrigin origin) {
    std::string text;
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (k) text += "\r\n";
        for (const char c : lines_[k]) text += static_cast<unsigned char>(c) < 9 ? ' ' : c;
    }
    std::string bytes = Utf8ToCp1252(text);
    if (Cp1252ToUtf8(bytes) != text) bytes = "\xEF\xBB\xBF" + text;
    if (!WriteFileAtomic(path, bytes, error, origin)) return false;
    RecFileName = path;
    modified = false;
    readMark = MarkOfRecordFile(path);
    loadNote.clear();
    return true;
}

bool Recorder::FitsEditor(const std::string& path, std::string& why) {
    why.clear();
    // What is no regular file, or cannot be read, is refused by the reader with its reason.
    std::string unread;
    const int fd = OpenFileToRead(path, unread);
    if (fd < 0) return true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return true;
    }
    const std::string kept = " The file is left as it is; batch jobs go on adding their rows to it.";
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > kRecorderFileKind.maxBytes) {
        ::close(fd);
        why = path + " is not opened: its " + std::to_string(size) +
              " bytes are more than the recorder's editor holds (" + std::to_string(kRecorderFileKind.maxBytes / kMiB) +
              " MiB)." + kept;
        return false;
    }
    // Counted as the rows are split: at LF, at CR LF, and at a CR alone.
    std::uintmax_t rows = 0;
    bool crBefore = false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t k = 0; k < n; ++k) {
            const char c = buffer[k];
            if (c == '\n') {
                if (!crBefore) ++rows;
            } else if (c == '\r') {
                ++rows;
            }
            crBefore = c == '\r';
        }
    }
    ::close(fd);
    if (rows > kMaxRecorderFileLines) {
        why = path + " is not opened: its " + std::to_string(rows) +
              " lines are more than the recorder's editor holds (" + std::to_string(kMaxRecorderFileLines) + ")." + kept;
        return false;
    }
    return true;
}

std::string Recorder::FileNameLine(const std::string& currentFileName) {
    return "% NODRA 9.01, input file:" + UpperCase(fs::path(currentFileName).filename().string());
}

std::string Recorder::CaptionFor(const std::string& path) {
    return "Record - " + UpperCase(fs::path(path).filename().string()) + "     ";
}

RecordFileMark MarkOfRecordFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino),
            static_cast<std::uintmax_t>(st.st_size)};
}

namespace {

bool IsAscii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool WriteAll(int fd, std::string_view bytes, std::uintmax_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes of lines of a recorder file, each after a line end, in Windows-1252 or UTF-8;
// characters below code 9 are written as blanks, as a save writes them. With somewhere to put
// them, the bytes go there in pieces, so a run of any length needs no copy of its text;
// without, they are kept in bytes().
class RecordLineWriter {
public:
    RecordLineWriter(bool cp1252, PutBytes put) : cp1252_(cp1252), put_(std::move(put)) {}
    bool add(const std::string& line) {
        bytes_ += "\r\n";
        const std::size_t start = bytes_.size();
        if (cp1252_ && !IsAscii(line))
            bytes_ += Utf8ToCp1252(line);
        else
            bytes_ += line;
        for (std::size_t k = start; k < bytes_.size(); ++k)
            if (static_cast<unsigned char>(bytes_[k]) < 9) bytes_[k] = ' ';
        return !put_ || bytes_.size() < kPiece || flush();
    }
    bool flush() {
        if (!put_ || bytes_.empty()) return true;
        if (!put_(bytes_)) return false;
        bytes_.clear();
        return true;
    }
    std::string& bytes() { return bytes_; }

private:
    static constexpr std::size_t kPiece = 1 << 20;
    bool cp1252_;
    PutBytes put_;
    std::string bytes_;
};

// The notes a job keeps in the record file's lock while it writes the file, for the next job
// on it should this one end in between (killed, out of time on a cluster node, a power cut).
// A note without its line end was cut short while it was written, before any row was: it
// says nothing.
//
// "rows L N B S..": N bytes of rows are added in place after the first L bytes of the file.
// The note names bytes, not the file: B sums the kBeforeBytes bytes before L, and each S sums
// one piece of the rows, in order. A piece ends where a page of the file (kPieceBytes) ends,
// the last one where the rows end. The rows reach the file in writes that each end at the end
// of a piece or at a stop inside one (where a part of the rows made ready at a time ends, a
// few per MiB); S is "len:sum/../sum", the sums of the piece's first len bytes at each stop
// in it, then of the whole piece. Both are taken before the first byte is written, so what a
// job killed between two writes leaves is whole pieces and maybe a start of the next one
// that ends at a stop in it. The next job cuts the file back to L only when all it holds
// after L is that, each as summed: a backup put back, rows cut by hand, or a line added after
// the part of the rows is left as it is, and a disk mounted again under another device number
// is mended all the same.
// "writing NAME": the file is written whole through the temporary file NAME beside it.
// Notes of earlier builds are read too, and the file is cut only where such a note tells
// all that follows the old length from the rows:
// "adding L N B P S..": as "rows", with P the first bytes of the rows and each "len:sum" S
// the sum of the first len bytes of the rows (at powers of two up to 1 MiB).
// "append D I L": names the file (device D and inode I), not its bytes, and the length L its
// rows went after: it tells nothing after L from the rows, so a longer file is left as it is.
constexpr std::size_t kBeforeBytes = 4096;
constexpr std::uintmax_t kPieceBytes = 4096;
constexpr std::size_t kPrefixBytes = 128;
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = kFnvStart) {
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex64(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Where the piece of rows that holds the byte at `at` of the file ends: at the end of its page.
std::uintmax_t PieceEnd(std::uintmax_t at) { return (at / kPieceBytes + 1) * kPieceBytes; }

// How many pieces `adding` bytes of rows after the first `length` bytes of the file make.
std::uintmax_t PieceCount(std::uintmax_t length, std::uintmax_t adding) {
    return adding == 0 ? 0 : (length + adding - 1) / kPieceBytes - length / kPieceBytes + 1;
}

// One piece of rows as a note sums it: the sums of its first len bytes at each stop inside
// it (0 < len < its length, rising), and of the whole piece.
struct PieceSum {
    std::vector<std::pair<std::uintmax_t, std::uint64_t>> stops;
    std::uint64_t sum = 0;
};

// The sums of the pieces of rows that go after the first `length` bytes of the file, taken
// from the rows' bytes as they are made ready, part by part: where a part ends inside a
// piece is a stop of the writes (the end of the rows is no stop, it ends a piece).
class PieceSums {
public:
    explicit PieceSums(std::uintmax_t length) : at_(length), end_(PieceEnd(length)) {}
    void add(std::string_view bytes) {
        if (bytes.empty()) return;
        if (stop_ && open_) {
            current_.stops.emplace_back(at_ - start_, h_);
            stops_.push_back(at_);
        }
        stop_ = false;
        while (!bytes.empty()) {
            const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(bytes.size(), end_ - at_));
            if (!open_) start_ = at_;
            h_ = Fnv1a(bytes.substr(0, n), h_);
            at_ += n;
            open_ = true;
            bytes.remove_prefix(n);
            if (at_ == end_) close();
        }
    }
    // The part made ready so far ends here.
    void stop() { stop_ = true; }
    const std::vector<PieceSum>& sums() {
        if (open_) close();
        return sums_;
    }
    // Where in the file the writes stop inside a piece, rising.
    const std::vector<std::uintmax_t>& stops() const { return stops_; }

private:
    void close() {
        current_.sum = h_;
        sums_.push_back(std::move(current_));
        current_ = {};
        h_ = kFnvStart;
        open_ = false;
        end_ = at_ + kPieceBytes - at_ % kPieceBytes;
    }
    std::uintmax_t at_, end_, start_ = 0;
    std::uint64_t h_ = kFnvStart;
    bool open_ = false, stop_ = false;
    PieceSum current_;
    std::vector<PieceSum> sums_;
    std::vector<std::uintmax_t> stops_;
};

struct AddingNote {
    bool earlier = false;       // an "adding" note of an earlier build
    std::uintmax_t length = 0;  // of the file before the rows
    std::uintmax_t adding = 0;  // bytes of the rows
    std::uint64_t before = 0;   // sum of the bytes before `length`
    std::string prefix;         // "adding": the first bytes of the rows
    std::vector<std::pair<std::uintmax_t, std::uint64_t>> sums;  // "adding": of the first len bytes of the rows
    std::vector<PieceSum> pieces;                                 // "rows": of each piece of the rows
};

// The bytes [at, at + count) of the record file; false when they cannot be read (the file
// ends first, or a read fails).
using ReadRecordBytes = std::function<bool(std::uintmax_t at, std::size_t count, std::string& bytes)>;

std::string BeforeBytes(std::uintmax_t length, const ReadRecordBytes& read, bool& ok) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(length, kBeforeBytes));
    std::string bytes;
    ok = read(length - n, n, bytes);
    return bytes;
}

// The note of rows about to be added after the first `length` bytes of the file: `adding`
// bytes in all, `pieces` the sums of their pieces.
bool MakeAddingNote(std::uintmax_t length, std::uintmax_t adding, const std::vector<PieceSum>& pieces,
                    const ReadRecordBytes& read, std::string& text) {
    bool ok = false;
    const std::string before = BeforeBytes(length, read, ok);
    if (!ok) return false;
    text = "rows " + std::to_string(length) + " " + std::to_string(adding) + " " + Hex64(Fnv1a(before));
    text.reserve(text.size() + 17 * pieces.size() + 1);
    for (const PieceSum& piece : pieces) {
        text += ' ';
        for (const auto& [len, sum] : piece.stops) text += std::to_string(len) + ":" + Hex64(sum) + "/";
        text += Hex64(piece.sum);
    }
    text += "\n";
    return true;
}

bool ParseAddingNote(const std::string& text, AddingNote& note) {
    if (text.empty() || text.back() != '\n') return false;
    std::vector<std::string_view> words;
    const std::string_view all(text);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find_first_of(" \n", at);
        words.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    const auto number = [](std::string_view w, std::uintmax_t& v, int base) {
        const char* end = w.data() + w.size();
        const auto r = std::from_chars(w.data(), end, v, base);
        return !w.empty() && r.ec == std::errc() && r.ptr == end;
    };
    if (words.size() < 4 || (words[0] != "adding" && words[0] != "rows")) return false;
    note = {};
    note.earlier = words[0] == "adding";
    std::uintmax_t before = 0;
    if (!number(words[1], note.length, 10) || !number(words[2], note.adding, 10) || note.adding == 0 ||
        !number(words[3], before, 16))
        return false;
    note.before = before;
    if (!note.earlier) {
        if (words.size() - 4 != PieceCount(note.length, note.adding)) return false;
        std::uintmax_t at = note.length;
        for (std::size_t k = 4; k < words.size(); ++k) {
            const std::uintmax_t pieceBytes = std::min(PieceEnd(at), note.length + note.adding) - at;
            PieceSum piece;
            std::string_view word = words[k];
            std::uintmax_t value = 0;
            for (std::size_t slash; (slash = word.find('/')) != std::string_view::npos; word.remove_prefix(slash + 1)) {
                const std::string_view stop = word.substr(0, slash);
                const std::size_t colon = stop.find(':');
                std::uintmax_t len = 0;
                if (colon == std::string_view::npos || !number(stop.substr(0, colon), len, 10) ||
                    !number(stop.substr(colon + 1), value, 16) || len == 0 || len >= pieceBytes ||
                    (!piece.stops.empty() && len <= piece.stops.back().first))
                    return false;
                piece.stops.emplace_back(len, value);
            }
            if (!number(word, value, 16)) return false;
            piece.sum = value;
            note.pieces.push_back(std::move(piece));
            at += pieceBytes;
        }
        return true;
    }
    if (words.size() < 6) return false;
    const std::string_view hex = words[4];
    if (hex.size() != 2 * std::min<std::uintmax_t>(note.adding, kPrefixBytes)) return false;
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        std::uintmax_t byte = 0;
        if (!number(hex.substr(k, 2), byte, 16)) return false;
        note.prefix += static_cast<char>(byte);
    }
    for (std::size_t k = 5; k < words.size(); ++k) {
        const std::size_t colon = words[k].find(':');
        std::uintmax_t len = 0, sum = 0;
        if (colon == std::string::npos || !number(words[k].substr(0, colon), len, 10) ||
            !number(words[k].substr(colon + 1), sum, 16) || len == 0 || len > note.adding ||
            (!note.sums.empty() && len <= note.sums.back().first))
            return false;
        note.sums.emplace_back(len, sum);
    }
    return true;
}

// None: the file ends where it did before the rows. Whole: all after that is a part of the
// rows, as noted. Changed: the bytes before, or some after, are not those noted. NotWhole:
// what follows does not end where a write of the rows ended (lines added after them, or a
// write cut short at a point no note sums). Unverifiable: a note of an earlier build that cannot tell all that follows
// from the rows; `checked` says how much of it it can.
enum class NotedRows { None, Whole, Changed, NotWhole, Unverifiable, Unreadable };

// Whether the file of `size` bytes still ends in rows of the noted job, and nothing else:
// the bytes before the noted length as they were, and after it a start of the noted rows.
NotedRows CheckNotedRows(const AddingNote& note, std::uintmax_t size, const ReadRecordBytes& read,
                         std::uintmax_t* checked = nullptr) {
    if (size < note.length || size - note.length > note.adding) return NotedRows::Changed;
    bool ok = false;
    const std::string before = BeforeBytes(note.length, read, ok);
    if (!ok) return NotedRows::Unreadable;
    if (Fnv1a(before) != note.before) return NotedRows::Changed;
    const std::uintmax_t written = size - note.length;
    if (written == 0) return NotedRows::None;
    std::string bytes;
    if (!note.earlier) {
        // Whole pieces, then maybe the start of the next one up to a stop noted in it; the
        // sums are checked only once the file is known to end at such a point.
        const std::uintmax_t rowsEnd = note.length + note.adding;
        const auto pieceEnd = [&](std::uintmax_t at) { return std::min(PieceEnd(at), rowsEnd); };
        std::uintmax_t at = note.length;
        std::size_t k = 0;
        for (; at < size && pieceEnd(at) <= size; ++k) at = pieceEnd(at);
        std::uint64_t lastSum = 0;
        if (at < size) {
            const auto& stops = note.pieces[k].stops;
            const auto stop = std::find_if(stops.begin(), stops.end(), [&](const auto& s) { return s.first == size - at; });
            if (stop == stops.end()) return NotedRows::NotWhole;
            lastSum = stop->second;
        }
        at = note.length;
        for (k = 0; at < size; ++k) {
            const std::uintmax_t end = std::min(pieceEnd(at), size);
            if (!read(at, static_cast<std::size_t>(end - at), bytes)) return NotedRows::Unreadable;
            const bool whole = end == pieceEnd(at);
            if (Fnv1a(bytes) != (whole ? note.pieces[k].sum : lastSum)) return NotedRows::Changed;
            at = end;
        }
        return NotedRows::Whole;
    }
    // An earlier build's note knows the rows' first bytes and the sums of some starts of them:
    // it tells all that follows from the rows only when that is one of those starts.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(written, note.prefix.size()));
    if (!read(note.length, n, bytes)) return NotedRows::Unreadable;
    if (note.prefix.compare(0, n, bytes) != 0) return NotedRows::Changed;
    bool exact = written <= note.prefix.size();
    std::uintmax_t known = n;
    for (const auto& [len, sum] : note.sums) {
        if (len > written) break;
        if (!read(note.length, static_cast<std::size_t>(len), bytes)) return NotedRows::Unreadable;
        if (Fnv1a(bytes) != sum) return NotedRows::Changed;
        known = len;
        exact = exact || len == written;
    }
    if (checked) *checked = known;
    return exact ? NotedRows::Whole : NotedRows::Unverifiable;
}

enum class NoteKind { None, CutShort, Adding, Writing, Earlier, Garbled, Foreign };

NoteKind KindOfNote(const std::string& text) {
    if (text.empty()) return NoteKind::None;
    if (text.size() > FileLock::kMaxNoteBytes) return NoteKind::Foreign;
    for (const std::string word : {"rows ", "adding ", "writing ", "append "}) {
        const bool begins = text.compare(0, word.size(), word) == 0;
        if (!begins && word.compare(0, text.size(), text) != 0) continue;
        if (text.back() != '\n') return NoteKind::CutShort;
        if (word == "append ") return NoteKind::Earlier;
        if (word == "writing ") return NoteKind::Writing;
        AddingNote note;
        return ParseAddingNote(text, note) ? NoteKind::Adding : NoteKind::Garbled;
    }
    return NoteKind::Foreign;
}

// The temporary file a "writing" note names, beside the record file at `path`; empty when the
// name is not one of a temporary file of that record file (the note was edited).
std::string NotedTemporaryFile(const std::string& text, const std::string& path) {
    const std::string name = text.substr(8, text.size() - 9);
    const std::string stem = fs::path(path).filename().string() + ".";
    if (name.find('/') != std::string::npos || name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return {};
    return (fs::path(path).parent_path() / name).string();
}

ReadRecordBytes ReadFromFd(int fd) {
    return [fd](std::uintmax_t at, std::size_t count, std::string& bytes) {
        bytes.resize(count);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
}

}  // namespace

bool Recorder::LoadFromFile(const std::string& path, std::string& error) {
    // Refused before anything is read: the editor's text stays as it was.
    if (!FitsEditor(path, error)) return false;
    // Taken before the read: rows added while it reads make a later save ask.
    RecordFileMark mark = MarkOfRecordFile(path);
    std::string bytes, why;
    if (!ReadFileBytes(path, kRecorderFileKind, bytes, why)) {
        std::error_code ec;
        error = std::filesystem::exists(path, ec) ? why : "Could not open " + path;
        return false;
    }
    // Rows that a job is adding, or left when it ended while adding them, are not shown as
    // rows of the file: the next job on the file cuts them off.
    loadNote.clear();
    AddingNote note;
    if (ParseAddingNote(FileLock::PeekNote(path), note) &&
        CheckNotedRows(note, bytes.size(), [&](std::uintmax_t at, std::size_t count, std::string& part) {
            if (at + count > bytes.size()) return false;
            part.assign(bytes, static_cast<std::size_t>(at), count);
            return true;
        }) == NotedRows::Whole) {
        loadNote = "The last " + std::to_string(bytes.size() - note.length) + " bytes of " +
                   UpperCase(fs::path(path).filename().string()) +
                   " are not shown: they are rows that a job is adding, or was adding when it stopped (the next "
                   "job on the file then cuts them off).";
        bytes.resize(static_cast<std::size_t>(note.length));
    }
    loadedBytes = bytes.size();
    mark.size = std::min<std::uintmax_t>(mark.size, loadedBytes);
    readMark = mark;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    else
        bytes = Cp1252ToUtf8(bytes);
    setText(bytes);
    RecFileName = path;
    RecLineNo = 1;
    modified = false;
    return true;
}

bool RepairRecordFile(FileLock& turn, const std::string& path, RecordFileRepair& repair, std::string& error) {
    repair = {};
    error.clear();
    const std::string text = turn.note();
    const std::string name = UpperCase(fs::path(path).filename().string());
    const std::string lockName = fs::path(turn.lockPath()).filename().string();
    const auto leftAsItIs = [&](const std::string& why) {
        repair.said = "The record file " + name + " " + why + ": it is left as it is, and the note of that job in " +
                      lockName + " is cleared.";
        return turn.clearNote(error);
    };
    switch (KindOfNote(text)) {
    case NoteKind::None: return true;
    case NoteKind::CutShort: return turn.clearNote(error);
    case NoteKind::Foreign:
        error = "The lock file " + turn.lockPath() +
                " holds text that is not a note of this program; it is left as it is. Remove it when no job uses it.";
        return false;
    case NoteKind::Earlier: {
        // The note of an earlier build names the file (device and inode) and the length its
        // rows went after, nothing of their bytes: what follows that length in a longer file
        // cannot be told from lines added since, so it is left as it is.
        unsigned long long device = 0, inode = 0, length = 0;
        char end = 0;
        if (std::sscanf(text.c_str(), "append %llu %llu %llu%c", &device, &inode, &length, &end) != 4 || end != '\n')
            return leftAsItIs("may end in rows of a job that stopped while adding them, but its note cannot be read");
        const RecordFileMark now = MarkOfRecordFile(path);
        repair.keptBytes = now.size;
        if (!now.exists || now.size <= length) return turn.clearNote(error);
        return leftAsItIs("may end in rows of a job that stopped while adding them, in the " +
                          std::to_string(now.size - length) + " bytes after its first " + std::to_string(length) +
                          ", but the note an earlier build left in " + lockName +
                          " names only the file and that length, not the rows' bytes, so they cannot be told from "
                          "lines added since");
    }
    case NoteKind::Garbled:
        return leftAsItIs("may end in rows of a job that stopped while adding them, but its note cannot be read");
    case NoteKind::Writing: {
        const std::string temp = NotedTemporaryFile(text, path);
        struct stat st {};
        if (!temp.empty() && ::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(temp.c_str()) == 0) {
            repair.removedBytes = static_cast<std::uintmax_t>(st.st_size);
            repair.said = "A job that stopped while writing the record file " + name + " left its temporary file " +
                          fs::path(temp).filename().string() + " (" + std::to_string(repair.removedBytes) +
                          " bytes); it was removed.";
        }
        return turn.clearNote(error);
    }
    case NoteKind::Adding: break;
    }
    AddingNote note;
    ParseAddingNote(text, note);
    const char* const changed = "no longer ends in the rows a job that stopped while adding them had begun to "
                                "write (it was changed since)";
    const InPlaceFile file = OpenFileInPlace(path, InPlaceAccess::ReadWrite);
    const int fd = file.fd;
    struct stat st {};
    if (file.how == InPlaceOpen::Failed) {
        error = "Cannot open " + path + " to look for rows of a job that stopped while adding them: " +
                std::strerror(file.err) + ".";
        return false;
    }
    if (fd < 0) return leftAsItIs(changed);  // gone, or no longer a regular file of its own
    if (::fstat(fd, &st) != 0) {
        error = "Cannot open " + path + " to look for rows of a job that stopped while adding them: " +
                std::strerror(errno) + ".";
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    repair.keptBytes = size;
    std::uintmax_t checked = 0;
    const std::uintmax_t after = size > note.length ? size - note.length : 0;
    switch (CheckNotedRows(note, size, ReadFromFd(fd), &checked)) {
    case NotedRows::None: ::close(fd); return turn.clearNote(error);
    case NotedRows::Changed: ::close(fd); return leftAsItIs(changed);
    case NotedRows::NotWhole:
        ::close(fd);
        return leftAsItIs("holds " + std::to_string(after) + " bytes after the " + std::to_string(note.length) +
                          " it had before a job that stopped while adding its rows, and they are not only rows that "
                          "job wrote (lines were added or changed since)");
    case NotedRows::Unverifiable:
        ::close(fd);
        return leftAsItIs("may end in rows of a job that stopped while adding them, in the " + std::to_string(after) +
                          " bytes after its first " + std::to_string(note.length) + ", but the note an earlier build "
                          "left in " + lockName + " can check only the first " + std::to_string(checked) +
                          " of them, so the rest cannot be told from lines added since");
    case NotedRows::Unreadable:
        error = "Cannot read " + path + " to look for rows of a job that stopped while adding them: " +
                std::strerror(errno ? errno : EIO) + ".";
        ::close(fd);
        return false;
    case NotedRows::Whole: break;
    }
    if (::ftruncate(fd, static_cast<off_t>(note.length)) != 0 || ::fsync(fd) != 0) {
        error = "Cannot cut " + path + " back to the " + std::to_string(note.length) +
                " bytes it held before a job that ended while adding its rows: " + std::strerror(errno) + ".";
        ::close(fd);
        return false;
    }
    ::close(fd);
    repair.cutBytes = size - note.length;
    repair.keptBytes = note.length;
    repair.said = "The record file " + name + " ended in " + std::to_string(repair.cutBytes) +
                  " bytes of a job that stopped while adding its rows; they were cut off, back to its " +
                  std::to_string(repair.keptBytes) + " bytes.";
    return turn.clearNote(error);
}

std::string RowsRefusedAt(const std::string& path) {
    // Rows go into a record file of its own only: never through a link into another file,
    // and a pipe or device in its place is not replaced by a file.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || S_ISREG(named.st_mode)) return {};
    return "Cannot add the rows to " + path + ": it is " +
           (S_ISLNK(named.st_mode) ? "a symbolic link" : S_ISDIR(named.st_mode) ? "a folder" : "not a file") +
           "; it is left as it is.";
}

bool AppendToRecordFile(const std::string& path, std::span<const std::string> block, const std::string& nameLine,
                        RecordFileMark& found, std::string& error, FileLock* turn) {
    error.clear();
    found = MarkOfRecordFile(path);
    if (error = RowsRefusedAt(path); !error.empty()) return false;
    // What InsertZero made of the line it started depends on the text before it: the name of
    // the data file when that text is a single line, a blank line otherwise.
    std::string first;
    const auto joint = [&](bool oneLine) {
        if (block.empty()) return;
        first = block.front();
        if (first.empty() || first == nameLine) first = oneLine ? nameLine : std::string();
    };
    const auto lineAt = [&](std::size_t k) -> const std::string& { return k == 0 ? first : block[k]; };
    // Whether every new line can be written in Windows-1252.
    const auto fitCp1252 = [&] {
        for (std::size_t k = 0; k < block.size(); ++k)
            if (!FitsCp1252(lineAt(k))) return false;
        return true;
    };
    // A file written whole goes through a temporary file, whose name is noted in the lock
    // first: a job that ends before the rename leaves it to the next job to remove.
    const auto writeWhole = [&](const std::function<bool(const PutBytes& put)>& write) {
        if (!turn) return WriteFileAtomicInPieces(path, write, error);
        const bool ok = WriteFileAtomicInPieces(path, write, error, [&](const std::string& temp, std::string& why) {
            if (turn->writeNote("writing " + fs::path(temp).filename().string() + "\n", why)) return true;
            why = "Cannot add the rows to " + path + ": " + EndSentence(why);
            return false;
        });
        // A note left behind names a temporary file that is gone by now: it does no harm.
        std::string ignored;
        turn->clearNote(ignored);
        return ok;
    };
    if (!found.exists || found.size == 0) {
        // Nothing to keep: the file (an empty first line and the run's lines) is written whole,
        // in Windows-1252, or UTF-8 with its byte-order mark when the code page lacks a
        // character, as a save writes it.
        joint(true);
        const bool cp1252 = fitCp1252();
        return writeWhole([&](const PutBytes& put) {
            RecordLineWriter out(cp1252, put);
            if (!cp1252) out.bytes() = "\xEF\xBB\xBF";
            for (std::size_t k = 0; k < block.size(); ++k)
                if (!out.add(lineAt(k))) return false;
            return out.flush();
        });
    }

    // Unlike every other save, this one adds to the file in place instead of writing a
    // temporary copy and renaming it over the file: the rows already there must stay as they
    // are, and a copy would rewrite all of them for each job (gigabytes over a long study).
    // The old bytes are never written to, so a failure cannot touch them; jobs take turns on
    // the file (the caller holds its lock), and a write that fails is cut off again, so the
    // file never ends in a part of a run. A job that ends before it can cut (killed, a power
    // cut) leaves the note of the old length in the lock, and the next job cuts for it.
    const InPlaceFile file = OpenFileInPlace(path, InPlaceAccess::ReadWrite);
    const int fd = file.fd;
    if (fd < 0) {
        error = "Cannot add the rows to " + path + ": " +
                (file.what.empty() ? std::strerror(file.err) + std::string(".")
                                   : "it is " + file.what + "; it is left as it is.");
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "Cannot add the rows to " + path + ": " + std::strerror(errno) + ".";
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    found = {true, static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino), size};

    // Only the start of the file is read: its byte-order mark, and whether a line end comes
    // before the end of the file (a file of one line gets the name line).
    bool utf8 = false, oneLine = true;
    {
        char buffer[65536];
        std::uintmax_t at = 0;
        while (at < size && oneLine) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (at == 0) utf8 = n >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0;
            for (ssize_t k = 0; k < n && oneLine; ++k) oneLine = buffer[k] != '\n' && buffer[k] != '\r';
            at += static_cast<std::uintmax_t>(n);
        }
    }
    joint(oneLine);
    if (!utf8 && !fitCp1252()) {
        // New lines the file's code page cannot hold (a data file named in other letters):
        // the file becomes UTF-8 with its byte-order mark, which means writing it anew. Only a
        // file the editor could hold is rewritten so.
        ::close(fd);
        std::string old, why;
        if (!ReadFileBytes(path, kRecorderFileKind, old, why)) {
            error = "Cannot add the rows to " + path + ": they need UTF-8 and the file is in Windows-1252. " + why;
            return false;
        }
        RecordLineWriter text(false, nullptr);
        text.bytes() = "\xEF\xBB\xBF" + Cp1252ToUtf8(old);
        for (std::size_t k = 0; k < block.size(); ++k) text.add(lineAt(k));
        return writeWhole([&](const PutBytes& put) { return put(text.bytes()); });
    }
    // The rows in pieces, to `put`.
    const auto rows = [&](PutBytes put) {
        RecordLineWriter out(!utf8, std::move(put));
        for (std::size_t k = 0; k < block.size(); ++k)
            if (!out.add(lineAt(k))) return false;
        return out.flush();
    };
    std::string why;
    PieceSums sums(size);
    if (turn) {
        // The note names the bytes the rows go after and the rows' first bytes, so they are
        // counted, and their start kept, in a pass before the one that writes them.
        std::uintmax_t adding = 0;
        rows([&](std::string_view piece) {
            adding += piece.size();
            sums.add(piece);
            sums.stop();
            return true;
        });
        std::string note;
        if (adding > 0 && !MakeAddingNote(size, adding, sums.sums(), ReadFromFd(fd), note)) {
            error = "Cannot add the rows to " + path + ": its end cannot be read: " + std::strerror(errno ? errno : EIO) +
                    ".";
            ::close(fd);
            return false;
        }
        if (adding > 0 && !turn->writeNote(note, why)) {
            ::close(fd);
            error = "Cannot add the rows to " + path + ": " + EndSentence(why);
            return false;
        }
    }
    // Each write ends where a page of the file ends or at a stop the note sums, and nowhere
    // else: a job killed between two leaves what the next job can tell from lines added after
    // it. Bytes made ready up to another point (not so when the rows are made ready in the
    // same parts as they were summed) wait for the next such end.
    std::uintmax_t end = size;
    std::string waiting;
    const std::vector<std::uintmax_t>& stops = sums.stops();
    auto nextStop = stops.begin();
    bool ok = rows([&](std::string_view piece) {
        while (!piece.empty()) {
            const std::uintmax_t at = end + waiting.size();
            while (nextStop != stops.end() && *nextStop <= at) ++nextStop;
            std::uintmax_t until = PieceEnd(at);
            if (nextStop != stops.end()) until = std::min(until, *nextStop);
            const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(piece.size(), until - at));
            if (at + n < until) {
                waiting.append(piece.substr(0, n));
            } else if (waiting.empty()) {
                if (!WriteAll(fd, piece.substr(0, n), end)) return false;
                end += n;
            } else {
                waiting.append(piece.substr(0, n));
                if (!WriteAll(fd, waiting, end)) return false;
                end += waiting.size();
                waiting.clear();
            }
            piece.remove_prefix(n);
        }
        return true;
    });
    if (ok && !waiting.empty()) {
        ok = WriteAll(fd, waiting, end);
        end += waiting.size();
    }
    if (ok) ok = ::fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    // All of the rows are on disk: the note goes. A note that stays would have the next job
    // cut them off again, so a job that cannot clear it takes its rows back itself.
    if (ok && turn) ok = turn->clearNote(why);
    if (!ok) {
        // Back to the old length: what the file held stays, and none of the run's lines.
        const bool cut = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
        ::close(fd);
        std::string ignored;
        if (cut && turn) turn->clearNote(ignored);
        error = "Cannot add the rows to " + path + ": " + EndSentence(why) +
                (cut ? std::string()
                 : turn ? " The next job cuts off the part of them the file may hold."
                        : " The end of the file may hold a part of them.");
        return false;
    }
    if (::close(fd) != 0) {
        error = "Cannot add the rows to " + path + ": " + std::strerror(errno) + ".";
        return false;
    }
    return true;
}

namespace {

// What became of the record file since the text was read from it, in words for the question.
std::string ChangeOf(const RecordFileMark& read, const RecordFileMark& now) {
    if (!now.exists) return "it is no longer there";
    if (now.device == read.device && now.inode == read.inode && now.size > read.size)
        return std::to_string(now.size - read.size) + " bytes were added to its end (the rows of a job)";
    if (now.device == read.device && now.inode == read.inode)
        return "it is " + std::to_string(read.size - now.size) + " bytes shorter";
    return "another file was put in its place";
}

}  // namespace

bool SaveRecordFileInTurn(Problem& P, Recorder& rec, const std::string& path, NameOrigin origin, double waitSeconds,
                          std::string& repaired, std::string& error) {
    repaired.clear();
    error.clear();
    // The text is the one read from this file (or saved to it): anything the file gained or
    // lost since would be lost with the save. Another name was asked about by its dialog.
    const bool ownFile = !rec.RecFileName.empty() && rec.RecFileName == path && rec.readMark.exists;
    // The mark the person agreed to replace, once asked.
    std::optional<RecordFileMark> agreed;
    for (;;) {
        FileLock turn(path);
        if (!turn.acquire(waitSeconds, error)) return false;
        RecordFileRepair repair;
        if (!RepairRecordFile(turn, path, repair, error)) return false;
        if (!repair.said.empty()) repaired += (repaired.empty() ? "" : " ") + repair.said;
        const RecordFileMark now = MarkOfRecordFile(path);
        // A file gone since loses nothing when it is written again.
        if (!ownFile || !now.exists || now == rec.readMark || (agreed && now == *agreed))
            return rec.SaveToFile(path, error, origin);
        // Asked without holding the turn: jobs that end meanwhile add their rows, and the file
        // is looked at again before it is replaced.
        turn.release();
        const std::string name = UpperCase(fs::path(path).filename().string());
        const std::string question = "The record file " + name + " has changed since it was read here: " +
                                     ChangeOf(rec.readMark, now) + ".\nReplace it with the text of this window? " +
                                     "What it has gained since is then lost.";
        if (Ask(P, question, Buttons::YesNo, Answer::No) != Answer::Yes) return false;
        agreed = now;
    }
}

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

void RecorderRefresh(Recorder& rec, Problem& P, const SolveDisplay& display) {
    if (!P.Opt.RecordEnabled) return;
    if (display.runStart) {
        // The lists are read again before every run: the boundaries or areas may have changed.
        const int n = std::clamp(P.NumRecColumns, 1, kMaxRecColumns);
        for (int c = 1; c <= n; ++c) {
            ParseRecBounds(P, c);
            ParseRecModAreas(P, c);
        }
        rec.InsertZero(P);
    }
    rec.InsertThis(P);
}

}  // namespace nodra
