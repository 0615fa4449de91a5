#include "sim/batter.h"

#include <cmath>

#include "core/data.h"
#include "core/diamond.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/random_lcg.h"
#include "core/team_record.h"
#include "director/director.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "scene/world.h"
#include "sim/ball_manager.h"
#include "sim/bplayer.h"
#include "sim/pitch_setup.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

constexpr uint16_t kButtonCircle = 0x20;
constexpr uint16_t kButtonCross = 0x40;
constexpr int kDirectorPitchPhase = 7;  // the pitch is being chosen
constexpr float kHomeZ = Field::kBaseDistance;

// Body windows and the inside window with the batter standing at negative x.
struct Window {
    Vec3 centre;
    float width, height;
};
constexpr Window kBodyWindows[3] = {
    {{-2.8f, 4.8f, 61.5f}, 0.8f, 2.0f},
    {{-3.2f, 3.3f, 61.5f}, 1.0f, 1.3f},
    {{-2.5f, 1.5f, 61.5f}, 0.5f, 2.5f},
};
constexpr Window kInsideWindow = {{-2.2f, 3.5f, 58.0f}, 2.0f, 6.0f};

int RatingA(const PlayerRecord* p, int id) {
    return p ? PlayerRecord::RatingGroupAAdd(const_cast<PlayerRecord*>(p)->Ratings(), id, 0) : 0;
}
int RatingB(const PlayerRecord* p, int id) {
    return p ? PlayerRecord::RatingGroupBAdd(const_cast<PlayerRecord*>(p)->Ratings(), id, 0) : 0;
}
int RatingD(const PlayerRecord* p, int id) {
    return p ? PlayerRecord::RatingGroupDAdd(const_cast<PlayerRecord*>(p)->Ratings(), id, 0) : 0;
}

float Clamp100(float v) { return v < 0.0f ? 0.0f : (v > 100.0f ? 100.0f : v); }

// Strictly inside the window's rectangle grown by margin on every side.
bool InsideGrown(const BallTrack& zone, const Vec3& p, float margin) {
    return p.x > zone.lower.x - margin && p.x < zone.upper.x + margin && p.y > zone.lower.y - margin &&
           p.y < zone.upper.y + margin;
}

CTeam* Fielding() { return g_playBall.DefenseGet(); }
CTeam* Batting() { return g_playBall.OffenseGet(); }

CPitcher* FieldingPitcher() { return Fielding()->slots[0].PitcherGet(); }

int WholeRoll(float hi) { return static_cast<int>(RandomLcg_Range(0.0f, hi)); }

}  // namespace

// ---- set-up ------------------------------------------------------------------------------

void CBatter::Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg) {
    CHuman::Init(index, playerId, teamArg, slotPtr, bodyArg);
    ListenerRegister();
    swingStart = 0.09f;
    swingEnd = 0.17f;
    spare = -1.0f;
    strikeoutBooked = 1;
    buntSpare = 100;
    buntThreshold = 100;
    inBox = swung = strikeCounted = ballCounted = atBatOver = 0;
    insideOnPlusX = decided = willSwing = willHit = 0;
    aimBits = buntAimBits = 0;
    swingLead = 0.0f;
    target = Vec3{0.0f, 0.0f, 0.0f};
    oppositeField = forcedSwing = outOfTheWay = forcedStrike = stanceFlag = bunting = buntDecided = 0;
    batterPlayer = -1;
}

void CBatter::ListenerRegister() {
    g_ballManager.callbackUser = reinterpret_cast<int64_t>(this);
    g_ballManager.callback = &CBatter::FlagCallback;
}

void CBatter::BatterUp() {
    computerControlled = team->CpuBool();
    inBox = 1;
    ListenerRegister();
    for (int i = 0; i < CTaskBatter::kCodes; ++i) {
        body->batterTask.codes[i] = 200 + i;
    }
    StanceSetup();
    BatterTaskStart();
    PitchReset();
    willSwing = willHit = 0;
    pitchout = 0;
    aimBits = buntAimBits = 0;
    oppositeField = 0;
    buntDecided = 0;
    buntThreshold = buntSpare = 100;
    World::ShowPlayerOnMegavue(batterPlayer);
    PlayerManager::BatterChew(batterPlayer, team->side);
}

void CBatter::StanceSetup() {
    if (team) {
        const TeamRecord* record = LowMem_GameTeam(team->side);
        batterPlayer = record ? const_cast<TeamRecord*>(record)->roster.PlayerAtPosition(team->battingOrderPosition)
                              : -1;
    }
    // The body's set-up: batting side (a switch hitter's against this pitcher), build and
    // stance from the roster record.
    if (PlayerRecord* record = LowMem_Player(batterPlayer)) {
        PlayerSetup::FromRoster(&body->setup, record);
        PlayerSetup::ClassSet(&body->setup, body->skeleton.stanceSlot);
    }
    const int batsRight = body->setup.battingSide != 0;

    const PlayerRecord* p = LowMem_Player(batterPlayer);
    const float height = p ? static_cast<float>(p->Attr(40)) : 72.0f;
    const float a = (height - 72.0f) / 12.0f;
    g_ballManager.StrikeZoneSet(Vec3{0.0f, 0.5f * a + 2.5f, 63.0f}, 1.5f, a + 2.0f);

    // The windows are listed for a batter at negative x; batting side 0 stands at positive x,
    // across the plate from where a walk pitch or a pitchout goes wide (side flag 1: x -3).
    const float mirror = batsRight ? 1.0f : -1.0f;
    auto placed = [mirror](const Window& w) { return Vec3{w.centre.x * mirror, w.centre.y, w.centre.z}; };
    g_ballManager.BodyWindowsClear();
    for (const Window& w : kBodyWindows) {
        g_ballManager.BodyWindowAdd(placed(w), w.width, w.height);
    }
    g_ballManager.InsideWindowSet(placed(kInsideWindow), kInsideWindow.width, kInsideWindow.height);
    insideOnPlusX = placed(kBodyWindows[0]).x > 0.0f ? 1 : 0;
    stanceFlag = 0;
}

// The side flag is set for batting side 0, the batter at positive x, as his swing action
// sets it when it resolves the swing: the bat sweeps the plate from his side.
void CBatter::SwingPlaneSet() {
    const BatTiming& bt = g_ballManager.batTiming;
    g_ballManager.batContact.SwingPlaneSet(&g_ballManager, body->setup.battingSide == 0 ? 1 : 0, swingStart, swingEnd, 0.066f,
                                           bt.aimX, 1.0f - bt.aimY);
}

void CBatter::BatterTaskStart() {
    g_playBall.NextPlay();
    g_ballManager.batTiming.BattingTeamSet(team->side);
    SwingPlaneSet();
    CPlayerMotion::AssignTask(body, BODY_BATTER, nullptr, 1);
    scorer->BatterNew();
}

void CBatter::BatterResume() {
    g_playBall.NextPlay();
    ListenerRegister();
    g_ballManager.batTiming.BattingTeamSet(team->side);
    inBox = 1;
    SlotStateSet(0);
    atBatOver = 0;
    // Back in the box after a foul: the ball he hit is no longer in play (his move state
    // would otherwise put him in play again at every update).
    moveState = 0;
    CPlayerMotion::AssignTask(body, BODY_BATTER, nullptr, 1);
    CPlayerMotion::TaskIdle(body, 1);
    strikeoutBooked = 0;
    PitchReset();
}

void CBatter::SwingPlaneRefresh() {
    MY_ASSERT(body != nullptr);
    if (body->role == BODY_BATTER && !body->parked) {
        g_ballManager.batTiming.BattingTeamSet(team->side);
        SwingPlaneSet();
    }
    if (PlayerRecord* record = LowMem_Player(batterPlayer)) {
        CPlayerMotion::BatterSetupRefresh(body, record);
    }
}

void CBatter::NewPitch() {
    if (scorer->strikes >= 3 || scorer->walkInProgress || scorer->OutBool(position)) {
        return;
    }
    strikeoutBooked = 0;
    PitchReset();
}

int CBatter::PitchReset() {
    bunting = ballCounted = strikeCounted = swung = decided = forcedSwing = forcedStrike = 0;
    // Aim belongs to one pitch: an earlier pitch's choice must not steer this one.
    willSwing = willHit = 0;
    aimBits = 0;
    // The bunt decision and its aim are not: made as the pitcher begins, they must outlast
    // the pitch's start, or the batter squares and pulls back before every ball arrives
    // (the bunt's own check makes them again for the next pitch).
    return 1;
}

void CBatter::Leave() {
    inBox = 0;
    atBatOver = 0;
    // Only this batter's own listener is removed: a batter who leaves after the next one
    // came up must not silence him.
    if (g_ballManager.callbackUser == reinterpret_cast<int64_t>(this)) {
        g_ballManager.callback = nullptr;
    }
    SlotStateSet(0);
}

// ---- per frame ---------------------------------------------------------------------------

void CBatter::OutOfTheWayUpdate() {
    CTeam* fielding = Fielding();
    CBaserunner* runner = team->LeadRunnerGet(6);
    const int catcherHolds = fielding->holderSlot == 1;
    if (outOfTheWay) {
        const int runnerComing = runner && runner->body && runner->body->runnerTask.actionNumber == 12;
        if (!runnerComing && !catcherHolds) {
            outOfTheWay = 0;
            if (CBatter* b = team->CurrentBatterGet()) {
                b->body->batterTask.FadeOut(0.0f);
            }
        }
        return;
    }
    if (!runner) {
        return;
    }
    CPlayerMotion* catcherBody = fielding->slots[1].body;
    if (!catcherBody || g_ballManager.holder != &catcherBody->skeleton) {
        return;
    }
    const Matrix4& root = catcherBody->skeleton.skel.bones[0];
    const float dx = root.m[12];
    const float dz = root.m[14] - kHomeZ;
    if (dx * dx + dz * dz >= 8.0f) {
        return;
    }
    CBatter* b = team->CurrentBatterGet();
    if (b && b->slot && b->slot->role == ROLE_BATTER) {
        b->body->batterTask.FadeOut(1000.0f);
        outOfTheWay = 1;
    }
}

void CBatter::StrikeoutBook() {
    if (atBatOver && !forcedStrike && !strikeoutBooked && Fielding()->holderSlot == 1 && !scorer->walkInProgress &&
        scorer->strikes >= 3) {
        scorer->StrikeOut(position);
        strikeoutBooked = 1;
    }
}

void CBatter::Update(float) {
    if (!inBox) {
        return;
    }
    CTeam* fielding = Fielding();
    if (scorer->throwPlay && scorer->walkInProgress && fielding->holderSlot != -1 && fielding->holderSlot != 0 &&
        fielding->holderSlot != 1) {
        CPlayerMotion::Show(body);
    }
    MY_ASSERT(body != nullptr);
    if (body->role != 4) {
        return;
    }
    OutOfTheWayUpdate();

    if (SwingBool()) {
        SlotStateSet(202);
        if (!strikeCounted) {
            swung = 1;
            scorer->SwingStrikeAdd();
            if (inBox && scorer->strikeout) {
                SlotStateSet(204);
            }
        }
        CPlayerMotion::TaskIdle(body, 0);
    }
    bunting = BuntBool();
    body->batterTask.buntIntent = bunting;
    if (SlotStateGet() == 202) {
        return;
    }

    if (!scorer->ballDead && ((g_ballManager.flags & STATE_IN_HIT) || moveState == 207)) {
        SlotStateSet(201);
        moveState = 207;
        if (bunting) {
            scorer->bunt = 1;
        }
        atBatOver = 1;
        forcedStrike = 1;
    }
    if (!atBatOver && (fielding->holderSlot == 0 || g_ballManager.BallPosition().z > kHomeZ + 2.0f)) {
        if (scorer->walkInProgress) {
            SlotStateSet(205);
            moveState = 223;
            atBatOver = 1;
        } else if (scorer->strikes >= 3 && body->role == 4) {
            SlotStateSet(204);
            atBatOver = 1;
        }
    }
    StrikeoutBook();

    // The task has played one of the batter's final actions (leave, back off, bunt hit or
    // leave, swing end, hit follow, hit by pitch).
    if (body->batterTask.doneFlag) {
        body->batterTask.doneFlag = 0;
        StrikeoutBook();
        if (slot && slot->role == ROLE_BATTER) {
            slot->RoleChangeLater(ROLE_RUNNER);
        }
    }
}

// ---- the pitch's crossing marks ---------------------------------------------------------

void CBatter::FlagCallback(int64_t user) {
    if (user) {
        reinterpret_cast<CBatter*>(user)->FlagsChanged();
    }
}

void CBatter::StrikeCount(int checkInBox) {
    strikeCounted = 1;
    scorer->StrikeAdd(position);
    if ((!checkInBox || inBox) && scorer->strikeout) {
        atBatOver = 1;
        strikeoutBooked = 1;
        SlotStateSet(204);
    }
}

void CBatter::FlagsChanged() {
    const uint32_t flags = g_ballManager.flags;
    if (!swung && (flags & STATE_HIT_BATTER)) {
        SlotStateSet(206);
        moveState = 206;
        atBatOver = 1;
        scorer->HitByPitch();
    }
    if (scorer->hitBatter) {
        return;
    }
    // A batter whose at-bat is over (strike three called as the ball went by) is walking
    // off: a flinch now would take the place of his leaving, play him back into his stance
    // and show him ready for a pitch that no one will throw to him.
    if (!atBatOver && (flags & STATE_INSIDE_PITCH_HIGH)) {
        SlotStateSet(207);
    } else if (!atBatOver && (flags & STATE_INSIDE_PITCH_LOW)) {
        SlotStateSet(208);
    }
    if (ballCounted || swung || strikeCounted) {
        return;
    }
    if ((flags & STATE_STRIKE_ZONE_IN) || forcedStrike) {
        StrikeCount(1);
    } else if (flags & STATE_STRIKE_ZONE_PLANE) {
        const int action = body->batterTask.action.state;
        if (action >= 15 && action <= 18) {
            StrikeCount(0);  // squared to bunt: a strike wherever it crossed
        } else {
            ballCounted = 1;
            scorer->BallAdd();
        }
    }
}

// ---- swing and bunt ---------------------------------------------------------------------

// The checks a swing and a bunt share: nothing once the ball was called or the catcher
// has it; after a swing nothing until the ball is dead and loose.
int CBatter::AfterSwingBlocks() {
    if (ballCounted || Fielding()->holderSlot == 1) {
        return 1;
    }
    if (swung) {
        if (!scorer->ballDead || g_ballManager.holder != nullptr) {
            return 1;
        }
        swung = 0;
    }
    return 0;
}

int CBatter::SwingBool() {
    if (AfterSwingBlocks()) {
        return 0;
    }
    const int state = body->batterTask.action.state;
    PadRecord* pad = computerControlled ? nullptr : Pad::Record(controller);
    if (state != batter_state::kStride && state != batter_state::kStanceTags) {
        // Cross hurries the batter on to his stance, his ready action, and only between
        // pitches: the return is not forced, so the task finishes his present action only
        // while the pitcher holds the ball and he is short of his stance (finishing the
        // stance would step him out of the box, and a player pressing before every pitch
        // would never be pitched to). Forced, it finished whatever was under way: a bunt
        // that the ball met a moment later was ended as a miss, and the batter, never done
        // with his at-bat, stayed in the box with the ball in play, the play open for good.
        if (pad && (pad->pressed & kButtonCross)) {
            CPlayerMotion::TaskIdle(body, 0);
        }
        return 0;
    }
    if (computerControlled) {
        return SwingTimeCheck();
    }
    if (!pad || !(pad->buttons & kButtonCross)) {
        return 0;
    }
    // Only at a pitch on its way, as the computer's: with the ball in the pitcher's hand or on
    // its way back to him a swing would count a strike at nothing, and a third one sent the
    // batter off with nobody out (the out is booked only while the catcher holds the ball),
    // the game waiting for a batter for good. After a taken pitch the batter leaves his
    // stride by himself, so no swing is needed to get him ready again.
    if (!(g_ballManager.flags & STATE_IN_PITCH)) {
        return 0;
    }
    // A player's swing never starts on a walk pitch or pitchout. The
    // computer throws those only to walk a batter on purpose or to catch a runner, but a
    // controller pitcher throws one whenever L2 is held: the batter facing a person who
    // throws every pitch wide could never swing, and every batter would walk (with both
    // sides at controllers the half-inning never ended). So only the computer's walk pitch
    // and pitchout hold a player's swing back; a person's wide pitch can be swung at (and
    // missed: it passes 3 feet outside).
    CPitcher* pitcher = FieldingPitcher();
    return pitcher && pitcher->pitch.pitchAway && pitcher->computerControlled ? 0 : 1;
}

int CBatter::SwingTimeCheck() {
    const float fps = g_ballManager.speed * CBallManager::kMphToFps;
    if (fps <= 0.0f || !(g_ballManager.flags & STATE_IN_PITCH)) {
        return 0;  // no pitch on its way (the catcher's throw back to the pitcher is none)
    }
    // Judged once the ball has left the hand, when its plate point is that of its flight.
    if (!decided) {
        SwingDecide();
    }
    if (!willSwing) {
        return 0;
    }
    const float remaining = (kHomeZ - g_ballManager.BallPosition().z) / fps;
    if (remaining > swingLead) {
        return 0;
    }
    // The batting cursor shows where he aims, a swing meant to miss off by its height shift.
    g_ballManager.batTiming.cursorPos = target;
    return 1;
}

float CBatter::HitChance(const PlayerRecord* me, const PlayerRecord* them, float stamina, int band, int memory) {
    const float a0 = static_cast<float>(RatingA(me, 0));
    const float b6 = static_cast<float>(RatingB(me, 6)) / 100.0f;
    const int throws = them ? them->Attr(PlayerRecord::kThrows) : 0;
    const float s = (throws == 0 ? b6 : 1.0f - b6) * 10.0f - 5.0f;
    const int overall = me ? me->Overall() : 0;
    const float g = 60.0f + 5.0f * static_cast<float>(overall - 40) / 59.0f + (overall >= 95 ? 10.0f : 0.0f);
    const float h = Clamp100(20.0f + 5.0f * (a0 - 40.0f) / 60.0f + s + g + (band == 1 ? 5.0f : 0.0f));
    const int pOverall = them ? them->Overall() : 0;
    const float p = 15.0f * static_cast<float>(pOverall - 40) / 59.0f + (pOverall >= 95 ? 10.0f : 0.0f);
    const float d2 = static_cast<float>(RatingD(them, 2));
    const float f = stamina < 70.0f ? 55.0f - 55.0f * stamina / 70.0f : 0.0f;
    return Clamp100(h - (10.0f * (d2 - 40.0f) / 59.0f + p) + f + static_cast<float>(memory));
}

void CBatter::SwingDecide() {
    const Vec3 plate = g_ballManager.platePoint;
    const BallTrack& zone = g_ballManager.strikeZone;
    CPitcher* pitcher = FieldingPitcher();
    const int pitchSlot = pitcher ? pitcher->pitch.pitchSlot : -1;

    // What the batter remembers of this at-bat's earlier pitches of the same kind: the
    // director's log of the at-bat, each pitch's slot and where it ended.
    const PitchHistory& log = g_director.pitchHistory;
    int chanceA = 80;
    int memory = 0;
    const int logged = log.CountGet();
    for (int i = 0; i < logged; ++i) {
        int slot = -1;
        Vec3 at{};
        if (!log.EntryGet(i, &slot, &at) || slot != pitchSlot) {
            continue;
        }
        if (i == logged - 1) {
            chanceA = 85;
        }
        if (VecDistSq(&at, &plate) < 0.0625f) {
            memory += 10;
        }
    }
    memoryScore = memory;

    int band = 0;  // 1 in the zone, 2 at its edge
    int chance = -1;
    if (InsideGrown(zone, plate, 0.0f)) {
        band = 1;
        chance = chanceA + (memory ? 10 : 0);
    } else if (InsideGrown(zone, plate, 0.25f)) {
        band = 2;
        chance = 35;
    }
    decided = 1;
    const bool swing = forcedSwing || (chance >= 0 && RandomLcg_Range(0.0f, 100.0f) <= static_cast<float>(chance));
    if (!swing) {
        willSwing = 0;
        return;
    }
    willSwing = 1;

    const PlayerRecord* me = LowMem_Player(batterPlayer);
    const PlayerRecord* them = pitcher ? LowMem_Player(pitcher->rosterPlayer) : nullptr;
    const float h = HitChance(me, them, pitcher ? pitcher->pitch.stamina : 100.0f, band, memory);
    willHit = RandomLcg_Range(0.0f, 100.0f) <= h ? 1 : 0;

    swingLead = 0.18f;
    oppositeField = 0;
    target = plate;
    if (!willHit) {
        const float r = RandomLcg_Range(0.0f, 15.0f);
        if (r > 10.0f) {
            swingLead -= RandomLcg_Range(0.045f, 0.09f);
        } else if (r < 5.0f) {
            swingLead += RandomLcg_Range(0.045f, 0.09f);
        } else {
            target.y += RandomLcg_Range(0.0f, 2.0f) < 1.0f ? 0.8f : -0.8f;
        }
        return;
    }

    aimBits = 0;
    if (band == 2 && RandomLcg_Range(0.0f, 10.0f) < 5.0f) {
        oppositeField = 1;
        const float move = RandomLcg_Range(0.045f, 0.09f);
        swingLead += RandomLcg_Range(0.0f, 2.0f) < 1.0f ? move : -move;
    }
    const float roll = RandomLcg_Range(0.0f, 100.0f);
    const int power = RatingA(me, 1);
    const int otherDifficulty = PitchDifficultyGet(Fielding()->controller);
    if (memory == 0 && (power <= 89 || otherDifficulty == 0)) {
        aimBits = roll > 60.0f ? kAimUp : (roll < 40.0f ? kAimDown : 0);
    } else if (memory == 0 && scorer->strikes < 2 && scorer->balls == 3) {
        aimBits = roll > 83.0f ? kAimUp : (roll < 23.0f ? kAimDown : (roll < 73.0f ? kAimFly : 0));
    } else if (memory == 0) {
        aimBits = roll > 73.0f ? kAimUp : (roll < 33.0f ? kAimDown : (roll < 53.0f ? kAimFly : 0));
    } else {
        aimBits = roll > 80.0f ? kAimUp : (roll < 20.0f ? kAimDown : kAimFly);
    }
    if (!oppositeField) {
        const float j = static_cast<float>(RatingB(me, 8));
        const float k = static_cast<float>(RatingB(me, 9));
        const float r = RandomLcg_Range(0.0f, 100.0f);
        if (r < j) {
            aimBits |= kAimSideB;
            const float move = RandomLcg_Range(0.005f, 0.009f);
            swingLead += insideOnPlusX ? move : -move;
        } else if (r - j >= k) {
            aimBits |= kAimSideA;
            const float move = RandomLcg_Range(0.005f, 0.009f);
            swingLead += insideOnPlusX ? -move : move;
        }
    }
}

int CBatter::BuntBool() {
    // One decision a pitch: made as the pitcher begins, kept while the pitch is thrown and
    // flies, made again for the next one (with the count as it then stands).
    if (computerControlled && (g_director.state < kDirectorPitchPhase || g_director.state > 9)) {
        buntDecided = 0;
    }
    if (AfterSwingBlocks()) {
        return 0;
    }
    if (!computerControlled) {
        if (g_ballManager.batTiming.guessInput) {
            return 0;
        }
        PadRecord* pad = Pad::Record(controller);
        return pad && (pad->buttons & kButtonCircle) ? 1 : 0;
    }
    const int phase = g_director.state;
    if (phase == kDirectorPitchPhase) {
        if (buntDecided) {
            return 0;
        }
        buntDecided = 1;
        buntThreshold = 100;
        const int flowWord = g_director.gameFlow ? g_director.gameFlow->batterWord : 0;
        const int inning = scorer->InningGet();
        if (scorer->strikes != 2 && inning >= 7 &&
            (flowWord == 0 || flowWord == 1 || flowWord == 7 || flowWord == 8)) {
            const int fieldingRuns = g_playBall.awayTeam.fielding ? scorer->awayRuns : scorer->homeRuns;
            const int battingRuns = g_playBall.awayTeam.fielding ? scorer->homeRuns : scorer->awayRuns;
            const int d = fieldingRuns - battingRuns;
            CTeam* batting = Batting();
            if (scorer->outs < 2 && batting->BasePathBool(5, 6) && (d == 0 || d == 1)) {
                buntThreshold = WholeRoll(15.0f);  // the squeeze
                buntAimBits = kAimSideA;
            } else if (scorer->outs == 0 && d >= 0 && d <= 2) {
                bool sacrifice = false;
                if (batting->BasePathBool(3, 4)) {
                    buntThreshold = WholeRoll(10.0f);
                    buntAimBits = kAimSideB;
                    sacrifice = true;
                } else if (batting->BasePathBool(1, 2)) {
                    buntThreshold = WholeRoll(10.0f);
                    buntAimBits = kAimSideA;
                    sacrifice = true;
                }
                if (sacrifice && inning >= 9 && (d == 0 || d == 1)) {
                    buntThreshold = 0;
                }
            }
        }
        buntSpare = buntThreshold;
        return 0;
    }
    if (phase == 8 || phase == 9) {
        return buntDecided && buntThreshold <= 4 ? 1 : 0;
    }
    return 0;
}
