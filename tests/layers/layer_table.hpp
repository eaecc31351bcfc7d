#pragma once
// The layer table (tests/layers/layers.txt) and the check of one include against it. Paths are
// relative to the source root, with forward slashes: "src/core/game_manager.cpp".
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orc::test {

struct IncludeLine {
    std::string file;      // the including file
    int line = 0;          // 1-based
    std::string header;    // as written between the quotes
    std::string resolved;  // the included file; empty when there is none
};

class LayerTable {
public:
    // Throws std::runtime_error naming `tableName`'s line of an entry it cannot read.
    LayerTable(std::string_view text, std::string tableName);

    // The engine index: the platform headers listed in the index comment of the engine header.
    void ReadEngineIndex(std::string_view engineHeaderText);
    const std::string& EngineHeader() const { return engineHeader_; }

    // "file:line: includes "header": the rule it breaks", or empty when the include keeps to
    // the table. A pending entry that matches is marked as still needed.
    std::string Check(const IncludeLine& include);
    // "table:line: ..." for each pending entry no checked include matched.
    std::vector<std::string> StalePending() const;

private:
    struct Layer {
        std::string name;
        std::vector<std::string> folders;
    };
    struct Entry {
        std::string from;    // "*", a folder or a file
        std::string header;  // as included
        int tableLine = 0;
        bool used = false;
    };
    struct Place {
        int layer = -1;      // index into layers_; -1 outside every layer
        std::string folder;  // the layer folder holding the file
    };
    Place PlaceOf(std::string_view path) const;
    std::string LayerOrder() const;
    static bool Matches(const Entry& e, const IncludeLine& include, const std::string& fromFolder);

    std::string tableName_;
    std::vector<Layer> layers_;
    std::vector<Entry> allow_, pending_;
    std::string engineHeader_;
    std::set<std::string, std::less<>> engineIndex_;  // "src/platform/world.hpp", ...
};

// Every #include "..." of the .hpp and .cpp files below `root`/`dir` for each of `dirs`, in path
// order, resolved as the compiler does: beside the including file, then under src/, then apps/.
std::vector<IncludeLine> ScanIncludes(const std::filesystem::path& root, const std::vector<std::string>& dirs);

}  // namespace orc::test
