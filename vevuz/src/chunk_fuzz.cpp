// Fuzz target over the chunk readers: headers, plain-data, string and matrix chunks,
// extension chunks, frame lists, camera, texture, native texture and texture dictionary chunks, and
// picture files through the game's TGA reader. The first input byte picks the reader; the rest
// is the stream. With KORVO_FUZZ_SEEDS=<folder> it writes a seed corpus made by the
// engine's own writers and ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/tga.h"
#include "tools/texdict_writer.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2texnative.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/fuzz_target.h"
#include "vevuz/src/rwcore.h"

namespace {

// RunReader takes the input's first byte modulo kReaders, so any byte picks a reader: with 12
// readers, byte 13 reaches kStruct. kReaders has to stay last for that. WriteSeed stores these
// same values in the seed files, so inserting or reordering entries sends existing corpus files to
// other readers.
enum Reader : uint8_t {
  kHeaders,
  kStruct,
  kString,
  kMatrix,
  kExtension,
  kExtensionSkip,
  kFrameList,
  kCamera,
  kTexture,
  kTexDictionary,
  kPicture,
  kNativeTexture,
  kReaders
};

// Textures named by texture chunks are made up, never looked for in files.
Texture* MadeUpTexture(const char* name, const char* mask) {
  Texture* t = RwTextureMake(RwRasterMake(8, 8, 0, 0x0504));
  if (!t) return nullptr;
  RwTextureNameAssign(t, name);
  RwTextureMaskNameAssign(t, mask);
  return t;
}

// A registry of three plugins: one reads its whole chunk, one always reads one word
// whatever the length (too little or too much), one only has an always callback.
struct Thing {
  uint8_t base[16];
  alignas(8) uint8_t plugins[64];  // room for the registry's plugin data
};
// The 16 is the size of Thing::base. The three plugins add their 4, 16 and 4 bytes on top of it,
// and EngineStart aborts if the registry's total outgrows Thing.
ExtensionRegistry thingRegistry = RwExtensionRegistryInit(16);

Stream* WordRead(Stream* s, int32_t, void* o, int32_t off, int32_t) {
  return RwStreamWordsGet(s, static_cast<uint8_t*>(o) + off, 4);
}
Stream* WordWrite(Stream* s, int32_t, const void* o, int32_t off, int32_t) {
  return RwStreamWordsPut(s, static_cast<const uint8_t*>(o) + off, 4);
}
int32_t WordSize(const void*, int32_t, int32_t) { return 4; }

Stream* BytesRead(Stream* s, int32_t length, void* o, int32_t off, int32_t size) {
  // Compared as unsigned, so a negative length counts as a huge one and the copy still stops at
  // the plugin's size. With size 16, length 20 copies 16 bytes and skips 4, while length 6 copies
  // 6 and leaves the other 10 bytes of the object untouched.
  uint32_t keep = uint32_t(length) < uint32_t(size) ? uint32_t(length) : uint32_t(size);
  if (RwStreamBytesGet(s, static_cast<uint8_t*>(o) + off, keep) != keep) return nullptr;
  return RwStreamBytesSkip(s, uint32_t(length) - keep);
}
Stream* BytesWrite(Stream* s, int32_t length, const void* o, int32_t off, int32_t) {
  return RwStreamBytesPut(s, static_cast<const uint8_t*>(o) + off, uint32_t(length));
}
// BytesWrite copies whatever length it is handed straight out of the object, so this must not
// exceed the 16 bytes registered for 0x7302.
int32_t BytesSize(const void*, int32_t, int32_t) { return 16; }
int32_t Always(void* o, int32_t off, int32_t) {
  // Counts calls in the plugin's own word, so the callback really touches the object's memory. The
  // kExtension case starts from a zeroed Thing, which gives the count a defined start.
  ++*reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(o) + off);
  return 1;
}

void EngineStart() {
  if (!RwEngineSetup(nullptr, 0, 2048)) std::abort();
  RwExtensionEntryAdd(&thingRegistry, 4, 0x7301, nullptr, nullptr, nullptr);
  RwExtensionEntryAdd(&thingRegistry, 16, 0x7302, nullptr, nullptr, nullptr);
  RwExtensionEntryAdd(&thingRegistry, 4, 0x7303, nullptr, nullptr, nullptr);
  RwExtensionStreamSet(&thingRegistry, 0x7301, WordRead, WordWrite, WordSize);
  RwExtensionStreamSet(&thingRegistry, 0x7302, BytesRead, BytesWrite, BytesSize);
  RwExtensionAlwaysSet(&thingRegistry, 0x7303, Always);
  if (thingRegistry.sizeUsed > int32_t(sizeof(Thing))) std::abort();
  // Frames carry the same word plugin, which gives the extension chunks in frame lists some data
  // to read. It is registered before any frame is made, because it adds to a frame's size.
  RwFrameExtensionRegister(4, 0x7301, nullptr, nullptr, nullptr);
  RwFrameExtensionStreamSet(0x7301, WordRead, WordWrite, WordSize);
  uint8_t params[16] = {};
  if (!RwEngineDeviceOpen(params) || !RwEngineRun()) std::abort();
  RwTextureReadCallbackSet(MadeUpTexture);
  // The file layer's records serve the TGA reader; the engine's own file table stays.
  FileFunctions host = *RwFileFunctionsGet();
  // The hooks replace the engine's file table, so the table is copied before this call and put
  // back after it.
  File::InstallEngineHooks(nullptr, 0, 0);
  *RwFileFunctionsGet() = host;
}

void UseCamera(EngineCamera* camera) {
  Frame* frame = RwFrameMake();
  // Attaching marks the frame dirty, and RwFramesSyncAll then brings it up to date before the
  // sphere is tested against the camera.
  RwObjectFrameSet(camera, frame);
  RwFramesSyncAll();
  Sphere sphere{{0, 0, 5}, 1};
  RwCameraSphereClassify(camera, &sphere);
  // The camera goes first: freeing the frame before it would leave the camera's header.parent
  // pointing at freed memory.
  RwCameraFree(camera);
  RwFrameFree(frame);
}

void UseDictionary(TextureDictionary* dictionary) {
  RwTextureDictionaryVisit(
      dictionary,
      [](Texture* t, void*) -> Texture* {
        int32_t levels = RwRasterMipCountGet(t->raster);
        for (int32_t i = 0; i < levels; ++i) {
          // Unlocks only after a lock that succeeded; a level that can't be locked is passed over
          // and the next one is tried.
          if (RwRasterPixelsLock(t->raster, i, RwRasterLockRead)) RwRasterPixelsUnlock(t->raster);
        }
        Image* image = RwImageMake(t->raster->width, t->raster->height, 32);
        if (image && RwImagePixelsAlloc(image)) RwImageFromRaster(image, t->raster);
        if (image) RwImageFree(image);
        return t;
      },
      nullptr);
  // Writes the dictionary that was just read back out, so whatever the reader accepted must also
  // survive the writer. Unbinding hands the stream's buffer over through memory, and from then on
  // it belongs to this function.
  Stream* out = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  RwTextureDictionaryChunkWrite(dictionary, out);
  StreamMemory memory{nullptr, 0};
  RwStreamUnbind(out, &memory);
  // The buffer comes from the engine's allocator and has to go back through it. start stays null
  // if the stream handed nothing over.
  if (memory.start) RwMemoryFunctionsGet()->free(memory.start);
  RwTextureDictionaryFree(dictionary);
}

void FreeFrames(FrameList& list) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.frames[i]->header.parent == nullptr) RwFrameHierarchyFree(list.frames[i]);
  }
  RwFrameListRelease(&list);
}

// An object that a reader returns is used and released within its own case, because the engine
// lives on across inputs. A reader that fails on malformed data simply ends the case.
void RunReader(uint8_t reader, Stream* s) {
  switch (reader % kReaders) {
    case kHeaders: {
      ChunkInfo info;
      // A container's header is followed by its children, so it is entered rather than skipped and
      // the next pass reads the first child's header. Other chunks are skipped by their length.
      // The limit of 64 headers bounds the work for one input.
      for (int i = 0; i < 64 && RwStreamChunkInfoGet(s, &info); ++i) {
        if (!RwChunkIsContainer(&info) && !RwStreamBytesSkip(s, info.length)) break;
      }
      break;
    }
    case kStruct: {
      uint32_t length = 0;
      uint8_t record[40];
      if (RwStreamChunkSeek(s, RwChunkStruct, &length, nullptr)) RwStreamStructBodyGet(s, length, record, sizeof(record));
      break;
    }
    case kString: {
      char buffer[16];
      RwStringChunkRead(buffer, sizeof(buffer), s);
      // With no buffer given the reader allocates the string, so it is freed through the engine's
      // allocator.
      if (char* text = RwStringChunkRead(nullptr, 0, s)) RwMemoryFunctionsGet()->free(text);
      break;
    }
    case kMatrix: {
      Matrix m;
      if (RwStreamChunkSeek(s, RwChunkMatrix, nullptr, nullptr)) RwMatrixChunkRead(s, &m);
      // With a null target the reader makes the matrix itself, and a result that isn't null has to
      // be freed here.
      if (Matrix* made = RwMatrixChunkRead(s, nullptr)) RwMatrixFree(made);
      break;
    }
    case kExtension: {
      // Zeroed, so plugin data that the stream doesn't supply has a known value.
      Thing t{};
      RwExtensionChunkRead(&thingRegistry, s, &t);
      break;
    }
    case kExtensionSkip:
      RwExtensionChunkSkip(&thingRegistry, s);
      break;
    case kFrameList: {
      FrameList list{};
      if (RwStreamChunkSeek(s, RwChunkFrameList, nullptr, nullptr) && RwFrameListChunkRead(s, &list)) {
        RwFramesSyncAll();
        // An empty list has no frames[0] to take a root from.
        if (list.count > 0) {
          Frame* clone = RwFrameCloneHierarchy(list.frames[0]->root);
          RwFrameRootsRefresh(list.frames[0]->root);
          RwFrameHierarchyFree(clone);
        }
        FreeFrames(list);
      }
      break;
    }
    case kCamera:
      if (RwStreamChunkSeek(s, RwChunkCamera, nullptr, nullptr)) {
        // UseCamera takes the camera over and frees it.
        if (EngineCamera* camera = RwCameraChunkRead(s)) UseCamera(camera);
      }
      break;
    case kTexture:
      // Reads texture chunks until none is left or one fails, so a single input can hold several,
      // as the texture seed does.
      while (RwStreamChunkSeek(s, RwChunkTexture, nullptr, nullptr)) {
        Texture* t = RwTextureChunkRead(s);
        if (!t) break;
        RwTextureRelease(t);
      }
      break;
    case kTexDictionary:
      if (RwStreamChunkSeek(s, RwChunkTexDictionary, nullptr, nullptr)) {
        if (TextureDictionary* d = RwTextureDictionaryChunkRead(s)) UseDictionary(d);
      }
      break;
    case kNativeTexture: {
      // A native texture chunk's body on its own (the dictionary reader finds it otherwise).
      Texture* t = nullptr;
      // The reader can succeed without giving a texture, so t is tested as well as the result. It
      // is set back to null after each release so that a stale pointer is never taken for a new
      // texture.
      while (RwKv2NativeTextureRead(&t, s, int32_t(RwStreamBytesLeft(s))) && t) {
        RwTextureRelease(t);
        t = nullptr;
      }
      break;
    }
    case kPicture: {
      std::vector<uint8_t> bytes(RwStreamBytesLeft(s));
      if (bytes.empty()) break;
      RwStreamBytesGet(s, bytes.data(), uint32_t(bytes.size()));
      // The reader allocates the picture its header asks for before reading rows; keep
      // the sizes to what a console could hold so the run looks at the parsing.
      if (bytes.size() >= 16 && uint32_t(bytes[12] | bytes[13] << 8) * uint32_t(bytes[14] | bytes[15] << 8) > (1u << 22)) {
        // 2048 x 2048 is exactly 1 << 22 and still passes, 2049 x 2048 stops here. The product
        // can't wrap, since 65535 * 65535 fits in 32 bits. Inputs under 16 bytes have no complete
        // size fields and go on to the reader unchecked.
        break;
      }
      if (File* file = File::OpenMemory(bytes.data(), int(bytes.size()))) {
        if (Image* image = TgaReadFile(file, "fuzz.tga")) {
          RwImageAlphaClassify(image);
          // The + 1 keeps both sides at least one pixel: a 1 x 1 picture stays 1 x 1, and 5 x 3
          // becomes 3 x 2.
          if (Image* half = RwImageResample(image, image->width / 2 + 1, image->height / 2 + 1)) RwImageFree(half);
          RwImageFree(image);
        }
        File::Close(file);
      }
      break;
    }
  }
}

// A dictionary of one texture of each form the device stores.
void WriteDictionary(Stream* s) {
  const int32_t forms[] = {0x0504, 0x0104, 0x0604, 0x2504, 0x4104, 0x8504, 0xA504};
  TextureDictionary* d = RwTextureDictionaryMake();
  uint8_t seed = 1;
  for (int32_t flags : forms) {
    Raster* r = RwRasterMake(16, 16, 0, flags);
    for (int32_t level = 0; r && level < RwRasterMipCountGet(r); ++level) {
      uint8_t* p = RwRasterPixelsLock(r, level, RwRasterLockWrite);
      // The fill depends on the texture's number, so the textures differ: the first one's levels
      // start at byte 13, the second one's at 26. Values wrap at 256.
      for (int32_t i = 0; p && i < r->stride * r->height; ++i) p[i] = uint8_t(seed * 13 + i);
      RwRasterPixelsUnlock(r);
    }
    Texture* t = RwTextureMake(r);
    // seed runs from 1 to 7 over the forms, which gives the names "tb" to "th", so no two textures
    // share one.
    char name[8] = {'t', char('a' + seed), 0};
    RwTextureNameAssign(t, name);
    RwTextureDictionaryInsert(d, t);
    ++seed;
  }
  RwTextureDictionaryChunkWrite(d, s);
  RwTextureDictionaryFree(d);
}

// Seed corpus, written by the engine's writers.
void WriteFrameList(Stream* s, int32_t count) {
  RwStreamChunkHeadPut(s, RwChunkFrameList, 0, RwLibraryVersion, RwLibraryBuild);
  // The struct holds the count and then 56 bytes a frame: 12 floats (48), the parent index (4) and
  // one more word (4). Five frames make 4 + 280 = 284 bytes. The length must follow any change to
  // the loop below.
  RwStreamChunkHeadPut(s, RwChunkStruct, uint32_t(4 + 56 * count), RwLibraryVersion, RwLibraryBuild);
  RwStreamWordsPut(s, &count, 4);
  for (int32_t i = 0; i < count; ++i) {
    float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, float(i), 0, 1};
    // Builds a binary tree: frame 0 is the root with -1, frames 1 and 2 hang on 0, frames 3 and 4
    // on 1. A parent's index is lower than its child's.
    int32_t parent = i == 0 ? -1 : (i - 1) / 2;
    uint32_t unused = 0;
    RwStreamWordsPut(s, axes, sizeof(axes));
    RwStreamWordsPut(s, &parent, 4);
    RwStreamWordsPut(s, &unused, 4);
  }
  Frame* f = RwFrameMake();
  // One extension chunk for each frame follows the struct. They are all written from the same
  // fresh frame, as only their number has to match the count.
  for (int32_t i = 0; i < count; ++i) RwExtensionChunkWrite(RwFrameRegistryGet(), s, f);
  RwFrameFree(f);
}

// write is a plain function pointer, so the lambdas passed to it can't capture anything. The
// reader value goes in front of the bytes, in the form StreamRun expects of an input.
void WriteSeed(const std::string& folder, const char* name, uint8_t reader, void (*write)(Stream*)) {
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  write(s);
  StreamMemory out{};
  RwStreamUnbind(s, &out);
  fuzztarget::SeedWrite(folder, name, reader, out.start, out.length);
  // Unbinding handed the buffer over, so it is freed here, and only after SeedWrite has copied it
  // to the file.
  RwMemoryFunctionsGet()->free(out.start);
}

// Needs the engine running and thingRegistry filled, which holds because fuzztarget::Initialize
// calls EngineStart first.
void WriteSeeds(const std::string& folder) {
  WriteSeed(folder, "headers", kHeaders, [](Stream* s) {
    RwStreamChunkHeadPut(s, RwChunkClump, 28, RwLibraryVersion, RwLibraryBuild);
    RwStreamChunkHeadPut(s, RwChunkStruct, 4, RwLibraryVersion, RwLibraryBuild);
    uint32_t w = 7;
    RwStreamWordsPut(s, &w, 4);
    RwStringChunkWrite("ab", s);
  });
  WriteSeed(folder, "struct", kStruct, [](Stream* s) {
    // A chunk of another type comes first, so the seek for the struct has something to pass over.
    RwStringChunkWrite("skip me", s);
    // 44 bytes are four more than the 40-byte record in RunReader, so this seed covers a struct
    // longer than its target.
    RwStreamChunkHeadPut(s, RwChunkStruct, 44, RwLibraryVersion, RwLibraryBuild);
    uint32_t words[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    RwStreamWordsPut(s, words, sizeof(words));
  });
  WriteSeed(folder, "string", kString, [](Stream* s) {
    // 17 characters, more than RunReader's 16-byte buffer can hold. The second string is the one
    // read into allocated memory.
    RwStringChunkWrite("texture_name_long", s);
    RwStringChunkWrite("mask", s);
  });
  WriteSeed(folder, "matrix", kMatrix, [](Stream* s) {
    Matrix m;
    RwMatrixSetIdentity(&m);
    Vector3 axis{1, 1, 0}, offset{1, 2, 3};
    RwMatrixRotationApply(&m, &axis, 30, RwCombineReplace);
    RwMatrixTranslationApply(&m, &offset, RwCombinePost);
    RwMatrixChunkWrite(&m, s);
    // The same matrix is written a second time after being marked dirty, so the seed holds a chunk
    // from each state.
    RwMatrixDirtyMark(&m);
    RwMatrixChunkWrite(&m, s);
  });
  WriteSeed(folder, "extension", kExtension, [](Stream* s) {
    Thing t{};
    t.plugins[0] = 0x34;
    RwExtensionChunkWrite(&thingRegistry, s, &t);
  });
  WriteSeed(folder, "extension_skip", kExtensionSkip, [](Stream* s) {
    Thing t{};
    RwExtensionChunkWrite(&thingRegistry, s, &t);
  });
  WriteSeed(folder, "frames", kFrameList, [](Stream* s) { WriteFrameList(s, 5); });
  WriteSeed(folder, "camera", kCamera, [](Stream* s) {
    EngineCamera* camera = RwCameraMake();
    CameraVec2 window{1.5f, 0.75f};
    RwCameraViewWindowSet(camera, &window);
    RwCameraFarPlaneSet(camera, 500.0f);
    RwCameraChunkWrite(camera, s);
    RwCameraProjectionSet(camera, RwCameraParallel);
    RwCameraChunkWrite(camera, s);
    RwCameraFree(camera);
  });
  WriteSeed(folder, "texture", kTexture, [](Stream* s) {
    Texture* t = MadeUpTexture("grass", "grassmask");
    RwTextureChunkWrite(t, s);
    t->filterAddressing = 0x0106;
    RwTextureNameAssign(t, "dirt");
    RwTextureChunkWrite(t, s);
    RwTextureRelease(t);
  });
  WriteSeed(folder, "texdict", kTexDictionary, WriteDictionary);
  WriteSeed(folder, "native_texture", kNativeTexture, [](Stream* s) {
    // The plain forms (packed form off) and a packed mipmapped palette texture.
    const struct {
      int32_t flags, packedOff;
    } forms[] = {{0x0504, 1}, {0x2504, 1}, {0xA504, 0}};
    for (const auto& f : forms) {
      // The packed form setting is global and matters while the raster is made. It is put back
      // straight afterwards, so it can't leak into later rasters.
      const int32_t previous = RwKv2PackedFormOffSet(f.packedOff);
      Texture* t = MadeUpTexture("native", "mask");
      // The 8 x 8 raster from MadeUpTexture is freed before its pointer is overwritten, as nothing
      // else would free it.
      RwRasterFree(t->raster);
      t->raster = RwRasterMake(16, 16, 0, f.flags);
      RwKv2PackedFormOffSet(previous);
      RwKv2NativeTextureWrite(s, t, 0);
      RwTextureRelease(t);
    }
  });
  WriteSeed(folder, "picture_rgba", kPicture, [](Stream* s) {
    std::vector<uint8_t> tga = texdict::TgaImage(5, 3, {0xFF0000FFu, 0x8000FF00u, 0x00FF0000u});
    RwStreamBytesPut(s, tga.data(), uint32_t(tga.size()));
  });
  WriteSeed(folder, "picture_mapped_rle", kPicture, [](Stream* s) {
    // Colour-mapped, run-length coded, 4 entries of 24 bits, 4 x 2 pixels.
    const uint8_t tga[] = {0, 1, 9, 0, 0, 4, 0, 24, 0, 0, 0, 0, 4, 0, 2, 0, 8, 0,
                           0, 0, 255, 0, 255, 0, 255, 0, 0, 9, 9, 9,
                           0x83, 1, 0x01, 2, 3, 0x81, 0};
    RwStreamBytesPut(s, tga, sizeof(tga));
  });
}

}  // namespace

// The fuzzer calls this once before the first input, so the engine is started once and shared by
// all runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzztarget::Initialize(EngineStart, WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The length is dropped because RunReader asks the stream how much is left. An empty input has
  // no reader byte, and StreamRun returns before it gets here.
  return fuzztarget::StreamRun(data, size, [](uint8_t reader, Stream* s, uint32_t) { RunReader(reader, s); });
}
