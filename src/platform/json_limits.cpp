#include "platform/json_limits.hpp"

namespace orc {

bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // The dots count towards the limit: with 60, a longer text keeps its first 57 characters.
    return std::string(text.substr(0, limit > 3 ? limit - 3 : 0)) + "...";
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    // Runs of characters that need no escape (all of most texts) are appended whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        const char ch = s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            static constexpr char kShort[] = "btnvfr";  // escapes of 0x08 to 0x0d (0x0b has none)
            if (c >= 0x08 && c <= 0x0d && c != 0x0b) {
                out += '\\';
                out += kShort[c - 0x08];
                continue;
            }
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

}  // namespace orc
