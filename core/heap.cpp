#include "core/heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each block carries its size in a header as wide as the strictest alignment.
constexpr size_t kHeader = alignof(std::max_align_t);
int64_t s_used = 0;
int64_t s_peak = 0;

}  // namespace

void* Heap::Allocate(size_t bytes) {
  if (bytes > size_t(kSize) || s_used + int64_t(bytes) > kSize) return nullptr;
  uint8_t* p = static_cast<uint8_t*>(std::malloc(bytes + kHeader));
  if (!p) return nullptr;
  std::memcpy(p, &bytes, sizeof bytes);
  s_used += int64_t(bytes);
  if (s_used > s_peak) s_peak = s_used;
  return p + kHeader;
}

void Heap::Release(void* block) {
  if (!block) return;
  uint8_t* p = static_cast<uint8_t*>(block) - kHeader;
  size_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  s_used -= int64_t(bytes);
  std::free(p);
}

int32_t Heap::Used() { return int32_t(s_used); }
int32_t Heap::Free() { return kSize - int32_t(s_used); }
int32_t Heap::Size() { return kSize; }
int32_t Heap::Reserved() { return int32_t(s_peak); }

void Heap::Report() {
  std::printf("Heap Size : %08d   Heap Free     : %08d\n", Size(), Free());
  std::printf("Heap Used : %08d   Heap Reserved : %08d\n", Used(), Reserved());
}
