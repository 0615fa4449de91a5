#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr int kWords = 31;
uint32_t g_table[kWords];
int g_front = 3;
int g_rear = 0;
bool g_seeded = false;

}  // namespace

void RpRandomSeedSet(uint32_t seed) {
  g_seeded = true;
  g_table[0] = seed;
  for (int i = 1; i < kWords; ++i) g_table[i] = g_table[i - 1] * 1103515245u + 12345u;
  g_rear = 0;
  g_front = 3;
  for (int i = 0; i < 310; ++i) RpRandomNext();
}

uint32_t RpRandomNext() {
  if (!g_seeded) RpRandomSeedSet(0x9A319039u);
  g_table[g_front] += g_table[g_rear];
  uint32_t result = g_table[g_front];
  if (++g_front == kWords) {
    g_front = 0;
    ++g_rear;
  } else if (++g_rear == kWords) {
    g_rear = 0;
  }
  return result >> 1;
}
