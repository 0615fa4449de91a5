// The overlay's tuning pages EDIT CSCORER, BASE RUNNER IN PATH, WHO'S AT BAT and AUTO HIT,
// registered once at start-up.
#include "osd/osd_debug_menus.h"

#include <algorithm>
#include <cstdio>

#include "core/debug_menu.h"
#include "osd/osd_graphics.h"
#include "osd/overlay_world.h"
#include "sim/ball_manager.h"
#include "sim/bplayer.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

// One set of page values for the whole program. DebugMenusInit hands out its address, and the menu
// lines keep pointing into it, so it needs static storage.
OsdDebugPages s_pages;

// A null user falls back to the shared values; a caller with its own OsdDebugPages can run the
// same callbacks on that.
OsdDebugPages& Of(void* user) { return user != nullptr ? *static_cast<OsdDebugPages*>(user) : s_pages; }

// A runner stands on base b while on base-path index 2b - 1 or on his way from it (2b).
bool OnBase(const CBPlayer& slot, int base) {
  // The role is tested first, so an index on a slot that is not running counts for nothing. Base 2
  // matches indices 3 and 4; -1 matches no base.
  return slot.role == ROLE_RUNNER &&
         (slot.runner.basePathIndex == 2 * base - 1 || slot.runner.basePathIndex == 2 * base);
}

// A menu action receives only the user pointer, so the base is fixed at compile time, giving one
// callback per base.
template <int kBase>
void PlaceOn(void*) {
  OsdDebugMenus::RunnerPlace(kBase);
}
template <int kBase>
void TakeOff(void*) {
  OsdDebugMenus::RunnerTakeOff(kBase);
}

}  // namespace

namespace OsdDebugMenus {

void BallsClamp(void* user) { Of(user).balls = std::clamp(Of(user).balls, 0, 3); }
void StrikesClamp(void* user) { Of(user).strikes = std::clamp(Of(user).strikes, 0, 2); }
void OutsClamp(void* user) { Of(user).outs = std::clamp(Of(user).outs, 0, 2); }
void InningsClamp(void* user) {
  // The floor of 1 keeps the upper bound from dropping below the lower one, which std::clamp does
  // not allow.
  const int most = std::max(1, OverlayWorldGet()->SettingGet(5));
  Of(user).innings = std::clamp(Of(user).innings, 1, most);
}
void ScoresClamp(void* user) {
  Of(user).awayScore = std::max(0, Of(user).awayScore);
  Of(user).homeScore = std::max(0, Of(user).homeScore);
}
void NextBatterClamp(void* user) { Of(user).nextBatter = std::clamp(Of(user).nextBatter, 0, 8); }

// Writes every value of the page at once, including lines nobody touched, since the page is not
// filled from the scorer.
void ScorerSet(void* user) {
  const OsdDebugPages& p = Of(user);
  CScorer& s = g_playBall.scorer;
  s.BallsSet(p.balls);
  s.StrikesSet(p.strikes);
  s.OutsSet(p.outs);
  // Half innings count from 0, two to an inning, and the low bit keeps the half being played:
  // inning 3 gives 4 or 5.
  s.halfInning = 2 * (p.innings - 1) + (s.halfInning & 1);
  s.awayRuns = p.awayScore;
  s.homeRuns = p.homeScore;
  OSDGraphics::CountShow(0);
  OSDGraphics::RunnerDiamondShow(OverlayWorldGet()->PanelSideGet());
}

void OutsStateToggle(void* user) {
  OsdDebugPages& p = Of(user);
  // The line is registered with step 0, so the flip happens here: 1 becomes 0 and anything else
  // becomes 1.
  p.setOutsState = p.setOutsState != 1 ? 1 : 0;
  g_playBall.scorer.OutsStateSet(p.setOutsState);
}

void RunnerPlace(int base) {
  CTeam* t = g_playBall.OffenseGet();
  if (t == nullptr || base < 1 || base > 3) return;
  for (const CBPlayer& s : t->slots)
    if (OnBase(s, base)) return;
  // The batters before the one at the plate, latest first: the first one not running (nor
  // batting) takes the base.
  for (int k = 0; k < 9; ++k) {
    // The remainder of a negative number is negative in C++, hence the added 9: from position 2, k
    // = 3 gives -1, which wraps to 8, the ninth place.
    const int position = ((t->battingOrderPosition - k) % 9 + 9) % 9;
    CBPlayer& s = t->slots[t->BattingOrderSlotGet(position)];
    if (s.role == ROLE_RUNNER || s.role == ROLE_BATTER) continue;
    // If the slot refuses the base, the search goes on to the next earlier batter; after nine
    // tries nobody is placed.
    if (s.RunnerPlace(base)) return;
  }
}

void RunnerTakeOff(int base) {
  CTeam* t = g_playBall.OffenseGet();
  if (t == nullptr) return;
  // The slot stays a runner with index -1, so the base is free at once, but RunnerPlace passes him
  // over while he keeps that role.
  for (CBPlayer& s : t->slots)
    if (OnBase(s, base)) s.runner.basePathIndex = -1;
}

void AutoHitSet(void*) {
  BatContact& c = g_ballManager.batContact;
  // The menu line edits presetKind directly, so a negative kind may already be stored here; it is
  // applied as 0.
  c.PresetApply(c.presetKind > 0 ? c.presetKind : 0);
}

void NextBatterSet(void* user) {
  // Sets who comes up next, counted from 0; the batter now at the plate is unchanged.
  if (CTeam* t = g_playBall.OffenseGet()) t->nextBattingOrderPosition = Of(user).nextBatter;
}

}  // namespace OsdDebugMenus

// The root menu has to be created before this runs, as the pages are attached to it.
void OSDGraphics::DebugMenusInit() {
  using namespace OsdDebugMenus;
  OsdDebugPages* p = &s_pages;
  *p = OsdDebugPages{};
  // A page that could not be added is skipped with its lines, and the later ones are still tried.
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "EDIT CSCORER")) {
    DebugMenu_AddIntStep(page, "Balls", &p->balls, 1, BallsClamp, p);
    DebugMenu_AddIntStep(page, "Strikes", &p->strikes, 1, StrikesClamp, p);
    DebugMenu_AddIntStep(page, "Outs", &p->outs, 1, OutsClamp, p);
    DebugMenu_AddIntStep(page, "Set Outs State", &p->setOutsState, 0, OutsStateToggle, p);
    DebugMenu_AddIntStep(page, "Innings", &p->innings, 1, InningsClamp, p);
    DebugMenu_AddIntStep(page, "Away Score", &p->awayScore, 1, ScoresClamp, p);
    DebugMenu_AddIntStep(page, "Home Score", &p->homeScore, 1, ScoresClamp, p);
    DebugMenu_AddAction(page, "SET SCORER", ScorerSet, p);
  }
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "BASE RUNNER IN PATH")) {
    DebugMenu_AddAction(page, "Place Runner on First", PlaceOn<1>, p);
    DebugMenu_AddAction(page, "Place Runner on Second", PlaceOn<2>, p);
    DebugMenu_AddAction(page, "Place Runner on Third", PlaceOn<3>, p);
    DebugMenu_AddAction(page, "Take Runner off First", TakeOff<1>, p);
    DebugMenu_AddAction(page, "Take Runner off Second", TakeOff<2>, p);
    DebugMenu_AddAction(page, "Take Runner off Third", TakeOff<3>, p);
  }
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "WHO'S AT BAT")) {
    DebugMenu_AddIntStep(page, "Next Batter", &p->nextBatter, 1, NextBatterClamp, p);
    DebugMenu_AddAction(page, "Set Next Batter", NextBatterSet, p);
  }
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "AUTO HIT")) {
    CBallManager& b = g_ballManager;
    BatContact& c = b.batContact;
    DebugMenu_AddIntStep(page, "Auto Hit", &c.presetKind, 1, AutoHitSet, p);
    // The address of the first float stands for three in a row, here elements 12 to 14 of the
    // matrix.
    DebugMenu_AddVector(page, "Hit Loc Vec", &c.contactMatrix.m[12], nullptr, nullptr, 0.1f);
    DebugMenu_AddVector(page, "Collision Vec", &c.launchVelocity.x, nullptr, nullptr, 1.0f);
    DebugMenu_AddLabel(page, "TWEEKABLE HIT");
    DebugMenu_AddToggle(page, "Tweekable On", &b.fixedLaunch);
    DebugMenu_AddToggle(page, "Pick Tweekable At Random", &b.randomLaunch);
    DebugMenu_AddToggle(page, "Print Ball MPH", &b.speedPrint);
    const struct {
      const char* label;
      float* value;
    } launch[] = {{"Hit Azimuth", &b.launchHorizontal}, {"Hit Incline", &b.launchVertical}, {"Hit Speed", &b.launchSpeed}};
    for (const auto& l : launch) DebugMenu_AddFloat(page, l.label, l.value, nullptr, nullptr, 1.0f);
    // The same three floats again with a step of 0.01 instead of 1, for fine adjustment.
    for (const auto& l : launch) {
      // This buffer is reused on the next pass, so the menu must keep its own copy of the label.
      char small[40];
      std::snprintf(small, sizeof small, "Small - %s", l.label);
      DebugMenu_AddFloat(page, small, l.value, nullptr, nullptr, 0.01f);
    }
  }
}
