/*
 * Turns interface events into sounds and keeps the announcer going while the front end runs. Init
 * starts the sound manager and the music, then subscribes two handlers; once the sound set event
 * has loaded the announcer, a third one answers option changes with test sounds. The handlers
 * share the test sound's handle, the stop request and the repeat counters with Update, which has
 * to run each frame to carry out stops and let codes sound again.
 */
#include "frontend/shell/fe_audio.h"

#include <cstdio>

#include "core/event_man.h"
#include "core/pad.h"
#include "src/Audio/music.h"
#include "src/Audio/play_by_play.h"
#include "src/Audio/sound_man.h"

namespace {

constexpr int kSubmixButtons = 23;  // SUBMIX_SFX_FE_BUTTONS
constexpr int kSubmixCrowdLoops = 31;
constexpr int kEventButtons = 2, kEventOption = 5, kEventSoundSet = 90;
constexpr int kScrollCode = 10, kScrollRepeat = 5;

// Indexed by interface code: code 10 plays sound 9, and code 25 shares sound 2 with code 3.
constexpr int8_t kSounds[FEAudio::kCodes] = {-1, 0,  1,  2,  3,  4,  5,  7,  6,  8,  9,  10, 11,
                                             12, 13, 14, -1, 16, 17, 18, 19, 20, 21, 22, 23, 2};

int SoundSetHandler(int, const void*, uint64_t user);

int OptionHandler(int, const void* payload, uint64_t user) {
  auto* a = reinterpret_cast<FEAudio*>(user);
  const int setting = payload != nullptr ? *static_cast<const int32_t*>(payload) : -1;
  if (setting == 32) {
    a->announcer.Request(0, 46, nullptr, 0, -1);
  } else if (setting == 30 && a->testSound == 0) {
    // The sound driver answers the play request with the voice's handle a little later;
    // -1 marks the sound as asked for while that answer is on its way.
    a->testSound = -1;
    SoundMan::PlaySound(kSubmixCrowdLoops, 0, 24, &a->testSound);
    // Drops a stop left by an earlier interface sound, which Update would otherwise apply to this
    // new sound once its handle arrives.
    a->stopRequest = 0;
  }
  return 0;
}

int SoundSetHandler(int, const void*, uint64_t user) {
  auto* a = reinterpret_cast<FEAudio*>(user);
  a->announcerLoaded = FEAudio::AnnouncerLoad(a);
  if (!a->announcerLoaded) return 0;
  PlayByPlay::RestoreSaveData(&a->announcer);
  // Subscribed only after a successful load, so option changes never reach an announcer without
  // its project; DeInit unsubscribes under the same condition.
  EventMan::Subscribe(kEventOption, OptionHandler, user, 2);
  return 0;
}

bool EitherHeld(int frames) {
  for (int i = 0; i < 2; ++i)
    if (const PadRecord* p = Pad::Record(i); p != nullptr && Pad::ButtonHeldFor(p, 0xFFFF, frames) != 0) return true;
  return false;
}

}  // namespace

FEAudio* FEAudio::Instance() {
  static FEAudio audio;
  return &audio;
}

FEAudio::FEAudio() = default;

int FEAudio::SoundOf(int code) { return code >= 0 && code < kCodes ? kSounds[code] : -1; }

void FEAudio::Init(FEAudio* a) {
  SoundMan::Init(0);
  Music::Init();
  a->active = 1;
  // The handlers get the object back from this number, so it must stay alive until DeInit has
  // unsubscribed them.
  const uint64_t user = reinterpret_cast<uint64_t>(a);
  EventMan::Subscribe(kEventSoundSet, SoundSetHandler, user, 2);
  EventMan::Subscribe(kEventButtons, FrontEndButtons, user, 2);
}

int FEAudio::AnnouncerLoad(FEAudio* a) {
  return a->announcer.LoadProject(1, 32, 200, "PXP", 2, 35, "cdrom0:\\SOUND\\PXP.SKX;1", "SOUND\\PXP.CTL", 47);
}

int FEAudio::FrontEndButtons(int event, const void* payload, uint64_t user) {
  auto* a = reinterpret_cast<FEAudio*>(user);
  const int code = payload != nullptr ? *static_cast<const int32_t*>(payload) : 0;
  // The code is checked before its repeat counter is read.
  if (code < 0 || code >= kCodes) {
    std::printf("FEAudio::FrontEndButtons() Unhandled event: %d\n", event);
    return 0;
  }
  // A code still counting down is silent. A scroll code also restarts its count at 5, so a steady
  // stream stays quiet until five updates pass without one.
  if (a->repeat[code] != 0) {
    if (code == kScrollCode) a->repeat[code] = kScrollRepeat;
    return 0;
  }
  a->repeat[code] = 1;
  int sound = kSounds[code];
  if (code == kScrollCode) {
    // A second scroll in a row with a button held for 2 frames is auto-repeat and makes no tick;
    // any other code in between lets the next scroll tick again.
    if (a->lastCode == kScrollCode && EitherHeld(2)) sound = -1;
    else a->repeat[code] = kScrollRepeat;
  }
  if (sound >= 0) {
    SoundMan::PlaySound(kSubmixButtons, 0, sound, nullptr);
    if (code != 3 && code != kScrollCode) a->stopRequest = 1;
  }
  a->lastCode = code;
  return 0;
}

void FEAudio::Update(FEAudio* a) {
  if (!a->active) return;
  SoundMan::Update();
  Music::Update();
  if (a->announcerLoaded) a->announcer.Update(0);
  // While the handle is still -1 the request stays pending, because there is no voice to stop yet;
  // with no test sound it is simply dropped.
  if (a->stopRequest) {
    if (a->testSound == 0) {
      a->stopRequest = 0;
    } else if (a->testSound != -1) {
      SoundMan::StopSound(a->testSound);
      a->testSound = 0;
      a->stopRequest = 0;
    }
  }
  for (uint8_t& r : a->repeat)
    if (r != 0) --r;
}

void FEAudio::DeInit(FEAudio* a) {
  if (a->active) {
    // The commentary's history is counted in the announcer's control data, which lies in the
    // sound set's resident part: it is parked before the sound manager frees that part.
    if (a->announcerLoaded) PlayByPlay::StoreSaveData(&a->announcer);
    SoundMan::DeInit();
    Music::DeInit();
    if (a->announcerLoaded) {
      a->announcer.UnloadProject();
      EventMan::Unsubscribe(kEventOption, OptionHandler, -1);
      a->announcerLoaded = 0;
    }
  }
  EventMan::Unsubscribe(kEventSoundSet, SoundSetHandler, -1);
  EventMan::Unsubscribe(kEventButtons, FrontEndButtons, -1);
  a->active = 0;
}
