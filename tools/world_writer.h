// Writes engine worlds as WORLD chunks (".bsp" files) and builds worlds from triangle
// soups: the triangles are split at the median of their centres along the box's
// longest axis until a sector holds few enough, each sector keeping the vertices its
// triangles use. Reading a written world gives one that writes the same bytes again.
#pragma once

#include <cstdint>
#include <vector>

#include "vevuz/world/rpworld.h"

namespace worldfile {

// A world's material list, vertices and triangles before they are split.
struct Source {
  std::vector<Vector3> vertices;
  std::vector<RpVertexNormal> normals;  // empty or one per vertex
  std::vector<RwRGBA> colours;          // empty or one per vertex (prelit)
  std::vector<RwTexCoords> uvs;         // empty or one per vertex (one set)
  struct Triangle {
    uint16_t v[3];
    uint16_t material;
  };
  std::vector<Triangle> triangles;
  std::vector<RpMaterialObj*> materials;  // the world takes its own references
  int32_t maxSectorTriangles = 64;
  uint32_t flags = 0;  // extra world flags (0x1 strips)
};

// The world (not one block, freed with RpWorldFree), or null.
RpWorldObj* WorldBuild(const Source& source);

// WORLD chunk (header included).
bool WorldWrite(const RpWorldObj* world, Stream* stream);
uint32_t WorldSize(const RpWorldObj* world);  // body length
std::vector<uint8_t> WorldBytes(const RpWorldObj* world);

}  // namespace worldfile
