#include "platform/save_journal.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data.hpp"
#include "platform/engine.hpp"
#include "support/killed_copy.hpp"
#include "support/temp_folder.hpp"

using namespace orc;
namespace fs = std::filesystem;

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A journal of two rounds made through the game's own copy: round 1 (farm "one") and round 2
// (farm "two"), each with its settings.
struct TwoRounds {
    test::TempFolder dir{"journal"};
    std::vector<std::uint8_t> bytes;
    TwoRounds() {
        SaveJournal j;
        EXPECT_EQ(j.Open(dir.Path().string()), "");
        for (int round : {1, 2}) {
            j.Begin();
            j.File("FarmData.Tovra", Bytes(round == 1 ? "one" : "two"));
            j.File("settings.json", Bytes("{\n \"SaveRound\": " + std::to_string(round) + "\n}"));
            EXPECT_TRUE(j.End(round));
        }
        j.Close();
        bytes = test::ReadBytes(dir.File("save.journal"));
    }
    std::uint8_t* Slot(std::uint64_t sequence) { return bytes.data() + SaveJournal::SlotOf(sequence) * SaveJournal::kSlotBytes; }
    void Write() { test::WriteBytes(dir.File("save.journal"), bytes); }
};

std::string Newest(std::span<const std::uint8_t> journal, int* round = nullptr) {
    SaveJournal::Round r;
    std::string why;
    if (!SaveJournal::ReadNewest(journal, r, why)) return "none: " + why;
    if (round) *round = r.round;
    return std::string(r.files.front().bytes.begin(), r.files.front().bytes.end());
}

// A slot holding `payload` as written, sealed with a checksum that holds.
void SealedSlot(std::uint8_t* slot, std::uint64_t sequence, int round, std::uint32_t files,
                const std::vector<std::uint8_t>& payload, std::uint32_t saysPayload) {
    std::memset(slot, 0, SaveJournal::kSlotBytes);
    std::memcpy(slot + 40, payload.data(), std::min(payload.size(), SaveJournal::kSlotBytes - 40));
    SaveJournal::Seal({slot, SaveJournal::kSlotBytes}, sequence, round, files,
                      std::min<std::uint32_t>(saysPayload, SaveJournal::kSlotBytes - 40));
    // A head that says more than the slot holds keeps its checksum over what is there.
    if (saysPayload > SaveJournal::kSlotBytes - 40) std::memcpy(slot + 24, &saysPayload, 4);
}

std::vector<std::uint8_t> FileEntry(std::string_view name, std::string_view content, std::uint32_t saysContent) {
    std::vector<std::uint8_t> out(8);
    const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(name.size()), saysContent};
    std::memcpy(out.data(), lengths, 8);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

}  // namespace

TEST(SaveJournal, TheNewestWholeRoundWinsAndACopyCutShortLeavesTheOneBefore) {
    TwoRounds j;
    int round = 0;
    EXPECT_EQ(Newest(j.bytes, &round), "two");
    EXPECT_EQ(round, 2);
    // A kill in the middle of round 2's copy: a byte of it never landed.
    j.Slot(2)[40 + 8 + 14] ^= 0xff;
    EXPECT_EQ(Newest(j.bytes, &round), "one");
    EXPECT_EQ(round, 1);
    // A kill before the head of round 2 was written: its magic is still cleared.
    TwoRounds k;
    std::memset(k.Slot(2), 0, 8);
    EXPECT_EQ(Newest(k.bytes), "one");

    // The next round after a torn one goes to the torn one's slot, never over the whole one.
    j.Write();
    SaveJournal again;
    ASSERT_EQ(again.Open(j.dir.Path().string()), "");
    again.Begin();
    again.File("FarmData.Tovra", Bytes("three"));
    again.File("settings.json", Bytes("{}"));
    ASSERT_TRUE(again.End(3));
    again.Close();
    const std::vector<std::uint8_t> after = test::ReadBytes(j.dir.File("save.journal"));
    EXPECT_EQ(Newest(after), "three");
    std::vector<std::uint8_t> lost = after;
    std::memset(lost.data() + SaveJournal::SlotOf(2) * SaveJournal::kSlotBytes, 0, 8);
    EXPECT_EQ(Newest(lost), "one") << "round 1 still whole beside round 3";
}

// The journal is untrusted input: a slot is read only when its sizes fit the slot, its names are
// plain file names of the folder, and its checksum holds; anything else is refused, never read past.
TEST(SaveJournal, ASlotThatDoesNotHoldTogetherIsRefused) {
    const std::vector<std::uint8_t> good = FileEntry("FarmData.Tovra", "abc", 3);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
        std::uint32_t files;
        std::uint32_t saysPayload;  // 0: as many bytes as it holds
        int round;
        const char* why;
    };
    auto join = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"a head saying more bytes than a slot", good, 1, 1u << 30, 1, "more than a slot"},
        {"a head saying more files than a round has", good, 1000, 0, 1, "files"},
        {"a head saying no files", good, 0, 0, 1, "files"},
        {"a content running past the slot", FileEntry("FarmData.Tovra", "abc", 1u << 20), 1, 0, 1, "runs past"},
        {"a file more than the head says", good, 2, 0, 1, "runs past"},
        {"bytes after the files", join(good, {1, 2, 3}), 1, 0, 1, "after"},
        {"a path", FileEntry("../FarmData.Tovra", "abc", 3), 1, 0, 1, "may not write"},
        {"a folder's file", FileEntry("a/FarmData.Tovra", "abc", 3), 1, 0, 1, "may not write"},
        {"a hidden file", FileEntry(".Tovra", "abc", 3), 1, 0, 1, "may not write"},
        {"a temporary file", FileEntry("FarmData.Tovra.tmp", "abc", 3), 1, 0, 1, "may not write"},
        {"the journal itself", FileEntry("save.journal", "abc", 3), 1, 0, 1, "may not write"},
        {"a file named twice", join(good, good), 2, 0, 1, "twice"},
        {"no round", good, 1, 0, 0, "no save round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> journal(SaveJournal::kFileBytes, 0);
        SealedSlot(journal.data() + SaveJournal::kSlotBytes, 1, c.round, c.files, c.payload,
                   c.saysPayload ? c.saysPayload : static_cast<std::uint32_t>(c.payload.size()));
        SaveJournal::Round r;
        std::string why;
        EXPECT_FALSE(SaveJournal::ReadNewest(journal, r, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // The same slot, whole, reads; a bit changed anywhere in it does not.
    std::vector<std::uint8_t> journal(SaveJournal::kFileBytes, 0);
    SealedSlot(journal.data() + SaveJournal::kSlotBytes, 1, 1, 1, good, static_cast<std::uint32_t>(good.size()));
    EXPECT_EQ(Newest(journal), "abc");
    for (std::size_t at : {std::size_t{8}, std::size_t{16}, std::size_t{40}, 40 + good.size() - 1}) {
        std::vector<std::uint8_t> bad = journal;
        bad[SaveJournal::kSlotBytes + at] ^= 1;
        SaveJournal::Round r;
        std::string why;
        EXPECT_FALSE(SaveJournal::ReadNewest(bad, r, why)) << "bit at " << at;
    }
    // A journal of another size is not read at all.
    std::vector<std::uint8_t> shorter(journal.begin(), journal.end() - 1);
    SaveJournal::Round r;
    std::string why;
    EXPECT_FALSE(SaveJournal::ReadNewest(shorter, r, why));
}

// At a start, the newest round is put in place only where the settings on disk are older; it never
// rolls back a folder the writer placed further, and a journal that does not read changes nothing.
TEST(SaveJournal, AStartPutsInPlaceOnlyARoundNewerThanTheSettingsOnDisk) {
    struct Case {
        const char* what;
        const char* settingsOnDisk;  // null: none
        bool placed;
    };
    const Case cases[] = {
        {"no settings", nullptr, true},
        {"settings of round 1", "{\n \"SaveRound\": 1\n}", true},
        {"settings of round 2", "{\n \"SaveRound\": 2\n}", false},
        {"settings placed further by a save too large for the journal", "{\n \"SaveRound\": 7\n}", false},
        {"settings that do not read", "{ not json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoRounds j;
        test::WriteBytes(j.dir.File("FarmData.Tovra"), std::string("old"));
        if (c.settingsOnDisk) test::WriteBytes(j.dir.File("settings.json"), std::string(c.settingsOnDisk));
        std::string error;
        const std::string placed = SaveJournal::PlaceNewer(j.dir.Path().string(), "settings.json", "SaveRound", error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(!placed.empty(), c.placed) << placed;
        EXPECT_EQ(test::ReadText(j.dir.File("FarmData.Tovra")), c.placed ? "two" : "old");
        if (c.placed) {
            EXPECT_EQ(test::ReadText(j.dir.File("settings.json")), "{\n \"SaveRound\": 2\n}");
        }
    }
    TwoRounds torn;
    torn.Slot(2)[50] ^= 1;
    torn.Slot(1)[50] ^= 1;
    torn.Write();
    std::string error;
    EXPECT_EQ(SaveJournal::PlaceNewer(torn.dir.Path().string(), "settings.json", "SaveRound", error), "");
    EXPECT_FALSE(fs::exists(torn.dir.File("FarmData.Tovra")));
}

namespace {
// A game of one area on a data folder, its payments moving money out of the wallet.
struct Area : SavedFile {
    InventoryData record;
    Area() { record.workersUnlock = std::vector<std::optional<UnlockPriceData>>{UnlockPriceData{1, 500, 0}}; }
    bool WriteSave() override { return Data::SaveData("FarmData", record); }
    int& Paid() { return (*record.workersUnlock)[0]->paidAmount; }
};

fs::path liveFolder, killedFolder;
void KillRightAfterTheCopy(int) { test::CopyAsAKillLeavesIt(liveFolder, killedFolder); }

struct Restarted {
    float wallet = 0;
    int paid = -1;
};
Restarted RestartOn(const fs::path& folder) {
    World w({.seed = 2, .dataFolder = folder.string()});
    LoadResult<InventoryData> farm = Data::LoadDataOrLastGood<InventoryData>("FarmData");
    return {w.GetSettings().GetFloat("Currency_1"),
            farm.record && farm.record->workersUnlock ? (*farm.record->workersUnlock)[0]->paidAmount : -1};
}
}  // namespace

// A kill right after a purchase's frame copied its round into the journal, before the writer put
// a byte of it in place: the restart has the purchase, paid from the wallet once. Without a writer
// thread (the build without threads), the round is in place when its frame ends, and no journal is
// kept.
TEST(SaveJournal, AKillRightAfterTheCopyRestartsWithTheRound) {
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "a writer thread" : "no writer thread");
        const bool before = SaveSet::SetWriterThread(threaded);
        test::TempFolder live("journal-live"), killed("journal-killed");
        liveFolder = live.Path();
        killedFolder = killed.Path() / "data";
        {
            Area farm;
            World w({.seed = 1, .dataFolder = live.Path().string()});
            w.GetSaves().Add(&farm);
            w.GetSettings().SetFloat("Currency_1", 100);
            ASSERT_TRUE(w.GetSaves().SaveNow());
            EXPECT_EQ(w.GetSaves().Journaled(), threaded);
            farm.Paid() += 40;
            w.GetSettings().SetFloat("Currency_1", 60);
            w.GetSaves().SaveAtFrameEnd();
            SaveSet::SetAfterJournal(&KillRightAfterTheCopy);
            w.Step();
            SaveSet::SetAfterJournal(nullptr);
            if (!threaded) {
                EXPECT_FALSE(fs::exists(live.File("save.journal")));
                test::CopyAsAKillLeavesIt(live.Path(), killedFolder);  // a kill right after the frame
            }
            w.GetSaves().Remove(&farm);
        }
        ASSERT_TRUE(fs::exists(killedFolder / "settings.json"));
        const Restarted r = RestartOn(killedFolder);
        EXPECT_EQ(r.wallet, 60.0f);
        EXPECT_EQ(r.paid, 40);
        SaveSet::SetWriterThread(before);
    }
}
