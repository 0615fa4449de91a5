#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/button_sequence.h"
#include "core/event_man.h"
#include "core/file.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/player_record.h"
#include "core/program.h"
#include "core/random_person_name.h"
#include "core/team_record.h"
#include "models/dmorph_object.h"
#include "models/kinematics.h"
#include "models/lineup_names.h"
#include "models/player_manager.h"
#include "models/replay.h"
#include "models/zor_team.h"
#include "models/zor_umpire.h"
#include "scene/camera.h"
#include "scene/world.h"
#include "scene/vec3_sort.h"
#include "models/anim_sample_disc.h"
#include "tools/clump_writer.h"
#include "tools/player_models.h"
#include "tools/player_set.h"
#include "tools/texdict_writer.h"
#include "tools/wad_writer.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/batextur.h"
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

// The line-ups' players (team t's slot j is player 20 t + j) get names, heights and
// weights; those of slots 0-7 have head folders on the disc, slots 8 and 9 none.
constexpr int kWithFolders = 8;
void LineupNamesSet() { lineuptest::NamesSet(false); }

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
      for (bool alternate : {false, true}) {
        std::vector<uint8_t> bytes;
        const bool home = side[0] == 'h';
        ASSERT_TRUE(playerset::UniformPicturesWrite(tmpl, home ? 14 : 0, home, &error, alternate)) << error;
        ASSERT_TRUE(texdict::Build(tmpl, sources, &bytes, &error)) << error;
        files.push_back({std::string("data/uniforms/") + (home ? "national/anc/" : "american/lan/") +
                             (alternate ? "alternate/" : "") + side + "/TexDict.tex",
                         bytes});
      }
    }
    std::vector<uint8_t> playerTextures, umpireTextures;
    ASSERT_TRUE(playerset::PlayerTexDict(&playerTextures, &error)) << error;
    ASSERT_TRUE(playerset::UmpireTexDict(&umpireTextures, &error)) << error;
    files.push_back({"data/models/Player.tex/TexDict.tex", playerTextures});
    files.push_back({"data/models/ump01.tex/texdict.tex", umpireTextures});
    texdict::EngineStop();
    std::filesystem::remove_all(tmpl);
    // The base facials, the facial animations and the player models.
    uint8_t params[16] = {};
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048) && RpWorldModulesInstall() && RpHAnimInstall() && RpSkinInstall() &&
                RpDMorphInstall() && RwEngineDeviceOpen(params) && RwEngineRun());
    RpClumpObj* head = playerset::BaseFacialsClump();
    files.push_back({"data/heads/_basefacials/basefacials.dff", clumpfile::ClumpBytes(head)});
    RpClumpFree(head);
    for (playerset::DataFile& f : playerset::ModelFiles()) files.push_back({f.path, f.bytes});
    LowMem_ColdStart();
    LineupNamesSet();
    playerset::PlayerFolders folders;
    ASSERT_TRUE(folders.Init());
    for (int t = 0; t < 2; ++t)
      for (int j = 0; j < kWithFolders; ++j)
        for (playerset::DataFile& f : folders.Files(LowMem_Player(20 * t + j)->b + 4, 20 * t + j))
          files.push_back({f.path, f.bytes});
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
    ASSERT_TRUE(RpHAnimInstall());
    ASSERT_TRUE(RpSkinInstall());
    ASSERT_TRUE(RpDMorphInstall());
    // The file layer hooks itself into the engine before the device opens.
    if (OnDisc()) {
      ASSERT_TRUE(animtest::MountSampleDisc(image_));
    }
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    ASSERT_TRUE(Start());
    LowMem_ColdStart();
    TeamSet(0, "Ashcombe", "Lanterns", "lan", 0);
    TeamSet(1, "Oakhollow", "Anchormen", "anc", 14);
    // Ten players on each line-up: team t's slot j is player 20 t + j.
    for (int t = 0; t < 2; ++t)
      for (int j = 0; j < 10; ++j) LowMem_GameTeam(t)->roster.Insert(0, 20 * t + j, j);
    LineupNamesSet();
  }
  void TearDown() override {
    PlayerManager::Unload();
    File::Unmount();
    kv2test::Device::TearDown();
  }
  virtual bool OnDisc() const { return false; }
  // One program's load: its damaged and missing files are named afresh.
  std::string Load() {
    File::NamedForget();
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

// A player with his own head folder reads his heads, face and scales from it; one without
// says what is missing and wears the error face.
TEST_F(PlayerManagerDiscTest, PlayersReadTheirOwnHeadFolders) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  const std::string out = Load();
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 10; ++j) {
      ZorPlayer* p = PlayerManager::GetPlayer(t, j);
      const std::string folder = p->info->headFolder;
      EXPECT_EQ(folder, std::string("data/heads/ODell") + char('a' + t) + "_Cal" + char('a' + j) + "/");
      const bool own = j < kWithFolders;
      EXPECT_EQ(Has(out, folder + "/face.raw could not be opened"), !own) << folder;
      EXPECT_EQ(Has(out, "Player " + std::string(p->info->name) + " could not locate file head01.bin"), !own)
          << folder;
      if (!own) continue;
      float height, body;
      ZorScaleCompute(68 + j, 180 + 10 * j, &height, &body);
      EXPECT_FLOAT_EQ(p->bodyScale, body) << folder;
      EXPECT_FLOAT_EQ(p->heightScale, height) << folder;
      for (int l = 0; l < ZorPlayer::kLevels; ++l) EXPECT_FLOAT_EQ(p->GetModel(l)->attachment0Scale, body) << folder;
    }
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

// The contest's pitcher wears 55 and every other fielder 88, on the models only: the block
// that goes back to the front end keeps each player's own number. The match shows the
// records' numbers.
TEST_F(PlayerManagerLoadTest, TheContestsFieldersWear55And88OnTheirModelsOnly) {
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 10; ++j) LowMem_Player(20 * t + j)->b[41] = static_cast<uint8_t>(10 + 20 * t + j);
  for (int program : {kProgramMatch, kProgramContest}) {
    g_program = program;
    Load();
    g_program = kProgramMatch;
    for (int t = 0; t < 2; ++t) {
      for (int j = 0; j < 10; ++j) {
        const int own = 10 + 20 * t + j;
        const int shown = program == kProgramContest && t == 1 ? (j == 0 ? 55 : 88) : own;
        EXPECT_EQ(PlayerManager::GetPlayer(t, j)->info->number, shown) << program << " " << t << " " << j;
        EXPECT_EQ(LowMem_Player(20 * t + j)->b[41], own) << "the record keeps his number " << t << " " << j;
      }
    }
  }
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

// Whether the instance shows atomic i (a shared instance by its mask, a private one by
// the atomic's render flag).
bool Shows(ClumpInstance* c, int i) {
  if (c->Shared()) return (c->atomicMask >> i & 1u) != 0;
  return (c->GetAtomic(i)->object.header.flags & RpAtomicRender) != 0;
}

// The name of the texture an instance's material of base texture `base` shows.
std::string Showing(ClumpInstance* c, const char* base) {
  for (int i = 0; c && i < c->GetAtomicCount(); ++i)
    for (int j = 0; j < c->entryCounts[i]; ++j) {
      MaterialEntry& e = c->entries[i][j];
      if (e.base && strcasecmp(e.base->name, base) == 0) return (e.override ? e.override : e.base)->name;
    }
  return "";
}

// Every alternate setting finds its dictionaries, and the players wear what was loaded.
TEST_F(PlayerManagerDiscTest, AlternateUniformsLoadForTheTeamsTheSettingDresses) {
  for (int setting : {0, 1, 2, 3}) {
    SetGameSetting(LowMem_Settings(), 39, setting);
    const std::string out = Load();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << setting << out;
    for (int t = 0; t < 2; ++t) {
      ZorTeam* team = PlayerManager::GetTeam(t);
      const int alternate = PlayerManager::AlternateFor(setting, t);
      EXPECT_EQ(team->alternate, alternate);
      ASSERT_NE(team->textures[ZorTeam::kJersey], nullptr) << setting << " " << t;
      EXPECT_EQ(std::string(team->path).find("/alternate/") != std::string::npos, alternate != 0) << team->path;
      // The players wear it: the jersey target, painted from the club's jersey picture.
      EXPECT_EQ(PlayerManager::GetPlayer(t, 4)->GetModel(0)->main->entries[0][1].override, JerseyTexture());
      EXPECT_EQ(team->jerseyQuad.raster, team->textures[ZorTeam::kJersey]->raster);
    }
  }
}

TEST_F(PlayerManagerDiscTest, TheLineupsAndCoachesAreBuiltDressedAndRegisteredOnce) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  MemUsage::Init();
  std::string out = Load();
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  for (const char* scope : {"Global Player Textures", "Global Player Clumps", "Players", "GameSwapPlayer",
                            "Player Attachments", "Player Load Heads"})
    EXPECT_TRUE(ScopeNamed(MemUsage::Root(), scope)) << scope;
  for (int t = 0; t < 2; ++t) {
    for (int j = 0; j < 10; ++j) {
      ZorPlayer* p = PlayerManager::GetPlayer(t, j);
      ASSERT_TRUE(p->Built()) << t << " " << j;
      EXPECT_EQ(p->team, PlayerManager::GetTeam(t));
      EXPECT_EQ(p->info->firstTeam, t == 0 ? 1 : 0);
      EXPECT_EQ(p->info->position, j);
      EXPECT_EQ(p->boneCount, kSkeletonBones);
      for (int l = 0; l < ZorPlayer::kLevels; ++l) {
        AttachedModel* m = p->GetModel(l);
        EXPECT_EQ(m->main->GetAtomicCount(), playerset::kBodyAtomics);
        // Heads on the head bone, hands and gloves on the wrists, all of one skeleton.
        Matrix* nodes = HierarchyNodeMatrices(m->hierarchy);
        const int bones[5] = {4, 14, 14, 9, 9};
        for (int a = 0; a < 5; ++a) EXPECT_EQ(m->GetAttachment(a)->boneMatrix, nodes + bones[a]) << l << " " << a;
        // The jersey target, repainted for each player from his club's uniform.
        ASSERT_NE(JerseyTexture(), nullptr);
        EXPECT_EQ(Showing(m->main, "jersey"), "CAMERATEXTURE");
        EXPECT_EQ(m->main->entries[0][1].override, JerseyTexture());
      }
    }
  }
  // Four gum chewers a team, never the catcher, slot 9 or slot 7 (the last candidate).
  for (int t = 0; t < 2; ++t) {
    int chewers = 0;
    for (int j = 0; j < 10; ++j) chewers += PlayerManager::GetPlayer(t, j)->info->gumChewer;
    EXPECT_EQ(chewers, 4) << t;
    for (int j : {1, 7, 9}) EXPECT_EQ(PlayerManager::GetPlayer(t, j)->info->gumChewer, 0) << t << " " << j;
  }
  EXPECT_TRUE(Has(out, "Gum Chewers:\n  ")) << out;
  for (int c = 0; c < 2; ++c) {
    ZorPlayer* coach = PlayerManager::Coach(c);
    ASSERT_TRUE(coach->Built());
    EXPECT_STREQ(coach->info->name, c == 0 ? "Base Coach1" : "Base Coach2");
    EXPECT_EQ(coach->info->number, c == 0 ? 77 : 81);
    EXPECT_EQ(coach->equipmentRole, 5);
    EXPECT_EQ(coach->team, PlayerManager::GetTeam(0));
  }
  // Each player and coach is in the draw order once, at his root, also after a second load.
  auto registrations = [](const ZorPlayer* p) {
    int n = 0;
    for (Vec3SortNode* node = PlayerManager::DrawOrder()->registered; node; node = node->next) {
      auto* record = static_cast<const DrawCallback*>(node->payload);
      if (record->object == p && record->draw == ZorPlayer::RenderDelegate && node->position == p->RootPosition()) ++n;
    }
    return n;
  };
  out = Load();
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 10; ++j) EXPECT_EQ(registrations(PlayerManager::GetPlayer(t, j)), 1) << t << " " << j;
  for (int c = 0; c < 2; ++c) EXPECT_EQ(registrations(PlayerManager::Coach(c)), 1) << c;
}

TEST_F(PlayerManagerDiscTest, EachRoleShowsItsGearGlovesAndHeadgear) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  Load();
  ZorPlayer* p = PlayerManager::GetPlayer(1, 3);
  uint8_t* data = LowMem_Player(23)->b + 4;
  ASSERT_EQ(p->info->playerData, data);
  struct Case {
    int role, batsLeft, throwsLeft, guards, battingGloves, fieldingHelmet;
    uint16_t atomics;   // body atomics 1-9 shown (bit i)
    uint8_t hands;      // hand slots 1-4 enabled (bit s)
    uint8_t headgear;   // head atomics 1-4 shown (bit i)
  };
  const Case cases[] = {
      {0, 0, 0, 0x00, 0, 0, 1 << 7 | 1 << 8, 1 << 1 | 1 << 4, 1 << 4},
      {0, 0, 1, 0x00, 0, 0, 1 << 7 | 1 << 8, 1 << 2 | 1 << 3, 1 << 4},
      {0, 0, 0, 0x00, 0, 1, 1 << 7 | 1 << 8, 1 << 1 | 1 << 4, 1 << 3},
      {1, 0, 0, 0x00, 0, 0, 0, 1 << 1 | 1 << 4, 1 << 4},
      {2, 1, 1, 0x00, 0, 0, 1 << 3 | 1 << 4 | 1 << 9, 1 << 1 | 1 << 4, 1 << 4},
      {3, 1, 0, 0x11, 1, 0, 1 << 1 | 1 << 5 | 1 << 7 | 1 << 8, 1 << 1 | 1 << 3, 1 << 1 | 1 << 3},
      {3, 0, 0, 0x10, 0, 0, 1 << 2, 1 << 1 | 1 << 3, 1 << 2 | 1 << 3},
      {3, 0, 0, 0x01, 1, 0, 1 << 6 | 1 << 7 | 1 << 8, 1 << 1 | 1 << 3, 1 << 2 | 1 << 3},
      {4, 1, 0, 0x00, 0, 0, 1 << 7 | 1 << 8, 1 << 1 | 1 << 3, 1 << 1 | 1 << 3},
      {5, 0, 0, 0x00, 0, 0, 1 << 7 | 1 << 8, 1 << 1 | 1 << 3, 1 << 4},
  };
  for (const Case& c : cases) {
    p->info->batsLeft = c.batsLeft;
    p->info->throwsLeft = c.throwsLeft;
    p->info->fieldingHelmet = c.fieldingHelmet;
    data[PlayerDataBytes::kGuards] = uint8_t(c.guards);
    data[PlayerDataBytes::kBattingGloves] = uint8_t(c.battingGloves);
    EXPECT_EQ(p->SetEquipment(c.role, 1), c.role == kRoleCatcher ? 1 : 2);
    ClumpInstance* heads[3] = {p->head->GetBase()->instance, p->head1, p->head2};
    for (int l = 0; l < ZorPlayer::kLevels; ++l) {
      AttachedModel* m = p->GetModel(l);
      for (int a = 1; a <= 9; ++a) EXPECT_EQ(Shows(m->main, a), (c.atomics >> a & 1) != 0) << c.role << " atomic " << a;
      for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(m->GetAttachment(s)->enabled, c.hands >> s & 1) << c.role << " hand " << s;
      for (int a = 1; a <= 4; ++a) EXPECT_EQ(Shows(heads[l], a), (c.headgear >> a & 1) != 0) << c.role << " head " << a;
    }
  }
  // The same role again changes nothing unless forced.
  p->GetModel(0)->SetAtomicVisible(9, 1);
  p->SetEquipment(5, 0);
  EXPECT_TRUE(Shows(p->GetModel(0)->main, 9));
  p->SetEquipment(5, 1);
  EXPECT_FALSE(Shows(p->GetModel(0)->main, 9));
}

TEST_F(PlayerManagerDiscTest, AChangeOfHandReEquipsOnlyTheRoleItShows) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  Load();
  ZorPlayer* p = PlayerManager::GetPlayer(1, 3);
  ASSERT_EQ(p->info->owner, p);
  ClumpInstance* head0 = p->head->GetBase()->instance;
  // A switch-hitter who steps in from the other side turns his helmet (headgear 1 left, 2 right).
  p->info->batsLeft = 0;
  p->SetEquipment(kRoleBatter, 1);
  ASSERT_TRUE(Shows(head0, 2));
  p->info->SetBatHand(1);
  EXPECT_TRUE(Shows(head0, 1));
  EXPECT_FALSE(Shows(head0, 2));
  // A fielder's glove hand moves to the other side with his throwing hand.
  p->info->throwsLeft = 0;
  p->SetEquipment(kRoleFielder, 1);
  ASSERT_TRUE(p->GetModel(0)->GetAttachment(4)->enabled);
  p->info->SetThrowHand(1);
  EXPECT_TRUE(p->GetModel(0)->GetAttachment(2)->enabled);
  EXPECT_FALSE(p->GetModel(0)->GetAttachment(4)->enabled);
  // The batting hand of a fielder is only stored: his gear does not show it.
  p->GetModel(0)->SetAtomicVisible(9, 1);
  p->info->SetBatHand(0);
  EXPECT_EQ(p->info->batsLeft, 0);
  EXPECT_TRUE(Shows(p->GetModel(0)->main, 9));
}

TEST_F(PlayerManagerDiscTest, GlovesAndSkinTonesPastTheirTexturesTakeTheFirst) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  Load();
  ZorPlayer* p = PlayerManager::GetPlayer(0, 1);
  uint8_t* data = LowMem_Player(1)->b + 4;
  struct Case {
    int role, nibble;
    const char* base;
    const char* shown;
    bool warned;  // a catcher given a fielder's red glove is reported
  };
  const Case cases[] = {{2, 5, "GloveCtch00", "GloveCtch00", true}, {2, 3, "GloveCtch00", "GloveCtch00", false},
                        {2, 2, "GloveCtch00", "GloveCtch02", false}, {0, 3, "Glove00", "Glove00", false},
                        {0, 15, "Glove00", "Glove00", false},        {1, 1, "Glove00", "Glove01", false}};
  for (const Case& c : cases) {
    data[PlayerDataBytes::kGlove] = uint8_t(c.nibble << 4);
    testing::internal::CaptureStdout();
    p->SetEquipment(c.role, 1);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Showing(p->GetModel(0)->GetAttachment(4)->instance, c.base), c.shown) << c.role << " " << c.nibble;
    EXPECT_EQ(said.find("Catcher can't have a RED GLOVE assigned!\n") != std::string::npos, c.warned)
        << c.role << " " << c.nibble;
  }
  for (int tone : {3, 5, -1, 4}) {
    p->SetSkin(tone);
    const std::string want = tone >= 0 && tone <= 4 ? "skin0" + std::to_string(tone) : "skin00";
    EXPECT_EQ(Showing(p->GetModel(1)->main, "skin00"), want) << tone;
    EXPECT_EQ(Showing(p->GetModel(1)->GetAttachment(1)->instance, "hand00"), "hand0" + want.substr(5)) << tone;
  }
}

TEST_F(PlayerManagerDiscTest, UmpiresWearTheirMasksAndCatchersTheirSidesMaskedHeads) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  Load();
  Camera camera;
  ASSERT_NE(camera.Create(64, 64, 0, 0), nullptr);
  for (int u = 0; u < 4; ++u) {
    ZorUmpire* umpire = PlayerManager::Umpire(u);
    ASSERT_TRUE(umpire->Built()) << u;
    for (int l = 0; l < ZorUmpire::kLevels; ++l) {
      Matrix* nodes = HierarchyNodeMatrices(umpire->models[l]->hierarchy);
      const int bones[3] = {4, 14, 9};
      for (int a = 0; a < 3; ++a) EXPECT_EQ(umpire->models[l]->GetAttachment(a)->boneMatrix, nodes + bones[a]);
    }
  }
  // Only the umpire's first model takes the main alpha.
  PlayerManager::SetUmpireMainAlpha(3, 0);
  EXPECT_EQ(PlayerManager::Umpire(3)->models[0]->alpha, 0);
  EXPECT_EQ(PlayerManager::Umpire(3)->models[1]->alpha, 255);
  EXPECT_EQ(PlayerManager::Umpire(2)->models[0]->alpha, 255);
  PlayerManager::SetUmpireMainAlpha(3, 300);
  EXPECT_EQ(PlayerManager::Umpire(3)->models[0]->alpha, 255);
  PlayerManager::SetUmpireMainAlpha(4, 0);  // no fifth umpire
  ZorUmpire* umpire = PlayerManager::Umpire(0);
  struct Case {
    int style;
    uint8_t shown;  // head atomics 0-5
  };
  for (const Case& c : {Case{1, 0x19}, Case{0, 0x13}, Case{2, 0x13}, Case{1, 0x19}}) {
    EXPECT_EQ(umpire->SetMaskStyle(c.style), 1);
    for (int l = 0; l < ZorUmpire::kLevels; ++l)
      for (int a = 0; a < 6; ++a) EXPECT_EQ(Shows(umpire->heads[l], a), (c.shown >> a & 1) != 0) << c.style << " " << a;
  }
  // A level outside 0-2 draws the nearest one; drawing before the pose says so ten times.
  umpire->active = 1;
  umpire->frameFlags = ZorUmpire::kPosed;
  testing::internal::CaptureStdout();
  umpire->RenderAt(&camera, 5);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(umpire->level, 2);
  size_t said = 0;
  for (size_t at = out.find("ZorUmpire, rendered without updating!\n"); at != std::string::npos;
       at = out.find("ZorUmpire, rendered without updating!\n", at + 1))
    ++said;
  EXPECT_EQ(said, 10u);
  EXPECT_EQ(umpire->frameFlags, 0u);
  // The catchers: each side's set of masked heads, dressed in the club's mask and the face.
  for (int t = 0; t < 2; ++t) {
    ZorPlayer* catcher = PlayerManager::GetPlayer(t, 1);
    for (int style : {0, 1}) {
      catcher->info->maskStyle = style;
      catcher->SetEquipment(kRoleCatcher, 1);
      for (int l = 0; l < ZorPlayer::kLevels; ++l) {
        ClumpInstance* head = catcher->GetModel(l)->GetAttachment(0)->instance;
        ASSERT_EQ(head, ZorUmpire::CatcherHead(l, t)) << t << " " << l;
        const uint8_t shown = style ? 0x05 : 0x23;
        for (int a = 0; a < 6; ++a) EXPECT_EQ(Shows(head, a), (shown >> a & 1) != 0) << style << " " << a;
        EXPECT_EQ(head->entries[1][0].override, PlayerManager::GetTeam(t)->textures[ZorTeam::kCage]);
        EXPECT_EQ(head->entries[0][0].override, catcher->face);
      }
    }
    // Back to a fielder: his own heads again.
    catcher->SetEquipment(kRoleFielder, 1);
    EXPECT_EQ(catcher->GetModel(0)->GetAttachment(0)->instance, catcher->head->GetBase()->instance);
    EXPECT_EQ(catcher->GetModel(2)->GetAttachment(0)->instance, catcher->head2);
  }
}

TEST_F(PlayerManagerDiscTest, SlidesDirtyDivesStainAndTagsPlayFaces) {
  SetGameSetting(LowMem_Settings(), 39, 0);
  Load();
  PlayerManager::shadowSide = 1;  // team 1 fields, team 0 bats
  struct Case {
    int event;
    int32_t words[7];
    int team, slot, dirt, stain;
  };
  const Case cases[] = {
      {EVENT_RUNNER_SLIDE, {3, 0, 0, 0, 2, 1}, 0, 3, 51, 0},
      {EVENT_RUNNER_SLIDE, {3, 0, 0, 0, 2, 0}, 0, 3, 0, 0},
      {EVENT_STRIKEOUT, {36, 3, 0, 0, 0, 1}, 0, 3, 0, 0},
      {EVENT_FIELD_START, {0, 0, 0, 4, 5, 0, 0}, 1, 4, 0, 1},
      {EVENT_FIELD_START, {0, 0, 0, 4, 2, 0, 0}, 1, 4, 0, 0},
  };
  for (const Case& c : cases) {
    ZorPlayerInfo* info = PlayerManager::GetPlayer(c.team, c.slot)->info;
    info->dirt = 0, info->slideStainPending = 0;
    EventMan::Post(c.event, c.words, 0, int(sizeof c.words));
    EXPECT_EQ(info->dirt, c.dirt) << c.event;
    EXPECT_EQ(info->slideStainPending, c.stain) << c.event;
  }
  ZorPlayer* p = PlayerManager::GetPlayer(1, 6);
  for (int tag : {20, 23}) {
    const int32_t words[4] = {6, 1, tag, 0};
    EventMan::Post(EVENT_ANIM_TAG, words, 0, int(sizeof words));
    EXPECT_EQ(p->head->currentAnimation, HeadStaticsGet().facials[tag - 15]) << tag;
  }
}

TEST_F(PlayerManagerDiscTest, LevelsOfDetailKeepABandRoundTheirEdges) {
  Load();
  ZorPlayer* p = PlayerManager::GetPlayer(1, 5);
  Camera camera;
  ASSERT_NE(camera.Create(64, 64, 0, 0), nullptr);
  camera.SetViewWindow(1.0f);
  ZorPlayer::lodDistance = 30.0f;  // c = 15
  struct Case {
    int level;
    float distance;
    int chosen;
  };
  // The band lies round the far edge of the current level, c (level + 1) +- 0.1 c.
  const Case cases[] = {{0, 15.5f, 0}, {0, 16.4f, 0}, {0, 16.6f, 1}, {1, 13.6f, 0}, {1, 28.6f, 1}, {1, 31.4f, 1},
                        {1, 31.6f, 2}, {2, 43.6f, 2}, {2, 29.0f, 1}, {2, 5.0f, 0}};
  for (const Case& c : cases) {
    p->level = int16_t(c.level);
    p->rootPosition[0] = c.distance / camera.GetViewWindow(), p->rootPosition[1] = p->rootPosition[2] = 0;
    EXPECT_EQ(p->ChooseLOD(&camera), c.chosen) << c.level << " at " << c.distance;
  }
  ZorPlayer::lodDistance = 0.0f;
  EXPECT_EQ(p->ChooseLOD(&camera), 0);
  ZorPlayer::lodDistance = 30.0f;
  for (auto [asked, stored] : {std::pair{7, 2}, {-5, -1}, {1, 1}}) {
    p->SetForcedLOD(asked);
    EXPECT_EQ(p->forcedLevel, stored) << asked;
  }
  p->SetForcedLOD(-1);
  // Drawing before the pose of this frame: the message and the profile, nothing drawn.
  p->frameFlags = ZorPlayer::kStepped;
  p->GetModel(0)->main->lastVisible = -7;
  testing::internal::CaptureStdout();
  p->Render(&camera);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Has(out, "ZorPlayer::Render(), rendered without updating!\nPlayer: ")) << out;
  EXPECT_EQ(p->GetModel(0)->main->lastVisible, -7);
  // The shadow too: every level has its shadow model, but nothing is cast before the pose.
  for (int l = 0; l < ZorPlayer::kLevels; ++l) EXPECT_NE(p->GetModel(l)->secondary, nullptr) << l;
  testing::internal::CaptureStdout();
  p->RenderShadow(&camera, nullptr, nullptr);
  EXPECT_TRUE(Has(testing::internal::GetCapturedStdout(), "ZorPlayer::RenderShadow(), rendered without updating!\n"));
  EXPECT_EQ(ZorPlayer::shadowSuspensions, 0);
}

// The player pass draws both faces of the characters' triangles, depth tested and written,
// and gives the stadium its cull mode back; with "Draw All Players" off it touches nothing.
TEST_F(PlayerManagerDiscTest, ThePlayerPassDrawsBothFacesAndRestoresTheCullMode) {
  Load();
  MainCamera camera;
  ASSERT_NE(camera.Create(64, 64, 0, 0), nullptr);
  const auto fetch = [](int32_t state) {
    int32_t v = -1;
    RwDrawStateFetch(state, &v);
    return v;
  };
  ASSERT_NE(RwCameraDrawBegin(camera.GetEngineCamera()), nullptr);
  for (int drawAll : {1, 0}) {
    PlayerManager::drawAll = drawAll;
    RwDrawStatePut(20, reinterpret_cast<void*>(intptr_t(2)));
    RwDrawStatePut(6, reinterpret_cast<void*>(intptr_t(0)));
    RwDrawStatePut(8, reinterpret_cast<void*>(intptr_t(0)));
    testing::internal::CaptureStdout();
    PlayerManager::Render(&camera);  // nobody posed this frame: nothing is drawn
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fetch(20), 2) << drawAll;
    EXPECT_EQ(fetch(6), drawAll) << drawAll;
    EXPECT_EQ(fetch(8), drawAll) << drawAll;
  }
  RwCameraDrawEnd(camera.GetEngineCamera());
  PlayerManager::drawAll = 1;
}

// The fielding team's catcher fades, the batting team's chewer starts chewing, and the
// coaches' tuning values reach their models.
TEST_F(PlayerManagerDiscTest, CatcherAlphaBatterChewAndCoachScales) {
  Load();
  for (int batting : {0, 1}) {
    PlayerManager::shadowSide = batting == 0 ? 1 : 0;
    // The draw's flag still names the last half's batting side (the sides have just changed):
    // the batter's own team is the one searched.
    const int drawnFlag = PlayerManager::shadowSide;
    const int fielding = 1 - batting;
    PlayerManager::SetCatcherAlpha(40);
    EXPECT_EQ(PlayerManager::GetPlayer(fielding, 1)->alpha, 40) << batting;
    EXPECT_EQ(PlayerManager::GetCatcherAlpha(), 40);
    PlayerManager::SetCatcherAlpha(255);
    EXPECT_EQ(PlayerManager::GetCatcherAlpha(), 255);
    // The batter of slot 3 chews when he chews while batting; his namesake on the other
    // team does not move.
    ZorPlayer* batter = PlayerManager::GetPlayer(batting, 3);
    ZorPlayer* other = PlayerManager::GetPlayer(fielding, 3);
    for (int chews : {0, 1}) {
      batter->head->StopFacial();
      other->head->StopFacial();
      batter->info->chewsWhileBatting = chews;
      other->info->chewsWhileBatting = 1;
      PlayerManager::shadowSide = 1 - drawnFlag;
      PlayerManager::BatterChew(20 * batting + 3, batting);
      PlayerManager::shadowSide = drawnFlag;
      const HeadStatics& h = HeadStaticsGet();
      const bool chewing = batter->head->currentAnimation == h.facials[1] || batter->head->currentAnimation == h.facials[2];
      EXPECT_EQ(chewing, chews == 1) << batting;
      EXPECT_EQ(other->head->currentAnimation, nullptr);
    }
  }
  PlayerManager::coachHead[1] = 1.1f;
  PlayerManager::coachBody[1] = 0.95f;
  PlayerManager::ApplyCoachScale(1);
  for (int l = 0; l < ZorPlayer::kLevels; ++l) EXPECT_FLOAT_EQ(PlayerManager::Coach(1)->GetModel(l)->attachment0Scale, 1.1f);
  EXPECT_FLOAT_EQ(PlayerManager::Coach(1)->heightScale, 0.95f);
  PlayerManager::coachHead[1] = 0.93f;
  PlayerManager::coachBody[1] = 1.0f;
}

// A dive on the grass stains the uniform green, except in the parks that keep their players
// clean; on the dirt it stains them brown everywhere.
TEST_F(PlayerManagerDiscTest, APlayerDivingOnGrassStaysCleanInANoStainPark) {
  Load();
  static uint32_t map[2048];  // 256 rows of 256 one-bit cells
  struct Case {
    int stadium;
    uint32_t cells;  // every cell: 0 grass, all bits dirt
    bool grass, dirt;
  } cases[] = {
      {0, 0u, true, false}, {3, 0u, false, false}, {4, 0u, false, false}, {9, 0u, false, false},
      {16, 0u, false, false}, {3, 0xFFFFFFFFu, false, true},
  };
  ZorPlayer* p = PlayerManager::GetPlayer(1, 5);
  ASSERT_TRUE(p->Built());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stadium " << c.stadium << " cells " << c.cells);
    World::SetStadium(c.stadium);
    for (uint32_t& w : map) w = c.cells;
    World::SurfaceMapSet(map);
    p->info->grass = p->info->dirt = 0;
    p->info->slideStainPending = 1;
    p->frameFlags = ZorPlayer::kPosed | ZorPlayer::kStepped;
    p->UpdateGroundEffects(1.0f / 60.0f);
    EXPECT_EQ(p->info->slideStainPending, 0);
    EXPECT_EQ(p->info->grass > 0, c.grass);
    EXPECT_EQ(p->info->dirt > 0, c.dirt);
  }
  World::SurfaceMapSet(nullptr);
  World::SetStadium(0);
}

// The player pass raises the dust and stains at the frame's step, and at the replay's while a
// replay poses the players: a paused game stains nothing, a replay playing through it does,
// and a replay held still does not.
TEST_F(PlayerManagerDiscTest, TheGroundEffectsTakeTheReplaysStepWhileAReplayPlays) {
  Load();
  static uint32_t map[2048] = {};  // grass everywhere
  World::SetStadium(0);
  World::SurfaceMapSet(map);
  MainCamera camera;
  ASSERT_NE(camera.Create(64, 64, 0, 0), nullptr);
  struct Case {
    const char* what;
    int replaying;
    float frameStep, replayStep;
    bool stained;
  } cases[] = {
      {"a paused game", 0, 0.0f, 0.033f, false},
      {"a replay playing while the game is paused", 1, 0.0f, 0.033f, true},
      {"a replay held still", 1, 1.0f / 60.0f, 0.0f, false},
      {"a replay played backward", 1, 0.0f, -0.0165f, true},
  };
  ZorPlayer* p = PlayerManager::GetPlayer(0, 4);
  const float savedStep = PlayerManager::animStep;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->info->grass = 0;
    p->info->slideStainPending = 1;
    p->frameFlags = ZorPlayer::kPosed | ZorPlayer::kStepped;
    PlayerManager::animStep = c.frameStep;
    ReplayControl::step = c.replayStep;
    Kinematics::updatesSuspended = c.replaying;
    ASSERT_NE(RwCameraDrawBegin(camera.GetEngineCamera()), nullptr);
    testing::internal::CaptureStdout();
    PlayerManager::Render(&camera);
    testing::internal::GetCapturedStdout();
    RwCameraDrawEnd(camera.GetEngineCamera());
    EXPECT_EQ(p->info->grass > 0, c.stained);
  }
  Kinematics::updatesSuspended = 0;
  ReplayControl::step = 0.033f;
  PlayerManager::animStep = savedStep;
  World::SurfaceMapSet(nullptr);
}

// A player's skeleton sized as his models: the height scale across, his height less his head
// (12 x head height x body scale inches) over 67 inches upright.
void ExpectSized(const Kinematics& k, const ZorPlayer* p) {
  EXPECT_FLOAT_EQ(k.skel.horizontalScale, p->heightScale);
  EXPECT_FLOAT_EQ(k.skel.verticalScale, (float(p->info->Height()) - 12.0f * p->headHeight * p->bodyScale) / 67.0f);
}

// The skeletons take the sizes: a player's horizontal scale is his height scale, his vertical
// scale (height in inches - 12 x head height x model 0's body scale) / 67; a coach's come from
// his tuning values and follow them; a player without data keeps a skeleton of scale 1.
TEST_F(PlayerManagerDiscTest, SkeletonsTakeThePlayersAndTheCoachesSizes) {
  Load();
  Kinematics k;
  ASSERT_EQ(k.Init(0, 2), 1);
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 10; ++j) {
      ZorPlayer* p = PlayerManager::GetPlayer(t, j);
      k.skel.horizontalScale = k.skel.verticalScale = 1.0f;
      p->kin = &k;
      p->ApplyScaleToKinematics();
      p->kin = nullptr;
      SCOPED_TRACE(testing::Message() << t << " " << j);
      ExpectSized(k, p);
      // Men of 5 ft 8 to 6 ft 5 with a head of about 9 inches: within a tenth of the clips.
      EXPECT_GT(k.skel.verticalScale, 0.85f) << p->info->Height() << " " << p->headHeight;
      EXPECT_LT(k.skel.verticalScale, 1.1f) << p->info->Height() << " " << p->headHeight;
    }
  // Without player data (a coach's record) the skeleton is left alone.
  ZorPlayer* coach = PlayerManager::Coach(0);
  k.skel.horizontalScale = k.skel.verticalScale = 1.0f;
  coach->kin = &k;
  coach->ApplyScaleToKinematics();
  EXPECT_EQ(k.skel.horizontalScale, 1.0f);
  EXPECT_EQ(k.skel.verticalScale, 1.0f);
  PlayerManager::coachHeight[0] = 70.6f;
  PlayerManager::ApplyCoachScale(0);
  EXPECT_FLOAT_EQ(k.skel.horizontalScale, PlayerManager::coachBody[0]);
  EXPECT_FLOAT_EQ(k.skel.verticalScale, (70.0f - 12.0f * coach->headHeight * PlayerManager::coachHead[0]) / 67.0f);
  PlayerManager::coachBody[0] = 0.97f;
  PlayerManager::ApplyCoachScale(0);
  EXPECT_FLOAT_EQ(k.skel.horizontalScale, 0.97f);
  coach->kin = nullptr;
  PlayerManager::coachHeight[0] = 72.0f;
  PlayerManager::coachBody[0] = 0.92f;
}

// The hidden modes' requests are served once by the next frame: the scale refresh sizes the
// 20 players again (big or small heads, tall players) down to their skeletons, the name
// refresh gives them consecutive built-in names on their models and in their records.
TEST_F(PlayerManagerDiscTest, TheHiddenModesRefreshScalesAndNames) {
  Load();
  Kinematics k;
  ASSERT_EQ(k.Init(1, 4), 1);
  ZorPlayer* sized = PlayerManager::GetPlayer(1, 4);
  sized->kin = &k;
  struct Case {
    int bigHeads, tall, smallHeads;
    float body;  // 0: the computed one
    float heightFactor;
  } cases[] = {{0, 0, 0, 0.0f, 1.0f}, {1, 0, 0, 1.75f, 1.0f}, {0, 0, 1, 0.5f, 1.0f},
               {1, 0, 1, 1.75f, 1.0f}, {0, 1, 0, 0.0f, 1.65f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bigHeads << c.tall << c.smallHeads);
    ButtonSequences_Modes[0].active = c.bigHeads;
    ButtonSequences_Modes[5].active = c.tall;
    ButtonSequences_Modes[6].active = c.smallHeads;
    ButtonSequences_ScaleRefresh = 1;
    testing::internal::CaptureStdout();
    PlayerManager::Update(1.0f / 60.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nRefreshing player scales\n\n");
    EXPECT_EQ(ButtonSequences_ScaleRefresh, 0);
    for (int t = 0; t < 2; ++t)
      for (int j = 0; j < 10; ++j) {
        ZorPlayer* p = PlayerManager::GetPlayer(t, j);
        float height, body;
        ZorScaleCompute(p->info->Height(), p->info->Weight(), &height, &body);
        const float want = c.body > 0.0f ? c.body : body;
        EXPECT_FLOAT_EQ(p->bodyScale, want) << t << " " << j;
        EXPECT_FLOAT_EQ(p->GetModel(0)->attachment0Scale, want) << t << " " << j;
        EXPECT_FLOAT_EQ(p->heightScale, height * c.heightFactor) << t << " " << j;
      }
    ExpectSized(k, sized);
  }
  ButtonSequences_Modes[0].active = ButtonSequences_Modes[5].active = ButtonSequences_Modes[6].active = 0;
  sized->kin = nullptr;
  // Nothing is served twice: a frame without a request prints nothing.
  testing::internal::CaptureStdout();
  PlayerManager::Update(1.0f / 60.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  ButtonSequences_NameRefresh = 1;
  testing::internal::CaptureStdout();
  PlayerManager::Update(1.0f / 60.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nRefreshing player names\n\n");
  EXPECT_EQ(ButtonSequences_NameRefresh, 0);
  // The first player's name says where the table was entered; the others follow on.
  int start = -1;
  for (int i = 0; i < RandomPersonName_Count(); ++i) {
    char full[kRandomNameFullSize];
    RandomPersonName(i, nullptr, full, nullptr, nullptr);
    if (std::strcmp(full, PlayerManager::GetPlayer(0, 0)->info->name) == 0) start = i;
  }
  ASSERT_GE(start, 0) << PlayerManager::GetPlayer(0, 0)->info->name;
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 10; ++j) {
      ZorPlayer* p = PlayerManager::GetPlayer(t, j);
      int id;
      char full[kRandomNameFullSize], first[kRandomNameFirstSize], last[kRandomNameLastSize];
      RandomPersonName(start + t * 10 + j, &id, full, first, last);
      EXPECT_STREQ(p->info->name, full) << t << " " << j;
      EXPECT_STREQ(p->info->shortName, last) << t << " " << j;
      PlayerRecord* record = LowMem_Player(20 * t + j);
      EXPECT_EQ(record->Int16(PlayerRecord::kSpokenName), id) << t << " " << j;
      EXPECT_STREQ(record->FirstName(), first) << t << " " << j;
      EXPECT_STREQ(record->LastName(), last) << t << " " << j;
    }
}

}  // namespace
