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
#include "services/null_analytics_sender.hpp"

namespace orc::test {

class DesignEvents : public AnalyticsSender {
public:
    DesignEvents() : outer_(inst), placeholder_(NullAnalyticsSender::IsInstalled() ? inst : nullptr) { inst = this; }
    // Leaves the sender it replaced only while that one is the null sender, which lives for the
    // whole program: a world's own sender may have ended with its world meanwhile.
    ~DesignEvents() { inst = outer_ == placeholder_ ? outer_ : nullptr; }
    DesignEvents(const DesignEvents&) = delete;
    DesignEvents& operator=(const DesignEvents&) = delete;

    void DesignEvent(std::string_view eventName) override { sent.emplace_back(eventName); }

    std::vector<std::string> sent;

private:
    AnalyticsSender* outer_;
    AnalyticsSender* placeholder_;
};

}  // namespace orc::test
