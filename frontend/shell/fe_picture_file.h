// The stadium-photo slot: one picture at a time from the park photographs on the disc,
// "FRONTEND\ART\MUGS\STADIUMS.BIN", read by sector while the disc is free. A photo is a
// 256 x 256 picture of 8-bit colour indices followed by its 256 RGBA colours, padded to
// whole sectors; it is drawn 288 x 192.
#pragma once

#include <cstdint>

struct Raster;

class FePictureFile {
 public:
  static constexpr int kSide = 256;
  static constexpr int kDepth = 8;
  static constexpr int kDrawWidth = 288;
  static constexpr int kDrawHeight = 192;
  static constexpr int kPhotoBytes = kSide * kSide + 256 * 4;
  static constexpr int kPhotoSectors = (kPhotoBytes + 2047) / 2048;

  // Looks the file up once (the disc held with owner 1). `slot` is the picture's depth
  // layer among the overlay's pictures.
  explicit FePictureFile(int slot);
  ~FePictureFile();
  FePictureFile(const FePictureFile&) = delete;
  FePictureFile& operator=(const FePictureFile&) = delete;

  // Shows photo `photo` at (x, y); the photo is read at the next draw when the disc is free.
  void Show(int photo, float x, float y);
  void Hide();
  // Reads a wanted photo, then draws the slot: the photo, or a grey picture when the file
  // is missing or the photo lies past its end (nothing is read then).
  void Draw();

  int32_t found = 0;
  uint32_t sector = 0, size = 0, sectors = 0;
  int32_t slot = 0;
  int32_t shown = 0;     // the slot is drawn
  int32_t wanted = -1;   // a photo waiting to be read
  int32_t photo = -1;    // the photo shown, -1 the grey picture
  float x = 0, y = 0;
  int32_t reads = 0;     // photos read (tests)

 private:
  void Load();
  uint8_t* buffer_ = nullptr;
  Raster* raster_ = nullptr;
};

extern FePictureFile* g_fePictureFile;
