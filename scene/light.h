// A light of the scene. Least form: it keeps its settings; nothing is lit yet.
#pragma once

class Light {
 public:
  Light();
  void Create(int kindArg);  // 1 directional, 2 ambient
  void SetWorldLighting(int flag);
  void SetAtomicLighting(int flag);
  void SetColor(float r, float g, float b);
  void SetRotation(const float right[3], const float up[3], const float at[3]);
  void* EngineLight() { return nullptr; }

  int kind = 0;
  int worldLighting = 0;
  int atomicLighting = 0;
  float color[3] = {0, 0, 0};
  float matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // right, up, at
};
