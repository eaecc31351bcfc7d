// Save files against the reference .NET formatter (mono's BinaryFormatter), both ways: the peer
// (RecordPeer.cs, compiled here with mcs) writes every sample record, and our bytes must equal its
// bytes and our reader must give back every value; the peer reads the files we write and prints
// their values; and our reader takes graphs with shared references that only the peer can write.
#include <gtest/gtest.h>

#include <memory>

#include "core/data.hpp"
#include "platform/nrbf/json.hpp"
#include "platform/nrbf/writer.hpp"
#include "support/run_command.hpp"
#include "support/save_samples.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

using namespace orc;
using namespace orc::test;

namespace {

const std::string kPeerSource = std::string(ORCHARDINE_TEST_DIR) + "/interop/RecordPeer.cs";
// A second build of the peer under another assembly name, for the library name setting.
constexpr std::string_view kOtherAssembly = "OrchardinePeer";
const std::string kOtherLibrary =
    std::string(kOtherAssembly) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The peer's work, done once for the whole test program: the samples are written to `cases/` as
// JSON and as our files, the peer encodes and decodes them and writes its shared-reference graphs
// to `shared/`.
struct PeerRun {
    std::string skip;     // why the peer cannot run here
    std::string failure;  // what went wrong running it
    std::unique_ptr<TempFolder> folder;
    std::vector<SampleRecord> samples;

    std::string Cases(const std::string& file = "") const { return folder->File("cases/" + file); }
    std::string Shared(const std::string& file = "") const { return folder->File("shared/" + file); }
};

bool Have(const std::string& tool) { return RunCommand("command -v " + tool).status == 0; }

// Runs the command and returns an empty text, or what failed.
std::string Try(const std::string& command) {
    CommandResult r = RunCommand(command);
    return r.status == 0 ? std::string() : command + " exited with " + std::to_string(r.status) + ": " + r.out + r.err;
}

std::string Compile(const PeerRun& run, std::string_view assembly) {
    return Try("mcs -out:" + ShellQuote(run.folder->File(std::string(assembly) + ".exe")) + " " +
               ShellQuote(kPeerSource));
}

std::string Peer(const PeerRun& run, std::string_view assembly, const std::string& mode, const std::string& dir) {
    return Try("mono " + ShellQuote(run.folder->File(std::string(assembly) + ".exe")) + " " + mode + " " +
               ShellQuote(dir));
}

PeerRun StartPeer() {
    PeerRun run;
    if (!Have("mcs") || !Have("mono")) {
        run.skip = "mono or mcs is not installed; scripts/install-deps installs mono-mcs and mono-runtime";
        return run;
    }
    run.folder = std::make_unique<TempFolder>("interop");
    run.samples = AllSamples();
    std::filesystem::create_directories(run.Cases());
    std::filesystem::create_directories(run.Shared());
    std::filesystem::create_directories(run.folder->File("other"));
    for (const SampleRecord& s : run.samples) {
        std::visit(
            [&](const auto& record) {
                WriteBytes(run.Cases(s.name + ".json"), nrbf::ToJson(record).dump());
                WriteBytes(run.Cases(s.name + ".ours.Tovra"), Data::ToBytes(record));
            },
            s.record);
    }
    WriteBytes(run.folder->File("other/played-kitchen.json"), ReadText(SampleFolder() + "/played-kitchen.json"));
    for (std::string step :
         {Compile(run, "Orchardine"), Compile(run, kOtherAssembly), Peer(run, "Orchardine", "encode", run.Cases()),
          Peer(run, "Orchardine", "decode", run.Cases()), Peer(run, "Orchardine", "shared", run.Shared()),
          Peer(run, kOtherAssembly, "encode", run.folder->File("other"))}) {
        if (!step.empty() && run.failure.empty()) run.failure = step;
    }
    return run;
}

const PeerRun& ThePeer() {
    static const PeerRun run = StartPeer();
    return run;
}

class Interop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ThePeer().skip.empty()) GTEST_SKIP() << ThePeer().skip;
        ASSERT_EQ(ThePeer().failure, "");
        ASSERT_GE(ThePeer().samples.size(), 14u);
    }
};

std::vector<std::uint8_t> ToBytes(const AnyRecord& record) {
    std::span<const std::uint8_t> b = std::visit([](const auto& r) { return Data::ToBytes(r); }, record);
    return {b.begin(), b.end()};
}

nrbf::Json ToJson(const AnyRecord& record) {
    return std::visit([](const auto& r) { return nrbf::ToJson(r); }, record);
}

}  // namespace

TEST_F(Interop, OurBytesEqualTheReferenceFormattersBytes) {
    for (const SampleRecord& s : ThePeer().samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(ToBytes(s.record), ReadBytes(ThePeer().Cases(s.name + ".mono.Tovra")));
    }
}

TEST_F(Interop, WeReadEveryValueTheReferenceWrites) {
    for (const SampleRecord& s : ThePeer().samples) {
        SCOPED_TRACE(s.name);
        LoadResult<AnyRecord> r = Data::AnyFromBytes(ReadBytes(ThePeer().Cases(s.name + ".mono.Tovra")));
        ASSERT_EQ(r.status, LoadStatus::Loaded) << r.error;
        EXPECT_TRUE(*r.record == s.record) << ToJson(*r.record).dump() << "\nexpected\n" << ToJson(s.record).dump();
    }
}

TEST_F(Interop, TheReferenceReadsEveryValueWeWrite) {
    for (const SampleRecord& s : ThePeer().samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(nrbf::Json::parse(ReadText(ThePeer().Cases(s.name + ".ours.json"))), ToJson(s.record));
    }
}

TEST_F(Interop, WeReadSharedReferencesForwardAndBackward) {
    for (std::string name : {"shared-kitchen", "shared-backward-inventory", "shared-dining"}) {
        SCOPED_TRACE(name);
        LoadResult<AnyRecord> r = Data::AnyFromBytes(ReadBytes(ThePeer().Shared(name + ".Tovra")));
        ASSERT_EQ(r.status, LoadStatus::Loaded) << r.error;
        EXPECT_EQ(ToJson(*r.record), nrbf::Json::parse(ReadText(ThePeer().Shared(name + ".json"))));
    }
}

TEST_F(Interop, AnotherLibraryNameGivesTheReferenceBytesOfThatAssembly) {
    nrbf::Writer writer(kOtherLibrary);
    std::span<const std::uint8_t> ours = writer.Write(LoadSample<KitchenData>("played-kitchen"));
    EXPECT_EQ(std::vector<std::uint8_t>(ours.begin(), ours.end()),
              ReadBytes(ThePeer().folder->File("other/played-kitchen.mono.Tovra")));
    // and the reader takes any library name
    EXPECT_EQ(Data::FromBytes<KitchenData>(ours).status, LoadStatus::Loaded);
}
