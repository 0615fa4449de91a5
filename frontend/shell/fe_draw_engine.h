// The front end's picture: the engine opened on the console device, the screen camera
// that every full-screen picture, widget and the loading ring use, the 2D world of the
// overlay's 3D widgets, and the frame: the widget layers in a fixed order, presented at
// the next vertical blank.
#pragma once

#include <cstdint>

#include "scene/camera.h"
#include "scene/light.h"

struct EngineCamera;
struct Frame;
struct Raster;
struct RpWorldObj;
struct Rt2dBrushObj;
struct Texture;
struct TextureDictionary;

class FeDrawEngine {
 public:
  FeDrawEngine();
  FeDrawEngine(const FeDrawEngine&) = delete;
  FeDrawEngine& operator=(const FeDrawEngine&) = delete;

  int Open();
  // The loading picture of the start (kind 0 cold, 2 warm) and the texture dictionary.
  void BackgroundLoad(int cold);
  void Render();
  // The turning backdrop: a random club's park by day or night, the stadium camera on the
  // far side of its orbit pivot, and the two lights.
  void StadiumLoad();
  // The stadium camera turned about the world's vertical axis through `pivot` (its own
  // position when null).
  static void OrbitY(::Camera* camera, const float pivot[3], float degrees);
  static void PositionSet(::Camera* camera, const float position[3]);
  // The stadium camera at its start: on the far side of the orbit pivot. One frame's turn.
  static void BackdropPlace(::Camera* camera);
  static void BackdropTurn(::Camera* camera);

  EngineCamera* Camera() const { return camera; }
  // A view of the whole camera raster (a camera-texture shell over its pixels), or null
  // with the engine's message when it cannot be made or cut.
  static Raster* SubRasterMake(Raster* whole);
  // The draw states of the 2D pass (state, value), put in this order.
  static constexpr int kDrawStateCount = 11;
  // The alpha of the black the bottom strip lays over the park, behind the button bar.
  static constexpr int kStripShade = 230;
  static const int32_t kDrawStates[kDrawStateCount][2];
  static void DrawStatesSet();
  // A texture of the front end's own art ("Frontend\\Art\\"): found in the art dictionary
  // (read from frontend.txd), or read by name and kept there for the dictionary's write-back.
  static Texture* ArtTextureObtain(const char* name);

  Texture* background = nullptr;
  Rt2dBrushObj* brush = nullptr;
  struct Rt2dPathObj* stripPath = nullptr;

  // Draws every frame whoever looks (benchmarks of the drawn frame).
  static inline bool drawEveryFrame = false;
  // Who looks at the presented pictures: a window or real-time pacing sees every one, a
  // frame dump every `every`-th (read from the host settings once; tests set their own).
  struct DumpPlan {
    bool watched = false;
    bool dumped = false;
    uint32_t every = 1;
  };
  static DumpPlan DumpPlanFromSettings();
  static void DumpPlanSet(const DumpPlan& plan);
  // The number of the picture that shows what this frame draws (the presented count it
  // will have when this frame's flip reaches the display).
  static uint32_t PictureOfThisFrame();

  int32_t txdFound = 0;
  EngineCamera* camera = nullptr;
  Frame* cameraFrame = nullptr;
  Raster* cameraRaster = nullptr;
  Raster* depthRaster = nullptr;
  Raster* subRaster = nullptr;  // cut from the whole camera raster at start-up
  float viewHalfWidth = 0.5f;   // the screen camera's view window; the 3D widget pool is built with it
  RpWorldObj* world = nullptr;
  MainCamera stadiumCamera;
  Light ambient, direct;
  int32_t stadiumLoaded = 0;
  int32_t stadium = -1, night = 0;
  float frameTime = 0;
  uint32_t framesPresented = 0;  // pictures handed to the display (tests count the frames a wait took)

 private:
  int CameraMake();
  static bool FrameDrawn();
  static DumpPlan& Plan();
  void WidgetLayers();
  void BackgroundStrip();
};

// The front end's texture cache, "Frontend\\Art\\frontend.txd". Read: 1 only when a
// texture dictionary was read from it (it then becomes the art dictionary), 0 for a missing
// file or one without a dictionary. Write (where no dictionary was read): the art dictionary
// to that name, which the file layer sends to the development host; 0, with nothing
// written, when it cannot be written whole.
int FrontendTxdRead();
int FrontendTxdWrite();
TextureDictionary* FrontendArtDictionary();
// Replaces the art dictionary without freeing the old one (tests, whose engines come and go).
void FrontendArtDictionarySet(TextureDictionary* dictionary);
// The texture dictionary file image of `dictionary`, or false when a texture's native size
// cannot be had (nothing is written then).
bool FrontendTxdChunkWrite(const TextureDictionary* dictionary, struct Stream* stream);

extern FeDrawEngine* g_feDrawEngine;
