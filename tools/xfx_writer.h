// Writes crossfader files ("XFDX", version 2.0): controllers, then elements with their
// two 512-point curves.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace tools {

struct XfxController {
  std::array<int16_t, 4> breakpoints{0, 128, 256, 511};
  std::array<int32_t, 4> rise{}, fall{};  // 1/65536 control units per ms; 0 jumps
  int32_t periodMin = 0, periodMax = 0, depthMin = 0, depthMax = 0;
};

struct XfxElement {
  int8_t type = 0;  // 0 sound, 1 passive, 2 modulator
  int8_t exSound = 0;
  int8_t sound = 0;
  int8_t target = 0;
  int8_t controller = 0;
  uint8_t registerMask = 0;
  std::array<int16_t, 512> volume{};
  std::array<int16_t, 512> second{};
};

std::vector<uint8_t> XfxWrite(const std::vector<XfxController>& controllers, const std::vector<XfxElement>& elements);

}  // namespace tools
