// libFuzzer target of the content loader and the world builder. The input's first line names one
// file of the shipped content ("scene/farm.json"); the rest replaces that file in a copy of the
// content folder. The world is then built and run for a few frames: any bytes give a world or a
// ContentError naming the file, never a crash, a hang or an error text in proportion to the input.
//
//   build-fuzz/content_fuzz -dict=fuzz/content_fuzz.dict -max_len=262144 -timeout=30 fuzz-out/content fuzz-out/content-seeds
//
// fuzz/make_content_seeds writes each shipped file as such an input into fuzz-out/content-seeds.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "content/content.hpp"
#include "fuzz_folder.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "scene/scene_builder.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

using orc::fuzz::Check;

namespace {

// A copy of the shipped content in a scratch folder, with each file's text kept to put it back.
struct ContentCopy {
    orc::fuzz::ScratchFolder folder{"content"};
    std::string dir = folder.File("content");
    std::string dataDir = folder.File("data");
    std::map<std::string, std::string, std::less<>> files;  // relative path -> shipped text

    ContentCopy() {
        namespace fs = std::filesystem;
        const fs::path shipped = ORCHARDINE_CONTENT_DIR;
        fs::copy(shipped, dir, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(shipped)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files[fs::relative(e.path(), shipped).generic_string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        orc::SetLogLevel("off");
    }
};

// A branch of its own per content file, so that the fuzzer keeps an input for each file it replaces
// (the shipped files alone all build the same world, which would keep only one of them).
template <int N>
[[gnu::noinline]] void Replacing(std::size_t index) {
    [[maybe_unused]] static volatile std::size_t sink;
    if (index == N) {
        sink = N;
        return;
    }
    if constexpr (N > 0) Replacing<N - 1>(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ContentCopy content;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    auto file = content.files.find(input.substr(0, newline));
    if (file == content.files.end()) return 0;
    Replacing<47>(static_cast<std::size_t>(std::distance(content.files.begin(), file)));
    const std::string path = content.dir + "/" + file->first;
    orc::fuzz::WriteWhole(path, input.substr(newline + 1));

    std::filesystem::remove_all(content.dataDir);
    {
        orc::World world(orc::WorldOptions{.seed = 1, .dataFolder = content.dataDir});
        try {
            orc::BuildWorld(world, content.dir);
            for (int frame = 0; frame < 30; ++frame) world.Step();
        } catch (const orc::ContentError& e) {
            Check(std::string_view(e.what()).size() < orc::fuzz::kMostErrorText);
            Check(!e.File().empty());
        }
    }
    orc::fuzz::WriteWhole(path, file->second);
    return 0;
}
