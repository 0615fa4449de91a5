// Loading engine worlds and clumps with their texture folders: an asset "x/y/bat.dff"
// finds its images in "x/y/bat.tex/".
#pragma once
#include <cstddef>

struct Texture;

// A 256-byte asset path text handed to the loaders.
class AssetPath {
 public:
  static constexpr size_t kLength = 256;
  AssetPath() { text_[0] = '\0'; }
  explicit AssetPath(const char* text) { Set(text); }
  void Set(const char* text);  // copied, cut to 255 characters
  void Clear() { text_[0] = '\0'; }
  const char* Text() const { return text_; }

 private:
  char text_[kLength];
};

// The texture folder of an asset: from the path (past the device's ':', then past the
// first '/' and the first '\' after it, when there are such), cut at the first '.', with
// ".tex/" appended. Writes at most `capacity` bytes; 0 when it does not fit.
int TexFolderForAsset(const char* assetPath, char* out, size_t capacity);

// Sets the engine's image search path to the asset's texture folder; 1 when set.
int TexDictionaryForAsset(const char* assetPath);

// Says once a run for each path that a file a loader was asked for cannot be read, naming the
// loader, the file, why ("it is not on the disc") and what is done without it ("the model is
// left out"); a caller that cannot go on without it stops after this. Loaders are asked only for files the program needs;
// a file that may be absent is looked for first.
void AssetRefused(const char* loader, const char* path, const char* why, const char* without);

// While it lives, a picture that the model being read names and that is found nowhere is named
// once, with the loader and the model's path; the model is drawn without it. The loaders below
// hold one while they read; so does whoever reads models its own way.
class PicturesNamedWhileReading {
 public:
  PicturesNamedWhileReading(const char* loader, const char* path);
  ~PicturesNamedWhileReading();
  PicturesNamedWhileReading(const PicturesNamedWhileReading&) = delete;
  PicturesNamedWhileReading& operator=(const PicturesNamedWhileReading&) = delete;

 private:
  const char* outerLoader_;
  const char* outerPath_;
  Texture* (*outerRead_)(const char* name, const char* maskName);
};

// A texture dictionary that did not load (named by whoever asked for it) explains the pictures
// the models then miss: from then on this run they are not named one by one.
void MissingPicturesExplained();

// Reads the world (chunk 11) or clump (chunk 16) from the file, with images searched in
// `searchPath`, or when none, in the asset's texture folder. None on failure, which is named
// once (AssetRefused). The clump loader puts the previous search path back when a search path
// was given.
void* LoadWorldWithTextures(const char* path, const char* searchPath);
void* LoadClumpWithTextures(const char* path, const char* searchPath);

// The image search path as the loaders last set it.
const char* AssetLoading_SearchPath();
