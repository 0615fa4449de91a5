// Our own small set of models, built as engine objects (the engine must be running
// with the world library installed): a ball, a bat, a jointed figure and a stadium
// world with a field, walls and stands. Tests read and write them, and mkmodels
// writes them as files.
#pragma once

#include <map>
#include <string>

#include "tools/clump_writer.h"
#include "tools/world_writer.h"

namespace models {

// A ball of radius 0.12 feet: one atomic on one frame, strips, one white material.
RpClumpObj* BallClump();
// A bat 2.8 feet long along z, centred, thicker at the barrel (+z): one atomic, one
// white material textured kBatTexture, the picture that the bat's colour replaces.
inline constexpr const char* kBatTexture = "bat00";
RpClumpObj* BatClump();
// The bat's wood (kBatTexture): light pine with its grain, RGBA, red in the low byte.
std::vector<uint32_t> BatPicture(int size);
// A figure of hips, torso, head and four limbs on a frame hierarchy; the four limbs
// share one geometry; a point light hangs on the head.
RpClumpObj* FigureClump();
// The stadium: a field of grass and dirt, an outfield wall and stands behind home
// plate, split into sectors of at most 64 triangles.
RpWorldObj* StadiumWorld();

// Flat markers lying in the ground plane (y = 0, facing up), unlit, coloured by their
// materials: the player marker (three groups of wedges in its mode-2 colours), the ball
// marker (a ring) and the ball's shadow (a dark disc).
RpClumpObj* PlayerMarkerClump();
RpClumpObj* BallMarkerClump();
RpClumpObj* BallShadowClump();
// The batting interface's element models by file name ("SZone", "StdTarget", "BatCursor3",
// "PwrTarget", "Flash1".."Flash3", "PitchHistory2/4/8", "DPad", "pitch1".."pitch7"), facing
// +z in the x-y plane; the pitch marks' material is textured "circle". Null for other names.
RpClumpObj* BatBoxClump(const char* name);
// The field-wear layer: 1024 triangles (3072 prelit vertices) of one brown material.
RpClumpObj* WearFieldClump();
// Square RGBA pictures (red in the low byte): a soft white blob ("ptxPuffBLOWME", "circle")
// and four dirt lumps in quarters ("ptxClump").
std::vector<uint32_t> ParticlePicture(const char* name, int size);

// Geometry of triangles with one material each (indices into `materials`), normals and
// one texture coordinate set; its morph target's sphere encloses the vertices.
struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<RwTexCoords> uvs;
  std::vector<worldfile::Source::Triangle> triangles;
};
RpGeometryObj* GeometryMake(const Mesh& mesh, const std::vector<RpMaterialObj*>& materials, uint32_t flags);
// The bat's points and triangles (BatClump's one geometry); needs no engine.
Mesh BatMesh();

// Textures bound to materials by name only: the model files carry the names and the game
// finds the pictures. Each name is made once; all are released with the object.
class TextureNames {
 public:
  TextureNames() = default;
  TextureNames(const TextureNames&) = delete;
  TextureNames& operator=(const TextureNames&) = delete;
  ~TextureNames();
  Texture* Get(const char* name);

 private:
  std::map<std::string, Texture*> made_;
};
RpMaterialObj* MaterialMake(RwRGBA colour);
// A surface of revolution around y: rings of `segments` points with the given radii at
// the given heights.
Mesh Lathe(const std::vector<float>& radii, const std::vector<float>& heights, int segments);
// A box of the given half extents around the origin.
Mesh Box(Vector3 half);
// A flat ring (inner radius 0 gives a disc) of `segments` wedges, lying in the x-z plane
// or, upright, in the x-y plane; wedge k in material `group(k)` (null: material 0).
Mesh Ring(float inner, float outer, int segments, bool upright, int (*group)(int));
// A rectangle outline of width w and height h, bars of thickness t, in the x-y plane.
Mesh Frame2D(float w, float h, float t);
// A one-atomic clump drawn unlit (one material per colour, all textured with `texture`
// when given); `prelit` gives its vertices white prelit colours, so that it shows in its
// materials' colours (an unlit vertex without them is drawn black).
RpClumpObj* Unlit(const Mesh& mesh, const std::vector<RwRGBA>& colours, Texture* texture = nullptr,
                  bool prelit = true);

}  // namespace models
