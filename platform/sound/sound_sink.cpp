#include "platform/sound/sound_sink.h"

#include <cerrno>
#include <cstring>

#include "platform/halt.h"
#include "platform/sound/sound_format.h"

namespace plat {
namespace {

constexpr int kSinks = 4;
SoundSink* g_sinks[kSinks] = {};

}  // namespace

bool SoundSinkAttach(SoundSink* sink) {
  for (SoundSink*& s : g_sinks) {
    if (s == sink) return true;
  }
  for (SoundSink*& s : g_sinks) {
    if (!s) {
      s = sink;
      return true;
    }
  }
  return false;
}

void SoundSinkDetach(SoundSink* sink) {
  for (SoundSink*& s : g_sinks) {
    if (s == sink) s = nullptr;
  }
}

void SoundSinksMixed(const int16_t* frames) {
  for (SoundSink* s : g_sinks) {
    if (s) s->VBlankMixed(frames);
  }
}

void SoundSinksCue(uint64_t sample, const char* what) {
  for (SoundSink* s : g_sinks) {
    if (s) s->Cue(sample, what);
  }
}

bool SoundSinksAny() {
  for (SoundSink* s : g_sinks) {
    if (s) return true;
  }
  return false;
}

bool WavSink::Open(const std::string& path, uint64_t leadingFrames, std::string* why) {
  Close();
  wav_ = std::fopen(path.c_str(), "wb");
  if (!wav_) {
    if (why) *why = path + ": " + std::strerror(errno);
    return false;
  }
  cue_ = std::fopen((path + ".cue").c_str(), "w");
  if (!cue_) {
    if (why) *why = path + ".cue: " + std::strerror(errno);
    Close();
    return false;
  }
  path_ = path;
  frames_ = 0;
  Header();
  static const int16_t kSilence[kFramesPerVBlank * 2] = {};
  while (leadingFrames > 0) {
    const uint64_t n = leadingFrames < kFramesPerVBlank ? leadingFrames : kFramesPerVBlank;
    Written(std::fwrite(kSilence, 4, n, wav_) == n, path_);
    frames_ += n;
    leadingFrames -= n;
  }
  Header();
  return true;
}

void WavSink::Close() {
  if (wav_) Header();
  FILE* wav = wav_;
  FILE* cue = cue_;
  wav_ = nullptr;
  cue_ = nullptr;
  if (wav) Written(std::fclose(wav) == 0, path_);
  if (cue) Written(std::fclose(cue) == 0, path_ + ".cue");
}

WavSink::~WavSink() {
  inDestructor_ = true;
  // Mixing can still run while the process ends (an exit handler's last blanks): a sink that
  // is gone must not be written to.
  SoundSinkDetach(this);
  Close();
}

// A sound file that stops being written (a full disk, a quota, a removed drive) would be left
// with fewer samples than its header promises and nobody told: the run says which file and
// why, and ends with status 1 rather than go on as though it were heard.
void WavSink::Written(bool ok, const std::string& file) {
  if (ok) return;
  const int error = errno;
  if (wav_) std::fclose(wav_);
  if (cue_) std::fclose(cue_);
  wav_ = nullptr;
  cue_ = nullptr;
  const char* why = error ? std::strerror(error) : "write error";
  if (inDestructor_)
    HaltDuringExit("KORVO_AUDIO: %s could not be written whole (%s); the sound file is cut short\n", file.c_str(), why);
  Halt("KORVO_AUDIO: %s could not be written whole (%s); the sound file is cut short\n", file.c_str(), why);
}

void WavSink::Header() {
  uint8_t h[44];
  const uint32_t data = static_cast<uint32_t>(frames_ * 4);
  std::memcpy(h, "RIFF", 4);
  PutLe32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  PutLe32(h + 20, 1 | 2u << 16);  // PCM, two channels
  PutLe32(h + 24, kSoundRate);
  PutLe32(h + 28, kSoundRate * 4);
  PutLe32(h + 32, 4 | 16u << 16);  // 4-byte frames, 16 bits
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, data);
  const long end = std::ftell(wav_);
  std::fseek(wav_, 0, SEEK_SET);
  bool ok = std::fwrite(h, 1, sizeof h, wav_) == sizeof h;
  if (end > 44) std::fseek(wav_, end, SEEK_SET);
  ok = std::fflush(wav_) == 0 && ok && !std::ferror(wav_);
  Written(ok, path_);
}

void WavSink::VBlankMixed(const int16_t* frames) {
  if (!wav_) return;
  // The samples are little-endian on every host we build for.
  Written(std::fwrite(frames, 4, kFramesPerVBlank, wav_) == kFramesPerVBlank, path_);
  frames_ += kFramesPerVBlank;
  Header();
  if (cue_) Written(std::fflush(cue_) == 0 && !std::ferror(cue_), path_ + ".cue");
}

void WavSink::Cue(uint64_t sample, const char* what) {
  if (cue_) std::fprintf(cue_, "%llu %s\n", static_cast<unsigned long long>(sample), what);
}

}  // namespace plat
