// libFuzzer target of the settings file. Any bytes as "settings.json" give a store or an error
// line with the file kept aside, never a crash; a store that read the file writes a file that reads
// back with the same keys and values.
//
//   build-fuzz/settings_fuzz -dict=fuzz/settings_fuzz.dict -max_len=65536 fuzz-out/settings fuzz/settings_seeds
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "fuzz_folder.hpp"
#include "platform/log.hpp"
#include "platform/settings.hpp"

using orc::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const orc::fuzz::ScratchFolder folder("settings");
    static const bool quiet = (orc::SetLogLevel("off"), true);
    (void)quiet;
    folder.Clear();
    const std::string path = folder.File("settings.json");
    orc::fuzz::WriteWhole(path, {reinterpret_cast<const char*>(data), size});

    orc::LogCapture log;
    orc::Settings settings(path);
    for (const std::string& line : log.Lines()) Check(line.size() < orc::fuzz::kMostErrorText);
    // A file that was not read is kept aside, never overwritten.
    const bool read = std::filesystem::exists(path) && log.Lines().empty();
    if (!read) return 0;

    // Mark the store changed so it writes; what it writes reads back key for key.
    settings.SetInt("fuzz.mark", 1);
    Check(settings.Flush());
    orc::Settings again(path);
    Check(log.Lines().empty());
    Check(again.GetInt("fuzz.mark") == 1);
    const auto j = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, v] : j.items()) {
        if (key == "fuzz.mark") continue;
        Check(settings.HasKey(key) == again.HasKey(key));
        if (!settings.HasKey(key)) continue;
        Check(settings.GetInt(key, -7) == again.GetInt(key, -7));
        const float a = settings.GetFloat(key, -7.0f), b = again.GetFloat(key, -7.0f);
        Check(std::isfinite(a) && a == b);
    }
    return 0;
}
