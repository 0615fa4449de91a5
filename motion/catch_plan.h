// Catch planning: which rows of the fielder catch table can put the glove on the ball
// along its recorded path. For each row the planner predicts where the glove will be at
// the animation's catch tag if it starts now, where the ball will be then and how fast
// and high it comes, and keeps the feasible rows as candidates with their timing; the
// best priority and the smallest miss distance survive. Two choosers serve the commanded
// dive (group 5) and jump (height band 3) catches.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/fielder_tables.h"

class CBallManager;
class Kinematics;

struct CatchCandidate {
    FielderCatchRow* row;  // null: free or dropped
    int32_t run;           // 1: the fielder runs toward the catch point first
    int32_t usable;        // 0 for a group-5 row that misses by more than 0.9 of its reach
    float catchTime;       // from now until the glove meets the ball
    float slack;           // spare time for a ball behind a fielder who gets there early
    float startDelay;      // catch time minus tag time: when the animation must start
    float tagTime;
    float missDistance;
    float runSpeed;        // ft/s: 0.95 of the fielder's run speed
    Vec3 ballPoint;        // the ball at the catch time
    Vec3 catchPoint;       // the glove at the catch tag

    static void Clear(CatchCandidate* c);
};

struct CatchCandidateList {
    static constexpr int kMax = 30;
    CatchCandidate c[kMax];
    int32_t count;
};
extern CatchCandidateList g_catchCandidates;

// Rebuilds the candidate list; 1 when it holds a candidate. The list never grows past its
// 30 records: once they are full, further feasible rows are not kept.
int FielderCatchPlan(Kinematics* k, CBallManager* b, int allowHigh, int allowDive);
// The group-5 row with the smallest miss distance, or null.
FielderCatchRow* FielderDiveRowGet(Kinematics* k, CBallManager* b);
// The height-band-3 row of groups 0-2 with the highest priority, or null.
FielderCatchRow* FielderJumpRowGet(Kinematics* k, CBallManager* b);

// Shared pieces of the fielder's catching.
namespace catchplan {
// The skeleton's velocity (root velocity x the run or plain play rate) in its own frame.
Vec3 Velocity(const Kinematics* k);
// The same turned into the world.
Vec3 WorldVelocity(const Kinematics* k);
// Fielder speed class 1 below 5 mph, 2 below 12, else 3.
int SpeedClass(float mph);
// Direction class of a point in the skeleton's frame: 0 ahead, 1 behind, 2 and 3 the sides.
int DirectionClass(const Kinematics* k, const Vec3& p);
// The animation step clamped to [1/60, 1/15].
float StepTime();
// The root point (bone 0's translation).
Vec3 RootPoint(Kinematics* k);
}  // namespace catchplan
