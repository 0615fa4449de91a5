#include "frontend/teamsel/derby_screen.h"

#include <algorithm>
#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/settings_defaults.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

using namespace teamsel;

DerbyEntrants g_derbyEntrants;

void DerbyEntrants::Clear() {
  for (int i = 0; i < kPlaces; ++i) {
    player[i] = -1;
    league[i] = -1;
    controller[i] = 0;
  }
}

namespace {

// The line-up plate's depth: in front of the club panel's rod (kRodDepth + 2), behind its own
// (kRodDepth).
constexpr int kLineupPlateDepth = static_cast<int>(kRodDepth) + 1;

// The club's logo above the club panel, smaller than a team-select page's.
constexpr float kLogoScale = 0.6f;

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kLeftRight = 0xA000;

// The page's lists and card stand on dark plates: plain words in near-white, labels and
// headings in the light blue of headings (dark blue and grey sink into the plates).
constexpr int kPlain = kFeRodTextPlain, kLabel = 9;

int HomeRuns(int player) {
  PlayerStats* s = PlayerStats::Get(LowMem_Player(player));
  return s != nullptr ? s->Batting(23) : 0;
}

// The display name in `style`, fitted to `width` (0: not fitted).
void Name(int player, int style, float width, char* out) {
  const PlayerRecord* p = LowMem_Player(player);
  if (p == nullptr) {
    std::snprintf(out, 64, "-");
    return;
  }
  PlayerNameFormat(p, style, 1, out, width > 0 ? width : 1000.0f);
}

}  // namespace

int ClubHittersByHomeRuns(int club, int32_t out[32]) {
  int n = 0;
  const TeamRecord* team = TeamTable_Get(club);
  if (team != nullptr)
    for (int place = 0; place < 32; ++place) {
      const int id = team->roster.PlayerAtSlot(place);
      if (id >= 0 && id < kPlayerCount) out[n++] = id;
    }
  std::stable_sort(out, out + n, [](int a, int b) { return HomeRuns(a) > HomeRuns(b); });
  return n;
}

DerbyScreen::DerbyScreen() {
  g_derbyEntrants.Clear();
  teamRows.screen = this;
  lineupRows.screen = this;
  controllerRows.screen = this;
}

void DerbyTeamScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen == nullptr || row < 0 || row >= screen->candidateCount) return;
  char name[64];
  Name(screen->candidates[row], 2, 175, name);
  std::snprintf(text, 128, "^c%d^%s^m220^^j2^%d", selected && screen->focus == 0 ? 4 : kPlain, name,
                HomeRuns(screen->candidates[row]));
}

void DerbyLineupScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen == nullptr || row < 0 || row >= screen->entrantCount) return;
  char name[64];
  Name(g_derbyEntrants.player[row], 2, 150, name);
  std::snprintf(text, 128, "^c%d^%s^m200^^j2^%d", selected && screen->focus == 1 ? 4 : kPlain, name,
                HomeRuns(g_derbyEntrants.player[row]));
}

void DerbyControllerScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen == nullptr || row < 0 || row >= screen->entrantCount) return;
  char name[64];
  Name(g_derbyEntrants.player[row], 1, 0, name);
  std::snprintf(text, 128, "^c%d^%s  (%d)^m350^^j2^%d", selected ? 4 : kPlain, name, HomeRuns(g_derbyEntrants.player[row]),
                g_derbyEntrants.controller[row]);
}

void DerbyScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "HOME RUN DERBY"); }

int DerbyScreen::NextScreen(int code) { return code == 1 ? kScreenPregame : previousScreen; }

void DerbyScreen::Wait(int frames, int then) {
  counter = frames;
  nextState = then;
  state = 1;
}

int DerbyScreen::Recount() const {
  int n = 0;
  while (n < DerbyEntrants::kPlaces && g_derbyEntrants.player[n] != -1) ++n;
  return n;
}

void DerbyScreen::CandidatesBuild() {
  candidateCount = ClubHittersByHomeRuns(club, candidates);
  // A club with fewer hitters than the row selected keeps the selection on its last one.
  if (clubRow >= candidateCount) clubRow = candidateCount > 0 ? candidateCount - 1 : 0;
}

void DerbyScreen::Refresh() {
  const bool controllers = state == 6 || nextState == 6;
  ListShow(clubList, candidateCount, clubRow);
  ListShow(lineupList, entrantCount, controllers ? controllerRow : lineupRow);
  char t[64];
  std::snprintf(t, sizeof t, "^c%d^OUTS PER ROUND^m275^^j2^^c%d^%d", kLabel, kPlain, outs);
  TextSet(texts[3], t);
  LogoClub(logo, club);
  if (state != 6 && nextState != 6) CardShow();
}

void DerbyScreen::CardShow() {
  int player = -1;
  if (focus == 1 && lineupRow < entrantCount) player = g_derbyEntrants.player[lineupRow];
  else if (focus == 0 && clubRow < candidateCount) player = candidates[clubRow];
  cardPlayer = player;
  const PlayerRecord* p = LowMem_Player(player);
  char t[5][128] = {};
  char name[64] = "";
  if (p != nullptr) {
    std::snprintf(t[0], sizeof t[0], "^c%d^POS: ^c%d^%s", kLabel, kPlain, FePositionName(p->Position()));
    std::snprintf(t[1], sizeof t[1], "^c%d^02 SEASON", kLabel);
    // Batting average and doubles, runs batted in and triples, home runs and steals.
    static constexpr struct {
      const char* left;
      int leftKind;
      const char* right;
      int rightKind;
    } kLines[3] = {{"BA", 54, "2B", 21}, {"RBI", 31, "3B", 22}, {"HR", 23, "SB", 48}};
    for (int i = 0; i < 3; ++i) {
      char a[32] = "", b[32] = "";
      PlayerBatStatFormat(p, kLines[i].leftKind, a);
      PlayerBatStatFormat(p, kLines[i].rightKind, b);
      std::snprintf(t[2 + i], sizeof t[2 + i], "^c%d^%s^m70^^j2^^c%d^%s^m90^^j0^^c%d^%s^m155^^j2^^c%d^%s", kLabel,
                    kLines[i].left, kPlain, a, kLabel, kLines[i].right, kPlain, b);
    }
    PlayerNameFormat(p, 2, 1, name, 250);
  }
  for (int i = 0; i < 5; ++i) TextSet(card[i], t[i]);
  TextSet(texts[2], name);
  MugPlayer(mug, player);
}

void DerbyScreen::Focus(int mode) {
  if (mode == 1) {
    if (entrantCount == 0) {
      Sound(10);
      return;
    }
    focus ^= 1;
    Sound(1);
  }
  if (mode == 2 && entrantCount == 0 && focus == 1) focus = 0;
  Legend(focus == 1 ? 49 : (entrantCount > 0 ? 47 : 48));
  Refresh();
}

void DerbyScreen::Add() {
  if (entrantCount >= DerbyEntrants::kPlaces || candidateCount == 0) {
    Sound(11);
    return;
  }
  const int n = entrantCount;
  g_derbyEntrants.player[n] = candidates[clubRow];
  g_derbyEntrants.league[n] = ClubCode(club) >= 14 ? 1 : 0;
  g_derbyEntrants.controller[n] = 1;
  ++entrantCount;
  Focus(0);
  Sound(4);
}

void DerbyScreen::Remove() {
  if (entrantCount == 0) {
    Sound(11);
    return;
  }
  const int s = lineupRow;
  for (int i = s; i + 1 < DerbyEntrants::kPlaces; ++i) {
    g_derbyEntrants.player[i] = g_derbyEntrants.player[i + 1];
    g_derbyEntrants.league[i] = g_derbyEntrants.league[i + 1];
    g_derbyEntrants.controller[i] = g_derbyEntrants.controller[i + 1];
  }
  g_derbyEntrants.player[9] = -1;
  g_derbyEntrants.league[9] = -1;
  g_derbyEntrants.controller[9] = 0;
  --entrantCount;
  if (lineupRow >= entrantCount && lineupRow > 0) --lineupRow;
  Focus(2);
  Sound(3);
}

void DerbyScreen::SettingsWrite() {
  uint8_t* s = LowMem_Settings();
  SetGameSetting(s, kSettingEntrants, entrantCount);
  SetGameSetting(s, 34, outs);
  for (int i = 0; i < entrantCount; ++i) {
    EntrantSelectionSet(s, 73, i, g_derbyEntrants.controller[i]);
    EntrantSelectionSet(s, 74, i, g_derbyEntrants.league[i]);
  }
  SetGameSetting(s, kSettingStadium, 35);
  SetGameSetting(s, kSettingGameType, 3);
}

void DerbyScreen::LineupBuild() {
  TeamTable_Use(TeamTableId::kA);
  PlayerStats::SetSelect(0);
  // The club panel's rod runs the screen's width, through the line-up plate's upper rows: the
  // line-up plate stands in front of it (and behind its own rod), so that the place numbers
  // read on the plate's even body rather than across the other rod's edge.
  rods[0] = RodIn(-340, 310, 0, 310, kRodDepth + 2);
  // The plates reach up under their rods and down to the last rows, clear of the bottom strip.
  plates[0] = BoxIn(250, 266, 72, 34, 15, 0);
  plates[1] = BoxIn(276, 310, 356, 50, 15, 0, kLineupPlateDepth);
  texts[0] = TextIn("^m30^NAME^m190^HR", 85, 298, 0, 1, kLabel, 0);
  logo = LogoIn(club, 210, 380, kLogoScale, 0);
  LogoHighlight(logo, 1);
  // The highlight's pulse in proportion to this smaller logo: at the menus' size (0.8, its
  // echoes out to 1.2) it hung down over the NAME and HR header.
  if (g_feClumpMan != nullptr && logo >= 0)
    g_feClumpMan->WobbleParamsSet(logo, 60, 60, 2, kLogoScale, kLogoScale, kLogoScale * 1.5f);
  if (g_feListMan != nullptr) {
    clubList = g_feListMan->Create(0, kVisible, 0, 1, 100, &teamRows, 0, 250, 3, 85, 265);
    g_feListMan->FadeStart(clubList, 0, 255, 1, 15, 0, nullptr, 0, 0);
  }
  rods[1] = RodIn(640, 370, 340, 370);
  texts[1] = TextIn("HR DERBY LINEUP", 480, 358, 1, 1, kLabel, 0);
  const float line = static_cast<float>(FeFontEngine::FontHeightGet(1) + 2);
  for (int r = 0; r < 10; ++r) {
    char n[16];
    std::snprintf(n, sizeof n, "%d.", r + 1);
    places[r] = TextIn(n, 390, 335 - line * static_cast<float>(r), 2, 1, kPlain, 0);
  }
  if (g_feListMan != nullptr) {
    lineupList = g_feListMan->Create(0, 10, 0, 1, 100, &lineupRows, 0, 200, 2, 395, 335);
    g_feListMan->FadeStart(lineupList, 0, 255, 1, 15, 0, nullptr, 0, 0);
  }
  // The card starts under the tenth place (its row reaches down to 335 less nine lines) and
  // keeps its lines above the bottom strip: at 152 its name ran into "10." and its row.
  bar = BoxIn(200, 3, 380, 151, 15, 0, kLineupPlateDepth - 1);
  texts[2] = TextIn("", 385, 134, 0, 1, kPlain, 0);
  for (int i = 0; i < 5; ++i) card[i] = TextIn("", 385, 117 - 16 * static_cast<float>(i), 0, 1, kPlain, 0);
  mug = MugIn(-1, 560, 62, 0.5f, 0);
  entrantCount = Recount();
  CandidatesBuild();
  Focus(0);
  Wait(45, 4);
}

void DerbyScreen::ControllerBuild() {
  TeamTable_Use(TeamTableId::kA);
  PlayerStats::SetSelect(0);
  rods[0] = RodIn(0, 340, 0, 340);
  texts[0] = TextIn("CONTROLLER SELECT", 320, 356, 1, 2, kLabel, 0);
  texts[1] = TextIn("NAME, HR^m225^CONTROLLER", 165, 315, 0, 1, kLabel, 0);
  texts[3] = TextIn("", 184, 65, 0, 1, kPlain, 0);
  // The frame reaches up behind the title, the header and the first row: they stood above it,
  // on the sky and the stands.
  bar = BoxIn(440, 322, 100, 60, 15, 0);
  if (g_feListMan != nullptr)
    lineupList = g_feListMan->Create(0, 10, 0, 1, 100, &controllerRows, 0, 420, 3, 110, 285);
  entrantCount = Recount();
  if (controllerRow >= entrantCount) controllerRow = entrantCount > 0 ? entrantCount - 1 : 0;
  Legend(50);
  Wait(60, 6);
  Refresh();
  if (g_feListMan != nullptr) g_feListMan->FadeStart(lineupList, 0, 255, 1, 15, 0, nullptr, 0, 0);
}

void DerbyScreen::Hide() {
  RodOut(rods[0], -340, 310, 0);
  RodOut(rods[1], 640, 370, 0);
  ListOut(clubList);
  ListOut(lineupList);
  for (int32_t& t : places) TextOut(t);
  for (int32_t& t : texts) TextOut(t);
  for (int32_t& t : card) TextOut(t);
  BoxOut(bar, 0);
  for (int32_t& b : plates) BoxOut(b, 0);
  MugOut(mug);
  LogoOut(logo);
}

int DerbyScreen::Update() {
  switch (state) {
    case 0:
    case 3:
      LineupBuild();
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 4: {
      if (FePressed(-1, kFeUp | kFeDown)) {
        const int d = FePressed(-1, kFeUp) ? -1 : 1;
        int& row = focus == 1 ? lineupRow : clubRow;
        const int count = focus == 1 ? entrantCount : candidateCount;
        if (row + d >= 0 && row + d < count) row += d;
        Refresh();
      }
      if (FePressed(-1, kFeConfirm)) {
        if (focus == 1) Remove();
        else Add();
      }
      if (focus == 0 && FePressed(-1, kL1 | kR1)) {
        if (FePressed(-1, kL1)) club = club <= 0 ? 29 : club - 1;
        if (FePressed(-1, kR1)) club = club >= 29 ? 0 : club + 1;
        CandidatesBuild();
        Refresh();
        Sound(3);
      }
      if (FePressed(-1, kLeftRight)) Focus(1);
      if (FePressed(-1, kFeBack)) {
        Hide();
        exitCode = -1;
        HintTitleSet(-1);
        Sound(8);
        Wait(45, 7);
      } else if (FePressed(-1, kContinue) && entrantCount > 0) {
        Hide();
        Sound(6);
        Wait(45, 5);
      }
      return 0;
    }
    case 5:
      ControllerBuild();
      return 0;
    case 6: {
      if (FePressed(-1, kFeUp) && controllerRow > 0) --controllerRow;
      if (FePressed(-1, kFeDown) && controllerRow + 1 < entrantCount) ++controllerRow;
      for (uint32_t b : {0x2000u, 0x8000u})
        if (FePressed(-1, b) && entrantCount > 0) {
          int& c = g_derbyEntrants.controller[controllerRow];
          c = c == 2 ? 1 : 2;
          Sound(3);
        }
      if (FePressed(-1, kL1)) {
        outs = outs - 2 < 2 ? 20 : outs - 2;
        Sound(3);
      }
      if (FePressed(-1, kR1)) {
        outs = outs + 2 > 20 ? 2 : outs + 2;
        Sound(3);
      }
      if (FePressed(-1, kFeUp | kFeDown | kLeftRight | kL1 | kR1)) Refresh();
      if (FePressed(-1, kFeBack)) {
        Hide();
        Sound(8);
        Wait(60, 3);
      } else if (FePressed(-1, kFeConfirm)) {
        Hide();
        exitCode = 1;
        HintTitleSet(1);
        SettingsWrite();
        Sound(6);
        Wait(60, 7);
      }
      return 0;
    }
    default:
      PlayerStats::SetSelect(1);
      state = 0;
      return exitCode;
  }
}
