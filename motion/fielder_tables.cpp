/*
 * Expands compact constant lines into the catch and throw tables before main runs, answers keyed
 * look-ups in them, and gathers throw candidates for a random pick. Data goes from kCatchLines and
 * kThrowKinds through Filler's constructor into the two tables, and from there to the look-ups or,
 * as row pointers, into g_fielderThrowList. FielderThrowListBuild must run before
 * FielderThrowListPick, which reads whatever the latest build left in that one shared list. Static
 * initialisers in other source files must not read the two tables, because they may run before
 * Filler has.
 */
#include "motion/fielder_tables.h"

#include <cstdint>

#include "core/timer.h"
#include "models/kinematics.h"
#include "motion/field_ball.h"
#include "platform/rand.h"

namespace {

FielderCatchRow FielderCatchTable[kFielderCatchRows];
FielderThrowRow FielderThrowTable[kFielderThrowRows];

// The value 0 in a location, ball speed or fielder speed column sets no condition.
constexpr int kAny = 0;
// Accepts speed class 2 as well as class 3.
constexpr int k23 = 4;
// Marks a slot without an animation; the look-ups turn such a row into null.
constexpr int kNo = -1;

// One band line of the catch table.
struct CatchLine {
    // The group and the stored band choose where the line's four rows lie, while the key band is
    // what a look-up compares. They differ in one line, the second of group 3, stored at band 1
    // under key 0.
    int group, priority;
    float reach;
    int storedBand, keyBand, location, ballSpeed, fielderSpeed;
    // Indexed by the direction class 0 to 3.
    int anim[4];
};

// Each line fills four neighbouring rows, one for each direction. Band positions without a line
// here, among them all of groups 7, 9 and 10, keep the empty rows of Filler's first pass.
constexpr CatchLine kCatchLines[] = {
    {0, 1, 3, 0, 0, kAny, kAny, kAny, {173, kNo, kNo, kNo}},
    {0, 1, 3, 1, 1, kAny, kAny, kAny, {174, kNo, kNo, kNo}},
    {0, 1, 3, 2, 2, kAny, kAny, kAny, {171, kNo, kNo, kNo}},
    {0, 1, 3, 3, 3, kAny, kAny, kAny, {172, kNo, kNo, kNo}},
    {1, 3, 6, 0, 0, kAny, kAny, 3, {kNo, kNo, 152, 130}},
    {1, 3, 6, 1, 1, kAny, kAny, 3, {kNo, kNo, 153, 131}},
    {1, 3, 6, 2, 2, kAny, kAny, 3, {kNo, kNo, 150, 128}},
    {1, 3, 6, 3, 3, kAny, kAny, 2, {151, 431, 151, 129}},
    {2, 2, 6, 0, 0, kAny, kAny, 2, {156, kNo, 156, 134}},
    {2, 2, 6, 1, 1, kAny, kAny, 2, {kNo, 160, 157, 135}},
    {2, 2, 6, 2, 2, kAny, kAny, 2, {kNo, 160, 154, 132}},
    {2, 2, 6, 3, 3, kAny, kAny, 3, {155, 160, 155, 133}},
    {3, 5, 4, 0, 0, 1, 1, kAny, {127, kNo, 127, 127}},
    {3, 5, 3, 1, 0, 2, 1, kAny, {161, kNo, 161, 161}},
    {4, 4, 8, 0, 0, 2, 3, k23, {140, kNo, 140, 140}},
    {4, 4, 8, 1, 1, 2, kAny, k23, {141, kNo, 141, 141}},
    {4, 4, 8, 2, 2, 2, kAny, k23, {139, kNo, 139, 139}},
    {5, 1, 8, 0, 0, kAny, 3, k23, {143, 142, 148, 145}},
    {5, 1, 8, 1, 1, kAny, 3, k23, {143, 142, 149, 146}},
    {5, 1, 8, 2, 2, kAny, 3, k23, {143, 142, 147, 144}},
    {6, 4, 8, 0, 0, kAny, kAny, k23, {137, kNo, kNo, kNo}},
    {6, 4, 8, 1, 1, kAny, kAny, k23, {138, kNo, kNo, kNo}},
    {6, 4, 8, 2, 2, kAny, kAny, k23, {136, kNo, kNo, kNo}},
    {8, 5, 8, 2, 2, kAny, kAny, kAny, {426, 160, 159, 158}},
};

// Priority and reach of the groups' unlisted (empty) lines.
constexpr int kGroupPriority[11] = {1, 3, 2, 5, 4, 1, 4, 0, 5, 5, 5};
// Indexed by group, like the priorities. Where a group has lines, their own reach replaces this
// one: group 3 has 4 here, but its second line writes 3.
constexpr float kGroupReach[11] = {3, 6, 6, 4, 8, 8, 8, 3, 8, 3, 3};

// One line becomes eight throw rows, one for each octant, that share a distance window and, with
// one exception made in Filler, a speed class.
struct ThrowKind {
    int speedClass;
    float lo, hi;
    int anim[8];
};

// The position in this array is the kind. An automatic build compares speed class 0 or 1 and also
// admits 2, so classes 3 and 4 of kinds 0 and 1 can be reached just by asking for the kind.
constexpr ThrowKind kThrowKinds[17] = {
    {3, 0, 125, {215, 218, 219, 217, 216, 220, 222, 221}},
    {4, 0, 125, {223, 226, 227, 225, 224, 228, 230, 229}},
    {2, 125, 5000, {231, 232, kNo, kNo, kNo, kNo, kNo, 233}},
    {1, 0, 125, {kNo, 236, 237, 235, 234, 238, 240, 247}},
    {1, 0, 125, {241, 244, 245, 243, 242, 246, 247, 247}},
    {1, 0, 125, {kNo, 236, 237, 235, 234, 238, 249, 239}},
    {0, 0, 125, {251, 254, 255, 253, 252, 256, 258, 257}},
    {0, 0, 125, {259, 262, 263, 261, 260, 264, 266, 265}},
    {0, 16, 60, {kNo, 276, 277, 275, 294, 278, 280, 279}},
    {0, 26, 125, {kNo, 276, 277, 275, 294, 295, 297, 296}},
    {0, 26, 125, {281, 284, 285, 283, 282, kNo, kNo, kNo}},
    {0, 26, 125, {298, 301, 302, 300, 299, 303, 305, 304}},
    {2, 125, 5000, {286, 289, 290, 288, 287, 291, 293, 292}},
    {1, 8, 26, {248, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {2, 8, 26, {306, 309, 310, 308, 307, 311, 313, 312}},
    {2, 8, 26, {250, 309, 310, 308, 307, 311, 313, 312}},
    {2, 0, 26, {267, 270, 271, 269, 268, 272, 274, 273}},
};

struct Filler {
    // Works in two passes over the catch table: first an empty row with its keys in all 176
    // positions, then the listed lines on top. The second pass leaves group and direction alone,
    // so the first one must set them.
    Filler() {
        for (int group = 0; group < 11; ++group) {
            for (int band = 0; band < 4; ++band) {
                for (int dir = 0; dir < 4; ++dir) {
                    FielderCatchRow& r = FielderCatchTable[dir + 4 * (band + 4 * group)];
                    r = FielderCatchRow{};
                    r.animation = -1;
                    r.priority = kGroupPriority[group];
                    r.group = group;
                    r.band = band;
                    // Group 0 carries the any-direction key 5 in all its rows. A look-up with
                    // direction 5 therefore cannot index its row and finds it by the scan, in
                    // storage order.
                    r.direction = group == 0 ? 5 : dir;
                    r.reach = kGroupReach[group];
                }
            }
        }
        for (const CatchLine& l : kCatchLines) {
            for (int dir = 0; dir < 4; ++dir) {
                // Positions count direction fastest, then band, then group. The second line of
                // group 3 starts at 0 + 4 * (1 + 4 * 3) = 52.
                FielderCatchRow& r = FielderCatchTable[dir + 4 * (l.storedBand + 4 * l.group)];
                r.animation = l.anim[dir];
                r.priority = l.priority;
                // The key may differ from the position: rows 52 to 55 answer to band 0, the same
                // key as rows 48 to 51.
                r.band = l.keyBand;
                r.location = l.location;
                r.ballSpeed = l.ballSpeed;
                r.fielderSpeed = l.fielderSpeed;
                r.reach = l.reach;
            }
        }
        for (int kind = 0; kind < 17; ++kind) {
            for (int oct = 0; oct < 8; ++oct) {
                const ThrowKind& k = kThrowKinds[kind];
                // Kind 15 at octant 0 gets class 6 in place of its line's 2. The class test of an
                // automatic build refuses that row, while an explicit request for kind 15 still
                // takes it.
                FielderThrowTable[oct + 8 * kind] = FielderThrowRow{.animation = k.anim[oct],
                                                                    .weight = 1,
                                                                    .kind = kind,
                                                                    .speedClass = kind == 15 && oct == 0 ? 6 : k.speedClass,
                                                                    .octant = oct,
                                                                    .minDistance = k.lo,
                                                                    .maxDistance = k.hi};
            }
        }
    }
};
// Must stay below both tables: objects of one source file are initialised in order of definition,
// so a table defined later could be constructed over the rows written here.
const Filler g_filler;

// Small tables.
constexpr ActionTable<ActionRow1, 4> FielderState4Table({323, 320, 321, 322});
// Key 0 holds animation 0, which is a real row; -1 alone means empty.
constexpr ActionTable<ActionRow1, 3> FielderState5Table({0, 213, 214});
constexpr ActionTable<ActionRow1, 1> FielderState6Table({206});
constexpr ActionTable<ActionRow1, 3> FielderState7Table({426, 427, 428});
constexpr ActionTable<ActionRow1, 8> FielderState8Table({193, 193, 194, 192, 191, 195, 197, 196});
constexpr ActionTable<ActionRow1, 8> FielderState9Table({198, 201, 202, 200, 199, 203, 205, 204});
constexpr ActionTable<ActionRow1, 8> FielderCatchPointTable({175, 178, 179, 177, 176, 180, 182, 181});
constexpr ActionTable<ActionRow1, 8> FielderState11Table({183, 186, 187, 185, 184, 188, 190, 189});
constexpr ActionTable<ActionRow1, 2> FielderState12SideTable({162, 163});
// Key 1 is empty, so its getter returns null there.
constexpr ActionTable<ActionRow1, 2> FielderState12Table({183, -1});
constexpr ActionTable<ActionRow1, 4> FielderState14Table({207, 208, 209, 210});
// Stance change: first key the ready variant it leaves (fastest), second the one it enters.
constexpr ActionTable<ActionRow2, 3, 3> FielderState18Table({-1, 324, -1, 314, -1, -1, 329, -1, -1});
// Turn: first key the class (fastest), second the direction, third always 0.
constexpr ActionTable<ActionRow3, 3, 2, 2> FielderTurnTable({325, 315, 330, 327, 317, 332, 326, 316, 331, 328, 318, 333});
constexpr ActionTable<ActionRow1, 1> FielderState22Table({120});
constexpr ActionTable<ActionRow1, 1> FielderState23Table({125});
constexpr ActionTable<ActionRow1, 1> FielderState25Table({119});
constexpr ActionTable<ActionRow1, 1> FielderState26Table({124});
constexpr ActionTable<ActionRow1, 1> FielderState30Table({430});
// Receive: variant fastest, then the first-base flag.
constexpr ActionTable<ActionRow2, 4, 2> FielderReceiveTable({164, 170, 165, 166, 167, 167, 168, 169});

// Turns an empty row into null, so a caller has one test for both a key outside the table and an
// empty entry. A null passes through unchanged.
template <class Row>
const Row* NullTest(const Row* r) {
    return r && r->animation == -1 ? nullptr : r;
}

}  // namespace

// Its pointers lead into FielderThrowTable, which lives as long as the program, so a picked row
// stays valid after the next build; the list's contents do not.
FielderThrowList g_fielderThrowList;

// Hands out the live rows, writable because the catch planner keeps its scratch values in them.
FielderCatchRow* FielderCatchTableRows() { return FielderCatchTable; }
const FielderThrowRow* FielderThrowTableRows() { return FielderThrowTable; }

// Tries the slot the keys point to, then scans the table in storage order. The keys must not be
// negative, since just their upper limits are tested before they index.
FielderCatchRow* FielderCatchRowGet(int direction, int band, int group) {
    auto match = [&](const FielderCatchRow& r) {
        return r.direction == direction && r.band == band && r.group == group;
    };
    FielderCatchRow* found = nullptr;
    // The slot's stored keys are compared too, because position and key can differ: direction 0,
    // band 1, group 3 points to row 52, whose band key is 0, so the slot is refused and the scan
    // finds nothing.
    if (direction < 4 && band < 4 && group < 11 && match(FielderCatchTable[direction + 4 * (band + 4 * group)])) {
        found = &FielderCatchTable[direction + 4 * (band + 4 * group)];
    } else {
        for (FielderCatchRow& r : FielderCatchTable) {
            if (match(r)) {
                found = &r;
                break;
            }
        }
    }
    // The empty test comes after the search, so an empty row with matching keys ends it with null
    // and no later row is tried.
    return found && found->animation == -1 ? nullptr : found;
}

// Searches like the catch look-up, with a distance window that includes both ends. Kind 15 at 30
// ft gives null: 30 lies outside 8 to 26, and no second row carries the same octant and kind.
const FielderThrowRow* FielderThrowRowGet(int octant, int kind, float distance) {
    auto match = [&](const FielderThrowRow& r) {
        return r.octant == octant && r.kind == kind && r.minDistance <= distance && distance <= r.maxDistance;
    };
    const FielderThrowRow* found = nullptr;
    if (octant < 8 && kind < 17 && match(FielderThrowTable[octant + 8 * kind])) {
        found = &FielderThrowTable[octant + 8 * kind];
    } else {
        for (const FielderThrowRow& r : FielderThrowTable) {
            if (match(r)) {
                found = &r;
                break;
            }
        }
    }
    return found && found->animation == -1 ? nullptr : found;
}

// This getter and the others without NullTest read tables that hold no -1. Adding an empty entry
// to one of them means adding the test as well.
const ActionRow2* FielderReceiveRowGet(int variant, int firstBase) { return FielderReceiveTable.Get(variant, firstBase); }
const ActionRow1* FielderState4RowGet(int k) { return NullTest(FielderState4Table.Get(k)); }
const ActionRow1* FielderState5RowGet(int k) { return NullTest(FielderState5Table.Get(k)); }
const ActionRow1* FielderState6RowGet(int k) { return NullTest(FielderState6Table.Get(k)); }
const ActionRow1* FielderState7RowGet(int k) { return FielderState7Table.Get(k); }
const ActionRow1* FielderState8RowGet(int o) { return NullTest(FielderState8Table.Get(o)); }
const ActionRow1* FielderState9RowGet(int o) { return NullTest(FielderState9Table.Get(o)); }
const ActionRow1* FielderState12SideRowGet(int k) { return FielderState12SideTable.Get(k); }
const ActionRow1* FielderCatchPointRowGet(int o) { return NullTest(FielderCatchPointTable.Get(o)); }
const ActionRow1* FielderState11RowGet(int o) { return NullTest(FielderState11Table.Get(o)); }
const ActionRow1* FielderState12RowGet(int k) { return NullTest(FielderState12Table.Get(k)); }
const ActionRow1* FielderState14RowGet(int k) { return FielderState14Table.Get(k); }
// The arguments come in the reverse of the table's key order: (1, 0) reads position 0 + 3 * 1 and
// gives 314.
const ActionRow2* FielderState18RowGet(int second, int first) { return NullTest(FielderState18Table.Get(first, second)); }
// Reversed in the same way: (0, 1, 2) reads position 2 + 3 * 1 = 5 and gives 332.
const ActionRow3* FielderTurnRowGet(int third, int second, int first) {
    return NullTest(FielderTurnTable.Get(first, second, third));
}
const ActionRow1* FielderState22RowGet(int k) { return FielderState22Table.Get(k); }
const ActionRow1* FielderState23RowGet(int k) { return FielderState23Table.Get(k); }
const ActionRow1* FielderState25RowGet(int k) { return FielderState25Table.Get(k); }
const ActionRow1* FielderState26RowGet(int k) { return FielderState26Table.Get(k); }
const ActionRow1* FielderState30RowGet(int k) { return FielderState30Table.Get(k); }

// An explicit kind 0 to 16 is tested for octant and window alone. Another value searches all kinds
// with the speed class as well, and 17 adds the filters by place. If nothing fits, a fallback kind
// supplies one row. The last pick survives a build.
int FielderThrowListBuild(const int* octant, int kind, const Kinematics* fielder, float distance, float speedMph) {
    FielderThrowList& list = g_fielderThrowList;
    for (auto& r : list.rows) r = nullptr;
    list.count = 0;
    const int oct = *octant;
    // A speed of exactly 5 mph already belongs to class 1.
    const int s = speedMph < 5.0f ? 0 : 1;
    auto append = [&](const FielderThrowRow& r, bool checkClass) {
        if (r.animation == -1 || r.octant != oct || distance < r.minDistance || distance > r.maxDistance) return;
        if (checkClass && r.speedClass != s && r.speedClass != 2) return;
        // Cannot run past the array: it has room for all 136 rows, and a build offers a row here
        // at most once.
        list.rows[list.count++] = &r;
    };
    if (kind >= 0 && kind <= 16) {
        for (int o = 0; o < 8; ++o) append(FielderThrowTable[o + 8 * kind], false);
    } else {
        // Without a fielder the place counts as far from home.
        const bool near = fielder && fieldball::NearHome(&fielder->skel.position);
        for (int k = 0; k <= 16; ++k) {
            if (kind == 17) {
                if (k == 0 || k == 1 || k == 6 || k == 7) continue;
                // Far from home this leaves kinds 2 and 12, both with windows from 125 ft up, so a
                // shorter throw finds nothing here and takes the fallback.
                if (!near && (k == 3 || k == 4 || k == 5 || (k >= 8 && k <= 11) || (k >= 13 && k <= 16))) continue;
                if (near && k == 2) continue;
                // Near home and below 25 ft just kinds 14 and 16 remain; at 20 ft, standing,
                // octant 0 gives animations 306 and 267.
                if (near && distance < 25.0f && k != 14 && k != 16) continue;
            }
            for (int o = 0; o < 8; ++o) append(FielderThrowTable[o + 8 * k], true);
        }
    }
    if (list.count > 0) return 1;
    // Kind 0 has no substitute: the caller gets 0 and an empty list.
    if (kind == 0) return 0;
    // With the present windows a distance up to 26 ft selects kind 16, up to 125 kind 11, up to
    // 5000 kind 12, and beyond that kind 11 again. A far throw of 100 ft thus ends with kind 11.
    int fallback = 11;
    if (distance <= FielderThrowTable[8 * 16].maxDistance) fallback = 16;
    else if (distance <= FielderThrowTable[8 * 15].maxDistance) fallback = 15;
    else if (distance <= FielderThrowTable[8 * 11].maxDistance) fallback = 11;
    else if (distance <= FielderThrowTable[8 * 12].maxDistance) fallback = 12;
    for (int o = 0; o < 8; ++o) {
        const FielderThrowRow& r = FielderThrowTable[o + 8 * fallback];
        // The fallback row ignores the window and the speed class; the octant must still match.
        if (r.animation != -1 && r.octant == oct) {
            list.rows[list.count++] = &r;
            break;
        }
    }
    return list.count > 0 ? 1 : 0;
}

// Returns null for an empty list and the sole row of a list of one, even when that repeats. Longer
// lists are drawn again until the index changes, so two rows simply alternate.
const FielderThrowRow* FielderThrowListPick() {
    FielderThrowList& list = g_fielderThrowList;
    const int n = list.count;
    if (n == 0) return nullptr;
    int index = 0;
    if (n > 1) {
        do {
            const int64_t r = plat::Rand();
            const int64_t t = Timer::Ticks();
            // The last pick is remembered as an index, not as a row, and carries over to the next
            // list. As it starts at 0, the program's first pick from a longer list is not its
            // first row.
            index = static_cast<int32_t>((r + (t % 71717171)) % n);
        } while (index == list.lastPick);
    }
    list.lastPick = index;
    return list.rows[index];
}
