#include "frontend/shell/fe_picture_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_disc.h"
#include "frontend/shell/po_select_art.h"
#include "platform/disc.h"

namespace {

class ParkPhotos : public ::testing::Test {
 protected:
  void TearDown() override { plat::DiscUseImage(nullptr); }
  // A disc whose photo file is `bytes` long (none when negative).
  void Disc(int bytes) {
    const std::string dir = testdisc::TempDir("fe_picture_file_test");
    std::vector<testdisc::DiscEntry> files = {{"FRONTEND/ART/MUGS/MUGS.BIN", std::vector<uint8_t>(2048, 1)}};
    if (bytes >= 0) files.push_back({"FRONTEND/ART/MUGS/STADIUMS.BIN", std::vector<uint8_t>(size_t(bytes), 7)});
    std::string error;
    ASSERT_TRUE(testdisc::WriteDisc(dir + "/disc.iso", files, &error)) << error;
    plat::DiscUseImage((dir + "/disc.iso").c_str());
  }
};

// Only a photo whose whole record lies inside the file is read; any other, and every photo
// of a disc without the file, shows the grey picture with nothing read.
TEST_F(ParkPhotos, OnlyPhotosInsideTheFileAreRead) {
  constexpr int kRecord = FePictureFile::kPhotoSectors * 2048;
  struct Case {
    int fileBytes;
    int photo;
    bool read;
  } cases[] = {
      {2 * kRecord, 0, true},       {2 * kRecord, 1, true},  {2 * kRecord, 2, false},
      {2 * kRecord - 2048, 1, false}, {2 * kRecord + 100, 2, false}, {2 * kRecord, -1, false},
      {-1, 0, false},               {0, 0, false},
  };
  for (const Case& c : cases) {
    Disc(c.fileBytes);
    FePictureFile slot(0);
    EXPECT_EQ(slot.found, c.fileBytes >= 0 ? 1 : 0);
    EXPECT_EQ(slot.sectors, c.fileBytes > 0 ? uint32_t(c.fileBytes) / 2048 : 0u);
    slot.Show(c.photo, 10, 20);
    slot.Draw();
    EXPECT_EQ(slot.reads, c.read ? 1 : 0) << c.fileBytes << " photo " << c.photo;
    EXPECT_EQ(slot.photo, c.read ? c.photo : -1) << c.fileBytes << " photo " << c.photo;
    slot.Draw();
    EXPECT_EQ(slot.reads, c.read ? 1 : 0) << "read once";
  }
}

// A league picture's body is 260 wide for the first league's two, 320 for the second's;
// a fade that frees its slot clears it at the next draw after it ends.
TEST(LeaguePictures, WidthsByPictureAndFadesThatFree) {
  PoSelectArt art;
  struct Case {
    int picture, width;
  } cases[] = {{0, 260}, {1, 260}, {2, 320}, {3, 320}};
  for (const Case& c : cases) {
    art.Show(1, 5, 6, c.picture, 1.0f);
    EXPECT_EQ(art.slots[1].width, c.width) << c.picture;
    EXPECT_EQ(art.slots[1].a, 255.0f);
  }
  int32_t done = 0;
  art.Show(0, 0, 0, 1, 1.0f);
  art.FadeStart(0, 255, 0, 3, 1, &done, 9, 1);
  art.Render();
  EXPECT_EQ(art.slots[0].a, 255.0f) << "delayed";
  art.Render();
  art.Render();
  EXPECT_EQ(done, 0);
  art.Render();
  EXPECT_EQ(done, 9);
  EXPECT_EQ(art.slots[0].a, 0.0f);
  EXPECT_EQ(art.slots[0].active, 1);
  art.Render();
  EXPECT_EQ(art.slots[0].active, 0);
  EXPECT_EQ(art.slots[1].active, 1) << "the other slot stays";
}

}  // namespace
