/*
 * Reads a world or clump from a file after setting the image search path, by default to a folder
 * derived from the asset's own path. Both loaders go through LoadChunk, which hooks the texture
 * callback for the length of the read, so that a picture found nowhere is reported with the model
 * that names it. The callback takes its context from the static s_reading, which the guards save
 * and restore like a stack, so they must end in the reverse order of their creation.
 */
#include "core/asset_loading.h"

#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kChunkWorld = 11;
constexpr uint32_t kChunkClump = 16;

// The search path is the engine's image module's.
const char* ImageSearchPathGet() { return RwImageSearchPathGet(); }
bool ImageSearchPathSet(const char* path) { return RwImageSearchPathSet(path ? path : "") != nullptr; }
void* WorldChunkRead(Stream* stream) { return RpWorldChunkRead(stream); }
void* ClumpChunkRead(Stream* stream) { return RpClumpChunkRead(stream); }

void* LoadChunk(const char* loader, const char* path, uint32_t chunk, void* (*read)(Stream*)) {
  Stream* stream = RwStreamBind(RwStreamKindFileName, RwStreamRead, path);
  const char* without = chunk == kChunkWorld ? "the world is left out" : "the model is left out";
  if (!stream) {
    AssetRefused(loader, path, "it is not on the disc", without);
    return nullptr;
  }
  void* object = nullptr;
  // Kept apart from the read's result, so that the refusal below can tell a file without the
  // wanted chunk from one whose chunk would not read.
  const bool found = RwStreamChunkSeek(stream, chunk, nullptr, nullptr);
  {
    // The pictures its materials name are read as the model is.
    PicturesNamedWhileReading naming(loader, path);
    if (found) object = read(stream);
  }
  RwStreamUnbind(stream, nullptr);
  if (!object)
    AssetRefused(loader, path, !found ? (chunk == kChunkWorld ? "it holds no world" : "it holds no model")
                                      : "it is damaged or cut short",
                 without);
  return object;
}

// The reading under way (its loader and path) and the picture reader it replaced.
struct Reading {
  const char* loader = nullptr;
  const char* path = nullptr;
  RwTextureReadCallback read = nullptr;
};
Reading s_reading;
bool s_picturesExplained = false;

// A picture that the model being read names and that is found nowhere (no dictionary holds
// it, and it is not in the folder searched): named once with the model, which is drawn
// without it. (A damaged picture is named by its reader, which marks it named.)
Texture* ReadNamingTheMissing(const char* name, const char* maskName) {
  Texture* t = s_reading.read ? s_reading.read(name, maskName) : nullptr;
  // Outside a reading, or once the missing pictures have been explained as a group, the null goes
  // back without a message.
  if (t || !name || !s_reading.path || s_picturesExplained) return t;
  const char* folders = ImageSearchPathGet();
  if (!folders) folders = "";
  const char* semi = std::strchr(folders, ';');
  char picture[AssetPath::kLength];
  // Only the first folder of a ';' list goes into the name: with "a/;b/" and the picture "cap" it
  // is "a/cap.tga".
  std::snprintf(picture, sizeof picture, "%.*s%s.tga", int(semi ? semi - folders : std::strlen(folders)), folders, name);
  if (File::NamedOnce(picture))
    std::printf("%s() - %s: its picture %s is not on the disc; the model is drawn without it\n", s_reading.loader,
                s_reading.path, picture);
  return t;
}

}  // namespace

PicturesNamedWhileReading::PicturesNamedWhileReading(const char* loader, const char* path)
    : outerLoader_(s_reading.loader), outerPath_(s_reading.path), outerRead_(s_reading.read) {
  const RwTextureReadCallback current = RwTextureReadCallbackGet();
  // In a nested reading the hook is already in place. Storing it as the reader to call would make
  // ReadNamingTheMissing call itself without end, so the reader found by the outer guard is kept.
  if (current != ReadNamingTheMissing) s_reading.read = current;
  s_reading.loader = loader;
  s_reading.path = path;
  RwTextureReadCallbackSet(ReadNamingTheMissing);
}

PicturesNamedWhileReading::~PicturesNamedWhileReading() {
  const bool outermost = outerPath_ == nullptr;
  // This must come before s_reading.read is overwritten below, since that field still holds the
  // reader to put back. An inner guard leaves the hook in place for the outer one.
  if (outermost) RwTextureReadCallbackSet(s_reading.read);
  s_reading.loader = outerLoader_;
  s_reading.path = outerPath_;
  s_reading.read = outerRead_;
}

void MissingPicturesExplained() { s_picturesExplained = true; }

void AssetRefused(const char* loader, const char* path, const char* why, const char* without) {
  if (path == nullptr || !File::NamedOnce(path)) return;
  std::printf("%s() - %s cannot be read: %s; %s\n", loader, path, why, without);
}

void AssetPath::Set(const char* text) { std::snprintf(text_, sizeof text_, "%s", text ? text : ""); }

int TexFolderForAsset(const char* assetPath, char* out, size_t capacity) {
  if (!assetPath || !out || capacity == 0) return 0;
  const char* p = assetPath;
  // Each step moves the start of the search for the dot, so that dots in front of it do not count:
  // "../data/bat.dff" is searched from its first '/' and gives "../data/bat.tex/".
  if (const char* colon = std::strchr(p, ':')) p = colon;
  if (const char* slash = std::strchr(p, '/')) p = slash;
  if (const char* back = std::strchr(p, '\\')) p = back;
  // The folder keeps everything from the start of the path; only the cut moves.
  size_t cut = std::strlen(assetPath);
  if (const char* dot = std::strchr(p, '.')) cut = size_t(dot - assetPath);
  int n = std::snprintf(out, capacity, "%.*s.tex/", int(cut), assetPath);
  // snprintf returns the length the whole text needs without its terminator, so a result equal to
  // the capacity was already cut. A shortened folder name could point elsewhere, so the output is
  // emptied instead.
  if (n < 0 || size_t(n) >= capacity) {
    out[0] = '\0';
    return 0;
  }
  return 1;
}

int TexDictionaryForAsset(const char* assetPath) {
  char folder[AssetPath::kLength];
  if (!TexFolderForAsset(assetPath, folder, sizeof folder)) return 0;
  return ImageSearchPathSet(folder) ? 1 : 0;
}

void* LoadWorldWithTextures(const char* path, const char* searchPath) {
  if (searchPath) ImageSearchPathSet(searchPath);
  else TexDictionaryForAsset(path);
  return LoadChunk("LoadWorldWithTextures", path, kChunkWorld, WorldChunkRead);
}

void* LoadClumpWithTextures(const char* path, const char* searchPath) {
  char previous[AssetPath::kLength];
  // Copied before the path is changed, so that the old text can be set again after the read.
  std::snprintf(previous, sizeof previous, "%s", ImageSearchPathGet());
  if (searchPath) ImageSearchPathSet(searchPath);
  else TexDictionaryForAsset(path);
  void* clump = LoadChunk("LoadClumpWithTextures", path, kChunkClump, ClumpChunkRead);
  if (searchPath) ImageSearchPathSet(previous);
  return clump;
}

const char* AssetLoading_SearchPath() { return ImageSearchPathGet(); }
