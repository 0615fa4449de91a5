// The vector-unit interface of unit 1 and its memories: cycle, base and offset, item
// top, unpacks into data memory, program uploads into micro memory, and the program
// starts that run a batch.
#include "platform/vu/vu1.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"

namespace plat {
namespace {

struct Unit {
  alignas(16) uint8_t data[kVu1DataQuadwords * 16];
  uint64_t micro[kVu1MicroInstructions];
  uint32_t cl = 1, wl = 1;
  uint32_t base = 0, offset = 0, tops = 0, dbf = 0;
  uint32_t itop = 0;
  Vu1Counters counters{};
};

Unit g_unit;
Vu1Output g_output = nullptr;

int32_t SignExtend(uint32_t v, uint32_t bits) {
  const uint32_t m = 1u << (bits - 1);
  v &= bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return int32_t((v ^ m) - m);
}

// Vectors of `Comps` components of `Bits` bits each, one every `step` quadwords from
// `start`: the common unpacks of whole data with a write length of one (or a cycle as long
// as the write), without the general loop's per-component bookkeeping. The same values
// land where it puts them.
template <uint32_t Comps, uint32_t Bits, bool Signed>
void UnpackRun(uint8_t* data, uint32_t start, uint32_t step, uint32_t num, const uint8_t* src) {
  constexpr uint32_t bytes = Bits / 8;
  for (uint32_t i = 0; i < num; ++i, src += Comps * bytes) {
    uint32_t* q = reinterpret_cast<uint32_t*>(data + ((start + i * step) % kVu1DataQuadwords) * 16);
    uint32_t v[4];
    for (uint32_t c = 0; c < Comps; ++c) {
      if constexpr (Bits == 32) {
        std::memcpy(&v[c], src + 4 * c, 4);
      } else if constexpr (Bits == 16) {
        uint16_t h;
        std::memcpy(&h, src + 2 * c, 2);
        v[c] = Signed ? uint32_t(int32_t(int16_t(h))) : h;
      } else {
        v[c] = Signed ? uint32_t(int32_t(int8_t(src[c]))) : src[c];
      }
    }
    if constexpr (Comps == 1) q[0] = q[1] = q[2] = q[3] = v[0];
    else for (uint32_t c = 0; c < Comps; ++c) q[c] = v[c];
  }
}

// The run routine of an unpack format (vn, vl; signed or not), or null for the general loop.
using UnpackFn = void (*)(uint8_t*, uint32_t, uint32_t, uint32_t, const uint8_t*);
UnpackFn UnpackRunFor(uint32_t vn, uint32_t vl, bool usn) {
  static constexpr UnpackFn kSigned[4][3] = {
      {UnpackRun<1, 32, true>, UnpackRun<1, 16, true>, UnpackRun<1, 8, true>},
      {UnpackRun<2, 32, true>, UnpackRun<2, 16, true>, UnpackRun<2, 8, true>},
      {UnpackRun<3, 32, true>, UnpackRun<3, 16, true>, UnpackRun<3, 8, true>},
      {UnpackRun<4, 32, true>, UnpackRun<4, 16, true>, UnpackRun<4, 8, true>}};
  static constexpr UnpackFn kUnsigned[4][3] = {
      {UnpackRun<1, 32, false>, UnpackRun<1, 16, false>, UnpackRun<1, 8, false>},
      {UnpackRun<2, 32, false>, UnpackRun<2, 16, false>, UnpackRun<2, 8, false>},
      {UnpackRun<3, 32, false>, UnpackRun<3, 16, false>, UnpackRun<3, 8, false>},
      {UnpackRun<4, 32, false>, UnpackRun<4, 16, false>, UnpackRun<4, 8, false>}};
  if (vl == 3) return nullptr;
  return usn ? kUnsigned[vn][vl] : kSigned[vn][vl];
}

// Writes `num` vectors of an unpack to data memory, following the write cycle.
void Unpack(uint32_t code, const uint8_t* src, size_t bytes) {
  Unit& u = g_unit;
  const uint32_t cmd = code >> 24;
  const uint32_t vn = (cmd >> 2) & 3, vl = cmd & 3;
  const bool usn = (code & 0x4000) != 0;
  const bool flg = (code & 0x8000) != 0;
  uint32_t num = (code >> 16) & 0xFF;
  if (num == 0) num = 256;
  const uint32_t start = (code & 0x3FF) + (flg ? u.tops : 0);
  const uint32_t comps = vn + 1;
  const uint32_t bits = vl == 0 ? 32 : vl == 1 ? 16 : vl == 2 ? 8 : 16;
  const uint32_t cl = u.cl ? u.cl : 1, wl = u.wl ? u.wl : 1;
  // A write cycle of one skips cl - 1 quadwords after each vector; one whose cycle and
  // write lengths are equal writes its vectors side by side.
  if ((wl == 1 || cl == wl) && size_t(num) * comps * (bits / 8) <= bytes) {
    if (UnpackFn run = UnpackRunFor(vn, vl, usn)) {
      run(u.data, start, wl == 1 ? cl : 1, num, src);
      return;
    }
  }
  size_t bitPos = 0;
  for (uint32_t i = 0; i < num; ++i) {
    const uint32_t at = (cl >= wl ? start + (i / wl) * cl + i % wl : start + i) % kVu1DataQuadwords;
    uint32_t* q = reinterpret_cast<uint32_t*>(u.data + at * 16);
    if (vn == 3 && vl == 3) {  // 16-bit colour: 5 bits per channel and a 1-bit alpha
      if (bitPos / 8 + 2 > bytes) return;
      uint16_t c;
      std::memcpy(&c, src + bitPos / 8, 2);
      bitPos += 16;
      q[0] = (c & 0x1F) << 3, q[1] = ((c >> 5) & 0x1F) << 3, q[2] = ((c >> 10) & 0x1F) << 3, q[3] = (c >> 15) << 7;
      continue;
    }
    uint32_t v[4] = {0, 0, 0, 0};
    for (uint32_t c = 0; c < comps; ++c) {
      if ((bitPos + bits) / 8 > bytes) return;
      // A fixed-size read for each element size (a variable-length copy goes byte by byte).
      const uint8_t* at = src + bitPos / 8;
      uint32_t raw;
      if (bits == 32) {
        std::memcpy(&raw, at, 4);
      } else if (bits == 16) {
        uint16_t h;
        std::memcpy(&h, at, 2);
        raw = h;
      } else {
        raw = at[0];
      }
      bitPos += bits;
      v[c] = bits == 32 ? raw : usn ? raw : uint32_t(SignExtend(raw, bits));
    }
    if (comps == 1) {
      q[0] = q[1] = q[2] = q[3] = v[0];
    } else {
      for (uint32_t c = 0; c < comps; ++c) q[c] = v[c];
    }
  }
}

void Upload(uint32_t code, const uint8_t* src, size_t bytes) {
  Unit& u = g_unit;
  uint32_t num = (code >> 16) & 0xFF;
  if (num == 0) num = 256;
  const uint32_t at = code & 0xFFFF;
  // The whole instructions there are, in at most two copies (micro memory wraps).
  const uint32_t count = uint32_t(std::min<size_t>(num, bytes / 8));
  for (uint32_t done = 0; done < count;) {
    const uint32_t to = (at + done) % kVu1MicroInstructions, n = std::min(count - done, kVu1MicroInstructions - to);
    std::memcpy(&u.micro[to], src + size_t(done) * 8, size_t(n) * 8);
    done += n;
  }
  u.counters.uploads++;
}

void Start() {
  Unit& u = g_unit;
  const uint32_t top = u.tops, count = u.itop;
  uint32_t array = 0, entry = 0;
  if (Vu1ProgramLoaded(&array, &entry)) {
    u.counters.programRuns++;
    Vu1ProgramRun(array, entry, top, count);
  } else {
    u.counters.idleRuns++;
  }
  // The double buffer flips at every start.
  u.dbf ^= 1;
  u.tops = (u.base + (u.dbf ? u.offset : 0)) % kVu1DataQuadwords;
}

}  // namespace

void Vu1Reset() {
  std::memset(g_unit.data, 0, sizeof g_unit.data);
  std::memset(g_unit.micro, 0, sizeof g_unit.micro);
  g_unit.cl = g_unit.wl = 1;
  g_unit.base = g_unit.offset = g_unit.tops = g_unit.dbf = g_unit.itop = 0;
  g_unit.counters = Vu1Counters{};
}

void Vu1Attach(bool on) { VifCommandHookSet(on ? Vu1Vif : nullptr); }

void Vu1Vif(uint32_t code, const uint8_t* data, size_t bytes) {
  Unit& u = g_unit;
  const uint32_t cmd = (code >> 24) & 0x7F;
  if (cmd >= 0x60) {
    if (data) Unpack(code, data, bytes);
    return;
  }
  switch (cmd) {
    case 0x01:
      u.cl = code & 0xFF;
      u.wl = (code >> 8) & 0xFF;
      break;
    case 0x02:
      u.offset = code & 0x3FF;
      u.dbf = 0;
      u.tops = u.base;
      break;
    case 0x03: u.base = code & 0x3FF; break;
    case 0x04: u.itop = code & 0x3FF; break;
    case 0x14:
    case 0x15:
    case 0x17: Start(); break;
    case 0x4A:
      if (data) Upload(code, data, bytes);
      break;
    default: break;  // masks, rows, marks, flushes and path masks change nothing here
  }
}

uint8_t* Vu1Data() { return g_unit.data; }
const uint64_t* Vu1Micro() { return g_unit.micro; }
const uint32_t* Vu1Words(uint32_t address) {
  return reinterpret_cast<const uint32_t*>(g_unit.data + (address % kVu1DataQuadwords) * 16);
}
const float* Vu1Floats(uint32_t address) {
  return reinterpret_cast<const float*>(g_unit.data + (address % kVu1DataQuadwords) * 16);
}

void Vu1OutputSet(Vu1Output output) { g_output = output; }

const Vu1Counters& Vu1CountersGet() { return g_unit.counters; }

bool Vu1ProgramLoaded(uint32_t* array, uint32_t* entry) {
  const uint32_t word = uint32_t(g_unit.micro[0]);
  if ((word & 0xFFFFFFC0u) != kVu1ProgramMark || ((word >> 3) & 7) >= kVu1Arrays) return false;
  if (array) *array = (word >> 3) & 7;
  if (entry) *entry = word & 7;
  return true;
}

// Used by the programs: counts and forwards a finished GS packet.
void Vu1Send(const void* quadwords, size_t count, uint32_t primitives, uint32_t vertices) {
  g_unit.counters.primitives += primitives;
  g_unit.counters.vertices += vertices;
  if (!count) return;
  if (g_output) g_output(quadwords, count);
  else GsPathFeed(quadwords, count);
}

}  // namespace plat
