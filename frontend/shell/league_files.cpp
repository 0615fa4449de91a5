/*
 * Checks raw table images byte by byte at fixed offsets and gives back a line of text for the
 * first fault met, or an empty string. The per-record helpers return only the reason, and the
 * public checks put the record's number in front of it and stop there, so the lowest bad record is
 * the one named. No state is kept between calls, and no length is passed in, so the caller must
 * hand over a whole table.
 */
#include "frontend/shell/league_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"

namespace LeagueFiles {
namespace {

constexpr int kPlayerBytes = 292;
constexpr int kStatsBytes = 108;
constexpr int kRatioCount = 56;
constexpr int kTeamBytes = 134, kRosterAt = 42;
// Byte offsets inside a roster. A group is a 16-bit count followed by one 16-bit id per place:
// group 1 starts at 22 and its 6 places take 2 + 6 * 2 = 14 bytes, so group 2 starts at 36.
constexpr int kGroupAt[Roster::kGroups] = {0, 22, 36, 46, 58};

// Low byte first whatever the host's order or the pointer's alignment. The cast back to 16 signed
// bits is what makes FF FF read as -1, the mark of an empty place, and not as 65535.
int S16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

std::string Say(const char* what, int index, const std::string& why) {
  return std::string(what) + " " + std::to_string(index) + ": " + why;
}

// Only words the fault; the caller has already made the comparison. "stamina", 250, 0, 100 gives
// "stamina 250 (0 to 100)".
std::string Range(const char* field, int value, int low, int high) {
  return std::string(field) + " " + std::to_string(value) + " (" + std::to_string(low) + " to " + std::to_string(high) + ")";
}

// A name field ends inside its 16 bytes and holds printable characters.
bool NameSound(const uint8_t* field) {
  // The terminator may be the last of the 16 bytes, so a name has at most 15 characters. Bytes
  // after it are not looked at, and an empty field passes.
  for (int i = 0; i < PlayerRecord::kNameSize; ++i) {
    if (field[i] == 0) return true;
    if (field[i] < 0x20 || field[i] > 0x7E) return false;
  }
  return false;
}

std::string PlayerProblem(const uint8_t* p) {
  if (!NameSound(p + PlayerRecord::kFirstName) || !NameSound(p + PlayerRecord::kLastName))
    return "a name that is not text ended inside its field";
  // These fields are unsigned bytes, so the upper bound is the only one that needs testing.
  if (p[PlayerRecord::kPosition] > 9) return Range("position", p[PlayerRecord::kPosition], 0, 9);
  if (p[PlayerRecord::kPitcherRole] > 2) return Range("pitcher role", p[PlayerRecord::kPitcherRole], 0, 2);
  if (p[PlayerRecord::kThrows] > 1) return Range("throwing hand", p[PlayerRecord::kThrows], 0, 1);
  if (p[PlayerRecord::kBats] > 1) return Range("batting hand", p[PlayerRecord::kBats], 0, 1);
  if (p[PlayerRecord::kOverall] > 100) return Range("overall rating", p[PlayerRecord::kOverall], 0, 100);
  const uint8_t* r = p + PlayerRecord::kRatings;
  // Byte 15 sits between the rating groups and is not a rating.
  for (int i = 0; i < 22; ++i)
    if (i != 15 && r[i] > 100) return Range(("rating " + std::to_string(i)).c_str(), r[i], 0, 100);
  // Bytes 8 and 9 are two parts of one whole.
  if (r[8] + r[9] > 100) return "ratings 8 and 9 together " + std::to_string(r[8] + r[9]) + " (at most 100)";
  return "";
}

// Checks one roster by itself. Once it returns "", every id in the groups is -1 or a valid player
// index, which RostersProblem relies on when it indexes its table by id.
std::string RosterProblem(const uint8_t* roster) {
  for (int g = 0; g < Roster::kGroups; ++g) {
    const uint8_t* at = roster + kGroupAt[g];
    const int count = S16(at);
    if (count < 0 || count > Roster::kCapacity[g])
      return Range(("group " + std::to_string(g) + "'s count").c_str(), count, 0, Roster::kCapacity[g]);
    // Counts the ids really present, to be held against the stored count. In a packed group a hole
    // shows up here: count 3 with ids 5, -1, 7 fills only 2.
    int filled = 0;
    for (int i = 0; i < Roster::kCapacity[g]; ++i) {
      const int id = S16(at + 2 + 2 * i);
      if (id == -1) continue;
      if (id < 0 || id >= kPlayerCount) return Range(("group " + std::to_string(g) + "'s player").c_str(), id, 0, kPlayerCount - 1);
      // The line-up is kept by place and may have holes; the other groups are packed.
      if (g != 0 && i >= count) return "group " + std::to_string(g) + " holds a player past its count of " + std::to_string(count);
      ++filled;
    }
    if (filled != count)
      return "group " + std::to_string(g) + " holds " + std::to_string(filled) + " players, its count says " + std::to_string(count);
  }
  // Both batting orders are nine single bytes, and 0xFF is accepted in them beside 0 to 9.
  for (int order : {Roster::kOrderNoDh, Roster::kOrderDh})
    for (int i = 0; i < 9; ++i)
      if (const uint8_t place = roster[order + i]; place > 9 && place != 0xFF)
        return Range("batting order place", place, 0, 9);
  return "";
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

std::string PlayersProblem(const uint8_t* records) {
  for (int id = 0; id < kPlayerCount; ++id) {
    const uint8_t* p = records + size_t(id) * kPlayerBytes;
    // Both names must be empty for the slot to be skipped. A record with just one name is still
    // checked, and its empty field passes as an ended one.
    if (p[PlayerRecord::kFirstName] == 0 && p[PlayerRecord::kLastName] == 0) continue;
    if (std::string why = PlayerProblem(p); !why.empty()) return Say("player", id, why);
  }
  return "";
}

std::string RostersProblem(const uint8_t* teams) {
  // The stride is a plain number here, so the build stops if the record's size ever moves away
  // from it.
  static_assert(kTeamBytes == sizeof(TeamRecord));
  // Shared by all the clubs of one call: the second sight of an id is the fault, so the club named
  // is the later one in the table.
  bool onClub[kPlayerCount] = {};
  for (int t = 0; t < kTeamTableCount; ++t) {
    const uint8_t* roster = teams + size_t(t) * kTeamBytes + kRosterAt;
    if (std::string why = RosterProblem(roster); !why.empty()) return Say("team", t, why);
    // Teams after the clubs get the roster check alone; their players may stand on a club's roster
    // as well.
    if (t >= kClubCount) continue;
    // A club takes the field with its pitcher and eight fielders at least.
    for (int place = 0; place < 9; ++place)
      if (S16(roster + 2 + 2 * place) == -1)
        return Say("club", t, "line-up place " + std::to_string(place) + " is empty: too few players to play");
    for (int g = 0; g < Roster::kGroups; ++g)
      for (int i = 0; i < Roster::kCapacity[g]; ++i)
        if (const int id = S16(roster + kGroupAt[g] + 2 + 2 * i); id != -1) {
          if (onClub[id]) return Say("club", t, "player " + std::to_string(id) + " is on another club's roster too");
          onClub[id] = true;
        }
  }
  return "";
}

std::string RatiosProblem(const uint8_t* table) {
  for (int id = 0; id < kPlayerCount; ++id)
    for (int k = 0; k < kRatioCount; ++k) {
      // Copied out, not read through a float pointer, because the table is plain bytes with no
      // promised alignment. Finite is asked separately since a NaN compares false with any limit
      // and would slip past the size test.
      float v;
      std::memcpy(&v, table + (size_t(id) * kRatioCount + k) * 4, 4);
      // A rating below the scale's floor gives a rate below zero: only the size is bounded.
      if (!Finite(v) || std::fabs(v) > 1000.0f) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", double(v));
        // An infinity is worded as "not a number" too, as it also fails Finite.
        return Say("player", id, "rate " + std::to_string(k) + " is " + (Finite(v) ? shown : "not a number") + " (-1000 to 1000)");
      }
    }
  return "";
}

std::string StatsProblem(const uint8_t* records) {
  for (int id = 0; id < kPlayerCount; ++id) {
    const uint8_t* s = records + size_t(id) * kStatsBytes;
    // Every 16-bit counter from the batting counters to the outs pitched.
    for (int at = 0; at < 70; at += 2)
      if (S16(s + at) < 0) return Say("player", id, "counter at byte " + std::to_string(at) + " is negative");
    // Bytes 70 to 81 are left out of the 16-bit loops; 72 to 79 of them are single-byte counters,
    // compared further down.
    for (int at = 82; at < 106; at += 2)
      if (S16(s + at) < 0) return Say("player", id, "counter at byte " + std::to_string(at) + " is negative");
    // Offsets within the record of two counters, where the first may not exceed the second.
    struct Part {
      int part, whole;
      const char* what;
    };
    // A part in one row can be the whole in another, so the limits chain: 32 is held by 30, 30 by
    // 14 and 14 by 2.
    static constexpr Part kParts[] = {
        {4, 2, "at-bats of a split"}, {6, 2, "at-bats of a split"}, {8, 2, "at-bats of a split"},
        {10, 2, "at-bats of a split"}, {12, 2, "at-bats of a split"}, {14, 2, "hits"},
        {16, 14, "hits of a split"}, {18, 14, "hits of a split"}, {20, 14, "hits of a split"},
        {22, 14, "hits of a split"}, {24, 14, "hits of a split"}, {26, 14, "doubles"},
        {28, 14, "triples"}, {30, 14, "home runs"}, {32, 30, "home runs of a split"},
        {34, 30, "home runs of a split"}, {36, 30, "home runs of a split"}, {42, 40, "runs batted in of a split"},
        {44, 40, "runs batted in of a split"}, {84, 82, "at-bats against of a split"}, {86, 82, "hits allowed"},
        {88, 86, "hits allowed of a split"}, {92, 90, "earned runs"}};
    for (const Part& p : kParts)
      if (S16(s + p.part) > S16(s + p.whole))
        return Say("player", id, std::string(p.what) + " " + std::to_string(S16(s + p.part)) + " more than " +
                                     std::to_string(S16(s + p.whole)));
    // Each kind can fit alone while the sum does not: 4 doubles, 3 triples and 4 home runs make
    // 11, too many for 10 hits.
    if (S16(s + 26) + S16(s + 28) + S16(s + 30) > S16(s + 14)) return Say("player", id, "more extra-base hits than hits");
    static constexpr Part kBytes[] = {{73, 72, "games started"}, {74, 73, "complete games"}, {75, 74, "shutouts"},
                                      {77, 76, "wins at home"}, {79, 78, "losses at home"}};
    for (const Part& p : kBytes)
      if (s[p.part] > s[p.whole])
        return Say("player", id, std::string(p.what) + " " + std::to_string(s[p.part]) + " more than " + std::to_string(s[p.whole]));
    // A negative stamina has already been refused by the second counter loop, so only the top is
    // tested.
    if (S16(s + 102) > 100) return Say("player", id, Range("stamina", S16(s + 102), 0, 100));
  }
  return "";
}

std::string ScheduleProblem(const uint16_t* words, int games, int days) {
  // Reads one word, low byte first. The low five bits hold the opponent, 0x80 marks a game day and
  // the high byte holds the game's number.
  auto entry = [&](int club, int day) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(words + club * days + day);
    return uint16_t(b[0] | b[1] << 8);
  };
  for (int club = 0; club < kClubCount; ++club) {
    int played = 0;
    for (int day = 0; day < days; ++day) {
      const uint16_t e = entry(club, day);
      if ((e & 0x80) == 0) continue;
      const std::string when = "club " + std::to_string(club) + " day " + std::to_string(day) + ": ";
      const int opponent = e & 31, number = e >> 8;
      // Five bits can say 30 or 31, which are no clubs. This must come before the opponent's entry
      // is looked up, or the lookup would run past the table.
      if (opponent >= kClubCount || opponent == club) return when + "its opponent is club " + std::to_string(opponent);
      // Counts the game as it compares. An extra game that carries the next number in turn passes
      // here and is caught by the total after the loop.
      if (number != ++played)
        return when + "its game " + std::to_string(played) + " is numbered " + std::to_string(number) +
               (played > games ? " past the season of " + std::to_string(games) + " games" : "");
      const uint16_t other = entry(opponent, day);
      // The two entries must name each other, differ in 0x20 and agree in 0x40. Club 3 with A7
      // against club 7 with 83 gives 24 when combined: 0x20 set, 0x40 clear. Game numbers are not
      // compared, as each club counts its own.
      if ((other & 0x80) == 0 || (other & 31) != club || ((other ^ e) & 0x20) == 0 || ((other ^ e) & 0x40) != 0)
        return when + "club " + std::to_string(opponent) + "'s entry for the game does not match it";
    }
    if (played != games)
      return "club " + std::to_string(club) + " plays " + std::to_string(played) + " games, the season has " + std::to_string(games);
  }
  return "";
}

}  // namespace LeagueFiles
