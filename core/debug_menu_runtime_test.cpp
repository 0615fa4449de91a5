/*
 * Drives the menu runtime one frame at a time through a shared pad record and checks the bound
 * variables, the callback count and the printed lines. The fixture builds a fresh root and pages
 * for each test, shows the menu and opens the "Game" page. Tests put the cursor on a line by its
 * label, then run frames with chosen buttons and a chosen frame time. The runtime's repeat counter
 * is not reset between tests, so the expected counts must hold for any starting value or follow
 * frames that bring it to a known state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/debug_menu.h"
#include "core/pad.h"

namespace {

constexpr int kPad = 3;
constexpr unsigned kSelect = 0x0100, kL1 = 0x0004, kR1 = 0x0008, kDown = 0x4000, kSquare = 0x0080, kCircle = 0x0020;
// PageInput only asks whether the time is above 0.016: this one gives the short threshold of 2,
// and kPaused the long one of 4.
constexpr float kRunning = 0.0167f;  // 60 frames a second
constexpr float kPaused = 0.0f;

// SetUp does not empty this, so a test that looks at the output clears it or notes its size first.
std::vector<std::string> g_lines;
void Sink(const char* line) { g_lines.emplace_back(line); }

int g_calls = 0;
void Count(void*) { ++g_calls; }

// A root with a "Game" page of one line of every kind, shown, on the "Game" page.
struct Runtime : ::testing::Test {
  void SetUp() override {
    // Kept reachable, as the program's root is: the pages live as long as the program.
    [[maybe_unused]] static DebugMenuRoot* roots[64];
    static int made = 0;
    root = new DebugMenuRoot{};
    roots[made++ % 64] = root;
    DebugMenu_CreateRoot(root, kDebugMenuRootTitle);
    game = DebugMenu_AddSubMenu(root, "Game");
    DebugMenu_AddSubMenu(root, "Audio");
    DebugMenu_AddLabel(root, "Nothing here");
    // Lines 2 to 6, under the title and its rule.
    DebugMenu_AddIntStep(game, "Player LOD ", &lod, 1, Count, nullptr);
    DebugMenu_AddChoice(game, "Mood", "|A|B|C", &choice, Count, nullptr);
    DebugMenu_AddFloat(game, "Speed", &speed, nullptr, nullptr, 0.1f);
    DebugMenu_AddAction(game, "Go", Count, nullptr);
    DebugMenu_AddToggle(game, "Slow", &slow);
    // The tests write into the same record that Update later reads for this pad.
    record = Pad::Record(kPad);
    std::memset(record->pressure, 0, sizeof record->pressure);
    record->kind = 0x41;
    g_DebugMenuLineSink = Sink;
    g_calls = 0;
    Frame(kSelect, kRunning);  // shown
    // This has to follow the first frame, because the first Update sets currentPage to the root.
    root->currentPage = game;
  }
  void TearDown() override {
    // The pad record and the sink outlive the fixture, so both are put back for whatever runs
    // next.
    g_DebugMenuLineSink = nullptr;
    record->buttons = record->pressed = 0;
  }
  void Frame(unsigned held, float time, unsigned pressed = 0) {
    record->buttons = static_cast<uint16_t>(held);
    // Select counts as newly pressed on each frame it is passed, so every such call flips the
    // menu's visibility.
    record->pressed = static_cast<uint16_t>(pressed | (held & kSelect));
    DebugMenu::Update(root, kPad, time);
  }
  void LineSelect(const char* label) {
    // The label must match exactly, trailing space included, and be on the page; otherwise the
    // walk round the ring never ends.
    game->current = &game->title;
    while (std::strcmp(game->current->label, label) != 0) game->current = game->current->next;
  }
  int LineIndex(const DebugMenu* page) const {
    int k = 0;
    // Position 0 is the title. The page's current line must be set and on the page for the loop to
    // end.
    for (const DebugMenuItem* l = &page->title; l != page->current; l = l->next) ++k;
    return k;
  }

  DebugMenuRoot* root = nullptr;
  DebugMenu* game = nullptr;
  PadRecord* record = nullptr;
  int lod = 0, choice = 0;
  float speed = 1.0f;
  uint8_t slow = 0;
};

TEST_F(Runtime, HeldDownMovesALineEveryThreeFramesRunningAndEveryFivePaused) {
  struct Case {
    float time;
    int every;
  };
  for (const Case c : {Case{kRunning, 3}, Case{kPaused, 5}}) {
    LineSelect("Game");
    // Five idle frames raise the counter to at least 5, above both thresholds, so the first frame
    // with Down moves at once.
    Frame(0, c.time);
    Frame(0, c.time);
    Frame(0, c.time);
    Frame(0, c.time);
    Frame(0, c.time);  // the counter is past any threshold
    std::vector<int> moves;
    // Four periods give moves at frames 0, 3, 6 and 9 when running and 0, 5, 10 and 15 when
    // paused, too few to wrap round the seven lines.
    for (int f = 0; f < 4 * c.every; ++f) {
      const int before = LineIndex(game);
      Frame(kDown, c.time);
      if (LineIndex(game) != before) moves.push_back(f);
    }
    ASSERT_GE(moves.size(), 3u) << c.time;
    EXPECT_EQ(moves[1] - moves[0], c.every) << c.time;
    EXPECT_EQ(moves[2] - moves[1], c.every) << c.time;
  }
}

TEST_F(Runtime, StepsScaleWithHowHardTheButtonIsPressed) {
  struct Case {
    int mode;
    uint8_t pressure;
    int change;
  };
  // Kind 0x41 ignores the pressure byte and steps by 1. For 0x79, a pressure of 128 gives 5.02,
  // cut to 5.
  const Case cases[] = {{0x41, 0, 1}, {0x73, 255, 10}, {0x79, 20, 0}, {0x79, 255, 10}, {0x79, 128, 5}};
  LineSelect("Player LOD ");
  for (const Case& c : cases) {
    record->kind = c.mode;
    record->pressure[5] = c.pressure;  // Circle
    lod = 0;
    // The starting count does not matter: from 0 the repeat comes on the third frame, from 2 or
    // more on the first, and no second one fits.
    for (int f = 0; f < 3; ++f) Frame(kCircle, kRunning);  // exactly one repeat at T = 2
    EXPECT_EQ(lod, c.change) << std::hex << c.mode << " " << std::dec << int(c.pressure);
  }
}

TEST_F(Runtime, NothingChangesWhileTheMenuIsHidden) {
  Frame(kSelect, kRunning);
  EXPECT_EQ(root->visible, 0);
  const size_t lines = g_lines.size();
  for (const char* line : {"Player LOD ", "Mood", "Go", "Slow"}) {
    LineSelect(line);
    // Twenty frames would be enough for even the slow Square action to fire if input were still
    // handled.
    for (int f = 0; f < 20; ++f) Frame(kSquare, kRunning);
  }
  EXPECT_EQ(lod, 0);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(slow, 0);
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(g_lines.size(), lines);
}

TEST_F(Runtime, AChoiceStaysWithinItsChoicesAndStillCallsBack) {
  LineSelect("Mood");
  for (int f = 0; f < 30; ++f) Frame(kCircle, kRunning);
  EXPECT_EQ(choice, 2);
  const int calls = g_calls;
  // Only the first two repeats change the index, from 0 to 2; the other eight still call back.
  EXPECT_EQ(calls, 10);  // one repeat every 3 frames
  for (int f = 0; f < 30; ++f) Frame(kSquare, kRunning);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(g_calls, calls + 10);
}

TEST_F(Runtime, AFloatSmallerThanItsStepRestsAtZero) {
  speed = 0.05f;
  LineSelect("Speed");
  // No button is held: being the current line is enough for 0.05 to be cleared under a step of
  // 0.1.
  Frame(0, kRunning);
  EXPECT_EQ(speed, 0.0f);
}

TEST_F(Runtime, AnActionRunsEveryFrameOnCircleAndRarelyOnSquare) {
  LineSelect("Go");
  for (int f = 0; f < 10; ++f) Frame(kCircle, kRunning);
  EXPECT_EQ(g_calls, 10);
  g_calls = 0;
  // The Circle frames left the counter running past 8, so the calls come at frames 0, 9 and 18.
  for (int f = 0; f < 27; ++f) Frame(kSquare, kRunning);  // 4 x T + 1 = 9 frames apart
  EXPECT_EQ(g_calls, 3);
}

TEST_F(Runtime, ToggleSetsAFixedStateWhileHeld) {
  LineSelect("Slow");
  Frame(kSquare, kRunning);

  EXPECT_EQ(slow, 1);
  Frame(kCircle, kRunning);
  EXPECT_EQ(slow, 0);
}

TEST_F(Runtime, R1OpensTheNamedPageAndL1GoesBackToTheRoot) {
  root->currentPage = root;
  struct Case {
    const char* line;
    DebugMenu* expected;
  };
  // The first two lines open nothing: one is the root's own title and the other names no page.
  // "Game" comes last so that L1 has a page to leave.
  const Case cases[] = {{"WIDGET EDITOR", root}, {"Nothing here", root}, {"Game", game}};
  for (const Case& c : cases) {
    root->currentPage = root;
    root->current = &root->title;
    while (std::strcmp(root->current->label, c.line) != 0) root->current = root->current->next;
    Frame(kR1, kRunning);
    EXPECT_EQ(root->currentPage, c.expected) << c.line;
  }
  Frame(kL1, kRunning);
  EXPECT_EQ(root->currentPage, root);
}

TEST_F(Runtime, ALongLabelAndALongChoiceAreCutToTheLine) {
  static int index = 0;
  // Uncut, the line would run to more than 650 characters; 511 is what fits in 512 bytes with the
  // terminating zero.
  const std::string choices = "|" + std::string(499, 'c');
  const std::string label(149, 'L');
  DebugMenu_AddChoice(game, label.c_str(), choices.c_str(), &index, nullptr, nullptr);
  LineSelect(label.c_str());
  g_lines.clear();
  Frame(0, kRunning);
  ASSERT_FALSE(g_lines.empty());
  EXPECT_EQ(g_lines.back().size(), 511u);
  EXPECT_EQ(g_lines.back().substr(0, 2), ">[");
}

TEST_F(Runtime, TheWindowShowsThirteenLinesUpToTheCurrentOne) {
  for (int i = 0; i < 20; ++i) DebugMenu_AddLabel(game, ("extra " + std::to_string(i)).c_str());
  LineSelect("extra 8");  // line 15 of the page
  g_lines.clear();
  // Called directly, this prints without the empty line that Update sends ahead of each page.
  DisplayBank(game);
  ASSERT_FALSE(g_lines.empty());
  EXPECT_NE(g_lines.front().find("Mood"), std::string::npos);  // line 3
  EXPECT_EQ(g_lines.size(), 24u);                              // lines 3 to 26
  g_lines.clear();
  DisplayBank(nullptr);
  EXPECT_EQ(g_lines, std::vector<std::string>{"DisplayBank() - Error \n"});
}

}  // namespace
