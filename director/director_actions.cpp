// What the director does on entering each state and each frame while a state lasts, the
// substitutions, the batting-interface display and the controllers' vibration.
#include <cmath>
#include <initializer_list>

#include "core/event_man.h"
#include "core/file.h"
#include "core/game_events.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "director/director.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "platform/halt.h"

namespace {

constexpr int kRevealColour = 10;

// Stadiums with a grass surface (the surface split of the batting statistics).
constexpr uint8_t kStadiumSurface[35] = {1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1,
                                         0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1};

void Post(int event, std::initializer_list<int32_t> words) {
  int32_t w[9] = {};
  int n = 0;
  for (int32_t v : words) w[n++] = v;
  EventMan::Post(event, w, 0, n * 4);
}

// The overall roster index of a player on a game team, -1 when he is not there.
int RosterIndexOf(TeamRecord* t, int player) {
  if (t == nullptr || player < 0) return -1;
  for (int n = 0; n < Roster::kPlaces; ++n) {
    if (t->roster.PlayerAt(n) == player) return n;
  }
  return -1;
}

// A player's games pitched in this game's lines, -1 when he has no line (set 2 is left
// selected).
int GamesPitched(int player) {
  PlayerStats::SetSelect(2);
  PlayerStats* s = PlayerStats::Get(LowMem_Player(player));
  return s != nullptr ? s->Pitching(0) : -1;
}

// The in-play panels a phase takes off: count, player status and batter introduction,
// with the Guess Pitch legend and the inning-and-runners diamond where asked.
void PanelsHide(bool guessPitch, bool diamond) {
  OSDGraphics::CountPanelHide();
  OSDGraphics::PlayerStatusHide();
  if (diamond) OSDGraphics::DiamondHide();
  OSDGraphics::BatterIntroHide();
  if (guessPitch) OSDGraphics::GuessPitchHide();
}

}  // namespace

void CDirector::MarkersOff() {
  OSDGraphics::PlayerMarkerModeSet(0);
  ballMarker.showMarker = 0;
}

void CDirector::RevealFade() { FeSystem::FadeStart(0, nullptr, 0, kRevealColour, 1.0f); }

int CDirector::PanelSide() {
  return currentBatter == nullptr || world->BatterStanceGet(currentBatter) != 0 ? 1 : 0;
}

void CDirector::EntryActions() {
  const int gameType = world->SettingGet(1);
  switch (state) {
    case DIRECTOR_INTRO:
      PanelsHide(false, false);
      DirectorIdleFlag = 0;
      break;
    case DIRECTOR_HALF_INNING_BREAK: {
      const int inning = world->InningGet(), half = world->HalfFlagGet();
      if (inning == 1 && half == 0) {
        TriggersInstall();
        Post(EVENT_GAME_START, {});
        OSDGraphics::MatchupHeaderShow();
      } else if (gameType == kAttractGame && inning == 2) {
        QuitStart();
        Post(EVENT_PAUSE_CLOSED, {1});
      } else {
        PanelsReset();
      }
      MarkersOff();
      Post(EVENT_HALF_INNING_BREAK, {inning, half == 0 ? 1 : 0});
      break;
    }
    case DIRECTOR_CHANGE_OF_SIDES:
      OSDGraphics::PlayerStatusHide();
      OSDGraphics::BatterIntroHide();
      CatcherAlphaSet(CatcherRestAlpha());
      MarkersOff();
      DirectorIdleFlag = 1;
      break;
    case DIRECTOR_HALF_INNING_START:
      OSDGraphics::LineScoreHide();
      OSDGraphics::MatchupHeaderHide();
      MarkersOff();
      Post(EVENT_HALF_INNING_START, {});
      break;
    case DIRECTOR_LINEUP:
      currentBatter = nullptr;
      OSDGraphics::MatchupHeaderHide();
      OSDGraphics::PreGameLineupOpen();
      OSDGraphics::MatchupHeaderHide();
      MarkersOff();
      RevealFade();
      Post(EVENT_LINEUP_SHOWN, {});
      break;
    case DIRECTOR_BATTER_UP:
      BatterUpSteps();
      break;
    case DIRECTOR_PITCHERS_TURN:
      PitchersTurnSteps();
      break;
    case DIRECTOR_PITCH_SELECTION: {
      OSDGraphics::PlayerStatusShow(PanelSide(), PitcherIdGet(), 1);
      if (gameType != kAttractGame) OSDGraphics::GuessPitchShow(BatterIdGet(), PanelSide());
      OSDGraphics::PitchoutLegendShow();
      OSDGraphics::BatterIntroHide();
      {
        const Vec3 ballScale{2.0f, 2.0f, 2.0f};
        battingInterface.ShowElement(3, nullptr, nullptr, &ballScale);
      }
      CatcherAlphaSet(static_cast<int>(g_catcherViewAlpha));
      DirectorIdleFlag = 1;
      MarkersOff();
      const int slot = world->PitcherSlotGet();
      const PlayerRecord* p = LowMem_Player(PitcherIdGet());
      const int kind = p != nullptr && slot >= 0 && slot < 4 ? p->Attr(PlayerRecord::kPitches + 4 * slot) : 0;
      Post(EVENT_PITCH_SELECTED, {kind, slot});
      RevealFade();
      break;
    }
    case DIRECTOR_PITCH: {
      PanelsHide(false, false);
      OSDGraphics::DefenceCardsHide();
      const int batterWord = world->TeamBatterWordGet();
      if (world->LastBatterGet() != batterWord) {
        Post(EVENT_STAT_PITCHING, {23, PitcherIdGet()});
        world->LastBatterSet(batterWord);
      }
      OSDGraphics::DiamondShow(2);
      if (gameType != kAttractGame) OSDGraphics::GuessPitchShow(BatterIdGet(), 2);
      OSDGraphics::PipClose();
      CatcherAlphaSet(static_cast<int>(g_catcherViewAlpha));
      DirectorIdleFlag = 1;
      pitchFlightTimer = 0.9f;
      pitchTimerExpired = 0;
      PitchSituationCompute();
      Post(EVENT_PITCH_THROWN, {world->PitcherPitchWordGet()});
      MarkersOff();
      RevealFade();
      break;
    }
    case DIRECTOR_BALL_HIT:
      PanelsHide(true, false);
      OSDGraphics::PipClose();
      OSDGraphics::DefenceCardsHide();
      OSDGraphics::DiamondShow(2);
      CatcherAlphaSet(static_cast<int>(g_catcherFullAlpha));
      DirectorIdleFlag = 0;
      RevealFade();
      break;
    case DIRECTOR_PITCH_CAUGHT:
      OSDGraphics::BatterIntroHide();
      DirectorIdleFlag = 1;
      if (world->PitchResultGet() == 0) {
        // The listeners tell a strike from a ball by the word after the four the event
        // names: the scorer's last-pitch word. The ball's position is where the pitch
        // crossed the plate, which the at-bat's pitch log keeps (the ball itself lies in
        // the catcher's glove by now).
        const Vec3 b = world->BallPlatePointGet();
        const PitchResultEvent e{.ball = {b.x, b.y, b.z, world->BallPitchValueGet()}, .strike = world->LastPitchGet()};
        EventMan::Post(EVENT_PITCH_RESULT, &e, 0, sizeof e);
        OSDGraphics::CountPitchLineShow(PanelSide(), world->LastPitchGet(),
                                        static_cast<int>(world->BallPitchSpeedGet()));
      }
      OSDGraphics::GuessPitchHide();
      break;
    case DIRECTOR_BALL_IN_PLAY: {
      PanelsHide(true, false);
      if (!world->AutoFieldingBool(world->DefenseSideGet())) OSDGraphics::PlayerMarkerModeSet(1);
      DirectorIdleFlag = 0;
      struct {
        float x, y, z;
        uint32_t model;  // the ball model's position is not a 32-bit address on the host
        float lx, ly, lz;
        int32_t zero;
      } e{};
      const Vec3 b = world->BallPosGet(), l = world->BallLaunchGet();
      e = {b.x, b.y, b.z, 0u, l.x, l.y, l.z, 0};
      EventMan::Post(EVENT_BALL_IN_PLAY, &e, 0);
      break;
    }
    case DIRECTOR_PLAY_OVER:
      OSDGraphics::PlayerStatusHide();
      OSDGraphics::BatterIntroHide();
      OSDGraphics::GuessPitchHide();
      CatcherAlphaSet(CatcherRestAlpha());
      MarkersOff();
      DirectorIdleFlag = 1;
      break;
    case DIRECTOR_AUTO_REPLAY:
      if (instantReplay.AutoPendingBool()) {
        instantReplay.Start(2, 0);
        if (instantReplay.kind == 0) instantReplay.done = 1;
      } else {
        instantReplay.done = 1;
      }
      break;
    case DIRECTOR_LINE_SCORE:
      PanelsHide(true, true);
      CatcherAlphaSet(CatcherRestAlpha());
      MarkersOff();
      DirectorIdleFlag = 1;
      lineScoreShown = 0;
      Post(EVENT_LINE_SCORE, {OSDGraphics::dueUp[0], OSDGraphics::dueUp[1], OSDGraphics::dueUp[2]});
      break;
    case DIRECTOR_GAME_OVER:
      PanelsHide(true, true);
      CatcherAlphaSet(CatcherRestAlpha());
      DirectorIdleFlag = 1;
      OSDGraphics::LineScoreShow(0, 0, 1);
      world->TimingStreakUpdate(1);
      MarkersOff();
      RevealFade();
      Post(EVENT_GAME_OVER, {});
      break;
    case DIRECTOR_PITCHERS_OF_RECORD:
      OSDGraphics::LineScoreHide();
      Post(EVENT_PLAYER_OF_THE_GAME, {OSDGraphics::PlayerOfGameShow()});
      break;
    case DIRECTOR_GAME_HIGHLIGHT:
      OSDGraphics::PlayerOfGameHide();
      if (instantReplay.HighlightReadyBool()) {
        instantReplay.Start(2, 1);
        if (instantReplay.kind == 0) instantReplay.done = 1;
        Post(EVENT_HIGHLIGHT_START, {});
      } else {
        instantReplay.done = 1;
      }
      break;
    case DIRECTOR_END_OF_GAME_MENU:
      OSDGraphics::PlayerOfGameHide();
      OSDGraphics::PostGameReportOpen();
      Post(EVENT_POSTGAME_REPORT, {});
      break;
    default:
      break;
  }
}

void CDirector::BatterUpSteps() {
  bool newBatter = false;
  if (gameFlow != nullptr) {
    const void* b = world->BatterGet();
    if (b != currentBatter) {
      newBatter = true;
      currentBatter = b;
    }
  }
  world->PitchGuessClear();
  Post(EVENT_POWER_SWING, {0});
  // The computer's pinch hitter.
  const int offense = world->OffenseSideGet();
  if (world->PinchHitWantedBool() && !OffenseCpuBool()) {
    TeamRecord* t = LowMem_GameTeam(offense);
    const int pinch = world->PinchHitterPick();
    const int index = RosterIndexOf(t, pinch);
    if (t != nullptr && index >= 0) {
      const int old = t->roster.PlayerInGroup(0, 0);
      t->roster.SwapIndices(0, index);
      Substitute(offense, 0, pinch, old, 1);
      OSDGraphics::BullpenWarmupEnd(pinch, 9);
    }
  }
  if (newBatter && world->SettingGet(68) == 0) OSDGraphics::BatterIntroShow(offense);
  OSDGraphics::CountPanelShow(PanelSide());
  OSDGraphics::DiamondShow(PanelSide());
  OSDGraphics::PlayerStatusHide();
  CatcherAlphaSet(CatcherRestAlpha());
  DirectorIdleFlag = 1;
  OSDGraphics::LineScoreHide();
  if (currentBatter != nullptr && newBatter) {
    Post(EVENT_BATTER_UP, {offense != 0 ? 1 : 0, world->BattingOrderPositionGet(), 0});
  }
  pitchHistory.AtBatStart(offense, world->BattingOrderPositionGet(), BatterIdGet());
  MarkersOff();
  RevealFade();
}

void CDirector::PitchersTurnSteps() {
  pitcherWornOut = 0;
  // The computer's relief pitcher.
  const int defense = world->DefenseSideGet();
  bool substituted = false;
  if (world->PitchingChangeWantedBool() && !DefenseCpuBool()) {
    TeamRecord* t = LowMem_GameTeam(defense);
    const int reliever = world->RelieverPick();
    const int index = RosterIndexOf(t, reliever);
    if (reliever != -1 && index >= 0) {
      const int old = t->roster.PlayerAt(0);
      t->roster.SwapIndices(0, index);
      substituted = true;
      Substitute(defense, 0, reliever, old, 1);
      OSDGraphics::BullpenWarmupEnd(reliever, 9);
    }
  }
  // A man left in the pitcher's place after batting there pitches now: his game is booked
  // once, as a reliever's is when he comes in.
  if (!substituted) {
    const int mound = PitcherIdGet();
    if (GamesPitched(mound) == 0) Post(EVENT_STAT_PITCHING, {0, mound});
  }
  world->ManagerNote();
  OSDGraphics::PlayerStatusShow(PanelSide(), PitcherIdGet(), 1);
  if (world->SettingGet(1) != kAttractGame) OSDGraphics::GuessPitchShow(BatterIdGet(), PanelSide());
  OSDGraphics::BatterIntroHide();
  CatcherAlphaSet(static_cast<int>(g_catcherViewAlpha));
  world->TimingWindowCompute();
  DirectorIdleFlag = 1;
  Post(EVENT_NEW_PITCH, {world->PitcherDeliveryWordGet() == 1 ? 1 : 0});
  MarkersOff();
  // Picture-in-picture windows on the runners.
  if (world->SettingGet(70) != 0) {
    const int first = world->BasePathBool(1, 2), third = world->BasePathBool(5, 6);
    const int wide = world->SettingGet(9) != 4;
    if (first || third) {
      if (wide && first) OSDGraphics::GuessPitchHide();
      const int side = PanelSide();
      if (!wide && ((side == 0 && third) || (side == 1 && first))) {
        OSDGraphics::CountPanelHide();
        OSDGraphics::DiamondHide();
      }
      OSDGraphics::PipOpen(first, third, wide ? 0 : 1);  // laid out for Pitcher Cam or not
    }
  }
  RevealFade();
}

void CDirector::DefenceCardCheck() {
  if (gameFlow != nullptr) currentBatter = world->BatterGet();
  const int defense = world->DefenseSideGet();
  const int pad = world->PadWordGet(defense);
  if (!world->PadConnectedBool(pad)) return;
  int permit = currentBatter == nullptr || world->BatterStanceGet(currentBatter) != 0 ? 1 : 0;
  if (state == DIRECTOR_PITCHERS_TURN && world->SettingGet(9) == 4) permit = 0;
  defenceCardShown = OSDGraphics::DefenceCardsControl(world->PadPressedGet(pad), defense, permit);
}

void CDirector::CatcherRamp() {
  if (timeLeft <= 0.0f || duration <= 0.0f) return;
  const float a = g_catcherViewAlpha + (g_catcherFullAlpha - g_catcherViewAlpha) * (duration - timeLeft) / duration;
  CatcherAlphaSet(static_cast<int>(a));
}

void CDirector::StateStep(float dt) {
  const bool timeUp = timeLeft <= 0.0f;
  switch (state) {
    case DIRECTOR_INTRO:
      if (timeUp) {
        FeSystem::CoverSet(255);
        FeSystem::FadeStart(0, nullptr, 0, kRevealColour, 2.0f);
        SetState(DIRECTOR_HALF_INNING_BREAK, 0.0f);
      }
      break;
    case DIRECTOR_BATTER_UP:
      if (timeUp) {
        if (currentBatter != nullptr) {
          const int approach = world->BatterApproachGet(currentBatter);
          if (approach == 2 || approach == 3) OSDGraphics::BatterIntroHide();
        }
        if (pitcherWornOut) ForcedPitchingChange();
      }
      break;
    case DIRECTOR_PITCHERS_TURN:
    case DIRECTOR_PITCH_SELECTION:
      if (timeUp) DefenceCardCheck();
      break;
    case DIRECTOR_PITCH:
      if (timeUp) {
        pitchFlightTimer -= dt;
        if (pitchFlightTimer < 0.0f) {
          pitchFlightTimer = 0.0f;
          pitchTimerExpired = 1;
        }
      }
      break;
    case DIRECTOR_BALL_HIT:
    case DIRECTOR_PITCH_CAUGHT:
    case DIRECTOR_BALL_IN_PLAY:
      CatcherRamp();
      break;
    case DIRECTOR_LINE_SCORE:
      if (timeUp) {
        if (!lineScoreShown) {
          OSDGraphics::LineScoreShow(1, 0, 0);
          lineScoreShown = 1;
        } else {
          // The break between the halves has run its course once the line score has
          // been up for a frame: the game flow starts the next half-inning.
          halfInningBreakEnded = 1;
        }
      }
      break;
    default:
      break;
  }
}

// ---- substitutions -----------------------------------------------------------------------

void CDirector::Substitute(int team, int slot, int newPlayer, int oldPlayer, int mode) {
  pendingSubstitution = Substitution{team, slot, newPlayer};
  OSDGraphics::SubstitutionNoticeShow(slot, newPlayer, oldPlayer, mode);
  // Word 4 keeps the stadium announcer quiet when set: every substitution made here is
  // announced, so it stays 0; the slot the new man takes is word 2.
  Post(EVENT_SUBSTITUTION, {team == 1 ? 1 : 0, oldPlayer, slot, newPlayer, 0, mode == 2 ? 1 : 0});
  // The side's game roster is re-sorted by this game's lines: the players already used go
  // to the back of the bench, the bullpen and the rotation.
  PlayerStats::SetSelect(2);
  if (TeamRecord* t = LowMem_GameTeam(team); t != nullptr) t->roster.UsedToBack();
  world->TimingMatchupCompute();
  world->TimingWindowCompute();
}

void CDirector::SubstitutionApply() {
  const Substitution s = pendingSubstitution;
  // The new man's head, face and body load while the sound driver may own the drive: his
  // reads go through it meanwhile.
  const int discViaSound = File::SetDiscReadViaSound(1);
  if (!world->SubstituteOnField(s.team, s.slot, s.player)) {
    plat::Halt("data.h - MY_ASSERT got a release mode assertion\n");
  }
  Post(EVENT_STAT_BATTING, {0, s.player});
  if (s.slot == 0) {
    // Only a man who takes the pitcher's place while his side fields comes in to pitch. A
    // pinch hitter for the pitcher bats and gets no pitching line; should he still hold the
    // place when his side takes the field, his game is booked at his first pitcher's turn.
    if (s.team == world->DefenseSideGet() && GamesPitched(s.player) <= 0) Post(EVENT_STAT_PITCHING, {0, s.player});
    world->LastBatterSet(-1);
  }
  world->ManagerNote();
  File::SetDiscReadViaSound(discViaSound);
}

void CDirector::ForcedPitchingChange() {
  const int pitcher = PitcherIdGet();
  PlayerStats::SetSelect(2);
  if (PlayerStats* st = PlayerStats::Get(LowMem_Player(pitcher)); st != nullptr) {
    st->PitchingAdd(25, -st->Pitching(25));
  }
  world->PitcherStaminaZero();
  // Whoever plays the fielding side: a worn-out pitcher must go.
  const int defense = world->DefenseSideGet();
  if (world->PitchingChangeWantedBool()) {
    TeamRecord* t = LowMem_GameTeam(defense);
    const int reliever = world->RelieverPick();
    const int index = RosterIndexOf(t, reliever);
    if (reliever != -1 && index >= 0) {
      t->roster.SwapIndices(0, index);
      Substitute(defense, 0, reliever, pitcher, 2);
      OSDGraphics::BullpenWarmupEnd(reliever, 9);
    }
  }
  pitcherWornOut = 0;
}

// ---- pitch situation, batting interface, vibration --------------------------------------

void CDirector::PitchSituationCompute() {
  for (int32_t& f : pitchSituation) f = 0;
  const PlayerRecord* p = LowMem_Player(PitcherIdGet());
  const int stadium = world->SettingGet(27);
  pitchSituation[0] = p != nullptr && p->Attr(PlayerRecord::kThrows) == 0 ? 1 : 0;
  pitchSituation[1] = world->BasePathBool(3, 4) || world->BasePathBool(5, 6) ? 1 : 0;
  pitchSituation[2] = world->OffenseSideGet() == 1 ? 1 : 0;
  pitchSituation[3] = world->SettingGet(6) == 0 ? 1 : 0;
  pitchSituation[4] = stadium >= 0 && stadium < 35 ? kStadiumSurface[stadium] : 0;
  pitchSituation[5] = pitchSituation[2] ? 0 : 1;
  pitchSituation[6] = currentBatter != nullptr && world->BatterStanceGet(currentBatter) == 1 ? 1 : 0;
}

void CDirector::BattingInterfaceUpdate() {
  for (int e = 0; e < BattingInterface::kElements; ++e) battingInterface.ElementEnable(e, 0);
  const bool human = OffenseCpuBool() || DefenseCpuBool();
  const bool cursor = OffenseCpuBool() && BatCursorBool();
  const int stanceFlag = currentBatter != nullptr && world->BatterStanceGet(currentBatter) == 0 ? 1 : 0;
  switch (state) {
    case DIRECTOR_PITCHERS_TURN:
      if (cursor && world->TimingHistoryModeGet()) PitchHistoryShow();
      break;
    case DIRECTOR_PITCH_SELECTION:
      if (cursor) {
        if (world->TimingHistoryModeGet()) {
          PitchHistoryShow();
        } else {
          BatCursorShow(1, stanceFlag);
        }
      }
      if (human) battingInterface.ElementEnable(0, 1);
      break;
    case DIRECTOR_PITCH:
      if (cursor) BatCursorShow(0, stanceFlag);
      if (human && pitchFlightTimer > 0.0f) {
        battingInterface.ElementEnable(0, 1);
        battingInterface.ElementEnable(3, 1);
        Vec3 at = world->PitcherAimGet();
        if (!DefenseCpuBool()) {
          const Vec3 pitch = world->BallPitchPointGet();
          if (world->PitcherPitchWordGet() != 0) {
            at = pitch;
          } else if (pitchFlightTimer >= 0.5f) {
            // The ball slides from near the pitch point to the aim point as the timer falls.
            const float f = (pitchFlightTimer - 0.5f) / 0.5f;
            at = Vec3{at.x + (pitch.x - at.x) * f, at.y + (pitch.y - at.y) * f, pitch.z};
          }
        }
        const Vec3 one{1.0f, 1.0f, 1.0f};
        battingInterface.ShowElement(3, &at, nullptr, &one);
      }
      break;
    default:
      break;
  }
}

// The bat cursor at the hitting window's size: it flashes once both guesses were right (the
// cursor is locked on the pitch) and pulses red while the batter is on a hot streak.
void CDirector::BatCursorShow(int shown, int turned) {
  battingInterface.BatCursorShow(world->TimingCursorGet(), world->TimingPitchGuessGet(), shown, turned,
                                 world->TimingCursorLockGet(), world->TimingHotGet(),
                                 world->TimingCursorScaleGet());
}

void CDirector::PitchHistoryShow() {
  const int length = world->TimingHistoryLengthGet();
  if (length >= 0 && length <= 2) battingInterface.ElementEnable(10 - length, 1);
  if (world->TimingLegendGet() == 0) battingInterface.ElementEnable(11, 1);
  for (int i = 0; i < pitchHistory.CountGet(); ++i) {
    int slot = 0;
    Vec3 at{};
    pitchHistory.EntryGet(i, &slot, &at);
    battingInterface.PitchMarkShow(i, slot, at);
  }
}

void CDirector::PadRumble(int batting, int fielding) {
  const int sides[2] = {world->OffenseSideGet(), world->DefenseSideGet()};
  const int flags[2] = {batting, fielding};
  for (int k = 0; k < 2; ++k) {
    if (!flags[k]) continue;
    const bool human = k == 0 ? OffenseCpuBool() : DefenseCpuBool();
    const int pad = world->PadWordGet(sides[k]);
    if (!human || pad < 0 || pad > 1) continue;
    if (world->SettingGet(pad == 0 ? 42 : 43) != 0) Pad::Vibrate(pad, 1, 32, 5);
  }
}
