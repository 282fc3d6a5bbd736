#pragma once
// Opening a file by name. Every file the program reads, writes or adds to is opened here or by
// the readers and writers built on the same checks (core/TextFile.h, core/FileLock.h), and the
// windows' Qt readers and writers are handed what these open (CheckedReadFile, CheckedSaveFile):
// so no open waits on a named pipe, none reads or writes a device, and each refusal says what
// stands under the name. tests/core/FileOpenGuardTest.cpp keeps it so.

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

// A file the program changes where it stands (a record file its rows are added to, cut back
// after a job that stopped) is opened as itself only: never through a symbolic link (its rows
// never go into another file), never waiting on a pipe, and kept open only when it is a regular
// file. The descriptor, in blocking mode; -1 with `how` saying why (`err` the system's error
// when it Failed).
enum class InPlaceAccess { Read, Write, ReadWrite };
enum class InPlaceOpen { Opened, Missing, Link, NotRegular, Failed };
int OpenFileInPlace(const std::string& path, InPlaceAccess access, InPlaceOpen& how, int& err);

// Whether `path` can be read: opened as OpenFileToRead opens it, and closed again.
bool CanReadFile(const std::string& path, std::string& error);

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
