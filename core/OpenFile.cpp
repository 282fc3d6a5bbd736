#include "core/OpenFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/TextFile.h"

namespace nodra {

namespace {

namespace fs = std::filesystem;

std::string SystemReason(int err) { return std::generic_category().message(err); }

// The file a save of `target` writes: through a link, the file it leads to.
fs::path SavedFile(const std::string& target) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return fs::path(target);
    fs::path real = fs::weakly_canonical(target, ec);
    return ec ? fs::path(target) : real;
}

}  // namespace

int OpenFileToRead(const std::string& path, std::string& error) {
    // Looked at first: a device is not opened at all.
    error = NotARegularFile(path);
    if (!error.empty()) return -1;
    // Without waiting: a named pipe put under the name since would otherwise hold the open
    // until a writer comes, which for a batch job is never.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        error = err == ENOENT ? path + " cannot be found." : path + " cannot be opened: " + SystemReason(err) + ".";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = NotARegularFile(path);
        if (error.empty()) error = path + " changed while it was opened; it is not read.";
        return -1;
    }
    // A regular file never waits; the readers it is handed take "try again" for an error.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        error = path + " cannot be opened: " + SystemReason(err) + ".";
        return -1;
    }
    return fd;
}

std::string MakeFileBeside(const std::string& target, std::string& error) {
    error = NotAFileToReplace(target);
    if (!error.empty()) return {};
    const fs::path real = SavedFile(target);
    // The start of a long name only, so the name with the counters still fits (255 bytes).
    std::string stem = real.filename().string();
    if (stem.size() > 100) {
        std::size_t cut = 100;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        stem.resize(cut);
    }
    static std::atomic<unsigned> counter{0};
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        const fs::path name = real.parent_path() / (stem + "." + std::to_string(::getpid()) + "-" +
                                                    std::to_string(counter++) + ".tmp");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name.string();
        }
        err = errno;
    }
    error = "Cannot write \"" + target + "\": " + SystemReason(err) + ".";
    return {};
}

bool ReplaceByFileBeside(const std::string& made, const std::string& target, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = why;
        std::error_code ignored;
        fs::remove(made, ignored);
        return false;
    };
    // The file as the writer left it, opened as itself only: never a link or a pipe put there.
    const int fd = ::open(made.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = fd < 0 ? errno : EINVAL;
        if (fd >= 0) ::close(fd);
        return fail("Cannot write \"" + target + "\": " + SystemReason(err) + ".");
    }
    if (st.st_size == 0) {
        ::close(fd);
        return fail("Cannot write \"" + target + "\": nothing was written.");
    }
    // On the disk before the rename, so a crash cannot leave an empty file under the name.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int err = errno;
        ::close(fd);
        return fail("Cannot write \"" + target + "\": " + SystemReason(err) + ".");
    }
    const fs::path real = SavedFile(target);
    std::error_code ec;
    const fs::file_status old = fs::status(real, ec);
    if (!ec && fs::is_regular_file(old)) {
        [[maybe_unused]] const int kept = ::fchmod(fd, static_cast<mode_t>(old.permissions()));  // else the new file's own
    }
    ::close(fd);
    // Looked at again: the writing left time for something else to take the name.
    if (std::string why = NotAFileToReplace(target); !why.empty()) return fail(why);
    fs::rename(made, real, ec);
    if (ec) return fail("Cannot write \"" + target + "\": " + ec.message() + ".");
    return true;
}

int OpenFileInPlace(const std::string& path, InPlaceAccess access, InPlaceOpen& how, int& err) {
    err = 0;
    // Looked at first: a device is not opened at all.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        how = S_ISLNK(named.st_mode) ? InPlaceOpen::Link : InPlaceOpen::NotRegular;
        return -1;
    }
    const int mode = access == InPlaceAccess::Read ? O_RDONLY : access == InPlaceAccess::Write ? O_WRONLY : O_RDWR;
    const int fd = ::open(path.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        how = err == ENOENT ? InPlaceOpen::Missing : err == ELOOP ? InPlaceOpen::Link : InPlaceOpen::Failed;
        // A pipe without a reader refuses a writer that does not wait: it is no file all the same.
        if (err == ENXIO) how = InPlaceOpen::NotRegular;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        how = InPlaceOpen::NotRegular;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        err = errno;
        ::close(fd);
        how = InPlaceOpen::Failed;
        return -1;
    }
    how = InPlaceOpen::Opened;
    return fd;
}

bool CanReadFile(const std::string& path, std::string& error) {
    const int fd = OpenFileToRead(path, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

FileToRead::~FileToRead() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileToRead::open(const std::string& path, std::string& error) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    fd_ = OpenFileToRead(path, error);
    return fd_ >= 0;
}

long long FileToRead::read(char* buffer, std::size_t size, std::string& error) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        error = path_ + " cannot be read: " + SystemReason(errno) + ".";
        return -1;
    }
}

int FileToRead::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace nodra
