#pragma once
// A small writer of SVG images: shapes and text with their attributes, every text and attribute
// value escaped, so that any name (a station's, a file's) gives a well-formed document.
//
//   SvgWriter svg(640, 480);
//   svg.Line(0, 0, 10, 10, "axis");
//   svg.Text(5, 5, "Money & customers");
//   std::string doc = svg.Finish();
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orc::app {

class SvgWriter {
public:
    SvgWriter(double width, double height);

    // A style sheet for the classes the shapes name.
    void Style(std::string_view css);
    void Rect(double x, double y, double w, double h, std::string_view cls);
    void Line(double x1, double y1, double x2, double y2, std::string_view cls);
    void Polyline(const std::vector<std::pair<double, double>>& points, std::string_view cls);
    // A closed shape through `points`.
    void Polygon(const std::vector<std::pair<double, double>>& points, std::string_view cls);
    // A circle with a tooltip (`title`, empty for none).
    void Circle(double cx, double cy, double r, std::string_view cls, std::string_view title = {});
    // Text anchored at (x, y); `rotate` turns it by degrees around that point.
    void Text(double x, double y, std::string_view text, std::string_view cls = {}, std::string_view anchor = "start",
              double rotate = 0);
    // Opens and closes a group (<g>) with a class.
    void BeginGroup(std::string_view cls);
    void EndGroup();

    // The document; the writer is spent afterwards.
    std::string Finish();

    // `text` with &, <, >, " and ' written as entities; characters XML forbids dropped.
    static std::string Escape(std::string_view text);

private:
    void Open(std::string_view tag, std::string_view cls);
    void Points(std::string_view tag, const std::vector<std::pair<double, double>>& points, std::string_view cls);
    std::string out_;
    int groups_ = 0;
};

}  // namespace orc::app
