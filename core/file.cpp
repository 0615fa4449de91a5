#include "core/file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "core/engine_memory.h"
#include "platform/debug_log.h"
#include "platform/disc.h"
#include "platform/host_files.h"
#include "platform/pad.h"
#include "platform/settings.h"
#include "src/Audio/717snd/snd.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bafsys.h"

namespace {

constexpr int kPathMax = 256;
constexpr int kMaxSectorsPerRequest = 512;  // 1 MB per read request
constexpr int kMountRetries = 20;
constexpr int kOpenRetries = 80;

// One directory entry as it lies in the archive: four little-endian words.
constexpr int kEntryBytes = 16;

struct ArchiveEntry {
  uint32_t hash;
  uint32_t size;
  uint32_t sectorOffset;  // relative to the archive's first sector; made by the mount
  uint32_t sectorCount;
  uint32_t beyondImage;  // 1 when the disc image ends before the entry's last byte
};

struct FileBlock {
  FileBlock* next;
  File records[File::kRecordsPerBlock];
};

}  // namespace

// The layer's state. A struct so that File's private fields are reachable from the
// helpers below without making them public.
struct FileLayer {
  static int mounted;
  static uint32_t archiveSector;
  static uint32_t archiveBytes;
  static ArchiveEntry* directory;
  static int entryCount;
  static char archivePath[kPathMax];
  static char devicePrefix[kPathMax];
  static int readViaSound;
  static File* freeList;
  static FileBlock* blocks;
  static int openCount;
  static int hooksInstalled;

  static File* TakeRecord();
  static void GiveBack(File* f);
  static void ResetForRead(File* f, uint32_t sector, int size);
  static int FileSectorEnd(const File* f);
};

int FileLayer::mounted = 0;
uint32_t FileLayer::archiveSector = 0;
uint32_t FileLayer::archiveBytes = 0;
ArchiveEntry* FileLayer::directory = nullptr;
int FileLayer::entryCount = 0;
char FileLayer::archivePath[kPathMax] = "";
char FileLayer::devicePrefix[kPathMax] = "cdrom0:";
int FileLayer::readViaSound = 0;
File* FileLayer::freeList = nullptr;
FileBlock* FileLayer::blocks = nullptr;
int FileLayer::openCount = 0;
int FileLayer::hooksInstalled = 0;

namespace {

// The layer's blocks come from the engine's memory functions.
void* LayerAlloc(size_t n) { return n > 0xffffffffu ? nullptr : EngineMemAlloc(unsigned(n)); }
void LayerFree(void* p) {
  if (p != nullptr) EngineMemFree(p);
}

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The drive, either through the disc library or, while the sound driver owns the drive,
// through the sound driver's disc functions.
bool DriveRead(uint32_t sector, uint32_t count, void* dst) {
  if (FileLayer::readViaSound) {
    if (!snd_CdRead(sector, count, dst, nullptr)) return false;
    while (snd_CdSync(0)) {
    }
    // A read the driver could not make leaves its error: the sectors are not there.
    return snd_CdGetError() == 0;
  }
  bool ok = plat::DiscRead(sector, count, dst);
  plat::DiscSync();
  return ok;
}

void DriveWait() {
  if (FileLayer::readViaSound) {
    while (snd_CdSync(0)) {
    }
  } else {
    plat::DiscSync();
  }
}

// The disc library tolerates doubled separators in a search name; the host search wants
// them single.
bool DiscFind(const char* name, plat::DiscFile* out) {
  char clean[kPathMax];
  size_t j = 0;
  for (size_t i = 0; name[i] != '\0' && j + 1 < sizeof clean; ++i) {
    if (name[i] == '\\' && j > 0 && clean[j - 1] == '\\') continue;
    clean[j++] = name[i];
  }
  clean[j] = '\0';
  return plat::DiscSearch(clean, out);
}

// ---- development host files: the platform confines them to the state folder ----
int HostOpen(const char* path, int flags) { return plat::HostOpen(path, flags); }
long HostWrite(int handle, const void* src, size_t n) { return plat::HostWrite(handle, src, n); }
void HostClose(int handle) { plat::HostClose(handle); }

}  // namespace

File* FileLayer::TakeRecord() {
  if (!hooksInstalled) return nullptr;
  if (freeList == nullptr) {
    auto* block = static_cast<FileBlock*>(LayerAlloc(sizeof(FileBlock)));
    if (block == nullptr) return nullptr;
    std::memset(static_cast<void*>(block), 0, sizeof(FileBlock));
    block->next = blocks;
    blocks = block;
    for (int i = File::kRecordsPerBlock - 1; i >= 0; --i) {
      block->records[i].nextFree = freeList;
      freeList = &block->records[i];
    }
  }
  File* f = freeList;
  freeList = f->nextFree;
  f->nextFree = nullptr;
  f->hostHandle = -1;
  f->inMemory = 0;
  f->memoryBase = nullptr;
  f->size = -1;
  f->fromArchive = 0;
  f->position = 0;
  f->currentSector = 0;
  f->sectorOffset = 0;
  f->bufferIndex = File::kBufferSize;
  f->bufferValid = 0;
  f->originSector = 0;
  return f;
}

void FileLayer::GiveBack(File* f) {
  f->nextFree = freeList;
  freeList = f;
}

void FileLayer::ResetForRead(File* f, uint32_t sector, int size) {
  f->originSector = int(sector);
  f->currentSector = int(sector);
  f->sectorOffset = 0;
  f->size = size;
  f->bufferIndex = File::kBufferSize;
  f->position = 0;
}

// The first sector past the file's own sectors: nothing beyond it is read from the disc
// (the buffer's refill may reach past the file's end; those bytes are never delivered).
int FileLayer::FileSectorEnd(const File* f) {
  return f->originSector + (f->size + File::kSectorSize - 1) / File::kSectorSize;
}

// ---- the engine's eleven file functions, served by the layer ------------------------------
namespace {

File* AsFile(void* handle) { return static_cast<File*>(handle); }
int32_t EngineExists(const char* name) { return File::Exists(name); }
void* EngineOpen(const char* name, const char* mode) { return File::Open(name, mode); }
int32_t EngineClose(void* h) { return File::Close(AsFile(h)); }
size_t EngineRead(void* buffer, size_t size, size_t count, void* h) {
  if (size > 0x7fffffff || count > 0x7fffffff) return 0;
  int n = File::Read(buffer, int(size), int(count), AsFile(h));
  return n > 0 ? size_t(n) : 0;
}
size_t EngineWrite(const void* buffer, size_t size, size_t count, void* h) {
  if (size > 0x7fffffff || count > 0x7fffffff) return 0;
  int n = File::Write(buffer, int(size), int(count), AsFile(h));
  return n > 0 ? size_t(n) : 0;
}
char* EngineGets(char* buffer, int32_t maximum, void* h) { return File::Gets(buffer, maximum, AsFile(h)); }
int32_t EnginePuts(const char*, void*) { return 0; }
int32_t EngineEof(void* h) { return File::Eof(AsFile(h)); }
int32_t EngineSeek(void* h, int32_t offset, int32_t origin) { return File::Seek(AsFile(h), offset, origin); }
int32_t EngineFlush(void*) { return 0; }
int32_t EngineTell(void* h) { return File::Tell(AsFile(h)); }

FileFunctions s_savedFunctions;
bool s_tableHooked = false;

// Registers the hook plugin with the engine; the engine then installs the hooks itself
// when it starts running (the plugin's constructor) and takes them out when it halts.
// The engine takes registrations from its set-up until its device opens, and its set-up
// installs the default file functions, so start-up calls File::Init after the engine's
// set-up. A second Init with the plugin already registered changes nothing.
bool RegisterHookPlugin() {
  if (RwEngineExtensionOffsetGet(File::kFilePluginId) >= 0) return true;
  return RwEngineExtensionRegister(File::kPluginDataSize, File::kFilePluginId, File::InstallEngineHooks,
                                   File::RemoveEngineHooks) >= 0;
}

}  // namespace

// ---- archive and hooks ---------------------------------------------------------------

int File::Init(const char* archiveName, const char* devicePrefix) {
  if (RwEngineStateGet() == RwEngineStateNone) {
    // No engine is set up (host tools and tests that use the file layer on its own):
    // there is no life cycle to hook into, so the hooks go in at once.
    if (!FileLayer::hooksInstalled) InstallEngineHooks(nullptr, 0, kPluginDataSize);
  } else if (!RegisterHookPlugin()) {
    return 0;
  }

  std::snprintf(FileLayer::devicePrefix, sizeof FileLayer::devicePrefix, "%s",
                devicePrefix ? devicePrefix : "cdrom0:");
  char* path = FileLayer::archivePath;
  if (std::strchr(archiveName, ':') != nullptr) {
    std::snprintf(path, kPathMax, "%s", archiveName);
  } else {
    std::snprintf(path, kPathMax, "cdrom0:\\%s%s", archiveName,
                  std::strchr(archiveName, ';') ? "" : ";1");
    for (char* p = path + 7; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
  }
  for (char* p = path; *p; ++p)
    if (*p == '/') *p = '\\';
  return 1;
}

void* File::InstallEngineHooks(void* object, int32_t, int32_t) {
  if (!FileLayer::hooksInstalled) {
    FileLayer::freeList = nullptr;
    FileLayer::blocks = nullptr;
    FileLayer::openCount = 0;
    FileLayer::hooksInstalled = 1;
  }
  FileFunctions* table = RwFileFunctionsGet();
  if (table->open != EngineOpen) s_savedFunctions = *table;
  *table = FileFunctions{EngineExists, EngineOpen, EngineClose, EngineRead,  EngineWrite, EngineGets,
                         EnginePuts,   EngineEof,  EngineSeek,  EngineFlush, EngineTell};
  s_tableHooked = true;
  return object;
}

void* File::RemoveEngineHooks(void* object, int32_t, int32_t) {
  if (s_tableHooked) {
    *RwFileFunctionsGet() = s_savedFunctions;
    s_tableHooked = false;
  }
  while (FileLayer::blocks != nullptr) {
    FileBlock* next = FileLayer::blocks->next;
    LayerFree(FileLayer::blocks);
    FileLayer::blocks = next;
  }
  FileLayer::freeList = nullptr;
  FileLayer::openCount = 0;
  FileLayer::hooksInstalled = 0;
  return object;
}

void File::Unmount() {
  LayerFree(FileLayer::directory);
  FileLayer::directory = nullptr;
  FileLayer::entryCount = 0;
  FileLayer::mounted = 0;
}

namespace {

// The archive's name as a user knows it ("ZOR2002.WAD" for "cdrom0:\\ZOR2002.WAD;1"), for
// the messages of a mount that fails.
std::string ArchiveShownName(const char* name) {
  std::string s = name;
  while (!s.empty() && (s[0] == '\\' || s[0] == '/')) s.erase(0, 1);
  const size_t semi = s.find(';');
  if (semi != std::string::npos) s.erase(semi);
  return s;
}

// A failed mount says what is wrong with the archive on standard error.
int MountRefused(const char* name, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", ArchiveShownName(name).c_str(), why.c_str());
  return 0;
}

}  // namespace

int File::MountArchive(const char* discPath) {
  Unmount();
  const char* colon = std::strchr(discPath, ':');
  const char* name = colon ? colon + 1 : discPath;
  plat::DiscFile found;
  if (!DiscFind(name, &found)) return MountRefused(name, "not on the disc");
  FileLayer::archiveSector = found.sector;
  FileLayer::archiveBytes = found.size;
  plat::DiscSetReadMode(kMountRetries, 1, 0);
  DriveWait();

  auto* first = static_cast<uint8_t*>(LayerAlloc(kSectorSize));
  if (first == nullptr) return MountRefused(name, "no memory for its directory");
  if (!DriveRead(found.sector, 1, first)) {
    LayerFree(first);
    return MountRefused(name, "its first sector cannot be read (the disc image ends before it)");
  }
  uint32_t n = ReadLe32(first);
  LayerFree(first);
  // An archive of no entries holds nothing a program could read: a zeroed copy looks so.
  if (n == 0) return MountRefused(name, "its directory holds no entries");

  // The directory must lie inside the archive; this also bounds the allocation below.
  uint64_t dirBytes = 16ull * n + 4;
  if (dirBytes > found.size)
    return MountRefused(name, "its directory of " + std::to_string(n) + " entries runs past the end of the archive (" +
                                  std::to_string(found.size) + " bytes)");
  uint32_t d = dirBytes <= uint64_t(kSectorSize) ? 1 : n / 128 + 1;
  auto* raw = static_cast<uint8_t*>(LayerAlloc(size_t(d) * kSectorSize));
  if (raw == nullptr) return MountRefused(name, "no memory for its directory");
  if (!DriveRead(found.sector, d, raw)) {
    LayerFree(raw);
    return MountRefused(name, "its directory cannot be read (the disc image ends inside it)");
  }
  auto* dir = static_cast<ArchiveEntry*>(LayerAlloc(sizeof(ArchiveEntry) * (n ? n : 1)));
  if (dir == nullptr) {
    LayerFree(raw);
    return MountRefused(name, "no memory for its directory");
  }
  // Entries follow the directory, sector-aligned and in directory order; each must end
  // inside the archive and fit its own sectors.
  uint64_t archiveSectors = (uint64_t(found.size) + kSectorSize - 1) / kSectorSize;
  uint64_t s = d;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = raw + 4 + size_t(i) * kEntryBytes;
    dir[i].hash = ReadLe32(e);
    dir[i].size = ReadLe32(e + 4);
    dir[i].sectorCount = ReadLe32(e + 12);
    dir[i].sectorOffset = uint32_t(s);
    s += dir[i].sectorCount;
    const char* why = s > archiveSectors ? "runs past the end of the archive"
                      : dir[i].size > uint64_t(dir[i].sectorCount) * kSectorSize || dir[i].size > 0x7fffffffu
                          ? "is larger than its sectors"
                          : nullptr;
    if (why) {
      LayerFree(dir);
      LayerFree(raw);
      return MountRefused(name, "entry " + std::to_string(i) + " " + why);
    }
  }
  LayerFree(raw);
  // A copy of the disc broken off inside the archive still holds a whole directory: the
  // entries past the break are kept (their names are only known when they are asked for)
  // but marked, so that opening one fails and names it instead of reading what is not there.
  const uint64_t imageSectors = plat::DiscSectorCount();
  int beyond = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t used = (uint64_t(dir[i].size) + kSectorSize - 1) / kSectorSize;
    dir[i].beyondImage = used > 0 && uint64_t(found.sector) + dir[i].sectorOffset + used > imageSectors ? 1 : 0;
    beyond += int(dir[i].beyondImage);
  }
  if (beyond > 0)
    std::printf("%s: the disc image %s ends at %llu bytes, inside it: %d of its %u files lie past that end and "
                "cannot be read\n",
                ArchiveShownName(name).c_str(), plat::DiscImagePath().c_str(),
                static_cast<unsigned long long>(imageSectors * kSectorSize), beyond, unsigned(n));
  FileLayer::directory = dir;
  FileLayer::entryCount = int(n);
  FileLayer::mounted = 1;
  if (discPath != FileLayer::archivePath)
    std::snprintf(FileLayer::archivePath, kPathMax, "%s", discPath);
  return 1;
}

int File::Mounted() { return FileLayer::mounted; }
const char* File::ArchivePath() { return FileLayer::archivePath; }
const char* File::DevicePrefix() { return FileLayer::devicePrefix; }
int File::EntryCount() { return FileLayer::entryCount; }
int File::OpenCount() { return FileLayer::openCount; }

// ---- names ---------------------------------------------------------------------------

void File::NormalName(char* text) {
  char* src = text;
  if (*src == '.') ++src;
  if (*src == '\\') ++src;
  if (*src == '/') ++src;
  size_t len = std::strlen(src);
  if (len >= 2 && src[len - 2] == ';' && src[len - 1] == '1') len -= 2;
  size_t j = 0;
  for (size_t i = 0; i < len; ++i) {
    char c = src[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == '/') c = '\\';
    if (c == '\\' && j > 0 && text[j - 1] == '\\') continue;
    text[j++] = c;
  }
  text[j] = '\0';
}

uint32_t File::HashName(const char* text) {
  uint32_t h = 0;
  for (const char* p = text; *p; ++p) h = h * 131u + uint32_t(int32_t(static_cast<int8_t>(*p)));
  return h;
}

int File::FindInArchive(const char* name) {
  if (!FileLayer::mounted || name == nullptr) return -1;
  char normal[kPathMax];
  std::snprintf(normal, sizeof normal, "%s", name);
  NormalName(normal);
  uint32_t h = HashName(normal);
  for (int i = 0; i < FileLayer::entryCount; ++i)
    if (FileLayer::directory[i].hash == h) return i;
  return -1;
}

namespace {

// The files named this run, by the hash of their normal form: one file asked for under two
// spellings is one file. A run refuses a handful of files; past the table's end each is
// named every time.
struct NamedFiles {
  uint32_t hashes[1024];
  int count = 0;
  static uint32_t Of(const char* path) {
    char normal[kPathMax];
    std::snprintf(normal, sizeof normal, "%s", path);
    File::NormalName(normal);
    return File::HashName(normal);
  }
  bool Has(uint32_t h) const {
    for (int i = 0; i < count; ++i)
      if (hashes[i] == h) return true;
    return false;
  }
};
NamedFiles g_named;

}  // namespace

bool File::NamedOnce(const char* path) {
  if (path == nullptr) return false;
  const uint32_t h = NamedFiles::Of(path);
  if (g_named.Has(h)) return false;
  if (g_named.count < int(sizeof g_named.hashes / sizeof g_named.hashes[0])) g_named.hashes[g_named.count++] = h;
  return true;
}

bool File::Named(const char* path) { return path != nullptr && g_named.Has(NamedFiles::Of(path)); }

void File::NamedForget() { g_named.count = 0; }

int File::Exists(const char* name) { return FindInArchive(name) >= 0 ? 1 : 0; }

int File::ParseMode(const char* mode) {
  if (mode == nullptr) return 0;
  bool r = std::strchr(mode, 'r'), w = std::strchr(mode, 'w'), a = std::strchr(mode, 'a'),
       plus = std::strchr(mode, '+');
  if (!r && !w && !a && !plus) return 0;
  int flags = plus ? kAccessReadWrite : r ? kAccessRead : kAccessWrite;
  if (w) flags += kCreateTruncate;
  if (a) flags += kAppend;
  if (std::strchr(mode, 'n')) flags += kNoWait;
  return flags;
}

// ---- opening ---------------------------------------------------------------------------

namespace {
// Each archive file a run opens goes to the debug log once, by the name it was asked for and
// with the run and the controllers' frame (-1 while starting): with the disc's own files the platform
// names, the list of what a run reads and when.
void ArchiveFileNamedOnce(uint32_t hash, const char* path) {
  static std::set<uint32_t> named;
  // Only into a log of its own: on standard output the list would be a line per file.
  static const bool logged = !plat::SettingText("KORVO_LOG").empty();
  if (logged && named.insert(hash).second)
    plat::DebugPrint("Archive file %s (run %u, frame %d)\n", path, unsigned(plat::RunNumber()), plat::PadHostFrame());
}
}  // namespace

File* File::Open(const char* path, const char* mode) {
  int flags = ParseMode(mode);
  if (path == nullptr || flags == 0) return nullptr;
  if (flags & 2) {
    char hostPath[kPathMax];
    std::snprintf(hostPath, sizeof hostPath, "host0:%s", path);
    return OpenHost(hostPath, mode);
  }
  File* f = FileLayer::TakeRecord();
  if (f == nullptr) return nullptr;
  f->fromArchive = FileLayer::mounted;
  plat::DiscSetReadMode(kOpenRetries, 1, 0);
  if (FileLayer::mounted) {
    int i = FindInArchive(path);
    if (i < 0) {
      FileLayer::GiveBack(f);
      return nullptr;
    }
    const ArchiveEntry& e = FileLayer::directory[i];
    if (e.beyondImage) {
      FileLayer::GiveBack(f);
      // The mount said once how many files the cut took: one asked for is not named again,
      // here or by whoever asked for it.
      NamedOnce(path);
      return nullptr;
    }
    FileLayer::ResetForRead(f, FileLayer::archiveSector + e.sectorOffset, int(e.size));
    ArchiveFileNamedOnce(e.hash, path);
  } else {
    char search[kPathMax + 4];
    char normal[kPathMax];
    std::snprintf(normal, sizeof normal, "%s", path);
    NormalName(normal);
    std::snprintf(search, sizeof search, "\\%s;1", normal);
    plat::DiscFile found;
    if (!DiscFind(search, &found) || found.size > 0x7fffffffu) {
      FileLayer::GiveBack(f);
      // Said at every open, as the layer always has; a loader asked for it says no more.
      File::NamedOnce(path);
      std::printf("File::Open-cannot open %s\n", path);
      return nullptr;
    }
    // The origin is set here too: a seek on this file measures from it.
    FileLayer::ResetForRead(f, found.sector, int(found.size));
  }
  f->bufferValid = 0;
  ++FileLayer::openCount;
  return f;
}

File* File::OpenMemory(const void* buffer, int size) {
  if (buffer == nullptr || size < 0) return nullptr;
  File* f = FileLayer::TakeRecord();
  if (f == nullptr) return nullptr;
  f->inMemory = 1;
  f->memoryBase = static_cast<const uint8_t*>(buffer);
  f->size = size;
  f->position = 0;
  f->bufferIndex = 0;
  ++FileLayer::openCount;
  return f;
}

File* File::OpenHost(const char* path, const char* mode) {
  int flags = ParseMode(mode);
  if (path == nullptr || flags == 0) return nullptr;
  File* f = FileLayer::TakeRecord();
  if (f == nullptr) return nullptr;
  int handle = HostOpen(path, flags);
  if (handle < 0) {
    FileLayer::GiveBack(f);
    return nullptr;
  }
  f->hostHandle = handle;
  f->size = 0;
  f->position = 0;
  ++FileLayer::openCount;
  return f;
}

int File::Close(File* file) {
  if (file == nullptr || FileLayer::openCount == 0) return 0;
  if (file->hostHandle >= 0) HostClose(file->hostHandle);
  file->hostHandle = -1;
  --FileLayer::openCount;
  FileLayer::GiveBack(file);
  return 0;
}

// ---- reading ---------------------------------------------------------------------------

int File::ReadSectors(File* file, void* dst, int length) {
  if (length <= 0) return 0;
  auto* out = static_cast<uint8_t*>(dst);
  const int savedSector = file->currentSector;
  const int savedOffset = file->sectorOffset;
  const int end = FileLayer::FileSectorEnd(file);
  // A 64-byte-aligned bounce sector for the partial first and last sectors.
  auto* raw = static_cast<uint8_t*>(LayerAlloc(kSectorSize + 63));
  if (raw == nullptr) return 0;
  auto* bounce = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t(63));

  // Reads `count` sectors at the current sector; sectors past the file's own are zeros.
  auto readRun = [&](int count, uint8_t* to) -> bool {
    int sector = file->currentSector;
    int onDisc = sector >= end ? 0 : (sector + count > end ? end - sector : count);
    if (onDisc > 0 && !DriveRead(uint32_t(sector), uint32_t(onDisc), to)) return false;
    if (onDisc < count) std::memset(to + size_t(onDisc) * kSectorSize, 0, size_t(count - onDisc) * kSectorSize);
    return true;
  };

  bool ok = true;
  int left = length;
  while (ok && left > 0) {
    if (file->sectorOffset != 0 || left < kSectorSize) {
      // Part of one sector: through the bounce buffer.
      ok = readRun(1, bounce);
      if (!ok) break;
      int take = kSectorSize - file->sectorOffset;
      if (take > left) take = left;
      std::memcpy(out, bounce + file->sectorOffset, size_t(take));
      out += take;
      left -= take;
      file->sectorOffset += take;
      if (file->sectorOffset == kSectorSize) {
        file->sectorOffset = 0;
        ++file->currentSector;
      }
    } else {
      // Whole sectors straight into the destination, at most 1 MB per request.
      int count = left / kSectorSize;
      if (count > kMaxSectorsPerRequest) count = kMaxSectorsPerRequest;
      ok = readRun(count, out);
      if (!ok) break;
      out += size_t(count) * kSectorSize;
      left -= count * kSectorSize;
      file->currentSector += count;
    }
  }
  LayerFree(raw);
  if (!ok) {
    // Nothing was delivered: the file stays where it was.
    file->currentSector = savedSector;
    file->sectorOffset = savedOffset;
    return 0;
  }
  return length;
}

int File::RefillBuffer(File* file) {
  file->bufferValid = 0;
  file->bufferIndex = kBufferSize;
  if (ReadSectors(file, file->buffer, kBufferSize) != kBufferSize) return 0;
  file->bufferValid = 1;
  file->bufferIndex = 0;
  return 1;
}

int File::Read(void* dst, int itemSize, int itemCount, File* file) {
  if (file == nullptr || dst == nullptr || itemSize <= 0 || itemCount <= 0) return 0;
  if (file->hostHandle >= 0) return 0;  // host files are written, not read
  int64_t wanted64 = int64_t(itemSize) * itemCount;
  int64_t left64 = int64_t(file->size) - file->position;
  if (wanted64 > left64) wanted64 = left64;
  if (wanted64 <= 0) return 0;
  int wanted = int(wanted64);
  auto* out = static_cast<uint8_t*>(dst);

  if (file->inMemory) {
    std::memcpy(out, file->memoryBase + file->position, size_t(wanted));
    file->position += wanted;
    return wanted / itemSize;
  }

  int total = 0;
  int held = kBufferSize - file->bufferIndex;
  if (held > 0) {
    int take = held < wanted ? held : wanted;
    std::memcpy(out, file->buffer + file->bufferIndex, size_t(take));
    file->bufferIndex += take;
    total = take;
  }
  int rest = wanted - total;
  if (rest > 0) {
    if (rest < kBufferSize) {
      if (RefillBuffer(file)) {
        std::memcpy(out + total, file->buffer, size_t(rest));
        file->bufferIndex = rest;
        total += rest;
      }
    } else {
      int got = ReadSectors(file, out + total, rest);
      file->bufferValid = 0;
      if (got > 0) total += got;
    }
  }
  file->position += total;
  return total / itemSize;
}

int File::Write(const void* src, int itemSize, int itemCount, File* file) {
  if (file == nullptr || src == nullptr || file->hostHandle < 0 || itemSize <= 0 || itemCount <= 0) return 0;
  int64_t bytes = int64_t(itemSize) * itemCount;
  if (bytes > 0x7fffffff - int64_t(file->position)) return 0;
  long written = HostWrite(file->hostHandle, src, size_t(bytes));
  if (written <= 0) return 0;
  file->position += int(written);
  if (file->position > file->size) file->size = file->position;
  return int(written / itemSize);
}

int File::Tell(File* file) { return file ? file->position : -1; }

int File::Eof(File* file) { return file == nullptr || file->position >= file->size ? 1 : 0; }

int File::Seek(File* file, int offset, int whence) {
  if (file == nullptr) return -1;
  int64_t target;
  switch (whence) {
    case 0: target = offset; break;
    case 1: target = int64_t(file->position) + offset; break;
    case 2: target = file->inMemory ? int64_t(file->size) - offset : file->size; break;
    default:
      // The buffer is emptied; the next read starts at the position again (emptying it
      // alone would leave the sector pointer at the window's end and read wrong bytes).
      if (!file->inMemory && file->hostHandle < 0) {
        file->bufferIndex = kBufferSize;
        file->bufferValid = 0;
        file->currentSector = file->originSector + file->position / kSectorSize;
        file->sectorOffset = file->position % kSectorSize;
      }
      return -1;
  }
  if (target == file->position) return 0;

  if (file->inMemory) {
    // A memory file clamps a target past its end to the end and an end-relative
    // target before its start to the start.
    if (whence == 2 && target < 0) target = 0;
    if (target > file->size) target = file->size;
    if (target < 0) return -1;
    file->position = int(target);
    return 0;
  }
  if (file->hostHandle >= 0) return -1;
  if (target < 0 || target > file->size) return -1;

  int pos = int(target);
  if (whence == 2) {
    file->position = pos;
    file->sectorOffset = 0;
    file->currentSector = file->originSector + pos / kSectorSize;
    file->bufferIndex = kBufferSize;
    file->bufferValid = 0;
    return 0;
  }
  int windowStart = file->position - file->bufferIndex;
  bool inWindow = file->bufferValid &&
                  (whence == 0 ? windowStart < pos : windowStart <= pos) &&
                  pos < windowStart + kBufferSize;
  if (inWindow) {
    file->bufferIndex = pos - windowStart;
    file->position = pos;
    return 0;
  }
  file->sectorOffset = 0;
  file->currentSector = file->originSector + pos / kSectorSize;
  if (!RefillBuffer(file)) {
    // Nothing valid to serve from: the next read refills at the right sector.
    file->currentSector = file->originSector + pos / kSectorSize;
    file->sectorOffset = pos % kSectorSize;
    file->position = pos;
    return 0;
  }
  file->bufferIndex = pos % kSectorSize;
  file->position = pos;
  return 0;
}

char* File::Gets(char* buffer, int bufferSize, File* file) {
  if (buffer == nullptr || file == nullptr || bufferSize < 2) return nullptr;
  int start = file->position;
  int n = Read(buffer, 1, bufferSize - 1, file);
  if (n <= 0) return nullptr;
  buffer[n] = '\0';
  char* lf = static_cast<char*>(std::memchr(buffer, '\n', size_t(n)));
  if (lf != nullptr) {
    int after = int(lf - buffer) + 1;
    if (lf > buffer && lf[-1] == '\r') {
      lf[-1] = '\n';
      lf[0] = '\0';
    } else {
      lf[1] = '\0';
    }
    Seek(file, start + after, 0);
  }
  return buffer;
}

void* File::LoadWhole(const char* path, void* buffer, int capacity, int fromArchive) {
  int savedMounted = FileLayer::mounted;
  if (!fromArchive) FileLayer::mounted = 0;
  File* f = Open(path, "rt");
  FileLayer::mounted = savedMounted;
  if (f == nullptr) return nullptr;
  int size = f->size;
  void* dst = buffer;
  bool allocated = false;
  if (dst == nullptr) {
    dst = LayerAlloc(size_t(size > 0 ? size : 1));
    allocated = true;
    if (dst == nullptr) {
      Close(f);
      return nullptr;
    }
  } else if (size > capacity) {
    Close(f);
    return nullptr;
  }
  int got = size > 0 ? Read(dst, 1, size, f) : 0;
  Close(f);
  if (got != size) {
    if (allocated) LayerFree(dst);
    return nullptr;
  }
  return dst;
}

void File::FreeWhole(void* buffer) { LayerFree(buffer); }

int File::SetDiscReadViaSound(int flag) {
  int previous = FileLayer::readViaSound;
  FileLayer::readViaSound = flag;
  return previous;
}
