/*
 * Keeps each user's wins against every other user and sixteen top-ten tables, all in one flat byte
 * block handed to the functions as `r`. Init has to prepare the block first, since empty logins
 * and table entries are marked by -1, not 0. After a game, GameBook works out which user had which
 * side, adds the win through WinAdd and offers the players' and the team's figures to the tables
 * through FeatOffer. The calls without an argument work on the block in low memory.
 */
#include "frontend/shell/user_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"

namespace UserRecords {

// The position is the category number used throughout: 0-12 are filled from PlayerValue, 13-15
// from the line score. A change of order must be made in all three places.
const char* const kCategoryLabels[kCategories] = {
    "Hits",          "Home Runs",         "RBI's",        "Singles",       "Doubles",
    "Triples",       "Strikeouts",        "Stolen Bases", "Pitcher Strikeouts", "Hits Allowed",
    "Home Runs Allowed", "Runs Allowed",  "Walks Allowed", "Team Runs Scored", "Team Hits",
    "Team Runs Allowed"};

namespace {

// The block: the two logins, users 0-8 (`UserRecord`), then the sixteen tables of ten
// `UserFeatEntry`. The records are read and written through their byte offsets, as the
// block may stand anywhere in memory.
constexpr int kUserBase = 8, kUserSize = int(sizeof(UserRecord));
constexpr int kFeatBase = kUserBase + kUsers * kUserSize, kFeatSize = int(sizeof(UserFeatEntry));
constexpr int kInitials = int(offsetof(UserRecord, initials)), kWins = int(offsetof(UserRecord, wins));
constexpr int kFeatInitials = int(offsetof(UserFeatEntry, initials)), kFeatValue = int(offsetof(UserFeatEntry, value));
// Two logins take 8 bytes and nine users 44 each, so the tables begin at 8 + 9 * 44 = 404.
static_assert(kFeatBase == 404 && kFeatBase + kCategories * kEntries * kFeatSize == kBytes, "the block's layout");
int s_booked = 0;

int32_t Int(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void IntSet(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
bool UserValid(int user) { return user >= 0 && user < kUsers; }
uint8_t* User(uint8_t* r, int user) { return r + kUserBase + kUserSize * user; }
const uint8_t* User(const uint8_t* r, int user) { return r + kUserBase + kUserSize * user; }
uint8_t* Feat(uint8_t* r, int category, int n) { return r + kFeatBase + kFeatSize * (kEntries * category + n); }
const uint8_t* Feat(const uint8_t* r, int category, int n) {
  return r + kFeatBase + kFeatSize * (kEntries * category + n);
}
float FloatAt(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// The value a category takes from a player's per-game line.
int PlayerValue(PlayerStats* s, int category) {
  switch (category) {
    case 0: return s->Batting(11);
    case 1: return s->Batting(23);
    case 2: return s->Batting(31);
    // Hits less doubles, triples and home runs: 4 hits with one double and one home run leave 2
    // singles.
    case 3: return s->Batting(11) - s->Batting(21) - s->Batting(22) - s->Batting(23);
    case 4: return s->Batting(21);
    case 5: return s->Batting(22);
    case 6: return s->Batting(36);
    case 7: return s->PairAdd(0, 0);
    case 8: return s->Pitching(22);
    case 9: return s->Pitching(15);
    case 10: return s->Pitching(20);
    case 11: return s->Pitching(19);
    case 12: return s->Pitching(21);
    default: return 0;
  }
}

// Offers every player on the side's roster, then the club itself, under the user's initials. The
// game's team table and stat selection 2 are still in force on return.
void SideFeatsBook(uint8_t* r, int side, int user) {
  const char* initials = UserNameGet(r, user);
  TeamTable_Use(TeamTableId::kGameTeams);
  PlayerStats::SetSelect(2);
  TeamRecord* team = LowMem_GameTeam(side);
  if (team == nullptr) return;
  for (int g = 0; g < Roster::kGroups; ++g) {
    for (int i = 0; i < team->roster.Count(g); ++i) {
      PlayerRecord* p = LowMem_Player(team->roster.PlayerInGroup(g, i));
      PlayerStats* s = p != nullptr ? PlayerStats::Get(p) : nullptr;
      if (s == nullptr) continue;
      // One byte longer than the field, so a name that fills it still ends in a zero; `club` below
      // does the same.
      char name[PlayerRecord::kNameSize + 1] = {};
      std::memcpy(name, p->b + PlayerRecord::kLastName, PlayerRecord::kNameSize);
      for (int c = 0; c <= 12; ++c) FeatOffer(r, c, name, initials, float(PlayerValue(s, c)));
    }
  }
  const uint8_t* line = LowMem_LineScore();
  char club[TeamRecord::kShortCode - TeamRecord::kNickname + 1] = {};
  std::memcpy(club, team->header + TeamRecord::kNickname, sizeof club - 1);
  // Side 0 has its hits and runs at 60 and 61, side 1 at 126 and 127. Runs allowed are the other
  // side's runs.
  const int runs = line[side == 0 ? 61 : 127], hits = line[side == 0 ? 60 : 126];
  const int allowed = line[side == 0 ? 127 : 61];
  FeatOffer(r, 13, club, initials, float(runs));
  FeatOffer(r, 14, club, initials, float(hits));
  FeatOffer(r, 15, club, initials, float(allowed));
}

}  // namespace

uint8_t* Block() { return LowMem() + lowmem::kUserRecords; }

void Init(uint8_t* r) {
  std::memset(r, 0, kBytes);
  IntSet(r, -1);
  IntSet(r + 4, -1);
  for (int u = 0; u < kUsers; ++u) std::memcpy(User(r, u) + kInitials, "---", 4);
  for (int c = 0; c < kCategories; ++c)
    for (int n = 0; n < kEntries; ++n) {
      // Any real value beats -1, so empty entries fill first and FeatCount can tell them apart.
      const float empty = -1.0f;
      std::memcpy(Feat(r, c, n) + kFeatValue, &empty, 4);
    }
  // The computer's record is in use from the start, so a fresh block already counts one user.
  IntSet(User(r, kComputer), 1);
  std::memcpy(User(r, kComputer) + kInitials, "CPU", 4);
}
void Init() { Init(Block()); }

int SideUserGet(const uint8_t* r, int side) { return side == 0 || side == 1 ? Int(r + 4 * side) : -1; }

int SideUserSet(uint8_t* r, int side, int user) {
  if (side == 0 || side == 1) IntSet(r + 4 * side, user);
  return user;
}

// Moves a side's login to the next user who is in use and not on the other side. With users 0 and
// 2 in use and 2 on the other side, a step forward from 0 passes 1 to 7 and ends at none. None is
// always accepted, so the loop stops within its nine tries.
int SideUserStep(uint8_t* r, int side, int direction) {
  if (side != 0 && side != 1) return -1;
  const int other = SideUserGet(r, 1 - side);
  int u = SideUserGet(r, side);
  // The order runs none, 0, ..., 7 and round again: nine places.
  for (int tries = 0; tries < 9; ++tries) {
    u = direction ? (u >= 7 ? -1 : u + 1) : (u <= -1 ? 7 : u - 1);
    if (u == -1 || (UserInUse(r, u) && u != other)) break;
  }
  return SideUserSet(r, side, u);
}

void UserClear(uint8_t* r, int user) {
  if (!UserValid(user) || user == kComputer) return;
  uint8_t* p = User(r, user);
  std::memset(p, 0, kUserSize);
  std::memcpy(p + kInitials, "---", 4);
  // Wiping his record removes only the wins he had; this clears the others' wins over him, which
  // LossesTotal adds up. His entries in the feat tables stay.
  for (int u = 0; u < kUsers; ++u) IntSet(User(r, u) + kWins + 4 * user, 0);
  // A login left on a deleted user would pass his wins to whoever is made there next.
  for (int side = 0; side < 2; ++side)
    if (SideUserGet(r, side) == user) SideUserSet(r, side, -1);
}

const char* UserNameGet(const uint8_t* r, int user) {
  if (!UserValid(user)) return "---";
  // Points into the block itself, so the text changes with the record.
  return reinterpret_cast<const char*>(User(r, user) + kInitials);
}

void UserNameSet(uint8_t* r, int user, const char* text) {
  if (!UserValid(user)) return;
  uint8_t* p = User(r, user);
  // Naming is what creates a user: this marks the record as in use.
  IntSet(p, 1);
  // The fourth byte stays zero, so a longer text such as "ABCD" is stored as "ABC" and still ends.
  char initials[4] = {};
  std::strncpy(initials, text, 3);
  std::memcpy(p + kInitials, initials, 4);
}

int UserInUse(const uint8_t* r, int user) { return UserValid(user) && Int(User(r, user)) != 0 ? 1 : 0; }

int UsersInUse(const uint8_t* r) {
  int n = 0;
  for (int u = 0; u < kUsers; ++u) n += UserInUse(r, u);
  return n;
}

int WinsAgainst(const uint8_t* r, int user, int other) {
  return UserValid(user) && UserValid(other) ? Int(User(r, user) + kWins + 4 * other) : 0;
}

int WinsTotal(const uint8_t* r, int user) {
  int n = 0;
  for (int o = 0; o < kUsers; ++o) n += WinsAgainst(r, user, o);
  return n;
}

// Losses have no counter of their own. WinAdd(r, 3, 5) raises user 3's wins over 5, which counts
// in WinsTotal for 3 and here for 5.
int LossesTotal(const uint8_t* r, int user) {
  int n = 0;
  for (int o = 0; o < kUsers; ++o) n += WinsAgainst(r, o, user);
  return n;
}

void WinAdd(uint8_t* r, int winner, int loser) {
  if (!UserValid(winner) || !UserValid(loser)) return;
  uint8_t* p = User(r, winner) + kWins + 4 * loser;
  IntSet(p, Int(p) + 1);
}

int FeatCount(const uint8_t* r, int category) {
  if (category < 0 || category >= kCategories) return 0;
  int n = 0;
  for (int i = 0; i < kEntries; ++i) n += FloatAt(Feat(r, category, i) + kFeatValue) != -1.0f;
  return n;
}

const char* FeatText(const uint8_t* r, int category, int n) {
  if (category < 0 || category >= kCategories || n < 0 || n >= kEntries) return "";
  return reinterpret_cast<const char*>(Feat(r, category, n));
}

const char* FeatInitials(const uint8_t* r, int category, int n) {
  if (category < 0 || category >= kCategories || n < 0 || n >= kEntries) return "";
  return reinterpret_cast<const char*>(Feat(r, category, n) + kFeatInitials);
}

float FeatValue(const uint8_t* r, int category, int n) {
  if (category < 0 || category >= kCategories || n < 0 || n >= kEntries) return -1.0f;
  return FloatAt(Feat(r, category, n) + kFeatValue);
}

// The new entry overwrites the tenth place and then climbs. Zero is refused first, because it
// would otherwise beat an empty entry's -1.
void FeatOffer(uint8_t* r, int category, const char* text, const char* initials, float value) {
  if (category < 0 || category >= kCategories || value == 0.0f) return;
  uint8_t* lowest = Feat(r, category, kEntries - 1);
  // A tie with the tenth place leaves the table as it was; written this way round, the test turns
  // away a NaN too.
  if (!(value > FloatAt(lowest + kFeatValue))) return;
  std::memset(lowest, 0, kFeatSize);
  std::strncpy(reinterpret_cast<char*>(lowest), text, kFeatTextSize - 1);
  std::strncpy(reinterpret_cast<char*>(lowest) + kFeatInitials, initials, 3);
  std::memcpy(lowest + kFeatValue, &value, 4);
  // Highest first; the new entry moves up past every lower one.
  for (int i = kEntries - 1; i > 0; --i) {
    uint8_t* a = Feat(r, category, i - 1);
    uint8_t* b = Feat(r, category, i);
    // Stopping at an equal value keeps the earlier holder ahead: a 7 offered to 9, 7, 5 lands
    // third.
    if (FloatAt(a + kFeatValue) >= FloatAt(b + kFeatValue)) break;
    uint8_t t[kFeatSize];
    std::memcpy(t, a, kFeatSize);
    std::memcpy(a, b, kFeatSize);
    std::memcpy(b, t, kFeatSize);
  }
}

void GameBook(uint8_t* r) {
  // Counts every call, including those that return below without recording anything.
  ++s_booked;
  const uint8_t* settings = LowMem_Settings();
  int login[2] = {SideUserGet(r, 0), SideUserGet(r, 1)};
  if (login[0] == -1 && login[1] == -1) return;
  if (GetGameSetting(settings, 40) == 2 && GetGameSetting(settings, 41) == 2) return;
  // With just one side logged in, the other side's result goes to the computer's record.
  for (int& u : login)
    if (!UserValid(u)) u = kComputer;
  // `login` goes by login slot, `user` by side of the game; the settings below decide whether the
  // two are crossed.
  int user[2] = {login[0], login[1]};
  if (GetGameSetting(settings, 1) < 2 && (GetGameSetting(settings, 40) == 1 || GetGameSetting(settings, 41) == 0))
    std::swap(user[0], user[1]);
  const uint8_t* line = LowMem_LineScore();
  // Side 0 needs strictly more runs to win; otherwise the win goes to side 1.
  const int winner = line[61] > line[127] ? 0 : 1;
  WinAdd(r, user[winner], user[1 - winner]);
  // The computer takes part in wins and losses but gets no feats.
  for (int side = 0; side < 2; ++side)
    if (user[side] != kComputer) SideFeatsBook(r, side, user[side]);
}
void GameBook() { GameBook(Block()); }

// The count lives outside the block, so Init leaves it alone.
int BookedCount() { return s_booked; }

}  // namespace UserRecords
