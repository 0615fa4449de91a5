// The home-plate umpire's voice: strike and ball calls by the count and a few fixed calls.
// Calls must sound the instant they are made, so one chosen variation of each of the 12
// calls waits in I/O-processor memory: the speech project ("UMPIRE") chooses it, the slot
// reads it from the disc and moves it over, and the driver plays it from there. A played
// slot is refilled with a new choice.
#pragma once
#include <cstdint>

#include "core/debug_menu.h"
#include "src/Audio/dizu_zor.h"
#include "src/Audio/speech_request.h"

class UmpireAudio : public DIZU_Zor {
 public:
  static constexpr int kSlots = 12;
  static constexpr uint32_t kSlotBytes = 30720;
  static constexpr int32_t kLargestSample = 26624;
  enum SlotState { kChoose = 0, kChosen, kReading, kMoving, kLoaded, kPlaying, kReset, kNothing };
  struct Slot {
    int32_t state, offset, size, handle, queryBusy;
  };
  static const int kCallOfSlot[kSlots];

  UmpireAudio();
  ~UmpireAudio() override;
  static UmpireAudio* Instance();

  void InitSubscribe(int noLoad);
  void Init();  // event 89
  void DeInit();
  void Update();
  void UpdateDataStates();
  void PlayCall(int slot);
  // Event 91: serves the slots until every one is loaded, empty or failed (not in the contest).
  void PreloadAll();
  void TuningPageCreate();
  void OnEvent(int event, const void* payload);

  static void FragmentNote(const Fragment* fragment, void* user);
  static void CallStarted(int32_t handle, uint64_t slot);
  static void CallQueried(int32_t handle, uint64_t slot);

  int32_t loaded = 0;
  int32_t paused = 0;
  uint32_t iopBuffer = 0;
  int32_t discBusy = 0;
  int32_t callPlaying = 0;
  int32_t chosenSize = 0, chosenOffset = 0;
  Slot slots[kSlots] = {};
  DebugMenu* tuningPage = nullptr;  // "Audio Umpire" (no lines), built on the first event 88
  int32_t subscribed = 0;

 private:
  void Call(int call, int slot);
};
