// The programs' global operator new and delete: on the console every object, array and
// standard container came from main memory's one heap, so here they come from
// platform/heap and are counted by it, by the heap report and by the memory scope open
// where they are made. Linked into each program (and the tests and benchmarks, which
// then count as the programs do), not into the libraries: a replacement belongs to the
// executable.
//
// The heap needs no start-up (its counts are constant-initialised), so objects made
// before main are counted too, and every block handed to delete came from here.
#include <cstddef>
#include <new>

#include "platform/heap.h"

namespace {

// As the standard asks of a replaceable operator new: the new-handler is called until it
// frees enough or gives up, and then std::bad_alloc is thrown.
void* Take(size_t bytes, size_t alignment) {
  if (bytes == 0) bytes = 1;
  for (;;) {
    void* block = plat::HeapAllocAligned(bytes, alignment);
    if (block != nullptr) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* TakeOrNull(size_t bytes, size_t alignment) noexcept {
  try {
    return Take(bytes, alignment);
  } catch (...) {
    return nullptr;
  }
}

constexpr size_t kPlain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(size_t bytes) { return Take(bytes, kPlain); }
void* operator new[](size_t bytes) { return Take(bytes, kPlain); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return TakeOrNull(bytes, kPlain); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return TakeOrNull(bytes, kPlain); }
void* operator new(size_t bytes, std::align_val_t a) { return Take(bytes, size_t(a)); }
void* operator new[](size_t bytes, std::align_val_t a) { return Take(bytes, size_t(a)); }
void* operator new(size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return TakeOrNull(bytes, size_t(a));
}
void* operator new[](size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return TakeOrNull(bytes, size_t(a));
}

void operator delete(void* block) noexcept { plat::HeapFree(block); }
void operator delete[](void* block) noexcept { plat::HeapFree(block); }
void operator delete(void* block, size_t) noexcept { plat::HeapFree(block); }
void operator delete[](void* block, size_t) noexcept { plat::HeapFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { plat::HeapFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { plat::HeapFree(block); }
void operator delete(void* block, std::align_val_t) noexcept { plat::HeapFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { plat::HeapFree(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { plat::HeapFree(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { plat::HeapFree(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { plat::HeapFree(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { plat::HeapFree(block); }
