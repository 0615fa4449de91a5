#include "vevuz/plugin/random/rprandom.h"

#include "vevuz/src/rwcore.h"

namespace {

constexpr int32_t kWords = 31;
constexpr uint32_t kOpenSeed = 0x9A319039u;

struct RpRandomState {
  uint32_t* table;
  uint32_t* front;  // receives the next sum, always 3 entries ahead of rear
  uint32_t* rear;
  uint32_t* end;
};

// The statics of the installed generator while its table exists (open seeds before the
// engine counts as running), else null.
RpRandomState* State() {
  int32_t offset = RwEngineExtensionOffsetGet(rwID_RANDOMPLUGIN);
  if (offset < 0) return nullptr;
  auto* st = static_cast<RpRandomState*>(RwEngineStatics(offset));
  return st->table ? st : nullptr;
}

void* RpRandomOpen(void* engine, int32_t offset, int32_t) {
  auto* st = reinterpret_cast<RpRandomState*>(static_cast<uint8_t*>(engine) + offset);
  st->table = static_cast<uint32_t*>(RwMemoryFunctionsGet()->alloc(kWords * sizeof(uint32_t)));
  if (!st->table) return nullptr;
  st->end = st->table + kWords;
  st->front = st->table + 3;
  st->rear = st->table;
  RpRandomSeedSet(kOpenSeed);
  return engine;
}

void* RpRandomClose(void* engine, int32_t offset, int32_t) {
  auto* st = reinterpret_cast<RpRandomState*>(static_cast<uint8_t*>(engine) + offset);
  if (st->table) RwMemoryFunctionsGet()->free(st->table);
  *st = RpRandomState{};
  return engine;
}

uint32_t Next(RpRandomState* st) {
  *st->front += *st->rear;
  uint32_t result = *st->front;
  if (++st->front == st->end) {
    st->front = st->table;
    ++st->rear;
  } else if (++st->rear == st->end) {
    st->rear = st->table;
  }
  return result >> 1;
}

}  // namespace

bool RpRandomInstall() {
  return RwEngineExtensionRegister(int32_t(sizeof(RpRandomState)), rwID_RANDOMPLUGIN, RpRandomOpen,
                                   RpRandomClose) >= 0;
}

void RpRandomSeedSet(uint32_t seed) {
  RpRandomState* st = State();
  if (!st) return;
  // The table is the linear congruential sequence that starts at the seed itself. Sums carry
  // only upwards, so a result's low k bits follow the seed's low k bits alone: callers that
  // want unrelated streams from nearby numbers spread the seed first (the host does).
  st->table[0] = seed;
  for (int32_t i = 1; i < kWords; ++i) st->table[i] = st->table[i - 1] * 1103515245u + 12345u;
  st->rear = st->table;
  st->front = st->table + 3;
  for (int i = 0; i < 310; ++i) Next(st);
}

uint32_t RpRandomNext() {
  RpRandomState* st = State();
  return st ? Next(st) : 0;
}
