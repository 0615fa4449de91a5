// Rows and arcs of textured screen quads drawn with the engine's 2D immediate mode. The
// uniform painter lays a club's jersey number along a line and the player's name along an
// arc, each quad showing one glyph of a strip of digits or letters.
#pragma once

#include "scene/model_layer.h"

struct Texture;
struct Raster;

struct QuadList {
  int count = 0;
  Texture* texture = nullptr;
  Raster* raster = nullptr;
  Im2DVertex* quads = nullptr;  // four corners per quad: top-left, top-right, bottom-left, bottom-right
  float stripWidth = 1.0f;      // the raster's width in texels
  float glyphWidth = 0.0f;

  static void Init(QuadList* list, Texture* texture, int count);
  static void Alloc(QuadList* list, int count);
  static void Free(QuadList* list);
  static void RectSet(QuadList* list, int quad, float x, float y, float w, float h);
  static void UVSet(QuadList* list, int quad, float u, float v, float du, float dv);
  static void ColourSet(QuadList* list, int r, int g, int b, int a, int quad);
  static void StripSet(QuadList* list, float glyphWidth);
  static void LayoutRow(QuadList* list, const float origin[3], float w, float h, float spacing, float angle);
  static void LayoutArc(QuadList* list, const float centre[3], float w, float h, float spacing, float startAngle,
                        float radius);
  static void Draw(QuadList* list);
  // Each quad shows one decimal digit, the last quad the units (zeros in front).
  static void DrawNumber(QuadList* list, int number);
  // Letters centred over the quads; a space leaves its quad undrawn.
  static void DrawText(QuadList* list, const char* text);
};
