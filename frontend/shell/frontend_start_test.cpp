// The front end's start-up and launch fade run in this process on the sample disc (a
// program of its own: it takes the state folder and keeps what it builds).
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/event_man.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "frontend/shell/fe_base_screen.h"
#include "frontend/shell/fe_draw_engine.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/frontend.h"
#include "models/zor_player.h"
#include "models/zor_player_info.h"
#include "models/zor_team.h"
#include "osd/fe_system.h"
#include "platform/gpu/gs.h"
#include "platform/heap.h"
#include "platform/host_start.h"
#include "scene/model_layer.h"
#include "vevuz/src/batextur.h"
#include "core/test_disc.h"
// GCC 12 at -O2 takes a string concatenation in the disc helper for an overlapping copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include "tools/shared_test_disc.h"
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

struct Posted {
  int event;
  std::vector<uint8_t> payload;
};
std::vector<Posted>& Log() {
  static std::vector<Posted> log;
  return log;
}
int Record(int event, const void* payload, uint64_t) {
  const auto* p = static_cast<const uint8_t*>(payload);
  Log().push_back({event, p != nullptr ? std::vector<uint8_t>(p, p + 16) : std::vector<uint8_t>()});
  return 0;
}

// The shared sample disc of this build (made once for all the tests that play it).
std::string SampleDisc(std::string* error) {
  return testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", error);
}

// The displayed picture after `frames` drawn frames.
std::vector<uint8_t> Drawn(int frames) {
  FeSystem::CoverSet(0);  // the start's fade-in has not run: no screen has stepped
  FeDrawEngine::drawEveryFrame = true;
  for (int i = 0; i < frames; ++i) g_feDrawEngine->Render();
  FeDrawEngine::drawEveryFrame = false;
  const plat::GsDisplay& d = plat::GsDisplayGet();
  std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
  plat::GsDisplayRgb(rgb.data());
  return rgb;
}

// Pixels of the box [x0, x1) x [y0, y1) that differ clearly between two pictures.
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int x1, int y0, int y1) {
  const int width = int(plat::GsDisplayGet().width);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
      const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      n += d > 60;
    }
  return n;
}

// The textures the materials named `name` of each level's body show (null where the
// level has no such material).
std::vector<Texture*> BodyTextures(const char* name) {
  std::vector<Texture*> shown;
  ZorPlayer* p = g_feModelView->Player(0);
  for (int l = 0; l < ZorPlayer::kLevels; ++l) {
    Texture* t = nullptr;
    if (AttachedModel* m = p->GetModel(l); m && m->main)
      for (int a = 0; a < m->main->GetAtomicCount(); ++a)
        for (int j = 0; j < m->main->entryCounts[a]; ++j) {
          const MaterialEntry& e = m->main->entries[a][j];
          if (e.base && strcasecmp(e.base->name, name) == 0) t = e.override ? e.override : e.base;
        }
    shown.push_back(t);
  }
  return shown;
}

// The create-player screen's edits reach every level of the body: the pants switch between
// the uniform's normal and high pants, and the skin tone repaints the skin.
void AppearanceFollowsTheEdits() {
  ZorTeam* uniforms = g_feModelView->Uniforms();
  ASSERT_NE(uniforms, nullptr);
  Texture* normal = uniforms->textures[ZorTeam::kPants];
  Texture* high = uniforms->textures[ZorTeam::kPantsHigh];
  ASSERT_TRUE(normal && high && normal != high) << "the custom uniform has both pants";
  for (int flag : {1, 0}) {
    g_feModelView->PantsSet(0, flag);
    for (Texture* t : BodyTextures("pants")) EXPECT_EQ(t, flag ? high : normal) << flag;
  }
  g_feModelView->SkinSet(0, 0);
  const std::vector<Texture*> light = BodyTextures("skin00");
  g_feModelView->SkinSet(0, 4);
  const std::vector<Texture*> dark = BodyTextures("skin00");
  EXPECT_EQ(g_feModelView->Player(0)->info->skinTone, 4);
  for (int l = 0; l < ZorPlayer::kLevels; ++l) {
    ASSERT_NE(light[size_t(l)], nullptr) << l;
    EXPECT_NE(light[size_t(l)], dark[size_t(l)]) << "level " << l;
  }
  // A tone outside the five is the first.
  g_feModelView->SkinSet(0, 7);
  EXPECT_EQ(BodyTextures("skin00"), light);
  // The glove colour reaches both gloved hands of every level; a colour past the three is
  // the first.
  ZorPlayer* p = g_feModelView->Player(0);
  auto gloves = [p] {
    std::vector<Texture*> shown;
    for (int l = 0; l < ZorPlayer::kLevels; ++l)
      for (int slot : {4, 2})
        if (ClumpInstance* hand = p->hands[l][slot])
          for (int a = 0; a < hand->GetAtomicCount(); ++a)
            for (int j = 0; j < hand->entryCounts[a]; ++j)
              if (const MaterialEntry& e = hand->entries[a][j]; e.base && strcasecmp(e.base->name, "Glove00") == 0)
                shown.push_back(e.override);
    return shown;
  };
  g_feModelView->GloveSet(0, 0);
  const std::vector<Texture*> first = gloves();
  ASSERT_FALSE(first.empty()) << "the gloved hands";
  g_feModelView->GloveSet(0, 2);
  const std::vector<Texture*> third = gloves();
  ASSERT_EQ(third.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_NE(first[i], nullptr);
    EXPECT_NE(first[i], third[i]) << i;
  }
  g_feModelView->GloveSet(0, 5);
  EXPECT_EQ(gloves(), first);
}

// A slot set up by a screen shows its player (the created player in the custom uniform,
// with the bat for a batter) in front of the park, where the slot puts him on the screen,
// playing his sequence clip after clip. Once the slot is let go, the park shows there again.
// The hint balloon shows its text over its plate.
void PlayerModelAndBalloonAreDrawn() {
  ASSERT_NE(g_feModelView, nullptr);
  ASSERT_TRUE(g_feModelView->PlayersBuilt()) << "the sample disc has the front end's animations and models";
  Drawn(4);
  // The first created player, 6 ft 2 and 200 lb (this start's league block is empty): his
  // record's weight less 100 (bytes 38-39) and height (byte 40).
  auto* created = reinterpret_cast<uint8_t*>(LowMem_Player(FeModelView::kFirstCreated));
  created[38] = 100, created[39] = 0, created[40] = 74;
  g_feModelView->PlayerSet(0, LowMem_Player(FeModelView::kFirstCreated), 1);
  // Fifteen feet in front of the camera, his feet below the middle of the screen.
  const float at[3] = {0, -4.5f, 15};
  g_feModelView->PositionSet(0, at);
  g_feModelView->RoleSet(0, 3, 0);
  g_feModelView->AnimStart(0, 3, 0);
  const std::vector<uint8_t> shown = Drawn(20);
  EXPECT_EQ(g_feModelView->slots[0].animId, 13) << "the batter's first clip";
  g_feModelView->slots[0].active = 0;
  // Frames reach the display a few frames after they are drawn.
  const std::vector<uint8_t> gone = Drawn(30);
  // He stands in the middle of the screen; the sky above the park is as it was.
  EXPECT_GT(Changed(shown, gone, 280, 360, 120, 400), 8000) << "the player in the middle";
  EXPECT_LT(Changed(shown, gone, 150, 500, 0, 50), 100) << "the sky";
  g_feModelView->slots[0].active = 1;
  Drawn(100);
  EXPECT_EQ(g_feModelView->slots[0].step, 1) << "the sequence moves on when a clip has run out";
  EXPECT_EQ(g_feModelView->slots[0].animId, 16);
  g_feModelView->slots[0].active = 0;
  AppearanceFollowsTheEdits();
  // The hint balloon slides in at the top right over its plate (model 65), which lies
  // under its text: the dark band fills the corner behind it.
  g_feHintPopup->TextSet("EXHIBITION GAME");
  const std::vector<uint8_t> hint = Drawn(90);
  int plate = 0;
  for (int y = 15; y < 55; ++y)
    for (int x = 300; x < 630; ++x) {
      const uint8_t* p = &hint[(size_t(y) * 640 + size_t(x)) * 3];
      plate += p[0] < 60 && p[1] < 60 && p[2] > 35 && p[2] < 100;
    }
  EXPECT_GT(plate, 8000) << "the balloon's plate";
  g_feHintPopup->TextSet("");
}

// A warm start reports its loading in the listed steps, and the launch's fade lasts one
// second of frames, steps no screen and posts the sound fade (6), its end (8) and the stop
// of the front end's audio (4), in that order.
TEST(FrontendStartUp, LoadingStepsAndTheLaunchFade) {
  std::string error;
  const std::string disc = SampleDisc(&error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("frontend_start_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  setenv("KORVO_DISC", disc.c_str(), 1);
  setenv("KORVO_STATE", dir.c_str(), 1);
  setenv("KORVO_FRAMES", "0", 1);
  unsetenv("KORVO_PADS");
  unsetenv("KORVO_FRAMEDUMP");
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Frontend::Init(0), 1) << Frontend::FailedStep();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Unable to"), std::string::npos) << out;
  EXPECT_EQ(out.find("Problem opening"), std::string::npos) << out;
  EXPECT_EQ(out.find("Writing Frontend Texture Dictionary"), std::string::npos) << "the disc has its cache";

  const float steps[] = {0.03f, 0.06f, 0.09f, 0.12f, 0.15f, 0.18f, 0.21f, 0.24f, 0.27f, 0.30f, 0.33f, 0.36f, 0.39f,
                         0.42f, 0.45f, 0.48f, 0.51f, 0.54f, 0.57f, 0.60f, 0.63f, 0.66f, 0.72f, 0.78f, 0.81f, 0.96f};
  ASSERT_EQ(Frontend::ProgressCount(), int(std::size(steps)));
  for (int i = 0; i < int(std::size(steps)); ++i) EXPECT_EQ(Frontend::ProgressAt(i), steps[i]) << i;

  PlayerModelAndBalloonAreDrawn();

  for (int e : {4, 6, 8}) EventMan::Subscribe(e, Record, 0, 1);
  const int screen = g_feScreenManager->currentScreen;
  const int state = g_feScreenManager->Current()->state;
  const uint32_t presented = g_feDrawEngine->framesPresented;
  Frontend::LaunchFade();
  // One second of frames: 60 blanks, and one more when the fade starts after its
  // frame's blank.
  const uint32_t frames = g_feDrawEngine->framesPresented - presented;
  EXPECT_TRUE(frames == 60 || frames == 61) << frames;
  EXPECT_EQ(g_feScreenManager->currentScreen, screen);
  EXPECT_EQ(g_feScreenManager->Current()->state, state) << "no screen was stepped";
  // The sound manager's fade: {1000 ms, from 0.0, to 1.0, mode 1}, then the end (8) last.
  bool soundFade = false;
  for (const Posted& p : Log()) {
    if (p.event != 6 || p.payload.size() < 16) continue;
    int32_t ms = 0, mode = 0;
    float from = -1, to = -1;
    std::memcpy(&ms, p.payload.data(), 4);
    std::memcpy(&from, p.payload.data() + 4, 4);
    std::memcpy(&to, p.payload.data() + 8, 4);
    std::memcpy(&mode, p.payload.data() + 12, 4);
    soundFade = soundFade || (ms == 1000 && from == 0.0f && to == 1.0f && mode == 1);
  }
  EXPECT_TRUE(soundFade);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().event, 8);
  for (const Posted& p : Log()) EXPECT_NE(p.event, 4) << "the audio stops after the fade, not in it";
  Log().clear();
  // A booked game's line score (runs 3 to 2) is not handed over with the next game.
  LowMem_LineScore()[61] = 3;
  LowMem_LineScore()[127] = 2;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Frontend::LaunchPrepare());
  EXPECT_EQ(LowMem_LineScore()[61], 0);
  EXPECT_EQ(LowMem_LineScore()[127], 0);
  const std::string launch = testing::internal::GetCapturedStdout();
  ASSERT_GE(Log().size(), 3u);
  EXPECT_EQ(Log()[Log().size() - 2].event, 8);
  EXPECT_EQ(Log().back().event, 4);
  size_t at = 0;
  for (const char* line : {"frame bit is ", "About to display loading screen.\n", "About to Suspend.\n",
                           "About to save data.\n", "Data loaded to VRAM.\n"}) {
    const size_t found = launch.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in " << launch;
    at = found + 1;
  }
  fs::remove_all(dir);
}

// A start-up step that fails stops the front end with a message naming it, status 1,
// rather than running its frames without controllers.
TEST(FrontendStartUp, AFailedStepStopsTheProgramNamingIt) {
  const std::string dir = testdisc::TempDir("frontend_start_fail");
  std::string error;
  ASSERT_TRUE(testdisc::WriteDisc(dir + "/disc.iso",
                                  {{"MODULES/IOPRP253.IMG", {}}, {"MODULES/SIO2MAN.IRX", {}}, {"ZOR2002.WAD", {0}}},
                                  &error))
      << error;
  int status = -1;
  const std::string out = testdisc::Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && KORVO_DISC='" + dir +
                                              "/disc.iso' KORVO_STATE='" + dir + "/state' KORVO_FRAMES=10 ./KZQP_431 2>&1",
                                          &status);
  EXPECT_EQ(status, 1) << out;
  // The host's module loader names the missing module before the front end can.
  EXPECT_TRUE(out.find("Frontend::Init() failed: mtapman.irx could not be started") != std::string::npos ||
              out.find("MTAPMAN.IRX") != std::string::npos)
      << out;
  EXPECT_EQ(out.find("Frontend::Update()"), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
