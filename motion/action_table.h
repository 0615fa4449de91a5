// Action tables: the static rows from which every role picks its animations, their keyed
// look-up, the random variant choice that never repeats the previous variant, and the
// batter's appearance record (PlayerSetup) that picks among the batter's rows.
//
// A row is {animation id of database 0, weight 1, keys}; the last word always holds the
// first key. An array whose keys run over F, G (and H) values holds its rows with the
// first key varying fastest, so the row of keys (a, b, c) is number a + F * (b + G * c).
// The tables are compiled in; nothing is read from a file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/vector_math.h"

struct PlayerRecord;

// Row layouts. Every row begins with the animation id (-1: no animation) and a weight
// that nobody reads; the keys follow, the first key always last.
struct ActionRow {
    int32_t animation;
    int32_t weight;
};
struct ActionRow1 : ActionRow {
    int32_t k1;
};
struct ActionRow1R : ActionRow {
    int32_t reserved;
    int32_t k1;
};
struct ActionRow2 : ActionRow {
    int32_t k2;
    int32_t k1;
};
struct ActionRow2R : ActionRow {
    int32_t reserved;
    int32_t k2;
    int32_t k1;
};
struct ActionRow3 : ActionRow {
    int32_t k3;
    int32_t k2;
    int32_t k1;
};
static_assert(sizeof(ActionRow1) == 12 && sizeof(ActionRow1R) == 16 && sizeof(ActionRow2) == 16);
static_assert(sizeof(ActionRow2R) == 20 && sizeof(ActionRow3) == 20);

template <class Row>
constexpr bool RowKeysEqual(const Row& r, int k1, int k2, int k3) {
    bool eq = r.k1 == k1;
    if constexpr (requires { r.k2; }) eq = eq && r.k2 == k2;
    if constexpr (requires { r.k3; }) eq = eq && r.k3 == k3;
    return eq;
}

// One array of F x G x H rows.
template <class Row, int F, int G = 1, int H = 1>
struct ActionTable {
    static constexpr int kRows = F * G * H;
    Row rows[kRows];

    // Fills the rows from the animation ids in storage order (first key fastest) and
    // stores each row's keys as its position.
    constexpr explicit ActionTable(const int32_t (&ids)[kRows]) : rows{} {
        for (int i = 0; i < kRows; ++i) {
            Row& r = rows[i];
            r.animation = ids[i];
            r.weight = 1;
            const int a = i % F;
            const int b = (i / F) % G;
            const int c = i / (F * G);
            r.k1 = a;
            if constexpr (requires { r.k2; }) r.k2 = b;
            if constexpr (requires { r.k3; }) r.k3 = c;
            if constexpr (requires { r.reserved; }) r.reserved = 0;
        }
    }

    // The row of the keys, or null. Only the upper bounds are tested on the fast path;
    // callers never pass negative keys. A row without animation is returned as it is.
    const Row* Get(int k1, int k2 = 0, int k3 = 0) const {
        if (k1 < F && k2 < G && k3 < H) {
            const Row& r = rows[k1 + F * (k2 + G * k3)];
            if (RowKeysEqual(r, k1, k2, k3)) {
                return &r;
            }
        }
        for (const Row& r : rows) {
            if (RowKeysEqual(r, k1, k2, k3)) {
                return &r;
            }
        }
        return nullptr;
    }
};

// Variant choice without repeat over n variants against the start function's memory
// word (0 at program start). A memory of -1 or below draws once, r mod n, without the
// timer term; n == 1 draws once, ignores it and stores 0. Returns the variant and stores
// it in the memory.
int VariantDraw(int32_t* memory, int n);

// The batter's appearance and stance record.
struct PlayerSetup {
    int32_t stanceIndex;  // 0-25
    Vec3 onDeck;          // the batting side's on-deck point
    int32_t group;        // 1 when (onDeck.x > 0) == (battingSide != 0)
    int32_t onDeckRight;  // 1 when onDeck.x > 0; nothing reads it
    int32_t build;        // 0-4
    int32_t extra;        // roster byte 56 carried along
    int32_t battingSide;  // 1 bats right (as authored), 0 bats left (mirrored)
    int32_t kind;         // 0, 1 or 2
    int32_t rosterId;

    static void Set(PlayerSetup* s, int stanceIndex, const Vec3* onDeck, int build, int extra, int battingSide,
                    int kind);
    // From the roster player's record; also tells the player's model his batting hand.
    static void FromRoster(PlayerSetup* s, const PlayerRecord* record);
    // build = the class of the stance animation loaded for the slot (database 1); a slot
    // outside the stance database leaves it.
    static void ClassSet(PlayerSetup* s, int stanceSlot);
};

// Record bytes the set-up reads.
namespace player_setup_bytes {
constexpr int kId = 4, kBatColour = 50, kThrows = 52, kBats = 53, kKind = 54, kBuild = 55, kExtra = 56;
constexpr int kPitchingMotion = 58, kStance = 60;
}  // namespace player_setup_bytes
