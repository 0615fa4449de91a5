// The league's events between two simulated days: prospects breaking out, computer trades
// and offers to a user club, injuries running down and new injuries.
#include <algorithm>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/injuries.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/trade_finder.h"
#include "frontend/season/transaction_log.h"
#include "osd/fe_format.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr int kSettingInjuries = 53;
constexpr int kSettingComputerTrades = 56;
constexpr int kProspectFlag = 69;
// InjuryRoll passes over this player id when it draws.
constexpr int kCareerPlayer = 864;

bool Franchise() { return Setting(kSettingGameMode) == 9; }

// The setting holds 255 when there is no second user; callers get -1 instead.
int User2() { return Setting(kSettingUser2Club) == 255 ? -1 : Setting(kSettingUser2Club); }

// The test for a negative club matters: without a second user User2 is -1, and a club of -1 would
// otherwise count as a user's.
bool UserClub(int club) { return club >= 0 && (club == Setting(kSettingUser1Club) || club == User2()); }

// Names set 1 directly, so the set the screens have selected does not matter.
PlayerStats* Season(int id) { return PlayerStats::GetSet(LowMem_Player(id), 1); }

// Adding 0 reads the byte without changing it. Byte 0 holds the kind of injury, with 0 for
// healthy, and byte 1 the days left. A player without season stats counts as healthy.
int InjuryKindOf(int id) {
  PlayerStats* s = Season(id);
  return s ? s->BytePairAdd(0, 0) : 0;
}

bool Injured(int id) { return InjuryKindOf(id) != 0; }

// The numbers by which PlayerStatSet reaches the same two bytes that BytePairAdd reads as 0 and 1.
constexpr int kStatInjuryKind = 50, kStatInjuryDays = 51;

// Writes one of a player's injury bytes in the season set, whichever set the screens
// have selected.
void InjuryStatSet(int id, int stat, int value) {
  const int selected = PlayerStats::Selected();
  PlayerStats::SetSelect(1);
  PlayerStatSet(LowMem_Player(id), stat, value);
  PlayerStats::SetSelect(selected);
}

// The overall index (the roster's packed order) of a fixed place.
int OverallOfPlace(const Roster& r, int place) {
  // Finds the group the place falls in, then adds the players of the groups before it. If group 1
  // starts at place 10 and group 0 holds 9 players, place 12 is 2 + 9 = 11 in the packed order.
  // This relies on a group's players filling its places from the front.
  int g = Roster::kGroups - 1;
  while (place < Roster::kFirstPlace[g]) --g;
  int overall = place - Roster::kFirstPlace[g];
  for (int h = 0; h < g; ++h) overall += r.Count(h);
  return overall;
}

// Clubs ranked by wins, best first; ties as the playoff seeding breaks them (a user's club
// first, then the lower number).
bool WinsBefore(int a, int b) {
  int wa = ClubRecord::Wins(a), wb = ClubRecord::Wins(b);
  if (wa != wb) return static_cast<float>(wa) > static_cast<float>(wb);
  if (UserClub(a) != UserClub(b)) return UserClub(a);
  // Club numbers differ, so no two clubs compare equal and the ranking is fully determined.
  return a < b;
}

}  // namespace

// Kinds below 7 cost 5 days; from 7 on, each block of five kinds costs 5 more. Kinds 7 to 11 give
// 10 days, 12 gives 15, and 31 gives 10 + 5 * 4 = 30.
int InjuryDaysOfKind(int kind) { return kind < 0 || kind > 31 ? 0 : (kind < 7 ? 5 : 10 + 5 * ((kind - 7) / 5)); }

const char* InjuryNameOfKind(int kind) {
  // The order carries meaning: days are worked out from the index, and InjuryRoll limits the draw
  // to the front of the table for less injury-prone players.
  static const char* const kNames[kInjuryKinds] = {
      "Stiff Arm",        "Sore Ankle",          "Stiff Quadricep",    "Concussion",         "Sore Groin",
      "Stiff Elbow",      "Sprained Wrist",      "Back Spasms",        "Bruised Knee",       "Sprained Neck",
      "Sprained Knee",    "Tight Shoulder",      "Pulled Hamstring",   "Twisted Ankle",      "Back Strain",
      "Strained Quadricep", "Groin Pull",        "Hernia",             "Tendinitis in Elbow", "Broken Jaw",
      "Broken Rib",       "Broken Finger",       "Strained Tendon",    "Rotator Cuff Strain", "Strained ACL",
      "Fractured Foot",   "Strained Achilles Heel", "Fractured Wrist", "Fractured Leg",      "Fractured Collarbone",
      "Fractured Hand",   "Fractured Arm"};
  return kind < 0 || kind >= kInjuryKinds ? "" : kNames[kind];
}

// Returns one event code for the day: 0 nothing, 1 a trade made, 2 an offer awaiting a user's
// answer, 3 to 6 an injury, 7 a breakout. The player concerned is left in breakoutPlayer or in the
// injured fields.
int SchedScreen::DayEvents(int userOffer) {
  int result = 0;
  if (!Franchise()) {
    if (Setting(kSettingUser1Club) < kClubCount && ProspectBreakout(Setting(kSettingUser1Club)) == 7) return 7;
    if (User2() >= 0 && User2() < kClubCount && ProspectBreakout(User2()) == 7) return 7;
  }
  if (Setting(kSettingComputerTrades) && !Franchise()) {
    const int day = Setting(kSettingDay);
    // From day 46 to 104 a trade is tried on about one day in four. From 105 to 119 it is one in
    // two, and about one in seven of those attempts passes the extra flag.
    if (day >= 46 && day <= 104) {
      if ((RpRandomNext() & 3) == 0) result = ComputerTrade(userOffer, 0);
    } else if (day >= 105 && day <= 119) {
      if ((RpRandomNext() & 1) == 0) result = ComputerTrade(userOffer, RpBelow(7) == 0);
    }
  }
  // Counting down comes before the new roll, so a player hurt today keeps his full number of days.
  // It also runs with injuries switched off, which lets existing ones heal.
  InjuryDaysCount();
  // The single result can report one event, so a trade or an offer rules out an injury on the same
  // day.
  if (Setting(kSettingInjuries) == 0 || result != 0) return result;
  const int days = SeasonDays(SeasonLengthGames());
  // The last two days bring no new injuries: with 160 days the roll stops from day 158.
  if (Setting(kSettingDay) >= days - 2) return result;
  if ((RpRandomNext() & 3) == 0) return result;
  for (int tries = 0; tries < 5; ++tries) {
    int club = RpBelow(30);
    TeamRecord* t = TeamTable_Get(club);
    if (!t) continue;
    RosterCounts c;
    t->roster.CountByPosition(&c);
    const int injured = c.unavailable + c.prospectsUnavailable;
    // A club qualifies with at most two players out and at least 21 left: 23 with 2 out passes, 22
    // with 2 out does not. The first club that qualifies gets the roll, even if the roll then
    // injures nobody.
    if (injured < 3 && c.total - injured >= 21) return InjuryRoll(club, c);
  }
  return result;
}

int SchedScreen::ProspectBreakout(int club) {
  TeamRecord* t = TeamTable_Get(club);
  if (!t) return 0;
  for (int place = 0; place < Roster::kPlaces; ++place) {
    int id = t->roster.PlayerAtSlot(place);
    PlayerRecord* p = LowMem_Player(id);
    if (!p || p->b[kProspectFlag] == 0) continue;
    PlayerStats* s = Season(id);
    int games = s ? s->Batting(0) : 0;
    // The threshold is drawn afresh for each prospect on each call, from 5 to 14 games. Fewer than
    // 5 games never suffice and 14 always do.
    if (games < RpBelow(10) + 5) continue;
    uint8_t* r = p->Ratings();
    // The functions add, so the amount is the target less the present rating: from 72 with a draw
    // of 5 the target is 95 and 23 is added. The fifteen ratings changed here all aim at 90 to 99.
    for (int k = 0; k < 4; ++k) PlayerRecord::RatingGroupAAdd(r, k, 90 + RpBelow(10) - r[k]);
    for (int k = 0; k < 5; ++k) PlayerRecord::RatingGroupCAdd(r, k, 90 + RpBelow(10) - r[10 + k]);
    for (int k = 0; k < 6; ++k) PlayerRecord::RatingGroupDAdd(r, k, 90 + RpBelow(10) - r[16 + k]);
    // Ratios and overall are computed again after the last rating has changed. Clearing the flag
    // then keeps this player from breaking out a second time.
    PlayerRatiosCompute(RatioTable::Create(), id);
    PlayerOverallCompute(id);
    p->b[kProspectFlag] = 0;
    breakoutPlayer = id;
    return 7;
  }
  return 0;
}

// Splits the 30 clubs into 12 contenders, the eight seeds and the next four by wins, and the 18
// others. The offering club is a contender; its partner is one of the others, or a user's club
// when userOffer is set. The redraw loops end because at most two clubs belong to users.
void SchedScreen::TradePartnersChoose(int userOffer, int* offering, int* partner) {
  int seeds[8];
  PlayoffSeedingBuild(seeds);
  int ranked[30];
  for (int c = 0; c < 30; ++c) ranked[c] = c;
  SeasonSort(ranked, 30, WinsBefore);
  int contenders[12], others[18], nc = 0, no = 0;
  for (int k = 0; k < 8; ++k) contenders[nc++] = seeds[k];
  for (int k = 0; k < 30; ++k) {
    int club = ranked[k];
    bool seeded = std::find(seeds, seeds + 8, club) != seeds + 8;
    if (seeded) continue;
    if (nc < 12) contenders[nc++] = club;
    else if (no < 18) others[no++] = club;
  }
  if (userOffer) {
    int u1 = Setting(kSettingUser1Club);
    *partner = User2() < 0 ? u1 : ((RpRandomNext() & 1) ? u1 : User2());
  } else {
    do *partner = others[RpBelow(no)];
    while (UserClub(*partner));
  }
  do *offering = contenders[RpBelow(nc)];
  while (UserClub(*offering));
}

// The old log and flags are cleared before the search, so entry 0 is the trade just found. A trade
// with a user's club is left unapplied and reported as 2, to be settled by TradeOfferAnswer.
int SchedScreen::ComputerTrade(int userOffer, int extra) {
  int a = 0, b = 0;
  TradePartnersChoose(userOffer, &a, &b);
  TransactionLog::Clear();
  PlayerRecord::FlagsClearAll();
  ComputerTradesFind(1, 0, a, b, extra, SeasonWorkBuffer());
  if (SeasonLog::Count() == 0) return 0;
  SeasonLog::WordSet(0, 1, Setting(kSettingDay));
  if (UserClub(b)) return 2;
  SeasonLog::Apply(0);
  return 1;
}

void SchedScreen::TradeOfferAnswer(int accept) {
  // Acts only on an accepted entry whose first word is 2. A refusal leaves the log as it stands.
  if (!accept || SeasonLog::Count() == 0 || SeasonLog::Word(0, 0) != 2) return;
  SeasonLog::WordSet(0, 0, 0);
  SeasonLog::Apply(0);
}

int SchedScreen::InjuryRoll(int club, const RosterCounts& c) {
  TeamRecord* t = TeamTable_Get(club);
  if (!t) return 0;
  Roster& r = t->roster;
  const int healthy = c.players - c.unavailable;
  if (healthy <= 0) return 0;
  // Fielders less the injured who are not pitchers. With 25 players, 11 pitchers and 2 out, one of
  // them a pitcher, this is 14 - 1 = 13, just enough for a fielder to be injured below.
  const int healthyFielders = c.players - c.pitchers - (c.unavailable - c.unavailableByRole[0] - c.unavailableByRole[1] - c.unavailableByRole[2]);
  // Empty places do not count as tries, but a roster of nothing but empty places must not
  // hold the frame.
  int misses = 0;
  for (int tries = 0; tries < 6;) {
    const int place = RpBelow(healthy);
    const int id = r.PlayerAtSlot(place);
    PlayerRecord* p = LowMem_Player(id);
    if (!p || id == kCareerPlayer) {
      if (++misses > 64) return 0;
      continue;
    }
    ++tries;
    if (Injured(id)) continue;
    PlayerStats* s = Season(id);
    if (p->Position() == 0) {
      // Roles above 2 share the last of the three role counters.
      int role = p->PitcherRole() > 2 ? 2 : p->PitcherRole();
      if (s->Pitching(0) == 0 || c.pitchersByRole[role] - c.unavailableByRole[role] < 5) continue;
    } else if (s->Batting(0) == 0 || healthyFielders < 13) {
      continue;
    }
    const int proneness = p->Ratings()[15];
    if (proneness == 0) return 0;
    // Proneness 1 draws kinds up to 11, at most 10 days; 2 goes up to 21, at most 20 days; higher
    // values reach the whole table and 30 days.
    const int kind = RpBelow(proneness == 1 ? 12 : (proneness == 2 ? 22 : 32));
    // Kind 0 is the healthy state of the injury byte: storing it would report a player
    // injured who keeps playing with days counting down. The draw injures nobody.
    if (kind == 0) return 0;
    const int days = InjuryDaysOfKind(kind);
    // An injury has to end before the season does: 20 days drawn on day 150 of a 170-day season
    // are dropped.
    if (Setting(kSettingDay) + days >= SeasonDays(SeasonLengthGames())) return 0;
    // Stored before a replacement is sought, so that the Injured checks below already leave this
    // player out.
    InjuryStatSet(id, kStatInjuryKind, kind);
    InjuryStatSet(id, kStatInjuryDays, days);
    injuredPlayer = id;
    injuredClub = club;
    injuredDays = days;
    const bool user = UserClub(club);
    if (p->Position() == 0 && user) return 5;
    // Places 0 to 9 are the line-up. Further back nobody has to be moved, so the injury can be
    // reported at once.
    if (place >= 10) return user ? 4 : 3;
    // A line-up player: someone from after the line-up takes his place.
    const int position = p->Position();
    int healthyAtPosition = 0;
    for (int k = 0; k < Roster::kMajorPlaces; ++k) {
      const PlayerRecord* q = LowMem_Player(r.PlayerAtSlot(k));
      if (q && q->Position() == position && !Injured(r.PlayerAtSlot(k))) ++healthyAtPosition;
    }
    int swapWith = -1;
    for (int k = 10; k < Roster::kMajorPlaces; ++k) {
      const int other = r.PlayerAtSlot(k);
      const PlayerRecord* q = LowMem_Player(other);
      if (!q || Injured(other)) continue;
      // With fewer than two healthy men at the position, line-up included, the non-pitcher with
      // the highest overall steps in. Otherwise the first healthy man of that position behind the
      // line-up does.
      if (healthyAtPosition < 2) {
        if (q->Position() != 0 && (swapWith < 0 || q->Overall() > LowMem_Player(r.PlayerAtSlot(swapWith))->Overall()))
          swapWith = k;
      } else if (q->Position() == position) {
        swapWith = k;
        break;
      }
    }
    // Nobody can take the place, so the injury stored above is undone.
    if (swapWith < 0) {
      InjuryStatSet(id, kStatInjuryKind, 0);
      InjuryStatSet(id, kStatInjuryDays, 0);
      injuredPlayer = -1;
      return 0;
    }
    // SwapIndices works on the packed order, so both places are converted first.
    r.SwapIndices(OverallOfPlace(r, place), OverallOfPlace(r, swapWith));
    return user ? 6 : 3;
  }
  return 0;
}

void SchedScreen::InjuryDaysCount() {
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerStats* s = Season(id);
    if (!s) continue;
    const int days = s->BytePairAdd(1, 0);
    if (days == 0) continue;
    InjuryStatSet(id, kStatInjuryDays, days - 1);
    // The kind is cleared with the last day, so both bytes reach 0 together and the player counts
    // as healthy again.
    if (days == 1) InjuryStatSet(id, kStatInjuryKind, 0);
  }
}
