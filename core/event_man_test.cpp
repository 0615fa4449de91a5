#include "core/event_man.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each handler call appends "<user>:<event>" to the log.
std::vector<std::string> g_log;

int Record(int event, const void*, uint64_t user) {
    g_log.push_back(std::to_string(user) + ":" + std::to_string(event));
    return 0;
}

int RecordOther(int event, const void* payload, uint64_t user) { return Record(event, payload, user); }

// Posts event 2 from inside a handler of event 1.
int PostTwo(int event, const void* payload, uint64_t user) {
    Record(event, payload, user);
    EventMan::Post(2, nullptr, 0);
    return 0;
}

class EventManTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventMan::Init();
        g_log.clear();
    }
};

TEST_F(EventManTest, DeliveryOrderIsPriorityThenNewestFirst) {
    struct Sub {
        uint64_t user;
        int priority;
    };
    struct Case {
        std::vector<Sub> subs;
        std::vector<std::string> expected;
    } cases[] = {
        {{{1, 2}, {2, 4}}, {"2:5", "1:5"}},
        {{{1, 4}, {2, 2}}, {"1:5", "2:5"}},
        {{{1, 2}, {2, 2}, {3, 2}}, {"3:5", "2:5", "1:5"}},
        {{{1, 2}, {2, 4}, {3, 3}, {4, 4}, {5, 2}}, {"4:5", "2:5", "3:5", "5:5", "1:5"}},
    };
    for (const Case& c : cases) {
        EventMan::Init();
        g_log.clear();
        for (const Sub& s : c.subs) EventMan::Subscribe(5, Record, s.user, s.priority);
        EXPECT_EQ(EventMan::Post(5, nullptr, 0), -1);
        EXPECT_EQ(g_log, c.expected);
    }
}

TEST_F(EventManTest, NestedPostsReachEachListenerOncePerOutermostDelivery) {
    EventMan::Subscribe(1, PostTwo, 10, 2);
    EventMan::Subscribe(1, PostTwo, 11, 2);
    EventMan::Subscribe(2, Record, 20, 2);
    EventMan::Post(1, nullptr, 0);
    // B's listener answers the first nested post only.
    EXPECT_EQ(g_log, (std::vector<std::string>{"11:1", "20:2", "10:1"}));

    // Two posts from outside any handler are two outermost deliveries: the nesting above
    // has unwound and cleared its marks.
    g_log.clear();
    EventMan::Post(2, nullptr, 0);
    EventMan::Post(2, nullptr, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"20:2", "20:2"}));
}

int s_selfPosts;
int PostSelf(int event, const void*, uint64_t) {
    // Its mark is set only after it returns, so its own nested post reaches it again.
    if (++s_selfPosts < 3) EventMan::Post(event, nullptr, 0);
    return 0;
}

TEST_F(EventManTest, ListenerPostingItsOwnEventIsCalledAgain) {
    s_selfPosts = 0;
    EventMan::Subscribe(7, PostSelf, 0, 2);
    EventMan::Post(7, nullptr, 0);
    EXPECT_EQ(s_selfPosts, 3);
}

int s_seenPayload;
int ReadPayload(int, const void* payload, uint64_t) {
    s_seenPayload = *static_cast<const int*>(payload);
    g_log.push_back("p" + std::to_string(s_seenPayload));
    return 0;
}

int s_queueBelow;
// During a flush, queues event 4 with payload 99 into the lowest free slot.
int QueueAnother(int event, const void* payload, uint64_t user) {
    Record(event, payload, user);
    int v = 99;
    s_queueBelow = EventMan::Post(4, &v, 1);
    return 0;
}

TEST_F(EventManTest, DeferredEventsFlushInSlotOrder) {
    EventMan::Subscribe(4, ReadPayload, 0, 2);
    for (int v : {1, 2, 3}) EXPECT_EQ(EventMan::Post(4, &v, 1), v - 1);
    EXPECT_TRUE(g_log.empty());
    EventMan::FlushDeferred();
    EXPECT_EQ(g_log, (std::vector<std::string>{"p1", "p2", "p3"}));
    // Each slot was freed at its delivery: a second flush has nothing, and slots 0.. are free.
    g_log.clear();
    EventMan::FlushDeferred();
    EXPECT_TRUE(g_log.empty());

    // Queued during a flush: slot 0 is still held while it is delivered, so the new
    // event takes slot 2 (after the scan position) and is delivered in the same flush.
    EventMan::Subscribe(9, QueueAnother, 1, 2);
    EXPECT_EQ(EventMan::Post(9, nullptr, 1), 0);
    int v = 5;
    EXPECT_EQ(EventMan::Post(4, &v, 1), 1);
    EventMan::FlushDeferred();
    EXPECT_EQ(s_queueBelow, 1 + 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1:9", "p5", "p99"}));
}

TEST_F(EventManTest, EventQueuedBelowTheScanWaitsForTheNextFlush) {
    EventMan::Subscribe(9, QueueAnother, 1, 2);
    EventMan::Subscribe(4, ReadPayload, 0, 2);
    int v = 7;
    EventMan::Post(4, &v, 1);      // slot 0
    EventMan::Post(9, nullptr, 1);  // slot 1; its handler queues into the freed slot 0
    EventMan::FlushDeferred();
    EXPECT_EQ(s_queueBelow, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p7", "1:9"}));
    // Slot 0 holds the new event 4: a post now takes slot 1.
    EXPECT_EQ(EventMan::Post(9, nullptr, 1), 1);
    EventMan::CancelDeferred(9, 1);
    g_log.clear();
    EventMan::Unsubscribe(9, QueueAnother, -1);
    EventMan::FlushDeferred();
    EXPECT_EQ(g_log, (std::vector<std::string>{"p99"}));
}

TEST_F(EventManTest, CancelBySlotAndByNumber) {
    struct Case {
        std::vector<int> queued;  // event numbers, slots 0..
        int cancelEvent, cancelSlot, result;
        int firstFree;                  // the slot the next post takes
        std::vector<std::string> flushed;  // what is left, delivered in slot order
    } cases[] = {
        {{69, 68, 69, 15}, 69, -1, 1, 0, {"0:68", "0:15"}},
        {{68}, 69, -1, 1, 1, {"0:68"}},
        {{69, 68}, 68, 1, 1, 1, {"0:69"}},
        {{69}, 69, 1, 0, 1, {"0:69"}},  // a free slot: 0, nothing changes
        {{69}, 69, 64, 0, 1, {"0:69"}},  // no such slot
    };
    for (const Case& c : cases) {
        EventMan::Init();
        g_log.clear();
        for (int e : {15, 68, 69}) EventMan::Subscribe(e, Record, 0, 2);
        for (int e : c.queued) EventMan::Post(e, nullptr, 1);
        EXPECT_EQ(EventMan::CancelDeferred(c.cancelEvent, c.cancelSlot), c.result);
        const int free = EventMan::Post(70, nullptr, 1);  // no listener: not in the log
        EXPECT_EQ(free, c.firstFree);
        EventMan::FlushDeferred();
        EXPECT_EQ(g_log, c.flushed);
    }
}

TEST_F(EventManTest, Unsubscribe) {
    int first = EventMan::Subscribe(3, Record, 1, 2);
    int second = EventMan::Subscribe(3, Record, 2, 2);  // delivered first
    EventMan::Subscribe(3, RecordOther, 3, 2);
    EXPECT_EQ(EventMan::Unsubscribe(3, Record, first + 100), nullptr);  // a free slot
    EXPECT_EQ(EventMan::Unsubscribe(4, Record, first), nullptr);        // listens to 3, not 4
    EXPECT_EQ(EventMan::Unsubscribe(3, Record, -1), Record);            // the first in delivery order
    EventMan::Post(3, nullptr, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"3:3", "1:3"}));
    EXPECT_EQ(EventMan::Unsubscribe(3, Record, second), nullptr);  // already gone
    EXPECT_NE(EventMan::Unsubscribe(3, RecordOther, -1), nullptr);
    EXPECT_NE(EventMan::Unsubscribe(3, Record, first), nullptr);
    EXPECT_EQ(EventMan::Unsubscribe(3, Record, -1), nullptr);
    g_log.clear();
    EventMan::Post(3, nullptr, 0);
    EXPECT_TRUE(g_log.empty());
    // Freed slots are taken again lowest first.
    EXPECT_EQ(EventMan::Subscribe(3, Record, 9, 2), 0);
}

int RemoveSelf(int event, const void* payload, uint64_t user) {
    Record(event, payload, user);
    EventMan::Unsubscribe(event, RemoveSelf, -1);
    return 0;
}

TEST_F(EventManTest, HandlerMayUnsubscribeItselfDuringDelivery) {
    EventMan::Subscribe(6, Record, 1, 2);
    EventMan::Subscribe(6, RemoveSelf, 2, 2);
    EventMan::Post(6, nullptr, 0);
    // The removal shortens the walk by one step, as the count is read again each step.
    EXPECT_EQ(g_log, (std::vector<std::string>{"2:6"}));
    g_log.clear();
    EventMan::Post(6, nullptr, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1:6"}));
}

TEST_F(EventManTest, TablesHoldTheirSizesAndAFullTableNeverOverruns) {
    EXPECT_EQ(EventMan::kEventCount, 114);
    for (int i = 0; i < EventMan::kListenerSlots; ++i) EXPECT_EQ(EventMan::Subscribe(i % 114, Record, 0, 2), i);
    EXPECT_EXIT(EventMan::Subscribe(113, Record, 0, 2), ::testing::ExitedWithCode(1),
                "EventMan::Subscribe\\(\\) - all 384 listener slots in use");

    EventMan::Init();
    for (int i = 0; i < EventMan::kDeferredSlots; ++i) EXPECT_EQ(EventMan::Post(69, nullptr, 1), i);
    testing::internal::CaptureStdout();
    EXPECT_EQ(EventMan::Post(69, nullptr, 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EventMan::Post() - deferred queue full, event 69 dropped\n");
    EXPECT_EQ(EventMan::Post(114, nullptr, 0), -1);  // no such event: nothing indexed
    EXPECT_EQ(EventMan::Post(-1, nullptr, 1), -1);
}

TEST_F(EventManTest, DeferredPayloadCopiesAtMost36Bytes) {
    struct Big {
        unsigned char bytes[36];
    } big;
    for (int i = 0; i < 36; ++i) big.bytes[i] = static_cast<unsigned char>(i + 1);
    static unsigned char seen[36];
    EventMan::Subscribe(69, [](int, const void* p, uint64_t) {
        std::memcpy(seen, p, 36);
        return 0;
    }, 0, 2);
    EventMan::Post(69, &big, 1);
    // A short payload is copied by its own size; the rest of the slot is zero.
    short small = 0x0102;
    EventMan::Post(69, &small, 1);
    EventMan::CancelDeferred(69, 1);
    EventMan::FlushDeferred();
    EXPECT_EQ(std::memcmp(seen, big.bytes, 36), 0);
    EventMan::Post(69, &small, 1);
    EventMan::FlushDeferred();
    EXPECT_EQ(seen[0], 0x02);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[35], 0);
}

// What the last listener saw: the pointer it was handed and the whole payload behind it.
const void* s_seenAt;
unsigned char s_seenBytes[EventMan::kPayloadBytes];
int ReadWholePayload(int, const void* payload, uint64_t) {
    s_seenAt = payload;
    std::memset(s_seenBytes, 0xEE, sizeof s_seenBytes);
    // Byte by byte, so that the address sanitizer checks every byte read.
    const auto* bytes = static_cast<const unsigned char*>(payload);
    if (bytes != nullptr) {
        for (int i = 0; i < EventMan::kPayloadBytes; ++i) s_seenBytes[i] = bytes[i];
    }
    return 0;
}

// Handlers get no size and may read a whole payload, so an immediate post shorter than one
// must not hand them the poster's own, shorter buffer.
TEST_F(EventManTest, ImmediatePayloadReachesListenersWholeAndZeroPadded) {
    EventMan::Subscribe(2, ReadWholePayload, 0, 2);
    int32_t word = 0x11223344;
    int16_t half = 0x5566;
    int32_t words[5] = {1, 2, 3, 4, 5};
    int32_t full[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    struct Case {
        const char* name;
        std::function<void()> post;
        const void* buffer;
        int bytes;  // of the poster's buffer that reach the listener; the rest reads zero
    } cases[] = {
        {"one word", [&] { EventMan::Post(2, &word, 0); }, &word, 4},
        {"a short", [&] { EventMan::Post(2, &half, 0); }, &half, 2},
        {"word with its size", [&] { EventMan::Post(2, &word, 0, 4); }, &word, 4},
        {"array of words, whole", [&] { EventMan::Post(2, words, 0); }, words, 20},
        {"size 0", [&] { EventMan::Post(2, &word, 0, 0); }, &word, 0},
        {"whole payload", [&] { EventMan::Post(2, full, 0); }, full, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.post();
        EXPECT_EQ(std::memcmp(s_seenBytes, c.buffer, static_cast<size_t>(c.bytes)), 0);
        for (int i = c.bytes; i < EventMan::kPayloadBytes; ++i) EXPECT_EQ(s_seenBytes[i], 0) << "byte " << i;
        // A whole payload is still the poster's own buffer.
        if (c.bytes == EventMan::kPayloadBytes) {
            EXPECT_EQ(s_seenAt, c.buffer);
        }
    }
    // No payload stays none: a listener can still tell it was given nothing.
    EventMan::Post(2, nullptr, 0);
    EXPECT_EQ(s_seenAt, nullptr);
}

// A handler that writes into its payload: the close-play mark word 7 for every later listener.
int MarkClose(int, const void* payload, uint64_t) {
    int32_t* w = static_cast<int32_t*>(const_cast<void*>(payload));
    w[1] = 42;
    w[7] = 1;
    return 0;
}

TEST_F(EventManTest, HandlerWritesReachLaterListenersAndThePostersOwnBytes) {
    EventMan::Subscribe(43, ReadWholePayload, 0, 2);
    EventMan::Subscribe(43, MarkClose, 0, 4);
    auto wordAt = [](int i) {
        int32_t v;
        std::memcpy(&v, s_seenBytes + 4 * i, 4);
        return v;
    };

    // A whole payload: the writes land in the poster's buffer, as they always did.
    int32_t full[9] = {3, 1, 0, 0, 0, 2, 0, 0, 0};
    EventMan::Post(43, full, 0);
    EXPECT_EQ(wordAt(1), 42);
    EXPECT_EQ(wordAt(7), 1);
    EXPECT_EQ(full[1], 42);
    EXPECT_EQ(full[7], 1);

    // A short one: later listeners see every write in the padded payload; the poster gets
    // back what was written within its own bytes, and nothing past them.
    struct Short {
        int32_t w[2];
        int32_t guard;
    } poster{{3, 1}, 77};
    EventMan::Post(43, poster.w, 0);
    EXPECT_EQ(wordAt(1), 42);
    EXPECT_EQ(wordAt(7), 1);
    EXPECT_EQ(poster.w[0], 3);
    EXPECT_EQ(poster.w[1], 42);
    EXPECT_EQ(poster.guard, 77);

    // Nothing is written back when no handler wrote: a poster may post read-only data.
    EventMan::Unsubscribe(43, MarkClose, -1);
    static const int32_t kReadOnly[2] = {5, 6};
    EventMan::Post(43, kReadOnly, 0);
    EXPECT_EQ(wordAt(0), 5);
    EXPECT_EQ(wordAt(2), 0);
}

// The ledger's line of a payload that a handler changed says what the poster sent, whether the
// handler wrote into the poster's own buffer, a padded copy or a queued slot. Run in a process
// of its own, where the ledger is switched on before its first post.
// Posts event 43 three ways to listeners that mark its close word, and ends the process with
// the ledger's lines on its error output: 0 when the handlers did write.
void PostMarkedAndPrintTheLedger() {
    ::setenv("KORVO_EVENTLOG", "1", 1);
    ::unsetenv("KORVO_LOG");
    EventMan::Init();
    EventMan::Subscribe(43, ReadWholePayload, 0, 2);
    EventMan::Subscribe(43, MarkClose, 0, 4);
    testing::internal::CaptureStdout();
    int32_t full[9] = {3, 1, 0, 0, 0, 2, 0, 0, 0};
    EventMan::Post(43, full, 0);
    int32_t two[2] = {3, 1};
    EventMan::Post(43, two, 0);
    int32_t queued[9] = {5, 1, 0, 0, 0, 4, 0, 0, 0};
    EventMan::Post(43, queued, 1);
    EventMan::FlushDeferred();
    const std::string ledger = testing::internal::GetCapturedStdout();
    std::fputs(ledger.c_str(), stderr);
    std::exit(full[7] == 1 && s_seenBytes[28] == 1 ? 0 : 1);
}

TEST_F(EventManTest, TheLedgerPrintsThePayloadAsPosted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PostMarkedAndPrintTheLedger(), ::testing::ExitedWithCode(0),
                "Event [-0-9]+ 43 \\{3, 1, 0, 0, 0, 2, 0, 0, 0\\} handlers 2\n"
                "Event [-0-9]+ 43 \\{3, 1\\} handlers 2\n"
                "Event [-0-9]+ 43 \\{5, 1, 0, 0, 0, 4, 0, 0, 0\\} handlers 2 deferred\n");
}

AnimTagRecord g_anim[3];
int AnimCount() { return 3; }
const AnimTagRecord* AnimGet(int i) { return &g_anim[i]; }
std::vector<AnimTagEvent> g_tags;

TEST_F(EventManTest, AnimationTagsPostEvent85) {
    g_anim[0] = AnimTagRecord{};
    g_anim[0].player = 12;
    g_anim[0].team = 1;
    g_anim[0].tags[0] = {1, 40, 0.5f};
    g_anim[0].tags[19] = {1, 41, 1.25f};
    g_anim[1] = AnimTagRecord{};
    g_anim[1].player = -1;  // no player: skipped
    g_anim[1].team = 0;
    g_anim[1].tags[0] = {1, 50, 0.0f};
    g_anim[2] = AnimTagRecord{};
    g_anim[2].player = 3;
    g_anim[2].team = 0;
    g_anim[2].tags[5] = {1, 7, 2.0f};
    g_tags.clear();
    EventMan::Subscribe(85, [](int, const void* p, uint64_t) {
        g_tags.push_back(*static_cast<const AnimTagEvent*>(p));
        return 0;
    }, 0, 2);
    EventMan::AnimEventsPost();  // nothing registered yet
    EXPECT_TRUE(g_tags.empty());
    EventMan::AnimTagRegistrySet(AnimCount, AnimGet);
    EventMan::AnimEventsPost();
    EventMan::AnimTagRegistrySet(nullptr, nullptr);
    ASSERT_EQ(g_tags.size(), 3u);
    EXPECT_EQ(g_tags[0].player, 12);
    EXPECT_EQ(g_tags[0].home, 1);
    EXPECT_EQ(g_tags[0].tagId, 40);
    EXPECT_EQ(g_tags[1].tagTime, 1.25f);
    EXPECT_EQ(g_tags[2].player, 3);
    EXPECT_EQ(g_tags[2].home, 0);
    EXPECT_EQ(g_tags[2].tagId, 7);
}

}  // namespace

// Static game objects are built before main and may subscribe before the bus is
// initialised; in a fresh process that must work, not loop on a zeroed list.
TEST(EventManBeforeInitTest, SubscribeAndPostBeforeInit) {
    // "threadsafe" re-runs the test binary for the child, so its tables are fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int calls = 0;
            auto handler = [](int, const void*, uint64_t user) {
                ++*reinterpret_cast<int*>(user);
                return 0;
            };
            EventMan::Subscribe(7, handler, reinterpret_cast<uint64_t>(&calls), 2);
            EventMan::Subscribe(7, handler, reinterpret_cast<uint64_t>(&calls), 3);
            EventMan::Post(7, nullptr, false, 0);
            std::exit(calls == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
