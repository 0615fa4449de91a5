/*
 * Turns the figures of one game into ability points, a status change and two message numbers.
 * RookieLineRead collects the figures; RookieGameJudge weighs them by the game mode, stores the
 * new totals in settings 61 and 62, and picks the messages from the new status. Nothing marks a
 * game as judged, so a second call for the same game would count it again.
 */
#include "frontend/franchise/rookie_judge.h"

#include <algorithm>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/created_player.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_format.h"

namespace {

constexpr int kSpring = 1, kRookieSeason = 2;
constexpr int kStatus = 61, kAbility = 62;

bool OnAGameTeam(int player) {
  for (int side = 0; side < 2; ++side) {
    const TeamRecord* t = LowMem_GameTeam(side);
    if (t == nullptr) continue;
    for (int place = 0; place < Roster::kMajorPlaces; ++place)
      if (t->roster.PlayerAtSlot(place) == player) return true;
  }
  return false;
}

int Figure(const PlayerRecord* p, int kind) { return static_cast<int>(PlayerBatStatFormat(p, kind, nullptr)); }

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// The coach's word after a spring game; sets the spring's outcome on its last game.
void SpringMessage(RookieJudgement* j, int games, int length, int status) {
  // Length 0 runs six games and length 1 two; with another length, whichever game was just played
  // decides.
  const bool goesOn = (length == 0 && games < 6) || (length == 1 && games < 2);
  if (goesOn) {
    // The bar rises with the games played: after game 3, a status of 20 lies above 18 but below
    // 33, so k is 1 and the message 105 + 9 + 1 = 115.
    const int k = status >= 11 * games ? 0 : status > 6 * games ? 1 : 2;
    j->coachMessage = 105 + 3 * games + k;
    return;
  }
  if (status >= 50) {
    j->coachMessage = 123;
    j->made = 1;
  } else {
    j->coachMessage = status >= 36 ? 124 : 125;
    j->failed = 1;
  }
}

int SeasonMessage(int status, int change, uint32_t roll) {
  if (status >= 100) return 154;
  if (status >= 98) return 153;
  if (status < 50) return 155;
  // Each band holds nine messages, three for each sign of the change.
  const int base = status >= 75 ? 144 : status >= 60 ? 135 : 126;
  const int bySign = change > 0 ? 0 : change == 0 ? 3 : 6;
  return base + bySign + static_cast<int>(roll % 3);
}

}  // namespace

RookieLine RookieLineRead() {
  RookieLine line;
  const PlayerRecord* p = LowMem_Player(kRookieSlot);
  if (p == nullptr || !OnAGameTeam(kRookieSlot)) return line;
  // The selection is shared state, so it is put back once the figures are read.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(2);
  line.atBats = Figure(p, 1);
  line.hits = Figure(p, 11);
  line.homeRuns = Figure(p, 23);
  line.runsBattedIn = Figure(p, 31);
  line.strikeOuts = Figure(p, 36);
  line.walks = Figure(p, 37);
  line.errors = Figure(p, 46);
  line.stolenBases = Figure(p, 48);
  PlayerStats::SetSelect(keep);
  return line;
}

int RookiePointsMessage(int a, int s) {
  const int column = s > 1 ? 0 : s == 1 ? 1 : s == 0 ? 2 : s == -1 ? 3 : 4;
  if (a > 1) return 156 + column;
  if (a == 1) return 161 + column;
  static const int kNoAbility[5] = {166, 167, -1, 168, 169};
  return kNoAbility[column];
}

RookieJudgement RookieGameJudge(const RookieLine& l, uint32_t roll) {
  RookieJudgement j;
  const int mode = Setting(kSettingGameMode);
  int status = Setting(kStatus);
  if (mode == kSpring) {
    int a = (4 * l.hits + 13 * l.homeRuns + 6 * l.runsBattedIn + 3 * l.stolenBases + 4 * l.walks - 12 * l.strikeOuts -
             16 * l.errors) / 4;
    int s = (22 * l.hits + 26 * l.homeRuns + 20 * l.runsBattedIn + 8 * l.stolenBases + 10 * l.walks -
             14 * l.strikeOuts - 24 * l.errors) / 4;
    const int length = Setting(kSettingSeasonLength);
    if (length == 1) {
      // Tripled first, then capped: raw points of 8 and 27 become 24 and 81, then 9 and 36.
      a = std::min(3 * a, 9);
      s = std::min(3 * s, 36);
    } else {
      a = std::min(a, 3);
      s = std::min(s, 12);
    }
    a = std::max(a, 0);
    // The change is cut to what the status could take, so the message tells the real step: 95 with
    // 12 reports 5, and 10 with -16 reports -10.
    if (status + s < 0) {
      s = -status;
      status = 0;
    } else {
      status += s;
      if (status > 100) {
        s -= status - 100;
        status = 100;
      }
    }
    SettingSet(kAbility, Clamp(Setting(kAbility) + a, 0, 255));
    SettingSet(kStatus, status);
    j.abilityPoints = a;
    j.statusChange = s;
    SpringMessage(&j, Setting(kSettingDay), length, status);
  } else if (mode == kRookieSeason) {
    // An out other than a strikeout costs 8, so a bare 2 for 4 gives (44 - 16) / 4 = 7.
    const int t = (22 * l.hits + 26 * l.homeRuns + 20 * l.runsBattedIn + 10 * l.stolenBases + 10 * l.walks -
                   14 * l.strikeOuts - 24 * l.errors - 8 * (l.atBats - l.hits - l.strikeOuts)) / 4;
    int a = 0, s = 0;
    // A win rewards from 7 and punishes from -13; a loss asks for 20 and punishes from -6.
    if (Setting(kSettingLastWinner) == Setting(kSettingUser1Club)) {
      if (t >= 7) s = 1, a = 1;
      else if (t <= -13) s = -1;
    } else {
      if (t < -5) s = -1;
      else if (t >= 20) s = 1, a = 1;
    }
    // Unlike in the spring, s is not cut at the limits: a gain at 100 is still reported as 1.
    status = Clamp(status + s, 0, 100);
    SettingSet(kAbility, Clamp(Setting(kAbility) + a, 0, 255));
    SettingSet(kStatus, status);
    j.abilityPoints = a;
    j.statusChange = s;
    j.coachMessage = SeasonMessage(status, s, roll);
  } else {
    return j;
  }
  j.pointsMessage = RookiePointsMessage(j.abilityPoints, j.statusChange);
  return j;
}
