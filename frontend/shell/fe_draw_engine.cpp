#include "frontend/shell/fe_draw_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/asset_loading.h"
#include "core/system.h"
#include "core/timer.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_picture_file.h"
#include "frontend/shell/po_select_art.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/lineup_field_diagram.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_render.h"
#include "osd/fe_system.h"
#include "platform/gpu/gs.h"
#include "platform/settings.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/world/rpworld.h"
#include "scene/world.h"

FeDrawEngine* g_feDrawEngine = nullptr;

namespace {
constexpr const char* kTxdName = "Frontend\\Art\\frontend.txd";
constexpr uint32_t kChunkTexDictionary = 22;
TextureDictionary* s_artDictionary = nullptr;
}  // namespace

TextureDictionary* FrontendArtDictionary() { return s_artDictionary; }
void FrontendArtDictionarySet(TextureDictionary* dictionary) { s_artDictionary = dictionary; }

int FrontendTxdRead() {
  if (RwEngineStateGet() != RwEngineStateRunning) return 0;
  // Without the dictionary the pictures are read one by one, as they are when it is made.
  if (!RwFileFunctionsGet()->exists(kTxdName)) {
    AssetRefused("FrontendTxdRead", kTxdName, "it is not on the disc", "its pictures are read one by one");
    return 0;
  }
  Stream* s = RwStreamBind(RwStreamKindFileName, RwStreamRead, kTxdName);
  if (s == nullptr) return 0;
  TextureDictionary* read = nullptr;
  const bool found = RwStreamChunkSeek(s, kChunkTexDictionary, nullptr, nullptr);
  if (found) read = RwTextureDictionaryChunkRead(s);
  RwStreamUnbind(s, nullptr);
  // A file that opened but held no dictionary is as good as none: the write-back must run.
  if (read == nullptr) {
    AssetRefused("FrontendTxdRead", kTxdName, found ? "it is damaged or cut short" : "it holds no texture dictionary",
                 "its pictures are read one by one");
    return 0;
  }
  if (s_artDictionary != nullptr) RwTextureDictionaryFree(s_artDictionary);
  s_artDictionary = read;
  return 1;
}

bool FrontendTxdChunkWrite(const TextureDictionary* dictionary, Stream* stream) {
  // Every native size is asked first: a texture the device cannot size would leave a
  // dictionary cut short after its header, so nothing is written then.
  bool sized = true;
  RwTextureDictionaryVisit(
      const_cast<TextureDictionary*>(dictionary),
      [](Texture* t, void* data) {
        int32_t bytes = 0;
        if (!RwStandardFunctionCall(RwStdNativeTextureSize, &bytes, t, 0) || bytes <= 0) *static_cast<bool*>(data) = false;
        return t;
      },
      &sized);
  return sized && RwTextureDictionaryChunkWrite(dictionary, stream) != nullptr;
}

int FrontendTxdWrite() {
  if (s_artDictionary == nullptr) return 0;
  // The image is made in memory first: a dictionary that cannot be written whole leaves
  // no file behind.
  StreamMemory memory{};
  Stream* m = RwStreamBind(RwStreamKindMemory, RwStreamWrite, &memory);
  if (m == nullptr) return 0;
  const bool built = FrontendTxdChunkWrite(s_artDictionary, m);
  RwStreamUnbind(m, &memory);
  if (!built) {
    RwEngineInstance->memoryFunctions.free(memory.start);
    return 0;
  }
  std::printf("Writing Frontend Texture Dictionary\n");
  Stream* s = RwStreamBind(RwStreamKindFileName, RwStreamWrite, kTxdName);
  const bool written = s != nullptr && RwStreamBytesPut(s, memory.start, memory.length) != nullptr;
  if (s != nullptr) RwStreamUnbind(s, nullptr);
  RwEngineInstance->memoryFunctions.free(memory.start);
  return written ? 1 : 0;
}

Texture* FeDrawEngine::ArtTextureObtain(const char* name) {
  if (RwEngineStateGet() != RwEngineStateRunning || FeRender::ArtPictureRefusedBefore(name)) return nullptr;
  if (s_artDictionary == nullptr) s_artDictionary = RwTextureDictionaryMake();
  // The art dictionary is current only while its textures are fetched: the widget pools'
  // textures keep their own lookups.
  TextureDictionary* before = RwTextureDictionaryCurrentGet();
  RwTextureDictionaryCurrentSet(s_artDictionary);
  RwImageSearchPathSet("Frontend\\Art\\");
  Texture* t = RwTextureObtain(name, nullptr);
  RwTextureDictionaryCurrentSet(before);
  if (t == nullptr) FeRender::ArtPictureRefused("FeDrawEngine::ArtTextureObtain", name);
  return t;
}

FeDrawEngine::FeDrawEngine() {
  if (!Open()) std::printf("***Unable to initialize draw engine***\n");
  if (camera != nullptr) {
    brush = Rt2dBrushMake();
    stripPath = Rt2dPathMake();
  }
}

Raster* FeDrawEngine::SubRasterMake(Raster* whole) {
  if (whole == nullptr) return nullptr;
  Raster* view = RwRasterMake(whole->width, whole->height, 0, RwRasterDontAllocate | RwRasterTypeCameraTexture);
  if (view == nullptr) {
    std::printf("Error creating raster\n");
    return nullptr;
  }
  if (RwRasterSubRegionSet(view, whole, 0, 0, whole->width, whole->height) == nullptr) {
    std::printf("Error subrastering\n");
    RwRasterFree(view);
    return nullptr;
  }
  return view;
}

int FeDrawEngine::CameraMake() {
  camera = RwCameraMake();
  cameraFrame = RwFrameMake();
  if (camera != nullptr && cameraFrame != nullptr) RwObjectFrameSet(camera, cameraFrame);
  cameraRaster = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  depthRaster = RwRasterMake(640, 448, 0, RwRasterTypeZBuffer);
  subRaster = SubRasterMake(cameraRaster);
  if (camera == nullptr || cameraRaster == nullptr || depthRaster == nullptr) {
    std::printf("*** Unable to create camera ***\n");
    return 0;
  }
  camera->frameBuffer = cameraRaster;
  camera->zBuffer = depthRaster;
  const CameraVec2 window{0.5f, 0.35f};
  RwCameraViewWindowSet(camera, &window);
  RwCameraNearPlaneSet(camera, 1.0f);
  RwCameraFarPlaneSet(camera, 1024.0f);
  return 1;
}

int FeDrawEngine::Open() {
  System_AttachPlugins();
  System_OpenEngine();
  System_StartGraphics(640, 448, 32, 32, 19);
  System_RegisterImageReaders();
  System_SeedRandom(0);
  if (!CameraMake()) return 0;
  BoundingBox box{{500, 500, 500}, {-500, -500, -500}};
  world = RpWorldMake(&box);
  if (world == nullptr) {
    std::printf("Cannot create world.\n");
    std::printf("*** Can not initialize 3D components ***\n");
    return 0;
  }
  RpWorldCameraInsert(world, camera);
  // The screen camera stands at the world's reference point.
  if (cameraFrame != nullptr) {
    const Vector3 here = cameraFrame->modelling.pos;
    const Vector3 to{world->worldOrigin.x - here.x, world->worldOrigin.y - here.y, world->worldOrigin.z - here.z};
    RwFrameTranslationApply(cameraFrame, &to, RwCombinePost);
  }
  if (!Rt2dToolkitOpen(camera) || !Rt2dTargetCameraSet(camera)) return 0;
  Rt2dCurveToleranceSet(0.5f);
  return 1;
}

void FeDrawEngine::BackgroundLoad(int cold) {
  if (camera == nullptr) return;
  FeSystem::LoadScreenShow(cold ? 0 : 2, camera, 0, 0, 0);
  txdFound = FrontendTxdRead();
  background = ArtTextureObtain("backgnd\\grd");
}

namespace {
constexpr float kPivot[3] = {0, 15, -90};
constexpr float kStart[3] = {0, 30, -200};
constexpr float kTurnPerFrame = 0.033f;
}  // namespace

void FeDrawEngine::OrbitY(::Camera* camera, const float pivot[3], float degrees) {
  Frame* f = camera != nullptr ? camera->GetFrame() : nullptr;
  if (f == nullptr) return;
  const Vector3 p = pivot != nullptr ? Vector3{pivot[0], pivot[1], pivot[2]} : f->modelling.pos;
  const Vector3 back{-p.x, -p.y, -p.z};
  const Vector3 up{0, 1, 0};
  RwFrameTranslationApply(f, &back, RwCombinePost);
  RwFrameRotationApply(f, &up, degrees, RwCombinePost);
  RwFrameTranslationApply(f, &p, RwCombinePost);
  camera->levelRequest = 1;
}

void FeDrawEngine::PositionSet(::Camera* camera, const float position[3]) {
  Frame* f = camera != nullptr ? camera->GetFrame() : nullptr;
  if (f == nullptr) return;
  const Vector3 now = f->modelling.pos;
  const Vector3 to{position[0] - now.x, position[1] - now.y, position[2] - now.z};
  RwFrameTranslationApply(f, &to, RwCombinePost);
  camera->levelRequest = 1;
}

void FeDrawEngine::StadiumLoad() {
  night = (RpRandomNext() & 1) ? 0 : 1;
  stadium = static_cast<int>(RpRandomNext() % 30);
  char path[64];
  std::snprintf(path, sizeof path, night ? "data/stadiums/n/%s" : "data/stadiums/d/%s", World::StadiumFolder(stadium));
  World::SetStadium(stadium);
  World::SetDayFlag(night ? 0 : 1);
  World::ResetLayers();
  if (World::Load(path, "fetexdict.tex", 1) == nullptr) return;
  stadiumCamera.Create(640, 448, 32, 1);
  stadiumCamera.SetNearClip(0.1f);
  stadiumCamera.SetFarClip(1500.0f);
  World::AddCamera(stadiumCamera.GetEngineCamera());
  World::CameraSetup(&stadiumCamera);
  World::SetMipKBias(-16);
  BackdropPlace(&stadiumCamera);
  ambient.Create(2);
  ambient.SetWorldLighting(0);
  ambient.SetAtomicLighting(1);
  ambient.SetColor(0.4f, 0.4f, 0.35f);
  direct.Create(1);
  direct.SetWorldLighting(0);
  direct.SetAtomicLighting(1);
  direct.SetColor(1, 1, 0.95f);
  if (Frame* f = direct.GetFrame()) {
    const Vector3 x{1, 0, 0}, y{0, 1, 0};
    RwFrameRotationApply(f, &x, 50, RwCombinePost);
    RwFrameRotationApply(f, &y, -160, RwCombinePost);
  }
  World::AddLight(ambient.EngineLight());
  World::AddLight(direct.EngineLight());
  stadiumLoaded = 1;
}

void FeDrawEngine::BackdropPlace(::Camera* camera) {
  PositionSet(camera, kStart);
  OrbitY(camera, kPivot, 180);
}

void FeDrawEngine::BackdropTurn(::Camera* camera) { OrbitY(camera, kPivot, kTurnPerFrame); }

// The strip along the bottom of the screen: a grey outline, then the ground texture
// repeated 80 times across and 8 down, darkened nearly to black. It lies just in front of the idle ball
// (depth 299), which waits between its sweeps at the foot of the screen: behind the strip
// the white ball no longer stands behind the button bar's white words, and the widgets,
// all much nearer, still lie in front of the strip.
void FeDrawEngine::BackgroundStrip() {
  if (brush == nullptr || stripPath == nullptr) return;
  Rt2dDrawDepthSet(290);
  // The path is kept and built again each frame: a frame makes nothing.
  Rt2dPathObj* path = Rt2dPathClear(stripPath);
  Rt2dPathStartAt(path, 0, 0);
  Rt2dPathLineAppend(path, 640, 0);
  Rt2dPathLineAppend(path, 640, 40);
  Rt2dPathLineAppend(path, 0, 40);
  const Rt2dRGBA edge{150, 150, 150, 195};
  Rt2dBrushTextureBind(brush, nullptr);
  Rt2dBrushWidthSet(brush, 1.0f);
  Rt2dBrushColoursSet(brush, &edge, &edge, &edge, &edge);
  Rt2dPathStrokeDraw(path, brush);
  Rt2dTransformTranslate(0, -1);
  Rt2dPathShut(path);
  // Darker than a veil of 150, through which the park's edges (the infield dirt against the
  // grass) showed under the button bar's words: now only a trace of the park shows.
  const Rt2dRGBA shade{0, 0, 0, kStripShade};
  const Rt2dUV uv0{0, 0}, uv1{80, 0}, uv2{80, 8}, uv3{0, 8};
  Rt2dBrushTextureBind(brush, background);
  Rt2dBrushUVsSet(brush, &uv0, &uv1, &uv2, &uv3);
  Rt2dBrushColoursSet(brush, &shade, &shade, &shade, &shade);
  Rt2dPathFillDraw(path, brush);
  Rt2dBrushTextureBind(brush, nullptr);
}

void FeDrawEngine::WidgetLayers() {
  if (g_lineupFieldDiagram != nullptr) g_lineupFieldDiagram->Draw();
  if (g_poSelectArt != nullptr) g_poSelectArt->Render();
  if (g_feRodMan != nullptr) g_feRodMan->Draw();
  if (g_feSliderMan != nullptr) g_feSliderMan->Draw();
  if (g_feMessageBox != nullptr) g_feMessageBox->Update();
  if (g_feBoxMan != nullptr) g_feBoxMan->Render();
  if (g_feClumpMan != nullptr) g_feClumpMan->Render(0);
  if (g_feButtonBar != nullptr) g_feButtonBar->Update();
  if (g_feFontEngine != nullptr) g_feFontEngine->Update();
  if (g_feListMan != nullptr) g_feListMan->Draw();
  if (g_feBarMan != nullptr) g_feBarMan->Draw();
  if (g_feMugMan != nullptr) g_feMugMan->Draw();
  if (g_fePictureFile != nullptr) g_fePictureFile->Draw();
  if (g_feHintPopup != nullptr) g_feHintPopup->Update();
  if (g_feClumpMan != nullptr) g_feClumpMan->Render(1);
  if (g_feKeyboard != nullptr) g_feKeyboard->Draw();
}

// The draw states of the 2D pass, in the order they are put: depth test and writes on,
// smooth shading, linear filtering, no texture, wrapped addressing, vertex alpha, the
// blend, no fog.
const int32_t FeDrawEngine::kDrawStates[kDrawStateCount][2] = {{8, 1},  {6, 1}, {7, 2},  {9, 2},  {1, 0}, {2, 1},
                                                               {5, 0},  {12, 1}, {19, 0}, {10, 3}, {14, 0}};

void FeDrawEngine::DrawStatesSet() {
  for (const auto& s : kDrawStates) RwDrawStatePut(s[0], reinterpret_cast<void*>(intptr_t(s[1])));
}

FeDrawEngine::DumpPlan FeDrawEngine::DumpPlanFromSettings() {
  DumpPlan plan;
  // A run whose frames are timed draws every frame, as the match does: an undrawn frame's
  // time says nothing of what a person waits for.
  plan.watched = plat::RealTime() || plat::Window() || !plat::FrameTimesFile().empty();
  plan.dumped = !plat::FrameDumpDir().empty();
  plan.every = plat::FrameDumpEvery() ? plat::FrameDumpEvery() : 1;
  return plan;
}

FeDrawEngine::DumpPlan& FeDrawEngine::Plan() {
  static DumpPlan plan = DumpPlanFromSettings();
  return plan;
}

void FeDrawEngine::DumpPlanSet(const DumpPlan& plan) { Plan() = plan; }

uint32_t FeDrawEngine::PictureOfThisFrame() {
  // The engine queues each frame's flip behind the flips still waiting for their vertical
  // blank (one per blank, in order), so what is drawn now is shown that many pictures on.
  uint32_t ahead = 0;
  if (const Kv2DeviceState* s = RwKv2DeviceStateGet(); s != nullptr && s->started)
    ahead = uint32_t(std::max(0, int32_t(s->flipsQueued))) + (s->flipPending ? 1u : 0u);
  return plat::GsCountersGet().presented + ahead + 1;
}

bool FeDrawEngine::FrameDrawn() {
  const DumpPlan& plan = Plan();
  if (plan.watched || drawEveryFrame) return true;
  if (!plan.dumped) return false;
  constexpr uint32_t kAround = 2;
  if (plan.every <= 2 * kAround + 1) return true;
  const uint32_t k = PictureOfThisFrame() % plan.every;
  return k <= kAround || k >= plan.every - kAround;
}

void FeDrawEngine::Render() {
  if (camera == nullptr) {
    System_WaitVBlank(1);
    return;
  }
  // Nobody sees a frame without a frame dump, a window or real-time pacing: the widgets
  // step their animations, the frame is paced and presented, nothing is drawn. A frame
  // dump alone looks only at every KORVO_FRAMEDUMP_EVERY-th presented frame: the few
  // frames around each are drawn.
  if (!FrameDrawn()) {
    // The frame begins and ends its target as a drawn one does, with nothing in it: that
    // waits for the display as drawing waits, so a frame takes the same blanks (and the
    // game the same time) whether it is drawn or not.
    if (RwCameraDrawBegin(camera) != nullptr) RwCameraDrawEnd(camera);
    if (stadiumLoaded) {
      BackdropTurn(&stadiumCamera);
      stadiumCamera.RemoveRoll();
    }
    frameTime = Timer::SecondsSinceLastIndexed(0);
    if (g_feModelView != nullptr) g_feModelView->Update(&stadiumCamera, frameTime);
    if (g_fePalette != nullptr) g_fePalette->Update();
    WidgetLayers();
    System_WaitVBlank(1);
    RwCameraRasterPresent(camera, nullptr, 0);
    ++framesPresented;
    return;
  }
  // The stadium pass: the backdrop turns a little every frame.
  EngineCamera* stadiumView = stadiumLoaded ? stadiumCamera.GetEngineCamera() : nullptr;
  if (stadiumView != nullptr) {
    BackdropTurn(&stadiumCamera);
    stadiumCamera.RemoveRoll();
  }
  frameTime = Timer::SecondsSinceLastIndexed(0);
  if (g_feModelView != nullptr) g_feModelView->Update(&stadiumCamera, frameTime);
  if (stadiumView != nullptr) {
    World::MoveSkyToCamera(stadiumView);
    const uint8_t* c = stadiumCamera.GetClearColor();
    const uint32_t clear = uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | 0xFF000000u;
    RwCameraTargetsClear(stadiumView, &clear, RwCameraClearImage | RwCameraClearZ);
    if (RwCameraDrawBegin(stadiumView) != nullptr) {
      stadiumCamera.SetNearClip(0.5f);
      World::Render(stadiumView);
      stadiumCamera.SetNearClip(0.1f);
      RwCameraDrawEnd(stadiumView);
    }
    const uint32_t none = 0;
    RwCameraTargetsClear(camera, &none, RwCameraClearZ);
  } else {
    const uint32_t black = 0xFF000000u;
    RwCameraTargetsClear(camera, &black, RwCameraClearImage | RwCameraClearZ);
  }
  if (RwCameraDrawBegin(camera) != nullptr) {
    DrawStatesSet();
    Rt2dTransformPush();
    Rt2dTransformReset();
    Rt2dViewRectSet(0, 0, 640, 448);
    if (g_fePalette != nullptr) g_fePalette->Update();
    BackgroundStrip();
    // The players are drawn with the stadium camera, between two halves of the screen
    // camera's drawing; a frame without one keeps the screen camera's drawing whole.
    if (stadiumView != nullptr && g_feModelView != nullptr && g_feModelView->AnyShown()) {
      RwCameraDrawEnd(camera);
      if (RwCameraDrawBegin(stadiumView) != nullptr) {
        g_feModelView->Render(&stadiumCamera);
        RwCameraDrawEnd(stadiumView);
      }
      RwCameraDrawBegin(camera);
      DrawStatesSet();
    }
    WidgetLayers();
    Rt2dTransformPop();
    FeSystem::FadeDraw();
    System_WaitVBlank(1);
    RwCameraDrawEnd(camera);
  }
  RwCameraRasterPresent(camera, nullptr, 0);
  ++framesPresented;
}
