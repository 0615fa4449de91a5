// A fixed-size file in the state folder mapped into the process. Video memory and sound
// memory live in such files, so that what one program leaves there the next one finds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Maps state/<name> (created and sized to `size` bytes when missing or shorter) shared
// and read-write. The file's space is reserved on the disk when it is mapped, so that a
// later write into the mapping can never fault on a full file system. The first mapping
// takes the state folder's lock (StateFolderLock). Halts with a message naming the file
// when it cannot be made, reserved or mapped.
uint8_t* StateFileMap(const char* name, size_t size);

// Unmaps a mapping made by StateFileMap (tests use it to see a fresh process's view).
void StateFileUnmap(uint8_t* base, size_t size);

// Bounds-checked copies in and out of a mapping of `size` bytes.
bool StateFileWrite(uint8_t* base, size_t size, uint32_t offset, const void* src, size_t n);
bool StateFileRead(const uint8_t* base, size_t size, uint32_t offset, void* dst, size_t n);

// One program at a time uses a state folder: the first one to map a state file holds the
// folder's lock (the file "lock" in it, naming the holder) until it ends or changes program.
// A second program on the same folder stops with a message naming the holder.
void StateFolderLock();
// Who holds a state folder's lock, as its open lock file `fd` names the holder ("another
// program" when it names none).
std::string StateFolderHolder(int fd);

// For a tool that only reads what programs left: state files are then memory of the tool's
// own, without the lock and without creating anything; video and sound memory hold the
// last hand-over (platform/hand_over.h).
void StateFilesReadOnly();

// Whether state/<name> exists as a file of at least `size` bytes (tests of what a program
// left in its state folder).
bool StateFilePresent(const char* name, size_t size);

}  // namespace plat
