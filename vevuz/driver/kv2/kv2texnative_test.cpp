/*
 * Checks the native texture writer and reader against each other through memory streams. The
 * fixture builds a texture filled with deterministic bytes, turns it into a byte vector and reads
 * such a vector back, so that a test can compare fields, write the result again, or alter one word
 * before reading. The packed form switch and the mip level limit are driver settings that outlive
 * a texture, so the tests that change them put the earlier value back.
 */
#include "vevuz/driver/kv2/kv2texnative.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

using kv2test::Device;

class Native : public Device {
 protected:
  // A failed assertion here keeps the test body from running, so the helpers can count on a
  // started device.
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
  }
  static Texture* Make(int32_t w, int32_t h, int32_t flags, uint32_t word) {
    Raster* r = RwRasterMake(w, h, 0, flags);
    EXPECT_NE(r, nullptr);
    Kv2RasterExt* e = RwKv2RasterExtGet(r);
    // Deterministic bytes in every level (headers of the packed form stay as made).
    for (int32_t k = 0; k < RwRasterMipCountGet(r); ++k) {
      uint8_t* p = RwRasterPixelsLock(r, k, RwRasterLockWrite | RwRasterLockRaw);
      // Adding the level number makes the levels differ at equal offsets: byte 2 is 26 in level 0
      // and 27 in level 1.
      for (int32_t i = 0; i < r->height * r->stride; ++i) p[i] = uint8_t(i * 13 + k);
      RwRasterPixelsUnlock(r);
    }
    if (r->palette) {
      uint8_t* pal = RwRasterPaletteLock(r, RwRasterLockWrite);
      // Depth 8 has 256 entries, otherwise 16. Format 1 in the low four bits takes two bytes an
      // entry, the others four, so an 8-bit palette fills 512 or 1024 bytes.
      for (uint32_t i = 0; i < (r->depth == 8 ? 256u : 16u) * ((r->format & 0x0F) == 1 ? 2u : 4u); ++i)
        pal[i] = uint8_t(i * 7);
      RwRasterPaletteUnlock(r);
    }
    (void)e;
    Texture* t = RwTextureMake(r);
    RwTextureNameAssign(t, "ball");
    RwTextureMaskNameAssign(t, "ballmask");
    t->filterAddressing = word;
    return t;
  }
  static std::vector<uint8_t> Write(Texture* t) {
    Stream* w = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
    EXPECT_EQ(RwKv2NativeTextureWrite(w, t, 0), 1);
    StreamMemory m{nullptr, 0};
    // Unbinding hands over the written block through m. It is copied into the vector and then
    // released with the engine's own free, which must match its allocator.
    RwStreamUnbind(w, &m);
    std::vector<uint8_t> bytes(m.start, m.start + m.length);
    RwMemoryFunctionsGet()->free(m.start);
    return bytes;
  }
  // The stream reads from the caller's vector, which must stay unchanged in size until the unbind.
  // A failed read gives null.
  static Texture* Read(std::vector<uint8_t>& bytes) {
    StreamMemory m{bytes.data(), uint32_t(bytes.size())};
    Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
    Texture* t = nullptr;
    if (!RwKv2NativeTextureRead(&t, s, int32_t(bytes.size()))) t = nullptr;
    RwStreamUnbind(s, nullptr);
    return t;
  }
  // Low byte first whatever the host's order; `at` need not be aligned.
  static void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
  // Offset of the 64-byte raster header in a written chunk: platform chunk, two string
  // chunks, then the raster's chunk header and the header chunk's own header.
  static size_t HeaderAt(const std::vector<uint8_t>& b) {
    // With string bodies of 8 and 12 bytes, the strings end at 20 + 20 + 24 = 64 and the header
    // lies at 88. Only the low 16 bits of each string length are used.
    size_t at = 12 + 8;
    for (int i = 0; i < 2; ++i) at += 12 + (b[at + 4] | b[at + 5] << 8);
    return at + 12 + 12;
  }
};

TEST_F(Native, EveryFormRoundTripsByteForByte) {
  const struct {
    int32_t w, h, flags;
    bool plain;  // written without the packed form
    int32_t form;
  } cases[] = {
      {64, 64, 0x8504, false, 2}, {16, 16, 0x2504, false, 2}, {32, 32, 0x4104, false, 2},
      {128, 128, 0x2504, true, 1}, {512, 256, 0x0504, false, 0}, {32, 16, 0x0104, true, 0},
  };
  for (const auto& c : cases) {
    // The switch matters only while the raster is made. Writing and reading run under the previous
    // setting, so the form has to come from the raster and the record.
    const int32_t previous = RwKv2PackedFormOffSet(c.plain ? 1 : 0);
    Texture* t = Make(c.w, c.h, c.flags, 0x2106);
    RwKv2PackedFormOffSet(previous);
    std::vector<uint8_t> bytes = Write(t);
    Kv2RasterExt* e = RwKv2RasterExtGet(t->raster);
    int32_t size = 0;
    RwKv2NativeTextureSizeGet(&size, t, 0);
    EXPECT_EQ(size_t(size), bytes.size()) << std::hex << c.flags;
    // Byte 14 is bits 16 to 23 of the word at offset 12, the word the damage cases change with a
    // shift of 16.
    EXPECT_EQ(bytes[HeaderAt(bytes) + 14], c.form) << std::hex << c.flags;
    Texture* back = Read(bytes);
    ASSERT_NE(back, nullptr) << std::hex << c.flags;
    EXPECT_STREQ(back->name, "ball");
    EXPECT_STREQ(back->mask, "ballmask");
    EXPECT_EQ(back->filterAddressing, 0x2106u);
    Kv2RasterExt* b = RwKv2RasterExtGet(back->raster);
    EXPECT_EQ(b->formFlags, e->formFlags) << std::hex << c.flags;
    EXPECT_EQ(b->levelByte, e->levelByte);
    EXPECT_EQ(b->videoWords, e->videoWords);
    EXPECT_EQ(b->clutOffset, e->clutOffset);
    EXPECT_EQ(std::memcmp(b->mipImages, e->mipImages, sizeof e->mipImages), 0);
    // A second writing catches differences in pixels, palette or header that the field comparisons
    // above do not look at.
    EXPECT_EQ(Write(back), bytes) << std::hex << c.flags << " written again";
    RwTextureRelease(back);
    RwTextureRelease(t);
  }
}

TEST_F(Native, FilterWordAndStoredLevels) {
  const struct {
    // When bits 12 to 15 are zero, the reader is expected to copy bits 8 to 11 there: 0x0306
    // becomes 0x3306. A word with both set, such as 0x2106, stays as it is.
    uint32_t stored, read;
  } words[] = {{0x0006, 0x0006}, {0x0306, 0x3306}, {0x2106, 0x2106}};
  for (const auto& w : words) {
    Texture* t = Make(16, 16, 0x0504, w.stored);
    std::vector<uint8_t> bytes = Write(t);
    Texture* back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->filterAddressing, w.read) << std::hex << w.stored;
    RwTextureRelease(back);
    RwTextureRelease(t);
  }
  // A 64 x 64 texture stored with three levels reads with three, whatever the device's limit.
  const int32_t limit = RwKv2MipLevelLimitSet(3);
  Texture* t = Make(64, 64, 0x8504, 0);
  // The limit now differs from the one the texture was made under, so a count of three after
  // reading can only come from the record.
  RwKv2MipLevelLimitSet(7);
  std::vector<uint8_t> bytes = Write(t);
  Texture* back = Read(bytes);
  RwKv2MipLevelLimitSet(limit);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(RwRasterMipCountGet(back->raster), 3);
  EXPECT_EQ(RwKv2DeviceStateGet()->mipLevelLimit, limit) << "the limit is put back";
  RwTextureRelease(back);
  RwTextureRelease(t);
}

TEST_F(Native, DamagedRecordsFailWithAnError) {
  Texture* t = Make(16, 16, 0x2504, 0);
  const std::vector<uint8_t> good = Write(t);
  const size_t h = HeaderAt(good);
  // Each entry replaces one word of a good record. The width 939524112 is 16 + 7 * 2^27:
  // multiplied by any multiple of 32 it wraps in 32 bits to the same product as width 16, so a
  // size check done in 32 bits would miss it.
  const struct {
    const char* name;
    size_t at;
    uint32_t value;
  } damage[] = {
      {"pixel bytes", h + 48, 64},
      {"palette bytes", h + 52, 0},
      {"eight levels", h + 28, 7 * 4},
      {"storage form 3", h + 12, 0x2504 | 3u << 16},
      {"plain form of a packed raster", h + 12, 0x2504 | 1u << 16},
      {"data chunk longer than the sizes", h + 64 + 4, 0xFFFF},
      {"width past the largest texture", h + 0, 939524112},
      {"height 0", h + 4, 0},
  };
  for (const auto& d : damage) {
    std::vector<uint8_t> bytes = good;
    PutWord(bytes, d.at, d.value);
    // Takes away an error left by an earlier case, so that the one found below belongs to this
    // read.
    RwErrorGet(nullptr);
    EXPECT_EQ(Read(bytes), nullptr) << d.name;
    ErrorRecord e{0, 0};
    EXPECT_TRUE(RwErrorGet(&e)) << d.name;
  }
  // A header chunk longer than its 64 bytes: the excess is skipped, never stored.
  std::vector<uint8_t> longer = good;
  PutWord(longer, h - 12 + 4, 64 + 16);
  longer.insert(longer.begin() + long(h + 64), 16, 0xEE);
  // The raster chunk encloses the header chunk, so its length must grow too. Its body starts at h
  // - 12 and runs to the end of the record.
  PutWord(longer, h - 24 + 4, uint32_t(longer.size() - (h - 12)));
  Texture* back = Read(longer);
  ASSERT_NE(back, nullptr);
  RwTextureRelease(back);
  // A short file.
  std::vector<uint8_t> cut(good.begin(), good.end() - 100);
  EXPECT_EQ(Read(cut), nullptr);
  // Another platform's texture.
  std::vector<uint8_t> other = good;
  // Offset 12 is the first word after the platform chunk's header, where the platform tag is
  // stored.
  PutWord(other, 12, 0x00325350);
  EXPECT_EQ(Read(other), nullptr);
  RwTextureRelease(t);
}

}  // namespace
