/*
 * Checks the typed settings keys against an in-memory Settings: the stored name of each key, the
 * value a read gives when nothing is stored, and that written values come back with their type.
 * The names matter because values are stored under them.
 */
#include "core/settings_keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orc;

TEST(SettingsKeys, EveryKeyHasItsNameAndTheDefaultAReadGives) {
    Settings s;  // empty, in memory
    struct IntCase {
        IntKey key;
        const char* name;
        int absent;
    };
    for (const IntCase& c : {IntCase{Keys::TutIndex, "TutIndex", 2}, IntCase{Keys::PlayerSpeedLvl, "PlayerSpeedLvl", 1},
                             IntCase{Keys::PlayerCapLvl, "PlayerCapLvl", 1}, IntCase{Keys::PlayerSkinNum, "PlayerSkinNum", 0},
                             IntCase{Keys::Audio, "Audio", 1}, IntCase{Keys::FireInterAd, "FireInterAd", 0},
                             IntCase{Keys::FireVideoAd, "FireVideoAd", 0},
                             IntCase{Keys::FireLvlCompleted, "FireLvlCompleted", 0}}) {
        EXPECT_EQ(c.key.name, c.name);
        EXPECT_EQ(Get(s, c.key), c.absent) << c.name;
        // Asked after the read above, so this also shows that giving a default does not store it.
        EXPECT_FALSE(Has(s, c.key));
    }
    EXPECT_EQ(Keys::Currency_1.name, "Currency_1");
    EXPECT_EQ(Get(s, Keys::Currency_1), 0.0f);
    EXPECT_EQ(Keys::StartCurrency_1.name, "StartCurrency_1");
    EXPECT_EQ(Get(s, Keys::StartCurrency_1), 30.0f);
    // The third argument replaces the key's own default of 30 for this read.
    EXPECT_EQ(Get(s, Keys::StartCurrency_1, 45.0f), 45.0f);  // a pile with its own start amount
    EXPECT_EQ(Keys::IsNewUser.name, "IsNewUser");

    std::set<std::string_view> distinct(Keys::kAllNames.begin(), Keys::kAllNames.end());
    // A set drops duplicates, so two keys sharing a name, and thus a stored value, would make it
    // smaller than the list.
    EXPECT_EQ(distinct.size(), Keys::kAllNames.size());
}

TEST(SettingsKeys, ValuesReadBackAtOnceWithTheirType) {
    Settings s;
    Set(s, Keys::TutIndex, 7);
    Set(s, Keys::Currency_1, 12.75f);
    EXPECT_EQ(Get(s, Keys::TutIndex), 7);
    EXPECT_EQ(Get(s, Keys::Currency_1), 12.75f);
    EXPECT_TRUE(Has(s, Keys::TutIndex));
    Mark(s, Keys::IsNewUser);
    EXPECT_TRUE(Has(s, Keys::IsNewUser));
    // Mark stores the integer 1; the fallback of -1 would show up if nothing had been stored under
    // that name.
    EXPECT_EQ(s.GetInt("IsNewUser", -1), 1);
}
