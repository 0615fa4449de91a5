// Animation hierarchy plugin: hierarchy records, the frame extension and its chunk,
// frame binding and the matrix update.
#include "vevuz/plugin/hanim/rphanim.h"

#include <cstring>
#include <new>

#include "vevuz/src/baframe_internal.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

// Keeps a flat node table in step with a tree of frames and turns each node's interpolated key
// into matrices. A hierarchy is built from a template, from tables, from a frame chunk or by
// copying a frame, and is attached to one frame through the extension. Binding then walks that
// frame's subtree and matches node ids to fill in the frame pointers. The matrix update reads key
// buffer 0 and writes to the matrix array, the bound frames or both, as the hierarchy flags ask.
// The frame that a hierarchy names as its parent owns it and frees it when the frame goes.
int32_t s_frameOffset = -1;

constexpr int32_t kChunkVersion = 0x100;
// Bounds on what a frame chunk may ask for: a key must hold its two common words and
// no scheme has keys above this size; a hierarchy node costs 12 bytes of chunk.
constexpr int32_t kMinKeySize = int32_t(sizeof(RpHAnimKeyHeader));
constexpr int32_t kMaxKeySize = 256;
constexpr int32_t kMaxNodes = 4096;

// Null for a null frame, and also until RpHAnimInstall has stored a valid offset, so the accessors
// built on this fail quietly before installation.
RpHAnimFrameExtension* Ext(const Frame* frame) {
  if (!frame || s_frameOffset < 0) return nullptr;
  return reinterpret_cast<RpHAnimFrameExtension*>(
      reinterpret_cast<uint8_t*>(const_cast<Frame*>(frame)) + s_frameOffset);
}

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

// Blocks come from the engine's memory functions, so each must go back through Free below, which
// also accepts null.
void* Alloc(size_t bytes) { return Mem()->alloc(bytes); }
void Free(void* block) {
  if (block) Mem()->free(block);
}

// One block holds the header and the three key buffers behind it. With 10 nodes and 36-byte keys
// the buffers add 3 * 10 * 36 = 1080 bytes. RpHAnimKeyBuffer relies on this layout.
size_t HierarchyBytes(int32_t numNodes, int32_t maxKeySize) {
  return sizeof(RpHAnimHierarchyObj) + 3u * size_t(numNodes) * size_t(maxKeySize);
}

// Allocates the matrix array (16-byte aligned) unless flag 2 is set; false on failure.
bool MatricesAlloc(RpHAnimHierarchyObj* h) {
  h->matrices = nullptr;
  h->matrixAlloc = nullptr;
  if (h->flags & rpHANIMNOMATRICES) return true;
  void* block = Alloc(size_t(h->numNodes) * sizeof(Matrix) + 15);
  if (!block) return false;
  h->matrixAlloc = block;
  // Rounds up to the next multiple of 16: a block at 0x1008 gives 0x1017, masked to 0x1010. The 15
  // spare bytes asked for above cover the shift, and matrixAlloc keeps the raw address because
  // only that one can be freed.
  uintptr_t p = (reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t(15);
  h->matrices = reinterpret_cast<Matrix*>(p);
  for (int32_t i = 0; i < h->numNodes; ++i) RwMatrixSetIdentity(&h->matrices[i]);
  return true;
}

// A new hierarchy with its buffers, matrices and node table, or null (nothing kept).
RpHAnimHierarchyObj* HierarchyAlloc(int32_t numNodes, int32_t flags, int32_t maxKeySize) {
  // Keys are made of 32-bit words: a key size that is not a multiple of 4 would leave
  // every key after the first misaligned.
  if (numNodes <= 0 || numNodes > kMaxNodes || maxKeySize < kMinKeySize || maxKeySize > kMaxKeySize ||
      maxKeySize % 4 != 0) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  void* block = Alloc(HierarchyBytes(numNodes, maxKeySize));
  if (!block) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrNoMemory);
    return nullptr;
  }
  // Zeroing leaves the scheme callbacks null, so RpHAnimHierarchyMatricesUpdate returns false
  // until a key scheme is set.
  std::memset(block, 0, HierarchyBytes(numNodes, maxKeySize));
  auto* h = static_cast<RpHAnimHierarchyObj*>(block);
  h->flags = flags;
  h->numNodes = numNodes;
  h->timeCallbackTime = -1.0f;
  h->maxKeySize = maxKeySize;
  h->currentKeySize = maxKeySize;
  // A hierarchy that is its own parent owns its tables; RpHAnimHierarchyFree tests for this even
  // when the sub-hierarchy flag is set.
  h->parentHierarchy = h;
  h->rootParentNode = -1;
  h->nodes = static_cast<RpHAnimNodeEntry*>(Alloc(sizeof(RpHAnimNodeEntry) * size_t(numNodes)));
  if (!h->nodes || !MatricesAlloc(h)) {
    // The node table goes first, because its pointer lives inside the block. It is null when its
    // own allocation was the one that failed.
    Free(h->nodes);
    Free(block);
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrNoMemory);
    return nullptr;
  }
  std::memset(h->nodes, 0, sizeof(RpHAnimNodeEntry) * size_t(numNodes));
  return h;
}

// Leaves out untouched on a short read. The bytes are copied as they stand, so the word is in the
// host's byte order, as WriteWord leaves it.
bool ReadWord(Stream* stream, int32_t* out) {
  // A field that arrives in part is as bad as one that does not arrive.
  uint8_t bytes[4];
  if (RwStreamBytesGet(stream, bytes, 4) != 4) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return false;
  }
  std::memcpy(out, bytes, 4);
  return true;
}

bool WriteWord(Stream* stream, int32_t value) { return RwStreamBlockPut(stream, &value, 4) != nullptr; }

// Visits the frame and then its subtree. The scan does not stop at the first match, so every entry
// with this id gets the frame, and if two frames share an id the one visited later wins. Entries
// that match no frame keep the pointer they had.
Frame* BindVisit(Frame* frame, void* data) {
  auto* h = static_cast<RpHAnimHierarchyObj*>(data);
  const int32_t id = RpHAnimFrameIdGet(frame);
  for (int32_t i = 0; i < h->numNodes; ++i) {
    if (h->nodes[i].nodeId == id) h->nodes[i].frame = frame;
  }
  RwFrameDirtyMark(frame);
  RwFrameVisitChildren(frame, BindVisit, data);
  return frame;
}

}  // namespace

// ---- Plugin ----

bool RpHAnimInstall() {
  // The order matters: the stream callbacks attach to the frame extension, so that must be
  // registered first, and its offset is what Ext needs to find the data.
  if (RwEngineExtensionRegister(0, rwID_HANIMPLUGIN, RpHAnimOpen, RpHAnimClose) < 0) return false;
  s_frameOffset = RwFrameExtensionRegister(int32_t(sizeof(RpHAnimFrameExtension)), rwID_HANIMPLUGIN,
                                           RpHAnimFrameInit, RpHAnimFrameDeinit, RpHAnimFrameCopy);
  if (s_frameOffset < 0) return false;
  return RwFrameExtensionStreamSet(rwID_HANIMPLUGIN, RpHAnimFrameStreamRead, RpHAnimFrameStreamWrite,
                                   RpHAnimFrameStreamSize) >= 0;
}

// ---- Hierarchies ----

RpHAnimHierarchyObj* RpHAnimHierarchyMake(const RpHAnimHierarchyObj* templ, int32_t flags, int32_t maxKeySize) {
  if (!templ) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  RpHAnimHierarchyObj* h = HierarchyAlloc(templ->numNodes, flags, maxKeySize);
  if (!h) return nullptr;
  for (int32_t i = 0; i < h->numNodes; ++i) {
    h->nodes[i].nodeId = templ->nodes[i].nodeId;
    h->nodes[i].nodeIndex = templ->nodes[i].nodeIndex;
    h->nodes[i].flags = templ->nodes[i].flags;
    // Frames belong to the template's tree; the new hierarchy has none until it is attached and
    // RpHAnimHierarchyBindFrames runs.
    h->nodes[i].frame = nullptr;
  }
  return h;
}

// Either table may be null, which leaves the ids or flags at zero. Each node's index is its
// position in the table.
RpHAnimHierarchyObj* RpHAnimHierarchyMakeFromTables(int32_t numNodes, const int32_t* nodeFlags,
                                                    const int32_t* nodeIds, int32_t flags, int32_t maxKeySize) {
  RpHAnimHierarchyObj* h = HierarchyAlloc(numNodes, flags, maxKeySize);
  if (!h) return nullptr;
  for (int32_t i = 0; i < numNodes; ++i) {
    h->nodes[i].nodeIndex = i;
    if (nodeIds) h->nodes[i].nodeId = nodeIds[i];
    if (nodeFlags) h->nodes[i].flags = nodeFlags[i];
  }
  return h;
}

// Always returns null, so a caller can clear its own pointer with the result.
RpHAnimHierarchyObj* RpHAnimHierarchyFree(RpHAnimHierarchyObj* hierarchy) {
  if (!hierarchy) return nullptr;
  // A sub-hierarchy shares its parent's node table and matrices, which the parent frees;
  // one whose parent is itself (its flags read from a stream) was given tables of its
  // own, and they go with it.
  const bool ownsTables =
      !(hierarchy->flags & rpHANIMSUBHIERARCHY) || hierarchy->parentHierarchy == hierarchy;
  if (ownsTables) {
    if (!(hierarchy->flags & rpHANIMNOMATRICES)) Free(hierarchy->matrixAlloc);
    Free(hierarchy->nodes);
  }
  hierarchy->matrixAlloc = nullptr;
  hierarchy->matrices = nullptr;
  hierarchy->nodes = nullptr;
  Frame* parent = hierarchy->parentFrame;
  if (parent) {
    RpHAnimFrameExtension* e = Ext(parent);
    // Clears the frame's link only if it still points here; the frame may have been given another
    // hierarchy since.
    if (e && e->hierarchy == hierarchy) e->hierarchy = nullptr;
  }
  Free(hierarchy);
  return nullptr;
}

// Needs parentFrame, which attaching, copying or reading a chunk sets; without one the hierarchy
// comes back unchanged. Run it again after frame ids change, since RpHAnimFrameIdSet does not
// touch the node table.
RpHAnimHierarchyObj* RpHAnimHierarchyBindFrames(RpHAnimHierarchyObj* hierarchy) {
  if (!hierarchy || !hierarchy->parentFrame) return hierarchy;
  BindVisit(hierarchy->parentFrame, hierarchy);
  return hierarchy;
}

// Follows the stack pointer of the matrix update without computing matrices. 31 outstanding pushes
// bring depth to 32 and pass; one more gives 33 and fails. Push is counted before pop, as in the
// update, so a node with both flags still needs a free slot.
bool RpHAnimNodeFlagsValid(const RpHAnimNodeEntry* nodes, int32_t numNodes) {
  int32_t depth = 1;  // slot 0 holds the starting parent
  for (int32_t i = 0; i < numNodes; ++i) {
    if (nodes[i].flags & rpHANIMPUSHPARENTMATRIX) {
      if (++depth > rpHANIMSTACKDEPTH) return false;
    }
    if (nodes[i].flags & rpHANIMPOPPARENTMATRIX) {
      if (depth > 1) --depth;
    }
  }
  return true;
}

bool RpHAnimHierarchyMatricesUpdate(RpHAnimHierarchyObj* h) {
  if (!h) return false;
  // Without a key scheme there is nothing to turn into matrices; standard keys need
  // buffers of their size.
  const bool stdKey = h->keyToMatrix == RpHAnimStdKeyToMatrix;
  if (!h->keyToMatrix || (stdKey && h->currentKeySize < int32_t(sizeof(RpHAnimStdKey)))) return false;
  Matrix stack[rpHANIMSTACKDEPTH];
  Matrix P;
  Frame* parentFrame = h->parentFrame;
  const RpHAnimHierarchyObj* ph = h->parentHierarchy;
  if ((h->flags & rpHANIMSUBHIERARCHY) && ph && ph->matrices && !(ph->flags & rpHANIMNOMATRICES) &&
      h->rootParentNode >= 0 && h->rootParentNode < ph->numNodes) {
    // A sub-hierarchy hangs from a matrix its parent has already computed, so the parent must be
    // updated first in each frame.
    P = ph->matrices[h->rootParentNode];
  } else if (!parentFrame || !parentFrame->header.parent || (h->flags & rpHANIMLOCALSPACEMATRICES)) {
    RwMatrixSetIdentity(&P);
  } else {
    // Multiplies the modelling matrices from the parent of parentFrame up to the root. It uses
    // these and not the world matrices, which may be out of date. The modelling matrix of
    // parentFrame itself is left out.
    Frame* f = static_cast<Frame*>(parentFrame->header.parent);
    P = f->modelling;
    for (Frame* a = static_cast<Frame*>(f->header.parent); a; a = static_cast<Frame*>(a->header.parent)) {
      Matrix t;
      RwMatrixProduct(&t, &P, &a->modelling);
      P = t;
    }
  }
  int32_t sp = 0;
  stack[sp++] = P;

  if ((h->flags & rpHANIMUPDATELTMS) && parentFrame) {
    Frame* root = parentFrame->root ? parentFrame->root : parentFrame;
    // The root is linked into the dirty list only if neither bit is set; a second update before
    // they are cleared would otherwise insert the same link twice and break the list.
    if (!(root->header.privateFlags & (RwFrameHierarchyStale | RwFrameHierarchySync))) {
      RwLinkInsertFront(&RwEngineInstance->dirtyFrames, &root->dirtyLink);
      root->header.privateFlags = uint8_t(root->header.privateFlags | RwFrameHierarchySync);
    }
  }

  const uint8_t* key = RpHAnimKeyBuffer(h, 0);
  // Keys are packed by the current scheme's size, not by maxKeySize: with 36-byte keys in a
  // hierarchy made for 64, node 2 starts at byte 72.
  const size_t stride = size_t(h->currentKeySize);
  Matrix L, R;
  for (int32_t i = 0; i < h->numNodes; ++i, key += stride) {
    const RpHAnimNodeEntry& node = h->nodes[i];
    if (node.flags & rpHANIMPUSHPARENTMATRIX) {
      // Only tables read from a chunk have been through RpHAnimNodeFlagsValid, so this check keeps
      // the others from writing past the stack.
      if (sp >= rpHANIMSTACKDEPTH) return false;  // the tree is deeper than the stack
      // Saves the parent for a later sibling. Take a root without flags, child A with push and
      // pop, then child B: A pushes the root's matrix, computes A * root, and its pop restores the
      // root's matrix, so B becomes B * root.
      stack[sp++] = P;
    }
    if (stdKey) {
      RpHAnimStdKeyMatrix(&L, reinterpret_cast<const RpHAnimStdKey*>(key));
    } else {
      h->keyToMatrix(&L, key);
    }
    Frame* frame = node.frame;
    if (frame && (h->flags & rpHANIMUPDATEMODELLINGMATRICES)) {
      frame->modelling = L;
      // With rpHANIMUPDATELTMS the world matrix is written below and the root is already queued,
      // so marking the frame is needed only without that flag.
      if (!(h->flags & rpHANIMUPDATELTMS)) RwFrameDirtyMark(frame);
    }
    RwMatrixProduct(&R, &L, &P);
    if (frame && (h->flags & rpHANIMUPDATELTMS)) {
      frame->world = R;
      frame->header.privateFlags = uint8_t(frame->header.privateFlags | RwFrameObjectsDirty);
    }
    if (!(h->flags & rpHANIMNOMATRICES) && h->matrices) h->matrices[i] = R;
    if (node.flags & rpHANIMPOPPARENTMATRIX) {
      if (sp > 1) --sp;
      P = stack[sp];
    } else {
      P = R;
    }
  }
  return true;
}

// Null when the hierarchy was made with rpHANIMNOMATRICES. The array stays the hierarchy's
// property and goes when it is freed.
Matrix* RpHAnimHierarchyMatricesGet(RpHAnimHierarchyObj* hierarchy) {
  return hierarchy ? hierarchy->matrices : nullptr;
}

// ---- Frame extension ----

int32_t RpHAnimFrameIdGet(const Frame* frame) {
  RpHAnimFrameExtension* e = Ext(frame);
  return e ? e->nodeId : -1;
}

RpHAnimHierarchyObj* RpHAnimFrameHierarchyGet(const Frame* frame) {
  RpHAnimFrameExtension* e = Ext(frame);
  return e ? e->hierarchy : nullptr;
}

Frame* RpHAnimFrameIdSet(Frame* frame, int32_t nodeId) {
  RpHAnimFrameExtension* e = Ext(frame);
  if (!e) return nullptr;
  e->nodeId = nodeId;
  return frame;
}

// Links both ways and hands over ownership: RpHAnimFrameDeinit will free the hierarchy along with
// this frame. A hierarchy that was attached before is not freed here.
Frame* RpHAnimFrameHierarchySet(Frame* frame, RpHAnimHierarchyObj* hierarchy) {
  RpHAnimFrameExtension* e = Ext(frame);
  if (!e) return nullptr;
  e->hierarchy = hierarchy;
  if (hierarchy) hierarchy->parentFrame = frame;
  return frame;
}

void* RpHAnimFrameInit(void* frame, int32_t offset, int32_t) {
  auto* e = reinterpret_cast<RpHAnimFrameExtension*>(static_cast<uint8_t*>(frame) + offset);
  e->nodeId = -1;
  e->hierarchy = nullptr;
  return frame;
}

void* RpHAnimFrameDeinit(void* frame, int32_t offset, int32_t) {
  auto* e = reinterpret_cast<RpHAnimFrameExtension*>(static_cast<uint8_t*>(frame) + offset);
  RpHAnimHierarchyObj* h = e->hierarchy;
  if (h) {
    if (h->nodes) {
      for (int32_t i = 0; i < h->numNodes; ++i) h->nodes[i].frame = nullptr;
    }
    // Only the owning frame frees the hierarchy; any other frame just drops its link.
    if (h->parentFrame == frame) {
      h->parentFrame = nullptr;  // the frame is going: nothing to clear behind it
      RpHAnimHierarchyFree(h);
    }
  }
  e->hierarchy = nullptr;
  e->nodeId = -1;
  return frame;
}

void* RpHAnimFrameCopy(void* dest, const void* src, int32_t offset, int32_t) {
  auto* d = reinterpret_cast<RpHAnimFrameExtension*>(static_cast<uint8_t*>(dest) + offset);
  auto* s = reinterpret_cast<const RpHAnimFrameExtension*>(static_cast<const uint8_t*>(src) + offset);
  d->nodeId = s->nodeId;
  const RpHAnimHierarchyObj* sh = s->hierarchy;
  // Sub-hierarchies are not copied, as they depend on the tables of their parent.
  if (sh && !(sh->flags & rpHANIMSUBHIERARCHY)) {
    RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(sh->numNodes, nullptr, nullptr, sh->flags, sh->maxKeySize);
    if (!h) return nullptr;
    for (int32_t i = 0; i < h->numNodes; ++i) {
      // Copies whole entries, which is why no tables were passed above. The frame pointers are
      // dropped because they lead into the source tree, so the copy must be bound again.
      h->nodes[i] = sh->nodes[i];
      h->nodes[i].frame = nullptr;
    }
    h->parentFrame = static_cast<Frame*>(dest);
    d->hierarchy = h;
  }
  return dest;
}

Stream* RpHAnimFrameStreamRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t) {
  auto* frame = static_cast<Frame*>(object);
  auto* e = reinterpret_cast<RpHAnimFrameExtension*>(static_cast<uint8_t*>(object) + offset);
  int32_t version = 0, id = 0, n = 0;
  if (!ReadWord(stream, &version)) return nullptr;
  if (version != kChunkVersion) return nullptr;
  if (!ReadWord(stream, &id)) return nullptr;
  e->nodeId = id;
  if (!ReadWord(stream, &n)) return nullptr;
  // A frame with an id but no hierarchy ends here, after three words.
  if (n <= 0) return stream;
  int32_t flags = 0, keySize = 0;
  if (!ReadWord(stream, &flags) || !ReadWord(stream, &keySize)) return nullptr;
  // The body must hold exactly the nodes it announces, and the sizes must be ones a
  // hierarchy can be made with.
  if (n > kMaxNodes || (length >= 0 && int64_t(length) != 20 + 12 * int64_t(n)) || keySize < kMinKeySize ||
      keySize > kMaxKeySize || keySize % 4 != 0) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  // Checked before allocating, so a truncated chunk costs no memory. UINT32_MAX is taken as an
  // unknown remainder and skips the check.
  const uint32_t left = RwStreamBytesLeft(stream);
  if (left != UINT32_MAX && uint64_t(left) < 12u * uint64_t(n)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  RpHAnimHierarchyObj* h = HierarchyAlloc(n, flags, keySize);
  if (!h) return nullptr;
  h->timeCallbackTime = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    int32_t nid = 0, index = 0, nflags = 0;
    if (!ReadWord(stream, &nid) || !ReadWord(stream, &index) || !ReadWord(stream, &nflags)) {
      // parentFrame is still null at this point, so freeing leaves the frame's extension alone.
      RpHAnimHierarchyFree(h);
      return nullptr;
    }
    h->nodes[i] = RpHAnimNodeEntry{nid, index, nflags, nullptr};
  }
  if (!RpHAnimNodeFlagsValid(h->nodes, n)) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    RpHAnimHierarchyFree(h);
    return nullptr;
  }
  // Attached only after every check has passed, so a failed read never leaves a half-filled
  // hierarchy on the frame. The nodes still have no frames until binding.
  h->parentFrame = frame;
  e->hierarchy = h;
  return stream;
}

Stream* RpHAnimFrameStreamWrite(Stream* stream, int32_t, const void* object, int32_t offset, int32_t) {
  auto* e = reinterpret_cast<const RpHAnimFrameExtension*>(static_cast<const uint8_t*>(object) + offset);
  const RpHAnimHierarchyObj* h = e->hierarchy;
  // A sub-hierarchy is written as if there were none: the id with a node count of 0.
  const bool whole = h && !(h->flags & rpHANIMSUBHIERARCHY);
  WriteWord(stream, kChunkVersion);
  WriteWord(stream, e->nodeId);
  WriteWord(stream, whole ? h->numNodes : 0);
  if (whole) {
    WriteWord(stream, h->flags);
    WriteWord(stream, h->maxKeySize);
    for (int32_t i = 0; i < h->numNodes; ++i) {
      WriteWord(stream, h->nodes[i].nodeId);
      WriteWord(stream, h->nodes[i].nodeIndex);
      WriteWord(stream, h->nodes[i].flags);
    }
  }
  return stream;
}

// Must agree with what RpHAnimFrameStreamWrite puts out: three words without a hierarchy,
// otherwise five plus three per node. 30 nodes give 20 + 12 * 30 = 380 bytes, the same sum the
// reader compares with the chunk length.
int32_t RpHAnimFrameStreamSize(const void* object, int32_t offset, int32_t) {
  auto* e = reinterpret_cast<const RpHAnimFrameExtension*>(static_cast<const uint8_t*>(object) + offset);
  const RpHAnimHierarchyObj* h = e->hierarchy;
  if (!h || (h->flags & rpHANIMSUBHIERARCHY)) return 12;
  return 20 + 12 * h->numNodes;
}
