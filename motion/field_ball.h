// What the fielder and runner bodies ask of the field and of the ball, in one place.
//
// Field frame (core/diamond.h): origin at the diamond's centre, home plate toward +z,
// first base on +x. Bases: 0 home plate, 1 first, 2 second, 3 third.
#pragma once
#include <cstdint>

#include "core/vector_math.h"

class CBallManager;
class Kinematics;

namespace fieldball {

// The point of base 0-3 (0 home plate).
Vec3 BasePoint(int base);
inline Vec3 HomePoint() { return BasePoint(0); }
// The diamond's centre.
inline Vec3 CentrePoint() { return Vec3{0.0f, 0.0f, 0.0f}; }
// 1 when the point lies within 120 feet of home plate on the ground.
int NearHome(const Vec3* p);
// 1 when the direction from the diamond's centre to the point lies within 45 degrees of
// the direction to home plate.
int InHomeWedge(const Vec3* p);

// ---- the ball ----
// The ball's present position.
Vec3 BallPos(const CBallManager* b);
int HeldBy(const CBallManager* b, const Kinematics* k);
int Free(const CBallManager* b);
// Path times (relative to now) of the first ground, foul and stadium contacts and of the
// ball leaving the park; the flag must be checked by the caller.
float GroundTime(const CBallManager* b);
float FoulTime(const CBallManager* b);
float StadiumTime(const CBallManager* b);
float LeftParkTime(const CBallManager* b);
// The length of the ball's computed path in seconds (samples x 0.033; 0 without).
float PathLength(const CBallManager* b);
// The throw receiver, or null.
Kinematics* Receiver(const CBallManager* b);

// ---- small vector helpers ----
inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const Vec3& a);
// Unit vector; a zero vector stays zero.
Vec3 Unit(const Vec3& a);
float GroundDist(const Vec3& a, const Vec3& b);
float Dist(const Vec3& a, const Vec3& b);
// The angle between two vectors (arc cosine of the clamped dot product of the units).
float Angle(const Vec3& a, const Vec3& b);
// Wraps an angle into [-pi, pi].
float Wrap(float a);
// The translation row of a matrix.
inline Vec3 Row3(const Matrix4& m) { return {m.m[12], m.m[13], m.m[14]}; }
// A vector turned by the rotation rows of a matrix.
Vec3 Rotate(const Vec3& v, const Matrix4& m);
// Each coordinate moved toward the goal by at most step.
Vec3 StepToward(const Vec3& from, const Vec3& to, float step);

}  // namespace fieldball
