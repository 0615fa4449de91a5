#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVO_TEST_ASAN 1
#endif

namespace {

struct alignas(64) Wide {
  uint8_t bytes[192];
};

// Every form of `new` the programs use takes its block from the heap and gives it back with
// the matching delete: what it holds is counted while it lives, and over-aligned objects
// keep their alignment.
TEST(Heap, EveryKindOfNewIsCountedUntilItsDelete) {
  const struct {
    const char* what;
    std::function<std::function<void()>(void**)> make;  // makes it, returns its delete
    int64_t atLeast;
    size_t alignment;
  } cases[] = {
      {"an object", [](void** at) {
         auto* p = new std::pair<int64_t, int64_t>{};
         *at = p;
         return std::function<void()>([p] { delete p; });
       }, 16, 16},
      {"an array", [](void** at) {
         auto* p = new double[1000];
         *at = p;
         return std::function<void()>([p] { delete[] p; });
       }, 8000, 16},
      {"a standard vector", [](void** at) {
         auto* v = new std::vector<uint8_t>(100000, 7);
         *at = v->data();
         return std::function<void()>([v] { delete v; });
       }, 100000, 16},
      {"a long string", [](void** at) {
         auto* s = new std::string(5000, 'x');
         *at = s->data();
         return std::function<void()>([s] { delete s; });
       }, 5001, 16},
      {"an over-aligned object", [](void** at) {
         auto* p = new Wide;
         *at = p;
         return std::function<void()>([p] { delete p; });
       }, 192, 64},
      {"an over-aligned array", [](void** at) {
         auto* p = new Wide[10];
         *at = p;
         return std::function<void()>([p] { delete[] p; });
       }, 1920, 64},
      {"without exceptions", [](void** at) {
         auto* p = new (std::nothrow) int[300];
         *at = p;
         return std::function<void()>([p] { delete[] p; });
       }, 1200, 16},
      {"a shared object", [](void** at) {
         auto* p = new std::shared_ptr<Wide>(std::make_shared<Wide>());
         *at = p->get();
         return std::function<void()>([p] { delete p; });
       }, 192, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t used = plat::HeapUsed(), blocks = plat::HeapBlocks(), taken = plat::HeapAllocations();
    void* at = nullptr;
    std::function<void()> release = c.make(&at);
    ASSERT_NE(at, nullptr);
    EXPECT_GE(plat::HeapUsed() - used, c.atLeast);
    EXPECT_GT(plat::HeapBlocks(), blocks);
    EXPECT_GT(plat::HeapAllocations(), taken);
    EXPECT_GE(plat::HeapPeak(), plat::HeapUsed());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % c.alignment, 0u);
    release();
    release = nullptr;
    EXPECT_EQ(plat::HeapUsed(), used);
    EXPECT_EQ(plat::HeapBlocks(), blocks);
  }
}

// The kernel's threads and the window's sound run on host threads of their own: blocks
// taken and given back on several threads at once leave the counts exact.
TEST(Heap, CountsStayExactWhenThreadsAllocateTogether) {
  std::vector<std::thread> threads;
  threads.reserve(4);
  const int64_t used = plat::HeapUsed(), blocks = plat::HeapBlocks(), host = plat::HeapHostBytes();
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::vector<std::unique_ptr<uint8_t[]>> held(64);
      for (int i = 0; i < 20000; ++i) {
        held[size_t(i * 7 + t) % held.size()].reset(new uint8_t[size_t(16 + (i * 13 + t) % 700)]);
        if (i % 5 == 0) {
          void* b = plat::HeapAllocAligned(size_t(100 + i % 50), 128);
          b = plat::HeapResize(b, size_t(300 + i % 90));
          plat::HeapFree(b);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(plat::HeapUsed(), used);
  EXPECT_EQ(plat::HeapBlocks(), blocks);
  EXPECT_EQ(plat::HeapHostBytes(), host);
}

// Resizing keeps the content and the alignment; odd alignments are refused.
TEST(Heap, ResizeKeepsContentAndAlignment) {
  for (size_t alignment : {size_t(16), size_t(64), size_t(4096)}) {
    SCOPED_TRACE(alignment);
    const int64_t used = plat::HeapUsed();
    auto* b = static_cast<uint8_t*>(plat::HeapAllocAligned(100, alignment));
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 100; ++i) b[i] = uint8_t(i);
    b = static_cast<uint8_t*>(plat::HeapResize(b, 5000));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignment, 0u);
    EXPECT_EQ(plat::HeapUsed() - used, 5000);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(b[i], uint8_t(i));
    plat::HeapFree(b);
    EXPECT_EQ(plat::HeapUsed(), used);
  }
  EXPECT_EQ(plat::HeapAllocAligned(64, 48), nullptr);
}

// A program's heap holds no more than its limit: the heap's own calls and `new` without
// exceptions get nothing, a plain `new` stops the program saying so, and nothing is
// handed out past the limit.
TEST(HeapDeathTest, PastTheLimitAllocationsFailAndNewStopsTheProgram) {
  EXPECT_EXIT(
      {
        plat::HeapLimitSet(plat::HeapUsed() + 1000000);
        auto* kept = new uint8_t[600000];
        if (plat::HeapAlloc(500000) != nullptr) std::_Exit(3);
        if (new (std::nothrow) uint8_t[500000] != nullptr) std::_Exit(4);
        void* grown = plat::HeapResize(kept, 1100000);
        if (grown != nullptr) std::_Exit(5);
        if (plat::HeapAlloc(300000) == nullptr) std::_Exit(6);  // what is left still serves
        std::vector<uint8_t> more(500000);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(1), "Main memory's heap is full: 500000 bytes asked");
}

#ifdef KORVO_TEST_ASAN
// Blocks from the heap stay under the address sanitizer's watch: writing past an array,
// just below a block (into the heap's own header) or into a deleted object is reported.
TEST(HeapDeathTest, TheSanitizerStillSeesFaultsInTheHeapsBlocks) {
  const struct {
    const char* what;
    void (*fault)();
    const char* report;
  } cases[] = {
      {"past the end", [] {
         auto* volatile p = new uint8_t[40];
         p[40] = 1;
       }, "heap-buffer-overflow"},
      {"below the start", [] {
         auto* volatile p = new uint8_t[40];
         p[-4] = 1;
       }, "use-after-poison"},
      {"after delete", [] {
         auto* volatile p = new std::vector<int>(10);
         delete p;
         p->push_back(1);
       }, "heap-use-after-free"},
      {"deleted twice", [] {
         auto* volatile p = new int[4];
         delete[] p;
         delete[] p;
       }, "double-free|use-after-free"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.fault(), c.report);
  }
}
#endif

}  // namespace
