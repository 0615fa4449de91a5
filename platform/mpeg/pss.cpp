/*
 * Walks an MPEG program stream lying in a ring, from start code to start code, and passes on video
 * and PCM payloads as pointers into the ring, without copying. The parse position lives only
 * within one Feed call: the caller advances by the returned count, and an incomplete or refused
 * unit is parsed again from its first byte. Reset also drops the registrations, so Register must
 * follow it.
 */
#include "platform/mpeg/pss.h"

namespace plat {

namespace {

// A view of `bytes` bytes of a ring from `start`.
struct RingView {
  const uint8_t* ring;
  uint32_t size, start, bytes;
  uint8_t at(uint32_t i) const { return ring[(start + i) % size]; }
  uint32_t Be16(uint32_t i) const { return uint32_t(at(i)) << 8 | at(i + 1); }
};

// Joins the 33 bits of a time stamp, split 3, 15 and 15 with a marker bit after each part: 21 00
// 05 BF 21 gives 2 << 15 plus 24464, which is 90000.
int64_t Stamp(const RingView& v, uint32_t i) {
  return int64_t(v.at(i) >> 1 & 7) << 30 | int64_t(v.Be16(i + 1) >> 1) << 15 | int64_t(v.Be16(i + 3) >> 1);
}

}  // namespace

void PssDemux::Reset() {
  count_ = 0;
  ended_ = false;
  refused_ = false;
  packets_ = 0;
}

// A repeated kind and channel replaces its callback in place; a fifth distinct pair is dropped
// silently.
void PssDemux::Register(int kind, int channel, PssCallback callback, void* user) {
  for (int i = 0; i < count_; ++i) {
    if (slots_[i].kind == kind && slots_[i].channel == channel) {
      slots_[i] = Slot{kind, channel, callback, user};
      return;
    }
  }
  if (count_ < 4) slots_[count_++] = Slot{kind, channel, callback, user};
}

uint32_t PssDemux::Feed(const uint8_t* ring, uint32_t size, uint32_t start, uint32_t bytes) {
  const RingView v{ring, size, start, bytes};
  uint32_t at = 0;
  refused_ = false;
  while (at < bytes) {
    if (ended_) return bytes;
    // Up to three bytes stay unconsumed, so a start code split between two reads is still found.
    if (at + 4 > bytes) break;
    if (v.at(at) != 0 || v.at(at + 1) != 0 || v.at(at + 2) != 1) {
      ++at;  // not a start code: look for the next one
      continue;
    }
    const uint8_t code = v.at(at + 3);
    if (code == 0xB9) {
      ended_ = true;
      return bytes;
    }
    if (code == 0xBA) {  // pack header: 14 bytes and its stuffing
      if (at + 14 > bytes) break;
      const uint32_t length = 14 + (v.at(at + 13) & 7);
      if (at + length > bytes) break;
      at += length;
      continue;
    }
    if (code < 0xBB) {
      ++at;
      continue;
    }
    if (at + 6 > bytes) break;
    const uint32_t length = 6 + v.Be16(at + 4);
    if (at + length > bytes) break;
    const bool video = code >= 0xE0 && code <= 0xEF;
    const bool pcm = code == 0xBD;
    if ((video || pcm) && length >= 9) {
      const uint32_t headerEnd = 9 + v.at(at + 8);
      PssPacket packet{{nullptr, nullptr}, {0, 0}, kPssNoStamp, kPssNoStamp};
      const uint32_t flags = v.at(at + 7) >> 6;
      // The five PTS bytes follow the 9 fixed ones, hence 14; a DTS after them makes 19.
      if (flags >= 2 && headerEnd >= 14) packet.pts = Stamp(v, at + 9);
      if (flags == 3 && headerEnd >= 19) packet.dts = Stamp(v, at + 14);
      int kind = kPssKindVideo, channel = code - 0xE0;
      uint32_t payload = headerEnd;
      if (pcm) {
        if (headerEnd + 4 > length || v.at(at + headerEnd) != kPssSubHeaderMark) {
          at += length;
          continue;
        }
        kind = v.at(at + headerEnd + 1);
        channel = v.at(at + headerEnd + 2);
      }
      if (payload > length) payload = length;
      const uint32_t from = (start + at + payload) % size, n = length - payload;
      // With size 65536, from 65000 and n 1000, the pieces are 536 and 464 bytes.
      const uint32_t first = n < size - from ? n : size - from;
      packet.data[0] = ring + from;
      packet.bytes[0] = first;
      packet.data[1] = ring;
      packet.bytes[1] = n - first;
      for (int i = 0; i < count_; ++i) {
        if (slots_[i].kind != kind || slots_[i].channel != channel) continue;
        if (!slots_[i].callback(packet, slots_[i].user)) {
          refused_ = true;
          // Returning the packet's own offset, not its end, makes the next call offer it again.
          return at;
        }
        break;
      }
      // Packets without a registered callback count too; refused ones count only once taken.
      ++packets_;
    }
    at += length;
  }
  return at;
}

}  // namespace plat
