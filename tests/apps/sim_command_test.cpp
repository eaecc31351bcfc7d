// `orchardine sim`, run as the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_command.hpp"

using namespace orc::test;

namespace {
CommandResult Sim(const std::string& args) { return RunCommand(ShellQuote(ORCHARDINE_APP_PATH) + " sim --json " + args); }
}  // namespace

// A game that could not be saved says so in the summary and the exit status, and logs each
// reason once rather than at every attempt.
TEST(SimCommand, AGameThatCannotBeSavedSaysSoAndFails) {
    TempFolder data("sim");
    CommandResult ok = Sim("--seconds 20 --data-dir " + ShellQuote(data.Path().string()));
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(nlohmann::json::parse(ok.out).at("saved").get<bool>());

    // A folder in which no file can be made.
    CommandResult bad = Sim("--seconds 20 --data-dir /proc/self/fdinfo");
    EXPECT_EQ(bad.status, 3);
    EXPECT_FALSE(nlohmann::json::parse(bad.out).at("saved").get<bool>());
    EXPECT_NE(bad.err.find("orchardine sim: the game could not be saved in /proc/self/fdinfo"), std::string::npos) << bad.err;
    std::size_t lines = 0, pos = 0;
    while ((pos = bad.err.find("save failed=> cannot create /proc/self/fdinfo/KitchenData.Tovra.tmp", pos)) != std::string::npos)
        ++lines, ++pos;
    EXPECT_EQ(lines, 1u) << bad.err;
}
