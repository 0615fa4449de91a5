/*
 * Loads, searches, changes and draws clumps, and lets several users draw one clump with different
 * looks. A ClumpInstance holds either its own clone or a shared clump, and remembers a base and an
 * override texture for each material. A shared clump carries the state of whoever drew it last, so
 * each draw first writes the instance's matrix, textures and atomic mask into it. An AttachedModel
 * joins a main instance, a secondary object and attachments that follow bone matrices. It is built
 * in that order: main, secondary, hierarchy, then the attachment slots and their contents.
 */
#include "scene/model_layer.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/asset_loading.h"
#include "core/button_sequence.h"
#include "core/engine_memory.h"
#include "core/file.h"
#include "scene/object.h"
#include "scene/texture_kit.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/matfx/rpmatfx.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/plcore/bavector.h"

// When set, ClumpInstance::Render also draws a red box round the world sphere and a blue one round
// the local sphere.
int ModelLayer_ShowBoxes = 0;
int ModelLayer_RenderAttachments = 1;
// When set, AttachedModel::Render leaves the opaque attachments, and the scaling of attachment 0,
// to a separate RenderAttachments call.
int ModelLayer_RenderAttachSep = 0;

namespace {

// ClumpClone keeps its atomics in a stack array of this size, so it refuses a clump with more.
constexpr int kCloneAtomicLimit = 256;
constexpr uint32_t kModelFilterAddressing = 0x1102;  // bilinear, wrap in U and V
// Draw states of the engine.
constexpr int32_t kStateTextureRaster = 1, kStateDepthTest = 6, kStateSrcBlend = 10, kStateDestBlend = 11;
constexpr int32_t kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;

// The draw state calls take a void pointer, so whole numbers travel to them as pointer values.
void* V(intptr_t v) { return reinterpret_cast<void*>(v); }

int s_colourWrites = 1;

Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The clump's atomics in ring order.
template <class Fn>
void ForAtomics(RpClumpObj* clump, Fn fn) {
  if (!clump) return;
  for (RwLink* l = clump->atomicList.next; l != &clump->atomicList;) {
    // The next link is read before the call, so the callback may unlink its own atomic without
    // breaking the walk.
    RwLink* next = l->next;
    fn(RpAtomicFromClumpLink(l));
    l = next;
  }
}

// Case is ignored either way. With exact set the whole name must agree; without it the texture's
// name need only begin with the given one, so "cap" finds "CapFront" only when exact is 0. A
// material without a texture never matches.
bool NameMatches(const Texture* t, const char* name, int exact) {
  if (!t || !name) return false;
  return exact ? strcasecmp(t->name, name) == 0 : strncasecmp(t->name, name, std::strlen(name)) == 0;
}

}  // namespace

// ---- PointerList ---------------------------------------------------------------------------

void PointerList::Reserve(int n) {
  // A list is sized once: a second Reserve before Release changes nothing. The counts are 16 bits
  // wide, so n must not pass 32767.
  if (items || n <= 0) return;
  items = static_cast<void**>(EngineMemZeroAlloc(unsigned(n), unsigned(sizeof(void*))));
  capacity = items ? int16_t(n) : 0;
  count = 0;
}

void PointerList::Append(void* item) {
  // An item that does not fit, or comes before Reserve, is dropped without notice.
  if (items && count < capacity) items[count++] = item;
}

void PointerList::Release() {
  // Only the array is freed; the objects it points to belong to others. Afterwards the list can be
  // reserved again.
  EngineMemFree(items);
  items = nullptr;
  count = capacity = 0;
}

// ---- textures ------------------------------------------------------------------------------

bool TextureNameIs(const Texture* texture, const char* name) { return NameMatches(texture, name, 1); }

Texture* ModelTextureFind(const char* name, const char* maskName) {
  Texture* t = RwTextureObtain(name, maskName);
  // Only the low 16 bits, filter and addressing, are replaced; the upper bits stay. The change is
  // made on the texture object itself, so other holders of the same texture see it too.
  if (t) t->filterAddressing = (t->filterAddressing & ~0xFFFFu) | kModelFilterAddressing;
  return t;
}

Texture* ModelTextureFromRaster(Raster* raster) {
  Texture* t = RwTextureMake(raster);
  if (t) t->filterAddressing = (t->filterAddressing & ~0xFFFFu) | kModelFilterAddressing;
  return t;
}

int TextureGetWidth(const Texture* texture) { return texture && texture->raster ? texture->raster->width : 0; }
int TextureGetHeight(const Texture* texture) { return texture && texture->raster ? texture->raster->height : 0; }

TextureDictionary* TexDictionaryLoad(const char* path) {
  // Asked of the engine's file functions: the program's file layer finds the file in the
  // data archive, where the host's file system would not.
  if (!path || !RwFileFunctionsGet()->exists(path)) {
    MissingPicturesExplained();
    return nullptr;
  }
  Stream* s = RwStreamBind(RwStreamKindFileName, RwStreamRead, path);
  if (!s) {
    MissingPicturesExplained();
    return nullptr;
  }
  TextureDictionary* d = nullptr;
  // The reader must stand at the chunk's contents, hence the seek first. A file without the chunk
  // ends as null like a missing one, and the stream is closed on both paths.
  if (RwStreamChunkSeek(s, 0x16, nullptr, nullptr)) d = RwTextureDictionaryChunkRead(s);
  RwStreamUnbind(s, nullptr);
  if (!d) MissingPicturesExplained();
  return d;
}

const char* TexDictionaryRefusal(const char* path) {
  // This is meaningful only after a load has failed: a file that exists is then taken to be
  // damaged. A null path counts as not on the disc.
  return path && RwFileFunctionsGet()->exists(path) ? "it is damaged or cut short" : "it is not on the disc";
}

void PictureRefused(const char* loader, const char* folder, const char* name, const char* without) {
  char path[300];
  // The folder must bring its own separator: "pics/" and "cap" give "pics/cap.tga". A null folder
  // leaves the bare name, and a path over 299 characters is cut.
  std::snprintf(path, sizeof path, "%s%s.tga", folder ? folder : "", name);
  // A damaged picture was named by its reader, which marked it so.
  AssetRefused(loader, path, File::Exists(path) ? "it is damaged" : "it is not on the disc", without);
}

int TexDictionaryTextureCount(TextureDictionary* dictionary) {
  int n = 0;
  if (dictionary)
    RwTextureDictionaryVisit(
        dictionary,
        [](Texture* t, void* data) {
          ++*static_cast<int*>(data);
          return t;
        },
        &n);
  return n;
}

// ---- clumps --------------------------------------------------------------------------------

RpClumpObj* ClumpLoad(const char* path, const char* textureFolder) {
  return static_cast<RpClumpObj*>(LoadClumpWithTextures(path, textureFolder));
}

RpClumpObj* ClumpClone(RpClumpObj* clump) {
  if (!clump || RpClumpAtomicCount(clump) > kCloneAtomicLimit) return nullptr;
  RpClumpObj* copy = RpClumpDuplicate(clump);
  if (!copy) return nullptr;
  // The duplicate may come in another ring order; re-inserting each atomic at the head,
  // in the copy's ring order, puts them back in the source's order.
  RpAtomicObj* order[kCloneAtomicLimit];
  int n = 0;
  ForAtomics(copy, [&](RpAtomicObj* a) { order[n++] = a; });
  // Moving each atomic in turn to the head reverses the ring: a copy that came as C B A becomes B
  // C A after the second step and A B C after the third. The order must match the source's,
  // because atomics are addressed by index everywhere else, as in the visibility mask.
  for (int i = 0; i < n; ++i) {
    RwLink* l = &order[i]->inClumpLink;
    l->prev->next = l->next;
    l->next->prev = l->prev;
    l->next = copy->atomicList.next;
    l->prev = &copy->atomicList;
    copy->atomicList.next->prev = l;
    copy->atomicList.next = l;
  }
  return copy;
}

RpAtomicObj* ClumpFirstAtomic(RpClumpObj* clump) {
  // An empty ring's head points to itself, and turning that link into an atomic would give a false
  // pointer.
  if (!clump || clump->atomicList.next == &clump->atomicList) return nullptr;
  return RpAtomicFromClumpLink(clump->atomicList.next);
}

int ClumpCollectAtomics(RpClumpObj* clump, PointerList* list) {
  if (!clump || !list) return 0;
  list->Reserve(RpClumpAtomicCount(clump));
  ForAtomics(clump, [&](RpAtomicObj* a) { list->Append(a); });
  // The capacity equals the number of atomics for a fresh list. A list that was already reserved
  // keeps its old size and takes only what still fits.
  return list->capacity;
}

int GeometryCollectMaterials(RpGeometryObj* g, PointerList* list) {
  if (!g || !list) return 0;
  list->Reserve(g->matList.numMaterials);
  for (int i = 0; i < g->matList.numMaterials; ++i) list->Append(g->matList.materials[i]);
  return list->capacity;
}

int AtomicCollectMaterials(RpAtomicObj* atomic, PointerList* list) {
  return atomic ? GeometryCollectMaterials(atomic->geometry, list) : 0;
}

// Materials are counted once for each atomic, so a geometry used by two atomics counts twice.
// ClumpCollectMaterials walks the same way, which is why the room it reserves is exactly enough.
int ClumpMaterialCount(RpClumpObj* clump) {
  int n = 0;
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (a->geometry) n += a->geometry->matList.numMaterials;
  });
  return n;
}

int ClumpCollectMaterials(RpClumpObj* clump, PointerList* list) {
  if (!clump || !list) return 0;
  list->Reserve(ClumpMaterialCount(clump));
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (!a->geometry) return;
    for (int i = 0; i < a->geometry->matList.numMaterials; ++i) list->Append(a->geometry->matList.materials[i]);
  });
  return list->capacity;
}

int ClumpTexturedMaterialCount(RpClumpObj* clump, const char* name, int exact) {
  if (!name) return 0;
  int n = 0;
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (!a->geometry) return;
    for (int i = 0; i < a->geometry->matList.numMaterials; ++i)
      n += NameMatches(a->geometry->matList.materials[i]->texture, name, exact) ? 1 : 0;
  });
  return n;
}

// A query runs in two passes. Without an items array it only adds up the room needed, counting all
// materials and not just matches: geometries with 3 and 2 materials give a capacity of 5. The
// caller then supplies the array, and the second pass fills it with the matches and stops when it
// is full. A null name takes every material.
int GeometryFindMaterials(RpGeometryObj* g, MaterialQuery* q) {
  if (!g || !q) return 0;
  if (!q->items) {
    q->capacity += g->matList.numMaterials;
    return 0;
  }
  int appended = 0;
  for (int i = 0; i < g->matList.numMaterials && q->count < q->capacity; ++i) {
    RpMaterialObj* m = g->matList.materials[i];
    if (q->name && !NameMatches(m->texture, q->name, q->exact)) continue;
    q->items[q->count++] = m;
    ++appended;
  }
  return appended;
}

void ClumpFindMaterials(RpClumpObj* clump, MaterialQuery* q) {
  ForAtomics(clump, [&](RpAtomicObj* a) { GeometryFindMaterials(a->geometry, q); });
}

int AtomicSetTextureByName(RpAtomicObj* atomic, const char* name, Texture* texture) {
  if (!atomic || !atomic->geometry) return 0;
  int n = 0;
  RpMaterialListObj& list = atomic->geometry->matList;
  for (int i = 0; i < list.numMaterials; ++i) {
    if (NameMatches(list.materials[i]->texture, name, 1)) {
      RpMaterialTextureBind(list.materials[i], texture);
      ++n;
    }
  }
  return n;
}

int ClumpSetTextureByName(RpClumpObj* clump, const char* name, Texture* texture, int exact, int keepOld) {
  // The result depends on the mode: an exact search gives the number of atomics changed, while a
  // prefix search gives 1 even when nothing matched.
  if (exact) {
    int atomics = 0;
    ForAtomics(clump, [&](RpAtomicObj* a) { atomics += AtomicSetTextureByName(a, name, texture) > 0 ? 1 : 0; });
    return atomics;
  }
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (!a->geometry) return;
    RpMaterialListObj& list = a->geometry->matList;
    for (int i = 0; i < list.numMaterials; ++i) {
      Texture* old = list.materials[i]->texture;
      if (!NameMatches(old, name, 0)) continue;
      // The extra reference keeps the old texture alive when the material lets go of it; the
      // caller then owns that reference.
      if (keepOld) RpTextureAddRef(old);
      RpMaterialTextureBind(list.materials[i], texture);
    }
  });
  return 1;
}

// On a clump drawn through a shared ClumpInstance this lasts only until the next draw, when
// MaskApply writes the same bit from the instance's mask.
void ClumpSetVisible(RpClumpObj* clump, int on) {
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (on) a->object.header.flags |= RpAtomicRender;
    else a->object.header.flags &= uint8_t(~RpAtomicRender);
  });
}

// The flags are set on the geometry and not on the atomic, so every atomic that uses the same
// geometry changes with it.
void ClumpSetAtomicFlags(RpClumpObj* clump, uint32_t flags) {
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (a->geometry) a->geometry->flags |= flags;
  });
}

void ClumpClearAtomicFlags(RpClumpObj* clump, uint32_t flags) {
  ForAtomics(clump, [&](RpAtomicObj* a) {
    if (a->geometry) a->geometry->flags &= ~flags;
  });
}

void ClumpSetLit(RpClumpObj* clump, int on) {
  if (on) ClumpSetAtomicFlags(clump, RpGeometryLight);
  else ClumpClearAtomicFlags(clump, RpGeometryLight);
}

uint8_t AtomicFlagsGet(const RpAtomicObj* atomic) { return atomic ? atomic->object.header.flags : 0; }
void AtomicFlagsSet(RpAtomicObj* atomic, uint8_t flags) {
  if (atomic) atomic->object.header.flags = flags;
}

void* ClumpFindHierarchy(RpClumpObj* clump) {
  Frame* root = clump ? RpClumpFrameGet(clump) : nullptr;
  if (!root) return nullptr;
  // Depth first below the root; the root itself is not tested.
  struct Walk {
    static RpHAnimHierarchyObj* Find(Frame* f) {
      for (Frame* c = f->child; c; c = c->next) {
        // A child is tested before its own children, and its whole branch before its next sibling,
        // so the first hierarchy met in that order wins.
        if (RpHAnimHierarchyObj* h = RpHAnimFrameHierarchyGet(c)) return h;
        if (RpHAnimHierarchyObj* h = Find(c)) return h;
      }
      return nullptr;
    }
  };
  return Walk::Find(root);
}

Matrix* HierarchyNodeMatrices(void* hierarchy) {
  return hierarchy ? RpHAnimHierarchyMatricesGet(static_cast<RpHAnimHierarchyObj*>(hierarchy)) : nullptr;
}

int ClumpBindHierarchy(RpClumpObj* clump, void* hierarchy) {
  // Every skinned atomic of the clump follows the hierarchy's matrices; the count bound.
  if (!clump || !hierarchy) return 0;
  struct Bind {
    RpHAnimHierarchyObj* hierarchy;
    int bound;
    static RpAtomicObj* One(RpAtomicObj* atomic, void* data) {
      auto* b = static_cast<Bind*>(data);
      // Atomics without skin data are passed over; they keep following their own frames.
      if (RpSkinGeometrySkinGet(atomic->geometry)) {
        RpSkinAtomicHierarchyBind(atomic, b->hierarchy);
        ++b->bound;
      }
      return atomic;
    }
  } bind{static_cast<RpHAnimHierarchyObj*>(hierarchy), 0};
  RpClumpVisitAtomics(clump, Bind::One, &bind);
  return bind.bound;
}

int MatFx_AtomicEnable(RpAtomicObj* atomic) { return RpMatFXAtomicEnable(atomic) ? 1 : 0; }
void MatFx_EffectsChoose(RpMaterialObj* material, int type) { RpMatFXEffectsChoose(material, uint32_t(type)); }
void MatFx_EnvMapTextureBind(RpMaterialObj* material, Texture* texture) { RpMatFXEnvMapTextureBind(material, texture); }
void MatFx_EnvMapFrameSet(RpMaterialObj* material, Frame* frame) { RpMatFXEnvMapFrameSet(material, frame); }
void MatFx_EnvMapFrameBufferAlphaSet(RpMaterialObj* material, int flag) {
  RpMatFXEnvMapFBAlphaSet(material, flag != 0);
}
void MatFx_EnvMapCoefficientSet(RpMaterialObj* material, float coefficient) {
  RpMatFXEnvMapCoefSet(material, coefficient);
}

// ---- drawing -------------------------------------------------------------------------------

bool DrawBox(const ModelBox& box, RwRGBA colour) {
  RwIm3DVertexObj v[8];
  // The bits of k choose the corner: bit 0 for x, bit 1 for y, bit 2 for z, and a set bit takes
  // the minimum. Corner 5 is therefore minimum x, maximum y, minimum z.
  for (int k = 0; k < 8; ++k) {
    v[k] = RwIm3DVertexObj{};
    v[k].x = k & 1 ? box.minimum.x : box.maximum.x;
    v[k].y = k & 2 ? box.minimum.y : box.maximum.y;
    v[k].z = k & 4 ? box.minimum.z : box.maximum.z;
    v[k].red = colour.red, v[k].green = colour.green, v[k].blue = colour.blue, v[k].alpha = colour.alpha;
  }
  RwDrawStatePut(kStateSrcBlend, V(kBlendSrcAlpha));
  RwDrawStatePut(kStateDestBlend, V(kBlendInvSrcAlpha));
  if (!RwIm3DVerticesPrepare(v, 8, nullptr, RwIm3DAllOpaque)) return false;
  // The twelve edges as index pairs: four round the face with bit 2 clear, four round the face
  // with it set, and four joining the two. Each pair differs in a single bit, so the list depends
  // on the corner numbering above.
  uint16_t lines[24] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  RwIm3DIndexedPrimDraw(RwPrimTypeLineList, lines, 24);
  RwIm3DFinish();
  return true;
}

bool DrawSphereBox(const RwSphere& s, RwRGBA colour) {
  const Vector3 r{s.radius, s.radius, s.radius};
  return DrawBox(ModelBox{Sub(s.centre, r), Add(s.centre, r)}, colour);
}

int DrawScreenQuad(EngineCamera* camera, Raster* raster, int alpha, int mirror, float x, float y, float width,
                   float height, float depth) {
  int32_t savedDepthTest = 0;
  // A depth of -1 asks for a backdrop: the quad goes to the far plane with the depth test off, and
  // the old test setting is put back after the draw. Any other depth is used as given and must not
  // be 0, since its reciprocal goes into the vertices.
  const bool far = depth == -1.0f;
  if (far) {
    depth = camera ? camera->farPlane : 1.0f;
    RwDrawStateFetch(kStateDepthTest, &savedDepthTest);
    RwDrawStatePut(kStateDepthTest, V(0));
  }
  // Without a raster the quad is drawn with whichever one is currently set.
  if (raster) RwDrawStatePut(kStateTextureRaster, raster);
  // The strip runs top left, bottom left, top right, bottom right, so u changes between the first
  // and second pair. Mirroring swaps u between the pairs and leaves the positions alone.
  float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 0, 1};
  if (mirror) {
    u[0] = u[1] = 1;
    u[2] = u[3] = 0;
  }
  const float px[4] = {x, x, x + width, x + width}, py[4] = {y, y + height, y, y + height};
  Im2DVertex quad[4];
  for (int i = 0; i < 4; ++i)
    Im2DVertexSet(&quad[i], px[i], py[i], depth, 1.0f / depth, RwRGBA{255, 255, 255, uint8_t(alpha)}, u[i], v[i]);
  const int result = RwIm2DPrimDraw(RwPrimTypeTriStrip, quad, 4);
  if (far) RwDrawStatePut(kStateDepthTest, V(savedDepthTest));
  return result;
}

void ModelLayer_ColourWrites(int on) {
  // Colour writes off through the frame buffer's write mask: only the depth buffer changes.
  s_colourWrites = on ? 1 : 0;
  Gs::RenderStateSet(3, on ? 0xFFFFFFFFu : 0u);
}

int ModelLayer_ColourWritesState() { return s_colourWrites; }

// ---- ClumpInstance -------------------------------------------------------------------------

void ClumpInstance::Reset() {
  clump = source = nullptr;
  atomics = PointerList{};
  entries = nullptr;
  entryCounts = nullptr;
  lastVisible = 0;
  cull = 1;
  spherePlacedByOwner = 0;
  localSphere = worldSphere = RwSphere{};
  matrixCopy = Matrix{};
  hasMatrixCopy = 0;
  // With all 32 bits set, a shared instance starts with every atomic shown.
  atomicMask = 0xFFFFFFFFu;
  nearTest = 1;
}

bool ClumpInstance::Create(RpClumpObj* src, int clone) {
  if (!src) return false;
  if (clone) {
    clump = ClumpClone(src);
    if (!clump) return false;
  } else {
    clump = src;
    // Other instances will overwrite the shared clump's frame, so this one starts from a private
    // copy of the current matrix and writes it back before each draw. A clone has the frame to
    // itself and needs no copy.
    if (Frame* f = RpClumpFrameGet(src)) matrixCopy = f->modelling;
    else RwMatrixSetIdentity(&matrixCopy);
    hasMatrixCopy = 1;
  }
  source = src;
  ClumpCollectAtomics(clump, &atomics);
  const int n = atomics.capacity;
  // At least one slot is asked for, so a clump without atomics still gets real arrays.
  entries = static_cast<MaterialEntry**>(EngineMemZeroAlloc(unsigned(n > 0 ? n : 1), unsigned(sizeof(MaterialEntry*))));
  entryCounts = static_cast<int32_t*>(EngineMemZeroAlloc(unsigned(n > 0 ? n : 1), unsigned(sizeof(int32_t))));
  for (int i = 0; i < atomics.count; ++i) {
    PointerList materials;
    AtomicCollectMaterials(static_cast<RpAtomicObj*>(atomics.items[i]), &materials);
    entryCounts[i] = materials.capacity;
    entries[i] = static_cast<MaterialEntry*>(
        EngineMemZeroAlloc(unsigned(materials.capacity > 0 ? materials.capacity : 1), unsigned(sizeof(MaterialEntry))));
    for (int j = 0; j < materials.count; ++j) {
      auto* m = static_cast<RpMaterialObj*>(materials.items[j]);
      // The base is whatever texture the material holds at this moment, so the instance must be
      // created while the clump still carries its own textures. Later draws and name searches go
      // by this record.
      entries[i][j] = MaterialEntry{m->texture, nullptr, m, 0.0f};
    }
    materials.Release();
  }
  ComputeBoundingSphere();
  return true;
}

// The centre moves halfway towards each further atomic, and the radius grows to reach that
// atomic's far side. Two spheres of radius 1 at x 0 and x 4 give centre 2 and radius 2 + 1 = 3.
// The result depends on the order of the atomics.
void ClumpInstance::ComputeBoundingSphere() {
  Vector3 centre{0, 0, 0};
  float radius = 0;
  for (int i = 0; i < atomics.count; ++i) {
    auto* a = static_cast<RpAtomicObj*>(atomics.items[i]);
    // A sphere marked dirty is out of date and has to be computed before it is read.
    if (a->interpolator.flags & RpInterpolatorDirtySphere) RpAtomicInterpolatedSphereCompute(a);
    Vector3 c = a->boundingSphere.centre;
    if (Frame* f = RpAtomicFrameGet(a)) c = Add(c, f->modelling.pos);
    centre = i == 0 ? c : Vector3{(centre.x + c.x) * 0.5f, (centre.y + c.y) * 0.5f, (centre.z + c.z) * 0.5f};
    const float reach = Length(Sub(centre, c)) + a->boundingSphere.radius;
    if (reach > radius) radius = reach;
  }
  localSphere = RwSphere{centre, radius};
  worldSphere = localSphere;
}

RpAtomicObj* ClumpInstance::GetAtomic(int index) const {
  if (!clump || index < 0 || index >= atomics.count) return nullptr;
  return static_cast<RpAtomicObj*>(atomics.items[index]);
}

bool ClumpInstance::SetAtomicVisible(int index, int on) {
  if (!clump || index < 0) return false;
  // A shared instance only notes the wish in its mask, and MaskApply carries it out at the next
  // draw; writing the flag here would change the clump for its other users. The mask has 32 bits,
  // so higher indices are refused. A clone's flag is set at once.
  if (Shared()) {
    if (index >= 32) return false;
    if (on) atomicMask |= 1u << index;
    else atomicMask &= ~(1u << index);
    return true;
  }
  RpAtomicObj* a = GetAtomic(index);
  if (!a) return false;
  if (on) a->object.header.flags |= RpAtomicRender;
  else a->object.header.flags &= uint8_t(~RpAtomicRender);
  return true;
}

void ClumpInstance::SetMatrix(const Matrix* m) {
  if (!clump || !m) return;
  // A shared instance's matrix reaches the frame only in DrawPrepare, while a clone's frame moves
  // right away. The sphere follows the position alone; its radius and offset are neither turned
  // nor scaled.
  if (Shared()) matrixCopy = *m;
  else if (Frame* f = RpClumpFrameGet(clump)) RwFrameMatrixApply(f, m, RwCombineReplace);
  worldSphere.centre = Add(localSphere.centre, m->pos);
}

bool ClumpInstance::IsVisible(EngineCamera* camera) {
  if (!clump || !camera) return false;
  // The centre is taken from the clump's frame, so for a shared clump DrawPrepare must have
  // written this instance's matrix first. When the owner places the sphere, as
  // AttachedModel::SetMatrix does, that centre must not be overwritten here.
  if (!spherePlacedByOwner) {
    Vector3 p{0, 0, 0};
    if (Frame* f = RpClumpFrameGet(clump)) p = f->modelling.pos;
    worldSphere.centre = Add(localSphere.centre, p);
  }
  Sphere s{worldSphere.centre, worldSphere.radius};
  const int32_t cls = RwCameraSphereClassify(camera, &s);
  if (cls == RwSphereOutside) return false;
  if (nearTest) {
    Frame* cf = RwCameraFrameGet(camera);
    const Vector3 eye = cf ? cf->modelling.pos : Vector3{0, 0, 0};
    // A model is also hidden when the camera is nearly inside it: with a radius of 5, anything
    // closer than 6 to the centre is not drawn.
    if (Length(Sub(worldSphere.centre, eye)) < 1.2f * worldSphere.radius) return false;
  }
  return true;
}

// This has to run just before each draw, because the flags of a shared clump still show what the
// last instance wanted. A clone's flags are already its own.
void ClumpInstance::MaskApply() {
  if (!Shared()) return;
  for (int i = 0; i < atomics.count; ++i) {
    auto* a = static_cast<RpAtomicObj*>(atomics.items[i]);
    // The mask covers atomics 0 to 31; later atomics of a shared instance stay shown.
    const bool on = i >= 32 || (atomicMask >> i & 1u);
    if (on) a->object.header.flags |= RpAtomicRender;
    else a->object.header.flags &= uint8_t(~RpAtomicRender);
  }
}

bool ClumpInstance::DrawPrepare(EngineCamera* camera) {
  if (!clump) return false;
  if (Shared()) {
    // The matrix goes in before the visibility test, which reads the frame's position.
    if (Frame* f = RpClumpFrameGet(clump)) RwFrameMatrixApply(f, &matrixCopy, RwCombineReplace);
  }
  lastVisible = cull ? (IsVisible(camera) ? 1 : 0) : 1;
  return lastVisible != 0;
}

bool ClumpInstance::Render(EngineCamera* camera) {
  if (!DrawPrepare(camera)) return false;
  if (ModelLayer_ShowBoxes) {
    DrawSphereBox(worldSphere, RwRGBA{255, 0, 0, 255});
    DrawSphereBox(localSphere, RwRGBA{0, 0, 255, 255});
  }
  for (int i = 0; i < atomics.count; ++i) {
    // The materials may still hold another instance's texture, or none after RenderUntextured, so
    // each is brought back to this instance's choice. A set override wins over the base, and a
    // texture that is already right is not bound again.
    for (int j = 0; j < entryCounts[i]; ++j) {
      MaterialEntry& e = entries[i][j];
      Texture* want = e.override ? e.override : e.base;
      if (e.material->texture != want) RpMaterialTextureBind(e.material, want);
    }
    auto* a = static_cast<RpAtomicObj*>(atomics.items[i]);
    // Each atomic gets the whole instance's spheres in place of its own, so a test on one atomic's
    // sphere judges the complete model.
    a->boundingSphere = localSphere;
    a->worldBoundingSphere = worldSphere;
  }
  MaskApply();
  RpClumpDraw(clump);
  return true;
}

bool ClumpInstance::RenderUntextured(EngineCamera* camera) {
  if (!DrawPrepare(camera)) return false;
  // The textures are taken off and not put back here; the next Render or RenderAlpha binds them
  // again from the entries. Materials without a base texture are left as they are.
  for (int i = 0; i < atomics.count; ++i)
    for (int j = 0; j < entryCounts[i]; ++j)
      if (entries[i][j].base && entries[i][j].material->texture) RpMaterialTextureBind(entries[i][j].material, nullptr);
  MaskApply();
  return RpClumpDraw(clump) != nullptr;
}

bool ClumpInstance::RenderAlpha(EngineCamera* camera, int alpha) {
  if (!DrawPrepare(camera)) return false;
  // The factor is 1/255, so alpha 128 turns an environment map coefficient of 0.5 into about 0.25
  // and the reflection fades with the model.
  const float f = float(alpha) * 0.003921568f;
  for (int i = 0; i < atomics.count; ++i) {
    for (int j = 0; j < entryCounts[i]; ++j) {
      MaterialEntry& e = entries[i][j];
      Texture* want = e.override ? e.override : e.base;
      if (e.material->texture != want) RpMaterialTextureBind(e.material, want);
      e.material->colour.alpha = uint8_t(alpha);
      if (e.envCoefficient > 0) MatFx_EnvMapCoefficientSet(e.material, e.envCoefficient * f);
    }
  }
  MaskApply();
  RpClumpDraw(clump);
  // The materials may be shared, so they are made opaque again for the next draw. They get a fixed
  // 255 and not their earlier alpha.
  for (int i = 0; i < atomics.count; ++i)
    for (int j = 0; j < entryCounts[i]; ++j) entries[i][j].material->colour.alpha = 255;
  return true;
}

// The cursor names the entry given last, so a walk starts at atomic 0, index -1. Atomics without
// materials are skipped. At the end the cursor rests past the last atomic, and further calls
// return null again.
MaterialEntry* ClumpInstance::NextMaterialEntry(int* atomic, int* index) {
  int i = *atomic, j = *index + 1;
  for (; i < atomics.count; ++i, j = 0)
    if (j < entryCounts[i]) {
      *atomic = i;
      *index = j;
      return &entries[i][j];
    }
  *atomic = atomics.count;
  *index = 0;
  return nullptr;
}

// Names are compared with the base texture and not the override, so a material can still be found
// by its first name after its texture was replaced. A null name takes every material, and atomic
// -1 every atomic.
template <class Fn>
int ClumpInstance::ForMatching(const char* name, int atomic, Fn fn) {
  int n = 0;
  int i = 0, j = -1;
  while (MaterialEntry* e = NextMaterialEntry(&i, &j)) {
    if (atomic != -1 && atomic != i) continue;
    if (name && !NameMatches(e->base, name, 1)) continue;
    fn(*e);
    ++n;
  }
  return n;
}

bool ClumpInstance::SetTextureByName(const char* name, Texture* texture, int atomic) {
  if (!clump || atomic < -1 || atomic >= atomics.count || !name) return false;
  // Only the override is noted; the next Render or RenderAlpha binds it. A null texture removes
  // the override and brings the base back. The entry holds a bare pointer, so the texture must
  // stay alive while it is set.
  return ForMatching(name, atomic, [&](MaterialEntry& e) { e.override = texture; }) > 0;
}

int ClumpInstance::EnableMatFx(int atomic) {
  // Three outcomes are kept apart: -1 for no clump, an index below -1 or "all" on an empty clump;
  // 0 for an index past the end; otherwise the result of the last atomic enabled.
  if (!clump || atomic < -1 || (atomic == -1 && atomics.count == 0)) return -1;
  if (atomic >= atomics.count) return 0;
  int result = 0;
  for (int i = 0; i < atomics.count; ++i)
    if (atomic == -1 || atomic == i) result = MatFx_AtomicEnable(static_cast<RpAtomicObj*>(atomics.items[i]));
  return result;
}

// Unlike a texture override, the effect settings here and below go straight into the materials, so
// they hold at once for every instance that uses the same materials.
int ClumpInstance::SetMatFxEffect(int type, const char* name, int atomic) {
  if (!clump) return 0;
  return ForMatching(name, atomic, [&](MaterialEntry& e) { MatFx_EffectsChoose(e.material, type); });
}

int ClumpInstance::SetEnvMapTexture(Texture* texture, const char* name, int atomic) {
  if (!clump) return 0;
  return ForMatching(name, atomic, [&](MaterialEntry& e) { MatFx_EnvMapTextureBind(e.material, texture); });
}

int ClumpInstance::SetEnvMapFrame(Frame* frame, const char* name, int atomic) {
  if (!clump) return 0;
  return ForMatching(name, atomic, [&](MaterialEntry& e) { MatFx_EnvMapFrameSet(e.material, frame); });
}

int ClumpInstance::SetEnvMapFrameBufferAlpha(int flag, const char* name, int atomic) {
  if (!clump) return 0;
  return ForMatching(name, atomic, [&](MaterialEntry& e) { MatFx_EnvMapFrameBufferAlphaSet(e.material, flag); });
}

int ClumpInstance::SetEnvMapCoefficient(const char* name, int atomic, float coefficient) {
  if (!clump) return 0;
  return ForMatching(name, atomic, [&](MaterialEntry& e) {
    MatFx_EnvMapCoefficientSet(e.material, coefficient);
    // The full value is kept because RenderAlpha scales from it; scaling the material's current
    // value would shrink it further with each draw.
    e.envCoefficient = coefficient;
  });
}

// ---- attachments ---------------------------------------------------------------------------

int Attachment::Render(EngineCamera* camera) {
  if (!enabled || !instance) return 0;
  // The bone moves with the animation, so its matrix is fetched again for every draw. Without a
  // bone the instance keeps the matrix it was last given.
  if (boneMatrix) instance->SetMatrix(boneMatrix);
  return instance->Render(camera) ? 1 : 0;
}

int Attachment::RenderUntextured(EngineCamera* camera) {
  if (!enabled || !instance) return 0;
  if (boneMatrix) instance->SetMatrix(boneMatrix);
  return instance->RenderUntextured(camera) ? 1 : 0;
}

int Attachment::RenderAlpha(EngineCamera* camera, int alpha) {
  if (!enabled || !instance) return 0;
  if (boneMatrix) instance->SetMatrix(boneMatrix);
  return instance->RenderAlpha(camera, alpha) ? 1 : 0;
}

bool AttachedModel::CreateMain(RpClumpObj* clump) {
  main = new ClumpInstance;
  // The main model shares the caller's clump and does not clone it, so the clump must outlive this
  // model.
  return main->Create(clump, 0);
}

bool AttachedModel::CreateSecondary(RpClumpObj* clump) {
  secondary = new Object;
  secondary->AttachClump(clump);
  // The main instance has to exist by now to receive the flag. From here on both spheres stay
  // where SetMatrix puts them and are not moved back to the frame's position.
  if (main) main->spherePlacedByOwner = 1;
  if (secondary->instance) secondary->instance->spherePlacedByOwner = 1;
  return secondary->loaded != 0;
}

// This belongs after CreateSecondary, or the secondary model is not bound, and before any Attach,
// because BoneBind reads the hierarchy only once.
bool AttachedModel::SetHierarchy(void* h) {
  if (!main) return false;
  hierarchy = h;
  ClumpBindHierarchy(main->clump, h);
  if (secondary && secondary->instance) ClumpBindHierarchy(secondary->instance->clump, h);
  return true;
}

bool AttachedModel::AllocAttachments(int count) {
  if (count <= 0) return false;
  // The slots start as null, which the drawing loops take as empty.
  attachments = static_cast<Attachment**>(EngineMemZeroAlloc(unsigned(count), unsigned(sizeof(Attachment*))));
  attachmentCount = attachments ? count : 0;
  return attachments != nullptr;
}

void Attachment::BoneBind(const AttachedModel* model, int bone) {
  // The doubled radius lasts, since later placing changes only the centre. It widens the near test
  // as well: a local radius of 1 becomes 2, and the attachment is hidden within 2.4 of the camera.
  instance->worldSphere.radius *= 2.0f;
  if (!model->hierarchy) return;
  if (Matrix* nodes = HierarchyNodeMatrices(model->hierarchy)) {
    // This points into the hierarchy's own matrix array, so the hierarchy must outlive the
    // attachment. The bone index is not checked.
    boneMatrix = nodes + bone;
    enabled = 1;
  }
}

void Attachment::Create(const AttachedModel* model, RpClumpObj* clump, int bone) {
  if (!clump || !model) return;
  auto* i = new ClumpInstance;
  // After a failure the attachment has no instance, and its draw calls return 0.
  if (!i->Create(clump, 0)) {
    delete i;
    return;
  }
  instance = i;
  BoneBind(model, bone);
}

void Attachment::CreateFromInstance(const AttachedModel* model, ClumpInstance* given, int bone) {
  if (!given || !model) return;
  // The given instance is used as it is, so changes made to it elsewhere show on the attachment.
  instance = given;
  BoneBind(model, bone);
}

bool AttachedModel::Attach(int index, RpClumpObj* clump, int bone) {
  if (!attachments || index < 0 || index >= attachmentCount) return false;
  auto* a = new Attachment;
  a->Create(this, clump, bone);
  attachments[index] = a;
  // True says that the slot was filled, not that the clump could be used.
  return true;
}

bool AttachedModel::AttachInstance(int index, ClumpInstance* instance, int bone) {
  if (!attachments || index < 0 || index >= attachmentCount) return false;
  auto* a = new Attachment;
  a->CreateFromInstance(this, instance, bone);
  attachments[index] = a;
  return true;
}

Attachment* AttachedModel::GetAttachment(int index) const {
  return attachments && index >= 0 && index < attachmentCount ? attachments[index] : nullptr;
}

void AttachedModel::SetAttachmentEnabled(int index, int on) {
  if (Attachment* a = GetAttachment(index)) a->enabled = on;
}

bool AttachedModel::SetAtomicVisible(int index, int on) { return main && main->SetAtomicVisible(index, on); }

bool AttachedModel::SetTextureByName(const char* name, Texture* texture) {
  // In the loop the call stands before "|| any", so each attachment gets the texture even after an
  // earlier one has matched.
  bool any = main && main->SetTextureByName(name, texture, -1);
  for (int i = 0; i < attachmentCount; ++i)
    if (attachments[i] && attachments[i]->instance) any = attachments[i]->instance->SetTextureByName(name, texture, -1) || any;
  return any;
}

void AttachedModel::SetMatrix(const Matrix* matrix) {
  if (!main) return;
  main->SetMatrix(matrix);
  Matrix* nodes = hierarchy ? HierarchyNodeMatrices(hierarchy) : nullptr;
  // An animated body can move away from its clump's frame, so the sphere is centred on the
  // hierarchy's first matrix. This must follow the instance's own SetMatrix, which sets the centre
  // too.
  if (nodes) main->worldSphere.centre = nodes[0].pos;
  if (secondary && secondary->instance) {
    secondary->instance->SetMatrix(matrix);
    if (nodes) secondary->instance->worldSphere.centre = nodes[0].pos;
  }
}

// The scale is written into the bone's matrix itself, so everything that reads this bone
// afterwards sees it. Each axis is first brought back to length 1, which keeps repeated calls from
// adding up: with a scale of 1.5, a second call goes from 1.5 to 1 and again to 1.5. An axis of
// length 0 stays 0.
void AttachedModel::Attachment0Scale() {
  Attachment* a = GetAttachment(0);
  if (!a || !a->boneMatrix) return;
  for (Vector3* axis : {&a->boneMatrix->right, &a->boneMatrix->up, &a->boneMatrix->at}) {
    const float l = Length(*axis);
    if (l > 0) *axis = Vector3{axis->x / l, axis->y / l, axis->z / l};
    *axis = Vector3{axis->x * attachment0Scale, axis->y * attachment0Scale, axis->z * attachment0Scale};
  }
}

int AttachedModel::Render(EngineCamera* camera) {
  if (!ModelLayer_RenderAttachSep) Attachment0Scale();
  const bool hideMain = ButtonSequences_Modes[7].active != 0;
  if (alpha == 255) {
    // The attachments follow the main model's visibility: when it is culled they are left out too.
    // When the mode hides it on purpose they are still drawn, though the result is then 0.
    const int drawn = !hideMain && main ? (main->Render(camera) ? 1 : 0) : 0;
    if ((drawn || hideMain) && ModelLayer_RenderAttachments && !ModelLayer_RenderAttachSep)
      for (int i = 0; i < attachmentCount; ++i)
        if (attachments[i]) attachments[i]->Render(camera);
    return drawn;
  }
  if (alpha == 0) return 0;
  // A half transparent model is drawn twice. The first pass fills only the depth buffer, so in the
  // second only the nearest surfaces blend and inner parts do not show through. Colour writes must
  // be on again before the second pass.
  ModelLayer_ColourWrites(0);
  if (main) main->RenderUntextured(camera);
  for (int i = 0; i < attachmentCount; ++i)
    if (attachments[i]) attachments[i]->RenderUntextured(camera);
  ModelLayer_ColourWrites(1);
  int result = 0;
  if (!hideMain && main) result = main->RenderAlpha(camera, alpha) ? 1 : 0;
  for (int i = 0; i < attachmentCount; ++i)
    if (attachments[i]) attachments[i]->RenderAlpha(camera, alpha);
  return result;
}

int AttachedModel::RenderAttachments(EngineCamera* camera) {
  Attachment0Scale();
  // Only the opaque case is drawn here, because at any other alpha above 0 Render has already
  // drawn the attachments in its two passes.
  if (alpha == 255)
    for (int i = 0; i < attachmentCount; ++i)
      if (attachments[i]) attachments[i]->Render(camera);
  return 1;
}
