// The one ball of the match: who holds it, where it flies, how fast, and what has
// happened to it on this play. The flight itself is recorded ahead of time by the
// ball's physics world into a BallPath; the ball manager plays that path back by path
// time and publishes what it sees as the ball state flags word and as events.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "sim/bat_contact.h"
#include "sim/bat_timing.h"

class BallObject;
class Kinematics;
class BallCS;
class PhysicsWorld;
struct BallPath;

// ---- Ball state flags (the flags word) ------------------------------------------
// Bit values are fixed: game flow, people, director, audio and overlay read them.
enum BallState : uint32_t {
    STATE_IN_PITCH = 0x2,
    STATE_IN_THROW = 0x4,
    STATE_HIT_BATTER = 0x8,
    STATE_INSIDE_PITCH_HIGH = 0x10,
    STATE_INSIDE_PITCH_LOW = 0x20,
    STATE_HEADS_UP = 0x40,
    STATE_PASSED_TARGET = 0x80,
    STATE_STRIKE = 0x100,
    STATE_STRIKE_ZONE_IN = 0x200,     // callback only: crossed inside the strike zone
    STATE_STRIKE_ZONE_PLANE = 0x400,  // callback only: crossed its plane outside it
    STATE_HIT_END = 0x800,
    STATE_PASSED_END = 0x1000,
    STATE_BATTER_HIT_BALL = 0x2000,   // callback only
    STATE_IN_HIT = 0x4000,
    STATE_FAIR_BALL = 0x8000,
    STATE_SITTING_FAIR = 0x10000,
    STATE_FOUL_BALL = 0x20000,
    STATE_SITTING_FOUL = 0x40000,
    STATE_GROUND_RULE_DOUBLE = 0x80000,
    STATE_HOME_RUN = 0x100000,
    STATE_HIT_GROUND = 0x200000,
    STATE_HIT_STADIUM = 0x400000,
    STATE_BALL_HELD = 0x800000,
    STATE_LEFT_PARK = 0x1000000,      // the batted ball left the park
};

// Kinds of event 69.
enum BallContactKind : int {
    BALL_CONTACT_STADIUM = 2,
    BALL_CONTACT_OTHER = 8,
    BALL_CONTACT_GROUND = 64,
};

// Event payloads (32-bit fields in order; in-memory only).
struct BallHitBatterEvent {  // 30
    Vec3 crossing;
};
struct BallPitchEvent {  // 50
    float speed;  // mph
};
struct BallThrowEvent {  // 59
    int team1;  // 1 when the holder belongs to team 1 or there is no holder
    int slot;   // the holder's line-up slot, 0 without holder
    Vec3 start;
    float speed;  // mph
};
struct BallCatchEvent {  // 60
    int slot;              // the catcher's line-up slot
    const Vec3* position;  // the catching body's position
    float speed;           // mph
};
struct BallLeftParkEvent {  // 68
    int homeRun;
    int groundRuleDouble;
    int foul;
};
struct BallContactEvent {  // 69
    Vec3 position;
    float speed;   // contact speed
    int surface;   // surface type: 0 untagged, 1 none, others by stadium material
    int kind;      // BallContactKind
};

// One crossing window: a vertical rectangle in a plane of constant z.
struct BallTrack {
    Vec3 centre;
    Vec3 lower;  // (x - width/2, y - height/2, z)
    Vec3 upper;  // (x + width/2, y + height/2, z)
    int set;     // 1 once the window is set

    void Clear();
    // Fills the window; returns the upper y.
    float Set(const Vec3& centreArg, float width, float height);
    // Segment a -> b (toward larger z) crosses the window's plane; the crossing point is
    // always written when the fraction lies in [0, 1]. 1 when it lies inside the
    // rectangle (inclusive).
    int Cross(const Vec3& a, const Vec3& b, Vec3* crossing) const;
    // Only the plane: a.z < z < b.z.
    int PlaneCross(const Vec3& a, const Vec3& b) const;
};

// Closest point of the segment a -> b to p; 0 when there is none.
int SegmentClosestPoint(const Vec3& a, const Vec3& b, const Vec3& p, Vec3* out);

using BallCallback = void (*)(int64_t user);

class CBallManager {
public:
    static constexpr int kBodyWindowsMax = 5;
    static constexpr float kMphToFps = 1.4666667f;
    static constexpr float kFpsToMph = 0.6818182f;

    CBallManager();

    // ---- set-up and frame ----
    void Init();
    void Setup(BallObject* ballModel);
    void BallSpeedPageAdd();
    void Update(float dt);

    // ---- holding ----
    int BallToHand(Kinematics* skeleton, int handFlag);
    int BallCatch(Kinematics* skeleton, int gloveFlag, int postFlag);

    // ---- pitch ----
    void PitchSetup(const Vec3& start, const Vec3& target, const Vec3& end, int fixedFastball, int jitter,
                    float speedMph, float arrivalRadiusArg);
    Vec3* PitchPlatePredict(Vec3* out);
    Vec3* PitchBreakPredict(Vec3* out);
    float PitchRelease();
    // The plate point from a laid-down pitch path: where it crosses the strike zone's plane.
    void PlatePointFromPath();

    // ---- throws ----
    void ThrowSetup(const Vec3& start, const Vec3& target, Kinematics* receiverArg, int kind, float speedMph,
                    float arrivalRadiusArg);
    // Returns 1 when the throw was released, 0 when it was refused (speed 0 with no
    // launch speed request).
    int Release();
    float FielderRelease(const Vec3& start, const Vec3& target, Kinematics* receiverArg, float speedMph,
                         float arrivalRadiusArg);

    // ---- windows ----
    void StrikeZoneSet(const Vec3& centre, float width, float height);
    void InsideWindowSet(const Vec3& centre, float width, float height);
    void BodyWindowsClear();
    void BodyWindowAdd(const Vec3& centre, float width, float height);
    float BodyWindowReach() const;

    // ---- launches ----
    void HitLaunch();
    void DebugLaunch(const Vec3& start, float horizontal, float vertical, float speedMph);

    // ---- swing and bunt: the bat's contact record decides; each sets contactAccepted,
    // which the pitch step turns into the launch ----
    // side flag, swing start and end (seconds after the swing command), tolerance, and
    // the aim a and b (both 0..1).
    void SwingPlaneSet(int side, float start, float end, float tol, float a, float b);
    // 1 when the swing will launch the ball.
    int SwingResolve(int side);
    // 1 when the bunt will launch the ball; it meets the pitch at its target point at
    // path time t.
    int BuntResolve(float t);

    // ---- path queries (times are path times in seconds) ----
    Vec3* PathPosAt(Vec3* out, float t);
    Vec3* PathPosGet(Vec3* out, float dt);
    // No rule of this program asks it.
    int TargetPosGet(Vec3* out);
    Vec3* PathApexGet(Vec3* out);
    // The velocity over the players' frame (PlayerManager::animStep) ahead of the path time.
    Vec3* PathVelocityGet(Vec3* out);
    float ClosestApproachTime(const Vec3& point);
    float CatchTimeFind(const Vec3& point, float runnerSpeed, float heightLimit, float earliest);
    float PathTimeToPoint(const Vec3& point, float lookAhead);

    // ---- helpers other code may read ----
    BallCS* Body() const;
    PhysicsWorld* World() const;
    BallPath* Path() const;
    Vec3 BallPosition() const;
    // Path time up to which the path is recorded.
    int RecordedTo(float t) const;
    // The alpha the ball is drawn with: its holding player's (his first model's), 255 with
    // no holder, a holder who is no line-up player or has no model, or in an instant replay.
    int HolderAlphaGet() const;

    // ---- the record ----
    BallObject* ball;
    Kinematics* holder;
    Kinematics* receiver;
    Vec3 lastPosition;
    Vec3 velocity;
    uint32_t flags;
    uint32_t hitMarks;
    uint32_t previousFlags;  // the flags word as it stood at the end of the last update; nothing reads it
    int eventIndex;
    Vec4 fairPoint;  // x, y, z, path time: where the ball was judged fair; nothing reads it
    Vec4 foulPoint;
    Vec4 groundRuleDoublePoint;
    Vec4 homeRunPoint;
    Vec4 firstGroundPoint;
    Vec4 firstStadiumPoint;
    Vec4 leftParkPoint;
    Vec4 predictedGroundPoint;
    Vec4 predictedStadiumPoint;
    int homeRunWord;
    int foulWord;
    int groundRuleDoubleDecision;
    int64_t callbackUser;
    BallCallback callback;
    Vec3 startPoint;
    Vec3 targetPoint;
    Vec3 endPoint;
    Vec3 crossingPoint;
    Vec3 platePoint;
    Vec3 breakVelocity;
    float speed;
    float lastPitchSpeed;
    float launchSpeedRequest;  // the speed a throw released at 0 mph would take; the set-ups clear it
    float arrivalRadius;
    float headsUp;
    float pathTime;
    float endTime;
    float targetTime;
    float heldTime;
    float slowTime;
    float elevationCap;  // radians; no throw changes it
    float slowPathMark;
    float catchHint;  // seconds while a fielder who committed to the ball keeps the others off it
    int shortThrow;
    int contactAccepted;
    int fixedFastball;
    int jitter;
    int throwKind;
    int lowFlag;
    uint8_t stoppedBallEnd;  // "Timeout Play On Dead Ball", a toggle of the tuning page
    // Switches of the "AUTO HIT" debug page.
    uint8_t speedPrint;
    uint8_t fixedLaunch;
    uint8_t randomLaunch;
    float launchHorizontal;  // degrees
    float launchVertical;    // degrees
    float launchSpeed;       // mph
    Matrix4 handFrame;       // grip offset under the holding bone
    BallTrack strikeZone;
    BallTrack insideWindow;
    BallTrack bodyWindows[kBodyWindowsMax];
    int bodyWindowCount;
    BatContact batContact;
    BatTiming batTiming;
    Vec3 smoothedPosition;
    BallContactEvent pendingEvent;
    int pendingValid;

private:
    void CallBack();
    void PredictionArm(float budget);
    void BallPlaceAtPath(float t);
    void BallPlace(const Matrix4& m);
    void PitchStep(float dt);
    void EndHold();
    void ThrowStep(float oldTime);
    void ThrowArrival();
    void HitStep(float oldTime);
    void HitScan();
    void LowFlagUpdate(int* becameSet);
    void GroundEvent(int becameSet, int wasSet, float impulse, int surface);
    void ContactEventPost(int kind, float impulse, int surface, int deferred);
    void Decide(const Vec4& sample, uint32_t sampleFlags);
    void BodyLaunchFrom(const Matrix4& m, const Vec3& v);
    void ReleaseFromHand();
    void ThrowLaunched();
    void EndArrivalCheck(const Vec3& a, const Vec3& b, uint32_t inState);
    int FlightEnded(uint32_t inState);
    int PassesWithinArrival(const Vec3& a, const Vec3& b, const Vec3& p) const;
};

// The match's one ball manager (a static object built before main).
extern CBallManager g_ballManager;
