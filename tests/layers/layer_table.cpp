/*
 * Turns the text of a layer table into rules and judges include lines against them. The
 * constructor fills the layers, lowest first, and the allow and pending entries; ReadEngineIndex
 * then adds the engine headers that higher layers may include. ScanIncludes collects the include
 * lines from disk and works without a table. Check places both ends of one include in a layer
 * folder and returns an empty string or a message. It also marks the pending entries it uses, so
 * StalePending means something only after every include has been through Check.
 */
#include "layers/layer_table.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orc::test {
namespace {
// Cuts the line at the first '#', so a line that is blank or only a comment gives no words. With
// no '#', find returns npos and substr keeps the whole line.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The '/' after the folder keeps "src/core" from claiming "src/core_tools/a.hpp"; the folder's own
// path does not count as inside it.
bool StartsWithFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

std::string Quote(std::string_view header) { return "\"" + std::string(header) + "\""; }

std::string_view SkipSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The quoted name of an `#include "..."` line; empty for any other line.
std::string_view QuotedInclude(std::string_view line) {
    line = SkipSpaces(line);
    if (line.empty() || line.front() != '#') return {};
    line = SkipSpaces(line.substr(1));
    // An angle-bracket include passes this test but fails the quote test below, so system headers
    // are never checked.
    if (line.substr(0, 7) != "include") return {};
    line = SkipSpaces(line.substr(7));
    if (line.empty() || line.front() != '"') return {};
    const std::size_t end = line.find('"', 1);
    return end == std::string_view::npos ? std::string_view{} : line.substr(1, end - 1);
}

// The header an index line of the engine header names ("//   platform/world.hpp   World: ..."),
// or empty.
std::string_view IndexedHeader(std::string_view line) {
    if (line.substr(0, 2) != "//") return {};
    std::string_view rest = line.substr(2);
    // At least one blank must follow the slashes: if skipping blanks removes nothing, the line is
    // no index entry.
    if (SkipSpaces(rest).size() == rest.size()) return {};
    rest = SkipSpaces(rest);
    const std::string_view name = rest.substr(0, rest.find_first_of(" \t"));
    const bool header = name.size() > 4 && name.substr(name.size() - 4) == ".hpp";
    // The name must be shorter than the rest of the line, so a path with nothing after it, not
    // even a blank, is not taken as an index entry.
    return name.substr(0, 9) == "platform/" && header && name.size() < rest.size() ? name : std::string_view{};
}
}  // namespace

LayerTable::LayerTable(std::string_view text, std::string tableName) : tableName_(std::move(tableName)) {
    std::istringstream in{std::string(text)};
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so the number in messages matches the line in
        // the table.
        ++n;
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        // Throws, so the code after each size test can index the words without another check.
        auto fail = [&](const std::string& expected) {
            throw std::runtime_error(tableName_ + ":" + std::to_string(n) + ": expected " + expected);
        };
        if (w[0] == "layer") {
            if (w.size() < 3) fail("layer NAME FOLDER...");
            // The position in layers_ is the layer's height: a line further down the table makes a
            // higher layer.
            layers_.push_back({w[1], {w.begin() + 2, w.end()}});
        } else if (w[0] == "engine") {
            if (w.size() != 2) fail("engine HEADER");
            engineHeader_ = w[1];
        } else if (w[0] == "allow" || w[0] == "pending") {
            if (w.size() != 3) fail(w[0] + " FROM HEADER");
            (w[0] == "allow" ? allow_ : pending_).push_back({w[1], w[2], n, false});
        } else {
            fail("a layer, engine, allow or pending line");
        }
    }
}

void LayerTable::ReadEngineIndex(std::string_view engineHeaderText) {
    std::istringstream in{std::string(engineHeaderText)};
    for (std::string line; std::getline(in, line);) {
        const std::string_view header = IndexedHeader(line);
        if (!header.empty()) engineIndex_.insert("src/" + std::string(header));  // included from src/
    }
}

// The first match in table order wins. If "src/a" is listed before "src/a/b", a file in src/a/b is
// placed in "src/a".
LayerTable::Place LayerTable::PlaceOf(std::string_view path) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        for (const std::string& folder : layers_[i].folders) {
            if (StartsWithFolder(path, folder)) return {static_cast<int>(i), folder};
        }
    }
    return {};
}

std::string LayerTable::LayerOrder() const {
    std::string order;
    for (const Layer& l : layers_) order += (order.empty() ? "" : " < ") + l.name;
    return order;
}

// Compares the header as written between the quotes, not the resolved path, so an entry has to
// spell it the way the including file does.
bool LayerTable::Matches(const Entry& e, const IncludeLine& include, const std::string& fromFolder) {
    if (e.header != include.header) return false;
    return e.from == "*" || e.from == fromFolder || e.from == include.file;
}

std::string LayerTable::Check(const IncludeLine& include) {
    const std::string at = include.file + ":" + std::to_string(include.line) + ": includes " + Quote(include.header) + ": ";
    const Place from = PlaceOf(include.file);
    if (from.layer < 0) return at + "the including file lies in no layer of " + tableName_;
    if (include.resolved.empty()) return at + "no such file beside it, under src/ or under apps/";
    const Place to = PlaceOf(include.resolved);
    if (to.layer < 0) return at + "the included file lies in no layer of " + tableName_;
    // Files of one folder may include each other freely. This comes before the pending loop, so a
    // pending entry for such an include is never marked and stays stale.
    if (to.folder == from.folder) return {};
    // Runs before the layer rules, so a pending entry can excuse an upward, engine or sideways
    // include alike. Only the first match is marked; a duplicate entry is reported as stale.
    for (Entry& p : pending_) {
        if (Matches(p, include, from.folder)) {
            p.used = true;
            return {};
        }
    }
    const std::string& fromName = layers_[static_cast<std::size_t>(from.layer)].name;
    const std::string& toName = layers_[static_cast<std::size_t>(to.layer)].name;
    if (to.layer > from.layer)
        return at + fromName + " may not include " + toName + ", a layer above it (" + LayerOrder() + ")";
    if (to.layer < from.layer) {
        // Without an engine line the header is empty, its folder is empty too, and no include
        // counts as going into the engine.
        const bool intoEngine = to.folder == PlaceOf(engineHeader_).folder;
        if (intoEngine && include.resolved != engineHeader_ && !engineIndex_.count(include.resolved))
            return at + "above " + layers_[static_cast<std::size_t>(to.layer)].name + " only " + engineHeader_ +
                   " and the headers its index names may be included";
        return {};
    }
    // Reached only when both files are in the same layer but in different folders; an allow line
    // therefore cannot excuse an upward include.
    for (const Entry& a : allow_) {
        if (Matches(a, include, from.folder)) return {};
    }
    return at + "between " + fromName + " folders only what an allow line of " + tableName_ + " names may be included (" +
           from.folder + " -> " + to.folder + ")";
}

std::vector<std::string> LayerTable::StalePending() const {
    std::vector<std::string> stale;
    for (const Entry& p : pending_) {
        if (!p.used)
            stale.push_back(tableName_ + ":" + std::to_string(p.tableLine) + ": pending " + p.from + " " + p.header +
                            " matches no include any more: remove the line");
    }
    return stale;
}

std::vector<IncludeLine> ScanIncludes(const std::filesystem::path& root, const std::vector<std::string>& dirs) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const std::string& dir : dirs) {
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            const fs::path& p = e.path();
            if (e.is_regular_file() && (p.extension() == ".hpp" || p.extension() == ".cpp")) files.push_back(p);
        }
    }
    // Directory iteration has no fixed order; sorting makes the reports come out the same on each
    // run.
    std::sort(files.begin(), files.end());
    std::vector<IncludeLine> includes;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            const std::string_view header = QuotedInclude(line);
            if (header.empty()) continue;
            IncludeLine inc{fs::relative(file, root).generic_string(), n, std::string(header), ""};
            // The first base that holds the file wins, so a header beside the including file hides
            // one of the same name under src/.
            for (const fs::path& base : {file.parent_path(), root / "src", root / "apps"}) {
                if (fs::is_regular_file(base / inc.header)) {
                    // fs::relative also resolves "..": "../farm/a.hpp" included from src/core
                    // becomes "src/farm/a.hpp", which the folder prefixes can match.
                    inc.resolved = fs::relative(base / inc.header, root).generic_string();
                    break;
                }
            }
            includes.push_back(std::move(inc));
        }
    }
    return includes;
}

}  // namespace orc::test
