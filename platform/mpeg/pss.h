// Our movie files (".pss"): an MPEG program stream with one MPEG-2 video stream (stream
// 0xE0, kind 0, channel 0) and one PCM sound stream in private stream 1 (0xBD). Each PCM
// packet's payload starts with a 4-byte sub-header {0xA0, kind 2, channel, 0}; the sound
// stream's first 40 bytes are its header ("KPCM", rate, channels, bits, data bytes, then
// zeros), the rest 16-bit little-endian stereo frames, left first. Packs are MPEG-2 pack
// headers; packets carry MPEG-2 packet headers (video packets with PTS and DTS when a
// picture starts in them). The stream ends with the end code 00 00 01 B9.
//
// The demultiplexer takes the program stream from a ring buffer and hands each packet's
// payload to the callback registered for its kind and channel.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kPssKindVideo = 0;
constexpr int kPssKindPcm = 2;
constexpr uint8_t kPssSubHeaderMark = 0xA0;
constexpr uint32_t kPssPcmHeaderBytes = 40;
constexpr int64_t kPssNoStamp = -1;

// A packet's payload, in one or two pieces (the second when it wraps at the ring's end).
// For PCM packets the payload starts with the 4-byte sub-header. Answers whether the
// payload was taken: 0 leaves the packet (and everything after it) for the next call.
struct PssPacket {
  const uint8_t* data[2];
  uint32_t bytes[2];
  int64_t pts, dts;  // kPssNoStamp when the packet has none
};
using PssCallback = int (*)(const PssPacket& packet, void* user);

class PssDemux {
 public:
  void Reset();
  void Register(int kind, int channel, PssCallback callback, void* user);
  // Takes whole packs and packets from `bytes` bytes of the ring [ring, ring + size) that
  // start at offset `start`; returns the bytes consumed. A packet that is not wholly there
  // yet, or whose callback answers 0, stops the call. Unknown packets are skipped; bytes
  // that are no start code at all are skipped to the next one. After the end code the
  // rest is consumed.
  uint32_t Feed(const uint8_t* ring, uint32_t size, uint32_t start, uint32_t bytes);
  bool Ended() const { return ended_; }
  // The last Feed stopped at a packet its callback did not take (rather than at one that
  // is not wholly there).
  bool Refused() const { return refused_; }
  uint32_t packets() const { return packets_; }

 private:
  struct Slot {
    int kind, channel;
    PssCallback callback;
    void* user;
  };
  Slot slots_[4] = {};
  int count_ = 0;
  bool ended_ = false;
  bool refused_ = false;
  uint32_t packets_ = 0;
};

}  // namespace plat
