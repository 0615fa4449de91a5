// Test and benchmark support for the overlay: a camera with the overlay camera's view and
// our own font loaded into the glyph table with its atlas as a raster.
#pragma once

#include <cstring>
#include <string>

#include "osd/fe_font.h"
#include "tools/overlay_art.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace fetest {

// View window 0.5 by 0.35, near plane 1, far plane 1024, as the overlay's camera.
inline void OverlayViewSet(EngineCamera* camera) {
  const CameraVec2 window{0.5f, 0.35f};
  RwCameraViewWindowSet(camera, &window);
  RwCameraNearPlaneSet(camera, 1.0f);
  RwCameraFarPlaneSet(camera, 1024.0f);
}

// Rasterises our font into `art`, loads its glyph table and returns its atlas as a raster
// (the caller frees it); null with a reason in `error`.
inline Raster* FontLoad(overlayart::FontArt* art, std::string* error) {
  if (!overlayart::FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", art, error))
    return nullptr;
  if (!FeFontTable::LoadBytes(art->table.data(), int(art->table.size()))) {
    *error = "the font table is refused";
    return nullptr;
  }
  Image* image = RwImageMake(overlayart::kAtlasWidth, overlayart::kAtlasHeight, 32);
  if (image == nullptr || RwImagePixelsAlloc(image) == nullptr) {
    *error = "no image for the atlas";
    return nullptr;
  }
  for (int y = 0; y < overlayart::kAtlasHeight; ++y)
    std::memcpy(image->pixels + y * image->stride, &art->atlas[size_t(y * overlayart::kAtlasWidth)],
                size_t(overlayart::kAtlasWidth) * 4);
  Raster* atlas =
      RwRasterMake(overlayart::kAtlasWidth, overlayart::kAtlasHeight, 32, RwRasterTypeTexture | RwRasterFormat8888);
  if (atlas != nullptr) RwRasterFromImage(atlas, image);
  RwImageFree(image);
  if (atlas == nullptr) *error = "no atlas raster";
  return atlas;
}

// The engine and 2D toolkit on a camera with the overlay's view, our font in the glyph
// table and its atlas in `atlas_`.
class OverlayToolkit : public rt2dtest::Toolkit {
 protected:
  void SetUp() override {
    rt2dtest::Toolkit::SetUp();
    OverlayViewSet(camera_);
    ASSERT_TRUE(Rt2dTargetCameraSet(camera_));
    std::string error;
    atlas_ = FontLoad(&art_, &error);
    ASSERT_NE(atlas_, nullptr) << error;
  }
  void TearDown() override {
    if (atlas_ != nullptr) RwRasterFree(atlas_);
    atlas_ = nullptr;
    FeFontTable::Clear();
    rt2dtest::Toolkit::TearDown();
  }
  overlayart::FontArt art_;
  Raster* atlas_ = nullptr;
};

}  // namespace fetest
