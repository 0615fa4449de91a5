// The stadium's small moving details besides the flags: night lens flares along the line
// from each light through the screen centre (LightFlare), glows facing the field at the
// light towers (LightBloom), and fountains whose jets spray after a home run (Fountain).
#pragma once

#include <cstdint>

#include "scene/model_layer.h"
#include "vevuz/src/pipe/p2/p2nodes.h"

class AnimAnimation;
class AnimInstance;
class FxScrollTexture;

// Fountain placements: jets (x, y, z) and the jets' vertical scales.
extern const float kFountainAna[3][3];
extern const float kFountainAnaHeights[3];
extern const float kFountainKc[8][3];
extern const float kFountainKcHeights[8];
extern const float kFountainCol[6][3];
extern const float kFountainColHeights[6];

class LightFlare {
 public:
  static constexpr int kElements = 7;
  static constexpr int kVertexCapacity = 400;
  void Create(int count, const char* folder, const char* name, const float* positions, float size);
  void Render(EngineCamera* camera);
  // The vertices of the last drawing (tests).
  int VertexCount() const { return vertexCount; }
  const Im2DVertex* Vertices() const { return vertices; }

  int count = 0;
  float halfSize[3] = {};
  const float* positions = nullptr;
  Texture* texture = nullptr;
  int alpha = 48;
  int vertexCount = 0;
  static Im2DVertex vertices[kVertexCapacity];
  static const float kOffsets[kElements];
  static const float kScales[kElements];
};

class LightBloom {
 public:
  ~LightBloom();
  void Create(int count, const char* folder, const char* name, const float rect[4], const float* positions,
              float width, float height);
  void Render();

  int count = 0;
  float halfWidth = 100, halfHeight = 100;
  float rect[4] = {0, 0, 1, 1};
  const float* positions = nullptr;
  Texture* texture = nullptr;
  RwIm3DVertexObj* vertices = nullptr;
  int vertexCount = 0;
};

class Fountain {
 public:
  ~Fountain();
  // Loads the mist texture, the jet model and the jet animation; a missing piece leaves
  // the fountain without jets (it never draws).
  void Create(int jets, const float (*positions)[3], const float* heights, const char* mistName, const char* folder,
              const char* clumpPath);
  void Burst();
  void Render(EngineCamera* camera);

  int jetCount = 0;
  int activeJets = 0;
  const float (*positions)[3] = nullptr;
  Texture* mist = nullptr;
  float* delays = nullptr;
  RpClumpObj* jet = nullptr;
  Matrix* baseMatrices = nullptr;
  Matrix* nodeMatrices = nullptr;
  FxScrollTexture* mistScroll = nullptr;
  AnimAnimation* animation = nullptr;
  AnimInstance** instances = nullptr;
};
