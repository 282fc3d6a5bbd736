#pragma once
// Opening a file by name. Every file the program reads, writes or adds to is opened here: the
// readers and writers of core/TextFile.h and the lock files of core/FileLock.h open through
// these functions, and the windows' Qt readers and writers are handed what these open
// (CheckedReadFile, CheckedSaveFile, CheckedPrintFile): so no open waits on a named pipe, none
// reads or writes a device, a name the program chooses itself is never followed through a
// link, and each refusal says what stands under the name. tests/core/FileOpenGuardTest.cpp
// keeps it so.

#include <cstddef>
#include <string>

namespace nodra {

// Opens the regular file at `path`, or the regular file a link there leads to, to read. The
// descriptor is in blocking mode, as readers expect it; -1 with `error` when it is not opened:
// "PATH cannot be found.", the refusal of a name that is no regular file ("PATH is not a
// regular file (a named pipe)."), or "PATH cannot be opened: REASON." A device is never
// opened (opening one can act on what it stands for); what was opened is looked at again, so a
// pipe put under the name since it was looked at is refused as well, without being waited on.
int OpenFileToRead(const std::string& path, std::string& error);

// Whose a file name is. A name the person typed or picked (`Chosen`) is saved as they mean
// it: through a symbolic link to a file, that file is saved. A name the program chooses itself
// (`Own`: its lists, logs and settings, its temporary and lock files, the names it makes from
// the data file's or from another name the person gave) is never written through a link: a
// folder unpacked from an archive may carry a link under any of those names, and nobody who
// saves there means the file it leads to. A link there is refused and left as it is.
enum class NameOrigin { Chosen, Own };

// A file the program changes where it stands (a record file its rows are added to, cut back
// after a job that stopped; a lock file; an archive while it is packed) is opened as itself
// only: never through a symbolic link (its bytes never go into another file), never waiting on
// a pipe, never opening a device, and kept open only when it is a regular file.
enum class InPlaceAccess { Read, Write, ReadWrite };
struct InPlaceRules {
    bool make = false;     // made, empty, when nothing is there
    bool oneName = false;  // a file of a second name (a hard link) is refused too
};
enum class InPlaceOpen { Opened, Missing, Refused, Failed };
struct InPlaceFile {
    int fd = -1;  // in blocking mode; -1 unless Opened
    InPlaceOpen how = InPlaceOpen::Failed;
    int err = 0;  // the system's error when Failed (ENOENT when Missing)
    // What stands under the name when Refused, as NoOwnFileAt tells it ("a symbolic link").
    std::string what;
};
InPlaceFile OpenFileInPlace(const std::string& path, InPlaceAccess access, InPlaceRules rules = {});

// A file the program writes in place under a name of its own (a lock file, an archive while
// it is packed) must be a regular file of a single name: written in place, anything else
// writes through to another name (a symbolic or a hard link) or waits (a pipe). What stands at
// `path` instead, looked at without following a link: "a symbolic link", "a folder", "a named
// pipe", "a device", "a socket" or "also another file (a hard link to it)"; empty when it is
// such a file, or nothing is there.
std::string NoOwnFileAt(const std::string& path);
// Opens such a file for writing, made when missing and emptied, never through a link and
// never waiting: the descriptor, or -1 with `error` saying what is there ("PATH is a named
// pipe; it is left as it is.") or why it cannot be opened.
int OpenOwnFileToWrite(const std::string& path, std::string& error);

// Opens `path` to add to its end, made when missing: a name that is no regular file (nor a
// link to one) is refused with NotAFileToReplace's text and never opened, so a log line never
// waits on a pipe; a name of the program's `Own` is never followed through a link, also one
// put there after it was looked at. The descriptor, or -1 with `error`.
int OpenFileToAppend(const std::string& path, NameOrigin origin, std::string& error);

// A new file under `path`, made for writing only when nothing has that name (so never a pipe,
// a link or a file that was there): the descriptor, or -1 with `err` the system's error
// (EEXIST when the name is taken).
int OpenNewFile(const std::string& path, int& err);
// A new file in `folder` that has no name yet (where the system makes such files): written
// whole and then given a name, it leaves nothing behind when the writer is killed. -1 where
// the system cannot.
int OpenNamelessFile(const std::string& folder);

// Whether `path` can be read: opened as OpenFileToRead opens it, and closed again.
bool CanReadFile(const std::string& path, std::string& error);

// The file a save of `path` writes: `path` itself, or through a symbolic link (and links it
// leads to) the file the link names, also one that is not there yet.
std::string FileALinkLeadsTo(const std::string& path);

// A new, empty file beside `target` for a writer that can only be handed a name (Qt's printer
// printing into a file): made under a name nothing had (so never a pipe or a link put there
// before), in the folder of the file a link at `target` leads to. Its name, or empty with
// `error` when `target` is no regular file (NotAFileToReplace) or the folder takes no file;
// `target` itself is not touched.
std::string MakeFileBeside(const std::string& target, std::string& error);
// Puts a file made by MakeFileBeside, once written, in the place of `target`: on the disk
// first, with the permissions of the file it replaces, and only while `target` is still a
// regular file or nothing (through a link, the file it leads to is replaced). False with
// `error` when it cannot: the file made is removed and `target` stays as it was. An empty
// file is no print: it is removed, and `target` is left alone.
bool ReplaceByFileBeside(const std::string& made, const std::string& target, std::string& error);

// A file opened to read with OpenFileToRead, closed when it goes.
class FileToRead {
public:
    FileToRead() = default;
    ~FileToRead();
    FileToRead(const FileToRead&) = delete;
    FileToRead& operator=(const FileToRead&) = delete;

    // False with `error` as OpenFileToRead says it.
    bool open(const std::string& path, std::string& error);
    // Reads up to `size` bytes: the count, 0 at the end of the file, -1 with `error` ("PATH
    // cannot be read: REASON.").
    long long read(char* buffer, std::size_t size, std::string& error);
    // Hands the descriptor to a reader that closes it itself.
    int release();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace nodra
