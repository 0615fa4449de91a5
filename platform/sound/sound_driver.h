// The host's sound driver: what runs on the I/O processor on the console, here in-process.
// It answers the driver command protocol (numbers, payloads and results as the client
// sends them), keeps banks in the 2 MB sound memory, plays them on 2 x 24 voices, streams
// fragments from the disc or from I/O-processor memory, and mixes 48 kHz stereo.
//
// What the pass-through words mean here (the protocol leaves them to the driver):
// - volume groups 0-5 and 16 (global) scale every voice of their group; a bank's sounds
//   are in the group its bank names, a stream is in the group of word 4 of command 44;
// - the second value (word 5 of command 17, of command 33 with mask bit 16, bytes 34-35
//   of command 92) bends the pitch: ratio 2^(value / 131072), a quarter octave at the ends;
// - command 34 ramps a voice's volume to `level` over `time` / 240 s (linear; the mode
//   word is kept); a level of 0 or less ends the voice when the ramp arrives;
// - a ducker lowers the groups of its target mask to its multiplier (16.16) within its
//   attack time (16.16 s) while any voice of its source group sounds, and lets them back
//   within its release time;
// - registers (command 94) are kept per voice; our samples react to none of them.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr int kSoundVoices = 48;  // two cores of 24
constexpr uint32_t kSoundServer = 0x123456;
constexpr uint32_t kSoundLoaderServer = 0x123457;
// Sound memory the driver never gives to banks: its own low area and the commentary
// history that crosses program changes.
constexpr uint32_t kSoundDriverLow = 0x5000;
constexpr uint32_t kSoundHistoryStart = 0x80000;
constexpr uint32_t kSoundHistoryBytes = 0x10000;

// The disc as the driver reads it (the host's drive, or a test's image).
struct SoundDisc {
  bool (*read)(uint32_t sector, uint32_t count, void* dst) = nullptr;
  bool (*search)(const char* name, uint32_t* sector, uint32_t* size) = nullptr;
  // The file whose extent holds `sector` (its first sector, bytes and name), when known:
  // a stream's fragment is read by sector alone, and its size, read from the disc, must
  // end within the file it lies in.
  bool (*locate)(uint32_t sector, uint32_t* first, uint32_t* size, std::string* name) = nullptr;
};

// Starts the driver afresh over `memory` (kSoundMemorySize bytes): no banks, voices,
// streams or duckers; groups at 1024. Time (samples mixed) starts at `startSample`.
void SoundDriverReset(uint8_t* memory, const SoundDisc& disc, uint64_t startSample);
bool SoundDriverStarted();

// One remote call as it arrives from the client: `server` and `function` as sent, the
// message, and the reply area the answer is written to ({-1, results..., -1} for the
// command server, the result word for the loader server).
void SoundDriverCall(uint32_t server, int function, const uint8_t* message, uint32_t length, uint8_t* reply,
                     uint32_t replyLength);

// Mixes `frames` stereo frames into `out` and moves the driver's time on.
void SoundDriverMix(int16_t* out, int frames);
// One vertical blank: mixes 800 frames and hands them to the sinks.
void SoundDriverVBlank();
uint64_t SoundDriverSamples();  // frames mixed since the start (the cue list's clock)

// Inspection (tests, statistics).
struct SoundVoiceInfo {
  int voice = -1;
  int group = 0;
  int volume = 0;
  int pan = 0;
  int second = 0;
  int8_t registers[4] = {};
  bool stream = false;
};
// What a playing sound's voice is doing, for tests of the driver's commands.
bool SoundDriverVoice(int32_t handle, SoundVoiceInfo* out);
float SoundDriverDuckGain(int group);  // 1.0 = not ducked
int SoundDriverBanks();

}  // namespace plat
