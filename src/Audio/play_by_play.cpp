#include "src/Audio/play_by_play.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "platform/iop.h"
#include "platform/rand.h"
#include "platform/settings.h"
#include "platform/sound/voice_transfer.h"
#include "models/player_manager.h"
#include "models/zor_player.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/batter.h"
#include "sim/char_collision.h"
#include "sim/field_spots.h"
#include "sim/fielder.h"
#include "sim/human.h"
#include "src/Audio/audio_query.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/game_audio.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/pa_announcer.h"
#include "src/Audio/sound_man.h"
#include "platform/debug_log.h"

namespace {

constexpr int kPrimaryVersion = 47;
constexpr uint32_t kHistoryAddress = 0x80000;

int Setting(int n) {
  const uint8_t* s = LowMem_Settings();
  return s ? s[n] : 0;
}
int Night() { return Setting(6) != 0 ? 1 : 0; }
int ScheduledInnings() { return Setting(5); }
// The stadium as the speech knows it: the last park (35) is spoken as park 5.
int StadiumCode() { return Setting(27) == 35 ? 5 : Setting(27); }

int TeamSpeechId(int side) {
  const TeamRecord* t = LowMem_GameTeam(side);
  if (!t) return -2;
  int16_t id;
  std::memcpy(&id, t->header + TeamRecord::kClubCode, 2);
  return id;
}
int PlayerAt(int side, int position) {
  TeamRecord* t = LowMem_GameTeam(side);
  if (!t || position < 0 || position > 9) return -1;
  return t->roster.PlayerInGroup(0, position);
}
int SpeechIdOf(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p ? static_cast<int16_t>(p->Int16(PlayerRecord::kSpokenName)) : -2;
}
// Position numbers outside 0-9 are reported and passed on as "not applicable".
int PositionCheck(int position) {
  if (position >= 0 && position <= 9) return position;
  std::printf("PlayByPlay: Unhandled zorPosition\n");
  return -2;
}
int Runs(int side) { return AudioQuery::RunsGet(side); }
// The packed first word of a playoff series record.
uint32_t SeriesWord(const uint8_t* record) {
  uint32_t word;
  std::memcpy(&word, record, 4);
  return word;
}
// Which game of its series a playoff game is (1 the first); 0 outside a series the tree
// follows (any other game type, or a playoff set up on its own).
int SeriesGame() {
  if (Setting(1) != 1 || Setting(57) != 0) return 0;
  const uint8_t* record = LowMem_PlayoffSeries(Setting(58));
  return record ? PackedFields::Get(SeriesWord(record), 6) + 1 : 0;
}
int RunnersMask() {
  return AudioQuery::BasePathBool(1, 2) | AudioQuery::BasePathBool(3, 4) << 1 | AudioQuery::BasePathBool(5, 7) << 2;
}
int RunnersCount(int mask) { return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1); }
int InningsLeft(int inning) {
  const int left = ScheduledInnings() - inning;
  return left < 0 ? 0 : left;
}
int64_t NowMs() { return SoundMan::NowMsec(); }
// A base code's throw flag: 1, 2, 3 the bases, 0 and 4 home; -1 for any other code.
int ThrowIndex(int base) {
  if (base >= 1 && base <= 3) return base - 1;
  return (base == 0 || base == 4) ? 3 : -1;
}
// The length of a base path, feet: a runner within three quarters of it from the man a
// throw goes to may be the play the throw is for.
constexpr float kBasePathLength = 90.0f;
constexpr int32_t kFollow = 0x40000000;
float GameClock() { return GameAudio::Instance()->ElapsedGet(); }

int In(const void* p, int i) {
  int32_t v = 0;
  if (p) std::memcpy(&v, static_cast<const uint8_t*>(p) + 4 * i, 4);
  return v;
}
float InF(const void* p, int i) {
  float v = 0.0f;
  if (p) std::memcpy(&v, static_cast<const uint8_t*>(p) + 4 * i, 4);
  return v;
}

int OnEventTrampoline(int event, const void* payload, uint64_t user) {
  PlayByPlay* me = reinterpret_cast<PlayByPlay*>(user);
  if (me->contestSet) me->OnContestEvent(event, const_cast<void*>(payload));
  else me->OnEvent(event, const_cast<void*>(payload));
  return 0;
}

// Event 69's later handlers, each a listener of its own so that it runs at its own place
// among the bounce's listeners.
int BounceCallTrampoline(int, const void* payload, uint64_t user) {
  reinterpret_cast<PlayByPlay*>(user)->BounceCall(payload);
  return 0;
}
int CrowdApproachTrampoline(int, const void* payload, uint64_t user) {
  reinterpret_cast<PlayByPlay*>(user)->CrowdApproach(payload);
  return 0;
}
int ContestBounceTrampoline(int, const void*, uint64_t user) {
  reinterpret_cast<PlayByPlay*>(user)->ContestBounce();
  return 0;
}

struct Subscription {
  int event, priority;
  EventHandler handler = OnEventTrampoline;
};
// Common handlers, then the match set (the contest's set is the home-run contest's). The
// bounce is counted first (priority 4); in the match the bounce call then runs before the
// crowd's approach (the newer of two equal listeners runs first).
const Subscription kCommon[] = {{5, 2},   {73, 2},  {70, 2},  {88, 2},  {48, 2}, {103, 2}, {105, 2}, {101, 2}, {36, 2},
                                {14, 2},  {21, 2},  {20, 2},  {33, 2},  {102, 2}, {69, 4}, {22, 2},  {23, 2}};
const Subscription kMatch[] = {{11, 4}, {12, 2}, {30, 2}, {24, 4}, {34, 2}, {35, 2}, {37, 2}, {85, 2}, {38, 2},
                               {104, 2}, {39, 2}, {15, 2}, {16, 2}, {17, 2}, {18, 2}, {19, 2}, {60, 2}, {61, 2},
                               {66, 2}, {67, 2}, {47, 2}, {49, 2}, {52, 2}, {28, 2}, {29, 2}, {51, 2}, {79, 2},
                               {81, 2}, {80, 2}, {96, 2}, {97, 2}, {43, 4}, {95, 2}, {44, 2}, {40, 2},
                               {54, 2}, {55, 2}, {56, 2}, {57, 2}, {58, 2}, {62, 2}, {63, 2}, {64, 2},
                               {69, 2, CrowdApproachTrampoline}, {69, 2, BounceCallTrampoline},
                               {65, 2}, {84, 2}};
// The home-run contest's set (game type 3).
const Subscription kContest[] = {{11, 4}, {49, 2}, {12, 2}, {24, 2}, {37, 2}, {66, 2},
                                 {69, 2, ContestBounceTrampoline}, {17, 2}, {15, 2}, {47, 2}, {52, 2}};

int SoundSetLoadedHandler(int, const void*, uint64_t user) {
  PlayByPlay* me = reinterpret_cast<PlayByPlay*>(user);
  me->projectLoaded = me->LoadProjects();
  if (!me->projectLoaded) return 0;
  PlayByPlay::RestoreSaveData(&me->primary);
  me->OnEvent(-1, nullptr);  // subscribe
  return 0;
}

}  // namespace

PlayByPlay* PlayByPlay::Instance() {
  static PlayByPlay* me = [] {
    static PlayByPlay object;
    std::atexit([] {
      PlayByPlay* p = PlayByPlay::Instance();
      p->primary.UnloadProject();
      p->secondary.UnloadProject();
    });
    return &object;
  }();
  return me;
}

int PlayByPlay::IdleBool() { return Instance()->Idle(); }

// ---- life cycle ------------------------------------------------------------------------

void PlayByPlay::Init() {
  Reset();
  EventMan::Subscribe(90, SoundSetLoadedHandler, reinterpret_cast<uint64_t>(this), 2);
  soundSetSubscribed = 1;
}

void PlayByPlay::DeInit() {
  if (soundSetSubscribed) EventMan::Unsubscribe(90, SoundSetLoadedHandler, -1);
  soundSetSubscribed = 0;
  if (!projectLoaded) return;
  StoreSaveData(&primary);
  primary.UnloadProject();
  secondary.UnloadProject();
  Subscribe(false);
  projectLoaded = 0;
}

int PlayByPlay::LoadProjects() {
  if (!primary.LoadProject(1, 32, 200, nullptr, 2, SUBMIX_DIALOG_PLAY_BY_PLAY_US, "cdrom0:\\SOUND\\PXP.SKX;1",
                           "SOUND\\PXP.CTL", kPrimaryVersion)) {
    primary.UnloadProject();
    return 0;
  }
  usLogging = 0;
  if (!secondary.LoadProject(1, 32, 200, nullptr, 3, SUBMIX_DIALOG_PLAY_BY_PLAY_JAPAN, "cdrom0:\\SOUND\\JPXP.SKX;1",
                             "SOUND\\JPXP.CTL", kPrimaryVersion)) {
    // The primary would stay loaded for good with nobody to step or unload it.
    secondary.UnloadProject();
    primary.UnloadProject();
    return 0;
  }
  jLogging = 0;
  primary.FragmentCallbackSet(FragmentPlayed, this);
  primary.FilterCallbackSet(FilterTest, this);
  secondary.FragmentCallbackSet(FragmentPlayed2, this);
  secondary.FilterCallbackSet(FilterTest2, this);
  return 1;
}

void PlayByPlay::Subscribe(bool on) {
  const uint64_t me = reinterpret_cast<uint64_t>(this);
  auto apply = [&](const Subscription* list, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (on) EventMan::Subscribe(list[i].event, list[i].handler, me, list[i].priority);
      else EventMan::Unsubscribe(list[i].event, list[i].handler, -1);
    }
  };
  if (on == static_cast<bool>(subscribed)) return;
  if (on) contestSet = Setting(1) == 3 ? 1 : 0;
  apply(kCommon, std::size(kCommon));
  if (contestSet) apply(kContest, std::size(kContest));
  else apply(kMatch, std::size(kMatch));
  subscribed = on ? 1 : 0;
}

void PlayByPlay::Reset() {
  for (auto& side : history) {
    for (HistoryRecord& r : side) {
      std::memset(r.w, 0, sizeof r.w);
      r.w[kPlayer] = -1000;
    }
  }
  inning = 1;
  battingSide = 0;
  trailingAtHalf[0] = trailingAtHalf[1] = 0;
  battersThisHalf = lineRunsThisHalf = hitsThisHalf = errorsThisHalf = runsThisHalf = walksThisHalf = 0;
  outs = runnersAfterOut = runnersReached = runnersReachedGame = 0;
  lineupProgress = -1;
  walkOffHandle = -1;
  lastFilter3Value = lastFilter5Value = -1000;
  filter16Said = 0;
  filter2Value = 1;
  batterPlayer = -1;
  batterPosition = batterSpeechPosition = battingOrder = batterIntroduced = 0;
  pitchType = -2;
  swung = bunting = swingTiming = 0;
  runnersAtPitch = -2;
  resultKind = batterOut = 0;
  pitchFlags = -2;
  pitchInProgress = 1;
  commentaryPhase = 4;
  crowdCallTime = -1.0f;
  idleChatterDeadline = 0;
  announcerCuePending = 0;
  event64Count = 0;
  stealWatchArmed = 0;
  BaseStatesReset();
}

void PlayByPlay::BaseStatesReset() {
  for (int i = 0; i < 10; ++i) {
    baseState[i] = -1;
    baseFrames[i] = 1000;
  }
}

void PlayByPlay::PitchReset() {
  ball = pxp::BallClass{};
  directionClass = distanceClass = foulZone = -2;
  shallow = 0;
  carry = 0.0f;
  wall = 600.0f;
  bounces = ballInAir = followingBattedBall = ballDead = ballFielded = 0;
  groundRuleMark = deadBallMark = pitchWord = runsThisPlay = errorsThisPlay = outsThisPlay = walkThisPlay = 0;
  fielderPosition = -1;
  catchFielderState = 3;
  bounceCallMade = 0;
  for (int& s : fielderState) s = 3;
  const int fielding = 1 - battingSide;
  for (int i = 0; i < 10; ++i) {
    const Vec3 spot = i < 9 ? FieldSpots::spots[fielding][i] : Vec3{0.0f, 0.0f, 0.0f};
    fielderSpot[i][0] = spot.x;
    fielderSpot[i][1] = spot.y;
    fielderSpot[i][2] = spot.z;
    catchTime[i] = -1000.0f;
    running[i] = RunningRecord{};
    for (int& m : baseMark[i]) m = 0;
  }
  for (int& t : throwPending) t = 0;
  throwCallPending = 0;
  for (int& t : throwTarget) t = -1;
  throwsThisPlay = throwWord = pickoffFollowed = tagFollowed = 0;
  for (pxp::OutRecord& o : outRecord) o = pxp::OutRecord{};
  for (BaseOut& o : lastOut) o = BaseOut{};
  event56Mark = event64Mark = 0;
  event64Position = -1;
  nearestFielder = -1;
  nearestValue = 0.0f;
  chaseCallMade = 0;
  pendingHomeCallSlot = homeCallCandidate = -1;
  homeCallClose = 0;
  runnersAtPitch = RunnersMask();
  if (runnersAtPitch) runnersReached = runnersReachedGame = 1;
  leadMax[0] = leadMax[1] = leadMax[2] = 0.0f;
  pitchInProgress = 0;
  lastFilter5Value = -1000;
  resultKind = batterOut = 0;
  swung = 0;
}

// ---- who bats and throws from which side ---------------------------------------------------

int PlayByPlay::BatterSideFlag() {
  const CBatter* batter = AudioQuery::BatterGet();
  if (batter && batter->body) batterSide = batter->body->setup.battingSide == 0 ? 1 : 0;
  return batterSide;
}

int PlayByPlay::PitcherHandFlag() const {
  const ZorPlayer* pitcher = PlayerManager::GetPlayer(1 - battingSide, 0);
  return pitcher && pitcher->info && pitcher->info->throwsLeft != 0 ? 1 : 0;
}

bool PlayByPlay::RunnersGoing() const {
  for (const RunningRecord& r : running) {
    if (r.targetBase >= 0) return true;
  }
  return false;
}

// ---- requests ----------------------------------------------------------------------------

// Each request, with the half-inning it was made in, is a debug line for the developer
// following a game's commentary. A request is made several times a pitch: the lines go to a
// debug log file only, never to the console's output.
void PlayByPlay::RequestNote(int event, const int32_t* words, int count, int after, int handle) const {
  static const bool toFile = !plat::DebugLogPath().empty();
  if (!toFile) return;
  char text[400];
  int n = std::snprintf(text, sizeof text, "PXP %s %d: request %d {", battingSide ? "bottom" : "top", inning, event);
  for (int i = 0; i < count && n < int(sizeof text) - 40; ++i) {
    n += std::snprintf(text + n, sizeof text - n, i ? ", %d" : "%d", words[i]);
  }
  std::snprintf(text + n, sizeof text - n, "} after %d -> %d\n", after, handle);
  plat::DebugPrint("%s", text);
}

void PlayByPlay::SpokenNote(const DIZU::Fragment* f) const {
  static const bool toFile = !plat::DebugLogPath().empty();
  if (!toFile) return;
  plat::DebugPrint("PXP %s %d: says %d (sample %d)\n", battingSide ? "bottom" : "top", inning, f->event, f->sample);
}

int PlayByPlay::Say(int event, std::initializer_list<int32_t> words, int after) {
  return SayWords(event, words.begin(), static_cast<int>(words.size()), after);
}

int PlayByPlay::SayWords(int event, const int32_t* words, int count, int after) {
  if (!projectLoaded) return event;
  const int handle = primary.Request(0, event, words, count * 4, after);
  RequestNote(event, words, count, after, handle);
  return handle;
}

int PlayByPlay::SayNothing(int event, int after) {
  const uint8_t none = 0;
  if (!projectLoaded) return event;
  const int handle = primary.Request(0, event, &none, 1, after);
  RequestNote(event, nullptr, 0, after, handle);
  return handle;
}

// ---- idle test and the per-frame step ---------------------------------------------------

int PlayByPlay::Idle() {
  if (!projectLoaded) return 1;
  if (primary.QueueLengthGet(0) == 0 && primary.ChannelStateGet(0) == DIZU717::kIdle) return 1;
  const int64_t busy = primary.clock - primary.idleSince;
  if (busy > 60000) {
    std::printf("PXP FAILSAFE - HAS BEEN BUSY FOR %d MILLISECONDS - RESETTING\n", static_cast<int>(busy));
    primary.idleSince = primary.clock;
    primary.StopChannel(0);
    primary.FlushRow(0);
    return 1;
  }
  return 0;
}

void PlayByPlay::Update() {
  if (!projectLoaded) return;
  switch (commentaryPhase) {
    case 0:
      RunnerLeadWatch();
      idleChatterDeadline = 0;
      break;
    case 1:
    case 2:
      idleChatterDeadline = 0;
      break;
    case 3:
      idleChatterDeadline = 0;
      // The public-address announcer's end-of-game announcement waits for the commentary.
      if (announcerCuePending && Idle()) {
        PA::GameEndAnnounce();
        announcerCuePending = 0;
      }
      break;
    default:
      break;
  }
  const PadRecord* p0 = Pad::Record(0);
  const PadRecord* p1 = Pad::Record(1);
  const int pressed = (p0 ? p0->pressed : 0) + (p1 ? p1->pressed : 0);
  if (pauseMenuOpen || pressed != 0) idleChatterDeadline = 0;
  IdleChatterUpdate();
  BaseCallWatch();
  if (stealWatchArmed) StealWatch();
  dizuTimer = static_cast<int>(primary.clock);
  if (crowdCallTime >= 0.0f && GameClock() > crowdCallTime) {
    const int32_t* a = crowdCallArgs;
    Say(66, {a[0], a[1], a[2]});
    crowdCallTime = -1.0f;
  }
  primary.Update(0);
  secondary.Update(0);
}

void PlayByPlay::IdleChatterUpdate() {
  if (!Idle()) {
    idleChatterDeadline = 0;
    return;
  }
  const uint64_t now = static_cast<uint64_t>(NowMs());
  if (idleChatterDeadline == 0) {
    const int lo = g_audioTuning.pbpMinIdle, hi = g_audioTuning.pbpMaxIdle;
    const int span = hi - lo;
    idleChatterDeadline = now + static_cast<uint64_t>(lo) +
                          (span > 0 ? static_cast<uint64_t>(plat::Rand()) % static_cast<uint64_t>(span) : 0);
  }
  if (now < idleChatterDeadline) return;
  const int home = Runs(1), away = Runs(0);
  const int leader = away < home ? 1 : 0;
  const int state = pxp::ScoreStateCode(home, away);
  const int first = Say(53, {Night(), state, pxp::Cap51(inning), pxp::Cap101(Runs(leader)), TeamSpeechId(leader),
                             TeamSpeechId(1 - leader), pxp::Cap101(Runs(1 - leader)), pxp::Cap10(inning)});
  Say(54, {Night(), state, InningsLeft(inning)}, first | 0x40000000);
  idleChatterDeadline = 0;
}

void PlayByPlay::RunnerLeadWatch() {
  float lead[3] = {};
  int slot[3] = {-1, -1, -1};
  const int paths[3][2] = {{1, 2}, {3, 4}, {5, 7}};
  for (int b = 0; b < 3; ++b) {
    if (CHuman* h = AudioQuery::BasePathHumanGet(paths[b][0], paths[b][1])) {
      const Vec3 p = h->PosGet();
      const float dx = p.x - g_basePoints[b + 1].x, dz = p.z - g_basePoints[b + 1].z;
      lead[b] = dx * dx + dz * dz;
    }
    if (const CBaserunner* r = AudioQuery::BasePathPlayerGet(paths[b][0], paths[b][1])) slot[b] = r->SlotGet();
  }
  RunnerLeadStep(lead, slot);
}

void PlayByPlay::RunnerLeadStep(const float* lead, const int* slot) {
  bool changed = false;
  for (int b = 0; b < 3; ++b) {
    if (lead[b] > leadMax[b]) {
      leadMax[b] = lead[b];
      changed = true;
    }
  }
  if (!changed) return;
  int mask = 0, runner = -1;
  if (lead[0] > 190.44f) {
    runner = slot[0];
    mask = lead[1] > 289.0f ? 3 : 1;
    if (lead[2] > 156.25f) mask += 4;
  }
  if (lead[1] > 324.0f) {
    runner = slot[1];
    mask = lead[0] > 163.84f ? 3 : 2;
    if (lead[2] > 156.25f) mask += 4;
  }
  if (lead[2] > 182.25f) {
    runner = slot[2];
    mask = lead[0] > 163.84f ? 5 : 4;
    if (lead[1] > 289.0f) mask += 2;
  }
  if (mask == 0) return;
  Say(99, {mask, RunnersCount(RunnersMask()), runner >= 0 ? SpeechIdOf(PlayerAt(battingSide, runner)) : -2});
  leadMax[0] = leadMax[1] = leadMax[2] = 390.625f;
}

// ---- history -------------------------------------------------------------------------------

int PlayByPlay::HistoryGet(int position, int side, int player, int word) {
  if (position < 0 || position > 9 || side < 0 || side > 1 || word < 0 || word >= kHistoryWords) return 0;
  HistoryRecord& r = history[side][position];
  if (r.w[kPlayer] != player) {
    std::memset(r.w, 0, sizeof r.w);
    r.w[kPlayer] = player;
  }
  return r.w[word];
}

void PlayByPlay::HistorySet(int position, int side, int player, int word, int value) {
  if (position < 0 || position > 9 || side < 0 || side > 1 || word < 0 || word >= kHistoryWords) return;
  HistoryGet(position, side, player, word);
  history[side][position].w[word] = value;
}

void PlayByPlay::FillLastAtBatHistory() {
  const int pos = batterPosition, side = battingSide, who = batterPlayer;
  // A contest entrant bats many times in one turn: his last swing is always the one kept.
  if (!contestSet && HistoryGet(pos, side, who, kLastResult) != 0) return;
  HistorySet(pos, side, who, kLastRbi, runsThisPlay);
  const int kind = batterOut ? 1 : resultKind;
  int result = 0;
  switch (kind) {
    case 1:
      if (ballDead) result = 11;
      else if (ballFielded) result = ball.hitType == 3 ? 12 : 13;
      else if (ball.hitType == 0 || ball.hitType == 1) result = 14;
      break;
    case 2: result = errorsThisPlay ? 5 : 1; break;
    case 5: result = errorsThisPlay ? 5 : 3; break;
    case 6:
      result = distanceClass == 4 ? 4 : 6;
      HistorySet(pos, side, who, kLongHitCount, HistoryGet(pos, side, who, kLongHitCount) + 1);
      break;
    case 3:
    case 4: result = errorsThisPlay ? 5 : 2; break;
    default:
      plat::DebugPrint("PlayByPlay::FillLastAtBatHistory() - Unhandled batterResult %d\n", kind);
  }
  HistorySet(pos, side, who, kLastResult, result);
}

// ---- filters and fragments ----------------------------------------------------------------

namespace {
void Mark(PlayByPlay* me, int mask, bool second) {
  const int fielding = 1 - me->battingSide;
  if (mask == 1) {
    me->HistorySet(me->batterPosition, me->battingSide, me->batterPlayer,
                   second ? PlayByPlay::kBatterSaid2 : PlayByPlay::kBatterSaid, 1);
  } else if (mask == 2 && me->fielderPosition >= 0) {
    me->HistorySet(me->fielderPosition, fielding, PlayerAt(fielding, me->fielderPosition),
                   second ? PlayByPlay::kFielderSaid2 : PlayByPlay::kFielderSaid, 1);
  } else if (mask == 4 && !second) {
    me->HistorySet(0, fielding, PlayerAt(fielding, 0), PlayByPlay::kPitcherSaid, 1);
  }
}
}  // namespace

namespace {
// One played fragment of either project: on to its output channel, then the line-up mark,
// the history marks and the filter memories of that project.
void Played(PlayByPlay* me, DIZU_PXP& project, bool second, const DIZU::Fragment* f, int* last3, int* last5,
            int* said16) {
  DIZU717::QueueFragment(f, &project);
  if ((f->event == 47 || f->event == 114) && me->lineupProgress < 0) me->lineupProgress = 0;
  Mark(me, f->channelMask, second);
  for (int k = 0; k < f->keyCount && k < DIZU::kMaxKeys; ++k) {
    switch (f->filterIds[k]) {
      case 3: *last3 = f->keyValues[k]; break;
      case 5: *last5 = f->keyValues[k]; break;
      case 16: *said16 = 1; break;
      case 2: break;
      default: std::printf("PlayByPlay: Unhandled filterID %d\n", f->filterIds[k]);
    }
  }
}
}  // namespace

void PlayByPlay::FragmentPlayed(const DIZU::Fragment* f, void* user) {
  PlayByPlay* me = static_cast<PlayByPlay*>(user);
  me->SpokenNote(f);
  Played(me, me->primary, false, f, &me->lastFilter3Value, &me->lastFilter5Value, &me->filter16Said);
}

void PlayByPlay::FragmentPlayed2(const DIZU::Fragment* f, void* user) {
  PlayByPlay* me = static_cast<PlayByPlay*>(user);
  Played(me, me->secondary, true, f, &me->lastFilter3Value2, &me->lastFilter5Value2, &me->filter16Said2);
}

namespace {
int Filter(int id, int value, int last3, int last5, int said16, int f2) {
  switch (id) {
    case 2: return f2;
    case 3: return last3 != value ? 1 : 0;
    case 5: return last5 != value ? 1 : 0;
    case 16: return said16;
    default: std::printf("PlayByPlay: Unhandled filterID %d\n", id); return 1;
  }
}
}  // namespace

int PlayByPlay::FilterTest(const DIZU::FilterQuery* q, void* user) {
  const PlayByPlay* me = static_cast<const PlayByPlay*>(user);
  return Filter(q->filterId, q->value, me->lastFilter3Value, me->lastFilter5Value, me->filter16Said, me->filter2Value);
}
int PlayByPlay::FilterTest2(const DIZU::FilterQuery* q, void* user) {
  const PlayByPlay* me = static_cast<const PlayByPlay*>(user);
  return Filter(q->filterId, q->value, me->lastFilter3Value2, me->lastFilter5Value2, me->filter16Said2,
                me->filter2Value);
}

// ---- history in sound memory ------------------------------------------------------------

void PlayByPlay::StoreSaveData(DIZU_PXP* project) {
  const int size = project->HistorySizeGet();
  const int total = size + 8;
  const uint32_t transfer = static_cast<uint32_t>((total + 15) & ~15);
  plat::DebugPrint("PXP Save size: %d\n", total);
  std::vector<uint8_t> staging(transfer, 203);
  const int32_t head[2] = {47, size};
  std::memcpy(staging.data(), head, 8);
  project->HistorySave(staging.data() + 8);
  const uint32_t iop = plat::IopAlloc(static_cast<uint32_t>(total));
  if (!iop || !plat::IopDmaWrite(iop, staging.data(), transfer)) {
    std::printf("PlayByPlay::StoreSaveData() - DMA request FAILED to queue.\n");
    if (iop) plat::IopFree(iop);
    return;
  }
  const int moved = plat::VoiceTransfer(0, plat::kVoiceWrite, iop, kHistoryAddress, transfer);
  if (moved < total) std::printf("PlayByPlay::StoreSaveData() - sound memory transfer short (%d)\n", moved);
  plat::IopFree(iop);
  plat::DebugPrint("PlayByPlay::StoreSaveData() completed. \n");
}

void PlayByPlay::RestoreSaveData(DIZU_PXP* project) {
  const int size = project->HistorySizeGet();
  const uint32_t transfer = static_cast<uint32_t>((size + 8 + 15) & ~15);
  std::vector<uint8_t> staging(transfer, 188);
  const uint32_t iop = plat::IopAlloc(static_cast<uint32_t>(size + 88));
  if (!iop) return;
  plat::VoiceTransfer(0, plat::kVoiceRead, iop, kHistoryAddress, transfer);
  plat::IopRead(iop, staging.data(), transfer);
  plat::IopFree(iop);
  int32_t head[2];
  std::memcpy(head, staging.data(), 8);
  if (head[0] != 47) {
    plat::DebugPrint("PXP DIZU Restore version mismatch - skipping restore.\n");
  } else if (head[1] != size) {
    plat::DebugPrint("PXP DIZU Restore size mismatch - skipping restore.\n");
  } else if (project->HistoryRestore(staging.data() + 8) != 0) {
    plat::DebugPrint(" PXP DIZU Restore Failed!\n");
  } else {
    plat::DebugPrint("PXP DIZU Restore OK!\n");
  }
}

// ---- events ----------------------------------------------------------------------------

void PlayByPlay::OnEvent(int event, void* p) {
  const int32_t* w = static_cast<const int32_t*>(p);
  switch (event) {
    case -1:
      Subscribe(true);
      break;
    case 5:
      if (In(p, 0) == 32) SayNothing(46);
      break;
    case 73:
      SayNothing(56, SayNothing(55) | kFollow);
      break;
    case 70:
      Say(93, {SpeechIdOf(PlayerAt(battingSide, In(p, 2)))});
      break;
    case 88: AddTuning(); break;
    case 11: GameStart(); break;
    case 12: PitcherUp(); break;
    case 14: {
      inning = In(p, 0);
      battingSide = In(p, 1) ? 0 : 1;
      trailingAtHalf[battingSide] = Runs(battingSide) < Runs(1 - battingSide) ? 1 : 0;
      battersThisHalf = lineRunsThisHalf = hitsThisHalf = errorsThisHalf = runsThisHalf = walksThisHalf = 0;
      lineupProgress = -1;
      outs = runnersAfterOut = runnersReached = 0;
      event64Count = 0;
      BaseStatesReset();
      HistoryRecord& pitcher = history[1 - battingSide][0];
      const int previous = pitcher.w[kPlayer];
      std::memset(pitcher.w, 0, sizeof pitcher.w);
      pitcher.w[kPitcherHalfMark] = previous;
      break;
    }
    case 16: LineScore(); break;
    case 17: GameOver(); break;
    case 18: Say(73, {Night()}); break;
    case 19: SayNothing(92); break;
    case 81: SayNothing(68); break;
    case 20: Say(91, {SpeechIdOf(In(p, 0))}); break;
    case 21:
      Say(42, {Night()});
      announcerCuePending = 1;
      break;
    case 22: pauseMenuOpen = 1; break;
    case 23: pauseMenuOpen = 0; break;
    case 24: BatterUp(w); break;
    case 79: Substitution(w); break;
    case 80: lineupScreenMark = 1; break;
    case 85:
      if (In(p, 2) == 14) SayNothing(104, SayNothing(76));
      break;
    case 96: Replay(In(p, 3)); break;
    case 97:
      primary.CancelEvent(0, 87);
      primary.CancelEvent(0, 94);
      break;
    // The pitch and the at-bat.
    case 47: PlayersReady(In(p, 0)); break;
    case 48: PitchSelected(In(p, 0), "PlayByPlay::PitchSelectedHandler"); break;
    case 49:
    case 51: PitchTriggered(event, In(p, 0)); break;
    case 52: PitchResult(static_cast<const float*>(p), In(p, 4)); break;
    case 33: {
      const int timing = In(p, 1);
      if (timing < 0 || timing > 4) {
        std::printf("PlayByPlay::BatterSwingingHandler() - Unhandled swingTiming %d\n", timing);
        break;
      }
      swung = 1;
      swingTiming = timing <= 1 ? 1 : (timing == 2 ? 0 : 2);
      break;
    }
    case 34: bunting = 1; break;
    case 35: bunting = 0; break;
    case 28: Strikeout(); break;
    case 29: Walk(); break;
    case 30: HitByPitch(); break;
    case 38:
      // Before the at-bat's first pitch the flags are -2, which asks too.
      if (pitchFlags != 0) SayNothing(103);
      break;
    case 103:
      switch (In(p, 0)) {
        case 11:
          ++hitsThisHalf;
          if (resultKind == 0) resultKind = 2;
          break;
        case 21: resultKind = 3; break;
        case 22: resultKind = 5; break;
        case 23: resultKind = 6; break;
        case 30: ++lineRunsThisHalf; break;
        default: break;
      }
      break;
    case 104:
      if (In(p, 0) == 19) ++runsThisPlay, ++runsThisHalf;
      break;
    case 105:
      if (In(p, 0) == 2) ++errorsThisHalf, ++errorsThisPlay;
      break;
    case 102:
      if (In(p, 1) == batterPosition) {
        batterIntroduced = 0;
        batterOut = 1;
      }
      // A runner put out is no longer a call at the plate waiting for its run.
      if (In(p, 1) == homeCallCandidate) homeCallCandidate = -1;
      ++outsThisPlay;
      outs = In(p, 0);
      runnersAfterOut = RunnersMask();
      break;
    case 69:
      ++bounces;
      ballInAir = 0;
      break;
    // The batted ball.
    case 36: Contact(static_cast<const float*>(p)); break;
    case 37: Landing(p); break;
    case 101:
      ballDead = 1;
      ballInAir = followingBattedBall = 0;
      Say(31, {foulZone, ball.hitType, pxp::PitchLocationCode(pitchFlags < 0 ? 0 : pitchFlags)});
      break;
    case 60: Catch(p); break;
    case 61: {
      const int position = PositionCheck(In(p, 0));
      ballFielded = 1;
      ballInAir = 0;
      Say(ballDead ? 120 : 37, {catchFielderState, SpeechIdOf(PlayerAt(1 - battingSide, position)), position});
      break;
    }
    case 66: HomeRun(); break;
    case 67:
      groundRuleMark = 1;
      followingBattedBall = 0;
      Say(78, {directionClass});
      break;
    case 39:
      if (In(p, 0) == 4) RunScored(In(p, 1));
      break;
    case 15: PlayOver(); break;
    // Fielders, throws and the bases.
    case 40: {
      const int position = In(p, 0), base = In(p, 4);
      if (position >= 0 && position <= 9 && base >= 1 && base <= 4) baseMark[position][base] = In(p, 5) ? 2 : 1;
      break;
    }
    case 43:
    case 95: BasePlay(event, p); break;
    case 44: {
      const int position = PositionCheck(In(p, 0));
      if (position < 0) break;
      running[position] = RunningRecord{In(p, 4), In(p, 5), -1, 0, 0, 0, GameClock()};
      stealWatchArmed = 1;
      stealWatchTime = GameClock() + 0.5f;
      break;
    }
    case 54: CatcherThrow(p); break;
    case 55: TagThrow(In(p, 0)); break;
    case 56: event56Mark = 1; break;
    case 57: Throw(p); break;
    case 58:
      if (throwCallPending) {
        const int kind = In(p, 1);
        throwCall[0] = kind >= 13 && kind <= 16 ? 0 : 1;
        const int32_t* b = throwCall;
        Say(23, {b[0], b[1], b[2], b[3], b[4], b[5]});
        throwCallPending = 0;
      }
      break;
    case 62: FielderAction(p); break;
    case 63: {
      const int position = PositionCheck(In(p, 3));
      if (position < 0) break;
      fielderState[position] = 3;
      Say(97, {position, FieldingSpeechId(position)});
      break;
    }
    case 64: {
      const int position = PositionCheck(In(p, 0));
      if (position < 0) break;
      ++event64Count;
      if (!In(p, 1)) {
        Say(38, {ball.hitType, position, FieldingSpeechId(position), Night()});
        event64Mark = 1;
        event64Position = position;
      }
      break;
    }
    case 65: FielderChase(p); break;
    case 84:
      if (In(p, 4) == 7) {
        SayNothing(98, SayNothing(95));
        ballFielded = 1;
        deadBallMark = 1;
      }
      break;
    default:
      break;
  }
}

// ---- the game's frame ---------------------------------------------------------------------

// A new game or contest is a new epoch of both projects' sample selection.
void PlayByPlay::EpochNext() {
  if (++speechGameCounter > 31000) speechGameCounter = 1;
  primary.EpochSet(speechGameCounter);
  secondary.EpochSet(speechGameCounter);
}

void PlayByPlay::GameStart() {
  Reset();
  EpochNext();
  primary.FlushRow(0);
  const int stadium = StadiumCode();
  const int away = TeamSpeechId(0), home = TeamSpeechId(1);
  filter2Value = ((away == 19 && home == 5) || (away == 5 && home == 19) || (away == 17 && home == 2) ||
                  (away == 2 && home == 17))
                     ? 0
                     : 1;
  const int type = pxp::GameTypeCode(Setting(1));
  const int series = type == 3 ? Setting(58) : -2;
  const int seriesGame = SeriesGame();
  int sameLeague = 1;
  if (type < 2) {
    // The two game teams are the records of the clubs settings 2 and 3 name: their league
    // byte is the clubs' own (the match's team table holds only these two).
    const TeamRecord* a = LowMem_GameTeam(0);
    const TeamRecord* h = LowMem_GameTeam(1);
    if (a && h && a->header[TeamRecord::kLeague] != h->header[TeamRecord::kLeague]) sameLeague = 0;
  }
  // A playoff game that can end its series.
  int deciding = 0;
  if (type == 3) {
    if (Setting(57) != 0) {
      deciding = 1;
    } else if (const uint8_t* record = LowMem_PlayoffSeries(series)) {
      const uint32_t word = SeriesWord(record);
      const int played = PackedFields::Get(word, 3) + PackedFields::Get(word, 4);
      deciding = played >= (series <= 3 ? 4 : 6) ? 1 : 0;
    }
  }
  // The season's first week is spoken of as its opening.
  int notOpeningWeek = 1;
  if (Setting(1) == 0) {
    const uint8_t* club = LowMem_ClubResults(Setting(2));
    if (club && club[0] == 0 && Setting(51) < 7) notOpeningWeek = 0;
  }
  int mismatch = 0;
  if (TeamRecord* a = LowMem_GameTeam(0)) {
    if (TeamRecord* h = LowMem_GameTeam(1)) mismatch = std::abs(a->roster.RatingAverage() - h->roster.RatingAverage()) > 8;
  }
  const int code29 = Setting(29) != 0 ? -1 : -2;
  const int h0 = Say(0, {Night(), stadium, away, home, type, series, seriesGame, sameLeague});
  const int h1 = Say(1, {Night()}, h0);
  const int h2 = Say(2, {Night()}, h1);
  const int h3 = Say(3, {home, type, seriesGame, series, deciding, Night(), notOpeningWeek, mismatch, code29, code29, stadium},
                     h2);
  const int h4 = SayNothing(4, h3);
  if (Setting(1) == 7) Say(119, {Night()}, h4);
  else Say(5, {stadium, 0}, h4);
}

void PlayByPlay::PitcherUp() {
  primary.FlushRow(0);
  secondary.FlushRow(0);
  const int fielding = AudioQuery::DefenseTeamGet();
  const int pitcher = SpeechIdOf(PlayerAt(fielding, 0));
  const int h6 = Say(6, {TeamSpeechId(fielding), pitcher});
  Say(7, {pitcher}, h6);
  if (Setting(1) == 0) {
    const int selected = PlayerStats::Selected();
    PlayerStats::SetSelect(1);
    if (PlayerStats* s = PlayerStats::GetSet(LowMem_Player(PlayerAt(fielding, 0)), 1)) {
      Say(77, {pxp::EraClass(s->Pitching(0), s->PitchingRatio(3)), pxp::CapAt(s->Pitching(4), 31), pitcher}, h6);
    }
    PlayerStats::SetSelect(selected);
  }
}

void PlayByPlay::BatterUp(const int32_t* p) {
  const int selected = PlayerStats::Selected();
  filter16Said = 0;
  BatterSideFlag();
  const int side = p ? p[0] : battingSide;
  const int index = p ? p[1] : 0;
  TeamRecord* team = LowMem_GameTeam(side);
  // The contest's word is the entrant, his roster place (the tenth too); a game's is a place
  // of the batting order.
  const int place = !team ? -1 : Setting(1) == 3 ? index : team->roster.LineupSlotOfPosition(index);
  const int position = PositionCheck(place);
  if (position < 0) return;
  batterPosition = batterSpeechPosition = position;
  batterPlayer = PlayerAt(side, position);
  battingOrder = index + 1;
  const int sub = HistoryGet(position, side, batterPlayer, kEnteredAsSub);
  const int id = SpeechIdOf(batterPlayer);
  const int teamId = TeamSpeechId(side);
  int intro;
  if (inning != 1 || HistoryGet(position, side, batterPlayer, kIntroduced)) {
    intro = Say(9, {id, position, sub, teamId});
  } else {
    if (battersThisHalf == 0) primary.FlushRow(0);
    if (lineupProgress >= 0 && lineupProgress <= 3 && battersThisHalf == 0) intro = Say(113, {battingSide});
    else intro = Say(8, {teamId, battingOrder, id, position, sub});
  }
  PlayerStats::SetSelect(2);
  const PlayerRecord* rec = LowMem_Player(batterPlayer);
  PlayerStats* today = PlayerStats::GetSet(rec, 2);
  const int atBats = today ? today->Batting(11) : 0, hits = today ? today->Batting(1) : 0;
  const int h106 = Say(106, {atBats, hits, id}, intro);
  int homeRuns = -2, rbi = -2, avg = -2;
  if (Setting(1) == 0) {
    if (PlayerStats* season = PlayerStats::GetSet(rec, 1)) {
      homeRuns = pxp::Cap101(season->Batting(23));
      rbi = pxp::Cap151(season->Batting(31));
      avg = season->Batting(1) > 9 ? pxp::BattingAverageClass(season->BattingRatio(0)) : -2;
    }
  }
  Say(24, {id, atBats, hits, HistoryGet(position, side, batterPlayer, kLastResult),
           HistoryGet(position, side, batterPlayer, kLastRbi), homeRuns, rbi, avg},
      h106);
  if (sub) {
    SayNothing(107, intro);
    HistorySet(position, side, batterPlayer, kEnteredAsSub, 0);
  }
  HistorySet(position, side, batterPlayer, kLastResult, 0);
  HistorySet(position, side, batterPlayer, kLastRbi, 0);
  HistorySet(position, side, batterPlayer, kLongHitCount, 0);
  ++battersThisHalf;
  HistorySet(position, side, batterPlayer, kIntroduced, 1);
  batterIntroduced = 1;
  PlayerStats::SetSelect(selected);
}

void PlayByPlay::AnnounceLineupBatter(int index, int side) {
  if (lineupProgress >= 0) lineupProgress = index;
  if (!projectLoaded) return;
  TeamRecord* team = LowMem_GameTeam(side);
  if (Setting(1) == 3) {
    // The contest's entrants are the roster's first places in order.
    const int player = team ? team->roster.PlayerAt(index) : -1;
    const PlayerRecord* record = LowMem_Player(player);
    Say(114, {index + 1, SpeechIdOf(player), record ? record->Position() : -2});
    return;
  }
  const int place = team ? team->roster.LineupSlotOfPosition(index) : -1;
  const int position = PositionCheck(place);
  if (position < 0) return;
  Say(47, {index + 1, SpeechIdOf(PlayerAt(side, position)), position});
}

void PlayByPlay::LineScore() {
  const int home = Runs(1), away = Runs(0);
  const int leader = away < home ? 1 : 0;
  const int busy = (!runnersReached && battersThisHalf < 4) ? 0 : 1;
  const int home1 = home, away1 = away;
  const int lead = pxp::LeadCode(battingSide, home1, away1);
  const int h39 = Say(39, {pxp::Cap11(lineRunsThisHalf), pxp::Cap11(hitsThisHalf), pxp::Cap11(errorsThisHalf),
                           pxp::Cap51(inning), battingSide, pxp::MarginCode(Runs(leader) - Runs(1 - leader)),
                           TeamSpeechId(leader), pxp::Cap101(Runs(leader)), TeamSpeechId(1 - leader),
                           pxp::Cap101(Runs(1 - leader)), runnersAfterOut, busy});
  Say(96, {pxp::Cap11(lineRunsThisHalf), pxp::Cap10(inning), lead, battersThisHalf <= 5 ? 1 : 0,
           pxp::Cap11(errorsThisHalf), pxp::CapAt(battersThisHalf, 7), busy},
      h39);
  for (auto& side : history) {
    for (HistoryRecord& r : side) r.w[kEnteredAsSub] = 0;
  }
  battersThisHalf = 0;
}

void PlayByPlay::GameOver() {
  commentaryPhase = 3;
  const int home = Runs(1), away = Runs(0);
  if (home == away) return;
  const int winner = home > away ? 1 : 0, loser = 1 - winner;
  if (Setting(1) == 1) {
    // A playoff game ends with the series: who won it, and whether that took the series.
    const int series = Setting(58);
    int clinched = 1, seriesGame = 0;
    if (Setting(57) == 0) {
      clinched = 0;
      // The series is the winner's when this win is the one he needed; the tree has not
      // booked it yet. (Counting the loser's wins instead would call a series clinched
      // by the side that just lost a game of it.)
      if (const uint8_t* record = LowMem_PlayoffSeries(series)) {
        const uint32_t word = SeriesWord(record);
        const int winnerClub = Setting(winner == 1 ? 2 : 3);
        const int wins = PackedFields::Get(word, 1) == winnerClub ? PackedFields::Get(word, 3) : PackedFields::Get(word, 4);
        clinched = wins + 1 >= (series <= 3 ? 3 : 4) ? 1 : 0;
        seriesGame = PackedFields::Get(word, 6) + 1;
      }
    }
    const int h41 = Say(41, {series, TeamSpeechId(winner), clinched, seriesGame, TeamSpeechId(loser),
                             pxp::Cap101(Runs(winner)), pxp::Cap101(Runs(loser))},
                        walkOffHandle);
    Say(70, {seriesGame, series, pxp::ScoreStateCode(home, away), clinched}, h41);
    return;
  }
  const int h40 = Say(40, {TeamSpeechId(winner), pxp::Cap101(Runs(winner)), TeamSpeechId(loser), pxp::Cap101(Runs(loser))},
                      walkOffHandle);
  Say(71, {pxp::ScoreStateCode(home, away), trailingAtHalf[winner] == 0 ? 1 : 0, pxp::GameTypeCode(Setting(1)),
           TeamSpeechId(winner)},
      h40);
}

// The substitution's payload names the slot the new man takes in word 2; a slot other than
// the pitcher's is the kind flag that tells a fielder from a new pitcher.
void PlayByPlay::Substitution(const int32_t* p) {
  if (!p) return;
  const int side = p[0] ? 1 : 0;
  const int newPlayer = p[3];
  const int position = PositionCheck(p[2]);
  if (position < 0) return;
  const bool fielder = p[2] != 0;
  if (side == battingSide) {
    HistorySet(position, side, newPlayer, kEnteredAsSub, 1);
    if (position == batterPosition && batterIntroduced) {
      if (AudioQuery::BatterGet()) {
        batterPosition = batterSpeechPosition = position;
        batterPlayer = newPlayer;
        HistorySet(position, side, newPlayer, kIntroduced, 1);
        HistorySet(position, side, newPlayer, kEnteredAsSub, 0);
        SayNothing(107, Say(9, {SpeechIdOf(newPlayer), position, 1, TeamSpeechId(side)}));
      } else {
        batterIntroduced = 0;
      }
    }
  } else if (fielder) {
    const int fromScreen = lineupScreenMark ? 0 : 1;
    Say(101, {fromScreen}, Say(100, {position, SpeechIdOf(newPlayer), fromScreen}));
  } else {
    HistorySet(0, side, newPlayer, kEnteredInRelief, 1);
    const int id = SpeechIdOf(newPlayer);
    const int h64 = Say(64, {TeamSpeechId(side), id, 1});
    Say(102, {1, id}, h64);
    if (!HistoryGet(0, side, newPlayer, kPitcherSaid)) Say(108, {id});
    if (Setting(1) == 0) {
      const int selected = PlayerStats::Selected();
      PlayerStats::SetSelect(1);
      if (PlayerStats* s = PlayerStats::GetSet(LowMem_Player(newPlayer), 1)) {
        Say(77, {pxp::EraClass(s->Pitching(0), s->PitchingRatio(3)), pxp::CapAt(s->Pitching(4), 31), id}, h64);
      }
      PlayerStats::SetSelect(selected);
    }
  }
  lineupScreenMark = 0;
}

void PlayByPlay::Replay(int reason) {
  if (commentaryPhase == 3) return;
  const int last = HistoryGet(batterPosition, battingSide, batterPlayer, kLastResult);
  int code = -1;
  switch (reason) {
    case 1: case 2: case 3: case 4: {
      static const int kState[5] = {0, 0, 1, 4, 2};
      if (fielderPosition >= 0 && (last == 12 || last == 14) && catchFielderState == kState[reason]) code = reason - 1;
      break;
    }
    case 5: code = 7; break;
    case 6: code = 5; break;
    case 7: code = 4; break;
    case 8: code = 8; break;
    case 9: code = 9; break;
    case 10:
    case 11: {
      const bool homer = playResultCode == 4 && distanceClass == 4;
      const bool say = reason == 10 ? !(playResultCode == 4 && distanceClass != 4)
                                    : homer || (playResultCode != 4 && fielderPosition >= 6);
      if (say) Say(94, {playResultCode, directionClass, BatterSideFlag(), pxp::WallCode(carry, wall)});
      return;
    }
    case 12: plat::DebugPrint("PlayByPlay::ReplayHandler() - Unhandled replayReason: replayReasonDoublePlay\n"); return;
    default: plat::DebugPrint("PlayByPlay::ReplayHandler() - Unhandled replayReason: %d\n", reason); return;
  }
  if (code >= 0) Say(87, {code});
}

// ---- pitches and at-bats ----------------------------------------------------------------

void PlayByPlay::PlayersReady(int word) {
  readyWord = word;
  const int balls = AudioQuery::BallsGet(), strikes = AudioQuery::StrikesGet();
  const int home = Runs(1), away = Runs(0);
  if (balls + strikes != 0) {
    const int h12 = Say(12, {balls, strikes, battingOrder, RunnersMask(), pxp::ScoreStateCode(home, away),
                             AudioQuery::OutsGet(), pitchFlags, InningsLeft(inning), BatterSideFlag(), PitcherHandFlag(),
                             pxp::Cap10(inning),
                             SwingWord(), swingTiming});
    Say(11, {word != 0 ? 1 : 0, balls, strikes}, h12);
  } else {
    pitchType = -2;
    pitchFlags = -2;
    const int mine = Runs(battingSide) - Runs(1 - battingSide);
    Say(45, {RunnersMask(), AudioQuery::OutsGet(), InningsLeft(inning), battingSide, pxp::MarginCode(mine),
             pxp::Cap10(inning), battingOrder});
  }
  PitchReset();
  commentaryPhase = 4;
}

void PlayByPlay::PitchSelected(int kind, const char* handler) {
  if (pitchInProgress) {
    std::printf("********** PXP ATTEMPTING TO RECOVER FROM MISSED STATE_PLAYERS_READY ********** (%s)\n", handler);
    PitchReset();
  }
  pitchType = pxp::PitchSpeechCode(kind);
  commentaryPhase = 0;
  leadMax[0] = leadMax[1] = leadMax[2] = 0.0f;
}

void PlayByPlay::PitchTriggered(int event, int word) {
  if (pitchInProgress) {
    std::printf("********** PXP ATTEMPTING TO RECOVER FROM MISSED STATE_PLAYERS_READY ********** "
                "(PlayByPlay::PitchTriggeredHandler)\n");
    PitchReset();
  }
  pitchInProgress = 1;
  // Where the fielders stand as the ball leaves: how far each then goes for it.
  for (int i = 0; i < 9; ++i) {
    float at[3];
    if (AudioQuery::FielderPosFind(i, at)) std::memcpy(fielderSpot[i], at, sizeof at);
  }
  if (event == 49) {
    pitchWord = word;
    Say(10, {readyWord != 0 ? 1 : 0, runnersAtPitch});
    commentaryPhase = 1;
    if (AudioQuery::BallsGet() + AudioQuery::StrikesGet() == 0) {
      for (int e : {8, 9, 106, 24, 113}) primary.CancelEvent(0, e);
    }
  } else {
    Say(25, {pxp::BaseBit(word)});
    pickoffFollowed = 1;
    throwWord = 0;
    ++throwsThisPlay;
    if (ThrowIndex(word) >= 0) throwPending[ThrowIndex(word)] = 1;
    commentaryPhase = 2;
  }
}

void PlayByPlay::PitchResult(const float* b, int strike) {
  int side = 0;
  const BallTrack& z = g_ballManager.strikeZone;
  pitchFlags = pxp::PitchLocationFlags(b ? b[0] : 0.0f, b ? b[1] : 0.0f, z.centre.x, z.centre.y, z.lower.x, z.upper.x,
                                       z.lower.y, z.upper.y, BatterSideFlag(), &side);
  // A runner on the move is the story of the pitch: the call stands alone, without the
  // pitch's description or the batter's name after it.
  const bool going = RunnersGoing();
  const int balls = AudioQuery::BallsGet(), strikes = AudioQuery::StrikesGet();
  const int speedWord = (b && b[3] >= 90.0f) ? 0 : -2;
  const int fielding = 1 - battingSide;
  const int pitcher = PlayerAt(fielding, 0);
  int said = -1;
  if (strike) {
    if (!swung && !bunting) pitchFlags = side;
    if (strikes != 0 && strikes != 3) {
      said = Say(16, {strikes, pitchType, SwingWord(), pitchFlags, swingTiming, speedWord});
      if (!going && !tagFollowed) {
        Say(14, {pitchType, pitchFlags, SwingWord(), swingTiming, speedWord,
                 HistoryGet(0, fielding, pitcher, kPitcherHalfMark)},
            said);
      }
    }
  } else if (balls != 0 && balls != 4 && pitchWord == 0) {
    said = Say(13, {balls, pitchType, pitchFlags});
    if (!going && !tagFollowed) {
      Say(15, {pitchType, pitchFlags, pxp::CapAt(HistoryGet(0, fielding, pitcher, kOnBaseStreak), 4), balls, strikes},
          said);
    }
  }
  if (balls + strikes == 1 && !going && !HistoryGet(batterPosition, battingSide, batterPlayer, kBatterSaid)) {
    Say(28, {SpeechIdOf(batterPlayer)}, said);
  }
}

void PlayByPlay::Strikeout() {
  const int fielding = 1 - battingSide;
  const int pitcher = PlayerAt(fielding, 0);
  HistorySet(0, fielding, pitcher, kWalkStreak, 0);
  HistorySet(0, fielding, pitcher, kOnBaseStreak, 0);
  const int o = AudioQuery::OutsGet();
  const int outsWord = (o == 3 || o == 0) ? 3 : o;
  const int home = Runs(1), away = Runs(0);
  const bool ending = outsWord == 3 && inning >= ScheduledInnings() && home != away && (battingSide == 1 || away < home);
  if (ending) {
    int noHit = -2;
    if (PlayerStats* s = PlayerStats::GetSet(LowMem_Player(pitcher), 2)) {
      if (s->Pitching(15) == 0 && s->Pitching(23) == 3 * ScheduledInnings()) noHit = runnersReachedGame ? 1 : 0;
    }
    Say(86, {noHit});
    return;
  }
  const bool going = RunnersGoing();
  const int pitcherId = SpeechIdOf(pitcher);
  const int h17 = Say(17, {SwingWord(), outsWord, pitchType, HistoryGet(0, fielding, pitcher, kPitcherHalfMark)});
  // In the middle innings a starter who has not been talked about yet gets his word.
  if ((outsWord == 1 || outsWord == 2) && inning >= 4 && inning <= 6 && !going &&
      !HistoryGet(0, fielding, pitcher, kEnteredInRelief) && !HistoryGet(0, fielding, pitcher, kPitcherSaid)) {
    Say(108, {pitcherId}, h17);
  }
  if (!going) {
    PlayerStats* s = PlayerStats::GetSet(LowMem_Player(pitcher), 2);
    const int h18 = Say(18, {SwingWord(), pitchType, runnersAtPitch, BatterSideFlag(), PitcherHandFlag(),
                             pxp::Cap10(s ? s->Pitching(24) : 0), pxp::Cap101(s ? s->Pitching(19) : 0),
                             pxp::Cap10(s ? s->Pitching(21) : 0), swingTiming},
                        h17);
    if (outsWord == 1 || outsWord == 2) SayNothing(62, h18 | kFollow);
  }
  HistorySet(batterPosition, battingSide, batterPlayer, kLastResult, (swung || bunting) ? 9 : 10);
}

// A walk or a hit batter moves up only the runners it forces: their running records are
// over. Returns whether a runner who was not forced is still on the move.
bool PlayByPlay::ForcedRunnersClear() {
  bool going = false;
  for (int slot = 0; slot < 10; ++slot) {
    RunningRecord& r = running[slot];
    if (r.targetBase < 0) continue;
    if (AudioQuery::RunnerForcedBool(slot)) r = RunningRecord{};
    else going = true;
  }
  return going;
}

void PlayByPlay::Walk() {
  batterIntroduced = 0;
  ++walkThisPlay;
  ++walksThisHalf;
  const int fielding = 1 - battingSide;
  const int pitcher = PlayerAt(fielding, 0);
  HistorySet(0, fielding, pitcher, kWalkStreak, HistoryGet(0, fielding, pitcher, kWalkStreak) + 1);
  const int streak = HistoryGet(0, fielding, pitcher, kOnBaseStreak) + 1;
  HistorySet(0, fielding, pitcher, kOnBaseStreak, streak);
  const bool going = ForcedRunnersClear();
  const int loaded = runnersAtPitch == 7 ? 1 : 0;
  if (inning >= ScheduledInnings() && battingSide == 1 && loaded && Runs(0) == Runs(1)) {
    SayNothing(63);
    HistorySet(batterPosition, battingSide, batterPlayer, kLastResult, 15);
    return;
  }
  const int h19 = Say(19, {loaded, battersThisHalf <= 1 ? 0 : 1, pxp::CapAt(streak, 4), pitchWord != 0 ? 0 : 1});
  if (!going && pitchWord == 0) Say(20, {pxp::Cap11(runsThisHalf + loaded), loaded}, h19);
  HistorySet(batterPosition, battingSide, batterPlayer, kLastResult, 15);
}

void PlayByPlay::HitByPitch() {
  ForcedRunnersClear();
  batterIntroduced = 0;
  const int fielding = 1 - battingSide;
  const int pitcher = PlayerAt(fielding, 0);
  HistorySet(0, fielding, pitcher, kWalkStreak, 0);
  HistorySet(0, fielding, pitcher, kOnBaseStreak, HistoryGet(0, fielding, pitcher, kOnBaseStreak) + 1);
  SayNothing(22, SayNothing(21));
  HistorySet(batterPosition, battingSide, batterPlayer, kLastResult, 16);
}

// ---- the batted ball --------------------------------------------------------------------

void PlayByPlay::Contact(const float* p) {
  if (p) {
    launch[0] = p[4];
    launch[1] = p[5];
    launch[2] = p[6];
  }
  ballInAir = 1;
  followingBattedBall = 1;
  for (RunningRecord& r : running) r = RunningRecord{};
  for (int i = 0; i < 10; ++i) {
    float at[3];
    if (AudioQuery::FielderPosFind(i, at)) std::memcpy(fielderSpot[i], at, sizeof at);
  }
  stealWatchArmed = 0;
  int side = 0;
  const BallTrack& z = g_ballManager.strikeZone;
  pitchFlags = pxp::PitchLocationFlags(p ? p[0] : 0.0f, p ? p[1] : 0.0f, z.centre.x, z.centre.y, z.lower.x, z.upper.x,
                                       z.lower.y, z.upper.y, BatterSideFlag(), &side);
}

// The batted ball's hit type, hard-hit and flight flags from its launch and how it came down;
// returns where it came down.
Vec3 PlayByPlay::BallClassify(const void* p, int byDistance) {
  const Vec3 at{InF(p, 2), InF(p, 3), InF(p, 4)};
  int kind = In(p, 5);
  const int caught = In(p, 6);
  // The contest's landing names no fielder: a ball coming down more than 90 feet from the
  // field's centre reaches the outfield, as one an outfielder goes for does in the match.
  if (byDistance) kind = std::sqrt(at.x * at.x + at.z * at.z) > 90.0f ? kOutfieldKind : -1;
  const float flightValue = InF(p, 7);
  const float speed = std::sqrt(launch[0] * launch[0] + launch[1] * launch[1] + launch[2] * launch[2]) * 0.6818182f;
  const float horizontal = std::sqrt(launch[0] * launch[0] + launch[2] * launch[2]);
  const float angle = std::atan2(launch[1], horizontal) * 57.29578f;
  ball = pxp::HitType(bunting != 0, speed, angle, caught != 0, kind, flightValue);
  return at;
}

void PlayByPlay::FoulZoneSet(const Vec3& at) {
  const Vec3& h = g_basePoints[0];
  const float dx = at.x - h.x, dy = at.y - h.y, dz = at.z - h.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (at.z <= h.z) {
    foulZone = h.x >= at.x ? 4 : 0;
  } else {
    const float a = length > 0.0f ? std::acos(std::fmax(-1.0f, std::fmin(1.0f, dx / length))) * 57.29578f : 0.0f;
    foulZone = a <= 45.0f ? 1 : (a >= 135.0f ? 3 : 2);
  }
}

// The ball's line from home plate: sets carry and wall (where a ray along it at 2 ft first
// meets the stadium, 600 ft when nowhere) and returns g, the direction class's angle.
float PlayByPlay::LineFromHome(const Vec3& at) {
  const Vec3& h = g_basePoints[0];
  const float dx = at.x - h.x, dy = at.y - h.y, dz = at.z - h.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float g = (length > 0.0f ? std::acos(std::fmax(-1.0f, std::fmin(1.0f, -dx / length))) * 57.29578f : 0.0f) - 45.0f;
  carry = std::sqrt(dx * dx + dz * dz);
  wall = 600.0f;
  if (carry > 0.0f) {
    const Vec3 from{h.x, 2.0f, h.z};
    const Vec3 to{h.x + dx / carry * 600.0f, 2.0f, h.z + dz / carry * 600.0f};
    const float hit = CollideMan::LineStadiumCollide(from, to, 600.0f);
    if (hit > 0.0f) wall = hit;
  }
  return g;
}

void PlayByPlay::Landing(const void* p) {
  if (ball.hitType != -2) return;
  const Vec3 at = BallClassify(p);
  const int kind = In(p, 5);
  if (In(p, 0)) {
    FoulZoneSet(at);
    Say(32, {foulZone, ball.hitType, BatterSideFlag()});
    ballDead = 1;
    return;
  }
  directionClass = pxp::DirectionClass(LineFromHome(at));
  distanceClass = pxp::DistanceClass(In(p, 1) != 0, carry, wall, g_basePoints[0].z + 96.0f, &shallow);
  const int location = pxp::PitchLocationCode(pitchFlags < 0 ? 0 : pitchFlags);
  if (ball.hitType == 4) {
    Say(115, {directionClass, kind});
  } else if (!(kind >= 6 && kind <= 8) && (shallow || kind == 0)) {
    Say(30, {ball.hitType, directionClass, kind, ball.hardHit, ball.flight, location});
  } else {
    const int batterFlag = BatterSideFlag();
    Say(29, {ball.hitType, directionClass, distanceClass, ball.hardHit, ball.flight, batterFlag, kind, location});
    Say(118, {ball.hitType, directionClass, distanceClass, ball.hardHit, ball.flight, batterFlag});
  }
}

void PlayByPlay::HomeRun() {
  ballInAir = followingBattedBall = 0;
  const int on = runnersAtPitch < 0 ? 0 : RunnersCount(runnersAtPitch);
  const int runs = 1 + on;
  const int h33 = Say(33, {directionClass, runs});
  const int mine = Runs(battingSide), theirs = Runs(1 - battingSide);
  // The scorer has not booked the home run's runs yet when the event comes.
  const bool goAhead = mine <= theirs && mine + runs > theirs;
  if (goAhead && inning >= ScheduledInnings() && battingSide == 1) {
    SayNothing(75, h33);
    // The crowd's game is over the moment the ball is gone.
    GameCrowdSound::Instance()->gameOverMoment = 1;
    return;
  }
  const int h34 = Say(34, {runs, pxp::WallCode(carry, wall), ball.hitType, pitchType, goAhead ? 0 : 1, directionClass,
                           BatterSideFlag()},
                      h33);
  Say(61, {4, runs, ball.hitType, pxp::WallCode(carry, wall)}, h34 | 0x40000000);
}

void PlayByPlay::RunScored(int position) {
  if (walkThisPlay || distanceClass == 4) return;
  pendingHomeCallSlot = position;
  if (position == homeCallCandidate) {
    const int close = homeCallClose;
    pendingHomeCallSlot = homeCallCandidate = -1;
    PostBaseCall(position, 4, close);
  }
  const int id = SpeechIdOf(PlayerAt(battingSide, position));
  const int margin = pxp::MarginCode(Runs(battingSide) - Runs(1 - battingSide));
  Say(57, {runsThisPlay, margin, InningsLeft(inning), battingSide, id});
  if (position == batterPosition) Say(123, {runsThisPlay, id});
  if (inning >= ScheduledInnings() && battingSide == 1 && Runs(1) > Runs(0) &&
      HistoryGet(batterPosition, battingSide, batterPlayer, kLastResult) != 15) {
    walkOffHandle = Say(124, {runsThisPlay, margin, InningsLeft(inning), battingSide, id});
  }
}

// The end of a play: what happened to the batter, to the runners, and the fielder's name.
void PlayByPlay::PlayOver() {
  const int kind = batterOut ? 1 : resultKind;
  const bool thirdOut = outs >= 3;
  const int fielding = 1 - battingSide;
  const int pitcher = PlayerAt(fielding, 0);
  auto streaksEnd = [&] {
    HistorySet(0, fielding, pitcher, kWalkStreak, 0);
    HistorySet(0, fielding, pitcher, kOnBaseStreak, 0);
  };
  RunningRecord* latest = LatestRunning();
  if (kind == 1) {
    streaksEnd();
    if (!thirdOut && !deadBallMark) {
      if (ballDead) {
        Say(72, {ball.hitType});
        FielderCall();
      } else if (ball.hitType == -2) {
        if (latest) RunnerCall(latest);
      } else {
        FieldedOut();
        FielderCall();
      }
    }
    FillLastAtBatHistory();
    return;
  }
  if (event64Mark) {
    streaksEnd();
    if (!thirdOut) Say(69, {ball.hitType, pxp::Cap11(event64Count)}, Say(67, {event64Position}) | kFollow);
    return;
  }
  if (ballDead) {
    if (!thirdOut) Say(74, {ball.hitType});
    return;
  }
  if (pickoffFollowed) return;
  if (latest) {
    if (!thirdOut) RunnerCall(latest);
    return;
  }
  if (ball.hitType == -2) return;
  streaksEnd();
  int code = -2;
  if (distanceClass == 4) code = 4;
  else if (groundRuleMark) code = 0;
  else {
    static const int kCode[7] = {-2, -2, 1, 2, 0, 3, 4};
    if (kind >= 0 && kind <= 6) code = kCode[kind];
  }
  if (!thirdOut && code != -2) {
    if (code == 4 && distanceClass != 4) {
      SayNothing(121);
    } else if (ball.hitType == 4) {
      SayNothing(116);
    } else if (!(fielderPosition >= 0 && fielderPosition <= 5 && outsThisPlay > 0)) {
      const int outfielder = fielderPosition > 5 ? 1 : (fielderPosition >= 0 ? 0 : -2);
      const int lead = pxp::LeadCode(battingSide, Runs(1), Runs(0));
      const int h = Say(43, {ball.hitType, code, runsThisPlay, directionClass, bounceCallMade, distanceClass, ball.hardHit,
                             BatterSideFlag(), lead, pxp::PitchLocationCode(pitchFlags < 0 ? 0 : pitchFlags), outfielder});
      Say(61, {code, runsThisPlay, ball.hitType, pxp::WallCode(carry, wall)}, h | kFollow);
    }
  }
  playResultCode = code;
  FillLastAtBatHistory();
}

// A fielded out: the out and how it was made, then the fielder's play.
void PlayByPlay::FieldedOut() {
  const int fielder = fielderPosition >= 0 ? fielderPosition : -2;
  const pxp::OutRecord& o1 = outRecord[1];
  const int lead = pxp::LeadCode(battingSide, Runs(1), Runs(0));
  int h;
  if (ballFielded) {
    h = Say(44, {ball.hitType, fielder, o1.throwsMade, o1.baseBit, catchFielderState, distanceClass, outsThisPlay, lead,
                 runsThisPlay, ball.hardHit, ball.flight});
  } else {
    if (ball.hitType == 4 && outsThisPlay == 1) {
      bool remaining = false;
      const int advanced = AdvanceMask(&remaining);
      if (runsThisPlay > 0 || remaining) {
        Say(89, {advanced});
        return;
      }
    }
    h = Say(88, {runsThisPlay, lead, ball.hitType, fielder, o1.throwsMade, o1.baseBit, distanceClass, outsThisPlay,
                 catchFielderState, ball.hardHit});
  }
  Say(59, {ball.hitType, fielder, catchFielderState, ball.hardHit}, h | kFollow);
}

// The fielder who first had the ball, named once, when no run scored on the play.
void PlayByPlay::FielderCall() {
  if (fielderPosition < 0 || runsThisPlay != 0) return;
  const int fielding = 1 - battingSide;
  if (HistoryGet(fielderPosition, fielding, PlayerAt(fielding, fielderPosition), kFielderSaid)) return;
  Say(60, {FieldingSpeechId(fielderPosition)});
}

// The runners a sacrifice bunt moved up: the bits of the bases whose runners scored, and of
// those left one base further on (*remaining when such a case arose).
int PlayByPlay::AdvanceMask(bool* remaining) const {
  int r = runnersAtPitch < 0 ? 0 : runnersAtPitch, mask = 0;
  for (int run = 0; run < runsThisPlay; ++run) {
    for (int bit : {4, 2, 1}) {
      if (r & bit) {
        r &= ~bit;
        mask |= bit;
        break;
      }
    }
  }
  const int now = RunnersMask();
  *remaining = r != 0 && r < now;
  if (!*remaining) return mask;
  switch (r) {
    case 1: if (now & 6) mask |= 1; break;
    case 2: if (now & 4) mask |= 2; break;
    case 3:
      if (now == 6) mask |= 3;
      else if (now == 5) mask |= 2;
      break;
    case 5: if (now == 6) mask |= 1; break;
    default: break;
  }
  return mask;
}

PlayByPlay::RunningRecord* PlayByPlay::LatestRunning() {
  RunningRecord* latest = nullptr;
  for (RunningRecord& r : running) {
    if (r.targetBase >= 0 && (!latest || r.time > latest->time)) latest = &r;
  }
  return latest;
}

// The call on the runner of the latest running record: where he went and how it ended.
void PlayByPlay::RunnerCall(RunningRecord* r) {
  if (!r->out) {
    const int now = AudioQuery::RunnerBaseGet(static_cast<int>(r - running));
    if (now == r->startBase) return;
    if (now > r->targetBase) r->targetBase = now;
  }
  Say(117, {pxp::BaseBit(r->targetBase), r->fielder < 0 ? -2 : r->fielder, r->out, pxp::BaseBit(r->startBase), r->close});
}

int PlayByPlay::RunnerCount() const { return RunnersCount(RunnersMask()); }

int PlayByPlay::FieldingSpeechId(int position) const { return SpeechIdOf(PlayerAt(1 - battingSide, position)); }

void PlayByPlay::PostCrowd(int reaction) {
  const int32_t e[3] = {battingSide == 1 ? 0 : 2, reaction, 1};
  EventMan::Post(86, e, 0, static_cast<int>(sizeof e));
}

void PlayByPlay::PostBaseCall(int position, int base, int close) {
  int32_t e[9] = {position, 0, 0, 0, 0, base, 0, close, 0};
  std::memcpy(&e[2], &g_basePoints[base], 12);
  EventMan::Post(95, e, 0, static_cast<int>(sizeof e));
}

// ---- the ball on the ground and the fielders ----------------------------------------------

void PlayByPlay::BounceCall(const void* p) {
  if (!followingBattedBall || ballDead || distanceClass == 4) return;
  const BallContactEvent* e = static_cast<const BallContactEvent*>(p);
  const int s = e->surface;
  const Vec3& rubber = g_basePoints[5];
  const float dx = e->position.x - rubber.x, dy = e->position.y - rubber.y, dz = e->position.z - rubber.z;
  // The payload's speed is the contact's impulse; how fast the ball goes on is its path's.
  bool longHop = e->kind == 2 && (s == 4 || s == 5 || s == 6 || s == 17) && dx * dx + dy * dy + dz * dz > 900.0f;
  if (longHop) {
    Vec3 v{};
    g_ballManager.PathVelocityGet(&v);
    longHop = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * 0.6818182f > 15.0f;
  }
  if (!longHop && s != 8 && s != 9 && s != 10 && s != 14 && s != 16) return;
  if (bounces < 2) {
    SayNothing(36);
    bounceCallMade = 1;
  } else if (!bounceCallMade) {
    SayNothing(35);
  }
}

// A fly or liner landing: the crowd rises when the fielder chasing it is close, and the
// commentary calls his try half a second later.
void PlayByPlay::CrowdApproach(const void* p) {
  if (!followingBattedBall || ballDead || bounces >= 2 || ballFielded) return;
  if (ball.hitType != 2 && ball.hitType != 3 && ball.hitType != 5) return;
  const BallContactEvent* e = static_cast<const BallContactEvent*>(p);
  int reaction = 3;
  const int f = AudioQuery::BallFielderGet();
  float at[3];
  if (f >= 0 && f <= 9 && AudioQuery::FielderPosFind(f, at)) {
    const float dx = at[0] - e->position.x, dz = at[2] - e->position.z;
    const float d = dx * dx + dz * dz;
    if ((d < 625.0f && fielderState[f] != 3) || d < 225.0f) {
      crowdCallArgs[0] = fielderState[f];
      crowdCallArgs[1] = FieldingSpeechId(f);
      crowdCallArgs[2] = ball.hitType;
      crowdCallTime = GameClock() + 0.5f;
      reaction = 4;
    }
  }
  PostCrowd(reaction);
}

void PlayByPlay::Catch(const void* p) {
  const BallCatchEvent* e = static_cast<const BallCatchEvent*>(p);
  for (int& t : throwPending) t = 0;
  const int position = e->slot;
  if (position >= 0 && position <= 9) catchTime[position] = GameClock();
  const bool delayed = crowdCallTime >= 0.0f;
  crowdCallTime = -1.0f;
  if (!followingBattedBall || fielderPosition != -1 || position < 0 || position > 9) return;
  fielderPosition = position;
  catchFielderState = fielderState[position];
  if (ballInAir || e->speed < 5.0f || ballDead) return;
  const int id = FieldingSpeechId(position);
  if (delayed) Say(125, {ball.hitType, position, id});
  else Say(58, {position, id, ball.hitType});
}

// A fielder's catching or fielding action: how far he went for the ball and how he got it.
void PlayByPlay::FielderAction(const void* p) {
  const int position = PositionCheck(In(p, 3));
  if (position < 0) return;
  const float x = InF(p, 0), y = InF(p, 1), z = InF(p, 2);
  const int action = In(p, 4), kind = In(p, 5);
  const float value = InF(p, 6);
  fielderState[position] = 3;
  if (bounces == 0) {
    const float dx = x - fielderSpot[position][0], dz = z - fielderSpot[position][2];
    if ((value > 12.0f || action == 1 || action == 2) && dx * dx + dz * dz > 900.0f) fielderState[position] = 4;
    fielderSpot[position][0] = x;
    fielderSpot[position][1] = y;
    fielderSpot[position][2] = z;
  }
  if (action >= 0 && action <= 2 && kind == 3) fielderState[position] = 1;
  else if ((action == 9 || action == 10) && kind == 3) fielderState[position] = 2;
  else if (action == 5) fielderState[position] = 0;
}

// The fielder playing a ground ball changes: when it gets past the infielders, the chase.
void PlayByPlay::FielderChase(const void* p) {
  if (!followingBattedBall || ballDead || chaseCallMade) return;
  const int a = In(p, 0), b = In(p, 1);
  const float va = InF(p, 2), vb = InF(p, 3);
  const bool aInfield = a >= 0 && a <= 5;
  if (nearestFielder < 0 && aInfield) {
    nearestFielder = a;
    nearestValue = va;
  }
  if (b > 5) {
    if ((ball.hitType == 0 || ball.hitType == 1) && aInfield) {
      if (nearestFielder > 0) {
        const int state = fielderState[nearestFielder];
        Say(66, {state, FieldingSpeechId(nearestFielder), ball.hitType});
        PostCrowd(state == 3 ? 3 : 4);
      }
      chaseCallMade = 1;
      nearestFielder = -1;
    }
  } else if (b >= 0 && aInfield) {
    if (a == nearestFielder) nearestValue = va;
    if (vb < nearestValue) {
      nearestFielder = b;
      nearestValue = vb;
    }
  }
}

// ---- throws and the bases ----------------------------------------------------------------

void PlayByPlay::Throw(const void* p) {
  const FielderThrowEvent* e = static_cast<const FielderThrowEvent*>(p);
  throwCallPending = pickoffFollowed = tagFollowed = 0;
  const int occupied = RunnerCount();
  if (occupied <= 2) throwTarget[occupied] = e->thrower;
  ++throwsThisPlay;
  throwWord = e->rundownActive;
  if (ThrowIndex(e->base) >= 0) throwPending[ThrowIndex(e->base)] = 1;
  const int bit = pxp::BaseBit(e->base);
  const int flag = (bit == 0 && e->thrower >= 6 && e->thrower <= 8 && e->receiver > 1) ? 0 : 1;
  const int32_t block[6] = {0, bit, e->receiver, FieldingSpeechId(e->thrower), flag, e->thrower};
  std::memcpy(throwCall, block, sizeof block);
  const int o = AudioQuery::OutsGet();
  if (!followingBattedBall || AudioQuery::PlayDecidedBool() || (e->receiver == 0 && bit == 0) || o > 2 ||
      (occupied > 0 && o == 0)) {
    return;
  }
  if (flag == 1) {
    float at[3];
    if (!AudioQuery::FielderPosFind(e->receiver, at)) return;
    const float reach = 0.75f * kBasePathLength;
    bool near = false;
    for (int slot = 0; slot < 10 && !near; ++slot) {
      float r[3];
      if (!AudioQuery::RunnerPosFind(slot, r)) continue;
      const float dx = r[0] - at[0], dy = r[1] - at[1], dz = r[2] - at[2];
      near = dx * dx + dy * dy + dz * dz < reach * reach;
    }
    if (!near) return;
  }
  throwCallPending = 1;
}

void PlayByPlay::CatcherThrow(const void* p) {
  throwCallPending = 0;
  throwWord = 0;
  const int receiver = In(p, 1), bit = pxp::BaseBit(In(p, 2));
  const int occupied = RunnerCount();
  if (occupied <= 2) throwTarget[occupied] = 1;
  const int32_t block[6] = {0, bit, receiver, FieldingSpeechId(1), 1, 1};
  std::memcpy(throwCall, block, sizeof block);
  throwCallPending = !(receiver == 0 && bit == 0);
}

// A throw for a tag: the pending call is spoken unless the throw can only be a routine one.
void PlayByPlay::TagThrow(int base) {
  if (!throwCallPending) return;
  bool drop = AudioQuery::OutsGet() > 1 && AudioQuery::StrikesGet() > 1 && (swung || bunting);
  if (walkThisPlay) {
    const int at = runnersAtPitch < 0 ? 0 : runnersAtPitch;
    drop = drop || (base == 2 && (at & 1)) || (base == 3 && (at & 3) == 3) || ((base == 0 || base == 4) && at == 7) ||
           base == 1;
  }
  if (drop) {
    throwCallPending = 0;
    return;
  }
  throwCall[0] = 1;
  const int32_t* b = throwCall;
  Say(23, {b[0], b[1], b[2], b[3], b[4], b[5]});
  tagFollowed = 1;
  throwCallPending = 0;
  ++throwsThisPlay;
  if (ThrowIndex(base) >= 0) throwPending[ThrowIndex(base)] = 1;
}

// A play at a base: an out (event 43) or a runner safe (event 95).
void PlayByPlay::BasePlay(int event, void* p) {
  int32_t* w = static_cast<int32_t*>(p);
  const int position = PositionCheck(w[0]);
  if (position < 0) return;
  const int call = event == 43 ? 1 : 0;
  const int base = w[5];
  if (event == 43 && w[6] == 0 && w[7] == 0) {
    const int f = w[1];
    // A tag made right after the catch is a close play for every later listener.
    if (f >= 0 && f <= 9 && GameClock() - catchTime[f] < 0.66f) w[7] = 1;
  }
  const int close = w[7];
  if (event == 43 && base >= 1 && base <= 3) lastOut[base] = BaseOut{w[1], w[6] ? 1 : 0, position, GameClock()};
  const int mark = base >= 1 && base <= 4 ? baseMark[position][base] : 0;
  RunningRecord& r = running[position];
  if (pickoffFollowed || (tagFollowed && r.targetBase < 0)) {
    Say(109, {call, close, mark});
    if (pickoffFollowed) Say(26, {call, close, mark});
    pickoffFollowed = tagFollowed = 0;
    return;
  }
  const int bit = pxp::BaseBit(base);
  const int throwsMade = throwsThisPlay ? 1 : 0;
  const int occupied = RunnerCount();
  int flagWord = -2, doublePlay = -2, last = 1;
  if (event == 43) {
    if (occupied >= 1 && occupied <= 3) outRecord[occupied] = pxp::OutRecord{bit, throwsMade, w[1]};
    flagWord = w[6] ? 1 : 0;
    doublePlay = pxp::DoublePlayCode(occupied, throwsThisPlay, fielderPosition, outRecord[1], outRecord[2]);
    last = w[8] == 0 ? 1 : 0;
  }
  const int speech = event == 95 && (base == 0 || base == 4) && event56Mark ? 126 : 27;
  Say(speech, {bit, close, mark, call, throwsMade, flagWord, occupied, doublePlay, last, ball.hitType != -2 ? 1 : 0});
  if (r.targetBase >= 0) {
    if (event == 43) {
      r.out = 1;
      r.close = close;
      if (base > r.targetBase) r.targetBase = base;
    } else {
      r.out = 0;
      r.close = close;
    }
    r.time = GameClock();
    int k = occupied - 1;
    if (k < 0 || k > 2) k = 0;
    if (throwTarget[k] >= 0) r.fielder = throwTarget[k];
  }
  throwWord = 0;
  pickoffFollowed = tagFollowed = 0;
}

// ---- the home-run contest ---------------------------------------------------------------

void PlayByPlay::ContestStart() {
  Reset();
  EpochNext();
  const int stadium = StadiumCode();
  const int h0 = Say(0, {Night(), stadium, TeamSpeechId(0), TeamSpeechId(1), 4, -2, 0, 0});
  const int h48 = Say(48, {Night()}, Say(1, {Night()}, h0));
  Say(5, {stadium, 0}, SayNothing(4, h48));
}

void PlayByPlay::ContestBatterUp(const int32_t* p) {
  filter16Said = 0;
  const int side = p && p[0] ? 1 : 0;
  const int index = PositionCheck(p ? p[1] : -1);
  if (index < 0) return;
  const TeamRecord* team = LowMem_GameTeam(side);
  const int player = team ? team->roster.PlayerAt(index) : -1;
  const PlayerRecord* record = LowMem_Player(player);
  batterPlayer = player;
  batterSpeechPosition = record ? record->Position() : -2;
  battingOrder = battersThisHalf + 1;
  batterPosition = index;
  if (inning == 1 && battingSide == 0 && battersThisHalf == 0) primary.FlushRow(0);
  const int id = SpeechIdOf(player);
  const int h49 = Say(49, {battingOrder, id, batterSpeechPosition, 0, pxp::CapAt(inning, 4)});
  Say(80, {HistoryGet(index, side, player, kLongHitCount), pxp::CapAt(inning, 4)}, h49);
  HistorySet(index, side, player, kLastResult, 0);
  HistorySet(index, side, player, kLastRbi, 0);
  HistorySet(index, side, player, kLongHitCount, 0);
  HistorySet(index, side, player, kIntroduced, 1);
  ++battersThisHalf;
}

// A foul keeps the class of a near miss past the pole; a fair ball is called by how far it
// carried.
void PlayByPlay::ContestLanding(const void* p) {
  if (ball.hitType != -2) return;
  const Vec3 at = BallClassify(p, 1);
  const float g = LineFromHome(at);
  const float m = g_basePoints[0].z + 96.0f;
  if (In(p, 0)) {
    distanceClass = pxp::NearFoulDistanceClass(g, carry, wall, m, &shallow);
    FoulZoneSet(at);
    Say(32, {foulZone, ball.hitType, BatterSideFlag()});
    ballDead = 1;
    return;
  }
  directionClass = pxp::DirectionClass(g);
  distanceClass = pxp::DistanceClass(In(p, 1) != 0, carry, wall, m, &shallow);
  Say(50, {ball.hitType, directionClass, distanceClass, ball.hardHit});
}

// The first bounce of a ball still in play, and the crowd's reaction to it: a line drive or
// a fly at the wall excites it most.
void PlayByPlay::ContestBounce() {
  if (!followingBattedBall || bounces >= 2 || ballDead || ballFielded) return;
  Say(122, {ball.hitType, distanceClass, ball.flight});
  int reaction = 1;
  if (ball.hitType == 2 || ball.hitType == 3) reaction = distanceClass == 0 ? 4 : (distanceClass == 3 ? 3 : 2);
  const int32_t crowd[3] = {2, reaction, 1};
  EventMan::Post(86, crowd, 0, static_cast<int>(sizeof crowd));
}

void PlayByPlay::OnContestEvent(int event, void* p) {
  switch (event) {
    case 11: ContestStart(); break;
    case 24: ContestBatterUp(static_cast<const int32_t*>(p)); break;
    case 49:
      if (pitchInProgress) {
        std::printf("********** PXP ATTEMPTING TO RECOVER FROM MISSED STATE_PLAYERS_READY ********** "
                    "(PlayByPlay::PitchTriggeredHandler)\n");
        PitchReset();
      }
      pitchInProgress = 1;
      pitchWord = In(p, 0);
      SayNothing(111);
      commentaryPhase = 1;
      pitchFlags = 0;
      break;
    case 52: Say(112, {SwingWord(), Setting(34) - AudioQuery::OutsGet()}); break;
    case 37: ContestLanding(p); break;
    case 66:
      ballInAir = followingBattedBall = 0;
      Say(52, {pxp::WallCode(carry, wall)}, Say(51, {directionClass}));
      break;
    case 17: commentaryPhase = 3; break;
    case 20: Say(84, {Night()}, Say(85, {SpeechIdOf(In(p, 0))})); break;
    case 21:
      Say(82, {Night()});
      announcerCuePending = 1;
      break;
    case 15:
      if (contestCall) contestCall(event, p);
      break;
    case 47:
      // The batter is at the plate: the contest's own outs call, then ready for the pitch.
      if (contestCall) contestCall(event, p);
      PitchReset();
      commentaryPhase = 4;
      break;
    default: OnEvent(event, p); break;
  }
}

// ---- the watches of the per-frame step --------------------------------------------------

// Runners reaching a base or home with the ball there: the commentary posts the play at the
// base (event 95) for the umpire, the crowd and itself.
void PlayByPlay::BaseCallWatch() {
  int states[10];
  for (int position = 0; position < 10; ++position) {
    states[position] = AudioQuery::RunnerPathGet(position);
    if (states[position] > 6) states[position] = -1;
  }
  float ballAt[3];
  AudioQuery::BallPosGet(ballAt);
  BaseCallStep(states, ballAt, AudioQuery::BallHeldBool() != 0);
}

void PlayByPlay::BaseCallStep(const int* states, const float* ballAt, bool held) {
  auto distance = [&](int base) {
    const Vec3& b = g_basePoints[base];
    const float dx = ballAt[0] - b.x, dy = ballAt[1] - b.y, dz = ballAt[2] - b.z;
    return dx * dx + dy * dy + dz * dz;
  };
  auto inPlay = [&](int base) {
    const float d = distance(base);
    return (throwPending[ThrowIndex(base)] && d < 14400.0f) || (held && d < 256.0f);
  };
  auto closePlay = [&](int base) {
    const float d = distance(base);
    return (throwPending[ThrowIndex(base)] && d < 400.0f) || (held && d < 64.0f);
  };
  const bool following = followingBattedBall || pickoffFollowed || tagFollowed;
  for (int position = 0; position < 10; ++position) {
    const int state = states[position];
    const int previous = baseState[position];
    if (state != previous) {
      baseState[position] = state;
      baseFrames[position] = 0;
    }
    ++baseFrames[position];
    if (!(running[position].targetBase >= 0 || following) || ballDead || ballInAir) continue;
    if (AudioQuery::OnBaseBool(position) || AudioQuery::ForcedRunnerBool(position)) continue;
    if (previous == 6 && (state == -1 || state == 0) && inPlay(4)) {
      homeCallCandidate = position;
      homeCallClose = closePlay(4) ? 1 : 0;
      if (pendingHomeCallSlot == position) {
        const int close = homeCallClose;
        pendingHomeCallSlot = homeCallCandidate = -1;
        PostBaseCall(position, 4, close);
      }
    } else if ((state == 1 || state == 3 || state == 5) && baseFrames[position] == 10) {
      const int base = (state + 1) / 2;
      if (inPlay(base)) PostBaseCall(position, base, closePlay(base) ? 1 : 0);
    }
  }
}

// Half a second after a runner took off: the runners not yet announced, by their bases.
void PlayByPlay::StealWatch() {
  if (GameClock() < stealWatchTime) return;
  stealWatchArmed = 0;
  int mask = 0;
  for (RunningRecord& r : running) {
    if (r.targetBase >= 0 && !r.announced) {
      r.announced = 1;
      mask |= pxp::BaseBit(r.startBase);
    }
  }
  if (mask) Say(110, {mask});
}

// ---- the tuning page ----------------------------------------------------------------------

namespace {
void IdleEdited(void*) {
  if (g_audioTuning.pbpMinIdle < 0) g_audioTuning.pbpMinIdle = 0;
  if (g_audioTuning.pbpMaxIdle < 0) g_audioTuning.pbpMaxIdle = 0;
}
// The logging toggles keep 0 or 1; the debug logging they would switch logs nothing here.
void LoggingEdited(void* user) {
  PlayByPlay* me = static_cast<PlayByPlay*>(user);
  me->usLogging = me->usLogging ? 1 : 0;
  me->jLogging = me->jLogging ? 1 : 0;
  me->usLoggingShadow = me->usLogging;
  me->jLoggingShadow = me->jLogging;
}
void ProtoEdited(void* user) {
  PlayByPlay* me = static_cast<PlayByPlay*>(user);
  me->useProtoData = me->useProtoData ? 1 : 0;
  if (me->useProtoData == me->useProtoDataShadow) return;
  me->useProtoDataShadow = me->useProtoData;
  me->primary.PrototypeExcludeSet(me->useProtoData ? 0 : 1);
}
}  // namespace

void PlayByPlay::AddTuning() {
  if (tuningPage) return;
  DebugMenu* page = tuningPage = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Play by Play");
  DebugMenu_AddInt(page, "DIZU TIMER", &dizuTimer, 0);
  DebugMenu_AddIntStep(page, "Idle msec min", &g_audioTuning.pbpMinIdle, 1000, IdleEdited, this);
  DebugMenu_AddIntStep(page, "Idle msec max", &g_audioTuning.pbpMaxIdle, 1000, IdleEdited, this);
  DebugMenu_AddIntStep(page, "Toggle US DIZU Logging", &usLogging, 1, LoggingEdited, this);
  DebugMenu_AddIntStep(page, "Toggle JSKAT Logging", &jLogging, 1, LoggingEdited, this);
  DebugMenu_AddIntStep(page, "Use DIZU Prototype Data", &useProtoData, 1, ProtoEdited, this);
}
