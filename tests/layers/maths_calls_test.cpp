// The game computes its angles, curves and powers with the engine's own functions
// (platform/fmath.hpp): a C library's sin or atan2 rounds differently on another platform, and the
// same seed would give another game there. This holds every source of the game and the program to
// that: a call of a C library function that does not round exactly fails here, naming its place.
// Exactly rounded ones (sqrt, floor, ceil, trunc, round, fabs, fmod, copysign, ldexp, fmin, fmax
// and the classification tests) give the same bits everywhere and may be called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <build_paths.hpp>  // generated: where this checkout lives

namespace {

const std::filesystem::path kSourceRoot = ORCHARDINE_SOURCE_DIR;

// Files that draw only (what they compute never reaches the game, nor a recording), with why.
struct Exempt {
    const char* file;
    const char* why;
};
const Exempt kExempt[] = {
    {"apps/play_window.cpp", "the desktop window: the stick's circle and the wheel's zoom factor, drawn only"},
    {"apps/plot_frame.cpp", "the plots' axis steps, drawn only"},
};

// The text with comments, string and character literals blanked (line breaks kept), so that only
// code is searched.
std::string CodeOnly(const std::string& text) {
    std::string out = text;
    std::size_t i = 0;
    auto blank = [&out](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < text.size()) {
        if (text.compare(i, 2, "//") == 0) {
            std::size_t end = text.find('\n', i);
            if (end == std::string::npos) end = text.size();
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            std::size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? text.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
            const std::size_t open = text.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            std::size_t end = text.find(close, open);
            end = end == std::string::npos ? text.size() : end + close.size();
            blank(i, end);
            i = end;
        } else if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A quote after a hex digit is a digit separator (1'000), not a character literal.
            const char quote = text[i];
            std::size_t k = i + 1;
            while (k < text.size() && text[k] != quote && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// "line: call" for each call of an inexact C library function: std::sin, sinf, ::atan2,
// __builtin_pow ... but not a member or another namespace's function of the same name.
std::vector<std::string> InexactCalls(const std::string& text) {
    static const std::regex call(
        R"((?:(__builtin_)|\b)(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|logb|pow|cbrt|hypot|erf|erfc|tgamma|lgamma)(f|l)?\s*\()");
    const std::string code = CodeOnly(text);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position());
        // What stands before the name: a member access or a qualifier other than std:: lets it pass.
        std::size_t k = at;
        while (k > 0 && (code[k - 1] == ' ' || code[k - 1] == '\t')) --k;
        const std::string before = code.substr(k >= 2 ? k - 2 : 0, k >= 2 ? 2 : k);
        std::string qualified;
        if (!(*it)[1].matched) {
            if (before.size() == 2 && (before[1] == '.' || before == "->")) continue;
            if (before == "::") {
                std::size_t q = k - 2;
                while (q > 0 && (code[q - 1] == ' ' || code[q - 1] == '\t')) --q;
                std::size_t start = q;
                while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'))
                    --start;
                const std::string qualifier = code.substr(start, q - start);
                if (!qualifier.empty() && qualifier != "std") continue;
                qualified = qualifier + "::";
            }
        }
        const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        std::string name = it->str();
        name.erase(name.find_last_not_of(" \t(") + 1);
        found.push_back(std::to_string(line) + ": " + qualified + name);
    }
    return found;
}

std::string ReadSource(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(MathsCalls, NoGameSourceCallsAnInexactLibraryFunction) {
    std::set<std::string> exempt;
    for (const Exempt& e : kExempt) exempt.insert(e.file);
    std::vector<std::filesystem::path> files;
    for (const char* dir : {"src", "apps"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(kSourceRoot / dir)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".hpp" || ext == ".cpp" || ext == ".h")) files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);
    for (const auto& file : files) {
        const std::string name = std::filesystem::relative(file, kSourceRoot).generic_string();
        const std::vector<std::string> calls = InexactCalls(ReadSource(file));
        if (exempt.count(name)) {
            // An exemption no longer needed goes, so that it cannot hide a new call later.
            EXPECT_FALSE(calls.empty()) << name << " calls no inexact function any more: take it off the exempt list";
            continue;
        }
        for (const std::string& c : calls)
            ADD_FAILURE() << name << ":" << c << ": a C library function the platforms round differently; use Mathf's (platform/fmath.hpp)";
    }
}

TEST(MathsCalls, TheSearchFindsCallsAndPassesEverythingElse) {
    struct Case {
        const char* code;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"float a = std::sin(x);", {"1: std::sin"}},
        {"float a = sinf(x) + cosf (y);", {"1: sinf", "1: cosf"}},
        {"double a = ::atan2(y, x);\nb = std :: pow(2.0, n);", {"1: ::atan2", "2: std::pow"}},
        {"using std::exp;\nfloat e = exp(x);", {"2: exp"}},
        {"x = __builtin_tan(a) + std::hypot(a, b) + log10l(v);", {"1: __builtin_tan", "1: std::hypot", "1: log10l"}},
        {"y = std::tanh(x) * std::expm1(z);", {"1: std::tanh", "1: std::expm1"}},
        // Exactly rounded functions, the engine's own, members, other namespaces, names that
        // merely start alike, comments and texts.
        {"a = std::sqrt(x) + std::floor(y) + std::fmod(z, 2.0) + std::ldexp(1.0, n) + std::round(w);", {}},
        {"a = Mathf::Sin(x) + Mathf::Atan2(y, x) + Mathf::Exp2(t);", {}},
        {"a = curve.exp(x) + p->log(y) + tweeny::pow(z); costs(x); Log(\"sin(x)\"); logWanted(l);", {}},
        {"// std::sin(x) in a comment\n/* cos(y)\n tan(z) */ int n = 1'000; char c = 'x';", {}},
        {"auto s = R\"(std::sin(x))\";\nfloat v = std::cos(y);", {"2: std::cos"}},
    };
    for (const Case& c : cases) EXPECT_EQ(InexactCalls(c.code), c.found) << c.code;
}
