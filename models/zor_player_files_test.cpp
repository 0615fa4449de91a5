/*
 * Checks the loaders of a player's head, face and body scale files against a small disc image
 * built in memory. The byte builders at the top make well-formed files, which the suite then
 * spoils in one way per folder: cut short, too small, a wrong count or a wrong magic. The image is
 * made once, and every test mounts it afresh under a started engine. Each test then runs a table
 * of folders through one loader, comparing its result with the values left behind, and for heads
 * and faces with the message printed.
 */
#include "models/zor_player_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "models/anim_sample_disc.h"
#include "models/zor_player_info.h"
#include "tools/wad_writer.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpworld.h"

namespace {

void Put(std::vector<uint8_t>* b, const void* p, size_t n) {
  b->insert(b->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
}
void PutI(std::vector<uint8_t>* b, int32_t v) { Put(b, &v, 4); }

// A head file of `atomics` atomics of `vertices` vertices at y = 0.1 * index (+ 1 for
// atomic 4).
std::vector<uint8_t> HeadFile(int atomics, int vertices, int32_t magic = 99) {
  // Layout: magic, atomic count, then for each atomic its vertex count, all positions, all normals
  // and all texture coordinates. A vertex takes 12 + 12 + 8 = 32 bytes, so five atomics of four
  // vertices make 8 + 5 * (4 + 128) = 668 bytes.
  std::vector<uint8_t> b;
  PutI(&b, magic);
  PutI(&b, atomics);
  for (int a = 0; a < atomics; ++a) {
    PutI(&b, vertices);
    for (int v = 0; v < vertices; ++v) {
      float p[3] = {float(a), 0.1f * float(v) + (a == 4 ? 1.0f : 0.0f), 0};
      Put(&b, p, 12);
    }
    for (int v = 0; v < vertices; ++v) {
      float n[3] = {0, 1, 0};
      Put(&b, n, 12);
    }
    for (int v = 0; v < vertices; ++v) {
      float uv[2] = {0.5f, 0.25f};
      Put(&b, uv, 8);
    }
  }
  return b;
}

// Three header words, 256 palette entries of four bytes, then stride * size pixels. Every pixel
// holds `index`, so a single pixel read back tells which file was loaded.
std::vector<uint8_t> FaceFile(int size, int stride, uint8_t index) {
  std::vector<uint8_t> b;
  PutI(&b, size);
  PutI(&b, size);
  PutI(&b, stride);
  for (int i = 0; i < 256; ++i) PutI(&b, int32_t(0xFF000000u | uint32_t(index)));
  b.resize(b.size() + size_t(stride) * size_t(size), index);
  return b;
}

class PlayerFilesTest : public kv2test::Device {
 protected:
  static void SetUpTestSuite() {
    std::vector<uint8_t> shortHead = HeadFile(5, 4);
    // Takes 20 of the 32 bytes of texture coordinates off atomic 4, so the counts all match and
    // only the read of the last block comes up short.
    shortHead.resize(shortHead.size() - 20);
    float scales[2] = {1.02f, 0.97f};
    std::vector<uint8_t> info;
    // Body scale first, height scale second; the 6 bytes of Small_B's info.bin are too few for the
    // two floats.
    Put(&info, scales, 8);
    std::vector<uint8_t> cutFace = FaceFile(128, 128, 5);
    cutFace.resize(cutFace.size() - 9);
    const std::vector<wad::Entry> files = {
        {"data/heads/Good_A/head01.bin", HeadFile(5, 4)},
        {"data/heads/Good_A/head02.bin", HeadFile(5, 3)},
        {"data/heads/Good_A/face.raw", FaceFile(128, 128, 7)},
        {"data/heads/Good_A/info.bin", info},
        {"data/heads/Small_B/face.raw", FaceFile(64, 64, 9)},
        {"data/heads/Small_B/head01.bin", HeadFile(5, 4, 98)},
        {"data/heads/Small_B/info.bin", std::vector<uint8_t>(6, 0)},
        {"data/heads/Cut_C/head01.bin", shortHead},
        {"data/heads/Cut_C/face.raw", cutFace},
        {"data/heads/Many_D/head01.bin", HeadFile(6, 4)},
        {"data/heads/Error/face.raw", FaceFile(128, 128, 3)},
        {"data/heads/Custom/Head01_s2.bin", HeadFile(5, 4)},
    };
    std::string error;
    image_ = animtest::ArchiveDisc("player_files", files, &error);
    ASSERT_FALSE(image_.empty()) << error;
  }
  // The console device with the world library, on the disc.
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = "/tmp/korvo_kv2_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    ASSERT_TRUE(animtest::MountSampleDisc(image_));
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
    ASSERT_TRUE(RpWorldModulesInstall());
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The disc goes before the base class takes the device down, the reverse of SetUp.
    File::Unmount();
    kv2test::Device::TearDown();
  }
  static std::string image_;
};
std::string PlayerFilesTest::image_;

TEST_F(PlayerFilesTest, FacesLoadWholeOrFromTheErrorFolder) {
  // One raster serves all the cases and is not cleared between them: the 7 left by Good_A has to
  // give way to the 3 of the Error folder.
  Raster* r = RwRasterMake(128, 128, 8, 0x2504);
  ASSERT_NE(r, nullptr);
  Texture* face = RwTextureMake(r);
  struct Case {
    const char* folder;
    bool ok;
    uint8_t pixel;  // what the face shows afterwards
    const char* message;
  };
  const Case cases[] = {
      {"data/heads/Good_A", true, 7, ""},
      {"data/heads/Small_B", true, 3, "is not 128 by 128"},
      {"data/heads/Cut_C", true, 3, "data/heads/Cut_C/face.raw cannot be read: it is cut short"},
      {"data/heads/None_E", true, 3, "could not be opened"},
  };
  for (const Case& c : cases) {
    ZorPlayerInfo info;
    info.SetHeadFolder(c.folder);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZorFaceLoad(info, face), c.ok) << c.folder;
    const std::string out = testing::internal::GetCapturedStdout();
    // An empty message is found in any output, so the Good_A case does not demand silence.
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    uint8_t* px = RwRasterPixelsLock(r, 0, RwRasterLockRead);
    ASSERT_NE(px, nullptr);
    // Row 64, column 64, stepped by the raster's own stride. The raster is 8-bit, so the byte is a
    // palette index and not a colour.
    EXPECT_EQ(px[r->stride * 64 + 64], c.pixel) << c.folder;
    RwRasterPixelsUnlock(r);
  }
  RwTextureRelease(face);
}

TEST_F(PlayerFilesTest, HeadFilesFillTheModelsGeometries) {
  // A clump of five atomics of four vertices each.
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  for (int i = 0; i < 5; ++i) {
    RpGeometryObj* g = RpGeometryMake(4, 0, RpGeometryPositions | RpGeometryNormals | RpGeometryTextured);
    RpAtomicObj* a = RpAtomicMake();
    RpAtomicGeometrySet(a, g, 0);
    // The atomic keeps the geometry from here on, so the reference from RpGeometryMake is given
    // up.
    RpGeometryRelease(g);
    RpAtomicFrameSet(a, root);
    RpClumpAtomicAdd(clump, a);
  }
  struct Case {
    const char* folder;
    int file;
    int created;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {"data/heads/Good_A", 1, 0, true, ""},
      {"data/heads/Good_A", 2, 0, false, "atomic 0, vert count 3 instead of 4"},
      {"data/heads/Small_B", 1, 0, false, "has bad binary file head01.bin"},
      {"data/heads/Cut_C", 1, 0, false, "data/heads/Cut_C/head01.bin cannot be read: it is cut short"},
      {"data/heads/Many_D", 1, 0, false, "has atomic count of 6, rather than 5"},
      {"data/heads/None_E", 1, 0, false, "could not locate file head01.bin"},
      {"data/heads/None_E", 1, 1, true, ""},  // a created player's custom head
  };
  for (const Case& c : cases) {
    ZorPlayerInfo info;
    info.SetName("Test Player");
    info.SetHeadFolder(c.folder);
    info.created = c.created;
    info.skinTone = 2;
    // No head can measure -5, so a case that passes proves the height was written.
    float height = -5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZorHeadFileLoad(info, c.file, clump, &height), c.ok) << c.folder << " " << c.file;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    if (c.ok) {
      EXPECT_FLOAT_EQ(height, 1.3f) << "atomic 0 spans 0-0.3, atomic 4 1.0-1.3";
    }
  }
  RpClumpFree(clump);
}

TEST_F(PlayerFilesTest, BodyScalesComeFromTheInfoFile) {
  struct Case {
    const char* folder;
    bool ok;
    float body, height;
  };
  const Case cases[] = {{"data/heads/Good_A", true, 1.02f, 0.97f},
                        {"data/heads/Small_B", false, 0.5f, 0.5f},
                        {"data/heads/None_E", false, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    ZorPlayerInfo info;
    info.SetHeadFolder(c.folder);
    // Neither value occurs in a file, so finding 0.5 again shows that a failed load left both
    // scales alone.
    float body = 0.5f, height = 0.5f;
    EXPECT_EQ(ZorBodyScaleLoad(info, &body, &height), c.ok) << c.folder;
    EXPECT_FLOAT_EQ(body, c.body);
    EXPECT_FLOAT_EQ(height, c.height);
  }
}

}  // namespace
