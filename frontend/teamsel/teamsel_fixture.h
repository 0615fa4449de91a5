// Test support for the team-select screens: the sample league in the block with team table
// A in use, the widget pools of the shell's screen tests, the interface sounds recorded and
// the plugged-in controllers fixed.
#pragma once

#include <cstring>
#include <string>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/shell/fe_test_widgets.h"
#include "frontend/shell/user_records.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "osd/fe_list.h"
#include "osd/fe_test_events.h"
#include "src/Audio/random_mt.h"
#include "tools/league_writer.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace teamselfix {

class Fixture : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    league::Build();
    TeamTable_Use(TeamTableId::kA);
    UserRecords::Init();  // a cold start's users: none logged in
    fetest::Listen({2});
    teamsel::PadConnectedFix(0x1);
    Random_Seed(7);
    rprandomkit::EnsureRandomEngine();
    RpRandomSeedSet(7);
  }
  void TearDown() override {
    teamsel::PadConnectedFix(-1);
    fescreens::Fixture::TearDown();
  }
  // The text a string shows, its segments (columns, lines) joined by '|'.
  std::string Text(int s) const {
    if (s < 0 || !fonts_->Live(s)) return "";
    const FeStringMetric& m = fonts_->strings[s].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount && i < 8; ++i) out += (i ? "|" : "") + std::string(fonts_->StoreText(m.segmentText[i]));
    return out;
  }
  // The text of a list widget's row (empty when the row is not on show).
  std::string RowText(int list, int row) const {
    const FeList* l = list >= 0 && list < FeListMan::kLists && lists_->lists[list].inUse ? &lists_->lists[list] : nullptr;
    if (l == nullptr || row < l->top || row - l->top >= l->visible || row >= l->rows) return "";
    return Text(l->rowStrings[row - l->top]);
  }
  // A player's last name as the league holds it.
  static std::string LastName(int player) {
    const PlayerRecord* p = LowMem_Player(player);
    return p != nullptr ? std::string(p->LastName(), strnlen(p->LastName(), PlayerRecord::kNameSize)) : "";
  }
  // The interface sounds posted since the last call.
  std::vector<int> Sounds() {
    std::vector<int> out;
    for (const fetest::Posted& p : fetest::Log())
      if (p.event == 2) out.push_back(p.word0);
    fetest::Log().clear();
    return out;
  }
  int Setting(int i) const { return GetGameSetting(LowMem_Settings(), i); }
  void SettingPut(int i, int v) { SetGameSetting(LowMem_Settings(), i, v); }
  // Frames with no press until the current screen reads input (state `input`).
  void SettleTo(FeBaseScreen* s, int input, int limit = 200) {
    for (int i = 0; i < limit && s->state != input; ++i) Frame();
  }
};

}  // namespace teamselfix
