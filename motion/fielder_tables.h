// The fielder's action tables: every animation a fielder plays is a row of one of them.
// The catch table carries reach, priority and the conditions under which a catch may be
// chosen (and three scratch fields the catch planner rewrites), the throw table a
// distance window and a speed class per row. From the throw table the throw candidate
// list is built and a throw picked from it at random without repeating the last pick.
//
// The catch table's scratch fields and the throw list are single global instances that
// hold the result of the latest plan or build only: callers use them in the same step.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/action_table.h"

class Kinematics;

struct FielderCatchRow {
    int32_t animation;   // -1 empty row
    int32_t priority;    // 0 disables the row; higher wins among candidates
    int32_t group;       // 0-10
    int32_t band;        // height band 0-3; 5 any band
    int32_t direction;   // direction class 0-3; 5 any direction
    int32_t location;    // 0 any, 1 within 120 ft of home plate, 2 farther
    int32_t ballSpeed;   // 0 any, 1-3 that class, 4 class 2 or 3
    int32_t fielderSpeed;
    Vec3 catchPoint;     // scratch: where the catch tag puts the glove
    float reach;         // largest glove-to-ball distance at the catch
    float tagTime;       // scratch: the catch tag's time from the animation's start
    float missDistance;  // scratch: glove-to-ball distance; negative rejected, 1000 edge case
};

struct FielderThrowRow {
    int32_t animation;
    int32_t weight;
    int32_t kind;        // 0-16
    int32_t speedClass;  // 0 slower than 5 mph, 1 5 mph or more, 2 either; 3, 4, 6 explicit only
    int32_t octant;
    float minDistance;
    float maxDistance;
};

constexpr int kFielderCatchRows = 176;
constexpr int kFielderThrowRows = 136;

// The whole catch table in storage order (group slowest, then band, direction fastest).
FielderCatchRow* FielderCatchTableRows();
const FielderThrowRow* FielderThrowTableRows();

struct FielderThrowList {
    const FielderThrowRow* rows[kFielderThrowRows];
    int32_t count;
    int32_t lastPick;  // 0 at program start, never reset
};
extern FielderThrowList g_fielderThrowList;

// ---- keyed look-ups (null for no row; the null-row test gives null for an empty match) ----
FielderCatchRow* FielderCatchRowGet(int direction, int band, int group);
const ActionRow2* FielderReceiveRowGet(int variant, int firstBase);
const FielderThrowRow* FielderThrowRowGet(int octant, int kind, float distance);
const ActionRow1* FielderState4RowGet(int k);
const ActionRow1* FielderState5RowGet(int k);
const ActionRow1* FielderState6RowGet(int k);
const ActionRow1* FielderState7RowGet(int k);
const ActionRow1* FielderState8RowGet(int octant);
const ActionRow1* FielderState9RowGet(int octant);
const ActionRow1* FielderState12SideRowGet(int k);
const ActionRow1* FielderCatchPointRowGet(int octant);
const ActionRow1* FielderState11RowGet(int octant);
const ActionRow1* FielderState12RowGet(int k);
const ActionRow1* FielderState14RowGet(int k);
const ActionRow2* FielderState18RowGet(int second, int first);
const ActionRow3* FielderTurnRowGet(int third, int second, int first);
const ActionRow1* FielderState22RowGet(int k);
const ActionRow1* FielderState23RowGet(int k);
const ActionRow1* FielderState25RowGet(int k);
const ActionRow1* FielderState26RowGet(int k);
const ActionRow1* FielderState30RowGet(int k);

// Builds the throw list for the octant (pointer to it), a kind 0-16 or 17 for the
// automatic choice, the fielder, the distance (ft) and his speed (mph); 1 when the list
// holds a row.
int FielderThrowListBuild(const int* octant, int kind, const Kinematics* fielder, float distance, float speedMph);
// The next pick from the list without repeating the last pick, or null.
const FielderThrowRow* FielderThrowListPick();
