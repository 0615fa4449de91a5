/*
 * Builds a small disc image with one good picture and two damaged ones, starts the engine on it
 * and asks FeRender::TextureObtain for each name twice. The first request reaches the reader or
 * the missing-file report, and the second must be answered from the refusal kept under the
 * picture's path. Captured output shows what was named and how often.
 */
#include "osd/fe_render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/test_disc.h"
#include "scene/stadium_testkit.h"
#include "tools/texdict_writer.h"
#include "tools/wad_writer.h"
#include "vevuz/src/batextur.h"

namespace {

// The widgets' pictures, whole, zeroed, cut short or not on the disc: one that cannot be had
// is named once, however many widgets ask for it, and the widgets go on without it.
TEST(FeRenderPictures, APictureThatCannotBeHadIsNamedOnce) {
  const std::string dir = testdisc::TempDir("fe_render_pictures");
  const std::vector<uint8_t> whole = texdict::TgaImage(8, 8, std::vector<uint32_t>(64, 0xFF0000FFu));
  std::vector<wad::Entry> entries = {
      {"Frontend/Art/rods/Whole.tga", whole},
      {"Frontend/Art/rods/Zeroed.tga", std::vector<uint8_t>(whole.size(), 0)},
      {"Frontend/Art/rods/Cut.tga", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)},
  };
  std::vector<uint8_t> wadImage;
  std::string error;
  ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
  const std::string image = dir + "/disc.iso";
  ASSERT_TRUE(testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) << error;
  // TextureObtain gives null without a message unless the engine runs, so the cases need it
  // started.
  ASSERT_TRUE(stadiumtest::EngineStart(image, dir + "/state"));
  struct Case {
    const char* name;
    const char* says;  // "" when the picture is had
  } cases[] = {
      {"rods\\Whole", ""},
      {"rods\\Zeroed", "TgaReader: Frontend\\Art\\rods\\Zeroed.tga: image type not supported\n"},
      {"rods\\Cut", "TgaReader: Frontend\\Art\\rods\\Cut.tga: the file ends early\n"},
      {"rods\\None",
       "FeRender::TextureObtain() - Frontend\\Art\\rods\\None.tga cannot be read: it is not on the disc; drawn without it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    Texture* first = FeRender::TextureObtain(c.name);
    Texture* second = FeRender::TextureObtain(c.name);
    // One capture spans both requests, so a refusal printed twice would fail the comparison.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.says);
    EXPECT_EQ(first != nullptr, c.says[0] == '\0');
    EXPECT_EQ(second, first);
    // Each successful obtain is paired with its own release, though both returned the same
    // texture.
    if (first) RwTextureRelease(first), RwTextureRelease(second);
  }
  stadiumtest::EngineStop();
  std::filesystem::remove_all(dir);
}

}  // namespace
