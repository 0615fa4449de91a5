// The program's compressed key scheme (24-byte keys), the render info that ties an
// atomic to its skin and hierarchy, and the animation channel: a play-back hierarchy of
// its own with the clip it plays. Poses are computed, blended, copied and mirrored in
// channels; the recorded operations also leave an animation event for the replay.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "vevuz/plugin/hanim/rphanim.h"

struct AnimWrap;
struct RpAtomicObj;
struct RpClumpObj;
struct RpGeometryObj;
struct RpSkinObj;

// ---- Compressed keys ----
// Layout: previous key (u32), time (f32), mode byte; mode 0: 20-bit x and z (/524),
// s16 y (/640), s16 w, x, y, z (/4096); mode n: rotation-only key of bone n, 24-bit w
// (/262144) in the upper bytes of the word at 8, f32 x, y, z. The same bytes in clip
// files and in a hierarchy's key buffers, so the packed part is kept as bytes and read
// with the operations below.
struct CompressedKey {
  RpHAnimKeyHeader header;
  uint8_t packed[16];  // the mode byte first
};
static_assert(sizeof(CompressedKey) == 24, "clip files hold compressed keys of 24 bytes");

struct CompressedKeyDecoded {
  Quat q;
  Vec3 t;
};
void CompressedKeyDecode(const void* key, int mode, CompressedKeyDecoded* out);
// Writes q (and t for mode 0) into the key with truncation toward zero; keeps its mode.
void CompressedKeyEncode(void* key, int mode, const CompressedKeyDecoded& value);
inline int CompressedKeyMode(const void* key) { return static_cast<const CompressedKey*>(key)->packed[0]; }

void CompressedKeyToMatrix(Matrix* out, const void* key);
void CompressedKeyBlend(void* out, void* a, void* b, float fraction);
void CompressedKeyInterpolate(void* out, void* a, void* b, float time);
void CompressedKeyAdd(void* out, void* a, void* b);
void CompressedKeyMulRecip(void* key, void* reference);
RpHAnimAnimationObj* CompressedKeyStreamRead(Stream* stream, RpHAnimAnimationObj* animation);
bool CompressedKeyStreamWrite(const RpHAnimAnimationObj* animation, Stream* stream);
int32_t CompressedKeyStreamSize(const RpHAnimAnimationObj* animation);

// The character whose base pose the compressed keys read (set by Kinematics::Update and
// by whoever steps a character's channels).
struct CompressedKeyCharacter {
  const Vec3* basePose;
  int boneCount;
};
extern CompressedKeyCharacter* g_CompressedKeyCharacter;

// ---- Render info ----
// Ties one atomic of a character's model to its skin and to the animation hierarchy
// exported with the model.
struct RenderInfo {
  RpAtomicObj* atomic;
  RpClumpObj* clump;
  RpSkinObj* skin;
  RpGeometryObj* geometry;
  RpHAnimHierarchyObj* hierarchy;
  int32_t spare[2];

  static void Clear(RenderInfo* info);
  // Keeps the atomic and clump; false for an atomic whose geometry has no skin (nothing
  // more is kept). A skinned atomic takes the clump's hierarchy, bound to the atomic with
  // the standard keys selected; a clump without one is a model exported wrongly, and the
  // program stops with a message that says so.
  static bool Init(RenderInfo* info, RpAtomicObj* atomic, RpClumpObj* clump);
  // The first hierarchy on a frame below the clump's own frame, depth first; null when
  // none.
  static RpHAnimHierarchyObj* FindHierarchy(const RenderInfo* info);
  // Searches the frames below `frame` depth first for the first one with a hierarchy.
  static RpHAnimHierarchyObj* FindHierarchy(Frame* frame);
};

void Vec3Copy(Vec3* dest, const Vec3* src);

// The engine's matrix record and the game's 4 x 4 matrix hold the same rows; these move
// one into the other (fourth column 0, 0, 0, 1; engine flags 1).
Matrix4 Matrix4FromEngine(const Matrix& m);
void EngineMatrixSet(Matrix* out, const Matrix4& m);

// ---- Channels ----
struct AnimChannel {
  RpHAnimHierarchyObj* hierarchy;
  int index;     // among the character's channels, -1 when cleared
  int database;
  int animation;

  static int Clear(AnimChannel* channel);
  static void Create(AnimChannel* channel, const RpHAnimHierarchyObj* templ, int index);
  static void Destroy(AnimChannel* channel);
  static void SetIds(AnimChannel* channel, int animation, int database);
  static bool SetAnimation(AnimChannel* channel, const AnimWrap* slot);
  static bool TimeSet(AnimChannel* channel, float time);
  static bool TimeAdd(AnimChannel* channel, float dt);
  static bool TimeSub(AnimChannel* channel, float dt);
  static void TimeCallbackSet(AnimChannel* channel, RpHAnimCallback fn, void* data, float time);
  static void LoopCallbackSet(AnimChannel* channel, RpHAnimCallback fn, void* data);
  static bool CopyKeys(AnimChannel* dest, const AnimChannel* src);
  static bool BlendKeys(AnimChannel* out, AnimChannel* a, AnimChannel* b, float fraction);
  static bool MatricesUpdate(AnimChannel* channel);
  static Matrix* NodeMatrix(AnimChannel* channel, int node);
  static void RootTranslation(Vec3* out, const AnimChannel* channel);
  static void Mirror(AnimChannel* channel);
  static float Time(const AnimChannel* channel);
  static float Duration(const AnimChannel* channel);  // 0 without a clip

  // Recorded operations.
  static bool PlayAnim(AnimChannel* channel, int animation, int database);
  static bool SetCurrentTime(AnimChannel* channel, float time);
  static bool Step(AnimChannel* channel, float dt);
  static bool StepBack(AnimChannel* channel, float dt);
  static bool Blend(AnimChannel* out, AnimChannel* a, AnimChannel* b, float fraction);
  static bool Copy(AnimChannel* dest, AnimChannel* src, int mirror);
};
