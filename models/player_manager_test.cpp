#include "models/player_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/diamond.h"
#include "models/anim_test_fixture.h"
#include "models/zor_umpire.h"
#include "scene/vec3_sort.h"
#include "sim/char_collision.h"

namespace {

class SupportCastTest : public animtest::AnimSampleTest {};

// Umpires and coaches get characters of their own after the players, so the players keep
// the replay's character numbers; every animated character steps with the frame.
TEST_F(SupportCastTest, UmpiresAndCoachesAnimateAfterThePlayers) {
  for (int i = 0; i < 20; ++i) MakeCharacter(i % 10, i < 10 ? 1 : 0);
  Kinematics* ump = PlayerManager::GetUmpireKinematics(2);
  ASSERT_NE(ump, nullptr);
  EXPECT_EQ(ump->characterNumber, 20);
  EXPECT_EQ(PlayerManager::GetUmpire(2)->kin, ump);
  EXPECT_EQ(PlayerManager::GetUmpireKinematics(2), ump);  // made once
  EXPECT_EQ(PlayerManager::GetUmpire(4), nullptr);
  ZorPlayer* coach = PlayerManager::CoachModel(1);
  ASSERT_EQ(coach, PlayerManager::coachModels[1]);
  ASSERT_NE(coach->kin, nullptr);
  EXPECT_EQ(coach->kin->characterNumber, 21);
  // The coach's character is made with his size.
  EXPECT_FLOAT_EQ(coach->kin->skel.horizontalScale, PlayerManager::coachBody[1]);
  EXPECT_FLOAT_EQ(coach->kin->skel.verticalScale,
                  (71.0f - 12.0f * coach->headHeight * PlayerManager::coachHead[1]) / 67.0f);
  AnimMan::PlayAnim(&ump->skel, 3, 0, 0.0f);
  for (int i = 0; i < 30; ++i) PlayerManager::Update(1.0f / 60.0f);
  EXPECT_GT(ump->skel.position.z, 5.0f);  // ran half a second
  PlayerManager::SetPlayerAlpha(0, 1, 300);
  EXPECT_EQ(PlayerManager::GetPlayer(0, 1)->alpha, 255);
}

// Once every skeleton has stepped, players closer than 2 feet are pushed apart; only the
// players (characters 0-19, team x 10 + slot) whose active flag is set take part.
TEST(PlayerManagerCollision, ActivePlayersCloserThanTwoFeetArePushedApart) {
  Kinematics::TableReset();
  CollideMan::Clear();
  Kinematics people[22];  // 20 players, then two more characters (an umpire, a coach)
  auto place = [&](int i, float x, float z) {
    AnimSkel& s = people[i].skel;
    s.position = Vec3{x, 0.0f, z};
    for (Matrix4& m : s.bones) m.m[12] = x, m.m[13] = 0.0f, m.m[14] = z;
  };
  for (int i = 0; i < 22; ++i) {
    ASSERT_EQ(people[i].Init(i < 20 ? i / 10 : -1, i < 20 ? i % 10 : -1), 1);
    place(i, 40.0f * float(i) - 400.0f, 300.0f);
  }
  const int kept[2] = {PlayerManager::PlayerActive(0, 6), PlayerManager::GetPlayer(0, 6)->active};
  for (int t = 0; t < 2; ++t)
    for (int slot = 0; slot < 10; ++slot) PlayerManager::SetPlayerActive(t, slot, 1);
  PlayerManager::SetPlayerActive(0, 6, 0);
  CollideMan::records[20].active = 1;  // cleared each frame: never the umpires'
  place(13, 1.5f, 0.0f);               // team 1's slot 3 beside team 0's slot 3
  place(3, 0.0f, 0.0f);
  place(6, 0.0f, 50.0f);               // an inactive player beside an active one
  place(7, 1.0f, 50.0f);
  place(20, 0.0f, 100.0f);             // the umpire beside a player
  place(8, 1.0f, 100.0f);
  PlayerManager::Update(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(people[3].skel.position.x, 0.0f);
  EXPECT_FLOAT_EQ(people[13].skel.position.x, 2.0f);  // equal speeds: the higher index gives way
  EXPECT_FLOAT_EQ(people[7].skel.position.x, 1.0f);
  EXPECT_FLOAT_EQ(people[8].skel.position.x, 1.0f);
  EXPECT_FLOAT_EQ(people[20].skel.position.x, 0.0f);
  EXPECT_EQ(CollideMan::records[20].active, 0);
  EXPECT_EQ(CollideMan::records[6].active, 0);
  EXPECT_EQ(CollideMan::records[7].active, 1);
  PlayerManager::SetPlayerActive(0, 6, kept[0]);
  PlayerManager::GetPlayer(0, 6)->active = kept[1];
  CollideMan::Clear();
  Kinematics::TableReset();
}

// A base view shows the other team's first or third baseman, then the players of the given
// team posed this frame and standing within 20 feet of that base.
TEST(PlayerManagerBaseView, TheFielderOfTheBaseAndThePlayersNearIt) {
  for (int t = 0; t < 2; ++t)
    for (int s = 0; s < 10; ++s) PlayerManager::GetPlayer(t, s)->frameFlags = 0;
  auto stand = [](int team, int slot, int base, float dx, uint32_t flags) {
    ZorPlayer* p = PlayerManager::GetPlayer(team, slot);
    const Vec4* b = Field::BasePoint(base);
    p->rootPosition[0] = b->x + dx, p->rootPosition[1] = b->y + 3.0f, p->rootPosition[2] = b->z;
    p->frameFlags = flags;
  };
  const uint32_t kShown = ZorPlayer::kPosed | ZorPlayer::kStepped;
  stand(0, 3, 1, 12.0f, kShown);   // leading off first
  stand(0, 4, 1, 19.5f, kShown);   // 20 feet away, all but (the root 3 feet up)
  stand(0, 5, 1, 20.5f, kShown);   // too far
  stand(0, 6, 1, 0.0f, 0);         // not posed this frame (off the field)
  stand(0, 7, 3, -5.0f, kShown);   // on third
  stand(1, 8, 1, 1.0f, kShown);    // the fielding team's player is not one of `team`'s
  const struct {
    int team, firstBase;
    std::vector<ZorPlayer*> drawn;
  } cases[] = {
      {0, 1, {PlayerManager::GetPlayer(1, 2), PlayerManager::GetPlayer(0, 3), PlayerManager::GetPlayer(0, 4)}},
      {0, 0, {PlayerManager::GetPlayer(1, 4), PlayerManager::GetPlayer(0, 7)}},
      {1, 1, {PlayerManager::GetPlayer(0, 2), PlayerManager::GetPlayer(1, 8)}},
      {2, 1, {}},
  };
  for (const auto& c : cases) {
    ZorPlayer* out[11];
    const int n = PlayerManager::BaseViewPlayers(c.team, c.firstBase, out);
    EXPECT_EQ(std::vector<ZorPlayer*>(out, out + n), c.drawn) << c.team << " " << c.firstBase;
  }
  for (int t = 0; t < 2; ++t)
    for (int s = 0; s < 10; ++s) PlayerManager::GetPlayer(t, s)->frameFlags = 0;
}

// The accessors the match reaches characters through: a player found by the id his data
// starts with (team 0 before team 1, slot order), an umpire shown or hidden (other indices
// do nothing), and a drawable that is no player put in the draw order, newest first.
TEST(PlayerManagerAccess, PlayersByDataIdUmpiresShownAndOtherDrawables) {
  const uint8_t idA[2] = {0x34, 0x12}, idB[2] = {0x78, 0x56};
  const uint8_t* kept[3] = {PlayerManager::GetPlayer(0, 4)->info->playerData,
                            PlayerManager::GetPlayer(1, 2)->info->playerData,
                            PlayerManager::GetPlayer(1, 7)->info->playerData};
  PlayerManager::GetPlayer(0, 4)->info->playerData = idA;
  PlayerManager::GetPlayer(1, 2)->info->playerData = idB;
  PlayerManager::GetPlayer(1, 7)->info->playerData = idA;
  const struct {
    int id;
    ZorPlayer* found;
  } players[] = {
      {0x1234, PlayerManager::GetPlayer(0, 4)},   // team 0 comes first
      {0x5678, PlayerManager::GetPlayer(1, 2)},
      {0x11234, PlayerManager::GetPlayer(0, 4)},  // only 16 bits count
      {0x4321, nullptr},
  };
  for (const auto& c : players) EXPECT_EQ(PlayerManager::FindPlayerByDataId(c.id), c.found) << c.id;
  PlayerManager::GetPlayer(0, 4)->info->playerData = kept[0];
  PlayerManager::GetPlayer(1, 2)->info->playerData = kept[1];
  PlayerManager::GetPlayer(1, 7)->info->playerData = kept[2];

  for (int u = 0; u < 4; ++u) {
    PlayerManager::SetUmpireActive(u, 1);
    EXPECT_EQ(PlayerManager::Umpire(u)->active, 1) << u;
    PlayerManager::SetUmpireActive(u, 0);
    EXPECT_EQ(PlayerManager::Umpire(u)->active, 0) << u;
  }
  PlayerManager::SetUmpireActive(4, 1);
  PlayerManager::SetUmpireActive(-1, 1);
  for (int u = 0; u < 4; ++u) EXPECT_EQ(PlayerManager::Umpire(u)->active, 0) << u;

  static const float where[3] = {1.0f, 2.0f, 3.0f};
  static DrawCallback other{nullptr, nullptr};
  PlayerManager::AddRenderDelegate(where, &other);
  const Vec3SortNode* newest = PlayerManager::DrawOrder()->registered;
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->payload, &other);
  EXPECT_EQ(newest->position, where);
}

}  // namespace
