// libFuzzer target of the recording reader (`orchardine replay`'s): any bytes give a recording or
// a refusal naming the line and the frame in a short text, never a crash; a recording it gives
// holds together, so that a replay can walk it without a check of its own: every index within
// what it indexes, the frames of its runs adding up to its length, its purchases within it.
//
//   build-fuzz/recording_fuzz -dict=fuzz/recording_fuzz.dict -max_len=1100000 fuzz-out/recording fuzz/recording_seeds
//
// fuzz/recording_seeds holds recordings of short games: a headless one from an empty folder, one
// of a bought-out restaurant whose files travel in it (with a press line put in by hand), and a
// window's hand.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_folder.hpp"
#include "input_recording.hpp"

using orc::fuzz::Check;
using Kind = orc::app::Recording::Event::Kind;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orc::app::Recording rec;
    std::string error;
    if (!orc::app::ReadRecordingText(std::string(reinterpret_cast<const char*>(data), size), rec, error)) {
        Check(!error.empty() && error.size() < orc::fuzz::kMostErrorText);
        return 0;
    }
    Check(rec.version == orc::app::kRecordingVersion || rec.version == orc::app::kWindowRecordingVersion);
    std::int64_t frames = 0;
    for (const orc::app::Recording::Event& e : rec.events) {
        switch (e.kind) {
            case Kind::Stick:
            case Kind::Frames:
                Check(e.frames > 0);
                frames += e.frames;
                break;
            case Kind::Press:
            case Kind::Pressed: Check(e.widget < rec.widgets.size()); break;
            case Kind::Hand: Check(e.count > 0 && std::size_t{e.first} + e.count <= rec.pointer.size()); break;
            case Kind::Answer: Check(e.first < rec.answers.size()); break;
            case Kind::Size: Check(e.width > 0 && e.height > 0); break;
            case Kind::Keys: break;
        }
        // A headless recording holds sticks and presses only, a window's the hand's lines only.
        const bool headless = e.kind == Kind::Stick || e.kind == Kind::Press;
        Check(headless == !rec.Window());
    }
    Check(frames == rec.frames);
    for (const std::string& path : rec.widgets) Check(nlohmann::json::accept(path));
    for (const orc::app::RecordedFile& f : rec.files)
        Check(!f.name.empty() && f.name.find('/') == std::string::npos && f.name != "." && f.name != "..");
    std::int64_t last = 0;
    for (const orc::app::GameOutcome::Purchase& p : rec.outcome.purchases) {
        Check(p.frame >= 1 && p.frame <= rec.frames && p.frame >= last && !p.what.empty());
        last = p.frame;
    }
    for (const orc::app::GameOutcome::File& f : rec.outcome.files) Check(f.hash.size() == 16);
    return 0;
}
