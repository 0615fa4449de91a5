/*
 * Runs the game's sound through the snd_ driver: starts it, loads banks and tuning from a disc
 * container, and turns options, fades and mix levels into driver volumes. Init comes first, then
 * LoadAudioSet, which reads the container but only queues the banks; LoadAudioSetDone is then
 * polled until it returns 1, and Update keeps the driver going afterwards. Nearly all state is in
 * the static record s. Banks load one at a time, and the drive is shared through cdSemaphore,
 * where this code is owner 3.
 */
#include "src/Audio/sound_man.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "core/cd_semaphore.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "core/system.h"
#include "core/timer.h"
#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/iop.h"
#include "platform/settings.h"
#include "platform/sound/sound_host.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_tuning.h"
#include "platform/debug_log.h"

// DistanceAndPan uses facing as it stands, without normalising it, so it must be kept a unit
// vector.
SoundListener g_soundListener = {{0, 0, 0}, {0, 0, 1}};
int32_t SoundMan::audioMemory = 0;

namespace {

constexpr int kSlots = 4;

// Init clears this record with memset, so its members must stay plain data; those whose idle value
// is not zero are set right after.
struct State {
  int started;
  int soundSet;
  SoundBankSlot slots[kSlots];
  // The level fades scale from and the restore event goes back to, kept apart because a fade
  // overwrites the live level.
  int savedGlobal;
  // Non-zero while the fade's end value is below its start; FadeTo then leaves the volume alone.
  int fadeDown;
  int fadeMode;
  // Container.
  uint8_t* resident;
  // Bytes of the container held in memory: all that comes before the data of the first bank in its
  // directory.
  uint32_t residentSize;
  uint32_t containerSector;
  SNDWAD wad;
  // Bank-load task.
  int loadRunning;
  // Set when the loader took the drive itself. It stays 0 when LoadAudioSet already holds the
  // drive, so that the end of one bank does not give it away.
  int loadTookDisc;
  int loadSlot;
  int requested;
  void* reservation;
  int menusPosted;
};
State s;

// Gives the master level that GetVolume multiplies a submix by. The bounds follow the numeric
// order of the submix indices, so renumbering those means changing the bounds too; 38 stands apart
// from its neighbours and belongs to the effects.
int Master(int submix) {
  if (submix <= 22) return MIX_MUSIC;
  if (submix <= 28) return MIX_SFX;
  if (submix <= 34) return MIX_CROWDS;
  if (submix <= 37) return MIX_DIALOG;
  if (submix == 38) return MIX_SFX;
  return MIX_MUSIC;
}

// Turns a percentage setting into the 1024 scale of the mix levels: 75 gives 75 * 1024 / 100 =
// 768.
int Option(int byte) { return LowMem_Settings()[byte] * 1024 / 100; }

// The driver is given 16.16 fixed point, so a multiplier of 0.5 goes out as 32768. A disabled
// ducker is sent with an empty target mask, which is how switching one off reaches the driver.
void SendDucker(int i) {
  const AudioDucker& d = g_audioTuning.duckers[i];
  const int32_t record[6] = {d.sourceGroup, d.enabled ? d.targetMask : 0, static_cast<int32_t>(d.fullDuckMult * 65536.0f),
                             static_cast<int32_t>(d.attackTime * 65536.0f),
                             static_cast<int32_t>(d.releaseTime * 65536.0f), 0};
  snd_SetDucker(i, record);
}

// Blocks until snd_Poll returns zero, so that one group of driver commands is finished before the
// next is given.
void PollUntilIdle() {
  while (snd_Poll()) {
  }
}

// The driver's answer to a bank load; user is the slot index passed at the start. A result of zero
// is a failure. Either way the slot leaves kLoading, so LoadAudioSetDone does not wait for ever on
// a bank that is not there.
void BankLoaded(int32_t result, uint64_t user) {
  SoundBankSlot& slot = s.slots[user];
  slot.handle = result;
  plat::DebugPrint(result ? "Done loading sound bank %s\n" : "Error loading sound bank %s\n", slot.name);
  if (!result) SoundMan::DiscFileMissing(slot.name, "the sounds of that bank are not heard");
  slot.status = result ? SoundMan::kLoaded : SoundMan::kFailed;
  // Lets ProcessBankLoadTasks start the next requested slot.
  s.loadRunning = 0;
  s.loadSlot = -1;
  if (s.loadTookDisc) {
    s.loadTookDisc = 0;
    if (cdSemaphore::Owner() == 3) cdSemaphore::Release(3);
  }
}

// The slot becomes empty only here, once the driver has answered; until then it stays kUnloading
// and keeps its handle.
void BankUnloaded(int32_t, uint64_t user) {
  SoundBankSlot& slot = s.slots[user];
  plat::DebugPrint("Done unloading sound bank %s\n", slot.name);
  slot.handle = 0;
  slot.status = SoundMan::kEmpty;
  slot.name[0] = 0;
}

// Starts at most one load per call, for the lowest requested slot. It returns without waiting
// while a load runs or someone else owns the drive, and the slot stays kRequested until a start
// succeeds, so it can be called again and again.
void ProcessBankLoadTasks() {
  if (s.loadRunning) return;
  int i = 0;
  while (i < kSlots && s.slots[i].status != SoundMan::kRequested) ++i;
  if (i == kSlots) return;
  const int owner = cdSemaphore::Owner();
  // Owner 0 is a free drive and 3 is this code, for instance when LoadAudioSet has taken it for
  // the whole set.
  if (owner != 0 && owner != 3) return;
  if (owner == 0) {
    cdSemaphore::Aquire(3);
    s.loadTookDisc = 1;
  }
  SoundBankSlot& slot = s.slots[i];
  char path[128];
  SoundMan::MakeDevicePath(slot.name, path);
  int started = 0;
  if (s.wad.image) {
    const int e = SNDWAD_FindFile(&s.wad, slot.name);
    if (e >= 0) {
      const uint32_t offset = static_cast<uint32_t>(SNDWAD_GetOffset(&s.wad, e));
      // The driver wants a sector and a byte within it: an offset of 5000 is 2 sectors past the
      // container's start and 904 bytes in.
      started = snd_BankLoadByLoc(s.containerSector + offset / 2048, offset % 2048, BankLoaded, uint64_t(i));
      plat::DebugPrint("Loading from SWD by Loc: %s\n", slot.name);
    } else {
      plat::DebugPrint("SoundMan::processBankLoadTasks - File not found in SWD: %s\n", slot.name);
      // A bank the container does not list is tried as a disc file of its own.
      started = snd_BankLoad_CB(path, 0, BankLoaded, uint64_t(i));
      std::printf("Loading : %s\n", path);
    }
  } else {
    std::printf("SoundMan::processBankLoadTasks - SWD file not loaded - searching for %s\n", slot.name);
    started = snd_BankLoad_CB(path, 0, BankLoaded, uint64_t(i));
    std::printf("Loading : %s\n", path);
  }
  if (!started) {
    // The driver refused to start (a load already running): asked again next time.
    if (s.loadTookDisc) {
      s.loadTookDisc = 0;
      cdSemaphore::Release(3);
    }
    return;
  }
  // Set after the start has returned, which relies on BankLoaded running later: its result would
  // be overwritten by kLoading if it ran inside the start.
  s.loadRunning = 1;
  s.loadSlot = i;
  slot.status = SoundMan::kLoading;
}

int OnRestoreGlobal(int, const void*, uint64_t) {
  SoundMan::SetLevel(MIX_GLOBAL, s.savedGlobal);
  return 0;
}

// The payload holds only the option's index; the value is read from the settings, which must
// therefore be stored before the event is handled. LoadAudioSetDone applies the same
// option-to-group mapping, so the two must be changed together. Any other index stops the program.
int OnOptionChanged(int, const void* payload, uint64_t) {
  int32_t index;
  std::memcpy(&index, payload, 4);
  switch (index) {
    case 30:
      SoundMan::SetLevel(4, Option(30));
      break;
    case 31:
      SoundMan::SetLevel(0, Option(31));
      break;
    case 32:
      SoundMan::SetLevel(2, Option(32));
      SoundMan::SetLevel(3, Option(32));
      break;
    case 36:
      SoundMan::SetLevel(1, Option(36));
      SoundMan::SetLevel(5, Option(36));
      break;
    default:
      plat::Halt("SoundMan::AudioOptionChangedHandler() - unknown gameOption\n");
  }
  return 0;
}

void FadeTo(float current) {
  if (s.fadeDown || s.fadeMode >= 2) return;
  SoundMan::SetLevel(MIX_GLOBAL, static_cast<int>((1.0f - current) * static_cast<float>(s.savedGlobal)));
}

// Reads the start value at byte 4 of the payload, the end at 8 and the mode at 12. Mode and
// direction must be stored before FadeTo, which decides by both. A fade from 1 to 0 sets fadeDown,
// so its steps leave the global level as it is.
int OnFadeStart(int, const void* payload, uint64_t) {
  const uint8_t* p = static_cast<const uint8_t*>(payload);
  float start, end;
  std::memcpy(&start, p + 4, 4);
  std::memcpy(&end, p + 8, 4);
  std::memcpy(&s.fadeMode, p + 12, 4);
  s.fadeDown = end < start;
  FadeTo(start);
  return 0;
}

int OnFadeStep(int, const void* payload, uint64_t) {
  float current;
  std::memcpy(&current, payload, 4);
  FadeTo(current);
  return 0;
}

// The tuning pages. They outlive a shut-down (the pages keep pointers into this record),
// so a program that starts the sound manager again finds them built.
struct Pages {
  DebugMenu* stats;
  DebugMenu* mixer;
  DebugMenu* duckers;
  int enableMenus, enableIop, enableSpu;
  int iopTotal, iopFree, iopLargestFree, iopFreeIf2Meg;
  int spuFree, spuLargestFree, spuVoicesUsed, spuVoicesFree;
  int levels[47];           // the mix levels as the mixer page edits them
  int targetBits[4][6];     // the ducker pages' target toggles, taken when a ducker is reloaded
};
Pages pages;

constexpr const char* kGroupChoices =
    "| MASTER_VOLUME_SFX | MASTER_VOLUME_MUSIC | MASTER_VOLUME_DIALOG | MASTER_VOLUME_USER_1 (Japan Dialog) | "
    "MASTER_VOLUME_USER_2 (Crowds) | MASTER_VOLUME_USER_3 (Broadcast Music)";

void StatsPageBuild() {
  if (pages.stats) return;
  DebugMenu* page = pages.stats = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Stats");
  DebugMenu_AddLabel(page, "======================== SAVE ======================");
  // Writing the block back to a file is not part of the game: the action does nothing.
  DebugMenu_AddAction(page, "Save ZORAudio.tun file", nullptr, nullptr);
  DebugMenu_AddLabel(page, "======================== MENUS ======================");
  DebugMenu_AddToggle(page, "Enable ALL Sound Menus", &pages.enableMenus);
  DebugMenu_AddLabel(page, "======================== IOP ======================");
  DebugMenu_AddToggle(page, "Enable IOP Ram Checking", &pages.enableIop);
  DebugMenu_AddInt(page, "IOP RAM TOTAL", &pages.iopTotal, 0);
  DebugMenu_AddInt(page, "IOP RAM FREE", &pages.iopFree, 0);
  DebugMenu_AddInt(page, "IOP RAM LARGEST FREE", &pages.iopLargestFree, 0);
  DebugMenu_AddInt(page, "IOP RAM FREE IF 2 MEG", &pages.iopFreeIf2Meg, 0);
  DebugMenu_AddLabel(page, "======================== SPU ======================");
  DebugMenu_AddToggle(page, "Enable SPU Usage Checking", &pages.enableSpu);
  DebugMenu_AddInt(page, "SPU RAM FREE", &pages.spuFree, 0);
  DebugMenu_AddInt(page, "SPU RAM LARGEST FREE", &pages.spuLargestFree, 0);
  DebugMenu_AddInt(page, "SPU VOICES USED", &pages.spuVoicesUsed, 0);
  DebugMenu_AddInt(page, "SPU VOICES FREE", &pages.spuVoicesFree, 0);
}

// user points at the edited element of pages.levels, so its distance from the start of the array
// is the mix index.
void LevelEdited(void* user) {
  const int index = static_cast<int>(static_cast<int*>(user) - pages.levels);
  int& level = pages.levels[index];
  level = level < 0 ? 0 : (level > 1024 ? 1024 : level);
  SoundMan::SetLevel(index, level);
  // Without this the next fade or restore would bring back the level from before the edit.
  if (index == MIX_GLOBAL) s.savedGlobal = level;
}

// Packs the six toggles into the mask, toggle 0 as bit 0: toggles 0 and 4 give 1 + 16 = 17. The
// toggles have no callback, so a change waits here until the ducker's enable line is edited.
void DuckerTargetsTake(int i) {
  int mask = 0;
  for (int bit = 0; bit < 6; ++bit) mask |= pages.targetBits[i][bit] ? 1 << bit : 0;
  g_audioTuning.duckers[i].targetMask = mask;
}

// Clamps the values in the tuning block but sends nothing; the driver hears of them when
// DuckerToggled sends the whole record.
void DuckerEdited(void* user) {
  AudioDucker& d = *static_cast<AudioDucker*>(user);
  d.fullDuckMult = d.fullDuckMult < 0.0f ? 0.0f : (d.fullDuckMult > 1.0f ? 1.0f : d.fullDuckMult);
  if (d.attackTime < 0.0f) d.attackTime = 0.0f;
  if (d.releaseTime < 0.0f) d.releaseTime = 0.0f;
}

void DuckerToggled(void* user) {
  AudioDucker& d = *static_cast<AudioDucker*>(user);
  const int i = static_cast<int>(&d - g_audioTuning.duckers);
  // The line is a stepped integer and not a toggle, so a step can leave 0 and 1: 2 is folded to 1
  // and -1 to 0.
  d.enabled = d.enabled > 0 ? 1 : 0;
  DuckerTargetsTake(i);
  SendDucker(i);
}

// Runs when event 88 arrives. The mixer lines edit copies of the levels taken at this moment, and
// LevelEdited passes an edit on; a later SetLevel from elsewhere does not show in them. The ducker
// lines point into g_audioTuning itself, apart from the target toggles, which are unpacked from
// the mask.
void MixerPagesBuild() {
  if (pages.mixer) return;
  struct Line {
    int index;
    const char* label;
    const char* heading;  // printed before the line
  };
  static const Line kLines[] = {
      {MIX_GLOBAL, "MIX_GLOBAL", "=========MASTER MIXES (underneath frontend option sliders) ======================"},
      {MIX_SFX, "MIX_SFX", nullptr},
      {MIX_MUSIC, "MIX_MUSIC", nullptr},
      {MIX_DIALOG, "MIX_DIALOG", nullptr},
      {MIX_CROWDS, "MIX_CROWDS", nullptr},
      {SUBMIX_MUSIC_FE, "SUBMIX_MUSIC_FE", "=========MUSIC SUBMIXES ========================="},
      {SUBMIX_MUSIC_INGAME, "SUBMIX_MUSIC_INGAME (PA)", nullptr},
      {SUBMIX_MOVIES, "SUBMIX_MOVIES", nullptr},
      {SUBMIX_MUSIC_BROADCAST, "SUBMIX_MUSIC_BROADCAST", nullptr},
      {SUBMIX_MUSIC_HOMERUN, "SUBMIX_MUSIC_HOMERUN (PA)", nullptr},
      {SUBMIX_SFX_FE_BUTTONS, "SUBMIX_SFX_FE_BUTTONS", "=========SFX SUBMIXES ========================="},
      {SUBMIX_SFX_GRUNTS, "SUBMIX_SFX_GRUNTS", nullptr},
      {SUBMIX_SFX_BODY_SOUNDS, "SUBMIX_SFX_BODY_SOUNDS", nullptr},
      {SUBMIX_SFX_FOOT_SOUNDS, "SUBMIX_SFX_FOOT_SOUNDS", nullptr},
      {SUBMIX_SFX_BALL_SOUNDS, "SUBMIX_SFX_BALL_SOUNDS", nullptr},
      {SUBMIX_SFX_BAT_SOUNDS, "SUBMIX_SFX_BAT_SOUNDS", nullptr},
      {SUBMIX_SFX_FIREWORK_SOUNDS, "SUBMIX_SFX_FIREWORK_SOUNDS", nullptr},
      {SUBMIX_CROWD_YELLS, "SUBMIX_CROWD_YELLS", "=========CROWD SUBMIXES ========================="},
      {SUBMIX_CROWD_REACTIONS, "SUBMIX_CROWD_REACTIONS", nullptr},
      {SUBMIX_CROWD_LOOPS, "SUBMIX_CROWD_LOOPS", nullptr},
      {SUBMIX_CROWD_PA_ANNOUNCER, "SUBMIX_CROWD_PA_ANNOUNCER", nullptr},
      {SUBMIX_CROWD_UMPIRE, "SUBMIX_CROWD_UMPIRE", nullptr},
      {SUBMIX_CROWD_CHANTS, "SUBMIX_CROWD_CHANTS", nullptr},
      {SUBMIX_DIALOG_PLAY_BY_PLAY_US, "SUBMIX_DIALOG_PLAY_BY_PLAY_US", "=========DIALOG SUBMIXES ========================="},
      {SUBMIX_DIALOG_PLAY_BY_PLAY_JAPAN, "SUBMIX_DIALOG_PLAY_BY_PLAY_JAPAN", nullptr},
      {SUBMIX_DIALOG_PLAYER_CLOSEUPS, "SUBMIX_DIALOG_PLAYER_CLOSEUPS", nullptr},
  };
  DebugMenu* mixer = pages.mixer = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Mixer");
  for (const Line& line : kLines) {
    if (line.heading) DebugMenu_AddLabel(mixer, line.heading);
    pages.levels[line.index] = g_audioTuning.levels[line.index];
    DebugMenu_AddIntStep(mixer, line.label, &pages.levels[line.index], 10, LevelEdited, &pages.levels[line.index]);
  }
  static const char* const kTargets[6] = {"SFX", "MUSIC (PA music)", "DIALOG", "USER1 (Japanese pxp)",
                                          "USER2 (Crowds)", "USER3 (Broadcast music)"};
  DebugMenu* duckers = pages.duckers = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Duckers");
  char label[96];
  for (int i = 0; i < 4; ++i) {
    AudioDucker& d = g_audioTuning.duckers[i];
    std::snprintf(label, sizeof label, "========= DUCKER %d =======================", i);
    DebugMenu_AddLabel(duckers, label);
    std::snprintf(label, sizeof label, "DUCK%d ENABLED (toggle to reload)", i);
    DebugMenu_AddIntStep(duckers, label, &d.enabled, 1, DuckerToggled, &d);
    std::snprintf(label, sizeof label, "DUCK%d SOURCE GROUP", i);
    DebugMenu_AddChoice(duckers, label, kGroupChoices, &d.sourceGroup, nullptr, nullptr);
    for (int bit = 0; bit < 6; ++bit) {
      pages.targetBits[i][bit] = (d.targetMask >> bit) & 1;
      std::snprintf(label, sizeof label, "DUCK%d TARGET GROUP %s", i, kTargets[bit]);
      DebugMenu_AddToggle(duckers, label, &pages.targetBits[i][bit]);
    }
    std::snprintf(label, sizeof label, "DUCK%d FULL DUCK MULT", i);
    DebugMenu_AddFloat(duckers, label, &d.fullDuckMult, DuckerEdited, &d, 0.01f);
    std::snprintf(label, sizeof label, "DUCK%d ATTACK TIME", i);
    DebugMenu_AddFloat(duckers, label, &d.attackTime, DuckerEdited, &d, 0.1f);
    std::snprintf(label, sizeof label, "DUCK%d RELEASE TIME", i);
    DebugMenu_AddFloat(duckers, label, &d.releaseTime, DuckerEdited, &d, 0.1f);
  }
}

int OnMenus(int, const void*, uint64_t) {
  MixerPagesBuild();
  return 0;
}

// The statistics the "Audio Stats" page shows, while their switches are on.
void StatsUpdate() {
  if (pages.enableIop) {
    pages.iopTotal = static_cast<int>(plat::kIopMemorySize);
    pages.iopFree = static_cast<int>(plat::IopHeapFree());
    pages.iopLargestFree = static_cast<int>(plat::IopHeapLargestFree());
    // With more than 3000000 bytes in all, 0x600000 (6 MB) are taken off, which is what an 8 MB
    // total has beyond the 2 MB of the line's name.
    pages.iopFreeIf2Meg = pages.iopFree - (pages.iopTotal > 3000000 ? 0x600000 : 0);
  }
  if (pages.enableSpu) {
    pages.spuFree = snd_SoundRamFree();
    pages.spuLargestFree = snd_SoundRamLargestFree();
    // One bit stands for one voice, 24 to a core: masks of 0xF and 0x1 count as 5 voices used and
    // 48 - 5 = 43 free.
    const unsigned core0 = static_cast<unsigned>(snd_GetVoicesInUse(0)) & 0xFFFFFFu;
    const unsigned core1 = static_cast<unsigned>(snd_GetVoicesInUse(1)) & 0xFFFFFFu;
    pages.spuVoicesUsed = __builtin_popcount(core0) + __builtin_popcount(core1);
    pages.spuVoicesFree = 48 - pages.spuVoicesUsed;
  }
  // menusPosted keeps this to one event per Init; the toggle stays on, and each update would
  // otherwise post another.
  if (pages.enableMenus && !s.menusPosted) {
    s.menusPosted = 1;
    const int32_t none = 0;
    EventMan::Post(88, &none, 0);
  }
}

// Puts the path together from device, folder and file name, with defaults where the system gives
// none, and upper-cases all of it: "libsd.irx" then becomes "CDROM0:\MODULES\LIBSD.IRX".
bool ModuleLoad(const char* name) {
  const char* dir = Iop_ModuleDir();
  char path[160];
  std::snprintf(path, sizeof path, "%s%s%s", Iop_DevicePrefix()[0] ? Iop_DevicePrefix() : "cdrom0:",
                dir && dir[0] ? dir : "\\MODULES\\", name);
  for (char* c = path; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return plat::IopModuleLoad(path, 0, nullptr);
}

}  // namespace

SNDWAD* SoundMan::Container() { return &s.wad; }
int SoundMan::Started() { return s.started; }
SoundBankSlot* SoundMan::Slot(int slot) { return slot >= 0 && slot < kSlots ? &s.slots[slot] : nullptr; }

// Resets state and tuning, loads the driver's modules in the listed order, starts the driver and
// subscribes the handlers. It returns 0 at the first module that fails; s.started is then still 0,
// so LoadAudioSet, Update and DeInit do nothing, and LoadAudioSetDone reports done at once.
int SoundMan::Init(int soundSet) {
  std::memset(&s, 0, sizeof s);
  AudioTuning_Defaults(&g_audioTuning);
  s.savedGlobal = 1024;
  s.soundSet = soundSet;
  s.loadSlot = -1;
  // A mode of 2 keeps fade steps off the volume until a fade start event sets the mode.
  s.fadeMode = 2;
  audioMemory = 0;
  static const char* const kModules[] = {"libsd.irx", "sdrdrv.irx", "717nomid.irx", "717ERR.irx", "717dstrm.irx"};
  for (const char* m : kModules) {
    if (!ModuleLoad(m)) {
      std::printf("Unable to load %s\n", m);
      return 0;
    }
  }
  plat::SoundHostStart();  // the remote sound library's start
  snd_Init(0);
  PollUntilIdle();
  snd_SetStartupValue(0);
  PollUntilIdle();
  snd_StreamInit(8, 65536, 1, 1);
  PollUntilIdle();
  StatsPageBuild();
  // DeInit takes these subscriptions back one by one, so a handler added here needs its line there
  // as well.
  EventMan::Subscribe(5, OnOptionChanged, 0, 2);
  EventMan::Subscribe(6, OnFadeStart, 0, 2);
  EventMan::Subscribe(7, OnFadeStep, 0, 2);
  EventMan::Subscribe(8, OnFadeStep, 0, 2);
  EventMan::Subscribe(4, OnRestoreGlobal, 0, 2);
  EventMan::Subscribe(88, OnMenus, 0, 2);
  s.started = 1;
  return 1;
}

// Only marks the slot, which must be 0 to 3; the load itself starts from ProcessBankLoadTasks. A
// name too long for the field is cut.
void SoundMan::RequestBank(int slot, const char* name) {
  std::snprintf(s.slots[slot].name, sizeof s.slots[slot].name, "%s", name);
  s.slots[slot].status = kRequested;
}

void SoundMan::DiscFileMissing(const char* file, const char* lacking) {
  // A bank asked for again and again (each half inning) is told of once.
  static std::vector<std::string> told;
  for (const std::string& t : told)
    if (strcasecmp(t.c_str(), file) == 0) return;
  told.push_back(file);
  std::fprintf(stderr, "%s: the disc %s has no whole %s: %s\n", plat::ProgramFileName().c_str(),
               plat::DiscImagePath().c_str(), file, lacking);
}

// Reads the container and the tuning before it returns, then queues the banks: one for set 0,
// three for any other. The drive taken here stays taken across all the bank loads, until
// LoadAudioSetDone releases it.
void SoundMan::LoadAudioSet() {
  if (!s.started) return;
  s.requested = 0;
  cdSemaphore::Aquire(3);
  const char* container = s.soundSet == 0 ? "Sound\\zorfe.swd" : "Sound\\ZORgame.swd";
  if (!ReadSWADFile(container))
    DiscFileMissing(container, "its sound banks are looked for as files of their own, and its tuning goes without");
  plat::DebugPrint("Loading tuning vars...\n");
  size_t size = 0;
  int allocated = 0;
  const uint8_t* tun = static_cast<const uint8_t*>(ReadFile("SOUND\\ZORAUDIO.TUN", &size, &allocated, 0, 0, nullptr));
  // The file is copied over the struct byte for byte, so its mark, version and exact size must all
  // fit; otherwise the defaults set by Init stay. A change to AudioTuningBlock makes files of the
  // old size be passed over.
  if (tun && size >= 8 && std::memcmp(tun, "ATUN", 4) == 0) {
    int32_t version;
    std::memcpy(&version, tun + 4, 4);
    if (version != 3) {
      std::printf("Bad ZORAUDIO.TUN version!  Ignoring file.\n");
    } else if (size == sizeof(AudioTuningBlock)) {
      std::memcpy(&g_audioTuning, tun, sizeof g_audioTuning);
      plat::DebugPrint("Tuning vars loaded OK\n");
    }
  }
  // A block served from the container points into s.resident with allocated at 0 and must not be
  // released.
  if (allocated) Heap::Release(const_cast<uint8_t*>(tun));
  const int32_t none = 0;
  EventMan::Post(90, &none, 0);
  if (s.soundSet == 0) {
    RequestBank(0, "Sound\\FEMenu.bnk");
    s.requested = 1;
  } else {
    RequestBank(0, "Sound\\GameMenu.bnk");
    RequestBank(1, "Sound\\crowd.bnk");
    RequestBank(2, "Sound\\gamefx.bnk");
    s.requested = 3;
  }
}

// To be called until it returns 1: each call may start the next bank and polls the driver, and
// gives 0 while a slot is requested or loading. A failed bank counts as finished. The call that
// finds nothing waiting applies levels and duckers, posts the events and frees the drive.
int SoundMan::LoadAudioSetDone() {
  if (!s.started) return 1;
  ProcessBankLoadTasks();
  snd_Poll();
  for (const SoundBankSlot& slot : s.slots) {
    if (slot.status == kRequested || slot.status == kLoading) return 0;
  }
  // The settings replace the tuning file's values for groups 0 to 5; the global level below still
  // comes from the tuning block.
  SetLevel(1, Option(36));
  SetLevel(5, Option(36));
  SetLevel(2, Option(32));
  SetLevel(3, Option(32));
  SetLevel(0, Option(31));
  SetLevel(4, Option(30));
  SetLevel(MIX_GLOBAL, g_audioTuning.levels[MIX_GLOBAL]);
  s.savedGlobal = g_audioTuning.levels[MIX_GLOBAL];
  for (int i = 0; i < 4; ++i) {
    if (g_audioTuning.duckers[i].enabled) SendDucker(i);
  }
  const int32_t none = 0;
  EventMan::Post(89, &none, 0);
  if (s.soundSet == 1 && audioMemory <= 614399 && !s.reservation) {
    // Fills the audio memory up to 614400 bytes: with audioMemory at 500000, 114400 are reserved.
    // The test on s.reservation keeps a repeated call from taking a second block, and DeInit
    // releases it.
    const int32_t bytes = 614400 - audioMemory;
    s.reservation = Heap::Allocate(static_cast<size_t>(bytes));
    plat::DebugPrint("--- Reserving %d for Japanese version ---\n", bytes);
  }
  if (cdSemaphore::Owner() == 3) cdSemaphore::Release(3);
  snd_AfterBankLoad();
  EventMan::Post(91, &none, 0);
  return 1;
}

void SoundMan::Update() {
  if (!s.started) return;
  ProcessBankLoadTasks();
  snd_Poll();
  StatsUpdate();
}

void SoundMan::DeInit() {
  if (!s.started) return;
  if (s.resident) Heap::Release(s.resident);
  s.resident = nullptr;
  // The reader points into the block just released, so the two must go together.
  SNDWAD_Reset(&s.wad);
  if (s.reservation) Heap::Release(s.reservation);
  s.reservation = nullptr;
  plat::DebugPrint("SoundMan::DeInit() - stopping sounds and streams\n");
  snd_StopAllSounds();
  snd_StreamStopAll();
  // The stops must be through before the drive is given up and the driver shut down.
  PollUntilIdle();
  snd_StreamReleaseDisc(1);
  plat::DiscSync();
  plat::DebugPrint("SoundMan::DeInit() - stopping sound system\n");
  snd_Shutdown();
  EventMan::Unsubscribe(5, OnOptionChanged, -1);
  EventMan::Unsubscribe(6, OnFadeStart, -1);
  EventMan::Unsubscribe(7, OnFadeStep, -1);
  EventMan::Unsubscribe(8, OnFadeStep, -1);
  EventMan::Unsubscribe(4, OnRestoreGlobal, -1);
  EventMan::Unsubscribe(88, OnMenus, -1);
  plat::DebugPrint("SoundMan::DeInit() - Done\n");
  // The slots keep their old handles; this flag stops PlaySoundVolPan from using them, and the
  // next Init clears them.
  s.started = 0;
}

// Stores the level for any index from 0 to 46 and ignores others. Groups 0 to 5 and the global mix
// go on to the driver; for the rest, event 87 carries the index out, since GetVolume works submix
// levels into a sound's volume when it is started.
void SoundMan::SetLevel(int index, int level) {
  if (index < 0 || index >= 47) return;
  g_audioTuning.levels[index] = static_cast<int16_t>(level);
  if ((index >= 0 && index <= 5) || index == MIX_GLOBAL) {
    // Before the driver runs, the level is just kept in the tuning block.
    if (s.started) snd_SetGroupVolume(index, level);
  } else {
    const int32_t payload = index;
    EventMan::Post(87, &payload, 0);
  }
}

int SoundMan::GetLevel(int index) { return g_audioTuning.levels[index]; }

// Scales a volume by its submix and that submix's master, 1024 being full: volume 1024 with a
// submix of 512 and a master of 768 gives 512 * 768 / 1024 = 384. An index outside 21 to 46 stops
// the program, and 42 to 46 give silence and a console line.
int SoundMan::GetVolume(int submix, int volume) {
  if (submix < 21 || submix > 46) plat::Halt("SoundMan::GetVolume() - Must use submix type!\n");
  if (submix >= 42) {
    std::printf("SoundMan::GetVolume() - unhandled SUBMIX: %d\n", submix);
    return 0;
  }
  const int m = g_audioTuning.levels[submix] * g_audioTuning.levels[Master(submix)] / 1024;
  return volume * m / 1024;
}

namespace {
// user is the address of the caller's handle, so that variable must live until the driver has
// answered.
void StoreHandle(int32_t result, uint64_t user) { *reinterpret_cast<int32_t*>(user) = result; }
}  // namespace

// A return of 1 means the request was passed on, not that the sound plays: *handle is -1 until the
// driver's answer is stored. With 0 (not started, a bad slot or no bank in it) *handle is left
// untouched.
int SoundMan::PlaySoundVolPan(int submix, int slot, int sound, int volume, int pan, int32_t* handle) {
  if (!s.started || slot < 0 || slot >= kSlots || s.slots[slot].handle == 0) return 0;
  // Written before the request, so that an answer arriving during the call is not overwritten.
  if (handle) *handle = -1;
  snd_PlaySound_CB(s.slots[slot].handle, sound, GetVolume(submix, volume), pan, 0, 0, handle ? StoreHandle : nullptr,
                   reinterpret_cast<uint64_t>(handle));
  return 1;
}

int SoundMan::PlaySound(int submix, int slot, int sound, int32_t* handle) {
  return PlaySoundVolPan(submix, slot, sound, 1024, -1, handle);
}

void SoundMan::StopSound(int32_t handle) {
  if (s.started) snd_StopSound(handle);
}

// Takes a bank in kLoaded alone; a slot that is empty, waiting, loading or failed stops the
// program. BankUnloaded empties the slot later.
void SoundMan::UnloadBank(int slot) {
  SoundBankSlot& b = s.slots[slot];
  if (b.status != kLoaded) plat::Halt("SoundMan::UnloadBank() - bank is not loaded\n");
  if (b.handle == 0) plat::Halt("SoundMan::UnloadBank - NULL bank ptr\n");
  b.status = kUnloading;
  snd_UnloadBank_CB(b.handle, BankUnloaded, uint64_t(slot));
}

// out must hold 128 characters. "Sound/crowd.bnk" becomes "cdrom0:\SOUND\CROWD.BNK;1", with the
// file version that ISO 9660 names carry. A name that already has a device keeps its case, and its
// slashes are turned only for cdrom0:.
void SoundMan::MakeDevicePath(const char* name, char* out) {
  if (std::strchr(name, ':')) {
    std::snprintf(out, 128, "%s", name);
    if (std::strncmp(out, "cdrom0:", 7) == 0) {
      for (char* c = out; *c; ++c) {
        if (*c == '/') *c = '\\';
      }
    }
    return;
  }
  std::snprintf(out, 128, "cdrom0:\\%s%s", name, std::strchr(name, ';') ? "" : ";1");
  // Starts past the 8 characters of "cdrom0:\", since readers compare the device in lower case.
  for (char* c = out + 8; *c; ++c) {
    if (*c == '/') *c = '\\';
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
}

// Reads length bytes from offset, or the rest of the file when length is 0. Without a destination
// the bytes go into a new heap block, *allocated is set and the caller must release it. On failure
// the result is null with *size and *allocated at 0.
void* SoundMan::ReadDeviceFile(const char* name, size_t* size, int* allocated, int length, int offset,
                               void* destination, int once) {
  *size = 0;
  *allocated = 0;
  char path[128];
  MakeDevicePath(name, path);
  // The drive is wanted directly here, so streams are stopped first; whatever streams during this
  // call is cut off.
  if (s.started) {
    snd_StreamStopAll();
    snd_StreamReleaseDisc(1);
  }
  plat::DiscSync();
  // The console retried a failed open for ever; a file that is not there would hang the
  // program, so the attempts are counted.
  const int attempts = once ? 1 : kDeviceReadAttempts;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    plat::DiscFile f{};
    // The disc search takes the path without its device, hence the 7 characters skipped.
    if (std::strncmp(path, "cdrom0:", 7) != 0 || !plat::DiscSearch(path + 7, &f)) {
      // Each attempt goes to the debug lines: the reader's caller names the file once to
      // the user, with what goes without it.
      if (!once) {
        plat::DebugPrint("SoundMan::ReadDeviceFile (VLXxxxx version) - '%s' wouldn't load - %s\n", path,
                         attempt + 1 < attempts ? "retrying..." : "giving up");
      }
      continue;
    }
    if (offset < 0 || static_cast<uint32_t>(offset) > f.size) {
      std::printf("vlxLSeek fail:%s:\n", path);
      continue;
    }
    uint32_t want = static_cast<uint32_t>(length);
    if (length == 0) want = f.size - static_cast<uint32_t>(offset);
    // offset is at most f.size here, so the subtraction cannot wrap, and no sum of offset and
    // length can overflow.
    if (length < 0 || want > f.size - static_cast<uint32_t>(offset)) {
      std::printf("SoundMan::ReadDeviceFile - Read returned short count\n");
      continue;
    }
    uint8_t* dst = static_cast<uint8_t*>(destination);
    if (!dst) {
      // An empty read still gets one byte, so that null keeps meaning failure.
      dst = static_cast<uint8_t*>(Heap::Allocate(want ? want : 1));
      if (!dst) return nullptr;
      *allocated = 1;
    }
    // The drive reads whole sectors: offset 5000 and length 3000 start 2 sectors in, skip 904
    // bytes and need (904 + 3000 + 2047) / 2048 = 2 sectors.
    const uint32_t first = f.sector + static_cast<uint32_t>(offset) / 2048;
    const uint32_t skip = static_cast<uint32_t>(offset) % 2048;
    const uint32_t sectors = (skip + want + 2047) / 2048;
    // The sectors go through a staging block because dst has room for the wanted bytes only.
    uint8_t* staging = static_cast<uint8_t*>(Heap::Allocate(size_t(sectors) * 2048 + 1));
    const bool ok = staging && plat::DiscRead(first, sectors, staging);
    if (ok) std::memcpy(dst, staging + skip, want);
    Heap::Release(staging);
    if (!ok) {
      std::printf("SoundMan::ReadDeviceFile - Read returned short count\n");
      // The next attempt allocates its own block, so this one goes back first.
      if (*allocated) Heap::Release(dst);
      *allocated = 0;
      continue;
    }
    *size = want;
    return dst;
  }
  return nullptr;
}

// Reads the container in two steps: up to 2048 bytes to learn the directory, then everything
// before the first bank into s.resident. The banks stay on the disc and are loaded by sector. The
// whole directory with its names must therefore fit in those first 2048 bytes. A file that cannot
// be found or read gives 0; a damaged one stops the program.
int SoundMan::ReadSWADFile(const char* name) {
  // The old container is dropped before anything can fail, so a 0 leaves an empty reader and banks
  // are then looked for as single files.
  s.containerSector = 0;
  if (s.resident) Heap::Release(s.resident);
  s.resident = nullptr;
  SNDWAD_Reset(&s.wad);
  char path[128];
  MakeDevicePath(name, path);
  plat::DiscFile f{};
  if (!plat::DiscSearch(path + 7, &f)) {
    // The caller names the container once to the user, with what goes without it.
    plat::DebugPrint("vlxCdSearchFile fail:%s, error: %d\n", path + 7, 19);
    return 0;
  }
  uint8_t header[2048];
  size_t got = 0;
  int allocated = 0;
  const int headLength = static_cast<int>(f.size < 2048 ? f.size : 2048);
  if (!ReadDeviceFile(name, &got, &allocated, headLength, 0, header, 0)) return 0;
  // A container that is not one is named: the same words on the console said nothing of
  // which disc file they meant.
  if (!SNDWAD_Valid(header, static_cast<uint32_t>(got))) plat::Halt("<SNDWAD> Not a valid SWAD file! (%s)\n", path);
  SNDWAD head;
  SNDWAD_SetData(&head, header, static_cast<uint32_t>(got));
  // The first bank in directory order marks the end of the resident part; entries that ReadFile is
  // to serve must lie before it.
  int bank = -1;
  for (uint32_t i = 0; i < SNDWAD_GetCount(&head) && bank < 0; ++i) {
    const char* ext = SNDWAD_GetExtension(&head, static_cast<int>(i));
    if (ext && strcasecmp(ext, "BNK") == 0) bank = static_cast<int>(i);
  }
  if (bank < 0) plat::Halt("SoundMan::ReadSWADFile - cannot locate .bnk files in SWD (%s)\n", path);
  // A container cut short holds directory entries for banks it no longer has: the driver
  // would read their sectors from whatever follows on the disc.
  for (uint32_t i = 0; i < SNDWAD_GetCount(&head); ++i) {
    const int32_t at = SNDWAD_GetOffset(&head, static_cast<int>(i));
    if (at < 0 || uint64_t(uint32_t(at)) + SNDWAD_GetSize(&head, static_cast<int>(i)) > f.size)
      plat::Halt("<SNDWAD> Not a valid SWAD file! (%s: its entry %u runs past the file's %u bytes)\n", path, i,
                 unsigned(f.size));
  }
  const int32_t resident = SNDWAD_GetOffset(&head, bank);
  if (resident < 8 || static_cast<uint32_t>(resident) > f.size) plat::Halt("<SNDWAD> Not a valid SWAD file! (%s)\n", path);
  s.resident = static_cast<uint8_t*>(ReadDeviceFile(name, &got, &allocated, resident, 0, nullptr, 0));
  if (!s.resident) return 0;
  s.residentSize = static_cast<uint32_t>(got);
  // Checked again because the names must also lie inside the resident part, which can be shorter
  // than the header read above.
  if (!SNDWAD_Valid(s.resident, s.residentSize)) plat::Halt("<SNDWAD> Not a valid SWAD file! (%s)\n", path);
  SNDWAD_SetData(&s.wad, s.resident, s.residentSize);
  audioMemory += resident;
  s.containerSector = f.sector;
  plat::DebugPrint("%s location %d\n", path, static_cast<int>(f.sector));
  return 1;
}

// A name with a device is read from the disc; any other is looked up in the resident container.
// Without a destination the result points into s.resident: the caller must not release it, and it
// lasts until the container is read anew or DeInit runs.
void* SoundMan::ReadFile(const char* name, size_t* size, int* allocated, int length, int offset, void* destination) {
  *size = 0;
  *allocated = 0;
  if (std::strchr(name, ':')) return ReadDeviceFile(name, size, allocated, length, offset, destination, 0);
  if (!s.wad.image) return nullptr;
  const int e = SNDWAD_FindFile(&s.wad, name);
  if (e < 0) {
    plat::DebugPrint("SoundMan::ReadFile - File not found in SWD: %s\n", name);
    return nullptr;
  }
  // Held in 64 bits so that the sum tested below cannot wrap.
  const uint64_t at = static_cast<uint32_t>(SNDWAD_GetOffset(&s.wad, e));
  const uint64_t entrySize = SNDWAD_GetSize(&s.wad, e);
  // Only the resident part is in memory: an entry that reaches past it (a bank, or a
  // lying directory) is not served from here.
  if (at + entrySize > s.residentSize) {
    std::printf("SoundMan::ReadFile - File not resident in SWD: %s\n", name);
    return nullptr;
  }
  // A length of 0 asks for the rest: a 100-byte entry from offset 40 gives 60. An offset at the
  // very end leaves 0, which stops the program below.
  if (length == 0) length = static_cast<int>(entrySize) - offset;
  if (length <= 0 || offset < 0 || uint64_t(offset) + uint64_t(length) > entrySize)
    plat::Halt("SoundMan::ReadFile - Request to read past EOF\n");
  *size = static_cast<size_t>(length);
  plat::DebugPrint("SoundMan::ReadFile - File loaded from SWD: %s\n", name);
  const uint8_t* src = s.resident + at + offset;
  if (destination) {
    std::memcpy(destination, src, static_cast<size_t>(length));
    return destination;
  }
  return const_cast<uint8_t*>(src);
}

// The distance counts height; the pan does not. It is the angle between facing and the sound on
// the ground plane, in whole degrees from 0 to 359.
void SoundMan::DistanceAndPan(const float p[3], float* distance, int* pan) {
  const float* l = g_soundListener.position;
  const float* f = g_soundListener.facing;
  const float dx = p[0] - l[0], dy = p[1] - l[1], dz = p[2] - l[2];
  *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  float hx = dx, hz = dz;
  const float len = std::sqrt(hx * hx + hz * hz);
  if (len > 0.0f) {
    hx /= len;
    hz /= len;
  }
  float dot = f[0] * hx + f[1] * 0.0f + f[2] * hz;
  // Rounding can push the product of two unit vectors just past 1, where acos has no value.
  dot = dot < -1.0f ? -1.0f : (dot > 1.0f ? 1.0f : dot);
  const int a = static_cast<int>(std::acos(dot) * 180.0f / 3.14159265f);
  // acos gives 0 to 180 for either side, so the sign of the cross product picks the half: facing
  // +z, a sound at +x gives 360 - 90 = 270 and one at -x gives 90.
  int result = (hx * f[2] - hz * f[0] > 0.0f) ? 360 - a : a;
  // A sound almost straight ahead can have a = 0 and still fall in the 360 - a half.
  if (result == 360) result = 0;
  *pan = result;
}

int64_t SoundMan::NowMsec() { return static_cast<int64_t>(static_cast<double>(Timer::Seconds()) * 1000.0); }
