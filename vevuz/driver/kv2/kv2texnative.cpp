// Native texture chunk reader and writer.
#include "vevuz/driver/kv2/kv2texnative.h"

#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

constexpr uint32_t kNameBuffer = 128;
constexpr uint32_t kLargestTexture = 1024;
// Stored in the upper half of the header word at offset 12. Writer and reader must agree on these
// numbers, and the reader refuses anything above kFormPacked.
constexpr int32_t kFormPlain = 0, kFormSwizzled = 1, kFormPacked = 2;

// Goes byte by byte, so the stored order is little-endian whatever the host's byte order or the
// buffer's alignment: 0x0504 becomes 04 05 00 00.
void PutLe(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}
uint32_t GetLe(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}
uint32_t GetLe16(const uint8_t* in) { return uint32_t(in[0]) | uint32_t(in[1]) << 8; }

// Leaves the stream at the start of the chunk's body with its size in length. Only a rejected
// version posts an error here; a failed seek just returns false.
bool SeekStruct(Stream* stream, uint32_t* length) {
  uint32_t version = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, length, &version)) return false;
  if (!RwChunkVersionAccepted(version)) {
    RwErrorPostCode(0, RwErrVersion);
    return false;
  }
  return true;
}

// A stored record that does not describe the raster the driver makes for it.
Raster* Refuse(Raster* r) {
  RwErrorPostCode(0, RwErrBadArgument);
  // The raster is null when the header is refused before one was made.
  if (r) RwRasterFree(r);
  return nullptr;
}

}  // namespace

// Expects the stream inside the enclosing struct chunk, where the header record and then the data
// follow as two struct chunks. The caller owns the raster returned; each failure after its
// creation frees it.
Raster* RwKv2NativeRasterRead(Stream* stream) {
  uint32_t length = 0;
  uint8_t h[Kv2NativeHeaderBytes] = {};
  // The body may be longer than the record in a damaged file: only the record is kept.
  if (!SeekStruct(stream, &length) || !RwStreamStructBodyGet(stream, length, h, Kv2NativeHeaderBytes)) return nullptr;
  const int32_t form = int32_t(GetLe16(h + 14));
  // The byte holds the level count less one, times four, so 8 means three levels. Its low two bits
  // must be clear.
  const uint32_t levelByte = GetLe(h + 28) & 0xFF;
  if (form > kFormPacked || levelByte / 4 + 1 > uint32_t(Kv2MaxLevels) || (levelByte & 3)) return Refuse(nullptr);
  // Sizes beyond the largest texture the device takes cannot come from its writer.
  const uint32_t width = GetLe(h), height = GetLe(h + 4);
  if (width == 0 || height == 0 || width > kLargestTexture || height > kLargestTexture) return Refuse(nullptr);
  // Form and level limit are driver settings rather than arguments of RwRasterMake. They are
  // changed just for that call and put back before its result is tested, so a failed creation
  // cannot leave them altered.
  const int32_t packedOff = RwKv2PackedFormOffSet(form == kFormPacked ? 0 : 1);
  const int32_t limit = RwKv2MipLevelLimitSet(int32_t(levelByte / 4 + 1));
  // The don't-allocate bit is masked out because the data chunk is read straight into the raster's
  // own memory.
  Raster* r = RwRasterMake(int32_t(GetLe(h)), int32_t(GetLe(h + 4)), int32_t(GetLe(h + 8)),
                           int32_t(GetLe16(h + 12)) & ~RwRasterDontAllocate);
  RwKv2PackedFormOffSet(packedOff);
  RwKv2MipLevelLimitSet(limit);
  if (!r) return nullptr;
  Kv2RasterExt* e = RwKv2RasterExtGet(r);
  const bool packed = e->formFlags & Kv2FormPacked;
  // The stored sizes must be the ones the driver computed, or the data would not fit.
  if (e->pixelBytes != GetLe(h + 48) || e->paletteBytes != GetLe(h + 52) || e->levelByte != levelByte ||
      packed != (form == kFormPacked) || !r->basePixels)
    return Refuse(r);
  e->tex0[0] = GetLe(h + 16);
  e->tex0[1] = GetLe(h + 20);
  e->clutOffset = GetLe(h + 24);
  for (int i = 0; i < 4; ++i) e->mipImages[i] = GetLe(h + 32 + 4 * i);
  e->videoWords = GetLe(h + 56);
  e->lodBias = uint16_t(GetLe16(h + 60));
  // A packed record leaves the flag as the driver set it.
  if (form == kFormSwizzled) e->formFlags |= Kv2FormSwizzle8;
  else if (form == kFormPlain) e->formFlags &= uint8_t(~Kv2FormSwizzle8);
  const uint32_t data = e->pixelBytes + e->paletteBytes;
  if (!SeekStruct(stream, &length)) {
    RwRasterFree(r);
    return nullptr;
  }
  // The chunk must hold exactly the pixel and palette bytes already matched against the raster.
  if (length != data) return Refuse(r);
  bool ok;
  if (packed) {
    // Each palette has an upload header directly before it, and paletteBytes counts that header,
    // so the read starts ahead of r->palette.
    ok = RwStreamBytesGet(stream, RwKv2PackedDataArea(r), e->pixelBytes) == e->pixelBytes &&
         (!r->palette || RwStreamBytesGet(stream, r->palette - Kv2UploadHeaderBytes, e->paletteBytes) == e->paletteBytes);
    // The upload headers came from the file: build them again from the raster so that
    // what reaches the graphics chip follows the layout the driver made.
    if (ok) RwKv2PackedTableRebuild(r);
  } else {
    ok = RwStreamBytesGet(stream, r->basePixels, data) == data;
    // In this form the palette lies directly behind the pixels, which is why one read fetches
    // both.
    r->palette = r->palette ? r->basePixels + e->pixelBytes : nullptr;
  }
  if (!ok) {
    RwRasterFree(r);
    return nullptr;
  }
  return r;
}

// Reads in the order RwKv2NativeTextureWrite writes: platform struct, name, mask, raster. The
// output pointer is set only on success.
int32_t RwKv2NativeTextureRead(void* out, void* in, int32_t) {
  auto* stream = static_cast<Stream*>(in);
  uint32_t length = 0;
  uint8_t platform[8] = {};
  if (!SeekStruct(stream, &length) || !RwStreamStructBodyGet(stream, length, platform, sizeof platform)) return 0;
  if (GetLe(platform) != Kv2PlatformTag) return 0;
  char name[kNameBuffer], mask[kNameBuffer];
  if (!RwStringChunkRead(name, kNameBuffer, stream) || !RwStringChunkRead(mask, kNameBuffer, stream)) return 0;
  // Enters the enclosing struct only; RwKv2NativeRasterRead takes the chunks nested in it.
  if (!SeekStruct(stream, &length)) return 0;
  Raster* r = RwKv2NativeRasterRead(stream);
  if (!r) return 0;
  Texture* t = RwTextureMake(r);
  if (!t) {
    // No texture took the raster over, so it is still this function's to free.
    RwRasterFree(r);
    return 0;
  }
  RwTextureNameAssign(t, name);
  RwTextureMaskNameAssign(t, mask);
  uint32_t word = GetLe(platform + 4) & 0xFFFF;
  // A word with no V addressing mode takes the U mode, whose field lies four bits lower.
  if ((word & RwTextureAddressVMask) == 0) word |= (word & RwTextureAddressUMask) << 4;
  t->filterAddressing = word;
  *static_cast<Texture**>(out) = t;
  return 1;
}

// Returns the raster on success and null otherwise. A write that fails midway leaves the chunks
// already sent in the stream.
Raster* RwKv2NativeRasterWrite(Stream* stream, Raster* r) {
  Kv2RasterExt* e = RwKv2RasterExtGet(r);
  if (!e || (r->privateFlags & 0x1E) || !r->basePixels) return nullptr;
  const bool packed = e->formFlags & Kv2FormPacked;
  const int32_t form = packed ? kFormPacked : (e->formFlags == Kv2FormSwizzle8 && r->depth == 8) ? kFormSwizzled
                                                                                                 : kFormPlain;
  uint8_t h[Kv2NativeHeaderBytes] = {};
  PutLe(h + 0, uint32_t(r->baseWidth));
  PutLe(h + 4, uint32_t(r->baseHeight));
  PutLe(h + 8, uint32_t(r->depth));
  // Format 5, type 4 and packed form give 0x00020504, which the reader splits into 0x0504 and 2.
  PutLe(h + 12, uint32_t(r->format) << 8 | (r->type & 0x07) | uint32_t(form) << 16);
  // Register images without the base fields the texture cache fills in video memory.
  PutLe(h + 16, e->tex0[0] & ~0x3FFFu);
  // The palette base is bits 37 to 50 of the 64-bit register, hence bit 5 of this upper half.
  PutLe(h + 20, e->tex0[1] & ~(0x3FFFu << 5));
  PutLe(h + 24, e->clutOffset);
  PutLe(h + 28, e->levelByte);
  for (int i = 0; i < 4; ++i) PutLe(h + 32 + 4 * i, e->mipImages[i]);
  PutLe(h + 48, e->pixelBytes);
  PutLe(h + 52, e->paletteBytes);
  PutLe(h + 56, e->videoWords);
  PutLe(h + 60, e->lodBias & 0xFFFF);
  const uint32_t data = e->pixelBytes + e->paletteBytes;
  // The outer length covers what is nested: the 64-byte record, two 12-byte chunk heads and the
  // data. With 1,024 data bytes it is 1,112.
  bool ok = RwStreamChunkHeadPut(stream, RwChunkStruct, data + 88, RwLibraryVersion, RwLibraryBuild) &&
            RwStreamChunkHeadPut(stream, RwChunkStruct, Kv2NativeHeaderBytes, RwLibraryVersion, RwLibraryBuild) &&
            RwStreamBytesPut(stream, h, Kv2NativeHeaderBytes) &&
            RwStreamChunkHeadPut(stream, RwChunkStruct, data, RwLibraryVersion, RwLibraryBuild);
  if (ok && packed) {
    ok = RwStreamBytesPut(stream, RwKv2PackedDataArea(r), e->pixelBytes) &&
         (!r->palette || RwStreamBytesPut(stream, r->palette - Kv2UploadHeaderBytes, e->paletteBytes));
  } else if (ok) {
    ok = RwStreamBytesPut(stream, r->basePixels, data);
  }
  return ok ? r : nullptr;
}

// The raster is checked before the first byte goes out, so a texture without one writes nothing.
int32_t RwKv2NativeTextureWrite(void* out, void* in, int32_t) {
  auto* stream = static_cast<Stream*>(out);
  auto* t = static_cast<Texture*>(in);
  Raster* r = t ? t->raster : nullptr;
  if (!r || (r->privateFlags & 0x1E)) return 0;
  uint8_t platform[8];
  PutLe(platform, Kv2PlatformTag);
  PutLe(platform + 4, t->filterAddressing & 0xFFFF);
  const bool ok = RwStreamChunkHeadPut(stream, RwChunkStruct, 8, RwLibraryVersion, RwLibraryBuild) &&
                  RwStreamBytesPut(stream, platform, 8) && RwStringChunkWrite(t->name, stream) &&
                  RwStringChunkWrite(t->mask, stream) && RwKv2NativeRasterWrite(stream, r);
  return ok ? 1 : 0;
}
