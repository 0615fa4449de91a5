// A fixed-size file in the state folder mapped into the process. Video memory and sound
// memory live in such files, so that what one program leaves there the next one finds.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Maps state/<name> (created and sized to `size` bytes when missing or shorter) shared
// and read-write. Halts with a message when the file cannot be made or mapped.
uint8_t* StateFileMap(const char* name, size_t size);

// Unmaps a mapping made by StateFileMap (tests use it to see a fresh process's view).
void StateFileUnmap(uint8_t* base, size_t size);

// Bounds-checked copies in and out of a mapping of `size` bytes.
bool StateFileWrite(uint8_t* base, size_t size, uint32_t offset, const void* src, size_t n);
bool StateFileRead(const uint8_t* base, size_t size, uint32_t offset, void* dst, size_t n);

}  // namespace plat
