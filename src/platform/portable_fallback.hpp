#pragma once
// The portable.hpp fallbacks for floating-point text, always built, so that tests can hold them
// to the standard library's own on a build that has both.
#include <charconv>

namespace orc::fallback {

std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

}  // namespace orc::fallback
