// Pipeline editing and dependency resolution: closing a pipeline sorts its nodes,
// works out which clusters must reach which node, gives every cluster one packet slot
// along every path it flows on, and builds the run tables into the pipeline's block.
#include <cstdarg>
#include <cstring>

#include "vevuz/src/pipe/p2/p2core.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"

// Per-node counters for sorting. They count connections, not neighbours: two outputs of one node
// leading to the same target add 2 to its numInputs.
struct RxPipelineSortDataObj {
  uint32_t numInputs;
  uint32_t numInputsVisited;
  void* requirementSet;
};

namespace {

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

void Post(int32_t code) { RwErrorPostCode(RwCoreId, code); }

// Editing layout: 64 node records, 64 output arrays of 32 entries (node i's outputs
// always in array i), 64 sort-data records.
struct EditLayout {
  RxPipelineNodeObj nodes[RxMaxNodes];
  int32_t outputs[RxMaxNodes][RxMaxOutputs];
  RxPipelineSortDataObj sort[RxMaxNodes];
};

// Valid only while the block has the editing layout. After Resolve the block holds the packed run
// layout and this cast would read other data.
EditLayout* Edit(RxPipelineObj* pipeline) { return static_cast<EditLayout*>(pipeline->block); }

// Moves the nodes (from whichever layout) into a fresh editing block.
bool ToEditLayout(RxPipelineObj* pipeline) {
  // Allocated before anything is touched, so running out of memory leaves the pipeline as it was,
  // with its old block.
  auto* edit = static_cast<EditLayout*>(Mem()->alloc(sizeof(EditLayout)));
  if (!edit) {
    Post(RwErrNoMemory);
    return false;
  }
  std::memset(edit, 0, sizeof(*edit));
  for (uint32_t i = 0; i < pipeline->numNodes; ++i) {
    RxPipelineNodeObj& from = pipeline->nodes[i];
    RxPipelineNodeObj& to = edit->nodes[i];
    to = from;
    // Entries past the node's own outputs become -1 too, because 0 would be a connection to node
    // 0. The old arrays are read here, before the old block is freed below.
    for (uint32_t o = 0; o < RxMaxOutputs; ++o) edit->outputs[i][o] = o < from.outputCount ? from.outputs[o] : -1;
    to.outputs = edit->outputs[i];
    to.sortData = &edit->sort[i];
    // These tables lie in the block that is about to be freed. Resolve builds them anew.
    to.slotClusterRefs = nullptr;
    to.slotsContinue = nullptr;
    to.inputMap = nullptr;
    to.privateData = nullptr;
  }
  if (pipeline->block) Mem()->free(pipeline->block);
  pipeline->block = edit;
  pipeline->blockSize = sizeof(EditLayout);
  pipeline->nodes = edit->nodes;
  pipeline->packet = nullptr;
  pipeline->packetNumClusterSlots = 0;
  pipeline->inputRequirements = nullptr;
  pipeline->numInputRequirements = 0;
  return true;
}

// A definition's use ends: the definition term at the last user.
void DefinitionRelease(RxNodeDefObj* def) {
  // The count covers all nodes using the definition, in whichever pipeline, so the term runs when
  // the last of them lets go. The guard keeps an unused definition from wrapping to 0xFFFFFFFF.
  if (def->useCount > 0) --def->useCount;
  if (def->useCount == 0 && def->defTerm) def->defTerm(def);
}

// Tells what an output does to a cluster: the entry at the cluster's own index if the node lists
// it, otherwise the catch-all value. With clusters X, Y and validity {1, 2}, X is valid, Y is
// invalid and an unlisted cluster gets allOtherClusters.
uint32_t Validity(const RxNodeDefObj* def, uint32_t output, const RxClusterDefObj* cluster) {
  const RxOutputSpecObj& out = def->outputs[output];
  for (uint32_t k = 0; k < def->clusterCount; ++k)
    if (def->clusters[k].clusterDef == cluster) return out.validity[k];
  return out.allOtherClusters;
}

// Prefers the engine's compare function and falls back to strcmp when none is set. The engine
// instance must exist.
bool SameName(const char* a, const char* b) {
  StringFunctions& s = RwEngineInstance->stringFunctions;
  return s.compare ? s.compare(a, b) == 0 : std::strcmp(a, b) == 0;
}

// ---- Resolution scratch ----------------------------------------------------------

struct Entry {
  // One cluster at one node. Such a row entry exists when the node or something after it wants the
  // cluster, when the node makes it, or when it is forced present.
  RxClusterDefObj* def;
  uint32_t requirement;
  // Incoming connections that still deliver the cluster. Drop counts it down and removes the entry
  // when none is left.
  int32_t sources;
  int32_t group;
  // Links by global entry index, so one list can run through the rows of several nodes. -1 ends
  // it.
  int32_t nextInGroup;
  // Bit o is set when the cluster goes on through output o.
  uint32_t outputMask;
  int32_t slot;
  int32_t requiringNode;
};

// Entries that must share one packet slot because the same data flows between them. Merging moves
// no entries: the absorbed group is hung on the survivor's nextChain, keeps its own entry list,
// and names the survivor in mergedInto. nextList links the groups that have not been absorbed.
struct Group {
  int32_t firstEntry;  // global entry index
  int32_t lastEntry;
  int32_t nextChain;
  int32_t nextList;
  int32_t mergedInto;
};

// Working state of one resolution. The calls must come in the order Collect, MarkOutputs,
// BuildGroups, AssignSlots, on nodes already sorted so that each connection leads to a higher
// index. Each node owns a row of capacity entries, of which the first counts[node] are in use.
struct Resolver {
  RxPipelineObj* pipeline;
  uint32_t numNodes;
  uint32_t capacity;  // distinct cluster definitions in the pipeline
  Entry* entries;     // numNodes x capacity
  uint32_t* counts;
  uint32_t* slotsInUse;
  Group* groups;
  int32_t numGroups;
  int32_t listHead;
  uint32_t numSlots;

  Entry* SetOf(uint32_t node) { return entries + size_t(node) * capacity; }
  // Numbers entries across all rows: with a capacity of 3, entry 1 of node 2 is 2 * 3 + 1 = 7, and
  // OwnerOf gets the node back as 7 / 3 = 2.
  int32_t Global(uint32_t node, uint32_t j) const { return int32_t(node * capacity + j); }
  uint32_t OwnerOf(int32_t global) const { return uint32_t(global) / capacity; }
  RxPipelineNodeObj& Node(uint32_t i) { return pipeline->nodes[i]; }
  uint32_t Inputs(uint32_t i) { return Node(i).sortData->numInputs; }

  int32_t Find(uint32_t node, const RxClusterDefObj* def) {
    Entry* set = SetOf(node);
    for (uint32_t j = 0; j < counts[node]; ++j)
      if (set[j].def == def) return int32_t(j);
    return -1;
  }

  // Has no bounds check. The row cannot overflow as long as callers add a definition only after
  // Find failed, because a row has room for each distinct definition once.
  Entry* Add(uint32_t node, RxClusterDefObj* def, uint32_t requirement, int32_t sources, int32_t requiring) {
    Entry& e = SetOf(node)[counts[node]++];
    e = Entry{def, requirement, sources, -1, -1, 0, -1, requiring};
    return &e;
  }

  void Remove(uint32_t node, uint32_t j) {
    Entry* set = SetOf(node);
    // The last entry fills the gap, so row order is not kept and an index obtained before the call
    // may now mean another entry.
    set[j] = set[--counts[node]];
  }

  // Takes away one source of a cluster. With two incoming connections the first call leaves the
  // entry with sources 1 and the second removes it, then repeats the step at the targets this node
  // merely passed the cluster to. Targets for which this node makes the cluster anew are left
  // alone. The recursion ends because sorted nodes have no cycle.
  void Drop(uint32_t node, RxClusterDefObj* def) {
    int32_t j = Find(node, def);
    if (j < 0) return;
    if (--SetOf(node)[j].sources > 0) return;
    Remove(node, uint32_t(j));
    RxPipelineNodeObj& n = Node(node);
    for (uint32_t o = 0; o < n.outputCount; ++o)
      if (n.outputs[o] >= 0 && Validity(n.nodeDef, o, def) == RxClusterValidNoChange) Drop(uint32_t(n.outputs[o]), def);
  }

  int32_t Collect() {
    // Goes from the last node to the first, so the needs of all targets are complete before they
    // are carried up to the node feeding them.
    for (uint32_t i = numNodes; i-- > 0;) {
      RxPipelineNodeObj& n = Node(i);
      const RxNodeDefObj* def = n.nodeDef;
      for (uint32_t k = 0; k < def->clusterCount; ++k) {
        if (!def->clusters[k].clusterDef) return RxErrNullCluster;
        for (uint32_t m = 0; m < k; ++m)
          if (def->clusters[m].clusterDef == def->clusters[k].clusterDef) return RxErrClusterTwice;
      }
      // An entry starts with one source per incoming connection, on the assumption that each
      // delivers it. Drop corrects this later as earlier nodes turn out to invalidate the cluster.
      int32_t inputs = int32_t(Inputs(i));
      for (uint32_t o = 0; o < n.outputCount; ++o) {
        if (n.outputs[o] < 0) continue;
        uint32_t t = uint32_t(n.outputs[o]);
        for (uint32_t j = 0; j < counts[t];) {
          // Taken by value, because Drop can overwrite this place in the row with the last entry.
          Entry r = SetOf(t)[j];
          uint32_t v = Validity(def, o, r.def);
          if (v == RxClusterValidInvalid) {
            // An optional cluster can be dropped at the target, but a required one that the output
            // invalidates makes the pipeline impossible.
            if (r.requirement == RxClusterRequired) return RxErrRequiredDropped;
            uint32_t before = counts[t];
            Drop(t, r.def);
            // Then j is not advanced, or the moved entry would be skipped. If other sources
            // remain, the entry stays and the loop goes on to the next.
            if (counts[t] < before) continue;  // the last entry moved into j
          } else if (v == RxClusterValidNoChange) {
            // The output only passes the cluster on, so the target's need becomes this node's need
            // as well. An existing entry can be raised to required but is never lowered to
            // optional. A cluster the output makes valid asks nothing of earlier nodes.
            int32_t f = Find(i, r.def);
            if (f < 0) {
              Add(i, r.def, r.requirement, inputs, r.requiringNode);
            } else if (r.requirement == RxClusterRequired) {
              SetOf(i)[f].requirement = RxClusterRequired;
              SetOf(i)[f].requiringNode = r.requiringNode;
            }
          }
          ++j;
        }
      }
      for (uint32_t k = 0; k < def->clusterCount; ++k) {
        // A definition without a requirement table wants nothing for itself, though it may still
        // carry clusters for later nodes.
        uint32_t want = def->inputRequirements ? def->inputRequirements[k] : RxClusterNotWanted;
        if (want != RxClusterRequired && want != RxClusterOptional) continue;
        int32_t f = Find(i, def->clusters[k].clusterDef);
        if (f < 0) {
          Add(i, def->clusters[k].clusterDef, want, inputs, int32_t(i));
        } else if (want == RxClusterRequired) {
          SetOf(i)[f].requirement = RxClusterRequired;
          SetOf(i)[f].requiringNode = int32_t(i);
        }
      }
    }
    return 0;
  }

  void MarkOutputs() {
    // Must go forwards. A target's row then still holds only what Collect found to be wanted;
    // going backwards, clusters the target merely makes itself would look like needs and be
    // requested from this node too.
    for (uint32_t i = 0; i < numNodes; ++i) {
      RxPipelineNodeObj& n = Node(i);
      const RxNodeDefObj* def = n.nodeDef;
      // Gives forced clusters an entry, and so a slot, even when no later node asks for them.
      for (uint32_t k = 0; k < def->clusterCount; ++k)
        if (def->clusters[k].forcePresent && Find(i, def->clusters[k].clusterDef) < 0)
          Add(i, def->clusters[k].clusterDef, RxClusterNotWanted, 1, int32_t(i));
      for (uint32_t o = 0; o < n.outputCount; ++o) {
        if (n.outputs[o] < 0) continue;
        uint32_t t = uint32_t(n.outputs[o]);
        for (uint32_t j = 0; j < counts[t]; ++j) {
          RxClusterDefObj* c = SetOf(t)[j].def;
          uint32_t v = Validity(def, o, c);
          int32_t f = Find(i, c);
          if (v == RxClusterValid) {
            // The node makes a cluster that nobody before it had to supply, so it has no entry
            // yet. Add appends at the end of the row, which is why counts - 1 finds it.
            if (f < 0) {
              Add(i, c, RxClusterNotWanted, 1, int32_t(i));
              f = int32_t(counts[i] - 1);
            }
            SetOf(i)[f].outputMask |= 1u << o;
          } else if (v == RxClusterValidNoChange && f >= 0) {
            SetOf(i)[f].outputMask |= 1u << o;
          }
        }
      }
    }
  }

  // Entries keep the number of the group they first joined, so after merges the surviving group
  // must be looked up through mergedInto.
  int32_t Root(int32_t g) {
    while (groups[g].mergedInto >= 0) g = groups[g].mergedInto;
    return g;
  }

  void BuildGroups() {
    for (uint32_t i = 0; i < numNodes; ++i) {
      for (uint32_t j = 0; j < counts[i]; ++j) {
        Entry& e = SetOf(i)[j];
        // Feeding nodes have lower indices and were handled before, so an entry without a group at
        // this point receives its data from no one and starts a group of its own. Each group
        // begins with a different entry, so there are never more groups than entries.
        if (e.group >= 0) continue;
        int32_t g = numGroups++;
        groups[g] = Group{Global(i, j), Global(i, j), -1, listHead, -1};
        listHead = g;
        e.group = g;
      }
      RxPipelineNodeObj& n = Node(i);
      for (uint32_t o = 0; o < n.outputCount; ++o) {
        if (n.outputs[o] < 0) continue;
        uint32_t t = uint32_t(n.outputs[o]);
        for (uint32_t j = 0; j < counts[t]; ++j) {
          Entry& e = SetOf(t)[j];
          // An entry the target only makes for itself takes no data from this connection and must
          // not be tied to the sender's slot.
          if (e.requirement != RxClusterRequired && e.requirement != RxClusterOptional) continue;
          int32_t f = Find(i, e.def);
          // Without the bit the cluster does not travel along this connection, so the two entries
          // need no common slot.
          if (f < 0 || !(SetOf(i)[f].outputMask & (1u << o))) continue;
          int32_t fg = SetOf(i)[f].group;
          if (e.group < 0) {
            Group& g = groups[fg];
            entries[g.lastEntry].nextInGroup = Global(t, j);
            g.lastEntry = Global(t, j);
            e.group = fg;
            continue;
          }
          // Two flows meet at one entry and must end in the same slot. Say nodes 1 and 2 both make
          // X and both feed node 3: node 3 first joins group 0 of node 1, then node 2's group 1 is
          // chained behind group 0. All three nodes then use one slot for X.
          int32_t re = Root(e.group), rf = Root(fg);
          if (re == rf) continue;
          int32_t end = re;
          while (groups[end].nextChain >= 0) end = groups[end].nextChain;
          groups[end].nextChain = rf;
          groups[rf].mergedInto = re;
          // Takes the absorbed group off the list, or AssignSlots would give it a second slot. It
          // is now reached through the chain.
          for (int32_t* link = &listHead; *link >= 0; link = &groups[*link].nextList) {
            if (*link == rf) {
              *link = groups[rf].nextList;
              break;
            }
          }
        }
      }
    }
  }

  // Gives each group the lowest slot that is free at every node it touches. With used = 0b0101
  // across those nodes, the group gets slot 1. Groups that meet at no node may share a slot
  // number, which keeps the packet small.
  int32_t AssignSlots() {
    numSlots = 0;
    for (int32_t g = listHead; g >= 0; g = groups[g].nextList) {
      uint32_t used = 0;
      for (int32_t c = g; c >= 0; c = groups[c].nextChain)
        for (int32_t e = groups[c].firstEntry; e >= 0; e = entries[e].nextInGroup) used |= slotsInUse[OwnerOf(e)];
      // Must come before the search below, which would otherwise run past bit 31 and never find a
      // free one.
      if (used == 0xFFFFFFFFu) return RxErrScratchFull;
      uint32_t slot = 0;
      while (used & (1u << slot)) ++slot;
      for (int32_t c = g; c >= 0; c = groups[c].nextChain)
        for (int32_t e = groups[c].firstEntry; e >= 0; e = entries[e].nextInGroup) {
          // Marked at every node of the group, so that later groups crossing any of them choose
          // differently.
          entries[e].slot = int32_t(slot);
          slotsInUse[OwnerOf(e)] |= 1u << slot;
        }
      if (slot + 1 > numSlots) numSlots = slot + 1;
    }
    return 0;
  }
};

// Rounds up to a multiple of 16: 0 stays 0, 1 becomes 16 and 20 becomes 32.
uint32_t Align(uint32_t bytes) { return (bytes + 15u) & ~15u; }

// Sorting: depth-first from the entry node; a node is placed once every input of it
// has been visited.
void Place(RxPipelineObj* pipeline, uint32_t node, uint32_t* order, uint32_t* placed) {
  order[(*placed)++] = node;
  RxPipelineNodeObj& n = pipeline->nodes[node];
  for (uint32_t o = 0; o < n.outputCount; ++o) {
    if (n.outputs[o] < 0) continue;
    RxPipelineSortDataObj* sd = pipeline->nodes[n.outputs[o]].sortData;
    // Each connection is followed once, since its source is placed once. A target fed by two
    // connections is passed over at the first and placed at the second, hence after both sources.
    // Nodes on a cycle never reach their count.
    if (++sd->numInputsVisited == sd->numInputs) Place(pipeline, uint32_t(n.outputs[o]), order, placed);
  }
}

// Checks the graph and renumbers the nodes so that connections lead from lower to higher indices.
// Needs the editing layout. The error returns come before any record is moved, so a rejected
// pipeline keeps its order.
int32_t NodesSort(RxPipelineObj* pipeline) {
  uint32_t count = pipeline->numNodes;
  EditLayout* edit = Edit(pipeline);
  for (uint32_t i = 0; i < count; ++i) edit->sort[i].numInputs = edit->sort[i].numInputsVisited = 0;
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t o = 0; o < edit->nodes[i].outputCount; ++o)
      if (edit->outputs[i][o] >= 0) ++edit->sort[edit->outputs[i][o]].numInputs;
  for (uint32_t i = 0; i < count; ++i) {
    // The walk starts at the entry node, which nothing may lead to, while any other node without
    // an input could never be reached.
    if (i == pipeline->entryPoint && edit->sort[i].numInputs != 0) return RxErrBadEntry;
    if (i != pipeline->entryPoint && edit->sort[i].numInputs == 0) return RxErrNoInput;
  }
  uint32_t order[RxMaxNodes];
  uint32_t placed = 0;
  Place(pipeline, pipeline->entryPoint, order, &placed);
  // A node whose count is not reached was not placed. Once this check passes, all nodes are in
  // order[], so newIndex below is filled completely.
  for (uint32_t i = 0; i < count; ++i)
    if (edit->sort[i].numInputsVisited != edit->sort[i].numInputs) return RxErrCycle;
  // Apply the order: new position p holds old node order[p].
  int32_t newIndex[RxMaxNodes];
  for (uint32_t p = 0; p < count; ++p) newIndex[order[p]] = int32_t(p);
  static EditLayout copy;  // building is single-threaded and never nested
  // Moving records in place would overwrite some that are still to be read, so they are taken from
  // a snapshot.
  std::memcpy(&copy, edit, sizeof(EditLayout));
  for (uint32_t p = 0; p < count; ++p) {
    uint32_t old = order[p];
    edit->nodes[p] = copy.nodes[old];
    // The copied record still points at the arrays of its old position. Array p must belong to
    // node p, so both pointers are set again.
    edit->nodes[p].outputs = edit->outputs[p];
    edit->nodes[p].sortData = &edit->sort[p];
    edit->sort[p] = copy.sort[old];
    for (uint32_t o = 0; o < RxMaxOutputs; ++o) {
      // Targets are old indices and need translating. If old node 1 is the entry and leads to 0,
      // then order is {1, 0}, and the connection becomes node 0 leading to node 1.
      int32_t t = copy.outputs[old][o];
      edit->outputs[p][o] = t >= 0 ? newIndex[t] : -1;
    }
  }
  // The walk places the entry node first, so its new index is 0.
  pipeline->entryPoint = 0;
  return 0;
}

// Resolves and builds the run block; on failure the pipeline keeps its editing layout.
int32_t Resolve(RxPipelineObj* pipeline) {
  uint32_t count = pipeline->numNodes;
  // Distinct cluster definitions over the whole pipeline.
  RxClusterDefObj* distinct[RxMaxNodes * RxMaxClustersOfInterest];
  uint32_t numDistinct = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const RxNodeDefObj* def = pipeline->nodes[i].nodeDef;
    for (uint32_t k = 0; k < def->clusterCount; ++k) {
      RxClusterDefObj* c = def->clusters[k].clusterDef;
      bool seen = false;
      for (uint32_t d = 0; d < numDistinct && !seen; ++d) seen = distinct[d] == c;
      if (!seen) distinct[numDistinct++] = c;
    }
  }
  // At least 1, because OwnerOf divides by it.
  uint32_t capacity = numDistinct ? numDistinct : 1;
  size_t entryCount = size_t(count) * capacity;
  // One block holds entries, groups, counts and slotsInUse in that order, so a single free ends
  // them all. There are as many groups as entries, the most BuildGroups can create.
  size_t scratchBytes = entryCount * (sizeof(Entry) + sizeof(Group)) + count * 2 * sizeof(uint32_t);
  auto* scratch = static_cast<uint8_t*>(Mem()->alloc(scratchBytes));
  if (!scratch) {
    Post(RwErrNoMemory);
    return RwErrNoMemory;
  }
  std::memset(scratch, 0, scratchBytes);
  Resolver r{};
  r.pipeline = pipeline;
  r.numNodes = count;
  r.capacity = capacity;
  r.entries = reinterpret_cast<Entry*>(scratch);
  r.groups = reinterpret_cast<Group*>(scratch + entryCount * sizeof(Entry));
  r.counts = reinterpret_cast<uint32_t*>(scratch + entryCount * (sizeof(Entry) + sizeof(Group)));
  r.slotsInUse = r.counts + count;
  // The zeroed scratch will not do here: 0 is a valid group number, while -1 means an empty list.
  r.listHead = -1;
  int32_t error = r.Collect();
  if (!error) {
    r.MarkOutputs();
    r.BuildGroups();
    error = r.AssignSlots();
  }
  if (error) {
    Mem()->free(scratch);
    Post(error);
    return error;
  }

  // Slot references: one per distinct cluster definition among the groups.
  RxClusterDefObj* refDefs[RxMaxNodes * RxMaxClustersOfInterest];
  // Looks at the surviving entries, not at the definitions, so a cluster that is listed but flows
  // nowhere gets no reference.
  uint32_t numRefs = 0;
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t j = 0; j < r.counts[i]; ++j) {
      RxClusterDefObj* c = r.SetOf(i)[j].def;
      bool seen = false;
      for (uint32_t d = 0; d < numRefs && !seen; ++d) seen = refDefs[d] == c;
      if (!seen) refDefs[numRefs++] = c;
    }
  // What the first node still needs has no maker inside the pipeline, so it must come with the
  // packet from outside.
  uint32_t numRequirements = 0;
  for (uint32_t j = 0; j < r.counts[0]; ++j) {
    uint32_t q = r.SetOf(0)[j].requirement;
    if (q == RxClusterRequired || q == RxClusterOptional) ++numRequirements;
  }
  uint32_t slots = r.numSlots;

  // Run layout: nodes, packed outputs, packet and its slots, slot references, per-node
  // tables, input requirements.
  uint32_t size = Align(count * sizeof(RxPipelineNodeObj));
  uint32_t outputsAt = size;
  // Only the outputs a node really has are stored, unlike the 32 per node of the editing layout.
  for (uint32_t i = 0; i < count; ++i) size += pipeline->nodes[i].outputCount * 4;
  size = Align(size);
  uint32_t packetAt = size;
  size += Align(sizeof(RxPacketObj)) + Align(slots * sizeof(RxClusterObj));
  uint32_t refsAt = size;
  size += Align(numRefs * sizeof(RxPipelineClusterObj));
  uint32_t tablesAt = size;
  for (uint32_t i = 0; i < count; ++i)
    size += Align(slots * sizeof(void*)) + Align((slots + 1) * 4) + Align(pipeline->nodes[i].nodeDef->clusterCount * 4) +
            Align(pipeline->nodes[i].nodeDef->privateDataSize);
  uint32_t requirementsAt = size;
  size += Align(numRequirements * sizeof(RxPipelineRequirementObj));
  auto* block = static_cast<uint8_t*>(Mem()->alloc(size));
  if (!block) {
    Mem()->free(scratch);
    Post(RwErrNoMemory);
    return RwErrNoMemory;
  }
  std::memset(block, 0, size);

  auto* nodes = reinterpret_cast<RxPipelineNodeObj*>(block);
  auto* outputs = reinterpret_cast<int32_t*>(block + outputsAt);
  for (uint32_t i = 0; i < count; ++i) {
    // The definition and the initialisation data carry over with the record; its pointers into the
    // editing block are replaced below.
    nodes[i] = pipeline->nodes[i];
    std::memcpy(outputs, pipeline->nodes[i].outputs, nodes[i].outputCount * 4);
    nodes[i].outputs = outputs;
    outputs += nodes[i].outputCount;
    nodes[i].sortData = nullptr;
  }
  auto* packet = reinterpret_cast<RxPacketObj*>(block + packetAt);
  packet->numClusters = uint16_t(slots);
  packet->pipeline = pipeline;
  packet->clusters = reinterpret_cast<RxClusterObj*>(block + packetAt + Align(sizeof(RxPacketObj)));
  auto* refs = reinterpret_cast<RxPipelineClusterObj*>(block + refsAt);
  for (uint32_t d = 0; d < numRefs; ++d) refs[d] = RxPipelineClusterObj{refDefs[d], refDefs[d]->defaultAttributes};
  auto refOf = [&](const RxClusterDefObj* c) -> RxPipelineClusterObj* {
    for (uint32_t d = 0; d < numRefs; ++d)
      if (refs[d].clusterDef == c) return &refs[d];
    return nullptr;
  };
  uint8_t* at = block + tablesAt;
  for (uint32_t i = 0; i < count; ++i) {
    RxPipelineNodeObj& n = nodes[i];
    n.slotClusterRefs = reinterpret_cast<RxPipelineClusterObj**>(at);
    at += Align(slots * sizeof(void*));
    n.slotsContinue = reinterpret_cast<uint32_t*>(at);
    at += Align((slots + 1) * 4);
    n.inputMap = reinterpret_cast<int32_t*>(at);
    at += Align(n.nodeDef->clusterCount * 4);
    // Null for a node that asks for no private data. Otherwise the area is zeroed, as the whole
    // block was cleared.
    n.privateData = n.nodeDef->privateDataSize ? at : nullptr;
    at += Align(n.nodeDef->privateDataSize);
    // Starts with all bits set, so a bit survives only if each cluster at the node goes on through
    // that output. Masks 0b11 and 0b01 give 0b01: output 0 loses nothing, output 1 does. A node
    // without clusters keeps all ones.
    uint32_t all = 0xFFFFFFFFu;
    for (uint32_t j = 0; j < r.counts[i]; ++j) {
      const Entry& e = r.SetOf(i)[j];
      n.slotClusterRefs[e.slot] = refOf(e.def);
      n.slotsContinue[1 + e.slot] = e.outputMask;
      all &= e.outputMask;
    }
    n.slotsContinue[0] = all;
    // Turns the node's own cluster numbering into packet slots, with -1 for a cluster that does
    // not reach it. A row holds a definition once, so at most one slot matches.
    for (uint32_t k = 0; k < n.nodeDef->clusterCount; ++k) {
      n.inputMap[k] = -1;
      for (uint32_t s = 0; s < slots; ++s)
        if (n.slotClusterRefs[s] && n.slotClusterRefs[s]->clusterDef == n.nodeDef->clusters[k].clusterDef)
          n.inputMap[k] = int32_t(s);
    }
  }
  auto* requirements = reinterpret_cast<RxPipelineRequirementObj*>(block + requirementsAt);
  uint32_t filled = 0;
  for (uint32_t j = 0; j < r.counts[0]; ++j) {
    const Entry& e = r.SetOf(0)[j];
    if (e.requirement != RxClusterRequired && e.requirement != RxClusterOptional) continue;
    RxPipelineRequirementObj req{e.def, e.requirement, e.slot};
    uint32_t m = filled++;
    // Insertion sort by the address of the cluster definition, so the array does not follow the
    // order of declaration. The casts give unrelated pointers a defined order.
    while (m > 0 && reinterpret_cast<uintptr_t>(requirements[m - 1].clusterDef) > reinterpret_cast<uintptr_t>(req.clusterDef)) {
      requirements[m] = requirements[m - 1];
      --m;
    }
    requirements[m] = req;
  }
  Mem()->free(scratch);

  // Freed only now, since the records were copied out of it until here. Node and output pointers
  // obtained while editing are stale from this point on.
  Mem()->free(pipeline->block);
  pipeline->block = block;
  pipeline->blockSize = size;
  pipeline->nodes = nodes;
  pipeline->packet = packet;
  pipeline->packetNumClusterSlots = slots;
  pipeline->packetState = RxPacketStateNone;
  pipeline->inputRequirements = requirements;
  pipeline->numInputRequirements = numRequirements;
  return 0;
}

// A pipeline that can be edited: posts 0x80000016 for none, 52 for one not locked.
bool OpenForEditing(const RxPipelineObj* pipeline) {
  if (!pipeline) {
    Post(RwErrBadArgument);
    return false;
  }
  // A set lock means the pipeline is open for editing, not closed to it.
  if (!pipeline->locked) {
    Post(RxErrNotLocked);
    return false;
  }
  return true;
}

// Undoes the inits of nodes [first, count) after a failing init or config.
void InitsUndo(RxPipelineObj* pipeline, uint32_t first) {
  for (uint32_t i = first; i < pipeline->numNodes; ++i) {
    RxPipelineNodeObj& n = pipeline->nodes[i];
    // The node's term comes before the release, which may end the definition itself.
    if (n.nodeDef->nodeTerm) n.nodeDef->nodeTerm(&n);
    DefinitionRelease(n.nodeDef);
  }
}

}  // namespace

// Opens a pipeline for editing and does nothing if it is open already. The nodes move to a new
// block, so node pointers taken earlier must be fetched again. The lock is set only after the move
// has succeeded.
RxPipelineObj* RxPipelineEditBegin(RxPipelineObj* pipeline) {
  if (!pipeline) {
    Post(RwErrBadArgument);
    return nullptr;
  }
  if (pipeline->locked) return pipeline;
  if (!ToEditLayout(pipeline)) return nullptr;
  pipeline->locked = 1;
  for (uint32_t i = 0; i < pipeline->numNodes; ++i) {
    RxPipelineNodeObj& n = pipeline->nodes[i];
    // Ends what the last RxPipelineEditEnd started; the next one initialises all nodes again.
    if (n.nodeDef->nodeTerm) n.nodeDef->nodeTerm(&n);
    DefinitionRelease(n.nodeDef);
    n.slotClusterRefs = nullptr;
  }
  return pipeline;
}

// Appends the definitions as a chain, each node reached through output 0 of the one before. The
// first new node is not connected to the existing ones, which is left to RxPipelinePathAdd. Either
// all are added or none.
RxPipelineObj* RxPipelineNodesAppend(RxPipelineObj* pipeline, uint32_t* firstIndex, ...) {
  if (!OpenForEditing(pipeline)) return nullptr;
  va_list args;
  va_start(args, firstIndex);
  uint32_t first = pipeline->numNodes;
  uint32_t maxNodes = RxPipelineKitMaxNodes();
  bool failed = false;
  bool any = false;
  // The closing null must be passed as a pointer: a plain integer 0 may be narrower than what is
  // read here.
  while (RxNodeDefObj* def = va_arg(args, RxNodeDefObj*)) {
    any = true;
    int32_t error = 0;
    // The kit's maximum must not be above RxMaxNodes, since the editing block has room for 64
    // nodes and no more.
    if (pipeline->numNodes + 1 > maxNodes)
      error = RxErrTooManyNodes;
    else if (def->outputCount > RxMaxOutputs)
      error = RxErrTooManyOutputs;
    else if (def->clusterCount > RxMaxClustersOfInterest)
      error = RxErrTooManyClusters;
    else if (def->outputCount >= maxNodes)
      error = RxErrTooManyNodes;
    if (error) {
      Post(error);
      failed = true;
      break;
    }
    uint32_t index = pipeline->numNodes;
    if (index > first) {
      RxPipelineNodeObj& previous = pipeline->nodes[index - 1];
      // The chain cannot go on from a node without outputs. This fails without posting an error.
      if (previous.outputCount == 0) {
        failed = true;
        break;
      }
      previous.outputs[0] = int32_t(index);
    }
    EditLayout* edit = Edit(pipeline);
    RxPipelineNodeObj& n = edit->nodes[index];
    n = RxPipelineNodeObj{};
    n.nodeDef = def;
    n.outputCount = def->outputCount;
    n.outputs = edit->outputs[index];
    for (uint32_t o = 0; o < RxMaxOutputs; ++o) n.outputs[o] = -1;
    n.sortData = &edit->sort[index];
    *n.sortData = RxPipelineSortDataObj{};
    ++pipeline->numNodes;
  }
  va_end(args);
  // Removes the new nodes from the last backwards. Their connections came from this call alone, so
  // the nodes before first are unchanged.
  if (failed) {
    while (pipeline->numNodes > first) RxPipelineNodeRemove(&pipeline->nodes[pipeline->numNodes - 1], pipeline);
    return nullptr;
  }
  // An empty list counts as a failure and leaves firstIndex unwritten.
  if (!any) return nullptr;
  if (firstIndex) *firstIndex = first;
  return pipeline;
}

RxPipelineObj* RxPipelinePathAdd(RxPipelineObj* pipeline, int32_t* output, RxPipelineNodeObj* node) {
  // A connected output is refused rather than redirected. No error is posted, so callers must look
  // at the result.
  if (!pipeline || !pipeline->locked || !output || *output != -1 || !node || !node->nodeDef) return nullptr;
  // Only a node of this pipeline has an index that can be stored; a pointer outside the current
  // node array is turned away.
  if (node < pipeline->nodes || node >= pipeline->nodes + pipeline->numNodes) return nullptr;
  *output = int32_t(node - pipeline->nodes);
  return pipeline;
}

// Returns the place where the target index is stored, ready for RxPipelinePathAdd. It points into
// the pipeline's block and lasts only as long as that block and the node's position do.
int32_t* RxPipelineNodeOutputFind(RxPipelineNodeObj* node, const char* name) {
  if (!node || !node->nodeDef || !name) return nullptr;
  for (uint32_t o = 0; o < node->outputCount; ++o)
    if (node->nodeDef->outputs[o].name && SameName(node->nodeDef->outputs[o].name, name)) return &node->outputs[o];
  return nullptr;
}

// An input has no record of its own: the node itself stands for it as the target of a path.
RxPipelineNodeObj* RxPipelineNodeInputGet(RxPipelineNodeObj* node) { return node && node->nodeDef ? node : nullptr; }

RxPipelineNodeObj* RxPipelineNodeLookup(RxPipelineObj* pipeline, const char* name, RxPipelineNodeObj* after,
                                        int32_t* remaining) {
  if (remaining) *remaining = -1;
  if (!pipeline || !name || pipeline->numNodes == 0) return nullptr;
  uint32_t start = 0;
  if (after) {
    // The search resumes behind this node, so passing each result back in walks through all nodes
    // of the same name.
    if (after < pipeline->nodes || after >= pipeline->nodes + pipeline->numNodes) return nullptr;
    start = uint32_t(after - pipeline->nodes) + 1;
  }
  for (uint32_t i = start; i < pipeline->numNodes; ++i) {
    RxPipelineNodeObj& n = pipeline->nodes[i];
    if (n.nodeDef && SameName(n.nodeDef->name, name)) {
      // Counts the match itself: a hit at index 1 of 5 nodes gives 4. Without a hit it stays -1.
      if (remaining) *remaining = int32_t(pipeline->numNodes - i);
      return &n;
    }
  }
  return nullptr;
}

// Gives a node its own definition, optionally with one more cluster of interest, so changes do not
// reach other users of the old one. The record and its tables and names share one allocation and
// are freed together through the definition pointer. An extra cluster that is already listed is
// refused without an error post.
RxNodeDefObj* RxPipelineNodeDefCopy(RxPipelineNodeObj* node, RxClusterDefObj* extra) {
  if (!node || !node->nodeDef) return nullptr;
  const RxNodeDefObj* old = node->nodeDef;
  if (extra)
    for (uint32_t k = 0; k < old->clusterCount; ++k)
      if (old->clusters[k].clusterDef == extra) return nullptr;
  uint32_t clusters = old->clusterCount + (extra ? 1 : 0);
  size_t bytes = sizeof(RxNodeDefObj) + std::strlen(old->name) + 1 + clusters * sizeof(RxClusterRefObj) +
                 clusters * 4 + old->outputCount * sizeof(RxOutputSpecObj) + 16;
  // The additional 8 bytes per output, like the 16 above, cover the gaps that alignment leaves
  // between the pieces.
  for (uint32_t o = 0; o < old->outputCount; ++o)
    bytes += (old->outputs[o].name ? std::strlen(old->outputs[o].name) + 1 : 0) + clusters * 4 + 8;
  auto* raw = static_cast<uint8_t*>(Mem()->alloc(bytes));
  if (!raw) {
    Post(RwErrNoMemory);
    return nullptr;
  }
  uint8_t* at = raw;
  auto take = [&](size_t n, size_t align) {
    // Rounds the position up to the alignment, which must be a power of two: offset 13 with
    // alignment 8 becomes 16.
    at = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(at) + align - 1) & ~uintptr_t(align - 1));
    uint8_t* p = at;
    at += n;
    return p;
  };
  auto* def = reinterpret_cast<RxNodeDefObj*>(take(sizeof(RxNodeDefObj), 8));
  *def = *old;
  auto* clusterRefs = reinterpret_cast<RxClusterRefObj*>(take(clusters * sizeof(RxClusterRefObj), 8));
  auto* requirements = reinterpret_cast<uint32_t*>(take(clusters * 4, 4));
  auto* outputSpecs = reinterpret_cast<RxOutputSpecObj*>(take(old->outputCount * sizeof(RxOutputSpecObj), 8));
  for (uint32_t k = 0; k < old->clusterCount; ++k) {
    clusterRefs[k] = old->clusters[k];
    requirements[k] = old->inputRequirements ? old->inputRequirements[k] : 0;
  }
  if (extra) {
    // Added at the end, so the existing cluster indices keep their meaning for the node body.
    clusterRefs[old->clusterCount] = RxClusterRefObj{extra, 0, 0};
    requirements[old->clusterCount] = RxClusterNotWanted;
  }
  for (uint32_t o = 0; o < old->outputCount; ++o) {
    const RxOutputSpecObj& from = old->outputs[o];
    auto* validity = reinterpret_cast<uint32_t*>(take(clusters * 4, 4));
    for (uint32_t k = 0; k < old->clusterCount; ++k) validity[k] = from.validity[k];
    // Before, the extra cluster fell under the catch-all value of this output, so taking that
    // value leaves its flow unchanged.
    if (extra) validity[old->clusterCount] = from.allOtherClusters;
    char* name = nullptr;
    if (from.name) {
      name = reinterpret_cast<char*>(take(std::strlen(from.name) + 1, 1));
      std::strcpy(name, from.name);
    }
    outputSpecs[o] = RxOutputSpecObj{name, validity, from.allOtherClusters};
  }
  char* name = reinterpret_cast<char*>(take(std::strlen(old->name) + 1, 1));
  std::strcpy(name, old->name);
  def->name = name;
  def->clusterCount = clusters;
  def->clusters = clusterRefs;
  def->inputRequirements = requirements;
  def->outputs = outputSpecs;
  // The copy starts without users of its own, so its definition init runs at the next
  // RxPipelineEditEnd. The copied mark tells RxPipelineNodeRemove that it may be freed.
  def->useCount = 0;
  def->copied = 1;
  // Must stay behind the last read of the old definition. Only an earlier copy without counted
  // users is freed, never a caller's own definition.
  if (old->useCount == 0 && old->copied) Mem()->free(const_cast<RxNodeDefObj*>(old));
  node->nodeDef = def;
  return def;
}

void* RxPipelineNodeInitDataGet(RxPipelineNodeObj* node) { return node ? node->initData : nullptr; }

// Replaces the node's initialisation data with an uninitialised buffer that the node owns. The old
// data is gone even if the allocation fails. A size of 0 still allocates one byte, so null means
// failure.
void* RxPipelineNodeInitDataMake(RxPipelineNodeObj* node, uint32_t size) {
  if (!node) return nullptr;
  if (node->initData) Mem()->free(node->initData);
  node->initData = Mem()->alloc(size ? size : 1);
  node->initDataSize = node->initData ? size : 0;
  if (!node->initData) Post(RwErrNoMemory);
  return node->initData;
}

// Closes the edit: sort, resolve, then initialise and configure the nodes. If a step fails the
// pipeline stays locked, so it can be edited further, though after a successful sort its nodes may
// have other indices.
RxPipelineObj* RxPipelineEditEnd(RxPipelineObj* pipeline) {
  if (!OpenForEditing(pipeline)) return nullptr;
  // An empty pipeline is simply unlocked; it gets no run tables.
  if (pipeline->numNodes == 0) {
    pipeline->locked = 0;
    return pipeline;
  }
  if (pipeline->entryPoint >= pipeline->numNodes || !pipeline->nodes[pipeline->entryPoint].nodeDef) {
    Post(RxErrBadEntry);
    return nullptr;
  }
  int32_t error = NodesSort(pipeline);
  if (error) {
    Post(error);
    return nullptr;
  }
  // Resolve posts its own errors, unlike NodesSort.
  if (Resolve(pipeline) != 0) return nullptr;

  uint32_t count = pipeline->numNodes;
  for (uint32_t i = count; i-- > 0;) {
    RxPipelineNodeObj& n = pipeline->nodes[i];
    RxNodeDefObj* def = n.nodeDef;
    // The definition init runs for the first user only. On failure this node has not been counted
    // yet, and as the loop runs downwards, just the nodes above i need undoing.
    if (def->useCount == 0 && def->defInit && !def->defInit(def)) {
      InitsUndo(pipeline, i + 1);
      ToEditLayout(pipeline);
      return nullptr;
    }
    ++def->useCount;
    if (def->nodeInit && !def->nodeInit(&n)) {
      // The count was raised above, so it is given back here. The node's term is not called, since
      // its init did not succeed.
      DefinitionRelease(def);
      InitsUndo(pipeline, i + 1);
      // Follows the undo, because the terms still work on the nodes in the run block and this call
      // frees it.
      ToEditLayout(pipeline);
      return nullptr;
    }
  }
  // A separate pass, so that when a node is configured all nodes of the pipeline have been
  // initialised.
  for (uint32_t i = count; i-- > 0;) {
    RxPipelineNodeObj& n = pipeline->nodes[i];
    if (n.nodeDef->nodeConfig && !n.nodeDef->nodeConfig(&n, pipeline)) {
      InitsUndo(pipeline, 0);
      ToEditLayout(pipeline);
      return nullptr;
    }
  }
  pipeline->locked = 0;
  return pipeline;
}

void RxPipelineNodeRemove(RxPipelineNodeObj* node, RxPipelineObj* pipeline) {
  if (!node || !pipeline || pipeline->numNodes == 0) return;
  RxNodeDefObj* def = node->nodeDef;
  // Outside editing the node is still initialised, so its term and its use of the definition end
  // here. The record is only cleared: no later node moves up and no connection is renumbered.
  if (!pipeline->locked) {
    if (def) {
      if (def->nodeTerm) def->nodeTerm(node);
      DefinitionRelease(def);
      if (def->useCount == 0 && def->copied) Mem()->free(def);
    }
    if (node->initData) Mem()->free(node->initData);
    *node = RxPipelineNodeObj{};
    --pipeline->numNodes;
    return;
  }
  if (node->initData) Mem()->free(node->initData);
  // While editing, RxPipelineEditBegin has already ended the node's use or it was never
  // initialised, so no term is called.
  if (def && def->copied && def->useCount == 0) Mem()->free(def);
  EditLayout* edit = Edit(pipeline);
  uint32_t gone = uint32_t(node - pipeline->nodes);
  uint32_t count = pipeline->numNodes;
  // Later nodes move down one place together with their output arrays and counters. The pointers
  // are set again because array i always belongs to node i.
  for (uint32_t k = gone + 1; k < count; ++k) {
    edit->nodes[k - 1] = edit->nodes[k];
    edit->nodes[k - 1].outputs = edit->outputs[k - 1];
    edit->nodes[k - 1].sortData = &edit->sort[k - 1];
    std::memcpy(edit->outputs[k - 1], edit->outputs[k], sizeof(edit->outputs[k]));
    edit->sort[k - 1] = edit->sort[k];
  }
  --pipeline->numNodes;
  edit->nodes[pipeline->numNodes] = RxPipelineNodeObj{};
  for (uint32_t i = 0; i < pipeline->numNodes; ++i)
    for (uint32_t o = 0; o < RxMaxOutputs; ++o) {
      // Connections follow the shift: with node 2 gone, a target of 2 becomes unconnected, 5
      // becomes 4, and 1 and -1 stay as they are.
      int32_t& t = edit->outputs[i][o];
      if (t == int32_t(gone))
        t = -1;
      else if (t > int32_t(gone))
        --t;
    }
}
