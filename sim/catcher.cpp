/*
 * Chooses one task code per frame for the catcher's body and, when a runner goes, sets up the
 * throw. RoleStart must come first, because Update drives the task only while armed is set. In
 * phase 0 the pitch is live and Update watches the ball, the runners and the pad; in phase 1 it
 * counts holdTimer down and asks for the fielder role back. A throw button pressed early is kept
 * in throwReceiver, throwBase and taskCode until StealThrow spends it. The scorer's throwPlay flag
 * cuts across both phases: once it is set, no new throw starts here.
 */
#include "sim/catcher.h"
#include "core/game_events.h"

#include "core/data.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/bplayer.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

constexpr int kSettingAutoFielding = 17;
constexpr int kButtonTriangle = 0x10, kButtonCircle = 0x20, kButtonSquare = 0x80, kButtonR1 = 0x8;

CTeam* Offense() { return g_playBall.OffenseGet(); }

// A missing runner or body counts as action 0, which is none of the three running actions, so the
// answer is false.
bool Running(const CBaserunner* r) {
    const int a = r && r->body ? r->body->runnerTask.actionNumber : 0;
    return a == 15 || a == 16 || a == 18;
}

}  // namespace

void CCatcher::Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg) {
    // Update and StealThrow compare and store the literal slot 1, so the role works in no other
    // slot.
    MY_ASSERT(index == 1);
    CHuman::Init(index, playerId, teamArg, slotPtr, bodyArg);
    scorerRecheck = 0;
    phase = 0;
    armed = 0;
    pendingThrow = 0;
}

// Clearing armed makes Update stop before it writes a code; phase and any stored throw stay until
// RoleStart resets them.
void CCatcher::Reset() {
    armed = 0;
    SlotStateSet(0);
    if (body) {
        body->catcherTask.action.state = 0;
    }
}

void CCatcher::RoleStart(int) {
    slot->role = ROLE_CATCHER;
    // Codes 300-306 fill the first seven slots (throws to second and third swapped), 307
    // and 308 the ninth and tenth; the eighth is never read.
    static constexpr int32_t kCodes[CatcherCommand::kCount] = {300, 301, 302, 303, 304, 306, 305, -1, 307, 308};
    for (int i = 0; i < CatcherCommand::kCount; ++i) {
        if (i != 7) {
            body->catcherTask.codes[i] = kCodes[i];
        }
    }
    CPlayerMotion::Show(body);
    // Leftovers must go: a phase still at 1 would send the new pitch into the hand-back countdown,
    // and an old pendingThrow would be thrown on it.
    phase = 0;
    armed = 1;
    pendingThrow = 0;
    scorerRecheck = 0;
    controller = g_playBall.DefenseGet()->controller;
    SlotStateSet(308);
    CPlayerMotion::TaskIdle(body, 1);
}

int CCatcher::StealTargetGet() {
    CTeam* offense = Offense();
    static constexpr int kPaths[3] = {6, 4, 2};
    static constexpr int kBases[3] = {4, 3, 2};
    // The runner nearest home wins. With runners going on path indexes 2 and 4, index 4 is asked
    // first and the answer is 3.
    for (int i = 0; i < 3; ++i) {
        CBaserunner* r = offense->BasePathPlayerGet(kPaths[i], 0);
        if (r && Running(r)) {
            return kBases[i];
        }
    }
    return -1;
}

// With several buttons down, circle beats square and square beats triangle. On 0 the outputs are
// untouched, so a caller's receiver of -1 still means no throw.
int CCatcher::PadChoice(int* receiver, int* base, int* code) {
    const PadRecord* pad = Pad::Record(controller);
    const uint16_t pressed = pad ? pad->pressed : 0;
    if (pressed & kButtonCircle) {
        *receiver = 2, *base = 1, *code = 304;
    } else if (pressed & kButtonSquare) {
        *receiver = 4, *base = 3, *code = 305;
    } else if (pressed & kButtonTriangle) {
        *receiver = team->ClosestGet(2), *base = 2, *code = 306;
    } else {
        return 0;
    }
    return 1;
}

void CCatcher::PadThrowCheck() {
    // The first press stands; later ones are ignored until the stored throw is spent.
    if (computerControlled || pendingThrow) {
        return;
    }
    if (PadChoice(&throwReceiver, &throwBase, &taskCode)) {
        pendingThrow = 1;
    }
}

// Whether the caught pitch is held for the batting side's runners: one on a hold (a steal
// under way) always; a runner only flagged to steal goes on the next delivery, and none can
// come while the catcher keeps the ball, so for the computer the flag holds nothing (a
// person's runner may ask for a steal with the pitch on its way; held for him, the catcher
// and the pitcher waiting for the ball would wait for good). A person behind the plate
// decides for himself, with the give-up of the pitch when nobody runs.
int CCatcher::RunnersWaitBool(CTeam* offense) {
    return offense->RunnerHoldBool() || (!computerControlled && offense->StealBool()) ? 1 : 0;
}

// This only requests the change, so each caller returns without writing another code this frame.
void CCatcher::HandBack() { slot->RoleChangeLater(ROLE_FIELDER); }

void CCatcher::StealThrow(int receiver, int base, int fromStep7) {
    // Tested before anything is changed, so a bad receiver leaves the play unstarted.
    if (receiver < 0 || receiver >= CTeam::kSlots) {
        return;  // nobody to take the throw
    }
    if (base == 2) {
        g_playBall.CoverSideSet(receiver);
    }
    scorer->ThrowPlayStart();
    CBPlayer& r = team->slots[receiver];
    // The receiver is stopped and put on the base before CatcherTargetSet is given his body to aim
    // at.
    r.BodyIdle();
    const Vec3 target = g_playBall.BaseTargetGet(base, 0);
    CPlayerMotion* rb = r.body;
    ReceiverOnBase(rb, target, base);
    body->catcherTask.throwSpeed = kStealThrowSpeed;
    Vec3 catchPoint{};
    CPlayerMotion::CatcherTargetSet(&catchPoint, body, rb);
    r.stateCode = 404;
    if (fromStep7) {
        body->catcherTask.throwBase = base;
    }
    team->throwerSlot = 1;
    team->ThrowTargetSet(receiver, base, 3);
    const StealThrowEvent e{0, receiver, base};
    EventMan::Post(EVENT_STEAL_THROW, &e, 0);
    // While set, this flag sends Update to its throwing branch even with no runner to hold the
    // ball for.
    team->slots[0].pitcher.pitch.pitchAway = 0;
}

// The argument is ignored; time comes from Game_FrameTime. A return before the end leaves the
// slot's last code standing.
void CCatcher::Update(float) {
    MY_ASSERT(body != nullptr);
    CTeam* offense = Offense();
    const uint32_t flags = g_ballManager.flags;
    int s = 0;
    if (phase == 0) {
        if (flags & STATE_IN_HIT) {
            phase = 1;
            holdTimer = 0.5f;
            return;
        }
        if (scorer->hitBatter) {
            s = 308;
        } else if (scorer->throwPlay) {
            // The countdown branch is skipped while throwPlay lasts, so phase 1 set here hands the
            // slot back only after the throw play, unless another fielder holds the ball first.
            if (team->holderSlot == -1) {
                phase = 1;
                holdTimer = 0.0f;
                return;
            }
        } else if (team->holderSlot == 1) {
            CBaserunner* r = offense->BasePathPlayerGet(6, 0);
            if (r && r->body) {
                const Vec3 home = g_playBall.BaseTargetGet(4, 0);
                const Vec3 at = r->PosGet();
                const bool forcedAward = scorer->AwardBool() && scorer->RunnerForcedBool(r->position);
                // 3600 is 60 squared: a runner 30 from the plate gives 900 and counts, one at 61
                // gives 3721 and does not. Runners going back or forced along by an award do not
                // make the play live.
                if (VecDistSq(&at, &home) <= 3600.0f && Running(r) && !r->runningBack && !forcedAward) {
                    phase = 1;
                    holdTimer = 0.0f;
                    scorer->ThrowPlayMark();
                    HandBack();
                    return;
                }
            }
            const int t = body->catcherTask.action.state;
            // The pitch is over with nobody to watch. The next Update finds holdTimer at 0, hands
            // the slot back and, through scorerRecheck, marks the throw play.
            if ((t == 20 || t == 8) && !RunnersWaitBool(offense)) {
                team->coach.CoversAssign(-1);
                holdTimer = 0.0f;
                scorerRecheck = 1;
                phase = 1;
                return;
            }
        }
    } else if (!scorer->throwPlay) {
        if (holdTimer > 0.0f) {
            // When the coach picks slot 1 as primary, the wait after a hit is cut short; otherwise
            // 0.5 lasts about 30 updates at 60 frames a second.
            if (team->coach.primary == 1) {
                holdTimer = 0.0f;
            } else {
                holdTimer -= Game_FrameTime;
            }
        }
        if (holdTimer <= 0.0f) {
            HandBack();
            if (scorerRecheck) {
                scorerRecheck = 0;
                scorer->ThrowPlayMark();
            }
        }
        return;
    }

    if (g_playBall.freeze) {
        return;
    }
    if (scorer->throwPlay) {
        const int k = team->holderSlot;
        // -1 is nobody, 0 the pitcher and 1 the catcher; a ball held by any other slot ends the
        // role.
        if (k != -1 && k != 0 && k != 1) {
            HandBack();
            return;
        }
    }
    if (!armed) {
        return;
    }
    // Settled anew each frame, ahead of the pad checks; the RunnersWaitBool call above still sees
    // the last frame's value.
    computerControlled = GetGameSetting(LowMem_Settings(), kSettingAutoFielding) != 0 ? 1 : controlledCopy;
    CPitcher& pitcher = team->slots[0].pitcher;
    CPlayerMotion* pitcherBody = team->slots[0].body;
    if (pitcherBody->pitcherTask.DeliveryBool()) {
        if (flags & STATE_HEADS_UP) {
            s = 302;
        }
        if (!scorer->throwPlay && !computerControlled) {
            PadThrowCheck();
        }
    }

    if (!scorer->throwPlay) {
        if (g_ballManager.holder == &body->skeleton) {
            if (!RunnersWaitBool(offense) && pitcher.pitch.pitchAway == 0) {
                if (!pendingThrow && body->catcherTask.action.state == 1) {
                    s = 302;
                }
            } else {
                int receiver = -1, base = 0, code = 0;
                // A throw stored during the delivery comes first, then the computer's choice, then
                // a button pressed this frame.
                if (pendingThrow) {
                    receiver = throwReceiver, base = throwBase, code = taskCode;
                } else if (computerControlled) {
                    const int target = StealTargetGet();
                    if (target == 4) {
                        // A steal of home: no throw; the play is live at the plate.
                        holdTimer = 0.0f;
                        phase = 1;
                        scorer->ThrowPlayMark();
                        HandBack();
                        return;
                    }
                    if (target == 3) {
                        receiver = 4, base = 3, code = 305;
                    } else if (target == 2) {
                        receiver = team->ClosestGet(2), base = 2, code = 306;
                    }
                } else if (!PadChoice(&receiver, &base, &code)) {
                    const PadRecord* pad = Pad::Record(controller);
                    if (offense->RunnersStillBool() || (pad && (pad->pressed & kButtonR1))) {
                        // The pitch is given up: everyone plays on from here.
                        HandBack();
                        pitcher.DoneSet();
                        scorer->ThrowPlayStart();
                        return;
                    }
                }
                if (receiver != -1) {
                    StealThrow(receiver, base, 0);
                    s = code;
                } else if (offense->StealBool() || offense->RunnerHoldBool()) {
                    s = 303;
                }
                pendingThrow = 0;
            }
        } else if (team->holderSlot == -1 && team->slots[0].role == ROLE_PITCHER &&
                   (pitcherBody->pitcherTask.DeliveryBool() || pitcherBody->pitcherTask.action.state == pitcher_state::kFinish)) {
            // Nobody holds the ball yet, so a press is acted on at once. The delivery was already
            // checked above; this call adds presses made in the pitcher's kFinish state.
            PadThrowCheck();
            if (pendingThrow) {
                pendingThrow = 0;
                s = throwBase == 1 ? 304 : (throwBase == 2 ? 306 : 305);
                StealThrow(throwReceiver, throwBase, 1);
            }
        }
    }

    // Only when nothing above chose a code does the catcher mirror the pitcher: 500 gives 300, 501
    // gives 301, anything else 0.
    if (s == 0) {
        s = pitcher.stateCode == 500 ? 300 : (pitcher.stateCode == 501 ? 301 : 0);
    }
    SlotStateSet(s);
}
