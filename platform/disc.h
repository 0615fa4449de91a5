// The disc drive: an ISO 9660 image with 2,048-byte sectors.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr uint32_t kSectorSize = 2048;

struct DiscFile {
  uint32_t sector;  // first sector of the file on the disc
  uint32_t size;    // bytes
};

// Searches the disc's file system. `name` is the console's form: "\DATA\X.BIN;1"
// (upper case, '\' separators, version suffix). Returns false when it is not there
// or when there is no disc.
bool DiscSearch(const char* name, DiscFile* out);

// The file that a search of this run found whose extent holds `sector`: its place and the
// name it was asked for by. False when no file found so far lies there. Who reads from a file
// by sector alone checks its reads against the file's end this way.
bool DiscFileAt(uint32_t sector, DiscFile* out, std::string* name);

// Reads `count` whole sectors from `sector` into `dst`; false on a failed read
// (no disc, a sector past the end of the image).
bool DiscRead(uint32_t sector, uint32_t count, void* dst);

// The whole sectors the image holds: a read reaching past them fails. 0 without a disc.
uint64_t DiscSectorCount();

// The drive's read mode (retry count, spindle control, data pattern); recorded only.
void DiscSetReadMode(int retries, int spindle, int pattern);

// Waits until the drive is idle. Reads complete at once on the host.
void DiscSync();

// Which image is used; normally from KORVO_DISC. Tests point it at their own image.
void DiscUseImage(const char* path);

// The image the drive uses (DiscUseImage's, else KORVO_DISC's), for messages.
std::string DiscImagePath();

// What is wrong with that image ("no such file", "not a file", "not an ISO 9660 image",
// "primary volume descriptor damaged"...); empty when it is a usable disc. Standard error
// has been told.
std::string DiscProblem();

// The disc type the drive reports: the console's CD (18) or DVD (20); 0 when there is no disc.
constexpr int kDiscTypeNone = 0;
constexpr int kDiscTypeCd = 18;
constexpr int kDiscTypeDvd = 20;
int DiscType();

// The drive's media mode (1 CD, 2 DVD); recorded only.
void DiscSetMediaMode(int mode);
int DiscMediaMode();
int DiscReadRetries();  // the retry count of the last DiscSetReadMode

// Streaming: the drive reads ahead from a start sector into a ring of `bufferSectors` in
// `banks` banks at an address of the I/O processor's memory; the program takes whole
// sectors in order with blocking reads. On the host the ring is filled as it is read.
bool DiscStreamInit(uint32_t bufferSectors, uint32_t banks, uint32_t iopAddress);
bool DiscStreamStart(uint32_t sector);
// Reads up to `count` sectors from the stream position into `dst`; the sectors read
// (fewer at the end of the image or on a failed read, whose error code `error` receives).
uint32_t DiscStreamRead(uint32_t count, void* dst, int* error);
bool DiscStreamStop();
bool DiscStreaming();
constexpr int kDiscErrorRead = 0x30;  // the error code of a read past the image or of a broken one

}  // namespace plat
