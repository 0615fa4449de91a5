// The front end's start-up and launch fade run in this process on the sample disc (a
// program of its own: it takes the state folder and keeps what it builds).
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/event_man.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/shell/fe_audio.h"
#include "frontend/shell/fe_base_screen.h"
#include "frontend/shell/fe_draw_engine.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_pads_testkit.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/frontend.h"
#include "frontend/season/team_tables.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/us_map_screen.h"
#include "models/kinematics.h"
#include "models/replay.h"
#include "models/zor_player.h"
#include "models/zor_player_info.h"
#include "models/zor_team.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "vevuz/src/baraster.h"
#include "osd/fe_system.h"
#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/heap.h"
#include "platform/host_start.h"
#include "scene/bat_object.h"
#include "scene/model_layer.h"
#include "src/Audio/music.h"
#include "vevuz/driver/kv2/kv2texcache.h"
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

// The displayed picture after `frames` frames, no screen stepped. A frame's picture reaches
// the display some flips after it is drawn (FeDrawEngine::PictureOfThisFrame). As in the
// program, frames whose pictures nobody sees are stepped undrawn: drawn are those whose
// pictures are the last three shown and those still to be shown, which a picture looked
// at after fewer frames than that shows.
std::vector<uint8_t> Drawn(int frames) {
  FeSystem::CoverSet(0);  // the start's fade-in has not run: no screen has stepped
  constexpr uint32_t kAround = 2;
  // Each frame presents one picture.
  const uint32_t shown = plat::GsCountersGet().presented + uint32_t(frames);
  for (int i = 0; i < frames; ++i) {
    FeDrawEngine::drawEveryFrame = FeDrawEngine::PictureOfThisFrame() + kAround >= shown;
    g_feDrawEngine->Render();
  }
  FeDrawEngine::drawEveryFrame = false;
  EXPECT_EQ(plat::GsCountersGet().presented, shown);
  const plat::GsDisplay& d = plat::GsDisplayGet();
  std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
  plat::GsDisplayRgb(rgb.data());
  return rgb;
}

// The displayed picture once what a frame draws now has reached the display.
std::vector<uint8_t> ShownNow() {
  return Drawn(int(FeDrawEngine::PictureOfThisFrame() - plat::GsCountersGet().presented) + 2);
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
  // The bat's colour replaces its wood ("bat00") with the colour's texture; a colour past
  // the four shows the plain wood again.
  ClumpInstance* bat = g_feModelView->Bat()->instance;
  ASSERT_NE(bat, nullptr);
  auto wood = [bat] {
    std::vector<Texture*> shown;
    for (int a = 0; a < bat->GetAtomicCount(); ++a)
      for (int j = 0; j < bat->entryCounts[a]; ++j)
        if (const MaterialEntry& e = bat->entries[a][j]; e.base && strcasecmp(e.base->name, "bat00") == 0)
          shown.push_back(e.override ? e.override : e.base);
    return shown;
  };
  const std::vector<Texture*> plain = wood();
  ASSERT_EQ(plain.size(), 1u) << "the sample bat's wood";
  for (int kind = 0; kind < 4; ++kind) {
    g_feModelView->BatTextureSet(kind);
    ASSERT_NE(ZorPlayer::BatTexture(kind), nullptr) << kind;
    EXPECT_EQ(wood(), std::vector<Texture*>{ZorPlayer::BatTexture(kind)}) << kind;
  }
  EXPECT_NE(ZorPlayer::BatTexture(1), ZorPlayer::BatTexture(2));
  g_feModelView->BatTextureSet(4);
  EXPECT_EQ(wood(), plain);
}

// A slot set up by a screen shows its player (the created player in the custom uniform,
// with the bat for a batter) in front of the park, where the slot puts him on the screen,
// playing his sequence clip after clip. Once the slot is let go, the park shows there again.
// The hint balloon shows its text over its plate.
void PlayerModelAndBalloonAreDrawn() {
  ASSERT_NE(g_feModelView, nullptr);
  ASSERT_TRUE(g_feModelView->PlayersBuilt()) << "the sample disc has the front end's animations and models";
  // The front end never replays: its start cleared the replay control's three words.
  EXPECT_EQ(ReplayControl::active, 0);
  EXPECT_EQ(ReplayControl::step, 0.0f);
  EXPECT_EQ(ReplayControl::recordingStarted, 0);
  Drawn(4);
  // The first created player's looks come from his record's own fields: a short one stands
  // lower than a tall one, both upright. Then he is 6 ft 2 and 200 lb (the record's weight
  // counts from 100 lb).
  PlayerRecord* created = LowMem_Player(FeModelView::kFirstCreated);
  created->Int16Set(38, 100);
  float scales[2] = {};
  for (int i = 0; i < 2; ++i) {
    created->AttrSet(40, i == 0 ? 66 : 74);
    g_feModelView->PlayerSet(0, created, 1);
    EXPECT_EQ(g_feModelView->Player(0)->info->Height(), i == 0 ? 66 : 74);
    EXPECT_EQ(g_feModelView->Player(0)->info->Weight(), 200);
    scales[i] = g_feModelView->Player(0)->kin->skel.verticalScale;
  }
  EXPECT_GT(scales[0], 0.5f) << "upright";
  EXPECT_GT(scales[1], scales[0]) << "the taller stands higher";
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

// Once the menu's textures are in video memory a drawn frame sends none again: the big
// screen's still picture keeps its place instead of emptying the texture cache each frame.
// Every texture upload names its destination in the graphics processor's image-transfer
// register: a mark left there stays while none is sent.
void DrawnFramesSendNoTextures() {
  Drawn(4);
  constexpr uint8_t kBitbltbuf = 0x50;
  constexpr uint64_t kNoUpload = 0x3FFFull << 32;
  plat::GsRegisterWrite(kBitbltbuf, kNoUpload);
  Drawn(10);
  EXPECT_EQ(plat::GsRegisterRead(kBitbltbuf), kNoUpload);
}

// A message box slid in stands in the middle of the screen: the columns it darkens run as
// far left of the centre as right of it.
void AMessageBoxStandsInTheMiddle() {
  ASSERT_NE(g_feMessageBox, nullptr);
  const std::vector<uint8_t> before = Drawn(4);
  g_feMessageBox->Open(303, 0, 0, 0);
  for (int i = 0; i < 120 && g_feMessageBox->state != 5; ++i) Drawn(1);
  ASSERT_EQ(g_feMessageBox->state, 5);
  const std::vector<uint8_t> shown = Drawn(4);
  plat::GsPngWrite("/tmp/korvo_fe_message_box.png", shown.data(), 640, 448);
  const float width = g_feMessageBox->bodyBox.w;
  g_feMessageBox->Close();
  // A column belongs to the box where most of its rows across the box's middle changed.
  int left = 640, right = -1;
  for (int x = 0; x < 640; ++x)
    if (Changed(before, shown, x, x + 1, 200, 250) > 40) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, 0) << "the box is drawn";
  EXPECT_NEAR(left + right, 639, 6) << left << " to " << right;
  EXPECT_NEAR(right - left + 1, width, 8) << left << " to " << right;
}

// Pixels of the whole picture darker than a dim grey.
int Dark(const std::vector<uint8_t>& rgb) {
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] < 24 && rgb[i + 1] < 24 && rgb[i + 2] < 24;
  return n;
}

// Whoever looks at the pictures (none, a dump of every picture, of every 50th), each frame
// takes one vertical blank, so the screens and a pad script's presses meet alike; the first
// drawn frame after the start's undrawn ones took two (it waited for the flips the loading
// had queued). The backdrop is placed back where the start put it.
void DrawnOrNotAFrameTakesOneBlank() {
  for (const FeDrawEngine::DumpPlan plan :
       {FeDrawEngine::DumpPlan{false, false, 1}, FeDrawEngine::DumpPlan{false, true, 1},
        FeDrawEngine::DumpPlan{false, true, 50}}) {
    FeDrawEngine::DumpPlanSet(plan);
    for (int i = 0; i < 8; ++i) {
      const uint64_t blanks = plat::VBlanks();
      g_feDrawEngine->Render();
      ASSERT_EQ(plat::VBlanks() - blanks, 1u)
          << "frame " << i << (plan.dumped ? " with dumps every " + std::to_string(plan.every) : " undumped");
    }
  }
  FeDrawEngine::DumpPlanSet(FeDrawEngine::DumpPlanFromSettings());
  FeDrawEngine::BackdropPlace(&g_feDrawEngine->stadiumCamera);
}

// A dump of every 50th picture keeps a picture of its own frame: with the screen covered
// black around one dumped picture and uncovered long before the next, the next is not black
// (it showed the frames drawn around the dump before, the flips queued ahead of a frame
// not counted).
void ASparseDumpShowsItsOwnFrame() {
  FeDrawEngine::DumpPlanSet({false, true, 50});
  auto shownAt = [](uint32_t picture) {
    for (int i = 0; i < 200 && plat::GsCountersGet().presented < picture; ++i) Frontend::Frame();
    EXPECT_EQ(plat::GsCountersGet().presented, picture);
    const plat::GsDisplay& d = plat::GsDisplayGet();
    std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
    plat::GsDisplayRgb(rgb.data());
    return rgb;
  };
  FeSystem::CoverSet(255);
  const uint32_t first = (plat::GsCountersGet().presented / 50 + 2) * 50;
  EXPECT_GT(Dark(shownAt(first)), 640 * 448 * 9 / 10) << "covered";
  shownAt(first + 15);
  FeSystem::CoverSet(0);
  EXPECT_LT(Dark(shownAt(first + 50)), 640 * 448 / 4) << "picture " << first + 50 << " shows an earlier frame";
  FeDrawEngine::DumpPlanSet(FeDrawEngine::DumpPlanFromSettings());
}

// Pixels of the box around overlay point (x, y) (y up) whose colour `is` accepts.
template <class Is>
int Coloured(const std::vector<uint8_t>& rgb, float x, float y, Is is) {
  int n = 0;
  const int cx = int(x), cy = 448 - int(y);
  for (int row = std::max(cy - 26, 0); row < std::min(cy + 8, 448); ++row)
    for (int col = std::max(cx - 14, 0); col < std::min(cx + 15, 640); ++col) {
      const uint8_t* p = &rgb[(size_t(row) * 640 + size_t(col)) * 3];
      n += is(p[0], p[1], p[2]);
    }
  return n;
}

// Pixels of the picture's box [x0, x1) x [y0, y1) (rows from the top) whose colour `is`
// accepts.
template <class Is>
int CountIn(const std::vector<uint8_t>& rgb, int x0, int x1, int y0, int y1, Is is) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * 640 + size_t(x)) * 3];
      n += is(p[0], p[1], p[2]);
    }
  return n;
}

// One step of the screens with a press, as a frame that read it from the pads would.
void Press(uint32_t buttons) {
  FePressesSet(buttons, 0);
  g_feScreenManager->Step();
  FePressesSet(0, 0);
}

// The map team select draws its pins on the chosen clubs' cities: the away club's red one,
// the home club's blue one, each where its club is and not on the other's city.
void MapMarkersAreDrawnOnTheirCities() {
  auto* map = static_cast<USMapScreen*>(g_feScreenManager->Screen(teamsel::kMapScreen));
  const int screen = g_feScreenManager->currentScreen;
  SetGameSetting(LowMem_Settings(), kSettingAwayClub, 20);
  SetGameSetting(LowMem_Settings(), kSettingHomeClub, 5);
  map->anyClub = 1;
  map->edited = 0;
  map->state = 0;
  map->previousScreen = kScreenExhibitionSelTeam;
  g_feScreenManager->currentScreen = teamsel::kMapScreen;
  // The map takes input once its widgets have come in and its pause has run.
  for (int i = 0; i < 120 && map->state != 1; ++i) Frontend::Frame();
  ASSERT_EQ(map->state, 1);
  const std::vector<uint8_t> shown = ShownNow();
  auto red = [](int r, int g, int b) { return r > 170 && g < 110 && b < 100; };
  auto blue = [](int r, int g, int b) { return b > 170 && r < 120 && g < 160; };
  float ax = 0, ay = 0, hx = 0, hy = 0;
  ASSERT_TRUE(USMapScreen::MapPosition(20, &ax, &ay));
  ASSERT_TRUE(USMapScreen::MapPosition(5, &hx, &hy));
  EXPECT_GT(Coloured(shown, ax, ay, red), 40) << "the away pin on club 20's city";
  EXPECT_GT(Coloured(shown, hx, hy, blue), 40) << "the home pin on club 5's city";
  EXPECT_LT(Coloured(shown, ax, ay, blue), 5);
  EXPECT_LT(Coloured(shown, hx, hy, red), 5);
  // R1 steps the away club on: its pulsing pin moves to the next club's city, the screens
  // stepping and every frame drawn as in a window.
  Press(0x0008);  // R1
  ASSERT_EQ(map->away, 21);
  FeDrawEngine::drawEveryFrame = true;
  for (int i = 0; i < 40; ++i) Frontend::Frame();
  const std::vector<uint8_t> stepped = Drawn(3);
  float nx = 0, ny = 0;
  ASSERT_TRUE(USMapScreen::MapPosition(21, &nx, &ny));
  EXPECT_GT(Coloured(stepped, nx, ny, red), 40) << "the away pin on club 21's city";
  EXPECT_LT(Coloured(stepped, ax, ay, red), 5) << "no pin left on club 20's city";
  EXPECT_GT(Coloured(stepped, hx, hy, blue), 40) << "the home pin stays";
  // Back: the map gives its widgets back on its way out.
  Press(0x0010);
  for (int i = 0; i < 100 && g_feScreenManager->currentScreen == teamsel::kMapScreen; ++i) Frontend::Frame();
  EXPECT_EQ(g_feScreenManager->currentScreen, kScreenExhibitionSelTeam);
  FeDrawEngine::drawEveryFrame = false;
  g_feScreenManager->currentScreen = screen;
}

// Steps the front end's frames (undrawn, as nobody looks) until screen `id` is current and
// takes input (its state `input`), then gives the picture.
std::vector<uint8_t> ShownWhenReady(int id, int input = 2) {
  for (int i = 0; i < 200 && !(g_feScreenManager->currentScreen == id && g_feScreenManager->Current()->state == input);
       ++i)
    Frontend::Frame();
  EXPECT_EQ(g_feScreenManager->currentScreen, id);
  EXPECT_EQ(g_feScreenManager->Current()->state, input) << "screen " << id << " takes input";
  return ShownNow();
}

// The challenge mode has no entry in the menus: its menu is entered here as a screen that
// led to it would be, and the way from it to the one-on-one select and the tournament
// bracket is walked by presses, each screen looked at in a drawn frame.
void ChallengeScreensAreDrawn() {
  const int screen = g_feScreenManager->currentScreen;
  auto white = [](int r, int g, int b) { return r > 225 && g > 225 && b > 210; };
  auto skin = [](int r, int g, int b) { return r > 190 && g > 140 && g < 215 && b > 110 && b < 190 && r > b + 30; };
  auto blue = [](int r, int g, int b) { return b > 150 && r < 120 && b > g + 20; };
  FeBaseScreen* menu = g_feScreenManager->Screen(55);
  menu->state = 0;
  menu->previousScreen = 0;
  g_feScreenManager->currentScreen = 55;
  // The menu: the mode's emblem, a white ball, left of the two items.
  const std::vector<uint8_t> items = ShownWhenReady(55);
  EXPECT_GT(CountIn(items, 170, 275, 170, 280, white), 3000) << "the emblem";
  // The chosen item's light blue pulses between two pale blues.
  auto paleBlue = [](int r, int g, int b) { return b > 200 && b > r + 40 && b > g + 30; };
  EXPECT_GT(CountIn(items, 420, 580, 195, 225, paleBlue), 150) << "the chosen item, \"Tournament\", in its colour";
  // "One on One": the two sides' candidates' faces either side of the emblem's box.
  Press(0x4000);
  Press(0x0040);
  const std::vector<uint8_t> single = ShownWhenReady(57);
  EXPECT_GT(CountIn(single, 110, 210, 150, 295, skin), 1500) << "side 0's candidate";
  EXPECT_GT(CountIn(single, 470, 570, 150, 295, skin), 1500) << "side 1's candidate";
  EXPECT_GT(CountIn(single, 300, 380, 200, 290, white), 1000) << "the emblem in its box";
  Press(0x0010);
  ShownWhenReady(55);
  // "Tournament": the bracket's first round under its heading.
  Press(0x1000);
  Press(0x0040);
  const std::vector<uint8_t> bracket = ShownWhenReady(56);
  EXPECT_GT(CountIn(bracket, 280, 400, 60, 90, blue), 100) << "the round's heading";
  // The texts inside the bracket's boxes read in front of them: "DONE" on its box.
  EXPECT_GT(CountIn(bracket, 250, 330, 376, 402, blue), 60) << "\"DONE\" on its box";
  Press(0x0010);
  ShownWhenReady(55);
  g_feScreenManager->currentScreen = screen;
}

// The realignment as the season set-up opens it: the rod across the top over the league
// view's panel; in the custom view the rod's bar hangs down the left behind the division
// list, where the league view shows the park; leaving the custom view takes it back up.
void RealignmentIsDrawn() {
  const int screen = g_feScreenManager->currentScreen;
  FeBaseScreen* realign = g_feScreenManager->Screen(22);
  realign->state = 0;
  realign->previousScreen = 20;
  g_feScreenManager->currentScreen = 22;
  // The rod is grey where the sky is blue; the bar is near black where the stands show.
  auto grey = [](int r, int g, int b) { return r > 22 && r < 110 && std::abs(b - r) < 20 && std::abs(g - r) < 20; };
  auto dark = [](int r, int g, int b) { return std::max({r, g, b}) < 45; };
  const std::vector<uint8_t> league = ShownWhenReady(22, 4);
  EXPECT_GT(CountIn(league, 440, 630, 92, 108, grey), 2400) << "the rod across the top";
  EXPECT_LT(CountIn(league, 15, 45, 272, 292, dark), 100) << "no bar over the league view";
  Press(0x0040);  // CUSTOM ALIGNMENT
  const std::vector<uint8_t> custom = ShownWhenReady(22, 7);
  EXPECT_GT(CountIn(custom, 440, 630, 92, 108, grey), 2400) << "the same rod";
  EXPECT_GT(CountIn(custom, 15, 45, 272, 292, dark), 480) << "the bar down the left";
  Press(0x0010);  // BACK, then LOSE CHANGES
  for (int i = 0; i < 60 && g_feMessageBox->state == 0; ++i) Frontend::Frame();
  g_feMessageBox->Close();
  g_feMessageBox->result = 0x0010;
  const std::vector<uint8_t> again = ShownWhenReady(22, 4);
  EXPECT_LT(CountIn(again, 15, 45, 272, 292, dark), 100) << "the bar went back up with the custom view";
  Press(0x0010);  // DONE
  for (int i = 0; i < 100 && g_feScreenManager->currentScreen == 22; ++i) Frontend::Frame();
  EXPECT_EQ(g_feScreenManager->currentScreen, 20);
  g_feScreenManager->currentScreen = screen;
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
  // The seed draws the park behind the menus, and so what stands behind the headings the
  // pictures below are judged on.
  setenv("KORVO_SEED", "1", 1);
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
  EXPECT_EQ(out.find("Error creating raster"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error subrastering"), std::string::npos) << out;
  ASSERT_NE(g_feDrawEngine->subRaster, nullptr) << "the screen camera's sub-raster";
  EXPECT_EQ(g_feDrawEngine->subRaster->parent, g_feDrawEngine->cameraRaster);
  EXPECT_EQ(g_feDrawEngine->subRaster->pixels, g_feDrawEngine->cameraRaster->pixels);
  // A texture view of display memory spans whole powers of two: it covers the picture.
  EXPECT_GE(g_feDrawEngine->subRaster->width, g_feDrawEngine->cameraRaster->width);
  EXPECT_GE(g_feDrawEngine->subRaster->height, g_feDrawEngine->cameraRaster->height);
  // The front end's sound set carries the control data of the two speech projects the front
  // end loads: the announcer (its history outlives the visit) and the menu music.
  EXPECT_EQ(FEAudio::Instance()->announcerLoaded, 1) << out;
  EXPECT_EQ(Music::StateGet().loaded, 1) << out;

  const float steps[] = {0.03f, 0.06f, 0.09f, 0.12f, 0.15f, 0.18f, 0.21f, 0.24f, 0.27f, 0.30f, 0.33f, 0.36f, 0.39f,
                         0.42f, 0.45f, 0.48f, 0.51f, 0.54f, 0.57f, 0.60f, 0.63f, 0.66f, 0.72f, 0.78f, 0.81f, 0.96f};
  ASSERT_EQ(Frontend::ProgressCount(), int(std::size(steps)));
  for (int i = 0; i < int(std::size(steps)); ++i) EXPECT_EQ(Frontend::ProgressAt(i), steps[i]) << i;

  DrawnOrNotAFrameTakesOneBlank();
  DrawnFramesSendNoTextures();
  PlayerModelAndBalloonAreDrawn();
  AMessageBoxStandsInTheMiddle();
  MapMarkersAreDrawnOnTheirCities();
  ChallengeScreensAreDrawn();
  ASparseDumpShowsItsOwnFrame();
  RealignmentIsDrawn();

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
