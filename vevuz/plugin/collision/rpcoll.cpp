// Collision data: the plugin's extensions, the one-allocation tree and map, the 0x11D
// chunk, and the walks of collision trees and sector byte trees.
#include "vevuz/plugin/collision/rpcoll.h"

#include <cstring>
#include <vector>

#include "vevuz/plugin/collision/rpcoll_internal.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworldmod.h"

namespace {

// Raised by RpCollOpen and lowered by RpCollClose, which stops at zero.
int32_t s_openCount = 0;

// The plugin's bytes lie inside the host object at the offset the registry gave out. The slot owns
// the data it points to.
RpCollDataObj** DataSlot(void* object, int32_t offset) {
  return reinterpret_cast<RpCollDataObj**>(static_cast<uint8_t*>(object) + offset);
}
RpCollDataObj* DataAt(const void* object, int32_t offset) {
  return *reinterpret_cast<RpCollDataObj* const*>(static_cast<const uint8_t*>(object) + offset);
}

// ---- Extension callbacks

void* RpCollDataInit(void* object, int32_t offset, int32_t) {
  *DataSlot(object, offset) = nullptr;
  return object;
}
// Clearing the slot after the free means a second call finds null, which RpCollDataFree accepts.
void* RpCollDataDeinit(void* object, int32_t offset, int32_t) {
  RpCollDataFree(*DataSlot(object, offset));
  *DataSlot(object, offset) = nullptr;
  return object;
}
// An atomic's slot is a plain 32-bit stamp, not a pointer, so it needs no matching deinit.
void* RpCollAtomicInit(void* object, int32_t offset, int32_t) {
  *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(object) + offset) = 0;
  return object;
}

// Reads exactly `bytes`; a field that comes short fails the read.
bool Take(Stream* stream, void* out, uint32_t bytes, uint32_t* left) {
  // The budget is checked before the stream is touched, so a field cannot run past the chunk into
  // whatever follows it. `left` drops only after a full read.
  if (bytes > *left || RwStreamBytesGet(stream, out, bytes) != bytes) return false;
  *left -= bytes;
  return true;
}
// Builds the word low byte first, independent of the host. The casts come before the shifts
// because a byte shifted by 24 as a signed int could reach the sign bit.
uint32_t Word(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
void PutWord(uint8_t* b, uint32_t w) {
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(w >> (8 * i));
}
// Copies the bit pattern, not the number: 0x3F800000 becomes 1.0.
float WordFloat(uint32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}
uint32_t FloatWord(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

// Reads the two counts, allocates the whole block from them, then fills splits, leaves and map in
// stream order. Each failure posts an error and returns null with the block freed. The callers
// pass a length above zero.
RpCollDataObj* DataRead(Stream* stream, int32_t length, int32_t ownerTriangles) {
  uint32_t left = uint32_t(length);
  uint8_t head[8];
  if (!Take(stream, head, 8, &left)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  // A tree of n leaves has n - 1 splits of 16 bytes and n leaves of 4, which is 20n - 16. With n =
  // 3 and m = 10, 44 + 40 = 84 bytes must remain after the counts. Indices are 16 bits wide, hence
  // the limit of 0x10000 leaves, and a stored count above 0x7FFFFFFF turns negative and is
  // refused.
  int32_t n = int32_t(Word(head)), m = int32_t(Word(head + 4));
  // The counts must describe exactly what the chunk holds.
  if (n < 1 || n > 0x10000 || m < 0 || m > 0x10000 ||
      uint64_t(20) * uint32_t(n) - 16 + uint64_t(4) * uint32_t(m) != left) {
    RwErrorPostCode(rwID_COLLISPLUGIN, rpCOLLERRBADDATA);
    return nullptr;
  }
  RpCollDataObj* data = RpCollDataMake(n, m);
  if (!data) return nullptr;
  bool ok = true;
  RpCollTree* tree = data->tree;
  for (int32_t i = 0; ok && i < n - 1; ++i) {
    uint8_t b[16] = {};  // a short stream leaves it zero, not indeterminate
    ok = Take(stream, b, 16, &left);
    // The first word packs the axis above the two kinds: 0x00040102 is axis 4, left kind 1, right
    // kind 2. The second has the left index in its high half and the right index in its low half.
    uint32_t w0 = Word(b), w1 = Word(b + 4);
    RpCollSplit& s = tree->splits[i];
    s.axis = uint16_t(w0 >> 16);
    s.leftKind = uint8_t(w0 >> 8);
    s.rightKind = uint8_t(w0);
    s.leftIndex = uint16_t(w1 >> 16);
    s.rightIndex = uint16_t(w1);
    s.leftValue = WordFloat(Word(b + 8));
    s.rightValue = WordFloat(Word(b + 12));
  }
  for (int32_t i = 0; ok && i < n; ++i) {
    uint8_t b[4];
    ok = Take(stream, b, 4, &left);
    tree->leaves[i] = RpCollLeaf{uint16_t(Word(b) >> 16), uint16_t(Word(b))};
  }
  // A map entry takes four bytes in the stream but two in memory.
  for (int32_t i = 0; ok && i < m; ++i) {
    uint8_t b[4];
    ok = Take(stream, b, 4, &left);
    data->map[i] = uint16_t(Word(b));
  }
  if (!ok) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    RpCollDataFree(data);
    return nullptr;
  }
  // The walks index splits and leaves without checking, so a tree must pass here before it is
  // attached to an object. RpCollDataValid posts its own error.
  if (!RpCollDataValid(data, ownerTriangles)) {
    RpCollDataFree(data);
    return nullptr;
  }
  return data;
}

// Builds the body in memory and hands it over in one call. The buffer is sized by
// RpCollDataStreamBodySize, so the loops below must fill exactly that many bytes, in the order and
// packing DataRead expects.
bool DataWrite(Stream* stream, const RpCollDataObj* data) {
  const RpCollTree* tree = data->tree;
  const int32_t n = tree->leafCount;
  std::vector<uint8_t> out(size_t(RpCollDataStreamBodySize(data)));
  uint8_t* p = out.data();
  PutWord(p, uint32_t(n));
  PutWord(p + 4, uint32_t(data->mapLength));
  p += 8;
  for (int32_t i = 0; i < n - 1; ++i, p += 16) {
    const RpCollSplit& s = tree->splits[i];
    PutWord(p, uint32_t(s.axis) << 16 | uint32_t(s.leftKind) << 8 | s.rightKind);
    PutWord(p + 4, uint32_t(s.leftIndex) << 16 | s.rightIndex);
    PutWord(p + 8, FloatWord(s.leftValue));
    PutWord(p + 12, FloatWord(s.rightValue));
  }
  for (int32_t i = 0; i < n; ++i, p += 4) {
    PutWord(p, uint32_t(tree->leaves[i].triangleCount) << 16 | tree->leaves[i].firstMapEntry);
  }
  for (int32_t i = 0; i < data->mapLength; ++i, p += 4) PutWord(p, data->map[i]);
  return RwStreamBytesPut(stream, out.data(), uint32_t(out.size())) != nullptr;
}

// The old data goes first and the slot is cleared, so after a failed read the sector has no
// collision data instead of a pointer to freed memory. An empty chunk is a success that leaves the
// slot null.
Stream* SectorRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t) {
  RpCollDataFree(*DataSlot(object, offset));
  *DataSlot(object, offset) = nullptr;
  if (length <= 0) return stream;
  auto* sector = static_cast<RpWorldSectorObj*>(object);
  RpCollDataObj* data = DataRead(stream, length, sector->numTriangles);
  if (!data) return nullptr;
  *DataSlot(object, offset) = data;
  return stream;
}
Stream* GeometryRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t) {
  RpCollDataFree(*DataSlot(object, offset));
  *DataSlot(object, offset) = nullptr;
  if (length <= 0) return stream;
  auto* geometry = static_cast<RpGeometryObj*>(object);
  // Map entries are checked against this count, so the geometry's triangle count must be set
  // before its extension chunk is read.
  RpCollDataObj* data = DataRead(stream, length, geometry->numTriangles);
  if (!data) return nullptr;
  *DataSlot(object, offset) = data;
  return stream;
}
// An object with no data writes nothing and succeeds, in step with the size of 0 that
// RpCollDataStreamSize reports for it.
Stream* RpCollDataStreamWrite(Stream* stream, int32_t, const void* object, int32_t offset, int32_t) {
  const RpCollDataObj* data = DataAt(object, offset);
  return !data || DataWrite(stream, data) ? stream : nullptr;
}
int32_t RpCollDataStreamSize(const void* object, int32_t offset, int32_t) {
  return RpCollDataStreamBodySize(DataAt(object, offset));
}

// One per engine, in the engine's extension memory. It starts at zero on each open and is reached
// through rpcoll::StampGet.
struct CollStatics {
  int32_t stamp;
};

void* RpCollOpen(void* engine, int32_t offset, int32_t) {
  ++s_openCount;
  reinterpret_cast<CollStatics*>(static_cast<uint8_t*>(engine) + offset)->stamp = 0;
  return engine;
}
void* RpCollClose(void* engine, int32_t, int32_t) {
  if (s_openCount > 0) --s_openCount;
  return engine;
}

// An axis is a byte offset, 0, 4 or 8, so the shift gives index 0, 1 or 2. This relies on x, y and
// z being adjacent floats.
float Axis(const Vector3& v, int32_t axis) { return (&v.x)[axis >> 2]; }

// The point of segment s-e where coordinate `axis` equals v, from the line's gradients.
Vector3 Crossing(const rpcoll::Gradients& g, const Vector3& s, int32_t axis, float v) {
  const Vector3& k = g.per[axis >> 2];
  // From (0, 0, 0) towards (4, 2, 0) with axis 0 and v = 1, the gradients are (1, 0.5, 0) and d is
  // 1, giving (1, 0.5, 0). The axis coordinate is afterwards set to v itself, because s + (v - s)
  // can be off by rounding.
  float d = v - Axis(s, axis);
  Vector3 p{s.x + d * k.x, s.y + d * k.y, s.z + d * k.z};
  (&p.x)[axis >> 2] = v;
  return p;
}

}  // namespace

namespace rpcoll {

// Entry per[a] is how far each coordinate moves while axis a moves by one: a delta of (4, 2, 0)
// gives per[1] = (2, 1, 0). An axis without movement gets zeros instead of a division by zero.
// Clipped pieces stay on the same line, so a walk computes this once.
Gradients GradientsOf(const Vector3& delta) {
  Gradients g{};
  const float d[3] = {delta.x, delta.y, delta.z};
  for (int a = 0; a < 3; ++a) {
    float* k = &g.per[a].x;
    for (int c = 0; c < 3; ++c) k[c] = c == a ? 1.0f : (d[a] != 0.0f ? d[c] / d[a] : 0.0f);
  }
  return g;
}

// Null when the plugin has no engine extension, so callers must test the result.
int32_t* StampGet() {
  int32_t offset = RwEngineExtensionOffsetGet(rwID_COLLISPLUGIN);
  return offset < 0 ? nullptr : &static_cast<CollStatics*>(RwEngineStatics(offset))->stamp;
}

int32_t* AtomicStampGet(RpAtomicObj* atomic) {
  int32_t offset = RpAtomicExtensionOffsetGet(rwID_COLLISPLUGIN);
  return offset < 0 ? nullptr : reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(atomic) + offset);
}

// Decides which children a piece of a line enters. The left child covers coordinates below `left`,
// the right child those from `right` up, and the two ranges may overlap or leave a gap. When both
// are entered, `first` is the child met first going from s to e, and each part is clipped to its
// child's range.
SegmentChoice LineSplit(const Gradients& g, const Vector3& s, const Vector3& e, int32_t axis, float left,
                        float right) {
  const float sa = Axis(s, axis), ea = Axis(e, axis);
  SegmentChoice c{};
  if (sa < right && ea < right) {  // left only
    c.first = {true, s, e};
    return c;
  }
  if (sa >= left && ea >= left) {  // right only
    c.first = {false, s, e};
    return c;
  }
  const bool sBelowL = sa < left, eBelowL = ea < left, sBelowR = sa < right, eBelowR = ea < right;
  // Both children need the whole piece here, so only the direction decides the order: a rising
  // coordinate visits the left child first.
  if (sBelowL && eBelowL && !sBelowR && !eBelowR) {  // wholly in the overlap
    c.first = {sa < ea, s, e};
    c.second = {!(sa < ea), s, e};
    c.two = true;
  } else if (sBelowL != eBelowL && !sBelowR && !eBelowR) {  // crosses L only
    // With left 6 and right 4, a piece from 5 to 9 gives the left child 5 to 6 and the right child
    // all of it.
    Vector3 xl = Crossing(g, s, axis, left);
    if (!sBelowL) {
      c.first = {false, s, e};
      c.second = {true, xl, e};
    } else {
      c.first = {true, s, xl};
      c.second = {false, s, e};
    }
    c.two = true;
  } else if (sBelowL && eBelowL && sBelowR != eBelowR) {  // crosses R only
    // With the same planes, a piece from 5 to 1 gives the right child 5 to 4 first, then the left
    // child all of it.
    Vector3 xr = Crossing(g, s, axis, right);
    if (!sBelowR) {
      c.first = {false, s, xr};
      c.second = {true, s, e};
    } else {
      c.first = {true, s, e};
      c.second = {false, xr, e};
    }
    c.two = true;
  } else {  // crosses both
    // With the same planes, a piece from 1 to 9 gives the left child 1 to 6 and the right child 4
    // to 9, so the overlap is tested in both. With a gap between the planes, the part inside it
    // goes to neither.
    Vector3 xr = Crossing(g, s, axis, right), xl = Crossing(g, s, axis, left);
    if (!sBelowL) {
      c.first = {false, s, xr};
      c.second = {true, xl, e};
    } else {
      c.first = {true, s, xl};
      c.second = {false, xr, e};
    }
    c.two = true;
  }
  return c;
}

}  // namespace rpcoll

// Each extension is registered before the stream callbacks that use its slot. The first failure
// ends the chain with false, and registrations already made are not undone.
bool RpCollInstall() {
  const int32_t id = rwID_COLLISPLUGIN;
  const int32_t slot = int32_t(sizeof(RpCollDataObj*));
  return RwEngineExtensionRegister(int32_t(sizeof(CollStatics)), id, RpCollOpen, RpCollClose) >= 0 &&
         RpWorldSectorExtensionRegister(slot, id, RpCollDataInit, RpCollDataDeinit, nullptr) >= 0 &&
         RpWorldSectorExtensionStreamRegister(id, SectorRead, RpCollDataStreamWrite, RpCollDataStreamSize) >= 0 &&
         RpAtomicExtensionRegister(4, id, RpCollAtomicInit, nullptr, nullptr) >= 0 &&
         RpGeometryExtensionRegister(slot, id, RpCollDataInit, RpCollDataDeinit, nullptr) >= 0 &&
         RpGeometryExtensionStreamRegister(id, GeometryRead, RpCollDataStreamWrite, RpCollDataStreamSize) >= 0;
}

RpCollDataObj* RpCollSectorDataGet(const RpWorldSectorObj* sector) {
  int32_t offset = RwExtensionOffsetFind(RpWorldSectorRegistryGet(), rwID_COLLISPLUGIN);
  return sector && offset >= 0 ? DataAt(sector, offset) : nullptr;
}

// On success the sector owns the data and RpCollDataDeinit will free it; on false it stays with
// the caller. The old data is freed first, so `data` must not be the block the sector already
// holds.
bool RpCollSectorDataSet(RpWorldSectorObj* sector, RpCollDataObj* data) {
  int32_t offset = RwExtensionOffsetFind(RpWorldSectorRegistryGet(), rwID_COLLISPLUGIN);
  if (!sector || offset < 0) return false;
  RpCollDataFree(*DataSlot(sector, offset));
  *DataSlot(sector, offset) = data;
  return true;
}

// The caller must supply memory behind the tree for leafCount - 1 splits and leafCount leaves,
// starting at the next multiple of 8. A single leaf has no splits, so its leaf array begins right
// there.
void RpCollTreeInit(RpCollTree* tree, int32_t leafCount) {
  tree->leafCount = leafCount;
  auto* after = reinterpret_cast<uint8_t*>(tree) + ((sizeof(RpCollTree) + 7) & ~size_t(7));
  tree->splits = leafCount > 1 ? reinterpret_cast<RpCollSplit*>(after) : nullptr;
  tree->leaves = reinterpret_cast<RpCollLeaf*>(after + sizeof(RpCollSplit) * size_t(leafCount - 1));
}

int32_t RpCollTreeMemorySize(int32_t leafCount) { return 20 * leafCount; }
// Three leaves give 2 * 16 + 3 * 4 = 44 bytes.
int32_t RpCollTreeStreamSize(const RpCollTree* tree) { return 20 * tree->leafCount - 16; }

// Adds the two count words: three leaves and ten map entries give 44 + 40 + 8 = 92. DataRead
// checks a chunk against the same sum, so the two must change together.
int32_t RpCollDataStreamBodySize(const RpCollDataObj* data) {
  if (!data || !data->tree) return 0;
  return RpCollTreeStreamSize(data->tree) + 4 * data->mapLength + 8;
}

// Lays out data, tree, splits, leaves and map in one zeroed block. The first two are rounded up to
// 8 bytes so that what follows is aligned, and the 2-byte map entries come last. Counts out of
// range return null without an error; a failed allocation posts one.
RpCollDataObj* RpCollDataMake(int32_t leafCount, int32_t mapLength) {
  if (leafCount < 1 || mapLength < 0) return nullptr;
  const size_t treeAt = (sizeof(RpCollDataObj) + 7) & ~size_t(7);
  const size_t splitsAt = treeAt + ((sizeof(RpCollTree) + 7) & ~size_t(7));
  const size_t bytes = splitsAt + sizeof(RpCollSplit) * size_t(leafCount - 1) +
                       sizeof(RpCollLeaf) * size_t(leafCount) + sizeof(uint16_t) * size_t(mapLength);
  auto* block = static_cast<uint8_t*>(RwMemoryFunctionsGet()->zeroAlloc(1, bytes));
  if (!block) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  auto* data = reinterpret_cast<RpCollDataObj*>(block);
  // Bit 0 says that the tree lies within this block, so RpCollDataFree must not free it
  // separately.
  data->flags = 1;
  data->tree = reinterpret_cast<RpCollTree*>(block + treeAt);
  RpCollTreeInit(data->tree, leafCount);
  data->mapLength = mapLength;
  data->map = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(data->tree->leaves + leafCount));
  return data;
}

void RpCollDataFree(RpCollDataObj* data) {
  if (!data) return;
  // A tree of its own allocation goes with the data.
  if (!(data->flags & 1) && data->tree) RwMemoryFunctionsGet()->free(data->tree);
  // The data goes last, since the flags and the tree pointer are read from it above.
  RwMemoryFunctionsGet()->free(data);
}

// Proves what the walks rely on by visiting the tree from its root with an explicit stack: indices
// in range, known kinds and axes, and each split and leaf reached exactly once. Depth is not
// checked; a walk whose stack fills returns false.
bool RpCollDataValid(const RpCollDataObj* data, int32_t triangleCount) {
  auto refuse = [] {
    RwErrorPostCode(rwID_COLLISPLUGIN, rpCOLLERRBADDATA);
    return false;
  };
  if (!data || !data->tree || data->tree->leafCount < 1) return refuse();
  const RpCollTree* tree = data->tree;
  const int32_t n = tree->leafCount;
  std::vector<uint8_t> splitSeen(size_t(n), 0), leafSeen(size_t(n), 0);
  std::vector<std::pair<uint8_t, int32_t>> pending{{n > 1 ? rpCOLLTREESPLIT : rpCOLLTREELEAF, 0}};
  int32_t splits = 0, leaves = 0;
  while (!pending.empty()) {
    auto [kind, index] = pending.back();
    pending.pop_back();
    if (kind == rpCOLLTREESPLIT) {
      // A second visit means a loop or a shared child. Refusing it also guarantees that this loop
      // ends.
      if (index >= n - 1 || splitSeen[size_t(index)]) return refuse();
      splitSeen[size_t(index)] = 1;
      ++splits;
      const RpCollSplit& s = tree->splits[index];
      // Axis turns this value into an index into x, y, z, so other values would read outside the
      // vector.
      if (s.axis != 0 && s.axis != 4 && s.axis != 8) return refuse();
      for (auto [k, i] : {std::pair{s.leftKind, s.leftIndex}, std::pair{s.rightKind, s.rightIndex}}) {
        if (k != rpCOLLTREELEAF && k != rpCOLLTREESPLIT) return refuse();
        pending.push_back({k, i});
      }
    } else if (kind == rpCOLLTREELEAF) {
      if (index >= n || leafSeen[size_t(index)]) return refuse();
      leafSeen[size_t(index)] = 1;
      ++leaves;
      const RpCollLeaf& l = tree->leaves[index];
      if (int32_t(l.firstMapEntry) + l.triangleCount > data->mapLength) return refuse();
    } else {
      return refuse();
    }
  }
  // Nodes that the root does not lead to are refused as well.
  if (splits != n - 1 || leaves != n) return refuse();
  for (int32_t i = 0; i < data->mapLength; ++i) {
    if (data->map[i] >= triangleCount) return refuse();
  }
  return true;
}

// ---- Walks

bool RpCollTreeBoxWalk(const RpCollTree* tree, const BoundingBox* box, RpCollLeafCallback leaf, void* data) {
  // Holds right children put off while the left side is followed. A full stack ends the walk with
  // false, the same result as a callback that stops it.
  rpcoll::WalkStack<std::pair<uint8_t, uint16_t>, 32> pending;
  uint8_t kind = tree->leafCount > 1 ? rpCOLLTREESPLIT : rpCOLLTREELEAF;
  uint16_t index = 0;
  for (;;) {
    if (kind == rpCOLLTREESPLIT) {
      const RpCollSplit& s = tree->splits[index];
      // With leftValue 6 and rightValue 4, a box from 5 to 9 goes left and puts the right child
      // off, while one from 7 to 9 goes right only. A box inside a gap between the values takes
      // the right child without a further test.
      if (Axis(box->inf, s.axis) < s.leftValue) {
        if (Axis(box->sup, s.axis) >= s.rightValue && !pending.Push({s.rightKind, s.rightIndex})) return false;
        kind = s.leftKind;
        index = s.leftIndex;
      } else {
        kind = s.rightKind;
        index = s.rightIndex;
      }
      continue;
    }
    const RpCollLeaf& l = tree->leaves[index];
    if (!leaf(l.triangleCount, l.firstMapEntry, data)) return false;
    std::pair<uint8_t, uint16_t> next;
    if (!pending.Pop(&next)) return true;
    kind = next.first;
    index = next.second;
  }
}

bool RpCollTreeLineWalk(const RpCollTree* tree, const Vector3* start, const Vector3* end, RpCollLeafCallback leaf,
                        void* data) {
  // Each pending child carries its own clipped part of the segment, so deeper splits are tested
  // only against the part that can reach them.
  struct Item {
    uint8_t kind;
    uint16_t index;
    Vector3 s, e;
  };
  const rpcoll::Gradients g = rpcoll::GradientsOf(Vector3{end->x - start->x, end->y - start->y, end->z - start->z});
  rpcoll::WalkStack<Item, 32> pending;
  Item at{uint8_t(tree->leafCount > 1 ? rpCOLLTREESPLIT : rpCOLLTREELEAF), 0, *start, *end};
  for (;;) {
    if (at.kind == rpCOLLTREESPLIT) {
      const RpCollSplit& s = tree->splits[at.index];
      rpcoll::SegmentChoice c = rpcoll::LineSplit(g, at.s, at.e, s.axis, s.leftValue, s.rightValue);
      // The far part waits on the stack while the near one is followed, so children are taken in
      // order from start to end.
      if (c.two) {
        const bool left = c.second.left;
        if (!pending.Push(Item{left ? s.leftKind : s.rightKind, left ? s.leftIndex : s.rightIndex, c.second.s,
                               c.second.e})) {
          return false;
        }
      }
      const bool left = c.first.left;
      at = Item{left ? s.leftKind : s.rightKind, left ? s.leftIndex : s.rightIndex, c.first.s, c.first.e};
      continue;
    }
    const RpCollLeaf& l = tree->leaves[at.index];
    if (!leaf(l.triangleCount, l.firstMapEntry, data)) return false;
    if (!pending.Pop(&at)) return true;
  }
}

namespace {

// Children of node i are 2i and 2i + 1 with the root at 1, so 127 is the last node of seven full
// levels.
constexpr int32_t kByteTreeLastNode = 127;

// Unlike the collision tree, a split here can hold a run of triangles of its own.
struct ByteNode {
  bool split;
  int32_t axis;  // byte offset
  int32_t count;
  int32_t first;
  float value;
};

// Node i of the sector's byte tree; a split whose vertex is not the sector's is a leaf.
ByteNode NodeAt(const RpWorldSectorObj* sector, int32_t i) {
  // Three bytes a node: flags with count, vertex index, first triangle. A first byte of 0xA3 has
  // bit 7 set for a split, 1 in bits 5 and 6 for axis 4, and a count of 3.
  const uint8_t* b = sector->colSectorRoot + 3 * i;
  ByteNode n{};
  n.split = (b[0] & 0x80) != 0 && b[1] < sector->numVertices && ((b[0] >> 5) & 3) != 3;
  n.axis = ((b[0] >> 5) & 3) * 4;
  // The width of the count follows the stored bit, not n.split: a split turned into a leaf above
  // still has only five count bits.
  n.count = (b[0] & 0x80) ? (b[0] & 0x1F) : (b[0] & 0x7F);
  n.first = b[2];
  if (n.split) n.value = Axis(sector->vertices[b[1]], n.axis);
  // The run is cut at the sector's last triangle.
  if (n.first >= sector->numTriangles) n.count = 0;
  else if (n.first + n.count > sector->numTriangles) n.count = sector->numTriangles - n.first;
  return n;
}

}  // namespace

bool RpCollSectorByteTreeBoxWalk(const RpWorldSectorObj* sector, const BoundingBox* box, RpCollLeafCallback leaf,
                                 void* data) {
  // A sector without a byte tree counts as a finished walk with no callbacks, so true does not
  // mean that triangles were seen.
  if (!sector->colSectorRoot) return true;
  rpcoll::WalkStack<int32_t, 15> pending;
  int32_t i = 1;
  for (;;) {
    ByteNode n = NodeAt(sector, i);
    int32_t next = -1;
    if (n.split) {
      const float lo = Axis(box->inf, n.axis), hi = Axis(box->sup, n.axis), v = n.value;
      // With v = 4, a box from 1 to 4 goes below only, 1 to 5 goes both ways, and 4 to 4 goes
      // above.
      if (v > lo && v >= hi) {
        next = 2 * i;
      } else if (lo < v && v < hi) {
        next = 2 * i;
        if (2 * i + 1 <= kByteTreeLastNode && !pending.Push(2 * i + 1)) return false;
      } else {
        next = 2 * i + 1;  // at or above v, and a flat box lying on it
      }
      // Nodes from 64 up have no room for children, so even one marked as a split ends its branch
      // here.
      if (next > kByteTreeLastNode) next = -1;
    }
    // Called for splits and leaves alike, before any child is visited.
    if (n.count > 0 && !leaf(n.count, n.first, data)) return false;
    if (next < 0 && !pending.Pop(&next)) return true;
    i = next;
  }
}

bool RpCollSectorByteTreeLineWalk(const RpWorldSectorObj* sector, const Vector3* start, const Vector3* end,
                                  RpCollLeafCallback leaf, void* data) {
  if (!sector->colSectorRoot) return true;
  struct Item {
    int32_t node;
    Vector3 s, e;
  };
  const rpcoll::Gradients g = rpcoll::GradientsOf(Vector3{end->x - start->x, end->y - start->y, end->z - start->z});
  rpcoll::WalkStack<Item, 15> pending;
  Item at{1, *start, *end};
  for (;;) {
    ByteNode n = NodeAt(sector, at.node);
    // Node -1 means there is no child to follow, and the next item then comes from the stack.
    Item next{-1, {}, {}};
    if (n.split) {
      const float sa = Axis(at.s, n.axis), ea = Axis(at.e, n.axis);
      const int32_t below = 2 * at.node, above = 2 * at.node + 1;
      // There is one plane here, so the two parts meet at x without overlapping. With the value 4,
      // a piece from 1 to 9 is followed below as 1 to 4 while 4 to 9 waits for the upper child. An
      // end lying exactly on the plane counts as above.
      if ((sa < n.value) != (ea < n.value)) {
        Vector3 x = Crossing(g, at.s, n.axis, n.value);
        next = Item{sa < n.value ? below : above, at.s, x};
        Item other{sa < n.value ? above : below, x, at.e};
        if (other.node <= kByteTreeLastNode && !pending.Push(other)) return false;
      } else {
        next = Item{sa < n.value ? below : above, at.s, at.e};
      }
      if (next.node > kByteTreeLastNode) next.node = -1;
    }
    if (n.count > 0 && !leaf(n.count, n.first, data)) return false;
    // Pop overwrites `next` with the latest part put off; an empty stack means the whole segment
    // has been walked.
    if (next.node < 0 && !pending.Pop(&next)) return true;
    at = next;
  }
}
