#include "content/plain_json.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/portable.hpp"

namespace orc {
namespace {

using Json = nlohmann::json;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One pass over the text, building the value as it goes; every step answers false on anything
// it does not take, and the caller leaves the whole text to nlohmann's parser.
class PlainReader {
public:
    PlainReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool Whole(Json& out) {
        SkipBlanks();
        if (!Value(out, 0)) return false;
        SkipBlanks();
        return p_ == end_;
    }

private:
    void SkipBlanks() {
        for (;;) {
            // Content files are indented: runs of spaces are passed eight at a time.
            constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
            while (end_ - p_ >= 8) {
                std::uint64_t eight;
                std::memcpy(&eight, p_, 8);
                if (eight != kEightSpaces) break;
                p_ += 8;
            }
            if (p_ == end_ || !(*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) return;
            ++p_;
        }
    }
    // The next byte after blanks is `c`, which is then passed.
    bool Take(char c) {
        SkipBlanks();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': return Word("true", Json(true), out);
            case 'f': return Word("false", Json(false), out);
            case 'n': return Word("null", Json(nullptr), out);
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        out = Json(Json::value_t::object);
        auto& members = out.get_ref<Json::object_t&>();
        return Elements('}', depth, [&] {
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!String(key) || !Take(':')) return false;
            SkipBlanks();
            // A repeated key is the parser's: the content reader refuses it, naming its path.
            auto [at, fresh] = members.try_emplace(std::move(key));
            return fresh && Value(at->second, depth);
        });
    }

    bool Array(Json& out, int depth) {
        out = Json(Json::value_t::array);
        auto& elements = out.get_ref<Json::array_t&>();
        return Elements(']', depth, [&] { return Value(elements.emplace_back(), depth); });
    }

    // The members of an object or the elements of an array, from its opening bracket to `close`.
    template <class ReadOne>
    bool Elements(char close, int depth, ReadOne&& readOne) {
        if (depth > maxDepth_) return false;
        ++p_;
        SkipBlanks();
        if (p_ != end_ && *p_ == close) {
            ++p_;
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (!readOne()) return false;
            SkipBlanks();
            if (p_ == end_) return false;
            const char next = *p_++;
            if (next == close) return true;
            if (next != ',') return false;
        }
    }

    // ASCII text with the short escapes; a "\u" escape, a control byte or a byte beyond ASCII is
    // the parser's (it checks the encoding).
    bool String(std::string& s) {
        const char* start = ++p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80) return false;
            ++p_;
        }
        s.assign(start, p_);
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_++);
            if (c == '"') return true;
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                s += static_cast<char>(c);
                continue;
            }
            if (p_ == end_) return false;
            switch (*p_++) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                default: return false;
            }
        }
        return false;
    }

    bool Word(std::string_view word, Json value, Json& out) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        out = std::move(value);
        return true;
    }

    // The number grammar of JSON; a whole number is signed when negative and unsigned otherwise,
    // as the parser makes it. One beyond 64 bits, or a double's range, is the parser's.
    bool Number(Json& out) {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        const char* digits = p_;
        while (p_ != end_ && IsDigit(*p_)) ++p_;
        if (p_ == digits || (*digits == '0' && p_ - digits > 1)) return false;  // none, or a leading zero
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (!whole) return Convert<double>(start, out);
        return *start == '-' ? Convert<std::int64_t>(start, out) : Convert<std::uint64_t>(start, out);
    }
    template <class T>
    bool Convert(const char* start, Json& out) {
        T v{};
        const auto [end, ec] = [&] {
            if constexpr (std::is_floating_point_v<T>)
                return FromChars(start, p_, v);
            else
                return std::from_chars(start, p_, v);
        }();
        if (ec != std::errc() || end != p_) return false;
        out = v;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
};

}  // namespace

bool ReadPlainJson(std::string_view text, int maxDepth, nlohmann::json& out) {
    return PlainReader(text, maxDepth).Whole(out);
}

}  // namespace orc
