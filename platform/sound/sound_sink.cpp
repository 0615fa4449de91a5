#include "platform/sound/sound_sink.h"

#include <cerrno>
#include <cstring>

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
  frames_ = 0;
  Header();
  static const int16_t kSilence[kFramesPerVBlank * 2] = {};
  while (leadingFrames > 0) {
    const uint64_t n = leadingFrames < kFramesPerVBlank ? leadingFrames : kFramesPerVBlank;
    std::fwrite(kSilence, 4, n, wav_);
    frames_ += n;
    leadingFrames -= n;
  }
  Header();
  return true;
}

void WavSink::Close() {
  if (wav_) {
    Header();
    std::fclose(wav_);
  }
  if (cue_) std::fclose(cue_);
  wav_ = nullptr;
  cue_ = nullptr;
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
  std::fwrite(h, 1, sizeof h, wav_);
  if (end > 44) std::fseek(wav_, end, SEEK_SET);
  std::fflush(wav_);
}

void WavSink::VBlankMixed(const int16_t* frames) {
  if (!wav_) return;
  // The samples are little-endian on every host we build for.
  std::fwrite(frames, 4, kFramesPerVBlank, wav_);
  frames_ += kFramesPerVBlank;
  Header();
  if (cue_) std::fflush(cue_);
}

void WavSink::Cue(uint64_t sample, const char* what) {
  if (cue_) std::fprintf(cue_, "%llu %s\n", static_cast<unsigned long long>(sample), what);
}

}  // namespace plat
