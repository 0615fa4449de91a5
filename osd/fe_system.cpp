#include "osd/fe_system.h"

#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/system.h"
#include "osd/fe_library.h"
#include "osd/fe_mover.h"
#include "osd/fe_palette.h"
#include "osd/fe_render.h"
#include "platform/settings.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/tool/2d/rt2d.h"
#include "platform/debug_log.h"

uint32_t FeSystem::buttonsEither = 0;
uint32_t FeSystem::buttons0 = 0;
uint32_t FeSystem::buttons1 = 0;
int FeSystem::fadeActive = 0;
float FeSystem::fadeElapsed = 0.0f;
float FeSystem::fadeDuration = 0.0f;
int FeSystem::fadeStart = 0;
int FeSystem::fadeTarget = 0;
int FeSystem::fadeCurrent = 0;
int32_t* FeSystem::fadeDonePtr = nullptr;
int32_t FeSystem::fadeDoneValue = 0;
int FeSystem::fadeKind = 0;
int FeSystem::fadeColour = -1;

namespace {

// With no colour chosen yet, the cover is black.
constexpr int kDefaultFadeColour = 10;

struct FadeStartedEvent {
  int32_t milliseconds;
  float start;
  float target;
  int32_t kindWord;
};
struct FadeLevelEvent {
  float level;
  int32_t two;
};

LoadProgressState s_progress{0, 0.0f, nullptr, 0};

// The ring's 13 segments, four corners each, in the 640 x 448 2D frame (y up); each is
// drawn shifted by (-64, +85).
const float kSegments[13][4][2] = {
    {{198, 81}, {216, 99}, {219, 93}, {198, 73}},     {{216, 99}, {233, 116}, {237, 111}, {219, 93}},
    {{226, 124}, {237, 135}, {250, 123}, {237, 111}}, {{214, 151}, {218, 154}, {237, 135}, {233, 131}},
    {{195, 170}, {198, 175}, {218, 154}, {214, 151}}, {{175, 174}, {188, 186}, {198, 174}, {188, 160}},
    {{156, 154}, {175, 174}, {180, 169}, {161, 150}}, {{136, 135}, {156, 154}, {161, 150}, {142, 130}},
    {{125, 124}, {136, 135}, {149, 124}, {138, 111}}, {{137, 112}, {141, 116}, {161, 96}, {156, 93}},
    {{156, 93}, {161, 96}, {176, 80}, {175, 73}},     {{175, 80}, {199, 80}, {200, 67}, {175, 67}},
    {{175, 67}, {200, 67}, {187, 57}, {176, 67}},
};
const Rt2dRGBA kSegmentColour{56, 70, 253, 255};

void LoadProgressSegmentDraw(int i) {
  Rt2dBrushObj* brush = Rt2dBrushMake();
  Rt2dPathObj* path = Rt2dPathMake();
  if (brush != nullptr && path != nullptr) {
    Rt2dBrushColoursSet(brush, &kSegmentColour, &kSegmentColour, &kSegmentColour, &kSegmentColour);
    Rt2dBrushTextureBind(brush, nullptr);
    Rt2dPathStartAt(path, kSegments[i][0][0] - 64, kSegments[i][0][1] + 85);
    for (int k = 1; k < 4; ++k) Rt2dPathLineAppend(path, kSegments[i][k][0] - 64, kSegments[i][k][1] + 85);
    Rt2dPathShut(path);
    Rt2dPathFillDraw(path, brush);
  }
  if (path != nullptr) Rt2dPathFree(path);
  if (brush != nullptr) Rt2dBrushFree(brush);
}

// The full-screen picture: one strip over the 640 x 448 screen.
void PictureDraw(EngineCamera* camera, Texture* texture) {
  FeRender::LoadStates(texture != nullptr ? texture->raster : nullptr);
  const float recipZ = camera->nearPlane > 0 ? 1.0f / camera->nearPlane : 1.0f;
  const float corners[4][4] = {{640, 0, 1, 0}, {0, 0, 0, 0}, {640, 448, 1, 1}, {0, 448, 0, 1}};
  FeRender::Im2DVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = FeRender::Im2DVertex{corners[i][0], corners[i][1], 0.0f, 0.0f, corners[i][2], corners[i][3], recipZ, 0.0f,
                                255.0f, 255.0f, 255.0f, 255.0f, {}};
  static const uint16_t kIndices[4] = {0, 1, 2, 3};
  RwIm2DIndexedPrimDraw(4, v, 4, kIndices, 4);
}

}  // namespace

void FeSystem::Construct() {
  fadeActive = 0;
  fadeElapsed = fadeDuration = 0.0f;
  fadeStart = 0;
  fadeCurrent = fadeTarget = 255;
  fadeDonePtr = nullptr;
  fadeDoneValue = fadeKind = 0;
  fadeColour = -1;
  buttonsEither = buttons0 = buttons1 = 0;
}

void FeSystem::Reset() {
  Construct();
  CoverSet(0);
}

// The word the widgets step by: the buttons newly pressed this frame, auto-repeats included
// (a held button would move a list every frame), 0 for a pad that is not plugged in. The
// match overlay writes the same words from its own view of the pads each update.
void FeSystem::PadsRead() {
  buttons0 = uint32_t(Pad::PressedGet(0));
  buttons1 = uint32_t(Pad::PressedGet(1));
  buttonsEither = buttons0 | buttons1;
}

uint32_t FeSystem::PadButtonsGet(int pad, uint32_t mask) {
  if (pad == 0) return buttons0 & mask;
  if (pad == 1) return buttons1 & mask;
  if (pad == -1) return buttonsEither & mask;
  return 0;
}

int32_t FeWrapIndex(int32_t index, int32_t step, int32_t count, int32_t first) {
  int32_t v = index + step;
  if (v >= count) v = first;
  if (v < first) v = count - 1;
  return v;
}

void FeSystem::FadeStart(int kind, int32_t* donePtr, int32_t doneValue, int colour, float seconds) {
  const int target = kind == 0 ? 0 : 255;
  if (target == fadeTarget) return;
  fadeStart = fadeCurrent;
  fadeTarget = target;
  fadeDonePtr = donePtr;
  fadeDoneValue = doneValue;
  fadeKind = kind;
  fadeColour = colour;
  fadeElapsed = 0.0f;
  fadeDuration = seconds;
  fadeActive = 1;
  FadeStartedEvent e{int32_t(seconds * 1000.0f), float(fadeStart) / 255.0f, float(fadeTarget) / 255.0f,
                     kind == 2 ? 0 : 2};
  EventMan::Post(EVENT_FADE_STARTED, &e, 0);
}

void FeSystem::FadeUpdate(float dt) {
  if (!fadeActive) return;
  fadeElapsed += dt;
  if (fadeDuration <= fadeElapsed) {
    fadeCurrent = fadeTarget;
    fadeActive = 0;
    if (fadeDonePtr != nullptr) *fadeDonePtr = fadeDoneValue;
    FadeLevelEvent e{float(fadeTarget) / 255.0f, 2};
    EventMan::Post(EVENT_FADE_ENDED, &e, 0);
    return;
  }
  fadeCurrent = int(FeLerp(0.0f, fadeDuration, float(fadeStart), float(fadeTarget), fadeElapsed));
  FadeLevelEvent e{float(fadeCurrent) / 255.0f, 2};
  EventMan::Post(EVENT_FADE_STEP, &e, 0);
}

void FeSystem::CoverSet(int level) {
  fadeActive = 0;
  fadeCurrent = fadeTarget = level;
}

void FeSystem::FadeDraw() {
  FePalette* palette = g_fePalette;
  if (fadeCurrent == 0 || palette == nullptr || palette->Brush() == nullptr) return;
  const int colour = fadeColour >= 0 && fadeColour < FePalette::kColours ? fadeColour : kDefaultFadeColour;
  palette->Entry(colour)->colour[3] = uint8_t(fadeCurrent);
  Rt2dViewRectSet(0, 0, 640, 448);
  palette->BrushColorSet(colour, -1, 0, 0, 0);
  palette->BrushUVSet(FePalette::kPresets);
  Rt2dDrawDepthSet(1.0f);
  FeRender::RectFill(palette->RectPath(), 0, 0, 640, 448, palette->Brush());
}

void FeSystem::LoadScreenName(int kind, int stadium, int night, int gameType, char* out, int capacity) {
  static const char* const kFixed[4] = {"Legal1", "Legal2", "FELoad", "LowMem"};
  out[0] = '\0';
  if (kind >= 0 && kind < 4) {
    std::snprintf(out, size_t(capacity), "%s", kFixed[kind]);
  } else if (kind == 4) {
    // The spring-training parks have folders of their own; stadium 35 shows 36's picture
    // in the home-run contest.
    if (stadium < 30) {
      std::snprintf(out, size_t(capacity), night ? "Night\\%dn" : "Day\\%dd", stadium);
    } else {
      if (stadium == 35 && gameType == 3) stadium = 36;
      std::snprintf(out, size_t(capacity), night ? "SPNight\\%dn" : "SPDay\\%dd", stadium);
    }
  }
}

namespace {

// A full-screen picture of the loading folder; mode 1 draws it once for the next present,
// other modes into both display buffers.
void NamedPictureShow(const char* name, EngineCamera* camera, int mode) {
  const uint32_t white = 0xFFFFFFFF;
  RwCameraTargetsClear(camera, &white, 2);
  RwImageSearchPathSet("Frontend\\Art\\Loading\\");
  // A loading picture is one level: whatever mip switches the last model load left on
  // (the stadium's leave them on at the match's exit), it is read without levels, so that
  // no "FELoadm1" is looked for.
  const bool mipmapping = RwTextureMipmapGet(), autoMip = RwTextureAutoMipGet();
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
  Texture* texture = name[0] != '\0' ? RwTextureObtain(name, nullptr) : nullptr;
  RwTextureMipmapSet(mipmapping);
  RwTextureAutoMipSet(autoMip);
  if (texture == nullptr) {
    std::printf("Error reading frontend load screen %s.\n", name);
    return;
  }
  plat::DebugPrint("Reading frontend load screen.\n");
  // Nobody sees an undumped, unwindowed run: it begins, waits, ends and presents alike,
  // undrawn, so that the frames' timing (and with it the game) stays the same.
  const bool drawn = plat::PictureWatched();
  auto drawOnce = [&] {
    if (RwCameraDrawBegin(camera) != nullptr) {
      if (drawn) PictureDraw(camera, texture);
      System_WaitVBlank(1);
      RwCameraDrawEnd(camera);
    } else {
      System_WaitVBlank(1);
    }
  };
  if (mode == 1) {
    if (FeRender::FlipCount() == 0) RwCameraRasterPresent(camera, nullptr, 0);
    drawOnce();
  } else {
    for (int i = 0; i < 2; ++i) {
      drawOnce();
      RwCameraRasterPresent(camera, nullptr, 0);
    }
  }
  if (!RwTextureRelease(texture)) std::printf("Error killing the loading screen texture.\n");
}

}  // namespace

void FeSystem::LoadScreenShow(int kind, EngineCamera* camera, int stadium, int night, int mode) {
  if (camera == nullptr) return;
  char name[64];
  const uint8_t* settings = LowMem_Settings();
  LoadScreenName(kind, stadium, night, settings != nullptr ? GetGameSetting(settings, 1) : 0, name, sizeof name);
  NamedPictureShow(name, camera, mode);
}

void FeSystem::PictureShow(const char* name, EngineCamera* camera) {
  if (camera != nullptr && name != nullptr) NamedPictureShow(name, camera, 0);
}


int LoadProgressSegmentsShown(float fraction) {
  const float n = fraction * 13.0f;
  int count = 0;
  while (count < 13 && float(count) < n) ++count;
  if (count == 12) count = 13;
  return count;
}

void LoadProgressBegin(EngineCamera* camera) {
  s_progress.shown = 1;
  s_progress.fraction = 0.0f;
  s_progress.camera = camera;
}

void LoadProgressSet(float fraction) {
  s_progress.fraction = fraction;
  if (s_progress.shown) LoadProgressDraw();
}

void LoadProgressEnd() {
  s_progress.shown = 0;
  s_progress.fraction = 0.0f;
  s_progress.camera = nullptr;
}

void LoadProgressDraw() {
  EngineCamera* camera = s_progress.camera;
  if (camera == nullptr) return;
  // Nobody sees an undumped, unwindowed run: it begins, ends and presents alike, undrawn,
  // so that the frames' timing (and with it the game) stays the same.
  if (plat::PictureWatched()) {
    if (!LoadProgressRingDraw(camera, s_progress.fraction)) return;
  } else {
    if (RwCameraDrawBegin(camera) == nullptr) return;
    RwCameraDrawEnd(camera);
  }
  ++s_progress.draws;
  RwCameraRasterPresent(camera, nullptr, 0);
}

bool LoadProgressRingDraw(EngineCamera* camera, float fraction) {
  if (RwCameraDrawBegin(camera) == nullptr) return false;
  FeRender::LoadStates(nullptr);
  Rt2dViewRectSet(0, 0, 640, 448);
  const int shown = LoadProgressSegmentsShown(fraction);
  for (int i = 0; i < shown; ++i) LoadProgressSegmentDraw(i);
  RwCameraDrawEnd(camera);
  return true;
}

const LoadProgressState& LoadProgressStateGet() { return s_progress; }
