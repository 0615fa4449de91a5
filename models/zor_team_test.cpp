#include "models/zor_team.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "models/zor_player_info.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "scene/texture_camera.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baengine.h"

namespace {

// What the jersey painter drew: each primitive with the raster set at the time, its first
// corner's position and its texture rectangle's left and right u.
struct Prim {
  Raster* raster;
  float x, y, u0, u1, alpha;
};
std::vector<Prim> g_prims;
Raster* g_raster = nullptr;

int32_t RecordState(int32_t state, void* value) {
  if (state == 1) g_raster = static_cast<Raster*>(value);
  return 1;
}
int32_t RecordDraw(int32_t, const void* vertices, int32_t) {
  auto* v = static_cast<const Im2DVertex*>(vertices);
  g_prims.push_back({g_raster, v[0].x, v[0].y, v[0].u, v[1].u, v[0].a});
  return 1;
}
EngineCamera* Begin(EngineCamera* c) {
  RwEngineInstance->currentCamera = c;
  return c;
}
EngineCamera* End(EngineCamera* c) {
  RwEngineInstance->currentCamera = nullptr;
  return c;
}

// The console device, for the jersey target's rasters; the 2D draws are recorded.
class ZorTeamTest : public kv2test::Device {
 protected:
  void SetUp() override {
    kv2test::Device::SetUp();
    ASSERT_TRUE(Start());
    RwEngineInstance->device.drawStatePut = RecordState;
    RwEngineInstance->device.im2DPrimDraw = reinterpret_cast<RwGenericFunction>(&RecordDraw);
    g_prims.clear();
  }
  void TearDown() override {
    JerseyTargetRelease();
    kv2test::Device::TearDown();
  }
  // A picture `width` texels wide (only the strips' widths are read).
  Texture* Picture(int width) {
    auto& r = rasters_.emplace_back(new Raster{});
    r->parent = r.get();
    r->width = width;
    r->height = 32;
    auto& t = textures_.emplace_back(new Texture{});
    t->raster = r.get();
    return t.get();
  }
  // A club with a jersey, a 500-texel digit strip and a 494-texel letter strip.
  void Dress(ZorTeam* team, const char* code, int homeFlag = 1, int alternate = 0) {
    std::snprintf(team->code, sizeof team->code, "%s", code);
    team->home = homeFlag;
    team->alternate = alternate;
    team->textures[ZorTeam::kJersey] = Picture(64);
    team->textures[ZorTeam::kNumbers] = Picture(500);
    team->textures[ZorTeam::kLetters] = Picture(494);
    testing::internal::CaptureStdout();
    team->SetupJersey();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(JerseyTarget(), nullptr);
    EngineCamera* c = JerseyTarget()->GetEngineCamera();
    c->beginUpdate = Begin;
    c->endUpdate = End;
  }
  // The primitives drawn with a texture's raster.
  static std::vector<Prim> With(const Texture* t) {
    std::vector<Prim> out;
    for (const Prim& p : g_prims)
      if (p.raster == t->raster) out.push_back(p);
    return out;
  }
  std::vector<std::unique_ptr<Raster>> rasters_;
  std::vector<std::unique_ptr<Texture>> textures_;
};

TEST_F(ZorTeamTest, NumbersUseTheLargeAndSmallStrips) {
  ZorTeam team;
  Dress(&team, "lan");  // placement 2: a small number at (34, 90)
  ZorPlayerInfo info;
  struct Case {
    int number;
    std::vector<int> digits;  // as drawn: the large strip's from the units, then the small strip's
  };
  const Case cases[] = {{7, {7, 7}}, {10, {0, 1, 0, 1}}, {105, {5, 0, 5, 0}}};
  for (const Case& c : cases) {
    g_prims.clear();
    info.number = int16_t(c.number);
    team.PaintJersey(&info);
    std::vector<Prim> digits = With(team.textures[ZorTeam::kNumbers]);
    ASSERT_EQ(digits.size(), c.digits.size()) << c.number;
    // Each quad shows its digit's cell of 50 texels.
    for (size_t i = 0; i < digits.size(); ++i)
      EXPECT_FLOAT_EQ(digits[i].u0, 50.0f * float(c.digits[i]) / 500.0f) << c.number << " " << i;
    // The jersey picture fills the target first.
    ASSERT_FALSE(g_prims.empty());
    EXPECT_EQ(g_prims[0].raster, team.textures[ZorTeam::kJersey]->raster);
  }
  EXPECT_EQ(RwEngineInstance->currentCamera, nullptr);  // the target's drawing was ended
}

TEST_F(ZorTeamTest, PlacementsChooseTheSmallNumber) {
  struct Case {
    const char* code;
    int home, alternate;
    int smallDrawn;
    float x, y;
  };
  const Case cases[] = {
      {"lan", 1, 0, 1, 34, 90},  {"her", 1, 0, 1, 34, 90},  {"her", 0, 0, 1, 68, 36},
      {"fox", 1, 0, 0, 40, 92},  {"com", 0, 1, 1, 28, 89},  {"cus07", 1, 0, 1, 20, 89},
      {"zzz", 1, 0, 1, 40, 92},  {"al", 1, 0, 1, 34, 90},
  };
  ZorPlayerInfo info;
  info.number = 3;
  for (const Case& c : cases) {
    ZorTeam team;
    g_prims.clear();
    Dress(&team, c.code, c.home, c.alternate);
    EXPECT_EQ(team.smallNumber, c.smallDrawn) << c.code;
    EXPECT_EQ(team.smallCentre[0], c.x) << c.code;
    EXPECT_EQ(team.smallCentre[1], c.y) << c.code;
    team.PaintJersey(&info);
    EXPECT_EQ(With(team.textures[ZorTeam::kNumbers]).size(), size_t(1 + c.smallDrawn)) << c.code;
    JerseyTargetRelease();
  }
  EXPECT_EQ(ZorTeam::PlacementFor("cus", 1, 0), 0);  // created clubs are not in the table
}

TEST_F(ZorTeamTest, NamesAreCentredOnTheirStrip) {
  ZorTeam team;
  Dress(&team, "lan");
  ZorPlayerInfo info;
  info.showNumber = 0;
  struct Case {
    const char* name;
    ZorTeam::Strip strip;
    int firstCell, letters;
  };
  const Case cases[] = {{"Pord", ZorTeam::kName10, 3, 4}, {"Tarvo", ZorTeam::kName13, 4, 5},
                        {"Wellingtonsbury", ZorTeam::kName13, 0, 13}};
  for (const Case& c : cases) {
    g_prims.clear();
    info.SetShortName(c.name);
    team.PaintJersey(&info);
    std::vector<Prim> letters = With(team.textures[ZorTeam::kLetters]);
    ASSERT_EQ(int(letters.size()), c.letters) << c.name;
    const QuadList& strip = team.strips[c.strip];
    EXPECT_EQ(letters[0].x, strip.quads[4 * c.firstCell].x) << c.name;
    EXPECT_FLOAT_EQ(letters[0].u0, 19.0f * float((c.name[0] & 0x1F) - 1) / 494.0f) << c.name;
  }
}

TEST_F(ZorTeamTest, StainsAreDrawnWithTheirAmount) {
  ZorTeam team;
  Dress(&team, "lan");
  team.dirtTexture = Picture(16);
  team.grassTexture = Picture(16);
  ZorPlayerInfo info;
  info.showNumber = info.showName = 0;
  info.AddDirt(1.5f);  // capped at 255
  team.PaintJersey(&info);
  ASSERT_EQ(With(team.dirtTexture).size(), 1u);
  EXPECT_EQ(With(team.dirtTexture)[0].alpha, 255.0f);
  EXPECT_TRUE(With(team.grassTexture).empty());
  EXPECT_EQ(With(team.dirtTexture)[0].y, 21.0f);
  team.dirtTexture = team.grassTexture = nullptr;  // the test's own pictures
}

TEST_F(ZorTeamTest, JerseyPassesNest) {
  ZorTeam team;
  Dress(&team, "lan");
  JerseyPassBegin();
  JerseyPassBegin();
  EXPECT_EQ(JerseyPassDepth(), 2);
  JerseyPassEnd();
  JerseyPassEnd();
  JerseyPassEnd();  // one too many changes nothing
  EXPECT_EQ(JerseyPassDepth(), 0);
  EXPECT_STREQ(JerseyTexture()->name, "CAMERATEXTURE");
  EXPECT_EQ(JerseyTexture()->raster->width, 256);
  EXPECT_EQ(JerseyTexture()->filterAddressing & 0xFF, 2u);
}

TEST(ZorPlayerInfo, ProfilesFromThePlayerData) {
  uint8_t data[PlayerDataBytes::kSize] = {};
  std::memcpy(data + PlayerDataBytes::kFirstName, "J.D.", 4);
  std::memcpy(data + PlayerDataBytes::kLastName, "../O'Dask:x\\", 12);
  data[PlayerDataBytes::kNumber] = 44;
  data[PlayerDataBytes::kPosition] = 6;
  data[PlayerDataBytes::kThrowsLeft] = 1;
  data[PlayerDataBytes::kSkinTone] = 3;
  data[PlayerDataBytes::kMaskStyle] = 2;
  data[PlayerDataBytes::kHeight] = 73;
  data[PlayerDataBytes::kWeight] = 100;  // 200 lb
  ZorPlayerInfo info;
  info.GeneratePlayerProfile(data);
  EXPECT_STREQ(info.name, "J.D. ../O'Dask:x\\");
  EXPECT_STREQ(info.shortName, "../O'Dask:x\\");
  EXPECT_EQ(info.shortNameOdd, 0);
  // Only letters and digits reach the folder's path.
  EXPECT_STREQ(info.headFolder, "data/heads/ODaskx_JD/");
  EXPECT_EQ(info.number, 44);
  EXPECT_EQ(info.position, 6);
  EXPECT_EQ(info.throwsLeft, 1);
  EXPECT_EQ(info.batsLeft, 0);
  EXPECT_EQ(info.skinTone, 3);
  EXPECT_EQ(info.maskStyle, 1);
  EXPECT_EQ(info.role, kRoleNone);
  EXPECT_EQ(info.Weight(), 200);
  float h, b;
  ZorScaleCompute(info.Height(), info.Weight(), &h, &b);
  EXPECT_NEAR(h, 0.93f, 1e-5);
  EXPECT_NEAR(b, 0.958f, 1e-5);
  // A position outside 0-9 is reported and left as it was.
  data[PlayerDataBytes::kPosition] = 12;
  testing::internal::CaptureStdout();
  info.GeneratePlayerProfile(data);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("What is position 12"), std::string::npos);
  EXPECT_EQ(info.position, 6);

  struct Case {
    const char* text;
    const char* kept;
    int odd;
  } names[] = {{"Abcdefghijklm", "Abcdefghijklm", 1}, {"Abcdefghijklmnop", "Abcdefghijklm", 1}, {"", "", 0}};
  for (const Case& c : names) {
    info.SetShortName(c.text);
    EXPECT_STREQ(info.shortName, c.kept);
    EXPECT_EQ(info.shortNameOdd, c.odd) << c.text;
  }
  // Scales by height class: a tall heavy player grows, a short light one shrinks less.
  ZorScaleCompute(76, 260, &h, &b);
  EXPECT_NEAR(h, 0.0033766231f * 260 + 0.22285712f, 1e-5);
  EXPECT_NEAR(b, 1 + (h - 1) * 0.8f, 1e-5);
}

}  // namespace
