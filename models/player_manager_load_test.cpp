#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/team_record.h"
#include "models/dmorph_object.h"
#include "models/player_manager.h"
#include "models/zor_team.h"
#include "models/anim_sample_disc.h"
#include "tools/clump_writer.h"
#include "tools/player_set.h"
#include "tools/texdict_writer.h"
#include "tools/wad_writer.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"
#include "vevuz/world/rpworld.h"

namespace {

void TeamSet(int side, const char* city, const char* name, const char* code, int league) {
  TeamRecord* t = LowMem_GameTeam(side);
  std::memset(t->header, 0, sizeof t->header);
  std::snprintf(reinterpret_cast<char*>(t->header + TeamRecord::kCity), 16, "%s", city);
  std::snprintf(reinterpret_cast<char*>(t->header + TeamRecord::kNickname), 16, "%s", name);
  std::snprintf(reinterpret_cast<char*>(t->header + TeamRecord::kShortCode), 4, "%s", code);
  t->header[TeamRecord::kClubCode] = uint8_t(league);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Which scope labels the memory report holds.
bool ScopeNamed(MemUsage::Node* n, const char* label) {
  for (; n; n = n->next)
    if ((n->label && std::strcmp(n->label, label) == 0) || ScopeNamed(n->child, label)) return true;
  return false;
}

// The console device with the world library and the delta-morph plugin, on a disc of the
// generator's data for two clubs ("lan" away, "anc" home) or on no disc at all, where every
// file is missing and the loader's messages name the paths it tried.
class PlayerManagerLoadTest : public kv2test::Device {
 protected:
  static void SetUpTestSuite() {
    std::vector<wad::Entry> files;
    std::string error;
    // The uniforms, written as the generator writes them.
    char tmpl[] = "/tmp/pmload.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::vector<texdict::Source> sources;
    for (const std::string& n : playerset::UniformNames()) sources.push_back({n, "", 0x1101, false});
    ASSERT_TRUE(texdict::EngineStart());
    for (const char* side : {"away", "home"}) {
      std::vector<uint8_t> bytes;
      const bool home = side[0] == 'h';
      ASSERT_TRUE(playerset::UniformPicturesWrite(tmpl, home ? 14 : 0, home, &error)) << error;
      ASSERT_TRUE(texdict::Build(tmpl, sources, &bytes, &error)) << error;
      files.push_back({std::string("data/uniforms/") + (home ? "national/anc/home" : "american/lan/away") + "/TexDict.tex",
                       bytes});
    }
    texdict::EngineStop();
    std::filesystem::remove_all(tmpl);
    // The base facials and the facial animations.
    uint8_t params[16] = {};
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048) && RpWorldModulesInstall() && RpDMorphInstall() &&
                RwEngineDeviceOpen(params) && RwEngineRun());
    RpClumpObj* head = playerset::BaseFacialsClump();
    files.push_back({"data/heads/_basefacials/basefacials.dff", clumpfile::ClumpBytes(head)});
    RpClumpFree(head);
    kv2test::EngineDown();
    for (const playerset::FacialFile& f : playerset::FacialFiles())
      files.push_back({"data/heads/_basefacials/" + f.name, playerset::DmaBytes(f.targets)});
    image_ = animtest::ArchiveDisc("player_manager_load", files, &error);
    ASSERT_FALSE(image_.empty()) << error;
  }
  void SetUp() override {
    dir_ = "/tmp/korvo_kv2_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
    ASSERT_TRUE(RpWorldModulesInstall());
    ASSERT_TRUE(RpDMorphInstall());
    // The file layer hooks itself into the engine before the device opens.
    if (OnDisc()) ASSERT_TRUE(animtest::MountSampleDisc(image_));
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    ASSERT_TRUE(Start());
    LowMem_ColdStart();
    TeamSet(0, "Ashcombe", "Lanterns", "lan", 0);
    TeamSet(1, "Oakhollow", "Anchormen", "anc", 14);
  }
  void TearDown() override {
    PlayerManager::Unload();
    File::Unmount();
    kv2test::Device::TearDown();
  }
  virtual bool OnDisc() const { return false; }
  std::string Load() {
    testing::internal::CaptureStdout();
    PlayerManager::Load();
    return testing::internal::GetCapturedStdout();
  }
  static std::string image_;
};
std::string PlayerManagerLoadTest::image_;

class PlayerManagerDiscTest : public PlayerManagerLoadTest {
 protected:
  bool OnDisc() const override { return true; }
};

TEST_F(PlayerManagerDiscTest, TheGeneratedUniformsHeadAndFacialsLoad) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  const std::string out = Load();
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  for (int t = 0; t < 2; ++t) {
    ZorTeam* team = PlayerManager::GetTeam(t);
    ASSERT_NE(team, nullptr);
    for (int slot = 0; slot < ZorTeam::kSlotCount; ++slot)
      EXPECT_NE(team->textures[slot], nullptr) << t << " " << ZorTeam::kSlotNames[slot];
    EXPECT_NE(team->dirtTexture, nullptr);
    EXPECT_NE(team->grassTexture, nullptr);
    EXPECT_EQ(team->strips[ZorTeam::kLarge2].count, 2);
  }
  // The placement table: both clubs' uniforms draw the small number at (34, 90).
  EXPECT_EQ(PlayerManager::GetTeam(0)->smallCentre[1], 90.0f);
  EXPECT_EQ(PlayerManager::GetTeam(1)->smallCentre[1], 90.0f);
  const HeadStatics& h = HeadStaticsGet();
  ASSERT_NE(h.baseFacialsClump, nullptr);
  EXPECT_EQ(h.poolVertexCount, playerset::HeadVertexCount());
  RpAtomicObj* a0 = h.baseFacials->instance->GetAtomic(0);
  EXPECT_EQ(RpDMorphGeometryGetNumTargets(a0->geometry), uint32_t(playerset::kFacialTargets));
  EXPECT_EQ(h.baseFacials->instance->GetAtomicCount(), 5);
  // Ten registrations: the second long idle is skipped, and long_1 and long_2 take the
  // places of the short idles.
  EXPECT_EQ(h.registered, 10);
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_NE(h.facials[i], nullptr) << i;
  EXPECT_EQ(h.facials[4], nullptr);
  EXPECT_EQ(h.facials[9], nullptr);
  EXPECT_EQ(h.facials[5]->targets[1].frameCount, 4u);  // long_1's second target rises, holds and falls
}

TEST_F(PlayerManagerLoadTest, AlternateSettingsAndLeaguesChooseTheUniformFolders) {
  struct Case {
    int setting;
    const char* away;
    const char* home;
  };
  const Case cases[] = {
      {0, "american/lan/away", "national/anc/home"},
      {1, "american/lan/away", "national/anc/alternate/home"},
      {2, "american/lan/alternate/away", "national/anc/home"},
      {3, "american/lan/alternate/away", "national/anc/alternate/home"},
  };
  for (const Case& c : cases) {
    SetGameSetting(LowMem_Settings(), 39, c.setting);
    const std::string out = Load();
    EXPECT_TRUE(Has(out, "Away team:  the Ashcombe Lanterns")) << out;
    EXPECT_TRUE(Has(out, "Home team:  the Oakhollow Anchormen")) << out;
    EXPECT_TRUE(Has(out, std::string("data/uniforms/") + c.away + "/TexDict.tex")) << out;
    EXPECT_TRUE(Has(out, std::string("data/uniforms/") + c.home + "/TexDict.tex")) << out;
    EXPECT_EQ(PlayerManager::GetTeam(0)->alternate, PlayerManager::AlternateFor(c.setting, 0));
    EXPECT_EQ(PlayerManager::GetTeam(1)->alternate, PlayerManager::AlternateFor(c.setting, 1));
  }
  EXPECT_EQ(PlayerManager::GetTeam(2), nullptr);
  struct League {
    int value;
    const char* folder;
  } leagues[] = {{0, "data/uniforms/american/"}, {13, "data/uniforms/american/"}, {14, "data/uniforms/national/"},
                 {29, "data/uniforms/national/"}, {30, "data/uniforms/american/"}, {31, "data/uniforms/national/"}};
  for (const League& l : leagues) EXPECT_STREQ(PlayerManager::UniformFolder(l.value), l.folder) << l.value;
}

TEST_F(PlayerManagerLoadTest, TheTeamsGetTheirCodesAndSidesAndTheStepsTheirScopes) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  MemUsage::Init();
  const std::string out = Load();
  ZorTeam* away = PlayerManager::GetTeam(0);
  ZorTeam* home = PlayerManager::GetTeam(1);
  ASSERT_NE(away, nullptr);
  ASSERT_NE(home, nullptr);
  EXPECT_STREQ(away->code, "lan");
  EXPECT_STREQ(home->code, "anc");
  EXPECT_EQ(away->home, 0);
  EXPECT_EQ(home->home, 1);
  EXPECT_NE(JerseyTarget(), nullptr);
  // No base facials on this disc: no pool, no facial animations.
  EXPECT_EQ(HeadStaticsGet().baseFacialsClump, nullptr);
  EXPECT_EQ(HeadStaticsGet().registered, 0);
  EXPECT_TRUE(ScopeNamed(MemUsage::Root(), "Team textures"));
  EXPECT_TRUE(ScopeNamed(MemUsage::Root(), "Base Facials"));
}

}  // namespace
