// The material list and its file: the 89-byte record, reading with duplicates, reserved
// entries and merging, broken files, the listing, the start-up choice and the editor's
// field checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/TempFolder.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"

namespace nodra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

// Replaces the file's content with exactly these bytes. Binary mode keeps NUL bytes and "\r\n" as
// they are, so broken or handmade records reach the reader unchanged.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The defaults give a material with conductivities 1 and capacity 1, blue and solid. Each field is
// kept as the text the list stores, so tests compare the exact strings, not parsed numbers.
TRec Rec(const std::string& name, const std::string& lx = "1", const std::string& ly = "1",
         const std::string& c = "1", int32_t color = kColorBlue, uint8_t style = kStyleSolid) {
    TRec r;
    r.MatName = name;
    r.LxName = lx;
    r.LyName = ly;
    r.CapName = c;
    r.MyColor = color;
    r.MyStyle = style;
    return r;
}

// A record laid out byte by byte from the file description, independent of the encoder.
std::string HandRecord(const std::string& name, const std::string& lx, const std::string& ly, const std::string& c,
                       uint32_t color, uint8_t style) {
    // The record starts as 89 zero bytes, so each field's unused tail is NUL. Offsets follow from
    // the field sizes: name 1+50 ends at 51, each value 1+10 (51, 62, 73) ends at 84, then 4
    // colour bytes (84–87) and the style byte at 88.
    std::string b(89, '\0');
    // Writes one length-prefixed field: its size in the first byte and its characters after it.
    // Each string must fit its field, or it runs into the next field's bytes.
    auto put = [&b](int offset, const std::string& s) {
        b[static_cast<std::size_t>(offset)] = static_cast<char>(s.size());
        b.replace(static_cast<std::size_t>(offset) + 1, s.size(), s);
    };
    put(0, name);
    put(51, lx);
    put(62, ly);
    put(73, c);
    // The colour is stored lowest byte first, so 0x00C0C0C0 becomes C0 C0 C0 00 at offsets 84 to
    // 87.
    b[84] = static_cast<char>(color & 0xFF);
    b[85] = static_cast<char>((color >> 8) & 0xFF);
    b[86] = static_cast<char>((color >> 16) & 0xFF);
    b[87] = static_cast<char>((color >> 24) & 0xFF);
    b[88] = static_cast<char>(style);
    return b;
}

// Each test gets its own host, which collects every message in host.infos, plus a fresh Problem,
// an empty Materials and an empty temporary folder. Members are built in the order declared, so
// scope installs host only after host exists and goes away before it.
class MaterialFileTest : public ::testing::Test {
protected:
    ScriptedHost host;
    ScopedHost scope{host};
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Materials M;
    TempFolder dir;

    std::string Path(const std::string& name) { return dir / name; }
    // Reads a file of the temporary folder into M, and also passes that folder as the data folder
    // the reader searches.
    bool Read(const std::string& name, bool merge = false) {
        return ReadMaterialFile(*P, M, Path(name), merge, dir.str());
    }
};

TEST_F(MaterialFileTest, RecordLayoutMatchesTheFileDescription) {
    // "Stål" is 4 characters in Windows-1252 (å = 0xE5), 5 bytes in UTF-8.
    const std::string bytes = HandRecord("St\xE5l S235", "50", "45.5", "3.51", 0x00C0C0C0u, 6);
    TRec r;
    std::string reason;
    // Decoding must succeed before the fields are compared; on failure the decoder's reason is
    // printed.
    ASSERT_TRUE(DecodeTRec(bytes.data(), r, reason)) << reason;
    EXPECT_EQ(r.MatName, "Stål S235");
    EXPECT_EQ(r.LxName, "50");
    EXPECT_EQ(r.LyName, "45.5");
    EXPECT_EQ(r.CapName, "3.51");
    // 12632256 is 0xC0C0C0 (192·65536 + 192·256 + 192), read back from the little-endian bytes.
    EXPECT_EQ(r.MyColor, 12632256);
    EXPECT_EQ(r.MyStyle, 6);
    // Encoding the decoded record must give back the handmade bytes exactly, including the
    // single-byte name letter.
    EXPECT_EQ(EncodeTRec(r), bytes);
}

TEST_F(MaterialFileTest, WriteReadWriteIsByteIdentical) {
    MaterialList list;
    list.Add(Rec("Beton C25/30 armiert", "2.3", "2.1", "2.3", 0x123456, kStyleCross));
    list.Add(Rec("Lättbetong 500 kg/m³ — sågad", "0.12", "0.12", "0.5", 0x7F00FF, kStyleBDiagonal));
    // Every field is filled to its width: a 50-character name and 10-character values. The colour
    // −1 puts 0xFF in all four colour bytes.
    list.Add(Rec(std::string(50, 'N'), "1234567890", "0.0000001", "9.99e-3", -1, kStyleDiagCross));
    list.AddBasic();
    const std::string first = Path("first.MTL");
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(list, first, error)) << error;
    // The file holds only whole records: 89 bytes for each entry, the reserved ones that AddBasic
    // adds included.
    EXPECT_EQ(fs::file_size(first), 89u * static_cast<unsigned>(list.count()));

    ASSERT_TRUE(Read("first.MTL"));
    EXPECT_EQ(M.DataList.entries(), list.entries());  // TDEP_STEEL is reserved: nothing added
    ASSERT_TRUE(WriteMaterialFile(M.DataList, Path("second.MTL"), error)) << error;
    // A second write of what was read gives the same bytes, so reading and writing change nothing.
    EXPECT_EQ(ReadBytes(Path("second.MTL")), ReadBytes(first));
    // Only the base name is kept for the data file, not the folder.
    EXPECT_EQ(P->MtlFileName, "first.MTL");
}

// The largest list the editor saves, of records with every field full, is read back whole;
// one record more is refused by the writer, and the file keeps what it held.
TEST_F(MaterialFileTest, TheLargestFileTheEditorWritesReadsBackWhole) {
    // 16 MiB of 89-byte records: 16777216 / 89 = 188508 (188508 × 89 = 16777212).
    constexpr int kMost = 188508;
    // The writer's limit must be the count that fits in 16 MiB, as worked out above.
    ASSERT_EQ(kMaxMaterialRecords, kMost);
    std::vector<TRec> generated;
    const int reserved = static_cast<int>(ReservedMaterials().size());
    generated.reserve(static_cast<std::size_t>(kMost));
    // Leaves room for the reserved entries, so that after AddBasic the list holds exactly kMost
    // records.
    for (int k = 0; k < kMost - reserved; ++k) {
        char digits[12];
        // The six-digit zero padding makes text order follow k for every k up to 188507, so the
        // generated vector is already sorted by name.
        std::snprintf(digits, sizeof digits, "%06d", k);
        std::string name = std::string("Layer ") + digits + " ";
        // "Layer " plus six digits plus a blank is 13 characters, and 37 'q's bring it to 50.
        name += std::string(50 - name.size(), 'q');  // the whole 50 characters
        // Each value is 10 characters, the most a field holds. Subtracting k gives each record a
        // different colour.
        generated.push_back(Rec(name, "1.23456789", "9.87654321", "0.12345678", 0x00ABCDEF - k, kStyleDiagCross));
    }
    MaterialList list;
    list.Assign(std::move(generated));  // made in name order
    list.AddBasic();
    ASSERT_EQ(list.count(), kMost);
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(list, Path("most.MTL"), error)) << error;
    EXPECT_EQ(fs::file_size(Path("most.MTL")), 16777212u);
    // If the read fails, the last message the host received is printed.
    ASSERT_TRUE(Read("most.MTL")) << (host.infos.empty() ? "" : host.infos.back());
    EXPECT_TRUE(M.LastDuplicates.empty());
    EXPECT_EQ(M.DataList.entries(), list.entries());

    // The bytes are kept so the test can show that the refused write leaves the file as it was.
    const std::string before = ReadBytes(Path("most.MTL"));
    list.Add(Rec("Zinc"));
    EXPECT_FALSE(WriteMaterialFile(list, Path("most.MTL"), error));
    // Adding one more record makes 188509, one over the limit.
    EXPECT_EQ(error, "its 188509 materials are more than a material file can hold (188508).");
    EXPECT_EQ(ReadBytes(Path("most.MTL")), before);
}

// The list's file is the one it was read from or saved to: a failed read, a merge and a
// data file naming none leave it; Save As moves it and names it for the data file too.
TEST_F(MaterialFileTest, TheListKeepsTheFileItCameFrom) {
    MaterialList one;
    one.Add(Rec("Concrete"));
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(one, Path("Ghost2.mtl"), error)) << error;
    ASSERT_TRUE(WriteMaterialFile(one, Path("other.mtl"), error)) << error;
    // A list that was never read from a file or saved to one names no file.
    EXPECT_EQ(MaterialListFile(M), "");  // made without a file
    ASSERT_TRUE(Read("Ghost2.mtl"));
    // After a successful read, the list's file is the full path that was read.
    EXPECT_EQ(MaterialListFile(M), Path("Ghost2.mtl"));
    // A missing file fails and leaves the list's file as it was.
    EXPECT_FALSE(Read("ghost.mtl"));      // not there
    ASSERT_TRUE(Read("other.mtl", true));  // merged
    // "NONE" is how the data file says it names no material file; the list's own file must not
    // follow it.
    P->MtlFileName = "NONE";               // a data file naming no material file
    EXPECT_EQ(MaterialListFile(M), Path("Ghost2.mtl"));
    // Named in other letters, the file is the one the folder holds.
    M.ReadFrom = Path("GHOST2.MTL");
    // A path that differs only in letter case resolves to the spelling the folder holds.
    EXPECT_EQ(MaterialListFile(M), Path("Ghost2.mtl"));

    M.DataList.Add(Rec("Zinc"));
    // A plain save (false) writes the list's own file and leaves the data file's name at "NONE".
    ASSERT_TRUE(SaveMaterialList(*P, M, MaterialListFile(M), false, dir.str(), error)) << error;
    EXPECT_EQ(P->MtlFileName, "NONE");
    // A Save As (true) moves the list to the new file and gives the data file its base name.
    ASSERT_TRUE(SaveMaterialList(*P, M, Path("fresh.mtl"), true, dir.str(), error)) << error;
    EXPECT_EQ(MaterialListFile(M), Path("fresh.mtl"));
    EXPECT_EQ(P->MtlFileName, "fresh.mtl");
    // Both saves wrote the list with "Zinc" added, so reading either file back must give the
    // current entries.
    for (const char* name : {"Ghost2.mtl", "fresh.mtl"}) {
        SCOPED_TRACE(name);
        Materials back;
        ASSERT_TRUE(ReadMaterialFile(*P, back, Path(name), false, dir.str()));
        EXPECT_EQ(back.DataList.entries(), M.DataList.entries());
    }
    // No second file was made: either "GHOST2.MTL" does not exist, or it is the same file under a
    // case-insensitive file system.
    EXPECT_FALSE(fs::exists(Path("GHOST2.MTL")) && !fs::equivalent(Path("GHOST2.MTL"), Path("Ghost2.mtl")));
}

TEST_F(MaterialFileTest, BrokenFilesAreReportedAndLeaveTheList) {
    // A valid record: red (255), solid style (0), every length byte within its field.
    const std::string good = HandRecord("Concrete", "1.7", "1.7", "2.1", 255, 0);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Copies the good record with one byte changed, so each case breaks exactly one field.
    auto with = [&good](int offset, char value) {
        std::string b = good;
        b[static_cast<std::size_t>(offset)] = value;
        return b;
    };
    const Case cases[] = {
        {"empty file", "", "the file is empty"},
        {"shorter than a record", good.substr(0, 60), "shorter than one material record"},
        {"no good record", with(0, 51) + with(88, 8), "none of its 2 records can be read (record 1: the name's length byte exceeds 50)"},
        {"lx length 11", with(51, 11), "record 1: the length byte of the thermal conductivity in x exceeds 10"},
        {"cap length 255", with(73, static_cast<char>(255)), "heat capacity exceeds 10"},
        {"NaN conductivity", HandRecord("Glass", "NaN", "1", "1", 0, 0), "\"NaN\" is not a finite number"},
        {"infinite capacity", HandRecord("Glass", "1", "1", "inf", 0, 0), "\"inf\" is not a finite number"},
        {"overflowing value", HandRecord("Glass", "1", "1e999", "1", 0, 0), "\"1e999\" is not a finite number"},
        {"no name", HandRecord("", "1", "1", "1", 0, 0), "a material without a name"},
        {"brush style 8", with(88, 8), "brush style 8 is not 0 to 7"},
    };
    // A list and a file name are set up beforehand, so each failed read can be shown to change
    // neither.
    M.DataList.Add(Rec("Old material"));
    const auto before = M.DataList.entries();
    P->MtlFileName = "OLD.MTL";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so exactly one message per failed read can be checked.
        host.infos.clear();
        WriteFile(Path("bad.MTL"), c.bytes);
        EXPECT_FALSE(Read("bad.MTL"));
        ASSERT_EQ(host.infos.size(), 1u);
        // rfind from position 0 checks that the message begins with the header naming the file.
        EXPECT_EQ(host.infos[0].rfind("Error reading material file " + Path("bad.MTL") + ".", 0), 0u);
        EXPECT_NE(host.infos[0].find(c.reason), std::string::npos) << host.infos[0];
        EXPECT_EQ(M.DataList.entries(), before);
        EXPECT_EQ(P->MtlFileName, "OLD.MTL");
    }
    host.infos.clear();
    EXPECT_FALSE(Read("missing.MTL"));
    ASSERT_EQ(host.infos.size(), 1u);
    // A missing file gets the header alone, with no reason after it.
    EXPECT_EQ(host.infos[0], "Error reading material file " + Path("missing.MTL") + ".");
    EXPECT_EQ(M.DataList.entries(), before);
}

// Broken records among good ones: the good ones are read, the broken ones named by number,
// and the file is left as it was.
TEST_F(MaterialFileTest, BrokenRecordsAreLeftOutAndNamed) {
    const std::string good = HandRecord("Concrete", "1.7", "1.7", "2.1", 255, 0);
    // Style byte 9 is outside 0 to 7, so Brick becomes record 2's error.
    std::string styled = HandRecord("Brick", "0.6", "0.6", "1.4", 1, 0);
    styled[88] = 9;
    std::string tooLong = HandRecord("Glass", "1", "1", "2", 3, 0);
    // A name length of 60 exceeds the 50-byte field, so Glass becomes record 5's error.
    tooLong[0] = 60;
    // Six records in order: 1 Concrete, 2 Brick (bad style), 3 Timber, 4 no name, 5 name too long,
    // 6 Steel. Records 1, 3 and 6 are the readable ones.
    const std::string bytes = good + styled + HandRecord("Timber", "0.13", "0.13", "0.8", 2, 0) +
                              HandRecord("", "1", "1", "1", 0, 0) + tooLong + HandRecord("Steel", "50", "50", "3.6", 4, 0);
    WriteFile(Path("Mixed.MTL"), bytes);
    // This entry shows that a read that is not a merge replaces the list instead of adding to it.
    M.DataList.Add(Rec("Old material"));
    ASSERT_TRUE(Read("Mixed.MTL"));
    for (const char* name : {"Concrete", "Timber", "Steel"}) EXPECT_GE(M.DataList.IndexOf(name), 0) << name;
    EXPECT_LT(M.DataList.IndexOf("Brick"), 0);
    EXPECT_LT(M.DataList.IndexOf("Old material"), 0);
    // LastAdded counts only the records taken from the file, not the reserved entries.
    EXPECT_EQ(M.LastAdded, 3);
    EXPECT_EQ(P->MtlFileName, "Mixed.MTL");
    ASSERT_EQ(host.infos.size(), 1u);
    // Lines are joined with "\r\n": the header, one line per left-out record in file order, then
    // the totals.
    EXPECT_EQ(host.infos[0], "Error reading material file " + Path("Mixed.MTL") + ".\r\n" +
                                 "record 2: material Brick: brush style 9 is not 0 to 7.\r\n" +
                                 "record 4: a material without a name.\r\n" +
                                 "record 5: the name's length byte exceeds 50.\r\n" +
                                 "3 records were left out, 3 read. The file is not changed until the material list is saved.");
    // The reader must not rewrite the file it read.
    EXPECT_EQ(ReadBytes(Path("Mixed.MTL")), bytes);
}

TEST_F(MaterialFileTest, TrailingPartialRecordIsIgnored) {
    const std::string bytes = HandRecord("Brick", "0.6", "0.6", "1.4", 1, 0) +
                              HandRecord("Timber", "0.13", "0.13", "0.8", 2, 0) + std::string(22, 'x');
    // Two whole records (178 bytes) plus 22 stray bytes.
    ASSERT_EQ(bytes.size(), 200u);
    WriteFile(Path("p.MTL"), bytes);
    ASSERT_TRUE(Read("p.MTL"));
    EXPECT_EQ(M.LastAdded, 2);
    // Name lookups ignore letter case, so "brick" finds "Brick".
    EXPECT_GE(M.DataList.IndexOf("brick"), 0);
    EXPECT_GE(M.DataList.IndexOf("TIMBER"), 0);
    // Only the two whole records join the reserved entries; the stray bytes add nothing.
    EXPECT_EQ(M.DataList.count(), 2 + static_cast<int>(ReservedMaterials().size()));
}

TEST_F(MaterialFileTest, DuplicatesReservedNamesAndFrameCavityColour) {
    // Four records: a name twice in different case, a reserved name, and a reserved name in other
    // letters.
    WriteFile(Path("d.MTL"), HandRecord("Concrete", "1.7", "1.7", "2.1", 1, 0) +
                                 HandRecord("CONCRETE", "2.5", "2.5", "2.4", 2, 0) +
                                 HandRecord("BITMAP", "1", "1", "1", 4242, 3) +
                                 HandRecord("frame CAVITY", "1", "1", "1", 99, 2));
    ASSERT_TRUE(Read("d.MTL"));
    const int concrete = M.DataList.IndexOf("concrete");
    ASSERT_GE(concrete, 0);
    // Of two names differing only in case, the first in the file is kept with its own values, and
    // the second is reported as a duplicate.
    EXPECT_EQ(M.DataList.at(concrete).MatName, "Concrete");
    EXPECT_EQ(M.DataList.at(concrete).LxName, "1.7");
    EXPECT_EQ(M.LastDuplicates, std::vector<std::string>{"CONCRETE"});
    // The label switches between singular and plural and states the count for more than one.
    EXPECT_EQ(ReplacedLabelText(1), "This material already existed and was not replaced:");
    EXPECT_EQ(ReplacedLabelText(3), "These 3 materials already existed and were not replaced:");

    const TRec& bitmap = M.DataList.at(M.DataList.IndexOf("BITMAP"));
    // A file record under a reserved name keeps the colour and style the file gives it.
    EXPECT_EQ(bitmap.MyColor, 4242);
    EXPECT_EQ(bitmap.MyStyle, 3);
    const TRec& cavity = M.DataList.at(M.DataList.IndexOf("Frame cavity"));
    EXPECT_EQ(cavity.MatName, "frame CAVITY");
    // The frame cavity keeps the file's spelling of its name, but its colour is always
    // kFrameCavityColor.
    EXPECT_EQ(cavity.MyColor, kFrameCavityColor);
    // Every reserved name is there once.
    for (const TRec& r : ReservedMaterials()) EXPECT_GE(M.DataList.IndexOf(r.MatName), 0) << r.MatName;
    // The reserved names in the file take their reserved places, so only Concrete adds to the
    // count.
    EXPECT_EQ(M.DataList.count(), 1 + static_cast<int>(ReservedMaterials().size()));
}

TEST_F(MaterialFileTest, MergeAddsTheMissingAndCountsThem) {
    MaterialList start;
    start.Add(Rec("Brick"));
    start.Add(Rec("Timber"));
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(start, Path("start.MTL"), error));
    ASSERT_TRUE(Read("start.MTL"));
    std::string five;
    // Three new names (Glass, Steel, Zinc) and two names differing only in case from entries
    // already in the list.
    for (const char* n : {"Glass", "brick", "Steel", "TIMBER", "Zinc"}) five += HandRecord(n, "1", "1", "1", 0, 0);
    WriteFile(Path("five.MTL"), five);
    host.infos.clear();
    ASSERT_TRUE(Read("five.MTL", true));
    ASSERT_EQ(host.infos.size(), 1u);
    // The message counts only the three new materials.
    EXPECT_EQ(host.infos[0], "3 valid items added.");
    // Duplicates are listed in the merged file's spelling.
    EXPECT_EQ(M.LastDuplicates, (std::vector<std::string>{"brick", "TIMBER"}));
    // The entry already in the list keeps its own spelling.
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf("brick")).MatName, "Brick");
    EXPECT_EQ(P->MtlFileName, "start.MTL");  // a merge keeps the file in use
}

TEST_F(MaterialFileTest, TemperatureDependentMaterialsJoinTheList) {
    // With TDep_List.txt in the data folder, reading a material file also adds the
    // temperature-dependent materials it lists.
    fs::copy_file(std::string(NODRA_TEST_DATA_DIR) + "/tdep/good/TDep_List.txt", Path("TDep_List.txt"));
    WriteFile(Path("t.MTL"), HandRecord("Concrete", "1.7", "1.7", "2.1", 1, 0));
    ASSERT_TRUE(Read("t.MTL"));
    const int soil = M.DataList.IndexOf("TDEP_SOIL");
    ASSERT_GE(soil, 0);
    EXPECT_EQ(M.DataList.at(soil).MyColor, kColorYellow);
    // An added temperature-dependent material shows conductivity "1" and is drawn yellow.
    EXPECT_EQ(M.DataList.at(soil).LxName, "1");
    EXPECT_GE(M.DataList.IndexOf("TDEP_TABLE"), 0);
    // The reserved steel keeps its values.
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf("TDEP_STEEL")).LxName, "53.333");
}

TEST_F(MaterialFileTest, ListingPadsShortNamesOnly) {
    MaterialList list;
    list.Add(Rec("Brick", "0.6", "0.5", "1.4", 255));
    list.Add(Rec(std::string(45, 'L'), "1", "2", "3", 7));
    const auto lines = MaterialListing(list);
    ASSERT_EQ(lines.size(), 2u);
    // Names shorter than 41 characters are padded to 41; then come capacity, x, y and colour, each
    // after one blank.
    EXPECT_EQ(lines[0], "Brick" + std::string(36, ' ') + " 1.4 0.6 0.5 255");
    // A 45-character name is not cut or padded, only followed by one blank.
    EXPECT_EQ(lines[1], std::string(45, 'L') + " 3 1 2 7");
}

TEST_F(MaterialFileTest, StartWithoutDefaultFileHoldsReservedAndTwoMaterials) {
    // The data folder holds no DEFAULT.MTL, so the reserved entries plus two built-in materials
    // are used.
    LoadStartMaterials(*P, M, dir.str(), "/home/user/Documents/QUIMBO/NODRA_v9/");
    EXPECT_EQ(M.DataList.count(), 18);
    const TRec& one = M.DataList.at(M.DataList.IndexOf("Material 1"));
    EXPECT_EQ(one.LxName, "1");
    EXPECT_EQ(one.MyColor, kColorBlue);
    const TRec& two = M.DataList.at(M.DataList.IndexOf("Material 2"));
    EXPECT_EQ(two.CapName, "2");
    EXPECT_EQ(two.MyColor, kColorYellow);
    // The message names the missing file, the folder passed as the second folder, and the data
    // folder.
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], "Material file " + dir.str() + "/DEFAULT.MTL was not found.\r\n\r\n"
                             "Make sure the file is placed in folder: \r\n/home/user/Documents/QUIMBO/NODRA_v9/"
                             "\r\n\r\nor in folder: \r\n" + dir.str());
}

TEST_F(MaterialFileTest, DefaultChoiceFileNamesTheStartFile) {
    std::string error;
    MaterialList mine;
    mine.Add(Rec("Mine only"));
    ASSERT_TRUE(WriteMaterialFile(mine, Path("MINE.MTL"), error));
    // Blank lines are skipped and blanks around a name trimmed; only the first name is used, so
    // OTHER.MTL is ignored.
    WriteFile(Path("Default_MTL_Filename.txt"), "\r\n  MINE.MTL  \r\n\r\nOTHER.MTL\r\n");
    LoadStartMaterials(*P, M, dir.str(), "/docs/");
    EXPECT_EQ(M.DefaultMtlName, "MINE.MTL");
    EXPECT_GE(M.DataList.IndexOf("Mine only"), 0);
    // A named file that is found and read gives no message.
    EXPECT_TRUE(host.infos.empty());

    // A named file that is missing falls back to DEFAULT.MTL, with a message.
    WriteFile(Path("Default_MTL_Filename.txt"), "GONE.MTL\r\n");
    // The missing name is reported in the host's message, and DEFAULT.MTL is returned in its
    // place.
    EXPECT_EQ(ChooseDefaultMtlName(*P, dir.str()), "DEFAULT.MTL");
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], "Could not find initial material file \"GONE.MTL\" as given in file Default_MTL_Filename.txt.");
}

// The data folder's default material file, or the file naming it, that is there but no file
// to read (a named pipe, a folder, a link to a device) is said, with what is used instead:
// the list that comes with the program is never shown under the person's file's name unsaid.
TEST_F(MaterialFileTest, ADefaultFileThatIsNoFileIsSaidBeforeAnotherIsUsed) {
    // Holds the DEFAULT.MTL that comes with the program, passed as an extra folder to search.
    TempFolder program;
    MaterialList shipped;
    shipped.Add(Rec("Shipped only"));
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(shipped, program / "DEFAULT.MTL", error)) << error;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "a named pipe"},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, "a folder"},
        {"device link", [](const std::string& path) { fs::create_symlink("/dev/null", path); }, "a link to a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each kind of non-file is tried first as the default material file and then as the file
        // that names it.
        for (const char* name : {"Default.mtl", "Default_MTL_Filename.txt"}) {
            SCOPED_TRACE(name);
            const std::string path = Path(name);
            c.make(path);
            host.infos.clear();
            // The program folder is searched after the data folder, so its list is the one
            // expected to load.
            LoadStartMaterials(*P, M, dir.str(), "/docs/", {program.str() + "/"});
            EXPECT_GE(M.DataList.IndexOf("Shipped only"), 0);
            ASSERT_EQ(host.infos.size(), 1u);
            EXPECT_NE(host.infos[0].find(path + " is not a regular file (" + c.kind + ")."), std::string::npos)
                << host.infos[0];
            // What is used instead differs: for the default file it is the program's file, for the
            // naming file it is DEFAULT.MTL.
            EXPECT_NE(host.infos[0].find(std::string(name) == "Default.mtl"
                                             ? "The material file that comes with the program is used in its place."
                                             : "DEFAULT.MTL is used."),
                      std::string::npos)
                << host.infos[0];
            // Removes the pipe, folder or link itself (a link's target is untouched), so the next
            // case can make its own at the same path.
            fs::remove(path);
        }
    }
}

// A file cut inside a record (a copy broken off) reads its whole records and says that the last
// one was cut, instead of leaving it out without a word.
TEST_F(MaterialFileTest, AFileCutInsideARecordSaysSo) {
    MaterialList three;
    three.Add(Rec("First"));
    three.Add(Rec("Second"));
    three.Add(Rec("Third"));
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(three, Path("cut.MTL"), error)) << error;
    // Three records are 267 bytes; cutting to 2·89 + 40 = 218 leaves the third record 40 bytes
    // long.
    fs::resize_file(Path("cut.MTL"), 2 * 89 + 40);
    ASSERT_TRUE(Read("cut.MTL"));
    EXPECT_GE(M.DataList.IndexOf("Second"), 0);
    EXPECT_LT(M.DataList.IndexOf("Third"), 0);
    ASSERT_EQ(host.infos.size(), 1u);
    // The cut record is named by number, with how far into its 89 bytes the file ends.
    EXPECT_NE(host.infos[0].find("record 3: the file ends 40 of its 89 bytes in."), std::string::npos) << host.infos[0];
    EXPECT_NE(host.infos[0].find("1 record was left out, 2 read."), std::string::npos) << host.infos[0];
}

TEST_F(MaterialFileTest, ProgramDefaultFileHoldsUsableValues) {
    // The program's shipped file is read from the examples folder's parent.
    ASSERT_TRUE(ReadMaterialFile(*P, M, std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl", false, dir.str()));
    EXPECT_TRUE(M.LastDuplicates.empty());
    EXPECT_GE(M.DataList.count(), 50 + static_cast<int>(ReservedMaterials().size()));
    for (const TRec& r : M.DataList.entries()) {
        SCOPED_TRACE(r.MatName);
        // The check runs on a copy, since ValidateRecordFields may change the fields it is given.
        TRec checked = r;
        EXPECT_TRUE(ValidateRecordFields(checked).empty());
    }
    // Volumetric heat capacity = density × specific heat, worked out by hand.
    struct Case {
        const char* name;
        const char* lambda;
        const char* capacity;
    };
    // The capacities are in MJ/(m³·K): 7800 × 450 = 3 510 000 J/(m³·K), shown as 3.51.
    const Case cases[] = {
        {"Steel", "50", "3.51"},                        // 7800 kg/m³ × 450 J/(kg·K)
        {"Water at 10 C", "0.6", "4.19"},               // 1000 × 4190
        {"Air, still (conduction only)", "0.025", "0.00124"},  // 1.23 × 1008 = 1240 J/(m³·K)
        {"Timber, softwood 500 kg/m3", "0.13", "0.8"},  // 500 × 1600
        {"EPS 20 kg/m3", "0.036", "0.029"},             // 20 × 1450
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int k = M.DataList.IndexOf(c.name);
        ASSERT_GE(k, 0);
        EXPECT_EQ(M.DataList.at(k).LxName, c.lambda);
        EXPECT_EQ(M.DataList.at(k).LyName, c.lambda);
        EXPECT_EQ(M.DataList.at(k).CapName, c.capacity);
    }
}

TEST(MaterialText, FormatsTable) {
    struct Case {
        int format;
        std::vector<std::string> lines;
        std::vector<TRec> records;
        const char* reason;  // "" for a good file
    };
    // Format 1 is name;λ;capacity, with λ used for both x and y; lines starting with '#' and blank
    // lines are skipped, and blanks around fields are trimmed.
    const Case cases[] = {
        {1, {"# comment", "Brick; 0.6; 1.4", "", "Glass;1;1.875"},
         {Rec("Brick", "0.6", "0.6", "1.4"), Rec("Glass", "1", "1", "1.875")}, ""},
        {2, {"Wood;0.13;0.25;0.8", "Red;1;1;1;255"}, {Rec("Wood", "0.13", "0.25", "0.8"), Rec("Red", "1", "1", "1", 255)}, ""},
        // The export listing reads back, names with blanks included.
        {3, {"Brick wall" + std::string(31, ' ') + " 1.4 0.6 0.5 255", std::string(45, 'L') + " 3 1 2 7"},
         {Rec("Brick wall", "0.6", "0.5", "1.4", 255), Rec(std::string(45, 'L'), "1", "2", "3", 7)}, ""},
        {1, {"Brick;0.6"}, {}, "line 1 is not a material of text format 1: Brick;0.6"},
        {1, {"ok;1;1", ";1;1"}, {}, "line 2 is not a material"},
        {2, {"Nan;nan;1;1"}, {}, "line 1"},
        {2, {"Neg;1;-1;1"}, {}, "line 1"},
        {2, {"Col;1;1;1;16777216"}, {}, "line 1"},
        {1, {"Long;12345678901;1"}, {}, "line 1"},
        {3, {"Brick 1.4 0.6 0.5"}, {}, "line 1"},
        {1, {"# only a comment"}, {}, "the file holds no material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? std::string() : c.lines[0]);
        std::vector<TRec> records;
        std::string reason;
        const bool ok = ParseMaterialText(c.lines, c.format, records, reason);
        // An empty expected reason marks a file that must parse.
        EXPECT_EQ(ok, *c.reason == '\0');
        EXPECT_EQ(records, c.records);
        // Only the start of the reason is compared, so each case gives just the prefix it needs.
        if (!ok) { EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason; }
    }
    // The listing the editor exports reads back as the same list.
    MaterialList list;
    list.Add(Rec("Brick wall, old", "0.6", "0.5", "1.4", 255));
    list.Add(Rec("Timber", "0.13", "0.13", "0.8", 1234567));
    std::vector<TRec> back;
    std::string reason;
    // The listing written by MaterialListing, names with commas and blanks included, parses back
    // in format 3.
    ASSERT_TRUE(ParseMaterialText(MaterialListing(list), 3, back, reason)) << reason;
    EXPECT_EQ(back, list.entries());
}

TEST_F(MaterialFileTest, TextMergeAddsLikeAFileMerge) {
    M.DataList.Add(Rec("Brick"));
    // "BRICK" is a duplicate of the entry already in the list in other case; only Glass is new.
    WriteFile(Path("m.txt"), "BRICK;1;2\r\nGlass;1;1.875\r\n");
    ASSERT_TRUE(MergeMaterialText(*P, M, Path("m.txt"), 1));
    EXPECT_EQ(host.infos.back(), "1 valid items added.");
    EXPECT_EQ(M.LastDuplicates, std::vector<std::string>{"BRICK"});
    EXPECT_EQ(M.DataList.count(), 2);
    WriteFile(Path("bad.txt"), "Zinc;1\r\n");
    EXPECT_FALSE(MergeMaterialText(*P, M, Path("bad.txt"), 1));
    // A failed text merge adds nothing.
    EXPECT_EQ(M.DataList.count(), 2);
    EXPECT_NE(host.infos.back().find("line 1 is not a material of text format 1"), std::string::npos);
}

// Names in letters Windows-1252 lacks, merged from a text file, are saved and read back as
// the names they are: "Стена" and "Бетон" stay two materials with their own values, never two
// "?????" of which one "already existed". A name in Windows-1252 letters keeps its record
// byte for byte. A name whose letters the 50 bytes of the record cannot hold is not cut (a cut
// could make it another's name): the save is refused naming it, and the file stays as it was.
TEST_F(MaterialFileTest, NamesBeyondWindows1252AreKeptOrTheSaveRefused) {
    const std::string wall = "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0";      // "Стена"
    const std::string concrete = "\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD";  // "Бетон"
    // This name has a letter Windows-1252 holds as one byte, so its record must match the one
    // built by hand.
    M.DataList.Add(Rec("Ziegel gro\xC3\x9F", "0.5", "0.5", "1.2", 0x102030, kStyleSolid));
    WriteFile(Path("ru.txt"), wall + ";0.8;1.6\r\n" + concrete + ";2.1;2.4\r\n");
    ASSERT_TRUE(MergeMaterialText(*P, M, Path("ru.txt"), 1));
    // Both names beyond Windows-1252 are added as two different materials.
    ASSERT_EQ(M.LastAdded, 2);
    std::string error;
    ASSERT_TRUE(WriteMaterialFile(M.DataList, Path("ru.MTL"), error)) << error;
    const std::string bytes = ReadBytes(Path("ru.MTL"));
    EXPECT_NE(bytes.find(HandRecord("Ziegel gro\xDF", "0.5", "0.5", "1.2", 0x102030, kStyleSolid)), std::string::npos);

    ASSERT_TRUE(Read("ru.MTL"));
    // The streamed message is only evaluated when the check fails, so front() is only called on a
    // list that is not empty.
    EXPECT_TRUE(M.LastDuplicates.empty()) << M.LastDuplicates.front();
    ASSERT_GE(M.DataList.IndexOf(wall), 0);
    ASSERT_GE(M.DataList.IndexOf(concrete), 0);
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf(wall)).LxName, "0.8");
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf(concrete)).LxName, "2.1");
    EXPECT_EQ(M.DataList.at(M.DataList.IndexOf(concrete)).CapName, "2.4");
    EXPECT_GE(M.DataList.IndexOf("Ziegel gro\xC3\x9F"), 0);

    // 23 Cyrillic letters fill the record (46 bytes after the 3 of the mark); 24 do not.
    std::string fits;
    for (int k = 0; k < 23; ++k) fits += "\xD0\x96";  // "Ж"
    // 23 two-byte letters take 3 + 46 = 49 bytes, which fits in 50; 24 letters take 3 + 48 = 51,
    // which does not.
    const std::string beyond = fits + "\xD0\x96";
    const std::string other = beyond + "\xD0\x98";
    MaterialList list;
    list.Assign(M.DataList.entries());
    list.Add(Rec(fits));
    // The name that just fits is saved and read back under its own name.
    ASSERT_TRUE(WriteMaterialFile(list, Path("full.MTL"), error)) << error;
    ASSERT_TRUE(Read("full.MTL"));
    EXPECT_GE(M.DataList.IndexOf(fits), 0);
    list.Add(Rec(beyond));
    list.Add(Rec(other));
    // The refused write targets ru.MTL, so the test can show that a file already holding a list
    // keeps it.
    EXPECT_FALSE(WriteMaterialFile(list, Path("ru.MTL"), error));
    // Every name that does not fit is named in one message, not just the first.
    EXPECT_NE(error.find("\"" + beyond + "\" and \"" + other + "\" are longer than a material record holds"),
              std::string::npos)
        << error;
    EXPECT_EQ(ReadBytes(Path("ru.MTL")), bytes);
}

TEST(MaterialNames, CollationTable) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Concrete", "CONCRETE", 0},
        {"_DB", "0 Air", -1},           // "_" before digits and letters
        {"_DB", "Aerated concrete", -1},
        {"9 Brick", "Aerated", -1},     // digits before letters
        {"Brick", "brick wall", -1},    // a prefix first
        {"Abc", "Äbd", -1},             // an accent does not move a letter past the next one
        {"Äbc", "Abc", 1},              // but two names differing in it are not the same
        {"MOD: A Heat source", "Material 1", 1},
        {"a b", "a-b", -1},             // blank before punctuation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = CompareMaterialNames(c.a, c.b);
        // (r > 0) - (r < 0) turns any comparison result into −1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = CompareMaterialNames(c.b, c.a);
        // Swapping the names must swap the sign, so the order is consistent both ways.
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(MaterialNames, ListStaysSortedAndRefusesSameNameInOtherCase) {
    MaterialList list;
    // Each Add keeps the list sorted by CompareMaterialNames; a name equal to an entry's, ignoring
    // case, is refused.
    for (const char* n : {"Timber", "_DB", "brick", "Aluminium", "10 Steel"}) EXPECT_TRUE(list.Add(TRec{n}));
    EXPECT_FALSE(list.Add(TRec{"BRICK"}));
    std::vector<std::string> names;
    for (const TRec& r : list.entries()) names.push_back(r.MatName);
    // "_" comes before digits, digits before letters, and case is ignored ("brick" before
    // "Timber").
    EXPECT_EQ(names, (std::vector<std::string>{"_DB", "10 Steel", "Aluminium", "brick", "Timber"}));
    const uint64_t g = list.Generation();
    int at = -1;
    // Renaming moves the entry; a rename onto another entry's name is refused.
    EXPECT_FALSE(list.Replace(list.IndexOf("Timber"), TRec{"ALUMINIUM"}));
    // A refused rename leaves the generation count unchanged.
    EXPECT_EQ(list.Generation(), g);
    EXPECT_TRUE(list.Replace(list.IndexOf("Timber"), TRec{"Beech"}, &at));
    // "Beech" sorts after "Aluminium" and before "brick", so the renamed entry moves to index 3.
    EXPECT_EQ(at, 3);
    // A successful change raises the generation count.
    EXPECT_GT(list.Generation(), g);
}

TEST(MaterialFields, ValidationTable) {
    struct Case {
        TRec in;
        TRec out;
        std::vector<std::string> messages;
    };
    const std::string badX = "Invalid thermal conductivity in x-dir. Value will be set to 1.";
    const std::string badY = "Invalid thermal conductivity in y-dir. Value will be set to 1.";
    const std::string badC = "Invalid heat capacity. Value will be set to 1.";
    const Case cases[] = {
        {Rec("Brick", "0.6", "0.6", "1.4"), Rec("Brick", "0.6", "0.6", "1.4"), {}},
        {Rec("", "0.6", "0.6", "1.4"), Rec("X", "0.6", "0.6", "1.4"), {"Name can not be empty. Material will be renamed to X."}},
        {Rec("A", "0,6", "-1", "0"), Rec("A", "1.0", "1.0", "1.0"), {badX, badY, badC}},
        // Positive as a double, but zero or beyond the range as a 32-bit float.
        {Rec("B", "1e-50", "abc", "1e300"), Rec("B", "1.0", "1.0", "1.0"), {badX, badY, badC}},
        {Rec("C", "3e38", " 2.5 ", "1e-30"), Rec("C", "3e38", " 2.5 ", "1e-30"), {}},
    };
    for (const Case& c : cases) {
        TRec r = c.in;
        EXPECT_EQ(ValidateRecordFields(r), c.messages);
        EXPECT_EQ(r, c.out);
    }
}

TEST(MaterialFields, TransferCutsToTheFieldWidths) {
    MaterialList list;
    list.Add(Rec(std::string(60, 'a'), "0.123456789012", "1", "2", 77, 5));
    // Taking the record for the editor cuts the name to 50 characters and each value to 10, while
    // colour and style pass unchanged.
    const TRec r = TransferFromDataList(list, 0);
    EXPECT_EQ(r.MatName, std::string(50, 'a'));
    // "0.12345678" is the first 10 characters of the stored value.
    EXPECT_EQ(r.LxName, "0.12345678");
    EXPECT_EQ(r.MyColor, 77);
    EXPECT_EQ(r.MyStyle, 5);
}

}  // namespace
}  // namespace nodra
