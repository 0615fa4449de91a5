// Shot banks: the broadcast cameras' scripted shots, one static bank per situation. A bank
// arranges its shots in groups of two variants (slot 2g is variant A of group g, 2g + 1
// variant B) and may keep shuffle bags that hand out its groups in a fresh random order.
// Every shot is an object of its own class that only sets field values.
#pragma once

#include <cstdint>

#include "director/camera_view.h"

class ShotBank {
 public:
  static constexpr int kMaxSlots = 64, kMaxBags = 8, kMaxBagSize = 32;

  // groups: number of groups; bags of bagSize groups each (bag b holds groups
  // bagSize x b to bagSize x b + bagSize - 1).
  ShotBank(int groups, int bagCount, int bagSize);
  ShotBank(const ShotBank&) = delete;
  ShotBank& operator=(const ShotBank&) = delete;

  // Every bag holds its groups in order again, at position 0, then is shuffled.
  void Init();
  // 25 swaps of entries r1 mod N and r2 mod N, from successive random numbers.
  void Shuffle(int bag);
  // The bag's next group; after the last of a cycle the bag is shuffled again.
  int Next(int bag);
  CCameraView* Shot(int group, int variant) const { return slots[2 * group + variant]; }
  CCameraView* Slot(int slot) const { return slots[slot]; }

  // The random numbers the shuffles draw (the engine's generator; tests script it).
  static uint32_t (*random)();

  int groupCount;  // the bank's groups, two slots (A and B) each
  int bagCount;
  int bagSize;
  CCameraView* slots[kMaxSlots + 1] = {};  // one more slot holding none ends the list
  int32_t bags[kMaxBags][kMaxBagSize] = {};
  int32_t positions[kMaxBags] = {};
};

// The batter stepping in: A left-handed, B right-handed; one bag of three groups.
extern ShotBank StepInBank;
// Pick-off throws: A front view, B back view; no bag. (Its group rules hold the bank's
// name below, as the base-play bank's tracking eyes do.)
extern ShotBank g_pickOffBank;
// Home runs: A start shot, B end shot; four bags of three groups (0-11), the club groups
// 12-17 and the director's own groups 18-24.
extern ShotBank HomeRunBank;
// The scripted pictures around the pitches, taken by number.
extern ShotBank SetPieceBank;
// The five batting views (slot c is choice c).
extern ShotBank BatViewBank;

// Base plays: twelve entries (slot e is entry e); bag 0 gives the first shot of a throw
// to first base (entries 0-4).
extern ShotBank g_baseCamBank;
// Tracking: slot 3 x row + column; row 0 the batted ball, 1 a thrown ball, 2 a fielder;
// column the fielding view (settings byte 10).
extern ShotBank TrackingBank;
// Dolly moves over the field, 19 groups (A start, B end), one bag of all groups.
extern ShotBank DollyBank;
// Close-ups of one fielder, 10 groups (A one side, B the other), one bag of all groups.
extern ShotBank CloseUpBank;

namespace BaseCamBank {
// The two places of entry 3's eye.
extern Vec3 trackingEyeOne;
extern Vec3 trackingEyeTwo;
}  // namespace BaseCamBank

namespace PickOffBank {
// Group of a pick-off throw to base 1, 2 or 3.
int PitcherGroup(int base);
int CatcherGroup(int base);
int BaseGroup(int base, int catcherThrew);
}  // namespace PickOffBank

// Fills every bank's slots (runs before main; the banks own their shots for good).
void ShotBanksInit();
