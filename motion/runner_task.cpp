/*
 * Drives one baserunner: each Update resolves where he should go, reads the command word, and
 * starts the matching animation on the runner action. A command that needs an arrival only sets
 * flags and a trigger distance; ArrivalCheck later compares the ground distance with that trigger
 * and starts the slide, halt, brake or arrival. When an animation ends, the action calls back into
 * ActionDone, which picks the follow-up from the finished state and the flags still set. Steering,
 * placement and the choice of a running line come after the commands, so they work on the state
 * those have just started.
 */
#include "motion/runner_task.h"

#include <algorithm>
#include <cmath>

#include "core/data.h"
#include "core/diamond.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/batter_task.h"
#include "motion/field_ball.h"
#include "motion/pitcher_action.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/play_ball.h"

using namespace fieldball;

namespace motion {

namespace {
constexpr int kFastPlaySetting = 68;
// The task's copy of base n (0 home plate).
Vec3 Copy(const Vec3 (&points)[4], int n) { return points[n == 0 ? 3 : (n - 1) & 3]; }
float StepScale() { return AnimTimeStep * AnimTimeScale; }
}  // namespace

Vec3 CTaskRunner::Pos() const { return Skel()->skel.position; }

int CTaskRunner::Command(int index) const {
    // A zero word matches nothing. Init fills the codes with -1, so an entry that was never given
    // a code can match only a word of -1.
    const int32_t w = CommandValue();
    return w != 0 && commandCodes[index] == w ? 1 : 0;
}

// Clears the twelve arrival flags but leaves triggerDistance alone, so a caller that arms another
// arrival must set the distance as well.
void CTaskRunner::FlagsClear() {
    slideForm1Cmd = slideForm0Cmd = haltSide1Cmd = haltSide0Cmd = brakeForm1Cmd = brakeForm0Cmd = 0;
    arriveKind2Cmd = arriveKind1Cmd = arriveKind3Cmd = arriveKind5Cmd = arriveKind6Cmd = readyCmd = 0;
}

void CTaskRunner::LineDrop() {
    aiLine = -1;
    if (Skel()) AnimSkel::FindNearestAiLinePoint(&Skel()->skel, -1);
}

void CTaskRunner::Init() {
    action.Init();
    pitcherAction = nullptr;
    destination = nullptr;
    commandWord = nullptr;
    target = lastTarget = lastPosition = Vec3{0.0f, 0.0f, 0.0f};
    targetMoved = 0;
    lastAngle = 0.0f;
    commandHold = 0.0f;
    FlagsClear();
    celebrateArmed = 0;
    settleFull = 0;
    placeOn = 1;
    linesOn = 1;
    // A ground distance is never below zero, so -1 keeps the distance test in ArrivalCheck from
    // firing until a command sets a real reach.
    triggerDistance = -1.0f;
    for (int32_t& c : commandCodes) c = -1;
    // Slots 0 to 2 hold bases 1 to 3 and slot 3 holds home plate, the layout that Copy undoes.
    for (int i = 0; i < 4; ++i) basePoints[i] = BasePoint(i == 3 ? 0 : i + 1);
    aiLine = -1;
}

// The owner must be the task itself: each start here passes this along with the callback, and the
// cast relies on it.
int32_t CTaskRunner::DoneCallback(void* owner) {
    static_cast<CTaskRunner*>(owner)->ActionDone();
    return 0;
}

// Falls back to the plainest arrival: within 1.0 of the target he goes into the ready state, with
// no slide, halt or brake.
void CTaskRunner::Reset() {
    FlagsClear();
    readyCmd = 1;
    triggerDistance = 1.0f;
    LineDrop();
}

// With no flag set, ArrivalCheck falls through to its last branch, an arrival of kind 0, so the
// trigger is the reach of that kind. Without a skeleton there is nothing to measure, and the
// trigger stays out of reach.
void CTaskRunner::CommandClear() {
    FlagsClear();
    triggerDistance = Skel() ? action.ArriveReachGet(0) : -1.0f;
    LineDrop();
}

void CTaskRunner::SlideCommand() {
    FlagsClear();
    slideForm0Cmd = 1;
    triggerDistance = action.SlideReachGet(0);
    LineDrop();
}

void CTaskRunner::BrakeForm1Command() {
    FlagsClear();
    brakeForm1Cmd = 1;
    triggerDistance = action.BrakeReachGet();
    LineDrop();
}

void CTaskRunner::BrakeForm0Command() {
    FlagsClear();
    brakeForm0Cmd = 1;
    triggerDistance = action.BrakeReachGet();
    LineDrop();
}

void CTaskRunner::ArriveKind3Command() {
    FlagsClear();
    arriveKind3Cmd = 1;
    triggerDistance = action.ArriveReachGet(3);
    LineDrop();
}

void CTaskRunner::ArriveKind5Command() {
    FlagsClear();
    triggerDistance = action.ArriveReachGet(5);
    LineDrop();
    arriveKind5Cmd = 1;
}

void CTaskRunner::ArriveKind6Command() {
    FlagsClear();
    triggerDistance = action.ArriveReachGet(6);
    LineDrop();
    arriveKind6Cmd = 1;
}

// Takes the body over from the batter, whose last state decides how he begins: trotting, waiting
// or, for other states and for no batter at all, running toward first. The mirror flag is read
// before it is cleared at the end, because it selects the attach bone and the start time within
// the animation.
void CTaskRunner::Start(Kinematics* k, const Vec3* destinationArg, CTaskBatter* batter) {
    action.skeleton = k;
    pitcherAction = nullptr;
    placeOn = 1;
    // The pointer is kept, not the point: later updates read through it, so the caller's vector
    // must outlive its use here and may change under way.
    destination = destinationArg;
    TargetResolve(&target, destination);
    action.Attach(k, target);
    FlagsClear();
    commandHold = 0.0f;
    const bool m = (k->skel.stateFlags & SKEL_MIRRORED) != 0;
    const int bs = batter ? batter->action.state : -1;
    auto settleOnBase = [&]() {
        int anim = -1, db = 0;
        const float t = AnimSkel::GetCurrentAnimId(&k->skel, &anim, &db) ? AnimDurationGet(k, anim, db) : 0.0f;
        if (m) {
            AnimSkel::SetPlayTime(&k->skel, t * 0.25f);
            AnimSkel::SetAttachBone(&k->skel, 18, 0);
        } else {
            AnimSkel::SetAttachBone(&k->skel, 22, 0);
        }
        action.AlignRootToTarget();
    };
    if (bs == 6 || bs == 20 || bs == 30) {
        action.IdleStart(&DoneCallback, this);
        Reset();
        settleOnBase();
    } else if (bs == 5 || bs == 21 || bs == 25) {
        action.WaitStart(&DoneCallback, this);
        Reset();
        settleOnBase();
        if (GetGameSetting(LowMem_Settings(), kFastPlaySetting) && destination) {
            // Idle places him by the resolved target and then settles him, so he is put on the
            // exact destination only afterwards; in the other order Idle would override the
            // placement.
            Idle(1);
            SkeletonPlaceAt(k, *destination);
        }
    } else {
        action.RunStart(&DoneCallback, this);
        FlagsClear();
        triggerDistance = action.ArriveReachGet(0);
        if (m) {
            // The bones are the other way round from the trot and wait starts: 22 when mirrored,
            // 18 when not.
            AnimSkel::SetAttachBone(&k->skel, 22, 0);
        } else {
            AnimSkel::SetPlayTime(&k->skel, 0.23333f);
            AnimSkel::SetAttachBone(&k->skel, 18, 0);
        }
        const Vec3 first = BasePoint(1);
        AnimSkel::TurnToward(&k->skel, &first, 1.0f, -1.0f);
    }
    k->skel.blendTime = 0.0f;
    SkelFlagSet(k, SKEL_MIRRORED, false);
    AnimSkel::AiLineReset(&k->skel, 0);
}

// Puts him in the ready state at once instead of letting him arrive. Without force it acts only on
// a trotting, waiting or running man.
int CTaskRunner::Idle(int force) {
    if (!Skel()) return 0;
    const int s = action.state;
    if (!force && s != 15 && s != 17 && s != 18) return 0;
    action.ReadyStart(&DoneCallback, this);
    SkelFlagSet(Skel(), SKEL_CARRY_BITS, false);
    // Resolved after the ready start on purpose: in state 1 a destination away from the bases
    // resolves to his own position, so the placement below does not carry him off to it.
    TargetResolve(&target, destination);
    SkeletonPlaceAt(Skel(), target);
    LineDrop();
    FlagsClear();
    commandHold = 0.0f;
    Settle(1);
    return 1;
}

int CTaskRunner::DestinationNearBool(float* distance) {
    // A slide counts as being there already, whatever distance is left.
    if (action.state == 11) {
        if (distance) *distance = 0.0f;
        return 1;
    }
    const Vec3 pos = Pos();
    const Vec3 p = destination ? *destination : g_playBall.BaseTargetGet(Field::NearestBase(&pos), 1);
    const float d = GroundDist(pos, p);
    if (distance) *distance = d;
    return d < 40.0f ? 1 : 0;
}

void CTaskRunner::TaggedOut() {
    action.TaggedOutStart(&DoneCallback, this);
    const Kinematics* k = Skel();
    // The position is read after the tagged-out start, so the event reports the body as that start
    // left it.
    RunnerEventTagged e{k->slot, Pos(), k->team != 1 ? 1 : 0, 1};
    EventMan::Post(EVENT_RUNNER_TAGGED, &e, 0);
}

// Chooses the follow-up by the state that has just ended. A slide runs 11, 13, 14, 1, while a tag
// runs 12, 13, 1; prevState tells the two apart when he gets up.
void CTaskRunner::ActionDone() {
    switch (action.state) {
        case 4: case 7: action.RunStart(&DoneCallback, this); break;
        case 8:
            action.LeadStanceStart(&DoneCallback, this);
            AnimSkel::AlignToTarget(&Skel()->skel);
            break;
        case 11: case 12: action.GetUpStart(target, &DoneCallback, this); break;
        case 16:
            action.IdleStart(&DoneCallback, this);
            Skel()->skel.blendTime = 0.1f;
            break;
        case 13:
            if (action.prevState == 12) action.ReadyStart(&DoneCallback, this);
            else action.RecoverStart(&DoneCallback, this);
            break;
        case 5: case 6: action.LeadStanceStart(&DoneCallback, this); break;
        case 9:
            // This flag has to survive the whole arrival, which is why ArrivalCheck starts actions
            // without clearing the flags.
            if (arriveKind3Cmd) action.OnBaseStart(&DoneCallback, this);
            else action.ReadyStart(&DoneCallback, this);
            break;
        // The brake form is read here and again when the turn ends, so the flags are cleared only
        // after state 22.
        case 21: action.BrakeTurnStart(brakeForm1Cmd, target, &DoneCallback, this); break;
        case 22:
            if (!brakeForm1Cmd) {
                action.IdleStart(&DoneCallback, this);
                LineDrop();
            } else {
                action.ReadyStart(&DoneCallback, this);
            }
            FlagsClear();
            Reset();
            break;
        default: action.ReadyStart(&DoneCallback, this); break;
    }
}

// The base points are refreshed first, since target resolving and line aiming read the copies. The
// action advances last, so an animation started in Step already gets this dt. Without a skeleton
// only the action is updated.
void CTaskRunner::Update(float dt) {
    for (int i = 0; i < 4; ++i) basePoints[i] = BasePoint(i == 3 ? 0 : i + 1);
    targetMoved = target.x != lastTarget.x || target.y != lastTarget.y || target.z != lastTarget.z ? 1 : 0;
    if (Skel()) Step(dt);
    action.Update(dt);
}

void CTaskRunner::Step(float dt) {
    Kinematics* k = Skel();
    CBallManager* ball = &g_ballManager;
    // The lead when the pitcher comes set
    if (pitcherAction && (pitcherAction->state == 8 || pitcherAction->state == 9) && action.state != 3 &&
        action.state != 6) {
        // A successful placement leaves him in state 3, which the condition excludes, so it is not
        // repeated on the next update.
        LeadPlace();
    }
    // The target
    TargetResolve(&target, destination);
    action.target = target;
    SkelFlagSet(k, SKEL_MIRRORED, false);
    // Measures
    const Vec3 pos = Pos();
    const float d = GroundDist(pos, target);
    const int toBase = Field::NearestBase(&target);
    bool near = d < 86.0f;
    // When the target is home and the next base is first, he has only just left the plate and has
    // a full lap ahead, so a small distance does not count as near.
    if (toBase == 0 && Field::NextBase(&pos) == 1) near = false;
    const int fromBase = Field::NearestBase(&pos);
    const float dFrom = GroundDist(pos, BasePoint(fromBase));
    const Matrix4& bone0 = *AnimSkel::GetBoneMatrix(&k->skel, 0);
    const Vec3 forward{bone0.m[8], bone0.m[9], bone0.m[10]};
    const float angle = Angle(forward, Sub(target, pos));
    // An arrival armed for a target that is no longer a base
    const bool anyOfTen = slideForm1Cmd || slideForm0Cmd || haltSide1Cmd || haltSide0Cmd || brakeForm1Cmd ||
                          brakeForm0Cmd || arriveKind2Cmd || arriveKind1Cmd || arriveKind3Cmd || arriveKind5Cmd;
    const Vec3 toPoint = BasePoint(toBase);
    // Compares squared ground distance, so the limit is about 2.83 from the base. The fallback is
    // the ready arrival with a trigger of 1.0 + 1.0 = 2.0. A home run is exempt, and so are the
    // kind 6 and ready arrivals, which the flag list leaves out.
    if (anyOfTen && VecDistSqXZ(&target, &toPoint) > 8.0f && ball->homeRunWord == 0) {
        Reset();
        triggerDistance += 1.0f;
    }
    // The hold of an unanswered command 100
    const int32_t word = CommandValue();
    // The hold runs down only while no other positive command is given; such a command cancels it
    // at once.
    if (word < 1 || word == 100) {
        commandHold = std::max(0.0f, commandHold - dt);
    } else {
        commandHold = 0.0f;
    }
    const Vec3 home = HomePoint();
    auto homeArrivalArm = [&]() {
        const bool none = !(slideForm1Cmd || slideForm0Cmd || haltSide1Cmd || haltSide0Cmd || brakeForm1Cmd ||
                            brakeForm0Cmd || arriveKind2Cmd || arriveKind1Cmd || arriveKind3Cmd || arriveKind5Cmd ||
                            arriveKind6Cmd || readyCmd);
        // Arms the kind 6 arrival only if the destination is within 2 units of the plate and no
        // flag at all is set, so it never replaces an arrival chosen earlier.
        if (destination && VecDistSq(destination, &home) < 4.0f && none) ArriveKind6Command();
    };
    // Command 100, or its hold
    bool handled = false;
    if (Command(0) || commandHold > 0.0f) {
        const int s = action.state;
        // A man already running needs no start. He is left unhandled, so the branch below still
        // gets to its arrival check.
        if (s != 18) {
            bool started = true;
            if (s == 20) {
                action.RunStart(&DoneCallback, this);
            } else if (s == 1 || s == 3 || (s == 5 && action.elapsed >= 0.8f)) {
                // From the ready state, the lead stance or a lead step at least 0.8 along, he
                // breaks first; a younger lead step goes straight to the run through the next
                // branch.
                action.BreakStart(1, &DoneCallback, this);
            } else if (s == 5 || s == 6 || s == 9 || s == 10 || s == 14 || s == 15 || s == 17 || s == 21 ||
                       s == 22 || s == 23) {
                action.RunStart(&DoneCallback, this);
            } else if (s == 13) {
                if (fromBase != 0) action.RunStart(&DoneCallback, this);
                else started = false;
            } else {
                started = false;
                // States that cannot be interrupted remember the command. The hold is topped up to
                // 3.0 on each step spent in such a state, so it outlasts the animation, and the
                // run begins from the first state that allows it.
                commandHold = 3.0f;
            }
            if (started) {
                FlagsClear();
                triggerDistance = action.ArriveReachGet(0);
            }
            if (action.state == 18) commandHold = 0.0f;
            // A destination that is not at a base cannot take a base arrival, so he simply runs up
            // and stops. This has to precede the home arming, which the ready flag then blocks.
            if (destination && Field::BaseWithin(destination, 2.0f) < 0) Reset();
            homeArrivalArm();
            if (near) LineDrop();
            handled = true;
        }
    }
    // The other commands
    if (!handled) {
        const int s = action.state;
        bool matched = true;
        if (Command(1)) {  // 101
            if (!(s == 13 && fromBase == 0)) {
                action.IdleStart(&DoneCallback, this);
                FlagsClear();
                triggerDistance = action.ArriveReachGet(0);
            }
            homeArrivalArm();
        } else if (Command(2)) {  // 102
            action.WaitStart(&DoneCallback, this);
            FlagsClear();
            readyCmd = 1;
            triggerDistance = 0.5f;
        } else if (Command(14) || Command(15)) {  // 115, 116
            const bool k116 = Command(15);
            FlagsClear();
            // Kind 3 is set together with kind 1 or 2: ArrivalCheck turns either into an arrival
            // of kind 3, and ActionDone then leads to the on-base state. The trigger lies 3.0
            // beyond the reach, so the arrival starts that much earlier.
            arriveKind3Cmd = 1;
            (k116 ? arriveKind2Cmd : arriveKind1Cmd) = 1;
            action.BreakStart(0, &DoneCallback, this);
            triggerDistance = action.ArriveReachGet(3) + 3.0f;
            LineDrop();
        } else if (Command(16)) {  // 117
            action.LeadShuffleStart(1, 0, &DoneCallback, this);
            LineDrop();
        } else if (Command(17)) {  // 118
            if (s == 1 || s == 20) {
                action.LeadStepStart(&DoneCallback, this);
                LineDrop();
            } else if (s != 5 && dFrom < 30.0f) {
                action.LeadShuffleStart(1, 1, &DoneCallback, this);
                LineDrop();
            }
        } else if (Command(18)) {  // 119
            LineDrop();
            if (s == 1) {
                action.RunStart(&DoneCallback, this);
                SlideCommand();
            } else if (GroundDist(pos, target) <= action.ReturnReachGet(1) + 6.5f) {
                action.ReturnStart(1, target, &DoneCallback, this);
            } else {
                action.BreakStart(0, &DoneCallback, this);
                SlideCommand();
            }
        } else if (Command(19)) {  // 120
            LineDrop();
            if (s == 1) {
                action.IdleStart(&DoneCallback, this);
                Reset();
            } else if (GroundDist(pos, target) <= action.ReturnReachGet(0) + 6.5f) {
                action.ReturnStart(0, target, &DoneCallback, this);
            } else {
                FlagsClear();
                arriveKind2Cmd = 1;
                action.BreakStart(0, &DoneCallback, this);
                triggerDistance = action.ArriveReachGet(2);
            }
        } else if (Command(20)) {  // 121
            if (s != 5 && dFrom > 12.0f) {
                action.LeadShuffleStart(0, 0, &DoneCallback, this);
                LineDrop();
            }
        } else if (Command(3) || Command(4) || Command(10) || Command(11) || Command(12) || Command(13)) {
            // 104, 105, 111, 112, 113, 114: that arrival only
            const bool c104 = Command(3), c105 = Command(4), c111 = Command(10), c112 = Command(11);
            const bool c113 = Command(12);
            FlagsClear();
            if (c104) {
                slideForm1Cmd = 1;
                triggerDistance = action.SlideReachGet(1);
            } else if (c105) {
                slideForm0Cmd = 1;
                triggerDistance = action.SlideReachGet(0);
            } else if (c111 || c112) {
                (c111 ? haltSide1Cmd : haltSide0Cmd) = 1;
                // A halt has a fixed trigger, while the slides and brakes ask the action for their
                // reach.
                triggerDistance = 2.0f;
            } else {
                (c113 ? brakeForm1Cmd : brakeForm0Cmd) = 1;
                triggerDistance = action.BrakeReachGet();
            }
            LineDrop();
        } else if (s == 18 && (Command(7) || Command(8))) {  // 109, or the -1 entry
            const Matrix4& o = k->skel.orientation;
            const Vec3 hdg{o.m[8], o.m[9], o.m[10]};
            const Vec3 toOrigin = Sub(CentrePoint(), pos);
            // The sign of the cross product tells on which side of his heading the centre point
            // lies. Heading (0,0,1) with the centre at +5 in x gives 0*0 - 5*1 = -5 and side 1; at
            // -5 in x it gives +5 and side 0.
            const int sideArg = (toOrigin.z * hdg.x - toOrigin.x * hdg.z) < 0.0f ? 1 : 0;
            if (Command(7)) action.TurnBackStart(sideArg, &DoneCallback, this);
            else action.TurnBackStopStart(sideArg, &DoneCallback, this);
            LineDrop();
        } else if (s != 15 && s != 17 && s != 18 && Command(5)) {  // 107
            if (s != 3) {
                action.LeadStanceStart(&DoneCallback, this);
                LineDrop();
            }
        } else if (s != 15 && s != 17 && s != 18 && Command(6)) {  // 108
            if (s != 1 && s != 14) {
                action.ReadyStart(&DoneCallback, this);
                LineDrop();
            }
        } else {
            matched = false;
        }
        if (!matched && (s == 15 || s == 17 || s == 18)) ArrivalCheck(d, angle);
    }
    // The home hold cancel
    if ((word == 110 || targetMoved) && arriveKind6Cmd && destination && VecDistSqXZ(destination, &home) > 8.0f) {
        FlagsClear();
        triggerDistance = action.ArriveReachGet(0);
        LineDrop();
    }
    // Steering
    const int s = action.state;
    if ((s >= 15 && s <= 18) || s == 4) Steer(GroundDist(Pos(), target));
    // Home-run celebrations
    if (ball->homeRunWord && action.state == 15) {
        if (!celebrateArmed) {
            const float r = static_cast<float>(plat::Rand());
            // The threshold lies 3.0 above a scaled random value; a draw of 1073741824 gives 0.5 *
            // 7 + 3 = 6.5. It is drawn afresh each step, so the chance comes round again until one
            // draw is passed. The celebration then waits for the trot to be within 0.1 of its
            // beginning.
            if (action.elapsed >= r / 2147483648.0f * 7.0f + 3.0f) celebrateArmed = 1;
        } else if (AnimSkel::GetAnimTime(&k->skel) <= 0.1f) {
            action.CelebrateStart(&DoneCallback, this);
            celebrateArmed = 0;
        }
        const Vec3 p = Pos();
        if (!arriveKind5Cmd && Field::NextBase(&p) == 0 && GroundDist(p, home) < 10.0f) ArriveKind5Command();
    }
    // 12-14.
    Settle(0);
    LinesChoose();
    // Saved after settling but before the action moves the body, so the next ArrivalCheck sees the
    // progress made in between.
    lastPosition = Pos();
    lastTarget = target;
    lastAngle = angle;
}

// Starts the armed arrival when he is inside the trigger distance and the target is less than 110
// degrees off his heading. The bypass covers the last 3 units, where a runner may pass the point
// or circle it without meeting both conditions.
void CTaskRunner::ArrivalCheck(float d, float angle) {
    const Vec3 pos = Pos();
    bool bypass = false;
    if (d < 3.0f && action.elapsed > 1.0f / 15.0f) {
        if (readyCmd) {
            // A ready arrival also ends when the angle has grown by over a degree since the last
            // step, when he is inside the trigger at any angle, when he has passed the point, or
            // after 20.0 in the action. Passing shows as opposed directions: 1 short before and
            // 0.5 beyond now gives a product of -0.5.
            bypass = angle - lastAngle > 0.017453292f || d < triggerDistance ||
                     Dot(Sub(target, lastPosition), Sub(target, pos)) < 0.0f || action.elapsed > 20.0f;
        }
        // At full speed his turning circle is wider than the arrival reach: a point a step or
        // two away (a hold point off the base he leads from) is run past and then circled for
        // good. Within a few feet, once he gets no closer, he has arrived.
        if (!targetMoved && d >= GroundDist(lastPosition, target)) bypass = true;
    }
    if (!((d < triggerDistance && angle < 1.9198622f) || bypass)) return;
    // The order of the tests is the priority when several flags are set. Kinds 2 and 1 come before
    // 3 because they may be set along with it.
    if (slideForm1Cmd) {
        action.SlideStart(1, target, &DoneCallback, this);
    } else if (slideForm0Cmd) {
        action.SlideStart(0, target, &DoneCallback, this);
    } else if (haltSide1Cmd) {
        action.HaltStart(1, target, &DoneCallback, this);
    } else if (haltSide0Cmd) {
        action.HaltStart(0, target, &DoneCallback, this);
    } else if (brakeForm1Cmd || brakeForm0Cmd) {
        action.BrakeStart(&DoneCallback, this);
    } else if (arriveKind2Cmd) {
        action.ArriveStart(arriveKind3Cmd ? 3 : 2, target, &DoneCallback, this);
    } else if (arriveKind1Cmd) {
        action.ArriveStart(arriveKind3Cmd ? 3 : 1, target, &DoneCallback, this);
    } else if (arriveKind3Cmd) {
        action.ArriveStart(3, target, &DoneCallback, this);
    } else if (readyCmd) {
        action.ReadyStart(&DoneCallback, this);
    } else if (arriveKind5Cmd) {
        action.ArriveStart(5, target, &DoneCallback, this);
        RunnerEventCelebrate e{Skel()->slot, pos};
        EventMan::Post(EVENT_RUNNER_CELEBRATE, &e, 0);
    } else if (arriveKind6Cmd) {
        action.ArriveStart(6, target, &DoneCallback, this);
    } else {
        action.ArriveStart(0, target, &DoneCallback, this);
    }
    LineDrop();
}

// ---- base paths and placement ----

void CTaskRunner::TargetResolve(Vec3* out, const Vec3* dest) {
    if (!dest) {
        *out = Vec3{0.0f, 0.0f, 0.0f};
        return;
    }
    const Vec3 p = Copy(basePoints, Field::NearestBase(dest));
    if (VecDistSq(dest, &p) < 16.0f) {
        *out = p;
    } else if (Skel() && (action.state == 1 || action.state == 3)) {
        *out = Pos();
    } else {
        *out = *dest;
    }
}

// Gives the nearest base and a point to face, which is his position plus the vector from that base
// to the next. Facing it keeps him parallel to the base line even when he stands beside it. After
// third, (3 + 1) & 3 = 0 wraps to home.
void CTaskRunner::BaseSegmentGet(Vec3* basePoint, Vec3* linePoint) {
    const Vec3 pos = Pos();
    static constexpr int kOrder[4] = {1, 2, 3, 0};
    int best = 1;
    float bestD = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vec3 b = Copy(basePoints, kOrder[i]);
        const float dd = VecDistSq(&pos, &b);
        if (i == 0 || dd < bestD) {
            best = kOrder[i];
            bestD = dd;
        }
    }
    *basePoint = Copy(basePoints, best);
    *linePoint = Add(pos, Sub(Copy(basePoints, (best + 1) & 3), *basePoint));
}

// Finds the base line he belongs to, the spot on it level with him, and a point to face at right
// angles to it.
void CTaskRunner::BaseLineAim(Vec3* aim, Vec3* face, int) {
    Vec3 h = Row3(*AnimSkel::GetBoneMatrix(&Skel()->skel, 0));
    h.y = 0.0f;
    const Vec3 b1 = Copy(basePoints, 1), b2 = Copy(basePoints, 2), b3 = Copy(basePoints, 3), b0 = Copy(basePoints, 0);
    const float d1 = VecDistSq(&h, &b1), d2 = VecDistSq(&h, &b2), d3 = VecDistSq(&h, &b3), d0 = VecDistSq(&h, &b0);
    int nearest = 1;
    float m = d1;
    if (d2 < m) nearest = 2, m = d2;
    if (d3 < m) nearest = 3, m = d3;
    if (d0 < m) nearest = 0, m = d0;
    Vec3 s, e;
    switch (nearest) {
        case 1: s = b1, e = b2; break;
        case 2:
            // Near second he counts as past it within 6 units, or when first is farther away than
            // third; otherwise he is still on the line from first. Third and home work alike, with
            // a radius of 2.
            if (d2 <= 36.0f || d1 > d3) s = b2, e = b3;
            else s = b1, e = b2;
            break;
        case 3:
            if (d3 <= 4.0f || d2 > d0) s = b3, e = b0;
            else s = b2, e = b3;
            break;
        default:
            if (d0 <= 4.0f || d3 > d1) s = b0, e = b1;
            else s = b3, e = b0;
            break;
    }
    *face = Add(h, Vec3{e.z - s.z, 0.0f, s.x - e.x});
    Vec3 x = h;
    Segment2DIntersectInPlane(&x, &h, face, &s, &e, &kVecUnitY);
    *aim = x;
}

// Corrects facing and place for the current state. A full settle turns and places him at once;
// otherwise he turns by a fraction and moves a limited step, 0.1 for a speed of 5.0 at a step
// scale of 0.02. Placement waits while a transition is running.
void CTaskRunner::Settle(int full) {
    Kinematics* k = Skel();
    if (!k) return;
    const int st = action.state;
    const bool blending = (k->skel.stateFlags & SKEL_TRANSITION) != 0;
    const float sc = StepScale();
    auto stepTo = [&](const Vec3& p, float speed) { SkeletonPlaceAt(k, StepToward(Pos(), p, speed * sc)); };
    if (st == 3 || st == 5 || st == 6) {
        Vec3 aim, face;
        BaseLineAim(&aim, &face, 0);
        AnimSkel::TurnToward(&k->skel, &face, full ? 1.0f : 0.35f, -1.0f);
        if (placeOn && !blending) {
            if (full) SkeletonPlaceAt(k, aim);
            else stepTo(aim, 5.0f);
        }
    }
    // Still more than 3 units from the target, a sliding or plainly arriving man is turned toward
    // the overrun point; closer in, his heading is left alone.
    if (st == 11 || (st == 9 && action.approachKind == 0)) {
        if (VecDistSqXZ(&k->skel.position, &target) > 9.0f) {
            Vec3 over;
            action.OverrunPointGet(&over);
            AnimSkel::TurnToward(&k->skel, &over, full ? 1.0f : 0.35f, -1.0f);
        }
    }
    // Below this, a partial settle applies only when settleFull is set or he is getting up.
    if (!full && !settleFull && st != 13) return;
    const Vec3 pos = Pos();
    if ((st == 1 || st == 13 || st == 14) && Field::NearestBase(&pos) != 0) {
        Vec3 aim, face;
        BaseLineAim(&aim, &face, 1);
        if (st != 13) AnimSkel::TurnToward(&k->skel, &face, full ? 1.0f : 0.25f, -1.0f);
        Vec3 bp, lp;
        BaseSegmentGet(&bp, &lp);
        if (placeOn && !blending) {
            if (full) SkeletonPlaceAt(k, bp);
            else stepTo(bp, 2.0f);
        }
    }
    if (st == 20) {
        Vec3 bp, lp;
        BaseSegmentGet(&bp, &lp);
        AnimSkel::TurnToward(&k->skel, &lp, full ? 1.0f : 0.25f, -1.0f);
        if (!blending) {
            if (full) SkeletonPlaceAt(k, bp);
            else stepTo(bp, 2.0f);
        }
    }
}

// Puts him straight into the lead stance, at the distance from the base that the tag prediction
// for animation 354 gives. If there is no prediction nothing changes, and the next step tries
// again.
void CTaskRunner::LeadPlace() {
    Kinematics* k = Skel();
    TagPrediction p;
    TagPredict(&p, k, 1, 354, 0);
    if (p.bodyPoint == -1) return;
    Vec3 bp, lp;
    BaseSegmentGet(&bp, &lp);
    const Vec3 dir = Sub(lp, bp);
    // With a zero direction there is nothing to normalise, so it is used as it is and he lands on
    // the base.
    const Vec3 unit = Length(dir) > 0.0f ? Unit(dir) : dir;
    const float l = GroundDist(Pos(), p.worldTag);
    action.LeadStanceStart(&DoneCallback, this);
    k->skel.blendTime = 0.0f;
    SkelFlagSet(k, SKEL_CARRY_BITS, false);
    SkeletonPlaceAt(k, Add(bp, Scale(unit, l)));
    Settle(1);
}

void CTaskRunner::Steer(float d) {
    Kinematics* k = Skel();
    const int s = action.state;
    if (aiLine == -1) {
        float f = -1.0f;
        if (s == 18) {
            f = 0.25f;
        } else if (s >= 15 && s <= 17) {
            // Turns harder the closer he gets: a fraction of 0.05 at 10 units or more, 0.525 at 5
            // and 1.0 on the target.
            f = (1.0f - std::min(std::max(d, 0.0f), 10.0f) / 10.0f) * 0.95f + 0.05f;
        } else if (s == 4 && action.prevState != 3) {
            // A break out of the lead stance gets no steering here, since f stays negative.
            f = 0.25f;
        }
        if (f > 0.0f) AnimSkel::TurnToward(&k->skel, &target, f, -1.0f);
        return;
    }
    Vec3 next;
    AnimSkel::AiLineNextPointGet(&next, &k->skel, aiLine);
    const Matrix4& o = k->skel.orientation;
    const Vec3 fwd{o.m[8], o.m[9], o.m[10]};
    // More than 45 degrees off the next line point he turns at 0.25, otherwise at a gentler 0.075.
    const float f = Angle(fwd, Sub(next, Pos())) > 0.7853982f ? 0.25f : 0.075f;
    AnimSkel::AiLineAdvance(&k->skel, aiLine);
    AnimSkel::AiLineTurnToward(&k->skel, aiLine, f, s == 18 ? 7.0f : -1.0f);
}

void CTaskRunner::LinesChoose() {
    Kinematics* k = Skel();
    const CBallManager* ball = &g_ballManager;
    const int s = action.state;
    const Vec3 pos = Pos();
    if (aiLine == -1 && destination && linesOn && ball->foulWord == 0 && s >= 15 && s <= 18) {
        const int t = Field::NearestBase(destination);
        const Vec3 tp = BasePoint(t);
        if (VecDistSqXZ(destination, &tp) < 8.0f) {
            const int b = Field::NextBase(&pos);
            const int p = b == 0 ? 3 : b - 1;
            if (ball->homeRunWord && (s == 15 || s == 16)) {
                aiLine = 2;
                AnimSkel::FindNearestAiLinePoint(&k->skel, 2);
            } else if (t != b && t != p && (t == 0 || (b != 0 && b <= t))) {
                aiLine = 0;
                AnimSkel::FindNearestAiLinePoint(&k->skel, 0);
            }
        }
    }
    if (aiLine != -1 && destination) {
        const Vec3 home = HomePoint();
        // Within 6 units of the plate, with home as the destination, the line is given up so that
        // Steer turns him at the target itself. A line picked just above is dropped in the same
        // call, so it does not come back for the next step.
        if (Field::NextBase(&pos) == 0 && VecDistSqXZ(destination, &home) < 8.0f && VecDistSqXZ(&pos, &home) < 36.0f) {
            LineDrop();
        }
    }
}

}  // namespace motion
