// The file layer: every read from the disc goes through here, either from the data
// archive (one file on the disc whose directory is loaded once) or, when no archive is
// mounted, by searching the disc's file system. Files opened for writing go to the
// development host ("host0:"), which the platform confines to the state folder.
#pragma once
#include <cstdint>

class File {
 public:
  static constexpr int kSectorSize = 2048;
  static constexpr int kBufferSize = 10240;  // five sectors
  static constexpr int kRecordsPerBlock = 5;
  static constexpr int kPluginDataSize = 48;
  static constexpr int32_t kFilePluginId = 0x0F17E;  // the hook plugin's engine id

  // Open flags of ParseMode.
  static constexpr int kAccessRead = 1;
  static constexpr int kAccessWrite = 2;
  static constexpr int kAccessReadWrite = 3;
  static constexpr int kCreateTruncate = 0x600;
  static constexpr int kAppend = 0x200;
  static constexpr int kNoWait = 0x8000;

  // ---- the archive and the engine hook --------------------------------------------
  // Registers the hook plugin with the engine (call it after the engine's set-up and
  // before its device opens; the engine installs the hooks when it runs), remembers the
  // device prefix ("cdrom0:" when none) and makes the archive's disc path. 1, or 0 when
  // the engine refuses the hook plugin. With no engine set up the hooks go in at once.
  static int Init(const char* archiveName, const char* devicePrefix);
  // The hook plugin's constructor and destructor: the free list of records and the
  // engine's eleven file functions.
  static void* InstallEngineHooks(void* object, int32_t offset, int32_t size);
  static void* RemoveEngineHooks(void* object, int32_t offset, int32_t size);
  // Loads the archive's directory. 1 mounted, 0 failed (the archive stays unmounted).
  static int MountArchive(const char* discPath);
  // Forgets the archive (the directory is freed); opens then search the disc.
  static void Unmount();
  static int Mounted();
  static const char* ArchivePath();   // made by Init
  static const char* DevicePrefix();  // made by Init
  static int EntryCount();            // entries of the mounted archive
  static int OpenCount();             // records handed out and not closed

  // ---- opening and closing --------------------------------------------------------
  static File* Open(const char* path, const char* mode);
  static File* OpenMemory(const void* buffer, int size);
  static File* OpenHost(const char* path, const char* mode);
  static int Close(File* file);

  // ---- reading, writing, positioning ------------------------------------------------
  static int Read(void* dst, int itemSize, int itemCount, File* file);
  static int Write(const void* src, int itemSize, int itemCount, File* file);
  static int Seek(File* file, int offset, int whence);
  static int Tell(File* file);
  static int Eof(File* file);
  static char* Gets(char* buffer, int bufferSize, File* file);
  static int ReadSectors(File* file, void* dst, int length);
  // Reads a whole file. With no buffer one is allocated (free it with FreeWhole);
  // a given buffer must hold `capacity` bytes, and a larger file is refused.
  // fromArchive 0 bypasses the archive for this one open.
  static void* LoadWhole(const char* path, void* buffer, int capacity, int fromArchive);
  static void FreeWhole(void* buffer);

  // ---- names ----------------------------------------------------------------------
  static int Exists(const char* name);
  // True the first time a path is asked about this run, then false: a file the program cannot
  // read is named once, however often it is asked for and by whichever reader.
  static bool NamedOnce(const char* path);
  // Whether the path has been named so: a reader that was refused it need not try again.
  static bool Named(const char* path);
  // Forgets every name: the next run in the same process (a test's) names its files afresh.
  static void NamedForget();
  static int FindInArchive(const char* name);
  static uint32_t HashName(const char* text);
  static void NormalName(char* text);
  static int ParseMode(const char* mode);

  // While set, sector reads and drive waits go through the sound driver.
  static int SetDiscReadViaSound(int flag);

  int Size() const { return size; }

 private:
  friend struct FileLayer;
  int hostHandle;
  int size;
  int fromArchive;
  int position;
  int currentSector;
  int sectorOffset;
  uint8_t buffer[kBufferSize];
  int bufferIndex;
  int bufferValid;
  int originSector;
  int inMemory;
  const uint8_t* memoryBase;
  File* nextFree;

  static int RefillBuffer(File* file);
};
