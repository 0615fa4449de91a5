/*
 * Keeps the pitches of the current at-bat by listening to game events. Init clears the table and
 * subscribes; the handlers turn the user value back into the object and skip a null payload. A
 * selection writes its slot into the entry at next; the result event then adds the position and
 * moves on, so the selection has to come first.
 */
#include "director/pitch_history.h"

#include "core/event_man.h"
#include "core/game_events.h"

namespace {

// Event 48 {pitch kind, pitch slot}; events 52 and 36 begin with the ball's position.
int OnPitchSelected(int, const void* payload, uint64_t user) {
  if (payload == nullptr) return 0;
  const int32_t* w = static_cast<const int32_t*>(payload);
  reinterpret_cast<PitchHistory*>(user)->PitchSelected(w[1]);
  return 0;
}

int OnPitchResult(int, const void* payload, uint64_t user) {
  if (payload == nullptr) return 0;
  const float* f = static_cast<const float*>(payload);
  reinterpret_cast<PitchHistory*>(user)->PitchResult(Vec3{f[0], f[1], f[2]});
  return 0;
}

}  // namespace

void PitchHistory::Init() {
  for (auto& side : records) {
    for (Record& r : side) {
      r = Record{};
      r.playerId = -1;
    }
  }
  currentSide = currentPlace = 0;
  const uint64_t self = reinterpret_cast<uint64_t>(this);
  EventMan::Subscribe(EVENT_PITCH_RESULT, OnPitchResult, self, 2);
  EventMan::Subscribe(EVENT_BALL_IN_PLAY, OnPitchResult, self, 2);
  EventMan::Subscribe(EVENT_PITCH_SELECTED, OnPitchSelected, self, 2);
}

void PitchHistory::AtBatStart(int side, int place, int playerId) {
  currentSide = side & 1;
  currentPlace = place >= 0 && place < 9 ? place : 0;
  Record& r = Current();
  // The same batter coming back keeps his old count, so his last at-bat stays readable until the
  // first new result sets count to 1.
  if (r.playerId != playerId) {
    r.playerId = playerId;
    r.count = 0;
  }
  r.next = 0;
}

void PitchHistory::PitchSelected(int pitchSlot) {
  Record& r = Current();
  r.entries[r.next].pitchSlot = pitchSlot;
}

void PitchHistory::PitchResult(const Vec3& position) {
  Record& r = Current();
  r.entries[r.next].position = position;
  // After six results next stays at 6: a seventh is written to entry 6, while count still reads 6.
  if (r.next + 1 <= kLastEntry) ++r.next;
  r.count = r.next;
}

int PitchHistory::CountGet() const { return Current().count; }

bool PitchHistory::EntryGet(int index, int* pitchSlot, Vec3* position) const {
  const Record& r = Current();
  if (index < 0 || index >= kEntries) return false;
  if (pitchSlot != nullptr) *pitchSlot = r.entries[index].pitchSlot;
  if (position != nullptr) *position = r.entries[index].position;
  return true;
}
