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

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kLeftRight = 0xA000;

int HomeRuns(int player) {
  PlayerStats* s = PlayerStats::Get(LowMem_Player(player));
  return s != nullptr ? s->Batting(23) : 0;
}

void Name(int player, char* out, size_t size) {
  const PlayerRecord* p = LowMem_Player(player);
  if (p == nullptr) {
    std::snprintf(out, size, "-");
    return;
  }
  std::snprintf(out, size, "%.1s. %.15s", p->FirstName(), p->LastName());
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

DerbyScreen::DerbyScreen() { g_derbyEntrants.Clear(); }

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
  const int top = clubRow >= kVisible ? clubRow - kVisible + 1 : 0;
  for (int r = 0; r < kVisible; ++r) {
    char t[128] = "", name[48];
    const int row = top + r;
    if (row < candidateCount) {
      Name(candidates[row], name, sizeof name);
      std::snprintf(t, sizeof t, "^c%d^%s^m220^^j2^%d", focus == 0 && row == clubRow ? 4 : 0, name,
                    HomeRuns(candidates[row]));
    }
    TextSet(clubRows[r], t);
  }
  for (int r = 0; r < 10; ++r) {
    char t[128] = "", name[48];
    if (r < entrantCount) {
      Name(g_derbyEntrants.player[r], name, sizeof name);
      if (state == 6 || nextState == 6)
        std::snprintf(t, sizeof t, "^c%d^%s  (%d)^m350^^j2^%d", r == controllerRow ? 4 : 0, name,
                      HomeRuns(g_derbyEntrants.player[r]), g_derbyEntrants.controller[r]);
      else
        std::snprintf(t, sizeof t, "^c%d^%d. %s^m200^^j2^%d", focus == 1 && r == lineupRow ? 4 : 0, r + 1, name,
                      HomeRuns(g_derbyEntrants.player[r]));
    }
    TextSet(lineupRows[r], t);
  }
  char t[64];
  std::snprintf(t, sizeof t, "^c%d^OUTS PER ROUND^m275^^j2^^c%d^%d", 2, 0, outs);
  TextSet(texts[3], t);
  LogoClub(logo, club);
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
  rods[0] = RodIn(-340, 310, 0, 310);
  texts[0] = TextIn("^m30^NAME^m190^HR", 85, 298, 0, 1, 2, 0);
  logo = LogoIn(club, 210, 380, 0.6f, 0);
  LogoHighlight(logo, 1);
  for (int r = 0; r < kVisible; ++r) clubRows[r] = TextIn("", 85, 265 - 20 * static_cast<float>(r), 0, 1, 0, 0);
  rods[1] = RodIn(640, 370, 340, 370);
  texts[1] = TextIn("HR DERBY LINEUP", 480, 358, 1, 1, 2, 0);
  for (int r = 0; r < 10; ++r) lineupRows[r] = TextIn("", 395, 335 - 18 * static_cast<float>(r), 0, 1, 0, 0);
  entrantCount = Recount();
  CandidatesBuild();
  Focus(0);
  Wait(45, 4);
}

void DerbyScreen::ControllerBuild() {
  TeamTable_Use(TeamTableId::kA);
  PlayerStats::SetSelect(0);
  rods[0] = RodIn(0, 340, 0, 340);
  texts[0] = TextIn("CONTROLLER SELECT", 320, 356, 1, 2, 2, 0);
  texts[1] = TextIn("NAME, HR^m225^CONTROLLER", 165, 315, 0, 1, 2, 0);
  texts[3] = TextIn("", 184, 65, 0, 1, 0, 0);
  for (int r = 0; r < 10; ++r) lineupRows[r] = TextIn("", 110, 285 - 20 * static_cast<float>(r), 0, 1, 0, 0);
  entrantCount = Recount();
  if (controllerRow >= entrantCount) controllerRow = entrantCount > 0 ? entrantCount - 1 : 0;
  Legend(50);
  Wait(60, 6);
  Refresh();
}

void DerbyScreen::Hide() {
  RodOut(rods[0], -340, 310, 0);
  RodOut(rods[1], 640, 370, 0);
  for (int32_t& t : clubRows) TextOut(t);
  for (int32_t& t : lineupRows) TextOut(t);
  for (int32_t& t : texts) TextOut(t);
  LogoOut(logo);
}

int DerbyScreen::Update() {
  switch (state) {
    case 0:
    case 3:
      LineupBuild();
      return 0;
    case 1:
      if (--counter < 0) {
        counter = 0;
        state = nextState;
      }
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
      Refresh();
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
