#pragma once
// Builds a world from content: objects with their hierarchy, transforms, tags and active flags
// first, then every component in creation order (rank, then content order), then the fields of
// every component (so references to any object of the scene resolve), then the creation steps.
// Templates in the scene files become world templates that build a fresh copy the same way. A
// scene file's "pools" names templates with the number of their copies built at start-up and kept
// idle (World::PreparePool): as many as play ever has out at once, so that taking one during play
// builds nothing.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "content/component_registry.hpp"
#include "content/content.hpp"
#include "platform/world.hpp"

namespace orc {

class SceneBuilder {
public:
    SceneBuilder(World& world, std::shared_ptr<Content> content, const ComponentRegistry& registry);

    // Builds every scene file and runs the creation steps. Throws ContentError.
    void BuildScene();
    // Builds one object tree from its description and returns its root (creation steps pending).
    GameObject* BuildTree(const nlohmann::json& desc, const std::string& file, const std::string& path,
                          GameObject* parent);

private:
    struct PendingComponent {
        int rank;
        std::size_t seq;
        GameObject* obj;
        GameObject* treeRoot;
        const nlohmann::json* json;
        const std::string* file;  // the scene file's name, held by the content or the template
        std::string path;
        const ComponentRegistry::Entry* entry;
        Fields Read(World& world, Content* content) const;
    };
    GameObject* CreateObjects(const nlohmann::json& desc, const std::string& file, const std::string& path,
                              GameObject* parent, GameObject* treeRoot, std::vector<PendingComponent>& out);
    // Sorts `pending` into creation order and returns the components made, in that order.
    std::vector<Behaviour*> AddComponents(std::vector<PendingComponent>& pending);
    void RegisterTemplates(const Content::Document& doc);
    // Reads a scene file's "pools" (once every template is registered) and prepares them.
    void PreparePools(const Content::Document& doc);
    // What a template can be told wrong before its first copy is built (perhaps mid-game, at a
    // hire): the fields of its objects and the types of their components. The fields of the
    // components are checked as each copy is built.
    void CheckTemplate(const nlohmann::json& desc, const std::string& file, const std::string& path) const;

    World& world_;
    std::shared_ptr<Content> content_;
    const ComponentRegistry& registry_;
};

// Loads the content folder, installs the game's services (the analytics sender) for `world` and
// builds its scene into it. Throws ContentError.
std::shared_ptr<Content> BuildWorld(World& world, const std::string& contentDir);

}  // namespace orc
