// The overlay's tuning pages EDIT CSCORER and WHO'S AT BAT, registered once at start-up.
#include "osd/osd_debug_menus.h"

#include <algorithm>

#include "core/debug_menu.h"
#include "osd/osd_graphics.h"
#include "osd/overlay_world.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

OsdDebugPages s_pages;

OsdDebugPages& Of(void* user) { return user != nullptr ? *static_cast<OsdDebugPages*>(user) : s_pages; }

}  // namespace

OsdDebugPages& OsdDebugPagesGet() { return s_pages; }

namespace OsdDebugMenus {

void BallsClamp(void* user) { Of(user).balls = std::clamp(Of(user).balls, 0, 3); }
void StrikesClamp(void* user) { Of(user).strikes = std::clamp(Of(user).strikes, 0, 2); }
void OutsClamp(void* user) { Of(user).outs = std::clamp(Of(user).outs, 0, 2); }
void InningsClamp(void* user) {
  const int most = std::max(1, OverlayWorldGet()->SettingGet(5));
  Of(user).innings = std::clamp(Of(user).innings, 1, most);
}
void ScoresClamp(void* user) {
  Of(user).awayScore = std::max(0, Of(user).awayScore);
  Of(user).homeScore = std::max(0, Of(user).homeScore);
}
void NextBatterClamp(void* user) { Of(user).nextBatter = std::clamp(Of(user).nextBatter, 0, 8); }

void ScorerSet(void* user) {
  const OsdDebugPages& p = Of(user);
  CScorer& s = g_playBall.scorer;
  s.BallsSet(p.balls);
  s.StrikesSet(p.strikes);
  s.OutsSet(p.outs);
  s.halfInning = 2 * (p.innings - 1) + (s.halfInning & 1);
  s.awayRuns = p.awayScore;
  s.homeRuns = p.homeScore;
  OSDGraphics::CountShow(0);
  OSDGraphics::RunnerDiamondShow(OverlayWorldGet()->PanelSideGet());
}

void NextBatterSet(void* user) {
  if (CTeam* t = g_playBall.OffenseGet()) t->nextBattingOrderPosition = Of(user).nextBatter;
}

}  // namespace OsdDebugMenus

void OSDGraphics::DebugMenusInit() {
  using namespace OsdDebugMenus;
  OsdDebugPages* p = &s_pages;
  *p = OsdDebugPages{};
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "EDIT CSCORER")) {
    DebugMenu_AddIntStep(page, "Balls", &p->balls, 1, BallsClamp, p);
    DebugMenu_AddIntStep(page, "Strikes", &p->strikes, 1, StrikesClamp, p);
    DebugMenu_AddIntStep(page, "Outs", &p->outs, 1, OutsClamp, p);
    DebugMenu_AddIntStep(page, "Innings", &p->innings, 1, InningsClamp, p);
    DebugMenu_AddIntStep(page, "Away Score", &p->awayScore, 1, ScoresClamp, p);
    DebugMenu_AddIntStep(page, "Home Score", &p->homeScore, 1, ScoresClamp, p);
    DebugMenu_AddAction(page, "SET SCORER", ScorerSet, p);
  }
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "WHO'S AT BAT")) {
    DebugMenu_AddIntStep(page, "Next Batter", &p->nextBatter, 1, NextBatterClamp, p);
    DebugMenu_AddAction(page, "Set Next Batter", NextBatterSet, p);
  }
}
