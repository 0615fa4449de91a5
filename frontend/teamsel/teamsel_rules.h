// What the team-select screens share: the names they show, the club statistics table,
// the rules by which a side's club, controller and level change, and the settings those
// items become.
#pragma once

#include <cstdint>

namespace teamsel {

// The name tables; the index is the stored value.
extern const char* const DivisionNames[8];
extern const char* const ControllerNames[3];
extern const char* const LevelNames[3];
extern const char* const OffOnNames[2];
extern const char* const SeasonLengthNames[3];
extern const char* const PlayoffLengthNames[2];
extern const char* const SeriesLengthNames[2];

// Club 0-31 -> division 0-7; clubs outside that range are given division 0.
int TeamDivision(int club);
const char* DivisionText(int club);
// The park and logo number of a club of the current team table (its record's club code);
// the club number itself when the table has no such record.
int ClubCode(int club);

// One season's club statistics, kept as texts with their ranks among the 30 clubs.
constexpr int kStatRows = 11;
extern const char* const kStatLabels[kStatRows];
const char* StatValue(int club, int row);  // "-" for clubs 30, 31 and outside 0-31
const char* StatRank(int club, int row);

// Controller values of a side.
constexpr int kController1 = 0, kController2 = 1, kCpu = 2;

// Whether controller `pad` (0 or 1) is plugged in. Tests fix the answer with a mask
// (bit 0 controller 1, bit 1 controller 2); -1 goes back to the pads.
bool PadConnected(int pad);
void PadConnectedFix(int mask);

// The free club cycle: one step through 0-29 with wrap-around, passing over `other`.
int ClubStepFree(int club, int other, int up);
// The league-bound cycle of the final series: the away side (0) through 14-29, the home
// side (1) through 0-13, each wrapping within its range.
int ClubStepLeague(int club, int side, int up);

// The controller step: R1 (up) or L1 from `value`; controller 1 and 2 are taken only when
// the other side does not hold them and they are plugged in, the computer always.
int ControllerStep(int value, int other, int up);

// The interface sound of a change: 10 when nothing changed, else 3.
inline int ChangeSound(int before, int after) { return before == after ? 10 : 3; }

// Settings 40 and 41 (the side each controller plays; 2 none) from the two sides'
// controller values.
void SideSettingsWrite(uint8_t* settings, int awayController, int homeController);

// The random clubs' shuffle: 25 frames, a pick whenever the count is a multiple of 8.
struct Shuffle {
  int32_t counter = -1;
  void Start() { counter = 25; }
  // One frame: true when this frame makes a pick. Running() turns false after the last.
  bool Step();
  bool Running() const { return counter >= 0; }
};

// Screens of the table that the team-select screens lead to.
constexpr int kUserCreateScreen = 52, kMapScreen = 62;

// The final series alone: the six earlier series cleared, the seventh active between the
// two clubs, setting 58 := 6.
void PlayoffTreeWorldSeriesSet(int away, int home);

// Levels step 0-2 with wrap-around.
inline int LevelStep(int level, int up) { return up ? (level + 1) % 3 : (level + 2) % 3; }

}  // namespace teamsel
