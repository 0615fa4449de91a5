#include "models/player_manager.h"

#include <gtest/gtest.h>

#include "models/anim_test_fixture.h"
#include "models/zor_umpire.h"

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
  AnimMan::PlayAnim(&ump->skel, 3, 0, 0.0f);
  for (int i = 0; i < 30; ++i) PlayerManager::Update(1.0f / 60.0f);
  EXPECT_GT(ump->skel.position.z, 5.0f);  // ran half a second
  PlayerManager::SetPlayerAlpha(0, 1, 300);
  EXPECT_EQ(PlayerManager::GetPlayer(0, 1)->alpha, 255);
}

}  // namespace
