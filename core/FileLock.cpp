#include "core/FileLock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nodra {

FileLock::FileLock(std::string path) : lockPath_(std::move(path) + ".lock") {}

FileLock::~FileLock() { release(); }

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
        const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = "Cannot make the lock file " + lockPath_ + ": " + std::strerror(errno);
            return false;
        }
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
        if (::fstat(fd, &lockedFile) == 0 && ::stat(lockPath_.c_str(), &named) == 0 &&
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

std::string FileLock::note() const {
    if (fd_ < 0) return {};
    // A note is a line or two; anything longer is no note of this program's.
    char buffer[512];
    ssize_t n;
    do n = ::pread(fd_, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void FileLock::release() {
    if (fd_ < 0) return;
    // Removed while still held, so that no other job can lock the name in between and
    // think it holds the turn after the removal. A note still in it is for the next holder,
    // so the file then stays.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size == 0) ::unlink(lockPath_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace nodra
