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

// Back to blocking mode once a regular file is open: its readers take "try again" for an error.
bool Blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The file a save of `target` writes: through a link, the file it leads to.
fs::path SavedFile(const std::string& target) { return fs::path(FileALinkLeadsTo(target)); }

}  // namespace

std::string FileALinkLeadsTo(const std::string& path) {
    fs::path p(path);
    std::error_code ec;
    // Link after link, as the system follows them (at most 40), also to a file not made yet:
    // a link to a file that is not there names the file a save makes.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) return path;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    if (p == fs::path(path)) return path;
    const fs::path real = fs::weakly_canonical(p, ec);
    return ec ? p.string() : real.string();
}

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
    if (!Blocking(fd)) {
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
        const int fd = OpenNewFile(name.string(), err);
        if (fd >= 0) {
            ::close(fd);
            return name.string();
        }
    }
    error = CannotWrite(target, err) + ".";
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

namespace {

// What stands in the place of a file of the program's own, as a refusal names it; empty for a
// regular file (of one name, where `oneName`).
std::string NoOwnFile(const struct stat& st, bool oneName) {
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (!S_ISREG(st.st_mode)) return "a socket";
    if (oneName && st.st_nlink > 1) return "also another file (a hard link to it)";
    return {};
}

}  // namespace

std::string NoOwnFileAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? NoOwnFile(st, true) : std::string();
}

InPlaceFile OpenFileInPlace(const std::string& path, InPlaceAccess access, InPlaceRules rules) {
    InPlaceFile file;
    const auto refuse = [&](std::string what) {
        file.how = InPlaceOpen::Refused;
        file.what = std::move(what);
        return file;
    };
    // Looked at first: a device is not opened at all.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (std::string what = NoOwnFile(st, rules.oneName); !what.empty()) return refuse(std::move(what));
    }
    const int mode = access == InPlaceAccess::Read ? O_RDONLY : access == InPlaceAccess::Write ? O_WRONLY : O_RDWR;
    const int fd = ::open(path.c_str(), mode | (rules.make ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0666);
    if (fd < 0) {
        file.err = errno;
        // What took the name since it was looked at: a link fails the open (ELOOP), and a pipe
        // without a reader refuses a writer that does not wait (ENXIO).
        if (::lstat(path.c_str(), &st) == 0) {
            if (std::string what = NoOwnFile(st, rules.oneName); !what.empty()) {
                file.err = 0;
                return refuse(std::move(what));
            }
        }
        file.how = file.err == ENOENT ? InPlaceOpen::Missing : InPlaceOpen::Failed;
        return file;
    }
    // Looked at again on what was opened: the name may have been given to another thing.
    if (::fstat(fd, &st) != 0) {
        file.err = errno;
        ::close(fd);
        return file;
    }
    if (std::string what = NoOwnFile(st, rules.oneName); !what.empty()) {
        ::close(fd);
        return refuse(std::move(what));
    }
    if (!Blocking(fd)) {
        file.err = errno;
        ::close(fd);
        return file;
    }
    file.fd = fd;
    file.how = InPlaceOpen::Opened;
    return file;
}

int OpenOwnFileToWrite(const std::string& path, std::string& error) {
    error.clear();
    const InPlaceFile file = OpenFileInPlace(path, InPlaceAccess::ReadWrite, {.make = true, .oneName = true});
    if (file.how == InPlaceOpen::Refused) {
        error = path + " is " + file.what + "; it is left as it is.";
        return -1;
    }
    if (file.fd < 0) {
        error = CannotWrite(path, file.err) + ".";
        return -1;
    }
    if (::ftruncate(file.fd, 0) != 0) {
        error = "Cannot write \"" + path + "\": " + SystemReason(errno) + ".";
        ::close(file.fd);
        return -1;
    }
    return file.fd;
}

int OpenFileToAppend(const std::string& path, NameOrigin origin, std::string& error) {
    error = NotAFileToReplace(path, origin);
    if (!error.empty()) return -1;
    // Opened without waiting: a pipe put in the file's place since the look above would
    // otherwise hold the open for ever. A name of the program's own is opened only as itself:
    // a link put there since fails the open instead of leading it elsewhere.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                              (origin == NameOrigin::Own ? O_NOFOLLOW : 0),
                          0666);
    if (fd < 0) {
        const int err = errno;
        error = NotAFileToReplace(path, origin);
        if (error.empty()) error = CannotWrite(path, err) + ".";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !Blocking(fd)) {
        const int err = errno;
        ::close(fd);
        error = NotAFileToReplace(path, origin);
        if (error.empty())
            error = S_ISREG(st.st_mode) ? "Cannot write \"" + path + "\": " + SystemReason(err) + "."
                                        : path + " changed while it was opened; nothing was written to it.";
        return -1;
    }
    return fd;
}

int OpenNewFile(const std::string& path, int& err) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    err = fd < 0 ? errno : 0;
    return fd;
}

int OpenNamelessFile(const std::string& folder) {
#if defined(O_TMPFILE)
    // Named later through /proc/self/fd, which must be there for it.
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    return -1;
#endif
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
