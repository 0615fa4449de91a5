// Projected shadows: one shadow camera, a parallel camera turned like the scene's main
// light, serves every caster in turn. RenderCaster draws the caster's model (lights off)
// into a 256 x 256 shadow texture fitted around its sphere and filters it by its level of
// detail; DrawShadow lays the texture on the ground (y = 0.05) through a ground quad,
// whose outermost texels are cleared so the shadow fades out at its edge, and on the
// stadium's collision triangles below the caster (the mound, walls, stands) through a
// projection of the same texture onto each triangle.
#pragma once

#include <cstdint>

#include "scene/camera.h"
#include "scene/model_layer.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/src/pipe/p2/p2nodes.h"

class Object;

struct ShadowSettings {
  int blurPasses[3] = {1, 1, 0};
  int downsample[3] = {1, 1, 0};
  float strength = 0.7f;
  int depthFade = 0;
  float depthCut = 0.2f;  // a tuning value: where the depth fade cuts
  RwRGBA groundColours[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}};
};
extern ShadowSettings g_shadowSettings;
void ShadowSettingsDay();
void ShadowSettingsNight();

class ShadowCamera : public Camera {
 public:
  ~ShadowCamera() override;
  EngineCamera* Create(int sizeExponent, int blur, int downsample);
  void Reset();
  void ReleaseRasters();
  static Raster* MakeWorkRaster(int size);
  void SetAmbientLight(RpLightObj* light) { ambientLight = light; }
  void SetMainLight(RpLightObj* light) { mainLight = light; }
  void SetCasterRadius(float r);
  void SetCasterPosition(const Vector3& centre);
  void Downsample();
  void Blur(int count);
  // Draws the caster (and the extra object untextured) into the shadow texture and
  // filters it; the caller has ended the main camera's drawing.
  void RenderCaster(Camera* main, Object* caster, int level, Object* extra);
  // Lays the shadow on the ground and on the collision triangles of `world` (an engine
  // world, or null for the ground alone); the main camera is drawing.
  void DrawShadow(EngineCamera* main, void* world, int level);
  // Adds one collision triangle to the triangle pass's batch (drawing a full batch first),
  // mapped by the projection of the pass in progress and cut to the projected square.
  static RpCollTriangle* TriangleCallback(RpCollPrimitive* primitive, RpWorldSectorObj* sector,
                                         RpCollTriangle* triangle, void* data, float distance);
  static constexpr int kBatchVertices = 198;
  // The triangle pass's batch: the vertices of the triangles since the last draw of it
  // (they stay readable after the draw empties it); the collision triangles the last pass
  // laid and the vertices they gave.
  const RwIm3DVertexObj* Batch() const { return batch; }
  int trianglesLaid = 0;
  int verticesLaid = 0;
  // The ground quad's corners as last built (tests).
  const RwIm3DVertexObj* GroundQuad() const { return groundQuad; }
  // 1 when the last DrawShadow built a ground quad (a light with at.y = 0 gives none).
  int groundQuadBuilt = 0;

  int32_t sizeExponent = 7;
  int32_t downsample = 1;
  int32_t blur = 3;
  Vector3 casterCentre{};
  float casterRadius = 0.0f;
  Camera* workCamera = nullptr;
  Raster* shadowTexture = nullptr;
  Raster* downsampleRaster = nullptr;
  Raster* blurRaster = nullptr;
  Raster* projectedRaster = nullptr;
  RpLightObj* ambientLight = nullptr;
  RpLightObj* mainLight = nullptr;
  int32_t nearHome = 0;  // the caster's centre lies within 10 ft of home plate (the origin)
  const Light* light = nullptr;
  const Light* secondLight = nullptr;

 private:
  void RingBuild(Im2DVertex ring[8], const Raster* raster);
  void TrianglePass(RpWorldObj* world);
  void BatchDraw();
  RwIm3DVertexObj groundQuad[4]{};
  Im2DVertex downsampleQuad[4]{};
  Im2DVertex blurQuads[2][4]{};
  Im2DVertex rings[2][8]{};
  RwIm3DVertexObj batch[kBatchVertices]{};
  int batchCount = 0;
  Matrix projection{};  // world to (u, v, normalised depth) during the triangle pass
};
