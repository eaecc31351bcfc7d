// `orchardine save dump FILE` prints a save file as JSON; `orchardine save load JSON FILE` writes a
// save file from such JSON (the root's "$type" says which record) and says what it wrote. A
// failure is one line on standard error and exit status 1; nothing is written then.
#include <iostream>
#include <memory>

#include "commands.hpp"
#include "core/data.hpp"
#include "platform/nrbf/json.hpp"
#include "platform/safe_file.hpp"

namespace orc::app {
namespace {

int Fail(std::string_view command, const std::string& message) {
    std::cerr << "orchardine save " << command << ": " << message << "\n";
    return 1;
}

// Whether the file at `path` begins as a JSON object or array does (after any white space).
bool LooksLikeJson(const std::string& path) {
    std::string head, error;
    constexpr std::size_t kLook = 4096;
    ReadRegularFile(path, head, error, {.maxBytes = kLook, .kind = "file", .links = Links::Follow});
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (head[first] == '{' || head[first] == '[');
}

int Dump(const std::string& file) {
    LoadResult<AnyRecord> r = Data::LoadAnyFile(file);
    if (r.status == LoadStatus::Missing) return Fail("dump", file + ": no such file");
    if (r.status == LoadStatus::Failed && LooksLikeJson(file))
        return Fail("dump", file +
                                " is plain JSON, not a save file: read it as it is (the data folder's settings.json is "
                                "one); save dump reads the .Tovra save files, MS-NRBF streams");
    if (r.status == LoadStatus::Failed) return Fail("dump", r.error);
    std::cout << std::visit([](const auto& record) { return nrbf::ToJson(record); }, *r.record).dump(2) << "\n";
    return 0;
}

int Load(const std::string& jsonFile, const std::string& file) {
    // A save file is at most 16 MiB; its JSON, a few times that.
    constexpr std::size_t kMaxJsonBytes = std::size_t{64} << 20;
    std::string text, error;
    switch (ReadRegularFile(jsonFile, text, error, {.maxBytes = kMaxJsonBytes, .kind = "save's JSON", .links = Links::Follow})) {
        case FileStatus::Done: break;
        case FileStatus::Missing: return Fail("load", jsonFile + ": cannot be read: there is no such file");
        case FileStatus::Failed: return Fail("load", jsonFile + ": cannot be read: " + error);
    }
    AnyRecord record;
    try {
        record = nrbf::FromJsonTextAny<AnyRecord>(text);
    } catch (const nrbf::JsonError& e) {
        return Fail("load", jsonFile + ": " + e.what());
    }
    auto bytes = std::visit([](const auto& r) { return Data::ToBytes(r); }, record);
    // A record the game would refuse to read (an array longer than the reader takes, say) is not
    // written: the file would only be kept aside at the next start.
    LoadResult<AnyRecord> check = Data::AnyFromBytes(bytes);
    if (check.status != LoadStatus::Loaded || !(*check.record == record))
        return Fail("load", jsonFile + ": the game would not read this record back: " + check.error);
    error = WriteFileAtomically(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!error.empty()) return Fail("load", error);
    const std::string type = std::visit([](const auto& r) { return nrbf::ToJson(r).value("$type", std::string()); }, record);
    std::cout << "orchardine save load: wrote " << file << ": a " << type << " record, " << bytes.size() << " bytes\n";
    return 0;
}

}  // namespace

void AddSaveCommand(CLI::App& app, int& status) {
    auto* save = app.add_subcommand("save", "Read and write save files");
    save->require_subcommand(1);

    auto* dump = save->add_subcommand("dump", "Print a save file as JSON");
    auto dumpFile = std::make_shared<std::string>();
    dump->add_option("FILE", *dumpFile, "a .Tovra save file")->required();
    dump->callback([&status, dumpFile] { status = Dump(*dumpFile); });

    auto* load = save->add_subcommand("load", "Write a save file from JSON as `save dump` prints it");
    auto loadFiles = std::make_shared<std::pair<std::string, std::string>>();
    load->add_option("JSON", loadFiles->first, "the JSON file")->required();
    load->add_option("FILE", loadFiles->second, "the save file to write")->required();
    load->callback([&status, loadFiles] { status = Load(loadFiles->first, loadFiles->second); });
}

}  // namespace orc::app
