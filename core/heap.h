// The program's heap as the console had it: 28,579,100 bytes (32 MB of main memory less
// the program image and static data). Everything the game and the engine allocate is taken
// from main memory's heap and counted (platform/heap.h: the engine's memory functions, the
// loaders' blocks, and every object, array and standard container through the global
// operator new), so the report is the same from run to run.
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
