/*
 * Reads a SWAD directory straight out of the caller's memory, putting little-endian words together
 * byte by byte so that no alignment is needed. SNDWAD_SetData takes an image only after
 * SNDWAD_Valid has passed it, and the getters rely on that check. After a reset they answer as for
 * an empty container.
 */
#include "src/Audio/sndwad.h"

#include <cstring>

#include "platform/halt.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const uint8_t* Entry(const SNDWAD* r, int i) {
  // Without an image any index gives null; the stop below is for a bad index into a loaded
  // container.
  if (!r->image) return nullptr;
  if (i < 0 || static_cast<uint32_t>(i) >= Le32(r->image + 4)) plat::Halt("<SNDWAD> Invalid index\n");
  return r->directory + 16 * i;
}

int Fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

void SNDWAD_Reset(SNDWAD* r) {
  r->image = nullptr;
  r->directory = nullptr;
  r->size = 0;
}

// The container's own counts and offsets are checked against the bytes held: a count or
// a name offset that points past them would otherwise be read blindly.
bool SNDWAD_Valid(const void* image, uint32_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(image);
  bool ok = p && size >= 8 && std::memcmp(p, "SWAD", 4) == 0;
  const uint32_t n = ok ? Le32(p + 4) : 0;
  // Dividing the room instead of multiplying n keeps a huge count from overflowing: 40 bytes hold
  // (40 - 8) / 16 = 2 entries.
  ok = ok && n <= (size - 8) / 16;
  for (uint32_t i = 0; ok && i < n; ++i) {
    const uint32_t name = Le32(p + 8 + 16 * i);
    // The closing zero must lie inside too, as names are handed out as C strings.
    ok = name < size && std::memchr(p + name, 0, size - name) != nullptr;
  }
  return ok;
}

int SNDWAD_SetData(SNDWAD* r, const void* image, uint32_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(image);
  if (!SNDWAD_Valid(image, size)) {
    SNDWAD_Reset(r);
    plat::Halt("<SNDWAD> Not a valid SWAD file!\n");
  }
  r->image = p;
  r->size = size;
  r->directory = p + 8;
  return 1;
}

uint32_t SNDWAD_GetCount(const SNDWAD* r) { return r->image ? Le32(r->image + 4) : 0; }

const char* SNDWAD_GetName(const SNDWAD* r, int i) {
  const uint8_t* e = Entry(r, i);
  return e ? reinterpret_cast<const char*>(r->image + Le32(e)) : nullptr;
}

const char* SNDWAD_GetExtension(const SNDWAD* r, int i) {
  const char* name = SNDWAD_GetName(r, i);
  if (!name || !name[0]) return nullptr;
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

int32_t SNDWAD_GetOffset(const SNDWAD* r, int i) {
  const uint8_t* e = Entry(r, i);
  return e ? static_cast<int32_t>(Le32(e + 4)) : -1;
}

uint32_t SNDWAD_GetSize(const SNDWAD* r, int i) {
  const uint8_t* e = Entry(r, i);
  return e ? Le32(e + 8) : 0;
}

int SNDWAD_FindFile(const SNDWAD* r, const char* name) {
  const uint32_t n = SNDWAD_GetCount(r);
  for (uint32_t i = 0; i < n; ++i) {
    const char* a = SNDWAD_GetName(r, static_cast<int>(i));
    const char* b = name;
    while (*a && Fold(*a) == Fold(*b)) ++a, ++b;
    // Equal here means both names ended together; a mere prefix still has a character left on one
    // side.
    if (Fold(*a) == Fold(*b)) return static_cast<int>(i);
  }
  return -1;
}
