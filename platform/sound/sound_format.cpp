/*
 * Builds bank and fragment images and checks banks before they are used. The writers lay out
 * header, directory and samples through PutLe32, and the size functions and BankCheck read the
 * same fields back through Le32. A loader can take the total size from the header first, then pass
 * the whole image to BankCheck.
 */
#include "platform/sound/sound_format.h"

#include <cstring>

namespace plat {

// Put together byte by byte, so the pointer needs no alignment and the host's byte order does not
// matter.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

std::vector<uint8_t> BankWrite(const std::string& name, int group, const std::vector<BankSound>& sounds) {
  const uint32_t n = static_cast<uint32_t>(sounds.size());
  // The directory's size depends on the sound count, so the total is added up before anything is
  // written.
  uint32_t size = kBankHeaderBytes + n * kBankEntryBytes;
  for (const BankSound& s : sounds) size += static_cast<uint32_t>(s.samples.size() * 2);
  std::vector<uint8_t> out(size);
  std::memcpy(out.data(), "KSBK", 4);
  PutLe32(&out[4], size);
  PutLe32(&out[8], n);
  PutLe32(&out[12], static_cast<uint32_t>(group));
  // The buffer starts zeroed and at most 15 characters are copied, so the name always ends in a
  // zero.
  std::memcpy(&out[16], name.data(), std::min<size_t>(name.size(), 15));
  // The running data offset. With two sounds the first lies at 32 + 2 * 16 = 64; it stays even, as
  // BankCheck demands.
  uint32_t at = kBankHeaderBytes + n * kBankEntryBytes;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* e = &out[kBankHeaderBytes + i * kBankEntryBytes];
    const BankSound& s = sounds[i];
    PutLe32(e, at);
    PutLe32(e + 4, static_cast<uint32_t>(s.samples.size()));
    PutLe32(e + 8, s.rate);
    PutLe32(e + 12, s.loops ? kBankLoops : 0);
    for (int16_t v : s.samples) {
      out[at++] = uint8_t(v);
      out[at++] = uint8_t(uint16_t(v) >> 8);
    }
  }
  return out;
}

std::vector<uint8_t> FragmentWrite(const std::vector<int16_t>& samples, uint32_t rate) {
  std::vector<uint8_t> out(kFragmentHeaderBytes + samples.size() * 2);
  std::memcpy(out.data(), "KSFR", 4);
  PutLe32(&out[4], static_cast<uint32_t>(out.size()));
  PutLe32(&out[8], static_cast<uint32_t>(samples.size()));
  PutLe32(&out[12], rate);
  uint32_t at = kFragmentHeaderBytes;
  for (int16_t v : samples) {
    out[at++] = uint8_t(v);
    out[at++] = uint8_t(uint16_t(v) >> 8);
  }
  return out;
}

// Reads the first 8 bytes and returns the stored size unchecked.
uint32_t BankSizeOf(const uint8_t* h) { return std::memcmp(h, "KSBK", 4) == 0 ? Le32(h + 4) : 0; }
uint32_t FragmentSizeOf(const uint8_t* h) { return std::memcmp(h, "KSFR", 4) == 0 ? Le32(h + 4) : 0; }

// Fills out only when every check has passed; why may be null.
bool BankCheck(const uint8_t* image, uint32_t size, BankView* out, std::string* why) {
  auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (!image || size < kBankHeaderBytes || std::memcmp(image, "KSBK", 4) != 0) return fail("not a bank");
  if (Le32(image + 4) != size) return fail("bank size does not match its header");
  const uint32_t n = Le32(image + 8);
  // Dividing, rather than multiplying n by 16, keeps a huge count from wrapping past the test.
  if (n > (size - kBankHeaderBytes) / kBankEntryBytes) return fail("bank directory larger than the bank");
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = image + kBankHeaderBytes + i * kBankEntryBytes;
    // 64-bit sums: 0x80000000 frames would double to 0 in 32 bits and seem to fit.
    const uint64_t at = Le32(e), bytes = uint64_t(Le32(e + 4)) * 2;
    if (at < kBankHeaderBytes + uint64_t(n) * kBankEntryBytes || at + bytes > size || (at & 1) ||
        Le32(e + 8) == 0)
      return fail("bank sound outside the bank");
  }
  out->base = image;
  out->size = size;
  out->count = n;
  out->group = Le32(image + 12);
  std::memcpy(out->name, image + 16, 15);
  out->name[15] = 0;
  return true;
}

}  // namespace plat
