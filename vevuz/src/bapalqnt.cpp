// Palette quantiser: weighted colour samples in a 16-way tree of 5-bit cells, boxes
// split where the cut best separates the samples, pixels mapped to their box's entry.
#include "vevuz/src/bapalqnt.h"

#include <cstring>

#include "vevuz/src/baimage.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"

// Inner nodes use `children` and nodes at the fifth level use `leaf`. Nothing in a node tells
// which it is; only its depth does, so a walk that stops at the wrong level would take sums for
// pointers.
struct PaletteNode {
  union {
    PaletteNode* children[16];
    struct {
      float weight;
      float sum[4];  // channel / 255 x weight
      float sumSquares;
      uint8_t cell[4];
      uint8_t index;
      uint8_t assigned;
    } leaf;
  };
};

namespace {

constexpr int32_t kLevels = 5;
constexpr int32_t kBoxes = 256;
constexpr int32_t kNodesPerBlock = 64;

MemoryFunctions& Mem() { return RwEngineInstance->memoryFunctions; }

// Interleaves the four 5-bit cells so that each hex digit of the key picks one child. The lowest
// digit holds the top bit of red, green, blue and alpha, so the walk goes from coarse to fine. A
// red of 255 has cell 31 and adds 0x88888.
uint32_t KeyOf(const PaletteQuantiser* q, const uint8_t* rgba) {
  return q->spread[rgba[0] >> 3] << 3 | q->spread[rgba[1] >> 3] << 2 | q->spread[rgba[2] >> 3] << 1 |
         q->spread[rgba[3] >> 3];
}

PaletteNode* NewNode(PaletteQuantiser* q) {
  auto* node = static_cast<PaletteNode*>(RwFreeListTake(q->nodes));
  // Clearing is needed for both uses: a null child means no branch, and a leaf's sums start at 0.
  if (node) std::memset(node, 0, sizeof(PaletteNode));
  return node;
}

// Walks down the key, making missing nodes, and adds the sample to its leaf. When a node cannot be
// had, the sample is dropped, `failed` is set and the nodes already made stay in the tree without
// a leaf.
bool AddSample(PaletteQuantiser* q, const uint8_t* rgba, float weight) {
  uint32_t key = KeyOf(q, rgba);
  PaletteNode* node = q->root;
  for (int32_t level = 0; level < kLevels; ++level, key >>= 4) {
    PaletteNode*& child = node->children[key & 0xF];
    if (!child) {
      child = NewNode(q);
      if (!child) {
        q->failed = 1;
        return false;
      }
      if (level == kLevels - 1) {
        // 255 is a placeholder and also a valid index, so `assigned` is what tells whether a leaf
        // has an entry.
        child->leaf.index = 255;
        for (int c = 0; c < 4; ++c) child->leaf.cell[c] = uint8_t(rgba[c] >> 3);
      }
    }
    node = child;
  }
  float squares = 0;
  for (int c = 0; c < 4; ++c) {
    float v = float(rgba[c]) * (1.0f / 255.0f);
    node->leaf.sum[c] += v * weight;
    squares += v * v;
  }
  node->leaf.weight += weight;
  node->leaf.sumSquares += weight * squares;
  return true;
}

// Null when any branch on the way is missing, that is, when no sample fell into this cell.
PaletteNode* FindLeaf(const PaletteQuantiser* q, const uint8_t* rgba) {
  uint32_t key = KeyOf(q, rgba);
  const PaletteNode* node = q->root;
  for (int32_t level = 0; level < kLevels && node; ++level, key >>= 4) node = node->children[key & 0xF];
  return const_cast<PaletteNode*>(node);
}

// Calls visit(leaf) for every leaf, children 0 to 15 at each level.
template <typename Visit>
void ForLeaves(PaletteNode* node, int32_t level, Visit& visit) {
  for (PaletteNode* child : node->children) {
    if (!child) continue;
    if (level == kLevels - 1) visit(child);
    else ForLeaves(child, level + 1, visit);
  }
}

// `min` is inside the box and `max` is outside, so two boxes cut at 12 share no cell: cell 12
// belongs to the upper one.
bool InBox(const PaletteNode* leaf, const PaletteBox& box) {
  for (int c = 0; c < 4; ++c) {
    if (leaf->leaf.cell[c] < box.min[c] || leaf->leaf.cell[c] >= box.max[c]) return false;
  }
  return true;
}

struct Sums {
  float weight = 0;
  float sum[4] = {0, 0, 0, 0};
  float squares = 0;
  void Add(const PaletteNode* leaf) {
    weight += leaf->leaf.weight;
    for (int c = 0; c < 4; ++c) sum[c] += leaf->leaf.sum[c];
    squares += leaf->leaf.sumSquares;
  }
  float Norm() const { return sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2] + sum[3] * sum[3]; }
};

Sums BoxSums(PaletteQuantiser* q, const PaletteBox& box) {
  Sums s;
  auto add = [&](PaletteNode* leaf) {
    if (InBox(leaf, box)) s.Add(leaf);
  };
  ForLeaves(q->root, 0, add);
  return s;
}

// The weighted squared distance from the mean, not divided by the weight, so a box with many
// pixels outranks a small one of equal spread. Red 0 and 1 at weight 1 each give 1 - 1 / 2 = 0.5.
float Variance(const Sums& s) { return s.weight > 0 ? s.squares - s.Norm() / s.weight : 0.0f; }

// The factor is just under 256, so a mean of 1.0 becomes 255 and does not wrap to 0 in the byte.
void MeanColour(const Sums& s, uint8_t* out) {
  for (int c = 0; c < 4; ++c) out[c] = s.weight > 0 ? uint8_t(int(s.sum[c] * 255.99989f / s.weight)) : 0;
}

// Best cut of a box: axis and position, or score 0 when none separates anything.
struct Cut {
  int32_t axis = -1;
  int32_t position = 0;
  float score = 0;
};

// The box's sum of squares is the same for every cut, so the highest score leaves the least
// variance in the two halves.
Cut BestCut(PaletteQuantiser* q, const PaletteBox& box) {
  // Per-axis histograms of the box's leaves stand for the walks over the tree that
  // each cut position would take; the scores are the same.
  Sums bins[4][32];
  Sums total;
  auto add = [&](PaletteNode* leaf) {
    if (!InBox(leaf, box)) return;
    total.Add(leaf);
    for (int a = 0; a < 4; ++a) bins[a][leaf->leaf.cell[a]].Add(leaf);
  };
  ForLeaves(q->root, 0, add);
  Cut best;
  for (int a = 0; a < 4; ++a) {
    Sums lower;
    float axisBest = 0, previous = 0;
    int32_t axisPosition = 0;
    bool any = false;
    for (int32_t l = box.min[a]; l < box.max[a]; ++l) {
      // `lower` holds the cells before l, so a cut at l puts cell l in the upper half.
      if (l > box.min[a]) {
        const Sums& b = bins[a][l - 1];
        lower.weight += b.weight;
        for (int c = 0; c < 4; ++c) lower.sum[c] += b.sum[c];
      }
      Sums upper;
      upper.weight = total.weight - lower.weight;
      for (int c = 0; c < 4; ++c) upper.sum[c] = total.sum[c] - lower.sum[c];
      // A cut with nothing on one side separates nothing, and its score would divide by 0.
      if (!(lower.weight > 0) || !(upper.weight > 0)) continue;
      float score = lower.Norm() / lower.weight + upper.Norm() / upper.weight;
      // The walk along an axis ends at the first drop in score.
      if (any && score < previous) break;
      // Equal scores keep the earlier position: with samples only in cells 3 and 10, cuts 4 to 10
      // score alike and 4 is taken.
      if (score > axisBest) {
        axisBest = score;
        axisPosition = l;
      }
      previous = score;
      any = true;
    }
    if (axisBest > best.score) best = Cut{a, axisPosition, axisBest};
  }
  return best;
}

}  // namespace

bool RwPalQuantMake(PaletteQuantiser* q) {
  // Zeroing first lets the free below tell which parts were allocated when a later one fails.
  std::memset(q, 0, sizeof(*q));
  q->spread = static_cast<uint32_t*>(Mem().zeroAlloc(32, sizeof(uint32_t)));
  q->boxes = static_cast<PaletteBox*>(Mem().zeroAlloc(kBoxes, sizeof(PaletteBox)));
  q->variances = static_cast<float*>(Mem().zeroAlloc(kBoxes, sizeof(float)));
  q->nodes = RwFreeListMake(sizeof(PaletteNode), kNodesPerBlock, 8);
  q->root = q->nodes ? NewNode(q) : nullptr;
  if (!q->spread || !q->boxes || !q->variances || !q->root) {
    RwErrorPostCode(0, RwErrNoMemory);
    RwPalQuantFree(q);
    return false;
  }
  for (uint32_t v = 0; v < 32; ++v) {
    uint32_t s = 0;
    for (uint32_t j = 0; j < 5; ++j) {
      // Moves bit j to bit 16 - 4j, which reverses the order: cell 16 gives 0x1 and cell 1 gives
      // 0x10000.
      if (v & (1u << j)) s |= 1u << (16 - 4 * j);
    }
    q->spread[v] = s;
  }
  return true;
}

bool RwPalQuantAddImage(PaletteQuantiser* q, const Image* image, float weight) {
  bool ok = true;
  bool palettised = image->depth == 4 || image->depth == 8;
  int32_t last = palettised ? (1 << image->depth) - 1 : 0;
  for (int32_t y = 0; y < image->height; ++y) {
    const uint8_t* row = image->pixels + y * image->stride;
    for (int32_t x = 0; x < image->width; ++x) {
      // An index past the palette takes the last entry, 15 or 255, as matching does too, so both
      // look up the same colour.
      const uint8_t* rgba = palettised ? image->palette + 4 * (row[x] > last ? last : row[x]) : row + 4 * x;
      // The call stands on the left of && so that samples after a failed one are still added.
      ok = AddSample(q, rgba, weight) && ok;
    }
  }
  return ok;
}

// n may be at most 256, the number of boxes and of values an index byte can hold; `palette` must
// have room for 4 x n bytes.
int32_t RwPalQuantResolve(PaletteQuantiser* q, uint8_t* palette, int32_t n) {
  std::memset(palette, 0, size_t(n) * 4);
  int32_t leaves = 0;
  auto count = [&](PaletteNode*) { ++leaves; };
  ForLeaves(q->root, 0, count);
  // With enough entries no boxes are needed: each leaf gets its own, filled with the mean of its
  // samples.
  if (leaves <= n) {
    int32_t next = 0;
    auto assign = [&](PaletteNode* leaf) {
      leaf->leaf.index = uint8_t(next);
      leaf->leaf.assigned = 1;
      Sums s;
      s.Add(leaf);
      MeanColour(s, palette + 4 * next);
      ++next;
    };
    ForLeaves(q->root, 0, assign);
  } else {
    std::memset(q->boxes, 0, sizeof(PaletteBox) * kBoxes);
    std::memset(q->variances, 0, sizeof(float) * kBoxes);
    q->boxes[0] = PaletteBox{{0, 0, 0, 0}, {32, 32, 32, 32}};
    q->variances[0] = Variance(BoxSums(q, q->boxes[0]));
    int32_t made = 1;
    // i advances only when a split succeeds. Every other pass retires a box by zeroing its
    // variance, so the loop ends.
    for (int32_t i = 1; i < n;) {
      int32_t chosen = -1;
      for (int32_t b = 0; b < i; ++b) {
        if (q->variances[b] > 0 && (chosen < 0 || q->variances[b] > q->variances[chosen])) chosen = b;
      }
      if (chosen < 0) break;
      Cut cut = BestCut(q, q->boxes[chosen]);
      if (cut.axis < 0) {
        q->variances[chosen] = 0;
        continue;
      }
      // The whole box is copied before either is narrowed; the new one keeps the cells from the
      // cut up and the chosen one those below it.
      q->boxes[i] = q->boxes[chosen];
      q->boxes[i].min[cut.axis] = uint8_t(cut.position);
      q->boxes[chosen].max[cut.axis] = uint8_t(cut.position);
      q->variances[chosen] = Variance(BoxSums(q, q->boxes[chosen]));
      q->variances[i] = Variance(BoxSums(q, q->boxes[i]));
      made = ++i;
    }
    for (int32_t b = 0; b < made; ++b) {
      Sums s;
      auto assign = [&](PaletteNode* leaf) {
        if (!InBox(leaf, q->boxes[b])) return;
        leaf->leaf.index = uint8_t(b);
        leaf->leaf.assigned = 1;
        s.Add(leaf);
      };
      ForLeaves(q->root, 0, assign);
      MeanColour(s, palette + 4 * b);
    }
    leaves = n;
  }
  q->entries = n;
  // The copy serves the nearest-entry search, so matching does not need the caller's palette
  // again.
  std::memcpy(q->palette, palette, size_t(n) * 4);
  return leaves;
}

namespace {

// Compares squared distances over all four channels; at most 4 x 255 x 255 = 260100, which fits
// the integer. On a tie the lowest entry wins.
uint8_t Nearest(const PaletteQuantiser* q, const uint8_t* rgba) {
  int32_t best = 0;
  int32_t bestDistance = -1;
  for (int32_t i = 0; i < q->entries; ++i) {
    int32_t d = 0;
    for (int c = 0; c < 4; ++c) {
      int32_t e = int32_t(rgba[c]) - int32_t(q->palette[4 * i + c]);
      d += e * e;
    }
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return uint8_t(best);
}

}  // namespace

// Needs a resolved quantiser, since indices and entries are set there.
void RwPalQuantMatch(uint8_t* rows, int32_t stride, int32_t depth, bool pack, PaletteQuantiser* q,
                     const Image* image) {
  bool palettised = image->depth == 4 || image->depth == 8;
  int32_t last = palettised ? (1 << image->depth) - 1 : 0;
  for (int32_t y = 0; y < image->height; ++y) {
    const uint8_t* in = image->pixels + y * image->stride;
    uint8_t* out = rows + y * stride;
    for (int32_t x = 0; x < image->width; ++x) {
      const uint8_t* rgba = palettised ? image->palette + 4 * (in[x] > last ? last : in[x]) : in + 4 * x;
      PaletteNode* leaf = FindLeaf(q, rgba);
      // A colour that was never added (or whose leaf could not be made) takes the
      // nearest entry instead of following a missing branch.
      uint8_t index = leaf && leaf->leaf.assigned ? leaf->leaf.index : Nearest(q, rgba);
      if (depth == 4 && pack) {
        uint8_t& byte = out[x >> 1];
        // The even pixel takes the low half of the byte and the odd one the high half, each
        // keeping the other: indices 3 and 10 give 0xA3.
        byte = (x & 1) ? uint8_t((byte & 0x0F) | (index << 4)) : uint8_t((byte & 0xF0) | (index & 0x0F));
      } else {
        out[x] = index;
      }
    }
  }
}

// Disposing of the node list releases the whole tree, so the root is only cleared. It also takes a
// partly made quantiser, and a second call finds nothing left to free.
void RwPalQuantFree(PaletteQuantiser* q) {
  if (q->nodes) RwFreeListDispose(q->nodes);
  if (q->spread) Mem().free(q->spread);
  if (q->boxes) Mem().free(q->boxes);
  if (q->variances) Mem().free(q->variances);
  q->nodes = nullptr;
  q->spread = nullptr;
  q->boxes = nullptr;
  q->variances = nullptr;
  q->root = nullptr;
}
