/*
 * Finds a component type's entry by name; unknown names give null.
 */
#include "content/component_registry.hpp"

namespace orc {

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace orc
