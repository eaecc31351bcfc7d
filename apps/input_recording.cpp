#include "input_recording.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bot/purchase_ledger.hpp"
#include "content/content.hpp"
#include "core/wallet.hpp"
#include "game_launch.hpp"
#include "platform/game_object.hpp"
#include "platform/joystick.hpp"
#include "platform/json_limits.hpp"
#include "platform/portable.hpp"
#include "platform/safe_file.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "recorded_network.hpp"
#include "window_hand.hpp"

namespace orc::app {
namespace {

using Json = nlohmann::json;

// Bounds of what a recording may hold. The data folder of a game holds a few small save files;
// a simulated year is the longest game the commands run.
constexpr std::size_t kMaxFiles = 64;
constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
constexpr std::size_t kMaxFilesBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxRecordingBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxLineBytes = 1 << 20;                           // every line but a file's
constexpr std::size_t kMaxFileLineBytes = kMaxFileBytes / 3 * 4 + 1024;  // a file's, in base64
constexpr std::int64_t kMaxFrames = 31536000LL * 60;
constexpr std::size_t kMaxPathParts = 64;
constexpr std::size_t kMaxNameBytes = 255;
constexpr int kMaxNesting = 8;
constexpr float kMaxPush = 1.0001f;  // a clipped push's length rounds a hair above 1 at most
constexpr std::int64_t kMaxWindowSide = 16384;  // drawing pixels: the widest window's, at twice the density
constexpr double kMaxPixel = 1 << 20;           // a pointer held outside the window is still reported
constexpr std::size_t kMaxPollEvents = 2048;     // pointer events in one poll
constexpr std::size_t kMaxPurchases = 20000;     // far more than any content offers to buy

// A name the recording may give a file of the data folder: a plain name, never a path.
bool PlainFileName(std::string_view name) {
    // The dot names are refused because they name folders, and the separators below because they
    // would lead out of the data folder.
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

// One line of at most `limit` bytes without its newline. False at the end of the file; `cut`
// tells a last line without its newline (a write cut short), `tooLong` one beyond the limit.
bool ReadLine(std::streambuf& in, std::size_t limit, std::string& line, bool& cut, bool& tooLong) {
    line.clear();
    cut = tooLong = false;
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            cut = !line.empty();
            return !line.empty();
        }
        if (c == '\n') return true;
        // A line of exactly `limit` bytes still passes. Beyond that the rest stays unread in the
        // stream, so the caller has to stop after `tooLong`; this bounds the memory a line can
        // take.
        if (line.size() >= limit) {
            tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
    }
}

bool WholeNumber(const Json& j, std::int64_t lowest, std::int64_t highest, std::int64_t& out) {
    // The JSON library keeps non-negative integers as unsigned and calls them integers too, so
    // this test comes first. Comparing before the cast stops a value above the int64 range from
    // wrapping to a negative one. `highest` must not be negative. A number with a fraction or
    // exponent, even 3.0, is refused.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(highest)) return false;
        out = static_cast<std::int64_t>(v);
    } else if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
    } else {
        return false;
    }
    return out >= lowest && out <= highest;
}

bool ValidPath(const Json& path) {
    if (!path.is_array() || path.empty() || path.size() > kMaxPathParts) return false;
    for (const Json& part : path) {
        const Json* name = &part;
        if (part.is_array()) {
            std::int64_t k = 0;
            // The index starts at 1 because the first sibling of a name is written as the bare
            // name, which leaves one spelling for each position.
            if (part.size() != 2 || !WholeNumber(part[1], 1, 1 << 20, k)) return false;
            name = &part[0];
        }
        if (!name->is_string() || name->get_ref<const std::string&>().size() > kMaxNameBytes) return false;
    }
    return true;
}

class Reader {
public:
    Reader(Recording& out, std::string& error) : out_(out), error_(error) {}

    bool Read(const std::string& path) {
        std::string text, why;
        switch (ReadRegularFile(path, text, why,
                                {.maxBytes = kMaxRecordingBytes, .kind = "recording", .links = Links::Follow})) {
            case FileStatus::Done: break;
            case FileStatus::Missing: return Fail("cannot read the recording: there is no such file");
            case FileStatus::Failed: return Fail("cannot read the recording: " + why);
        }
        return Parse(std::move(text));
    }

    bool Parse(std::string text) {
        if (text.size() > kMaxRecordingBytes) return Fail("larger than any recording");
        std::stringbuf buf(std::move(text), std::ios::in);
        std::string line;
        bool cut = false, tooLong = false, ended = false;
        std::size_t filesLeft = 0;
        for (;;) {
            const bool fileLine = line_ > 0 && filesLeft > 0;
            if (!ReadLine(buf, fileLine ? kMaxFileLineBytes : kMaxLineBytes, line, cut, tooLong)) break;
            ++line_;
            if (tooLong) return FailHere("a line longer than any recording writes");
            if (cut) return FailHere("the last line is cut short: the recording was not finished");
            if (ended) return FailHere("something follows the end line");
            if (JsonNestsDeeperThan(line, kMaxNesting)) return FailHere("nested deeper than a recording's lines");
            Json j = Json::parse(line, nullptr, false);
            if (j.is_discarded()) return FailHere("not valid JSON");
            if (line_ == 1) {
                if (!Header(j)) return false;
                filesLeft = filesDeclared_;
            } else if (filesLeft > 0) {
                if (!File(j)) return false;
                --filesLeft;
            } else if (!Event(j, ended)) {
                return false;
            }
        }
        if (line_ == 0) return Fail("empty: not a recording");
        if (filesLeft > 0 || !ended)
            return Fail("cut short at frame " + std::to_string(out_.frames) + ": the end line is missing");
        return true;
    }

private:
    bool Fail(const std::string& what) {
        error_ = what;
        return false;
    }
    bool FailHere(const std::string& what) {
        return Fail("line " + std::to_string(line_) + ", frame " + std::to_string(out_.frames) + ": " + what);
    }

    bool Header(const Json& j) {
        if (!j.is_object() || !j.contains("orchardine_recording")) return FailHere("not an orchardine recording");
        std::int64_t version = 0;
        if (!WholeNumber(j["orchardine_recording"], 0, 1 << 30, version))
            return FailHere("the format version is not a number");
        if (version != kRecordingVersion && version != kWindowRecordingVersion)
            return Fail("recording format version " + std::to_string(version) + "; this program reads versions " +
                        std::to_string(kRecordingVersion) + " and " + std::to_string(kWindowRecordingVersion));
        out_.version = static_cast<int>(version);
        std::int64_t files = 0;
        const bool flaky = j.contains("network") && j["network"] == "flaky";
        if (j.size() != (flaky ? 7u : 6u) || !j.contains("seed") || !j["seed"].is_number_unsigned() ||
            !j.contains("content") || !j["content"].is_string() || !j.contains("player") || !j["player"].is_string() ||
            !j.contains("network") || !j["network"].is_string() || !j.contains("files") ||
            !WholeNumber(j["files"], 0, kMaxFiles, files) ||
            (flaky && (!j.contains("flaky_rate") || !j["flaky_rate"].is_number())))
            return FailHere(
                "expected a header {\"orchardine_recording\", \"seed\", \"content\", \"player\", \"network\", "
                "\"files\"}");
        if (!NetworkChoice::FromName(j["network"].get<std::string>(), out_.network))
            return FailHere("the network is not online, offline, flaky, none or internet");
        if (flaky) {
            const double rate = j["flaky_rate"].get<double>();
            if (!(rate >= 0 && rate <= 1)) return FailHere("the flaky network's failure rate is not from 0 to 1");
            out_.network.flakyRate = rate;
        }
        out_.seed = j["seed"].get<std::uint64_t>();
        out_.contentHash = j["content"].get<std::string>();
        out_.player = j["player"].get<std::string>();
        if (out_.contentHash.size() != 16 ||
            out_.contentHash.find_first_not_of("0123456789abcdef") != std::string::npos)
            return FailHere("the content hash is not 16 hex digits");
        if (out_.player != "bot" && out_.player != "idle" && out_.player != "person")
            return FailHere("the player is not bot, idle or person");
        filesDeclared_ = static_cast<std::size_t>(files);
        return true;
    }

    bool File(const Json& j) {
        if (!j.is_array() || j.size() != 3 || j[0] != "file" || !j[1].is_string() || !j[2].is_string())
            return FailHere("expected [\"file\", name, base64] for a file of the data folder");
        RecordedFile f;
        f.name = j[1].get<std::string>();
        if (!PlainFileName(f.name)) return FailHere("a data file's name is not a plain file name");
        // Two files of one name would overwrite each other when the folder is laid out again. At
        // most 64 names are compared.
        for (const RecordedFile& other : out_.files)
            if (other.name == f.name) return FailHere("the data file " + f.name + " comes twice");
        if (!FromBase64(j[2].get_ref<const std::string&>(), f.bytes))
            return FailHere("the data file " + f.name + " is not base64");
        filesBytes_ += f.bytes.size();
        if (f.bytes.size() > kMaxFileBytes || filesBytes_ > kMaxFilesBytes)
            return FailHere("the data files are larger than any game's save");
        out_.files.push_back(std::move(f));
        return true;
    }

    bool Event(const Json& j, bool& ended) {
        const std::string kind = j.is_array() && !j.empty() && j[0].is_string() ? j[0].get<std::string>() : "";
        if (kind == "end") return End(j, ended);
        if (out_.Window()) return WindowEvent(kind, j);
        if (kind == "stick") {
            std::int64_t touch = 0, frames = 0;
            if (j.size() != 5 || !j[1].is_number() || !j[2].is_number() || !WholeNumber(j[3], 0, 1, touch) ||
                !WholeNumber(j[4], 1, kMaxFrames, frames))
                return FailHere("expected [\"stick\", x, y, touch 0 or 1, frames]");
            const Vec2 axes{static_cast<float>(j[1].get<double>()), static_cast<float>(j[2].get<double>())};
            if (!std::isfinite(axes.x) || !std::isfinite(axes.y) || axes.Magnitude() > kMaxPush)
                return FailHere("the stick's push lies outside the stick");
            if (frames > kMaxFrames - out_.frames) return FailHere("longer than any game");
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Recording::Event::Kind::Stick;
            e.axes = axes;
            e.touch = touch == 1;
            e.frames = frames;
            out_.frames += frames;
            return true;
        }
        if (kind == "press") {
            if (j.size() != 2 || !ValidPath(j[1])) return FailHere("expected [\"press\", path of the button]");
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Recording::Event::Kind::Press;
            e.widget = Widget(j[1]);
            return true;
        }
        return FailHere("expected a stick, press or end line");
    }

    std::size_t Widget(const Json& path) {
        auto [it, added] = widgetIndex_.try_emplace(path.dump(), out_.widgets.size());
        if (added) out_.widgets.push_back(it->first);
        return it->second;
    }

    bool WindowEvent(const std::string& kind, const Json& j) {
        using Kind = Recording::Event::Kind;
        const bool sized = !out_.events.empty();
        if (kind == "size") {
            std::int64_t w = 0, h = 0;
            if (j.size() != 3 || !WholeNumber(j[1], 1, kMaxWindowSide, w) || !WholeNumber(j[2], 1, kMaxWindowSide, h))
                return FailHere("expected [\"size\", width, height] in pixels, 1 to " + std::to_string(kMaxWindowSide));
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Kind::Size;
            e.width = static_cast<int>(w);
            e.height = static_cast<int>(h);
            return true;
        }
        if (!sized) return FailHere("expected the window's size first");
        if (kind == "keys") {
            if (j.size() != 3 || !j[1].is_number() || !j[2].is_number())
                return FailHere("expected [\"keys\", x, y]");
            const double x = j[1].get<double>(), y = j[2].get<double>();
            if (!(x == -1 || x == 0 || x == 1) || !(y == -1 || y == 0 || y == 1))
                return FailHere("the keys' push is not -1, 0 or 1 on each axis");
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Kind::Keys;
            e.axes = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        }
        if (kind == "hand") {
            const std::size_t n = (j.size() - 1) / 3;
            if (j.size() < 4 || (j.size() - 1) % 3 != 0 || n > kMaxPollEvents)
                return FailHere("expected [\"hand\", kind, x, y, ...] with 1 to " + std::to_string(kMaxPollEvents) +
                                " events");
            const auto first = static_cast<std::uint32_t>(out_.pointer.size());
            for (std::size_t i = 0; i < n; ++i) {
                const Json& k = j[1 + 3 * i];
                const Json& x = j[2 + 3 * i];
                const Json& y = j[3 + 3 * i];
                PointerEvent e;
                if (k == "press") e.kind = PointerEvent::Kind::Press;
                else if (k == "drag") e.kind = PointerEvent::Kind::Drag;
                else if (k == "release") e.kind = PointerEvent::Kind::Release;
                else return FailHere("a pointer event is not a press, drag or release");
                if (!x.is_number() || !y.is_number() || !(std::fabs(x.get<double>()) <= kMaxPixel) ||
                    !(std::fabs(y.get<double>()) <= kMaxPixel))
                    return FailHere("a pointer event's pixel is not a number within the window's reach");
                e.at = {static_cast<float>(x.get<double>()), static_cast<float>(y.get<double>())};
                out_.pointer.push_back(e);
            }
            if (out_.pointer.size() > kMaxFrames) return FailHere("more pointer events than any game");
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Kind::Hand;
            e.first = first;
            e.count = static_cast<std::uint32_t>(n);
            return true;
        }
        if (kind == "pressed") {
            const Kind before = out_.events.back().kind;
            if (j.size() != 2 || !ValidPath(j[1])) return FailHere("expected [\"pressed\", path of the button]");
            if (before != Kind::Hand && before != Kind::Pressed)
                return FailHere("a pressed button without the hand that pressed it");
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Kind::Pressed;
            e.widget = Widget(j[1]);
            return true;
        }
        if (kind == "frames") {
            std::int64_t frames = 0;
            if (j.size() != 2 || !WholeNumber(j[1], 1, kMaxFrames, frames))
                return FailHere("expected [\"frames\", frames]");
            if (frames > kMaxFrames - out_.frames) return FailHere("longer than any game");
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Kind::Frames;
            e.frames = frames;
            out_.frames += frames;
            return true;
        }
        if (kind == "answer") {
            std::int64_t request = 0, status = 0;
            if (j.size() != 4 || !WholeNumber(j[1], 0, kMaxFrames, request) || !j[2].is_string() ||
                !WholeNumber(j[3], 0, 999, status))
                return FailHere("expected [\"answer\", request, result, HTTP status]");
            WebResult answer;
            if (j[2] == "ok") answer.kind = WebResult::Kind::Ok;
            else if (j[2] == "connection") answer.kind = WebResult::Kind::ConnectionError;
            else if (j[2] == "protocol") answer.kind = WebResult::Kind::ProtocolError;
            else if (j[2] == "data") answer.kind = WebResult::Kind::DataProcessingError;
            else return FailHere("an answer is not ok, connection, protocol or data");
            if (out_.network.kind != NetworkChoice::Kind::Internet)
                return FailHere("an answer of the internet in a game that did not run on it");
            const Kind before = out_.events.back().kind;
            if (before != Kind::Frames && before != Kind::Answer)
                return FailHere("an answer that does not follow the frame it came at");
            answer.httpStatus = static_cast<long>(status);
            if (!answer.Ok()) answer.error = "as recorded";
            Recording::Event& e = out_.events.emplace_back();
            e.kind = Kind::Answer;
            e.first = static_cast<std::uint32_t>(out_.answers.size());
            out_.answers.push_back({request, std::move(answer)});
            return true;
        }
        return FailHere("expected a size, keys, hand, pressed, frames, answer or end line");
    }

    bool End(const Json& j, bool& ended) {
        std::int64_t frames = 0, errands = 0, failures = 0;
        const Json* fig = j.size() == 4 && j[2].is_object() ? &j[2] : nullptr;
        if (!fig || !WholeNumber(j[1], 0, kMaxFrames, frames) || fig->size() != 3 ||
            !fig->contains("metres_walked") || !(*fig)["metres_walked"].is_number() || !fig->contains("errands") ||
            !WholeNumber((*fig)["errands"], 0, kMaxFrames, errands) || !fig->contains("path_failures") ||
            !WholeNumber((*fig)["path_failures"], 0, kMaxFrames, failures))
            return FailHere(
                "expected [\"end\", frames, {\"metres_walked\", \"errands\", \"path_failures\"}, {\"purchases\", "
                "\"wallet\", \"files\"}]");
        if (frames != out_.frames)
            return FailHere("the end line counts " + std::to_string(frames) + " frames, the recording holds " +
                            std::to_string(out_.frames));
        const double metres = (*fig)["metres_walked"].get<double>();
        if (!std::isfinite(metres) || metres < 0) return FailHere("the metres walked are not a distance");
        out_.playerStats = {.metresWalked = metres,
                            .errands = static_cast<int>(errands),
                            .pathFailures = static_cast<int>(failures)};
        if (!Outcome(j[3])) return false;
        ended = true;
        return true;
    }

    bool Outcome(const Json& o) {
        const char* expected =
            "expected the game's outcome {\"purchases\": [[frame, what], ...], \"wallet\": W, \"files\": {name: "
            "hash, ...}}";
        if (!o.is_object() || o.size() != 3 || !o.contains("purchases") || !o["purchases"].is_array() ||
            !o.contains("wallet") || !o.contains("files") || !o["files"].is_object())
            return FailHere(expected);
        GameOutcome& out = out_.outcome;
        if (!WholeNumber(o["wallet"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out.wallet))
            return FailHere("the outcome's wallet is not a whole amount");
        if (o["purchases"].size() > kMaxPurchases) return FailHere("more purchases than any game makes");
        std::int64_t last = 0;
        for (const Json& p : o["purchases"]) {
            GameOutcome::Purchase purchase;
            if (!p.is_array() || p.size() != 2 || !WholeNumber(p[0], 1, out_.frames, purchase.frame) ||
                !p[1].is_string() || p[1].get_ref<const std::string&>().empty() ||
                p[1].get_ref<const std::string&>().size() > kMaxNameBytes)
                return FailHere("a purchase of the outcome is not [frame within the recording, name]");
            if (purchase.frame < last) return FailHere("the outcome's purchases are not in the order of their frames");
            last = purchase.frame;
            purchase.what = p[1].get<std::string>();
            out.purchases.push_back(std::move(purchase));
        }
        if (o["files"].size() > kMaxFiles) return FailHere("more save files than a game's");
        for (auto it = o["files"].begin(); it != o["files"].end(); ++it) {
            if (!PlainFileName(it.key()) || !it->is_string() || it->get_ref<const std::string&>().size() != 16 ||
                it->get_ref<const std::string&>().find_first_not_of("0123456789abcdef") != std::string::npos)
                return FailHere("a save file of the outcome is not a plain name with a hash of 16 hex digits");
            out.files.push_back({it.key(), it->get<std::string>()});
        }
        std::sort(out.files.begin(), out.files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return true;
    }

    Recording& out_;
    std::string& error_;
    std::size_t line_ = 0;
    std::size_t filesDeclared_ = 0, filesBytes_ = 0;
    std::map<std::string, std::size_t> widgetIndex_;
};

// The shortest text that reads back as the same float, through the double a JSON reader makes of
// it; the double's own text where that could round the other way.
std::string FloatText(float v) {
    char buf[64];
    auto r = ToChars(buf, buf + sizeof buf, v);
    std::string text(buf, r.ptr);
    double back = 0;
    FromChars(text.data(), text.data() + text.size(), back);
    if (static_cast<float>(back) != v || std::signbit(static_cast<float>(back)) != std::signbit(v))
        text = Json(static_cast<double>(v)).dump();
    return text;
}

const std::vector<GameObject*>& Siblings(const GameObject& o) {
    // An object without a parent is a root, and its siblings are the world's other roots.
    return o.Parent() ? o.Parent()->Children() : o.GetWorld().Roots();
}

}  // namespace

namespace {
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        // Missing bytes of the last group count as zero bits, so `v` holds 24 bits whatever the
        // length.
        for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes need n + 1 characters and the rest is padding. The single byte "M" (0x4D) makes
        // v = 0x4D0000, whose first two sixes of bits are 19 and 16, giving "TQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// Strict: the standard alphabet, padded to whole groups of four, '=' only at the very end.
bool FromBase64(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    out.clear();
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is counted in the last group alone. An '=' anywhere else goes through the
        // alphabet lookup below, is not found there and refuses the text.
        const int pad = !last ? 0 : text[i + 3] != '=' ? 0 : text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = k >= 4 - pad ? 0 : kBase64.find(text[i + static_cast<std::size_t>(k)]);
            if (at == std::string_view::npos) return false;
            v = v << 6 | static_cast<std::uint32_t>(at);
        }
        // "TQ==" has pad 2, so one byte, the top one of v = 0x4D0000, comes out.
        for (int k = 0; k < 3 - pad; ++k) out += static_cast<char>((v >> (16 - 8 * k)) & 0xff);
    }
    return true;
}

bool ReadRecording(const std::string& path, Recording& out, std::string& error) {
    // Starts from a blank recording, so nothing of an earlier read remains. After a failure `out`
    // may hold the part accepted before the error and should not be used.
    out = Recording{};
    return Reader(out, error).Read(path);
}

bool ReadRecordingText(std::string text, Recording& out, std::string& error) {
    out = Recording{};
    return Reader(out, error).Parse(std::move(text));
}

bool OutcomeOf(const World& world, const PurchaseLedger& ledger, const std::string& dataDir, GameOutcome& out,
               std::string& error) {
    namespace fs = std::filesystem;
    out = GameOutcome{};
    const double fps = world.Options().framesPerSecond;
    // A purchase's time is its frame's: the frame count over the frame rate, exactly.
    for (const PurchaseLedger::Bought& b : ledger.Timeline())
        out.purchases.push_back({static_cast<std::int64_t>(std::llround(b.time * fps)), b.what});
    out.wallet = Wallet::Amount();
    // The save files: the area files and the settings, which hold what the player keeps.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->symlink_status(ec).type() == fs::file_type::regular && (name.ends_with(".Tovra") || name == "settings.json"))
            names.push_back(name);
    }
    if (ec) {
        error = "cannot read the data folder " + dataDir + ": " + ec.message();
        return false;
    }
    std::sort(names.begin(), names.end());
    std::string bytes, why;
    for (const std::string& name : names) {
        const std::string path = (fs::path(dataDir) / name).string();
        if (ReadRegularFile(path, bytes, why, {.maxBytes = kMaxFileBytes, .kind = "save file"}) != FileStatus::Done) {
            error = "cannot read the saved " + path + " to keep its hash: " + why;
            return false;
        }
        // FNV-1a, as the content folder's hash.
        std::uint64_t h = 14695981039346656037ull;
        for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        out.files.push_back({name, hex});
    }
    return true;
}

std::string OutcomeDifference(const GameOutcome& recorded, const GameOutcome& replayed) {
    const std::size_t common = std::min(recorded.purchases.size(), replayed.purchases.size());
    for (std::size_t i = 0; i < common; ++i) {
        const GameOutcome::Purchase& a = recorded.purchases[i];
        const GameOutcome::Purchase& b = replayed.purchases[i];
        if (a == b) continue;
        return "purchase " + std::to_string(i + 1) + " was " + a.what + " at frame " + std::to_string(a.frame) +
               " when recorded, " + b.what + " at frame " + std::to_string(b.frame) + " in the replay";
    }
    if (recorded.purchases.size() != replayed.purchases.size())
        return "the recorded game made " + std::to_string(recorded.purchases.size()) + " purchases, the replay " +
               std::to_string(replayed.purchases.size());
    if (recorded.wallet != replayed.wallet)
        return "the wallet ended at " + std::to_string(recorded.wallet) + " when recorded, " +
               std::to_string(replayed.wallet) + " in the replay";
    for (const GameOutcome::File& f : recorded.files) {
        auto it = std::find_if(replayed.files.begin(), replayed.files.end(),
                               [&](const GameOutcome::File& g) { return g.name == f.name; });
        if (it == replayed.files.end()) return "the replay saved no " + f.name;
        if (it->hash != f.hash)
            return "the saved " + f.name + " hashes " + it->hash + " in the replay, " + f.hash + " when recorded";
    }
    for (const GameOutcome::File& g : replayed.files) {
        if (std::none_of(recorded.files.begin(), recorded.files.end(),
                         [&](const GameOutcome::File& f) { return f.name == g.name; }))
            return "the replay saved " + g.name + ", which the recorded game did not";
    }
    return {};
}

std::string WidgetPath(const Button& button) {
    std::vector<Json> parts;
    for (const GameObject* o = button.gameObject; o; o = o->Parent()) {
        const auto& siblings = Siblings(*o);
        const auto at = std::find(siblings.begin(), siblings.end(), o);
        // Counts just the earlier siblings of the same name, so differently named objects coming
        // or going do not change the path. A "Buy" button in the second "Row" of "Shop" gives
        // ["Shop",["Row",1],"Buy"].
        const auto k = std::count_if(siblings.begin(), at, [o](const GameObject* s) { return s->name == o->name; });
        parts.push_back(k == 0 ? Json(o->name) : Json::array({o->name, k}));
    }
    // The walk went from the button up to its root, while FindWidget reads from the root down.
    std::reverse(parts.begin(), parts.end());
    return Json(parts).dump();
}

Button* FindWidget(World& world, const std::string& path) {
    const Json parts = Json::parse(path, nullptr, false);
    // Text that does not parse is a discarded value, which is no array and fails here. An empty
    // path fails as well, so the loop runs at least once and `found` is set after it.
    if (!ValidPath(parts)) return nullptr;
    const std::vector<GameObject*>* level = &world.Roots();
    GameObject* found = nullptr;
    for (const Json& part : parts) {
        const std::string& name = (part.is_array() ? part[0] : part).get_ref<const std::string&>();
        std::int64_t k = part.is_array() ? part[1].get<std::int64_t>() : 0;
        found = nullptr;
        for (GameObject* o : *level) {
            // k goes down only when the name matches, because && skips the rest otherwise. For
            // ["Row",1] the first Row takes k from 1 to 0 and the second is the one found.
            if (o->name == name && k-- == 0) {
                found = o;
                break;
            }
        }
        if (!found) return nullptr;
        level = &found->Children();
    }
    return found->GetComponent<Button>();
}

bool InputRecorder::Begin(const std::string& file, const Start& start, std::string& error) {
    namespace fs = std::filesystem;
    std::string contentHash;
    try {
        contentHash = Content::FolderHash(start.contentDir);
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    }
    // The data folder as the game will find it; a folder not made yet holds nothing.
    std::vector<fs::path> names;
    std::error_code ec;
    if (fs::exists(start.dataDir, ec)) {
        for (fs::directory_iterator it(start.dataDir, ec), end; !ec && it != end; it.increment(ec))
            // The folder's lock is the running program's, no file of the game.
            if (it->symlink_status(ec).type() == fs::file_type::regular && it->path().filename() != kDataFolderLock)
                names.push_back(it->path());
        if (ec) {
            error = "cannot read the data folder " + start.dataDir + ": " + ec.message();
            return false;
        }
    }
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxFiles) {
        error = "the data folder " + start.dataDir + " holds more files than a game's save (at most " +
                std::to_string(kMaxFiles) + ")";
        return false;
    }
    std::vector<RecordedFile> files;
    std::size_t total = 0;
    std::string bytes, why;
    for (const fs::path& p : names) {
        const FileStatus read = ReadRegularFile(p.string(), bytes, why, {.maxBytes = kMaxFileBytes, .kind = "save file"});
        if (read == FileStatus::Missing) continue;  // gone since the folder was listed
        total += bytes.size();
        if (read == FileStatus::Failed || total > kMaxFilesBytes || !PlainFileName(p.filename().string())) {
            error = "cannot keep " + p.string() + " in a recording: " +
                    (read == FileStatus::Failed ? why
                                                : "larger than any save file or not a plain name (a recording holds at most " +
                                                      std::to_string(kMaxFilesBytes) + " bytes of them)");
            return false;
        }
        files.push_back({p.filename().string(), bytes});
    }
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot create the recording " + file;
        return false;
    }
    file_ = file;
    nlohmann::ordered_json header;
    window_ = start.window;
    header["orchardine_recording"] = window_ ? kWindowRecordingVersion : kRecordingVersion;
    header["seed"] = start.seed;
    header["content"] = contentHash;
    header["player"] = start.player;
    header["network"] = start.network.Name();
    if (start.network.Name() == "flaky") header["flaky_rate"] = start.network.flakyRate;
    header["files"] = files.size();
    out_ << header.dump() << '\n';
    for (const RecordedFile& f : files) out_ << Json::array({"file", f.name, ToBase64(f.bytes)}).dump() << '\n';
    if (!out_) {
        error = "cannot write the recording " + file;
        return false;
    }
    return true;
}

void InputRecorder::Attach(World& world) {
    if (!Active() || window_) return;
    world_ = &world;
    joystick_ = Joystick::Find(world);
    world.SetPressObserver([this](Button& b) { presses_.push_back(WidgetPath(b)); });
}

void InputRecorder::EndRun() {
    if (runFrames_ == 0) return;
    if (window_) {
        out_ << "[\"frames\"," << runFrames_ << "]\n";
        runFrames_ = 0;
        return;
    }
    out_ << "[\"stick\"," << FloatText(runAxes_.x) << ',' << FloatText(runAxes_.y) << ',' << (runTouch_ ? 1 : 0) << ','
         << runFrames_ << "]\n";
    runFrames_ = 0;
}

void InputRecorder::BeforeStep() {
    if (window_ && Active()) {
        ++runFrames_;
        ++frames_;
        return;
    }
    if (!world_) return;
    const Vec2 axes = joystick_ ? joystick_->Axes() : Vec2{};
    const bool touch = world_->pointer.held;
    const bool same = BitCast<std::uint32_t>(axes.x) == BitCast<std::uint32_t>(runAxes_.x) &&
                      BitCast<std::uint32_t>(axes.y) == BitCast<std::uint32_t>(runAxes_.y) &&
                      touch == runTouch_;
    if (!presses_.empty() || !same) {
        EndRun();
        for (const std::string& p : presses_) out_ << "[\"press\"," << p << "]\n";
        presses_.clear();
        runAxes_ = axes;
        runTouch_ = touch;
    }
    ++runFrames_;
    ++frames_;
}

void InputRecorder::WindowSize(int width, int height) {
    if (!window_ || !Active()) return;
    EndRun();
    out_ << "[\"size\"," << width << ',' << height << "]\n";
}

void InputRecorder::Poll(const WindowInput& input, const std::vector<Button*>& pressed) {
    if (!window_ || !Active()) return;
    const bool keys = input.keyStick.x != keys_.x || input.keyStick.y != keys_.y;
    if (input.pointer.empty() && !keys && pressed.empty()) return;
    EndRun();
    if (keys) {
        keys_ = input.keyStick;
        out_ << "[\"keys\"," << FloatText(keys_.x) << ',' << FloatText(keys_.y) << "]\n";
    }
    if (!input.pointer.empty()) {
        out_ << "[\"hand\"";
        for (const PointerEvent& e : input.pointer) {
            const char* kind = e.kind == PointerEvent::Kind::Press  ? "press"
                               : e.kind == PointerEvent::Kind::Drag ? "drag"
                                                                    : "release";
            out_ << ",\"" << kind << "\"," << FloatText(e.at.x) << ',' << FloatText(e.at.y);
        }
        out_ << "]\n";
    }
    for (const Button* b : pressed) out_ << "[\"pressed\"," << WidgetPath(*b) << "]\n";
}

void InputRecorder::Answer(std::int64_t request, const WebResult& result) {
    if (!window_ || !Active()) return;
    EndRun();
    const char* kind = result.kind == WebResult::Kind::Ok                ? "ok"
                       : result.kind == WebResult::Kind::ConnectionError ? "connection"
                       : result.kind == WebResult::Kind::ProtocolError   ? "protocol"
                                                                         : "data";
    out_ << "[\"answer\"," << request << ",\"" << kind << "\"," << std::clamp(result.httpStatus, 0L, 999L) << "]\n";
}

bool InputRecorder::Finish(const Bot::Stats& player, const GameOutcome& outcome, std::string& error) {
    if (!Active()) return true;
    if (world_) world_->SetPressObserver({});
    EndRun();
    for (const std::string& p : presses_) out_ << "[\"press\"," << p << "]\n";
    presses_.clear();
    Json figures = Json::object();
    figures["metres_walked"] = player.metresWalked;
    figures["errands"] = player.errands;
    figures["path_failures"] = player.pathFailures;
    nlohmann::ordered_json game;
    game["purchases"] = nlohmann::ordered_json::array();
    for (const GameOutcome::Purchase& p : outcome.purchases) game["purchases"].push_back({p.frame, p.what});
    game["wallet"] = outcome.wallet;
    game["files"] = nlohmann::ordered_json::object();
    for (const GameOutcome::File& f : outcome.files) game["files"][f.name] = f.hash;
    out_ << "[\"end\"," << frames_ << ',' << figures.dump() << ',' << game.dump() << "]\n";
    out_.close();
    if (out_.fail()) {
        error = "cannot write the recording " + file_;
        return false;
    }
    return true;
}

InputReplay::InputReplay(const Recording& rec) : rec_(rec) {}

InputReplay::~InputReplay() = default;

bool InputReplay::PressUntilStick(World& world, std::string& error) {
    for (; next_ < rec_.events.size(); ++next_) {
        const Recording::Event& e = rec_.events[next_];
        // next_ is left on the stick event for the caller to take. True is also returned when the
        // events run out, which the caller tells by next_ having reached the end.
        if (e.kind == Recording::Event::Kind::Stick) return true;
        // Looked up at the moment of the press, because the press before it may have changed which
        // objects exist.
        Button* button = FindWidget(world, rec_.widgets[e.widget]);
        if (!button || !button->Press()) {
            error = "the game went another way than recorded: at frame " + std::to_string(frame_) + " the button " +
                    rec_.widgets[e.widget] + (button ? " cannot be pressed" : " is not there");
            return false;
        }
    }
    return true;
}

bool InputReplay::BeforeStep(World& world, std::string& error) {
    if (rec_.Window()) return WindowBeforeStep(world, error);
    if (!found_) {
        joystick_ = Joystick::Find(world);
        found_ = true;
    }
    while (leftInRun_ == 0) {
        if (!PressUntilStick(world, error)) return false;
        if (next_ >= rec_.events.size()) {
            error = "the recording ends before frame " + std::to_string(frame_);
            return false;
        }
        const Recording::Event& e = rec_.events[next_++];
        axes_ = e.axes;
        touch_ = e.touch;
        leftInRun_ = e.frames;
    }
    if (!joystick_ && (axes_.x != 0 || axes_.y != 0)) {
        error = "the recording pushes the stick at frame " + std::to_string(frame_) + ", the game has none";
        return false;
    }
    // Before every frame, as a player sets it: the game may have moved the stick itself.
    if (joystick_) joystick_->RestoreAxes(axes_);
    world.pointer.held = touch_;
    --leftInRun_;
    ++frame_;
    return true;
}

bool InputReplay::AfterLastFrame(World& world, std::string& error) {
    return rec_.Window() ? PollUntilFrames(world, error) : PressUntilStick(world, error);
}

std::string InputReplay::WentAnotherWay(const std::string& what) const {
    return "the game went another way than recorded: at frame " + std::to_string(frame_) + " " + what;
}

bool InputReplay::SamePresses(const std::vector<Button*>& pressed, std::string& error) {
    using Kind = Recording::Event::Kind;
    for (const Button* b : pressed) {
        const std::string path = WidgetPath(*b);
        if (next_ >= rec_.events.size() || rec_.events[next_].kind != Kind::Pressed ||
            rec_.widgets[rec_.events[next_].widget] != path) {
            error = WentAnotherWay("the hand pressed " + path + ", which the recording does not hold there");
            return false;
        }
        ++next_;
    }
    if (next_ < rec_.events.size() && rec_.events[next_].kind == Kind::Pressed) {
        error = WentAnotherWay("the hand did not press " + rec_.widgets[rec_.events[next_].widget] +
                               ", which the recording holds");
        return false;
    }
    return true;
}

bool InputReplay::PollUntilFrames(World& world, std::string& error) {
    using Kind = Recording::Event::Kind;
    if (!hand_) {
        hand_ = std::make_unique<WindowHand>(world);
        // Before the first frame, where the game makes its first request.
        if (rec_.network.kind == NetworkChoice::Kind::Internet) {
            auto network = std::make_unique<ReplayedWebRequests>(world);
            network_ = network.get();
            world.SetWebRequests(std::move(network));
        }
    }
    while (next_ < rec_.events.size()) {
        const Recording::Event& e = rec_.events[next_];
        if (e.kind == Kind::Frames) return true;
        ++next_;
        switch (e.kind) {
            case Kind::Size: hand_->Resize(e.width, e.height); break;
            case Kind::Keys:
            case Kind::Hand:
                if (e.kind == Kind::Keys) keys_ = e.axes;
                input_.keyStick = keys_;
                input_.pointer.assign(rec_.pointer.begin() + e.first, rec_.pointer.begin() + e.first + e.count);
                if (!SamePresses(hand_->Take(input_), error)) return false;
                break;
            default:  // a "pressed" line no poll before it pressed
                error = WentAnotherWay("the recording holds a press of " + rec_.widgets[e.widget] +
                                       " that no poll made");
                return false;
        }
    }
    return true;
}

bool InputReplay::WindowBeforeStep(World& world, std::string& error) {
    while (leftInRun_ == 0) {
        if (!PollUntilFrames(world, error)) return false;
        if (next_ >= rec_.events.size()) {
            error = "the recording ends before frame " + std::to_string(frame_);
            return false;
        }
        leftInRun_ = rec_.events[next_++].frames;
    }
    hand_->Apply();
    --leftInRun_;
    ++frame_;
    // The internet's answers that came at the start of this frame.
    while (leftInRun_ == 0 && next_ < rec_.events.size() && rec_.events[next_].kind == Recording::Event::Kind::Answer) {
        const Recording::Answer& a = rec_.answers[rec_.events[next_++].first];
        if (!network_ || !network_->Answer(a.request, a.result)) {
            error = WentAnotherWay("the recording answers web request " + std::to_string(a.request) +
                                   ", which the game is not waiting for");
            return false;
        }
    }
    return true;
}

}  // namespace orc::app
