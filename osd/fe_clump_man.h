// Small 3D models over the 2D overlay: club logos, arrows, icons and decorations. A caller
// adds an object by model number and overlay position and gets a slot; it then moves,
// scales, rotates, fades, recolours, pulses or frees it by slot like any other widget.
// Once per frame, after the 3D scene, Render steps every object and draws it through the
// overlay's own camera under one of six lighting sets. Models are read once and shared
// between slots; a slot re-places the shared model's frame before it draws it.
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"
#include "vevuz/src/plcore/batype.h"

struct RpClumpObj;
struct RpLightObj;
struct RpWorldObj;
struct EngineCamera;
struct Frame;

struct FeClumpObject {
  enum : uint32_t {
    kInUse = 0x1,
    kHidden = 0x2,
    kSwing = 0x4,
    kSwingUp = 0x8,
    kFreeOnScale = 0x10,
    kPass = 0x20,
    kFreeOnRotateX = 0x40,  // then Y 0x80, Z 0x100
    kFreeOnFade = 0x200,
    kFreeOnMove = 0x400,
    kPulse = 0x800,
    kTrail = 0x1000,
  };
  static constexpr int kTrailCopies = 10;
  FeMover mover;
  uint32_t flags = 0;
  RpClumpObj* model = nullptr;
  int32_t modelNumber = -1;
  float depth = 0, depthWidth = 0;
  int32_t lighting = 0;
  uint32_t colour = 0xFFFFFFFF;
  // Pulse: swell from s0 to s1 over `grow` frames, hold grow / 5, shrink back; from each
  // peak `echoes` fading copies expand towards s2 over `echoSpan` frames.
  int32_t pulseState = 0, pulseCounter = 0, echoClock = -1, grow = 0, echoSpan = 0, echoes = 0;
  float s0 = 1, s1 = 1, s2 = 1;
  // Trail: up to ten earlier placements drawn fading behind the object.
  Matrix trail[kTrailCopies];
  int32_t trailLife[kTrailCopies] = {};
  int32_t trailNewest = 0;
  uint8_t trailStartAlpha = 0, trailEndAlpha = 0;
  int32_t trailCounter = 0, trailSpacing = 0, trailLength = 0, trailStop = 0;
  char material[64] = "ALL";
};

class FeClumpMan {
 public:
  static constexpr int kSlots = 50;
  static constexpr int kModels = 93;
  static constexpr int kLights = 5;
  static constexpr int kAwayLogo = 37, kHomeLogo = 38;
  // The replay's banner ("REPLAY" on a plate), a model of its own: model 0 is the baseball
  // that the headers, menu frames and the batter introduction show.
  static constexpr int kReplayBanner = 92;
  // The small logos' file names by club number; 30 and 31 are the two all-star sides.
  static const char* const kLogoFiles[32];
  static const char* const kModelFiles[2];

  // modelSet 0: the front end's models; 1: the match overlay's, with the two clubs'
  // small logos (the all-star entries when allStar is set).
  FeClumpMan(RpWorldObj* world, EngineCamera* camera, int modelSet, int allStar, float viewWidth);
  ~FeClumpMan();
  FeClumpMan(const FeClumpMan&) = delete;
  FeClumpMan& operator=(const FeClumpMan&) = delete;

  int Add(int model, int pass, float x, float y, float depth, float scale);
  // The same for a model that keeps turning (a club's logo beside its figures).
  int AddSpinning(int model, int pass, float x, float y, float depth, float scale);
  static constexpr float kSpinSpeed = 0.1f;  // degrees a frame
  void Free(int slot);
  void ClumpSet(int slot, int model);
  void PosSet(int slot, const float position[2]);
  // Where the object stands now (mid-move too), as PosSet stores it; unchanged `out` for a
  // slot not in use.
  void PosGet(int slot, float out[2]) const;
  void HideSet(int slot, int hidden);
  void LightingSet(int slot, int set);
  void ScaleSet(int slot, float x, float y, float z);
  void AnglesSet(int slot, float x, float y, float z);
  void AlphaSet(int slot, int a0, int a1, int a2, int a3);
  void MoveStart(int slot, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone, float fromX,
                 float fromY, float toX, float toY);
  void SplineMoveStart(int slot, const float points[4][3], int length, int delay, int32_t* donePtr,
                       int32_t doneValue, int freeWhenDone);
  void ScaleStart(int slot, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone, float from,
                  float to);
  void FadeStart(int slot, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  void RotateStart(int slot, int axis, int length, int delay, int eased, int32_t* donePtr, int32_t doneValue,
                   float start, float target, int freeWhenDone);
  // Spins the object: each axis turns by its speed in degrees every frame, for good; a
  // speed of 0 stops that axis's turn where it stands.
  void SpinSet(int slot, float x, float y, float z);
  void PulseStart(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2);
  void PulseStop(int slot);
  void TrailStart(int slot, int startAlpha, int endAlpha, int spacing, int life);
  // Recolours the slot's model: "ALL" sets every material's alpha, a texture name the
  // whole colour of the materials with that texture.
  void MaterialColourSet(int slot, const char* name, uint32_t colour);
  // The same, but "ALL" gives every material the whole colour.
  void MaterialColorByName(int slot, const char* name, uint32_t colour);
  // Gives the materials whose texture is called `name` the texture, or without one the
  // texture of that name from the current dictionary; by prefix: the materials whose
  // texture name starts with the first four characters of `name`.
  void TextureByName(int slot, const char* name, struct Texture* texture);
  void TextureByPrefix(int slot, const char* name, struct Texture* texture);
  // Gives the materials whose texture is called `name` the picture as their raster (the
  // player card's face). The picture stays its owner's: the texture that carries it only
  // borrows it, one texture for each name, kept until the manager goes.
  void MaterialTextureSet(int slot, const char* name, struct Raster* picture);
  // Gives every material of the slot's model whose colour is `from` (all four bytes, red in
  // the low byte) the colour `to`; material colours are switched on for its geometry.
  void MaterialColourSwap(int slot, uint32_t from, uint32_t to);
  // The wobble of a highlighted model: its scale pulse (grow frames, echo frames, echoes,
  // rest, peak and echo scales). WobbleParamsSet and WobbleStart set it going; WobbleStop
  // ends it.
  void WobbleParamsSet(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2);
  void WobbleStart(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2);
  void WobbleStop(int slot);
  // Swinging: alternately to 210 and 150 degrees about the vertical axis, 90 frames each
  // way, while no other turn runs; off faces it front (180) and stops its motions.
  void SwingSet(int slot, int on);
  // The ghost trail: 0 keeps recording, 1 stops recording and ends once the ghosts have
  // faded, 2 ends it at once.
  void TrailModeSet(int slot, int mode);
  void Render(int pass);

  // Where an object at overlay (x, y) and depth d sits in front of the overlay camera.
  Vector3 Placement(float x, float y, float depth, int pass) const;
  FeClumpObject* Get(int slot) {
    return slot >= 0 && slot < kSlots && (slots[slot].flags & FeClumpObject::kInUse) ? &slots[slot] : nullptr;
  }
  const FeClumpObject* Get(int slot) const {
    return slot >= 0 && slot < kSlots && (slots[slot].flags & FeClumpObject::kInUse) ? &slots[slot] : nullptr;
  }
  int LiveCount() const;

  FeClumpObject slots[kSlots];
  RpClumpObj* models[kModels] = {};
  int32_t alphaCache[kModels];
  int32_t modelCount = 0;
  float viewWidth;
  RpWorldObj* world;
  EngineCamera* camera;
  RpLightObj* lights[kLights] = {};
  int32_t lightIn[kLights] = {};
  Frame* mainLightFrame = nullptr;
  static constexpr int kPictureTextures = 4;
  struct Texture* pictureTextures[kPictureTextures] = {};
  int32_t materialWalks = 0;  // recolourings done (the alpha cache keeps them rare)
  int32_t draws = 0;          // model draws asked of the engine

 private:
  void RenderSlots(int pass);
  void LightingApply(int set);
  void Recolour(FeClumpObject& o, const char* name, uint32_t colour, bool wholeColour = false);
  void Place(FeClumpObject& o);
  void DrawModel(FeClumpObject& o, const Vector3* extraScale, int alpha);
  void PulseDraw(FeClumpObject& o);
  void TrailDraw(FeClumpObject& o);
  void LoadModels(int modelSet, int allStar);
  void LightsMake();
};
