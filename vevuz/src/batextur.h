// Textures (named, reference-counted holders of one raster with filtering and
// addressing modes) and texture dictionaries (the unit texture files load in); the
// default reading of textures by name from picture files, with optional mip levels.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batkreg.h"
#include "vevuz/src/plcore/batype.h"

struct Raster;
struct Image;
struct Texture;
struct TextureDictionary;

constexpr int32_t RwTextureNameLength = 32;
// Filter mode bits 0-7, U addressing 8-11, V addressing 12-15.
constexpr uint32_t RwTextureFilterMask = 0xFF;
constexpr uint32_t RwTextureAddressUMask = 0xF00;
constexpr uint32_t RwTextureAddressVMask = 0xF000;
constexpr uint32_t RwTextureDefaultModes = 0x1101;

struct Texture {
  Raster* raster;  // owned; freed with the last reference
  TextureDictionary* dictionary;
  RwLink link;     // in the dictionary's texture ring
  char name[RwTextureNameLength];
  char mask[RwTextureNameLength];
  uint32_t filterAddressing;
  int32_t refCount;
  // plugin data follows at the texture registry's offsets
};

struct TextureDictionary {
  ObjectHeader header;  // type 6
  RwLink textures;      // ring head; new textures at the front
  RwLink link;          // in the module's ring of dictionaries; new ones at the front
  // plugin data follows at the dictionary registry's offsets
};

typedef Texture* (*RwTextureReadCallback)(const char* name, const char* maskName);
typedef int32_t (*RwTextureMipNameCallback)(char* name, char* maskName, int32_t level, int32_t flags);
typedef Raster* (*RwTextureMipGenerateCallback)(Raster* raster, Image* image);
typedef Texture* (*RwTextureVisitCallback)(Texture* texture, void* data);

Texture* RwTextureMake(Raster* raster);
bool RwTextureRelease(Texture* texture);
Texture* RwTextureAddRef(Texture* texture);
Texture* RwTextureNameAssign(Texture* texture, const char* name);
Texture* RwTextureMaskNameAssign(Texture* texture, const char* name);
Texture* RwTextureObtain(const char* name, const char* maskName);

TextureDictionary* RwTextureDictionaryMake();
bool RwTextureDictionaryFree(TextureDictionary* dictionary);
Texture* RwTextureDictionaryInsert(TextureDictionary* dictionary, Texture* texture);
Texture* RwTextureDictionaryLookup(TextureDictionary* dictionary, const char* name);
TextureDictionary* RwTextureDictionaryVisit(TextureDictionary* dictionary, RwTextureVisitCallback callback,
                                            void* data);
int32_t RwTextureDictionaryCount(const TextureDictionary* dictionary);
TextureDictionary* RwTextureDictionaryCurrentSet(TextureDictionary* dictionary);
TextureDictionary* RwTextureDictionaryCurrentGet();

bool RwTextureMipmapSet(bool on);
bool RwTextureMipmapGet();
bool RwTextureAutoMipSet(bool on);
bool RwTextureAutoMipGet();
// Published: lets a program read textures by name its own way.
bool RwTextureReadCallbackSet(RwTextureReadCallback read);
RwTextureReadCallback RwTextureReadCallbackGet();
// Start-up gives the engine the game's texture-name suffix through this.
bool RwTextureMipNameCallbackSet(RwTextureMipNameCallback callback);
RwTextureMipNameCallback RwTextureMipNameCallbackGet();
int32_t RwTextureMipNameApply(char* name, char* maskName, int32_t level, int32_t flags);
int32_t RwTextureMipNameDefault(char* name, char* maskName, int32_t level, int32_t flags);
Raster* RwTextureRasterMipmapsGenerate(Raster* raster, Image* image);
bool RwTextureMipmapsGenerateCall(Raster* raster);

// The default read and its two forms.
Texture* RwTextureDefaultRead(const char* name, const char* maskName);
Texture* RwTexturePlainRead(const char* name, const char* maskName);
Texture* RwTextureMipmappedRead(const char* name, const char* maskName);
// Reads the picture for a texture; width or height 0 lets the device choose the size
// (and fills width, height, depth and flags).
Image* RwTextureImageRead(const char* name, const char* maskName, int32_t makeFlags, int32_t* width,
                          int32_t* height, int32_t* depth, int32_t* flags);
// Replaces *image by a `depth`-bit (4 or 8) quantised copy.
Image* RwTexturePaletteRebuild(Image** image, int32_t depth);
// Quantises `count` levels to one shared palette of 1 << depth entries (into `palette`).
bool RwTextureLevelsQuantise(uint8_t* palette, const Image* callersPicture, Image** images, int32_t count,
                             int32_t depth);

ExtensionRegistry* RwTextureRegistryGet();
ExtensionRegistry* RwTextureDictionaryRegistryGet();
int32_t RwTextureExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                   RwObjectCallback destructor, RwCopyCallback copier);
// Published: plugins that extend dictionaries register here and read and write their part of the dictionary's extension chunk.
int32_t RwTextureDictionaryExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                             RwObjectCallback destructor, RwCopyCallback copier);

// Texture chunk (type 6) and texture dictionary chunk (type 0x16). Readers take the
// stream after the chunk's header.
const Texture* RwTextureChunkWrite(const Texture* texture, Stream* stream);
Texture* RwTextureChunkRead(Stream* stream);
uint32_t RwTextureChunkSize(const Texture* texture);
int32_t RwTextureExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                    RwStreamSizeCallback size);
int32_t RwTextureDictionaryExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read,
                                              RwStreamWriteCallback write, RwStreamSizeCallback size);
TextureDictionary* RwTextureDictionaryChunkRead(Stream* stream);
// Writes the whole chunk, header included; textures in ring order from the back, so
// that reading the file gives the same ring.
const TextureDictionary* RwTextureDictionaryChunkWrite(const TextureDictionary* dictionary, Stream* stream);
uint32_t RwTextureDictionaryChunkSize(const TextureDictionary* dictionary);

void* RwTextureModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwTextureModuleClose(void* engine, int32_t offset, int32_t size);
