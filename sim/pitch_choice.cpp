/*
 * Makes the computer's pitching decisions: which pitch, where to aim, how much effort, and whether
 * to walk the batter, pitch out or throw to a base. The PitchWork methods read the match through a
 * replaceable view, then combine count tables, thresholds and random draws. AimChoose leaves its
 * result in aimMatrix and compensateBreak, while the other decisions are returned; PitchoutDecide
 * also marks the batter. The random draws are consumed in code order, so reordering them changes
 * what a given random sequence produces.
 */
#include "sim/pitch_choice.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "core/button_sequence.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/random_lcg.h"
#include "motion/player_motion.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/batter.h"
#include "sim/human.h"
#include "sim/play_ball.h"
#include "sim/team.h"
#include "platform/debug_log.h"

namespace {

PitchMatchView g_matchView;
// Starts at the match's own view and returns to it when ViewSet gets null, so View never yields
// null. Only the pointer is kept: a view set from outside must outlive its use.
PitchMatchView* g_view = &g_matchView;

// Indexed by balls, then strikes; the entry picks a row of kWeights. Three balls and no strikes
// gives row 0, which favours the first pitch slot with 40. Each weight row adds up to 100.
constexpr int kCountRow[4][3] = {{1, 2, 2}, {0, 1, 2}, {0, 0, 2}, {0, 0, 1}};
constexpr int kWeights[3][4] = {{40, 30, 20, 10}, {25, 25, 25, 25}, {15, 30, 30, 25}};

constexpr int kHiddenModeSlowPitch = 4;

}  // namespace

// ---- The match's own answers ----------------------------------------------------------
// The scorer, the teams, the runners, the batter, the game flow's batting order and the
// catcher body are reached only from here.

int PitchMatchView::BallsGet() { return g_playBall.scorer.balls; }
int PitchMatchView::StrikesGet() { return g_playBall.scorer.strikes; }
int PitchMatchView::InningGet() { return g_playBall.scorer.InningGet(); }
int PitchMatchView::FieldingLeadGet() {
    const CScorer& scorer = g_playBall.scorer;
    CTeam* fielding = g_playBall.DefenseGet();
    const int lead = scorer.homeRuns - scorer.awayRuns;
    // The difference is taken from the home side and turned round for the other: at home 5, away
    // 3, side 1 gets 2 and side 0 gets -2.
    return fielding && fielding->side == 1 ? lead : -lead;
}
int PitchMatchView::RunnerOnBool(int lo, int hi) {
    CTeam* batting = g_playBall.OffenseGet();
    return batting ? batting->BasePathBool(lo, hi) : 0;
}
int PitchMatchView::RunnerSpeedGet(int lo, int hi) {
    CTeam* batting = g_playBall.OffenseGet();
    CHuman* runner = batting ? batting->BasePathHumanGet(lo, hi) : nullptr;
    // With no runner, -1 falls below the speed limit in PitchoutDecide, so the absence reads as a
    // slow runner.
    return runner ? runner->RatingGet(0) : -1;
}
int PitchMatchView::RunnerLeadStepsGet(int n) {
    CTeam* batting = g_playBall.OffenseGet();
    const CBaserunner* runner = batting ? batting->BasePathPlayerGet(n, n) : nullptr;
    return runner ? runner->leadSteps : -1;
}
int PitchMatchView::BatterPresentBool() {
    CTeam* batting = g_playBall.OffenseGet();
    return batting && batting->CurrentBatterGet() ? 1 : 0;
}
namespace {
CBatter* CurrentBatter() {
    CTeam* batting = g_playBall.OffenseGet();
    return batting ? batting->CurrentBatterGet() : nullptr;
}
}  // namespace

int PitchMatchView::BatterPitchoutGet() {
    CBatter* b = CurrentBatter();
    return b ? b->pitchout : 0;
}
void PitchMatchView::BatterPitchoutSet(int v) {
    if (CBatter* b = CurrentBatter()) b->pitchout = v;
}
// The batter's side flag is the one his swing plane is set with: 1 when he bats from side 0.
int PitchMatchView::BatterSideFlagGet() {
    CBatter* b = CurrentBatter();
    return b && b->body && b->body->setup.battingSide == 0 ? 1 : 0;
}
int PitchMatchView::BatterOrderPlayerGet() {
    CTeam* batting = g_playBall.OffenseGet();
    return batting ? batting->batterPlayerId : -1;
}
int PitchMatchView::OffenseCpuBool() {
    CTeam* batting = g_playBall.OffenseGet();
    // With no batting team the answer is 1, which lets AimChoose keep the break setting of its aim
    // mode.
    return batting ? batting->CpuBool() : 1;
}
int PitchMatchView::PitchingControllerGet() {
    CTeam* fielding = g_playBall.DefenseGet();
    return fielding ? fielding->controller : 0;
}
int PitchMatchView::FifthModeBool() { return ButtonSequences_Modes[kHiddenModeSlowPitch].active ? 1 : 0; }
// The catcher's body receives the pitch where it crouches behind the plate.
float PitchMatchView::CatcherReceiveZGet() {
    CTeam* fielding = g_playBall.DefenseGet();
    CPlayerMotion* body = fielding ? fielding->slots[1].body : nullptr;
    return body ? body->catcherTask.action.target.z : 70.83f;
}
CBallManager* PitchMatchView::BallManagerGet() { return &g_ballManager; }

PitchMatchView* PitchWork::View() { return g_view; }
void PitchWork::ViewSet(PitchMatchView* view) { g_view = view ? view : &g_matchView; }

void PitchWork::AimSet(const Vec3& p, float w) {
    // Writes only the matrix's last row, the position, so the axes must have been set before;
    // AimChoose makes the matrix an identity first.
    aimMatrix.m[12] = p.x;
    aimMatrix.m[13] = p.y;
    aimMatrix.m[14] = p.z;
    aimMatrix.m[15] = w;
}

// ---- Tables ------------------------------------------------------------------------------

int PitchCountRow(int balls, int strikes) {
    balls = balls < 0 ? 0 : (balls > 3 ? 3 : balls);
    strikes = strikes < 0 ? 0 : (strikes > 2 ? 2 : strikes);
    return kCountRow[balls][strikes];
}

int PitchWeightWalk(int row, int d) {
    int j = 0;
    // Subtracts weights until the draw fits. In row 0 a draw of 55 passes 40, leaving 15, which
    // fits under 30: slot 1. The comparison is strict, so 0 to 40 gives slot 0 and 91 to 99 gives
    // slot 3. The result is 4 only when d exceeds the row's sum.
    while (j < 4 && kWeights[row][j] < d) {
        d -= kWeights[row][j];
        ++j;
    }
    return j;
}

int PitchAimMode(int balls, int strikes, int loaded) {
    // Three balls call for mode 1, the tightest aim, except that with two strikes the bases must
    // also be loaded. Two strikes with at most one ball gives mode 2; other counts give 0.
    if (strikes == 0 || strikes == 1) return balls == 3 ? 1 : 0;
    if (strikes == 2) {
        if (balls == 0 || balls == 1) return 2;
        if (balls == 3) return loaded ? 1 : 0;
    }
    return 0;
}

// ---- The computer's choices ----------------------------------------------------------------

int PitchWork::PitchChoose() {
    PitchMatchView* view = View();
    const PlayerRecord* record = LowMem_Player(rosterPlayer);
    int knuckle = -1;
    for (int n = 0; n < 4; ++n) {
        // When several slots hold a knuckleball, the last one is used.
        if (record && record->PitchType(n) == PITCH_KNUCKLE) knuckle = n;
    }
    const int row = PitchCountRow(view->BallsGet(), view->StrikesGet());
    int j = PitchWeightWalk(row, plat::Rand() % 100);
    if (j == 4) j = 0;
    if (knuckle < 0) return j;
    // Draws of 0 to 89 take the knuckleball, so it replaces the weighted choice 90 times in 100.
    return plat::Rand() % 100 <= 89 ? knuckle : j;
}

void PitchWork::AimChoose() {
    PitchMatchView* view = View();
    const BallTrack& zone = view->BallManagerGet()->strikeZone;
    const Vec3 c = zone.centre;
    const float w = zone.upper.x - zone.lower.x;
    const float h = zone.upper.y - zone.lower.y;
    // Each pair of base-path indexes belongs to one base, the even one being the runner with a
    // lead, so loaded needs a runner in all three pairs.
    const int loaded = view->RunnerOnBool(1, 2) && view->RunnerOnBool(3, 4) && view->RunnerOnBool(5, 6);
    const int mode = PitchAimMode(view->BallsGet(), view->StrikesGet(), loaded);

    compensateBreak = 1;
    float dx, dy;
    if (mode == 1) {
        // The widened range lets the aim miss the zone by at most 0.0625 on a side; the last
        // branch below allows 0.25.
        dx = RandomLcg_Range(-(w + 0.125f) / 2.0f, (w + 0.125f) / 2.0f);
        dy = RandomLcg_Range(-(h + 0.125f) / 2.0f, (h + 0.125f) / 2.0f);
    } else if (mode == 2) {
        dx = RandomLcg_Range(-w / 2.0f, w / 2.0f);
        dy = RandomLcg_Range(-h / 2.0f, h / 2.0f);
        // Pushes the aim away from the centre on both axes, so it never lands within 0.25 of the
        // middle. With w 1.5, dx ends between 0.25 and 1.0 on either side.
        dx += dx < 0.0f ? -0.25f : 0.25f;
        dy += dy < 0.0f ? -0.25f : 0.25f;
        compensateBreak = 0;
    } else {
        dx = RandomLcg_Range(-(w + 0.5f) / 2.0f, (w + 0.5f) / 2.0f);
        dy = RandomLcg_Range(-(h + 0.5f) / 2.0f, (h + 0.5f) / 2.0f);
        compensateBreak = 0;
    }
    Matrix4Identity(&aimMatrix);
    AimSet(Vec3{c.x + dx, c.y + dy, c.z}, 1.0f);
    // Comes last because it overrides the mode's choice: against a batting team not run by the
    // computer, the break is compensated in each mode.
    if (!view->OffenseCpuBool()) compensateBreak = 1;
}

float PitchWork::EffortGet() {
    const float x = RandomLcg_Range(0.0f, 100.0f);
    // About 40 draws in 100 give 0.05 and another 40 give full effort; the top 20 draw again
    // between the two.
    if (x < 40.0f) return 0.05f;
    if (x > 80.0f) return RandomLcg_Range(0.05f, 1.0f);
    return 1.0f;
}

int PitchWork::WalkPitchDecide() {
    PitchMatchView* view = View();
    if (view->InningGet() < 8) return 0;
    const PlayerRecord* batter = LowMem_Player(view->BatterOrderPlayerGet());
    if (!batter || batter->Position() == 0 || batter->Overall() < 90) return 0;
    // The score must be within three runs either way. The checks below then want first base empty
    // and a runner on second or third.
    if (std::abs(view->FieldingLeadGet()) >= 4) return 0;
    if (view->RunnerOnBool(1, 2)) return 0;
    return view->RunnerOnBool(3, 4) || view->RunnerOnBool(5, 6) ? 1 : 0;
}

int PitchWork::PitchoutDecide() {
    PitchMatchView* view = View();
    if (!view->BatterPresentBool() || view->BatterPitchoutGet() != 0) return 0;
    if (!view->RunnerOnBool(1, 2) || view->RunnerOnBool(3, 4)) return 0;
    // A runner on third lifts the speed requirement; otherwise the runner on first needs a rating
    // of at least 90.
    if (!view->RunnerOnBool(5, 6) && view->RunnerSpeedGet(1, 2) < 90) return 0;
    if (view->BallsGet() >= 2) return 0;
    if (view->FieldingLeadGet() >= 3) return 0;
    plat::DebugPrint("Pitchout requirements are met, 25%% chance of a pitchout\n");
    if ((plat::Rand() & 3) != 0) return 0;
    plat::DebugPrint("Pitchout succeded.\n");
    // The mark makes later calls for this batter return 0 at the top for as long as it stays set.
    view->BatterPitchoutSet(1);
    return 1;
}

int PitchWork::PickoffChoose(int gate) {
    PitchMatchView* view = View();
    if (gate == 1 && plat::Rand() % 100 < 15) return 0;
    // Tries the lead indexes from third base down to first; the first successful draw wins, and (n
    // + 1) / 2 turns 6, 4 and 2 into bases 3, 2 and 1.
    for (int n : {6, 4, 2}) {
        if (!view->RunnerOnBool(n, n) || view->RunnerLeadStepsGet(n) != 2) continue;
        const int s = view->RunnerSpeedGet(n, n);
        // The chance is one in m and grows with speed: 60 gives one in 15, 80 one in 10 and 100
        // one in 5.
        int m = s <= 60 ? 15 : 30 - s / 4;
        // A speed byte of 120 or more would leave no draw range; such a runner is
        // simply always caught leaning.
        if (m < 1) m = 1;
        if (plat::Rand() % m == 0) return (n + 1) / 2;
    }
    return 0;
}
