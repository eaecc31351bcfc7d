// The disk and the game's thread: a save is put in place before its frame ends (what a kill of
// the program keeps), and only the writer thread waits for the disk to flush it.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.hpp"
#include "platform/safe_file.hpp"
#include "platform/save_journal.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;
using namespace orc::test;

namespace {
using namespace std::chrono_literals;

// Every flush of a file or a folder, with the thread that waited for it and the file's name. A
// held flush waits until released (or five seconds, so that a test that goes wrong fails rather
// than hangs); a failing one gives EIO.
struct DiskWatch {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::thread::id> threads;
    std::vector<std::string> files;
    bool hold = false;
    int waiting = 0;
    int failures = 0;      // flushes still to fail
    std::string failName;  // ...of files whose name holds this

    static DiskWatch& Get() {
        static DiskWatch w;
        return w;
    }
    static std::string NameOf(int fd) {
        char link[PATH_MAX] = {};
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(self.c_str(), link, sizeof link - 1);
        const std::string path = n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string();
        return path.substr(path.rfind('/') + 1);
    }
    int Flush(std::string name) {
        std::unique_lock lock(m);
        threads.push_back(std::this_thread::get_id());
        files.push_back(std::move(name));
        ++waiting;
        cv.notify_all();
        cv.wait_for(lock, 5s, [&] { return !hold; });
        --waiting;
        if (failures > 0 && files.back().find(failName) != std::string::npos) {
            --failures;
            return EIO;
        }
        return 0;
    }
    static int File(int fd) {
        const int err = Get().Flush(NameOf(fd));
        return err != 0 ? err : ::fsync(fd) == 0 ? 0 : errno;
    }
    static int Folder(const char*) { return Get().Flush("folder"); }

    void Reset() {
        std::lock_guard lock(m);
        threads.clear();
        files.clear();
        hold = false;
        failures = 0;
    }
    void Hold(bool on) {
        {
            std::lock_guard lock(m);
            hold = on;
        }
        cv.notify_all();
    }
    void FailNext(int n, std::string name) {
        std::lock_guard lock(m);
        failures = n;
        failName = std::move(name);
    }
    // Returns once a flush is waiting, held.
    bool AFlushWaits() {
        std::unique_lock lock(m);
        return cv.wait_for(lock, 5s, [&] { return waiting > 0; });
    }
    int Waiting() {
        std::lock_guard lock(m);
        return waiting;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(m);
        return threads;
    }
    std::vector<std::string> Files() {
        std::lock_guard lock(m);
        return files;
    }
};

// Watches the flushes for as long as it lives.
struct WatchedDisk {
    WatchedDisk() {
        DiskWatch::Get().Reset();
        previousFile = SetFileSyncHook(&DiskWatch::File);
        previousFolder = SetFolderSyncHook(&DiskWatch::Folder);
    }
    ~WatchedDisk() {
        DiskWatch::Get().Hold(false);
        SetFileSyncHook(previousFile);
        SetFolderSyncHook(previousFolder);
    }
    DiskWatch& watch = DiskWatch::Get();
    FileSyncHook previousFile = nullptr;
    FolderSyncHook previousFolder = nullptr;
};
}  // namespace

// A purchase's save (saved at the end of its frame), money moving in portions and a pause: the
// frame ends while the disk is still held, with the save whole in the save journal, so that a kill
// right after the frame keeps it; the files are placed and flushed afterwards, every flush on the
// writer thread.
TEST(SaveDisk, NoFrameWaitsForTheDiskAndAKillAfterTheFrameKeepsItsSave) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.RunFor(1);
    w.GetSaves().WaitForDisk();
    const std::string settings = tw.DataDir() + "/settings.json";
    {
        WatchedDisk disk;
        disk.watch.Hold(true);
        w.GetSettings().SetInt("TutIndex", 12);
        w.GetSaves().SaveAtFrameEnd();
        w.Step();
        SaveJournal::Round journaled;
        std::string why;
        const std::vector<std::uint8_t> journal = ReadBytes(tw.DataDir() + "/save.journal");
        ASSERT_TRUE(SaveJournal::ReadNewest(journal, journaled, why)) << why;
        const SaveJournal::Entry& last = journaled.files.back();
        EXPECT_EQ(last.name, "settings.json");
        EXPECT_NE(std::string(last.bytes.begin(), last.bytes.end()).find("\"TutIndex\": 12"), std::string::npos)
            << "in the journal before the frame ended";
        EXPECT_TRUE(disk.watch.AFlushWaits());
        w.Step();  // the next frames go on while the flush waits
        EXPECT_GT(disk.watch.Waiting(), 0);

        w.GetSettings().SetFloat("Currency_1", 42.5f);
        w.RunFor(0.6);  // money in portions
        w.SetApplicationPause(true);
        w.SetApplicationPause(false);
        disk.watch.Hold(false);
        w.GetSaves().WaitForDisk();
        EXPECT_NE(ReadText(settings).find("42.5"), std::string::npos);

        const std::vector<std::thread::id> threads = disk.watch.Threads();
        EXPECT_FALSE(threads.empty());
        for (std::thread::id t : threads) EXPECT_NE(t, std::this_thread::get_id()) << "a flush on the game's thread";
        const std::vector<std::string> files = disk.watch.Files();
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).count("settings.json"), 1u) << "flushed by name";
        tw.End();  // the last save, at the end, is flushed on the writer thread too
        for (std::thread::id t : disk.watch.Threads()) EXPECT_NE(t, std::this_thread::get_id());
    }
}

// A flush that fails is told at a frame end after it, and the file it held is put in place and
// flushed again by the save tried again, though its bytes are those the file holds.
TEST(SaveDisk, AFlushThatFailsIsToldAndItsFileIsPlacedAgain) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.RunFor(1);
    w.GetSaves().WaitForDisk();
    WatchedDisk disk;
    LogCapture log;
    const std::string farm = tw.DataDir() + "/FarmData.Tovra";
    std::filesystem::remove(farm);  // gone behind the game's back: the next save writes it
    disk.watch.FailNext(1, "FarmData.Tovra");
    w.GetSettings().SetInt("TutIndex", 12);
    w.GetSaves().SaveAtFrameEnd();
    w.Step();
    w.GetSaves().WaitForWriter();
    ASSERT_TRUE(std::filesystem::exists(farm));
    w.GetSaves().WaitForDisk();
    w.Step();
    EXPECT_TRUE(w.GetSaves().LastSaveFailed());
    EXPECT_EQ(log.Count("save failed=> cannot flush " + farm + ": ", true), 1);

    disk.watch.Reset();
    w.RunFor(0.6);  // tried again after minInterval
    w.GetSaves().WaitForDisk();
    w.Step();
    EXPECT_FALSE(w.GetSaves().LastSaveFailed());
    EXPECT_EQ(log.Count("game saved again=>"), 1);
    const std::vector<std::string> files = disk.watch.Files();
    EXPECT_EQ(std::count(files.begin(), files.end(), "FarmData.Tovra"), 1) << "placed and flushed again";
    tw.End();
}
