// What the collision plugin's files share: the walks' pending stacks, the line's
// gradients and the split of a segment at a tree split.
#pragma once

#include <vector>

#include "vevuz/plugin/collision/rpcoll.h"

// Error code of a tree, map or chunk that does not hold together.
constexpr int32_t rpCOLLERRBADDATA = 1;

namespace rpcoll {

// Pending entries of a walk: N in place, more on the heap only for trees deeper than the
// usual (so a normal walk allocates nothing and none overflows).
template <typename T, int N>
class WalkStack {
 public:
  bool Push(const T& item) {
    if (count_ < N) {
      local_[count_++] = item;
      return true;
    }
    more_.push_back(item);
    ++count_;
    return true;
  }
  bool Pop(T* out) {
    if (count_ == 0) return false;
    --count_;
    if (count_ >= N) {
      *out = more_.back();
      more_.pop_back();
    } else {
      *out = local_[count_];
    }
    return true;
  }

 private:
  T local_[N];
  std::vector<T> more_;
  int count_ = 0;
};

// Per axis a (x, y, z), the change of each coordinate per unit of a along the line (1 for
// a itself, 0 when the line does not move along a).
struct Gradients {
  Vector3 per[3];
};
Gradients GradientsOf(const Vector3& delta);

struct Segment {
  bool left;
  Vector3 s, e;
};
// The children a segment goes to at a split (axis, largest left value, smallest right
// value): `first` is walked at once, `second` pushed when `two`.
struct SegmentChoice {
  Segment first;
  Segment second;
  bool two;
};
SegmentChoice LineSplit(const Gradients& g, const Vector3& s, const Vector3& e, int32_t axis, float left,
                        float right);

int32_t* StampGet();
int32_t* AtomicStampGet(RpAtomicObj* atomic);

}  // namespace rpcoll
