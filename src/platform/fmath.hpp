#pragma once
// The engine's own transcendental functions. A platform's maths library rounds sin, atan2 and the
// like its own way (glibc, musl and the browser's each differ on a share of inputs), so a game that
// called them would take another course on another build from the same seed. These use only the
// basic operations IEEE 754 rounds exactly (+ - * / and sqrt, on floats and doubles) in a fixed
// order, so they give the same bits on every compiler and machine that keeps to IEEE arithmetic
// (the build forbids fused multiply-adds and fast maths). Each works in double precision and rounds
// once to float: within one unit in the last place of the exact result, and mostly exact.
//
// Special values follow the C library: a NaN argument gives a NaN, -0 keeps its sign where the C
// function keeps it, infinities give the C function's limits.
namespace orc::Mathf {

float Sin(float radians);
float Cos(float radians);
// Both at once, for the price of one argument reduction.
void SinCos(float radians, float& sine, float& cosine);
float Tan(float radians);
// In [-pi/2, pi/2]; NaN outside [-1, 1].
float Asin(float x);
// In [0, pi]; NaN outside [-1, 1].
float Acos(float x);
// The angle of (x, y) from the x axis, in [-pi, pi].
float Atan2(float y, float x);
// sqrt(x * x + y * y) without overflow; infinite when either is, even beside a NaN.
float Hypot(float x, float y);
// 2 raised to x.
float Exp2(float x);

}  // namespace orc::Mathf
