#pragma once
// Money text and point-on-curve helpers shared by every area. All pure and class-wide.
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.hpp"

namespace orc {

class BaseClass {
public:
    // Grouped digits, "1,234,567"; 0 and every negative number show as "0".
    static std::string IntToComaString(int number);
    // The inverse of IntToComaString: decimal digits, optionally grouped by commas in threes from
    // the right ("1,234", "1234"). Anything else (a sign, a point, spaces, misplaced commas, an
    // empty text, a value beyond 32 bits) gives no value; the game layer raises no exceptions.
    static std::optional<int> ComaStringToInt(std::string_view value);
    // The nearest whole number, a half to the even neighbour (as the labels round).
    static double RoundHalfEven(double value);
    // The portion paid per step into an unlock zone: one power of ten below the size of
    // neededAmount, at most currCash.
    static int GetCashToCut(int neededAmount, int currCash);

    // Curves do not clamp t; callers pass 0..1. Arithmetic is 32-bit float, per component.
    static Vec3 LinearBezierPoint(float t, Vec3 p0, Vec3 p1);
    static Vec3 LinearBezierPoint2(float t, Vec3 p0, Vec3 p1);
    static Vec3 QuadraticBezierPoint(float t, Vec3 p0, Vec3 pMid, Vec3 p2);
    static Vec3 CubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
};

}  // namespace orc
