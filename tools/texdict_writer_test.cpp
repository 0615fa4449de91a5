/*
 * Checks the writer by round trip: pictures made with TgaImage go into a temporary folder, Build
 * packs them, and the engine's own reader loads the bytes back for comparison. The fixture starts
 * the engine and makes a new folder for each test, then stops the one and removes the other. Two
 * further tests pin the error text for absent and empty pictures.
 */
#include "tools/texdict_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

class TexDictWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/texdict_writer_test.XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    ASSERT_TRUE(texdict::EngineStart());
  }
  void TearDown() override {
    texdict::EngineStop();
    std::filesystem::remove_all(folder);
  }
  void Picture(const std::string& name, int32_t w, int32_t h, const std::vector<uint32_t>& rgba) {
    std::vector<uint8_t> tga = texdict::TgaImage(w, h, rgba);
    std::ofstream(folder + "/" + name + ".tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
  }
  // A null result means that no dictionary chunk was found or that it could not be read; otherwise
  // the caller frees the dictionary.
  TextureDictionary* Read(std::vector<uint8_t>& bytes) {
    StreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
    TextureDictionary* d = nullptr;
    if (RwStreamChunkSeek(s, RwChunkTexDictionary, nullptr, nullptr)) d = RwTextureDictionaryChunkRead(s);
    RwStreamUnbind(s, nullptr);
    return d;
  }
  std::string folder;
};

TEST_F(TexDictWriter, PicturesBecomeADictionaryTheEngineReads) {
  // Two words over an even width of 16 repeat in step with the rows, giving vertical stripes.
  Picture("grass", 16, 16, {0xFF00A000u, 0xFF008000u});
  Picture("sign", 100, 60, {0xFF0000FFu});
  Picture("signa", 100, 60, {0x00000000u, 0xFFFFFFFFu});
  Picture("ball", 32, 32, {0xFFFFFFFFu});
  std::vector<texdict::Source> sources = {{"grass", "", 0x2201, false}, {"sign", "signa", 0x1101, false},
                                          {"ball", "", 0x1106, true}};
  std::vector<uint8_t> bytes, again;
  std::string error;
  ASSERT_TRUE(texdict::Build(folder, sources, &bytes, &error)) << error;
  ASSERT_TRUE(texdict::Build(folder, sources, &again, &error)) << error;
  EXPECT_EQ(bytes, again);  // the same pictures give the same file
  TextureDictionary* d = Read(bytes);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(RwTextureDictionaryCount(d), 3);
  Texture* grass = RwTextureDictionaryLookup(d, "grass");
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->filterAddressing, 0x2201u);
  EXPECT_EQ(grass->raster->width, 16);
  Texture* sign = RwTextureDictionaryLookup(d, "sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_STREQ(sign->mask, "signa");
  // Each side drops to the power of two below it: 100 to 64, and 60 to 32 although 64 is nearer.
  EXPECT_EQ(sign->raster->width, 64);  // a power of two, as the game reads it
  EXPECT_EQ(sign->raster->height, 32);
  Texture* ball = RwTextureDictionaryLookup(d, "ball");
  ASSERT_NE(ball, nullptr);
  // Three levels, not the six that halving 32 down to 1 would give.
  EXPECT_EQ(RwRasterMipCountGet(ball->raster), 3);
  RwTextureDictionaryFree(d);

  std::string path = folder + "/out.tex";
  ASSERT_TRUE(texdict::WriteFile(path, folder, sources, &error)) << error;
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
}

TEST_F(TexDictWriter, MissingPictureIsReported) {
  std::vector<uint8_t> bytes;
  std::string error;
  // With no file there is no header to check, so the failure comes from RwTextureObtain.
  EXPECT_FALSE(texdict::Build(folder, {{"absent", "", 0x1101, false}}, &bytes, &error));
  EXPECT_NE(error.find("absent.tga"), std::string::npos);
}

TEST_F(TexDictWriter, APictureWithoutPixelsIsRefused) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}}) {
    // With no pixels the file is just the 18-byte header, and the empty colour list is never
    // indexed.
    Picture("empty", w, h, {});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(texdict::Build(folder, {{"empty", "", 0x1101, false}}, &bytes, &error)) << w << " x " << h;
    // Matching the size text shows that the size check refused the picture, not a failed load.
    EXPECT_NE(error.find("empty.tga is " + std::to_string(w) + " x " + std::to_string(h) + ": a picture needs"),
              std::string::npos)
        << error;
  }
}

}  // namespace
