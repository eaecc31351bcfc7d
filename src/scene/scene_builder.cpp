#include "scene/scene_builder.hpp"

#include <algorithm>

#include "core/settings_keys.hpp"
#include "platform/engine.hpp"
#include "services/null_analytics_sender.hpp"

namespace orc {

SceneBuilder::SceneBuilder(World& world, std::shared_ptr<Content> content, const ComponentRegistry& registry)
    : world_(world), content_(std::move(content)), registry_(registry) {}

namespace {

// An object's "rect": [left, top, width, height] in interface units from the top left corner of
// the rectangle above (the nearest ancestor's, else the screen's), y growing downward as a layout
// drawing measures it; or "fill", stretched over the rectangle above.
void ReadRect(const Fields& f, RectTransform& t) {
    if (f.Json()["rect"].is_string()) {
        if (f.String("rect") != "fill") f.Fail("rect", "[left, top, width, height] or \"fill\"");
        t.anchorMin = {0, 0};
        t.anchorMax = {1, 1};
        t.sizeDelta = {0, 0};
        return;
    }
    const std::vector<float> r = f.Floats("rect");
    if (r.size() != 4 || r[2] < 0 || r[3] < 0)
        f.Fail("rect", "[left, top, width, height] with a width and height of 0 or more, or \"fill\"");
    t.anchorMin = t.anchorMax = {0, 1};
    t.pivot = {0, 1};
    t.anchoredPosition = {r[0], -r[1]};
    t.sizeDelta = {r[2], r[3]};
}

// The fields of an object description: what CreateObjects reads.
constexpr const char* kObjectKeys[] = {"name", "tag", "position", "rotation", "scale", "active", "components", "rect",
                                       "children"};

// The most copies a pool may be prepared with: far more than any play has out at once, few enough
// that a mistyped count cannot hold start-up for long.
constexpr int kMostPooled = 1000;

}  // namespace

void SceneBuilder::CheckTemplate(const nlohmann::json& desc, const std::string& file, const std::string& path) const {
    Fields f(desc, file, path, BuildScope{});
    for (const char* key : kObjectKeys) f.Accept(key);
    f.RefuseUnknownKeys("an object description");
    for (const Fields& c : f.OptionalArray("components")) {
        if (!registry_.Find(c.String("type"))) c.Fail("type", "the name of a known component type");
    }
    if (!f.Has("children")) return;
    if (!desc["children"].is_array()) f.Fail("children", "an array of object descriptions");
    for (std::size_t i = 0; i < desc["children"].size(); ++i)
        CheckTemplate(desc["children"][i], file, path + "/children/" + std::to_string(i));
}

GameObject* SceneBuilder::CreateObjects(const nlohmann::json& desc, const std::string& file, const std::string& path,
                                        GameObject* parent, GameObject* treeRoot,
                                        std::vector<PendingComponent>& out) {
    Fields f(desc, file, path, BuildScope{&world_, content_.get(), nullptr, treeRoot});
    GameObject* obj = world_.CreateObject(f.String("name"), parent);
    if (!treeRoot) treeRoot = obj;
    obj->tag = f.String("tag", "Untagged");
    obj->SetLocalPosition(f.Vector("position", Vec3::Zero()));
    obj->SetLocalEulerAngles(f.Vector("rotation", Vec3::Zero()));
    obj->SetLocalScale(f.Vector("scale", Vec3::One()));
    if (!f.Bool("active", true)) obj->SetActive(false);
    bool placedByComponent = false;
    if (f.Has("components")) {
        const auto& comps = desc["components"];
        if (!comps.is_array()) f.Fail("components", "an array of component objects");
        for (std::size_t i = 0; i < comps.size(); ++i) {
            std::string cpath = path + "/components/" + std::to_string(i);
            // The type is read straight from a well-formed component (most of a scene's objects
            // are built from templates, copy after copy); anything else goes the way that says
            // what is wrong.
            const ComponentRegistry::Entry* e = nullptr;
            const nlohmann::json& c = comps[i];
            if (auto t = c.is_object() ? c.find("type") : c.end(); t != c.end() && t->is_string())
                e = registry_.Find(t->get_ref<const std::string&>());
            if (!e) {
                Fields cf(c, file, cpath, BuildScope{});
                e = registry_.Find(cf.String("type"));
                if (!e) cf.Fail("type", "the name of a known component type");
            }
            placedByComponent = placedByComponent || e->type == "RectTransform";
            out.push_back({e->rank, out.size(), obj, treeRoot, &comps[i], &file, std::move(cpath), e});
        }
    }
    if (f.Has("rect")) {
        if (placedByComponent) f.Fail("rect", "one placement: a \"rect\" or a RectTransform component, not both");
        ReadRect(f, *obj->AddComponent<RectTransform>());
    }
    if (f.Has("children")) {
        const auto& kids = desc["children"];
        if (!kids.is_array()) f.Fail("children", "an array of object descriptions");
        for (std::size_t i = 0; i < kids.size(); ++i)
            CreateObjects(kids[i], file, path + "/children/" + std::to_string(i), obj, treeRoot, out);
    }
    f.RefuseUnknownKeys("an object description");
    return obj;
}

Fields SceneBuilder::PendingComponent::Read(World& world, Content* content) const {
    return Fields(*json, *file, path, BuildScope{&world, content, obj, treeRoot});
}

std::vector<Behaviour*> SceneBuilder::AddComponents(std::vector<PendingComponent>& pending) {
    std::stable_sort(pending.begin(), pending.end(), [](const PendingComponent& a, const PendingComponent& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.seq < b.seq;
    });
    std::vector<Behaviour*> made;
    made.reserve(pending.size());
    for (auto& p : pending) made.push_back(p.entry->create(*p.obj));
    for (std::size_t i = 0; i < pending.size(); ++i) {
        auto& p = pending[i];
        const Fields f = p.Read(world_, content_.get());
        f.Accept("type");
        if (p.entry->read) p.entry->read(*made[i], f);
        f.RefuseUnknownKeys(WithArticle(p.entry->type));
    }
    return made;
}

GameObject* SceneBuilder::BuildTree(const nlohmann::json& desc, const std::string& file, const std::string& path,
                                    GameObject* parent) {
    std::vector<PendingComponent> pending;
    GameObject* root = CreateObjects(desc, file, path, parent, nullptr, pending);
    AddComponents(pending);
    return root;
}

void SceneBuilder::RegisterTemplates(const Content::Document& doc) {
    if (!doc.json.contains("templates")) return;
    const auto& t = doc.json["templates"];
    if (!t.is_object()) throw ContentError(doc.file, "/templates", "expected an object of named templates");
    for (auto& [name, desc] : t.items()) {
        std::string path = "/templates/" + name;
        CheckTemplate(desc, doc.file, path);
        // The template keeps the content alive and builds with a registry that outlives it.
        auto content = content_;
        const ComponentRegistry* registry = &registry_;
        const nlohmann::json* d = &desc;
        std::string file = doc.file;
        world_.RegisterTemplate(name, [content, registry, d, file, path](World& w, GameObject* parent) {
            SceneBuilder b(w, content, *registry);
            return b.BuildTree(*d, file, path, parent);
        });
    }
}

void SceneBuilder::BuildScene() {
    std::vector<PendingComponent> pending;
    for (const auto& doc : content_->SceneFiles()) {
        if (!doc.json.is_object()) throw ContentError(doc.file, "", "expected an object with \"objects\"");
        for (const auto& [key, value] : doc.json.items()) {
            if (key != "objects" && key != "templates" && key != "pools")
                throw ContentError(doc.file, "/" + key,
                                   "expected only the fields of a scene file (objects, templates, pools), found a field it "
                                   "does not know");
        }
        RegisterTemplates(doc);
        if (!doc.json.contains("objects")) continue;
        const auto& objs = doc.json["objects"];
        if (!objs.is_array()) throw ContentError(doc.file, "/objects", "expected an array of object descriptions");
        for (std::size_t i = 0; i < objs.size(); ++i)
            CreateObjects(objs[i], doc.file, "/objects/" + std::to_string(i), nullptr, nullptr, pending);
    }
    const std::vector<Behaviour*> made = AddComponents(pending);
    world_.AwakePending();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].entry->built) pending[i].entry->built(*made[i], pending[i].Read(world_, content_.get()));
    }
    for (const auto& doc : content_->SceneFiles()) PreparePools(doc);
}

void SceneBuilder::PreparePools(const Content::Document& doc) {
    if (!doc.json.contains("pools")) return;
    if (!doc.json["pools"].is_object())
        throw ContentError(doc.file, "/pools", "expected an object of template names and counts of copies");
    const Fields f(doc.json["pools"], doc.file, "/pools", BuildScope{});
    for (const std::string& name : f.Keys()) {
        if (!world_.HasTemplate(name)) f.Fail(name, "the name of a template of the content");
        world_.PreparePool(name, f.IntIn(name, 0, 0, kMostPooled, "the number of copies built at start-up"));
    }
}

std::shared_ptr<Content> BuildWorld(World& world, const std::string& contentDir) {
    auto content = Content::Load(contentDir);
    // Before anything reads a key: a key of the wrong kind sets the file aside, not the value to 0.
    world.GetSettings().Expect(Keys::kAllKinds);
    // Before the scene, so that creation steps already reach the services.
    NullAnalyticsSender::Install(world);
    SceneBuilder(world, content, ComponentRegistry::Game()).BuildScene();
    return content;
}

}  // namespace orc
