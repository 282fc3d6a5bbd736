#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "fixtures/TempFolder.h"
#include "shell/LanguageFile.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;

namespace {

const std::string kGerman = std::string(NODRA_EXAMPLES_DIR) + "/../Languages/Lang_menu_ger.txt";

// UTF-16 bytes of ASCII text, little- or big-endian, with or without a mark.
std::string Utf16(const std::string& ascii, bool bigEndian, bool mark) {
    std::string out;
    const auto unit = [&](unsigned u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (mark) unit(0xFEFF);
    for (const char c : ascii) unit(static_cast<unsigned char>(c));
    return out;
}

class LanguageFileTest : public ::testing::Test {
protected:
    LanguageFileTest() : scope(h) { ResetLangMenuText(); }
    ~LanguageFileTest() override { ResetLangMenuText(); }
    ScriptedHost h;
    ScopedHost scope;
    Problem P;
    TempFolder dir;
};

}  // namespace

TEST_F(LanguageFileTest, GermanFileRoundTripsByteIdentical) {
    const std::string bytes = ReadBytes(kGerman);
    ASSERT_GT(bytes.size(), 1000u);
    const LanguageText t = DecodeLanguageFile(bytes);
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(EncodeLanguageFile(LanguageEditorText(t)), bytes);
    std::string error;
    ASSERT_TRUE(WriteLanguageFile(dir / "copy.txt", LanguageEditorText(t), error)) << error;
    EXPECT_EQ(ReadBytes(dir / "copy.txt"), bytes);
}

// The largest file the editor writes reads back as written: a header and the 920 texts, as
// long as a language file can hold them (4 MiB in all), in every kind of UTF-16 character
// (one-byte, two-byte and CJK characters, and emoji that take two units). One character more,
// or a zero character, is not saved, and the file on the disk stays as it was.
TEST_F(LanguageFileTest, LargestFileTheEditorWritesReadsBackEqual) {
    // The mark (2 bytes), the header "NODRA language file: largest" (28 units) and the empty
    // line, 920 texts, each line with CR LF (4 bytes): 3746 bytes besides the texts, so
    // (4 MiB − 3746) / 2 = 2095279 units of text: 2277 a line, one more in the first 439.
    const std::string header = "NODRA language file: largest";
    ASSERT_EQ(header.size(), 28u);
    const std::size_t units = (4u * 1024 * 1024 - 3746) / 2;
    ASSERT_EQ(units, 2095279u);
    // "Aä中😀" is 1 + 1 + 1 + 2 = 5 units; a line is that pattern, then 'x' up to its length.
    const std::string pattern = "A\u00E4\u4E2D\U0001F600";
    std::vector<std::string> texts;
    std::string editor = header + "\n\n";
    for (std::size_t k = 0; k < 920; ++k) {
        const std::size_t length = 2277 + (k < 439 ? 1 : 0);
        std::string line = std::to_string(k) + ":";
        std::size_t n = line.size();
        for (; n + 5 <= length; n += 5) line += pattern;
        line.append(length - n, 'x');
        texts.push_back(line);
        editor += line + "\n";
    }
    const std::string path = dir / "Lang_menu_big.txt";
    std::string error;
    ASSERT_TRUE(WriteLanguageFile(path, editor, error)) << error;
    const std::string written = ReadBytes(path);
    EXPECT_EQ(written.size(), 4u * 1024 * 1024);

    const LanguageText back = ReadLanguageFile(path);
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.lines.size(), 922u);
    EXPECT_EQ(back.lines[0], header);
    EXPECT_EQ(back.lines[1], "");
    for (std::size_t k = 0; k < 920; ++k) ASSERT_EQ(back.lines[k + 2], texts[k]) << "text " << k;
    EXPECT_EQ(LanguageEditorText(back), editor);
    // Loaded, every text is its entry, the last one included.
    ASSERT_TRUE(LoadLanguageFile(P, path));
    EXPECT_EQ(LangMenuText(0), texts[0]);
    EXPECT_EQ(LangMenuText(919), texts[919]);

    // Beyond what the reader takes: refused, and the file keeps its bytes.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } refused[] = {
        {"one character more", editor + "x", "4194306 bytes in UTF-16, more than a language file can hold (4 MiB)"},
        {"a zero character", header + "\n\nDatei" + std::string(1, '\0') + "Neu\n", "zero character"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        error.clear();
        EXPECT_FALSE(WriteLanguageFile(path, r.text, error));
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        // Compared whole, but not printed: the file is 4 MiB.
        EXPECT_TRUE(ReadBytes(path) == written) << "the saved file was changed";
    }
}

TEST_F(LanguageFileTest, GermanFileGivesTheFieldsOwnTerms) {
    ASSERT_TRUE(LoadLanguageFile(P, kGerman));
    const struct {
        int index;
        const char* text;
    } cases[] = {
        {0, "Datei"},
        {19, "Randbedingungen"},
        {43, "Randwärmeströme"},
        {44, "Wärmebrücken berechnen (EN ISO 10211-2)"},
        {61, "Sprache"},
        {178, "Wärmestrom"},
        {182, "Wärmeübergangswiderstand"},
        {278, "Berechnung anhalten"},
        {301, "&Ja"},
        {624, "WÄRMEBRÜCKEN NACH EN ISO 10211"},
        {898, "Bitte zuerst als DAT-Datei speichern."},
    };
    for (const auto& c : cases) EXPECT_EQ(LangMenuText(c.index), c.text) << c.index;
    // An entry without a German line keeps its English text (18 has none in either).
    EXPECT_EQ(LangMenuText(18), "");
    ResetLangMenuText();
    EXPECT_EQ(LangMenuText(0), "File");
}

TEST_F(LanguageFileTest, ByteOrders) {
    const std::string text = "Datei\r\nNeu\nOeffnen\rX";
    const std::vector<std::string> lines{"Datei", "Neu", "Oeffnen", "X"};
    for (const auto& [big, mark] : {std::pair{false, true}, std::pair{false, false}, std::pair{true, true}}) {
        const LanguageText t = DecodeLanguageFile(Utf16(text, big, mark));
        ASSERT_TRUE(t.ok) << big << mark << t.error;
        EXPECT_EQ(t.lines, lines);
        EXPECT_FALSE(t.endsWithBreak);
    }
    // The text ends at the first zero character.
    const LanguageText cut = DecodeLanguageFile(Utf16("A\r\nB", false, true) + std::string(2, '\0') + Utf16("C", false, false));
    EXPECT_EQ(cut.lines, (std::vector<std::string>{"A", "B"}));
    // Characters beyond Latin-1 and beyond the basic plane survive.
    const std::string umlaut("\xFF\xFE\xE4\x00\x3D\xD8\x00\xDE\x0D\x00\x0A\x00", 12);  // "ä😀" CR LF
    const LanguageText u = DecodeLanguageFile(umlaut);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(u.lines, (std::vector<std::string>{"\xC3\xA4\xF0\x9F\x98\x80"}));
    EXPECT_EQ(EncodeLanguageFile(LanguageEditorText(u)), umlaut);
}

TEST_F(LanguageFileTest, DamagedFilesAreRefusedAndTheLanguageKept) {
    ASSERT_TRUE(LoadLanguageFile(P, kGerman));
    const std::string good = ReadBytes(kGerman);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"odd length", good.substr(0, 1001)},
        {"truncated inside a surrogate pair", std::string("\xFF\xFE\x41\x00\x3D\xD8", 6)},
        {"lone low surrogate", std::string("\xFF\xFE\x00\xDE\x41\x00", 6)},
        {"UTF-8 mark on text that is not UTF-8", "\xEF\xBB\xBF" "Datei\r\n\xD6" "ffnen\r\n"},
        {"UTF-32 mark", std::string("\xFF\xFE\0\0D\0\0\0", 8)},
        {"8-bit text", "Datei\r\n\xD6" "ffnen\r\n"},
    };
    for (const auto& c : cases) {
        Touch(dir / "bad.txt", c.bytes);
        h.infos.clear();
        EXPECT_FALSE(LoadLanguageFile(P, dir / "bad.txt")) << c.what;
        ASSERT_EQ(h.infos.size(), 1u) << c.what;
        EXPECT_NE(h.infos[0].find(dir / "bad.txt"), std::string::npos) << c.what;
        EXPECT_EQ(LangMenuText(0), "Datei") << c.what;
    }
    h.infos.clear();
    EXPECT_FALSE(LoadLanguageFile(P, dir / "none.txt"));
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Could not find language file " + (dir / "none.txt"));
    EXPECT_EQ(LangMenuText(0), "Datei");
}

// A language file saved as UTF-8, as text editors save text, reads as written: with its mark
// or without, of any length (an odd number of bytes is no cut UTF-16 there). 8-bit text of a
// code page and a UTF-8 mark on other text are each refused in words of their own.
TEST_F(LanguageFileTest, Utf8FilesReadAsWrittenAndOtherTextIsToldAsSuch) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } read[] = {
        {"ASCII", "Datei\r\nNeu\r\nOeffnen", {"Datei", "Neu", "Oeffnen"}},
        {"with mark", "\xEF\xBB\xBF" "Datei\r\nNeu\r\n\xC3\x96" "ffnen\r\n", {"Datei", "Neu", "\xC3\x96" "ffnen"}},
        {"Cyrillic, LF", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9\n",
         {"\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB", "\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9"}},
    };
    bool odd = false;
    for (const auto& c : read) {
        odd = odd || c.bytes.size() % 2 == 1;
        const LanguageText t = DecodeLanguageFile(c.bytes);
        ASSERT_TRUE(t.ok) << c.what << ": " << t.error;
        EXPECT_EQ(t.lines, c.lines) << c.what;
    }
    EXPECT_TRUE(odd);  // the case UTF-16 took for cut short
    // Loaded, the file gives the table its texts.
    Touch(dir / "Lang_menu_ger.txt", read[1].bytes);
    ASSERT_TRUE(LoadLanguageFile(P, dir / "Lang_menu_ger.txt")) << (h.infos.empty() ? "" : h.infos[0]);
    EXPECT_EQ(LangMenuText(2), "\xC3\x96" "ffnen");

    const struct {
        const char* what;
        std::string bytes;
        const char* said;
    } refused[] = {
        {"8-bit text", "Datei\r\n\xD6" "ffnen\r\n", "The language file is 8-bit text of a code page"},
        {"UTF-8 mark on damaged text", "\xEF\xBB\xBF" "Datei\xC3\r\n", "starts with a UTF-8 mark but is not UTF-8 text"},
        {"odd UTF-16", Utf16("Datei\r\n", false, true) + "D", "cut short (an odd number of bytes)"},
    };
    for (const auto& c : refused) {
        const LanguageText t = DecodeLanguageFile(c.bytes);
        EXPECT_FALSE(t.ok) << c.what;
        EXPECT_NE(t.error.find(c.said), std::string::npos) << c.what << ": " << t.error;
    }
}

TEST_F(LanguageFileTest, LinesGiveEntries) {
    // A free first line and an empty second one: the third line is entry 0.
    ApplyLanguageLines({"free", "", "Datei", "  Neu\t", "", "Speichern"});
    EXPECT_EQ(LangMenuText(0), "Datei");
    EXPECT_EQ(LangMenuText(1), "Neu");
    EXPECT_EQ(LangMenuText(2), "Open...");  // empty line: English stays
    EXPECT_EQ(LangMenuText(3), "Speichern");
    EXPECT_EQ(LangMenuText(4), "Save As...");
    // Only a first line: entry 0, everything else English (also what the last file set).
    ApplyLanguageLines({"Fichier"});
    EXPECT_EQ(LangMenuText(0), "Fichier");
    EXPECT_EQ(LangMenuText(1), "New");
    EXPECT_EQ(LangMenuText(3), "Save");
    // A second line that is not empty: no header.
    ApplyLanguageLines({"A", "B", "C"});
    EXPECT_EQ(LangMenuText(1), "B");
    // Lines past entry 919 are ignored.
    std::vector<std::string> many(925, "x");
    many[919] = "last";
    many[920] = "beyond";
    ApplyLanguageLines(many);
    EXPECT_EQ(LangMenuText(919), "last");
    EXPECT_EQ(LangMenuText(920), "");
}

TEST_F(LanguageFileTest, NamesListsAndChoice) {
    const struct {
        const char* name;
        const char* file;
        int chart;
    } cases[] = {
        {"German", "Lang_menu_GER.txt", 16},  {"Swedish", "Lang_menu_SWE.txt", 38},
        {"svenska", "Lang_menu_SVE.txt", -1}, {"Afrikaans", "Lang_menu_AFR.txt", -1},
        {"Chinese", "Lang_menu_CHI.txt", 5},  {"dutch", "Lang_menu_DUT.txt", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageFileFor(c.name), c.file) << c.name;
        EXPECT_EQ(ChartLanguageFor(c.name), c.chart) << c.name;
    }
    EXPECT_EQ(ChartLanguages().size(), 42u);
    EXPECT_EQ(ChartLanguages()[kChartEnglish], "English");

    std::vector<std::string> names;
    EXPECT_FALSE(ReadLanguageList(dir.str(), names));
    Touch(dir / "LANG.TXT", "English\r\n\r\nGerman\r\n  \r\nSvenska\r\n");
    ASSERT_TRUE(ReadLanguageList(dir.str(), names));  // found in any letter case
    EXPECT_EQ(names, (std::vector<std::string>{"English", "German", "Svenska"}));

    EXPECT_FALSE(ReadLanguageChoice(dir.str()).exists);
    std::string error;
    ASSERT_TRUE(WriteLanguageChoice(dir.str(), true, "/x/Languages/Lang_menu_ger.txt", "German", error));
    EXPECT_EQ(ReadBytes(dir / "Default_Language.txt"), "1 (use language files)\r\nLANG_MENU_GER.TXT\r\nGerman\r\n");
    const LanguageChoice c = ReadLanguageChoice(dir.str());
    EXPECT_TRUE(c.exists);
    EXPECT_EQ(c.flag, '1');
    EXPECT_EQ(c.fileName, "LANG_MENU_GER.TXT");
    EXPECT_EQ(c.chartLanguage, "German");
    ASSERT_TRUE(WriteLanguageChoice(dir.str(), false, "", "English", error));
    EXPECT_EQ(ReadLanguageChoice(dir.str()).flag, '0');
    // A folder that is not there is no write protection: the reason is said as it is.
    EXPECT_FALSE(WriteLanguageChoice(dir / "missing/folder", true, "x", "y", error));
    EXPECT_EQ(error.rfind("Could not save file " + (dir / "missing/folder") + "/Default_Language.txt: ", 0), 0u) << error;
    EXPECT_EQ(error.find("write-protected"), std::string::npos) << error;
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}
