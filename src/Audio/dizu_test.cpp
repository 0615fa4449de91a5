// The speech sequencer on small fixture projects: requests, service order, follow-ups,
// phrase choice and fallbacks, sample selection, budgets, the history record and the
// attach check.
#include "src/Audio/dizu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "platform/rand.h"
#include "src/Audio/random_mt.h"
#include "tools/speech_project.h"

namespace {

class TestDizu : public DIZU {
 public:
  uint32_t now = 1000;
  std::deque<uint32_t> script;  // scripted random numbers, then the shared generator
  std::vector<Fragment> played;
  uint32_t Now() override { return now; }
  uint32_t Random() override {
    if (!script.empty()) {
      const uint32_t v = script.front();
      script.pop_front();
      return v;
    }
    return Random_Next() & 0x7FFFFFFF;
  }
  std::vector<int> Samples() const {
    std::vector<int> out;
    for (const Fragment& f : played) out.push_back(f.sample);
    return out;
  }
  std::vector<int> Events() const {
    std::vector<int> out;
    for (const Fragment& f : played) {
      if (out.empty() || out.back() != f.event) out.push_back(f.event);
    }
    return out;
  }
};

void Record(const DIZU::Fragment* f, void* user) { static_cast<TestDizu*>(user)->played.push_back(*f); }

// A project held in memory: its control block and the sample table of its sample file.
// The table's 12-byte entries keep each sample's marks (byte 5) and the time it was last
// heard (bytes 8 to 11): a test sets the usage it starts from there.
struct Loaded {
  std::vector<uint8_t> control, table;
  std::vector<int32_t> groups;
  void Marks(int sample, uint8_t marks) { table[sample * 12 + 5] = marks; }
  void Stamp(int sample, uint32_t stamp) { std::memcpy(&table[sample * 12 + 8], &stamp, 4); }
};

Loaded Attach(TestDizu& d, const tools::SpeechProject& p, int rows = 1, int maxRequests = 8, int pool = 200) {
  Loaded l;
  l.control = tools::SpeechControlWrite(p);
  const std::vector<uint8_t> skx = tools::SpeechSampleFileWrite(p);
  uint32_t tableOffset, tableSize;
  std::memcpy(&tableOffset, skx.data() + 16, 4);
  std::memcpy(&tableSize, skx.data() + 20, 4);
  l.table.assign(skx.begin() + tableOffset, skx.begin() + tableOffset + tableSize);
  l.groups.assign(17, 0);
  std::memcpy(l.groups.data(), skx.data() + 28, 68);
  EXPECT_EQ(d.Init(rows, maxRequests, pool), 0);
  d.SampleCountSet(static_cast<int>(p.samples.size()));
  d.GroupFirstSampleSet(l.groups.data());
  d.ControlDataAttach(l.control.data(), static_cast<uint32_t>(l.control.size()), l.table.data(),
                      static_cast<uint32_t>(l.table.size()));
  d.FragmentCallbackSet(Record, &d);
  return l;
}

tools::SpeechProject Parse(const std::string& text) {
  tools::SpeechProject p;
  std::string error;
  EXPECT_TRUE(tools::SpeechParse(text, &p, &error)) << error;
  return p;
}

// Events 0-5, each saying its own sample; event 1 takes two values; event 4 follows a leader.
const char* kBasic = R"(
project T version 1
sample s0 tone 400 10
sample s1 tone 410 10
sample s2 tone 420 10
sample s3 tone 430 10
sample s4 tone 440 10
sample s5 tone 450 10
selector one depth 1
leaf one 0 = s0
leaf one 1 = s1
leaf one 2 = s2
leaf one 3 = s3
leaf one 4 = s4
leaf one 5 = s5
selector by depth 1
leaf by 0 = s0
leaf by 1 = s1
event 0 params 0 prio 5 life 1000
phrase 0 : one(*)
event 1 params 2 prio 5 life 1000
phrase 1 : by(0)
event 2 params 0 prio 5 life 1000
phrase 2 weight 1 : by(*)
event 3 params 0 prio 9 life 1000
event 4 params 0 prio 1 life 1000 follow
phrase 4 : by(*)
event 5 params 0 prio 5 life 1000
phrase 5 : by(*)
)";

// A sequencer that keeps the base generator draws from the host's seeded generator: the
// same seed gives the same draws whatever the C library's generator was seeded with, and a
// draw of 16 bits or fewer is widened with a second one.
TEST(Dizu, TheBaseGeneratorDrawsFromTheHostsSeed) {
  struct Plain : DIZU {
    uint32_t Now() override { return 0; }
  } d;
  auto draws = [&d](uint32_t seed, unsigned cSeed) {
    plat::SRand(seed);
    std::srand(cSeed);
    std::vector<uint32_t> out;
    for (int i = 0; i < 8; ++i) out.push_back(d.Random());
    return out;
  };
  const std::vector<uint32_t> first = draws(77, 1), again = draws(77, 2), other = draws(78, 1);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  // Seed 0's first platform draw is 12345: widened with the second.
  plat::SRand(0);
  const uint32_t low = static_cast<uint32_t>(plat::Rand()), high = static_cast<uint32_t>(plat::Rand());
  plat::SRand(0);
  EXPECT_EQ(d.Random(), ((low << 16) | high) & 0x7FFFFFFFu);
}

TEST(Dizu, RefusedRequestsLeaveNoTrace) {
  TestDizu d;
  Random_Seed(1);
  Loaded l = Attach(d, Parse(kBasic));
  const int32_t two[2] = {1, 0};
  struct Case {
    int event, bytes;
  } cases[] = {{1, 4}, {1, 12}, {0, 4}, {6, -1}, {-1, 0}, {99, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(d.Request(0, c.event, two, c.bytes, -1), c.event);
    EXPECT_EQ(d.QueueLengthGet(0), 0) << c.event << " " << c.bytes;
  }
  d.Request(0, 1, two, 8, -1);
  d.Request(0, 0, nullptr, 1, -1);  // one byte that carries no value: no parameter
  EXPECT_EQ(d.QueueLengthGet(0), 2);
  EXPECT_EQ(d.QueueLengthGet(1), 0);
}

TEST(Dizu, ServiceOrderByPriorityAndTime) {
  // Different milliseconds: the later request of one priority is served first.
  {
    TestDizu d;
    Random_Seed(2);
    Loaded l = Attach(d, Parse(kBasic));
    d.Request(0, 2, nullptr, 0, -1);
    d.now += 5;
    d.Request(0, 5, nullptr, 0, -1);
    d.Request(0, 4, nullptr, 0, -1);  // lower priority: served last (follow-up without leader: released)
    d.ServiceRow(0, 0);
    d.ServiceRow(0, 0);
    EXPECT_EQ(d.Events(), (std::vector<int>{5, 2}));
  }
  // The same millisecond: either order, depending on the draw.
  std::set<std::vector<int>> orders;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    TestDizu d;
    Random_Seed(seed);
    Loaded l = Attach(d, Parse(kBasic));
    d.Request(0, 2, nullptr, 0, -1);
    d.Request(0, 5, nullptr, 0, -1);
    d.ServiceRow(0, 0);
    d.ServiceRow(0, 0);
    orders.insert(d.Events());
  }
  EXPECT_EQ(orders.size(), 2u);
}

TEST(Dizu, ExpiryProbabilityAndRepeatGap) {
  {  // expired requests drop unplayed
    TestDizu d;
    Loaded l = Attach(d, Parse(kBasic));
    d.Request(0, 0, nullptr, 0, -1);
    d.now += 1001;
    d.ServiceRow(0, 0);
    EXPECT_TRUE(d.played.empty());
    EXPECT_EQ(d.QueueLengthGet(0), 0);
  }
  for (int probability : {0, 100}) {
    std::string text = kBasic;
    text += "event 6 params 0 prio 5 prob " + std::to_string(probability) + "\nphrase 6 : by(*)\n";
    int plays = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      TestDizu d;
      Random_Seed(seed);
      Loaded l = Attach(d, Parse(text));
      d.Request(0, 6, nullptr, 0, -1);
      d.ServiceRow(0, 0);
      plays += static_cast<int>(d.played.size());
    }
    EXPECT_EQ(plays, probability == 0 ? 0 : 30) << probability;
  }
  {  // repeat gap 3: three other events must play first
    std::string text = kBasic;
    text += "event 6 params 0 prio 5 gap 3\nphrase 6 : one(*)\n";
    TestDizu d;
    Random_Seed(3);
    Loaded l = Attach(d, Parse(text));
    std::vector<int> heard;
    for (int ev : {6, 6, 0, 6, 5, 6, 2, 6}) {
      d.played.clear();
      d.Request(0, ev, nullptr, 0, -1);
      d.ServiceRow(0, 0);
      heard.push_back(d.played.empty() ? -1 : ev);
    }
    EXPECT_EQ(heard, (std::vector<int>{6, -1, 0, -1, 5, -1, 2, 6}));
  }
}

TEST(Dizu, FollowUpsWaitForTheirLeader) {
  // A waiting follow-up (bit 30) is released when its leader plays and plays next time.
  {
    TestDizu d;
    Random_Seed(4);
    Loaded l = Attach(d, Parse(kBasic));
    const int lead = d.Request(0, 0, nullptr, 0, -1);
    d.Request(0, 4, nullptr, 0, lead | 0x40000000);
    d.ServiceRow(0, 0);
    EXPECT_EQ(d.Events(), (std::vector<int>{0}));
    EXPECT_EQ(d.QueueLengthGet(0), 1);
    d.ServiceRow(0, 0);
    EXPECT_EQ(d.Events(), (std::vector<int>{0, 4}));
  }
  // It waits even when it would be served first.
  {
    TestDizu d;
    Loaded l = Attach(d, Parse(kBasic));
    d.Request(0, 3, nullptr, 0, -1);  // priority 9, no phrase: never plays
    d.Request(0, 0, nullptr, 0, -1);
    d.Request(0, 4, nullptr, 0, 3 | 0x40000000);
    d.ServiceRow(0, 0);
    // Leader 3 is dropped unplayed (no phrase): its follow-up goes in the same service.
    EXPECT_EQ(d.Events(), (std::vector<int>{0}));
    EXPECT_EQ(d.QueueLengthGet(0), 0);
  }
  // Cancelling the leader drops its follow-up.
  {
    TestDizu d;
    Loaded l = Attach(d, Parse(kBasic));
    d.Request(0, 0, nullptr, 0, -1);
    d.Request(0, 4, nullptr, 0, 0 | 0x40000000);
    d.CancelEvent(0, 0);
    EXPECT_EQ(d.QueueLengthGet(0), 0);
  }
}

TEST(Dizu, PhraseFallbackAndWeights) {
  // Positive phrases whose parts find no sample fail; the least negative fallback plays;
  // weight 0 never plays.
  const char* text = R"(
project T version 1
sample a tone 300 10
sample b tone 310 10
sample c tone 320 10
selector k depth 1
leaf k 1 = a
leaf k 2 = b
leaf k 3 = c
event 0 params 1 prio 1
phrase 0 weight 5 : k(0)
phrase 0 weight 0 : k(*)
phrase 0 weight -5 : k(*)
phrase 0 weight -1 : k(*)
)";
  std::multiset<int> heard;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    TestDizu d;
    Random_Seed(seed);
    Loaded l = Attach(d, Parse(text));
    const int32_t missing = 9;
    d.Request(0, 0, &missing, 4, -1);
    d.ServiceRow(0, 0);
    ASSERT_EQ(d.played.size(), 1u);
    heard.insert(d.played[0].sample);
  }
  // The weight -1 phrase plays every time (k(*) picks any of the three samples).
  EXPECT_EQ(heard.size(), 20u);
  // Phrases whose weight is 0 never play, even as the only candidate.
  const char* zero = R"(
project T version 1
sample a tone 300 10
selector k depth 1
leaf k 1 = a
event 0 params 0
phrase 0 weight 0 : k(*)
)";
  TestDizu d;
  Loaded l = Attach(d, Parse(zero));
  d.Request(0, 0, nullptr, 0, -1);
  d.ServiceRow(0, 0);
  EXPECT_TRUE(d.played.empty());

  // Group adjustments at the ends of their word, after a phrase of their group: the weight
  // and the fallback's score are held to their ranges (no signed overflow) and both play.
  const char* extremes = R"(
project T version 1
sample a tone 300 10
selector k depth 0
leaf k = a
event 0 params 0
phrase 0 weight 100 group 1 adjust 2147483647 : k
event 1 params 0
phrase 1 weight -10 group 1 adjust -2147483648 : k
)";
  TestDizu x;
  Loaded lx = Attach(x, Parse(extremes));
  for (int event : {0, 0, 1}) {
    x.Request(0, event, nullptr, 0, -1);
    x.ServiceRow(0, 0);
  }
  ASSERT_EQ(x.played.size(), 3u);
  EXPECT_EQ(x.played[2].event, 1);
}

TEST(Dizu, FiltersChoosePhrases) {
  // Phrase A needs filter 0 to pass, phrase B needs it to fail.
  const char* text = R"(
project T version 1
sample a tone 300 10
sample b tone 310 10
selector ka depth 0
leaf ka = a
selector kb depth 0
leaf kb = b
event 0 params 1 filters 7
phrase 0 need 0 : ka
phrase 0 fail 0 : kb
)";
  for (int pass : {1, 0}) {
    TestDizu d;
    Loaded l = Attach(d, Parse(text));
    static int answer;
    answer = pass;
    d.FilterCallbackSet([](const DIZU::FilterQuery* q, void*) { return q->filterId == 7 ? answer : 1; }, nullptr);
    const int32_t v = 3;
    d.Request(0, 0, &v, 4, -1);
    d.ServiceRow(0, 0);
    ASSERT_EQ(d.played.size(), 1u);
    EXPECT_EQ(d.played[0].sample, pass ? 0 : 1);
  }
}

// ---- selection -----------------------------------------------------------------------

TEST(DizuSelection, BudgetsAndUsedMarks) {
  const char* text = R"(
project T version 1
sample a tone 300 10
sample b tone 310 10
selector free depth 0
leaf free = a
selector half depth 0 period 1 rate 0.5
leaf half = b
)";
  TestDizu d;
  Loaded l = Attach(d, Parse(text));
  std::vector<int> budget;
  for (int epoch = 1; epoch <= 4; ++epoch) {
    d.EpochSet(epoch);
    budget.push_back(d.SelectorRemainingGet(1));
    EXPECT_EQ(d.SelectorRemainingGet(0), -1);
  }
  EXPECT_EQ(budget, (std::vector<int>{0, 1, 0, 1}));
}

TEST(DizuSelection, PeriodZeroNeverMarksAndUsedSamplesRest) {
  const char* text = R"(
project T version 1
sample a tone 300 10
sample b tone 310 10
selector free depth 0
leaf free = a
selector once depth 0 period 5 rate 3
leaf once = b
event 0 params 0
phrase 0 : free
event 1 params 0
phrase 1 : once
)";
  TestDizu d;
  Loaded l = Attach(d, Parse(text));
  for (int i = 0; i < 3; ++i) {
    d.Request(0, 0, nullptr, 0, -1);
    d.Request(0, 1, nullptr, 0, -1);
    d.ServiceRow(0, 0);
    d.ServiceRow(0, 0);
  }
  EXPECT_EQ(d.SampleMarksGet(0) & 1, 0);
  EXPECT_EQ(d.SampleMarksGet(1) & 1, 1);
  // The used sample is said once until its marks are cleared (the two requests of one
  // millisecond come in either order).
  const std::vector<int> heard = d.Samples();
  EXPECT_EQ(std::multiset<int>(heard.begin(), heard.end()), (std::multiset<int>{0, 0, 0, 1}));
  EXPECT_EQ(d.SelectorRemainingGet(1), 2);
}

TEST(DizuSelection, OlderHalfIsUniformOldestBelowFour) {
  // Ten eligible samples with stamps 0..9: the pick is uniform over the five oldest.
  std::string text = "project T version 1\n";
  std::string leaf = "leaf s =";
  for (int i = 0; i < 10; ++i) {
    text += "sample x" + std::to_string(i) + " tone 300 10\n";
    leaf += " x" + std::to_string(i);
  }
  text += "selector s depth 0\n" + leaf + "\n";
  TestDizu d;
  Random_Seed(11);
  Loaded l = Attach(d, Parse(text));
  std::map<int, int> counts;
  for (int round = 0; round < 2000; ++round) {
    for (int i = 0; i < 10; ++i) l.Stamp(i, static_cast<uint32_t>(100 + i));
    counts[d.PickSample(0, 0, nullptr, nullptr)]++;
  }
  ASSERT_EQ(counts.size(), 5u);
  for (const auto& [sample, n] : counts) {
    EXPECT_LT(sample, 5);
    EXPECT_NEAR(n, 400, 80) << sample;
  }
  // Three eligible (the others marked used): always the oldest.
  for (int i = 3; i < 10; ++i) l.Marks(i, 1);
  for (int round = 0; round < 50; ++round) {
    l.Stamp(0, 50);
    l.Stamp(1, 20);
    l.Stamp(2, 70);
    EXPECT_EQ(d.PickSample(0, 0, nullptr, nullptr), 1);
  }
  // Prototype material is never chosen while excluded.
  l.Marks(1, 4);
  for (int round = 0; round < 50; ++round) EXPECT_NE(d.PickSample(0, 0, nullptr, nullptr), 1);
  d.PrototypeExcludeSet(0);
  l.Stamp(1, 0);
  EXPECT_EQ(d.PickSample(0, 0, nullptr, nullptr), 1);
}

TEST(DizuSelection, AnyValueAndGenericBranches) {
  const char* text = R"(
project T version 1
sample g tone 300 10
sample a tone 310 10
sample b tone 320 10
sample c tone 330 10
selector s depth 1
leaf s -2 = g
leaf s 1 = a
leaf s 2 = b
leaf s 3 = c
)";
  TestDizu d;
  Random_Seed(5);
  Loaded l = Attach(d, Parse(text));
  auto reach = [&](int32_t key) {
    // A sample is reachable when, made the oldest, it is ever picked.
    std::set<int> out;
    for (int t = 0; t < 4; ++t) {
      for (int i = 0; i < 20; ++i) {
        for (int s = 0; s < 4; ++s) l.Stamp(s, s == t ? 0 : 100);
        if (d.PickSample(0, 1, &key, nullptr) == t) out.insert(t);
      }
    }
    return out;
  };
  EXPECT_EQ(reach(-1), (std::set<int>{0, 1, 2, 3}));  // every branch
  EXPECT_EQ(reach(2), (std::set<int>{0, 2}));         // its own and the generic one
  EXPECT_EQ(reach(7), (std::set<int>{0}));            // only the generic one
  EXPECT_EQ(reach(-2), (std::set<int>{0}));
}

TEST(DizuSelection, GroupOneOffsetsAreGroupRelative) {
  const char* text = R"(
project T version 1
sample a tone 300 10
sample b tone 310 10
sample c tone 320 10
selector s depth 0
leaf s = c
event 0 params 0
phrase 0 : s
)";
  TestDizu d;
  Loaded l = Attach(d, Parse(text));
  int32_t groups[17];
  for (int32_t& g : groups) g = 3;
  groups[0] = 0;
  groups[1] = 1;  // group 1 starts at sample 1
  d.GroupFirstSampleSet(groups);
  d.Request(0, 0, nullptr, 0, -1);
  d.ServiceRow(0, 0);
  ASSERT_EQ(d.played.size(), 1u);
  uint32_t at1, at2;
  std::memcpy(&at1, l.table.data() + 12, 4);
  std::memcpy(&at2, l.table.data() + 24, 4);
  EXPECT_EQ(d.played[0].group, 1);
  EXPECT_EQ(d.played[0].offset, static_cast<int32_t>(at2 - at1));

  // A table that lies, its sample far below its group's start: the offset wraps as the
  // 32-bit word it is (no signed overflow), as it does on the console.
  const int32_t low = INT32_MIN + 184, start = 16777219;
  std::memcpy(l.table.data() + 24, &low, 4);
  std::memcpy(l.table.data() + 12, &start, 4);
  d.played.clear();
  d.Request(0, 0, nullptr, 0, -1);
  d.ServiceRow(0, 0);
  ASSERT_EQ(d.played.size(), 1u);
  EXPECT_EQ(d.played[0].offset, static_cast<int32_t>(uint32_t(low) - uint32_t(start)));
}

// ---- history -------------------------------------------------------------------------

std::string SixteenThree() {
  std::string text = "project T version 1\n";
  for (int i = 0; i < 16; ++i) text += "sample x" + std::to_string(i) + " tone 300 10\n";
  text += "selector a depth 0 period 2 rate 1.5\nleaf a = x0 x1 x2 x3 x4\n";
  text += "selector b depth 0 period 3 rate 2\nleaf b = x5 x6 x7 x8 x9\n";
  text += "selector c depth 0\nleaf c = x10 x11 x12 x13 x14 x15\n";
  return text;
}

TEST(DizuHistory, StoreAndRestoreReproduceTheUsage) {
  TestDizu d;
  Loaded l = Attach(d, Parse(SixteenThree()));
  EXPECT_EQ(d.HistorySizeGet(), 37);
  d.EpochSet(7);
  l.Marks(3, 1);
  l.Marks(15, 1);
  l.Marks(8, 1 | 4);
  std::vector<uint8_t> record(37, 0xAA);
  d.HistorySave(record.data());
  EXPECT_EQ(std::memcmp(record.data(), "SKSV", 4), 0);
  const int remainingA = d.SelectorRemainingGet(0), remainingB = d.SelectorRemainingGet(1);

  TestDizu e;
  Loaded m = Attach(e, Parse(SixteenThree()));
  EXPECT_EQ(e.HistoryRestore(record.data()), 0);
  EXPECT_EQ(e.EpochGet(), 7);
  EXPECT_EQ(e.SelectorRemainingGet(0), remainingA);
  EXPECT_EQ(e.SelectorRemainingGet(1), remainingB);
  for (int s = 0; s < 16; ++s) EXPECT_EQ(e.SampleMarksGet(s) & 1, (s == 3 || s == 15 || s == 8) ? 1 : 0) << s;

  // One flipped bit anywhere from byte 8 on: refused, nothing changes.
  for (size_t byte = 8; byte < record.size(); ++byte) {
    std::vector<uint8_t> bad = record;
    bad[byte] ^= 0x10;
    TestDizu f;
    Loaded n = Attach(f, Parse(SixteenThree()));
    f.EpochSet(2);
    EXPECT_EQ(f.HistoryRestore(bad.data()), 1) << byte;
    EXPECT_EQ(f.EpochGet(), 2);
  }
}

// ---- attach check ------------------------------------------------------------------

TEST(DizuCheck, LyingControlDataIsRefused) {
  const char* text = R"(
project T version 1
sample a tone 300 10
sample b tone 310 10
selector s depth 1
leaf s 1 = a
leaf s 2 = b
event 0 params 1
phrase 0 : s(0)
)";
  const tools::SpeechProject p = Parse(text);
  const std::vector<uint8_t> good = tools::SpeechControlWrite(p);
  std::string why;
  ASSERT_TRUE(DIZU::ControlDataCheck(good.data(), static_cast<uint32_t>(good.size()), 2, &why)) << why;
  auto u32 = [&](const std::vector<uint8_t>& b, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  const uint32_t eventArray = u32(good, 12), selectorArray = u32(good, 16);
  const uint32_t event = u32(good, eventArray), selector = u32(good, selectorArray);
  const uint32_t phrase = u32(good, u32(good, event + 16));
  const uint32_t root = selector + 20;
  const uint32_t leaf = u32(good, root + 8);
  struct Case {
    const char* name;
    uint32_t at;
    uint32_t value;
    const char* reason;
  } cases[] = {
      {"event count", 0, 1000, "event array"},
      {"selector array", 16, 0xFFFFFF00u, "selector array"},
      {"event offset", eventArray, 0x7FFFFFFFu, "event outside"},
      {"phrase array", event + 16, static_cast<uint32_t>(good.size()), "phrase array"},
      {"selector index", phrase + 24, 1, "selector past"},
      {"key count", phrase + 28, 33, "32 keys"},
      {"argument map", phrase + 32, 1, "argument map index"},
      {"leaf sample", leaf + 4, 2, "leaf sample index"},
      {"unsorted keys", root + 4, 5, "ascending"},
      {"child offset", root + 8, 0xFFFFFFF0u, "selector node"},
      {"depth", selector + 16, 40, "deeper"},
      // Filter ids read from the event's own last-play word, which each play rewrites.
      {"filter ids over the last play", event + 12, event + 20, "overlaps the block's layout"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + c.at, &c.value, 4);
    why.clear();
    EXPECT_FALSE(DIZU::ControlDataCheck(bad.data(), static_cast<uint32_t>(bad.size()), 2, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  EXPECT_FALSE(DIZU::ControlDataCheck(good.data(), 19, 2, &why));
  EXPECT_FALSE(DIZU::ControlDataCheck(good.data(), static_cast<uint32_t>(good.size()), 1, &why));  // sample 1 past 1
}

TEST(DizuCheckDeathTest, AttachStopsOnABadBlock) {
  tools::SpeechProject p = Parse("project T version 1\nsample a tone 300 10\nselector s depth 0\nleaf s = a\n");
  std::vector<uint8_t> control = tools::SpeechControlWrite(p);
  const uint32_t huge = 0xFFFFFF;
  std::memcpy(control.data() + 4, &huge, 4);
  std::vector<uint8_t> table(24, 0);
  EXPECT_EXIT(
      {
        TestDizu d;
        d.Init(1, 4, 50);
        d.SampleCountSet(1);
        d.ControlDataAttach(control.data(), static_cast<uint32_t>(control.size()), table.data(), 24);
      },
      ::testing::ExitedWithCode(1), "bad control data");
}

}  // namespace
