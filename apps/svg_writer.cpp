#include "svg_writer.hpp"

#include <charconv>

namespace orc::app {
namespace {

// Shortest form with at most two decimals: 12.50 becomes "12.5" and 100.00 becomes "100". NaN, the
// one value unequal to itself, and anything beyond a billion either way become 0, which also keeps
// the text well within the buffer.
std::string Num(double v) {
    char buf[32];
    // Two decimals are finer than a pixel; non-finite values would make the document invalid.
    if (!(v == v) || v > 1e9 || v < -1e9) v = 0;
    // to_chars ignores the locale, so the decimal sign stays a point; a comma would break up the
    // coordinate pairs. It writes no terminator, hence the string built up to `r.ptr`.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point also stops the loop above, so the zeros of 100 itself survive.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.001 is rounded to "-0.00" and trimmed to "-0".
    return s == "-0" ? "0" : s;
}

}  // namespace

SvgWriter::SvgWriter(double width, double height) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           Num(width) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">\n";
}

std::string SvgWriter::Escape(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        // Bytes of multi-byte UTF-8 characters are negative where char is signed; compared as they
        // are, they would fall below 0x20 and be dropped.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&': s += "&amp;"; break;
            case '<': s += "&lt;"; break;
            case '>': s += "&gt;"; break;
            case '"': s += "&quot;"; break;
            case '\'': s += "&apos;"; break;
            default:
                if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') break;  // not allowed in XML 1.0
                s += c;
        }
    }
    return s;
}

// `tag` is written unescaped, so it has to be a plain element name.
void SvgWriter::Open(std::string_view tag, std::string_view cls) {
    out_ += "<";
    out_ += tag;
    if (!cls.empty()) out_ += " class=\"" + Escape(cls) + "\"";
}

// An XML reader turns the entities back, so a selector with > still reaches the style sheet as
// written.
void SvgWriter::Style(std::string_view css) { out_ += "<style>" + Escape(css) + "</style>\n"; }

void SvgWriter::Rect(double x, double y, double w, double h, std::string_view cls) {
    Open("rect", cls);
    out_ += " x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\"/>\n";
}

void SvgWriter::Line(double x1, double y1, double x2, double y2, std::string_view cls) {
    Open("line", cls);
    out_ += " x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\"/>\n";
}

void SvgWriter::Polyline(const std::vector<std::pair<double, double>>& points, std::string_view cls) {
    Points("polyline", points, cls);
}

void SvgWriter::Polygon(const std::vector<std::pair<double, double>>& points, std::string_view cls) {
    Points("polygon", points, cls);
}

void SvgWriter::Points(std::string_view tag, const std::vector<std::pair<double, double>>& points, std::string_view cls) {
    Open(tag, cls);
    out_ += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out_ += ' ';
        out_ += Num(points[i].first) + "," + Num(points[i].second);
    }
    out_ += "\"/>\n";
}

void SvgWriter::Circle(double cx, double cy, double r, std::string_view cls, std::string_view title) {
    Open("circle", cls);
    out_ += " cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"";
    if (title.empty()) {
        out_ += "/>\n";
        return;
    }
    out_ += "><title>" + Escape(title) + "</title></circle>\n";
}

void SvgWriter::Text(double x, double y, std::string_view text, std::string_view cls, std::string_view anchor,
                     double rotate) {
    Open("text", cls);
    out_ += " x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + Escape(anchor) + "\"";
    // The rotation names (x, y) as its centre; without it the text would swing around the origin
    // of the drawing.
    if (rotate != 0) out_ += " transform=\"rotate(" + Num(rotate) + " " + Num(x) + " " + Num(y) + ")\"";
    out_ += ">" + Escape(text) + "</text>\n";
}

void SvgWriter::BeginGroup(std::string_view cls) {
    Open("g", cls);
    out_ += ">\n";
    ++groups_;
}

void SvgWriter::EndGroup() {
    // A call without an open group is ignored, as a stray closing tag would make the document
    // malformed.
    if (groups_ == 0) return;
    out_ += "</g>\n";
    --groups_;
}

std::string SvgWriter::Finish() {
    while (groups_ > 0) EndGroup();
    out_ += "</svg>\n";
    // The move is spelled out because a member, unlike a local variable, would be copied on
    // return.
    return std::move(out_);
}

}  // namespace orc::app
