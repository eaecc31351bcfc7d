// Plays a recording (`orchardine sim --record FILE`) back under node, as `orchardine replay` does,
// and prints what the game logic cost per frame: the same recording replayed natively and here
// compares the wasm game with the native one.
//   node orchardine_replay_timing.js RECORDING   (ORCHARDINE_CONTENT names the content folder)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "input_recording.hpp"
#include "platform/log.hpp"
#include "run_game.hpp"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace orc::app;
    if (argc != 2) {
        std::fprintf(stderr, "usage: node orchardine_replay_timing.js RECORDING\n");
        return 2;
    }
    orc::SetLogLevel("warning");
    Recording rec;
    std::string error;
    if (!ReadRecording(argv[1], rec, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    std::string dir = (fs::temp_directory_path() / "orchardine-replay-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return 1;
    for (const RecordedFile& f : rec.files) std::ofstream(fs::path(dir) / f.name, std::ios::binary) << f.bytes;
    RunOptions game;
    game.seed = rec.seed;
    game.dataDir = dir;
    game.player = rec.player;
    game.network = rec.network;
    game.replay = &rec;
    const GameResult r = RunGame(game);
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("{\"status\": %d, \"frames\": %lld, \"wall_seconds\": %.4f, \"microseconds_per_frame\": %.3f}\n", r.status,
                r.frames, r.wallSeconds, r.frames > 0 ? r.wallSeconds * 1e6 / static_cast<double>(r.frames) : 0.0);
    if (r.status != 0) std::fprintf(stderr, "%s\n", r.error.c_str());
    return r.status;
}
