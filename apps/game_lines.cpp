#include "game_lines.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <map>
#include <set>

#include "platform/json_limits.hpp"

namespace orc::app {
namespace {

using Json = nlohmann::json;

// Far above what a game of a simulated year writes, far below what would strain a report.
constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxName = 200;     // a purchase's name, a failure's or a reason's text
constexpr std::size_t kMaxEntries = 20000;  // purchases, things left
constexpr std::size_t kMaxMinutes = 525601;  // a simulated year of whole minutes
constexpr double kMaxSeconds = 31536000;
constexpr int kMaxGames = 100000;

// One key after another of an object, each checked as it is taken; the keys left over at the end
// are refused, so that a line of another kind is never half read.
class Reader {
public:
    Reader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {}

    const Json& Take(const char* key, bool optional = false) {
        static const Json none;
        taken_.insert(key);
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (optional) return none;
            throw Problem(Path(key), "expected a key \"" + std::string(key) + "\"");
        }
        return *it;
    }
    bool Bool(const char* key) {
        const Json& v = Take(key);
        if (!v.is_boolean()) throw Problem(Path(key), "expected true or false");
        return v.get<bool>();
    }
    double Number(const char* key, double lowest, double highest) { return NumberOf(Take(key), Path(key), lowest, highest); }
    std::optional<double> NumberOrNull(const char* key, double lowest, double highest) {
        const Json& v = Take(key);
        if (v.is_null()) return std::nullopt;
        return NumberOf(v, Path(key), lowest, highest);
    }
    std::int64_t Whole(const char* key, std::int64_t lowest, std::int64_t highest) {
        return WholeOf(Take(key), Path(key), lowest, highest);
    }
    std::uint64_t Unsigned(const char* key) {
        const Json& v = Take(key);
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0))
            throw Problem(Path(key), "expected a whole number from 0 to 18446744073709551615");
        return v.get<std::uint64_t>();
    }
    std::string Text(const char* key, std::size_t most) { return TextOf(Take(key), Path(key), most); }
    std::string OneOf(const char* key, std::initializer_list<const char*> names) {
        const std::string s = Text(key, 32);
        for (const char* n : names)
            if (s == n) return s;
        std::string expected;
        for (const char* n : names) expected += (expected.empty() ? "" : " or ") + std::string("\"") + n + "\"";
        throw Problem(Path(key), "expected " + expected);
    }
    const Json& Array(const char* key, std::size_t most, bool optional = false) {
        const Json& v = Take(key, optional);
        if (optional && v.is_null()) return v;
        if (!v.is_array()) throw Problem(Path(key), "expected an array");
        if (v.size() > most) throw Problem(Path(key), "expected at most " + std::to_string(most) + " entries");
        return v;
    }
    const Json& Object(const char* key) {
        const Json& v = Take(key);
        if (!v.is_object()) throw Problem(Path(key), "expected an object");
        return v;
    }
    // Refuses keys nobody took.
    void End() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!taken_.count(it.key())) throw Problem(path_ + "/" + Excerpt(it.key(), 40), "expected no such key");
    }
    std::string Path(const std::string& key) const { return path_ + "/" + key; }

    struct Problem {
        Problem(std::string at, std::string what) : at(std::move(at)), what(std::move(what)) {}
        std::string at, what;
    };
    static double NumberOf(const Json& v, const std::string& at, double lowest, double highest) {
        if (!v.is_number()) throw Problem(at, "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lowest || d > highest)
            throw Problem(at, "expected a number from " + Json(lowest).dump() + " to " + Json(highest).dump());
        return d;
    }
    static std::int64_t WholeOf(const Json& v, const std::string& at, std::int64_t lowest, std::int64_t highest) {
        if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(highest)))
            throw Problem(at, "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        const std::int64_t n = v.get<std::int64_t>();
        if (n < lowest || n > highest)
            throw Problem(at, "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        return n;
    }
    static std::string TextOf(const Json& v, const std::string& at, std::size_t most) {
        if (!v.is_string()) throw Problem(at, "expected a text");
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > most) throw Problem(at, "expected a text of at most " + std::to_string(most) + " bytes");
        return s;
    }

private:
    const Json& object_;
    std::string path_;
    std::set<std::string> taken_;
};

RunIdentity ReadIdentity(const Json& v, const std::string& at) {
    Reader r(v, at);
    RunIdentity run;
    run.version = r.Text("version", 32);
    run.firstSeed = r.Unsigned("first_seed");
    run.games = static_cast<int>(r.Whole("games", 1, kMaxGames));
    run.seconds = r.Number("seconds", 0, kMaxSeconds);
    run.content = r.Text("content", 64);
    run.start = r.OneOf("start", {"new", "full"});
    run.player = r.OneOf("player", {"bot", "idle"});
    run.offline = r.Bool("offline");
    run.flaky = r.NumberOrNull("flaky", 0, 1);
    r.End();
    return run;
}

void ReadLine(const Json& j, GameLine& line) {
    if (!j.is_object()) throw Reader::Problem("", "expected an object");
    Reader r(j, "");
    line.seed = r.Unsigned("seed");
    line.run = ReadIdentity(r.Object("balance_run"), "/balance_run");
    const bool finished = r.Bool("finished");
    line.finishedAt = r.NumberOrNull("finished_at", 0, kMaxSeconds);
    const Json& failure = r.Take("failure");
    line.failure = failure.is_null() ? std::string() : Reader::TextOf(failure, "/failure", kMaxName);
    if (finished != line.failure.empty() || (!failure.is_null() && line.failure.empty()))
        throw Reader::Problem("/failure", "expected null for a finished game and a text for one that failed");
    if (finished != line.finishedAt.has_value())
        throw Reader::Problem("/finished_at", "expected a time for a finished game and null for one that failed");
    line.simulatedSeconds = r.Number("simulated_seconds", 0, kMaxSeconds);
    line.tutorialEndedAt = r.NumberOrNull("tutorial_ended_at", 0, kMaxSeconds);
    line.boughtShare = r.Number("bought_share", 0, 1);
    line.cashEarned = r.Whole("cash_earned", 0, std::numeric_limits<std::int64_t>::max());
    line.customersServed = static_cast<int>(r.Whole("customers_served", 0, std::numeric_limits<int>::max()));
    {
        Reader ads(r.Object("ads"), "/ads");
        constexpr std::int64_t most = std::numeric_limits<int>::max();
        line.interstitialsShown = static_cast<int>(ads.Whole("interstitials_shown", 0, most));
        line.rewardedVideosWatched = static_cast<int>(ads.Whole("rewarded_videos_watched", 0, most));
        line.adLoadFailures = static_cast<int>(ads.Whole("load_failures", 0, most));
        ads.End();
    }
    const Json& timeline = r.Array("timeline", kMaxEntries);
    line.timeline.clear();
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        const std::string at = "/timeline/" + std::to_string(i);
        if (!timeline[i].is_object()) throw Reader::Problem(at, "expected an object");
        Reader b(timeline[i], at);
        GameLine::Bought bought;
        bought.time = b.Number("time", 0, kMaxSeconds);
        bought.what = b.Text("what", kMaxName);
        bought.kind = b.Text("kind", 32);
        const Json& price = b.Take("price");
        if (!(price.is_string() && price.get_ref<const std::string&>() == "video"))
            bought.price = static_cast<int>(Reader::WholeOf(price, at + "/price", 0, std::numeric_limits<int>::max()));
        b.End();
        line.timeline.push_back(std::move(bought));
    }
    const Json& left = r.Array("left", kMaxEntries, true);
    line.left.clear();
    for (std::size_t i = 0; !left.is_null() && i < left.size(); ++i) {
        const std::string at = "/left/" + std::to_string(i);
        if (!left[i].is_object()) throw Reader::Problem(at, "expected an object");
        Reader l(left[i], at);
        GameLine::Left entry;
        entry.what = l.Text("what", kMaxName);
        entry.kind = l.Text("kind", 32);
        entry.why = l.Text("why", kMaxName);
        l.End();
        line.left.push_back(std::move(entry));
    }
    const Json& wallet = r.Array("wallet_each_minute", kMaxMinutes);
    line.walletEachMinute.clear();
    line.walletEachMinute.reserve(wallet.size());
    for (std::size_t i = 0; i < wallet.size(); ++i)
        line.walletEachMinute.push_back(static_cast<int>(Reader::WholeOf(
            wallet[i], "/wallet_each_minute/" + std::to_string(i), 0, std::numeric_limits<int>::max())));
    r.End();
}

// What first tells two runs apart, for the refusal of a line of another run.
std::string Difference(const RunIdentity& a, const RunIdentity& b) {
    if (a.version != b.version) return "another version of the program (" + b.version + ", not " + a.version + ")";
    if (a.content != b.content) return "other content (hash " + b.content + ", not " + a.content + ")";
    if (a.firstSeed != b.firstSeed || a.games != b.games)
        return "other seeds (" + std::to_string(b.games) + " games from seed " + std::to_string(b.firstSeed) + ", not " +
               std::to_string(a.games) + " from " + std::to_string(a.firstSeed) + ")";
    if (a.seconds != b.seconds) return "another time limit";
    if (a.start != b.start || a.player != b.player) return "another start or player";
    return "another network";
}

enum class LineRead { Line, End, TooLong };

// The next line of `in` without its end, at most `most` bytes.
LineRead NextLine(std::istream& in, std::string& line, std::size_t most) {
    line.clear();
    bool any = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') return LineRead::Line;
        if (line.size() >= most) return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    return any ? LineRead::Line : LineRead::End;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

long long RunIdentity::IndexOf(std::uint64_t seed) const {
    const std::uint64_t i = seed - firstSeed;  // wraps like the seeds themselves
    return i < static_cast<std::uint64_t>(games) ? static_cast<long long>(i) : -1;
}

nlohmann::ordered_json GameLineJson(const GameLine& g) {
    using J = nlohmann::ordered_json;
    auto orNull = [](const std::optional<double>& v) { return v ? J(*v) : J(); };
    J line;
    line["seed"] = g.seed;
    J& run = line["balance_run"];
    run["version"] = g.run.version;
    run["first_seed"] = g.run.firstSeed;
    run["games"] = g.run.games;
    run["seconds"] = g.run.seconds;
    run["content"] = g.run.content;
    run["start"] = g.run.start;
    run["player"] = g.run.player;
    run["offline"] = g.run.offline;
    run["flaky"] = orNull(g.run.flaky);
    line["finished"] = g.Finished();
    line["finished_at"] = orNull(g.finishedAt);
    line["failure"] = g.failure.empty() ? J() : J(g.failure);
    line["simulated_seconds"] = g.simulatedSeconds;
    line["tutorial_ended_at"] = orNull(g.tutorialEndedAt);
    line["bought_share"] = g.boughtShare;
    line["cash_earned"] = g.cashEarned;
    line["customers_served"] = g.customersServed;
    line["ads"] = {{"interstitials_shown", g.interstitialsShown},
                   {"rewarded_videos_watched", g.rewardedVideosWatched},
                   {"load_failures", g.adLoadFailures}};
    J timeline = J::array();
    for (const GameLine::Bought& b : g.timeline) {
        J row;
        row["time"] = b.time;
        row["what"] = b.what;
        row["kind"] = b.kind;
        row["price"] = b.price ? J(*b.price) : J("video");
        timeline.push_back(std::move(row));
    }
    line["timeline"] = std::move(timeline);
    if (!g.Finished()) {
        J left = J::array();
        for (const GameLine::Left& l : g.left) left.push_back({{"what", l.what}, {"kind", l.kind}, {"why", l.why}});
        line["left"] = std::move(left);
    }
    line["wallet_each_minute"] = g.walletEachMinute;
    return line;
}

bool ReadGameLine(std::string_view text, GameLine& line, std::string& error) {
    if (text.size() > kMaxLineBytes) {
        error = "longer than any game's line (at most " + std::to_string(kMaxLineBytes) + " bytes)";
        return false;
    }
    Json j;
    try {
        // A game's line nests four levels deep.
        if (!ParseJsonWithin(text, 8, j)) {
            error = "nests deeper than a game's line";
            return false;
        }
        ReadLine(j, line);
    } catch (const Json::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return false;
    } catch (const Reader::Problem& p) {
        error = (p.at.empty() ? std::string() : "at " + p.at + ": ") + p.what +
                " (a line of `orchardine sim --games N --json`)";
        return false;
    }
    return true;
}

bool GatherGames(const std::vector<std::string>& files, std::istream& standardInput, GatheredGames& out,
                 std::string& error, int& status) {
    struct Kept {
        GameLine line;
        std::string from;  // file:line
    };
    std::map<long long, Kept> games;
    std::string firstFrom;
    out = {};
    for (const std::string& file : files) {
        std::ifstream opened;
        std::istream* in = &standardInput;
        const std::string name = file == "-" ? "standard input" : file;
        if (file != "-") {
            std::error_code ec;
            if (std::filesystem::is_directory(file, ec)) {
                error = file + ": is a folder, not a file of game lines";
                status = 1;
                return false;
            }
            opened.open(file, std::ios::binary);
            if (!opened) {
                error = file + ": cannot be read";
                status = 1;
                return false;
            }
            in = &opened;
        }
        std::string text;
        for (long long number = 1;; ++number) {
            const LineRead read = NextLine(*in, text, kMaxLineBytes);
            if (read == LineRead::End) break;
            const std::string from = name + ":" + std::to_string(number);
            auto refuse = [&](const std::string& why) {
                error = from + ": " + why;
                status = 2;
                return false;
            };
            if (read == LineRead::TooLong)
                return refuse("longer than any game's line (at most " + std::to_string(kMaxLineBytes) + " bytes)");
            if (Blank(text)) continue;
            GameLine line;
            std::string why;
            if (!ReadGameLine(text, line, why)) return refuse(why);
            if (!out.run) {
                out.run = line.run;
                firstFrom = from;
            } else if (!(line.run == *out.run)) {
                return refuse("a game of another run than " + firstFrom + ": " + Difference(*out.run, line.run));
            }
            const long long index = out.run->IndexOf(line.seed);
            if (index < 0)
                return refuse("seed " + std::to_string(line.seed) + " is not one of the run's " +
                              std::to_string(out.run->games) + " games from seed " + std::to_string(out.run->firstSeed));
            auto [it, added] = games.try_emplace(index, Kept{line, from});
            if (added) continue;
            if (!(it->second.line == line))
                return refuse("seed " + std::to_string(line.seed) + " gives another result than at " + it->second.from);
            ++out.duplicates;
        }
        if (in->bad()) {
            error = name + ": cannot be read to its end";
            status = 1;
            return false;
        }
    }
    if (!out.run) {
        error = "no game lines in " + (files.size() == 1 ? (files[0] == "-" ? "standard input" : files[0]) : "the files");
        status = 2;
        return false;
    }
    out.games.reserve(games.size());
    for (auto& [index, kept] : games) out.games.push_back(std::move(kept.line));
    for (long long i = 0; i < out.run->games; ++i) {
        if (games.count(i)) continue;
        if (out.missing.size() < 1000) out.missing.push_back(out.run->firstSeed + static_cast<std::uint64_t>(i));
        ++out.missingCount;
    }
    return true;
}

}  // namespace orc::app
