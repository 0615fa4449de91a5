// A one-inning game on the sample disc, read from its event ledger (KORVO_EVENTLOG) and its
// speech request lines: every batter-up event (24) names a place of the batting order, and
// the stadium announcer's introduction, the walk-up music and the commentary's introduction
// that answer it are all for the batter the scorer then books the plate appearance to. The
// sample league's speech id of a player is his player id, so the commentary's words name
// him directly. The same game's players are heard from their clips' sound tags: each tag
// game audio knows becomes its player sound trigger (event 94) in the frame it comes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"

namespace {

namespace fs = std::filesystem;

testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("batter_intro_game_test");

std::vector<int> Words(const std::string& text) {
  std::vector<int> w;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) {
    if (item.find_first_not_of(' ') != std::string::npos) w.push_back(std::stoi(item));
  }
  return w;
}

struct PlateAppearance {
  int line = 0;  // of the event 24 in the log
  int side = -1, order = -1;
  std::optional<int> announcer, music, commentary;  // the player each introduced
  std::optional<int> batter;                         // the player booked the plate appearance
};

// The scorer's batting statistics that close a plate appearance: an at-bat, a strikeout, a
// walk, a hit batter, the two sacrifices.
bool Closing(int counter) {
  return counter == 1 || counter == 36 || counter == 37 || counter == 38 || counter == 41 || counter == 42;
}

// The handlers' request lines come before the line of the event 24 they answer (an event's
// line is written once its handlers have run).
std::vector<PlateAppearance> PlateAppearances(const std::string& log) {
  static const std::regex event(R"(^Event -?\d+ (\d+) \{([^}]*)\} handlers \d+)");
  static const std::regex speech(R"(^(PA|MUSIC) request 1 \{[^}]*\} for player (-?\d+)$)");
  static const std::regex pxp(R"(^PXP \w+ \d+: request (8|9) \{([^}]*)\})");
  std::vector<PlateAppearance> pas;
  PlateAppearance next;
  std::istringstream in(log);
  std::string line;
  std::smatch m;
  for (int n = 1; std::getline(in, line); ++n) {
    if (std::regex_search(line, m, event)) {
      const int number = std::stoi(m[1]);
      const std::vector<int> w = Words(m[2]);
      if (number == 24 && w.size() >= 2) {
        next.line = n;
        next.side = w[0];
        next.order = w[1];
        pas.push_back(next);
        next = PlateAppearance{};
      } else if (number == 103 && w.size() >= 2 && Closing(w[0]) && !pas.empty() && !pas.back().batter) {
        pas.back().batter = w[1];
      }
    } else if (std::regex_search(line, m, speech)) {
      (m[1] == "PA" ? next.announcer : next.music) = std::stoi(m[2]);
    } else if (std::regex_search(line, m, pxp)) {
      const std::vector<int> w = Words(m[2]);
      // 8 {team, order place, speech id, ...}; 9 {speech id, ...}
      if (m[1] == "8" && w.size() >= 3) next.commentary = w[2];
      if (m[1] == "9" && !w.empty()) next.commentary = w[0];
    }
  }
  return pas;
}

// The first batters of the game, seed 12: its log with the event ledger, or "" with the
// failure recorded.
const std::string& GameLog() {
  static const std::string text = [] {
    const fs::path state = g_workDir->Path() / "game";
    fs::remove_all(state);
    fs::create_directories(state);
    std::string error;
    const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
    EXPECT_FALSE(disc.empty()) << error;
    if (disc.empty()) return std::string();
    // The front end a finished game hands over to stops at its first frame.
    std::ofstream(state / "pads.txt") << "run 2\n0 stop\n";
    const fs::path log = state / "log";
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                            "' KORVO_REALTIME=0 KORVO_SEED=12 KORVO_PADS='" + (state / "pads.txt").string() + "' ";
    int status = -1;
    // Seed 12 books three plate appearances in these frames.
    const std::string out = testdisc::Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && " + env +
                                                "./mkleague --park --innings 1 >/dev/null && " + env +
                                                "KORVO_FRAMES=3600 KORVO_EVENTLOG=1 KORVO_LOG='" + log.string() +
                                                "' ./MAINPLAY 2>&1",
                                            &status);
    EXPECT_EQ(status, 0) << out;
    if (status != 0) return std::string();
    std::ifstream f(log);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }();
  return text;
}

TEST(BatterIntroGame, TheBatterIntroducedIsTheBatterAtThePlate) {
  const std::string& text = GameLog();
  ASSERT_FALSE(text.empty());
  const std::vector<PlateAppearance> pas = PlateAppearances(text);

  int closed = 0;
  int lastOrder[2] = {-1, -1};
  for (const PlateAppearance& p : pas) {
    SCOPED_TRACE("event 24 {" + std::to_string(p.side) + ", " + std::to_string(p.order) + "} at log line " +
                 std::to_string(p.line));
    // The director names the next place of the side's batting order.
    ASSERT_TRUE(p.side == 0 || p.side == 1);
    EXPECT_EQ(p.order, (lastOrder[p.side] + 1) % 9);
    lastOrder[p.side] = p.order;
    ASSERT_TRUE(p.announcer && p.music) << "no introduction or walk-up music";
    if (!p.batter) continue;  // the run ended, or the half did, before his plate appearance did
    ++closed;
    EXPECT_EQ(*p.announcer, *p.batter);
    EXPECT_EQ(*p.music, *p.batter);
    // The game's first batter is met by the line-up's opener (113) instead.
    if (p.commentary) {
      EXPECT_EQ(*p.commentary, *p.batter);
    }
  }
  EXPECT_GE(pas.size(), 3u);
  EXPECT_GE(closed, 2) << text.substr(0, 2000);
}

// Every sound tag of a clip (event 85 {slot, team, tag, time}) becomes game audio's player
// sound trigger (event 94 {slot, team, x, y, z, flag, trigger, strength}) for the same player
// in the same frame; the trigger's line comes first (it is handled inside the tag's). The
// batter's stride, the fielders' throws and the batter settling in come in every inning, so
// their foot and bat sounds are heard here.
TEST(BatterIntroGame, ThePlayersSoundTagsAreHeard) {
  const std::string& text = GameLog();
  ASSERT_FALSE(text.empty());
  const std::map<int, int> trigger = {{7, 9}, {8, 4}, {9, 3}, {10, 6}, {11, 5}, {12, 8}, {13, 10}, {17, 1}, {18, 0}};
  static const std::regex event(R"(^Event (-?\d+) (85|94) \{([^}]*)\})");
  std::set<std::string> triggers;  // "frame slot team trigger" of the frame's sound triggers
  std::map<int, int> heard;        // tag -> times its trigger was there
  int frame = -1;
  std::istringstream in(text);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, m, event)) continue;
    if (std::stoi(m[1]) != frame) triggers.clear();
    frame = std::stoi(m[1]);
    std::vector<std::string> w;
    std::stringstream words(m[3]);
    for (std::string item; std::getline(words, item, ',');) w.push_back(item);
    auto word = [&](size_t i) { return i < w.size() ? std::stoi(w[i]) : -1; };
    const std::string who = m[1].str() + " " + std::to_string(word(0)) + " " + std::to_string(word(1)) + " ";
    if (m[2] == "94") {
      triggers.insert(who + std::to_string(word(6)));
    } else if (trigger.count(word(2))) {
      EXPECT_TRUE(triggers.count(who + std::to_string(trigger.at(word(2))))) << "no sound for: " << line;
      ++heard[word(2)];
    }
  }
  for (int tag : {8, 9, 10, 11, 17, 18}) EXPECT_GT(heard[tag], 0) << "tag " << tag << " never came";
}

}  // namespace
