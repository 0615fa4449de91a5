// Our sound driver's data formats. Banks and stream fragments are formats of our own, made
// by our tools; both are self-delimiting (a header gives the whole size), because the
// commands that load them carry no length. Little-endian throughout.
//
// Bank ("KSBK"), loaded whole into sound memory:
//   0  "KSBK"            4  total bytes, header included
//   8  sound count n     12 volume group of every sound of the bank (0-5)
//   16 name, 16 bytes (zero padded; the cue list shows it)
//   32 n entries of 16 bytes: data offset from the bank's start, frames, rate in Hz,
//      flags (bit 0: loops)
//   then the sounds: mono signed 16-bit samples
// Stream fragment ("KSFR"), read from the disc or played from I/O-processor memory:
//   0  "KSFR"   4 total bytes   8 frames   12 rate in Hz   16 samples (mono, 16-bit)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr uint32_t kBankHeaderBytes = 32;
constexpr uint32_t kBankEntryBytes = 16;
constexpr uint32_t kFragmentHeaderBytes = 16;
constexpr uint32_t kBankLoops = 1;

struct BankSound {
  std::vector<int16_t> samples;
  uint32_t rate = 24000;
  bool loops = false;
};

// Writes a bank image; the name is cut to 15 characters.
std::vector<uint8_t> BankWrite(const std::string& name, int group, const std::vector<BankSound>& sounds);
// Writes a stream fragment image.
std::vector<uint8_t> FragmentWrite(const std::vector<int16_t>& samples, uint32_t rate);

// A bank image checked against its own bytes: every entry lies inside `size`.
struct BankView {
  const uint8_t* base = nullptr;
  uint32_t size = 0, count = 0, group = 0;
  char name[16] = {};
};
// False (with a reason) for a bad magic, a total size other than `size`, or an entry
// outside the image.
bool BankCheck(const uint8_t* image, uint32_t size, BankView* out, std::string* why);
// Total size from a header (0 when the magic is wrong); the loader reads this much.
uint32_t BankSizeOf(const uint8_t* header16);
uint32_t FragmentSizeOf(const uint8_t* header16);

uint32_t Le32(const uint8_t* p);
void PutLe32(uint8_t* p, uint32_t v);

}  // namespace plat
