// Reading and writing files whatever stands at their names: links, FIFOs, devices, folders,
// files larger than any of ours. Nothing is written through a link, nothing waits on a FIFO, no
// read goes past its limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/safe_file.hpp"
#include "support/hang_guard.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;
using namespace orc::test;
namespace fs = std::filesystem;

// A table of what may stand at a file's name, read under both rules for links. Only a regular
// file is read; the rest is refused at once, with what it is.
TEST(SafeFile, ReadsOnlyARegularFileAndNeverWaitsOnWhatIsThere) {
    TempFolder folder("safe-read");
    WriteBytes(folder.File("plain"), std::string("plain bytes"));
    fs::create_symlink(folder.File("plain"), folder.File("link-to-plain"));
    fs::create_symlink("/dev/zero", folder.File("link-to-zero"));
    fs::create_symlink(folder.File("nowhere"), folder.File("dangling"));
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    fs::create_symlink(folder.File("fifo"), folder.File("link-to-fifo"));
    fs::create_directory(folder.File("folder"));
    WriteBytes(folder.File("big"), std::string(4097, 'x'));

    struct Case {
        std::string name;
        Links links;
        FileStatus status;
        std::string says;  // in the error, when Failed; the bytes, when Done
    };
    const Case cases[] = {
        {"plain", Links::Refuse, FileStatus::Done, "plain bytes"},
        {"link-to-plain", Links::Follow, FileStatus::Done, "plain bytes"},
        {"link-to-plain", Links::Refuse, FileStatus::Failed, "a symbolic link"},
        {"link-to-zero", Links::Follow, FileStatus::Failed, "a device"},
        {"link-to-zero", Links::Refuse, FileStatus::Failed, "a symbolic link"},
        {"dangling", Links::Follow, FileStatus::Missing, ""},
        {"dangling", Links::Refuse, FileStatus::Failed, "a symbolic link"},
        {"fifo", Links::Refuse, FileStatus::Failed, "a FIFO"},
        {"link-to-fifo", Links::Follow, FileStatus::Failed, "a FIFO"},
        {"folder", Links::Follow, FileStatus::Failed, "a folder"},
        {"big", Links::Refuse, FileStatus::Failed, "larger than any test file (4097 bytes, at most 4096)"},
        {"absent", Links::Refuse, FileStatus::Missing, ""},
        {"plain/under-a-file", Links::Refuse, FileStatus::Missing, ""},
    };
    HangGuard guard(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.links == Links::Follow ? " (links followed)" : " (links refused)"));
        std::string bytes = "what was there", error;
        const FileStatus status =
            ReadRegularFile(folder.File(c.name), bytes, error, {.maxBytes = 4096, .kind = "test file", .links = c.links});
        EXPECT_EQ(status, c.status) << error;
        if (c.status == FileStatus::Done) {
            EXPECT_EQ(bytes, c.says);
        } else if (c.status == FileStatus::Failed) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

// A file that does not tell its size (a /proc file says 0) is read no further than the limit.
TEST(SafeFile, TheLimitHoldsWhileReadingAFileThatSaysNothingOfItsSize) {
    std::string bytes, error;
    EXPECT_EQ(ReadRegularFile("/proc/self/maps", bytes, error, {.maxBytes = 16, .links = Links::Follow}),
              FileStatus::Failed);
    EXPECT_NE(error.find("more than 16"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(ReadRegularFile("/proc/self/maps", bytes, error, {.maxBytes = 1 << 24, .links = Links::Follow}),
              FileStatus::Done)
        << error;
    EXPECT_GT(bytes.size(), 16u);
}

// Whatever a planted name points to is never written: the temporary file, the file replaced and
// its last good copy are each made afresh under their own names. A folder in the way is reported,
// never taken for a success, and leaves the old file whole.
TEST(SafeFile, AReplacedFileNeverWritesThroughWhatStandsAtItsNames) {
    struct Case {
        std::string name;
        std::function<void(TempFolder&)> plant;
        bool written;  // the new file is in place
        std::string says;  // in the error, when not written
    };
    auto linkOut = [](const std::string& name) {
        return [name](TempFolder& f) { fs::create_symlink(f.File("outside"), f.File(name)); };
    };
    const Case cases[] = {
        {"a link at the temporary name", linkOut("save.tmp"), true, ""},
        {"a link at the file's name", linkOut("save"), true, ""},
        {"a link at the last good copy's name", linkOut("save.bak"), true, ""},
        {"a FIFO at the temporary name", [](TempFolder& f) { ::mkfifo(f.File("save.tmp").c_str(), 0600); }, true, ""},
        {"a stale temporary file", [](TempFolder& f) { WriteBytes(f.File("save.tmp"), std::string("stale")); }, true,
         ""},
        {"a folder at the temporary name",
         [](TempFolder& f) { fs::create_directories(f.File("save.tmp/inside")); }, false, "cannot create"},
    };
    HangGuard guard(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder f("safe-write");
        WriteBytes(f.File("outside"), std::string("not the game's"));
        c.plant(f);
        const bool hadSave = IsRegular(f.File("save"));
        if (!hadSave && !IsLink(f.File("save"))) WriteBytes(f.File("save"), std::string("old"));
        const std::string copy = LastGoodCopyPath(f.File("save"));
        const std::string error = WriteFileAtomically(f.File("save"), f.File("save.tmp"), "new", &copy);
        EXPECT_EQ(ReadText(f.File("outside")), "not the game's");
        if (c.written) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(IsRegular(f.File("save")));
            EXPECT_EQ(ReadText(f.File("save")), "new");
            EXPECT_FALSE(fs::exists(fs::symlink_status(f.File("save.tmp"))));
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(ReadText(f.File("save")), "old");
        }
    }
}

// A file made fresh (a probe of a folder) takes its name back from whatever stood there.
TEST(SafeFile, AFreshFileTakesItsNameBackFromALink) {
    TempFolder f("safe-fresh");
    WriteBytes(f.File("outside"), std::string("not the game's"));
    fs::create_symlink(f.File("outside"), f.File("probe"));
    FileHandle file;
    ASSERT_EQ(CreateFresh(f.File("probe"), file), "");
    EXPECT_EQ(file.WriteAll("ok\n"), 0);
    file.Close();
    EXPECT_TRUE(IsRegular(f.File("probe")));
    EXPECT_EQ(ReadText(f.File("outside")), "not the game's");
}

namespace {

// What the folder flushes saw: for each, the folder and the bytes the watched files held then.
struct SyncWatch {
    struct Flush {
        std::string folder;
        std::vector<std::string> bytes;  // per watched file
        bool operator==(const Flush&) const = default;
    };
    std::mutex mutex;
    std::vector<std::string> files;
    std::vector<Flush> flushes;
    int fail = 0;  // the errno every flush gives, 0 for none
};
SyncWatch& Watch() {
    static SyncWatch w;
    return w;
}
int WatchingSync(const char* folder) {
    SyncWatch& w = Watch();
    std::lock_guard lock(w.mutex);
    SyncWatch::Flush flush{folder, {}};
    for (const std::string& file : w.files) flush.bytes.push_back(ReadText(file));
    w.flushes.push_back(std::move(flush));
    return w.fail;
}

// Watches the folder flushes for as long as it lives (the writer thread's too).
struct WatchedSyncs {
    WatchedSyncs(std::vector<std::string> files, int fail) {
        std::lock_guard lock(Watch().mutex);
        Watch().files = std::move(files);
        Watch().flushes.clear();
        Watch().fail = fail;
        previous = SetFolderSyncHook(&WatchingSync);
    }
    ~WatchedSyncs() { SetFolderSyncHook(previous); }
    std::vector<SyncWatch::Flush> Flushes() {
        std::lock_guard lock(Watch().mutex);
        return Watch().flushes;
    }
    FolderSyncHook previous = nullptr;
};

}  // namespace

// A file replaced for a save has its folder flushed after the rename, so that the new name is
// on disk; a flush that fails is the save's failure. A cache asked not to has none.
TEST(SafeFile, AReplacedFileHasItsFolderFlushedAfterTheRename) {
    TempFolder f("safe-sync");
    const std::string path = f.File("save"), folder = f.Path().string();
    {
        WatchedSyncs watch({path}, 0);
        ASSERT_EQ(WriteFileAtomically(path, "first"), "");
        ASSERT_EQ(WriteFileAtomically(path, "second"), "");
        EXPECT_EQ(watch.Flushes(), (std::vector<SyncWatch::Flush>{{folder, {"first"}}, {folder, {"second"}}}));
    }
    {
        WatchedSyncs watch({path}, 0);
        ASSERT_EQ(WriteFileAtomically(path, "cached", FolderSync::No), "");
        EXPECT_TRUE(watch.Flushes().empty());
    }
    {
        WatchedSyncs watch({path}, EIO);
        const std::string error = WriteFileAtomically(path, "third");
        EXPECT_NE(error.find("cannot flush the folder " + folder), std::string::npos) << error;
    }
}

// Every file of a game's save, the three areas and the settings, is on disk in its last form by
// a flush of the data folder after its last rename: what a save reported written outlasts a
// power loss. A flush that fails makes the save fail, said once.
TEST(SafeFile, EveryFileOfASaveHasItsFolderFlushedAfterItsLastRename) {
    const char* names[] = {"FarmData.Tovra", "KitchenData.Tovra", "DiningData.Tovra", "settings.json"};
    TestWorld tw;
    tw.UseShippedContent();
    std::vector<std::string> files;
    for (const char* name : names) files.push_back(tw.DataDir() + "/" + name);
    {
        WatchedSyncs watch(files, 0);
        World& w = tw.Build();
        w.RunFor(2);
        ASSERT_TRUE(w.GetSaves().SaveNow());
        tw.End();
        const std::vector<SyncWatch::Flush> flushes = watch.Flushes();
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const std::string last = ReadText(files[i]);
            ASSERT_FALSE(last.empty());
            EXPECT_TRUE(std::any_of(flushes.begin(), flushes.end(), [&](const SyncWatch::Flush& flush) {
                return flush.folder == tw.DataDir() && flush.bytes[i] == last;
            }));
        }
    }
    {
        WatchedSyncs watch(files, EIO);
        LogCapture log;
        World& w = tw.Relaunch();
        w.GetSettings().SetInt("TutIndex", 12);
        w.GetSaves().SaveAtFrameEnd();
        w.Step();
        w.GetSaves().WaitForDisk();  // the flush is the writer thread's, after the frame
        w.Step();
        EXPECT_TRUE(w.GetSaves().LastSaveFailed());
        EXPECT_EQ(log.Count("save failed=> cannot flush the folder " + tw.DataDir() + ":", true), 1);
        tw.End();
    }
}

namespace {
// Counts the file flushes, and fails them with `fileFlushError` while it is set.
std::atomic<int> fileFlushes{0};
std::atomic<int> fileFlushError{0};
int CountingFileSync(int fd) {
    ++fileFlushes;
    if (const int err = fileFlushError.load()) return err;
    return ::fsync(fd) == 0 ? 0 : errno;
}
struct CountedFileSyncs {
    CountedFileSyncs() {
        fileFlushes = 0;
        fileFlushError = 0;
        previous = SetFileSyncHook(&CountingFileSync);
    }
    ~CountedFileSyncs() { SetFileSyncHook(previous); }
    FileSyncHook previous = nullptr;
};
}  // namespace

// A file put in place with its flush left for later is whole at its name at once (what a kill
// keeps), the old one kept as its copy; the flush comes later, each file once, then each folder
// once, and a flush that fails is told with the file's name.
TEST(SafeFile, AFileWhoseFlushIsLeftForLaterIsInPlaceAtOnce) {
    TempFolder f("safe-later");
    const std::string a = f.File("a"), b = f.File("b"), copy = LastGoodCopyPath(a);
    ASSERT_EQ(WriteFileAtomically(a, "old a"), "");
    CountedFileSyncs files;
    WatchedSyncs folders({a, b}, 0);
    Unflushed later;
    ASSERT_EQ(WriteFileAtomically(a, a + ".tmp", "new a", &copy, later), "");
    ASSERT_EQ(WriteFileAtomically(b, b + ".tmp", "new b", nullptr, later), "");
    EXPECT_EQ(ReadText(a), "new a");
    EXPECT_EQ(ReadText(copy), "old a");
    EXPECT_EQ(ReadText(b), "new b");
    EXPECT_FALSE(fs::exists(a + ".tmp"));
    EXPECT_EQ(fileFlushes, 0);
    EXPECT_TRUE(folders.Flushes().empty());

    Unflushed handed;  // as a writer thread takes them over
    handed.TakeFrom(later);
    EXPECT_TRUE(later.Empty());
    EXPECT_EQ(handed.Flush(), "");
    EXPECT_EQ(fileFlushes, 2);
    EXPECT_EQ(folders.Flushes(), (std::vector<SyncWatch::Flush>{{f.Path().string(), {"new a", "new b"}}}));
    EXPECT_TRUE(handed.Empty());

    ASSERT_EQ(WriteFileAtomically(a, a + ".tmp", "newer a", &copy, later), "");
    EXPECT_EQ(ReadText(copy), "new a");
    fileFlushError = EIO;
    const std::string error = later.Flush();
    EXPECT_NE(error.find("cannot flush " + a + ": "), std::string::npos) << error;
    EXPECT_EQ(ReadText(a), "newer a");

    fileFlushes = 0;
    ASSERT_EQ(WriteFileAtomically(b, b + ".tmp", "newer b", nullptr, later), "");
    EXPECT_EQ(later.Flush(false), "");
    EXPECT_EQ(fileFlushes, 0) << "asked not to go to disk";
    EXPECT_EQ(ReadText(b), "newer b");
}

// One holder of a lock at a time, whoever asks; let go, it is free again. A holder that removes
// the file as it lets go leaves nobody holding a lock on a file no longer at the name.
TEST(SafeFile, ALockHasOneHolderAtATime) {
    TempFolder f("safe-lock");
    const std::string path = f.File("lock");
    FileLock first, second;
    std::string error;
    ASSERT_EQ(first.Take(path, error), FileLock::Result::Locked) << error;
    EXPECT_TRUE(first.MadeFile());
    EXPECT_EQ(second.Take(path, error), FileLock::Result::Busy);
    EXPECT_FALSE(second.Held());
    first.Release();
    ASSERT_EQ(second.Take(path, error), FileLock::Result::Locked) << error;
    EXPECT_FALSE(second.MadeFile());
    second.ReleaseAndRemove();
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(first.Take(path, error), FileLock::Result::Locked) << error;

    // What is no regular file is no lock file.
    fs::create_symlink(f.File("outside"), f.File("linked-lock"));
    EXPECT_EQ(second.Take(f.File("linked-lock"), error), FileLock::Result::Failed);
    EXPECT_NE(error.find("a symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(f.File("outside")));
}
