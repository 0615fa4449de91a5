// The umpire crew's match: the program's director, scorer, settings and players as an
// UmpWorld.
//
// The player bodies have no umpire-and-coach task and no umpire or coach models yet; until
// they do, this file stands in for them in one place: a body stands where the crew puts it,
// is always ready for its next command and plays no animation.
#include "sim/ump_world.h"

#include "core/league_data.h"
#include "director/director.h"
#include "motion/player_motion.h"
#include "sim/play_ball.h"

namespace {

class ProgramUmpWorld : public UmpWorld {
public:
    void PosSet(int channel, const Vec3& point, float) override { spots[channel] = point; }
    Vec3 PosGet(int channel) override { return spots[channel]; }
    void SkeletonPosSet(int channel, const Vec3& point) override { spots[channel] = point; }

    int GameOverBool() override { return g_playBall.scorer.GameOverBool(); }
    int BattingViewGet() override { return GetGameSetting(LowMem_Settings(), 9); }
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
