/*
 * Fills fixed tables of animation slots from database files and binds each clip where its bytes
 * lie, so key data is patched but not copied. A whole-file load checks the full layout first and
 * then binds everything from one buffer, while a selective load reads just the requested clips
 * into allocators tied to slot positions. Both routes meet in InitByMem and BindInfo, which fill
 * the slot, file info, flag and velocity tables. Bound pointers reach into that buffer or those
 * allocators, so releasing either one invalidates them. The stance or pitching allocators must
 * exist before a selective load. Three point paths for runners are loaded and searched here as
 * well.
 */
#include "models/anim_man.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/data.h"
#include "core/file.h"
#include "core/file_lookup.h"
#include "core/my_file.h"
#include "models/anim_channel.h"
#include "models/anim_skel.h"
#include "platform/halt.h"
#include "vevuz/src/plcore/bamemory.h"

// The first index is the database, the second the slot. After a whole-file load the slot equals
// the clip's number in the file; after a selective load it is the position in the request list.
AnimWrap AnimMan::g_Anims[AM_MAX_DATABASES][AM_MAX_ANIMS];
Vec3 AnimMan::g_RootVelocity[AM_MAX_DATABASES][AM_MAX_ANIMS];
// These point into the database's file buffer or a slot's allocator, and are not freed through
// this table.
FileInfo* AnimMan::g_FileInfo[AM_MAX_DATABASES][AM_MAX_ANIMS];
uint32_t AnimMan::g_FileFlags[AM_MAX_DATABASES][AM_MAX_ANIMS];
int AnimMan::g_NumAnims[AM_MAX_DATABASES];
// Set for a database loaded whole, which owns this buffer. Null after a selective load, whose
// clips live in allocators.
void* AnimMan::g_AnimBin[AM_MAX_DATABASES];
int AnimMan::g_Ready = 0;
// One pose serves all databases: a whole load of a compressed file sets it, and it points into
// that file's buffer.
const Vec3* AnimMan::g_BasePose = nullptr;
int AnimMan::g_BasePoseCount = 0;
AiLine AnimMan::g_AiLines[10];
int AnimMan::g_AiLineCount = 0;
Allocator AnimMan::s_loader;
int* AnimMan::s_stanceIndex = nullptr;
int AnimMan::s_stanceCount = 0;
// One allocator per request position, so a single stance can be replaced while the others keep
// their clips.
Allocator* AnimMan::s_stanceAllocators = nullptr;
int* AnimMan::s_pitchingIndex = nullptr;
int AnimMan::s_pitchingCount = 0;
// Two allocators, one for each half of the request positions.
Allocator* AnimMan::s_pitchingAllocators = nullptr;

namespace {

constexpr int kLoaderBytes = 20480;
constexpr const char* kAssertText = "data.h - MY_ASSERT got a release mode assertion\n";

// Copying the bytes lets a word be read at any address without alignment or aliasing trouble.
uint32_t Word(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// A database that lies about its own layout ends the program with the reason.
[[noreturn]] void BadDatabase(const char* where, const char* path, const char* why) {
  plat::Halt("%s - bad animation database '%s': %s\n", where, path ? path : "", why);
}

// A bin-data block inside [base, base + size): count and entries that lie inside it.
struct BinBlock {
  const uint8_t* base;
  uint32_t size;
  uint32_t count;
  // The table follows the count as {size, offset} pairs of 8 bytes, so entry 2 has its size at
  // byte 20 and its offset at byte 24. Offsets count from the block's base.
  uint32_t EntrySize(uint32_t i) const { return Word(base + 4 + 8 * i); }
  uint32_t EntryOffset(uint32_t i) const { return Word(base + 8 + 8 * i); }
  // Takes the last entry in the table as the end of the block, so entries must be stored in
  // ascending order. An empty block ends after its count word.
  uint32_t End() const { return count ? EntryOffset(count - 1) + EntrySize(count - 1) : 4; }
};

// Reads and checks a bin-data block at `base` with `size` bytes available: the count,
// the entry table, and every entry within the bytes and 4-byte aligned.
// An entry whose data does not lie in its block, whole and word-aligned, has no start
// to bind the clip or file info to.
constexpr const char* kNoEntryStart = "entry outside its block";

// Returns null when the block is sound, else the reason. The checks run in the order that lets
// each read rely on the one before: the count, then the table, then the entries.
const char* CheckBlock(BinBlock* b, const uint8_t* base, uint64_t size) {
  if (size < 4) return "block shorter than its count";
  b->base = base;
  b->count = Word(base);
  b->size = uint32_t(std::min<uint64_t>(size, 0xFFFFFFFFu));
  // The 64-bit product matters: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
  if (uint64_t(b->count) * 8u + 4u > size) return "entry table runs past the end";
  for (uint32_t i = 0; i < b->count; ++i) {
    const uint64_t off = b->EntryOffset(i), sz = b->EntrySize(i);
    // Data may not overlap the table: with 3 entries the lowest allowed offset is 4 + 24 = 28.
    if (off + sz > size || off < 4 + uint64_t(b->count) * 8u || off % 4 != 0) return kNoEntryStart;
  }
  return nullptr;
}

// Checks one clip: header, key count and size, and every previous-key reference.
const char* CheckClip(const uint8_t* clip, uint32_t bytes, int compressed) {
  // Nothing may be read from the clip until it is known to hold the 16-byte header.
  if (bytes < sizeof(AnimClipHeader)) return "clip shorter than its header";
  const uint32_t type = Word(clip), keys = Word(clip + 4);
  // The key size follows the clip's own type word; whether that type suits the file is judged
  // separately by TypeProblem.
  const uint32_t keySize = type == uint32_t(kCompressedKeyTypeId) ? kCompressedKeySize : kStdKeySize;
  (void)compressed;
  if (uint64_t(keys) * keySize + sizeof(AnimClipHeader) > bytes) return "clip keys run past the clip";
  for (uint32_t i = 0; i < keys; ++i) {
    const int32_t ref = int32_t(Word(clip + 16 + i * keySize));
    // A reference is a byte offset into the keys. With 24-byte keys, 50 means key 2, and a
    // negative value counts as key 0, just as InitByMem later rewrites it.
    const uint32_t index = uint32_t(std::max(ref, 0)) / keySize;
    if (index >= keys) return "previous-key reference outside the clip";
  }
  return nullptr;
}

// A clip of the wrong scheme for its file: ".xbn" files hold compressed keys only.
const char* TypeProblem(uint32_t type, bool compressed) {
  // Static, so the returned pointer outlives the call. The next failing call overwrites it.
  static std::string text;
  if (compressed && type != uint32_t(kCompressedKeyTypeId)) {
    text = std::string("AnimWrap::InitByMem() - file says its compressed but has wrong typeID\n") + kAssertText;
    return text.c_str();
  }
  if (!compressed && type != uint32_t(rpHANIMSTDKEYTYPEID)) {
    text = std::string("AnimWrap::InitByMem() - bad typeID.  Need .anm files, probably got .ska files\n") + kAssertText;
    return text.c_str();
  }
  return nullptr;
}

void CheckType(uint32_t type, bool compressed) {
  if (const char* why = TypeProblem(type, compressed)) plat::Halt("%s", why);
}

// Reads the tag count at byte 20 and requires room for that many tags behind the header: two tags
// need 28 + 48 = 76 bytes.
const char* CheckFileInfo(const uint8_t* info, uint32_t bytes) {
  if (bytes < sizeof(FileInfo)) return "file info shorter than its header";
  const int32_t tags = int32_t(Word(info + 20));
  if (tags < 0 || uint64_t(tags) * sizeof(AnimTag) + sizeof(FileInfo) > bytes) return "tag count runs past the file info";
  return nullptr;
}

// Run this after the slot's clip is bound, because both loaders zero the flags and velocity at
// that point. The file stores no vertical velocity, so y is 0.
void BindInfo(int database, int slot, FileInfo* info) {
  info->tagWord = 0;  // the stored tag pointer means nothing here: tags follow the header
  AnimMan::g_FileInfo[database][slot] = info;
  AnimMan::g_FileFlags[database][slot] = info->flags;
  AnimMan::g_RootVelocity[database][slot] = Vec3{info->velocityX, 0.0f, info->velocityZ};
}

char s_paths[AM_MAX_DATABASES][128];

// Keeps at most 127 characters; a longer path is cut, and a null one is stored as empty.
void RememberPath(int database, const char* path) {
  // DatabasePath hands out this very buffer, and snprintf must not copy a string onto itself.
  if (path == s_paths[database]) return;  // reloaded from the path it was loaded from
  std::snprintf(s_paths[database], sizeof s_paths[database], "%s", path ? path : "");
}

// Matches ".xbn" anywhere in the path and in lower case only; a null path counts as uncompressed.
bool Compressed(const char* path) { return path && std::strstr(path, ".xbn") != nullptr; }

}  // namespace

// ---- Slots ----

void AnimWrap::InitByMem(AnimWrap* slot, void* clip, int clipBytes, int compressed, int keepMemory,
                         Allocator* allocator) {
  MY_ASSERT(slot != nullptr && clip != nullptr);
  auto* bytes = static_cast<uint8_t*>(clip);
  // Only this small header is allocated. From an allocator it lives until that allocator is reset;
  // from the engine's heap it is freed by Init or by the next LoadBin into the database.
  auto* header = static_cast<RpHAnimAnimationObj*>(
      allocator ? Allocator::Alloc(allocator, int(sizeof(RpHAnimAnimationObj)))
                : RwMemoryFunctionsGet()->alloc(sizeof(RpHAnimAnimationObj)));
  MY_ASSERT(header != nullptr);
  slot->anim = header;
  const uint32_t type = Word(bytes);
  CheckType(type, compressed != 0);
  // A negative size means the caller does not know it, and the layout check is skipped.
  if (clipBytes >= 0) {
    if (const char* why = CheckClip(bytes, uint32_t(clipBytes), compressed)) BadDatabase("AnimWrap::InitByMem()", "", why);
  }
  // The key scheme for this type must already be registered, or the assert below fires.
  header->scheme = RpHAnimKeySchemeFind(int32_t(type));
  MY_ASSERT(header->scheme != nullptr);
  header->keyCount = int32_t(Word(bytes + 4));
  header->flags = int32_t(Word(bytes + 8));
  std::memcpy(&header->duration, bytes + 12, 4);
  header->keys = bytes + 16;
  const uint32_t keySize = uint32_t(header->scheme->keySize);
  for (int32_t i = 0; i < header->keyCount; ++i) {
    uint8_t* key = bytes + 16 + size_t(i) * keySize;
    const int32_t ref = int32_t(Word(key));
    // Rounds the reference down to the start of a key: with 24-byte keys 50 becomes 48, and -1
    // becomes 0. Patching the same clip twice gives the same result.
    const uint32_t offset = (uint32_t(std::max(ref, 0)) / keySize) * keySize;
    std::memcpy(key, &offset, 4);
  }
  slot->loaded = 1;
  // This also records who owns the header: Init and LoadBin free it from the heap only when memory
  // is null.
  slot->memory = keepMemory ? clip : nullptr;
}

// The stride is that of standard keys, so the slot must not hold a compressed clip. The
// translation is the 12 bytes at offset 24 of each key, which puts key 1's at bytes 60 to 71. The
// count must stay below the clip's key count.
void AnimWrap::CopyBaseTranslations(const AnimWrap* slot, Vec3* out, int count) {
  MY_ASSERT(slot && slot->anim && out && slot->anim->keys);
  MY_ASSERT(count < slot->anim->keyCount);
  const auto* keys = static_cast<const uint8_t*>(slot->anim->keys);
  for (int i = 0; i < count; ++i) std::memcpy(&out[i], keys + size_t(i) * kStdKeySize + 24, 12);
}

void AnimWrap::SetCurrentTime(AnimChannel* channel, float time) { AnimChannel::SetCurrentTime(channel, time); }

// ---- The manager ----

void AnimMan::Init() {
  for (int d = 0; d < AM_MAX_DATABASES; ++d) {
    // A whole-file database owns its buffer and the headers of its slots.
    if (g_AnimBin[d]) {
      for (int i = 0; i < g_NumAnims[d] && i < AM_MAX_ANIMS; ++i) {
        // A slot with its own memory got its header from an allocator, so handing that header to
        // the heap would be wrong.
        if (g_Anims[d][i].anim && !g_Anims[d][i].memory) RwMemoryFunctionsGet()->free(g_Anims[d][i].anim);
      }
      File::FreeWhole(g_AnimBin[d]);
    }
    g_AnimBin[d] = nullptr;
    g_NumAnims[d] = 0;
    for (int i = 0; i < AM_MAX_ANIMS; ++i) {
      g_Anims[d][i] = AnimWrap{nullptr, 0, nullptr};
      g_FileInfo[d][i] = nullptr;
      g_FileFlags[d][i] = 0;
      g_RootVelocity[d][i] = Vec3{0, 0, 0};
    }
  }
  // The pose lay in a buffer that may just have been freed.
  g_BasePose = nullptr;
  g_BasePoseCount = 0;
  g_Ready = 1;
  Load_AI_Lines();
}

int AnimMan::LoadBin(const char* path, int database) {
  // The index is checked before it touches any table.
  if (database >= AM_MAX_DATABASES || database < 0) plat::Halt("AnimMan::LoadBin() - (databaseInd<AM_MAX_DATABASES)\n");
  int size = 0;
  // The new file is read before the old buffer is released, so a reload briefly needs memory for
  // both.
  auto* file = static_cast<uint8_t*>(LoadFileFromArchive(path, nullptr, 0, &size));
  if (!file)
    plat::Halt("AnimMan::LoadBin() - AnimMan::g_AnimBin[databaseInd]\nthe animation database %s cannot be read "
               "(missing from the data archive, or unreadable)\n",
               path);
  if (g_AnimBin[database]) {
    for (int i = 0; i < g_NumAnims[database]; ++i) {
      // Slots filled by a selective load are skipped here, since their headers belong to
      // allocators.
      if (g_Anims[database][i].anim && !g_Anims[database][i].memory) RwMemoryFunctionsGet()->free(g_Anims[database][i].anim);
      g_Anims[database][i] = AnimWrap{nullptr, 0, nullptr};
    }
    File::FreeWhole(g_AnimBin[database]);
  }
  g_AnimBin[database] = file;
  RememberPath(database, path);
  // The whole file is judged before binding starts, because binding rewrites keys and file infos
  // in place.
  const std::string problem = BinProblem(file, uint64_t(size), Compressed(path), path);
  if (!problem.empty()) plat::Halt("%s", problem.c_str());
  BindBin(file, size, database, Compressed(path));
  return 1;
}

std::string AnimMan::BinProblem(const uint8_t* file, uint64_t size, bool compressed, const char* path) {
  auto bad = [path](const char* why) {
    // Compares the pointer, not the text: CheckBlock returns this exact constant for a misplaced
    // entry, and that case gets an extra first line.
    std::string message = why == kNoEntryStart ? "AnimMan::LoadBin() - ldataStart\n" : "";
    return message + "AnimMan::LoadBin() - bad animation database '" + path + "': " + why + "\n";
  };
  BinBlock a;
  if (const char* why = CheckBlock(&a, file, size)) return bad(why);
  if (a.count > uint32_t(AM_MAX_ANIMS)) return bad("more clips than a database holds");
  if (a.count == 0) return bad("it holds no clips (AnimMan::LoadBin() - lSectionB)");
  BinBlock b;
  // CheckBlock has shown that the last entry ends within the file, so the subtraction below cannot
  // wrap.
  const uint32_t bStart = a.End();
  if (const char* why = CheckBlock(&b, file + bStart, size - bStart)) return bad(why);
  if (b.count != a.count) return "AnimMan::LoadBin() - lNumFileInfos == AnimMan::g_NumAnims[databaseInd]\n";
  for (uint32_t i = 0; i < a.count; ++i) {
    // The type comes before the clip check because its messages go out as they are, without the
    // path prefix.
    if (const char* why = TypeProblem(Word(file + a.EntryOffset(i)), compressed)) return why;
    if (const char* why = CheckClip(file + a.EntryOffset(i), a.EntrySize(i), compressed)) return bad(why);
    if (const char* why = CheckFileInfo(file + bStart + b.EntryOffset(i), b.EntrySize(i))) return bad(why);
  }
  if (compressed) {
    // The pose sits directly behind the last file info: a count word, then 12 bytes a point, so
    // two points take 28 bytes.
    const uint64_t at = uint64_t(bStart) + b.End();
    if (at + 4 > size) return bad("no base pose");
    if (at + 4 + uint64_t(Word(file + at)) * 12u > size) return bad("base pose runs past the end");
  }
  return std::string();
}

void AnimMan::BindBin(uint8_t* file, int size, int database, bool compressed) {
  // BinProblem passed the file, so every entry lies whole in its block and the generic
  // bin-data look-ups find the clips, the file infos right after the clips, and the base
  // pose right after the file infos. The clip block is read through the same check, which
  // fills it: a caller that skipped BinProblem stops here rather than bind what it never read.
  BinBlock a;
  if (const char* why = CheckBlock(&a, file, uint64_t(size))) BadDatabase("AnimMan::BindBin()", "", why);
  const int count = int(a.count);
  // Looking up the last entry this way yields the address right after its data, which is where the
  // file infos begin. The same call on the infos gives the base pose.
  auto* infos = static_cast<uint8_t*>(BinData_Entry(count - 1, file, size));
  const int infoBytes = size - int(infos - file);

  g_NumAnims[database] = count;
  for (int i = 0; i < count; ++i) {
    auto* clip = static_cast<uint8_t*>(GetBinDataPointer(i, file, size));
    AnimWrap::InitByMem(&g_Anims[database][i], clip, int(a.EntrySize(uint32_t(i))), compressed, 0, nullptr);
    g_FileFlags[database][i] = 0;
    g_RootVelocity[database][i] = Vec3{0, 0, 0};
  }
  // A separate pass, so that the flags and velocities set here replace the zeros written above.
  for (int i = 0; i < count; ++i) {
    BindInfo(database, i, static_cast<FileInfo*>(GetBinDataPointer(i, infos, infoBytes)));
  }
  // An uncompressed file carries no pose and leaves the current one in place.
  if (compressed) {
    const auto* pose = static_cast<const uint8_t*>(BinData_Entry(count - 1, infos, infoBytes));
    g_BasePoseCount = int(Word(pose));
    g_BasePose = reinterpret_cast<const Vec3*>(pose + 4);
  }
}

namespace {
// One entry of the request list: fileIndex is the clip's number in the file, position the slot it
// goes to. A negative fileIndex leaves the slot as it is.
struct Request {
  int fileIndex;
  int position;
  uint32_t size;
  uint32_t offset;
};
}  // namespace

// Loads clip indexList[j] into slot j, in two passes over the file: first the clips, then their
// file infos. A bad file ends the program, so a return means success. The caller's list may be
// changed where an index is too large.
int AnimMan::LoadBinSelective(const char* path, int database, int* indexList, int count, int stanceFlag) {
  MY_ASSERT(database >= 0 && database < AM_MAX_DATABASES && count > 0 && count <= AM_MAX_ANIMS && indexList);
  File* file = nullptr;
  if (!MyFile::Open(&file, path, "r")) plat::Halt("File '%s' wouldn't open\n%s", path, kAssertText);
  // The scratch allocator is created on first use and then reset on each call, so nothing taken
  // from it may be kept beyond one load.
  if (!s_loader.base) Allocator::Init(&s_loader, kLoaderBytes);
  Allocator::Reset(&s_loader);
  auto** allocs = static_cast<Allocator**>(Allocator::Alloc(&s_loader, int(sizeof(Allocator*)) * count));
  if (stanceFlag) {
    MY_ASSERT(count <= s_stanceCount && s_stanceAllocators);
    for (int j = 0; j < count; ++j) allocs[j] = &s_stanceAllocators[j];
  } else {
    MY_ASSERT(s_pitchingAllocators != nullptr);
    // With 28 requests, positions 0 to 13 share the first allocator and 14 to 27 the second.
    for (int j = 0; j < count; ++j) allocs[j] = &s_pitchingAllocators[j < count / 2 ? 0 : 1];
  }
  // All resets come before the first read: positions can share an allocator, and a later reset
  // would drop a clip just loaded. For the same reason, asking for one pitching clip discards the
  // others in its half.
  for (int j = 0; j < count; ++j) {
    if (indexList[j] >= 0) Allocator::Reset(allocs[j]);
  }
  // The count becomes the length of the request list, even when most entries are negative or the
  // list is shorter than before.
  g_NumAnims[database] = count;

  uint32_t n = 0;
  if (!MyFile::Read(file, &n, 4, 1)) BadDatabase("AnimMan::LoadBinSelective()", path, "no clip count");
  // Caps the count at 1280, so the entry table takes at most 10240 bytes, half of the scratch
  // allocator.
  if (n == 0 || n > uint32_t(kLoaderBytes / 16)) BadDatabase("AnimMan::LoadBinSelective()", path, "clip count out of range");
  // A database of fewer clips than the loaders ask for is not the one they were made for.
  if (n < uint32_t(count)) BadDatabase("AnimMan::LoadBinSelective()", path, "fewer clips than asked for");
  auto* entries = static_cast<uint32_t*>(Allocator::Alloc(&s_loader, int(n) * 8));
  if (!MyFile::Read(file, entries, 8, int(n))) BadDatabase("AnimMan::LoadBinSelective()", path, "entry table cut short");
  auto* requests = static_cast<Request*>(Allocator::Alloc(&s_loader, int(sizeof(Request)) * count));
  auto** sorted = static_cast<Request**>(Allocator::Alloc(&s_loader, int(sizeof(Request*)) * count));
  for (int j = 0; j < count; ++j) {
    // An index past the end falls back to the last clip, and the caller's list is updated too: in
    // a file of 26 clips, 26 becomes 25.
    if (indexList[j] >= int(n)) {
      std::printf("AnimMan::LoadBinSelective() - Index %i too big %i\n", indexList[j], int(n));
      indexList[j] = int(n) - 1;
    }
    Request& r = requests[j];
    r.fileIndex = indexList[j];
    r.position = j;
    // The count word was read separately, so pair i begins at word 2 * i, size first and offset
    // second.
    r.size = r.fileIndex >= 0 ? entries[2 * r.fileIndex] : 0;
    r.offset = r.fileIndex >= 0 ? entries[2 * r.fileIndex + 1] : 0;
    sorted[j] = &r;
  }
  // Reading in file order keeps the seeks moving forward. Only the pointers are sorted, so
  // requests stays in list order; negative indices come first and are skipped, and a clip asked
  // for twice is loaded once for each slot.
  std::stable_sort(sorted, sorted + count, [](const Request* x, const Request* y) { return x->fileIndex < y->fileIndex; });
  g_AnimBin[database] = nullptr;
  RememberPath(database, path);
  const bool compressed = Compressed(path);

  for (int j = 0; j < count; ++j) {
    Request& r = *sorted[j];
    if (r.fileIndex < 0) continue;
    // The size limit also keeps the conversion to int below in range.
    if (r.size > 0x1000000u || r.offset % 4 != 0) BadDatabase("AnimMan::LoadBinSelective()", path, "clip entry out of range");
    MyFile::Seek(file, int(r.offset), 0);
    auto* buffer = static_cast<uint8_t*>(Allocator::Alloc(allocs[r.position], int(r.size) + 1));
    MY_ASSERT(buffer != nullptr);
    if (!MyFile::Read(file, buffer, int(r.size), 1)) BadDatabase("AnimMan::LoadBinSelective()", path, "clip cut short");
    if (const char* why = CheckClip(buffer, r.size, compressed)) BadDatabase("AnimMan::LoadBinSelective()", path, why);
    // Checked here too, where the file's name is known: the slot's own check cannot name it.
    if (TypeProblem(Word(buffer), compressed) != nullptr)
      BadDatabase("AnimMan::LoadBinSelective()", path, "a clip's keys are not of the file's kind");
    // The header comes from the same allocator as the clip bytes, so one reset releases both, and
    // keeping the memory pointer stops the heap from freeing the header.
    AnimWrap::InitByMem(&g_Anims[database][r.position], buffer, int(r.size), compressed, 1, allocs[r.position]);
    g_FileFlags[database][r.position] = 0;
    g_RootVelocity[database][r.position] = Vec3{0, 0, 0};
  }

  // The file infos start where the last clip ends. This must be worked out before the entry array
  // is reused for the file-info table.
  const uint32_t bStart = entries[2 * (n - 1) + 1] + entries[2 * (n - 1)];
  MyFile::Seek(file, int(bStart), 0);
  uint32_t bCount = 0;
  if (!MyFile::Read(file, &bCount, 4, 1)) BadDatabase("AnimMan::LoadBinSelective()", path, "no file-info count");
  if (bCount != n) BadDatabase("AnimMan::LoadBinSelective()", path, "file-info count differs from the clip count");
  if (!MyFile::Read(file, entries, 8, int(n))) BadDatabase("AnimMan::LoadBinSelective()", path, "file-info table cut short");
  // Replaces the clip sizes and offsets with those of the file infos; the sorted pointers refer to
  // the same records and see the change.
  for (int j = 0; j < count; ++j) {
    Request& r = requests[j];
    if (r.fileIndex < 0) continue;
    r.size = entries[2 * r.fileIndex];
    r.offset = entries[2 * r.fileIndex + 1];
  }
  for (int j = 0; j < count; ++j) {
    Request& r = *sorted[j];
    if (r.fileIndex < 0) continue;
    if (r.size > 0x100000u || r.offset % 4 != 0) BadDatabase("AnimMan::LoadBinSelective()", path, "file-info entry out of range");
    // These offsets count from the start of the file-info block, unlike the clip offsets, whose
    // block starts at byte 0.
    MyFile::Seek(file, int(bStart + r.offset), 0);
    auto* buffer = static_cast<uint8_t*>(Allocator::Alloc(allocs[r.position], int(r.size) + 1));
    if (!MyFile::Read(file, buffer, int(r.size), 1)) BadDatabase("AnimMan::LoadBinSelective()", path, "file info cut short");
    if (const char* why = CheckFileInfo(buffer, r.size)) BadDatabase("AnimMan::LoadBinSelective()", path, why);
    BindInfo(database, r.position, reinterpret_cast<FileInfo*>(buffer));
  }
  MyFile::Close(file);
  return 1;
}

void AnimMan::Load_AI_Lines() {
  static const char* const kFiles[3][2] = {{"data/models/path0.blp", "models/path0.blp"},
                                            {"data/models/path1.blp", "models/path1.blp"},
                                            {"data/models/path2.blp", "models/path2.blp"}};
  // Kept between calls so that a repeated load can free the previous files. Point pointers copied
  // from the lines before that are then invalid.
  static void* s_buffers[3] = {};
  g_AiLineCount = 0;
  for (int i = 0; i < 3; ++i) {
    if (s_buffers[i]) File::FreeWhole(s_buffers[i]);
    s_buffers[i] = nullptr;
    int size = 0;
    void* data = LoadFileFromArchive(kFiles[i][0], nullptr, 0, &size);
    // The second spelling, without the leading folder, is tried only when the first finds nothing.
    if (!data) data = LoadFileFromArchive(kFiles[i][1], nullptr, 0, &size);
    g_AiLines[i] = AiLine{0, nullptr, 0};
    if (!data) {
      std::printf("AnimMan::Load_AI_Lines() - might crash on missing file '%s': its path is left empty\n", kFiles[i][0]);
    } else {
      s_buffers[i] = data;
      // A file too short for its count word is treated as having no points. Otherwise it needs 4 +
      // 12 bytes a point, so 10 points take 124 bytes.
      const uint32_t n = size >= 4 ? Word(static_cast<uint8_t*>(data)) : 0;
      // A count that the file cannot hold leaves the line empty rather than read past it; a
      // path of no points (a zeroed file) is as empty and said the same way.
      if (size < 4 || n == 0 || uint64_t(n) * 12u + 4u > uint64_t(size)) {
        std::printf("AnimMan::Load_AI_Lines() - bad line file '%s'\n", kFiles[i][0]);
      } else {
        g_AiLines[i] = AiLine{int(n), reinterpret_cast<const Vec3*>(static_cast<uint8_t*>(data) + 4), 0};
      }
    }
    // A missing or bad file still counts, so a line's index always matches its place in the list
    // of files.
    ++g_AiLineCount;
  }
}

// The pointer refers to a static buffer that the next load into this database rewrites. Init does
// not clear it.
const char* AnimMan::DatabasePath(int database) {
  if (database < 0 || database >= AM_MAX_DATABASES || !s_paths[database][0]) return nullptr;
  return s_paths[database];
}

// The slot is returned even when no clip is bound to it, so check its anim pointer before use.
AnimWrap* AnimMan::GetAnimSlot(int animId, int database) {
  MY_ASSERT(database >= 0 && database < AM_MAX_DATABASES);
  MY_ASSERT(animId >= 0 && animId < AM_MAX_ANIMS);
  return &g_Anims[database][animId];
}

FileInfo* AnimMan::GetFileInfo(int animId, int database) {
  // Unlike GetAnimSlot, a pair out of range is an ordinary answer here and gives null.
  if (database < 0 || database >= AM_MAX_DATABASES || animId < 0 || animId >= AM_MAX_ANIMS) return nullptr;
  return g_FileInfo[database][animId];
}

// The result is the slot's stored root velocity times the skeleton's horizontal scale, with no
// time factor: a velocity of 2 at scale 1.5 gives 3. Without a skeleton the scale is 1.
void AnimMan::GetAnimDisplacement(Vec3* out, const AnimSkel* skeleton, int animId, int database) {
  MY_ASSERT(database >= 0 && database < AM_MAX_DATABASES && animId >= 0 && animId < AM_MAX_ANIMS);
  const Vec3& v = g_RootVelocity[database][animId];
  const float s = skeleton ? skeleton->horizontalScale : 1.0f;
  *out = Vec3{v.x * s, v.y * s, v.z * s};
}

// ---- AI lines ----

int AiLine::FindNearest(AiLine* line, const Vec3* p) {
  // A point whose result is not below this limit is never chosen. The strict comparison keeps the
  // earlier of two equally near points.
  float best = 100000000.0f;
  int found = -1;
  for (int i = 0; i < line->count; ++i) {
    const float d = VecDistSq(&line->points[i], p);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  // When nothing is found the caller gets -1, but current becomes 0 so that it does not stay
  // negative.
  line->current = found < 0 ? 0 : found;
  return found;
}

void AiLine::Advance(AiLine* line, const Vec3* p) {
  if (line->count <= 0) {
    line->current = 0;
    return;
  }
  // Looks only at the current point and its two neighbours, so the position cannot jump to another
  // part of the path that passes close by. From point 3 it considers 2 to 4; the ends are clamped.
  const int from = std::max(line->current - 1, 0);
  const int to = std::min(line->current + 1, line->count - 1);
  float best = 100000000.0f;
  int found = -1;
  for (int i = from; i <= to; ++i) {
    const float d = VecDistSq(&line->points[i], p);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  // Reaching the last point starts the path over: with 12 points and current at 10, a position
  // nearest to point 11 sets current to 0.
  if (found < 0 || found == line->count - 1) {
    line->current = 0;
  } else {
    line->current = found;
  }
}
