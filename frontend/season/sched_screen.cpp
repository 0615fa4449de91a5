/*
 * Keeps a season's schedules and results: it loads the three schedule tables, decodes their packed
 * words and plays out league days a few games at a time. DaySimulate drives a day through
 * LeagueDaySimulate, and each game goes through GameSimulateAndBook, which puts clubs, day, park
 * and night flag into the settings first, because ResultBook reads them from there. A stored
 * result pair marks a game as done, so a day can be broken off and taken up again in a later call.
 */
#include "frontend/season/sched_screen.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/season/franchise.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/simulate.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_file_load.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

SchedScreen g_sched;

constexpr const char* kSchedulePath[SchedScreen::kSchedules] = {
    "Frontend\\Schedule\\162.bin", "Frontend\\Schedule\\29.bin", "Frontend\\Schedule\\14.bin"};

// The division of a club within its league: 0 East, 1 Central, 2 West.
int LeagueDivision(int club) {
  // The lookup numbers the divisions of both leagues in one run, so 3 to 5 fold onto 0 to 2: a 4
  // becomes 1.
  int d = ClubDivisionLookup(club);
  return d >= 3 ? d - 3 : d;
}

// Byte counters of the club's season record for the division of the opponent.
constexpr int kDivisionGames[3] = {ClubRecord::kEastGames, ClubRecord::kCentralGames, ClubRecord::kWestGames};

struct GameFacts {
  bool night, grass, oneRun, extra;
};

void Count(uint8_t* r, int at) { r[at] = static_cast<uint8_t>(r[at] + 1); }

// Counts the game (or, with `win`, the win: every win counter is its game counter + 9) under
// each of its facts.
void FactsCount(uint8_t* r, const GameFacts& f, int opponentDivision, bool win) {
  if (!r) return;
  // One offset serves every counter because the win counters lie in the same order as the game
  // counters; a new counter has to keep that spacing.
  const int shift = win ? ClubRecord::kWins - ClubRecord::kGames : 0;
  Count(r, ClubRecord::kGames + shift);
  if (!f.night) Count(r, ClubRecord::kDayGames + shift);
  if (f.grass) Count(r, ClubRecord::kGrassGames + shift);
  if (f.extra) Count(r, ClubRecord::kExtraGames + shift);
  if (f.oneRun) Count(r, ClubRecord::kOneRunGames + shift);
  Count(r, kDivisionGames[opponentDivision] + shift);
}

// The streak is a signed byte, positive for wins and negative for losses. A win takes 3 to 4, but
// takes -2 straight to 1, and 127 stays put because one more would wrap to -128.
void StreakUp(uint8_t* r) {
  if (!r) return;
  int8_t s = static_cast<int8_t>(r[ClubRecord::kStreak]);
  r[ClubRecord::kStreak] = static_cast<uint8_t>(s >= 0 ? (s < 127 ? s + 1 : s) : 1);
}

void StreakDown(uint8_t* r) {
  if (!r) return;
  int8_t s = static_cast<int8_t>(r[ClubRecord::kStreak]);
  r[ClubRecord::kStreak] = static_cast<uint8_t>(s > 0 ? -1 : (s > -128 ? s - 1 : s));
}

void PairStore(int8_t* pair, int own, int other) {
  if (!pair) return;
  pair[0] = static_cast<int8_t>(own);
  pair[1] = static_cast<int8_t>(other);
}

// Playoff games are booked like any other but have no place among the 162 results.
bool PlayoffBooking() {
  int mode = Setting(kSettingGameMode);
  return Setting(kSettingGameType) == 1 || mode == 3 || mode == 5 || mode == 6 || mode == 7 || mode == 8;
}

}  // namespace

SchedScreen* SchedScreen_Instance() { return &g_sched; }

void SchedScreen::GetTitle(char* out) {
  std::snprintf(out, kTitleTextSize, "%d SEASON SCHEDULE", 2003 + Setting(kSettingSeasonNumber));
}

// ---- Schedules ----

int SchedScreen::SchedulesLoad() {
  static uint16_t buffer[30 * 188];
  int loaded = 0;
  for (int i = 0; i < kSchedules; ++i) {
    uint16_t* dst = Schedule(kGames[i]);
    int bytes = 30 * kDays[i] * 2;
    // Only an exact byte count is accepted, 30 clubs * 31 days * 2 = 1860 for the 29-game season.
    // Reading into the buffer first leaves the schedule untouched until the whole file is in.
    if (FeFileLoad(kSchedulePath[i], buffer, bytes) == bytes) {
      std::memcpy(dst, buffer, bytes);
      ++loaded;
    } else {
      // A zero word has its game bit clear, so every later lookup in this season finds no game.
      std::memset(dst, 0, bytes);
      std::printf("Problem opening %d day season.\n", kGames[i]);
      std::fprintf(stderr, "KZQP_431: the disc has no whole %s: no %d-game season can be played\n", kSchedulePath[i], kGames[i]);
    }
  }
  return loaded;
}

const uint16_t* SchedScreen::ScheduleOf(int seasonLength) const {
  switch (seasonLength) {
    case 162: return sched162_;
    case 29: return sched29_;
    case 14: return sched14_;
    default: return nullptr;
  }
}

uint16_t* SchedScreen::Schedule(int seasonLength) { return const_cast<uint16_t*>(ScheduleOf(seasonLength)); }

int SchedScreen::SeasonLengthGames() {
  switch (Setting(kSettingSeasonLength)) {
    case 0: return 162;
    case 1: return 29;
    case 2: return 14;
    default: return 0;
  }
}

int SchedScreen::SeasonDays(int seasonLength) {
  for (int i = 0; i < kSchedules; ++i)
    if (kGames[i] == seasonLength) return kDays[i];
  return 0;
}

void SchedScreen::EntryGet(int club, int day, int seasonLength, ScheduleEntry* out) const {
  if (!out) return;
  *out = {};
  const uint16_t* s = ScheduleOf(seasonLength);
  int days = SeasonDays(seasonLength);
  // The entry is already cleared here, so after a refusal callers need only test hasGame.
  if (!s || club < 0 || club >= kClubCount || day < 0 || day >= days) return;
  // One row of days per club. The word 0x0CF4 reads as game 12, at home, at night, against club
  // 20: 0xF4 is 0x80 + 0x40 + 0x20 + 20.
  uint16_t w = s[club * days + day];
  out->hasGame = (w >> 7) & 1;
  out->night = (w >> 6) & 1;
  out->home = (w >> 5) & 1;
  out->opponent = w & 31;
  out->gameNumber = static_cast<uint8_t>(w >> 8);
}

bool SchedScreen::GameBooked(int club, int day) const {
  ScheduleEntry e;
  EntryGet(club, day, SeasonLengthGames(), &e);
  const int8_t* pair = e.hasGame ? ClubRecord::Pair(club, e.gameNumber) : nullptr;
  // A finished game has a winner, so 0-0 can only mean that no result is stored yet.
  return pair && (pair[0] != 0 || pair[1] != 0);
}

// ---- Booking ----

void SchedScreen::ResultBook(int spring, int apply) {
  const int home = Setting(kSettingHomeClub), visitors = Setting(kSettingAwayClub);
  SettingSet(kSettingBooked, 1);

  // The game's lines into the season, and the pitchers' stamina with them.
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place)
      if (LowMem_Player(r.PlayerAtSlot(place))) PlayerStats_GameLineBook(r.PlayerAtSlot(place));
  }
  TeamTable_Use(TeamTableId::kGameTeams);
  for (int side = 0; side < 2; ++side) {
    const Roster& r = TeamTable_Get(side)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      PlayerRecord* p = LowMem_Player(r.PlayerAtSlot(place));
      PlayerStats* line = PlayerStats::GetSet(p, 2);
      PlayerStats* season = PlayerStats::GetSet(p, 1);
      if (!line || !season || line == season) continue;
      // Adding the difference makes the season value equal to the game's: 30 left against 100 adds
      // -70. This has to come before the rotation moves on, which gives tired pitchers stamina
      // back.
      season->PitchingAdd(25, line->Pitching(25) - season->Pitching(25));
    }
  }

  // The clubs' season records; a club number outside the 30 clubs has none.
  const uint8_t* ls = LowMem_LineScore();
  const int homeRuns = ls[127], visitorRuns = ls[61];
  GameFacts f;
  f.night = Setting(kSettingNight) != 0;
  f.grass = StadiumGrassGet(Setting(kSettingStadium)) != 0;
  f.oneRun = std::abs(homeRuns - visitorRuns) == 1;
  f.extra = Setting(kSettingInnings) > 9;
  uint8_t* hr = ClubRecord::Get(home);
  uint8_t* vr = ClubRecord::Get(visitors);
  if (hr) Count(hr, ClubRecord::kHomeGames);
  FactsCount(hr, f, LeagueDivision(visitors), false);
  FactsCount(vr, f, LeagueDivision(home), false);
  if (visitorRuns < homeRuns) {
    if (hr) Count(hr, ClubRecord::kHomeWins);
    FactsCount(hr, f, LeagueDivision(visitors), true);
    SettingSet(kSettingLastWinner, home);
    StreakUp(hr);
    StreakDown(vr);
  } else {
    FactsCount(vr, f, LeagueDivision(home), true);
    SettingSet(kSettingLastWinner, visitors);
    StreakUp(vr);
    StreakDown(hr);
  }

  // The result pairs: only a game number 1..162 of one of the 30 clubs has a pair.
  if (spring) {
    // The day setting counts from 0 and the pairs from 1, so day 3 goes to pair 4. Only the user's
    // club gets a spring result, its own runs first.
    int index = Setting(kSettingDay);
    bool userAtHome = Setting(kSettingUser1Club) == home;
    int club = userAtHome ? home : visitors;
    PairStore(ClubRecord::Pair(club, index + 1), userAtHome ? homeRuns : visitorRuns,
              userAtHome ? visitorRuns : homeRuns);
  } else if (!PlayoffBooking()) {
    const int length = SeasonLengthGames(), day = Setting(kSettingGameDay);
    ScheduleEntry e;
    // Each club numbers its own games, so one game can be number 12 for the home club and 13 for
    // the visitors; both entries must be looked up.
    EntryGet(home, day, length, &e);
    if (e.hasGame) PairStore(ClubRecord::Pair(home, e.gameNumber), homeRuns, visitorRuns);
    EntryGet(visitors, day, length, &e);
    if (e.hasGame) PairStore(ClubRecord::Pair(visitors, e.gameNumber), visitorRuns, homeRuns);
  }

  if (apply) {
    // The stamina step above left the game teams selected, so table B has to be chosen before the
    // rotations are touched.
    TeamTable_Use(TeamTableId::kB);
    if (TeamRecord* t = TeamTable_Get(visitors)) Roster_RotationAdvance(&t->roster, 1);
    if (TeamRecord* t = TeamTable_Get(home)) Roster_RotationAdvance(&t->roster, 1);
  }

  if (Setting(kSettingGameMode) == 9) {
    if (visitorRuns < homeRuns) FranchiseResultPoints(home, visitors);
    else FranchiseResultPoints(visitors, home);
  }
}

void SchedScreen::GameSimulateAndBook(int club, int day, const ScheduleEntry& entry) {
  // An opponent from a damaged schedule that is none of the 30 clubs has no game to play.
  if (club < 0 || club >= kClubCount || entry.opponent >= kClubCount || entry.opponent == club) return;
  SettingSet(kSettingGameDay, day);
  int home = entry.home ? club : entry.opponent;
  int visitors = entry.home ? entry.opponent : club;
  SettingSet(kSettingHomeClub, home);
  SettingSet(kSettingAwayClub, visitors);
  if (const TeamRecord* t = LowMem_TeamB(home))
    SettingSet(kSettingStadium, recfield::Get16(t->header + TeamRecord::kClubCode));
  SettingSet(kSettingNight, entry.night);
  GameTeamsPrepare(home, visitors, 0, 0, 1);
  Simulate_Instance()->GameSimulate();
  PlayerStats::SetSelect(1);
  ResultBook(0, 1);
}

int SchedScreen::ClubGameSimulate(int day, int silent, int refresh) {
  ScheduleEntry e;
  EntryGet(viewedClub, day, SeasonLengthGames(), &e);
  if (!e.hasGame) return 0;
  if (GameBooked(viewedClub, day)) {
    if (!silent) BoxOpen(kPlayedMessage, 0);
    return 0;
  }
  GameSimulateAndBook(viewedClub, day, e);
  if (refresh) ListRefresh();
  if (Setting(kSettingGameMode) != 9) return 0;
  const TeamRecord* t = LowMem_TeamB(viewedClub);
  PlayerStats* s = PlayerStats::GetSet(LowMem_Player(t->roster.PlayerAtSlot(0)), 1);
  // The booking has already moved the rotation on, so place 0 holds the next starter, and it is
  // his stamina that is tested against 30.
  if (!s || s->Pitching(25) >= 30) return 0;
  // The count starts at 4, so the first tired starter warns at once; after that it takes five such
  // games for the next warning.
  if (++staffWarningCount > 4) {
    staffWarningCount = 0;
    return 1;
  }
  return 0;
}

// ---- The day loop ----

int SchedScreen::LeagueDaySimulate(int day, int* warning) {
  const int length = SeasonLengthGames();
  int simulated = 0;
  for (int club = 0; club < kClubCount; ++club) {
    if (club == viewedClub) continue;
    ScheduleEntry e;
    EntryGet(club, day, length, &e);
    // Taking only the home side's entry plays each game once. Games of the viewed club wait until
    // the others are done, and booked ones are skipped, which lets every call start again from
    // club 0.
    if (!e.hasGame || !e.home || e.opponent == viewedClub || GameBooked(club, day)) continue;
    GameSimulateAndBook(club, day, e);
    // Four games a frame; the next frame finds the ones still unbooked.
    if (++simulated == 4) return 0;
  }
  *warning = ClubGameSimulate(day, 1, 0);
  // Reached only when fewer than four games were left: with 14 other games, three calls play four
  // each and the fourth plays two, then the viewed club's game.
  SettingSet(kSettingDay, day + 1);
  return 1;
}

SchedScreen::DayStep SchedScreen::DaySimulate() {
  DayStep step;
  const int day = viewedDay;
  const int days = SeasonDays(SeasonLengthGames());
  // The computer clubs move once a day, before the day's first game, not once a frame.
  if (Setting(kSettingGameMode) == 9 && franchiseMovesDay != day) {
    franchiseMovesDay = day;
    FranchiseComputerMoves(FranchisePool::Of(SeasonWorkBuffer()), SeasonWorkBuffer());
  }
  if (!LeagueDaySimulate(day, &step.warning)) return step;
  step.done = 1;
  // No events follow the last day or a due warning. The random number is drawn only when events
  // run, so moving the draw would shift the sequence for whatever draws next.
  if (day < days - 1 && !step.warning) step.event = DayEvents(RpRandomNext() % 6 == 0);
  // At the target viewedDay stays on the day just finished, although the day setting has already
  // moved to the next one.
  if (day >= targetDay) {
    step.atTarget = 1;
  } else {
    viewedDay = Setting(kSettingDay);
  }
  return step;
}
