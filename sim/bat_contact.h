// The swing-plane contact record that lives inside the ball manager. It decides whether
// and when the bat meets the pitch, grades the swing's timing, and turns an accepted
// contact into the batted ball's launch velocity. The hit and bunt models that choose
// the launch angles and speed belong to the batting-cursor model (sim/bat_timing.h).
//
// Angles here are degrees: horizontal 0 points back up the middle (toward smaller z),
// vertical 0 is level. Speeds are feet per second.
#pragma once
#include "core/vector_math.h"

class CBallManager;

// Swing timing grades (payload word 1 of event 33).
enum SwingGrade : int {
    SWING_GRADE_MISSED = 0,  // the swing was over before the ball arrived, or no pitch
    SWING_GRADE_EARLY = 1,
    SWING_GRADE_ON_TIME = 2,
    SWING_GRADE_LATE = 3,
    SWING_GRADE_PASSED = 4,  // the ball had passed before the bat arrived
};


// Event 33 payload: two words, 0 and the grade.
struct SwingGradeEvent {
    int zero;
    int grade;
};

class BatContact {
public:
    static constexpr int kPresetCount = 19;
    static constexpr float kSampleLead = 0.033f;  // one path sample ahead of the swing command

    // Every field zero, matrix identity, quad invalid, preset 0, side 0; the maximum
    // batted-ball speed back to 168.67 ft/s (115 mph).
    void Clear();

    // Stores the manager, the three times and the side flag, then the swing quad from
    // the aim a and b (both 0..1).
    void SwingPlaneSet(CBallManager* bm, int side, float start, float end, float tol, float a, float b);
    // The swing quad inside the manager's strike-zone window.
    void PlaneCompute(int side, float a, float b);
    // 1 and the contact fraction *f in [0, 1] when the bat meets the pitch; 0 otherwise
    // with *f outside [0, 1] (the ball passed: negative; the swing ended: above 1) or
    // untouched (no pitch, no usable samples).
    int TimingTest(CBallManager* bm, int side, float* f);
    // The launch velocity from the horizontal and vertical angle and the speed factor;
    // presets and the repeat kind replace it; the result is saved.
    void Apply(float horizontal, float vertical, float speedFactor);
    // The debug page's "Auto Hit": a kind above 0 takes effect at once, anything else
    // is set back to 0.
    void PresetApply(int kind);

    // The swing: timing test, grade and event 33, hit model, launch velocity. Sets the
    // manager's contact accepted word and returns it.
    int SwingResolve(CBallManager* bm, int side);
    // The bunt at the pitch's target point at path time t. Sets contact accepted and
    // returns it.
    int BuntResolve(CBallManager* bm, float t);

    // Grade of a contact fraction.
    static int GradeFromFraction(float f);
    // A preset's velocity (kind 1..19); zero for other kinds.
    static Vec3 PresetVelocity(int kind);
    // The stored start matrix a preset launches from.
    static const Matrix4& PresetMatrix(int kind);

    CBallManager* manager;
    float swingStart;      // seconds after the swing command: the bat enters the zone
    float swingEnd;        // and leaves it
    float tolerance;       // seconds
    float contactOffset;   // seconds after the swing command at which the bat meets the ball
    float contactTime;     // path time of the pitch at the contact
    Vec3 launchVelocity;   // ft/s; "Collision Vec" of the "AUTO HIT" page
    Vec3 contactPoint;     // always the origin
    Matrix4 contactMatrix; // identity; translation = contact position, w 0 swing / 1 bunt
    Matrix4 savedMatrix;
    Vec3 savedPoint;
    Vec3 savedVelocity;
    int presetKind;        // 0 normal, 1..19 a test launch, above 19 repeat the previous one
    int side;
    Vec3 quad[4];          // Q0..Q3
    Vec3 contactPosition;  // the recorded pitch at the contact time
    float quadFarZ;
    float quadNearZ;
    int quadValid;  // 1 once the swing quad is computed; nothing reads it

    // The maximum batted-ball speed (ft/s), one float of the program ("Ball Speed" page).
    static float maxSpeed;
};
