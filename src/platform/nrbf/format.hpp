#pragma once
// The parts of the MS-NRBF binary serialisation format that the writer and the reader share: the
// record type bytes, member type codes and fixed values. Which records the reference .NET
// formatter chooses, in which order and with which ids, is in ../shared/notes/nrbf.md.
#include <cstdint>
#include <string_view>

namespace orc::nrbf {

enum class RecordType : std::uint8_t {
    Header = 0x00,
    ClassWithId = 0x01,
    ClassWithMembersAndTypes = 0x05,
    BinaryArray = 0x07,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    Library = 0x0C,
    ObjectNullMultiple256 = 0x0D,  // a run of nulls, count in one byte
    ObjectNullMultiple = 0x0E,     // a run of nulls, count as Int32
    ArraySinglePrimitive = 0x0F,
};

// Member type codes (BinaryTypeEnumeration); only these three occur in our records.
enum class BinaryType : std::uint8_t { Primitive = 0, Class = 4, PrimitiveArray = 7 };

enum class PrimitiveType : std::uint8_t { Boolean = 1, Int32 = 8 };

// BinaryArray kind of a single-dimensional array with no lower bound.
inline constexpr std::uint8_t kSingleArray = 0;

inline constexpr std::int32_t kRootId = 1;
inline constexpr std::int32_t kReferenceLibraryId = 2;  // the next id after the root
inline constexpr std::int32_t kHeaderId = -1;
inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 0;

// A .NET enumeration is a class with this one Int32 member.
inline constexpr std::string_view kEnumValueMember = "value__";

// The assembly identity written beside our class names unless a caller sets another.
inline constexpr std::string_view kDefaultLibraryName =
    "Orchardine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

}  // namespace orc::nrbf
