/*
 * Builds a crossfader file in one buffer sized up front: a 28-byte header, 72 bytes per
 * controller, then 2072 per element. Integers are copied in host byte order, and bytes that no
 * store reaches keep the vector's initial 0.
 */
#include "tools/xfx_writer.h"

#include <cstring>

namespace tools {

std::vector<uint8_t> XfxWrite(const std::vector<XfxController>& controllers, const std::vector<XfxElement>& elements) {
  // Two controllers put the first element at 28 + 72 * 2 = 172, the value also stored in the
  // header at 24.
  const uint32_t cOff = 28, eOff = cOff + 72 * static_cast<uint32_t>(controllers.size());
  std::vector<uint8_t> out(eOff + 2072 * elements.size());
  auto put32 = [&](size_t at, int32_t v) { std::memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, int16_t v) { std::memcpy(&out[at], &v, 2); };
  std::memcpy(out.data(), "XFDX", 4);
  put32(4, 0x20000);
  put32(8, 0);
  put32(12, static_cast<int32_t>(controllers.size()));
  put32(16, static_cast<int32_t>(elements.size()));
  put32(20, static_cast<int32_t>(cOff));
  put32(24, static_cast<int32_t>(eOff));
  for (size_t i = 0; i < controllers.size(); ++i) {
    const XfxController& c = controllers[i];
    const size_t at = cOff + 72 * i;
    for (int j = 0; j < 4; ++j) {
      // Breakpoints fill bytes 8 to 15 of the record, rise 16 to 31 and fall 32 to 47.
      put16(at + 8 + 2 * j, c.breakpoints[j]);
      put32(at + 16 + 4 * j, c.rise[j]);
      put32(at + 32 + 4 * j, c.fall[j]);
    }
    put32(at + 48, c.periodMin);
    put32(at + 52, c.periodMax);
    put32(at + 56, c.depthMin);
    put32(at + 60, c.depthMax);
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    const XfxElement& e = elements[i];
    const size_t at = eOff + 2072 * i;
    out[at] = static_cast<uint8_t>(e.type);
    out[at + 1] = static_cast<uint8_t>(e.exSound);
    out[at + 18] = static_cast<uint8_t>(e.sound);
    out[at + 19] = static_cast<uint8_t>(e.target);
    out[at + 20] = static_cast<uint8_t>(e.controller);
    out[at + 21] = e.registerMask;
    // The curves take bytes 24 to 1047 and 1048 to 2071, which ends the 2072-byte record exactly.
    for (int k = 0; k < 512; ++k) {
      put16(at + 24 + 2 * k, e.volume[k]);
      put16(at + 1048 + 2 * k, e.second[k]);
    }
  }
  return out;
}

}  // namespace tools
