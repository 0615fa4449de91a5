// The pitches seen by each batting-order place of both sides in its current at-bat, for
// the batting interface's pitch-history display: at most six are kept, later ones
// overwrite the last entry.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class PitchHistory {
 public:
  static constexpr int kEntries = 7;
  static constexpr int kLastEntry = 6;

  struct Entry {
    Vec3 position;
    int32_t pitchSlot;
  };
  struct Record {
    int32_t playerId;
    int32_t count;
    int32_t next;
    Entry entries[kEntries];
  };

  void Init();
  // A batter steps up: side, batting-order place and the roster id batting there.
  void AtBatStart(int side, int place, int playerId);
  void PitchSelected(int pitchSlot);
  void PitchResult(const Vec3& position);
  int CountGet() const;
  bool EntryGet(int index, int* pitchSlot, Vec3* position) const;

  Record records[2][9] = {};
  int32_t currentSide = 0;
  int32_t currentPlace = 0;

 private:
  Record& Current() { return records[currentSide & 1][currentPlace % 9]; }
  const Record& Current() const { return records[currentSide & 1][currentPlace % 9]; }
};
