#include "director/shot_bank.h"

#include "vevuz/plugin/random/rprandom.h"

uint32_t (*ShotBank::random)() = RpRandomNext;

ShotBank::ShotBank(int groups, int bagCountArg, int bagSizeArg)
    : groupCount(groups), bagCount(bagCountArg), bagSize(bagSizeArg) {}

void ShotBank::Init() {
  for (int b = 0; b < bagCount; ++b) {
    for (int i = 0; i < bagSize; ++i) bags[b][i] = bagSize * b + i;
    positions[b] = 0;
    Shuffle(b);
  }
}

void ShotBank::Shuffle(int bag) {
  const uint32_t n = static_cast<uint32_t>(bagSize);
  for (int swap = 0; swap < 25; ++swap) {
    const uint32_t i = random() % n;
    const uint32_t j = random() % n;
    const int32_t held = bags[bag][i];
    bags[bag][i] = bags[bag][j];
    bags[bag][j] = held;
  }
}

int ShotBank::Next(int bag) {
  const int result = bags[bag][positions[bag]];
  if (++positions[bag] >= bagSize) {
    positions[bag] = 0;
    Shuffle(bag);
  }
  return result;
}

namespace PickOffBank {
int PitcherGroup(int base) { return base == 2 ? 1 : base == 3 ? 2 : 0; }
int CatcherGroup(int base) { return base == 2 ? 4 : base == 3 ? 5 : 3; }
int BaseGroup(int base, int catcherThrew) {
  if (base == 2) return 8;
  if (base == 3) return catcherThrew ? 11 : 10;
  if (base == 1) return catcherThrew ? 7 : 6;
  return 6;
}
}  // namespace PickOffBank

ShotBank g_stepInBank(3, 1, 3);
ShotBank g_pickOffBank(12, 0, 0);
ShotBank g_homeRunBank(25, 4, 3);
ShotBank g_setPieceBank(23, 0, 0);
ShotBank g_batViewBank(3, 0, 0);  // five slots, one shot each

// A shot class: a view kind with its field values. Method 1 (proportional) for every shot.
#define SHOT(Name, Base, k, form, ex, ey, ez, tx, ty, tz, push, window, g) \
  class Name : public Base {                                             \
   public:                                                               \
    Name() {                                                             \
      kind = k;                                                          \
      eyeForm = form;                                                    \
      method = 1;                                                        \
      eye = Vec3{ex, ey, ez};                                            \
      target = Vec3{tx, ty, tz};                                         \
      pushIn = push;                                                     \
      viewWindow = window;                                               \
      gain = g;                                                          \
    }                                                                    \
  };

// The batter stepping in.
SHOT(CCameraStepInOneLeftHanded, CCameraViewFixed, 2, 1, 0, -90, 12.5f, 3, 4.5f, 63, 0, 0.2f, 0.5f)
SHOT(CCameraStepInOneRightHanded, CCameraViewFixed, 2, 1, 0, 90, 12.5f, -3, 4.5f, 63, 0, 0.2f, 0.5f)
SHOT(CCameraStepInTwoLeftHanded, CCameraViewFixed, 2, 1, 12.5f, 210, 20, 3, 3, 64, 0, 0.25f, 0.5f)
SHOT(CCameraStepInTwoRightHanded, CCameraViewFixed, 2, 1, 12.5f, -210, 20, -3, 3, 64, 1, 0.25f, 0.5f)
SHOT(CCameraStepInThreeLeftHanded, CCameraViewFixed, 2, 1, 5, -35, 20, 0, 4.5f, 63, 0, 0.2f, 0.5f)
SHOT(CCameraStepInThreeRightHanded, CCameraViewFixed, 2, 1, 5, 35, 20, 0, 4.5f, 63, 0, 0.2f, 0.5f)

// Pick-off throws.
SHOT(CCameraPickOffPitcherFirstFrontMedium, CCameraViewFixed, 2, 1, 8.35f, -81, 29.5f, -42, 13, 7.5f, 0, 0.17f, 0.5f)
SHOT(CCameraPickOffPitcherFirstBackMedium, CCameraViewFixed, 2, 1, 2.85f, 98, 50, 62, 6, -1, 0, 0.3f, 0.5f)
SHOT(CCameraPickOffPitcherSecondFrontMedium, CCameraViewFixed, 2, 1, 5.35f, 10.5f, 157.5f, -13.5f, 1, -71.5f, 0, 0.17f, 0.5f)
SHOT(CCameraPickOffPitcherSecondBackMedium, CCameraViewFixed, 2, 1, 1.35f, 189, 72, -1, 3, -54, 0, 0.17f, 0.5f)
SHOT(CCameraPickOffPitcherThirdFrontMedium, CCameraViewFixed, 2, 1, 2.85f, 98, 108.5f, -50, 3, 9.5f, 0, 0.17f, 0.5f)
SHOT(CCameraPickOffPitcherThirdBackMedium, CCameraViewFixed, 2, 1, -0.15f, -88.5f, 60, -48, 3, 1, 0, 0.17f, 0.5f)
SHOT(CCameraPickOffCatcherFirstFrontMedium, CCameraViewFixed, 4, 1, 4, -43, 135, 60, 0, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffCatcherFirstBackMedium, CCameraViewFixed, 4, 1, 4, -43, 135, 60, 0, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffCatcherSecondFrontMedium, CCameraViewFixed, 4, 1, 12.5f, 0, 40, 0, 10, 75, 0, 0.2f, 0.5f)
SHOT(CCameraPickOffCatcherSecondBackMedium, CCameraViewFixed, 4, 1, 12.5f, 0, 40, 0, 10, 75, 0, 0.2f, 0.5f)
SHOT(CCameraPickOffCatcherThirdFrontMedium, CCameraViewFixed, 4, 1, 4, 43, 135, -60, 0, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffCatcherThirdBackMedium, CCameraViewFixed, 4, 1, 4, 43, 135, -60, 0, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffFirstBasePitcherFrontMedium, CCameraViewFixed, 4, 1, 5, -90, 50, 63, 3, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffFirstBasePitcherBackMedium, CCameraViewFixed, 4, 1, 5, 90, 50, 63, 3, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffFirstBaseCatcherFrontMedium, CCameraViewFixed, 4, 1, 10, -30, 100, 60, 3, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffFirstBaseCatcherBackMedium, CCameraViewFixed, 4, 1, 12.5f, 135, 80, 60, 5, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffSecondBaseFrontMedium, CCameraViewFixed, 4, 1, 10, 20, 75, -2.5f, 5, -55, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffSecondBaseBackMedium, CCameraViewFixed, 4, 1, 10, 180, 75, 0, 5, -63, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffSecondBaseSideFrontMedium, CCameraViewFixed, 4, 1, 5, 45, 50, 0, 3, -63, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffSecondBaseSideBackMedium, CCameraViewFixed, 4, 1, 5, -45, 50, 0, 3, -63, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffThirdBasePitcherFrontMedium, CCameraViewFixed, 4, 1, 10, 90, 75, -55, 3, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffThirdBasePitcherBackMedium, CCameraViewFixed, 4, 1, 12.5f, -130, 100, -61, 3, 0, 0, 0.15f, 0.5f)
SHOT(CCameraPickOffThirdBaseCatcherBackMedium, CCameraViewFixed, 4, 1, 10, -130, 50, -63, 5, 0, 0, 0.3f, 0.5f)

// Home runs. Start shots (A) are cut to, end shots (B) glided to. The rows the tables do
// not give follow their shape: rounding shots orbit the runner, club shots look high over
// the outfield from 100-500 ft, the KV1 shots are point eyes looking at the origin.
SHOT(CCameraHomeRunRoundFirst1Start, CCameraViewHomeRun, 4, 0, 10, 5, -10, 0, 5, 0, 1, 0.5f, 0.5f)
SHOT(CCameraHomeRunRoundFirst1End, CCameraViewHomeRun, 4, 0, -10, 5, -10, 0, 5, 0, 1, 0.5f, 0.05f)
SHOT(CCameraHomeRunRoundFirst2Start, CCameraViewHomeRun, 4, 1, 10, 180, 25, 0, 5, 0, 1, 0.5f, 0.5f)
SHOT(CCameraHomeRunRoundFirst2End, CCameraViewHomeRun, 4, 1, 10, 180, 25, 0, 5, 0, 1, 0.5f, 0.05f)
SHOT(CCameraHomeRunRoundFirst3Start, CCameraViewHomeRun, 4, 1, 15, 90, 30, 0, 5, 0, 1, 0.5f, 0.5f)
SHOT(CCameraHomeRunRoundFirst3End, CCameraViewHomeRun, 4, 1, 15, 135, 30, 0, 5, 0, 1, 0.5f, 0.05f)
SHOT(CCameraHomeRunRoundSecond1Start, CCameraViewHomeRun, 4, 1, 10, 0, 40, 0, 5, -63.5f, 1, 0.4f, 0.05f)
SHOT(CCameraHomeRunRoundSecond1End, CCameraViewHomeRun, 2, 1, 5, 45, 30, 0, 3, -63.5f, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunRoundSecond2Start, CCameraViewHomeRun, 4, 1, 15, -90, 50, 0, 5, -63.5f, 1, 0.4f, 0.05f)
SHOT(CCameraHomeRunRoundSecond2End, CCameraViewHomeRun, 2, 1, 5, -45, 30, 0, 3, -63.5f, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunRoundSecond3Start, CCameraViewHomeRun, 4, 1, 20, 180, 60, 0, 5, -63.5f, 1, 0.4f, 0.05f)
SHOT(CCameraHomeRunRoundSecond3End, CCameraViewHomeRun, 2, 1, 5, 135, 30, 0, 3, -63.5f, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunRoundThird1Start, CCameraViewHomeRun, 4, 1, 10, 0, 40, -63.5f, 5, 0, 1, 0.4f, 0.05f)
SHOT(CCameraHomeRunRoundThird1End, CCameraViewHomeRun, 2, 1, 2.5f, 45, 30, 0, 3, 63.5f, 1, 0.2f, 0.5f)
SHOT(CCameraHomeRunRoundThird2Start, CCameraViewHomeRun, 4, 1, 15, 90, 50, -63.5f, 5, 0, 1, 0.4f, 0.05f)
SHOT(CCameraHomeRunRoundThird2End, CCameraViewHomeRun, 2, 1, 5, -45, 30, 0, 3, 63.5f, 1, 0.2f, 0.5f)
SHOT(CCameraHomeRunRoundThird3Start, CCameraViewHomeRun, 4, 1, 20, -90, 60, -63.5f, 5, 0, 1, 0.4f, 0.05f)
SHOT(CCameraHomeRunRoundThird3End, CCameraViewHomeRun, 2, 1, 5, 0, 25, 0, 3, 63.5f, 1, 0.2f, 0.5f)
SHOT(CCameraHomeRunFireWorks1Start, CCameraViewHomeRun, 2, 1, -10, -10, 125, 0, 75, -75, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunFireWorks1End, CCameraViewHomeRun, 2, 1, -10, 10, 125, 0, 75, -75, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunFireWorks2Start, CCameraViewHomeRun, 2, 1, -10, -10, 125, 0, 75, -75, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunFireWorks2End, CCameraViewHomeRun, 2, 1, -10, 10, 125, 0, 75, -75, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunFireWorks3Start, CCameraViewHomeRun, 2, 1, -10, -10, 125, 0, 75, -75, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunFireWorks3End, CCameraViewHomeRun, 2, 1, -10, 10, 125, 0, 75, -75, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunKCStart, CCameraViewHomeRun, 2, 1, -15, -20, 300, 0, 60, -350, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunKCEnd, CCameraViewHomeRun, 2, 1, -10, 0, 250, 0, 80, -350, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunHOUStart, CCameraViewHomeRun, 2, 1, -10, 30, 200, 0, 40, -250, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunHOUEnd, CCameraViewHomeRun, 2, 1, -5, 10, 150, 0, 50, -250, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunANAStart, CCameraViewHomeRun, 2, 1, -20, -30, 400, 0, 100, -400, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunANAEnd, CCameraViewHomeRun, 2, 1, -10, -10, 300, 0, 120, -400, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunCHWStart, CCameraViewHomeRun, 2, 1, -20, 20, 500, 0, 175, -500, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunCHWEnd, CCameraViewHomeRun, 2, 1, -10, 0, 400, 0, 190, -500, 10, 0.15f, 0.5f)
SHOT(CCameraHomeRunNYMStart, CCameraViewHomeRun, 2, 1, -15, 15, 250, 0, 30, -300, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunNYMEnd, CCameraViewHomeRun, 2, 1, -10, 0, 200, 0, 40, -300, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunCOLStart, CCameraViewHomeRun, 2, 1, -20, 10, 500, 0, 150, -475, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunCOLEnd, CCameraViewHomeRun, 2, 1, -10, 0, 350, 0, 160, -475, 1, 0.25f, 0.5f)
SHOT(CCameraTrackHomeBaseLow, CCameraViewHomeRun, 2, 1, -7.5f, 0, 10, 0, 10, 65, 1, 0.3f, 0.5f)
SHOT(CCameraTrackHomeBaseHigh, CCameraViewHomeRun, 2, 1, 5, 0, 10, 0, 40, 65, 1, 0.3f, 0.5f)
SHOT(CCameraKV1HomeRunLeftOneLow, CCameraViewHomeRun, 2, 0, -208, 15, -159, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunLeftOneHigh, CCameraViewHomeRun, 2, 0, -184, 69, -122, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunRightOneLow, CCameraViewHomeRun, 2, 0, 208, 15, -159, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunRightOneHigh, CCameraViewHomeRun, 2, 0, 184, 69, -122, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunLeftTwoLow, CCameraViewHomeRun, 2, 0, -120, 10, -90, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunLeftTwoHigh, CCameraViewHomeRun, 2, 0, -110, 50, -80, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunRightTwoLow, CCameraViewHomeRun, 2, 0, 120, 10, -90, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunRightTwoHigh, CCameraViewHomeRun, 2, 0, 110, 50, -80, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunLeftThreeLow, CCameraViewHomeRun, 2, 0, -60, 10, -40, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunLeftThreeHigh, CCameraViewHomeRun, 2, 0, -55, 35, -30, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunRightThreeLow, CCameraViewHomeRun, 2, 0, 60, 10, -40, 0, 0, 0, 0, 0.5f, 0.5f)
SHOT(CCameraKV1HomeRunRightThreeHigh, CCameraViewHomeRun, 2, 0, 55, 35, -30, 0, 0, 0, 0, 0.5f, 0.5f)

// Set pieces around the pitches.
SHOT(CCameraBatViewWalkUpLeftOne, CCameraViewFixed, 2, 1, 2, -90, 60, 5, 5, 63.75f, 1.25f, 0.05f, 0.5f)
SHOT(CCameraBatViewWalkUpRightOne, CCameraViewFixed, 2, 1, 2, 90, 60, 5, 5, 63, 1.25f, 0.05f, 0.5f)
SHOT(CCameraBatViewWalkUpLeftTwo, CCameraViewFixed, 2, 1, -3, -90, 35, -5, 3, 63, 1, 0.1f, 0.5f)
SHOT(CCameraBatViewWalkUpRightTwo, CCameraViewFixed, 2, 1, -3, 90, 35, 5, 3, 63, 1, 0.1f, 0.5f)
SHOT(CCameraBatViewWalkAroundLeft, CCameraViewFixed, 2, 1, 4.5f, -80, 50, 0, 4, 64, 5, 0.1f, 0.5f)
SHOT(CCameraBatViewWalkAroundRight, CCameraViewFixed, 2, 1, 4.5f, 80, 50, 0, 4, 64, 5, 0.1f, 0.5f)
SHOT(CCameraBatterReactionToHitByPitchDefault, CCameraViewFixed, 2, 1, 2.5f, 185, 35, 0, 2.5f, 64, 10, 0.2f, 0.5f)
SHOT(CCameraBatterReactionToHitByPitchOption, CCameraViewFixed, 2, 1, 20, 5, 40, 0, 2.5f, 64, 10, 0.2f, 0.5f)
SHOT(CCameraBatterChargeMoundDefault, CCameraViewFixed, 2, 1, 2.5f, 185, 75, 0, 2, 64, 1, 0.15f, 0.5f)
SHOT(CCameraBatterChargeMoundOption, CCameraViewFixed, 2, 1, 5, 5, 20, 0, 2.5f, 64, 1, 0.2f, 0.5f)
SHOT(CCameraViewPitcherOnMoundDefault, CCameraViewFixed, 4, 1, 2.5f, 10, 65, 0, 4, 7.5f, 0, 0.1f, 0.5f)
SHOT(CCameraViewPitcherOnMoundOption, CCameraViewFixed, 4, 1, 5, -15, 75, 0, 4, 5, 0, 0.1f, 0.5f)
SHOT(CCameraViewDugoutToMoundDefault, CCameraViewFixed, 2, 1, 2, -45, 100, 0, 3, 0, 1, 0.15f, 0.5f)
SHOT(CCameraViewDugoutToMoundOption, CCameraViewFixed, 2, 1, 2, 45, 100, 0, 3, 0, 1, 0.15f, 0.5f)
SHOT(CCameraViewHomeToMound, CCameraViewFixed, 2, 1, -2, 0, 80, 0, 5, 0, 1, 0.15f, 0.5f)
SHOT(CCameraViewMoundToHome, CCameraViewFixed, 2, 1, -2, 180, 80, 0, 5, 63, 1, 0.15f, 0.5f)
SHOT(CCameraBaseRunnerStealsSecond, CCameraViewFixed, 4, 0, 0, 17.5f, 110, 0, -5, 17.5f, 1, 0.25f, 0.5f)
SHOT(CCameraBaseRunnerStealsThird, CCameraViewFixed, 4, 0, 15, 10, 85, -30, -5, 20, 1, 0.25f, 0.5f)
SHOT(CCameraPressBoxBehindHomePlateView, CCameraViewFixed, 4, 0, 0, 60, 120, 0, 0, -90, 1, 0.7f, 0.5f)
SHOT(CCameraBlimpView, CCameraViewFixed, 4, 0, 0, 160, 175, 0, 0, -60, 1, 0.6f, 0.5f)
SHOT(CCameraCelebrationViewHigh, CCameraViewFixed, 4, 0, 0, 8, 50, 0, 25, -50, 1, 0.5f, 0.5f)
SHOT(CCameraCelebrationViewLow, CCameraViewFixed, 4, 0, -15, 10, 100, 0, 20, 0, 1, 0.5f, 0.5f)
SHOT(CCameraBullPenView, CCameraViewFixed, 4, 1, 15, 20, 70, 0, 5, 10, 1, 0.2f, 0.5f)
SHOT(CCameraMegavueView, CCameraViewFixed, 4, 0, 35, 60, 100, 0, 0, 0, 1, 0.5f, 0.5f)
SHOT(CCameraOnDeckView, CCameraViewFixed, 4, 0, 35, 60, 100, 0, 0, 0, 1, 0.5f, 0.5f)
SHOT(CCameraTakeTheField, CCameraViewFixed, 4, 1, 11, 25, 110, -25, 5, 1, 1, 0.5f, 0.5f)
SHOT(CCameraBatterWalkedViewOnePointA, CCameraViewFixed, 4, 1, 2.5f, 120, 30, 0, 5, 63, 1, 0.3f, 0.5f)
SHOT(CCameraBatterWalkedViewOnePointB, CCameraViewFixed, 4, 1, 10, 135, 30, 0, 5, 63, 1, 0.25f, 0.5f)
SHOT(CCameraBatterWalkedViewTwoPointA, CCameraViewFixed, 4, 1, 2.5f, 150, 30, 0, 5, 63, 1, 0.3f, 0.5f)
SHOT(CCameraBatterWalkedViewTwoPointB, CCameraViewFixed, 4, 1, 10, 135, 50, 0, 5, 63, 1, 0.25f, 0.5f)
SHOT(CCameraBatterWalkedViewThreePointA, CCameraViewFixed, 4, 1, 5, -35, 25, 0, 5, 63, 1, 0.3f, 0.5f)
SHOT(CCameraBatterWalkedViewThreePointB, CCameraViewFixed, 4, 1, 5, -25, 25, 10, 5, 55, 1, 0.3f, 0.5f)
SHOT(CCameraKOLook1BViewOnePointA, CCameraViewFixed, 2, 1, 5, -135, 30, 0, 5, 64, 1, 0.25f, 0.5f)
SHOT(CCameraKOLook1BViewOnePointB, CCameraViewFixed, 2, 1, 5, -120, 40, 0, 5, 64, 1, 0.25f, 0.5f)
SHOT(CCameraKOLook3BViewOnePointA, CCameraViewFixed, 2, 1, 5, 135, 30, 0, 5, 64, 1, 0.25f, 0.5f)
SHOT(CCameraKOLook3BViewOnePointB, CCameraViewFixed, 2, 1, 5, 120, 40, 0, 5, 64, 1, 0.25f, 0.5f)
SHOT(CCameraKOSwing1BViewOnePointA, CCameraViewFixed, 2, 1, 10, 145, 30, 0, 5, 60, 1, 0.3f, 0.5f)
SHOT(CCameraKOSwing1BViewOnePointB, CCameraViewFixed, 2, 1, 5, 235, 40, 0, 5, 60, 1, 0.3f, 0.5f)
SHOT(CCameraKOSwing3BViewOnePointA, CCameraViewFixed, 2, 1, 10, -145, 30, 0, 5, 60, 1, 0.3f, 0.5f)
SHOT(CCameraKOSwing3BViewOnePointB, CCameraViewFixed, 2, 1, 5, -265, 40, 0, 5, 60, 1, 0.3f, 0.5f)

// The batting views.
SHOT(CCameraBatViewLow, CCameraViewFixed, 2, 1, -2, 0, 17.5f, 0, 3, 63.5f, 1, 0.25f, 0.5f)
SHOT(CCameraBatViewMedium, CCameraViewFixed, 2, 1, 0, 0, 20, 0, 3.5f, 63.5f, 1, 0.25f, 0.5f)
SHOT(CCameraBatViewHigh, CCameraViewFixed, 2, 1, 7.5f, 0, 25, 0, 3.5f, 63.5f, 1, 0.25f, 0.5f)
SHOT(CCameraBatViewOffset, CCameraViewFixed, 2, 1, 0, 0, 20, 0, 3.5f, 63.5f, 1, 0.25f, 0.5f)
SHOT(CCameraBatViewPitcher, CCameraViewFixed, 2, 1, 4, 185, 60, -4, 5, -10, 1, 0.065f, 0.5f)

#undef SHOT

namespace {
template <typename... Shots>
void Fill(ShotBank& bank) {
  int slot = 0;
  ((bank.slots[slot++] = new Shots), ...);
  bank.slots[slot] = nullptr;
}
}  // namespace

void ShotBanksInit() {
  static bool built = false;
  if (built) return;
  built = true;
  Fill<CCameraStepInOneLeftHanded, CCameraStepInOneRightHanded, CCameraStepInTwoLeftHanded,
       CCameraStepInTwoRightHanded, CCameraStepInThreeLeftHanded, CCameraStepInThreeRightHanded>(g_stepInBank);
  Fill<CCameraPickOffPitcherFirstFrontMedium, CCameraPickOffPitcherFirstBackMedium,
       CCameraPickOffPitcherSecondFrontMedium, CCameraPickOffPitcherSecondBackMedium,
       CCameraPickOffPitcherThirdFrontMedium, CCameraPickOffPitcherThirdBackMedium,
       CCameraPickOffCatcherFirstFrontMedium, CCameraPickOffCatcherFirstBackMedium,
       CCameraPickOffCatcherSecondFrontMedium, CCameraPickOffCatcherSecondBackMedium,
       CCameraPickOffCatcherThirdFrontMedium, CCameraPickOffCatcherThirdBackMedium,
       CCameraPickOffFirstBasePitcherFrontMedium, CCameraPickOffFirstBasePitcherBackMedium,
       CCameraPickOffFirstBaseCatcherFrontMedium, CCameraPickOffFirstBaseCatcherBackMedium,
       CCameraPickOffSecondBaseFrontMedium, CCameraPickOffSecondBaseBackMedium,
       CCameraPickOffSecondBaseSideFrontMedium, CCameraPickOffSecondBaseSideBackMedium,
       CCameraPickOffThirdBasePitcherFrontMedium, CCameraPickOffThirdBasePitcherBackMedium,
       CCameraPickOffThirdBasePitcherFrontMedium, CCameraPickOffThirdBaseCatcherBackMedium>(g_pickOffBank);
  Fill<CCameraHomeRunRoundFirst1Start, CCameraHomeRunRoundFirst1End, CCameraHomeRunRoundFirst2Start,
       CCameraHomeRunRoundFirst2End, CCameraHomeRunRoundFirst3Start, CCameraHomeRunRoundFirst3End,
       CCameraHomeRunRoundSecond1Start, CCameraHomeRunRoundSecond1End, CCameraHomeRunRoundSecond2Start,
       CCameraHomeRunRoundSecond2End, CCameraHomeRunRoundSecond3Start, CCameraHomeRunRoundSecond3End,
       CCameraHomeRunRoundThird1Start, CCameraHomeRunRoundThird1End, CCameraHomeRunRoundThird2Start,
       CCameraHomeRunRoundThird2End, CCameraHomeRunRoundThird3Start, CCameraHomeRunRoundThird3End,
       CCameraHomeRunFireWorks1Start, CCameraHomeRunFireWorks1End, CCameraHomeRunFireWorks2Start,
       CCameraHomeRunFireWorks2End, CCameraHomeRunFireWorks3Start, CCameraHomeRunFireWorks3End,
       CCameraHomeRunKCStart, CCameraHomeRunKCEnd, CCameraHomeRunHOUStart, CCameraHomeRunHOUEnd,
       CCameraHomeRunANAStart, CCameraHomeRunANAEnd, CCameraHomeRunCHWStart, CCameraHomeRunCHWEnd,
       CCameraHomeRunNYMStart, CCameraHomeRunNYMEnd, CCameraHomeRunCOLStart, CCameraHomeRunCOLEnd,
       CCameraTrackHomeBaseLow, CCameraTrackHomeBaseHigh, CCameraKV1HomeRunLeftOneLow,
       CCameraKV1HomeRunLeftOneHigh, CCameraKV1HomeRunRightOneLow, CCameraKV1HomeRunRightOneHigh,
       CCameraKV1HomeRunLeftTwoLow, CCameraKV1HomeRunLeftTwoHigh, CCameraKV1HomeRunRightTwoLow,
       CCameraKV1HomeRunRightTwoHigh, CCameraKV1HomeRunLeftThreeLow, CCameraKV1HomeRunLeftThreeHigh,
       CCameraKV1HomeRunRightThreeLow, CCameraKV1HomeRunRightThreeHigh>(g_homeRunBank);
  Fill<CCameraBatViewWalkUpLeftOne, CCameraBatViewWalkUpRightOne, CCameraBatViewWalkUpLeftTwo,
       CCameraBatViewWalkUpRightTwo, CCameraBatViewWalkAroundLeft, CCameraBatViewWalkAroundRight,
       CCameraBatterReactionToHitByPitchDefault, CCameraBatterReactionToHitByPitchOption,
       CCameraBatterChargeMoundDefault, CCameraBatterChargeMoundOption, CCameraViewPitcherOnMoundDefault,
       CCameraViewPitcherOnMoundOption, CCameraViewDugoutToMoundDefault, CCameraViewDugoutToMoundOption,
       CCameraViewHomeToMound, CCameraViewMoundToHome, CCameraBaseRunnerStealsSecond,
       CCameraBaseRunnerStealsThird, CCameraPressBoxBehindHomePlateView, CCameraPressBoxBehindHomePlateView,
       CCameraBlimpView, CCameraBlimpView, CCameraCelebrationViewHigh, CCameraCelebrationViewLow,
       CCameraBullPenView, CCameraBullPenView, CCameraMegavueView, CCameraMegavueView, CCameraOnDeckView,
       CCameraOnDeckView, CCameraTakeTheField, CCameraTakeTheField, CCameraBatterWalkedViewOnePointA,
       CCameraBatterWalkedViewOnePointB, CCameraBatterWalkedViewTwoPointA, CCameraBatterWalkedViewTwoPointB,
       CCameraBatterWalkedViewThreePointA, CCameraBatterWalkedViewThreePointB, CCameraKOLook1BViewOnePointA,
       CCameraKOLook1BViewOnePointB, CCameraKOLook3BViewOnePointA, CCameraKOLook3BViewOnePointB,
       CCameraKOSwing1BViewOnePointA, CCameraKOSwing1BViewOnePointB, CCameraKOSwing3BViewOnePointA,
       CCameraKOSwing3BViewOnePointB>(g_setPieceBank);
  Fill<CCameraBatViewLow, CCameraBatViewMedium, CCameraBatViewHigh, CCameraBatViewOffset, CCameraBatViewPitcher>(
      g_batViewBank);
}

namespace {
const bool g_banksBuilt = (ShotBanksInit(), true);
}  // namespace
