/*
 * Turns game events into requests on channel 0 of one speech project and steps that channel.
 * OnEvent reads the settings and the half-inning, may silence the announcer and the crowd's chant,
 * and queues a request through Say; Update lets the project serve it, and GetPlayParams routes the
 * chosen fragment. g_state carries the half-inning, the fade mark and the menu mark between these
 * calls. Update does nothing until the project is loaded, and event 14 must come before the events
 * that depend on the half, which otherwise see inning 1, top.
 */
#include "src/Audio/music.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "platform/halt.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/pa_announcer.h"
#include "src/Audio/sound_man.h"

namespace {

struct MusicChannel {
  int32_t mask, submix, streamArg;
};
constexpr MusicChannel kChannels[4] = {
    {1, SUBMIX_MUSIC_INGAME, 1}, {2, SUBMIX_MUSIC_BROADCAST, 5}, {4, SUBMIX_MUSIC_FE, 5}, {8, SUBMIX_MUSIC_HOMERUN, 1}};

}  // namespace

void DIZU_Music::GetPlayParams(const Fragment* f, int* volume, int* p, int* extra, int* flags) {
  const MusicChannel* c = nullptr;
  for (const MusicChannel& k : kChannels) {
    // The mask is compared whole, not bit by bit: 3, which is 1 and 2 together, matches no row and
    // ends in the halt below.
    if (static_cast<int32_t>(f->channelMask) == k.mask) c = &k;
  }
  if (!c) plat::Halt("Unhandled Music channel!\n");
  StreamArgSet(0, c->streamArg);
  submix = c->submix;
  *volume = SoundMan::GetVolume(submix, 1024);
  *p = pan;
  *extra = 0;
  *flags |= 8;
}

namespace Music {
namespace {

State g_state;

uint8_t* Settings() { return LowMem_Settings(); }
// A missing settings block reads as 0, so NextTrack then gives 1 and GameTypeGet gives 0.
int Setting(int n) { return Settings() ? Settings()[n] : 0; }
void Say(int event, std::initializer_list<int32_t> words, int player = -1) {
  SpeechSay(Project(), event, words, "MUSIC", player);
}

// The last track is kept in setting 93, so the cycle goes on from call to call: a stored 1 gives
// 2, 2 gives 3, and 3 or another value gives 1.
int NextTrack() {
  const int last = Setting(93);
  const int track = last == 1 ? 2 : (last == 2 ? 3 : 1);
  if (Settings()) Settings()[93] = static_cast<uint8_t>(track);
  return track;
}
void StopAnnouncer() {
  if (!PA::IdleBool()) PA::Stop();
}
void StopChant() {
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  if (!crowd->ChantIdleBool()) crowd->ChantStop();
}
bool Playing(int state) { return state == DIZU717::kStarted || state == DIZU717::kPlaying; }
// The mark stays set until Update finds the channel idle. Callers test it first, so a running fade
// is not sent again.
void FadeOut(int time) {
  g_state.fading = 1;
  snd_SoundFade(Project().ChannelHandleGet(0), -4, time, 2);
}

void BatterMusic(const void* p) {
  if (!LowMem_GameTeam(SpeechWord(p, 0) == 0 ? 0 : 1)) return;
  const int player = BatterUpPlayerGet(p).player;
  // The selection is shared with other users of PlayerStats, so it is saved here and put back at
  // the end. The early return above comes before the change and has nothing to restore.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(0);
  const PlayerRecord* record = LowMem_Player(player);
  PlayerStats* stats = record ? PlayerStats::Get(record) : nullptr;
  // With no record or no stats the ratio is 0, which BattingClass puts in class 0.
  const float x = stats ? stats->BattingRatio(0) : 0.0f;
  const int gameType = Setting(1);
  const int sideValue = (gameType == 3 || gameType == 7) ? -1 : (g_state.topHalf ? 1 : 0);
  int16_t team = 0;
  if (TeamRecord* first = LowMem_GameTeam(g_state.topHalf ? 0 : 1)) std::memcpy(&team, first->header + TeamRecord::kClubCode, 2);
  Say(1, {sideValue, BattingClass(x), team}, player);
  PlayerStats::SetSelect(keep);
}

int OnLoad(int, const void*, uint64_t) {
  Load();
  return 0;
}
int OnEventTrampoline(int event, const void* payload, uint64_t) {
  OnEvent(event, payload);
  return 0;
}
const int kHandled[] = {3, 4, 11, 14, 24, 48, 16, 17, 21, 66, 79};

}  // namespace

State& StateGet() { return g_state; }

DIZU_Music& Project() {
  static DIZU_Music project;
  return project;
}

// The average is a fraction; the classes part at .151, .226 and .425.
int BattingClass(float average) {
  // Rounding to whole thousandths comes before the comparison, so a float just under an edge still
  // reaches it: 0.1506 becomes 151 and class 1, while 0.1504 becomes 150 and class 0.
  const long thousandths = std::lround(static_cast<double>(average) * 1000.0);
  return thousandths < 151 ? 0 : (thousandths < 226 ? 1 : (thousandths < 425 ? 2 : 3));
}

void Init() { SpeechLifeInit(g_state, OnLoad, true); }

int Load() {
  return SpeechLifeLoaded(g_state,
                          Project().LoadProject(1, 3, 30, nullptr, 1, SUBMIX_MUSIC_INGAME, "cdrom0:\\SOUND\\MUSIC.SKX;1",
                                                "SOUND\\MUSIC.CTL", 8),
                          kHandled, OnEventTrampoline);
}

void DeInit() { SpeechLifeEnd(g_state, Project(), OnLoad, kHandled, OnEventTrampoline); }

int IdleBool() { return SpeechLifeIdleBool(g_state, Project()); }

int GameTypeGet() {
  const int type = Setting(1);
  if (type == 1) return Setting(58) == 6 ? 2 : 0;
  if (type == 7) return 1;
  if (type >= 9) std::printf("PlayByPlay: Unhandled gameType\n");
  return 0;
}

void OnEvent(int event, const void* p) {
  State& s = g_state;
  DIZU_Music& project = Project();
  switch (event) {
    case 3:
      project.submix = SUBMIX_MUSIC_FE;
      s.menuMusic = 1;
      Say(8, {NextTrack()});
      break;
    case 4:
      s.menuMusic = 0;
      project.StopChannel(0);
      break;
    case 11:
      StopAnnouncer();
      StopChant();
      // The queue is emptied before request 3 goes in; the other way round the flush would drop
      // the new request too.
      project.FlushRow(0);
      if (!s.fading && Playing(project.ChannelStateGet(0))) FadeOut(120);
      Say(3, {GameTypeGet()});
      break;
    case 14:
      s.inning = SpeechWord(p, 0);
      s.topHalf = SpeechWord(p, 1);
      break;
    case 16:
      // In the top of the seventh the announcer makes its own call on this same event
      // (PA::InningTrigger), so music must neither stop it nor ask for a piece.
      if (s.inning == 7 && s.topHalf) break;
      StopAnnouncer();
      StopChant();
      Say(2, {GameTypeGet()});
      break;
    case 17:
      StopAnnouncer();
      StopChant();
      Say(4, {GameTypeGet()});
      break;
    case 21:
      Say(7, {});
      break;
    case 24:
      BatterMusic(p);
      break;
    case 48: {
      const int state = project.ChannelStateGet(0);
      project.FlushRow(0);
      if (!s.fading && Playing(state)) FadeOut(960);
      break;
    }
    case 66:
      StopAnnouncer();
      StopChant();
      if (Setting(1) == 3) {
        Say(9, {});
      } else {
        const int side = Setting(1) == 7 ? 255 : (s.topHalf ? 1 : 0);
        int16_t team = 0;
        if (TeamRecord* first = LowMem_GameTeam(s.topHalf ? 0 : 1)) std::memcpy(&team, first->header + TeamRecord::kClubCode, 2);
        Say(5, {side, GameTypeGet(), team});
      }
      break;
    default:
      break;
  }
}

void Update() {
  State& s = g_state;
  if (!s.loaded) return;
  DIZU_Music& project = Project();
  const bool idle = IdleBool();
  // A waiting request can leave the channel idle, so the queue is checked as well; without that,
  // each step would add another track.
  if (idle && s.menuMusic && project.QueueLengthGet(0) == 0) Say(0, {NextTrack()});
  if (idle) s.fading = 0;
  // Outside the menus a queued piece waits here while the announcer or a chant sounds. A piece
  // already playing must still be stepped, so the wait applies only when this channel is idle.
  if (!s.menuMusic && idle && !(PA::IdleBool() && GameCrowdSound::Instance()->ChantIdleBool())) return;
  project.Update(0);
}

}  // namespace Music
