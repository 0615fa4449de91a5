// Texture chunk (type 6: modes word, name, mask name, extension) and texture
// dictionary chunk (type 0x16: count, native-texture chunks with their extensions,
// the dictionary's extension).
#include <cstring>

#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Bit 16 lies above the 16 bits of filterAddressing, so it can travel in the same file word. Set,
// it says the mipmap levels are stored and need not be computed.
constexpr uint32_t kStoredLevels = 0x10000;
// Size of the local name buffers, passed to the string reader as its limit so that a longer string
// in a file cannot run past them.
constexpr uint32_t kReadBuffer = 128;
// The raster's format field holds the format flags shifted down by 8, so the mask is shifted to
// match.
constexpr uint8_t kAutoMipBit = RwRasterFormatAutoMipmap >> 8;

// Finds the next plain-data chunk and reads its 4-byte word (a longer body's excess
// is skipped).
bool WordChunkRead(Stream* stream, uint32_t* word) {
  uint32_t length = 0, version = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, &version)) return false;
  // The version is judged before the body is touched, so a refused chunk leaves the word unset.
  if (!RwChunkVersionAccepted(version)) {
    RwErrorPostCode(0, RwErrVersion);
    return false;
  }
  if (!RwStreamStructBodyGet(stream, length, word, 4)) return false;
  RwWordFromFileOrder(word);
  return true;
}

bool WordChunkWrite(Stream* stream, uint32_t word) {
  return RwStreamChunkHeadPut(stream, RwChunkStruct, 4, RwLibraryVersion, RwLibraryBuild) &&
         RwStreamWordsPut(stream, &word, 4);
}

// Size of the native texture's body without its 12-byte header. 0 means the size request failed,
// which the dictionary writer takes as a reason to stop.
uint32_t NativeSize(const Texture* texture) {
  int32_t bytes = 0;
  if (!RwStandardFunctionCall(RwStdNativeTextureSize, &bytes, const_cast<Texture*>(texture), 0)) return 0;
  return uint32_t(bytes);
}

uint32_t TextureExtensionSize(const Texture* t) {
  return 12 + uint32_t(RwExtensionChunkSize(RwTextureRegistryGet(), t));
}

// Textures of a dictionary from the back of its ring, so that a reader inserting each
// at the front rebuilds the same order.
template <typename Visit>
bool FromBack(const TextureDictionary* d, Visit visit) {
  // The dictionary's own link is the end mark of the ring, so an empty dictionary visits nothing
  // and returns true.
  for (const RwLink* l = d->textures.prev; l != &d->textures; l = l->prev) {
    // The link is embedded in the texture; subtracting its offset gives the texture itself.
    const auto* t = reinterpret_cast<const Texture*>(reinterpret_cast<const char*>(l) - offsetof(Texture, link));
    if (!visit(t)) return false;
  }
  return true;
}

}  // namespace

// Body size without the chunk's own header. A string takes its length rounded down to 4, plus 4,
// which always leaves room for a zero. The 60 is 16 for the modes chunk, 24 for two string
// headers, 8 for the two extra fours and 12 for the extension header. With a 31-letter name and a
// 4-letter mask it gives 28 + 4 + 60 = 92 plus extension data.
uint32_t RwTextureChunkSize(const Texture* texture) {
  return (uint32_t(std::strlen(texture->name)) & ~3u) + (uint32_t(std::strlen(texture->mask)) & ~3u) +
         uint32_t(RwExtensionChunkSize(RwTextureRegistryGet(), texture)) + 60;
}

const Texture* RwTextureChunkWrite(const Texture* texture, Stream* stream) {
  uint32_t word = texture->filterAddressing & 0xFFFF;
  // A texture without a raster leaves the bit clear, like one whose levels are generated.
  if (texture->raster && !(texture->raster->format & kAutoMipBit)) word |= kStoredLevels;
  if (!RwStreamChunkHeadPut(stream, RwChunkTexture, RwTextureChunkSize(texture), RwLibraryVersion, RwLibraryBuild) ||
      !WordChunkWrite(stream, word) || !RwStringChunkWrite(texture->name, stream) ||
      !RwStringChunkWrite(texture->mask, stream) || !RwExtensionChunkWrite(RwTextureRegistryGet(), stream, texture)) {
    return nullptr;
  }
  return texture;
}

Texture* RwTextureChunkRead(Stream* stream) {
  uint32_t word = 0;
  if (!WordChunkRead(stream, &word)) return nullptr;
  // Files from before separate U and V modes carry V = 0: V takes U.
  if ((word & RwTextureAddressVMask) == 0) word |= (word & RwTextureAddressUMask) << 4;
  // The mipmap switches are global and steer how the texture is obtained below, so the caller's
  // values are kept to be put back.
  bool mipmapping = RwTextureMipmapGet();
  bool autoMip = RwTextureAutoMipGet();
  uint32_t filter = word & RwTextureFilterMask;
  // Filters 3 to 6 use mipmaps. Word 0x0106 has filter 6 and bit 16 clear, so both switches go on;
  // 0x10106 turns automatic levels off.
  if (filter >= 3 && filter <= 6) {
    RwTextureMipmapSet(true);
    RwTextureAutoMipSet((word & kStoredLevels) == 0);
  } else {
    RwTextureMipmapSet(false);
    RwTextureAutoMipSet(false);
  }
  // Each way out after this point has to call it, or the file's settings would leak into later
  // texture loads.
  auto restore = [&] {
    RwTextureMipmapSet(mipmapping);
    RwTextureAutoMipSet(autoMip);
  };
  char name[kReadBuffer], mask[kReadBuffer];
  if (!RwStringChunkRead(name, kReadBuffer, stream) || !RwStringChunkRead(mask, kReadBuffer, stream)) {
    restore();
    return nullptr;
  }
  Texture* texture = RwTextureObtain(name, mask);
  if (!texture) {
    // Moves the stream past the rest of this texture, so that the caller can go on with the next
    // chunk.
    RwExtensionChunkSkip(RwTextureRegistryGet(), stream);
    restore();
    return nullptr;
  }
  // A count of 1 means this read holds the sole reference. A texture that others already share
  // keeps the modes it has.
  if (texture->refCount == 1) texture->filterAddressing = word & 0xFFFF;
  restore();
  if (!RwExtensionChunkRead(RwTextureRegistryGet(), stream, texture)) return nullptr;
  return texture;
}

uint32_t RwTextureDictionaryChunkSize(const TextureDictionary* dictionary) {
  // The count chunk: 12 bytes of header and the 4-byte word. The dictionary's own header is left
  // out, so an empty dictionary without extension data comes to 16 + 12 = 28.
  uint32_t size = 16;
  FromBack(dictionary, [&](const Texture* t) {
    size += 12 + NativeSize(t) + TextureExtensionSize(t);
    return true;
  });
  return size + 12 + uint32_t(RwExtensionChunkSize(RwTextureDictionaryRegistryGet(), dictionary));
}

const TextureDictionary* RwTextureDictionaryChunkWrite(const TextureDictionary* dictionary, Stream* stream) {
  uint32_t count = uint32_t(RwTextureDictionaryCount(dictionary));
  if (!RwStreamChunkHeadPut(stream, RwChunkTexDictionary, RwTextureDictionaryChunkSize(dictionary),
                            RwLibraryVersion, RwLibraryBuild) ||
      !WordChunkWrite(stream, count)) {
    return nullptr;
  }
  // The chunk order here is the order the reader expects: native texture, then its extension,
  // repeated. The first failure ends the walk and makes the whole write return null.
  bool ok = FromBack(dictionary, [&](const Texture* t) {
    uint32_t size = NativeSize(t);
    return size && RwStreamChunkHeadPut(stream, RwChunkNativeTexture, size, RwLibraryVersion, RwLibraryBuild) &&
           RwStandardFunctionCall(RwStdNativeTextureWrite, stream, const_cast<Texture*>(t), 0) &&
           RwExtensionChunkWrite(RwTextureRegistryGet(), stream, t);
  });
  if (!ok || !RwExtensionChunkWrite(RwTextureDictionaryRegistryGet(), stream, dictionary)) return nullptr;
  return dictionary;
}

TextureDictionary* RwTextureDictionaryChunkRead(Stream* stream) {
  uint32_t count = 0;
  if (!WordChunkRead(stream, &count)) return nullptr;
  TextureDictionary* dictionary = RwTextureDictionaryMake();
  if (!dictionary) return nullptr;
  bool ok = true;
  // Nothing is allocated from the count, so a count larger than the file just fails at the first
  // chunk that cannot be found.
  for (uint32_t i = 0; i < count && ok; ++i) {
    uint32_t length = 0, version = 0;
    ok = RwStreamChunkSeek(stream, RwChunkNativeTexture, &length, &version);
    if (ok && !RwChunkVersionAccepted(version)) {
      RwErrorPostCode(0, RwErrVersion);
      ok = false;
    }
    Texture* texture = nullptr;
    ok = ok && RwStandardFunctionCall(RwStdNativeTextureRead, &texture, stream, int32_t(length)) && texture;
    if (!ok) break;
    // Inserted before its extension is read: from here the dictionary owns the texture, and
    // freeing the dictionary on a later failure releases it too.
    RwTextureDictionaryInsert(dictionary, texture);
    ok = RwExtensionChunkRead(RwTextureRegistryGet(), stream, texture) != nullptr;
  }
  if (ok) ok = RwExtensionChunkRead(RwTextureDictionaryRegistryGet(), stream, dictionary) != nullptr;
  if (!ok) {
    RwTextureDictionaryFree(dictionary);
    return nullptr;
  }
  return dictionary;
}
