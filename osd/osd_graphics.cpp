#include "osd/osd_graphics.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "core/pad.h"
#include "director/director.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_palette.h"
#include "osd/fe_render.h"
#include "osd/fe_system.h"
#include "osd/osd_bullpen.h"
#include "osd/osd_game_end.h"
#include "osd/osd_lineup.h"
#include "osd/osd_stats.h"
#include "osd/osd_options.h"
#include "osd/osd_list_screens.h"
#include "osd/osd_pause_menu.h"
#include "osd/osd_pip.h"
#include "osd/osd_replay_viewer.h"
#include "osd/osd_panels.h"
#include "osd/overlay_world.h"
#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/pad.h"
#include "platform/settings.h"
#include "scene/markers.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/world/rpworld.h"

int OSDGraphics::available = 0;
EngineCamera* OSDGraphics::camera = nullptr;
Frame* OSDGraphics::cameraFrame = nullptr;
Raster* OSDGraphics::cameraRaster = nullptr;
Raster* OSDGraphics::cameraDepth = nullptr;
RpWorldObj* OSDGraphics::world = nullptr;
float OSDGraphics::viewHalfWidth = 0.5f;
int OSDGraphics::pauseWord = 0;
int OSDGraphics::fullScreenWord = 0;
unsigned char OSDGraphics::screenFlags[16] = {};
int OSDGraphics::screen = OSD_SCREEN_IN_PLAY;
int OSDGraphics::endOfGameMenu = 0;
int OSDGraphics::allHidden = 0;
int OSDGraphics::menuController = 0;
int OSDGraphics::lineScoreWasUp = 0;
OsdPanels OSDGraphics::panels = {};
int OSDGraphics::playerMarkerMode = 0;
CPlayerMarker* OSDGraphics::playerMarker = nullptr;
int OSDGraphics::dueUp[3] = {-1, -1, -1};
int OSDGraphics::substitutions = 0;
int OSDGraphics::countRedraws = 0;
int OSDGraphics::demoText = -1;
float OSDGraphics::demoBlinkTimer = 0.0f;
int OSDGraphics::demoHidden = 0;
int OSDGraphics::buttonStrip = -1;

namespace {

constexpr uint16_t kButtonStart = 0x0800;
constexpr uint16_t kButtonCross = 0x0040;
constexpr uint16_t kButtonL1 = 0x0004;
constexpr int kDirectorPitchersTurn = 7;
constexpr int kAttractGame = 6;
constexpr int kDirectorAutoReplay = 14;

int PadConnected(int pad) { return OverlayWorldGet()->PadConnectedBool(pad); }


// The two game-team records as the program started, for a restart.
uint8_t s_savedTeams[2][sizeof(TeamRecord)];

constexpr int kEventCutAwayStart = 74, kEventCutAwayEnd = 76;

// Leaving the program: the director's quit fade takes it out (Quit, the end of an attract
// game, a finished computer-only game).
void Leave() {
  OverlayWorldGet()->QuitStart();
  int word = 1;
  EventMan::Post(EVENT_PAUSE_CLOSED, &word, 0);
  OSDGraphics::screen = OSD_SCREEN_LEAVING;
}

// The widget managers live for the program once made: each in storage of its own, made
// in the overlay's fixed order and kept until the program ends (tests shut them down).
template <class T>
struct Keep {
  alignas(T) unsigned char bytes[sizeof(T)];
  T* object = nullptr;
  template <class... Args>
  T* Make(Args... args) {
    Free();
    object = new (bytes) T(args...);
    return object;
  }
  void Free() {
    if (object != nullptr) object->~T();
    object = nullptr;
  }
};
Keep<FePalette> s_palette;
Keep<FeFontEngine> s_fonts;
Keep<FeRodMan> s_rods;
Keep<FeBoxMan> s_boxes;
Keep<FeClumpMan> s_clumps;
Keep<FeBarMan> s_bars;
Keep<FeButtonBar> s_buttonBar;
Keep<FeMessageBox> s_messageBox;
Keep<FeMugMan> s_mugs;
Keep<FeListMan> s_lists;
Keep<FeSliderMan> s_sliders;

void ManagersFree() {
  s_sliders.Free();
  s_lists.Free();
  s_mugs.Free();
  s_messageBox.Free();
  s_buttonBar.Free();
  s_bars.Free();
  s_clumps.Free();
  s_boxes.Free();
  s_rods.Free();
  s_fonts.Free();
  s_palette.Free();
  g_feSliderMan = nullptr;
  g_feListMan = nullptr;
  g_feMugMan = nullptr;
  g_feMessageBox = nullptr;
  g_feButtonBar = nullptr;
  g_feBarMan = nullptr;
  g_feClumpMan = nullptr;
  g_feBoxMan = nullptr;
  g_feRodMan = nullptr;
  g_feFontEngine = nullptr;
  g_fePalette = nullptr;
}

// The managers in the overlay's order, the loading ring growing after each.
void ManagersMake() {
  ManagersFree();
  g_fePalette = s_palette.Make();
  LoadProgressSet(0.01f);
  g_feFontEngine = s_fonts.Make();
  g_feFontEngine->Init();
  LoadProgressSet(0.02f);
  // Without its glyphs the overlay shows no text: the score, the count, the menus.
  if (!FeFontTable::Load())
    plat::Halt("%s cannot start: the disc %s has no usable Frontend\\Art\\fonts\\fefont.bin (missing, cut short or "
               "zeros: the overlay would show no text)\n",
               plat::ProgramFileName().c_str(), plat::DiscImagePath().c_str());
  LoadProgressSet(0.03f);
  g_feRodMan = s_rods.Make();
  LoadProgressSet(0.04f);
  g_feBoxMan = s_boxes.Make();
  LoadProgressSet(0.05f);
  g_feClumpMan = s_clumps.Make(OSDGraphics::world, OSDGraphics::camera, 1, 0, OSDGraphics::viewHalfWidth);
  LoadProgressSet(0.06f);
  g_feBarMan = s_bars.Make();
  LoadProgressSet(0.07f);
  g_feButtonBar = s_buttonBar.Make();
  LoadProgressSet(0.08f);
  g_feMessageBox = s_messageBox.Make();
  LoadProgressSet(0.09f);
  g_feMugMan = s_mugs.Make(1);
  LoadProgressSet(0.10f);
  g_feListMan = s_lists.Make();
  LoadProgressSet(0.11f);
  g_feSliderMan = s_sliders.Make();
}

// Whether any widget or the fade has something on the screen this frame: a frame with
// nothing of the overlay skips the overlay camera's clear and drawing altogether.
bool OverlayShows() {
  if (FeSystem::fadeCurrent != 0 || FeSystem::fadeActive) return true;
  if (g_feFontEngine != nullptr)
    for (int i = 0; i < FeFontEngine::kStrings; ++i)
      if (g_feFontEngine->Live(i)) return true;
  if (g_feBoxMan != nullptr && g_feBoxMan->LiveCount() != 0) return true;
  if (g_feClumpMan != nullptr && g_feClumpMan->LiveCount() != 0) return true;
  if (g_feMessageBox != nullptr && g_feMessageBox->state != 0) return true;
  if (g_feBarMan != nullptr)
    for (const FeBar& b : g_feBarMan->bars)
      if (b.inUse) return true;
  if (g_feRodMan != nullptr)
    for (const FeRod& r : g_feRodMan->rods)
      if (r.flags & FeRod::kInUse) return true;
  if (g_feSliderMan != nullptr)
    for (const FeSlider& sl : g_feSliderMan->sliders)
      if (sl.flags & FeSlider::kInUse) return true;
  if (g_feMugMan != nullptr)
    for (const FeMug& m : g_feMugMan->mugs)
      if (m.state != 0) return true;
  if (g_feListMan != nullptr)
    for (const FeList& l : g_feListMan->lists)
      if (l.inUse) return true;
  return false;
}

}  // namespace

// The button bar's words glide along the bottom over the field, light or dark by the hour:
// while the bar is up a dark strip lies behind them (behind the words at 40, in front of the
// rods and panels, which end well above it), its ends off the screen's sides.
void OSDGraphics::ButtonBarUp() {
  if (g_feButtonBar == nullptr) return;
  g_feButtonBar->Init(1);
  if (buttonStrip >= 0 || g_feBoxMan == nullptr) return;
  buttonStrip = g_feBoxMan->Create(680, 30, 0, 1, 0, 45);
  if (buttonStrip < 0) return;
  g_feBoxMan->CornerSet(buttonStrip, -20, 7);
  g_feBoxMan->FadeStart(buttonStrip, 0, 255, 0, 8, 0, nullptr, 0, 0);
}

void OSDGraphics::ButtonBarDown() {
  if (g_feButtonBar != nullptr) g_feButtonBar->Shutdown();
  if (buttonStrip >= 0 && g_feBoxMan != nullptr) g_feBoxMan->FadeStart(buttonStrip, 255, 0, 0, 6, 0, nullptr, 0, 1);
  buttonStrip = -1;
}

void OSDGraphics::Enter() {
  Reset();
  FeSystem::Construct();
  // The players come into this game as the block left them: per-game lines empty, with the
  // stamina (and, in league games, the availability) they had before it.
  Game_FatigueCarryOver();
  for (int side = 0; side < 2; ++side)
    if (const TeamRecord* t = LowMem_GameTeam(side)) std::memcpy(s_savedTeams[side], t, sizeof(TeamRecord));
  if (!CameraInit()) {
    available = 0;
    return;
  }
  available = 1;
  const uint8_t* settings = LowMem_Settings();
  const int stadium = settings != nullptr ? GetGameSetting(settings, 27) : 0;
  const int night = settings != nullptr && GetGameSetting(settings, 6) != 0 ? 1 : 0;
  FeSystem::LoadScreenShow(4, camera, stadium, night, 0);
  LoadProgressBegin(camera);
  ManagersMake();
  screen = OSD_SCREEN_IN_PLAY;
  pauseWord = endOfGameMenu = 0;
  BullpenReset();
  DiamondScaleInit();
  DebugMenusInit();
  LineScore::Clear();
  // The attract game says so on the screen.
  if (settings != nullptr && GetGameSetting(settings, 1) == kAttractGame) {
    const float at[2] = {320, 380};
    demoText = g_feFontEngine->StringAdd("Demo Mode", at, 1, 1, 19, 25);
    demoBlinkTimer = 0.0f;
    demoHidden = 0;
  }
  EventMan::Subscribe(EVENT_POWER_SWING, PowerEventHandler, 0, 2);
  EventMan::Subscribe(EVENT_BATTER_IN_BOX, BatterIntroHandler, 0, 2);
  EventMan::Subscribe(EVENT_DEAD_BALL_END, FoulTextHandler, 0, 2);
  EventMan::Subscribe(EVENT_OUT, OutTextHandler, 0, 2);
  EventMan::Subscribe(EVENT_PITCH_THROWN, BullpenWarmupTick, 0, 2);
  EventMan::Subscribe(EVENT_OUT, BullpenWarmupTick, 0, 2);
  EventMan::Subscribe(kEventCutAwayStart, CutAwayHandler, 0, 2);
  EventMan::Subscribe(kEventCutAwayEnd, CutAwayHandler, 0, 2);
  EventMan::Subscribe(EVENT_BODIES_SUBSTITUTED, PlayerSwapHandler, 0, 2);
  EventMan::Subscribe(EVENT_PITCH_RESULT, PitchCountHandler, 0, 2);
  EventMan::Subscribe(EVENT_PITCH_THROWN, PitchCountHandler, 0, 2);
  EventMan::Subscribe(EVENT_HALF_INNING_BREAK, InningPendingHandler, 0, 2);
  EventMan::Subscribe(EVENT_BATTER_UP, InningCurrentHandler, 0, 2);
}

int OSDGraphics::CameraCreate() {
  camera = RwCameraMake();
  if (camera == nullptr) return 0;
  cameraFrame = RwFrameMake();
  if (cameraFrame == nullptr) return 0;
  RwObjectFrameSet(camera, cameraFrame);
  cameraRaster = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  cameraDepth = RwRasterMake(640, 448, 0, RwRasterTypeZBuffer);
  if (cameraRaster == nullptr || cameraDepth == nullptr) return 0;
  camera->frameBuffer = cameraRaster;
  camera->zBuffer = cameraDepth;
  viewHalfWidth = 0.5f;
  const CameraVec2 window{0.5f, 0.35f};
  RwCameraViewWindowSet(camera, &window);
  RwCameraNearPlaneSet(camera, 1.0f);
  RwCameraFarPlaneSet(camera, 1024.0f);
  return 1;
}

int OSDGraphics::WorldMake() {
  BoundingBox box{{500, 500, 500}, {-500, -500, -500}};
  world = RpWorldMake(&box);
  return world != nullptr ? 1 : 0;
}

void OSDGraphics::CameraPlace() {
  Matrix m{};
  m.right = {1, 0, 0}, m.up = {0, 1, 0}, m.at = {0, 0, 1}, m.pos = {0, 0, 0};
  m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(cameraFrame, &m, RwCombineReplace);
  const Vector3 zero{0, 0, 0};
  RwFrameTranslationApply(cameraFrame, &zero, RwCombinePost);
}

int OSDGraphics::WorldCreate() {
  if (!WorldMake()) return 0;
  RpWorldCameraInsert(world, camera);
  CameraPlace();
  return 1;
}

int OSDGraphics::CameraInit() {
  Shutdown();
  if (!CameraCreate() || !WorldCreate()) {
    Shutdown();
    return 0;
  }
  if (!Rt2dToolkitOpen(camera) || !Rt2dTargetCameraSet(camera)) {
    Shutdown();
    return 0;
  }
  Rt2dCurveToleranceSet(0.5f);
  return 1;
}

void OSDGraphics::Shutdown() {
  ManagersFree();
  LoadProgressEnd();
  if (Rt2dTargetCameraGet() != nullptr && Rt2dTargetCameraGet() == camera) Rt2dToolkitClose();
  if (camera != nullptr) {
    camera->frameBuffer = camera->zBuffer = nullptr;
    RwCameraFree(camera);
  }
  if (cameraFrame != nullptr) RwFrameFree(cameraFrame);
  if (cameraRaster != nullptr) RwRasterFree(cameraRaster);
  if (cameraDepth != nullptr) RwRasterFree(cameraDepth);
  if (world != nullptr) RpWorldFree(world);
  camera = nullptr;
  cameraFrame = nullptr;
  cameraRaster = cameraDepth = nullptr;
  world = nullptr;
  available = 0;
}

void OSDGraphics::Reset() {
  pauseWord = fullScreenWord = 0;
  screen = OSD_SCREEN_IN_PLAY;
  endOfGameMenu = allHidden = menuController = lineScoreWasUp = 0;
  OsdPauseMenuReset();
  OsdReplayViewerReset();
  OsdPipReset();
  OsdOptionsReset();
  panels = OsdPanels{};
  playerMarkerMode = 0;
  playerMarker = nullptr;
  dueUp[0] = dueUp[1] = dueUp[2] = -1;
  substitutions = 0;
  countRedraws = 0;
  demoText = -1;
  demoBlinkTimer = 0.0f;
  demoHidden = 0;
  buttonStrip = -1;
  OsdPanelsReset();
  OsdSubstitutionNoticeReset();
  OsdStatusPanelsReset();
  OsdGameEndReset();
  OsdPlayerOfGameReset();
  OsdPreGameLineupReset();
  OsdBullpenScreensReset();
  OsdLineupReset();
  OsdStatScreensReset();
  OsdListScreensReset();
  replayBannerDone = nullptr;
  replayBannerFrames = 0;
  overlayTicks = 0;
  OsdReplayBannerReset();
  FeSystem::Reset();
}

int* OSDGraphics::replayBannerDone = nullptr;
int OSDGraphics::replayBannerValue = 0;
int OSDGraphics::replayBannerFrames = 0;
uint32_t OSDGraphics::overlayTicks = 0;

void OSDGraphics::Update(int phase, float dt) {
  ++overlayTicks;
  if (replayBannerDone != nullptr && --replayBannerFrames <= 0) {
    *replayBannerDone = replayBannerValue;
    replayBannerDone = nullptr;
  }
  OverlayWorld* w = OverlayWorldGet();
  const int both = w->PadPressedGet(0) | w->PadPressedGet(1);
  // The widgets read the first two controllers' new buttons (the lists move by themselves).
  FeSystem::buttons0 = uint32_t(w->PadPressedGet(0));
  FeSystem::buttons1 = uint32_t(w->PadPressedGet(1));
  FeSystem::buttonsEither = uint32_t(both);
  // A message box takes the menu controller's buttons (either controller's on the report).
  if (g_feMessageBox != nullptr && g_feMessageBox->state != 0)
    g_feMessageBox->Input(uint32_t(screen == OSD_SCREEN_POST_GAME_REPORT ? both : w->PadPressedGet(menuController)));
  CountShow(1);
  RunnerDiamondUpdate();
  // The end-of-game menu, on whichever of its pages, leaves as Quit does when no controller
  // can answer it, whatever the fade does, so that a game's timing does not depend on the
  // overlay and the played game is handed over.
  if (EndOfGameMenuOpenBool() && !PostGameReportWaitsBool()) {
    Leave();
    FeSystem::FadeUpdate(dt);
    return;
  }
  // While the fade covers the picture (and during an automatic replay) no screen advances;
  // the replay viewer runs its own fades.
  if (screen != OSD_SCREEN_REPLAY_VIEWER &&
      (FeSystem::fadeActive || FeSystem::fadeCurrent != 0 || w->DirectorStateGet() == kDirectorAutoReplay)) {
    FeSystem::FadeUpdate(dt);
    return;
  }
  // The attract game ends on Start or Cross, and blinks its "Demo Mode".
  if (w->SettingGet(1) == kAttractGame) {
    if (screen != OSD_SCREEN_LEAVING && (both & (kButtonStart | kButtonCross))) {
      w->SettingSet(1, 8);
      Leave();
    }
    demoBlinkTimer += dt;
    if (demoBlinkTimer >= 1.5f) {
      demoHidden = 1 - demoHidden;
      if (g_feFontEngine != nullptr && g_feFontEngine->Live(demoText)) g_feFontEngine->StringHideSet(demoText, demoHidden);
      demoBlinkTimer = 0.0f;
    }
  }
  switch (screen) {
    case OSD_SCREEN_IN_PLAY:
      // A side played from a controller that has been pulled out holds the game until it
      // is back (the batting side first).
      if (!w->GameOverBool()) {
        int pulled = -1;
        if (w->OffenseCpuBool() && !w->PadConnectedBool(w->BattingPadGet())) pulled = w->BattingPadGet();
        else if (w->DefenseCpuBool() && !w->PadConnectedBool(w->FieldingPadGet())) pulled = w->FieldingPadGet();
        if (pulled >= 0) {
          menuController = pulled;
          if (g_feMessageBox != nullptr) g_feMessageBox->Open(pulled == 0 ? 305 : 306, 0, 0, 0);
          pauseWord = 1;
          AllHide(1);
          screen = OSD_SCREEN_CONTROLLER_REMOVED;
          break;
        }
      }
      // Start on either controller opens the pause menu for the first controller that
      // pressed it; not once the game is over.
      if (!w->GameOverBool() && (both & kButtonStart)) {
        const int pad = w->PadFindPressed(kButtonStart);
        if (pad >= 0) {
          menuController = pad;
          lineScoreWasUp = panels.lineScore;
          if (lineScoreWasUp) LineScoreClose();
          ButtonBarUp();
          Pad::RepeatSetAll(20, 2, 0xFFFF);
          PauseMenuOpen(pad);
          if (!fullScreenWord) AllHide(1);
          pauseWord = 1;
          screen = OSD_SCREEN_PAUSE_MENU;
          EventMan::Post(EVENT_PAUSE_OPENED, nullptr, 0);
          return;
        }
      }
      // In the pitcher's turn L1 on the fielding player's controller shows the match-up
      // stat cards while it is held.
      if (phase == kDirectorPitchersTurn && !w->GameOverBool() && w->DefenseCpuBool() &&
          (w->PadPressedGet(w->FieldingPadGet()) & kButtonL1)) {
        const int fielding = w->BattingSideGet() == 0 ? 1 : 0;
        menuController = w->FieldingPadGet();
        StatCardsOpen(menuController, fielding, w->BattingOrderPositionGet(1 - fielding));
        AllHide(1);
        pauseWord = 1;
        screen = OSD_SCREEN_STAT_CARDS;
        return;
      }
      break;
    case OSD_SCREEN_STAT_CARDS:
      if (StatCardsUpdate()) {
        AllHide(0);
        pauseWord = 0;
        screen = OSD_SCREEN_IN_PLAY;
      }
      break;
    case OSD_SCREEN_PAUSE_MENU:
      if (PauseMenuUpdate(w->PadPressedGet(menuController)) == 3) PauseMenuChoiceApply();
      break;
    case OSD_SCREEN_BULLPEN:
      switch (BullpenUpdate()) {
        case 1:
          MenuReturn(0);
          break;
        case 2:
          LineupScreenEnter(menuController, LINEUP_DOUBLE_SWITCH);
          screen = OSD_SCREEN_LINEUP;
          break;
        default:
          break;
      }
      break;
    case OSD_SCREEN_LINEUP:
      if (LineupScreenUpdate() == 1) MenuReturn(0);
      break;
    case OSD_SCREEN_STATISTICS:
      if (StatScreenUpdate()) MenuReturn(0);
      break;
    case OSD_SCREEN_CONTROLLER_SETUP:
      if (ControllerSetupUpdate() != 0) MenuReturn(0);
      break;
    case OSD_SCREEN_CONTROLLER_REMOVED:
      // Only the controller's return dismisses the notice, once it is up.
      if (w->PadConnectedBool(menuController) &&
          (g_feMessageBox == nullptr || g_feMessageBox->state == 0 || g_feMessageBox->state >= 5)) {
        if (g_feMessageBox != nullptr) g_feMessageBox->Close();
        pauseWord = 0;
        AllHide(0);
        screen = OSD_SCREEN_IN_PLAY;
      }
      break;
    case OSD_SCREEN_OPTIONS:
      if (OptionsUpdate()) MenuReturn(0);
      break;
    case OSD_SCREEN_REPLAY_VIEWER:
      if (ReplayMenuUpdate(menuController)) {
        ButtonBarUp();
        MenuReturn(1);
      }
      break;
    case OSD_SCREEN_CONTROLS_HELP:
      if (ControlsUpdate()) MenuReturn(0);
      break;
    case OSD_SCREEN_BATTING_VIEW:
      if (BattingViewUpdate()) MenuReturn(0);
      break;
    case OSD_SCREEN_FIELDING_VIEW:
      if (FieldingViewUpdate()) MenuReturn(0);
      break;
    case OSD_SCREEN_TIPS:
      if (TipsUpdate()) MenuReturn(0);
      break;
    case OSD_SCREEN_BOX_SCORE:
      if (BoxScoreUpdate()) MenuReturn(1);
      break;
    case OSD_SCREEN_POST_GAME_REPORT:
      // Either controller chooses.
      if (PostGameReportUpdate(both)) PostGameChoiceApply();
      break;
    case OSD_SCREEN_LINE_SCORE:
      if (LineScoreUpdate()) MenuReturn(1);
      break;
    case OSD_SCREEN_PLAYER_OF_THE_GAME:
      if (PlayerOfGameUpdate()) MenuReturn(1);
      break;
    case OSD_SCREEN_SUBSTITUTION_NOTICE:
      SubstitutionNoticeUpdate();
      break;
    case OSD_SCREEN_SUBSTITUTION_WAIT:
      SubstitutionNoticeClose();
      break;
    case OSD_SCREEN_PRE_GAME_LINEUP:
      if (PreGameLineupUpdate()) screen = OSD_SCREEN_IN_PLAY;
      break;
    default:
      break;
  }
  FeSystem::FadeUpdate(dt);
}

// Acts on the pause menu's chosen item: each of the fourteen opens its screen, resumes,
// restarts or leaves; any other selection brings the menu back.
void OSDGraphics::PauseMenuChoiceApply() {
  int word = 0;
  switch (PauseMenuSelectionGet()) {
    case 4:
      BoxScoreEnter(menuController);
      screen = OSD_SCREEN_BOX_SCORE;
      break;
    case 8:
      FieldingViewEnter(menuController);
      screen = OSD_SCREEN_FIELDING_VIEW;
      break;
    case 9:
      BattingViewEnter(menuController);
      screen = OSD_SCREEN_BATTING_VIEW;
      break;
    case 10:
      ControlsEnter(menuController);
      screen = OSD_SCREEN_CONTROLS_HELP;
      break;
    case 11:
      TipsEnter(menuController);
      screen = OSD_SCREEN_TIPS;
      break;
    case 0:
      AllHide(0);
      pauseWord = 0;
      ButtonBarDown();
      Pad::RepeatClearAll();
      if (lineScoreWasUp) LineScoreShow(1, 0, 0);
      EventMan::Post(EVENT_PAUSE_CLOSED, &word, 0);
      screen = OSD_SCREEN_IN_PLAY;
      break;
    case 1:
      LineupScreenEnter(menuController, LINEUP_SUBSTITUTION);
      screen = OSD_SCREEN_LINEUP;
      break;
    case 2:
      BullpenEnter(menuController);
      screen = OSD_SCREEN_BULLPEN;
      break;
    case 5:
      StatScreenEnter(menuController);
      screen = OSD_SCREEN_STATISTICS;
      break;
    case 6:
      ControllerSetupEnter(menuController);
      screen = OSD_SCREEN_CONTROLLER_SETUP;
      break;
    case 3:
      ButtonBarDown();
      ReplayMenuOpen(0);
      screen = OSD_SCREEN_REPLAY_VIEWER;
      break;
    case 7:
      OptionsOpen(menuController);
      screen = OSD_SCREEN_OPTIONS;
      break;
    case 12:
      Restart(1);
      break;
    case 13:
      Leave();
      break;
    default:
      PauseMenuOpen(menuController);
      break;
  }
}

// Acts on the post-game report's choice.
void OSDGraphics::PostGameChoiceApply() {
  switch (PostGameReportChoiceGet()) {
    case 0:
      LineScoreShow(0, 1, 1);
      screen = OSD_SCREEN_LINE_SCORE;
      break;
    case 1:
      BoxScoreEnter(-1);
      screen = OSD_SCREEN_BOX_SCORE;
      break;
    case 2:
      ButtonBarDown();
      ReplayMenuOpen(1);
      screen = OSD_SCREEN_REPLAY_VIEWER;
      break;
    case 3:
      PlayerOfGameShow();
      screen = OSD_SCREEN_PLAYER_OF_THE_GAME;
      break;
    case 4:
      Restart(0);
      break;
    default:
      Leave();
      break;
  }
}

// Where a closed screen leads: the pause menu, or the post-game report for the screens the
// report also opens (`fromReport`) once the game has ended.
void OSDGraphics::MenuReturn(int fromReport) {
  if (fromReport && endOfGameMenu) {
    PostGameReportBuild();
    screen = OSD_SCREEN_POST_GAME_REPORT;
  } else {
    PauseMenuOpen(menuController);
    screen = OSD_SCREEN_PAUSE_MENU;
  }
}

// Restart: the game-team records as they were and the director's quit fade; chosen in the
// pause menu, event 23 says so first.
void OSDGraphics::Restart(int fromPauseMenu) {
  int word = 2;
  if (fromPauseMenu) EventMan::Post(EVENT_PAUSE_CLOSED, &word, 0);
  GameTeamsRestore();
  OverlayWorldGet()->QuitStart();
  word = 1;
  EventMan::Post(EVENT_PAUSE_CLOSED, &word, 0);
  pauseWord = 0;
  screen = OSD_SCREEN_IN_PLAY;
}

void OSDGraphics::GameTeamsRestore() {
  for (int side = 0; side < 2; ++side)
    if (TeamRecord* t = LowMem_GameTeam(side)) std::memcpy(t, s_savedTeams[side], sizeof(TeamRecord));
  OverlayWorldGet()->RestartSet();
}

int OSDGraphics::CutAwayHandler(int event, const void*, uint64_t) {
  if (event == kEventCutAwayStart) {
    AllHide(1);
    fullScreenWord = 1;
  } else {
    if (pauseWord == 0) AllHide(0);
    fullScreenWord = 0;
  }
  return 0;
}

// The widget managers in the drawing order. Outside a camera's drawing they only step
// their animations, so that an undrawn run ends them in the same frames as a drawn one.
static void ManagersDraw() {
  if (g_feBarMan != nullptr) g_feBarMan->Draw();
  if (g_feRodMan != nullptr) g_feRodMan->Draw();
  if (g_feMessageBox != nullptr) g_feMessageBox->Update();
  if (g_feBoxMan != nullptr) g_feBoxMan->Render();
  if (g_feClumpMan != nullptr) g_feClumpMan->Render(0);
  if (g_feButtonBar != nullptr) g_feButtonBar->Update();
  if (g_feFontEngine != nullptr) g_feFontEngine->Update();
  if (g_feListMan != nullptr) g_feListMan->Draw();
  if (g_feSliderMan != nullptr) g_feSliderMan->Draw();
  if (g_feMugMan != nullptr) g_feMugMan->Draw();
}

void OSDGraphics::WidgetStatesLoad() {
  auto put = [](int32_t state, intptr_t value) { RwDrawStatePut(state, reinterpret_cast<void*>(value)); };
  put(8, 1);   // depth write
  put(6, 1);   // depth test
  put(7, 2);   // shading
  put(9, 2);   // texture filter
  put(1, 0);   // no texture
  put(2, 1);   // texture addressing
  put(5, 0);   // no perspective correction
  put(12, 1);  // vertex alpha
  put(19, 0);
  // A source-colour blend the device cannot do: it keeps the alpha blend every drawing
  // before the overlay leaves behind (and the device starts with).
  put(10, 3);
}

void OSDGraphics::Render() {
  if (!available || camera == nullptr) return;
  if (!OverlayShows()) {
    if (g_fePalette != nullptr) g_fePalette->Update();
    return;
  }
  if (!plat::PictureWatched()) {
    if (g_fePalette != nullptr) g_fePalette->Update();
    PipRender(nullptr);
    ManagersDraw();
    return;
  }
  const uint32_t black = 0;
  RwCameraTargetsClear(camera, &black, 2);
  if (RwCameraDrawBegin(camera) == nullptr) return;
  WidgetStatesLoad();
  Rt2dTransformPush();
  Rt2dTransformReset();
  if (g_fePalette != nullptr) g_fePalette->Update();
  Rt2dViewRectSet(0, 0, 640, 448);
  PipRender(camera);
  // The windows' pictures are drawn without the depth buffer; the widgets sort by it.
  FeRender::DepthStates(true);
  ManagersDraw();
  Rt2dTransformPop();
  FeSystem::FadeDraw();
  RwCameraDrawEnd(camera);
}

void OSDGraphics::ScreenFlagsClear() { std::memset(screenFlags, 0, sizeof screenFlags); }

void OSDGraphics::AllHide(int hide) {
  allHidden = hide ? 1 : 0;
  OverlayWorld* w = OverlayWorldGet();
  const int pitcherCam = w->SettingGet(9) == 4 ? 1 : 0;
  const int side = pitcherCam ? 0 : w->PanelSideGet();
  MatchupHeaderFade(allHidden, 0);
  BatterIntroFade(allHidden, 0);
  PlayerStatusFade(allHidden, 0, side);
  const OsdPip& pip = OsdPipGet();
  if (!pip.open || pitcherCam == pip.pitcherCamLayout) {
    GuessPitchFade(allHidden, 0, side);
    CountPanelFade(allHidden, 0, side);
    RunnerDiamondFade(allHidden, 0, side);
  } else if (pitcherCam) {
    // The windows move to the top: the panels stand clear of them.
    CountPanelShow(side, 0, 0);
    RunnerDiamondShow(side);
    if (pip.windows[0].inUse) GuessPitchHide();
  } else {
    if (w->SettingGet(1) != kAttractGame) GuessPitchShow(w->BatterIdGet(), side);
    if ((side == 0 && pip.windows[1].inUse) || (side == 1 && pip.windows[0].inUse)) {
      RunnerDiamondHide();
      CountPanelHide();
    }
  }
  if (pip.open) PipHideSet(hide, pitcherCam);
  if (hide) DefenceCardsHide();
}


void OSDGraphics::PostGameReportOpen() {
  screen = OSD_SCREEN_POST_GAME_REPORT;
  endOfGameMenu = 1;
  PostGameReportBuild();
}

int OSDGraphics::EndOfGameMenuOpenBool() {
  if (!endOfGameMenu) return 0;
  switch (screen) {
    case OSD_SCREEN_POST_GAME_REPORT:
    case OSD_SCREEN_LINE_SCORE:
    case OSD_SCREEN_BOX_SCORE:
    case OSD_SCREEN_STATISTICS:
    case OSD_SCREEN_REPLAY_VIEWER:
    case OSD_SCREEN_PLAYER_OF_THE_GAME:
      return 1;
    default:
      return 0;
  }
}

int OSDGraphics::PostGameReportWaitsBool() {
  return EndOfGameMenuOpenBool() && (PadConnected(0) || PadConnected(1)) && !OverlayWorldGet()->PadInputEndedBool()
             ? 1
             : 0;
}

namespace {
constexpr int kArrowModel = 18;
FeClumpObject* Arrow() {
  CPlayerMarker* m = OSDGraphics::playerMarker;
  return m && g_feClumpMan ? g_feClumpMan->Get(m->arrowSlot) : nullptr;
}
void ArrowAdd() {
  CPlayerMarker* m = OSDGraphics::playerMarker;
  if (!m || !g_feClumpMan || Arrow()) return;
  m->arrowSlot = g_feClumpMan->Add(kArrowModel, 0, 0, 0, 100, 3);
  if (m->arrowSlot < 0) return;
  g_feClumpMan->LightingSet(m->arrowSlot, 5);
  g_feClumpMan->AnglesSet(m->arrowSlot, 0, 0, 0);
  g_feClumpMan->HideSet(m->arrowSlot, 1);
}
}  // namespace

void OSDGraphics::PlayerMarkerInit(CPlayerMarker* marker) {
  playerMarkerMode = 0;
  playerMarker = marker;
  if (!marker) return;
  marker->Init();
  marker->arrowSlot = -1;
  ArrowAdd();
}
int OSDGraphics::PlayerMarkerOnBool() { return playerMarker ? playerMarker->IsOn() : playerMarkerMode != 0 ? 1 : 0; }
void OSDGraphics::PlayerMarkerModeSet(int mode) {
  playerMarkerMode = mode;
  if (!playerMarker) return;
  playerMarker->SetMode(mode);
  if (mode == 0 && Arrow()) g_feClumpMan->HideSet(playerMarker->arrowSlot, 1);
}
void OSDGraphics::PlayerMarkerUpdate(const Vec3& position, float dt) {
  if (playerMarker) playerMarker->Update(position, dt);
}
void OSDGraphics::PlayerMarkerRender(void* camera) {
  if (!playerMarker) return;
  auto* c = static_cast<EngineCamera*>(camera);
  // The overlay's managers come after the director's start-up: the arrow joins them then.
  ArrowAdd();
  if (playerMarker->Render(c)) {
    if (Arrow()) g_feClumpMan->HideSet(playerMarker->arrowSlot, 1);
    return;
  }
  PlayerMarkerArrowPlace(playerMarker->ScreenAngle(c));
}
void OSDGraphics::PlayerMarkerArrowPlace(float angle) {
  if (!playerMarker || !Arrow()) return;
  float at[2];
  CPlayerMarker::EdgePosition(&at[0], &at[1], angle);
  g_feClumpMan->AnglesSet(playerMarker->arrowSlot, 0, 0, angle);
  g_feClumpMan->PosSet(playerMarker->arrowSlot, at);
  g_feClumpMan->HideSet(playerMarker->arrowSlot, 0);
}
void OSDGraphics::PlayerIndicatorStep() {}

