#include "platform/json_limits.hpp"

namespace orc {

bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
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

std::string JsonWithoutBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool afterWord = true;  // the last byte kept could join the next: a literal, a number, or nothing yet
    bool blanks = false;    // blanks were dropped since that byte
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        switch (c) {
            case ' ':
            case '\t':
            case '\n':
            case '\r': blanks = true; continue;
            case '"': {
                // A string is kept byte for byte, to its closing quote (or the end of a broken text).
                std::size_t end = i + 1;
                while (end < n && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
                end = end < n ? end + 1 : n;
                out.append(text.data() + i, end - i);
                i = end - 1;
                afterWord = false;
                break;
            }
            case '{':
            case '}':
            case '[':
            case ']':
            case ',':
            case ':':
                out += c;
                afterWord = false;
                break;
            default:
                if (blanks && afterWord) out += ' ';
                out += c;
                afterWord = true;
        }
        blanks = false;
    }
    return out;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit > 3 ? limit - 3 : 0)) + "...";
}

}  // namespace orc
