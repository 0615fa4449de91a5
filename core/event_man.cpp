#include "core/event_man.h"
#include "core/game_events.h"

#include <cstdio>
#include <cstring>

#include "platform/debug_log.h"
#include "platform/halt.h"
#include "platform/pad.h"
#include "platform/settings.h"

namespace {

struct Listener {
    int inUse;
    int called;
    int event;
    EventHandler handler;
    int priority;
    int next;
    uint64_t user;
};

// The empty list is the initial state, so a listener that subscribes before
// EventMan::Init (a static object built before main) cannot walk a zeroed list.
struct ListHead {
    int first = -1;
    int count = 0;
};

struct Deferred {
    int inUse;
    int event;
    int size;  // the poster's payload bytes, for the event ledger
    unsigned char payload[EventMan::kPayloadBytes];
};

Listener s_listeners[EventMan::kListenerSlots];
ListHead s_lists[EventMan::kEventCount];
Deferred s_deferred[EventMan::kDeferredSlots];
int s_depth;

int (*s_animCount)();
const AnimTagRecord* (*s_animGet)(int);

bool ValidEvent(int event) { return event >= 0 && event < EventMan::kEventCount; }

void ClearCalledMarks() {
    for (Listener& l : s_listeners) l.called = 0;
}

// Unlinks slot from its event's list; the slot's own next stays, so a delivery walking
// through a listener that removed itself can still step on.
void Unlink(int event, int slot) {
    ListHead& head = s_lists[event];
    if (head.first == slot) {
        head.first = s_listeners[slot].next;
    } else {
        int i = head.first;
        while (i != -1 && s_listeners[i].next != slot) i = s_listeners[i].next;
        if (i == -1) return;
        s_listeners[i].next = s_listeners[slot].next;
    }
    head.count--;
    s_listeners[slot].inUse = 0;
}

// The event ledger (KORVO_EVENTLOG=1): one debug line per delivery, written once its
// handlers have run, so a nested post's line comes before the line of the post it came from.
// "Event FRAME N {WORDS} handlers H": the frame of the pad script, the event, the payload's
// words as the poster gave them (none without a payload), the listeners that took it.
bool LedgerOn() {
    static const bool on = plat::EventLog();
    return on;
}

// The payload as it was posted, taken before its handlers run: a handler may write into it
// (a close play marked for the later listeners), and the ledger says what the poster sent.
struct Posted {
    int words = 0;
    int32_t word[EventMan::kPayloadBytes / 4] = {};
};

Posted PostedWords(const void* payload, int size) {
    Posted p;
    if (payload == nullptr || !LedgerOn()) return p;
    p.words = (size > EventMan::kPayloadBytes ? EventMan::kPayloadBytes : size) / 4;
    if (p.words > 0) std::memcpy(p.word, payload, static_cast<size_t>(p.words) * 4);
    return p;
}

void LedgerLine(int event, const Posted& posted, int handled, const char* how) {
    char text[256];
    int n = std::snprintf(text, sizeof text, "Event %d %d {", plat::PadHostFrame(), event);
    for (int w = 0; w < posted.words; ++w) {
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), w ? ", %d" : "%d", static_cast<int>(posted.word[w]));
    }
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "} handlers %d%s\n", handled, how);
    plat::DebugPrint("%s", text);
}

// Returns how many listeners were called.
int Deliver(int event, const void* payload) {
    s_depth++;
    int called = 0;
    int i = s_lists[event].first;
    // The count is read again at each step: removals during the walk shorten it.
    for (int step = 0; step < s_lists[event].count && i != -1; ++step) {
        Listener& l = s_listeners[i];
        if (l.inUse && !l.called) {
            l.handler(event, payload, l.user);
            l.called = 1;
            ++called;
        }
        i = l.next;
    }
    int wasOutermost = (s_depth == 1);
    s_depth--;
    if (wasOutermost) ClearCalledMarks();
    return called;
}

}  // namespace

void EventMan::Init() {
    for (Listener& l : s_listeners) l = Listener{0, 0, -1, nullptr, 0, -1, 0};
    for (ListHead& h : s_lists) h = ListHead{-1, 0};
    for (Deferred& d : s_deferred) {
        d.inUse = 0;
        d.event = -1;
        d.size = 0;
        std::memset(d.payload, 0, sizeof(d.payload));
    }
    s_depth = 0;
}

int EventMan::Subscribe(int event, EventHandler handler, uint64_t user, int priority) {
    if (!ValidEvent(event)) plat::Halt("EventMan::Subscribe() - bad event number %d\n", event);
    int slot = -1;
    for (int i = 0; i < kListenerSlots; ++i) {
        if (!s_listeners[i].inUse) {
            slot = i;
            break;
        }
    }
    if (slot < 0) plat::Halt("EventMan::Subscribe() - all %d listener slots in use (event %d)\n", kListenerSlots, event);

    Listener& l = s_listeners[slot];
    l = Listener{1, 0, event, handler, priority, -1, user};

    // Before the first listener of lower or equal priority: newest first among equals.
    ListHead& head = s_lists[event];
    int prev = -1;
    int i = head.first;
    while (i != -1 && s_listeners[i].priority > priority) {
        prev = i;
        i = s_listeners[i].next;
    }
    l.next = i;
    if (prev == -1) {
        head.first = slot;
    } else {
        s_listeners[prev].next = slot;
    }
    head.count++;
    // The ledger's listeners: which events some handler waits for in this run.
    if (LedgerOn()) plat::DebugPrint("Listen %d %d priority %d\n", plat::PadHostFrame(), event, priority);
    return slot;
}

EventHandler EventMan::Unsubscribe(int event, EventHandler handler, int slot) {
    if (!ValidEvent(event)) return nullptr;
    if (slot == -1) {
        for (int i = s_lists[event].first; i != -1; i = s_listeners[i].next) {
            if (s_listeners[i].handler == handler) {
                slot = i;
                break;
            }
        }
        if (slot == -1) return nullptr;
    } else if (slot < 0 || slot >= kListenerSlots || !s_listeners[slot].inUse || s_listeners[slot].event != event) {
        return nullptr;
    }
    EventHandler removed = s_listeners[slot].handler;
    Unlink(event, slot);
    return removed != nullptr ? removed : handler;
}

int EventMan::Post(int event, const void* payload, int deferred, int size) {
    if (!ValidEvent(event)) {
        std::printf("EventMan::Post() - bad event number %d\n", event);
        return -1;
    }
    if (!deferred) {
        const Posted posted = PostedWords(payload, size);
        if (payload == nullptr || size >= kPayloadBytes) {
            const int called = Deliver(event, payload);
            if (LedgerOn()) LedgerLine(event, posted, called, "");
            return -1;
        }
        // Handlers get no size and may read a whole payload: a shorter one goes out padded.
        const size_t own = size > 0 ? static_cast<size_t>(size) : 0;
        unsigned char padded[kPayloadBytes] = {};
        std::memcpy(padded, payload, own);
        const int called = Deliver(event, padded);
        if (LedgerOn()) LedgerLine(event, posted, called, "");
        // A handler may write into its payload for the poster to read after the post: what
        // changed within the poster's bytes goes back, and only a change, so a read-only
        // payload that no handler wrote is never written.
        if (own > 0 && std::memcmp(padded, payload, own) != 0) std::memcpy(const_cast<void*>(payload), padded, own);
        return -1;
    }
    for (int i = 0; i < kDeferredSlots; ++i) {
        Deferred& d = s_deferred[i];
        if (d.inUse) continue;
        d.inUse = 1;
        d.event = event;
        std::memset(d.payload, 0, sizeof(d.payload));
        if (size > kPayloadBytes) size = kPayloadBytes;
        d.size = payload != nullptr && size > 0 ? size : 0;
        if (payload != nullptr && size > 0) std::memcpy(d.payload, payload, static_cast<size_t>(size));
        return i;
    }
    // No room: the event is lost, but loudly, and the caller learns it from -1.
    std::printf("EventMan::Post() - deferred queue full, event %d dropped\n", event);
    return -1;
}

void EventMan::FlushDeferred() {
    for (int i = 0; i < kDeferredSlots; ++i) {
        Deferred& d = s_deferred[i];
        if (!d.inUse) continue;
        const Posted posted = PostedWords(d.payload, d.size);
        const int called = Deliver(d.event, d.payload);
        if (LedgerOn()) LedgerLine(d.event, posted, called, " deferred");
        d.inUse = 0;
    }
    ClearCalledMarks();
    s_depth = 0;
}

int EventMan::CancelDeferred(int event, int slot) {
    if (slot == -1) {
        for (Deferred& d : s_deferred) {
            if (d.inUse && d.event == event) d.inUse = 0;
        }
        return 1;
    }
    if (slot < 0 || slot >= kDeferredSlots || !s_deferred[slot].inUse) return 0;
    s_deferred[slot].inUse = 0;
    return 1;
}

void EventMan::AnimTagRegistrySet(int (*count)(), const AnimTagRecord* (*get)(int)) {
    s_animCount = count;
    s_animGet = get;
}

void EventMan::AnimEventsPost() {
    if (s_animCount == nullptr || s_animGet == nullptr) return;
    int n = s_animCount();
    for (int i = 0; i < n; ++i) {
        const AnimTagRecord* r = s_animGet(i);
        if (r == nullptr || r->player == -1 || r->team == -1) continue;
        for (const AnimTagRecord::Tag& tag : r->tags) {
            if (tag.set) AnimEventPost(r->player, r->team == 1 ? 1 : 0, tag.id, tag.time);
        }
    }
}

void EventMan::AnimEventPost(int player, int home, int tagId, float tagTime) {
    AnimTagEvent e{.player = player, .home = home, .tagId = tagId, .tagTime = tagTime};
    Post(EVENT_ANIM_TAG, &e, 0);
}

