#include "models/zor_player_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/asset_loading.h"
#include "core/file.h"
#include "models/zor_player_info.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpgeometry.h"

namespace {

constexpr int kFaceSize = 128;
constexpr int32_t kHeadMagic = 99;

// Reads exactly n bytes.
bool Take(File* f, void* out, int n) { return n >= 0 && File::Read(out, 1, n, f) == n; }
bool TakeInt(File* f, int32_t* v) { return Take(f, v, 4); }

struct Closer {
  File* f;
  ~Closer() {
    if (f) File::Close(f);
  }
};

// A created player's file from memory where the program keeps it, else from the disc.
File* OpenPlayerFile(const char* path, const char* mode, bool created) {
  int size = 0;
  if (created && g_zorCustomFileBytes != nullptr)
    if (const void* bytes = g_zorCustomFileBytes(path, &size)) return File::OpenMemory(bytes, size);
  return File::Open(path, mode);
}

const char* FaceVariant(const ZorPlayerInfo& info) {
  int v = info.playerData ? info.playerData[PlayerDataBytes::kFaceVariant] : 0;
  return v == 1 ? "m" : v == 2 ? "g" : "n";
}

// A face file that ends before its picture does: the player's face is taken from the stand-in
// file instead (or, that failing too, stays as it was).
bool FaceCutShort(const char* path) {
  AssetRefused("LoadFaceTexture", path, "it is cut short", "the face is taken from elsewhere");
  return false;
}

// A head file that ends before its shapes do: the head keeps the model's own. (No path: a
// created player's shared file, which the front end names once for them all.)
bool HeadCutShort(const char* path) {
  AssetRefused("ZorPlayer::LoadHeads", path, "it is cut short", "the head keeps its model's shape");
  return false;
}

// The face from one file; the message of the first fault, false.
bool FaceFrom(const char* path, Raster* raster, bool created = false) {
  File* f = OpenPlayerFile(path, "rb", created);
  if (!f) {
    if (File::NamedOnce(path)) std::printf("LoadFaceTexture: file %s could not be opened for read.\n", path);
    return false;
  }
  Closer c{f};
  int32_t w = 0, h = 0, stride = 0;
  if (!TakeInt(f, &w) || !TakeInt(f, &h) || !TakeInt(f, &stride)) return FaceCutShort(path);
  if (w != kFaceSize || h != kFaceSize) {
    if (File::NamedOnce(path)) std::printf("LoadFaceTexture: File %s is not %d by %d\n", path, kFaceSize, kFaceSize);
    return false;
  }
  if (stride != raster->stride) {
    std::printf("LoadFaceTexture: Stride mismatch! %d local, %d file\n", raster->stride, stride);
    return false;
  }
  // Whole or not at all: a short file leaves the face as it was.
  if (f->Size() - File::Tell(f) < 1024 + stride * kFaceSize) return FaceCutShort(path);
  uint8_t* palette = RwRasterPaletteLock(raster, RwRasterLockWrite);
  if (!palette) {
    std::printf("LoadFaceTexture::Could not lock palette!\n");
    return false;
  }
  uint8_t* pixels = RwRasterPixelsLock(raster, 0, RwRasterLockWrite);
  if (!pixels) {
    std::printf("LoadFaceTexture: Could not lock image!\n");
    RwRasterPaletteUnlock(raster);
    return false;
  }
  bool ok = Take(f, palette, 1024) && Take(f, pixels, stride * kFaceSize);
  RwRasterPixelsUnlock(raster);
  RwRasterPaletteUnlock(raster);
  return ok || FaceCutShort(path);
}

}  // namespace

const void* (*g_zorCustomFileBytes)(const char* path, int* size) = nullptr;

bool ZorHeadFileLoad(const ZorPlayerInfo& info, int file, RpClumpObj* clump, float* headHeight) {
  char path[160];
  if (info.created) {
    std::snprintf(path, sizeof path, "data/heads/Custom/Head%02d_s%d.bin", file, info.skinTone);
  } else {
    std::snprintf(path, sizeof path, "%s/%s.bin", info.headFolder ? info.headFolder : "", file == 1 ? "head01" : "head02");
  }
  const std::string where = info.created ? std::string() : std::string(" (") + path + ")";
  const char* named = info.created ? nullptr : path;
  float lo = 99.0f, hi = -99.0f;
  if (file == 1 && headHeight) *headHeight = 1.0f;
  // A player's head files are read again each time his head is made (a contest's batter at
  // every turn): a damaged one is named once a run.
  File* f = OpenPlayerFile(path, "rb", info.created);
  if (!f) {
    // The message names head01.bin whichever head it was; the path says which file it is
    // (a created player's shared file is named once where it is read for them all).
    if (File::NamedOnce(path))
      std::printf("ZorPlayer::LoadHeads(), Player %s could not locate file head01.bin%s\n", info.name, where.c_str());
    return false;
  }
  Closer c{f};
  int32_t magic = 0, count = 0;
  if (!TakeInt(f, &magic) || magic != kHeadMagic) {
    if (File::NamedOnce(path))
      std::printf("ZorPLayer::LoadHeads: Player %s has bad binary file head01.bin%s\n", info.name, where.c_str());
    return false;
  }
  std::vector<RpAtomicObj*> atomics;
  for (RwLink* l = clump->atomicList.next; l != &clump->atomicList; l = l->next) atomics.push_back(RpAtomicFromClumpLink(l));
  if (!TakeInt(f, &count) || count != int32_t(atomics.size())) {
    if (File::NamedOnce(path))
      std::printf("ZorPlayer::LoadHeads, Player %s binary file head01.bin has atomic count of %d, rather than %d%s\n",
                  info.name, int(count), int(atomics.size()), where.c_str());
    return false;
  }
  for (int i = 0; i < count; ++i) {
    RpGeometryObj* g = atomics[size_t(i)]->geometry;
    int32_t n = 0;
    if (!TakeInt(f, &n)) return HeadCutShort(named);
    if (!g) {
      std::printf("ZorPlayer::LoadHeads() Player %s Internal error. Could not get Geom for atomic %d\n", info.name, i);
      return false;
    }
    if (n != g->numVertices) {
      std::printf("ZorPlayer::LoadHeads() Player %s, atomic %d, vert count %d instead of %d%s\n", info.name, i, int(n),
                  int(g->numVertices), where.c_str());
      return false;
    }
    if (!g->morphTarget || !g->morphTarget[0].verts) {
      std::printf("ZorPlayer::LoadHeads() Player %s. Internal error. no morphtarget, atomic %d\n", info.name, i);
      return false;
    }
    // The atomic's data whole, or the atomic keeps what it had.
    const int bytes = n * 32;
    if (f->Size() - File::Tell(f) < bytes) return HeadCutShort(named);
    RpGeometryEditBegin(g, 0x16);
    RpMorphTargetObj& m = g->morphTarget[0];
    bool ok = Take(f, m.verts, n * 12);
    ok = ok && (m.normals ? Take(f, m.normals, n * 12) : File::Seek(f, n * 12, 1) >= 0);
    ok = ok && (g->texCoords[0] ? Take(f, g->texCoords[0], n * 8) : File::Seek(f, n * 8, 1) >= 0);
    RpGeometryEditEnd(g);
    if (!ok) return HeadCutShort(named);
    if (file == 1 && (i == 0 || i == 4)) {
      for (int v = 0; v < n; ++v) {
        if (m.verts[v].y < lo) lo = m.verts[v].y;
        if (m.verts[v].y > hi) hi = m.verts[v].y;
      }
    }
  }
  if (file == 1 && headHeight && lo != 99.0f) *headHeight = hi - lo;
  return true;
}

bool ZorFaceLoad(const ZorPlayerInfo& info, Texture* face) {
  if (!face || !face->raster) return false;
  Raster* r = face->raster;
  if (r->width != kFaceSize || r->height != kFaceSize) {
    std::printf("LoadFaceTexture: Face texture is not %d by %d!!!\n", kFaceSize, kFaceSize);
    return false;
  }
  char path[160];
  if (info.created) {
    std::snprintf(path, sizeof path, "data/heads/Custom/face_s%d_%s.raw", info.skinTone, FaceVariant(info));
  } else {
    std::snprintf(path, sizeof path, "%s/face.raw", info.headFolder ? info.headFolder : "");
  }
  if (FaceFrom(path, r, info.created)) return true;
  return FaceFrom("data/heads/Error/face.raw", r);
}

bool ZorBodyScaleLoad(const ZorPlayerInfo& info, float* bodyScale, float* heightScale) {
  char path[160];
  std::snprintf(path, sizeof path, "%s/info.bin", info.headFolder ? info.headFolder : "");
  File* f = File::Open(path, "rb");
  const char* without = "the player keeps his usual build";
  if (!f) {
    AssetRefused("ZorPlayer::LoadScales", path, "it is not on the disc", without);
    return false;
  }
  Closer c{f};
  float v[2];
  if (!Take(f, v, 8)) {
    AssetRefused("ZorPlayer::LoadScales", path, "it is cut short", without);
    return false;
  }
  // A player a fraction of his size or several times it (a zeroed or damaged file) would
  // stand in the field as a speck or a giant.
  for (const float scale : v)
    if (!(scale >= 0.5f && scale <= 2.0f)) {
      AssetRefused("ZorPlayer::LoadScales", path, "its scales cannot be a player's", without);
      return false;
    }
  *bodyScale = v[0];
  *heightScale = v[1];
  return true;
}
