// Draw states and GS states: each changes a primitive attribute bit or rewrites a GS
// register whose image the device keeps.
#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/baraster.h"

namespace {

// Rows are the destination index and columns the source index, both positions in kBlendKinds and
// not the kinds themselves. Destination kind 6 is index 3 and source kind 5 is index 2, which
// gives 0x44. An entry of -1 marks a pair that is refused.
constexpr int32_t kBlend[6][6] = {
    {0x8A, 0x0A, 0x88, 0x02, 0x98, 0x12}, {0x4A, 0x68, 0x48, -1, 0x58, -1}, {0x89, 0x09, -1, 0x01, -1, -1},
    {0x46, -1, 0x44, -1, -1, -1},         {0x99, 0x19, -1, -1, -1, 0x11},   {0x56, -1, -1, -1, 0x54, -1},
};
constexpr int32_t kBlendKinds[6] = {1, 2, 5, 6, 7, 8};
constexpr uint64_t kDitherStandard = 0x6071243571603524ull;
constexpr uint64_t kDitherAlternative = 0x1212303012123030ull;
constexpr uint64_t kFixedAlpha80 = 1ull << 39;
// Indexed by the value of state 9 minus one. The entries are distinct and stay inside the mask
// 0x1E0, which is what lets the getter turn register bits back into a value.
constexpr uint32_t kFilterBits[6] = {0x000, 0x060, 0x080, 0x120, 0x0C0, 0x160};

Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }

int32_t BlendIndex(int32_t kind) {
  for (int32_t i = 0; i < 6; ++i)
    if (kBlendKinds[i] == kind) return i;
  return -1;
}

// The alpha image that the two stored indexes call for, or all ones when the table refuses the
// pair. Setting and reading back share it, so a change here moves both together.
uint64_t BlendExpected() {
  const Kv2DeviceState& s = S();
  const int32_t e = RwKv2BlendEntry(s.destBlendIndex, s.srcBlendIndex);
  if (e < 0) return ~0ull;
  return uint64_t(e) | ((s.destBlendIndex == 1 && s.srcBlendIndex == 1) ? kFixedAlpha80 : 0);
}

// One register write in its own GS packet; false when no packet opens.
bool Send(uint8_t reg, uint64_t value) {
  if (!RwKv2GsPacketBegin(1)) return false;
  return RwKv2DmaPacketReg(reg, value);
}

bool Send2(uint8_t reg1, uint64_t v1, uint8_t reg2, uint64_t v2) {
  if (!RwKv2GsPacketBegin(2)) return false;
  return RwKv2DmaPacketReg(reg1, v1) && RwKv2DmaPacketReg(reg2, v2);
}

void AlphaAttribute() {
  Kv2DeviceState& s = S();
  if (s.vertexAlpha || s.textureHasAlpha) s.primFlags |= 0x40;
  else s.primFlags &= ~uint64_t(0x40);
}

// The index is stored before the pair is checked, so a pair can be changed in two calls even when
// the step between is refused. With destination kind 2, source kind 8 answers 0 and leaves the
// register alone; destination kind 1 then completes the pair and sends 0x12. An unknown kind
// changes nothing.
int32_t BlendPut(bool source, int32_t kind) {
  Kv2DeviceState& s = S();
  const int32_t index = BlendIndex(kind);
  if (index < 0) return 0;
  (source ? s.srcBlendIndex : s.destBlendIndex) = index;
  const uint64_t entry = BlendExpected();
  if (entry == ~0ull) return 0;
  s.alphaImage = entry;
  return Send(Kv2RegAlpha, s.alphaImage) ? 1 : 0;
}

// A null raster turns texturing off and answers 1. A raster that can't be prepared also leaves the
// device untextured, but answers 0.
int32_t TexturePut(Raster* raster) {
  Kv2DeviceState& s = S();
  int32_t answer = 1;
  if (raster && RwKv2TexCacheRasterPrepare(raster)) {
    s.textureRaster = raster;
    s.primFlags |= 0x10;
    // A low format nibble other than 6 counts as having alpha, which feeds both the blending
    // attribute and the test bit below.
    s.textureHasAlpha = (raster->format & 0x0F) != 6;
  } else {
    answer = raster ? 0 : 1;
    s.textureRaster = nullptr;
    s.primFlags &= ~uint64_t(0x10);
    s.textureHasAlpha = 0;
  }
  AlphaAttribute();
  // Bit 0 of the test register follows the texture's alpha. The register is sent only when that
  // bit changes, so changing between textures of the same sort costs no packet.
  const uint64_t test = (s.testImage & ~uint64_t(1)) | uint64_t(s.textureHasAlpha ? 1 : 0);
  if (test != s.testImage) {
    s.testImage = test;
    if (!Send(Kv2RegTest1, test)) return 0;
  }
  return answer;
}

}  // namespace

int32_t RwKv2BlendEntry(int32_t dest, int32_t src) {
  if (dest < 0 || dest > 5 || src < 0 || src > 5) return -1;
  return kBlend[dest][src];
}

// State 1 takes a raster pointer; the other states carry their integer in the pointer itself and
// never follow it. The answer is 1 when the value was taken, and 0 when it was refused or a
// register packet could not be sent.
int32_t RwKv2DrawStatePut(int32_t state, void* value) {
  Kv2DeviceState& s = S();
  const int32_t v = int32_t(reinterpret_cast<intptr_t>(value));
  switch (state) {
    case 1: return TexturePut(static_cast<Raster*>(value));
    case 2:
      if (v != 1 && v != 3) return 0;
      // Each direction has a two-bit field, U at bit 0 and V at bit 2, so clamping both is 1 | 1
      // << 2 = 5.
      s.clampImage = v == 1 ? 0 : 5;
      return Send(Kv2RegClamp, s.clampImage) ? 1 : 0;
    case 3:
    case 4: {
      if (v != 1 && v != 3) return 0;
      const int shift = state == 3 ? 0 : 2;
      s.clampImage &= ~(uint64_t(3) << shift);
      if (v == 3) s.clampImage |= uint64_t(1) << shift;
      return Send(Kv2RegClamp, s.clampImage) ? 1 : 0;
    }
    case 5:
      if (v == 0) return 0;
      s.primFlags &= ~uint64_t(0x100);
      return 1;
    case 6:
      // Bit 16 stays set in both cases; only the comparison at bits 17 and 18 changes, to 2 for on
      // and 1 for always passing. The getter tells on from off by that field.
      s.testImage = (s.testImage & ~uint64_t(0x70000)) | (v ? 0x50000 : 0x30000);
      return Send(Kv2RegTest1, s.testImage) ? 1 : 0;
    case 7:
      if (v == 1) s.primFlags &= ~uint64_t(0x08);
      else if (v == 2) s.primFlags |= 0x08;
      else return 0;
      return 1;
    case 8:
      if (v) {
        s.depthImage &= ~(1ull << 32);
        // Turning depth writes on needs the test enabled too, so a disabled test becomes an always
        // passing one. A test that is already enabled keeps its comparison.
        if (!(s.testImage & 0x10000)) s.testImage = (s.testImage & ~uint64_t(0x70000)) | 0x30000;
      } else {
        s.depthImage |= 1ull << 32;
      }
      return Send2(Kv2RegZbuf1, s.depthImage, Kv2RegTest1, s.testImage) ? 1 : 0;
    case 9:
      if (v < 1 || v > 6) return 0;
      s.filterImage = (s.filterImage & ~uint64_t(0x1E0)) | kFilterBits[v - 1];
      return Send(Kv2RegTex1, s.filterImage) ? 1 : 0;
    case 10: return BlendPut(true, v);
    case 11: return BlendPut(false, v);
    case 12:
      // The blending bit is shared with the texture's alpha, so a zero here does not clear it
      // while a texture with alpha is set.
      s.vertexAlpha = v != 0;
      AlphaAttribute();
      return 1;
    case 14:
      // Fog is held in two places, the primitive attribute and the vector unit's flags, which have
      // to change together.
      if (v) {
        s.primFlags |= 0x20;
        s.vuFlags |= 0x01;
      } else {
        s.primFlags &= ~uint64_t(0x20);
        s.vuFlags &= uint8_t(~0x01);
      }
      return 1;
    case 15: {
      const uint32_t c = uint32_t(v);
      // Swaps red and blue and drops alpha: 0x80FF8040 becomes 0x4080FF.
      s.fogColourImage = uint64_t((c >> 16) & 0xFF) | uint64_t((c >> 8) & 0xFF) << 8 | uint64_t(c & 0xFF) << 16;
      return Send(Kv2RegFogCol, s.fogColourImage) ? 1 : 0;
    }
    case 16:
      if (v != 1) return 0;
      s.fogTable = RwKv2FogTableGet(1);
      return 1;
    case 19: return v == 0 ? 1 : 0;
    case 20:
      if (v == 1) s.vuFlags &= uint8_t(~0x20);
      else s.vuFlags |= 0x20;
      s.cullValue = v;
      return 1;
    default: return 0;  // 13, 17, 18 and states outside 1-20
  }
}

// Writes through out only when it answers 1, so a caller's value survives a refusal. State 1
// writes a pointer, and the others write an int32_t.
int32_t RwKv2DrawStateGet(int32_t state, void* out) {
  const Kv2DeviceState& s = S();
  if (!out) return 0;
  auto put = [out](int32_t v) {
    *static_cast<int32_t*>(out) = v;
    return 1;
  };
  switch (state) {
    case 1:
      *static_cast<Raster**>(out) = s.textureRaster;
      return 1;
    case 2: {
      const uint64_t u = s.clampImage & 3, w = (s.clampImage >> 2) & 3;
      // Answers 0 when one direction clamps and the other repeats.
      return put(u == 0 && w == 0 ? 1 : (u != 0 && w != 0) ? 3 : 0);
    }
    case 3: return put((s.clampImage & 3) ? 3 : 1);
    case 4: return put((s.clampImage & 0xC) ? 3 : 1);
    case 5: return put((s.primFlags & 0x100) ? 0 : 1);
    case 6: return put(((s.testImage >> 17) & 3) == 2 ? 1 : 0);
    case 7: return put((s.primFlags & 0x08) ? 2 : 1);
    case 8: return put((s.depthImage & (1ull << 32)) ? 0 : 1);
    case 9:
      for (int32_t i = 0; i < 6; ++i)
        if ((s.filterImage & 0x1E0) == kFilterBits[i]) return put(i + 1);
      return 0;
    case 10:
    case 11:
      // A raw alpha register set through GS state 2 leaves the blend indexes behind, and a refused
      // pair has no image at all. In both cases the indexes don't describe the register, so
      // nothing is reported.
      if (s.alphaImage != BlendExpected()) return 0;
      return put(kBlendKinds[state == 10 ? s.srcBlendIndex : s.destBlendIndex]);
    case 12: return put(s.vertexAlpha);
    case 14: return put((s.primFlags & 0x20) ? 1 : 0);
    case 15: {
      const uint32_t img = uint32_t(s.fogColourImage);
      return put(int32_t(0xFF000000u | (img & 0xFF) << 16 | (img & 0xFF00) | ((img >> 16) & 0xFF)));
    }
    case 16:
      for (int32_t t = 1; t <= 3; ++t)
        if (s.fogTable == RwKv2FogTableGet(t)) return put(t);
      return put(0);
    case 19: return put(0);
    case 20: return put(s.cullValue);
    default: return 0;  // 13, 17, 18 and states outside 1-20
  }
}

// Kinds 1 to 3 carry the value in the pointer and store it only after the packet was sent. Kinds 4
// and 5 point to four bytes, which are copied.
int32_t RwKv2GsStateSet(int32_t kind, void* argument) {
  Kv2DeviceState& s = S();
  const uint32_t v = uint32_t(reinterpret_cast<uintptr_t>(argument));
  switch (kind) {
    case 1: {
      if (!s.started || !s.modeRecord || s.modeRecord->depth == 32) return 0;
      // Folds any other nonzero value to 1, so 9 selects the standard matrix and reads back as 1.
      const int32_t mode = v == 0 ? 0 : v == 0x55555555u ? int32_t(0x55555555) : 1;
      const uint64_t matrix = mode == 0 ? 0 : mode == 1 ? kDitherStandard : kDitherAlternative;
      if (!Send(Kv2RegDimx, matrix)) return 0;
      s.ditherMode = mode;
      return 1;
    }
    case 2: {
      // The low byte goes to bits 0-7 and the top byte to bits 32-39; the two middle bytes are
      // ignored. 0x80000044 becomes 0x44 with 0x80 in the upper word.
      const uint64_t image = uint64_t(v & 0xFF) | uint64_t((v >> 24) & 0xFF) << 32;
      if (!Send(Kv2RegAlpha, image)) return 0;
      s.alphaImage = image;
      return 1;
    }
    case 3: {
      // Replaces only the low 16 bits, because the depth test at bits 16-18 belongs to draw states
      // 6 and 8.
      const uint64_t image = (s.testImage & ~uint64_t(0xFFFF)) | (v & 0xFFFF);
      if (!Send(Kv2RegTest1, image)) return 0;
      s.testImage = image;
      return 1;
    }
    case 4:
      if (!argument) return 0;
      std::memcpy(&s.im2DDepth, argument, 4);
      s.im2DDepthDefault = 0;
      return 1;
    case 5: {
      if (!argument) return 0;
      int32_t limit;
      std::memcpy(&limit, argument, 4);
      if (limit < 1 || limit > 7) return 0;
      s.mipLevelLimit = limit;
      return 1;
    }
    default: return 0;
  }
}

int32_t RwKv2GsStateGet(int32_t kind, void* out) {
  const Kv2DeviceState& s = S();
  if (!out) return 0;
  auto put = [out](uint32_t v) {
    std::memcpy(out, &v, 4);
    return 1;
  };
  switch (kind) {
    case 1:
      if (!s.started || !s.modeRecord || s.modeRecord->depth == 32) return 0;
      return put(uint32_t(s.ditherMode));
    case 2: return put(uint32_t(s.alphaImage & 0xFF) | uint32_t((s.alphaImage >> 32) & 0xFF) << 24);
    case 3: return put(uint32_t(s.testImage));
    case 4: {
      uint32_t bits = 0;
      if (!s.im2DDepthDefault) std::memcpy(&bits, &s.im2DDepth, 4);
      return put(bits);
    }
    case 5: return put(uint32_t(s.mipLevelLimit));
    default: return 0;
  }
}

void RwKv2DefaultStatesSend() {
  Kv2DeviceState& s = S();
  s.destBlendIndex = 3;
  s.srcBlendIndex = 2;
  // Must be the entry for the two indexes just set, or states 10 and 11 would not read back.
  s.alphaImage = uint64_t(kBlend[3][2]);
  s.primFlags = 0x08;
  s.ditherMode = 1;
  s.cullValue = 1;
  // The vector unit's fog and back-face bits follow the fog and cull states just reset:
  // kept from a device run before, they would cull the next run's faces while the cull
  // state says none.
  s.vuFlags &= uint8_t(~(0x01 | 0x20));
  s.vertexAlpha = s.textureHasAlpha = 0;
  s.textureRaster = nullptr;
  s.clampImage = 0;
  // The count given here has to match the register writes that follow.
  if (RwKv2GsPacketBegin(6)) {
    RwKv2DmaPacketReg(Kv2RegAlpha, s.alphaImage);
    RwKv2DmaPacketReg(Kv2RegClamp, 0);
    RwKv2DmaPacketReg(Kv2RegPabe, 0);
    RwKv2DmaPacketReg(Kv2RegTexA, 0x0000008000000000ull);
    RwKv2DmaPacketReg(Kv2RegDimx, kDitherStandard);
    RwKv2DmaPacketReg(Kv2RegColClamp, 1);
  }
  // State 6 sets the test bits to 0x50000, so state 8 finds the test enabled and only clears its
  // write-disable bit.
  RwKv2DrawStatePut(6, reinterpret_cast<void*>(intptr_t(1)));
  RwKv2DrawStatePut(8, reinterpret_cast<void*>(intptr_t(1)));
}
