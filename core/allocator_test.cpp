/*
 * Checks the arena's rounding, its reset and its three fatal stops. The stops run as death tests
 * in a child process, so the arena in the parent keeps its state and can be used on afterwards.
 */
#include "core/allocator.h"

#include <gtest/gtest.h>

#include "core/engine_memory.h"

namespace {

TEST(Allocator, BlocksAreMultiplesOf128Bytes) {
    Allocator a;
    EXPECT_EQ(a.base, nullptr);
    EXPECT_EQ(a.size, 0);
    Allocator::Init(&a, 4096);
    struct Case {
        int request, advance;
    } cases[] = {{1, 128}, {128, 128}, {129, 256}, {0, 0}, {300, 384}, {1024, 1024}};
    for (const Case& c : cases) {
        unsigned char* before = a.next;
        // A request of 0 advances nothing, so the next block gets the same address.
        EXPECT_EQ(Allocator::Alloc(&a, c.request), before);
        EXPECT_EQ(a.next - before, c.advance) << c.request;
    }
    Allocator::Reset(&a);
    EXPECT_EQ(a.next, a.base);
    EngineMemFree(a.base);
}

TEST(AllocatorDeathTest, OutOfMemoryStops) {
    Allocator a;
    Allocator::Init(&a, 1024);
    // Each 100 takes 128 bytes, so eight blocks fill the 1024 exactly and a ninth has no room.
    for (int i = 0; i < 8; ++i) Allocator::Alloc(&a, 100);
    EXPECT_EXIT(Allocator::Alloc(&a, 100), ::testing::ExitedWithCode(1), "Fatal Error: Allocator is out of memory!\n");
    Allocator::Reset(&a);
    EXPECT_EXIT(Allocator::Alloc(&a, 1025), ::testing::ExitedWithCode(1), "Fatal Error: Allocator is out of memory!");
    EXPECT_EXIT(Allocator::Init(&a, 64), ::testing::ExitedWithCode(1), "Warning: Cannot initialize allocator twice!\n");
    EngineMemFree(a.base);
}

TEST(AllocatorDeathTest, FailedRegionStops) {
    Allocator a;
    EXPECT_EXIT(Allocator::Init(&a, 0), ::testing::ExitedWithCode(1), "Allocator::Init\\(\\) could not get 0 bytes");
}

}  // namespace
