// Test support for the front end's screens: the widget pools without the engine (widgets
// step their animations and keep their state; nothing is drawn), a screen manager and the
// shared menu, and a frame that steps the current screen and the widgets as the loop does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/event_man.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_movie.h"
#include "frontend/shell/fe_pads_testkit.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"

namespace fescreens {

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    std::vector<uint8_t> table(FeFontTable::kBytes, 0);
    for (int i = 0; i < 3 * 114; ++i) {
      FeGlyphRecord r{0, 0, 0.5f, 0.5f, 6, 10, 0, 0};
      std::memcpy(&table[size_t(i) * 24], &r, 24);
    }
    FeFontTable::LoadBytes(table.data(), int(table.size()));
    palette_ = new FePalette();
    fonts_ = new FeFontEngine();
    fonts_->TextureSet(reinterpret_cast<Raster*>(fonts_));
    g_fePalette = palette_;
    g_feFontEngine = fonts_;
    g_feRodMan = rods_ = new FeRodMan();
    g_feMessageBox = box_ = new FeMessageBox();
    g_feListMan = lists_ = new FeListMan();
    g_feHintPopup = new FeHintPopup();
    g_menuScreen = new MenuScreen();
    g_feScreenManager = manager_ = new FeScreenManager();
    FePressesSet(0, 0);
    // The screens play no movie here (the bracket's after a final that a user's club wins):
    // a test that looks for one sets its own hook.
    g_feMovieHook = [](const char*, int) {};
  }
  void TearDown() override {
    delete manager_;
    delete g_menuScreen;
    delete g_feHintPopup;
    delete box_;
    delete lists_;
    g_feListMan = nullptr;
    delete rods_;
    delete fonts_;
    delete palette_;
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    g_feRodMan = nullptr;
    g_feMessageBox = nullptr;
    g_feHintPopup = nullptr;
    g_menuScreen = nullptr;
    g_feScreenManager = nullptr;
    FeFontTable::Clear();
    FePressesSet(0, 0);
    g_feMovieHook = nullptr;
  }
  // One frame: the presses, the screen, then the widgets' animations.
  void Frame(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    manager_->Step();
    Widgets();
  }
  // One frame as the front end runs it with a message box: the box takes its answer before
  // the screen looks, then steps.
  void BoxFrame(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    if (box_->state != 0) box_->Input(presses);
    manager_->Step();
    box_->Update();
    Widgets();
  }
  void Widgets() {
    rods_->Draw();
    lists_->Draw();
    fonts_->Update();
    g_feHintPopup->Update();
  }
  // Frames with no press until the screen waits for input (at most `limit`).
  void Settle(int limit = 400) {
    for (int i = 0; i < limit; ++i) Frame();
  }
  int LiveRods() const {
    int n = 0;
    for (const FeRod& r : rods_->rods) n += (r.flags & FeRod::kInUse) != 0;
    return n;
  }
  FePalette* palette_ = nullptr;
  FeFontEngine* fonts_ = nullptr;
  FeRodMan* rods_ = nullptr;
  FeMessageBox* box_ = nullptr;
  FeListMan* lists_ = nullptr;
  FeScreenManager* manager_ = nullptr;
};

}  // namespace fescreens
