#pragma once
// Processes that rewrite one file (read it, add to it, write it back) take turns through a
// lock file beside it: without turns, two of them read the same old text and the later
// rename throws away what the earlier one added.
//
// The turn is an flock on NAME.lock: the kernel ends it when the holder ends, also when it
// crashes, so a stale lock never blocks the next job. The lock file is removed when the turn
// ends, unless it holds a note for the next holder; a waiter that got hold of a file removed
// meanwhile opens the new one and waits again.
//
// The lock file is the program's own: a name that is a symbolic link, a folder, a pipe, a
// device, or a file that has other names (a hard link) is refused with a reason and left as
// it is, so a lock never writes through to another file, and never waits on one.

#include <cstddef>
#include <string>

namespace nodra {

// Seconds a job waits for its turn on a shared file before it gives up.
inline constexpr double kFileTurnWaitSeconds = 60;

class FileLock {
public:
    // The turn on `path`; the lock file is `path` + ".lock". Nothing is held yet.
    explicit FileLock(std::string path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to `waitSeconds` for the turn. False with `error` set when the wait ran out,
    // the lock file cannot be made, or its name is taken by something that is not a lock file.
    bool acquire(double waitSeconds, std::string& error);
    // Ends the turn (also done by the destructor).
    void release();
    bool held() const { return fd_ >= 0; }

    // A text kept in the lock file while the turn is held, on disk when the call
    // returns. The lock file outlives a holder that ends without removing it (killed, a power
    // cut), so the next holder finds what the note says was under way. Writing replaces the
    // note; clearing empties it. False with `error` set when the disk does not take it.
    bool writeNote(const std::string& text, std::string& error);
    bool clearNote(std::string& error);
    // The note of the holder before, or of this one; empty when there is none. At most
    // kMaxNoteBytes + 1 bytes are read: a longer text is no note of this program's.
    std::string note() const;
    // A note may sum every page of the bytes a holder adds to the file (a few KiB per MiB).
    static constexpr std::size_t kMaxNoteBytes = std::size_t(64) << 20;
    // The note in the lock file of `path` as it stands, read without taking the turn (a window
    // that only shows the file); empty when there is none or the lock file is not one.
    static std::string PeekNote(const std::string& path);
    // Why the lock file of `path` cannot be taken whoever holds it (a link, a folder, a pipe, a
    // device, a file of two names), told before a job runs that would need it; empty when it
    // can be.
    static std::string Refusal(const std::string& path);
    const std::string& lockPath() const { return lockPath_; }

private:
    std::string lockPath_;
    int fd_ = -1;
};

}  // namespace nodra
