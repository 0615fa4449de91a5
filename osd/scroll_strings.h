// The row source of every scrolling list: a list never keeps its rows' texts, it asks its
// source for row i (with the list's user value and whether the row is the lit, selected
// one) whenever the row becomes visible, the list is made or re-counted, or the selection
// moves. Each screen derives its own source with one static instance.
#pragma once

#include <cstdint>

class ScrollStrings {
 public:
  virtual ~ScrollStrings() = default;
  // Writes row `row`'s text (inline markup, at most 127 characters and a zero) into
  // `text`, a 128-byte buffer of the list. The default source leaves the buffer as it is.
  virtual void FormatLine(int32_t row, int32_t user, char* text, int32_t selected);
};

// The default row source every list slot starts with.
ScrollStrings* ScrollStringsDefault();
