// The graphics processor's 4 MB of video memory. It is a file in the state folder mapped
// into the process, so what one program leaves there the next program finds.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr uint32_t kVramSize = 4u * 1024u * 1024u;

// Base of the mapped video memory (kVramSize bytes); mapped on first use.
uint8_t* VramBase();

// Whoever draws into video memory on threads of its own (the host graphics processor)
// names how to finish what it has begun: run before video memory is handed out (VramBase,
// the copies), released, or left to the next program (VramFinish).
void VramDrawerSet(void (*finish)());
void VramFinish();
// The mapping as that drawer itself takes it, without finishing.
uint8_t* VramBaseDrawing();

// Copies between main memory and video memory; false when the range leaves video memory.
// The tools and tests that look at what a program left there use them.
bool VramWrite(uint32_t offset, const void* src, size_t n);
bool VramRead(uint32_t offset, void* dst, size_t n);

}  // namespace plat

namespace plat {

// Drops the mapping; the next VramBase maps the file again (as a new program would).
void VramRelease();

}  // namespace plat
