#include "frontend/roster/player_panel.h"

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {
constexpr float kLeft = RosterPlayerPanel::kBoxX, kBottom = 102, kDepth = 100;
constexpr float kLineStep = 13.0f;  // one font height and 3
// The lines start a little left of the face, seven pixels inside the box so that their
// labels stand clear of its outline, the lowest clear of its rounded corner too, and their
// right-justified values end inside it.
constexpr float kLinesX = 286;
}  // namespace

int RosterClubLogo(int club) {
  const TeamRecord* t = TeamTable_Get(club);
  return t ? (t->header[TeamRecord::kClubCode] | t->header[TeamRecord::kClubCode + 1] << 8) : club;
}

int RosterPicture(int player) {
  const PlayerRecord* p = player >= 0 ? LowMem_Player(player) : nullptr;
  return p != nullptr ? p->Int16(PlayerRecord::kFace) : 0;
}

void RosterPlayerPanel::Build(int fadeFrames) {
  if (g_feBoxMan) {
    // A solid body: the park behind a see-through one showed through under the lines.
    constexpr int kSolidBody = kFeBoxOpaque;
    box = g_feBoxMan->Create(int32_t(RosterPlayerPanel::kBoxWidth), 240, 0, 1, kSolidBody, int32_t(kDepth + 10));
    g_feBoxMan->CornerSet(box, kLeft, kBottom);
    g_feBoxMan->FadeStart(box, 0, 255, 0, fadeFrames, 0, nullptr, 0, 0);
  }
  if (g_feMugMan) {
    const float at[2] = {287, 178};
    face = g_feMugMan->Add(0, at, kDepth);
    g_feMugMan->SizeSet(face, 0.8f, 0.8f);
    g_feMugMan->HideSet(face, 1);
  }
  if (FeFontEngine* fe = g_feFontEngine)
    for (int32_t& l : lines) {
      const float at[2] = {kLinesX, kBottom};
      // The lines stand on the panel's dark box: near-white.
      l = fe->StringAdd(" ", at, 0, 0, kFeRodTextPlain, kDepth);
    }
}

void RosterPlayerPanel::Show(int player) {
  char text[4][64];
  const int n = player >= 0 ? TradeScreen::PanelLines(player, text) : 0;
  if (g_feMugMan && face >= 0) {
    if (n > 0) g_feMugMan->PlayerSet(face, RosterPicture(player));
    g_feMugMan->HideSet(face, n == 0);
  }
  FeFontEngine* fe = g_feFontEngine;
  if (!fe) return;
  // The first line higher when there are four, the others one step below each other.
  const float top = kBottom + (n == 4 ? 3.0f : 2.5f) * kLineStep;
  for (int i = 0; i < 4; ++i) {
    if (!fe->Live(lines[i])) continue;
    const float at[2] = {kLinesX, top - float(i) * kLineStep};
    fe->StringPosSet(lines[i], at);
    fe->StringTextSet(lines[i], i < n ? text[i] : " ");
  }
}

void RosterPlayerPanel::Leave(int fadeFrames) {
  if (FeFontEngine* fe = g_feFontEngine)
    for (int32_t& l : lines) {
      if (fe->Live(l)) fe->StringFadeStart(l, 255, 0, fadeFrames, 0, 0, nullptr, 0, 1);
      l = -1;
    }
  if (g_feMugMan && face >= 0) g_feMugMan->Free(face);
  face = -1;
  osdw::BoxRelease(box);
}
