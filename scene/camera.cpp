#include "scene/camera.h"

int Camera::Create(int w, int h, int, int) {
  width = w;
  height = h;
  return 1;
}

void Camera::Orbit(float yawDegrees, float pitchDegrees, float d) {
  yaw += yawDegrees;
  pitch += pitchDegrees;
  distance += d;
}

void Camera::SetClearColor(int r, int g, int b, int a) {
  clearColor[0] = r;
  clearColor[1] = g;
  clearColor[2] = b;
  clearColor[3] = a;
}

void Camera::SetFogColor(int r, int g, int b, int a) {
  fogColor[0] = r;
  fogColor[1] = g;
  fogColor[2] = b;
  fogColor[3] = a;
}

int ShadowCamera::Create(int log2Size, int, int) {
  width = height = 1 << log2Size;
  return 1;
}

void ShadowCamera::CopyMatrixFrom(const Light*) {}

void RenderFogEnable(int) {}
