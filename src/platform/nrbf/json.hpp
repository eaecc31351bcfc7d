#pragma once
// The JSON form of mapped classes (class_map.hpp), for tools that show and edit save files. Every
// object is a JSON object whose first key "$type" holds the .NET class name, followed by its
// members by name in declaration order; enum values by name (a value without a name as its
// number); integers and booleans as JSON numbers and booleans; arrays as arrays; null as null.
//
// FromJson is strict: the "$type" must be the expected class, every member must be present with a
// value of its type, and no other key may appear. A mismatch throws JsonError naming the place,
// for example `$.makersData[1].unlockData.paidAmount: expected a 32-bit integer, found "ten"`.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/json_limits.hpp"
#include "platform/nrbf/class_map.hpp"

namespace orc::nrbf {

using Json = nlohmann::ordered_json;

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kJsonTypeKey = "$type";

namespace detail {
struct JsonPath;
// Declared first: the overloads call each other for nested values.
template <MappedClass C>
void ToJsonValue(Json& j, const C& object);
template <class T>
void ToJsonValue(Json& j, const std::optional<T>& v);
template <class T>
void ToJsonValue(Json& j, const std::vector<T>& elements);
template <MappedClass C>
void FromJsonValue(const Json& j, C& out, const JsonPath& path);
template <class T>
void FromJsonValue(const Json& j, std::optional<T>& out, const JsonPath& path);
template <class T>
void FromJsonValue(const Json& j, std::vector<T>& out, const JsonPath& path);

inline void ToJsonValue(Json& j, std::int32_t v) { j = v; }
inline void ToJsonValue(Json& j, bool v) { j = v; }
template <MappedEnum E>
void ToJsonValue(Json& j, E v) {
    std::string_view name = EnumMap<E>::ToName(v);
    if (name.empty())
        j = static_cast<std::int32_t>(v);
    else
        j = name;
}
template <MappedClass C>
void ToJsonValue(Json& j, const C& object) {
    j = Json::object();
    j[kJsonTypeKey] = ClassMap<C>::name;
    ForEachMember<C>(object, [&j](const auto& m, const auto& value) { ToJsonValue(j[m.name], value); });
}
template <class T>
void ToJsonValue(Json& j, const std::optional<T>& v) {
    if (v)
        ToJsonValue(j, *v);
    else
        j = nullptr;
}
template <class T>
void ToJsonValue(Json& j, const std::vector<T>& elements) {
    j = Json::array();
    for (const T& e : elements) ToJsonValue(j.emplace_back(), e);
}

// Where in the document a value sits, built only when an error is reported.
struct JsonPath {
    const JsonPath* parent;
    std::string_view key;  // a member name, or empty for an element
    std::size_t index;

    std::string Text() const {
        if (!parent) return "$";
        // Piece by piece: `"[" + std::to_string(...)` trips GCC 12's -Wrestrict at -O3.
        std::string s = parent->Text();
        if (key.empty()) {
            s += '[';
            s += std::to_string(index);
            s += ']';
        } else {
            s += '.';
            s.append(key);
        }
        return s;
    }
};

inline bool HasType(const Json& j, std::string_view name) {
    auto t = j.is_object() ? j.find(kJsonTypeKey) : j.end();
    return t != j.end() && t->is_string() && t->get_ref<const std::string&>() == name;
}

[[noreturn]] inline void Mismatch(const JsonPath& path, std::string_view expected, const Json& found) {
    throw JsonError(path.Text() + ": expected " + std::string(expected) + ", found " + JsonExcerpt(found, 40));
}

inline void FromJsonValue(const Json& j, std::int32_t& out, const JsonPath& path) {
    using Limits = std::numeric_limits<std::int32_t>;
    bool fits = false;
    if (j.is_number_unsigned()) {
        fits = j.get<std::uint64_t>() <= std::uint64_t{Limits::max()};
    } else if (j.is_number_integer()) {
        fits = j.get<std::int64_t>() >= Limits::min() && j.get<std::int64_t>() <= Limits::max();
    }
    if (!fits) Mismatch(path, "a 32-bit integer", j);
    out = static_cast<std::int32_t>(j.get<std::int64_t>());
}
inline void FromJsonValue(const Json& j, bool& out, const JsonPath& path) {
    if (!j.is_boolean()) Mismatch(path, "true or false", j);
    out = j.get<bool>();
}
template <MappedEnum E>
void FromJsonValue(const Json& j, E& out, const JsonPath& path) {
    if (j.is_string()) {
        if (auto v = EnumMap<E>::FromName(j.get_ref<const std::string&>())) {
            out = *v;
            return;
        }
    } else if (j.is_number_integer()) {
        std::int32_t v;
        FromJsonValue(j, v, path);
        out = static_cast<E>(v);
        return;
    }
    Mismatch(path, "a value of " + std::string(EnumMap<E>::name), j);
}
template <MappedClass C>
void FromJsonValue(const Json& j, C& out, const JsonPath& path) {
    if (!j.is_object()) Mismatch(path, "a " + std::string(ClassMap<C>::name) + " object", j);
    if (!HasType(j, ClassMap<C>::name)) {
        throw JsonError(path.Text() + ": expected \"$type\": \"" + std::string(ClassMap<C>::name) + "\"");
    }
    std::size_t found = 1;
    ForEachMember<C>(out, [&](const auto& m, auto& value) {
        JsonPath at{&path, m.name, 0};
        auto v = j.find(m.name);
        if (v == j.end()) throw JsonError(at.Text() + ": missing");
        FromJsonValue(*v, value, at);
        ++found;
    });
    if (found != j.size()) {
        for (const auto& item : j.items()) {
            const std::string& key = item.key();  // a plain name: lambdas cannot capture bindings before clang 16
            bool known = key == kJsonTypeKey;
            ForEachMember<C>(out, [&](const auto& m, const auto&) { known = known || key == m.name; });
            if (!known)
                throw JsonError(JsonPath{&path, Excerpt(key, 40), 0}.Text() + ": not a member of " +
                                std::string(ClassMap<C>::name));
        }
    }
}
template <class T>
void FromJsonValue(const Json& j, std::optional<T>& out, const JsonPath& path) {
    if (j.is_null())
        out.reset();
    else
        FromJsonValue(j, out.emplace(), path);
}
template <class T>
void FromJsonValue(const Json& j, std::vector<T>& out, const JsonPath& path) {
    if (!j.is_array()) Mismatch(path, "an array", j);
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) FromJsonValue(j[i], out[i], JsonPath{&path, {}, i});
}

template <class... Cs>
std::variant<Cs...> FromJsonAnyOf(const Json& j, std::variant<Cs...>*) {
    std::variant<Cs...> out;
    bool matched =
        ((HasType(j, ClassMap<Cs>::name) ? (FromJsonValue(j, out.template emplace<Cs>(), JsonPath{}), true) : false) ||
         ...);
    if (!matched) {
        std::string names;
        ((names += (names.empty() ? "" : ", ") + std::string(ClassMap<Cs>::name)), ...);
        throw JsonError("$: expected an object whose \"$type\" is one of " + names);
    }
    return out;
}
}  // namespace detail

template <MappedClass C>
Json ToJson(const C& object) {
    Json j;
    detail::ToJsonValue(j, object);
    return j;
}

template <MappedClass C>
C FromJson(const Json& j) {
    C out;
    detail::FromJsonValue(j, out, detail::JsonPath{});
    return out;
}

// An object of any of the classes of the std::variant V, chosen by its "$type".
template <class V>
V FromJsonAny(const Json& j) {
    return detail::FromJsonAnyOf(j, static_cast<V*>(nullptr));
}

// A save's JSON as `save dump` prints it nests a few levels and holds a few kilobytes; a text nested
// or sized far beyond that is not one and is refused before it is parsed.
inline constexpr int kMaxJsonDepth = 32;
inline constexpr std::size_t kMaxJsonBytes = std::size_t{16} << 20;

// The record of the std::variant V written as JSON text. Throws JsonError, whose text quotes at
// most a short excerpt of the input.
template <class V>
V FromJsonTextAny(std::string_view text) {
    if (text.size() > kMaxJsonBytes) throw JsonError("larger than any save's JSON");
    if (JsonNestsDeeperThan(text, kMaxJsonDepth))
        throw JsonError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        // The parser's text quotes the token it stopped in, which may be the rest of the file.
        throw JsonError(Excerpt(e.what(), 200));
    }
    return FromJsonAny<V>(j);
}

}  // namespace orc::nrbf
