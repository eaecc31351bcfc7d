// `orchardine sim` on its simulated network, run as the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_command.hpp"
#include "support/app_path.hpp"

using namespace orc::test;

namespace {
nlohmann::json SimSummary(const std::string& args, const TempFolder& data) {
    CommandResult r = RunCommand(ShellQuote(orc::test::AppPath()) + " sim --json --seconds 12 --data-dir " +
                                 ShellQuote(data.Path().string()) + " " + args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out).at("run");
}
}  // namespace

// Offline, the first probe stops the game and it never goes on: the bot at the panel earns
// nothing and the summary counts every probe as failed.
TEST(SimNetwork, OfflineTheGameStopsAtTheFirstProbeAndTheSummarySaysSo) {
    TempFolder offlineData("sim"), onlineData("sim");
    const nlohmann::json offline = SimSummary("--offline", offlineData);
    const nlohmann::json& net = offline.at("internet");
    EXPECT_GE(net.at("probes").get<int>(), 4);
    EXPECT_EQ(net.at("failures"), net.at("probes"));
    EXPECT_GT(net.at("seconds_paused").get<double>(), 11.0);
    EXPECT_LT(offline.at("player_distance_m").get<double>(), 1.0) << "the stopped game does not move the player";

    const nlohmann::json online = SimSummary("", onlineData);
    EXPECT_GE(online.at("internet").at("probes").get<int>(), 4);
    EXPECT_EQ(online.at("internet").at("failures"), 0);
    EXPECT_EQ(online.at("internet").at("seconds_paused"), 0.0);
    EXPECT_GT(online.at("player_distance_m").get<double>(), 5.0);
}

TEST(SimNetwork, TheNetworkOptionsAreChecked) {
    for (const char* args : {"--flaky 1.5", "--flaky nan", "--offline --flaky 0.5"}) {
        CommandResult r = RunCommand(ShellQuote(orc::test::AppPath()) + " sim " + args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}
