/*
 * Holds a player's record in a working copy while he is created or edited, and steps each value
 * within its range, its wrap and its points budget. CreatedPlayerLoad fills the copy,
 * CreateValueChange alters it and refreshes the cached points, and CreatedPlayerSave writes it
 * back to the stored record. CreatedPlayerLeave then recomputes the derived ratings by player
 * number, so it belongs after the save. The remaining functions find free or editable slots, reset
 * the rookie's record and look up the announcer's names.
 */
#include "frontend/roster/created_player.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/player_ratings.h"
#include "frontend/shell/fe_pads.h"

// Each row pairs the code written to the record with the number of a player who serves as its
// model. The model's batting hand is copied along with the stance: row 0 writes code 346 and takes
// the hand of player 56. Row order is the order in which the editor steps.
const StyleRow kStanceRows[25] = {
    {346, 56},  {825, 145}, {544, 98},  {68, 12},   {376, 62},  {40, 5},    {741, 128}, {69, 11},  {516, 32},
    {768, 397}, {66, 154},  {460, 80},  {41, 6},    {685, 256}, {294, 49},  {601, 109}, {67, 10}, {713, 124},
    {684, 118}, {740, 129}, {404, 68},  {405, 69},  {293, 50},  {489, 88},  {320, 179},
};
// Choosing a delivery writes only the row's code and leaves both hands as they are.
const StyleRow kDeliveryRows[25] = {
    {280, 70},  {337, 826}, {757, 140}, {56, 154},  {199, 322}, {478, 210}, {312, 994}, {759, 420}, {449, 266},
    {702, 308}, {793, 280}, {394, 336}, {31, 350},  {58, 378},  {289, 476}, {149, 742}, {704, 546}, {401, 588},
    {282, 434}, {672, 924}, {590, 1064}, {345, 532}, {112, 1036}, {284, 770}, {141, 28},
};

namespace {

// Byte offsets of the fields the editor writes.
constexpr int kSpeech = 4, kWeight = 38, kHeight = 40, kJersey = 41, kPosition = 42, kRole = 43, kSkin = 44;
// The byte at kColours holds two values, the glove in its high four bits and the bat colour in its
// low four. kDelivery and kStance are 16-bit fields, so they go through Int16 and Int16Set.
constexpr int kFace = 48, kSocks = 49, kColours = 50, kThrows = 52, kBats = 53, kDelivery = 58, kStance = 60;
// Four pitches of four bytes each start at kPitch: type, speed, break and accuracy. Pitch 2 starts
// at 110 and has its accuracy at 113.
constexpr int kHead = 70, kPitch = 102;
// These seven are the ratings that spend the batting budget.
constexpr int kBattingBytes[7] = {80, 81, 83, 90, 91, 92, 94};  // Bat Avg, Power, Clutch, Run, Arm, Fielding, Reaction
// The splits are edited on the batting page too but cost nothing.
constexpr int kSplitBytes[4] = {84, 85, 86, 87};
constexpr int kStaminaByte = 96, kEraByte = 98;
// Pitch type 7 has its own top speed of 55, against 99 for the others.
constexpr int kKnuckle = 7, kKnuckleTopSpeed = 55;

// The names the announcer has recordings for, as "last first", with their speech ids.
struct SpokenName {
  const char* name;
  int16_t id;
};
// Names are compared exactly, case included, and must stand last name first to match what
// CreatedNameSpeechLookup builds.
constexpr SpokenName kCreatedNameSpeechTable[38] = {
    {"Adler Sam", 2523},     {"Baker Tom", 2524},     {"Carver Joe", 2525},   {"Dalton Mike", 2526},
    {"Ellis Dan", 2527},     {"Foster Bill", 2528},   {"Grant Jim", 2529},    {"Hughes Bob", 2530},
    {"Irwin Matt", 2531},    {"Jensen Nick", 2532},   {"Keller Ray", 2533},   {"Lawson Pete", 2534},
    {"Mercer Dave", 2535},   {"Nolan Chris", 2536},   {"Owens Tony", 2537},   {"Parker Steve", 2538},
    {"Quinn Rick", 2539},    {"Russell Greg", 2540},  {"Sawyer Paul", 2541},  {"Tucker John", 2542},
    {"Vaughn Mark", 2543},   {"Walker Jeff", 2544},   {"Young Eric", 2545},   {"Barnes Kevin", 2787},
    {"Cooper Brian", 2788},  {"Dixon Scott", 2789},   {"Fisher Andy", 2790},  {"Gibson Ron", 2791},
    {"Harper Gary", 2792},   {"Jordan Larry", 2793},  {"Kramer Jerry", 2794}, {"Miller Frank", 2795},
    {"Norris Dean", 2796},   {"Porter Glenn", 2797},  {"Reed Carl", 2798},    {"Stone Wayne", 2799},
    {"Turner Roy", 2800},    {"Wells Jack", 2801},
};

// Views the raw copy as a record so that the 16-bit accessors can be used on it; the copy must
// keep the record's byte layout.
PlayerRecord* Rec(CreateEditor* e) { return reinterpret_cast<PlayerRecord*>(e->copy); }
const PlayerRecord* Rec(const CreateEditor* e) { return reinterpret_cast<const PlayerRecord*>(e->copy); }

int SumOf(const uint8_t* r, const int* bytes, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += r[bytes[i]];
  return s;
}

// Adds stamina, ERA and the three ratings of each pitch, and skips the type byte, so changing a
// type costs nothing in itself. With the fourteen ratings at 40 the sum is 560.
int PitchingSum(const uint8_t* r) {
  int s = r[kStaminaByte] + r[kEraByte];
  for (int k = 0; k < 4; ++k) s += r[kPitch + 4 * k + 1] + r[kPitch + 4 * k + 2] + r[kPitch + 4 * k + 3];
  return s;
}

bool NameEmpty(const char* s) { return s[0] == 0; }

// Where a value lives and how it steps: byte offset, range, wrap and the budget it costs
// (-1 none, 0 pitching, 1 batting).
struct Field {
  int offset, lowest, highest, wrap, budget;
};

}  // namespace

// Moves one step and, at the end of the range, either wraps or stays. In 0 to 2 with wrap, 2 goes
// up to 0 and 0 goes down to 2; without wrap, 99 in a range ending at 99 stays 99.
int CreateValueStep(int increase, int lowest, int highest, int current, int wrap) {
  if (increase) {
    if (current < highest) return current + 1;
    return wrap ? lowest : current;
  }
  if (current > lowest) return current - 1;
  return wrap ? highest : current;
}

// Caches the points left, the budget minus the sum of the ratings, and returns them. The result is
// negative when a loaded record already spends more than its budget.
int CreatePointsCompute(CreateEditor* editor, int batting) {
  const uint8_t* r = editor->copy;
  if (batting) {
    const int budget = editor->spring ? kSpringBattingBudget : kBattingBudget;
    editor->points[1] = budget - SumOf(r, kBattingBytes, 7);
    return editor->points[1];
  }
  editor->points[0] = kPitchingBudget - PitchingSum(r);
  return editor->points[0];
}

// Gives the value of the last CreatePointsCompute, so it is out of date if the copy was written
// without computing again.
int CreatePointsGet(const CreateEditor* editor, int batting) { return editor->points[batting ? 1 : 0]; }

// Free means both names are empty. A missing record counts as neither free nor editable, and so
// does one with only one name.
bool CreatedSlotFree(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p && NameEmpty(p->FirstName()) && NameEmpty(p->LastName());
}

bool CreatedSlotEditable(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p && !NameEmpty(p->FirstName()) && !NameEmpty(p->LastName());
}

// Takes the lowest free slot, or returns -1 when none is left.
int CreatedPlayerSlotFind() {
  for (int id = kFirstCreatedSlot; id < kFirstCreatedSlot + kCreatedSlots; ++id)
    if (CreatedSlotFree(id)) return id;
  return -1;
}

// Searches the rosters of the clubs in the league table that leagueFlag picks, and returns the
// first club that has the player or -1. The statistics selection it sets stays set after the
// return.
int CreatedPlayerClubFind(int player) {
  const bool league = TradeScreen::leagueFlag != 0;
  PlayerStats::SetSelect(league ? 1 : 0);
  for (int club = 0; club < kClubCount; ++club) {
    const TeamRecord* t = league ? LowMem_TeamB(club) : LowMem_TeamA(club);
    // By place rather than by overall index: a hole among the fixed places must not end
    // the walk before the farm.
    if (player >= 0 && t->roster.SlotOf(player) >= 0) return club;
  }
  return -1;
}

// Writes straight into the stored record of the rookie slot, so an editor sees the reset only
// after a CreatedPlayerLoad. The 40 and 70 given here equal the floors in FieldOf, so a fresh
// player starts at the bottom of his ranges.
void CareerPlayerReset(int spring) {
  PlayerRecord* p = LowMem_Player(kRookieSlot);
  std::memset(p->b + PlayerRecord::kFirstName, 0, PlayerRecord::kNameSize);
  std::memset(p->b + PlayerRecord::kLastName, 0, PlayerRecord::kNameSize);
  p->b[kStaminaByte] = 40;
  p->b[kEraByte] = 40;
  for (int k = 0; k < 4; ++k)
    for (int v = 1; v < 4; ++v) p->b[kPitch + 4 * k + v] = 40;
  for (int off : kBattingBytes) p->b[off] = static_cast<uint8_t>(spring ? 70 : 40);
}

// Each name is cut to 15 characters, so the text takes at most 15 + 1 + 15 characters and the
// closing null, 32 bytes of the 40. A pair that is not in the table gives kNoSpeechId.
int CreatedNameSpeechLookup(const char* first, const char* last) {
  char name[40];
  std::snprintf(name, sizeof name, "%.15s %.15s", last, first);
  for (const SpokenName& s : kCreatedNameSpeechTable)
    if (std::strcmp(s.name, name) == 0) return s.id;
  return kNoSpeechId;
}

int CreatedSpokenNameCount() { return int(std::size(kCreatedNameSpeechTable)); }

// An index out of range returns null and leaves speechId untouched. A null speechId is accepted
// when only the name is wanted.
const char* CreatedSpokenName(int i, int* speechId) {
  if (i < 0 || i >= CreatedSpokenNameCount()) return nullptr;
  if (speechId) *speechId = kCreatedNameSpeechTable[i].id;
  return kCreatedNameSpeechTable[i].name;
}

// The last matching row wins. A code that is not in the table gives row 0, the same answer as a
// match there, so the result does not prove that the code was found.
int StyleRowFind(const StyleRow rows[25], int code) {
  int row = 0;
  for (int i = 0; i < 25; ++i)
    if (rows[i].code == code) row = i;
  return row;
}

// With no stored record the editor is marked by player -1 and a null stored pointer, which makes
// the save and leave calls do nothing; the copy keeps its old bytes. Otherwise the style rows and
// both budgets are derived from the fresh copy.
void CreatedPlayerLoad(CreateEditor* editor, int player) {
  PlayerRecord* stored = LowMem_Player(player);
  if (!stored) {
    editor->player = -1;
    editor->stored = nullptr;
    return;
  }
  std::memcpy(editor->copy, stored->b, sizeof editor->copy);
  editor->player = player;
  editor->stored = stored->b;
  editor->stanceRow = StyleRowFind(kStanceRows, Rec(editor)->Int16(kStance));
  editor->deliveryRow = StyleRowFind(kDeliveryRows, Rec(editor)->Int16(kDelivery));
  CreatePointsCompute(editor, 0);
  CreatePointsCompute(editor, 1);
}

bool CreatedPlayerSave(CreateEditor* editor) {
  if (!editor->stored) return false;
  std::memcpy(editor->stored, editor->copy, sizeof editor->copy);
  return true;
}

// Works on the player's number, not on the copy, so edits that were not saved are not passed to
// it.
void CreatedPlayerLeave(CreateEditor* editor, uint8_t* ratioTable) {
  if (!editor->stored || editor->player < 0) return;
  PlayerRatiosCompute(ratioTable, editor->player);
  PlayerOverallCompute(editor->player);
}

// Both limits rise in a straight line with height and drop their fractions. Height 65 allows 50 to
// 120, height 74 allows 65 to 157 and height 82 allows 80 to 190, in the record's units, which are
// 100 lower than the computed weight.
void CreatedWeightRange(int height, int* lowest, int* highest) {
  const float b = static_cast<float>(height - 65) / 17.0f;
  *lowest = static_cast<int>(b * 30.0f + 150.0f) - 100;
  *highest = static_cast<int>(b * 70.0f + 220.0f) - 100;
}

namespace {

// Describes the values that are one plain byte. Weight, glove, bat colour, stance, delivery and
// pitch type fall to the default with offset -1, because their callers handle them separately. The
// pitch number is not checked here; the callers do that first.
Field FieldOf(const CreateEditor* e, CreateValue v, int pitch) {
  const int floor = e->spring ? 70 : 40;
  switch (v) {
    case CreateValue::kSplitFly: return {kSplitBytes[0], 0, 99, 0, -1};
    case CreateValue::kSplitDay: return {kSplitBytes[1], 0, 99, 0, -1};
    case CreateValue::kSplitHome: return {kSplitBytes[2], 0, 99, 0, -1};
    case CreateValue::kSplitLhp: return {kSplitBytes[3], 0, 99, 0, -1};
    case CreateValue::kBatAvg: return {kBattingBytes[0], floor, 99, 0, 1};
    case CreateValue::kPower: return {kBattingBytes[1], floor, 99, 0, 1};
    case CreateValue::kClutch: return {kBattingBytes[2], floor, 99, 0, 1};
    case CreateValue::kRun: return {kBattingBytes[3], floor, 99, 0, 1};
    case CreateValue::kArm: return {kBattingBytes[4], floor, 99, 0, 1};
    case CreateValue::kFielding: return {kBattingBytes[5], floor, 99, 0, 1};
    case CreateValue::kReaction: return {kBattingBytes[6], floor, 99, 0, 1};
    case CreateValue::kStamina: return {kStaminaByte, 40, 99, 0, 0};
    case CreateValue::kEra: return {kEraByte, 40, 99, 0, 0};
    // The top speed depends on the type the pitch has now, so it is read from the copy at each
    // step.
    case CreateValue::kPitchSpeed: {
      const int at = kPitch + 4 * pitch;
      return {at + 1, 40, e->copy[at] == kKnuckle ? kKnuckleTopSpeed : 99, 0, 0};
    }
    case CreateValue::kPitchBreak: return {kPitch + 4 * pitch + 2, 40, 99, 0, 0};
    case CreateValue::kPitchAccuracy: return {kPitch + 4 * pitch + 3, 40, 99, 0, 0};
    case CreateValue::kJersey: return {kJersey, 0, 99, 1, -1};
    case CreateValue::kThrows: return {kThrows, 0, 1, 1, -1};
    case CreateValue::kSkin: return {kSkin, 0, 4, 1, -1};
    case CreateValue::kFace: return {kFace, 0, 2, 1, -1};
    case CreateValue::kSocks: return {kSocks, 0, 1, 1, -1};
    case CreateValue::kBats: return {kBats, 0, 2, 1, -1};
    case CreateValue::kRole: return {kRole, 0, 2, 1, -1};
    // The range starts at 1, so stepping down from 1 wraps to 9 and position 0, the pitcher,
    // cannot be reached from here.
    case CreateValue::kPosition: return {kPosition, 1, 9, 1, -1};
    case CreateValue::kHeight: return {kHeight, 65, 82, 1, -1};
    default: return {-1, 0, 0, 0, -1};
  }
}

bool PitchValue(CreateValue v) {
  return v == CreateValue::kPitchType || v == CreateValue::kPitchSpeed || v == CreateValue::kPitchBreak ||
         v == CreateValue::kPitchAccuracy;
}

// The pitch's own type is left out of the comparison, which lets the search in CreateValueChange
// come back to it.
bool TypeTakenByOther(const uint8_t* r, int pitch, int type) {
  for (int k = 0; k < 4; ++k)
    if (k != pitch && r[kPitch + 4 * k] == type) return true;
  return false;
}

// The head follows from face and skin, with five skins to a face: face 2 and skin 3 give 13. It
// must be set again whenever either one changes.
void HeadSet(CreateEditor* e) { Rec(e)->Int16Set(kHead, e->copy[kFace] * 5 + e->copy[kSkin]); }

// Brings the weight back into the range of the new height. When the height wraps from 82 to 65, a
// weight of 150 is cut to 120.
void WeightPull(CreateEditor* e) {
  int lo, hi;
  CreatedWeightRange(e->copy[kHeight], &lo, &hi);
  int w = Rec(e)->Int16(kWeight);
  if (w > hi) w = hi;
  if (w < lo) w = lo;
  Rec(e)->Int16Set(kWeight, w);
}

}  // namespace

// Stance and delivery come back as table rows, not as the codes in the record. A pitch value with
// a pitch outside 0 to 3 gives 0, and so does a value without a field.
int CreateValueGet(const CreateEditor* e, CreateValue v, int pitch) {
  if (PitchValue(v) && (pitch < 0 || pitch > 3)) return 0;
  switch (v) {
    case CreateValue::kWeight: return Rec(e)->Int16(kWeight);
    case CreateValue::kGlove: return e->copy[kColours] >> 4;
    case CreateValue::kBatColour: return e->copy[kColours] & 0x0F;
    case CreateValue::kStance: return e->stanceRow;
    case CreateValue::kDelivery: return e->deliveryRow;
    case CreateValue::kPitchType: return e->copy[kPitch + 4 * pitch];
    default: {
      const Field f = FieldOf(e, v, pitch);
      return f.offset < 0 ? 0 : e->copy[f.offset];
    }
  }
}

// Steps one value in the copy, applies what follows from it, and returns 1 if something changed. A
// refused step, or one that stays at the end of its range, returns 0. The stored record is not
// touched.
int CreateValueChange(CreateEditor* e, CreateValue v, int pitch, int increase) {
  if (PitchValue(v) && (pitch < 0 || pitch > 3)) return 0;
  uint8_t* r = e->copy;
  const int before = CreateValueGet(e, v, pitch);
  const int beforeWeight = Rec(e)->Int16(kWeight);
  switch (v) {
    case CreateValue::kWeight: {
      int lo, hi;
      CreatedWeightRange(r[kHeight], &lo, &hi);
      Rec(e)->Int16Set(kWeight, CreateValueStep(increase, lo, hi, beforeWeight, 1));
      break;
    }
    case CreateValue::kGlove:
      // Keeps the bat colour in the low four bits while the glove steps through 0 to 2: 0x21
      // stepped up wraps to 0x01.
      r[kColours] = static_cast<uint8_t>((r[kColours] & 0x0F) | (CreateValueStep(increase, 0, 2, before, 1) << 4));
      break;
    case CreateValue::kBatColour:
      r[kColours] = static_cast<uint8_t>((r[kColours] & 0xF0) | CreateValueStep(increase, 0, 3, before, 1));
      break;
    case CreateValue::kStance: {
      e->stanceRow = CreateValueStep(increase, 0, 24, e->stanceRow, 1);
      const StyleRow& row = kStanceRows[e->stanceRow];
      Rec(e)->Int16Set(kStance, row.code);
      // Replaces the batting hand with the model's, so a hand chosen earlier is lost when the
      // stance changes. If the model has no record the hand stays.
      if (const PlayerRecord* model = LowMem_Player(row.model)) r[kBats] = model->b[kBats];
      break;
    }
    case CreateValue::kDelivery:
      e->deliveryRow = CreateValueStep(increase, 0, 24, e->deliveryRow, 1);
      Rec(e)->Int16Set(kDelivery, kDeliveryRows[e->deliveryRow].code);
      break;
    case CreateValue::kPitchType: {
      const int at = kPitch + 4 * pitch;
      int type = r[at];
      // Skips types that the other three pitches already have. With types 0, 1, 2 and 3, raising
      // pitch 0 passes 1, 2 and 3 and lands on 4. Coming back to its own type ends the loop.
      do {
        type = CreateValueStep(increase, 0, 7, type, 1);
      } while (TypeTakenByOther(r, pitch, type) && type != r[at]);
      r[at] = static_cast<uint8_t>(type);
      // A pitch turned into type 7 loses speed above 55, and the points go back to the budget in
      // the recount below: 99 frees 44. Changing the type again does not bring the speed back.
      if (type == kKnuckle && r[at + 1] > kKnuckleTopSpeed) r[at + 1] = kKnuckleTopSpeed;
      break;
    }
    default: {
      const Field f = FieldOf(e, v, pitch);
      if (f.offset < 0) return 0;
      if (v == CreateValue::kPosition && e->positionLocked) return 0;
      // Position 1, the catcher, has his throwing hand fixed, so the step is refused without a
      // sound.
      if (v == CreateValue::kThrows && r[kPosition] == 1) return 0;
      // A stored record may already be over its budget: an increase needs a point left.
      if (f.budget >= 0 && increase && CreatePointsCompute(e, f.budget) <= 0) {
        // Only increases get here; lowering a rating stays possible with no points left, which is
        // how an overspent record is brought back under its budget.
        FeSoundPost(10);
        return 0;
      }
      r[f.offset] = static_cast<uint8_t>(CreateValueStep(increase, f.lowest, f.highest, r[f.offset], f.wrap));
      // Becoming a catcher sets the throwing hand to 0, the value the refusal above then keeps in
      // place.
      if (v == CreateValue::kPosition && r[kPosition] == 1) r[kThrows] = 0;
      if (v == CreateValue::kHeight) WeightPull(e);
      if (v == CreateValue::kSkin || v == CreateValue::kFace) HeadSet(e);
      break;
    }
  }
  // Both budgets are counted again after each accepted step, because CreatePointsGet only reads
  // the cached numbers.
  CreatePointsCompute(e, 0);
  CreatePointsCompute(e, 1);
  // Compares with the values from before the step, so a rating already at 99 reports 0 when
  // raised.
  return (CreateValueGet(e, v, pitch) != before || Rec(e)->Int16(kWeight) != beforeWeight) ? 1 : 0;
}
