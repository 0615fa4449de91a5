/*
 * Stands in for the I/O processor with three pieces of state: the reboot image and module names, a
 * byte array with a list of allocated heap blocks, and a table giving host pointers 32-bit
 * addresses. Loading runs no module code; it looks the file up on the disc and records its name.
 * IopAlloc only books address ranges, while IopDmaWrite and IopRead reach the bytes through the
 * bounds check in IopMemory. IopReboot touches only the image and module names, so allocations and
 * mappings outlive it.
 */
#include "platform/iop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/disc.h"

namespace plat {
namespace {

std::string g_image;
std::vector<std::string> g_modules;

uint8_t g_memory[kIopMemorySize];
struct Block {
  uint32_t address, bytes;
};
std::vector<Block> g_used;  // sorted by address

struct MainRegion {
  uint8_t* host;
  uint32_t address, bytes;
};
constexpr int kMainRegions = 64;
MainRegion g_main[kMainRegions];
uint32_t g_nextMain = 0x00100000;

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

bool IopReboot(const char* imagePath) {
  g_image = imagePath ? imagePath : "";
  g_modules.clear();
  return true;
}

bool IopRebootDone() { return true; }
const std::string& IopRebootImage() { return g_image; }
void IopServicesStart() {}

bool IopModuleLoad(const char* path, int /*argLength*/, const char* /*args*/) {
  if (!path || strncasecmp(path, "cdrom0:", 7) != 0) return false;
  std::string discName = std::string(path + 7);
  if (discName.empty()) return false;
  // The lookup name carries a version and keeps its folder, so \MODULES\PADMAN.IRX is searched as
  // \MODULES\PADMAN.IRX;1, while the name recorded below is just PADMAN.IRX.
  if (discName.find(';') == std::string::npos) discName += ";1";
  DiscFile f{};
  if (!DiscSearch(discName.c_str(), &f)) {
    // The program ends on a module it cannot load; say which one, and on what disc.
    if (DiscType() != kDiscTypeNone) std::fprintf(stderr, "disc image %s: no module %s\n", DiscImagePath().c_str(), path + 7);
    return false;
  }
  std::string file = path + 7;
  size_t sep = file.find_last_of("\\/");
  if (sep != std::string::npos) file = file.substr(sep + 1);
  g_modules.push_back(Upper(file));
  return true;
}

const std::vector<std::string>& IopModules() { return g_modules; }

bool IopModuleLoaded(const char* name) {
  if (!name) return false;
  std::string u = Upper(name);
  for (const std::string& m : g_modules) {
    if (m == u) return true;
  }
  return false;
}

void IopReset() {
  g_image.clear();
  g_modules.clear();
  g_used.clear();
  for (MainRegion& r : g_main) r = MainRegion{};
  g_nextMain = 0x00100000;
}

uint32_t IopAlloc(uint32_t bytes) {
  if (bytes == 0 || bytes > kIopMemorySize) return 0;
  // Rounds up to a multiple of 64, so 100 becomes 163 & ~63 = 128. The size check above keeps the
  // addition from wrapping.
  const uint32_t size = (bytes + 63u) & ~63u;
  uint32_t at = kIopHeapBase;
  size_t i = 0;
  for (; i < g_used.size(); ++i) {
    // Here at is the end of the previous block, so the difference is the gap before block i.
    // Inserting at i keeps the list sorted, which this subtraction relies on.
    if (g_used[i].address - at >= size) break;
    at = g_used[i].address + g_used[i].bytes;
  }
  // No gap was large enough, so the space after the last block must do.
  if (i == g_used.size() && kIopMemorySize - at < size) return 0;
  g_used.insert(g_used.begin() + static_cast<long>(i), Block{at, size});
  return at;
}

bool IopFree(uint32_t address) {
  for (size_t i = 0; i < g_used.size(); ++i) {
    if (g_used[i].address == address) {
      g_used.erase(g_used.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

uint32_t IopHeapFree() {
  uint32_t used = 0;
  for (const Block& b : g_used) used += b.bytes;
  return kIopMemorySize - kIopHeapBase - used;
}

uint32_t IopHeapLargestFree() {
  uint32_t at = kIopHeapBase, best = 0;
  for (const Block& b : g_used) {
    best = std::max(best, b.address - at);
    at = b.address + b.bytes;
  }
  return std::max(best, kIopMemorySize - at);
}

uint8_t* IopMemory(uint32_t address, uint32_t bytes) {
  // Comparing against the room left avoids the overflow that address + bytes could have.
  if (address > kIopMemorySize || bytes > kIopMemorySize - address) return nullptr;
  return g_memory + address;
}

bool IopDmaWrite(uint32_t address, const void* src, uint32_t bytes) {
  uint8_t* dst = IopMemory(address, bytes);
  if (!dst || (!src && bytes)) return false;
  if (bytes) std::memcpy(dst, src, bytes);
  return true;
}

bool IopRead(uint32_t address, void* dst, uint32_t bytes) {
  const uint8_t* src = IopMemory(address, bytes);
  if (!src || (!dst && bytes)) return false;
  if (bytes) std::memcpy(dst, src, bytes);
  return true;
}

uint32_t IopMainMap(void* host, uint32_t bytes) {
  if (!host) return 0;
  for (MainRegion& r : g_main) {
    if (r.host) continue;
    r = MainRegion{static_cast<uint8_t*>(host), g_nextMain, bytes};
    g_nextMain += (bytes + 63u) & ~63u;
    if (g_nextMain >= 0x40000000u) g_nextMain = 0x00100000;  // wraps long after use
    return r.address;
  }
  return 0;
}

uint8_t* IopMainHost(uint32_t address, uint32_t bytes) {
  for (const MainRegion& r : g_main) {
    // The offset is checked against the region's length before being subtracted from it, so the
    // remainder cannot wrap. In a 256-byte region, offset 250 leaves 6 bytes and a 16-byte request
    // is refused.
    if (r.host && address >= r.address && address - r.address <= r.bytes &&
        bytes <= r.bytes - (address - r.address))
      return r.host + (address - r.address);
  }
  return nullptr;
}

void IopMainUnmap(uint32_t address) {
  for (MainRegion& r : g_main) {
    if (r.host && r.address == address) r = MainRegion{};
  }
}

}  // namespace plat
