#pragma once
// The figures `orchardine sim` and `orchardine replay` report at the end, read from the bot's
// figures and the game's play tally.
#include <nlohmann/json.hpp>

#include "bot/bot.hpp"
#include "platform/world.hpp"

namespace orc::app {

class SimSummary {
public:
    SimSummary(World& world, const Bot& bot) : world_(world), player_(bot.GetStats()) {}
    // The player's figures given as they are (a replay's, recorded from the bot that played).
    SimSummary(World& world, const Bot::Stats& player) : world_(world), player_(player) {}
    void Write(nlohmann::ordered_json& out) const;
    // The ads shown and the analytics events sent, with the files that hold them.
    void WriteAdsAndAnalytics(nlohmann::ordered_json& out) const;

private:
    World& world_;
    const Bot::Stats& player_;
};

}  // namespace orc::app
