// Every set-up screen gives back what it took: a visit that goes through the screen's
// panels and leaves by back ends with as many live strings, rods and lists as before it.
// The string pool holds only 100, so a screen that keeps one string a visit runs the front
// end out of texts after a few dozen visits.
#include "frontend/teamsel/blc_screens.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/teamsel_fixture.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kSquare = 0x0080, kRight = 0x2000;

class Visits : public teamselfix::Fixture {
 protected:
  struct Counts {
    int strings, rods, lists;
    bool operator==(const Counts&) const = default;
  };
  Counts Live() const {
    Counts c{0, LiveRods(), 0};
    for (int i = 0; i < FeFontEngine::kStrings; ++i) c.strings += fonts_->Live(i);
    for (const FeList& l : lists_->lists) c.lists += l.inUse != 0;
    return c;
  }
  // Runs the screen itself (the manager would move on to the next one): waits for its
  // input, gives the presses each given time to finish its move, then back until it ends, then lets the
  // widgets' fade-outs finish.
  void Visit(FeBaseScreen* s, const std::vector<uint32_t>& presses) {
    auto step = [&](uint32_t p) {
      FePressesSet(p, 0);
      const int code = s->Update();
      Widgets();
      return code;
    };
    for (int i = 0; i < 80; ++i) step(0);
    for (uint32_t p : presses) {
      step(p);
      for (int i = 0; i < 130; ++i) step(0);
    }
    int code = step(kFeBack);
    for (int i = 0; i < 400 && code == 0; ++i) code = step(i % 70 == 69 ? kFeBack : 0);
    ASSERT_NE(code, 0) << "the screen never ended";
    FePressesSet(0, 0);
    for (int i = 0; i < 120; ++i) Widgets();
  }
};

TEST_F(Visits, EveryScreenGivesBackItsStringsRodsAndLists) {
  static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(kScreenExhibitionSelTeam))->mode = 0;
  struct Case {
    const char* name;
    int screen;
    std::vector<uint32_t> presses;
  } cases[] = {
      {"exhibition with its statistics panel", kScreenExhibitionSelTeam, {kSquare, kR1, kFeBack, kFeDown, kL1}},
      {"quick start", kScreenQstart, {kFeDown, kL1}},
      {"stadium select", kScreenStadsel, {kRight, kFeDown}},
      {"contest set-up through the controller phase", kScreenDerby, {kFeConfirm, kFeConfirm, kRight, kContinue, kR1, kFeBack}},
      {"one-player season", 25, {kFeDown, kR1}},
      {"two-player season", 26, {kFeDown}},
      {"map select", teamsel::kMapScreen, {kR1}},
      {"challenge menu", 55, {kFeDown}},
      {"challenge bracket with a pair and its roster", 56, {kFeConfirm, kFeConfirm, kR1, kFeDown, kFeBack, kFeBack}},
      {"one on one", 57, {kL1, kFeDown, kContinue}},
      {"challenge options", 58, {kFeDown, kR1}},
      {"challenge pre-game", 59, {kFeDown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FeBaseScreen* s = manager_->Screen(c.screen);
    ASSERT_NE(s, nullptr);
    s->previousScreen = kScreenTop;
    const Counts before = Live();
    for (int visit = 0; visit < 2; ++visit) {
      Visit(s, c.presses);
      const Counts after = Live();
      EXPECT_EQ(after.strings, before.strings) << "visit " << visit;
      EXPECT_EQ(after.rods, before.rods) << "visit " << visit;
      EXPECT_EQ(after.lists, before.lists) << "visit " << visit;
    }
  }
}

}  // namespace
