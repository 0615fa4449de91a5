#include "platform/heap.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVO_ASAN 1
#endif
#ifdef KORVO_ASAN
// The address sanitizer's runtime takes over the allocator and keeps its own count.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace plat {
namespace {

// Each block carries its size in a header as wide as the strictest alignment.
constexpr size_t kHeader = alignof(std::max_align_t);
int64_t s_used = 0;
int64_t s_peak = 0;
int64_t s_blocks = 0;

size_t SizeOf(void* block) {
  size_t bytes;
  std::memcpy(&bytes, static_cast<uint8_t*>(block) - kHeader, sizeof bytes);
  return bytes;
}

void* Stamp(void* raw, size_t bytes) {
  std::memcpy(raw, &bytes, sizeof bytes);
  s_used += int64_t(bytes);
  s_blocks += 1;
  if (s_used > s_peak) s_peak = s_used;
  return static_cast<uint8_t*>(raw) + kHeader;
}

}  // namespace

void* HeapAlloc(size_t bytes) {
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  void* raw = std::malloc(bytes + kHeader);
  return raw != nullptr ? Stamp(raw, bytes) : nullptr;
}

void HeapFree(void* block) {
  if (block == nullptr) return;
  s_used -= int64_t(SizeOf(block));
  s_blocks -= 1;
  std::free(static_cast<uint8_t*>(block) - kHeader);
}

void* HeapResize(void* block, size_t bytes) {
  if (block == nullptr) return HeapAlloc(bytes);
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  const size_t old = SizeOf(block);
  void* raw = std::realloc(static_cast<uint8_t*>(block) - kHeader, bytes + kHeader);
  if (raw == nullptr) return nullptr;
  s_used -= int64_t(old);
  s_blocks -= 1;
  return Stamp(raw, bytes);
}

int64_t HeapUsed() { return s_used; }
int64_t HeapPeak() { return s_peak; }

int64_t HeapHostBytes() { return s_used + s_blocks * int64_t(kHeader); }
int64_t HeapBlocks() { return s_blocks; }

int64_t HostAllocatedBytes() {
#ifdef KORVO_ASAN
  return int64_t(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 m = mallinfo2();
  return int64_t(m.uordblks + m.hblkhd);
#endif
}

}  // namespace plat
