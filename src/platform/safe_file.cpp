#include "platform/safe_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace orc {

namespace {

// A copy made where the file system has no hard links: save files and settings are far smaller.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

std::atomic<FolderSyncHook> folderSyncHook{nullptr};
std::atomic<FileSyncHook> fileSyncHook{nullptr};

int SyncFile(int fd) {
    const FileSyncHook hook = fileSyncHook.load(std::memory_order_acquire);
    if (hook) return hook(fd);
    return ::fsync(fd) == 0 ? 0 : errno;
}

int DefaultFolderSync(const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // A file system that cannot flush a folder keeps its renames as well as it can anyway.
    if (err == EINVAL) err = 0;
    return err;
}

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, whose default ends the
// game on the spot; ignored, the write fails with EFBIG and is reported like a full disk. Set once,
// before the first write, unless the program chose a handler of its own.
void IgnoreFileSizeSignal() {
    static const bool once = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)once;
}

// What a name holds that is no regular file.
std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISLNK(mode)) return "a symbolic link, which is not followed here";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    return "not a regular file";
}

std::string TooLarge(const ReadRule& rule, std::string_view found) {
    return "larger than any " + std::string(rule.kind) + " (" + std::string(found) + " bytes, at most " +
           std::to_string(rule.maxBytes) + ")";
}

template <class Bytes>
FileStatus ReadInto(const std::string& path, Bytes& bytes, std::string& error, const ReadRule& rule) {
    FileHandle file;
    const FileStatus opened = OpenRegularFile(path, rule.links, FileAccess::Read, file, error);
    if (opened != FileStatus::Done) return opened;
    const std::int64_t size = file.Size();
    if (size >= 0 && static_cast<std::uint64_t>(size) > rule.maxBytes) {
        error = TooLarge(rule, std::to_string(size));
        return FileStatus::Failed;
    }
    // Room for what the file says it holds and one byte more, to see its end; a file that says
    // nothing of its size (a /proc file) or grows is read on in steps, never past the limit.
    const std::size_t most = rule.maxBytes + 1;
    std::size_t got = 0;
    bytes.resize(std::min(size > 0 ? static_cast<std::size_t>(size) + 1 : std::size_t{4096}, most));
    for (;;) {
        if (got == bytes.size()) {
            if (got >= most) break;
            bytes.resize(std::min(std::max(got * 2, std::size_t{4096}), most));
        }
        const ssize_t n = ::read(file.Fd(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            bytes.clear();
            return FileStatus::Failed;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > rule.maxBytes) {
        error = TooLarge(rule, "more than " + std::to_string(rule.maxBytes));
        bytes.clear();
        return FileStatus::Failed;
    }
    bytes.resize(got);
    return FileStatus::Done;
}

// The folder part of `path` in `out` (".", for a bare name), without allocating.
bool FolderOf(const std::string& path, char (&out)[PATH_MAX]) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        std::strcpy(out, ".");
        return true;
    }
    const std::size_t length = slash == 0 ? 1 : slash;
    if (length >= sizeof out) return false;
    std::memcpy(out, path.data(), length);
    out[length] = '\0';
    return true;
}

// Keeps the file at `path` as `copy` before it is replaced: a hard link costs no second write;
// where the file system has none, a copy. Best effort: a missing copy only means less to fall
// back on.
//
// With `later`, the copy it replaces is held open (a reference to it, O_PATH: never its content)
// for whoever flushes to let go: removing a file's last name frees it, which waits for the disk
// while its pages are being written, and the one placing a save must not wait for the disk. Held,
// the file is freed when the flush lets it go.
void KeepLastGoodCopy(const std::string& path, const std::string& copy, Unflushed* later = nullptr) {
    if (later) {
        const int fd = ::open(copy.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) later->Hold(FileHandle(fd));
    }
    if (::unlink(copy.c_str()) != 0 && errno != ENOENT) return;
    // link() does not follow a link at `path`: a copy of a link is that link, never its target.
    if (::link(path.c_str(), copy.c_str()) == 0 || errno == ENOENT) return;
    std::string bytes, error;
    if (ReadRegularFile(path, bytes, error, {.maxBytes = kMaxCopyBytes}) != FileStatus::Done) return;
    FileHandle out;
    if (!CreateFresh(copy, out).empty()) return;
    if (out.WriteAll(bytes) != 0 || out.SyncAndClose() != 0) ::unlink(copy.c_str());
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::int64_t FileHandle::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

int FileHandle::WriteAll(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

int FileHandle::SyncAndClose() {
    int err = SyncFile(fd_);
    if (::close(fd_) != 0 && err == 0) err = errno;
    fd_ = -1;
    return err;
}

void FileHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FileStatus OpenRegularFile(const std::string& path, Links links, FileAccess access, FileHandle& file,
                           std::string& error) {
    file.Close();
    // What is at the name is looked at before it is opened, so that a device is never opened (an
    // open has effects on some) and a FIFO never waited on; what was opened is looked at again, in
    // case the name changed in between.
    struct stat st {};
    const int looked = links == Links::Refuse ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    // Nothing is at a name whose folder is a file either.
    if (looked != 0 && errno != ENOENT && errno != ENOTDIR) {
        error = std::strerror(errno);
        return FileStatus::Failed;
    }
    if (looked != 0 && access == FileAccess::Read) return FileStatus::Missing;
    if (looked == 0 && !S_ISREG(st.st_mode)) {
        error = NotRegular(st.st_mode);
        return FileStatus::Failed;
    }
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    flags |= access == FileAccess::Read ? O_RDONLY : O_RDWR | O_APPEND | O_CREAT;
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if ((errno == ENOENT || errno == ENOTDIR) && access == FileAccess::Read) return FileStatus::Missing;
        error = errno == ELOOP ? NotRegular(S_IFLNK) : errno == ENXIO ? NotRegular(S_IFIFO) : std::strerror(errno);
        return FileStatus::Failed;
    }
    FileHandle opened(fd);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = NotRegular(st.st_mode);
        return FileStatus::Failed;
    }
    // Reads and writes of a regular file never wait anyway; the flag only kept the open from it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = std::move(opened);
    return FileStatus::Done;
}

FileStatus ReadRegularFile(const std::string& path, std::string& bytes, std::string& error, const ReadRule& rule) {
    return ReadInto(path, bytes, error, rule);
}

FileStatus ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                           const ReadRule& rule) {
    return ReadInto(path, bytes, error, rule);
}

std::string CreateFresh(const std::string& path, FileHandle& file) {
    file.Close();
    for (int attempt = 0;; ++attempt) {
        // O_EXCL with O_CREAT never opens what is there, a link included.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            file = FileHandle(fd);
            return {};
        }
        if (errno != EEXIST || attempt > 0) break;
        // A file left by a write a kill cut short, or something put in its place: the name is
        // taken back. unlink() removes a link itself, never what it points to.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) break;
    }
    return "cannot create " + path + ": " + std::strerror(errno);
}

std::string MakeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "cannot make the folder " + path + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "cannot use the folder " + path + ": it is " + NotRegular(st.st_mode);
    return {};
}

namespace {
// WriteTemporaryFile, the file left open and unflushed in `open` where one is given.
std::string WriteTemporary(const std::string& tmp, std::string_view bytes, FileHandle* open) {
    IgnoreFileSizeSignal();
    FileHandle file;
    std::string error = CreateFresh(tmp, file);
    char folder[PATH_MAX];
    struct stat st {};
    if (!error.empty() && FolderOf(tmp, folder) && ::stat(folder, &st) != 0 && errno == ENOENT) {
        // The folder does not exist yet: make it, then try once more.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        error = CreateFresh(tmp, file);
    }
    if (!error.empty()) return error;
    if (const int err = file.WriteAll(bytes); err != 0) {
        file.Close();
        ::unlink(tmp.c_str());
        return "cannot write " + tmp + ": " + std::strerror(err);
    }
    if (open) {
        *open = std::move(file);
        return {};
    }
    if (const int err = file.SyncAndClose(); err != 0) {
        ::unlink(tmp.c_str());
        return "cannot flush " + tmp + ": " + std::strerror(err);
    }
    return {};
}
}  // namespace

std::string WriteTemporaryFile(const std::string& tmp, std::string_view bytes) {
    return WriteTemporary(tmp, bytes, nullptr);
}

namespace {
std::string Replace(const std::string& tmp, const std::string& path, const std::string* lastGoodCopy,
                    Unflushed* later) {
    // The old file is linked aside before the rename, so the name always holds a whole file.
    if (lastGoodCopy) KeepLastGoodCopy(path, *lastGoodCopy, later);
    // rename() replaces whatever is at `path`, a link included, and never writes through it.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    return {};
}
}  // namespace

std::string ReplaceWithTemporary(const std::string& tmp, const std::string& path, const std::string* lastGoodCopy) {
    return Replace(tmp, path, lastGoodCopy, nullptr);
}

namespace {
std::string SyncFolder(const char* folder) {
    const FolderSyncHook hook = folderSyncHook.load(std::memory_order_acquire);
    const int err = hook ? hook(folder) : DefaultFolderSync(folder);
    if (err != 0) return "cannot flush the folder " + std::string(folder) + ": " + std::strerror(err);
    return {};
}
}  // namespace

std::string SyncFolderOf(const std::string& path) {
    char folder[PATH_MAX];
    if (!FolderOf(path, folder)) return "cannot flush the folder of " + path + ": " + std::strerror(ENAMETOOLONG);
    return SyncFolder(folder);
}

FolderSyncHook SetFolderSyncHook(FolderSyncHook hook) { return folderSyncHook.exchange(hook); }
FileSyncHook SetFileSyncHook(FileSyncHook hook) { return fileSyncHook.exchange(hook); }

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, FolderSync sync) {
    return WriteFileAtomically(path, path + ".tmp", bytes, nullptr, sync);
}

std::string WriteFileAtomically(const std::string& path, const std::string& tmp, std::string_view bytes,
                                const std::string* lastGoodCopy, FolderSync sync) {
    std::string error = WriteTemporaryFile(tmp, bytes);
    if (error.empty()) error = ReplaceWithTemporary(tmp, path, lastGoodCopy);
    if (error.empty() && sync == FolderSync::Yes) error = SyncFolderOf(path);
    return error;
}

std::string WriteFileAtomically(const std::string& path, const std::string& tmp, std::string_view bytes,
                                const std::string* lastGoodCopy, Unflushed& later) {
    FileHandle file;
    std::string error = WriteTemporary(tmp, bytes, &file);
    if (error.empty()) error = Replace(tmp, path, lastGoodCopy, &later);
    if (!error.empty()) return error;
    later.AddFile(std::move(file), path);
    later.AddFolderOf(path);
    return {};
}

Unflushed::Unflushed() {
    constexpr std::size_t kFiles = 8, kFolders = 4, kPathRoom = 256;
    fileSlots_.resize(kFiles);
    for (File& f : fileSlots_) f.path.reserve(kPathRoom);
    folderSlots_.resize(kFolders);
    for (std::string& s : folderSlots_) s.reserve(kPathRoom);
    heldSlots_.resize(kFiles);
}

void Unflushed::AddFile(FileHandle file, const std::string& path) {
    if (files_ == fileSlots_.size()) fileSlots_.emplace_back();
    File& f = fileSlots_[files_++];
    f.handle = std::move(file);
    f.path.assign(path);
}

void Unflushed::AddFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    AddFolder(slash == std::string::npos ? std::string_view(".")
                                         : std::string_view(path).substr(0, slash == 0 ? 1 : slash));
}

void Unflushed::AddFolder(std::string_view folder) {
    for (std::size_t i = 0; i < folders_; ++i) {
        if (folderSlots_[i] == folder) return;
    }
    if (folders_ == folderSlots_.size()) folderSlots_.emplace_back();
    folderSlots_[folders_++].assign(folder);
}

void Unflushed::Hold(FileHandle file) {
    if (held_ == heldSlots_.size()) heldSlots_.emplace_back();
    heldSlots_[held_++] = std::move(file);
}

void Unflushed::TakeFrom(Unflushed& other) {
    for (std::size_t i = 0; i < other.files_; ++i) AddFile(std::move(other.fileSlots_[i].handle), other.fileSlots_[i].path);
    for (std::size_t i = 0; i < other.folders_; ++i) AddFolder(other.folderSlots_[i]);
    for (std::size_t i = 0; i < other.held_; ++i) Hold(std::move(other.heldSlots_[i]));
    other.files_ = other.folders_ = other.held_ = 0;
}

std::string Unflushed::Flush(bool toDisk) {
    std::string error;
    for (std::size_t i = 0; i < files_; ++i) {
        File& f = fileSlots_[i];
        if (!toDisk) {
            f.handle.Close();
            continue;
        }
        if (const int err = f.handle.SyncAndClose(); err != 0 && error.empty())
            error = "cannot flush " + f.path + ": " + std::strerror(err);
    }
    for (std::size_t i = 0; toDisk && i < folders_; ++i) {
        if (std::string e = SyncFolder(folderSlots_[i].c_str()); !e.empty() && error.empty()) error = std::move(e);
    }
    for (std::size_t i = 0; i < held_; ++i) heldSlots_[i].Close();
    files_ = folders_ = held_ = 0;
    return error;
}

void Unflushed::Clear() {
    for (std::size_t i = 0; i < files_; ++i) fileSlots_[i].handle.Close();
    for (std::size_t i = 0; i < held_; ++i) heldSlots_[i].Close();
    files_ = folders_ = held_ = 0;
}

std::string LastGoodCopyPath(const std::string& path) { return path + ".bak"; }

std::string KeepAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = path + ".unreadable-" + std::to_string(n);
        // Never over a name that is taken, a dangling link included.
#if defined(__GLIBC__)
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
#endif
        // A file system without the no-replace rename: the name is looked at first.
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        return {};
    }
    return {};
}

FileLock::Result FileLock::Take(const std::string& path, std::string& error) {
    Release();
    // A holder that removed the file as it let go leaves a locked file no longer at the name:
    // such a lock is no lock, and the file at the name is taken instead.
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat before {};
        const bool existed = ::lstat(path.c_str(), &before) == 0;
        FileHandle file;
        std::string why;
        if (OpenRegularFile(path, Links::Refuse, FileAccess::ReadAppend, file, why) != FileStatus::Done) {
            error = "cannot open the lock file " + path + ": " + why;
            return Result::Failed;
        }
        if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return Result::Busy;
            error = "cannot lock " + path + ": " + std::strerror(errno);
            return Result::Failed;
        }
        struct stat held {}, named {};
        if (::fstat(file.Fd(), &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino)
            continue;
        file_ = std::move(file);
        path_ = path;
        made_ = !existed;
        return Result::Locked;
    }
    error = "cannot lock " + path + ": it is replaced again and again";
    return Result::Failed;
}

void FileLock::ReleaseAndRemove() {
    if (!Held()) return;
    ::unlink(path_.c_str());
    Release();
}

}  // namespace orc
