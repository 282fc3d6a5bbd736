// Every file the program opens by name goes through the core's checked opening (core/OpenFile.h,
// core/TextFile.h, core/FileLock.h) or one of the Qt pieces built on it (CheckedSaveFile,
// CheckedReadFile, OpenProgramSettings): there a name that is no regular file is refused with
// its reason, a pipe never holds an open, and a name the program makes itself is not followed
// through a link. An open anywhere else would be the next one an audit finds, so this test
// reads the program's sources and fails on any open outside the few places listed below, each
// with the reason it is safe there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program's source folders (tests/ makes its fixtures with plain opens on purpose, and
// bench/ times the kernels on data it makes in memory).
const char* const kSourceFolders[] = {"app", "bitmap", "core", "input", "preproc", "results", "shell"};

// One way of opening a file by name that bypasses the checks.
struct Rule {
    const char* id;
    const char* what;
    std::vector<std::string> keywords;  // a file holding none of them is not searched
    std::regex pattern;
    // A file that holds one of these in its code has its findings of the rule cleared: the
    // print dialogs only choose a file, which the printer opens when its painter begins, and
    // the files that paint through the checked printing do so there.
    std::vector<std::string> clearedBy = {};
};

const std::vector<Rule>& Rules() {
    // The patterns look at code with its comments, literals' contents and preprocessor lines
    // blanked out (Blank below), so a comment or a message that names an open is no finding.
    static const std::vector<Rule> rules = [] {
        const auto R = [](const char* id, const char* what, std::vector<std::string> keywords, const std::string& re,
                          std::vector<std::string> clearedBy = {}) {
            return Rule{id, what, std::move(keywords), std::regex(re, std::regex::ECMAScript | std::regex::optimize),
                        std::move(clearedBy)};
        };
        // What looks like a file name handed over: a string, or a variable named so.
        const std::string name = R"((?:QString\b|QStringLiteral|QLatin1String|"|[\w.>-]*(?:[Nn]ame|[Pp]ath|[Ff]ile)\w*(?:\(\)|\.c_str\(\))?\s*[,)]))";
        return std::vector<Rule>{
            R("QFile", "a QFile opened by name", {"QFile"},
              R"(\bQFile\b(?!\s*::)|\bQFile\s*::\s*(?:copy|link|open|resize)\b)"),
            R("QSaveFile", "a QSaveFile", {"QSaveFile"}, R"(\bQSaveFile\b)"),
            R("QTemporaryFile", "a QTemporaryFile or QLockFile", {"QTemporaryFile", "QLockFile"},
              R"(\b(?:QTemporaryFile|QLockFile)\b\s*(?:\w+\s*)?[({]|\b(?:QTemporaryFile|QLockFile)\s+\w+\s*;|)"
              R"(\bnew\s+(?:QTemporaryFile|QLockFile)\b|make_(?:unique|shared)\s*<\s*(?:QTemporaryFile|QLockFile)\s*>)"),
            R("QSettings", "a QSettings opened", {"QSettings"},
              R"(\bQSettings\b\s*(?:\w+\s*)?[({]|\bnew\s+QSettings\b|make_(?:unique|shared)\s*<\s*QSettings\s*>\s*\(|\bQSettings\s+\w+\s*;)"),
            R("fstream", "a C++ file stream", {"fstream", "filebuf"}, R"(\b(?:basic_)?(?:i|o)?fstream\b|\bfilebuf\b)"),
            // fdopen is no finding: it takes a descriptor, opened by name where it was opened.
            R("fopen", "a C stream opened by name", {"fopen", "freopen"}, R"(\b(?:fopen|fopen64|freopen)\s*\()"),
            R("open", "a POSIX open", {"open", "creat", "mkstemp", "mkostemp", "tmpfile"},
              R"((?:^|[^\w>])::\s*(?:open|open64|openat|creat)\s*\(|(?:^|[^\w.>:])(?:open|open64|openat|creat)\s*\([^;]*\bO_[A-Z]+|\b(?:mkstemp|mkostemp|tmpfile)\s*\()"),
            R("QtReaderByName", "a Qt image, PDF or document reader or writer given a name",
              {"QImageReader", "QImageWriter", "QPdfWriter", "QTextDocumentWriter"},
              R"(\b(?:QImageReader|QImageWriter|QPdfWriter|QTextDocumentWriter)\b\s*(?:\w+\s*)?[({]\s*[^)&\s])"),
            R("QtByName", "a picture, icon or drawing read by name",
              {"QImage", "QPixmap", "QIcon", "QBitmap", "QSvgRenderer", "QMovie"},
              R"(\b(?:QImage|QPixmap|QIcon|QBitmap|QSvgRenderer|QMovie)\b\s*(?:\w+\s*)?[({]\s*)" + name),
            R("setFileName", "a file name given to a Qt reader, writer or printer", {"setFileName", "setOutputFileName"},
              R"(\b(?:setFileName|setOutputFileName)\s*\()"),
            R("loadSave", "a picture, translation or font loaded or saved by name", {"load", "save", "addApplicationFont"},
              R"([.>]\s*(?:load|save|loadFromFile|saveToFile)\s*\(\s*)" + name + R"(|\baddApplicationFont\s*\()"),
            // zipOpenNewFileInZip opens an entry in an archive already open: no name.
            R("minizip", "minizip opening a name", {"zipOpen", "unzOpen", "fill_fopen"},
              R"(\b(?:zipOpen|unzOpen)2?(?:64|_64)?\s*\(|\bfill_fopen(?:64)?_filefunc\s*\()"),
            R("dxflib", "dxflib reading a name", {"in"}, R"(\.in\s*\(\s*)" + name),
            R("copyFile", "a file copied by name", {"copy"},
              R"(\b(?:copy_file|copy_symlink)\s*\(|\b(?:fs|filesystem)\s*::\s*copy\s*\()"),
            R("truncate", "a file cut by name", {"truncate", "resize_file"},
              R"((?:^|[^\w.>])(?:::\s*)?truncate(?:64)?\s*\(|\bresize_file\s*\()"),
            R("printToFile", "a print dialog, whose \"Print to File\" names a file", {"QPrintDialog", "QPrintPreviewDialog"},
              R"(\bQPrintDialog\b\s*(?:\w+\s*)?[({]|\bQPrintPreviewDialog\b\s*(?:\w+\s*)?[({])",
              {"PrintChecked", "CheckedPrintFile", "PrintTextLines", "PrintStrings"}),
        };
    }();
    return rules;
}

// The places allowed to open directly, each saying why that is safe. An entry is a file, a rule
// and the piece of the line that opens (empty: every open of that rule in the file, for the
// layer itself and its Qt pieces only); any other finding fails, also a new open of the same
// rule in a file listed here.
struct Allowed {
    const char* file;
    const char* rule;
    const char* line;
    const char* why;
};

const Allowed kAllowed[] = {
    {"core/OpenFile.cpp", "open", "",
     "the checked layer itself: a device is never opened, a pipe is opened without waiting and refused, "
     "fstat checks what was opened, a name of the program's own and a file changed in place are opened with "
     "O_NOFOLLOW, a new file with O_EXCL"},
    {"input/ui/CheckedReadFile.h", "QFile", "",
     "the windows' reader: a QFile handed the descriptor the core opened, never a name"},
    {"input/ui/CheckedReadFile.cpp", "QFile", "", "the windows' reader (see CheckedReadFile.h)"},
    {"input/ui/CheckedSaveFile.h", "QSaveFile", "",
     "the windows' saver: refuses a target that is no regular file, writes a new temporary file of its own, "
     "looks at the target again and renames only when every byte got there"},
    {"input/ui/CheckedSaveFile.cpp", "QSaveFile", "", "the windows' saver (see CheckedSaveFile.h)"},
    {"input/ui/CheckedPrintFile.cpp", "setFileName", "",
     "points the printer at the new file the core made beside the chosen one (a name nothing had), and "
     "back at the chosen name once the pages are done; the printer opens a name only when its painter begins"},
    {"shell/ProgramSettings.cpp", "QSettings", "",
     "the one place settings are opened, after the settings files were found to be regular files (the user's "
     "own not a link) or the settings were moved to a folder of the session's own"},
    {"shell/ui/UpdateWindow.cpp", "QTemporaryFile", "std::make_unique<QTemporaryFile>(",
     "the download's temporary file: a new name Qt makes with O_CREAT | O_EXCL, which never opens what "
     "is there already"},
    {"shell/ZipBackup.cpp", "minizip", "fill_fopen64_filefunc(&io)",
     "the zip writer's file functions, whose opener is replaced at once by one that hands over the "
     "descriptor the core opened"},
    {"shell/ZipBackup.cpp", "minizip", "zipOpen2_64(temporary.c_str()",
     "the zip writer is handed the temporary archive the core opened (OpenOwnFileToWrite); its own opener "
     "is replaced, so the name is not opened again"},
};

// Blanks what is no code: comments, the contents of string and character literals (their quotes
// stay) and preprocessor lines. Line breaks stay where they are, so line numbers hold.
std::string Blank(const std::string& src) {
    std::string out = src;
    enum { Code, Line, Block, Str, Chr, Raw } state = Code;
    std::string rawEnd;
    bool lineStart = true;
    for (size_t k = 0; k < out.size(); ++k) {
        const char c = src[k];
        const char next = k + 1 < src.size() ? src[k + 1] : '\0';
        switch (state) {
        case Code:
            if (lineStart && c == '#') {
                // A preprocessor line (with its continuations): an #include names headers only.
                while (k < src.size() && !(src[k] == '\n' && src[k - 1] != '\\')) {
                    out[k] = ' ';
                    ++k;
                }
                lineStart = true;
                continue;
            }
            if (c == '/' && next == '/') state = Line, out[k] = ' ';
            else if (c == '/' && next == '*') state = Block, out[k] = ' ', out[++k] = ' ';
            else if (c == 'R' && next == '"' && (k == 0 || !(std::isalnum(static_cast<unsigned char>(src[k - 1])) || src[k - 1] == '_'))) {
                const size_t open = src.find('(', k + 2);
                rawEnd = ")" + src.substr(k + 2, open - k - 2) + "\"";
                for (size_t j = k + 2; j <= open; ++j) out[j] = ' ';
                k = open;
                state = Raw;
            } else if (c == '"') state = Str;
            else if (c == '\'' && !(k > 0 && std::isxdigit(static_cast<unsigned char>(src[k - 1])))) state = Chr;
            break;
        case Line:
            if (c == '\n') state = Code;
            else out[k] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') state = Code, out[k] = ' ', out[++k] = ' ';
            else if (c != '\n') out[k] = ' ';
            break;
        case Str:
        case Chr:
            if (c == '\\') {
                out[k] = ' ';
                if (next != '\n' && next != '\0') out[++k] = ' ';
            }
            else if (c == (state == Str ? '"' : '\'')) state = Code;
            else if (c != '\n') out[k] = ' ';
            break;
        case Raw:
            if (src.compare(k, rawEnd.size(), rawEnd) == 0) {
                for (size_t j = k; j + 1 < k + rawEnd.size(); ++j) out[j] = ' ';
                k += rawEnd.size() - 1;
                state = Code;
            } else if (c != '\n') {
                out[k] = ' ';
            }
            break;
        }
        if (c == '\n') lineStart = true;
        else if (c != ' ' && c != '\t') lineStart = false;
    }
    return out;
}

struct Finding {
    std::string file;
    int line;
    std::string rule;
    std::string text;
};

std::vector<Finding> Scan(const std::string& file, const std::string& source) {
    const std::string code = Blank(source);
    std::vector<Finding> found;
    const auto holds = [&](const std::vector<std::string>& words) {
        return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return code.find(w) != std::string::npos; });
    };
    for (const Rule& rule : Rules()) {
        if (!holds(rule.keywords) || holds(rule.clearedBy)) continue;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), rule.pattern); it != std::sregex_iterator(); ++it) {
            const auto at = static_cast<size_t>(it->position());
            const int line = 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(at), '\n'));
            const size_t from = source.rfind('\n', at) + 1;  // npos + 1 == 0 on the first line
            std::string text = source.substr(from, source.find('\n', at) - from);
            text.erase(0, text.find_first_not_of(" \t"));
            found.push_back({file, line, rule.id, text});
        }
    }
    return found;
}

std::string ReadSource(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The findings in the program's sources, read once for all tests.
const std::vector<Finding>& ScanTree() {
    static std::vector<Finding> all;
    static bool scanned = false;
    if (scanned) return all;
    scanned = true;
    const fs::path root = NODRA_SOURCE_DIR;
    for (const char* folder : kSourceFolders) {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files) {
            const auto found = Scan(fs::relative(p, root).generic_string(), ReadSource(p));
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return all;
}

bool Covers(const Allowed& a, const Finding& f) {
    return f.file == a.file && f.rule == a.rule && f.text.find(a.line) != std::string::npos;
}

bool IsAllowed(const Finding& f) {
    return std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const Allowed& a) { return Covers(a, f); });
}

// The scanner sees each way of opening, also written across lines, and none in comments,
// strings or calls that open nothing: without this, a pattern that never matches would let
// every open through.
TEST(FileOpenGuard, ScannerFindsEachWayOfOpening) {
    const struct {
        const char* code;
        const char* rule;  // nullptr: no finding
    } cases[] = {
        {"QFile f(name);\nf.open(QIODevice::ReadOnly);", "QFile"},
        {"auto f = std::make_unique<QFile>(path);", "QFile"},
        {"QFile::copy(a, b);", "QFile"},
        {"const QByteArray n = QFile::encodeName(name);", nullptr},
        {"if (QFile::exists(name)) QFile::remove(name);", nullptr},
        {"QSaveFile out(path);", "QSaveFile"},
        {"QTemporaryFile t(pattern);", "QTemporaryFile"},
        {"QLockFile lock(name);", "QTemporaryFile"},
        {"QTemporaryFile t;", "QTemporaryFile"},
        {"received_ = std::make_unique<QTemporaryFile>(pattern);", "QTemporaryFile"},
        {"class QTemporaryFile;\nstd::unique_ptr<QTemporaryFile> received_;", nullptr},
        {"QSettings settings;", "QSettings"},
        {"QSettings s(QSettings::NativeFormat, QSettings::UserScope, org, app);", "QSettings"},
        {"QSettings ini(path, QSettings::IniFormat);", "QSettings"},
        {"settings_ = std::make_unique<QSettings>(a, b);", "QSettings"},
        {"auto* s = new QSettings(this);", "QSettings"},
        {"void Store(QSettings& settings) const;", nullptr},
        {"std::function<std::unique_ptr<QSettings>()>& CadViewerSettings();", nullptr},
        {"QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);", nullptr},
        {"std::ifstream in(path, std::ios::binary);", "fstream"},
        {"std::ofstream(out) << text;", "fstream"},
        {"std::FILE* f = std::fopen(path.c_str(), \"rb\");", "fopen"},
        {"FILE* f = std::freopen(name, \"wb\", stdout);", "fopen"},
        {"FILE* f = fdopen(fd, \"wb\");", nullptr},
        {"const int fd = ::open(path.c_str(), O_RDONLY);", "open"},
        {"int fd = open(path.c_str(),\n            O_WRONLY | O_CREAT, 0644);", "open"},
        {"if (!session.open()) return false;", nullptr},
        {"bool CheckedReadFile::open(OpenMode mode) {\n    return Base::open(mode);", nullptr},
        {"if (!file.open(QIODevice::WriteOnly)) return;", nullptr},
        {"QImageReader reader(fileName);", "QtReaderByName"},
        {"Float(*this, e, QImageReader(\n    fileName).read());", "QtReaderByName"},
        {"QImageWriter writer(&file, \"BMP\");", nullptr},
        {"QPdfWriter pdf(path);", "QtReaderByName"},
        {"QPdfWriter pdf(&file);", nullptr},
        {"QImage img(fileName);", "QtByName"},
        {"const QPixmap pm(QStringLiteral(\"x.png\"));", "QtByName"},
        {"QSvgRenderer svg(path);", "QtByName"},
        {"QSvgRenderer svg(bytes);", nullptr},
        {"QImage image(w, h, QImage::Format_RGB32);", nullptr},
        {"b->setIcon(QIcon(swatch));", nullptr},
        {"gen.setFileName(name);", "setFileName"},
        {"printer.setOutputFileName(path);", "setFileName"},
        {"if (!image.save(path, \"PNG\")) return;", "loadSave"},
        {"image.load(name);", "loadSave"},
        {"translator.load(file);", "loadSave"},
        {"image.save(&file, \"PNG\");", nullptr},
        {"printDlg_->load(S_.s.Qarr);", nullptr},
        {"painter.save();", nullptr},
        {"const int n = counter.load(std::memory_order_relaxed);", nullptr},
        {"QFontDatabase::addApplicationFont(path);", "loadSave"},
        {"zipFile z = zipOpen64(name.c_str(), APPEND_STATUS_CREATE);", "minizip"},
        {"unzFile u = unzOpen(name);", "minizip"},
        {"zipFile z = zipOpen2_64(temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &io);", "minizip"},
        {"fill_fopen64_filefunc(&io);", "minizip"},
        {"zipOpenNewFileInZip4_64(zip, entry.c_str(), &info);", nullptr},
        {"if (::truncate(path.c_str(), 0) != 0) return;", "truncate"},
        {"fs::resize_file(path, 0);", "truncate"},
        {"QFile::resize(name, 0);", "QFile"},
        {"if (::ftruncate(fd, 0) != 0) return;\nname.truncate(8);", nullptr},
        {"if (!dxf.in(fileName, &builder)) return;", "dxflib"},
        {"if (!dxf.in(in, &b)) return;", nullptr},
        {"fs::copy_file(from, to, ec);", "copyFile"},
        {"std::filesystem::copy(from, to);", "copyFile"},
        {"QPrintDialog dialog(&printer, this);", "printToFile"},
        {"QPrintPreviewDialog preview(&printer, this);", "printToFile"},
        {"QPrintDialog dialog(&printer, this);\nPrintChecked(printer, paint);", nullptr},
        // What is no code is no finding.
        {"// std::ifstream in(path);\n/* QFile f(name); */", nullptr},
        {"error = \"QFile f(name); std::fopen(x) failed\";", nullptr},
        {"const char* s = R\"(QSettings settings; fopen(name))\";", nullptr},
        {"#include <QFile>\n#include <fstream>", nullptr},
        {"x = 'a'; y = 0x1'000; QFile f(name);", "QFile"},
    };
    for (const auto& c : cases) {
        const auto found = Scan("sample.cpp", c.code);
        if (!c.rule) {
            EXPECT_TRUE(found.empty()) << c.code << "\n  taken for: " << (found.empty() ? "" : found[0].rule);
        } else {
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Finding& f) { return f.rule == c.rule; }))
                << c.code << "\n  not taken for " << c.rule;
        }
    }
    // A finding names the line it is on.
    const auto found = Scan("sample.cpp", "int a;\n// QFile\n\n  std::ifstream in(p);\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[0].text, "std::ifstream in(p);");
}

TEST(FileOpenGuard, NoFileIsOpenedOutsideTheCheckedLayer) {
    std::ostringstream outside;
    for (const Finding& f : ScanTree()) {
        if (IsAllowed(f)) continue;
        const auto rule = std::find_if(Rules().begin(), Rules().end(), [&](const Rule& r) { return f.rule == r.id; });
        outside << "  " << f.file << ":" << f.line << ": " << rule->what << ": " << f.text << "\n";
    }
    EXPECT_TRUE(outside.str().empty())
        << "Files opened outside the checked layer (open them through core/OpenFile.h or core/TextFile.h, "
           "CheckedReadFile or CheckedSaveFile in the windows, OpenProgramSettings for settings; or, where an "
           "open is safe for a reason of its own, list it in kAllowed with that reason):\n"
        << outside.str();
}

// A place listed as allowed that no longer opens anything is taken off the list, so that it
// cannot let a new open through unseen.
TEST(FileOpenGuard, EveryAllowedPlaceStillOpens) {
    for (const Allowed& a : kAllowed) {
        const bool opens = std::any_of(ScanTree().begin(), ScanTree().end(), [&](const Finding& f) { return Covers(a, f); });
        EXPECT_TRUE(opens) << a.file << " is listed for " << a.rule << " at \"" << a.line << "\" (" << a.why
                           << ") but opens nothing that way there any longer";
        EXPECT_TRUE(std::string(a.why).size() > 10) << a.file << " is listed without its reason";
    }
}

}  // namespace
