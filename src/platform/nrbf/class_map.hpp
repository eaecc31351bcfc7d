#pragma once
// How a plain C++ struct is declared as a .NET class for MS-NRBF: one table per struct, listing its
// .NET class name and its members in declaration order (the order is part of the file format):
//
//   template <> struct nrbf::ClassMap<UnlockPriceData> {
//       static constexpr std::string_view name = "UnlockPriceData";
//       static constexpr auto members = std::tuple{
//           nrbf::Member{"id", &UnlockPriceData::id}, nrbf::Member{"unlockPrice", ...}, ...};
//   };
//
// The writer, the reader and the JSON form are all driven by these tables. A member's kind follows
// from its C++ type:
//   std::int32_t                 Int32 (inline)
//   bool                         Boolean (inline)
//   E with an EnumMap<E>         the .NET enumeration E, boxed inline
//   std::optional<C>             a reference to a C record, or null
//   Array<std::int32_t>          a reference to an Int32[] (or null)
//   Array<E>                     a reference to an E[] (or null)
//   ObjectArray<C>               a reference to a C[] whose elements are references or null
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/nrbf/format.hpp"

namespace orc::nrbf {

template <class C>
struct ClassMap;  // specialise: `name` and `members`
template <class E>
struct EnumMap;  // specialise: `name`, `ToName(E)` (empty for a value without a name), `FromName`

template <class C, class F>
struct Member {
    using Field = F;
    std::string_view name;
    F C::*field;
};
template <class C, class F>
Member(std::string_view, F C::*) -> Member<C, F>;  // for compilers without aggregate deduction

// A .NET array field: null, or its elements.
template <class T>
using Array = std::optional<std::vector<T>>;
// A .NET array of records: null, or elements that are each a record or null.
template <class C>
using ObjectArray = Array<std::optional<C>>;

template <class T>
concept MappedClass = requires {
    { ClassMap<T>::name } -> std::convertible_to<std::string_view>;
    std::tuple_size<std::remove_cvref_t<decltype(ClassMap<T>::members)>>::value;
};
template <class T>
concept MappedEnum = std::is_enum_v<T> && std::is_same_v<std::underlying_type_t<T>, std::int32_t> && requires {
    { EnumMap<T>::name } -> std::convertible_to<std::string_view>;
};

enum class Kind : std::uint8_t { Int32, Boolean, Enum, Object, Int32Array, EnumArray, ObjectArray };

// FieldKind<F>::kind is the kind of a field of type F; `Target` is the class or enum it names.
template <class F>
struct FieldKind;
template <>
struct FieldKind<std::int32_t> {
    static constexpr Kind kind = Kind::Int32;
};
template <>
struct FieldKind<bool> {
    static constexpr Kind kind = Kind::Boolean;
};
template <MappedEnum E>
struct FieldKind<E> {
    static constexpr Kind kind = Kind::Enum;
    using Target = E;
};
template <MappedClass C>
struct FieldKind<std::optional<C>> {
    static constexpr Kind kind = Kind::Object;
    using Target = C;
};
template <>
struct FieldKind<Array<std::int32_t>> {
    static constexpr Kind kind = Kind::Int32Array;
};
template <MappedEnum E>
struct FieldKind<Array<E>> {
    static constexpr Kind kind = Kind::EnumArray;
    using Target = E;
};
template <MappedClass C>
struct FieldKind<ObjectArray<C>> {
    static constexpr Kind kind = Kind::ObjectArray;
    using Target = C;
};

// The run-time description of a mapped class or enum, made from its table at compile time.
struct ClassInfo;
struct MemberInfo {
    std::string_view name;
    Kind kind;
    // The class or enum of an Enum, Object or array member, else null. A function, so that a class
    // may refer to itself.
    const ClassInfo* (*target)();
    const ClassInfo* Target() const { return target ? target() : nullptr; }
};
struct ClassInfo {
    std::string_view name;
    std::span<const MemberInfo> members;
    bool isEnum;
};

// How a member of each kind is declared in a class record: its type code, and its extra type
// information (a primitive type, or a class name, with "[]" appended for an array, and a library).
struct WireType {
    BinaryType type;
    PrimitiveType primitive;  // for Primitive and PrimitiveArray
    bool arrayOfTarget;       // for Class: the class name is the target's name + "[]"
};
constexpr WireType WireTypeOf(Kind kind) {
    switch (kind) {
        case Kind::Int32: return {BinaryType::Primitive, PrimitiveType::Int32, false};
        case Kind::Boolean: return {BinaryType::Primitive, PrimitiveType::Boolean, false};
        case Kind::Enum:
        case Kind::Object: return {BinaryType::Class, PrimitiveType::Int32, false};
        case Kind::Int32Array: return {BinaryType::PrimitiveArray, PrimitiveType::Int32, false};
        case Kind::EnumArray:
        case Kind::ObjectArray: return {BinaryType::Class, PrimitiveType::Int32, true};
    }
    return {};
}

namespace detail {
template <class T>
struct InfoHolder;
}
// The description of a mapped class or enum; one object per type, so its address identifies it.
template <class T>
constexpr const ClassInfo* InfoOf() {
    return &detail::InfoHolder<T>::value;
}

namespace detail {
template <class F>
constexpr auto TargetInfo() -> const ClassInfo* (*)() {
    if constexpr (requires { typename FieldKind<F>::Target; })
        return &InfoOf<typename FieldKind<F>::Target>;
    else
        return nullptr;
}

template <class C>
using MembersTuple = std::remove_cvref_t<decltype(ClassMap<C>::members)>;

template <class C>
inline constexpr std::array<MemberInfo, std::tuple_size_v<MembersTuple<C>>> kMemberInfos = std::apply(
    [](const auto&... m) {
        return std::array<MemberInfo, sizeof...(m)>{
            MemberInfo{m.name, FieldKind<typename std::remove_cvref_t<decltype(m)>::Field>::kind,
                       TargetInfo<typename std::remove_cvref_t<decltype(m)>::Field>()}...};
    },
    ClassMap<C>::members);

inline constexpr std::array<MemberInfo, 1> kEnumMembers{MemberInfo{kEnumValueMember, Kind::Int32, nullptr}};

template <class T>
struct InfoHolder {
    static constexpr ClassInfo value = [] {
        if constexpr (MappedEnum<T>)
            return ClassInfo{EnumMap<T>::name, kEnumMembers, true};
        else
            return ClassInfo{ClassMap<T>::name, kMemberInfos<T>, false};
    }();
};
}  // namespace detail

// Calls fn(member descriptor, field reference) for each member of `object` in declaration order.
template <MappedClass C, class Object, class Fn>
constexpr void ForEachMember(Object& object, Fn&& fn) {
    std::apply([&](const auto&... m) { (fn(m, object.*(m.field)), ...); }, ClassMap<C>::members);
}

// Every class and enum reachable from a set of root classes: what a reader may meet in a stream.
class Schema {
public:
    explicit Schema(std::initializer_list<const ClassInfo*> roots);
    // The class or enum of that .NET name, or null.
    const ClassInfo* Find(std::string_view name) const;
    // "KitchenData", or "A or B" for several roots.
    std::string RootNames() const;

private:
    void Add(const ClassInfo* info);
    std::vector<const ClassInfo*> classes_;
    std::vector<const ClassInfo*> roots_;
};

}  // namespace orc::nrbf
