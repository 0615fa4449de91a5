// Created players: the slots they occupy in the league's player records, the editor's private
// copy of the record being shaped, the range and step of every value it edits, the two point
// budgets that limit the ratings, the stance and delivery tables, the rookie slot's reset and
// the names the announcer has recordings for.
#pragma once
#include <cstdint>

constexpr int kFirstCreatedSlot = 840;
constexpr int kCreatedSlots = 24;
constexpr int kRookieSlot = 864;

constexpr int kBattingBudget = 516;
constexpr int kSpringBattingBudget = 497;
constexpr int kPitchingBudget = 860;
constexpr int kNoSpeechId = -3;

// The values the editor steps. The pitch values take the pitch number 0-3 as well.
enum class CreateValue {
  kPosition, kHeight, kWeight, kJersey, kThrows, kSkin, kFace, kGlove, kSocks, kStance, kBats,
  kBatColour,
  kSplitFly, kSplitDay, kSplitHome, kSplitLhp,
  kBatAvg, kPower, kClutch, kRun, kArm, kFielding, kReaction,
  kRole, kDelivery, kStamina, kEra,
  kPitchType, kPitchSpeed, kPitchBreak, kPitchAccuracy,
};

struct CreateEditor {
  uint8_t copy[292] = {};
  int32_t player = -1;
  uint8_t* stored = nullptr;  // the record the copy was taken from; null when none is loaded
  int32_t stanceRow = 0;
  int32_t deliveryRow = 0;
  int32_t spring = 0;          // spring-training mode: the smaller budget and a floor of 70
  int32_t positionLocked = 0;  // a rostered player keeps his position
  int32_t points[2] = {};      // [0] pitching, [1] batting, as last computed
};

struct StyleRow {
  int16_t model;  // the player whose stance or delivery the row copies
  int16_t code;
};
extern const StyleRow kStanceRows[25];
extern const StyleRow kDeliveryRows[25];

int CreateValueStep(int increase, int lowest, int highest, int current, int wrap);
int CreatePointsCompute(CreateEditor* editor, int batting);
int CreatePointsGet(const CreateEditor* editor, int batting);

// Free: both names empty. Editable: both names set.
bool CreatedSlotFree(int player);
bool CreatedSlotEditable(int player);
int CreatedPlayerSlotFind();
// The club 0-29 whose roster holds the player in the team table the trade screen works on
// (it selects that table's statistics set too); -1 when none.
int CreatedPlayerClubFind(int player);
void CareerPlayerReset(int spring);
int CreatedNameSpeechLookup(const char* first, const char* last);
// The names the announcer has recordings for (the speech projects speak each under its id):
// how many, and entry i as "last first" with its speech id (null outside the table).
int CreatedSpokenNameCount();
const char* CreatedSpokenName(int i, int* speechId);

// The row whose code equals the code (the last such row); 0 when none does.
int StyleRowFind(const StyleRow rows[25], int code);
void CreatedPlayerLoad(CreateEditor* editor, int player);
// Copies the whole private record over the stored one; false when nothing is loaded.
bool CreatedPlayerSave(CreateEditor* editor);
// The league's derived values of the edited player (ratios and overall), however the editor
// is left; nothing without a loaded record.
void CreatedPlayerLeave(CreateEditor* editor, uint8_t* ratioTable);

// Weight range (pounds - 100) of a height in inches.
void CreatedWeightRange(int height, int* lowest, int* highest);
// One press of increase or decrease on a value (pitch 0-3 for the pitch values). 1 when the
// value changed, 0 when it did not; a refused rating increase plays the refusal sound.
int CreateValueChange(CreateEditor* editor, CreateValue value, int pitch, int increase);
// The current value as the pages show it (splits: the stored side).
int CreateValueGet(const CreateEditor* editor, CreateValue value, int pitch);
