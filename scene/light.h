// A light of the scene: the owner of one engine light (with a frame for the types that
// point), its colour, what it lights and its direction from three angles.
#pragma once

#include <cstdint>

struct RpLightObj;
struct Frame;
struct Matrix;

class Light {
 public:
  Light() = default;
  virtual ~Light();
  Light(const Light&) = delete;
  Light& operator=(const Light&) = delete;

  // 1 directional, 2 ambient (types 1 and 128-130 get a frame). Colour (1, 1, 1), lights
  // nothing. The engine light, or null (the Light stays empty).
  RpLightObj* Create(int type);
  // Frees the frame and the light; the engine's answer, 0 when there was none.
  int Release();
  // The setters do nothing on an empty Light.
  void SetWorldLighting(int flag);
  void SetAtomicLighting(int flag);
  void SetColor(float r, float g, float b);
  // Points the light by angles in degrees: right = -R0, up = R1, at = -R2 of the rotation
  // R; prints the light vector R2.
  void SetDirection(const float degrees[3]);
  // Replaces the light's frame with a matrix made by LightMatrixFromAngles.
  void ApplyMatrix(const Matrix& m);
  RpLightObj* EngineLight() const { return light; }
  Frame* GetFrame() const;

  RpLightObj* light = nullptr;
};

// The rotation rows of angles in degrees (x, then y, then z): rows right, up, at.
void LightRotationRows(const float degrees[3], float m[3][3]);
// The matrix a light takes from angles in degrees: right = -R0, up = R1, at = -R2, at the
// origin.
void LightMatrixFromAngles(const float degrees[3], Matrix* m);
