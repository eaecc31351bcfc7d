#include "content/fields.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "content/content.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {
std::string Describe(const nlohmann::json& j) { return JsonExcerpt(j, 60); }

// Compares as a double, before any narrowing: 1e39 is refused because a float ends near 3.4e38.
// Callers test is_number first, since get<double> on a string throws the JSON library's own error,
// without file or path.
bool FitsFloat(const nlohmann::json& j) {
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= double{std::numeric_limits<float>::max()};
}

// "0", "0.05", "1e+09": bounds as a person would type them.
std::string BoundText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

std::string WithArticle(std::string_view noun) {
    const bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

Fields::Fields(const nlohmann::json& node, std::string file, std::string path, BuildScope scope)
    : Fields(node, std::move(file), std::move(path), scope, std::make_shared<Ledger>()) {}

Fields::Fields(const nlohmann::json& node, std::string file, std::string path, BuildScope scope,
               std::shared_ptr<Ledger> ledger)
    : node_(&node), file_(std::move(file)), path_(std::move(path)), scope_(scope), ledger_(std::move(ledger)) {
    if (!node_->is_object()) throw ContentError(file_, path_, "expected an object, found " + Describe(*node_));
    entry_ = ledger_->asked.size();
    ledger_->asked.push_back({node_, path_});
}

void Fields::Note(std::string_view key, const nlohmann::json* member) const {
    // A key asked twice is noted twice: the list is read once, when the reading ends, and the
    // error text names each key once.
    if (member)
        ledger_->keys.push_back({entry_, member, key, {}});
    else
        ledger_->keys.push_back({entry_, nullptr, {}, std::string(key)});
}

void Fields::Accept(std::string_view key) const { Find(key); }

std::vector<std::string> Fields::Keys() const {
    std::vector<std::string> out;
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        Note(it.key(), &*it);
        out.push_back(it.key());
    }
    return out;
}

void Fields::RefuseUnknownKeys(std::string_view whose) const {
    const std::vector<Asked>& asked = ledger_->asked;
    const std::vector<AskedKey>& keys = ledger_->keys;
    for (std::size_t e = 0; e < asked.size(); ++e) {
        // One object may be read through more than one Fields (a Child asked for twice): a
        // member asked through any of them is known.
        auto known = [&](const nlohmann::json& member) {
            for (const AskedKey& k : keys) {
                if (k.member == &member) return true;
            }
            return false;
        };
        for (auto it = asked[e].node->begin(); it != asked[e].node->end(); ++it) {
            if (known(*it)) continue;
            std::string list;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i].entry != e) continue;
                bool named = false;
                for (std::size_t j = 0; j < i && !named; ++j)
                    named = keys[j].entry == e && keys[j].Text() == keys[i].Text();
                if (named) continue;
                if (!list.empty()) list += ", ";
                list += keys[i].Text();
            }
            throw ContentError(file_, asked[e].path + "/" + it.key(),
                               "expected only the fields " + std::string(whose) + " reads (" +
                                   (list.empty() ? "none" : Excerpt(list, 400)) + "), found a field it does not know");
        }
    }
}

// An empty path with key "speed" gives "/speed"; below "/items/2" it gives "/items/2/speed".
std::string Fields::KeyPath(std::string_view key) const { return path_ + "/" + std::string(key); }

void Fields::Fail(std::string_view key, const std::string& expected) const {
    // Has comes first because operator[] on a const JSON object must not be given an absent key.
    std::string found = Has(key) ? Describe((*node_)[std::string(key)]) : "nothing";
    throw ContentError(file_, KeyPath(key), "expected " + expected + ", found " + found);
}

bool Fields::Has(std::string_view key) const { return Find(key) != nullptr; }

const nlohmann::json* Fields::Find(std::string_view key) const {
    auto it = node_->find(key);
    if (it == node_->end()) {
        Note(key, nullptr);
        return nullptr;
    }
    Note(it.key(), &*it);
    return &*it;
}

const nlohmann::json& Fields::At(std::string_view key) const {
    if (const nlohmann::json* j = Find(key)) return *j;
    throw ContentError(file_, KeyPath(key), "missing required field");
}

float Fields::Float(std::string_view key, float def) const {
    const nlohmann::json* j = Find(key);
    return j ? FloatOf(key, *j) : def;
}
float Fields::Float(std::string_view key) const { return FloatOf(key, At(key)); }
float Fields::FloatOf(std::string_view key, const nlohmann::json& j) const {
    if (!j.is_number() || !FitsFloat(j)) Fail(key, "a number within the range of a float");
    return j.get<float>();
}
float Fields::FloatIn(std::string_view key, float def, float lo, float hi, std::string_view what) const {
    const float v = Float(key, def);
    if (!(v >= lo && v <= hi)) Fail(key, std::string(what) + " from " + BoundText(lo) + " to " + BoundText(hi));
    return v;
}
int Fields::IntIn(std::string_view key, int def, int lo, int hi, std::string_view what) const {
    const int v = Int(key, def);
    if (v < lo || v > hi) Fail(key, std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}
float Fields::Seconds(std::string_view key, float def, bool zeroAllowed) const {
    const float v = FloatIn(key, def, 0.0f, ContentRange::kMostSeconds, "seconds");
    if (!zeroAllowed && v == 0) Fail(key, "seconds above 0, at most " + BoundText(ContentRange::kMostSeconds));
    return v;
}
int Fields::Int(std::string_view key, int def) const {
    const nlohmann::json* j = Find(key);
    return j ? IntOf(key, *j) : def;
}
int Fields::Int(std::string_view key) const { return IntOf(key, At(key)); }
int Fields::IntOf(std::string_view key, const nlohmann::json& j) const {
    if (!j.is_number_integer()) Fail(key, "a whole number");
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) Fail(key, "a 32-bit whole number");
    return static_cast<int>(v);
}
bool Fields::Bool(std::string_view key, bool def) const {
    const nlohmann::json* found = Find(key);
    if (!found) return def;
    const auto& j = *found;
    if (!j.is_boolean()) Fail(key, "true or false");
    return j.get<bool>();
}
std::string Fields::String(std::string_view key, std::string def) const {
    const nlohmann::json* j = Find(key);
    return j ? StringOf(key, *j) : def;
}
std::string Fields::String(std::string_view key) const { return StringOf(key, At(key)); }
std::string Fields::StringOf(std::string_view key, const nlohmann::json& j) const {
    if (!j.is_string()) Fail(key, "a string");
    return j.get<std::string>();
}
Vec3 Fields::Vector(std::string_view key, Vec3 def) const {
    const nlohmann::json* found = Find(key);
    if (!found) return def;
    const auto& j = *found;
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number() ||
        !FitsFloat(j[0]) || !FitsFloat(j[1]) || !FitsFloat(j[2]))
        Fail(key, "an array of three numbers [x, y, z] within the range of a float");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
std::vector<int> Fields::Ints(std::string_view key) const {
    const auto& j = At(key);
    std::vector<int> out;
    if (!j.is_array()) Fail(key, "an array of whole numbers");
    for (const auto& e : j) {
        if (!e.is_number_integer()) Fail(key, "an array of whole numbers");
        const auto v = e.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) Fail(key, "an array of 32-bit whole numbers");
        out.push_back(static_cast<int>(v));
    }
    return out;
}
std::vector<float> Fields::Floats(std::string_view key) const {
    const auto& j = At(key);
    std::vector<float> out;
    if (!j.is_array()) Fail(key, "an array of numbers");
    for (const auto& e : j) {
        if (!e.is_number() || !FitsFloat(e)) Fail(key, "an array of numbers within the range of a float");
        out.push_back(e.get<float>());
    }
    return out;
}
std::vector<std::string> Fields::Strings(std::string_view key) const {
    const auto& j = At(key);
    std::vector<std::string> out;
    if (!j.is_array()) Fail(key, "an array of strings");
    for (const auto& e : j) {
        if (!e.is_string()) Fail(key, "an array of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}
Fields Fields::Child(std::string_view key) const {
    const auto& j = At(key);
    if (!j.is_object()) Fail(key, "an object");
    return Fields(j, file_, KeyPath(key), scope_, ledger_);
}
std::vector<Fields> Fields::Array(std::string_view key) const {
    const auto& j = At(key);
    if (!j.is_array()) Fail(key, "an array of objects");
    std::vector<Fields> out;
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(Fields(j[i], file_, KeyPath(key) + "/" + std::to_string(i), scope_, ledger_));
    return out;
}
std::vector<Fields> Fields::OptionalArray(std::string_view key) const {
    return Has(key) ? Array(key) : std::vector<Fields>{};
}

GameObject* Fields::Resolve(std::string_view key, const std::string& ref) const {
    GameObject* found = nullptr;
    // A missing base gives null, which ends in the failure below; an empty rest, as in "./", means
    // the base itself.
    auto below = [&](GameObject* base, std::string_view rest) -> GameObject* {
        if (!base) return nullptr;
        return rest.empty() ? base : base->Find(rest);
    };
    std::string_view r = ref;
    // The exact forms and prefixes are tried before the world, so "./A/B" looks for "A/B" under
    // the holder, while "A/B" is searched from the world.
    if (r == ".") found = scope_.self;
    else if (r == "~") found = scope_.treeRoot;
    else if (r.starts_with("./")) found = below(scope_.self, r.substr(2));
    else if (r.starts_with("~/")) found = below(scope_.treeRoot, r.substr(2));
    else if (scope_.world) found = scope_.world->Find(r);
    // Every unresolved case ends here, a scope without a world included, so callers never receive
    // null.
    if (!found)
        Fail(key, "a path to an existing object (\"Root/Child\", \"./Child\" or \"~/Child\"), '" + Excerpt(ref) +
                      "' names none");
    return found;
}

GameObject* Fields::Object(std::string_view key) const {
    const auto& j = At(key);
    if (!j.is_string()) Fail(key, "a path to an object");
    return Resolve(key, j.get<std::string>());
}
GameObject* Fields::OptionalObject(std::string_view key) const {
    // Unlike the getters with defaults, this one treats JSON null as absent. A path that is given
    // must still resolve.
    if (!Has(key) || At(key).is_null()) return nullptr;
    return Object(key);
}
std::vector<GameObject*> Fields::Objects(std::string_view key) const {
    const auto& j = At(key);
    if (!j.is_array()) Fail(key, "an array of paths to objects");
    std::vector<GameObject*> out;
    for (const auto& e : j) {
        if (!e.is_string()) Fail(key, "an array of paths to objects");
        out.push_back(Resolve(key, e.get<std::string>()));
    }
    return out;
}

const AnimController* Fields::Controller(std::string_view key) const {
    std::string name = String(key);
    // Without content in the scope the lookup gives null, so any name fails.
    const AnimController* c = scope_.content ? scope_.content->Animations().Find(name) : nullptr;
    if (!c) Fail(key, "the name of an animation controller in the animations file");
    return c;
}

}  // namespace orc
