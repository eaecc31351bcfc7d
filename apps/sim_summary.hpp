#pragma once
// The figures `orchardine sim` reports, gathered while the game runs. Each area adds its own.
#include <nlohmann/json.hpp>

#include "platform/world.hpp"

namespace orc::app {

class SimSummary {
public:
    explicit SimSummary(World& world) : world_(world) {}
    void AfterFrame();
    void Write(nlohmann::ordered_json& out) const;

private:
    World& world_;
};

}  // namespace orc::app
