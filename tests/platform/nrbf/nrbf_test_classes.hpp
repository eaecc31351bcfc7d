/*
 * Ties plain value types to the record and member names they have in a stream, and writes such
 * streams by hand. The map specialisations give the NRBF layer names and member pointers; Stream
 * declares the same classes again on its own, so a change to one side must be made on the other.
 * Calls on Stream append to one buffer and return the stream, so call order is byte order, for
 * example Header, Library, a class with its values, End. It checks no ids, lengths or order, which
 * lets a test get them wrong on purpose.
 */
#pragma once
// Small mapped classes that use every member kind of the NRBF layer, and a builder of streams
// byte by byte, so that tests can state exactly what the writer must produce and craft what the
// reader must refuse.
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/nrbf/class_map.hpp"
#include "platform/nrbf/format.hpp"

namespace orc::nrbf::test {

// The 32-bit base matches the single Int32 member that ColorClass declares for a boxed value.
enum class Color : std::int32_t { Red = 0, Green = 1 };

struct Leaf {
    std::int32_t count = 0;
    bool flag = false;
    Color color = Color::Red;
    bool operator==(const Leaf&) const = default;
};

// An empty optional stands for a null leaf. The defaulted comparison goes through all members and
// child trees, so one == checks a whole round trip.
struct Tree {
    std::optional<Leaf> leaf;
    Array<std::int32_t> numbers;
    Array<Color> colors;
    ObjectArray<Leaf> leaves;
    ObjectArray<Tree> children;  // a class may hold itself, so streams can try cycles
    bool operator==(const Tree&) const = default;
};

}  // namespace orc::nrbf::test

namespace orc::nrbf {
template <>
struct EnumMap<test::Color> {
    static constexpr std::string_view name = "Color";
    static std::string_view ToName(test::Color c) {
        // A value outside the enum, such as 7 made by a cast, gives an empty name.
        return c == test::Color::Red ? "Red" : c == test::Color::Green ? "Green" : "";
    }
    static std::optional<test::Color> FromName(std::string_view s) {
        if (s == "Red") return test::Color::Red;
        if (s == "Green") return test::Color::Green;
        return std::nullopt;
    }
};
template <>
struct ClassMap<test::Leaf> {
    static constexpr std::string_view name = "Leaf";
    // Names and order are the same as in Stream::LeafMembers.
    static constexpr auto members = std::tuple{Member{"count", &test::Leaf::count}, Member{"flag", &test::Leaf::flag},
                                               Member{"color", &test::Leaf::color}};
};
template <>
struct ClassMap<test::Tree> {
    using T = test::Tree;
    static constexpr std::string_view name = "Tree";
    static constexpr auto members =
        std::tuple{Member{"leaf", &T::leaf}, Member{"numbers", &T::numbers}, Member{"colors", &T::colors},
                   Member{"leaves", &T::leaves}, Member{"children", &T::children}};
};
}  // namespace orc::nrbf

namespace orc::nrbf::test {

// One member of a class record as a stream declares it: name, type code, extra type information.
struct MemberDecl {
    // The name is a view, so its text must outlive the declaration; string literals do.
    std::string_view name;
    BinaryType type;
    std::vector<std::uint8_t> extra;
};

class Stream {
public:
    Stream& U8(int v) {
        // Keeps the low 8 bits, so 300 would be written as 44.
        b_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Stream& I32(std::int32_t v) {
        // Copies the bytes in the machine's order. On a little-endian machine, 1 becomes 01 00 00
        // 00, as the format wants.
        std::uint8_t x[4];
        std::memcpy(x, &v, 4);
        b_.insert(b_.end(), x, x + 4);
        return *this;
    }
    Stream& Str(std::string_view s) {
        U8(static_cast<int>(s.size()));  // our test strings are shorter than 128 bytes
        b_.insert(b_.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Rec(RecordType t) { return U8(static_cast<int>(t)); }

    Stream& Header(std::int32_t root = kRootId, std::int32_t major = kMajorVersion) {
        return Rec(RecordType::Header).I32(root).I32(kHeaderId).I32(major).I32(kMinorVersion);
    }
    Stream& Library(std::int32_t id = 2, std::string_view name = kDefaultLibraryName) {
        return Rec(RecordType::Library).I32(id).Str(name);
    }
    Stream& End() { return Rec(RecordType::MessageEnd); }
    Stream& Ref(std::int32_t id) { return Rec(RecordType::MemberReference).I32(id); }
    Stream& Null() { return Rec(RecordType::ObjectNull); }
    // Reuses the class description given earlier by the object metadataId, so just the member
    // values follow.
    Stream& ClassWithId(std::int32_t id, std::int32_t metadataId) {
        return Rec(RecordType::ClassWithId).I32(id).I32(metadataId);
    }

    // 0x05 and the metadata; the member values follow.
    Stream& Class(std::int32_t id, std::string_view name, const std::vector<MemberDecl>& members,
                  std::int32_t library = 2) {
        Rec(RecordType::ClassWithMembersAndTypes).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        // The format groups by kind, not by member: all names, then all type codes, then all extra
        // information. A member without extra information leaves no gap.
        for (const auto& m : members) Str(m.name);
        for (const auto& m : members) U8(static_cast<int>(m.type));
        for (const auto& m : members) b_.insert(b_.end(), m.extra.begin(), m.extra.end());
        return I32(library);
    }
    Stream& LeafClass(std::int32_t id) { return Class(id, "Leaf", LeafMembers()); }
    Stream& TreeClass(std::int32_t id) { return Class(id, "Tree", TreeMembers()); }
    Stream& ColorClass(std::int32_t id) {
        return Class(id, "Color", {{kEnumValueMember, BinaryType::Primitive, Primitive(8)}});
    }
    // A whole Leaf as a first record of its class, with its boxed colour as the first Color.
    Stream& FirstLeaf(std::int32_t id, std::int32_t count, bool flag, std::int32_t colorId, Color color) {
        // Values follow in declared order, with the colour as a nested record in place.
        // FirstLeaf(3, 7, true, 4, Green) ends with 7, 1, the Color class as object 4 and its
        // value 1.
        return LeafClass(id).I32(count).U8(flag).ColorClass(colorId).I32(static_cast<std::int32_t>(color));
    }

    // Writes the array's head alone; the caller appends the elements, and length need not match
    // their number.
    Stream& ObjectArray(std::int32_t id, std::string_view element, std::int32_t length, std::int32_t library = 2) {
        Rec(RecordType::BinaryArray)
            .I32(id)
            .U8(kSingleArray)
            .I32(1)
            .I32(length)
            .U8(static_cast<int>(BinaryType::Class));
        return Str(element).I32(library);
    }
    Stream& IntArray(std::int32_t id, const std::vector<std::int32_t>& values) {
        Rec(RecordType::ArraySinglePrimitive).I32(id).I32(static_cast<std::int32_t>(values.size())).U8(8);
        for (std::int32_t v : values) I32(v);
        return *this;
    }

    static std::vector<std::uint8_t> Primitive(int code) { return {static_cast<std::uint8_t>(code)}; }
    static std::vector<std::uint8_t> ClassName(std::string_view name, std::int32_t library = 2) {
        // Copies the bytes out of the temporary stream before it ends.
        return Stream().Str(name).I32(library).b_;
    }
    static std::vector<MemberDecl> LeafMembers() {
        return {{"count", BinaryType::Primitive, Primitive(8)},
                {"flag", BinaryType::Primitive, Primitive(1)},
                {"color", BinaryType::Class, ClassName("Color")}};
    }
    static std::vector<MemberDecl> TreeMembers() {
        return {{"leaf", BinaryType::Class, ClassName("Leaf")},
                {"numbers", BinaryType::PrimitiveArray, Primitive(8)},
                {"colors", BinaryType::Class, ClassName("Color[]")},
                {"leaves", BinaryType::Class, ClassName("Leaf[]")},
                {"children", BinaryType::Class, ClassName("Tree[]")}};
    }

    const std::vector<std::uint8_t>& Bytes() const { return b_; }
    // A view of the buffer, valid until the next append or the end of the stream.
    operator std::span<const std::uint8_t>() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

}  // namespace orc::nrbf::test
