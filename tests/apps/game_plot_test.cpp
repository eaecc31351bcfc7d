// The SVG writer and the plots: the document parses back as strict XML whatever the names hold,
// with one mark per purchase, and the labels of crowded purchases never overlap one another nor
// any other text, nor leave the picture.
#include "game_plot.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "band_plot.hpp"
#include "plot_frame.hpp"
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

namespace {

// The box a text element takes, reckoned from its attributes and the style sheet's font sizes:
// each character 0.6 of the font size wide, the glyphs 0.8 of it above the baseline and 0.25
// below; turned about its anchor by its rotate() transform (only quarter turns are drawn).
struct PlotTextBox {
    double x0, y0, x1, y1;
    std::string text, cls;
    bool Overlaps(const PlotTextBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

double PlotFontSize(const std::string& css, const std::string& cls) {
    std::smatch m;
    if (!cls.empty() && std::regex_search(css, m, std::regex("\\." + cls + "\\{[^}]*font-size:([0-9.]+)px")))
        return std::stod(m[1]);
    if (std::regex_search(css, m, std::regex("text\\{font:([0-9.]+)px"))) return std::stod(m[1]);
    throw std::runtime_error("no font size for " + cls);
}

std::size_t PlotCharacters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

double PlotNumber(const Element& e, const char* key) {
    auto it = e.attributes.find(key);
    if (it == e.attributes.end()) throw std::runtime_error(e.name + " without " + key);
    return std::stod(it->second);
}

std::vector<PlotTextBox> TextBoxes(const StrictXml& xml) {
    std::string css;
    for (const Element& e : xml.elements)
        if (e.name == "style") css += e.text;
    std::vector<PlotTextBox> boxes;
    for (const Element& e : xml.elements) {
        if (e.name != "text") continue;
        const std::string cls = e.attributes.count("class") ? e.attributes.at("class") : "";
        const double size = PlotFontSize(css, cls), x = PlotNumber(e, "x"), y = PlotNumber(e, "y");
        const double width = 0.6 * size * static_cast<double>(PlotCharacters(e.text));
        const std::string anchor = e.attributes.count("text-anchor") ? e.attributes.at("text-anchor") : "start";
        const double left = anchor == "middle" ? -width / 2 : anchor == "end" ? -width : 0;
        // Relative to the anchor, unturned.
        double dx0 = left, dx1 = left + width, dy0 = -0.8 * size, dy1 = 0.25 * size;
        double angle = 0;
        if (auto t = e.attributes.find("transform"); t != e.attributes.end()) {
            std::smatch m;
            if (!std::regex_match(t->second, m, std::regex(R"(rotate\((-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)\))")) ||
                std::stod(m[2]) != x || std::stod(m[3]) != y)
                throw std::runtime_error("a transform other than a turn about the anchor: " + t->second);
            angle = std::stod(m[1]);
        }
        PlotTextBox b{0, 0, 0, 0, e.text, cls};
        if (angle == 0) {
            b = {x + dx0, y + dy0, x + dx1, y + dy1, e.text, cls};
        } else if (angle == -90) {
            // A quarter turn back: (dx, dy) goes to (dy, -dx).
            b = {x + dy0, y - dx1, x + dy1, y - dx0, e.text, cls};
        } else {
            throw std::runtime_error("a text turned by " + std::to_string(angle));
        }
        boxes.push_back(b);
    }
    return boxes;
}

// Every text, each label among them, stands inside the picture and clear of every other; every purchase has one,
// joined by its leader line to its mark. The number of labels.
int ExpectLabelsClear(const std::string& doc) {
    StrictXml xml(doc);
    const double width = PlotNumber(xml.elements.at(0), "width"), height = PlotNumber(xml.elements.at(0), "height");
    const std::vector<PlotTextBox> boxes = TextBoxes(xml);
    int labels = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PlotTextBox& a = boxes[i];
        EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= width && a.y1 <= height)
            << "'" << a.text << "' leaves the picture: " << a.x0 << "," << a.y0 << " to " << a.x1 << "," << a.y1;
        labels += a.cls == "label";
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(a.Overlaps(boxes[j])) << "'" << a.text << "' overlaps '" << boxes[j].text << "'";
    }
    std::vector<double> markX, leaderEnds;
    int axisTitles = 0;
    for (std::size_t i = 0; i < xml.elements.size(); ++i) {
        const Element& e = xml.elements[i];
        const std::string cls = e.attributes.count("class") ? e.attributes.at("class") : "";
        if (e.name == "circle" && cls == "purchase") markX.push_back(PlotNumber(e, "cx"));
        if (e.name == "text" && cls == "axis-title") ++axisTitles;
        if (e.name == "polyline" && cls == "leader") {
            const std::string& points = e.attributes.at("points");
            leaderEnds.push_back(std::stod(points.substr(points.rfind(' ') + 1)));
        }
    }
    EXPECT_EQ(markX.size(), static_cast<std::size_t>(labels));
    EXPECT_EQ(leaderEnds, markX) << "each leader line ends above its own mark";
    EXPECT_GE(axisTitles, 2) << "both axes have their titles";
    return labels;
}

// Purchases crowded where a game crowds them: many in its first minute, around 50 to 60 minutes
// and from 1:00 to 1:30 h, and the last at the right edge with a long name.
std::vector<double> CrowdedTimes() {
    std::vector<double> t;
    for (int i = 0; i < 14; ++i) t.push_back(2 + 4 * i);
    for (int i = 0; i < 20; ++i) t.push_back(3000 + 30 * i);
    for (int i = 0; i < 24; ++i) t.push_back(3600 + 75 * i);
    t.push_back(5400);
    return t;
}

std::string CrowdedName(std::size_t i, std::size_t count) {
    return i + 1 == count ? "MixedBowlMaker capacity level 5 (the very last one)" : "Waiter 2 capacity level " + std::to_string(i);
}

}  // namespace

TEST(GamePlot, LabelsOfCrowdedPurchasesNeverOverlapNorLeaveThePicture) {
    GameResult g;
    g.simulatedSeconds = 5400;
    for (int t = 0; t <= 5400; t += 5) g.samples.push_back({double(t), 150000 + t % 977, t / 20});
    const std::vector<double> times = CrowdedTimes();
    for (std::size_t i = 0; i < times.size(); ++i)
        g.timeline.push_back({times[i], CrowdedName(i, times.size()), orc::PurchaseLedger::Kind::StaffLevel,
                              static_cast<int>(100 * i), i % 5 == 0});
    g.tutorialEndedAt = 1500;
    EXPECT_EQ(ExpectLabelsClear(PlotGame(g)), static_cast<int>(times.size()));
}

TEST(BandPlot, LabelsOfCrowdedPurchasesNeverOverlapNorLeaveThePicture) {
    const std::vector<double> times = CrowdedTimes();
    std::vector<GameLine> games;
    for (int seed = 1; seed <= 5; ++seed) {
        GameLine g;
        g.seed = static_cast<std::uint64_t>(seed);
        g.finishedAt = 5400 + seed;
        g.simulatedSeconds = *g.finishedAt;
        g.tutorialEndedAt = 1400 + 20 * seed;
        for (std::size_t i = 0; i < times.size(); ++i)
            g.timeline.push_back({times[i] + seed, CrowdedName(i, times.size()), "staff level", 100});
        for (int m = 0; m <= 90; ++m) g.walletEachMinute.push_back(1000 * seed + 37 * m);
        games.push_back(g);
    }
    EXPECT_EQ(ExpectLabelsClear(PlotBands({{"", &games}})), static_cast<int>(times.size()));
    // Two sets compared draw no labels, and their texts stay clear of each other too.
    StrictXml two(PlotBands({{"A content", &games}, {"B other-content", &games}}));
    int bands = 0;
    for (const Element& e : two.elements) bands += e.name == "polygon";
    EXPECT_EQ(bands, 2);
    const std::vector<PlotTextBox> boxes = TextBoxes(two);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << "'" << boxes[i].text << "' overlaps '" << boxes[j].text << "'";
}

// Labels spread apart as little as they must: those with room stay on their marks, a crowd moves
// apart about its middle, and the edges hold every label inside.
TEST(PlotLabels, SpreadApartMovesCrowdedLabelsAsLittleAsTheyMust) {
    struct Case {
        std::vector<double> wanted;
        double lo, hi;
        std::vector<double> expected;
    } cases[] = {
        {{10, 50, 90}, 0, 100, {10, 50, 90}},              // room for each: none moves
        {{50, 50, 50}, 0, 100, {40, 50, 60}},              // a crowd about its middle
        {{0, 0, 40}, 0, 100, {0, 10, 40}},                 // held at the low edge
        {{100, 100}, 0, 100, {90, 100}},                   // held at the high edge
        {{20, 22, 70, 71, 72}, 0, 100, {16, 26, 61, 71, 81}},  // two crowds apart
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},  // just fits
    };
    for (const Case& c : cases) {
        const std::vector<double> got = SpreadApart(c.wanted, 10, c.lo, c.hi);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << i;
    }
}
