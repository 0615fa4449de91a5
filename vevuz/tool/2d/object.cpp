// Retained 2D objects: shapes (paths with fill and stroke brushes), scenes (depth-sorted
// children), pick regions (a path and its transform for hit tests) and strings (text in
// a font), stored as chunks 0x1A3 to 0x1A7 and drawn in one call.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/babinmtx.h"
#include "vevuz/src/plcore/balist.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

// Builds, draws, streams, copies and destroys a tree of drawable objects whose records come from
// one free list, so Rt2dObjectModuleOpen has to run before Rt2dObjectMake. A scene keeps its
// children as a growing array of pointers or, once locked or read from a stream, as one block of
// objects by value; Rt2dObjectUnlocked tells which, and Rt2dSceneChildGet hides the difference.
// Drawing pushes an object's transform, recomputed only when the dirty flag is set, and passes
// that flag down to children. An object owns its paths, brushes and children. Copying is a write
// to memory followed by a read.
FreeList* g_objects = nullptr;

// Counted in bytes: eleven 4-byte words, namely a leading 1, type, depth, four multiplier floats
// and four offset floats (4 + 4 + 4 + 16 + 16 = 44).
constexpr uint32_t kHeaderWords = 44;

GrowArray* Grow(void* p) { return static_cast<GrowArray*>(p); }

// The pointer leads into the growing array's storage, so it is fetched anew on each use and not
// held across an append.
Rt2dShapeNode* Nodes(const Rt2dObjectObj* o) {
  return o->data.shape.nodes ? static_cast<Rt2dShapeNode*>(RwGrowArrayData(o->data.shape.nodes)) : nullptr;
}
int32_t NodeCount(const Rt2dObjectObj* o) { return o->data.shape.nodes ? RwGrowArrayCount(o->data.shape.nodes) : 0; }

Rt2dSceneOrder* Order(const Rt2dObjectObj* o) {
  return o->data.scene.order ? static_cast<Rt2dSceneOrder*>(RwGrowArrayData(o->data.scene.order)) : nullptr;
}

// Sorts the draw order by ascending depth, each position in turn taking any later entry
// of smaller depth.
void OrderSort(Rt2dObjectObj* scene) {
  Rt2dSceneOrder* e = Order(scene);
  const int32_t n = scene->data.scene.order ? RwGrowArrayCount(scene->data.scene.order) : 0;
  // Depths are copied afresh from the children, so a depth changed after the child was added
  // counts from the next sort on. Rt2dObjectDraw sorts only when resort is set.
  for (int32_t i = 0; i < n; ++i) e[i].depth = e[i].child->depth;
  // Depths 3, 1, 2 become 1, 3, 2 in the first pass and 1, 2, 3 in the second. Equal depths can
  // still change places through a third entry: 2a, 2b, 1 ends as 1, 2b, 2a.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (e[j].depth < e[i].depth) std::swap(e[i], e[j]);
  scene->data.scene.resort = 0;
}

// Order entries point straight at the children, so the list is made again whenever the children
// get new addresses, as they do in Rt2dSceneLock and SceneRead.
void OrderRebuild(Rt2dObjectObj* scene) {
  if (!scene->data.scene.order) scene->data.scene.order = RwGrowArrayMake(sizeof(Rt2dSceneOrder));
  if (!scene->data.scene.order) return;
  RwGrowArrayEmpty(scene->data.scene.order);
  for (int32_t i = 0; i < scene->data.scene.count; ++i) {
    auto* e = static_cast<Rt2dSceneOrder*>(RwGrowArrayAppend(scene->data.scene.order));
    if (!e) return;
    Rt2dObjectObj* child = Rt2dSceneChildGet(scene, i);
    *e = Rt2dSceneOrder{child, child->depth};
  }
  OrderSort(scene);
}

// The colour transform on a brush: each corner colour times the multiplier plus the
// offset, kept within 0-255; the edges' deltas follow from the corners.
struct SavedColours {
  // Each edge is held as one corner and the delta to the other, so the far corner of the first
  // edge is a + da.
  Rt2dColour4 a, da, b, db;
};
// Changes the brush in place and returns its former colours. Each call needs a ColourRestore after
// the draw, or the next draw would transform colours already transformed.
SavedColours ColourTransform(const Rt2dObjectObj* o, Rt2dBrushObj* brush) {
  SavedColours saved{brush->colourA, brush->deltaA, brush->colourB, brush->deltaB};
  auto t = [&](const Rt2dColour4& c) {
    auto k = [](float v, float m, float add) { return std::clamp(v * m + add, 0.0f, 255.0f); };
    return Rt2dColour4{k(c.r, o->multiplier.r, o->offset.r), k(c.g, o->multiplier.g, o->offset.g),
                       k(c.b, o->multiplier.b, o->offset.b), k(c.a, o->multiplier.a, o->offset.a)};
  };
  auto plus = [](const Rt2dColour4& c, const Rt2dColour4& d) { return Rt2dColour4{c.r + d.r, c.g + d.g, c.b + d.b, c.a + d.a}; };
  auto minus = [](const Rt2dColour4& c, const Rt2dColour4& d) { return Rt2dColour4{c.r - d.r, c.g - d.g, c.b - d.b, c.a - d.a}; };
  // The corners are transformed, not the deltas, because clamping is not linear. With multiplier
  // 2, offset 0, a corner of 200 and a delta of 55, both 400 and 510 clamp to 255 and the new
  // delta is 0.
  const Rt2dColour4 a = t(saved.a), a2 = t(plus(saved.a, saved.da)), b = t(saved.b), b2 = t(plus(saved.b, saved.db));
  brush->colourA = a, brush->deltaA = minus(a2, a), brush->colourB = b, brush->deltaB = minus(b2, b);
  return saved;
}
void ColourRestore(Rt2dBrushObj* brush, const SavedColours& s) {
  brush->colourA = s.a, brush->deltaA = s.da, brush->colourB = s.b, brush->deltaB = s.db;
}

// The first step of every draw: the object's transform on the stack. True when the
// absolute transform was computed afresh.
bool TransformPush(Rt2dObjectObj* o) {
  // Either branch pushes exactly one matrix, which the single pop at the end of Rt2dObjectDraw
  // takes off. The cached matrix ignores what is on the stack now, so an object whose parent has
  // moved must be marked dirty first.
  if (o->flags & Rt2dObjectDirty) {
    Rt2dTransformPushMultiply(&o->local);
    o->absolute = *Rt2dTransformGet();
    o->flags &= ~Rt2dObjectDirty;
    return true;
  }
  Rt2dTransformPushMatrix(&o->absolute);
  return false;
}

// ---- stream --------------------------------------------------------------------------------

// The matrix chunk's own header and its body.
uint32_t MatrixSize() { return 12 + RwMatrixChunkSize(); }
// With the 64-byte matrix chunk the test file expects, MatrixSize is 76 and the whole header takes
// 12 + 44 + 76 = 132 bytes.
uint32_t HeaderSize() { return 12 + kHeaderWords + MatrixSize(); }

bool HeaderWrite(const Rt2dObjectObj* o, Stream* s) {
  // A chunk's length leaves out its own 12-byte head, so this one says 44 + MatrixSize().
  if (!RwStreamChunkHeadPut(s, Rt2dChunkObject, kHeaderWords + MatrixSize(), Rt2dChunkVersion, 0)) return false;
  uint32_t w[11];
  w[0] = 1;
  std::memcpy(&w[1], &o->type, 4);
  std::memcpy(&w[2], &o->depth, 4);
  std::memcpy(&w[3], &o->multiplier, 16);
  std::memcpy(&w[7], &o->offset, 16);
  return RwStreamWordsPut(s, w, sizeof w) && RwMatrixChunkWrite(&o->local, s);
}

// The head is consumed even when the type does not match, so a caller cannot try another type at
// the same place; the readers here give up instead.
bool Expect(Stream* s, uint32_t type, uint32_t* length = nullptr) {
  uint32_t t = 0, l = 0, v = 0, b = 0;
  if (!RwStreamChunkHeaderGet(s, &t, &l, &v, &b) || t != type) return false;
  if (length) *length = l;
  return true;
}

// The first two words are read but not used: the object keeps the type that Rt2dObjectInit gave it
// from the enclosing chunk.
bool HeaderRead(Rt2dObjectObj* o, Stream* s) {
  if (!Expect(s, Rt2dChunkObject)) return false;
  uint32_t w[11];
  if (!RwStreamWordsGet(s, w, sizeof w)) return false;
  std::memcpy(&o->depth, &w[2], 4);
  std::memcpy(&o->multiplier, &w[3], 16);
  std::memcpy(&o->offset, &w[7], 16);
  if (!Expect(s, 0x0D) || !RwMatrixChunkRead(s, &o->local)) return false;
  // The absolute matrix is not stored, so it has to be computed from the new local one at the next
  // draw.
  o->flags |= Rt2dObjectDirty;
  return true;
}

// The object's whole chunk, its own header included.
uint32_t BodySize(const Rt2dObjectObj* o) {
  // Has to agree byte for byte with Rt2dObjectStreamWrite, which takes its chunk length from here.
  // A fontless string "HOME 3" with a 124-byte brush gives 144 + 8 + 6 + 1 + 4 + 124 = 287.
  uint32_t size = 12 + HeaderSize();
  switch (o->type) {
    case Rt2dObjectShape:
      size += 8;
      for (int32_t i = 0; i < NodeCount(o); ++i) {
        const Rt2dShapeNode& n = Nodes(o)[i];
        size += 4 + Rt2dPathStreamSize(n.path) + (n.fill ? Rt2dBrushStreamSize(n.fill) : 0) +
                (n.stroke ? Rt2dBrushStreamSize(n.stroke) : 0);
      }
      return size;
    case Rt2dObjectScene:
      size += 4;
      for (int32_t i = 0; i < o->data.scene.count; ++i) size += Rt2dObjectStreamSize(Rt2dSceneChildGet(o, i));
      return size;
    case Rt2dObjectPickRegion: return size + Rt2dPathStreamSize(o->data.pick.path);
    case Rt2dObjectString: {
      const char* name = Rt2dStringFontNameGet(o);
      const uint32_t m = name ? uint32_t(std::strlen(name)) : 0;
      // Text and font name are each stored with their terminator; a missing name leaves just the
      // zero length word, without a terminator.
      return size + 8 + uint32_t(o->data.string.length) + 1 + 4 + (m ? m + 1 : 0) +
             Rt2dBrushStreamSize(o->data.string.brush);
    }
    // Zero marks a type that has no chunk, and the writer treats it as failure.
    default: return 0;
  }
}

// On failure this returns null and leaves whatever was read in the object, which the caller then
// destroys. SceneRead and StringRead do the same.
Rt2dObjectObj* ShapeRead(Rt2dObjectObj* o, Stream* s) {
  // A shape's two words stand before its object header, unlike a scene's or string's fields, which
  // follow it. The second is the node count; the 32 it is multiplied by is 4 bytes of flags plus
  // the 28 of an empty path chunk.
  uint32_t prefix[2];
  if (!RwStreamWordsGet(s, prefix, sizeof prefix) || !HeaderRead(o, s)) return nullptr;
  // Each node takes at least its flags word and a path chunk.
  if (uint64_t(prefix[1]) * 32 > RwStreamBytesLeft(s)) return nullptr;
  for (uint32_t i = 0; i < prefix[1]; ++i) {
    uint32_t flags = 0;
    if (!RwStreamWordsGet(s, &flags, 4) || !Expect(s, Rt2dChunkPath)) return nullptr;
    Rt2dShapeNode node{Rt2dPathMake(), nullptr, nullptr};
    if (!node.path) return nullptr;
    Rt2dPathPointsLock(node.path);
    if (!Rt2dPathStreamReadInto(node.path, s)) {
      Rt2dPathFree(node.path);
      return nullptr;
    }
    for (Rt2dBrushObj** brush : {&node.fill, &node.stroke}) {
      // Bit 1 announces a fill and bit 2 a stroke, in that order in the stream. Other bits are
      // ignored.
      if (!(flags & (brush == &node.fill ? 1u : 2u))) continue;
      *brush = Expect(s, Rt2dChunkBrush) ? Rt2dBrushMake() : nullptr;
      if (!*brush || !Rt2dBrushChunkRead(*brush, s)) {
        // The half-read node is still added, so that destroying the object frees its path and
        // brushes. If the fill failed, the same brush is passed as fill and stroke, which
        // Rt2dObjectDataDestroy frees only once.
        Rt2dShapeNodeAdd(o, node.path, node.fill, *brush);
        return nullptr;
      }
    }
    Rt2dShapeNodeAdd(o, node.path, node.fill, node.stroke);
  }
  return o;
}

Rt2dObjectObj* SceneRead(Rt2dObjectObj* o, Stream* s) {
  uint32_t count = 0;
  if (!HeaderRead(o, s) || !RwStreamWordsGet(s, &count, 4)) return nullptr;
  // Every child is a chunk of at least its header.
  if (uint64_t(count) * HeaderSize() > RwStreamBytesLeft(s)) return nullptr;
  auto* children = static_cast<Rt2dObjectObj*>(RwMemoryFunctionsGet()->alloc(sizeof(Rt2dObjectObj) * (count ? count : 1)));
  if (!children) return nullptr;
  // Rt2dObjectInit made a growing array of pointers here. It is released as such before the block
  // of objects takes its place and the flag is cleared to match.
  if (o->data.scene.children) RwGrowArrayFree(Grow(o->data.scene.children));
  o->data.scene.children = children;
  o->data.scene.count = 0;
  o->flags &= ~Rt2dObjectUnlocked;
  for (uint32_t i = 0; i < count; ++i) {
    Rt2dObjectInit(&children[i], Rt2dObjectNone);
    // The child is initialised and counted before it is read, so that a failure leaves a count
    // covering just the initialised ones. If the second of three fails, the count is 2 and the raw
    // third is not visited on destruction.
    o->data.scene.count = int32_t(i + 1);
    if (!Rt2dObjectChunkRead(&children[i], s)) return nullptr;
  }
  OrderRebuild(o);
  return o;
}

Rt2dObjectObj* StringRead(Rt2dObjectObj* o, Stream* s) {
  uint32_t length = 0, m = 0;
  float height = 0;
  if (!HeaderRead(o, s) || !RwStreamWordsGet(s, &length, 4) || !RwStreamWordsGet(s, &height, 4)) return nullptr;
  // The sum is made in 64 bits, so a length of 0xFFFFFFFF cannot wrap to 0 and pass. The check
  // also comes before the allocation, which keeps a false length from asking for a huge block.
  if (uint64_t(length) + 1 > RwStreamBytesLeft(s)) return nullptr;
  char* text = static_cast<char*>(RwMemoryFunctionsGet()->alloc(length + 1));
  if (!text) return nullptr;
  if (RwStreamBytesGet(s, text, length + 1) != length + 1 || !RwStreamWordsGet(s, &m, 4) ||
      uint64_t(m) + 1 > RwStreamBytesLeft(s)) {
    RwMemoryFunctionsGet()->free(text);
    return nullptr;
  }
  // The terminator is set here whatever byte the stream held, since strlen and the text drawing
  // depend on it.
  text[length] = 0;
  char* name = nullptr;
  if (m) {
    name = static_cast<char*>(RwMemoryFunctionsGet()->alloc(m + 1));
    if (!name || RwStreamBytesGet(s, name, m + 1) != m + 1) {
      RwMemoryFunctionsGet()->free(name);
      RwMemoryFunctionsGet()->free(text);
      return nullptr;
    }
    name[m] = 0;
  }
  // From here the object owns the text, so a brush that fails below needs no freeing in this
  // function.
  o->data.string.text = text;
  // Measured again instead of taking the stored length: a zero byte inside the text shortens it,
  // and the writer puts out length + 1 bytes.
  o->data.string.length = int32_t(std::strlen(text));
  o->data.string.height = height;
  // Only the font's name travels in the stream. It is looked up among the fonts known now, and the
  // name buffer is then dropped.
  o->data.string.font = name ? Rt2dFontEntryFind(name) : nullptr;
  RwMemoryFunctionsGet()->free(name);
  o->data.string.brush = Expect(s, Rt2dChunkBrush) ? Rt2dBrushMake() : nullptr;
  if (!o->data.string.brush || !Rt2dBrushChunkRead(o->data.string.brush, s)) return nullptr;
  return o;
}

}  // namespace

bool Rt2dObjectModuleOpen() {
  if (!g_objects) g_objects = RwFreeListMake(sizeof(Rt2dObjectObj), 20, 16);
  return g_objects != nullptr;
}

// Rt2dObjectDestroy gives records back to this list, so objects have to be destroyed before the
// module closes.
void Rt2dObjectModuleClose() {
  if (g_objects) RwFreeListDispose(g_objects);
  g_objects = nullptr;
}

// The new object has no type yet and owns nothing, so it can be passed to Rt2dObjectInit with the
// wanted type straight away.
Rt2dObjectObj* Rt2dObjectMake() {
  if (!g_objects) return nullptr;
  auto* o = static_cast<Rt2dObjectObj*>(RwFreeListTake(g_objects));
  return o ? Rt2dObjectInit(o, Rt2dObjectNone) : nullptr;
}

// Clears the data without freeing it. An object that already owns something has to go through
// Rt2dObjectDataDestroy first, as Rt2dObjectCopy does.
Rt2dObjectObj* Rt2dObjectInit(Rt2dObjectObj* o, int32_t type) {
  if (!o) return nullptr;
  o->type = type;
  // Objects left at this default draw after, and so on top of, siblings with a smaller depth.
  o->depth = 666;
  o->flags = Rt2dObjectDirty | Rt2dObjectVisible;
  o->spare = 0;
  RwMatrixSetIdentity(&o->local);
  o->local.flags |= 0x20003;
  o->absolute = o->local;
  o->multiplier = {1, 1, 1, 1};
  o->offset = {0, 0, 0, 0};
  std::memset(&o->data, 0, sizeof o->data);
  if (type == Rt2dObjectScene) {
    o->flags |= Rt2dObjectUnlocked;
    o->data.scene.children = RwGrowArrayMake(sizeof(Rt2dObjectObj*));
    o->data.scene.order = RwGrowArrayMake(sizeof(Rt2dSceneOrder));
  } else if (type == Rt2dObjectShape) {
    o->data.shape.nodes = RwGrowArrayMake(sizeof(Rt2dShapeNode));
  }
  return o;
}

// The index follows the order of adding, not the order of drawing. The scene still owns the object
// returned.
Rt2dObjectObj* Rt2dSceneChildGet(const Rt2dObjectObj* scene, int32_t index) {
  if (!scene || scene->type != Rt2dObjectScene || index < 0 || index >= scene->data.scene.count) return nullptr;
  if (scene->flags & Rt2dObjectUnlocked)
    return *static_cast<Rt2dObjectObj**>(RwGrowArrayAt(Grow(scene->data.scene.children), index));
  return &static_cast<Rt2dObjectObj*>(scene->data.scene.children)[index];
}

// The scene takes the child over and later gives its record back to the free list, so the child
// has to come from Rt2dObjectMake. Locked scenes are refused because their block has no room to
// grow.
Rt2dObjectObj* Rt2dSceneChildAdd(Rt2dObjectObj* scene, Rt2dObjectObj* child) {
  if (!scene || !child || scene->type != Rt2dObjectScene || !(scene->flags & Rt2dObjectUnlocked)) return nullptr;
  auto* slot = static_cast<Rt2dObjectObj**>(RwGrowArrayAppend(Grow(scene->data.scene.children)));
  auto* e = static_cast<Rt2dSceneOrder*>(RwGrowArrayAppend(scene->data.scene.order));
  if (!slot || !e) return nullptr;
  *slot = child;
  *e = Rt2dSceneOrder{child, child->depth};
  ++scene->data.scene.count;
  // Sorting waits for the next draw, so adding many children in a row costs one sort.
  scene->data.scene.resort = 1;
  return scene;
}

// Moves the children into one block. Pointers to them held from before are stale afterwards and
// have to be fetched again with Rt2dSceneChildGet. If the block cannot be allocated, the scene
// stays unlocked as it was.
Rt2dObjectObj* Rt2dSceneLock(Rt2dObjectObj* scene) {
  if (!scene || scene->type != Rt2dObjectScene || !(scene->flags & Rt2dObjectUnlocked)) return scene;
  const int32_t n = scene->data.scene.count;
  auto* children = static_cast<Rt2dObjectObj*>(RwMemoryFunctionsGet()->alloc(sizeof(Rt2dObjectObj) * size_t(n ? n : 1)));
  if (!children) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    Rt2dObjectObj* child = Rt2dSceneChildGet(scene, i);
    // A plain byte copy hands over what the child owns, so only the empty record goes back to the
    // list; destroying the child here would free data the copy still uses.
    std::memcpy(static_cast<void*>(&children[i]), child, sizeof *child);
    RwFreeListGive(g_objects, child);
  }
  RwGrowArrayFree(Grow(scene->data.scene.children));
  scene->data.scene.children = children;
  // Cleared only after the loop, because Rt2dSceneChildGet reads the old array for as long as the
  // flag is set.
  scene->flags &= ~Rt2dObjectUnlocked;
  OrderRebuild(scene);
  return scene;
}

// On success the shape owns the path and brushes. One brush may be both fill and stroke of a node,
// but not shared between nodes, since destruction compares brushes only within a node.
Rt2dObjectObj* Rt2dShapeNodeAdd(Rt2dObjectObj* shape, Rt2dPathObj* path, Rt2dBrushObj* fill, Rt2dBrushObj* stroke) {
  if (!shape || shape->type != Rt2dObjectShape || !path) return nullptr;
  auto* n = static_cast<Rt2dShapeNode*>(RwGrowArrayAppend(shape->data.shape.nodes));
  if (!n) return nullptr;
  *n = Rt2dShapeNode{path, fill, stroke};
  return shape;
}

Rt2dObjectObj* Rt2dStringSet(Rt2dObjectObj* o, const char* text, const char* fontName, float height,
                             Rt2dBrushObj* brush) {
  if (!o || o->type != Rt2dObjectString || !text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(RwMemoryFunctionsGet()->alloc(n + 1));
  if (!copy) return nullptr;
  // Copied before the old text is freed, so the caller may pass the object's own text.
  std::memcpy(copy, text, n + 1);
  RwMemoryFunctionsGet()->free(o->data.string.text);
  o->data.string.text = copy;
  o->data.string.length = int32_t(n);
  o->data.string.height = height;
  o->data.string.font = fontName ? Rt2dFontEntryFind(fontName) : nullptr;
  o->data.string.brush = brush;
  return o;
}

const char* Rt2dStringFontNameGet(const Rt2dObjectObj* o) {
  return o && o->type == Rt2dObjectString ? Rt2dFontEntryName(o->data.string.font) : nullptr;
}

uint32_t Rt2dObjectStreamSize(const Rt2dObjectObj* o) { return o ? BodySize(o) : 0; }

Rt2dObjectObj* Rt2dObjectStreamWrite(Rt2dObjectObj* o, Stream* s) {
  if (!o || !s) return nullptr;
  const uint32_t size = BodySize(o);
  if (!size) return nullptr;
  // Indexed by object type, so the entries must stay in the order of the type values. Type 0 does
  // not get this far because its size is 0.
  static const uint32_t kTypes[5] = {0, Rt2dChunkScene, Rt2dChunkShape, Rt2dChunkPickRegion, Rt2dChunkString};
  if (!RwStreamChunkHeadPut(s, kTypes[o->type], size - 12, Rt2dChunkVersion, 0)) return nullptr;
  switch (o->type) {
    case Rt2dObjectShape: {
      const uint32_t prefix[2] = {1, uint32_t(NodeCount(o))};
      if (!RwStreamWordsPut(s, prefix, 8) || !HeaderWrite(o, s)) return nullptr;
      for (int32_t i = 0; i < NodeCount(o); ++i) {
        const Rt2dShapeNode& n = Nodes(o)[i];
        // Bit 4 is set on every node and not looked at when reading: no brush gives 4, a fill
        // alone 5, both 7.
        const uint32_t flags = 4 | (n.fill ? 1 : 0) | (n.stroke ? 2 : 0);
        if (!RwStreamWordsPut(s, &flags, 4) || !Rt2dPathChunkWrite(n.path, s)) return nullptr;
        if (n.fill && !Rt2dBrushStreamWrite(n.fill, s)) return nullptr;
        if (n.stroke && !Rt2dBrushStreamWrite(n.stroke, s)) return nullptr;
      }
      return o;
    }
    case Rt2dObjectScene: {
      const uint32_t count = uint32_t(o->data.scene.count);
      // Children follow in index order, which keeps their indices across a round trip; the draw
      // order is not stored but rebuilt from the depths.
      if (!HeaderWrite(o, s) || !RwStreamWordsPut(s, &count, 4)) return nullptr;
      for (int32_t i = 0; i < o->data.scene.count; ++i)
        if (!Rt2dObjectStreamWrite(Rt2dSceneChildGet(o, i), s)) return nullptr;
      return o;
    }
    case Rt2dObjectPickRegion:
      return HeaderWrite(o, s) && Rt2dPathChunkWrite(o->data.pick.path, s) ? o : nullptr;
    case Rt2dObjectString: {
      const char* name = Rt2dStringFontNameGet(o);
      const uint32_t l = uint32_t(o->data.string.length), m = name ? uint32_t(std::strlen(name)) : 0;
      const char* text = o->data.string.text ? o->data.string.text : "";
      if (!HeaderWrite(o, s) || !RwStreamWordsPut(s, &l, 4) || !RwStreamWordsPut(s, &o->data.string.height, 4) ||
          !RwStreamBytesPut(s, text, l + 1) || !RwStreamWordsPut(s, &m, 4))
        return nullptr;
      if (m && !RwStreamBytesPut(s, name, m + 1)) return nullptr;
      return Rt2dBrushStreamWrite(o->data.string.brush, s) ? o : nullptr;
    }
    default: return nullptr;
  }
}

// Reads into an object that owns nothing, because every known type but the bare header starts with
// Rt2dObjectInit. After null the object may hold partial data, and the caller must still destroy
// it.
Rt2dObjectObj* Rt2dObjectChunkRead(Rt2dObjectObj* o, Stream* s) {
  if (!o || !s) return nullptr;
  uint32_t type = 0, length = 0, version = 0, build = 0;
  if (!RwStreamChunkHeaderGet(s, &type, &length, &version, &build)) return nullptr;
  switch (type) {
    // A bare header chunk is stepped over by its length, and the object stays as it was.
    case Rt2dChunkObject: return RwStreamBytesSkip(s, length) ? o : nullptr;
    case Rt2dChunkShape: return ShapeRead(Rt2dObjectInit(o, Rt2dObjectShape), s);
    case Rt2dChunkScene:
      Rt2dObjectInit(o, Rt2dObjectScene);
      return SceneRead(o, s);
    case Rt2dChunkPickRegion: {
      Rt2dObjectInit(o, Rt2dObjectPickRegion);
      if (!HeaderRead(o, s) || !Expect(s, Rt2dChunkPath)) return nullptr;
      o->data.pick.path = Rt2dPathChunkRead(s);
      return o->data.pick.path ? o : nullptr;
    }
    case Rt2dChunkString: return StringRead(Rt2dObjectInit(o, Rt2dObjectString), s);
    default: return nullptr;
  }
}

Rt2dObjectObj* Rt2dObjectDraw(Rt2dObjectObj* o) {
  if (!o) return nullptr;
  if (o->type == Rt2dObjectNone) return o;
  if (o->type > Rt2dObjectString) return nullptr;
  // A hidden object returns before the push, keeping its dirty flag, so its transform is brought
  // up to date once it is shown.
  if (!(o->flags & Rt2dObjectVisible)) return o;
  const bool fresh = TransformPush(o);
  switch (o->type) {
    case Rt2dObjectScene: {
      if (o->data.scene.resort) OrderSort(o);
      const int32_t n = o->data.scene.order ? RwGrowArrayCount(o->data.scene.order) : 0;
      for (int32_t i = 0; i < n; ++i) {
        Rt2dObjectObj* child = Order(o)[i].child;
        // A child's cached matrix is built on its parent's, so a new parent matrix outdates it.
        // The flag is set on hidden children too and waits there.
        if (fresh) child->flags |= Rt2dObjectDirty;
        Rt2dObjectDraw(child);
      }
      break;
    }
    case Rt2dObjectShape:
      for (int32_t i = 0; i < NodeCount(o); ++i) {
        const Rt2dShapeNode n = Nodes(o)[i];
        // The stroke goes first, so the fill lies on top where they overlap.
        if (n.stroke) {
          const SavedColours saved = ColourTransform(o, n.stroke);
          Rt2dPathStrokeDraw(n.path, n.stroke);
          // Restored before the fill because both may use the same brush: at multiplier 0.5 a 200
          // is drawn as 100, and without this the fill would get 50.
          ColourRestore(n.stroke, saved);
        }
        if (n.fill) {
          const SavedColours saved = ColourTransform(o, n.fill);
          Rt2dPathFillDraw(n.path, n.fill);
          ColourRestore(n.fill, saved);
        }
      }
      break;
    case Rt2dObjectPickRegion:
      // The inverse takes a point back into the path's own space. It is set only here, so a region
      // has to be drawn once before a hit test can use it.
      if (fresh) RwMatrixInverseGet(&o->data.pick.inverse, &o->absolute);
      break;
    case Rt2dObjectString: {
      // A string whose font was not found is not drawn.
      Rt2dFontObj* font = Rt2dFontEntryFont(o->data.string.font);
      if (!font || !o->data.string.brush || !o->data.string.text) break;
      const SavedColours saved = ColourTransform(o, o->data.string.brush);
      // Text starts at the origin of the object's own space; the local matrix is what places it.
      float position[2] = {0, 0};
      Rt2dFontTextDraw(font, o->data.string.text, position, o->data.string.brush, o->data.string.height);
      ColourRestore(o->data.string.brush, saved);
      break;
    }
    default: break;
  }
  Rt2dTransformPop();
  return o;
}

// Frees what the object owns but not its record, which makes it usable for children held by value
// in a locked scene.
Rt2dObjectObj* Rt2dObjectDataDestroy(Rt2dObjectObj* o) {
  if (!o) return nullptr;
  switch (o->type) {
    case Rt2dObjectScene: {
      if (o->data.scene.order) RwGrowArrayFree(o->data.scene.order);
      const bool unlocked = (o->flags & Rt2dObjectUnlocked) != 0;
      for (int32_t i = 0; i < o->data.scene.count; ++i) {
        Rt2dObjectObj* child = Rt2dSceneChildGet(o, i);
        // Children of an unlocked scene have records of their own to give back; those of a locked
        // one lie inside the block freed below.
        if (unlocked) Rt2dObjectDestroy(child);
        else Rt2dObjectDataDestroy(child);
      }
      if (unlocked) {
        if (o->data.scene.children) RwGrowArrayFree(Grow(o->data.scene.children));
      } else {
        RwMemoryFunctionsGet()->free(o->data.scene.children);
      }
      break;
    }
    case Rt2dObjectShape:
      for (int32_t i = 0; i < NodeCount(o); ++i) {
        const Rt2dShapeNode& n = Nodes(o)[i];
        Rt2dPathFree(n.path);
        // A brush that is also the fill is left to the next line, so it is freed once.
        if (n.stroke && n.stroke != n.fill) Rt2dBrushFree(n.stroke);
        if (n.fill) Rt2dBrushFree(n.fill);
      }
      if (o->data.shape.nodes) RwGrowArrayFree(o->data.shape.nodes);
      break;
    case Rt2dObjectPickRegion:
      if (o->data.pick.path) Rt2dPathFree(o->data.pick.path);
      break;
    case Rt2dObjectString:
      RwMemoryFunctionsGet()->free(o->data.string.text);
      if (o->data.string.brush) Rt2dBrushFree(o->data.string.brush);
      break;
    default: break;
  }
  // Type and flags stay, but the arrays are gone: the object needs Rt2dObjectInit before it can
  // take nodes or children again.
  std::memset(&o->data, 0, sizeof o->data);
  return o;
}

// Only for objects with a record from the free list, not for a child inside a locked scene's
// block.
bool Rt2dObjectDestroy(Rt2dObjectObj* o) {
  if (!o) return false;
  Rt2dObjectDataDestroy(o);
  RwFreeListGive(g_objects, o);
  return true;
}

// The copy is deep but holds only what the stream carries: it comes out visible whatever the
// source was, and a copied scene is locked.
Rt2dObjectObj* Rt2dObjectCopy(Rt2dObjectObj* destination, Rt2dObjectObj* source) {
  if (!destination || !source) return nullptr;
  Stream* out = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  if (!out) return nullptr;
  const bool written = Rt2dObjectStreamWrite(source, out) != nullptr;
  StreamMemory bytes{};
  RwStreamUnbind(out, &bytes);
  Rt2dObjectObj* done = nullptr;
  if (written) {
    // The old contents go only once the source is fully written, so a failed write leaves the
    // destination untouched.
    Rt2dObjectDataDestroy(destination);
    Stream* in = RwStreamBind(RwStreamKindMemory, RwStreamRead, &bytes);
    if (in) {
      done = Rt2dObjectChunkRead(destination, in);
      RwStreamUnbind(in, nullptr);
    }
  }
  if (bytes.start) RwMemoryFunctionsGet()->free(bytes.start);
  return done;
}
