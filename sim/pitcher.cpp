/*
 * Runs the pitcher from the set-up of each pitch until he becomes a fielder again. PitchPrepare
 * loads stamina and starts the body's task. After that, Update first checks each frame whether his
 * part of the play has ended, then passes control to ComputerUpdate or HumanUpdate. Both work by
 * changing stateCode: 500 once a pitch is chosen, 501 once the body stands in the set position and
 * the delivery may begin. CommonSteps adds what both sides share, such as taking the ball back
 * from the catcher, and hands the final code to the slot. Choices, path and fatigue are delegated
 * to PitchWork, whose copies of the pitcher's words must be synchronised before each decision.
 */
#include "sim/pitcher.h"
#include "core/game_events.h"

#include <cmath>

#include "core/data.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "core/team_record.h"
#include "director/director.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/bplayer.h"
#include "sim/field_spots.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

float CPitcher::pitchDelay = 0.0f;

namespace {

constexpr int kPitchStamina = 25;
// In other director states a face button chooses no pitch.
constexpr int kDirectorPitchPhase = 7;
constexpr int kSettingSwapLeftRight = 9;
constexpr float kPickoffSpeed = 85.0f;
// Starting value of the director's countdown in a human's delivery: aiming and the meter run while
// it is above zero, and the path is set once it has run out.
constexpr float kMeterSeconds = 0.9f;

// The last three entries are the pickoffs in base order, first, second, third, which is why 511
// stands before 510. PickoffThrow uses the same mapping.
constexpr int32_t kPitcherCodes[12] = {500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 511, 510};

CTeam* Offense() { return g_playBall.OffenseGet(); }

// Batter actions during which the computer's wait before choosing a pitch may count down.
bool BatterWaitingState(int s) { return s == 32 || s == 16 || s == 23 || s == 15; }

}  // namespace

// ---- set-up ------------------------------------------------------------------------------

void CPitcher::Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg) {
    // Other code here takes slot 0 for granted: StaminaRead looks up roster place 0 and
    // PickoffThrow names slot 0 as the thrower.
    MY_ASSERT(index == 0);
    CHuman::Init(index, playerId, teamArg, slotPtr, bodyArg);
    done = 0;
    ready = 0;
    pitch.pitchAway = 0;
    pitch.compensateBreak = 1;
    AimReset();
    if (team && team->fielding && body) {
        g_ballManager.BallToHand(&body->skeleton, 0);
    }
    // CommonSteps compares the ball's holder with this body to see when the catcher has the ball.
    catcherBody = team ? CPlayerMotion::GetPlayer(team->side, 1) : nullptr;
    StaminaRead();
    // A new pitcher faces the batter at the plate anew: the director books him that
    // batter faced at the next pitch.
    g_playBall.scorer.announcementMarker = -1;
}

// With ready cleared, Update goes no further than its end-of-role checks until PitchPrepare runs
// again. The done flag and the pitch words are left as they are.
void CPitcher::Reset() {
    ready = 0;
    stateCode = 0;
    SlotStateSet(0);
}

void CPitcher::StaminaLoad() {
    StaminaRead();
    RosterPlayerSet();
    if (team && team->fielding) {
        if (CBatter* b = BatterGet()) {
            b->StanceSetup();
        }
    }
}

// Reads the roster of the side now in the field, whichever team this object belongs to. Adding 0
// to the counter returns its value unchanged; a missing player or stats line gives stamina 0. The
// team table and the stats selection stay switched on return.
void CPitcher::StaminaRead() {
    TeamTable_Use(TeamTableId::kGameTeams);
    PlayerStats::SetSelect(2);
    const TeamRecord* fieldingTeam = LowMem_GameTeam(g_playBall.DefenseGet()->side);
    const PlayerRecord* p = fieldingTeam ? LowMem_Player(fieldingTeam->roster.PlayerAt(0)) : nullptr;
    PlayerStats* line = p ? PlayerStats::Get(p) : nullptr;
    pitch.stamina = line ? static_cast<float>(line->PitchingAdd(kPitchStamina, 0)) : 0.0f;
}

void CPitcher::PitchPrepare(int, int style) {
    computerControlled = team->CpuBool();
    controlledCopy = computerControlled;
    // Three seconds before the computer's first choice, about 180 frames at 60 a second.
    // ComputerUpdate lowers the reload to 1 second for choices after that.
    waitTime = 3.0f;
    waitReload = 3.0f;
    spare = 8.0f;
    done = 0;
    slot->role = ROLE_PITCHER;
    for (int i = 0; i < PitcherCommand::kCount; ++i) {
        body->pitcherTask.codes[i] = kPitcherCodes[i];
    }
    CPlayerMotion::Show(body);
    CPlayerMotion::TaskIdle(body, 1);
    StaminaLoad();
    StyleSet(style);
    stateCode = 0;
    ready = 1;
    controller = g_playBall.DefenseGet()->controller;
}

// Styles 2 and above set the flag as well, and a value outside 0..2 counts as style 3: 7 gives
// flag 1, style 3.
void CPitcher::StyleSet(int style) {
    switch (style) {
        case 0: deliveryFlag = 0; deliveryStyle = 0; break;
        case 1: deliveryFlag = 0; deliveryStyle = 1; break;
        case 2: deliveryFlag = 1; deliveryStyle = 2; break;
        default: deliveryFlag = 1; deliveryStyle = 3; break;
    }
    TaskStart();
}

void CPitcher::TaskStart() {
    MY_ASSERT(body != nullptr);
    // With a runner on base the pitcher works from the stretch.
    body->pitcherTask.action.stretch = Offense()->BasePathBool(1, 6) ? 1 : 0;
    // The start words and the stretch flag are written before AssignTask, so they are in place
    // when the task begins.
    body->pitcherStart[0] = deliveryReserved;
    body->pitcherStart[1] = deliveryFlag;
    body->pitcherStart[2] = deliveryStyle;
    CPlayerMotion::AssignTask(body, BODY_PITCHER, nullptr, 1);
}

// Switches to the stretch without restarting the task; the next TaskStart works the flag out again
// from the bases.
void CPitcher::RunnersOnSet() { body->pitcherTask.action.stretch = 1; }

CBatter* CPitcher::BatterGet() { return Offense()->BatterGet(); }

// ---- the decisions of PitchWork ----------------------------------------------------------

void CPitcher::WorkSync() {
    // PitchWork holds its own copies of these two words. Each wrapper below refreshes them first,
    // so a change of player or of control reaches the next decision.
    pitch.rosterPlayer = rosterPlayer;
    pitch.computerControlled = computerControlled;
}

int CPitcher::PitchChoose() {
    WorkSync();
    return pitch.PitchChoose();
}
void CPitcher::AimChoose() {
    WorkSync();
    pitch.AimChoose();
}
float CPitcher::EffortGet() {
    WorkSync();
    return pitch.EffortGet();
}
int CPitcher::WalkPitchDecide() {
    WorkSync();
    return pitch.WalkPitchDecide();
}
int CPitcher::PitchoutDecide() {
    WorkSync();
    return pitch.PitchoutDecide();
}
int CPitcher::PickoffChoose(int gate) {
    WorkSync();
    return pitch.PickoffChoose(gate);
}
void CPitcher::PathSet() {
    WorkSync();
    pitch.PathSet();
}
void CPitcher::FatigueApply(float effort) {
    WorkSync();
    pitch.FatigueApply(effort);
}

// ---- per frame ---------------------------------------------------------------------------

int CPitcher::ActionGet() const { return body->pitcherTask.action.state; }

// Actions 8 and 9 are the set position, the only one from which a delivery or a pickoff is started
// here.
int CPitcher::SetBool() const {
    const int a = ActionGet();
    return a == 8 || a == 9 ? 1 : 0;
}

void CPitcher::Update(float) {
    // The role request is repeated every frame until the slot makes the change, and nothing else
    // runs meanwhile.
    if (done) {
        slot->RoleChangeLater(ROLE_FIELDER);
        return;
    }
    if (g_ballManager.flags & STATE_IN_HIT) {
        done = 1;
        return;
    }
    if (scorer->throwPlay) {
        // During a throw play the catcher (slot 1) holding the ball ends the pitcher's part at
        // once, while another fielder ends it only in move 114 or 115. With the shortstop (5)
        // holding, move 114 ends it and move 1 does not. The pitcher himself, slot 0, never does.
        const int k = team->holderSlot;
        bool over = false;
        if (k == 1) {
            over = true;
        } else if (k > 1 && k < CTeam::kSlots) {
            const int m = team->slots[k].fielder.moveState;
            over = m == 114 || m == 115;
        }
        if (over) {
            done = 1;
            if (body) {
                // The fielder task forgets the moves it was asked for before the play.
                CTaskFielder& f = body->fielderTask;
                f.requestWords[3] = 0;
                f.requestWords[4] = 0;
                // The target is dropped only when no request is left in words 1 and 2.
                if (f.requestWords[1] == 0 && f.requestWords[2] == 0) {
                    f.targetPoint = Vec3{0.0f, 0.0f, 0.0f};
                    f.targetFlag = 0;
                }
            }
            slot->RoleChangeLater(ROLE_FIELDER);
            return;
        }
    } else if (team->slots[1].RoleGet() != ROLE_CATCHER && team->slots[1].requestState != REQUEST_CHANGE_DUE) {
        // No catcher is left behind the plate, and slot 1 is not merely waiting for a role change
        // already asked for.
        done = 1;
        slot->RoleChangeLater(ROLE_FIELDER);
        return;
    }
    // The checks above come first, so the role can end even while play is frozen.
    if (!ready || g_playBall.freeze) {
        return;
    }
    MY_ASSERT(body != nullptr);
    if (computerControlled) {
        ComputerUpdate(&stateCode);
        // Runs even when ComputerUpdate returned early, so the code is still posted. The null pad
        // rules out pickoffs by button.
        CommonSteps(1, nullptr);
        return;
    }
    HumanUpdate();
}

void CPitcher::HumanUpdate() {
    CTeam* offense = Offense();
    // While the defence cards show, the overlay has the fielding side's controller.
    if (!offense->BatterUpBool() || g_director.defenceCardShown) {
        CommonSteps(1, nullptr);
        return;
    }
    const PadRecord* pad = Pad::Record(controller);
    const uint16_t pressed = pad ? pad->pressed : 0;
    const uint16_t held = pad ? pad->buttons : 0;
    if (pressed & (kTriangle | kCircle | kCross | kSquare)) {
        if (CPlayerMotion::TaskIdle(body, 0)) {
            CommonSteps(1, pad);
            return;
        }
        if (SetBool() && stateCode == 500) {
            // In the set, cross delivers, while the other face buttons go on to CommonSteps as
            // pickoffs. A pending guess input holds the delivery back.
            if (body->pitcherTask.SetReadyBool() && (pressed & kCross) && g_ballManager.batTiming.guessInput == 0) {
                stateCode = 501;
                // Read only at the press; holding the button later in the delivery changes
                // nothing.
                pitch.pitchAway = (held & 0x0001) ? 1 : 0;
                // These flags and the aim belong to one pitch. If pathSet stayed 1 from the last
                // pitch, CommonSteps would never build a path for this one.
                pathSet = 0;
                meterDone = 0;
                AimReset();
                scorer->PitchStart();
                g_director.pitchFlightTimer = kMeterSeconds;
            }
            CommonSteps(1, pad);
            return;
        }
        if (body->pitcherTask.DeliveryBool()) {
            CommonSteps(1, pad);
            return;
        }
        if (scorer->throwPlay) {
            CommonSteps(2, pad);
            return;
        }
        // The runners are dealt with first and this press chooses nothing; the player has to press
        // again.
        if (!offense->RunnersStateBool()) {
            offense->RunnersStateLeave();
            CommonSteps(1, pad);
            return;
        }
        if (g_ballManager.holder != &body->skeleton || g_director.state != kDirectorPitchPhase) {
            CommonSteps(1, pad);
            return;
        }
        stateCode = 500;
        // Tested in this order; a later button wins.
        if (pressed & kCircle) pitch.pitchSlot = 3;
        if (pressed & kTriangle) pitch.pitchSlot = 2;
        if (pressed & kSquare) pitch.pitchSlot = 1;
        if (pressed & kCross) pitch.pitchSlot = 0;
        SlotStateSet(500);
        // Leaves without CommonSteps, which could otherwise read the same press as a pickoff when
        // the body is already in the set.
        return;
    }
    if ((SetBool() && stateCode == 500) || body->pitcherTask.DeliveryBool()) {
        CommonSteps(1, pad);
        return;
    }
    if (scorer->throwPlay) {
        CommonSteps(2, pad);
        return;
    }
    if (CBatter* b = offense->BatterGet()) {
        const int s = b->body ? b->body->batterTask.action.state : 0;
        if (s == 32 || s == 2 || s == 3 || s == 4) {
            offense->RunnersStateLeave();
        }
    }
    CommonSteps(1, pad);
}

// The steps run in order and a later one may replace the code of an earlier one, so 506 wins over
// 505. A fromStep of 2 skips the catcher's return throw.
void CPitcher::CommonSteps(int fromStep, const PadRecord* pad) {
    CTeam* offense = Offense();
    const uint32_t flags = g_ballManager.flags;
    const int action = ActionGet();
    if (fromStep <= 1 && !scorer->throwPlay && !team->slots[1].catcher.pendingThrow && catcherBody &&
        g_ballManager.holder == &catcherBody->skeleton && action != 17 && action != 18) {
        stateCode = 505;
        if (CBatter* b = offense->CurrentBatterGet()) {
            b->NewPitch();
        }
    }
    if ((flags & STATE_IN_THROW) && (flags & STATE_HIT_END)) {
        stateCode = 506;
    }
    if (!(flags & STATE_IN_PITCH) && SetBool() && stateCode == 500 && !computerControlled && pad) {
        const uint16_t pressed = pad->pressed;
        // Path places 1-2 belong to first, 3-4 to second and 5-6 to third. Only one button counts,
        // circle before square before triangle: circle and triangle together with a runner only on
        // second give base 0 and no throw.
        int base = 0;
        if (pressed & kCircle) {
            base = offense->BasePathBool(1, 2) ? 1 : 0;
        } else if (pressed & kSquare) {
            base = offense->BasePathBool(5, 6) ? 3 : 0;
        } else if (pressed & kTriangle) {
            base = offense->BasePathBool(3, 4) ? 2 : 0;
        }
        if (base && PickoffAllowedBool(base)) {
            PickoffThrow(base);
        }
    }
    // Tells the batter the pitch is coming, unless he is in action 33, and clears the code so that
    // 501 is not posted again.
    if (body->pitcherTask.DeliveryEndingBool()) {
        CBatter* b = offense->BatterGet();
        if (b && b->body && b->body->batterTask.action.state != 33) {
            b->SlotStateSet(200);
            stateCode = 0;
        }
    }
    if (body->pitcherTask.DeliveryBool() && !scorer->throwPlay && !computerControlled) {
        // The meter copies the countdown while cross stays held and freezes at the first frame
        // without it. If the last held frame read 0.6, meterValue stays 0.6 even if cross is
        // pressed again.
        float& countdown = g_director.pitchFlightTimer;
        if (countdown > 0.0f) {
            AimSteer();
            if (!meterDone) {
                if (pad && (pad->buttons & kCross)) {
                    pitch.meterValue = countdown;
                } else {
                    meterDone = 1;
                }
            }
        } else if (!pathSet) {
            // Must run once per pitch, since PathSet also charges the pitcher's stamina.
            PathSet();
            pathSet = 1;
        }
    }
    SlotStateSet(stateCode);
}

void CPitcher::ComputerUpdate(int* code) {
    if (g_playBall.freeze) {
        return;
    }
    // The delay counts down only in the set position. A pickoff is considered every frame, with
    // gate 0 during the delay and 1 after it.
    if (SetBool() && *code == 500) {
        if (pitchDelay > 0.0f) {
            pitchDelay -= Game_FrameTime;
        }
        const int base = PickoffChoose(pitchDelay <= 0.0f ? 1 : 0);
        if (base != 0 && PickoffAllowedBool(base)) {
            PickoffThrow(base);
            return;
        }
        if (pitchDelay > 0.0f || g_ballManager.batTiming.guessInput) {
            return;
        }
        *code = 501;
        // A pitchout is considered only when no walk pitch was decided, and both are settled
        // before the path is built. The computer has no meter, so its path is set here at once.
        pitch.pitchAway = WalkPitchDecide();
        if (pitch.pitchAway == 0) {
            pitch.pitchAway = PitchoutDecide();
        }
        PathSet();
        scorer->PitchStart();
        return;
    }
    CTeam* offense = Offense();
    if (body->pitcherTask.DeliveryBool() || scorer->throwPlay || g_ballManager.holder != &body->skeleton) {
        return;
    }
    if (!offense->RunnersStateBool()) {
        offense->RunnersStateLeave();
        return;
    }
    CBatter* b = offense->CurrentBatterGet();
    // The wait below counts only while the batter stands ready, so time he spends walking up does
    // not shorten it.
    if (!b || !b->body || b->body->role != 4 || !BatterWaitingState(b->body->batterTask.action.state)) {
        return;
    }
    if (waitTime > 0.0f) {
        waitTime -= Game_FrameTime;
    }
    // Wanting a pickoff only cuts the wait short. The throw itself has to come from the set, so
    // code 500 is given first and the question is asked again there.
    if (*code != 500 && *code != 501 && PickoffChoose(pitchDelay <= 0.0f ? 1 : 0) != 0) {
        waitTime = 0.0f;
    }
    if (waitTime > 0.0f || *code == 500 || *code == 501) {
        return;
    }
    waitReload = 1.0f;
    spare = 8.0f;
    // Drawn now but spent later in the set: a draw of 0.5 adds about 30 frames at 60 a second.
    pitchDelay = RandomLcg_Range(0.3f, 1.0f);
    *code = 500;
    waitTime = waitReload;
    pitch.pitchSlot = PitchChoose();
    AimChoose();
}

// ---- pickoffs ----------------------------------------------------------------------------

int CPitcher::PickoffAllowedBool(int base) {
    const Vec3& point = g_basePoints[base == 1 ? 1 : (base == 3 ? 3 : 2)];
    CBaserunner* r = Offense()->ClosestRunnerGet(&point);
    if (!r || !r->body || r->body->role != 5) {
        return 0;
    }
    // A throw to second needs somebody to take it. With both middle infielders away (on their
    // way back from a play, or playing deep) the pitcher himself is the nearest to the bag:
    // he would be put on it and throw to himself, and the ball would hang at the end of its
    // path with nobody to catch it, so the play could never end. No throw then.
    if (base == 2 && team->ClosestGet(2) == 0) {
        return 0;
    }
    // Actions 3 and 6 are a runner off the base in his lead; in any other action there is no
    // throw.
    const int a = r->body->runnerTask.actionNumber;
    return a == 3 || a == 6 ? 1 : 0;
}

int CPitcher::PickoffThrow(int base) {
    const PickoffEvent e{base};
    EventMan::Post(EVENT_PICKOFF, &e, 0);

    // First and third always go to slots 2 and 4; at second the nearest man takes it, which is why
    // PickoffAllowedBool refuses when that is the pitcher.
    const int receiver = base == 1 ? 2 : (base == 3 ? 4 : team->ClosestGet(2));
    scorer->ThrowPlayStart();
    const Vec3 target = g_playBall.BaseTargetGet(base, 0);
    if (receiver < 0 || receiver >= CTeam::kSlots) {
        return 0;  // nobody to take the throw
    }
    CBPlayer& r = team->slots[receiver];
    r.BodyIdle();
    if (base == 2) {
        g_playBall.CoverSideSet(receiver);
    }
    CPlayerMotion* rb = r.body;
    // The receiver is put on the bag at once instead of running there, so the throw's target is
    // worked out from his final place.
    ReceiverOnBase(rb, target, base);
    body->pitcherTask.throwSpeed = kPickoffSpeed;
    Vec3 catchPoint;
    CPlayerMotion::PitcherTargetSet(&catchPoint, body, rb);
    r.stateCode = 404;
    team->throwerSlot = 0;
    team->ThrowTargetSet(receiver, base, 4);
    stateCode = base == 1 ? 509 : (base == 2 ? 511 : 510);
    SlotStateSet(stateCode);
    return 0;
}

// ---- the human's aim ---------------------------------------------------------------------

void CPitcher::AimReset() {
    // The identity has to come first, because the aim point is stored in row 3 of the same matrix
    // and would be wiped.
    Matrix4Identity(&pitch.aimMatrix);
    pitch.AimSet(g_ballManager.strikeZone.centre, 1.0f);
}

void CPitcher::AimSteer() {
    const BallTrack& zone = g_ballManager.strikeZone;
    const Vec3 c = zone.centre;
    Vec3 aim = pitch.AimGet();
    // The step grows with the distance from the centre, at 1.2 x distance + 2.25 feet a second.
    // With an animStep of 1/60 that is 0.0375 feet at the centre and 0.1375 at 5 feet out.
    const float d = std::sqrt(VecDistSq(&c, &aim));
    // Over the players' frame: the step the player manager last stepped with.
    const float step = (d / 25.0f + 0.075f) * 30.0f * PlayerManager::animStep;
    const float reachX = g_ballManager.BodyWindowReach();
    // If the zone's upper edge lies 1 foot above its centre, the aim may go 3 feet up or down.
    const float reachY = 3.0f * (zone.upper.y - c.y);
    const PadRecord* pad = Pad::Record(controller);
    const uint16_t held = pad ? pad->buttons : 0;
    const bool swap = GetGameSetting(LowMem_Settings(), kSettingSwapLeftRight) == 4;
    const int right = swap ? kLeft : kRight;
    const int left = swap ? kRight : kLeft;
    // Each move is clamped to the box around the centre and put back on the zone's plane. Two held
    // directions both use the step computed above, so a diagonal covers more ground than a
    // straight move.
    auto apply = [&](float dx, float dy) {
        aim.x += dx;
        aim.y += dy;
        aim.z = c.z;
        aim.x = aim.x < c.x - reachX ? c.x - reachX : (aim.x > c.x + reachX ? c.x + reachX : aim.x);
        aim.y = aim.y < c.y - reachY ? c.y - reachY : (aim.y > c.y + reachY ? c.y + reachY : aim.y);
    };
    if (held & kUp) apply(0.0f, step);
    if (held & kDown) apply(0.0f, -step);
    if (held & right) apply(step, 0.0f);
    if (held & left) apply(-step, 0.0f);
    pitch.AimSet(aim, pitch.aimMatrix.m[15]);
}
