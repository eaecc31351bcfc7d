/*
 * Reads a required string as a bare file name, refusing empty text, slashes, backslashes, "." and
 * "..".
 */
#include "content/record_fields.hpp"

namespace orc {

std::string SaveNameField(const Fields& f, std::string_view key) {
    std::string name = f.String(key);
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        f.Fail(key, "a save name: a file name without folders");
    return name;
}

}  // namespace orc
