#pragma once
// The material file *.MTL: 89-byte records one after another, no header, no trailer.
//
//   offset size  field
//   0      51    MatName   length byte + 50 bytes (Windows-1252; a name beyond it in UTF-8
//                           after a byte-order mark)
//   51     11    LxName    length byte + 10 bytes, conductivity in x, W/(m·K), "." decimal
//   62     11    LyName    length byte + 10 bytes, conductivity in y
//   73     11    CapName   length byte + 10 bytes, volumetric heat capacity, MJ/(m³·K)
//   84     4     MyColor   little-endian 32-bit, R + 256·G + 65536·B
//   88     1     MyStyle   brush style 0..7
//
// Bytes of a text field past its length are not significant; this program writes zeros.
// A trailing partial record is ignored. Reading checks the whole file before the list is
// touched, so a broken file leaves the list as it was.

#include <string>
#include <vector>

#include "core/FileLimits.h"
#include "preproc/MaterialList.h"

namespace nodra {

struct Problem;

inline constexpr int kTRecSize = 89;
// The most records a material file holds: as many as its reader reads (188508), so the
// writer never makes a file that the program would then refuse.
inline constexpr int kMaxMaterialRecords = static_cast<int>(kMaterialFileKind.maxBytes / kTRecSize);
inline constexpr const char* kDefaultMtlChoiceFile = "Default_MTL_Filename.txt";

// The record's 89 bytes.
std::string EncodeTRec(const TRec& rec);
// The record in `bytes` (at least 89). False with a reason when a length byte exceeds its
// field, the name is empty, a value reads as infinite or NaN, or the style is not 0..7.
bool DecodeTRec(const char* bytes, TRec& rec, std::string& reason);

// The records of a whole file's bytes: every good record in file order. A broken record is
// left out and named in `bad` ("record 3: brush style 9 is not 0 to 7"); the records around
// it still read, as every record has its fixed place. False with a reason when the bytes
// hold no whole record, or no good one.
bool DecodeMaterialFile(const std::string& bytes, std::vector<TRec>& records, std::vector<std::string>& bad,
                        std::string& reason);
// The bytes of a file holding every entry of the list in list order.
std::string EncodeMaterialFile(const MaterialList& list);

// Whether a material's name fits the 50 bytes of its record: every name in Windows-1252
// letters of up to 50 characters; a name in other letters (Cyrillic, Greek) is written in
// UTF-8 after a byte-order mark (FieldBytes) and fits when those bytes do.
bool MaterialNameFits(const std::string& name);
// The longest start of the name that fits (never splitting a letter).
std::string MaterialNameInRecord(const std::string& name);
// Why the list cannot be written without cutting names: each material whose name does not
// fit, by name. Empty when all fit. A cut could make two names one.
std::string MaterialNamesBeyondRecord(const MaterialList& list);

// Writes the list to `path` (temporary file, then renamed over it). False with a reason, and
// the file as it was, when that fails, the list holds more than kMaxMaterialRecords, or a
// name does not fit its record (MaterialNamesBeyondRecord).
bool WriteMaterialFile(const MaterialList& list, const std::string& path, std::string& error);

// The file the list stands for, which the editor's caption names and its Save writes: the
// one it was last read from without merging, or saved to, as its folder spells the name.
// Empty for a list made without a file (at start without one, or "New"): its Save asks for a
// name. A data file that names no material file, or a default file that cannot be found,
// leaves the list and its file as they were.
std::string MaterialListFile(const Materials& M);
// Writes the list to `path` and makes that the list's file (M.ReadFrom). Saved under a new
// name (`saveAs`), it also becomes the material file a saved data file names (P.MtlFileName,
// without folder when it lies in `dataDir`). False with a reason; nothing changes then.
bool SaveMaterialList(Problem& P, Materials& M, const std::string& path, bool saveAs, const std::string& dataDir,
                      std::string& error);

// Reads a material file into the list: replacing it (merge false) or adding the records
// whose names are missing (merge true). Then the reserved entries and the temperature-
// dependent materials of "TDep_List.txt" in `dataDir` are added. Duplicates go to
// M.LastDuplicates, the count of added records to M.LastAdded. Without merging,
// P.MtlFileName becomes the file's name (without folder when it lies in `dataDir`).
// A merge reports "<n> valid items added.".
//
// Broken records are left out and reported by number with the good ones read; the file
// itself is not touched (it changes only when the person saves the list). A file that
// cannot be read or holds no good record is reported ("Error reading material file NAME."
// and the reason) and leaves the list as it was; false then.
bool ReadMaterialFile(Problem& P, Materials& M, const std::string& path, bool merge, const std::string& dataDir);

// The temperature-dependent materials of P.TDepMats enter the list: TDEP_STEEL light grey,
// the others yellow, each with values "1" and only when missing. The number added.
int AddTDepMaterials(const Problem& P, MaterialList& list);

// The default material file's name from "Default_MTL_Filename.txt" in `dataDir`: its first
// non-empty line, trimmed. "DEFAULT.MTL" when the choice file is missing or empty, and when
// it names a file that the folder lacks (reported).
std::string ChooseDefaultMtlName(Problem& P, const std::string& dataDir);

// The material list at start: the default material file of `dataDir` when present, else
// the program's own copy in the first of `programDirs` that has one; otherwise a report
// naming both folders, the reserved entries, "Material 1" and "Material 2".
void LoadStartMaterials(Problem& P, Materials& M, const std::string& dataDir, const std::string& defaultSavePath,
                        const std::vector<std::string>& programDirs = {});

// The lines of the listing "MyWrite.txt": per entry the name, blanks to 41 characters when
// the name has at most 40, then " CapName LxName LyName MyColor".
std::vector<std::string> MaterialListing(const MaterialList& list);

// The three text formats the editor merges (one material per line; lines that are empty or
// begin with "#" are skipped; "." is the decimal point):
//   1  name;lambda;capacity                       one conductivity for x and y
//   2  name;lambda_x;lambda_y;capacity[;colour]   colour R + 256·G + 65536·B, blue when left out
//   3  the listing "MyWrite.txt": the name (padded to 41 characters), capacity, lambda_x,
//      lambda_y and colour separated by blanks, so an exported list reads back
// The records of `lines`; false with a reason naming the first bad line.
bool ParseMaterialText(const std::vector<std::string>& lines, int format, std::vector<TRec>& records,
                       std::string& reason);
// Merges a text file of that format into the list as a material file merges (duplicates in
// M.LastDuplicates, "<n> valid items added."). A bad file is reported and changes nothing.
bool MergeMaterialText(Problem& P, Materials& M, const std::string& path, int format);

// The checks of the editor's four fields when a record is stored: an empty name becomes
// "X", a value that is not a number greater than 0 (as a 32-bit float) becomes "1.0". The
// messages for the user, in order.
std::vector<std::string> ValidateRecordFields(TRec& rec);

// The whole record `rec` of entry `index` as the other parts of the program take it:
// texts cut to their field widths.
TRec TransferFromDataList(const MaterialList& list, int index);

// "Total number: n" of the editor and the pick list.
std::string TotalNumberText(int count);
// The editor's caption for a material file: "Material list file NAME".
std::string MaterialFileCaption(const std::string& path);
// The text of the replaced panel for `n` duplicates (empty for none).
std::string ReplacedLabelText(int n);

}  // namespace nodra
