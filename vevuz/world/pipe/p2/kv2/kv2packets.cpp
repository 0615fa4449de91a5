// Vector-unit input packets: how a mesh is cut into batches that fit the unit's double
// buffer, the packet template of each mesh (DMA tags and VIF codes around the cluster
// blocks) and the fills that copy geometry and world-sector vertices into the blocks.
#include <algorithm>
#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kFlush = 0x11000000u, kMskPath3 = 0x06000000u;

// Quadwords that m vertices of cluster kind k take in its packed form.
uint32_t Q(uint32_t kind, uint32_t m) {
  // The sizes assume tight packing: three floats for kinds 0 and 9, two for 1, four for 2, four
  // bytes for 3 and three bytes for 4 and 10, rounded up to whole quadwords. Five vertices of kind
  // 0 are 15 words, so (15 + 3) / 4 gives 4. Kinds 5 to 8 have no packed data and give 0.
  switch (kind) {
    case 0:
    case 9: return (3 * m + 3) / 4;
    case 1: return (2 * m + 3) / 4;
    case 2: return m;
    case 3: return (m + 3) / 4;
    case 4:
    case 10: return (3 * m + 15) / 16;
    default: return 0;
  }
}

bool Required(uint32_t a) { return (a & CL_ATTRIB_REQUIRED) != 0; }
bool Opaque(uint32_t a) { return (a & CL_ATTRIB_OPAQUE) != 0; }
bool Present(uint32_t a) { return (a & (CL_ATTRIB_REQUIRED | CL_ATTRIB_PLACEHOLDER)) != 0; }
bool Visible(uint32_t a) { return Required(a) && (a & (CL_ATTRIB_READ | CL_ATTRIB_WRITE)) != 0; }

// Granularity and overlap of a layout by the primitive mask.
void GranularitySet(const KV2AllMatNodeData* d, KV2BatchLayout* L, bool strip) {
  // Overlap is how many vertices a batch repeats from the one before, so that a strip cut in two
  // loses no primitive: two for triangle strips, one for polylines. Triangle lists step by 12, a
  // multiple of both 3 and 4, so no triangle is split between batches.
  const uint32_t mask = d->primitiveMask;
  if ((mask & 0x1) || (mask & 0xFF) == 0) {
    L->granularity = strip ? 4 : 12;
    L->overlap = strip ? 2 : 0;
  } else if (mask & 0x0C) {
    L->granularity = 4;
    L->overlap = strip ? 1 : 0;
  } else {
    L->granularity = 4;
    L->overlap = 0;
  }
}

bool LayoutCompute(KV2AllMatNodeData* d, KV2BatchLayout* L) {
  // Kinds 9 and 10 hold the positions and normals of the second morph target. They are set here
  // for every material and counted just in the morphing figures, which is why the loop below stops
  // at 9.
  d->clusters[9] = {0x68002001u, 3};
  d->clusters[10] = {0x6E002001u, 1};
  bool allOpaque = true;
  uint32_t present = 0;
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (Required(a) && !Opaque(a)) allOpaque = false;
    if (Present(a)) ++present;
  }
  // The present clusters, placeholders included, must fill the vertex stride exactly, because
  // slots are handed out one after another and the unpack codes step by the stride.
  if (present == 0 || present != d->stride) return false;
  const uint32_t g = L->granularity, o = L->overlap, B = L->batchSize;
  uint32_t v, vm;
  if (allOpaque) {
    // The batch is the largest multiple of the granularity that fits. With B = 120, four clusters
    // and g = 12, 120 / 4 = 30 vertices round down to 24; morphing needs two more quadwords per
    // vertex, so 120 / 6 = 20 rounds down to 12.
    v = g * ((B / present) / g);
    if (v < g) return false;
    // The divisor is the size in quadwords of a batch with positions, normals, two UV pairs,
    // colours and codes. A DMA tag counts quadwords in 16 bits, so this caps how many batches one
    // tag may cover: v = 24 gives 58 quadwords and 1129 batches.
    L->batchesPerChunk = 65535 / ((3 * v + 3) / 4 + (3 * v + 15) / 16 + v + 5 + (v + 3) / 4);
    vm = g * ((B / (present + 2)) / g);
    L->batchesPerChunkMorph =
        65535 / (2 * ((3 * vm + 3) / 4) + 2 * ((3 * vm + 15) / 16) + vm + (vm + 3) / 4 + 7);
  } else {
    const uint32_t per = B / present;
    if (per < o + g) return false;
    // Here the batch less its overlap is a multiple of the granularity. Successive batches of a
    // referenced array then start a multiple of four vertices apart, which keeps their DMA
    // addresses on quadword boundaries. With per = 30, o = 2 and g = 4 the result is 2 + 4 * 7 =
    // 30.
    v = o + g * ((per - o) / g);
    const uint32_t perm = B / (present + 2);
    vm = perm >= o ? o + g * ((perm - o) / g) : 0;
    L->batchesPerChunk = L->batchesPerChunkMorph = 1;
  }
  L->verticesPerBatch = v;
  L->verticesPerBatchMorph = vm;
  d->allOpaque = allOpaque;
  // Batch strides.
  uint32_t T = allOpaque ? 1 : 2, Tm = T;
  for (uint32_t k = 0; k < KV2ClusterKinds; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (!Required(a)) continue;
    // A copied cluster costs one quadword of codes plus its data; a referenced one costs two tags,
    // the reference and the continue tag.
    const uint32_t add = Opaque(a) ? (k >= 5 && k <= 8 ? 1 : Q(k, k < 9 ? v : 0) + 1) : 2;
    const uint32_t addm = Opaque(a) ? (k >= 5 && k <= 8 ? 1 : Q(k, vm) + 1) : 2;
    if (k < 9) T += add;
    Tm += addm;
  }
  // Cluster entries, without and with morphing.
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t kinds = pass ? uint32_t(KV2ClusterKinds) : 9u, vv = pass ? vm : v;
    // Copied data starts behind the first tag and the pair of tags of each referenced cluster. The
    // sum must agree with the positions KV2InstanceTemplateWrite reaches, or the fill would write
    // over tags and codes.
    uint32_t offset = 2u * d->visibleCount + 1, prevQ = 0, slot = 0;
    for (uint32_t k = 0; k < kinds; ++k) {
      KV2ClusterLayout& c = L->clusters[k];
      const uint32_t a = d->clusters[k].attributes;
      uint32_t vert = 0, off = 0, stride = 0;
      if (Required(a) && Opaque(a)) {
        // Steps over the previous cluster's data and this cluster's own code quadword. With no
        // referenced clusters and 24 vertices, positions land at quadword 2 and the next copied
        // cluster at 2 + 1 + 18 = 21.
        offset += 1 + prevQ;
        prevQ = Q(k, vv);
        vert = vv, off = offset, stride = pass ? Tm : T;
      }
      // The first pass clears the entry and hands out the slots, so it has to run before the
      // morphing pass, which adds its three fields and leaves the rest. Placeholders take a slot
      // too, although they get no data.
      if (pass == 0) {
        c = KV2ClusterLayout{};
        c.vertices = vert, c.offset = off, c.batchStride = uint16_t(stride);
        if (Present(a) && k < 9) c.slot = uint8_t(slot++);
      } else {
        c.verticesMorph = vert, c.offsetMorph = off, c.batchStrideMorph = uint16_t(stride);
      }
    }
  }
  return true;
}

// Strips, and polylines unless they go as segments, use the strip layout.
bool StripLayout(const KV2AllObjectRecord* r) {
  return (r->meshHeader->flags & (r->segments ? 0x1 : 0x1 | 0x8)) != 0;
}

void Put32(uint8_t* at, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  const uint32_t w[4] = {w0, w1, w2, w3};
  std::memcpy(at, w, 16);
}

// Running number for the mark codes in the packets. It carries on from mesh to mesh and is cut to
// 16 bits where it is used.
uint32_t g_mark = 0;

}  // namespace

uint32_t KV2WordsPerVertex(uint32_t attributes) {
  // The top byte is the unpack format that also goes into the VIF code of a referenced cluster, so
  // the result is the size of one vertex in that format.
  switch (attributes >> 24) {
    case 0x60:
    case 0x65:
    case 0x6E: return 1;
    case 0x64:
    case 0x6D: return 2;
    case 0x68: return 3;
    default: return 4;
  }
}

bool KV2BatchLayoutCompute(KV2AllMatNodeData* data) {
  // Granularity and overlap must be in place before LayoutCompute divides by them. The caller
  // supplies the batch sizes, stride, visible count and cluster attributes.
  GranularitySet(data, &data->list, false);
  GranularitySet(data, &data->strip, true);
  return LayoutCompute(data, &data->list) && LayoutCompute(data, &data->strip);
}

bool KV2PointLayoutCompute(KV2AllMatNodeData* data) {
  const uint32_t batch = data->strip.batchSize;
  // The strip layout is cleared apart from its batch size, so after this call only meshes that use
  // the list layout can be sized. Points share no vertices, hence the overlap of 0.
  data->strip = KV2BatchLayout{};
  data->strip.batchSize = batch;
  data->list.granularity = 4;
  data->list.overlap = 0;
  return LayoutCompute(data, &data->list);
}

uint32_t KV2MeshVertexCount(const RpMeshHeaderObj* header, const RpMeshObj* mesh) {
  // A fan is expanded to separate triangles: 6 indices make 4 triangles and 12 vertices. Fewer
  // than 3 indices give 0, which also keeps the unsigned subtraction from wrapping.
  if (header->flags & 0x2) return mesh->numIndices >= 3 ? (mesh->numIndices - 2) * 3 : 0;
  return mesh->numIndices;
}

// Takes the instanced vertex count a and returns the bytes to allocate. It also leaves the
// adjusted layouts and the three batch figures in the record, so it must run before
// KV2InstanceHeaderFill, which has to be given the same count.
uint32_t KV2InstanceSizeGet(KV2AllObjectRecord* r, uint32_t a) {
  KV2AllMatNodeData* d = r->matData;
  const KV2BatchLayout& L = StripLayout(r) ? d->strip : d->list;
  const bool morph = r->extraClusters != 0;
  const uint32_t c = morph ? L.verticesPerBatchMorph : L.verticesPerBatch;
  const uint32_t b = morph ? L.batchesPerChunkMorph : L.batchesPerChunk;
  const uint32_t o = L.overlap;
  // The first batch brings c vertices and each later one c - o new ones. A strip of a = 60 with c
  // = 28 and o = 2 gives e = 83 / 26 = 3; with the repeats t = 64, so the last batch holds l = 8:
  // vertices 0-27, 26-53 and 52-59.
  const uint32_t e = a > o ? (a + c - 2 * o - 1) / (c - o) : 1;
  const uint32_t t = a + o * (e - 1);
  const uint32_t l = t - c * (e - 1);
  const uint32_t kinds = morph ? uint32_t(KV2ClusterKinds) : 9u;
  std::memcpy(r->layouts, L.clusters, sizeof r->layouts);
  uint32_t shift = 0, quadwords = 0, opaqueCount = 0, last = KV2ClusterKinds;
  for (uint32_t k = 0; k < kinds; ++k) {
    const uint32_t at = d->clusters[k].attributes;
    if (!Required(at) || !Opaque(at)) continue;
    // The last batch is packed to its real length, so a cluster in it moves forward by what the
    // clusters before it saved. The shift is stored before this cluster's own saving is added. For
    // c = 28 and l = 8, positions shrink from 21 to 6 quadwords and the next cluster moves up by
    // 15.
    r->layouts[k].lastShift = uint16_t(shift);
    if (k < 5 || k >= 9) shift += Q(k, c) - Q(k, l);
    ++opaqueCount;
    last = k;
    if (k < 5 || k >= 9) quadwords += (e - 1) * Q(k, c) + Q(k, l);
  }
  if (d->allOpaque) {
    quadwords += e * (opaqueCount + 1) + 9 * ((e + b - 1) / b) + 1;
  } else {
    uint32_t E;
    if (last == KV2ClusterKinds) {
      // The packet's first tag, then per batch a reference and a continue tag per
      // cluster, its open tag and the start; the referenced data follows.
      E = 1 + 2 * e * (d->visibleCount + 1u);
    } else {
      const KV2ClusterLayout& lc = r->layouts[last];
      const uint32_t off = morph ? lc.offsetMorph : lc.offset;
      const uint32_t T = morph ? lc.batchStrideMorph : lc.batchStride;
      // By now shift includes the last cluster's own saving, so Q(last, c) - shift ends exactly
      // behind its shortened data in the last batch. The two added ones cover the start quadword
      // and one spare.
      E = off + 1 + T * (e - 1) + Q(last, c) - shift + 1;
    }
    for (uint32_t k = 0; k < kinds; ++k) {
      const uint32_t at = d->clusters[k].attributes;
      if (!Visible(at) || Opaque(at)) continue;
      KV2ClusterLayout& lc = r->layouts[k];
      // A referenced cluster is one array over the whole mesh, placed behind the packet and
      // rounded up to quadwords. It has no batch stride or shift, so its offset is replaced in the
      // record's copy and the material's layout stays shared.
      lc.vertices = lc.verticesMorph = a;
      lc.lastShift = 0;
      if (morph) lc.offsetMorph = E;
      else lc.offset = E;
      E += (a * d->clusters[k].wordsPerVertex + 3) / 4;
    }
    quadwords = E + 1;
  }
  r->sizeResults[0] = c;
  r->sizeResults[1] = b;
  r->sizeResults[2] = e;
  // The extra 127 bytes let KV2InstanceHeaderFill move the data up to a 128-byte boundary and
  // still stay inside the entry.
  return 16 * quadwords + uint32_t(sizeof(KV2InstanceHeader)) + 127;
}

uint32_t KV2DmaAddress(const void* host, uint32_t bytes) {
  uint32_t address = plat::DmaAddressOf(host);
  if (address) return address;
  ResourceArena* arena = RwResourceArenaGet();
  if (arena && arena->block) {
    const auto* lo = static_cast<const uint8_t*>(arena->block);
    const auto* p = static_cast<const uint8_t*>(host);
    if (p >= lo && p + bytes <= lo + arena->size) {
      // Maps the whole arena at once, so later blocks from it are found by the lookup at the top.
      // Memory outside the arena gives 0, and the caller must map it itself.
      if (plat::DmaMap(arena->block, arena->size)) return plat::DmaAddressOf(host);
    }
  }
  return 0;
}

void KV2InstanceHeaderFill(KV2AllObjectRecord* r, ResourceEntry* entry, uint32_t vertices) {
  KV2InstanceHeader* h = KV2InstanceOf(entry);
  const KV2AllMatNodeData* d = r->matData;
  std::memset(h, 0, sizeof *h);
  auto* start = reinterpret_cast<uint8_t*>(h + 1);
  const uintptr_t align = d->allOpaque ? 128 : 64;
  uint8_t* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(start) + align - 1) & ~(align - 1));
  const uint8_t* end = reinterpret_cast<const uint8_t*>(RwResourceEntryData(entry)) + entry->size;
  h->dmaData = data;
  h->dmaBytes = uint32_t(end - data);
  h->dmaAddress = KV2DmaAddress(data, h->dmaBytes);
  if (!h->dmaAddress) {
    h->dmaAddress = plat::DmaMap(data, h->dmaBytes);
    // Set only when the entry got a mapping of its own; it stays zero when the address comes from
    // an existing mapping or the arena's.
    h->heapMapped = h->dmaAddress;
  }
  h->vertexCount = vertices;
  h->objectId = r->objectId;
  h->meshId = r->meshId;
  h->verticesPerBatch = r->sizeResults[0];
  h->batchesPerChunk = r->sizeResults[1];
  h->batchCount = r->sizeResults[2];
  // These are the values for an object without morphing; RxKV2AllAtomicInstance replaces them,
  // sector instances keep them.
  h->startMorph = 0, h->endMorph = 0, h->morphCount = 1;
  uint32_t n = 0;
  for (uint32_t k = 0; k < KV2ClusterKinds; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (!(a & CL_ATTRIB_REQUIRED) || (a & CL_ATTRIB_OPAQUE)) continue;
    const uint32_t off = r->extraClusters ? r->layouts[k].offsetMorph : r->layouts[k].offset;
    // The list is compact and in cluster order. Fill walks it with the same test and its own
    // counter, so the two conditions must stay alike or arrays get matched to the wrong cluster.
    h->visible[n].data = data + 16 * off;
    h->visible[n].bytesPerVertex = d->clusters[k].wordsPerVertex * 4;
    ++n;
  }
  std::memcpy(h->clusters, r->layouts, sizeof h->clusters);
}

// Needs the header filled first, and must itself run before the geometry is filled in, because it
// clears the last quadword of every copied block.
void KV2InstanceTemplateWrite(KV2AllObjectRecord* r) {
  KV2InstanceHeader* h = KV2InstanceOf(*r->slot);
  const KV2AllMatNodeData* d = r->matData;
  const KV2BatchLayout& L = StripLayout(r) ? d->strip : d->list;
  const bool morph = r->extraClusters != 0;
  const uint32_t kinds = morph ? uint32_t(KV2ClusterKinds) : 9u;
  const uint32_t c = h->verticesPerBatch, b = std::max(1u, h->batchesPerChunk), e = h->batchCount;
  const uint32_t o = L.overlap, S = d->stride;
  const uint32_t l = h->vertexCount + o * (e - 1) - c * (e - 1);
  uint8_t* q = h->dmaData;
  const uint32_t limit = h->dmaBytes / 16;
  // pos is the next quadword to write, and open is the tag whose length is not yet known. That tag
  // is patched once the data behind it is complete.
  uint32_t pos = 1, open = 0;
  bool openHere = false;  // the open tag sits at the write position (not advanced past)
  auto at = [&](uint32_t i) { return q + 16 * i; };
  std::memset(q, 0, 16);
  bool copied = false;  // a cluster is copied into the packet
  for (uint32_t k = 0; k < kinds; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (Required(a) && Opaque(a) && !(k >= 5 && k <= 8)) copied = true;
  }
  for (uint32_t i = 0; i < e && pos < limit; ++i) {
    const uint32_t n = i + 1 == e ? l : c;
    if (i == 0) {
      // The packet's first tag lets path 3 finish and masks it while the mesh is sent.
      Put32(at(0), 0x10000000u, 0, kFlush, kMskPath3);
      if (!d->allOpaque) {
        open = pos;
        openHere = true;
        std::memset(at(open), 0, 16);
      }
    } else if (i % b == 0) {
      uint32_t w[2] = {0x10000000u | (pos - open - 1), 0};
      if (!d->allOpaque && copied) {
        // The layout's batch stride has one quadword more here than the batch's codes and
        // data: the closed tag takes it as four no-operations, and the new open tag the
        // quadword after it, so every batch's copied blocks sit where the fill writes them.
        std::memset(at(pos), 0, 16);
        w[0] = 0x10000000u | (pos - open);
        ++pos;
      }
      // Only the first two words are patched: the upper half of the tag may already carry the
      // unpack codes of the first copied cluster.
      std::memcpy(at(open), w, 8);
      open = pos;
      openHere = true;
      std::memset(at(open), 0, 16);
    }
    // Referenced clusters.
    for (uint32_t k = 0; k < kinds; ++k) {
      const uint32_t a = d->clusters[k].attributes;
      if (!Visible(a) || Opaque(a)) continue;
      const uint32_t w = d->clusters[k].wordsPerVertex;
      const uint32_t off = morph ? h->clusters[k].offsetMorph : h->clusters[k].offset;
      const uint32_t qwc = (n * w + 3) / 4;
      const uint32_t address = h->dmaAddress + 16 * off + i * (c - o) * 4 * w;
      const uint32_t rounded = (n * w + 3) / 4 * 4;
      // The transfer is rounded up to quadwords, so the unpack count is raised to swallow the
      // padding, which the VIF would otherwise read as codes. With n = 30 and w = 3, 90 words
      // become 92 and N = 30 + (2 + 2) / 3 = 31.
      const uint32_t N = n + (rounded - n * w + w - 1) / w;
      Put32(at(open), 0x30000000u | qwc, address, 0x01000100u | S,
            (a & 0xFF004000u) | 0x8000u | h->clusters[k].slot | (N & 0xFF) << 16);
      // The zero upper words matter: a raised count can ask for up to two words more than the
      // reference delivers, and they come from here. In the case of 31 vertices, 93 words are
      // wanted and 92 sent, so one zero is taken and the other is a no-operation.
      Put32(at(open + 1), 0x10000000u, 0, 0, 0);
      open += 2;
      pos = open;
      std::memset(at(open), 0, 16);
      openHere = true;
    }
    // Copied clusters.
    for (uint32_t k = 0; k < kinds; ++k) {
      const uint32_t a = d->clusters[k].attributes;
      if (!Required(a) || !Opaque(a) || (k >= 5 && k <= 8)) continue;
      uint32_t stcycl = 0x01000100u | S, unpack = 0;
      switch (k) {
        case 0: unpack = 0x68008000u; break;
        case 1: unpack = 0x64008000u; break;
        case 2: unpack = 0x6C008000u; break;
        case 3: unpack = 0x6E00C000u; break;
        case 4: unpack = 0x6A008000u; break;
        default: break;
      }
      if (k < 5) {
        unpack |= h->clusters[k].slot | (n & 0xFF) << 16;
      } else {
        // Morph data is written without gaps behind the n interleaved vertices, not into their
        // slots. With S = 4 and n = 12, positions start at 48 and normals at 60, ending at 72,
        // which is the two extra quadwords per vertex allowed for in the batch size.
        stcycl = 0x01000404u;
        unpack = (k == 9 ? 0x68008000u | (S * n) : 0x6A008000u | (S * n + n)) | (n & 0xFF) << 16;
      }
      // The first copied cluster puts its codes in the free upper half of the open tag and so
      // saves a quadword. The following ones need a quadword of their own, filled up with a mark.
      if (openHere && pos == open) {
        uint32_t w[4];
        std::memcpy(w, at(pos), 16);
        w[2] = stcycl, w[3] = unpack;
        std::memcpy(at(pos), w, 16);
        openHere = false;
      } else {
        Put32(at(pos), 0x07000000u | (g_mark++ & 0xFFFF), 0x05000000u, stcycl, unpack);
      }
      const uint32_t blockQ = Q(k, n);
      pos += 1;
      // Vertices need not fill the block's last quadword, and the VIF reads what is left over as
      // codes, so it must be zero. Five positions take 15 of 16 words; the spare one stays a
      // no-operation because the fill writes just the vertices.
      if (blockQ) std::memset(at(pos + blockQ - 1), 0, 16);
      pos += blockQ;
    }
    if (openHere && pos == open) ++pos;  // nothing was copied: the open tag keeps its place
    // The start codes use two words and leave two free; after the last batch the closing codes go
    // there. The first batch starts with a different code from the later ones.
    Put32(at(pos), 0x04000000u | n, i == 0 ? 0x15000000u : 0x17000000u, 0, 0);
    ++pos;
    openHere = false;
  }
  // The end: the last quadword unmasks path 3 again and the open tag returns.
  uint32_t w[4];
  std::memcpy(w, at(pos - 1), 16);
  w[2] = kFlush, w[3] = kMskPath3;
  std::memcpy(at(pos - 1), w, 16);
  uint32_t t[2] = {0x60000000u | (pos - open - 1), 0};
  std::memcpy(at(open), t, 8);
}

namespace {

// Instanced vertex j of the mesh: its vertex number.
struct IndexWalk {
  const RpMeshObj* mesh;
  bool unindexed, fan, segments;
  // Fan corners are vertex 0 and two neighbours: j = 7 is triangle 2, corner 1, so vertex 3. For
  // segments, j = 4 and 5 give 2 and 3. Unindexed meshes return the position itself and do not
  // touch the index array.
  uint32_t operator()(uint32_t j) const {
    uint32_t src = j;
    if (fan) {
      const uint32_t tri = j / 3, corner = j % 3;
      src = corner == 0 ? 0 : tri + corner;
    } else if (segments) {
      src = j / 2 + j % 2;  // segment (i, i + 1)
    }
    return unindexed ? src : mesh->indices[src];
  }
};

// A null pointer means the object lacks that data. Normals come in one of two forms, and the float
// form is taken first if both are set.
struct Source {
  const Vector3* positions;
  const Vector3* normals;  // float normals (geometry)
  const RpVertexNormal* packedNormals;  // sector normals
  const RwTexCoords* uv[2];
  const RwRGBA* colours;
  const Vector3* morphPositions;
  const Vector3* morphNormals;
};

void Fill(KV2AllObjectRecord* r, const Source& src) {
  KV2InstanceHeader* h = KV2InstanceOf(*r->slot);
  const KV2AllMatNodeData* d = r->matData;
  const RpMeshHeaderObj* mh = r->meshHeader;
  const KV2BatchLayout& L = StripLayout(r) ? d->strip : d->list;
  const bool morph = r->extraClusters != 0;
  const uint32_t c = h->verticesPerBatch, e = h->batchCount, o = L.overlap;
  const uint32_t l = h->vertexCount + o * (e - 1) - c * (e - 1);
  const IndexWalk walk{r->mesh, (mh->flags & 0x100) != 0, (mh->flags & 0x2) != 0,
                       r->segments && (mh->flags & 0x8) != 0};
  const uint32_t meshFlags = r->meshFlags;
  auto wanted = [&](uint32_t k, uint32_t flag) {
    const uint32_t a = d->clusters[k].attributes;
    // A cluster marked not to be filled keeps its room in the packet, but its contents are left to
    // other code.
    return (meshFlags & flag) && Required(a) && Opaque(a) && !(a & CL_ATTRIB_DONTFILL);
  };
  for (uint32_t i = 0; i < e; ++i) {
    const uint32_t n = i + 1 == e ? l : c;
    // Batches advance by c - o, so each one begins with the last o vertices of the batch before.
    // With c = 28 and o = 2, batch 1 starts at vertex 26.
    const uint32_t first = i * (c - o);
    auto block = [&](uint32_t k) {
      const KV2ClusterLayout& lc = h->clusters[k];
      const uint32_t off = morph ? lc.offsetMorph : lc.offset;
      const uint32_t stride = morph ? lc.batchStrideMorph : lc.batchStride;
      // The last batch subtracts the shift worked out in KV2InstanceSizeGet, since the template
      // packed that batch without the gaps a full one would have.
      return h->dmaData + 16 * (off + i * stride - (i + 1 == e ? lc.lastShift : 0));
    };
    if (wanted(0, 0x10) && src.positions) {
      auto* out = reinterpret_cast<float*>(block(0));
      for (uint32_t v = 0; v < n; ++v) std::memcpy(out + 3 * v, &src.positions[walk(first + v)], 12);
    }
    if (wanted(4, 0x20)) {
      int8_t* out = reinterpret_cast<int8_t*>(block(4));
      for (uint32_t v = 0; v < n; ++v) {
        const uint32_t x = walk(first + v);
        int8_t b[3] = {0, 0, 0};
        if (src.normals) {
          // Scales to signed bytes and cuts off the fraction, so 1.0 becomes 127 and 0.5 becomes
          // 63. Components must lie within -1 to 1 to fit the byte. Without any normals, zeros are
          // written.
          b[0] = int8_t(src.normals[x].x * 127.0f), b[1] = int8_t(src.normals[x].y * 127.0f),
          b[2] = int8_t(src.normals[x].z * 127.0f);
        } else if (src.packedNormals) {
          b[0] = src.packedNormals[x].x, b[1] = src.packedNormals[x].y, b[2] = src.packedNormals[x].z;
        }
        std::memcpy(out + 3 * v, b, 3);
      }
    }
    if (morph && src.morphPositions && wanted(9, 0x10)) {
      auto* out = reinterpret_cast<float*>(block(9));
      for (uint32_t v = 0; v < n; ++v) std::memcpy(out + 3 * v, &src.morphPositions[walk(first + v)], 12);
    }
    if (morph && wanted(10, 0x20)) {
      int8_t* out = reinterpret_cast<int8_t*>(block(10));
      for (uint32_t v = 0; v < n; ++v) {
        const uint32_t x = walk(first + v);
        int8_t b[3] = {0, 0, 0};
        if (src.morphNormals)
          b[0] = int8_t(src.morphNormals[x].x * 127.0f), b[1] = int8_t(src.morphNormals[x].y * 127.0f),
          b[2] = int8_t(src.morphNormals[x].z * 127.0f);
        std::memcpy(out + 3 * v, b, 3);
      }
    }
    if (wanted(1, 0x80 | 0x100) && src.uv[0]) {
      auto* out = reinterpret_cast<float*>(block(1));
      for (uint32_t v = 0; v < n; ++v) std::memcpy(out + 2 * v, &src.uv[0][walk(first + v)], 8);
    }
    if (wanted(2, 0x100) && src.uv[0] && src.uv[1]) {
      auto* out = reinterpret_cast<float*>(block(2));
      for (uint32_t v = 0; v < n; ++v) {
        const uint32_t x = walk(first + v);
        std::memcpy(out + 4 * v, &src.uv[0][x], 8);
        std::memcpy(out + 4 * v + 2, &src.uv[1][x], 8);
      }
    }
    if (wanted(3, 0x40)) {
      auto* out = block(3);
      for (uint32_t v = 0; v < n; ++v) {
        const uint32_t black = 0xFF000000u;
        if (src.colours) std::memcpy(out + 4 * v, &src.colours[walk(first + v)], 4);
        else std::memcpy(out + 4 * v, &black, 4);
      }
    }
  }
  // Clusters that later code sees are arrays of every instanced vertex in instanced order
  // (the packet references them batch by batch); they are filled from the same source.
  uint32_t visible = 0;
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (!Required(a) || Opaque(a)) continue;
    // The counter must advance before the skip test below, so that clusters left unfilled still
    // use up their entry in the list.
    const auto& array = h->visible[visible++];
    // Mesh flags that ask for kinds 0 to 4, the same ones the copied clusters are tested with
    // above. The check for k > 4 comes first and keeps the lookup in range.
    static const uint32_t bits[5] = {0x10, 0x80 | 0x100, 0x100, 0x40, 0x20};
    if (k > 4 || (a & CL_ATTRIB_DONTFILL) || !(meshFlags & bits[k]) || !array.data) continue;
    auto* out = static_cast<uint8_t*>(array.data);
    const uint32_t bpv = array.bytesPerVertex;
    for (uint32_t j = 0; j < h->vertexCount; ++j) {
      const uint32_t x = walk(j);
      uint8_t v[16] = {};
      uint32_t bytes = 0;
      switch (k) {
        case 0:
          if (src.positions) std::memcpy(v, &src.positions[x], bytes = 12);
          break;
        case 1:
          if (src.uv[0]) std::memcpy(v, &src.uv[0][x], bytes = 8);
          break;
        case 2:
          if (src.uv[0] && src.uv[1]) std::memcpy(v, &src.uv[0][x], 8), std::memcpy(v + 8, &src.uv[1][x], 8), bytes = 16;
          break;
        case 3: {
          const uint32_t black = 0xFF000000u;
          if (src.colours) std::memcpy(v, &src.colours[x], 4);
          else std::memcpy(v, &black, 4);
          bytes = 4;
          break;
        }
        default: {  // normals as signed bytes (x, y, z, 0)
          auto* b = reinterpret_cast<int8_t*>(v);
          if (src.normals) {
            b[0] = int8_t(src.normals[x].x * 127.0f), b[1] = int8_t(src.normals[x].y * 127.0f),
            b[2] = int8_t(src.normals[x].z * 127.0f);
          } else if (src.packedNormals) {
            b[0] = src.packedNormals[x].x, b[1] = src.packedNormals[x].y, b[2] = src.packedNormals[x].z;
          }
          bytes = 4;
          break;
        }
      }
      // A missing source leaves bytes at 0 and the element untouched. The smaller size wins, so a
      // narrow array format cuts the value short and does not run into the next vertex.
      if (bytes) std::memcpy(out + size_t(j) * bpv, v, std::min(bytes, bpv));
    }
  }
}

}  // namespace

void KV2VisibleArrayFill(const RpMeshHeaderObj* header, const RpMeshObj* mesh, void* array, uint32_t arrayStride,
                         const void* source, uint32_t sourceStride, uint32_t bytes) {
  if (!header || !mesh || !array || !source) return;
  // Segments are off here, so a polyline is copied in plain index order, in line with
  // KV2MeshVertexCount; fans are still expanded. The array needs room for that many elements of
  // arrayStride bytes.
  const IndexWalk walk{mesh, (header->flags & 0x100) != 0, (header->flags & 0x2) != 0, false};
  auto* out = static_cast<uint8_t*>(array);
  const auto* in = static_cast<const uint8_t*>(source);
  const uint32_t n = KV2MeshVertexCount(header, mesh);
  for (uint32_t j = 0; j < n; ++j) std::memcpy(out + size_t(j) * arrayStride, in + size_t(walk(j)) * sourceStride, bytes);
}

int32_t RxKV2AllAtomicInstance(KV2AllObjectRecord* r) {
  auto* atomic = static_cast<RpAtomicObj*>(r->object);
  RpGeometryObj* g = atomic->geometry;
  KV2InstanceHeader* h = KV2InstanceOf(*r->slot);
  // The interpolator's targets are forced into the geometry's range before they index the array.
  // This needs at least one morph target, or the upper bound would lie below the lower one.
  const int32_t start = std::clamp<int32_t>(atomic->interpolator.startMorphTarget, 0, g->numMorphTargets - 1);
  const int32_t end = std::clamp<int32_t>(atomic->interpolator.endMorphTarget, 0, g->numMorphTargets - 1);
  h->startMorph = start, h->endMorph = end, h->morphCount = g->numMorphTargets;
  Source s{};
  s.positions = g->morphTarget[start].verts;
  s.normals = (g->flags & 0x10) ? g->morphTarget[start].normals : nullptr;
  // Either texture flag supplies the first UV set, and only 0x80 the second. Data whose flag is
  // off stays null, and Fill then skips it or writes its default.
  if (g->flags & (0x04 | 0x80)) s.uv[0] = g->texCoords[0];
  if (g->flags & 0x80) s.uv[1] = g->texCoords[1];
  s.colours = (g->flags & 0x08) ? g->preLitLum : nullptr;
  if (g->numMorphTargets > 1) {
    s.morphPositions = g->morphTarget[end].verts;
    s.morphNormals = (g->flags & 0x10) ? g->morphTarget[end].normals : nullptr;
  }
  Fill(r, s);
  return 1;
}

int32_t RxKV2AllSectorInstance(KV2AllObjectRecord* r) {
  auto* sector = static_cast<RpWorldSectorObj*>(r->object);
  Source s{};
  s.positions = sector->vertices;
  // Sector normals are already signed bytes and are copied without scaling. The morph sources stay
  // null, so the header keeps its single-target values.
  s.packedNormals = sector->normals;
  s.uv[0] = sector->texCoords[0];
  s.uv[1] = sector->texCoords[1];
  s.colours = sector->preLitLum;
  Fill(r, s);
  return 1;
}
