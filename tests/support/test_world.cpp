/*
 * Collects a test's content on disk and turns it into a running World. The writing calls put files
 * into the content folder and note scenes and assets in members; Build merges those notes into
 * game.json, then creates the World and fills it from the folder. The notes outlast End, so each
 * later Build starts from the same content plus whatever was added since.
 */
#include "support/test_world.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "scene/scene_builder.hpp"

namespace orc::test {
namespace fs = std::filesystem;

// root_ is declared before both paths, so the folder exists by the time File is called on it.
TestWorld::TestWorld() : contentDir_(root_.File("content")), dataDir_(root_.File("data")) {
    fs::create_directories(contentDir_);
    fs::create_directories(dataDir_);
}

// The world goes before the folder, so its settings are written into a folder that still exists.
TestWorld::~TestWorld() { End(); }

void TestWorld::WriteContent(const std::string& relativePath, std::string_view text) {
    if (relativePath == "game.json") gameWritten_ = true;
    fs::path p = fs::path(contentDir_) / relativePath;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TestWorld::Scene(const std::string& relativePath, std::string_view json) {
    WriteContent(relativePath, json);
    scenes_.push_back(relativePath);
}

// A name given twice keeps the last path, whereas a scene given twice is listed twice.
void TestWorld::Asset(const std::string& name, const std::string& relativePath, std::string_view json) {
    WriteContent(relativePath, json);
    assets_[name] = relativePath;
}

// Overwrites files of the same name that were written earlier, so call it before adding a test's
// own.
void TestWorld::UseShippedContent() {
    fs::copy(Content::DefaultDir(), contentDir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    shipped_ = true;
}

void TestWorld::End() {
    world_.reset();
    content_.reset();
}

World& TestWorld::Build(WorldOptions options) {
    End();
    if (!gameWritten_) {
        nlohmann::json game = {{"scene", nlohmann::json::array()}, {"animations", "animations.json"},
                               {"assets", nlohmann::json::object()}};
        // Parsed from the shipped folder, not from the copy: an earlier Build has already added
        // its scenes to the copy, and they would be listed twice.
        if (shipped_) game = nlohmann::json::parse(ReadText(Content::DefaultDir() + "/game.json"));
        for (const std::string& s : scenes_) game["scene"].push_back(s);
        for (auto& [name, path] : assets_.items()) game["assets"][name] = path;
        WriteContent("game.json", game.dump(1));
        // WriteContent has just set the flag as if the test had supplied the file.
        gameWritten_ = false;  // regenerated at every build, so later Scene calls count
    }
    if (!fs::exists(fs::path(contentDir_) / "animations.json")) WriteContent("animations.json", R"({"controllers": {}})");
    if (options.dataFolder.empty()) options.dataFolder = dataDir_;
    world_ = std::make_unique<World>(std::move(options));
    try {
        content_ = BuildWorld(*world_, contentDir_);
    } catch (...) {
        End();
        throw;
    }
    return *world_;
}

}  // namespace orc::test
