/*
 * Runs the catcher as a state machine over the action's motions. Update calls Step, which turns
 * the command word into pending requests, lets Commands start the crouch motions, then reacts to
 * the pitch, the return throw and the moment of release. Each motion is started with DoneCallback
 * and this task, and that leads to ActionDone, which picks the motion that follows the current
 * state. standPending and throwBase carry a request across frames until a motion uses it or Step
 * drops it. Start has to supply the ball before the first Step.
 */
#include "motion/catcher_task.h"

#include <initializer_list>

#include "core/data.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "director/director.h"
#include "motion/pitcher_action.h"
#include "sim/ball_manager.h"

namespace cs = catcher_state;
using cc = CatcherCommand;

namespace {

constexpr float kChainRelease = 0.16f;

bool StateIn(int s, std::initializer_list<int> set) {
    for (int v : set) {
        if (s == v) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The owner pointer handed over with this callback must be the CTaskCatcher itself, because the
// cast back is unchecked.
int32_t CTaskCatcher::DoneCallback(void* task) { return static_cast<CTaskCatcher*>(task)->ActionDone(); }

void CTaskCatcher::Init() {
    action.Init();
    ballManager = nullptr;
    pitcherAction = nullptr;
    standPending = 0;
    throwBase = 0;
    throwTarget = Vec3{0.0f, 0.0f, 0.0f};
    throwSpeed = 80.0f;
    command = nullptr;
    // With -1 in a slot, only a command word of -1 can match it, so commands have no effect until
    // the owner fills in the codes.
    for (int i = 0; i < cc::kCount; ++i) {
        if (i != 7) {
            codes[i] = -1;  // the eighth code is never read and keeps what it held
        }
    }
}

void CTaskCatcher::Start(Kinematics* skeleton, CActionPitcher* pitcher, CBallManager* ball, int) {
    action.Init();
    action.skeleton = skeleton;
    action.Reset();
    // The foul word outlives the flag: once a fielder has the ball back the flags say only
    // that it is held, and the catcher who comes in then still settles at once, half seen.
    if (ball && ball->foulWord) {
        g_director.CatcherAlphaSet(25);
        action.SettleStart(&DoneCallback, this);
    } else {
        g_director.CatcherAlphaSet(255);
        action.EntryStart(&DoneCallback, this);
    }
    ballManager = ball;
    pitcherAction = pitcher;
}

// A null command pointer matches no slot, so the catcher then moves only by the ball, the pitcher
// and finished motions.
int CTaskCatcher::CommandIs(int slot) const { return command && *command == codes[slot] ? 1 : 0; }

// The holder is tested for null first, so a free ball never counts as held, even when the skeleton
// is null too.
int CTaskCatcher::HoldsBool() const { return ballManager->holder && ballManager->holder == action.skeleton ? 1 : 0; }

// Step goes first, so a motion it starts is advanced by dt in the same frame.
void CTaskCatcher::Update(float dt) {
    Step();
    action.Update(dt);
}

// Only starts the throw: the ball stays in the hand until Step sees the animation reach
// releaseTime. Both requests are cleared at the end, so one request gives one throw.
void CTaskCatcher::BaseThrowBegin(bool fromCatch) {
    const int32_t base = throwBase;
    EventMan::Post(EVENT_CATCHER_THROW, &base, 0);
    if (fromCatch) {
        action.CatchThrowStart(base, &DoneCallback, this);
    } else {
        action.BaseThrowStart(base, &DoneCallback, this);
    }
    ballManager->ThrowSetup(action.skeleton->skel.position, throwTarget, nullptr, 0, throwSpeed, 1.0f);
    ballManager->BallToHand(action.skeleton, 0);
    KinChain::Release(&action.skeleton->controls.chains[1], kChainRelease);
    standPending = 0;
    throwBase = 0;
}

// The state lists keep a command that stays set from restarting a motion already under way. For
// example, kSet in state 1 starts the prep, and in state 2 it does nothing.
void CTaskCatcher::Commands() {
    const ActionDoneCallback cb = &DoneCallback;
    const int s = action.state;
    if (CommandIs(cc::kSet)) {
        if (s == cs::kDefault) {
            action.PrepStart(cb, this);
        } else if (s == cs::kEntry || s == cs::kEntryIdle) {
            action.SettleStart(cb, this);
        } else if (!StateIn(s, {2, 3, 4, 5, 7, 8, 10, 16, 17, 18, 23})) {
            // Reached from states 0, 19, 20 and 21, so after a pitchout the catcher goes to the
            // setup without the prep.
            action.SetupStart(cb, this);
            action.Place();
        }
    } else if (CommandIs(cc::kDeliver)) {
        if (StateIn(s, {23, 24, 25})) {
            action.SetupStart(cb, this);
            action.Place();
        } else if (!StateIn(s, {3, 4, 5, 7, 8, 10, 16, 17, 18})) {
            // A delivery skips the prep: states 1 and 2 go straight to the setup here, without the
            // Place call that the settle and entry states get.
            action.SetupStart(cb, this);
        }
    } else if (CommandIs(cc::kSettle)) {
        if (s == cs::kEntry || s == cs::kEntryIdle) {
            action.SettleStart(cb, this);
        } else {
            action.DefaultStart(cb, this);
        }
    }
}

void CTaskCatcher::Step() {
    MY_ASSERT(ballManager != nullptr);
    const ActionDoneCallback cb = &DoneCallback;
    CBallManager* ball = ballManager;
    // Requests.
    if (CommandIs(cc::kStand)) {
        // Requests are latched because the command word may change before the catcher can act on
        // them. A later throw command replaces the base.
        standPending = 1;
    } else if (CommandIs(cc::kThrowFirst)) {
        throwBase = 1;
    } else if (CommandIs(cc::kThrowSecond)) {
        throwBase = 2;
    } else if (CommandIs(cc::kThrowThird)) {
        throwBase = 3;
    }
    // 3, 4. Requests are dropped when the ball is hit or outside the states that keep them.
    if ((ball->flags & (STATE_IN_HIT | STATE_HIT_BATTER)) ||
        !StateIn(action.state, {1, 2, 3, 4, 5, 7, 8, 10, 19, 20, 23})) {
        // The states missing from the list are 0, the return throws (16, 17, 18, 21) and the entry
        // (24, 25). The latch above runs first, so a request made during one of them is lost in
        // the same frame.
        standPending = 0;
        throwBase = 0;
    }
    if (action.state == cs::kReceive) {
        // Height and side follow the ball's end point on every frame of the receive, while the
        // depth comes from the action's own target.
        action.catchPoint = Vec3{ball->endPoint.x, ball->endPoint.y, action.target.z - 1.47f};
    }
    // 6, 7.
    if (action.state == cs::kSettle && action.RunOutBool()) {
        // The settle is ended here by its run-out, and commands wait for the next frame, when they
        // meet the default state.
        ActionDone();
    } else {
        Commands();
    }
    // A pitch in flight.
    const bool pitchOn = (ball->flags & STATE_IN_PITCH) && !(ball->flags & STATE_HIT_BATTER);
    // Read after the commands, so a motion they started counts at once. The stand and release
    // checks further down read action.state again, since this block may change it.
    const int s = action.state;
    if (pitchOn) {
        if (s == cs::kSetup || s == cs::kReady) {
            // The difference is the time left until the pitch reaches its end point. With endTime
            // 1.0 and leadTime 0.4, the motion starts on the first frame whose pathTime is 0.6 or
            // more.
            if (ball->endTime - ball->pathTime <= action.leadTime) {
                if (ball->fixedFastball != 0) {
                    action.PitchoutCatchStart(cb, this);
                } else {
                    action.ReceiveStart(ball->endPoint, cb, this);
                }
            }
        } else if (s == cs::kReceive || s == cs::kPitchoutCatch) {
            if ((ball->flags & (STATE_HIT_END | STATE_PASSED_END)) && !ball->contactAccepted) {
                ball->BallCatch(action.skeleton, 0, 1);
                KinChain::Release(&action.skeleton->controls.chains[1], kChainRelease);
                // A base throw wins over a stand request. With neither pending, the receive motion
                // plays on and ActionDone chooses what follows.
                if (throwBase) {
                    BaseThrowBegin(true);
                } else if (standPending) {
                    action.StandStart(cb, this);
                }
            }
        } else if (s != cs::kPitchoutRecover) {
            // A pitch in flight finds the catcher in some other state, such as the default, so he
            // jumps to ready. The lead time is tested from the next frame on.
            action.ReadyStart(cb, this);
            action.LeadTimeSet(ball->BallPosition());
            action.Place();
        }
    } else if (pitcherAction && HoldsBool() && ball->flags == STATE_BALL_HELD &&
               (pitcherAction->state == pitcher_state::kCatchReady ||
                (pitcherAction->state == pitcher_state::kReceive &&
                 pitcherAction->elapsed >= pitcherAction->releaseTime))) {
        // The return throw.
        if (s == cs::kDefault) {
            // This path runs as a chain through ActionDone: wind-up, release, finish, default. The
            // pitchout return below is a single motion, so its ball is put in the hand now and let
            // go by the release check.
            action.ReturnWindupStart(0, cb, this);
        } else if (s == cs::kPitchoutRecover) {
            action.PitchoutReturnStart(cb, this);
            ball->BallToHand(action.skeleton, 0);
        }
    }
    // The throw from standing.
    if (action.state == cs::kStand && HoldsBool() && throwBase) {
        // A throw requested in the crouch after the catch waits here until the catcher is standing
        // with the ball.
        BaseThrowBegin(false);
    }
    // Releases.
    if (StateIn(action.state, {cs::kCatchThrow, cs::kBaseThrow, cs::kPitchoutReturn}) && HoldsBool() &&
        AnimSkel::GetAnimTime(&action.skeleton->skel) >= action.releaseTime) {
        // The holder test keeps this from firing again on later frames once the ball has left him.
        ball->Release();
    }
}

// Moves on from the current state, finished or not, since Step and Idle also call it directly. A
// state without a case, such as kStand, is left as it is.
int32_t CTaskCatcher::ActionDone() {
    const ActionDoneCallback cb = &DoneCallback;
    CBallManager* ball = ballManager;
    switch (action.state) {
        case cs::kPrep: action.SetupStart(cb, this); break;
        case cs::kSetup:
            action.ReadyStart(cb, this);
            action.LeadTimeSet(ball->BallPosition());
            break;
        case cs::kReceive:
        case cs::kPitchoutCatch:
            if (throwBase) {
                BaseThrowBegin(true);
            } else if (standPending) {
                action.StandStart(cb, this);
                ball->BallCatch(action.skeleton, 0, 0);
                KinChain::Release(&action.skeleton->controls.chains[1], kChainRelease);
            } else if (action.state == cs::kPitchoutCatch) {
                action.PitchoutRecoverStart(cb, this);
            } else if (HoldsBool() && ball->heldTime > 0.25f) {
                // A ball held for 0.1 leaves the catcher in the receive state; at 0.3 he returns
                // to the default.
                action.DefaultStart(cb, this);
            }
            break;
        case cs::kReturnWindup:
            if (ball) {
                ball->BallToHand(action.skeleton, 0);
                action.ReturnReleaseStart(cb, this);
            }
            break;
        case cs::kReturnRelease:
            if (ball) {
                if (pitcherAction) {
                    Vec3 p;
                    pitcherAction->CatchPointGet(&p);
                    // The aim has to be written before Release. Without a pitcher action the ball
                    // keeps its earlier target.
                    ball->targetPoint = p;
                    ball->endPoint = p;
                }
                ball->Release();
                action.ReturnFinishStart(cb, this);
            }
            break;
        case cs::kReturnFinish:
            action.DefaultStart(cb, this);
            AnimSkel::SetAttachBone(&action.skeleton->skel, 22, 0);
            break;
        case cs::kBaseThrow:
        case cs::kSettle: action.DefaultStart(cb, this); break;
        default: break;
    }
    return 0;
}

// Pushes the catcher one link along the chain without passing time, for example from the prep to
// the setup, then places him.
void CTaskCatcher::Idle() {
    Update(0.0f);
    ActionDone();
    action.Place();
}

void CTaskCatcher::DefaultStart() {
    action.DefaultStart(&DoneCallback, this);
    action.Place();
}
