#pragma once
// The analytics sender of a game that has no analytics service yet: every design event is
// dropped here. The service, when it comes, is installed in its place the same way.
#include <string_view>

#include "core/analytics_sender.hpp"

namespace orc {

class World;

class NullAnalyticsSender final : public AnalyticsSender {
public:
    void DesignEvent(std::string_view eventName) override;

    // Makes the one shared sender this thread's until `world` is destroyed, unless a sender is
    // installed already.
    static void Install(World& world);
    // Whether the installed sender is this one (a real service may take its place).
    static bool IsInstalled();
};

}  // namespace orc
