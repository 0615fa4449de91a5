/*
 * Drives one fielder through a frame: it weighs the command word, the ball's flight and the
 * runner, and starts the matching motion of the action object. Update wraps UpdateSteps, which
 * handles receiving, running, catching, throwing, tagging, commands and gaze in that order and
 * then advances the action. When a motion ends, DoneCallback leads to ActionDone, which chooses
 * the next one from the state that ended. Fielders affect one another through the ball, by its
 * holder, catch hint and end point, and a thrower also writes to his receiver's task. Init must
 * come first, then Start, then Update once a frame.
 */
#include "motion/fielder_task.h"

#include <algorithm>
#include <cmath>

#include "core/diamond.h"
#include "core/game.h"
#include "core/program.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "platform/debug_log.h"
#include "motion/catch_plan.h"
#include "motion/field_ball.h"
#include "motion/runner_task.h"
#include "platform/rand.h"
#include "scene/camera.h"
#include "sim/ball_manager.h"
#include "sim/ball_path.h"
#include "sim/char_collision.h"
#include "sim/play_ball.h"

using namespace fieldball;

namespace motion {

namespace {
// The commands in the order of their entries in commandCodes.
constexpr FielderCommand kCodeOrder[CTaskFielder::kCodes] = {
    FielderCommand::RunToGoal, FielderCommand::Throw,       FielderCommand::Reserved402, FielderCommand::Dive,
    FielderCommand::Jump,      FielderCommand::FaceBall,    FielderCommand::FirstBaseReceive,
    FielderCommand::Receive,   FielderCommand::Tag,         FielderCommand::TagTouch,    FielderCommand::Reserved409,
    FielderCommand::Turn,      FielderCommand::TagStance,   FielderCommand::StanceOne,   FielderCommand::StanceZero,
    FielderCommand::StepOff};

// The index found here is also the command's index in commandCodes. Present uses it without a test
// for -1, so a command passed there has to be listed in kCodeOrder.
constexpr int CodeIndex(FielderCommand c) {
    for (int i = 0; i < CTaskFielder::kCodes; ++i) {
        if (kCodeOrder[i] == c) return i;
    }
    return -1;
}
// Nine degrees: a fielder closer than this to his wanted heading is not turned.
constexpr float kPiOver20 = 0.15707964f;

// The home-run contest's fielders only chase and return balls that stay in the park: a
// simpler task with no base plays around them (see the uses).
bool FielderContestBool() { return g_program == kProgramContest; }

// The last out word printed by a contest fielder holding the ball (one for the program).
int32_t s_isoutPrinted = 0;

// The main camera's heading: the pad's directions are the player's view of the field.
float PadCameraHeading() { return g_mainCamera.GetHeading(); }

// A low part of the body touches the base's touch point.
int CollideMan_PointTest(int base, const Kinematics* k) {
    return CollideMan::BonesNearPoint(g_playBall.BaseTargetGet(base, 1), k, 1, 3.0f, 1.0f);
}
}  // namespace

Vec3 CTaskFielder::Pos() const { return Skel()->skel.position; }
bool CTaskFielder::Holds() const { return ball && Skel() && ball->holder == Skel(); }
// A task without a skeleton counts any holder as another player.
bool CTaskFielder::OtherHolds() const { return ball && ball->holder && ball->holder != Skel(); }

// Compares the owner's command word with this task's code for the command; a code of -1 switches
// it off. The word is read afresh at each call and not cleared here, so a standing order is
// present again in the next frame.
int CTaskFielder::Present(FielderCommand c) const {
    const int index = CodeIndex(c);
    return command && commandsOpen && commandCodes[index] != -1 && *command == commandCodes[index] ? 1 : 0;
}

void CTaskFielder::LookClear() {
    action.lookPoint = Vec3{0.0f, 0.0f, 0.0f};
    action.looking = 0;
}

void CTaskFielder::DropLook(int32_t* request) {
    *request = 0;
    // The three requests share one look point, so it is cleared just when the last of them has
    // gone.
    if (!lookAtRunner && !lookAtBall && !lookAtReceiver) LookClear();
}

// Tells the other fielders through the ball that a catch is due, with a margin of about 1/15 s.
// While the hint is above zero, UpdateSteps makes no new catch plan. The limit of 10 keeps out the
// 1000 that stands for a miss.
void CTaskFielder::PostHint() {
    if (ball && action.catchTime < 10.0f) ball->catchHint = action.catchTime + 0.06666f;
}

// A catch time of 1000 lets the motion play while its elapsed time stays below the moment of the
// catch. The request is used up by the first motion in state 1 or 28.
void CTaskFielder::CatchTimeMiss() {
    if (missCatch && (action.state == 1 || action.state == 28)) {
        missCatch = 0;
        action.catchTime = 1000.0f;
    }
}

void CTaskFielder::FieldBegin() {
    action.FieldStart(&DoneCallback, this);
    // The miss is written after the start, so the start cannot replace it, and no hint is posted
    // for a catch that is not going to happen.
    if (missCatch) {
        missCatch = 0;
        action.catchTime = 1000.0f;
    } else {
        PostHint();
    }
}

float CTaskFielder::HeadingError() const {
    return std::fabs(Wrap(Skel()->skel.heading - action.wantedHeading));
}

// With no command word and all codes at -1, Present answers 0 until the owner has set both.
void CTaskFielder::Init() {
    action.Init();
    ball = nullptr;
    runner = nullptr;
    tagVariant = lookAtRunner = lookAtBall = lookAtReceiver = 0;
    running = arriving = 0;
    tagRequest = tagTouchRequest = throwAtRunner = 0;
    firstBaseReceive = receive = 0;
    plannerDiveRows = plannerHighRows = 0;
    missCatch = throwPending = throwStyle = 0;
    throwKind = holdWord = 0;
    throwSpeed = speedWord = 0.0f;
    pendingReceive[0] = pendingReceive[1] = 0;
    accelDistance = decelDistance = 0.0f;
    receiver = nullptr;
    receiveLead = idleTimer = 0.0f;
    runOrdered = catchThenRun = fidgetDue = 0;
    command = nullptr;
    commandsOpen = 0;
    enabled = 1;
    // A value of -1 means that no tag has been decided yet; see the end of Tagging.
    tagState = -1;
    runBlend = 1.0f;
    // Larger than any distance on the field, so the first frame of a run cannot look like one that
    // comes no nearer.
    lastDistance = 1.0e12f;
    runStart = receivePoint = Vec3{0.0f, 0.0f, 0.0f};
    turnRadius = 3.0f;
    for (int32_t& c : commandCodes) c = -1;
}

// Plain function for the action object; the owner pointer must be the task that was passed along
// with the motion's start.
int32_t CTaskFielder::DoneCallback(void* owner) {
    static_cast<CTaskFielder*>(owner)->ActionDone();
    return 0;
}

// Puts the fielder into a ready motion, at the start point if one is given and otherwise where he
// stands. The runner, the receiver, the tag requests and the command codes keep their values.
void CTaskFielder::Start(Kinematics* k, CBallManager* b, const Vec3* start, int throwFlagArg, int mode) {
    action.skeleton = k;
    action.ball = b;
    const bool contest = FielderContestBool();
    if (start) {
        if (!contest) SkelFlagSet(k, SKEL_CARRY_BITS, false);
        SkeletonPlaceAt(k, *start);
    }
    action.Reset(throwFlagArg);
    ball = b;
    lastDistance = 1.0e12f;
    running = tagVariant = fidgetDue = throwPending = firstBaseReceive = receive = throwStyle = 0;
    idleTimer = 0.0f;
    enabled = 1;
    k->skel.arrived = 0;
    if (mode == 1) {
        action.ReadyStart(&DoneCallback, this, 1);
    } else {
        action.ReadyStart(&DoneCallback, this, 0);
        if (mode == 2) {
            k->skel.blendTime = 0.35f;
            if (!contest) AnimSkel::SetAttachBone(&k->skel, 22, 0);
        }
    }
    // The look point is cleared by the last of these calls, when no request remains.
    DropLook(&lookAtBall);
    DropLook(&lookAtReceiver);
    DropLook(&lookAtRunner);
    throwAtRunner = 0;
}

// Ends a run at once for a receive: he is set exactly on his goal, whatever distance is left, so
// that the receive motion plays from the planned spot.
void CTaskFielder::StopRunAt() {
    running = 0;
    Skel()->skel.arrived = 1;
    AnimSkel::SetBlendWeight(&Skel()->skel, 0.0f);
    if (action.goal) SkeletonPlaceAt(Skel(), *action.goal);
}

// Returns 1 just when a run was stopped. The waiting throw, receive and fidget are dropped even
// when it returns 0.
int CTaskFielder::Idle() {
    fidgetDue = throwPending = firstBaseReceive = receive = 0;
    if (!running || !Skel()) return 0;
    running = 0;
    Skel()->skel.arrived = 1;
    AnimSkel::SetBlendWeight(&Skel()->skel, 0.0f);
    action.ReadyStart(&DoneCallback, this, 0);
    AnimSkel::SetHeading(&Skel()->skel, action.wantedHeading, 1.0f);
    if (action.goal) SkeletonPlaceAt(Skel(), *action.goal);
    if (!FielderContestBool()) SkelFlagSet(Skel(), SKEL_CARRY_BITS, false);
    return 1;
}

// Variant 2 is the ready pose with the ball. The player in slot 0 keeps variant 0 within 4 units
// of HomePoint; the 16 is a squared distance.
void CTaskFielder::ReadyHolding() {
    if (!Holds()) {
        action.ReadyStart(&DoneCallback, this, 0);
        return;
    }
    const Vec3 home = HomePoint();
    const Vec3 pos = Pos();
    const bool pitcherHome = !FielderContestBool() && Skel()->slot == 0 && VecDistSqXZ(&pos, &home) < 16.0f;
    action.ReadyStart(&DoneCallback, this, pitcherHome ? 0 : 2);
}

// Moving on to one of the two tag commands keeps the tag requests; any other code cancels them.
void CTaskFielder::HolderReset(CPlayerMotion*, int slotStateCode) {
    DropLook(&lookAtBall);
    if (slotStateCode != static_cast<int>(FielderCommand::Tag) &&
        slotStateCode != static_cast<int>(FielderCommand::TagTouch)) {
        tagRequest = tagTouchRequest = 0;
        if (!lookAtRunner && !lookAtBall && !lookAtReceiver) LookClear();
    }
}

// The rules read the task's words in their own step, before the body's: each frame ends by
// writing them. The catch word marks action 1 as a catch still to be made or being made (not
// one made to miss); the speed word is the body's animation speed; the hold word keeps the
// rules from throwing back to the pitcher while a tag is asked for or a throw waits. The
// skeleton's arrival word tells of a run that ended in the step before: the rules see it in
// one step of theirs, so a fielder given his next move is not stopped again and again.
void CTaskFielder::Update(float dt) {
    if (Skel()) Skel()->skel.arrived = 0;
    UpdateSteps(dt);
    action.catchWord = action.state == 1 && action.catchTime < 1000.0f ? 1 : 0;
    speedWord = Skel() ? Skel()->skel.playRate : 0.0f;
    holdWord = throwPending || tagRequest || tagTouchRequest ? 1 : 0;
}

void CTaskFielder::UpdateSteps(float dt) {
    if (running && action.goal) moveTarget = *action.goal;
    Kinematics* k = Skel();
    // Without a skeleton or a ball the motion just goes on; commands are not read.
    if (!k || !ball) {
        action.Update(dt);
        return;
    }
    AnimSkel& s = k->skel;
    // Taken before any step can change it: outside the contest, state 25 closes the commands for
    // this whole frame, even if the state is left halfway through.
    const int st0 = action.state;
    const bool contest = FielderContestBool();
    // 1-2.
    commandsOpen = st0 == 25 && !contest ? 0 : 1;
    // A new order replaces a throw that was waiting for its moment. If the order is the throw
    // itself, UpdateMessage sets the wait again.
    if (command && *command != 0) throwPending = 0;
    // Another player holds the ball
    if (OtherHolds()) {
        throwPending = tagVariant = throwStyle = 0;
        if (!contest) {
            CatchCandidate::Clear(&action.plan);
            action.planHeld = 0;
            // Someone else has the ball, so a catch in progress becomes an empty gesture, and
            // Update then reports no catch for it.
            if (action.state == 1 || action.state == 27) action.catchTime = 1000.0f;
        }
    }
    if (Holds()) firstBaseReceive = receive = 0;
    // A copy for this frame's decisions. Steps that follow a possible catch read ball->flags
    // again.
    const uint32_t f = ball->flags;
    const bool inThrow = (f & STATE_IN_THROW) != 0;
    const bool inHit = (f & STATE_IN_HIT) != 0;
    const bool throwToMe = inThrow && ball->receiver == k;
    // Receive trigger
    if ((firstBaseReceive || receive) && inThrow && (contest || ball->receiver == k || !ball->receiver) &&
        ball->endTime - ball->pathTime <= receiveLead) {
        // Reached once the flight time left is down to receiveLead, the time the receive motion
        // needs before the glove is at its point. With a lead of 0.5 s and an end time of 1.8 s he
        // starts at path time 1.3 s. A run is finished first, so that he receives on the spot.
        if (running && action.goal) StopRunAt();
        action.ReceiveStart(&DoneCallback, this);
        firstBaseReceive = receive = 0;
    }
    // Re-targeting of a run
    if ((running || catchThenRun) && action.goal) {
        const Vec3& g = *action.goal;
        if (g.x != action.goalSeen.x || g.y != action.goalSeen.y || g.z != action.goalSeen.z) {
            if (contest && throwToMe) {
                plat::DebugPrint("ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR ERROR "
                                 "ERROR ERROR ERROR ERROR ERROR ERROR !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
                plat::DebugPrint("CTaskFielder::Update() - changing pursuit target for guy being thrown to after ball "
                                 "airborne!!!");
            }
            // A new goal begins the run's measurements anew from the root bone. Without an
            // acceleration distance he does not slow down to speed up again, and clearing the
            // arrival flag lets him turn toward the new goal.
            runStart = Row3(*AnimSkel::GetBoneMatrix(&s, 0));
            accelDistance = 0.0f;
            arriving = 0;
            catchThenRun = 0;
        } else if (throwToMe) {
            Vec3 r = Row3(*AnimSkel::GetBoneMatrix(&s, 0));
            r.y = 0.0f;
            // With a throw under way he must not run past the place it is aimed at. A parameter
            // above 1 means beyond the goal: from a start at 0 with a goal at 10, a root at 12
            // gives 1.2 and he is put back at 10.
            if (Vec3ProjectParam(&r, &runStart, &g) > 1.0f) {
                const Vec3 dir = Unit(Vec3{r.x - runStart.x, 0.0f, r.z - runStart.z});
                SkeletonPlaceAt(k, Add(runStart, Scale(dir, GroundDist(runStart, g))));
            }
        }
    }
    // Run to the goal
    if (Present(FielderCommand::RunToGoal) && !running) {
        // A refusal in one of the states below just delays the order: the command word still
        // stands and is tested again in the next frame.
        const int a = action.state;
        // The contest's fielder also answers a run order while he throws.
        if (a != 27 && a != 1 && a != 2 && a != 28 && a != 29 && a != 6 && a != 7 && (a != 3 || contest)) {
            // An order without a goal counts as arrived, so at most it turns him.
            const float d = action.goal ? GroundDist(Pos(), *action.goal) : 0.0f;
            // A goal within the turn radius behind the fielder: a run turns toward its goal only
            // outside that radius, so it would carry him away from it and be judged past it at
            // once, and the order, still standing, would start it again every frame. He turns
            // and glides onto the goal instead, as a run that has passed its goal does. A glide
            // under way is left to go on: a turn started anew every frame never blends in, and a
            // bone pinned until the next animation has blended in (as after a throw) holds the
            // body where it stands for good.
            const bool goalBehind = action.goal && d > arriveRadius && d < turnRadius && !throwToMe &&
                                    Dot(s.facing, Sub(*action.goal, Pos())) < 0.0f;
            if (goalBehind) {
                running = 0;
                if (!(action.state == 19 && action.gliding)) {
                    action.TurnStart(&DoneCallback, this, 1);
                    AnimSkel::SetBlendWeight(&s, 0.0f);
                }
            } else if (d > arriveRadius) {
                running = 1;
                s.arrived = 0;
                arriving = 0;
                // Forgets the previous run's distance; otherwise the test for coming no nearer
                // could end this run in its first frame.
                lastDistance = 1.0e12f;
                action.MoveStart(&DoneCallback, this);
                runStart = Pos();
                // A goal already inside the turn radius is approached by direct steps from the
                // start, without steering.
                if (d < turnRadius) arriving = 1;
            } else {
                running = 0;
                // He is already there and needs no more than a turn to his wanted heading, unless
                // a catch plan is being held.
                if (HeadingError() >= kPiOver20 && !action.planHeld) {
                    action.TurnStart(&DoneCallback, this, 1);
                    AnimSkel::SetBlendWeight(&s, 0.0f);
                }
            }
        }
    }
    // Running
    if (running) {
        // Serves both as the amount given to TurnToward and as the ground covered by StepToward; a
        // frame of 1/30 s at scale 1 gives about 0.167.
        const float step = AnimTimeStep * AnimTimeScale * 5.0f;
        float g = action.goal ? GroundDist(Pos(), *action.goal) : 0.0f;
        const float o = GroundDist(Pos(), runStart);
        AnimSkel::SetBlendWeight(&s, runBlend);
        bool overshot = false;
        if (action.goal) {
            // Once he is inside the turn radius the arriving flag stays set for the rest of the
            // run, so he closes in by straight steps instead of circling a goal he cannot turn
            // tightly enough to hit.
            if (g >= turnRadius && !arriving) {
                AnimSkel::TurnToward(&s, action.goal, step, -1.0f);
            } else {
                arriving = 1;
            }
            if (arriving) {
                SkeletonPlaceAt(k, StepToward(Pos(), *action.goal, step));
                // The goal now lies behind his facing, so he has passed it.
                overshot = Dot(s.facing, Sub(*action.goal, Pos())) < 0.0f;
            }
        }
        // Near the goal a run also ends when it comes no nearer: a fielder whose goal another
        // player stands on is pushed back by the same distance every frame, and a run that
        // waited for him to fall back further would never end.
        if (overshot || g < arriveRadius || (lastDistance <= g && g < 3.0f * arriveRadius)) {
            running = 0;
            s.arrived = 1;
            // With the throw on its way to him no turn is started, which would replace the pose he
            // is to receive in.
            if (throwToMe) {
                if (g < arriveRadius || firstBaseReceive || receive) AnimSkel::SetBlendWeight(&s, 0.0f);
            } else if (action.state != 1) {
                action.TurnStart(&DoneCallback, this, 1);
                AnimSkel::SetBlendWeight(&s, 0.0f);
            }
        } else if (decelDistance != 0.0f && g < decelDistance) {
            // Slows down from the run's blend to 0.01 at the goal. With a blend of 1, a distance
            // of 10 and 5 left, the weight is 0.99 * 0.5 + 0.01 = 0.505. Tested before the
            // speeding up, so it wins on a short run.
            AnimSkel::SetBlendWeight(&s, (runBlend - 0.01f) * std::clamp(g / decelDistance, 0.0f, 1.0f) + 0.01f);
        } else if (accelDistance != 0.0f && o < accelDistance) {
            // Speeds up from 0.1 at the start point to the full blend once accelDistance has been
            // covered.
            AnimSkel::SetBlendWeight(&s, (runBlend - 0.1f) * std::clamp(o / accelDistance, 0.0f, 1.0f) + 0.1f);
        } else {
            AnimSkel::SetBlendWeight(&s, runBlend);
        }
        // This distance was measured before the frame's own step, and so was the one it is
        // compared with next time.
        lastDistance = g;
    }
    // Ball-driven starts
    if (enabled) {
        const int a = action.state;
        // No fielder has announced a catch of this ball.
        const bool hintClear = !(ball->catchHint > 0.0f);
        // A throw meant for someone else is open to this fielder once it is about 1/15 s past its
        // end time.
        const bool lateOther = inThrow && ball->receiver && ball->receiver != k && ball->pathTime > ball->endTime + 0.0666f;
        // The states from which a catch may be started; in the others the current motion is left
        // to finish.
        const bool approachState = a == 20 || a == 21 || a == 5 || a == 14 || a == 19 || (a == 18 && !contest);
        if (approachState && hintClear && (!contest || (!firstBaseReceive && !receive)) &&
            (inHit || (inThrow && (ball->receiver == k || !ball->receiver)) || lateOther)) {
            if (inThrow && action.planHeld) {
                // A held plan waits for its own moment on the ball's path and is not worked out
                // again.
                if (ball->pathTime >= action.plan.startDelay) {
                    // Remembers the interrupted run, so that it can go on once the ball is in his
                    // hand.
                    if (running) catchThenRun = 1;
                    running = 0;
                    DropLook(&lookAtBall);
                    if (!tagRequest && !tagTouchRequest) DropLook(&lookAtRunner);
                    FieldBegin();
                }
            } else if (FielderCatchPlan(k, ball, plannerHighRows, plannerDiveRows) && g_catchCandidates.c[0].row) {
                // Refers to the shared result of the plan just made and is overwritten by the next
                // fielder's plan, so it must be used at once.
                const CatchCandidate& c = g_catchCandidates.c[0];
                // Start now if the motion is due within one frame of 1/30 s; the contest waits
                // until the delay has run out.
                if (c.startDelay <= (contest ? 0.0f : 0.0333333f)) {
                    running = 0;
                    DropLook(&lookAtBall);
                    tagRequest = 0;
                    DropLook(&lookAtRunner);
                    FieldBegin();
                } else if (inThrow && !running) {
                    // a throw in flight waits for the fielder to be set
                } else {
                    if (running) catchThenRun = 1;
                    running = 0;
                    DropLook(&lookAtBall);
                    tagRequest = 0;
                    DropLook(&lookAtRunner);
                    // Copied out first, so the hint below does not depend on what starting the
                    // motion does to the shared candidates.
                    const float delay = c.startDelay;
                    action.PlanRunStart(&DoneCallback, this);
                    // Posted before the catch motion itself has begun, so that the others leave
                    // the ball to him meanwhile.
                    if (delay < 10.0f && !contest) ball->catchHint = delay + 0.06666f;
                }
            }
        }
        // Another chance at a batted ball for a fielder still in a ready or turning state. The
        // hint is read again here because the plan above may just have posted one; in the match
        // that rules out a second start.
        if (inHit && (contest || !(ball->catchHint > 0.0f)) &&
            (action.state == 5 || action.state == 14 || action.state == 19)) {
            if (action.CatchReachBool(ball)) {
                action.CatchStart(&DoneCallback, this);
                if (!contest) PostHint();
            } else if (action.ReachCatchPick(ball)) {
                action.ReachCatchStart(&DoneCallback, this);
                if (!contest) PostHint();
            }
        }
    }
    // Throw release
    if (action.state == 3) ThrowRelease();
    // Automatic catch
    if (enabled) {
        const int a = action.state;
        const bool free = Free(ball) != 0;
        // The normal catch: the motion has reached its catch time and the ball is live and free.
        // The second branch takes a free throw that has reached its end, even before that time, in
        // state 1 outside the contest.
        if ((a == 1 || a == 6 || a == 7 || a == 28) && action.elapsed >= action.catchTime &&
            (ball->flags & (STATE_IN_HIT | STATE_IN_THROW)) && free) {
            ball->BallCatch(k, action.throwFlag, 1);
        } else if (a == 1 && free && !contest && (ball->flags & STATE_IN_THROW) && (ball->flags & STATE_HIT_END)) {
            ball->BallCatch(k, action.throwFlag, 1);
        }
    }
    // Resuming a run after a catch
    if (action.state == 1 && catchThenRun && runOrdered && Holds() && !running && ball->heldTime >= 0.0333f) {
        // The run goes on after the ball has been held for about one frame, provided the order for
        // it still stands. ActionDone does the same for a catch motion that ends first.
        running = 1;
        s.arrived = 0;
        catchThenRun = 0;
        action.MoveStart(&DoneCallback, this);
    }
    // Receive completion
    const int caughtNow = ReceiveComplete();
    // Look-at requests
    if (action.state == 5 || action.state == 14 || (action.state == 22 && !contest)) {
        if (lookAtRunner && runner && runner->action.skeleton &&
            Dist(runner->action.skeleton->skel.position, Pos()) > 3.0f) {
            action.lookPoint = runner->action.skeleton->skel.position;
            action.looking = 1;
        }
        // Written after the runner's point, so the ball wins when both are wanted. The least
        // distances keep him from staring at something right beside him.
        if (lookAtBall && Dist(BallPos(ball), Pos()) > (contest ? 2.0f : 10.0f)) {
            action.lookPoint = BallPos(ball);
            action.looking = 1;
        }
    }
    // Tagging
    Tagging(caughtNow);
    // Begun again in each frame of this state, so that he keeps facing a moving ball.
    if (action.state == 8 && !contest) action.FaceBallStart(BallPos(ball), &DoneCallback, this);
    // Comes after Tagging, so a tag ordered in this frame is first tried in the next one.
    UpdateMessage(dt);
    // Keeping the look
    {
        const int a = action.state;
        if (action.looking && !lookAtBall && !lookAtRunner && a != 1 && a != 2 && a != 3 && a != 6 && a != 7 &&
            a != 27) {
            // The states excluded above set their own gaze; in the others a look that neither the
            // ball nor the runner asks for has no owner left.
            LookClear();
        }
        if (lookAtBall && Holds()) DropLook(&lookAtBall);
    }
    // Dropping the runner (the contest's fielder keeps a runner he tracks)
    if (contest) {
    } else if (!runner || (RunnerSettledBool() && !RunnerToMyBaseBool()) ||
        (runner->action.skeleton && runner->action.skeleton->inactive)) {
        // There is no runner, or he is inactive, or he has settled and is not bound for this
        // fielder's base. The tag is given up, and a fielder waiting in state 22 returns to ready.
        tagRequest = tagTouchRequest = 0;
        runner = nullptr;
        if (action.state == 22) action.ReadyStart(&DoneCallback, this, Holds() ? 2 : 0);
    }
    // Idle timer and fidget
    if ((inHit || inThrow) && !contest) {
        // A ball in play puts off the fidget, and at least 3 s of quiet must follow.
        fidgetDue = 0;
        idleTimer = 3.0f;
    } else {
        idleTimer = std::max(0.0f, idleTimer - dt);
    }
    if (action.state == 5) {
        // Waits for the beginning of the ready animation, so that the fidget does not cut in
        // halfway through it.
        if (fidgetDue && idleTimer == 0.0f && AnimSkel::GetAnimTime(&s) < 0.25f) {
            action.FidgetStart(&DoneCallback, this);
            fidgetDue = 0;
        } else if (!fidgetDue && action.readyVariant == 0) {
            // The wait lies between 3 and 7 s and is drawn anew in each frame: at 5 s elapsed, a
            // draw of u up to 0.5 makes the fidget due, and from 7 s on any draw does.
            const float u = static_cast<float>(plat::Rand()) / 2147483648.0f;
            if (action.elapsed >= 3.0f + 4.0f * u) fidgetDue = 1;
        }
        // Variant 2 shows the ball in hand, so it must not outlast the ball.
        if (action.state == 5 && action.readyVariant == 2 && !Holds() && !contest) {
            action.ReadyStart(&DoneCallback, this, 0);
        }
    }
    // 20-24.
    if (action.state == 30) {
        action.lookPoint = HomePoint();
        action.looking = 1;
        if (!contest) running = catchThenRun = 0;
    }
    // The contest has no runner to watch and no receiver to follow, so the steps below do not
    // apply to it.
    if (contest) {
        action.Update(dt);
        return;
    }
    if (runner && (action.state == 22 || action.state == 23 || action.state == 26)) {
        lookAtBall = 0;
        lookAtRunner = 1;
    }
    // A throw that has begun rules out the tag.
    if (action.state == 3) tagRequest = 0;
    if (lookAtReceiver && receiver && receiver->Skel()) {
        // Written last, so the receiver wins over the ball and the runner.
        action.lookPoint = receiver->Skel()->skel.position;
        action.looking = 1;
    }
    // States 8 and 9 prepare for a throw; a batted ball makes them pointless.
    if ((action.state == 8 || action.state == 9) && (ball->flags & STATE_IN_HIT)) {
        action.ReadyStart(&DoneCallback, this, 0);
    }
    // Comes last, so a motion started above is advanced in the same frame.
    action.Update(dt);
}

// Chooses the follow-up by the state that has just ended and passes the callback on to it.
// ThrowRelease also calls this directly, to cut short a receiver's turn.
void CTaskFielder::ActionDone() {
    Kinematics* k = Skel();
    switch (action.state) {
        case 1: case 6: case 7: {
            // Kept aside, because the catch on the next line may change the state.
            const int ended = action.state;
            // The last chance to take a free ball when the motion ends before its catch time was
            // seen. The limit of 100 leaves out a catch that was made to miss.
            if (ball && Free(ball) && action.catchTime < 100.0f) ball->BallCatch(k, action.throwFlag, 1);
            if (ended == 1 && catchThenRun && runOrdered && Holds() && !running) {
                running = 1;
                k->skel.arrived = 0;
                catchThenRun = 0;
                action.MoveStart(&DoneCallback, this);
            } else if (action.nextStance != 4) {
                // The value 4 means that no particular stance was planned for after the catch.
                action.AfterCatchStart(action.nextStance, &DoneCallback, this);
            } else {
                ReadyHolding();
            }
            break;
        }
        case 2:
            // Takes the pose with the ball without asking whether he caught it; in the match,
            // UpdateSteps puts an empty-handed fielder back to variant 0.
            action.ReadyStart(&DoneCallback, this, 2);
            AnimSkel::SetAttachBone(&k->skel, 22, 0);
            AnimSkel::AlignToTarget(&k->skel);
            LookClear();
            break;
        case 3:
            action.ReadyStart(&DoneCallback, this, 0);
            AnimSkel::SetAttachBone(&k->skel, 22, 0);
            DropLook(&lookAtReceiver);
            LookClear();
            tagVariant = 0;
            break;
        case 4: case 25:
            if (Holds()) action.ReadyStart(&DoneCallback, this, 2);
            break;
        case 29:
            // Up from a dive: ready to go on. Without the ball he must not stay down in the
            // get-up, where every move he is asked for is refused, for the rest of the game.
            action.ReadyStart(&DoneCallback, this, Holds() ? 2 : 0);
            break;
        case 8: action.ReceiveStanceStart(&DoneCallback, this); break;
        case 12:
            action.ReadyStart(&DoneCallback, this, 2);
            tagRequest = 0;
            DropLook(&lookAtRunner);
            tagVariant = 0;
            break;
        case 14: case 30: action.ReadyStart(&DoneCallback, this, 0); break;
        case 18: action.ReadyStart(&DoneCallback, this, action.readyVariant); break;
        case 19:
            // Turns are repeated, keeping the glide, until the heading is within nine degrees.
            if (HeadingError() >= kPiOver20) action.TurnStart(&DoneCallback, this, action.gliding);
            else action.ReadyStart(&DoneCallback, this, 0);
            break;
        case 21:
            if (Holds() || FielderContestBool()) ReadyHolding();
            break;
        case 23: action.TagStanceStart(&DoneCallback, this); break;
        case 24: action.ReadyStart(&DoneCallback, this, 2); break;
        case 26:
            action.TagStanceStart(&DoneCallback, this);
            tagRequest = 0;
            DropLook(&lookAtRunner);
            break;
        case 27:
            if (FielderContestBool()) {
                if (ball) {
                    action.FieldStart(&DoneCallback, this);
                    CatchTimeMiss();
                }
            } else if (ball && Free(ball)) {
                // The ball may have been taken during the approach, so it has to be free still.
                // The hint is posted before a planned miss raises the catch time, so the others
                // still see this catch announced.
                action.FieldStart(&DoneCallback, this);
                PostHint();
                CatchTimeMiss();
            }
            break;
        case 28: action.DiveRecoverStart(&DoneCallback, this); break;
        default: break;
    }
}

// ---- commands, throws, receives and tags ----

void CTaskFielder::UpdateMessage(float) {
    // The chain serves the first match and no more than one order a frame. The two tag commands
    // are tested after it, because they just record a request that Tagging acts on.
    if (Present(FielderCommand::FaceBall) && !running) {
        running = 0;
        action.FaceBallStart(BallPos(ball), &DoneCallback, this);
    } else if (Present(FielderCommand::FirstBaseReceive) || Present(FielderCommand::Receive)) {
        const bool first = Present(FielderCommand::FirstBaseReceive);
        const float d = action.goal ? GroundDist(Pos(), *action.goal) : 0.0f;
        // While he is running with 25 ft or more to go the order is not taken up; it stands, and
        // is accepted once he is closer.
        if (!(running && d >= 25.0f)) {
            (first ? firstBaseReceive : receive) = 1;
            ReceivePrepare(first ? 1 : 0);
        } else if (FielderContestBool()) {
            plat::DebugPrint("CTaskFielder::UpdateMessage() - first base catch called while in loco!!!\n");
        }
    } else if (receiver && (throwPending || Present(FielderCommand::Throw)) && Holds()) {
        // A waiting throw comes back here in later frames without a new command, as long as he
        // holds the ball and has a receiver.
        ThrowChoice();
    } else if (Present(FielderCommand::Turn)) {
        action.TurnStart(&DoneCallback, this, 0);
    } else if (Present(FielderCommand::TagStance)) {
        if (FielderContestBool()) {
            action.TagStanceEnterStart(&DoneCallback, this);
        } else if (action.state != 20 && action.state != 21) {
            action.TagStanceEnterStart(&DoneCallback, this);
            if (runner) {
                lookAtBall = 0;
                lookAtRunner = 1;
            }
        }
    } else if (Present(FielderCommand::StanceOne) && !running &&
               (action.state == 5 || action.state == 14 || action.state == 15 || action.state == 22)) {
        // With the ball he changes to variant 2, since variant 1 is for empty hands.
        action.StanceChangeStart(&DoneCallback, this, Holds() ? 2 : 1);
    } else if (Present(FielderCommand::StanceZero) && !running &&
               (action.state == 5 || action.state == 14 || action.state == 15 || action.state == 22)) {
        // Slot 0 takes variant 0 even with the ball in hand.
        action.StanceChangeStart(&DoneCallback, this, Holds() && Skel()->slot != 0 ? 2 : 0);
    } else if (Present(FielderCommand::Dive)) {
        action.DiveStart(&DoneCallback, this);
        running = 0;
        // The miss is applied after the dive has started, so the catch time it sets is the one
        // that counts.
        if (missCatch) {
            missCatch = 0;
            action.catchTime = 1000.0f;
        }
    } else if (Present(FielderCommand::Jump)) {
        action.JumpCatchStart(&DoneCallback, this);
        running = 0;
        if (missCatch) {
            missCatch = 0;
            action.catchTime = 1000.0f;
        }
    } else if (Present(FielderCommand::StepOff)) {
        action.StepOffStart(&DoneCallback, this);
        tagRequest = tagTouchRequest = 0;
    }
    // The request outlives the command word: it stays until a tag, a throw or the loss of the
    // runner clears it.
    if (Present(FielderCommand::Tag)) tagRequest = 1;
    if (Present(FielderCommand::TagTouch)) tagTouchRequest = 1;
}

// Goes from the wish to throw to the started motion: wait until he may throw, choose the kind, aim
// at the receiver's catch point, gather the fitting rows and start one. The ball leaves the hand
// later, in ThrowRelease.
void CTaskFielder::ThrowChoice() {
    Kinematics* k = Skel();
    bool ready;
    if (action.state == 1) {
        int anim = -1, db = 0;
        const float len = AnimSkel::GetCurrentAnimId(&k->skel, &anim, &db) ? AnimDurationGet(k, anim, db) : 0.0f;
        // A throw out of a catch waits for 80 percent of the catch animation, 0.8 s of one lasting
        // 1 s. In other states holding the ball for about 1/15 s is enough.
        ready = AnimSkel::GetAnimTime(&k->skel) >= 0.8f * len;
    } else {
        ready = ball->heldTime >= 0.06666f;
    }
    if (!ready) {
        // Not yet: UpdateMessage calls again in the next frame.
        throwPending = 1;
        return;
    }
    throwPending = 0;
    // The automatic choice; the two cases below replace it with an explicit kind.
    int kind = 17;
    float runnerDistance = 0.0f;
    if (throwAtRunner && runner && runner->DestinationNearBool(&runnerDistance) && receiver->Skel() &&
        Field::NearestBase(&receiver->Skel()->skel.position) == 1) {
        // With the runner less than 30 ft from his goal, successive throws alternate: the toggle
        // goes from 0 to 1 and gives kind 7, then back to 0 and gives kind 6. A farther runner
        // resets it and gets kind 6.
        FielderThrowToggle = runnerDistance < 30.0f ? (FielderThrowToggle ? 0 : 1) : 0;
        kind = FielderThrowToggle == 1 ? 7 : 6;
    }
    // Still down from a dive near home. Kind 0 has no fallback in the list, so beyond its 125 ft
    // window no throw starts.
    if ((action.state == 28 || action.state == 29) && NearHome(&k->skel.position)) kind = 0;
    Vec3 r;
    receiver->action.CatchPointGet(&r, BallPos(ball), FielderContestBool() ? -1.0f : 0.5f);
    action.DirectionOctantGet(r);
    const float distance = Dist(BallPos(ball), r);
    const float speed = action.SpeedMph();
    // Shared by both ways of starting a throw and run after a start has succeeded, so a refused
    // throw leaves his gaze, his run and the tag requests untouched.
    auto afterStart = [&]() {
        DropLook(&lookAtBall);
        // The contest's thrower does not follow his throw with his eyes.
        if (!FielderContestBool()) lookAtReceiver = 1;
        ball->BallToHand(k, action.throwFlag);
        tagRequest = tagTouchRequest = 0;
        running = 0;
    };
    // A requested style bypasses the candidate list. It is cleared on success alone, so a refused
    // start keeps it for the next attempt.
    if (kind == 17 && (throwStyle == 1 || throwStyle == 2)) {
        if (action.ThrowStart(&DoneCallback, this, throwStyle == 1, throwStyle == 2)) {
            afterStart();
            throwStyle = 0;
        }
        return;
    }
    const int oct = action.octant;
    // On a refusal he keeps the ball. The wait was cleared above, so a further attempt needs the
    // throw command to be still standing.
    if (!FielderThrowListBuild(&oct, kind, k, distance, speed)) return;
    if (!action.ThrowStart(&DoneCallback, this, 0, 0)) return;
    // The three short kinds, whose windows end at 26 ft.
    if (action.throwRow && action.throwRow->kind >= 14 && action.throwRow->kind <= 16) {
        ball->throwKind = 0;
        ball->speed = 35.0f;  // solved by speed, not by a throw time
    }
    afterStart();
}

void CTaskFielder::ThrowRelease() {
    Kinematics* k = Skel();
    // Called in each frame of the throw; nothing happens until the animation reaches the release
    // time.
    if (!Holds() || AnimSkel::GetAnimTime(&k->skel) < action.releaseTime) return;
    if (FielderContestBool() && receiver && !receiver->enabled) {
        plat::DebugPrint("CTaskFielder::Update() - throw target Can't catch!!!!!!!!\n");
    }
    if (receiver && receiver->Skel()) {
        CActionFielder& ra = receiver->action;
        // The receiver is already set for the throw, so it goes to his present catch point.
        if (ra.state == 8 || ra.state == 9) {
            Vec3 p;
            ra.CatchPointGet(&p, BallPos(ball), -1.0f);
            ball->targetPoint = ball->endPoint = p;
        } else if (receiver->firstBaseReceive || receiver->receive) {
            // The receiver has a receive motion waiting. The throw is aimed where that motion will
            // bring his glove.
            TagPrediction p;
            ra.ReceivePointPredict(&p, receiver->running);
            // A receiver with no receive motion to predict (no row) has no tag point: the
            // throw keeps the catch point it was aimed at instead of flying to the origin.
            if (p.bodyPoint != -1) {
                // Written into the receiver's own task: his UpdateSteps starts the motion when
                // this much flight time is left, so that glove and ball meet.
                receiver->receiveLead = p.tagTime;
                receiver->receivePoint = p.worldTag;
                ball->targetPoint = ball->endPoint = p.worldTag;
            }
        } else {
            // The flight time toward the old target serves to work out where the receiver can be
            // by then, and the target is then replaced by that point.
            const float flight = BallFlightTimeGet(&ball->startPoint, &ball->targetPoint, ball->speed);
            Vec3 p;
            ra.ReceivePlan(&p, BallPos(ball), 1, flight);
            ball->targetPoint = ball->endPoint = p;
            // A long throw to a receiver on the move is not stopped a foot short of the
            // planned point (no radius reaches below zero): it flies on past its end, and
            // the receiver, who is still closing in, takes it there. In the match a short
            // throw, or one to a receiver who stands, ends at the point as usual; the
            // contest's fielders only toss the ball back in, and every throw of theirs
            // flies on until it is caught.
            const Vec3 d = Sub(ball->targetPoint, ball->startPoint);
            const bool still = Length(catchplan::Velocity(ra.skeleton)) == 0.0f;
            // The 400 is 20 ft squared: with the receiver moving in the match, a 15 ft throw (225)
            // ends at the point and a 25 ft throw (625) flies on.
            const bool ends = !FielderContestBool() && (still || Dot(d, d) < 400.0f);
            ball->arrivalRadius = ends ? 1.0f : -1.0f;
            // Ends his turn early, so that he is ready or turning anew when the ball comes.
            if (ra.state == 19) receiver->ActionDone();
        }
        DropLook(&receiver->lookAtBall);
    }
    DropLook(&lookAtReceiver);
    // The end point and radius must be final by now, as the ball leaves the hand here.
    ball->Release();
    // Out of reach of the animation time, so the same throw is not released twice.
    action.releaseTime = 1.0e30f;
}

// Picks the receive row before the prediction, which works from that row. The ball's target is set
// to the predicted glove point even before the throw is made, and receiveLead is what UpdateSteps
// compares with the flight time left.
void CTaskFielder::ReceivePrepare(int firstBase) {
    action.ReceiveRowPick(firstBase);
    TagPrediction p;
    action.ReceivePointPredict(&p, running);
    receiveLead = p.tagTime;
    if (ball) {
        receivePoint = p.worldTag;
        ball->targetPoint = ball->endPoint = p.worldTag;
    }
}

// Returns 1 just in the frame in which he takes the throw. Tagging uses this to choose a tag
// straight out of the catch.
int CTaskFielder::ReceiveComplete() {
    Kinematics* k = Skel();
    const uint32_t f = ball->flags;
    // The throw has come to its end in one of three ways and nobody has taken it yet.
    const bool ends = (f & STATE_IN_THROW) && (f & (STATE_STRIKE | STATE_HIT_END | STATE_PASSED_END)) && Free(ball);
    if (action.state == 9 && enabled) {
        if (ends) {
            ball->BallCatch(k, action.throwFlag, 1);
            action.ReadyStart(&DoneCallback, this, 2);
            return 1;
        }
        // The throw falls short, so he leaves the receiving stance and turns his eyes from the
        // runner to the ball.
        if ((f & STATE_IN_THROW) && ball->shortThrow) {
            action.ReadyStart(&DoneCallback, this, 1);
            lookAtBall = 1;
            lookAtRunner = 0;
        }
    } else if (action.state == 2 && ends) {
        // Here the receive motion goes on after the catch, and ActionDone brings him to the pose
        // with the ball.
        ball->BallCatch(k, action.throwFlag, 1);
        return 1;
    }
    return 0;
}

// Works in two halves. The first starts a tag for a fielder who has the ball and a request: around
// home he waits in a stance and then strikes, elsewhere he reaches for the sliding or arriving
// runner. The second follows the tag and decides whether it came before the runner touched the
// base.
void CTaskFielder::Tagging(int caughtNow) {
    Kinematics* k = Skel();
    const Kinematics* rk = runner ? runner->action.skeleton : nullptr;
    // The contest's fielder plays a runner more readily: no base or facing tests.
    const bool contest = FielderContestBool();
    if (runner && rk && (tagRequest || tagTouchRequest) && (action.state != 3 || contest) && action.state != 11 &&
        action.state != 12 && Holds()) {
        // Measured from the runner's root bone, not from his skeleton's position. The cast is
        // there because GetBoneMatrix takes a pointer that is not const.
        Vec3 rroot = Row3(*AnimSkel::GetBoneMatrix(const_cast<AnimSkel*>(&rk->skel), 0));
        const float d = Dist(rroot, Pos());
        const Vec3 fw = Unit(k->skel.facing);
        const Vec3 u = Unit(Sub(rroot, Pos()));
        const int a = action.state;
        if (contest && a != 22 && a != 23 && Field::NearestBase(&k->skel.position) == 0) {
            action.TagStanceEnterStart(&DoneCallback, this);
        } else if (!contest && (a == 5 || a == 19) && Field::NearestBase(&k->skel.position) == 0 &&
                   RunnerToMyBaseBool()) {
            action.TagStanceEnterStart(&DoneCallback, this);
            lookAtBall = 0;
            lookAtRunner = 1;
        } else if (a == 22 || a == 23) {
            if (tagTouchRequest) runner->Reset();
            const Vec4* p3 = Field::BasePoint(3);
            const Vec3 v = Unit(Sub(Vec3{p3->x, p3->y, p3->z}, Pos()));
            // In the match the runner must be bound for this base and within 16 ft, or 8 ft for a
            // touch, and both he and third base must lie within 50 degrees of the fielder's
            // facing. The contest asks for 8 ft alone.
            const bool near = contest ? d < 8.0f
                                      : RunnerToMyBaseBool() && d < (tagTouchRequest ? 8.0f : 16.0f) &&
                                            Angle(fw, u) < 0.87266463f && Angle(fw, v) < 0.87266463f;
            if (near) {
                tagState = -1;
                if (tagTouchRequest) {
                    // A touch is settled here: the runner is told at once, and a state other than
                    // -1 keeps the decision below from running for it.
                    tagState = 0;
                    runner->TaggedOut();
                    action.TagOutStart(&DoneCallback, this);
                    DropLook(&lookAtBall);
                    DropLook(&lookAtRunner);
                } else {
                    action.TagSwipeStart(&DoneCallback, this);
                    lookAtBall = 0;
                    lookAtRunner = 1;
                }
                tagRequest = tagTouchRequest = 0;
            }
        } else {
            const int rs = runner->action.state;
            // The runner must be in one of these states and within 32 ft; in the match he must
            // also be bound for this base and within 45 degrees of the facing.
            if ((rs == 9 || rs == 10 || rs == 11 || rs == 23) && d < 32.0f &&
                (contest || (RunnerToMyBaseBool() && Angle(fw, u) < 0.7853982f))) {
                // A ball caught in this very frame allows the directional tag, unless a variant
                // was asked for.
                if (caughtNow && tagVariant == 0) action.TagDirectionalStart(&DoneCallback, this);
                else action.TagReachStart(&DoneCallback, this, tagVariant);
                // One request buys one attempt, and the decision starts out open.
                tagRequest = tagTouchRequest = 0;
                tagState = -1;
                tagVariant = 0;
                if (contest) {
                    lookAtBall = 0;
                    lookAtRunner = 1;
                }
            }
        }
    }
    const int a = action.state;
    // The runner no longer comes to this base, so the tag motion has lost its purpose: the swipe
    // at home returns to the stance, the others to ready with the ball.
    if ((a == 11 || a == 12 || a == 26) && !contest && !RunnerToMyBaseBool()) {
        if (a == 26) {
            action.TagStanceStart(&DoneCallback, this);
            if (runner) {
                lookAtBall = 0;
                lookAtRunner = 1;
            }
        } else {
            action.ReadyStart(&DoneCallback, this, 2);
        }
    }
    // Decides an open tag once. If the runner has touched a base, the state becomes 0. Otherwise
    // it becomes 1 when the tag reaches its mark time or its held pose; the match allows about
    // 1/15 s in advance, so a mark at 0.50 s counts from about 0.43 s.
    if (runner && tagState == -1) {
        const int b = action.state;
        if (runner->action.baseContact == -1) {
            if ((b == 11 || b == 12 || b == 26) && !(k->skel.stateFlags & SKEL_TRANSITION) &&
                (AnimSkel::GetAnimTime(&k->skel) >= action.markTime - (contest ? 0.0f : 0.06666667f) ||
                 (k->skel.stateFlags & SKEL_HOLD))) {
                tagState = 1;
            }
        } else {
            tagState = 0;
        }
    }
    // Prints a change of the word just once instead of in all the frames that follow.
    if (contest && Holds() && tagState != s_isoutPrinted) {
        plat::DebugPrint("isout %i %x\n", tagState, static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        s_isoutPrinted = tagState;
    }
    if (runner && (action.state == 11 || action.state == 12 || action.state == 26) &&
        (k->skel.stateFlags & SKEL_HOLD)) {
        const int rs = runner->action.state;
        // The final pose of the tag is held while the runner is still on his way without contact.
        // It is let go once he touches a base or leaves these states.
        if (runner->action.baseContact != -1 || (rs != 9 && rs != 11 && rs != 23)) {
            k->skel.stopTime = -1.0f;
            SkelFlagSet(k, SKEL_HOLD, false);
        }
    }
}

// ---- the user's pad ----

// The direction bits' angle (up 0, right pi/2, down pi, left -pi/2 and the diagonals);
// 0 when no bit is held.
int CTaskFielder::PadDirection(uint16_t buttons, float, float, float* outAngle) {
    const bool up = buttons & 0x1000, right = buttons & 0x2000, down = buttons & 0x4000, left = buttons & 0x8000;
    constexpr float kPi = 3.14159265f;
    // Diagonals come first, as their single bits would match as well. For opposite bits alone, up
    // wins over down and right over left. The angle is left unwritten when no bit is held.
    if (up && right) *outAngle = kPi / 4;
    else if (down && right) *outAngle = 3 * kPi / 4;
    else if (down && left) *outAngle = -3 * kPi / 4;
    else if (up && left) *outAngle = -kPi / 4;
    else if (up) *outAngle = 0.0f;
    else if (right) *outAngle = kPi / 2;
    else if (down) *outAngle = kPi;
    else if (left) *outAngle = -kPi / 2;
    else return 0;
    return 1;
}

void CTaskFielder::PadControlUpdate(uint16_t buttons, float angle, float deflection) {
    // A planned or running catch is not interrupted by the pad.
    if (action.state == 27 || action.state == 1) return;
    if (action.state != 21) {
        running = 0;
        action.PadMoveStart(&DoneCallback, this);
    }
    PadDirectionUpdate(buttons, angle, deflection);
}

namespace {
// The states in which the pad may steer. The two lists differ: the match also allows 22 to 24 and
// 30, the contest allows 31 and above.
bool PadState(int s) {
    if (FielderContestBool()) return s == 20 || s == 21 || s == 5 || s == 14 || s == 19 || s >= 31;
    return s == 20 || s == 21 || s == 5 || s == 14 || s == 19 || s == 30 || s == 22 || s == 23 || s == 24;
}
}  // namespace

// The pad's strength and world heading; 0 strength when the pad asks for no movement.
float CTaskFielder::PadHeading(uint16_t buttons, float angle, float deflection, float* heading) {
    // The heading is pi minus the angle, or minus the sum of angle and pi for a negative one, plus
    // the camera's heading. Before the camera is added, up gives pi, right pi/2 and left -pi/2.
    float a = angle;
    float strength = deflection;
    // At 0.3 or less the stick counts as at rest and the direction buttons decide, with full
    // strength.
    if (deflection <= 0.3f) strength = PadDirection(buttons, angle, 0.0f, &a) ? 1.0f : 0.0f;
    *heading = (a >= 0.0f ? 3.14159265f - a : -(a + 3.14159265f)) + PadCameraHeading();
    return strength;
}

// The pad steers: a pad run toward the heading at the strength.
void CTaskFielder::PadSteer(float heading, float strength) {
    running = 0;
    // Started just once; a new start in each frame would set the motion back.
    if (action.state != 21) action.PadMoveStart(&DoneCallback, this);
    AnimSkel::TurnAtRate(&Skel()->skel, heading, 9.424778f);
    AnimSkel::ApproachBlendWeight(&Skel()->skel, strength, 3.0f);
    DropLook(&lookAtBall);
    // Steering away by hand gives up the tag and the look at the runner.
    if (lookAtRunner) {
        tagRequest = 0;
        DropLook(&lookAtRunner);
    }
}

void CTaskFielder::PadDirectionUpdate(uint16_t buttons, float angle, float deflection) {
    if (!PadState(action.state) || action.countdown > 0.0f) return;
    float heading;
    const float strength = PadHeading(buttons, angle, deflection, &heading);
    // The same limit as the stick's dead zone, so a stick at rest without a button does nothing.
    if (strength > 0.3f) PadSteer(heading, strength);
}

void CTaskFielder::PadMoveUpdate(uint16_t buttons, const Vec3& limit, float angle, float deflection, float facingTol,
                                 float steerTol) {
    if (!PadState(action.state) || action.countdown > 0.0f) return;
    Kinematics* k = Skel();
    float heading;
    const float strength = PadHeading(buttons, angle, deflection, &heading);
    const Vec3 toLimit = Sub(limit, Pos());
    if (strength > 0.3f) {
        // Helps the player hit the point: when both his facing and the asked direction already lie
        // near it, the heading is replaced by the exact one.
        if (Angle(k->skel.facing, toLimit) < facingTol &&
            Angle(Vec3{std::sin(heading), 0.0f, std::cos(heading)}, toLimit) < steerTol) {
            const Vec3 u = Unit(Vec3{toLimit.x, 0.0f, toLimit.z});
            heading = std::atan2(u.x, u.z);
        }
        PadSteer(heading, strength);
        // Follows him while he steers, so that after the pad is let go it marks where he last
        // steered from.
        runStart = Pos();
    } else if (FielderContestBool()) {
        if (Dot(toLimit, Sub(limit, runStart)) < 0.0f && Dist(Pos(), limit) < 2.0f) SkeletonPlaceAt(k, limit);
    } else if (action.state != 30) {
        // Pulls him back if he coasts past the point. From a start at 0 with the point at 10, a
        // position of 11 gives -1 * 10, which is below zero, and being within 2 he is set on it.
        if (Dot(toLimit, Sub(limit, runStart)) < 0.0f && GroundDist(Pos(), limit) < 2.0f) SkeletonPlaceAt(k, limit);
    }
}

// ---- queries ----

int CTaskFielder::BaseReadyBool() {
    Kinematics* k = Skel();
    if (!k) return 0;
    // A receive that has not reached its mark time does not count as on the base yet.
    if (!FielderContestBool() && action.state == 2 && action.markTime > 0.0f &&
        AnimSkel::GetAnimTime(&k->skel) < action.markTime) {
        return 0;
    }
    Vec3 r = Row3(*AnimSkel::GetBoneMatrix(&k->skel, 0));
    // Taken down to the ground, so that the height of the hips does not add to the distance from
    // the base.
    r.y = 0.0f;
    if (Field::BaseWithin(&r, 1.0f) >= 0) return 1;
    // Kept within 0 to 3, because it is used as a base number in the touch test.
    const int n = std::clamp(Field::NearestBase(&k->skel.position), 0, 3);
    return CollideMan_PointTest(n, k);
}

// Looks at where the runner is heading, not at where he is. The 8 is a squared distance, so his
// destination must lie within about 2.8 ft of the base nearest to the fielder.
int CTaskFielder::RunnerToMyBaseBool() {
    if (!runner || !Skel() || !runner->destination) return 0;
    const int n = std::clamp(Field::NearestBase(&Skel()->skel.position), 0, 3);
    const Vec3 p = BasePoint(n);
    return VecDistSqXZ(runner->destination, &p) < 8.0f ? 1 : 0;
}

// Judged from the runner's state alone: 4, or 15 to 18.
int CTaskFielder::RunnerSettledBool() {
    if (!runner || !Skel()) return 0;
    const int s = runner->action.state;
    return s == 4 || (s >= 15 && s <= 18) ? 1 : 0;
}

// One value for all fielders, changed in ThrowChoice: 1 stands for throw kind 7 and 0 for kind 6.
int32_t FielderThrowToggle = 0;

}  // namespace motion
