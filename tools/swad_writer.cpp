/*
 * Reserves the header and one 16-byte directory slot for each entry, then appends names and data,
 * patching the slots with the offsets reached.
 */
#include "tools/swad_writer.h"

#include <cstring>

namespace tools {
namespace {
void Put(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}
}  // namespace

std::vector<uint8_t> SwadWrite(const std::vector<SwadEntry>& entries) {
  const size_t n = entries.size();
  std::vector<uint8_t> out(8 + 16 * n);
  std::memcpy(out.data(), "SWAD", 4);
  Put(out, 4, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    Put(out, 8 + 16 * i, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
    out.push_back(0);
  }
  for (size_t i = 0; i < n; ++i) {
    while (out.size() % 16) out.push_back(0);
    // Taken after the padding, so data starts on a 16-byte boundary; the slot's fourth word stays
    // zero.
    Put(out, 8 + 16 * i + 4, static_cast<uint32_t>(out.size()));
    Put(out, 8 + 16 * i + 8, static_cast<uint32_t>(entries[i].data.size()));
    out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
  }
  return out;
}

}  // namespace tools
