/*
 * Serialises a clump, with its frame tree, geometries, atomics, lights and cameras, into
 * RenderWare's chunk format. Each chunk header carries the length of its body and goes out before
 * it, so ClumpWrite first gathers the objects and adds up sizes, then writes in the same order.
 * Objects refer to each other by position in the gathered lists, so those lists must stay
 * unchanged between sizing and writing. StreamBytes runs such a writer against a memory stream,
 * and the file functions save the resulting bytes.
 */
#include "tools/clump_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/file_out.h"
#include "vevuz/src/bacamera.h"

namespace clumpfile {

namespace {

constexpr uint32_t V = RwLibraryVersion;
constexpr uint32_t B = RwLibraryBuild;

// Goes to the stream as raw memory, so its layout is the file layout: four vectors of 12 bytes and
// two 4-byte words make 56, the figure FrameListSize and FrameListWrite count with.
struct FrameRecord {
  Vector3 right, up, at, pos;
  int32_t parentIndex;
  uint32_t unused;
};
static_assert(sizeof(FrameRecord) == 56, "frame record is 56 bytes");

// Puts a parent before its children, and siblings in reverse of their linked order: a root with
// children A, B, C gives root, C, B, A, each followed by its own subtree.
void Walk(Frame* frame, std::vector<Frame*>& out) {
  out.push_back(frame);
  std::vector<Frame*> children;
  for (Frame* c = frame->child; c; c = c->next) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it) Walk(*it, out);
}

int32_t IndexOf(const std::vector<Frame*>& frames, const void* frame) {
  auto it = std::find(frames.begin(), frames.end(), frame);
  return it == frames.end() ? -1 : int32_t(it - frames.begin());
}

// The callback hands back its item because a null return would end RenderWare's visit early.
template <typename T>
std::vector<T*> RingReversed(RpClumpObj* clump, RpClumpObj* (*visit)(RpClumpObj*, T* (*)(T*, void*), void*)) {
  std::vector<T*> items;
  visit(
      clump,
      [](T* item, void* data) {
        static_cast<std::vector<T*>*>(data)->push_back(item);
        return item;
      },
      &items);
  std::reverse(items.begin(), items.end());
  return items;
}

// Body length without the atomic's own 12-byte header, which ClumpWrite adds: struct header, four
// words, extension header, extension data.
uint32_t AtomicSize(const RpAtomicObj* a) {
  return 12 + 16 + 12 + uint32_t(RwExtensionChunkSize(RpAtomicRegistryGet(), a));
}

bool Put(Stream* s, uint32_t type, uint32_t length) { return RwStreamChunkHeadPut(s, type, length, V, B) != nullptr; }

bool FrameIndexWrite(Stream* s, int32_t index) { return Put(s, RwChunkStruct, 4) && RwStreamWordsPut(s, &index, 4); }

}  // namespace

std::vector<Frame*> FrameOrder(Frame* root) {
  std::vector<Frame*> out;
  if (root) Walk(root, out);
  return out;
}

// Two frames without extension data give 16 + 2 * 56 + 2 * 12 = 152.
uint32_t FrameListSize(const std::vector<Frame*>& frames) {
  uint32_t size = 12 + 4 + 56 * uint32_t(frames.size());
  for (Frame* f : frames) size += 12 + uint32_t(RwExtensionChunkSize(RwFrameRegistryGet(), f));
  return size;
}

bool FrameListWrite(const std::vector<Frame*>& frames, Stream* s) {
  int32_t count = int32_t(frames.size());
  if (!Put(s, RwChunkFrameList, FrameListSize(frames)) || !Put(s, RwChunkStruct, 4 + 56 * uint32_t(count)) ||
      !RwStreamWordsPut(s, &count, 4)) {
    return false;
  }
  for (Frame* f : frames) {
    const Matrix& m = f->modelling;
    // A parent outside the list yields -1, which marks the top frame even when the clump hangs
    // below another frame.
    FrameRecord r{m.right, m.up, m.at, m.pos, IndexOf(frames, f->header.parent), 0};
    if (!RwStreamWordsPut(s, &r, sizeof r)) return false;
  }
  // Extensions follow all the records and match their frames by position alone, so both loops must
  // run in the same order.
  for (Frame* f : frames) {
    if (!RwExtensionChunkWrite(RwFrameRegistryGet(), s, f)) return false;
  }
  return true;
}

bool AtomicWrite(const RpAtomicObj* a, int32_t frameIndex, int32_t geometryIndex, Stream* s) {
  int32_t words[4] = {frameIndex, geometryIndex, a->object.header.flags, 0};
  return Put(s, RwChunkAtomic, AtomicSize(a)) && Put(s, RwChunkStruct, 16) && RwStreamWordsPut(s, words, 16) &&
         RwExtensionChunkWrite(RpAtomicRegistryGet(), s, a);
}

bool ClumpWrite(RpClumpObj* clump, Stream* s) {
  std::vector<Frame*> frames = FrameOrder(RpClumpFrameGet(clump));
  std::vector<RpAtomicObj*> atomics = RingReversed<RpAtomicObj>(clump, RpClumpVisitAtomics);
  std::vector<RpLightObj*> lights = RingReversed<RpLightObj>(clump, RpClumpVisitLights);
  std::vector<EngineCamera*> cameras = RingReversed<EngineCamera>(clump, RpClumpVisitCameras);
  std::vector<RpGeometryObj*> geometries;
  // Atomics sharing a geometry store it once: geometries A, B, A give the list A, B and the
  // indices 0, 1, 0.
  for (RpAtomicObj* a : atomics) {
    if (a->geometry && std::find(geometries.begin(), geometries.end(), a->geometry) == geometries.end()) {
      geometries.push_back(a->geometry);
    }
  }
  uint32_t body = 12 + 12 + 12 + FrameListSize(frames) + 12 + 12 + 4;
  for (RpGeometryObj* g : geometries) body += 12 + RpGeometryChunkSize(g);
  for (RpAtomicObj* a : atomics) {
    // Fails before anything reaches the stream, whereas a light or camera without a listed frame
    // fails below, with part of the clump already written.
    if (IndexOf(frames, RpAtomicFrameGet(a)) < 0 || !a->geometry) return false;
    body += 12 + AtomicSize(a);
  }
  // The 16 is the struct chunk from FrameIndexWrite, a 12-byte header and a 4-byte index, standing
  // ahead of the light's own chunk.
  for (RpLightObj* l : lights) body += 16 + 12 + RpLightChunkSize(l);
  for (EngineCamera* c : cameras) body += 16 + 12 + RwCameraChunkSize(c);
  body += 12 + uint32_t(RwExtensionChunkSize(RpClumpRegistryGet(), clump));

  int32_t counts[3] = {int32_t(atomics.size()), int32_t(lights.size()), int32_t(cameras.size())};
  int32_t numGeoms = int32_t(geometries.size());
  // Must agree with the geometry share of the clump's body, which also counts this list's own
  // 12-byte header.
  uint32_t listBody = 12 + 4;
  for (RpGeometryObj* g : geometries) listBody += 12 + RpGeometryChunkSize(g);
  if (!Put(s, RwChunkClump, body) || !Put(s, RwChunkStruct, 12) || !RwStreamWordsPut(s, counts, 12) ||
      !FrameListWrite(frames, s) || !Put(s, RwChunkGeometryList, listBody) || !Put(s, RwChunkStruct, 4) ||
      !RwStreamWordsPut(s, &numGeoms, 4)) {
    return false;
  }
  for (RpGeometryObj* g : geometries) {
    if (!RpGeometryChunkWrite(g, s)) return false;
  }
  for (RpAtomicObj* a : atomics) {
    int32_t geometry = int32_t(std::find(geometries.begin(), geometries.end(), a->geometry) - geometries.begin());
    if (!AtomicWrite(a, IndexOf(frames, RpAtomicFrameGet(a)), geometry, s)) return false;
  }
  for (RpLightObj* l : lights) {
    int32_t index = IndexOf(frames, RpLightFrameGet(l));
    if (index < 0 || !FrameIndexWrite(s, index) || !RpLightChunkWrite(l, s)) return false;
  }
  for (EngineCamera* c : cameras) {
    int32_t index = IndexOf(frames, RwCameraFrameGet(c));
    if (index < 0 || !FrameIndexWrite(s, index) || !RwCameraChunkWrite(c, s)) return false;
  }
  return RwExtensionChunkWrite(RpClumpRegistryGet(), s, clump) != nullptr;
}

// An empty result means failure, and drops whatever a failed writer had already put out.
std::vector<uint8_t> StreamBytes(const std::function<bool(Stream*)>& write) {
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  if (!s) return {};
  bool ok = write(s);
  StreamMemory memory{nullptr, 0};
  // Unbinding hands over the stream's buffer, which is then copied and has to be freed here, also
  // when the writer failed.
  RwStreamUnbind(s, &memory);
  std::vector<uint8_t> bytes;
  if (ok && memory.start) bytes.assign(memory.start, memory.start + memory.length);
  if (memory.start) RwMemoryFunctionsGet()->free(memory.start);
  return bytes;
}

bool BytesFileWrite(const std::vector<uint8_t>& bytes, const char* path) {
  // Keeps a failed serialisation from reaching the file at the path.
  if (bytes.empty()) return false;
  return tools::WriteFileWhole(path, bytes.data(), bytes.size(), nullptr);
}

std::vector<uint8_t> ClumpBytes(RpClumpObj* clump) {
  return StreamBytes([clump](Stream* s) { return ClumpWrite(clump, s); });
}

bool ClumpFileWrite(RpClumpObj* clump, const char* path) { return BytesFileWrite(ClumpBytes(clump), path); }

}  // namespace clumpfile
