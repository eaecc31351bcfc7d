// `orchardine save dump` and `orchardine save load`, run as the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/data.hpp"
#include "support/run_command.hpp"
#include "support/save_samples.hpp"
#include "support/app_path.hpp"

using namespace orc;
using namespace orc::test;

namespace {

CommandResult Save(const std::string& args) { return RunCommand(ShellQuote(orc::test::AppPath()) + " save " + args); }

std::string Sample(const std::string& name) { return ShellQuote(SampleFolder() + "/" + name + ".json"); }

class SaveCommand : public ::testing::Test {
protected:
    std::string File(const std::string& name) { return folder.File(name); }
    TempFolder folder{"save-command"};
};

// One line on standard error, nothing on standard output, exit status 1.
void ExpectOneLineFailure(const CommandResult& r, const std::string& mentions) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
}

}  // namespace

TEST_F(SaveCommand, LoadWritesTheFileAndDumpPrintsItBack) {
    for (std::string name : {"played-kitchen", "played-inventory", "played-dining"}) {
        SCOPED_TRACE(name);
        CommandResult load = Save("load " + Sample(name) + " " + ShellQuote(File(name + ".Tovra")));
        ASSERT_EQ(load.status, 0) << load.err;
        AnyRecord expected = LoadSample(name);
        auto bytes = std::visit([](const auto& r) { return Data::ToBytes(r); }, expected);
        EXPECT_EQ(ReadBytes(File(name + ".Tovra")), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

        CommandResult dump = Save("dump " + ShellQuote(File(name + ".Tovra")));
        ASSERT_EQ(dump.status, 0) << dump.err;
        EXPECT_EQ(nrbf::Json::parse(dump.out), nrbf::Json::parse(ReadText(SampleFolder() + "/" + name + ".json")));
    }
}

TEST_F(SaveCommand, DumpRefusesWhatIsNotASaveFile) {
    WriteBytes(File("garbage.Tovra"), std::string("garbage"));
    ExpectOneLineFailure(Save("dump " + ShellQuote(File("garbage.Tovra"))), "not an MS-NRBF stream");
    ExpectOneLineFailure(Save("dump " + ShellQuote(File("absent.Tovra"))), "no such file");
}

TEST_F(SaveCommand, LoadRefusesBadJsonAndWritesNothing) {
    WriteBytes(File("syntax.json"), std::string("{\"$type\": "));
    WriteBytes(File("wrong.json"), std::string(R"({"$type":"DiningData","SpawnCustomerRegularly":"yes"})"));
    WriteBytes(File("unknown.json"), std::string(R"({"$type":"Kitchen"})"));
    WriteBytes(File("kept.Tovra"), std::string("the old file"));
    ExpectOneLineFailure(Save("load " + ShellQuote(File("syntax.json")) + " " + ShellQuote(File("out.Tovra"))),
                         "parse error");
    ExpectOneLineFailure(Save("load " + ShellQuote(File("wrong.json")) + " " + ShellQuote(File("kept.Tovra"))),
                         "$.SpawnCustomerRegularly: expected true or false");
    ExpectOneLineFailure(Save("load " + ShellQuote(File("unknown.json")) + " " + ShellQuote(File("out.Tovra"))),
                         "\"$type\"");
    ExpectOneLineFailure(Save("load " + ShellQuote(File("absent.json")) + " " + ShellQuote(File("out.Tovra"))),
                         "cannot be read");
    EXPECT_EQ(ReadText(File("kept.Tovra")), "the old file");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kept.Tovra", "syntax.json", "unknown.json", "wrong.json"}));
}

// A JSON file nested deeper than any save's is refused with one line before it is walked.
TEST_F(SaveCommand, LoadRefusesJsonNestedTooDeep) {
    WriteBytes(File("deep.json"), std::string(100000, '[') + std::string(100000, ']'));
    ExpectOneLineFailure(Save("load " + ShellQuote(File("deep.json")) + " " + ShellQuote(File("out.Tovra"))), "nested deeper than 32 levels");
    EXPECT_FALSE(std::filesystem::exists(File("out.Tovra")));
}

// An error quotes an excerpt of what it found: a name or a value of ten megabytes, or a text the
// parser stops in the middle of, gives one short line.
TEST_F(SaveCommand, LoadErrorsQuoteAnExcerptOfAHugeNameOrValue) {
    const std::string huge(std::size_t{10} << 20, 'x');
    struct Case {
        std::string json, mentions;
    };
    nlohmann::ordered_json withHugeKey = nrbf::Json::parse(ReadText(SampleFolder() + "/played-dining.json"));
    withHugeKey[huge] = 1;
    const Case cases[] = {
        {withHugeKey.dump(), "not a member of DiningData"},
        {R"({"$type":"DiningData","SpawnCustomerRegularly":")" + huge + R"("})", "expected true or false, found \"xxx"},
        {R"({"$type":"DiningData","SpawnCustomerRegularly":")" + huge, "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        WriteBytes(File("huge.json"), c.json);
        CommandResult r = Save("load " + ShellQuote(File("huge.json")) + " " + ShellQuote(File("out.Tovra")));
        ExpectOneLineFailure(r, c.mentions);
        EXPECT_LT(r.err.size(), 1000u);
        EXPECT_FALSE(std::filesystem::exists(File("out.Tovra")));
    }
}

// A record the game would refuse to read (here more null entries than a stream of its size may
// stand for) is not written: the game would only keep the file aside at its next start.
TEST_F(SaveCommand, LoadRefusesARecordTheGameWouldNotReadBack) {
    nlohmann::ordered_json j = nrbf::Json::parse(ReadText(SampleFolder() + "/played-dining.json"));
    j["tablesUnlockPrice"] = nlohmann::ordered_json(std::vector<std::nullptr_t>(200000, nullptr));
    WriteBytes(File("nulls.json"), j.dump());
    ExpectOneLineFailure(Save("load " + ShellQuote(File("nulls.json")) + " " + ShellQuote(File("out.Tovra"))),
                         "the game would not read this record back");
    EXPECT_FALSE(std::filesystem::exists(File("out.Tovra")));
}

// What is no regular file is refused at once with one line saying what it is, for both commands:
// never read until memory runs out (a device), never waited on (a FIFO). Nothing is written.
TEST_F(SaveCommand, RefusesWhatIsNoRegularFileAtOnce) {
    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", File("zero"));
    std::filesystem::create_directory(File("folder"));
    struct Case {
        std::string file, mentions;
    };
    const Case cases[] = {
        {"/dev/zero", "a device, not a regular file"},
        {File("zero"), "a device, not a regular file"},
        {File("fifo"), "a FIFO, not a regular file"},
        {File("folder"), "a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // `timeout` ends a command that waits, so that a fault fails the test instead of hanging it.
        const std::string app = "timeout 60 " + ShellQuote(orc::test::AppPath()) + " save ";
        ExpectOneLineFailure(RunCommand(app + "dump " + ShellQuote(c.file)), c.mentions);
        ExpectOneLineFailure(RunCommand(app + "load " + ShellQuote(c.file) + " " + ShellQuote(File("out.Tovra"))),
                             c.mentions);
        EXPECT_FALSE(std::filesystem::exists(File("out.Tovra")));
    }
}
