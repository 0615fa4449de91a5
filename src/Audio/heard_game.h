// What the heard-game tests share: a shell command's output, a sample disc whose tuning
// file keeps only some mix levels, the WAV of a game mixed down to one channel, and the
// loudness of a stretch of it.
#pragma once
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/Audio/audio_tuning.h"

namespace heard_game {

inline std::string Shell(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// Builds the sample disc `disc` with a tuning file in which every level but `kept` is 0;
// the script's output, status in `status`.
inline std::string MakeDisc(const std::filesystem::path& dir, const std::string& disc, const std::vector<int>& kept,
                            int* status) {
  AudioTuningBlock t;
  AudioTuning_Defaults(&t);
  for (int i = 0; i < 47; ++i) {
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) t.levels[i] = 0;
  }
  std::ofstream(dir / "tuning.tun", std::ios::binary).write(reinterpret_cast<const char*>(&t), sizeof t);
  return Shell("KORVO_SOUND_TUNING='" + (dir / "tuning.tun").string() + "' '" + KORVO_SOURCE_DIR +
                   "/tools/make_sample_disc.sh' '" + KORVO_BUILD_DIR + "/bin' '" + disc + "' 2>&1",
               status);
}

// The game's WAV (16-bit stereo after a 44-byte header), both channels mixed.
inline std::vector<int16_t> Mono(const std::string& wav) {
  std::ifstream w(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(w)), std::istreambuf_iterator<char>());
  std::vector<int16_t> mono(bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0);
  for (size_t i = 0; i < mono.size(); ++i) {
    int16_t lr[2];
    std::memcpy(lr, &bytes[44 + 4 * i], 4);
    mono[i] = static_cast<int16_t>((lr[0] + lr[1]) / 2);
  }
  return mono;
}

// The mean power of [from, to) in dB below full scale.
inline double Db(const std::vector<int16_t>& mono, int64_t from, int64_t to) {
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, static_cast<int64_t>(mono.size()));
  double sum = 0.0;
  for (int64_t i = from; i < to; ++i) sum += double(mono[size_t(i)]) * mono[size_t(i)];
  const double ms = to > from ? sum / double(to - from) : 0.0;
  return 10.0 * std::log10(std::max(ms, 1e-9) / (32768.0 * 32768.0));
}

}  // namespace heard_game
