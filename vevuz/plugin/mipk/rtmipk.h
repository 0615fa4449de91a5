// Mipmap K toolkit: for every texture of the current dictionary, the console's mip-level
// bias K from how densely its texels cover the screen on the triangles that use it, seen
// through a camera: K = -log2 of the mean over those triangles of
// sqrt(screen area / texel area). Meant for set-up time.
#pragma once

#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpworldobj.h"

// Only a textured world (flags 0x04 or 0x80) is measured; 0 otherwise or without a
// current dictionary, else the dictionary.
void* RtMipKWorldCompute(RpWorldObj* world, EngineCamera* camera);
// Null without a current dictionary, else the dictionary.
void* RtMipKClumpCompute(RpClumpObj* clump, EngineCamera* camera);

// One triangle's ratio sqrt(A * S / A_t), or a negative value when it does not count
// (no area, or at most one texel). S: screen pixels per unit of view-plane area.
float RtMipKTriangleRatio(const Vector3* p0, const Vector3* p1, const Vector3* p2, const RwTexCoords* uv0,
                          const RwTexCoords* uv1, const RwTexCoords* uv2, int32_t rasterWidth,
                          int32_t rasterHeight, float screenFactor);
// K from the sum of counted ratios and their count.
float RtMipKFromRatios(float sum, int32_t count);
