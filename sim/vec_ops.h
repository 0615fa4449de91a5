// Small value helpers over Vec3 used inside the ball physics.
#pragma once
#include <cmath>

#include "core/vector_math.h"

inline Vec3 VAdd(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 VSub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 VScale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float VDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 VCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float VLen(const Vec3& a) { return std::sqrt(VDot(a, a)); }
// Unit vector; a zero vector stays zero.
inline Vec3 VUnit(const Vec3& a) {
    float l = VLen(a);
    return l > 0.0f ? VScale(a, 1.0f / l) : a;
}
// The upper 3 x 3 of a symmetric or row-major matrix applied to a column vector.
inline Vec3 MatApply3(const Matrix4& m, const Vec3& v) {
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
            m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z};
}
