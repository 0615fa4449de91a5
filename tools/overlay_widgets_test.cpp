// The sample disc's park photos show a ball park: sky over the stands in the park's colour,
// the grass, the infield's dirt and the chalk, seen differently from each of the three views.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "tools/overlay_art.h"

namespace {

std::vector<uint8_t> Photo(int park, int view) {
  std::vector<uint8_t> photo(overlayart::kStadiumPhotoBytes);
  overlayart::StadiumPhoto(park, view, photo.data());
  return photo;
}

const uint8_t* Colour(const std::vector<uint8_t>& photo, int x, int y) { return &photo[256 * 256 + 4 * photo[y * 256 + x]]; }

TEST(StadiumPhoto, ShowsTheParkFromEachView) {
  for (int view = 0; view < 3; ++view) {
    SCOPED_TRACE(view);
    const std::vector<uint8_t> photo = Photo(4, view);
    // Sky at the top: blue above red and green.
    const uint8_t* sky = Colour(photo, 128, 2);
    EXPECT_GT(sky[2], sky[0] + 60);
    // Grass at the bottom: green the strongest.
    const uint8_t* grass = Colour(photo, 128, 250);
    EXPECT_GT(grass[1], grass[0] + 50);
    EXPECT_GT(grass[1], grass[2] + 50);
    // Somewhere the dirt (red over blue, brown), the chalk (near white) and many colours.
    int dirt = 0, chalk = 0;
    std::set<uint8_t> indices;
    for (int i = 0; i < 256 * 256; ++i) {
      const uint8_t* c = &photo[256 * 256 + 4 * photo[size_t(i)]];
      dirt += c[0] > c[2] + 40 && c[0] > c[1] && c[1] > c[2];
      chalk += c[0] > 230 && c[1] > 230 && c[2] > 230;
      indices.insert(photo[size_t(i)]);
    }
    EXPECT_GT(dirt, 300);
    EXPECT_GT(chalk, 100);
    EXPECT_GT(indices.size(), 40u) << "not a few flat bands";
  }
  EXPECT_NE(Photo(4, 0), Photo(4, 1));
  EXPECT_NE(Photo(4, 0), Photo(4, 2));
  // Another park's stands wear another colour.
  const std::vector<uint8_t> a = Photo(4, 0), b = Photo(9, 0);
  EXPECT_NE(std::memcmp(&a[256 * 256], &b[256 * 256], 256 * 4), 0);
}

}  // namespace
