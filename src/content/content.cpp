#include "content/content.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "content/content_json.hpp"
#include "platform/json_limits.hpp"
#include "platform/safe_file.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

namespace orc {

std::string Content::DefaultDir() {
    // A variable that is set but empty counts as unset, and the directory compiled into the
    // program is used.
    if (const char* env = std::getenv("ORCHARDINE_CONTENT"); env && *env) return env;
    return ORCHARDINE_CONTENT_DIR;
}

std::string Content::FolderHash(const std::string& dir) {
    namespace fs = std::filesystem;
    constexpr std::size_t kMaxFiles = 4096;
    constexpr std::uintmax_t kMaxTotalBytes = std::uintmax_t{256} << 20;
    std::vector<std::pair<std::string, fs::path>> files;  // name below the folder, with '/' between parts
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        total += it->file_size(ec);
        if (files.size() >= kMaxFiles || total > kMaxTotalBytes)
            throw ContentError(dir, "", "more files than any content folder holds (at most " + std::to_string(kMaxFiles) +
                                            " files, " + std::to_string(kMaxTotalBytes) + " bytes)");
        files.emplace_back(fs::relative(it->path(), dir, ec).generic_string(), it->path());
    }
    if (ec) throw ContentError(dir, "", "cannot read the content folder: " + ec.message());
    std::sort(files.begin(), files.end());
    // FNV-1a over each file's name, a separator, its length and its bytes.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    };
    std::string bytes, error;
    std::uintmax_t read = 0;
    for (const auto& [name, path] : files) {
        // What was looked at above may have changed since: the limit holds for what is read.
        const ReadRule rule{.maxBytes = static_cast<std::size_t>(kMaxTotalBytes - std::min(read, kMaxTotalBytes)),
                            .kind = "content folder",
                            .links = Links::Follow};
        if (ReadRegularFile(path.string(), bytes, error, rule) != FileStatus::Done)
            throw ContentError(path.string(), "", "cannot read the file: " + error);
        read += bytes.size();
        const std::uint64_t length = bytes.size();
        mix(name.data(), name.size() + 1);  // with its terminating zero: no name runs into the next
        for (int b = 0; b < 8; ++b) {
            const char byte = static_cast<char>((length >> (8 * b)) & 0xff);  // little-endian on every machine
            mix(&byte, 1);
        }
        mix(bytes.data(), bytes.size());
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

const Content::Document& Content::LoadDocument(const std::string& relativePath) {
    auto it = documents_.find(relativePath);
    if (it != documents_.end()) return *it->second;
    // Parsed before the map is touched, so a file that throws leaves no entry and is read again on
    // the next request. Each document has its own allocation, which keeps returned references
    // valid as the cache grows.
    auto doc = std::make_unique<Document>(ReadDocument(relativePath));
    return *(documents_[relativePath] = std::move(doc));
}

std::string Content::ReadText(const std::string& file) {
    // Content files are a few kilobytes.
    constexpr std::size_t kMaxBytes = std::size_t{8} << 20;
    std::string text, error;
    switch (ReadRegularFile(file, text, error, {.maxBytes = kMaxBytes, .kind = "content file", .links = Links::Follow})) {
        case FileStatus::Done: return text;
        case FileStatus::Missing: throw ContentError(file, "", "cannot open the file: there is none");
        case FileStatus::Failed: break;
    }
    throw ContentError(file, "", "cannot read the file: " + error);
}

Content::Document Content::ReadDocument(const std::string& relativePath) const {
    Document doc;
    doc.file = dir_ + "/" + relativePath;
    // Nesting beyond a few levels is never ours.
    constexpr int kMaxDepth = 64;
    doc.json = ParseContentJson(ReadText(doc.file), doc.file, kMaxDepth);
    return doc;
}

namespace {
// A file named in game.json: a path below the content folder. Two spellings of one file ("a.json",
// "./a.json") are one file.
std::string ContentPath(const Fields& f, std::string_view key, const std::string& path) {
    const std::filesystem::path p(path);
    const std::string normal = p.lexically_normal().generic_string();
    if (path.empty() || p.is_absolute() || normal == "." || normal == ".." || normal.starts_with("../"))
        f.Fail(key, "the path of a file inside the content folder");
    return normal;
}
}  // namespace

std::shared_ptr<Content> Content::Load(const std::string& dir) {
    auto c = std::make_shared<Content>();
    c->dir_ = dir;
    const Document& game = c->LoadDocument("game.json");
    Fields root(game.json, game.file, "", BuildScope{nullptr, c.get(), nullptr, nullptr});
    std::map<std::string, std::string> listedAt;  // file -> where game.json lists it
    auto listOnce = [&](const std::string& file, const std::string& at) {
        auto [it, fresh] = listedAt.emplace(file, at);
        if (!fresh)
            throw ContentError(game.file, at, "expected each content file listed once, found '" + Excerpt(file) +
                                                  "' listed at " + it->second + " as well");
    };
    std::string anim = root.String("animations");
    listOnce(ContentPath(root, "animations", anim), "/animations");
    const std::string animFile = dir + "/" + anim;
    if (std::string err = c->animations_.LoadJson(ReadText(animFile), animFile); !err.empty())
        throw ContentError(animFile, "", err);
    // Each scene file is read for the scene list alone (not kept twice): the builder and the
    // templates read it from there. A scene file listed twice would build its objects twice; two
    // stations share an asset by naming it, so no file needs a second entry either.
    const std::vector<std::string> scenes = root.Strings("scene");
    c->scenes_.reserve(scenes.size());
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string at = "/scene/" + std::to_string(i);
        listOnce(ContentPath(root, "scene", scenes[i]), at);
        c->scenes_.push_back(c->ReadDocument(scenes[i]));
    }
    if (root.Has("assets")) {
        Fields assets = root.Child("assets");
        for (const std::string& name : assets.Keys()) {
            const nlohmann::json& v = assets.Json()[name];
            if (!v.is_string()) assets.Fail(name, "the path of an asset file");
            const std::string file = ContentPath(assets, name, v.get<std::string>());
            listOnce(file, "/assets/" + name);
            c->assetFiles_[name] = file;
        }
    }
    root.RefuseUnknownKeys("the game file");
    return c;
}

const Content::Document& Content::AssetDocument(std::string_view name, const std::string& askedFile,
                                               const std::string& askedPath) {
    auto it = assetFiles_.find(name);
    if (it == assetFiles_.end())
        throw ContentError(askedFile, askedPath,
                           "expected the name of an asset listed in game.json's \"assets\", found '" +
                               std::string(name) + "'");
    return LoadDocument(it->second);
}

}  // namespace orc
