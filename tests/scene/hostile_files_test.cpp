// The shipped game started on a data folder or a content folder in which something else than the
// game's own files stands at one of their names: a link pointing out of the folder, a FIFO, a
// device, a folder, a file larger than any of the game's. The game never writes through a link,
// never waits on a FIFO, never reads a device, and still saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "content/fields.hpp"
#include "platform/engine.hpp"
#include "support/hang_guard.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;
using namespace orc::test;
namespace fs = std::filesystem;

namespace {

// Ends with a line the game never finished: an event log that cut it would cut this file.
constexpr const char* kOutsideText = "{\"TutIndex\": 9}\nnot the game's";

struct Folders {
    std::string data;     // the game's data folder
    std::string outside;  // a folder the game has no business writing in, holding "target"
    std::string Data(const std::string& name) const { return data + "/" + name; }
    std::string Target() const { return outside + "/target"; }
};

void LinkOut(const Folders& f, const std::string& name) {
    fs::create_directories(fs::path(f.Data(name)).parent_path());
    fs::create_symlink(f.Target(), f.Data(name));
}

void Fifo(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

}  // namespace

TEST(HostileFiles, TheGameWritesThroughNoLinkWaitsOnNoFifoAndStillSaves) {
    struct Case {
        std::string name;
        std::function<void(const Folders&)> plant;
        std::function<void(const Folders&, const LogCapture&)> check;  // what else holds afterwards
    };
    auto regular = [](const std::string& name) {
        return [name](const Folders& f, const LogCapture&) { EXPECT_TRUE(IsRegular(f.Data(name))) << name; };
    };
    auto keptAside = [](const std::string& name) {
        return [name](const Folders& f, const LogCapture&) {
            EXPECT_TRUE(IsRegular(f.Data(name))) << name;
            EXPECT_TRUE(fs::exists(fs::symlink_status(f.Data(name + ".unreadable-1")))) << name;
        };
    };
    const Case cases[] = {
        {"settings.json.tmp links out", [](const Folders& f) { LinkOut(f, "settings.json.tmp"); },
         regular("settings.json")},
        {"KitchenData.Tovra.tmp links out", [](const Folders& f) { LinkOut(f, "KitchenData.Tovra.tmp"); },
         regular("KitchenData.Tovra")},
        {"settings.json links out", [](const Folders& f) { LinkOut(f, "settings.json"); },
         [](const Folders& f, const LogCapture&) {
             EXPECT_TRUE(IsRegular(f.Data("settings.json")));
             EXPECT_TRUE(IsLink(f.Data("settings.json.unreadable-1")));
         }},
        {"KitchenData.Tovra links out", [](const Folders& f) { LinkOut(f, "KitchenData.Tovra"); },
         [](const Folders& f, const LogCapture&) {
             EXPECT_TRUE(IsRegular(f.Data("KitchenData.Tovra")));
             EXPECT_TRUE(IsLink(f.Data("KitchenData.Tovra.unreadable-1")));
         }},
        {"settings.json links to /dev/zero", [](const Folders& f) { fs::create_symlink("/dev/zero", f.Data("settings.json")); },
         keptAside("settings.json")},
        {"KitchenData.Tovra is a folder", [](const Folders& f) { fs::create_directories(f.Data("KitchenData.Tovra/x")); },
         keptAside("KitchenData.Tovra")},
        {"FarmData.Tovra is larger than any save",
         [](const Folders& f) { WriteBytes(f.Data("FarmData.Tovra"), std::string((std::size_t{16} << 20) + 1, '\0')); },
         keptAside("FarmData.Tovra")},
        {"save.journal links out", [](const Folders& f) { LinkOut(f, "save.journal"); }, regular("save.journal")},
        {"save.journal is a FIFO", [](const Folders& f) { Fifo(f.Data("save.journal")); }, regular("save.journal")},
        {"save.journal.tmp links out", [](const Folders& f) { LinkOut(f, "save.journal.tmp"); }, regular("save.journal")},
        {"save.journal is a folder", [](const Folders& f) { fs::create_directories(f.Data("save.journal/x")); },
         [](const Folders& f, const LogCapture& log) {
             EXPECT_TRUE(fs::is_directory(f.Data("save.journal/x"))) << "left as it is";
             EXPECT_TRUE(log.Contains("no save journal; every purchase waits for the disk=>"));
         }},
        {"navmesh.cache is a FIFO", [](const Folders& f) { Fifo(f.Data("navmesh.cache")); }, regular("navmesh.cache")},
        {"navmesh.cache.tmp links out", [](const Folders& f) { LinkOut(f, "navmesh.cache.tmp"); },
         regular("navmesh.cache")},
        {"analytics/install.json.tmp links out", [](const Folders& f) { LinkOut(f, "analytics/install.json.tmp"); },
         regular("analytics/install.json")},
        {"analytics/.write_check links out", [](const Folders& f) { LinkOut(f, "analytics/.write_check"); },
         regular("analytics/app_events.jsonl")},
        {"analytics/game_events.jsonl links out", [](const Folders& f) { LinkOut(f, "analytics/game_events.jsonl"); },
         [](const Folders&, const LogCapture& log) { EXPECT_TRUE(log.Contains("analytics: cannot write")); }},
        {"analytics/game_events.jsonl is a FIFO", [](const Folders& f) { Fifo(f.Data("analytics/game_events.jsonl")); },
         [](const Folders&, const LogCapture& log) { EXPECT_TRUE(log.Contains("a FIFO, not a regular file")); }},
        {"analytics links to a folder outside", [](const Folders& f) { fs::create_directory_symlink(f.outside, f.Data("analytics")); },
         [](const Folders& f, const LogCapture&) {
             std::vector<std::string> names;
             for (const auto& e : fs::directory_iterator(f.outside)) names.push_back(e.path().filename().string());
             EXPECT_EQ(names, std::vector<std::string>{"target"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder outside("hostile-outside");
        TestWorld tw;
        tw.UseShippedContent();
        const Folders f{tw.DataDir(), outside.Path().string()};
        WriteBytes(f.Target(), std::string(kOutsideText));
        c.plant(f);
        LogCapture log;
        {
            HangGuard guard(120);
            World& w = tw.Build();
            w.RunFor(2);
            EXPECT_TRUE(w.GetSaves().SaveNow());
            tw.End();
        }
        EXPECT_EQ(ReadText(f.Target()), kOutsideText);
        for (const char* file : {"settings.json", "FarmData.Tovra", "KitchenData.Tovra", "DiningData.Tovra"})
            EXPECT_TRUE(IsRegular(f.Data(file))) << file;
        c.check(f, log);
    }
}

// A content file that is no regular file is a content error naming it, at once: never a start
// that waits for ever on a FIFO, or reads a device until memory runs out.
TEST(HostileFiles, AContentFileThatIsNoRegularFileIsAContentError) {
    struct Case {
        std::string name;
        std::function<void(const std::string& file)> plant;
        std::string says;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "a FIFO"},
        {"a link to /dev/zero", [](const std::string& file) { fs::create_symlink("/dev/zero", file); }, "a device"},
        {"a folder", [](const std::string& file) { fs::create_directory(file); }, "a folder"},
        {"larger than any content file",
         [](const std::string& file) { WriteBytes(file, std::string((std::size_t{8} << 20) + 1, ' ')); },
         "larger than any content file"},
    };
    for (const char* shipped : {"scene/farm.json", "animations.json", "items.json", "dining_data.json"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shipped) + " is " + c.name);
            TestWorld tw;
            tw.UseShippedContent();
            const std::string file = tw.ContentDir() + "/" + shipped;
            fs::remove(file);
            c.plant(file);
            HangGuard guard(120);
            try {
                tw.Build();
                ADD_FAILURE() << "the game started";
            } catch (const ContentError& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(file), std::string::npos) << what;
                EXPECT_NE(what.find(c.says), std::string::npos) << what;
            }
        }
    }
}
