/*
 * Tests for the texture and texture dictionary chunks, mostly by comparing bytes in memory
 * streams. Dictionaries are built from patterned rasters, written, read and written again; damaged
 * ones are spliced together from a native texture the writer produced. Two zero-size plugins count
 * live textures and dictionaries, which shows whether a refused read left objects behind. The
 * texture chunk tests install a read callback that makes a texture on demand and records the
 * mipmap switches it saw in the mask name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwtest_textures.h"

namespace {

using rwtest::Rgba;
using rwtest::TakeError;

// Live textures and dictionaries, counted by plugins of the tests' own.
int32_t liveTextures = 0, liveDictionaries = 0;
// Constructor callback of a plugin that takes no space in the texture. Returning the object
// reports success.
void* TextureBorn(void* o, int32_t, int32_t) {
  ++liveTextures;
  return o;
}
void* TextureGone(void* o, int32_t, int32_t) {
  --liveTextures;
  return o;
}
void* DictionaryBorn(void* o, int32_t, int32_t) {
  ++liveDictionaries;
  return o;
}
// Counterpart of DictionaryBorn; the pair keeps liveDictionaries equal to the number of
// dictionaries in existence.
void* DictionaryGone(void* o, int32_t, int32_t) {
  --liveDictionaries;
  return o;
}

class TextureChunks : public rwtest::TextureTest {
 protected:
  void RegisterPlugins() override {
    // Registration returns the extension's offset, and a negative value means it was refused; 0 is
    // a valid offset.
    ASSERT_GE(RwTextureExtensionRegister(0, 0x7F50, TextureBorn, TextureGone, nullptr), 0);
    ASSERT_GE(RwTextureDictionaryExtensionRegister(0, 0x7F51, DictionaryBorn, DictionaryGone, nullptr), 0);
  }
  void SetUp() override {
    // The counters are cleared before the base setup, because that setup makes the default
    // dictionary, which the tests count as 1.
    liveTextures = liveDictionaries = 0;
    TextureTest::SetUp();
  }
  // A texture whose raster is filled with a pattern that depends on the seed.
  Texture* Made(const char* name, int32_t width, int32_t height, int32_t flags, uint32_t seed) {
    Raster* r = RwRasterMake(width, height, 0, flags);
    EXPECT_NE(r, nullptr) << std::hex << flags;
    if (!r) return nullptr;
    for (int32_t level = 0; level < RwRasterMipCountGet(r); ++level) {
      uint8_t* p = RwRasterPixelsLock(r, level, RwRasterLockWrite);
      // The pattern changes with seed, position and level: seed 1 gives 31, 38, 45 at level 0 and
      // 32, 39, 46 at level 1, so mixed-up levels show in the comparison.
      for (int32_t i = 0; i < r->stride * r->height; ++i) p[i] = uint8_t(seed * 31 + uint32_t(i) * 7 + uint32_t(level));
      RwRasterPixelsUnlock(r);
    }
    // The lock gives null for rasters without a palette, which skips this step.
    if (uint8_t* palette = RwRasterPaletteLock(r, RwRasterLockWrite)) {
      // 32 bytes are 16 colours of 2 bytes, so the loop stays inside the palette of any form used
      // here.
      for (int32_t i = 0; i < 32; ++i) palette[i] = uint8_t(seed + uint32_t(i));  // the smallest palette
      RwRasterPaletteUnlock(r);
    }
    Texture* t = RwTextureMake(r);
    RwTextureNameAssign(t, name);
    // Odd seeds test an empty mask name, even ones a filled one.
    RwTextureMaskNameAssign(t, seed % 2 ? "" : "maskname");
    t->filterAddressing = 0x2100 | (seed % 7);
    return t;
  }
  std::vector<uint8_t> Bytes(rwtest::MemoryImage& image) {
    return std::vector<uint8_t>(image.memory.start, image.memory.start + image.memory.length);
  }
  std::vector<uint8_t> WriteDictionary(const TextureDictionary* d) {
    rwtest::MemoryImage image;
    Stream* w = rwtest::WriteStream();
    EXPECT_NE(RwTextureDictionaryChunkWrite(d, w), nullptr);
    // Unbinding the write stream hands over the finished image, so the bytes can be taken after
    // this and not before.
    RwStreamUnbind(w, &image.memory);
    return Bytes(image);
  }
  TextureDictionary* ReadDictionary(std::vector<uint8_t>& bytes) {
    Stream* s = rwtest::ReadBytes(bytes);
    TextureDictionary* d = nullptr;
    // The dictionary reader expects its header to be consumed already, so the seek comes first. If
    // no dictionary chunk is found the result stays null.
    if (RwStreamChunkSeek(s, RwChunkTexDictionary, nullptr, nullptr)) d = RwTextureDictionaryChunkRead(s);
    RwStreamUnbind(s, nullptr);
    return d;
  }
};

TEST_F(TextureChunks, DictionariesOfEveryFormRoundTripByteForByte) {
  // The flags are what RwRasterMake gets and what the raster must report again after the read, so
  // they name the pixel format, palette and mipmap form in one number.
  struct Form {
    const char* name;
    int32_t width, height, flags;
  } forms[] = {
      {"rgba", 32, 16, 0x0504},        {"rgba5551", 16, 16, 0x0104},  {"rgb", 8, 4, 0x0604},
      {"pal8", 16, 8, 0x2504},         {"pal8_5551", 16, 16, 0x2104}, {"pal4", 32, 32, 0x4504},
      {"pal4_5551", 8, 8, 0x4104},     {"mipmapped", 64, 64, 0x8504}, {"mip_pal8", 128, 32, 0xA504},
      {"mip_pal4", 64, 64, 0xC504},    {"automip", 32, 32, 0x9504},
  };
  TextureDictionary* all = RwTextureDictionaryMake();
  uint32_t seed = 1;
  for (const Form& f : forms) {
    TextureDictionary* one = RwTextureDictionaryMake();
    RwTextureDictionaryInsert(one, Made(f.name, f.width, f.height, f.flags, seed));
    // The same form goes into the joint dictionary with another seed, so its pixels and filter
    // differ from the single one's: 100 leaves 2 when divided by 7.
    RwTextureDictionaryInsert(all, Made(f.name, f.width, f.height, f.flags, seed + 100));
    std::vector<uint8_t> first = WriteDictionary(one);
    TextureDictionary* read = ReadDictionary(first);
    ASSERT_NE(read, nullptr) << f.name;
    // Comparing the second writing with the first covers pixels, palettes, names and modes at
    // once.
    EXPECT_EQ(WriteDictionary(read), first) << f.name;
    Texture* t = RwTextureDictionaryLookup(read, f.name);
    ASSERT_NE(t, nullptr) << f.name;
    EXPECT_EQ(RwRasterMakeFlagsGet(t->raster), f.flags) << f.name;
    EXPECT_EQ(t->filterAddressing, 0x2100u | (seed % 7)) << f.name;
    RwTextureDictionaryFree(read);
    RwTextureDictionaryFree(one);
    ++seed;
  }
  std::vector<uint8_t> first = WriteDictionary(all);
  uint32_t declared;
  // A chunk header is three words: type, length, version stamp. The length sits at byte 4 and does
  // not count the 12 header bytes.
  std::memcpy(&declared, first.data() + 4, 4);
  EXPECT_EQ(declared + 12, first.size());
  EXPECT_EQ(RwTextureDictionaryChunkSize(all) + 12, first.size());
  TextureDictionary* read = ReadDictionary(first);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RwTextureDictionaryCount(read), 11);
  EXPECT_EQ(WriteDictionary(read), first);  // the same order too
  RwTextureDictionaryFree(read);
  RwTextureDictionaryFree(all);
  EXPECT_EQ(liveTextures, 0);
}

// A dictionary file written by hand around one native texture of the writer's.
std::vector<uint8_t> Spliced(const std::vector<uint8_t>& native, const std::vector<uint8_t>& textureExtension,
                             uint32_t count, int copies, const std::vector<uint8_t>& dictionaryExtension) {
  // The body is built first because the outer header needs its length. The count and the number of
  // copies are separate, so a file can promise more textures than it holds.
  std::vector<uint8_t> body;
  rwtest::PutHeader(body, RwChunkStruct, 4);
  rwtest::PutWord(body, count);
  for (int i = 0; i < copies; ++i) {
    body.insert(body.end(), native.begin(), native.end());
    body.insert(body.end(), textureExtension.begin(), textureExtension.end());
  }
  body.insert(body.end(), dictionaryExtension.begin(), dictionaryExtension.end());
  std::vector<uint8_t> out;
  rwtest::PutHeader(out, RwChunkTexDictionary, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST_F(TextureChunks, DamagedDictionariesLeaveNothingBehind) {
  TextureDictionary* d = RwTextureDictionaryMake();
  RwTextureDictionaryInsert(d, Made("wall", 8, 8, 0x0504, 3));
  std::vector<uint8_t> written = WriteDictionary(d);
  RwTextureDictionaryFree(d);
  // The native chunk as the writer made it: after the dictionary's header and count.
  uint32_t nativeLength;
  // 28 is the dictionary header (12), the count chunk's header (12) and its word (4); 4 more
  // reaches the length field of the native chunk.
  std::memcpy(&nativeLength, written.data() + 28 + 4, 4);
  std::vector<uint8_t> native(written.begin() + 28, written.begin() + 28 + 12 + nativeLength);
  std::vector<uint8_t> emptyExt;
  rwtest::PutHeader(emptyExt, RwChunkExtension, 0);
  // An extension chunk with an entry no plugin claims: skipped.
  std::vector<uint8_t> unknownExt;
  // The 20 bytes are one entry: a 12-byte header and 8 bytes of data.
  rwtest::PutHeader(unknownExt, RwChunkExtension, 20);
  rwtest::PutHeader(unknownExt, 0x7FFF00, 8);
  rwtest::PutWord(unknownExt, 1);
  rwtest::PutWord(unknownExt, 2);
  std::vector<uint8_t> oldNative = native;
  // Bytes 8 to 11 of a header hold the version stamp, lowest byte first, so these four lines make
  // it 0x0000FFFF.
  oldNative[8] = 0xFF;  // stamp of a version before the window
  oldNative[9] = 0xFF;
  oldNative[10] = 0x00;
  oldNative[11] = 0x00;
  std::vector<uint8_t> wrongTag = native;
  // 12 bytes of native header and 12 of the inner plain-data header put the first body byte at 24.
  wrongTag[24] ^= 0x01;  // the platform tag, first byte of the first plain-data body

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int32_t textures;  // -1: refused
    // 0 means the error code is not checked, even where the read is refused.
    int32_t error;
  } cases[] = {
      {"as written", Spliced(native, emptyExt, 1, 1, emptyExt), 1, 0},
      {"unknown extension entries", Spliced(native, unknownExt, 2, 2, unknownExt), 2, 0},
      {"third of three fails", Spliced(native, emptyExt, 3, 2, emptyExt), -1, 0},
      {"count larger than the file", Spliced(native, emptyExt, 1000000, 1, emptyExt), -1, 0},
      {"old version", Spliced(oldNative, emptyExt, 1, 1, emptyExt), -1, RwErrVersion},
      {"not this console's texture", Spliced(wrongTag, emptyExt, 1, 1, emptyExt), -1, 0},
      {"cut short", std::vector<uint8_t>(written.begin(), written.end() - 100), -1, RwErrPastEnd},
  };
  for (Case& c : cases) {
    // Drops an error left by the case before, which would otherwise be taken for this one's.
    TakeError();
    TextureDictionary* read = ReadDictionary(c.file);
    EXPECT_EQ(read != nullptr, c.textures >= 0) << c.what;
    if (c.error) {
      EXPECT_EQ(TakeError().code, c.error) << c.what;
    }
    if (read) {
      EXPECT_EQ(RwTextureDictionaryCount(read), c.textures) << c.what;
      RwTextureDictionaryFree(read);
    }
    // Checked for accepted and refused files alike. In the case with two good textures and a
    // missing third, the two already inserted must be gone too.
    EXPECT_EQ(liveTextures, 0) << c.what;
    EXPECT_EQ(liveDictionaries, 1) << c.what;  // the default dictionary only
  }
}

// The texture chunk: what a material stores to name its texture.
Texture* ObtainedBy(const char* name, const char*) {
  struct Seen {
    bool mip, autoMip;
  };
  (void)sizeof(Seen);
  // No raster is needed: the tests look at the name, the modes and the recorded switches.
  Texture* t = RwTextureMake(nullptr);
  RwTextureNameAssign(t, name);
  // The switches at the moment of the read, kept in the mask name for the test.
  RwTextureMaskNameAssign(t, RwTextureMipmapGet() ? (RwTextureAutoMipGet() ? "mip+auto" : "mip") : "none");
  return t;
}

// Builds the body of a texture chunk without the outer header, since RwTextureChunkRead starts
// behind it.
std::vector<uint8_t> TextureChunk(uint32_t word, const char* name) {
  std::vector<uint8_t> body;
  rwtest::PutHeader(body, RwChunkStruct, 4);
  rwtest::PutWord(body, word);
  // Rounds up to a multiple of 4 with room for at least one zero: "t0" takes 4 bytes, "missing" 8.
  uint32_t length = uint32_t((std::strlen(name) + 4) & ~size_t(3));
  rwtest::PutHeader(body, RwChunkString, length);
  for (uint32_t i = 0; i < length; ++i) body.push_back(i < std::strlen(name) ? uint8_t(name[i]) : 0);
  rwtest::PutHeader(body, RwChunkString, 4);
  rwtest::PutWord(body, 0);
  rwtest::PutHeader(body, RwChunkExtension, 0);
  return body;
}

TEST_F(TextureChunks, TextureWordSetsTheSwitchesForTheRead) {
  RwTextureReadCallbackSet(ObtainedBy);
  // The stored word is the low 16 bits after the U mode has been copied to an absent V. With
  // 0x0007 both modes are 0 and the filter is outside 3 to 6, so nothing changes and both switches
  // are off.
  struct Case {
    uint32_t word;
    uint32_t stored;
    const char* switches;
  } cases[] = {
      {0x0106, 0x1106, "mip+auto"},  // V copied from U; mipmapped filter, computed levels
      {0x10106, 0x1106, "mip"},      // levels stored in the file
      {0x1102, 0x1102, "none"},
      {0x2303, 0x2303, "mip+auto"},
      {0x0007, 0x0007, "none"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A fresh name per case makes the callback run; a name already in the dictionary would be
    // found there.
    std::string name = "t" + std::to_string(i++);
    std::vector<uint8_t> bytes = TextureChunk(c.word, name.c_str());
    Stream* s = rwtest::ReadBytes(bytes);
    Texture* t = RwTextureChunkRead(s);
    RwStreamUnbind(s, nullptr);
    ASSERT_NE(t, nullptr) << std::hex << c.word;
    EXPECT_EQ(t->filterAddressing, c.stored) << std::hex << c.word;
    EXPECT_STREQ(t->mask, c.switches) << std::hex << c.word;
    EXPECT_FALSE(RwTextureMipmapGet());  // put back after every read
    EXPECT_FALSE(RwTextureAutoMipGet());
  }
  // A second material naming a texture already in the dictionary keeps its word.
  std::vector<uint8_t> again = TextureChunk(0x3304, "t0");
  Stream* s = rwtest::ReadBytes(again);
  Texture* t = RwTextureChunkRead(s);
  RwStreamUnbind(s, nullptr);
  ASSERT_NE(t, nullptr);
  // One reference from the first read of "t0" and one from this read, so the new word 0x3304 is
  // ignored.
  EXPECT_EQ(t->refCount, 2);
  EXPECT_EQ(t->filterAddressing, 0x1106u);
  // A name that cannot be found: null, the extension skipped, the switches put back.
  RwTextureReadCallbackSet([](const char*, const char*) -> Texture* { return nullptr; });
  // The read itself turns both switches on. Starting from on and off shows that the old values
  // come back, not fixed ones.
  RwTextureMipmapSet(true);
  std::vector<uint8_t> missing = TextureChunk(0x0106, "missing");
  // A marker behind the chunk: reading it next proves that the stream stopped exactly at the end
  // of the extension.
  rwtest::PutWord(missing, 0x12345678);
  s = rwtest::ReadBytes(missing);
  EXPECT_EQ(RwTextureChunkRead(s), nullptr);
  uint32_t next = 0;
  EXPECT_EQ(RwStreamBytesGet(s, &next, 4), 4u);
  EXPECT_EQ(next, 0x12345678u);
  RwStreamUnbind(s, nullptr);
  EXPECT_TRUE(RwTextureMipmapGet());
  EXPECT_FALSE(RwTextureAutoMipGet());
  RwTextureMipmapSet(false);
}

TEST_F(TextureChunks, TextureChunkSizeAndRoundTrip) {
  RwTextureReadCallbackSet(ObtainedBy);
  // The lengths cover both sides of the rounding: 3 letters and a zero fill 4 bytes, while 4
  // letters need 8 to fit the zero.
  struct Case {
    size_t nameLength;
    uint32_t nameBody;
  } cases[] = {{31, 32}, {4, 8}, {0, 4}, {3, 4}};
  for (const Case& c : cases) {
    Texture* t = RwTextureMake(RwRasterMake(4, 4, 0, 0x0504));
    RwTextureNameAssign(t, std::string(c.nameLength, 'n').c_str());
    RwTextureMaskNameAssign(t, "mask");
    t->filterAddressing = 0x2203;
    rwtest::MemoryImage image;
    Stream* w = rwtest::WriteStream();
    ASSERT_NE(RwTextureChunkWrite(t, w), nullptr);
    RwStreamUnbind(w, &image.memory);
    std::vector<uint8_t> bytes = Bytes(image);
    EXPECT_EQ(bytes.size(), 12 + RwTextureChunkSize(t)) << c.nameLength;
    uint32_t stringBody;
    // 12 bytes of texture header, 16 of modes chunk, then 4 to reach the length field of the
    // name's string chunk.
    std::memcpy(&stringBody, bytes.data() + 12 + 16 + 4, 4);
    EXPECT_EQ(stringBody, c.nameBody) << c.nameLength;
    uint32_t word;
    // The modes word follows two headers of 12 bytes.
    std::memcpy(&word, bytes.data() + 12 + 12, 4);
    EXPECT_EQ(word, 0x12203u);  // stored levels: the raster has no automatic-mip bit
    // Read back (found in the current dictionary) and written again: the same bytes.
    RwTextureDictionaryInsert(RwTextureDictionaryCurrentGet(), t);
    Stream* r = rwtest::ReadBytes(bytes);
    ASSERT_TRUE(RwStreamChunkSeek(r, RwChunkTexture, nullptr, nullptr));
    Texture* read = RwTextureChunkRead(r);
    RwStreamUnbind(r, nullptr);
    ASSERT_EQ(read, t);
    rwtest::MemoryImage again;
    w = rwtest::WriteStream();
    RwTextureChunkWrite(read, w);
    RwStreamUnbind(w, &again.memory);
    EXPECT_EQ(Bytes(again), bytes);
    // Two releases for two references: the one from making the texture and the one the read added.
    RwTextureRelease(t);
    RwTextureRelease(t);
  }
}

TEST_F(TextureChunks, LongNamesInAFileStayInTheirBuffers) {
  RwTextureReadCallbackSet(ObtainedBy);
  std::string longName(300, 'q');
  std::vector<uint8_t> bytes = TextureChunk(0x1101, longName.c_str());
  Stream* s = rwtest::ReadBytes(bytes);
  Texture* t = RwTextureChunkRead(s);
  RwStreamUnbind(s, nullptr);
  ASSERT_NE(t, nullptr);
  // 300 letters are cut first by the reader's buffer and then by the texture's name field, which
  // keeps 31 and a zero.
  EXPECT_EQ(std::string(t->name), longName.substr(0, 31));
  RwTextureRelease(t);
  // A modes chunk longer than its word: the word is read, the rest skipped.
  std::vector<uint8_t> wide;
  rwtest::PutHeader(wide, RwChunkStruct, 12);
  rwtest::PutWord(wide, 0x2201);
  rwtest::PutWord(wide, 0xEEEEEEEE);
  rwtest::PutWord(wide, 0xEEEEEEEE);
  std::vector<uint8_t> rest = TextureChunk(0, "wide");
  // The first 16 bytes of the normal chunk are its modes chunk, header and word; the wider one
  // above takes their place.
  wide.insert(wide.end(), rest.begin() + 16, rest.end());
  s = rwtest::ReadBytes(wide);
  t = RwTextureChunkRead(s);
  RwStreamUnbind(s, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "wide");
  // Had the reader not skipped the two extra words, it would have looked for the name in the wrong
  // place.
  EXPECT_EQ(t->filterAddressing, 0x2201u);
  RwTextureRelease(t);
}

}  // namespace
