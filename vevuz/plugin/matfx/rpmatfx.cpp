// The material effects plugin's data: the effect record of a material, its slot
// accessors, the dual pass's register images, the bump texture, the material chunk and
// the effects-enabled flag of atomics and world sectors.
#include "vevuz/plugin/matfx/rpmatfx.h"

#include <cstring>

#include "vevuz/plugin/matfx/rpmatfxpipes.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpworldmod.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Attaches an effect record to each material and an enabled word to each atomic and world sector,
// all under one plugin id. Choosing an effect allocates the record and stamps its slot types; the
// setters then find their slot by type, so the effect has to be chosen before its textures,
// coefficients or blend modes are set. Stream reading goes through the same chooser and setters,
// so derived values such as the dual pass's images are computed again instead of being stored. The
// record holds a counted reference to each of its textures, which copy, reset and destruction keep
// in balance, while frames are bare pointers.
MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

// The offset is looked up afresh on each use. A negative one means the plugin has no data in that
// object type, and the public functions treat it like a null object.
int32_t MaterialOffset() { return RwExtensionOffsetFind(RpMaterialRegistryGet(), rwID_MATERIALEFFECTSPLUGIN); }
int32_t AtomicOffset() { return RwExtensionOffsetFind(RpAtomicRegistryGet(), rwID_MATERIALEFFECTSPLUGIN); }
int32_t SectorOffset() { return RwExtensionOffsetFind(RpWorldSectorRegistryGet(), rwID_MATERIALEFFECTSPLUGIN); }

// The const is cast away so that one accessor serves readers and writers alike. The caller has to
// name the type registered at that offset: a record pointer for materials, a 32-bit word for
// atomics and sectors.
template <typename T>
T& At(const void* object, int32_t offset) {
  return *reinterpret_cast<T*>(static_cast<uint8_t*>(const_cast<void*>(object)) + offset);
}

// Gives a reference to the pointer stored in the material, so that a newly allocated record can be
// assigned through it.
RpMatFXMaterialData*& Record(const RpMaterialObj* material, int32_t offset) {
  return At<RpMatFXMaterialData*>(material, offset);
}

// The first slot of the kind, null without one.
RpMatFXSlot* SlotOf(const RpMaterialObj* material, uint32_t kind) {
  const int32_t offset = MaterialOffset();
  RpMatFXMaterialData* d = material && offset >= 0 ? Record(material, offset) : nullptr;
  if (!d) return nullptr;
  // Slot order matters little to callers: with the combined effect the environment slot is the
  // second one, with the environment effect alone the first, and both are found by type. A cleared
  // record has only empty slots, so no kind of effect matches.
  for (RpMatFXSlot& s : d->slots)
    if (s.type == kind) return &s;
  return nullptr;
}

void Release(Texture*& t) {
  if (t) RwTextureRelease(t);
  t = nullptr;
}

// The new reference is taken before the old one is dropped. Setting the texture a slot already
// holds would otherwise be able to take its count to zero and destroy it in between. A null
// texture just empties the slot.
void Hold(Texture*& slot, Texture* t) {
  if (t) RwTextureAddRef(t);
  Release(slot);
  slot = t;
}

// Dual-pass blend modes as the table's rows and columns.
int32_t BlendIndex(int32_t mode) {
  switch (mode) {
    case 1: return 0;
    case 2: return 1;
    case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    default: return -1;
  }
}

// Rows are the destination, columns the source, both through BlendIndex; -1 marks a pair that
// cannot be expressed. Source 5 with destination 6 is column 2 of row 3, which gives 0x44.
constexpr int16_t kBlendTable[6][6] = {
    // source 1, 2, 5, 6, 7, 8
    {0x8A, 0x0A, 0x88, 0x02, 0x98, 0x12},  // destination 1
    {0x4A, 0x68, 0x48, -1, 0x58, -1},      // 2
    {0x89, 0x09, -1, 0x01, -1, -1},        // 5
    {0x46, -1, 0x44, -1, -1, -1},          // 6
    {0x99, 0x19, -1, -1, -1, 0x11},        // 7
    {0x56, -1, -1, -1, 0x54, -1},          // 8
};

// Derives the test and clamp images from the texture, so it has to run again whenever the texture
// changes. Without a texture they stay at 0x50002 and 0.
void DualImagesUpdate(RpMatFXDualSlot& d) {
  d.test = 0x50002;
  d.clamp = 0;
  if (!d.texture) return;
  const Raster* r = d.texture->raster;
  if (r && (r->format & 0xF) != 6) d.test |= 1;  // a format with alpha: the alpha test
  const uint32_t u = (d.texture->filterAddressing >> 8) & 0xF, v = (d.texture->filterAddressing >> 12) & 0xF;
  // Only addressing mode 3 sets a clamp bit, bit 0 for u and bit 2 for v. A filterAddressing of
  // 0x3302 has 3 in both fields and gives 5; 0x1102 gives 0.
  d.clamp = (u == 3 ? 1u : 0u) | (v == 3 ? 4u : 0u);
}

// Accepts modes 1 and 3 in either direction, the two that the clamp image tells apart. 0x1100,
// 0x3300 and 0x1300 pass, 0x2200 does not.
bool AddressingSupported(const Texture* t) {
  const uint32_t u = (t->filterAddressing >> 8) & 0xF, v = (t->filterAddressing >> 12) & 0xF;
  return (u == 1 || u == 3) && (v == 1 || v == 3);
}

// ---- extensions --------------------------------------------------------------------------

void* PointerInit(void* object, int32_t offset, int32_t) {
  At<void*>(object, offset) = nullptr;
  return object;
}
// The reset drops the texture references first, since freeing the block alone would leave their
// counts too high. The block came from the same memory functions in RpMatFXEffectsChoose.
void* MaterialDeinit(void* object, int32_t offset, int32_t) {
  RpMatFXMaterialData*& d = Record(static_cast<RpMaterialObj*>(object), offset);
  if (d) {
    RpMatFXMaterialDataReset(d);
    Mem()->free(d);
  }
  d = nullptr;
  return object;
}
void* MaterialCopy(void* dest, const void* src, int32_t offset, int32_t) {
  const RpMatFXMaterialData* from = Record(static_cast<const RpMaterialObj*>(src), offset);
  auto* to = static_cast<RpMaterialObj*>(dest);
  // A source that never had an effect, or was set back to none, leaves the destination as it is.
  if (!from || !from->effect) return dest;
  RpMatFXEffectsChoose(to, from->effect);
  RpMatFXMaterialData* d = Record(to, offset);
  if (!d) return dest;
  for (int i = 0; i < 2; ++i) {
    const RpMatFXSlot& s = from->slots[i];
    RpMatFXSlot& t = d->slots[i];
    // The whole slot is copied bit by bit, its type and derived values included. Both records now
    // point at the same textures and each will release them, which is why the copy takes a
    // reference of its own to each one below. Frames are shared without a count.
    t = s;
    if (s.type == rpMATFXSLOTBUMP) {
      if (t.bump.bumpTexture) RwTextureAddRef(t.bump.bumpTexture);
      if (t.bump.texture) RwTextureAddRef(t.bump.texture);
    } else if (s.type == rpMATFXSLOTENV) {
      if (t.env.texture) RwTextureAddRef(t.env.texture);
    } else if (s.type == rpMATFXSLOTDUAL) {
      if (t.dual.texture) RwTextureAddRef(t.dual.texture);
    }
  }
  return dest;
}

// Registered as both constructor and destructor of the flag word, which owns nothing that needs
// freeing.
void* FlagInit(void* object, int32_t offset, int32_t) {
  At<uint32_t>(object, offset) = 0;
  return object;
}
void* AtomicCopy(void* dest, const void* src, int32_t offset, int32_t) {
  // Enabling the destination, instead of copying the word, also gives it an effect pipeline chosen
  // from its own geometry.
  if (At<uint32_t>(src, offset)) RpMatFXAtomicEnable(static_cast<RpAtomicObj*>(dest));
  return dest;
}
void* SectorCopy(void* dest, const void* src, int32_t offset, int32_t) {
  if (At<uint32_t>(src, offset)) RpMatFXWorldSectorEnable(static_cast<RpWorldSectorObj*>(dest));
  return dest;
}

// ---- chunks ------------------------------------------------------------------------------

uint32_t TexturePartSize(const Texture* t) { return t ? 16 + RwTextureChunkSize(t) : 4; }

bool WordPut(Stream* s, uint32_t w) { return RwStreamWordsPut(s, &w, 4) != nullptr; }
// The budget of bytes left in the chunk is checked before the read and lowered only after it
// succeeds, so a short chunk cannot make the reader run into the data that follows.
bool WordGet(Stream* s, uint32_t* w, uint32_t* left) {
  if (*left < 4 || !RwStreamWordsGet(s, w, 4)) return false;
  *left -= 4;
  return true;
}

bool TexturePartPut(Stream* s, const Texture* t) {
  if (!WordPut(s, t ? 1 : 0)) return false;
  return !t || RwTextureChunkWrite(t, s);
}

// The texture part: a flag, then the texture chunk; *out holds the read texture's
// reference. False on a short or failed read.
bool TexturePartGet(Stream* s, uint32_t* left, Texture** out) {
  *out = nullptr;
  uint32_t has = 0;
  if (!WordGet(s, &has, left)) return false;
  if (!has) return true;
  uint32_t length = 0;
  // Twelve bytes are the chunk header. Testing for them first keeps the unsigned subtraction in
  // the last condition from wrapping round.
  if (*left < 12 || !RwStreamChunkSeek(s, RwChunkTexture, &length, nullptr) || length > *left - 12) return false;
  *left -= 12 + length;
  *out = RwTextureChunkRead(s);
  return *out != nullptr;
}

// Layout: the effect word, then for both slots a type word and that type's fields. An empty slot
// is its type word alone. A material without an effect writes nothing, and MaterialSize gives 0
// for it; the two functions have to change together.
Stream* MaterialWrite(Stream* s, int32_t, const void* object, int32_t offset, int32_t) {
  const RpMatFXMaterialData* d = Record(static_cast<const RpMaterialObj*>(object), offset);
  if (!d || !d->effect) return s;
  if (!WordPut(s, d->effect)) return nullptr;
  for (const RpMatFXSlot& slot : d->slots) {
    if (!WordPut(s, slot.type)) return nullptr;
    float f;
    bool ok = true;
    switch (slot.type) {
      case rpMATFXSLOTBUMP:
        // The slot holds the coefficient negated, so the sign is turned back for the stream and
        // RpMatFXBumpMapCoefSet negates it again on reading. A coefficient of 0.75 is held as
        // -0.75, written as 0.75 and held as -0.75 once more.
        f = -slot.bump.coef;
        ok = RwStreamWordsPut(s, &f, 4) && TexturePartPut(s, slot.bump.bumpTexture) &&
             TexturePartPut(s, slot.bump.texture);
        break;
      case rpMATFXSLOTENV:
        ok = RwStreamWordsPut(s, &slot.env.coef, 4) && WordPut(s, slot.env.fbAlpha) && TexturePartPut(s, slot.env.texture);
        break;
      case rpMATFXSLOTDUAL:
        ok = WordPut(s, uint32_t(slot.dual.srcBlend)) && WordPut(s, uint32_t(slot.dual.dstBlend)) &&
             TexturePartPut(s, slot.dual.texture);
        break;
      default: break;
    }
    if (!ok) return nullptr;
  }
  return s;
}

// An environment effect without a texture takes 4 for the effect, 4 + 8 + 4 for its slot and 4 for
// the empty one, 24 bytes in all. With a texture the 4-byte flag part becomes 16 plus the texture
// chunk's size: flag, chunk header and body.
int32_t MaterialSize(const void* object, int32_t offset, int32_t) {
  const RpMatFXMaterialData* d = Record(static_cast<const RpMaterialObj*>(object), offset);
  if (!d || !d->effect) return 0;
  uint32_t size = 4;
  for (const RpMatFXSlot& slot : d->slots) {
    size += 4;
    if (slot.type == rpMATFXSLOTBUMP)
      size += 4 + TexturePartSize(slot.bump.bumpTexture) + TexturePartSize(slot.bump.texture);
    else if (slot.type == rpMATFXSLOTENV)
      size += 8 + TexturePartSize(slot.env.texture);
    else if (slot.type == rpMATFXSLOTDUAL)
      size += 8 + TexturePartSize(slot.dual.texture);
  }
  return int32_t(size);
}

Stream* MaterialRead(Stream* s, int32_t length, void* object, int32_t, int32_t) {
  auto* m = static_cast<RpMaterialObj*>(object);
  uint32_t left = length > 0 ? uint32_t(length) : 0, effect = 0;
  auto fail = [&] {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return static_cast<Stream*>(nullptr);
  };
  // Effect 0 is refused as well, because MaterialWrite never produces a chunk for it.
  if (!WordGet(s, &effect, &left) || effect == 0 || effect > rpMATFXEFFECTDUAL) return fail();
  // This fixes the slot types. The type words read below only say how to parse the fields; where
  // the record has no slot of that type, the setters change nothing and the texture just read is
  // released again.
  RpMatFXEffectsChoose(m, effect);
  for (int i = 0; i < 2; ++i) {
    uint32_t type = 0, a = 0, b = 0;
    if (!WordGet(s, &type, &left)) return fail();
    Texture *t1 = nullptr, *t2 = nullptr;
    switch (type) {
      case rpMATFXSLOTEMPTY: break;
      case rpMATFXSLOTBUMP: {
        if (!WordGet(s, &a, &left) || !TexturePartGet(s, &left, &t1) || !TexturePartGet(s, &left, &t2)) {
          // The first texture may have been read before the second one failed, and nothing else
          // holds its reference yet.
          if (t1) RwTextureRelease(t1);
          return fail();
        }
        float coef;
        // The word carries the bits of a float, so they are copied over and not converted as a
        // number.
        std::memcpy(&coef, &a, 4);
        RpMatFXBumpMapCoefSet(m, coef);
        RpMatFXSlot* slot = SlotOf(m, rpMATFXSLOTBUMP);
        if (slot && t1) {
          // A stored bump texture is kept as read, with the references the reads gave.
          Release(slot->bump.bumpTexture);
          Release(slot->bump.texture);
          // Ownership of both references passes to the slot, so unlike the other branches this one
          // releases neither afterwards.
          slot->bump.bumpTexture = t1, slot->bump.texture = t2;
          // The setter that normally derives this is bypassed here. A raster 16 wide gives 0.0625,
          // a missing or zero width gives 0.
          slot->bump.invWidth = t1->raster && t1->raster->width ? 1.0f / float(t1->raster->width) : 0.0f;
        } else {
          // With only a height map stored, the bump texture is built again from the material's own
          // texture, which therefore has to be bound by now. The setter takes its own reference,
          // so the one from the read is dropped below.
          if (slot && t2) RpMatFXBumpMapTextureSet(m, t2);
          if (t1) RwTextureRelease(t1);
          if (t2) RwTextureRelease(t2);
        }
        break;
      }
      case rpMATFXSLOTENV: {
        if (!WordGet(s, &a, &left) || !WordGet(s, &b, &left) || !TexturePartGet(s, &left, &t1)) return fail();
        float coef;
        std::memcpy(&coef, &a, 4);
        RpMatFXEnvMapCoefSet(m, coef);
        RpMatFXEnvMapFBAlphaSet(m, b != 0);
        RpMatFXEnvMapTextureBind(m, t1);
        // RpMatFXEnvMapTextureBind took a reference of its own; this gives back the one that came
        // with the read.
        if (t1) RwTextureRelease(t1);
        break;
      }
      case rpMATFXSLOTDUAL: {
        if (!WordGet(s, &a, &left) || !WordGet(s, &b, &left) || !TexturePartGet(s, &left, &t1)) return fail();
        // Only the two modes are stored, and the register image is looked up again from them. A
        // pair the table refuses leaves the slot's present modes in place.
        RpMatFXDualBlendModesSet(m, int32_t(a), int32_t(b));
        RpMatFXDualTextureSet(m, t1);
        if (t1) RwTextureRelease(t1);
        break;
      }
      default: return fail();
    }
  }
  return s;
}

Stream* FlagRead(Stream* s, int32_t length, void* object, int32_t, int32_t) {
  uint32_t flag = 0, left = length > 0 ? uint32_t(length) : 0;
  if (!WordGet(s, &flag, &left)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  if (flag) {
    // Atomics and sectors share this reader, and it gets only an untyped pointer. The object's
    // first byte tells them apart: 0xFF takes the sector path, anything else the atomic one.
    if (RwExtensionOffsetFind(RpAtomicRegistryGet(), rwID_MATERIALEFFECTSPLUGIN) >= 0 &&
        static_cast<const uint8_t*>(object)[0] != 0xFF)
      RpMatFXAtomicEnable(static_cast<RpAtomicObj*>(object));
    else
      RpMatFXWorldSectorEnable(static_cast<RpWorldSectorObj*>(object));
  }
  return s;
}
Stream* FlagWrite(Stream* s, int32_t, const void* object, int32_t offset, int32_t) {
  return WordPut(s, At<uint32_t>(object, offset)) ? s : nullptr;
}
int32_t FlagSize(const void*, int32_t, int32_t) { return 4; }

int32_t s_opens = 0;
void* Open(void* engine, int32_t, int32_t) {
  // Opens are counted, so the pipelines are made by the first and destroyed by the matching last
  // close. A failed creation leaves the count at 0, so a later open tries again.
  if (s_opens == 0 && !MatFXPipelinesCreate()) return nullptr;
  ++s_opens;
  return engine;
}
void* Close(void* engine, int32_t, int32_t) {
  if (s_opens > 0 && --s_opens == 0) MatFXPipelinesDestroy();
  return engine;
}

}  // namespace

// Registration stops at the first step that fails. Each object type registers its data before its
// stream callbacks, under the same id, which is what the offset lookups search for.
bool RpMatFXInstall() {
  const int32_t id = rwID_MATERIALEFFECTSPLUGIN;
  return RwEngineExtensionRegister(0, id, Open, Close) >= 0 &&
         RpMaterialExtensionRegister(int32_t(sizeof(void*)), id, PointerInit, MaterialDeinit, MaterialCopy) >= 0 &&
         RpMaterialExtensionStreamRegister(id, MaterialRead, MaterialWrite, MaterialSize) >= 0 &&
         RpAtomicExtensionRegister(4, id, FlagInit, FlagInit, AtomicCopy) >= 0 &&
         RpAtomicExtensionStreamRegister(id, FlagRead, FlagWrite, FlagSize) >= 0 &&
         RpWorldSectorExtensionRegister(4, id, FlagInit, FlagInit, SectorCopy) >= 0 &&
         RpWorldSectorExtensionStreamRegister(id, FlagRead, FlagWrite, FlagSize) >= 0;
}

// Arguments are checked before anything is touched, so a refused type keeps the old effect and its
// textures. The record is allocated on first use and then stays with the material until it is
// destroyed, even when the effect is set to none.
RpMaterialObj* RpMatFXEffectsChoose(RpMaterialObj* material, uint32_t type) {
  const int32_t offset = MaterialOffset();
  if (!material || offset < 0 || type > rpMATFXEFFECTDUAL) {
    RwErrorPostCode(rwID_MATERIALEFFECTSPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  RpMatFXMaterialData*& d = Record(material, offset);
  if (!d) {
    d = static_cast<RpMatFXMaterialData*>(Mem()->zeroAlloc(1, sizeof(RpMatFXMaterialData)));
    if (!d) {
      RwErrorPostCode(RwCoreId, RwErrNoMemory);
      return nullptr;
    }
  }
  // Choosing the current effect again keeps its textures and settings; any other type, or none,
  // starts from a zeroed record. This has to come before the slot types are stamped, since the
  // reset needs the old types to know which textures to release.
  if (type == rpMATFXEFFECTNULL || type != d->effect) RpMatFXMaterialDataReset(d);
  d->effect = type;
  switch (type) {
    case rpMATFXEFFECTBUMPMAP: d->slots[0].type = rpMATFXSLOTBUMP; break;
    case rpMATFXEFFECTENVMAP: d->slots[0].type = rpMATFXSLOTENV; break;
    case rpMATFXEFFECTBUMPENVMAP:
      d->slots[0].type = rpMATFXSLOTBUMP;
      d->slots[1].type = rpMATFXSLOTENV;
      break;
    case rpMATFXEFFECTDUAL:
      // Entered only for a fresh slot, so choosing the dual effect twice does not put the blend
      // modes back to their defaults.
      if (d->slots[0].type != rpMATFXSLOTDUAL) {
        d->slots[0].type = rpMATFXSLOTDUAL;
        // The type has to be stamped before this call, which finds its slot by type. It fills in
        // the modes and the alpha image only; the test and clamp images come from the next call.
        RpMatFXDualBlendModesSet(material, 5, 6);
        DualImagesUpdate(d->slots[0].dual);
      }
      break;
    default: break;
  }
  return material;
}

RpMatFXMaterialData* RpMatFXMaterialDataGet(const RpMaterialObj* material) {
  const int32_t offset = MaterialOffset();
  return material && offset >= 0 ? Record(material, offset) : nullptr;
}

// The type decides which union member is live, so just that member's textures are released.
void RpMatFXMaterialDataReset(RpMatFXMaterialData* d) {
  if (!d) return;
  for (RpMatFXSlot& s : d->slots) {
    if (s.type == rpMATFXSLOTBUMP) {
      Release(s.bump.bumpTexture);
      Release(s.bump.texture);
    } else if (s.type == rpMATFXSLOTENV) {
      Release(s.env.texture);
    } else if (s.type == rpMATFXSLOTDUAL) {
      Release(s.dual.texture);
    }
  }
  // Zeroing also turns both slots empty and clears the effect and frame pointers. The block itself
  // stays allocated and can be used for the next effect.
  std::memset(d, 0, sizeof *d);
}

RpAtomicObj* RpMatFXAtomicEnable(RpAtomicObj* atomic) {
  const int32_t offset = AtomicOffset();
  if (!atomic || offset < 0) return nullptr;
  At<uint32_t>(atomic, offset) = 1;
  // The choice rests on the geometry's flags at the time of this call. An atomic that has no
  // geometry yet gets the pipeline for one texture set.
  const bool two = atomic->geometry && (atomic->geometry->flags & RpGeometryTextured2);
  if (RxPipelineObj* p = RpMatFXPipelineGet(two ? rpMATFXPIPEATOMIC2 : rpMATFXPIPEATOMIC)) atomic->pipeline = p;
  return atomic;
}

bool RpMatFXAtomicQueryEffects(const RpAtomicObj* atomic) {
  const int32_t offset = AtomicOffset();
  return atomic && offset >= 0 && At<uint32_t>(atomic, offset) != 0;
}

RpWorldSectorObj* RpMatFXWorldSectorEnable(RpWorldSectorObj* sector) {
  const int32_t offset = SectorOffset();
  if (!sector || offset < 0) return nullptr;
  At<uint32_t>(sector, offset) = 1;
  // The texture-set flag is read from the world that the sector belongs to. If no world is found,
  // the pipeline for one set is used.
  const RpWorldObj* w = RpSectorWorldFind(sector);
  const bool two = w && (w->flags & RpGeometryTextured2);
  if (RxPipelineObj* p = RpMatFXPipelineGet(two ? rpMATFXPIPESECTOR2 : rpMATFXPIPESECTOR)) sector->pipeline = p;
  return sector;
}

// ---- bump ----------------------------------------------------------------------------------

RpMaterialObj* RpMatFXBumpMapFrameSet(RpMaterialObj* m, Frame* frame) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  if (!s) return nullptr;
  // The pointer is stored without a reference, so the frame has to outlive its use by this
  // material.
  s->bump.frame = frame;
  return m;
}

RpMaterialObj* RpMatFXBumpMapCoefSet(RpMaterialObj* m, float coef) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  if (!s) return nullptr;
  s->bump.coef = -coef;
  return m;
}

// Needs the material's own texture bound beforehand, since the bump texture combines it with the
// height map. Passing null drops both textures and leaves only the width taken from the material's
// texture.
RpMaterialObj* RpMatFXBumpMapTextureSet(RpMaterialObj* m, Texture* texture) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  if (!s) return nullptr;
  Release(s->bump.bumpTexture);
  Release(s->bump.texture);
  // The width falls back to the material's texture when no height map is given or the bump texture
  // could not be built.
  const Texture* sized = m->texture;
  if (texture) {
    s->bump.bumpTexture = RpMatFXBumpTextureBuild(m->texture, texture);
    Hold(s->bump.texture, texture);
    if (s->bump.bumpTexture) {
      if (TextureDictionary* dict = RwTextureDictionaryCurrentGet()) RwTextureDictionaryInsert(dict, s->bump.bumpTexture);
      sized = s->bump.bumpTexture;
    }
  }
  s->bump.invWidth = sized && sized->raster && sized->raster->width ? 1.0f / float(sized->raster->width) : 0.0f;
  return m;
}

Frame* RpMatFXBumpMapFrameGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  return s ? s->bump.frame : nullptr;
}
float RpMatFXBumpMapCoefGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  return s ? -s->bump.coef : 0.0f;
}
Texture* RpMatFXBumpMapTextureGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  return s ? s->bump.texture : nullptr;
}
Texture* RpMatFXBumpMapBumpedTextureGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTBUMP);
  return s ? s->bump.bumpTexture : nullptr;
}

// ---- environment ---------------------------------------------------------------------------

RpMaterialObj* RpMatFXEnvMapTextureBind(RpMaterialObj* m, Texture* texture) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  if (!s) return nullptr;
  Hold(s->env.texture, texture);
  return m;
}
RpMaterialObj* RpMatFXEnvMapFrameSet(RpMaterialObj* m, Frame* frame) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  if (!s) return nullptr;
  s->env.frame = frame;
  return m;
}
RpMaterialObj* RpMatFXEnvMapFBAlphaSet(RpMaterialObj* m, bool on) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  if (!s) return nullptr;
  s->env.fbAlpha = on ? 1 : 0;
  return m;
}
RpMaterialObj* RpMatFXEnvMapCoefSet(RpMaterialObj* m, float coef) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  if (!s) return nullptr;
  s->env.coef = coef;
  return m;
}
Texture* RpMatFXEnvMapTextureGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  return s ? s->env.texture : nullptr;
}
Frame* RpMatFXEnvMapFrameGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  return s ? s->env.frame : nullptr;
}
bool RpMatFXEnvMapFBAlphaGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  return s && s->env.fbAlpha;
}
float RpMatFXEnvMapCoefGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTENV);
  return s ? s->env.coef : 0.0f;
}

// ---- dual ----------------------------------------------------------------------------------

int64_t RpMatFXDualBlendAlpha(int32_t source, int32_t destination) {
  const int32_t c = BlendIndex(source), r = BlendIndex(destination);
  // The index checks come first, so an unknown mode's -1 never reaches the table.
  if (c < 0 || r < 0 || kBlendTable[r][c] < 0) return -1;
  int64_t alpha = kBlendTable[r][c];
  // Entry 0x68 is the one in the table that multiplies by the register's fixed factor, held in
  // bits 32 to 39, where 0x80 stands for one. The result is 0x8000000068, which adds the source to
  // the destination at full weight.
  if (source == 2 && destination == 2) alpha |= int64_t(0x80) << 32;
  return alpha;
}

RpMaterialObj* RpMatFXDualTextureSet(RpMaterialObj* m, Texture* texture) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTDUAL);
  // Refused before anything changes, so the old texture stays. Null is accepted and removes the
  // texture.
  if (!s || (texture && !AddressingSupported(texture))) return nullptr;
  Hold(s->dual.texture, texture);
  // Clamp and test depend on the texture just stored, so they are brought up to date at once.
  DualImagesUpdate(s->dual);
  return m;
}

RpMaterialObj* RpMatFXDualBlendModesSet(RpMaterialObj* m, int32_t source, int32_t destination) {
  RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTDUAL);
  const int64_t alpha = RpMatFXDualBlendAlpha(source, destination);
  if (!s || alpha < 0) {
    RwErrorPostCode(rwID_MATERIALEFFECTSPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  // Modes and alpha image are written together and only after the pair has been accepted, so they
  // always describe the same blend.
  s->dual.srcBlend = source, s->dual.dstBlend = destination;
  s->dual.alpha = uint64_t(alpha);
  return m;
}

Texture* RpMatFXDualTextureGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTDUAL);
  return s ? s->dual.texture : nullptr;
}
bool RpMatFXDualBlendModesGet(const RpMaterialObj* m, int32_t* source, int32_t* destination) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTDUAL);
  if (!s) return false;
  // Either output may be null when the caller wants just one mode. Without a dual slot both are
  // left untouched.
  if (source) *source = s->dual.srcBlend;
  if (destination) *destination = s->dual.dstBlend;
  return true;
}
uint64_t RpMatFXDualAlphaGet(const RpMaterialObj* m) {
  const RpMatFXSlot* s = SlotOf(m, rpMATFXSLOTDUAL);
  return s ? s->dual.alpha : 0;
}

// ---- the bump texture ------------------------------------------------------------------------

namespace {

// Gives a 32-bit copy of the raster that the caller has to free, or null; a half-made image is
// freed here.
Image* ImageOf(Raster* raster) {
  Image* image = RwImageMake(raster->width, raster->height, 32);
  if (image && RwImagePixelsAlloc(image) && RwImageFromRaster(image, raster)) return image;
  if (image) RwImageFree(image);
  return nullptr;
}

}  // namespace

Texture* RpMatFXBumpTextureBuild(Texture* base, Texture* height) {
  if (!base || !base->raster) return nullptr;
  // Works on a copy, so the base texture's raster is not altered.
  Image* picture = ImageOf(base->raster);
  if (!picture) return nullptr;
  // A height map that is absent or cannot be read is replaced below by an all-0xFF image of the
  // picture's size, whose mask leaves everything opaque.
  Image* heights = height && height->raster ? ImageOf(height->raster) : nullptr;
  if (!heights) {
    heights = RwImageMake(picture->width, picture->height, 32);
    if (heights && RwImagePixelsAlloc(heights))
      for (int32_t y = 0; y < heights->height; ++y) std::memset(heights->pixels + y * heights->stride, 0xFF, size_t(heights->width) * 4);
  }
  // The picture is fitted to the height map, not the reverse: a 64 x 64 base with a 128 x 128
  // height map gives a 128 x 128 result. If the scaling fails, the sizes still differ and the next
  // check leads to a null result.
  if (heights && (heights->width != picture->width || heights->height != picture->height)) {
    Image* scaled = RwImageMake(heights->width, heights->height, 32);
    if (scaled && RwImagePixelsAlloc(scaled) && RwImageBoxScale(scaled, picture)) {
      RwImageFree(picture);
      picture = scaled;
    } else if (scaled) {
      RwImageFree(scaled);
    }
  }
  Texture* made = nullptr;
  if (heights && heights->width == picture->width && heights->height == picture->height) {
    // The picture opaque, the height map's alpha its mask.
    for (int32_t y = 0; y < picture->height; ++y)
      for (int32_t x = 0; x < picture->width; ++x)
        picture->pixels[y * picture->stride + 4 * x + 3] = heights->pixels[y * heights->stride + 4 * x + 3];
    int32_t w = 0, h = 0, d = 0, flags = 0;
    if (RwImageRasterFormatFind(picture, RwRasterTypeTexture, &w, &h, &d, &flags)) {
      Raster* raster = RwRasterMake(w, h, d, flags | (RwRasterMakeFlagsGet(base->raster) & 0x9000));
      // The raster passes to the texture once the pixels are in; if that conversion fails it is
      // freed.
      if (raster && RwRasterFromImage(raster, picture)) made = RwTextureMake(raster);
      else if (raster) RwRasterFree(raster);
    }
  }
  if (made) {
    const uint32_t u = (base->filterAddressing >> 8) & 0xF, v = (base->filterAddressing >> 12) & 0xF;
    // The filter byte comes from the base. Addressing is taken over only when u and v agree:
    // 0x3302 is copied as it is, while 0x1302 gives just its 0x02 and keeps the addressing the new
    // texture was made with.
    made->filterAddressing = (base->filterAddressing & 0xFF) | (u == v ? (u << 8 | v << 12) : (made->filterAddressing & 0xFF00));
    char name[RwTextureNameLength] = {};
    const char* a = base->name;
    const char* b = height ? height->name : "";
    size_t n = 0;
    // Takes one character from each name in turn, then the rest of the longer one: "grey" and
    // "heights" give "ghreeiyghts". The limit is tested again inside because the first name's
    // character may fill the last place, and the zeroed buffer supplies the terminator.
    while ((*a || *b) && n < 31) {
      if (*a && n < 31) name[n++] = *a++;
      if (*b && n < 31) name[n++] = *b++;
    }
    RwTextureNameAssign(made, name);
  }
  // Both images are only working copies and are freed whether or not a texture was made. After
  // scaling, this is the scaled picture, the first one having been freed already.
  RwImageFree(picture);
  if (heights) RwImageFree(heights);
  return made;
}
