#include "services/event_line.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/json_limits.hpp"

namespace orc {

EventLine& EventLine::Begin() {
    text_.clear();
    text_ += '{';
    first_ = true;
    return *this;
}

void EventLine::Key(std::string_view key) {
    if (!first_) text_ += ',';
    first_ = false;
    Quoted(key);
    text_ += ':';
}

void EventLine::Quoted(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Text beyond ASCII (never in the game's own keys): the library's writer checks its
            // UTF-8 and replaces what is broken, byte for byte as the dump does.
            text_ += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    AppendJsonString(text_, s);
}

EventLine& EventLine::String(std::string_view key, std::string_view value) {
    Key(key);
    Quoted(value);
    return *this;
}

EventLine& EventLine::Int(std::string_view key, std::int64_t value) {
    Key(key);
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, r.ptr);
    return *this;
}

EventLine& EventLine::Number(std::string_view key, double value) {
    Key(key);
    if (!std::isfinite(value)) {
        text_ += "null";
        return *this;
    }
    // The library's own shortest form ("1.0", "0.25", "1e+20"), which std::to_chars does not
    // always match.
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, static_cast<std::size_t>(end - digits));
    return *this;
}

EventLine& EventLine::Bool(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

EventLine& EventLine::BeginObject(std::string_view key) {
    Key(key);
    text_ += '{';
    first_ = true;
    return *this;
}

EventLine& EventLine::EndObject() {
    text_ += '}';
    first_ = false;
    return *this;
}

std::string_view EventLine::End() {
    text_ += '}';
    first_ = false;
    return text_;
}

}  // namespace orc
