#pragma once
// Limits checked on a JSON text before or while it is parsed: files the game reads (settings, content, a
// save written as JSON) are untrusted input, and a parser, a printer or an error text that walks a
// value recurses once per level of nesting.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orc {

// True when the text nests deeper than `limit` levels of brackets (outside strings).
bool JsonNestsDeeperThan(std::string_view text, int limit);

namespace detail {
// Builds the value as nlohmann's own parser does, counting the levels it opens: the parse stops at
// the first level past the limit, so no walk of the text is needed before it.
template <class J>
class DepthBoundedDomParser : public nlohmann::detail::json_sax_dom_parser<J> {
    using Base = nlohmann::detail::json_sax_dom_parser<J>;

public:
    DepthBoundedDomParser(J& root, int limit) : Base(root, true), limit_(limit) {}
    bool start_object(std::size_t n) { return Open() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Open() && Base::start_array(n); }
    bool end_object() { return Close() && Base::end_object(); }
    bool end_array() { return Close() && Base::end_array(); }
    bool TooDeep() const { return tooDeep_; }

private:
    bool Open() {
        tooDeep_ = ++depth_ > limit_;
        return !tooDeep_;
    }
    bool Close() {
        --depth_;
        return true;
    }
    int limit_;
    int depth_ = 0;
    bool tooDeep_ = false;
};
}  // namespace detail

// Parses the whole of `text` into `out`, refusing a value that nests deeper than `limit` levels as
// it reads (the parser stops there): false then, with `out` unspecified. A text that is not JSON
// throws J::parse_error with the parser's own message, as J::parse does.
template <class J>
bool ParseJsonWithin(std::string_view text, int limit, J& out) {
    detail::DepthBoundedDomParser<J> sax(out, limit);
    return J::sax_parse(text.begin(), text.end(), &sax) && !sax.TooDeep();
}

// At most `limit` characters of `text`; a longer one is cut and ends in "...". For error texts
// that quote a name or a value read from a file.
std::string Excerpt(std::string_view text, std::size_t limit = 60);

// Appends `s` as a JSON string the way nlohmann::json writes it: quotes, backslashes and control
// characters escaped, every other byte as it is (the caller sees to valid UTF-8).
void AppendJsonString(std::string& out, std::string_view s);

namespace detail {
// A string cut mid-character is no longer UTF-8: its broken end prints as a replacement mark.
template <class J>
std::string QuotedExcerpt(const std::string& s, std::size_t limit) {
    return J(Excerpt(s, limit)).dump(-1, ' ', false, J::error_handler_t::replace);
}
template <class J>
void AppendExcerpt(std::string& out, const J& j, std::size_t limit) {
    if (out.size() >= limit) return;
    if (j.is_object() || j.is_array()) {
        const bool object = j.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() < limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (object) out += QuotedExcerpt<J>(it.key(), limit) + ':';
            AppendExcerpt(out, *it, limit);
        }
        out += object ? '}' : ']';
    } else if (j.is_string()) {
        out += QuotedExcerpt<J>(j.template get_ref<const std::string&>(), limit);
    } else {
        out += j.dump();
    }
}
}  // namespace detail

// The JSON text of `j` as an error text quotes it: at most `limit` characters (and "..." when cut),
// built without printing the whole value, however large or deep it is.
template <class J>
std::string JsonExcerpt(const J& j, std::size_t limit = 60) {
    std::string out;
    // Each level adds a bracket, so the walk stops within `limit` levels.
    detail::AppendExcerpt(out, j, limit);
    return out.size() > limit ? out.substr(0, limit - 3) + "..." : out;
}

}  // namespace orc
