/*
 * Decides which motion the batter goes to next and passes that choice to his CActionBatter. Two
 * paths lead to a change: Step reacts each frame to the command, the ball, the pitcher and the
 * catcher, while ActionDone, reached through the done callback, picks the successor of a motion
 * that has ended. Requests that cannot be met at once wait in flags such as leaveFlag and
 * backOffFlag until a state that can serve them comes up. The task also ties the bat to his hand,
 * lets go of it and fades man and bat together. Init comes first, then Start for each batter, then
 * Update once per frame.
 */
#include "motion/batter_task.h"

#include "core/data.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "models/anim_man.h"
#include "models/player_manager.h"
#include "motion/catcher_action.h"
#include "motion/pitcher_action.h"
#include "motion/player_motion.h"
#include "scene/bat_object.h"
#include "sim/ball_manager.h"
#include "vevuz/src/baframe.h"

namespace bs = batter_state;

namespace {

constexpr int kSettingFastPlay = 68;
constexpr float kControlRelease = 0.24f;

int FastPlayBool() { return GetGameSetting(LowMem_Settings(), kSettingFastPlay) != 0 ? 1 : 0; }

// An empty list gives false.
bool StateIn(int s, std::initializer_list<int> set) {
    for (int v : set) {
        if (s == v) {
            return true;
        }
    }
    return false;
}

// The pull-back is not counted as a bunt state, so callers that want it included test for it
// separately.
bool BuntState(int s) { return s == bs::kBuntSquare || s == bs::kBuntHold || s == bs::kBunt; }

// States in which a batter is in or by the box but not set for the pitch.
bool UnsetInTheBox(int s) {
    return StateIn(s, {bs::kApproach, bs::kSettle, bs::kIdle, bs::kPracticeSwing, bs::kRecover, bs::kSwingRecover,
                       bs::kStepBack});
}

}  // namespace

// The action knows its owner only as void*, so the pointer handed over with this callback must be
// a CTaskBatter; the starts in this file pass `this`.
int32_t CTaskBatter::DoneCallback(void* task) { return static_cast<CTaskBatter*>(task)->ActionDone(); }

void CTaskBatter::Init() {
    action.Init();
    body = nullptr;
    pitcherLink = nullptr;
    catcherLink = nullptr;
    command = nullptr;
    bat = &g_bats[0];
    bat->HoldMatrixSet(nullptr);
    // Made only once and kept, so a second Init reuses the frame instead of making another.
    if (!batFrame) {
        batFrame = RwFrameMake();  // null until the engine runs; the grip matrix does the work
    }
    if (batFrame) {
        RwFrameIdentityReset(batFrame);
    }
    Matrix4Identity(&gripMatrix);
    // CommandIs compares the command with these entries, so until real codes are filled in, a
    // command other than -1 matches none of them.
    for (int32_t& c : codes) {
        c = -1;
    }
    leaveFlag = backOffFlag = stepBackFlag = doneFlag = buntIntent = strideFlag = 0;
    fadeTimer = 0.0f;
}

// The links, skeleton and set-up go in first because WalkPrepare and the starts read them.
// BoxPlace then puts him in the box at once, although the approach has only begun. BatAttach comes
// last, as it needs the same skeleton and set-up.
void CTaskBatter::Start(Kinematics* skeleton, CActionPitcher* pitcher, CActionCatcher* catcher, PlayerSetup* setup,
                        CPlayerMotion* bodyArg) {
    body = bodyArg;
    pitcherLink = pitcher;
    catcherLink = catcher;
    action.skeleton = skeleton;
    action.setup = setup;
    action.WalkPrepare();
    action.ApproachStart(&DoneCallback, this);
    action.BoxPlace();
    // The forced Idle ends the approach on the spot: ActionDone goes on to the settle and posts
    // that he is in the box.
    if (FastPlayBool()) {
        Idle(1);
    }
    leaveFlag = backOffFlag = doneFlag = buntIntent = stepBackFlag = strideFlag = 0;
    fadeTimer = 0.0f;
    BatAttach();
}

// Gives 0 while there is no command. The index is a place in `codes`, not the command's own value.
int CTaskBatter::CommandIs(int index) const { return command && *command == codes[index] ? 1 : 0; }

int CTaskBatter::PitchOnBool() const { return (MotionManager::g_Ball->flags & STATE_IN_PITCH) ? 1 : 0; }

// Without a linked pitcher this gives 0, even if somebody holds the ball.
int CTaskBatter::PitcherHoldsBool() const {
    return pitcherLink && MotionManager::g_Ball->holder == pitcherLink->skeleton ? 1 : 0;
}

// The batter lets go of the bat (after contact, hit by the pitch, a bunt hit, backing
// off): it falls where he let go of it and lies there until the next BatAttach takes it.
void CTaskBatter::BatUpdate() {
    if (bat) {
        bat->UpdateFromBone();
    }
}

// Clears the flag that asked for it, so that one request backs him off once.
void CTaskBatter::BackOff() {
    action.BackOffStart(&DoneCallback, this);
    BatUpdate();
    backOffFlag = 0;
}

// Step runs before the action's update, so a motion chosen in this frame also gets its first step
// in it.
void CTaskBatter::Update(float dt) {
    if (catcherLink) {
        catcherLink->rowSelect = action.setup && action.setup->battingSide == 0 ? 1 : 0;
    }
    Step();
    action.Update(dt);
    const CBallManager* ball = MotionManager::g_Ball;
    if (action.skeleton &&
        ((ball->flags & STATE_IN_HIT) || (catcherLink && ball->holder && ball->holder == catcherLink->skeleton))) {
        KinControl::Release(&action.skeleton->controls.control, kControlRelease);
    }
    // The bunt has to be asked for again before each update. When the request stops coming, Step
    // turns a held bunt into a pull-back.
    buntIntent = 0;
}

void CTaskBatter::Fade() {
    if (fadeTimer > 0.0f) {
        fadeTimer -= AnimTimeStep * AnimTimeScale;
        // Opacity rises over the last two seconds of the timer: 2 left gives 0, 1 left gives 0.5
        // and so 127 of 255, 0 left gives full. With more than two seconds left he stays
        // invisible.
        const float f = fadeTimer / 2.0f;
        const float alpha = f > 1.0f ? 0.0f : (f < 0.0f ? 1.0f : 1.0f - f);
        if (body && body->model && bat) {
            const int a = static_cast<int>(alpha * 255.0f);
            body->model->SetAlpha(a);
            bat->SetAlpha(a);
        }
    } else {
        fadeTimer = 0.0f;
    }
}

// Maps the command to a reaction by state. The order of the tests is the priority: in the stride a
// hit by the pitch comes before the inside pitch and the swing. Where he is hit, BatUpdate follows
// the start, so the bat is let go at the same moment.
void CTaskBatter::StateCommands() {
    const int s = action.state;
    if (s == bs::kStance) {
        if (CommandIs(2)) {
            action.SwingStart(&DoneCallback, this);
        } else if (CommandIs(6)) {
            action.HitByPitchStart(&DoneCallback, this);
            BatUpdate();
        } else if (CommandIs(0)) {
            action.StrideStart(&DoneCallback, this);
            strideFlag = 1;
        }
    } else if (s == bs::kStride || s == bs::kStanceTags) {
        if (CommandIs(6)) {
            action.HitByPitchStart(&DoneCallback, this);
            BatUpdate();
        } else if (CommandIs(7)) {
            action.InsidePitchStart(&DoneCallback, this, 0);
        } else if (CommandIs(8)) {
            action.InsidePitchStart(&DoneCallback, this, 1);
        } else if (CommandIs(2)) {
            action.SwingStart(&DoneCallback, this);
        } else if (action.skeleton) {
            // A stance held at its stop time plays on once the pitch is over.
            AnimSkel& skel = action.skeleton->skel;
            // The hold is lifted only with a pitcher linked who no longer has the ball and no
            // pitch under way; -1 takes the stop time away, so the test fails on later frames.
            if ((skel.stateFlags & SKEL_HOLD) && skel.stopTime >= 0.0f && pitcherLink &&
                !PitcherHoldsBool() && !PitchOnBool()) {
                skel.stopTime = -1.0f;
                skel.stateFlags &= ~SKEL_HOLD;
            }
        }
    } else if (s == bs::kInsidePitch) {
        if (CommandIs(6)) {
            action.HitByPitchStart(&DoneCallback, this);
            BatUpdate();
        }
    } else if (BuntState(s) || s == bs::kBuntPullBack) {
        if (CommandIs(6)) {
            action.BuntHitByPitchStart(&DoneCallback, this);
            BatUpdate();
        }
    } else if (CommandIs(6) && UnsetInTheBox(s)) {
        // The pitch found him before he was set (still settling, idling or stepping back):
        // he is hit all the same. Ignoring it would keep him in the box for good, and the
        // awarded base waits for him to leave it.
        action.HitByPitchStart(&DoneCallback, this);
        BatUpdate();
    }
}

// The order matters: a state set by one block is seen by the blocks after it in the same frame. A
// pull-back started here, for example, keeps the bunt test further down from firing.
void CTaskBatter::Step() {
    const CBallManager* ball = MotionManager::g_Ball;
    // A person pitching snaps a batter who is still settling or practising into his stance.
    if (pitcherLink && !pitcherLink->cpuControlled &&
        ((pitcherLink->state >= pitcher_state::kSetHold && pitcherLink->state <= pitcher_state::kReleaseWait) ||
         (pitcherLink->state == pitcher_state::kIdle && pitcherLink->holdFrames != 0))) {
        const int s = action.state;
        // This lists the states to be left alone, so a new batter state is snapped into the stance
        // unless it is added. The ranges rely on the numbering in batter_state, 15 to 21 for the
        // bunt and 32 to 34 for the stance group.
        if (!(s == bs::kLeaveBox || (s >= bs::kBuntSquare && s <= bs::kBuntLeave) || s == bs::kBuntPullBack ||
              s == bs::kSwing || (s >= bs::kStance && s <= bs::kStanceTags))) {
            action.StanceStart(&DoneCallback, this);
            action.BoxPlace();
            EventMan::Post(EVENT_BATTER_STANCE, nullptr, 0, 0);
        }
    }
    // Squaring up starts only from the stance group. The other branch takes a held bunt back when
    // the intent is gone, or when the pitcher neither holds the ball nor has a pitch under way; in
    // the latter case he also steps back afterwards.
    if (buntIntent && pitcherLink && (PitchOnBool() || PitcherHoldsBool())) {
        if (action.state >= bs::kStance && action.state <= bs::kStanceTags) {
            action.BuntSquareStart(&DoneCallback, this);
            EventMan::Post(EVENT_BUNT_SQUARE, nullptr, 0, 0);
        }
    } else if (action.state == bs::kBuntHold) {
        action.BuntPullBackStart(&DoneCallback, this);
        EventMan::Post(EVENT_BUNT_PULL_BACK, nullptr, 0, 0);
        if (!PitchOnBool() && !PitcherHoldsBool()) {
            stepBackFlag = 1;
        }
    }
    // The bunt begins when at most 0.33 of the ball's path time is left: an end at 0.50 with 0.20
    // gone leaves 0.30 and starts it.
    if (action.state == bs::kBuntHold && PitchOnBool() && ball->endTime - ball->pathTime <= 0.33f) {
        action.BuntStart(&DoneCallback, this);
    }
    // A bunting batter leaves at once. Otherwise the request waits in leaveFlag for the stance
    // below, or for ActionDone at the end of a swing, stride or pull-back.
    if (CommandIs(4)) {
        if (BuntState(action.state) || action.state == bs::kBuntPullBack) {
            action.BuntLeaveStart(&DoneCallback, this);
        } else {
            leaveFlag = 1;
        }
    }
    if (leaveFlag && action.state == bs::kStance) {
        action.LeaveBoxStart(&DoneCallback, this);
        leaveFlag = 0;
    }
    // The flag is set in both cases; after a pull-back, ActionDone finds it and backs him off when
    // that clip ends.
    if (CommandIs(5)) {
        if (BuntState(action.state)) {
            action.BuntPullBackStart(&DoneCallback, this);
        }
        backOffFlag = 1;
    }
    // Settles the bunt as soon as the ball decides it. ActionDone makes a similar choice for a
    // clip that ends first.
    if (action.state == bs::kBunt) {
        if (ball->flags & STATE_IN_HIT) {
            action.BuntHitStart(&DoneCallback, this);
            BatUpdate();
        } else if (!PitchOnBool()) {
            action.BuntMissStart(&DoneCallback, this);
        }
    }
    Fade();
    if (catcherLink && (catcherLink->state == catcher_state::kBaseThrow ||
                        catcherLink->state == catcher_state::kCatchThrow)) {
        // Called anew on every frame of the throw, so the timer stays at its full 2 seconds and he
        // comes back into view only after the throw. His commands are not looked at meanwhile.
        FadeOut(0.0f);
    } else {
        StateCommands();
    }
    if (action.state == bs::kStanceTags) {
        // With a catcher linked, only that catcher's hold on the ball counts; without one, any
        // holder does.
        const bool held = catcherLink ? (ball->holder && ball->holder == catcherLink->skeleton) : ball->holder != nullptr;
        if (held) {
            ActionDone();
        }
    }
    // Remembers that a stride was ordered, so that a pull-back during the pitch returns to the
    // stride rather than to the stance.
    if (command && *command == codes[0]) {
        strideFlag = 1;
    } else if ((ball->flags & STATE_HIT_BATTER) || (!PitcherHoldsBool() && !PitchOnBool())) {
        strideFlag = 0;
    }
    // With fast play on, the way out is cut short: for these three states ActionDone just sets
    // doneFlag.
    if (StateIn(action.state, {bs::kLeaveBox, bs::kBuntLeave, bs::kSwingEnd}) && FastPlayBool()) {
        Idle(1);
    }
    if ((action.state == bs::kStance || action.state == bs::kSettle) && backOffFlag) {
        BackOff();
    }
}

// The usual way to the plate is approach, settle, practice swing, stance. From a stance that runs
// out he steps back, recovers, idles and practises again. Motions that end his turn set doneFlag
// and start nothing. The return value is 0 in each case.
int32_t CTaskBatter::ActionDone() {
    CActionBatter& a = action;
    const ActionDoneCallback cb = &DoneCallback;
    switch (a.state) {
        case bs::kApproach:
            a.SettleStart(cb, this);
            if (a.setup) {
                const int32_t side = a.setup->battingSide;
                EventMan::Post(EVENT_BATTER_IN_BOX, &side, 0);
            }
            break;
        case bs::kSettle:
        case bs::kIdle:
            a.PracticeSwingStart(cb, this, 0);
            EventMan::Post(EVENT_BATTER_PRACTICE_SWINGS, nullptr, 0, 0);
            break;
        case bs::kPracticeSwing:
            a.StanceStart(cb, this);
            EventMan::Post(EVENT_BATTER_STANCE, nullptr, 0, 0);
            break;
        case bs::kRecover: a.IdleStart(cb, this); break;
        case bs::kBuntSquare: a.BuntHoldStart(cb, this); break;
        case bs::kBunt:
            if (MotionManager::g_Ball->flags & STATE_IN_HIT) {
                a.BuntHitStart(cb, this);
                BatUpdate();
            } else {
                a.BuntMissStart(cb, this);
            }
            break;
        case bs::kBuntMiss:
        case bs::kStepBack: a.RecoverStart(cb, this); break;
        case bs::kBuntPullBack:
            // The order is the priority: backing off, stepping back, leaving, and only then a
            // return to the pitch. Each request is cleared as it is served, so it does not fire
            // again after the next motion.
            if (backOffFlag) {
                BackOff();
            } else if (stepBackFlag) {
                a.StepBackStart(cb, this);
                stepBackFlag = 0;
            } else if (leaveFlag) {
                a.LeaveBoxStart(cb, this);
                leaveFlag = 0;
            } else if (PitcherHoldsBool() || PitchOnBool()) {
                if (strideFlag) {
                    a.StrideStart(cb, this);
                } else {
                    a.StanceStart(cb, this);
                }
            } else {
                a.StepBackStart(cb, this);
            }
            break;
        case bs::kSwing:
            if (!command) {
                break;
            }
            // A hit overrides a pending request to leave, and drops it, since the follow-through
            // ends his turn anyway.
            if (*command == codes[1]) {
                a.HitFollowStart(cb, this);
                leaveFlag = 0;
                BatUpdate();
            } else if (leaveFlag) {
                a.SwingEndStart(cb, this);
                leaveFlag = 0;
            } else {
                a.SwingRecoverStart(cb, this);
            }
            break;
        case bs::kSwingRecover: a.SettleStart(cb, this); break;
        case bs::kInsidePitch:
            if (backOffFlag) {
                BackOff();
            } else {
                a.SettleStart(cb, this);
            }
            break;
        case bs::kStance:
        case bs::kStride:
        case bs::kStanceTags:
            if (backOffFlag) {
                BackOff();
            } else if (leaveFlag) {
                a.LeaveBoxStart(cb, this);
                leaveFlag = 0;
            } else if (a.state == bs::kStride) {
                a.StanceTagsStart(cb, this);
            } else {
                a.StepBackStart(cb, this);
            }
            break;
        case bs::kLeaveBox:
        case bs::kBackOff:
        case bs::kBuntHit:
        case bs::kBuntHitByPitch:
        case bs::kBuntLeave:
        case bs::kSwingEnd:
        case bs::kHitFollow:
        case bs::kHitByPitch: doneFlag = 1; break;
        default: break;
    }
    return 0;
}

// Ends the current motion early, as if its clip had run out, and places him in the box. Without
// force it does nothing when a linked pitcher lacks the ball, before the first start (state 0), or
// from kSwing upwards, which again depends on the numbering of the states.
void CTaskBatter::Idle(int force) {
    if (!force) {
        if (pitcherLink && MotionManager::g_Ball->holder != pitcherLink->skeleton) {
            return;
        }
        if (action.state == 0 || action.state >= bs::kSwing) {
            return;
        }
    }
    ActionDone();
    action.BoxPlace();
}

void CTaskBatter::BatAttach() {
    Kinematics* skeleton = action.skeleton;
    MY_ASSERT(action.setup != nullptr && skeleton != nullptr);
    // The grip offset is given for a nonzero battingSide; for side 0 its x is negated and the bat
    // hangs on bone 14 instead of 9.
    Vec3 offset{0.325f, -0.10625f, 1.249995f};
    const bool left = action.setup->battingSide == 0;
    if (left) {
        offset.x = -offset.x;
    }
    if (!bat) {
        return;
    }
    bat->HoldMatrixSet(skeleton->GetBoneMatrix(left ? 14 : 9));
    bat->SetAtomicVisible(0, 1);
    bat->shown = 1;
    Matrix4Identity(&gripMatrix);
    // Elements 12 to 14 hold the translation. The frame, when there is one, gets the same offset,
    // so both must change together.
    gripMatrix.m[12] = offset.x;
    gripMatrix.m[13] = offset.y;
    gripMatrix.m[14] = offset.z;
    if (batFrame) {
        const Vector3 v{offset.x, offset.y, offset.z};
        RwFrameIdentityReset(batFrame);
        RwFrameTranslationApply(batFrame, &v, 0);
    }
    bat->SetParentMatrix(&gripMatrix);
    if (body && body->model) {
        body->model->SetAlpha(255);
    }
    // Full opacity for bat and body, so a fade from an earlier turn does not carry over.
    bat->SetAlpha(255);
}

// Hides both at once; Fade brings them back. A time of 0 stands for 2 seconds. A time of 3 would
// keep them hidden for one second before the two-second return.
void CTaskBatter::FadeOut(float time) {
    if (!body || !body->model || !bat) {
        return;
    }
    body->model->SetAlpha(0);
    bat->SetAlpha(0);
    fadeTimer = time != 0.0f ? time : 2.0f;
}
