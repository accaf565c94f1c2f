/*
 * Implements the file operations with POSIX calls and std::filesystem; each reports failure as
 * false or an empty optional, with an "<action> '<path>': <system message>" text. writeAtomically
 * writes a mkstemp temporary beside the target, syncs it, renames it over the target and syncs the
 * folder, after first removing temporaries of the same file whose writers have ended, found by the
 * pid in their names. moveItem refuses to replace an existing target, trying renameat2 with
 * RENAME_NOREPLACE, then link and unlink, then copying and removing across file systems.
 * pathForKeepingAside and moveAside pick a free timestamped name and move a file to it.
 */
#include "platform/foundation/FileManager.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/foundation/Date.hpp"

namespace zelvana::platform {
namespace {

namespace fs = std::filesystem;

// Returns false so callers can return its result directly.
bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Reads errno before anything else can disturb it.
bool failNow(std::string* error, const char* what, const fs::path& path) {
    const int code = errno;
    return fail(error, what + quoted(path), code);
}

bool failMove(std::string* error, const fs::path& from, const fs::path& to, int code) {
    return fail(error, "could not move " + quoted(from) + " to " + quoted(to), code);
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up the descriptor before closing it, so the destructor never closes it a second time,
    // even when close fails.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The process that writes a temporary file ".<file>.<pid>.XXXXXX", if the
// name is one.
std::optional<pid_t> writerOfTemporary(std::string_view name) {
    const auto random = name.rfind('.');
    // The random part is exactly six characters after the last dot: in ".notes.txt.4321.Ab3xYz"
    // that dot sits seven from the end.
    if (!name.starts_with('.') || random == std::string_view::npos || name.size() - random != 7) {
        return std::nullopt;
    }
    const auto start = name.rfind('.', random - 1);
    // A dot at position 0 would be the leading one, leaving no file name, as in ".4321.Ab3xYz".
    if (start == std::string_view::npos || start == 0) return std::nullopt;
    pid_t writer = 0;
    const char* const last = name.data() + random;
    const auto [stop, problem] = std::from_chars(name.data() + start + 1, last, writer);
    // The text between the two dots must be all digits: ".notes.txt.43a1.Ab3xYz" gives nothing.
    if (problem != std::errc() || stop != last || writer <= 0) return std::nullopt;
    return writer;
}

}  // namespace

// A writer killed between creating its temporary file and renaming it leaves
// the file behind; those of processes that are gone are removed, so they
// cannot pile up one per kill.
void FileManager::removeTemporariesOfEndedWriters(const fs::path& folder,
                                                  const std::string& prefix) const {
    std::error_code failed;
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const auto writer = writerOfTemporary(name);
        // Only ESRCH proves the writer is gone; EPERM means it runs under another user and its
        // file stays.
        if (writer && ::kill(*writer, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

namespace {

bool writeAll(int fd, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable.
void syncFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// A replaced file keeps its permissions; a new one stays private to the user.
void adoptMode(int fd, const fs::path& target) {
    struct stat existing {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits; when the target is
    // missing, mkstemp's 0600 stays.
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
}

// Without renameat2 support, link() refuses an existing target just the same.
bool moveByLink(const fs::path& from, const fs::path& to) {
    // link fails with EEXIST when `to` exists, which gives the no-replace rule.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) == 0) return true;
    // If the source cannot be unlinked, the new link is removed so the file stays in one place
    // only, and errno is restored for the caller's message.
    const int saved = errno;
    ::unlink(to.c_str());
    errno = saved;
    return false;
}

// Across file systems: copy, then remove the original.
bool moveByCopy(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    // copy_symlinks copies links as links instead of what they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    // The source is removed only after the whole copy succeeded.
    if (!ec) fs::remove_all(from, ec);
    if (!ec) return true;
    return failMove(error, from, to, ec.value());
}

}  // namespace

FileManager& FileManager::defaultManager() {
    // Constructed on first use and shared by all callers.
    static FileManager manager;
    return manager;
}

bool FileManager::fileExists(const fs::path& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileManager::isDirectory(const fs::path& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileManager::isReachable(const fs::path& path, std::string* error) const {
    struct stat info {};
    // A missing file still counts as reachable; EACCES or ENOTDIR on the way do not.
    if (::stat(path.c_str(), &info) == 0 || errno == ENOENT) return true;
    return fail(error, path.string(), errno);
}

bool FileManager::isVacant(const fs::path& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool FileManager::createDirectory(const fs::path& path, bool withIntermediates,
                                  std::string* error) const {
    if (!withIntermediates) {
        // Mode 0777 is reduced by the process umask.
        if (::mkdir(path.c_str(), 0777) == 0) return true;
        return failNow(error, "could not create folder ", path);
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return fail(error, "could not create folder " + quoted(path), ec.value());
    // create_directories may report no error while something other than a folder stands at the
    // path, so the result is checked and reported as EEXIST.
    if (isDirectory(path)) return true;
    return fail(error, "could not create folder " + quoted(path), EEXIST);
}

bool FileManager::createFile(const fs::path& path, std::string* error) const {
    // O_EXCL fails with EEXIST on anything already there, a dangling symlink included.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0) return true;
    return failNow(error, "could not create file ", path);
}

bool FileManager::removeItem(const fs::path& path, std::string* error) const {
    std::error_code ec;
    // symlink_status counts a link, even a dangling one, as existing, and the link itself is
    // removed, not its target.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return fail(error, "could not remove " + quoted(path), ENOENT);
    fs::remove_all(path, ec);
    if (ec) return fail(error, "could not remove " + quoted(path), ec.value());
    return true;
}

bool FileManager::moveItem(const fs::path& from, const fs::path& to, std::string* error) const {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the file system or kernel lacks the flag; other errors skip the link
    // attempt.
    if (errno == EINVAL || errno == ENOSYS) {
        if (moveByLink(from, to)) return true;
    }
    // errno comes from renameat2, or from moveByLink when that was tried.
    const int code = errno;
    if (code != EXDEV) return failMove(error, from, to, code);
    std::error_code ec;
    // Checked before copying so the move across file systems also refuses an existing target.
    if (fs::exists(fs::symlink_status(to, ec))) return failMove(error, from, to, EEXIST);
    return moveByCopy(from, to, error);
}

std::string FileManager::displayName(const fs::path& path) const {
    // "/a/b/" has no file name, so its parent "/a/b" gives "b".
    const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
    return name.string();
}

std::optional<std::uint64_t> FileManager::fileSize(const fs::path& path, std::string* error) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        failNow(error, "could not read the size of ", path);
        return std::nullopt;
    }
    // Anything but a regular file, such as a folder or a device, is reported as EISDIR.
    if (!S_ISREG(info.st_mode)) {
        fail(error, "could not read the size of " + quoted(path), EISDIR);
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::string> FileManager::contentsAtPath(const fs::path& path,
                                                       std::string* error) const {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string contents;
    char buffer[65536];
    ssize_t n = 0;
    // The loop ends when read returns 0 at end of file, and never runs when open failed.
    while (fd.get() >= 0 && (n = ::read(fd.get(), buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    // errno still holds the failing open or read, as nothing in between changes it.
    if (fd.get() < 0 || n < 0) {
        failNow(error, "could not read ", path);
        return std::nullopt;
    }
    return contents;
}

bool FileManager::writeAtomically(const fs::path& path, const std::string& contents,
                                  std::string* error) const {
    // A bare "notes.txt" is written in ".".
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The prefix ".notes.txt." limits the cleanup to this file's temporaries.
    const std::string prefix = "." + path.filename().string() + ".";
    removeTemporariesOfEndedWriters(folder, prefix);
    // For example "./.notes.txt.4321.XXXXXX"; mkstemp replaces the X's in place, hence the
    // writable buffer.
    std::string temporary = (folder / (prefix + std::to_string(::getpid()) + ".XXXXXX")).string();
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) return failNow(error, "could not write ", path);
    adoptMode(fd.get(), path);
    // The steps run in order and stop at the first failure, whose errno is reported; the data is
    // synced before the rename so the new name never points at unwritten contents.
    const bool written = writeAll(fd.get(), contents) && ::fsync(fd.get()) == 0 && fd.close() &&
                         ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "could not write " + quoted(path), code);
    }
    // A failed folder sync is not reported; the rename has already happened.
    syncFolder(folder);
    return true;
}

std::optional<fs::path> FileManager::pathForKeepingAside(const fs::path& folder,
                                                         const std::string& stem,
                                                         const std::string& extension,
                                                         const std::string& why) const {
    // Whole seconds, so two calls within the same second get the same base name.
    const auto seconds = static_cast<long long>(std::floor(Date::now().timeIntervalSince1970()));
    const auto base = stem + "." + why + "-" + std::to_string(seconds);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Tries "<stem>.corrupt-<seconds><extension>", then "-1" up to "-99" after the seconds,
        // 100 names in all.
        const auto name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        auto path = folder / (name + extension);
        if (!fileExists(path)) return path;
    }
    return std::nullopt;
}

std::optional<fs::path> FileManager::moveAside(const fs::path& file, const std::string& stem,
                                               const std::string& extension,
                                               std::string* error) const {
    // Uses the default reason "corrupt".
    const auto target = pathForKeepingAside(file.parent_path(), stem, extension);
    if (!target) {
        // This message carries no system error text, as no call failed.
        if (error) *error = "every name is taken";
        return std::nullopt;
    }
    if (!moveItem(file, *target, error)) return std::nullopt;
    return target;
}

}  // namespace zelvana::platform
