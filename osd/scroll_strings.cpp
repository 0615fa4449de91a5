/*
 * A shared row source that writes no text.
 */
#include "osd/scroll_strings.h"

void ScrollStrings::FormatLine(int32_t, int32_t, char*, int32_t) {}

ScrollStrings* ScrollStringsDefault() {
  // Built once, on the first call.
  static ScrollStrings source;
  return &source;
}
