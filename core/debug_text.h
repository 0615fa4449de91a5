// On-screen debug text: a character set and a buffer of lines drawn at the end of the
// frame. Nothing in the match program adds lines, so a flush normally draws nothing.
#pragma once
#include <cstdint>

class DebugText {
 public:
  static constexpr int kLines = 32;
  static constexpr int kLineBytes = 128;

  static int Init(DebugText* text);                     // 1, or 0 without a character set
  static void Flush(DebugText* text, void* engineCamera);
  static void Add(DebugText* text, const char* line);   // for tools; the game adds none

  void* charset = nullptr;
  int glyphWidth = 0;
  int glyphHeight = 0;  // set from the character set through its size query
  int lineCount = 0;
  char lines[kLines][kLineBytes] = {};
  uint32_t foreground = 0xFFFFFFFFu;  // the colours the character set is made in
  uint32_t background = 0xFF000000u;
  int printed = 0;  // lines drawn by the last flush, for the tests
};
