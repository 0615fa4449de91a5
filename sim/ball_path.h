// Recorded ball paths: the ball's flight simulated ahead in 0.033 s steps and played
// back by path time (seconds since the recording began). Also the launch operations
// that start a throw, pitch or batted ball, and the canned pitch shapes.
#pragma once
#include <cstdint>

#include "core/vector_math.h"

class RigidBody;

constexpr float kPathStep = 0.033f;    // seconds between samples
constexpr int kPathSamples = 900;      // 29.7 s of flight
constexpr int kPathSegments = 450;     // scratch of Bend
constexpr float kMphToFps = 1.4666667f;
constexpr float kFpsToMph = 0.6818182f;

struct BallPathSample {
    Quat orientation;
    Vec3 position;
    float time;        // i x 0.033 for sample i
    float impulse;     // the body's lastImpulse
    uint32_t flags;    // the body's BODY_ flags of the step
    int material;      // material id of the body's lastContact
};
static_assert(sizeof(BallPathSample) == 44);

struct BallPath {
    BallPathSample samples[kPathSamples];
    float segmentLength[kPathSegments];
    int count;
    int apex;          // index of the highest sample, -1 when empty
    Matrix4 pose;      // last pose produced by PoseGet / ApexPoseGet

    // count 0, apex -1.
    void Clear();
    // Appends a sample of the body's current state; 0 when the path is full.
    int Record(const RigidBody* body);
    // Position of the sample nearest to t (halves away from zero), clamped to the
    // record. An empty path gives the origin.
    void PositionGet(Vec3* out, float t) const;
    // Interpolated pose at t (identity on an empty path or for t < 0). The flags
    // output is ORed into; the impulse output is overwritten.
    void PoseGet(Matrix4* out, uint32_t* outFlags, float* outImpulse, float t);
    // What happened between tStart and tEnd; every output starts at 0.
    void EventsGet(uint32_t* outFlags, float* outImpulse, int* outMaterial, float tEnd, float tStart) const;
    // Pose of the apex sample; identity (outputs untouched) when there is none.
    void ApexPoseGet(Matrix4* out, uint32_t* outFlags, float* outImpulse);
    // Bends the rest of the path from `start` onto `target` over `duration`; returns the
    // time from start to the last sample before the path crossed the target, or -1.
    float Bend(const Vec3* target, int keepHeight, float duration, float start);
};

// Ground distance between the points (y ignored) over speed (mph).
float BallFlightTimeGet(const Vec3* from, const Vec3* to, float speedMph);

// Launches the body from `from` toward `to` at a total speed (mph): the horizontal speed
// of the lower launch angle that reaches the target (that of 45 degrees when out of
// reach), written to outHorizontalMph; then BallLaunchToPoint. Returns its flight time.
float BallLaunchAtSpeed(RigidBody* body, const Vec3* from, const Vec3* to, int* outCapped, float speedMph,
                        float maxAngle, float* outHorizontalMph);

// Launches the body from `from` with the given horizontal speed (mph) so that it arrives
// at `to`'s height 0.033 s after the ground flight time; maxAngle > 0 caps the climb
// (outCapped 1 when it did). Resets both body states and clears the body's timers.
// Returns the ground flight time (seconds). A horizontal speed of 0 or less launches
// nothing and returns -1.
float BallLaunchToPoint(RigidBody* body, const Vec3* from, const Vec3* to, int* outCapped, float horizontalMph,
                        float maxAngle);

// Lays the next of the four canned pitch shapes between `from` and `to` (extended 3 ft
// past it) at `speed` ft/s into the path, samples 0..n-1 at i x 0.033 s. Returns the
// flight time |to - from| / speed, or -1 (path emptied) when the speed is not positive
// or so small that the shape would not fit in the path's 900 samples. The break factor
// does not change the shape.
float CannedPitchPath(BallPath* path, const Vec3* from, const Vec3* to, float speed, float breakFactor = 0.0f);

// Cursor of the next canned shape (0..3) and its limit.
extern int g_cannedPitchCursor;
extern int g_cannedPitchCount;

// Look-at frame: z axis toward `to`, x axis level, position `from`.
void FrameLookAt(const Vec3* from, const Vec3* to, Matrix4* out);
