// The sound-driver client: every sound operation is a numbered command with a small
// little-endian payload and one 32-bit result. Most commands are batched (up to 256 or
// 4,092 bytes a batch, one batch in flight) and answered through callbacks when the reply
// has come; a few go alone and wait. Nothing runs on a thread: snd_Poll advances it all.
#pragma once
#include <cstdint>

using SndCallback = void (*)(int32_t result, uint64_t user);

// The remote calls to the driver. The default reaches the host's driver in-process and is
// never busy; tests put a scripted transport in its place.
class SndTransport {
 public:
  virtual ~SndTransport() = default;
  // Bind a server; false while it is not there yet.
  virtual bool Bind(uint32_t server) = 0;
  // Call `function` without waiting: the reply (replyLength bytes) arrives in `reply`.
  virtual void Call(uint32_t server, int function, const void* message, uint32_t length, void* reply,
                    uint32_t replyLength) = 0;
  // A call to the server is still running.
  virtual bool Busy(uint32_t server) = 0;
};
SndTransport* snd_DefaultTransport();
void snd_SetTransport(SndTransport* transport);  // null: the default

// Start-up and shut-down.
int snd_Init(int flags);
int snd_Shutdown();

// Calling operations.
int snd_SendIOPCommandNoWait(int command, int length, const void* payload, SndCallback callback, uint64_t user);
int snd_CallIOPCommand(int command, int length, const void* payload);
int snd_Poll();
void snd_FlushIOPCommands();

// Banks.
int snd_BankLoad_CB(const char* name, int mode, SndCallback callback, uint64_t user);
int snd_BankLoadByLoc(uint32_t sector, uint32_t offset, SndCallback callback, uint64_t user);
int snd_UnloadBank_CB(int32_t bank, SndCallback callback, uint64_t user);
int snd_AfterBankLoad();
int snd_BeforeBankUnload(int value);

// Sounds, groups and duckers.
int snd_SetGroupVolume(int group, int level);
int snd_PlaySound_CB(int32_t bank, int sound, int volume, int pan, int w4, int w5, SndCallback callback,
                     uint64_t user);
int snd_PlaySoundEx_CB(int32_t bank, int volume, int pan, uint64_t sound, int w16a, int second,
                       SndCallback callback, uint64_t user);
int snd_StopSound(int32_t handle);
int snd_StopAllSounds();
int snd_QuerySound_CB(int32_t handle, SndCallback callback, uint64_t user);
int snd_SetSoundParams(int32_t handle, int mask, int volume, int w3, int w4, int w5);
int snd_SetSoundParams_CB(int32_t handle, int mask, int volume, int w3, int w4, int w5, SndCallback callback,
                          uint64_t user);
int snd_SoundFade(int32_t handle, int level, int time, int mode);
int snd_SetSoundRegister(int32_t handle, int reg, int value);
int snd_SetDucker(int index, const int32_t record[6]);
int snd_SetStartupValue(int value);

// Streams.
int snd_StreamInit(int a, int b, int c, int d);
int snd_StreamPlay_CB(const int32_t words[8], SndCallback callback, uint64_t user);
int snd_StreamPlay(const int32_t words[8]);
int snd_StreamEndQueue(int32_t handle);
int snd_StreamStop(int32_t handle);
int snd_StreamStopAll();
int snd_StreamReleaseDisc(int value);
int snd_PcmStreamOpen(int size, int w1, int volume, int w3, int w4, int w5);
int snd_PcmStreamClose();
int snd_PcmStreamStop();
int snd_PcmStreamStart(int address, int size, int fillAddress, int w3, int w4);
int snd_PcmStreamPosition();

// Statistics.
int snd_GetVoicesInUse(int core);
int snd_SoundRamFree();
int snd_SoundRamLargestFree();

// Disc reads through the driver while it owns the drive (the disc library's otherwise).
int snd_CdRead(uint32_t sector, uint32_t count, void* buffer, const void* readMode);
int snd_CdSync(int mode);
int snd_CdGetError();

// Back to the state before snd_Init (snd_Init starts from it; the tests and the benchmark
// start afresh with it).
void snd_Reset();
