/*
 * Checks the archive layout: directory size around its sector limits, refusal of clashing hashes,
 * entries known only by hash, and a folder tree packed to disk and read back. Expected hashes come
 * from File::HashName on upper-case names with backslashes, so the tests also tie NameHash's
 * normalising to that form.
 */
#include "tools/wad_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/test_disc.h"

namespace {

// memcpy allows any offset but keeps the host's byte order, so the comparisons assume a
// little-endian host.
uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

// The pairs sit on both sides of a sector limit: 255 entries need 4,084 bytes and fit in 4,096,
// while 256 need 4,100.
TEST(WadWriter, DirectorySectors) {
  EXPECT_EQ(wad::DirectorySectors(0), 1u);
  EXPECT_EQ(wad::DirectorySectors(127), 1u);  // 2,036 bytes
  EXPECT_EQ(wad::DirectorySectors(128), 2u);  // 2,052 bytes
  EXPECT_EQ(wad::DirectorySectors(255), 2u);
  EXPECT_EQ(wad::DirectorySectors(256), 3u);
}

TEST(WadWriter, RefusesNamesThatShareAHash) {
  std::vector<uint8_t> out;
  std::string error;
  // The names differ only in case and slash, which normalising removes, so both get one hash.
  EXPECT_FALSE(wad::Build({{"data/a.bin", {1}}, {"DATA\\A.BIN", {2}}}, &out, &error));
  EXPECT_NE(error.find("share the hash"), std::string::npos);
}

// An archive read back holds hashes, not names: entries given by hash pack again as they were,
// and a hash that a named entry shares is refused like two names.
TEST(WadWriter, PacksEntriesGivenByTheirHash) {
  const uint32_t h = wad::NameHash("data/a.bin");
  EXPECT_EQ(h, File::HashName("DATA\\A.BIN"));
  wad::Entry byHash;
  byHash.data = {7, 8};
  byHash.hash = h;
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(wad::Build({byHash}, &out, &error)) << error;
  // The entry count takes bytes 0 to 3, so the first entry's hash is at 4 and its size at 8.
  EXPECT_EQ(Le32(out, 4), h);
  EXPECT_EQ(Le32(out, 8), 2u);
  EXPECT_EQ(out[2048], 7);
  EXPECT_FALSE(wad::Build({byHash, {"DATA/A.BIN", {1}}}, &out, &error));
  EXPECT_NE(error.find("share the hash"), std::string::npos);
}

TEST(WadWriter, PacksATreeUnderItsRelativeNames) {
  namespace fs = std::filesystem;
  std::string root = testdisc::TempDir("wad_writer_test");
  fs::create_directories(root + "/data/stadiums");
  fs::create_directories(root + "/data/models");
  std::ofstream(root + "/data/stadiums/PosInfo.bin", std::ios::binary) << std::string(3000, 'p');
  std::ofstream(root + "/data/models/a.bin", std::ios::binary) << "abc";
  std::vector<wad::Entry> entries;
  std::string error;
  ASSERT_TRUE(wad::CollectTree(root, &entries, &error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "data/models/a.bin");
  EXPECT_EQ(entries[1].name, "data/stadiums/PosInfo.bin");

  // The archive goes inside root, but after CollectTree has listed it, so it is not packed into
  // itself.
  std::string out = root + "/ZOR2002.WAD";
  ASSERT_TRUE(wad::WriteFile(out, entries, &error)) << error;
  std::ifstream f(out, std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Directory (1 sector), "abc" (1 sector), 3,000 bytes (2 sectors).
  ASSERT_EQ(image.size(), 4u * 2048);
  // Offsets and counts are in sectors: the second file starts at 2, after the directory and "abc".
  struct Row {
    uint32_t hash, size, offset, count;
  } rows[] = {
      {File::HashName("DATA\\MODELS\\A.BIN"), 3, 1, 1},
      {File::HashName("DATA\\STADIUMS\\POSINFO.BIN"), 3000, 2, 2},
  };
  EXPECT_EQ(Le32(image, 0), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Le32(image, 4 + 16 * i), rows[i].hash) << i;
    EXPECT_EQ(Le32(image, 8 + 16 * i), rows[i].size) << i;
    EXPECT_EQ(Le32(image, 12 + 16 * i), rows[i].offset) << i;
    EXPECT_EQ(Le32(image, 16 + 16 * i), rows[i].count) << i;
  }
  EXPECT_EQ(std::memcmp(&image[2048], "abc", 3), 0);
  EXPECT_EQ(image[2 * 2048 + 2999], 'p');

  EXPECT_FALSE(wad::CollectTree(root + "/none", &entries, &error));
}

}  // namespace
