#include "tools/league_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/player_ratings.h"
#include "frontend/shell/user_records.h"
#include "platform/hand_over.h"
#include "tools/file_out.h"
#include "tools/overlay_art.h"

namespace league {
namespace {

// A small generator of our own so that the league is the same on every build.
struct Lcg {
  uint32_t s = 20020601u;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Invented places and nicknames; the first 14 clubs form the first league.
struct Club {
  const char* city;
  const char* nickname;
};
constexpr Club kClubs[kClubCount] = {
    {"Ashcombe", "Lanterns"},       {"Brackwater", "Herons"},        {"Calder Point", "Foxhounds"},
    {"Dunmarrow", "Comets"},        {"Elmsford Bay", "Stags"},       {"Farrowmere", "Millers"},
    {"Greystead", "Quarrymen"},     {"Hollin Cross", "Sparrows"},    {"Irongate Falls", "Kestrels"},
    {"Juniper Flats", "Lamplighters"}, {"Kelverton", "Harriers"},    {"Lowmarsh", "Ropewalkers"},
    {"Marrowdale", "Thunderhawks"}, {"Northwick Sound", "Otters"},   {"Oakhollow", "Anchormen"},
    {"Pellston Ridge", "Furnacemen"}, {"Quillan Hill", "Gales"},     {"Redfern Basin", "Bellringers"},
    {"Saltmere", "Tinkers"},        {"Thornbury Vale", "Canalmen"},  {"Umberlake", "Moose"},
    {"Varrow City", "Ferrymen"},    {"Westmoor Harbor", "Sentinels"}, {"Yellowpine", "Tidewaters"},
    {"Zennor Bluff", "Wranglers"},  {"Cobalt Springs", "Glaziers"},  {"Granite Mesa", "Ospreys"},
    {"Harrowfield", "Coopers"},     {"Silverdune", "Beacons"},       {"Tarrant Heights", "Highlanders"},
};
constexpr int kFirstLeagueClubs = 14;
// Player ids from here to the last are the created players' slots: the made-up league
// leaves them empty (no first name) for the players a user creates, whose ratios the front
// end computes by the formula.
constexpr int kFirstCreatedPlayer = 840;

// Short club codes: the uniform folders' names and the number-placement rows' codes.
constexpr const char* kShortCodes[kClubCount] = {
    "lan", "her", "fox", "com", "sta", "mil", "qua", "spa", "kes", "lam", "har", "rop", "thu", "ott", "anc",
    "fur", "gal", "bel", "tin", "can", "moo", "fer", "sen", "tid", "wra", "gla", "osp", "coo", "bea", "hig",
};

constexpr const char* kFirstNames[] = {
    "Abe",   "Alden", "Amos",  "Arlo",   "Bart",  "Benny",  "Boyd",    "Brock", "Cal",   "Carl",
    "Chet",  "Clay",  "Cody",  "Dale",   "Dane",  "Dell",   "Drew",    "Earl",  "Eli",   "Emmett",
    "Ford",  "Gus",   "Hank",  "Hollis", "Ike",   "Jace",   "Jed",     "Joel",  "Kirk",  "Lane",
    "Lew",   "Lyle",  "Mack",  "Milo",   "Ned",   "Nils",   "Otis",    "Pete",  "Quentin", "Ray",
    "Reed",  "Rex",   "Roy",   "Russ",   "Sam",   "Seth",   "Stan",    "Ted",   "Tobin", "Troy",
    "Vern",  "Wade",  "Walt",  "Zeke",   "Orrin", "Lonnie", "Merle",   "Darby", "Hiram", "Virgil",
};
constexpr const char* kNameStarts[] = {
    "Bal",  "Cor",  "Dun",   "Fen",  "Gar",  "Hal",  "Jor",   "Kel",  "Lam",  "Mor",
    "Nor",  "Pell", "Quin",  "Rad",  "Sel",  "Tam",  "Vor",   "Yar",  "Zel",  "Brem",
    "Crag", "Dav",  "Frist", "Gol",  "Hask", "Ilv",  "Jask",  "Kern", "Lorr", "Mav",
    "Ostr", "Pryd", "Rusk",  "Stav", "Ulm",  "Varr", "Wend",  "Tibb", "Nask", "Orv",
};
constexpr const char* kNameEnds[] = {
    "ack",  "aby",  "er",   "ett",  "ington", "ley", "ner",  "ow",   "son",  "strom",
    "ton",  "vik",  "wick", "ard",  "ello",   "ens", "ford", "ham",  "ier",  "kin",
    "more", "ridge", "sky", "well", "ing",    "ant", "orth", "eaux", "by",   "ez",
};

template <typename T, size_t N>
constexpr int Count(const T (&)[N]) {
  return static_cast<int>(N);
}

// One club's 25 major-league players: position byte (0 pitcher) and pitcher role.
struct Slot {
  int position;
  int role;
  bool starter;  // a regular of the line-up, rotation or closer's job
};
constexpr Slot kMajorSlots[Roster::kMajorPlaces] = {
    // the five starting pitchers
    {0, 0, true}, {0, 0, true}, {0, 0, true}, {0, 0, true}, {0, 0, true},
    // the bullpen: four relievers and a closer
    {0, 1, false}, {0, 1, false}, {0, 1, false}, {0, 1, false}, {0, 2, true},
    // the regulars: catcher, the infield, the outfield, the designated hitter
    {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}, {5, 0, true},
    {6, 0, true}, {7, 0, true}, {8, 0, true}, {9, 0, true},
    // the bench
    {1, 0, false}, {3, 0, false}, {5, 0, false}, {4, 0, false}, {7, 0, false}, {2, 0, false},
};

// A major leaguer's overall by his place on the club: the rotation from its ace (84-96) down
// to the back end (70-84), set-up men 68-82 and a closer 80-93; regulars 70-86 with about one
// star a club (87-97), the bench 56-72. The hit model reads a batter's and a pitcher's overall
// (and contact and stuff) in every swing, so this spread sets how often a swing finds the ball.
int MajorOverall(Lcg& rng, int place) {
  const Slot& s = kMajorSlots[place];
  if (s.position == 0) {
    if (s.role == 2) return rng.Range(80, 93);
    if (s.role == 1) return rng.Range(68, 82);
    return place == 0 ? rng.Range(84, 96) : (place == 1 ? rng.Range(78, 90) : rng.Range(70, 84));
  }
  if (!s.starter) return rng.Range(56, 72);
  return rng.Range(0, 8) == 0 ? rng.Range(87, 97) : rng.Range(70, 86);
}

constexpr int kPitchSpeed[8][2] = {{88, 99}, {86, 93}, {72, 81}, {80, 88},
                                   {76, 84}, {82, 89}, {77, 86}, {66, 74}};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void NameInvent(Lcg& rng, int id, PlayerRecord* p) {
  const char* first = kFirstNames[rng.Next() % Count(kFirstNames)];
  // Walk the surname grid with a stride so that neighbours on a club differ.
  int cell = (id * 37 + 11) % (Count(kNameStarts) * Count(kNameEnds));
  char last[32];
  std::snprintf(last, sizeof last, "%s%s", kNameStarts[cell / Count(kNameEnds)],
                kNameEnds[cell % Count(kNameEnds)]);
  PlayerRecord::FirstNameSet(p->NameBlock(), first);
  PlayerRecord::LastNameSet(p->NameBlock(), last);
}

void PitchesInvent(Lcg& rng, PlayerRecord* p, bool pitcher, int overall) {
  if (!pitcher) {
    p->PitchSet(0, 0, rng.Range(78, 86), rng.Range(20, 35));
    p->PitchSet(1, 6, rng.Range(70, 76), rng.Range(15, 30));
    p->PitchSet(2, 2, rng.Range(64, 72), rng.Range(15, 25));
    p->PitchSet(3, 3, rng.Range(72, 78), rng.Range(15, 25));
    return;
  }
  int quality = Clamp(overall - 10, 40, 95);
  p->PitchSet(0, 0, rng.Range(kPitchSpeed[0][0], kPitchSpeed[0][1]), Clamp(quality + rng.Range(-5, 5), 40, 100));
  // Three further distinct kinds; now and then a knuckleballer's last slot.
  bool used[8] = {true, false, false, false, false, false, false, false};
  for (int slot = 1; slot < 4; ++slot) {
    int type;
    if (slot == 3 && rng.Range(0, 39) == 0) {
      type = 7;
    } else {
      do type = rng.Range(1, 6);
      while (used[type]);
    }
    used[type] = true;
    p->PitchSet(slot, type, rng.Range(kPitchSpeed[type][0], kPitchSpeed[type][1]),
                Clamp(quality + rng.Range(-15, 10), 40, 100));
  }
}

// A hitter's kind: the slugger trades contact for power, the slap hitter power for contact.
enum class Hitter { kBalanced, kSlugger, kSlap };

// Contact (byte 0) and power (byte 1) of a hitter of the given kind; a pitcher bats weakly.
void BattingInvent(Lcg& rng, uint8_t* r, bool pitcher, int overall) {
  if (pitcher) {
    for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(Clamp(overall / 3 + 10 + rng.Range(-15, 8), 10, 99));
    return;
  }
  const int kind = rng.Range(0, 3);
  const Hitter hitter = kind == 0 ? Hitter::kSlugger : (kind == 1 ? Hitter::kSlap : Hitter::kBalanced);
  int contact = overall + rng.Range(-8, 4), power = overall + rng.Range(-10, 6);
  if (hitter == Hitter::kSlugger) {
    // Power only a little above his overall: with 4-14 above (and the raise of every power
    // of 60 or more below), whole games hit about 1.4 home runs a club and game, not ~1.05.
    contact = overall - rng.Range(4, 14);
    power = overall + rng.Range(0, 8);
  } else if (hitter == Hitter::kSlap) {
    contact = overall + rng.Range(0, 8);
    power = overall - rng.Range(15, 30);
  }
  r[0] = static_cast<uint8_t>(Clamp(contact, 10, 99));
  r[1] = static_cast<uint8_t>(Clamp(power, 10, 99));
  for (int i = 2; i < 4; ++i) r[i] = static_cast<uint8_t>(Clamp(overall + rng.Range(-15, 8), 10, 99));
}

void RatingsInvent(Lcg& rng, PlayerRecord* p, bool pitcher, int role, int overall) {
  uint8_t* r = p->Ratings();
  BattingInvent(rng, r, pitcher, overall);
  for (int i = 4; i < 8; ++i) r[i] = static_cast<uint8_t>(rng.Range(30, 70));  // percentages
  r[8] = static_cast<uint8_t>(rng.Range(20, 45));
  r[9] = static_cast<uint8_t>(rng.Range(20, 45));
  r[10] = static_cast<uint8_t>(Clamp(rng.Range(30, 95) - (pitcher ? 15 : 0), 20, 99));  // speed
  for (int i = 11; i < 15; ++i) r[i] = static_cast<uint8_t>(Clamp(overall + rng.Range(-20, 8), 20, 99));
  for (int i = 16; i < 22; ++i)
    r[i] = static_cast<uint8_t>(Clamp((pitcher ? overall : 50) + rng.Range(-15, 15), 20, 99));
  if (!pitcher) return;
  // Stuff (byte 18): a reliever throws harder for his inning than his overall says, a
  // starter about his overall; one pitcher in eight lives on control with soft stuff.
  // Endurance (byte 16): a starter lasts, a reliever tires sooner.
  int stuff = role == 0 ? overall + rng.Range(-8, 8) : overall + rng.Range(0, 12);
  if (rng.Range(0, 7) == 0) stuff = overall - rng.Range(15, 25);
  r[18] = static_cast<uint8_t>(Clamp(stuff, 20, 99));
  r[16] = static_cast<uint8_t>(role == 0 ? rng.Range(70, 95) : rng.Range(55, 75));
}

constexpr int kHeightByte = 40;

// What the player models read (record offsets): weight - 100 (16-bit), skin tone 0-4, face
// variant, long trousers, glove colour (high nibble), batting guards (arm high nibble, leg
// low), catcher mask style, batting gloves. Taken from the id like the height.
void ModelBytesInvent(int id, PlayerRecord* p) {
  p->Int16Set(38, 70 + id * 13 % 60 + (69 + id * 7 % 9 - 69) * 4);
  p->AttrSet(44, id * 7 % 5);
  p->AttrSet(48, id % 3);
  p->AttrSet(49, id % 4 == 0 ? 1 : 0);
  p->AttrSet(50, (id / 3 % 3) << 4);
  p->AttrSet(51, (id % 2) << 4 | (id / 2 % 2));
  p->AttrSet(57, id % 2);
  p->AttrSet(62, id % 5 == 0 ? 0 : 1);
}

void PlayerInvent(Lcg& rng, int id, int position, int role, int overall, int uniform) {
  PlayerRecord* p = LowMem_Player(id);
  bool pitcher = position == 0;
  NameInvent(rng, id, p);
  // The commentary names a player by his speech id: the player id itself.
  p->Int16Set(PlayerRecord::kSpokenName, id);
  // The mugs file holds one picture per player id after the created players' heads: the
  // big screen and the cards find his there.
  p->Int16Set(PlayerRecord::kFace, id + overlayart::kCreatedHeads);
  p->AttrSet(PlayerRecord::kUniform, uniform);
  p->AttrSet(PlayerRecord::kPosition, position);
  p->AttrSet(PlayerRecord::kPitcherRole, pitcher ? role : 0);
  p->AttrSet(PlayerRecord::kOverall, overall);
  p->AttrSet(PlayerRecord::kThrows, rng.Range(0, 9) < 3 ? 0 : 1);
  p->AttrSet(PlayerRecord::kBats, rng.Range(0, 9) < 4 ? 0 : 1);
  // Height in inches (byte 40): 5 ft 9 to 6 ft 5; the batter's strike zone is sized by it.
  // Taken from the id, so the rest of the made-up league stays as it was.
  p->AttrSet(kHeightByte, 69 + id * 7 % 9);
  ModelBytesInvent(id, p);
  RatingsInvent(rng, p, pitcher, role, overall);
  if (!pitcher) {
    // A position player's power (byte 1) and running speed (byte 10) sit higher than his
    // other ratings: the hit model turns power 40-100 into 70-100 % of the top batted-ball
    // speed and the fielders run 13-16 mph by speed 40-99, so middling values gave soft
    // contact (no home runs) and slow outfielders. The hitters with some power get more,
    // the slap hitters keep theirs.
    uint8_t* r = p->Ratings();
    if (r[1] >= 60) r[1] = static_cast<uint8_t>(Clamp(r[1] + 7, 10, 99));
    r[10] = static_cast<uint8_t>(Clamp(r[10] + 15, 20, 99));
  }
  PitchesInvent(rng, p, pitcher, overall);
}

// Putouts and assists a game by position (catcher to designated hitter), as fielders of the
// early 2000s made them.
constexpr float kPutoutsPerGame[10] = {0.6f, 7.0f, 8.5f, 2.1f, 0.8f, 1.7f, 1.9f, 2.6f, 2.0f, 0.0f};
constexpr float kAssistsPerGame[10] = {1.2f, 0.6f, 0.6f, 2.9f, 2.0f, 3.0f, 0.05f, 0.07f, 0.07f, 0.0f};

// Last season's figures for the permanent table, from the player's ratings: a position
// player's average from his contact (rating 0), his home runs from his power (rating 1), his
// triples and steals from his speed (rating 10); a pitcher's strikeouts and walks from his
// control and stuff (rating 18), his hits and runs from his overall. A regular bats about 3.8
// times a game, a man of the bench (who often comes in late) about 1.7. The per-game rates of
// the simulator's ratio table are this line divided by the games (RatiosBuild).
void LastSeasonInvent(Lcg& rng, int id, bool regular) {
  PlayerRecord* p = LowMem_Player(id);
  PlayerStats* s = LowMem_PermStats(id);
  const uint8_t* r = p->Ratings();
  int overall = p->Overall();
  if (p->Position() != 0) {
    int games = regular ? rng.Range(120, 160) : rng.Range(40, 100);
    int abTenths = rng.Range(30, 40);
    int ab = games * (regular ? abTenths + 3 : abTenths - 18) / 10;
    int hits = ab * (120 + r[0] * 2 + rng.Range(-20, 20)) / 1000;
    int hrShare = (r[1] - 45) * 2 / 3 + rng.Range(2, 20) - 10;  // in halves of a per cent of hits
    int hr = hits * Clamp(hrShare, 0, 60) / 200;
    int speed = r[10];
    int doubles = hits / 5, triples = hits * Clamp(speed - 20, 0, 80) / 2500;
    int walks = ab * Clamp(95 + (r[3] - 70) / 2, 40, 180) / 1000;
    int strikeouts = ab * Clamp(170 + (r[1] - r[0]) * 2, 80, 300) / 1000;
    int steals = games * Clamp(speed - 70, 0, 30) / 150, caught = steals * 2 / 5 + (steals > 0 ? 1 : 0);
    int position = p->Position() > 9 ? 9 : p->Position();
    s->BattingAdd(0, games);
    s->BattingAdd(1, ab);
    s->BattingAdd(2, ab * 7 / 10);
    s->BattingAdd(5, ab / 2);
    s->BattingAdd(7, ab * 3 / 10);
    s->BattingAdd(11, hits);
    s->BattingAdd(12, hits * 7 / 10);
    s->BattingAdd(15, hits / 2);
    s->BattingAdd(17, hits * 3 / 10);
    s->BattingAdd(21, doubles);
    s->BattingAdd(22, triples);
    s->BattingAdd(23, hr);
    s->BattingAdd(26, hr / 2);
    s->BattingAdd(30, (hits + walks) * 3 / 10 + hr * 3 / 5);
    s->BattingAdd(31, hits * 3 / 10 + hr * 6 / 5);
    s->BattingAdd(36, strikeouts);
    s->BattingAdd(37, walks);
    s->BattingAdd(38, rng.Range(0, 6));
    s->BattingAdd(41, ab / 100);
    s->BattingAdd(42, ab / 200);
    s->BattingAdd(43, ab * Clamp(130 - speed, 20, 110) / 2500);
    s->FieldingAdd(0, static_cast<int>(games * kAssistsPerGame[position]));
    s->FieldingAdd(1, static_cast<int>(games * kPutoutsPerGame[position]));
    s->FieldingAdd(2, rng.Range(0, 15));
    s->FieldingAdd(3, games * (regular ? 25 : 12));
    s->PairAdd(0, steals);
    s->PairAdd(1, caught);
  } else {
    bool starter = p->PitcherRole() == 0;
    int games = starter ? rng.Range(25, 34) : rng.Range(40, 72);
    int outs = starter ? games * rng.Range(15, 21) : games * rng.Range(2, 4);
    int er = outs * (205 - overall) / 27 / 30;  // a rating of 80 gives an earned-run average near 4.2
    int wins = starter ? rng.Range(5, 12) + (overall - 60) / 4 : rng.Range(1, 7);
    int losses = rng.Range(3, 14);
    int saves = p->PitcherRole() == 2 ? rng.Range(20, 45) : 0;
    int stuff = r[18];
    // Nine innings' strikeouts 3 to 10, walks 5.5 to 2; a reliever throws harder for his inning.
    int strikeouts = outs * Clamp(205 + (stuff - 40) * 13, 300, 1000) * (starter ? 100 : 115) / 100 / 2700;
    int walks = outs * Clamp(525 - (stuff - 40) * 5, 150, 600) / 2700;
    int hits = outs * (900 + (70 - overall) * 6) / 2700;
    int homeRuns = outs * Clamp(110 + (70 - overall) * 3 / 2, 40, 200) / 2700;
    int complete = starter ? games * Clamp(overall - 60, 0, 40) / 400 : 0;
    s->PitchingAdd(0, games);
    s->PitchingAdd(1, starter ? games : 0);
    s->PitchingAdd(2, complete);
    s->PitchingAdd(3, complete / 3);
    s->PitchingAdd(4, Clamp(wins, 0, 25));
    s->PitchingAdd(5, Clamp(wins, 0, 25) / 2);
    s->PitchingAdd(7, losses);
    s->PitchingAdd(8, losses / 2);
    s->PitchingAdd(10, saves);
    s->PitchingAdd(11, saves / 6);
    s->PitchingAdd(12, outs + hits);
    s->PitchingAdd(13, (outs + hits) * 3 / 5);
    s->PitchingAdd(15, hits);
    s->PitchingAdd(16, hits * 3 / 5);
    s->PitchingAdd(18, er);
    s->PitchingAdd(19, er + er / 12);
    s->PitchingAdd(20, homeRuns);
    s->PitchingAdd(21, walks);
    s->PitchingAdd(22, strikeouts);
    s->PitchingAdd(23, outs + hits + walks);
    s->PitchingAdd(24, outs);
  }
}

void TeamHeaderSet(TeamRecord* t, const char* city, const char* nickname, int leagueNo, int code) {
  std::memset(t->header, 0, sizeof t->header);
  std::snprintf(reinterpret_cast<char*>(t->header + TeamRecord::kCity), 16, "%s", city);
  std::snprintf(reinterpret_cast<char*>(t->header + TeamRecord::kNickname), 16, "%s", nickname);
  std::snprintf(reinterpret_cast<char*>(t->header + TeamRecord::kShortCode), 4, "%s", ClubShortCode(code));
  t->header[TeamRecord::kLeague] = static_cast<uint8_t>(leagueNo);
  int16_t c = static_cast<int16_t>(code);
  std::memcpy(t->header + TeamRecord::kClubCode, &c, 2);
}

// The all-star team of one league: the best five starters and five relievers, the best
// regular of each place, then the best other position players.
void AllStarsPick(int firstClub, int lastClub, Roster* out) {
  std::vector<int> ids;
  for (int club = firstClub; club <= lastClub; ++club) {
    const Roster& r = LowMem_TeamA(club)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place)
      if (r.PlayerAtSlot(place) >= 0) ids.push_back(r.PlayerAtSlot(place));
  }
  std::stable_sort(ids.begin(), ids.end(), [](int a, int b) {
    return LowMem_Player(a)->Overall() > LowMem_Player(b)->Overall();
  });
  std::vector<int> chosen;
  auto take = [&](auto want, int n) {
    for (int id : ids) {
      if (n == 0) break;
      if (std::find(chosen.begin(), chosen.end(), id) != chosen.end() || !want(LowMem_Player(id))) continue;
      chosen.push_back(id);
      --n;
    }
  };
  take([](const PlayerRecord* p) { return p->Position() == 0 && p->PitcherRole() == 0; }, 5);
  take([](const PlayerRecord* p) { return p->Position() == 0 && p->PitcherRole() != 0; }, 5);
  for (int position = 1; position <= 9; ++position)
    take([position](const PlayerRecord* p) { return p->Position() == position; }, 1);
  take([](const PlayerRecord* p) { return p->Position() != 0; }, 6);
  out->Clear();
  for (int id : chosen) out->Add(id);
}

// What the season logic reads of a player's career, taken from his id and overall rating
// alone so that the league's random stream, and every game played from it, stays as it was:
// salary (byte 72) near ten times the overall rating (95-105 %), so that a draft's budget or
// a dealt franchise club's value buys some of the league's players and not all; years of
// service (byte 46: a prospect none, a veteran 1-15, so some have the ten years retirement
// asks); contract years (byte 67: 1-6); injury proneness (rating 15: 0 never hurt, 1-3 ever
// more often and longer).
constexpr int kServiceByte = 46, kSalaryByte = 72, kProneness = 15;

int SalaryOf(int id, int overall) {
  return overall * 10 * (95 + id * 7 % 11) / 100;
}

void CareerBytesSet() {
  for (int id = 0; id < kFirstCreatedPlayer; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    const bool prospect = id % 28 >= 25;
    p->Int16Set(kSalaryByte, SalaryOf(id, p->Overall()));
    p->AttrSet(kServiceByte, prospect ? 0 : 1 + (id * 7 + p->Overall()) % 15);
    p->AttrSet(PlayerRecord::kAvailability, prospect ? 3 + id % 3 : 1 + (id * 5 + p->Overall()) % 6);
    p->Ratings()[kProneness] = static_cast<uint8_t>((id * 3 + p->Overall()) % 4);
  }
}

// The farm's prospects fill out the thin categories of the franchise pool: the positions
// without a bench player (shortstop 6, right field 8, designated hitter 9) take the clubs'
// position prospects in turn, and every third club's second pitching prospect closes. Farm
// players take no part in a game, so the games stay as they were.
void ProspectPlacesSet() {
  static constexpr int kThinPositions[3] = {6, 8, 9};
  for (int club = 0; club < kClubCount; ++club) {
    PlayerRecord* fielder = LowMem_Player(28 * club + 26);
    fielder->AttrSet(PlayerRecord::kPosition, kThinPositions[club % 3]);
    if (club % 3 == 0) LowMem_Player(28 * club + 27)->AttrSet(PlayerRecord::kPitcherRole, 2);
  }
}

}  // namespace

void Build() {
  LowMem_ColdStart();
  Lcg rng;
  int id = 0;
  for (int club = 0; club < kClubCount; ++club) {
    TeamRecord* t = LowMem_TeamA(club);
    TeamHeaderSet(t, kClubs[club].city, kClubs[club].nickname, club < kFirstLeagueClubs ? 0 : 1, club);
    t->roster.Clear();
    bool uniformUsed[100] = {};
    auto uniform = [&]() {
      int n;
      do n = rng.Range(1, 99);
      while (uniformUsed[n]);
      uniformUsed[n] = true;
      return n;
    };
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      const Slot& s = kMajorSlots[place];
      PlayerInvent(rng, id, s.position, s.role, MajorOverall(rng, place), uniform());
      t->roster.Add(id);
      LastSeasonInvent(rng, id, s.starter);
      ++id;
    }
    // The 90 players below the created players' slots left after the major leagues go
    // to the farms, three to a club.
    constexpr int kProspects = (kFirstCreatedPlayer - kClubCount * Roster::kMajorPlaces) / kClubCount;
    static_assert(kClubCount * (Roster::kMajorPlaces + kProspects) == kFirstCreatedPlayer);
    for (int k = 0; k < kProspects; ++k) {
      bool pitcher = k % 2 == 0;
      PlayerInvent(rng, id, pitcher ? 0 : rng.Range(1, 8), pitcher ? rng.Range(0, 1) : 0,
                   rng.Range(45, 65), uniform());
      t->roster.Insert(4, id, -1);
      ++id;
    }
  }

  for (int club = 0; club < kClubCount; ++club) LowMem_TeamA(club)->roster.AutoArrange(false);
  // The created players' slots wait unnamed with every rating at its floor, a height and
  // weight the editor accepts and four different pitches, so a new player starts from the
  // whole point budget.
  for (int slot = kFirstCreatedPlayer; slot < kPlayerCount; ++slot) {
    PlayerRecord* p = LowMem_Player(slot);
    p->Int16Set(PlayerRecord::kSpokenName, -3);
    p->Int16Set(38, 90);  // 190 lbs
    p->AttrSet(40, 72);   // 6' 0''
    uint8_t* r = p->Ratings();
    for (int at : {0, 1, 3, 10, 11, 12, 14, 16, 18}) r[at] = 40;
    for (int at : {4, 5, 6, 7}) r[at] = 50;
    for (int k = 0; k < 4; ++k) p->b[PlayerRecord::kPitches + 4 * k] = static_cast<uint8_t>(k);
    for (int k = 0; k < 4; ++k)
      for (int v = 1; v < 4; ++v) p->b[PlayerRecord::kPitches + 4 * k + v] = 40;
  }
  TeamHeaderSet(LowMem_TeamA(30), "First League", ClubNickname(30), 0, 30);
  TeamHeaderSet(LowMem_TeamA(31), "Second League", ClubNickname(31), 1, 31);
  AllStarsPick(0, kFirstLeagueClubs - 1, &LowMem_TeamA(30)->roster);
  AllStarsPick(kFirstLeagueClubs, kClubCount - 1, &LowMem_TeamA(31)->roster);
  LowMem_TeamA(30)->roster.AutoArrange(false);
  LowMem_TeamA(31)->roster.AutoArrange(false);
  // The arrangement leaves the designated-hitter byte on; a fresh league starts without it.
  SetGameSetting(LowMem_Settings(), 22, kColdStartSettings[22]);
  CareerBytesSet();
  ProspectPlacesSet();
  PlayerRecord::FlagsClearAll();
  std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), sizeof(TeamRecord) * kTeamTableCount);
  PlayerStats::SetsInit(0, 0);
  // The user records as the front end's cold start leaves them (nobody logged in, every user
  // "---"): a parked league whose records stayed zero would be saved on the card with
  // initials no load takes back.
  UserRecords::Init();
}

namespace {
bool WriteWhole(const std::filesystem::path& path, const void* data, size_t n, std::string* error) {
  return tools::WriteFileWhole(path.string(), data, n, error);
}

bool MakeDir(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) *error = "cannot make " + dir.string() + ": " + ec.message();
  return !ec;
}

// The three seasons the schedule files hold: games and days.
constexpr int kSeasons[3][2] = {{162, 188}, {29, 31}, {14, 16}};

// Circle-method round robin: the opponent of `club` (0..n-1, n even) in round r (0..n-2),
// and whether the club is listed first in that pairing.
int RoundOpponent(int n, int r, int club, bool* first) {
  int m = n - 1;
  if (club == m) {  // the fixed club alternates between first and second
    *first = r % 2 == 0;
    return r;
  }
  if (club == r) {
    *first = r % 2 != 0;
    return m;
  }
  int k = ((club - r) % m + m) % m;  // club = r + k or r - (m - k)
  int opponent = ((r - k) % m + m) % m;
  *first = k < m - k;
  return opponent;
}
}  // namespace

bool ScheduleBuild(int games, int days, uint16_t* out) {
  bool known = false;
  for (const auto& season : kSeasons) known = known || (season[0] == games && season[1] == days);
  if (!known || !out) return false;
  std::vector<bool> off(static_cast<size_t>(days), false);
  if (days == 188) off[112] = true;  // the All-Star break
  int spare = days - games - (days == 188 ? 1 : 0);
  for (int k = 1; k <= spare; ++k) {
    int d = k * days / (spare + 1);
    while (off[static_cast<size_t>(d)]) ++d;
    off[static_cast<size_t>(d)] = true;
  }
  std::fill(out, out + kClubCount * days, uint16_t{0});
  int gameDay = 0;
  for (int day = 0; day < days; ++day) {
    if (off[static_cast<size_t>(day)]) continue;
    int series = gameDay / 3;
    for (int club = 0; club < kClubCount; ++club) {
      int base = club < kFirstLeagueClubs ? 0 : kFirstLeagueClubs;
      int n = club < kFirstLeagueClubs ? kFirstLeagueClubs : kClubCount - kFirstLeagueClubs;
      int round = series % (n - 1), cycle = series / (n - 1);
      bool first;
      int opponent = base + RoundOpponent(n, round, club - base, &first);
      bool home = first == (cycle % 2 == 0);
      bool night = gameDay % 3 != 2;
      out[club * days + day] = static_cast<uint16_t>(opponent | (home ? 0x20 : 0) | (night ? 0x40 : 0) |
                                                     0x80 | ((gameDay + 1) << 8));
    }
    ++gameDay;
  }
  return true;
}

namespace {
// The simulator scores each side its line-up's run rates plus about a quarter of a run a
// batter and takes some back from the loser, about a run and a half a club in all: the run
// rate a batter carries in the table is his own cut by that share, so that a league of them
// scores what their lines say and the runs, handed out by need, come back to his own rate.
constexpr float kRunRateShare = 0.72f;

// A made-up player's per-game rates: his last-season line divided by his games, the games
// themselves as a share of the club's 162.
void RatesFromLastSeason(uint8_t* rec, int id) {
  PlayerRecord* p = LowMem_Player(id);
  PlayerStats* s = LowMem_PermStats(id);
  auto set = [&](int index, float value) { RatioTable::Set(rec, index, value); };
  const uint8_t* r = p->Ratings();
  if (p->Position() != 0) {
    const float g = static_cast<float>(std::max(1, s->Batting(0)));
    auto per = [&](int kind) { return static_cast<float>(s->Batting(kind)) / g; };
    const float ab = per(1), h = per(11), rbi = per(31), hr = per(23);
    const float vsRight = ab > 0 ? per(2) / ab : 0.7f;
    const float home = ab > 0 ? per(5) / ab : 0.5f, day = ab > 0 ? per(7) / ab : 0.3f;
    set(0, g / 162.0f);
    set(1, per(30) * kRunRateShare);
    set(2, ab);
    set(3, ab * vsRight);
    set(4, ab * 0.26f);  // with runners in scoring position
    set(5, ab * home);
    set(6, ab * day);
    set(7, ab * 0.85f);  // on grass
    set(8, h);
    set(9, h * vsRight);
    set(10, h * 0.26f);
    set(11, h * home);
    set(12, h * day);
    set(13, h * 0.85f);
    set(14, rbi);
    set(15, rbi * vsRight);
    set(16, rbi * home);
    set(17, hr);
    set(18, hr * vsRight);
    set(19, hr * home);
    set(20, hr * day);
    set(21, per(21));
    set(22, per(22));
    set(23, per(38));
    set(24, per(36));
    set(25, per(37));
    set(26, static_cast<float>(s->FieldingAdd(0, 0)) / g);
    set(27, static_cast<float>(s->FieldingAdd(1, 0)) / g);
    set(28, static_cast<float>(s->FieldingAdd(2, 0)) / g);
    set(29, per(43));
    set(30, per(41));
    set(31, per(42));
    set(32, static_cast<float>(s->PairAdd(0, 0)) / g);
    set(33, static_cast<float>(s->PairAdd(1, 0)) / g);
    set(34, static_cast<float>(s->FieldingAdd(3, 0)) / g);
    return;
  }
  const float g = static_cast<float>(std::max(1, s->Pitching(0)));
  auto per = [&](int counter) { return static_cast<float>(s->Pitching(counter)) / g; };
  const bool starter = p->PitcherRole() == 0;
  // A pitcher bats where no designated hitter does: a starter about twice a game at .130.
  const float ab = starter ? 2.0f : 0.3f, avg = 0.07f + r[0] / 600.0f;
  set(0, g / 162.0f);
  set(1, ab * avg * 0.3f * kRunRateShare);
  set(2, ab);
  set(3, ab * 0.7f);
  set(4, ab * 0.26f);
  set(5, ab * 0.5f);
  set(6, ab * 0.3f);
  set(7, ab * 0.85f);
  set(8, ab * avg);
  set(9, ab * avg * 0.7f);
  set(10, ab * avg * 0.26f);
  set(11, ab * avg * 0.5f);
  set(12, ab * avg * 0.3f);
  set(13, ab * avg * 0.85f);
  set(14, ab * avg * 0.3f);
  set(21, ab * avg * 0.15f);
  set(24, ab * 0.35f);
  set(25, ab * 0.04f);
  set(26, kAssistsPerGame[0] * per(24) / 27.0f);
  set(27, kPutoutsPerGame[0] * per(24) / 27.0f);
  set(31, starter ? 0.08f : 0.0f);  // sacrifice bunts
  set(34, per(24));
  set(35, g / 162.0f);
  for (int index = 36; index <= 55; ++index) {
    static constexpr int8_t kCounter[20] = {2, 1, 3, 4, 5, 7, 8, 10, 11, 12, 13, 15, 16, 19, 18, 20, 21, 22, 23, 24};
    set(index, per(kCounter[index - 36]));
  }
}
}  // namespace

void RatiosBuild(uint8_t* table) {
  for (int id = 0; id < kPlayerCount; ++id) {
    uint8_t* rec = table + static_cast<size_t>(id) * RatioTable::kRecordBytes;
    std::memset(rec, 0, RatioTable::kRecordBytes);
    PlayerStats* line = LowMem_PermStats(id);
    bool played = line->Batting(0) > 0 || line->Pitching(0) > 0;
    if (played) {
      RatesFromLastSeason(rec, id);
      continue;
    }
    // An empty created player's slot has no ratios until a player is made in it.
    if (LowMem_Player(id)->FirstName()[0] == '\0') continue;
    PlayerRatiosCompute(table, id);
    // A prospect without a major-league line is projected from his ratings like a created
    // player, his appearances taken per club game (the formula gives them per season).
    if (id < kFirstCreatedPlayer) RatioTable::Set(rec, 35, RatioTable::Get(rec, 35) / 162.0f);
  }
}

namespace {
bool WriteSchedules(const std::filesystem::path& dir, std::string* error) {
  for (const auto& season : kSeasons) {
    std::vector<uint16_t> words(static_cast<size_t>(kClubCount * season[1]));
    ScheduleBuild(season[0], season[1], words.data());
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
      bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    if (!WriteWhole(dir / (std::to_string(season[0]) + ".bin"), bytes.data(), bytes.size(), error)) return false;
  }
  return true;
}
}  // namespace

bool WriteFiles(const std::string& root, std::string* error) {
  std::filesystem::path dir = std::filesystem::path(root) / "Frontend" / "Stats";
  std::filesystem::path schedules = std::filesystem::path(root) / "Frontend" / "Schedule";
  if (!MakeDir(dir, error) || !MakeDir(schedules, error)) return false;
  static uint8_t ratios[RatioTable::kBytes];
  RatiosBuild(ratios);
  return WriteWhole(dir / "players.bin", LowMem() + lowmem::kPlayers, lowmem::kPlayersSize, error) &&
         WriteWhole(dir / "rosters.bin", LowMem() + lowmem::kTeamsA, lowmem::kTeamsSize, error) &&
         WriteWhole(dir / "stats.bin", LowMem() + lowmem::kPermStats, lowmem::kStatsTableSize, error) &&
         WriteWhole(dir / "ratios.bin", ratios, sizeof ratios, error) && WriteSchedules(schedules, error);
}

bool PrepareExhibition(int away, int home, std::string* error) {
  if (away < 0 || away >= kClubCount || home < 0 || home >= kClubCount || away == home) {
    *error = "clubs must be two different numbers 0..29";
    return false;
  }
  uint8_t* settings = LowMem_Settings();
  SetGameSetting(settings, 1, 5);  // an exhibition: no statistics or stamina persist
  SetGameSetting(settings, 2, away);
  SetGameSetting(settings, 3, home);
  SetGameSetting(settings, 5, 9);
  SetGameSetting(settings, 6, 0);
  SetGameSetting(settings, 22, 0);
  int16_t code;
  std::memcpy(&code, LowMem_TeamA(home)->header + TeamRecord::kClubCode, 2);
  SetGameSetting(settings, 27, code);
  SetGameSetting(settings, 40, 2);  // neither controller plays a side
  SetGameSetting(settings, 41, 2);
  SetGameSetting(settings, 45, 0);
  SetGameSetting(settings, 47, 255);
  SetGameSetting(settings, 48, 255);

  std::memcpy(LowMem_GameTeam(0), LowMem_TeamA(away), sizeof(TeamRecord));
  std::memcpy(LowMem_GameTeam(1), LowMem_TeamA(home), sizeof(TeamRecord));
  for (int pid = 0; pid < kPlayerCount; ++pid) LowMem_Player(pid)->StatsLinkSet(2, 0);
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    int line = 0;
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      PlayerRecord* p = LowMem_Player(r.PlayerAtSlot(place));
      if (!p) continue;
      PlayerStats* s = LowMem_GameLine(side * 25 + line++);
      PlayerStats::Clear(s);
      s->PitchingAdd(25, 100);
      p->StatsLinkSet(2, LowMem_PtrToAddr(s));
    }
  }
  LineScore::Clear();
  return true;
}

bool Park(std::string* error, const char* forProgram) {
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, kLowMemSize, -1);
  if (!SaveLowMemBlock(&desc)) {
    *error = "the block did not fit its video-memory image";
    return false;
  }
  // Parked as the program before would park it: handed over whole.
  plat::HandOverWrite(forProgram);
  return true;
}

// The two all-star teams (30 and 31) take the leagues' codes.
const char* ClubShortCode(int club) {
  if (club == kClubCount) return "al";
  if (club == kClubCount + 1) return "nl";
  return club >= 0 && club < kClubCount ? kShortCodes[club] : "";
}

const char* ClubNickname(int club) {
  if (club == kClubCount || club == kClubCount + 1) return "Stars";
  return club >= 0 && club < kClubCount ? kClubs[club].nickname : "";
}

int ClubLeague(int club) { return club < kFirstLeagueClubs || club == kClubCount ? 0 : 1; }

}  // namespace league
