/*
 * Packs, unpacks and combines 24-byte compressed keys, finds a model's skin and bone hierarchy,
 * and runs the channels that hold one animated pose each. The key functions are registered as a
 * key scheme, through which the animation library calls them for whole hierarchies. A channel owns
 * a hierarchy cloned from a template, and its pose is set by playing a clip or by copying or
 * blending other channels. The operations at the end wrap the plain ones and also report each
 * change to Replay. Compressed keys depend on the global character, which must be set before they
 * are evaluated.
 */
#include "models/anim_channel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/data.h"
#include "models/anim_man.h"
#include "models/replay.h"
#include "models/skeleton_desc.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/world/rpclump.h"

// Shared by all compressed keys: it bounds the mode and supplies the translation of keys that
// store none. It has to belong to the skeleton whose keys are being processed.
CompressedKeyCharacter* g_CompressedKeyCharacter = nullptr;

namespace {

int32_t Clamp(int64_t v, int32_t limit) {
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  return int32_t(v);
}

// Scales to fixed point, cutting towards zero and saturating at the limit; NaN becomes 0. The
// range tests come before the cast because converting an out-of-range float to an integer is
// undefined. For example, 0.7071 at scale 4096 gives 2896.
int32_t Trunc(float v, float scale, int32_t limit) {
  const float s = v * scale;
  if (!(s == s)) return 0;
  if (s >= float(limit)) return limit;
  if (s <= -float(limit)) return -limit;
  return Clamp(int64_t(s), limit);
}

void CheckMode(int mode) {
  MY_ASSERT(g_CompressedKeyCharacter != nullptr);
  MY_ASSERT(mode < g_CompressedKeyCharacter->boneCount);
}

// The bytes are copied rather than read through a cast pointer, so neither alignment nor aliasing
// rules matter.
int16_t ReadS16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void WriteS16(uint8_t* p, int32_t v) {
  const int16_t s = int16_t(v);
  std::memcpy(p, &s, 2);
}
float ReadF32(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
void WriteF32(uint8_t* p, float v) { std::memcpy(p, &v, 4); }

float KeyTime(const void* key) { return ReadF32(static_cast<const uint8_t*>(key) + 4); }

// Spherical mix of decoded keys by u; b.q is negated first when it lies the long way.
void Mix(CompressedKeyDecoded* out, const CompressedKeyDecoded& a, CompressedKeyDecoded b, float u, bool full) {
  // Without full, out->t is left untouched, so callers fill it beforehand.
  if (full) {
    out->t.x = a.t.x + u * (b.t.x - a.t.x);
    out->t.y = a.t.y + u * (b.t.y - a.t.y);
    out->t.z = a.t.z + u * (b.t.z - a.t.z);
  }
  float c = a.q.x * b.q.x + a.q.y * b.q.y + a.q.z * b.q.z + a.q.w * b.q.w;
  // A quaternion and its negative are the same rotation, so flipping b makes the mix take the
  // shorter arc. Only the local copy of b changes.
  if (c < 0.0f) {
    b.q = Quat{-b.q.x, -b.q.y, -b.q.z, -b.q.w};
    c = -c;
  }
  float wa, wb;
  RpHAnimSlerpWeights(c, u, &wa, &wb);
  out->q = Quat{wa * a.q.x + wb * b.q.x, wa * a.q.y + wb * b.q.y, wa * a.q.z + wb * b.q.z, wa * a.q.w + wb * b.q.w};
}

// Quaternion product p * q. The order matters: CompressedKeyMulRecip puts the inverse on the left,
// so CompressedKeyAdd with the reference as its first key undoes it.
Quat QMul(const Quat& p, const Quat& q) {
  return Quat{p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y), p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z),
              p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x), p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z)};
}

}  // namespace

// ---- Compressed keys ----

void CompressedKeyDecode(const void* key, int mode, CompressedKeyDecoded* out) {
  // The first 8 bytes are a header with the time at offset 4, and byte 8 is the mode. Mode 0
  // stores translation and rotation. Other modes store only a rotation and use the mode as index
  // into the base pose.
  const auto* k = static_cast<const uint8_t*>(key);
  if (mode == 0) {
    // x and z are 20-bit values sharing byte 11: x has its low nibble as top bits, z its high
    // nibble as lowest bits.
    int32_t x = int32_t(k[9]) | (int32_t(k[10]) << 8) | (int32_t(k[11] & 0x0F) << 16);
    int32_t z = int32_t(k[11] >> 4) | (int32_t(k[12]) << 4) | (int32_t(k[13]) << 12);
    // Extends the sign from bit 19: 0xFFDF4 becomes -524, which is -1.0 after the division.
    if (x & 0x80000) x -= 0x100000;
    if (z & 0x80000) z -= 0x100000;
    out->t = Vec3{float(x) / 524.0f, float(ReadS16(k + 14)) / 640.0f, float(z) / 524.0f};
    out->q = Quat{float(ReadS16(k + 18)) / 4096.0f, float(ReadS16(k + 20)) / 4096.0f,
                  float(ReadS16(k + 22)) / 4096.0f, float(ReadS16(k + 16)) / 4096.0f};
  } else {
    int32_t word;
    std::memcpy(&word, k + 8, 4);
    // The arithmetic shift drops the mode byte and keeps the sign of the 24-bit w, where 262144
    // stands for 1.0.
    out->q = Quat{ReadF32(k + 12), ReadF32(k + 16), ReadF32(k + 20), float(word >> 8) / 262144.0f};
    const CompressedKeyCharacter* c = g_CompressedKeyCharacter;
    // Falls back to zero here, since some callers decode without CheckMode.
    out->t = (c && c->basePose && mode < c->boneCount) ? c->basePose[mode] : Vec3{0, 0, 0};
  }
}

// Writes only bytes 8 to 23, so the key's header survives. Values out of range saturate; in mode
// 0, x and z stop near 1000.5 and y near 51.2. In other modes the translation is dropped.
void CompressedKeyEncode(void* key, int mode, const CompressedKeyDecoded& v) {
  auto* k = static_cast<uint8_t*>(key);
  if (mode == 0) {
    // The mask keeps the low 20 bits of the two's complement: -1.0 becomes -524, then 0xFFDF4,
    // stored as F4, FD and the nibble F.
    const int32_t x = Trunc(v.t.x, 524.0f, 0x7FFFF) & 0xFFFFF;
    const int32_t z = Trunc(v.t.z, 524.0f, 0x7FFFF) & 0xFFFFF;
    k[8] = 0;
    k[9] = uint8_t(x);
    k[10] = uint8_t(x >> 8);
    k[11] = uint8_t(((x >> 16) & 0x0F) | ((z & 0x0F) << 4));
    k[12] = uint8_t(z >> 4);
    k[13] = uint8_t(z >> 12);
    WriteS16(k + 14, Trunc(v.t.y, 640.0f, 32767));
    WriteS16(k + 16, Trunc(v.q.w, 4096.0f, 32767));
    WriteS16(k + 18, Trunc(v.q.x, 4096.0f, 32767));
    WriteS16(k + 20, Trunc(v.q.y, 4096.0f, 32767));
    WriteS16(k + 22, Trunc(v.q.z, 4096.0f, 32767));
  } else {
    const int32_t w = Trunc(v.q.w, 262144.0f, 0x7FFFFF);
    // w is shifted past the low byte, which in little-endian order is byte 8, where mode 0 keeps
    // its mode as well.
    const uint32_t word = (uint32_t(w) << 8) | uint32_t(mode & 0xFF);
    std::memcpy(k + 8, &word, 4);
    WriteF32(k + 12, v.q.x);
    WriteF32(k + 16, v.q.y);
    WriteF32(k + 20, v.q.z);
  }
}

// The rotation becomes the three axis rows, and the translation is copied as decoded, so for a
// non-zero mode it is the base pose's.
void CompressedKeyToMatrix(Matrix* out, const void* key) {
  MY_ASSERT(out && key);
  const int mode = CompressedKeyMode(key);
  CheckMode(mode);
  CompressedKeyDecoded d;
  CompressedKeyDecode(key, mode, &d);
  Matrix4 m;
  Matrix4FromQuat(&m, &d.q);
  out->right = {m.m[0], m.m[1], m.m[2]};
  out->up = {m.m[4], m.m[5], m.m[6]};
  out->at = {m.m[8], m.m[9], m.m[10]};
  out->pos = {d.t.x, d.t.y, d.t.z};
  out->flags = 3;
}

// Builds the key at a time between a and b. Keys at 1.0 and 1.5 with time 1.2 give a fraction of
// 0.4. Equal key times would divide by zero. The mode of a is used for both keys, so b must have
// the same layout.
void CompressedKeyInterpolate(void* out, void* a, void* b, float time) {
  MY_ASSERT(out && a && b);
  const float ta = KeyTime(a), tb = KeyTime(b);
  MY_ASSERT(ta <= time && time <= tb && ta != tb);
  const int mode = CompressedKeyMode(a);
  CheckMode(mode);
  auto* o = static_cast<uint8_t*>(out);
  const uint32_t none = 0;
  // Encode does not touch the header, so it is written here.
  std::memcpy(o, &none, 4);
  WriteF32(o + 4, time);
  o[8] = uint8_t(mode);
  CompressedKeyDecoded da, db, r;
  CompressedKeyDecode(a, mode, &da);
  CompressedKeyDecode(b, mode, &db);
  r.t = da.t;
  Mix(&r, da, db, (time - ta) / (tb - ta), mode == 0);
  CompressedKeyEncode(out, mode, r);
}

// Like the interpolation, but the caller gives the fraction and the header of out is left as it
// was. Both inputs are decoded before the payload is written, so out may be a or b.
void CompressedKeyBlend(void* out, void* a, void* b, float fraction) {
  MY_ASSERT(out && a && b);
  const int mode = CompressedKeyMode(a);
  CheckMode(mode);
  static_cast<uint8_t*>(out)[8] = uint8_t(mode);
  CompressedKeyDecoded da, db, r;
  CompressedKeyDecode(a, mode, &da);
  CompressedKeyDecode(b, mode, &db);
  r.t = da.t;
  Mix(&r, da, db, fraction, mode == 0);
  CompressedKeyEncode(out, mode, r);
}

// Applies b on top of a: rotations are multiplied as a * b and translations added. The summed
// translation is stored only in mode 0.
void CompressedKeyAdd(void* out, void* a, void* b) {
  MY_ASSERT(out && a && b);
  const int mode = CompressedKeyMode(a);
  CheckMode(mode);
  CompressedKeyDecoded da, db, r;
  CompressedKeyDecode(a, mode, &da);
  CompressedKeyDecode(b, mode, &db);
  r.q = QMul(da.q, db.q);
  r.t = Vec3{da.t.x + db.t.x, da.t.y + db.t.y, da.t.z + db.t.z};
  static_cast<uint8_t*>(out)[8] = uint8_t(mode);
  CompressedKeyEncode(out, mode, r);
}

// Makes key relative to reference, in place. A key equal to its reference ends up close to the
// identity rotation, with zero translation in mode 0.
void CompressedKeyMulRecip(void* key, void* reference) {
  MY_ASSERT(key && reference);
  const int mode = CompressedKeyMode(key);
  CheckMode(mode);
  CompressedKeyDecoded dk, dr;
  CompressedKeyDecode(key, mode, &dk);
  CompressedKeyDecode(reference, mode, &dr);
  // Fixed-point storage leaves quaternions slightly off unit length, so the inverse is the
  // conjugate divided by the squared length.
  const float len2 = dr.q.x * dr.q.x + dr.q.y * dr.q.y + dr.q.z * dr.q.z + dr.q.w * dr.q.w;
  // No inverse of a zero rotation: the key is left relative to the identity.
  const Quat inv = len2 > 0.0f ? Quat{-dr.q.x / len2, -dr.q.y / len2, -dr.q.z / len2, dr.q.w / len2}
                                : Quat{0, 0, 0, 1};
  dk.q = QMul(inv, dk.q);
  if (mode == 0) dk.t = Vec3{dk.t.x - dr.t.x, dk.t.y - dr.t.y, dk.t.z - dr.t.z};
  CompressedKeyEncode(key, mode, dk);
}

// The scheme needs stream entries, but compressed keys are not streamed through it, so calling one
// of these three stops at the assert.
RpHAnimAnimationObj* CompressedKeyStreamRead(Stream*, RpHAnimAnimationObj*) {
  MyAssertFail();
}
bool CompressedKeyStreamWrite(const RpHAnimAnimationObj*, Stream*) { MyAssertFail(); }
int32_t CompressedKeyStreamSize(const RpHAnimAnimationObj*) { MyAssertFail(); }

// Returns the type id to select the scheme by, or 0 when registration fails.
int CompressedKeyFrameScheme() {
  RpHAnimKeyScheme s{kCompressedKeyTypeId,   kCompressedKeySize,      CompressedKeyToMatrix,
                     CompressedKeyBlend,     CompressedKeyInterpolate, CompressedKeyAdd,
                     CompressedKeyMulRecip,  CompressedKeyStreamRead, CompressedKeyStreamWrite,
                     CompressedKeyStreamSize};
  return RpHAnimKeySchemeRegister(&s) ? kCompressedKeyTypeId : 0;
}

// ---- Render info ----

void RenderInfo::Clear(RenderInfo* info) { std::memset(info, 0, sizeof *info); }

namespace {
Frame* FindVisit(Frame* frame, void* data) {
  auto** found = static_cast<RpHAnimHierarchyObj**>(data);
  // The frame is returned in every case, so a find does not break off the visit; this test makes
  // the remaining visits do nothing and keeps the first hierarchy, parents before their children.
  if (*found) return frame;
  if (RpHAnimHierarchyObj* h = RpHAnimFrameHierarchyGet(frame)) {
    *found = h;
    return frame;
  }
  RwFrameVisitChildren(frame, FindVisit, data);
  return frame;
}
}  // namespace

RpHAnimHierarchyObj* RenderInfo::FindHierarchy(Frame* frame) {
  RpHAnimHierarchyObj* found = nullptr;
  // The search starts at the children, so a hierarchy on the given frame itself is not considered.
  if (frame) RwFrameVisitChildren(frame, FindVisit, &found);
  return found;
}

RpHAnimHierarchyObj* RenderInfo::FindHierarchy(const RenderInfo* info) {
  return info && info->clump ? FindHierarchy(RpClumpFrameGet(info->clump)) : nullptr;
}

// Returns false for an atomic without geometry or skin, with only atomic and clump filled in. A
// skinned atomic without a hierarchy is treated as a broken export and asserts.
bool RenderInfo::Init(RenderInfo* info, RpAtomicObj* atomic, RpClumpObj* clump) {
  MY_ASSERT(info != nullptr && atomic != nullptr && clump != nullptr);
  Clear(info);
  info->atomic = atomic;
  info->clump = clump;
  RpGeometryObj* geometry = atomic->geometry;
  info->skin = geometry ? RpSkinGeometrySkinGet(geometry) : nullptr;
  if (!info->skin) return false;
  info->geometry = geometry;
  // Reads info->clump, so the clump must be stored before this.
  info->hierarchy = FindHierarchy(info);
  if (!info->hierarchy) {
    std::printf("RenderInfo::Init() - No Hierarchy exported.\n possible old converter.\n possible wrong export settings.\n");
    MyAssertFail();
  }
  RpSkinAtomicHierarchyBind(atomic, info->hierarchy);
  RpHAnimKeySchemeSelect(info->hierarchy, rpHANIMSTDKEYTYPEID);
  return true;
}

void Vec3Copy(Vec3* dest, const Vec3* src) { *dest = *src; }

Matrix4 Matrix4FromEngine(const Matrix& m) {
  // Element by element: a copy through a stack array made every caller wait on the
  // store-to-load forwarding of the whole block.
  Matrix4 o;
  // The engine matrix has no fourth column, so 0, 0, 0, 1 is filled in for a plain affine
  // transform.
  o.m[0] = m.right.x, o.m[1] = m.right.y, o.m[2] = m.right.z, o.m[3] = 0.0f;
  o.m[4] = m.up.x, o.m[5] = m.up.y, o.m[6] = m.up.z, o.m[7] = 0.0f;
  o.m[8] = m.at.x, o.m[9] = m.at.y, o.m[10] = m.at.z, o.m[11] = 0.0f;
  o.m[12] = m.pos.x, o.m[13] = m.pos.y, o.m[14] = m.pos.z, o.m[15] = 1.0f;
  return o;
}

// Drops the fourth column, so m must be affine for the result to be equivalent.
void EngineMatrixSet(Matrix* out, const Matrix4& m) {
  out->right = {m.m[0], m.m[1], m.m[2]};
  out->up = {m.m[4], m.m[5], m.m[6]};
  out->at = {m.m[8], m.m[9], m.m[10]};
  out->pos = {m.m[12], m.m[13], m.m[14]};
  out->flags = 1;
}

// ---- Channels ----

int AnimChannel::Clear(AnimChannel* c) {
  // Forgets the hierarchy without freeing it; a live channel has to go through Destroy.
  c->hierarchy = nullptr;
  c->index = -1;
  c->database = 0;
  c->animation = 0;
  return -1;
}

void AnimChannel::Create(AnimChannel* c, const RpHAnimHierarchyObj* templ, int index) {
  MY_ASSERT(c && templ);
  MY_ASSERT(!(templ->flags & rpHANIMLOCALSPACEMATRICES));
  Clear(c);
  // The clone takes the template's maximum key size, which must be large enough for every key
  // format this channel will hold.
  c->hierarchy = RpHAnimHierarchyMake(templ, templ->flags, templ->maxKeySize);
  MY_ASSERT(c->hierarchy != nullptr);
  RpHAnimKeySchemeSelect(c->hierarchy, rpHANIMSTDKEYTYPEID);
  c->hierarchy->parentFrame = templ->parentFrame;
  c->index = index;
}

void AnimChannel::Destroy(AnimChannel* c) {
  if (c->hierarchy) {
    // The parent frame was borrowed from the template in Create, so the link is cut before the
    // clone is freed.
    c->hierarchy->parentFrame = nullptr;
    RpHAnimHierarchyFree(c->hierarchy);
  }
  Clear(c);
}

void AnimChannel::SetIds(AnimChannel* c, int animation, int database) {
  c->animation = animation;
  c->database = database;
}

bool AnimChannel::SetAnimation(AnimChannel* c, const AnimWrap* slot) {
  MY_ASSERT(c && c->hierarchy && slot && slot->anim);
  return RpHAnimAnimationSet(c->hierarchy, slot->anim);
}

bool AnimChannel::TimeSet(AnimChannel* c, float time) {
  MY_ASSERT(c && c->hierarchy);
  return RpHAnimTimeSet(c->hierarchy, time);
}
bool AnimChannel::TimeAdd(AnimChannel* c, float dt) {
  MY_ASSERT(c && c->hierarchy);
  return RpHAnimTimeAdd(c->hierarchy, dt);
}
bool AnimChannel::TimeSub(AnimChannel* c, float dt) {
  MY_ASSERT(c && c->hierarchy);
  // Goes back by setting an absolute time: from 0.5 with dt 0.2 it asks for 0.3. Nothing here
  // stops the result from falling below 0.
  return RpHAnimTimeSet(c->hierarchy, c->hierarchy->currentTime - dt);
}
void AnimChannel::TimeCallbackSet(AnimChannel* c, RpHAnimCallback fn, void* data, float time) {
  MY_ASSERT(c && c->hierarchy);
  RpHAnimTimeCallbackSet(c->hierarchy, fn, data, time);
}
void AnimChannel::LoopCallbackSet(AnimChannel* c, RpHAnimCallback fn, void* data) {
  MY_ASSERT(c && c->hierarchy);
  RpHAnimLoopCallbackSet(c->hierarchy, fn, data);
}

namespace {
// The keys in a hierarchy only make sense with their size and functions. The destination takes
// these over before it receives keys, or it would read one format as the other.
void CopyOps(RpHAnimHierarchyObj* d, const RpHAnimHierarchyObj* s) {
  d->currentKeySize = s->currentKeySize;
  d->keyToMatrix = s->keyToMatrix;
  d->blend = s->blend;
  d->interpolate = s->interpolate;
  d->add = s->add;
}
}  // namespace

bool AnimChannel::CopyKeys(AnimChannel* dest, const AnimChannel* src) {
  MY_ASSERT(dest && src && dest->hierarchy && src->hierarchy);
  CopyOps(dest->hierarchy, src->hierarchy);
  return RpHAnimHierarchyKeysCopy(dest->hierarchy, src->hierarchy);
}

bool AnimChannel::BlendKeys(AnimChannel* out, AnimChannel* a, AnimChannel* b, float fraction) {
  MY_ASSERT(out && a && b && out->hierarchy && a->hierarchy && b->hierarchy);
  // The format comes from a alone, so a and b must hold keys of the same kind.
  CopyOps(out->hierarchy, a->hierarchy);
  return RpHAnimHierarchyKeysBlend(out->hierarchy, a->hierarchy, b->hierarchy, fraction);
}

bool AnimChannel::MatricesUpdate(AnimChannel* c) {
  MY_ASSERT(c && c->hierarchy);
  return RpHAnimHierarchyMatricesUpdate(c->hierarchy);
}

Matrix* AnimChannel::NodeMatrix(AnimChannel* c, int node) {
  MY_ASSERT(c && c->hierarchy && c->hierarchy->matrices);
  MY_ASSERT(node >= 0 && node < c->hierarchy->numNodes);
  return &c->hierarchy->matrices[node];
}

void AnimChannel::RootTranslation(Vec3* out, const AnimChannel* c) {
  MY_ASSERT(c && c->hierarchy);
  const RpHAnimHierarchyObj* h = c->hierarchy;
  // Reads the key of node 0 directly, so the matrices need not be updated first.
  const auto* key = static_cast<const uint8_t*>(RpHAnimKeyGet(h, 0, 0));
  if (h->currentKeySize == kStdKeySize) {
    *out = Vec3{ReadF32(key + 24), ReadF32(key + 28), ReadF32(key + 32)};
  } else {
    CompressedKeyDecoded d;
    CompressedKeyDecode(key, CompressedKeyMode(key), &d);
    *out = d.t;
  }
}

float AnimChannel::Time(const AnimChannel* c) { return c && c->hierarchy ? c->hierarchy->currentTime : 0.0f; }

float AnimChannel::Duration(const AnimChannel* c) {
  return c && c->hierarchy && c->hierarchy->currentAnim ? c->hierarchy->currentAnim->duration : 0.0f;
}

// Mirrors the pose across the plane x = 0. Each rotation has its y and z negated and the root
// translation its x; then the left and right bones of each pair swap rotations.
void AnimChannel::Mirror(AnimChannel* c) {
  MY_ASSERT(c && c->hierarchy);
  RpHAnimHierarchyObj* h = c->hierarchy;
  const int n = h->numNodes;
  const bool std36 = h->currentKeySize == kStdKeySize;
  for (int i = 0; i < n; ++i) {
    auto* k = static_cast<uint8_t*>(RpHAnimKeyGet(h, 0, i));
    if (std36) {
      WriteF32(k + 12, -ReadF32(k + 12));
      WriteF32(k + 16, -ReadF32(k + 16));
      if (i == 0) WriteF32(k + 24, -ReadF32(k + 24));
    } else {
      const int mode = k[8];
      if (mode != 0) {
        // In these modes y and z are plain floats and can be negated in place, while the packed
        // fields of mode 0 need a decode and encode.
        WriteF32(k + 16, -ReadF32(k + 16));
        WriteF32(k + 20, -ReadF32(k + 20));
      } else {
        CompressedKeyDecoded d;
        CompressedKeyDecode(k, 0, &d);
        d.q.y = -d.q.y;
        d.q.z = -d.q.z;
        d.t.x = -d.t.x;
        CompressedKeyEncode(k, 0, d);
      }
    }
  }
  for (const auto& pair : SkeletonDesc::kMirrorPairs) {
    // Pairs that reach beyond this skeleton's nodes are skipped.
    if (pair[0] >= n || pair[1] >= n) continue;
    auto* a = static_cast<uint8_t*>(RpHAnimKeyGet(h, 0, pair[0]));
    auto* b = static_cast<uint8_t*>(RpHAnimKeyGet(h, 0, pair[1]));
    // A standard key swaps the 16 rotation bytes 8 to 23, so translations stay with their bones. A
    // compressed key swaps 15 bytes from 9, because the mode byte selects the base pose of its own
    // bone; both keys of a pair need the same layout.
    const int from = std36 ? 8 : 9;
    const int to = std36 ? 24 : 24;
    uint8_t tmp[16];
    std::memcpy(tmp, a + from, size_t(to - from));
    std::memcpy(a + from, b + from, size_t(to - from));
    std::memcpy(b + from, tmp, size_t(to - from));
  }
}

// ---- Recorded operations ----

bool AnimChannel::PlayAnim(AnimChannel* c, int animation, int database) {
  MY_ASSERT(c && c->hierarchy);
  // The ids are stored before recording, so Replay is handed a channel that already names the new
  // clip. They are stored even when setting the animation fails.
  const bool ok = SetAnimation(c, AnimMan::GetAnimSlot(animation, database));
  SetIds(c, animation, database);
  Replay::RecordSet(c);
  return ok;
}

bool AnimChannel::SetCurrentTime(AnimChannel* c, float time) {
  // The plain TimeSet does not record; changes that must reach Replay go through this wrapper,
  // which records after the change.
  const bool ok = TimeSet(c, time);
  Replay::RecordSet(c);
  return ok;
}

bool AnimChannel::Step(AnimChannel* c, float dt) {
  const bool ok = TimeAdd(c, dt);
  Replay::RecordSet(c);
  return ok;
}

bool AnimChannel::StepBack(AnimChannel* c, float dt) {
  const bool ok = TimeSub(c, dt);
  Replay::RecordSet(c);
  return ok;
}

bool AnimChannel::Blend(AnimChannel* out, AnimChannel* a, AnimChannel* b, float fraction) {
  const bool ok = BlendKeys(out, a, b, fraction);
  Replay::RecordBlend(out, a, b, fraction);
  return ok;
}

bool AnimChannel::Copy(AnimChannel* dest, AnimChannel* src, int mirror) {
  const bool ok = CopyKeys(dest, src);
  // Only the destination is mirrored. The flag goes into the record with the copy, so mirroring
  // needs no entry of its own.
  if (mirror) Mirror(dest);
  Replay::RecordCopy(dest, src, mirror);
  return ok;
}
