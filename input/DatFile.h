#pragma once
// The input data file *.DAT: a header with the version, eight keyword sections of problem
// values after ":" markers, then the settings of the option windows after "&" markers.
//
// The reader accepts every version up to the one this program writes (9.01); the writer
// always writes 9.01 with every item. Numbers are written so that a read gives back the very
// same value (shortest round-trip form), so write → read → write gives the same bytes.

#include <functional>
#include <string>
#include <vector>

namespace nodra {

struct Problem;

// The version that the writer puts into line 2 and the newest one the reader accepts.
inline constexpr const char* kDatVersionText = "9.01";
inline constexpr double kDatVersion = 9.01;

// What the reader and the writer need from windows of other parts of the program. An empty
// hook takes the default noted beside it, so both also work without any window (batch, tests).
struct DatFileHooks {
    // Reads a material file into the material list and refills the pick list; false when it
    // cannot be read. Default: true when the file exists (there is no list to fill).
    std::function<bool(Problem&, const std::string& path)> loadMaterialFile;
    // Opens the drawing file in the pre-processor; false when it cannot be read.
    // Default: true when the file exists.
    std::function<bool(Problem&, const std::string& path)> openDrawing;
    // Starts a new empty drawing when the data file brought none. Default: nothing.
    std::function<void(Problem&)> newDrawing;
    // Opens a picture in the bitmap editor; false when it cannot be read.
    // Default: true when the file exists.
    std::function<bool(Problem&, const std::string& path)> openPicture;
    // The picture the picture line names ("" or "NONE" for none): the bitmap editor's, once
    // it holds another picture than it held when the data file was read, else the name the
    // data file gave (PicFileName), found or not. Default: PicFileName.
    std::function<std::string(const Problem&)> pictureFile;
    // Told before a data or pause file is read into the problem. Default: nothing.
    std::function<void(Problem&)> readStarting;
    // The index of a material name in the pick list of the material-rectangle window.
    // Default: 0.
    std::function<int(Problem&, const std::string& name)> pickIndexOf;
    // Parses the boundary or area list text of recorder column k into its numbers.
    // Default: nothing (the text is kept).
    std::function<void(Problem&, int column)> parseRecorderColumn;
    // Offers to save step table k after the steps of an old data file were put into it.
    // Default: nothing.
    std::function<void(Problem&, int func)> stepTableSaveQuery;
    // The data folder (material files are named relative to it, DEFAULT.MTL is looked for in
    // it). Default: the folder of the data file.
    std::function<std::string()> dataDir;
};

// The hooks in use for the whole program.
DatFileHooks& datFileHooks();

// Reads the data file at `path` into P and builds the cell grid, the properties, the
// boundary lengths, the cell sizes and centres and the initial temperatures. The file's
// folder plays the part of the current folder (output file, drawing, step files). A file
// named ".PSE" also gives its iteration count; the rest of a pause file is not read.
//
// True when the file was good. On any fault (bad header or version, refused repair, a count
// or index outside the tables, a malformed number, an invalid walk, an input error) the
// problem is reset to a new one, CurrentFileName becomes "UNTITLED.DAT", DatReadError is set
// and "Error - Invalid file for this program." with the file's name is reported. A file that
// cannot be opened at all is reported and leaves the problem as it was.
bool ReadDatFile(Problem& P, const std::string& path);

// Why a save failed: the problem cannot be written as it stands (its input, a value that is
// not a number, a name of the other kind of file), or the file system refused the file.
enum class SaveFault { None, Input, Disk };

// Writes P as a data file of version 9.01 (temporary file, then renamed over `path`), in
// Windows-1252, or in UTF-8 when a name in it needs more (the reader tells the two apart).
// False with a reason in `error` and its kind in `fault`. A name ending in ".PSE" is refused:
// a data file never takes the place of a pause file (use DatFileNameFor).
bool WriteDatFile(const Problem& P, const std::string& path, std::string& error, SaveFault* fault = nullptr);

// Why the reader would refuse P's input tables as they stand, "" when it would not: a
// boundary corner (counted from 1, as the boundary table counts them), material rectangle,
// modification area, resistance line or initial-temperature area outside the input mesh
// (left behind when the mesh was made smaller), a boundary walk that CheckBounds found
// invalid, or a cold spell in use whose period the window would not take (it stores each time
// as typed). No data or pause file is written for such a problem, since it could never be
// opened again, and no run starts on it.
std::string UnreadableInput(const Problem& P);

// The lines of the data file as WriteDatFile writes them (UTF-8, without line ends).
std::vector<std::string> DatFileLines(const Problem& P, const std::string& path);

// The name a file-name line gives a file that the problem names (a step file, the picture)
// when the data file is written as `dataFile`: relative to the folder of `dataFile` when the
// file lies inside it, its full path otherwise. A relative `name` lies in the folder of
// `fromDataFile`, the data file the problem was read from or last saved as. A name written on
// another computer (with a drive letter or a backslash) stays as it is.
std::string NameBesideDataFile(const std::string& name, const std::string& fromDataFile, const std::string& dataFile);
// After the problem was saved as `dataFile`: its step files and picture named as that file
// names them, so that they still name the same files.
void RebaseFileNames(Problem& P, const std::string& dataFile);

// The name a data file is saved under: ".PSE" (any case) becomes ".DAT", a name without an
// extension gets ".DAT", anything else stays.
std::string DatFileNameFor(const std::string& name);

}  // namespace nodra
