// The engine's 2D toolkit: resolution-independent drawing into an engine camera. Paths
// of lines and cubic curves are filled or stroked with brushes of four corner colours and
// texture coordinates; the points go unchanged to three console pipes whose vector-unit
// programs widen, colour and place them. Fonts draw text with a brush, and retained 2D
// objects group all of it in the engine's chunk format.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batype.h"

struct EngineCamera;
struct GrowArray;
struct Stream;
struct Texture;
struct TextureDictionary;
struct Raster;

// ---- state and transforms ------------------------------------------------------------------

constexpr int32_t Rt2dTransformSlots = 32;

struct Rt2dStateObj {
  Matrix* slots[Rt2dTransformSlots];
  int32_t depth;
  float viewWindow2[2];  // twice the target camera's view window
  float rasterSize[2];   // of the target camera's frame buffer
  Matrix toCamera;       // 2D to camera (the camera frame's own axes)
  Matrix toCameraInverse;
  Matrix device;  // toCamera x the camera frame's world matrix
  int32_t deviceValid;
  int32_t flags;  // handed to the pipes with every batch; 0
  float drawDepth;
  float tolerance;
  float tolerance2;  // in 2D units, squared
  int32_t toleranceValid;
  float viewRect[4];
  EngineCamera* camera;
  EngineCamera* (*savedEnd)(EngineCamera*);
};

Rt2dStateObj* Rt2dStateGet();
const uint16_t* Rt2dIndexTableGet();  // 256 entries, 0 to 255

bool Rt2dToolkitOpen(EngineCamera* camera);
// Frees what the toolkit made and gives the target camera its draw end back (the
// program never closes the toolkit; tests and engine restarts do).
void Rt2dToolkitClose();
bool Rt2dStateOpen();
bool Rt2dTargetCameraSet(EngineCamera* camera);
EngineCamera* Rt2dTargetCameraGet();
bool Rt2dTransformReset();
bool Rt2dTransformPush();
bool Rt2dTransformPushMultiply(const Matrix* matrix);
bool Rt2dTransformPushMatrix(const Matrix* matrix);
bool Rt2dTransformPop();
Matrix* Rt2dTransformGet();
bool Rt2dTransformScale(float x, float y);
bool Rt2dTransformTranslate(float x, float y);
bool Rt2dTransformRotate(float degrees);
bool Rt2dViewRectSet(float x, float y, float width, float height);
Matrix* Rt2dDeviceTransformGet();
bool Rt2dCurveToleranceSet(float tolerance);
bool Rt2dDrawDepthSet(float depth);
float Rt2dToleranceSquaredGet();

// ---- paths ---------------------------------------------------------------------------------

enum Rt2dPointKind : int32_t { Rt2dPointStart = 0, Rt2dPointLine = 1, Rt2dPointCurve = 2 };

struct Rt2dPathPoint {
  int32_t kind;
  float x, y;
  float nx, ny;  // vertex normal (a miter vector at a corner)
  float length;  // running length from the sub-path's start
};
static_assert(sizeof(Rt2dPathPoint) == 24);

struct Rt2dPathObj {
  void* points;   // GrowArray while count is -1, else a plain array of count points
  int32_t count;
  int32_t closed;
  int32_t flat;
  float inset;
  Rt2dPathObj* next;
  Rt2dPathObj* current;
};

constexpr uint32_t Rt2dChunkPath = 0x1A1;
constexpr uint32_t Rt2dChunkBrush = 0x1A2;
constexpr uint32_t Rt2dChunkObject = 0x1A3;
constexpr uint32_t Rt2dChunkShape = 0x1A4;
constexpr uint32_t Rt2dChunkScene = 0x1A5;
constexpr uint32_t Rt2dChunkPickRegion = 0x1A6;
constexpr uint32_t Rt2dChunkString = 0x1A7;
constexpr uint32_t Rt2dChunkVersion = 0x33002;

bool Rt2dPathModuleOpen();
void Rt2dPathModuleClose();
Rt2dPathObj* Rt2dPathScratchGet();
Rt2dPathObj* Rt2dPathMake();
bool Rt2dPathFree(Rt2dPathObj* path);
Rt2dPathObj* Rt2dPathClear(Rt2dPathObj* path);
Rt2dPathObj* Rt2dPathStartAt(Rt2dPathObj* path, float x, float y);
Rt2dPathObj* Rt2dPathLineAppend(Rt2dPathObj* path, float x, float y);
Rt2dPathObj* Rt2dPathCurveAppend(Rt2dPathObj* path, float x1, float y1, float x2, float y2, float x3, float y3);
Rt2dPathObj* Rt2dPathShut(Rt2dPathObj* path);
Rt2dPathObj* Rt2dPathRectAdd(Rt2dPathObj* path, float x, float y, float w, float h);
Rt2dPathObj* Rt2dPathRoundRectAdd(Rt2dPathObj* path, float x, float y, float w, float h, float radius);
Rt2dPathObj* Rt2dPathFlattenInto(Rt2dPathObj* destination, const Rt2dPathObj* source);
Rt2dPathObj* Rt2dPathCurvesFlatten(Rt2dPathObj* path);
// Widens {xmin, ymin, xmax, ymax} by every point of the sub-path.
void Rt2dPathBoundsGet(const Rt2dPathObj* path, float box[4]);
Rt2dPathObj* Rt2dPathSinglesRemove(Rt2dPathObj* path);
Rt2dPathObj* Rt2dPathPointsUnlock(Rt2dPathObj* path);
Rt2dPathObj* Rt2dPathPointsLock(Rt2dPathObj* path);
// Published: frees a path's points and keeps the path.
Rt2dPathObj* Rt2dPathPointsFree(Rt2dPathObj* path);
Rt2dPathObj* Rt2dPathChunkWrite(Rt2dPathObj* path, Stream* stream);
Rt2dPathObj* Rt2dPathChunkRead(Stream* stream);
Rt2dPathObj* Rt2dPathStreamReadInto(Rt2dPathObj* path, Stream* stream);
uint32_t Rt2dPathStreamSize(const Rt2dPathObj* path);
// The points of one sub-path and their number.
Rt2dPathPoint* Rt2dPathPoints(const Rt2dPathObj* path);
int32_t Rt2dPathPointCount(const Rt2dPathObj* path);

// ---- brushes, fill and stroke --------------------------------------------------------------

struct RwIm3DVertexObj;

struct Rt2dColour4 {
  float r, g, b, a;
};
struct Rt2dUV {
  float u, v;
};

constexpr int32_t Rt2dBrushFromStream = 0x1;
constexpr int32_t Rt2dBrushTextured = 0x2;

struct alignas(16) Rt2dBrushObj {
  uint8_t vertices[256 * 36];  // immediate-mode text vertices (RwIm3DVertexObj)
  Rt2dColour4 colourA;
  Rt2dUV uvA;
  Rt2dColour4 deltaA;
  Rt2dUV uvDeltaA;
  Rt2dColour4 colourB;
  Rt2dUV uvB;
  Rt2dColour4 deltaB;
  Rt2dUV uvDeltaB;
  int32_t flags;
  Texture* texture;
  float width;
};

struct Rt2dRGBA {
  uint8_t r, g, b, a;
};

bool Rt2dBrushModuleOpen();
void Rt2dBrushModuleClose();
Rt2dBrushObj* Rt2dBrushMake();
bool Rt2dBrushFree(Rt2dBrushObj* brush);
Rt2dBrushObj* Rt2dBrushColoursSet(Rt2dBrushObj* brush, const Rt2dRGBA* c0, const Rt2dRGBA* c1, const Rt2dRGBA* c2,
                                  const Rt2dRGBA* c3);
Rt2dBrushObj* Rt2dBrushUVsSet(Rt2dBrushObj* brush, const Rt2dUV* uv0, const Rt2dUV* uv1, const Rt2dUV* uv2,
                              const Rt2dUV* uv3);
Rt2dBrushObj* Rt2dBrushTextureBind(Rt2dBrushObj* brush, Texture* texture);
// Published brush setting: the four corner colours as vectors.
Rt2dBrushObj* Rt2dBrushColourVectorsSet(Rt2dBrushObj* brush, const Rt2dColour4* b, const Rt2dColour4* deltaB,
                                        const Rt2dColour4* deltaA, const Rt2dColour4* a);
Rt2dBrushObj* Rt2dBrushWidthSet(Rt2dBrushObj* brush, float width);
const Rt2dBrushObj* Rt2dBrushStreamWrite(const Rt2dBrushObj* brush, Stream* stream);
Rt2dBrushObj* Rt2dBrushChunkRead(Rt2dBrushObj* brush, Stream* stream);
uint32_t Rt2dBrushStreamSize(const Rt2dBrushObj* brush);
// Draw states 1 (texture raster), 9 (filter) and 2 (addressing) from the brush's texture.
void Rt2dBrushDrawStatesSet(const Rt2dBrushObj* brush);

Rt2dPathObj* Rt2dPathFillDraw(Rt2dPathObj* path, Rt2dBrushObj* brush);
Rt2dPathObj* Rt2dPathStrokeDraw(Rt2dPathObj* path, Rt2dBrushObj* brush);

// ---- the console pipes ---------------------------------------------------------------------

struct RxPipelineObj;
enum Rt2dPipe : int32_t { Rt2dPipeStroke = 0, Rt2dPipeFill = 1, Rt2dPipeFont = 2 };

bool Rt2dPipesOpen();
void Rt2dPipesClose();
RxPipelineObj* Rt2dPipeGet(int32_t which);

// The draw parameters the pipes' steps read, set before each pipe run.
struct Rt2dDrawParams {
  Rt2dBrushObj* brush;
  int32_t flags;
  float inset;
  float fourth;  // 1 for a fill, the sub-path's length for a stroke, the text width for text
  const Rt2dPathPoint* first;
  const Rt2dPathPoint* last;
  uint32_t vertexCount;
  // Computed with the vertex count: a long stroke's shared points.
  uint32_t extraBatches;
  float boxMin[2];
  float boxRecip[2];
  // Text.
  struct Rt2dFontObj* font;
  const uint8_t* text;  // the run
  float xOffset;
};
Rt2dDrawParams* Rt2dDrawParamsGet();
// Runs pipe `which` over the draw parameters' vertex count; false when the run failed.
bool Rt2dPipeRun(int32_t which);

// ---- fonts ---------------------------------------------------------------------------------

struct Rt2dFontGlyph {
  float width;
  Raster* page;
  float u0, v0, u1, v1;
  Rt2dPathObj* path;
};

struct Rt2dFontObj;
typedef Rt2dFontObj* (*Rt2dFontDrawFunction)(Rt2dFontObj* font, const char* text, float position[2],
                                              Rt2dBrushObj* brush, float height);

enum Rt2dFontKind : int32_t { Rt2dFontBitmap = 0, Rt2dFontOutline = 1 };

struct Rt2dFontObj {
  int32_t kind;
  float height;
  float baseline;
  float spacing;
  int32_t spare;
  TextureDictionary* dictionary;
  Rt2dFontGlyph glyphs[256];
  // Part of the font's record: the page of each bitmap glyph.
  uint8_t pageLetters[256];
  Rt2dFontDrawFunction draw;
  int32_t spare2[2];
};

bool Rt2dFontModuleOpen();
void Rt2dFontModuleClose();
// Published font calls.
const char* Rt2dFontPathSet(const char* path);
const char* Rt2dFontPathGet();
Rt2dFontObj* Rt2dFontMake();
Rt2dFontObj* Rt2dFontLoad(const char* name);
Rt2dFontObj* Rt2dFontFind(const char* name);
bool Rt2dFontFree(Rt2dFontObj* font);
// Published font query: the width a text would take.
float Rt2dFontTextWidth(const Rt2dFontObj* font, const char* text, float scale);
Rt2dFontObj* Rt2dFontTextDraw(Rt2dFontObj* font, const char* text, float position[2], Rt2dBrushObj* brush,
                              float height);
// The loaded-font list: the entry of a name (found or loaded), its font and its name.
struct Rt2dFontEntry;
Rt2dFontEntry* Rt2dFontEntryFind(const char* name);
Rt2dFontObj* Rt2dFontEntryFont(const Rt2dFontEntry* entry);
const char* Rt2dFontEntryName(const Rt2dFontEntry* entry);
const uint16_t* Rt2dFontQuadIndicesGet();  // 64 quads, 384 indices

// ---- objects -------------------------------------------------------------------------------

enum Rt2dObjectType : int32_t {
  Rt2dObjectNone = 0,
  Rt2dObjectScene = 1,
  Rt2dObjectShape = 2,
  Rt2dObjectPickRegion = 3,
  Rt2dObjectString = 4,
};
constexpr int32_t Rt2dObjectUnlocked = 0x1;
constexpr int32_t Rt2dObjectDirty = 0x2;
constexpr int32_t Rt2dObjectVisible = 0x4;

struct Rt2dShapeNode {
  Rt2dPathObj* path;
  Rt2dBrushObj* fill;
  Rt2dBrushObj* stroke;
};

struct Rt2dObjectObj;
struct Rt2dSceneOrder {
  Rt2dObjectObj* child;
  int32_t depth;
};

struct Rt2dFontEntry;

struct alignas(16) Rt2dObjectObj {
  int32_t type;
  int32_t depth;
  int32_t flags;
  int32_t spare;
  Matrix local;
  Matrix absolute;
  Rt2dColour4 multiplier;
  Rt2dColour4 offset;
  union {
    struct {
      void* children;  // GrowArray of pointers (unlocked) or an array of whole objects
      int32_t count;
      GrowArray* order;  // of Rt2dSceneOrder
      int32_t resort;
    } scene;
    struct {
      GrowArray* nodes;  // of Rt2dShapeNode
    } shape;
    struct {
      Rt2dPathObj* path;
      Matrix inverse;
    } pick;
    struct {
      char* text;
      Rt2dBrushObj* brush;
      int32_t length;
      float height;
      Rt2dFontEntry* font;
    } string;
    uint8_t raw[96];
  } data;
};

bool Rt2dObjectModuleOpen();
void Rt2dObjectModuleClose();
// Published object and scene building; the game reads its 2D objects from files.
Rt2dObjectObj* Rt2dObjectMake();  // a record from the free list, initialised as type 0
Rt2dObjectObj* Rt2dObjectInit(Rt2dObjectObj* object, int32_t type);
Rt2dObjectObj* Rt2dObjectChunkRead(Rt2dObjectObj* object, Stream* stream);
Rt2dObjectObj* Rt2dObjectStreamWrite(Rt2dObjectObj* object, Stream* stream);
uint32_t Rt2dObjectStreamSize(const Rt2dObjectObj* object);
Rt2dObjectObj* Rt2dObjectDraw(Rt2dObjectObj* object);
Rt2dObjectObj* Rt2dObjectDataDestroy(Rt2dObjectObj* object);
bool Rt2dObjectDestroy(Rt2dObjectObj* object);
// Published object copy.
Rt2dObjectObj* Rt2dObjectCopy(Rt2dObjectObj* destination, Rt2dObjectObj* source);
// Scene helpers used to build scenes in memory (children held by pointer until locked).
Rt2dObjectObj* Rt2dSceneChildAdd(Rt2dObjectObj* scene, Rt2dObjectObj* child);
// Turns a scene's children from pointers into whole objects, the form it is stored and copied in.
Rt2dObjectObj* Rt2dSceneLock(Rt2dObjectObj* scene);
Rt2dObjectObj* Rt2dSceneChildGet(const Rt2dObjectObj* scene, int32_t index);
Rt2dObjectObj* Rt2dShapeNodeAdd(Rt2dObjectObj* shape, Rt2dPathObj* path, Rt2dBrushObj* fill, Rt2dBrushObj* stroke);
Rt2dObjectObj* Rt2dStringSet(Rt2dObjectObj* string, const char* text, const char* fontName, float height,
                             Rt2dBrushObj* brush);
const char* Rt2dStringFontNameGet(const Rt2dObjectObj* string);
