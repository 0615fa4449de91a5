// The I/O processor. Its modules are stand-ins inside this process: a reboot or a module
// load succeeds when the module's file is on the disc, and every load is recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Reboots the I/O processor with a replacement image ("cdrom0:\MODULES\X.IMG;1").
// Always accepted; the image's name is recorded.
bool IopReboot(const char* imagePath);
bool IopRebootDone();                 // the reboot has finished (at once on the host)
const std::string& IopRebootImage();  // the last image asked for

// The remote-call, file and module-loading services restarted after a reboot.
void IopServicesStart();

// Loads a module "cdrom0:\MODULES\NAME.IRX" (no version). Succeeds when the device is
// "cdrom0:" and the file (with ";1") is on the disc; the name is then recorded.
bool IopModuleLoad(const char* path, int argLength, const char* args);

// The file names (upper case, no folder) of the modules loaded since the last reboot.
const std::vector<std::string>& IopModules();
bool IopModuleLoaded(const char* name);  // tests; case-insensitive, "padman.irx" or "PADMAN.IRX"

void IopReset();  // tests; also empties the heap and forgets main-memory regions

// ---- the I/O processor's memory -------------------------------------------------------
// 2 MB of its own; the part above kIopHeapBase is its heap. Addresses are offsets into it.
constexpr uint32_t kIopMemorySize = 2u * 1024u * 1024u;
constexpr uint32_t kIopHeapBase = 0x40000;  // below: the kernel and the modules' code

// Allocates `bytes` (rounded up to 64) from the heap, first fit; 0 when it does not fit.
uint32_t IopAlloc(uint32_t bytes);
// Frees a block IopAlloc gave; false when `address` starts none.
bool IopFree(uint32_t address);
uint32_t IopHeapFree();         // free bytes of the heap
uint32_t IopHeapLargestFree();  // largest free block
// Host view of `bytes` at `address`; null when the range leaves the memory.
uint8_t* IopMemory(uint32_t address, uint32_t bytes);
// DMA from main memory into I/O-processor memory (complete on return); false outside.
bool IopDmaWrite(uint32_t address, const void* src, uint32_t bytes);
// Reads I/O-processor memory back into main memory; false outside.
bool IopRead(uint32_t address, void* dst, uint32_t bytes);

// ---- main memory as the I/O processor addresses it ------------------------------------
// A region of main memory handed to the I/O processor (a reply area, a read destination)
// gets a 32-bit address, as on the console, where a host pointer would not fit a message
// word. 0 when the table is full or `host` is null.
uint32_t IopMainMap(void* host, uint32_t bytes);
// Host pointer of `bytes` at a mapped address; null when not wholly inside one region.
uint8_t* IopMainHost(uint32_t address, uint32_t bytes);
void IopMainUnmap(uint32_t address);

}  // namespace plat
