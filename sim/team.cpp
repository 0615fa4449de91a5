/*
 * Steps one team's slots through the match and answers questions about them: who bats, who stands
 * where on the base path, who is nearest a point, how soon the ball can reach a base. On the
 * fielding side a step first settles which slot holds the ball; then roles, manager, coach and
 * bodies run in that order, so bodies act on decisions of the same step. Base path index 0 is the
 * start at home, 1, 3, 5 and 7 are first, second, third and home again, and even numbers between
 * them are the stretches. A slot number of -1 means nobody.
 */
#include "sim/team.h"

#include <cmath>
#include <cstdio>

#include "core/data.h"
#include "core/debug_menu.h"
#include "core/diamond.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "platform/halt.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"

namespace {

// Starting best value of the nearest searches. Where squared distances are compared it reaches
// only about 316 units; ClosestCoverGet compares plain distances, and BaseOccupantGet uses it for
// a time.
constexpr float kFar = 100000.0f;

// A b of 0 asks for the single index a: (2, 0) matches only 2, while (1, 3) matches 1, 2 and 3.
bool InPathRange(int index, int a, int b) {
    const int hi = b != 0 ? b : a;
    return a <= index && index <= hi;
}

// Measured on the ground plane, so a difference in height does not count.
float GroundDist(const Vec3& a, const Vec3& b) { return MathSqrt(VecDistSqXZ(&a, &b)); }

// Asks for the base with 0 as second argument, while RunnerNearBaseGet asks with 1, so do not
// assume that both measure from the same spot.
Vec3 CoverPoint(int base) { return g_playBall.BaseTargetGet(base, 0); }

}  // namespace

bool CTeam::Frozen() const { return g_playBall.freeze != 0; }

// A batting question put to the fielding team is a programming error, so it ends in Halt with the
// message instead of a made-up answer.
void CTeam::OffenseOnly(const char* message) const {
    if (fielding) {
        plat::Halt("%s", message);
    }
}

// The role alone is not enough: a slot can still have the runner role when the scorer already has
// it out, and such a runner must not occupy the base path.
int CTeam::RunnerCounts(int s) {
    return slots[s].RoleGet() == ROLE_RUNNER && !scorer->OutBool(s) ? 1 : 0;
}

int CTeam::LineupFirstGet(int batting) const { return g_playBall.LineupFirstGet(batting); }
int CTeam::LineupLastGet(int batting) const { return g_playBall.LineupLastGet(batting); }

// ---- life cycle ------------------------------------------------------------------------

void CTeam::Init(int controllerArg, int sideArg, int dhArg, int computerArg) {
    controller = controllerArg;
    side = sideArg;
    computer = computerArg;
    designatedHitter = dhArg;
    battingOrderPosition = 0;
    nextBattingOrderPosition = 0;
    paceFactor = 1.0f;
    scorer = &g_playBall.scorer;
    ballManager = &g_ballManager;
    // Side 1 is the home team and starts in the field; the other side is away and bats first.
    fielding = sideArg == 1 ? 1 : 0;
    away = sideArg != 1 ? 1 : 0;
    ballHandlerSlot = -1;
    throwerSlot = -1;
    holderSlot = -1;
    previousHolderSlot = -1;
    holdTime = 0.0f;
    batterSlot = -1;

    // Both are given values taken from the flags set above, so these calls have to follow them.
    manager.Init(away, this);
    coach.Init(fielding ? 0 : 1, this);
    // Every slot starts as a fielder, on the batting side too; BatterUp later picks the one who
    // bats.
    for (int s = 0; s < kSlots; ++s) {
        slots[s].Init(s, ROLE_FIELDER, PlayerIdGet(side, s), this);
    }
    // Slots 0 to 8 play the field, so the tenth body is hidden here and again by HalfInningStart.
    CPlayerMotion::Hide(slots[9].body, 1);
    // A fielding team moves on to TEAM_WALKING_TO_SPOTS within the next call. For a batting team
    // that call returns early, so the state stays and Update tries again on each step until the
    // state or the side changes.
    playState = TEAM_TO_SPOTS;
    FieldersToSpots();
}

void CTeam::Update(float dt) {
    if (!ballManager) {
        return;  // not set up yet: there is nobody to step
    }
    const int first = LineupFirstGet(fielding ? 0 : 1);
    const int last = LineupLastGet(fielding ? 0 : 1);
    // While frozen or after the game the roles and bodies still step, but the holder, the manager,
    // the coach and playState are left as they are.
    if (Frozen() || scorer->gameOver) {
        for (int s = first; s <= last; ++s) {
            slots[s].RoleUpdate(dt);
        }
        // A separate pass, so that every role has decided before the first body is stepped.
        for (int s = first; s <= last; ++s) {
            slots[s].BodyUpdate(dt);
        }
        return;
    }

    if (fielding) {
        previousHolderSlot = holderSlot;
        const Kinematics* k = ballManager->holder;
        // Only a holder of this team with a valid slot counts. A ball in the other team's hands
        // gives -1, the same as a loose one.
        const int h = (k && k->team == side && k->slot >= 0 && k->slot < kSlots) ? k->slot : -1;
        if (h != -1) {
            if (h == holderSlot) {
                // The hold clock adds the global frame time, not dt.
                holdTime += Game_FrameTime;
            } else {
                // A new holder ends the throw that brought him the ball: the hold clock restarts,
                // the thrower is forgotten, and all nine fielders react again after ThrowTargetSet
                // had switched the others off.
                CPlayerMotion* b = slots[h].body;
                b->fielderTask.HolderReset(b, slots[h].stateCode);
                holdTime = 0.0f;
                throwerSlot = -1;
                ballHandlerSlot = h;
                for (int s = 0; s <= 8; ++s) {
                    slots[s].ReactSet(1);
                }
            }
            holderSlot = h;
            // Has to be tested before primary is overwritten below: the covers are dealt out again
            // only if somebody other than the coach's choice came up with the ball.
            if (h != coach.primary && !scorer->FirstTouchBool() && scorer->JudgingBool()) {
                coach.CoversAssign(-1);
            }
            coach.primary = h;
        } else {
            holdTime = 0.0f;
            // holderSlot still has the value of the last step here, so this catches the step in
            // which the ball leaves slot 0 or 1 during a throw play.
            if ((holderSlot == 0 || holderSlot == 1) && scorer->throwPlay) {
                coach.CoversAssign(-1);
            }
            // Runs once per release, because holderSlot is cleared right after. The primary
            // fielder becomes the one ThrowTargetSet named as receiver, or stays the old holder if
            // nobody has been named since he got the ball.
            if (holderSlot != -1 && ballHandlerSlot >= 0 && ballHandlerSlot <= 8) {
                coach.primary = ballHandlerSlot;
            }
            holderSlot = -1;
        }
    }

    for (int s = first; s <= last; ++s) {
        slots[s].RoleUpdate(dt);
    }
    // Placed between the two passes, so orders given here can reach the bodies in the same step,
    // while the roles see them one step later.
    manager.Update();
    coach.Update();
    for (int s = first; s <= last; ++s) {
        slots[s].BodyUpdate(dt);
    }

    switch (playState) {
        case TEAM_TO_SPOTS:
            FieldersToSpots();
            break;
        case TEAM_WALKING_TO_SPOTS: {
            // The walk is over only when no slot in the range still has its request pending.
            bool walking = false;
            for (int s = first; s <= last; ++s) {
                walking = walking || slots[s].requestState == REQUEST_TO_SPOT;
            }
            if (!walking) {
                playState = TEAM_IDLE;
            }
            break;
        }
        // BatterUp only sets this state; the batter's player is switched on in the next unfrozen
        // Update, after his slot has been stepped once.
        case TEAM_BATTER_UP:
            PlayerManager::SetPlayerActive(side, batterSlot, 1);
            playState = TEAM_BATTER_ON;
            break;
        default:
            break;
    }
}

void CTeam::ControlSet(int computerArg, int controllerArg) {
    computer = computerArg;
    controller = controllerArg;
    // Starts at slot 0 instead of the first batting slot, because with a designated hitter slot 0
    // does not bat but still needs the setting.
    for (int s = 0; s <= LineupLastGet(1); ++s) {
        slots[s].ControlSet(computerArg, controllerArg);
    }
    if (away) {
        g_playBall.awayComputer = computerArg;
    } else {
        g_playBall.homeComputer = computerArg;
    }
    // The bat timing follows the team at bat, which need not be this one, so it is read again
    // after every change of control.
    g_ballManager.batTiming.BattingTeamSet(g_playBall.OffenseGet()->controller);
}

// Any non-zero value of setting 17 makes the computer field for the team, even when its own
// computer flag is 0.
int CTeam::CpuFieldingBool() const { return GetGameSetting(LowMem_Settings(), 17) != 0 ? 1 : computer; }

void CTeam::PitchReset() {
    // A frozen fielding team is left alone, except in half inning 0, where the reset still goes
    // through.
    if (fielding && Frozen() && scorer->halfInning > 0) {
        return;
    }
    const int first = LineupFirstGet(fielding ? 0 : 1);
    const int last = LineupLastGet(fielding ? 0 : 1);
    // Two passes, so that the play has ended for every slot before the first one is sent back; the
    // coach is reset last, when nobody is in the old play any more.
    for (int s = first; s <= last; ++s) {
        slots[s].FielderGet()->PlayEnd();
    }
    for (int s = first; s <= last; ++s) {
        slots[s].FielderGet()->SpotReturn();
    }
    coach.Reset();
}

// The same order of steps as PitchReset, but the fielders are put on their spots instead of sent
// there, and a frozen team is not skipped.
void CTeam::SpotsPlace() {
    const int first = LineupFirstGet(fielding ? 0 : 1);
    const int last = LineupLastGet(fielding ? 0 : 1);
    for (int s = first; s <= last; ++s) {
        slots[s].FielderGet()->PlayEnd();
    }
    for (int s = first; s <= last; ++s) {
        slots[s].FielderGet()->SpotPlace();
    }
    coach.Reset();
}

void CTeam::SideChange() {
    // Before the first half inning there is nothing to swap.
    if (scorer->halfInning == 0) {
        return;
    }
    coach.SideChange();
    for (int s = 0; s <= LineupLastGet(1); ++s) {
        // Passes the side to come: a fielding team (1) asks for 0, a batting team (0) asks for 1.
        // The fielding flag itself is not changed here.
        slots[s].SideChangeRequest(1 - fielding);
    }
}

void CTeam::HalfInningStart() {
    if (fielding) {
        // Slots are placed through their fielder objects first; only then does slot 0 get the ball
        // and turn into the pitcher, so the placing cannot disturb him in that role.
        SpotsPlace();
        g_ballManager.BallToHand(&slots[0].body->skeleton, 0);
        slots[0].RoleChange(ROLE_PITCHER);
        CPlayerMotion::Hide(slots[9].body, 1);
        for (int s = 0; s <= 8; ++s) {
            slots[s].ReactSet(1);
        }
        return;
    }
    // In half inning 0 the batting team is not sent to the dugout; from then on it is sent at the
    // start of each half it bats.
    if (scorer->halfInning != 0) {
        for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
            slots[s].DugoutSend();
        }
    }
}

void CTeam::OffenseClear() {
    for (int s = 0; s <= LineupLastGet(1); ++s) {
        slots[s].OffenseLeave();
    }
}

void CTeam::FieldersToSpots() {
    if (!fielding) {
        return;
    }
    // A handler left from the last play would otherwise still be used by BallTimeToBase.
    ballHandlerSlot = -1;
    for (int s = LineupFirstGet(0); s <= LineupLastGet(0); ++s) {
        slots[s].SpotRequest();
    }
    playState = TEAM_WALKING_TO_SPOTS;
}

// ---- slots and people --------------------------------------------------------------------

CBPlayer* CTeam::BPlayerPtrGet(int index) {
    // The lower bound is 0, not the first lineup slot, so slot 0 can be asked for even when it
    // does not bat. The upper bound changes with the side the team is on.
    if (index < 0 || index > LineupLastGet(fielding ? 0 : 1)) {
        plat::Halt("Bad BPlayerPtrIndex");
    }
    return &slots[index];
}

// Null while the match is frozen, so callers have to test the result.
CPitcher* CTeam::PitcherGet() { return Frozen() ? nullptr : slots[0].PitcherGet(); }
CCatcher* CTeam::CatcherGet() { return Frozen() ? nullptr : slots[1].CatcherGet(); }

CBaserunner* CTeam::BaserunnerGet(int slotArg) {
    if (Frozen()) {
        return nullptr;
    }
    if (fielding) {
        plat::Halt("Tried to get baserunner ptr from defensive team");
    }
    return slots[slotArg].BaserunnerGet();
}

// Goes by batterSlot, not by role as BatterGet does. The slot stays set after the batter has
// become a runner or left the plate.
CBatter* CTeam::CurrentBatterGet() {
    if (Frozen() || batterSlot < 0 || batterSlot >= kSlots) {
        return nullptr;
    }
    return slots[batterSlot].BatterGet();
}

Vec3 CTeam::SlotPosGet(int slotArg) { return slots[slotArg].HumanGet()->PosGet(); }

int CTeam::PlayerIdGet(int sideArg, int slotArg) {
    // The game's teams are selected before the lookup; a side without a record gives -1.
    TeamTable_Use(TeamTableId::kGameTeams);
    const TeamRecord* record = TeamTable_Get(sideArg);
    return record ? record->roster.PlayerAtSlot(slotArg) : -1;
}

// ---- batter and batting order --------------------------------------------------------------

int CTeam::BatterUp() {
    // A refused call leaves the batting order untouched, so no batter is skipped.
    if (Frozen() || scorer->gameOver) {
        return 0;
    }
    OffenseOnly("Wrong team for BatterUp");
    // The slot has to be known before the lines below: the player id and, one step later, the
    // switching on in Update both use it.
    batterSlot = BattingOrderNext();
    slots[batterSlot].BatterStart();
    batterPlayerId = PlayerIdGet(side, batterSlot);
    playState = TEAM_BATTER_UP;
    return 1;
}

int CTeam::BattingOrderNext() {
    const int position = nextBattingOrderPosition;
    const int s = BattingOrderSlotGet(position);
    battingOrderPosition = position;
    // Positions run from 0 to 8, so after 8 the order starts again at 0. The slot returned belongs
    // to the position before this advance.
    nextBattingOrderPosition = position >= 8 ? 0 : position + 1;
    return s;
}

int CTeam::BattingOrderSlotGet(int position) {
    TeamRecord* record = TeamTable_Get(side);
    int s = record ? record->roster.LineupSlotOfPosition(position) : -1;
    // A batting-order entry that names no batting slot (255 in a cleared roster) is
    // never used as an index: the batter of that place in the order is taken instead.
    const int first = designatedHitter ? 1 : 0;
    const int last = designatedHitter ? 9 : 8;
    // For example, an entry of 255 at position 3 gives slot 4 with a designated hitter, whose team
    // bats slots 1 to 9, and slot 3 without one.
    if (s < first || s > last) {
        s = position + first;
    }
    return s;
}

void CTeam::BattingOrderBack() {
    battingOrderPosition = nextBattingOrderPosition;
    nextBattingOrderPosition = nextBattingOrderPosition <= 0 ? 8 : nextBattingOrderPosition - 1;
}

void CTeam::BatterIdUpdate() { batterPlayerId = PlayerIdGet(side, batterSlot); }

CBatter* CTeam::BatterGet() {
    OffenseOnly("Wrong team for BatterGet");
    if (Frozen()) {
        return nullptr;
    }
    // Searches by role, so the result is null as soon as nobody has the batter role, for instance
    // once he has become a runner.
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (slots[s].RoleGet() == ROLE_BATTER) {
            return slots[s].BatterGet();
        }
    }
    return nullptr;
}

void CTeam::BatterOff() {
    OffenseOnly("Wrong team for BatterOff");
    if (Frozen()) {
        return;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (slots[s].RoleGet() == ROLE_BATTER) {
            slots[s].BatterLeave();
            return;
        }
    }
}

int CTeam::BatterReadyBool() {
    OffenseOnly("Wrong team for BatterReadyBool");
    if (Frozen()) {
        return 0;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (slots[s].RoleGet() == ROLE_BATTER) {
            // Asks the body's task, not the role, so the batter is ready only when his body has
            // got that far.
            const int t = slots[s].body->batterTask.action.state;
            return t == 4 || t == 32 ? 1 : 0;
        }
    }
    return 0;
}

int CTeam::BatterUpBool() {
    OffenseOnly("Wrong team for BatterUp");
    if (Frozen()) {
        return 0;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (slots[s].RoleGet() == ROLE_BATTER) {
            // The list contains both states BatterReadyBool accepts, so a ready batter is also up,
            // but not the other way round.
            switch (slots[s].body->batterTask.action.state) {
                case 1: case 2: case 3: case 4: case 7: case 15: case 16: case 23: case 26: case 32:
                    return 1;
                default:
                    return 0;
            }
        }
    }
    return 0;
}

int CTeam::BatterReready() {
    // The order decides the answer: a third strike returns 3 even if the scorer also has him out.
    // In these three cases his task is not restarted; otherwise the result is that of the restart.
    if (scorer->strikes == 3) {
        return 3;
    }
    if (scorer->walkInProgress) {
        return scorer->walkInProgress;
    }
    if (scorer->OutBool(batterSlot)) {
        return 1;
    }
    return slots[batterSlot].BatterTaskRestart();
}

void CTeam::BatterReset() {
    CBPlayer& b = slots[batterSlot];
    if (b.role == ROLE_BATTER) {
        b.BatterGet()->BatterResume();
    } else {
        const int wasRunner = b.role == ROLE_RUNNER;
        b.RoleChange(ROLE_BATTER);
        // Only the runner's change back resumes the batter. One who had already walked off
        // (he took the foul for a third strike) would get the role alone, his body left in
        // its old task, and never face another pitch: he resumes the same way.
        if (!wasRunner && b.role == ROLE_BATTER) {
            b.BatterGet()->BatterResume();
        }
    }
    for (int i = 0; i < 4; ++i) {
        CPlayerMotion::TaskIdle(b.body, 1);
    }
}

// ---- base paths ----------------------------------------------------------------------------

int CTeam::BasePathBool(int a, int b) {
    OffenseOnly("Wrong team for BasePathBool");
    // The path ends at index 7, home, so a search from 8 on finds nobody.
    if (Frozen() || a >= 8) {
        return 0;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (RunnerCounts(s) && InPathRange(slots[s].runner.basePathIndex, a, b)) {
            return 1;
        }
    }
    return 0;
}

CHuman* CTeam::BasePathHumanGet(int a, int b) {
    OffenseOnly("Wrong team for BasePathHumanGet");
    if (Frozen() || a >= 8) {
        return nullptr;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (RunnerCounts(s) && InPathRange(slots[s].runner.basePathIndex, a, b)) {
            return &slots[s].runner;
        }
        // At index 0 the batter counts as well as a runner. Slots are searched in order and the
        // first match of either kind is returned.
        if (a == 0 && slots[s].RoleGet() == ROLE_BATTER) {
            return &slots[s].batter;
        }
    }
    return nullptr;
}

// Unlike BasePathHumanGet this finds runners only, so index 0 gives null while the batter is still
// a batter.
CBaserunner* CTeam::BasePathPlayerGet(int a, int b) {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    if (Frozen() || a >= 8) {
        return nullptr;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (RunnerCounts(s) && InPathRange(slots[s].runner.basePathIndex, a, b)) {
            return &slots[s].runner;
        }
    }
    return nullptr;
}

CBaserunner* CTeam::BaseOccupantGet(int a, int b) {
    if (Frozen()) {
        return nullptr;
    }
    // Two runners can share a base only at an odd index, and the choice between them is made only
    // for a single index, not for a range.
    if ((a & 1) && b == 0 && scorer->IndexSharedBool(a)) {
        CBaserunner* best = nullptr;
        float bestTime = kFar;
        for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
            if (!RunnerCounts(s) || slots[s].runner.basePathIndex != a) {
                continue;
            }
            // A runner the scorer wants back at his base is taken at once. Otherwise the smallest
            // timeAtBase wins: of 4.0 and 0.5 the runner with 0.5 is returned.
            if (scorer->RetouchBool(s)) {
                return &slots[s].runner;
            }
            if (slots[s].runner.timeAtBase < bestTime) {
                bestTime = slots[s].runner.timeAtBase;
                best = &slots[s].runner;
            }
        }
        return best;
    }
    return BasePathPlayerGet(a, b);
}

int CTeam::LeadRunnerBool(int a, int slotArg) {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    if (a >= 8 || slotArg < 0 || slotArg >= kSlots || !RunnerCounts(slotArg)) {
        return 0;
    }
    const int origin = scorer->StartBaseGet(slotArg);
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        // On a shared index the lead belongs to the runner who started further along: if runners
        // from bases 1 and 2 are both on index 3, the one from 2 leads. Equal start bases deny it
        // to neither. The slot's own index is not compared with a.
        if (s != slotArg && RunnerCounts(s) && slots[s].runner.basePathIndex == a && scorer->StartBaseGet(s) > origin) {
            return 0;
        }
    }
    return 1;
}

int CTeam::TrailRunnerBool(int a, int slotArg) {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    if (a >= 8 || slotArg < 0 || slotArg >= kSlots || !RunnerCounts(slotArg)) {
        return 0;
    }
    const int origin = scorer->StartBaseGet(slotArg);
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        // The mirror of LeadRunnerBool: a runner with a lower start base on the same index takes
        // the trailing place away.
        if (s != slotArg && RunnerCounts(s) && slots[s].runner.basePathIndex == a && scorer->StartBaseGet(s) < origin) {
            return 0;
        }
    }
    return 1;
}

CBaserunner* CTeam::LeadRunnerGet(int a) {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    if (a >= 8) {
        return nullptr;
    }
    CBaserunner* best = nullptr;
    int bestOrigin = -1;
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (!RunnerCounts(s) || slots[s].runner.basePathIndex != a) {
            continue;
        }
        const int origin = scorer->StartBaseGet(s);
        // A runner without a start base is passed over, so the result can be null although
        // somebody is on that index.
        if (origin != -1 && origin > bestOrigin) {
            bestOrigin = origin;
            best = &slots[s].runner;
        }
    }
    return best;
}

CHuman* CTeam::RunnerOnPathGet(int a) {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    // Index 0 may hold the batter, whom LeadRunnerGet would not find.
    if (a != 0) {
        return LeadRunnerGet(a);
    }
    return BasePathHumanGet(0, 0);
}

int CTeam::RunnerHomeBool() {
    OffenseOnly("Wrong team for BasePathBool");
    if (Frozen()) {
        return 0;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (RunnerCounts(s) && slots[s].runner.basePathIndex == 7) {
            return 1;
        }
    }
    return 0;
}

int CTeam::RunnerNearBaseGet(int base) {
    if (Frozen()) {
        return -1;
    }
    const Vec3 point = g_playBall.BaseTargetGet(base, 1);
    // Base n has index 2n - 1, and one index either way is accepted. For second base that is 3, so
    // runners on 2, 3 and 4 qualify: on the bag or on the stretch before or after it.
    const int baseIndex = 2 * base - 1;
    int best = -1;
    float bestDist = kFar;
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (!RunnerCounts(s)) {
            continue;
        }
        const int diff = slots[s].runner.basePathIndex - baseIndex;
        if (diff <= -2 || diff >= 2) {
            continue;
        }
        const Vec3 p = slots[s].runner.PosGet();
        const float d = VecDistSqXZ(&p, &point);
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    return best;
}

int CTeam::RunnersStillBool() {
    if (scorer->RunnersHoldBool() || scorer->AwardBool()) {
        return 0;
    }
    // The search can also return the batter, who does not count as movement; only somebody already
    // running from home does.
    CHuman* atHome = BasePathHumanGet(0, 0);
    if (atHome && atHome->RunnerBool()) {
        return 0;
    }
    if (scorer->BaseSharedBool()) {
        return 0;
    }
    // Even indices are the stretches between bases, so anyone there is still under way.
    if (BasePathBool(2, 0) || BasePathBool(4, 0) || BasePathBool(6, 0)) {
        return 0;
    }
    // Standing on first, second or third is not enough: a runner in state 11 or on his way back
    // still keeps the play alive.
    for (int a = 1; a <= 5; a += 2) {
        const CBaserunner* r = BasePathPlayerGet(a, 0);
        if (r && (r->runState == 11 || r->runningBack)) {
            return 0;
        }
    }
    return 1;
}

int CTeam::StealBool() {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    if (Frozen()) {
        return 0;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (RunnerCounts(s) && slots[s].runner.stealFlag) {
            return 1;
        }
    }
    return 0;
}

int CTeam::RunnerHoldBool() {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    if (Frozen()) {
        return 0;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        if (RunnerCounts(s) && slots[s].runner.holdFlag) {
            return 1;
        }
    }
    return 0;
}

void CTeam::RunnerHoldSet() {
    OffenseOnly("Wrong team for BasePathPlayerGet");
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        // Runners who are stealing are left out, so a hold does not call off a steal.
        if (RunnerCounts(s) && !slots[s].runner.stealFlag) {
            slots[s].runner.holdFlag = 1;
        }
    }
}

void CTeam::RunnersStateLeave() {
    if (Frozen()) {
        return;
    }
    for (int s = LineupFirstGet(fielding ? 0 : 1); s <= LineupLastGet(fielding ? 0 : 1); ++s) {
        // Tests the plain role, not RunnerCounts, so a runner the scorer has out is taken off as
        // well.
        if (slots[s].RoleGet() == ROLE_RUNNER && slots[s].runner.runState == 7) {
            slots[s].RunnerLeave();
        }
    }
}

int CTeam::RunnersStateBool() {
    // A frozen match counts as ready, and so does a team without runners, so a caller waiting on
    // this is not held up.
    if (Frozen()) {
        return 1;
    }
    for (int s = LineupFirstGet(fielding ? 0 : 1); s <= LineupLastGet(fielding ? 0 : 1); ++s) {
        if (slots[s].RoleGet() == ROLE_RUNNER && !slots[s].runner.ReadyBool()) {
            return 0;
        }
    }
    return 1;
}

// ---- nearest people ------------------------------------------------------------------------

int CTeam::ClosestToPoint(const Vec3& point) {
    const int first = LineupFirstGet(fielding ? 0 : 1);
    const int last = LineupLastGet(fielding ? 0 : 1);
    int best = -1;
    float bestDist = kFar;
    int nearest = -1;  // nearest used slot at any distance
    float nearestDist = 0.0f;
    for (int s = first; s <= last; ++s) {
        const Vec3 p = SlotPosGet(s);
        const float d = VecDistSq(&p, &point);
        // Somebody 400 units away gives 160000, which is above kFar, so he can only be returned
        // through the fallback below.
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
        if (nearest == -1 || d < nearestDist) {
            nearest = s;
            nearestDist = d;
        }
    }
    if (best == -1) {
        // Callers use the slot without testing it: rather than no slot, the nearest one.
        std::printf("ClosestGet - None Found\n");
        best = nearest != -1 ? nearest : first;
    }
    return best;
}

int CTeam::ClosestGet(int base) { return ClosestToPoint(CoverPoint(base)); }

int CTeam::ClosestToPointGet(const Vec3* point) { return ClosestToPoint(*point); }

// Looks for the nearest man to the base and, beside him, for one already running to it, then
// prefers the runner if the nearest man is not practically there.
int CTeam::ClosestCoverGet(int base) {
    const Vec3 point = CoverPoint(base);
    const int first = LineupFirstGet(fielding ? 0 : 1);
    const int last = LineupLastGet(fielding ? 0 : 1);
    int best = -1;
    float bestDist = kFar;
    int candidate = -1;
    // A man on his way counts only within 45 units of the base; among several the closest wins.
    float candidateDist = 45.0f;
    for (int s = first; s <= last; ++s) {
        const Vec3 p = SlotPosGet(s);
        const float d = MathSqrt(VecDistSq(&p, &point));
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
        const CTaskFielder& task = slots[s].body->fielderTask;
        // The limit of 4.0 is squared, so his move target has to lie within 2 units of the base.
        if (task.moveFlag && VecDistSqXZ(&task.moveTarget, &point) <= 4.0f && d <= candidateDist &&
            (candidate == -1 || d < candidateDist)) {
            candidateDist = d;
            candidate = s;
        }
    }
    if (best == -1) {
        return ClosestGet(base);
    }
    // With the nearest man 10 units off, one on his way from 17 is chosen, since 17 is below 18,
    // but not one from 19. A man within 6 units keeps the base in any case.
    if (bestDist > 6.0f && candidate != -1 && candidateDist < bestDist + 8.0f) {
        return candidate;
    }
    return best;
}

CBaserunner* CTeam::ClosestRunnerGet(const Vec3* point) {
    OffenseOnly("Wrong team for ClosestRunnerGet");
    if (Frozen()) {
        return nullptr;
    }
    CBaserunner* best = nullptr;
    float bestDist = kFar;
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        // Runners already out are included, since only the role is tested.
        if (slots[s].RoleGet() != ROLE_RUNNER) {
            continue;
        }
        const Vec3 p = slots[s].runner.PosGet();
        const float d = VecDistSqXZ(&p, point);
        if (d < bestDist) {
            bestDist = d;
            best = &slots[s].runner;
        }
    }
    return best;
}

int CTeam::BaseNearGet(int slotArg) {
    const Vec3 p = SlotPosGet(slotArg);
    for (int base = 1; base <= 4; ++base) {
        const Vec3 c = CoverPoint(base);
        // The limit is squared and comes to about 31.6 units. The first base in the order 1 to 4
        // is returned, with home as 4.
        if (VecDistSqXZ(&p, &c) < 1000.0f) {
            return base;
        }
    }
    return -1;
}

// ---- the ball's time and the field ------------------------------------------------------------

float CTeam::BallTimeToBase(int base, int next) {
    // Once the play is decided the ball counts as far too late for any base.
    if (scorer->playDecided) {
        return 100.0f;
    }
    const Vec3 basePoint = CoverPoint(base);
    // Adds the relay from the base to the next one; a next of -1 means there is none.
    auto onward = [&](const CFielder* f, float t) {
        if (next != -1) {
            const Vec3 n = CoverPoint(next);
            t += f->ThrowTimeGet(GroundDist(basePoint, n));
        }
        return t;
    };
    // With the ball in hand only the throw from where the holder stands is counted.
    if (holderSlot >= 0 && holderSlot < kSlots) {
        const CFielder* f = slots[holderSlot].FielderGet();
        return onward(f, f->ThrowTimeGet(GroundDist(SlotPosGet(holderSlot), basePoint)));
    }
    // The coach's choice goes before the handler; if neither is known, a flat 3.0 is returned.
    int c = coach.primary != -1 ? coach.primary : ballHandlerSlot;
    if (c == -1) {
        return 3.0f;
    }
    const int u = ballHandlerSlot;
    if (scorer->FirstTouchBool() || scorer->throwPlay) {
        if (u >= 0 && u < kSlots) {
            const CFielder* f = slots[u].FielderGet();
            const Vec3 up = SlotPosGet(u);
            // The ball is counted as going to targetBase first, and each further leg costs 0.6 on
            // top of its flight. With flights of 1.0 to second and 0.7 on to first, the time to
            // first is 1.0 + 0.7 + 0.6 = 2.3.
            if (targetBase != 5) {
                const Vec3 target = CoverPoint(targetBase);
                float t = f->ThrowTimeGet(GroundDist(up, target));
                if (base != targetBase) {
                    t += f->ThrowTimeGet(GroundDist(target, basePoint)) + 0.6f;
                }
                if (next != -1) {
                    const Vec3 n = CoverPoint(next);
                    t += f->ThrowTimeGet(GroundDist(basePoint, n)) + 0.6f;
                }
                return t;
            }
            // With targetBase at 5 the way is counted from the ball to the handler and from him to
            // the base.
            const Vec3 ball = ballManager->BallPosition();
            const float toBase = GroundDist(up, basePoint);
            float t = f->ThrowTimeGet(GroundDist(ball, up)) + f->ThrowTimeGet(toBase);
            // A receiver this close to the base hardly has to throw, so a little time is taken
            // off.
            if (toBase < 8.0f) {
                t -= 0.2f;
            }
            return onward(f, t);
        }
        const Vec3 ball = ballManager->BallPosition();
        // Nobody valid is handling the ball, so the man nearest to it is used in the estimate
        // below.
        c = ClosestToPointGet(&ball);
    }
    if (c < 0 || c >= kSlots) {
        return 3.0f;
    }
    const CFielder* f = slots[c].FielderGet();
    // What is left until the coach's expected pickup, plus 0.1 and never less than 0.1. An
    // expected time of 2.0 at pathTime 1.5 gives 0.6; at pathTime 2.5 the sum is -0.4 and becomes
    // 0.1. The throw is then measured from the pickup point, not from where the fielder is now.
    float wait = coach.time[c] + 0.1f - ballManager->pathTime;
    wait = wait > 0.1f ? wait : 0.1f;
    const float t = wait + f->ThrowTimeGet(GroundDist(coach.point[c], basePoint));
    return onward(f, t);
}

float CTeam::BallArrivalWait() {
    if (scorer->playDecided) {
        return 100.0f;
    }
    const int p = coach.primary;
    // The same wait as in BallTimeToBase, without the throw. It is 0 once the ball is held or
    // touched, or when there is no primary fielder.
    if (holderSlot == -1 && p >= 0 && p < kSlots && !scorer->FirstTouchBool()) {
        const float wait = coach.time[p] + 0.1f - ballManager->pathTime;
        return wait > 0.1f ? wait : 0.1f;
    }
    return 0.0f;
}

float CTeam::ThrowTimeBetweenBases(int a, int b) {
    // A flat speed for every arm: bases 90 units apart take about 0.68.
    return GroundDist(CoverPoint(a), CoverPoint(b)) / 132.0f;
}

Vec3 CTeam::DugoutLocGet() const {
    const float* box = away ? PosInfo::stadium.awayDugout : PosInfo::stadium.homeDugout;
    // A box that crosses the line through home and second base is bad data; the debug
    // message that says so prints nothing, and the midpoint serves all the same.
    if (box[0] > 0.0f && box[3] < 0.0f) {
        DebugPrintf(away ? "CTeam::DugoutLocGet() - bad Dugout location data on Away team\n"
                         : "CTeam::DugoutLocGet() - bad Dugout location data on Home team\n");
    }
    // The box is two opposite corners, three numbers each, so x values of 40 and 60 give 50.
    return Vec3{(box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f};
}

void CTeam::FacingsApply() {
    if (scorer->throwPlay) {
        return;
    }
    for (int s = LineupFirstGet(fielding ? 0 : 1); s <= LineupLastGet(fielding ? 0 : 1); ++s) {
        CFielder* f = slots[s].FielderGet();
        // Slots 0 and 1, the pitcher and the catcher, keep the stance they have.
        if (s >= 2) {
            f->StanceRequestA();
        }
        // The heading is written into the fielder task, so the body must be running that task. The
        // table holds degrees by slot.
        if (f->state == 1 && slots[s].body->RoleWord() == 1) {
            slots[s].body->fielderTask.action.arrivalHeading = HeadingWrap(g_defaultFacings[s] * CHuman::kDegToRad);
        }
    }
}

void CTeam::RunToDefault() {
    if (!fielding) {
        plat::Halt("RunToDefault Invalid for offense");
    }
    if (Frozen()) {
        return;
    }
    for (int s = LineupFirstGet(0); s <= LineupLastGet(0); ++s) {
        const float u = static_cast<float>(plat::Rand()) / 2147483648.0f;
        // The pitcher and the catcher in their battery roles stay with the battery: moving
        // their idle fielder objects would steer (or, with a hidden walk pending, hide) a
        // body that the battery role is using.
        if (slots[s].RoleGet() == ROLE_FIELDER) {
            // Each fielder draws his own delay, so they do not all set off together: a u of 0
            // gives 0.1, a u of 0.5 gives 0.55.
            slots[s].FielderGet()->SpotReturnAfter(u * 0.9f + 0.1f);
        }
    }
}

void CTeam::BallToPitcher() {
    if (holderSlot > 1 && holderSlot < kSlots) {
        slots[holderSlot].FielderGet()->StanceRequestA();
    }
    // The role changes before HumanGet is asked, so slot 0 takes the ball and walks back as a
    // fielder, not as the pitcher.
    slots[0].RoleChange(ROLE_FIELDER);
    CHuman* pitcher = slots[0].HumanGet();
    pitcher->BallTake();
    pitcher->SpotReturn();
    ballHandlerSlot = 0;
}

void CTeam::RunnerChaseCancel(int slotArg) {
    for (int s = LineupFirstGet(fielding ? 0 : 1); s <= LineupLastGet(fielding ? 0 : 1); ++s) {
        slots[s].FielderGet()->TagTargetDrop(slotArg);
    }
}

void CTeam::FieldLeave(int slotArg) {
    if (fielding) {
        // On the third out the catcher gives up his role before the fielders are told that the
        // runner is done.
        if (scorer->outs == 3 && slots[1].role == ROLE_CATCHER) {
            slots[1].CatcherLeave();
        }
        for (int s = LineupFirstGet(0); s <= LineupLastGet(0); ++s) {
            if (s != 0) {
                slots[s].FielderGet()->RunnerDone(slotArg);
            }
        }
        return;
    }
    for (int s = LineupFirstGet(1); s <= LineupLastGet(1); ++s) {
        // The other runners are finished off here; the slot passed in is left to the caller.
        if (slots[s].RoleGet() == ROLE_RUNNER && s != slotArg) {
            slots[s].runner.OutFinish();
        }
        if (slots[s].RoleGet() == ROLE_BATTER && !scorer->BatterOutBool()) {
            // ToDugout belongs to the runner, so a batter who is not out has to become one first.
            slots[s].BatterToRunner();
            slots[s].runner.ToDugout();
        }
    }
}

// Names the fielder who is to have the ball for a base. The kind then decides whether he runs to
// the base, goes for a runner, or both.
void CTeam::ThrowTargetSet(int slotArg, int base, int kind) {
    ballHandlerSlot = slotArg;
    targetBase = base;
    // The others stop reacting until Update sees a new holder and switches all nine on again.
    for (int s = 0; s <= 8; ++s) {
        if (s != slotArg) {
            slots[s].ReactSet(0);
        }
    }
    if (slotArg < 0 || slotArg > 8) {
        return;  // slots 9 and above do nothing more
    }
    slots[slotArg].ReactSet(1);
    CFielder* f = slots[slotArg].FielderGet();
    CTaskFielder& task = slots[slotArg].body->fielderTask;
    CTeam* offense = g_playBall.OffenseGet();
    // Here the runner is looked for near the target base, wherever the fielder stands; without one
    // nothing more happens.
    if (kind == 3) {
        const int r = offense->RunnerNearBaseGet(base);
        if (r != -1) {
            f->TagTargetSet(r);
        }
        return;
    }
    if (kind == 4) {
        task.runToBaseRequest = 1;
    }
    const int nearBase = BaseNearGet(slotArg);
    const int runner = nearBase != -1 ? offense->RunnerNearBaseGet(nearBase) : -1;
    // Kinds that need a runner make sense only if the fielder is near a base with a runner close
    // to it; otherwise the request falls back to plain covering. Kind 1 with no runner there, for
    // example, becomes 0.
    const int k = (nearBase == -1 || runner == -1) ? 0 : kind;
    switch (k) {
        case 0: {
            const Vec3 p = SlotPosGet(slotArg);
            int nb = Field::NearestBase(&p);
            if (nb == 0) {
                nb = 4;  // home counts as the end of the base path
            }
            const Vec3 c = CoverPoint(nb);
            const int coverer = nb >= 0 && nb < 5 ? coach.cover[nb] : -1;
            // He is spared the run only if he is within 5 units of the nearest base and is also
            // the one the coach has covering it.
            if (GroundDist(p, c) > 5.0f || coverer != slotArg) {
                task.runToBaseRequest = 1;
            }
            break;
        }
        case 1:
            f->TagTargetSet(runner);
            break;
        case 2:
            task.runToBaseRequest = 1;
            break;
        // Kind 3 has returned above, so kind 4 comes here: with the run already requested, he gets
        // the runner to tag as well.
        default:
            f->TagTargetSet(runner);
            break;
    }
}
