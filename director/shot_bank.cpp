/*
 * Holds the director's camera shots in nine banks and deals out shot groups in random order. Each
 * shot is a small class whose constructor writes fixed view values; ShotBanksInit creates one
 * object per listed name and stores it in a bank's slots, so the order of a list decides the slot
 * numbers. Six of the lists run in pairs, which puts group g at slots 2g and 2g + 1; the other
 * three hold single shots. Separately, Init fills a bank's bags with numbers and shuffles them,
 * and Next draws from them, so Init has to run before Next.
 */
#include "director/shot_bank.h"

#include "vevuz/plugin/random/rprandom.h"

// A plain function pointer shared by all banks, so putting another generator here changes every
// shuffle at once. One shuffle calls it 50 times, two calls for each of 25 swaps; changing the
// number of swaps therefore shifts every later number drawn from the same generator.
uint32_t (*ShotBank::random)() = RpRandomNext;

// Takes only the shape of the bank: Fill supplies the shots and Init the bags. A bag count of 0
// means that nothing is dealt from the bank. Init then does nothing, and Next must not be called
// on it, because its shuffle would take a remainder by a bag size of 0.
ShotBank::ShotBank(int groups, int bagCountArg, int bagSizeArg)
    : groupCount(groups), bagCount(bagCountArg), bagSize(bagSizeArg) {}

// Starts every bag afresh, with its numbers, its position and a new order. Calling it again
// forgets how far the bags had been dealt, so a number drawn just before may come straight back.
void ShotBank::Init() {
  for (int b = 0; b < bagCount; ++b) {
    // Bag b gets the run of bagSize numbers that starts at bagSize * b, so no number is in two
    // bags. In HomeRunBank, with bags of 3, bag 0 holds 0, 1, 2 and bag 2 holds 6, 7, 8. Number 7
    // then stands for the pair at slots 14 and 15, the second of the three third-base pairs.
    for (int i = 0; i < bagSize; ++i) bags[b][i] = bagSize * b + i;
    positions[b] = 0;
    Shuffle(b);
  }
}

// Mixes a bag in place by swapping random places. Swaps move numbers but never add or lose one, so
// the bag still holds each of its numbers exactly once, whatever the generator returns. The
// position is left alone: both callers set it to 0 before they call, so a new order is dealt from
// its start.
void ShotBank::Shuffle(int bag) {
  // Unsigned, so that the remainders below lie between 0 and n - 1 and are valid places even when
  // the generator returns a value too large for a signed int. It has to be above 0.
  const uint32_t n = static_cast<uint32_t>(bagSize);
  // The number of swaps is the same for every bag size, so a longer bag is mixed less. In
  // DollyBank's bag of 19 the 50 picks miss a given place with a chance of (18/19)^50, about 7 in
  // 100, and a number there keeps its place through that shuffle. In a bag of 3 this practically
  // never happens.
  for (int swap = 0; swap < 25; ++swap) {
    const uint32_t i = random() % n;
    const uint32_t j = random() % n;
    // Both picks may fall on the same place; the exchange then writes the number back where it
    // was, so no test for i == j is needed.
    const int32_t held = bags[bag][i];
    bags[bag][i] = bags[bag][j];
    bags[bag][j] = held;
  }
}

// Deals the numbers of one bag without a repeat until all have been used. If the bag of StepInBank
// lies as 2, 0, 1, three calls return 2, 0 and 1, and the third call also shuffles for the fourth.
// A repeat can happen only across that border, when the last number of one pass comes first in the
// next. The bag index is not checked and has to lie between 0 and bagCount - 1.
int ShotBank::Next(int bag) {
  // Taken before the position moves on, because the shuffle below may put another number in this
  // place.
  const int result = bags[bag][positions[bag]];
  // The shuffle comes as soon as the last number is taken, not at the start of the next call, so
  // the position is a valid place whenever Next is entered. In CloseUpBank the tenth call reads
  // place 9, the position becomes 10, and it goes back to 0 with a new order.
  if (++positions[bag] >= bagSize) {
    positions[bag] = 0;
    Shuffle(bag);
  }
  return result;
}

namespace PickOffBank {
// The three functions here turn a base into a group number of g_pickOffBank and depend on the
// order of its list in ShotBanksInit. Bases 1, 2 and 3 give groups 0, 1 and 2 for the pitcher.
// Base 2 gives group 1, which is slots 2 and 3, the front and back shots of the pitcher's throw to
// second. Any base other than 2 or 3 is treated as first.
int PitcherGroup(int base) { return base == 2 ? 1 : base == 3 ? 2 : 0; }
// The catcher's groups follow directly after the pitcher's three, in the same base order, so each
// result is the pitcher's group plus 3. Base 3 gives group 5, slots 10 and 11.
int CatcherGroup(int base) { return base == 2 ? 4 : base == 3 ? 5 : 3; }
// Picks the shots at the receiving base. First and third have one group for a throw from the
// pitcher and the next one for a throw from the catcher, so catcherThrew adds 1 there: a catcher's
// throw to first gives 7, slots 14 and 15.
int BaseGroup(int base, int catcherThrew) {
  // Second base uses the same pair whoever threw. Group 9, the side views of second at slots 18
  // and 19, is in the bank too but is not returned by this function.
  if (base == 2) return 8;
  if (base == 3) return catcherThrew ? 11 : 10;
  if (base == 1) return catcherThrew ? 7 : 6;
  // Any other base falls back to the pitcher's group at first, and catcherThrew is then ignored,
  // so the result is still a valid group.
  return 6;
}
}  // namespace PickOffBank

// One bag over all three step-in groups, so each angle is shown once before one returns. Within a
// group the first slot is for left-handed batters and the second for right-handed ones: group 1 is
// slots 2 and 3.
ShotBank StepInBank(3, 1, 3);
// Twelve groups of two shots and no bags, since the group follows from the throw through
// PickOffBank.
ShotBank g_pickOffBank(12, 0, 0);
// The four bags of three cover groups 0 to 11 only: bag 0 rounding first, bag 1 second, bag 2
// third and bag 3 the fireworks. Groups 12 to 24 are outside the bags, so Next cannot return them.
// A new group inserted among the first twelve would shift all later bags, whereas one added at the
// end leaves them as they are.
ShotBank HomeRunBank(25, 4, 3);
ShotBank SetPieceBank(23, 0, 0);
// Three groups of two slots make room for six, which here are the five shots and the null that
// Fill puts after them.
ShotBank BatViewBank(3, 0, 0);  // five slots, one shot each
// The bag deals single entries here, not pairs. Its numbers 0 to 4 are the five first-base shots
// at the head of the list, so those five have to stay together at the front; anything moved in
// among them would be dealt as a first-base shot. Entries from 5 on, starting with second base,
// are never dealt.
ShotBank g_baseCamBank(6, 1, 5);    // twelve entries, one shot each; bag 0 holds entries 0-4
ShotBank TrackingBank(5, 0, 0);   // nine slots, one shot each
// One bag over all 19 moves, the longest bag of any bank. Each number stands for a whole move, so
// point A and point B of a move are always drawn together: number 15 is slots 30 and 31.
ShotBank DollyBank(19, 1, 19);
ShotBank CloseUpBank(10, 1, 10);

// Two eye positions that can be changed while the program runs, kept apart from the shot objects.
Vec3 BaseCamBank::trackingEyeOne{100.0f, 12.5f, 40.0f};
// These are the same numbers as the eye that the CCameraTrackingFirstBase constructor writes. The
// shot has its own copy, so a change to one has to be made in the other as well if they are to
// stay equal.
Vec3 BaseCamBank::trackingEyeTwo{130.0f, 12.5f, -15.0f};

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

// A shot class with its own follower method.
#define SHOTM(Name, Base, k, m, form, ex, ey, ez, tx, ty, tz, push, window, g) \
  class Name : public Base {                                                 \
   public:                                                                   \
    Name() {                                                                 \
      kind = k;                                                              \
      eyeForm = form;                                                        \
      method = m;                                                            \
      eye = Vec3{ex, ey, ez};                                                \
      target = Vec3{tx, ty, tz};                                             \
      pushIn = push;                                                         \
      viewWindow = window;                                                   \
      gain = g;                                                              \
    }                                                                        \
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
// the outfield from 100-500 ft with their eyes above the field, the KV1 shots are point eyes
// looking at the origin.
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
SHOT(CCameraHomeRunKCStart, CCameraViewHomeRun, 2, 1, -5, -20, 300, 0, 60, -350, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunKCEnd, CCameraViewHomeRun, 2, 1, -10, 0, 250, 0, 80, -350, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunHOUStart, CCameraViewHomeRun, 2, 1, -10, 30, 200, 0, 40, -250, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunHOUEnd, CCameraViewHomeRun, 2, 1, -5, 10, 150, 0, 50, -250, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunANAStart, CCameraViewHomeRun, 2, 1, -10, -30, 400, 0, 100, -400, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunANAEnd, CCameraViewHomeRun, 2, 1, -10, -10, 300, 0, 120, -400, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunCHWStart, CCameraViewHomeRun, 2, 1, -20, 20, 500, 0, 175, -500, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunCHWEnd, CCameraViewHomeRun, 2, 1, -10, 0, 400, 0, 190, -500, 10, 0.15f, 0.5f)
SHOT(CCameraHomeRunNYMStart, CCameraViewHomeRun, 2, 1, -5, 15, 250, 0, 30, -300, 1, 0.3f, 0.5f)
SHOT(CCameraHomeRunNYMEnd, CCameraViewHomeRun, 2, 1, -10, 0, 200, 0, 40, -300, 1, 0.25f, 0.5f)
SHOT(CCameraHomeRunCOLStart, CCameraViewHomeRun, 2, 1, -10, 10, 500, 0, 150, -475, 1, 0.3f, 0.5f)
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

// Base plays: shots aimed at the bases. Entry 3 is the one point eye: it stands still and
// turns to follow what it is given.
SHOT(CCameraFirstBase, CCameraViewBaseCam, 2, 1, 5, 0, 50, 62.8f, 4.5f, 0, 10, 0.15f, 0.5f)
SHOT(CCameraHighCamFirstBase, CCameraViewBaseCam, 2, 1, 10, 0, 50, 62.8f, 10, 0, 1, 0.3f, 0.5f)
SHOT(CCameraLowCamFirstBase, CCameraViewBaseCam, 2, 1, 5, 0, 50, 62.8f, 4.5f, 0, 10, 0.15f, 0.5f)
SHOT(CCameraTrackingFirstBase, CCameraViewBaseCam, 2, 0, 130, 12.5f, -15, 0, 5, 0, 1, 0.2f, 0.1f)
SHOT(CCameraBehindFielderToFirstBase, CCameraViewBaseCam, 2, 1, 5, 0, 50, 0, 4.5f, 0, 10, 0.2f, 0.5f)
SHOT(CCameraSecondBase, CCameraViewBaseCam, 2, 1, 10, 0, 40, 0, 4, -62.8f, 1, 0.3f, 0.5f)
SHOT(CCameraDoublePlayOne, CCameraViewBaseCam, 2, 1, 2.5f, -110, 50, 0, 4, -62.8f, 1, 0.2f, 0.5f)
SHOT(CCameraDoublePlayViewFirstBase, CCameraViewBaseCam, 2, 1, 5, -135, 75, 0, 5, -62.8f, 1, 0.1f, 0.5f)
SHOT(CCameraDoublePlayViewSecondBase, CCameraViewBaseCam, 2, 1, 5, 45, 25, 62.8f, 5, 0, 5, 0.35f, 0.5f)
SHOT(CCameraThirdBase, CCameraViewBaseCam, 2, 1, 10, 0, 40, -62.8f, 4, 0, 1, 0.3f, 0.5f)
SHOT(CCameraHomeBase, CCameraViewBaseCam, 2, 1, 10, 0, 45, 0, 0, 62.8f, 1, 0.35f, 0.5f)
SHOT(CCameraCrossHomePlate, CCameraViewBaseCam, 2, 1, 3, 45, 30, 0, 3, 63.5f, 1, 0.2f, 0.5f)

// Tracking: orbits about the batted ball (row 0), a thrown ball (row 1) or a fielder (row 2).
SHOT(CCameraTrackBallHitLow, CCameraViewTracking, 3, 1, 7.5f, 0, 50, 0, 6, 0, 1, 0.3f, 1)
SHOT(CCameraTrackBallHitMedium, CCameraViewTracking, 3, 1, 15, 0, 50, 0, 6, 0, 0, 0.4f, 1)
SHOT(CCameraTrackBallHitHigh, CCameraViewTracking, 3, 1, 20, 0, 55, 0, 6, 0, 0, 0.4f, 1)
SHOT(CCameraTrackBallThrownLow, CCameraViewTracking, 4, 1, 10, 0, 50, 0, 0, 0, 1, 0.4f, 1)
SHOT(CCameraTrackBallThrownMedium, CCameraViewTracking, 4, 1, 10, 0, 50, 0, 0, 0, 1, 0.4f, 1)
SHOT(CCameraTrackBallThrownHigh, CCameraViewTracking, 4, 1, 10, 0, 50, 0, 0, 0, 1, 0.4f, 1)
SHOT(CCameraTrackFielderLow, CCameraViewTracking, 4, 1, 10, 0, 50, 0, 0, 0, 1, 0.4f, 1)
SHOT(CCameraTrackFielderMedium, CCameraViewTracking, 4, 1, 10, 0, 50, 0, 0, 0, 1, 0.4f, 1)
SHOT(CCameraTrackFielderHigh, CCameraViewTracking, 4, 1, 10, 0, 50, 0, 0, 0, 1, 0.4f, 1)

// Dolly moves over the field: cut to one end, glide to the other.
SHOTM(CCameraDollyThirdBaseLinePointA, CCameraViewDolly, 10, 1, 1, 5, -45, 10, 0, 15, 63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyThirdBaseLinePointB, CCameraViewDolly, 10, 1, 1, -5, -45, 10, -126, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyFirstBaseLinePointA, CCameraViewDolly, 10, 1, 1, -5, 45, 10, 0, 5, 63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyFirstBaseLinePointB, CCameraViewDolly, 10, 1, 1, -5, 45, 10, 126, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyHomePlatePanPointA, CCameraViewDolly, 10, 1, 1, 5, 45, 5, 0, 6, 50, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyHomePlatePanPointB, CCameraViewDolly, 10, 1, 1, 5, -45, 5, 0, 6, 50, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollySecondBasePanPointA, CCameraViewDolly, 10, 1, 1, -5, 45, 5, 0, 10, -50, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollySecondBasePanPointB, CCameraViewDolly, 10, 1, 1, 5, -45, 5, 0, 20, -50, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyThirdBasePanPointA, CCameraViewDolly, 10, 1, 1, 5, 25, 5, -63, 10, 0, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyThirdBasePanPointB, CCameraViewDolly, 10, 1, 1, 5, -110, 5, -63, 5, 0, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyFirstBasePanPointA, CCameraViewDolly, 10, 1, 1, 5, -25, 5, 63, 10, 0, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyFirstBasePanPointB, CCameraViewDolly, 10, 1, 1, 5, 110, 5, 63, 5, 0, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyLeftFieldPanPointA, CCameraViewDolly, 10, 1, 1, 5, 0, 5, -100, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyLeftFieldPanPointB, CCameraViewDolly, 10, 1, 1, 5, -90, 5, -100, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyRightFieldPanPointA, CCameraViewDolly, 10, 1, 1, 5, 0, 5, 100, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyRightFieldPanPointB, CCameraViewDolly, 10, 1, 1, 5, 90, 5, 100, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyLeftOutfieldFlyInPointA, CCameraViewDolly, 10, 1, 1, 5, 15, 5, -126, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyLeftOutfieldFlyInPointB, CCameraViewDolly, 10, 1, 1, -5, 25, 5, 0, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyLeftInfieldFlyInPointA, CCameraViewDolly, 10, 1, 1, 0, -90, 5, -126, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyLeftInfieldFlyInPointB, CCameraViewDolly, 10, 1, 1, -10, -180, 5, 0, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyRightOutfieldFlyInPointA, CCameraViewDolly, 10, 1, 1, 5, 15, 5, 126, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyRightOutfieldFlyInPointB, CCameraViewDolly, 10, 1, 1, -5, 25, 5, 0, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyRightInfieldFlyInPointA, CCameraViewDolly, 10, 1, 1, 0, 90, 5, 126, 5, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyRightInfieldFlyInPointB, CCameraViewDolly, 10, 1, 1, -10, 180, 5, 0, 15, -63, 0.5f, 0.5f, 0.25f)
SHOTM(CCameraDollyFlyInOnePointA, CCameraViewDolly, 1, 1, 1, 5, 45, 20, 63, 5, 0, 0, 0.5f, 0.05f)
SHOTM(CCameraDollyFlyInOnePointB, CCameraViewDolly, 1, 1, 1, 5, 45, 20, 0, 5, 63, 0, 0.5f, 0.05f)
SHOTM(CCameraDollyFlyInTwoPointA, CCameraViewDolly, 1, 1, 1, -10, -45, 10, -96, 4, -32, 0, 0.5f, 0.01f)
SHOTM(CCameraDollyFlyInTwoPointB, CCameraViewDolly, 1, 1, 1, -10, -45, 10, 0, 5, 64, 0, 0.5f, 0.01f)
SHOTM(CCameraDollyFlyInThreePointA, CCameraViewDolly, 1, 1, 1, -10, 45, 10, 96, 4, -32, 0, 0.5f, 0.01f)
SHOTM(CCameraDollyFlyInThreePointB, CCameraViewDolly, 1, 1, 1, -10, 45, 10, 0, 5, 64, 0, 0.5f, 0.01f)
SHOTM(CCameraDollyFlyInFourPointA, CCameraViewDolly, 1, 0, 1, -10, -25, 10, 30, 10, 30, 1, 0.5f, 1)
SHOTM(CCameraDollyFlyInFourPointB, CCameraViewDolly, 1, 0, 1, -10, 155, 10, 30, 10, 30, 1, 0.5f, 1)
SHOTM(CCameraDollyFlyInFivePointA, CCameraViewDolly, 1, 0, 1, -10, 25, 10, -30, 10, 30, 1, 0.5f, 0.5f)
SHOTM(CCameraDollyFlyInFivePointB, CCameraViewDolly, 1, 0, 1, -10, -155, 10, -30, 10, 30, 1, 0.5f, 0.5f)
SHOTM(CCameraDollyFlyInSixPointA, CCameraViewDolly, 1, 0, 1, -10, 25, 10, 0, 10, 50, 1, 0.5f, 0.5f)
SHOTM(CCameraDollyFlyInSixPointB, CCameraViewDolly, 1, 0, 1, -10, -10, 10, 0, 10, 50, 1, 0.5f, 0.5f)
SHOTM(CCameraDollyFlyInSevenPointA, CCameraViewDolly, 1, 0, 1, -10, -25, 10, 0, 10, 50, 1, 0.5f, 0.5f)
SHOTM(CCameraDollyFlyInSevenPointB, CCameraViewDolly, 1, 0, 1, -10, 10, 10, 0, 10, 50, 1, 0.5f, 0.5f)

// Close-ups of one fielder, seen from either side; the target is an offset from his body.
SHOT(CCameraCloseUpMediumCloseShotPointA, CCameraViewCloseUps, 10, 1, 0, -35, 20, 0, 0.75f, 0, 15, 0.4f, 0.25f)
SHOT(CCameraCloseUpMediumCloseShotPointB, CCameraViewCloseUps, 10, 1, 0, 35, 20, 0, 0.75f, 0, 15, 0.4f, 0.25f)
SHOT(CCameraCloseUpMediumShotPointA, CCameraViewCloseUps, 10, 1, 0, -35, 20, 0, 0.25f, 0, 13.5f, 0.4f, 0.25f)
SHOT(CCameraCloseUpMediumShotPointB, CCameraViewCloseUps, 10, 1, 0, 35, 20, 0, 0.25f, 0, 13.5f, 0.4f, 0.25f)
SHOT(CCameraCloseUpMediumFullShotPointA, CCameraViewCloseUps, 10, 1, 0, -35, 20, 0, -0.25f, 0, 10, 0.3f, 0.25f)
SHOT(CCameraCloseUpMediumFullShotPointB, CCameraViewCloseUps, 10, 1, 0, 35, 20, 0, -0.25f, 0, 10, 0.3f, 0.25f)
SHOT(CCameraCloseUpFullShotPointA, CCameraViewCloseUps, 10, 1, 0, -35, 20, 0, -1.25f, 0, 5, 0.3f, 0.25f)
SHOT(CCameraCloseUpFullShotPointB, CCameraViewCloseUps, 10, 1, 0, 35, 20, 0, -1.25f, 0, 5, 0.3f, 0.25f)
SHOT(CCameraCloseUpHeroShotPointA, CCameraViewCloseUps, 10, 1, -20, -35, 20, 0, 1, 0, 15, 0.5f, 0.25f)
SHOT(CCameraCloseUpHeroShotPointB, CCameraViewCloseUps, 10, 1, -10, 35, 20, 0, 1, 0, 15, 0.5f, 0.25f)
SHOT(CCameraCloseUpClassicShotPointA, CCameraViewCloseUps, 10, 1, -5, -15, 40, 0, 1, 0, 0, 0.17f, 0.25f)
SHOT(CCameraCloseUpClassicShotPointB, CCameraViewCloseUps, 10, 1, -5, 15, 40, 0, 1, 0, 0, 0.17f, 0.25f)
SHOT(CCameraCloseUpLeftShotOnePointA, CCameraViewCloseUps, 10, 1, -15, -35, 20, 0, 1, 0, 15, 0.5f, 0.25f)
SHOT(CCameraCloseUpLeftShotOnePointB, CCameraViewCloseUps, 10, 1, -10, 35, 20, 0, 1, 0, 5, 0.5f, 0.25f)
SHOT(CCameraCloseUpLeftShotTwoPointA, CCameraViewCloseUps, 10, 1, -10, -35, 20, 0, 1, 0, 5, 0.5f, 0.25f)
SHOT(CCameraCloseUpLeftShotTwoPointB, CCameraViewCloseUps, 10, 1, -15, 35, 20, 0, 1, 0, 15, 0.5f, 0.25f)
SHOT(CCameraCloseUpRightShotOnePointA, CCameraViewCloseUps, 10, 1, -15, 35, 20, 0, 1, 0, 15, 0.5f, 0.25f)
SHOT(CCameraCloseUpRightShotOnePointB, CCameraViewCloseUps, 10, 1, -10, -35, 20, 0, 1, 0, 5, 0.5f, 0.25f)
SHOT(CCameraCloseUpRightShotTwoPointA, CCameraViewCloseUps, 10, 1, -10, 35, 20, 0, 1, 0, 5, 0.5f, 0.25f)
SHOT(CCameraCloseUpRightShotTwoPointB, CCameraViewCloseUps, 10, 1, -15, -35, 20, 0, 1, 0, 15, 0.5f, 0.25f)

#undef SHOTM
#undef SHOT

namespace {
// Creates one object of each listed class, in list order, and stores the pointers in the bank. A
// class named twice gives two separate objects, so a change made to one slot does not show in the
// other. The objects are not deleted in this file, and a second call on the same bank would
// replace the pointers and lose the first set. An empty list would leave just the closing null.
template <typename... Shots>
void Fill(ShotBank& bank) {
  // The fold over the comma operator runs strictly from left to right, so the first class gets
  // slot 0 and the next one slot 1. The slot numbers used elsewhere, such as those behind
  // PickOffBank, rest on this order.
  int slot = 0;
  ((bank.slots[slot++] = new Shots), ...);
  // A null marks the end of the list, so the slots array needs one place more than there are
  // shots. HomeRunBank has the longest list and uses 50 shots plus the null, 51 places.
  bank.slots[slot] = nullptr;
}
}  // namespace

// Builds the shots of all nine banks. It sets the slots but leaves the bags alone; dealing from a
// bank also needs ShotBank::Init. The lists are positional: a name put in the middle moves every
// later shot to a new slot and group, so new shots belong at the end, together with a larger group
// count in the bank's definition.
void ShotBanksInit() {
  // Lets the function be called from several places while only the first call does the work.
  // Without it each further call would create a second set of objects and drop the pointers to the
  // first, along with any changes made to them. The flag starts as a constant, so it is already
  // valid while other globals are still being constructed.
  static bool built = false;
  if (built) return;
  built = true;
  // Pairs of left-handed and right-handed shots, in that order. The two shots of a group mirror
  // each other: the first pair has -90 and 90 as the second eye value, and 3 and -3 as the
  // target's x.
  Fill<CCameraStepInOneLeftHanded, CCameraStepInOneRightHanded, CCameraStepInTwoLeftHanded,
       CCameraStepInTwoRightHanded, CCameraStepInThreeLeftHanded, CCameraStepInThreeRightHanded>(StepInBank);
  // Slots 0 to 5 show the pitcher and 6 to 11 the catcher, each for first, second and third; 12 to
  // 23 show the bases, in the order that BaseGroup expects. The pitcher's front shot of third base
  // is listed twice on purpose of position: slot 22 starts group 11, which has a back shot of its
  // own but shares the front view of group 10.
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
  // Slots 0 to 23 are the twelve pairs that the bags deal from, three each for first, second,
  // third and the fireworks. The six club pairs follow as groups 12 to 17, then the home-base pair
  // as group 18. The KV1 pairs close the list as groups 19 to 24, low before high and left before
  // right: the second right pair is group 22, slots 44 and 45. Left and right differ only in the
  // sign of the eye's x.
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
       CCameraKV1HomeRunRightThreeLow, CCameraKV1HomeRunRightThreeHigh>(HomeRunBank);
  // The 46 entries make 23 groups, and the meaning of a pair changes along the list: left and
  // right batter, default and option, or point A and point B. Where there is only one view, as for
  // the press box, the blimp, the bullpen and the on-deck shot, the class is named twice so that
  // both slots of the group are filled and the groups after it keep their even start. The walk
  // pairs are groups 16 to 18 and the strikeout pairs 19 to 22.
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
       CCameraKOSwing3BViewOnePointB>(SetPieceBank);
  // Single shots, so the slot number itself selects the view: 0 low, 1 medium, 2 high, 3 offset
  // and 4 the pitcher's side. Medium and offset start with the same values.
  Fill<CCameraBatViewLow, CCameraBatViewMedium, CCameraBatViewHigh, CCameraBatViewOffset, CCameraBatViewPitcher>(
      BatViewBank);
  // The first five entries are the ones the bag deals. The double-play shots are entries 6 to 8,
  // between second base at 5 and third base at 9; the two home-plate shots come last, at 10 and
  // 11.
  Fill<CCameraFirstBase, CCameraHighCamFirstBase, CCameraLowCamFirstBase, CCameraTrackingFirstBase,
       CCameraBehindFielderToFirstBase, CCameraSecondBase, CCameraDoublePlayOne, CCameraDoublePlayViewFirstBase,
       CCameraDoublePlayViewSecondBase, CCameraThirdBase, CCameraHomeBase, CCameraCrossHomePlate>(g_baseCamBank);
  // Three rows of three, each in the order low, medium, high, so a shot is at row * 3 + height:
  // the medium fielder shot is 2 * 3 + 1 = 7. In the thrown-ball and fielder rows all three
  // heights start with the same values; only the batted-ball row differs by height.
  Fill<CCameraTrackBallHitLow, CCameraTrackBallHitMedium, CCameraTrackBallHitHigh, CCameraTrackBallThrownLow,
       CCameraTrackBallThrownMedium, CCameraTrackBallThrownHigh, CCameraTrackFielderLow, CCameraTrackFielderMedium,
       CCameraTrackFielderHigh>(TrackingBank);
  // Each move takes two slots, point A on the even one and point B on the odd one. Groups 0 to 11
  // are the line, pan and infield or outfield moves, which share one set of follower values.
  // Groups 12 to 18 are the numbered fly-ins: the first three use follower method 1 with gains of
  // 0.05 and 0.01, the last four method 0 with larger gains. Splitting a pair would join the ends
  // of two unrelated moves.
  Fill<CCameraDollyThirdBaseLinePointA, CCameraDollyThirdBaseLinePointB, CCameraDollyFirstBaseLinePointA,
       CCameraDollyFirstBaseLinePointB, CCameraDollyHomePlatePanPointA, CCameraDollyHomePlatePanPointB,
       CCameraDollySecondBasePanPointA, CCameraDollySecondBasePanPointB, CCameraDollyThirdBasePanPointA,
       CCameraDollyThirdBasePanPointB, CCameraDollyFirstBasePanPointA, CCameraDollyFirstBasePanPointB,
       CCameraDollyLeftFieldPanPointA, CCameraDollyLeftFieldPanPointB, CCameraDollyRightFieldPanPointA,
       CCameraDollyRightFieldPanPointB, CCameraDollyLeftOutfieldFlyInPointA, CCameraDollyLeftOutfieldFlyInPointB,
       CCameraDollyLeftInfieldFlyInPointA, CCameraDollyLeftInfieldFlyInPointB, CCameraDollyRightOutfieldFlyInPointA,
       CCameraDollyRightOutfieldFlyInPointB, CCameraDollyRightInfieldFlyInPointA,
       CCameraDollyRightInfieldFlyInPointB, CCameraDollyFlyInOnePointA, CCameraDollyFlyInOnePointB,
       CCameraDollyFlyInTwoPointA, CCameraDollyFlyInTwoPointB, CCameraDollyFlyInThreePointA,
       CCameraDollyFlyInThreePointB, CCameraDollyFlyInFourPointA, CCameraDollyFlyInFourPointB,
       CCameraDollyFlyInFivePointA, CCameraDollyFlyInFivePointB, CCameraDollyFlyInSixPointA,
       CCameraDollyFlyInSixPointB, CCameraDollyFlyInSevenPointA, CCameraDollyFlyInSevenPointB>(DollyBank);
  // Ten pairs that see the fielder from opposite sides, the second eye value changing its sign
  // between A and B, as in -35 and 35. The first four framings lower the target step by step, from
  // 0.75 to -1.25, to take in more of the body. The left and right shots use the same numbers with
  // the sides exchanged, so an edit to one usually calls for the same edit in its mirror.
  Fill<CCameraCloseUpMediumCloseShotPointA, CCameraCloseUpMediumCloseShotPointB, CCameraCloseUpMediumShotPointA,
       CCameraCloseUpMediumShotPointB, CCameraCloseUpMediumFullShotPointA, CCameraCloseUpMediumFullShotPointB,
       CCameraCloseUpFullShotPointA, CCameraCloseUpFullShotPointB, CCameraCloseUpHeroShotPointA,
       CCameraCloseUpHeroShotPointB, CCameraCloseUpClassicShotPointA, CCameraCloseUpClassicShotPointB,
       CCameraCloseUpLeftShotOnePointA, CCameraCloseUpLeftShotOnePointB, CCameraCloseUpLeftShotTwoPointA,
       CCameraCloseUpLeftShotTwoPointB, CCameraCloseUpRightShotOnePointA, CCameraCloseUpRightShotOnePointB,
       CCameraCloseUpRightShotTwoPointA, CCameraCloseUpRightShotTwoPointB>(CloseUpBank);
}

namespace {
// Runs ShotBanksInit while globals are being constructed, so the slots are filled without an
// explicit call. The function returns nothing, hence the comma that supplies the true. Globals of
// one file are constructed in the order they are defined, so this line has to stay below the
// banks: their constructors have then finished before Fill writes into them.
const bool g_banksBuilt = (ShotBanksInit(), true);
}  // namespace
