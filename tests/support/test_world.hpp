#pragma once
// Builds worlds from a few lines of content. A TestWorld owns a fresh temporary folder with a
// content folder and a data folder; content files written to it are built into a World whose
// data folder survives Relaunch, so a test can play a second launch on the same saves. Both
// folders go when the TestWorld does.
//
//   TestWorld tw;
//   tw.Scene("scene.json", R"({"objects": [ ... ]})");
//   tw.Asset("items", "items.json", R"({ ... })");
//   World& w = tw.Build();          // throws ContentError on bad content
//   w.RunFor(1.5);
//   World& again = tw.Relaunch();   // ends the first world, builds a new one on the same data
//
// Unless the test writes game.json itself, Build writes one naming every Scene and Asset given,
// and an empty animations.json unless Animations or WriteContent gave one.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.hpp"
#include "platform/world.hpp"
#include "support/temp_folder.hpp"

namespace orc::test {

class TestWorld {
public:
    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    const std::string& ContentDir() const { return contentDir_; }
    const std::string& DataDir() const { return dataDir_; }

    // Any file of the content folder, by relative path (folders are created).
    void WriteContent(const std::string& relativePath, std::string_view text);
    // A scene file, listed in the generated game.json in the order given.
    void Scene(const std::string& relativePath, std::string_view json);
    // A data asset under `name` in the generated game.json's "assets".
    void Asset(const std::string& name, const std::string& relativePath, std::string_view json);
    void Animations(std::string_view json) { WriteContent("animations.json", json); }
    // Copies the shipped content folder; files written afterwards replace its files.
    void UseShippedContent();

    // Ends the current world, if any, and builds a new one with the data folder of this
    // TestWorld (unless `options` names another). On a content error the half-built world is
    // ended and the ContentError is rethrown.
    World& Build(WorldOptions options = {});
    World& Relaunch(WorldOptions options = {}) { return Build(std::move(options)); }
    // Ends the current world as quitting the game does (settings are written).
    void End();

    World& world() { return *world_; }
    Content& content() { return *content_; }
    bool HasWorld() const { return world_ != nullptr; }

    // A data asset of the built content, parsed with T::FromContent.
    template <class T>
    const T& Asset(std::string_view name) {
        static const nlohmann::json empty = nlohmann::json::object();
        Fields askedBy(empty, "test", "", BuildScope{world_.get(), content_.get(), nullptr, nullptr});
        return content_->Asset<T>(name, askedBy);
    }

private:
    TempFolder root_{"world"};
    std::string contentDir_, dataDir_;
    std::vector<std::string> scenes_;
    nlohmann::json assets_ = nlohmann::json::object();
    bool shipped_ = false;
    bool gameWritten_ = false;  // the test wrote its own game.json
    std::shared_ptr<Content> content_;
    std::unique_ptr<World> world_;
};

// Runs frames of `w` until `done` holds or `seconds` of game time have passed; whether it held.
template <class F>
bool RunUntil(World& w, F done, double seconds) {
    const double end = w.time.time + seconds;
    while (!done()) {
        if (w.time.time >= end) return false;
        w.Step();
    }
    return true;
}

}  // namespace orc::test
