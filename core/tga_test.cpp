/*
 * Builds small TGA pictures byte by byte in memory and checks the images the reader makes of them.
 * A test fills in a TgaFile, Make turns it into file bytes, and Read passes those through a memory
 * file to TgaReadFile; pixels and palette entries are then compared with values worked out by
 * hand. ReadPrinting does the same while capturing standard output, for the cases where the
 * printed message matters. The engine and the file layer's hooks are brought up once for the whole
 * suite, and an image a test gets back is its own to free with RwImageFree.
 */
#include "core/tga.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/file.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimage.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The defaults describe an uncompressed 2 x 2 true-colour picture of 24 bits, stored bottom-up,
// which needs 12 bytes of data. Nothing ties the sizes to the contents of map and data, so a test
// can state one length and supply another to imitate a damaged file.
struct TgaFile {
  int type = 2;
  int width = 2;
  int height = 2;
  int bits = 24;
  int descriptor = 0;
  int mapType = 0;
  int mapFirst = 0;
  int mapLength = 0;
  int mapBits = 0;
  Bytes id;
  Bytes map;
  Bytes data;

  // Lays out the 18-byte header, then the identifier, the colour map and the pixels, in the order
  // the reader consumes them. Two-byte fields go low byte first: a width of 257 becomes 1, 1. The
  // identifier's length comes from id itself and has one byte, so id may hold at most 255 bytes.
  Bytes Make() const {
    Bytes b = {uint8_t(id.size()), uint8_t(mapType), uint8_t(type),
               uint8_t(mapFirst), uint8_t(mapFirst >> 8), uint8_t(mapLength), uint8_t(mapLength >> 8), uint8_t(mapBits),
               0, 0, 0, 0,
               uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), uint8_t(bits),
               uint8_t(descriptor)};
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
  }
};

// Memory files come from the file layer's records, which exist while its hooks are in;
// images come from the engine's image module, which exists while the engine runs.
class Tga : public ::testing::Test {
 protected:
  // The engine must be set up, opened and running, in that order, before the hooks go in. The &&
  // stops at the first step that fails, and the assertion then returns before the hooks are
  // installed.
  static void SetUpTestSuite() {
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048) && RwEngineDeviceOpen(params) && RwEngineRun());
    File::InstallEngineHooks(nullptr, 0, 0);
  }
  // Undoes the set-up in reverse, so the hooks are taken out while the engine is still running.
  static void TearDownTestSuite() {
    File::RemoveEngineHooks(nullptr, 0, 0);
    RwEngineHalt();
    RwEngineDeviceClose();
    RwEngineTeardown();
  }
};

// The file is closed before returning, so bytes has to live only as long as the call. The null
// check is a plain if because gtest's ASSERT macros cannot be used in a function that returns a
// value.
Image* Read(const Bytes& bytes, const char* name = "test.tga") {
  File* f = File::OpenMemory(bytes.data(), int(bytes.size()));
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return nullptr;
  Image* image = TgaReadFile(f, name);
  File::Close(f);
  return image;
}

// Reads and returns what was printed.
std::string ReadPrinting(const Bytes& bytes, Image** image) {
  // Catches whatever goes to standard output during the read, both the refusal messages and the
  // note about a 4-bit texture. The image goes out through the pointer because the text is the
  // return value.
  testing::internal::CaptureStdout();
  *image = Read(bytes);
  return testing::internal::GetCapturedStdout();
}

// Steps four bytes a pixel, so it suits 32-bit images only; rows are found by stride, which need
// not equal the width in bytes.
Bytes Pixel(const Image* image, int x, int y) {
  const uint8_t* p = image->pixels + y * image->stride + 4 * x;
  return Bytes(p, p + 4);
}

// Four bytes in the order red, green, blue, alpha. Needs a paletted image, as a 32-bit one has a
// null palette, and in a 4-bit image i must stay below 16.
Bytes Entry(const Image* image, int i) { return Bytes(image->palette + 4 * i, image->palette + 4 * i + 4); }

// ---- true colour ----

TEST_F(Tga, TrueColourRowOrderMirroringAndAlpha) {
  // File pixels (blue, green, red[, alpha]) numbered by their order in the file.
  const Bytes p24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes p32 = {1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60, 10, 11, 12, 70};
  const Bytes rgb[4] = {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}, {12, 11, 10}};  // file pixel i as red, green, blue
  const uint8_t a32[4] = {40, 50, 60, 70};
  struct Case {
    int bits, descriptor;
    // Worked example for descriptor 0x10: file pixel 0 is in the first row read, which lands on y
    // = 1, and mirroring sends it to x = 1, so its position is 1 * 2 + 1 = 3.
    int at[4];  // image position (y * 2 + x) of file pixel i
    // True only for 32-bit pixels with a non-zero low half of the descriptor byte; otherwise the
    // reader writes 255, whatever the file's fourth byte holds.
    bool keepsAlpha;
  } cases[] = {
      {24, 0x00, {2, 3, 0, 1}, false},  // bottom-up: the file's first row is the image's last
      {24, 0x20, {0, 1, 2, 3}, false},  // top-down
      {24, 0x10, {3, 2, 1, 0}, false},  // bottom-up, right to left
      {24, 0x30, {1, 0, 3, 2}, false},  // top-down, right to left
      {32, 0x00, {2, 3, 0, 1}, false},  // no attribute bits: alpha is 255
      {32, 0x08, {2, 3, 0, 1}, true},   // 8 attribute bits: alpha from the file
      {32, 0x28, {0, 1, 2, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, descriptor " << c.descriptor);
    TgaFile t;
    t.bits = c.bits;
    t.descriptor = c.descriptor;
    t.data = c.bits == 24 ? p24 : p32;
    Image* image = Read(t.Make());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, 32);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->palette, nullptr);
    for (int i = 0; i < 4; ++i) {
      Bytes want = rgb[i];
      want.push_back(c.keepsAlpha ? a32[i] : 255);
      EXPECT_EQ(Pixel(image, c.at[i] % 2, c.at[i] / 2), want) << "file pixel " << i;
    }
    RwImageFree(image);
  }
}

TEST_F(Tga, FifteenAndSixteenBitPixels) {
  // 0x7C00 red, 0x03E0 green, 0x001F blue, bit 15 the attribute bit.
  const Bytes data = {0x00, 0x7C, 0xE0, 0x83, 0x1F, 0x00, 0xFF, 0xFF};
  // The data reads low byte first as 0x7C00, 0x83E0, 0x001F and 0xFFFF, so the second and fourth
  // pixels have the attribute bit set. A full 5-bit channel gives 31 << 3 = 248, not 255. The
  // attribute bit decides alpha only at 16 bits with attribute bits declared in the descriptor, as
  // in 0x21; at 15 bits it is ignored.
  struct Case {
    int bits, descriptor;
    Bytes want[4];
  } cases[] = {
      {15, 0x20, {{248, 0, 0, 255}, {0, 248, 0, 255}, {0, 0, 248, 255}, {248, 248, 248, 255}}},
      {16, 0x20, {{248, 0, 0, 255}, {0, 248, 0, 255}, {0, 0, 248, 255}, {248, 248, 248, 255}}},
      {16, 0x21, {{248, 0, 0, 0}, {0, 248, 0, 255}, {0, 0, 248, 0}, {248, 248, 248, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, descriptor " << c.descriptor);
    TgaFile t;
    t.width = 4;
    t.height = 1;
    t.bits = c.bits;
    t.descriptor = c.descriptor;
    t.data = data;
    Image* image = Read(t.Make());
    ASSERT_NE(image, nullptr);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(image, x, 0), c.want[x]) << x;
    RwImageFree(image);
  }
}

// ---- colour-mapped and greyscale ----

TEST_F(Tga, ColourMapEntriesBecomeThePalette) {
  // Only 32-bit map entries bring their own alpha. The 16-bit case has one entry with bit 15 clear
  // (0x7C00) and one with it set (0x801F), and both must come out with alpha 255.
  struct Case {
    int mapBits;
    Bytes map;  // two entries
    Bytes want[2];
  } cases[] = {
      {24, {1, 2, 3, 4, 5, 6}, {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      {32, {1, 2, 3, 9, 4, 5, 6, 10}, {{3, 2, 1, 9}, {6, 5, 4, 10}}},
      {16, {0x00, 0x7C, 0x1F, 0x80}, {{248, 0, 0, 255}, {0, 0, 248, 255}}},
      {15, {0xE0, 0x03, 0xFF, 0x7F}, {{0, 248, 0, 255}, {248, 248, 248, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapBits);
    TgaFile t;
    t.type = 1;
    t.bits = 8;
    t.descriptor = 0x20;
    t.mapType = 1;
    t.mapLength = 2;
    t.mapBits = c.mapBits;
    t.map = c.map;
    t.id = {'h', 'i', '!'};           // skipped
    t.data = {0, 1, 16, 200};         // index 16 keeps the image 8-bit
    Image* image = Read(t.Make());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, 8);
    EXPECT_EQ(Entry(image, 0), c.want[0]);
    EXPECT_EQ(Entry(image, 1), c.want[1]);
    EXPECT_EQ(Entry(image, 2), (Bytes{2, 2, 2, 255}));  // beyond the map: grey
    EXPECT_EQ(Entry(image, 255), (Bytes{255, 255, 255, 255}));
    const uint8_t* row0 = image->pixels;
    const uint8_t* row1 = image->pixels + image->stride;
    EXPECT_EQ(Bytes(row0, row0 + 2), (Bytes{0, 1}));
    EXPECT_EQ(Bytes(row1, row1 + 2), (Bytes{16, 200}));
    RwImageFree(image);
  }
}

TEST_F(Tga, SmallIndexesMakeAFourBitImage) {
  // An image drops to 4 bits when no index exceeds 15. It still stores one index per byte, which
  // is why row0 can be compared byte for byte at either depth. For descriptor 0x10 the file's
  // second row, 15 and 7, becomes image row 0 and is mirrored to 7, 15.
  struct Case {
    int type, descriptor;
    Bytes data;
    int depth;
    Bytes row0;  // image row 0
  } cases[] = {
      {3, 0x20, {0, 5, 15, 7}, 4, {0, 5}},
      {3, 0x00, {0, 5, 15, 7}, 4, {15, 7}},   // bottom-up
      {3, 0x10, {0, 5, 15, 7}, 4, {7, 15}},   // bottom-up, right to left
      {3, 0x20, {0, 5, 16, 7}, 8, {0, 5}},    // one index of 16 keeps 8 bits
      {1, 0x20, {1, 2, 3, 4}, 4, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " descriptor " << c.descriptor);
    TgaFile t;
    t.type = c.type;
    t.bits = 8;
    t.descriptor = c.descriptor;
    t.data = c.data;
    if (c.type == 1) {
      t.mapType = 1;
      t.mapLength = 16;
      t.mapBits = 24;
      // Map entries are stored blue, green, red: entry 9 is written as 9, 109, 7 and is expected
      // back as 7, 109, 9.
      for (int i = 0; i < 16; ++i) t.map.insert(t.map.end(), {uint8_t(i), uint8_t(i + 100), 7});
    }
    Image* image = nullptr;
    std::string out = ReadPrinting(t.Make(), &image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, c.depth);
    EXPECT_EQ(out, c.depth == 4 ? "Found 4 bit texture : test.tga\n" : "");
    EXPECT_EQ(Bytes(image->pixels, image->pixels + 2), c.row0);
    EXPECT_EQ(Entry(image, 9), c.type == 1 ? (Bytes{7, 109, 9, 255}) : (Bytes{9, 9, 9, 255}));
    // Entry 200 exists only in the 8-bit image; the 4-bit one receives just the first 16 entries.
    if (c.depth == 8) {
      EXPECT_EQ(Entry(image, 200), (Bytes{200, 200, 200, 255}));  // grey palette
    }
    RwImageFree(image);
  }
}

// ---- run-length coding ----

TEST_F(Tga, RunLengthRows) {
  // True colour, 24 bits, 4 x 2, top-down: a run of 3 and a raw pixel; a raw pair and a run of 2.
  TgaFile t;
  t.type = 10;
  t.width = 4;
  t.bits = 24;
  t.descriptor = 0x20;
  // A packet's low seven bits plus one give its pixel count and the top bit marks a run: 0x82
  // repeats one pixel three times, 0x01 is followed by two separate pixels. The counts add up to 4
  // in both rows, since a packet may not cross a row's end.
  t.data = {0x82, 1, 2, 3, 0x00, 4, 5, 6, 0x01, 7, 8, 9, 10, 11, 12, 0x81, 13, 14, 15};
  Image* image = Read(t.Make());
  ASSERT_NE(image, nullptr);
  const Bytes want[2][4] = {{{3, 2, 1, 255}, {3, 2, 1, 255}, {3, 2, 1, 255}, {6, 5, 4, 255}},
                            {{9, 8, 7, 255}, {12, 11, 10, 255}, {15, 14, 13, 255}, {15, 14, 13, 255}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(image, x, y), want[y][x]) << x << "," << y;
  RwImageFree(image);

  // Greyscale, coded, bottom-up: indices above 15 keep 8 bits.
  TgaFile g;
  g.type = 11;
  g.width = 3;
  g.bits = 8;
  // The first coded row, a run of three 20s, ends up in image row 1 because the file is bottom-up.
  // 0x80 is a run of just one pixel.
  g.data = {0x82, 20, 0x01, 30, 31, 0x80, 32};
  image = Read(g.Make());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->depth, 8);
  EXPECT_EQ(Bytes(image->pixels, image->pixels + 3), (Bytes{30, 31, 32}));
  EXPECT_EQ(Bytes(image->pixels + image->stride, image->pixels + image->stride + 3), (Bytes{20, 20, 20}));
  RwImageFree(image);

  // Colour-mapped, coded (type 9), 32-bit pixels into a 4-bit image.
  TgaFile m;
  m.type = 9;
  m.width = 2;
  m.height = 1;
  m.bits = 8;
  m.mapType = 1;
  m.mapLength = 1;
  m.mapBits = 32;
  // The fourth byte becomes the entry's alpha although the descriptor declares no attribute bits;
  // those matter only for true-colour pixels.
  m.map = {1, 2, 3, 4};
  m.data = {0x81, 0};
  std::string out = ReadPrinting(m.Make(), &image);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->depth, 4);
  EXPECT_EQ(Entry(image, 0), (Bytes{3, 2, 1, 4}));
  EXPECT_EQ(Bytes(image->pixels, image->pixels + 2), (Bytes{0, 0}));
  RwImageFree(image);
}

// ---- files this reader refuses ----

TEST_F(Tga, RefusedFilesFailWithAMessage) {
  // Reading the unchanged file first shows that it is accepted, so a refusal of a variant below
  // comes from the change made to it.
  TgaFile good;  // 2 x 2, 24 bits
  good.data = Bytes(12, 7);
  Image* fine = Read(good.Make());
  ASSERT_NE(fine, nullptr);
  RwImageFree(fine);

  struct Case {
    const char* what;
    Bytes file;
    const char* message;  // empty: refused without a message
  };
  std::vector<Case> cases;
  // Changes a fresh copy of the good file, so the cases do not affect one another, and stores the
  // finished bytes.
  auto with = [&](const char* what, auto change, const char* message) {
    TgaFile t = good;
    change(t);
    cases.push_back({what, t.Make(), message});
  };
  with("type with bit 7", [](TgaFile& t) { t.type = 0x82; }, "image type not supported");
  with("type 4", [](TgaFile& t) { t.type = 4; }, "image type not supported");
  with("type 0 (no image)", [](TgaFile& t) { t.type = 0; }, "image type not supported");
  with("true colour of 12 bits", [](TgaFile& t) { t.bits = 12; }, "pixel depth not supported");
  with("true colour of 8 bits", [](TgaFile& t) { t.bits = 8; }, "pixel depth not supported");
  with("colour-mapped of 16 bits", [](TgaFile& t) { t.type = 1; t.bits = 16; }, "pixel depth not supported");
  with("greyscale of 24 bits", [](TgaFile& t) { t.type = 3; }, "pixel depth not supported");
  // The map and the pixels are supplied in full, so that the entry count is the only ground for
  // refusal.
  with("map of 257 entries", [](TgaFile& t) {
    t.type = 1; t.bits = 8; t.mapType = 1; t.mapLength = 257; t.mapBits = 24; t.map = Bytes(257 * 3, 1);
    t.data = Bytes(4, 0);
  }, "colour map longer than 256 entries");
  with("map not from entry 0", [](TgaFile& t) {
    t.type = 1; t.bits = 8; t.mapType = 1; t.mapFirst = 1; t.mapLength = 2; t.mapBits = 24; t.map = Bytes(6, 1);
  }, "colour map not starting at entry 0");
  with("map entries of 8 bits", [](TgaFile& t) {
    t.type = 1; t.bits = 8; t.mapType = 1; t.mapLength = 2; t.mapBits = 8; t.map = Bytes(2, 1);
  }, "colour map entry size not supported");
  with("short pixel data", [](TgaFile& t) { t.data.resize(11); }, "the file ends early");
  with("no pixel data after the identifier", [](TgaFile& t) { t.id = Bytes(5, 1); t.data.clear(); }, "the file ends early");
  // The header promises 256 * 4 = 1024 bytes of map and 4 of pixels, but only 100 follow.
  with("short map", [](TgaFile& t) {
    t.type = 1; t.bits = 8; t.mapType = 1; t.mapLength = 256; t.mapBits = 32; t.map = Bytes(100, 1); t.data.clear();
  }, "the file ends early");
  // Six bytes pass the size check, which asks for at least one packet of 1 + 3 bytes here. The
  // failure comes while decoding: the run fills the first row, then 0x01 wants six bytes and finds
  // one.
  with("short run-length data", [](TgaFile& t) { t.type = 10; t.data = {0x81, 1, 2, 3, 0x01, 4}; },
       "the file ends early or a run crosses a row");
  // 0x82 asks for three pixels in a row two wide, so the first packet is already refused.
  with("run across the row's end", [](TgaFile& t) { t.type = 10; t.data = {0x82, 1, 2, 3, 0x80, 4, 5, 6}; },
       "the file ends early or a run crosses a row");
  // Sizes that ask for gigabytes are refused before any pixel memory is taken.
  with("65535 x 65535 true colour", [](TgaFile& t) { t.width = t.height = 65535; }, "the file ends early");
  // Even at 128 pixels a packet, 65535 * 65535 pixels need 33553409 packets of 4 bytes, about 134
  // million bytes, against the 12 present.
  with("65535 x 65535 run-length", [](TgaFile& t) { t.type = 10; t.width = t.height = 65535; }, "the file ends early");
  cases.push_back({"short header", Bytes(10, 0), "the file ends early"});
  TgaFile withId = good;
  withId.id = Bytes(5, 1);
  Bytes cut = withId.Make();
  // Keeps the header, which announces a five-byte identifier, and only two of those bytes.
  cut.resize(18 + 2);
  cases.push_back({"short identifier", cut, "the file ends early"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image* image = nullptr;
    File::NamedForget();  // each case a run of its own: the same name is named again
    std::string out = ReadPrinting(c.file, &image);
    EXPECT_EQ(image, nullptr);
    // Compares the whole output, so a second message or a stray line would fail the case too.
    EXPECT_EQ(out, std::string("TgaReader: test.tga: ") + c.message + "\n");
  }
}

TEST_F(Tga, TrueColourFileWithAnUnusedMap) {
  TgaFile t;
  t.mapType = 1;
  t.mapLength = 3;
  t.mapBits = 24;
  // Had the nine map bytes not been consumed, the first pixel would come out as 0xEE in all three
  // colours.
  t.map = Bytes(9, 0xEE);
  t.descriptor = 0x20;
  t.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Image* image = Read(t.Make());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Pixel(image, 0, 0), (Bytes{3, 2, 1, 255}));  // the map was read past
  RwImageFree(image);
}

// Both calls return null before TgaReadFile is reached: the first has no name to open, the second
// no file.
TEST_F(Tga, ReaderNeedsANameAndAFile) {
  EXPECT_EQ(TgaReader(nullptr), nullptr);
  EXPECT_EQ(TgaReader("NO_SUCH_PICTURE.TGA"), nullptr);
}

}  // namespace
