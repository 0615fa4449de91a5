// The Pre Game Lineup (screen 13): the batting club's nine batters in order, each lit in
// turn while the commentary reads him out; it closes after the ninth, or at once on Cross
// or Triangle. The game waits for it (the game flow starts the first pitch once the
// overlay is back in play).
#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_game_end.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

constexpr int kCross = 0x40, kTriangle = 0x10;

OsdPreGameLineup s_lineup;

float RowY(int i) { return 332.0f - 39.0f * float(i); }

void Announce() { OverlayWorldGet()->LineupBatterAnnounce(s_lineup.index, s_lineup.side); }

}  // namespace

void OsdPreGameLineupReset() { s_lineup = OsdPreGameLineup{}; }

void OSDGraphics::PreGameLineupOpen() {
  PreGameLineupBuild();
  screen = OSD_SCREEN_PRE_GAME_LINEUP;
}

void OSDGraphics::PreGameLineupBuild() {
  OsdPreGameLineup& L = s_lineup;
  L.side = OverlayWorldGet()->BattingSideGet();
  L.index = 0;
  HeaderShow(400);
  HeaderTitleShow("Pre Game Lineup");
  for (int i = 0; i < 9; ++i) {
    const float y = RowY(i);
    if (g_feBoxMan != nullptr) {
      L.boxes[i] = g_feBoxMan->Create(380, 33, 0, 1, 0, 30);
      g_feBoxMan->GrowStart(L.boxes[i], 0, 8, 0, nullptr, 0, 0, -32, y - 2);
    }
    L.rows[i] = Text("", 16, y, 0, 2, 0, 25);
    PreGameLineupRowSet(i, 0);
    TextFadeIn(L.rows[i], 8, 8);
    for (int k = 0; k < 2; ++k) {
      int& b = L.bars[2 * i + k];
      if (g_feBarMan == nullptr) continue;
      b = g_feBarMan->Create(0, 25, k == 0 ? 51 : 74, y - 2, 2, 28, 0);
      g_feBarMan->FadeStart(b, 0, 180, 8, 8, nullptr, 0, 0);
    }
  }
  // An extra box and a blank string, out of sight: the blank's fade ends the opening.
  L.extraBox = g_feBoxMan != nullptr ? g_feBoxMan->Create(340, 33, 0, 1, 0, 35) : -1;
  if (g_feBoxMan != nullptr) g_feBoxMan->CornerSet(L.extraBox, 316, 512);
  L.state = 1;
  L.blank = Text(" ", 364, 512, 0, 2, 4, 25);
  if (L.blank >= 0) TextFadeIn(L.blank, 8, 8, &L.state, 0);
  else L.state = 0;
  Announce();
  PreGameLineupHighlight();
}

void OSDGraphics::PreGameLineupRowSet(int index, int current) {
  TeamRecord* team = LowMem_GameTeam(s_lineup.side);
  const int player = team != nullptr ? team->roster.PlayerAtPosition(index) : -1;
  const PlayerRecord* p = LowMem_Player(player);
  static const char kBats[3] = {'R', 'L', 'S'};
  char name[64] = "", bats[2] = {p != nullptr ? kBats[p->b[PlayerRecord::kBats] % 3] : ' ', 0}, line[128];
  if (p != nullptr) PlayerNameFormat(p, 3, 2, name, 284);
  // The rows' boxes are see-through over the crowd: the plain blue and grey sink into it, so a
  // row not being read out shows its position in light blue and the rest near-white.
  std::snprintf(line, sizeof line, "^c%d^%s^c%d^^m40^%s^m65^%s", current ? 4 : 9,
                FePositionCode(team != nullptr ? team->roster.LineupSlotOfPosition(index) : -1), current ? 4 : 19, bats,
                name);
  TextSet(s_lineup.rows[index], line);
}

void OSDGraphics::PreGameLineupHighlight() {
  if (s_lineup.index > 0 && s_lineup.index <= 9) PreGameLineupRowSet(s_lineup.index - 1, 0);
  if (s_lineup.index >= 0 && s_lineup.index < 9) PreGameLineupRowSet(s_lineup.index, 1);
}

int OSDGraphics::PreGameLineupUpdate() {
  OsdPreGameLineup& L = s_lineup;
  OverlayWorld* w = OverlayWorldGet();
  if (L.state == 0) {
    int pressed = 0;
    for (int pad = 0; pad < 8; ++pad) pressed |= w->PadPressedGet(pad);
    if (pressed & (kCross | kTriangle)) {
      PreGameLineupClose();
    } else if (w->CommentaryIdleBool()) {
      if (++L.index < 9) {
        PreGameLineupHighlight();
        Announce();
      } else {
        PreGameLineupClose();
      }
    }
  } else if (L.state == 2) {
    return 1;
  }
  return 0;
}

void OSDGraphics::PreGameLineupClose() {
  OsdPreGameLineup& L = s_lineup;
  L.state = 1;
  for (int i = 0; i < 9; ++i) {
    if (g_feBoxMan != nullptr && g_feBoxMan->Get(L.boxes[i]) != nullptr)
      g_feBoxMan->MoveStart(L.boxes[i], 0, 8, 8, nullptr, 0, 1);
    L.boxes[i] = -1;
    TextFadeOut(L.rows[i], 8);
  }
  for (int& b : L.bars) {
    if (g_feBarMan != nullptr) g_feBarMan->FadeStart(b, 180, 0, 8, 0, nullptr, 0, 1);
    b = -1;
  }
  HeaderHide();
  HeaderTitleHide();
  TextFadeOut(L.blank, 8);
  // The extra box's slide ends the closing (state 2).
  if (g_feBoxMan != nullptr && g_feBoxMan->Get(L.extraBox) != nullptr) g_feBoxMan->MoveStart(L.extraBox, 1, 8, 0, &L.state, 2, 1);
  else L.state = 2;
  L.extraBox = -1;
}
