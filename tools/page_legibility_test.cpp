// A few of KZQP_431's pages, day and night backdrop, as the gallery (scripts/screens.sh)
// takes them: the front end warm at its top menu, each page's picture dumped with its text
// and, in a second run, without it; the legibility measure at half the picture's size. No
// string may be hidden, and no page's lowest ratio may fall under its floor in the table,
// so a change that hides a text or sinks it into what stands behind it fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/legibility.h"
#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;

// Two runs from the warm top menu (a warm start shows frame F in picture 29 + F). The pages:
// the top menu at frame 211 (picture 240), Cross at 241 opens SELECT GAME, its menu at frame
// 331 (picture 360), Cross at 361 opens the exhibition team select, settled at frame 571
// (picture 600). The box: Down, Down and Cross open the general manager's menu, six Downs
// reach Reset Rosters and Cross at 561 opens its WARNING box over the menu, settled at frame
// 691 (picture 720).
struct PadRun {
  const char* name;
  const char* pads;
};
const PadRun kRuns[] = {
    {"pages",
     "0 plug 0 digital\n241 buttons 0 cross\n243 buttons 0 none\n361 buttons 0 cross\n363 buttons 0 none\n581 stop\n"},
    {"box",
     "0 plug 0 digital\n101 buttons 0 down\n103 buttons 0 none\n141 buttons 0 down\n143 buttons 0 none\n"
     "181 buttons 0 cross\n183 buttons 0 none\n321 buttons 0 down\n323 buttons 0 none\n361 buttons 0 down\n"
     "363 buttons 0 none\n401 buttons 0 down\n403 buttons 0 none\n441 buttons 0 down\n443 buttons 0 none\n"
     "481 buttons 0 down\n483 buttons 0 none\n521 buttons 0 down\n523 buttons 0 none\n561 buttons 0 cross\n"
     "563 buttons 0 none\n701 stop\n"},
};

struct Page {
  const char* name;
  const char* run;
  int picture;
  int seed;  // 1: day backdrop, 5: night
  double floor;
  // The strings the floor holds for; empty: every string. The others must still be seen.
  std::vector<std::string> held;
};

TEST(PageLegibility, PagesKeepTheirTextSeenAndReadable) {
  std::string error;
  const fs::path bin = fs::path(KORVO_BUILD_DIR) / "bin";
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("page_legibility_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Each run: seed, with or without the text.
  for (const PadRun& r : kRuns)
    for (int seed : {1, 5})
      for (int bare : {0, 1}) {
        const fs::path run = dir / (std::string(r.name) + std::to_string(seed) + (bare ? "bare" : "text"));
        fs::create_directories(run / "state");
        std::ofstream(run / "pads") << r.pads;
        const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (run / "state").string() +
                                "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_THREADS=1 KORVO_SEED=" + std::to_string(seed) +
                                " KORVO_PADS='" + (run / "pads").string() + "' KORVO_FRAMEDUMP='" +
                                (run / "frames").string() + "' KORVO_FRAMEDUMP_EVERY=120 KORVO_TEXTNOTES=1 KORVO_TEXTOFF=" +
                                std::to_string(bare) + " ";
        int status = -1;
        const std::string out = testdisc::Shell("cd '" + bin.string() + "' && " + env + "./mkleague --park >/dev/null && " +
                                                    env + "./KZQP_431 warmboot 2>&1",
                                                &status);
        ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        ASSERT_NE(out.find("Frame dump: frame 0 is picture 29"), std::string::npos) << "the pages' pictures moved";
      }
  // Floors a little under today's lowest at this size: on the top menu the rod labels, the
  // lit one lowest (4.26 here; its pulse never dims it below its light blue); on SELECT GAME the
  // heading (4.8); on the exhibition team select the sides' headings over the open backdrop,
  // light sky on the away side and the scoreboard on the home side by day (4.4 on the sky at
  // this size), and the texts of both panels, the lowest the level "Veteran" (3.4 at this
  // size: its row box's outline crosses the thin glyphs and blends into them when halved;
  // 5.9 at full size). The WARNING box over the general manager's menu: its title, lines and
  // legend (6.6 and up at this size).
  // Nobody is logged in on a parked league: both sides' user rows read "---".
  const std::vector<std::string> kPanelTexts = {"AL East", "AL East", "VS",      "Controller 1", "CPU",
                                                "Veteran", "Veteran", "---",     "---"};
  const std::vector<std::string> kWarningBox = {"WARNING", "Rosters will be reset.", "All trades will be lost.",
                                                "|  RESET ROSTERS |  CANCEL"};
  const Page pages[] = {
      {"top menu, day", "pages", 240, 1, 4.0, {}},
      {"top menu, night", "pages", 240, 5, 4.0, {}},
      {"SELECT GAME menu, day", "pages", 360, 1, 4.5, {}},
      {"SELECT GAME menu, night", "pages", 360, 5, 4.5, {}},
      {"exhibition team select, day", "pages", 600, 1, 4.2, {"AWAY", "HOME"}},
      {"exhibition team select, night", "pages", 600, 5, 4.2, {"AWAY", "HOME"}},
      {"exhibition team select's panels, day", "pages", 600, 1, 3.2, kPanelTexts},
      {"exhibition team select's panels, night", "pages", 600, 5, 3.2, kPanelTexts},
      {"reset rosters WARNING box, day", "box", 720, 1, 4.5, kWarningBox},
      {"reset rosters WARNING box, night", "box", 720, 5, 4.5, kWarningBox},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d", p.picture);
    const fs::path with = dir / (std::string(p.run) + std::to_string(p.seed) + "text") / "frames";
    const fs::path bare = dir / (std::string(p.run) + std::to_string(p.seed) + "bare") / "frames";
    legibility::Picture a, b;
    std::vector<legibility::Note> notes;
    ASSERT_TRUE(legibility::PictureRead((with / name).string() + ".png", &a));
    ASSERT_TRUE(legibility::PictureRead((bare / name).string() + ".png", &b));
    ASSERT_TRUE(legibility::NotesRead((with / name).string() + ".txt", &notes));
    const auto readings = legibility::Measure(legibility::Reduced(a, 2), legibility::Reduced(b, 2), notes);
    ASSERT_GE(readings.size(), 5u) << "the page shows too few strings";
    size_t heldRead = 0;
    for (const auto& r : readings) {
      EXPECT_FALSE(r.hidden) << "hidden: " << r.note.text;
      if (!p.held.empty() && std::find(p.held.begin(), p.held.end(), r.note.text) == p.held.end()) continue;
      heldRead += !p.held.empty();
      // The floors hold for each string taken whole (the gallery judges each letter).
      EXPECT_GE(r.stringRatio, p.floor) << r.note.text;
    }
    EXPECT_EQ(heldRead, p.held.size()) << "a string the floor holds for is not on the page";
  }
  fs::remove_all(dir);
}

}  // namespace
