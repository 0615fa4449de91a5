/*
 * Exercises the texture module through its public calls, from finding names and counting
 * references to building rasters from pictures. The tests share a fixture whose helper makes small
 * named textures, while the reading tests register pictures by file name and check which files
 * were opened. Reference counts are followed by hand: a dictionary holds one reference for each
 * texture, and a test releases what it obtained. Module switches and posted errors outlive a
 * single call, so tests clear or reset them around the steps that depend on them.
 */
#include "vevuz/src/batextur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vevuz/src/baraster.h"
#include "vevuz/src/rwtest_textures.h"

namespace {

using rwtest::Rgba;
using rwtest::TakeError;

class Textures : public rwtest::TextureTest {
 protected:
  // The single reference from the make passes to the dictionary when one is given, so tests don't
  // release these textures unless they added a reference or want the texture gone.
  Texture* Named(const char* name, TextureDictionary* into) {
    Texture* t = RwTextureMake(RwRasterMake(4, 4, 0, 0x0504));
    RwTextureNameAssign(t, name);
    if (into) RwTextureDictionaryInsert(into, t);
    return t;
  }
};

TEST_F(Textures, ObtainFindsNamesWithoutRegardToCase) {
  TextureDictionary* d = RwTextureDictionaryCurrentGet();
  ASSERT_NE(d, nullptr);  // the default dictionary, current from the start
  Texture* grass = Named("grass", d);
  Named("dirt", d);
  EXPECT_EQ(RwTextureObtain("Grass", nullptr), grass);
  EXPECT_EQ(grass->refCount, 2);
  // Neither a null nor an empty mask name affects the search; each hit adds one reference.
  EXPECT_EQ(RwTextureObtain("GRASS", ""), grass);
  EXPECT_EQ(grass->refCount, 3);
  EXPECT_EQ(RwTextureDictionaryLookup(d, "DiRt")->refCount, 1);  // a lookup adds no reference
  // A name that cannot be read: the core's code 22.
  TakeError();
  EXPECT_EQ(RwTextureObtain("nowhere", nullptr), nullptr);
  EXPECT_EQ(TakeError().code, RwErrNoTexture);
  // Two releases match the two successful requests and bring the count from 3 to 1, the reference
  // the dictionary gives up when it is freed.
  RwTextureRelease(grass);
  RwTextureRelease(grass);
}

TEST_F(Textures, WithoutCurrentDictionaryTheNewestDictionaryWins) {
  TextureDictionary* older = RwTextureDictionaryMake();
  TextureDictionary* newer = RwTextureDictionaryMake();
  Named("seat", older);
  Texture* wanted = Named("seat", newer);
  // Setting no current dictionary makes the request walk the ring, where the newer dictionary
  // stands in front of the older.
  RwTextureDictionaryCurrentSet(nullptr);
  EXPECT_EQ(RwTextureObtain("SEAT", nullptr), wanted);
  // Takes the count from 2 back to 1, so that freeing the newer dictionary destroys the texture.
  RwTextureRelease(wanted);
  RwTextureDictionaryFree(older);
  RwTextureDictionaryFree(newer);
}

TEST_F(Textures, FreeingADictionaryDetachesWhatOthersStillHold) {
  TextureDictionary* d = RwTextureDictionaryMake();
  RwTextureDictionaryCurrentSet(d);
  Texture* kept = Named("kept", d);
  Named("dropped", d);
  RwTextureAddRef(kept);  // a material still holds it
  ASSERT_TRUE(RwTextureDictionaryFree(d));
  // Freeing the current dictionary leaves none current; the default one is not put back.
  EXPECT_EQ(RwTextureDictionaryCurrentGet(), nullptr);
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(kept->dictionary, nullptr);  // no pointer into the freed dictionary
  // The freed record is reused; the later release must not touch it.
  TextureDictionary* again = RwTextureDictionaryMake();
  Named("other", again);
  // This is the last reference. As the dictionary pointer is null, the release unlinks nothing,
  // and the count of 1 below shows that the new ring was left alone.
  ASSERT_TRUE(RwTextureRelease(kept));
  EXPECT_EQ(RwTextureDictionaryCount(again), 1);
  RwTextureDictionaryFree(again);
}

TEST_F(Textures, InsertMovesAndVisitMayRelease) {
  TextureDictionary* a = RwTextureDictionaryMake();
  TextureDictionary* b = RwTextureDictionaryMake();
  Texture* t1 = Named("one", a);
  Named("two", a);
  // The texture leaves the first ring as it enters the second, which the two counts of 1 confirm.
  RwTextureDictionaryInsert(b, t1);
  EXPECT_EQ(t1->dictionary, b);
  EXPECT_EQ(RwTextureDictionaryCount(a), 1);
  EXPECT_EQ(RwTextureDictionaryCount(b), 1);
  Named("three", a);
  std::vector<std::string> seen;
  RwTextureDictionaryVisit(
      a,
      [](Texture* t, void* data) -> Texture* {
        // The name is copied first because the release drops the only reference and the record is
        // gone afterwards. The walk goes on from the link it saved before the call.
        static_cast<std::vector<std::string>*>(data)->push_back(t->name);
        RwTextureRelease(t);
        return t;
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"three", "two"}));  // from the front
  EXPECT_EQ(RwTextureDictionaryCount(a), 0);
  RwTextureDictionaryFree(a);
  RwTextureDictionaryFree(b);
}

TEST_F(Textures, NamesAreCutTo31Characters) {
  // A texture without a raster is valid, and its last release skips freeing one.
  Texture* t = RwTextureMake(nullptr);
  const std::string longName(40, 'x');
  TakeError();
  RwTextureNameAssign(t, longName.c_str());
  EXPECT_EQ(std::string(t->name), longName.substr(0, 31));
  EXPECT_EQ(TakeError().code, RwErrNameCut);
  // 31 characters is the longest name that fits in 32 bytes with its terminator, so no error is
  // posted.
  RwTextureMaskNameAssign(t, std::string(31, 'm').c_str());
  EXPECT_EQ(std::strlen(t->mask), 31u);
  EXPECT_EQ(TakeError().code, 0);
  EXPECT_EQ(t->filterAddressing, RwTextureDefaultModes);
  RwTextureRelease(t);
}

// Covers both ends of the suffix range: levels 1 and 15 get a digit, while 0 and 16 leave the
// names alone and still return 1.
TEST_F(Textures, DefaultMipLevelNames) {
  struct Case {
    int32_t level;
    const char* name;
    const char* mask;
  } cases[] = {{0, "ball", "shade"}, {1, "ballm1", "shadem1"}, {3, "ballm3", "shadem3"},
               {12, "ballmc", "shademc"}, {15, "ballmf", "shademf"}, {16, "ball", "shade"}};
  for (const Case& c : cases) {
    // The suffix is appended in place, so each case starts from fresh buffers with room to spare.
    char name[64] = "ball", mask[64] = "shade", empty[8] = "";
    EXPECT_EQ(RwTextureMipNameApply(name, mask, c.level, 0x0004), 1);
    EXPECT_STREQ(name, c.name) << c.level;
    EXPECT_STREQ(mask, c.mask) << c.level;
    char other[64] = "ball";
    RwTextureMipNameApply(other, empty, c.level, 0x0004);
    EXPECT_STREQ(empty, "") << c.level;  // an empty mask name stays empty
  }
}

TEST_F(Textures, PalettisedPictureBecomesAPowerOfTwoTexture) {
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  for (uint32_t i = 0; i < 256; ++i) palette.push_back(Rgba(i, 255 - i, (i * 3) % 256));
  // Each index is twice the column plus the row's parity, so values run from 0 to 199: column 99
  // of an odd row gives 99 * 2 + 1.
  for (uint32_t i = 0; i < 100 * 60; ++i) indices.push_back(uint8_t((i % 100) * 2 + (i / 100) % 2));
  Add("crowd.pic", {100, 60, 8, palette, indices});
  Texture* t = RwTextureObtain("crowd", nullptr);
  ASSERT_NE(t, nullptr);
  // One read is expected: without a mask name or mipmapping, no other file is opened.
  EXPECT_EQ(Reads(), (std::vector<std::string>{"crowd.pic"}));
  EXPECT_STREQ(t->name, "crowd");
  EXPECT_EQ(t->dictionary, RwTextureDictionaryCurrentGet());
  Raster* r = t->raster;
  // Both sides go down to a power of two, 100 to 64 and 60 to 32, even though 128 and 64 are
  // nearer.
  EXPECT_EQ(r->width, 64);
  EXPECT_EQ(r->height, 32);
  EXPECT_EQ(r->depth, 8);
  EXPECT_EQ(r->format & 0x20, 0x20);  // 256 colours again after resampling
  EXPECT_EQ(r->privateFlags & RwRasterGammaCorrected, RwRasterGammaCorrected);
  RwTextureRelease(t);
}

TEST_F(Textures, MaskedPictureGetsAlphaFromTheMask) {
  Add("fence.pic", {4, 4, 32, {Rgba(10, 20, 30)}, {}});
  // The mask alternates black and white. Black must give alpha 0 and white alpha 255, while the
  // colour still comes from the first picture.
  Add("fencea.pic", {4, 4, 32, {Rgba(0, 0, 0), Rgba(255, 255, 255)}, {}});
  Texture* t = RwTextureObtain("fence", "fencea");
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->mask, "fencea");
  Image* back = RwImageMake(4, 4, 32);
  RwImagePixelsAlloc(back);
  ASSERT_NE(RwImageFromRaster(back, t->raster), nullptr);
  EXPECT_EQ(rwtest::PixelAt(back, 0, 0), Rgba(10, 20, 30, 0));
  EXPECT_EQ(rwtest::PixelAt(back, 1, 0), Rgba(10, 20, 30, 255));
  RwImageFree(back);
  RwTextureRelease(t);
}

TEST_F(Textures, MipmappedReadsFromFilesOrComputesLevels) {
  // Each level file has its own colour, so a pixel tells whether its level came from a file or was
  // computed from the red base.
  const std::vector<uint32_t> red = {Rgba(255, 0, 0)}, green = {Rgba(0, 255, 0)}, blue = {Rgba(0, 0, 255)};
  Add("mip_ball.pic", {32, 32, 32, red, {}});
  Add("mip_ballm1.pic", {16, 16, 32, green, {}});
  Add("mip_ballm2.pic", {8, 8, 32, blue, {}});
  Add("ball.pic", {32, 32, 32, red, {}});
  // Both switches belong to the module and stay on for every read in this test, until they are
  // turned off at the end.
  RwTextureMipmapSet(true);
  RwTextureAutoMipSet(true);
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    uint32_t level1, level2;
  } cases[] = {
      {"mip_ball", {"mip_ball.pic", "mip_ballm1.pic", "mip_ballm2.pic"}, Rgba(0, 255, 0), Rgba(0, 0, 255)},
      {"ball", {"ball.pic"}, Rgba(255, 0, 0), Rgba(255, 0, 0)},
  };
  for (const Case& c : cases) {
    // Drops the file names recorded for the previous case, so the comparison covers this request
    // alone.
    Reads().clear();
    Texture* t = RwTextureObtain(c.name, nullptr);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(Reads(), c.reads) << c.name;
    Raster* r = t->raster;
    ASSERT_EQ(RwRasterMipCountGet(r), 3) << c.name;
    const uint32_t expected[] = {Rgba(255, 0, 0), c.level1, c.level2};
    for (int32_t level = 0; level < 3; ++level) {
      ASSERT_NE(RwRasterPixelsLock(r, level, RwRasterLockRead), nullptr);
      // While a level is locked the raster reports that level's size, so the image is made after
      // the lock: 32, 16 and 8 pixels wide.
      Image* back = RwImageMake(r->width, r->height, 32);
      RwImagePixelsAlloc(back);
      ASSERT_NE(RwImageFromRaster(back, r), nullptr);  // the locked level, as the device reads it back
      EXPECT_EQ(back->width, 32 >> level);
      EXPECT_EQ(rwtest::PixelAt(back, back->width - 1, back->height - 1), expected[level]) << c.name << " " << level;
      RwImageFree(back);
      RwRasterPixelsUnlock(r);
    }
    RwTextureRelease(t);
  }
  // A palettised picture with computed levels: every level is written through the one
  // palette the levels share; rows of red and blue average to purple one level down.
  std::vector<uint8_t> rows;
  // The index is the parity of the row, so even rows are red and odd rows are blue.
  for (int32_t i = 0; i < 32 * 32; ++i) rows.push_back(uint8_t((i / 32) % 2));
  Add("flag.pic", {32, 32, 8, {Rgba(255, 0, 0), Rgba(0, 0, 255)}, rows});
  Texture* flag = RwTextureObtain("flag", nullptr);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->raster->format & 0xB0, 0xB0);  // 8-bit palette, mipmapped, automatic levels
  ASSERT_NE(RwRasterPixelsLock(flag->raster, 1, RwRasterLockRead), nullptr);
  Image* level1 = RwImageMake(16, 16, 32);
  RwImagePixelsAlloc(level1);
  ASSERT_NE(RwImageFromRaster(level1, flag->raster), nullptr);
  RwRasterPixelsUnlock(flag->raster);
  // With 2 by 2 averaging, row 5 comes from rows 10 and 11, one red and one blue. Half of 255 is
  // 127.5, hence 128 with a tolerance of 1 for rounding and the palette.
  uint32_t purple = rwtest::PixelAt(level1, 5, 5);
  EXPECT_NEAR(int(purple & 0xFF), 128, 1);
  EXPECT_NEAR(int((purple >> 16) & 0xFF), 128, 1);
  // Averaging opaque pixels must leave the result opaque.
  EXPECT_EQ(purple >> 24, 255u);
  RwImageFree(level1);
  RwTextureRelease(flag);
  // A missing level file fails the whole read and leaves nothing behind.
  Add("mip_bad.pic", {32, 32, 32, red, {}});
  EXPECT_EQ(RwTextureObtain("mip_bad", nullptr), nullptr);
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
}

// A plugin that cannot build its part undoes the make.
class TexturePlugin : public Textures {
  void RegisterPlugins() override {
    // Reserves 8 bytes behind each texture, with a constructor that refuses. A negative result
    // would mean that the registration failed, and the test would then prove nothing.
    ASSERT_GE(RwTextureExtensionRegister(8, 0x7F40, rwtest::RefusingConstructor, nullptr, nullptr), 0);
  }
};

TEST_F(TexturePlugin, RefusingConstructorUndoesTheMake) {
  // The null raster leaves the record as the only thing to give back when the constructor refuses.
  // The second function tells the helper how to release a texture that does get made.
  rwtest::ExpectRefusedMakeUndone([] { return RwTextureMake(nullptr); }, [](auto* made) { RwTextureRelease(made); });
}

}  // namespace
