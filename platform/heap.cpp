#include "platform/heap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/halt.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVO_ASAN 1
#endif
#ifdef KORVO_ASAN
#include <sanitizer/asan_interface.h>
// The address sanitizer's runtime takes over the allocator and keeps its own count.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define KORVO_HIDE(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KORVO_SHOW(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KORVO_HIDE(p, n) ((void)(p), (void)(n))
#define KORVO_SHOW(p, n) ((void)(p), (void)(n))
#endif

namespace plat {
namespace {

// Each block carries a header just below it, as wide as the strictest ordinary alignment:
// its size, and how far below the block the host's allocation starts (further than the
// header for a block aligned more strictly). Under the address sanitizer the header is
// poisoned with the rest of the stretch below the block, so a write just below a block is
// reported as one.
constexpr size_t kHeader = alignof(std::max_align_t);
struct Header {
  size_t bytes;
  size_t offset;
};
static_assert(sizeof(Header) <= kHeader);

// Blocks are taken and given back from any thread (the kernel's threads run on host
// threads of their own, the window's sound on the sound device's).
std::atomic<int64_t> s_used{0};
std::atomic<int64_t> s_peak{0};
std::atomic<int64_t> s_blocks{0};
std::atomic<int64_t> s_taken{0};  // blocks ever handed out
std::atomic<int64_t> s_host{0};  // what the host's allocator handed out for them
std::atomic<int64_t> s_limit{INT64_MAX};
std::atomic<int64_t> s_refused{0};  // the last request refused for the limit

// False (and the request noted) when the block would take the heap past its limit. Blocks
// taken at once on several threads may pass it by what they take together; only the main
// thread allocates much.
bool Fits(size_t bytes) {
  if (int64_t(bytes) <= s_limit.load(std::memory_order_relaxed) - s_used.load(std::memory_order_relaxed)) return true;
  s_refused.store(int64_t(bytes), std::memory_order_relaxed);
  return false;
}

// The programs' answer when `new` finds the heap full, as the console's allocator had no
// more to give: say so and stop, rather than go on without the object.
void HeapFull() {
  Halt("Main memory's heap is full: %lld bytes asked with %lld of %lld bytes in use\n",
       static_cast<long long>(s_refused.load()), static_cast<long long>(s_used.load()),
       static_cast<long long>(s_limit.load()));
}

// The host allocation behind a block of this header.
size_t HostSize(const Header& h) {
  return h.offset == kHeader ? h.bytes + kHeader : (h.bytes + 2 * h.offset - 1) & ~(h.offset - 1);
}

Header Read(void* block) {
  void* at = static_cast<uint8_t*>(block) - kHeader;
  Header h;
  KORVO_SHOW(at, sizeof h);
  std::memcpy(&h, at, sizeof h);
  return h;
}

void* Stamp(void* raw, size_t offset, size_t bytes) {
  uint8_t* block = static_cast<uint8_t*>(raw) + offset;
  const Header h{bytes, offset};
  std::memcpy(block - kHeader, &h, sizeof h);
  KORVO_HIDE(raw, offset);
  s_host.fetch_add(int64_t(HostSize(h)), std::memory_order_relaxed);
  const int64_t used = s_used.fetch_add(int64_t(bytes), std::memory_order_relaxed) + int64_t(bytes);
  s_blocks.fetch_add(1, std::memory_order_relaxed);
  s_taken.fetch_add(1, std::memory_order_relaxed);
  int64_t peak = s_peak.load(std::memory_order_relaxed);
  while (used > peak && !s_peak.compare_exchange_weak(peak, used, std::memory_order_relaxed)) {
  }
  return block;
}

// The block's accounting undone; returns where the host's allocation starts.
void* Unstamp(void* block, const Header& h) {
  s_used.fetch_sub(int64_t(h.bytes), std::memory_order_relaxed);
  s_blocks.fetch_sub(1, std::memory_order_relaxed);
  s_host.fetch_sub(int64_t(HostSize(h)), std::memory_order_relaxed);
  return static_cast<uint8_t*>(block) - h.offset;
}

}  // namespace

void* HeapAlloc(size_t bytes) {
  if (bytes > SIZE_MAX - kHeader || !Fits(bytes)) return nullptr;
  void* raw = std::malloc(bytes + kHeader);
  return raw != nullptr ? Stamp(raw, kHeader, bytes) : nullptr;
}

void* HeapAllocAligned(size_t bytes, size_t alignment) {
  if (alignment <= kHeader) return HeapAlloc(bytes);
  if ((alignment & (alignment - 1)) != 0 || bytes > SIZE_MAX - 2 * alignment || !Fits(bytes)) return nullptr;
  // The header sits in the last kHeader bytes of a leading stretch one alignment long.
  void* raw = std::aligned_alloc(alignment, HostSize(Header{bytes, alignment}));
  return raw != nullptr ? Stamp(raw, alignment, bytes) : nullptr;
}

void HeapFree(void* block) {
  if (block == nullptr) return;
  std::free(Unstamp(block, Read(block)));
}

void* HeapResize(void* block, size_t bytes) {
  if (block == nullptr) return HeapAlloc(bytes);
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  const Header h = Read(block);
  if (bytes > h.bytes && !Fits(bytes - h.bytes)) {
    KORVO_HIDE(static_cast<uint8_t*>(block) - kHeader, sizeof h);
    return nullptr;
  }
  if (h.offset != kHeader) {  // an aligned block keeps its alignment only by a copy
    void* moved = HeapAllocAligned(bytes, h.offset);
    if (moved == nullptr) {
      KORVO_HIDE(static_cast<uint8_t*>(block) - kHeader, sizeof h);
      return nullptr;
    }
    std::memcpy(moved, block, h.bytes < bytes ? h.bytes : bytes);
    HeapFree(block);
    return moved;
  }
  void* raw = std::realloc(static_cast<uint8_t*>(block) - kHeader, bytes + kHeader);
  if (raw == nullptr) {
    KORVO_HIDE(static_cast<uint8_t*>(block) - kHeader, sizeof h);
    return nullptr;
  }
  Unstamp(block, h);
  return Stamp(raw, kHeader, bytes);
}

void HeapLimitSet(int64_t bytes) {
  s_limit.store(bytes, std::memory_order_relaxed);
  std::set_new_handler(HeapFull);
}

int64_t HeapUsed() { return s_used.load(std::memory_order_relaxed); }
int64_t HeapPeak() { return s_peak.load(std::memory_order_relaxed); }

int64_t HeapHostBytes() { return s_host.load(std::memory_order_relaxed); }
int64_t HeapBlocks() { return s_blocks.load(std::memory_order_relaxed); }
int64_t HeapAllocations() { return s_taken.load(std::memory_order_relaxed); }

int64_t HostAllocatedBytes() {
#ifdef KORVO_ASAN
  return int64_t(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 m = mallinfo2();
  return int64_t(m.uordblks + m.hblkhd);
#endif
}

}  // namespace plat
