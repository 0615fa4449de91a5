/*
 * Reads keyframed bone animations from binary files and turns a playback time into one world
 * matrix per node. AnimAnimation::Load fills an array of curve blocks, then links the nodes into a
 * tree by name. CreateInstance copies that tree but shares the curves, so an animation must
 * outlive its instances or they must be bound to another first. An instance keeps a time and a
 * pair of key indices per channel: SetTime searches for the pair, AddTime steps it forward, and
 * EvaluateMatrices interpolates between the two keys while walking the tree.
 */
#include "models/anim_animation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/debug_menu.h"
#include "core/file.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

// Equals 3.1415925 / 180, a shade under pi / 180.
constexpr double kDegreesToRadians = 0.017453291666666666;
// Key times are stored in the file as frames; a key at frame 45 ends up at 1.5 seconds.
constexpr float kFramesPerSecond = 30.0f;
// The smallest curve block (a name and nine channels of one key each) and hierarchy
// record (a name and two empty name lists): a node count the file cannot hold is refused.
constexpr int kKeyBytes = 12;
// Each channel needs a 4-byte key count and one key, so nine channels take 144 bytes after the
// name.
constexpr int kMinCurveBlock = AnimMatrix::kNameSize + AnimMatrix::kChannels * (4 + kKeyBytes);
constexpr int kMinHierarchyRecord = AnimMatrix::kNameSize + 8;

// Reads from a file and refuses counts its remaining bytes cannot hold.
struct Reader {
  File* file;
  // Once set it stays set and later reads are refused, so a caller may make several reads and test
  // it afterwards.
  bool failed = false;

  int Remaining() const { return file->Size() - File::Tell(file); }
  bool Bytes(void* dst, int n) {
    if (failed) return false;
    if (n < 0 || n > Remaining() || File::Read(dst, 1, n, file) != n) failed = true;
    return !failed;
  }
  // Puts the value together from little-endian bytes, whatever the host's byte order; on failure
  // *v is left untouched.
  bool Int(int32_t* v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    *v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
  }
  bool Float(float* v) {
    int32_t i;
    if (!Int(&i)) return false;
    std::memcpy(v, &i, 4);
    return true;
  }
  bool Skip(int n) {
    if (failed) return false;
    if (n < 0 || n > Remaining() || File::Seek(file, n, 1) < 0) failed = true;
    return !failed;
  }
  // A count of items of at least `itemBytes` each that the rest of the file can hold.
  bool Count(int32_t* n, int itemBytes) {
    if (!Int(n)) return false;
    // The product is taken in 64 bits: a count of 536870912 with 12-byte items would overflow an
    // int and could slip past the test.
    if (*n < 0 || int64_t(*n) * itemBytes > Remaining()) failed = true;
    return !failed;
  }
};

// The length limit lets a name fill its whole field without a terminating zero.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, AnimMatrix::kNameSize) == 0; }

// Gives each key the difference between its two neighbours, with an end key standing in for its
// own missing neighbour. Times 0, 1, 3 get spans 1, 3, 2. Evaluate takes its slopes from
// valueSpan; a lone key keeps zero spans.
void FillSpans(AnimKey* k, int n) {
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    const AnimKey& lo = k[i > 0 ? i - 1 : 0];
    const AnimKey& hi = k[i < n - 1 ? i + 1 : n - 1];
    k[i].timeSpan = hi.time - lo.time;
    k[i].valueSpan = hi.value - lo.value;
  }
}

// Reads one curve block into `m`. False on a key count below 1 (the record stops there)
// or a short read (the whole load stops).
bool ReadCurves(Reader& r, AnimMatrix* m, float* duration) {
  if (!r.Bytes(m->name, AnimMatrix::kNameSize)) return false;
  for (int c = 0; c < AnimMatrix::kChannels; ++c) {
    int32_t k = 0;
    if (!r.Int(&k)) return false;
    if (k < 1) {
      std::printf("AnimMatrix::Load() EVIL. Num Keys = %d\n", int(k));
      return false;
    }
    // Tested before the allocation, so a corrupt count cannot ask for a huge array.
    if (int64_t(k) * kKeyBytes > r.Remaining()) {
      r.failed = true;
      return false;
    }
    // Handed to the matrix at once, so its destructor frees the array even if a later read fails.
    AnimKey* keys = new AnimKey[k]();
    m->keys[c] = keys;
    m->keyCount[c] = k;
    for (int i = 0; i < k; ++i) {
      float frame = 0, value = 0;
      int32_t flag = 0;
      if (!r.Float(&frame) || !r.Float(&value) || !r.Int(&flag)) return false;
      // A key with a non-zero flag carries four more bytes, which must be passed over to reach the
      // next key.
      if (flag != 0 && !r.Skip(4)) return false;
      keys[i].time = frame / kFramesPerSecond;
      // Channels 3 to 5 are rotation angles, converted from degrees because LocalMatrix expects
      // radians.
      keys[i].value = c >= 3 && c <= 5 ? float(double(value) * kDegreesToRadians) : value;
    }
    FillSpans(keys, k);
    if (keys[k - 1].time > *duration) *duration = keys[k - 1].time;
  }
  return true;
}

// Searches from the first key, so it works for a jump to any time. With keys at 0, 1 and 3, time 2
// picks keys 1 and 2; time 5 also picks 1 and 2, and time -1 picks 0 and 1, where Evaluate clamps
// to the nearer end. A single key gives 0 and 0.
void FindKeys(AnimNode* node, float t) {
  if (node->curves) {
    for (int c = 0; c < AnimNode::kEvaluated; ++c) {
      const AnimKey* k = node->curves->keys[c];
      int n = node->curves->keyCount[c];
      int prev = 0, next = 0;
      if (n >= 2) {
        int j = 0;
        while (j < n - 1 && !(k[j].time <= t && t < k[j + 1].time)) ++j;
        if (j < n - 1) {
          prev = j, next = j + 1;
        } else if (t < k[0].time) {
          prev = 0, next = 1;
        } else {
          prev = n - 2, next = n - 1;
        }
      }
      node->previousKey[c] = prev;
      node->nextKey[c] = next;
    }
  }
  for (int i = 0; i < node->childCount; ++i) FindKeys(node->children[i], t);
}

// Moves on from the pair already stored, so FindKeys must have run first. It cannot go back.
void AdvanceKeys(AnimNode* node, float t) {
  if (node->curves) {
    for (int c = 0; c < AnimNode::kEvaluated; ++c) {
      const AnimKey* k = node->curves->keys[c];
      int n = node->curves->keyCount[c];
      if (n < 1) continue;
      while (t >= k[node->nextKey[c]].time) {
        if (node->nextKey[c] >= n - 1) {
          // Past the last key both indices name it, and Evaluate then returns its value unblended.
          node->previousKey[c] = n - 1;
          break;
        }
        ++node->previousKey[c];
        ++node->nextKey[c];
      }
    }
  }
  for (int i = 0; i < node->childCount; ++i) AdvanceKeys(node->children[i], t);
}

// Builds a row-vector matrix that turns about x, then y, then z, and then translates. With only z
// at 90 degrees, right becomes (0, 1, 0) and up (-1, 0, 0).
void LocalMatrix(const float v[6], Matrix* m) {
  auto sc = [](float a, float* s, float* c) {
    if (a == 0.0f) {
      *s = 0.0f, *c = 1.0f;
    } else {
      *s = std::sin(a), *c = std::cos(a);
    }
  };
  float sx, cx, sy, cy, sz, cz;
  sc(v[3], &sx, &cx);
  sc(v[4], &sy, &cy);
  sc(v[5], &sz, &cz);
  *m = Matrix{};
  m->right = {cy * cz, cy * sz, -sy};
  m->up = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy};
  m->at = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy};
  m->pos = {v[0], v[1], v[2]};
}

// Writes matrices in depth-first order, parent before children, which need not be the file's node
// order. A root with children A and C, where A has child B, fills slots 0 to 3 as root, A, B, C.
void EvaluateTree(const AnimNode* node, const Matrix* parent, float t, Matrix* out, int* written, int capacity) {
  if (*written >= capacity) return;
  float v[AnimNode::kEvaluated];
  AnimNode::Evaluate(node, v, t);
  Matrix local;
  LocalMatrix(v, &local);
  Matrix* world = &out[(*written)++];
  if (parent) {
    RwMatrixProduct(world, &local, parent);
  } else {
    *world = local;
  }
  for (int i = 0; i < node->childCount; ++i) EvaluateTree(node->children[i], world, t, out, written, capacity);
}

// Sees only nodes linked below the given one, unlike AnimAnimation::FindNode, which scans the
// whole array.
AnimNode* FindInTree(AnimNode* node, const char* name) {
  if (node->curves && SameName(node->curves->name, name)) return node;
  for (int i = 0; i < node->childCount; ++i) {
    if (AnimNode* n = FindInTree(node->children[i], name)) return n;
  }
  return nullptr;
}

}  // namespace

AnimMatrix::AnimMatrix() : keys{}, keyCount{} {
  std::memset(name, 0, sizeof name);
  std::strcpy(name, "UNinited");
}

AnimMatrix::~AnimMatrix() {
  for (AnimKey* k : keys) delete[] k;
}

void AnimNode::Evaluate(const AnimNode* node, float out[kEvaluated], float t) {
  for (int c = 0; c < kEvaluated; ++c) {
    const AnimMatrix* m = node->curves;
    if (!m || m->keyCount[c] < 1) {
      out[c] = 0.0f;
      continue;
    }
    const AnimKey& p = m->keys[c][node->previousKey[c]];
    const AnimKey& q = m->keys[c][node->nextKey[c]];
    float value;
    // Also avoids dividing by a zero time difference below.
    if (&p == &q) {
      value = p.value;
    } else {
      float s = (t - p.time) / (q.time - p.time);
      if (s < 0.0f) {
        value = p.value;
      } else if (s > 1.0f) {
        value = q.value;
      } else {
        // Cubic Hermite blend whose slope at each key is half its valueSpan. For keys of value 0,
        // 10 and 30, halfway between the first two gives 5 + 0.625 - 1.875 = 3.75, not 5.
        float s2 = s * s, s3 = s2 * s;
        value = p.value * (2 * s3 - 3 * s2 + 1) + q.value * (3 * s2 - 2 * s3) +
                0.5f * p.valueSpan * (s3 - 2 * s2 + s) + 0.5f * q.valueSpan * (s3 - s2);
      }
    }
    // The offset array is indexed by channel number, so the first rotation's offset is at index 3,
    // in radians.
    if (c >= 3 && node->rotationOffset) value += node->rotationOffset[c];
    out[c] = value;
  }
}

// ---- instances --------------------------------------------------------------------

AnimInstance::~AnimInstance() {
  // Only the nodes and their child lists belong to the instance; the curves are the animation's.
  for (int i = 0; i < nodeCount_; ++i) delete[] nodes_[i].children;
  delete[] nodes_;
}

void AnimInstance::Reset() { SetTime(0.0f); }

void AnimInstance::SetTime(float t) {
  time = t;
  if (root) FindKeys(root, t);
}

void AnimInstance::AddTime(float step) {
  time += step;
  // A negative step changes the time but leaves the key pairs alone; SetTime chooses pairs for an
  // earlier time.
  if (root && step >= 0.0f) AdvanceKeys(root, time);
}

// Keeps the pointers, not copies, so both must stay valid through EvaluateMatrices. A null parent
// makes the root's local matrix its world matrix.
void AnimInstance::SetBase(const Matrix* parentMatrix, Matrix* outMatrices) {
  parent = parentMatrix;
  out = outMatrices;
}

float AnimInstance::EvaluateMatrices(int capacity) {
  if (!root || !out) return 0.0f;
  // The output array holds one matrix per node: a larger capacity writes no further.
  if (capacity > nodeCount_) capacity = nodeCount_;
  int written = 0;
  EvaluateTree(root, parent, time, out, &written, capacity);
  return 0.0f;
}

AnimNode* AnimInstance::FindNode(const char* name) { return root ? FindInTree(root, name) : nullptr; }

// ---- animations -------------------------------------------------------------------

AnimAnimation::~AnimAnimation() { Free(); }

// Leaves the object empty and ready for another Load. Curve pointers held by existing instances
// dangle afterwards until BindInstance replaces them.
void AnimAnimation::Free() {
  for (int i = 0; i < nodeCount; ++i) delete[] nodes[i].children;
  delete[] nodes;
  delete[] matrices;
  nodes = nullptr;
  matrices = nullptr;
  root = nullptr;
  nodeCount = 0;
  duration = 0.0f;
}

// Drops the previous animation first, even if the new file cannot be opened. A failure after the
// node count is accepted leaves the partial data in place until the next Free, so the result must
// be checked.
bool AnimAnimation::Load(const char* path) {
  Free();
  File* file = File::Open(path, "rb");
  if (!file) {
    DebugPrintf("AnimAnimation: Load >%s< failed.", path);
    return false;
  }
  Reader r{file};
  int32_t n = 0;
  // An animation of no nodes (a zeroed file says so) animates nothing: not one.
  if (!r.Count(&n, kMinCurveBlock + kMinHierarchyRecord) || n <= 0) {
    File::Close(file);
    return false;
  }
  bool ok = true;
  matrices = new AnimMatrix[n];
  nodes = new AnimNode[n];
  nodeCount = n;
  for (int i = 0; i < n && !r.failed; ++i) {
    // Node i and curve block i share an index; FindNode and BindInstance depend on it.
    nodes[i].curves = &matrices[i];
    if (!ReadCurves(r, &matrices[i], &duration)) ok = false;
  }
  root = n > 0 ? &nodes[0] : nullptr;
  // The walks over the tree follow children without a bound: a node named as a child a
  // second time, or the root named as one, would make the hierarchy a loop, so such a link
  // is left out and the file is refused.
  std::vector<bool> linked(size_t(n), false);
  if (n > 0) linked[0] = true;
  char name[AnimMatrix::kNameSize];
  // Runs after all the curve blocks because records refer to nodes by name, including nodes later
  // in the file.
  for (int i = 0; i < n && !r.failed; ++i) {
    int32_t parents = 0, children = 0;
    if (!r.Bytes(name, sizeof name)) break;
    AnimNode* node = FindNode(name);
    if (!node) {
      std::printf("AnimAnimation::Load() ERROR Could not locate node %.24s\n", name);
      ok = false;
      break;
    }
    // Parent names are skipped; the tree is built from the child lists alone.
    if (!r.Count(&parents, AnimMatrix::kNameSize) || !r.Skip(parents * AnimMatrix::kNameSize)) break;
    if (!r.Count(&children, AnimMatrix::kNameSize)) break;
    AnimNode** found = children > 0 ? new AnimNode*[children] : nullptr;
    int count = 0;
    for (int c = 0; c < children; ++c) {
      if (!r.Bytes(name, sizeof name)) break;
      AnimNode* child = FindNode(name);
      // An unknown child name is dropped without failing the load, so count may end below
      // children.
      if (child == nullptr) continue;
      if (linked[size_t(child - nodes)]) {
        std::printf("AnimAnimation::Load() ERROR node %.24s is a child twice, or the root\n", name);
        ok = false;
        continue;
      }
      linked[size_t(child - nodes)] = true;
      found[count++] = child;
    }
    // A second record for the same node replaces its earlier list.
    delete[] node->children;
    node->children = found;
    node->childCount = count;
  }
  File::Close(file);
  return ok && !r.failed;
}

AnimNode* AnimAnimation::FindNode(const char* name) {
  for (int i = 0; i < nodeCount; ++i) {
    if (SameName(matrices[i].name, name)) return &nodes[i];
  }
  return nullptr;
}

// Returns null when nothing is loaded; otherwise the caller owns the instance.
AnimInstance* AnimAnimation::CreateInstance() {
  if (!root) return nullptr;
  AnimInstance* inst = new AnimInstance;
  inst->nodes_ = new AnimNode[nodeCount];
  inst->nodeCount_ = nodeCount;
  for (int i = 0; i < nodeCount; ++i) {
    AnimNode& dst = inst->nodes_[i];
    const AnimNode& src = nodes[i];
    dst.curves = src.curves;
    dst.childCount = src.childCount;
    if (src.childCount > 0) {
      dst.children = new AnimNode*[src.childCount];
      // Translates each child pointer by its index, so the copy's links stay inside its own array.
      for (int c = 0; c < src.childCount; ++c) dst.children[c] = &inst->nodes_[src.children[c] - nodes];
    }
  }
  inst->root = &inst->nodes_[root - nodes];
  inst->animation = this;
  inst->Reset();
  return inst;
}

void AnimAnimation::BindInstance(AnimInstance* inst) {
  if (!root || !inst) return;
  // The trees have the same shape: node i of the instance takes curve record i.
  int n = inst->nodeCount_ < nodeCount ? inst->nodeCount_ : nodeCount;
  for (int i = 0; i < n; ++i) inst->nodes_[i].curves = nodes[i].curves;
  inst->animation = this;
  // The new curves may have fewer keys, so the old indices must be chosen afresh; playback
  // restarts at time 0.
  inst->Reset();
}
