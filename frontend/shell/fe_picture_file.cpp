#include "frontend/shell/fe_picture_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/cd_semaphore.h"
#include "osd/fe_render.h"
#include "platform/disc.h"
#include "src/Audio/717snd/snd.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/tool/2d/rt2d.h"

FePictureFile* g_fePictureFile = nullptr;

FePictureFile::FePictureFile(int slotNumber) : slot(slotNumber) {
  const bool take = cdSemaphore::Owner() == 0;
  if (take) cdSemaphore::Aquire(1);
  plat::DiscFile file{};
  found = plat::DiscSearch("\\FRONTEND\\ART\\MUGS\\STADIUMS.BIN;1", &file) ? 1 : 0;
  if (take) cdSemaphore::Release(1);
  // A missing file leaves no location and no size: every photo is past its end.
  sector = found ? file.sector : 0;
  size = found ? file.size : 0;
  sectors = size / 2048;
  // The photos are read one at a time as they are shown, and none the file does not hold
  // whole is shown: a file that can show none says so once.
  static bool told = false;
  if (!told) {
    const char* why = nullptr;
    uint8_t first[2048] = {};
    if (!found) why = "is not on the disc";
    else if (size % (uint32_t(kPhotoSectors) * 2048u) != 0) why = "is cut short (not a whole number of photographs)";
    // The first photo's colours (after its indices): a photo's palette is never all black
    // and clear.
    else if (size == 0 || !plat::DiscRead(sector + uint32_t(kSide * kSide / 2048), 1, first) ||
             std::all_of(first, first + 1024, [](uint8_t b) { return b == 0; }))
      why = "holds nothing but zeros where its first photograph's colours lie";
    if (why != nullptr) {
      told = true;
      std::printf("The park photographs FRONTEND\\ART\\MUGS\\STADIUMS.BIN %s: the parks are shown without them.\n",
                  why);
    }
  }
  buffer_ = new uint8_t[size_t(kPhotoSectors) * 2048];
  if (FeRender::EngineRunning()) raster_ = RwRasterMake(kSide, kSide, 32, RwRasterTypeTexture | RwRasterFormat8888);
}

FePictureFile::~FePictureFile() {
  if (raster_ != nullptr) RwRasterFree(raster_);
  delete[] buffer_;
}

void FePictureFile::Show(int which, float atX, float atY) {
  shown = 1;
  x = atX, y = atY;
  if (which != photo) wanted = which;
}

void FePictureFile::Hide() { shown = 0; }

void FePictureFile::Load() {
  const int which = wanted;
  wanted = -1;
  photo = -1;
  // Only a photo whose whole record lies inside the file is read.
  if (which < 0 || uint64_t(which + 1) * kPhotoSectors > sectors) return;
  cdSemaphore::Aquire(1);
  const int started = snd_CdRead(sector + uint32_t(which) * kPhotoSectors, kPhotoSectors, buffer_, nullptr);
  snd_CdSync(0);
  const int error = snd_CdGetError();
  cdSemaphore::Release(1);
  ++reads;
  if (!started || error != 0) return;
  if (raster_ != nullptr) {
    Image* image = RwImageMake(kSide, kSide, 32);
    if (image != nullptr && RwImagePixelsAlloc(image) != nullptr) {
      const uint8_t* palette = buffer_ + kSide * kSide;
      for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
          std::memcpy(image->pixels + row * image->stride + col * 4, palette + 4 * buffer_[row * kSide + col], 4);
      RwRasterFromImage(raster_, image);
    }
    if (image != nullptr) RwImageFree(image);
  }
  photo = which;
}

void FePictureFile::Draw() {
  if (!shown) return;
  if (wanted >= 0 && cdSemaphore::Owner() == 0) Load();
  if (!FeRender::Drawing()) return;
  const bool loaded = photo >= 0;
  const uint8_t grey = loaded ? 255 : 96;
  // The photo's first row is its top, and the overlay's y runs up the screen.
  const FeRender::QuadCorner q[4] = {{grey, grey, grey, 255, 0, 1}, {grey, grey, grey, 255, 0, 0},
                                     {grey, grey, grey, 255, 1, 0}, {grey, grey, grey, 255, 1, 1}};
  const float depth = float(10 + slot);
  Rt2dDrawDepthSet(0.01f);
  FeRender::Quad3D(x, y, x + kDrawWidth, y + kDrawHeight, depth * 100, depth, q, loaded ? raster_ : nullptr);
}
