#pragma once
// Pieces of the C++20 library that some toolchains the game is built with still lack (the web
// build's library has no std::bit_cast, no std::make_unique_for_overwrite and no to_chars or
// from_chars for floating-point values). Each is the standard one where the library has it; the
// fallbacks give the same values, so files written by one build read the same in the other.
//
// ORCHARDINE_THREADS (default 1) is the build's switch for threads of its own: a page served
// without cross-origin isolation has no shared memory, so there the save's writer and the
// analytics' dependency check run on the game's thread.
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>

#ifndef ORCHARDINE_THREADS
#define ORCHARDINE_THREADS 1
#endif

namespace orc {

inline constexpr bool kThreads = ORCHARDINE_THREADS != 0;

template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

// An array of `n` elements left uninitialised, as std::make_unique_for_overwrite<T[]> makes it.
template <class T>
std::unique_ptr<T[]> MakeUninitialisedArray(std::size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(n);
#else
    return std::unique_ptr<T[]>(new T[n]);
#endif
}

// std::to_chars and std::from_chars for floating-point values. Without a format: the shortest
// text that reads back as the same value, plain or with an exponent, whichever is shorter.
// With chars_format::fixed and a precision: that many digits after the point. FromChars reads
// what std::from_chars reads in its general format (no leading space or '+', no hexadecimal).
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

}  // namespace orc
