#pragma once
// The figures `orchardine sim` reports at the end, read from the bot and the game's play tally:
// a "run" group for what happened in this process and a "saved_game" group for what the save holds.
#include <nlohmann/json.hpp>

#include "bot/bot.hpp"
#include "platform/world.hpp"

namespace orc::app {

class SimSummary {
public:
    SimSummary(World& world, const Bot& bot) : world_(world), bot_(bot) {}
    void Write(nlohmann::ordered_json& out) const;

private:
    World& world_;
    const Bot& bot_;
};

}  // namespace orc::app
