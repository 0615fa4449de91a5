// The commentary on the sample league's exhibition with the sample PXP project (its
// samples made tones): the requests its handlers make, the idle rule and its failsafe,
// the history parked in sound memory, and the argument codes and ball classes.
#include "src/Audio/play_by_play.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "core/timer.h"
#include "models/player_manager.h"
#include "models/zor_player.h"
#include "motion/player_motion.h"
#include "sim/batter.h"
#include "platform/sound_memory.h"
#include "platform/timer0.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "sim/fielder.h"
#include "sim/play_ball.h"
#include "src/Audio/audio_query.h"
#include "src/Audio/game_audio.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/pxp_codes.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/debug_log_testkit.h"
#include "tools/league_writer.h"
#include "tools/speech_project.h"
#include "tools/speech_sets.h"
#include "tools/swad_writer.h"

namespace {

using testing::internal::CaptureStdout;
using audio_test::LoggedRequest;
using testing::internal::GetCapturedStdout;

struct Built {
  std::vector<uint8_t> skx, ctl;
};
Built Build(const std::string& name) {
  tools::SpeechProject p;
  std::string error;
  EXPECT_TRUE(tools::SpeechParse(tools::SpeechSetDescription(name), &p, &error)) << error;
  for (tools::SpeechSample& s : p.samples) {
    s.rate = 11025;
    s.pcm = tools::SpeechTone(s.toneHz, 20, s.rate);
  }
  return {tools::SpeechSampleFileWrite(p), tools::SpeechControlWrite(p)};
}

int TeamSpeechId(int side) {
  int16_t id;
  std::memcpy(&id, LowMem_GameTeam(side)->header + TeamRecord::kClubCode, 2);
  return id;
}
int PlayerAtPosition(int side, int position) { return LowMem_GameTeam(side)->roster.PlayerInGroup(0, position); }
int SpeechId(int player) { return static_cast<int16_t>(LowMem_Player(player)->Int16(PlayerRecord::kSpokenName)); }

class PlayByPlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    league::Build();
    std::string error;
    ASSERT_TRUE(league::PrepareExhibition(1, 0, &error)) << error;
    const Built pxp = Build("PXP"), jpxp = Build("JPXP"), yells = Build("YELLS"), chants = Build("CHANTS");
    disc_ = new std::string(audio_test::UseDisc(
        "pxp", {{"SOUND/PXP.SKX", pxp.skx},
                {"SOUND/JPXP.SKX", jpxp.skx},
                {"SOUND/YELLS.SKX", yells.skx},
                {"SOUND/CHANTS.SKX", chants.skx},
                {"SOUND/ZORGAME.SWD", tools::SwadWrite({{"SOUND\\PXP.CTL", pxp.ctl},
                                                        {"SOUND\\JPXP.CTL", jpxp.ctl},
                                                        {"SOUND\\YELLS.CTL", yells.ctl},
                                                        {"SOUND\\CHANTS.CTL", chants.ctl},
                                                        {"Sound\\x.bnk", audio_test::SmallBank("x")}})}}));
  }
  static void TearDownTestSuite() {
    plat::DiscUseImage(nullptr);
    std::filesystem::remove(*disc_);
    delete disc_;
  }
  void SetUp() override {
    EventMan::Init();
    CaptureStdout();
    ASSERT_EQ(SoundMan::ReadSWADFile("SOUND\\ZORGAME.SWD"), 1);
    GetCapturedStdout();
    g_playBall.scorer.awayRuns = g_playBall.scorer.homeRuns = 0;
    g_playBall.scorer.balls = g_playBall.scorer.strikes = g_playBall.scorer.outs = 0;
    LowMem_Settings()[27] = 0;
    LowMem_Settings()[1] = 5;
    LowMem_Settings()[5] = 9;
  }
  void TearDown() override {
    if (p_.projectLoaded) {
      p_.primary.UnloadProject();
      p_.secondary.UnloadProject();
    }
  }
  void Load() {
    CaptureStdout();
    p_.projectLoaded = p_.LoadProjects();
    GetCapturedStdout();
    ASSERT_EQ(p_.projectLoaded, 1);
    log_.clear();  // from here on: the requests the test asks for
  }
  std::vector<int> Events() { return log_.Events(); }
  bool Queued(int event) {
    // A queued event is found by cancelling it: the queue shrinks.
    const int before = p_.primary.QueueLengthGet(0);
    p_.primary.CancelEvent(0, event);
    return p_.primary.QueueLengthGet(0) < before;
  }
  static std::string* disc_;
  PlayByPlay p_;
  audio_test::SpeechLog log_{"PXP"};
};
std::string* PlayByPlayTest::disc_ = nullptr;

TEST_F(PlayByPlayTest, GameStartChainsTheWelcome) {
  Load();
  struct Case {
    int gameType, stadium, away, home;
    std::vector<int> events;
    int stadiumWord, filter2;
  } cases[] = {
      {5, 35, 1, 0, {0, 1, 2, 3, 4, 5}, 5, 1},
      {7, 4, 1, 0, {0, 1, 2, 3, 4, 119}, 4, 1},
      {5, 0, 19, 5, {0, 1, 2, 3, 4, 5}, 0, 0},
      {5, 0, 2, 17, {0, 1, 2, 3, 4, 5}, 0, 0},
  };
  for (const Case& c : cases) {
    LowMem_Settings()[1] = static_cast<uint8_t>(c.gameType);
    LowMem_Settings()[27] = static_cast<uint8_t>(c.stadium);
    int16_t away = static_cast<int16_t>(c.away), home = static_cast<int16_t>(c.home);
    int16_t keepAway, keepHome;
    std::memcpy(&keepAway, LowMem_GameTeam(0)->header + TeamRecord::kClubCode, 2);
    std::memcpy(&keepHome, LowMem_GameTeam(1)->header + TeamRecord::kClubCode, 2);
    std::memcpy(LowMem_GameTeam(0)->header + TeamRecord::kClubCode, &away, 2);
    std::memcpy(LowMem_GameTeam(1)->header + TeamRecord::kClubCode, &home, 2);
    CaptureStdout();
    p_.OnEvent(11, nullptr);
    GetCapturedStdout();
    std::memcpy(LowMem_GameTeam(0)->header + TeamRecord::kClubCode, &keepAway, 2);
    std::memcpy(LowMem_GameTeam(1)->header + TeamRecord::kClubCode, &keepHome, 2);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_[0].words[1], c.stadiumWord);
    EXPECT_EQ(Events(), c.events) << c.gameType;
    EXPECT_EQ(p_.filter2Value, c.filter2);
    EXPECT_EQ(p_.primary.QueueLengthGet(0), 6);
    p_.primary.FlushRow(0);
  }
}

TEST_F(PlayByPlayTest, PitcherUpFreesBothRowsThenIntroducesHim) {
  Load();
  p_.OnEvent(11, nullptr);
  const uint8_t none = 0;
  p_.secondary.Request(0, 4, &none, 1, -1);
  EXPECT_EQ(p_.secondary.QueueLengthGet(0), 1);
  Events();
  p_.OnEvent(12, nullptr);
  EXPECT_EQ(Events(), (std::vector<int>{6, 7}));
  EXPECT_EQ(p_.primary.QueueLengthGet(0), 2);
  EXPECT_EQ(p_.secondary.QueueLengthGet(0), 0);
}

TEST_F(PlayByPlayTest, TheFirstPitchCancelsAQueuedIntroduction) {
  Load();
  p_.OnEvent(11, nullptr);
  Events();
  const int32_t up[3] = {0, 0, 0};
  p_.OnEvent(24, const_cast<int32_t*>(up));
  const std::vector<int> said = Events();
  EXPECT_EQ(said, (std::vector<int>{8, 106, 24}));
  const int32_t thrown = 0;
  CaptureStdout();
  p_.OnEvent(49, const_cast<int32_t*>(&thrown));
  GetCapturedStdout();
  for (int e : {8, 9, 24, 106, 113}) EXPECT_FALSE(Queued(e)) << e;
  EXPECT_TRUE(Queued(10));
}

// A pinch hitter announced while he is the batter: introduced with 9 and 107, once. Without
// a current batter the substitute waits for his own batter-up event, which introduces him
// with the substitute word (the full introduction in the first inning, the short one later)
// though the man he replaced had been introduced.
TEST_F(PlayByPlayTest, APinchHitterIsIntroducedOnce) {
  Load();
  TeamRecord* away = LowMem_GameTeam(0);
  int order = -1;  // the batting-order index of the shortstop (position 5)
  for (int i = 0; i < 9; ++i) {
    if (away->roster.LineupSlotOfPosition(i) == 5) order = i;
  }
  ASSERT_GE(order, 0);
  const int starter = away->roster.PlayerInGroup(0, 5), bench = away->roster.PlayerInGroup(1, 0);
  ASSERT_GE(bench, 0);
  const int team = TeamSpeechId(0);
  const int32_t up[3] = {0, order, 0};
  const int32_t sub[5] = {0, 0, 5, bench, 0};  // the away side (batting) sends in the bench player
  CBPlayer& slot = g_playBall.OffenseGet()->slots[g_playBall.LineupFirstGet(1)];
  const int keepRole = slot.role, keepFreeze = g_playBall.freeze;
  g_playBall.freeze = 0;

  // Announced while he is the batter.
  CaptureStdout();
  p_.OnEvent(11, nullptr);
  GetCapturedStdout();
  Events();
  p_.OnEvent(24, const_cast<int32_t*>(up));
  EXPECT_EQ(Events(), (std::vector<int>{8, 106, 24}));
  slot.role = ROLE_BATTER;
  ASSERT_NE(AudioQuery::BatterGet(), nullptr);
  p_.OnEvent(79, const_cast<int32_t*>(sub));
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0].event, 9);
  EXPECT_EQ(log_[0].words, (std::vector<int32_t>{SpeechId(bench), 5, 1, team}));
  EXPECT_EQ(log_[1].event, 107);
  log_.clear();
  EXPECT_EQ(p_.batterPlayer, bench);
  EXPECT_EQ(p_.HistoryGet(5, 0, bench, PlayByPlay::kIntroduced), 1);
  // His next batter-up (the roster now has him at short) gives the short one, no second 107.
  away->roster.SwapPositions(0, 5, 1, 0);
  p_.OnEvent(24, const_cast<int32_t*>(up));
  EXPECT_EQ(Events(), (std::vector<int>{9, 106, 24}));
  away->roster.SwapPositions(0, 5, 1, 0);

  // Announced with nobody at bat: he waits for his batter-up; by inning, the introduction.
  slot.role = ROLE_FIELDER;
  ASSERT_EQ(AudioQuery::BatterGet(), nullptr);
  struct Case {
    int inning;
    int intro;
    std::vector<int32_t> words;
  } cases[] = {{1, 8, {team, order + 1, SpeechId(bench), 5, 1}}, {2, 9, {SpeechId(bench), 5, 1, team}}};
  for (const Case& c : cases) {
    CaptureStdout();
    p_.OnEvent(11, nullptr);
    GetCapturedStdout();
    p_.inning = c.inning;
    p_.OnEvent(24, const_cast<int32_t*>(up));
    ASSERT_EQ(p_.batterPlayer, starter);
    log_.clear();
    p_.OnEvent(79, const_cast<int32_t*>(sub));
    EXPECT_TRUE(Events().empty()) << c.inning;
    EXPECT_EQ(p_.batterIntroduced, 0);
    away->roster.SwapPositions(0, 5, 1, 0);
    p_.OnEvent(24, const_cast<int32_t*>(up));
    away->roster.SwapPositions(0, 5, 1, 0);
    ASSERT_EQ(log_.size(), 4u) << c.inning;
    EXPECT_EQ(log_[0].event, c.intro);
    EXPECT_EQ(log_[0].words, c.words) << c.inning;
    EXPECT_EQ(log_[3].event, 107);
    log_.clear();
    EXPECT_EQ(p_.HistoryGet(5, 0, bench, PlayByPlay::kEnteredAsSub), 0) << "said once";
  }
  slot.role = keepRole;
  g_playBall.freeze = keepFreeze;
}

// The at-bat history: a record belongs to whoever is read or written through it; a walk's
// result survives the play's end; home runs and triples are long hits; a new half-inning
// hands the pitcher's record to player 0 until the pitcher's next access.
// What the commentary posts on the bus (events 86 and 95), for the tests to read.
std::vector<std::vector<int32_t>> g_posted;
int Posted(int event, const void* payload, uint64_t) {
  const int32_t* w = static_cast<const int32_t*>(payload);
  std::vector<int32_t> v{event};
  v.insert(v.end(), w, w + (event == 95 ? 9 : 3));
  g_posted.push_back(v);
  return 0;
}

// Who bats from which side against whom: the batter's stance (his body's batting side) and
// the pitcher's throwing hand reach every request that carries them, and the pitch's
// inside and outside are his.
TEST_F(PlayByPlayTest, LeftAndRightHandedBattersAgainstLeftAndRightHandedPitchers) {
  Load();
  CBPlayer& slot = g_playBall.OffenseGet()->slots[g_playBall.LineupFirstGet(1)];
  CBatter* batter = slot.BatterGet();
  ASSERT_NE(batter, nullptr);
  const int keepRole = slot.role, keepFreeze = g_playBall.freeze;
  CPlayerMotion* keepBody = batter->body;
  static CPlayerMotion stance;  // the batter's body: only its batting side is read
  CPlayerMotion* body = &stance;
  ZorPlayerInfo* pitcherInfo = PlayerManager::GetPlayer(1, 0)->info;
  const int32_t keepHand = pitcherInfo->throwsLeft;
  const BallTrack keepZone = g_ballManager.strikeZone;
  g_ballManager.strikeZone.Set(Vec3{0.0f, 2.5f, 0.0f}, 1.7f, 2.0f);
  slot.role = ROLE_BATTER;
  g_playBall.freeze = 0;
  batter->body = body;
  ASSERT_EQ(AudioQuery::BatterGet(), batter);

  auto find = [&](int event) -> std::vector<int32_t> {
    for (const LoggedRequest& r : log_) {
      if (r.event == event) return r.words;
    }
    ADD_FAILURE() << "no request " << event;
    return std::vector<int32_t>(12, -99);
  };
  struct Case {
    int stance;     // the body's batting side: 1 bats right, 0 bats left
    int throwsLeft;
    int batterFlag, handFlag;
    int outsideHalf;  // the pitch's class half a zone past the plate's +x edge
  } cases[] = {{1, 0, 0, 0, 8}, {1, 1, 0, 1, 8}, {0, 0, 1, 0, 4}, {0, 1, 1, 1, 4}};
  const float contact[8] = {0.0f, 2.5f, 0.0f, 0.0f, -60.0f, 40.0f, -60.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stance " << c.stance << " throws left " << c.throwsLeft);
    body->setup.battingSide = c.stance;
    pitcherInfo->throwsLeft = c.throwsLeft;
    log_.clear();
    // The count's call between pitches, and a ball off the +x side of the plate.
    g_playBall.scorer.balls = 1;
    g_playBall.scorer.strikes = 0;
    p_.OnEvent(47, std::vector<int32_t>{0}.data());
    EXPECT_EQ(find(12)[8], c.batterFlag);
    EXPECT_EQ(find(12)[9], c.handFlag);
    const PitchResultEvent ball{{1.2f, 2.5f, 0.0f, 80.0f}, 0};
    g_playBall.scorer.balls = 2;
    p_.OnEvent(52, const_cast<PitchResultEvent*>(&ball));
    EXPECT_EQ(find(13)[2], c.outsideHalf);
    // A strikeout in the second inning with one out.
    g_playBall.scorer.outs = 1;
    p_.inning = 2;
    p_.OnEvent(28, nullptr);
    EXPECT_EQ(find(18)[3], c.batterFlag);
    EXPECT_EQ(find(18)[4], c.handFlag);
    // A fair ball deep to the left side, then a foul.
    p_.PitchReset();
    p_.OnEvent(36, const_cast<float*>(contact));
    const float fair[8] = {0, 0, -200.0f, 0.0f, -250.0f, 1, 0, 40.0f};
    p_.OnEvent(37, const_cast<float*>(fair));
    EXPECT_EQ(find(29)[5], c.batterFlag);
    EXPECT_EQ(find(118)[5], c.batterFlag);
    p_.PitchReset();
    p_.OnEvent(36, const_cast<float*>(contact));
    const float foul[8] = {1, 0, 60.0f, 0.0f, 20.0f, 0, 0, 40.0f};
    p_.OnEvent(37, const_cast<float*>(foul));
    EXPECT_EQ(find(32)[2], c.batterFlag);
  }
  // Without a batter at the plate the side of the last one is kept.
  slot.role = ROLE_FIELDER;
  ASSERT_EQ(AudioQuery::BatterGet(), nullptr);
  body->setup.battingSide = 1;
  EXPECT_EQ(p_.BatterSideFlag(), 1);
  slot.role = keepRole;
  g_playBall.freeze = keepFreeze;
  batter->body = keepBody;
  pitcherInfo->throwsLeft = keepHand;
  g_ballManager.strikeZone = keepZone;
  g_playBall.scorer.balls = g_playBall.scorer.strikes = g_playBall.scorer.outs = 0;
}

// A runner on the move takes over the pitch: the call on the pitch stands alone (no
// description of it, no name for the batter), and a strikeout is a plain 17; without one a
// middle-innings strikeout also names the pitcher not yet talked about (108).
TEST_F(PlayByPlayTest, AStrikeoutWithRunnersGoing) {
  Load();
  struct Case {
    bool going;
    std::vector<int> pitch, strikeout;
  } cases[] = {{false, {16, 14, 28}, {17, 108, 18, 62}}, {true, {16}, {17}}};
  for (const Case& c : cases) {
    CaptureStdout();
    p_.OnEvent(11, nullptr);
    GetCapturedStdout();
    p_.OnEvent(24, std::vector<int32_t>{0, 0, 0}.data());
    p_.inning = 5;
    p_.PitchReset();
    if (c.going) p_.OnEvent(44, std::vector<int32_t>{4, 0, 0, 0, 1, 2}.data());
    Events();
    g_playBall.scorer.strikes = 1;
    const PitchResultEvent strike{{0.0f, 2.5f, 0.0f, 80.0f}, 1};
    p_.OnEvent(52, const_cast<PitchResultEvent*>(&strike));
    EXPECT_EQ(Events(), c.pitch) << c.going;
    g_playBall.scorer.strikes = 3;
    g_playBall.scorer.outs = 1;
    p_.OnEvent(28, nullptr);
    EXPECT_EQ(Events(), c.strikeout) << c.going;
    p_.primary.FlushRow(0);
  }
  // A reliever, or a pitcher already talked about, is not named again.
  const int pitcher = LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0);
  for (int word : {int(PlayByPlay::kEnteredInRelief), int(PlayByPlay::kPitcherSaid)}) {
    p_.PitchReset();
    p_.HistorySet(0, 1, pitcher, word, 1);
    p_.OnEvent(28, nullptr);
    EXPECT_EQ(Events(), (std::vector<int>{17, 18, 62})) << word;
    p_.HistorySet(0, 1, pitcher, word, 0);
    p_.primary.FlushRow(0);
  }
  g_playBall.scorer.strikes = g_playBall.scorer.outs = 0;
}

// A walk with the bases loaded forces a run in: 19 with the bases-loaded word, then 20 with
// the half-inning's runs and that one; a runner still going after the walk (one it does not
// force) keeps 20 back; tied in the home half of the last inning it is the walk-off (63).
TEST_F(PlayByPlayTest, AWalkWithTheBasesLoaded) {
  Load();
  struct Case {
    int inning, battingSide, homeRuns;
    bool going;
    std::vector<int> events;
  } cases[] = {{5, 0, 0, false, {19, 20}}, {5, 0, 0, true, {19}}, {9, 1, 0, false, {63}}, {9, 1, 1, false, {19, 20}}};
  for (const Case& c : cases) {
    p_.PitchReset();
    p_.inning = c.inning;
    p_.battingSide = c.battingSide;
    p_.runnersAtPitch = 7;
    p_.runsThisHalf = 2;
    p_.battersThisHalf = 4;
    g_playBall.scorer.homeRuns = c.homeRuns;
    if (c.going) p_.running[6] = PlayByPlay::RunningRecord{2, 3, -1, 0, 0, 0, 0.0f};
    p_.OnEvent(29, nullptr);
    const std::vector<LoggedRequest> said = log_.all();
    EXPECT_EQ(Events(), c.events) << c.inning << " " << c.going;
    if (c.events.size() == 2) {
      EXPECT_EQ(said[0].words[0], 1) << "bases loaded";
      EXPECT_EQ(said[1].words, (std::vector<int32_t>{3, 1})) << "the forced run counted";
    }
    p_.primary.FlushRow(0);
  }
  g_playBall.scorer.homeRuns = 0;
}

// A playoff game ends with its series: 41 (series, winner, clinched, which game, loser and
// the runs) after the walk-off line, then 70; a game set up on its own (setting 57) always
// clinches. The home crowd cheers the series' end louder than a plain win.
TEST_F(PlayByPlayTest, APlayoffGamesEnd) {
  Load();
  uint8_t* settings = LowMem_Settings();
  const uint8_t keep[4] = {settings[1], settings[2], settings[3], settings[57]};
  const uint8_t keep58 = settings[58];
  settings[1] = 1;
  settings[2] = 7;  // the home club
  settings[3] = 12;  // the visitors'
  EventMan::Subscribe(86, Posted, 0, 2);
  struct Case {
    int lone, series, homeWins, awayWins, gamesState, home, away;
    int clinched, seriesGame;
    int crowd;  // the crowd's reaction category
  } cases[] = {
      {1, 6, 0, 0, 0, 5, 2, 1, 0, HR_POSITIVE},   // a lone game decides
      {0, 4, 3, 2, 5, 5, 2, 1, 6, HR_POSITIVE},   // the home side's fourth win
      {0, 4, 1, 2, 3, 5, 2, 0, 4, POSITIVE},      // the series goes on
      {0, 1, 0, 2, 2, 2, 5, 1, 3, HR_NEGATIVE},   // the visitors' third win in a short series
  };
  for (const Case& c : cases) {
    settings[57] = uint8_t(c.lone);
    settings[58] = uint8_t(c.series);
    uint8_t* record = LowMem_PlayoffSeries(c.series);
    uint32_t word = 0;
    PackedFields::Set(&word, 1, 7);  // club A is the home club
    PackedFields::Set(&word, 2, 12);
    PackedFields::Set(&word, 3, c.homeWins);
    PackedFields::Set(&word, 4, c.awayWins);
    PackedFields::Set(&word, 6, c.gamesState);
    std::memcpy(record, &word, 4);
    g_playBall.scorer.homeRuns = c.home;
    g_playBall.scorer.awayRuns = c.away;
    const int winner = c.home > c.away ? 1 : 0;
    p_.walkOffHandle = -1;
    p_.OnEvent(17, nullptr);
    ASSERT_EQ(log_.size(), 2u) << c.series;
    EXPECT_EQ(log_[0].event, 41);
    EXPECT_EQ(log_[0].words, (std::vector<int32_t>{c.series, TeamSpeechId(winner), c.clinched, c.seriesGame,
                                                   TeamSpeechId(1 - winner), std::max(c.home, c.away),
                                                   std::min(c.home, c.away)}))
        << c.series;
    EXPECT_EQ(log_[1].event, 70);
    EXPECT_EQ(log_[1].words, (std::vector<int32_t>{c.seriesGame, c.series,
                                                   pxp::ScoreStateCode(c.home, c.away), c.clinched}));
    EXPECT_EQ(p_.commentaryPhase, 3);
    log_.clear();
    p_.primary.FlushRow(0);
    g_posted.clear();
    GameCrowdSound::Instance()->ContestResult();
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0][1], c.crowd) << c.series;
    EXPECT_EQ(g_posted[0][2], 5);
  }
  // A ball game's start speaks of the same series: which game and whether it can decide it.
  settings[57] = 0;
  settings[58] = 4;
  CaptureStdout();
  p_.OnEvent(11, nullptr);
  GetCapturedStdout();
  ASSERT_GE(log_.size(), 4u);
  EXPECT_EQ(log_[0].words[6], 4) << "the fourth game";
  EXPECT_EQ(log_[3].words[2], 4);
  EXPECT_EQ(log_[3].words[4], 0) << "1 and 2 wins cannot decide a seven-game series";
  EventMan::Unsubscribe(86, Posted, -1);
  g_posted.clear();
  settings[1] = keep[0], settings[2] = keep[1], settings[3] = keep[2], settings[57] = keep[3], settings[58] = keep58;
  g_playBall.scorer.homeRuns = g_playBall.scorer.awayRuns = 0;
}

// A substitution names the slot its man takes in word 2: the fielding side's man at third
// base (slot 4) is announced with his place (100, then 101); the pitcher's slot is a new
// pitcher (64, 102, 108; and in a season game his ERA line, 77, after 64).
TEST_F(PlayByPlayTest, ASubstitutionInSlotFourIsAnnounced) {
  Load();
  const int bench = LowMem_GameTeam(1)->roster.PlayerInGroup(1, 0);
  ASSERT_GE(bench, 0);
  p_.battingSide = 0;  // the home side fields
  p_.OnEvent(79, std::vector<int32_t>{1, 0, 4, bench, 0, 0}.data());
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0].event, 100);
  EXPECT_EQ(log_[0].words, (std::vector<int32_t>{4, SpeechId(bench), 1}));
  EXPECT_EQ(log_[1].event, 101);
  log_.clear();
  p_.OnEvent(80, nullptr);
  p_.OnEvent(79, std::vector<int32_t>{1, 0, 4, bench, 0, 0}.data());
  EXPECT_EQ(log_[0].words[2], 0) << "made on the line-up screen";
  log_.clear();
  for (int type : {5, 0}) {
    LowMem_Settings()[1] = uint8_t(type);
    p_.OnEvent(79, std::vector<int32_t>{1, 0, 0, bench, 0, 0}.data());
    EXPECT_EQ(Events(), type == 0 ? (std::vector<int>{64, 102, 108, 77}) : (std::vector<int>{64, 102, 108}));
    EXPECT_EQ(p_.HistoryGet(0, 1, bench, PlayByPlay::kEnteredInRelief), 1);
  }
  LowMem_Settings()[1] = 5;
}

TEST_F(PlayByPlayTest, TheAtBatHistoryCases) {
  Load();
  p_.HistorySet(3, 1, 40, PlayByPlay::kLastResult, 6);
  EXPECT_EQ(p_.HistoryGet(3, 1, 41, PlayByPlay::kLastResult), 0);
  EXPECT_EQ(p_.HistoryGet(3, 1, 40, PlayByPlay::kLastResult), 0) << "the record is 41's now";

  const int32_t up[3] = {0, 0, 0};
  p_.OnEvent(24, const_cast<int32_t*>(up));
  const int pos = p_.batterPosition, player = p_.batterPlayer;
  auto last = [&] { return p_.HistoryGet(pos, 0, player, PlayByPlay::kLastResult); };
  auto longHits = [&] { return p_.HistoryGet(pos, 0, player, PlayByPlay::kLongHitCount); };
  p_.PitchReset();
  p_.runnersAtPitch = 0;
  p_.OnEvent(29, nullptr);
  p_.OnEvent(15, nullptr);
  EXPECT_EQ(last(), 15) << "a walk, then the play's end";

  struct Case {
    int distanceClass, result, longHits;
  } cases[] = {{4, 4, 1}, {2, 6, 2}};
  p_.HistorySet(pos, 0, player, PlayByPlay::kLastResult, 0);
  for (const Case& c : cases) {
    p_.PitchReset();
    p_.ball.hitType = 3;
    p_.distanceClass = c.distanceClass;
    p_.OnEvent(103, std::vector<int32_t>{23, player}.data());
    p_.FillLastAtBatHistory();
    EXPECT_EQ(last(), c.result) << c.distanceClass;
    EXPECT_EQ(longHits(), c.longHits) << c.distanceClass;
    p_.HistorySet(pos, 0, player, PlayByPlay::kLastResult, 0);
  }

  const int pitcher = LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0);
  p_.HistorySet(0, 1, pitcher, PlayByPlay::kWalkStreak, 3);
  p_.OnEvent(14, std::vector<int32_t>{2, 1}.data());
  EXPECT_EQ(p_.HistoryGet(0, 1, 0, PlayByPlay::kPitcherHalfMark), pitcher) << "player 0's now";
  p_.OnEvent(28, nullptr);
  EXPECT_EQ(p_.HistoryGet(0, 1, pitcher, PlayByPlay::kPitcherHalfMark), 0);
  EXPECT_EQ(p_.HistoryGet(0, 1, pitcher, PlayByPlay::kWalkStreak), 0);
}

TEST_F(PlayByPlayTest, APitchWithoutPlayersReadyRecovers) {
  Load();
  const int32_t kind[2] = {2, 0};
  CaptureStdout();
  p_.OnEvent(48, const_cast<int32_t*>(kind));
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out, "********** PXP ATTEMPTING TO RECOVER FROM MISSED STATE_PLAYERS_READY ********** "
                 "(PlayByPlay::PitchSelectedHandler)\n");
  EXPECT_EQ(p_.pitchInProgress, 0);
  EXPECT_EQ(p_.pitchType, 3);
  EXPECT_EQ(p_.commentaryPhase, 0);
}

// Event 38 asks for its call whenever the last pitch left location flags, and before the
// at-bat's first pitch (flags -2) too; only flags 0 keep it quiet.
TEST_F(PlayByPlayTest, Event38AsksUnlessTheLastPitchLeftNoFlags) {
  Load();
  struct Case {
    int flags;
    bool asked;
  } cases[] = {{0, false}, {-2, true}, {4, true}};
  for (const Case& c : cases) {
    p_.pitchFlags = c.flags;
    log_.clear();
    p_.OnEvent(38, nullptr);
    EXPECT_EQ(Events() == std::vector<int>{103}, c.asked) << c.flags;
    p_.primary.FlushRow(0);
  }
}

TEST_F(PlayByPlayTest, EndGameCases) {
  Load();
  p_.inning = 9;
  // A tied game over says nothing.
  g_playBall.scorer.awayRuns = g_playBall.scorer.homeRuns = 2;
  p_.OnEvent(17, nullptr);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(p_.commentaryPhase, 3);
  // A tied bases-loaded walk in the home half of the last inning: 63 only.
  p_.battingSide = 1;
  p_.runnersAtPitch = 7;
  p_.OnEvent(29, nullptr);
  EXPECT_EQ(Events(), (std::vector<int>{63}));
  // A go-ahead home run in the last inning: 75 after 33, nothing of 34 and 61.
  p_.runnersAtPitch = 0;
  p_.OnEvent(66, nullptr);
  EXPECT_EQ(Events(), (std::vector<int>{33, 75}));
  // Not go-ahead (the home side already leads): 33, 34, 61.
  g_playBall.scorer.homeRuns = 4;
  p_.OnEvent(66, nullptr);
  EXPECT_EQ(Events(), (std::vector<int>{33, 34, 61}));
  // A run scoring on a walk says nothing.
  p_.walkThisPlay = 1;
  const int32_t run[2] = {4, 3};
  p_.OnEvent(39, const_cast<int32_t*>(run));
  EXPECT_TRUE(Events().empty());
}

TEST_F(PlayByPlayTest, AGameEndingStrikeoutNamesTheNoHitter) {
  Load();
  const int pitcher = LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0);
  PlayerStats* s = PlayerStats::GetSet(LowMem_Player(pitcher), 2);
  ASSERT_NE(s, nullptr);
  struct Case {
    int outsPitched, reached, word;
  } cases[] = {{27, 0, 0}, {27, 1, 1}, {26, 0, -2}};
  for (const Case& c : cases) {
    s->PitchingAdd(23, c.outsPitched - s->Pitching(23));
    p_.inning = 9;
    p_.battingSide = 0;
    p_.runnersReachedGame = c.reached;
    g_playBall.scorer.awayRuns = 1;
    g_playBall.scorer.homeRuns = 3;
    g_playBall.scorer.outs = 3;
    p_.OnEvent(28, nullptr);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].event, 86);
    EXPECT_EQ(log_[0].words, std::vector<int32_t>{c.word}) << c.outsPitched << " " << c.reached;
    log_.clear();
    p_.primary.FlushRow(0);
  }
  s->PitchingAdd(23, -s->Pitching(23));
}

TEST_F(PlayByPlayTest, ReplaysAndTheirReasons) {
  Load();
  audio_test::DebugLines debug;
  CaptureStdout();
  p_.OnEvent(96, std::vector<int32_t>{0, 0, 0, 12}.data());
  p_.OnEvent(96, std::vector<int32_t>{0, 0, 0, 13}.data());
  const std::string out = GetCapturedStdout() + debug.Text();
  EXPECT_EQ(out, "PlayByPlay::ReplayHandler() - Unhandled replayReason: replayReasonDoublePlay\n"
                 "PlayByPlay::ReplayHandler() - Unhandled replayReason: 13\n");
  EXPECT_TRUE(Events().empty());
  p_.OnEvent(96, std::vector<int32_t>{0, 0, 0, 5}.data());
  EXPECT_EQ(Events(), (std::vector<int>{87}));
  p_.OnEvent(97, nullptr);
  EXPECT_FALSE(Queued(87));
}

TEST_F(PlayByPlayTest, TheFailsafeResetsACommentaryBusyForAMinute) {
  Load();
  p_.OnEvent(11, nullptr);
  p_.primary.idleSince = 1000;
  p_.primary.clock = 61000;
  CaptureStdout();
  EXPECT_EQ(p_.Idle(), 0);
  p_.primary.clock = 61001;
  EXPECT_EQ(p_.Idle(), 1);
  EXPECT_EQ(p_.Idle(), 1);
  EXPECT_EQ(GetCapturedStdout(), "PXP FAILSAFE - HAS BEEN BUSY FOR 60001 MILLISECONDS - RESETTING\n");
  EXPECT_EQ(p_.primary.QueueLengthGet(0), 0);
}

TEST_F(PlayByPlayTest, PositionsOutsideTheRecordsAreRefused) {
  Load();
  CaptureStdout();
  p_.OnEvent(61, std::vector<int32_t>{12}.data());
  p_.OnEvent(79, std::vector<int32_t>{0, 1, 11, 5, 11, 0}.data());
  EXPECT_EQ(GetCapturedStdout(), "PlayByPlay: Unhandled zorPosition\nPlayByPlay: Unhandled zorPosition\n");
  EXPECT_EQ(p_.HistoryGet(10, 0, 5, PlayByPlay::kLastResult), 0);
}

// Every request a scripted half-inning makes is one the sample project accepts.
TEST_F(PlayByPlayTest, EveryRequestFitsTheSampleProject) {
  Load();
  const int32_t up[3] = {0, 2, 0};
  const int32_t kind[2] = {1, 0};
  const int32_t zero[8] = {};
  const PitchResultEvent strike{{0.0f, 2.5f, 0.0f, 92.0f}, 1};
  const float contact[8] = {0.0f, 2.5f, 0.0f, 0.0f, -60.0f, 40.0f, -60.0f, 0.0f};
  const float landing[8] = {0, 0, -150.0f, 0.0f, -150.0f, 0, 0, 40.0f};
  const int32_t halfStart[2] = {3, 1};
  CaptureStdout();
  p_.OnEvent(11, nullptr);
  p_.OnEvent(14, const_cast<int32_t*>(halfStart));
  p_.OnEvent(12, nullptr);
  p_.OnEvent(24, const_cast<int32_t*>(up));
  for (int pitch = 0; pitch < 3; ++pitch) {
    p_.OnEvent(47, const_cast<int32_t*>(zero));
    p_.OnEvent(48, const_cast<int32_t*>(kind));
    p_.OnEvent(49, const_cast<int32_t*>(zero));
    g_playBall.scorer.strikes = pitch + 1;
    p_.OnEvent(52, const_cast<PitchResultEvent*>(&strike));
  }
  p_.OnEvent(28, const_cast<int32_t*>(zero));
  p_.OnEvent(29, const_cast<int32_t*>(zero));
  p_.OnEvent(30, const_cast<int32_t*>(zero));
  p_.OnEvent(36, const_cast<float*>(contact));
  p_.OnEvent(37, const_cast<float*>(landing));
  p_.OnEvent(62, std::vector<int32_t>{0, 0, 0, 6, 1, 3, 0x41500000}.data());
  p_.OnEvent(63, std::vector<int32_t>{0, 0, 0, 6}.data());
  p_.OnEvent(64, std::vector<int32_t>{6, 0}.data());
  const FielderThrowEvent toSecond{6, 3, 2, nullptr, 0};
  p_.OnEvent(57, const_cast<FielderThrowEvent*>(&toSecond));
  p_.OnEvent(58, std::vector<int32_t>{6, 2}.data());
  p_.OnEvent(44, std::vector<int32_t>{4, 0, 0, 0, 1, 2}.data());
  p_.OnEvent(40, std::vector<int32_t>{4, 0, 0, 0, 2, 1}.data());
  p_.OnEvent(43, std::vector<int32_t>{4, 3, 0, 0, 0, 2, 0, 0, 0}.data());
  p_.OnEvent(95, std::vector<int32_t>{3, 0, 0, 0, 0, 3, 0, 1, 0}.data());
  p_.OnEvent(56, nullptr);
  p_.OnEvent(95, std::vector<int32_t>{3, 0, 0, 0, 0, 4, 0, 1, 0}.data());
  p_.OnEvent(54, std::vector<int32_t>{0, 3, 2}.data());
  p_.OnEvent(55, std::vector<int32_t>{2}.data());
  p_.OnEvent(84, std::vector<int32_t>{4, 0, 0, 0, 7}.data());
  GameAudio::Instance()->elapsed = 1.0f;
  p_.StealWatch();
  GameAudio::Instance()->elapsed = 0.0f;
  p_.OnEvent(101, const_cast<int32_t*>(zero));
  p_.OnEvent(66, nullptr);
  p_.OnEvent(39, std::vector<int32_t>{4, 3}.data());
  p_.OnEvent(15, const_cast<int32_t*>(zero));
  p_.OnEvent(16, const_cast<int32_t*>(zero));
  p_.OnEvent(17, nullptr);
  p_.OnEvent(20, const_cast<int32_t*>(zero));
  p_.OnEvent(21, const_cast<int32_t*>(zero));
  p_.OnEvent(96, std::vector<int32_t>{0, 0, 0, 6}.data());
  p_.OnEvent(79, std::vector<int32_t>{1, 0, 0, 3, 0, 0}.data());
  p_.AnnounceLineupBatter(2, 0);
  GetCapturedStdout();
  std::set<int> seen;
  for (const LoggedRequest& r : log_) {
    EXPECT_EQ(static_cast<int>(r.words.size()), tools::SpeechEventParams(r.event)) << "event " << r.event;
    seen.insert(r.event);
  }
  EXPECT_GT(seen.size(), 30u);
}


// The home-run contest (game type 3) subscribes its own set: a scripted contest, posted on
// the bus, says the contest's welcome, each contestant, the pitch and its result with the
// outs left, the long balls by distance with the home run's wall, the first bounce with the
// crowd's reaction, the near fouls' class, and the contest's goodbye; the match's handlers
// stay silent, and every request fits the sample project.
TEST_F(PlayByPlayTest, AScriptedHomeRunContest) {
  Load();
  LowMem_Settings()[1] = 3;
  LowMem_Settings()[34] = 5;  // outs per turn
  g_playBall.scorer.outs = 2;
  EventMan::Subscribe(86, Posted, 0, 2);
  g_posted.clear();
  CaptureStdout();
  p_.OnEvent(-1, nullptr);  // subscribe, as when the sound set has loaded
  EXPECT_EQ(p_.contestSet, 1);
  auto post = [](int event, std::vector<int32_t> words) {
    words.resize(9);
    EventMan::Post(event, words.data(), 0, 36);
  };
  auto f = [](float v) {
    int32_t w;
    std::memcpy(&w, &v, 4);
    return w;
  };
  const Vec3 h = g_basePoints[0];
  // A ball struck at `mph` and `degrees` up, towards the field (-z), and where it came down:
  // `feet` from home at `g` degrees past the third-base line's 45 from -x.
  auto ball = [&](float mph, float degrees, int foul, int homeRun, float g, float feet, int kind, float flight) {
    const float v = mph / 0.6818182f, up = degrees / 57.29578f;
    post(36, {0, f(2.5f), 0, 0, 0, f(v * std::sin(up)), f(-v * std::cos(up))});
    const float a = (g + 45.0f) / 57.29578f;
    post(37, {foul, homeRun, f(h.x - feet * std::cos(a)), 0, f(h.z - feet * std::sin(a)), kind, 0, f(flight)});
  };
  std::vector<LoggedRequest> all;
  auto said = [&] {
    std::vector<LoggedRequest> r = log_.Take();
    all.insert(all.end(), r.begin(), r.end());
    return r;
  };
  auto events = [&] {
    std::vector<int> e;
    for (const LoggedRequest& r : said()) e.push_back(r.event);
    return e;
  };

  post(11, {});
  std::vector<LoggedRequest> r = said();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].event, 0);
  EXPECT_EQ(r[0].words, (std::vector<int32_t>{0, 0, TeamSpeechId(0), TeamSpeechId(1), 4, -2, 0, 0}));
  EXPECT_EQ(r[2].event, 48);
  EXPECT_EQ(r[3].event, 4);
  EXPECT_EQ(r[4].event, 5);
  post(12, {});
  EXPECT_EQ(events(), (std::vector<int>{6, 7}));
  p_.AnnounceLineupBatter(1, 0);
  const int second = LowMem_GameTeam(0)->roster.PlayerAt(1);
  r = said();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].event, 114);
  EXPECT_EQ(r[0].words, (std::vector<int32_t>{2, SpeechId(second), LowMem_Player(second)->Position()}));

  post(14, {1, 1});
  post(24, {0, 1});
  EXPECT_FALSE(Queued(114)) << "the first contestant frees the queue";
  r = said();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].event, 49);
  EXPECT_EQ(r[0].words, (std::vector<int32_t>{1, SpeechId(second), LowMem_Player(second)->Position(), 0, 1}));
  EXPECT_EQ(r[1].event, 80);
  EXPECT_EQ(p_.HistoryGet(1, 0, second, PlayByPlay::kIntroduced), 1);

  // A pitch swung at: 111, then 112 with the swing and the outs left in his turn.
  post(48, {1});
  post(49, {0});
  post(33, {0, 2});
  const PitchResultEvent strike{{0.0f, 2.5f, 0.0f, 80.0f}, 1};
  EventMan::Post(52, &strike, 0);
  r = said();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].event, 111);
  EXPECT_EQ(r[1].event, 112);
  EXPECT_EQ(r[1].words, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(p_.commentaryPhase, 1);

  // A home run to centre: 50 with class 4, then 51 and 52; nothing of the match's calls.
  ball(100, 30, 0, 1, 45, 420, 0, 40);
  post(66, {});
  r = said();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].event, 50);
  EXPECT_EQ(r[0].words, (std::vector<int32_t>{3, 3, 4, 1}));
  EXPECT_EQ(r[1].event, 51);
  EXPECT_EQ(r[1].words, (std::vector<int32_t>{3}));
  EXPECT_EQ(r[2].event, 52);

  // Balls in play and their first bounce: the crowd by the hit type and distance class.
  struct Bounce {
    float mph, degrees, feet;
    int kind, hitType, distanceClass, reaction;
  } bounces[] = {{90, 15, 590, 6, 2, 0, 4}, {100, 30, 500, 0, 3, 3, 3}, {100, 30, 400, 0, 3, 2, 2},
                 {80, -10, 150, 0, 0, 1, 1}};
  for (const Bounce& b : bounces) {
    post(48, {1});
    post(49, {0});
    ball(b.mph, b.degrees, 0, 0, 30, b.feet, b.kind, 40);
    g_posted.clear();
    post(69, {0, 0, 0, 0, 8, 1});
    post(69, {0, 0, 0, 0, 8, 1});
    r = said();
    ASSERT_EQ(r.size(), 3u) << b.feet;  // 111, 50, 122 once
    EXPECT_EQ(r[1].words[0], b.hitType) << b.feet;
    EXPECT_EQ(r[1].words[2], b.distanceClass) << b.feet;
    EXPECT_EQ(r[2].event, 122);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0], (std::vector<int32_t>{86, 2, b.reaction, 1})) << b.feet;
  }

  // Fouls: 32, keeping the near-miss class just outside the line, -2 farther off.
  for (const auto& [g, cls] : std::vector<std::pair<float, int>>{{-3, 2}, {-20, -2}}) {
    post(48, {1});
    post(49, {0});
    ball(100, 30, 1, 0, g, 400, 0, 40);
    r = said();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].event, 32);
    EXPECT_EQ(p_.distanceClass, cls) << g;
  }

  // The match's own calls are not listened to; the contest's end and goodbye.
  for (int e : {15, 16, 29, 39, 43, 47, 57, 60, 61}) post(e, {});
  EXPECT_TRUE(events().empty());
  post(17, {});
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(p_.commentaryPhase, 3);
  post(20, {second});
  r = said();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].event, 85);
  EXPECT_EQ(r[0].words, (std::vector<int32_t>{SpeechId(second)}));
  EXPECT_EQ(r[1].event, 84);
  post(21, {});
  EXPECT_EQ(events(), (std::vector<int>{82}));
  EXPECT_EQ(p_.announcerCuePending, 1);

  p_.DeInit();
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("(PlayByPlay::PitchSelectedHandler)"), std::string::npos);
  for (const LoggedRequest& q : all) {
    EXPECT_EQ(static_cast<int>(q.words.size()), tools::SpeechEventParams(q.event)) << "event " << q.event;
  }
  LowMem_Settings()[1] = 5;
  g_playBall.scorer.outs = 0;
  g_posted.clear();
}

// In the contest the batter's turn at the plate (47) and the end of a play (15) are the
// contest program's to speak of, with requests that fit the sample project; a contestant's
// last swing always replaces the result his history holds (the match keeps the first).
// The contest's landing names no fielder: how far from the field's centre the ball comes
// down tells a fly to the outfield (type 3) from a pop-up (type 5).
TEST_F(PlayByPlayTest, AContestFlyIsAnOutfieldBallPastNinetyFeetFromTheCentre) {
  Load();
  LowMem_Settings()[1] = 3;
  p_.OnEvent(-1, nullptr);
  ASSERT_EQ(p_.contestSet, 1);
  CaptureStdout();
  auto f = [](float v) {
    int32_t w;
    std::memcpy(&w, &v, 4);
    return w;
  };
  struct Case {
    float x, z;
    int hitType;
  };
  // Struck at 80 mph, 30 degrees up, with a low flight value.
  const Case cases[] = {{0.0f, -89.0f, 5}, {64.0f, -64.0f, 3}, {0.0f, -91.0f, 3}, {-40.0f, 20.0f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    p_.PitchReset();  // a new pitch: nothing classified yet
    const float v = 80.0f / 0.6818182f, up = 30.0f / 57.29578f;
    std::vector<int32_t> contact{0, f(2.5f), 0, 0, 0, f(v * std::sin(up)), f(-v * std::cos(up)), 0, 0};
    EventMan::Post(36, contact.data(), 0, 36);
    std::vector<int32_t> landing{0, 0, f(c.x), 0, f(c.z), -1, 0, f(10.0f), 0};
    log_.clear();
    EventMan::Post(37, landing.data(), 0, 36);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.back().event, 50);
    EXPECT_EQ(log_.back().words[0], c.hitType);
  }
  (void)GetCapturedStdout();
}

TEST_F(PlayByPlayTest, TheContestProgramSpeaksAtTheTurnAndThePlaysEnd) {
  Load();
  LowMem_Settings()[1] = 3;
  p_.OnEvent(-1, nullptr);
  ASSERT_EQ(p_.contestSet, 1);
  static std::vector<int> calls;
  calls.clear();
  p_.contestCall = [](int event, const void*) { calls.push_back(event); };
  for (int e : {47, 15}) {
    const int32_t words[9] = {};
    EventMan::Post(e, words, 0, 36);
  }
  EXPECT_EQ(calls, (std::vector<int>{47, 15}));
  log_.clear();
  const struct {
    int event;
    std::vector<int32_t> words;
  } requests[] = {{79, {1, 1}}, {105, {1, 0, 0}}, {81, {3, 4}}, {83, {1, 3, 0, 2, 0}}};
  for (const auto& q : requests) p_.SayWords(q.event, q.words.data(), int(q.words.size()), -1);
  ASSERT_EQ(log_.size(), 4u);
  for (const LoggedRequest& q : log_) {
    EXPECT_EQ(static_cast<int>(q.words.size()), tools::SpeechEventParams(q.event)) << "event " << q.event;
  }
  EXPECT_EQ(log_[1].words, (std::vector<int32_t>{1, 0, 0}));

  const int batter = LowMem_GameTeam(0)->roster.PlayerAt(1);
  p_.batterPosition = 1;
  p_.battingSide = 0;
  p_.batterPlayer = batter;
  for (int contest : {1, 0}) {
    p_.contestSet = contest;
    p_.HistorySet(1, 0, batter, PlayByPlay::kLastResult, 4);
    p_.batterOut = 1;
    p_.ballDead = 1;
    p_.FillLastAtBatHistory();
    EXPECT_EQ(p_.HistoryGet(1, 0, batter, PlayByPlay::kLastResult), contest ? 11 : 4) << contest;
  }
  p_.contestCall = nullptr;
  p_.contestSet = 1;
  p_.DeInit();
  LowMem_Settings()[1] = 5;
}

// A tag right after the catch is a close play for every later listener: 0.5 s after it,
// yes; 0.66 s after it, no.
TEST_F(PlayByPlayTest, ATagRightAfterTheCatchIsClose) {
  Load();
  p_.PitchReset();
  for (const auto& [after, close] : std::vector<std::pair<float, int>>{{0.5f, 1}, {0.66f, 0}, {0.2f, 1}}) {
    GameAudio::Instance()->elapsed = 0.0f;
    const BallCatchEvent caught{3, nullptr, 0.0f};
    p_.OnEvent(60, const_cast<BallCatchEvent*>(&caught));
    GameAudio::Instance()->elapsed = after;
    int32_t tag[9] = {2, 3, 0, 0, 0, 2, 0, 0, 0};
    p_.OnEvent(43, tag);
    EXPECT_EQ(tag[7], close) << after;
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].event, 27);
    EXPECT_EQ(log_[0].words[1], close) << after;
    EXPECT_EQ(log_[0].words[3], 1) << "the out call";
    log_.clear();
    p_.primary.FlushRow(0);
  }
  GameAudio::Instance()->elapsed = 0.0f;
}

// A pick-off throw (event 51) is called with its base; the play at that base that follows
// is the pick-off's call (109, then 26 with the same words), out or safe, and the pick-off
// is over: the next play at a base is an ordinary call (27).
TEST_F(PlayByPlayTest, APickoffIsCalledAndSoIsItsPlayAtTheBase) {
  Load();
  struct Case {
    int base, event, call;
  } cases[] = {{1, 43, 1}, {1, 95, 0}, {2, 95, 0}};
  for (const Case& c : cases) {
    p_.PitchReset();
    log_.clear();
    p_.OnEvent(51, std::vector<int32_t>{c.base}.data());
    ASSERT_EQ(log_.size(), 1u) << c.base;
    EXPECT_EQ(log_[0].event, 25);
    EXPECT_EQ(log_[0].words, std::vector<int32_t>{pxp::BaseBit(c.base)});
    log_.clear();
    int32_t play[9] = {4, c.base == 1 ? 2 : 3, 0, 0, 0, c.base, 0, 1, 0};
    p_.OnEvent(c.event, play);
    ASSERT_EQ(Events(), (std::vector<int>{109, 26})) << c.event;
    int32_t again[9] = {4, 2, 0, 0, 0, c.base, 0, 1, 0};
    p_.OnEvent(43, again);
    EXPECT_EQ(Events(), std::vector<int>{27}) << "the pick-off's call is made once";
    p_.primary.FlushRow(0);
  }
}

// The last out at each of first, second and third: who made it, force or tag, on whom and
// when, kept through the pitch; outs at home and safe calls leave them.
TEST_F(PlayByPlayTest, TheLastOutAtEachBaseIsKept) {
  Load();
  p_.PitchReset();
  struct Case {
    int runner, fielder, base, force, event;
    float at;
  } cases[] = {{4, 3, 2, 1, 43, 1.5f}, {6, 2, 1, 0, 43, 2.0f}, {4, 5, 2, 0, 43, 2.5f}, {7, 1, 4, 0, 43, 3.0f},
               {8, 4, 3, 0, 95, 3.5f}};
  for (const Case& c : cases) {
    GameAudio::Instance()->elapsed = c.at;
    int32_t play[9] = {c.runner, c.fielder, 0, 0, 0, c.base, c.force, 1, 0};
    p_.OnEvent(c.event, play);
  }
  struct Out {
    int fielder, kind, runner;
    float time;
  } expected[4] = {{}, {2, 0, 6, 2.0f}, {5, 0, 4, 2.5f}, {-1, -1, -1, 0.0f}};
  for (int base = 1; base <= 3; ++base) {
    EXPECT_EQ(p_.lastOut[base].fielder, expected[base].fielder) << base;
    EXPECT_EQ(p_.lastOut[base].kind, expected[base].kind) << base;
    EXPECT_EQ(p_.lastOut[base].runner, expected[base].runner) << base;
    EXPECT_EQ(p_.lastOut[base].time, expected[base].time) << base;
  }
  p_.PitchReset();
  EXPECT_EQ(p_.lastOut[2].runner, -1);
  GameAudio::Instance()->elapsed = 0.0f;
  p_.primary.FlushRow(0);
}

// The runner-lead watch (pitch selected): a lead off first past 13.8 ft speaks once with the
// runner's name; during the same pitch only a lead beyond 19.76 ft speaks again. Leads off
// second and third take the mask and the runner in the watch's order of tests (first, second,
// third), each replacing the one before.
TEST_F(PlayByPlayTest, ARunnerTakingALeadIsNamed) {
  Load();
  const int first = PlayerAtPosition(0, 4), third = PlayerAtPosition(0, 7);
  const int slots[3] = {4, -1, 7};
  auto step = [&](float a, float b, float c) {
    const float lead[3] = {a * a, b * b, c * c};
    p_.RunnerLeadStep(lead, slots);
  };
  p_.PitchReset();
  p_.OnEvent(48, std::vector<int32_t>{1}.data());
  step(13.7f, 0, 0);
  EXPECT_TRUE(log_.empty());
  step(13.81f, 0, 0);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 99);
  EXPECT_EQ(log_[0].words, (std::vector<int32_t>{1, 0, SpeechId(first)}));
  log_.clear();
  step(19.7f, 0, 0);
  EXPECT_TRUE(log_.empty());
  step(19.8f, 0, 0);
  EXPECT_EQ(Events(), (std::vector<int>{99}));
  struct Case {
    float first, second, third;
    int mask;
    int32_t runner;
  } cases[] = {{14.0f, 17.5f, 0, 3, SpeechId(first)},   {14.0f, 0, 13.0f, 5, SpeechId(first)},
               {0, 18.5f, 13.0f, 6, -2},                {13.0f, 18.5f, 0, 3, -2},
               {13.0f, 17.5f, 14.0f, 7, SpeechId(third)}, {0, 0, 13.6f, 4, SpeechId(third)}};
  for (const Case& c : cases) {
    p_.OnEvent(48, std::vector<int32_t>{1}.data());  // a new pitch: the leads start again
    step(c.first, c.second, c.third);
    ASSERT_EQ(log_.size(), 1u) << c.mask;
    EXPECT_EQ(log_[0].words[0], c.mask);
    EXPECT_EQ(log_[0].words[2], c.runner) << c.mask;
    log_.clear();
  }
  p_.primary.FlushRow(0);
}

// The base-call watch: a runner who reaches a base with the ball there is a play at that
// base, posted as event 95 on his tenth frame on it; close within 8 ft of a held ball or
// 20 ft of a thrown one.
TEST_F(PlayByPlayTest, TheBaseCallWatchPostsAPlayAtTheBase) {
  Load();
  EventMan::Subscribe(95, Posted, 0, 2);
  struct Case {
    float feet;
    bool held, thrown;
    int posts, close;
  } cases[] = {{10.0f, true, false, 1, 0}, {6.0f, true, false, 1, 1}, {30.0f, true, false, 0, 0},
               {30.0f, false, true, 1, 0}, {15.0f, false, true, 1, 1}, {10.0f, false, false, 0, 0}};
  for (const Case& c : cases) {
    p_.Reset();
    p_.PitchReset();
    p_.followingBattedBall = 1;
    if (c.thrown) p_.throwPending[1] = 1;
    g_posted.clear();
    const Vec3& second = g_basePoints[2];
    const float ball[3] = {second.x + c.feet, second.y, second.z};
    int states[10];
    for (int& st : states) st = -1;
    states[4] = 2;  // between first and second
    p_.BaseCallStep(states, ball, c.held);
    states[4] = 3;  // on second
    for (int frame = 1; frame <= 20; ++frame) {
      p_.BaseCallStep(states, ball, c.held);
      if (frame == 9) {
        EXPECT_TRUE(g_posted.empty()) << c.feet;
      }
    }
    ASSERT_EQ(static_cast<int>(g_posted.size()), c.posts) << c.feet << " ft";
    if (!c.posts) continue;
    const std::vector<int32_t>& e = g_posted[0];
    EXPECT_EQ(e[1], 4) << "the runner's position";
    EXPECT_EQ(e[6], 2) << "second base";
    EXPECT_EQ(e[8], c.close) << c.feet << " ft";
    // The commentary's own handler calls him safe.
    log_.clear();
    p_.OnEvent(95, std::vector<int32_t>(e.begin() + 1, e.end()).data());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].event, 27);
    EXPECT_EQ(log_[0].words[3], 0);
    log_.clear();
  }
  EventMan::Unsubscribe(95, Posted, -1);
}

// A runner caught stealing: the steal call half a second after he took off, the catcher's
// throw when it arrives, the out at second, and at the play's end the call on the runner.
TEST_F(PlayByPlayTest, ARunnerCaughtStealing) {
  Load();
  p_.PitchReset();
  GameAudio::Instance()->elapsed = 20.0f;
  p_.OnEvent(44, std::vector<int32_t>{5, 0, 0, 0, 1, 2}.data());
  GameAudio::Instance()->elapsed = 20.4f;
  p_.StealWatch();
  EXPECT_TRUE(log_.empty());
  GameAudio::Instance()->elapsed = 20.5f;
  p_.StealWatch();
  p_.StealWatch();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 110);
  EXPECT_EQ(log_[0].words, std::vector<int32_t>{1}) << "the runner from first";
  log_.clear();
  p_.OnEvent(54, std::vector<int32_t>{0, 3, 2}.data());
  p_.OnEvent(58, std::vector<int32_t>{3, 1}.data());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 23);
  EXPECT_EQ(log_[0].words[0], 1);
  EXPECT_EQ(log_[0].words[1], 2) << "to second";
  EXPECT_EQ(log_[0].words[2], 3);
  log_.clear();
  p_.OnEvent(43, std::vector<int32_t>{5, 3, 0, 0, 0, 2, 0, 0, 0}.data());
  EXPECT_EQ(Events(), (std::vector<int>{27}));
  p_.OnEvent(15, std::vector<int32_t>{0}.data());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 117);
  // {target base bit, the catcher who threw, out, start base bit, close}
  EXPECT_EQ(log_[0].words, (std::vector<int32_t>{2, 1, 1, 1, 0}));
  GameAudio::Instance()->elapsed = 0.0f;
}

// A ground ball through the infield: the chase call and the crowd's rise, once.
TEST_F(PlayByPlayTest, AGroundBallThroughTheInfieldIsChased) {
  Load();
  EventMan::Subscribe(86, Posted, 0, 2);
  g_posted.clear();
  p_.PitchReset();
  p_.followingBattedBall = 1;
  p_.ball.hitType = 0;
  const int32_t closer[4] = {5, 4, 0x41200000 /* 10 */, 0x40A00000 /* 5 */};
  const int32_t past[4] = {4, 7, 0x40A00000, 0x41A00000};
  p_.OnEvent(65, const_cast<int32_t*>(closer));
  EXPECT_EQ(p_.nearestFielder, 4) << "the third baseman is nearer";
  p_.OnEvent(65, const_cast<int32_t*>(past));
  p_.OnEvent(65, const_cast<int32_t*>(past));
  EXPECT_EQ(Events(), (std::vector<int>{66}));
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0], (std::vector<int32_t>{86, 2, 3, 1})) << "the visitors bat: disappointment";
  EventMan::Unsubscribe(86, Posted, -1);
}

// The crowd loads the sample YELLS and CHANTS projects; a strikeout and a walk queue their
// chants, a yell is asked when its timer runs out, and every request fits its project.
TEST_F(PlayByPlayTest, TheCrowdYellsAndChants) {
  GameCrowdSound crowd;
  crowd.Reset();
  CaptureStdout();
  crowd.SoundSetLoaded();
  GetCapturedStdout();
  ASSERT_EQ(crowd.yellsLoaded, 1);
  ASSERT_EQ(crowd.chantsLoaded, 1);
  g_playBall.scorer.outs = 1;
  crowd.OnEvent(28, std::vector<int32_t>{36, -1}.data());
  EXPECT_EQ(crowd.chants.QueueLengthGet(0), 1) << "chant 1 after a strikeout";
  crowd.OnEvent(29, std::vector<int32_t>{37, -1}.data());
  EXPECT_EQ(crowd.chants.QueueLengthGet(0), 2) << "chant 4 after a walk";
  g_playBall.scorer.outs = 3;
  crowd.OnEvent(28, std::vector<int32_t>{36, -1}.data());
  EXPECT_EQ(crowd.chants.QueueLengthGet(0), 2) << "no chant on the third out";
  // The clock two milliseconds past its start, whatever the tests before left it at: the
  // yell was due at 1.
  Timer::Init(Timer::kModeFrameClock);
  plat::Timer0SetCount(2 * Timer::TicksPerMs());
  crowd.nextYellTime = 1;
  crowd.nextCallTime = SoundMan::NowMsec() + 100000;
  crowd.YellsStep();
  EXPECT_EQ(crowd.nextYellTime, 0) << "the yell was asked";
  EXPECT_EQ(crowd.yells.QueueLengthGet(0), 1);
  crowd.YellsStep();
  EXPECT_EQ(crowd.yells.QueueLengthGet(0), 1) << "the yells' row is busy: no second yell";
  CaptureStdout();
  crowd.DeInit();
  GetCapturedStdout();
  EXPECT_EQ(crowd.yellsLoaded + crowd.chantsLoaded, 0);
}

// The crowd measures a batted ball from home plate, wherever the field's origin lies; a
// walk-off home run is the game's end for it, and the result (event 17) ends that moment
// and any home run's celebration with its own reaction.
TEST_F(PlayByPlayTest, TheCrowdHearsTheBallFromHomeAndTheGamesEnd) {
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  const Vec3 keepHome = g_basePoints[0];
  g_basePoints[0] = Vec3{0.0f, 0.0f, 120.0f};
  EventMan::Subscribe(86, Posted, 0, 2);
  struct Case {
    float z;  // the landing point straight out from home plate
    int category, intensity;
  } cases[] = {{120.0f - 150.0f, POSITIVE, 2}, {120.0f - 250.0f, POSITIVE, 3}, {120.0f - 320.0f, ANTICIPATION, 1}};
  for (const Case& c : cases) {
    g_posted.clear();
    crowd->hitReacted = 0;
    const float landing[8] = {0, 0, 0.0f, 0.0f, c.z, 0, 0, 0};
    crowd->OnEvent(37, landing);
    ASSERT_EQ(g_posted.size(), 1u) << c.z;
    EXPECT_EQ(g_posted[0][1], c.category) << c.z;
    EXPECT_EQ(g_posted[0][2], c.intensity) << c.z;
  }
  g_basePoints[0] = keepHome;

  // A go-ahead home run in the home half of the last inning.
  Load();
  crowd->gameOverMoment = 0;
  p_.inning = 9;
  p_.battingSide = 1;
  p_.runnersAtPitch = 0;
  p_.OnEvent(66, nullptr);
  EXPECT_EQ(Events(), (std::vector<int>{33, 75}));
  EXPECT_EQ(crowd->gameOverMoment, 1);
  crowd->homeRunCelebration = 1;
  g_playBall.scorer.homeRuns = 1;
  g_posted.clear();
  crowd->OnEvent(17, nullptr);
  EXPECT_EQ(crowd->gameOverMoment, 0);
  EXPECT_EQ(crowd->homeRunCelebration, 0);
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0], (std::vector<int32_t>{86, POSITIVE, 5, 1}));
  LowMem_Settings()[1] = 3;
  g_posted.clear();
  crowd->OnEvent(17, nullptr);
  EXPECT_EQ(g_posted[0], (std::vector<int32_t>{86, POSITIVE, 4, 1})) << "the contest's winner";
  LowMem_Settings()[1] = 5;
  EventMan::Unsubscribe(86, Posted, -1);
  g_posted.clear();
  g_playBall.scorer.homeRuns = 0;
}

TEST_F(PlayByPlayTest, TheHistoryCrossesInSoundMemory) {
  Load();
  p_.primary.EpochSet(9);
  {
    // Sample 5 heard before, as a history restored at an earlier load leaves it: its bit in
    // the used marks (after the header and the selectors' budgets), the record's check redone.
    std::vector<uint8_t> record(static_cast<size_t>(p_.primary.HistorySizeGet()));
    p_.primary.HistorySave(record.data());
    record[28 + 2 * p_.primary.SelectorCountGet()] |= 0x80 >> 5;
    const uint32_t crc = p_.primary.Crc(record.data() + 8, static_cast<uint32_t>(record.size() - 8));
    std::memcpy(record.data() + 4, &crc, 4);
    ASSERT_EQ(p_.primary.HistoryRestore(record.data()), 0);
    ASSERT_EQ(p_.primary.SampleMarksGet(5) & 1, 1);
  }
  // What each step printed, then its debug lines.
  audio_test::DebugLines debug;
  auto said = [&] { return GetCapturedStdout() + debug.Text(); };
  CaptureStdout();
  PlayByPlay::StoreSaveData(&p_.primary);
  const std::string stored = said();
  const int size = p_.primary.HistorySizeGet();
  EXPECT_NE(stored.find("PXP Save size: " + std::to_string(size + 8) + "\n"), std::string::npos);
  int32_t head[2];
  ASSERT_TRUE(plat::SoundMemoryRead(0x80000, head, 8));
  EXPECT_EQ(head[0], 47);
  EXPECT_EQ(head[1], size);
  p_.primary.UnloadProject();
  p_.secondary.UnloadProject();
  p_.projectLoaded = 0;
  Load();
  debug.Take();  // the load's own lines
  CaptureStdout();
  PlayByPlay::RestoreSaveData(&p_.primary);
  EXPECT_EQ(said(), "PXP DIZU Restore OK!\n");
  EXPECT_EQ(p_.primary.EpochGet(), 9);
  EXPECT_EQ(p_.primary.SampleMarksGet(5) & 1, 1);
  // One flipped bit: refused, nothing changes.
  uint8_t byte;
  ASSERT_TRUE(plat::SoundMemoryRead(0x80000 + 8 + 20, &byte, 1));
  byte ^= 4;
  ASSERT_TRUE(plat::SoundMemoryWrite(0x80000 + 8 + 20, &byte, 1));
  p_.primary.EpochSet(2);
  CaptureStdout();
  PlayByPlay::RestoreSaveData(&p_.primary);
  EXPECT_EQ(said(), " PXP DIZU Restore Failed!\n");
  EXPECT_EQ(p_.primary.EpochGet(), 2);
  // Another record in its place: the first word says so.
  const int32_t other = 46;
  ASSERT_TRUE(plat::SoundMemoryWrite(0x80000, &other, 4));
  CaptureStdout();
  PlayByPlay::RestoreSaveData(&p_.primary);
  EXPECT_EQ(said(), "PXP DIZU Restore version mismatch - skipping restore.\n");
}

// A project of 16 samples and 3 selectors parks 37 bytes and moves 48.
TEST(PlayByPlayHistory, SixteenSamplesThreeSelectorsMoveFortyEightBytes) {
  class Project : public DIZU_PXP {
   public:
    uint32_t Now() override { return 0; }
  } p;
  tools::SpeechProject d;
  std::string text = "project T version 1\n";
  for (int i = 0; i < 16; ++i) text += "sample x" + std::to_string(i) + " tone 300 10\n";
  text += "selector a depth 0 period 1 rate 1\nleaf a = x0\nselector b depth 0\nleaf b = x1\nselector c depth 0\nleaf c = x2\n";
  std::string error;
  ASSERT_TRUE(tools::SpeechParse(text, &d, &error)) << error;
  std::vector<uint8_t> control = tools::SpeechControlWrite(d);
  std::vector<uint8_t> table(17 * 12, 0);
  p.Init(1, 4, 50);
  p.SampleCountSet(16);
  p.ControlDataAttach(control.data(), static_cast<uint32_t>(control.size()), table.data(), static_cast<uint32_t>(table.size()));
  EXPECT_EQ(p.HistorySizeGet(), 37);
  std::vector<uint8_t> fill(64, 0x11);
  ASSERT_TRUE(plat::SoundMemoryWrite(0x80000, fill.data(), fill.size()));
  audio_test::DebugLines debug;
  CaptureStdout();
  PlayByPlay::StoreSaveData(&p);
  EXPECT_NE((GetCapturedStdout() + debug.Text()).find("PXP Save size: 45\n"), std::string::npos);
  uint8_t after[64];
  ASSERT_TRUE(plat::SoundMemoryRead(0x80000, after, 64));
  EXPECT_EQ(after[45], 203);  // the rounding comes from the staging buffer
  EXPECT_EQ(after[47], 203);
  EXPECT_EQ(after[48], 0x11);  // nothing past the 48 bytes moved
}

// ---- codes and classes ----------------------------------------------------------------

TEST(PxpCodes, AveragesScoresErasAndCaps) {
  struct Avg {
    float x;
    int code;
  } averages[] = {{0.300f, 22}, {0.3005f, 23}, {0.2995f, 30}, {0.100f, 1},  {0.099f, 0}, {0.2f, 2},
                  {0.4f, 41},   {0.435f, 33},  {0.5f, 0},     {0.195f, 19}, {0.185f, 18}};
  for (const Avg& a : averages) EXPECT_EQ(pxp::BattingAverageClass(a.x), a.code) << a.x;
  struct Score {
    int home, away, code;
  } scores[] = {{1, 1, 3}, {12, 10, 2}, {5, 4, 0}, {10, 2, 1}, {6, 2, -2}};
  for (const Score& s : scores) EXPECT_EQ(pxp::ScoreStateCode(s.home, s.away), s.code) << s.home << "-" << s.away;
  struct Era {
    int games;
    float era;
    int code;
  } eras[] = {{1, 1.0f, -2}, {2, 0.5f, 0}, {2, 0.9f, 8}, {2, 1.5f, 1}, {2, 1.9f, 11}, {2, 2.5f, 12}, {2, 2.9f, 13},
              {2, 3.2f, 2},  {2, 3.7f, 4}, {2, 3.9f, 5}, {2, 4.5f, 3}, {2, 4.9f, 6},  {2, 5.2f, 7},  {2, 6.0f, 9}};
  for (const Era& e : eras) EXPECT_EQ(pxp::EraClass(e.games, e.era), e.code) << e.era;
  EXPECT_EQ(pxp::MarginCode(3), 3);
  EXPECT_EQ(pxp::MarginCode(-3), 103);
  EXPECT_EQ(pxp::MarginCode(21), -2);
  EXPECT_EQ(pxp::Cap51(50), 50);
  EXPECT_EQ(pxp::Cap51(77), 51);
  // Ten and more are one word, 11; the other caps keep their cap.
  EXPECT_EQ(pxp::Cap11(9), 9);
  EXPECT_EQ(pxp::Cap11(10), 11);
  EXPECT_EQ(pxp::Cap11(12), 11);
  EXPECT_EQ(pxp::CapAt(7, 7), 7);
  EXPECT_EQ(pxp::CapAt(12, 7), 7);
  EXPECT_EQ(pxp::BaseBit(4), 8);
  // How far past the wall: just over, well over, far over; short of it counts as just over.
  struct Wall {
    float carry;
    int code;
  } walls[] = {{410, 2}, {419.9f, 2}, {420, 1}, {439.9f, 1}, {440, 0}, {500, 0}, {300, 2}};
  for (const Wall& w : walls) EXPECT_EQ(pxp::WallCode(w.carry, 400), w.code) << w.carry;
}

TEST(PxpCodes, DoublePlays) {
  using pxp::OutRecord;
  struct Case {
    int occupied, throws, fielder;
    OutRecord o1, o2;
    int code;
  } cases[] = {
      {1, 2, 5, {1, 1, 3}, {1, 1, 2}, -2},  {2, 1, 0, {1, 0, 3}, {1, 0, 2}, 11}, {2, 1, 0, {1, 0, 4}, {1, 0, 2}, 5},
      {2, 1, 0, {1, 0, 5}, {1, 0, 2}, 12},  {2, 1, 0, {1, 1, 5}, {1, 0, 2}, -2}, {2, 2, 2, {1, 1, 5}, {1, 1, 0}, 0},
      {2, 2, 0, {1, 1, 3}, {1, 1, 2}, 6},   {2, 2, 0, {1, 1, 4}, {1, 1, 2}, 7},  {2, 2, 0, {1, 1, 5}, {1, 1, 2}, 9},
      {2, 2, 0, {1, 1, 1}, {1, 1, 2}, 8},   {2, 2, 2, {1, 1, 5}, {1, 1, 2}, 1},  {2, 2, 3, {1, 1, 5}, {1, 1, 2}, 2},
      {2, 2, 4, {1, 1, 5}, {1, 1, 2}, 4},   {2, 2, 4, {1, 1, 3}, {1, 1, 2}, 3},  {2, 2, 5, {1, 1, 3}, {1, 1, 2}, 10},
      {2, 3, 5, {1, 1, 3}, {1, 1, 2}, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(pxp::DoublePlayCode(c.occupied, c.throws, c.fielder, c.o1, c.o2), c.code);
}

TEST(PxpCodes, BallClasses) {
  struct Case {
    float mph, angle;
    bool caught;
    int kind;
    float flight;
    int type, flightFlag;
  } cases[] = {
      {55, -40, false, 0, 0, 1, 0},  {45, -40, false, 0, 0, 0, 0}, {59, 15, false, 0, 0, 5, 0},
      {60, 15, false, 7, 0, 2, 0},   {80, 40, false, 0, 10, 5, 0}, {80, 40, false, 0, 20, 3, 1},
      {80, 40, false, 0, 60, 3, 0},  {80, 4, true, 0, 0, 5, 0},    {80, 40, true, 7, 5, 3, 1},
  };
  for (const Case& c : cases) {
    const pxp::BallClass b = pxp::HitType(false, c.mph, c.angle, c.caught, c.kind, c.flight);
    EXPECT_EQ(b.hitType, c.type) << c.mph << " " << c.angle;
    EXPECT_EQ(b.flight, c.flightFlag) << c.mph << " " << c.angle;
  }
  EXPECT_EQ(pxp::HitType(true, 80, 40, false, 0, 0).hitType, 4);
  EXPECT_EQ(pxp::DirectionClass(0.0f), 6);
  EXPECT_EQ(pxp::DirectionClass(85.0f), 0);
  EXPECT_EQ(pxp::DirectionClass(45.0f), 3);
  // Distance classes with the wall 600 ft out and m 100 ft: fair balls by their share of the
  // 500 ft between, near fouls only just past a line, with their own bands.
  struct Distance {
    float g, carry;
    bool homeRun;
    int fair, fairShallow, nearFoul, nearShallow;
  } distances[] = {
      {45, 300, true, 4, 0, -2, 0},  {-3, 590, false, 0, 0, 0, 0},  {-3, 100.1f, false, 1, 1, 1, 1},
      {-3, 190, false, 1, 0, 1, 0},  {0, 170, false, 1, 1, 1, 0},    {93, 400, false, 2, 0, 2, 0},
      {93, 450, false, 2, 0, 3, 0},  {90, 480, false, 3, 0, 3, 0},   {-6, 440, false, 2, 0, -2, 0},
      {96, 170, false, 1, 1, -2, 0},
  };
  for (const Distance& d : distances) {
    int shallow = -1;
    EXPECT_EQ(pxp::DistanceClass(d.homeRun, d.carry, 600.0f, 100.0f, &shallow), d.fair) << d.carry;
    EXPECT_EQ(shallow, d.fairShallow) << d.carry;
    EXPECT_EQ(pxp::NearFoulDistanceClass(d.g, d.carry, 600.0f, 100.0f, &shallow), d.nearFoul) << d.g << " " << d.carry;
    EXPECT_EQ(shallow, d.nearShallow) << d.g << " " << d.carry;
  }
  // A pitch at exactly x0 + plus is not flagged; just past it is.
  int side = 0;
  EXPECT_EQ(pxp::PitchLocationFlags(1.0f, 0.0f, 0.0f, 0.0f, -2.0f, 2.0f, -2.0f, 2.0f, 1, &side), 0);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(pxp::PitchLocationFlags(1.01f, 0.0f, 0.0f, 0.0f, -2.0f, 2.0f, -2.0f, 2.0f, 1, &side), 4);
  EXPECT_EQ(side, 512);
  EXPECT_EQ(pxp::PitchLocationFlags(-3.5f, 3.5f, 0.0f, 0.0f, -2.0f, 2.0f, -2.0f, 2.0f, 1, &side), 16 + 128);
  EXPECT_EQ(pxp::PitchLocationCode(4), 0);
  EXPECT_EQ(pxp::PitchLocationCode(128), 2);
  EXPECT_EQ(pxp::PitchLocationCode(16), 1);
}

}  // namespace
