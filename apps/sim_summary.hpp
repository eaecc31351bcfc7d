#pragma once
// The figures `orchardine sim` reports, gathered while the game runs. Each area adds its own.
#include <nlohmann/json.hpp>

#include "bot/bot.hpp"
#include "platform/world.hpp"

namespace orc::app {

class SimSummary {
public:
    SimSummary(World& world, const Bot& bot) : world_(world), bot_(bot) {}
    void AfterFrame();
    void Write(nlohmann::ordered_json& out) const;

private:
    World& world_;
    const Bot& bot_;
};

}  // namespace orc::app
