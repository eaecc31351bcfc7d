#include "command_checks.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/portable.hpp"

namespace orc::app {
namespace {
// What a refused value looked like, cut short: a number can be written with hundreds of digits.
std::string Quoted(const std::string& value) {
    // A value of 30 bytes is shown as its first 24 and three dots.
    constexpr std::size_t kShown = 24;
    return "'" + (value.size() > kShown ? value.substr(0, kShown) + "..." : value) + "'";
}

std::string Plain(double v) {
    char buf[32];
    auto r = ToChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

CLI::Validator FiniteNumber(double lowest, double highest) {
    return CLI::Validator(
        [lowest, highest](std::string& value) -> std::string {
            double v = 0;
            const char* end = value.data() + value.size();
            auto r = FromChars(value.data(), end, v);
            if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < lowest || v > highest)
                return "expected a number from " + Plain(lowest) + " to " + Plain(highest) + ", got " + Quoted(value);
            return {};
        },
        "NUMBER in [" + Plain(lowest) + ", " + Plain(highest) + "]");
}

CLI::Validator SeedNumber() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::uint64_t v = 0;
            const char* end = value.data() + value.size();
            auto r = std::from_chars(value.data(), end, v);
            // For an unsigned type from_chars takes no minus sign, and 18446744073709551616 comes
            // back as out of range instead of wrapping.
            if (value.empty() || value[0] == '+' || r.ec != std::errc() || r.ptr != end)
                return "expected a whole number from 0 to 18446744073709551615, got " + Quoted(value);
            return {};
        },
        "SEED");
}

CLI::Validator LogLevelName() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            if (value == "info" || value == "warning" || value == "error" || value == "off") return {};
            return "expected info, warning, error or off, got " + Quoted(value);
        },
        "LEVEL");
}

CLI::Validator NonEmptyPath() {
    return CLI::Validator([](std::string& value) -> std::string { return value.empty() ? "expected a path, got nothing" : ""; },
                          "PATH");
}

CLI::Validator ShardText() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const std::size_t slash = value.find('/');
            int k = 0, m = 0;
            const char* end = value.data() + value.size();
            bool ok = slash != std::string::npos && slash > 0 && value[0] != '+';
            if (ok) {
                auto r1 = std::from_chars(value.data(), value.data() + slash, k);
                auto r2 = std::from_chars(value.data() + slash + 1, end, m);
                ok = r1.ec == std::errc() && r1.ptr == value.data() + slash && r2.ec == std::errc() && r2.ptr == end &&
                     value[slash + 1] != '+' && k >= 1 && k <= m && m <= 100000;
            }
            return ok ? std::string() : "expected K/M, the K-th of M shards (1 <= K <= M <= 100000), got " + Quoted(value);
        },
        "K/M");
}

void ParseShard(const std::string& text, int& k, int& m) {
    const std::size_t slash = text.find('/');
    std::from_chars(text.data(), text.data() + slash, k);
    std::from_chars(text.data() + slash + 1, text.data() + text.size(), m);
}

}  // namespace orc::app
