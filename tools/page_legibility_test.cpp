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

// Top menu at frame 211 (picture 240), Cross at 241 opens SELECT GAME, its menu at frame
// 331 (picture 360), Cross at 361 opens the exhibition team select, settled at frame 571
// (picture 600); a warm start shows frame F in picture 29 + F.
constexpr const char* kPads =
    "0 plug 0 digital\n241 buttons 0 cross\n243 buttons 0 none\n361 buttons 0 cross\n363 buttons 0 none\n581 stop\n";

struct Page {
  const char* name;
  int picture;
  int seed;  // 1: day backdrop, 2: night
  double floor;
  // The lit rod label pulses between light and dark blue: at its dark end it cannot read as
  // the other texts do on the slab, so it has a floor of its own.
  const char* lit;
  double litFloor;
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
  std::ofstream(dir / "pads") << kPads;
  // Each run: seed, with or without the text.
  for (int seed : {1, 2})
    for (int bare : {0, 1}) {
      const fs::path run = dir / (std::to_string(seed) + (bare ? "bare" : "text"));
      fs::create_directories(run / "state");
      const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (run / "state").string() +
                              "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_THREADS=1 KORVO_SEED=" + std::to_string(seed) +
                              " KORVO_PADS='" + (dir / "pads").string() + "' KORVO_FRAMEDUMP='" + (run / "frames").string() +
                              "' KORVO_FRAMEDUMP_EVERY=120 KORVO_TEXTNOTES=1 KORVO_TEXTOFF=" + std::to_string(bare) + " ";
      int status = -1;
      const std::string out = testdisc::Shell("cd '" + bin.string() + "' && " + env + "./mkleague --park >/dev/null && " +
                                                  env + "./KZQP_431 warmboot 2>&1",
                                              &status);
      ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
      ASSERT_NE(out.find("Frame dump: frame 0 is picture 29"), std::string::npos) << "the pages' pictures moved";
    }
  // Floors a little under today's lowest at this size: on the top menu the plain rod labels
  // (4.45) and the lit one, caught near the dark end of its pulse (1.7); on SELECT GAME the
  // heading (4.8); on the exhibition team select the sides' headings over the open backdrop,
  // light sky on the away side and the scoreboard on the home side by day (4.4 on the sky at
  // this size), and the texts of both panels, the lowest the level "Veteran" (3.4 at this
  // size: its row box's outline crosses the thin glyphs and blends into them when halved;
  // 5.9 at full size).
  const std::vector<std::string> kPanelTexts = {"AL East", "AL East", "VS",      "Controller 1", "CPU",
                                                "Veteran", "Veteran", "---"};
  const Page pages[] = {
      {"top menu, day", 240, 1, 4.2, "SELECT GAME", 1.5, {}},
      {"top menu, night", 240, 2, 4.2, "SELECT GAME", 1.5, {}},
      {"SELECT GAME menu, day", 360, 1, 4.5, nullptr, 0, {}},
      {"SELECT GAME menu, night", 360, 2, 4.5, nullptr, 0, {}},
      {"exhibition team select, day", 600, 1, 4.2, nullptr, 0, {"AWAY", "HOME"}},
      {"exhibition team select, night", 600, 2, 4.2, nullptr, 0, {"AWAY", "HOME"}},
      {"exhibition team select's panels, day", 600, 1, 3.2, nullptr, 0, kPanelTexts},
      {"exhibition team select's panels, night", 600, 2, 3.2, nullptr, 0, kPanelTexts},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d", p.picture);
    const fs::path with = dir / (std::to_string(p.seed) + "text") / "frames";
    const fs::path bare = dir / (std::to_string(p.seed) + "bare") / "frames";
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
      EXPECT_GE(r.ratio, p.lit != nullptr && r.note.text == p.lit ? p.litFloor : p.floor) << r.note.text;
    }
    EXPECT_EQ(heldRead, p.held.size()) << "a string the floor holds for is not on the page";
  }
  fs::remove_all(dir);
}

}  // namespace
