// The texture module: textures, dictionaries, the current dictionary, finding and
// reading textures by name, the module's switches and callbacks.
#include "vevuz/src/batextur.h"

#include <cstring>

#include "vevuz/src/baframe_internal.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

constexpr int32_t kTexturesPerBlock = 20;
constexpr int32_t kDictionariesPerBlock = 5;

// Lives in the engine's statics block at the module's offset. Open and close both reset it as a
// whole, so no switch or callback set earlier survives a reopening.
struct TextureStatics {
  FreeList* textures;
  FreeList* dictionaries;
  RwLink dictionaryRing;
  TextureDictionary* current;
  TextureDictionary* fallback;  // the dictionary made at open
  RwTextureReadCallback read;
  RwTextureMipGenerateCallback generate;
  RwTextureMipNameCallback mipName;
  int32_t mipmapping;
  int32_t autoMip;
};

// The registries stay outside the statics block because plugins add their space before the module
// opens. Open reads sizeUsed once to set the record size of both free lists, so space registered
// later would not be in the records.
ExtensionRegistry textureRegistry = RwExtensionRegistryInit(sizeof(Texture));
ExtensionRegistry dictionaryRegistry = RwExtensionRegistryInit(sizeof(TextureDictionary));
int32_t moduleOffset = -1;
bool moduleOpen = false;

// Null while the module is closed. Open has to set moduleOffset and moduleOpen before anything
// that comes through here can work.
TextureStatics* S() { return moduleOpen ? static_cast<TextureStatics*>(RwEngineStatics(moduleOffset)) : nullptr; }

// Steps back from the embedded link to the record around it. The argument must be a member's link;
// a ring's head has no texture around it, so loops test for the head first.
Texture* TextureOf(RwLink* link) {
  return reinterpret_cast<Texture*>(reinterpret_cast<char*>(link) - offsetof(Texture, link));
}
TextureDictionary* DictionaryOf(RwLink* link) {
  return reinterpret_cast<TextureDictionary*>(reinterpret_cast<char*>(link) - offsetof(TextureDictionary, link));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Equal ignoring the case of a-z only.
bool SameName(const char* a, const char* b) {
  // The terminator takes part in the comparison, so neither string is read past its end: "car"
  // against "Cart" stops at index 3, where 0 differs from 't'.
  for (;; ++a, ++b) {
    if (Lower(*a) != Lower(*b)) return false;
    if (*a == 0) return true;
  }
}

// Stores at most 31 characters and a terminator; null is stored as an empty name. A 40-character
// text posts RwErrNameCut and keeps its first 31, while 31 characters fit without an error. The
// field is cleared before the copy, so the text must not lie inside it.
Texture* NameCopy(Texture* texture, char* field, const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text);
  if (n >= size_t(RwTextureNameLength)) {
    RwErrorPostCode(0, RwErrNameCut);
    n = RwTextureNameLength - 1;
  }
  std::memset(field, 0, RwTextureNameLength);
  std::memcpy(field, text, n);
  return texture;
}

// A null dictionary pointer means the link is in no ring. Clearing it after the unlink makes a
// second call do nothing, which RwTextureDictionaryFree relies on when it detaches a texture and
// then releases it.
void Detach(Texture* texture) {
  if (texture->dictionary) RwLinkUnlink(&texture->link);
  texture->dictionary = nullptr;
}

}  // namespace

ExtensionRegistry* RwTextureRegistryGet() { return &textureRegistry; }
ExtensionRegistry* RwTextureDictionaryRegistryGet() { return &dictionaryRegistry; }

int32_t RwTextureExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                   RwObjectCallback destructor, RwCopyCallback copier) {
  return RwExtensionEntryAdd(&textureRegistry, size, pluginId, constructor, destructor, copier);
}

int32_t RwTextureDictionaryExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                             RwObjectCallback destructor, RwCopyCallback copier) {
  return RwExtensionEntryAdd(&dictionaryRegistry, size, pluginId, constructor, destructor, copier);
}

int32_t RwTextureExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                    RwStreamSizeCallback size) {
  return RwExtensionStreamSet(&textureRegistry, pluginId, read, write, size);
}

int32_t RwTextureDictionaryExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read,
                                              RwStreamWriteCallback write, RwStreamSizeCallback size) {
  return RwExtensionStreamSet(&dictionaryRegistry, pluginId, read, write, size);
}

void* RwTextureModuleOpen(void* engine, int32_t offset, int32_t size) {
  if (size < int32_t(sizeof(TextureStatics))) return nullptr;
  auto* s = static_cast<TextureStatics*>(RwEngineStatics(offset));
  *s = TextureStatics{};
  s->textures = RwFreeListMake(uint32_t(textureRegistry.sizeUsed), kTexturesPerBlock, 16);
  s->dictionaries = RwFreeListMake(uint32_t(dictionaryRegistry.sizeUsed), kDictionariesPerBlock, 16);
  if (!s->textures || !s->dictionaries) {
    if (s->textures) RwFreeListDispose(s->textures);
    if (s->dictionaries) RwFreeListDispose(s->dictionaries);
    return nullptr;
  }
  // The zeroed links are not yet an empty ring: the walks end on the address of the head itself,
  // so the head must be initialised before the first dictionary is linked.
  RwLinkInit(&s->dictionaryRing);
  s->read = RwTextureDefaultRead;
  s->generate = RwTextureRasterMipmapsGenerate;
  s->mipName = RwTextureMipNameDefault;
  // RwTextureDictionaryMake reaches the statics through S(), so the module has to count as open
  // already. If the make fails, the flag is taken back before the lists are disposed of.
  moduleOffset = offset;
  moduleOpen = true;
  TextureDictionary* fallback = RwTextureDictionaryMake();
  if (!fallback) {
    moduleOpen = false;
    RwFreeListDispose(s->textures);
    RwFreeListDispose(s->dictionaries);
    return nullptr;
  }
  s->current = s->fallback = fallback;
  return engine;
}

void* RwTextureModuleClose(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<TextureStatics*>(RwEngineStatics(offset));
  // The program may have freed the default dictionary itself, and that leaves the fallback pointer
  // set. It is therefore freed only if it is still found in the ring. This comes before the lists
  // are disposed of and the flag is cleared, since freeing needs both.
  for (RwLink* l = s->dictionaryRing.next; l != &s->dictionaryRing; l = l->next) {
    if (DictionaryOf(l) == s->fallback) {
      RwTextureDictionaryFree(s->fallback);
      break;
    }
  }
  RwFreeListDispose(s->textures);
  RwFreeListDispose(s->dictionaries);
  *s = TextureStatics{};
  moduleOpen = false;
  return engine;
}

// The new texture carries one reference, which belongs to the caller. The raster may be null; when
// the make fails it is not freed and stays with the caller.
Texture* RwTextureMake(Raster* raster) {
  TextureStatics* s = S();
  if (!s) return nullptr;
  auto* t = static_cast<Texture*>(RwEngineInstance->entryTake(s->textures));
  if (!t) return nullptr;
  // Clears the fixed part only. Plugin data behind it is left to the constructors that run below.
  std::memset(t, 0, sizeof(Texture));
  t->raster = raster;
  // By the masks, 0x1101 is filter mode 1 with addressing mode 1 in both U and V.
  t->filterAddressing = RwTextureDefaultModes;
  t->refCount = 1;
  RwLinkInit(&t->link);
  if (!RwExtensionObjectInit(&textureRegistry, t)) {
    RwEngineInstance->entryGive(s->textures, t);
    return nullptr;
  }
  return t;
}

Texture* RwTextureAddRef(Texture* texture) {
  ++texture->refCount;
  return texture;
}

// Needs the module open when the last reference goes, as the record returns to the module's free
// list. The result is true whether or not the texture was destroyed.
bool RwTextureRelease(Texture* texture) {
  if (--texture->refCount > 0) return true;
  // Plugin destructors run first, while the raster and the dictionary pointer are still in place
  // for them to use.
  RwExtensionObjectDeinit(&textureRegistry, texture);
  Detach(texture);
  if (texture->raster) RwRasterFree(texture->raster);
  RwEngineInstance->entryGive(S()->textures, texture);
  return true;
}

Texture* RwTextureNameAssign(Texture* texture, const char* name) { return NameCopy(texture, texture->name, name); }
Texture* RwTextureMaskNameAssign(Texture* texture, const char* name) { return NameCopy(texture, texture->mask, name); }

// Searches from the front, so of two textures with the same name the one inserted last is found.
// No reference is added, and the name must not be null.
Texture* RwTextureDictionaryLookup(TextureDictionary* dictionary, const char* name) {
  for (RwLink* l = dictionary->textures.next; l != &dictionary->textures; l = l->next) {
    if (SameName(TextureOf(l)->name, name)) return TextureOf(l);
  }
  return nullptr;
}

// A texture already loaded is matched by name alone; the mask name matters only to the read
// callback. A hit gains a reference for the caller. A newly read texture keeps the count the
// callback gave it, because inserting adds none: with a count of 1, releasing it destroys it and
// removes it from the dictionary.
Texture* RwTextureObtain(const char* name, const char* maskName) {
  TextureStatics* s = S();
  if (!s || !name) return nullptr;
  Texture* found = nullptr;
  if (s->current) {
    found = RwTextureDictionaryLookup(s->current, name);
  } else {
    // With no current dictionary, each one in the ring is searched, newest first, until a name
    // matches.
    for (RwLink* l = s->dictionaryRing.next; l != &s->dictionaryRing && !found; l = l->next) {
      found = RwTextureDictionaryLookup(DictionaryOf(l), name);
    }
  }
  if (found) return RwTextureAddRef(found);
  Texture* t = s->read ? s->read(name, maskName) : nullptr;
  if (!t) {
    RwErrorPostCode(RwCoreId, RwErrNoTexture);
    return nullptr;
  }
  // Without a current dictionary the new texture is not inserted here, so a later request for the
  // name may read the picture again.
  if (s->current) RwTextureDictionaryInsert(s->current, t);
  return t;
}

// The new dictionary does not become current. It joins the ring after its plugin constructors have
// succeeded, so a refusal has nothing to unlink.
TextureDictionary* RwTextureDictionaryMake() {
  TextureStatics* s = S();
  if (!s) return nullptr;
  auto* d = static_cast<TextureDictionary*>(RwEngineInstance->entryTake(s->dictionaries));
  if (!d) return nullptr;
  std::memset(d, 0, sizeof(TextureDictionary));
  d->header.type = RwObjectTypeTexDictionary;
  RwLinkInit(&d->textures);
  if (!RwExtensionObjectInit(&dictionaryRegistry, d)) {
    RwEngineInstance->entryGive(s->dictionaries, d);
    return nullptr;
  }
  RwLinkInsertFront(&s->dictionaryRing, &d->link);
  return d;
}

bool RwTextureDictionaryFree(TextureDictionary* dictionary) {
  TextureStatics* s = S();
  // No other dictionary takes its place: until one is set, RwTextureObtain searches the whole
  // ring.
  if (s->current == dictionary) s->current = nullptr;
  // Detaching shortens the ring on each pass, so the loop ends even if a release leaves the
  // texture alive. One reference is given up for each texture: a count of 2 becomes 1 and the
  // texture lives on outside any dictionary.
  while (dictionary->textures.next != &dictionary->textures) {
    Texture* t = TextureOf(dictionary->textures.next);
    // A texture that other holders keep alive must not point at the freed dictionary.
    Detach(t);
    RwTextureRelease(t);
  }
  RwExtensionObjectDeinit(&dictionaryRegistry, dictionary);
  RwLinkUnlink(&dictionary->link);
  RwEngineInstance->entryGive(s->dictionaries, dictionary);
  return true;
}

// Moves the texture out of the dictionary it was in, if any. The count is unchanged, so the
// dictionary takes over a reference, the one that freeing it releases. Inserting into the same
// dictionary again brings the texture to the front.
Texture* RwTextureDictionaryInsert(TextureDictionary* dictionary, Texture* texture) {
  Detach(texture);
  RwLinkInsertFront(&dictionary->textures, &texture->link);
  texture->dictionary = dictionary;
  return texture;
}

TextureDictionary* RwTextureDictionaryVisit(TextureDictionary* dictionary, RwTextureVisitCallback callback,
                                            void* data) {
  for (RwLink* l = dictionary->textures.next; l != &dictionary->textures;) {
    // Taken before the call because the callback may release or move its texture. The callback
    // must leave the following texture in place, since the walk continues from it. A null result
    // ends the walk.
    RwLink* next = l->next;
    if (!callback(TextureOf(l), data)) break;
    l = next;
  }
  return dictionary;
}

int32_t RwTextureDictionaryCount(const TextureDictionary* dictionary) {
  int32_t n = 0;
  for (const RwLink* l = dictionary->textures.next; l != &dictionary->textures; l = l->next) ++n;
  return n;
}

// Null is allowed and makes RwTextureObtain search all dictionaries. While the module is closed
// nothing is stored, yet the argument is still returned.
TextureDictionary* RwTextureDictionaryCurrentSet(TextureDictionary* dictionary) {
  if (TextureStatics* s = S()) s->current = dictionary;
  return dictionary;
}

TextureDictionary* RwTextureDictionaryCurrentGet() { return S() ? S()->current : nullptr; }

bool RwTextureMipmapSet(bool on) {
  if (TextureStatics* s = S()) s->mipmapping = on;
  return on;
}
bool RwTextureMipmapGet() { return S() && S()->mipmapping; }
bool RwTextureAutoMipSet(bool on) {
  if (TextureStatics* s = S()) s->autoMip = on;
  return on;
}
bool RwTextureAutoMipGet() { return S() && S()->autoMip; }

// Null turns reading off: RwTextureObtain then finds loaded textures only and posts RwErrNoTexture
// for other names.
bool RwTextureReadCallbackSet(RwTextureReadCallback read) {
  if (TextureStatics* s = S()) s->read = read;
  return true;
}
RwTextureReadCallback RwTextureReadCallbackGet() { return S() ? S()->read : nullptr; }

bool RwTextureMipNameCallbackSet(RwTextureMipNameCallback callback) {
  if (TextureStatics* s = S()) s->mipName = callback;
  return true;
}
RwTextureMipNameCallback RwTextureMipNameCallbackGet() { return S() ? S()->mipName : nullptr; }

// Changes the names in place through the callback. The result is 0 when the module is closed or no
// callback is set.
int32_t RwTextureMipNameApply(char* name, char* maskName, int32_t level, int32_t flags) {
  TextureStatics* s = S();
  return s && s->mipName ? s->mipName(name, maskName, level, flags) : 0;
}

// Appends 'm' and one hex digit, so level 12 turns "ball" into "ballmc". Level 0 is the picture
// itself and keeps its name, and levels above 15 have no single digit. Both buffers need room for
// two more characters.
int32_t RwTextureMipNameDefault(char* name, char* maskName, int32_t level, int32_t) {
  if (level < 1 || level > 15) return 1;
  const char suffix[3] = {'m', "0123456789abcdef"[level], 0};
  std::strcat(name, suffix);
  // An empty mask name means no mask, and a suffix would turn it into the name of a file.
  if (maskName && maskName[0]) std::strcat(maskName, suffix);
  return 1;
}

// Passes no image, so the callback has only the raster to work from. False covers a closed module,
// a missing callback and a callback that returns null.
bool RwTextureMipmapsGenerateCall(Raster* raster) {
  TextureStatics* s = S();
  return s && s->generate && s->generate(raster, nullptr) != nullptr;
}
