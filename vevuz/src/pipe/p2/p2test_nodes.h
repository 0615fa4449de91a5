// Test support: node definitions built from a short description (clusters with their
// requirements, outputs with their validities) and a body given by the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "vevuz/src/pipe/p2/p2core.h"

namespace p2test {

struct ClusterUse {
  RxClusterDefObj* cluster;
  uint32_t requirement;
  uint32_t forcePresent = 0;
};

struct OutputUse {
  std::string name;
  std::vector<uint32_t> validity;  // one per cluster of interest
  uint32_t others;
};

// One node definition with stable storage for everything it points to.
class TestDef {
 public:
  TestDef(std::string name, std::vector<ClusterUse> clusters, std::vector<OutputUse> outputs,
          RxNodeBodyFn body = nullptr)
      : name_(std::move(name)), outputs_(std::move(outputs)) {
    for (const ClusterUse& c : clusters) {
      refs_.push_back(RxClusterRefObj{c.cluster, c.forcePresent, 0});
      requirements_.push_back(c.requirement);
    }
    for (OutputUse& o : outputs_) specs_.push_back(RxOutputSpecObj{o.name.c_str(), o.validity.data(), o.others});
    def_.name = name_.c_str();
    def_.body = body;
    def_.clusterCount = uint32_t(refs_.size());
    def_.clusters = refs_.data();
    def_.inputRequirements = requirements_.data();
    def_.outputCount = uint32_t(specs_.size());
    def_.outputs = specs_.data();
  }
  TestDef(const TestDef&) = delete;
  TestDef& operator=(const TestDef&) = delete;
  RxNodeDefObj* operator&() { return &def_; }
  RxNodeDefObj* Def() { return &def_; }

 private:
  std::string name_;
  std::vector<RxClusterRefObj> refs_;
  std::vector<uint32_t> requirements_;
  std::vector<OutputUse> outputs_;
  std::vector<RxOutputSpecObj> specs_;
  RxNodeDefObj def_{};
};

// Makes, opens and fills a pipeline with a chain of definitions.
inline RxPipelineObj* Chain(std::initializer_list<RxNodeDefObj*> defs) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p || !RxPipelineEditBegin(p)) return nullptr;
  for (RxNodeDefObj* d : defs)
    if (!RxPipelineNodesAppend(p, nullptr, d, static_cast<RxNodeDefObj*>(nullptr))) return nullptr;
  // Connect them in order (each append starts unconnected).
  for (uint32_t i = 0; i + 1 < p->numNodes; ++i)
    if (!RxPipelinePathAdd(p, &p->nodes[i].outputs[0], &p->nodes[i + 1])) return nullptr;
  return p;
}

// The slot index of a cluster at a node, or -1.
inline int32_t SlotOf(const RxPipelineNodeObj& node, const RxClusterDefObj* cluster) {
  for (uint32_t k = 0; k < node.nodeDef->clusterCount; ++k)
    if (node.nodeDef->clusters[k].clusterDef == cluster) return node.inputMap[k];
  return -1;
}

}  // namespace p2test
