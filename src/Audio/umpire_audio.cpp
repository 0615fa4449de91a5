/*
 * Turns game events into umpire calls: OnEvent picks a call number and its slot, and Call plays
 * the slot's sample or, without the I/O-processor buffer, asks the speech project for it. Each
 * slot is a small state machine that UpdateDataStates moves along: choose, read, move over, wait
 * loaded, play, choose again. The slots share one transfer buffer, held through discBusy, and
 * PlayCall drops a call while callPlaying is set. Init has to load the project first; the driver's
 * answers return through static callbacks that find the object in g_live.
 */
#include "src/Audio/umpire_audio.h"

#include <cstdio>
#include <cstring>

#include "core/cd_semaphore.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/league_data.h"
#include "platform/halt.h"
#include "platform/iop.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_query.h"
#include "src/Audio/sound_man.h"

namespace {

// Where a chosen sample is read and moved down before it goes to I/O-processor memory.
alignas(64) uint8_t g_transferBuffer[UmpireAudio::kSlotBytes];

// The object the driver's answers reach (the one whose project is loaded).
UmpireAudio* g_live = nullptr;

// Game type 3 is the home-run contest; missing settings count as an ordinary game.
bool InContest() {
  const uint8_t* s = LowMem_Settings();
  return s && s[1] == 3;
}
int OnInit(int, const void*, uint64_t user) {
  reinterpret_cast<UmpireAudio*>(user)->Init();
  return 0;
}
int OnEventTrampoline(int event, const void* payload, uint64_t user) {
  reinterpret_cast<UmpireAudio*>(user)->OnEvent(event, payload);
  return 0;
}
// Must list the same events as the switch in OnEvent. Event 89 is absent because it has its own
// subscription, which loads the project.
const int kHandled[] = {52, 28, 29, 101, 43, 95, 22, 23, 88, 91};

}  // namespace

// Indexed by slot, giving the call to choose for it. The pairs OnEvent passes to Call must agree
// with it: event 28 asks for call 2 in slot 5, and entry 5 is 2.
const int UmpireAudio::kCallOfSlot[kSlots] = {9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 8, 7};

UmpireAudio::UmpireAudio() = default;
UmpireAudio::~UmpireAudio() {
  if (g_live == this) g_live = nullptr;
}

UmpireAudio* UmpireAudio::Instance() {
  static UmpireAudio object;
  return &object;
}

void UmpireAudio::InitSubscribe(int noLoad) {
  if (noLoad) return;
  EventMan::Subscribe(89, OnInit, reinterpret_cast<uint64_t>(this), 2);
  subscribed = 1;
}

void UmpireAudio::Init() {
  if (InContest()) return;
  loaded = LoadProject(1, 2, 20, nullptr, 4, SUBMIX_CROWD_UMPIRE, "cdrom0:\\SOUND\\UMPIRE.SKX;1", "SOUND\\UMPIRE.CTL", 2);
  pan = 180;
  extraStreamFlag = 1;
  if (!loaded) return;
  g_live = this;
  SpeechSubscribe(kHandled, OnEventTrampoline, reinterpret_cast<uint64_t>(this));
  iopBuffer = plat::IopAlloc(kSlots * kSlotBytes);
  if (!iopBuffer) {
    std::printf("UmpireAudio::Init() *** ERROR *** - Can't allocate IOP Ram buffer!\n");
    // Without the buffer the calls are streamed from the disc when asked for: late, but heard.
    return;
  }
  // Set only when there is a buffer: refilling a slot needs the offset and size of the chosen
  // fragment, not a stream.
  FragmentCallbackSet(FragmentNote, this);
}

void UmpireAudio::DeInit() {
  if (subscribed) EventMan::Unsubscribe(89, OnInit, -1);
  subscribed = 0;
  if (!loaded) return;
  UnloadProject();
  SpeechUnsubscribe(kHandled, OnEventTrampoline);
  if (iopBuffer) plat::IopFree(iopBuffer);
  iopBuffer = 0;
  loaded = 0;
  if (g_live == this) g_live = nullptr;
}

void UmpireAudio::FragmentNote(const Fragment* f, void* user) {
  UmpireAudio* me = static_cast<UmpireAudio*>(user);
  me->chosenSize = f->size;
  me->chosenOffset = f->offset;
}

void UmpireAudio::Call(int call, int slot) {
  if (iopBuffer) {
    PlayCall(slot);
  } else {
    SpeechSay(*this, 0, {call}, "UMPIRE");
  }
}

void UmpireAudio::OnEvent(int event, const void* p) {
  if (!loaded) return;
  switch (event) {
    case 52:
      // Word 4 tells a strike from a ball. Counts outside 1 to 2 strikes or 1 to 3 balls stay
      // silent here. Two balls give call 4 in slot 7.
      if (SpeechWord(p, 4) != 0) {
        const int strikes = AudioQuery::StrikesGet();
        if (strikes == 1) Call(0, 3);
        else if (strikes == 2) Call(1, 4);
      } else {
        const int balls = AudioQuery::BallsGet();
        if (balls >= 1 && balls <= 3) Call(balls + 2, balls + 5);
      }
      break;
    case 28: Call(2, 5); break;
    case 29: Call(6, 9); break;
    case 101: Call(11, 2); break;
    case 43: Call(10, 1); break;
    case 95: Call(9, 0); break;
    case 22:
      paused = 1;
      Call(7, 11);
      break;
    case 23:
      paused = 0;
      // The pause ends either way, but a nonzero first word ends it without a call.
      if (SpeechWord(p, 0) == 0) Call(8, 10);
      break;
    case 88:
      TuningPageCreate();
      break;
    case 91:
      PreloadAll();
      break;
    default:
      break;
  }
}

// The umpire's page under the tuning root, made once: it has no items of its own.
void UmpireAudio::TuningPageCreate() {
  if (!tuningPage) tuningPage = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Umpire");
}

void UmpireAudio::PlayCall(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  const int volume = SoundMan::GetVolume(submix, 1024);
  if (callPlaying) return;  // calls never overlap: the newer one is dropped
  Slot& s = slots[slot];
  if (s.state == kLoaded) {
    s.state = kPlaying;
    // -1 means the start is not answered yet, so UpdateDataStates does not query it. It is set
    // before the request because the driver may answer at once, and CallStarted's handle must not
    // be overwritten.
    s.handle = -1;
    callPlaying = 1;
    // The first word is the slot's address: slot 5 begins 153600 bytes into the buffer. Volume and
    // pan go in the upper 16 bits, and 2048 marks a stream from I/O-processor memory.
    const int32_t words[8] = {static_cast<int32_t>(iopBuffer + static_cast<uint32_t>(slot) * kSlotBytes),
                              0, volume << 16, pan << 16, 4, 0, 0, 2048};
    snd_StreamPlay_CB(words, CallStarted, static_cast<uint64_t>(slot));
  } else if (s.state == kNothing) {
    s.state = kChoose;
  }
}

// A zero handle means the stream did not start; kReset then clears callPlaying, which would
// otherwise block later calls.
void UmpireAudio::CallStarted(int32_t handle, uint64_t slot) {
  if (!g_live || slot >= kSlots) return;
  Slot& s = g_live->slots[slot];
  s.handle = handle;
  s.state = handle != 0 ? kPlaying : kReset;
  // The call is one fragment: the driver ends the stream when it has played it.
  if (handle != 0) snd_StreamEndQueue(handle);
}

// A zero handle in the answer means the sound is over; any other keeps the slot playing until the
// next query.
void UmpireAudio::CallQueried(int32_t handle, uint64_t slot) {
  if (!g_live || slot >= kSlots) return;
  Slot& s = g_live->slots[slot];
  s.queryBusy = 0;
  s.handle = handle;
  if (handle == 0) s.state = kReset;
}

void UmpireAudio::Update() {
  if (!loaded) return;
  if (!iopBuffer) {
    DIZU_Zor::Update(0);
    return;
  }
  UpdateDataStates();
}

// Moves each slot at most one state per pass. Zeroed slots are already in kChoose, so loading
// needs no separate start.
void UmpireAudio::UpdateDataStates() {
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots[i];
    switch (s.state) {
      case kChoose: {
        const int32_t call = kCallOfSlot[i];
        SpeechSay(*this, 0, {call}, "UMPIRE");
        // Cleared first, so a size still 0 after ServiceRow means no sample was chosen for this
        // call.
        chosenSize = chosenOffset = 0;
        ServiceRow(0, 0);
        if (chosenSize == 0) {
          s.state = kNothing;
        } else if (chosenSize > kLargestSample) {
          // The limit is 13 sectors. A sample starting inside a sector touches at most 14, or
          // 28672 bytes, which still fits the 30720-byte transfer buffer.
          plat::Halt("UmpireAudio::UpdateDataStates() - file too large for IOP buffer!!!");
        } else {
          s = Slot{kChosen, chosenOffset, chosenSize, 0, 0};
        }
        break;
      }
      case kChosen: {
        if (discBusy) break;
        if (cdSemaphore::Owner() != 0) return;  // another owner holds the drive: wait
        cdSemaphore::Aquire(2);
        // Stays set until kMoving is done, longer than the semaphore is held, because the transfer
        // buffer carries this slot's bytes until then.
        discBusy = 1;
        if (reinterpret_cast<uintptr_t>(g_transferBuffer) % 64 != 0) plat::Halt("transferBuffer is not correctly aligned\n");
        // For offset 5000 and size 3000, first is 2 and end is 8000, so 3 - 2 + 1 reads sectors 2
        // and 3. An end exactly on a sector boundary adds no extra sector.
        const int32_t first = s.offset / 2048, end = s.offset + s.size;
        const int32_t sectors = end / 2048 - first + (end % 2048 != 0 ? 1 : 0);
        if (sectors == 0) plat::Halt("Num Sectors is 0???\n");
        static const uint8_t kReadMode[4] = {127, 1, 0, 0};
        if (snd_CdRead(DiscLocationGet() + static_cast<uint32_t>(first), static_cast<uint32_t>(sectors), g_transferBuffer,
                       kReadMode)) {
          s.state = kReading;
        } else {
          std::printf("UmpireAudio::UpdateDataStates - CD read error.\n");
          s.state = kReset;
          cdSemaphore::Release(2);
          discBusy = 0;
        }
        break;
      }
      case kReading: {
        if (snd_CdSync(1) == 1) break;
        cdSemaphore::Release(2);
        if (snd_CdGetError() != 0) {
          std::printf("UmpireAudio::UpdateDataStates - CD read error.\n");
          s.state = kReset;
          discBusy = 0;
          break;
        }
        // The driver plays from the slot's start, so the sample must begin there: offset 5000
        // moves down by 904. The ranges can overlap, hence memmove.
        const int32_t inSector = s.offset % 2048;
        if (inSector != 0) std::memmove(g_transferBuffer, g_transferBuffer + inSector, static_cast<size_t>(s.size));
        if (plat::IopDmaWrite(iopBuffer + static_cast<uint32_t>(i) * kSlotBytes, g_transferBuffer, kSlotBytes)) {
          s.state = kMoving;
        } else {
          std::printf("UmpireAudio::UpdateDataStates - DMA request FAILED to queue.\n");
          s.state = kReset;
          discBusy = 0;
        }
        break;
      }
      case kMoving:
        // The host's transfer has finished when it was queued.
        s.state = kLoaded;
        discBusy = 0;
        break;
      case kLoaded:
      case kNothing:
        break;
      case kPlaying:
        if (s.handle != -1 && !s.queryBusy) {
          s.queryBusy = 1;
          snd_QuerySound_CB(s.handle, CallQueried, static_cast<uint64_t>(i));
        }
        break;
      // Reached when a call ends and also after a failed start, read or transfer, so the slot
      // tries again with a new choice.
      case kReset:
        callPlaying = 0;
        s.handle = 0;
        s.queryBusy = 0;
        s.state = kChoose;
        break;
      default:
        plat::Halt("UmpireAudio::UpdateDataLoads() - Unknown state\n");
    }
  }
}

void UmpireAudio::PreloadAll() {
  if (InContest() || !loaded || !iopBuffer) return;
  for (;;) {
    bool done = true;
    // Depends on the order of SlotState: kLoaded and everything after it count as done, so an
    // empty slot does not hold up the loop.
    for (const Slot& s : slots) done = done && s.state >= kLoaded;
    if (done) return;
    Update();
    snd_Poll();
  }
}
