// The sound manager: starts the sound driver, loads a program's sound set (container,
// tuning file, up to four banks) under the disc semaphore, keeps the mix levels and
// duckers, plays bank sounds at a submix's volume, follows the volume options and screen
// fades, and gives positional sounds their distance and pan from the one listener.
#pragma once
#include <cstddef>
#include <cstdint>

#include "src/Audio/sndwad.h"

enum MixLevel {
  MIX_GLOBAL = 16,
  MIX_SFX = 17,
  MIX_MUSIC = 18,
  MIX_DIALOG = 19,
  MIX_CROWDS = 20,
  SUBMIX_MUSIC_FE = 21,
  SUBMIX_MUSIC_INGAME = 22,
  SUBMIX_SFX_FE_BUTTONS = 23,
  SUBMIX_SFX_GRUNTS = 24,
  SUBMIX_SFX_BODY_SOUNDS = 25,
  SUBMIX_SFX_FOOT_SOUNDS = 26,
  SUBMIX_SFX_BALL_SOUNDS = 27,
  SUBMIX_SFX_BAT_SOUNDS = 28,
  SUBMIX_CROWD_YELLS = 29,
  SUBMIX_CROWD_REACTIONS = 30,
  SUBMIX_CROWD_LOOPS = 31,
  SUBMIX_CROWD_PA_ANNOUNCER = 32,
  SUBMIX_CROWD_UMPIRE = 33,
  SUBMIX_CROWD_CHANTS = 34,
  SUBMIX_DIALOG_PLAY_BY_PLAY_US = 35,
  SUBMIX_DIALOG_PLAY_BY_PLAY_JAPAN = 36,
  SUBMIX_DIALOG_PLAYER_CLOSEUPS = 37,
  SUBMIX_SFX_FIREWORK_SOUNDS = 38,
  SUBMIX_MOVIES = 39,
  SUBMIX_MUSIC_BROADCAST = 40,
  SUBMIX_MUSIC_HOMERUN = 41,
};

struct SoundBankSlot {
  int32_t handle;  // 0 = none
  char name[128];
  int status;  // 0 empty, 1 requested, 2 loading, 3 loaded, 4 unloading, 5 failed
};

struct SoundListener {
  float position[3];
  float facing[3];
};
extern SoundListener g_soundListener;

class SoundMan {
 public:
  enum { kEmpty = 0, kRequested = 1, kLoading = 2, kLoaded = 3, kUnloading = 4, kFailed = 5 };

  static int Init(int soundSet);  // 0 front end, 1 game
  static void LoadAudioSet();
  static int LoadAudioSetDone();
  static void Update();
  static void DeInit();

  static void SetLevel(int index, int level);
  static int GetLevel(int index);
  static int GetVolume(int submix, int volume);
  static int PlaySoundVolPan(int submix, int slot, int sound, int volume, int pan, int32_t* handle);
  static int PlaySound(int submix, int slot, int sound, int32_t* handle);
  static void StopSound(int32_t handle);
  static void UnloadBank(int slot);
  // Asks for a bank in a slot (status 1); the load runs from the bank-load tasks.
  static void RequestBank(int slot, const char* name);
  static SoundBankSlot* Slot(int slot);

  static void* ReadFile(const char* name, size_t* size, int* allocated, int length, int offset, void* destination);
  static void* ReadDeviceFile(const char* name, size_t* size, int* allocated, int length, int offset,
                              void* destination, int once);
  static int ReadSWADFile(const char* name);
  static void MakeDevicePath(const char* name, char* out);
  // A sound file the disc does not give whole, said on standard error: which file of which
  // disc, and what the program goes on without ("PROGRAM: the disc IMAGE has no whole
  // FILE: LACKING"), once a file.
  static void DiscFileMissing(const char* file, const char* lacking);
  static void DistanceAndPan(const float position[3], float* distance, int* pan);
  static int64_t NowMsec();

  // Bytes of sound data held in main memory (the container's resident part, the crowd file).
  static int32_t audioMemory;
  // A read of a device file is tried this often before it gives up.
  static constexpr int kDeviceReadAttempts = 3;
  static SNDWAD* Container();
  static int Started();  // 1 after a successful Init, until DeInit
};
