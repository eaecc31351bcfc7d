#pragma once
// One event written as a compact JSON object line into a buffer that is kept from event to event,
// so that sending an event allocates nothing once the buffer has grown to the longest line. The
// bytes are the ones nlohmann-json's dump() (replacing bad UTF-8) writes for an ordered object
// holding the same members in the same order: files written before and after read the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orc {

class EventLine {
public:
    // Room for this many bytes is made up front (an event line of the game is a few hundred).
    static constexpr std::size_t kPreparedBytes = 1024;
    EventLine() { text_.reserve(kPreparedBytes); }

    // Starts a new line: an open object with no member yet.
    EventLine& Begin();
    EventLine& String(std::string_view key, std::string_view value);
    EventLine& Int(std::string_view key, std::int64_t value);
    EventLine& Number(std::string_view key, double value);  // not finite: null, as the dump writes it
    EventLine& Bool(std::string_view key, bool value);
    // A member holding an object; its members follow until EndObject.
    EventLine& BeginObject(std::string_view key);
    EventLine& EndObject();
    // Closes the line's object; the line, without a newline, until the next Begin.
    std::string_view End();

    std::string_view Text() const { return text_; }

private:
    void Key(std::string_view key);
    void Quoted(std::string_view s);

    std::string text_;
    bool first_ = true;  // no member yet in the innermost open object
};

}  // namespace orc
