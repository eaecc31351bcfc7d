#include "content/content.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orc {

std::string Content::DefaultDir() {
    if (const char* env = std::getenv("ORCHARDINE_CONTENT"); env && *env) return env;
    return ORCHARDINE_CONTENT_DIR;
}

const Content::Document& Content::LoadDocument(const std::string& relativePath) {
    auto it = documents_.find(relativePath);
    if (it != documents_.end()) return *it->second;
    auto doc = std::make_unique<Document>();
    doc->file = dir_ + "/" + relativePath;
    std::ifstream in(doc->file, std::ios::binary);
    if (!in) throw ContentError(doc->file, "", "cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        doc->json = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(doc->file, "", std::string("not valid JSON: ") + e.what());
    }
    return *(documents_[relativePath] = std::move(doc));
}

std::shared_ptr<Content> Content::Load(const std::string& dir) {
    auto c = std::make_shared<Content>();
    c->dir_ = dir;
    const Document& game = c->LoadDocument("game.json");
    Fields root(game.json, game.file, "", BuildScope{nullptr, c.get(), nullptr, nullptr});
    std::string anim = root.String("animations");
    if (std::string err = c->animations_.LoadFile(dir + "/" + anim); !err.empty())
        throw ContentError(dir + "/" + anim, "", err);
    for (const std::string& s : root.Strings("scene")) c->scenes_.push_back(c->LoadDocument(s));
    if (root.Has("assets")) {
        Fields assets = root.Child("assets");
        for (auto& [name, v] : assets.Json().items()) {
            if (!v.is_string()) assets.Fail(name, "the path of an asset file");
            c->assetFiles_[name] = v.get<std::string>();
        }
    }
    return c;
}

const Content::Document& Content::AssetDocument(std::string_view name, const Fields& askedBy) {
    auto it = assetFiles_.find(name);
    if (it == assetFiles_.end())
        throw ContentError(askedBy.File(), askedBy.Path(),
                           "expected the name of an asset listed in game.json's \"assets\", found '" +
                               std::string(name) + "'");
    return LoadDocument(it->second);
}

}  // namespace orc
