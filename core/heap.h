// The program's heap as the console had it: 28,579,100 bytes (32 MB of main memory less
// the program image and static data). Everything the game and the engine allocate from main
// memory's heap is counted (platform/heap.h), so the report is the same from run to run.
#pragma once
#include <cstddef>
#include <cstdint>

class Heap {
 public:
  static constexpr int32_t kSize = 28579100;

  static void* Allocate(size_t bytes);  // null when the heap would overflow
  static void Release(void* block);

  static int32_t Used();
  static int32_t Free();
  static int32_t Size();
  static int32_t Reserved();  // the most ever in use: what was taken from the system
  // "Heap Size : %08d   Heap Free     : %08d\n" "Heap Used : %08d   Heap Reserved : %08d\n"
  static void Report();
};

// The game's objects made with `new` come from main memory's heap, as the console's C++
// runtime took them from its C library's: a class that derives from HeapObject is counted
// by the heap and by the memory scope open where it is made. Throws std::bad_alloc when
// the host has no memory left, as a plain `new` does.
class HeapObject {
 public:
  static void* operator new(size_t bytes);
  static void* operator new[](size_t bytes);
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;
};
