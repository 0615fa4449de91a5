/*
 * Answers small questions of place, time and angle for the field and the ball, keeping no state of
 * its own. The ball queries read straight through the manager pointer, so callers must pass a
 * valid one.
 */
#include "motion/field_ball.h"

#include <algorithm>
#include <cmath>

#include "core/diamond.h"
#include "sim/ball_manager.h"
#include "sim/ball_path.h"

namespace fieldball {

Vec3 BasePoint(int base) {
    // An index outside 0-3 falls back to home plate, so both -1 and 4 give base 0.
    const Vec4* p = Field::BasePoint(base < 0 || base > 3 ? 0 : base);
    return Vec3{p->x, p->y, p->z};
}

int NearHome(const Vec3* p) {
    const Vec3 home = HomePoint();
    // Compares squares to avoid a root: 14400 is 120 squared, and a point at exactly 120 feet is
    // outside.
    return VecDistSqXZ(p, &home) < 14400.0f ? 1 : 0;
}

int InHomeWedge(const Vec3* p) {
    // Height is dropped so only the ground direction counts. A point at the centre has no
    // direction: its dot product is 0, the angle is a quarter turn, and the answer is 0.
    const Vec3 dir{p->x, 0.0f, p->z};
    const Vec3 home = HomePoint();
    return Angle(dir, Vec3{home.x, 0.0f, home.z}) <= 0.7853982f ? 1 : 0;
}

Vec3 BallPos(const CBallManager* b) { return b->BallPosition(); }
int HeldBy(const CBallManager* b, const Kinematics* k) { return k && b->holder == k ? 1 : 0; }
int Free(const CBallManager* b) { return b->holder == nullptr ? 1 : 0; }
// Goes negative once the contact is past: a contact at 2.0 with pathTime 2.5 gives -0.5.
float GroundTime(const CBallManager* b) { return b->firstGroundPoint.w - b->pathTime; }
float FoulTime(const CBallManager* b) { return b->foulPoint.w - b->pathTime; }
float StadiumTime(const CBallManager* b) { return b->firstStadiumPoint.w - b->pathTime; }
float LeftParkTime(const CBallManager* b) { return b->leftParkPoint.w - b->pathTime; }
float PathLength(const CBallManager* b) {
    const BallPath* p = b->Path();
    // For example, 100 samples give 3.3 seconds.
    return p ? static_cast<float>(p->count) * 0.033f : 0.0f;
}
Kinematics* Receiver(const CBallManager* b) { return b->receiver; }

float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
Vec3 Unit(const Vec3& a) {
    const float l = Length(a);
    return l > 0.0f ? Scale(a, 1.0f / l) : a;
}
float GroundDist(const Vec3& a, const Vec3& b) { return std::sqrt(VecDistSqXZ(&a, &b)); }
float Dist(const Vec3& a, const Vec3& b) { return std::sqrt(VecDistSq(&a, &b)); }
float Angle(const Vec3& a, const Vec3& b) {
    const Vec3 ua = Unit(a), ub = Unit(b);
    // Rounding can push the dot product of two units just past 1, where acos would return NaN.
    return std::acos(std::clamp(Dot(ua, ub), -1.0f, 1.0f));
}
// Needs a finite angle, since each pass shifts it by one full turn.
float Wrap(float a) {
    constexpr float kPi = 3.14159265f;
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}
Vec3 Rotate(const Vec3& v, const Matrix4& m) {
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
}
Vec3 StepToward(const Vec3& from, const Vec3& to, float step) {
    // Each axis is limited separately, so the path can bend: from (0,0,0) to (3,1,0) with step 2
    // gives (2,1,0). The step must not be negative, or the clamp bounds would cross.
    auto one = [step](float f, float t) { return std::clamp(t, f - step, f + step); };
    return {one(from.x, to.x), one(from.y, to.y), one(from.z, to.z)};
}

}  // namespace fieldball
