// What the overlay's widgets share for drawing: the overlay's draw states, screen-space
// and overlay-space quads, one reusable rectangle path, and the display's flip count.
#pragma once

#include <cstdint>

#include "vevuz/tool/2d/rt2d.h"

struct Raster;
struct Texture;

namespace FeRender {

// The 64-byte screen vertex of immediate 2D drawing (x, y in pixels, y down).
struct Im2DVertex {
  float x, y, z, camZ, u, v, recipZ, spare, r, g, b, a;
  float device[4];
};
static_assert(sizeof(Im2DVertex) == 64);

// The states of the overlay's full-screen drawing: no depth test or write, bilinear
// filtering, alpha blending, the raster (null: untextured).
void LoadStates(Raster* raster);
// Depth test and write on (the overlay's 3D models, which sort by their depths) or off.
void DepthStates(bool on);
// Fills the rectangle (x, y, w, h) of the current 2D transform with the brush, through
// a path the caller keeps for it (the overlay makes no path per frame).
void RectFill(Rt2dPathObj* path, float x, float y, float w, float h, Rt2dBrushObj* brush);
// A quad of the overlay frame (x0, y0) to (x1, y1) at depth k, as immediate 3D vertices
// ((px - 320) k, (py - 224) k, z) through the 2D device transform; colours per corner
// in the order (x0, y0), (x0, y1), (x1, y1), (x1, y0), texture coordinates likewise.
struct QuadCorner {
  uint8_t r, g, b, a;
  float u, v;
};
void Quad3D(float x0, float y0, float x1, float y1, float k, float z, const QuadCorner corners[4], Raster* raster);
// A triangle of the overlay frame through corners (x, y) at depth k, drawn as Quad3D draws.
void Triangle3D(const float corners[3][2], float k, float z, const QuadCorner colours[3], Raster* raster);
// A texture of the image folder "Frontend\Art\" (null when missing, or while the engine
// is not running: tests of the widgets' rules run without it).
Texture* TextureObtain(const char* name);
// Names once a front-end picture ("rods\\RodCap") that could not be had: the widgets that
// use it are drawn without it.
void ArtPictureRefused(const char* loader, const char* name);
// Whether that picture was refused already this run (it is not looked for again).
bool ArtPictureRefusedBefore(const char* name);
// Whether the engine runs (widgets made without it keep their rules and draw nothing).
bool EngineRunning();
// Whether a camera is being drawn into (outside, the widgets only step their animations).
bool Drawing();
// Frames presented since the display started.
uint32_t FlipCount();

}  // namespace FeRender
