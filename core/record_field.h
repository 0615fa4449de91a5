// Field access for the fixed-layout records of the league data block: a field may sit at any
// byte offset, so it is copied byte-wise; the host keeps the console's little-endian order.
#pragma once
#include <cstdint>
#include <cstring>

namespace recfield {

// The signed 16-bit field at p.
inline int Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Stores value at p as a signed 16-bit field (truncated to its low 16 bits).
inline void Set16(uint8_t* p, int value) {
  int16_t v = static_cast<int16_t>(value);
  std::memcpy(p, &v, 2);
}

}  // namespace recfield
