#include "platform/mpeg/mpeg_decoder.h"

#include <algorithm>
#include <cstring>
#include <map>

extern "C" {
#include <mpeg2dec/mpeg2.h>
#include <mpeg2dec/mpeg2convert.h>
}

#include "platform/gpu/dma.h"
#include "platform/halt.h"
#include "platform/heap.h"

namespace plat {

namespace {

constexpr uint32_t kQuadword = 16;

// The tag at a console address: quadword count, id, data address.
bool TagRead(uint32_t address, uint32_t* qwc, uint32_t* id, uint32_t* data) {
  const uint8_t* tag = DmaHost(address, kQuadword);
  if (!tag) return false;
  uint64_t low;
  std::memcpy(&low, tag, 8);
  *qwc = uint32_t(low & 0xFFFF);
  *id = uint32_t(low >> 28 & 7);
  *data = uint32_t(low >> 32 & 0x7FFFFFFF);
  return true;
}

// The decoder's buffers come from main memory's heap, as the console's library decoded in
// memory the game gave it. A block the heap cannot give stops the program: the decoder would
// take it from the host instead, and its free could then not tell the two apart.
// The converted pictures the decoder holds now, and their sizes: a picture is emitted only
// from one of them, whole. A broken stream can leave the decoder's picture to be shown
// pointing at one it has let go.
std::map<const void*, unsigned>& Converted() {
  static std::map<const void*, unsigned> blocks;
  return blocks;
}

void* DecoderAlloc(unsigned size, mpeg2_alloc_t kind) {
  if (size == 0) return nullptr;
  void* block = HeapAllocAligned(size, 64);
  if (block == nullptr) Halt("MPEG decoder: main memory's heap cannot give %u bytes\n", size);
  if (kind == MPEG2_ALLOC_CONVERTED) Converted()[block] = size;
  return block;
}

int DecoderFree(void* block) {
  Converted().erase(block);
  HeapFree(block);
  return 1;
}

bool ConvertedWhole(const void* block, uint64_t bytes) {
  const auto it = Converted().find(block);
  return it != Converted().end() && it->second >= bytes;
}

mpeg2dec_t* DecoderMake() {
  static const bool hooked = [] {
    mpeg2_malloc_hooks(DecoderAlloc, DecoderFree);
    return true;
  }();
  (void)hooked;
  return mpeg2_init();
}

}  // namespace

MpegDecoder::MpegDecoder() : dec_(DecoderMake()) {}

MpegDecoder::~MpegDecoder() {
  if (dec_) mpeg2_close(dec_);
}

void MpegDecoder::Reset() {
  if (callbacks_.stopTransfer) callbacks_.stopTransfer(callbacks_.user);
  if (dec_) mpeg2_close(dec_);
  dec_ = DecoderMake();
  width_ = height_ = 0;
  ended_ = false;
  inputEnded_ = false;
  held_ = 0;
  pictures_ = 0;
  if (dec_ && skip_) mpeg2_skip(dec_, 1);
  if (callbacks_.restartTransfer) callbacks_.restartTransfer(callbacks_.user);
}

void MpegDecoder::PixelsSkip(bool on) {
  skip_ = on;
  if (dec_) mpeg2_skip(dec_, on ? 1 : 0);
}

// Hands the decoder the next piece of input the channel delivers: the rest of the current
// tag's data. False when the channel has nothing.
bool MpegDecoder::Feed() {
  MpegInputChannel& c = input_;
  held_ = 0;
  while (c.running && c.qwc == 0) {
    if (c.ending) {
      c.running = false;
      break;
    }
    uint32_t qwc, id, data;
    if (!TagRead(c.tadr, &qwc, &id, &data)) {
      c.running = false;
      break;
    }
    if (id == kTagNext) {
      c.tadr = data;
      continue;
    }
    c.madr = data;
    c.qwc = qwc;
    c.tadr += kQuadword;
    c.ending = id == kTagRefe || id == kTagEnd;
  }
  if (!c.running || c.qwc == 0) return false;
  const uint32_t bytes = c.qwc * kQuadword;
  uint8_t* data = DmaHost(c.madr, bytes);
  if (!data) {
    c.running = false;
    return false;
  }
  mpeg2_buffer(dec_, data, data + bytes);
  held_ = bytes;
  c.madr += bytes;
  c.qwc = 0;
  return true;
}

int MpegDecoder::Emit(const uint8_t* rgb, uint8_t* out, int maxMacroblocks) {
  const int across = width_ / 16, down = height_ / 16;
  int n = 0;
  for (int x = 0; x < across; ++x) {
    for (int y = 0; y < down; ++y) {
      if (n == maxMacroblocks) return n;
      uint8_t* mb = out + size_t(n) * kMpegMacroblockBytes;
      for (int row = 0; row < 16; ++row) {
        const uint8_t* src = rgb + (size_t(y * 16 + row) * size_t(width_) + size_t(x * 16)) * 4;
        for (int i = 0; i < 16; ++i) {
          mb[(row * 16 + i) * 4 + 0] = src[i * 4 + 0];
          mb[(row * 16 + i) * 4 + 1] = src[i * 4 + 1];
          mb[(row * 16 + i) * 4 + 2] = src[i * 4 + 2];
          mb[(row * 16 + i) * 4 + 3] = 0x80;
        }
      }
      ++n;
    }
  }
  return n;
}

int MpegDecoder::GetPicture(uint8_t* out, int maxMacroblocks) {
  if (!dec_) return -1;
  const mpeg2_info_t* info = mpeg2_info(dec_);
  for (;;) {
    if (ended_) return 0;
    const mpeg2_state_t state = mpeg2_parse(dec_);
    switch (state) {
      case STATE_BUFFER:
        while (!Feed()) {
          if (inputEnded_ || !callbacks_.noData) {
            ended_ = true;
            held_ = 0;
            return 0;
          }
          callbacks_.noData(callbacks_.user);
        }
        break;
      case STATE_SEQUENCE:
        // A second sequence of other parameters (the same ones come back as repeated) makes
        // the decoder free the pictures it converted, the one still to be shown among them:
        // the stream is taken as ending here, as with a change of picture size.
        if (width_ > 0) {
          if (callbacks_.error) callbacks_.error(callbacks_.user);
          ended_ = true;
          held_ = 0;
          return 0;
        }
        // Bytes R, G, B, (unused) in memory: the graphics processor's 32-bit texel order.
        mpeg2_convert(dec_, mpeg2convert_bgr32, nullptr);
        width_ = int(info->sequence->width);
        height_ = int(info->sequence->height);
        break;
      case STATE_SEQUENCE_MODIFIED:
        // A later sequence header with other parameters: the decoder lets the pictures it
        // converted go (the one still to be shown among them) and may change their size, so
        // the stream is taken as ending here rather than read from freed pictures.
        if (callbacks_.error) callbacks_.error(callbacks_.user);
        ended_ = true;
        held_ = 0;
        return 0;
      case STATE_PICTURE: {
        int64_t pts = -1, dts = -1;
        if (callbacks_.timeStamp && callbacks_.timeStamp(callbacks_.user, &pts, &dts)) {
          mpeg2_tag_picture(dec_, uint32_t(pts), uint32_t(dts));
        }
        break;
      }
      case STATE_SLICE:
      case STATE_END:
      case STATE_INVALID_END:
        if (state != STATE_SLICE) {
          ended_ = true;
          held_ = 0;  // nothing after the end code is read
        }
        if (info->display_fbuf && width_ > 0) {
          ++pictures_;
          // Skipping marks every picture skipped: each still counts as one shown.
          if (skip_) return std::min(maxMacroblocks, (width_ / 16) * (height_ / 16));
          if (info->display_picture && (info->display_picture->flags & PIC_FLAG_SKIP)) {
            if (callbacks_.error) callbacks_.error(callbacks_.user);
            return -1;
          }
          // A picture decoded before any sequence header set the conversion up has no
          // converted pixels, and one a broken stream left pointing at a picture the decoder
          // let go has none any more: it is a broken picture.
          if (!ConvertedWhole(info->display_fbuf->buf[0], uint64_t(width_) * uint64_t(height_) * 4)) {
            if (callbacks_.error) callbacks_.error(callbacks_.user);
            return -1;
          }
          ++decoded_;
          return Emit(info->display_fbuf->buf[0], out, maxMacroblocks);
        }
        break;
      case STATE_INVALID:
        if (callbacks_.error) callbacks_.error(callbacks_.user);
        break;
      default:
        break;
    }
  }
}

}  // namespace plat
