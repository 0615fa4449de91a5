// The strip builder: per material, a greedy stripifier over the consistently wound
// neighbours of each triangle, and the strips joined into one by degenerate triangles.
// Runs when a geometry or world is read or edited, never per frame.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "vevuz/world/rpworld_internal.h"

namespace {

struct Node;

// v0 to v1 is the direction in which the first triangle runs the edge; the second runs it from v1
// to v0, which is what consistent winding means here.
struct Edge {
  uint16_t v0, v1;
  Node* tri[2];  // first and second triangle; the second may be null
};

// edge[k] joins v[k] and v[(k + 1) % 3]. While a node is in a bin, degree selects which one: it
// starts as the number of its edges that found a partner and drops as neighbours are taken. With
// three edges it stays within 0 to 3.
struct Node {
  uint16_t v[3];
  Edge* edge[3];
  Node* binPrev;
  Node* binNext;
  bool taken;
  uint8_t degree;
};

typedef std::vector<uint16_t> Strip;

class RunStripper {
 public:
  RunStripper(const RpMeshBuilderEntry* const* entries, int32_t n) : nodes_(size_t(n)), edges_() {
    // Nodes and the open table keep pointers into this vector, so it must never reallocate. A
    // triangle adds at most three edges, which makes this capacity enough.
    edges_.reserve(size_t(n) * 3);
    // Open edges by (first, second) vertex, newest first: a later triangle's edge
    // (b, a) joins the newest open (a, b).
    std::unordered_map<uint32_t, std::vector<Edge*>> open;
    for (int32_t i = 0; i < n; ++i) {
      Node& t = nodes_[size_t(i)];
      std::memcpy(t.v, entries[i]->vertIndex, sizeof t.v);
      t.binPrev = t.binNext = nullptr;
      t.taken = false;
      t.degree = 0;
      for (int k = 0; k < 3; ++k) {
        uint16_t a = t.v[k], b = t.v[(k + 1) % 3];
        // Looks for the edge in the opposite direction: {0, 1, 2} opens (1, 2), and the (2, 1) of
        // {2, 1, 3} finds it. A matched edge is removed from the table, so no edge gets a third
        // triangle.
        auto found = open.find(Key(b, a));
        if (found != open.end() && !found->second.empty()) {
          Edge* e = found->second.back();
          found->second.pop_back();
          e->tri[1] = &t;
          ++e->tri[0]->degree;
          ++t.degree;
          t.edge[k] = e;
        } else {
          edges_.push_back(Edge{a, b, {&t, nullptr}});
          t.edge[k] = &edges_.back();
          open[Key(a, b)].push_back(t.edge[k]);
        }
      }
    }
    // Binning waits until every degree is final. Each push goes to the front, so among equal
    // degrees the last triangle is picked first.
    for (Node& t : nodes_) BinPush(&t);
  }

  // Finds every strip of the run, newest first.
  std::vector<Strip> RpMeshStripsFind() {
    std::vector<Strip> strips;
    size_t left = nodes_.size();
    while (left > 0) {
      Strip s;
      // A triangle with no free neighbour becomes a strip of its own. Otherwise the seed comes
      // from the lowest filled bin, so triangles with few ways left to connect are used before
      // they become isolated.
      if (bins_[0]) {
        Node* t = bins_[0];
        s.assign(t->v, t->v + 3);
        Take(t);
        left -= 1;
      } else {
        Node* t = nullptr;
        for (Node* b : bins_) {
          if (b) {
            t = b;
            break;
          }
        }
        if (!t) break;
        // The strip starts at vertex r. It grows forward over edge r + 1, between its last two
        // vertices, and then backward over edge r, between its first two.
        int r = Rotation(t);
        Strip f{t->v[r], t->v[(r + 1) % 3], t->v[(r + 2) % 3]};
        Take(t);
        left -= 1;
        left -= size_t(RpMeshStripExtend(f, t->edge[(r + 1) % 3]));
        // Tested after the forward growth, which may already have taken this neighbour.
        if (Free(Across(t, t->edge[r]))) {
          Strip b{t->v[(r + 1) % 3], t->v[r]};
          left -= size_t(RpMeshStripExtend(b, t->edge[r]));
          // The part put in front of f must have an even length, or f's triangles would flip. If b
          // is {1, 0, 5} and f is {0, 1, 2}, b is padded to {1, 0, 5, 0} and the result is {0, 5,
          // 0, 1, 2}, where 0, 1, 2 still starts at an even position.
          if (b.size() % 2 == 1) b.push_back(b[b.size() - 2]);
          s.assign(b.rbegin(), b.rend() - 2);
          s.insert(s.end(), f.begin(), f.end());
        } else {
          s = f;
        }
      }
      strips.insert(strips.begin(), std::move(s));
    }
    return strips;
  }

 private:
  static uint32_t Key(uint16_t a, uint16_t b) { return uint32_t(a) << 16 | b; }
  static bool Free(const Node* t) { return t && !t->taken; }
  static Node* Across(const Node* t, const Edge* e) { return e->tri[0] == t ? e->tri[1] : e->tri[0]; }
  static Node* FreeOn(const Edge* e) {
    if (Free(e->tri[0])) return e->tri[0];
    return Free(e->tri[1]) ? e->tri[1] : nullptr;
  }

  void BinPush(Node* t) {
    t->binPrev = nullptr;
    t->binNext = bins_[t->degree];
    if (t->binNext) t->binNext->binPrev = t;
    bins_[t->degree] = t;
  }
  void BinPull(Node* t) {
    if (t->binPrev) t->binPrev->binNext = t->binNext;
    else bins_[t->degree] = t->binNext;
    if (t->binNext) t->binNext->binPrev = t->binPrev;
    t->binPrev = t->binNext = nullptr;
  }

  // Marks the triangle as used and moves each free neighbour one bin down. BinPull finds the list
  // head through degree, so degree may change only between the pull and the push.
  void Take(Node* t) {
    t->taken = true;
    BinPull(t);
    for (Edge* e : t->edge) {
      Node* n = Across(t, e);
      if (!Free(n)) continue;
      BinPull(n);
      if (n->degree > 0) --n->degree;
      BinPush(n);
    }
  }

  // With two or more free neighbours, picks a start vertex that puts one at each end of the strip.
  // With a single one, growth goes forward across it: if only edge 0 is free the result is 2, and
  // (2 + 1) % 3 is edge 0.
  int Rotation(const Node* t) const {
    bool on[3];
    int c[3];
    for (int k = 0; k < 3; ++k) {
      on[k] = Free(Across(t, t->edge[k]));
      c[k] = 1 + (on[k] ? 1 : 0);
    }
    if (on[2] && on[1]) return 1;
    if (on[0] && on[2]) return 2;
    if (on[1] && on[0]) return 0;
    if (c[1] < c[0]) return c[2] < c[0] ? 2 : 1;
    return c[2] >= c[1] ? 1 : 0;
  }

  // Grows the strip across the edge as long as it can; returns the triangles added.
  int RpMeshStripExtend(Strip& s, Edge* e) {
    int added = 0;
    for (;;) {
      size_t len = s.size();
      uint16_t last = s[len - 1];
      uint16_t p = len % 2 ? s[len - 2] : s[len - 1];
      uint16_t q = len % 2 ? s[len - 1] : s[len - 2];
      Node* n = FreeOn(e);
      if (!n) return added;
      Take(n);
      ++added;
      // Fallback for a degenerate triangle, whose vertices may all lie on the shared edge.
      uint16_t h = n->v[2];
      for (uint16_t v : n->v) {
        if (v != p && v != q) {
          h = v;
          break;
        }
      }
      // m is the edge the strip would continue over if h were simply appended. The triangle n is
      // already taken, so FreeOn can only find the one on the far side.
      Edge* m = nullptr;
      for (Edge* c : n->edge) {
        if ((c->v0 == last && c->v1 == h) || (c->v0 == h && c->v1 == last)) {
          m = c;
          break;
        }
      }
      if (m && FreeOn(m)) {
        s.push_back(h);
        e = m;
        continue;
      }
      Edge* other = nullptr;
      for (Edge* c : n->edge) {
        if (c != e && c != m) {
          other = c;
          break;
        }
      }
      // Turns to the other edge by repeating the vertex before last. {3, 2, 1, 0} with h = 6
      // becomes {3, 2, 1, 0, 1, 6}: the new triangle is still (1, 0, 6), and the strip now ends on
      // edge 1-6. At an odd length the strip ends with h instead.
      if (other && FreeOn(other) && len % 2 == 0) {
        s.push_back(s[len - 2]);
        s.push_back(h);
        e = other;
        continue;
      }
      s.push_back(h);
      return added;
    }
  }

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  Node* bins_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// One strip of all the run's strips, joined by degenerate triangles.
Strip RpMeshStripsJoin(std::vector<Strip>& strips, bool parity) {
  // Needs at least one strip, which holds because each material run has at least one triangle.
  Strip r = strips.front();
  strips.erase(strips.begin());
  while (!strips.empty()) {
    uint16_t last = r.back();
    uint16_t second = r.size() > 1 ? r[r.size() - 2] : last;
    bool odd = r.size() % 2 == 1;
    // Prefers a strip that starts at the last vertex, then one that starts at the vertex before
    // it, as these need fewer joining indices; otherwise the first one left is taken.
    auto found = std::find_if(strips.begin(), strips.end(), [&](const Strip& x) { return x.front() == last; });
    if (found != strips.end()) {
      if (odd && parity) r.push_back(last);
    } else {
      found = std::find_if(strips.begin(), strips.end(), [&](const Strip& x) { return x.front() == second; });
      if (found != strips.end()) {
        // {0, 1, 2} followed by {1, 5, 6} gives {0, 1, 2, 1, 1, 5, 6}. An odd length needs one
        // repeat and an even length two.
        r.push_back(second);
        if (!odd || !parity) r.push_back(second);
      } else {
        found = strips.begin();
        r.push_back(last);
        r.push_back(found->front());
        if (odd && parity) r.push_back(found->front());
      }
    }
    // With parity set, r has an even length here in all three cases, so the appended strip keeps
    // its winding.
    r.insert(r.end(), found->begin(), found->end());
    strips.erase(found);
  }
  return r;
}

}  // namespace

// Sorts pointers to the entries by material and makes one strip mesh from each run of equal
// materials. The builder itself is neither changed nor freed here.
RpMeshHeaderObj* RpMeshHeaderStripBuild(RpMeshBuilder* b, bool joinParity) {
  int32_t n = b->count;
  std::vector<const RpMeshBuilderEntry*> sorted(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) sorted[size_t(i)] = &b->entries[i];
  std::sort(sorted.begin(), sorted.end(), [](const RpMeshBuilderEntry* x, const RpMeshBuilderEntry* y) {
    return RpMeshMaterialCompare(x->material, y->material) < 0;
  });
  std::vector<Strip> meshes;
  std::vector<RpMaterialObj*> materials;
  size_t total = 0;
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && sorted[size_t(end)]->material == sorted[size_t(start)]->material) ++end;
    RunStripper stripper(sorted.data() + start, end - start);
    std::vector<Strip> strips = stripper.RpMeshStripsFind();
    meshes.push_back(RpMeshStripsJoin(strips, joinParity));
    materials.push_back(sorted[size_t(start)]->material);
    total += meshes.back().size();
    start = end;
  }
  // One block holds the header, the records and then the 16-bit indices of all meshes, in the
  // layout RpMeshHeaderMeshes expects.
  size_t bytes = sizeof(RpMeshHeaderObj) + sizeof(RpMeshObj) * meshes.size() + 2 * total;
  auto* header = static_cast<RpMeshHeaderObj*>(RpMemory().alloc(bytes));
  if (!header) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  header->flags = RpMeshTriStrip;
  header->numMeshes = uint16_t(meshes.size());
  header->totalIndicesInMesh = uint32_t(total);
  header->firstMeshOffset = 0;
  // Taken only after the allocation succeeded, so a failed build uses up no serial number.
  header->serialNum = RpMeshSerialNext();
  RpMeshObj* records = RpMeshHeaderMeshes(header);
  auto* indices = reinterpret_cast<uint16_t*>(records + meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    records[i] = RpMeshObj{indices, uint32_t(meshes[i].size()), materials[i]};
    std::memcpy(indices, meshes[i].data(), 2 * meshes[i].size());
    indices += meshes[i].size();
  }
  return header;
}
