// The model layer: every 3D model of the match program is drawn through it. A
// ClumpInstance is one drawable instance of an engine clump, either sharing the clump
// with other instances (its placement, atomic mask and texture overrides are pushed into
// the clump just before each draw) or owning a private copy. An AttachedModel is a
// skinned character: a main shared instance, an optional secondary Object (the shadow
// caster) and attachments riding on bones. Free operations cover textures, clumps and a
// few debug and screen draws. Everything runs on the frame-loop thread; draws run
// between the engine's draw-begin and draw-end of a camera.
#pragma once

#include <cstdint>

#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpworld.h"

struct Texture;
struct TextureDictionary;
struct Raster;
class Object;

// A list of pointers allocated once at its capacity; appending to a full list does nothing.
struct PointerList {
  void** items = nullptr;
  int16_t count = 0;
  int16_t capacity = 0;

  // Allocates `n` entries when the list has none yet.
  void Reserve(int n);
  void Append(void* item);
  void Release();
};

struct MaterialEntry {
  Texture* base;
  Texture* override;
  RpMaterialObj* material;
  float envCoefficient;
};

// A material query: a name (null: any material; else exact or prefix, ignoring case),
// the materials found and the room for them.
struct MaterialQuery {
  const char* name;
  int exact;
  RpMaterialObj** items;  // null: only counts into capacity
  int count;
  int capacity;
};

// ---- textures ------------------------------------------------------------------------------

bool TextureNameIs(const Texture* texture, const char* name);
Texture* ModelTextureFind(const char* name, const char* maskName);
Texture* ModelTextureFromRaster(Raster* raster);
int TextureGetWidth(const Texture* texture);
int TextureGetHeight(const Texture* texture);
TextureDictionary* TexDictionaryLoad(const char* path);
// Why a dictionary did not load, for its caller to name it: "it is not on the disc" or "it is
// damaged or cut short".
const char* TexDictionaryRefusal(const char* path);
// A picture looked for by name in `folder` ("x/y/") and found nowhere: named once (as
// "folder/name.tga"), with what is done without it. A damaged one was named by its reader.
void PictureRefused(const char* loader, const char* folder, const char* name, const char* without);
int TexDictionaryTextureCount(TextureDictionary* dictionary);

// ---- clumps --------------------------------------------------------------------------------

RpClumpObj* ClumpLoad(const char* path, const char* textureFolder);
// A copy whose atomics come in the source's order; at most 256 atomics (null beyond).
RpClumpObj* ClumpClone(RpClumpObj* clump);
RpAtomicObj* ClumpFirstAtomic(RpClumpObj* clump);
int ClumpCollectAtomics(RpClumpObj* clump, PointerList* list);
int ClumpCollectMaterials(RpClumpObj* clump, PointerList* list);
int AtomicCollectMaterials(RpAtomicObj* atomic, PointerList* list);
int GeometryCollectMaterials(RpGeometryObj* geometry, PointerList* list);
int ClumpMaterialCount(RpClumpObj* clump);
int ClumpTexturedMaterialCount(RpClumpObj* clump, const char* name, int exact);
void ClumpFindMaterials(RpClumpObj* clump, MaterialQuery* query);
int GeometryFindMaterials(RpGeometryObj* geometry, MaterialQuery* query);
int ClumpSetTextureByName(RpClumpObj* clump, const char* name, Texture* texture, int exact, int keepOld);
int AtomicSetTextureByName(RpAtomicObj* atomic, const char* name, Texture* texture);
void ClumpSetVisible(RpClumpObj* clump, int on);
void ClumpSetAtomicFlags(RpClumpObj* clump, uint32_t flags);
void ClumpClearAtomicFlags(RpClumpObj* clump, uint32_t flags);
void ClumpSetLit(RpClumpObj* clump, int on);
uint8_t AtomicFlagsGet(const RpAtomicObj* atomic);
void AtomicFlagsSet(RpAtomicObj* atomic, uint8_t flags);

int ClumpBindHierarchy(RpClumpObj* clump, void* hierarchy);
// The hierarchy's node matrices (node 0 = root), or null.
Matrix* HierarchyNodeMatrices(void* hierarchy);
void* ClumpFindHierarchy(RpClumpObj* clump);

// ---- material effects ------------------------------------------------------------------------
// The material-effects plugin's settings as the model layer hands them on. Each
// material's own environment-map coefficient is also kept by its instance entry: a faded
// draw scales it from there.
int MatFx_AtomicEnable(RpAtomicObj* atomic);
void MatFx_EffectsChoose(RpMaterialObj* material, int type);
void MatFx_EnvMapTextureBind(RpMaterialObj* material, Texture* texture);
void MatFx_EnvMapFrameSet(RpMaterialObj* material, Frame* frame);
void MatFx_EnvMapFrameBufferAlphaSet(RpMaterialObj* material, int flag);
void MatFx_EnvMapCoefficientSet(RpMaterialObj* material, float coefficient);

// ---- drawing -------------------------------------------------------------------------------

// The device's 64-byte 2D immediate vertex: screen x, y and depth, texture coordinates
// with the reciprocal depth, colour as floats 0-255.
struct Im2DVertex {
  float x, y, z, unused0;
  float u, v, recipZ, unused1;
  float r, g, b, a;
  float unused2[4];
};
static_assert(sizeof(Im2DVertex) == 64);
inline void Im2DVertexSet(Im2DVertex* p, float x, float y, float z, float recipZ, RwRGBA c, float u, float v) {
  *p = Im2DVertex{x, y, z, 0, u, v, recipZ, 0, float(c.red), float(c.green), float(c.blue), float(c.alpha), {}};
}

struct ModelBox {
  Vector3 minimum, maximum;
};
bool DrawBox(const ModelBox& box, RwRGBA colour);
bool DrawSphereBox(const RwSphere& sphere, RwRGBA colour);
// One textured screen rectangle in pixels; depth -1 is the camera's far plane (the depth
// test is off for it and put back afterwards).
int DrawScreenQuad(EngineCamera* camera, Raster* raster, int alpha, int mirror, float x, float y, float width,
                   float height, float depth);

// The stadium page's "ShowBBOX" switch: draws each instance's spheres as boxes.
extern int ModelLayer_ShowBoxes;
// The character-model page's "Render Attachments" (default on) and "RenderAttachSep".
extern int ModelLayer_RenderAttachments;
extern int ModelLayer_RenderAttachSep;

// ---- instances -----------------------------------------------------------------------------

class ClumpInstance {
 public:
  ClumpInstance() { Reset(); }
  ClumpInstance(const ClumpInstance&) = delete;
  ClumpInstance& operator=(const ClumpInstance&) = delete;

  void Reset();
  bool Create(RpClumpObj* source, int clone);
  int GetAtomicCount() const { return clump ? atomics.count : 0; }
  RpAtomicObj* GetAtomic(int index) const;
  bool SetAtomicVisible(int index, int on);
  void SetMatrix(const Matrix* matrix);
  bool IsVisible(EngineCamera* camera);
  bool Render(EngineCamera* camera);
  bool RenderUntextured(EngineCamera* camera);
  bool RenderAlpha(EngineCamera* camera, int alpha);
  bool SetTextureByName(const char* name, Texture* texture, int atomic);
  int EnableMatFx(int atomic);
  int SetMatFxEffect(int type, const char* name, int atomic);
  int SetEnvMapTexture(Texture* texture, const char* name, int atomic);
  int SetEnvMapFrame(Frame* frame, const char* name, int atomic);
  int SetEnvMapFrameBufferAlpha(int flag, const char* name, int atomic);
  int SetEnvMapCoefficient(const char* name, int atomic, float coefficient);
  void ComputeBoundingSphere();
  bool Shared() const { return hasMatrixCopy != 0; }
  Frame* ClumpFrame() const { return clump ? RpClumpFrameGet(clump) : nullptr; }

  RpClumpObj* clump;
  RpClumpObj* source;
  PointerList atomics;
  MaterialEntry** entries;  // per atomic
  int32_t* entryCounts;     // per atomic
  int32_t lastVisible;
  int32_t cull;
  int32_t spherePlacedByOwner;
  RwSphere localSphere;
  RwSphere worldSphere;
  Matrix matrixCopy;
  int32_t hasMatrixCopy;
  uint32_t atomicMask;
  int32_t nearTest;  // on: an instance the camera stands inside is not drawn

 private:
  // The start of every draw (the frame's matrix, the cull): false when there is nothing to
  // draw or it is culled.
  bool DrawPrepare(EngineCamera* camera);
  void MaskApply();
  // The entry after (atomic, index), atomic by atomic and in material order inside one;
  // start from (0, -1). Null past the last.
  MaterialEntry* NextMaterialEntry(int* atomic, int* index);
  // Calls fn for every entry that matches the name and atomic index; the count.
  template <class Fn>
  int ForMatching(const char* name, int atomic, Fn fn);
};

class AttachedModel;

struct Attachment {
  ClumpInstance* instance = nullptr;
  Matrix* boneMatrix = nullptr;
  int32_t enabled = 0;

  int Render(EngineCamera* camera);
  int RenderUntextured(EngineCamera* camera);
  int RenderAlpha(EngineCamera* camera, int alpha);
  void SetInstance(ClumpInstance* i) {
    if (i) instance = i;
  }
  // A new instance shared from the clump (nothing without a clump or a model), or the given
  // one; its world radius doubled, and tied to the bone of the model's hierarchy when it has
  // one (the attachment is then enabled).
  void Create(const AttachedModel* model, RpClumpObj* clump, int bone);
  void CreateFromInstance(const AttachedModel* model, ClumpInstance* given, int bone);

 private:
  void BoneBind(const AttachedModel* model, int bone);
};

class AttachedModel {
 public:
  AttachedModel() = default;
  AttachedModel(const AttachedModel&) = delete;
  AttachedModel& operator=(const AttachedModel&) = delete;

  bool CreateMain(RpClumpObj* clump);
  bool CreateSecondary(RpClumpObj* clump);
  bool SetHierarchy(void* hierarchy);
  bool AllocAttachments(int count);
  bool Attach(int index, RpClumpObj* clump, int bone);
  bool AttachInstance(int index, ClumpInstance* instance, int bone);
  Attachment* GetAttachment(int index) const;
  void SetAttachmentEnabled(int index, int on);
  bool SetAtomicVisible(int index, int on);
  bool SetTextureByName(const char* name, Texture* texture);
  // Places the main instance (and the secondary's); without a hierarchy the world
  // spheres keep their places and no node matrix is read.
  void SetMatrix(const Matrix* matrix);
  int Render(EngineCamera* camera);
  int RenderAttachments(EngineCamera* camera);

  ClumpInstance* main = nullptr;
  void* hierarchy = nullptr;
  Attachment** attachments = nullptr;
  int32_t attachmentCount = 0;
  Object* secondary = nullptr;
  uint8_t alpha = 255;
  float attachment0Scale = 1.0f;

 private:
  void Attachment0Scale();
};

// The frame-buffer write mask the faded character draw switches (kind 3: 0 colour off,
// all bits on); counts of the switches are kept for the tests.
void ModelLayer_ColourWrites(int on);
int ModelLayer_ColourWritesState();
