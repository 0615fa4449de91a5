// Test support for the match overlay's screens: every widget manager of the overlay on a
// running engine with our font and models, the scripted match standing in for the
// program's, and one overlay frame (the update, then the managers in their drawing order).
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/event_man.h"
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
#include "osd/osd_graphics.h"
#include "osd/osd_pause_menu.h"
#include "osd/overlay_world_fixture.h"
#include "platform/settings.h"
#include "platform/text_notes.h"
#include "tools/legibility.h"
#include "tools/overlay_art.h"

namespace fetest {

// A league block cold-started, both game teams' rosters empty: the scripted game's start.
inline void ColdLeague() {
  LowMem_ColdStart();
  for (int side = 0; side < 2; ++side) LowMem_GameTeam(side)->roster.Clear();
}

// A player of a scripted game on a side (id 100 + 25 side + n, "Jo <last>"), with his game
// line's figures (batting and pitching kind, value), put in roster group 0 at batting-order
// place `position` (line-up slot of that place) or, with -1, in group 3. The league block
// must be cold-started.
inline int GamePlayer(int side, int n, const char* last, const std::vector<std::pair<int, int>>& batting,
                      const std::vector<std::pair<int, int>>& pitching, int position) {
  const int id = 100 + 25 * side + n;
  PlayerRecord* p = LowMem_Player(id);
  std::memset(p->b + PlayerRecord::kFirstName, 0, PlayerRecord::kNameSize);
  std::memset(p->b + PlayerRecord::kLastName, 0, PlayerRecord::kNameSize);
  std::memcpy(p->b + PlayerRecord::kFirstName, "Jo", 2);
  std::memcpy(p->b + PlayerRecord::kLastName, last, std::strlen(last));
  PlayerStats* s = LowMem_GameLine(25 * side + n);
  PlayerStats::Clear(s);
  p->StatsLinkSet(2, LowMem_PtrToAddr(s));
  for (auto [kind, value] : batting) s->BattingAdd(kind, value);
  for (auto [kind, value] : pitching) s->PitchingAdd(kind, value);
  Roster& r = LowMem_GameTeam(side)->roster;
  if (position >= 0) {
    r.Insert(0, id, r.Count(0));
    r.LineupSlotOfPositionSet(position, r.Count(0) - 1);
  } else {
    r.Insert(3, id, r.Count(3));
  }
  return id;
}

class OverlayScreens : public OverlayToolkit {
 protected:
  void SetUp() override {
    OverlayToolkit::SetUp();
    if (HasFatalFailure()) return;
    EventMan::Init();
    // The palette made again now that the 2D toolkit is open: made with the fixture, before
    // it, it has no brush, and the boxes, bars and rods are not drawn.
    palette_.~FePalette();
    new (&palette_) FePalette();
    g_fePalette = &palette_;
    g_feFontEngine = &fonts_;
    g_feBoxMan = &boxes_;
    g_feBarMan = &bars_;
    g_feRodMan = &rods_;
    g_feButtonBar = &buttons_;
    g_feMessageBox = &message_;
    g_feListMan = &lists_;
    g_feSliderMan = &sliders_;
    mugs_ = new FeMugMan(1);
    g_feMugMan = mugs_;
    clumps_ = new FeClumpMan(nullptr, camera_, 1, 0, 0.5f);
    for (int i = 0; i < 40; ++i) clumps_->models[i] = overlayart::OverlayModel(i);
    clumps_->models[FeClumpMan::kAwayLogo] = overlayart::LogoModel(3);
    clumps_->models[FeClumpMan::kHomeLogo] = overlayart::LogoModel(9);
    g_feClumpMan = clumps_;
    fonts_.TextureSet(atlas_);
    OverlayWorldSet(&world_);
    OSDGraphics::Reset();
  }
  void TearDown() override {
    DhSet(0);
    OSDGraphics::Reset();
    OverlayWorldSet(nullptr);
    g_feClumpMan = nullptr;
    delete clumps_;
    clumps_ = nullptr;
    g_feMugMan = nullptr;
    delete mugs_;
    mugs_ = nullptr;
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    g_feBoxMan = nullptr;
    g_feBarMan = nullptr;
    g_feRodMan = nullptr;
    g_feButtonBar = nullptr;
    g_feMessageBox = nullptr;
    g_feListMan = nullptr;
    g_feSliderMan = nullptr;
    OverlayToolkit::TearDown();
  }
  // One overlay frame: the update, then the managers in their order (drawn when asked, over
  // a green the colour of the outfield grass).
  void Frame(bool draw = false) {
    OSDGraphics::Update(phase_, 1.0f / 60.0f);
    auto managers = [&] {
      OSDGraphics::WidgetStatesLoad();
      ScreenMapping();
      palette_.Update();
      bars_.Draw();
      rods_.Draw();
      message_.Update();
      boxes_.Render();
      clumps_->Render(0);
      buttons_.Update();
      fonts_.Update();
      lists_.Draw();
      sliders_.Draw();
      mugs_->Draw();
    };
    if (draw) {
      Draw(managers, 0xFF2A6E2A);
      FeSystem::FadeDraw();
    } else {
      managers();
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The designated-hitter rule, for the overlay and for the rosters' batting orders.
  void DhSet(int on) {
    world_.settings[22] = uint8_t(on);
    SetGameSetting(LowMem_Settings(), 22, on);
  }
  // One frame with these buttons newly pressed on controller `pad`.
  void Press(int pad, int buttons) {
    world_.pressed[pad] = buttons;
    Frame();
    world_.pressed[pad] = 0;
  }
  // One overlay frame with these buttons newly pressed (and held, with those) on
  // controller 1.
  void PressOn1(int pressed, int held = 0) {
    world_.pressed[0] = pressed;
    world_.held[0] = held | pressed;
    Frame();
    world_.pressed[0] = world_.held[0] = 0;
  }
  // Frames until the predicate holds (at most `most`); false when it never did.
  template <class F>
  bool Until(F ready, int most = 120) {
    for (int i = 0; i < most; ++i) {
      if (ready()) return true;
      Frame();
    }
    return ready();
  }
  // Opens the pause menu with controller 1 and enters item n.
  void MenuItemEnter(int item) {
    constexpr int kStart = 0x800, kDown = 0x4000, kRight = 0x2000, kCross = 0x40;
    PressOn1(kStart);
    ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
    ASSERT_TRUE(Until([&] { return MenuReady(); }));
    for (int i = 0; i < item % 7; ++i) PressOn1(kDown);
    if (item >= 7) PressOn1(kRight);
    ASSERT_EQ(OSDGraphics::PauseMenuSelectionGet(), item);
    PressOn1(kCross);
  }
  // Answers the open message with a button; false when none opened.
  bool Answer(int button) {
    if (!Until([&] { return message_.state == 5; })) return false;
    PressOn1(button);
    return Until([&] { return message_.state == 0; });
  }
  // Every line of the open message as one text.
  std::string MessageText() {
    std::string t;
    for (int i = 0; i < message_.lineCount; ++i) t += PlainTextOf(message_.lines[i]) + "|";
    return t;
  }
  // A string's text as stored (with its markup), its segments joined by `between`; "<free>"
  // for a free string.
  std::string TextOf(int s, const char* between = "") {
    if (!fonts_.Live(s)) return "<free>";
    std::string t;
    const FeString& str = fonts_.strings[s];
    for (int i = 0; i < str.metric.segmentCount; ++i) {
      if (i > 0) t += between;
      t += fonts_.StoreText(str.metric.segmentText[i]);
    }
    return t;
  }
  // The same without its colour, margin and justification codes.
  std::string PlainTextOf(int s) {
    // A code is "^", a lower-case letter, digits and "^"; anything else stays as it is.
    const std::string t = TextOf(s);
    std::string plain;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '^' && i + 1 < t.size() && t[i + 1] >= 'a' && t[i + 1] <= 'z') {
        size_t j = i + 2;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
        if (j < t.size() && t[j] == '^') {
          i = j;
          continue;
        }
      }
      plain += t[i];
    }
    return plain;
  }
  int AlphaOf(int s) { return fonts_.Live(s) ? fonts_.strings[s].mover.alpha[0] : -1; }
  // What the screen shows, read from the managers as they draw it.
  // The live strings whose text without markup is `text` (in font `font` when not -1).
  std::vector<int> StringsOf(const std::string& text, int font = -1) {
    std::vector<int> found;
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
      if (fonts_.Live(s) && (font < 0 || fonts_.strings[s].font == font) && PlainTextOf(s) == text) found.push_back(s);
    return found;
  }
  // The one live string showing `text`; -1 when there is none or more than one.
  int StringOf(const std::string& text, int font = -1) {
    const std::vector<int> found = StringsOf(text, font);
    return found.size() == 1 ? found[0] : -1;
  }
  // Whether the string has ended its fade.
  bool FadeDone(int s) { return fonts_.Live(s) && !(fonts_.strings[s].mover.flags & FeMover::kFading); }
  // The rod in use, the list in use and the sliders in use, in slot order.
  std::vector<int> RodsInUse() const {
    std::vector<int> found;
    for (int r = 0; r < FeRodMan::kRods; ++r)
      if (rods_.rods[r].flags & FeRod::kInUse) found.push_back(r);
    return found;
  }
  int ListInUse() const {
    for (int l = 0; l < FeListMan::kLists; ++l)
      if (lists_.lists[l].inUse) return l;
    return -1;
  }
  std::vector<int> SlidersInUse() const {
    std::vector<int> found;
    for (int i = 0; i < FeSliderMan::kSliders; ++i)
      if (sliders_.sliders[i].flags & FeSlider::kInUse) found.push_back(i);
    return found;
  }
  // The live boxes under the string's starting point, behind it.
  std::vector<int> BoxesBehind(int s) {
    std::vector<int> found;
    if (!fonts_.Live(s)) return found;
    const FeString& str = fonts_.strings[s];
    for (int b = 0; b < FeBoxMan::kBoxes; ++b) {
      const FeBox* box = boxes_.Get(b);
      if (box == nullptr || box->depth < str.depth) continue;
      if (str.mover.x >= box->x && str.mover.x <= box->x + box->w && str.mover.y >= box->y && str.mover.y <= box->y + box->h)
        found.push_back(b);
    }
    return found;
  }
  // The pause menu as its words show it: an item's words lit (the highlight, font 2) or plain
  // (font 1); -1 when they are not there.
  int MenuWords(int item, bool lit) {
    static const char* const kItems[14] = {
        "Resume Game", "Substitutions", "Bullpen", "Instant Replay", "Box Score", "Stats", "Controller Set Up",
        "Options",     "Fielding View", "Batting View", "Controls", "Game Tips", "Restart", "Quit"};
    return item >= 0 && item < 14 ? StringOf(kItems[item], lit ? 2 : 1) : -1;
  }
  // The bullpen takes presses: it owns the screen, no message stands and its page has
  // faded in.
  bool BullpenReady() {
    if (OSDGraphics::screen != OSD_SCREEN_BULLPEN || message_.state != 0) return false;
    const int title = StringOf("BULLPEN");
    return title >= 0 && FadeDone(title) && AlphaOf(title) == 255;
  }
  // The live string standing at (x, y), -1 when none.
  int StringAt(float x, float y) {
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
      if (fonts_.Live(s) && fonts_.strings[s].mover.x == x && fonts_.strings[s].mover.y == y) return s;
    return -1;
  }
  // The bullpen's name line of the chosen pitcher, over the details.
  std::string Chosen() { return PlainTextOf(StringAt(20, 250)); }
  // The pause menu takes input: it owns the screen, no question stands and the highlighted
  // item's words have faded in.
  bool MenuReady() {
    if (OSDGraphics::screen != OSD_SCREEN_PAUSE_MENU || message_.state != 0) return false;
    const int s = MenuWords(OSDGraphics::PauseMenuSelectionGet(), true);
    return s >= 0 && !Hidden(s) && FadeDone(s) && AlphaOf(s) > 0;
  }
  // A live overlay model of the number; -1 when there is none.
  int ClumpOf(int model) {
    for (int c = 0; c < FeClumpMan::kSlots; ++c)
      if ((clumps_->slots[c].flags & FeClumpObject::kInUse) && clumps_->slots[c].modelNumber == model) return c;
    return -1;
  }
  // The live overlay models of the number, in slot order.
  std::vector<int> ClumpsOf(int model) {
    std::vector<int> found;
    for (int c = 0; c < FeClumpMan::kSlots; ++c)
      if ((clumps_->slots[c].flags & FeClumpObject::kInUse) && clumps_->slots[c].modelNumber == model) found.push_back(c);
    return found;
  }
  // The button bar's words glide over the field on a dark strip, from edge to edge, behind
  // them and round their line (the button pictures sit 4 below it); they read on it. The
  // strip's box, -1 when there is none.
  int ExpectButtonWordsOnStrip() {
    const int strip = OSDGraphics::buttonStrip;
    const FeBox* b = strip >= 0 ? boxes_.Get(strip) : nullptr;
    EXPECT_NE(b, nullptr);
    if (b == nullptr) return -1;
    EXPECT_EQ(b->mover.alpha[0], 255);
    EXPECT_LE(b->x, 0.0f);
    EXPECT_GE(b->x + b->w, 640.0f);
    int words = 0;
    for (const auto& e : buttons_.entries) {
      if (!e.active) continue;
      ++words;
      const FeString& word = fonts_.strings[e.string];
      EXPECT_LE(b->y, word.mover.y - 4);
      EXPECT_GE(b->y + b->h, word.mover.y + FeFontEngine::FontHeightGet(word.font));
      EXPECT_GT(b->depth, word.depth);
      ExpectReadsOnDarkPanel(palette_, fonts_, e.string);
    }
    EXPECT_GT(words, 0);
    return strip;
  }
  bool Hidden(int s) { return fonts_.Live(s) && (fonts_.strings[s].flags & FeString::kHidden); }
  // The frame as drawn, for the legibility measure.
  legibility::Picture Shot() const {
    legibility::Picture p;
    p.width = 640, p.height = 448;
    p.rgb.resize(size_t(640 * 448 * 3));
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t c = Pixel(x, y);
        uint8_t* o = &p.rgb[size_t((y * 640 + x) * 3)];
        o[0] = uint8_t(c), o[1] = uint8_t(c >> 8), o[2] = uint8_t(c >> 16);
      }
    return p;
  }
  // The strings on screen, each read as the gallery reads it (tools/legibility.h): the next
  // frame drawn over the grass with its text and the one after with every string hidden.
  std::vector<legibility::Reading> Readings() {
    plat::TextNotesNeed();
    Frame(true);
    const legibility::Picture with = Shot();
    const std::string path = testing::TempDir() + "korvo_overlay_notes.txt";
    std::vector<legibility::Note> notes;
    EXPECT_TRUE(plat::TextNotesWrite(path) && legibility::NotesRead(path, &notes));
    std::vector<int> shown;
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
      if (fonts_.Live(s) && !Hidden(s)) shown.push_back(s), fonts_.StringHideSet(s, 1);
    Frame(true);
    const legibility::Picture without = Shot();
    for (int s : shown) fonts_.StringHideSet(s, 0);
    return legibility::Measure(with, without, notes);
  }

  FePalette palette_;
  FeFontEngine fonts_;
  FeBoxMan boxes_;
  FeBarMan bars_;
  FeRodMan rods_;
  FeButtonBar buttons_;
  FeMessageBox message_;
  FeListMan lists_;
  FeSliderMan sliders_;
  FeMugMan* mugs_ = nullptr;
  FeClumpMan* clumps_ = nullptr;
  OverlayWorldDefault world_;
  int phase_ = 0;  // the director's state the frame loop hands the overlay
};

}  // namespace fetest
