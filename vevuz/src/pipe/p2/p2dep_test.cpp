/*
 * Exercises the editing of pipelines: open one, append nodes, join them with paths, then close it,
 * which checks the graph, orders the nodes, gives clusters their slots and runs the init hooks.
 * The fixture owns pipelines and definitions, and tests work on nodes by index and read the node
 * array directly. Closing can reorder that array, so an index from an append need not hold
 * afterwards. A refusal shows as a null result, mostly checked together with the engine's error
 * record, and a shared call counter tells which hooks ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vevuz/src/pipe/p2/p2core.h"
#include "vevuz/src/pipe/p2/p2test_nodes.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using p2test::ClusterUse;
using p2test::OutputUse;
using p2test::SlotOf;
using p2test::TestDef;
using rwtest::TakeError;

RxClusterDefObj clX{"X.csl", 0, 0x11, nullptr};
RxClusterDefObj clY{"Y.csl", 0, 0, nullptr};

constexpr uint32_t kReq = RxClusterRequired;
constexpr uint32_t kOpt = RxClusterOptional;

class PipelineEditTest : public rwtest::RunningEngineTest {
 public:
  void TearDown() override {
    for (RxPipelineObj* p : made) RxPipelineFree(p);
    defs.clear();  // after the pipelines: freeing a pipeline calls into its definitions
    // The engine goes down last, since freeing the pipelines above still needs it running.
    rwtest::RunningEngineTest::TearDown();
  }
  TestDef& D(std::string name, std::vector<ClusterUse> clusters, std::vector<OutputUse> outputs,
             RxNodeBodyFn body = nullptr) {
    return defs.emplace_back(std::move(name), std::move(clusters), std::move(outputs), body);
  }
  RxPipelineObj* Open() {
    RxPipelineObj* p = RxPipelineMake();
    // Registered before the check below, so TearDown frees the pipeline even when opening it
    // fails.
    made.push_back(p);
    EXPECT_EQ(RxPipelineEditBegin(p), p);
    return p;
  }
  uint32_t Append(RxPipelineObj* p, RxNodeDefObj* def) {
    // 99 is a value no append here returns, so an index that was not written stands out. The typed
    // null in the call ends the list of definitions.
    uint32_t index = 99;
    EXPECT_EQ(RxPipelineNodesAppend(p, &index, def, static_cast<RxNodeDefObj*>(nullptr)), p);
    return index;
  }
  // Takes the indices that Append returned, so it belongs before closing. A failed ASSERT here
  // leaves only this helper; the test itself runs on.
  void Path(RxPipelineObj* p, uint32_t from, uint32_t output, uint32_t to) {
    ASSERT_EQ(RxPipelinePathAdd(p, &p->nodes[from].outputs[output], RxPipelineNodeInputGet(&p->nodes[to])), p);
  }
  std::vector<RxPipelineObj*> made;
  // A deque, because D hands out references that must survive later calls: adding at the end of a
  // deque does not move its elements, whereas a vector could reallocate.
  std::deque<TestDef> defs;
};

// Each node as "name -> target names" (targets by output), sorted: the graph without
// the node order.
std::vector<std::string> Graph(const RxPipelineObj* p) {
  std::vector<std::string> g;
  for (uint32_t i = 0; i < p->numNodes; ++i) {
    std::string s = p->nodes[i].nodeDef->name;
    s += " ->";
    for (uint32_t o = 0; o < p->nodes[i].outputCount; ++o) {
      int32_t t = p->nodes[i].outputs[o];
      s += " ";
      // A negative target is an unconnected output and prints as "-". The cycle case below gives
      // "A.csl -> B.csl", "B.csl -> A.csl" and "E.csl -> A.csl -". Nodes that share a definition
      // share a name, so the text cannot tell them apart.
      s += t < 0 ? "-" : p->nodes[t].nodeDef->name;
    }
    g.push_back(s);
  }
  std::sort(g.begin(), g.end());
  return g;
}

// The counterpart of Graph: names in array order, for checking where closing put each node.
std::vector<std::string> Order(const RxPipelineObj* p) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < p->numNodes; ++i) names.push_back(p->nodes[i].nodeDef->name);
  return names;
}

TEST_F(PipelineEditTest, EveryEditEndErrorLeavesThePipelineAsItWas) {
  TestDef& entry = D("E.csl", {}, {{"Out", {}, 0}, {"Out2", {}, 0}});
  // Names no cluster itself; the last value applies to all clusters it does not list, so X becomes
  // invalid behind this node.
  TestDef& dropsX = D("DropsX.csl", {}, {{"Out", {}, RxClusterValidInvalid}});
  TestDef& passes = D("A.csl", {}, {{"Out", {}, 0}});
  TestDef& passes2 = D("B.csl", {}, {{"Out", {}, 0}});
  TestDef& needsX = D("NeedsX.csl", {{&clX, kReq}}, {{"Out", {0}, 0}});
  TestDef& twice = D("Twice.csl", {{&clX, kOpt}, {&clX, kOpt}}, {{"Out", {0, 0}, 0}});
  TestDef& nullCluster = D("Null.csl", {{nullptr, kOpt}}, {{"Out", {0}, 0}});
  struct Case {
    const char* what;
    int32_t error;
    // Fills a freshly opened pipeline. The fixture comes in as a parameter, and the definitions
    // are captured by reference and shared by the cases.
    std::function<void(PipelineEditTest*, RxPipelineObj*)> build;
  };
  const Case cases[] = {
      {"cycle", RxErrCycle,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &entry), t->Append(p, &passes), t->Append(p, &passes2);
         // The loop runs between nodes 1 and 2 only; the entry node stays free of inputs, so the
         // cycle is the one thing wrong.
         t->Path(p, 0, 0, 1), t->Path(p, 1, 0, 2), t->Path(p, 2, 0, 1);
       }},
      {"required cluster dropped on the way", RxErrRequiredDropped,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &dropsX), t->Append(p, &needsX);
         t->Path(p, 0, 0, 1);
       }},
      {"cluster named twice", RxErrClusterTwice,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &entry), t->Append(p, &twice);
         t->Path(p, 0, 0, 1);
       }},
      {"null cluster", RxErrNullCluster,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &entry), t->Append(p, &nullCluster);
         t->Path(p, 0, 0, 1);
       }},
      {"node without input", RxErrNoInput,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &entry), t->Append(p, &passes), t->Append(p, &passes2);
         // Node 2 is neither the entry nor the target of a path.
         t->Path(p, 0, 0, 1);
       }},
      {"entry node with an input", RxErrBadEntry,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &entry), t->Append(p, &passes);
         // The path back to node 0 also closes a loop, yet the expected error is the one for the
         // entry, not the one for a cycle.
         t->Path(p, 0, 0, 1), t->Path(p, 1, 0, 0);
       }},
      {"entry index beyond the nodes", RxErrBadEntry,
       [&](PipelineEditTest* t, RxPipelineObj* p) {
         t->Append(p, &entry);
         p->entryPoint = 3;
       }},
  };
  for (const Case& c : cases) {
    RxPipelineObj* p = Open();
    c.build(this, p);
    std::vector<std::string> before = Graph(p);
    uint32_t nodes = p->numNodes;
    // The result is dropped on purpose: an error left over from building must not be taken for one
    // from the close below.
    TakeError();
    EXPECT_EQ(RxPipelineEditEnd(p), nullptr) << c.what;
    ErrorRecord e = TakeError();
    EXPECT_EQ(e.pluginId, RwCoreId) << c.what;
    EXPECT_EQ(e.code, c.error) << c.what;
    // locked is 1 while the pipeline is open for editing and 0 once it is closed, so a failed
    // close has to leave 1.
    EXPECT_EQ(p->locked, 1u) << c.what;
    EXPECT_EQ(p->numNodes, nodes) << c.what;
    EXPECT_EQ(Graph(p), before) << c.what;
  }

  // Closing twice: the second call finds the pipeline unlocked.
  RxPipelineObj* p = Open();
  Append(p, &entry);
  ASSERT_EQ(RxPipelineEditEnd(p), p);
  // Compared as a pointer further down: a refused second close must not replace the node array.
  RxPipelineNodeObj* nodesBefore = p->nodes;
  TakeError();
  EXPECT_EQ(RxPipelineEditEnd(p), nullptr);
  ErrorRecord e = TakeError();
  EXPECT_EQ(e.code, RxErrNotLocked);
  EXPECT_EQ(p->locked, 0u);
  EXPECT_EQ(p->nodes, nodesBefore);
  EXPECT_EQ(RxPipelineEditEnd(nullptr), nullptr);
  EXPECT_EQ(TakeError().code, RwErrBadArgument);
}

TEST_F(PipelineEditTest, AppendingChainsNewNodesAndRefusesWhatDoesNotFit) {
  TestDef& p1 = D("P.csl", {}, {{"Out", {}, 0}, {"Side", {}, 0}});
  TestDef& q1 = D("Q.csl", {}, {{"Out", {}, 0}, {"Side", {}, 0}});
  TestDef& r1 = D("R.csl", {}, {{"Out", {}, 0}});
  RxPipelineObj* p = Open();
  uint32_t first = 99;
  // One call links output 0 of each new node to the next, giving 0 -> 1 -> 2. The "Side" outputs
  // and the last node's output stay at -1, and first receives the index of the first new node.
  ASSERT_EQ(RxPipelineNodesAppend(p, &first, &p1, &q1, &r1, static_cast<RxNodeDefObj*>(nullptr)), p);
  EXPECT_EQ(first, 0u);
  ASSERT_EQ(p->numNodes, 3u);
  EXPECT_EQ(p->nodes[0].outputs[0], 1);
  EXPECT_EQ(p->nodes[0].outputs[1], -1);
  EXPECT_EQ(p->nodes[1].outputs[0], 2);
  EXPECT_EQ(p->nodes[1].outputs[1], -1);
  EXPECT_EQ(p->nodes[2].outputs[0], -1);
  // A second call starts unconnected.
  ASSERT_EQ(RxPipelineNodesAppend(p, &first, &r1, static_cast<RxNodeDefObj*>(nullptr)), p);
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(p->nodes[2].outputs[0], -1);
  TakeError();
  // An empty list returns null but records no error, unlike the refusals below.
  EXPECT_EQ(RxPipelineNodesAppend(p, &first, static_cast<RxNodeDefObj*>(nullptr)), nullptr);
  EXPECT_EQ(TakeError().code, 0);

  // Refusals: nothing of the failing call stays.
  std::vector<ClusterUse> many(33, ClusterUse{&clX, 0});
  // Every entry gets its own cluster object, so the count is the only thing wrong with the
  // definition. D receives a copy of the vector, which leaves these pointers here for the delete
  // loop.
  for (uint32_t k = 0; k < 33; ++k) many[k].cluster = new RxClusterDefObj{"M.csl", 0, 0, nullptr};
  TestDef& manyClusters = D("Many.csl", many, {});
  std::vector<OutputUse> outs(33, OutputUse{"O", {}, 0});
  TestDef& manyOutputs = D("Outs.csl", {}, outs);
  struct Case {
    const char* what;
    RxNodeDefObj* def;
    int32_t error;
  };
  const Case cases[] = {{"33 clusters of interest", &manyClusters, RxErrTooManyClusters},
                        {"33 outputs", &manyOutputs, RxErrTooManyOutputs}};
  for (const Case& c : cases) {
    TakeError();
    // A good definition goes ahead of the bad one, so a count still at 4 shows that the node for
    // r1 was not kept either.
    EXPECT_EQ(RxPipelineNodesAppend(p, nullptr, &r1, c.def, static_cast<RxNodeDefObj*>(nullptr)), nullptr) << c.what;
    EXPECT_EQ(TakeError().code, c.error) << c.what;
    EXPECT_EQ(p->numNodes, 4u) << c.what;
  }
  // A chain cannot go on from a definition without outputs.
  TestDef& sink = D("Sink.csl", {}, {});
  TakeError();
  EXPECT_EQ(RxPipelineNodesAppend(p, nullptr, sink.Def(), &r1, static_cast<RxNodeDefObj*>(nullptr)), nullptr);
  EXPECT_EQ(p->numNodes, 4u);
  // Adds nodes one at a time from 4 up to 64, the last count accepted; the append after the loop
  // would make 65 and is refused.
  for (uint32_t n = 4; n < 64; ++n) ASSERT_EQ(RxPipelineNodesAppend(p, nullptr, &r1, static_cast<RxNodeDefObj*>(nullptr)), p);
  TakeError();
  EXPECT_EQ(RxPipelineNodesAppend(p, nullptr, &r1, static_cast<RxNodeDefObj*>(nullptr)), nullptr);
  EXPECT_EQ(TakeError().code, RxErrTooManyNodes);
  EXPECT_EQ(p->numNodes, 64u);
  for (const ClusterUse& c : many) delete c.cluster;

  RxPipelineObj* closed = RxPipelineMake();
  // Added by hand because Open would begin an edit, and this pipeline has to stay as it was made:
  // not open.
  made.push_back(closed);
  TakeError();
  EXPECT_EQ(RxPipelineNodesAppend(closed, nullptr, &r1, static_cast<RxNodeDefObj*>(nullptr)), nullptr);
  EXPECT_EQ(TakeError().code, RxErrNotLocked);
  EXPECT_EQ(RxPipelineNodesAppend(nullptr, nullptr, &r1, static_cast<RxNodeDefObj*>(nullptr)), nullptr);
  EXPECT_EQ(TakeError().code, RwErrBadArgument);
}

TEST_F(PipelineEditTest, ClosingPlacesNodesDepthFirstOnceAllTheirInputsArePlaced) {
  // Appended out of order; E's two outputs lead to B and C, both lead to D.
  TestDef& e = D("E.csl", {}, {{"Out", {}, 0}, {"Out2", {}, 0}});
  TestDef& b = D("B.csl", {}, {{"Out", {}, 0}});
  TestDef& c = D("C.csl", {}, {{"Out", {}, 0}});
  TestDef& d = D("D.csl", {}, {{"Out", {}, 0}});
  RxPipelineObj* p = Open();
  // Gives D 0, C 1, E 2 and B 3. From E, output 0 leads to B; D must then wait because C is not
  // placed yet; output 1 leads to C, and then D can follow. That is the order E, B, C, D, and the
  // entry point moves from 2 to 0.
  uint32_t iD = Append(p, &d), iC = Append(p, &c), iE = Append(p, &e), iB = Append(p, &b);
  Path(p, iE, 0, iB), Path(p, iE, 1, iC), Path(p, iB, 0, iD), Path(p, iC, 0, iD);
  p->entryPoint = iE;
  ASSERT_EQ(RxPipelineEditEnd(p), p);
  EXPECT_EQ(Order(p), (std::vector<std::string>{"E.csl", "B.csl", "C.csl", "D.csl"}));
  EXPECT_EQ(p->entryPoint, 0u);
  EXPECT_EQ(p->nodes[0].outputs[0], 1);
  EXPECT_EQ(p->nodes[0].outputs[1], 2);
  EXPECT_EQ(p->nodes[1].outputs[0], 3);
  EXPECT_EQ(p->nodes[2].outputs[0], 3);
  EXPECT_EQ(p->nodes[3].outputs[0], -1);
}

TEST_F(PipelineEditTest, SlotsFollowEachClusterAlongEveryPath) {
  // E makes X on both outputs; B and C pass it on; D requires it: one slot everywhere.
  // C also makes Y, which D takes optionally but B invalidates: D's Y has no slot.
  TestDef& e = D("E.csl", {{&clX, 0}}, {{"Out", {1}, 0}, {"Out2", {1}, 0}});
  TestDef& b = D("B.csl", {{&clY, 0}}, {{"Out", {2}, 0}});
  TestDef& c = D("C.csl", {{&clY, 0}}, {{"Out", {1}, 0}});
  TestDef& d = D("D.csl", {{&clX, kReq}, {&clY, kOpt}}, {{"Out", {0, 0}, 0}});
  TestDef& dropsY = D("OnlyB.csl", {{&clY, 0}}, {{"Out", {2}, 0}});
  RxPipelineObj* p = Open();
  Append(p, &e), Append(p, &b), Append(p, &c), Append(p, &d);
  Path(p, 0, 0, 1), Path(p, 0, 1, 2), Path(p, 1, 0, 3), Path(p, 2, 0, 3);
  ASSERT_EQ(RxPipelineEditEnd(p), p);
  // The nodes were appended in the order closing picks, E, B, C, D, so the old indices still apply
  // here.
  const RxPipelineNodeObj& nd = p->nodes[3];
  int32_t xSlot = SlotOf(nd, &clX);
  ASSERT_GE(xSlot, 0);
  // X's slot continues from E through both outputs and through B and C.
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(p->nodes[i].slotClusterRefs[xSlot], nullptr) << i;
    EXPECT_EQ(p->nodes[i].slotClusterRefs[xSlot]->clusterDef, &clX) << i;
  }
  // A mask with one bit per output, found at the slot number plus one. E passes X on through
  // outputs 0 and 1, giving 0x3; B and C have a single output, giving 0x1.
  EXPECT_EQ(p->nodes[0].slotsContinue[1 + xSlot], 0x3u);
  EXPECT_EQ(p->nodes[1].slotsContinue[1 + xSlot], 0x1u);
  EXPECT_EQ(p->nodes[2].slotsContinue[1 + xSlot], 0x1u);
  EXPECT_EQ(p->nodes[0].slotClusterRefs[xSlot]->attributes, 0x11u);
  // Y: one of D's two sources drops it, so D still receives it through C.
  int32_t ySlot = SlotOf(nd, &clY);
  // One path that delivers an optional cluster is enough for a slot. X and Y are both needed at D,
  // so they cannot share one.
  EXPECT_GE(ySlot, 0);
  EXPECT_NE(ySlot, xSlot);

  // With B as D's only source of Y, the optional Y is dropped: no slot at D.
  RxPipelineObj* q = Open();
  TestDef& e2 = D("E2.csl", {{&clX, 0}}, {{"Out", {1}, 0}});
  Append(q, &e2), Append(q, &dropsY), Append(q, &d);
  // A single chain, E2 to OnlyB to D, with no second path that could bring Y.
  Path(q, 0, 0, 1), Path(q, 1, 0, 2);
  ASSERT_EQ(RxPipelineEditEnd(q), q);
  EXPECT_EQ(SlotOf(q->nodes[2], &clY), -1);
  EXPECT_GE(SlotOf(q->nodes[2], &clX), 0);
  // The entry node's input requirements are what it needs from the caller: nothing here.
  EXPECT_EQ(q->numInputRequirements, 0u);
}

// Counts keyed by hook and definition name, such as "init B.csl". The hooks are plain functions
// without a context argument, so the map is static and outlives a test: clear it before counting.
// Reading a missing key with [] adds it with 0, which would upset a later comparison of the whole
// map.
std::map<std::string, int>& Calls() {
  static std::map<std::string, int> calls;
  return calls;
}
// Counts the call, then returns 1 for success through the comma operator. InitFails does the same
// but returns 0.
int32_t DefInit(RxNodeDefObj* d) { return ++Calls()[std::string("defInit ") + d->name], 1; }
void DefTerm(RxNodeDefObj* d) { ++Calls()[std::string("defTerm ") + d->name]; }
int32_t NodeInit(RxPipelineNodeObj* n) { return ++Calls()[std::string("init ") + n->nodeDef->name], 1; }
void NodeTerm(RxPipelineNodeObj* n) { ++Calls()[std::string("term ") + n->nodeDef->name]; }
int32_t NodeConfig(RxPipelineNodeObj* n, RxPipelineObj*) { return ++Calls()[std::string("config ") + n->nodeDef->name], 1; }
int32_t InitFails(RxPipelineNodeObj* n) { return ++Calls()[std::string("init ") + n->nodeDef->name], 0; }

void Hooks(RxNodeDefObj* d, RxNodeInitFn init = NodeInit) {
  d->defInit = DefInit;
  d->defTerm = DefTerm;
  d->nodeInit = init;
  d->nodeTerm = NodeTerm;
  d->nodeConfig = NodeConfig;
}

TEST_F(PipelineEditTest, ReopeningTermsEachNodeOnceAndClosingAgainInitsAgain) {
  TestDef& a = D("A.csl", {}, {{"Out", {}, 0}});
  TestDef& b = D("B.csl", {}, {{"Out", {}, 0}});
  Hooks(&a), Hooks(&b);
  Calls().clear();
  RxPipelineObj* p = Open();
  Append(p, &a), Append(p, &b), Append(p, &b);
  Path(p, 0, 0, 1), Path(p, 1, 0, 2);
  ASSERT_EQ(RxPipelineEditEnd(p), p);
  // B has two nodes but one definition: init and config run per node, defInit once per definition.
  // Comparing the whole map also shows that no term hook ran.
  EXPECT_EQ(Calls(), (std::map<std::string, int>{{"defInit A.csl", 1}, {"defInit B.csl", 1}, {"init A.csl", 1},
                                                 {"init B.csl", 2}, {"config A.csl", 1}, {"config B.csl", 2}}));
  EXPECT_EQ(b.Def()->useCount, 2u);
  Calls().clear();
  ASSERT_EQ(RxPipelineEditBegin(p), p);
  // Reopening undoes the close: one term for each node, and one defTerm for each definition, whose
  // use count is back at 0.
  EXPECT_EQ(Calls(), (std::map<std::string, int>{{"term A.csl", 1}, {"term B.csl", 2}, {"defTerm A.csl", 1},
                                                 {"defTerm B.csl", 1}}));
  EXPECT_EQ(b.Def()->useCount, 0u);
  Calls().clear();
  ASSERT_EQ(RxPipelineEditEnd(p), p);
  EXPECT_EQ(Calls()["init B.csl"], 2);
  EXPECT_EQ(Calls()["defInit B.csl"], 1);

  // A failing node init leaves the pipeline open with every init undone.
  TestDef& bad = D("Bad.csl", {}, {{"Out", {}, 0}});
  Hooks(&bad, InitFails);
  RxPipelineObj* q = Open();
  Append(q, &bad), Append(q, &a);
  Path(q, 0, 0, 1);
  Calls().clear();
  // The first pipeline is closed and still uses A, so the count is compared with its value before
  // the failure, not with 0.
  uint32_t aUses = a.Def()->useCount;
  EXPECT_EQ(RxPipelineEditEnd(q), nullptr);
  EXPECT_EQ(q->locked, 1u);
  // A comes after Bad in the graph, yet its init has run and must be matched by exactly one term.
  // Bad's own init failed, so it gets no term.
  EXPECT_EQ(Calls()["init A.csl"], 1);
  EXPECT_EQ(Calls()["term A.csl"], 1);
  EXPECT_EQ(Calls()["init Bad.csl"], 1);
  EXPECT_EQ(Calls()["term Bad.csl"], 0);
  EXPECT_EQ(a.Def()->useCount, aUses);
  EXPECT_EQ(bad.Def()->useCount, 0u);
}

TEST_F(PipelineEditTest, LookupOutputFindAndDefinitionCopy) {
  TestDef& a = D("A.csl", {{&clX, kOpt}}, {{"AOut", {0}, 0}, {"ASide", {2}, 1}});
  TestDef& b = D("B.csl", {}, {{"Out", {}, 0}});
  RxPipelineObj* p = Open();
  Append(p, &a), Append(p, &b), Append(p, &b);
  int32_t remaining = 0;
  // A null start searches from the beginning. remaining counts the matches from the found node
  // onwards: 2 at node 1, 1 at node 2, and -1 when the search after node 2 finds nothing.
  RxPipelineNodeObj* first = RxPipelineNodeLookup(p, "B.csl", nullptr, &remaining);
  EXPECT_EQ(first, &p->nodes[1]);
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(RxPipelineNodeLookup(p, "B.csl", first, &remaining), &p->nodes[2]);
  EXPECT_EQ(remaining, 1);
  EXPECT_EQ(RxPipelineNodeLookup(p, "B.csl", &p->nodes[2], &remaining), nullptr);
  EXPECT_EQ(remaining, -1);
  // Has a matching definition but lies outside p's node array, so it serves neither as a start for
  // the lookup nor as a target for a path.
  RxPipelineNodeObj stranger{};
  stranger.nodeDef = b.Def();
  EXPECT_EQ(RxPipelineNodeLookup(p, "B.csl", &stranger, &remaining), nullptr);
  EXPECT_EQ(RxPipelineNodeLookup(p, "Z.csl", nullptr, &remaining), nullptr);
  // The result points at the output inside the node itself, the same form of address that
  // RxPipelinePathAdd takes.
  EXPECT_EQ(RxPipelineNodeOutputFind(&p->nodes[0], "ASide"), &p->nodes[0].outputs[1]);
  EXPECT_EQ(RxPipelineNodeOutputFind(&p->nodes[0], "Nope"), nullptr);
  // A path into a node of another pipeline, or onto a connected output, is refused.
  EXPECT_EQ(RxPipelinePathAdd(p, &p->nodes[0].outputs[1], &stranger), nullptr);
  ASSERT_EQ(RxPipelinePathAdd(p, &p->nodes[0].outputs[0], &p->nodes[1]), p);
  EXPECT_EQ(RxPipelinePathAdd(p, &p->nodes[0].outputs[0], &p->nodes[2]), nullptr);

  // The copy takes the definition's place in this node alone. Y joins A's one cluster as index 1,
  // and the node does not ask for it as input.
  RxNodeDefObj* copy = RxPipelineNodeDefCopy(&p->nodes[0], &clY);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, a.Def());
  EXPECT_STREQ(copy->name, "A.csl");
  EXPECT_EQ(copy->copied, 1u);
  ASSERT_EQ(copy->clusterCount, 2u);
  EXPECT_EQ(copy->clusters[1].clusterDef, &clY);
  EXPECT_EQ(copy->inputRequirements[1], RxClusterNotWanted);
  // The extra cluster leaves each output as that output's "all other clusters" says.
  EXPECT_EQ(copy->outputs[0].validity[1], 0u);
  EXPECT_EQ(copy->outputs[1].validity[1], 1u);
  EXPECT_STREQ(copy->outputs[1].name, "ASide");
  EXPECT_EQ(p->nodes[0].nodeDef, copy);
  // X is already among the clusters, so adding it again is refused.
  EXPECT_EQ(RxPipelineNodeDefCopy(&p->nodes[0], &clX), nullptr);
  // With no extra cluster this is a plain copy. The variable copy must not be read after this
  // call.
  EXPECT_NE(RxPipelineNodeDefCopy(&p->nodes[0], nullptr), nullptr);  // frees the first copy
  // Null until init data is made; after that the getter returns the same block, and the node
  // records its size.
  EXPECT_EQ(RxPipelineNodeInitDataGet(&p->nodes[0]), nullptr);
  void* data = RxPipelineNodeInitDataMake(&p->nodes[0], 24);
  EXPECT_EQ(RxPipelineNodeInitDataGet(&p->nodes[0]), data);
  EXPECT_EQ(p->nodes[0].initDataSize, 24u);
}

}  // namespace
