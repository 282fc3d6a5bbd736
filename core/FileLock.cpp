#include "core/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/OpenFile.h"

namespace nodra {

FileLock::FileLock(std::string path) : lockPath_(std::move(path) + ".lock") {}

FileLock::~FileLock() { release(); }

namespace {

// Why the thing at the lock file's name cannot serve as one (`what` is it, as NoOwnFileAt and
// OpenFileInPlace tell it): empty when it is a regular file of one name. Only a lock file of the
// program's own is written to and cut, so nothing of the person's is emptied through a link,
// and nothing is opened that an open could wait on.
std::string NotALockFile(const std::string& lockPath, const std::string& what) {
    if (what.empty()) return what;
    return "The lock file " + lockPath + " is " + what + "; it is left as it is. Remove it when no job uses it.";
}

}  // namespace

bool FileLock::acquire(double waitSeconds, std::string& error) {
    error.clear();
    if (held()) return true;
    using Clock = std::chrono::steady_clock;
    const auto waitedInVain = [&] {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", waitSeconds);
        error = std::string("Waited ") + seconds + " s in vain for " + lockPath_ + ": another job holds it";
        return false;
    };
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(waitSeconds > 0 ? waitSeconds : 0));
    while (true) {
        // Opened as a regular file of one name only: a pipe or device is never opened, a link
        // never followed, and what was opened is looked at again (core/OpenFile.h).
        const InPlaceFile lock = OpenFileInPlace(lockPath_, InPlaceAccess::ReadWrite, {.make = true, .oneName = true});
        if (lock.how == InPlaceOpen::Refused) {
            error = NotALockFile(lockPath_, lock.what);
            return false;
        }
        if (lock.fd < 0) {
            error = "Cannot make the lock file " + lockPath_ + ": " + std::strerror(lock.err);
            return false;
        }
        const int fd = lock.fd;
        bool locked = false;
        while (!locked) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            const int err = errno;
            if (err == EINTR) continue;
            if (err != EWOULDBLOCK) {
                error = "Cannot lock " + lockPath_ + ": " + std::strerror(err);
                ::close(fd);
                return false;
            }
            if (Clock::now() >= deadline) break;
            // Polled rather than blocked: a blocking flock cannot give up after a while.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!locked) {
            ::close(fd);
            return waitedInVain();
        }
        // The holder before may have removed the lock file at the end of its turn: a lock on
        // a removed file guards nothing, as the next job makes a new one.
        struct stat lockedFile {}, named {};
        if (::fstat(fd, &lockedFile) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 &&
            lockedFile.st_dev == named.st_dev && lockedFile.st_ino == named.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
        if (Clock::now() >= deadline) return waitedInVain();
    }
}

bool FileLock::writeNote(const std::string& text, std::string& error) {
    error.clear();
    if (!clearNote(error)) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "Cannot write to the lock file " + lockPath_ + ": " + std::strerror(n == 0 ? EIO : errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0) {
        error = "Cannot write to the lock file " + lockPath_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool FileLock::clearNote(std::string& error) {
    error.clear();
    if (fd_ < 0) {
        error = "The turn on " + lockPath_ + " is not held";
        return false;
    }
    if (::ftruncate(fd_, 0) != 0 || ::fsync(fd_) != 0) {
        error = "Cannot clear the lock file " + lockPath_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

std::string ReadNote(int fd) {
    // A note is a line; one byte past the longest tells a longer text, which is no note.
    std::string text;
    char buffer[65536];
    while (text.size() <= FileLock::kMaxNoteBytes) {
        const std::size_t want = std::min(sizeof buffer, FileLock::kMaxNoteBytes + 1 - text.size());
        const ssize_t n = ::pread(fd, buffer, want, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

std::string FileLock::Refusal(const std::string& path) {
    const std::string lockPath = path + ".lock";
    return NotALockFile(lockPath, NoOwnFileAt(lockPath));
}

std::string FileLock::note() const { return fd_ < 0 ? std::string() : ReadNote(fd_); }

std::string FileLock::PeekNote(const std::string& path) {
    const std::string lockPath = path + ".lock";
    const InPlaceFile lock = OpenFileInPlace(lockPath, InPlaceAccess::Read, {.oneName = true});
    if (lock.fd < 0) return {};
    std::string text = ReadNote(lock.fd);
    ::close(lock.fd);
    return text;
}

void FileLock::release() {
    if (fd_ < 0) return;
    // Removed while still held, so that no other job can lock the name in between and
    // think it holds the turn after the removal. A note still in it is for the next holder,
    // so the file then stays. Only the lock file itself is removed, not what another has put
    // under its name since.
    struct stat st {}, named {};
    if (::fstat(fd_, &st) == 0 && st.st_size == 0 && ::lstat(lockPath_.c_str(), &named) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino)
        ::unlink(lockPath_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace nodra
