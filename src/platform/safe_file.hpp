#pragma once
// The one form in which the game reads and writes its files. Whatever stands at a file's name is
// untrusted: a stale temporary file a kill left, a link planted there, a FIFO, a device, a folder.
//
// Reading: only a regular file is read, and nothing ever waits on what is at the name (a FIFO or a
// device is refused before anything is read from it); the size limit holds while the bytes are
// read, so a file that grows, or one that never ends, is never read past it.
//
// Writing: nothing is written through a link. A new file is made fresh under its name (whatever
// stood there is unlinked, never opened); a file replaced keeps the old one whole until a rename
// puts the new one, flushed, in its place, and the folder is then flushed too, so that a save
// reported written is still there after a power loss.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

// What is done with a symbolic link at a file's name. The game's own files in its data folder are
// never links (the game makes none there: one there was put there by something else), so a link
// is refused there; a file a person names, or a content folder's file, may be one.
enum class Links { Refuse, Follow };

enum class FileStatus { Done, Missing, Failed };

// An open file, closed with the object.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The file's size in bytes, -1 when it cannot be told.
    std::int64_t Size() const;
    // Writes all of `bytes` (a short write is continued); 0, or the errno that stopped it.
    int WriteAll(std::string_view bytes);
    // Flushes the file to disk and closes it; 0, or the errno of what failed.
    int SyncAndClose();
    void Close();

private:
    int fd_ = -1;
};

enum class FileAccess {
    Read,
    ReadAppend,  // reading, and writing at the end; made (empty) where missing
};

// Opens the regular file at `path` without waiting on what is there. Missing when nothing is at
// the name (only with FileAccess::Read); Failed, with why in `error` (not naming the path), when
// what is there is no regular file (a folder, a FIFO, a socket, a device; a link, with
// Links::Refuse) or cannot be opened.
FileStatus OpenRegularFile(const std::string& path, Links links, FileAccess access, FileHandle& file,
                           std::string& error);

// How a whole file is read: the most it may hold, what it is (for the error: "larger than any
// <kind> (N bytes, at most M)"), and whether a link at its name is followed.
struct ReadRule {
    std::size_t maxBytes = 0;
    std::string_view kind = "file";
    Links links = Links::Refuse;
};

// The whole regular file at `path` in `bytes` (what they held is replaced). Missing when nothing is
// at the name; Failed with why in `error` (not naming the path), as OpenRegularFile, and when it
// holds more than rule.maxBytes.
FileStatus ReadRegularFile(const std::string& path, std::string& bytes, std::string& error, const ReadRule& rule);
FileStatus ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                           const ReadRule& rule);

// Makes `path` a new, empty regular file open for writing. Whatever stood at the name (a stale
// file, a link, a FIFO) is unlinked first, never opened or followed; a folder there is an error.
// An error text naming the path, empty on success.
std::string CreateFresh(const std::string& path, FileHandle& file);

// Makes the folder `path` where it is missing (with its parents). An error text when the name holds
// anything but a folder, a link among them: the files the game puts in it must not land elsewhere.
std::string MakeFolder(const std::string& path);

// Whether a file replaced is also made to survive a power loss by flushing its folder after the
// rename (a save), or only to survive a kill (a cache that is rebuilt when it is lost).
enum class FolderSync { Yes, No };

// The three steps of replacing a file, for a caller that takes them apart (several files put in
// place together); WriteFileAtomically takes them in a row. Each returns an error text, empty on
// success; a failed step removes the temporary file it was given.
//   WriteTemporaryFile: `tmp` made fresh (CreateFresh; its folder made where missing), filled with
//     `bytes` and flushed to disk.
//   ReplaceWithTemporary: the file at `path` kept as `lastGoodCopy` where one is given (a hard
//     link, else a copy; best effort), then `tmp` renamed over `path`.
//   SyncFolderOf: the folder holding `path` flushed, so that the renames in it are on disk.
std::string WriteTemporaryFile(const std::string& tmp, std::string_view bytes);
std::string ReplaceWithTemporary(const std::string& tmp, const std::string& path, const std::string* lastGoodCopy);
std::string SyncFolderOf(const std::string& path);

// The open files a writer put in place without flushing them to disk, and the folders of their
// renames: a save whose flush is left for later (a writer thread's), so that the one who wrote
// it does not wait for the disk. A kill keeps what is in place; a power loss, only what was
// flushed. It keeps its room between uses: filling it again allocates nothing.
class Unflushed {
public:
    // Room for a save's files, folders and old copies, made now: the first saves of play, which
    // may hold more than the ones before them, take no memory.
    Unflushed();
    Unflushed(const Unflushed&) = delete;
    Unflushed& operator=(const Unflushed&) = delete;
    ~Unflushed() { Clear(); }

    // The open file put in place at `path`, flushed and closed by Flush.
    void AddFile(FileHandle file, const std::string& path);
    // The folder holding `path`, flushed once by Flush, after every file.
    void AddFolderOf(const std::string& path);
    // A file removed by the placing (an old last good copy), held so that it is freed when Flush
    // lets it go, after the rest.
    void Hold(FileHandle file);
    // Takes over everything `other` holds, which is left empty.
    void TakeFrom(Unflushed& other);
    bool Empty() const { return files_ == 0 && folders_ == 0 && held_ == 0; }
    // Flushes every file, then every folder, lets the held files go, closes and forgets them all;
    // the first error text, empty when all went to disk. With `toDisk` false nothing is flushed.
    std::string Flush(bool toDisk = true);
    // Closes and forgets everything, unflushed.
    void Clear();

private:
    void AddFolder(std::string_view folder);
    struct File {
        FileHandle handle;
        std::string path;
    };
    std::vector<File> fileSlots_;
    std::vector<std::string> folderSlots_;
    std::vector<FileHandle> heldSlots_;
    std::size_t files_ = 0;
    std::size_t folders_ = 0;
    std::size_t held_ = 0;
};

// Writes `bytes` to `path` through the temporary file `path` + ".tmp" in the same folder, flushed
// and renamed over the old file (then the folder flushed, unless FolderSync::No), so a kill
// mid-write leaves the old file whole. Returns an error text, empty on success.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes, FolderSync sync = FolderSync::Yes);
// The same with the temporary file named by the caller and the old file kept as `lastGoodCopy`
// (null: not kept), for a caller that writes one file again and again: nothing is allocated
// unless something fails. Only pass a copy path when the file being replaced is known to be
// readable.
std::string WriteFileAtomically(const std::string& path, const std::string& tmp, std::string_view bytes,
                                const std::string* lastGoodCopy, FolderSync sync = FolderSync::Yes);
// The same, the temporary file renamed over `path` without a flush: it is left open in `later`,
// with the folder to flush after it, for whoever flushes (Unflushed::Flush). The last good copy it
// replaces is held there too, so that it is freed by the flush.
std::string WriteFileAtomically(const std::string& path, const std::string& tmp, std::string_view bytes,
                                const std::string* lastGoodCopy, Unflushed& later);
// Where the last good copy of `path` is kept.
std::string LastGoodCopyPath(const std::string& path);
// Renames `path` to the first free "<path>.unreadable-N" (never over a name that is taken) and
// returns the new name (empty on error).
std::string KeepAside(const std::string& path);

// What flushes a folder: by default, fsync on the folder opened read-only. Returns 0, or the errno
// of what failed. Tests put their own in to see that a rename is followed by a flush of its folder,
// or to make that flush fail; null puts the default back. Returns the one it replaces.
using FolderSyncHook = int (*)(const char* folder);
FolderSyncHook SetFolderSyncHook(FolderSyncHook hook);
// What flushes a file written here: by default, fsync. Tests put their own in to see which thread
// waits for the disk, or to make a flush fail.
using FileSyncHook = int (*)(int fd);
FileSyncHook SetFileSyncHook(FileSyncHook hook);

// An exclusive lock on a file, held while the object lives, taken without waiting: one program at
// a time holds it. The system drops it when the program ends, however it ends (a kill too), so a
// lock is never left behind.
class FileLock {
public:
    enum class Result { Locked, Busy, Failed };
    // Takes the lock on the file `path` (a regular file, made where missing, never through a link).
    // Busy when another holder has it; Failed with why in `error` (naming the path).
    Result Take(const std::string& path, std::string& error);
    bool Held() const { return file_.IsOpen(); }
    // Whether the lock file was made by Take, rather than found.
    bool MadeFile() const { return made_; }
    void Release() { file_.Close(); }
    // Removes the lock file, then lets the lock go: for a holder that finds it should not have
    // left a file there. Whoever opened the file meanwhile finds it gone once it holds the lock,
    // and takes the lock again on a new file (Take checks that the file it locked is still the
    // one at the name), so no two holders ever hold it at once.
    void ReleaseAndRemove();

private:
    FileHandle file_;
    std::string path_;
    bool made_ = false;
};

}  // namespace orc
