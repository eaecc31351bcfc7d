#include "core/data.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "platform/save_journal.hpp"
#include "platform/save_set.hpp"
#include "platform/settings.hpp"
#include "platform/world.hpp"
#include "support/record_files.hpp"
#include "support/save_samples.hpp"
#include "support/temp_folder.hpp"

using namespace orc;
using namespace orc::test;

namespace {

class DataStore : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the folder already exists here.
    DataStore() { SetPersistentDataPath(folder.Path().string()); }
    // The path is global and the folder goes away with the fixture, so it is emptied here; with an
    // empty path nothing is persisted.
    ~DataStore() override { SetPersistentDataPath({}); }

    // Copies the encoded record into the type ReadBytes is compared with, so files can be checked
    // byte for byte.
    std::vector<std::uint8_t> BytesOf(const KitchenData& k) {
        auto b = Data::ToBytes(k);
        return {b.begin(), b.end()};
    }

    TempFolder folder{"data"};
    KitchenData played = LoadSample<KitchenData>("played-kitchen");
};

}  // namespace

TEST_F(DataStore, SavesToTheDataFolderUnderTheSaveName) {
    EXPECT_EQ(Data::FilePath("kitchen"), folder.File("kitchen.Tovra"));
    ASSERT_TRUE(Data::SaveData("kitchen", played));
    // The full list of names shows that a first save makes no .bak, as there is no earlier record
    // to keep.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kitchen.Tovra"});
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra")), BytesOf(played));
    LoadResult<KitchenData> r = Data::LoadData<KitchenData>("kitchen");
    ASSERT_EQ(r.status, LoadStatus::Loaded) << r.error;
    EXPECT_EQ(*r.record, played);
}

// an empty ingredient stock array comes back empty, not none.
TEST_F(DataStore, AnEmptyArrayLoadsAsAnEmptyArray) {
    // The array is emptied inside an otherwise full record, so its neighbours have to survive as
    // well.
    KitchenData k = played;
    (*k.makersData)[0]->madeWithItemsStocks = std::vector<std::int32_t>{};
    ASSERT_TRUE(Data::SaveData("kitchen", k));
    LoadResult<KitchenData> r = Data::LoadData<KitchenData>("kitchen");
    ASSERT_EQ(r.status, LoadStatus::Loaded) << r.error;
    const auto& stocks = (*r.record->makersData)[0]->madeWithItemsStocks;
    ASSERT_TRUE(stocks.has_value());
    EXPECT_TRUE(stocks->empty());
}

// a name never saved gives none and one log line, and creates no file.
TEST_F(DataStore, ANameNeverSavedIsMissingWithOneLogLineAndNoFile) {
    LogCapture log;
    LoadResult<DiningData> r = Data::LoadData<DiningData>("dining");
    EXPECT_EQ(r.status, LoadStatus::Missing);
    EXPECT_FALSE(r.record);
    // The whole log is compared, so a second line or an added error would fail here. Missing is a
    // normal outcome and is kept apart from Failed.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"saved file not found=>"});
    EXPECT_TRUE(folder.Names().empty());
}

// saving twice leaves only the second record in the file, and the first beside it as the last
// good copy; saving the same record again writes nothing.
TEST_F(DataStore, SavingTwiceKeepsOnlyTheSecondRecord) {
    ASSERT_TRUE(Data::SaveData("kitchen", played));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kitchen.Tovra"});
    KitchenData second;
    second.waitersSpeedLvl = std::vector{9};
    ASSERT_TRUE(Data::SaveData("kitchen", second));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kitchen.Tovra", "kitchen.Tovra.bak"}));
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra")), BytesOf(second));
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra.bak")), BytesOf(played));
    // A save that writes puts a new file in place, which gets another inode number. The same
    // number before and after therefore shows that the third save wrote nothing.
    struct stat before {}, after {};
    ASSERT_EQ(::stat(folder.File("kitchen.Tovra").c_str(), &before), 0);
    ASSERT_TRUE(Data::SaveData("kitchen", second));
    ASSERT_EQ(::stat(folder.File("kitchen.Tovra").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // Had the repeated save moved the files along, the .bak would now hold the second record and
    // the first would be lost.
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra.bak")), BytesOf(played));
    EXPECT_EQ(*Data::LoadData<KitchenData>("kitchen").record, second);
}

// The old file is replaced by a rename, not rewritten in place: a reader that opened it before
// the save still sees the old record whole.
TEST_F(DataStore, ASaveReplacesTheFileAtomically) {
    ASSERT_TRUE(Data::SaveData("kitchen", played));
    std::vector<std::uint8_t> before = ReadBytes(folder.File("kitchen.Tovra"));
    // The open stream also keeps the old inode in use, so the new file cannot be given the same
    // number and spoil the comparison below.
    std::ifstream openedBefore(folder.File("kitchen.Tovra"), std::ios::binary);
    struct stat oldStat {};
    ASSERT_EQ(::stat(folder.File("kitchen.Tovra").c_str(), &oldStat), 0);

    ASSERT_TRUE(Data::SaveData("kitchen", KitchenData{}));
    struct stat newStat {};
    ASSERT_EQ(::stat(folder.File("kitchen.Tovra").c_str(), &newStat), 0);
    EXPECT_NE(oldStat.st_ino, newStat.st_ino);
    // Read only after the save: an in-place rewrite would show this reader the new bytes or a mix
    // of both.
    std::vector<std::uint8_t> seenByOldReader{std::istreambuf_iterator<char>(openedBefore), {}};
    EXPECT_EQ(seenByOldReader, before);
    // No temporary file left behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kitchen.Tovra", "kitchen.Tovra.bak"}));
}

// Each case puts different bad bytes under the same name and expects Failed, no record, an error
// with both the reason and the file's path, and one log line. Loading must not move or change the
// file, because keeping it aside is the work of SaveData.
TEST_F(DataStore, AnUnreadableFileFailsToLoadAndIsLeftAsItIs) {
    std::vector<std::uint8_t> good = BytesOf(played);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases{
        {"empty", {}, "not an MS-NRBF stream"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not an MS-NRBF stream"},
        {"truncated", {good.begin(), good.end() - 10}, "the stream ends inside"},
        {"another record",
         [] {
             // These bytes form a complete stream of their own, so the refusal comes from the type
             // of the root record and not from the format.
             auto b = Data::ToBytes(DiningData{});
             return std::vector<std::uint8_t>(b.begin(), b.end());
         }(),
         "the root record is a DiningData, expected KitchenData"},
    };
    for (const Case& c : cases) {
        WriteBytes(folder.File("kitchen.Tovra"), c.bytes);
        LogCapture log;
        LoadResult<KitchenData> r = Data::LoadData<KitchenData>("kitchen");
        EXPECT_EQ(r.status, LoadStatus::Failed) << c.what;
        EXPECT_FALSE(r.record);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(folder.File("kitchen.Tovra")), std::string::npos) << r.error;
        EXPECT_EQ(log.Count("saved file unreadable=>", true), 1) << c.what;
        EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra")), c.bytes) << c.what;
        // No .unreadable copy may appear yet, since nothing has been saved over the file.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"kitchen.Tovra"}) << c.what;
    }
}

TEST_F(DataStore, AFileFarLargerThanASaveIsNotRead) {
    WriteBytes(folder.File("kitchen.Tovra"), BytesOf(played));
    // The file still begins with a good record and is stretched to 17 MiB, 17825792 bytes, so its
    // size is the reason it is refused.
    std::filesystem::resize_file(folder.File("kitchen.Tovra"), std::uintmax_t{17} << 20);  // sparse: no disk used
    LoadResult<KitchenData> r = Data::LoadData<KitchenData>("kitchen");
    EXPECT_EQ(r.status, LoadStatus::Failed);
    EXPECT_NE(r.error.find("larger than any save file"), std::string::npos) << r.error;
}

// A shortened stream must fail at each length, whereas a flipped bit may land in a plain value and
// still give a record. What holds for both is that the error text is filled exactly when the
// status is Failed, and that no input crashes the reader.
TEST_F(DataStore, EveryTruncationAndBitFlipOfASaveIsAnErrorOrARecord) {
    std::vector<std::uint8_t> bytes = BytesOf(played);
    // Stops one byte short of the full length, since the whole stream is the good one.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_EQ(Data::FromBytes<KitchenData>(std::span(bytes).first(n)).status, LoadStatus::Failed) << n;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[i] ^= static_cast<std::uint8_t>(1 << bit);
            LoadResult<KitchenData> r = Data::FromBytes<KitchenData>(bytes);
            EXPECT_EQ(r.status == LoadStatus::Failed, !r.error.empty());
            // The same XOR again restores the byte, so each try differs from the good save in a
            // single bit.
            bytes[i] ^= static_cast<std::uint8_t>(1 << bit);
        }
    }
}

// Before a save replaces a file that does not load, that file is kept beside it, under a new
// name each time.
TEST_F(DataStore, ASaveKeepsAnUnreadableFileAside) {
    const std::vector<std::uint8_t> first{1, 2, 3}, second{4, 5, 6};
    WriteBytes(folder.File("kitchen.Tovra"), first);
    EXPECT_EQ(Data::LoadData<KitchenData>("kitchen").status, LoadStatus::Failed);
    {
        LogCapture log;
        ASSERT_TRUE(Data::SaveData("kitchen", played));
        EXPECT_EQ(log.Count("unreadable saved file kept as " + folder.File("kitchen.Tovra.unreadable-1") + "=>"), 1);
    }
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra.unreadable-1")), first);
    EXPECT_EQ(*Data::LoadData<KitchenData>("kitchen").record, played);

    // No load comes before this save, so SaveData has to find out by itself that the file does not
    // load. The number moves on to 2 because 1 is taken, and the first kept file must stay as it
    // was.
    WriteBytes(folder.File("kitchen.Tovra"), second);
    ASSERT_TRUE(Data::SaveData("kitchen", played));
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra.unreadable-1")), first);
    EXPECT_EQ(ReadBytes(folder.File("kitchen.Tovra.unreadable-2")), second);

    // A readable file is simply replaced, and kept as the last good copy.
    ASSERT_TRUE(Data::SaveData("kitchen", KitchenData{}));
    // There is no unreadable-3, because the file replaced this time was a readable one.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kitchen.Tovra", "kitchen.Tovra.bak", "kitchen.Tovra.unreadable-1",
                                                        "kitchen.Tovra.unreadable-2"}));
}

// The DiningData file is intact but does not load as KitchenData, so saving over it treats it as
// unreadable rather than dropping another record's data.
TEST_F(DataStore, AFileOfAnotherRecordIsKeptAsideToo) {
    ASSERT_TRUE(Data::SaveData("shared-name", DiningData{}));
    ASSERT_TRUE(Data::SaveData("shared-name", played));
    // LoadAnyFile takes a full path instead of a save name and finds the record type in the bytes,
    // which is how the kept file can still be opened.
    LoadResult<AnyRecord> kept = Data::LoadAnyFile(folder.File("shared-name.Tovra.unreadable-1"));
    ASSERT_EQ(kept.status, LoadStatus::Loaded) << kept.error;
    EXPECT_TRUE(std::holds_alternative<DiningData>(*kept.record));
}

TEST_F(DataStore, ASaveThatCannotBeWrittenIsRefusedAndLogged) {
    WriteBytes(folder.File("a-file"), std::string("not a folder"));
    // A regular file stands where a folder is needed, so the data folder cannot be created. The
    // fixture's destructor empties the path again.
    SetPersistentDataPath(folder.File("a-file") + "/data");
    LogCapture log;
    EXPECT_FALSE(Data::SaveData("kitchen", played));
    EXPECT_EQ(log.Count("save failed=>", true), 1);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a-file"});
}

// Uses no fixture and sets the path itself, so it does not depend on which test ran before. With
// no folder a save still reports success, as there is nothing that could fail to be written, and a
// later load finds nothing.
TEST(DataWithoutFolder, AnEmptyDataFolderPersistsNothing) {
    SetPersistentDataPath({});
    EXPECT_TRUE(Data::SaveData("kitchen", KitchenData{}));
    LogCapture log;
    EXPECT_EQ(Data::LoadData<KitchenData>("kitchen").status, LoadStatus::Missing);
    EXPECT_EQ(log.Count("saved file not found=>"), 1);
}

// Each sample is read back twice, once with its type known at compile time and once through
// AnyFromBytes, which must find the type from the bytes alone.
TEST(DataInMemory, EverySampleRoundTripsThroughBytes) {
    for (const SampleRecord& s : AllSamples()) {
        std::visit(
            [&](const auto& record) {
                using T = std::decay_t<decltype(record)>;
                LoadResult<T> r = Data::FromBytes<T>(Data::ToBytes(record));
                // A fatal failure leaves only this lambda, so the remaining samples are still
                // tried.
                ASSERT_EQ(r.status, LoadStatus::Loaded) << s.name << ": " << r.error;
                EXPECT_TRUE(*r.record == record) << s.name;
                LoadResult<AnyRecord> any = Data::AnyFromBytes(Data::ToBytes(record));
                ASSERT_EQ(any.status, LoadStatus::Loaded) << s.name;
                EXPECT_TRUE(*any.record == s.record) << s.name;
            },
            s.record);
    }
}

// The library name goes into the written stream but is not required to match when reading: bytes
// written under another name still load after the default is back.
TEST(DataInMemory, TheLibraryNameIsASetting) {
    EXPECT_EQ(Data::LibraryName(), nrbf::kDefaultLibraryName);
    Data::SetLibraryName("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    auto bytes = Data::ToBytes(KitchenData{});
    std::string text(bytes.begin(), bytes.end());
    // The setting is process-wide, so it is put back as soon as the bytes exist; otherwise later
    // tests would write the other name.
    Data::SetLibraryName(std::string(nrbf::kDefaultLibraryName));
    EXPECT_NE(text.find("Assembly-CSharp, Version=0.0.0.0"), std::string::npos);
    EXPECT_EQ(text.find("Orchardine"), std::string::npos);
    EXPECT_EQ(Data::FromBytes<KitchenData>({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).status,
              LoadStatus::Loaded);
}

// ---- Save rounds: the area files and the settings of one save, read back whole ----------------

namespace {
namespace fs = std::filesystem;

// An area of a game: its record goes to its file with each save of the thread's save set.
struct RoundArea : SavedFile {
    std::string name;
    InventoryData record;
    explicit RoundArea(std::string n) : name(std::move(n)) {
        record.workersUnlock = std::vector<std::optional<UnlockPriceData>>{UnlockPriceData{1, 500, 0}};
    }
    bool WriteSave() override { return Data::SaveData(name, record); }
    int& Paid() { return (*record.workersUnlock)[0]->paidAmount; }
};

// What a kill leaves when it comes just before the settings of a round are written: the folder,
// copied by the save's hook at that moment.
fs::path roundFolder, killedCopy;
void CopyBeforeTheSettings(int) {
    fs::remove_all(killedCopy);
    fs::copy(roundFolder, killedCopy, fs::copy_options::recursive);
}

// A game with a wallet and two areas on a data folder; a payment moves money from the wallet into
// an area's record.
struct RoundGame {
    std::optional<World> w;
    RoundArea farm{"FarmData"}, dining{"DiningData"};
    explicit RoundGame(const fs::path& folder) {
        w.emplace(WorldOptions{.seed = 1, .dataFolder = folder.string()});
        w->GetSaves().Add(&farm);
        w->GetSaves().Add(&dining);
    }
    ~RoundGame() {
        w->GetSaves().Remove(&farm);
        w->GetSaves().Remove(&dining);
    }
    void Pay(RoundArea& area, int amount) {
        area.Paid() += amount;
        w->GetSettings().SetFloat("Currency_1", w->GetSettings().GetFloat("Currency_1") - static_cast<float>(amount));
    }
};

// What a restart on `folder` reads: the wallet and the areas' payments, as the areas' load reads them.
struct Restarted {
    float wallet = 0;
    int farmPaid = -1, diningPaid = -1;
};
Restarted RestartOn(const fs::path& folder) {
    World w({.seed = 2, .dataFolder = folder.string()});
    Restarted r;
    r.wallet = w.GetSettings().GetFloat("Currency_1");
    auto paid = [](const LoadResult<InventoryData>& l) {
        return l.record && l.record->workersUnlock ? (*l.record->workersUnlock)[0]->paidAmount : -1;
    };
    r.farmPaid = paid(Data::LoadDataOrLastGood<InventoryData>("FarmData"));
    r.diningPaid = paid(Data::LoadDataOrLastGood<InventoryData>("DiningData"));
    return r;
}
}  // namespace

// A kill between a round's area files and its settings: the save journal holds the round, and the
// restart puts it in place and reads it whole; with the journal lost, the restart reads the round
// before whole, whichever files the round changed. A round that reached its settings is read as it
// was saved.
TEST(SaveRounds, AKillBeforeTheSettingsOfARoundLeavesOneRoundWhole) {
    for (bool both : {false, true}) {
        for (bool journalKept : {true, false}) {
            SCOPED_TRACE(both ? "both areas paid into" : "one area paid into");
            SCOPED_TRACE(journalKept ? "the journal kept" : "the journal lost");
            TempFolder folder("rounds"), killed("rounds-killed");
            roundFolder = folder.Path();
            killedCopy = killed.Path() / "data";
            {
                RoundGame g(folder.Path());
                g.w->GetSettings().SetFloat("Currency_1", 100);
                ASSERT_TRUE(g.w->GetSaves().SaveNow());
                g.Pay(g.farm, 40);
                if (both) g.Pay(g.dining, 25);
                SaveSet::SetBeforeCommit(&CopyBeforeTheSettings);
                const bool saved = g.w->GetSaves().SaveNow();
                SaveSet::SetBeforeCommit(nullptr);
                ASSERT_TRUE(saved);
            }
            if (!journalKept) fs::remove(killedCopy / SaveJournal::kFileName);
            const Restarted whole = RestartOn(folder.Path());
            EXPECT_EQ(whole.wallet, both ? 35.0f : 60.0f);
            EXPECT_EQ(whole.farmPaid, 40);
            EXPECT_EQ(whole.diningPaid, both ? 25 : 0);
            LogCapture log;
            const Restarted r = RestartOn(killedCopy);
            if (journalKept) {
                EXPECT_EQ(r.wallet, whole.wallet);
                EXPECT_EQ(r.farmPaid, whole.farmPaid);
                EXPECT_EQ(r.diningPaid, whole.diningPaid);
                EXPECT_EQ(log.Count("round 2 put in place from the save journal (the settings on disk had round 1)=>"), 1);
            } else {
                EXPECT_EQ(r.wallet, 100.0f);
                EXPECT_EQ(r.farmPaid, 0) << "the payment is in the wallet, and only there";
                EXPECT_EQ(r.diningPaid, 0);
                EXPECT_EQ(log.Count("than the settings; their round read from its last good copy=>", true), both ? 2 : 1);
            }
        }
    }
}

// While the settings cannot be written, the areas are still saved, but the copy of the last round
// that reached its settings stays: a restart after two such saves reads that round, not a file of
// one and the wallet of another.
TEST(SaveRounds, FilesSavedWhileTheSettingsFailKeepTheCopyOfTheLastWholeRound) {
    TempFolder folder("rounds-failing");
    const fs::path settingsFolder = folder.Path() / "settings";
    const std::string settingsFile = (settingsFolder / "settings.json").string();
    World w({.seed = 1, .dataFolder = folder.Path().string()});
    RoundArea farm("FarmData");
    {
        Settings settings(settingsFile);
        SaveSet saves(settings);
        saves.Add(&farm);
        settings.SetFloat("Currency_1", 100);
        ASSERT_TRUE(saves.SaveNow());
        // The settings' folder turns into a file: no settings file can be written there.
        fs::rename(settingsFolder, folder.Path() / "kept");
        WriteBytes(settingsFolder.string(), std::string("in the way"));
        LogCapture log;
        for (int payment : {40, 30}) {
            farm.Paid() += payment;
            settings.SetFloat("Currency_1", settings.GetFloat("Currency_1") - static_cast<float>(payment));
            EXPECT_FALSE(saves.SaveNow());
            EXPECT_TRUE(saves.LastSaveFailed());
            EXPECT_EQ(test::ReadRecordFile<InventoryData>(folder.File("FarmData.Tovra")).workersUnlock, farm.record.workersUnlock)
                << "the area is saved all the same";
        }
        EXPECT_GE(log.Count("settings not saved", true), 1);
        saves.Remove(&farm);
    }
    fs::remove(settingsFolder);
    fs::rename(folder.Path() / "kept", settingsFolder);

    Settings settings(settingsFile);
    SaveSet saves(settings);
    LoadResult<InventoryData> farmRead = Data::LoadDataOrLastGood<InventoryData>("FarmData");
    ASSERT_EQ(farmRead.status, LoadStatus::Loaded);
    EXPECT_EQ((*farmRead.record->workersUnlock)[0]->paidAmount, 0);
    EXPECT_EQ(settings.GetFloat("Currency_1"), 100.0f);
}

// Settings that name no round (written by an older version) read every file as it is; so do
// settings naming a content that neither the file nor its copy holds (a file put there by hand).
TEST(SaveRounds, SettingsNamingNoRoundOrAnotherContentReadTheFileAsItIs) {
    struct Case {
        const char* what;
        std::optional<int> hash;  // the farm's hash in the settings; none: the keys are gone
    };
    for (const Case& c : {Case{"settings of an older version", std::nullopt}, Case{"a file put there by hand", 12345}}) {
        SCOPED_TRACE(c.what);
        TempFolder folder("rounds-old");
        {
            RoundGame g(folder.Path());
            g.w->GetSettings().SetFloat("Currency_1", 100);
            ASSERT_TRUE(g.w->GetSaves().SaveNow());
            g.Pay(g.farm, 40);
            ASSERT_TRUE(g.w->GetSaves().SaveNow());
        }
        {
            Settings edit(folder.File("settings.json"));
            if (c.hash) {
                edit.SetInt(SaveSet::HashKey("FarmData"), *c.hash);
            } else {
                for (const char* name : {"FarmData", "DiningData"}) edit.DeleteKey(SaveSet::HashKey(name));
                edit.DeleteKey(SaveSet::kRoundKey);
            }
            ASSERT_TRUE(edit.Flush());
        }
        LogCapture log;
        const Restarted r = RestartOn(folder.Path());
        EXPECT_EQ(r.farmPaid, 40);
        EXPECT_EQ(r.wallet, 60.0f);
        EXPECT_EQ(log.Count("is not the one the settings name; read as it is=>", true), c.hash ? 1 : 0);
    }
}

// One area file that cannot be written (its name is longer than the file system allows) does not
// keep the other files of the save from being written; the save is reported failed and the
// settings wait.
TEST(SaveRounds, OneAreaFileThatCannotBeWrittenDoesNotStopTheOthers) {
    for (std::size_t failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE("area " + std::to_string(failing) + " cannot be written");
        TempFolder folder("rounds-one-fails");
        World w({.seed = 1, .dataFolder = folder.Path().string()});
        RoundArea areas[] = {RoundArea("FarmData"), RoundArea("KitchenData"), RoundArea("DiningData")};
        areas[failing].name = std::string(300, 'x');
        for (RoundArea& a : areas) w.GetSaves().Add(&a);
        LogCapture log;
        for (int paid : {10, 20}) {
            for (RoundArea& a : areas) a.Paid() = paid;
            w.GetSettings().SetFloat("Currency_1", static_cast<float>(100 - paid));
            EXPECT_FALSE(w.GetSaves().SaveNow());
            EXPECT_TRUE(w.GetSaves().LastSaveFailed());
            for (std::size_t i = 0; i < 3; ++i) {
                if (i == failing) continue;
                const InventoryData onDisk = test::ReadRecordFile<InventoryData>(folder.File(areas[i].name + ".Tovra"));
                EXPECT_EQ((*onDisk.workersUnlock)[0]->paidAmount, paid) << areas[i].name;
            }
        }
        EXPECT_FALSE(fs::exists(folder.File("settings.json"))) << "the settings wait for every file";
        EXPECT_EQ(log.Count("save failed=>", true), 1) << "told once per reason";
        EXPECT_EQ(log.Count("game not saved; trying again=>"), 1);
        for (RoundArea& a : areas) w.GetSaves().Remove(&a);
    }
}
