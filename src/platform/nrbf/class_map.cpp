/*
 * Collects the classes reachable from the roots, depth first, and looks them up by name with a
 * linear search.
 */
#include "platform/nrbf/class_map.hpp"

#include <algorithm>

namespace orc::nrbf {

Schema::Schema(std::initializer_list<const ClassInfo*> roots) : roots_(roots) {
    for (const ClassInfo* root : roots) Add(root);
}

std::string Schema::RootNames() const {
    std::string names;
    for (const ClassInfo* root : roots_) names += (names.empty() ? "" : " or ") + std::string(root->name);
    return names;
}

void Schema::Add(const ClassInfo* info) {
    if (std::find(classes_.begin(), classes_.end(), info) != classes_.end()) return;
    // Listed before its members are visited, so a class that refers to itself meets the check
    // above and the recursion ends.
    classes_.push_back(info);
    for (const MemberInfo& m : info->members) {
        if (m.target) Add(m.Target());
    }
}

const ClassInfo* Schema::Find(std::string_view name) const {
    for (const ClassInfo* info : classes_) {
        if (info->name == name) return info;
    }
    return nullptr;
}

}  // namespace orc::nrbf
