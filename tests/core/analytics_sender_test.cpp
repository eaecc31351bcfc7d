/*
 * Checks that a reported event goes to whichever sender is installed, and that reporting with none
 * installed does nothing harmful.
 */
#include "core/analytics_sender.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orc;

namespace {
struct RecordingSender final : AnalyticsSender {
    std::vector<std::string> events;
    void DesignEvent(std::string_view eventName) override { events.emplace_back(eventName); }
};
}  // namespace

TEST(AnalyticsSender, AnEventReachesTheInstalledSenderAndIsDroppedWithoutOne) {
    // The installed sender is shared by the whole process, so it is put back at the end, before
    // the local one is destroyed.
    AnalyticsSender* before = AnalyticsSender::inst;
    AnalyticsSender::inst = nullptr;
    ReportDesignEvent("Map1:Kitchen:Maker:1:Unlock");  // nowhere to go

    RecordingSender sender;
    AnalyticsSender::inst = &sender;
    ReportDesignEvent("Map1:Kitchen:Maker:1:Speed:2");
    EXPECT_EQ(sender.events, std::vector<std::string>{"Map1:Kitchen:Maker:1:Speed:2"});
    AnalyticsSender::inst = before;
}
