#pragma once
// Reading one JSON object of the content with errors that tell the fix: every failure names the
// file, the JSON path, what was found and what was expected (ContentError).
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/json_limits.hpp"
#include "platform/math.hpp"

namespace orc {

class Content;
class World;
struct AnimController;

// The widest ranges content values may take: beyond them a value is a typing slip, and one the
// game would act on (an hour-long wait, a hundred thousand places on a grid, a price no wallet
// holds) stalls or floods the game rather than playing it.
namespace ContentRange {
inline constexpr float kMostSeconds = 3600.0f;  // a wait, gap, duration or time to make an item
inline constexpr int kMostCapacity = 100;       // items held, carried, queued or shown on a grid
inline constexpr double kMostPrice = 1e9;       // a price or an amount of cash
inline constexpr float kMostSpeed = 1000.0f;    // metres (or turns) per second
}  // namespace ContentRange

// The text quotes the file, the path and what was wrong each cut to a bounded excerpt: a path
// holds names read from the file (a template's), which may be any length.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string path, const std::string& what)
        : std::runtime_error(Excerpt(file, 300) + ": at " + (path.empty() ? "/" : Excerpt(path, 300)) + ": " +
                             Excerpt(what, 600)),
          file_(std::move(file)), path_(std::move(path)) {}
    const std::string& File() const { return file_; }
    const std::string& Path() const { return path_; }

private:
    std::string file_, path_;
};

// "a Button", "an Animator": a type's name as an error text names one of its kind.
std::string WithArticle(std::string_view noun);

// Where references are looked up: the world, the object that holds the field, and the root of
// the tree being built (a template's root, or the top-level object of a scene file).
struct BuildScope {
    World* world = nullptr;
    Content* content = nullptr;
    GameObject* self = nullptr;
    GameObject* treeRoot = nullptr;
};

class Fields {
public:
    Fields(const nlohmann::json& node, std::string file, std::string path, BuildScope scope);

    const nlohmann::json& Json() const { return *node_; }
    const std::string& File() const { return file_; }
    const std::string& Path() const { return path_; }
    const BuildScope& Scope() const { return scope_; }
    // Every getter, Has included, marks the key it asks for as one the reader knows.
    bool Has(std::string_view key) const;

    // Numbers within a float's range (a larger one is refused, not read as infinity).
    float Float(std::string_view key, float def) const;
    float Float(std::string_view key) const;  // required
    int Int(std::string_view key, int def) const;
    int Int(std::string_view key) const;
    // A number from `lo` to `hi`, both included; `what` names it in the error ("seconds per item").
    float FloatIn(std::string_view key, float def, float lo, float hi, std::string_view what) const;
    int IntIn(std::string_view key, int def, int lo, int hi, std::string_view what) const;
    // Seconds of a wait, a gap or a duration: from 0 (or above 0 when `zeroAllowed` is false) to
    // ContentRange::kMostSeconds.
    float Seconds(std::string_view key, float def, bool zeroAllowed = true) const;
    bool Bool(std::string_view key, bool def) const;
    std::string String(std::string_view key, std::string def) const;
    std::string String(std::string_view key) const;
    Vec3 Vector(std::string_view key, Vec3 def) const;  // [x, y, z]
    std::vector<int> Ints(std::string_view key) const;
    std::vector<float> Floats(std::string_view key) const;
    std::vector<std::string> Strings(std::string_view key) const;
    Fields Child(std::string_view key) const;                 // a required nested object
    std::vector<Fields> Array(std::string_view key) const;    // a required array of objects
    std::vector<Fields> OptionalArray(std::string_view key) const;  // empty when absent

    // References to objects by path: "A/B" from a world root, "./B" below the holder of the
    // field, "~/B" below the root of the tree being built, "." the holder itself, "~" the root.
    GameObject* Object(std::string_view key) const;          // required
    GameObject* OptionalObject(std::string_view key) const;  // null when absent or JSON null
    std::vector<GameObject*> Objects(std::string_view key) const;
    // A component on the referenced object.
    template <class T>
    T* Component(std::string_view key) const {
        return Require<T>(key, Object(key));
    }
    template <class T>
    T* OptionalComponent(std::string_view key) const {
        GameObject* o = OptionalObject(key);
        return o ? Require<T>(key, o) : nullptr;
    }
    // The component on the referenced object when the field is given, else the one on `holder`
    // (null when it has none).
    template <class T>
    T* ComponentOr(std::string_view key, const GameObject& holder) const {
        return Has(key) ? Component<T>(key) : holder.GetComponent<T>();
    }
    template <class T>
    std::vector<T*> Components(std::string_view key) const {
        std::vector<T*> out;
        for (GameObject* o : Objects(key)) out.push_back(Require<T>(key, o));
        return out;
    }
    // An animation controller of the content by name.
    const AnimController* Controller(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view key, const std::string& expected) const;
    GameObject* Resolve(std::string_view key, const std::string& ref) const;

    // A key the reader takes by other means (the builder reads a component's "type" itself).
    void Accept(std::string_view key) const;
    // Every member of this object, marked as known: for an object whose keys are its data.
    std::vector<std::string> Keys() const;
    // After the reader is done: a member of this object, or of an object read through it (Child,
    // Array), that no getter asked for is a ContentError naming its path. A misspelt or stale key
    // would otherwise be dropped without a word. `whose` names the reader in the error ("a Button").
    void RefuseUnknownKeys(std::string_view whose) const;

private:
    const nlohmann::json& At(std::string_view key) const;  // required member
    const nlohmann::json* Find(std::string_view key) const;  // null when absent
    // The value `j` found under `key`, checked as the getters of that name check it.
    float FloatOf(std::string_view key, const nlohmann::json& j) const;
    int IntOf(std::string_view key, const nlohmann::json& j) const;
    std::string StringOf(std::string_view key, const nlohmann::json& j) const;
    std::string KeyPath(std::string_view key) const;
    template <class T>
    T* Require(std::string_view key, GameObject* o) const {
        T* t = o->GetComponent<T>();
        if (!t) Fail(key, "an object with the component this field needs, found '" + o->name + "' without it");
        return t;
    }

    // The keys asked of each object read through one top-level Fields, shared by its copies and
    // by the Fields of its children.
    struct Asked {
        const nlohmann::json* node;
        std::string path;
    };
    // A key asked of an entry: a member of its object, known by the member itself (the content
    // outlives every reading of it), or a key the object does not have, kept for the error text.
    struct AskedKey {
        std::size_t entry;  // in `asked`
        const nlohmann::json* member;  // null when the object has no such member
        std::string_view memberKey;    // the member's own key
        std::string missingKey;
        std::string_view Text() const { return member ? memberKey : std::string_view(missingKey); }
    };
    // Kept flat, with room for a typical object's reading made at once: a scene's start builds
    // thousands of these, and growing a list of keys per object was much of its cost.
    struct Ledger {
        Ledger() {
            asked.reserve(4);
            keys.reserve(16);
        }
        std::vector<Asked> asked;
        std::vector<AskedKey> keys;  // the keys asked of each entry, in the order asked
    };
    Fields(const nlohmann::json& node, std::string file, std::string path, BuildScope scope,
           std::shared_ptr<Ledger> ledger);
    // Marks `key` asked; `member` is its value in this object, null when there is none.
    void Note(std::string_view key, const nlohmann::json* member) const;

    const nlohmann::json* node_;
    std::string file_;
    std::string path_;
    BuildScope scope_;
    std::shared_ptr<Ledger> ledger_;
    std::size_t entry_ = 0;  // this object's entry in the ledger
};

}  // namespace orc
