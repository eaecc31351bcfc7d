// The item kinds' icons: one of its own for each kind, inside its box.
#include "item_icons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orc;
using namespace orc::app;

namespace {

// What a person sees of an icon: the forms, their places and their colours.
std::vector<float> Look(ItemName kind) {
    std::vector<float> look;
    for (const IconPart& part : ItemIconParts(kind)) {
        look.push_back(static_cast<float>(part.form));
        look.push_back(part.radius);
        // A circle is described by p[0] and its radius alone; other forms use their first count
        // points, so leftover points cannot make two equal icons look different.
        for (int i = 0; i < (part.form == IconPart::Form::Circle ? 1 : part.count); ++i) {
            look.push_back(part.p[i].x);
            look.push_back(part.p[i].y);
        }
        // Alpha is left out, so two icons differing only in opacity compare equal and fail the
        // test.
        look.push_back(part.fill.r);
        look.push_back(part.fill.g);
        look.push_back(part.fill.b);
    }
    return look;
}

}  // namespace

TEST(ItemIcons, EachKindHasItsOwnIconInsideTheUnitBox) {
    for (int k = 0; k < kItemKindCount; ++k) {
        const auto kind = static_cast<ItemName>(k);
        SCOPED_TRACE(std::string(ToString(kind)));
        const auto parts = ItemIconParts(kind);
        ASSERT_GE(parts.size(), 2u);
        for (const IconPart& part : parts) {
            EXPECT_GT(part.fill.a, 0);
            if (part.form == IconPart::Form::Circle) {
                EXPECT_GT(part.radius, 0);
                // The rim, not just the centre, must stay in the box, with 0.01 of slack: centre
                // 0.6 with radius 0.4 passes, radius 0.42 fails.
                EXPECT_LE(std::fabs(part.p[0].x) + part.radius, 1.01f);
                EXPECT_LE(std::fabs(part.p[0].y) + part.radius, 1.01f);
                continue;
            }
            ASSERT_GE(part.count, 3);
            for (int i = 0; i < part.count; ++i) {
                EXPECT_LE(std::fabs(part.p[i].x), 1.0f);
                EXPECT_LE(std::fabs(part.p[i].y), 1.0f);
            }
        }
        // Each pair is compared once: kind 3 against 0, 1 and 2.
        for (int other = 0; other < k; ++other)
            EXPECT_NE(Look(kind), Look(static_cast<ItemName>(other))) << ToString(static_cast<ItemName>(other));
    }
    // None and the value 99 must give no parts; as the loop demands two or more for each kind
    // below kItemKindCount, None cannot be one of those.
    EXPECT_TRUE(ItemIconParts(ItemName::None).empty());
    EXPECT_TRUE(ItemIconParts(static_cast<ItemName>(99)).empty());
}
