// Test support: a disc whose data archive holds the sample animation set, the engine
// running with the world library, the animation hierarchy and skin plugins, the sample
// disc's level-0 player and umpire bodies in place (the models every character is made
// from), and the three databases loaded the way start-up loads them (core whole, 20
// stance and 28 pitching requests selectively).
//
//   class MyTest : public animtest::AnimSampleTest {};
//   TEST_F(MyTest, ...) { Kinematics* k = MakeCharacter(0, 1); ... }
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "models/anim_sample_disc.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "models/zor_umpire.h"
#include "tools/player_models.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpworld.h"

namespace animtest {

// A disc image whose archive holds the sample set and any further files.
inline std::string MakeDisc(const std::string& name, const std::vector<animset::File>& extra) {
  std::string error;
  const std::string image = WriteSampleDisc(testdisc::TempDir(name), extra, &error);
  if (image.empty()) ADD_FAILURE() << error;
  return image;
}

// Builds the sample set's disc image once per test program.
inline const std::string& SampleDisc() {
  static std::string image;
  if (image.empty()) image = MakeDisc("anim_sample", {});
  return image;
}

// Mounts the sample disc's archive; true when mounted.
inline bool MountSampleDisc() { return MountSampleDisc(SampleDisc()); }

// Loads the databases as start-up does: core whole, stances and pitching selectively.
inline void LoadSampleDatabases() {
  Kinematics::StaticInit();
  Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 0);
  if (!AnimMan::s_stanceIndex) Kinematics::CreateLoadStanceIndexArrayAndAllocators(20);
  if (!AnimMan::s_pitchingIndex) Kinematics::CreateLoadPitchingIndexArrayAndAllocators(28);
  int stances[20];
  for (int i = 0; i < 20; ++i) stances[i] = i % 5;
  Kinematics::LoadAnimBinSelective("data/models/ZorPbs.xbn", 1, stances, 20, 1);
  int pitching[28];
  for (int i = 0; i < 28; ++i) pitching[i] = i % 14;
  Kinematics::LoadAnimBinSelective("data/models/ZorPp.xbn", 2, pitching, 28, 0);
}

// The engine with the hierarchy plugin, the sample disc and its databases.
class AnimSampleTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override {
    ASSERT_TRUE(RpHAnimInstall());
    ASSERT_TRUE(RpWorldModulesInstall());
    ASSERT_TRUE(RpSkinInstall());
  }
  // The disc the test runs on.
  virtual const std::string& Disc() { return SampleDisc(); }
  void SetUp() override {
    // The file layer hooks itself in before the engine starts.
    rwtest::EngineDown();
    ASSERT_TRUE(MountSampleDisc(Disc()));
    rwtest::RunningEngineTest::SetUp();
    ZorPlayer::BodySet(0, playerset::BodyClump(0));
    ZorUmpire::BodySet(0, playerset::UmpireBodyClump(0));
    ASSERT_NE(ZorPlayer::BodyClump(0), nullptr);
    LoadSampleDatabases();
    AnimTimeStep = 1.0f / 60.0f;
    AnimTimeScale = 1.0f;
  }
  void TearDown() override {
    for (auto& c : characters_) AnimSkel::Release(&c->kin.skel);
    characters_.clear();
    // The umpires and coaches a test made stand on bodies of this engine, which goes down.
    PlayerManager::ReleaseSupportCast();
    ZorPlayer::BodySet(0, nullptr);
    ZorUmpire::BodySet(0, nullptr);
    Kinematics::TableReset();
    File::Unmount();
    rwtest::RunningEngineTest::TearDown();
  }

  // A character made from the player body, registered and playing the idle clip.
  Kinematics* MakeCharacter(int lineup = -1, int firstTeam = -1) {
    auto c = std::make_unique<Character>();
    EXPECT_EQ(Kinematics::Init(&c->kin, ZorPlayer::BodyClump(0), lineup, firstTeam, 1.0f), 1);
    characters_.push_back(std::move(c));
    return &characters_.back()->kin;
  }

  struct Character {
    Kinematics kin;
  };
  std::vector<std::unique_ptr<Character>> characters_;
};

}  // namespace animtest
