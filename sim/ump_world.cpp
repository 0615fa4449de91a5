// The umpire crew's match: the program's director, scorer, settings and players as an
// UmpWorld.
//
// The crew's channels reach the six umpire and base-coach bodies of player motion; a
// body whose character could not be made (no engine) stays hidden and says so once.
#include "sim/ump_world.h"

#include <cstdio>

#include "core/league_data.h"
#include "director/director.h"
#include "director/instant_replay.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "models/zor_umpire.h"
#include "motion/player_motion.h"
#include "motion/ump_coach.h"
#include "sim/ball_manager.h"
#include "sim/play_ball.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Channels: 0 plate umpire, 1-3 base umpires, 4 and 5 the base coaches; bodies: 0 and 1
// the coaches, 2 the plate umpire, 3-5 the base umpires.
UmpCoachBody& Body(int channel) {
    static constexpr int kBody[6] = {2, 3, 4, 5, 0, 1};
    return g_umpCoachBodies[kBody[channel < 0 || channel > 5 ? 0 : channel]];
}

class ProgramUmpWorld : public UmpWorld {
public:
    void TaskStart(int channel, int32_t* commandWord) override {
        if (!g_umpCoachBodies[0].ballManager) UmpCoachBodiesInit(&g_ballManager);
        UmpCoachBody& b = Body(channel);
        for (int i = 0; i < CTaskUmpCoach::kCodes; ++i) b.task.codes[i] = i + 1;
        b.task.command = commandWord;
        if (!b.skeleton) {
            std::fprintf(stderr, "Umpire crew: body %d has no character and stays hidden\n", channel);
            return;
        }
        UmpCoachBody::Bind(&b, 1, commandWord);
    }
    void TaskStep(int channel, float t) override {
        UmpCoachBody& b = Body(channel);
        UmpCoachBody::Update(&b, t);
    }
    // 1 once the body stands in a stance (or has not signalled yet): ready for a command.
    int StatusGet(int channel) override { return Body(channel).task.action.state <= 1 ? 1 : 0; }
    // Non-zero while a signal plays.
    int BusyGet(int channel) override { return Body(channel).task.action.state >= 2 ? 1 : 0; }
    int AnimIdGet(int channel) override {
        const Kinematics* k = Body(channel).skeleton;
        int anim = 0, db = 0;
        return k && AnimSkel::GetCurrentAnimId(&k->skel, &anim, &db) ? anim : 0;
    }
    void PosSet(int channel, const Vec3& point, float facingDeg) override {
        spots[channel] = point;
        UmpCoachBody& b = Body(channel);
        if (!b.task.action.skeleton) return;
        b.task.StanceReturn();
        b.task.PosSet(point, facingDeg * kDegToRad);
    }
    void TargetSet(int channel, const Vec3& point) override { Body(channel).task.action.target = point; }
    Vec3 PosGet(int channel) override {
        const Kinematics* k = Body(channel).skeleton;
        return k ? k->skel.position : spots[channel];
    }
    void SkeletonPosSet(int channel, const Vec3& point) override {
        spots[channel] = point;
        if (Kinematics* k = Body(channel).skeleton) SkeletonPlaceAt(k, point);
    }
    void AnimFlagsClear(int channel, uint32_t mask) override {
        if (Kinematics* k = Body(channel).skeleton) k->skel.stateFlags &= ~mask;
    }
    // The umpire model's animation record: its two factors, its state word cleared.
    void AnimFactorsSet(int channel, float a, float b) override {
        if (ZorUmpire* u = PlayerManager::GetUmpire(channel)) {
            u->animFactors[0] = a;
            u->animFactors[1] = b;
            u->animState = 0;
        }
    }
    int ReplayBool() override { return g_instantReplay.kind != 0 ? 1 : 0; }
    // Every umpire hidden (not drawn, his first model and then all three at alpha 0, until
    // his body's task shows him and the crew fades him in) and drawn as a base
    // umpire, in mode 1, his animation state word cleared; then the plate umpire back in
    // mode 0, behind his cage mask. Both coaches hidden.
    void ModelsPrepare() override {
        for (int u = 0; u < 4; ++u) {
            PlayerManager::SetUmpireMainAlpha(u, 0);
            ZorUmpire* model = PlayerManager::GetUmpire(u);
            if (model) model->DrawModeSet(1);
            PlayerManager::SetUmpireAlpha(u, 0);
            if (model) model->animState = 0;
            PlayerManager::SetUmpireActive(u, 0);
        }
        if (ZorUmpire* plate = PlayerManager::GetUmpire(0)) plate->DrawModeSet(0);
        for (int ch : {4, 5}) ModelAlphaSet(ch, 0);
    }
    void ModelAlphaSet(int channel, int alpha) override {
        UmpCoachBody& b = Body(channel);
        if (b.coachModel) {
            b.coachModel->SetAlpha(alpha);
            b.coachModel->active = alpha != 0 ? 1 : 0;
        }
        // An umpire is drawn with the crew's alpha (the plate umpire signals half see-through
        // in the batting view), hidden at 0.
        if (b.umpireModel) {
            b.umpireModel->SetAlpha(alpha);
            b.umpireModel->active = alpha != 0 ? 1 : 0;
        }
    }

    int GameOverBool() override { return g_playBall.scorer.GameOverBool(); }
    int BattingViewGet() override { return GetGameSetting(LowMem_Settings(), 9); }
    int FastPlayBool() override { return GetGameSetting(LowMem_Settings(), 68) != 0 ? 1 : 0; }
    float DirectorTimeLeftGet() override { return g_director.timeLeft; }
    float DirectorStateLengthGet() override { return g_director.duration; }
    int StrikesGet() override { return g_playBall.scorer.strikes; }
    int OutsGet() override { return g_playBall.scorer.outs; }
    int StillRunnersGet(int* indexes) override {
        CTeam* off = g_playBall.OffenseGet();
        int n = 0;
        for (int s = 0; s < CTeam::kSlots; ++s) {
            CBPlayer& b = off->slots[s];
            const int i = b.runner.basePathIndex;
            if (b.RoleGet() == ROLE_RUNNER && i >= 0 && i <= 6 && !b.runner.RunningBool()) indexes[n++] = i;
        }
        return n;
    }
    int RunnerOnPathBool() override { return g_playBall.OffenseGet()->BasePathBool(0, 6); }
    Vec3 PlayerPosGet(int i) override {
        if (i < 0 || i >= 20) return Vec3{1000.0f, 0.0f, 1000.0f};
        const Matrix4& root = g_playerBodies[i / 10][i % 10].skeleton.skel.bones[0];
        return Vec3{root.m[12], root.m[13], root.m[14]};
    }

private:
    Vec3 spots[6] = {};
};

}  // namespace

UmpWorld* UmpWorld_Program() {
    static ProgramUmpWorld world;
    return &world;
}
