/*
 * Turns the graphics inputs of one presented frame into a compressed file, and plays such a file
 * back. GsCaptureOnPresent drives the recording: Start puts a snapshot of video memory and
 * registers into g_rec and installs the taps, which append inputs in the order they come; Stop
 * removes the taps, compresses g_rec and writes it out. GsCaptureReplay loads the snapshot through
 * Reader, then acts on one tag after another until the end tag. The layout is spelled out
 * separately on both sides, so a change of field order or width must be made in both.
 */
#include "platform/gpu/gs_capture.h"

#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/gpu/gs_internal.h"
#include "platform/settings.h"
#include "platform/vram.h"

namespace plat {
namespace {

// A recording, compressed whole (zlib): "KGSC", the raw size, then the raw bytes:
//   the pages of video memory that hold anything: a count, then each page's number and its
//   8,192 bytes;
//   the starting state (GsState's fields in order);
//   the inputs, each a tag byte and its fields: 1 feed (each: 1 byte, count: 4, quadwords),
//   2 abort, 3 register write (register: 1, value: 8), 4 image read (bytes: 4), 5 display
//   (seven 32-bit fields), 0 the end.
// Little-endian throughout. Held in the host's own memory (malloc), never main memory's heap.
enum : uint8_t { kEnd, kFeed, kAbort, kReg, kImageRead, kDisplay };
constexpr char kMagic[4] = {'K', 'G', 'S', 'C'};

struct Buffer {
  uint8_t* data = nullptr;
  size_t size = 0, capacity = 0;
  void Put(const void* p, size_t n) {
    if (size + n > capacity) {
      // At least doubling keeps many small appends cheap, and the extra 65,536 gives the first one
      // room: a first Put of 4 bytes allocates 65,540.
      capacity = std::max(capacity * 2, size + n + 65536);
      data = static_cast<uint8_t*>(std::realloc(data, capacity));
      if (!data) std::abort();
    }
    std::memcpy(data + size, p, n);
    size += n;
  }
  template <typename T>
  void Put(T v) {
    Put(&v, sizeof v);
  }
  void Free() {
    std::free(data);
    *this = Buffer{};
  }
};

Buffer g_rec;
bool g_recording = false;

void TapFeed(const void* quadwords, size_t count, bool each) {
  g_rec.Put(kFeed);
  g_rec.Put(uint8_t(each));
  g_rec.Put(uint32_t(count));
  // The quadwords are copied here, 16 bytes each, so the recording does not depend on the caller's
  // memory after the tap returns.
  g_rec.Put(quadwords, count * 16);
}
void TapAbort() { g_rec.Put(kAbort); }
void TapReg(uint8_t reg, uint64_t value) {
  g_rec.Put(kReg);
  g_rec.Put(reg);
  g_rec.Put(value);
}
void TapImageRead(size_t bytes) {
  g_rec.Put(kImageRead);
  g_rec.Put(uint32_t(bytes));
}
void TapDisplay(const GsDisplay& d) {
  g_rec.Put(kDisplay);
  // Reader::Display fills GsDisplay by position, so these seven must keep the same order here and
  // in Start.
  for (uint32_t v : {d.page, d.widthIn64, d.psm, d.width, d.height, d.readLine, d.blend}) g_rec.Put(v);
}
constexpr GsTap kTap{TapFeed, TapAbort, TapReg, TapImageRead, TapDisplay};

bool Start() {
  GsState state;
  if (!GsStateGet(&state)) return false;
  g_rec.Free();
  const uint8_t* vram = VramBase();  // finishes what is being drawn
  // The count comes before the pages and Buffer can only append, so one pass counts and a second
  // stores; both must use the same test. Pages of zeros are left out because replay clears video
  // memory before loading.
  uint32_t pages = 0;
  for (uint32_t p = 0; p < kVramSize / kGsPageBytes; ++p) {
    const uint8_t* at = vram + size_t(p) * kGsPageBytes;
    bool any = false;
    for (uint32_t i = 0; i < kGsPageBytes && !any; ++i) any = at[i] != 0;
    pages += any;
  }
  g_rec.Put(pages);
  for (uint32_t p = 0; p < kVramSize / kGsPageBytes; ++p) {
    const uint8_t* at = vram + size_t(p) * kGsPageBytes;
    bool any = false;
    for (uint32_t i = 0; i < kGsPageBytes && !any; ++i) any = at[i] != 0;
    if (!any) continue;
    g_rec.Put(p);
    g_rec.Put(at, kGsPageBytes);
  }
  g_rec.Put(state.regs, sizeof state.regs);
  g_rec.Put(state.clut, sizeof state.clut);
  g_rec.Put(state.clutCbp0);
  g_rec.Put(state.clutCbp1);
  g_rec.Put(state.q);
  const GsDisplay& d = GsDisplayGet();
  for (uint32_t v : {d.page, d.widthIn64, d.psm, d.width, d.height, d.readLine, d.blend}) g_rec.Put(v);
  // Installed last, so that the first input's tag follows the whole starting state.
  GsTapSet(&kTap);
  return true;
}

void Stop(const std::string& path) {
  // Detached first, so that no input lands after the end tag, where replay would reject it as
  // trailing bytes.
  GsTapSet(nullptr);
  g_rec.Put(kEnd);
  libdeflate_compressor* c = libdeflate_alloc_compressor(12);
  const size_t most = libdeflate_zlib_compress_bound(c, g_rec.size);
  uint8_t* out = static_cast<uint8_t*>(std::malloc(most));
  const size_t n = out ? libdeflate_zlib_compress(c, g_rec.data, g_rec.size, out, most) : 0;
  libdeflate_free_compressor(c);
  FILE* f = std::fopen(path.c_str(), "wb");
  const uint64_t raw = g_rec.size;
  bool ok = f && n > 0 && std::fwrite(kMagic, 4, 1, f) == 1 && std::fwrite(&raw, 8, 1, f) == 1 && std::fwrite(out, n, 1, f) == 1;
  // Buffered bytes may be written out only at the close, so a failed close counts as a failed
  // write.
  if (f && std::fclose(f) != 0) ok = false;
  // The failure text uses only the path, and fprintf ignores the spare size argument. The 12 is
  // the magic's 4 bytes plus the raw size's 8.
  std::fprintf(stderr, ok ? "Graphics recording written to %s (%zu bytes)\n" : "Graphics recording: cannot write %s\n",
               path.c_str(), n + 12);
  std::free(out);
  g_rec.Free();
}

// Reads the raw bytes front to back; every read checks that what it takes is there.
struct Reader {
  const uint8_t* p;
  size_t left;
  bool Take(void* out, size_t n) {
    if (n > left) return false;
    std::memcpy(out, p, n);
    p += n, left -= n;
    return true;
  }
  template <typename T>
  bool Take(T* v) {
    return Take(v, sizeof *v);
  }
  bool Display(GsDisplay* d) {
    uint32_t v[7];
    if (!Take(v, sizeof v)) return false;
    *d = GsDisplay{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    return true;
  }
};

}  // namespace

void GsCaptureOnPresent(uint32_t presented) {
  const std::string path = GsCapturePath();
  if (path.empty()) return;
  const uint32_t frame = GsCaptureFrame();
  // With frame 100, recording starts when 99 is presented and stops at 100; the >= still closes it
  // if the numbers jump past 100.
  if (g_recording && presented >= frame) {
    g_recording = false;
    Stop(path);
  } else if (!g_recording && presented + 1 == frame) {
    g_recording = Start();
    if (!g_recording) std::fprintf(stderr, "Graphics recording: frame %u began inside a packet; none made\n", frame);
  }
}

// Failures up to the decompression check leave the processor as it was; later ones leave it reset
// and partly loaded or played. `why` is written only on failure and must not be null then.
bool GsCaptureReplay(const uint8_t* bytes, size_t size, std::string* why, double* seconds) {
  auto fail = [&](const char* what) {
    *why = what;
    return false;
  };
  uint64_t raw = 0;
  if (size < 12 || std::memcmp(bytes, kMagic, 4) != 0) return fail("not a graphics recording");
  std::memcpy(&raw, bytes + 4, 8);
  if (raw > (uint64_t(1) << 32)) return fail("a recording larger than 4 GB");
  // The extra byte keeps a raw size of 0 from asking malloc for nothing, which may return null and
  // pass for a lack of memory.
  uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(raw) + 1));
  if (!data) return fail("no memory for the recording");
  size_t got = 0;
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  const libdeflate_result r = libdeflate_zlib_decompress(d, bytes + 12, size - 12, data, size_t(raw), &got);
  libdeflate_free_decompressor(d);
  struct Free {
    uint8_t* p;
    ~Free() { std::free(p); }
  } hold{data};
  if (r != LIBDEFLATE_SUCCESS || got != raw) return fail("the recording's compressed bytes are broken");
  Reader in{data, size_t(raw)};
  GsReset();
  uint8_t* vram = VramBase();
  std::memset(vram, 0, kVramSize);
  uint32_t pages = 0;
  if (!in.Take(&pages) || pages > kVramSize / kGsPageBytes) return fail("a broken page count");
  for (uint32_t i = 0; i < pages; ++i) {
    uint32_t page = 0;
    if (!in.Take(&page) || page >= kVramSize / kGsPageBytes || !in.Take(vram + size_t(page) * kGsPageBytes, kGsPageBytes))
      return fail("a broken page of video memory");
  }
  GsState state;
  GsDisplay display;
  if (!in.Take(state.regs, sizeof state.regs) || !in.Take(state.clut, sizeof state.clut) || !in.Take(&state.clutCbp0) ||
      !in.Take(&state.clutCbp1) || !in.Take(&state.q) || !in.Display(&display))
    return fail("a broken starting state");
  GsStateSet(state);
  GsDisplaySet(display);
  std::vector<uint8_t> scratch;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    uint8_t tag = 0;
    if (!in.Take(&tag)) return fail("the recording ends without its end");
    switch (tag) {
      case kEnd:
        // Drawing may still be queued when the last input has been fed, so it is finished before
        // the clock is read.
        GsDrawFinish();
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return in.left == 0 ? true : fail("bytes after the recording's end");
      case kFeed: {
        uint8_t each = 0;
        uint32_t count = 0;
        // Dividing what is left, rather than multiplying the count, rules out overflow: with 40
        // bytes left, at most 2 quadwords pass.
        if (!in.Take(&each) || !in.Take(&count) || count > in.left / 16) return fail("a broken feed");
        if (each) GsPathFeedEach(in.p, count);
        else GsPathFeed(in.p, count);
        // The quadwords were fed straight from the buffer and not through Take, so the reader is
        // moved past them by hand.
        in.p += size_t(count) * 16, in.left -= size_t(count) * 16;
        break;
      }
      case kAbort: GsPathAbort(); break;
      case kReg: {
        uint8_t reg = 0;
        uint64_t value = 0;
        if (!in.Take(&reg) || !in.Take(&value)) return fail("a broken register write");
        GsRegisterWrite(reg, value);
        break;
      }
      case kImageRead: {
        uint32_t n = 0;
        // The limit bounds the scratch buffer, whose size comes from the recording. The bytes read
        // into it are not compared with anything.
        if (!in.Take(&n) || n > kVramSize * 2) return fail("a broken image read");
        scratch.resize(n);
        GsImageRead(scratch.data(), n);
        break;
      }
      case kDisplay:
        if (!in.Display(&display)) return fail("a broken display setting");
        GsDisplaySet(display);
        break;
      default: return fail("an unknown input in the recording");
    }
  }
}

}  // namespace plat
