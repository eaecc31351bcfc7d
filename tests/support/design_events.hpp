#pragma once
// Records the design events the game sends on this thread while it lives, in the place of the
// analytics service.
//
//   test::DesignEvents events;
//   ...                                   // buy something
//   EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Player:Capacity2"}));
#include <string>
#include <string_view>
#include <vector>

#include "farm/design_event.hpp"

namespace orc::test {

class DesignEvents : public DesignEventSink {
public:
    DesignEvents() : outer_(inst) { inst = this; }
    ~DesignEvents() override { inst = outer_; }
    DesignEvents(const DesignEvents&) = delete;
    DesignEvents& operator=(const DesignEvents&) = delete;

    void DesignEvent(std::string_view eventName) override { sent.emplace_back(eventName); }

    std::vector<std::string> sent;

private:
    DesignEventSink* outer_;
};

}  // namespace orc::test
