// A scripted match for runner tests: every word the runner reads is a field the test sets,
// and every order he gives (slot codes, task starts, scorer calls, events) is recorded.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/baserunner.h"
#include "sim/runner_world.h"

namespace runner_test {

// The runner points of the bases (1-4, 0 = home) and the first baseman's point.
inline Vec3 RunnerPoint(int base) {
    // The bases form a square of 90 ft sides turned by 45 degrees, so each lies 90 / √2 = 63.64 ft
    // from the origin. Both 0 and 4 reach the default and mean home, which lets callers pass
    // targetBase - 1 for a runner heading to first.
    switch (base) {
        case 1: return Vec3{63.64f, 0.0f, 0.0f};
        case 2: return Vec3{0.0f, 0.0f, -63.64f};
        case 3: return Vec3{-63.64f, 0.0f, 0.0f};
        default: return Vec3{0.0f, 0.0f, 63.64f};
    }
}

struct Event {
    int number;
    std::vector<int32_t> words;
    // Events carry floats as raw bits inside 32-bit words. Copying the bytes restores the value,
    // where a cast would convert the integer instead. The index must be below words.size().
    float FloatAt(int i) const {
        float f;
        std::memcpy(&f, &words[i], sizeof f);
        return f;
    }
};

// One scripted body with its runner task.
struct Body {
    bool present = true;
    Vec3 pos{};
    int stateCode = 0;
    std::vector<int> codes;  // every code written, in order
    int action = 0;          // runner action number
    int batterAction = 0;
    // A value of -1 means no base is touched, the same answer the program's world gives when no
    // base is in reach.
    int touched = -1;
    int turn = -1;
    int activeRole = 5;
    int taskIdleResult = 1;
    int skeletonHold = 0;
    int speedRating = 50;
    float speed = 27.0f;
    float margin = 0.0f;  // BaseMarginGet for any base
    float baseAnim = 0.0f;
    // Starts at -1 so that a test can tell a word that was not written from one written as 0.
    int advancing = -1;
    std::vector<std::string> calls;  // task starts and person calls
    std::vector<int32_t> taskCodes;
    int leaveCount = 0;
    // Returns how many recorded calls equal the text exactly, so a test can also check that an
    // order was given once and not repeated. A burst has to be matched with its full text, numbers
    // included.
    int HasCall(const std::string& c) const {
        int n = 0;
        for (const auto& s : calls) n += s == c;
        return n;
    }
};

// Queries answer from fields the test fills in, and orders are appended to lists without moving
// the runner. A test that needs the effect of an order, such as a new action number, has to set it
// itself. Methods not overridden here, such as BodyPlace, keep the behaviour of
// RunnerWorldDefault.
class ScriptWorld : public RunnerWorldDefault {
public:
    // ---- script ----
    std::map<const CBaserunner*, Body> bodies;
    // Odd indexes are bases and even ones the stretches between them: first base is 1, the way
    // from first to second is 2, second base is 3.
    std::map<int, CBaserunner*> onPath;  // path index -> runner there
    std::map<int, int> occupiedOnly;     // path indexes occupied by nobody we model
    std::vector<Event> events;
    std::vector<std::string> log;  // scorer and team calls
    int frozen = 0, autoRunning = 0, fastSetting = 0, fastFlow = 0, statusPanel = 0;
    int homeRunAward = 0, groundRuleDouble = 0, walk = 0, ballDead = 0, judging = 0, playDecided = 0;
    int throwPlay = 0, outOfPlay = 0, basesAwarded = 0, battedBall = 0, firstTouch = 0, ballDown = 0;
    int runnersHold = 0, outs = 0, watchedLead = -1;
    // Keyed by player slot and read with operator[], so a slot the test has not set answers 0.
    std::map<int, int> out, forced, retouch, startBase, baseTarget;
    uint32_t ballFlags = 0;
    float homeRunHeight = 0.0f;
    int leadRunner = 1, trailRunner = 1;
    int runnersStill = 0, batterUp = 1;
    Vec3 dugout{40.0f, 0.0f, 55.0f};
    std::map<int, float> ballTime;  // per base; 100 when not given
    float arrivalWait = 0.0f;
    int holder = -1, handler = -1;
    std::map<int, Vec3> fielderPos;
    int pitcherRole = 1, pitcherId = 7;
    // Negative means the pitcher is not delivering, as in the program's world.
    float delivered = -1.0f, deliveryLeft = -1.0f;
    int catcherBusy = 0, catcherTag = -1;
    int primary = -1, firstPrimary = -1, foulFly = 0, flyPending = 0;
    uint16_t held = 0, pressed = 0, fieldingPressed = 0;
    Vec3 fielderFirst{62.0f, 0.0f, 2.0f};

    // The first use creates a record with the defaults above. The runner's address is the key, so
    // a runner must stay at the same address for the whole test.
    Body& B(const CBaserunner* r) { return bodies[r]; }
    // Only adds the new index. When a test moves a runner along the path, it has to erase his
    // earlier index itself, or he occupies both.
    void Put(CBaserunner* r, int index) { onPath[index] = r; }

    // ---- the match ----
    int FrozenBool() override { return frozen; }
    // Only variant 0 of first base gives the first baseman's point, (62, 0, 2); other combinations
    // give the runner's point, so a mix-up of the two shows in the result.
    Vec3 BasePointGet(int base, int variant) override { return variant == 0 && base == 1 ? fielderFirst : RunnerPoint(base); }
    int AutoRunningBool() override { return autoRunning; }
    int FastPlaySettingBool() override { return fastSetting; }
    int FastPlayFlowBool() override { return fastFlow; }
    int StatusPanelShownBool() override { return statusPanel; }

    // ---- person and body ----
    int BodyBind(CBaserunner* r, int, int) override { return B(r).present ? 1 : 0; }
    int BodyPresentBool(CBaserunner* r) override { return B(r).present ? 1 : 0; }
    Vec3 PosGet(CBaserunner* r) override { return B(r).pos; }
    int SlotStateGet(CBaserunner* r) override { return B(r).stateCode; }
    // Updates the current code as well as the history, so a read that follows in the same update
    // sees the new code.
    void SlotStateSet(CBaserunner* r, int code) override {
        B(r).stateCode = code;
        B(r).codes.push_back(code);
    }
    int SpeedRatingGet(CBaserunner* r) override { return B(r).speedRating; }
    float SpeedGet(CBaserunner* r) override { return B(r).speed; }
    // One margin serves every base; the base asked for is ignored.
    float BaseMarginGet(CBaserunner* r, int) override { return B(r).margin; }
    void SpeedBurst(CBaserunner* r, int kind, float mph, float seconds) override {
        // std::to_string prints floats with six decimals, so kind 1 at 20 mph for 0.5 s is stored
        // as "burst 1 20.000000 0.500000".
        B(r).calls.push_back("burst " + std::to_string(kind) + " " + std::to_string(mph) + " " + std::to_string(seconds));
    }
    void RunnerLeave(CBaserunner* r) override { B(r).leaveCount += 1; }
    int ActiveRoleGet(CBaserunner* r) override { return B(r).activeRole; }
    int BatterActionGet(CBaserunner* r) override { return B(r).batterAction; }
    int SkeletonHoldBool(CBaserunner* r) override { return B(r).skeletonHold; }
    int TaskIdle(CBaserunner* r) override { return B(r).taskIdleResult; }

    void AssignRunner(CBaserunner* r, const Vec3&) override { B(r).calls.push_back("assign"); }
    // Replaces the earlier table, so only the codes of the last call can be inspected.
    void TaskCodesSet(CBaserunner* r, const int32_t* codes, int count) override {
        B(r).taskCodes.assign(codes, codes + count);
    }
    int RunnerActionGet(CBaserunner* r) override { return B(r).action; }
    int TouchedBaseGet(CBaserunner* r) override { return B(r).touched; }
    void AdvancingSet(CBaserunner* r, int value) override { B(r).advancing = value; }
    int TurnIndexGet(CBaserunner* r) override { return B(r).turn; }
    void TurnIndexSet(CBaserunner* r, int turn) override { B(r).turn = turn; }
    float BaseAnimGet(CBaserunner* r) override { return B(r).baseAnim; }
    // This and the starts below leave only a name in the list. Unlike the program's world, they do
    // not set the turn index back to -1.
    void StanceReset(CBaserunner* r) override { B(r).calls.push_back("stance"); }
    void HomeTrotStart(CBaserunner* r) override { B(r).calls.push_back("trot"); }
    void HomeArriveStart(CBaserunner* r) override { B(r).calls.push_back("arrive"); }
    void ReturnStanceStart(CBaserunner* r) override { B(r).calls.push_back("returnStance"); }
    void RunThroughStart(CBaserunner* r) override { B(r).calls.push_back("runThrough"); }
    void OutRunStart(CBaserunner* r) override { B(r).calls.push_back("outRun"); }
    void TaskReset(CBaserunner* r) override { B(r).calls.push_back("reset"); }

    // ---- scorer ----
    int HomeRunAwardBool() override { return homeRunAward; }
    int GroundRuleDoubleAwardBool() override { return groundRuleDouble; }
    int WalkBool() override { return walk; }
    // Derived from the three award fields, so it cannot disagree with them.
    int AwardBool() override { return homeRunAward || groundRuleDouble || walk; }
    int BallDeadBool() override { return ballDead; }
    int JudgingBool() override { return judging; }
    int PlayDecidedBool() override { return playDecided; }
    int ThrowPlayBool() override { return throwPlay; }
    int OutOfPlayBool() override { return outOfPlay; }
    int BasesAwardedBool() override { return basesAwarded; }
    int BattedBallBool() override { return battedBall; }
    int FirstTouchBool() override { return firstTouch; }
    int BallDownBool() override { return ballDown; }
    int RunnersHoldBool() override { return runnersHold; }
    int OutsGet() override { return outs; }
    int WatchedLeadRunnerGet() override { return watchedLead; }
    int OutBool(int slot) override { return out[slot]; }
    int RunnerForcedBool(int slot) override { return forced[slot]; }
    int RetouchBool(int slot) override { return retouch[slot]; }
    int StartBaseGet(int slot) override { return startBase[slot]; }
    int BaseTargetGet(int slot) override { return baseTarget[slot]; }
    // Scorer and team calls share one log, which lets a test check their order relative to each
    // other.
    void RunScore(int slot) override { log.push_back("score " + std::to_string(slot)); }
    void OutRecord(int slot) override { log.push_back("out " + std::to_string(slot)); }
    void TagOutAtBase(int base, int slot) override {
        log.push_back("tag " + std::to_string(base) + " " + std::to_string(slot));
    }
    void RetouchDone(int base) override { log.push_back("retouched " + std::to_string(base)); }

    uint32_t BallFlagsGet() override { return ballFlags; }
    float HomeRunPointHeightGet() override { return homeRunHeight; }

    // ---- batting team ----
    int Occupied(int k) { return onPath.count(k) || occupiedOnly.count(k) ? 1 : 0; }
    // A zero b asks about index a alone; otherwise both ends are included. PathBool(2, 4) looks at
    // 2, 3 and 4, while a nonzero b below a finds nothing and returns 0.
    int PathBool(int a, int b) override {
        if (b == 0) return Occupied(a);
        for (int k = a; k <= b; ++k) {
            if (Occupied(k)) return 1;
        }
        return 0;
    }
    // The count check matters: operator[] on a missing index would insert a null runner, and
    // Occupied would from then on report that index as taken.
    CBaserunner* PathRunnerGet(int index) override { return onPath.count(index) ? onPath[index] : nullptr; }
    // Looks only at the given index and does not search along the path for a runner further on.
    CBaserunner* LeadRunnerGet(int index) override { return PathRunnerGet(index); }
    int LeadRunnerBool(int, int) override { return leadRunner; }
    int TrailRunnerBool(int, int) override { return trailRunner; }
    void RunnerHoldSet() override { log.push_back("holdSet"); }
    int RunnersStillBool() override { return runnersStill; }
    int BatterUpBool() override { return batterUp; }
    Vec3 DugoutPointGet() override { return dugout; }

    // ---- fielding team ----
    std::vector<int> ballTimeAsked;
    // Notes each base asked about before answering, so a test can check which throws the runner
    // considered. The lookup uses count so that a base without a time gives 100 and not an
    // inserted 0.
    float BallTimeToBase(int base) override {
        ballTimeAsked.push_back(base);
        return ballTime.count(base) ? ballTime[base] : 100.0f;
    }
    float BallArrivalWait() override { return arrivalWait; }
    int HolderSlotGet() override { return holder; }
    int BallHandlerSlotGet() override { return handler; }
    Vec3 FielderPosGet(int slot) override { return fielderPos[slot]; }
    void PitcherTakesBall() override { log.push_back("pitcherBall"); }
    int PitcherRoleBool() override { return pitcherRole; }
    int PitcherIdGet() override { return pitcherId; }
    float DeliveryElapsedGet() override { return delivered; }
    float DeliveryLeftGet() override { return deliveryLeft; }
    int CatcherBusyBool() override { return catcherBusy; }
    int CatcherTagTargetGet() override { return catcherTag; }
    int CoachPrimaryGet() override { return primary; }
    int CoachFirstPrimaryGet() override { return firstPrimary; }
    int CoachFoulFlyBool() override { return foulFly; }
    int CoachFlyCatchPendingBool() override { return flyPending; }

    // The controller number is ignored; every pad shows the same buttons.
    uint16_t PadHeldGet(int) override { return held; }
    uint16_t PadPressedGet(int) override { return pressed; }
    uint16_t FieldingPadPressedGet() override { return fieldingPressed; }

    void EventPost(int event, const int32_t* words, int count) override {
        // Copies the words, so the caller's array need not outlive the call. The count is in
        // words, not bytes.
        events.push_back(Event{event, std::vector<int32_t>(words, words + count)});
    }
};

// Runners of the batting side in a scripted match, placed on the path.
class RunnerFixture : public ::testing::Test {
protected:
    ScriptWorld w;
    // A deque does not move its elements when one is added at the end. The pointers returned by
    // Make, and used as keys in bodies and onPath, would dangle if a vector had to grow.
    std::deque<CBaserunner> runners;

    CBaserunner* Make(int slot = 3) {
        runners.emplace_back();
        CBaserunner* r = &runners.back();
        r->WorldSet(&w);
        r->position = slot;
        r->referenceSpeed = 25.0f;
        r->active = 1;
        r->elapsed = 10.0f;
        // Creates the body record at once, so the runner appears in w.bodies even if the test sets
        // nothing on it.
        w.B(r);
        return r;
    }
    // A runner standing on a base, ready to go on to the next.
    CBaserunner* OnBase(int base, int slot = 3) {
        CBaserunner* r = Make(slot);
        r->onBase = base;
        // First, second and third base become 1, 3 and 5. The target is the next base up, so from
        // third it is 4, home.
        r->basePathIndex = 2 * base - 1;
        r->targetBase = base + 1;
        r->runState = 17;
        w.B(r).pos = RunnerPoint(base);
        // Has to follow the assignment of basePathIndex, which is the key he is filed under.
        w.Put(r, r->basePathIndex);
        return r;
    }
    // A runner between bases on index p (odd p not allowed), running forward or back.
    CBaserunner* Between(int p, int back, int slot = 3, int runningAction = 15) {
        CBaserunner* r = Make(slot);
        r->basePathIndex = p;
        r->onBase = 0;
        r->runningBack = back;
        // For an even index, p / 2 is the base behind him and p / 2 + 1 the one ahead. With p = 2
        // he goes back to first or on to second.
        r->targetBase = back ? p / 2 : p / 2 + 1;
        r->runState = back ? 10 : 11;
        w.B(r).action = runningAction;
        const Vec3 a = RunnerPoint(p / 2), b = RunnerPoint(p / 2 + 1);
        // He starts at the midpoint of the stretch: for p = 2 that is (31.82, 0, -31.82), 45 ft
        // from either base.
        w.B(r).pos = Vec3{(a.x + b.x) / 2, 0.0f, (a.z + b.z) / 2};
        w.Put(r, p);
        return r;
    }
    // Puts the runner d feet short of his target base on the line from the previous base.
    void Near(CBaserunner* r, float d) {
        // Steps from the target back towards the base before it. For target 2 and d = 10 the
        // direction is (63.64, 63.64) over a length of 90, which gives (7.07, 0, -56.57). The
        // target must be at least 1, because for 0 both ends are home and the length is zero.
        const Vec3 t = RunnerPoint(r->targetBase);
        const Vec3 f = RunnerPoint(r->targetBase - 1);
        const float dx = f.x - t.x, dz = f.z - t.z;
        const float len = MathSqrt(dx * dx + dz * dz);
        w.B(r).pos = Vec3{t.x + d * dx / len, 0.0f, t.z + d * dz / len};
    }
    int LastCode(CBaserunner* r) {
        const Body& b = w.B(r);
        // An empty history gives 0, which is also the starting state code, so check codes.empty()
        // when the difference matters.
        return b.codes.empty() ? 0 : b.codes.back();
    }
};

}  // namespace runner_test
