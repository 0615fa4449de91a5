/*
 * Turns game events into sound effects and runs the audio subsystems each frame. Init subscribes
 * the handlers in kSubscriptions, which hand each event to the GameAudio instance. The effect
 * methods move one of three emitters (ball, bat, player) to where the sound happens and play with
 * that emitter's volume and pan. OnEvent also reposts throws and animation tags as event 94, and
 * it asks for bank changes by setting pendingState and pendingTime. Update carries those changes
 * out over several frames, swapping the game effects in slot 2 with the fireworks in slot 3, while
 * effectsUsable silences the effect methods around a swap.
 */
#include "src/Audio/game_audio.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "scene/camera.h"
#include "vevuz/src/baframe.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/program.h"
#include "motion/player_motion.h"
#include "core/random_lcg.h"
#include "platform/halt.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "sim/play_ball.h"
#include "src/Audio/717snd/snd.h"
#include "core/debug_menu.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/music.h"
#include "src/Audio/pa_announcer.h"
#include "src/Audio/play_by_play.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/umpire_audio.h"

namespace {

// Event payloads are read by memcpy, which needs no alignment and no matching struct. The index
// counts words here but bytes in Float: Word(p, 7) reads from byte 28, Float(p, 16) from byte 16.
int32_t Word(const void* p, int i) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + 4 * i, 4);
  return v;
}
float Float(const void* p, int byte) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + byte, 4);
  return v;
}

// Update follows once all three coordinates are set, so the emitter never works from a half-moved
// position. Callers place an emitter before playing, because Play uses the volume and pan it holds
// at that moment.
void Place(SndEmitter& e, const Vec3& v) {
  e.emitterLocation[0] = v.x;
  e.emitterLocation[1] = v.y;
  e.emitterLocation[2] = v.z;
  e.Update();
}
void Place(SndEmitter& e, float x, float y, float z) { Place(e, Vec3{x, y, z}); }

const Vec3& PlatePoint() { return g_basePoints[0]; }
const Vec3& PitchingPoint() { return g_basePoints[5]; }

// Plays from slot 2, the game effects. No handle is kept, so a sound started here cannot be
// stopped later; the pitch sound in BallSounds calls the sound manager itself for that reason.
void Play(SndEmitter& e, int submix, int sound) {
  SoundMan::PlaySoundVolPan(submix, 2, sound, e.currentVolume, e.currentPan, nullptr);
}

// Event trampolines: one per handler, in subscription order.
GameAudio* Me(uint64_t user) { return reinterpret_cast<GameAudio*>(user); }
int OnButtons(int, const void* p, uint64_t u) {
  Me(u)->FrontEndButtons(Word(p, 0));
  return 0;
}
// Event 92 steps the sound manager alone, without the clock, the bank changes or the other
// subsystems that GameAudio::Update runs.
int OnMovieFrame(int, const void*, uint64_t) {
  SoundMan::Update();
  return 0;
}
int OnPlayer(int e, const void* p, uint64_t u) {
  Me(u)->PlayerSounds(e, p);
  return 0;
}
int OnBat(int e, const void* p, uint64_t u) {
  Me(u)->BatSounds(e, p);
  return 0;
}
int OnBall(int e, const void* p, uint64_t u) {
  Me(u)->BallSounds(e, p);
  return 0;
}
int OnOther(int e, const void* p, uint64_t u) {
  Me(u)->OnEvent(e, p);
  return 0;
}
int OnFirework(int, const void* p, uint64_t u) {
  Me(u)->FireworksHandler(Word(p, 0));
  return 0;
}

struct Subscription {
  int event;
  EventHandler handler;
};
// Init and DeInit both walk this table, so an entry added here is also removed again. An event may
// be listed with several handlers: 94 goes to the player and the bat, 30 and 50 to the player and
// the ball.
const Subscription kSubscriptions[] = {
    {2, OnButtons},   {88, OnOther},    {92, OnMovieFrame}, {11, OnOther},  {17, OnOther},  {30, OnPlayer},
    {94, OnPlayer},   {40, OnPlayer},   {41, OnPlayer},     {42, OnPlayer}, {50, OnPlayer}, {36, OnBat},
    {33, OnBat},      {94, OnBat},      {30, OnBall},       {60, OnBall},   {69, OnBall},   {50, OnBall},
    {47, OnOther},    {48, OnOther},    {59, OnOther},      {85, OnOther},  {108, OnFirework}, {109, OnOther},
    {110, OnOther},
};

// Posted by OnEvent and read by PlayerSounds and BatSounds through a plain cast, so the order of
// the fields is the payload's layout.
struct PlayerSoundEvent {  // event 94
  int32_t slot, team;
  float x, y, z;
  int32_t flag, trigger, strength;
};

}  // namespace

// Built on the first call and kept until the program ends, so the pointer that Init stores with
// the subscriptions stays valid.
GameAudio* GameAudio::Instance() {
  static GameAudio audio;
  return &audio;
}

void GameAudio::Init(int flag) {
  SoundMan::Init(1);
  // The commentary loads its speech projects when the sound set has loaded. The contest
  // starts the announcer and the umpire as a ball game does: the announcer introduces its
  // entrants, and the umpire, who has no calls to make there, declines to load when the
  // sound set arrives.
  PlayByPlay::Instance()->Init();
  Music::Init();
  GameCrowdSound::Instance()->Init(0);
  PA::Init(!flag);
  // The flag is passed on inverted to the announcer and the umpire.
  UmpireAudio::Instance()->InitSubscribe(!flag);
  const uint64_t me = reinterpret_cast<uint64_t>(this);
  // Subscribing comes last, so no event reaches a handler before the subsystems are up. Init does
  // not look at subscribed: a second Init needs a DeInit first, or every handler would be entered
  // twice.
  for (const Subscription& s : kSubscriptions) EventMan::Subscribe(s.event, s.handler, me, 2);
  subscribed = 1;
}

void GameAudio::DeInit(GameAudio* a) {
  // The commentary parks its history through the driver before the sound manager stops.
  PlayByPlay::Instance()->DeInit();
  GameCrowdSound::Instance()->DeInit();
  SoundMan::DeInit();
  Music::DeInit();
  PA::DeInit();
  UmpireAudio::Instance()->DeInit();
  if (a->subscribed) {
    for (const Subscription& s : kSubscriptions) EventMan::Unsubscribe(s.event, s.handler, -1);
  }
  a->subscribed = 0;
}

// A code sounds at most once between two calls of Update, which clears the marks. Several requests
// for the same code in one frame therefore make one sound.
void GameAudio::FrontEndButtons(int code) {
  if (code < 0 || code > 25) {
    // The code is checked before its mark is set: a mark past the table would be written
    // out of bounds.
    std::printf("GameAudio::FrontEndButtons() Unhandled event: %d\n", code);
    return;
  }
  if (marks[code]) return;
  marks[code] = 1;
  // Indexed by code. Codes 0 and 16 are silent, 7 and 8 map crosswise to sounds 7 and 6, and code
  // 25 shares sound 2 with code 3.
  static const int kMenuSound[26] = {-1, 0,  1,  2,  3,  4,  5,  7,  6,  8,  9,  10, 11,
                                     12, 13, 14, -1, 16, 17, 18, 19, 20, 21, 22, 23, 2};
  const int sound = kMenuSound[code];
  if (sound < 0) return;
  // Keeps a held button from repeating this sound. The first 10 plays; further ones are dropped
  // while either pad reports a button held. Since lastCode changes only when something plays,
  // another sounding code in between lets 10 play again.
  if (code == 10 && lastCode == 10) {
    const PadRecord* p0 = Pad::Record(0);
    const PadRecord* p1 = Pad::Record(1);
    if ((p0 && Pad::ButtonHeldFor(p0, 0xFFFF, 2)) || (p1 && Pad::ButtonHeldFor(p1, 0xFFFF, 2))) return;
  }
  SoundMan::PlaySound(SUBMIX_SFX_FE_BUTTONS, 0, sound, nullptr);
  lastCode = code;
}

// Does nothing while effectsUsable is 0, which Update sets shortly before the effects bank leaves
// slot 2.
void GameAudio::PlayerSounds(int event, const void* p) {
  if (!effectsUsable) return;
  switch (event) {
    case 30:
      Place(player, PlatePoint());
      Play(player, SUBMIX_SFX_GRUNTS, 35);
      break;
    case 42:
      Place(player, Float(p, 4), Float(p, 8), Float(p, 12));
      Play(player, SUBMIX_SFX_BODY_SOUNDS, 33);
      Play(player, SUBMIX_SFX_GRUNTS, 35);
      break;
    case 50: {
      const float speed = Float(p, 0);
      Place(player, PitchingPoint());
      // The grunt has its own tunable threshold, apart from the fixed steps of the release sound.
      // A pitch at 92 plays 36, one at 80 plays 37, and one at exactly 75 plays 38, as the
      // comparisons are strict.
      if (speed > static_cast<float>(g_audioTuning.pitchReleaseGrunt)) Play(player, SUBMIX_SFX_GRUNTS, 34);
      Play(player, SUBMIX_SFX_BODY_SOUNDS, speed > 90.0f ? 36 : (speed > 75.0f ? 37 : 38));
      break;
    }
    // Subscribed but silent; without these labels they would be reported as unhandled.
    case 40:
    case 41:
      break;
    case 94: {
      const PlayerSoundEvent* e = static_cast<const PlayerSoundEvent*>(p);
      Place(player, e->x, e->y, e->z);
      switch (e->trigger) {
        // Triggers 0 to 2 are the bat's: BatSounds receives the same event and plays them.
        case 0:
        case 1:
        case 2:
          break;
        case 3: Play(player, SUBMIX_SFX_FOOT_SOUNDS, 29); break;
        case 4: Play(player, SUBMIX_SFX_FOOT_SOUNDS, 42); break;
        case 5: Play(player, SUBMIX_SFX_FOOT_SOUNDS, 41); break;
        case 6: Play(player, SUBMIX_SFX_FOOT_SOUNDS, 43); break;
        case 7: Play(player, SUBMIX_SFX_FOOT_SOUNDS, 28); break;
        case 8: Play(player, SUBMIX_SFX_BODY_SOUNDS, e->slot == 0 ? 20 : 40); break;
        case 9:
          Play(player, SUBMIX_SFX_BODY_SOUNDS, e->flag ? 45 : 46);
          // A grunt joins about half of these. The draw advances RandomLcg_State whether or not a
          // grunt is played.
          if (RandomLcg_Next(&RandomLcg_State) % 100 < 50) Play(player, SUBMIX_SFX_GRUNTS, 35);
          break;
        case 10: Play(player, SUBMIX_SFX_BODY_SOUNDS, e->flag ? 32 : 31); break;
        case 11:
          // For throws the strength is the speed that OnEvent put in when it reposted event 59.
          if (e->strength > g_audioTuning.trigger11Grunt) Play(player, SUBMIX_SFX_GRUNTS, 34);
          Play(player, SUBMIX_SFX_BODY_SOUNDS, 39);
          break;
        default:
          std::printf("GameAudio::PlayerSounds() Unhandled AnimSoundTrigger: %d\n", e->trigger);
      }
      break;
    }
    default:
      std::printf("GameAudio::PlayerSounds() Unhandled event: %d\n", event);
  }
}

void GameAudio::BatSounds(int event, const void* p) {
  if (!effectsUsable) return;
  Place(bat, PlatePoint());
  switch (event) {
    case 33:
      Play(bat, SUBMIX_SFX_BAT_SOUNDS, 27);
      break;
    case 36: {
      // The bat meets the ball, so the sound started at the pitch ends here. A handle of -1 means
      // that none is running.
      if (ballSound != -1) SoundMan::StopSound(ballSound);
      ballSound = -1;
      int sound;
      // A nonzero word at byte 28 picks sound 5 whatever the speed.
      if (Word(p, 7)) {
        sound = 5;
      } else {
        const float vx = Float(p, 16), vy = Float(p, 20), vz = Float(p, 24);
        // The factor is 3600 / 5280, feet per second to miles per hour. A velocity of (100, 50,
        // 100) is 150 feet per second, about 102 mph, and plays sound 2.
        const float mph = std::sqrt(vx * vx + vy * vy + vz * vz) * 0.6818182f;
        sound = mph > 110.0f ? 3 : (mph > 80.0f ? 2 : (mph > 60.0f ? 0 : 1));
      }
      Play(bat, SUBMIX_SFX_BAT_SOUNDS, sound);
      break;
    }
    case 94: {
      const int trigger = static_cast<const PlayerSoundEvent*>(p)->trigger;
      // Triggers 0, 1 and 2 play sounds 8, 7 and 6. Triggers 3 to 11 are left to PlayerSounds
      // without a message, and only values outside both ranges are reported.
      if (trigger >= 0 && trigger <= 2) Play(bat, SUBMIX_SFX_BAT_SOUNDS, 8 - trigger);
      else if (trigger < 3 || trigger > 11)
        std::printf("GameAudio::BatSounds() Unhandled AnimSoundTrigger: %d\n", trigger);
      break;
    }
    default:
      std::printf("GameAudio::BatSounds() Unhandled event: %d\n", event);
  }
}

void GameAudio::BallSounds(int event, const void* p) {
  if (!effectsUsable) return;
  switch (event) {
    case 30:
      Place(ball, PlatePoint());
      if (ballSound != -1) SoundMan::StopSound(ballSound);
      ballSound = -1;
      Play(ball, SUBMIX_SFX_BALL_SOUNDS, 15);
      break;
    case 50: {
      Place(ball, PlatePoint());
      int sound = 25;
      // The type was stored by event 48, which has to arrive before the pitch. An unknown type is
      // reported and still plays 25.
      switch (pitchType) {
        case 0: case 1: case 5: sound = 24; break;
        case 2: case 3: case 4: sound = 25; break;
        case 6: case 7: sound = 26; break;
        default: std::printf("GameAudio::BallSound() - Unhandled pitch type %d\n", pitchType);
      }
      ballSound = -1;
      SoundMan::PlaySoundVolPan(SUBMIX_SFX_BALL_SOUNDS, 2, sound, ball.currentVolume, ball.currentPan, &ballSound);
      break;
    }
    case 60: {
      const BallCatchEvent* e = static_cast<const BallCatchEvent*>(p);
      // Without a position the emitter stays where it was last placed.
      if (e->position) Place(ball, *e->position);
      const float s = e->speed;
      int sound = -1;
      // Slot 1 ends the pitch's sound and has its own set of catch sounds. At speed 40 slot 1
      // plays 22 and any other slot 18; below 5 neither makes a sound.
      if (e->slot == 1) {
        if (ballSound != -1) SoundMan::StopSound(ballSound);
        ballSound = -1;
        sound = s >= 50 ? 21 : (s >= 35 ? 22 : (s >= 5 ? 23 : -1));
      } else {
        sound = s >= 50 ? 17 : (s >= 35 ? 18 : (s >= 20 ? 19 : (s >= 5 ? 20 : -1)));
      }
      if (sound >= 0) Play(ball, SUBMIX_SFX_BALL_SOUNDS, sound);
      break;
    }
    case 69: {
      const BallContactEvent* e = static_cast<const BallContactEvent*>(p);
      const float full = g_audioTuning.bounceFullMag;
      float mag = e->speed;
      int surface = e->surface;
      // For contacts of kind 2 on these surfaces the surface is chosen again by place: 18 within
      // 30 units of the pitching point (900 is 30 squared) when setting 1 is 3, otherwise 10. The
      // strength then comes from the ball's path velocity instead of the event, scaled so that 70
      // mph equals the full magnitude and 35 mph half of it.
      if (e->kind == 2 && (surface == 4 || surface == 5 || surface == 6 || surface == 17)) {
        const float dx = e->position.x - PitchingPoint().x, dz = e->position.z - PitchingPoint().z;
        surface = (LowMem_Settings()[1] == 3 && dx * dx + dz * dz < 900.0f) ? 18 : 10;
        Vec3 v{};
        g_ballManager.PathVelocityGet(&v);
        mag = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * 0.6818182f * (full / 70.0f);
      }
      // Written as a negated test so that a NaN magnitude, which compares false, is dropped along
      // with the weak bounces.
      if (!(mag > g_audioTuning.bounceMinMag)) break;
      int sound = -1;
      switch (surface) {
        case 0: std::printf("GameAudio::BallSounds() - SURFACE_Untagged ??\n"); break;
        case 1: std::printf("GameAudio::BallSounds() - SURFACE_None ??\n"); break;
        case 2: case 3: case 4: case 17: sound = 11; break;
        case 5: case 6: sound = 12; break;
        case 7: case 13: case 15: sound = 14; break;
        // Raised to full strength after the minimum was tested, so a weak touch on this surface
        // stays silent and any other plays at full volume.
        case 11: sound = 14; mag = full; break;
        case 12: break;
        case 18: sound = 44; break;
        case 8: case 9: case 10: case 14: case 16: sound = 13; break;
        default: std::printf("GameAudio::BallSounds() - Unhandled surface type %d\n", surface);
      }
      if (sound < 0) break;
      // The same sound is held back for 0.2 seconds after the last accepted bounce, which keeps a
      // rattling ball from stuttering. A different sound passes at once and starts the wait anew.
      if (now < bounceQuietUntil && sound == lastBounceSound) break;
      bounceQuietUntil = now + 0.2f;
      lastBounceMag = mag;
      Place(ball, e->position);
      // Volume grows in proportion to the magnitude up to the full one: an emitter volume of 800
      // with magnitude 35 of 70 gives 400. The fmin keeps harder hits from exceeding the emitter's
      // own volume.
      const int volume = static_cast<int>(static_cast<float>(ball.currentVolume) * std::fmin(mag, full) / full);
      if (volume <= 0) break;
      SoundMan::PlaySoundVolPan(SUBMIX_SFX_BALL_SOUNDS, 2, sound, volume, ball.currentPan, nullptr);
      lastBounceSound = sound;
      break;
    }
    default:
      std::printf("GameAudio::BallSounds() Unhandled event: %d\n", event);
  }
}

void GameAudio::FireworksHandler(int type) {
  if (type < 0 || type > 6) {
    std::printf("GameAudio::FireworksHandler() Unhandled type: %d\n", type);
    return;
  }
  // The last ten handles are kept in a ring so that Update can fade them out. The eleventh
  // firework takes the first one's place, and that older sound then simply plays to its end.
  fireworks[nextFirework] = -1;
  SoundMan::PlaySound(SUBMIX_SFX_FIREWORK_SOUNDS, 3, type, &fireworks[nextFirework]);
  nextFirework = (nextFirework + 1) % 10;
}

namespace {
// Runs after an edit in the debug menu. BallSounds divides by the full magnitude, so it is held at
// 0.1 or more.
void BounceLimitsEdited(void*) {
  if (g_audioTuning.bounceFullMag < 0.1f) g_audioTuning.bounceFullMag = 0.1f;
  if (g_audioTuning.bounceMinMag < 0.0f) g_audioTuning.bounceMinMag = 0.0f;
}
}  // namespace

void GameAudio::TuningPagesBuild() {
  // Event 88 may come more than once; the pages are added only the first time.
  if (tuningPage) return;
  DebugMenu* page = tuningPage = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio Game Stuff");
  DebugMenu_AddFloat(page, "Ball Bounce Mag Min", &g_audioTuning.bounceMinMag, BounceLimitsEdited, nullptr, 0.1f);
  DebugMenu_AddFloat(page, "Ball Bounce Mag Max", &g_audioTuning.bounceFullMag, BounceLimitsEdited, nullptr, 0.1f);
  DebugMenu_AddFloat(page, "Ball Bounce Last Mag", &lastBounceMag, nullptr, nullptr, 0.0f);
  bat.AddTuningPage("Audio Bat Bubble");
  ball.AddTuningPage("Audio Ball Bubble");
  player.AddTuningPage("Audio Player Bubble");
}

// Bank changes are only noted here, and Update acts on them. There is room for one request: a
// later event replaces one that has not been picked up yet.
void GameAudio::OnEvent(int event, const void* p) {
  switch (event) {
    case 88:
      TuningPagesBuild();
      break;
    case 17:
    case 109:
      // Event 17 always asks for the fireworks bank; event 109 does so only when setting 1 is not
      // 3. The stored handles are forgotten in either case.
      if (event == 17 || LowMem_Settings()[1] != 3) {
        pendingState = 1;
        pendingTime = now + 1.0f;
      }
      std::memset(fireworks, 0, sizeof fireworks);
      nextFirework = 0;
      break;
    case 47:
      // The deadline has already been reached when Update next looks, so this change skips the
      // fade that the two-second requests allow for.
      pendingState = 3;
      pendingTime = now;
      effectsUsable = 1;
      break;
    case 110:
      pendingState = 3;
      pendingTime = now + 2.0f;
      effectsUsable = 1;
      break;
    case 11: {
      elapsed = 0.0f;
      // The order must match the entries of emitterVolumes and emitterRadii: 0 is the ball, 1 the
      // bat, 2 the player.
      SndEmitter* emitters[3] = {&ball, &bat, &player};
      for (int i = 0; i < 3; ++i) {
        emitters[i]->BindTuning(&g_audioTuning.emitterVolumes[i].minVolume, &g_audioTuning.emitterVolumes[i].maxVolume,
                                &g_audioTuning.emitterRadii[i].minRadius, &g_audioTuning.emitterRadii[i].maxRadius);
        emitters[i]->FromTuning();
      }
      Place(bat, PlatePoint());
      pendingState = 3;
      pendingTime = now + 2.0f;
      effectsUsable = 1;
      break;
    }
    case 48:
      pitchType = Word(p, 0);
      break;
    case 59: {
      const BallThrowEvent* e = static_cast<const BallThrowEvent*>(p);
      // A throw becomes trigger 11 of event 94. The cast drops the fraction, so a speed of 87.9 is
      // compared with the grunt threshold as 87.
      PlayerSoundEvent s{e->slot, e->team1, e->start.x, e->start.y, e->start.z, 0, 11, static_cast<int32_t>(e->speed)};
      EventMan::Post(94, &s, 0);
      break;
    }
    case 85: {
      const AnimTagEvent* e = static_cast<const AnimTagEvent*>(p);
      // A slot above 9 stops the program here. Negative slots get past this test and are dropped
      // further down, before the slot is used to look up a player, though tag 19 still posts its
      // event for them.
      if (e->player > 9) plat::Halt("GameAudio: animation tag for player slot %d\n", e->player);
      // Indexed by tag minus 7: tag 7 becomes trigger 9 and tag 13 trigger 10. The results are the
      // trigger numbers that PlayerSounds switches on.
      static const int kTrigger[] = {9, 4, 3, 6, 5, 8, 10};  // tags 7-13
      int trigger = -1;
      if (e->tagId >= 7 && e->tagId <= 13) trigger = kTrigger[e->tagId - 7];
      else if (e->tagId == 17) trigger = 1;
      else if (e->tagId == 18) trigger = 0;
      else if (e->tagId == 19) {
        const int32_t none = 0;
        EventMan::Post(38, &none, 0);
        break;
      }
      if (trigger < 0 || e->player < 0) break;
      Vec3 pos{};
      if (g_program == kProgramContest) {
        // No ball game's teams in the contest: the sound comes from the tagged body itself.
        const CPlayerMotion* b = CPlayerMotion::GetPlayer(e->home ? 1 : 0, e->player);
        // Elements 12 to 14 of the root bone's matrix are its translation, the place of the body.
        const Matrix4& root = b->skeleton.skel.bones[0];
        pos = Vec3{root.m[12], root.m[13], root.m[14]};
      } else {
        CTeam& team = e->home ? g_playBall.homeTeam : g_playBall.awayTeam;
        CHuman* h = team.HumanGet(e->player);
        // With no player in that slot the sound is placed at the origin.
        pos = h ? h->PosGet() : Vec3{};
      }
      // The flag is 0 for every tag, so trigger 9 plays sound 46 and trigger 10 sound 31 when they
      // come from here.
      PlayerSoundEvent s{e->player, e->home, pos.x, pos.y, pos.z, 0, trigger, 0};
      EventMan::Post(94, &s, 0);
      break;
    }
    default:
      break;
  }
}

void GameAudio::Update(float dt) {
  elapsed += dt;
  now += dt;
  // A request is taken only in state 0, so a change under way finishes before the next one starts.
  if (state == 0 && pendingState) {
    state = pendingState;
    deadline = pendingTime;
    pendingState = 0;
  }
  SoundBankSlot* fx = SoundMan::Slot(2);
  SoundBankSlot* fw = SoundMan::Slot(3);
  switch (state) {
    case 1:
      // Effects fall silent 0.75 seconds ahead of the deadline, so that sounds already playing can
      // run out before their bank goes. With the one-second delay set by OnEvent that is about a
      // quarter second after the request.
      if (deadline - now < 0.75f) effectsUsable = 0;
      if (now >= deadline) {
        // Each frame takes one step: a failed slot is marked empty, a loaded effects bank is
        // unloaded, and only an empty slot 2 lets the fireworks be requested. In any other status
        // the machine waits. If the fireworks are already in, there is nothing to do.
        if (fw->status == SoundMan::kLoaded) state = 0;
        else if (fw->status == SoundMan::kFailed) fw->status = SoundMan::kEmpty;
        else if (fx->status == SoundMan::kLoaded) {
          snd_BeforeBankUnload(1);
          SoundMan::UnloadBank(2);
        } else if (fx->status == SoundMan::kFailed) fx->status = SoundMan::kEmpty;
        else if (fx->status == SoundMan::kEmpty) {
          SoundMan::RequestBank(3, "Sound\\Firework.bnk");
          state = 2;
        }
      }
      break;
    case 2:
      // A failed load ends the wait as well, so a bank that cannot be read does not hold up later
      // requests. The failed status stays until the next change clears it.
      if (fw->status == SoundMan::kLoaded || fw->status == SoundMan::kFailed) {
        snd_AfterBankLoad();
        state = 0;
      }
      break;
    case 3:
      // Until the deadline the kept fireworks are faded out. Each handle is zeroed after its fade
      // is started, so the fade is not begun again on the next frame.
      if (now < deadline) {
        for (int32_t& h : fireworks) {
          if (h != 0 && h != -1) {
            snd_SoundFade(h, 0, 480, 2);
            h = 0;
          }
        }
        nextFirework = 0;
      } else if (fx->status == SoundMan::kLoaded) state = 0;
      else if (fx->status == SoundMan::kFailed) fx->status = SoundMan::kEmpty;
      else if (fw->status == SoundMan::kLoaded) {
        snd_BeforeBankUnload(1);
        SoundMan::UnloadBank(3);
      } else if (fw->status == SoundMan::kFailed) fw->status = SoundMan::kEmpty;
      else if (fw->status == SoundMan::kEmpty) {
        SoundMan::RequestBank(2, "Sound\\Gamefx.bnk");
        state = 4;
      }
      break;
    case 4:
      if (fx->status == SoundMan::kLoaded || fx->status == SoundMan::kFailed) {
        snd_AfterBankLoad();
        state = 0;
      }
      break;
    default:
      break;
  }
  PlayByPlay::Instance()->Update();
  UmpireAudio::Instance()->Update();
  Music::Update();
  PA::Update();
  GameCrowdSound::Instance()->Update();
  SoundMan::Update();
  if (subscribed) {
    // The listener stands at the main camera and faces along its at row.
    if (const Frame* f = g_mainCamera.GetFrame()) {
      const Matrix& m = f->modelling;
      g_soundListener.position[0] = m.pos.x;
      g_soundListener.position[1] = m.pos.y;
      g_soundListener.position[2] = m.pos.z;
      g_soundListener.facing[0] = m.at.x;
      g_soundListener.facing[1] = m.at.y;
      g_soundListener.facing[2] = m.at.z;
    }
    std::memset(marks, 0, sizeof marks);
  }
}
