// Material effects plugin: a material gets one of four surface effects (bump map,
// environment map, both, or a dual-pass texture) with its textures, frames and
// coefficients, saved as plugin chunk 0x120 of the material; atomics and world sectors
// whose effects are switched on draw through four KV2Manager effect pipelines, whose
// mesh callback picks the effect's vector-unit code array and sends the effect's
// textures, second-pass registers and constants.
#pragma once

#include <cstdint>

#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpmaterial.h"

struct Frame;
struct Texture;
struct RpWorldSectorObj;
struct RxPipelineObj;

constexpr int32_t rwID_MATERIALEFFECTSPLUGIN = 0x120;

enum RpMatFXMaterialFlags : uint32_t {
  rpMATFXEFFECTNULL = 0,
  rpMATFXEFFECTBUMPMAP = 1,
  rpMATFXEFFECTENVMAP = 2,
  rpMATFXEFFECTBUMPENVMAP = 3,
  rpMATFXEFFECTDUAL = 4,
};

// Slot types.
constexpr uint32_t rpMATFXSLOTEMPTY = 0, rpMATFXSLOTBUMP = 1, rpMATFXSLOTENV = 2, rpMATFXSLOTDUAL = 4;

struct RpMatFXBumpSlot {
  Frame* frame;  // the light's direction; null: the current camera's, stored on first draw
  Texture* bumpTexture;  // built from the material's texture and `texture`
  Texture* texture;      // the height map it was built from
  float coef;            // minus the coefficient set
  float invWidth;        // 1 / width of the bump texture's raster
};
struct RpMatFXEnvSlot {
  Frame* frame;  // null: the current camera's, stored on first draw
  Texture* texture;
  float coef;
  uint32_t fbAlpha;
};
struct RpMatFXDualSlot {
  Texture* texture;
  int32_t srcBlend, dstBlend;
  uint64_t alpha;  // ALPHA_2 image of the second pass
  uint32_t clamp;  // CLAMP_2 image
  uint32_t test;   // TEST_2 image
};
struct RpMatFXSlot {
  union {
    RpMatFXBumpSlot bump;
    RpMatFXEnvSlot env;
    RpMatFXDualSlot dual;
  };
  uint32_t type;  // rpMATFXSLOT...
};
struct RpMatFXMaterialData {
  RpMatFXSlot slots[2];
  uint32_t effect;
};

bool RpMatFXInstall();

// Gives the material the effect (making its record); a type other than the current one,
// or 0, clears the record first. Null, changing nothing, for a type above 4.
RpMaterialObj* RpMatFXEffectsChoose(RpMaterialObj* material, uint32_t type);
// The material's effect record (its effect and its two slots), null before the plugin's
// registration.
RpMatFXMaterialData* RpMatFXMaterialDataGet(const RpMaterialObj* material);
// Releases the textures of each slot and zeroes the record.
void RpMatFXMaterialDataReset(RpMatFXMaterialData* data);

// Switches effects on and gives the object the effect pipeline for one or two texture sets.
RpAtomicObj* RpMatFXAtomicEnable(RpAtomicObj* atomic);
bool RpMatFXAtomicQueryEffects(const RpAtomicObj* atomic);
RpWorldSectorObj* RpMatFXWorldSectorEnable(RpWorldSectorObj* sector);

// Slot accessors: each works on the material's first slot of its kind; on a material
// without one a setter changes nothing and gives null, a getter gives null or 0.
// Published effect settings; the game's models set only the environment map.
RpMaterialObj* RpMatFXBumpMapFrameSet(RpMaterialObj* material, Frame* frame);
RpMaterialObj* RpMatFXBumpMapCoefSet(RpMaterialObj* material, float coef);  // stores -coef
RpMaterialObj* RpMatFXBumpMapTextureSet(RpMaterialObj* material, Texture* texture);
Frame* RpMatFXBumpMapFrameGet(const RpMaterialObj* material);
float RpMatFXBumpMapCoefGet(const RpMaterialObj* material);
Texture* RpMatFXBumpMapTextureGet(const RpMaterialObj* material);
Texture* RpMatFXBumpMapBumpedTextureGet(const RpMaterialObj* material);

RpMaterialObj* RpMatFXEnvMapTextureBind(RpMaterialObj* material, Texture* texture);
RpMaterialObj* RpMatFXEnvMapFrameSet(RpMaterialObj* material, Frame* frame);
RpMaterialObj* RpMatFXEnvMapFBAlphaSet(RpMaterialObj* material, bool useFrameBufferAlpha);
RpMaterialObj* RpMatFXEnvMapCoefSet(RpMaterialObj* material, float coef);
Texture* RpMatFXEnvMapTextureGet(const RpMaterialObj* material);
Frame* RpMatFXEnvMapFrameGet(const RpMaterialObj* material);
bool RpMatFXEnvMapFBAlphaGet(const RpMaterialObj* material);
float RpMatFXEnvMapCoefGet(const RpMaterialObj* material);

RpMaterialObj* RpMatFXDualTextureSet(RpMaterialObj* material, Texture* texture);
// Null, keeping the old modes, for a pair the blend table does not support.
RpMaterialObj* RpMatFXDualBlendModesSet(RpMaterialObj* material, int32_t source, int32_t destination);
Texture* RpMatFXDualTextureGet(const RpMaterialObj* material);
bool RpMatFXDualBlendModesGet(const RpMaterialObj* material, int32_t* source, int32_t* destination);
uint64_t RpMatFXDualAlphaGet(const RpMaterialObj* material);

// The ALPHA image of a dual pass (source, destination), -1 when the pair is not supported.
int64_t RpMatFXDualBlendAlpha(int32_t source, int32_t destination);
// A texture of the base's picture made opaque with the height map's alpha as its mask
// (a white opaque height map without `height`); named by interleaving the two names.
Texture* RpMatFXBumpTextureBuild(Texture* base, Texture* height);

// The four effect pipelines: atomics with one or two texture sets, world sectors likewise.
enum RpMatFXPipeline : int32_t {
  rpMATFXPIPEATOMIC = 0,
  rpMATFXPIPEATOMIC2 = 1,
  rpMATFXPIPESECTOR = 2,
  rpMATFXPIPESECTOR2 = 3,
  rpMATFXPIPECOUNT = 4,
};
RxPipelineObj* RpMatFXPipelineGet(int32_t which);
