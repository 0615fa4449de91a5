#include "tools/pss_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/mpeg/pss.h"

namespace tools {

namespace {

constexpr uint32_t kPack = 2048;
constexpr uint32_t kPackHeader = 14;
// The pictures go half a second ahead of their sound: the player hands the decoder whole
// 2 KB slots only and starts the display after two pictures, while it holds at most
// 72 KB of sound (its ring and the driver's buffer) before then.
constexpr double kVideoLead = 0.5;

void PackHeader(std::vector<uint8_t>& out) {
  static const uint8_t kHeader[kPackHeader] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xC3, 0xF8};
  out.insert(out.end(), kHeader, kHeader + kPackHeader);
}

void Stamp(std::vector<uint8_t>& out, int prefix, int64_t t) {
  out.push_back(uint8_t(prefix << 4 | (t >> 29 & 0x0E) | 1));
  out.push_back(uint8_t(t >> 22));
  out.push_back(uint8_t((t >> 14 & 0xFE) | 1));
  out.push_back(uint8_t(t >> 7));
  out.push_back(uint8_t((t << 1 & 0xFE) | 1));
}

// One pack holding one packet: its header, the sub-header for sound, then the payload.
void Packet(std::vector<uint8_t>& out, uint8_t streamId, const uint8_t* payload, uint32_t bytes, int64_t pts,
            bool sound) {
  PackHeader(out);
  const uint32_t stampBytes = pts >= 0 ? 10 : 0;
  const uint32_t length = 3 + stampBytes + (sound ? 4 : 0) + bytes;
  const uint8_t head[] = {0, 0, 1, streamId, uint8_t(length >> 8), uint8_t(length), 0x81,
                          uint8_t(pts >= 0 ? 0xC0 : 0), uint8_t(stampBytes)};
  out.insert(out.end(), head, head + sizeof head);
  if (pts >= 0) {
    Stamp(out, 3, pts);
    Stamp(out, 1, pts);
  }
  if (sound) {
    const uint8_t sub[4] = {plat::kPssSubHeaderMark, uint8_t(plat::kPssKindPcm), 0, 0};
    out.insert(out.end(), sub, sub + 4);
  }
  out.insert(out.end(), payload, payload + bytes);
}

double FrameRate(const std::vector<uint8_t>& video) {
  static const double kRates[16] = {30, 23.976, 24, 25, 29.97, 30, 50, 59.94, 60, 30, 30, 30, 30, 30, 30, 30};
  for (size_t i = 0; i + 8 < video.size(); ++i) {
    if (video[i] == 0 && video[i + 1] == 0 && video[i + 2] == 1 && video[i + 3] == 0xB3) return kRates[video[i + 7] & 15];
  }
  return 0;
}

}  // namespace

bool PssWrite(const std::vector<uint8_t>& video, const std::vector<uint8_t>& pcm, uint32_t rate,
              std::vector<uint8_t>* out, std::string* error) {
  const double fps = FrameRate(video);
  if (fps <= 0) {
    if (error) *error = "no MPEG-2 sequence header in the video stream";
    return false;
  }
  // Where each picture starts, and when it is shown (90 kHz).
  std::vector<size_t> pictures;
  for (size_t i = 0; i + 3 < video.size(); ++i) {
    if (video[i] == 0 && video[i + 1] == 0 && video[i + 2] == 1 && video[i + 3] == 0) pictures.push_back(i);
  }
  std::vector<uint8_t> sound(plat::kPssPcmHeaderBytes, 0);
  std::memcpy(sound.data(), "KPCM", 4);
  const uint32_t header[4] = {rate, 2, 16, uint32_t(pcm.size())};
  std::memcpy(sound.data() + 4, header, sizeof header);
  sound.insert(sound.end(), pcm.begin(), pcm.end());
  const double soundBytesPerSecond = rate * 4.0;

  out->clear();
  const uint32_t videoRoom = kPack - kPackHeader - 9 - 10;
  const uint32_t soundRoom = kPack - kPackHeader - 9 - 4;
  size_t v = 0, s = 0, nextPicture = 0;
  while (v < video.size() || s < sound.size()) {
    // The time of the video at v: that of the last picture that starts before it.
    while (nextPicture < pictures.size() && pictures[nextPicture] < v) ++nextPicture;
    const double videoTime = nextPicture / fps;
    const double soundTime = s > plat::kPssPcmHeaderBytes ? (s - plat::kPssPcmHeaderBytes) / soundBytesPerSecond : 0;
    if (s < sound.size() && (v >= video.size() || soundTime + kVideoLead <= videoTime)) {
      const uint32_t n = uint32_t(std::min<size_t>(soundRoom, sound.size() - s));
      Packet(*out, 0xBD, sound.data() + s, n, -1, true);
      s += n;
    } else {
      const uint32_t n = uint32_t(std::min<size_t>(videoRoom, video.size() - v));
      // Stamped with the first picture that starts in this packet.
      int64_t pts = -1;
      auto it = std::lower_bound(pictures.begin(), pictures.end(), v);
      if (it != pictures.end() && *it < v + n) pts = int64_t((it - pictures.begin()) * 90000.0 / fps);
      Packet(*out, 0xE0, video.data() + v, n, pts, false);
      v += n;
    }
  }
  const uint8_t end[4] = {0, 0, 1, 0xB9};
  out->insert(out->end(), end, end + 4);
  return true;
}

}  // namespace tools
