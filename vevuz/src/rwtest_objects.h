// Test support for the engine's objects: the engine running on the console device
// (whose rasters live in plain memory until the console formats replace them), small
// pictures, and a file-function table of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "vevuz/src/baimage.h"
#include "vevuz/src/rwtest_engine.h"

namespace rwtest {

// Set-up on the console device; registrations go in RegisterPlugins, before the device opens.
class ConsoleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(memory, 0, arenaSize));
    RegisterPlugins();
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    ASSERT_TRUE(RwEngineRun());
    TakeError();
  }
  void TearDown() override { EngineDown(); }
  virtual void RegisterPlugins() {}
  const MemoryFunctions* memory = nullptr;
  uint32_t arenaSize = 2048;
};

// A picture of the given depth with its pixels allocated; 32-bit pixels and palette
// entries come from `colours` (RGBA words, red in the low byte), indices from `indices`.
inline Image* Picture(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& colours,
                      const std::vector<uint8_t>& indices = {}) {
  Image* image = RwImageMake(width, height, depth);
  if (!image || !RwImagePixelsAlloc(image)) return nullptr;
  if (depth == 32) {
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        uint32_t c = colours[size_t(y * width + x) % colours.size()];
        std::memcpy(image->pixels + y * image->stride + 4 * x, &c, 4);
      }
    }
  } else {
    std::memset(image->palette, 0, size_t(4) << depth);
    for (size_t i = 0; i < colours.size() && i < (size_t(1) << depth); ++i) {
      std::memcpy(image->palette + 4 * i, &colours[i], 4);
    }
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        image->pixels[y * image->stride + x] = indices.empty() ? uint8_t(0) : indices[size_t(y * width + x) % indices.size()];
      }
    }
  }
  return image;
}

inline uint32_t PixelAt(const Image* image, int32_t x, int32_t y) {
  uint32_t c;
  if (image->depth == 32) {
    std::memcpy(&c, image->pixels + y * image->stride + 4 * x, 4);
  } else {
    std::memcpy(&c, image->palette + 4 * image->pixels[y * image->stride + x], 4);
  }
  return c;
}

inline constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}

// A plugin constructor that refuses while RefuseConstruction() is set: makes must then
// be undone.
inline bool& RefuseConstruction() {
  static bool refuse = false;
  return refuse;
}
inline void* RefusingConstructor(void* object, int32_t, int32_t) { return RefuseConstruction() ? nullptr : object; }

// Makes one object with the constructor refusing, then one with it accepting.
template <typename Make, typename Free>
void ExpectRefusedMakeUndone(Make make, Free release) {
  RefuseConstruction() = true;
  EXPECT_EQ(make(), nullptr);
  RefuseConstruction() = false;
  auto* made = make();
  ASSERT_NE(made, nullptr);
  release(made);
}

// File existence answered from a set of names, every question recorded.
struct FakeFiles {
  std::set<std::string> present;
  std::vector<std::string> asked;
  int32_t (*saved)(const char*) = nullptr;
  static FakeFiles*& Current() {
    static FakeFiles* current = nullptr;
    return current;
  }
  static int32_t Exists(const char* name) {
    FakeFiles* f = Current();
    f->asked.push_back(name);
    return f->present.count(name) ? 1 : 0;
  }
  void Install() {
    Current() = this;
    saved = RwFileFunctionsGet()->exists;
    RwFileFunctionsGet()->exists = Exists;
  }
  void Remove() {
    RwFileFunctionsGet()->exists = saved;
    Current() = nullptr;
  }
};

}  // namespace rwtest
