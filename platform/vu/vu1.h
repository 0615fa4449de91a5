// The host vector unit 1: its interface (the VIF commands the console pipelines send on
// the VIF1 channel), its 1,024 quadwords of data memory and 2,048 instructions of micro
// memory, and the programs that run when a batch is started.
//
// Code is data here as on the console: a program is whatever the last program uploads
// (MPG) left in micro memory. Each program the engine uploads carries, in its first
// instruction pair, a word that names the code array and entry it was built for; the
// unit runs the C++ program of that entry, which reads the data memory the pipelines
// filled (input batch at the double-buffer top, transform, lights and constants at their
// fixed addresses) and sends graphics-processor packets down the unit's GS path. The
// null program (and any code the unit does not know) draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr uint32_t kVu1DataQuadwords = 1024;
constexpr uint32_t kVu1MicroInstructions = 2048;

// Code arrays the engine builds programs for.
enum Vu1CodeArray : uint32_t {
  kVu1ArrayBuiltIn = 0,
  kVu1ArraySkin = 1,
  kVu1ArrayBump = 2,
  kVu1ArrayEnvironment = 3,
  kVu1ArrayBumpEnvironment = 4,
  kVu1ArrayDual = 5,
  kVu1Array2D = 6,      // the 2D immediate mode's programs (vu1im2d.h)
  kVu1ArrayTool2D = 7,  // the 2D toolkit's fill, stroke and font programs (vu1tool2d.h)
  kVu1Arrays = 8,
};

// First lower word of a program of ours: the mark, the array (bits 3-5), the entry (0-7).
constexpr uint32_t kVu1ProgramMark = 0x4B325600u;
constexpr uint32_t Vu1ProgramWord(uint32_t array, uint32_t entry) {
  return kVu1ProgramMark | (array & 7) << 3 | (entry & 7);
}

// Back to power-on: memories cleared, interface state reset, counters zero.
void Vu1Reset();
// Installs the unit on the VIF1 channel of the DMA controller (and removes it with false).
void Vu1Attach(bool on);
// One VIF command with its data, as the DMA controller hands it over.
void Vu1Vif(uint32_t code, const uint8_t* data, size_t bytes);

// Data memory (1,024 quadwords) and micro memory (2,048 64-bit instructions).
uint8_t* Vu1Data();
const uint64_t* Vu1Micro();
// A quadword of data memory as four words or four floats.
const uint32_t* Vu1Words(uint32_t address);
const float* Vu1Floats(uint32_t address);

// Where the programs' GS packets go: the graphics processor's path when null.
using Vu1Output = void (*)(const void* quadwords, size_t count);
void Vu1OutputSet(Vu1Output output);

struct Vu1Counters {
  uint64_t programRuns;  // batches run by a program of ours
  uint64_t idleRuns;     // batches started on the null program or unknown code
  uint64_t uploads;      // MPG commands taken
  uint64_t vertices;     // input vertices read
  uint64_t primitives;   // primitives sent
};
const Vu1Counters& Vu1CountersGet();

// The program that a batch start would run now: array and entry, false for the null
// program or code that is not ours.
bool Vu1ProgramLoaded(uint32_t* array, uint32_t* entry);

// Runs one batch of `count` vertices from data-memory address `top` with the program of
// (array, entry); the interface calls it at every program start or continue.
void Vu1ProgramRun(uint32_t array, uint32_t entry, uint32_t top, uint32_t count);

}  // namespace plat
