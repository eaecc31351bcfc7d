/*
 * Installs the null sender in a world, reports an event through it, and expects the sender pointer
 * to be null once the world is destroyed.
 */
#include "services/null_analytics_sender.hpp"

#include <gtest/gtest.h>

#include "platform/world.hpp"

using namespace orc;

TEST(NullAnalyticsSender, IsThisThreadsSenderUntilItsWorldGoes) {
    AnalyticsSender::inst = nullptr;
    {
        World world;
        NullAnalyticsSender::Install(world);
        ASSERT_NE(dynamic_cast<NullAnalyticsSender*>(AnalyticsSender::inst), nullptr);
        ReportDesignEvent("Map1:Farm:UnlockSource:Apple:1");  // dropped
    }
    EXPECT_EQ(AnalyticsSender::inst, nullptr);
}
