// The bullpen and the controller set-up against a scripted match: the warm-up table's
// rules, the stamina a reliever brings in, the screens' texts, and scripted controller
// presses from the pause menu through warming a reliever and changing pitchers, the
// refusals, and which controller plays which side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_render.h"
#include "osd/fe_system.h"
#include "osd/fe_test_overlay.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_test_screens.h"
#include "osd/osd_bullpen.h"
#include "osd/osd_graphics.h"
#include "osd/osd_pause_menu.h"
#include "osd/overlay_world.h"
#include "tools/legibility.h"
#include "tools/overlay_art.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8,
              kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kSquare = 0x80, kStart = 0x800;

// Home side's pitchers: 200 starts, 201-204 the rotation, 205-209 the bullpen.
constexpr int kHomeStarter = 200, kFirstRotation = 201, kFirstReliever = 205;

class Bullpen : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    PlayerStats::SetsInit(0, 0);
    PlayerStats::SetSelect(2);
    for (int side = 0; side < 2; ++side) {
      TeamRecord* t = LowMem_GameTeam(side);
      std::memset(t->header, 0, sizeof t->header);
      t->roster.Clear();
      const int base = side == 0 ? 100 : 200;
      t->roster.Insert(0, base, 0);
      PlayerMake(base, side, 0, "Starter");
      for (int i = 0; i < 4; ++i) PlayerMake(base + 1 + i, side, 2 + 4 * side + i, "Rotation"), t->roster.Insert(2, base + 1 + i, -1);
      for (int i = 0; i < 5; ++i) PlayerMake(base + 5 + i, side, 12 + 5 * side + i, "Relief"), t->roster.Insert(3, base + 5 + i, -1);
    }
    // The home club is played from controller 1; the home side fields.
    world_.settings[40] = 1;
    world_.settings[41] = 2;
    world_.battingSide = 0;
    world_.connected[0] = 1;
    world_.directorState = 5;
    OSDGraphics::Reset();
    OSDGraphics::BullpenReset();
    // The home starter has faced a batter.
    Line(kHomeStarter)->PitchingAdd(23, 1);
  }
  static void PlayerMake(int id, int side, int line, const char* last) {
    PlayerRecord* p = LowMem_Player(id);
    std::memset(p->b, 0, sizeof p->b);
    PlayerRecord::FirstNameSet(p->NameBlock(), side == 0 ? "Abe" : "Hal");
    char name[16];
    std::snprintf(name, sizeof name, "%s%d", last, id % 100);
    PlayerRecord::LastNameSet(p->NameBlock(), name);
    p->b[PlayerRecord::kThrows] = uint8_t(id % 2);
    p->StatsLinkSet(0, LowMem_PtrToAddr(LowMem_PermStats(id)));
    p->StatsLinkSet(1, LowMem_PtrToAddr(LowMem_SeasonStats(id)));
    PlayerStats* game = LowMem_GameLine(line);
    PlayerStats::Clear(game);
    game->PitchingAdd(25, 80);  // stamina
    p->StatsLinkSet(2, LowMem_PtrToAddr(game));
  }
  static PlayerStats* Line(int id) { return PlayerStats::GetSet(LowMem_Player(id), 2); }

  void Frame(int pressed = 0) { PressOn1(pressed); }
  void BullpenOpen() {
    MenuItemEnter(2);
    ASSERT_TRUE(Until([&] { return BullpenReady(); }));
  }
  // Back to the game from the bullpen, through the pause menu.
  void BullpenLeave() {
    Frame(kTriangle);
    ASSERT_TRUE(Until([&] { return MenuReady(); }));
    Frame(kTriangle);
    ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }));
    Frames(20);
  }
  std::string TextOf(int s) { return PlainTextOf(s); }
  // A spot panel's words: its pitcher's name ("" when the panel is hidden) and status.
  static float SpotFaceY(int spot) { return spot == 0 ? 227.0f : 102.0f; }
  std::string SpotName(int spot) {
    const int s = StringAt(455, SpotFaceY(spot) + 80);
    return s < 0 || Hidden(s) ? "" : TextOf(s);
  }
  std::string SpotStatus(int spot) {
    const int s = StringAt(455, SpotFaceY(spot) + 25);
    return s < 0 || Hidden(s) ? "" : TextOf(s);
  }
  // Whether the spot's words are dimmed (the chosen pitcher does not warm there).
  bool SpotDimmed(int spot) { return AlphaOf(StringAt(455, SpotFaceY(spot) + 80)) == 80; }
  // The level slider of the spot, -1 when hidden.
  int SpotLevel(int spot) {
    for (int i : SlidersInUse()) {
      const FeSlider& sl = sliders_.sliders[i];
      if (sl.mover.x == 480 && sl.mover.y == (spot == 0 ? 353.0f : 94.0f)) return (sl.flags & FeSlider::kHidden) ? -1 : sl.value;
    }
    return -1;
  }

};

// The warm-up table as the game shows it: a warming pitcher's level and status on his spot
// panel when the bullpen opens, a resting one's level in the stamina the end of his warm-up
// leaves him (half of it cold, all of it fully warm: 40 + 0.4 x level of 80).
TEST_F(Bullpen, TheWarmUpTableFollowsPitchesAndOuts) {
  auto pitch = [] { OSDGraphics::BullpenWarmupTick(EVENT_PITCH_THROWN, nullptr, 0); };
  auto out = [] { OSDGraphics::BullpenWarmupTick(EVENT_OUT, nullptr, 0); };
  // Warms the pitcher the bullpen chooses first (the first resting reliever) in a free spot.
  auto warm = [&] {
    BullpenOpen();
    Frame(kCross);
    ASSERT_TRUE(Answer(kCircle));
    Frame();
    BullpenLeave();
  };
  struct Shown {
    int level;
    std::string status;
    bool operator==(const Shown& o) const { return level == o.level && status == o.status; }
  };
  auto spot = [&](int n) {
    Shown shown{-1, ""};
    BullpenOpen();
    shown = Shown{SpotLevel(n), SpotStatus(n)};
    BullpenLeave();
    return shown;
  };
  auto resting = [&](int player) {
    PlayerStats* st = Line(player);
    st->PitchingAdd(25, 80 - st->Pitching(25));
    OSDGraphics::BullpenWarmupEnd(player, 0);
    return st->Pitching(25);
  };
  // Every pitcher of both clubs has an entry: the starter, the rotation and the bullpen, all
  // cold at first.
  for (int player : {kHomeStarter, kFirstRotation, kFirstRotation + 3, kFirstReliever, kFirstReliever + 4, 100, 103, 109})
    EXPECT_EQ(resting(player), 40) << player;
  warm();
  ASSERT_EQ(spot(0).status, "COLD");
  EXPECT_EQ(spot(0).level, 0);
  for (int i = 0; i < 7; ++i) pitch();
  EXPECT_EQ(spot(0), (Shown{56, "READY"}));
  char status[32];
  OsdBullpenStatusFormat(status, 48, 0);
  EXPECT_STREQ(status, "^c2^COLD");
  pitch();
  EXPECT_EQ(spot(0), (Shown{64, "READY"}));
  // Three outs warm a cold pitcher fully: a second reliever in spot 1.
  warm();
  out(), out();
  EXPECT_EQ(spot(1), (Shown{0, "COLD"}));
  out();
  EXPECT_EQ(spot(1), (Shown{100, "READY"}));
  out(), out(), out();  // the sixth out: from now on he tires
  EXPECT_EQ(spot(1), (Shown{100, "READY"}));
  for (int i = 0; i < 6; ++i) pitch();
  EXPECT_EQ(spot(1), (Shown{52, "READY"}));
  pitch();
  EXPECT_EQ(spot(1), (Shown{44, "Tired"}));
  // Taken out of his spot he cools: 2 a pitch, 2 an out. The bullpen chooses the first
  // resting reliever; one up is the second reliever, in spot 1: Cross, then "remove him".
  BullpenOpen();
  Frame(kUp);
  ASSERT_EQ(Chosen(), "H. Relief6-SP");
  Frame(kCross);
  ASSERT_NE(MessageText().find("or remove him from"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answer(kCircle));
  Frame();
  EXPECT_EQ(SpotName(1), "");
  BullpenLeave();
  pitch();
  out();
  EXPECT_EQ(resting(kFirstReliever + 1), 56) << "level 40";
  for (int i = 0; i < 30; ++i) out();
  EXPECT_EQ(resting(kFirstReliever + 1), 40) << "level 0";
  // The resting pitchers of both sides never go below 0.
  EXPECT_EQ(resting(103), 40);
}

TEST_F(Bullpen, AWarmRelieverKeepsHisStaminaAColdOneHalvesIt) {
  const struct {
    int level, stamina;
  } cases[] = {{100, 80}, {0, 40}, {50, 60}, {64, 65}};
  for (const auto& c : cases) {
    PlayerStats* st = Line(kFirstReliever);
    st->PitchingAdd(25, 80 - st->Pitching(25));
    OSDGraphics::BullpenStaminaSet(kFirstReliever, c.level);
    EXPECT_EQ(st->Pitching(25), c.stamina) << "level " << c.level;
  }
  // The director's end of a warm-up keeps the stamina (9) or takes it from the level (0);
  // either way his spot is free again. He warms in spot 0, cold.
  BullpenOpen();
  Frame(kCross);
  ASSERT_TRUE(Answer(kCircle));
  Frame();
  ASSERT_EQ(SpotName(0), "H. Relief5");
  BullpenLeave();
  OSDGraphics::BullpenWarmupEnd(kFirstReliever, 9);
  EXPECT_EQ(Line(kFirstReliever)->Pitching(25), 65);  // as the last case left it
  BullpenOpen();
  EXPECT_EQ(SpotName(0), "");
  BullpenLeave();
  OSDGraphics::BullpenWarmupEnd(kFirstReliever, 0);
  EXPECT_EQ(Line(kFirstReliever)->Pitching(25), 32);
}

TEST_F(Bullpen, PressesWarmARelieverAndChangeThePitcher) {
  BullpenOpen();
  // The home club's relievers, the first one chosen, both spots empty.
  EXPECT_GE(StringOf("RELIEVERS"), 0);
  EXPECT_GE(StringOf("BULLPEN"), 0);
  const int list = ListInUse();
  ASSERT_GE(list, 0);
  EXPECT_EQ(lists_.lists[list].rows, 5);
  EXPECT_EQ(Chosen(), "H. Relief5-SP");
  EXPECT_EQ(SpotName(0), "");
  EXPECT_EQ(SpotName(1), "");
  EXPECT_GE(StringOf("W0"), 0);
  // The rows: name and throwing hand, the lit one in colour 4.
  char row[128] = "";
  PitchersScroll().FormatLine(1, 0, row, 0);
  EXPECT_STREQ(row, "^c19^H. Relief6^m196^R");
  PitchersScroll().FormatLine(0, 0, row, 1);
  EXPECT_STREQ(row, "^c4^H. Relief5^m196^L");

  // Cross on the first reliever, Circle: into spot 0.
  Frame(kCross);
  EXPECT_NE(MessageText().find("Put Hal Relief5 in the game"), std::string::npos) << MessageText();
  EXPECT_NE(MessageText().find("or in the Bullpen?"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answer(kCircle));
  Frame();
  EXPECT_TRUE(BullpenReady());
  EXPECT_EQ(SpotName(0), "H. Relief5");
  EXPECT_EQ(SpotStatus(0), "COLD");
  EXPECT_FALSE(SpotDimmed(0));
  // Down, Cross, Circle: the next reliever warms in spot 1, and the highlight follows him.
  Frame(kDown);
  EXPECT_EQ(Chosen(), "H. Relief6-SP");
  EXPECT_TRUE(SpotDimmed(0));
  Frame(kCross);
  ASSERT_TRUE(Answer(kCircle));
  Frame();
  EXPECT_EQ(SpotName(1), "H. Relief6");
  EXPECT_FALSE(SpotDimmed(1));
  // A third: the bullpen is full (295); Circle does nothing there.
  Frame(kDown);
  Frame(kCross);
  EXPECT_NE(MessageText().find("The Bullpen is full."), std::string::npos) << MessageText();
  ASSERT_TRUE(Until([&] { return message_.state == 5; }));
  Frame(kCircle);
  EXPECT_EQ(message_.state, 5);
  ASSERT_TRUE(Answer(kTriangle));
  Frame();
  EXPECT_TRUE(BullpenReady());
  EXPECT_EQ(SpotName(0), "H. Relief5");
  EXPECT_EQ(SpotName(1), "H. Relief6");
  EXPECT_EQ(world_.substitutionCount, 0);
  // Up twice to the first reliever, warmed by three outs; Cross, Square: he comes in.
  for (int i = 0; i < 3; ++i) OSDGraphics::BullpenWarmupTick(EVENT_OUT, nullptr, 0);
  Frame(kUp);
  Frame(kUp);
  EXPECT_EQ(Chosen(), "H. Relief5-SP");
  Frame(kCross);
  EXPECT_NE(MessageText().find("or remove him from"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answer(kSquare));
  Frame();
  EXPECT_EQ(world_.substitutionCount, 1);
  EXPECT_EQ(world_.lastSubstitution.side, 1);
  EXPECT_EQ(world_.lastSubstitution.slot, 0);
  EXPECT_EQ(world_.lastSubstitution.newId, kFirstReliever);
  EXPECT_EQ(world_.lastSubstitution.oldId, kHomeStarter);
  EXPECT_EQ(world_.lastSubstitution.kind, 0);
  const TeamRecord* home = LowMem_GameTeam(1);
  EXPECT_EQ(home->roster.PlayerInGroup(0, 0), kFirstReliever);
  EXPECT_EQ(home->roster.PlayerInGroup(3, 0), kHomeStarter);
  EXPECT_EQ(Line(kFirstReliever)->Pitching(25), 80);  // fully warm: all his stamina
  EXPECT_EQ(SpotName(0), "") << "the spot he left is empty";
  EXPECT_EQ(SpotName(1), "H. Relief6");
  // Without the designated hitter the change in the field offers a double switch;
  // Triangle declines it.
  Frame();
  EXPECT_NE(MessageText().find("Double Switch?"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answer(kTriangle));
  Frame();
  EXPECT_TRUE(BullpenReady());
  // Left: the starters; Triangle leaves, and the pause menu comes back.
  Frame(kLeft);
  EXPECT_GE(StringOf("STARTERS"), 0);
  EXPECT_EQ(lists_.lists[list].rows, 4);
  EXPECT_EQ(Chosen(), "H. Rotation1-SP");
  Frame(kTriangle);
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
  // Its lists, sliders and pictures are freed once their fades end.
  EXPECT_TRUE(Until([&] {
    for (const FeSlider& sl : sliders_.sliders)
      if (sl.flags & FeSlider::kInUse) return false;
    for (const FeMug& m : mugs_->mugs)
      if (m.state != 0) return false;
    return !lists_.lists[0].inUse;
  }));
}

TEST_F(Bullpen, PitchingChangesAreRefusedWithTheirMessages) {
  const struct {
    const char* what;
    int starterFaced, setting22, homeBats, played;
    int kind;
    const char* text;
  } cases[] = {
      {"faced nobody", 0, 0, 0, 0, 6, "Hal Starter0 must pitch"},
      {"at bat without the designated hitter", 1, 1, 1, 0, 7, "Hal Relief5 can not be put"},
      {"already played", 1, 0, 0, 1, 0, "Hal Relief5 has already"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Line(kHomeStarter)->PitchingAdd(23, c.starterFaced - Line(kHomeStarter)->Pitching(23));
    world_.settings[22] = uint8_t(c.setting22);
    world_.battingSide = c.homeBats;
    Line(kFirstReliever)->BattingAdd(0, c.played - Line(kFirstReliever)->Batting(0));
    BullpenOpen();
    Frame(kCross);
    if (c.kind != 0) {
      ASSERT_TRUE(Answer(kCross));  // put him in
      Frame();
    }
    EXPECT_NE(message_.state, 0) << "the refusal stands";
    EXPECT_NE(MessageText().find(c.text), std::string::npos) << MessageText();
    ASSERT_TRUE(Answer(kCross));  // any answer goes back to the list
    Frame();
    EXPECT_TRUE(BullpenReady());
    EXPECT_EQ(world_.substitutionCount, 0);
    EXPECT_EQ(LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0), kHomeStarter);
    Frame(kTriangle);
    ASSERT_TRUE(Until([&] { return MenuReady(); }));
    Frame(kTriangle);
    ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }));
  }
}

// The left rod's panel hangs behind the list, the details and the pitch lines (x 16 to 234,
// down to 60 under the rod at 380); the right rod's back the spots and carry the title. Every
// word of the page reads on the dark panels.
TEST_F(Bullpen, ItsPanelsHangBehindItsWordsWhichRead) {
  BullpenOpen();
  // Its two rods: the left one at x -70, the right one at 440.
  const std::vector<int> rods = RodsInUse();
  ASSERT_EQ(rods.size(), 2u);
  const bool firstLeft = rods_.rods[rods[0]].mover.x < rods_.rods[rods[1]].mover.x;
  const FeRod& left = rods_.rods[rods[firstLeft ? 0 : 1]];
  const FeRodPanel& page = left.panels[0];
  EXPECT_FLOAT_EQ(page.x, 86);
  EXPECT_FLOAT_EQ(page.width, 218);
  EXPECT_FLOAT_EQ(page.target, 320);
  EXPECT_TRUE(page.flags & FeRodPanel::kHanging);
  const FeRod& right = rods_.rods[rods[firstLeft ? 1 : 0]];
  // Opaque, so the grass does not show through behind the words.
  EXPECT_TRUE(left.flags & FeRod::kOpaquePanels);
  EXPECT_TRUE(right.flags & FeRod::kOpaquePanels);
  EXPECT_FLOAT_EQ(right.panels[0].target, 300);
  EXPECT_FLOAT_EQ(right.panels[0].width, 160);
  EXPECT_FLOAT_EQ(right.panels[1].target, 32);
  // The pitch lines stand above the panel's foot and below the face picture.
  // The pitch lines, the group and title, the details.
  int pitchNames[4], details[7];
  for (int k = 0; k < 4; ++k) pitchNames[k] = StringAt(22, 118.0f - 18.0f * float(k));
  for (int i = 0; i < 7; ++i) details[i] = StringAt(119, 234.0f - 17.0f * float(i));
  const int group = StringOf("RELIEVERS"), title = StringOf("BULLPEN");
  for (int s : pitchNames) {
    ASSERT_TRUE(fonts_.Live(s));
    EXPECT_GT(fonts_.strings[s].mover.y, 60.0f);
    EXPECT_LT(fonts_.strings[s].mover.y + FeFontEngine::FontHeightGet(1), 138.0f);
  }
  for (int s : {group, title}) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
  for (int s : details) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
  for (int s : pitchNames) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
  uint8_t panel[4];
  palette_.ColorGet(13, panel);
  char row[128] = "";
  PitchersScroll().FormatLine(1, 0, row, 0);
  for (int code : fetest::LetterColours(row, 0)) EXPECT_GE(fetest::RatioOnBox(palette_, code, panel[3]), 4.5) << row;
}

TEST_F(Bullpen, AnEmptyGroupReadsNoneAvailable) {
  LowMem_GameTeam(1)->roster.GroupsEmpty(true);
  LowMem_GameTeam(1)->roster.Insert(0, kHomeStarter, 0);
  BullpenOpen();
  EXPECT_EQ(Chosen(), "") << "nobody chosen";
  const char* expected[5] = {" ", "NONE", "AVAILABLE", "AT THIS", "TIME"};
  for (int r = 0; r < 5; ++r) {
    char row[128] = "";
    PitchersScroll().FormatLine(r, 0, row, 0);
    EXPECT_EQ(std::string(row), std::string("^c9^^m105^") + expected[r]);
  }
  EXPECT_EQ(TextOf(StringAt(119, 234 - 2 * 17)), "ERA");  // values empty with no pitcher
  Frame(kCross);
  EXPECT_TRUE(BullpenReady());
  EXPECT_EQ(message_.state, 0);
}

TEST_F(Bullpen, TheControllerSetUpAssignsTheControllersToTheSides) {
  world_.settings[40] = 0;  // controller 1 plays the away side
  world_.settings[41] = 2;
  LowMem_GameTeam(0)->header[36] = 1, LowMem_GameTeam(0)->header[37] = 2;  // NL West
  LowMem_GameTeam(1)->header[38] = 30;                                      // an all-star club
  MenuItemEnter(6);
  // The screen as it shows: the side names AWAY and HOME, each side's division under its name
  // (the lit one the side the cursor is on) and its controller's name low over the field;
  // the set-up takes presses once HOME has faded in.
  ASSERT_TRUE(Until([&] {
    const int home = StringAt(500, 318);
    return OSDGraphics::screen == OSD_SCREEN_CONTROLLER_SETUP && home >= 0 && FadeDone(home) && AlphaOf(home) == 255;
  }));
  const int sideNames[2] = {StringAt(140, 318), StringAt(500, 318)};
  EXPECT_EQ(TextOf(sideNames[0]), "AWAY");
  EXPECT_EQ(TextOf(sideNames[1]), "HOME");
  const int names[2] = {StringAt(140, 108), StringAt(500, 108)};
  auto division = [&](int side) { return StringAt(side == 0 ? 140 : 500, 292); };
  auto cursor = [&] {
    int on = -1;
    for (int side = 0; side < 2; ++side)
      if (fetest::OverlayScreens::TextOf(division(side)).rfind("^c8^", 0) == 0) {
        EXPECT_EQ(on, -1) << "one side lit";
        on = side;
      }
    return on;
  };
  auto plateOf = [&](int word) {
    const std::vector<int> behind = BoxesBehind(word);
    return behind.size() == 1 ? behind[0] : -1;
  };
  EXPECT_EQ(TextOf(names[0]), "Controller 1");
  EXPECT_EQ(TextOf(names[1]), "CPU");
  EXPECT_EQ(PlainTextOf(division(0)), "NL West");
  EXPECT_EQ(PlainTextOf(division(1)), "AL All-Star");
  EXPECT_EQ(cursor(), 0);
  // AWAY and HOME stand over the open stands, the controllers' names over the field: each on
  // a dark plate round its cell and behind it, reading at 4.5 or more over the lightest
  // backdrop; so do the title and "VS" on their boxes.
  uint8_t body[4];
  palette_.ColorGet(13, body);
  auto onPlates = [&](const int (&words)[2]) {
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side);
      ASSERT_TRUE(fonts_.Live(words[side]));
      const FeString& word = fonts_.strings[words[side]];
      const int plate = plateOf(words[side]);
      const FeBox* b = plate >= 0 ? boxes_.Get(plate) : nullptr;
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->mover.alpha[0], 255);
      fetest::ExpectPlateRoundWord(*b, word, fonts_.StringWidthGet(words[side]));
      uint8_t colour[4], behind[3];
      palette_.ColorGet(word.colourCode, colour);
      for (int i = 0; i < 3; ++i) behind[i] = uint8_t(std::lround(body[i] * b->shade / 255.0 + 255 * (1 - b->shade / 255.0)));
      EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind)), 4.5);
    }
  };
  onPlates(sideNames);
  onPlates(names);
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, StringOf("Controller Setup"));
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, StringOf("VS"));
  // A table of presses against who plays each side (0 controller 1, 1 controller 2, 2 the
  // computer), read from the names on screen.
  static const char* const kPlayer[3] = {"Controller 1", "Controller 2", "CPU"};
  const struct {
    int button, connected2, cursor, away, home;
  } steps[] = {
      {kRight, 0, 1, 0, 2},
      {kR1, 0, 1, 0, 2},  // controller 1 plays the other side, 2 is unplugged: CPU again
      {kR1, 1, 1, 0, 1},  // plugged in: controller 2
      {kL1, 1, 1, 0, 2},  // down through controller 1 (taken) to CPU
      {kR1, 1, 1, 0, 1},
      {0, 0, 1, 0, 2},    // unplugged: his side turns to the computer the next frame
      {kR1, 1, 1, 0, 1},
  };
  for (const auto& s : steps) {
    world_.connected[1] = s.connected2;
    Frame(s.button);
    EXPECT_EQ(cursor(), s.cursor) << s.button;
    EXPECT_EQ(TextOf(names[0]), kPlayer[s.away]) << s.button;
    EXPECT_EQ(TextOf(names[1]), kPlayer[s.home]) << s.button;
  }
  EXPECT_EQ(TextOf(names[1]), "Controller 2");
  onPlates(names);  // the longest name still on its plate
  const int plates[4] = {plateOf(sideNames[0]), plateOf(sideNames[1]), plateOf(names[0]), plateOf(names[1])};
  for (const int p : plates) ASSERT_GE(p, 0);
  Frame(kCross);
  EXPECT_EQ(world_.settings[40], 0);
  EXPECT_EQ(world_.settings[41], 1);
  EXPECT_EQ(world_.control[0][0], 0);
  EXPECT_EQ(world_.control[0][1], 0);
  EXPECT_EQ(world_.control[1][0], 0);
  EXPECT_EQ(world_.control[1][1], 1);
  EXPECT_TRUE(Until([&] {
    for (const int p : plates)
      if (boxes_.boxes[p].state != 0) return false;
    return true;
  })) << "the plates go with the set-up";
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
  // The division index is checked.
  LowMem_GameTeam(0)->header[36] = 7;
  EXPECT_STREQ(OsdDivisionText(0), "");
}

}  // namespace
