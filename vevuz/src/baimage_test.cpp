/*
 * Drives the image module through its public calls and checks pixels, flags, posted error codes
 * and the paths it looks for. Files are faked: a test lists the names that exist, registers a
 * reader for an extension and loads by name. Two logs then tell the story, `files.asked` for the
 * paths probed and `readPaths` for those handed to a reader. Pictures are built in memory from
 * packed colours, and a test frees the images it makes. Where a refusal is expected, the error is
 * taken right after the call, so that it belongs to that call.
 */
#include "vevuz/src/baimage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vevuz/src/rwtest_objects.h"

namespace {

using rwtest::Picture;
using rwtest::PixelAt;
using rwtest::Rgba;
using rwtest::TakeError;

// Readers that log the paths they get; "fail" in a path reads nothing.
std::vector<std::string> readPaths;
// The path is logged before the "fail" check, so a refused file still shows up in `readPaths` and
// a test can see that the search went on after it.
Image* LoggingReader(const char* path) {
  readPaths.push_back(path);
  if (std::string(path).find("fail") != std::string::npos) return nullptr;
  return Picture(1, 1, 32, {Rgba(1, 2, 3)});
}
// The "other:" prefix and the different colour tell which of the two readers was run for a path.
Image* OtherReader(const char* path) {
  readPaths.push_back(std::string("other:") + path);
  return Picture(1, 1, 32, {Rgba(4, 5, 6)});
}

// Set-up order matters: the base class runs first, then the fake files are installed over it, and
// TearDown undoes the two in reverse. `readPaths` is a global that outlives the fixture, so it is
// emptied here or one test's paths would turn up in the next.
class ImageTest : public rwtest::ConsoleEngineTest {
 protected:
  void SetUp() override {
    ConsoleEngineTest::SetUp();
    readPaths.clear();
    files.Install();
  }
  void TearDown() override {
    files.Remove();
    ConsoleEngineTest::TearDown();
  }
  // Loads and frees; true when a picture came back.
  bool Loads(const char* name) {
    Image* image = RwImageFileLoad(name);
    if (image) RwImageFree(image);
    return image != nullptr;
  }
  rwtest::FakeFiles files;
};

// An extension counts only after the last separator and only in all lower or all upper case. A
// drive colon does not get in the way, so "a:b.tga" is read.
TEST_F(ImageTest, ReaderIsPickedByExtension) {
  ASSERT_TRUE(RwImageFormatRegister("tga", LoggingReader, nullptr));
  // "x.Tga" and the two folder names are listed as existing, so their refusal comes from the
  // extension rule and not from a missing file.
  files.present = {"x.tga", "x.TGA", "x.Tga", "folder.old\\pic", "a:b.tga", "dir.tga/pic"};
  struct Case {
    const char* name;
    bool reads;
  } cases[] = {
      {"x.tga", true},          {"x.TGA", true},
      {"x.Tga", false},         // neither the lower- nor the upper-case form
      {"folder.old\\pic", false},  // the last '.' lies in a folder part: no extension
      {"dir.tga/pic", false},   {"a:b.tga", true},
      {"x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Loads(c.name), c.reads) << c.name;
}

// Extensions are matched without regard to case: "tga", "TGA" and "Tga" all reach one entry, and a
// later reader replaces the earlier one.
TEST_F(ImageTest, RegisteringAgainUpdatesTheEntry) {
  ASSERT_TRUE(RwImageFormatRegister("tga", LoggingReader, nullptr));
  ASSERT_TRUE(RwImageFormatRegister("TGA", nullptr, nullptr));  // null leaves the stored reader
  files.present = {"x.tga"};
  EXPECT_TRUE(Loads("x.tga"));
  EXPECT_EQ(readPaths, (std::vector<std::string>{"x.tga"}));
  ASSERT_TRUE(RwImageFormatRegister("Tga", OtherReader, nullptr));
  EXPECT_TRUE(Loads("x.tga"));
  EXPECT_EQ(readPaths.back(), "other:x.tga");
  // A format registered without a reader ends the search with nothing.
  ASSERT_TRUE(RwImageFormatRegister("bmp", nullptr, nullptr));
  // The file has to exist here, or the load would fail for that reason and say nothing about the
  // absent reader.
  files.present.insert("x.bmp");
  EXPECT_FALSE(Loads("x.bmp"));
}

// Path elements are put in front of the name as they stand, which is why each carries its own
// trailing backslash: "A\" and "x.tga" give "A\x.tga". The search stops at the first candidate
// that yields a picture.
TEST_F(ImageTest, SearchPathIsWalkedInOrder) {
  ASSERT_TRUE(RwImageFormatRegister("tga", LoggingReader, nullptr));
  struct Case {
    const char* path;
    const char* name;
    std::set<std::string> present;
    // `asked` holds the existence probes in order and `read` the paths given to the reader; a
    // probe that misses appears only in the first.
    std::vector<std::string> asked;
    std::vector<std::string> read;
  } cases[] = {
      {"A\\;B\\", "x.tga", {"B\\x.tga"}, {"A\\x.tga", "B\\x.tga"}, {"B\\x.tga"}},
      {"A\\;B\\", "x.tga", {"A\\x.tga", "B\\x.tga"}, {"A\\x.tga"}, {"A\\x.tga"}},
      // A candidate whose reader fails does not end the search.
      {"fail\\;B\\", "x.tga", {"fail\\x.tga", "B\\x.tga"}, {"fail\\x.tga", "B\\x.tga"}, {"fail\\x.tga", "B\\x.tga"}},
      {"A\\;B\\", "\\x.tga", {"\\x.tga"}, {"\\x.tga"}, {"\\x.tga"}},  // absolute: tried alone
      {"A\\;B\\", "c:x.tga", {}, {"c:x.tga"}, {}},
      {"", "x.tga", {"x.tga"}, {"x.tga"}, {"x.tga"}},
      {"Frontend\\Art\\", "Slider\\Meterbar.tga", {"Frontend\\Art\\Slider\\Meterbar.tga"},
       {"Frontend\\Art\\Slider\\Meterbar.tga"}, {"Frontend\\Art\\Slider\\Meterbar.tga"}},
  };
  for (const Case& c : cases) {
    ASSERT_STREQ(RwImageSearchPathSet(c.path), c.path);
    EXPECT_STREQ(RwImageSearchPathGet(), c.path);
    files.present = c.present;
    // Both logs grow across the cases of the loop, so they are emptied just before the load they
    // are compared for.
    files.asked.clear();
    readPaths.clear();
    // The result is dropped on purpose, since some cases find nothing and only the two logs are
    // compared.
    Loads(c.name);
    EXPECT_EQ(files.asked, c.asked) << c.path << " " << c.name;
    EXPECT_EQ(readPaths, c.read) << c.path << " " << c.name;
  }
}

// The path is 302 characters, 300 letters plus a backslash and a semicolon, and the name is 404.
// Joined they make 705, so a short fixed buffer would cut the candidate.
TEST_F(ImageTest, LongSearchPathsAndNamesGrowTheBuffers) {
  ASSERT_TRUE(RwImageFormatRegister("tga", LoggingReader, nullptr));
  std::string path(300, 'p');
  path += "\\;";
  std::string name(400, 'n');
  name += ".tga";
  ASSERT_NE(RwImageSearchPathSet(path.c_str()), nullptr);
  // This name has an extra letter in front and matches no candidate, so the walk has to go through
  // to the last element.
  files.present = {"q" + name};
  Loads(name.c_str());
  ASSERT_EQ(files.asked.size(), 2u);
  // 301 keeps the 300 letters and the backslash and leaves out the semicolon, which separates
  // elements and is no part of them.
  EXPECT_EQ(files.asked[0], path.substr(0, 301) + name);
  EXPECT_EQ(files.asked[1], name);  // the empty last element
}

// Each path element is tried with every format before the next element, lower case before upper.
// The format registered last, png, is asked first.
TEST_F(ImageTest, ExtensionFindAsksEveryFormatInBothCases) {
  ASSERT_TRUE(RwImageFormatRegister("tga", LoggingReader, nullptr));
  ASSERT_TRUE(RwImageFormatRegister("png", OtherReader, nullptr));
  RwImageSearchPathSet("A\\;B\\");
  // The only existing file is the last of the eight candidates (2 elements x 2 formats x 2 cases),
  // so the whole order becomes visible in one call.
  files.present = {"B\\x.TGA"};
  const char* found = RwImageFileExtensionFind("x");
  ASSERT_NE(found, nullptr);
  // Only the extension comes back, in the case that matched, without the path element that held
  // the file.
  EXPECT_STREQ(found, ".TGA");
  EXPECT_EQ(files.asked, (std::vector<std::string>{"A\\x.png", "A\\x.PNG", "A\\x.tga", "A\\x.TGA", "B\\x.png",
                                                   "B\\x.PNG", "B\\x.tga", "B\\x.TGA"}));
  files.present.clear();
  EXPECT_EQ(RwImageFileExtensionFind("x"), nullptr);
}

TEST_F(ImageTest, MaskedLoadTakesAlphaFromTheMask) {
  // The lambda captures nothing, so it converts to the plain function pointer that the registry
  // takes.
  auto reader = [](const char* path) -> Image* {
    // A mask's alpha is the largest of its red, green and blue: 200 from (10, 200, 30) and 90 from
    // (0, 0, 90). Its own alpha of 7 must not come through.
    if (std::string(path) == "mask.tga") return Picture(2, 1, 32, {Rgba(10, 200, 30, 7), Rgba(0, 0, 90, 7)});
    return Picture(2, 1, 8, {Rgba(1, 2, 3), Rgba(4, 5, 6)}, {0, 1});
  };
  ASSERT_TRUE(RwImageFormatRegister("tga", reader, nullptr));
  files.present = {"pic.tga", "mask.tga"};
  Image* image = RwImageFileLoadMasked("pic.tga", "mask.tga");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->depth, 32);  // a palettised picture becomes 32-bit
  EXPECT_EQ(PixelAt(image, 0, 0), Rgba(1, 2, 3, 200));
  EXPECT_EQ(PixelAt(image, 1, 0), Rgba(4, 5, 6, 90));
  RwImageFree(image);
  // A mask that cannot be loaded fails the whole load, although the picture itself was found.
  EXPECT_EQ(RwImageFileLoadMasked("pic.tga", "missing.tga"), nullptr);
  Image* plain = RwImageFileLoadMasked("pic.tga", "");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->depth, 8);
  RwImageFree(plain);
}

TEST_F(ImageTest, GammaTable) {
  Image* image = Picture(3, 1, 32, {Rgba(0, 64, 255, 64), Rgba(128, 1, 200, 9), Rgba(255, 255, 255, 0)});
  // Gamma 1 goes first because it leaves the colours as they are, so the second pass still starts
  // from the values written above.
  ASSERT_TRUE(RwImageGammaSet(1.0f));
  ASSERT_EQ(RwImageGammaApply(image), image);
  EXPECT_EQ(PixelAt(image, 0, 0), Rgba(0, 64, 255, 64));  // identity
  EXPECT_EQ(image->flags & RwImageGammaCorrected, RwImageGammaCorrected);
  ASSERT_TRUE(RwImageGammaSet(2.0f));
  // The image already carries the corrected flag, and the table is applied all the same. For 64:
  // sqrt(64 / 255) x 255 is 127.75, plus 0.5 and truncated gives 128.
  RwImageGammaApply(image);
  // int(sqrt(c / 255) x 255 + 0.5); alpha untouched.
  EXPECT_EQ(PixelAt(image, 0, 0), Rgba(0, 128, 255, 64));
  EXPECT_EQ(PixelAt(image, 1, 0), Rgba(181, 16, 226, 9));
  RwImageFree(image);
  Image* pal = Picture(1, 1, 4, {Rgba(64, 64, 64, 3)});
  RwImageGammaApply(pal);
  EXPECT_EQ(PixelAt(pal, 0, 0), Rgba(128, 128, 128, 3));  // through the palette
  RwImageFree(pal);
  // The gamma is a setting of the module and not of an image, so it is put back to 1 after use.
  RwImageGammaSet(1.0f);

  struct Case {
    int32_t depth;
    bool pixels;
    int32_t error;
  } errors[] = {{16, true, RwErrGammaDepth}, {32, false, RwErrBadArgument}, {8, false, RwErrBadArgument}};
  for (const Case& c : errors) {
    Image* bad = RwImageMake(2, 2, c.depth);
    // Only the 16-bit case gets pixels, so that the depth is what is refused there; the other two
    // depths are valid and are refused for having no pixels.
    if (c.pixels) RwImagePixelsAlloc(bad);
    // Drops whatever error the set-up may have left, so that the code read below comes from the
    // gamma call.
    TakeError();
    EXPECT_EQ(RwImageGammaApply(bad), nullptr) << c.depth;
    EXPECT_EQ(TakeError().code, c.error) << c.depth;
    RwImageFree(bad);
  }
}

// A copy may go to 32 bits from any of the depths, or between indexed images when the
// destination's palette is at least as large. 32 bits to indexed would need quantising, and 8 to 4
// bits would lose entries.
TEST_F(ImageTest, CopiesBetweenDepths) {
  // Entry 1 has alpha 0, so pixel (1, 0) also shows that alpha is carried over and not filled in
  // as opaque.
  const std::vector<uint32_t> palette = {Rgba(10, 20, 30), Rgba(40, 50, 60, 0), Rgba(1, 1, 1)};
  struct Case {
    int32_t from, to;
    bool ok;
  } cases[] = {{8, 32, true}, {4, 32, true}, {4, 8, true}, {8, 8, true}, {32, 32, true},
               {32, 8, false}, {32, 4, false}, {8, 4, false}};
  for (const Case& c : cases) {
    Image* source = Picture(3, 2, c.from, c.from == 32 ? palette : palette, {0, 1, 2, 1, 0, 2});
    // The corrected flag has to travel with the pixels, or a later step could not tell that gamma
    // was already applied; a refused copy must leave the destination's flag clear.
    source->flags |= RwImageGammaCorrected;
    Image* dest = Picture(3, 2, c.to, {Rgba(9, 9, 9)});
    TakeError();
    EXPECT_EQ(RwImageCopy(dest, source) != nullptr, c.ok) << c.from << "->" << c.to;
    if (c.ok) {
      EXPECT_EQ(dest->flags & RwImageGammaCorrected, RwImageGammaCorrected);
      if (c.to == 32) {
        EXPECT_EQ(PixelAt(dest, 1, 0), c.from == 32 ? PixelAt(source, 1, 0) : palette[1]);
        EXPECT_EQ(PixelAt(dest, 2, 1), c.from == 32 ? PixelAt(source, 2, 1) : palette[2]);
      } else {
        // Row 1, column 2, reached through the destination's own stride; the sixth index given
        // above is 2.
        EXPECT_EQ(dest->pixels[dest->stride + 2], 2);
      }
    } else {
      EXPECT_EQ(TakeError().code, RwErrImageDepth);
      EXPECT_EQ(dest->flags & RwImageGammaCorrected, 0);
    }
    RwImageFree(source);
    RwImageFree(dest);
  }
}

TEST_F(ImageTest, CopyChecksSizesAndClampsIndices) {
  // A smaller source would be read past its end: refused.
  Image* small = Picture(2, 2, 32, {Rgba(1, 1, 1)});
  Image* large = Picture(8, 8, 32, {Rgba(2, 2, 2)});
  EXPECT_EQ(RwImageCopy(large, small), nullptr);
  EXPECT_EQ(TakeError().code, RwErrMaskSize);
  // The other direction is refused as well: sizes have to be equal, not merely large enough.
  EXPECT_EQ(RwImageCopy(small, large), nullptr);
  RwImageFree(small);
  RwImageFree(large);
  // A 4-bit image whose index bytes go past its 16 entries (a damaged file) reads the
  // last entry instead of memory behind the palette.
  Image* four = Picture(2, 1, 4, {Rgba(0, 0, 0)}, {15, 200});
  std::memcpy(four->palette + 60, "\x11\x22\x33\x44", 4);
  Image* wide = Picture(2, 1, 32, {0});
  ASSERT_NE(RwImageCopy(wide, four), nullptr);
  // The bytes 11 22 33 44 read as 0x44332211, because red is the lowest byte of a packed colour
  // and alpha the highest.
  EXPECT_EQ(PixelAt(wide, 1, 0), 0x44332211u);
  EXPECT_EQ(RwImageAlphaClassify(four), RwImageAlphaGraded);  // alpha 0x44 through the clamped index
  RwImageFree(four);
  RwImageFree(wide);
}

// Making a mask writes the largest of red, green and blue into alpha; applying it copies that
// alpha alone, so the image keeps its colours.
TEST_F(ImageTest, MaskMakeAndApply) {
  Image* mask = Picture(2, 1, 32, {Rgba(10, 200, 30, 0), Rgba(90, 20, 30, 0)});
  RwImageMaskMake(mask);
  EXPECT_EQ(PixelAt(mask, 0, 0), Rgba(10, 200, 30, 200));
  EXPECT_EQ(PixelAt(mask, 1, 0), Rgba(90, 20, 30, 90));
  Image* image = Picture(2, 1, 32, {Rgba(1, 2, 3), Rgba(4, 5, 6)});
  ASSERT_EQ(RwImageMaskApply(image, mask), image);
  EXPECT_EQ(PixelAt(image, 1, 0), Rgba(4, 5, 6, 90));
  Image* other = Picture(3, 1, 32, {0});
  EXPECT_EQ(RwImageMaskApply(other, mask), nullptr);
  EXPECT_EQ(TakeError().code, RwErrMaskSize);
  // The size matches the mask here, so that the depth is the only reason left for the refusal.
  Image* deep = RwImageMake(2, 1, 16);
  EXPECT_EQ(RwImageMaskApply(deep, mask), nullptr);
  EXPECT_EQ(TakeError().code, RwErrImageDepth);
  for (Image* i : {mask, image, other, deep}) RwImageFree(i);
}

TEST_F(ImageTest, ResampleAveragesBoxes) {
  // 4 x 4 into 2 x 2: each destination pixel is the mean of a 2 x 2 block.
  std::vector<uint32_t> colours;
  // Red depends on x, green on y, and alpha alternates like a chessboard, so every 2 x 2 block
  // holds two pixels of alpha 255 and two of 0.
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) colours.push_back(Rgba(x * 60, y * 80, 255, (x + y) % 2 ? 255 : 0));
  }
  Image* source = Picture(4, 4, 32, colours);
  Image* half = RwImageResample(source, 2, 2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->depth, 32);
  // Red is the mean of 0 and 60, green of 0 and 80. Alpha is 510 / 4 = 127.5, which is rounded up
  // to 128.
  EXPECT_EQ(PixelAt(half, 0, 0), Rgba(30, 40, 255, 128));
  EXPECT_EQ(PixelAt(half, 1, 1), Rgba(150, 200, 255, 128));
  RwImageFree(half);
  // Upscaling a palettised picture goes through a 32-bit copy; each pixel repeats.
  Image* pal = Picture(2, 1, 8, {Rgba(10, 20, 30), Rgba(70, 80, 90)}, {0, 1});
  Image* wide = RwImageResample(pal, 4, 2);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(PixelAt(wide, 1, 1), Rgba(10, 20, 30));
  EXPECT_EQ(PixelAt(wide, 2, 0), Rgba(70, 80, 90));
  RwImageFree(wide);
  // A size of 0 is refused instead of dividing by it.
  for (auto size : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 3}}) {
    EXPECT_EQ(RwImageResample(source, size.first, size.second), nullptr);
    EXPECT_EQ(TakeError().code, RwErrBadArgument);
  }
  RwImageFree(pal);
  RwImageFree(source);
}

// For palettised depths alpha up to 15 counts as clear and 240 and up as opaque; a picture with
// only these two kinds is one-bit, and a single value from 16 to 239 makes it graded. At 32 bits
// only 255 is opaque, so 250 grades the picture.
TEST_F(ImageTest, AlphaClassification) {
  struct Case {
    int32_t depth;
    std::vector<uint32_t> alphas;
    int32_t expected;
  } cases[] = {
      {8, {240, 255}, RwImageAlphaOpaque},  // palettised: 240 and up counts as opaque
      {8, {255, 15}, RwImageAlphaOneBit},   {8, {0, 16}, RwImageAlphaGraded},
      {8, {255, 239}, RwImageAlphaGraded},  {32, {255, 255}, RwImageAlphaOpaque},
      {32, {255, 250}, RwImageAlphaGraded},  // 32-bit: only 255 is opaque
      {32, {0, 255}, RwImageAlphaOneBit},    {32, {15, 128}, RwImageAlphaGraded},
      {4, {255, 3}, RwImageAlphaOneBit},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> colours;
    for (uint32_t a : c.alphas) colours.push_back(Rgba(1, 2, 3, a));
    Image* image = Picture(2, 1, c.depth, colours, {0, 1});
    EXPECT_EQ(RwImageAlphaClassify(image), c.expected) << c.depth << " " << c.alphas[0] << "," << c.alphas[1];
    RwImageFree(image);
  }
  // Depth 16 is answered as opaque, and the image has no pixels that could be looked at.
  Image* other = RwImageMake(1, 1, 16);
  EXPECT_EQ(RwImageAlphaClassify(other), RwImageAlphaOpaque);
  RwImageFree(other);
}

TEST_F(ImageTest, DimensionsChangeKeepsTheOverlap) {
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < 16; ++i) colours.push_back(Rgba(i, 0, 0));
  Image* image = Picture(4, 4, 32, colours);
  // Narrower and taller at once, so kept rows move to the new stride of 2 x 4 = 8 bytes.
  ASSERT_EQ(RwImageDimensionsChange(image, 2, 8), image);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 8);
  EXPECT_EQ(image->stride, 8);
  for (uint32_t y = 0; y < 4; ++y) {
    // The expected red is the pixel's number in the old 4-wide picture, so (1, 2) must still hold
    // 9. Rows 4 to 7 are new and are not checked.
    for (uint32_t x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(image, int32_t(x), int32_t(y)), Rgba(y * 4 + x, 0, 0));
  }
  RwImageFree(image);
  // An image that does not own its pixels only changes its size.
  uint8_t pixels[16] = {};
  // The pixels are set by hand and the ownership flag stays clear, so freeing the image must leave
  // this stack array alone.
  Image* borrowed = RwImageMake(2, 2, 32);
  borrowed->pixels = pixels;
  borrowed->stride = 8;
  RwImageDimensionsChange(borrowed, 1, 1);
  EXPECT_EQ(borrowed->pixels, pixels);
  EXPECT_EQ(borrowed->width, 1);
  RwImageFree(borrowed);
}

TEST_F(ImageTest, BlockAverages) {
  Image* image = Picture(2, 2, 32, {Rgba(0, 4, 8, 255), Rgba(4, 4, 8, 255), Rgba(8, 4, 0, 255), Rgba(12, 4, 0, 251)});
  uint8_t out[4];
  // k is a power of two's exponent, so 1 means a 2 x 2 block. Red is (0 + 4 + 8 + 12) / 4 = 6 and
  // alpha (3 x 255 + 251) / 4 = 254.
  RwImageBlockAverage32(image, 0, 0, 1, out);
  EXPECT_EQ(Rgba(out[0], out[1], out[2], out[3]), Rgba(6, 4, 4, 254));
  Image* pal = Picture(2, 2, 8, {Rgba(0, 0, 0, 0), Rgba(8, 8, 8, 8)}, {0, 1, 1, 1});
  RwImageBlockAverage8(pal, 0, 0, 1, out);
  // The mean is taken over palette colours and not over indices: three pixels of 8 and one of 0
  // give 24 / 4 = 6.
  EXPECT_EQ(Rgba(out[0], out[1], out[2], out[3]), Rgba(6, 6, 6, 6));
  RwImageFree(image);
  RwImageFree(pal);
}

// A plugin that cannot build its part undoes the make.
class ImagePlugin : public ImageTest {
  void RegisterPlugins() override {
    ASSERT_GE(RwImageExtensionRegister(8, 0x7F20, rwtest::RefusingConstructor, nullptr, nullptr), 0);
  }
};

// The two callables give the shared check this type's own make and free.
TEST_F(ImagePlugin, RefusingConstructorUndoesTheMake) {
  rwtest::ExpectRefusedMakeUndone([] { return RwImageMake(4, 4, 32); }, [](auto* made) { RwImageFree(made); });
}

}  // namespace
