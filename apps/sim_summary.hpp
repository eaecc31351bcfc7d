#pragma once
// The figures `orchardine sim` and `orchardine replay` report at the end, read from the player's
// figures and the game's play tally: a "run" group for what happened in this process and a
// "saved_game" group for what the save holds.
#include <nlohmann/json.hpp>

#include "bot/bot.hpp"
#include "platform/world.hpp"

namespace orc::app {

class SimSummary {
public:
    // `player`: the bot's figures, or a replay's, recorded from the bot that played.
    SimSummary(World& world, const Bot::Stats& player) : world_(world), player_(player) {}
    void Write(nlohmann::ordered_json& out) const;

private:
    // The ads shown and the analytics events sent in this run, and the files that hold them.
    void WriteAdsAndAnalytics(nlohmann::ordered_json& run, nlohmann::ordered_json& saved) const;

    World& world_;
    Bot::Stats player_;
};

}  // namespace orc::app
