// Dust, dirt and field wear. PTXPuff: up to 100 screen-facing dust squares that drift,
// grow and fade. PTXClump: up to 100 dirt lumps that fly, fall, bounce and fade.
// FieldWear: a ground layer of 1024 triangles in four kinds, each a mark laid where
// something scraped the ground, kept until its kind is cleared. The particles never
// allocate once made; they are moved and aged only when drawn.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "scene/model_layer.h"

struct EngineCamera;

class PTXPuff {
 public:
  static constexpr int kCapacity = 100;
  struct Particle {
    Vec3 position, velocity;
    float unused;
    float size;
    float alpha;
    int16_t white;
    Particle* next;
  };
  static PTXPuff* Instance();
  static void AddTuning();
  void Emit(const Vec3& position, const Vec3& velocity, int white, float opacity, float size);
  void Render(EngineCamera* camera, float dt);
  int LiveCount() const;

  Texture* texture = nullptr;
  Particle* live = nullptr;
  Particle* freeList = nullptr;
  Im2DVertex vertices[kCapacity * 6];
  int drawn = 0;
  Particle pool[kCapacity];

  static float dampen, sizeInit, growRate, fadeRate, multiplier;
  static int red, green, blue;
};

class PTXClump {
 public:
  static constexpr int kCapacity = 100;
  struct Particle {
    Vec3 position, velocity;
    float life;
    uint8_t variant;
    uint8_t stop;
    Particle* next;
  };
  static PTXClump* Instance();
  static void AddTuning();
  void Emit(const Vec3& position, const Vec3& velocity, int stop, float life);
  void Render(EngineCamera* camera, float dt);
  int LiveCount() const;

  Texture* texture = nullptr;
  Particle* live = nullptr;
  Particle* freeList = nullptr;
  Im2DVertex vertices[kCapacity * 3];
  int64_t longestTicks = 0;
  int drawn = 0;
  Particle pool[kCapacity];

  static float size, dampen, dampenY, clampSize, velocityClamp, scaleVelocity, startSize, sliderTolerance,
      liftTolerance;
  static int variantCounter;
};

class FieldWear {
 public:
  static constexpr int kVertices = 3072;
  // The wear layer, loaded on first use from the stadiums' common folder.
  static FieldWear* Instance();
  // Loads the layer from a clump (refused unless its first geometry has 3072 vertices).
  void LoadFrom(RpClumpObj* clump);
  // One mark of kind 0-3 at the position; 0 when the layer has no model.
  int Add(int kind, const Vec3& position, const Vec3& direction, int flag, float width, float length);
  void Render();
  void ClearKind(int kind);
  void Reset();

  int32_t triangleCount = 0;
  int32_t nextUnflagged[4] = {};
  int32_t nextFlagged[4] = {};
  int32_t spare = 0;
  RpClumpObj* model = nullptr;
  PointerList atomics;
  RpGeometryObj* geometry = nullptr;
  bool loadTried = false;

  static int enabled;  // the stadium page's "WearofField" switch
};
