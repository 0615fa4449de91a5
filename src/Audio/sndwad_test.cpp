/*
 * Builds small containers with the tools' writer and checks both sides of the reader: lookups in a
 * good container, after a reset and in an empty one, and the stop that a bad index or a damaged
 * directory causes.
 */
#include "src/Audio/sndwad.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/swad_writer.h"

namespace {

std::vector<uint8_t> Container(const std::vector<std::string>& names) {
  std::vector<tools::SwadEntry> e;
  for (const std::string& n : names) e.push_back({n, std::vector<uint8_t>(10, 1)});
  return tools::SwadWrite(e);
}

TEST(Sndwad, NamesAreFoundWithoutRegardToCaseAndExtensionsAreAfterTheLastDot) {
  const std::vector<uint8_t> image = Container({"Sound\\crowd.BNK", "a.b.bnk", "nodot", "dot.", ""});
  SNDWAD r;
  ASSERT_EQ(SNDWAD_SetData(&r, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(SNDWAD_GetCount(&r), 5u);
  EXPECT_EQ(SNDWAD_FindFile(&r, "SOUND\\CROWD.bnk"), 0);
  EXPECT_EQ(SNDWAD_FindFile(&r, "Sound\\crowd.BN"), -1) << "a shorter name is another name";
  EXPECT_EQ(SNDWAD_FindFile(&r, "Sound\\crowd.BNKX"), -1);
  EXPECT_STREQ(SNDWAD_GetExtension(&r, 1), "bnk");
  EXPECT_EQ(SNDWAD_GetExtension(&r, 2), nullptr);
  EXPECT_STREQ(SNDWAD_GetExtension(&r, 3), "");
  EXPECT_EQ(SNDWAD_GetExtension(&r, 4), nullptr);
  EXPECT_EQ(SNDWAD_GetSize(&r, 0), 10u);
  SNDWAD_Reset(&r);
  // After a reset the same calls give zero, -1 and not found instead of stopping on the index.
  EXPECT_EQ(SNDWAD_GetCount(&r), 0u);
  EXPECT_EQ(SNDWAD_GetOffset(&r, 0), -1);
  EXPECT_EQ(SNDWAD_FindFile(&r, "a.b.bnk"), -1);
  const std::vector<uint8_t> empty = Container({});
  ASSERT_EQ(SNDWAD_SetData(&r, empty.data(), static_cast<uint32_t>(empty.size())), 1);
  EXPECT_EQ(SNDWAD_FindFile(&r, "x"), -1);
}

TEST(SndwadDeathTest, ABadIndexOrALyingDirectoryStopsTheProgram) {
  const std::vector<uint8_t> image = Container({"a.tun"});
  SNDWAD r;
  SNDWAD_SetData(&r, image.data(), static_cast<uint32_t>(image.size()));
  // With one entry, 1 is the first index out of range.
  EXPECT_DEATH(SNDWAD_GetName(&r, 1), "<SNDWAD> Invalid index");
  // Offsets 0, 4 and 8 are the magic, the count and the first entry's name offset; the flipped bit
  // turns "SWAD" into "RWAD".
  struct Case {
    const char* what;
    uint32_t offset, value;
  } cases[] = {
      {"magic", 0, 0x44415753u ^ 1u},
      {"count past the image", 4, 1000},
      {"name offset past the image", 8, 100000},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one word alone is wrong.
    std::vector<uint8_t> bad = image;
    std::memcpy(&bad[c.offset], &c.value, 4);
    EXPECT_DEATH(SNDWAD_SetData(&r, bad.data(), static_cast<uint32_t>(bad.size())), "<SNDWAD> Not a valid SWAD file!")
        << c.what;
  }
  std::vector<uint8_t> unterminated = image;
  unterminated.resize(unterminated.size() - 16);  // the name's zero and the data cut off
  unterminated.back() = 'x';
  // 8 + 16 + 5 = 29 bytes are the header, the one entry and the length of "a.tun" without its
  // zero.
  EXPECT_DEATH(SNDWAD_SetData(&r, unterminated.data(), 8 + 16 + 5), "<SNDWAD> Not a valid SWAD file!");
}

}  // namespace
