// An hour of the default game from an empty data folder, played by the bot:
// interstitials come at their pace, a rewarded video buys a level, and the
// event file holds the purchases.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "services/event_log.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/app_path.hpp"

using namespace orc;

TEST(AdsSim, AnHourOfTheDefaultGameShowsAdsAndRecordsItsPurchases) {
    test::TempFolder data("ads-sim");
    const test::CommandResult r =
        test::RunCommand(std::string(orc::test::AppPath()) + " sim --seconds 3600 --json --data-dir " +
                         test::ShellQuote(data.Path().string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json out = nlohmann::json::parse(r.out);
    const nlohmann::json& run = out["run"];
    EXPECT_GE(run["ads"]["interstitials_shown"].get<int>(), 5);
    EXPECT_GE(run["ads"]["rewarded_videos_watched"].get<int>(), 1);
    EXPECT_GT(run["analytics_events"]["app"].get<int>(), 0);

    EventLines lines = ReadEventLines(out["saved_game"]["event_files"]["game"].get<std::string>());
    ASSERT_EQ(lines.error, "");
    std::set<std::string> ids;
    int rewards = 0, purchases = 0;
    for (const nlohmann::json& e : lines.events) {
        if (e["category"] == "design") ids.insert(e["event_id"].get<std::string>());
        if (e["category"] == "design" && e["event_id"].get<std::string>().starts_with("Map1:")) ++purchases;
        if (e.value("ad_action", "") == "reward_received") ++rewards;
    }
    EXPECT_EQ(rewards, run["ads"]["rewarded_videos_watched"].get<int>());
    // One design event for every purchase of the game, stations, hires and levels alike.
    EXPECT_EQ(purchases, static_cast<int>(out["timeline"].size()));
    EXPECT_TRUE(ids.count("Map1:Farm:UnlockSource:Apple:1"));
    EXPECT_TRUE(ids.count("Map1:Kitchen:Maker:1:Unlock"));
    EXPECT_TRUE(ids.count("Map1:Player:Capacity2"));
    EXPECT_TRUE(ids.count("Ads:Inter:Inter after gap"));
    // The worker's third speed level is sold only for a video.
    EXPECT_TRUE(ids.count("Map1:Labour:Worker:Speed3")) << "a rewarded video bought a level";
}
