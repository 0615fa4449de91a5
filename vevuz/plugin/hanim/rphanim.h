// Animation hierarchy plugin: a flat node table that mirrors a frame tree, keyframe
// schemes, the animation record and the interpolator that moves a hierarchy through
// time, and the matrix update that turns each node's interpolated key into a matrix.
//
// Keys of every scheme start with two 32-bit words: the previous key of the same node
// and the time. On this host the previous key is kept as a byte offset from the
// animation's first key (a key record is a file image and holds no host pointer); it is
// resolved against the animation that is current on the hierarchy.
#pragma once

#include <cstdint>

#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/batype.h"

constexpr int32_t rwID_HANIMPLUGIN = 0x11E;

// Hierarchy flags.
constexpr int32_t rpHANIMSUBHIERARCHY = 0x1;
constexpr int32_t rpHANIMNOMATRICES = 0x2;
constexpr int32_t rpHANIMUPDATEMODELLINGMATRICES = 0x1000;
constexpr int32_t rpHANIMUPDATELTMS = 0x2000;
constexpr int32_t rpHANIMLOCALSPACEMATRICES = 0x4000;

// Node flags.
constexpr int32_t rpHANIMPOPPARENTMATRIX = 0x1;
constexpr int32_t rpHANIMPUSHPARENTMATRIX = 0x2;

// Room of the matrix stack of the update: a node table may leave at most this many
// minus one pushes outstanding.
constexpr int32_t rpHANIMSTACKDEPTH = 32;

// Errors posted under the plugin's id.
constexpr int32_t rpHANIMERRSCHEMEEXISTS = 0;
constexpr int32_t rpHANIMERRTABLEFULL = 1;
constexpr int32_t rpHANIMERRNOSCHEME = 2;

constexpr int32_t rpHANIMMAXSCHEMES = 16;
constexpr int32_t rpHANIMSTDKEYTYPEID = 1;

// The two words every key starts with.
struct RpHAnimKeyHeader {
  uint32_t previous;  // byte offset of the same node's preceding key from the first key
  float time;
};
static_assert(sizeof(RpHAnimKeyHeader) == 8);

// The standard scheme's key: quaternion rotation and translation.
struct RpHAnimStdKey {
  uint32_t previous;
  float time;
  float qx, qy, qz, qw;
  float tx, ty, tz;
};
static_assert(sizeof(RpHAnimStdKey) == 36);

struct RpHAnimAnimationObj;
struct RpHAnimHierarchyObj;

typedef void (*RpHAnimKeyToMatrixOp)(Matrix* out, const void* key);
typedef void (*RpHAnimKeyBlendOp)(void* out, void* in1, void* in2, float fraction);
typedef void (*RpHAnimKeyInterpolateOp)(void* out, void* a, void* b, float time);
typedef void (*RpHAnimKeyAddOp)(void* out, void* in1, void* in2);
typedef void (*RpHAnimKeyMulRecipOp)(void* key, void* reference);
typedef RpHAnimAnimationObj* (*RpHAnimKeyStreamReadOp)(Stream* stream, RpHAnimAnimationObj* animation);
typedef bool (*RpHAnimKeyStreamWriteOp)(const RpHAnimAnimationObj* animation, Stream* stream);
typedef int32_t (*RpHAnimKeyStreamSizeOp)(const RpHAnimAnimationObj* animation);

struct RpHAnimKeyScheme {
  int32_t typeId;
  int32_t keySize;
  RpHAnimKeyToMatrixOp keyToMatrix;
  RpHAnimKeyBlendOp blend;
  RpHAnimKeyInterpolateOp interpolate;
  RpHAnimKeyAddOp add;
  RpHAnimKeyMulRecipOp mulRecip;
  RpHAnimKeyStreamReadOp streamRead;
  RpHAnimKeyStreamWriteOp streamWrite;
  RpHAnimKeyStreamSizeOp streamSize;
};

struct RpHAnimAnimationObj {
  RpHAnimKeyScheme* scheme;
  int32_t keyCount;
  int32_t flags;
  float duration;
  void* keys;  // keyCount x scheme key size bytes
};

struct RpHAnimNodeEntry {
  int32_t nodeId;
  int32_t nodeIndex;
  int32_t flags;
  Frame* frame;
};

typedef bool (*RpHAnimCallback)(RpHAnimHierarchyObj* hierarchy, void* data);

struct RpHAnimHierarchyObj {
  int32_t flags;
  int32_t numNodes;
  RpHAnimAnimationObj* currentAnim;
  float currentTime;
  void* nextKey;  // null: the next forward step replays from the start
  RpHAnimCallback timeCallback;
  void* timeCallbackData;
  float timeCallbackTime;
  RpHAnimCallback loopCallback;
  void* loopCallbackData;
  Matrix* matrices;
  void* matrixAlloc;
  RpHAnimNodeEntry* nodes;
  Frame* parentFrame;
  int32_t maxKeySize;
  int32_t currentKeySize;
  RpHAnimKeyToMatrixOp keyToMatrix;
  RpHAnimKeyBlendOp blend;
  RpHAnimKeyInterpolateOp interpolate;
  RpHAnimKeyAddOp add;
  RpHAnimHierarchyObj* parentHierarchy;
  int32_t offsetInParent;
  int32_t rootParentNode;
  // Three key buffers of numNodes x maxKeySize bytes follow the header.
};

// Frame extension: the node id of every animated frame and, on the root of an animated
// tree, its hierarchy.
struct RpHAnimFrameExtension {
  int32_t nodeId;
  RpHAnimHierarchyObj* hierarchy;
};

// ---- Plugin ----
bool RpHAnimInstall();
void* RpHAnimOpen(void* engine, int32_t offset, int32_t size);
void* RpHAnimClose(void* engine, int32_t offset, int32_t size);

// ---- Hierarchies ----
RpHAnimHierarchyObj* RpHAnimHierarchyMake(const RpHAnimHierarchyObj* templ, int32_t flags, int32_t maxKeySize);
RpHAnimHierarchyObj* RpHAnimHierarchyMakeFromTables(int32_t numNodes, const int32_t* nodeFlags,
                                                    const int32_t* nodeIds, int32_t flags, int32_t maxKeySize);
RpHAnimHierarchyObj* RpHAnimHierarchyFree(RpHAnimHierarchyObj* hierarchy);
RpHAnimHierarchyObj* RpHAnimHierarchyBindFrames(RpHAnimHierarchyObj* hierarchy);
bool RpHAnimHierarchyMatricesUpdate(RpHAnimHierarchyObj* hierarchy);
Matrix* RpHAnimHierarchyMatricesGet(RpHAnimHierarchyObj* hierarchy);
// True when the node flags leave at most rpHANIMSTACKDEPTH - 1 pushes outstanding.
bool RpHAnimNodeFlagsValid(const RpHAnimNodeEntry* nodes, int32_t numNodes);

// Key buffers: 0 interpolated, 1 "A" (at or before the time), 2 "B" (after it).
inline uint8_t* RpHAnimKeyBuffer(const RpHAnimHierarchyObj* hierarchy, int32_t buffer) {
  return reinterpret_cast<uint8_t*>(const_cast<RpHAnimHierarchyObj*>(hierarchy) + 1) +
         size_t(buffer) * size_t(hierarchy->numNodes) * size_t(hierarchy->maxKeySize);
}
inline void* RpHAnimKeyGet(const RpHAnimHierarchyObj* hierarchy, int32_t buffer, int32_t node) {
  return RpHAnimKeyBuffer(hierarchy, buffer) + size_t(node) * size_t(hierarchy->currentKeySize);
}

// ---- Frame extension ----
int32_t RpHAnimFrameIdGet(const Frame* frame);
RpHAnimHierarchyObj* RpHAnimFrameHierarchyGet(const Frame* frame);
Frame* RpHAnimFrameIdSet(Frame* frame, int32_t nodeId);
Frame* RpHAnimFrameHierarchySet(Frame* frame, RpHAnimHierarchyObj* hierarchy);
void* RpHAnimFrameInit(void* frame, int32_t offset, int32_t size);
void* RpHAnimFrameDeinit(void* frame, int32_t offset, int32_t size);
void* RpHAnimFrameCopy(void* dest, const void* src, int32_t offset, int32_t size);
Stream* RpHAnimFrameStreamRead(Stream* stream, int32_t length, void* frame, int32_t offset, int32_t size);
Stream* RpHAnimFrameStreamWrite(Stream* stream, int32_t length, const void* frame, int32_t offset, int32_t size);
int32_t RpHAnimFrameStreamSize(const void* frame, int32_t offset, int32_t size);

// ---- Key schemes ----
bool RpHAnimKeySchemeRegister(const RpHAnimKeyScheme* scheme);
RpHAnimKeyScheme* RpHAnimKeySchemeFind(int32_t typeId);
bool RpHAnimKeySchemeSelect(RpHAnimHierarchyObj* hierarchy, int32_t typeId);

// ---- Animations and time ----
bool RpHAnimAnimationSet(RpHAnimHierarchyObj* hierarchy, RpHAnimAnimationObj* animation);
bool RpHAnimTimeAdd(RpHAnimHierarchyObj* hierarchy, float dt);
bool RpHAnimTimeSub(RpHAnimHierarchyObj* hierarchy, float dt);
bool RpHAnimTimeSet(RpHAnimHierarchyObj* hierarchy, float time);
RpHAnimHierarchyObj* RpHAnimTimeCallbackSet(RpHAnimHierarchyObj* hierarchy, RpHAnimCallback callback, void* data,
                                            float time);
RpHAnimHierarchyObj* RpHAnimLoopCallbackSet(RpHAnimHierarchyObj* hierarchy, RpHAnimCallback callback, void* data);
bool RpHAnimHierarchyKeysBlend(RpHAnimHierarchyObj* out, RpHAnimHierarchyObj* in1, RpHAnimHierarchyObj* in2,
                               float fraction);
bool RpHAnimHierarchyKeysCopy(RpHAnimHierarchyObj* dest, const RpHAnimHierarchyObj* src);
// The key a key's previous-key word names, within the animation.
inline void* RpHAnimKeyPrevious(const RpHAnimAnimationObj* animation, const void* key) {
  return static_cast<uint8_t*>(animation->keys) + static_cast<const RpHAnimKeyHeader*>(key)->previous;
}

// ---- The standard scheme ----
// The rotation and position of a standard key, inline for the matrix update's loop.
inline void RpHAnimStdKeyMatrix(Matrix* m, const RpHAnimStdKey* k) {
  const float x = k->qx, y = k->qy, z = k->qz, w = k->qw;
  const float x2 = x * x, y2 = y * y, z2 = z * z;
  m->right = {1.0f - 2.0f * (y2 + z2), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
  m->up = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x2 + z2), 2.0f * (y * z + w * x)};
  m->at = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x2 + y2)};
  m->pos = {k->tx, k->ty, k->tz};
  m->flags = 3;
}
// Weights of a spherical mix of two unit quaternions whose dot product is c >= 0 at t;
// near-equal rotations (c >= 0.999) are mixed linearly.
void RpHAnimSlerpWeights(float c, float t, float* wa, float* wb);
void RpHAnimStdKeyToMatrix(Matrix* out, const void* key);
void RpHAnimStdKeyBlend(void* out, void* in1, void* in2, float fraction);
void RpHAnimStdKeyInterpolate(void* out, void* a, void* b, float time);
void RpHAnimStdKeyAdd(void* out, void* in1, void* in2);
void RpHAnimStdKeyMulRecip(void* key, void* reference);
RpHAnimAnimationObj* RpHAnimStdKeyStreamRead(Stream* stream, RpHAnimAnimationObj* animation);
bool RpHAnimStdKeyStreamWrite(const RpHAnimAnimationObj* animation, Stream* stream);
int32_t RpHAnimStdKeyStreamSize(const RpHAnimAnimationObj* animation);
