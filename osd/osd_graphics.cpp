#include "osd/osd_graphics.h"

#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "director/director.h"
#include "osd/fe_system.h"
#include "platform/pad.h"

int OSDGraphics::pauseWord = 0;
int OSDGraphics::fullScreenWord = 0;
unsigned char OSDGraphics::screenFlags[16] = {};
int OSDGraphics::screen = OSD_SCREEN_IN_PLAY;
int OSDGraphics::endOfGameMenu = 0;
int OSDGraphics::allHidden = 0;
int OSDGraphics::menuController = 0;
OsdPanels OSDGraphics::panels = {};
int OSDGraphics::playerMarkerActive = 0;
int OSDGraphics::playerMarkerMode = 0;
int OSDGraphics::dueUp[3] = {-1, -1, -1};
int OSDGraphics::substitutions = 0;
int OSDGraphics::countRedraws = 0;

namespace {

constexpr uint16_t kButtonStart = 0x0800;
constexpr uint16_t kButtonCross = 0x0040;
constexpr int kAttractGame = 6;

int PadConnected(int pad) {
  const PadRecord* r = Pad::Record(pad);
  return r != nullptr && r->read ? 1 : 0;
}

int PadPressed(int pad, uint16_t mask) {
  const PadRecord* r = Pad::Record(pad);
  return r != nullptr && r->read && (r->pressed & mask) ? 1 : 0;
}

// Leaving the program: the director's quit fade takes it out (Quit, the end of an attract
// game, a finished computer-only game).
void Leave() {
  g_director.QuitStart();
  int word = 1;
  EventMan::Post(EVENT_PAUSE_CLOSED, &word, 0);
  OSDGraphics::screen = OSD_SCREEN_LEAVING;
}

}  // namespace

void OSDGraphics::Enter() {
  Reset();
  LineScore::Clear();
}

void OSDGraphics::Reset() {
  pauseWord = fullScreenWord = 0;
  screen = OSD_SCREEN_IN_PLAY;
  endOfGameMenu = allHidden = menuController = 0;
  panels = OsdPanels{};
  playerMarkerActive = playerMarkerMode = 0;
  dueUp[0] = dueUp[1] = dueUp[2] = -1;
  substitutions = 0;
  countRedraws = 0;
  replayBannerDone = nullptr;
  replayBannerFrames = 0;
  FeSystem::Reset();
}

int* OSDGraphics::replayBannerDone = nullptr;
int OSDGraphics::replayBannerValue = 0;
int OSDGraphics::replayBannerFrames = 0;

void OSDGraphics::ReplayBannerShow(int* done, int doneValue) {
  replayBannerDone = done;
  replayBannerValue = doneValue;
  replayBannerFrames = 40;
}

void OSDGraphics::Update(int, float dt) {
  if (replayBannerDone != nullptr && --replayBannerFrames <= 0) {
    *replayBannerDone = replayBannerValue;
    replayBannerDone = nullptr;
  }
  const uint8_t* settings = LowMem_Settings();
  switch (screen) {
    case OSD_SCREEN_IN_PLAY:
      if (settings != nullptr && GetGameSetting(settings, 1) == kAttractGame &&
          (PadPressed(0, kButtonStart | kButtonCross) || PadPressed(1, kButtonStart | kButtonCross))) {
        SetGameSetting(LowMem_Settings(), 1, 8);
        Leave();
      }
      break;
    case OSD_SCREEN_PRE_GAME_LINEUP:
      // The line-up screen is not drawn yet: the game goes on at once.
      screen = OSD_SCREEN_IN_PLAY;
      break;
    case OSD_SCREEN_POST_GAME_REPORT:
      // The report's menu is not drawn yet: Cross on either controller is its Quit, chosen
      // and confirmed. When nobody can choose (no controller, or a script that has ended)
      // it ends the program as well.
      if (PadPressed(0, kButtonCross) || PadPressed(1, kButtonCross) || !PostGameReportWaitsBool()) Leave();
      break;
    default:
      break;
  }
  FeSystem::FadeUpdate(dt);
}

void OSDGraphics::Render() {}
void OSDGraphics::ScreenFlagsClear() { std::memset(screenFlags, 0, sizeof screenFlags); }

void OSDGraphics::AllHide(int hide) { allHidden = hide ? 1 : 0; }

void OSDGraphics::CountPanelShow(int side) {
  panels.count = 1;
  panels.countSide = side;
}
void OSDGraphics::CountShow(int tick) {
  static bool told = false;
  if (!told) std::fprintf(stderr, "Overlay: the count panel is not drawn yet (its redraws are only counted)\n");
  told = true;
  if (tick == 0) countRedraws += 1;
}
void OSDGraphics::CountPanelHide() { panels.count = panels.countPitchLine = 0; }
void OSDGraphics::CountPitchLineShow(int side, int, int) {
  panels.countSide = side;
  panels.countPitchLine = 1;
}
void OSDGraphics::PlayerStatusShow(int, int playerId, int) {
  panels.playerStatus = 1;
  panels.playerStatusId = playerId;
}
void OSDGraphics::PlayerStatusHide() { panels.playerStatus = 0; }
void OSDGraphics::BatterIntroShow(int) { panels.batterIntro = 1; }
void OSDGraphics::BatterIntroHide() { panels.batterIntro = 0; }
void OSDGraphics::LineScoreShow(int, int, int) { panels.lineScore = 1; }
void OSDGraphics::LineScoreHide() { panels.lineScore = 0; }
void OSDGraphics::DiamondShow(int mode) { panels.diamondMode = mode == 0 ? 1 : mode; }
void OSDGraphics::DiamondHide() { panels.diamondMode = 0; }
void OSDGraphics::GuessPitchShow(int, int) { panels.guessPitch = 1; }
void OSDGraphics::GuessPitchHide() { panels.guessPitch = 0; }
void OSDGraphics::PitchoutLegendShow() { panels.pitchout = 1; }
void OSDGraphics::TitleCardShow() { panels.titleCard = 1; }
void OSDGraphics::TitleCardHide() { panels.titleCard = 0; }
void OSDGraphics::PipOpen(int, int, int) { panels.pip = 1; }
void OSDGraphics::PipClose() { panels.pip = 0; }
void OSDGraphics::DefenceCardsClose() { panels.defenceCards = 0; }
int OSDGraphics::DefenceCardsControl(int, int, int) { return panels.defenceCards; }
int OSDGraphics::PlayerOfTheGameShow() {
  panels.playerOfTheGame = 1;
  return -1;
}
void OSDGraphics::PlayerOfTheGameHide() { panels.playerOfTheGame = 0; }
void OSDGraphics::BullpenWarmupEnd(int, int) {}
// The notice is not drawn yet: the substitute takes the field at once.
void OSDGraphics::SubstitutionNotice(int, int, int, int, int) {
  ++substitutions;
  g_director.SubstitutionApply();
}

void OSDGraphics::PreGameLineupOpen() { screen = OSD_SCREEN_PRE_GAME_LINEUP; }
void OSDGraphics::PostGameReportOpen() {
  screen = OSD_SCREEN_POST_GAME_REPORT;
  endOfGameMenu = 1;
}

int OSDGraphics::PostGameReportWaitsBool() {
  return screen == OSD_SCREEN_POST_GAME_REPORT && (PadConnected(0) || PadConnected(1)) && !plat::PadHostInputEnded()
             ? 1
             : 0;
}

void OSDGraphics::PlayerMarkerInit() {
  playerMarkerActive = 1;
  playerMarkerMode = 0;
}
void OSDGraphics::PlayerMarkerModeSet(int mode) { playerMarkerMode = mode; }
void OSDGraphics::PlayerMarkerUpdate(const Vec3&, float) {}
void OSDGraphics::PlayerMarkerRender(void*) {}
void OSDGraphics::PlayerIndicatorStep() {}

void LoadProgressSet(float) {}
