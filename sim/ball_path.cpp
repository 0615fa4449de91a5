/*
 * Stores a ball's flight as samples one kPathStep apart and reads it back by time, and also
 * launches a body toward a point. A path is filled either by repeated Record calls or in one go by
 * CannedPitchPath; count tells which samples are valid and apex indexes the highest one. The
 * getters turn a time into an index in different ways: nearest sample, blended pair or whole
 * window. Bend rewrites recorded positions in place to lead the ball to a target, leaving sample
 * times alone. The launch functions work on the RigidBody instead, setting its momentum, and touch
 * no path.
 */
#include "sim/ball_path.h"

#include <cmath>
#include <cstring>

#include "sim/rigid_body.h"
#include "sim/vec_ops.h"

namespace {

// 25 points span 24 intervals, so the last valid index is 24 and interpolation may start no later
// than point 23.
constexpr int kShapePoints = 25;
constexpr int kShapeCount = 4;

// The four canned pitch shapes, point k at k x 0.033 s: from in front of the mound to
// just behind home plate, a rise of about 1 ft and a fall of about 4.9 ft, each with its
// own sideways drift.
const Vec3 kCannedShapes[kShapeCount][kShapePoints] = {
    {
        {-1.540f, 4.900f, 6.330f}, {-1.476f, 5.149f, 8.808f}, {-1.412f, 5.363f, 11.285f}, {-1.348f, 5.541f, 13.763f},
        {-1.283f, 5.683f, 16.240f}, {-1.219f, 5.790f, 18.718f}, {-1.155f, 5.861f, 21.195f}, {-1.091f, 5.896f, 23.673f},
        {-1.027f, 5.895f, 26.150f}, {-0.963f, 5.859f, 28.628f}, {-0.898f, 5.787f, 31.105f}, {-0.834f, 5.679f, 33.583f},
        {-0.770f, 5.536f, 36.060f}, {-0.706f, 5.357f, 38.538f}, {-0.642f, 5.142f, 41.015f}, {-0.578f, 4.891f, 43.493f},
        {-0.513f, 4.605f, 45.970f}, {-0.449f, 4.283f, 48.448f}, {-0.385f, 3.926f, 50.925f}, {-0.321f, 3.532f, 53.403f},
        {-0.257f, 3.103f, 55.880f}, {-0.192f, 2.639f, 58.358f}, {-0.128f, 2.138f, 60.835f}, {-0.064f, 1.602f, 63.313f},
        {0.000f, 1.030f, 65.790f},
    },
    {
        {-1.540f, 4.900f, 6.330f}, {-1.430f, 5.149f, 8.808f}, {-1.321f, 5.363f, 11.285f}, {-1.214f, 5.541f, 13.763f},
        {-1.108f, 5.683f, 16.240f}, {-1.006f, 5.790f, 18.718f}, {-0.908f, 5.861f, 21.195f}, {-0.813f, 5.896f, 23.673f},
        {-0.724f, 5.895f, 26.150f}, {-0.639f, 5.859f, 28.628f}, {-0.560f, 5.787f, 31.105f}, {-0.487f, 5.679f, 33.583f},
        {-0.420f, 5.536f, 36.060f}, {-0.359f, 5.357f, 38.538f}, {-0.304f, 5.142f, 41.015f}, {-0.254f, 4.891f, 43.493f},
        {-0.210f, 4.605f, 45.970f}, {-0.171f, 4.283f, 48.448f}, {-0.138f, 3.926f, 50.925f}, {-0.108f, 3.532f, 53.403f},
        {-0.082f, 3.103f, 55.880f}, {-0.059f, 2.639f, 58.358f}, {-0.038f, 2.138f, 60.835f}, {-0.018f, 1.602f, 63.313f},
        {0.000f, 1.030f, 65.790f},
    },
    {
        {-1.540f, 4.900f, 6.330f}, {-1.515f, 5.149f, 8.808f}, {-1.489f, 5.363f, 11.285f}, {-1.462f, 5.541f, 13.763f},
        {-1.433f, 5.683f, 16.240f}, {-1.402f, 5.790f, 18.718f}, {-1.367f, 5.861f, 21.195f}, {-1.329f, 5.896f, 23.673f},
        {-1.286f, 5.895f, 26.150f}, {-1.240f, 5.859f, 28.628f}, {-1.188f, 5.787f, 31.105f}, {-1.132f, 5.679f, 33.583f},
        {-1.070f, 5.536f, 36.060f}, {-1.003f, 5.357f, 38.538f}, {-0.931f, 5.142f, 41.015f}, {-0.855f, 4.891f, 43.493f},
        {-0.773f, 4.605f, 45.970f}, {-0.687f, 4.283f, 48.448f}, {-0.597f, 3.926f, 50.925f}, {-0.503f, 3.532f, 53.403f},
        {-0.407f, 3.103f, 55.880f}, {-0.307f, 2.639f, 58.358f}, {-0.206f, 2.138f, 60.835f}, {-0.103f, 1.602f, 63.313f},
        {0.000f, 1.030f, 65.790f},
    },
    {
        {-1.540f, 4.900f, 6.330f}, {-1.456f, 5.149f, 8.808f}, {-1.373f, 5.363f, 11.285f}, {-1.290f, 5.541f, 13.763f},
        {-1.208f, 5.683f, 16.240f}, {-1.128f, 5.790f, 18.718f}, {-1.049f, 5.861f, 21.195f}, {-0.972f, 5.896f, 23.673f},
        {-0.897f, 5.895f, 26.150f}, {-0.824f, 5.859f, 28.628f}, {-0.753f, 5.787f, 31.105f}, {-0.685f, 5.679f, 33.583f},
        {-0.620f, 5.536f, 36.060f}, {-0.557f, 5.357f, 38.538f}, {-0.497f, 5.142f, 41.015f}, {-0.439f, 4.891f, 43.493f},
        {-0.383f, 4.605f, 45.970f}, {-0.330f, 4.283f, 48.448f}, {-0.279f, 3.926f, 50.925f}, {-0.230f, 3.532f, 53.403f},
        {-0.182f, 3.103f, 55.880f}, {-0.135f, 2.639f, 58.358f}, {-0.090f, 2.138f, 60.835f}, {-0.045f, 1.602f, 63.313f},
        {0.000f, 1.030f, 65.790f},
    },
};

Vec3 PosOf(const BallPath& p, int i) { return p.samples[i].position; }

// Translation goes into elements 12 to 14, the same layout FrameLookAt uses. It is written after
// the quaternion conversion so that the conversion cannot overwrite it.
void PoseFromSample(Matrix4* out, const Quat& q, const Vec3& p) {
    Matrix4FromQuat(out, &q);
    out->m[12] = p.x;
    out->m[13] = p.y;
    out->m[14] = p.z;
    out->m[15] = 1.0f;
}

// Sample index for time t: floor(t / step), corrected so that samples[i].time <= t.
int IndexAt(const BallPath& p, float t) {
    // The division is only a first guess: sample times are rounded floats, so a quotient that
    // should be exactly 3 can come out just under it. The loops below settle the index against the
    // stored times.
    double f = std::floor(static_cast<double>(t) / static_cast<double>(kPathStep));
    // The negated test also sends NaN to 0, and the limit is applied while the value is still a
    // double, because casting an out-of-range double to int is undefined.
    int i = !(f >= 0.0) ? 0 : (f > kPathSamples ? kPathSamples : static_cast<int>(f));
    while (i + 1 < p.count && p.samples[i + 1].time <= t) ++i;
    while (i > 0 && i < p.count && p.samples[i].time > t) --i;
    // The result can lie past the recorded samples: with count 3 and t ten steps in, it is 10 if
    // the path has room for that many. Callers must compare it with count before indexing, as
    // PoseGet does.
    return i;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// A NaN fails both comparisons and comes back unchanged.
float Clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Shared by all paths: CannedPitchPath plays the shape at the cursor and moves it on only when the
// pitch is accepted. Values out of range, in the cursor or in the count below, are reset there
// before use.
int g_cannedPitchCursor = 0;
int g_cannedPitchCount = kShapeCount;

// Old sample data stays in the array; it is count at 0 that makes it invalid. An apex of -1 means
// no highest sample yet.
void BallPath::Clear() {
    count = 0;
    apex = -1;
}

// Appends the body's current state and returns 1, or returns 0 and changes nothing once the path
// is full. The time comes from the sample number, not from a clock, so the caller has to record
// once per kPathStep for the times to hold.
int BallPath::Record(const RigidBody* body) {
    if (count >= kPathSamples) return 0;
    const BodyState& s = body->Current();
    BallPathSample& out = samples[count];
    QuatFromMatrix(&out.orientation, &s.pose);
    out.position = s.Position();
    out.time = static_cast<float>(count) * kPathStep;
    out.impulse = body->lastImpulse;
    out.flags = body->flags;
    out.material = body->lastContact.material;
    // The strict comparison keeps the earliest of several equally high samples. The index tests
    // come first so that samples[apex] is never read with -1 or a stale index.
    if (apex == -1 || apex >= count || samples[apex].position.y < out.position.y) apex = count;
    ++count;
    return 1;
}

// Picks the nearest sample without blending: 2.6 steps gives sample 3, where PoseGet would blend
// samples 2 and 3. Times outside the path give the first or last position, and an empty path gives
// the origin.
void BallPath::PositionGet(Vec3* out, float t) const {
    if (count < 1) {
        *out = Vec3{0, 0, 0};
        return;
    }
    double i = std::round(static_cast<double>(t) / kPathStep);  // halves away from zero
    if (!(i >= 0.0)) i = 0.0;
    if (i > count - 1) i = count - 1;
    *out = samples[static_cast<int>(i)].position;
}

// The result is built in the pose member and then copied out, so each call replaces the pose left
// by the previous one. Flags are OR-ed into *outFlags, so the caller must initialise it, while the
// impulse is overwritten. An empty path or a negative time yields identity and leaves both outputs
// untouched.
void BallPath::PoseGet(Matrix4* out, uint32_t* outFlags, float* outImpulse, float t) {
    if (count < 1 || t < 0.0f) {
        Matrix4Identity(&pose);
        *out = pose;
        return;
    }
    int i = IndexAt(*this, t);
    if (i + 1 < count) {
        const BallPathSample& a = samples[i];
        const BallPathSample& b = samples[i + 1];
        float span = b.time - a.time;
        // The fraction of the interval that has passed, for instance 0.5 halfway between two
        // samples. A zero span gives 0 rather than a division by zero.
        float f = span != 0.0f ? ((b.time < t ? b.time : t) - a.time) / span : 0.0f;
        f = Clampf(f, 0.0f, 1.0f);
        Quat q;
        QuatBlend(&q, &a.orientation, &b.orientation, f);
        // At either end the stored position is taken as it is, which avoids rounding error from
        // the blend.
        Vec3 p = f == 0.0f ? a.position : (f == 1.0f ? b.position : VAdd(a.position, VScale(VSub(b.position, a.position), f)));
        PoseFromSample(&pose, q, p);
        // Flags of both neighbours are reported, so an event shows up in the interval before its
        // sample as well as in the one after.
        if (outFlags) *outFlags |= a.flags | b.flags;
        if (outImpulse) {
            // The larger impulse is used instead of a blend, which would weaken a single-sample
            // hit. Starting from 0 means a negative impulse is reported as 0.
            float m = 0.0f;
            if (a.impulse > m) m = a.impulse;
            if (b.impulse > m) m = b.impulse;
            *outImpulse = m;
        }
    } else {
        const BallPathSample& last = samples[count - 1];
        PoseFromSample(&pose, last.orientation, last.position);
        if (outFlags) *outFlags |= last.flags;
        if (outImpulse) *outImpulse = last.impulse;
    }
    *out = pose;
}

// Gathers events over the samples from tStart's to tEnd's, both included: flags are OR-ed, the
// largest impulse is kept and the latest non-zero material wins. Unlike PoseGet, it overwrites
// *outFlags. An empty path, a negative tEnd or a window that runs backwards inside the path gives
// zeros.
void BallPath::EventsGet(uint32_t* outFlags, float* outImpulse, int* outMaterial, float tEnd, float tStart) const {
    uint32_t flagsOr = 0;
    float impulse = 0.0f;
    int material = 0;
    if (count >= 1 && tEnd >= 0.0f) {
        double fa = std::floor(static_cast<double>(tStart) / kPathStep);
        double fb = std::floor(static_cast<double>(tEnd) / kPathStep);
        // Compared as doubles before the casts, so a huge time cannot overflow an int.
        if (fa < count && fb < count) {
            int a = fa < 0.0 ? 0 : static_cast<int>(fa);
            int b = static_cast<int>(fb);
            for (int i = a; i <= b; ++i) {
                flagsOr |= samples[i].flags;
                if (samples[i].impulse > impulse) impulse = samples[i].impulse;
                if (samples[i].material != 0) material = samples[i].material;
            }
        } else {
            const BallPathSample& last = samples[count - 1];
            flagsOr = last.flags;
            impulse = last.impulse;
            material = last.material;
        }
    }
    if (outFlags) *outFlags = flagsOr;
    if (outImpulse) *outImpulse = impulse;
    if (outMaterial) *outMaterial = material;
}

// Follows PoseGet's conventions: pose is rewritten, flags are OR-ed in and the impulse is
// replaced. Without a valid apex the pose is identity and the other outputs keep their values.
void BallPath::ApexPoseGet(Matrix4* out, uint32_t* outFlags, float* outImpulse) {
    if (apex >= 0 && apex < count) {
        const BallPathSample& s = samples[apex];
        PoseFromSample(&pose, s.orientation, s.position);
        if (outFlags) *outFlags |= s.flags;
        if (outImpulse) *outImpulse = s.impulse;
    } else {
        Matrix4Identity(&pose);
    }
    *out = pose;
}

// Pulls the samples from start onward toward the target while keeping their original spacing, so
// the ball's pace still looks natural. The return value is the time from start to the last sample
// before the unbent path passes the target, or -1 if it does not pass within duration.
float BallPath::Bend(const Vec3* target, int keepHeight, float duration, float start) {
    float result = -1.0f;
    if (count < 1) return result;
    const Vec3 T = *target;
    auto indexOf = [&](float t) {
        double f = std::floor(static_cast<double>(t) / kPathStep);
        if (!(f >= 0.0)) return 0;
        if (f > count - 1) return count - 1;
        return static_cast<int>(f);
    };
    const int i0 = indexOf(start);
    int e = indexOf(start + duration);

    // Where does the path pass the target's side?
    const Vec3 toFirst = VSub(PosOf(*this, i0), T);
    for (int i = i0; i < e; ++i) {
        // A negative dot product means the sample lies beyond the plane through the target that
        // faces the starting sample. The bend then has to finish at that index rather than at the
        // end of the duration.
        if (VDot(VSub(PosOf(*this, i), T), toFirst) < 0.0f) {
            e = i;
            if (i >= 1) result = samples[i - 1].time - start;
            break;
        }
    }

    // Unbent spacing, and the first touch of the ground.
    int touch = -1;
    // Lengths must be measured before the bending loop starts moving samples. Entry k holds the
    // distance into sample i0 + k from its predecessor.
    for (int j = i0, k = 0; j < e && k < kPathSegments; ++j, ++k) {
        segmentLength[k] = j == 0 ? 0.0f : VLen(VSub(PosOf(*this, j), PosOf(*this, j - 1)));
        if (touch < 0 && ((samples[j].flags & BODY_HIT_FIELD) || samples[j].position.y < 0.5f)) touch = j;
    }
    if (touch >= e) touch = -1;

    // A path below 0.5 at both ends is treated as a ball on the ground and keeps its heights, as
    // it does with keepHeight set.
    const bool bendHeight = !keepHeight && !(PosOf(*this, i0).y < 0.5f && PosOf(*this, e).y < 0.5f);
    bool passed = false;
    for (int j = i0; j < count; ++j) {
        Vec3& pos = samples[j].position;
        // After a ground touch was found, only later samples have their height bent, so the fall
        // to the bounce is preserved. With touch at -1 this holds for every sample.
        const bool setY = bendHeight && touch < j;
        // From index e on, or once the target has been reached, the ball stays at the target. This
        // branch also catches e == i0, which would otherwise divide by zero in the weight below.
        if (j >= e || passed) {
            pos.x = T.x;
            pos.z = T.z;
            if (setY) pos.y = T.y;
            continue;
        }
        // The first sample has no predecessor to keep the spacing from; at j == i0 the
        // blend weight is 0, so it stays where it is.
        if (j == 0) continue;
        // The weight climbs along a quarter sine wave: with i0 = 10 and e = 20, sample 15 gets
        // sin(45°), about 0.71, and so aims at a point 71% of the way to the target.
        float w = std::sin(0.5f * 3.14159265f * Clampf(static_cast<float>(j - i0) / static_cast<float>(e - i0), 0.0f, 1.0f));
        Vec3 p = VAdd(pos, VScale(VSub(T, pos), w));
        // The predecessor has already been bent, so each step continues from the new path. The
        // loop must therefore run forward.
        const Vec3 prev = samples[j - 1].position;
        // Only the direction comes from the blended point; the step length is the original one.
        // Past the stored segments, the last entry is reused.
        Vec3 q = VAdd(prev, VScale(VUnit(VSub(p, prev)), segmentLength[Clamp(j - i0, 0, kPathSegments - 1)]));
        // The target lies between the previous point and this one, so the step would overshoot.
        // The ball is placed on the target and remains there.
        if (VDot(VSub(prev, T), VSub(q, T)) < 0.0f) {
            q = T;
            passed = true;
        }
        pos.x = q.x;
        pos.z = q.z;
        if (setY) pos.y = q.y;
    }
    return result;
}

// Uses ground distance only, ignoring any height difference. A speed that is zero, negative or NaN
// gives -1.
float BallFlightTimeGet(const Vec3* from, const Vec3* to, float speedMph) {
    if (!(speedMph > 0.0f)) return -1.0f;
    return std::sqrt(VecDistSqXZ(from, to)) / (speedMph * kMphToFps);
}

// Converts a total speed into the horizontal speed that BallLaunchToPoint expects. With no
// positive speed it passes 0 on, so that call returns -1 and leaves the body as it was.
float BallLaunchAtSpeed(RigidBody* body, const Vec3* from, const Vec3* to, int* outCapped, float speedMph,
                        float maxAngle, float* outHorizontalMph) {
    float horizontal = 0.0f;
    if (speedMph > 0.0f) {
        float v = speedMph * kMphToFps;
        float d = std::sqrt(VecDistSq(from, to));
        // Flat-range formula: the sine of twice the launch angle is gravity times distance over
        // speed squared. A ratio of 0.5 gives 15 degrees, so 100 mph has a horizontal part of
        // about 96.6. Clamping the ratio makes a target out of range use 45 degrees instead of
        // producing NaN.
        float theta = 0.5f * std::asin(Clampf(-kGravity * d / (v * v), -1.0f, 1.0f));
        horizontal = speedMph * std::cos(theta);
    }
    if (outHorizontalMph) *outHorizontalMph = horizontal;
    return BallLaunchToPoint(body, from, to, outCapped, horizontal, maxAngle);
}

// Starts the body from a given horizontal speed and returns the time needed to cover the ground
// distance at that speed. *outCapped is written only when maxAngle is positive.
float BallLaunchToPoint(RigidBody* body, const Vec3* from, const Vec3* to, int* outCapped, float horizontalMph,
                        float maxAngle) {
    if (!(horizontalMph > 0.0f)) return -1.0f;  // no speed: nothing to launch
    float vh = horizontalMph * kMphToFps;
    Vec3 g = VUnit(Vec3{to->x - from->x, 0.0f, to->z - from->z});
    Vec3 hv = VScale(g, vh);
    float t = std::sqrt(VecDistSqXZ(from, to)) / vh;
    float T = t + kPathStep;
    float vy = ((to->y - from->y) + 0.5f * kGravity * T * T) / T;
    if (maxAngle > 0.0f) {
        // The steepest allowed climb: tan(angle) times the horizontal speed, so 45 degrees permits
        // a vertical speed equal to the horizontal one. The angle stops at 89 degrees because the
        // tangent explodes at 90 and turns negative beyond it.
        float limit = std::tan(Clampf(maxAngle, -1.55334306f, 1.55334306f)) * VLen(hv);
        int capped = 0;
        if (vy > limit) {
            vy = limit;
            capped = 1;
        }
        if (outCapped) *outCapped = capped;
    }
    body->StatesReset(*from);
    // The reset comes first because momentum is then written onto the fresh states. All of them
    // receive the same launch, so it does not matter which one is current.
    for (BodyState& s : body->state) {
        s.linearMomentum = VScale(Vec3{hv.x, vy, hv.z}, body->mass);
        body->Derive(&s);
    }
    body->holdTime = 0.0f;
    body->asleep = 0;
    body->held = 0;
    body->restTime = 0.0f;
    body->ContactsClear();
    body->dragOff = 1;  // no drag until the first contact
    return t;
}

// Builds an orthonormal frame at from, with z toward to and y as close to up as that allows. The
// points must differ and must not be vertically aligned, or the cross product with up has no
// direction to give x.
void FrameLookAt(const Vec3* from, const Vec3* to, Matrix4* out) {
    Vec3 z = VUnit(VSub(*to, *from));
    Vec3 x = VUnit(VCross(Vec3{0, 1, 0}, z));
    // z and x are perpendicular unit vectors, so their product already has unit length.
    Vec3 y = VCross(z, x);
    Matrix4Identity(out);
    float* m = out->m;
    m[0] = x.x, m[1] = x.y, m[2] = x.z;
    m[4] = y.x, m[5] = y.y, m[6] = y.z;
    m[8] = z.x, m[9] = z.y, m[10] = z.z;
    m[12] = from->x, m[13] = from->y, m[14] = from->z;
}

// Fills the path with the next canned shape, resampled for speed and fitted between the given
// points. Speed is in position units per second, not mph as in the launch functions. On refusal it
// returns -1 with the path already cleared and the cursor not advanced.
float CannedPitchPath(BallPath* path, const Vec3* from, const Vec3* to, float speed, float breakFactor) {
    (void)breakFactor;  // the shapes are fixed; the break factor does not bend them
    path->Clear();
    if (g_cannedPitchCount < 1 || g_cannedPitchCount > kShapeCount) g_cannedPitchCount = kShapeCount;
    if (g_cannedPitchCursor < 0 || g_cannedPitchCursor >= g_cannedPitchCount) g_cannedPitchCursor = 0;
    const Vec3* shape = kCannedShapes[g_cannedPitchCursor];
    const float shapeDuration = kShapePoints * kPathStep;
    const float shapeSpeed = VLen(VSub(shape[kShapePoints - 1], shape[0])) / shapeDuration;
    // A speed at which the shape would need more samples than a path holds (0 among
    // them) is refused.
    if (!(speed > 0.0f) || !std::isfinite(speed)) return -1.0f;
    // Shape time per sample, and the points the shape then needs.
    const float u = kPathStep * speed / shapeSpeed;
    // At the shape's own speed u equals one step and all 25 points are used. At four times that
    // speed the count is floor(6.25 + 0.5) = 6, taken at shape points 0, 4, 8 and so on up to 20.
    double pointsD = std::floor(static_cast<double>(shapeDuration) / u + 0.5);
    if (pointsD > kPathSamples) return -1.0f;
    // At least two points are needed, since the first and last define the shape's frame.
    int n = pointsD < 2.0 ? 2 : static_cast<int>(pointsD);
    g_cannedPitchCursor = (g_cannedPitchCursor + 1) % g_cannedPitchCount;

    // Time to reach to itself, although the path built below runs 3 units further so that the ball
    // carries on past it.
    const float flightTime = std::sqrt(VecDistSq(from, to)) / speed;
    const Vec3 toPast = VAdd(*to, VScale(VUnit(VSub(*to, *from)), 3.0f));

    // Resample: point i at shape time i x u.
    for (int i = 0; i < n; ++i) {
        float f = i * u / kPathStep;
        int k = static_cast<int>(std::floor(f));
        Vec3 p;
        // Point 24 has no successor to blend with, so later shape times hold the final position.
        if (k >= kShapePoints - 1) {
            p = shape[kShapePoints - 1];
        } else {
            float w = f - static_cast<float>(k);
            p = VAdd(shape[k], VScale(VSub(shape[k + 1], shape[k]), w));
        }
        path->samples[i].position = p;
    }
    // Map from the resampled shape's frame onto the pitch's.
    const Vec3 first = path->samples[0].position, last = path->samples[n - 1].position;
    // The inverse frame moves the first sample to the origin and the last onto the z axis. Scaling
    // must happen there, between the two transforms, so that the pitch frame then puts the first
    // sample at from and the last at toPast.
    Matrix4 shapeFrame, shapeInverse, pitchFrame;
    FrameLookAt(&first, &last, &shapeFrame);
    Matrix4InverseRigid(&shapeFrame, &shapeInverse);
    FrameLookAt(from, &toPast, &pitchFrame);
    const float shapeLength = VLen(VSub(last, first));
    const float scale = shapeLength > 0.0f ? VLen(VSub(toPast, *from)) / shapeLength : 0.0f;
    for (int i = 0; i < n; ++i) {
        BallPathSample& s = path->samples[i];
        Vec3 local;
        Vec3TransformPoint(&local, &s.position, &shapeInverse);
        local = VScale(local, scale);
        Vec3TransformPoint(&s.position, &local, &pitchFrame);
        s.orientation = Quat{0, 0, 0, 1};
        s.time = static_cast<float>(i) * kPathStep;
        s.impulse = 0.0f;
        s.flags = 0;
        s.material = 0;
        // Compared after mapping, because tilting the shape into the pitch frame can change which
        // sample is highest.
        if (path->apex < 0 || path->samples[path->apex].position.y < s.position.y) path->apex = i;
    }
    path->count = n;
    return flightTime;
}
