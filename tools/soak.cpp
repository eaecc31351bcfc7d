// orchardine_soak: plays the default game for simulated hours in one process and samples, at the
// start, every simulated hour and at the end, what could grow without bound over a long session:
// the process's memory (resident set from /proc/self/statm, heap in use from mallinfo2), the
// world's objects, colliders, pending timed calls, running tweens and idle pooled copies, the
// customers and waiters the managers hold, the log lines written, and the data folder's files.
//
//   orchardine_soak --hours 10 --start full --player idle --data-dir /tmp/soak
//
// With --check it exits 1 when, from the first hourly sample (the game warmed up) to the end,
// memory, objects, pools or the data folder grew beyond a small allowance, printing what grew.
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/bot.hpp"
#include "content/content.hpp"
#include "core/game_manager.hpp"
#include "dining/dining_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/timers.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"
#include "scene/scene_builder.hpp"
#include "scene/shipped_saves.hpp"

namespace {

namespace fs = std::filesystem;
using orc::World;

struct Sample {
    double hour = 0;
    double rssMb = 0;
    double heapMb = 0;
    int objects = 0;
    int colliders = 0;
    int timers = 0;
    int tweens = 0;
    int pooledIdle = 0;
    int customers = 0;
    int waiters = 0;
    long long logLines = 0;  // lines the log wrote since the sample before, at every level
    std::uintmax_t dataBytes = 0;
    int dataFiles = 0;
    std::string largestFile;
    std::uintmax_t largestBytes = 0;
};

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Names of every template of the content's scene files: the pools are kept per template.
std::vector<std::string> TemplateNames(const orc::Content& content) {
    std::vector<std::string> names;
    for (const auto& doc : content.SceneFiles()) {
        auto t = doc.json.find("templates");
        if (t == doc.json.end() || !t->is_object()) continue;
        for (const auto& item : t->items()) names.push_back(item.key());
    }
    return names;
}

Sample Take(World& world, const std::vector<std::string>& templates, const std::string& dataDir, long long logLines) {
    Sample s;
    s.hour = world.time.unscaledTime / 3600.0;
    s.rssMb = ResidentMb();
    s.heapMb = static_cast<double>(::mallinfo2().uordblks) / (1024.0 * 1024.0);
    s.objects = world.ObjectCount();
    s.colliders = world.GetPhysics().ColliderCount();
    s.timers = world.GetTimers().PendingCount();
    s.tweens = world.GetTweens().ActiveCount();
    for (const std::string& t : templates) s.pooledIdle += world.IdleInPool(t);
    if (orc::DiningManager* d = orc::GameManager::DiningManager()) s.customers = static_cast<int>(d->customers.size());
    if (orc::KitchenManager* k = orc::GameManager::KitchenManager()) s.waiters = k->GetWaiterCount();
    s.logLines = logLines;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dataDir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::uintmax_t size = e.file_size(ec);
        if (ec) continue;
        s.dataBytes += size;
        ++s.dataFiles;
        if (size >= s.largestBytes) {
            s.largestBytes = size;
            s.largestFile = fs::relative(e.path(), dataDir, ec).generic_string();
        }
    }
    return s;
}

nlohmann::ordered_json ToJson(const Sample& s) {
    return {{"hour", s.hour},
            {"rss_mb", s.rssMb},
            {"heap_mb", s.heapMb},
            {"objects", s.objects},
            {"colliders", s.colliders},
            {"timers", s.timers},
            {"tweens", s.tweens},
            {"pooled_idle", s.pooledIdle},
            {"customers", s.customers},
            {"waiters", s.waiters},
            {"log_lines", s.logLines},
            {"data_bytes", s.dataBytes},
            {"data_files", s.dataFiles},
            {"largest_file", s.largestFile},
            {"largest_bytes", s.largestBytes}};
}

void PrintRow(const Sample& s) {
    std::printf("%6.2f %8.1f %8.1f %8d %9d %7d %7d %7d %9d %7d %9lld %10ju %6d  %s (%ju)\n", s.hour, s.rssMb, s.heapMb,
                s.objects, s.colliders, s.timers, s.tweens, s.pooledIdle, s.customers, s.waiters, s.logLines,
                s.dataBytes, s.dataFiles, s.largestFile.c_str(), s.largestBytes);
    std::fflush(stdout);
}

// What grew from `warm` to `end` beyond an allowance: a few megabytes of memory (the allocator
// keeps freed blocks), a tenth more objects or pooled copies, a megabyte of files.
std::vector<std::string> Growth(const Sample& warm, const Sample& end) {
    std::vector<std::string> grew;
    auto check = [&](const char* what, double from, double to, double allowance) {
        if (to > from + allowance)
            grew.push_back(std::string(what) + ": " + std::to_string(from) + " -> " + std::to_string(to));
    };
    check("rss_mb", warm.rssMb, end.rssMb, 16);
    check("heap_mb", warm.heapMb, end.heapMb, 8);
    check("objects", warm.objects, end.objects, warm.objects * 0.1);
    check("colliders", warm.colliders, end.colliders, warm.colliders * 0.1);
    check("timers", warm.timers, end.timers, 64 + warm.timers * 0.1);
    check("tweens", warm.tweens, end.tweens, 64 + warm.tweens * 0.1);
    check("pooled_idle", warm.pooledIdle, end.pooledIdle, 64 + warm.pooledIdle * 0.1);
    check("customers", warm.customers, end.customers, 0);
    check("data_bytes", static_cast<double>(warm.dataBytes), static_cast<double>(end.dataBytes), 1 << 20);
    return grew;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays the default game for simulated hours, sampling memory, pools and the data folder"};
    double hours = 10;
    std::uint64_t seed = 1;
    std::string start = "full", player = "idle", dataDir;
    bool json = false, check = false;
    app.add_option("--hours", hours, "Simulated hours to play")->check(CLI::Range(0.0, 1000.0));
    app.add_option("--seed", seed, "Seed of the world's random generator");
    app.add_option("--start", start, "new: a new game; full: everything bought and every staff member hired")
        ->check(CLI::IsMember({"new", "full"}));
    app.add_option("--player", player, "bot: the built-in bot plays; idle: the staff run the place")
        ->check(CLI::IsMember({"bot", "idle"}));
    app.add_option("--data-dir", dataDir, "An empty (or missing) folder for the game's files")->required();
    app.add_flag("--json", json, "Print the samples as one JSON object");
    app.add_flag("--check", check, "Exit 1 when anything grew from the first hour to the end");
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_empty(dataDir, ec)) {
        std::cerr << "orchardine_soak: " << dataDir << " is not an empty folder\n";
        return 2;
    }
    orc::SetLogLevel("off");
    const std::string contentDir = orc::Content::DefaultDir();
    if (start == "full") {
        orc::ShippedSaves saves = orc::ShippedSaves::Read(contentDir);
        saves.BuyEverything();
        saves.HireEveryone();
        std::string error = saves.Write(dataDir);
        if (error.empty()) error = orc::WriteTutorialDone(dataDir);
        if (!error.empty()) {
            std::cerr << "orchardine_soak: cannot write the full start: " << error << "\n";
            return 2;
        }
    }

    // The lines the log writes (at every level), counted and emptied as the game goes.
    orc::LogCapture log;
    long long logLines = 0;
    std::vector<std::string> firstLines;  // the first few distinct texts, to say what was logged
    auto drainLog = [&] {
        for (const std::string& line : log.Written()) {
            if (firstLines.size() < 8 && std::find(firstLines.begin(), firstLines.end(), line) == firstLines.end())
                firstLines.push_back(line);
        }
        logLines += static_cast<long long>(log.Written().size());
        log.Clear();
    };

    World world(orc::WorldOptions{.seed = seed, .dataFolder = dataDir});
    std::shared_ptr<orc::Content> content;
    try {
        content = orc::BuildWorld(world, contentDir);
    } catch (const orc::ContentError& e) {
        std::cerr << "orchardine_soak: content error: " << e.what() << "\n";
        return 2;
    }
    const std::vector<std::string> templates = TemplateNames(*content);
    orc::Bot bot(world);
    bot.SetIdle(player == "idle");

    if (!json)
        std::printf("%6s %8s %8s %8s %9s %7s %7s %7s %9s %7s %9s %10s %6s  %s\n", "hour", "rss_mb", "heap_mb",
                    "objects", "colliders", "timers", "tweens", "pooled", "customers", "waiters", "log_lines",
                    "data_bytes", "files", "largest file");
    std::vector<Sample> samples;
    auto sample = [&] {
        drainLog();
        samples.push_back(Take(world, templates, dataDir, logLines));
        logLines = 0;
        if (!json) PrintRow(samples.back());
    };
    sample();
    const long long framesPerHour = 3600LL * world.Options().framesPerSecond;
    const long long frames = static_cast<long long>(hours * static_cast<double>(framesPerHour) + 0.5);
    for (long long f = 1; f <= frames; ++f) {
        bot.Tick();
        world.Step();
        if (f % 600 == 0) drainLog();
        if (f % framesPerHour == 0 && f != frames) sample();
    }
    world.SetApplicationPause(true);
    sample();

    std::vector<std::string> grew;
    if (samples.size() >= 3) grew = Growth(samples[1], samples.back());
    if (json) {
        nlohmann::ordered_json out;
        out["start"] = start;
        out["player"] = player;
        out["samples"] = nlohmann::ordered_json::array();
        for (const Sample& s : samples) out["samples"].push_back(ToJson(s));
        out["first_log_lines"] = firstLines;
        out["grew"] = grew;
        std::cout << out.dump(1) << "\n";
    } else {
        for (const std::string& line : firstLines) std::cout << "log: " << line << "\n";
        for (const std::string& g : grew) std::cout << "grew: " << g << "\n";
    }
    return check && !grew.empty() ? 1 : 0;
}
