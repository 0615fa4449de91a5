#include "sim/ball_manager.h"
#include "core/game_events.h"

#include <cmath>
#include <cstring>

#include "core/data.h"
#include "core/debug_menu.h"
#include "core/diamond.h"
#include "core/event_man.h"
#include "director/instant_replay.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "platform/debug_log.h"
#include "platform/pad.h"
#include "platform/rand.h"
#include "platform/settings.h"
#include "scene/ball_object.h"
#include "sim/ball_cs.h"
#include "sim/ball_path.h"
#include "sim/physics_world.h"
#include "sim/play_ball.h"
#include "sim/vec_ops.h"

CBallManager g_ballManager;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kStep = 0.033f;
constexpr uint32_t kDecided = STATE_HOME_RUN | STATE_GROUND_RULE_DOUBLE | STATE_FOUL_BALL;

// Uniform number in [0, 1) from the platform generator.
float Uniform() { return static_cast<float>(plat::Rand()) / 2147483648.0f; }

Vec3 PosOf(const Matrix4& m) { return Vec3{m.m[12], m.m[13], m.m[14]}; }

Vec4 Timed(const BallPathSample& s) { return Vec4{s.position.x, s.position.y, s.position.z, s.time}; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Adds a velocity to both states of a body (stored as momentum).
void BodyVelocityAdd(RigidBody* body, const Vec3& v) {
    for (BodyState& s : body->state) {
        s.linearMomentum = VAdd(s.linearMomentum, VScale(v, body->mass));
        body->Derive(&s);
    }
}

}  // namespace

// ---- BallTrack and the segment tests ------------------------------------------------

void BallTrack::Clear() {
    centre = lower = upper = Vec3{0, 0, 0};
    set = 0;
}

float BallTrack::Set(const Vec3& c, float width, float height) {
    centre = c;
    lower = Vec3{c.x - width * 0.5f, c.y - height * 0.5f, c.z};
    upper = Vec3{c.x + width * 0.5f, c.y + height * 0.5f, c.z};
    set = 1;
    return upper.y;
}

int BallTrack::Cross(const Vec3& a, const Vec3& b, Vec3* crossing) const {
    const float z = centre.z;
    if (!(a.z <= z && z <= b.z)) {
        return 0;
    }
    const float span = b.z - a.z;
    if (span == 0.0f) {
        // Both ends in the plane: the fraction is undefined; the start is the crossing.
        *crossing = a;
    } else {
        const float f = (z - a.z) / span;
        if (f < 0.0f || f > 1.0f) {
            return 0;
        }
        *crossing = VAdd(a, VScale(VSub(b, a), f));
    }
    return crossing->x >= lower.x && crossing->x <= upper.x && crossing->y >= lower.y && crossing->y <= upper.y;
}

int BallTrack::PlaneCross(const Vec3& a, const Vec3& b) const { return a.z < centre.z && centre.z < b.z; }

int SegmentClosestPoint(const Vec3& a, const Vec3& b, const Vec3& p, Vec3* out) {
    const Vec3 ab = VSub(b, a);
    const float len = VLen(ab);
    if (len == 0.0f) {
        return 0;
    }
    const Vec3 ap = VSub(p, a);
    const float lap = VLen(ap);
    if (lap == 0.0f) {
        *out = a;
        return 1;
    }
    // |P - A| cos(angle) / L is the projection's fraction of the segment.
    const float f = VDot(ab, ap) / (len * len);
    if (f < 0.0f || f > 1.0f) {
        return 0;
    }
    *out = VAdd(a, VScale(ab, f));
    return 1;
}

// Whether the ball, moving from a to b this frame, came within the arrival radius of p.
int CBallManager::PassesWithinArrival(const Vec3& a, const Vec3& b, const Vec3& p) const {
    Vec3 c;
    return SegmentClosestPoint(a, b, p, &c) && VLen(VSub(c, p)) < arrivalRadius;
}

// ---- set-up and frame ---------------------------------------------------------------

CBallManager::CBallManager() { Init(); }

void CBallManager::Init() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    arrivalRadius = 1.0f;
    elevationCap = 0.2618f;
    throwKind = 1;
    stoppedBallEnd = 1;
    launchSpeed = 40.0f;
    Matrix4Identity(&handFrame);
    strikeZone.Clear();
    insideWindow.Clear();
    for (BallTrack& w : bodyWindows) {
        w.Clear();
    }
    bodyWindowCount = 0;
    batContact.Clear();
}

void CBallManager::Setup(BallObject* ballModel) {
    Init();
    ball = ballModel;
    if (BallCS* body = Body()) {
        body->StatesReset(Vec3{0, 0, 0});
        body->holdTime = 0.0f;
        body->restTime = 0.0f;
        body->asleep = 0;
        body->ContactsClear();
        body->held = 1;  // the ball rests until a release launches it
    }
    Matrix4Identity(&handFrame);
    // The cursor times the match's batting side.
    batTiming.Setup(this, g_playBall.OffenseGet()->side);
}

void CBallManager::BallSpeedPageAdd() {
    DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Ball Speed");
    if (page) {
        DebugMenu_AddFloat(page, "MaxSpeed (in feet per second)", &BatContact::maxSpeed, nullptr, nullptr, 1.4666667f);
    }
}

BallCS* CBallManager::Body() const { return ball ? ball->body : nullptr; }

PhysicsWorld* CBallManager::World() const {
    BallCS* body = Body();
    return body ? body->world : nullptr;
}

BallPath* CBallManager::Path() const {
    PhysicsWorld* world = World();
    return world ? &world->paths[0] : nullptr;
}

Vec3 CBallManager::BallPosition() const { return ball ? ball->Position() : Vec3{0, 0, 0}; }

int CBallManager::RecordedTo(float t) const {
    BallPath* path = Path();
    return path && t < static_cast<float>(path->count) * kStep;
}

void CBallManager::CallBack() {
    if (callback && callbackUser) {
        callback(callbackUser);
    }
}

void CBallManager::PredictionArm(float budget) {
    PhysicsWorld* world = World();
    if (world) {
        world->PredictionArm(Body(), budget);
    }
}

void CBallManager::BallPlace(const Matrix4& m) {
    if (ball) {
        ball->SetMatrix(&m);
    }
}

void CBallManager::BallPlaceAtPath(float t) {
    Matrix4 m;
    Matrix4Identity(&m);
    if (BallPath* path = Path()) {
        path->PoseGet(&m, nullptr, nullptr, t);
    }
    BallPlace(m);
}

void CBallManager::Update(float dt) {
    // Held time runs only while a hand holds the ball and nothing else is going on.
    if (flags == STATE_BALL_HELD) {
        heldTime += dt;
    } else {
        holder = nullptr;
        heldTime = 0.0f;
    }
    catchHint -= dt;
    if (catchHint < 0.0f) {
        catchHint = 0.0f;
    }
    batTiming.FrameStep(dt);
    // One flight step, chosen by the flags word.
    if (flags & STATE_IN_PITCH) {
        pathTime += dt;
        if (!(flags & STATE_HIT_BATTER)) {
            BallPlaceAtPath(pathTime);
        }
        PitchStep(dt);
    } else if (flags & STATE_IN_HIT) {
        const float old = pathTime;
        pathTime += dt;
        HitStep(old);
        HitScan();
    } else if (flags & STATE_IN_THROW) {
        const float old = pathTime;
        pathTime += dt;
        ThrowStep(old);
        ThrowArrival();
    }
    // A paused frame (dt 0) still gives a velocity, at the rate of a 0.033 s frame.
    const Vec3 pos = BallPosition();
    const float rate = dt != 0.0f ? 1.0f / dt : 30.30303f;
    velocity = VScale(VSub(pos, lastPosition), rate);
    if (flags & (STATE_IN_HIT | STATE_IN_THROW)) {
        const Vec3 move = VSub(pos, lastPosition);
        if (VDot(move, move) < 1.0f) {
            slowTime += dt;
        }
    } else {
        slowTime = 0.0f;
    }
    // The debug page's speed print goes to the debug print routine, which prints nothing
    // in this program.
    if (speedPrint) {
        Vec3 apex;
        DebugPrintf("CBallManager::Update() - Ball Speed %f MPH appex %f\n ", double(VLen(velocity) * 0.6818182f),
                    double(PathApexGet(&apex)->y));
    }
    lastPosition = pos;
    previousFlags = flags;
    // A held ball fades with the player who holds it (a batter hidden for a play at the
    // plate, a fielder fading out); a loose ball, an umpire's or a coach's, and every ball of
    // an instant replay are opaque.
    if (ball) {
        ball->SetAlpha(HolderAlphaGet());
    }
    smoothedPosition = VAdd(smoothedPosition, VScale(VSub(pos, smoothedPosition), 0.6f));
}

int CBallManager::HolderAlphaGet() const {
    if (g_instantReplay.kind != 0 || !holder) {
        return 255;
    }
    // Umpires and coaches (team and slot -1) have no line-up player.
    ZorPlayer* player = PlayerManager::GetPlayer(holder->team, holder->slot);
    const AttachedModel* model = player ? player->GetModel(0) : nullptr;
    return model ? model->alpha : 255;
}

// ---- holding --------------------------------------------------------------------------

int CBallManager::BallToHand(Kinematics* skeleton, int handFlag) {
    const Matrix4* bone = skeleton ? skeleton->GetBoneMatrix(handFlag ? 9 : 14) : nullptr;
    if (!bone) {
        return 0;
    }
    holder = skeleton;
    Matrix4Identity(&handFrame);
    handFrame.m[12] = handFlag ? 0.35f : -0.35f;
    handFrame.m[13] = -0.14f;
    if (ball) {
        ball->HoldIn(bone);
        ball->SetParentMatrix(&handFrame);
        ball->SetAtomicVisible(0, 1);
    }
    flags = STATE_BALL_HELD;
    return 1;
}

int CBallManager::BallCatch(Kinematics* skeleton, int gloveFlag, int postFlag) {
    receiver = nullptr;
    const Matrix4* bone = skeleton ? skeleton->GetBoneMatrix(gloveFlag ? 14 : 9) : nullptr;
    if (!bone) {
        return 0;
    }
    const uint32_t before = flags;
    holder = skeleton;
    Matrix4Identity(&handFrame);
    handFrame.m[12] = gloveFlag ? -0.4f : 0.4f;
    handFrame.m[13] = -0.14f;
    if (ball) {
        ball->HoldIn(bone);
        ball->SetParentMatrix(&handFrame);
        ball->SetAtomicVisible(0, 1);
    }
    flags = STATE_BALL_HELD;
    if (postFlag) {
        // The ball is in a glove: contacts and fence events of its flight that have not
        // been delivered yet no longer happen.
        EventMan::CancelDeferred(EVENT_BALL_CONTACT, -1);
        EventMan::CancelDeferred(EVENT_BALL_LEFT_PARK, -1);
        BallCatchEvent e{};
        e.slot = skeleton->slot;
        e.position = &skeleton->skel.position;
        if (before & STATE_IN_HIT) {
            Vec3 now, earlier;
            PathPosAt(&now, pathTime);
            PathPosAt(&earlier, pathTime - 0.5f);
            e.speed = 4.0f * VLen(VSub(now, earlier)) * kFpsToMph;
        } else {
            e.speed = speed;
        }
        EventMan::Post(EVENT_CATCH, &e, 0);
    }
    return 1;
}

// ---- pitch ----------------------------------------------------------------------------

void CBallManager::PitchSetup(const Vec3& start, const Vec3& target, const Vec3& end, int fixedFastballArg,
                              int jitterArg, float speedMph, float arrivalRadiusArg) {
    startPoint = start;
    targetPoint = target;
    endPoint = end;
    fixedFastball = fixedFastballArg;
    jitter = jitterArg;
    speed = speedMph;
    arrivalRadius = arrivalRadiusArg;
    launchSpeedRequest = 0.0f;
    contactAccepted = 0;
    breakVelocity = Vec3{0, 0, 0};
}

Vec3* CBallManager::PitchPlatePredict(Vec3* out) {
    *out = Vec3{0, 0, 0};
    BallCS* body = Body();
    PhysicsWorld* world = World();
    if (!body || !world) {
        return out;
    }
    if (ball->HeldBool()) {
        startPoint = ball->Position();
    }
    lastPosition = startPoint;
    slowPathMark = 0.0f;
    PredictionArm(kPredictBudgetThrow);
    const float t = BallLaunchToPoint(body, &startPoint, &targetPoint, nullptr, speed, 0.0f);
    if (t >= 0.0f && t <= 5.0f) {
        BodyVelocityAdd(body, breakVelocity);
        targetTime = t;
        pathTime = 0.0f;
        endTime = BallFlightTimeGet(&startPoint, &endPoint, speed);
        for (int i = 0; i < 10 && !RecordedTo(targetTime) && world->predictedBody; ++i) {
            if (!world->Predict()) {
                break;
            }
        }
        if (RecordedTo(targetTime)) {
            PathPosAt(out, targetTime);
        }
        platePoint = *out;
    }
    // The samples stay in the path until the release records it again.
    world->predictedBody = nullptr;
    world->predictionBudget = 0.0f;
    return out;
}

Vec3* CBallManager::PitchBreakPredict(Vec3* out) {
    const Vec3 saved = breakVelocity;
    Vec3 withBreak, without;
    PitchPlatePredict(&withBreak);
    breakVelocity = Vec3{0, 0, 0};
    PitchPlatePredict(&without);
    breakVelocity = saved;
    *out = VSub(withBreak, without);
    return out;
}

float CBallManager::PitchRelease() {
    BallCS* body = Body();
    PhysicsWorld* world = World();
    if (ball && ball->HeldBool()) {
        startPoint = ball->Position();
    }
    lastPosition = startPoint;
    if (fixedFastball) {
        jitter = 0;
        breakVelocity = Vec3{0, 0, 0};
        speed = 90.0f;
    } else {
        if (targetPoint.x < -2.0f || targetPoint.x > 2.0f) {
            jitter = 0;
            breakVelocity = Vec3{0, 0, 0};
            speed = Clamp(speed, 60.0f, 110.0f);
        }
        // The inside window's side tells where the batter stands: keep the pitch off him.
        if (insideWindow.centre.x > 0.0f) {
            targetPoint.x = Clamp(targetPoint.x, -1.5f, 100.0f);
            endPoint.x = Clamp(endPoint.x, -1.5f, 100.0f);
        } else {
            targetPoint.x = Clamp(targetPoint.x, -100.0f, 1.5f);
            endPoint.x = Clamp(endPoint.x, -100.0f, 1.5f);
        }
    }
    slowPathMark = 0.0f;
    // The plate point predicted at the pitch's set-up started from the ball in the glove;
    // the ball leaves the hand higher and to the side, so the flight is predicted again
    // from here (the computer batter judges the pitch by it). A knuckleball's flutter is
    // drawn below: its plate point is read from the path once laid down.
    if (!jitter) {
        Vec3 plate;
        PitchPlatePredict(&plate);
    }
    if (jitter) {
        Vec3 aim = endPoint;
        aim.x += 0.666f * Uniform() - 0.333f;
        aim.y += 0.666f * Uniform() - 0.333f;
        const float breakFactor = 0.5f * Uniform() + 0.3f;
        MY_ASSERT(world && world->bodyCount >= 1);
        // A laid-down path replaces any prediction still running.
        world->PredictionStop();
        targetTime = CannedPitchPath(Path(), &startPoint, &aim, speed * kMphToFps, breakFactor);
        PlatePointFromPath();
    } else {
        PredictionArm(kPredictBudgetThrow);
    }
    if (ball) {
        ball->HoldStill();
        ball->SetAtomicVisible(0, 1);
    }
    if (!jitter && body) {
        targetTime = BallLaunchToPoint(body, &startPoint, &targetPoint, nullptr, speed, 0.0f);
        BodyVelocityAdd(body, breakVelocity);
    }
    pathTime = 0.0f;
    endTime = BallFlightTimeGet(&startPoint, &endPoint, speed);
    lastPitchSpeed = speed;
    holder = nullptr;
    homeRunWord = foulWord = groundRuleDoubleDecision = 0;
    lowFlag = 0;
    pendingValid = 0;
    flags = STATE_IN_PITCH;
    BallPitchEvent e{speed};
    EventMan::Post(EVENT_PITCH_RELEASE, &e, 0);
    // The first pitch of a run goes to the debug log with the run and the controllers' frame:
    // the sign, for whoever damages a disc, that the game got going (sound or none).
    static bool firstSaid = false;
    if (!firstSaid) plat::DebugPrint("First pitch thrown (run %u, frame %d)\n", unsigned(plat::RunNumber()), plat::PadHostFrame());
    firstSaid = true;
    return targetTime;
}

void CBallManager::PlatePointFromPath() {
    const BallPath* path = Path();
    if (!path) {
        return;
    }
    const float planeZ = strikeZone.centre.z;
    for (int i = 0; i + 1 < path->count; ++i) {
        const Vec3& a = path->samples[i].position;
        const Vec3& b = path->samples[i + 1].position;
        if (a.z < planeZ && b.z >= planeZ) {
            const float f = (planeZ - a.z) / (b.z - a.z);
            platePoint = VAdd(a, VScale(VSub(b, a), f));
            return;
        }
    }
}

void CBallManager::EndHold() {
    Matrix4 m;
    Matrix4Identity(&m);
    m.m[12] = endPoint.x;
    m.m[13] = endPoint.y;
    m.m[14] = endPoint.z;
    BallPlace(m);
    contactAccepted = 0;
}

// The end point reached this frame (moving from a to b): the pitch or throw (inState)
// has hit its end.
void CBallManager::EndArrivalCheck(const Vec3& a, const Vec3& b, uint32_t inState) {
    if (!(flags & STATE_HIT_END) && PassesWithinArrival(a, b, endPoint)) {
        flags = inState | STATE_HIT_END;
        CallBack();
    }
}

// A pitch or throw (inState) that hit its end is held there; one more than 0.032 s past
// its end time without hitting it has passed its end. 1 when the flight ended either way.
int CBallManager::FlightEnded(uint32_t inState) {
    if (flags & STATE_HIT_END) {
        EndHold();
        return 1;
    }
    if (endTime + 0.032f < pathTime && !(flags & (STATE_HIT_END | STATE_PASSED_END))) {
        flags = inState | STATE_PASSED_END;
        CallBack();
        return 1;
    }
    return 0;
}

void CBallManager::PitchStep(float dt) {
    if (flags & (STATE_BALL_HELD | STATE_PASSED_END | STATE_HIT_BATTER)) {
        return;
    }
    if (flags & STATE_HIT_END) {
        EndHold();
        return;
    }
    const Vec3 a = lastPosition;
    const Vec3 b = BallPosition();
    // The batter's body windows come first: a hit batter is all that is reported.
    for (int i = 0; i < bodyWindowCount; ++i) {
        if (!bodyWindows[i].Cross(a, b, &crossingPoint)) {
            continue;
        }
        flags = STATE_IN_PITCH | STATE_HIT_BATTER;
        CallBack();
        BallHitBatterEvent e{crossingPoint};
        EventMan::Post(EVENT_HIT_BY_PITCH, &e, 0);
        // The pitch's recording ends here: the ball drops off the batter as a free body in
        // real time, and a prediction still running would fly the reset body ahead of
        // the frame and write a path nobody plays back.
        if (PhysicsWorld* world = World()) {
            world->PredictionStop();
        }
        if (BallCS* body = Body()) {
            ball->FollowBody();
            body->StatesReset(crossingPoint);
            const int r = plat::Rand() % 20 - 10;
            BodyVelocityAdd(body, Vec3{static_cast<float>(r), 0.0f, -10.0f});
            body->holdTime = dt;
            body->held = 0;
            body->asleep = 0;
            body->restTime = 0.0f;
            body->ContactsClear();
            BallPlace(body->Current().pose);
        }
        return;
    }
    // A listener may take the ball in hand during a callback (the flags are then exactly
    // STATE_BALL_HELD): the pitch is over, and no later step may add its bits to a held
    // ball, which would make the next update drop the holder.
    auto taken = [this] { return (flags & STATE_BALL_HELD) != 0; };
    if (insideWindow.Cross(a, b, &crossingPoint) && !(flags & STATE_STRIKE_ZONE_IN)) {
        flags |= crossingPoint.y > insideWindow.centre.y ? STATE_INSIDE_PITCH_HIGH : STATE_INSIDE_PITCH_LOW;
        CallBack();
        if (taken()) return;
    }
    // An accepted swing launches the ball once the pitch reaches the contact time.
    if (contactAccepted && (flags & STATE_IN_PITCH) && (fixedLaunch || batContact.contactTime <= pathTime)) {
        flags = STATE_BATTER_HIT_BALL | STATE_IN_HIT;
        CallBack();
        HitLaunch();
        return;
    }
    if (strikeZone.Cross(a, b, &crossingPoint)) {
        flags |= STATE_STRIKE_ZONE_IN;
        CallBack();
        flags &= ~STATE_STRIKE_ZONE_IN;
        platePoint = crossingPoint;
    } else if (strikeZone.PlaneCross(a, b)) {
        flags |= STATE_STRIKE_ZONE_PLANE;
        CallBack();
        flags &= ~STATE_STRIKE_ZONE_PLANE;
        platePoint = crossingPoint;
    }
    if (taken()) return;
    if (RecordedTo(targetTime)) {
        PathPosAt(&targetPoint, targetTime);
        if (!(flags & STATE_PASSED_TARGET) && PassesWithinArrival(a, b, targetPoint)) {
            flags |= STATE_PASSED_TARGET;
            CallBack();
        }
    }
    if (taken()) return;
    if (RecordedTo(endTime)) {
        PathPosAt(&endPoint, endTime);
        EndArrivalCheck(a, b, STATE_IN_PITCH);
    }
    if (taken()) return;
    if (FlightEnded(STATE_IN_PITCH)) {
        return;
    }
    if (targetTime < pathTime && !(flags & STATE_STRIKE)) {
        flags |= STATE_STRIKE;
        CallBack();
        if (taken()) return;
    }
    if (targetTime - headsUp <= pathTime && !(flags & STATE_HEADS_UP)) {
        flags |= STATE_HEADS_UP;
        CallBack();
    }
}

// ---- throws ---------------------------------------------------------------------------

void CBallManager::ThrowSetup(const Vec3& start, const Vec3& target, Kinematics* receiverArg, int kind,
                              float speedMph, float arrivalRadiusArg) {
    startPoint = start;
    targetPoint = target;
    endPoint = target;
    throwKind = kind;
    speed = speedMph;
    arrivalRadius = arrivalRadiusArg;
    receiver = receiverArg;
    launchSpeedRequest = 0.0f;
    contactAccepted = 0;
    breakVelocity = Vec3{0, 0, 0};
}

void CBallManager::ReleaseFromHand() {
    if (ball) {
        ball->HoldIn(nullptr);
        ball->SetParentMatrix(nullptr);
        ball->SetAtomicVisible(0, 1);
    }
    slowPathMark = 0.0f;
    PredictionArm(kPredictBudgetThrow);
    if (ball) {
        ball->HoldStill();
    }
}

int CBallManager::Release() {
    BallCS* body = Body();
    // A throw with no speed would have to be solved with a zero horizontal speed (a
    // division by zero): it is refused and the ball stays where it is.
    if (!body || (speed <= 0.0f && launchSpeedRequest <= 0.0f)) {
        return 0;
    }
    if (ball->HeldBool()) {
        startPoint = ball->Position();
    }
    lastPosition = startPoint;
    ReleaseFromHand();
    shortThrow = 0;
    const float cap = throwKind != 0 ? elevationCap : 0.0f;
    float t;
    if (speed > 0.0f) {
        t = BallLaunchToPoint(body, &startPoint, &targetPoint, &shortThrow, speed, cap);
    } else {
        t = BallLaunchAtSpeed(body, &startPoint, &targetPoint, &shortThrow, launchSpeedRequest, cap, &speed);
    }
    BodyVelocityAdd(body, breakVelocity);
    pathTime = 0.0f;
    endTime = targetTime = t;
    ThrowLaunched();
    return 1;
}

// The ball has left the thrower's hand: the throw is announced and the ball is in flight.
void CBallManager::ThrowLaunched() {
    BallThrowEvent e{};
    e.team1 = (!holder || holder->team == 1) ? 1 : 0;
    e.slot = holder ? holder->slot : 0;
    e.start = startPoint;
    e.speed = speed;
    EventMan::Post(EVENT_THROW_RELEASE, &e, 0);
    pendingValid = 0;
    flags = STATE_IN_THROW;
    holder = nullptr;
    eventIndex = 0;
    homeRunWord = foulWord = groundRuleDoubleDecision = 0;
    lowFlag = 0;
}

float CBallManager::FielderRelease(const Vec3& start, const Vec3& target, Kinematics* receiverArg, float speedMph,
                                   float arrivalRadiusArg) {
    BallCS* body = Body();
    // As Release: no speed, no throw.
    if (!body || speedMph <= 0.0f) {
        return -1.0f;
    }
    startPoint = ball->HeldBool() ? ball->Position() : start;
    targetPoint = target;
    endPoint = target;
    speed = speedMph;
    arrivalRadius = arrivalRadiusArg;
    lastPosition = startPoint;
    ReleaseFromHand();
    shortThrow = 0;
    const float t = BallLaunchToPoint(body, &startPoint, &targetPoint, &shortThrow, speed, elevationCap);
    pathTime = 0.0f;
    endTime = targetTime = t;
    receiver = receiverArg;
    ThrowLaunched();
    return t;
}

void CBallManager::LowFlagUpdate(int* becameSet) {
    *becameSet = 0;
    if (lowFlag) {
        return;
    }
    const Vec3 pos = BallPosition();
    if (pos.y < 0.5f ||
        (catchHint == 0.0f && (flags & STATE_HIT_GROUND) && pathTime > firstGroundPoint.w + 0.0333333f)) {
        lowFlag = 1;
        *becameSet = 1;
        if (pendingValid) {
            EventMan::Post(EVENT_BALL_CONTACT, &pendingEvent, 0);
            pendingValid = 0;
        }
    }
}

void CBallManager::ContactEventPost(int kind, float impulse, int surface, int deferred) {
    BallContactEvent e{};
    e.position = BallPosition();
    e.speed = impulse;
    e.surface = surface;
    e.kind = kind;
    EventMan::Post(EVENT_BALL_CONTACT, &e, deferred);
}

// A ground contact: posted once the ball has come down, else kept until it does.
void CBallManager::GroundEvent(int becameSet, int wasSet, float impulse, int surface) {
    if (lowFlag) {
        ContactEventPost(BALL_CONTACT_GROUND, impulse, surface, wasSet && !becameSet ? 1 : 0);
        pendingValid = 0;
    } else {
        pendingEvent.position = BallPosition();
        pendingEvent.speed = impulse;
        pendingEvent.surface = surface;
        pendingEvent.kind = BALL_CONTACT_GROUND;
        pendingValid = 1;
    }
}

void CBallManager::ThrowStep(float oldTime) {
    BallPlaceAtPath(pathTime);
    const int wasSet = lowFlag;
    int becameSet = 0;
    LowFlagUpdate(&becameSet);
    uint32_t f = 0;
    float impulse = 0.0f;
    int material = 0;
    if (BallPath* path = Path()) {
        path->EventsGet(&f, &impulse, &material, pathTime, oldTime);
    }
    if (f & BODY_HIT_FIELD) {
        GroundEvent(becameSet, wasSet, impulse, material);
    }
}

void CBallManager::ThrowArrival() {
    if (flags & STATE_PASSED_END) {
        return;
    }
    const Vec3 a = lastPosition;
    const Vec3 b = BallPosition();
    EndArrivalCheck(a, b, STATE_IN_THROW);
    if (FlightEnded(STATE_IN_THROW)) {
        return;
    }
    if (headsUp <= pathTime && !(flags & STATE_HEADS_UP)) {
        flags |= STATE_HEADS_UP;
        CallBack();
    }
}

// ---- swing and bunt ---------------------------------------------------------------------

void CBallManager::SwingPlaneSet(int side, float start, float end, float tol, float a, float b) {
    batContact.SwingPlaneSet(this, side, start, end, tol, a, b);
}

int CBallManager::SwingResolve(int side) { return batContact.SwingResolve(this, side); }

int CBallManager::BuntResolve(float t) { return batContact.BuntResolve(this, t); }

// ---- batted balls -----------------------------------------------------------------------

void CBallManager::HitLaunch() {
    if (fixedLaunch) {
        if (randomLaunch) {
            launchHorizontal = std::round(88.0f * Uniform() - 44.0f);
            launchVertical = std::round(90.0f * Uniform() - 10.0f);
            launchSpeed = std::round(138.0f * Uniform() + 10.0f);
        }
        DebugLaunch(strikeZone.centre, launchHorizontal * kDegToRad, launchVertical * kDegToRad, launchSpeed);
        return;
    }
    const Vec3 v = batContact.launchVelocity;
    launchHorizontal = static_cast<float>(std::atan2(v.x, v.z)) * kRadToDeg;
    launchVertical = static_cast<float>(std::atan2(v.y, v.z)) * kRadToDeg;
    launchSpeed = VLen(v) * kFpsToMph;
    lastPosition = batContact.contactPoint;
    BodyLaunchFrom(batContact.contactMatrix, v);
}

void CBallManager::DebugLaunch(const Vec3& start, float horizontal, float vertical, float speedMph) {
    const Vec3 dir{-std::cos(vertical) * std::sin(horizontal), std::sin(vertical),
                   -std::cos(vertical) * std::cos(horizontal)};
    const Vec3 v = VScale(dir, speedMph * kMphToFps);
    batContact.launchVelocity = v;
    Matrix4 m;
    Matrix4Identity(&m);
    m.m[12] = start.x;
    m.m[13] = start.y;
    m.m[14] = start.z;
    lastPosition = start;
    BodyLaunchFrom(m, v);
}

// The hit launch: the ball leaves the bat from matrix m with velocity v.
void CBallManager::BodyLaunchFrom(const Matrix4& m, const Vec3& v) {
    BallCS* body = Body();
    PhysicsWorld* world = World();
    if (!body || !world) {
        return;
    }
    ball->FollowBody();
    ball->SetAtomicVisible(0, 1);
    body->StatesReset(PosOf(m));
    for (BodyState& s : body->state) {
        s.pose = m;
        s.pose.m[15] = 1.0f;
    }
    BodyVelocityAdd(body, v);
    body->holdTime = 0.0f;
    body->held = 0;
    body->asleep = 0;
    body->restTime = 0.0f;
    body->ContactsClear();
    // A pitch flies without drag until its first contact; the batted ball must not keep
    // that, or a ball hit early in the pitch's flight carries half as far again.
    body->dragOff = 0;
    // The first 0.04 s off the bat are simulated at once and not recorded.
    BallPlace(m);
    world->Step(0.04f);
    ball->Update(0.0f);
    slowPathMark = 0.0f;
    PredictionArm(kPredictBudgetHit);
    ball->HoldStill();
    pathTime = 0.0f;
    flags = STATE_IN_HIT;
    hitMarks = 0;
    holder = nullptr;
    homeRunWord = foulWord = groundRuleDoubleDecision = 0;
    lowFlag = 0;
    pendingValid = 0;
    eventIndex = 0;
    fairPoint = foulPoint = groundRuleDoublePoint = homeRunPoint = Vec4{0, 0, 0, 0};
    firstGroundPoint = firstStadiumPoint = leftParkPoint = Vec4{0, 0, 0, 0};
}

void CBallManager::HitStep(float oldTime) {
    BallPath* path = Path();
    BallPlaceAtPath(pathTime);
    const int wasSet = lowFlag;
    int becameSet = 0;
    LowFlagUpdate(&becameSet);
    // The first kind of contact that applies.
    uint32_t f = 0;
    float impulse = 0.0f;
    int material = 0;
    if (path) {
        path->EventsGet(&f, &impulse, &material, pathTime, oldTime);
    }
    if (f & BODY_HIT_STADIUM) {
        ContactEventPost(BALL_CONTACT_STADIUM, impulse, material, 1);
    } else if (f & BODY_HIT_FIELD) {
        GroundEvent(becameSet, wasSet, impulse, material);
    } else if (f & BODY_LODGED) {
        ContactEventPost(BALL_CONTACT_OTHER, impulse, material, 1);
    } else if ((flags & STATE_LEFT_PARK) && (f & (BODY_WALL_AT_GROUND | BODY_OVER_WALL | BODY_HIT_MATERIAL_11))) {
        BallLeftParkEvent e{};
        e.homeRun = (flags & STATE_HOME_RUN) ? 1 : 0;
        e.groundRuleDouble = (flags & STATE_GROUND_RULE_DOUBLE) ? 1 : 0;
        e.foul = (flags & STATE_FOUL_BALL) ? 1 : 0;
        EventMan::Post(EVENT_BALL_LEFT_PARK, &e, 0);
    }
    // Once the recorded end has slowed to a roll the prediction needs little time.
    if (path && static_cast<float>(path->count) * kStep > 2.0f && slowPathMark == 0.0f) {
        const float end = static_cast<float>(path->count) * kStep;
        Vec3 p1, p0;
        PathPosAt(&p1, end);
        PathPosAt(&p0, end - 0.0333333f);
        const float endSpeed = VLen(VSub(p1, p0)) * 30.0f;
        if (endSpeed * kFpsToMph < 5.0f) {
            if (PhysicsWorld* world = World()) {
                world->predictionBudget = kPredictBudgetThrow;
            }
            slowPathMark = 20.0f;
        }
    }
}

void CBallManager::Decide(const Vec4& sample, uint32_t sampleFlags) {
    if (flags & (STATE_FAIR_BALL | STATE_FOUL_BALL)) {
        return;
    }
    if (sampleFlags & BODY_FAIR_WEDGE) {
        flags |= STATE_FAIR_BALL;
        fairPoint = sample;
    } else {
        flags |= STATE_FOUL_BALL;
        foulPoint = sample;
        foulWord = 1;
    }
}

void CBallManager::HitScan() {
    BallPath* path = Path();
    if (!path) {
        return;
    }
    const int count = path->count;
    // Where the recorded flight first meets the ground and the stadium.
    if (!(hitMarks & (STATE_HIT_GROUND | STATE_HIT_STADIUM))) {
        for (int i = eventIndex < 0 ? 0 : eventIndex; i < count; ++i) {
            const BallPathSample& s = path->samples[i];
            if ((s.flags & BODY_HIT_FIELD) && !(hitMarks & STATE_HIT_GROUND)) {
                predictedGroundPoint = Timed(s);
                hitMarks |= STATE_HIT_GROUND;
            }
            if ((s.flags & BODY_HIT_STADIUM) && !(hitMarks & STATE_HIT_STADIUM)) {
                predictedStadiumPoint = Timed(s);
                hitMarks |= STATE_HIT_STADIUM;
            }
        }
    }
    // The judgement, sample by sample, until the ball is decided.
    if (!(flags & kDecided)) {
        for (int i = eventIndex < 0 ? 0 : eventIndex; i < count; ++i) {
            const BallPathSample& s = path->samples[i];
            const Vec4 at = Timed(s);
            const uint32_t sf = s.flags;
            if (flags & STATE_HIT_GROUND) {
                if (!(sf & BODY_HOME_SIDE)) {
                    Decide(at, sf);
                    CallBack();
                }
            } else if (sf & BODY_HIT_FIELD) {
                firstGroundPoint = at;
                flags |= STATE_HIT_GROUND;
                if (!(sf & BODY_HOME_SIDE)) {
                    Decide(at, sf);
                }
                CallBack();
            }
            if (!(flags & STATE_HIT_STADIUM) && (sf & BODY_HIT_STADIUM)) {
                firstStadiumPoint = at;
                flags |= STATE_HIT_STADIUM;
                if (!(flags & (STATE_FAIR_BALL | STATE_FOUL_BALL)) && !(sf & BODY_FAIR_WEDGE)) {
                    flags |= STATE_FOUL_BALL;
                    foulPoint = at;
                    foulWord = 1;
                }
                CallBack();
            }
            const bool leaves = (sf & (BODY_OVER_WALL | BODY_HIT_MATERIAL_11)) ||
                                ((sf & BODY_WALL_AT_GROUND) && !(sf & BODY_HIT_STADIUM));
            if (s.position.y > 2.0f && leaves) {
                if (!(flags & STATE_LEFT_PARK)) {
                    flags |= STATE_LEFT_PARK;
                    leftParkPoint = at;
                }
                if ((sf & BODY_FAIR_WEDGE) && !(flags & STATE_FOUL_BALL)) {
                    if (flags & STATE_HIT_GROUND) {
                        flags |= STATE_GROUND_RULE_DOUBLE;
                        groundRuleDoublePoint = at;
                        groundRuleDoubleDecision = 1;
                    } else {
                        flags |= STATE_HOME_RUN;
                        homeRunPoint = at;
                        homeRunWord = 1;
                    }
                }
                CallBack();
            }
            if ((sf & BODY_RESTING) && !(flags & (STATE_FAIR_BALL | STATE_FOUL_BALL))) {
                Decide(at, sf);
                CallBack();
            }
            if (flags & kDecided) {
                break;
            }
        }
    }
    // The last sample is looked at again next frame.
    eventIndex = count > 0 ? count - 1 : 0;
    const BallCS* body = Body();
    const Vec3 pos = body ? body->Position() : BallPosition();
    if (Field::InFairWedge(&pos)) {
        flags = (flags | STATE_SITTING_FAIR) & ~STATE_SITTING_FOUL;
    } else {
        flags = (flags | STATE_SITTING_FOUL) & ~STATE_SITTING_FAIR;
    }
}

// ---- windows ----------------------------------------------------------------------------

void CBallManager::StrikeZoneSet(const Vec3& centre, float width, float height) {
    strikeZone.Set(centre, width, height);
}

void CBallManager::InsideWindowSet(const Vec3& centre, float width, float height) {
    insideWindow.Set(centre, width, height);
}

void CBallManager::BodyWindowsClear() {
    for (BallTrack& w : bodyWindows) {
        w.Clear();
    }
    bodyWindowCount = 0;
}

void CBallManager::BodyWindowAdd(const Vec3& centre, float width, float height) {
    if (bodyWindowCount >= kBodyWindowsMax) {
        return;
    }
    bodyWindows[bodyWindowCount].Set(centre, width, height);
    bodyWindowCount += 1;
}

float CBallManager::BodyWindowReach() const {
    if (bodyWindowCount == 0) {
        return 5.0f;
    }
    float reach = 0.0f;
    for (int i = 0; i < bodyWindowCount; ++i) {
        const float x = std::fabs(bodyWindows[i].centre.x);
        if (x > reach) {
            reach = x;
        }
    }
    return reach;
}

// ---- path queries -------------------------------------------------------------------------

Vec3* CBallManager::PathPosAt(Vec3* out, float t) {
    Matrix4 m;
    Matrix4Identity(&m);
    if (BallPath* path = Path()) {
        path->PoseGet(&m, nullptr, nullptr, t);
    }
    *out = PosOf(m);
    return out;
}

Vec3* CBallManager::PathPosGet(Vec3* out, float dt) { return PathPosAt(out, pathTime + dt); }

int CBallManager::TargetPosGet(Vec3* out) {
    if (!RecordedTo(targetTime)) {
        return 0;
    }
    PathPosAt(out, targetTime);
    return 1;
}

Vec3* CBallManager::PathApexGet(Vec3* out) {
    Matrix4 m;
    Matrix4Identity(&m);
    if (BallPath* path = Path()) {
        path->ApexPoseGet(&m, nullptr, nullptr);
    }
    *out = PosOf(m);
    return out;
}

Vec3* CBallManager::PathVelocityGet(Vec3* out) {
    // Over the players' frame: the step the player manager last stepped with.
    const float t = PlayerManager::animStep;
    Vec3 ahead, now;
    PathPosAt(&ahead, pathTime + t);
    PathPosAt(&now, pathTime);
    *out = t != 0.0f ? VScale(VSub(ahead, now), 1.0f / t) : Vec3{0, 0, 0};
    return out;
}

float CBallManager::ClosestApproachTime(const Vec3& point) {
    BallPath* path = Path();
    float best = 1e10f;
    float previous = 1e11f;
    float bestTime = -1.0f;
    if (path && path->count > 0) {
        for (int k = 0;; ++k) {
            const float t = pathTime + static_cast<float>(k) / 30.0f;
            if (t > pathTime + 20.0f || !RecordedTo(t)) {
                break;
            }
            Vec3 p;
            path->PositionGet(&p, t);
            const float d = VecDistSq(&point, &p);
            if (!(d < previous)) {
                break;
            }
            previous = d;
            if (d < best) {
                best = d;
                bestTime = t;
            }
        }
    }
    return bestTime - pathTime;
}

float CBallManager::CatchTimeFind(const Vec3& point, float runnerSpeed, float heightLimit, float earliest) {
    BallPath* path = Path();
    if (runnerSpeed <= 0.0f || !path || path->count < 1) {
        return -1.0f;
    }
    float previous = -1.0f;
    int shrunk = 0;
    for (int k = 0;; ++k) {
        const float t = (earliest > 0.0f ? earliest : 0.0f) + static_cast<float>(k) * 0.0333333f;
        if (t > 20.0f || !RecordedTo(pathTime + t)) {
            break;
        }
        Vec3 p;
        path->PositionGet(&p, pathTime + t);
        if (p.y >= heightLimit) {
            continue;
        }
        const float d = std::sqrt(VecDistSqXZ(&point, &p));
        if (previous >= 0.0f) {
            if (d < previous) {
                shrunk = 1;
            } else if (d > previous && shrunk) {
                return t;
            }
        }
        previous = d;
        if (d / runnerSpeed <= t) {
            return t;
        }
    }
    return -1.0f;
}

float CBallManager::PathTimeToPoint(const Vec3& point, float lookAhead) {
    BallPath* path = Path();
    if (!path) {
        return -1.0f;
    }
    const int keepHeight = (flags & STATE_IN_THROW) && pathTime > 0.5f ? 1 : 0;
    return path->Bend(&point, keepHeight, lookAhead, pathTime);
}
