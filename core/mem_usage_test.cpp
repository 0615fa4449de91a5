#include "core/mem_usage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/mem_usage_sources.h"

namespace {

int g_free;
float g_now;
int FakeFree() { return g_free; }
float FakeNow() { return g_now; }

class MemUsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemUsageSourcesSet(FakeFree, FakeNow);
        g_free = 1000000;
        g_now = 0.0f;
        MemUsage::Init();
    }
    void TearDown() override { MemUsageSourcesSet(nullptr, nullptr); }

    // Opens a scope at the given time with the heap's free bytes at that moment.
    static void Push(const char* label, float now, int freeBytes) {
        g_now = now;
        g_free = freeBytes;
        EXPECT_EQ(MemUsage::Push(label), 1);
    }
    static void Pop(int freeBytes) {
        g_free = freeBytes;
        MemUsage::Pop();
    }
};

TEST_F(MemUsageTest, ReportOfThreeNestedScopes) {
    Push("The Game", 1.0f, 1000000);
    Push("InitSystem", 1.5f, 990000);
    Push("Inner", 2.0f, 985000);
    Pop(984000);     // Inner took 1,000
    Pop(970000);     // InitSystem took 20,000
    Push("EventMan::Init", 4.0f, 970000);
    Pop(969872);     // 128
    g_free = 900000;  // the root took 100,000 and stays open until the report
    g_now = 6.0f;
    testing::internal::CaptureStdout();
    MemUsage::Report();
    std::string out = testing::internal::GetCapturedStdout();
    const char* expected =
        "\n\n________________________ Memory Usage Report __________________\n"
        "Total Memory Usage: 5075332  bytes out of 33554432 KV2 memory (4975332 bytes code/static BSS)  \n"
        "The Game  total usage : 100000  bytes\tTime: 0.000000\n"
        ">\n"
        "  InitSystem  total usage : 20000  bytes\tTime: 0.500000\n"
        "  >\n"
        "    Inner  total usage : 1000  bytes\tTime: 0.500000\n"
        "    (Sum : 1000 . Unaccounted: 19000.)\n"
        "  <\n"
        "  EventMan::Init  total usage : 128  bytes\tTime: 2.000000\n"
        "  (Sum : 20128 . Unaccounted: 79872.)\n"
        "<\n"
        "Total Time Usage: 5.000000  seconds  \n"
        "_______________________________________________________________\n\n\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(MemUsage::Current(), nullptr);
}

TEST_F(MemUsageTest, StackErrorsPrintTheirMessages) {
    Push("The Game", 0.0f, 1000);
    Pop(1000);  // closes the root: no current scope
    EXPECT_EQ(MemUsage::Current(), nullptr);
    testing::internal::CaptureStdout();
    MemUsage::Pop();
    MemUsage::PopStack();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "MemUsage::Pop() Stack error! s_pCurrent = NULL\nMemUsage::PopStack() ERROR!\n");

    MemUsage::Init();
    Push("The Game", 0.0f, 1000);
    for (int i = 0; i < MemUsage::kMaxDepth; ++i) Push("deep", 0.0f, 1000);
    EXPECT_EQ(MemUsage::Depth(), 30);
    testing::internal::CaptureStdout();
    Push("one too many", 0.0f, 1000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MemUsage::PushStack() ERROR!\n");
    EXPECT_EQ(MemUsage::Current(), nullptr);
}

TEST_F(MemUsageTest, PushWithNoCurrentScopeJoinsTheRoot) {
    Push("The Game", 0.0f, 1000);
    for (int i = 0; i < MemUsage::kMaxDepth + 1; ++i) Push("deep", 0.0f, 1000);  // the last overflows
    ASSERT_EQ(MemUsage::Current(), nullptr);
    Push("after the error", 1.0f, 1000);
    MemUsage::Node* root = MemUsage::Root();
    MemUsage::Node* last = root->child;
    while (last->next != nullptr) last = last->next;
    EXPECT_STREQ(last->label, "after the error");
    EXPECT_EQ(MemUsage::Current(), last);
    Pop(900);
    EXPECT_EQ(MemUsage::Current(), root);  // the root is open again as the parent
    EXPECT_EQ(last->bytes, 100);
}

TEST_F(MemUsageTest, ScopeTimeIsSinceThePreviousOpening) {
    Push("The Game", 10.0f, 1000);
    Push("a", 12.0f, 1000);
    g_now = 30.0f;  // "a" stays open a long time
    Pop(1000);
    Push("b", 31.0f, 1000);
    Pop(1000);
    EXPECT_FLOAT_EQ(MemUsage::Root()->child->time, 2.0f);
    EXPECT_FLOAT_EQ(MemUsage::Root()->child->next->time, 19.0f);
}

// Measured on the real heap: what a step holds in standard containers and plain arrays is
// counted by its scope like what it takes from the heap itself, and what it gives back
// before the scope closes is not.
TEST(MemUsageOnTheHeap, ContainersAndArraysMadeInAScopeAreCountedByIt) {
    MemUsageSourcesSet(nullptr, nullptr);
    MemUsage::Init();
    ASSERT_EQ(MemUsage::Push("The Game"), 1);
    std::vector<float> weights;
    std::unique_ptr<float[]> matrices;
    ASSERT_EQ(MemUsage::Push("load"), 1);
    MemUsage::Node* load = MemUsage::Current();
    weights.resize(20000);
    matrices.reset(new float[16 * 500]);
    // An optimiser may drop an allocation nothing reads; keep this one seen.
    matrices[0] = 1.0f;
    asm volatile("" : : "g"(matrices.get()) : "memory");
    {
        std::vector<char> scratch(300000);  // given back before the scope closes
        scratch[299999] = 1;
    }
    MemUsage::Pop();
    MemUsage::Pop();
    EXPECT_GE(load->bytes, int(sizeof(float) * (20000 + 16 * 500)));
    EXPECT_LT(load->bytes, int(sizeof(float) * (20000 + 16 * 500)) + 4096);
    EXPECT_GE(MemUsage::Root()->bytes, load->bytes);
    MemUsage::Init();
}

}  // namespace
