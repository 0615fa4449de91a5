/*
 * Runs the home crowd's sound during a game: a looping bed that follows the tension, reactions to
 * plays, and yells and chants at random times. OnEvent turns game events into flags and into
 * reactions posted as event 86. Update then folds the flags, score, runners, outs and fading
 * reaction into totalController, 0 to 511, before the base class takes its own step. Rates assume
 * thirty updates a second. Init must come first; it waits for event 89, whose handler loads the
 * files and only then subscribes to the game events, and DeInit undoes this.
 */
#include "src/Audio/game_crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "core/team_record.h"
#include "platform/rand.h"
#include "scene/crowd.h"
#include "scene/world.h"
#include "sim/field_spots.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_query.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/crossfader.h"
#include "src/Audio/speech_request.h"
#include "src/Audio/music.h"
#include "src/Audio/pa_announcer.h"
#include "src/Audio/sound_man.h"

namespace {

// Weights of the base excitement in ExcitementGet, where 1 is the ceiling. W0 to W13 are added and
// W14 multiplies the sum in the bottom half. In the bottom of the ninth of nine, bases loaded, no
// outs and no score give 0.2 + 0.05 + 0.10 + 0.15 = 0.5, then 0.5 x 1.2 = 0.6.
constexpr float W0 = 0.2f, W1 = 0.05f, W2 = 0.10f, W3 = 0.15f, W4 = 0.05f, W5 = 0.10f, W6 = 0.20f, W7 = 0.10f,
                W8 = 0.20f, W9 = 0.30f, W10 = 0.10f, W11 = 0.10f, W12 = 0.5f, W13 = 1.0f, W14 = 1.2f;

// Used both to subscribe and to unsubscribe, so the two stay matched. A new case in OnEvent is not
// reached through these subscriptions until its number is added here.
const int kEvents[] = {14, 16, 24, 47, 48, 49, 52, 51, 55, 30, 31, 36, 37, 69, 60, 68, 66, 110, 67, 28,
                       61, 43, 95, 44, 39, 29, 101, 79, 38, 46, 64, 17, 21, 22, 23, 74, 76, 9, 92, 93, 11, 88};

// The event system passes back a 64-bit user value, which here is the crowd object's address; the
// object must therefore stay alive until DeInit has unsubscribed it.
int OnGameEvent(int event, const void* payload, uint64_t user) {
  reinterpret_cast<GameCrowdSound*>(user)->OnEvent(event, payload);
  return 0;
}
int OnLoaded(int, const void*, uint64_t user) {
  reinterpret_cast<GameCrowdSound*>(user)->SoundSetLoaded();
  return 0;
}

// Event payloads are read as arrays of 32-bit words. Nothing checks the length or a null pointer,
// so a case may only read words that its event carries.
int32_t Word(const void* p, int i) { return static_cast<const int32_t*>(p)[i]; }
float Float(const void* p, int i) { return static_cast<const float*>(p)[i]; }

}  // namespace

// Created on first use and kept in the base class's pointer. The cast holds only as long as
// whatever is stored there is a GameCrowdSound.
GameCrowdSound* GameCrowdSound::Instance() {
  if (!s_instance) s_instance = new GameCrowdSound();
  return static_cast<GameCrowdSound*>(s_instance);
}

// Puts the game state back to the top of the first inning. A next time of 0 means that none has
// been drawn yet. Clearing the loaded flags does not unload the projects, and DeInit relies on
// those flags, so unload before resetting.
void GameCrowdSound::Reset() {
  CrowdSound::Reset();
  nextYellTime = nextChantTime = nextCallTime = 0;
  yellsLoaded = chantsLoaded = 0;
  bedStarted = hitReacted = finalDecider = seriesDecider = 0;
  inning = 1;
  topHalf = 1;
  batterId = basesAtPitch = bounceCount = catchReacted = ballInPlay = homeRunHit = 0;
  recentAction = 1;
  runnerAdvanced = homeRunCelebration = gameEnded = paused = idleCamera = 0;
  crowdFade = 1.0f;
  volumeRamp = bedVolume = 0;
  lastMovieFrame = -1;
  controllerDetached = 0;
  testIntensity = 1;
  testCooldown = 0;
  chantLogging = 0;
}

void GameCrowdSound::Init(int mode) {
  Reset();
  CrowdSound::Init(mode);
  EventMan::Subscribe(89, OnLoaded, reinterpret_cast<uint64_t>(this), 2);
}

// Loads the bed file and the two speech projects, then opens the way for game events. A project
// that fails to load leaves its flag at zero, and the steps that use it are skipped.
void GameCrowdSound::SoundSetLoaded() {
  size_t size = 0;
  int owned = 0;
  crowdFile = static_cast<uint8_t*>(SoundMan::ReadFile("SOUND\\CROWD.XFX", &size, &owned, 0, 0, nullptr));
  // Remembers whether the buffer belongs to this object: only then is it counted in the audio
  // memory here and released by ReloadCrossFader.
  crowdFileOwned = owned;
  if (owned) SoundMan::audioMemory += static_cast<int32_t>(size);
  yellsLoaded = yells.LoadProject(1, 2, 20, nullptr, 4, SUBMIX_CROWD_YELLS, "cdrom0:\\SOUND\\YELLS.SKX;1",
                                  "SOUND\\YELLS.CTL", 3);
  chantsLoaded = chants.LoadProject(1, 3, 30, nullptr, 4, SUBMIX_CROWD_CHANTS, "cdrom0:\\SOUND\\CHANTS.SKX;1",
                                    "SOUND\\CHANTS.CTL", 4);
  yells.extraStreamFlag = chants.extraStreamFlag = 1;
  const uint64_t me = reinterpret_cast<uint64_t>(this);
  for (int e : kEvents) EventMan::Subscribe(e, OnGameEvent, me, e == 92 ? 3 : 2);
}

// The flags decide what gets unloaded, so they are cleared after the unloading and not before.
void GameCrowdSound::DeInit() {
  if (yellsLoaded) yells.UnloadProject();
  if (chantsLoaded) chants.UnloadProject();
  yellsLoaded = chantsLoaded = 0;
  EventMan::Unsubscribe(89, OnLoaded, -1);
  for (int e : kEvents) EventMan::Unsubscribe(e, OnGameEvent, -1);
  CrowdSound::DeInit();
}

// A zero in the settings byte stands for a game of nine innings.
int GameCrowdSound::Innings() {
  const int n = LowMem_Settings()[5];
  return n > 0 ? n : 9;
}

int GameCrowdSound::ExcitementGet() {
  const int N = Innings();
  const int H = AudioQuery::RunsGet(1), A = AudioQuery::RunsGet(0);
  if (reactionExcitement > 0.0f) {
    reactionExcitement = static_cast<float>(reactionExcitement - g_audioTuning.crowdReleasePerSecond / 30.0);
    if (reactionExcitement < 0.0f) reactionExcitement = 0.0f;
  }
  // Tension grows with the inning up to W0: the fifth of nine gives about 0.11, and extra innings
  // stay at 0.2.
  float b = std::min(static_cast<float>(inning) / static_cast<float>(N) * W0, W0);
  const bool first = AudioQuery::BasePathBool(1, 2), second = AudioQuery::BasePathBool(3, 4),
             third = AudioQuery::BasePathBool(5, 7);
  const int r = first + second + third;
  if (first) b += W1;
  if (second) b += W2;
  if (third) b += W3;
  // Compares the fielding side's lead d with the runners r. If d is below r, the runners alone
  // could put the batting side ahead; if equal, they could tie it. A lead of one with two on adds
  // W8, or W9 in the home half of the last inning. A trailing fielding side adds nothing, nor does
  // a game without runs.
  if (H + A > 0) {
    const int Bt = topHalf ? A : H, Fd = topHalf ? H : A;
    const int d = Fd - Bt;
    if (d >= 0 && d < r) b += (inning >= N && !topHalf) ? W9 : W8;
    else if (d == r && d > 0) b += W7;
  }
  if (finalDecider) b += W11;
  else if (seriesDecider) b += W10;
  const int outs = AudioQuery::OutsGet();
  if (inning >= N && ((topHalf && A > H) || H > A)) {
    if (outs == 1) b += W5;
    if (outs == 2) b += W6;
  } else if (outs == 2) {
    b += W4;
  }
  if (homeRunCelebration) b += W12;
  if (gameOverMoment) b += W13;
  // Placed after the additions so that nothing, not even a winning moment, keeps the bed tense
  // once the game has ended.
  if (gameEnded) b = 0.0f;
  // The home side bats in the bottom half, so its crowd is a fifth more excited; the cap follows
  // the multiplication to keep the result within 1.
  if (!topHalf) b *= W14;
  b = std::min(b, 1.0f);
  reactionExcitement = std::min(reactionExcitement, 1.0f);
  // The stadium's animated crowd cheers more between reactions as the game grows tense.
  if (ProCrowd* stands = World::ProCrowdGet()) stands->controller.baseExcitement = b;
  // A step of 1/240 at thirty calls a second takes eight seconds from full to silent. The fade
  // multiplies only the base part below, so a reaction during a pause keeps its strength.
  if (paused || idleCamera) crowdFade = std::max(0.0f, crowdFade - 1.0f / 240.0f);
  else crowdFade = std::min(1.0f, crowdFade + 1.0f / 240.0f);
  baseExcitement = b * crowdFade;
  const float I = g_audioTuning.crowdBaseInfluence;
  reactionInfluence = 1.0f - I;
  baseController = static_cast<int>(baseExcitement * I * 511.0f);
  reactionController = static_cast<int>(reactionExcitement * (1.0f - I) * 511.0f);
  totalExcitement = baseExcitement * I + reactionExcitement * (1.0f - I);
  return std::clamp(static_cast<int>(totalExcitement * 511.0f), 0, 511);
}

// The order matters: the excitement is worked out first, the ramp may then raise it, and the base
// class's Update runs after both. Detaching the controller leaves the value to the tuning page and
// also halts the release and the fade.
void GameCrowdSound::Update() {
  if (!controllerDetached) totalController = ExcitementGet();
  if (volumeRamp) {
    const int V = SoundMan::GetVolume(SUBMIX_CROWD_LOOPS, 1024);
    // Adds a thirtieth of the target a step, about a second from silence. With V at 1000 the step
    // is 33, so 30 steps reach 990 and the next is cut to 1000. A bed already louder than V drops
    // to it at once.
    bedVolume += V / 30;
    if (bedVolume >= V) {
      bedVolume = V;
      volumeRamp = 0;
    }
    if (crowdHandle >= 0) CrossFader_SetVolume(crowdHandle, bedVolume);
    // The excitement climbs along with the volume. Writing it back as a reaction lets it die away
    // through the usual release once the ramp is over.
    totalController = std::min(511, totalController + 4);
    reactionExcitement = static_cast<float>(totalController) / 511.0f;
  }
  CrowdSound::Update();
  if (testCooldown > 0) --testCooldown;
  if (yellsLoaded) {
    YellsStep();
    yells.Update(0);
  }
  if (chantsLoaded) ChantsUpdate();
}

void GameCrowdSound::ChantsUpdate() {
  // Runs even while chants are held back. A waiting request keeps the row from counting as idle,
  // so timed chants do not pile up behind it.
  ChantsStep();
  // A queued chant waits while the music or the announcer speaks; one already under way
  // plays on.
  if (!ChantIdleBool() || (Music::IdleBool() && PA::IdleBool())) chants.Update(0);
}

namespace {
// Both tests are needed: a request may be queued while the channel is still idle.
bool RowIdle(const DIZU717& project) {
  return project.QueueLengthGet(0) == 0 && project.ChannelStateGet(0) == DIZU717::kIdle;
}
// now + min + a random share of (max - min), or now + min when max is not above min.
int64_t Deadline(int64_t now, int lo, int hi) {
  // The random number is made unsigned so that a negative one cannot pull the time below the
  // minimum. Limits of 4000 and 10000 give 4000 to 9999 ms from now; the maximum itself is not
  // reached.
  return now + lo + (hi > lo ? static_cast<int64_t>(static_cast<uint32_t>(plat::Rand()) % static_cast<uint32_t>(hi - lo)) : 0);
}
}  // namespace

// A project that is not loaded counts as idle, so nobody waits for a chant that cannot come. The
// queue is not considered here.
bool GameCrowdSound::ChantIdleBool() { return !chantsLoaded || chants.ChannelStateGet(0) == DIZU717::kIdle; }

void GameCrowdSound::ChantStop() {
  if (chantsLoaded) chants.StopChannel(0);
}

// The code is copied out bytewise because it sits at a byte offset in the header, then widened
// from 16 bits with its sign. A missing team gives 0.
int32_t GameCrowdSound::ClubWord(int side) {
  const TeamRecord* t = LowMem_GameTeam(side);
  if (!t) return 0;
  int16_t w;
  std::memcpy(&w, t->header + TeamRecord::kClubCode, 2);
  return w;
}

// Codes the score from the home side: a lead of 0 to 5 is itself and a larger one 6; a deficit of
// 1 to 5 is 101 to 105 and a larger one 106. Home 2, away 5 gives 103.
int32_t GameCrowdSound::ScoreCode() {
  const int d = AudioQuery::RunsGet(1) - AudioQuery::RunsGet(0);
  if (d >= 0) return d > 5 ? 6 : d;
  return d < -5 ? 106 : 100 - d;
}

// First base is bit 0, second bit 1 and third bit 2, so first and third make 5 and loaded bases 7.
int32_t GameCrowdSound::BasesMask() {
  return AudioQuery::BasePathBool(1, 2) | AudioQuery::BasePathBool(3, 4) << 1 | AudioQuery::BasePathBool(5, 7) << 2;
}

// Passes the words as raw bytes, four to a word. Their number and order depend on the event: seven
// for the timed chant 0, three for the home run chant 5. Without the project the chant is dropped.
void GameCrowdSound::Chant(int event, std::initializer_list<int32_t> words) {
  if (!chantsLoaded) return;
  SpeechNote("CHANT", event, words);
  chants.Request(0, event, words.begin(), static_cast<int>(words.size() * 4), -1);
}

// The yells come sooner the louder the crowd; a call to the umpire now and then.
void GameCrowdSound::YellsStep() {
  const int64_t now = SoundMan::NowMsec();
  const AudioTuningBlock& t = g_audioTuning;
  const int32_t excited = totalExcitement > 0.5f ? 1 : 0;
  if (RowIdle(yells)) {
    // Both limits shrink as the controller rises: a minimum of 4000 ms becomes 2003 at 255 and
    // zero at 511, where a yell is due as soon as the row is idle.
    const int X = totalController;
    const int lo = t.yellsMinTrigger * (511 - X) / 511, hi = t.yellsMaxTrigger * (511 - X) / 511;
    // Zero means that no time is set. A time drawn while the crowd was quiet is pulled in when it
    // grows louder, so the wait never exceeds the current maximum.
    if (nextYellTime == 0) nextYellTime = Deadline(now, lo, hi);
    else if (now + hi < nextYellTime) nextYellTime = now + hi;
    if (now >= nextYellTime) {
      const int32_t w[3] = {ClubWord(1), ClubWord(0), excited};
      SpeechNote("YELL", 0, {w[0], w[1], w[2]});
      yells.Request(0, 0, w, 12, -1);
      nextYellTime = 0;
    }
  } else {
    nextYellTime = 0;
  }
  // Asked again because the yell above may just have filled the row. The call's waiting time is
  // not scaled by the excitement and, unlike the yell's, survives a busy row.
  if (RowIdle(yells)) {
    if (nextCallTime == 0) nextCallTime = Deadline(now, t.yellsMinTrigger, t.yellsMaxTrigger);
    if (now >= nextCallTime) {
      SpeechNote("YELL", 1, {excited});
      yells.Request(0, 1, &excited, 4, -1);
      nextCallTime = 0;
    }
  }
}

// A chant now and then (queued chants wait for the music and the announcer to fall silent).
void GameCrowdSound::ChantsStep() {
  const int64_t now = SoundMan::NowMsec();
  if (RowIdle(chants)) {
    if (nextChantTime == 0) nextChantTime = Deadline(now, g_audioTuning.chantsMinTrigger, g_audioTuning.chantsMaxTrigger);
    if (now >= nextChantTime) {
      Chant(0, {ClubWord(1), ClubWord(0), topHalf ? 0 : 1, recentAction != 0 ? 1 : 0, std::min(inning, 10), ScoreCode(),
                BasesMask()});
      nextChantTime = 0;
    }
  } else {
    // A chant from any source discards the pending time, so the next wait is counted from when the
    // row falls idle again.
    nextChantTime = 0;
  }
}

// The volume is set before the start so that the loop does not begin at another level. Without the
// file or a free fader nothing starts, and callers must keep testing crowdHandle for a negative
// value.
void GameCrowdSound::BedStart(int volume) {
  if (!crowdFile) return;
  crowdHandle = CrossFader_AddCrossFader(crowdFile, SoundMan::Slot(1)->handle);
  if (crowdHandle < 0) return;
  bedVolume = volume;
  CrossFader_SetVolume(crowdHandle, volume);
  CrossFader_Start(crowdHandle);
}

// Reactions go out as event 86 rather than as a direct call to Reaction, the same road that the
// tuning page's test buttons take.
void GameCrowdSound::Post(int category, int intensity) {
  const ReactionEvent e{category, intensity, 1};
  EventMan::Post(86, &e, 0);
}

// The first pair is for the top half, when the visitors bat, and the second for the bottom half.
// The same play thus gets opposite answers from the home crowd.
void GameCrowdSound::PostHalf(int tc, int ti, int bc, int bi) {
  if (topHalf) Post(tc, ti);
  else Post(bc, bi);
}

// Tells whether this out ends the game: last inning or later, no tie, and in the top half only
// with the home side ahead. At 3-4 in the top of the ninth the home side still has to bat, so it
// is false. An out count of 0 is taken like 3.
bool GameCrowdSound::GameEndingOut() {
  const int outs = AudioQuery::OutsGet();
  const int H = AudioQuery::RunsGet(1), A = AudioQuery::RunsGet(0);
  return (outs == 3 || outs == 0) && inning >= Innings() && H != A && (!topHalf || H > A);
}

// Called for ordinary outs too, which get intensity 3. The final out gets 5 and sets
// gameOverMoment, whose weight of 1.0 alone takes the base excitement to its ceiling until the
// result arrives.
void GameCrowdSound::GameOverOut() {
  if (GameEndingOut()) {
    PostHalf(POSITIVE, 5, DISAPPOINTMENT, 5);
    gameOverMoment = 1;
  } else {
    PostHalf(POSITIVE, 3, DISAPPOINTMENT, 3);
  }
}

// Event 17, the result: the contest's crowd cheers its winner; a ball game's home crowd
// cheers or groans, the louder home-run calls when the game ends a playoff series. The
// moment is over either way, and so is any home run's celebration.
void GameCrowdSound::ContestResult() {
  gameOverMoment = 0;
  homeRunCelebration = 0;
  const uint8_t* settings = LowMem_Settings();
  if (settings[1] == 3) {
    Post(POSITIVE, 4);
    return;
  }
  const int home = AudioQuery::RunsGet(1), away = AudioQuery::RunsGet(0);
  bool seriesOver = false;
  if (settings[1] == 1) {
    if (settings[57] != 0) {
      seriesOver = true;
    } else if (const uint8_t* record = LowMem_PlayoffSeries(settings[58])) {
      uint32_t word;
      std::memcpy(&word, record, 4);
      const int club = settings[home >= away ? 2 : 3];
      // The stored wins do not yet count this game, hence the + 1. A winner with two wins in
      // series 0 to 3 reaches three and ends it; later series need four.
      const int wins = PackedFields::Get(word, 1) == club ? PackedFields::Get(word, 3) : PackedFields::Get(word, 4);
      seriesOver = wins + 1 >= (settings[58] <= 3 ? 3 : 4);
    }
  }
  if (home > away) Post(seriesOver ? HR_POSITIVE : POSITIVE, 5);
  else Post(seriesOver ? HR_NEGATIVE : NEGATIVE, 5);
}

// Marks a game that could decide a playoff series, at most one flag at a time. The limits are one
// win below those in ContestResult: two wins by either club in series 0 to 3, three later, with
// series 6 as the final. A nonzero byte 57 decides without looking at the record.
void GameCrowdSound::PlayoffFlagsSet() {
  finalDecider = seriesDecider = 0;
  const uint8_t* settings = LowMem_Settings();
  if (settings[1] != 1) return;
  const int series = settings[58];
  if (settings[57] != 0) {
    (series == 6 ? finalDecider : seriesDecider) = 1;
    return;
  }
  const uint8_t* record = LowMem_PlayoffSeries(series);
  if (record == nullptr) return;  // a series past the final changes nothing
  uint32_t word;
  std::memcpy(&word, record, 4);
  const int most = std::max(PackedFields::Get(word, 3), PackedFields::Get(word, 4));
  if (series == 6) {
    if (most >= 3) finalDecider = 1;
  } else if (most >= (series <= 3 ? 2 : 3)) {
    seriesDecider = 1;
  }
}

namespace {

GameCrowdSound* Crowd(void* user) { return static_cast<GameCrowdSound*>(user); }

// The page writes straight into the live values, so the limits are put back here after an edit; an
// influence outside 0 to 1 would give one part a negative share.
void LoopsEdited(void* user) {
  GameCrowdSound* c = Crowd(user);
  c->totalController = std::clamp(c->totalController, 0, 511);
  g_audioTuning.crowdBaseInfluence = std::clamp(g_audioTuning.crowdBaseInfluence, 0.0f, 1.0f);
  if (g_audioTuning.crowdReleasePerSecond < 0.0f) g_audioTuning.crowdReleasePerSecond = 0.0f;
}

// A minimum trigger above its maximum is let through; Deadline then adds the minimum alone.
void TestEdited(void* user) {
  AudioTuningBlock& t = g_audioTuning;
  t.yellsMinVolume = std::clamp(t.yellsMinVolume, 0, 1024);
  t.yellsMaxVolume = std::clamp(t.yellsMaxVolume, 0, 1024);
  for (int32_t* v : {&t.yellsMinTrigger, &t.yellsMaxTrigger, &t.chantsMinTrigger, &t.chantsMaxTrigger}) {
    if (*v < 0) *v = 0;
  }
  Crowd(user)->testIntensity = std::clamp(Crowd(user)->testIntensity, 1, 5);
}

// The chants project's logging switch: the projects keep no log, so there is nothing to
// switch.
void LoggingEdited(void*) {}

void Reload(void* user) { Crowd(user)->ReloadCrossFader(); }

// A menu action carries only a user pointer, so the category is built into the function, one
// instance for each button.
template <int kCategory>
void Test(void* user) {
  Crowd(user)->TestReaction(kCategory);
}

}  // namespace

// The cool-down is shared with the reload button and is counted down by Update, so it lasts about
// a second and does not move while Update is not called.
void GameCrowdSound::TestReaction(int category) {
  if (testCooldown != 0) return;
  const ReactionEvent e{category, testIntensity, 1};
  EventMan::Post(86, &e, 0);
  testCooldown = 30;
}

void GameCrowdSound::ReloadCrossFader() {
  if (testCooldown != 0) return;
  testCooldown = 30;
  // The fader was built on the old buffer, so it is stopped and removed before that buffer is
  // released. If the new read gives nothing, the handle stays -1 and the bed remains off.
  if (crowdHandle >= 0) {
    CrossFader_Stop(crowdHandle);
    CrossFader_Remove(crowdHandle);
    crowdHandle = -1;
  }
  if (crowdFile && crowdFileOwned) Heap::Release(crowdFile);
  size_t size = 0;
  int owned = 0;
  crowdFile = static_cast<uint8_t*>(SoundMan::ReadFile("SOUND\\CROWD.XFX", &size, &owned, 0, 0, nullptr));
  crowdFileOwned = owned;
  BedStart(SoundMan::GetVolume(SUBMIX_CROWD_LOOPS, 1024));
}

// Builds the page once. Its lines point into this object and the tuning block, so both must
// outlive the page. Read-only lines have a step of zero.
void GameCrowdSound::AddTuning() {
  if (tuningPage) return;
  DebugMenu* page = tuningPage = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Crowd Sound");
  DebugMenu_AddLabel(page, "---------------- LOOPS ---------------");
  DebugMenu_AddFloat(page, "Base Excitement Influence Percent", &g_audioTuning.crowdBaseInfluence, LoopsEdited, this,
                     0.01f);
  DebugMenu_AddFloat(page, "Reaction Excitement Influence Percent (R/O)", &reactionInfluence, nullptr, nullptr, 0.0f);
  DebugMenu_AddFloat(page, "Reaction release percent per second", &g_audioTuning.crowdReleasePerSecond, LoopsEdited,
                     this, 0.005f);
  DebugMenu_AddIntStep(page, "Total Excitement Controller", &totalController, 10, LoopsEdited, this);
  DebugMenu_AddFloat(page, "Base Excitement(R/O)", &baseExcitement, nullptr, nullptr, 0.0f);
  DebugMenu_AddInt(page, "Base Excitement Controller (R/O)", &baseController, 0);
  DebugMenu_AddFloat(page, "Reaction Excitement(R/O)", &reactionExcitement, nullptr, nullptr, 0.0f);
  DebugMenu_AddInt(page, "Reaction Excitement Controller (R/O)", &reactionController, 0);
  DebugMenu_AddAction(page, "Reload XFader", Reload, this);
  DebugMenu_AddToggle(page, "Disconnect xfade controller from game", &controllerDetached);
  DebugMenu_AddLabel(page, "---------------- REACTIONS ---------------");
  // The names are chosen by the number in lastReactionType, so their order has to follow the
  // reaction categories.
  DebugMenu_AddChoice(page, "Last Reaction Type",
                      "| POSITIVE | NEGATIVE | DISAPPOINTMENT | ANTICIPATION | HR_POSITIVE | HR_NEGATIVE | "
                      "HR_DISAPPOINTMENT | GAME_INTRO",
                      &lastReactionType, nullptr, nullptr);
  DebugMenu_AddInt(page, "Last Reaction Intensity", &lastReactionIntensity, 0);
  DebugMenu_AddLabel(page, "---------------- EVENT TEST --------------");
  DebugMenu_AddIntStep(page, "Crowd level", &testIntensity, 1, TestEdited, this);
  DebugMenu_AddAction(page, "Do Crowd Pos", Test<POSITIVE>, this);
  DebugMenu_AddAction(page, "Do Crowd Neg", Test<NEGATIVE>, this);
  DebugMenu_AddAction(page, "Do Crowd Dis", Test<DISAPPOINTMENT>, this);
  DebugMenu_AddAction(page, "Do Crowd Ant", Test<ANTICIPATION>, this);
  DebugMenu_AddAction(page, "Do HR Crowd Pos", Test<HR_POSITIVE>, this);
  DebugMenu_AddAction(page, "Do HR Crowd Neg", Test<HR_NEGATIVE>, this);
  DebugMenu_AddAction(page, "Do HR Crowd Dis", Test<HR_DISAPPOINTMENT>, this);
  DebugMenu_AddAction(page, "Do Game Intro", Test<GAME_INTRO>, this);
  DebugMenu_AddLabel(page, "---------------- YELLS ---------------");
  DebugMenu_AddIntStep(page, "Max Volume", &g_audioTuning.yellsMaxVolume, 10, TestEdited, this);
  DebugMenu_AddIntStep(page, "Min Volume", &g_audioTuning.yellsMinVolume, 10, TestEdited, this);
  DebugMenu_AddIntStep(page, "Min Trigger msecs", &g_audioTuning.yellsMinTrigger, 250, TestEdited, this);
  DebugMenu_AddIntStep(page, "Max Trigger msecs", &g_audioTuning.yellsMaxTrigger, 250, TestEdited, this);
  DebugMenu_AddLabel(page, "---------------- CHANTS --------------");
  DebugMenu_AddIntStep(page, "Min Trigger msecs", &g_audioTuning.chantsMinTrigger, 500, TestEdited, this);
  DebugMenu_AddIntStep(page, "Max Trigger msecs", &g_audioTuning.chantsMaxTrigger, 500, TestEdited, this);
  DebugMenu_AddIntStep(page, "Toggle Chant DIZU Logging", &chantLogging, 1, LoggingEdited, this);
}

// Keeps the game state that ExcitementGet reads and picks the reaction for each event. Innings,
// runs and bed volume are fetched before the switch, for the cases to share.
void GameCrowdSound::OnEvent(int event, const void* p) {
  const int N = Innings();
  const int H = AudioQuery::RunsGet(1), A = AudioQuery::RunsGet(0);
  const int V = SoundMan::GetVolume(SUBMIX_CROWD_LOOPS, 1024);
  switch (event) {
    case 14:
      inning = Word(p, 0);
      topHalf = Word(p, 1);
      break;
    case 16:
      // The seventh-inning stretch.
      if (inning == 7 && topHalf && chantsLoaded) {
        // This chant takes no words, so a single zero byte is sent. It needs topHalf still set, so
        // it must come before event 14 announces the bottom half.
        const uint8_t none = 0;
        SpeechNote("CHANT", 2, {});
        chants.Request(0, 2, &none, 1, -1);
      }
      break;
    case 24:
      if (TeamRecord* team = LowMem_GameTeam(Word(p, 0) ? 1 : 0)) {
        batterId = team->roster.PlayerAtPosition(Word(p, 1));
      }
      recentAction = 1;
      if (!topHalf) Post(POSITIVE, 2);
      else if (Word(p, 2)) Post(NEGATIVE, 3);
      else Post(POSITIVE, 1);
      break;
    case 47:
    case 48:
    case 49:
      // Forgets what happened on the previous pitch. Only event 47 also notes the runners, so that
      // events 29 and 30 can judge the bases as they stood before anyone moved.
      bounceCount = catchReacted = ballInPlay = homeRunHit = recentAction = runnerAdvanced = 0;
      if (event == 47) {
        basesAtPitch = AudioQuery::BasePathBool(1, 2) | AudioQuery::BasePathBool(3, 4) << 1 |
                       AudioQuery::BasePathBool(5, 7) << 2;
      }
      break;
    case 52:
      // The contest has no count to follow, so the crowd is pleased or disappointed with even
      // odds. In a game, word 4 tells a strike from a ball; a third strike or fourth ball gets no
      // reaction here.
      if (LowMem_Settings()[1] == 3) {
        const uint32_t r = RandomLcg_Next(&RandomLcg_State);
        if (r % 100 < 50) Post(POSITIVE, 1);
        else Post(DISAPPOINTMENT, 1);
      } else if (Word(p, 4) && (AudioQuery::StrikesGet() == 1 || AudioQuery::StrikesGet() == 2)) {
        PostHalf(POSITIVE, 2, DISAPPOINTMENT, 2);
      } else if (!Word(p, 4) && AudioQuery::BallsGet() >= 1 && AudioQuery::BallsGet() <= 3) {
        PostHalf(DISAPPOINTMENT, 1, POSITIVE, 1);
      }
      break;
    case 51:
    case 55:
      Post(ANTICIPATION, 3);
      break;
    case 30:
      PostHalf(DISAPPOINTMENT, 4, NEGATIVE, 5);
      // With the bases loaded and the score level in the home half of the last inning, this forces
      // in the winning run.
      if (basesAtPitch == 7 && inning >= N && !topHalf && H == A) gameOverMoment = 1;
      recentAction = 1;
      break;
    case 31:
      Post(NEGATIVE, 5);
      break;
    case 36:
      ballInPlay = 1;
      hitReacted = catchReacted = 0;
      break;
    case 37: {
      if (hitReacted) break;
      hitReacted = 1;
      // Distance over the ground from base point 0, height left out. Offsets of 200 and 250 give
      // about 320, so the crowd holds its breath instead of cheering; word 1 overrides the
      // distance.
      const float x = Float(p, 2) - g_basePoints[0].x, z = Float(p, 4) - g_basePoints[0].z;
      const float D = std::sqrt(x * x + z * z);
      if (Word(p, 1)) Post(ANTICIPATION, LowMem_Settings()[1] == 3 ? 1 : 5);
      else if (D > 300.0f) Post(ANTICIPATION, 1);
      else if (D > 200.0f) Post(POSITIVE, 3);
      else Post(POSITIVE, 2);
      break;
    }
    case 69:
      // The first bounce ends a held anticipation. The count also lets event 60 tell a ball that
      // has bounced from one taken in the air, which gets no reaction there.
      if (++bounceCount == 1) ReactionStop();
      break;
    case 60:
      ReactionStop();
      if (ballInPlay && !catchReacted) {
        if (bounceCount >= 1) PostHalf(POSITIVE, 2, DISAPPOINTMENT, 2);
        catchReacted = 1;
      }
      break;
    case 68:
      if (Word(p, 2)) {
        ReactionStop();
        if (++bounceCount == 1) Post(DISAPPOINTMENT, 3);
      }
      ballInPlay = 0;
      break;
    case 66:
      ReactionStop();
      if (LowMem_Settings()[1] == 3) {
        Post(POSITIVE, 4);
        recentAction = homeRunHit = 1;
      } else {
        PostHalf(HR_NEGATIVE, 5, HR_POSITIVE, 5);
        recentAction = 1;
        Chant(5, {topHalf ? 0 : 1, ScoreCode(), std::min(inning, 10)});
        // The celebration adds 0.5 to the base excitement until event 110 or the result clears it.
        // homeRunHit makes the runs that follow in event 39 count as small, since the hit itself
        // has had its cheer.
        homeRunHit = homeRunCelebration = 1;
      }
      ballInPlay = 0;
      break;
    case 110:
      homeRunCelebration = 0;
      break;
    case 67:
      recentAction = 1;
      PostHalf(DISAPPOINTMENT, 4, POSITIVE, 4);
      ballInPlay = 0;
      break;
    case 28: {
      // The selected statistics set is shared, so the earlier choice is saved here and put back
      // after the lookup.
      const int selected = PlayerStats::Selected();
      PlayerStats::SetSelect(2);
      // The strikeout's payload names the batter: {36, batter id}; batting counter 36 is
      // his strikeouts.
      PlayerStats* s = PlayerStats::GetSet(LowMem_Player(Word(p, 1)), 2);
      int k = s ? s->Batting(36) : 0;
      // The chant takes 0 to 3 strikeouts as they are and 4 for more.
      if (k < 0 || k > 3) k = 4;
      PlayerStats::SetSelect(selected);
      const int outs = AudioQuery::OutsGet();
      if (!runnerAdvanced && outs != 3 && outs != 0) {
        Chant(1, {topHalf ? 0 : 1, k, std::min(inning, 10), ScoreCode(), BasesMask()});
      }
      GameOverOut();
      break;
    }
    case 61:
      GameOverOut();
      break;
    case 43:
      // The tests run from most to least important: a game-ending out outranks a play at base 4,
      // which outranks the number of runners and the flag in word 7.
      if (GameEndingOut()) {
        GameOverOut();
      } else if (Word(p, 5) == 4) {
        PostHalf(POSITIVE, Word(p, 7) ? 5 : 4, NEGATIVE, Word(p, 7) ? 5 : 4);
      } else if (!topHalf && (Word(p, 8) || AudioQuery::RunnersOnGet() >= 2)) {
        Post(NEGATIVE, 4);
      } else if (Word(p, 7)) {
        PostHalf(POSITIVE, 4, DISAPPOINTMENT, 4);
      } else {
        PostHalf(POSITIVE, 3, DISAPPOINTMENT, 3);
      }
      break;
    case 95:
      // Base 4 is left to event 39, which sizes the reaction by inning and score; answering here
      // as well would react twice.
      if (Word(p, 5) == 4) break;
      if (Word(p, 7)) PostHalf(NEGATIVE, 4, POSITIVE, 4);
      else PostHalf(DISAPPOINTMENT, 3, POSITIVE, 3);
      break;
    case 44:
      runnerAdvanced = 1;
      if (Word(p, 4) == 3) Post(POSITIVE, topHalf ? 3 : 4);
      else Post(POSITIVE, topHalf ? 2 : 3);
      break;
    case 39: {
      if (Word(p, 0) != 4) break;
      // Later innings make a run count for more, and the score already includes it. A run that
      // makes it 4-3 in the bottom of the ninth has D = 1 and R = 0, so it gets 5 and marks the
      // winning moment; a tying run there gets 4.
      const int D = H - A, R = N - inning;
      int n;
      if (homeRunHit) {
        n = 1;
      } else if (R >= 6) {
        n = topHalf ? 1 : 2;
      } else if (R >= 3) {
        n = topHalf ? 2 : 3;
      } else {
        n = 3;
        if (D == 0 || (topHalf && D == -1)) n = 4;
        if (!topHalf && D == 1) {
          n = 5;
          if (R <= 0) gameOverMoment = 1;
        }
      }
      if (!topHalf) Post(POSITIVE, n);
      else Post(homeRunHit ? NEGATIVE : DISAPPOINTMENT, n);
      break;
    }
    case 29: {
      Chant(4, {topHalf ? 0 : 1, std::min(inning, 10), ScoreCode(), BasesMask()});
      int n = 2;
      // Masks 3 and 6 are two runners on neighbouring bases. Loaded bases give 4, or 5 when the
      // score is level from the middle innings on.
      if (basesAtPitch == 3 || basesAtPitch == 6) {
        n = 3;
      } else if (basesAtPitch == 7) {
        if (inning >= N && !topHalf && H == A) {
          Post(POSITIVE, 5);
          gameOverMoment = 1;
          break;
        }
        n = inning < N / 2 ? 4 : (H == A ? 5 : 4);
      }
      PostHalf(NEGATIVE, n, POSITIVE, n);
      break;
    }
    case 101:
      ballInPlay = 0;
      ReactionStop();
      break;
    case 79:
      if (Word(p, 0) == 0) Chant(3, {topHalf ? 0 : 1, std::min(inning, 10), ScoreCode(), BasesMask()});
      PostHalf(POSITIVE, 3, NEGATIVE, 4);
      break;
    case 38:
      Post(NEGATIVE, 2);
      break;
    case 46:
      Post(POSITIVE, 1);
      break;
    case 64:
      PostHalf(NEGATIVE, 3, POSITIVE, 4);
      break;
    case 17:
      ContestResult();
      break;
    case 21:
      gameEnded = 1;
      break;
    case 22:
    case 23:
      // Event 22 sets both flags and 23 clears both; paused then drives the slow fade in
      // ExcitementGet.
      paused = recentAction = event == 22;
      break;
    case 74:
    case 76:
      idleCamera = recentAction = event == 74;
      break;
    case 9:
      // Starts the bed silent, for the frames of event 92 to bring up. bedStarted makes a later
      // event 11 raise this bed rather than start a second one.
      if (!bedStarted && crowdFile) BedStart(0);
      lastMovieFrame = -1;
      bedStarted = 1;
      break;
    case 92: {
      const int n = Word(p, 0);
      // A frame reported twice is skipped, or the excitement would climb twice for it.
      if (n == lastMovieFrame) break;
      lastMovieFrame = n;
      bool set = true;
      if (n <= 30) {
        // Volume by frame, with V at 1000: 200 at frame 15, 400 from 30 to 200, 700 at 260, and
        // from 320 on it is left alone.
        bedVolume = V * 40 / 100 * n / 30;
      } else if (n <= 200) {
        bedVolume = V * 40 / 100;
      } else if (n < 320) {
        bedVolume = V * 40 / 100 + V * 60 / 100 * (n - 200) / 120;
        totalController += 4;
      } else {
        set = false;
      }
      if (set && crowdHandle >= 0) CrossFader_SetVolume(crowdHandle, bedVolume);
      totalController = std::min(totalController, 511);
      reactionExcitement = static_cast<float>(totalController) / 511.0f;
      CrowdSound::Update();
      snd_Poll();
      break;
    }
    case 93:
      if (crowdHandle >= 0) {
        // Brings the bed to at least 60 percent however early the frames stopped, sets the
        // excitement near 0.7, and leaves the rest of the climb to the ramp in Update.
        if (bedVolume < 0.6 * V) {
          bedVolume = static_cast<int>(0.6 * V);
          CrossFader_SetVolume(crowdHandle, bedVolume);
        }
        totalController = 357;
        reactionExcitement = 357.0f / 511.0f;
      }
      CrowdSound::Update();
      while (snd_Poll()) {
      }
      volumeRamp = 1;
      break;
    case 88:
      AddTuning();
      break;
    case 11:
      // Without an earlier event 9 the bed starts straight at its full mix level; otherwise the
      // running bed is ramped up from wherever it stands.
      if (!bedStarted && crowdFile) BedStart(V);
      else if (bedStarted && bedVolume != V) volumeRamp = 1;
      bedStarted = 1;
      recentAction = 1;
      Post(GAME_INTRO, 5);
      PlayoffFlagsSet();
      break;
    default:
      break;
  }
}
