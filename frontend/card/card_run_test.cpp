// The memory card from boot, headless on the sample disc with a fresh state folder and its
// frames dumped: the card is out at the cold start (the NuNoMem warning stays up until the
// script puts it in), three innings are set on the options screen, user ABC is made, GENERAL MANAGER, Save Rosters, "Test" typed on the
// keyboard and saved; mcread finds its sum good. A second cold start loads it from LOAD
// GAME and saves it again as "Two": the league it saved holds user ABC, which only the
// load can have brought back (a cold start clears the users), and the three innings; the
// first save's files, given the owner-execute bit before, stay as they were. A third cold
// start's LOAD GAME, on a card where a plain file takes the save directory's name, ends in
// the card error.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "frontend/card/mem_card_request.h"
#include "frontend/card/save_files.h"
#include "tools/frame_region_testkit.h"
#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

// Red pixels (the warning's cross) in a dumped frame.
int RedPixels(const fs::path& png) {
  return framekit::Count(png, 0, 0, 1 << 16, 1 << 16, [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; });
}

// Dumped frames of a folder that show the on-screen keyboard's frame at its place in the
// card browser: its gold top rim, a line across the screen's lower half.
int KeyboardFrames(const fs::path& folder) {
  int frames = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".png") continue;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, e.path().c_str())) continue;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr) || image.width < 520 || image.height < 300)
      continue;
    int gold = 0;
    for (uint32_t y = 292; y < 300; ++y)
      for (uint32_t x = 160; x < 520; ++x) {
        const uint8_t* p = &px[(size_t(y) * image.width + x) * 3];
        gold += p[0] > 190 && p[1] > 140 && p[1] < 215 && p[2] < 90;
      }
    frames += gold > 300;
  }
  return frames;
}

// The presses of a script, one a line: FRAME BUTTON, held two frames.
std::string Presses(const std::vector<std::pair<int, const char*>>& presses) {
  std::string out;
  for (const auto& p : presses)
    out += std::to_string(p.first) + " buttons 0 " + p.second + "\n" + std::to_string(p.first + 2) + " buttons 0 none\n";
  return out;
}

// The keyboard's moves and crosses that type "Test" from key A (T is key 19; e, s, t).
void TypeTest(int at, std::vector<std::pair<int, const char*>>* out) {
  const char* keys[] = {"down", "right", "right", "right", "right", "right", "right", "cross", "up", "left", "left",
                        "cross", "down", "right", "cross", "right", "cross"};
  for (const char* k : keys) {
    out->push_back({at, k});
    at += 8;
  }
}

TEST(CardRun, SaveAtBootAndLoadAtTheNext) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("card_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  auto run = [&](const std::string& script, const char* frames, std::string* out, const char* state = "state",
                 int every = 25) {
    const fs::path pads = dir / (std::string(frames) + ".pads");
    std::ofstream(pads) << script;
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / state).string() +
                            "' KORVO_FRAMES=0 KORVO_SEED=3 KORVO_PADS='" + pads.string() + "' KORVO_FRAMEDUMP='" +
                            (dir / frames).string() + "' KORVO_FRAMEDUMP_EVERY=" + std::to_string(every) + " ";
    int status = -1;
    *out = Shell("cd '" + bin + "' && " + env + "./KZQP_431 2>&1", &status);
    std::ofstream(dir / (std::string(frames) + ".log")) << *out;
    return status;
  };

  // The card out at the cold start: the warning is shown before anything else (every frame
  // dumped, stopped while the check still waits).
  std::string out;
  fs::create_directories(dir / "out");
  ASSERT_EQ(run("0 card 0-0 out\n20 stop\n", "warning", &out, "out", 1), 0) << out;
  EXPECT_GT(RedPixels(dir / "warning/frame_000001.png"), 1000) << "no NuNoMem picture";

  // Run 1: the card is out until frame 60; then three innings set on the options screen
  // (SELECT GAME, Exhibition, continue, the pre-game menu's Options, INNINGS 9 -> 3) and back
  // to the top; user ABC, GENERAL MANAGER, Save Rosters, "Test".
  std::vector<std::pair<int, const char*>> p = {{700, "cross"}, {820, "cross"}, {1000, "cross"},
                                                {1160, "down"}, {1180, "down"}, {1200, "down"}, {1220, "cross"}};
  for (int i = 0; i < 7; ++i) p.push_back({1400 + 12 * i, "down"});
  for (int i = 0; i < 6; ++i) p.push_back({1520 + 20 * i, "left"});
  for (int at : {1700, 1860, 2020, 2180}) p.push_back({at, "triangle"});
  constexpr int kUsers = 1700;  // the top menu takes input again by frame 2400
  const std::vector<std::pair<int, const char*>> users = {
      // USER RECORDS, Create User, user 1: AAA -> ABC.
      {700, "down"}, {740, "down"}, {780, "down"}, {820, "cross"}, {980, "cross"}, {1120, "cross"},
      {1160, "right"}, {1180, "up"}, {1200, "right"}, {1220, "up"}, {1240, "up"}, {1260, "cross"},
      // Back to the top, GENERAL MANAGER, Save Rosters.
      {1320, "triangle"}, {1460, "triangle"}, {1620, "up"}, {1660, "cross"}, {1820, "down"}, {1850, "down"},
      {1880, "down"}, {1910, "down"}, {1940, "down"}, {1980, "cross"}, {2160, "cross"}};
  for (const auto& [at, button] : users) p.push_back({at + kUsers, button});
  TypeTest(2220 + kUsers, &p);
  p.push_back({2400 + kUsers, "circle"});
  p.push_back({2560 + kUsers, "cross"});
  ASSERT_EQ(run("0 plug 0 digital\n0 card 0-0 out\n60 card 0-0 in\n" + Presses(p) + std::to_string(2700 + kUsers) +
                    " stop\n",
                "first", &out),
            0)
      << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_GT(KeyboardFrames(dir / "first"), 0) << "no frame shows the keyboard in its frame";
  const fs::path saves = dir / "state/memcard/0-0/root" / MemCardRequest::kSaveDir;
  ASSERT_TRUE(fs::exists(saves / "011Test")) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  int status = -1;
  const std::string listing =
      Shell("KORVO_STATE='" + (dir / "state").string() + "' '" + bin + "/mcread' 2>&1", &status);
  EXPECT_EQ(status, 0) << listing;
  EXPECT_NE(listing.find("1. Test     ROSTERS         kind 1  383824 bytes good sum"), std::string::npos) << listing;
  // The innings setting (byte 5 of the settings saved at record offset 956).
  constexpr size_t kInningsAt = 956 + 5;
  {
    std::ifstream first(saves / "011Test", std::ios::binary);
    const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(first), {}};
    ASSERT_GT(saved.size(), kInningsAt);
    EXPECT_EQ(saved[kInningsAt], 3) << "the options screen's innings were not saved";
  }

  // The save's files carry the owner-execute bit from here on, as files copied from a stick
  // or a share often do: run 2 loads it all the same and leaves each file as it was.
  std::map<std::string, std::pair<std::vector<uint8_t>, fs::perms>> copied;
  for (const auto& e : fs::directory_iterator(saves)) {
    fs::permissions(e.path(), fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
    std::ifstream file(e.path(), std::ios::binary);
    copied[e.path().filename().string()] = {{std::istreambuf_iterator<char>(file), {}}, fs::status(e.path()).permissions()};
  }
  ASSERT_EQ(copied.size(), 4u);

  // Run 2: LOAD GAME, row 1, yes; then GENERAL MANAGER, Save Rosters into row 2 as "Two".
  std::vector<std::pair<int, const char*>> q = {
      {700, "up"}, {740, "cross"}, {900, "cross"}, {960, "cross"},
      {1300, "up"}, {1340, "up"}, {1380, "cross"}, {1540, "down"}, {1570, "down"}, {1600, "down"},
      {1630, "down"}, {1660, "down"}, {1700, "cross"}, {1880, "down"}, {1920, "cross"}};
  // "Two" in row 2: T (key 19), then w (22) and o (14) in small letters.
  const char* two[] = {"down", "right", "right", "right", "right", "right", "right", "cross", "right", "right",
                       "right", "cross", "left", "left", "left", "left", "left", "left", "left", "left", "cross"};
  int at = 1980;
  for (const char* k : two) {
    q.push_back({at, k});
    at += 8;
  }
  q.push_back({at + 40, "circle"});
  ASSERT_EQ(run("0 plug 0 digital\n" + Presses(q) + std::to_string(at + 300) + " stop\n", "second", &out), 0)
      << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  std::ifstream in(saves / "111Two", std::ios::binary);
  const std::vector<uint8_t> record{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(record.size(), size_t(kSaveAllBytes)) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  // User 0's initials in the saved user records.
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 378296 + 8 + 4), "ABC");
  EXPECT_EQ(record[kInningsAt], 3) << "the loaded options did not come back";
  for (const auto& [name, file] : copied) {
    std::ifstream now(saves / name, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(now), {}), file.first) << name;
    EXPECT_EQ(fs::status(saves / name).permissions(), file.second) << name;
  }

  // Run 3: LOAD GAME on a card where a plain file takes the save directory's name. The
  // check ends in the card error, which names the trouble in the log, and the file stays.
  const fs::path taken = dir / "taken/memcard/0-0/root" / MemCardRequest::kSaveDir;
  fs::create_directories(taken.parent_path());
  std::ofstream(taken) << "not a directory";
  const std::string loadGame = "0 plug 0 digital\n" + Presses({{700, "up"}, {740, "cross"}}) + "900 stop\n";
  ::setenv("KORVO_TEXTNOTES", "1", 1);
  const int third = run(loadGame, "taken", &out, "taken", 10);
  ::unsetenv("KORVO_TEXTNOTES");
  ASSERT_EQ(third, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NE(out.find("Memory card: the save directory BAKZQP-43156ZOR was found, but its listing answers that it is "
                     "missing.\n"),
            std::string::npos)
      << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  int noticed = 0;
  for (const auto& e : fs::directory_iterator(dir / "taken")) {
    if (e.path().extension() != ".txt") continue;
    std::ifstream notes(e.path());
    const std::string text{std::istreambuf_iterator<char>(notes), {}};
    noticed += text.find("Error while accessing") != std::string::npos;
  }
  EXPECT_GT(noticed, 0) << "no frame shows the card error";
  EXPECT_TRUE(fs::is_regular_file(taken));
  fs::remove_all(dir);
}

// The season card with 100 KB free, its row 1 holding a season save: Save Season under a
// new name over that row, the program killed (strace turns the call into SIGKILL) at each
// of its first 14 unlinks in turn (the first eight are the start's sweep, the rest the
// save's own), and at each of its renames. After every kill mcread reads one good save in row 1 and nothing else there,
// and the game's LOAD GAME loads it (once for each card a kill left), the start deleting an
// old file whose replacement the kill left whole. Then the card crowded with others' files.
TEST(CardRun, SaveSeasonOverARowKilledAtEachUnlinkLeavesAGoodSave) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("card_kills_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "kept");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  auto env = [&](const fs::path& state) { return "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() + "' "; };
  int status = -1;
  std::string out = Shell("cd '" + bin + "' && " + env(dir / "kept") + "./mkleague --park --season 3 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // From the schedule: back to the season menu, down to Save Season, row 1.
  std::vector<std::pair<int, const char*>> toRow = {{150, "triangle"}};
  for (int i = 0; i < 6; ++i) toRow.push_back({250 + 12 * i, "down"});
  toRow.push_back({342, "cross"});
  toRow.push_back({522, "cross"});
  // The first save: "Test" typed into the free row.
  std::vector<std::pair<int, const char*>> first = toRow;
  TypeTest(582, &first);
  first.push_back({762, "circle"});
  {
    std::ofstream(dir / "first.pads") << "0 plug 0 digital\n" + Presses(first) + "1000 stop\n";
    out = Shell("cd '" + bin + "' && " + env(dir / "kept") + "KORVO_PADS='" + (dir / "first.pads").string() +
                    "' ./KZQP_431 warmboot 2>&1",
                &status);
    ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  }
  const fs::path saves = fs::path("memcard/0-0/root") / MemCardRequest::kSaveDir;
  ASSERT_TRUE(fs::exists(dir / "kept" / saves / "022Test")) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  // The save over it: 100 KB free, the overwrite question answered yes, one letter added to
  // the name the keyboard holds ("TestA").
  std::vector<std::pair<int, const char*>> over = toRow;
  over.push_back({602, "cross"});
  over.push_back({682, "cross"});
  over.push_back({722, "circle"});
  std::ofstream(dir / "over.pads") << "0 plug 0 digital\n0 card 0-0 in free 100\n" + Presses(over) + "1030 stop\n";
  const std::string loadGame =
      "0 plug 0 digital\n" + Presses({{700, "up"}, {740, "cross"}, {900, "cross"}, {960, "cross"}}) + "1150 stop\n";
  std::ofstream(dir / "load.pads") << loadGame;
  std::map<std::string, bool> loadedCards;  // a card's entries: loaded
  // The kills: at each of the first 14 deletes, and at each of the first 6 renames (the
  // card's description, the new file's mark and empty file, the replacement's record, the
  // new file taking its name, the run's end).
  struct Kill {
    const char* calls;
    int n;
  };
  std::vector<Kill> kills;
  for (int n = 1; n <= 14; ++n) kills.push_back({"unlink,unlinkat", n});
  for (int n = 1; n <= 6; ++n) kills.push_back({"rename,renameat,renameat2", n});
  for (const Kill& k : kills) {
    const std::string name = std::string(k.calls).substr(0, std::string(k.calls).find(',')) + std::to_string(k.n);
    SCOPED_TRACE("killed at " + name);
    const fs::path state = dir / name;
    fs::copy(dir / "kept", state, fs::copy_options::recursive);
    Shell("cd '" + bin + "' && " + env(state) + "KORVO_PADS='" + (dir / "over.pads").string() + "' strace -f -qq -o /dev/null -e trace=" +
              k.calls + " -e inject=" + k.calls + ":signal=KILL:when=" + std::to_string(k.n) + " ./KZQP_431 warmboot 2>&1",
          &status);
    const std::string listing = Shell("KORVO_STATE='" + state.string() + "' '" + bin + "/mcread' 2>&1", &status);
    EXPECT_EQ(status, 0) << listing;
    size_t rows = 0;
    for (size_t at = listing.find("1. "); at != std::string::npos; at = listing.find("\n1. ", at + 1)) ++rows;
    EXPECT_EQ(rows, 1u) << listing;
    const bool kept = listing.find("1. Test     SEASON          kind 2  383824 bytes good sum (022Test)") != std::string::npos;
    const bool fresh = listing.find("1. TestA    SEASON          kind 2  383824 bytes good sum (022TestA)") != std::string::npos;
    EXPECT_TRUE(kept != fresh) << listing;
    // The card as the kill left it: its entries and records.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(state / "memcard/0-0")) {
      const std::string entry = e.path().string().substr(state.string().size());
      if (entry.find("/tmp/") == std::string::npos) names.push_back(entry);
    }
    std::sort(names.begin(), names.end());
    std::string entries;
    for (const std::string& name : names) entries += name + "\n";
    if (loadedCards.count(entries) != 0) continue;
    const std::string log =
        Shell("cd '" + bin + "' && " + env(state) + "KORVO_PADS='" + (dir / "load.pads").string() + "' ./KZQP_431 2>&1",
              &status);
    EXPECT_EQ(status, 0);
    loadedCards[entries] = log.find(kept ? "Load of 022Test done: screen 21 follows.\n"
                                         : "Load of 022TestA done: screen 21 follows.\n") != std::string::npos;
    EXPECT_TRUE(loadedCards[entries]) << listing << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // The start finished what the kill left: the old file is gone once the new one is whole.
    EXPECT_EQ(fs::exists(state / saves / "022Test"), kept);
    if (listing.find("replaced by") != std::string::npos) {
      EXPECT_NE(log.find("/BAKZQP-43156ZOR/022TestA replaced /BAKZQP-43156ZOR/022Test, whose delete a process ending "
                         "left undone; it is deleted now\n"),
                std::string::npos)
          << log.substr(0, 3000);
    }
  }
  EXPECT_GE(loadedCards.size(), 3u) << "kills before the save, inside it and after its new file took its name";

  // The last card with twenty files of others that sort before the support files, a name
  // whose row is no digit and a folder: LOAD GAME looks the save up by name, names what its
  // listings passed over and loads it; mcread passes over the same and fails nothing.
  const fs::path crowded = dir / "unlink14";
  for (int i = 0; i < 20; ++i) std::ofstream(crowded / saves / ("Ax" + std::to_string(10 + i))) << "other";
  fs::copy_file(crowded / saves / "022TestA", crowded / saves / "x22A");
  fs::create_directory(crowded / saves / "122Dir");
  const std::string listing = Shell("KORVO_STATE='" + crowded.string() + "' '" + bin + "/mcread' 2>&1", &status);
  EXPECT_EQ(status, 0) << listing;
  for (const char* line : {"   passed over: not a save name (x22A): its row is not a digit\n",
                           "   passed over: a folder (122Dir)\n",
                           "1. TestA    SEASON          kind 2  383824 bytes good sum (022TestA)\n"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
  const std::string log =
      Shell("cd '" + bin + "' && " + env(crowded) + "KORVO_PADS='" + (dir / "load.pads").string() + "' ./KZQP_431 2>&1",
            &status);
  for (const char* line : {"Memory card: the save directory holds more than the 18 entries a listing takes; its support "
                           "files and saves are looked up by name.\n",
                           "Memory card: Ax10 in the save directory is passed over: it is not a save name, its row is not "
                           "a digit.\n",
                           "Memory card: 122Dir in the save directory is passed over: it is a folder.\n",
                           "Load of 022TestA done: screen 21 follows.\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  fs::remove_all(dir);
}

}  // namespace
