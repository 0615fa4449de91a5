// A created player from the general-manager menu to a club, every screen stepped by the
// screen manager as the front end's loop does: Create Player, both names typed, ten R1 on
// Power, then the save question answered both ways (a free agent; a player placed on a club
// through the trade-rookie page).
#include <gtest/gtest.h>

#include <cstring>

#include "core/team_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

constexpr uint32_t kRight = 0x2000, kR1 = 0x08, kCircle = 0x20;
constexpr int kPowerByte = 81, kRosters = 3, kCreate = 11, kPlace = 44;

class CreatePath : public fescreens::Fixture {
 public:
  int Shown() const { return manager_->currentScreen; }
  int ShownState() const { return manager_->Current()->state; }

 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
    g_feKeyboard = &keyboard;
    g_feModelView = &models;
    manager_->currentScreen = kRosters;
  }
  void TearDown() override {
    g_feKeyboard = nullptr;
    g_feModelView = nullptr;
    fescreens::Fixture::TearDown();
  }
  void Step(uint32_t presses = 0) {
    Frame(presses);
    keyboard.Update();
    models.Update(1.0f / 60);
  }
  // Frames until the current screen reads the pads: a menu waiting, or a page's input state.
  void Until(bool (*ready)(CreatePath*), int limit = 300) {
    for (int i = 0; i < limit && !ready(this); ++i) Step();
  }
  void Press(uint32_t presses, bool (*ready)(CreatePath*)) {
    Step(presses);
    Until(ready);
  }
  CreateScreen* Create() const { return static_cast<CreateScreen*>(manager_->Screen(kCreate)); }
  static bool InCreate(CreatePath* t, int state) {
    return t->Shown() == kCreate && t->Create()->state == state && !t->keyboard.Sliding();
  }
  // GENERAL MANAGER > Create Player, both names typed, Power up ten, the save question.
  void PlayerMade() {
    Until([](CreatePath*) { return g_menuScreen->state == 4; });
    Press(kFeDown, [](CreatePath*) { return true; });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 3); });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 11); });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 17); });
    keyboard.TextSet("Al");
    Press(kCircle, [](CreatePath*) { return true; });
    keyboard.TextSet("Bo");
    Press(kCircle, [](CreatePath* t) { return InCreate(t, 11); });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 9); });
    Press(kRight, [](CreatePath*) { return true; });
    for (int i = 0; i < 9; ++i) Press(kFeDown, [](CreatePath*) { return true; });
    for (int i = 0; i < 10; ++i) Press(kR1, [](CreatePath*) { return true; });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 13); });
  }
  // The open message answered with a button.
  void Answer(uint32_t button) {
    box_->state = 0;
    box_->result = int32_t(button);
  }

  FeKeyboard keyboard;
  FeModelView models;
};

TEST_F(CreatePath, AFreeAgentIsSavedAndTheMenuComesBack) {
  PlayerMade();
  ASSERT_EQ(Create()->openMessage, 9) << "a new player belongs to no club";
  const int before = LowMem_Player(kFirstCreatedSlot)->Overall();
  Answer(kCircle);
  Until([](CreatePath* t) { return t->Shown() == kRosters && g_menuScreen->state == 4; });
  ASSERT_EQ(manager_->currentScreen, kRosters);
  const PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  EXPECT_STREQ(p->FirstName(), "Al");
  EXPECT_STREQ(p->LastName(), "Bo");
  EXPECT_EQ(p->Int16(PlayerRecord::kSpokenName), kNoSpeechId);
  EXPECT_EQ(p->b[kPowerByte], 50);
  EXPECT_GT(p->Overall(), before) << "leaving recomputed his overall";
  EXPECT_EQ(CreatedPlayerClubFind(kFirstCreatedSlot), -1);
  EXPECT_TRUE(CreatedSlotFree(kFirstCreatedSlot + 1)) << "one slot used";
}

TEST_F(CreatePath, AssignedHePlacesOnAClubAndBackingOutReEdits) {
  PlayerMade();
  Answer(kFeConfirm);
  Until([](CreatePath* t) { return t->Shown() == kPlace && t->ShownState() == 2; });
  ASSERT_EQ(manager_->currentScreen, kPlace);
  auto* place = static_cast<PutrookScreen*>(manager_->Screen(kPlace));
  EXPECT_EQ(place->rookie, kFirstCreatedSlot);
  // Triangle: back to his batting page, the record as saved.
  Step(kFeBack);
  Until([](CreatePath* t) { return InCreate(t, 9); });
  ASSERT_EQ(manager_->currentScreen, kCreate);
  EXPECT_STREQ(Create()->Name(1), "Bo");
  EXPECT_EQ(Create()->editor.player, kFirstCreatedSlot);
  // Saved again and placed in the first row of club 10.
  Step(kFeConfirm);
  Until([](CreatePath* t) { return InCreate(t, 13); });
  Answer(kFeConfirm);
  Until([](CreatePath* t) { return t->Shown() == kPlace && t->ShownState() == 2; });
  const int held = LowMem_TeamA(10)->roster.PlayerAt(0);
  Step(kFeConfirm);
  Step(kFeConfirm);
  Until([](CreatePath* t) { return t->Shown() == kRosters && g_menuScreen->state == 4; });
  EXPECT_EQ(manager_->currentScreen, kRosters);
  EXPECT_EQ(LowMem_TeamA(10)->roster.PlayerAt(0), kFirstCreatedSlot);
  EXPECT_EQ(LowMem_TeamA(10)->roster.SlotOf(held), -1);
  EXPECT_EQ(CreatedPlayerClubFind(kFirstCreatedSlot), 10);
}

}  // namespace
