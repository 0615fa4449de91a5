// A disc of whole sectors in memory and a sine maker, shared by the sound driver's test
// and its benchmark.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sound_test {

inline std::vector<uint8_t>& Disc() {
  static std::vector<uint8_t> disc;
  return disc;
}

inline bool DiscRead(uint32_t sector, uint32_t count, void* dst) {
  std::vector<uint8_t>& disc = Disc();
  if ((uint64_t(sector) + count) * 2048 > disc.size()) return false;
  std::memcpy(dst, disc.data() + size_t(sector) * 2048, size_t(count) * 2048);
  return true;
}

// Puts an image on the disc at the next whole sector; returns its sector.
inline uint32_t DiscPut(const std::vector<uint8_t>& image) {
  std::vector<uint8_t>& disc = Disc();
  const uint32_t sector = static_cast<uint32_t>(disc.size() / 2048);
  disc.insert(disc.end(), image.begin(), image.end());
  disc.resize((disc.size() + 2047) / 2048 * 2048);
  return sector;
}

inline std::vector<int16_t> Sine(int frames, int rate, double hz, double amplitude) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return s;
}

}  // namespace sound_test
