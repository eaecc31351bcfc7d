#pragma once
// Widget values of the content read by the components of more than one layer.
#include <string_view>

#include "platform/widgets.hpp"
#include "content/fields.hpp"

namespace orc {

// A colour [r, g, b, a], each from 0 to 1, under `key`; `def` when the key is absent.
Color ReadColor(const Fields& f, std::string_view key, Color def);

}  // namespace orc
