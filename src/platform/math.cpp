#include "platform/math.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/portable.hpp"

namespace orc {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.Magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

float Vec3::Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float angle = Angle(from, to);
    Vec3 c = Cross(from, to);
    float sign = Dot(axis, c) < 0.0f ? -1.0f : 1.0f;
    return angle * sign;
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 normal) {
    float sq = normal.SqrMagnitude();
    if (sq < 1e-12f) return v;
    return v - normal * (Dot(v, normal) / sq);
}

namespace {
// The turn by `deg` about an axis already of unit length.
Quat TurnAboutUnit(float deg, Vec3 n) {
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s, c;
    Mathf::SinCos(h, s, c);
    return {n.x * s, n.y * s, n.z * s, c};
}
// The same about an axis of the frame (normalising it would divide by exactly 1 and change no bit).
// A turn by +0 is exactly the identity, sine +0 and cosine 1, so it is not worked out; -0 is not
// (its sine is -0, which signs the zeros of the turn).
Quat TurnAboutFrameAxis(float deg, Vec3 axis) {
    return BitCast<std::uint32_t>(deg) == 0u ? Quat::Identity() : TurnAboutUnit(deg, axis);
}
}  // namespace

Quat Quat::AngleAxis(float deg, Vec3 axis) { return TurnAboutUnit(deg, axis.Normalized()); }

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    Quat qx = TurnAboutFrameAxis(xDeg, Vec3::Right());
    Quat qy = TurnAboutFrameAxis(yDeg, Vec3::Up());
    Quat qz = TurnAboutFrameAxis(zDeg, Vec3::Forward());
    return qy * qx * qz;
}

Quat Quat::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() < 1e-12f) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Forward is parallel to up: pick any right vector perpendicular to forward.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        r = Vec3::Cross(f, r);
    }
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix columns: right, up, forward.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = Mathf::Acos(std::min(d, 1.0f));
    float s = Mathf::Sin(theta);
    float wa = Mathf::Sin((1.0f - t) * theta) / s;
    float wb = Mathf::Sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

float Quat::Angle(Quat a, Quat b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

namespace {
// Wraps degrees into [0, 360).
float WrapDegrees(float a) {
    float r = Mathf::Repeat(a, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}
// The Euler x angle's sine of a normalised q = qy * qx * qz; near +-1 the x angle is at gimbal lock.
float SineOfX(const Quat& q) { return 2.0f * (q.w * q.x - q.y * q.z); }
bool GimbalLocked(float sinX) { return std::fabs(sinX) > 0.99999f; }
// The y angle in degrees, before wrapping; at gimbal lock z is folded into it.
float RawHeading(const Quat& q, bool locked) {
    const float toDegrees = Mathf::Rad2Deg;
    if (locked) return Mathf::Atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * toDegrees;
    return Mathf::Atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * toDegrees;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
    // Inverse of q = qy * qx * qz.
    Quat q = Normalized();
    float sinX = SineOfX(q);
    const bool locked = GimbalLocked(sinX);
    float ex, ez;
    float ey = RawHeading(q, locked);
    if (locked) {
        // Gimbal lock: x is +-90, fold z into y.
        ex = std::copysign(90.0f, sinX);
        ez = 0.0f;
    } else {
        ex = Mathf::Asin(sinX) * Mathf::Rad2Deg;
        ez = Mathf::Atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Quat::Heading() const {
    Quat q = Normalized();
    return WrapDegrees(RawHeading(q, GimbalLocked(SineOfX(q))));
}

}  // namespace orc
