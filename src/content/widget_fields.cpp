#include "content/widget_fields.hpp"

#include <vector>

namespace orc {

Color ReadColor(const Fields& f, std::string_view key, Color def) {
    if (!f.Has(key)) return def;
    std::vector<float> c = f.Floats(key);
    if (c.size() != 4) f.Fail(key, "an array of four numbers [r, g, b, a]");
    for (float v : c) {
        if (!(v >= 0 && v <= 1)) f.Fail(key, "an array of four numbers [r, g, b, a], each from 0 to 1");
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace orc
