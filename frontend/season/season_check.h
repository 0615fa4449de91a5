// What a fan checks of a season played through the screens: the books (records, runs and
// the players' lines), the standings' order, games behind and streaks, the playoff
// standings' labels, the league leaders against their qualification, the injuries, the
// awards and the champion. Each check returns its problems, one line each ("" when there
// are none). Shared by the season tests and the season check of scripts/season_check.sh.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/awards.h"
#include "frontend/season/leaders_screen.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/standings_screen.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_format.h"

namespace seasoncheck {

inline void Add(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Add(std::string* out, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *out += line;
  *out += '\n';
}

inline int LeagueOf(int club) { return club < 14 ? 0 : 1; }

// The club (team table B) whose roster holds the player; -1 for none.
inline int ClubOf(int player) {
  for (int club = 0; club < kClubCount; ++club)
    if (LowMem_TeamB(club)->roster.SlotOf(player) >= 0) return club;
  return -1;
}

struct Figures {
  int games = 0, runs = 0, injuries = 0, checks = 0;
};

// The season's books: each club's record against its results game by game, the league's
// wins against its losses and its runs scored against its runs allowed, and the players'
// season lines (statistics set 1) against the results: their runs, the runs their pitchers
// allowed, one win and one loss a game. Run before the playoffs add to the lines.
inline std::string BooksCheck(int seasonGames, Figures* figures = nullptr) {
  std::string out;
  int wins = 0, losses = 0, scored = 0, allowed = 0, games = 0;
  for (int club = 0; club < kClubCount; ++club) {
    int w = 0, l = 0, played = 0;
    for (int g = 1; g <= seasonGames; ++g) {
      const int8_t* pair = ClubRecord::Pair(club, g);
      if (pair[0] == 0 && pair[1] == 0) continue;
      ++played;
      if (pair[0] == pair[1]) Add(&out, "club %d: game %d ends tied %d-%d", club, g, pair[0], pair[1]);
      (pair[0] > pair[1] ? w : l) += 1;
      scored += pair[0];
      allowed += pair[1];
    }
    const int recordGames = ClubRecord::Games(club), recordWins = ClubRecord::Wins(club);
    if (played != seasonGames || recordGames != seasonGames)
      Add(&out, "club %d: %d games booked, %d in its record, of a %d-game season", club, played, recordGames, seasonGames);
    if (w != recordWins || l != recordGames - recordWins)
      Add(&out, "club %d: record %d-%d, results %d-%d", club, recordWins, recordGames - recordWins, w, l);
    wins += w;
    losses += l;
    games += played;
  }
  if (wins != losses) Add(&out, "league: %d wins, %d losses", wins, losses);
  if (scored != allowed) Add(&out, "league: %d runs scored, %d allowed", scored, allowed);
  int batted = 0, pitched = 0, pitchersWins = 0, pitchersLosses = 0;
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerStats* s = LowMem_SeasonStats(id);
    if (s == nullptr) continue;
    batted += s->Batting(30);
    pitched += s->Pitching(19);
    pitchersWins += s->Pitching(4);
    pitchersLosses += s->Pitching(7);
  }
  if (batted != scored) Add(&out, "players: %d runs in their lines, %d in the results", batted, scored);
  if (pitched != scored) Add(&out, "pitchers: %d runs allowed in their lines, %d in the results", pitched, scored);
  if (pitchersWins * 2 != games || pitchersLosses * 2 != games)
    Add(&out, "pitchers: %d wins and %d losses for %d games", pitchersWins, pitchersLosses, games / 2);
  if (figures != nullptr) {
    figures->games = games / 2;
    figures->runs = scored;
  }
  return out;
}

// The club's streak from its results, game by game: wins in a row positive, losses negative.
inline int StreakOfResults(int club, int seasonGames) {
  int streak = 0;
  for (int g = 1; g <= seasonGames; ++g) {
    const int8_t* pair = ClubRecord::Pair(club, g);
    if (pair[0] == 0 && pair[1] == 0) continue;
    const bool won = pair[0] > pair[1];
    streak = won ? (streak > 0 ? streak + 1 : 1) : (streak < 0 ? streak - 1 : -1);
  }
  return streak;
}

// The standings screen's rows of the two leagues' divisions and wild-card races: ordered by
// winning percentage, games behind the first row (the wild card in its race) as the records
// give them, and the streak of the last results. Seeds the playoff tree as the screen does.
inline std::string StandingsCheck(int seasonGames) {
  std::string out;
  StandingsScreen screen;
  PlayoffSeedingBuild(screen.seeds);
  auto fraction = [](int club) {
    return ClubRecord::Games(club) == 0 ? 0.0 : double(ClubRecord::Wins(club)) / ClubRecord::Games(club);
  };
  for (int league = 0; league < 2; ++league) {
    for (int view : {0, 1, 2, 6}) {
      screen.league = league;
      screen.view = view;
      screen.RowsBuild();
      const int leader = view == 6 ? screen.seeds[league * 4 + 3] : screen.rows[0];
      for (int r = 0; r < screen.rowCount; ++r) {
        const int club = screen.rows[r];
        if (r > 0 && fraction(club) > fraction(screen.rows[r - 1]))
          Add(&out, "standings %d/%d: club %d stands below club %d with a better record", league, view, club,
              screen.rows[r - 1]);
        char row[128];
        screen.RowFormat(club, row);
        // The columns after the name: wins, losses, percentage, games behind, streak.
        std::string cols[6];
        int n = 0;
        for (const char* p = row; *p != '\0' && n < 6;) {
          const char* next = std::strstr(p, "^j1^");
          cols[n++] = next == nullptr ? std::string(p) : std::string(p, size_t(next - p));
          if (next == nullptr) break;
          p = next + 4;
        }
        for (int k = 1; k < n; ++k) {
          const size_t mark = cols[k].find('^');
          if (mark != std::string::npos) cols[k].resize(mark);
        }
        const int wl = ClubRecord::Wins(leader), ll = ClubRecord::Games(leader) - wl;
        const int wc = ClubRecord::Wins(club), lc = ClubRecord::Games(club) - wc;
        const int halves = (wl - wc) + (lc - ll);
        char behind[16];
        if (halves == 0 || (view == 6 && cols[0].size() > 4 && cols[0][1] == ' ' && cols[0][2] == '-'))
          std::snprintf(behind, sizeof behind, "-");
        else std::snprintf(behind, sizeof behind, "%d.%d", halves / 2, halves % 2 ? 5 : 0);
        if (n == 6 && halves >= 0 && cols[4] != behind)
          Add(&out, "standings %d/%d: club %d shows %s games behind, its record %s", league, view, club, cols[4].c_str(),
              behind);
        if (halves < 0 && view != 6) Add(&out, "standings %d/%d: club %d is ahead of its leader %d", league, view, club, leader);
        const int streak = StreakOfResults(club, seasonGames);
        char s[16];
        if (streak == 0) std::snprintf(s, sizeof s, "-");
        else std::snprintf(s, sizeof s, "%s %d", streak > 0 ? "W" : "L", std::abs(streak));
        if (n == 6 && cols[5] != s)
          Add(&out, "standings %d/%d: club %d shows streak %s, its results %s", league, view, club, cols[5].c_str(), s);
      }
    }
  }
  return out;
}

// The playoff standings' places (AL East, Central, West, wild card, then the NL's) against
// the divisions of the realignment (a club's place in team table B): each division's place
// holds a club of that division; with `records`, its best club, and the wild-card place the
// best of the rest of the league (before the playoff games count in the records).
inline std::string PlayoffPlacesCheck(bool records) {
  std::string out;
  int places[8];
  SchedScreen::PlayoffPlacesGet(places);
  for (int league = 0; league < 2; ++league) {
    int best[3] = {-1, -1, -1}, wild = -1;
    const int first = league == 0 ? 0 : 14, last = league == 0 ? 13 : 29;
    int clubs[16], n = 0;
    for (int c = first; c <= last; ++c) clubs[n++] = c;
    std::stable_sort(clubs, clubs + n, [](int a, int b) { return PlayoffSeedCompare(a, b) < 0; });
    for (int k = 0; k < n; ++k) {
      const int d = ClubDivisionLookup(clubs[k]) % 3;
      if (best[d] < 0) best[d] = clubs[k];
      else if (wild < 0) wild = clubs[k];
    }
    static const char* const kLabels[4] = {"East", "Central", "West", "Wildcard"};
    for (int p = 0; p < 4; ++p) {
      const int want = p < 3 ? best[p] : wild, shown = places[league * 4 + p];
      if (records && shown != want)
        Add(&out, "playoff standings: league %d's %s shows club %d, its record says club %d", league, kLabels[p], shown,
            want);
      if (p < 3 && shown >= 0 && shown < kClubCount && ClubDivisionLookup(shown) != league * 3 + p)
        Add(&out, "playoff standings: club %d of division %d stands as %s", shown, ClubDivisionLookup(shown), kLabels[p]);
    }
  }
  return out;
}

// The leaders of every category in each league and the whole major league: every player
// listed qualifies under `qualifies`, the list runs best value first (the lowest average
// first for the ERA), and no qualified player is better than the leader.
template <typename Qualifies>
inline std::string LeadersCheck(Qualifies qualifies) {
  std::string out;
  LeaderScreen screen;
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  for (int league = 0; league < 3; ++league) {
    for (int category = 0; category < LeaderScreen::kCategories; ++category) {
      const LeaderCategory& c = LeaderScreen::kCategory[category];
      screen.category = category;
      screen.league = league;
      screen.mode = 0;
      screen.RankingBuild();
      const bool lowFirst = category == 12;
      auto value = [&](int id) {
        const PlayerRecord* p = LowMem_Player(id);
        return c.batting ? PlayerBatStatFormat(p, c.statistic, nullptr) : PlayerPitchStatFormat(p, c.statistic, nullptr);
      };
      for (int k = 0; k < screen.count; ++k) {
        const int id = screen.ids[k];
        if (!qualifies(id, category))
          Add(&out, "leaders %d/%s: place %d, player %d, never qualified", league, c.name, k + 1, id);
        if (k > 0 && (lowFirst ? value(id) < value(screen.ids[k - 1]) : value(id) > value(screen.ids[k - 1])))
          Add(&out, "leaders %d/%s: place %d, player %d, has a better value than the place above", league, c.name, k + 1,
              id);
      }
      // The best qualified player of the league.
      for (int club = league == 1 ? 14 : 0; club < (league == 0 ? 14 : 30); ++club) {
        const Roster& r = LowMem_TeamB(club)->roster;
        for (int place = 0; place < Roster::kPlaces; ++place) {
          const int id = r.PlayerAtSlot(place);
          if (LowMem_Player(id) == nullptr || !qualifies(id, category)) continue;
          if (screen.count == 0) {
            Add(&out, "leaders %d/%s: player %d qualifies, nobody is listed", league, c.name, id);
            break;
          }
          const float lead = value(screen.ids[0]);
          if (lowFirst ? value(id) < lead : value(id) > lead)
            Add(&out, "leaders %d/%s: player %d (%.3f) qualifies and beats the leader (%.3f)", league, c.name, id,
                double(value(id)), double(lead));
        }
      }
    }
  }
  return out;
}

// An injury the league's events booked: a player of the club it names, out at least a day.
inline std::string InjuryCheck(int player, int club, int days) {
  std::string out;
  if (club < 0 || club >= kClubCount || LowMem_TeamB(club)->roster.SlotOf(player) < 0)
    Add(&out, "injury: player %d is not on the roster of club %d", player, club);
  if (days < 1) Add(&out, "injury: player %d of club %d out %d days", player, club, days);
  PlayerStats* s = LowMem_SeasonStats(player);
  if (s == nullptr || s->BytePairAdd(0, 0) == 0) Add(&out, "injury: player %d is booked healthy", player);
  return out;
}

// Once the season is over every injury has ended.
inline std::string InjuriesEndedCheck() {
  std::string out;
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerStats* s = LowMem_SeasonStats(id);
    if (s != nullptr && (s->BytePairAdd(0, 0) != 0 || s->BytePairAdd(1, 0) != 0))
      Add(&out, "injury: player %d still injured (kind %d, %d days) after the season", id, s->BytePairAdd(0, 0),
          s->BytePairAdd(1, 0));
  }
  return out;
}

// The awards go to players of the league they are named for (the final series' to a
// player of its winner), and the champion is the winner of the last series, who won it.
inline std::string AwardsAndChampionCheck() {
  std::string out;
  uint8_t* awards = AwardsRecord::Get();
  for (int league = 0; league < 2; ++league) {
    for (int category = 0; category <= 5; ++category) {
      for (int place = 0; place < 3; ++place) {
        const AwardPlace* a = AwardEntryAddress(awards, league, category, place);
        if (a == nullptr || a->player < 0) continue;
        const int club = ClubOf(a->player);
        if (club < 0 || LeagueOf(club) != league || a->club != club)
          Add(&out, "award %d/%d place %d: player %d of club %d (booked to club %d)", league, category, place, a->player,
              club, a->club);
      }
    }
  }
  const int champion = PlayoffSeries::Field(6, 5);
  const int a = PlayoffSeries::Field(6, 1), b = PlayoffSeries::Field(6, 2);
  const int winsA = PlayoffSeries::Field(6, 3), winsB = PlayoffSeries::Field(6, 4);
  if (champion == PoTreeScreen::kNobody) Add(&out, "champion: the last series has no winner");
  else if (champion != (winsA > winsB ? a : b))
    Add(&out, "champion: club %d, but the last series went %d-%d to club %d", champion, winsA, winsB, winsA > winsB ? a : b);
  for (int s = 4; s <= 5; ++s)
    if (PlayoffSeries::Field(s, 5) != (s == 4 ? b : a))
      Add(&out, "champion: series %d's winner %d is not in the last series", s, PlayoffSeries::Field(s, 5));
  const AwardPlace* finalAward = AwardEntryAddress(awards, 0, 6, 0);
  if (finalAward != nullptr && finalAward->player >= 0 && ClubOf(finalAward->player) != champion)
    Add(&out, "award of the last series: player %d of club %d, not of the champion %d", finalAward->player,
        ClubOf(finalAward->player), champion);
  return out;
}

}  // namespace seasoncheck
