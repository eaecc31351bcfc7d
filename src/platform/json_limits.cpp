#include "platform/json_limits.hpp"

#include <cstring>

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
    // Written in place: a space is kept only where blanks were dropped, so the text never grows.
    std::string out(text.size(), '\0');
    char* w = out.data();
    const char* in = text.data();
    const std::size_t n = text.size();
    bool afterWord = true;  // the last byte kept could join the next: a literal, a number, or nothing yet
    bool blanks = false;    // blanks were dropped since that byte
    for (std::size_t i = 0; i < n;) {
        const char c = in[i];
        switch (c) {
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                // Indentation comes in runs: they are passed over without going back through the switch.
                blanks = true;
                do ++i;
                while (i < n && (in[i] == ' ' || in[i] == '\n' || in[i] == '\t' || in[i] == '\r'));
                continue;
            case '"': {
                // A string is kept byte for byte, to its closing quote (or the end of a broken text).
                std::size_t end = i + 1;
                while (end < n && in[end] != '"') end += in[end] == '\\' ? 2 : 1;
                end = end < n ? end + 1 : n;
                std::memcpy(w, in + i, end - i);
                w += end - i;
                i = end;
                afterWord = false;
                break;
            }
            case '{':
            case '}':
            case '[':
            case ']':
            case ',':
            case ':':
                *w++ = c;
                ++i;
                afterWord = false;
                break;
            default:
                if (blanks && afterWord) *w++ = ' ';
                *w++ = c;
                ++i;
                afterWord = true;
        }
        blanks = false;
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    return out;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit > 3 ? limit - 3 : 0)) + "...";
}

}  // namespace orc
