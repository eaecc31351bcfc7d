#include "content/content_json.hpp"

#include <algorithm>
#include <vector>

#include "content/fields.hpp"
#include "content/plain_json.hpp"
#include "platform/json_limits.hpp"

namespace orc {
namespace {

using Json = nlohmann::json;

// nlohmann's own way to the value, knowing the JSON path of the value it is reading, so that a
// repeated key or a number no double holds is refused where it stands.
class PathKeepingParser : public detail::DepthBoundedDomParser<Json> {
    using Base = detail::DepthBoundedDomParser<Json>;

public:
    PathKeepingParser(Json& root, int limit) : Base(root, limit) {}

    bool null() { return Scalar(Base::null()); }
    bool boolean(bool v) { return Scalar(Base::boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return Scalar(Base::number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Base::number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return Scalar(Base::number_float(v, s)); }
    bool string(Json::string_t& v) { return Scalar(Base::string(v)); }
    bool binary(Json::binary_t& v) { return Scalar(Base::binary(v)); }
    bool start_object(std::size_t n) {
        levels_.push_back({false, 0, {}, {}});
        return Base::start_object(n);
    }
    bool start_array(std::size_t n) {
        levels_.push_back({true, 0, {}, {}});
        return Base::start_array(n);
    }
    bool end_object() { return Close(Base::end_object()); }
    bool end_array() { return Close(Base::end_array()); }
    bool key(Json::string_t& k) {
        Level& l = levels_.back();
        l.key = k;
        if (std::find(l.keys.begin(), l.keys.end(), k) != l.keys.end()) {
            error_ = "expected each key once in an object, found \"" + Excerpt(k) + "\" a second time";
            errorPath_ = Path();
            return false;
        }
        l.keys.push_back(k);
        return Base::key(k);
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        constexpr int kNumberOverflow = 406;  // nlohmann's id for a number beyond a double
        if (e.id != kNumberOverflow) return Base::parse_error(position, token, e);
        error_ = "expected a number within the range of a double, found one of " + std::to_string(token.size()) +
                 " characters: " + Excerpt(token, 40);
        errorPath_ = Path();
        return false;
    }

    const std::string& Error() const { return error_; }
    const std::string& ErrorPath() const { return errorPath_; }

private:
    struct Level {
        bool array;
        std::size_t index;  // of the element being read, in an array
        std::string key;    // of the member being read, in an object
        std::vector<std::string> keys;
    };
    bool Scalar(bool ok) {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return ok;
    }
    bool Close(bool ok) {
        levels_.pop_back();
        return Scalar(ok);
    }
    std::string Path() const {
        std::string p;
        for (const Level& l : levels_) p += "/" + (l.array ? std::to_string(l.index) : Excerpt(l.key));
        return p;
    }

    std::vector<Level> levels_;
    std::string error_, errorPath_;
};

}  // namespace

Json ParseContentJson(std::string_view text, const std::string& file, int maxDepth) {
    Json out;
    if (ReadPlainJson(text, maxDepth, out)) return out;
    // Anything but plain JSON within the depth: the parser decides, and words its errors.
    out = nullptr;
    PathKeepingParser sax(out, maxDepth);
    bool whole = false;
    try {
        whole = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::parse_error& e) {
        // The parser's text quotes what it last read, which may be most of the file.
        throw ContentError(file, "", "not valid JSON: " + Excerpt(e.what(), 200));
    }
    if (!sax.Error().empty()) throw ContentError(file, sax.ErrorPath(), sax.Error());
    if (!whole || sax.TooDeep()) throw ContentError(file, "", "nested deeper than " + std::to_string(maxDepth) + " levels");
    return out;
}

}  // namespace orc
