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

}  // namespace orc::app
