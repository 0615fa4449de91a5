// The vector-unit 1 programs as the engine keeps them: each a DMA ret chain of MPG
// commands that load it into micro memory from address 0, and six code arrays of 32
// chain addresses. Entry index = 4 x lines + 2 x parallel projection + culling; entries
// 8-31 and the line entries of the effect arrays hold the null program. The first
// instruction of each program names its array and entry, which is what the host vector
// unit runs.
#include <cstring>

#include "platform/gpu/dma.h"
#include "platform/vu/vu1.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"

namespace {

// Instructions per entry 0-7 of each array (0: the null program).
constexpr uint32_t kSizes[plat::kVu1Arrays][8] = {
    {1367, 1839, 1348, 1487, 933, 933, 845, 845},  // built-in
    {1456, 1928, 1437, 1576, 1022, 1022, 934, 934},  // skin
    {1406, 1903, 1337, 1550, 0, 0, 0, 0},          // bump map
    {1390, 1882, 1320, 1534, 0, 0, 0, 0},          // environment map
    {1447, 1944, 1378, 1591, 0, 0, 0, 0},          // bump and environment
    {1340, 1837, 1271, 1484, 0, 0, 0, 0},          // dual pass
    {0, 0, 0, 0, 0, 0, 0, 0},                      // 2D immediate mode (uploaded by its own path)
    {412, 398, 356, 344, 298, 290, 0, 0},          // 2D toolkit: fill, stroke, font (perspective, parallel)
};

// Quadwords of a chain of n instructions: the tag, then per MPG of up to 256 instructions
// its data; the later MPG commands take an 8-byte slot in front of their data.
uint32_t ChainQuadwords(uint32_t n) {
  uint32_t bytes = 0;
  for (uint32_t left = n, first = 1; left; first = 0) {
    const uint32_t k = left < 256 ? left : 256;
    bytes += (first ? 0 : 8) + 8 * k;
    left -= k;
  }
  return 1 + (bytes + 15) / 16;
}

constexpr uint32_t Total() {
  uint32_t q = 3;  // the null program
  for (const auto& row : kSizes)
    for (uint32_t n : row) q += n ? ((n * 8 + 8 * (n / 256 + 1)) / 16 + 2) : 0;
  return q;
}

alignas(16) uint8_t g_code[Total() * 16];
uint32_t g_arrays[plat::kVu1Arrays][32];
uint32_t g_null = 0;
uint32_t g_mapped = 0;  // console address of g_code when the arrays were filled

void Put(uint8_t* at, uint32_t w) { std::memcpy(at, &w, 4); }

// Writes a chain at `at`; returns the quadwords used.
uint32_t ChainWrite(uint8_t* at, uint32_t array, uint32_t entry, uint32_t n) {
  const uint32_t qwc = ChainQuadwords(n) - 1;
  std::memset(at, 0, size_t(qwc + 1) * 16);
  Put(at, 0x60000000u | qwc);
  uint8_t* p = at + 8;  // the tag's upper half: NOP, then the first MPG
  uint32_t address = 0;
  for (uint32_t left = n; left;) {
    const uint32_t k = left < 256 ? left : 256;
    Put(p, 0);
    Put(p + 4, 0x4A000000u | (k & 0xFF) << 16 | address);
    p += 8;
    for (uint32_t i = 0; i < k; ++i, p += 8) {
      const uint32_t index = address + i;
      if (index == 0) {
        Put(p, plat::Vu1ProgramWord(array, entry));
        Put(p + 4, 0x000002FFu);
      } else {
        Put(p, 0x8000033Cu);
        Put(p + 4, index + 1 == n ? 0x400002FFu : 0x000002FFu);
      }
    }
    address += k;
    left -= k;
  }
  return qwc + 1;
}

void Build() {
  uint8_t* at = g_code;
  // The null program: two quadwords of four instruction pairs.
  std::memset(at, 0, 48);
  Put(at, 0x60000002u);
  Put(at + 12, 0x4A040000u);
  const uint32_t pairs[8] = {0x8000033Cu, 0x400002FFu, 0x8000033Cu, 0x000002FFu,
                             0x400007FDu, 0x000002FFu, 0x8000033Cu, 0x000002FFu};
  std::memcpy(at + 16, pairs, sizeof pairs);
  const uint32_t base = plat::DmaMap(g_code, sizeof g_code);
  g_mapped = base;
  g_null = base;
  uint32_t offset = 3;
  for (uint32_t a = 0; a < plat::kVu1Arrays; ++a) {
    for (uint32_t e = 0; e < 32; ++e) g_arrays[a][e] = g_null;
    for (uint32_t e = 0; e < 8; ++e) {
      const uint32_t n = kSizes[a][e];
      if (!n) continue;
      if (e % 2 == 1 && e >= 4 && kSizes[a][e - 1] == n) {
        g_arrays[a][e] = g_arrays[a][e - 1];  // the culling bit does not matter for lines
        continue;
      }
      g_arrays[a][e] = base + offset * 16;
      offset += ChainWrite(g_code + offset * 16, a, e, n);
    }
  }
}

// The chains are mapped for the DMA controller once; a reset of the controller (tests)
// drops the map, and the next use maps them again.
void Ensure() {
  if (!g_mapped || plat::DmaHost(g_mapped, 16) != g_code) Build();
}

}  // namespace

const uint32_t* KV2CodeArrayGet(uint32_t array) {
  if (array >= plat::kVu1Arrays) return nullptr;
  Ensure();
  return g_arrays[array];
}

const uint32_t* KV2BuiltInCodeArray() { return KV2CodeArrayGet(plat::kVu1ArrayBuiltIn); }

uint32_t KV2NullProgramAddress() {
  Ensure();
  return g_null;
}
