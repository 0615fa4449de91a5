// The Player Of The Game panel: the box score's choice (the winning side's best batter, or
// its winning pitcher), his picture, his club's logo and his lines of the day. The director
// shows it after the last out; the post-game report reaches it too (screen 11).
#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_game_end.h"
#include "osd/osd_graphics.h"
#include "osd/osd_list_screens.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

constexpr int kTriangle = 0x10;
// The page's tab under the rod starts here; the name is set inside it, its descenders (which
// reach 4 below the line the letters stand on) clear of the tab's foot.
constexpr float kTabBottom = 288.0f, kNameY = 288.0f;

OsdPlayerOfGame s_pog;

// The result lines of the day: a batter's hits for at-bats and what he hit, or the winning
// pitcher's innings, hits allowed (none: "Shut Out") and complete game.
int ResultLines(const PlayerRecord* p, int batter, char lines[6][32]) {
  PlayerStats* st = p != nullptr ? PlayerStats::GetSet(p, 2) : nullptr;
  int n = 0;
  if (batter) {
    std::snprintf(lines[n++], 32, "%d for %d", st ? st->Batting(11) : 0, st ? st->Batting(1) : 0);
    static const int kKinds[4] = {23, 31, 22, 21};
    static const char* const kLabels[4] = {"HR", "RBI", "3B", "2B"};
    for (int k = 0; k < 4; ++k) {
      const int v = st ? st->Batting(kKinds[k]) : 0;
      if (v != 0) std::snprintf(lines[n++], 32, "%d %s", v, kLabels[k]);
    }
    return n;
  }
  std::snprintf(lines[n++], 32, "WIN");
  char value[32];
  PlayerStats::SetSelect(2);
  PlayerPitchStatFormat(p, 24, value);
  std::snprintf(lines[n++], 32, "%.28s IP", value);
  if (st != nullptr && st->Pitching(15) != 0) {
    PlayerPitchStatFormat(p, 15, value);
    // Hits allowed read "H": written "IP" like the line above they would pass for innings.
    std::snprintf(lines[n++], 32, "%.29s H", value);
  } else {
    std::snprintf(lines[n++], 32, "Shut Out");
  }
  if (st != nullptr && st->Pitching(2) != 0) std::snprintf(lines[n++], 32, "CG");
  return n;
}

}  // namespace

void OsdPlayerOfGameReset() { s_pog = OsdPlayerOfGame{}; }

int OSDGraphics::PlayerOfGameShow() {
  OsdPlayerOfGame& G = s_pog;
  if (G.shown) return G.player;
  // The drop-down panels take (height, x, width) in the library's (x, width, height): a
  // 40-high title tab above the rod and a 260-high page hanging below it, 160 .. 480.
  G.rod = g_feRodMan != nullptr ? g_feRodMan->Create("", 0, 335, 2, 30) : -1;
  if (g_feRodMan != nullptr) g_feRodMan->PanelsOpaqueSet(G.rod);
  if (g_feRodMan != nullptr) {
    g_feRodMan->FadeStart(G.rod, 0, 255, 8, 0, nullptr, 0, 0);
    g_feRodMan->PanelSet(G.rod, 0, 1, 8, 8, nullptr, 0, 170, 300, 40, 0, 0);
    g_feRodMan->PanelSet(G.rod, 1, 1, 8, 8, nullptr, 0, 160, 320, 260, 1, 1);
    g_feRodMan->PanelTabSet(G.rod, 1, 6, 0, 32);
  }
  G.title = Text("Player Of The Game", 320, 356, 1, 2, kTextHeading);
  PlayerStats::SetSelect(2);
  BoxScoreBuild();
  const OsdBoxScore& B = OsdBoxScoreGet();
  G.player = B.playerOfTheGame;
  G.batter = B.playerOfTheGameBatter;
  G.winningSide = B.winningSide;
  const PlayerRecord* p = LowMem_Player(G.player);
  char name[64] = "NONE";
  if (p != nullptr) PlayerNameFormat(p, 0, 2, name, 320);
  // The name is dark on the page's light tab (288 .. 311, under the rod): its letters stand
  // from 6 to about 23 above the line they are set on.
  G.name = Text(name, 320, kNameY, 1, 2, 10);
  TextFadeIn(G.title, 8, 0);
  TextFadeIn(G.name, 8, 0);
  G.logo = Clump(G.winningSide == 1 ? FeClumpMan::kHomeLogo : FeClumpMan::kAwayLogo, 240, 91, 25, 0.6f);
  if (g_feClumpMan != nullptr) {
    g_feClumpMan->LightingSet(G.logo, 1);
    g_feClumpMan->AnglesSet(G.logo, 0, 180, 0);
    g_feClumpMan->AlphaSet(G.logo, 0, 0, 0, 0);
    g_feClumpMan->ScaleStart(G.logo, 8, 16, nullptr, 0, 0, 0.6f, 1.0f);
    g_feClumpMan->FadeStart(G.logo, 0, 255, 8, 16, nullptr, 0, 0);
    g_feClumpMan->PulseStart(G.logo, 40, 40, 2, 0.6f, 0.7f, 0.8f);
  }
  if (g_feMugMan != nullptr && p != nullptr) {
    const float at[2] = {168, 119};
    G.mug = g_feMugMan->Add(G.player, at, 25);
    // Its top stops at the tab, so the picture hides nothing of the name.
    g_feMugMan->SizeSet(G.mug, 1, (kTabBottom - at[1]) / 192.0f);
    g_feMugMan->AlphaSet(G.mug, 0);
    g_feMugMan->FadeStart(G.mug, 0, 255, 8, 16, nullptr, 0, 0);
  }
  char lines[6][32];
  G.lineCount = p != nullptr ? ResultLines(p, G.batter, lines) : 0;
  for (int i = 0; i < G.lineCount; ++i) {
    const float y = 173.0f + 20.0f * float(G.lineCount - 1) - 40.0f * float(i);
    G.lines[i] = Text(lines[i], 400, y, 1, 2, kTextPlain);
    TextFadeIn(G.lines[i], 8, 16);
    if (i > 0 && g_feBarMan != nullptr) {
      G.bars[i] = g_feBarMan->Create(0, 25, 320, y + 33, 160, 3, 0);
      g_feBarMan->FadeStart(G.bars[i], 0, 255, 8, 16, nullptr, 0, 0);
    }
  }
  G.shown = 1;
  G.state = 0;
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(58);
  panels.playerOfTheGame = 1;
  return G.player;
}

int OSDGraphics::PlayerOfGameUpdate() {
  if (s_pog.state == 0) {
    int pressed = 0;
    for (int pad = 0; pad < 8; ++pad) pressed |= OverlayWorldGet()->PadPressedGet(pad);
    if (pressed & kTriangle) {
      Sound(8);
      PlayerOfGameHide();
    }
  } else if (s_pog.state == 2) {
    return 1;
  }
  return 0;
}

void OSDGraphics::PlayerOfGameHide() {
  OsdPlayerOfGame& G = s_pog;
  if (!G.shown) return;
  TextFadeOut(G.title, 8);
  TextFadeOut(G.name, 8);
  for (int& s : G.lines) TextFadeOut(s, 8);
  for (int& b : G.bars) BarFadeOut(b, 8);
  if (g_feClumpMan != nullptr) g_feClumpMan->PulseStop(G.logo);
  ClumpFadeOut(G.logo, 8);
  if (g_feMugMan != nullptr) g_feMugMan->FadeStart(G.mug, 255, 0, 8, 0, nullptr, 0, 1);
  G.mug = -1;
  // The rod's fade ends the closing (state 2).
  G.state = 1;
  if (g_feRodMan != nullptr && G.rod >= 0 && (g_feRodMan->rods[G.rod].flags & FeRod::kInUse)) {
    g_feRodMan->PanelClose(G.rod, 0, 8, 8, nullptr, 0);
    g_feRodMan->PanelClose(G.rod, 1, 8, 8, nullptr, 0);
    g_feRodMan->FadeStart(G.rod, 255, 0, 8, 16, &G.state, 2, 1);
  } else {
    G.state = 2;
  }
  G.rod = -1;
  G.shown = 0;
  panels.playerOfTheGame = 0;
}
