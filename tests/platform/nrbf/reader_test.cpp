#include "platform/nrbf/reader.hpp"

#include <gtest/gtest.h>

#include "platform/nrbf/nrbf_test_classes.hpp"
#include "platform/nrbf/writer.hpp"

using namespace orc::nrbf;
using namespace orc::nrbf::test;

namespace {

// Gives every member of the root a value, with edge cases among them: the largest 32-bit integer,
// an enum value cast from a plain number, two nulls side by side, and a null next to a filled
// child.
Tree FullTree() {
    Tree t;
    t.leaf = Leaf{5, true, Color::Green};
    t.numbers = std::vector{1, -2, 2147483647};
    t.colors = std::vector{Color::Green, Color::Red, static_cast<Color>(9)};
    t.leaves = std::vector<std::optional<Leaf>>{Leaf{7, false, Color::Red}, std::nullopt, std::nullopt, Leaf{}};
    Tree child;
    // 300 nulls are more than a one-byte count can hold (255), so the writer has to use the null
    // record with a 32-bit count here, while the two nulls above fit the short one.
    child.leaves = std::vector<std::optional<Leaf>>(300);
    child.children = std::vector<std::optional<Tree>>{Tree{}};
    t.children = std::vector<std::optional<Tree>>{child, std::nullopt};
    return t;
}

// The bytes are copied into a vector of the caller's own, because the Writer that produced them
// ends with this call.
std::vector<std::uint8_t> Bytes(const Tree& t) {
    Writer w;
    auto b = w.Write(t);
    return {b.begin(), b.end()};
}

// The Reader is gone by the time the caller looks at the result, so the value and the error text
// must not depend on it.
ReadResult<Tree> Read(std::span<const std::uint8_t> bytes) {
    Reader r;
    return r.Read<Tree>(bytes);
}

// The start of a stream whose root is a Tree (id 1) with `leaves` referring to id 3 and the
// other members null.
Stream TreeWithLeaves() {
    Stream s;
    // The five values stand in member order: leaf, numbers, colors, leaves, children. The caller
    // still has to add record 3 and the end record, or leave one out to provoke an error.
    s.Header().Library().TreeClass(1).Null().Null().Null().Ref(3).Null();
    return s;
}

// A Leaf root: count 5, flag true, colour Green.
Stream LeafRoot() {
    Stream s;
    // The boxed colour has the id -3. The end record is left off so that each case can finish the
    // stream its own way: properly, with a byte too many, or not at all.
    s.Header().Library().FirstLeaf(1, 5, true, -3, Color::Green);
    return s;
}

}  // namespace

TEST(NrbfReader, ReadsBackWhatTheWriterWrites) {
    // An all-null tree and a full one. Equality after the round trip shows only that writer and
    // reader agree with each other; the byte layout itself is pinned by the writer's tests.
    for (const Tree& t : {Tree{}, FullTree()}) {
        ReadResult<Tree> r = Read(Bytes(t));
        ASSERT_TRUE(r.value) << r.error;
        EXPECT_EQ(*r.value, t);
    }
}

TEST(NrbfReader, ASharedReferenceGivesEachPlaceItsOwnCopy) {
    Stream s = TreeWithLeaves();
    // Both outer elements name record 4, which comes only after the array, so the reader has to
    // resolve forward references. Leaves are held by value, so the one record ends up as two equal
    // elements.
    s.ObjectArray(3, "Leaf", 3).Ref(4).Null().Ref(4);
    s.FirstLeaf(4, 8, false, -5, Color::Green).End();
    ReadResult<Tree> r = Read(s);
    ASSERT_TRUE(r.value) << r.error;
    std::vector<std::optional<Leaf>> expected{Leaf{8, false, Color::Green}, std::nullopt, Leaf{8, false, Color::Green}};
    EXPECT_EQ(r.value->leaves, expected);
}

// What the quick path makes of a stream: the root, or nothing when it gives up.
std::optional<Tree> ReadDirectly(std::span<const std::uint8_t> bytes) {
    DirectReader direct;
    std::optional<Tree> out;
    if (!direct.Read(bytes, out)) return std::nullopt;
    return out;
}

TEST(NrbfReader, TheQuickPathReadsTheReferenceLayoutAsTheTwoPassesDo) {
    Tree deep;  // as deep as the bound lets a stream be
    Tree* at = &deep;
    for (int i = 0; i < 15; ++i) {
        at->children = std::vector<std::optional<Tree>>{Tree{}};
        at = &*(*at->children)[0];
    }
    Tree nulls;  // every form of a run of nulls, arrays of one
    nulls.numbers = std::vector{7};
    nulls.colors = std::vector{Color::Green};
    nulls.leaves = std::vector<std::optional<Leaf>>(300);
    (*nulls.leaves)[0] = Leaf{1, true, Color::Red};
    (*nulls.leaves)[3] = Leaf{2, false, Color::Green};
    (*nulls.leaves)[5] = Leaf{3, true, Color::Green};
    for (const Tree& t : {Tree{}, FullTree(), deep, nulls}) {
        std::vector<std::uint8_t> bytes = Bytes(t);
        std::optional<Tree> direct = ReadDirectly(bytes);
        ASSERT_TRUE(direct);
        EXPECT_EQ(*direct, t);
        Reader r;
        ReadResult<Tree> twoPasses = r.ReadInTwoPasses<Tree>(bytes);
        ASSERT_TRUE(twoPasses.value) << twoPasses.error;
        EXPECT_EQ(*twoPasses.value, t);
    }
}

// Streams the reference does not write are left to the two passes, which read them.
TEST(NrbfReader, TheQuickPathLeavesOtherLayoutsToTheTwoPasses) {
    struct Case {
        const char* what;
        Stream stream;
    };
    std::vector<Case> cases;
    {
        Stream s = TreeWithLeaves();
        s.ObjectArray(3, "Leaf", 2).Ref(4).Ref(4);
        s.FirstLeaf(4, 8, false, -5, Color::Green).End();
        cases.push_back({"a shared reference", s});
    }
    {
        Stream s;
        s.Header().Library().TreeClass(1).Null().Null().Null().Ref(4).Null();
        s.ObjectArray(4, "Leaf", 0).End();
        cases.push_back({"another numbering", s});
    }
    {
        std::vector<MemberDecl> tree = Stream::TreeMembers();
        for (MemberDecl& m : tree) {
            if (m.type == BinaryType::Class) m.extra[m.extra.size() - 4] = 5;  // the library id, little-endian
        }
        Stream s;
        s.Header().Library(5, "Elsewhere");
        s.Class(1, "Tree", tree, 5).Null().Null().Null().Null().Null().End();
        cases.push_back({"another library id", s});
    }
    {
        Stream s = TreeWithLeaves();
        s.ObjectArray(3, "Leaf", 2).Ref(4).Ref(5);
        s.FirstLeaf(4, 1, true, -6, Color::Red);
        s.LeafClass(5).I32(2).U8(0).ClassWithId(-7, -6).I32(1).End();  // metadata written twice
        cases.push_back({"a class's metadata again", s});
    }
    {
        Stream s = TreeWithLeaves();
        s.ObjectArray(3, "Leaf", 2).Ref(4).Ref(5);
        s.FirstLeaf(4, 1, true, -6, Color::Red);
        s.ClassWithId(5, 4).I32(2).U8(0).ClassWithId(-7, -6).I32(1);
        s.IntArray(8, {}).End();  // a record nothing refers to
        cases.push_back({"a record after the last", s});
    }
    for (Case& c : cases) {
        EXPECT_FALSE(ReadDirectly(c.stream)) << c.what;
        Reader r;
        ReadResult<Tree> read = r.Read<Tree>(c.stream);
        ReadResult<Tree> twoPasses = r.ReadInTwoPasses<Tree>(c.stream);
        EXPECT_EQ(read.value.has_value(), twoPasses.value.has_value()) << c.what;
        EXPECT_EQ(read.error, twoPasses.error) << c.what;
        if (read.value && twoPasses.value) {
            EXPECT_EQ(*read.value, *twoPasses.value) << c.what;
        }
    }
    // The two passes read all but the last: it holds a record the root does not reach.
    Reader r;
    for (std::size_t i = 0; i + 1 < cases.size(); ++i) {
        ReadResult<Tree> read = r.Read<Tree>(cases[i].stream);
        EXPECT_TRUE(read.value) << cases[i].what << ": " << read.error;
    }
    EXPECT_FALSE(r.Read<Tree>(cases.back().stream).value);
}

TEST(NrbfReader, TakesReferencesBackwardAndMetadataOfAnyEarlierRecord) {
    Stream s;
    // Two libraries are declared under different ids. The array of Leaf below names library 9,
    // while the classes keep the builder's default.
    s.Header().Library(2, "Any library at all").Library(9, "and a second one");
    s.TreeClass(1).Null().Null().Null().Ref(3).Ref(6);
    s.FirstLeaf(4, 1, false, -5, Color::Red);  // before the array that refers to it
    s.ObjectArray(3, "Leaf", 3, 9).Ref(4).Ref(7).Ref(8);
    // Record 7 borrows its layout from record 4, and its boxed colour borrows from -5, the colour
    // inside that first Leaf. Ids of boxed enums can therefore serve as metadata sources although
    // they are negative.
    s.ClassWithId(7, 4).I32(2).U8(1).ClassWithId(-10, -5).I32(1);   // metadata of the first Leaf
    // The chain goes one step further: 8 takes its layout from 7, which had itself borrowed it
    // from 4.
    s.ClassWithId(8, 7).I32(3).U8(0).ClassWithId(-11, -10).I32(0);  // metadata of a 0x01 record
    s.ObjectArray(6, "Tree", 0).End();
    ReadResult<Tree> r = Read(s);
    ASSERT_TRUE(r.value) << r.error;
    std::vector<std::optional<Leaf>> expected{Leaf{1, false, Color::Red}, Leaf{2, true, Color::Green},
                                              Leaf{3, false, Color::Red}};
    EXPECT_EQ(r.value->leaves, expected);
    // A zero-length array must give an empty vector, which is not the same as a null member.
    EXPECT_EQ(r.value->children, std::vector<std::optional<Tree>>{});
}

// A library of another id than the reference's 2, for every class of the stream.
TEST(NrbfReader, TakesClassesOfAnyLibraryId) {
    std::vector<MemberDecl> tree = Stream::TreeMembers();
    // These are the four members of Tree that name a class. The fifth, numbers, is an Int32 array
    // and carries no library id to change.
    for (std::string_view name : {"Leaf", "Color[]", "Leaf[]", "Tree[]"}) {
        std::find_if(tree.begin(), tree.end(), [&](const MemberDecl& m) {
            return m.extra == Stream::ClassName(name);
        })->extra = Stream::ClassName(name, 7);
    }
    std::vector<MemberDecl> leaf = Stream::LeafMembers();
    leaf[2].extra = Stream::ClassName("Color", 7);
    Stream s;
    s.Header().Library(7, "Elsewhere");
    s.Class(1, "Tree", tree, 7).Ref(3).Null().Null().Ref(5).Null();
    s.Class(3, "Leaf", leaf, 7).I32(4).U8(0);
    // The colour's class record stands inline as the third value of Leaf 3, straight after its
    // count and flag. Its single Int32 of 1 is Green; the 0 further down is Red.
    s.Class(-4, "Color", {{kEnumValueMember, BinaryType::Primitive, Stream::Primitive(8)}}, 7).I32(1);
    s.ObjectArray(5, "Leaf", 1, 7).Ref(6).ClassWithId(6, 3).I32(5).U8(1).ClassWithId(-8, -4).I32(0).End();
    ReadResult<Tree> r = Read(s);
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->leaf, (Leaf{4, false, Color::Green}));
    EXPECT_EQ(r.value->leaves, (std::vector<std::optional<Leaf>>{Leaf{5, true, Color::Red}}));
}

// Each case carries one fault and the message fragment that must result. Checking the text as well
// as the failure matters, since a stream refused for some other reason would otherwise pass
// unnoticed.
TEST(NrbfReader, RefusesWhatTheReferenceCannotHaveWritten) {
    struct Case {
        const char* what;
        Stream stream;
        const char* error;
    };
    // The stream stops right after the class declaration, with no member values. The reader must
    // therefore object to the declaration itself before it reads on, or the message would be about
    // the stream's end instead.
    auto leafWith = [](std::vector<MemberDecl> members) {
        Stream s;
        s.Header().Library().Class(1, "Leaf", members);
        return s;
    };
    // Replaces one of Leaf's three declarations, 0 for count, 1 for flag, 2 for color, and leaves
    // the other two correct so that only one thing is wrong.
    auto leafMembers = [](int index, MemberDecl m) {
        auto members = Stream::LeafMembers();
        members[index] = std::move(m);
        return members;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", Stream(), "not an MS-NRBF stream"});
    // The first argument is the root id and the second the major version, hence 2.0 in the
    // message.
    cases.push_back({"version", Stream().Header(1, 2).Library().End(), "format version 2.0, expected 1.0"});
    cases.push_back(
        {"record type", Stream().Header().Library().U8(0x06).Str("text").End(), "unsupported record type 0x06"});
    cases.push_back({"second header", Stream().Header().Header(), "a second header record"});
    cases.push_back({"null alone", Stream().Header().Library().Null().End(), "stands outside a class or an array"});
    // The members are those of a proper Leaf, so only the class name can be the reason for the
    // refusal.
    cases.push_back({"unknown root class", Stream().Header().Library().Class(1, "Loaf", Stream::LeafMembers()),
                     "the root record is a Loaf, expected Tree"});
    cases.push_back(
        {"unknown class", TreeWithLeaves().Class(3, "Loaf", Stream::LeafMembers()), "unknown class 'Loaf'"});
    auto two = Stream::LeafMembers();
    two.pop_back();
    cases.push_back({"member count", leafWith(two), "class Leaf has 3 members, the stream says 2"});
    cases.push_back({"member name", leafWith(leafMembers(0, {"cnt", BinaryType::Primitive, Stream::Primitive(8)})),
                     "member 'cnt' where 'count' belongs"});
    cases.push_back({"type code", leafWith(leafMembers(0, {"count", BinaryType::Class, Stream::ClassName("Color")})),
                     "member count has type code 4, expected 0"});
    cases.push_back({"primitive type", leafWith(leafMembers(1, {"flag", BinaryType::Primitive, Stream::Primitive(8)})),
                     "member flag has primitive type 8, expected 1"});
    cases.push_back({"member class",
                     leafWith(leafMembers(2, {"color", BinaryType::Class, Stream::ClassName("Colour")})),
                     "member color is of class 'Colour', expected 'Color'"});
    cases.push_back({"array class",
                     [] {
                         auto m = Stream::TreeMembers();
                         m[3].extra = Stream::ClassName("Leaf");
                         Stream s;
                         s.Header().Library().Class(1, "Tree", m);
                         return s;
                     }(),
                     "member leaves is of class 'Leaf', expected 'Leaf[]'"});
    cases.push_back({"library", leafWith(leafMembers(2, {"color", BinaryType::Class, Stream::ClassName("Color", 9)})),
                     "library 9 is not defined before it is used"});
    // A Boolean takes a whole byte, but only 0 and 1 are accepted; other values are refused rather
    // than read as true.
    cases.push_back(
        {"boolean", Stream().Header().Library().LeafClass(1).I32(5).U8(2), "member flag holds 2, not a Boolean"});
    // Enum values have to stand inline as boxed records, so a reference is refused here by its
    // record type, before it matters whether record 3 exists.
    cases.push_back({"enum as reference", Stream().Header().Library().LeafClass(1).I32(5).U8(1).Ref(3),
                     "record type 0x09 where a value of Color belongs"});
    cases.push_back({"enum of another class", Stream().Header().Library().LeafClass(1).I32(5).U8(1).LeafClass(-3),
                     "a Leaf where a value of Color belongs"});
    cases.push_back(
        {"boxed alone", Stream().Header().Library().ColorClass(1).I32(0).End(), "a boxed Color stands alone"});
    cases.push_back({"metadata later", Stream().Header().Library().ClassWithId(1, 5),
                     "metadata id 5 names no earlier class record"});
    // Negative ids belong to boxed enums. They may supply metadata, but an array element cannot
    // refer to them.
    cases.push_back({"reference to enum", TreeWithLeaves().ObjectArray(3, "Leaf", 1).Ref(-4), "a reference to id -4"});
    cases.push_back({"id zero", Stream().Header().Library(0), "a record with id 0"});
    // Ids are held against the size of the stream: one of a few dozen bytes cannot contain enough
    // records to need id 100000.
    cases.push_back(
        {"id beyond the stream", Stream().Header().Library(100000).End(), "id 100000 is beyond what a stream of"});
    cases.push_back(
        {"id twice", TreeWithLeaves().ObjectArray(3, "Leaf", 0).IntArray(3, {}), "id 3 is used by two records"});
    cases.push_back({"unresolved", TreeWithLeaves().End(), "a reference to id 3, which no record has"});
    cases.push_back({"wrong record", TreeWithLeaves().IntArray(3, {1}).End(),
                     "record 3 is an Int32 array where an array of Leaf belongs"});
    cases.push_back({"wrong element class", TreeWithLeaves().ObjectArray(3, "Tree", 0).End(),
                     "record 3 is an array of Tree where an array of Leaf belongs"});
    // The root's children are array 3, whose only element is the root again. Since each reference
    // is turned into a copy of its own, following this loop would never finish.
    cases.push_back({"cycle",
                     Stream()
                         .Header()
                         .Library()
                         .TreeClass(1)
                         .Null()
                         .Null()
                         .Null()
                         .Null()
                         .Ref(3)
                         .ObjectArray(3, "Tree", 1)
                         .Ref(1)
                         .End(),
                     "record 1 refers back to itself"});
    // The extra array is well formed, but no member refers to it. Such a record is refused rather
    // than dropped silently.
    cases.push_back({"unreached",
                     Stream().Header().Library().TreeClass(1).Null().Null().Null().Null().Null().IntArray(3, {}).End(),
                     "record 3 is not reached from the root"});
    cases.push_back(
        {"root id", Stream().Header(3).Library().IntArray(3, {}).End(), "the root id 3 names no class record"});
    cases.push_back({"root class", LeafRoot().End(), "the root record is a Leaf, expected Tree"});
    cases.push_back({"trailing", LeafRoot().End().U8(0), "1 bytes follow the end record"});
    cases.push_back({"no end", LeafRoot(), "the stream ends inside a record"});
    // The library name claims 100 bytes while far fewer follow, so the length must be checked
    // before the text is taken.
    cases.push_back(
        {"string", Stream().Header().U8(0x0C).I32(2).U8(100).Str("short"), "the stream ends inside a string"});
    // Each length byte carries seven bits, lowest first, and its top bit says that another
    // follows. These five give 35 one bits, or 2^35 - 1, well above the limit of 2^31 - 1; a last
    // byte of 0x07 would just reach it.
    cases.push_back({"string length", Stream().Header().U8(0x0C).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F),
                     "a string length longer than 2^31 - 1"});
    // The array announces 1000 values, which is 4000 bytes, but only one value of four bytes
    // follows.
    cases.push_back({"int array length",
                     [] {
                         Stream s;
                         s.Header().Library().Rec(RecordType::ArraySinglePrimitive).I32(3).I32(1000).U8(8).I32(1);
                         return s;
                     }(),
                     "the stream ends inside an Int32 array"});
    cases.push_back({"bool array",
                     Stream().Header().Library().Rec(RecordType::ArraySinglePrimitive).I32(3).I32(1).U8(1).U8(1),
                     "an array of primitive type 1, only Int32 (8) is supported"});
    cases.push_back({"negative length", TreeWithLeaves().ObjectArray(3, "Leaf", -1), "negative array length -1"});
    // After the id come the array kind and then the rank. Kind 0 is single-dimensional, so the
    // rank of 2 contradicts it; the next case fails on the kind alone.
    cases.push_back(
        {"rank", TreeWithLeaves().Rec(RecordType::BinaryArray).I32(3).U8(0).I32(2), "an array of rank other than 1"});
    cases.push_back(
        {"jagged", TreeWithLeaves().Rec(RecordType::BinaryArray).I32(3).U8(1), "only single-dimensional arrays"});
    // Kind 0, rank 1 and length 1 are all acceptable. The refusal comes from the element type:
    // code 0 for a primitive, then 8 for Int32.
    cases.push_back({"primitive elements",
                     TreeWithLeaves().Rec(RecordType::BinaryArray).I32(3).U8(0).I32(1).I32(1).U8(0).U8(8),
                     "a binary array of an element type other than a class"});
    cases.push_back(
        {"array of unknown class", TreeWithLeaves().ObjectArray(3, "Twig", 0), "an array of unknown class 'Twig'"});
    cases.push_back({"inline element", TreeWithLeaves().ObjectArray(3, "Leaf", 1).LeafClass(4),
                     "record type 0x05 in an array of records, expected a reference or null"});
    cases.push_back({"null run too long",
                     TreeWithLeaves().ObjectArray(3, "Leaf", 2).Rec(RecordType::ObjectNullMultiple256).U8(3),
                     "a run of 3 nulls where 2 elements are left"});
    // The run is held to what the reference before it left, not to the whole array.
    cases.push_back({"null run past a reference",
                     TreeWithLeaves().ObjectArray(3, "Leaf", 2).Ref(4).Rec(RecordType::ObjectNullMultiple256).U8(2),
                     "a run of 2 nulls where 1 elements are left"});
    // A run of zero nulls would fill no element, so it is refused even though it fits in the space
    // left.
    cases.push_back({"empty null run",
                     TreeWithLeaves().ObjectArray(3, "Leaf", 2).Rec(RecordType::ObjectNullMultiple256).U8(0),
                     "a run of 0 nulls"});
    // Five bytes that stand for two billion nulls: refused before anything is allocated for them.
    cases.push_back(
        {"null run beyond the budget",
         TreeWithLeaves().ObjectArray(3, "Leaf", 2000000000).Rec(RecordType::ObjectNullMultiple).I32(2000000000).End(),
         "record 3 makes the stream hold more values than its size allows"});
    for (const Case& c : cases) {
        ReadResult<Tree> r = Read(c.stream);
        EXPECT_FALSE(r.value) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(NrbfReader, RefusesRecordsNestedDeeperThanItsLimit) {
    // Builds a chain of 40 trees under the root, each the only child of the one above. The writer
    // must still be able to write it, because the limit under test is the reader's.
    Tree deep;
    Tree* at = &deep;
    for (int i = 0; i < 40; ++i) {
        at->children = std::vector<std::optional<Tree>>{Tree{}};
        // Steps into the child just stored. No vector further up is touched again, so the pointer
        // stays valid while the chain grows.
        at = &*(*at->children)[0];
    }
    ReadResult<Tree> r = Read(Bytes(deep));
    EXPECT_FALSE(r.value);
    EXPECT_NE(r.error.find("records nest deeper than"), std::string::npos) << r.error;
}

TEST(NrbfReader, EveryTruncatedStreamIsAnError) {
    std::vector<std::uint8_t> bytes = Bytes(FullTree());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ReadResult<Tree> r = Read(std::span(bytes).first(n));
        EXPECT_FALSE(r.value) << n << " bytes";
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(ReadDirectly(std::span(bytes).first(n))) << n << " bytes";
    }
}

TEST(NrbfReader, AFlippedBitGivesAnErrorOrAValueThatWritesBackTheSame) {
    std::vector<std::uint8_t> bytes = Bytes(FullTree());
    Reader reader;
    int read = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[i] ^= static_cast<std::uint8_t>(1 << bit);
            ReadResult<Tree> r = reader.Read<Tree>(bytes);
            // The quick path takes no stream the two passes refuse, and reads the same value.
            ReadResult<Tree> twoPasses = reader.ReadInTwoPasses<Tree>(bytes);
            ASSERT_EQ(r.value.has_value(), twoPasses.value.has_value()) << "byte " << i << " bit " << bit;
            if (r.value && twoPasses.value) {
                EXPECT_EQ(*r.value, *twoPasses.value) << "byte " << i << " bit " << bit;
            }
            EXPECT_EQ(r.error, twoPasses.error);
            if (r.value) {
                ++read;
                ReadResult<Tree> again = Read(Bytes(*r.value));
                ASSERT_TRUE(again.value) << again.error;
                EXPECT_EQ(*again.value, *r.value);
            } else {
                EXPECT_FALSE(r.error.empty());
            }
            bytes[i] ^= static_cast<std::uint8_t>(1 << bit);
        }
    }
    EXPECT_GT(read, 0);  // flips of stored values read as other values
}
