// The match program's event bus. Subsystems post numbered events (0..113) with a payload
// of at most 36 bytes; listeners register per number with a handler, a 64-bit user value
// and a priority. All storage is static; nothing is allocated.
#pragma once

#include <cstdint>
#include <type_traits>

// An event number 0..113. The payload of each is defined by whoever posts it.
using GameEvent = int;

// Called on delivery with the event number, the payload and the user value given at
// subscription. The payload is always a whole one, 36 bytes, or null when the poster gave
// none: the poster's own buffer for an immediate post of a whole payload, a zero-padded
// copy for a shorter one, the queued copy during a flush. The result is ignored. A handler
// may post, subscribe and unsubscribe.
using EventHandler = int (*)(int event, const void* payload, uint64_t user);

// Event 85, posted for every animation tag passed: 16 bytes.
struct AnimTagEvent {
    int player;   // player number
    int home;     // 1 when the character's team is 1, else 0
    int tagId;
    float tagTime;  // seconds into the animation
};
static_assert(sizeof(AnimTagEvent) == 16);

// What the bus reads of one character's animation record: its player and team numbers
// (-1 for people without one) and its pending tags, filled and cleared by play-back.
struct AnimTagRecord {
    static constexpr int kPendingTags = 20;
    struct Tag {
        int set;
        int id;
        float time;
    };
    int player;
    int team;
    Tag tags[kPendingTags];
};

class EventMan {
public:
    static constexpr int kEventCount = 114;
    static constexpr int kListenerSlots = 384;
    static constexpr int kDeferredSlots = 64;
    static constexpr int kPayloadBytes = 36;

    // Frees every listener and deferred slot, empties every list, depth 0.
    static void Init();

    // Takes the lowest free listener slot and links it before the first listener of the
    // event whose priority is lower than or equal to `priority`. Returns the slot index.
    // A full table is a programming error: the program halts with a message.
    static int Subscribe(int event, EventHandler handler, uint64_t user, int priority);

    // slot -1: removes the first listener of the event (in delivery order) with that
    // handler. Otherwise removes the given slot if it listens to the event. Returns the
    // handler on success, null when nothing was removed.
    static EventHandler Unsubscribe(int event, EventHandler handler, int slot);

    // `size` is how many payload bytes the poster's buffer holds.
    // deferred 0: delivers at once and returns -1. A payload shorter than 36 bytes reaches
    // the listeners as a zero-padded copy; what a handler writes into that copy within the
    // poster's bytes is copied back to the poster's buffer once the delivery is over.
    // deferred 1: copies `size` payload bytes (at most 36, the rest zero) into the lowest
    // free deferred slot and returns its index; when all 64 slots are taken the event is
    // dropped with a message and -1 is returned.
    static int Post(int event, const void* payload, int deferred, int size = kPayloadBytes);

    // Typed payloads carry their own size, so neither a queued copy nor a listener reads
    // past them: a pointer to one object, or an array of words taken whole (not as its
    // first element). nullptr is no payload; a pointer to void claims a whole payload.
    template <class P>
    static int Post(int event, const P& payload, int deferred) {
        if constexpr (std::is_null_pointer_v<P>) {
            return Post(event, static_cast<const void*>(nullptr), deferred, 0);
        } else if constexpr (std::is_array_v<P>) {
            static_assert(sizeof(P) <= kPayloadBytes, "event payload larger than 36 bytes");
            return Post(event, static_cast<const void*>(payload), deferred, static_cast<int>(sizeof(P)));
        } else {
            static_assert(std::is_pointer_v<P>, "an event payload is passed by pointer or as an array");
            using T = std::remove_cv_t<std::remove_pointer_t<P>>;
            if constexpr (std::is_void_v<T>) {
                return Post(event, static_cast<const void*>(payload), deferred, kPayloadBytes);
            } else {
                static_assert(sizeof(T) <= kPayloadBytes, "event payload larger than 36 bytes");
                return Post(event, static_cast<const void*>(payload), deferred, static_cast<int>(sizeof(T)));
            }
        }
    }

    // Delivers every queued event in slot order, freeing each slot after delivery.
    static void FlushDeferred();

    // slot >= 0: frees that deferred slot; 1 when it was in use, 0 when it was free.
    // slot -1: frees every deferred slot holding the event number; returns 1.
    static int CancelDeferred(int event, int slot);

    // Once per frame: posts event 85 for every pending animation tag of the characters
    // that the animation system lists (AnimTagRegistrySet; none listed, nothing posted).
    static void AnimEventsPost();
    static void AnimTagRegistrySet(int (*count)(), const AnimTagRecord* (*get)(int index));
    static void AnimEventPost(int player, int home, int tagId, float tagTime);
};
