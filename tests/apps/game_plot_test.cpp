// The SVG writer and the plot of a game: the document parses back as strict XML whatever the
// names hold, with one mark per purchase.
#include "game_plot.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "svg_writer.hpp"

using namespace orc::app;

namespace {

// The elements of a strict XML document (one root, every tag closed in order, attribute values
// quoted, only the five predefined entities and numeric references), with their attributes and
// unescaped text. Throws on anything else.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    // Holds only the element's own character data, joined across its children: an element a with
    // "x", a child b and then "y" ends up with "xy", and nothing from b.
    std::string text;
};

class StrictXml {
public:
    // The whole parse runs in this constructor, so an object that exists has passed; doc is kept
    // by reference and read only during this call.
    explicit StrictXml(const std::string& doc) : s_(doc) {
        if (s_.compare(0, 5, "<?xml") == 0) p_ = Expect("?>", 0) + 2;
        Space();
        Parse(0);
        Space();
        if (p_ != s_.size()) Fail("content after the root element");
    }
    std::vector<Element> elements;

private:
    // p_ moves on only once input is accepted, so an error inside an attribute value or a text run
    // reports where that value or run begins.
    [[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why + " at " + std::to_string(p_)); }
    std::size_t Expect(const char* what, std::size_t from) {
        const std::size_t at = s_.find(what, from);
        if (at == std::string::npos) Fail(std::string("missing ") + what);
        return at;
    }
    void Space() {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
    }
    std::string Name() {
        const std::size_t start = p_;
        while (p_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '-' || s_[p_] == ':' || s_[p_] == '_'))
            ++p_;
        if (p_ == start) Fail("expected a name");
        return s_.substr(start, p_ - start);
    }
    std::string Unescape(const std::string& raw) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') Fail("'<' in text");
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(';', i);
            if (end == std::string::npos) Fail("unterminated entity");
            const std::string e = raw.substr(i + 1, end - i - 1);
            static const std::map<std::string, char> known{
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            // A numeric reference needs only '#' and one more character; it is not decoded but
            // stands as '?', so comparing it with the real character would not match.
            if (auto it = known.find(e); it != known.end())
                out += it->second;
            else if (e.size() > 1 && e[0] == '#')
                out += '?';
            else
                Fail("unknown entity &" + e + ";");
            // Resuming after the ';' means nothing is decoded twice: "&amp;lt;" gives "&lt;", not
            // '<', so a doubly escaped name shows up in the comparisons.
            i = end;
        }
        return out;
    }
    void Parse(int depth) {
        // The root is depth 0, so nesting may reach depth 32 and a child at 33 throws, which
        // bounds the recursion.
        if (depth > 32 || p_ >= s_.size() || s_[p_] != '<') Fail("expected an element");
        ++p_;
        Element el;
        el.name = Name();
        for (;;) {
            Space();
            if (p_ >= s_.size()) Fail("unterminated tag");
            if (s_[p_] == '/' || s_[p_] == '>') break;
            const std::string key = Name();
            if (el.attributes.count(key)) Fail("repeated attribute " + key);
            if (p_ >= s_.size() || s_[p_] != '=') Fail("expected '='");
            ++p_;
            if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) Fail("unquoted attribute " + key);
            // The value ends at the same quote that opened it, so the other kind may stand inside
            // unescaped.
            const char q = s_[p_++];
            const std::size_t end = s_.find(q, p_);
            if (end == std::string::npos) Fail("unterminated attribute");
            el.attributes[key] = Unescape(s_.substr(p_, end - p_));
            p_ = end + 1;
        }
        // The element is stored before its children are parsed, which keeps elements in document
        // order with the root at 0. An index is kept, not a reference, because nested Parse calls
        // push to the vector and may move its storage.
        const std::size_t index = elements.size();
        elements.push_back(el);
        if (s_[p_] == '/') {
            if (s_.compare(p_, 2, "/>") != 0) Fail("bad empty tag");
            p_ += 2;
            return;
        }
        ++p_;
        for (;;) {
            const std::size_t lt = Expect("<", p_);
            elements[index].text += Unescape(s_.substr(p_, lt - p_));
            p_ = lt;
            if (s_.compare(p_, 2, "</") == 0) {
                p_ += 2;
                if (Name() != el.name) Fail("mismatched closing tag for " + el.name);
                if (p_ >= s_.size() || s_[p_] != '>') Fail("bad closing tag");
                ++p_;
                return;
            }
            Parse(depth + 1);
        }
    }
    const std::string& s_;
    std::size_t p_ = 0;
};

}  // namespace

TEST(SvgWriter, EscapesWhatXmlReserves) {
    // The control character is expected to vanish, as XML 1.0 cannot hold it even as a reference.
    // The literal is split because "\x01b" would take the b as another hex digit.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Apple & Grape", "Apple &amp; Grape"},
        {"<b>\"x\" 'y'</b>", "&lt;b&gt;&quot;x&quot; &apos;y&apos;&lt;/b&gt;"},
        {std::string("a\x01") + "b", "ab"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(SvgWriter::Escape(c.in), c.out) << c.in;
}

// Names that would break a naive writer come back whole from a strict parse, one purchase mark
// each, with the tutorial's end marked.
TEST(GamePlot, IsStrictXmlWithOneMarkPerPurchase) {
    GameResult g;
    g.simulatedSeconds = 900;
    // This makes 181 samples, 0 to 900 in steps of 5; the second value climbs and wraps below 400
    // (390 at t = 130, 5 at t = 135), the third climbs to 45.
    for (int t = 0; t <= 900; t += 5) g.samples.push_back({double(t), t * 3 % 400, t / 20});
    g.timeline = {{12, "Table<1> & \"friends\"", orc::PurchaseLedger::Kind::Table, 10, false},
                  {300, "Maker's 'speed' level 2", orc::PurchaseLedger::Kind::MakerLevel, 0, true},
                  {640, "AppleSource2", orc::PurchaseLedger::Kind::Source, 1200, false}};
    g.tutorialEndedAt = 420;
    const std::string doc = PlotGame(g);
    StrictXml xml(doc);
    ASSERT_FALSE(xml.elements.empty());
    EXPECT_EQ(xml.elements[0].name, "svg");
    int marks = 0;
    std::vector<std::string> titles;
    bool tutorialLine = false;
    for (const Element& e : xml.elements) {
        auto cls = e.attributes.find("class");
        if (cls == e.attributes.end()) continue;
        if (e.name == "circle" && cls->second == "purchase") ++marks;
        if (e.name == "line" && cls->second == "tutorial") tutorialLine = true;
    }
    // Titles are gathered without the class filter above and in document order, so the first two
    // found must belong to the first two purchases.
    for (const Element& e : xml.elements) {
        if (e.name == "title") titles.push_back(e.text);
    }
    EXPECT_EQ(marks, 3);
    EXPECT_TRUE(tutorialLine);
    ASSERT_GE(titles.size(), 3u);
    // rfind from position 0 tests for a prefix, so whatever follows the price is free; the
    // expected names are plain because the parser has already unescaped them.
    EXPECT_EQ(titles[0].rfind("Table<1> & \"friends\" ($10)", 0), 0u) << titles[0];
    EXPECT_EQ(titles[1].rfind("Maker's 'speed' level 2 (video)", 0), 0u) << titles[1];
}
