// The off-season: the user's answers, carrying the log out once, the computer clubs'
// free-agent signing and the start of the next season.
#include <gtest/gtest.h>

#include <cstring>

#include "core/team_record.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

// Fixture with a full league in both team tables. Club 2 is the user's, and the season counter
// stands at 3, which the retirement and next-season checks count from.
class Offseason : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    // The off-season works on table B, so it starts as a copy of A; the base table can then be
    // checked for staying unchanged.
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    rprandomkit::EnsureRandomEngine();
    // A fixed seed keeps the random contract years the same from run to run.
    RpRandomSeedSet(17);
    // The flags are static and would otherwise carry over from the test before.
    OffseasScreen::appliedFlag = 0;
    OffseasScreen::hintFlag = 0;
    TransactionLog::Clear();
    TradeUpdates::Reset();
    SettingSet(kSettingUser1Club, 2);
    SettingSet(kSettingUser2Club, 255);
    SettingSet(kSettingSeasonNumber, 3);
  }
  static int Player(int club, int group, int i) { return LowMem_TeamB(club)->roster.PlayerInGroup(group, i); }
  static int Contract(int id) { return LowMem_Player(id)->Availability(); }
  OffseasScreen o;
};

// One record of every kind; the requests are the user's club 2.
TEST_F(Offseason, RequestsAreAnsweredAndTheLogIsCarriedOutOnce) {
  // The ids are taken before the log is carried out, because afterwards the same roster places may
  // hold other players.
  const int a = Player(2, 1, 0), b = Player(9, 1, 0), c = Player(2, 1, 1), d = Player(2, 1, 2), e = Player(5, 1, 0);
  const int f = Player(7, 1, 0), g = Player(2, 1, 3), h = Player(11, 1, 0), r = Player(12, 1, 0);
  // Append takes its values in another order than the words are stored: the third and fourth
  // arguments land in words 8 and 9, the fifth in word 2, the sixth in word 3 and the eighth in
  // word 5.
  SeasonLog::Append(OffseasScreen::kTraded, 3, 5, 6, e, -1, -1, Player(6, 1, 0));
  SeasonLog::Append(OffseasScreen::kFreeAgent, 4, 7, -1, f);
  SeasonLog::Append(OffseasScreen::kTradeRequest, 5, 2, 9, a, -1, -1, b);
  SeasonLog::Append(OffseasScreen::kResignRequest, 6, 2, -1, c, 4);
  SeasonLog::Append(OffseasScreen::kTradeRequest, 7, 2, 11, d, -1, -1, h);
  SeasonLog::Append(OffseasScreen::kResignRequest, 8, 2, -1, g, 6);
  SeasonLog::Append(OffseasScreen::kRetired, 9, 12, -1, r, 25);
  SeasonLog::Append(OffseasScreen::kResigned, 10, 5, -1, Player(5, 2, 0), 7);
  EXPECT_EQ(o.Enter(), 2) << "the report first";
  const int contractOfB = Contract(b);

  // The report stops at kinds 2 and 3; YES makes 0 and 5, NO 4 and 1.
  const bool answers[4] = {true, true, false, false};
  const int kinds[4] = {0, 5, 4, 1}, messages[4] = {44, 45, 44, 45};
  // The screen's report stops at every record that asks a question.
  auto nextRequest = [](int from) {
    for (int i = from; i < SeasonLog::Count(); ++i)
      if (OffseasScreen::RequestMessage(i) != 0) return i;
    return -1;
  };
  int at = 0;
  // The requests are records 2 to 5. An answered one no longer asks, so searching again from the
  // same index finds the next: 2, 3, 4, 5.
  for (int k = 0; k < 4; ++k) {
    at = nextRequest(at);
    ASSERT_EQ(at, 2 + k);
    EXPECT_EQ(OffseasScreen::RequestMessage(at), messages[k]);
    OffseasScreen::RequestAnswer(at, answers[k]);
    EXPECT_EQ(SeasonLog::Word(at, 0), kinds[k]);
  }
  EXPECT_EQ(nextRequest(0), -1);
  EXPECT_EQ(OffseasScreen::DetailsMessage(0), 46);
  EXPECT_EQ(OffseasScreen::DetailsMessage(1), 47);
  EXPECT_EQ(OffseasScreen::DetailsMessage(6), 0) << "reason 25 has no message";
  // Word 3 of a retirement is its reason; 13 leads to message 49 + 13 = 62.
  SeasonLog::WordSet(6, 3, 13);
  EXPECT_EQ(OffseasScreen::DetailsMessage(6), 62);

  EXPECT_TRUE(OffseasScreen::ReportContinue());
  EXPECT_GE(LowMem_TeamB(9)->roster.SlotOf(a), 0) << "the accepted trade";
  EXPECT_GE(LowMem_TeamB(2)->roster.SlotOf(b), 0);
  EXPECT_GE(LowMem_TeamB(2)->roster.SlotOf(d), 0) << "the declined one changes nothing";
  EXPECT_LT(LowMem_TeamB(2)->roster.SlotOf(g), 0) << "NO releases the player";
  EXPECT_LT(LowMem_TeamB(7)->roster.SlotOf(f), 0);
  EXPECT_EQ(Contract(c), 4);
  // Carrying out the log also takes a year off a running contract; one at 0 or below stays as it
  // is.
  EXPECT_EQ(Contract(b), contractOfB > 0 ? contractOfB - 1 : contractOfB);
  EXPECT_EQ(Contract(r), -1 - 3) << "retired after season index 3";
  EXPECT_LT(LowMem_TeamB(12)->roster.SlotOf(r), 0);
  // Record 2 is carried out after record 0, so club 2's trade stands in front of club 5's.
  EXPECT_EQ(TradeList::Word(0, 1), 2) << "the last trade carried out leads the trade updates";
  EXPECT_EQ(TradeList::Word(0, 2), a);
  EXPECT_EQ(TradeList::Word(1, 1), 5);
  EXPECT_EQ(LowMem_TeamA(2)->roster.SlotOf(a) >= 0, true) << "the base table is left alone";

  // Once only.
  EXPECT_FALSE(OffseasScreen::ReportContinue());
  EXPECT_EQ(Contract(c), 4);
  EXPECT_EQ(o.Enter(), 6) << "back from another screen: the menu";
}

TEST_F(Offseason, LogCountStaysWithinTheLog) {
  // The stored count is held between 0 and 256: -5 reads as 0 and 300 as 256.
  const struct {
    int32_t stored;
    int count;
  } cases[] = {{-5, 0}, {0, 0}, {256, 256}, {300, 256}};
  for (const auto& c : cases) {
    LowMem_TransactionCountSet(c.stored);
    EXPECT_EQ(OffseasScreen::LogCount(), c.count) << c.stored;
  }
  LowMem_TransactionCountSet(0);
  EXPECT_EQ(o.Enter(), 6) << "an empty log goes straight to the menu";
  EXPECT_EQ(OffseasScreen::appliedFlag, 0);
}

TEST_F(Offseason, ClubsWithFewestMajorLeaguersSignFirst) {
  // Club 8 loses three players, club 20 two: five free agents.
  for (int k = 0; k < 3; ++k) LowMem_TeamB(8)->roster.RemoveAt(1, 0);
  // Taking place 0 again and again removes a different player each time, as the group closes up.
  for (int k = 0; k < 2; ++k) LowMem_TeamB(20)->roster.RemoveAt(3, 0);
  int n = 0;
  EXPECT_EQ(o.PlayNextSeason(SeasonWorkBuffer(), &n), 69) << "the hint comes first";
  EXPECT_EQ(n, 0);
  SettingSet(kSettingGameMode, 5);
  EXPECT_EQ(o.PlayNextSeason(SeasonWorkBuffer(), &n), 0);
  EXPECT_EQ(Setting(kSettingGameMode), 4);
  ASSERT_EQ(n, 5);
  // PlayNextSeason empties the log before signing, so it holds exactly one record per signing.
  ASSERT_EQ(SeasonLog::Count(), 5);
  // Three places short against two puts club 8 ahead of club 20.
  EXPECT_EQ(SeasonLog::Word(0, 8), 8) << "club 8 has fewest";
  for (int i = 0; i < 5; ++i) {
    const int club = SeasonLog::Word(i, 8), id = SeasonLog::Word(i, 2);
    EXPECT_TRUE(club == 8 || club == 20) << "full clubs sign nobody";
    EXPECT_EQ(SeasonLog::Word(i, 0), 1);
    EXPECT_EQ(SeasonLog::Word(i, 1), 0);
    EXPECT_EQ(SeasonLog::Word(i, 9), 0);
    EXPECT_EQ(Contract(id), SeasonLog::Word(i, 3));
    EXPECT_GE(LowMem_TeamB(club)->roster.SlotOf(id), 0);
    // A signing fills only the kind, the club, the player and the years; the remaining words are
    // 0.
    for (int w = 4; w < 8; ++w) EXPECT_EQ(SeasonLog::Word(i, w), 0);
  }
  OffseasScreen::NextSeasonStart();
  EXPECT_EQ(Setting(kSettingSeasonNumber), 4);
}

TEST_F(Offseason, NobodySignedStillStartsTheNextSeasonAndClearsTheFlags) {
  // With the hint already seen, the first call goes straight to signing.
  OffseasScreen::hintFlag = 1;
  OffseasScreen::appliedFlag = 1;
  SettingSet(kSettingGameMode, 2);
  // Starts at -1 so the 0 below must have been written by the call.
  int n = -1;
  EXPECT_EQ(o.PlayNextSeason(SeasonWorkBuffer(), &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Setting(kSettingGameMode), 2);
  OffseasScreen::NextSeasonStart();
  EXPECT_EQ(Setting(kSettingSeasonNumber), 4);
  EXPECT_EQ(OffseasScreen::appliedFlag, 0);
  EXPECT_EQ(OffseasScreen::hintFlag, 0);
  // The next off-season's log is carried out again.
  SeasonLog::Append(OffseasScreen::kFreeAgent, 1, 3, -1, Player(3, 1, 0));
  EXPECT_EQ(o.Enter(), 2);
  EXPECT_TRUE(OffseasScreen::ReportContinue());
}

}  // namespace
