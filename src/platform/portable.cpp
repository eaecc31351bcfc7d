#include "platform/portable.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <version>

#include "platform/portable_fallback.hpp"

namespace orc {

namespace fallback {
namespace {

constexpr std::size_t kDigitsRoom = 32;   // "-d.dddddddddddddddde-308" and its end
constexpr std::size_t kExactRoom = 320;   // the largest double's whole digits, a sign and the end

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

double ParseBack(const char* text, double) { return std::strtod(text, nullptr); }
float ParseBack(const char* text, float) { return std::strtof(text, nullptr); }

template <class F>
bool ReadsBack(const char* digits, int count, int exponent, bool negative, F v) {
    char text[kDigitsRoom + 8];
    int n = 0;
    if (negative) text[n++] = '-';
    text[n++] = digits[0];
    text[n++] = '.';
    for (int i = 1; i < count; ++i) text[n++] = digits[i];
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "e%d", exponent);
    return ParseBack(text, F{}) == v;
}

// Moves the n digits by one in their last place (`step` +1 or -1); true, with the digits changed,
// when the result reads back as v.
template <class F>
bool Neighbour(char* digits, int count, int& exponent, int step, bool negative, F v) {
    char moved[kDigitsRoom];
    std::memcpy(moved, digits, static_cast<std::size_t>(count));
    int e = exponent;
    int i = count - 1;
    if (step > 0) {
        while (i >= 0 && moved[i] == '9') moved[i--] = '0';
        if (i < 0) {  // 99..9 + 1 = 100..0: one more power of ten
            moved[0] = '1';
            ++e;
        } else {
            ++moved[i];
        }
    } else {
        while (i >= 0 && moved[i] == '0') moved[i--] = '9';
        if (i < 0) return false;
        --moved[i];
        if (moved[0] == '0') {  // 100..0 - 1 = 099..9: one power of ten fewer
            if (count == 1) return false;
            std::memmove(moved, moved + 1, static_cast<std::size_t>(count - 1));
            moved[count - 1] = '9';
            --e;
        }
    }
    if (!ReadsBack(moved, count, e, negative, v)) return false;
    std::memcpy(digits, moved, static_cast<std::size_t>(count));
    exponent = e;
    return true;
}

// The fewest significant digits that read back as `v` (printf's correctly rounded ones), then
// the shorter of the plain and the exponent form, the plain one on a tie.
template <class F>
std::to_chars_result Shortest(char* first, char* last, F v) {
    const bool negative = std::signbit(v);
    if (std::isnan(v)) return Put(first, last, negative ? "-nan" : "nan");
    if (std::isinf(v)) return Put(first, last, negative ? "-inf" : "inf");
    if (v == 0) return Put(first, last, negative ? "-0" : "0");
    constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
    char digits[kDigitsRoom];
    int count = 0, exponent = 0;
    for (int n = 1; n <= kMaxDigits; ++n) {
        char sci[kDigitsRoom];
        std::snprintf(sci, sizeof sci, "%.*e", n - 1, static_cast<double>(v));
        // sci is [-]d[.ddd]e(+|-)dd[d]: its digits and the power of ten of the first.
        const char* p = sci + (negative ? 1 : 0);
        count = 0;
        for (; *p != 'e'; ++p)
            if (IsDigit(*p)) digits[count++] = *p;
        exponent = std::atoi(p + 1);
        if (ReadsBack(digits, count, exponent, negative, v)) break;
        // The nearest n digits may fall just outside what reads back as v while the next n-digit
        // number toward v is inside (at a power of two, where the gaps below are half as wide).
        if (n == kMaxDigits) break;
        if (Neighbour(digits, count, exponent, +1, negative, v) || Neighbour(digits, count, exponent, -1, negative, v))
            break;
    }

    std::string plain, withExponent;
    if (negative) plain = withExponent = "-";
    withExponent += digits[0];
    if (count > 1) {
        withExponent += '.';
        withExponent.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    withExponent += power;
    if (exponent >= 0) {
        const int whole = exponent + 1;
        if (count <= whole) {
            // A whole number is written with its exact digits, as printf's %f writes it, not
            // the shortest digits padded with zeros.
            char exact[kExactRoom];
            std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(v));
            plain = exact;
        } else {
            plain.append(digits, static_cast<std::size_t>(whole));
            plain += '.';
            plain.append(digits + whole, static_cast<std::size_t>(count - whole));
        }
    } else {
        plain += "0.";
        plain.append(static_cast<std::size_t>(-exponent - 1), '0');
        plain.append(digits, static_cast<std::size_t>(count));
    }
    return Put(first, last, plain.size() <= withExponent.size() ? plain : withExponent);
}

bool SameLetters(const char* p, const char* end, std::string_view word) {
    if (static_cast<std::size_t>(end - p) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = p[i] >= 'A' && p[i] <= 'Z' ? static_cast<char>(p[i] - 'A' + 'a') : p[i];
        if (c != word[i]) return false;
    }
    return true;
}

// The end of the longest prefix from_chars' general format takes, or `first` when none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (SameLetters(p, last, "infinity")) return p + 8;
    if (SameLetters(p, last, "inf")) return p + 3;
    if (SameLetters(p, last, "nan")) {
        p += 3;
        // nan(n-char-sequence), taken only when closed
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) ++q;
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    const char* digitsStart = p;
    while (p != last && IsDigit(*p)) ++p;
    bool any = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && IsDigit(*p)) ++p;
        any = any || p != fraction;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* expDigits = q;
        while (q != last && IsDigit(*q)) ++q;
        if (q != expDigits) p = q;
    }
    return p;
}

template <class F>
std::from_chars_result Parse(const char* first, const char* last, F& value) {
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, end);  // strtod wants a terminated string
    errno = 0;
    char* stop = nullptr;
    const F v = std::is_same_v<F, float> ? static_cast<F>(std::strtof(text.c_str(), &stop))
                                         : static_cast<F>(std::strtod(text.c_str(), &stop));
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // Out of range either way: beyond the largest value, or nonzero digits that came out zero.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) { return Shortest(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, float value) { return Shortest(first, last, value); }

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    if (format != std::chars_format::fixed || precision < 0) return {last, std::errc::invalid_argument};
    if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return Put(first, last, value < 0 ? "-inf" : "inf");
    const int n = std::snprintf(nullptr, 0, "%.*f", precision, value);
    if (n < 0 || static_cast<std::size_t>(n) > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", precision, value);
    text.pop_back();
    return Put(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) { return Parse(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) { return Parse(first, last, value); }

}  // namespace fallback

// libstdc++ and libc++ announce floating-point to_chars and from_chars with this macro; without
// them the library's own forms stand in.
namespace {
template <class... A>
std::to_chars_result FloatToChars(A&&... a) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(std::forward<A>(a)...);
#else
    return fallback::ToChars(std::forward<A>(a)...);
#endif
}
template <class... A>
std::from_chars_result FloatFromChars(A&&... a) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(std::forward<A>(a)...);
#else
    return fallback::FromChars(std::forward<A>(a)...);
#endif
}
}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) { return FloatToChars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, float value) { return FloatToChars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return FloatToChars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) { return FloatFromChars(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) { return FloatFromChars(first, last, value); }

}  // namespace orc
