// The picture decoder as the console's MPEG library offers it, over a real MPEG-2 decoder
// (libmpeg2). Its input comes through an input channel that walks a chain of DMA tags in
// main memory (console addresses: "reference" tags point at slots of data, "next" jumps,
// "reference and end" stops), as the console's input DMA feeds the decoder hardware.
// When the channel has nothing left the decoder calls the program's no-data callback,
// which may append slots and restart the channel. Pictures come out as 16 x 16 RGBA
// macroblocks of 1,024 bytes, column after column (each column's macroblocks top to
// bottom), into memory the caller gives.
#pragma once
#include <cstddef>
#include <cstdint>

struct mpeg2dec_s;

namespace plat {

constexpr uint32_t kMpegMacroblockBytes = 1024;

// The input channel: TADR (next tag), MADR (next data byte) and QWC (quadwords left of the
// current tag's data), as the channel registers hold them.
struct MpegInputChannel {
  uint32_t tadr = 0, madr = 0, qwc = 0;
  bool running = false;
  bool ending = false;  // the current tag was the chain's last
};

struct MpegCallbacks {
  void* user = nullptr;
  int (*error)(void* user) = nullptr;      // a broken picture; the answer is ignored: decoding goes on
  int (*noData)(void* user) = nullptr;     // the channel ran dry
  void (*stopTransfer)(void* user) = nullptr;     // before the decoder is reset
  void (*restartTransfer)(void* user) = nullptr;  // after it
  // The stamps of the picture that starts at the input's current position: PTS and DTS,
  // -1 when there are none. Returns 1 when it found some.
  int (*timeStamp)(void* user, int64_t* pts, int64_t* dts) = nullptr;
};

class MpegDecoder {
 public:
  MpegDecoder();
  ~MpegDecoder();
  MpegDecoder(const MpegDecoder&) = delete;
  MpegDecoder& operator=(const MpegDecoder&) = delete;

  void CallbacksSet(const MpegCallbacks& callbacks) { callbacks_ = callbacks; }
  MpegInputChannel& Input() { return input_; }

  // Decodes until a picture is complete and writes up to `maxMacroblocks` of it to `out`.
  // Returns the macroblocks written; 0 when the stream has ended (the sequence end code
  // has been passed and no picture is left), -1 for a picture that could not be decoded.
  int GetPicture(uint8_t* out, int maxMacroblocks);
  bool Ended() const { return ended_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes handed to the decoder that it has not finished with (0 or one slot; 0 once the
  // stream has ended).
  uint32_t Buffered() const { return held_; }
  // Back to the start of a stream (the channel is left as it is).
  void Reset();
  // Nothing more will come through the channel (the program's no-data callback says so
  // when its input is used up): once the channel is dry the stream has ended, pictures or
  // not. A stream without a sequence header, whose end code the decoder passes over, would
  // otherwise wait for data for ever.
  void InputEnded() { inputEnded_ = true; }
  int pictures() const { return pictures_; }
  // Pictures whose pixels were made since the decoder was made (a reset keeps the count).
  int decoded() const { return decoded_; }
  // Keeps the stream's pictures and their order, but makes no pixels: for a movie nobody
  // sees. GetPicture still returns each picture, its macroblocks left as they were.
  void PixelsSkip(bool on);

 private:
  bool Feed();
  int Emit(const uint8_t* rgb, uint8_t* out, int maxMacroblocks);

  ::mpeg2dec_s* dec_ = nullptr;
  MpegCallbacks callbacks_;
  MpegInputChannel input_;
  int width_ = 0, height_ = 0;
  bool ended_ = false;
  uint32_t held_ = 0;
  int pictures_ = 0;
  int decoded_ = 0;
  bool skip_ = false;
  bool inputEnded_ = false;
};

}  // namespace plat
