// Test support for textures: pictures served by name from a table of the tests' own,
// through a reader registered under ".pic" and a file-function table that knows them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwtest_objects.h"

namespace rwtest {

struct PictureData {
  int32_t width, height, depth;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices;
};

class TextureTest : public ConsoleEngineTest {
 protected:
  void SetUp() override {
    ConsoleEngineTest::SetUp();
    Pictures().clear();
    Reads().clear();
    ASSERT_TRUE(RwImageFormatRegister("pic", Read, nullptr));
    files.Install();
  }
  void TearDown() override {
    files.Remove();
    ConsoleEngineTest::TearDown();
  }
  void Add(const std::string& file, PictureData data) {
    Pictures()[file] = data;
    files.present.insert(file);
  }
  static std::map<std::string, PictureData>& Pictures() {
    static std::map<std::string, PictureData> p;
    return p;
  }
  static std::vector<std::string>& Reads() {
    static std::vector<std::string> r;
    return r;
  }
  static Image* Read(const char* path) {
    Reads().push_back(path);
    auto it = Pictures().find(path);
    if (it == Pictures().end()) return nullptr;
    const PictureData& s = it->second;
    return Picture(s.width, s.height, s.depth, s.colours, s.indices);
  }
  FakeFiles files;
};

}  // namespace rwtest
