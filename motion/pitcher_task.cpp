/*
 * Chooses the pitcher's motions and moves the ball to match. Update runs Step before the action,
 * so a motion chosen in a frame also gets that frame's time. Step handles the states that wait for
 * a command or for the ball, while motions that run to their end pass on through ActionDone, which
 * gets the task back from the pointer handed over with each start. Start must come before Update,
 * since Step and the action work on the skeleton bound there.
 */
#include "motion/pitcher_task.h"

#include "core/data.h"
#include "motion/batter_action.h"
#include "motion/catcher_action.h"
#include "sim/ball_manager.h"

namespace ps = pitcher_state;
using pc = PitcherCommand;

namespace {

constexpr float kChainRelease = 0.16f;
constexpr float kReturnThrowMph = 40.0f;
constexpr float kAutoPitchMph = 70.0f;

bool BatterWaits(int s) {
    return s == batter_state::kBuntSquare || s == batter_state::kBuntHold || s == batter_state::kBuntPullBack ||
           s == batter_state::kStance;
}

}  // namespace

int32_t CTaskPitcher::DoneCallback(void* task) { return static_cast<CTaskPitcher*>(task)->ActionDone(); }

void CTaskPitcher::Init() {
    action.Init();
    batterAction = nullptr;
    catcherAction = nullptr;
    ballManager = nullptr;
    autoPitch = 0;
    command = nullptr;
    for (int32_t& c : codes) {
        c = -1;
    }
}

void CTaskPitcher::Start(Kinematics* skeleton, CActionBatter* batter, int32_t* startPointWords, CBallManager* ball,
                         int mirroredFlag) {
    action.skeleton = skeleton;
    batterAction = batter;
    ballManager = ball;
    autoPitch = 0;
    if (startPointWords) {
        action.startPoint = startPointWords;
    }
    action.Reset(mirroredFlag);
    action.StanceStart(&DoneCallback, this);
    // Cleared after StanceStart so that the stance cuts in instead of blending from the former
    // pose.
    skeleton->skel.blendTime = 0.0f;
    SkelFlagSet(skeleton, SKEL_CARRY_BITS, false);
    SkeletonPlaceAt(skeleton, action.target);
    if (ballManager) {
        ballManager->BallCatch(skeleton, mirroredFlag, 0);
    }
}

int CTaskPitcher::CommandIs(int slot) const { return command && *command == codes[slot] ? 1 : 0; }

// A true result also proves that ballManager is not null, which is why callers then use it without
// a test of their own.
int CTaskPitcher::HoldsBool() const { return ballManager && ballManager->holder == action.skeleton ? 1 : 0; }

void CTaskPitcher::Update(float dt) {
    Step();
    action.Update(dt);
}

void CTaskPitcher::Step() {
    const ActionDoneCallback cb = &DoneCallback;
    // Automatic pitch: a fixed pitch to the catcher on every frame of the delivery.
    if (autoPitch && ballManager && catcherAction && action.state == ps::kDelivery) {
        // Setting the pitch up again each frame lets the aim follow the catcher: a target z of
        // 62.0 gives an aim of 60.53.
        const float z = catcherAction->target.z;
        ballManager->PitchSetup(Vec3{0.0f, 6.0f, 0.0f}, Vec3{0.0f, 2.5f, 63.0f}, Vec3{0.0f, 2.5f, z - 1.47f}, 0, 0,
                                kAutoPitchMph, 1.0f);
    }
    action.bothCpu = batterAction && batterAction->cpuControlled && action.cpuControlled ? 1 : 0;
    // The catcher takes a pitch that hit the batter.
    if (batterAction && catcherAction && ballManager &&
        (ballManager->flags & (STATE_HIT_BATTER | STATE_IN_PITCH)) == (STATE_HIT_BATTER | STATE_IN_PITCH)) {
        const int s = batterAction->state;
        if (s == 2 || s == 3 || s == 4 || s == 25 || s == 32) {
            ballManager->BallCatch(catcherAction->skeleton, 0, 1);
        }
    }
    // Back to idle while a person at bat is being placed in the box.
    if (batterAction && !batterAction->cpuControlled && batterAction->holdFrames != 0 && HoldsBool() &&
        batterAction->state == batter_state::kStance &&
        !(action.state >= ps::kSet && action.state <= ps::kReleaseWait)) {
        // Commands are skipped in this frame. A motion between kSet and kReleaseWait is left to
        // run, as going idle would break off a set or a delivery.
        action.IdleStart(cb, this);
        action.MoundPlace();
    } else {
        // By state.
        const int s = action.state;
        // s is a copy, so a start below does not lead into a second branch in the same frame. The
        // range test needs the states from kStance to kFidget to stay consecutive.
        if (s >= ps::kStance && s <= ps::kFidget) {
            // A computer pitcher waits for the batter, a person's pitcher does not, and without a
            // batter nobody waits. Automatic mode does not ask this.
            const bool allowed = !batterAction || BatterWaits(batterAction->state) || !action.cpuControlled;
            if ((autoPitch && s == ps::kIdle) || (CommandIs(pc::kSet) && allowed)) {
                const bool snap = s == ps::kStance || s == ps::kFidgetLead || s == ps::kLongFidget;
                action.SetStart(cb, this);
                if (snap) {
                    action.MoundPlace();
                }
            }
        } else if ((s == ps::kSet || s == ps::kSetHold) && HoldsBool()) {
            if ((autoPitch && s == ps::kSetHold) || CommandIs(pc::kDeliver)) {
                action.DeliveryStart(cb, this);
            } else {
                int direction = -1;
                if (CommandIs(pc::kPickoffFirst)) {
                    direction = 0;
                } else if (CommandIs(pc::kPickoffSecond)) {
                    direction = 1;
                } else if (CommandIs(pc::kPickoffThird)) {
                    direction = 2;
                }
                if (direction >= 0) {
                    action.PickoffStart(cb, this, direction);
                    if (ballManager) {
                        // The throw aims at catchPoint, so PitcherTargetSet must have stored the
                        // receiver's point before the pick-off command arrives. The ball goes to
                        // the hand here and leaves it later, at releaseTime.
                        ballManager->ThrowSetup(action.skeleton->skel.position, catchPoint, nullptr, 0, throwSpeed,
                                                1.0f);
                        ballManager->BallToHand(action.skeleton, action.mirrored);
                    }
                    KinChain::Release(&action.skeleton->controls.chains[1], kChainRelease);
                }
            }
        } else if (s == ps::kPostPitch) {
            // The last test on holder keeps a free ball from matching a catcher whose skeleton is
            // null.
            const bool autoBack = autoPitch && ballManager && catcherAction &&
                                  ballManager->holder == catcherAction->skeleton && ballManager->holder;
            // Both true in one frame start the receive twice; the second replaces the first.
            for (int n = (autoBack ? 1 : 0) + CommandIs(pc::kReceive); n > 0; --n) {
                Vec3 p;
                // ReceiveStart fills p, and the return throw needs p as its target, so this order
                // is fixed.
                action.ReceiveStart(&p, cb, this);
                if (ballManager) {
                    ballManager->ThrowSetup(Vec3{0.0f, 0.0f, 70.8333f}, p, action.skeleton, 0, kReturnThrowMph, 1.0f);
                }
            }
        } else if (s == ps::kCatchReady) {
            if (CommandIs(pc::kCatch) || CatchNowBool()) {
                if (ballManager) {
                    ballManager->BallCatch(action.skeleton, action.mirrored, 1);
                }
                action.CatchStart(cb, this);
            }
        }
    }
    // Pick-off release.
    if (action.state == ps::kPickoff && HoldsBool() && AnimSkel::GetAnimTime(&action.skeleton->skel) >= action.releaseTime) {
        ballManager->Release();
    }
}

int CTaskPitcher::CatchNowBool() const {
    if (autoPitch) {
        return ballManager && (ballManager->flags & (STATE_PASSED_TARGET | STATE_STRIKE | STATE_HIT_END)) ? 1 : 0;
    }
    if (action.state != ps::kCatchReady) {
        return 0;
    }
    const uint32_t flags = ballManager ? ballManager->flags : 0;
    // A throw in flight is caught on a command other than zero or the receive code, so the command
    // that started the receive does not end it at once.
    if (command && *command != 0 && *command != codes[pc::kReceive] && (flags & STATE_IN_THROW)) {
        return 1;
    }
    return action.elapsed > 3.0f && (flags & (STATE_STRIKE | STATE_HIT_END | STATE_PASSED_END)) ? 1 : 0;
}

// A finished set goes to its hold, a delivery through kReleaseWait and kFinish to kPostPitch, a
// receive to kCatchReady and a catch back to the stance. A state without a case, such as kPickoff,
// stays as it is.
int32_t CTaskPitcher::ActionDone() {
    const ActionDoneCallback cb = &DoneCallback;
    switch (action.state) {
        case ps::kSet: action.SetHoldStart(cb, this); break;
        case ps::kDelivery:
            if (HoldsBool()) {
                ballManager->BallToHand(action.skeleton, action.mirrored);
            }
            action.ReleaseWaitStart(cb, this);
            break;
        case ps::kReleaseWait:
            if (ballManager) {
                ballManager->PitchRelease();
            }
            action.FinishStart(cb, this);
            break;
        case ps::kFinish: action.PostPitchStart(cb, this); break;
        case ps::kReceive: {
            Vec3 unused;
            action.CatchReadyStart(&unused, cb, this);
            break;
        }
        case ps::kCatch:
            action.Reset(action.mirrored);
            action.StanceStart(cb, this);
            break;
        default: break;
    }
    return 0;
}

int CTaskPitcher::MotionBool() const {
    const int s = action.state;
    return s == 2 || s == 3 || s == 5 || s == 6 || s == 7 ? 1 : 0;
}

int CTaskPitcher::SetReadyBool() const { return (action.state == ps::kSet || action.state == ps::kSetHold) && HoldsBool(); }

int CTaskPitcher::DeliveryBool() const {
    return action.state == ps::kDelivery || action.state == ps::kReleaseWait ? 1 : 0;
}

// With releaseTime 1.2, an elapsed time of 0.7 leaves 0.5 and gives 0, while 0.8 leaves 0.4 and
// gives 1.
int CTaskPitcher::DeliveryEndingBool() const {
    return action.state == ps::kReleaseWait && action.releaseTime - action.elapsed <= 0.45f ? 1 : 0;
}

// Returns 1 when he went idle and 0 when refused. A state that MotionBool accepts is judged by the
// batter alone, even if it also lies between kSet and kCatchReady.
int CTaskPitcher::Idle() {
    MY_ASSERT(ballManager != nullptr);
    if (MotionBool()) {
        if (batterAction && BatterWaits(batterAction->state)) {
            return 0;
        }
    } else if (action.state >= ps::kSet && action.state <= ps::kCatchReady) {
        return 0;
    }
    action.IdleStart(&DoneCallback, this);
    action.MoundPlace();
    return 1;
}

// Restarts the stance with the ball as Start does, but keeps the links and does not place the
// skeleton anew.
void CTaskPitcher::BallGive() {
    action.Reset(action.mirrored);
    action.StanceStart(&DoneCallback, this);
    action.skeleton->skel.blendTime = 0.0f;
    SkelFlagSet(action.skeleton, SKEL_CARRY_BITS, false);
    if (ballManager) {
        ballManager->BallCatch(action.skeleton, action.mirrored, 0);
    }
}
