/*
 * Loads one clump and one world in five states of damage and checks the result and the exact
 * messages printed. The suite builds both assets once with the park generator, writes the damaged
 * copies into an archive on a disc image, and each test then starts the engine on that image. The
 * expected texts depend on what has already been named in the run, so the order of the loads
 * within the test matters.
 */
#include "core/asset_loading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/test_disc.h"
#include "scene/stadium_testkit.h"
#include "tools/stadium_park.h"
#include "tools/texdict_writer.h"
#include "tools/wad_writer.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpworldobj.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Damage { kWhole, kMissing, kZeroed, kCut, kRandom };
constexpr Damage kDamages[] = {Damage::kWhole, Damage::kMissing, Damage::kZeroed, Damage::kCut, Damage::kRandom};
const char* Name(Damage d) {
  switch (d) {
    case Damage::kWhole: return "whole";
    case Damage::kMissing: return "missing";
    case Damage::kZeroed: return "zeroed";
    case Damage::kCut: return "cut";
    default: return "random";
  }
}

Bytes Damaged(const Bytes& whole, Damage d) {
  Bytes b = whole;
  if (d == Damage::kZeroed) std::fill(b.begin(), b.end(), 0);
  // Keeps the front of the file, so the chunk is still found but its contents end early: 1000
  // bytes become 503.
  if (d == Damage::kCut) b.resize(b.size() / 2 + 3);
  if (d == Damage::kRandom) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. The top byte
    // is taken because the low bits of such a generator repeat after short cycles.
    uint32_t x = 12345;
    for (uint8_t& c : b) {
      x = x * 1664525u + 1013904223u;
      c = uint8_t(x >> 24);
    }
  }
  return b;
}

// A model (the bases) and a park's world, each on the disc whole, zeroed, cut short and as
// random bytes ("data/t/clump_zeroed.dff"), and not at all (the "missing" names).
class AssetLoading : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = testdisc::TempDir("asset_loading_test");
    const std::string scratch = dir_ + "/pictures";
    std::filesystem::create_directories(scratch);
    std::string error;
    ASSERT_TRUE(texdict::EngineStart(true));
    Bytes clump, world;
    {
      // The generator lives in its own scope so that it is destroyed before the engine it works
      // with is stopped.
      park::Generator generator(scratch);
      ASSERT_TRUE(generator.Ready(&error)) << error;
      for (const park::File& f : generator.SharedFiles(&error))
        if (f.name == "objects/bases.dff") clump = f.bytes;
      for (const park::File& f : generator.Folder(0, false, &error))
        if (f.name == "shell.bsp") world = f.bytes;
    }
    texdict::EngineStop();
    // A name the generator does not produce leaves its buffer empty, which would otherwise show up
    // only later as a confusing load failure.
    ASSERT_FALSE(clump.empty());
    ASSERT_FALSE(world.empty());
    std::vector<wad::Entry> entries;
    for (Damage d : kDamages) {
      // No entry is written, yet the test still asks for the path, which gives the case of a file
      // that is not on the disc.
      if (d == Damage::kMissing) continue;
      entries.push_back({Path("clump", d), Damaged(clump, d)});
      entries.push_back({Path("world", d), Damaged(world, d)});
    }
    Bytes wadImage;
    ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
    image_ = dir_ + "/disc.iso";
    ASSERT_TRUE(testdisc::WriteDisc(image_, {{"ZOR2002.WAD", wadImage}}, &error)) << error;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
  void SetUp() override { ASSERT_TRUE(stadiumtest::EngineStart(image_, dir_ + "/state")); }
  void TearDown() override { stadiumtest::EngineStop(); }

  static std::string Path(const char* kind, Damage d) {
    return std::string("data/t/") + kind + "_" + Name(d) + (std::strcmp(kind, "world") == 0 ? ".bsp" : ".dff");
  }
  static std::string dir_, image_;
};
std::string AssetLoading::dir_, AssetLoading::image_;

// The lines of `said` that name a picture the model names and the fixture's disc does not
// hold (the fixture's models come without their pictures), and the rest.
std::string PictureLines(const std::string& said, std::string* rest) {
  std::string pictures, line;
  std::istringstream in(said);
  rest->clear();
  while (std::getline(in, line)) (line.find(": its picture ") != std::string::npos ? pictures : *rest) += line + "\n";
  return pictures;
}

TEST_F(AssetLoading, AFileThatCannotBeReadIsNamedOnce) {
  struct Kind {
    const char* name;
    const char* loader;
    void* (*load)(const char*, const char*);
    // The loaders return untyped pointers, so each kind brings the function that casts back to its
    // own type and frees it.
    void (*free)(void*);
    const char* holdsNo;
    const char* without;
  } kinds[] = {
      {"clump", "LoadClumpWithTextures", LoadClumpWithTextures,
       [](void* c) { RpClumpFree(static_cast<RpClumpObj*>(c)); }, "it holds no model", "the model is left out"},
      {"world", "LoadWorldWithTextures", LoadWorldWithTextures,
       [](void* w) { RpWorldFree(static_cast<RpWorldObj*>(w)); }, "it holds no world", "the world is left out"},
  };
  for (const Kind& k : kinds)
    for (Damage d : kDamages) {
      const std::string path = Path(k.name, d);
      SCOPED_TRACE(path);
      testing::internal::CaptureStdout();
      void* object = k.load(path.c_str(), nullptr);
      std::string said;
      // Picture messages are split off first, so that the checks on refusals compare only the
      // remaining lines.
      const std::string pictures = PictureLines(testing::internal::GetCapturedStdout(), &said);
      if (d == Damage::kWhole) {
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(said.find(path), std::string::npos) << said;
        // Each picture it names that is found nowhere is named once, with the model, and
        // the model is drawn without it.
        std::istringstream lines(pictures);
        for (std::string line; std::getline(lines, line);) {
          // rfind with position 0 can match only at the start, so this tests for a prefix.
          EXPECT_EQ(line.rfind(std::string(k.loader) + "() - " + path + ": its picture ", 0), 0u) << line;
          EXPECT_NE(line.find(" is not on the disc; the model is drawn without it"), std::string::npos) << line;
          // The first and the last place where the line occurs are the same only if it was printed
          // once.
          EXPECT_EQ(pictures.find(line), pictures.rfind(line)) << line;
        }
        if (object) k.free(object);
        // The second load of the whole file must print nothing at all, as its missing pictures
        // were already named by the first.
        testing::internal::CaptureStdout();
        object = k.load(path.c_str(), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "named again";
        if (object) k.free(object);
        continue;
      }
      EXPECT_EQ(object, nullptr);
      // Random bytes may be refused for either reason, so the reason stays empty here and only the
      // start and the end of the message are checked.
      const std::string why = d == Damage::kMissing  ? "it is not on the disc"
                              : d == Damage::kZeroed ? k.holdsNo
                              : d == Damage::kCut    ? "it is damaged or cut short"
                                                     : "";
      const std::string start = std::string(k.loader) + "() - " + path + " cannot be read: ";
      if (why.empty()) {
        EXPECT_EQ(said.rfind(start, 0), 0u) << said;
        // The extra 1 is for the newline that ends the message.
        EXPECT_EQ(said.substr(said.size() - std::strlen(k.without) - 1), std::string(k.without) + "\n");
      } else {
        EXPECT_EQ(said, start + why + "; " + k.without + "\n");
      }
      // Asked for again, by the same loader or another, it is not named again.
      testing::internal::CaptureStdout();
      EXPECT_EQ(k.load(path.c_str(), nullptr), nullptr);
      // The clump loader is asked even for the world's path: a refusal is remembered by path, not
      // by loader, so it stays silent here too.
      EXPECT_EQ(LoadClumpWithTextures(path.c_str(), "data/t/"), nullptr);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

}  // namespace
