#include "scene/light.h"

Light::Light() = default;
void Light::Create(int kindArg) { kind = kindArg; }
void Light::SetWorldLighting(int flag) { worldLighting = flag; }
void Light::SetAtomicLighting(int flag) { atomicLighting = flag; }

void Light::SetColor(float r, float g, float b) {
  color[0] = r;
  color[1] = g;
  color[2] = b;
}

void Light::SetRotation(const float right[3], const float up[3], const float at[3]) {
  for (int i = 0; i < 3; ++i) {
    matrix[0][i] = right[i];
    matrix[1][i] = up[i];
    matrix[2][i] = at[i];
  }
}
