// Key-scheme registry, the standard quaternion-and-translation scheme, animations and
// the interpolator that steps a hierarchy's time.
#include <cmath>
#include <cstring>

#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

// Entries are appended and never moved, so the pointers RpHAnimKeySchemeFind returns, which
// animations keep as their scheme, stay usable while the registry is open.
RpHAnimKeyScheme s_schemes[rpHANIMMAXSCHEMES];
int32_t s_schemeCount = 0;

// Works for keys of any scheme, because each starts with RpHAnimKeyHeader.
inline float KeyTime(const void* key) { return static_cast<const RpHAnimKeyHeader*>(key)->time; }

// The index counts whole keys of the scheme's own size; an index equal to keyCount gives the end
// pointer that KeysEnd uses.
uint8_t* KeyAt(const RpHAnimAnimationObj* a, int32_t index) {
  return static_cast<uint8_t*>(a->keys) + size_t(index) * size_t(a->scheme->keySize);
}
uint8_t* KeysEnd(const RpHAnimAnimationObj* a) { return KeyAt(a, a->keyCount); }

// The "restart": the animation from its first keys, time 0.
void Restart(RpHAnimHierarchyObj* h) {
  RpHAnimAnimationObj* a = h->currentAnim;
  const RpHAnimKeyScheme* s = a->scheme;
  const int32_t n = h->numNodes;
  const size_t size = size_t(s->keySize);
  h->currentKeySize = s->keySize;
  h->keyToMatrix = s->keyToMatrix;
  h->blend = s->blend;
  h->interpolate = s->interpolate;
  h->add = s->add;
  h->currentTime = 0.0f;
  // Buffer 0 holds the current pose, buffer 1 each node's interval start and buffer 2 its interval
  // end. The first n keys go to both 0 and 1, so the pose already matches time 0 without
  // interpolating.
  std::memcpy(RpHAnimKeyBuffer(h, 0), KeyAt(a, 0), size * size_t(n));
  std::memcpy(RpHAnimKeyBuffer(h, 1), KeyAt(a, 0), size * size_t(n));
  std::memcpy(RpHAnimKeyBuffer(h, 2), KeyAt(a, n), size * size_t(n));
  // The first 2n keys are now in the buffers, so reading resumes at key 2n. With 2 nodes and 6
  // keys that is key 4.
  h->nextKey = KeyAt(a, 2 * n);
}

// A callback that returns false is removed, so it is not called again. Callers run this last, when
// the pose already matches the new time.
void Callbacks(RpHAnimHierarchyObj* h, bool timeFlag, bool loopFlag) {
  if (timeFlag && h->timeCallback && !h->timeCallback(h, h->timeCallbackData)) h->timeCallback = nullptr;
  if (loopFlag && h->loopCallback && !h->loopCallback(h, h->loopCallbackData)) h->loopCallback = nullptr;
}

// A key whose stored time equals the current time is already right and is skipped. This relies on
// the scheme's interpolate function writing the time into its output.
void InterpolateStale(RpHAnimHierarchyObj* h) {
  const float t = h->currentTime;
  for (int32_t i = 0; i < h->numNodes; ++i) {
    void* out = RpHAnimKeyGet(h, 0, i);
    if (KeyTime(out) != t) h->interpolate(out, RpHAnimKeyGet(h, 1, i), RpHAnimKeyGet(h, 2, i), t);
  }
}

// Quaternion helpers of the standard scheme.
struct Q {
  float x, y, z, w;
};
// Quaternion product p * q, which depends on the order of its operands. The result is returned by
// value, so callers may store it over an input.
Q QMul(const Q& p, const Q& q) {
  return Q{p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y), p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z),
           p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x), p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z)};
}

// Writes only the translation and rotation of out; its previous and time words stay as they were.
// Each output component reads only the same component of the inputs, so out may be a or b.
void StdMix(RpHAnimStdKey* out, const RpHAnimStdKey* a, RpHAnimStdKey* b, float t) {
  out->tx = a->tx + t * (b->tx - a->tx);
  out->ty = a->ty + t * (b->ty - a->ty);
  out->tz = a->tz + t * (b->tz - a->tz);
  float c = a->qx * b->qx + a->qy * b->qy + a->qz * b->qz + a->qw * b->qw;
  // q and -q are the same rotation, so a negative dot product means the mix would go the long way
  // round. The flip is written into b itself, so the caller's key changes sign but not meaning.
  if (c < 0.0f) {
    b->qx = -b->qx;
    b->qy = -b->qy;
    b->qz = -b->qz;
    b->qw = -b->qw;
    c = -c;
  }
  float wa, wb;
  RpHAnimSlerpWeights(c, t, &wa, &wb);
  out->qx = wa * a->qx + wb * b->qx;
  out->qy = wa * a->qy + wb * b->qy;
  out->qz = wa * a->qz + wb * b->qz;
  out->qw = wa * a->qw + wb * b->qw;
}

}  // namespace

// ---- Plugin open and close ----

void* RpHAnimOpen(void* engine, int32_t, int32_t) {
  // The table is static and outlives an engine run. Starting from zero keeps the standard scheme
  // from being refused as a duplicate when the engine is opened again.
  s_schemeCount = 0;
  RpHAnimKeyScheme std{rpHANIMSTDKEYTYPEID,     int32_t(sizeof(RpHAnimStdKey)), RpHAnimStdKeyToMatrix,
                       RpHAnimStdKeyBlend,      RpHAnimStdKeyInterpolate,       RpHAnimStdKeyAdd,
                       RpHAnimStdKeyMulRecip,   RpHAnimStdKeyStreamRead,        RpHAnimStdKeyStreamWrite,
                       RpHAnimStdKeyStreamSize};
  if (!RpHAnimKeySchemeRegister(&std)) return nullptr;
  return engine;
}

void* RpHAnimClose(void* engine, int32_t, int32_t) {
  s_schemeCount = 0;
  return engine;
}

// ---- Key schemes ----

bool RpHAnimKeySchemeRegister(const RpHAnimKeyScheme* scheme) {
  if (!scheme) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    return false;
  }
  // This test comes before the duplicate search, so a full table reports rpHANIMERRTABLEFULL even
  // for a type id it already holds.
  if (s_schemeCount >= rpHANIMMAXSCHEMES) {
    RwErrorPostCode(rwID_HANIMPLUGIN, rpHANIMERRTABLEFULL);
    return false;
  }
  for (int32_t i = 0; i < s_schemeCount; ++i) {
    if (s_schemes[i].typeId == scheme->typeId) {
      RwErrorPostCode(rwID_HANIMPLUGIN, rpHANIMERRSCHEMEEXISTS);
      return false;
    }
  }
  // A key must hold the two words every key starts with.
  if (scheme->keySize < int32_t(sizeof(RpHAnimKeyHeader))) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    return false;
  }
  // The scheme is copied, so the caller's record may be a local, as in RpHAnimOpen.
  s_schemes[s_schemeCount++] = *scheme;
  return true;
}

// A miss posts an error, so a caller that merely probes for a type leaves one behind.
RpHAnimKeyScheme* RpHAnimKeySchemeFind(int32_t typeId) {
  for (int32_t i = 0; i < s_schemeCount; ++i) {
    if (s_schemes[i].typeId == typeId) return &s_schemes[i];
  }
  RwErrorPostCode(rwID_HANIMPLUGIN, rpHANIMERRNOSCHEME);
  return nullptr;
}

// Sets the key functions only. The current key size and animation are untouched; Restart sets the
// size and overwrites these functions from the animation's scheme.
bool RpHAnimKeySchemeSelect(RpHAnimHierarchyObj* hierarchy, int32_t typeId) {
  RpHAnimKeyScheme* s = RpHAnimKeySchemeFind(typeId);
  if (!s || !hierarchy) return false;
  hierarchy->keyToMatrix = s->keyToMatrix;
  hierarchy->blend = s->blend;
  hierarchy->interpolate = s->interpolate;
  hierarchy->add = s->add;
  return true;
}

// ---- Animations and time ----

bool RpHAnimAnimationSet(RpHAnimHierarchyObj* h, RpHAnimAnimationObj* animation) {
  // Refused: no animation or scheme, keys larger than the buffers hold, or fewer keys
  // than the two per node the interpolator starts from.
  if (!h || !animation || !animation->scheme || !animation->keys ||
      animation->scheme->keySize > h->maxKeySize || animation->keyCount < 2 * h->numNodes) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrBadArgument);
    return false;
  }
  // Only the pointer is kept, so the animation and its keys must outlive their use here. A refused
  // call leaves the previous animation in place.
  h->currentAnim = animation;
  Restart(h);
  return true;
}

// Moves time forward. Zero, negative and NaN steps fail the first test and do nothing, not even
// callbacks.
bool RpHAnimTimeAdd(RpHAnimHierarchyObj* h, float dt) {
  if (!(dt > 0.0f) || !h || !h->currentAnim) return true;
  RpHAnimAnimationObj* a = h->currentAnim;
  const float cb = h->timeCallbackTime;
  // The callback time counts as crossed in the half-open range after the old time up to and
  // including the new one, so landing on it fires once and the next step does not repeat it.
  bool timeFlag = h->currentTime < cb && cb <= h->currentTime + dt;
  bool loopFlag = false;
  h->currentTime += dt;
  const float duration = a->duration;
  // Landing exactly on the duration does not wrap. With duration 1, going from 1.0 by 3.3 gives
  // 4.3, which is reduced to 0.3; the flags are booleans, so several laps still make one loop
  // call.
  if (duration < h->currentTime) {
    if (duration > 0.0f) {
      while (duration < h->currentTime) {
        h->currentTime -= duration;
        timeFlag = timeFlag || cb <= h->currentTime;
      }
    } else {
      h->currentTime = 0.0f;
      timeFlag = timeFlag || cb <= 0.0f;
    }
    loopFlag = true;
    // Restart sets the time to 0, so the wrapped time is saved around it. The key advance below
    // then catches up from the first keys.
    const float keep = h->currentTime;
    Restart(h);
    h->currentTime = keep;
  }
  // A null nextKey is the mark RpHAnimTimeSub leaves: the forward position is lost. The keys are
  // replayed from the start up to the present time; Restart sets nextKey, so the nested call does
  // not come back here.
  if (!h->nextKey) {
    const float keep = h->currentTime;
    Restart(h);
    RpHAnimTimeSet(h, keep);
  }
  // Advance the keys whose interval has been left, earliest first.
  const int32_t n = h->numNodes;
  const size_t size = size_t(h->currentKeySize);
  uint8_t* end = KeysEnd(a);
  // One cursor serves all nodes, so the stream must list keys in the order they are needed: the
  // next key belongs to the node whose interval ends first. With 2 nodes keyed at 0, 0.5 and 1,
  // reaching 0.8 finds both ends at 0.5; the tie goes to the lower index, so node 0 takes key 4
  // and node 1 takes key 5.
  for (;;) {
    int32_t best = -1;
    float bestTime = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      const float bt = KeyTime(RpHAnimKeyGet(h, 2, i));
      if (bt < h->currentTime && (best < 0 || bt < bestTime)) {
        best = i;
        bestTime = bt;
      }
    }
    if (best < 0 || static_cast<uint8_t*>(h->nextKey) >= end) break;
    // The old end becomes the new start before the end is overwritten; the other order would lose
    // that key.
    std::memcpy(RpHAnimKeyGet(h, 1, best), RpHAnimKeyGet(h, 2, best), size);
    std::memcpy(RpHAnimKeyGet(h, 2, best), h->nextKey, size);
    h->nextKey = static_cast<uint8_t*>(h->nextKey) + size;
  }
  InterpolateStale(h);
  Callbacks(h, timeFlag, loopFlag);
  return true;
}

// Moves time back by dt. It steps each node through its keys' previous links, since the stream
// order only serves forward play.
bool RpHAnimTimeSub(RpHAnimHierarchyObj* h, float dt) {
  if (!h || !h->currentAnim) return true;
  RpHAnimAnimationObj* a = h->currentAnim;
  const float cb = h->timeCallbackTime;
  bool timeFlag = cb < h->currentTime && h->currentTime - dt <= cb;
  bool loopFlag = false;
  h->currentTime -= dt;
  if (h->currentTime < 0.0f) {
    if (a->duration > 0.0f) {
      while (h->currentTime < 0.0f) h->currentTime += a->duration;
    } else {
      h->currentTime = 0.0f;
    }
    // After wrapping below zero the time lies near the end, so the pose is rebuilt by playing
    // forward from the first keys.
    const float keep = h->currentTime;
    Restart(h);
    RpHAnimTimeAdd(h, keep);
    timeFlag = timeFlag || h->currentTime < cb;
    loopFlag = true;
  }
  const size_t size = size_t(h->currentKeySize);
  for (int32_t i = 0; i < h->numNodes; ++i) {
    void* A = RpHAnimKeyGet(h, 1, i);
    // Shifts the interval back until it starts at or before the current time. Going from 0.8 to
    // 0.2 with keys at 0, 0.5 and 1 turns the pair 0.5 and 1 into 0 and 0.5.
    while (h->currentTime < KeyTime(A)) {
      const void* prev = RpHAnimKeyPrevious(a, A);
      // Demanding a strictly earlier time also ends the loop on a key that refers to itself, which
      // RpHAnimStdKeyStreamRead produces for references outside the keys.
      if (prev == nullptr || KeyTime(prev) >= KeyTime(A)) break;  // a first key: nothing earlier
      std::memcpy(RpHAnimKeyGet(h, 2, i), A, size);
      std::memcpy(A, prev, size);
    }
  }
  InterpolateStale(h);
  // The cursor no longer matches the intervals after stepping back, so the next forward move must
  // replay from the start.
  h->nextKey = nullptr;
  Callbacks(h, timeFlag, loopFlag);
  return true;
}

bool RpHAnimTimeSet(RpHAnimHierarchyObj* h, float time) {
  if (!h || !h->currentAnim) return true;
  float d = time - h->currentTime;
  if (d < 0.0f) return RpHAnimTimeSub(h, -d);
  // After a backward move the whole distance from 0 is played, hence d becomes the target time
  // instead of the difference.
  if (!h->nextKey) {
    Restart(h);
    d = time;
  }
  return RpHAnimTimeAdd(h, d);
}

RpHAnimHierarchyObj* RpHAnimTimeCallbackSet(RpHAnimHierarchyObj* h, RpHAnimCallback callback, void* data,
                                            float time) {
  if (!h) return nullptr;
  h->timeCallback = callback;
  h->timeCallbackData = data;
  h->timeCallbackTime = time;
  return h;
}

RpHAnimHierarchyObj* RpHAnimLoopCallbackSet(RpHAnimHierarchyObj* h, RpHAnimCallback callback, void* data) {
  if (!h) return nullptr;
  h->loopCallback = callback;
  h->loopCallbackData = data;
  return h;
}

// Mixes only the current poses in buffer 0. The node count is that of out, so both inputs need at
// least as many nodes and keys of the scheme whose blend function out holds.
bool RpHAnimHierarchyKeysBlend(RpHAnimHierarchyObj* out, RpHAnimHierarchyObj* in1, RpHAnimHierarchyObj* in2,
                               float fraction) {
  if (!out || !in1 || !in2 || !out->blend) return false;
  for (int32_t i = 0; i < out->numNodes; ++i) {
    out->blend(RpHAnimKeyGet(out, 0, i), RpHAnimKeyGet(in1, 0, i), RpHAnimKeyGet(in2, 0, i), fraction);
  }
  return true;
}

// Copies the current pose by dest's node count and key size; src must have the same key layout and
// at least as many nodes.
bool RpHAnimHierarchyKeysCopy(RpHAnimHierarchyObj* dest, const RpHAnimHierarchyObj* src) {
  if (!dest || !src) return false;
  std::memcpy(RpHAnimKeyBuffer(dest, 0), RpHAnimKeyBuffer(src, 0),
              size_t(dest->numNodes) * size_t(dest->currentKeySize));
  return true;
}

// ---- The standard scheme ----

void RpHAnimSlerpWeights(float c, float t, float* wa, float* wb) {
  // Close to 1 the angle and its sine approach zero, so plain linear weights avoid dividing by a
  // tiny number. Otherwise, with c = 0.5 the angle is 60 degrees, and t = 0.5 gives both weights
  // sin 30 / sin 60, about 0.577.
  if (c >= 0.999f) {
    *wa = 1.0f - t;
    *wb = t;
    return;
  }
  const float theta = std::acos(c);
  const float s = std::sin(theta);
  *wa = std::sin((1.0f - t) * theta) / s;
  *wb = std::sin(t * theta) / s;
}

void RpHAnimStdKeyToMatrix(Matrix* m, const void* key) { RpHAnimStdKeyMatrix(m, static_cast<const RpHAnimStdKey*>(key)); }

void RpHAnimStdKeyInterpolate(void* out, void* a, void* b, float time) {
  auto* o = static_cast<RpHAnimStdKey*>(out);
  auto* ka = static_cast<RpHAnimStdKey*>(a);
  auto* kb = static_cast<RpHAnimStdKey*>(b);
  // Fraction of the interval covered: keys at 0.5 and 1.0 with time 0.8 give 0.6.
  const float t = (time - ka->time) / (kb->time - ka->time);
  StdMix(o, ka, kb, t);
  // Marks the output as current, which is what InterpolateStale checks.
  o->time = time;
}

void RpHAnimStdKeyBlend(void* out, void* in1, void* in2, float fraction) {
  StdMix(static_cast<RpHAnimStdKey*>(out), static_cast<RpHAnimStdKey*>(in1), static_cast<RpHAnimStdKey*>(in2),
         fraction);
}

// Applies in2 on top of in1: rotations multiply in that order and translations add. Results are
// gathered in locals first, so out may be either input.
void RpHAnimStdKeyAdd(void* out, void* in1, void* in2) {
  auto* o = static_cast<RpHAnimStdKey*>(out);
  const auto* a = static_cast<const RpHAnimStdKey*>(in1);
  const auto* b = static_cast<const RpHAnimStdKey*>(in2);
  const Q q = QMul(Q{a->qx, a->qy, a->qz, a->qw}, Q{b->qx, b->qy, b->qz, b->qw});
  const float tx = a->tx + b->tx, ty = a->ty + b->ty, tz = a->tz + b->tz;
  o->qx = q.x, o->qy = q.y, o->qz = q.z, o->qw = q.w;
  o->tx = tx, o->ty = ty, o->tz = tz;
}

// Turns key into its difference from reference, in place. For a non-zero reference rotation,
// RpHAnimStdKeyAdd with reference first and the result second gives the key back.
void RpHAnimStdKeyMulRecip(void* key, void* reference) {
  auto* k = static_cast<RpHAnimStdKey*>(key);
  const auto* r = static_cast<const RpHAnimStdKey*>(reference);
  const float len2 = r->qx * r->qx + r->qy * r->qy + r->qz * r->qz + r->qw * r->qw;
  Q inv{0, 0, 0, 0};
  // Dividing the conjugate by the squared length gives a true inverse even for a quaternion that
  // is not unit length. A zero one leaves inv at zero, so the resulting rotation is zero too.
  if (len2 > 0.0f) inv = Q{-r->qx / len2, -r->qy / len2, -r->qz / len2, r->qw / len2};
  const Q q = QMul(inv, Q{k->qx, k->qy, k->qz, k->qw});
  k->qx = q.x, k->qy = q.y, k->qz = q.z, k->qw = q.w;
  k->tx -= r->tx;
  k->ty -= r->ty;
  k->tz -= r->tz;
}

// The caller sets keyCount beforehand. On success the key array comes from the engine's allocator
// and the caller must release it there; on failure animation->keys is not touched.
RpHAnimAnimationObj* RpHAnimStdKeyStreamRead(Stream* stream, RpHAnimAnimationObj* animation) {
  if (!stream || !animation || animation->keyCount <= 0) return nullptr;
  const uint32_t left = RwStreamBytesLeft(stream);
  // Checked before allocating, so a count the stream cannot fill costs no memory. UINT32_MAX skips
  // the check, and the reads below then catch a short stream.
  if (left != UINT32_MAX && uint64_t(left) < 36u * uint64_t(animation->keyCount)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  auto* keys = static_cast<RpHAnimStdKey*>(RwMemoryFunctionsGet()->alloc(36u * size_t(animation->keyCount)));
  if (!keys) {
    RwErrorPostCode(rwID_HANIMPLUGIN, RwErrNoMemory);
    return nullptr;
  }
  for (int32_t i = 0; i < animation->keyCount; ++i) {
    uint8_t bytes[36];
    if (RwStreamBytesGet(stream, bytes, 36) != 36) {
      RwMemoryFunctionsGet()->free(keys);
      RwErrorPostCode(RwCoreId, RwErrReadShort);
      return nullptr;
    }
    // In the stream the time, rotation and translation come first and the previous offset last,
    // while in memory previous comes first.
    std::memcpy(&keys[i].time, bytes, 32);
    uint32_t offset;
    std::memcpy(&offset, bytes + 32, 4);
    // Offsets are rounded down to a whole key. With 6 keys, 108 gives key 3, while 500 gives 13,
    // which is out of range, so the key refers to itself.
    uint32_t index = offset / 36u;
    if (index >= uint32_t(animation->keyCount)) index = uint32_t(i);  // a reference outside the keys
    keys[i].previous = index * 36u;
  }
  animation->keys = keys;
  return animation;
}

// Writes the record layout that RpHAnimStdKeyStreamRead expects, without a count, which has to be
// stored elsewhere.
bool RpHAnimStdKeyStreamWrite(const RpHAnimAnimationObj* animation, Stream* stream) {
  const auto* keys = static_cast<const RpHAnimStdKey*>(animation->keys);
  for (int32_t i = 0; i < animation->keyCount; ++i) {
    if (!RwStreamWordsPut(stream, &keys[i].time, 32)) return false;
    RwStreamBlockPut(stream, &keys[i].previous, 4);
  }
  return true;
}

int32_t RpHAnimStdKeyStreamSize(const RpHAnimAnimationObj* animation) {
  return animation && animation->keyCount > 0 ? 36 * animation->keyCount : 0;
}
