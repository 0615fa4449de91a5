#include "osd/fe_message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_test_events.h"
#include "osd/fe_test_plates.h"

namespace {

class MessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> table(FeFontTable::kBytes, 0);
    for (int i = 0; i < 3 * 114; ++i) {
      FeGlyphRecord r{0, 0, 0.5f, 0.5f, 7, 10, 0, 0};
      std::memcpy(&table[size_t(i) * 24], &r, 24);
    }
    FeFontTable::LoadBytes(table.data(), int(table.size()));
    g_fePalette = &palette_;
    g_feFontEngine = &fonts_;
    fetest::Listen({EVENT_INTERFACE_SOUND});
    PlayerRecord* p = LowMem_Player(12);
    ASSERT_NE(p, nullptr);
    PlayerRecord::FirstNameSet(p->NameBlock(), "Ann");
    PlayerRecord::LastNameSet(p->NameBlock(), "Tillery");
  }
  void TearDown() override {
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    FeFontTable::Clear();
  }
  // Opens the quit question and steps the box until it waits for its answer.
  static void OpenToWaiting(FeMessageBox& box, int& frames) {
    box.Open(303, 0, 0, 0);
    while (box.state != 5 && frames++ < 100) box.Update();
    ASSERT_EQ(box.state, 5);
  }
  std::string Line(const FeMessageBox& box, int i) const {
    return fonts_.StoreText(fonts_.strings[box.lines[i]].metric.segmentText[0]);
  }
  FePalette palette_;
  FeFontEngine fonts_;
};

TEST_F(MessageBox, OpensWaitsForItsLegendAndLeavesThePressedMask) {
  FeMessageBox box;
  box.Open(303, 0, 0, 0);
  ASSERT_EQ(box.state, 1);
  ASSERT_EQ(box.lineCount, 2);
  EXPECT_EQ(Line(box, 0), "Are you sure you want");
  EXPECT_EQ(Line(box, 1), "to quit?");
  EXPECT_GE(box.bodyW, 400.0f);
  EXPECT_GE(box.bodyH, 104.0f);
  EXPECT_EQ(box.legend, FeLegendGet(26));
  box.Open(304, 0, 0, 0);  // ignored while open
  EXPECT_EQ(box.lineCount, 2);
  box.Input(0x40);  // too early: ignored
  int frames = 0;
  while (box.state != 5 && frames++ < 100) box.Update();
  ASSERT_EQ(box.state, 5);
  box.Input(0x0800);  // not in the legend
  EXPECT_EQ(box.state, 5);
  fetest::Log().clear();
  box.Input(0x40);
  EXPECT_EQ(box.state, 6);
  ASSERT_EQ(fetest::Count(EVENT_INTERFACE_SOUND), 1);
  EXPECT_EQ(fetest::Log()[0].word0, 9);
  while (box.state != 0 && frames++ < 200) box.Update();
  EXPECT_EQ(box.state, 0);
  EXPECT_EQ(box.result, 0x40);
  for (int i = 0; i < FeFontEngine::kStrings; ++i) EXPECT_FALSE(fonts_.Live(i)) << i;
}

// The title box reaches down behind the body: the body is opaque, so the lines stand on one
// even black and not half on the title box's darker middle and outline.
TEST_F(MessageBox, ItsBodyHidesTheTitleBoxBehindIt) {
  FeMessageBox box;
  int frames = 0;
  OpenToWaiting(box, frames);
  EXPECT_EQ(box.bodyBox.shade, 255.0f);
  EXPECT_LT(box.titleBox.y, box.bodyBox.y + box.bodyBox.h) << "the title box rises out of the body's top edge";
  EXPECT_GT(box.titleBox.depth, box.bodyBox.depth) << "and stands behind it";
}

// While it shows, the box stands over the page: a page string (farther) in its body or its
// title box, or reaching in past its edge or its edge's stroke, is under it; its own lines (nearer) and what
// lies beside it are not.
// Closed, it covers nothing.
TEST_F(MessageBox, TellsWhichTextsStandUnderIt) {
  FeMessageBox box;
  int frames = 0;
  OpenToWaiting(box, frames);
  const float bx = box.bodyBox.x, by = box.bodyBox.y, tx = box.titleBox.x, ty = box.titleBox.y;
  const float inBody[4] = {bx + 20, by + 20, bx + 80, by + 36};
  const float inTitleTop[4] = {tx + 10, ty + box.titleBox.h - 20, tx + 40, ty + box.titleBox.h - 4};
  const float beside[4] = {bx - 120, by + 20, bx - 20, by + 36};
  const float acrossTheEdge[4] = {bx - 100, by + 20, bx + 10, by + 36};
  // Its top two pixels below the body's outline, where the edge stroke still shows; and one
  // clear of the stroke.
  const float underTheRim[4] = {bx + 20, by - 14, bx + 80, by - 2}, belowTheRim[4] = {bx + 20, by - 20, bx + 80, by - 6};
  const fetest::CoverCase cases[] = {
      {"a page row in the body", inBody, 100, true},
      {"a page row under the risen title box", inTitleTop, 40, true},
      {"the box's own line", inBody, 17, false},
      {"a page row beside the box", beside, 100, false},
      {"a page heading at the title box's own depth", inTitleTop, float(box.titleBox.depth), true},
      {"a page row reaching in past the body's left edge", acrossTheEdge, 100, true},
      {"a page row whose top the body's edge stroke covers", underTheRim, 100, true},
      {"a page row clear of the edge stroke", belowTheRim, 100, false},
  };
  for (const auto& c : cases) EXPECT_EQ(fonts_.UnderModalCover(c.at, c.depth), c.under) << c.what;
  box.Input(0x40);
  while (box.state != 0 && frames++ < 200) box.Update();
  box.Update();
  EXPECT_FALSE(fonts_.UnderModalCover(inBody, 100)) << "closed";
}

// Every letter the box writes, its title, its lines (a player's name among them) and its
// legend's words, reads at 4.5 or more on its translucent body over the brightest sky.
TEST_F(MessageBox, ItsTextsReadOnItsBodyOverTheLightestBackdrop) {
  FeMessageBox box;
  const struct {
    int index;
    const char* what;
  } cases[] = {{303, "the quit question"}, {287, "a question naming players"}, {288, "an error naming a player"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int frames = 0;
    box.Open(c.index, 12, 12, 0);
    while (box.state != 5 && frames++ < 100) box.Update();
    ASSERT_EQ(box.state, 5);
    const struct {
      int string;
      const FeBox* under;
    } texts[] = {{box.titleString, &box.titleBox}, {box.legendString, &box.bodyBox}};
    std::vector<std::pair<int, const FeBox*>> all;
    for (const auto& t : texts) all.emplace_back(t.string, t.under);
    for (int i = 0; i < box.lineCount; ++i) all.emplace_back(box.lines[i], &box.bodyBox);
    int checked = 0;
    for (const auto& [s, under] : all) {
      ASSERT_TRUE(fonts_.Live(s));
      const FeString& str = fonts_.strings[s];
      for (int k = 0; k < str.metric.segmentCount; ++k) {
        const char* text = fonts_.StoreText(str.metric.segmentText[k]);
        for (int colour : fetest::LetterColours(text, str.colourCode)) {
          EXPECT_GE(fetest::ReadsOverPlate(palette_, colour, *under), 4.5) << "colour " << colour << " in \"" << text << "\"";
          ++checked;
        }
      }
    }
    EXPECT_GE(checked, 4);
    box.Close();
  }
}

TEST_F(MessageBox, PutsNamesAndNumbersIntoItsLines) {
  FeMessageBox box;
  char lines[FeMessageBox::kMostLines][128];
  int count = 0;
  ASSERT_TRUE(box.LinesExpand(295, 12, 0, 0, lines, &count));
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(lines[2], "^c4^Ann Tillery^c19^ into");
  EXPECT_STREQ(lines[3], " the game?");
  ASSERT_TRUE(box.LinesExpand(43, 2001, 2002, 0, lines, &count));
  EXPECT_STREQ(lines[0], "The 2001 season is over.");
  // A player or template that does not exist opens nothing.
  EXPECT_FALSE(box.LinesExpand(295, 5000, 0, 0, lines, &count));
  box.Open(295, 5000, 0, 0);
  EXPECT_EQ(box.state, 0);
  box.Open(308, 0, 0, 0);
  box.Open(6, 0, 0, 0);
  box.Open(-1, 0, 0, 0);
  EXPECT_EQ(box.state, 0);
  // Lines are bounded: 127 characters each.
  std::string longText(300, 'x');
  longText += "\\";
  box.EntrySet(10, "ILLEGAL", longText.c_str(), 9);
  ASSERT_TRUE(box.LinesExpand(10, 0, 0, 0, lines, &count));
  EXPECT_EQ(std::strlen(lines[0]), 127u);
}

TEST_F(MessageBox, FormatsNamesAndFigures) {
  PlayerRecord* p = LowMem_Player(12);
  char out[64];
  struct Case {
    int style;
    float width;
    const char* text;
  } cases[] = {{0, 1000, "A. Tillery"}, {1, 1000, "Ann Tillery"}, {2, 1000, "Ann Tillery"},
               {2, 80, "A. Tillery"},   {2, 30, "Tillery"},       {3, 30, "Tillery"}};
  for (const Case& c : cases) {
    PlayerNameFormat(p, c.style, 1, out, c.width);
    EXPECT_STREQ(out, c.text) << c.style << " " << c.width;
  }
  p->Int16Set(PlayerRecord::kSpokenName, 652);
  PlayerNameFormat(p, 1, 1, out, 1000);
  EXPECT_STREQ(out, kFeSingleName);
  p->Int16Set(PlayerRecord::kSpokenName, 0);

  FeRateFormat(0.3f, out);
  EXPECT_STREQ(out, ".300");
  FeRateFormat(1.0f, out);
  EXPECT_STREQ(out, "1.000");
  FeEraFormat(9.5f, out);
  EXPECT_STREQ(out, "9.50");
  FeEraFormat(12.25f, out);
  EXPECT_STREQ(out, "12.25");
  FeInningsFormat(23, out);
  EXPECT_STREQ(out, "7.2");
  char text[] = "0.300 and 10.05";
  FeLeadingZeroStrip(text);
  EXPECT_STREQ(text, ".300 and 1.05");

  // A shortstop with A0 = C2 = 80 and C0 = C1 = 60.
  p->b[PlayerRecord::kPosition] = 5;
  uint8_t* r = p->Ratings();
  PlayerRecord::RatingGroupAAdd(r, 0, 80 - PlayerRecord::RatingGroupAAdd(r, 0, 0));
  PlayerRecord::RatingGroupCAdd(r, 2, 80 - PlayerRecord::RatingGroupCAdd(r, 2, 0));
  PlayerRecord::RatingGroupCAdd(r, 0, 60 - PlayerRecord::RatingGroupCAdd(r, 0, 0));
  PlayerRecord::RatingGroupCAdd(r, 1, 60 - PlayerRecord::RatingGroupCAdd(r, 1, 0));
  PlayerOverallCompute(p);
  EXPECT_EQ(p->Overall(), 74);
  EXPECT_STREQ(PlayerPositionCodeGet(p, 0), "SS");
  EXPECT_STREQ(PlayerPositionCodeGet(p, 3), "Shortstop");
  p->b[PlayerRecord::kPosition] = 0;
  p->b[PlayerRecord::kPitcherRole] = 2;
  EXPECT_STREQ(PlayerPositionCodeGet(p, 1), "CP");
  EXPECT_STREQ(PlayerPositionCodeGet(p, 0), "P");
}

// A statistic set through its id lands in the right counter of the selected set, whatever
// it held, and reads back through the formatter; counters worked out from others, ids past
// 51 and a player without statistics change nothing.
TEST_F(MessageBox, StatisticsAreSetInTheSelectedSet) {
  PlayerRecord* p = LowMem_Player(12);
  const int before = PlayerStats::Selected();
  PlayerStats::SetsInit(0, 0);
  p->StatsLinkSet(0, LowMem_PtrToAddr(LowMem_PermStats(12)));
  p->StatsLinkSet(1, LowMem_PtrToAddr(LowMem_SeasonStats(12)));
  PlayerStats::Clear(LowMem_PermStats(12));
  PlayerStats::Clear(LowMem_SeasonStats(12));
  ASSERT_TRUE(PlayerStats::SetSelect(1));
  struct Case {
    int id;
    int start, value;
    int (*stored)(PlayerStats*);
  } cases[] = {
      {0, 7, 412, [](PlayerStats* s) { return s->BattingAdd(0, 0); }},    // at-bats
      {23, 40, 12, [](PlayerStats* s) { return s->BattingAdd(23, 0); }},  // home runs, down
      {44, 0, 9, [](PlayerStats* s) { return s->FieldingAdd(0, 0); }},
      {47, 5, 300, [](PlayerStats* s) { return s->FieldingAdd(3, 0); }},  // innings, in thirds
      {49, 3, 6, [](PlayerStats* s) { return s->PairAdd(1, 0); }},
      {50, 2, 4, [](PlayerStats* s) { return s->BytePairAdd(0, 0); }},  // injury kind
      {51, 30, 0, [](PlayerStats* s) { return s->BytePairAdd(1, 0); }},  // injury days
  };
  PlayerStats* season = LowMem_SeasonStats(12);
  for (const Case& c : cases) {
    PlayerStatGet(p, c.id, c.start);
    ASSERT_EQ(c.stored(season), c.start) << c.id;
    PlayerStatSet(p, c.id, c.value);
    EXPECT_EQ(c.stored(season), c.value) << c.id;
    EXPECT_EQ(PlayerStatGet(p, c.id, 0), c.value) << c.id;
    EXPECT_EQ(PlayerBatStatFormat(p, c.id, nullptr), float(c.value)) << c.id;
    EXPECT_EQ(c.stored(LowMem_PermStats(12)), 0) << "the other set keeps its own, id " << c.id;
  }
  // Singles are hits less the other kinds: worked out, not stored.
  const std::vector<uint8_t> whole(reinterpret_cast<uint8_t*>(season), reinterpret_cast<uint8_t*>(season) + PlayerStats::kSize);
  PlayerStatSet(p, 3, 50);
  PlayerStatSet(p, 52, 50);
  EXPECT_EQ(PlayerStatGet(p, 52, 5), 0);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(season), reinterpret_cast<uint8_t*>(season) + PlayerStats::kSize), whole);
  PlayerRecord* unlinked = LowMem_Player(13);
  for (int set = 0; set < 3; ++set) unlinked->StatsLinkSet(set, 0);
  EXPECT_EQ(PlayerStatGet(unlinked, 0, 5), 0) << "no statistics linked";
  // The formatter's own numbering: batting kinds 52 and 53 are batting counters 44 and 45,
  // the rate kinds have no counter.
  struct Add {
    int kind, delta, expect;
    int (*stored)(PlayerStats*);
  } adds[] = {
      {52, 3, 3, [](PlayerStats* s) { return s->BattingAdd(44, 0); }},
      {53, 2, 2, [](PlayerStats* s) { return s->BattingAdd(45, 0); }},
      {54, 7, 0, [](PlayerStats* s) { return s->BattingAdd(11, 0); }},
  };
  for (const Add& a : adds) {
    const int was = a.stored(season);
    EXPECT_EQ(PlayerBatStatAdd(p, a.kind, a.delta), a.expect) << a.kind;
    EXPECT_EQ(a.stored(season), a.expect != 0 ? was + a.delta : was) << a.kind;
  }
  EXPECT_EQ(PlayerBatStatAdd(unlinked, 0, 5), 0);
  PlayerStats::SetSelect(before);
}

// A club's pitching ratios divide the club's sums, as a player's divide his own counters:
// two pitchers with 9 earned runs in 27 outs and 1 in 54 give the club 10 x 27 / 81, not
// the mean of their averages; a club whose pitchers threw no out has an average of 0.
TEST_F(MessageBox, AClubsPitchingRatiosDivideItsSums) {
  const int before = PlayerStats::Selected();
  PlayerStats::SetsInit(0, 0);
  ASSERT_TRUE(PlayerStats::SetSelect(1));
  TeamRecord* club = TeamTable_Get(3);
  ASSERT_NE(club, nullptr);
  const Roster kept = club->roster;
  club->roster.Clear();
  struct Pitcher {
    int id, earned, outs, wins, losses;
  } pitchers[] = {{40, 9, 27, 3, 1}, {41, 1, 54, 0, 4}};
  for (const Pitcher& q : pitchers) {
    PlayerRecord* p = LowMem_Player(q.id);
    ASSERT_NE(p, nullptr);
    p->StatsLinkSet(1, LowMem_PtrToAddr(LowMem_SeasonStats(q.id)));
    PlayerStats* s = LowMem_SeasonStats(q.id);
    PlayerStats::Clear(s);
    s->PitchingAdd(18, q.earned);
    s->PitchingAdd(24, q.outs);
    s->PitchingAdd(4, q.wins);
    s->PitchingAdd(7, q.losses);
    ASSERT_TRUE(club->roster.Insert(2, q.id, -1));
  }
  char out[64];
  EXPECT_FLOAT_EQ(TeamPitchStatFormat(3, 29, out), 10.0f * 27 / 81);
  EXPECT_STREQ(out, "3.33");
  EXPECT_FLOAT_EQ(TeamPitchStatFormat(3, 30, out), 3.0f / 8);
  EXPECT_STREQ(out, ".375");
  TeamPitchStatFormat(3, 24, out);
  EXPECT_STREQ(out, "27.0");
  for (const Pitcher& q : pitchers) LowMem_SeasonStats(q.id)->PitchingAdd(24, -q.outs);
  EXPECT_EQ(TeamPitchStatFormat(3, 29, out), 0.0f);
  club->roster = kept;
  PlayerStats::SetSelect(before);
}

// A close request slides a waiting box away as an answer does, but leaves no answer; a
// second request while it closes changes nothing, in whichever closing state it is.
TEST_F(MessageBox, ACloseRequestStartsTheClosingOnce) {
  FeMessageBox box;
  int frames = 0;
  OpenToWaiting(box, frames);
  box.CloseStart();
  EXPECT_EQ(box.state, 6);
  EXPECT_EQ(box.closingCounter, 0);
  box.CloseStart();
  EXPECT_EQ(box.state, 6);
  box.Update();
  ASSERT_EQ(box.state, 7);
  box.CloseStart();
  EXPECT_EQ(box.state, 7) << "already closing";
  while (box.state != 0 && frames++ < 200) box.Update();
  EXPECT_EQ(box.state, 0);
  EXPECT_EQ(box.result, 0) << "no button was pressed";
}

}  // namespace
