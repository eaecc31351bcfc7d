#pragma once
// The game's content folder: game.json names the scene files, the animation file and the data
// assets. Data assets are parsed on first use into the type that asks for them and kept.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "content/fields.hpp"
#include "platform/animator.hpp"

namespace orc {

class Content {
public:
    // Throws ContentError naming the file, the JSON path and what was expected.
    static std::shared_ptr<Content> Load(const std::string& dir);
    // The content shipped with the program.
    static std::string DefaultDir();
    // A digest of every file below a content folder, names and bytes, as 16 hex digits: equal
    // for two folders holding the same game data (it tells folders apart; it is no seal against
    // forgery). Throws ContentError for a folder that cannot be read or is larger than any content.
    static std::string FolderHash(const std::string& dir);
    // The text of one content file (a link is followed), read bounded; a folder, a FIFO, a device
    // or a file larger than any content file is refused. Throws ContentError.
    static std::string ReadText(const std::string& file);

    const std::string& Dir() const { return dir_; }
    const AnimationLibrary& Animations() const { return animations_; }

    struct Document {
        std::string file;  // path for error messages
        nlohmann::json json;
    };
    const std::vector<Document>& SceneFiles() const { return scenes_; }
    const Document& LoadDocument(const std::string& relativePath);

    // A data asset by its name in game.json's "assets", parsed with T::FromContent(const Fields&);
    // a key of the asset that FromContent does not read is a ContentError. `askedBy` is the field
    // that names the asset, for the error of a name with no asset.
    template <class T>
    const T& Asset(std::string_view name, const Fields& askedBy) {
        return Asset<T>(name, askedBy.Scope().world, askedBy.File(), askedBy.Path());
    }
    // The same, asked for by the program rather than a field (the area defaults of a new game).
    template <class T>
    const T& Asset(std::string_view name) {
        return Asset<T>(name, nullptr, dir_ + "/game.json", "/assets");
    }

private:
    template <class T>
    const T& Asset(std::string_view name, World* world, const std::string& askedFile, const std::string& askedPath) {
        auto key = std::make_pair(std::type_index(typeid(T)), std::string(name));
        auto it = parsed_.find(key);
        if (it != parsed_.end()) return *static_cast<const T*>(it->second.get());
        const Document& doc = AssetDocument(name, askedFile, askedPath);
        Fields f(doc.json, doc.file, "", BuildScope{world, this, nullptr, nullptr});
        auto value = std::make_shared<T>(T::FromContent(f));
        f.RefuseUnknownKeys("this asset");
        const T& ref = *value;
        parsed_[key] = std::move(value);
        return ref;
    }
    Document ReadDocument(const std::string& relativePath) const;
    const Document& AssetDocument(std::string_view name, const std::string& askedFile, const std::string& askedPath);

    std::string dir_;
    std::vector<Document> scenes_;
    std::map<std::string, std::string, std::less<>> assetFiles_;  // name -> relative path
    std::map<std::string, std::unique_ptr<Document>> documents_;  // relative path -> parsed
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> parsed_;
    AnimationLibrary animations_;
};

}  // namespace orc
