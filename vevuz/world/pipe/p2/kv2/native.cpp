// Pre-instanced geometry and world-sector data: the DMA packets of an object's instance
// entries stored as extension 0x510 and loaded straight into heap entries, so the
// console pipelines only call them. REF addresses travel as quadword offsets from the
// start of their packet.
#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldmod.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kNative = 0x01000000u;
constexpr uint32_t kPlatform = 4;

// Slot 0 of a table holds the mesh count itself, cast to a pointer; the entries follow in slots 1
// to count. A null table counts as empty.
uint32_t Count(ResourceEntry** table) { return table ? uint32_t(reinterpret_cast<uintptr_t>(table[0])) : 0; }

// Measures from the aligned packet start to the end of the entry's storage, not by dmaBytes. Size
// and Write both take their lengths from here, which keeps the announced chunk length equal to the
// bytes written.
uint32_t DataBytes(ResourceEntry* e) {
  const KV2InstanceHeader* h = KV2InstanceOf(e);
  const uint8_t* end = static_cast<const uint8_t*>(RwResourceEntryData(e)) + e->size;
  return uint32_t(end - h->dmaData);
}

// Walks the packet's tags; `fix` rewrites a REF tag's address word. False when the walk
// leaves the data or meets a REF whose block does not lie inside it. Any tag other
// than CNT and REF ends the walk.
template <typename Fix>
bool Walk(uint8_t* data, uint32_t bytes, bool* sawRef, Fix fix) {
  const uint32_t quadwords = bytes / 16;
  for (uint32_t at = 0; at < quadwords;) {
    uint32_t w[2];
    std::memcpy(w, data + 16 * at, 8);
    // The tag id sits in bits 28-30 and the quadword count in the low 16 bits: 0x10000003 gives id
    // 1 and count 3, so the walk moves on by four quadwords.
    const uint32_t id = (w[0] >> 28) & 7, qwc = w[0] & 0xFFFF;
    if (id == 1) {
      at += 1 + qwc;
    } else if (id == 3) {
      if (sawRef) *sawRef = true;
      uint32_t address = w[1];
      if (!fix(address, qwc)) return false;
      std::memcpy(data + 16 * at + 4, &address, 4);
      // A REF tag's data lies elsewhere, so just the tag itself is stepped over.
      at += 1;
    } else {
      return true;
    }
  }
  return true;
}

ResourceEntry*** TableOf(void* object, bool sector) {
  return sector ? KV2SectorTable(object) : KV2GeometryTable(object);
}

// A sector follows the flag of its world; when that world is not found, the sector counts as not
// pre-instanced.
bool Preinstanced(const void* object, bool sector) {
  if (sector) {
    const RpWorldObj* w = RpSectorWorldFind(static_cast<const RpWorldSectorObj*>(object));
    return w && (w->flags & kNative);
  }
  return (static_cast<const RpGeometryObj*>(object)->flags & kNative) != 0;
}

uint32_t MeshCount(void* object, bool sector) {
  const RpMeshHeaderObj* h =
      sector ? static_cast<RpWorldSectorObj*>(object)->mesh : static_cast<RpGeometryObj*>(object)->mesh;
  return h ? h->numMeshes : 0;
}

// Loads the chunk that Write makes: a platform word, then per mesh a length, an alignment flag and
// the packet. `left` counts down the chunk bytes still unread, so a record cannot claim more than
// the chunk holds.
void* Read(Stream* stream, void* object, bool sector) {
  uint32_t length = 0, version = 0;
  if (!RwStreamChunkSeek(stream, 1, &length, &version)) {
    RwErrorPostCode(2, int32_t(0x80000004u));
    return nullptr;
  }
  uint32_t platform = 0;
  if (length < 4 || RwStreamBytesGet(stream, &platform, 4) != 4 || platform != kPlatform) return nullptr;
  uint32_t left = length - 4;
  // One record per mesh: the count comes from the mesh header, never from the materials.
  ResourceEntry*** table = TableOf(object, sector);
  if (!table) return nullptr;
  const uint32_t n = MeshCount(object, sector);
  if (!*table || Count(*table) != n) RxKV2ResEntryTableReset(table, n);
  if (!*table) return nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t head[2];
    if (left < 8 || RwStreamBytesGet(stream, head, 8) != 8) return nullptr;
    left -= 8;
    const uint32_t L = head[0];
    if (L > left) return nullptr;
    // The extra 128 bytes pay for rounding the packet start up, which skips at most 127.
    const uint32_t size = uint32_t(sizeof(KV2InstanceHeader)) + 128 + L;
    auto* e = static_cast<ResourceEntry*>(RwEngineInstance->memoryFunctions.alloc(sizeof(ResourceEntry) + size));
    if (!e) return nullptr;
    e->next = e->prev = nullptr;
    e->size = int32_t(size);
    e->owner = object;
    e->ownerRef = &(*table)[1 + i];
    e->destroy = KV2InstanceEntryRelease;
    // The old entry must go before the slot is overwritten, or the table's pointer to it would be
    // lost.
    if ((*table)[1 + i]) RwResourceEntryFree((*table)[1 + i]);
    (*table)[1 + i] = e;
    KV2InstanceHeader* h = KV2InstanceOf(e);
    std::memset(h, 0, sizeof *h);
    // A packet written without REF tags carries 1 and starts on a 128-byte boundary, others on 64.
    // With the header ending at 0x1010, the packet starts at 0x1080 or 0x1040.
    const uintptr_t align = head[1] == 1 ? 128 : 64;
    h->dmaData = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(h + 1) + align - 1) & ~(align - 1));
    h->dmaBytes = L;
    if (RwStreamBytesGet(stream, h->dmaData, L) != L) return nullptr;
    left -= L;
    h->dmaAddress = plat::DmaMap(h->dmaData, L ? L : 16);
    h->heapMapped = h->dmaAddress;
    // Every REF must name a block inside this packet.
    const uint32_t base = h->dmaAddress;
    if (!Walk(h->dmaData, L, nullptr, [&](uint32_t& address, uint32_t qwc) {
          // Offsets count quadwords, and the products are 64-bit because 0x10000000 x 16 would
          // wrap to 0 in 32 bits. With L = 64, offset 2 with count 2 ends at 64 and passes; offset
          // 4 with count 0 is refused by the second test for starting at the end.
          if (uint64_t(address) * 16 + uint64_t(qwc) * 16 > L || uint64_t(address) * 16 >= L) return false;
          address = base + 16 * address;
          return true;
        }))
      return nullptr;
  }
  return object;
}

// Gives 0 for an object that is not pre-instanced or has no table, and Write then puts nothing in
// the stream. The 16 covers the 12-byte chunk head and the platform word; one entry of 256 bytes
// makes 16 + 8 + 256 = 280.
int32_t Size(const void* object, bool sector) {
  if (!Preinstanced(object, sector)) return 0;
  ResourceEntry*** table = TableOf(const_cast<void*>(object), sector);
  if (!table || !*table) return 0;
  uint32_t total = 16;
  for (uint32_t i = 1; i <= Count(*table); ++i)
    if ((*table)[i]) total += 8 + DataBytes((*table)[i]);
  return int32_t(total);
}

Stream* Write(Stream* stream, const void* object, bool sector) {
  ResourceEntry*** table = TableOf(const_cast<void*>(object), sector);
  const int32_t size = Size(object, sector);
  if (!size) return stream;
  if (!RwStreamChunkHeadPut(stream, 1, uint32_t(size - 12), 0x33002, 0xFFFF)) return nullptr;
  const uint32_t platform = kPlatform;
  if (!RwStreamBytesPut(stream, &platform, 4)) return nullptr;
  for (uint32_t i = 1; i <= Count(*table); ++i) {
    ResourceEntry* e = (*table)[i];
    if (!e) continue;
    KV2InstanceHeader* h = KV2InstanceOf(e);
    // The packet is about to be changed in place, so transfers still reading it get up to 100000
    // spins to finish.
    for (int spins = 0; h->pendingTransfers > 0 && spins < 100000; ++spins) plat::DmaSpin();
    const uint32_t L = DataBytes(e);
    const uint32_t base = h->dmaAddress;
    bool sawRef = false;
    Walk(h->dmaData, L, &sawRef, [&](uint32_t& address, uint32_t) {
      // With the packet at 0x2000, a REF to 0x2040 becomes offset 4, which Read can add to a new
      // base.
      address = (address - base) / 16;
      return true;
    });
    const uint32_t head[2] = {L, sawRef ? 0u : 1u};
    // The result is kept rather than returned at once, because the addresses must be put back even
    // when the stream fails; the packet in memory would otherwise hold offsets in place of DMA
    // addresses.
    const bool ok = RwStreamBytesPut(stream, head, 8) && RwStreamBytesPut(stream, h->dmaData, L);
    Walk(h->dmaData, L, nullptr, [&](uint32_t& address, uint32_t) {
      address = base + 16 * address;
      return true;
    });
    if (!ok) return nullptr;
  }
  return stream;
}

void FreeAll(ResourceEntry** table) {
  for (uint32_t i = 1; i <= Count(table); ++i)
    if (table[i]) RwResourceEntryFree(table[i]);
}

// These callbacks ignore the length they are handed, since the data carries its own chunk head. A
// failed read is turned into a null stream.
Stream* GeometryReadCb(Stream* s, int32_t, void* o, int32_t, int32_t) { return KV2NativeGeometryRead(s, static_cast<RpGeometryObj*>(o)) ? s : nullptr; }
Stream* GeometryWriteCb(Stream* s, int32_t, const void* o, int32_t, int32_t) { return KV2NativeGeometryWrite(s, static_cast<const RpGeometryObj*>(o)); }
int32_t GeometrySizeCb(const void* o, int32_t, int32_t) { return KV2NativeGeometrySizeGet(static_cast<const RpGeometryObj*>(o)); }
Stream* SectorReadCb(Stream* s, int32_t, void* o, int32_t, int32_t) { return KV2NativeSectorRead(s, static_cast<RpWorldSectorObj*>(o)) ? s : nullptr; }
Stream* SectorWriteCb(Stream* s, int32_t, const void* o, int32_t, int32_t) { return KV2NativeSectorWrite(s, static_cast<const RpWorldSectorObj*>(o)); }
int32_t SectorSizeCb(const void* o, int32_t, int32_t) { return KV2NativeSectorSizeGet(static_cast<const RpWorldSectorObj*>(o)); }

}  // namespace

RpGeometryObj* KV2NativeGeometryRead(Stream* stream, RpGeometryObj* g) {
  return static_cast<RpGeometryObj*>(Read(stream, g, false));
}
Stream* KV2NativeGeometryWrite(Stream* stream, const RpGeometryObj* g) { return Write(stream, g, false); }
int32_t KV2NativeGeometrySizeGet(const RpGeometryObj* g) { return Size(g, false); }
RpWorldSectorObj* KV2NativeSectorRead(Stream* stream, RpWorldSectorObj* s) {
  return static_cast<RpWorldSectorObj*>(Read(stream, s, true));
}
Stream* KV2NativeSectorWrite(Stream* stream, const RpWorldSectorObj* s) { return Write(stream, s, true); }
int32_t KV2NativeSectorSizeGet(const RpWorldSectorObj* s) { return Size(s, true); }

int32_t KV2GeometryInstanceDataFree(RpGeometryObj* g) {
  ResourceEntry*** table = KV2GeometryTable(g);
  if (!table) return 1;
  const uint32_t n = g->mesh ? g->mesh->numMeshes : 0;
  if (!*table || Count(*table) != n) RxKV2ResEntryTableReset(table, n);
  if (*table) FreeAll(*table);
  return 1;
}

int32_t KV2SectorInstanceDataFree(RpWorldSectorObj* s) {
  ResourceEntry*** table = KV2SectorTable(s);
  if (table && *table) FreeAll(*table);
  return 1;
}

// The sector callbacks are registered only if the geometry ones were accepted; a negative result
// means refusal.
bool KV2NativeStreamAttach() {
  return RpGeometryExtensionStreamRegister(RpNativeDataPluginId, GeometryReadCb, GeometryWriteCb, GeometrySizeCb) >= 0 &&
         RpWorldSectorExtensionStreamRegister(RpNativeDataPluginId, SectorReadCb, SectorWriteCb, SectorSizeCb) >= 0;
}
