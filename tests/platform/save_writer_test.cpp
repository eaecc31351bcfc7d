#include "platform/save_writer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.hpp"
#include "support/temp_folder.hpp"

using namespace orc;

namespace {
using namespace std::chrono_literals;

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What the writer thread wrote, in order, as "name:content".
struct Journal {
    std::mutex m;
    std::vector<std::string> lines;
    void Add(std::string line) {
        std::lock_guard lock(m);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(m);
        return lines;
    }
};

// A file the writer writes into the journal. It can be made to fail, or held: a held write waits
// until Release (or two seconds, so that a test that goes wrong fails instead of hanging).
struct ScriptedFile : RoundFile {
    ScriptedFile(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
    std::string name;
    Journal& journal;
    std::mutex m;
    std::condition_variable cv;
    bool held = false, fail = false;
    int entered = 0;
    std::thread::id writerThread;  // of the last write

    bool WriteBytes(std::span<const std::uint8_t> bytes, int, std::vector<SaveNote>& notes, Unflushed&) override {
        std::unique_lock lock(m);
        ++entered;
        writerThread = std::this_thread::get_id();
        cv.notify_all();
        cv.wait_for(lock, 2s, [&] { return !held; });
        const std::string content(bytes.begin(), bytes.end());
        journal.Add(name + ":" + content + (fail ? " failed" : ""));
        if (fail) notes.push_back({LogLevel::Error, name + " refused " + content});
        return !fail;
    }
    void Committed(std::uint32_t) override {}
    void Hold() {
        std::lock_guard lock(m);
        held = true;
    }
    void Release() {
        {
            std::lock_guard lock(m);
            held = false;
        }
        cv.notify_all();
    }
    void Fail(bool f) {
        std::lock_guard lock(m);
        fail = f;
    }
    // Returns once the writer is inside its `n`th write of this file.
    void WaitEntered(int n) {
        std::unique_lock lock(m);
        cv.wait_for(lock, 2s, [&] { return entered >= n; });
    }
};

// An area of a save set whose record goes to a scripted file through the set's writer.
struct ScriptedArea : SavedFile {
    ScriptedArea(std::string name, Journal& j) : file(std::move(name), j) {}
    ScriptedFile file;
    std::string record = "0";
    bool WriteSave() override { return SaveSet::OnThisThread()->Write(file, file.name, Bytes(record), 0); }
};
}  // namespace

// While the writer is busy, newer hand-offs merge per file: the newest bytes of each file win, a
// file handed over only in a batch that a newer one replaced is still written, and the last file
// (the settings) goes after every file of its round.
TEST(SaveWriter, HandOffsMergeWhileItWritesAndTheLastFileGoesLast) {
    Journal journal;
    ScriptedFile farm("farm", journal), kitchen("kitchen", journal), settings("settings", journal);
    {
        SaveWriter writer;
        farm.Hold();
        writer.Stage(farm, Bytes("1"));
        writer.Stage(settings, Bytes("1"), 0, true);
        writer.Submit(true);
        farm.WaitEntered(1);
        writer.Stage(farm, Bytes("2"));
        writer.Stage(kitchen, Bytes("2"));
        writer.Stage(settings, Bytes("2"), 0, true);
        writer.Submit(true);
        writer.Stage(farm, Bytes("3"));
        writer.Stage(settings, Bytes("3"), 0, true);
        const std::uint64_t last = writer.Submit(true);
        farm.Release();
        writer.Wait(last);
        SaveWriter::Finished done;
        ASSERT_TRUE(writer.TakeFinished(done));
        EXPECT_TRUE(done.ok);
        EXPECT_EQ(done.handOff, last);
        EXPECT_FALSE(writer.TakeFinished(done)) << "told once";
    }
    EXPECT_EQ(journal.Lines(),
              (std::vector<std::string>{"farm:1", "settings:1", "farm:3", "kitchen:2", "settings:3"}));
}

// A file that fails keeps its bytes and the last file's back, both written at the next hand-off,
// files first; newer bytes handed over meanwhile win.
TEST(SaveWriter, AFailingFileHoldsTheLastFileBackUntilALaterRoundWritesIt) {
    Journal journal;
    ScriptedFile farm("farm", journal), kitchen("kitchen", journal), settings("settings", journal);
    SaveWriter writer;
    farm.Fail(true);
    writer.Stage(farm, Bytes("1"));
    writer.Stage(kitchen, Bytes("1"));
    writer.Stage(settings, Bytes("1"), 0, true);
    writer.Wait(writer.Submit(true));
    SaveWriter::Finished done;
    ASSERT_TRUE(writer.TakeFinished(done));
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.failedSaves, 1);
    ASSERT_EQ(done.notes.size(), 1u);
    EXPECT_EQ(done.notes[0].text, "farm refused 1");
    EXPECT_FALSE(writer.Written(farm));
    EXPECT_TRUE(writer.Written(kitchen));
    EXPECT_FALSE(writer.Written(settings));

    writer.Wait(writer.Submit(true));  // the disk still refuses: nothing new, tried again
    farm.Fail(false);
    writer.Stage(kitchen, Bytes("2"));
    writer.Wait(writer.Submit(true));
    ASSERT_TRUE(writer.TakeFinished(done));
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.failedSaves, 1) << "the second save failed; the third went through";
    EXPECT_TRUE(writer.Written(farm) && writer.Written(kitchen) && writer.Written(settings));
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:1 failed", "kitchen:1", "farm:1 failed", "farm:1",
                                                         "kitchen:2", "settings:1"}));
}

// A save placed on the caller's thread while the writer thread is placing waits for that round,
// then places its own, in order; one placed while the writer is idle is placed before it returns.
TEST(SaveWriter, AWaitedSaveComesAfterTheRoundInFlight) {
    Journal journal;
    ScriptedFile farm("farm", journal), settings("settings", journal);
    SaveWriter writer;
    writer.Stage(farm, Bytes("0"));
    writer.SubmitAndPlace(true);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:0"}));

    farm.Hold();
    writer.Stage(farm, Bytes("1"));
    writer.Submit(true);
    farm.WaitEntered(2);
    std::thread release([&] {
        std::this_thread::sleep_for(20ms);
        farm.Release();
    });
    writer.Stage(farm, Bytes("2"));
    writer.Stage(settings, Bytes("2"), 0, true);
    writer.SubmitAndPlace(true);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:0", "farm:1", "farm:2", "settings:2"}));
    release.join();
}

namespace {
struct SaveSetWriterTest : ::testing::Test {
    test::TempFolder dir{"save-writer"};
    Journal journal;
    ScriptedArea farm{"farm", journal};
    World w{{.seed = 1, .dataFolder = dir.Path().string()}};
    SaveSetWriterTest() { w.GetSaves().Add(&farm); }
    ~SaveSetWriterTest() override { w.GetSaves().Remove(&farm); }
    std::string Settings() const { return test::ReadText(dir.File("settings.json")); }
};
}  // namespace

// A purchase's save is on disk when its frame ends, even behind a slow file; money moving in
// portions is handed over and the frame goes on while the writer works.
TEST_F(SaveSetWriterTest, AnUrgentSaveIsOnDiskWhenItsFrameEndsMoneyInPortionsIsNotWaitedFor) {
    w.GetSaves().SaveNow();

    farm.file.Hold();
    farm.record = "paid";
    w.GetSettings().SetFloat("Currency_1", 7.0f);
    w.RunFor(0.6);  // due after minInterval, handed over without waiting
    farm.file.WaitEntered(2);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:0"})) << "the frame did not wait for the disk";
    EXPECT_EQ(Settings().find("7.0"), std::string::npos);
    farm.file.Release();
    w.GetSaves().WaitForWriter();
    EXPECT_NE(Settings().find("\"float\": 7.0"), std::string::npos);

    farm.file.Hold();
    farm.record = "bought";
    w.GetSettings().SetInt("TutIndex", 9);
    w.GetSaves().SaveAtFrameEnd();
    std::thread release([&] {
        farm.file.WaitEntered(3);
        std::this_thread::sleep_for(20ms);
        farm.file.Release();
    });
    w.Step();
    EXPECT_EQ(journal.Lines().back(), "farm:bought");
    EXPECT_NE(Settings().find("\"TutIndex\": 9"), std::string::npos);
    release.join();
}

// A failure met by the writer is told at the first frame end after it, once, on the game's
// thread; the save is tried again after minInterval and its recovery told.
TEST_F(SaveSetWriterTest, AFailureOfTheWriterIsToldAtTheNextFrameEndAndRecovered) {
    LogCapture log;
    farm.file.Fail(true);
    w.GetSettings().SetInt("TutIndex", 4);
    w.Step();
    w.GetSaves().WaitForWriter();
    EXPECT_FALSE(w.GetSaves().LastSaveFailed()) << "not before a frame end";
    EXPECT_EQ(log.Count("farm refused 0"), 0);
    w.Step();
    EXPECT_TRUE(w.GetSaves().LastSaveFailed());
    EXPECT_EQ(w.GetSaves().FailedSaves(), 1);
    EXPECT_EQ(log.Count("farm refused 0"), 1);
    EXPECT_EQ(log.Count("game not saved; trying again=>"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json"))) << "the settings wait for the files";

    farm.file.Fail(false);
    w.RunFor(0.6);
    w.GetSaves().WaitForWriter();
    w.Step();
    EXPECT_FALSE(w.GetSaves().LastSaveFailed());
    EXPECT_EQ(log.Count("game saved again=>"), 1);
    EXPECT_EQ(log.Count("game not saved; trying again=>"), 1);
    EXPECT_NE(Settings().find("\"TutIndex\": 4"), std::string::npos);
}

// A save set that ends while its writer is in the middle of a file writes everything it was
// handed, the newest settings included, before it goes.
TEST(SaveSetEnd, EndingMidWriteLosesNothingHandedOver) {
    test::TempFolder dir("save-writer-end");
    Journal journal;
    ScriptedArea farm("farm", journal);
    std::thread release;
    {
        Settings settings(dir.File("settings.json"));
        SaveSet saves(settings);
        saves.Add(&farm);
        farm.file.Hold();
        settings.SetInt("TutIndex", 1);
        saves.EndOfFrame(0);
        farm.file.WaitEntered(1);
        farm.record = "1";
        settings.SetInt("TutIndex", 2);
        saves.EndOfFrame(1);
        release = std::thread([&] {
            std::this_thread::sleep_for(20ms);
            farm.file.Release();
        });
        saves.Remove(&farm);
    }
    release.join();
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:0", "farm:1"}));
    EXPECT_NE(test::ReadText(dir.File("settings.json")).find("\"TutIndex\": 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json.tmp")));
}

// A writer without a thread of its own (a build without threads) writes each hand-off in Submit,
// on the caller's thread, in the same order and with the same hold-back of the last file while
// another fails.
TEST(SaveWriter, WithoutAThreadEachHandOffIsWrittenInSubmitOnTheCallersThread) {
    Journal journal;
    ScriptedFile farm("farm", journal), settings("settings", journal);
    SaveWriter writer(false);
    farm.Fail(true);
    writer.Stage(farm, Bytes("1"));
    writer.Stage(settings, Bytes("1"), 0, true);
    writer.Submit(true);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:1 failed"})) << "written before Submit returns";
    SaveWriter::Finished done;
    ASSERT_TRUE(writer.TakeFinished(done));
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.failedSaves, 1);
    ASSERT_EQ(done.notes.size(), 1u);
    EXPECT_FALSE(writer.Written(settings)) << "held back behind the failing file";

    farm.Fail(false);
    writer.Stage(farm, Bytes("2"));
    writer.Submit(false);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"farm:1 failed", "farm:2", "settings:1"}));
    EXPECT_TRUE(writer.Written(farm));
    EXPECT_TRUE(writer.Written(settings));
    ASSERT_TRUE(writer.TakeFinished(done));
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.failedSaves, 0);
    EXPECT_EQ(farm.writerThread, std::this_thread::get_id());
}
