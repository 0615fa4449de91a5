/*
 * Tests for the user-data plugin, run on a world fixture that has the plugin registered. The list
 * tests build arrays in one list, write it to a memory stream, read it into a second list and
 * compare fields and raw bytes. The damage test then overwrites single words of the bytes kept
 * from that trip and reads them again. The last test reaches the arrays through a real world
 * sector instead of a bare list.
 */
#include "vevuz/plugin/userdata/rpusrdat.h"

#include <cstring>
#include <string>
#include <vector>

#include "vevuz/world/rpworld_testkit.h"

namespace {

class UserDataTest : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    worldtest::WorldTest::RegisterPlugins();
    ASSERT_TRUE(RpUserDataInstall());
  }
  // The lists are freed before the base teardown because their strings come from the engine's
  // memory functions, which must still be in place. Lists a test left empty pass through here as
  // well.
  void TearDown() override {
    RpUserDataListFree(&list);
    RpUserDataListFree(&back);
    worldtest::WorldTest::TearDown();
  }
  // Writes `list` and reads it into `back`; the written bytes are kept.
  void RoundTrip() {
    Stream* w = rwtest::WriteStream();
    ASSERT_TRUE(RpUserDataListStreamWrite(w, &list));
    rwtest::MemoryImage image;
    // The read stream works on the memory of the local image, so it must be unbound before this
    // method returns; the bytes are copied out for the same reason.
    Stream* r = rwtest::Finish(w, image);
    bytes.assign(image.memory.start, image.memory.start + image.memory.length);
    // The size function has to predict the written length exactly, since a chunk header is written
    // before its body.
    EXPECT_EQ(int32_t(bytes.size()), RpUserDataListStreamSize(&list));
    EXPECT_TRUE(RpUserDataListStreamRead(r, int32_t(bytes.size()), &back));
    RwStreamUnbind(r, nullptr);
  }
  // Builds the word from single bytes, lowest first, so offsets that are not multiples of 4 work:
  // the second array below starts at byte 34.
  static int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
  }
  RpUserDataList list{}, back{};
  std::vector<uint8_t> bytes;
};

TEST_F(UserDataTest, ArraysOfEveryFormatGoThroughAChunk) {
  RpUserDataArrayObj* ints = RpUserDataArrayAdd(&list, "walls", rpINTUSERDATA, 3);
  RpUserDataArrayObj* reals = RpUserDataArrayAdd(&list, nullptr, rpREALUSERDATA, 1);
  RpUserDataArrayObj* texts = RpUserDataArrayAdd(&list, "t", rpSTRINGUSERDATA, 2);
  ASSERT_TRUE(ints && reals && texts);
  // Elements are reached through list.arrays from here on, so nothing depends on pointers returned
  // by earlier adds staying valid while the list grows.
  ints = &list.arrays[0];
  static_cast<int32_t*>(ints->data)[0] = 4;
  static_cast<int32_t*>(ints->data)[2] = -7;
  static_cast<float*>(list.arrays[1].data)[0] = 2.5f;
  // Four bytes hold "net" and its zero. The list owns its strings, so this one must come from the
  // engine's allocator; the second string stays null.
  static_cast<char**>(list.arrays[2].data)[0] = static_cast<char*>(RwMemoryFunctionsGet()->alloc(4));
  std::strcpy(static_cast<char**>(list.arrays[2].data)[0], "net");
  RoundTrip();
  // Count, then "walls": L = 6 and the name with its zero; the unnamed array stores 0.
  EXPECT_EQ(WordAt(bytes, 0), 3);
  EXPECT_EQ(WordAt(bytes, 4), 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[8])), "walls");
  // 8 bytes of array count and name length, 6 of name, 8 of format and element count, 12 for three
  // integers: the second array starts at 34.
  const size_t second = 8 + 6 + 8 + 12;
  EXPECT_EQ(WordAt(bytes, second), 0);
  EXPECT_EQ(WordAt(bytes, second + 4), rpREALUSERDATA);
  ASSERT_EQ(back.count, 3);
  EXPECT_STREQ(back.arrays[0].name, "walls");
  EXPECT_EQ(back.arrays[1].name, nullptr);
  EXPECT_EQ(RpUserDataArrayIntGet(&back.arrays[0], 0), 4);
  EXPECT_EQ(RpUserDataArrayIntGet(&back.arrays[0], 2), -7);
  EXPECT_EQ(static_cast<float*>(back.arrays[1].data)[0], 2.5f);
  // A null string is written with length 0 and read back as null.
  EXPECT_STREQ(static_cast<char**>(back.arrays[2].data)[0], "net");
  EXPECT_EQ(static_cast<char**>(back.arrays[2].data)[1], nullptr);
  // Elements outside the array read as 0, and so does a null array.
  for (int32_t i : {-1, 3, 1000}) EXPECT_EQ(RpUserDataArrayIntGet(&back.arrays[0], i), 0) << i;
  EXPECT_EQ(RpUserDataArrayIntGet(nullptr, 0), 0);
  // A copy has strings of its own.
  RpUserDataList copy{};
  ASSERT_TRUE(RpUserDataListCopy(&copy, &back));
  char* original = static_cast<char**>(back.arrays[2].data)[0];
  char* copied = static_cast<char**>(copy.arrays[2].data)[0];
  EXPECT_NE(original, copied);
  EXPECT_STREQ(copied, "net");
  // Freeing resets the count, so the list reads as empty afterwards.
  RpUserDataListFree(&copy);
  EXPECT_EQ(copy.count, 0);
  // Without arrays nothing is written.
  RpUserDataList none{};
  EXPECT_EQ(RpUserDataListStreamSize(&none), 0);
}

TEST_F(UserDataTest, LengthsAreCheckedAgainstTheChunk) {
  RpUserDataArrayAdd(&list, "a", rpINTUSERDATA, 2);
  RpUserDataArrayAdd(&list, "b", rpINTUSERDATA, 1);
  RoundTrip();
  ASSERT_EQ(back.count, 2);
  struct Case {
    const char* what;
    // Offsets follow from the one-letter name: array count at 0, name length at 4, two name bytes
    // at 8, format at 10, element count at 14.
    size_t at;
    int32_t word;
    int32_t firstCount;  // elements the first array keeps
  } cases[] = {
      {"array count past the chunk", 0, 1000, -1},
      {"name length past the chunk", 4, 1 << 20, 0},
      {"element count past the chunk", 4 + 4 + 2 + 4, 1 << 28, 0},
      {"negative element count", 4 + 4 + 2 + 4, -1, 0},
      {"unknown format", 4 + 4 + 2, 9, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = bytes;
    // Overwrites one word of an otherwise good chunk, low byte first; -1 becomes four 0xFF bytes.
    for (int i = 0; i < 4; ++i) bad[c.at + size_t(i)] = uint8_t(uint32_t(c.word) >> (8 * i));
    Stream* s = rwtest::ReadBytes(bad);
    RpUserDataList got{};
    // The chunk read goes on; the failed array and those after it stay empty.
    EXPECT_TRUE(RpUserDataListStreamRead(s, int32_t(bad.size()), &got)) << c.what;
    RwStreamUnbind(s, nullptr);
    // A negative firstCount marks the case where the array count itself is refused and the list
    // gets no arrays at all.
    if (c.firstCount < 0) {
      EXPECT_EQ(got.count, 0) << c.what;
    } else {
      ASSERT_EQ(got.count, 2) << c.what;
      EXPECT_EQ(got.arrays[0].count, c.firstCount) << c.what;
      EXPECT_EQ(got.arrays[0].data, nullptr) << c.what;
      // The second array is intact in the file, but its start depends on the lengths of the first,
      // so it is not read once the first fails.
      EXPECT_EQ(got.arrays[1].count, 0) << c.what;
    }
    RpUserDataListFree(&got);
  }
}

TEST_F(UserDataTest, SectorArraysByNumber) {
  worldfile::Source src;
  RpMaterialObj* m = RpMaterialMake();
  src.materials = {m};
  src.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  src.triangles = {{{0, 1, 2}, 0}};
  RpWorldObj* world = worldfile::WorldBuild(src);
  RpMaterialRelease(m);
  ASSERT_NE(world, nullptr);
  RpWorldSectorObj* sector = worldtest::Sectors(world)[0];
  // The list is there, with no arrays, before anything has been added to the sector.
  EXPECT_EQ(RpUserDataSectorListGet(sector)->count, 0);
  EXPECT_EQ(RpUserDataSectorArrayGet(sector, 0), nullptr);
  RpUserDataArrayAdd(RpUserDataSectorListGet(sector), nullptr, rpINTUSERDATA, 1);
  EXPECT_NE(RpUserDataSectorArrayGet(sector, 0), nullptr);
  EXPECT_EQ(RpUserDataSectorArrayGet(sector, 1), nullptr);  // n = count
  EXPECT_EQ(RpUserDataSectorArrayGet(sector, -1), nullptr);
  EXPECT_EQ(RpUserDataElementSizeGet(rpSTRINGUSERDATA), 4);
  EXPECT_EQ(RpUserDataElementSizeGet(4), 0);
  RpWorldFree(world);
}

}  // namespace
