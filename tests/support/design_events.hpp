#pragma once
// Records the design events the game sends on this thread while it lives, in the place of the
// analytics sender (make it after the world is built: building installs the world's own).
//
//   test::DesignEvents events;
//   ...                                   // buy something
//   EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Player:Capacity2"}));
#include <string>
#include <string_view>
#include <vector>

#include "core/analytics_sender.hpp"

namespace orc::test {

class DesignEvents : public AnalyticsSender {
public:
    DesignEvents() : outer_(inst) { inst = this; }
    ~DesignEvents() { inst = outer_; }
    DesignEvents(const DesignEvents&) = delete;
    DesignEvents& operator=(const DesignEvents&) = delete;

    void DesignEvent(std::string_view eventName) override { sent.emplace_back(eventName); }

    std::vector<std::string> sent;

private:
    AnalyticsSender* outer_;
};

}  // namespace orc::test
