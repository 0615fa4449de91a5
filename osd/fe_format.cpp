/*
 * Turns player and club records into short display strings, and hands the underlying number back
 * as the return value. Counters are read through the same adders that change them, called with a
 * delta of 0. Player figures are picked by kind number, club figures are summed over the roster by
 * ForRoster, and both end in Print, which chooses the number format and skips the text when the
 * buffer is null. The kind ranges in BatValue, PlayerBatStatAdd and the club functions describe
 * one numbering and have to change together. PlayerOverallCompute stands apart: it boils the
 * ratings down to one value and stores it in the record.
 */
#include "osd/fe_format.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"

namespace {

// The size given to snprintf for every caller's buffer, so a non-null `out` must have room for 64
// bytes. Longer text is cut and still terminated.
constexpr int kOut = 64;

const char* const kPositionCode[10] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
const char* const kPositionName[10] = {"Pitcher",   "Catcher",    "First Base", "Second Base", "Third Base",
                                       "Shortstop", "Left Field", "Center Field", "Right Field", "DH"};
const char* const kRoleCode[3] = {"SP", "RP", "CP"};
const char* const kRoleName[3] = {"Starting Pitcher", "Relief Pitcher", "Closing Pitcher"};
const char* const kRoleText[3] = {"Starter", "Reliever", "Closer"};
// Long names for kinds 0-7, then the short names in the same order, so the short name of kind k is
// entry 8 + k: kind 2 is "Curve Ball" at 2 and "CB" at 10.
const char* const kPitchNames[16] = {"Fast Ball", "Sinker", "Curve Ball", "Slider", "Slurve", "Splitter",
                                     "Change Up", "Knuckle", "FB",       "SNK",    "CB",     "SL",
                                     "SLV",       "SF",       "CH",      "KN"};

// Without a font engine every text measures 0, so for a maxWidth of 0 or more the fitted name
// styles keep their first, longest form.
float Width(const char* text, int font) { return g_feFontEngine != nullptr ? g_feFontEngine->TextWidthGet(text, font) : 0; }

void Put(char* out, const char* format, int value) {
  if (out != nullptr) std::snprintf(out, kOut, format, value);
}

}  // namespace

const char* FePitchShortName(int kind) { return kind >= 0 && kind < 8 ? kPitchNames[8 + kind] : ""; }

const char* FePositionCode(int position) { return position >= 0 && position < 10 ? kPositionCode[position] : ""; }
const char* FePositionName(int position) { return position >= 0 && position < 10 ? kPositionName[position] : ""; }

// Works in place: the write position never passes the read position, so the text can only shrink.
// A zero is dropped when the very next character is a point, which turns "0.300" into ".300" and
// leaves the zeros after the point alone.
void FeLeadingZeroStrip(char* text) {
  char* w = text;
  for (const char* r = text; *r != '\0'; ++r) {
    if (*r == '0' && r[1] == '.') continue;
    *w++ = *r;
  }
  *w = '\0';
}

// Three decimals, rounded by printf: 0.2857 becomes "0.286" and then ".286", and 0 becomes ".000".
void FeRateFormat(float value, char* out) {
  if (out == nullptr) return;
  if (value == 1.0f) {
    std::snprintf(out, kOut, "1.000");
    return;
  }
  std::snprintf(out, kOut, "%0.3f", double(value));
  FeLeadingZeroStrip(out);
}

void FeEraFormat(float value, char* out) {
  if (out != nullptr) std::snprintf(out, kOut, value < 10.0f ? "%1.2f" : "%2.2f", double(value));
}

// The digit after the point counts left-over outs, 0 to 2, and is not a decimal fraction: 23 outs
// are 7 full innings and 2 outs, "7.2".
void FeInningsFormat(int outs, char* out) {
  if (out != nullptr) std::snprintf(out, kOut, "%d.%d", outs / 3, outs % 3);
}

// Unlike the other formatters this one needs a non-null `out`, because it empties the buffer
// before it looks at the player. A null player therefore leaves "".
void PlayerNameFormat(const PlayerRecord* player, int style, int font, char* out, float maxWidth) {
  out[0] = '\0';
  if (player == nullptr) return;
  // The fixed name is returned before the style is looked at, so neither style nor maxWidth
  // applies to it.
  if (player->Int16(PlayerRecord::kSpokenName) == 652) {
    std::snprintf(out, kOut, "%s", kFeSingleName);
    return;
  }
  char first[PlayerRecord::kNameSize + 1], last[PlayerRecord::kNameSize + 1];
  std::snprintf(first, sizeof first, "%s", player->FirstName());
  std::snprintf(last, sizeof last, "%s", player->LastName());
  const bool hasFirst = first[0] != '\0';
  char initial[2] = {first[0], '\0'};
  auto full = [&] { std::snprintf(out, kOut, "%s %s", first, last); };
  // A player without a first name gets the bare last name here, not a lone point in front of it.
  auto initialForm = [&] {
    if (hasFirst) std::snprintf(out, kOut, "%s. %s", initial, last);
    else std::snprintf(out, kOut, "%s", last);
  };
  switch (style) {
    case 0: initialForm(); break;
    case 1: full(); break;
    // Each check measures what `out` holds at that moment. With maxWidth 80, a full name of 120
    // gives way to the initial form; if that measures 90, the last name replaces it. The last name
    // is not measured, so it may still be wider than maxWidth.
    case 2:
      full();
      if (Width(out, font) > maxWidth && hasFirst) initialForm();
      if (Width(out, font) > maxWidth) std::snprintf(out, kOut, "%s", last);
      break;
    case 3:
      initialForm();
      if (Width(out, font) > maxWidth) std::snprintf(out, kOut, "%s", last);
      break;
    default: full(); break;
  }
}

// Kinds 0 and 1 give codes, 2 and 3 give names; the odd kinds put a pitcher's role in place of his
// position. For position 0 with role 2, kind 0 gives "P" and kind 1 "CP". A role outside 0-2 falls
// back to the position. The result points at constant text and must not be freed.
const char* PlayerPositionCodeGet(const PlayerRecord* player, int kind) {
  if (player == nullptr) return "";
  const int position = player->Position(), role = player->PitcherRole();
  const bool pitcher = position == 0 && role >= 0 && role < 3;
  if (position < 0 || position > 9) return "";
  switch (kind) {
    case 0: return kPositionCode[position];
    case 1: return pitcher ? kRoleCode[role] : kPositionCode[position];
    case 2: return kPositionName[position];
    case 3: return pitcher ? kRoleName[role] : kPositionName[position];
    default: return "";
  }
}

// Adds delta to one rating and returns the result, so callers that only want to read pass 0. A
// null player or an id outside 0-10 returns 0 and leaves `out` untouched.
int PlayerRatingGet(PlayerRecord* player, int id, char* out, int delta) {
  if (player == nullptr || id < 0 || id > 10) return 0;
  uint8_t* r = player->Ratings();
  // The two tables are read in parallel: the first picks the rating group, the second the index
  // within it. Id 8 is group C, index 4; id 9 is group A, index 3.
  static const int kGroup[11] = {0, 0, 1, 1, 0, 2, 2, 2, 2, 0, 2};  // 0 A, 1 B, 2 C
  static const int kId[11] = {0, 1, 0, 1, 2, 0, 1, 2, 4, 3, 3};
  int v = 0;
  switch (kGroup[id]) {
    case 0: v = PlayerRecord::RatingGroupAAdd(r, kId[id], delta); break;
    case 1: v = PlayerRecord::RatingGroupBAdd(r, kId[id], delta); break;
    default: v = PlayerRecord::RatingGroupCAdd(r, kId[id], delta); break;
  }
  Put(out, "%d", v);
  return v;
}

// Id 0 is the pitcher's role, 1-4 his pitch slots and 5-10 the group D ratings. The role or pitch
// type is returned as stored even when it lies outside its name table; only the text becomes ""
// then.
int PlayerPitchInfoGet(const PlayerRecord* player, int id, char* out) {
  if (player == nullptr || id < 0 || id > 10) return 0;
  if (id == 0) {
    const int role = player->PitcherRole();
    if (out != nullptr) std::snprintf(out, kOut, "%s", role >= 0 && role < 3 ? kRoleText[role] : "");
    return role;
  }
  if (id <= 4) {
    const int type = player->PitchType(id - 1);
    if (out != nullptr) std::snprintf(out, kOut, "%s", type >= 0 && type < 8 ? kPitchNames[type] : "");
    return type;
  }
  // Maps ids 5-10 to group D indices: 5 reads index 2, 9 reads index 1 and 10 reads index 0.
  static const int kD[6] = {2, 3, 4, 5, 1, 0};
  // The rating adder takes writable ratings while this player is const, so it is given a copy.
  PlayerRecord copy = *player;
  const int v = PlayerRecord::RatingGroupDAdd(copy.Ratings(), kD[id - 5], 0);
  Put(out, "%d", v);
  return v;
}

namespace {

// One batting figure of a statistics record; ratios come back as rates.
float BatValue(PlayerStats* s, int kind, bool* rate, bool* innings) {
  *rate = *innings = false;
  // The counter kinds come first, and each range is shifted to start at 0 in its own group: kind
  // 46 is fielding counter 2, kind 49 is pair counter 1.
  if (kind >= 0 && kind <= 43) return float(s->BattingAdd(kind, 0));
  if (kind >= 44 && kind <= 46) return float(s->FieldingAdd(kind - 44, 0));
  // This counter is a number of outs, so the caller is told to print it as innings.
  if (kind == 47) {
    *innings = true;
    return float(s->FieldingAdd(3, 0));
  }
  if (kind == 48 || kind == 49) return float(s->PairAdd(kind - 48, 0));
  if (kind == 50 || kind == 51) return float(s->BytePairAdd(kind - 50, 0));
  // Kinds 52 and 53 go back to the batting adder as its ids 44 and 45, following on from 0-43.
  if (kind == 52 || kind == 53) return float(s->BattingAdd(kind - 8, 0));
  *rate = true;
  // Kinds 54-65 are batting ratios 0-11. The rate flag is already set here and is taken back below
  // if no kind matches.
  if (kind >= 54 && kind <= 65) return s->BattingRatio(kind - 54);
  if (kind == 66) return s->PairRatio(0);
  if (kind == 67) {
    const int a = s->BytePairAdd(0, 0), b = s->BytePairAdd(1, 0);
    return a + b != 0 ? float(a) / float(a + b) : 0.0f;
  }
  *rate = false;
  return 0.0f;
}

// The flags are tested in the order innings, earned-run average, rate, so a value flagged as both
// average and rate prints with two decimals. The value comes back unformatted: 23 outs print as
// "7.2" but return 23.
float Print(float value, bool rate, bool era, bool innings, char* out) {
  if (out == nullptr) return value;
  if (innings) FeInningsFormat(int(value), out);
  else if (era) FeEraFormat(value, out);
  else if (rate) FeRateFormat(value, out);
  else std::snprintf(out, kOut, "%d", int(value));
  return value;
}

}  // namespace

float PlayerBatStatFormat(const PlayerRecord* player, int kind, char* out) {
  PlayerStats* s = player != nullptr ? PlayerStats::Get(player) : nullptr;
  // Without statistics the text is a plain "0", for rate kinds too.
  if (s == nullptr || kind < 0 || kind > 67) return Print(0, false, false, false, out);
  bool rate, innings;
  const float v = BatValue(s, kind, &rate, &innings);
  return Print(v, rate, false, innings, out);
}

// Must send kinds 0-53 to the same counters as BatValue, because PlayerStatSet reads through one
// and writes through the other.
int PlayerBatStatAdd(const PlayerRecord* player, int kind, int delta) {
  PlayerStats* s = player != nullptr ? PlayerStats::Get(player) : nullptr;
  if (s == nullptr || kind < 0 || kind > 53) return 0;
  if (kind <= 43) return s->BattingAdd(kind, delta);
  if (kind <= 47) return s->FieldingAdd(kind - 44, delta);
  if (kind <= 49) return s->PairAdd(kind - 48, delta);
  if (kind <= 51) return s->BytePairAdd(kind - 50, delta);
  return s->BattingAdd(kind - 8, delta);
}

int PlayerStatGet(const PlayerRecord* player, int id, int delta) {
  return id >= 0 && id <= 51 ? PlayerBatStatAdd(player, id, delta) : 0;
}

// With a present figure of 12 and a value of 20 it adds 8. Without statistics the figure reads as
// 0 and the add changes nothing.
void PlayerStatSet(const PlayerRecord* player, int id, int value) {
  PlayerStatGet(player, id, value - int(PlayerBatStatFormat(player, id, nullptr)));
}

float PlayerPitchStatFormat(const PlayerRecord* player, int kind, char* out) {
  PlayerStats* s = player != nullptr ? PlayerStats::Get(player) : nullptr;
  if (s == nullptr || kind < 0 || kind > 30) return Print(0, false, false, false, out);
  // Kinds 0-25 are plain counters, of which 24 holds outs and prints as innings. Kinds 26-30 are
  // ratios 0-4, and 29 prints as an earned-run average.
  if (kind <= 23 || kind == 25) return Print(float(s->PitchingAdd(kind, 0)), false, false, false, out);
  if (kind == 24) return Print(float(s->PitchingAdd(24, 0)), false, false, true, out);
  static const int kRatio[5] = {0, 1, 2, 3, 4};
  const int ratio = kind == 29 ? 3 : kind == 30 ? 4 : kRatio[kind - 26];
  return Print(s->PitchingRatio(ratio), true, kind == 29, false, out);
}

namespace {

// Every player of a club's five roster groups.
template <class Visit>
void ForRoster(int club, Visit visit) {
  TeamRecord* team = TeamTable_Get(club);
  // An unknown club visits nobody, so the sums of the callers stay 0.
  if (team == nullptr) return;
  for (int group = 0; group < 5; ++group)
    for (int i = 0; i < team->roster.Count(group); ++i)
      if (const PlayerRecord* p = LowMem_Player(team->roster.PlayerInGroup(group, i))) visit(p);
}

}  // namespace

float TeamBatStatFormat(int club, int kind, char* out) {
  struct Ratio {
    int kind;
    int numerator[3];
    int denominator[5];
  };
  // Each row lists the counters added above and below the line, with -1 filling unused places.
  // Dividing sums weights players by their share: 1 of 4 and 3 of 6 give 4 / 10 = .400, where
  // averaging the two rates would give .375.
  static const Ratio kRatios[] = {{54, {11, -1, -1}, {1, -1, -1, -1, -1}},    {55, {13, -1, -1}, {3, -1, -1, -1, -1}},
                                  {56, {12, -1, -1}, {2, -1, -1, -1, -1}},    {57, {14, -1, -1}, {4, -1, -1, -1, -1}},
                                  {58, {15, -1, -1}, {5, -1, -1, -1, -1}},    {59, {16, -1, -1}, {5, -1, -1, -1, -1}},
                                  {60, {17, -1, -1}, {7, -1, -1, -1, -1}},    {61, {18, -1, -1}, {8, -1, -1, -1, -1}},
                                  {62, {19, -1, -1}, {9, -1, -1, -1, -1}},    {63, {20, -1, -1}, {10, -1, -1, -1, -1}},
                                  {64, {39, -1, -1}, {1, -1, -1, -1, -1}},    {65, {11, 37, 38}, {1, 37, 38, 41, 42}}};
  // For a club, kind 0 is the first byte of its results and not a sum of the players' counter 0.
  if (kind == 0) {
    const uint8_t* results = LowMem_ClubResults(club);
    return Print(float(results != nullptr ? results[0] : 0), false, false, false, out);
  }
  for (const Ratio& r : kRatios) {
    if (r.kind != kind) continue;
    float top = 0, bottom = 0;
    ForRoster(club, [&](const PlayerRecord* p) {
      PlayerStats* s = PlayerStats::Get(p);
      if (s == nullptr) return;
      for (int n : r.numerator)
        if (n >= 0) top += float(s->BattingAdd(n, 0));
      for (int d : r.denominator)
        if (d >= 0) bottom += float(s->BattingAdd(d, 0));
    });
    return Print(bottom != 0 ? top / bottom : 0.0f, true, false, false, out);
  }
  if (kind == 66) {
    float a = 0, b = 0;
    ForRoster(club, [&](const PlayerRecord* p) {
      if (PlayerStats* s = PlayerStats::Get(p)) a += float(s->PairAdd(0, 0)), b += float(s->PairAdd(1, 0));
    });
    return Print(a + b != 0 ? a / (a + b) : 0.0f, true, false, false, out);
  }
  // The remaining kinds add up over the roster. The flags depend on the kind alone, so it does not
  // matter which player set them last; if nobody has statistics they stay false.
  float sum = 0;
  bool rate = false, innings = false;
  ForRoster(club, [&](const PlayerRecord* p) {
    if (PlayerStats* s = PlayerStats::Get(p)) sum += BatValue(s, kind, &rate, &innings);
  });
  // Rates of single players do not add up to a club rate, so a rate kind that gets this far gives
  // 0.
  return Print(rate ? 0.0f : sum, false, false, innings, out);
}

float TeamPitchStatFormat(int club, int kind, char* out) {
  if (kind < 0 || kind > 30) return Print(0, false, false, false, out);
  if (kind <= 25) {
    float sum = 0;
    ForRoster(club, [&](const PlayerRecord* p) {
      if (PlayerStats* s = PlayerStats::Get(p)) sum += float(s->PitchingAdd(kind, 0));
    });
    return Print(sum, false, false, kind == 24, out);
  }
  // A club's ratio divides the club's sums of the counters the player ratio divides (the
  // earned-run average: earned runs x 27 over outs), 0 when the sum it divides by is 0.
  struct Ratio {
    int numerator, denominator[2];
    float scale;
  };
  // Rows follow kinds 26-30 in order. For kind 29, 10 earned runs over 90 outs give 27 x 10 / 90 =
  // 3.00; for kind 30, counters of 12 and 8 give 12 / 20 = .600.
  static const Ratio kRatios[5] = {{15, {12, -1}, 1.0f}, {16, {13, -1}, 1.0f}, {17, {14, -1}, 1.0f},
                                   {18, {24, -1}, 27.0f}, {4, {4, 7}, 1.0f}};
  const Ratio& r = kRatios[kind == 29 ? 3 : kind == 30 ? 4 : kind - 26];
  float top = 0, bottom = 0;
  ForRoster(club, [&](const PlayerRecord* p) {
    PlayerStats* s = PlayerStats::Get(p);
    if (s == nullptr) return;
    top += float(s->PitchingAdd(r.numerator, 0));
    for (int d : r.denominator)
      if (d >= 0) bottom += float(s->PitchingAdd(d, 0));
  });
  return Print(bottom != 0 ? r.scale * top / bottom : 0.0f, true, kind == 29, false, out);
}

// The weights of each position or pitcher role add up to 100, so sum / 100 is a weighted mean on
// the ratings' own scale, rounded down. Position 1 with A1 80, A0 70, A3 60 and C1 90 gives 8050,
// stored as 80. PlayerRatingGet does not call this, so a caller that changes ratings has to.
void PlayerOverallCompute(PlayerRecord* player) {
  if (player == nullptr) return;
  uint8_t* r = player->Ratings();
  const int A0 = PlayerRecord::RatingGroupAAdd(r, 0, 0), A1 = PlayerRecord::RatingGroupAAdd(r, 1, 0);
  const int A3 = PlayerRecord::RatingGroupAAdd(r, 3, 0);
  const int C0 = PlayerRecord::RatingGroupCAdd(r, 0, 0), C1 = PlayerRecord::RatingGroupCAdd(r, 1, 0);
  const int C2 = PlayerRecord::RatingGroupCAdd(r, 2, 0);
  const int D0 = PlayerRecord::RatingGroupDAdd(r, 0, 0), D2 = PlayerRecord::RatingGroupDAdd(r, 2, 0);
  int sum = 0;
  switch (player->Position()) {
    case 0:
      switch (player->PitcherRole()) {
        case 0: sum = 40 * D0 + 40 * D2 + 15 * C1 + 5 * A3; break;
        case 1: sum = 10 * D0 + 45 * D2 + 15 * C1 + 30 * A3; break;
        case 2: sum = 80 * C1 + 20 * A3; break;
        default: break;
      }
      break;
    case 1: sum = 50 * A1 + 15 * A0 + 5 * A3 + 30 * C1; break;
    case 2: sum = 60 * A1 + 20 * A0 + 5 * C2 + 15 * A3; break;
    case 3: sum = 50 * A1 + 20 * A0 + 10 * C2 + 20 * C0; break;
    case 4: sum = 60 * A1 + 20 * A0 + 15 * C2 + 5 * C1; break;
    case 5: sum = 35 * A0 + 35 * C2 + 15 * C0 + 15 * C1; break;
    case 6: sum = 50 * A1 + 20 * A0 + 10 * C2 + 20 * C1; break;
    case 7: sum = 20 * A1 + 40 * A0 + 10 * C2 + 30 * C0; break;
    case 8: sum = 50 * A1 + 20 * A0 + 10 * C2 + 20 * C1; break;
    case 9: sum = 60 * A1 + 10 * A0 + 10 * C0 + 20 * A3; break;
    default: break;
  }
  const int overall = sum / 100;
  // The result is held in one byte and capped at 99. An unknown position or role leaves the sum,
  // and so the rating, at 0.
  player->b[PlayerRecord::kOverall] = uint8_t(overall >= 100 ? 99 : overall);
}
