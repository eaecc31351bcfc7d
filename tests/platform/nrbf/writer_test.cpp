/*
 * Pins the writer's output byte for byte against streams put together by hand, and checks that a
 * Writer used again gives the same bytes as a new one. The reader takes no part, so a mistake made
 * alike on both sides cannot hide here. One Write helper takes the caller's Writer, for tests of
 * reuse and of the library name; the other makes a new one for each tree.
 */
#include "platform/nrbf/writer.hpp"

#include <gtest/gtest.h>

#include "platform/nrbf/nrbf_test_classes.hpp"

using namespace orc::nrbf;
using namespace orc::nrbf::test;

namespace {
// Returns a copy, so a result can be kept and compared after the same Writer has written something
// else.
std::vector<std::uint8_t> Write(const Tree& t, Writer& w) {
    auto b = w.Write(t);
    return {b.begin(), b.end()};
}
std::vector<std::uint8_t> Write(const Tree& t) {
    Writer w;
    return Write(t, w);
}
}  // namespace

// The layout of notes/nrbf.md: ids from one counter in the order objects are met, the library
// before the first class, referenced objects breadth first, metadata once per class, enum values
// boxed inline with negative ids.
TEST(NrbfWriter, WritesTheReferenceLayout) {
    Tree t;
    t.leaf = Leaf{5, true, Color::Green};
    t.numbers = std::vector{1, 2};
    t.colors = std::vector{Color::Green, Color::Red};
    t.leaves = std::vector<std::optional<Leaf>>{Leaf{7, false, Color::Red}, std::nullopt, std::nullopt, Leaf{}};

    Stream expected;
    // The root takes id 1 and the library 2, so the four filled members get 3 to 6 in member
    // order. The null children member uses up no id.
    expected.Header().Library().TreeClass(1).Ref(3).Ref(4).Ref(5).Ref(6).Null();
    // The counter stands at 7 after the root's references, and the boxed colour takes that number
    // negated. The colours of the next array go on with -8 and -9.
    expected.FirstLeaf(3, 5, true, -7, Color::Green);
    expected.IntArray(4, {1, 2});
    expected.ObjectArray(5, "Color", 2).ClassWithId(-8, -7).I32(1).ClassWithId(-9, -7).I32(0);
    expected.ObjectArray(6, "Leaf", 4).Ref(10).Rec(RecordType::ObjectNullMultiple256).U8(2).Ref(11);
    // Both leaves were given their ids, 10 and 11, when the array was written, before either body.
    // Their colours therefore get 12 and 13, negated.
    expected.ClassWithId(10, 3).I32(7).U8(0).ClassWithId(-12, -7).I32(0);
    expected.ClassWithId(11, 3).I32(0).U8(0).ClassWithId(-13, -7).I32(0);
    expected.End();
    EXPECT_EQ(Write(t), expected.Bytes());
}

TEST(NrbfWriter, WritesEachRunOfNullsAsTheShortestRecord) {
    struct Case {
        std::size_t nulls;
        Stream run;
    };
    // The counts sit on both sides of each switch: one null has its own record, 2 to 255 fit a
    // one-byte count, and 256 is the first to need four bytes.
    std::vector<Case> cases;
    cases.push_back({1, Stream().Null()});
    cases.push_back({2, Stream().Rec(RecordType::ObjectNullMultiple256).U8(2)});
    cases.push_back({255, Stream().Rec(RecordType::ObjectNullMultiple256).U8(255)});
    cases.push_back({256, Stream().Rec(RecordType::ObjectNullMultiple).I32(256)});
    cases.push_back({1000, Stream().Rec(RecordType::ObjectNullMultiple).I32(1000)});
    for (const Case& c : cases) {
        Tree t;
        t.leaves = std::vector<std::optional<Leaf>>(c.nulls);
        Stream expected;
        expected.Header().Library().TreeClass(1).Null().Null().Null().Ref(3).Null();
        expected.ObjectArray(3, "Leaf", static_cast<std::int32_t>(c.nulls));
        std::vector<std::uint8_t> bytes = expected.Bytes();
        bytes.insert(bytes.end(), c.run.Bytes().begin(), c.run.Bytes().end());
        bytes.push_back(static_cast<std::uint8_t>(RecordType::MessageEnd));
        EXPECT_EQ(Write(t), bytes) << c.nulls << " nulls";
    }
}

TEST(NrbfWriter, EmptyArraysAreArraysAndNullsAreNulls) {
    Tree t;
    t.numbers = std::vector<std::int32_t>{};
    t.leaves = std::vector<std::optional<Leaf>>{};
    Stream expected;
    // Only the two empty arrays take ids, 3 and 4; the null members between them take none.
    expected.Header().Library().TreeClass(1).Null().Ref(3).Null().Ref(4).Null();
    expected.IntArray(3, {}).ObjectArray(4, "Leaf", 0).End();
    EXPECT_EQ(Write(t), expected.Bytes());
}

TEST(NrbfWriter, WritesTheLibraryNameItIsGiven) {
    Writer w("Tovra.Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    Stream expected;
    expected.Header().Library(2, "Tovra.Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    expected.TreeClass(1).Null().Null().Null().Null().Null().End();
    EXPECT_EQ(Write(Tree{}, w), expected.Bytes());
    w.SetLibraryName("Other");
    EXPECT_EQ(w.LibraryName(), "Other");
}

TEST(NrbfWriter, AWriterStartsAfreshForEachStream) {
    Writer w;
    Tree big;
    big.leaves = std::vector<std::optional<Leaf>>(3, Leaf{1, true, Color::Green});
    Tree small;
    small.leaf = Leaf{};
    // Keeps the bytes from the Writer's first use. If ids or already described classes were
    // carried over from the big tree, the later outputs would differ from these.
    std::vector<std::uint8_t> first = Write(small, w);
    Write(big, w);
    EXPECT_EQ(Write(small, w), first);
    EXPECT_EQ(Write(small, w), Write(small));
}
