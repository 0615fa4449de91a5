// The built front end started cold and headless with a memory card it warns about: the
// warning waits for a press or a card, and where neither can come or the frame limit is
// reached, the program stops with status 1 and a message that names the card's slot folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("cold_start_card_test");
const fs::path& WorkDir() { return g_workDir->Path(); }

struct Outcome {
  int status = -1;
  std::string out;
};

// KZQP_431 started cold on the sample disc in the state folder `state`, with the pad script
// `pads` (none when empty); a run that never ends is killed after 600 s (status 137).
Outcome ColdStart(const fs::path& state, const std::string& pads, int frames) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  EXPECT_FALSE(disc.empty()) << error;
  std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                    "' KORVO_REALTIME=0 KORVO_SEED=0 KORVO_FRAMES=" + std::to_string(frames) + " ";
  if (!pads.empty()) {
    std::ofstream(state / "pads.txt") << pads;
    env += "KORVO_PADS='" + (state / "pads.txt").string() + "' ";
  }
  Outcome r;
  r.out = Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && " + env + "timeout -s KILL 600 ./KZQP_431 2>&1",
                &r.status);
  return r;
}

// The card the slot holds, as its description file gives it.
void CardFile(const fs::path& state, const std::string& text) {
  fs::create_directories(state / "memcard/0-0/root");
  std::ofstream(state / "memcard/0-0/card") << text;
}

// A controller plugged in that the script never lets go of: a press could still come until
// the frame limit.
constexpr const char* kLivePad = "0 plug 0 digital\n100000 stop\n";

TEST(ColdStartCard, AWarningNobodyCanAnswerEndsTheRunNamingTheCard) {
  struct Case {
    const char* name;
    const char* card;     // the slot's description
    const char* pads;     // the controllers' script
    const char* why;      // how the wait ended
    const char* warning;  // what the card is
  } cases[] = {
      {"out_at_the_frame_limit", "inserted 0\nkind 2\nformatted 1\ncapacity 8388608\n", kLivePad,
       "its frame limit of 150 frames was reached", "no memory card is in it"},
      {"out_without_controllers", "inserted 0\nkind 2\nformatted 1\ncapacity 8388608\n", "",
       "no button and no card can come any more", "no memory card is in it"},
      // A card with 100 KB free, as a nearly full state folder's disk leaves it.
      {"nearly_full_at_the_frame_limit", "inserted 1\nkind 2\nformatted 1\ncapacity 102400\n", kLivePad,
       "its frame limit of 150 frames was reached", "too little free space"},
  };
  for (const Case& c : cases) {
    const fs::path state = WorkDir() / c.name;
    CardFile(state, c.card);
    const Outcome r = ColdStart(state, c.pads, 150);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("KZQP_431 cannot go on: the memory card check of the start waits on the memory card in slot "
                         "0-0 (" + (state / "memcard/0-0").string() + ")"),
              std::string::npos)
        << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.warning), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out.find("Frontend::Update()"), std::string::npos) << "no menu after the warning\n" << r.out;
  }
}

// A script that pulls the card out leaves it out in the slot's description: the next
// headless start, with no script at all, is told so rather than waiting for ever.
TEST(ColdStartCard, ACardAScriptPulledOutStopsTheNextStartToo) {
  const fs::path state = WorkDir() / "pulled";
  fs::create_directories(state);
  Outcome r = ColdStart(state, "0 card 0-0 out\n" + std::string(kLivePad), 150);
  std::ifstream card(state / "memcard/0-0/card");
  std::string first;
  std::getline(card, first);
  ASSERT_EQ(first, "inserted 0") << r.out;
  r = ColdStart(state, "", 150);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no memory card is in it; no button and no card can come any more"), std::string::npos) << r.out;
}

}  // namespace
