// Fuzz target over the chunk readers: headers, plain-data, string and matrix chunks,
// extension chunks and frame lists. The first input byte picks the reader; the rest
// is the stream. With KORVO_FUZZ_SEEDS=<folder> it writes a seed corpus made by the
// engine's own writers and ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vevuz/src/rwcore.h"

namespace {

enum Reader : uint8_t { kHeaders, kStruct, kString, kMatrix, kExtension, kExtensionSkip, kFrameList, kReaders };

// A registry of three plugins: one reads its whole chunk, one always reads one word
// whatever the length (too little or too much), one only has an always callback.
struct Thing {
  uint8_t base[16];
  alignas(8) uint8_t plugins[64];  // room for the registry's plugin data
};
ExtensionRegistry thingRegistry = RwExtensionRegistryInit(16);

Stream* WordRead(Stream* s, int32_t, void* o, int32_t off, int32_t) {
  return RwStreamWordsGet(s, static_cast<uint8_t*>(o) + off, 4);
}
Stream* WordWrite(Stream* s, int32_t, const void* o, int32_t off, int32_t) {
  return RwStreamWordsPut(s, static_cast<const uint8_t*>(o) + off, 4);
}
int32_t WordSize(const void*, int32_t, int32_t) { return 4; }

Stream* BytesRead(Stream* s, int32_t length, void* o, int32_t off, int32_t size) {
  uint32_t keep = uint32_t(length) < uint32_t(size) ? uint32_t(length) : uint32_t(size);
  if (RwStreamBytesGet(s, static_cast<uint8_t*>(o) + off, keep) != keep) return nullptr;
  return RwStreamBytesSkip(s, uint32_t(length) - keep);
}
Stream* BytesWrite(Stream* s, int32_t length, const void* o, int32_t off, int32_t) {
  return RwStreamBytesPut(s, static_cast<const uint8_t*>(o) + off, uint32_t(length));
}
int32_t BytesSize(const void*, int32_t, int32_t) { return 16; }
int32_t Always(void* o, int32_t off, int32_t) {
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
  RwFrameExtensionRegister(4, 0x7301, nullptr, nullptr, nullptr);
  RwFrameExtensionStreamSet(0x7301, WordRead, WordWrite, WordSize);
  uint8_t params[16] = {};
  if (!RwEngineDeviceOpen(params) || !RwEngineRun()) std::abort();
}

void FreeFrames(FrameList& list) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.frames[i]->header.parent == nullptr) RwFrameHierarchyFree(list.frames[i]);
  }
  RwFrameListRelease(&list);
}

void RunReader(uint8_t reader, Stream* s) {
  switch (reader % kReaders) {
    case kHeaders: {
      ChunkInfo info;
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
      if (char* text = RwStringChunkRead(nullptr, 0, s)) RwMemoryFunctionsGet()->free(text);
      break;
    }
    case kMatrix: {
      Matrix m;
      if (RwStreamChunkSeek(s, RwChunkMatrix, nullptr, nullptr)) RwMatrixChunkRead(s, &m);
      if (Matrix* made = RwMatrixChunkRead(s, nullptr)) RwMatrixFree(made);
      break;
    }
    case kExtension: {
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
        if (list.count > 0) {
          Frame* clone = RwFrameCloneHierarchy(list.frames[0]->root);
          RwFrameRootsRefresh(list.frames[0]->root);
          RwFrameHierarchyFree(clone);
        }
        FreeFrames(list);
      }
      break;
    }
  }
}

// Seed corpus, written by the engine's writers.
void WriteFrameList(Stream* s, int32_t count) {
  RwStreamChunkHeadPut(s, RwChunkFrameList, 0, RwLibraryVersion, RwLibraryBuild);
  RwStreamChunkHeadPut(s, RwChunkStruct, uint32_t(4 + 56 * count), RwLibraryVersion, RwLibraryBuild);
  RwStreamWordsPut(s, &count, 4);
  for (int32_t i = 0; i < count; ++i) {
    float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, float(i), 0, 1};
    int32_t parent = i == 0 ? -1 : (i - 1) / 2;
    uint32_t unused = 0;
    RwStreamWordsPut(s, axes, sizeof(axes));
    RwStreamWordsPut(s, &parent, 4);
    RwStreamWordsPut(s, &unused, 4);
  }
  Frame* f = RwFrameMake();
  for (int32_t i = 0; i < count; ++i) RwExtensionChunkWrite(RwFrameRegistryGet(), s, f);
  RwFrameFree(f);
}

void WriteSeed(const std::string& folder, const char* name, uint8_t reader, void (*write)(Stream*)) {
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  write(s);
  StreamMemory out{};
  RwStreamUnbind(s, &out);
  std::string path = folder + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&reader, 1, 1, f);
    if (out.length) std::fwrite(out.start, 1, out.length, f);
    std::fclose(f);
  }
  RwMemoryFunctionsGet()->free(out.start);
}

void WriteSeeds(const std::string& folder) {
  WriteSeed(folder, "headers", kHeaders, [](Stream* s) {
    RwStreamChunkHeadPut(s, RwChunkClump, 28, RwLibraryVersion, RwLibraryBuild);
    RwStreamChunkHeadPut(s, RwChunkStruct, 4, RwLibraryVersion, RwLibraryBuild);
    uint32_t w = 7;
    RwStreamWordsPut(s, &w, 4);
    RwStringChunkWrite("ab", s);
  });
  WriteSeed(folder, "struct", kStruct, [](Stream* s) {
    RwStringChunkWrite("skip me", s);
    RwStreamChunkHeadPut(s, RwChunkStruct, 44, RwLibraryVersion, RwLibraryBuild);
    uint32_t words[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    RwStreamWordsPut(s, words, sizeof(words));
  });
  WriteSeed(folder, "string", kString, [](Stream* s) {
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EngineStart();
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);  // the stream sees exactly the input
  StreamMemory memory{copy.data(), uint32_t(copy.size())};
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
  if (!s) std::abort();
  RunReader(data[0], s);
  RwStreamUnbind(s, nullptr);
  RwErrorGet(nullptr);
  return 0;
}
