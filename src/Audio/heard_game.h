// What the heard-game tests share: a shell command's output, a sample disc whose tuning
// file keeps only some mix levels, the WAV of a game mixed down to one channel, and the
// loudness of a stretch of it.
#pragma once
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/disc.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/sndwad.h"
#include "tools/shared_test_disc.h"

namespace heard_game {

using testdisc::Shell;

// The sample disc of this build (made once and shared: tools/shared_test_disc.h) copied to
// `disc`, with the game container's tuning file replaced by one in which every level but
// `kept` is 0. That is byte for byte the disc make_sample_disc.sh makes with such a
// KORVO_SOUND_TUNING (the tuning file has one size and sits first in the container), without
// a minute of running every tool again. "" when made, else what went wrong.
inline std::string MakeDisc(const std::string& disc, const std::vector<int>& kept) {
  namespace fs = std::filesystem;
  std::string error;
  const std::string sample = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  if (sample.empty()) return "no sample disc: " + error;
  std::error_code ec;
  fs::copy_file(sample, disc, fs::copy_options::overwrite_existing, ec);
  if (ec) return "cannot copy the sample disc to " + disc + ": " + ec.message();
  plat::DiscUseImage(disc.c_str());
  plat::DiscFile file{};
  if (!plat::DiscSearch("\\SOUND\\ZORGAME.SWD;1", &file)) return "the sample disc has no SOUND\\ZORGAME.SWD";
  std::vector<uint8_t> swd((size_t(file.size) + plat::kSectorSize - 1) / plat::kSectorSize * plat::kSectorSize);
  const bool read = plat::DiscRead(file.sector, uint32_t(swd.size() / plat::kSectorSize), swd.data());
  plat::DiscUseImage(nullptr);
  if (!read || file.size < 8 || std::memcmp(swd.data(), "SWAD", 4) != 0) return "SOUND\\ZORGAME.SWD is no container";
  AudioTuningBlock t;
  AudioTuning_Defaults(&t);
  for (int i = 0; i < 47; ++i) {
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) t.levels[i] = 0;
  }
  // The tuning file's place in the container, as the game's reader finds it.
  SNDWAD reader{};
  if (!SNDWAD_SetData(&reader, swd.data(), file.size)) return "SOUND\\ZORGAME.SWD is no container";
  const int entry = SNDWAD_FindFile(&reader, "SOUND\\ZORAUDIO.TUN");
  if (entry < 0) return "SOUND\\ZORGAME.SWD holds no tuning file";
  const int64_t at = SNDWAD_GetOffset(&reader, entry);
  if (SNDWAD_GetSize(&reader, entry) != sizeof t || at < 0 || uint64_t(at) + sizeof t > file.size)
    return "the container's tuning file is not one block";
  std::fstream out(disc, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(std::streamoff(uint64_t(file.sector) * plat::kSectorSize + uint64_t(at)));
  out.write(reinterpret_cast<const char*>(&t), sizeof t);
  return out ? "" : "cannot write the tuning file into " + disc;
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
